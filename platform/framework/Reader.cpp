// TReader: components, properties and values from the binary component stream.
#include "platform/framework/Filer.h"

#include <algorithm>
#include <cstring>

#include "platform/framework/Collection.h"
#include "platform/framework/FilerInternal.h"
#include "platform/rtl/Consts.h"
#include "platform/rtl/Exhaustion.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtl/UString.h"

// Runs the component's Loaded notification. ReadRoot takes the same step itself for each component
// in its local list once loading ends.
void CallLoaded(TComponent* component) {
    component->Loaded();
}

namespace {

// Restores a value when the scope ends, whichever way it ends.
template <class T> class TRestore {
public:
    // Copies the current value on construction and writes it back in the destructor, so the old
    // value returns even when an exception unwinds the scope. Copying is deleted, so one place is
    // never restored twice.
    explicit TRestore(T& place) : FPlace(place), FSaved(place) {}
    ~TRestore() { FPlace = FSaved; }
    TRestore(const TRestore&) = delete;
    TRestore& operator=(const TRestore&) = delete;

private:
    T& FPlace;
    T FSaved;
};

// Counts the nesting of components and values; input nested deeper is malformed.
class TNestingGuard {
public:
    // Throws before counting, so a refused level leaves the count as it was: the constructor
    // failed, so no destructor runs to decrement it. With MaxFilerNesting guards alive, the next
    // nested guard raises SInvalidStreamFormat instead of recursing further.
    explicit TNestingGuard(Integer& nesting) : FNesting(nesting) {
        if (FNesting >= MaxFilerNesting)
            throw EReadError(Consts::SInvalidStreamFormat);
        ++FNesting;
    }
    ~TNestingGuard() { --FNesting; }
    TNestingGuard(const TNestingGuard&) = delete;
    TNestingGuard& operator=(const TNestingGuard&) = delete;

private:
    Integer& FNesting;
};

// Only the three narrow widths count here, not vaInt64. Collection items use this to spot the
// optional order number written before an item's list.
bool IsIntegerValue(TValueType value) {
    return value == vaInt8 || value == vaInt16 || value == vaInt32;
}

// The name used in error messages: the component's name when it has one, otherwise the class name.
String DisplayName(TPersistent* instance) {
    if (auto* component = dynamic_cast<TComponent*>(instance))
        if (!component->Name().empty())
            return component->Name();
    return instance->ClassName();
}

// What TPersistent's destructor does for the streaming: the freed object leaves the lists of the
// readers at work on this thread and the references that wait for later reads.
void ForgetFreedInstance(TPersistent* instance) {
    // Registered by every TReader's constructor. It clears the freed object from the active
    // readers' fixups and from the references still pending, so nothing is later assigned through
    // a dangling pointer.
    ForgetReadInstance(instance);
    RemoveFixupInstance(instance);
}

} // namespace

// Position and size are taken once here; Position and Remaining are then computed from FStreamPos
// without asking the stream again.
TReader::TReader(TStream& stream, Integer bufSize) : TFiler(stream, bufSize) {
    SetPersistentFreedProc(&ForgetFreedInstance);
    FStreamPos = stream.Position();
    FStreamSize = stream.Size();
}

TReader::~TReader() {
    // Give back what was buffered but not read, so that the stream stands after this component.
    if (FBufEnd > FBufPos) {
        try {
            // FBufPos - FBufEnd is negative, the unread part of the buffer. Example: 100 bytes
            // buffered and 30 consumed seeks back 70.
            FStream.Seek(static_cast<Int64>(FBufPos) - FBufEnd, soCurrent);
        } catch (...) {
            // A stream that cannot seek back leaves its position after the buffer; nothing else is lost.
        }
    }
}

// Bytes.

void TReader::Fill() {
    // Callers reach Fill only when the buffer is used up, so nothing unread is overwritten. A
    // negative count from the stream is taken as 0, which the callers treat as the end of the
    // stream.
    Integer count = FStream.Read(FBuffer.data(), static_cast<Integer>(FBuffer.size()));
    FBufPos = 0;
    FBufEnd = std::max(count, 0);
    FStreamPos += FBufEnd;
}

// A count of 0 or less copies nothing: the fast path needs a positive count, and the loop never
// starts.
void TReader::Read(void* buffer, Integer count) {
    Byte* out = static_cast<Byte*>(buffer);
    // Most reads are a few bytes the buffer holds already: a value's type, a length, a short name.
    if (count > 0 && count <= FBufEnd - FBufPos) {
        CopyFilerBytes(out, FBuffer.data() + FBufPos, count);
        FBufPos += count;
        return;
    }
    // The slow path drains the buffer and refills it as often as needed. It raises SReadError when
    // the stream runs dry before count bytes arrive, with some bytes possibly already copied into
    // out.
    while (count > 0) {
        if (FBufPos == FBufEnd) {
            Fill();
            if (FBufEnd == 0)
                throw EReadError(Consts::SReadError);
        }
        Integer chunk = std::min(count, FBufEnd - FBufPos);
        std::memcpy(out, FBuffer.data() + FBufPos, static_cast<std::size_t>(chunk));
        FBufPos += chunk;
        out += chunk;
        count -= chunk;
    }
}

