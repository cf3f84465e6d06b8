// TWriter: components, properties and values into the binary component stream.
#include "platform/framework/Filer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/framework/Collection.h"
#include "platform/framework/FilerInternal.h"
#include "platform/rtl/Consts.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtl/UString.h"

TWriter::TWriter(TStream& stream, Integer bufSize) : TFiler(stream, bufSize) {}

// Bytes still in the buffer reach the stream only through FlushBuffer, so the stream holds the
// tail of what was written only after a flush or once the writer is destroyed.
TWriter::~TWriter() {
    try {
        FlushBuffer();
    } catch (...) {
        // Only reached when writing already failed and the error is on its way; FlushBuffer reported it.
    }
}

// Data always passes through the buffer, whatever its size. A count of zero or less writes
// nothing, because both the fast path and the loop are skipped.
void TWriter::Write(const void* buffer, Integer count) {
    const Byte* in = static_cast<const Byte*>(buffer);
    Integer capacity = static_cast<Integer>(FBuffer.size());
    // Most writes are a few bytes that fit the buffer: a value's type, a length, a short name.
    if (count > 0 && count <= capacity - FBufPos) {
        CopyFilerBytes(FBuffer.data() + FBufPos, in, count);
        FBufPos += count;
        return;
    }
    // Fills the buffer and flushes it each time it is full. For example, with a capacity of 4096,
    // FBufPos at 4000 and count 200: the first pass copies 96 bytes and fills the buffer, and the
    // second pass flushes it and copies the other 104 bytes.
    while (count > 0) {
        if (FBufPos == capacity)
            FlushBuffer();
        Integer chunk = std::min(count, capacity - FBufPos);
        std::memcpy(FBuffer.data() + FBufPos, in, static_cast<std::size_t>(chunk));
        FBufPos += chunk;
        in += chunk;
        count -= chunk;
    }
}

void TWriter::FlushBuffer() {
    // Returning early keeps an empty buffer from causing a write to the stream, so the
    // destructor's flush costs nothing after an explicit one.
    if (FBufPos == 0)
        return;
    Integer count = FBufPos;
    // The position is reset before the write. A WriteBuffer that raises an exception therefore
    // leaves nothing buffered, and the destructor does not try the same bytes again.
    FBufPos = 0;
    FStream.WriteBuffer(FBuffer.data(), count);
}

Int64 TWriter::Position() const {
    // Answers the logical position, which counts bytes that are buffered but not yet in the
    // stream. For example, a stream at 100 with 12 bytes buffered answers 112.
    return FStream.Position() + FBufPos;
}

// Values.

namespace {

// Writes the low size bytes of value, least significant first, and drops the higher bytes. For
// example, 0x1234 with size 2 gives 34 12. A negative integer cast to UInt64 keeps its
// two's-complement bytes, so -2 with size 1 gives FE.
void LittleEndian(UInt64 value, Byte* out, int size) {
    for (int i = 0; i < size; ++i) {
        out[i] = static_cast<Byte>(value & 0xFF);
        value >>= 8;
    }
}

} // namespace

// Every value in the stream begins with this one-byte type tag, which tells the reader how many
// bytes follow and how to read them.
void TWriter::WriteValue(TValueType value) {
    Byte b = value;
    Write(&b, 1);
}

void TWriter::WriteListBegin() {
    WriteValue(vaList);
}

void TWriter::WriteListEnd() {
    // A vaNull byte closes every list: string lists, each component's property list, its child
    // list, collection items and the collection itself.
    WriteValue(vaNull);
}

void TWriter::WriteSignature() {
    Write("TPF0", 4);
}

// With no flags no byte is written, so a component that is not inline starts directly with its
// class name. Otherwise one prefix byte carries the flags, and when ffChildPos is among them the
// child position follows as a tagged integer.
void TWriter::WritePrefix(TFilerFlags flags, Integer childPos) {
    if (flags.Empty())
        return;
    Byte prefix = static_cast<Byte>(0xF0 | flags.Bits());
    Write(&prefix, 1);
    if (flags.Contains(ffChildPos))
        WriteInteger(childPos);
}

