#pragma once

// What packages and programs register with the designer: component classes
// on palette pages, component editors and property editors, and how the
// designer finds the editor of a component or a property.
//
// Among the property editors registered for a property, the most specific
// one wins: a registration naming the property beats one that names none;
// then one for a component class beats one for every class, and a class
// beats its bases; then a property type that is the property's own beats
// a base class of it, and both beat a registration for a whole kind of
// property. A later registration wins a tie. Component editors: the one
// for the nearest class, a later one on a tie.

#include "host/designer/ComponentEditor.h"
#include "host/designer/PropertyEditor.h"

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tarvo {

class TStrings;

// What a property editor is registered for.
class TPropertyType {
public:
    // Every property of that kind (OfKind(pkColor): every colour).
    static TPropertyType OfKind(TPropKind kind);
    // The properties holding T: an enumeration or a set type exactly; a
    // class and its descendants; std::string every string, bool every
    // boolean, an integer type every integer, TStrings every string list.
    template<typename T>
    static TPropertyType Of();

    TPropKind Kind() const { return FKind; }
    // How near the property's type is: below 0 when it does not match,
    // otherwise higher for a nearer one.
    int Closeness(const TPropInfo& prop) const;

private:
    TPropertyType(TPropKind kind, const std::type_info* type, const TClassInfo* (*classInfo)())
        : FKind(kind)
        , FType(type)
        , FClass(classInfo)
    {
    }
    TPropKind FKind;
    const std::type_info* FType;
    const TClassInfo* (*FClass)();
};

struct TComponentPage {
    std::string Name;
    std::vector<const TClassInfo*> Classes;
};

// Puts classes on the palette page (created at the end when new, in
// registration order) and registers them for form files.
void RegisterComponents(const std::string& page, const std::vector<const TClassInfo*>& classes);
template<typename... T>
void RegisterComponents(const std::string& page)
{
    RegisterComponents(page, { &ClassInfo<T>()... });
}
void RegisterComponentEditor(const TClassInfo& componentClass, TComponentEditorClass editor);
template<typename C, typename E>
void RegisterComponentEditor()
{
    RegisterComponentEditor(ClassInfo<C>(), ComponentEditorClass<E>());
}
// componentClass null: every class; an empty propertyName: every name.
void RegisterPropertyEditor(
    TPropertyType type, const TClassInfo* componentClass, std::string propertyName, TPropertyEditorClass editor);

// The palette pages in the order they were first registered.
std::vector<TComponentPage> ComponentPages();
// The page a class was registered on; empty when it is on none.
std::string ComponentPageOf(const TClassInfo& componentClass);
// The editor for prop of an object of componentClass: the registered one
// that wins, else the standard one of its kind.
TPropertyEditorClass GetPropertyEditorClass(const TPropInfo& prop, const TClassInfo& componentClass);
// The registered component editor of the class, or TDefaultEditor.
TComponentEditorClass GetComponentEditorClass(const TClassInfo& componentClass);

// An editor for prop of instances (all of the first one's class or derived).
TPropertyEditorPtr CreatePropertyEditor(IDesigner* designer, std::vector<TPersistent*> instances, const TPropInfo& prop);
// Editors for the published properties of the selection, sorted by name
// (ignoring case): those of the first object that every other one has
// too, and whose editor allows editing several (paMultiSelect) when there
// are several.
void GetComponentProperties(const std::vector<TPersistent*>& selection, IDesigner* designer, const TGetPropProc& proc);
std::unique_ptr<TComponentEditor> GetComponentEditor(TComponent* component, IDesigner* designer);

// Who made a registration: 0 for the program itself, a package's own
// number for what its registration function registers.
using TRegistrationOwner = int;

// While it lives, registrations are made in the name of owner.
class TRegistrationScope {
public:
    explicit TRegistrationScope(TRegistrationOwner owner);
    ~TRegistrationScope();
    TRegistrationScope(const TRegistrationScope&) = delete;
    TRegistrationScope& operator=(const TRegistrationScope&) = delete;

private:
    TRegistrationOwner FPrevious;
};

// What owner registered, as the designer would list it.
struct TRegistrationSummary {
    std::vector<std::string> Components;       // "Page: TClass"
    std::vector<std::string> ComponentEditors; // "TClass: TEditor"
    std::vector<std::string> PropertyEditors;  // "TEditor"
};
TRegistrationSummary RegistrationsOf(TRegistrationOwner owner);
// Removes everything owner registered, the classes it put into the form
// file registry included.
void UnregisterOwner(TRegistrationOwner owner);

template<typename T>
TPropertyType TPropertyType::Of()
{
    if constexpr (std::is_same_v<T, std::string>)
        return OfKind(pkString);
    else if constexpr (std::is_same_v<T, bool>)
        return OfKind(pkBoolean);
    else if constexpr (std::is_integral_v<T>)
        return OfKind(pkInteger);
    else if constexpr (std::is_enum_v<T>)
        return TPropertyType(pkEnum, &typeid(T), nullptr);
    else if constexpr (requires { T::FromBits(uint64_t {}); })
        return TPropertyType(pkSet, &typeid(T), nullptr);
    else if constexpr (std::derived_from<T, TStrings>)
        return OfKind(pkStrings);
    else if constexpr (std::derived_from<T, TComponent>)
        return TPropertyType(pkComponent, &typeid(T), &detail::StaticClassInfo<T>);
    else {
        static_assert(std::derived_from<T, TPersistent>, "a property holds a value, a string, a list or an object");
        return TPropertyType(pkPersistent, &typeid(T), &detail::StaticClassInfo<T>);
    }
}

} // namespace tarvo