// Returns what the buffer holds from the current position, without consuming it. It refills only
// when fewer than count bytes are held and the stream has more. The span can still be shorter than
// count at the stream's end, or when count exceeds the buffer. Example: capacity 4096, FBufPos
// 4000, FBufEnd 4096, count 200: the 96 held bytes move to the front, and up to 4000 more are read
// behind them.
std::span<const Byte> TReader::Peek(Integer count) {
    const Integer held = FBufEnd - FBufPos;
    const Integer capacity = static_cast<Integer>(FBuffer.size());
    if (held < count && Remaining() > held) {
        // What is held moves to the front, and the stream fills the room behind it.
        if (FBufPos > 0 && held > 0)
            std::memmove(FBuffer.data(), FBuffer.data() + FBufPos, static_cast<std::size_t>(held));
        FBufPos = 0;
        FBufEnd = held;
        if (capacity > held) {
            const Integer got = FStream.Read(FBuffer.data() + held, capacity - held);
            if (got > 0) {
                FBufEnd += got;
                FStreamPos += got;
            }
        }
    }
    return {FBuffer.data() + FBufPos, static_cast<std::size_t>(FBufEnd - FBufPos)};
}

// The fast path takes the byte straight from the buffer; otherwise Read refills or raises
// SReadError at the end.
Byte TReader::ReadByte() {
    if (FBufPos < FBufEnd)
        return FBuffer[static_cast<std::size_t>(FBufPos++)];
    Byte b;
    Read(&b, 1);
    return b;
}

// The stream has been read up to FStreamPos, but the buffered bytes not yet consumed lie before
// it. Example: FStreamPos 4096, FBufEnd 4096, FBufPos 10 gives 10 for a reader that started at 0.
Int64 TReader::Position() const {
    return FStreamPos - (FBufEnd - FBufPos);
}

// Measured against the size recorded at construction, and clamped so it is never negative.
Int64 TReader::Remaining() const {
    return std::max<Int64>(0, FStreamSize - Position());
}

// Counts below zero or beyond Remaining raise SReadError before anything moves. Buffered bytes are
// consumed first and only the rest is sought. Example: 100 to skip with 30 buffered advances
// FBufPos by 30 and seeks 70.
void TReader::Skip(Int64 count) {
    if (count < 0 || count > Remaining())
        throw EReadError(Consts::SReadError);
    Int64 inBuffer = std::min<Int64>(count, FBufEnd - FBufPos);
    FBufPos += static_cast<Integer>(inBuffer);
    count -= inBuffer;
    if (count > 0) {
        FStream.Seek(count, soCurrent);
        FStreamPos += count;
    }
}

// The length is four little-endian bytes. A value with the top bit set becomes negative as an
// Integer and is refused. unitSize converts units to bytes: a wide string of length 10 needs 20
// bytes remaining.
Integer TReader::ReadLength(Integer unitSize) {
    Byte bytes[4];
    Read(bytes, 4);
    Integer length =
        static_cast<Integer>(static_cast<Cardinal>(bytes[0]) | static_cast<Cardinal>(bytes[1]) << 8 |
                             static_cast<Cardinal>(bytes[2]) << 16 | static_cast<Cardinal>(bytes[3]) << 24);
    // A length beyond what the stream holds would read past its end; refuse before allocating.
    if (length < 0 || static_cast<Int64>(length) * unitSize > Remaining())
        throw EReadError(Consts::SReadError);
    return length;
}

// Every value-type mismatch ends here with SInvalidPropertyValue.
void TReader::PropValueError() {
    throw EReadError(Consts::SInvalidPropertyValue);
}

void TReader::ReadError(const String& message) {
    throw EReadError(message);
}

// Values.

TValueType TReader::ReadValue() {
    // Consumes the type byte; the payload that follows is left to the caller.
    return static_cast<TValueType>(ReadByte());
}

// Looks at the next type byte without consuming it, refilling the buffer when it is empty. At the
// end of the stream it raises SReadError rather than returning a value.
TValueType TReader::NextValue() {
    if (FBufPos == FBufEnd) {
        Fill();
        if (FBufEnd == 0)
            throw EReadError(Consts::SReadError);
    }
    return static_cast<TValueType>(FBuffer[static_cast<std::size_t>(FBufPos)]);
}

// On a mismatch the whole value is skipped before the error. The stream then stands at the next
// item, so an OnError handler can let reading go on.
void TReader::CheckValue(TValueType value) {
    if (NextValue() != value) {
        SkipValue();
        PropValueError();
    }
    ReadValue();
}

// vaNull ends a list. It is only looked at here; ReadListEnd consumes it.
bool TReader::EndOfList() {
    return NextValue() == vaNull;
}

void TReader::ReadListBegin() {
    CheckValue(vaList);
}

void TReader::ReadListEnd() {
    CheckValue(vaNull);
}

