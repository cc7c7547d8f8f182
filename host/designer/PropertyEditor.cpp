/*
 * Implements the base property editor, which reads and writes one property of each selected object
 * through the property's text form and its typed getters and setters. Reads come from the first
 * object, except that GetValue and AllEqual look at all of them. Every write goes through SetEach,
 * which records a restorer per object before setting it. When a set throws, SetEach rolls the
 * objects back in reverse order, and it tells the designer only after all objects took the value.
 * Edit cycles through the list from GetValues, so a derived editor with a value list gets cycling
 * without overriding Edit.
 */
#include "host/designer/PropertyEditor.h"

#include "host/core/Exceptions.h"
#include "host/core/Unicode.h"

#include <utility>

namespace tarvo {

namespace {

// A way back to the value that instance holds now.
std::function<void()> Restorer(const TPropInfo& prop, TPersistent* instance)
{
    switch (prop.Kind()) {
    case pkInteger:
    case pkBoolean:
    case pkEnum:
    case pkSet:
    case pkColor:
        // Ordinal kinds, strings and component references capture the current value now so the
        // lambda can put it back; prop is held by reference and must outlive the lambda.
        return [&prop, instance, old = prop.GetOrdinal(instance)] { prop.SetOrdinal(instance, old); };
    case pkString:
        return [&prop, instance, old = prop.GetString(instance)] { prop.SetString(instance, old); };
    case pkComponent:
        return [&prop, instance, old = prop.GetComponent(instance)] { prop.SetComponent(instance, old); };
    case pkPersistent:
    case pkStrings:
        // Nothing is captured for sub-objects and string lists, so rollback leaves them as they
        // are.
        break;
    }
    return [] {};
}

} // namespace

TPropertyEditor::TPropertyEditor(IDesigner* designer, std::vector<TPersistent*> instances, const TPropInfo& prop)
    : FDesigner(designer)
    , FInstances(std::move(instances))
    , FProp(prop)
{
}

TPersistent* TPropertyEditor::GetComponent(int index) const
{
    // Any index outside 0..PropCount-1, negatives included, gives null instead of reaching past
    // the vector.
    return index >= 0 && index < PropCount() ? FInstances[static_cast<size_t>(index)] : nullptr;
}

std::string TPropertyEditor::GetName() const { return FProp.Name(); }

TPropertyAttributes TPropertyEditor::GetAttributes() const
{
    TPropertyAttributes attributes { paMultiSelect };
    if (FProp.HasDefault())
        attributes.Include(paRevertable);
    if (FProp.ReadOnly())
        attributes.Include(paReadOnly);
    return attributes;
}

std::string TPropertyEditor::GetValue() const
{
    // When the values differ, the inspector shows empty text rather than one object's value.
    if (FInstances.empty() || !AllEqual())
        return {};
    return FProp.GetAsText(FInstances.front());
}

void TPropertyEditor::SetValue(const std::string& value)
{
    // The root is taken once, before any object is set, and lets text that names a component be
    // resolved.
    TComponent* root = LookupRoot();
    SetEach([&](TPersistent* instance) { FProp.SetAsText(instance, value, root); });
}

void TPropertyEditor::GetValues(const TGetStrProc&) { }

void TPropertyEditor::GetProperties(const TGetPropProc&) { }

void TPropertyEditor::Edit()
{
    if (!GetAttributes().Contains(paValueList))
        return;
    std::vector<std::string> values;
    GetValues([&](const std::string& value) { values.push_back(value); });
    if (values.empty())
        return;
    std::string current = GetValue();
    size_t next = 0;
    // The last case-insensitive match decides: with values False, True and current True, i = 1
    // matches and next = 2 % 2 = 0, so False is set. With no match, for example when the values
    // differ and GetValue is empty, the first value is set.
    for (size_t i = 0; i < values.size(); ++i)
        if (AnsiSameText(values[i], current))
            next = (i + 1) % values.size();
    SetValue(values[next]);
}

bool TPropertyEditor::AllEqual() const
{
    if (FInstances.size() < 2)
        return true;
    // Objects are compared through their text form, so values that print alike count as equal.
    std::string first = FProp.GetAsText(FInstances.front());
    for (size_t i = 1; i < FInstances.size(); ++i)
        if (FProp.GetAsText(FInstances[i]) != first)
            return false;
    return true;
}

TPersistent* TPropertyEditor::GetOrdValue() const
{
    if (FInstances.empty())
        return nullptr;
    switch (FProp.Kind()) {
    case pkPersistent:
    case pkStrings:
        return FProp.GetObject(FInstances.front());
    case pkComponent:
        return FProp.GetComponent(FInstances.front());
    case pkInteger:
    case pkBoolean:
    case pkEnum:
    case pkSet:
    case pkColor:
    case pkString:
        break;
    }
    // Ordinal and string kinds end in this error rather than returning null.
    throw EConvertError("Property " + FProp.Name() + " does not hold an object");
}

int64_t TPropertyEditor::GetIntValue() const { return FInstances.empty() ? 0 : FProp.GetOrdinal(FInstances.front()); }

void TPropertyEditor::SetIntValue(int64_t value)
{
    SetEach([&](TPersistent* instance) { FProp.SetOrdinal(instance, value); });
}

std::string TPropertyEditor::GetStrValue() const
{
    return FInstances.empty() ? std::string() : FProp.GetString(FInstances.front());
}

void TPropertyEditor::SetStrValue(const std::string& value)
{
    SetEach([&](TPersistent* instance) { FProp.SetString(instance, value); });
}

void TPropertyEditor::Modified()
{
    if (FDesigner)
        FDesigner->Modified();
}

TComponent* TPropertyEditor::LookupRoot() const
{
    if (FDesigner && FDesigner->Root())
        return FDesigner->Root();
    return nullptr;
}

void TPropertyEditor::SetEach(const std::function<void(TPersistent*)>& set)
{
    std::vector<std::function<void()>> undo;
    undo.reserve(FInstances.size());
    try {
        for (TPersistent* instance : FInstances) {
            // The restorer is taken before the set, so the object whose set throws is put back
            // too, along with those before it.
            undo.push_back(Restorer(FProp, instance));
            set(instance);
        }
    } catch (...) {
        // Restorers run in reverse order of setting; one that throws a std::exception is skipped
        // so the rest still run, and then the original exception is rethrown.
        for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
            try {
                (*it)();
            } catch (const std::exception&) {
                // The first error is the one to report.
            }
        }
        throw;
    }
    // Reached only when every object took the value, so a failed set never reports a change.
    Modified();
}

} // namespace tarvo