void TWriter::WriteBoolean(bool value) {
    WriteValue(value ? vaTrue : vaFalse);
}

void TWriter::WriteChar(Char value) {
    // A character is stored as a one-character string, so it takes WriteString's encodings:
    // vaString with a length of 1 for an ASCII character.
    WriteString(String(1, value));
}

void TWriter::WriteInteger(Int64 value) {
    Byte bytes[8];
    int size;
    // Picks the narrowest width that holds the value. For example, -1 gives vaInt8 FF, 200 gives
    // vaInt16 C8 00, and 40000 gives vaInt32 with four bytes.
    if (value >= -128 && value <= 127) {
        WriteValue(vaInt8);
        size = 1;
    } else if (value >= -32768 && value <= 32767) {
        WriteValue(vaInt16);
        size = 2;
    } else if (value >= INT32_MIN && value <= INT32_MAX) {
        WriteValue(vaInt32);
        size = 4;
    } else {
        WriteValue(vaInt64);
        size = 8;
    }
    LittleEndian(static_cast<UInt64>(value), bytes, size);
    Write(bytes, size);
}

void TWriter::WriteFloat(Extended value) {
    Byte bytes[10];
    DoubleToExtended80(value, bytes);
    WriteValue(vaExtended);
    Write(bytes, 10);
}

void TWriter::WriteSingle(float value) {
    WriteValue(vaSingle);
    // The float's four bytes are copied in the machine's own byte order, not through LittleEndian
    // as integers are; the same holds for the Currency and date values below.
    Write(&value, 4);
}

void TWriter::WriteCurrency(double value) {
    // Currency is a count of ten-thousandths; a value beyond its range has no encoding.
    double scaled = std::nearbyint(value * 10000.0);
    // The bounds are -2^63 and 2^63, with the upper bound excluded because it does not fit in
    // Int64. The test is written negated so that a NaN, which fails both comparisons, is also
    // rejected.
    if (!(scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0))
        throw EWriteError(Consts::SInvalidPropertyValue);
    Int64 units = static_cast<Int64>(scaled);
    WriteValue(vaCurrency);
    Write(&units, 8);
}

void TWriter::WriteDate(TDateTime value) {
    WriteValue(vaDate);
    Write(&value, 8);
}

void TWriter::WriteString(const String& value) {
    // Chooses one of four encodings. ASCII text of up to 255 characters uses vaString with a
    // length byte, and longer ASCII text uses vaLString with a four-byte length. Other text uses
    // UTF-8 when that is shorter than two bytes per code unit, and vaWString otherwise. An empty
    // string becomes vaString with a length of 0.
    bool ascii = std::all_of(value.begin(), value.end(), [](Char c) { return c < 0x80; });
    Byte length[4];
    if (ascii && value.size() <= 255) {
        // Most cell texts are short: narrowed on the stack, not through a heap copy.
        Byte bytes[1 + 1 + 255];
        bytes[0] = vaString;
        bytes[1] = static_cast<Byte>(value.size());
        for (std::size_t i = 0; i < value.size(); ++i)
            bytes[2 + i] = static_cast<Byte>(value[i]);
        Write(bytes, static_cast<Integer>(2 + value.size()));
        return;
    }
    if (ascii) {
        std::string bytes(value.begin(), value.end());
        WriteValue(vaLString);
        LittleEndian(bytes.size(), length, 4);
        Write(length, 4);
        Write(bytes.data(), static_cast<Integer>(bytes.size()));
        return;
    }
    std::string utf8 = StringToUtf8(value);
    // For example, "café" is 4 units and 5 UTF-8 bytes, and since 5 < 8 it goes as vaUTF8String.
    // "é" alone is 2 bytes against 2, so it goes as vaWString. Three CJK characters take 9 bytes
    // against 6, so they also go as vaWString.
    if (utf8.size() < value.size() * 2) {
        WriteValue(vaUTF8String);
        LittleEndian(utf8.size(), length, 4);
        Write(length, 4);
        Write(utf8.data(), static_cast<Integer>(utf8.size()));
        return;
    }
    WriteValue(vaWString);
    // For vaWString the length counts UTF-16 code units, not bytes; each unit then follows as two
    // little-endian bytes.
    LittleEndian(value.size(), length, 4);
    Write(length, 4);
    std::vector<Byte> units(value.size() * 2);
    for (std::size_t i = 0; i < value.size(); ++i)
        LittleEndian(value[i], &units[i * 2], 2);
    Write(units.data(), static_cast<Integer>(units.size()));
}