// Any other type is skipped whole before PropValueError, as in CheckValue.
bool TReader::ReadBoolean() {
    TValueType value = NextValue();
    if (value != vaTrue && value != vaFalse) {
        SkipValue();
        PropValueError();
    }
    return ReadValue() == vaTrue;
}

// Accepts any string form, but only with exactly one character; an empty string raises before s[0]
// is reached.
Char TReader::ReadChar() {
    String s = ReadString();
    if (s.size() != 1)
        PropValueError();
    return s[0];
}

// vaInt64 is refused here even though ReadInt64 accepts it. The value is narrowed to Integer after
// reading.
Integer TReader::ReadInteger() {
    Int64 value = 0;
    switch (NextValue()) {
    case vaInt8:
    case vaInt16:
    case vaInt32:
        value = ReadInt64();
        break;
    default:
        SkipValue();
        PropValueError();
    }
    return static_cast<Integer>(value);
}

// The payload is little-endian, 1, 2, 4 or 8 bytes wide as the type byte says. Any other type is
// skipped and refused.
Int64 TReader::ReadInt64() {
    TValueType type = NextValue();
    int size;
    switch (type) {
    case vaInt8:
        size = 1;
        break;
    case vaInt16:
        size = 2;
        break;
    case vaInt32:
        size = 4;
        break;
    case vaInt64:
        size = 8;
        break;
    default:
        SkipValue();
        PropValueError();
    }
    ReadValue();
    Byte bytes[8];
    Read(bytes, size);
    UInt64 bits = 0;
    for (int i = size - 1; i >= 0; --i)
        bits = (bits << 8) | bytes[i];
    // Sign-extend from the value's width.
    int unused = 64 - size * 8;
    // Shifting left and then arithmetically right copies the top bit of the stored width. Example:
    // vaInt16 with bytes FE FF gives bits 0xFFFE; unused is 48, and the result is -2.
    return unused == 0 ? static_cast<Int64>(bits) : static_cast<Int64>(bits << unused) >> unused;
}

// Doubles, dates and singles are copied raw in the host's byte order. Currency is a 64-bit integer
// scaled by 10000, so 12345 reads as 1.2345. Integer types fall to ReadInt64, which also rejects
// anything else.
Extended TReader::ReadFloat() {
    switch (NextValue()) {
    case vaExtended: {
        ReadValue();
        Byte bytes[10];
        Read(bytes, 10);
        return Extended80ToDouble(bytes);
    }
    case vaDouble:
    case vaDate: {
        ReadValue();
        double value;
        Read(&value, 8);
        return value;
    }
    case vaSingle: {
        ReadValue();
        float value;
        Read(&value, 4);
        return value;
    }
    case vaCurrency: {
        ReadValue();
        Int64 value;
        Read(&value, 8);
        return static_cast<double>(value) / 10000.0;
    }
    default:
        return static_cast<Extended>(ReadInt64());
    }
}

float TReader::ReadSingle() {
    return static_cast<float>(ReadFloat());
}

double TReader::ReadCurrency() {
    return ReadFloat();
}

TDateTime TReader::ReadDate() {
    return ReadFloat();
}

// Wide strings hold little-endian 16-bit units, their length counted in units. vaString has a
// one-byte length; vaLString and vaUTF8String have four-byte lengths. Only vaUTF8String is decoded
// as UTF-8; the others go through AnsiToString.
String TReader::ReadString() {
    switch (NextValue()) {
    case vaWString: {
        ReadValue();
        Integer length = ReadLength(2);
        std::vector<Byte> bytes(static_cast<std::size_t>(length) * 2);
        Read(bytes.data(), length * 2);
        String result(static_cast<std::size_t>(length), u'\0');
        for (Integer i = 0; i < length; ++i)
            result[static_cast<std::size_t>(i)] = static_cast<Char>(
                bytes[static_cast<std::size_t>(i) * 2] | bytes[static_cast<std::size_t>(i) * 2 + 1] << 8);
        return result;
    }
    case vaUTF8String:
    case vaLString:
    case vaString: {
        TValueType type = ReadValue();
        Integer length = type == vaString ? ReadByte() : ReadLength(1);
        std::string bytes(static_cast<std::size_t>(length), '\0');
        Read(bytes.data(), length);
        return type == vaUTF8String ? Utf8ToString(bytes) : AnsiToString(bytes);
    }
    default:
        SkipValue();
        PropValueError();
    }
}

// A bare name with no type byte, used for class names, component names, property paths and set
// members. Its length byte caps it at 255, so the 256-byte stack buffer always suffices.
String TReader::ReadStr() {
    Byte length = ReadByte();
    // A short string's length fits a byte: no heap buffer for it.
    char bytes[256];
    Read(bytes, length);
    return Utf8ToString(std::string_view(bytes, length));
}

// Besides vaIdent, the literal types for False, True, nil and Null come back as those words.
// Enumeration and identifier reads therefore accept values stored that way.
String TReader::ReadIdent() {
    switch (NextValue()) {
    case vaIdent:
        ReadValue();
        return ReadStr();
    case vaFalse:
        ReadValue();
        return u"False";
    case vaTrue:
        ReadValue();
        return u"True";
    case vaNil:
        ReadValue();
        return u"nil";
    case vaNull:
        ReadValue();
        return u"Null";
    default:
        SkipValue();
        PropValueError();
    }
}

