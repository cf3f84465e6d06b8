// What readers and writers share: TFiler, the stream's component methods, references that wait for
// another description, the lookup of global components and loading across several descriptions.
#include "platform/framework/Filer.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <mutex>

#include "platform/framework/FilerInternal.h"
#include "platform/rtl/Consts.h"
#include "platform/rtl/Exhaustion.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/SysStrings.h"

// Gives the reader and writer their shared stream, a buffer of at least 16 bytes, and the root,
// lookup root and ancestor they work against. Beyond that it shares the stream-level component
// functions, a process-wide list of lookups for global components, and a mutex-guarded list of
// references that a read left waiting for a component that a later read may bring. Nested loading
// across several descriptions is counted per thread; the outermost Begin creates the list of
// loaded components and the outermost End frees it. It also converts doubles to and from the
// stream's 10-byte extended reals.
TFiler::TFiler(TStream& stream, Integer bufSize)
    : FStream(stream), FBuffer(static_cast<std::size_t>(std::max(bufSize, 16))) {}

TFiler::~TFiler() = default;

void WriteComponent(TStream& stream, TComponent* instance) {
    WriteDescendent(stream, instance, nullptr);
}

void WriteDescendent(TStream& stream, TComponent* instance, TComponent* ancestor) {
    TWriter writer(stream, 4096);
    writer.WriteDescendent(instance, ancestor);
    // Flushed explicitly so that write errors propagate from here; the writer's destructor would
    // lose them.
    writer.FlushBuffer();
}

TComponent* ReadComponent(TStream& stream, TComponent* instance) {
    // The reader is built and used inside the first function. The second function raises
    // EReadError with the read-error text.
    return RaiseOnExhaustion(
        [&] {
            TReader reader(stream, 4096);
            return reader.ReadRootComponent(instance);
        },
        [] { throw EReadError(Consts::SReadError); });
}

// Global components.

namespace {

std::mutex gGlobalLock;
std::vector<TFindGlobalComponent>& FindGlobalProcs() {
    static std::vector<TFindGlobalComponent> procs;
    return procs;
}

} // namespace

void RegisterFindGlobalComponentProc(const TFindGlobalComponent& proc) {
    std::lock_guard<std::mutex> guard(gGlobalLock);
    FindGlobalProcs().push_back(proc);
}

void UnregisterFindGlobalComponentProcs() {
    std::lock_guard<std::mutex> guard(gGlobalLock);
    FindGlobalProcs().clear();
}

TComponent* FindGlobalComponent(const String& name) {
    std::vector<TFindGlobalComponent> procs;
    {
        std::lock_guard<std::mutex> guard(gGlobalLock);
        // The list is copied under the lock and the lookups run without it, so a lookup that
        // registers or unregisters does not deadlock on this non-recursive mutex. The first
        // lookup, in registration order, that returns a component wins.
        procs = FindGlobalProcs();
    }
    for (const TFindGlobalComponent& proc : procs)
        if (TComponent* found = proc(name))
            return found;
    return nullptr;
}

TComponent* FindNestedComponent(TComponent* root, StringView namePath) {
    if (namePath.empty())
        return nullptr;
    TComponent* result = nullptr;
    bool first = true;
    while (!namePath.empty()) {
        std::size_t dot = namePath.find(u'.');
        String name(namePath.substr(0, dot));
        namePath = dot == StringView::npos ? StringView() : namePath.substr(dot + 1);
        if (first) {
            first = false;
            // A leading "Owner" means root itself; other first names are searched among root's
            // components and then among the global components. "Form2.Button1" finds Form2
            // globally and then Button1 inside it.
            if (SameText(name, u"Owner"))
                result = root;
            else {
                // With a null root, a first name other than "Owner" can only be found as a global
                // component.
                result = root != nullptr ? root->FindComponent(name) : nullptr;
                if (result == nullptr)
                    result = FindGlobalComponent(name);
            }
        } else if (SameText(name, u"Owner")) {
            // "Form2.Owner" names the global component Form2 itself.
            continue;
        } else {
            result = result->FindComponent(name);
        }
        if (result == nullptr)
            return nullptr;
    }
    return result;
}

// References waiting for a component that a later read brings.

namespace {

struct TPendingFixup {
    TComponent* root;
    TComponent* component;
    TPersistent* instance;
    const TPropInfo* prop;
    String name;
};

std::mutex gFixupLock;
// Set whenever the list is non-empty, so the callers below can return without taking the lock when
// nothing waits.
std::atomic<bool> gAnyPending{false};
std::vector<TPendingFixup>& PendingFixups() {
    static std::vector<TPendingFixup> fixups;
    return fixups;
}

} // namespace

void AddPendingFixup(TComponent* root, TComponent* component, TPersistent* instance, const TPropInfo* prop,
                     const String& name) {
    std::lock_guard<std::mutex> guard(gFixupLock);
    PendingFixups().push_back({root, component, instance, prop, name});
    gAnyPending = true;
}

void GlobalFixupReferences() {
    if (!gAnyPending)
        return;
    std::vector<TPendingFixup> resolved;
    {
        std::lock_guard<std::mutex> guard(gFixupLock);
        auto& fixups = PendingFixups();
        for (auto it = fixups.begin(); it != fixups.end();) {
            TComponent* target = FindNestedComponent(it->root, it->name);
            // A reference is resolved only once a component exists with that name and it inherits
            // from the property's class; otherwise it stays in the list for a later call.
            if (target != nullptr && target->InheritsFrom(it->prop->type->classOf())) {
                resolved.push_back(*it);
                resolved.back().component = target;
                it = fixups.erase(it);
            } else {
                ++it;
            }
        }
        gAnyPending = !fixups.empty();
    }
    // The properties are set after the lock is released, so setters run without it held.
    for (const TPendingFixup& fixup : resolved)
        fixup.prop->setObj(fixup.instance, fixup.component);
}

