#include "design/KrImageClipDlg.h"

#include "design/KrDialogHelpers.h"
#include "host/controls/Clipboard.h"
#include "host/dialogs/FileDialog.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Picture.h"
#include "host/widgets/Button.h"
#include "host/widgets/Image.h"
#include "host/widgets/Panel.h"
#include "host/widgets/ScrollBox.h"

#include <string>

namespace tarvo {

namespace {

// Client area 274 x 177: the picture's pane with a 91-pixel column of
// buttons on the right.
constexpr int DialogWidth = 274;
constexpr int DialogHeight = 177;
constexpr int ButtonColumnWidth = 91;
constexpr int ButtonLeft = 8;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;

// A copy of the picture's bitmap as a 24-bit image, the depth of the file
// and of the clipboard's bitmap whatever the picture's own is.
void Copy24Bit(TImage& image, TBitmap& copy)
{
    copy.Assign(image.Picture()->Bitmap());
    copy.SetPixelFormat(pf24bit);
}

} // namespace

TKrImageClipDialog::TKrImageClipDialog(TComponent* owner)
    : TForm(owner)
{
    SetName("KrImageClipDialog");
    SetCaption("Image clip");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, DialogWidth, DialogHeight);

    FPanel1 = KrNewPanel(this, this, "Panel1", alRight);
    FPanel1->SetWidth(ButtonColumnWidth);
    FPanel2 = KrNewPanel(this, this, "Panel2", alClient);
    FPanel2->SetBorderWidth(4);

    // The pane's sunken frame is the scroll box's own, as in the other
    // design dialogs: a bevel's light edges would vanish against the
    // window colour of the pane.
    FScrollBox1 = new TScrollBox(this);
    FScrollBox1->SetName("ScrollBox1");
    FScrollBox1->SetAlign(alClient);
    FScrollBox1->SetColor(clWindow);
    FScrollBox1->SetParentColor(false);
    FScrollBox1->SetParent(FPanel2);

    FImage = new TImage(this);
    FImage->SetName("Image");
    FImage->SetAutoSize(true);
    FImage->SetCenter(true);
    FImage->SetBounds(FScrollBox1->ClientRect().Left, FScrollBox1->ClientRect().Top, 0, 0);
    FImage->SetParent(FScrollBox1);

    auto button = [this](const std::string& name, const std::string& caption, int top, int tabOrder) {
        auto* b = new TButton(this);
        b->SetName(name);
        b->SetCaption(caption);
        b->SetBounds(ButtonLeft, top, ButtonWidth, ButtonHeight);
        b->SetParent(FPanel1);
        b->SetTabOrder(tabOrder);
        return b;
    };
    FButton1 = button("Button1", "Save as...", 8, 0);
    FButton1->OnClick = [this](TObject* sender) { Button1Click(sender); };
    FButton3 = button("Button3", "To Clipboard", 38, 1);
    FButton3->OnClick = [this](TObject* sender) { Button3Click(sender); };
    FButton2 = button("Button2", "Close", DialogHeight - 8 - ButtonHeight, 2);
    FButton2->SetModalResult(mrCancel);
    FButton2->SetCancel(true);
    FPanel1->SetTabOrder(0);
    FPanel2->SetTabOrder(1);

    FSavePictureDialog = new TSavePictureDialog(this);
    FSavePictureDialog->SetName("SavePictureDialog");
    FSavePictureDialog->SetFilter("Bitmaps (*.bmp)|*.bmp");
}

TKrImageClipDialog::~TKrImageClipDialog() = default;

void TKrImageClipDialog::Button1Click(TObject*)
{
    KrRunReporting([this] {
        if (!FSavePictureDialog->Execute())
            return;
        TBitmap copy;
        Copy24Bit(*FImage, copy);
        copy.SaveToFile(FSavePictureDialog->FileName());
    });
}

void TKrImageClipDialog::Button3Click(TObject*)
{
    KrRunReporting([this] {
        TBitmap copy;
        Copy24Bit(*FImage, copy);
        Clipboard().Assign(&copy);
    });
}

} // namespace tarvo