// Member names follow until an empty name and are looked up in the set's element type. Example:
// members with ordinals 0 and 2 give bits 0b101 = 5. An unknown name (negative ordinal) or an
// ordinal of 64 or more skips the rest of the set before failing.
UInt64 TReader::ReadSet(const TTypeInfo* setType) {
    CheckValue(vaSet);
    UInt64 bits = 0;
    for (;;) {
        String name = ReadStr();
        if (name.empty())
            break;
        Integer value = GetEnumValue(setType->compType, name);
        if (value < 0 || value >= 64) {
            SkipSetBody();
            PropValueError();
        }
        bits |= UInt64(1) << value;
    }
    return bits;
}

// Consumes member names up to and including the empty name that ends a set.
void TReader::SkipSetBody() {
    while (!ReadStr().empty()) {
    }
}

// ReadLength checks the length against what the stream holds before the vector is allocated.
std::vector<Byte> TReader::ReadBinary() {
    CheckValue(vaBinary);
    Integer length = ReadLength(1);
    std::vector<Byte> bytes(static_cast<std::size_t>(length));
    Read(bytes.data(), length);
    return bytes;
}

// Consumes one value of any known type without interpreting it. The guard bounds the recursion
// through lists and collections.
void TReader::SkipValue() {
    TNestingGuard nesting(FNesting);
    switch (ReadValue()) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil:
        break;
    case vaList:
        while (!EndOfList())
            SkipValue();
        ReadListEnd();
        break;
    case vaInt8:
        Skip(1);
        break;
    case vaInt16:
        Skip(2);
        break;
    case vaInt32:
    case vaSingle:
        Skip(4);
        break;
    case vaExtended:
        Skip(10);
        break;
    case vaCurrency:
    case vaDate:
    case vaInt64:
    case vaDouble:
        Skip(8);
        break;
    case vaString:
    case vaIdent:
        // Short strings and identifiers carry a one-byte length; the longer forms below carry a
        // four-byte one.
        Skip(ReadByte());
        break;
    case vaBinary:
    case vaLString:
    case vaUTF8String:
        Skip(ReadLength(1));
        break;
    case vaWString:
        // The length counts 16-bit units, so twice as many bytes are skipped.
        Skip(static_cast<Int64>(ReadLength(2)) * 2);
        break;
    case vaSet:
        SkipSetBody();
        break;
    case vaCollection:
        // Each collection item may start with an order number. Then comes a list of name and value
        // pairs, which is itself vaNull-terminated like the item sequence.
        while (!EndOfList()) {
            if (IsIntegerValue(NextValue()))
                SkipValue();
            CheckValue(vaList);
            while (!EndOfList()) {
                ReadStr();
                SkipValue();
            }
            ReadListEnd();
        }
        ReadListEnd();
        break;
    default:
        // A type with no known size cannot be stepped over, so the stream is declared malformed.
        ReadError(Consts::SInvalidStreamFormat);
    }
}

// Components.

void TReader::ReadSignature() {
    // Every root description opens with these four bytes; anything else is refused before any
    // component is made.
    char signature[4];
    Read(signature, 4);
    if (std::memcmp(signature, "TPF0", 4) != 0)
        ReadError(Consts::SInvalidStreamFormat);
}

// A type byte whose high nibble is all ones is a prefix and is consumed. Its low three bits are
// the flags; example: 0xF5 sets bits 0 and 2. With ffChildPos an integer follows. Without a prefix
// nothing is consumed, and flags stay empty and childPos 0.
void TReader::ReadPrefix(TFilerFlags& flags, Integer& childPos) {
    flags = TFilerFlags();
    childPos = 0;
    Byte next = static_cast<Byte>(NextValue());
    if ((next & 0xF0) == 0xF0) {
        ReadByte();
        flags = TFilerFlags::FromBits(next & 0x07);
        if (flags.Contains(ffChildPos))
            childPos = ReadInteger();
    }
}

// Returns false when no handler is set or the handler leaves handled false; callers then rethrow.
bool TReader::Error(const String& message) {
    bool handled = false;
    if (OnError)
        OnError(this, message, handled);
    return handled;
}

// The class is looked up among the root class's field types first, then in the registered classes.
// OnFindComponentClass may replace either result. Anything null or not derived from TComponent
// raises EClassNotFound.
TComponentClass TReader::FindComponentClass(const String& className) {
    TComponentClass result = FRoot != nullptr ? FRoot->ClassType()->FindFieldClass(className) : nullptr;
    if (result == nullptr)
        result = GetClass(className);
    if (OnFindComponentClass)
        OnFindComponentClass(this, className, result);
    if (result == nullptr || !result->InheritsFrom(TComponent::StaticClass()))
        throw EClassNotFound(Consts::SClassNotFound, {className});
    return result;
}

