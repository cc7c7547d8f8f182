#pragma once

// Published properties, described once per class and shared by the form
// reader, the form writer and the designer's object inspector.
//
// A class describes what it publishes in a static member function; the
// list starts with what its parent publishes, then its own properties in
// published order (the order form files are written in):
//
//   class TKrButton : public TKrSkinGraphicControl {
//   public:
//       static void DescribeProperties(TPropertyList<TKrButton>& p)
//       {
//           p.Inherit<TKrSkinGraphicControl>();   // first, when there is a parent
//           p.Default("Width", 100);              // an inherited default changed
//           p.Hide("Tag");                        // an inherited property no longer published
//           p.Publish("Enabled");                 // an inherited unpublished property published here
//           p.String("GraphicName", &TKrButton::GraphicName, &TKrButton::SetGraphicName);
//           p.Persistent("ClipRect", &TKrButton::ClipRect);
//           p.Enum("Style", &TKrButton::Style, &TKrButton::SetStyle, bsButton, { "bsButton", "bsSwitch" });
//           p.Bool("Down", &TKrButton::Down, &TKrButton::SetDown, false);
//           p.Color("MaskColor", &TKrButton::MaskColor, &TKrButton::SetMaskColor, clNone);
//           p.Int("Position", &TKrButton::Position, &TKrButton::SetPosition, NoDefault);
//           p.Set("Anchors", &TKrButton::Anchors, &TKrButton::SetAnchors, TAnchors { akLeft, akTop }, AnchorNames);
//           p.Persistent("Font", &TKrButton::Font).Stored(&TKrButton::IsFontStored);
//           p.Strings("AutoSave", &TKrButton::AutoSave, &TKrButton::SetAutoSave);
//           p.Component("Composer", &TKrButton::Composer, &TKrButton::SetComposer);
//       }
//   };
//
// Getters and setters are member functions (inherited ones too) or any
// callable taking the object; a getter of a sub-object may return a pointer
// or a reference. A value property equal to its default is not written; one
// with NoDefault is always written; .Stored(predicate) writes it only while
// the predicate holds; .DefaultFrom(function) computes the default from the
// object. A string's default is empty unless given. Sub-objects (Persistent)
// are written as their own published properties under the owner's name
// (Font.Name = 'Arial') followed by what their DefineProperties defines;
// string lists as Name.Strings = ('a' 'b'); component references by name.
//
// More modifiers: .Range(min, max) narrows an integer, .Idents(map) names
// some of its values, .Unpublished() describes a property that only a
// descendant publishes (with Publish). A class that adds no property still
// declares DescribeProperties with Inherit alone, so that it has a
// description of its own; a sub-object's class needs one only when it
// publishes something. Descriptions are built on first use; the classes
// that form files create are also registered (ClassRegistry.h).
//
// Classes that cannot hold such a function (TComponent, TFont) are described
// by a specialization of TPropertyDescription instead.

#include "host/core/Component.h"
#include "host/core/Exceptions.h"
#include "host/core/Set.h"
#include "host/core/Strings.h"
#include "host/streaming/Idents.h"

#include <cassert>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace tarvo {

class TClassInfo;
class TFont;
struct TFormValue;

enum TPropKind {
    pkInteger,
    pkBoolean,
    pkEnum,
    pkSet,
    pkColor,
    pkString,
    pkPersistent, // an owned sub-object with published properties of its own
    pkStrings,    // a TStrings list
    pkComponent,  // a reference to another component
};

// The names of an enumeration's values, numbered from 0; for a set, the
// names of its elements.
using TEnumNames = std::vector<std::string>;

struct TNoDefault {
    explicit constexpr TNoDefault() = default;
};
// The property has no default: it is always written.
inline constexpr TNoDefault NoDefault {};

