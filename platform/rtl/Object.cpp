// TObject, the metaclass records and the class registry.
#include "platform/rtl/Object.h"

#include <algorithm>
#include <stdexcept>

#include "platform/rtl/Consts.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtl/UString.h"

TObject::~TObject() = default;

// Builds the root record once, on first call, as a function-local static: it has no parent, its
// factory makes a plain TObject, and its property, method and field tables are empty.
TClass TObject::StaticClass() {
    static const TClassInfo info(u"TObject", nullptr, [](TObject*) -> TObject* { return new TObject(); }, {},
                                 {}, {});
    return &info;
}

String TObject::ClassName() const {
    return ClassType()->ClassName();
}

TClass TObject::ClassParent() const {
    return ClassType()->ClassParent();
}

bool TObject::InheritsFrom(TClass aClass) const {
    return ClassType()->InheritsFrom(aClass);
}

bool TObject::ClassNameIs(StringView name) const {
    return SameText(ClassName(), name);
}

// BeforeDestruction runs while the object is still whole, and then the object deletes itself. It
// must therefore have been made with new, and the caller's pointer dangles afterwards.
void TObject::Free() {
    BeforeDestruction();
    delete this;
}

TClassInfo::TClassInfo(const Char* name, TClass parent, Factory factory, std::vector<TPropInfo>&& props,
                       std::vector<TMethodInfo>&& methods, std::vector<TFieldInfo>&& fields)
    : FName(name), FParent(parent), FFactory(factory), FProps(std::move(props)), FMethods(std::move(methods)),
      FFields(std::move(fields)) {
    // A mistake in a class's table shows at its first use rather than as a silently wrong stream.
    for (const TPropInfo& prop : FProps) {
        // Only integer, int64, char, wide char, enumeration and set properties may carry a
        // default. For example, a string property with hasDefault throws logic_error when this
        // record is first built.
        bool ordinal = prop.type != nullptr && (prop.type->kind == tkInteger || prop.type->kind == tkInt64 ||
                                                prop.type->kind == tkChar || prop.type->kind == tkWChar ||
                                                prop.type->kind == tkEnumeration || prop.type->kind == tkSet);
        if (prop.type == nullptr || (prop.hasDefault && !ordinal))
            throw std::logic_error("published property " + StringToUtf8(prop.name) + " of " +
                                   StringToUtf8(FName) + " has a default it cannot have");
    }
}

TClassInfo::~TClassInfo() = default;

// The walk starts at this class itself, so a class inherits from itself. A null aClass never
// matches and gives false.
bool TClassInfo::InheritsFrom(TClass aClass) const {
    for (TClass c = this; c != nullptr; c = c->FParent)
        if (c == aClass)
            return true;
    return false;
}

// Takes ownership of obj. If AfterConstruction throws, the object is deleted before the exception
// goes on, so no caller ever receives a half-built object.
TObject* FinishConstruction(TObject* obj) {
    try {
        obj->AfterConstruction();
    } catch (...) {
        delete obj;
        throw;
    }
    return obj;
}

TObject* TClassInfo::Construct(TObject* arg) const {
    // A class without a factory cannot be created and counts as abstract.
    if (FFactory == nullptr)
        throw EAbstractError(Consts::SAbstractError);
    return FinishConstruction(FFactory(arg));
}

const std::vector<const TPropInfo*>& TClassInfo::Properties() const {
    // std::call_once builds the merged list once, even with several threads asking at the same
    // time. The list starts as the parent's full list. A property whose name matches a parent's
    // without case takes over that slot, and any other is appended. Example: a parent with [Left,
    // Top] and a child declaring TOP and Width gives [Left, child's TOP, Width].
    std::call_once(FPropsOnce, [this] {
        if (FParent != nullptr)
            FAllProps = FParent->Properties();
        for (const TPropInfo& prop : FProps) {
            auto same = std::find_if(FAllProps.begin(), FAllProps.end(),
                                     [&](const TPropInfo* p) { return SameText(p->name, prop.name); });
            if (same != FAllProps.end())
                *same = &prop;
            else
                FAllProps.push_back(&prop);
        }
    });
    return FAllProps;
}