void RemoveFixupReferences(TComponent* root) {
    if (!gAnyPending)
        return;
    std::lock_guard<std::mutex> guard(gFixupLock);
    auto& fixups = PendingFixups();
    // A null root drops every waiting reference.
    std::erase_if(fixups, [root](const TPendingFixup& f) { return root == nullptr || f.root == root; });
    gAnyPending = !fixups.empty();
}

void RemoveFixupInstance(TPersistent* instance) {
    if (!gAnyPending)
        return;
    std::lock_guard<std::mutex> guard(gFixupLock);
    auto& fixups = PendingFixups();
    std::erase_if(fixups, [instance](const TPendingFixup& f) {
        // Drops entries that hold instance in any of their three pointer fields, so none of them
        // is later used after instance is freed.
        return f.instance == instance || f.component == instance || f.root == instance;
    });
    gAnyPending = !fixups.empty();
}

// Loading across descriptions.

namespace {

// Per thread: one thread's nested loads do not see or free another thread's list.
thread_local std::vector<TComponent*>* gGlobalLoaded = nullptr;
thread_local Integer gGlobalLoadingCount = 0;

} // namespace

std::vector<TComponent*>* GlobalLoadedList() {
    return gGlobalLoaded;
}

void BeginGlobalLoading() {
    // Only the outermost Begin allocates the list; inner calls only raise the count.
    if (gGlobalLoadingCount++ == 0)
        gGlobalLoaded = new std::vector<TComponent*>();
}

void NotifyGlobalLoading() {
    if (gGlobalLoaded == nullptr)
        return;
    // Loaded may read further descriptions; work on a copy.
    std::vector<TComponent*> loaded = *gGlobalLoaded;
    gGlobalLoaded->clear();
    for (TComponent* component : loaded)
        CallLoaded(component);
    // Resolution comes after every Loaded call, so components read by those calls can also satisfy
    // waiting references.
    GlobalFixupReferences();
}

void EndGlobalLoading() {
    // An End without a matching Begin leaves the count at zero and changes nothing.
    if (gGlobalLoadingCount > 0 && --gGlobalLoadingCount == 0) {
        delete gGlobalLoaded;
        gGlobalLoaded = nullptr;
    }
}

// Extended reals.

void DoubleToExtended80(double value, Byte out[10]) {
    UInt64 bits = std::bit_cast<UInt64>(value);
    unsigned sign = static_cast<unsigned>(bits >> 63);
    unsigned exponent = static_cast<unsigned>((bits >> 52) & 0x7FF);
    UInt64 fraction = bits & ((UInt64(1) << 52) - 1);
    UInt64 mantissa = 0;
    unsigned extExponent = 0;
    if (exponent == 0x7FF) {
        extExponent = 0x7FFF;
        // Infinity and NaN keep the extended format's explicit integer bit (bit 63). The 52
        // fraction bits move up 11 places to sit just under it.
        mantissa = (UInt64(1) << 63) | (fraction << 11);
        if (fraction != 0)
            mantissa |= UInt64(1) << 62; // a quiet NaN
    } else if (exponent != 0) {
        // Rebias from 1023 to 16383, so 1.0 (exponent 1023) gets 16383.
        extExponent = exponent - 1023 + 16383;
        mantissa = (UInt64(1) << 63) | (fraction << 11);
    } else if (fraction != 0) {
        // Subnormal doubles are normal extended values.
        int shift = std::countl_zero(fraction);
        mantissa = fraction << shift;
        // The smallest subnormal (fraction 1) has 63 leading zeros, so the mantissa becomes 1<<63
        // and the exponent 16383+63-1074-63 = 15309, which is 2^-1074. Zero keeps an all-zero
        // mantissa and exponent, with only the sign.
        extExponent = static_cast<unsigned>(16383 + 63 - 1074 - shift);
    }
    // The first eight bytes are the mantissa, low byte first; the last two are the sign and
    // exponent, low byte first.
    UInt64 le = mantissa;
    for (int i = 0; i < 8; ++i) {
        out[i] = static_cast<Byte>(le & 0xFF);
        le >>= 8;
    }
    Word top = static_cast<Word>((sign << 15) | extExponent);
    out[8] = static_cast<Byte>(top & 0xFF);
    out[9] = static_cast<Byte>(top >> 8);
}

double Extended80ToDouble(const Byte in[10]) {
    UInt64 mantissa = 0;
    for (int i = 7; i >= 0; --i)
        mantissa = (mantissa << 8) | in[i];
    Word top = static_cast<Word>(in[8] | (in[9] << 8));
    bool negative = (top & 0x8000) != 0;
    int exponent = top & 0x7FFF;
    double result;
    // Shifting out the integer bit tells infinity (nothing left) from NaN. The sign is applied
    // below, so a negative infinity comes back as -HUGE_VAL.
    if (exponent == 0x7FFF)
        result = (mantissa << 1) == 0 ? HUGE_VAL : std::nan("");
    else if (mantissa == 0)
        result = 0.0;
    else
        // One rounding, from the 64-bit mantissa straight to the double: rounding to 53 bits first and
        // again into the subnormal range could land one step off.
        result = static_cast<double>(std::ldexp(static_cast<long double>(mantissa), exponent - 16383 - 63));
    // The value is mantissa times 2^(exponent-16383-63). 1.0 is stored as mantissa 1<<63 with
    // exponent 16383, giving 2^63 times 2^-63.
    return negative ? -result : result;
}
