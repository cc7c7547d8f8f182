/*
 * Keeps the designer's single registry of palette pages, component editors and property editors.
 * Each entry is tagged with the owner current when it was made, so one owner's registrations can
 * be listed or removed together. The registry is a function-local static built on first use, and
 * its constructor adds a standard editor for each property kind under owner 0. Lookups scan a
 * whole list and keep the best score, taking the later entry on a tie, so registration order
 * matters only for ties. TRegistrationScope sets the current owner for its lifetime and then
 * restores the previous one, so scopes nest.
 */
#include "host/designer/DesignRegistry.h"

#include "host/core/Unicode.h"
#include "host/designer/StandardEditors.h"
#include "host/graphics/Font.h"
#include "host/streaming/ClassRegistry.h"

#include <algorithm>
#include <tuple>

namespace tarvo {

namespace {

struct TPropertyEditorEntry {
    TPropertyType Type;
    const TClassInfo* ComponentClass;
    std::string PropertyName;
    TPropertyEditorClass Editor;
    TRegistrationOwner Owner;
};

struct TComponentEditorEntry {
    const TClassInfo* ComponentClass;
    TComponentEditorClass Editor;
    TRegistrationOwner Owner;
};

struct TPageEntry {
    std::string Page;
    const TClassInfo* Class;
    TRegistrationOwner Owner;
    // Whether this registration put the class into the form file registry.
    bool AddedToFormFiles;
};

// Counts the class and its ancestors: a class with two ancestors has depth 3, and null has depth
// 0. An entry for every class therefore ranks below any entry naming a class.
int Depth(const TClassInfo* info)
{
    int depth = 0;
    for (; info; info = info->Parent())
        ++depth;
    return depth;
}

class TDesignRegistry {
public:
    TDesignRegistry() { RegisterStandardEditors(); }

    TRegistrationOwner CurrentOwner { 0 };
    std::vector<TPropertyEditorEntry> PropertyEditors;
    std::vector<TComponentEditorEntry> ComponentEditors;
    std::vector<TPageEntry> Pages;

private:
    // Null class, empty name and owner 0 make these the least specific entries; any matching
    // registration beats them, and UnregisterOwner of a package never removes them.
    void Standard(TPropertyType type, TPropertyEditorClass editor)
    {
        PropertyEditors.push_back({ type, nullptr, {}, std::move(editor), 0 });
    }

