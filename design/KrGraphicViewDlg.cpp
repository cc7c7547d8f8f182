/*
 * Builds a resizable viewer form. A white scroll box fills the client area and holds an
 * auto-sized, centred image, and pressing Escape anywhere in the form closes it.
 */
#include "design/KrGraphicViewDlg.h"

#include "host/widgets/Image.h"
#include "host/widgets/ScrollBox.h"

namespace tarvo {

// The graphics editor sets this through TViewerReference while its viewer is shown.
TKrGraphicViewDialog* KrGraphicViewDialog = nullptr;

TKrGraphicViewDialog::TKrGraphicViewDialog(TComponent* owner)
    : TForm(owner)
{
    SetName("KrGraphicViewDialog");
    SetCaption("Graphic Viewer");
    SetBorderStyle(bsSizeable);
    SetPosition(poScreenCenter);
    // Key preview sends key presses to the form's OnKeyDown first, so Escape closes the form even
    // when the scroll box has focus.
    SetKeyPreview(true);
    SetBounds(0, 0, 261, 241);

    FScrollBox1 = new TScrollBox(this);
    FScrollBox1->SetName("ScrollBox1");
    FScrollBox1->SetAlign(alClient);
    FScrollBox1->SetColor(clWhite);
    FScrollBox1->SetParent(this);

    FImage1 = new TImage(this);
    FImage1->SetName("Image1");
    FImage1->SetAutoSize(true);
    FImage1->SetCenter(true);
    // At the top left of the scroll box's client area, inside its frame.
    FImage1->SetBounds(FScrollBox1->ClientRect().Left, FScrollBox1->ClientRect().Top, 0, 0);
    FImage1->SetParent(FScrollBox1);

    OnKeyDown = [this](TObject* sender, uint16_t& key, TShiftState shift) { FormKeyDown(sender, key, shift); };
}

void TKrGraphicViewDialog::FormKeyDown(TObject*, uint16_t& key, TShiftState)
{
    if (key == VK_ESCAPE)
        Close();
}

} // namespace tarvo