// One published property of a class: its name, type information and typed
// access to its value in an object of that class (or of a derived class).
// Access through the wrong kind, or on an object of another class, raises
// EConvertError; values outside the property's range raise ERangeError.
class TPropInfo {
public:
    const std::string& Name() const { return FName; }
    TPropKind Kind() const { return FKind; }
    // Integer, boolean, enum, set and colour values are ordinals.
    bool IsOrdinal() const;
    // Names of the enumerators (pkEnum) or of the set elements (pkSet).
    const TEnumNames& EnumNames() const { return FEnumNames; }
    // Well-known names of integer values (colours, character sets).
    TIdentMap Idents() const { return FIdents; }
    // The range of an ordinal; a set's maximum is all elements.
    int64_t MinValue() const { return FMin; }
    int64_t MaxValue() const { return FMax; }
    // pkPersistent: the described class of the sub-object, or null when it
    // publishes nothing. pkComponent: the class a referenced component must
    // be an instance of.
    const TClassInfo* ObjectClass() const;
    // The C++ type the property holds: the enumeration, set, sub-object
    // class (TStrings for lists), referenced class or integer type;
    // std::string for strings. Property editors are chosen by it.
    const std::type_info& ValueType() const { return *FValueType; }
    // True when the property has no setter; a sub-object without one is
    // still edited in place, through its own properties.
    bool ReadOnly() const;

    bool HasDefault() const { return FDefaultKind != dkNone; }
    // Whether the value in instance equals the default.
    bool IsDefault(TPersistent* instance) const;
    // Whether the writer writes this property of instance: its stored
    // predicate holds and its value is not the default (sub-objects: the
    // predicate only; string lists: not empty; references: not null).
    bool IsStored(TPersistent* instance) const;

    int64_t GetOrdinal(TPersistent* instance) const;
    void SetOrdinal(TPersistent* instance, int64_t value) const;
    std::string GetString(TPersistent* instance) const;
    void SetString(TPersistent* instance, const std::string& value) const;
    // The sub-object (pkPersistent) or the list (pkStrings).
    TPersistent* GetObject(TPersistent* instance) const;
    // Hands value to the setter, which copies it; without a setter the
    // sub-object itself is assigned from value.
    void SetObject(TPersistent* instance, TPersistent* value) const;
    TComponent* GetComponent(TPersistent* instance) const;
    // Raises EConvertError for a component of the wrong class.
    void SetComponent(TPersistent* instance, TComponent* value) const;
    bool AcceptsComponent(const TComponent* component) const;

    // The value as the object inspector shows it: numbers in decimal, names
    // for enumerators, booleans (True/False), colours and other named
    // values, sets as [a, b], strings as they are, a component's name, and
    // "(TClassName)" for sub-objects and lists.
    std::string GetAsText(TPersistent* instance) const;
    // The reverse; a component name is looked up in lookupRoot (itself or
    // the components it owns; the instance's owner when null). An empty
    // text or nil clears a reference. Sub-objects and lists are edited
    // through their own properties and raise EConvertError here.
    void SetAsText(TPersistent* instance, std::string_view text, TComponent* lookupRoot = nullptr) const;

    // The form-file spelling of an ordinal value of this property, and the
    // ordinal a form-file value stands for (EConvertError naming the
    // property when it does not fit).
    std::string OrdinalToText(int64_t value) const;
    int64_t OrdinalFromValue(const TFormValue& value) const;

private:
    template<typename T>
    friend class TPropertyList;
    template<typename T>
    friend class TPropHandle;
    friend class TClassInfo;
    enum TDefaultKind {
        dkNone,
        dkValue,
        dkComputed,
    };

    TPropInfo(std::string name, TPropKind kind);
    void CheckKind(bool ok, const char* what) const;
    [[noreturn]] void BadValue(const std::string& what) const;

    std::string FName;
    TPropKind FKind;
    bool FPublished { true };
    TEnumNames FEnumNames;
    TIdentMap FIdents;
    int64_t FMin { 0 };
    int64_t FMax { 0 };
    const TClassInfo* (*FObjectClass)() { nullptr };
    const std::type_info* FValueType { &typeid(void) };
    TDefaultKind FDefaultKind { dkNone };
    int64_t FDefaultOrdinal { 0 };
    std::string FDefaultString;
    std::function<int64_t(TPersistent*)> FDefaultFrom;
    std::function<bool(TPersistent*)> FStored;