// OnFindMethod may supply a method or clear error. Clearing error while leaving method null
// returns null without raising.
const TMethodInfo* TReader::FindMethod(TComponent* root, const String& methodName) {
    const TMethodInfo* method = root != nullptr ? root->ClassType()->MethodAddress(methodName) : nullptr;
    bool error = method == nullptr;
    if (OnFindMethod)
        OnFindMethod(this, methodName, method, error);
    if (error)
        PropValueError();
    return method;
}

// Does nothing outside a root read, when FLoaded is null. Each component is listed once, so Loaded
// is not called twice for it.
void TReader::AddLoaded(TComponent* component) {
    if (FLoaded != nullptr && std::find(FLoaded->begin(), FLoaded->end(), component) == FLoaded->end())
        FLoaded->push_back(component);
}

namespace {

// The readers reading a root on this thread, linked from the innermost outwards through their stack
// frames. A plain pointer rather than a container: objects with static storage may be freed after this
// thread's thread-local objects are gone.
struct TActiveReader {
    // Pushes this reader on construction and pops it on destruction. This holds only because each
    // instance lives on the stack and unwinds in reverse order.
    explicit TActiveReader(TReader* reader) : reader(reader), outer(tInnermost) { tInnermost = this; }
    ~TActiveReader() { tInnermost = outer; }
    TActiveReader(const TActiveReader&) = delete;
    TActiveReader& operator=(const TActiveReader&) = delete;

    static thread_local TActiveReader* tInnermost;
    TReader* reader;
    TActiveReader* outer;
};

thread_local TActiveReader* TActiveReader::tInnermost = nullptr;

} // namespace

// Fixups are matched by the object whose property waits for a value, in every reader now reading a
// root on this thread.
void ForgetReadInstance(TPersistent* instance) {
    for (TActiveReader* active = TActiveReader::tInnermost; active != nullptr; active = active->outer)
        std::erase_if(active->reader->FFixups,
                      [instance](const TReader::TFixup& f) { return f.instance == instance; });
}

// Fixups are matched here by the component being read when the reference was recorded. The
// component also leaves each loaded list, the global one included, so no Loaded call reaches it
// after it is freed.
void ForgetReadComponent(TComponent* component) {
    for (TActiveReader* active = TActiveReader::tInnermost; active != nullptr; active = active->outer) {
        TReader* reader = active->reader;
        std::erase_if(reader->FFixups,
                      [component](const TReader::TFixup& f) { return f.component == component; });
        if (reader->FLoaded != nullptr)
            std::erase(*reader->FLoaded, component);
    }
    if (std::vector<TComponent*>* global = GlobalLoadedList())
        std::erase(*global, component);
}

// skipHeader is false when the caller has already read the prefix, class name and name. Properties
// come first as name and value pairs, then child components, each group ending with vaNull.
void TReader::SkipComponent(bool skipHeader) {
    TNestingGuard nesting(FNesting);
    if (skipHeader) {
        TFilerFlags flags;
        Integer childPos;
        ReadPrefix(flags, childPos);
        ReadStr();
        ReadStr();
    }
    while (!EndOfList()) {
        ReadStr();
        SkipValue();
    }
    ReadListEnd();
    while (!EndOfList())
        SkipComponent(true);
    ReadListEnd();
}

// Reads the prefix and names, makes or finds the component, then lets it read its own state.
// FParent and FLookupRoot are restored when this returns or throws, so changes made for this
// component do not leak to its siblings.
TComponent* TReader::ReadComponent(TComponent* component) {
    TNestingGuard nesting(FNesting);
    TFilerFlags flags;
    Integer childPos;
    ReadPrefix(flags, childPos);
    String className = ReadStr();
    String componentName = ReadStr();
    TRestore<TComponent*> restoreParent(FParent);
    TRestore<TComponent*> restoreLookupRoot(FLookupRoot);

    TComponent* result = component;
    bool created = false;
    // A failure to create or name the component may be skipped through OnError, leaving the rest of
    // the description to load.
    try {
        if (result == nullptr) {
            // An inherited component is found by name among FOwner's components. Its parent is its
            // own parent component, or the root when it has none.
            if (flags.Contains(ffInherited)) {
                // The component exists already: an ancestor's description created it.
                result = FOwner != nullptr ? FOwner->FindComponent(componentName) : nullptr;
                if (result == nullptr)
                    ReadError(Format(Consts::SAncestorNotFound, {componentName}));
                TComponent* parent = result->GetParentComponent();
                FParent = parent != nullptr ? parent : FRoot;
            } else {
                // created records that this call made the object, so the failure paths free only
                // what was made here.
                TComponentClass componentClass = FindComponentClass(className);
                result = componentClass->CreateComponent(FOwner);
                created = true;
            }
        }
        // csLoading stays set after reading; it is cleared elsewhere. csReading is cleared below
        // once ReadState returns.
        result->FComponentState.Include(csLoading);
        if (flags.Contains(ffInline))
            result->FComponentState.Include(csInline);
        // Inherited components keep the parent and name they already have.
        if (!flags.Contains(ffInherited)) {
            result->SetParentComponent(FParent);
            String name = componentName;
            if (OnSetName)
                OnSetName(this, result, name);
            result->SetName(name);
        }
    } catch (const Exception& e) {
        if (created)
            result->Free();
        if (!Error(e.Message()))
            throw;
        SkipComponent(false);
        return nullptr;
    }

    // Failures from here on are not offered to OnError. A component made here is freed and the
    // exception passes on.
    try {
        AddLoaded(result);
        // An inline component becomes the lookup root for its subtree until restoreLookupRoot puts
        // the old one back.
        if (result->FComponentState.Contains(csInline))
            FLookupRoot = result;
        result->FComponentState.Include(csReading);
        result->ReadState(this);
        result->FComponentState.Exclude(csReading);
        // The child order from the prefix is applied only after the component's state is read.
        if (flags.Contains(ffChildPos) && FParent != nullptr)
            FParent->SetChildOrder(result, childPos);
    } catch (...) {
        result->FComponentState.Exclude(csReading);
        if (created)
            result->Free();
        throw;
    }
    return result;
}

