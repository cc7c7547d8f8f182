/*
 * Implements the design-time editors. Each Edit reads the edited object through GetOrdValue or
 * Component and opens a dialog held by a unique_ptr, so the dialog is freed on return or when an
 * exception passes. Each component editor exposes one verb, index 0, which runs Edit.
 */
#include "design/KrPropEdit.h"

#include "controls/KrImageClip.h"
#include "design/KrAutoSaveDlg.h"
#include "design/KrClipRectDlg.h"
#include "design/KrExportDlg.h"
#include "design/KrGraphicsDlg.h"
#include "design/KrImageClipDlg.h"
#include "foundation/KrClasses.h"
#include "graphics/KrGraphics.h"
#include "host/controls/Form.h"
#include "host/core/Strings.h"
#include "host/core/Unicode.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Picture.h"
#include "host/widgets/Image.h"
#include "skin/KrSkin.h"

#include <memory>

namespace tarvo {

// TKrStringProperty

TPropertyAttributes TKrStringProperty::GetAttributes() const { return TPropertyAttributes { paValueList, paSortList }; }

// Gathers the names into a temporary list first, so subclasses only fill a TStrings; the designer
// sorts what is passed on because of paSortList.
void TKrStringProperty::GetValues(const TGetStrProc& proc)
{
    TStringList list;
    GetValueList(list);
    for (int i = 0; i < list.Count(); ++i)
        proc(list.Strings(i));
}

void TKrStringProperty::GetValueList(TStrings&) { }

void TKrFileNameProperty::GetValueList(TStrings& list)
{
    // Cleared first. Only the first selected component is asked, and any type other than a skin or
    // a skinned graphic control leaves the list empty.
    list.Clear();
    TPersistent* component = GetComponent(0);
    if (auto* skin = dynamic_cast<TKrSkin*>(component))
        skin->GetGraphicNames(list);
    else if (auto* control = dynamic_cast<TKrSkinGraphicControl*>(component))
        control->GetGraphicNames(list);
}

// TKrClipRectProperty

TPropertyAttributes TKrClipRectProperty::GetAttributes() const { return TPropertyAttributes { paSubProperties, paDialog }; }

void TKrClipRectProperty::Edit()
{
    // value may be null. The bitmap stays empty unless the component is a skinned graphic control;
    // because it is declared before the dialog, it is destroyed after the dialog.
    auto* value = dynamic_cast<TKrClipRect*>(GetOrdValue());
    auto bitmap = std::make_unique<TBitmap>();
    auto dialog = std::make_unique<TKrClipRectDialog>(nullptr);
    if (auto* control = dynamic_cast<TKrSkinGraphicControl*>(GetComponent(0)))
        control->GetGraphicBitmap(*bitmap);
    dialog->SetClipRect(value);
    dialog->SetBitmap(bitmap.get());
    if (dialog->ShowModal() == mrOk)
        Modified();
}

// TKrGraphicsProperty

TPropertyAttributes TKrGraphicsProperty::GetAttributes() const { return TPropertyAttributes { paDialog }; }

void TKrGraphicsProperty::Edit()
{
    auto* value = dynamic_cast<TKrGraphics*>(GetOrdValue());
    auto dialog = std::make_unique<TKrGraphicsDialog>(nullptr);
    // The dialog edits its own Graphics, filled from value, and value is written back only after
    // OK; a null value skips the write-back but still reports Modified.
    dialog->Graphics()->Assign(value);
    if (dialog->ShowModal() != mrOk)
        return;
    if (value)
        value->Assign(dialog->Graphics());
    Modified();
}

// TKrAutoSaveProperty

TPropertyAttributes TKrAutoSaveProperty::GetAttributes() const { return TPropertyAttributes { paDialog }; }

void TKrAutoSaveProperty::Edit()
{
    auto* list = dynamic_cast<TStrings*>(GetOrdValue());
    if (!list)
        return;
    auto dialog = std::make_unique<TKrAutoSaveDialog>(nullptr);
    // A false result means the dialog was cancelled and the list stays as it was; the component is
    // passed as a TWinControl, or as null when it is not one.
    if (!dialog->Execute(dynamic_cast<TWinControl*>(GetComponent(0)), *list))
        return;
    dialog->GetControls(*list);
    Modified();
}

// TKrSkinEditor

void TKrSkinEditor::Edit()
{
    auto dialog = std::make_unique<TKrExportDialog>(nullptr);
    dialog->SetSkin(dynamic_cast<TKrSkin*>(Component()));
    // Modified follows whatever ShowModal returns.
    dialog->ShowModal();
    Modified();
}

void TKrSkinEditor::ExecuteVerb(int index)
{
    if (index == 0)
        Edit();
}

std::string TKrSkinEditor::GetVerb(int index) { return index == 0 ? "Open/Save Skin!" : std::string(); }

int TKrSkinEditor::GetVerbCount() { return 1; }

// TKrImageClipEditor

void TKrImageClipEditor::Edit()
{
    auto dialog = std::make_unique<TKrImageClipDialog>(nullptr);
    // The dialog's picture is filled from the clip's bitmap; another component type leaves it
    // empty, and this editor reports nothing as modified.
    if (auto* clip = dynamic_cast<TKrImageClip*>(Component()))
        dialog->Image()->Picture()->Bitmap()->Assign(clip->ClipBitmap());
    dialog->ShowModal();
}

void TKrImageClipEditor::ExecuteVerb(int index)
{
    if (index == 0)
        Edit();
}

std::string TKrImageClipEditor::GetVerb(int index) { return index == 0 ? "Copy Image..." : std::string(); }

int TKrImageClipEditor::GetVerbCount() { return 1; }

// TKrComposerEditor

void TKrComposerEditor::ExecuteVerb(int index)
{
    if (index == 0)
        Edit();
}

std::string TKrComposerEditor::GetVerb(int index) { return index == 0 ? "Edit Graphics" : std::string(); }

int TKrComposerEditor::GetVerbCount() { return 1; }

void TKrComposerEditor::EditProperty(TPropertyEditor& prop, bool& continueWalk)
{
    // Names compare case-insensitively; clearing continueWalk ends the walk once the Graphics
    // editor has run, so no other property is edited.
    if (AnsiSameText(prop.GetName(), "Graphics")) {
        prop.Edit();
        continueWalk = false;
    }
}

} // namespace tarvo