    std::function<int64_t(TPersistent*)> FGetOrdinal;
    std::function<void(TPersistent*, int64_t)> FSetOrdinal;
    std::function<std::string(TPersistent*)> FGetString;
    std::function<void(TPersistent*, const std::string&)> FSetString;
    std::function<TPersistent*(TPersistent*)> FGetObject;
    std::function<void(TPersistent*, TPersistent*)> FSetObject;
    std::function<TComponent*(TPersistent*)> FGetComponent;
    std::function<void(TPersistent*, TComponent*)> FSetComponent;
    std::function<bool(const TComponent*)> FAcceptsComponent;
};

// What the toolkit knows of a described class: its name, its parent, its
// published properties and, for a component class, how to create one.
class TClassInfo {
public:
    // The class's name without namespace, as form files spell it.
    const std::string& ClassName() const { return FClassName; }
    const TClassInfo* Parent() const { return FParent; }
    const std::type_info& TypeInfo() const { return *FType; }
    // True for this class and every class derived from it.
    bool InheritsFrom(const TClassInfo& ancestor) const;
    bool IsInstance(const TObject* object) const { return object && FIsInstance(object); }

    // Component classes can be created from a form file.
    bool CanCreate() const { return FCreate != nullptr; }
    // A new instance owned by owner.
    TComponent* Create(TComponent& owner) const;
    // A new instance without owner.
    std::unique_ptr<TComponent> Create() const;

    // The published properties in published order.
    const std::vector<const TPropInfo*>& Properties() const { return FPublished; }
    // A published property by name, ignoring case; null when there is none.
    const TPropInfo* FindProperty(std::string_view name) const;

private:
    template<typename T>
    friend class TPropertyList;
    template<typename T>
    friend const TClassInfo& BuildClassInfo();
    TClassInfo() = default;
    void UpdatePublished();
    std::shared_ptr<TPropInfo>* FindEntry(std::string_view name);

    std::string FClassName;
    const std::type_info* FType { nullptr };
    const TClassInfo* FParent { nullptr };
    bool (*FIsInstance)(const TObject*) { nullptr };
    TComponent* (*FCreate)(TComponent* owner) { nullptr };
    // Every property, unpublished ones included; shared with the parent
    // until this class changes one.
    std::vector<std::shared_ptr<TPropInfo>> FAll;
    std::vector<const TPropInfo*> FPublished;
};

template<typename T>
class TPropertyList;

// How a class's properties are described: by default its static
// DescribeProperties(TPropertyList<T>&); specialized for toolkit classes
// that cannot hold one.
template<typename T>
struct TPropertyDescription {
};

template<typename T>
requires requires(TPropertyList<T>& list) { T::DescribeProperties(list); }
struct TPropertyDescription<T> {
    static void Describe(TPropertyList<T>& list) { T::DescribeProperties(list); }
};

// TPersistent publishes nothing; TComponent publishes Name (written in the
// object header, so not stored as a property) and Tag; TFont its face.
template<>
struct TPropertyDescription<TPersistent> {
    static void Describe(TPropertyList<TPersistent>& list);
};
template<>
struct TPropertyDescription<TComponent> {
    static void Describe(TPropertyList<TComponent>& list);
};
template<>
struct TPropertyDescription<TFont> {
    static void Describe(TPropertyList<TFont>& list);
};

template<typename T>
concept CDescribedClass = std::derived_from<T, TPersistent> && requires(TPropertyList<T>& list)
{
    TPropertyDescription<T>::Describe(list);
};

// The description of T, built on first use.
template<typename T>
const TClassInfo& ClassInfo();
// The description of exactly the class of object, when it has been built
// (every registered class's has); null otherwise.
const TClassInfo* FindClassInfo(const TObject& object);
const TClassInfo* FindClassInfo(const std::type_info& type);

