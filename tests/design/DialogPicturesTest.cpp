// Pictures of the dialogs for the documentation, drawn headless with the
// demo skin's graphics. They are taken only when TARVO_DIALOG_PNG_DIR
// names a folder; otherwise the test is skipped.

#include "design/KrClipRectDlg.h"
#include "design/KrEditDlg.h"
#include "design/KrGraphicViewDlg.h"
#include "design/KrGraphicsDlg.h"
#include "foundation/KrClasses.h"
#include "graphics/KrGraphics.h"
#include "host/graphics/Picture.h"
#include "host/widgets/Image.h"
#include "host/widgets/ListBox.h"
#include "tests/design/DialogTesting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace tarvo {
namespace {

using test::Headless;

TEST(DialogPicturesTest, DrawsEachDialogWithTheDemoSkin)
{
    if (!std::getenv("TARVO_DIALOG_PNG_DIR"))
        GTEST_SKIP() << "TARVO_DIALOG_PNG_DIR is not set";
    test::TModalHookGuard hooks;
    test::TKrxdIniGuard ini;
    TKrGraphics skin;
    skin.LoadFromFile(std::string(TARVO_SOURCE_DIR) + "/examples/demo/aurora.krx");
    int button = skin.IndexByName("button.bmp");
    ASSERT_GE(button, 0);

    {
        TKrGraphicsDialog dialog(nullptr);
        dialog.Graphics()->Assign(&skin);
        Application().AddModalHook([&](TForm&) {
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
}

} // namespace
} // namespace tarvo