    void RegisterStandardEditors()
    {
        Standard(TPropertyType::OfKind(pkString), PropertyEditorClass<TStringProperty>());
        Standard(TPropertyType::OfKind(pkInteger), PropertyEditorClass<TIntegerProperty>());
        Standard(TPropertyType::OfKind(pkEnum), PropertyEditorClass<TEnumProperty>());
        Standard(TPropertyType::OfKind(pkBoolean), PropertyEditorClass<TBoolProperty>());
        Standard(TPropertyType::OfKind(pkSet), PropertyEditorClass<TSetProperty>());
        Standard(TPropertyType::OfKind(pkColor), PropertyEditorClass<TColorProperty>());
        Standard(TPropertyType::OfKind(pkPersistent), PropertyEditorClass<TClassProperty>());
        // A TFont property matches this entry exactly (closeness 1000), so it wins over the
        // pkPersistent entry (closeness 0).
        Standard(TPropertyType::Of<TFont>(), PropertyEditorClass<TFontProperty>());
        Standard(TPropertyType::OfKind(pkComponent), PropertyEditorClass<TComponentProperty>());
        Standard(TPropertyType::OfKind(pkStrings), PropertyEditorClass<TStringsProperty>());
        // Naming the property puts this entry ahead of the plain string editor for Name on any
        // class derived from TComponent.
        PropertyEditors.push_back({ TPropertyType::OfKind(pkString), &ClassInfo<TComponent>(), "Name",
            PropertyEditorClass<TComponentNameProperty>(), 0 });
    }
};

TDesignRegistry& Registry()
{
    static TDesignRegistry registry;
    return registry;
}

TRegistrationOwner& CurrentOwner() { return Registry().CurrentOwner; }

} // namespace

// TPropertyType

TPropertyType TPropertyType::OfKind(TPropKind kind) { return TPropertyType(kind, nullptr, nullptr); }

int TPropertyType::Closeness(const TPropInfo& prop) const
{
    constexpr int Exact = 1000;
    // Kind-only types return 0, and an exact type returns 1000. For enumerations and sets FClass
    // is null, so a different type of the same kind gets -1.
    if (prop.Kind() != FKind)
        return -1;
    if (!FType)
        return 0;
    if (prop.ValueType() == *FType)
        return Exact;
    const TClassInfo* wanted = FClass ? FClass() : nullptr;
    const TClassInfo* actual = prop.ObjectClass();
    if (!wanted || !actual || !actual->InheritsFrom(*wanted))
        return -1;
    // Each inheritance step lowers the score by one: a wanted class at depth 2 and a property
    // class at depth 4 give 998.
    return Exact - (Depth(actual) - Depth(wanted));
}

// Registration

void RegisterComponents(const std::string& page, const std::vector<const TClassInfo*>& classes)
{
    auto& pages = Registry().Pages;
    for (const TClassInfo* info : classes) {
        // Checked before RegisterClassInfo, which makes the lookup succeed. Only a registration
        // that put the class in itself is allowed to take it out again.
        bool added = FindClass(info->ClassName()) != info;
        RegisterClassInfo(*info);
        pages.push_back({ page, info, CurrentOwner(), added });
    }
}

void RegisterComponentEditor(const TClassInfo& componentClass, TComponentEditorClass editor)
{
    Registry().ComponentEditors.push_back({ &componentClass, std::move(editor), CurrentOwner() });
}

void RegisterPropertyEditor(
    TPropertyType type, const TClassInfo* componentClass, std::string propertyName, TPropertyEditorClass editor)
{
    Registry().PropertyEditors.push_back(
        { type, componentClass, std::move(propertyName), std::move(editor), CurrentOwner() });
}

std::vector<TComponentPage> ComponentPages()
{
    std::vector<TComponentPage> result;
    // Pages come in the order of their first entry. A class registered twice on one page is listed
    // once, and a class registered on two pages is listed on both.
    for (const TPageEntry& entry : Registry().Pages) {
        auto page = std::find_if(
            result.begin(), result.end(), [&](const TComponentPage& p) { return p.Name == entry.Page; });
        if (page == result.end())
            page = result.insert(result.end(), { entry.Page, {} });
        if (std::find(page->Classes.begin(), page->Classes.end(), entry.Class) == page->Classes.end())
            page->Classes.push_back(entry.Class);
    }
    return result;
}

std::string ComponentPageOf(const TClassInfo& componentClass)
{
    // The first registration of the class decides when there are several.
    for (const TPageEntry& entry : Registry().Pages)
        if (entry.Class == &componentClass)
            return entry.Page;
    return {};
}

TPropertyEditorClass GetPropertyEditorClass(const TPropInfo& prop, const TClassInfo& componentClass)
{
    const TPropertyEditorEntry* best = nullptr;
    std::tuple<int, int, int> bestScore;
    for (const TPropertyEditorEntry& entry : Registry().PropertyEditors) {
        int type = entry.Type.Closeness(prop);
        if (type < 0)
            continue;
        if (entry.ComponentClass && !componentClass.InheritsFrom(*entry.ComponentClass))
            continue;
        // Property names match ignoring case.
        if (!entry.PropertyName.empty() && !AnsiSameText(entry.PropertyName, prop.Name()))
            continue;
        // Tuples compare element by element: a named property first, then class depth, then type
        // closeness. For Name on a component, the Name entry's (1, depth, 0) beats the string
        // editor's (0, 0, 0).
        std::tuple<int, int, int> score { entry.PropertyName.empty() ? 0 : 1, Depth(entry.ComponentClass), type };
        // >= lets the later of two equal scores replace the earlier one.
        if (!best || score >= bestScore) {
            best = &entry;
            bestScore = score;
        }
    }
    // Every kind has a standard editor, so there is always one.
    return best ? best->Editor : PropertyEditorClass<TPropertyEditor>();
}

TComponentEditorClass GetComponentEditorClass(const TClassInfo& componentClass)
{
    const TComponentEditorEntry* best = nullptr;
    // >= makes the later of two registrations for equally deep classes win.
    for (const TComponentEditorEntry& entry : Registry().ComponentEditors)
        if (componentClass.InheritsFrom(*entry.ComponentClass)
            && (!best || Depth(entry.ComponentClass) >= Depth(best->ComponentClass)))
            best = &entry;
    return best ? best->Editor : ComponentEditorClass<TDefaultEditor>();
}

TPropertyEditorPtr CreatePropertyEditor(IDesigner* designer, std::vector<TPersistent*> instances, const TPropInfo& prop)
{
    // The class of the first instance decides the editor; with no instances, or no class info, the
    // base TPropertyEditor is used.
    const TClassInfo* info = instances.empty() ? nullptr : FindClassInfo(*instances.front());
    TPropertyEditorClass editor = info ? GetPropertyEditorClass(prop, *info) : PropertyEditorClass<TPropertyEditor>();
    return editor.Create(designer, std::move(instances), prop);
}

void GetComponentProperties(const std::vector<TPersistent*>& selection, IDesigner* designer, const TGetPropProc& proc)
{
    if (selection.empty() || !selection.front())
        return;
    const TClassInfo* info = FindClassInfo(*selection.front());
    if (!info)
        return;
    std::vector<const TPropInfo*> props = info->Properties();
    // stable_sort keeps declaration order for names that differ only in case.
    std::stable_sort(props.begin(), props.end(),
        [](const TPropInfo* a, const TPropInfo* b) { return AnsiCompareText(a->Name(), b->Name()) < 0; });
    for (const TPropInfo* prop : props) {
        bool shared = true;
        for (size_t i = 1; i < selection.size() && shared; ++i) {
            const TClassInfo* other = selection[i] ? FindClassInfo(*selection[i]) : nullptr;
            const TPropInfo* same = other ? other->FindProperty(prop->Name()) : nullptr;
            // Each other object needs a property of the same name, kind and value type; a null
            // entry in the selection makes no property shared.
            shared = same && same->Kind() == prop->Kind() && same->ValueType() == prop->ValueType();
        }
        if (!shared)
            continue;
        TPropertyEditorPtr editor = CreatePropertyEditor(designer, selection, *prop);
        // The editor is built before its attributes can be asked, and is dropped here when it
        // cannot edit several objects.
        if (selection.size() > 1 && !editor->GetAttributes().Contains(paMultiSelect))
            continue;
        proc(std::move(editor));
    }
}

std::unique_ptr<TComponentEditor> GetComponentEditor(TComponent* component, IDesigner* designer)
{
    // A null component still gets a TDefaultEditor, whose Edit returns at once.
    const TClassInfo* info = component ? FindClassInfo(*component) : nullptr;
    TComponentEditorClass editor = info ? GetComponentEditorClass(*info) : ComponentEditorClass<TDefaultEditor>();
    return editor.Create(component, designer);
}

// Owners

TRegistrationScope::TRegistrationScope(TRegistrationOwner owner)
    : FPrevious(CurrentOwner())
{
    // The previous owner was saved by the initialiser before this overwrite, so the destructor can
    // put it back.
    CurrentOwner() = owner;
}

TRegistrationScope::~TRegistrationScope() { CurrentOwner() = FPrevious; }

TRegistrationSummary RegistrationsOf(TRegistrationOwner owner)
{
    TRegistrationSummary summary;
    TDesignRegistry& registry = Registry();
    for (const TPageEntry& entry : registry.Pages)
        if (entry.Owner == owner)
            summary.Components.push_back(entry.Page + ": " + entry.Class->ClassName());
    for (const TComponentEditorEntry& entry : registry.ComponentEditors)
        if (entry.Owner == owner)
            summary.ComponentEditors.push_back(entry.ComponentClass->ClassName() + ": " + entry.Editor.ClassName);
    for (const TPropertyEditorEntry& entry : registry.PropertyEditors)
        if (entry.Owner == owner)
            summary.PropertyEditors.push_back(entry.Editor.ClassName);
    return summary;
}

void UnregisterOwner(TRegistrationOwner owner)
{
    TDesignRegistry& registry = Registry();
    // This runs before the entries are erased, because erasing drops the AddedToFormFiles flag. A
    // class that was already registered before this owner stays in the form file registry.
    for (const TPageEntry& entry : registry.Pages)
        if (entry.Owner == owner && entry.AddedToFormFiles)
            UnregisterClassInfo(*entry.Class);
    std::erase_if(registry.Pages, [owner](const TPageEntry& e) { return e.Owner == owner; });
    std::erase_if(registry.ComponentEditors, [owner](const TComponentEditorEntry& e) { return e.Owner == owner; });
    std::erase_if(registry.PropertyEditors, [owner](const TPropertyEditorEntry& e) { return e.Owner == owner; });
}

} // namespace tarvo