namespace detail {

std::string TypeName(const std::type_info& type);
void AddClassInfo(std::unique_ptr<TClassInfo> info);
// Takes the matching descriptions out of the lookup, for classes whose code
// is about to go (an unloaded module). They are kept, never freed: a
// description may still be referenced by the module's first-use cache if
// the module stays mapped, and its destructor would run the module's code.
void RetireClassInfos(const std::function<bool(const TClassInfo&)>& match);
const TClassInfo* FindBuiltClassInfo(const std::type_info& type);
[[noreturn]] void WrongClass(const TPersistent* instance, const std::string& className);

template<typename T>
T& Cast(TPersistent* instance)
{
    T* object = dynamic_cast<T*>(instance);
    if (!object)
        WrongClass(instance, TypeName(typeid(T)));
    return *object;
}

template<typename V>
int64_t ToOrdinal(V value)
{
    if constexpr (std::is_enum_v<V>)
        return static_cast<int64_t>(value);
    else if constexpr (requires { value.Bits(); })
        return static_cast<int64_t>(value.Bits());
    else
        return static_cast<int64_t>(value);
}

template<typename V>
V FromOrdinal(int64_t value)
{
    if constexpr (std::is_same_v<V, bool>)
        return value != 0;
    else if constexpr (std::is_enum_v<V>)
        return static_cast<V>(value);
    else if constexpr (requires { V::FromBits(uint64_t {}); })
        return V::FromBits(static_cast<uint64_t>(value));
    else
        return static_cast<V>(value);
}

template<typename R>
auto* AsPointer(R&& result)
{
    if constexpr (std::is_pointer_v<std::remove_cvref_t<R>>)
        return result;
    else
        return &result;
}

template<typename T, typename G>
using TGetterResult = std::invoke_result_t<G&, T&>;
template<typename T, typename G>
using TValueOf = std::remove_cvref_t<TGetterResult<T, G>>;
template<typename T, typename G>
using TObjectOf = std::remove_pointer_t<std::remove_cvref_t<decltype(AsPointer(std::declval<TGetterResult<T, G>>()))>>;

template<typename T>
const TClassInfo* StaticClassInfo()
{
    if constexpr (CDescribedClass<T>)
        return &ClassInfo<T>();
    else
        return nullptr;
}

template<typename T>
const TClassInfo* ClassInfoPointer()
{
    return &ClassInfo<T>();
}

} // namespace detail

// A handle on the property just described, for the modifiers that only
// some properties need.
template<typename T>
class TPropHandle {
public:
    explicit TPropHandle(TPropInfo& info)
        : FInfo(info)
    {
    }
    // Written only while predicate(object) holds; false: never written.
    template<typename P>
    TPropHandle& Stored(P predicate)
    {
        if constexpr (std::is_same_v<P, bool>)
            FInfo.FStored = [predicate](TPersistent*) { return predicate; };
        else
            FInfo.FStored = [predicate](TPersistent* p) { return static_cast<bool>(std::invoke(predicate, detail::Cast<T>(p))); };
        return *this;
    }
    // The default is computed from the object (ordinal properties).
    template<typename F>
    TPropHandle& DefaultFrom(F function)
    {
        assert(FInfo.IsOrdinal());
        FInfo.FDefaultKind = TPropInfo::dkComputed;
        FInfo.FDefaultFrom = [function](TPersistent* p) { return detail::ToOrdinal(std::invoke(function, detail::Cast<T>(p))); };
        return *this;
    }
    // Narrows the range of an integer property (a subrange type, or a
    // limit that keeps the setter's arithmetic sound).
    TPropHandle& Range(int64_t min, int64_t max)
    {
        assert(FInfo.FKind == pkInteger && min <= max && min >= FInfo.FMin && max <= FInfo.FMax);
        FInfo.FMin = min;
        FInfo.FMax = max;
        return *this;
    }
    // Well-known names of values of an integer property (cursors).
    TPropHandle& Idents(TIdentMap map)
    {
        FInfo.FIdents = map;
        return *this;
    }
    // Described for descendants to publish with TPropertyList::Publish.
    TPropHandle& Unpublished()
    {
        FInfo.FPublished = false;
        return *this;
    }

private:
    TPropInfo& FInfo;
};

// Builds the description of class T; see the top of this file.
template<typename T>
class TPropertyList {
public:
    explicit TPropertyList(TClassInfo& info)
        : FInfo(info)
    {
    }

