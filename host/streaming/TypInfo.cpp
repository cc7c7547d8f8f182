/*
 * Describes properties at run time so that objects can be read, written and edited by property
 * name. Class descriptions are kept in one registry keyed by C++ type, filled through AddClassInfo
 * and searched by FindClassInfo; each keeps its properties in FAll, with FPublished a cached
 * subset used for lookup. A TPropInfo reaches an instance only through stored getter and setter
 * functions chosen by kind: ordinal kinds share a 64-bit value, while strings, owned objects and
 * component references each have their own pair. Text conversion goes through the form parser, so
 * edited text is read the same way as that value in a form file.
 */
#include "host/streaming/TypInfo.h"

#include "host/core/Unicode.h"
#include "host/streaming/Parser.h"

#include <cxxabi.h>
#include <typeindex>
#include <unordered_map>

namespace tarvo {

namespace {

// A function-local static, so the registry exists before any description is added, whatever the
// order of static initialisation.
std::unordered_map<std::type_index, std::unique_ptr<TClassInfo>>& BuiltClasses()
{
    static std::unordered_map<std::type_index, std::unique_ptr<TClassInfo>> classes;
    return classes;
}

// A short phrase for the value in error messages; only integers and symbols show their content.
std::string DescribeValue(const TFormValue& value)
{
    switch (value.Kind) {
    case TFormValue::fvInteger:
        return std::to_string(value.Int);
    case TFormValue::fvSymbol:
        return "'" + value.Text + "'";
    case TFormValue::fvString:
        return "a string";
    case TFormValue::fvSet:
        return "a set";
    case TFormValue::fvList:
        return "a list";
    case TFormValue::fvBinary:
        return "binary data";
    }
    return {};
}

// Example: {fpDefault, fpVariable} gives "fpDefault, fpVariable".
std::string JoinNames(const TEnumNames& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// Returns the position of the first name equal to the given one ignoring case, or -1. For enums
// the position is the stored value; for sets it is the bit number.
int IndexOfName(const TEnumNames& names, std::string_view name)
{
    for (size_t i = 0; i < names.size(); ++i)
        if (AnsiSameText(names[i], name))
            return static_cast<int>(i);
    return -1;
}

} // namespace

namespace detail {

// Example: a type tarvo::TFont yields "TFont". When demangling fails the raw compiler name is
// used, and only the part after the last "::" is kept.
std::string TypeName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

void AddClassInfo(std::unique_ptr<TClassInfo> info)
{
    std::type_index key(info->TypeInfo());
    // emplace keeps an existing entry, so a second description for the same type is discarded and
    // the first stays registered.
    BuiltClasses().emplace(key, std::move(info));
}

void RetireClassInfos(const std::function<bool(const TClassInfo&)>& match)
{
    // Never destroyed, even at exit (see the header).
    static auto* retired = new std::vector<std::unique_ptr<TClassInfo>>;
    auto& classes = BuiltClasses();
    for (auto it = classes.begin(); it != classes.end();) {
        if (match(*it->second)) {
            // Matching descriptions move into a list that is kept alive, so pointers already
            // returned by FindClassInfo stay valid after they leave the registry.
            retired->push_back(std::move(it->second));
            it = classes.erase(it);
        } else {
            ++it;
        }
    }
}

const TClassInfo* FindBuiltClassInfo(const std::type_info& type)
{
    auto& classes = BuiltClasses();
    auto it = classes.find(std::type_index(type));
    return it == classes.end() ? nullptr : it->second.get();
}

// Builds a message such as "A TFont is not a TComponent"; a null instance reads as nil.
void WrongClass(const TPersistent* instance, const std::string& className)
{
    std::string actual = instance ? instance->ClassName() : "nil";
    throw EConvertError("A " + actual + " is not a " + className);
}

} // namespace detail

const TClassInfo* FindClassInfo(const std::type_info& type) { return detail::FindBuiltClassInfo(type); }

const TClassInfo* FindClassInfo(const TObject& object) { return detail::FindBuiltClassInfo(typeid(object)); }

// TPropInfo

TPropInfo::TPropInfo(std::string name, TPropKind kind)
    : FName(std::move(name))
    , FKind(kind)
{
}

// Ordinal kinds share FGetOrdinal and FSetOrdinal and an int64 value: integers, colours, enum
// indexes, booleans as 0 or 1, and sets as bit masks.
bool TPropInfo::IsOrdinal() const
{
    switch (FKind) {
    case pkInteger:
    case pkBoolean:
    case pkEnum:
    case pkSet:
    case pkColor:
        return true;
    case pkString:
    case pkPersistent:
    case pkStrings:
    case pkComponent:
        return false;
    }
    return false;
}

const TClassInfo* TPropInfo::ObjectClass() const { return FObjectClass ? FObjectClass() : nullptr; }

// A property is writable when the setter for its kind's storage is present.
bool TPropInfo::ReadOnly() const
{
    switch (FKind) {
    case pkInteger:
    case pkBoolean:
    case pkEnum:
    case pkSet:
    case pkColor:
        return !FSetOrdinal;
    case pkString:
        return !FSetString;
    case pkPersistent:
    case pkStrings:
        return !FSetObject;
    case pkComponent:
        return !FSetComponent;
    }
    return true;
}

void TPropInfo::CheckKind(bool ok, const char* what) const
{
    if (!ok)
        throw EConvertError("Property " + FName + " is not " + what);
}

void TPropInfo::BadValue(const std::string& what) const
{
    throw EConvertError("Invalid value for property " + FName + ": " + what);
}

bool TPropInfo::IsDefault(TPersistent* instance) const
{
    switch (FKind) {
    case pkInteger:
    case pkBoolean:
    case pkEnum:
    case pkSet:
    case pkColor:
        // With dkNone, no value counts as default, so the property is written whenever its stored
        // predicate allows. dkComputed asks FDefaultFrom for this instance's default.
        switch (FDefaultKind) {
        case dkNone:
            return false;
        case dkValue:
            return GetOrdinal(instance) == FDefaultOrdinal;
        case dkComputed:
            return GetOrdinal(instance) == FDefaultFrom(instance);
        }
        return false;
    case pkString:
        // Strings have no computed default; without a fixed default they are always written.
        return FDefaultKind == dkValue && GetString(instance) == FDefaultString;
    case pkPersistent:
        // Sub-objects never count as default; IsStored writes them whenever they exist.
        return false;
    case pkStrings: {
        auto* strings = dynamic_cast<TStrings*>(GetObject(instance));
        // A missing string list or an empty one counts as default.
        return !strings || strings->Count() == 0;
    }
    case pkComponent:
        return GetComponent(instance) == nullptr;
    }
    return false;
}

bool TPropInfo::IsStored(TPersistent* instance) const
{
    // The stored predicate is asked first, so Stored(false) properties such as Name are never
    // written, whatever their value.
    if (FStored && !FStored(instance))
        return false;
    if (FKind == pkPersistent)
        return GetObject(instance) != nullptr;
    return !IsDefault(instance);
}

int64_t TPropInfo::GetOrdinal(TPersistent* instance) const
{
    CheckKind(IsOrdinal(), "an ordinal property");
    return FGetOrdinal(instance);
}

void TPropInfo::SetOrdinal(TPersistent* instance, int64_t value) const
{
    CheckKind(IsOrdinal(), "an ordinal property");
    CheckKind(static_cast<bool>(FSetOrdinal), "writable");
    // Sets with a negative FMax skip the range test; every other ordinal must lie within
    // FMin..FMax. Example: with the font Height range -1333333..1333333, a value of 2000000 raises
    // ERangeError before the setter runs.
    bool inRange = FKind == pkSet && FMax < 0
        ? true
        : value >= FMin && value <= FMax;
    if (!inRange)
        throw ERangeError("Value " + std::to_string(value) + " is out of range for property " + FName + " ("
            + std::to_string(FMin) + ".." + std::to_string(FMax) + ")");
    FSetOrdinal(instance, value);
}

std::string TPropInfo::GetString(TPersistent* instance) const
{
    CheckKind(FKind == pkString, "a string property");
    return FGetString(instance);
}

void TPropInfo::SetString(TPersistent* instance, const std::string& value) const
{
    CheckKind(FKind == pkString, "a string property");
    CheckKind(static_cast<bool>(FSetString), "writable");
    FSetString(instance, value);
}

TPersistent* TPropInfo::GetObject(TPersistent* instance) const
{
    CheckKind(FKind == pkPersistent || FKind == pkStrings, "an object property");
    return FGetObject(instance);
}

void TPropInfo::SetObject(TPersistent* instance, TPersistent* value) const
{
    CheckKind(FKind == pkPersistent || FKind == pkStrings, "an object property");
    // Without a setter, the value is copied by Assign into the object the getter returns, so the
    // instance keeps its own object.
    if (FSetObject) {
        FSetObject(instance, value);
        return;
    }
    TPersistent* target = FGetObject(instance);
    if (!target)
        throw EConvertError("Property " + FName + " has no object to assign to");
    target->Assign(value);
}

TComponent* TPropInfo::GetComponent(TPersistent* instance) const
{
    CheckKind(FKind == pkComponent, "a component reference");
    return FGetComponent(instance);
}

void TPropInfo::SetComponent(TPersistent* instance, TComponent* value) const
{
    CheckKind(FKind == pkComponent, "a component reference");
    // A null value clears the reference and skips the class test.
    if (value && !FAcceptsComponent(value)) {
        const TClassInfo* target = ObjectClass();
        BadValue(value->Name() + " is a " + value->ClassName() + ", not a " + (target ? target->ClassName() : "?"));
    }
    FSetComponent(instance, value);
}

bool TPropInfo::AcceptsComponent(const TComponent* component) const
{
    return FKind == pkComponent && component && FAcceptsComponent(component);
}

std::string TPropInfo::OrdinalToText(int64_t value) const
{
    switch (FKind) {
    case pkInteger:
        // Names from FIdents are tried only when the value fits in 32 bits. For example, a Charset
        // of 1 is written as DEFAULT_CHARSET, and a value with no name is written in decimal.
        if (value >= INT32_MIN && value <= INT32_MAX) {
            std::string ident;
            if (IntToIdent(static_cast<int32_t>(value), ident, FIdents))
                return ident;
        }
        return std::to_string(value);
    case pkColor:
        return ColorToString(static_cast<TColor>(value));
    case pkBoolean:
        return value ? "True" : "False";
    case pkEnum:
        if (value < 0 || value >= static_cast<int64_t>(FEnumNames.size()))
            throw EConvertError("Property " + FName + " holds " + std::to_string(value) + ", which has no name");
        return FEnumNames[static_cast<size_t>(value)];
    case pkSet: {
        std::string text = "[";
        uint64_t bits = static_cast<uint64_t>(value);
        // Bits are walked from the lowest, so names appear in declaration order. Example: Style 5
        // (bits 0 and 2) gives [fsBold, fsUnderline]. A set bit beyond the names raises
        // EConvertError.
        for (size_t i = 0; i < 64 && bits; ++i, bits >>= 1) {
            if (!(bits & 1))
                continue;
            if (i >= FEnumNames.size())
                throw EConvertError("Property " + FName + " holds element " + std::to_string(i) + ", which has no name");
            text += (text.size() > 1 ? ", " : "") + FEnumNames[i];
        }
        return text + "]";
    }
    case pkString:
    case pkPersistent:
    case pkStrings:
    case pkComponent:
        break;
    }
    CheckKind(false, "an ordinal property");
    return {};
}

int64_t TPropInfo::OrdinalFromValue(const TFormValue& value) const
{
    // The range applies to numbers and names alike; set values are left for SetOrdinal to check.
    auto checkRange = [this](int64_t v) {
        if (v < FMin || v > FMax)
            BadValue(std::to_string(v) + " is out of range (" + std::to_string(FMin) + ".." + std::to_string(FMax) + ")");
        return v;
    };
    switch (FKind) {
    case pkInteger:
    case pkColor:
        if (value.Kind == TFormValue::fvInteger)
            return checkRange(value.Int);
        if (value.Kind == TFormValue::fvSymbol) {
            int32_t v = 0;
            // Symbols are looked up in FIdents ignoring case; for colours that is the colour
            // table, so clRed and clred both read.
            if (IdentToInt(value.Text, v, FIdents))
                return checkRange(v);
            BadValue("'" + value.Text + "' is not "
                + (FKind == pkColor ? "a colour" : FIdents.empty() ? "an integer"
                                                                   : "an integer or a known name"));
        }
        BadValue(DescribeValue(value) + " is not " + (FKind == pkColor ? "a colour" : "an integer"));
    case pkBoolean:
        if (value.Kind == TFormValue::fvSymbol) {
            if (AnsiSameText(value.Text, "True"))
                return 1;
            if (AnsiSameText(value.Text, "False"))
                return 0;
        }
        BadValue(DescribeValue(value) + " is not True or False");
    case pkEnum:
        if (value.Kind == TFormValue::fvSymbol) {
            int index = IndexOfName(FEnumNames, value.Text);
            if (index >= 0)
                return index;
        }
        BadValue(DescribeValue(value) + " is not one of " + JoinNames(FEnumNames));
    case pkSet: {
        if (value.Kind != TFormValue::fvSet)
            BadValue(DescribeValue(value) + " is not a set");
        uint64_t bits = 0;
        for (const std::string& item : value.Items) {
            int index = IndexOfName(FEnumNames, item);
            if (index < 0)
                BadValue("'" + item + "' is not one of " + JoinNames(FEnumNames));
            // Members may come in any order, and a repeated member just sets the same bit again:
            // [fsItalic, fsBold] gives 3.
            bits |= uint64_t { 1 } << index;
        }
        return static_cast<int64_t>(bits);
    }
    case pkString:
    case pkPersistent:
    case pkStrings:
    case pkComponent:
        break;
    }
    CheckKind(false, "an ordinal property");
    return 0;
}

std::string TPropInfo::GetAsText(TPersistent* instance) const
{
    switch (FKind) {
    case pkInteger:
    case pkBoolean:
    case pkEnum:
    case pkSet:
    case pkColor:
        return OrdinalToText(GetOrdinal(instance));
    case pkString:
        return GetString(instance);
    case pkPersistent:
    case pkStrings: {
        TPersistent* object = GetObject(instance);
        // An object shows as its class name in parentheses; an empty result means there is none.
        return object ? "(" + object->ClassName() + ")" : std::string();
    }
    case pkComponent: {
        TComponent* component = GetComponent(instance);
        return component ? component->Name() : std::string();
    }
    }
    return {};
}

void TPropInfo::SetAsText(TPersistent* instance, std::string_view text, TComponent* lookupRoot) const
{
    switch (FKind) {
    case pkInteger:
    case pkBoolean:
    case pkEnum:
    case pkSet:
    case pkColor: {
        std::string source = Trim(text);
        // Brackets are added when missing, so text typed as fsBold, fsItalic reads the same as
        // [fsBold, fsItalic].
        if (FKind == pkSet && (source.empty() || source[0] != '['))
            source = "[" + source + "]";
        TFormValue value;
        try {
            TParser parser(source);
            value = ReadFormValue(parser);
            // Anything left after the value, as in "5 6", is an error. Every parser failure is
            // reported as an invalid value quoting the text as typed.
            if (parser.Token() != toEOF)
                parser.Error("end of value expected");
        } catch (const EParserError&) {
            BadValue("'" + std::string(text) + "' cannot be read");
        }
        SetOrdinal(instance, OrdinalFromValue(value));
        return;
    }
    case pkString:
        // String text is stored as given, without trimming.
        SetString(instance, std::string(text));
        return;
    case pkPersistent:
    case pkStrings:
        throw EConvertError("Property " + FName + " is edited through its own properties");
    case pkComponent: {
        std::string name = Trim(text);
        // Empty text, or nil in any case, clears the reference.
        if (name.empty() || AnsiSameText(name, "nil")) {
            SetComponent(instance, nullptr);
            return;
        }
        // Without a given root, names are looked up among the components owned by the instance's
        // owner, or by the instance itself when it has no owner. The root itself also matches by
        // its own name.
        if (!lookupRoot)
            if (auto* component = dynamic_cast<TComponent*>(instance))
                lookupRoot = component->Owner() ? component->Owner() : component;
        TComponent* target = nullptr;
        if (lookupRoot)
            target = AnsiSameText(lookupRoot->Name(), name) ? lookupRoot : lookupRoot->FindComponent(name);
        if (!target)
            BadValue("there is no component named " + name);
        SetComponent(instance, target);
        return;
    }
    }
}

// TClassInfo

bool TClassInfo::InheritsFrom(const TClassInfo& ancestor) const
{
    // Walks the parent chain starting with this class, so every class inherits from itself.
    for (const TClassInfo* c = this; c; c = c->FParent)
        if (c == &ancestor)
            return true;
    return false;
}

// Here the owner takes the new component; the other overload returns it in a unique_ptr for the
// caller to own. A class without a factory cannot be created.
TComponent* TClassInfo::Create(TComponent& owner) const
{
    if (!FCreate)
        throw EConvertError("Cannot create a " + FClassName);
    return FCreate(&owner);
}

std::unique_ptr<TComponent> TClassInfo::Create() const
{
    if (!FCreate)
        throw EConvertError("Cannot create a " + FClassName);
    return std::unique_ptr<TComponent>(FCreate(nullptr));
}

const TPropInfo* TClassInfo::FindProperty(std::string_view name) const
{
    // Only published properties are found, compared ignoring case, taking the first match in
    // published order.
    for (const TPropInfo* prop : FPublished)
        if (AnsiSameText(prop->Name(), name))
            return prop;
    return nullptr;
}

// Searches every property, published or not, and returns the slot itself so that the caller can
// replace the shared description.
std::shared_ptr<TPropInfo>* TClassInfo::FindEntry(std::string_view name)
{
    for (auto& entry : FAll)
        if (AnsiSameText(entry->Name(), name))
            return &entry;
    return nullptr;
}

void TClassInfo::UpdatePublished()
{
    // FPublished caches raw pointers into FAll, in FAll's order. It must be rebuilt after FAll
    // changes, or FindProperty keeps seeing the old set.
    FPublished.clear();
    for (const auto& entry : FAll)
        if (entry->FPublished)
            FPublished.push_back(entry.get());
}

} // namespace tarvo