void TReader::ReadData(TComponent* instance) {
    ReadDataInner(instance);
}

// FCurrentComponent is the component recorded with each reference fixup. It holds only while this
// instance's properties are read and reverts before the children are read.
void TReader::ReadDataInner(TComponent* instance) {
    {
        TRestore<TComponent*> restoreCurrent(FCurrentComponent);
        FCurrentComponent = instance;
        while (!EndOfList())
            ReadProperty(instance);
        ReadListEnd();
    }
    TRestore<TComponent*> restoreParent(FParent);
    TRestore<TComponent*> restoreOwner(FOwner);
    // Children take the instance's child parent and child owner, the owner falling back to the
    // root.
    FParent = instance->GetChildParent();
    FOwner = instance->GetChildOwner();
    if (FOwner == nullptr)
        FOwner = FRoot;
    while (!EndOfList())
        ReadComponent(nullptr);
    ReadListEnd();
}

// ReadRoot runs through RaiseOnExhaustion, whose second callable turns that case into EReadError
// with SReadError.
TComponent* TReader::ReadRootComponent(TComponent* root) {
    return RaiseOnExhaustion([&] { return ReadRoot(root); }, [] { throw EReadError(Consts::SReadError); });
}

// The reader is registered as active for the whole read, so freed objects are cleared from its
// fixups and loaded list.
TComponent* TReader::ReadRoot(TComponent* root) {
    TActiveReader active(this);
    ReadSignature();
    TComponent* result = root;
    bool created = false;
    std::vector<TComponent*> localLoaded;
    try {
        TFilerFlags flags;
        Integer childPos;
        ReadPrefix(flags, childPos);
        String className = ReadStr();
        String name = ReadStr();
        // Without a root, one is made from the class name with no owner and given the stored name.
        if (root == nullptr) {
            result = FindClass(className)->CreateComponent(nullptr);
            created = true;
            result->SetName(name);
        } else if (!result->FComponentState.Contains(csDesigning)) {
            result->FComponentState.Include(csLoading);
            result->FComponentState.Include(csReading);
            // A second instance of a global form gets a name of its own ("Form1_1").
            String unique = name;
            TComponent* other = name.empty() ? nullptr : FindGlobalComponent(name);
            // Tries name, name_1, name_2 … until no global component has it or the one that has it
            // is this root. Example: when Form1 belongs to another form, the root tries Form1_1,
            // then Form1_2 if that is taken too. A designing root keeps its name unchanged.
            for (Integer i = 1; other != nullptr && other != result; ++i) {
                unique = Format(u"%s_%d", {name, i});
                other = FindGlobalComponent(unique);
            }
            result->SetName(unique);
        }
        FRoot = result;
        FLookupRoot = result;
        // With a global loaded list, components are gathered there and Loaded is not called here.
        // Otherwise the local list is used, and each of its components gets Loaded once fixups are
        // done.
        std::vector<TComponent*>* global = GlobalLoadedList();
        FLoaded = global != nullptr ? global : &localLoaded;
        AddLoaded(FRoot);
        FOwner = FRoot;
        FRoot->FComponentState.Include(csLoading);
        FRoot->FComponentState.Include(csReading);
        FRoot->ReadState(this);
        FRoot->FComponentState.Exclude(csReading);
        // References are resolved before any Loaded call, so Loaded sees them set.
        DoFixupReferences();
        FLoaded = nullptr;
        if (global == nullptr)
            for (TComponent* component : localLoaded)
                component->Loaded();
    } catch (...) {
        // Clearing the list pointer and the fixups keeps stale entries out of later reads. A root
        // made here is freed; a given root only loses csReading.
        FLoaded = nullptr;
        FFixups.clear();
        if (created)
            result->Free();
        else if (result != nullptr)
            result->FComponentState.Exclude(csReading);
        throw;
    }
    // Runs only after a successful read, once this root and its references are complete.
    GlobalFixupReferences();
    return result;
}