    // Starts the list with Base's; must come first.
    template<typename Base>
    void Inherit()
    {
        static_assert(std::derived_from<T, Base> && !std::is_same_v<T, Base>, "Inherit names a base class");
        assert(!FInfo.FParent && FInfo.FAll.empty() && "Inherit comes first, once");
        const TClassInfo& parent = ClassInfo<Base>();
        FInfo.FParent = &parent;
        FInfo.FAll = parent.FAll;
    }

    template<typename G, typename S>
    TPropHandle<T> Int(std::string name, G get, S set, int64_t defaultValue)
    {
        return Ordinal<G, S>(std::move(name), pkInteger, get, set, defaultValue);
    }
    template<typename G, typename S>
    TPropHandle<T> Int(std::string name, G get, S set, TNoDefault)
    {
        return Ordinal<G, S>(std::move(name), pkInteger, get, set, {});
    }
    template<typename G, typename S>
    TPropHandle<T> Bool(std::string name, G get, S set, bool defaultValue)
    {
        return Ordinal<G, S>(std::move(name), pkBoolean, get, set, defaultValue ? 1 : 0);
    }
    template<typename G, typename S>
    TPropHandle<T> Bool(std::string name, G get, S set, TNoDefault)
    {
        return Ordinal<G, S>(std::move(name), pkBoolean, get, set, {});
    }
    template<typename G, typename S>
    TPropHandle<T> Color(std::string name, G get, S set, TColor defaultValue)
    {
        return Ordinal<G, S>(std::move(name), pkColor, get, set, defaultValue);
    }
    template<typename G, typename S>
    TPropHandle<T> Color(std::string name, G get, S set, TNoDefault)
    {
        return Ordinal<G, S>(std::move(name), pkColor, get, set, {});
    }
    template<typename G, typename S, typename E>
    requires std::is_enum_v<E>
        TPropHandle<T> Enum(std::string name, G get, S set, E defaultValue, TEnumNames names)
    {
        return Ordinal<G, S>(std::move(name), pkEnum, get, set, static_cast<int64_t>(defaultValue), std::move(names));
    }
    template<typename G, typename S>
    TPropHandle<T> Enum(std::string name, G get, S set, TNoDefault, TEnumNames names)
    {
        return Ordinal<G, S>(std::move(name), pkEnum, get, set, {}, std::move(names));
    }
    template<typename G, typename S, typename E>
    TPropHandle<T> Set(std::string name, G get, S set, TSet<E> defaultValue, TEnumNames names)
    {
        return Ordinal<G, S>(std::move(name), pkSet, get, set, static_cast<int64_t>(defaultValue.Bits()), std::move(names));
    }
    template<typename G, typename S>
    TPropHandle<T> Set(std::string name, G get, S set, TNoDefault, TEnumNames names)
    {
        return Ordinal<G, S>(std::move(name), pkSet, get, set, {}, std::move(names));
    }

    template<typename G, typename S>
    TPropHandle<T> String(std::string name, G get, S set, std::string defaultValue = {})
    {
        TPropInfo& info = StringProperty(std::move(name), get, set);
        info.FDefaultKind = TPropInfo::dkValue;
        info.FDefaultString = std::move(defaultValue);
        return TPropHandle<T>(info);
    }
    template<typename G, typename S>
    TPropHandle<T> String(std::string name, G get, S set, TNoDefault)
    {
        return TPropHandle<T>(StringProperty(std::move(name), get, set));
    }

    // An owned sub-object; the setter, if any, copies a given object.
    template<typename G>
    TPropHandle<T> Persistent(std::string name, G get)
    {
        return Persistent(std::move(name), get, nullptr);
    }
    template<typename G, typename S>
    TPropHandle<T> Persistent(std::string name, G get, S set)
    {
        using Sub = detail::TObjectOf<T, G>;
        static_assert(std::derived_from<Sub, TPersistent>, "a sub-object is a TPersistent");
        static_assert(!std::derived_from<Sub, TStrings>, "describe string lists with Strings");
        TPropInfo& info = ObjectProperty<Sub>(std::move(name), pkPersistent, get, set);
        info.FObjectClass = &detail::StaticClassInfo<Sub>;
        return TPropHandle<T>(info);
    }