void TWriter::WriteStr(const String& value) {
    // Class and property names are short and plain: narrowed on the stack.
    if (value.size() <= 255 && std::all_of(value.begin(), value.end(), [](Char c) { return c < 0x80; })) {
        Byte bytes[1 + 255];
        bytes[0] = static_cast<Byte>(value.size());
        for (std::size_t i = 0; i < value.size(); ++i)
            bytes[1 + i] = static_cast<Byte>(value[i]);
        Write(bytes, static_cast<Integer>(1 + value.size()));
        return;
    }
    std::string utf8 = StringToUtf8(value);
    if (utf8.size() > 255)
        throw EWriteError(Consts::SWriteError);
    Byte size = static_cast<Byte>(utf8.size());
    Write(&size, 1);
    Write(utf8.data(), size);
}

void TWriter::WriteIdent(const String& ident) {
    // The four words are matched regardless of case and get tags of their own, so "true" is read
    // back as a Boolean and never as an identifier. Any other text becomes vaIdent followed by the
    // name.
    if (SameText(ident, u"False"))
        WriteValue(vaFalse);
    else if (SameText(ident, u"True"))
        WriteValue(vaTrue);
    else if (SameText(ident, u"Null"))
        WriteValue(vaNull);
    else if (SameText(ident, u"nil"))
        WriteValue(vaNil);
    else {
        WriteValue(vaIdent);
        WriteStr(ident);
    }
}

void TWriter::WriteBinary(const Byte* data, Integer count) {
    Byte length[4];
    WriteValue(vaBinary);
    LittleEndian(static_cast<UInt64>(count), length, 4);
    Write(length, 4);
    Write(data, count);
}

void TWriter::WriteBinary(const TStreamProc& writeData) {
    // The data is gathered in memory first because the length has to come before the bytes in the
    // stream.
    TMemoryStream stream;
    writeData(stream);
    WriteBinary(static_cast<const Byte*>(stream.Memory()), static_cast<Integer>(stream.Size()));
}

// Components.

void TWriter::WriteDescendent(TComponent* root, TComponent* ancestor) {
    // These fields must be set before WriteComponent runs. FLookupRoot decides how component
    // references and event handlers are named, and FRoot is passed to GetChildren.
    FAncestor = ancestor;
    FRoot = root;
    FLookupRoot = root;
    WriteSignature();
    WriteComponent(root);
}

void TWriter::WriteRootComponent(TComponent* root) {
    WriteDescendent(root, nullptr);
}

void TWriter::WriteComponent(TComponent* component) {
    // csWriting stays set for the whole of WriteState and is cleared on both the normal path and
    // the exception path.
    component->FComponentState.Include(csWriting);
    try {
        component->WriteState(this);
    } catch (...) {
        component->FComponentState.Exclude(csWriting);
        throw;
    }
    component->FComponentState.Exclude(csWriting);
}

// The layout is: an optional prefix, the class name, the component name, its properties, vaNull,
// its children (each nested through WriteComponent), and vaNull. The second vaNull is written even
// when there are no children or when children are ignored.
void TWriter::WriteData(TComponent* instance) {
    TFilerFlags flags;
    if (instance->ComponentState().Contains(csInline))
        flags.Include(ffInline);
    WritePrefix(flags, 0);
    WriteStr(instance->ClassName());
    WriteStr(instance->Name());
    WriteProperties(instance);
    WriteListEnd();
    if (!FIgnoreChildren)
        instance->GetChildren([this](TComponent* child) { WriteComponent(child); }, FRoot);
    WriteListEnd();
}