namespace {

// Whether the terminated name spells text exactly; most names differ in their first character, so this
// stops there rather than measuring the name first.
bool Spells(const Char* name, StringView text) {
    // If name is shorter than text, the loop meets name's terminator and answers false. The last
    // test rejects a name longer than text: for name "Width" and text "Wid", name[3] is 't', so
    // the result is false.
    size_t i = 0;
    for (; i < text.size(); ++i)
        if (name[i] == 0 || name[i] != text[i])
            return false;
    return name[i] == 0;
}

} // namespace

const TPropInfo* TClassInfo::FindProperty(StringView name) const {
    // Streams spell names as they were declared, and a case-sensitive compare is far cheaper; at most
    // one property matches without case, so the first pass finds the same one when it finds any.
    const std::vector<const TPropInfo*>& props = Properties();
    for (const TPropInfo* prop : props)
        if (Spells(prop->name, name))
            return prop;
    for (const TPropInfo* prop : props)
        if (SameText(prop->name, name))
            return prop;
    return nullptr;
}

const TMethodInfo* TClassInfo::MethodAddress(StringView name) const {
    // The class's own table is searched before its ancestors', so the nearest declaration of a
    // name wins.
    for (TClass c = this; c != nullptr; c = c->FParent)
        for (const TMethodInfo& method : c->FMethods)
            if (SameText(method.name, name))
                return &method;
    return nullptr;
}

const TFieldInfo* TClassInfo::FieldAddress(StringView name) const {
    for (TClass c = this; c != nullptr; c = c->FParent)
        for (const TFieldInfo& field : c->FFields)
            if (SameText(field.name, name))
                return &field;
    return nullptr;
}

TClass TClassInfo::FindFieldClass(StringView className) const {
    for (TClass c = this; c != nullptr; c = c->FParent)
        for (const TFieldInfo& field : c->FFields) {
            // Any ancestor of a field's class may be created for it as well.
            for (TClass fieldClass = field.fieldClass(); fieldClass != nullptr;
                 fieldClass = fieldClass->ClassParent())
                if (SameText(fieldClass->ClassName(), className))
                    return fieldClass;
        }
    return nullptr;
}

namespace {

struct TClassRegistry {
    std::mutex lock;
    std::vector<TClass> classes;
};

// Created on first use. The mutex guards every read and change of the list.
TClassRegistry& Registry() {
    static TClassRegistry registry;
    return registry;
}

TClass FindRegistered(const std::vector<TClass>& classes, StringView name) {
    for (TClass c : classes)
        if (SameText(c->ClassName(), name))
            return c;
    return nullptr;
}

} // namespace

void RegisterClass(TClass aClass) {
    TClassRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    // Walks from aClass up through its ancestors. It stops at an ancestor already registered as
    // this very record, and it stops after TPersistent. Any other class registered under the same
    // name, compared without case, throws EFilerError. Classes pushed before that throw stay
    // registered. Example: registering TButton when TControl is already present pushes TButton and
    // stops at TControl.
    for (TClass c = aClass; c != nullptr; c = c->ClassParent()) {
        TClass existing = FindRegistered(registry.classes, c->ClassName());
        if (existing == c)
            break;
        if (existing != nullptr)
            throw EFilerError(Consts::SDuplicateClass, {c->ClassName()});
        registry.classes.push_back(c);
        if (c == TPersistent::StaticClass())
            break;
    }
}

void RegisterClasses(std::initializer_list<TClass> classes) {
    for (TClass c : classes)
        RegisterClass(c);
}

void UnRegisterClass(TClass aClass) {
    TClassRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    // Removes only this record, every copy of it. Its ancestors stay registered.
    std::erase(registry.classes, aClass);
}

TClass GetClass(StringView className) {
    TClassRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    return FindRegistered(registry.classes, className);
}

TClass FindClass(StringView className) {
    // GetClass answers null for an unknown name, while this raises EClassNotFound.
    TClass result = GetClass(className);
    if (result == nullptr)
        throw EClassNotFound(Consts::SClassNotFound, {className});
    return result;
}
