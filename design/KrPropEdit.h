#pragma once

// The library's design-time editors: property editors for graphic names,
// clip rectangles, graphic lists and a skin's auto-saved controls, and the
// component editors of the skin, the composer and the image clip. Each
// dialog they open is made for one run and freed afterwards, also when an
// error passes through.

#include "host/designer/ComponentEditor.h"
#include "host/designer/StandardEditors.h"

#include <string>

namespace tarvo {

class TStrings;

// A string with a drop-down list of values (sorted by the designer) that
// still takes any typed text; the list comes from GetValueList, empty here.
class TKrStringProperty : public TStringProperty {
public:
    using TStringProperty::TStringProperty;
    TPropertyAttributes GetAttributes() const override;
    void GetValues(const TGetStrProc& proc) override;
    virtual void GetValueList(TStrings& list);
};

// Offers the names of the graphics a skin, or a skinned control through its
// skin, can show.
class TKrFileNameProperty : public TKrStringProperty {
public:
    using TKrStringProperty::TKrStringProperty;
    void GetValueList(TStrings& list) override;
};

// A skinned control's ClipRect: its four values as sub-properties, and the
// clip rectangle editor over the control's graphic.
class TKrClipRectProperty : public TClassProperty {
public:
    using TClassProperty::TClassProperty;
    void Edit() override;
    TPropertyAttributes GetAttributes() const override;
};

// A composer's graphic list, edited as a whole in the graphics editor.
class TKrGraphicsProperty : public TClassProperty {
public:
    using TClassProperty::TClassProperty;
    void Edit() override;
    TPropertyAttributes GetAttributes() const override;
};

// A skin's AutoSave list, chosen from the skin's child controls.
class TKrAutoSaveProperty : public TClassProperty {
public:
    using TClassProperty::TClassProperty;
    void Edit() override;
    TPropertyAttributes GetAttributes() const override;
};

// "Open/Save Skin!": the skin export dialog.
class TKrSkinEditor : public TDefaultEditor {
public:
    using TDefaultEditor::TDefaultEditor;
    void Edit() override;
    void ExecuteVerb(int index) override;
    std::string GetVerb(int index) override;
    int GetVerbCount() override;
};

// "Copy Image...": the image clip dialog with the clip's bitmap.
class TKrImageClipEditor : public TDefaultEditor {
public:
    using TDefaultEditor::TDefaultEditor;
    void Edit() override;
    void ExecuteVerb(int index) override;
    std::string GetVerb(int index) override;
    int GetVerbCount() override;
};

// "Edit Graphics": the composer's Graphics property's editor, reached
// through the default editor's walk over the properties.
class TKrComposerEditor : public TDefaultEditor {
public:
    using TDefaultEditor::TDefaultEditor;
    void ExecuteVerb(int index) override;
    std::string GetVerb(int index) override;
    int GetVerbCount() override;

protected:
    void EditProperty(TPropertyEditor& prop, bool& continueWalk) override;
};

} // namespace tarvo