void TWriter::WriteProperties(TPersistent* instance) {
    // Published properties are written in the order Properties() gives them, and only when
    // IsStored allows. DefineProperties then adds the defined properties through this writer's
    // DefineProperty and DefineBinaryProperty.
    for (const TPropInfo* prop : instance->ClassType()->Properties())
        if (prop->IsStored(instance))
            WriteProperty(instance, prop);
    instance->DefineProperties(this);
}

void TWriter::WritePropName(const String& name) {
    // Properties of a nested persistent are named with their path, such as "Font.Name". Collection
    // items clear the path.
    if (FPropPath.empty())
        WriteStr(name);
    else
        WriteStr(FPropPath + name);
}

void TWriter::WriteProperty(TPersistent* instance, const TPropInfo* prop) {
    const TTypeInfo* type = prop->type;
    switch (type->kind) {
    case tkInteger:
    case tkInt64:
    case tkChar:
    case tkWChar:
    case tkEnumeration:
    case tkSet: {
        // A property without a setter is never written. A value equal to its declared default is
        // skipped, but an Integer property with no default is written even when it is 0.
        if (prop->setOrd == nullptr)
            return;
        Int64 value = prop->getOrd(instance);
        if (prop->hasDefault && value == prop->defaultValue)
            return;
        // A 64-bit integer without a declared default is stored only when it is not 0.
        if (!prop->hasDefault && type->kind == tkInt64 && value == 0)
            return;
        WritePropName(prop->name);
        if (type->kind == tkInteger || type->kind == tkInt64) {
            String ident;
            if (type->intToIdent != nullptr && type->intToIdent(value, ident))
                WriteIdent(ident);
            else if (type->maxValue == 0xFFFFFFFFLL)
                WriteInteger(static_cast<Integer>(static_cast<Cardinal>(value))); // as the reader expects
            else
                WriteInteger(value);
        } else if (type->kind == tkChar || type->kind == tkWChar) {
            WriteChar(static_cast<Char>(value));
        } else if (type->kind == tkEnumeration) {
            if (type == TypeInfoBoolean()) {
                WriteBoolean(value != 0);
            } else {
                String name = GetEnumName(type, value);
                if (name.empty())
                    throw EWriteError(Consts::SInvalidPropertyValue);
                WriteIdent(name);
            }
        } else {
            // A set is written as the names of its set bits in bit order, ending with an empty
            // name. For example, the value 0b101 gives names[0], then names[2], then the empty
            // name. A bit with no element name raises EWriteError.
            WriteValue(vaSet);
            const TTypeInfo* element = type->compType;
            for (std::size_t i = 0; i < 64; ++i)
                if (static_cast<UInt64>(value) & (UInt64(1) << i)) {
                    if (i >= element->names.size())
                        throw EWriteError(Consts::SInvalidPropertyValue);
                    WriteStr(element->names[i]);
                }
            WriteStr(String());
        }
        break;
    }
    case tkFloat: {
        if (prop->setFloat == nullptr)
            return;
        double value = prop->getFloat(instance);
        // A float equal to 0 is never written, whatever its declared default; a NaN is not equal
        // to 0 and is written.
        if (value == 0.0)
            return;
        WritePropName(prop->name);
        if (type->floatType == ftSingle)
            WriteSingle(static_cast<float>(value));
        else if (type->isDateTime)
            WriteDate(value);
        else
            WriteFloat(value);
        break;
    }
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString: {
        if (prop->setStr == nullptr)
            return;
        String value = prop->getStr(instance);
        if (value.empty())
            return;
        WritePropName(prop->name);
        WriteString(value);
        break;
    }
    case tkClass: {
        // A string list is written as a list of strings under "Name.Strings", and only when it
        // holds at least one line.
        if (type->isStrings) {
            TStrings* strings = prop->getStrings(instance);
            if (strings != nullptr && strings->Count() > 0) {
                WritePropName(String(prop->name) + u".Strings");
                WriteStringsProperty(strings);
            }
            return;
        }
        TObject* value = prop->getObj(instance);
        if (value == nullptr)
            return;
        auto* component = dynamic_cast<TComponent*>(value);
        // A component that is not a subcomponent is stored as a reference, and only if it can be
        // named and set back. A subcomponent falls through to the persistent branch, so its
        // properties are written inline under the property's path.
        if (component != nullptr && !component->ComponentStyle().Contains(csSubComponent)) {
            if (prop->setObj == nullptr)
                return;
            String reference = ComponentReference(component);
            if (reference.empty())
                return;
            WritePropName(prop->name);
            WriteIdent(reference);
        } else if (auto* collection = dynamic_cast<TCollection*>(value)) {
            WritePropName(prop->name);
            WriteCollection(collection);
        } else if (auto* persistent = dynamic_cast<TPersistent*>(value)) {
            String saved = FPropPath;
            FPropPath += String(prop->name) + u".";
            // The path is restored on both paths so that an exception leaves no stale prefix for
            // the next property.
            try {
                WriteProperties(persistent);
            } catch (...) {
                FPropPath = saved;
                throw;
            }
            FPropPath = saved;
        }
        break;
    }
    case tkMethod:
        WriteMethodName(prop, instance);
        break;
    default:
        break;
    }
}