// FFixups is swapped out first, so it starts empty. The loop walks a local copy that the erase
// calls in ForgetReadInstance and ForgetReadComponent do not change.
void TReader::DoFixupReferences() {
    std::vector<TFixup> fixups;
    fixups.swap(FFixups);
    for (const TFixup& fixup : fixups) {
        // A name not found from the root becomes a pending fixup. A found component of the wrong
        // class raises SPropertyException naming the object, the property and the invalid value.
        TComponent* target = FindNestedComponent(FRoot, fixup.name);
        if (target == nullptr) {
            // Another form or data module may bring it later.
            AddPendingFixup(FRoot, fixup.component, fixup.instance, fixup.prop, fixup.name);
            continue;
        }
        if (!target->InheritsFrom(fixup.prop->type->classOf()))
            throw EReadError(Consts::SPropertyException,
                             {DisplayName(fixup.instance), String(fixup.prop->name),
                              String(Consts::SInvalidPropertyValue)});
        fixup.prop->setObj(fixup.instance, target);
    }
}

// Properties.

void TReader::ReadProperty(TPersistent* instance) {
    String propPath;
    try {
        propPath = ReadStr();
        try {
            TPersistent* target = instance;
            FCanHandleExcepts = true;
            std::size_t start = 0;
            for (;;) {
                std::size_t dot = propPath.find(u'.', start);
                FPropName.assign(propPath, start, dot == String::npos ? String::npos : dot - start);
                if (dot == String::npos)
                    break;
                // An unknown segment hands the whole dotted path to DefineProperties, which may
                // define such a name itself.
                const TPropInfo* prop = target->ClassType()->FindProperty(FPropName);
                if (prop == nullptr) {
                    // A class may define a dotted property of its own.
                    FPropName = propPath;
                    ReadDefinedProperty(target);
                    return;
                }
                // A string-list property accepts only the ".Strings" suffix. Anything else is
                // skipped and refused as an invalid path.
                if (prop->getStrings != nullptr) {
                    // String lists store their lines as the defined property "Strings".
                    if (!SameText(propPath.substr(dot + 1), u"Strings")) {
                        SkipValue();
                        ReadError(Consts::SInvalidPropertyPath);
                    }
                    ReadStringsProperty(prop->getStrings(target));
                    FPropName.clear();
                    return;
                }
                auto* nested =
                    prop->getObj != nullptr ? dynamic_cast<TPersistent*>(prop->getObj(target)) : nullptr;
                // A segment with no getter, or whose object is null or not persistent, skips the
                // value and refuses the path.
                if (nested == nullptr) {
                    SkipValue();
                    ReadError(Consts::SInvalidPropertyPath);
                }
                target = nested;
                start = dot + 1;
            }
            const TPropInfo* prop = target->ClassType()->FindProperty(FPropName);
            if (prop != nullptr)
                ReadPropValue(target, prop);
            else
                ReadDefinedProperty(target);
        } catch (const Exception& e) {
            throw EReadError(Consts::SPropertyException, {DisplayName(instance), propPath, e.Message()});
        }
    } catch (const Exception& e) {
        if (!FCanHandleExcepts || !Error(e.Message()))
            throw;
    }
}

// DefineProperties calls back DefineProperty or DefineBinaryProperty for each name it defines. The
// one matching FPropName reads the value and clears it. A name still set afterwards matched
// nothing. Its value is skipped with FCanHandleExcepts true again, so OnError may let reading go
// on. A failure inside DefineProperties leaves the flag false, so ReadProperty rethrows instead.
void TReader::ReadDefinedProperty(TPersistent* instance) {
    // A failure inside a class's own reader leaves the stream at an unknown place; it cannot be skipped.
    FCanHandleExcepts = false;
    instance->DefineProperties(this);
    FCanHandleExcepts = true;
    if (!FPropName.empty()) {
        SkipValue();
        throw EReadError(Consts::SUnknownProperty, {FPropName});
    }
}

// A null list skips the value and fails. Otherwise the stored lines replace the list's contents
// inside BeginUpdate and EndUpdate, which is also reached when a line fails to read.
void TReader::ReadStringsProperty(TStrings* strings) {
    if (strings == nullptr) {
        SkipValue();
        PropValueError();
    }
    ReadListBegin();
    strings->BeginUpdate();
    try {
        strings->Clear();
        while (!EndOfList())
            strings->Add(ReadString());
    } catch (...) {
        strings->EndUpdate();
        throw;
    }
    strings->EndUpdate();
    ReadListEnd();
}

