/*
 * Implements the standard editors; each adjusts the base editor's attributes and supplies a value
 * list, sub-properties or an editing action for its kind of property. Value lists come from the
 * property's identifier map or enumeration names, the fixed False and True, the colour names, or
 * the named components under the lookup root. A set expands into one TSetElementProperty per
 * enumeration name, and each of these reads and flips a single bit of the set's ordinal through
 * SetEach. Object properties expand into the sub-object's own properties, and string lists are
 * edited as a copy in a modal dialog.
 */
#include "host/designer/StandardEditors.h"

#include "host/core/Exceptions.h"
#include "host/core/Strings.h"
#include "host/core/SysUtils.h"
#include "host/core/Unicode.h"
#include "host/designer/DesignRegistry.h"
#include "host/designer/StringListEditor.h"
#include "host/streaming/Idents.h"

#include <cstdio>

namespace tarvo {

TPropertyAttributes TStringProperty::GetAttributes() const
{
    return TPropertyEditor::GetAttributes();
}

TPropertyAttributes TComponentNameProperty::GetAttributes() const
{
    // Multi-select and revert are removed, so the name is only set on a single component and is
    // never reset to a default.
    return TStringProperty::GetAttributes().Exclude(paMultiSelect).Exclude(paRevertable);
}

TPropertyAttributes TIntegerProperty::GetAttributes() const
{
    TPropertyAttributes attributes = TPropertyEditor::GetAttributes();
    // A value list is offered only when the property has identifier names; a plain number gets
    // none.
    if (!PropInfo().Idents().empty())
        attributes.Include(paValueList);
    return attributes;
}

void TIntegerProperty::GetValues(const TGetStrProc& proc)
{
    for (const TIdentMapEntry& entry : PropInfo().Idents())
        proc(entry.Name);
}

TPropertyAttributes TEnumProperty::GetAttributes() const
{
    return TPropertyEditor::GetAttributes().Include(paValueList).Include(paSortList);
}

void TEnumProperty::GetValues(const TGetStrProc& proc)
{
    for (const std::string& name : PropInfo().EnumNames())
        proc(name);
}

TPropertyAttributes TBoolProperty::GetAttributes() const
{
    return TPropertyEditor::GetAttributes().Include(paValueList).Include(paSortList);
}

void TBoolProperty::GetValues(const TGetStrProc& proc)
{
    proc("False");
    proc("True");
}

TPropertyAttributes TSetProperty::GetAttributes() const
{
    return TPropertyEditor::GetAttributes().Include(paSubProperties);
}

void TSetProperty::GetProperties(const TGetPropProc& proc)
{
    std::vector<TPersistent*> instances;
    // The objects are gathered through GetComponent because the instance list is private to the
    // base editor.
    for (int i = 0; i < PropCount(); ++i)
        instances.push_back(GetComponent(i));
    // One sub-editor per enumeration name, with the name's index serving as its bit number.
    for (size_t element = 0; element < PropInfo().EnumNames().size(); ++element)
        proc(std::make_unique<TSetElementProperty>(Designer(), instances, PropInfo(), static_cast<int>(element)));
}

TSetElementProperty::TSetElementProperty(
    IDesigner* designer, std::vector<TPersistent*> instances, const TPropInfo& prop, int element)
    : TPropertyEditor(designer, std::move(instances), prop)
    , FElement(element)
{
}

// FElement indexes EnumNames, so it must be below that list's size.
std::string TSetElementProperty::GetName() const { return PropInfo().EnumNames()[static_cast<size_t>(FElement)]; }

TPropertyAttributes TSetElementProperty::GetAttributes() const
{
    // Built from scratch rather than from the base attributes, so an element is never revertable
    // or read-only.
    return TPropertyAttributes { paMultiSelect, paValueList, paSortList };
}

bool TSetElementProperty::Contains(TPersistent* instance) const
{
    // Tests bit FElement of the set's ordinal: ordinal 5 (binary 101) with element 2 gives (5 >>
    // 2) & 1 = 1, so the element is present.
    return (static_cast<uint64_t>(PropInfo().GetOrdinal(instance)) >> FElement) & 1;
}

std::string TSetElementProperty::GetValue() const
{
    if (PropCount() == 0 || !AllEqual())
        return {};
    return Contains(GetComponent(0)) ? "True" : "False";
}

void TSetElementProperty::SetValue(const std::string& value)
{
    bool present;
    // Text is trimmed and compared ignoring case, so " true " is accepted; any other text fails
    // before any object is touched.
    if (AnsiSameText(Trim(value), "True"))
        present = true;
    else if (AnsiSameText(Trim(value), "False"))
        present = false;
    else
        throw EConvertError("'" + value + "' is not True or False");
    // Only this element's bit changes: with element 2, bit is 4, so clearing it in 5 gives 5 & ~4
    // = 1, and setting it in 1 gives 5 again.
    uint64_t bit = uint64_t { 1 } << FElement;
    SetEach([&](TPersistent* instance) {
        uint64_t bits = static_cast<uint64_t>(PropInfo().GetOrdinal(instance));
        PropInfo().SetOrdinal(instance, static_cast<int64_t>(present ? bits | bit : bits & ~bit));
    });
}

void TSetElementProperty::GetValues(const TGetStrProc& proc)
{
    proc("False");
    proc("True");
}

bool TSetElementProperty::AllEqual() const
{
    // Compares only this element's membership, so objects whose sets differ in other elements
    // still show one value.
    for (int i = 1; i < PropCount(); ++i)
        if (Contains(GetComponent(i)) != Contains(GetComponent(0)))
            return false;
    return true;
}

TPropertyAttributes TColorProperty::GetAttributes() const
{
    return TPropertyEditor::GetAttributes().Include(paValueList);
}

std::string TColorProperty::GetValue() const
{
    if (PropCount() == 0 || !AllEqual())
        return {};
    auto color = static_cast<TColor>(GetIntValue());
    std::string name;
    // A colour with a known name shows that name; any other colour shows as $ and eight hex
    // digits, so 255 gives $000000FF.
    if (ColorToIdent(color, name))
        return name;
    char text[16];
    std::snprintf(text, sizeof text, "$%.8X", static_cast<unsigned>(color));
    return text;
}

void TColorProperty::GetValues(const TGetStrProc& proc)
{
    for (const TIdentMapEntry& entry : ColorIdents())
        proc(entry.Name);
}

TPropertyAttributes TClassProperty::GetAttributes() const
{
    return TPropertyAttributes { paMultiSelect, paSubProperties, paReadOnly };
}

void TClassProperty::GetProperties(const TGetPropProc& proc)
{
    // Builds the description of the sub-object's class if nothing has yet.
    PropInfo().ObjectClass();
    std::vector<TPersistent*> objects;
    for (int i = 0; i < PropCount(); ++i) {
        TPersistent* object = PropInfo().GetObject(GetComponent(i));
        // If any object lacks its sub-object, no sub-properties are offered at all rather than a
        // partial set.
        if (!object)
            return;
        objects.push_back(object);
    }
    // The sub-objects of all selected objects become the instances of the sub-property editors and
    // are edited together.
    GetComponentProperties(objects, Designer(), proc);
}

TPropertyAttributes TComponentProperty::GetAttributes() const
{
    return TPropertyEditor::GetAttributes().Include(paValueList).Include(paSortList);
}

void TComponentProperty::GetValues(const TGetStrProc& proc)
{
    // Without a designer's form, the first object's owner serves as the root; with neither, the
    // list stays empty.
    TComponent* root = LookupRoot();
    if (!root)
        if (auto* component = dynamic_cast<TComponent*>(GetComponent(0)))
            root = component->Owner();
    if (!root)
        return;
    for (int i = 0; i < root->ComponentCount(); ++i) {
        TComponent* component = root->Components(i);
        // Unnamed components cannot be chosen by name, and only the components the property
        // accepts are offered.
        if (!component->Name().empty() && PropInfo().AcceptsComponent(component))
            proc(component->Name());
    }
}

TPropertyAttributes TStringsProperty::GetAttributes() const
{
    return TPropertyAttributes { paDialog, paReadOnly };
}

void TStringsProperty::Edit()
{
    auto* lines = dynamic_cast<TStrings*>(GetOrdValue());
    if (!lines)
        return;
    // The dialog edits a copy of the lines, and the property's list changes only when the dialog
    // closes with mrOk.
    TStringListEditor editor(nullptr);
    editor.SetCaption(GetName());
    editor.Lines()->Assign(lines);
    if (editor.ShowModal() != mrOk)
        return;
    // Only the first object's list is edited, which matches the absence of paMultiSelect in this
    // editor's attributes.
    lines->Assign(editor.Lines());
    Modified();
}

} // namespace tarvo