    template<typename G>
    TPropHandle<T> Strings(std::string name, G get)
    {
        return Strings(std::move(name), get, nullptr);
    }
    template<typename G, typename S>
    TPropHandle<T> Strings(std::string name, G get, S set)
    {
        using Sub = detail::TObjectOf<T, G>;
        static_assert(std::derived_from<Sub, TStrings>, "a string list is a TStrings");
        return TPropHandle<T>(ObjectProperty<TStrings>(std::move(name), pkStrings, get, set));
    }

    // A reference to a component of class C (by default the class the
    // getter returns a pointer to).
    template<typename C = void, typename G, typename S>
    TPropHandle<T> Component(std::string name, G get, S set)
    {
        using Target = std::conditional_t<std::is_void_v<C>, std::remove_pointer_t<detail::TValueOf<T, G>>, C>;
        static_assert(std::derived_from<Target, TComponent>, "a reference names a component class");
        TPropInfo& info = Add(std::move(name), pkComponent);
        info.FValueType = &typeid(Target);
        info.FObjectClass = &detail::ClassInfoPointer<Target>;
        info.FAcceptsComponent = [](const TComponent* c) { return dynamic_cast<const Target*>(c) != nullptr; };
        info.FGetComponent = [get](TPersistent* p) -> TComponent* { return std::invoke(get, detail::Cast<T>(p)); };
        info.FSetComponent = [set](TPersistent* p, TComponent* c) {
            std::invoke(set, detail::Cast<T>(p), dynamic_cast<Target*>(c));
        };
        return TPropHandle<T>(info);
    }

    // Changes the default of an inherited ordinal or string property.
    void Default(std::string_view name, int64_t value)
    {
        TPropInfo& info = Modify(name);
        assert(info.IsOrdinal());
        info.FDefaultKind = TPropInfo::dkValue;
        info.FDefaultOrdinal = value;
    }
    template<typename E>
    void Default(std::string_view name, TSet<E> value)
    {
        Default(name, static_cast<int64_t>(value.Bits()));
    }
    void Default(std::string_view name, TNoDefault)
    {
        Modify(name).FDefaultKind = TPropInfo::dkNone;
    }
    void DefaultString(std::string_view name, std::string value)
    {
        TPropInfo& info = Modify(name);
        assert(info.Kind() == pkString);
        info.FDefaultKind = TPropInfo::dkValue;
        info.FDefaultString = std::move(value);
    }
    // Changes when an inherited property is written.
    template<typename P>
    void Stored(std::string_view name, P predicate)
    {
        TPropHandle<T>(Modify(name)).Stored(predicate);
    }
    // Stops publishing an inherited property.
    void Hide(std::string_view name) { Modify(name).FPublished = false; }
    // Publishes an inherited property that its class described unpublished,
    // at this point of the list.
    void Publish(std::string_view name)
    {
        auto* entry = FInfo.FindEntry(name);
        assert(entry && "Publish names an inherited property");
        auto copy = std::make_shared<TPropInfo>(**entry);
        copy->FPublished = true;
        FInfo.FAll.erase(FInfo.FAll.begin() + (entry - FInfo.FAll.data()));
        FInfo.FAll.push_back(std::move(copy));
    }

private:
    TPropInfo& Add(std::string name, TPropKind kind)
    {
        assert(!FInfo.FindEntry(name) && "a property is described once");
        FInfo.FAll.push_back(std::shared_ptr<TPropInfo>(new TPropInfo(std::move(name), kind)));
        return *FInfo.FAll.back();
    }

    TPropInfo& Modify(std::string_view name)
    {
        auto* entry = FInfo.FindEntry(name);
        assert(entry && "the property is inherited");
        // Copied so that the parent's description stays as it is.
        *entry = std::make_shared<TPropInfo>(**entry);
        return **entry;
    }

