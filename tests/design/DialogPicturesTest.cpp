// Pictures of the dialogs for the documentation, drawn headless with the
// demo skin's graphics. They are taken only when TARVO_DIALOG_PNG_DIR
// names a folder; otherwise the test is skipped.

#include "design/KrAutoSaveDlg.h"
#include "design/KrClipRectDlg.h"
#include "design/KrEditDlg.h"
#include "design/KrExportDlg.h"
#include "design/KrGraphicViewDlg.h"
#include "design/KrGraphicsDlg.h"
#include "design/KrImageClipDlg.h"
#include "foundation/KrClasses.h"
#include "graphics/KrGraphics.h"
#include "host/graphics/Picture.h"
#include "host/widgets/ComboBox.h"
#include "host/widgets/Edit.h"
#include "host/widgets/Image.h"
#include "host/widgets/ListBox.h"
#include "host/widgets/Panel.h"
#include "host/widgets/RadioGroup.h"
#include "tests/design/DialogTesting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace tarvo {
namespace {

using test::Headless;

TEST(DialogPicturesTest, DrawsEachDialogWithTheDemoSkin)
{
    // Without the folder nothing could be saved, so the test skips instead of drawing.
    if (!std::getenv("TARVO_DIALOG_PNG_DIR"))
        GTEST_SKIP() << "TARVO_DIALOG_PNG_DIR is not set";
    test::TModalHookGuard hooks;
    // KRXD_INI points at a file in a private folder until the guard goes out of scope.
    test::TKrxdIniGuard ini;
    TKrGraphics skin;
    skin.LoadFromFile(std::string(TARVO_SOURCE_DIR) + "/examples/demo/aurora.krx");
    // A missing graphic gives a negative index, and the ASSERT stops the test before it is used.
    int button = skin.IndexByName("button.bmp");
    ASSERT_GE(button, 0);

    {
        // Each dialog lives in its own block, declared before the hook that captures it by
        // reference, so it outlives its ShowModal or Execute.
        TKrGraphicsDialog dialog(nullptr);
        dialog.Graphics()->Assign(&skin);
        // The hook runs once the dialog is modal; Close ends the modal loop so ShowModal returns
        // and the next block can start.
        Application().AddModalHook([&](TForm&) {
            // Selects the button graphic in the list before the picture is taken.
            dialog.ListBox()->SetItemIndex(button);
            test::SaveDialogPng(dialog, "graphics");
            dialog.Close();
        });
        dialog.ShowModal();
    }
    {
        TKrGraphicViewDialog viewer(nullptr);
        viewer.Image1()->Picture()->SetBitmap(skin.Graphic(button)->Bitmap());
        Application().AddModalHook([&](TForm&) {
            test::SaveDialogPng(viewer, "graphic-view");
            viewer.Close();
        });
        viewer.ShowModal();
    }
    {
        // This dialog is run through Execute rather than ShowModal.
        TKrEditDialog dialog(nullptr);
        dialog.SetGraphic(skin.Graphic(button));
        Application().AddModalHook([&](TForm&) {
            test::SaveDialogPng(dialog, "edit");
            dialog.Close();
        });
        dialog.Execute();
    }
    {
        TKrClipRectDialog dialog(nullptr);
        TKrClipRect clip;
        clip.SetBounds(84, 0, 84, 30);
        dialog.SetClipRect(&clip);
        dialog.SetBitmap(skin.Graphic(button)->Bitmap());
        Application().AddModalHook([&](TForm&) {
            test::SaveDialogPng(dialog, "cliprect");
            dialog.Close();
        });
        dialog.ShowModal();
    }
    {
        // The export dialog needs a skin to work on; the 200 x 120 skinned form provides one for
        // this block only.
        test::TDialogSkinForm skinForm;
        TKrExportDialog dialog(nullptr);
        dialog.SetSkin(skinForm.Skin);
        Application().AddModalHook([&](TForm&) {
            test::SaveDialogPng(dialog, "export");
            dialog.Close();
        });
        dialog.ShowModal();
    }
    {
        test::TDialogSkinForm skinForm;
        TForm* owner = skinForm.Form.get();
        // Each control is owned by the form, which frees it, and is placed on the skin so the
        // auto-save dialog can offer it.
        auto place = [&](TControl* control, const std::string& name) {
            control->SetName(name);
            control->SetParent(skinForm.Skin);
        };
        place(new TEdit(owner), "NameEdit");
        place(new TPanel(owner), "StatusPanel");
        place(new TLabel(owner), "HintLabel");
        place(new TComboBox(owner), "SkinCombo");
        place(new TButton(owner), "HelpButton");
        place(new TListBox(owner), "TrackList");
        // Two of the six names start out in the auto-save list.
        TStringList autoSave;
        autoSave.Add("StatusPanel");
        autoSave.Add("TrackList");
        TKrAutoSaveDialog dialog(nullptr);
        Application().AddModalHook([&](TForm&) {
            // Rows 1 and 3 of the available list are selected, and row 3 is made the current one.
            dialog.ListBox1()->SetSelected(1, true);
            dialog.ListBox1()->SetSelected(3, true);
            dialog.ListBox1()->SetItemIndex(3);
            test::SaveDialogPng(dialog, "autosave");
            dialog.Close();
        });
        dialog.Execute(skinForm.Skin, autoSave);
    }
    {
        // The piece of the background under the stopwatch's logo.
        int background = skin.IndexByName("background.bmp");
        ASSERT_GE(background, 0);
        TBitmap* image = skin.Graphic(background)->Bitmap();
        TBitmap clip;
        clip.SetSize(150, 110);
        // Copies a 150 x 110 piece starting at (24, 24) of the background into the clip bitmap.
        clip.Canvas()->CopyRect(Rect(0, 0, 150, 110), image->Canvas(), Bounds(24, 24, 150, 110));
        TKrImageClipDialog dialog(nullptr);
        // The dialog's image gets a copy of the piece, so the dialog is independent of the local
        // bitmap's lifetime.
        dialog.Image()->Picture()->Bitmap()->Assign(&clip);
        Application().AddModalHook([&](TForm&) {
            test::SaveDialogPng(dialog, "imageclip");
            dialog.Close();
        });
        dialog.ShowModal();
    }
}

} // namespace
} // namespace tarvo