void TWriter::WriteMethodName(const TPropInfo* prop, TPersistent* instance) {
    if (!prop->isAssigned(instance))
        return;
    // Only handlers bound to a published method of the root can be named; one set in code cannot.
    TObject* target = nullptr;
    const TMethodInfo* method = prop->getMethod(instance, target);
    if (method == nullptr || target != FLookupRoot)
        return;
    WritePropName(prop->name);
    // The handler is written as the identifier of the method's name.
    WriteIdent(method->name);
}

void TWriter::WriteStringsProperty(TStrings* strings) {
    WriteListBegin();
    for (Integer i = 0; i < strings->Count(); ++i)
        WriteString(strings->Strings(i));
    WriteListEnd();
}

void TWriter::WriteCollection(TCollection* collection) {
    // Item properties are named relative to the item.
    String saved = FPropPath;
    FPropPath.clear();
    try {
        // The layout is vaCollection, then for each item a vaList, the item's properties and a
        // vaNull, then a final vaNull. An empty collection is just vaCollection followed by
        // vaNull.
        WriteValue(vaCollection);
        for (Integer i = 0; i < collection->Count(); ++i) {
            WriteListBegin();
            WriteProperties(collection->Items(i));
            WriteListEnd();
        }
        WriteListEnd();
    } catch (...) {
        FPropPath = saved;
        throw;
    }
    FPropPath = saved;
}

String TWriter::ComponentReference(TComponent* component) const {
    // The checks run in this order. A component owned by the lookup root gives its own name, as in
    // "Button1". The lookup root itself gives "Owner". A named component with a named owner gives
    // "Form2.Button1". A named component with no named owner gives "Name.Owner". An empty answer
    // makes WriteProperty skip the property, including the case of an unnamed component owned by
    // the root.
    if (component->Owner() == FLookupRoot)
        return component->Name();
    if (component == FLookupRoot)
        return u"Owner";
    if (component->Owner() != nullptr && !component->Owner()->Name().empty() && !component->Name().empty())
        return component->Owner()->Name() + u"." + component->Name();
    if (!component->Name().empty())
        return component->Name() + u".Owner";
    return String();
}

// Defined properties.

void TWriter::DefineProperty(const String& name, const TReaderProc& readData, const TWriterProc& writeData,
                             bool hasData) {
    // readData is not used when writing. The name is written only when there is data and a writer,
    // and the callback then writes the value or values itself.
    if (hasData && writeData) {
        WritePropName(name);
        writeData(this);
    }
}

void TWriter::DefineBinaryProperty(const String& name, const TStreamProc& readData,
                                   const TStreamProc& writeData, bool hasData) {
    // The name is followed by a vaBinary block, which WriteBinary builds from the stream that
    // writeData fills.
    if (hasData && writeData) {
        WritePropName(name);
        WriteBinary(writeData);
    }
}
