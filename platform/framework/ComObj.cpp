// The server registry, the running-object table and the automation base.
#include "platform/framework/ComObj.h"

#include <map>

#include "platform/rtl/SysStrings.h"

EOleSysError::EOleSysError(const String& message, Integer errorCode)
    : EOleError(message), FErrorCode(errorCode) {}

EOleException::EOleException(const String& message, Integer errorCode, const String& source)
    : EOleSysError(message, errorCode), FSource(source) {}

namespace {

// A function-local static is built on its first call, so servers can register during other static
// initialization. Keys are upper-cased prog IDs, which makes every lookup ignore case.
std::map<String, TOleServerFactory>& Servers() {
    static std::map<String, TOleServerFactory> servers;
    return servers;
}

std::map<String, std::shared_ptr<IDispatch>>& RunningObjects() {
    static std::map<String, std::shared_ptr<IDispatch>> objects;
    return objects;
}

} // namespace

// Registering a prog ID again, in any case, replaces the earlier factory.
void RegisterOleServer(const String& progId, TOleServerFactory factory) {
    Servers()[UpperCase(progId)] = std::move(factory);
}

void UnregisterOleServer(const String& progId) {
    Servers().erase(UpperCase(progId));
}

// The factory runs on each call, so each call gets whatever that factory returns.
Variant CreateOleObject(const String& progId) {
    const auto it = Servers().find(UpperCase(progId));
    if (it == Servers().end())
        throw EOleSysError(u"Invalid class string", kCoEClassString);
    return Variant(it->second());
}

// The table keeps shared ownership of each object until it is revoked.
Variant GetActiveObject(const String& progId) {
    const auto it = RunningObjects().find(UpperCase(progId));
    if (it == RunningObjects().end())
        throw EOleSysError(u"Operation unavailable", kMkEUnavailable);
    return Variant(it->second);
}

void RegisterActiveObject(const String& progId, std::shared_ptr<IDispatch> object) {
    RunningObjects()[UpperCase(progId)] = std::move(object);
}

void RevokeActiveObject(const String& progId) {
    RunningObjects().erase(UpperCase(progId));
}

// Entries are appended, so a repeated name leaves the later handler unreachable: Invoke takes the
// first match.
void TAutoDispatch::Member(const String& name, THandler handler) {
    FMembers.push_back({UpperCase(name), std::move(handler)});
}

Variant TAutoDispatch::Invoke(const String& name, TDispatchKind kind, TDispatchArgs& args) {
    // The name is compared in place rather than upper-cased into a copy: loops call members once per
    // record, and the copy would cost more than the call.
    for (const Entry& entry : FMembers)
        if (SameText(entry.upperName, name))
            return entry.handler(kind, args);
    throw EOleError(u"Method '" + name + u"' not supported by automation object");
}

// A positional slot wins over the name. For example, index 1 with two positional arguments answers
// positional[1]; with one positional argument it falls back to the named list. An empty name skips
// that search. The pointer points into args and is valid only while args is not changed.
Variant* TAutoDispatch::Argument(TDispatchArgs& args, size_t index, const String& name) {
    if (index < args.positional.size())
        return &args.positional[index];
    if (!name.empty())
        for (TNamedArg& named : args.named)
            if (SameText(named.name, name))
                return &named.value;
    return nullptr;
}

// A missing argument is reported as a parameter-count error.
Variant& TAutoDispatch::RequiredArgument(TDispatchArgs& args, size_t index, const String& name) {
    Variant* argument = Argument(args, index, name);
    if (!argument)
        throw EOleSysError(u"Invalid number of parameters", kDispEBadParamCount);
    return *argument;
}