// Class properties pass the setter check because collections are filled through their getter.
// Every other kind without a setter is skipped and refused.
void TReader::ReadPropValue(TPersistent* instance, const TPropInfo* prop) {
    const TTypeInfo* type = prop->type;
    if (!prop->HasSetter() && type->kind != tkClass) {
        SkipValue();
        ReadError(Consts::SReadOnlyProperty);
    }
    switch (type->kind) {
    case tkInteger:
    case tkInt64: {
        Int64 value;
        // An identifier is converted through the type's identToInt. Without one, or when it does
        // not know the name, the value is refused.
        if (NextValue() == vaIdent) {
            String ident = ReadIdent();
            if (type->identToInt == nullptr || !type->identToInt(ident, value))
                PropValueError();
        } else {
            value = ReadInt64();
        }
        // Unsigned 32-bit properties are stored as their signed twin.
        if (type->maxValue == 0xFFFFFFFFLL && value < 0 && value >= INT32_MIN)
            value += 0x100000000LL;
        if (value < type->minValue || value > type->maxValue)
            PropValueError();
        prop->setOrd(instance, value);
        break;
    }
    case tkChar:
    case tkWChar:
        prop->setOrd(instance, ReadChar());
        break;
    case tkEnumeration: {
        // GetEnumValue answers a negative value for an unknown name, which is refused.
        Integer value = GetEnumValue(type, ReadIdent());
        if (value < 0)
            PropValueError();
        prop->setOrd(instance, value);
        break;
    }
    case tkSet:
        prop->setOrd(instance, static_cast<Int64>(ReadSet(type)));
        break;
    case tkFloat: {
        // Single-precision properties are rounded through ReadSingle, and date-time ones go
        // through ReadDate; both read any float form.
        double value = type->floatType == ftSingle ? ReadSingle()
                       : type->isDateTime          ? ReadDate()
                                                   : ReadFloat();
        prop->setFloat(instance, value);
        break;
    }
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
        prop->setStr(instance, ReadString());
        break;
    case tkClass:
        switch (NextValue()) {
        // nil needs a setter and clears the reference.
        case vaNil:
            ReadValue();
            if (prop->setObj == nullptr)
                ReadError(Consts::SReadOnlyProperty);
            prop->setObj(instance, nullptr);
            break;
        case vaCollection: {
            // A stored collection is read into the object the getter returns, not into a new one.
            // A missing or non-collection object skips the value and fails.
            auto* collection =
                prop->getObj != nullptr ? dynamic_cast<TCollection*>(prop->getObj(instance)) : nullptr;
            if (collection == nullptr) {
                SkipValue();
                PropValueError();
            }
            ReadValue();
            ReadCollection(collection);
            break;
        }
        default: {
            String name = ReadIdent();
            // Only component-typed, settable, non-string-list properties accept a name. Its target
            // is looked up by DoFixupReferences after the whole description is read.
            if (prop->setObj == nullptr || type->isStrings ||
                !type->classOf()->InheritsFrom(TComponent::StaticClass()))
                PropValueError();
            // References are resolved once the whole description is read.
            FFixups.push_back({FCurrentComponent, instance, prop, name});
            break;
        }
        }
        break;
    case tkMethod:
        // nil clears the handler. A name is looked up in the root's class, and a setMethod that
        // answers false refuses the value.
        if (NextValue() == vaNil) {
            ReadValue();
            prop->setMethod(instance, nullptr, nullptr);
        } else {
            String name = ReadIdent();
            const TMethodInfo* method = FindMethod(FRoot, name);
            if (!prop->setMethod(instance, FRoot, method))
                PropValueError();
        }
        break;
    default:
        SkipValue();
        PropValueError();
    }
}

// An empty stored collection leaves the existing items, because Clear runs only when the list
// holds at least one item. EndUpdate follows BeginUpdate on both paths.
void TReader::ReadCollection(TCollection* collection) {
    TNestingGuard nesting(FNesting);
    collection->BeginUpdate();
    try {
        if (!EndOfList())
            collection->Clear();
        while (!EndOfList()) {
            // The order number is read and dropped; items are added in stream order.
            if (IsIntegerValue(NextValue()))
                ReadInteger(); // the item's order in an inherited description
            TCollectionItem* item = collection->Add();
            ReadListBegin();
            while (!EndOfList())
                ReadProperty(item);
            ReadListEnd();
        }
        ReadListEnd();
    } catch (...) {
        collection->EndUpdate();
        throw;
    }
    collection->EndUpdate();
}

// Defined properties.

void TReader::DefineProperty(const String& name, const TReaderProc& readData, const TWriterProc& writeData,
                             bool hasData) {
    // Matching ignores case. Clearing FPropName tells ReadDefinedProperty the value was consumed,
    // and keeps later definitions in the same DefineProperties call from matching. Without a
    // reader the value is skipped.
    if (FPropName.empty() || !SameText(name, FPropName))
        return;
    if (readData)
        readData(this);
    else
        SkipValue();
    FPropName.clear();
}

void TReader::DefineBinaryProperty(const String& name, const TStreamProc& readData,
                                   const TStreamProc& writeData, bool hasData) {
    if (FPropName.empty() || !SameText(name, FPropName))
        return;
    // The bytes go into a memory stream rewound to 0, so readData reads them from the start. An
    // empty binary value gives it an empty stream.
    if (readData) {
        std::vector<Byte> bytes = ReadBinary();
        TMemoryStream stream;
        if (!bytes.empty())
            stream.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
        stream.SetPosition(0);
        readData(stream);
    } else {
        SkipValue();
    }
    FPropName.clear();
}
