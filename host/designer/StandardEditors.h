#pragma once

// The property editors every designer offers, one per kind of property;
// DesignRegistry.cpp registers them before anything else, so that any
// registration for a narrower case wins over them.

#include "host/designer/PropertyEditor.h"

namespace tarvo {

// Text as it is.
class TStringProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    TPropertyAttributes GetAttributes() const override;
};

// A component's name: checked by the component, never for several at once.
class TComponentNameProperty : public TStringProperty {
public:
    using TStringProperty::TStringProperty;
    TPropertyAttributes GetAttributes() const override;
};

// A number in the property's range, or one of its well-known names, which
// the value list then offers.
class TIntegerProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    TPropertyAttributes GetAttributes() const override;
    void GetValues(const TGetStrProc& proc) override;
};

// One of the enumeration's names.
class TEnumProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    TPropertyAttributes GetAttributes() const override;
    void GetValues(const TGetStrProc& proc) override;
};

// False or True.
class TBoolProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    TPropertyAttributes GetAttributes() const override;
    void GetValues(const TGetStrProc& proc) override;
};

// A set as [a, b]; each element is a True/False sub-property.
class TSetProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    TPropertyAttributes GetAttributes() const override;
    void GetProperties(const TGetPropProc& proc) override;
};

// One element of a set: whether the set contains it.
class TSetElementProperty : public TPropertyEditor {
public:
    TSetElementProperty(IDesigner* designer, std::vector<TPersistent*> instances, const TPropInfo& prop, int element);
    std::string GetName() const override;
    TPropertyAttributes GetAttributes() const override;
    std::string GetValue() const override;
    void SetValue(const std::string& value) override;
    void GetValues(const TGetStrProc& proc) override;
    bool AllEqual() const override;

private:
    bool Contains(TPersistent* instance) const;
    int FElement;
};

// A colour by name (clRed, clBtnFace) or as $00BBGGRR; the value list
// offers the names.
class TColorProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    TPropertyAttributes GetAttributes() const override;
    std::string GetValue() const override;
    void GetValues(const TGetStrProc& proc) override;
};

// A sub-object, shown as (TClassName) and edited through its own
// published properties.
class TClassProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    TPropertyAttributes GetAttributes() const override;
    void GetProperties(const TGetPropProc& proc) override;
};

class TFontProperty : public TClassProperty {
public:
    using TClassProperty::TClassProperty;
};

// A reference to another component of the form, chosen by name from the
// form's components of the right class.
class TComponentProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    TPropertyAttributes GetAttributes() const override;
    void GetValues(const TGetStrProc& proc) override;
};

// A string list, edited line by line in the string list editor.
class TStringsProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    TPropertyAttributes GetAttributes() const override;
    void Edit() override;
};

} // namespace tarvo