    template<typename G, typename S>
    TPropHandle<T> Ordinal(std::string name, TPropKind kind, G get, S set, std::optional<int64_t> defaultValue,
        TEnumNames names = {})
    {
        using V = detail::TValueOf<T, G>;
        TPropInfo& info = Add(std::move(name), kind);
        if constexpr (std::is_same_v<V, bool>) {
            info.FMin = 0;
            info.FMax = 1;
        } else if constexpr (std::is_enum_v<V>) {
            assert(!names.empty());
            info.FMin = 0;
            info.FMax = static_cast<int64_t>(names.size()) - 1;
        } else if constexpr (requires { V::FromBits(uint64_t {}); }) {
            assert(!names.empty() && names.size() <= 64);
            info.FMin = names.size() == 64 ? std::numeric_limits<int64_t>::min() : 0;
            info.FMax = names.size() == 64 ? -1 : static_cast<int64_t>((uint64_t { 1 } << names.size()) - 1);
        } else {
            static_assert(std::is_integral_v<V>, "an ordinal property holds an integer, enum, bool or set");
            info.FMin = static_cast<int64_t>(std::numeric_limits<V>::min());
            info.FMax = std::cmp_greater(std::numeric_limits<V>::max(), std::numeric_limits<int64_t>::max())
                ? std::numeric_limits<int64_t>::max()
                : static_cast<int64_t>(std::numeric_limits<V>::max());
        }
        info.FEnumNames = std::move(names);
        info.FValueType = &typeid(V);
        if (kind == pkColor)
            info.FIdents = ColorIdents();
        if (defaultValue) {
            info.FDefaultKind = TPropInfo::dkValue;
            info.FDefaultOrdinal = *defaultValue;
        }
        info.FGetOrdinal = [get](TPersistent* p) { return detail::ToOrdinal(std::invoke(get, detail::Cast<T>(p))); };
        info.FSetOrdinal = [set](TPersistent* p, int64_t v) { std::invoke(set, detail::Cast<T>(p), detail::FromOrdinal<V>(v)); };
        return TPropHandle<T>(info);
    }

    template<typename G, typename S>
    TPropInfo& StringProperty(std::string name, G get, S set)
    {
        TPropInfo& info = Add(std::move(name), pkString);
        info.FValueType = &typeid(std::string);
        info.FGetString = [get](TPersistent* p) { return std::string(std::invoke(get, detail::Cast<T>(p))); };
        info.FSetString = [set](TPersistent* p, const std::string& v) { std::invoke(set, detail::Cast<T>(p), v); };
        return info;
    }

    template<typename Sub, typename G, typename S>
    TPropInfo& ObjectProperty(std::string name, TPropKind kind, G get, S set)
    {
        TPropInfo& info = Add(std::move(name), kind);
        info.FValueType = &typeid(Sub);
        info.FGetObject = [get](TPersistent* p) -> TPersistent* {
            return detail::AsPointer(std::invoke(get, detail::Cast<T>(p)));
        };
        if constexpr (!std::is_null_pointer_v<S>) {
            info.FSetObject = [set](TPersistent* p, TPersistent* value) {
                auto* typed = dynamic_cast<Sub*>(value);
                if (!typed)
                    detail::WrongClass(value, detail::TypeName(typeid(Sub)));
                if constexpr (std::is_invocable_v<S&, T&, decltype(typed)>)
                    std::invoke(set, detail::Cast<T>(p), typed);
                else
                    std::invoke(set, detail::Cast<T>(p), *typed);
            };
        }
        return info;
    }

    TClassInfo& FInfo;
};

template<typename T>
const TClassInfo& BuildClassInfo()
{
    std::unique_ptr<TClassInfo> info(new TClassInfo);
    info->FClassName = detail::TypeName(typeid(T));
    info->FType = &typeid(T);
    info->FIsInstance = [](const TObject* object) { return dynamic_cast<const T*>(object) != nullptr; };
    if constexpr (std::derived_from<T, TComponent> && std::is_constructible_v<T, TComponent*> && !std::is_abstract_v<T>)
        info->FCreate = [](TComponent* owner) -> TComponent* { return new T(owner); };
    TPropertyList<T> list(*info);
    TPropertyDescription<T>::Describe(list);
    info->UpdatePublished();
    const TClassInfo& result = *info;
    detail::AddClassInfo(std::move(info));
    return result;
}

template<typename T>
const TClassInfo& ClassInfo()
{
    static_assert(CDescribedClass<T>, "the class needs static void DescribeProperties(TPropertyList<T>&)");
    static const TClassInfo& info = BuildClassInfo<T>();
    return info;
}

} // namespace tarvo
