/*
 * Edits a list of named bitmaps held in an owned TKrGraphics and shown in an owner-drawn list box,
 * one row per graphic. The button handlers work on FGraphics through the list box's selection. The
 * list's OnChange runs GraphicsChanged, which rebuilds the rows, and ListBoxDrawItem paints each
 * row from the graphic at its index. Add and Replace read a file into a local graphic before
 * touching the list. Edit runs the external editor on a copy, and a double click shows the bitmap
 * in a modal viewer that is published through KrGraphicViewDialog.
 */
#include "design/KrGraphicsDlg.h"

#include "design/KrEditDlg.h"
#include "design/KrGraphicViewDlg.h"
#include "foundation/KrSysUtils.h"
#include "graphics/KrGraphics.h"
#include "host/core/Exceptions.h"
#include "host/core/FileUtils.h"
#include "host/core/Strings.h"
#include "host/dialogs/FileDialog.h"
#include "host/dialogs/MessageDialog.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/Picture.h"
#include "host/widgets/Button.h"
#include "host/widgets/Image.h"
#include "host/widgets/Panel.h"

#include <memory>

namespace tarvo {

namespace {

constexpr int ButtonLeft = 4;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
constexpr int ButtonPitch = 30;

// Clears a pointer to the open viewer when the viewer goes.
struct TViewerReference {
    // The global points at the viewer for exactly this object's lifetime; the destructor clears it
    // whether ShowModal returns or raises.
    explicit TViewerReference(TKrGraphicViewDialog* viewer) { KrGraphicViewDialog = viewer; }
    ~TViewerReference() { KrGraphicViewDialog = nullptr; }
    TViewerReference(const TViewerReference&) = delete;
    TViewerReference& operator=(const TViewerReference&) = delete;
};

} // namespace

TRect KrThumbnailRect(const TRect& row, int width, int height)
{
    // For example, in a row at Top 100 a 320 x 200 bitmap gives 62 x 62 at Top 100, and a 30 x 30
    // bitmap gives 30 x 30 at Top 100 + (62 - 30) / 2 = 116.
    int w = MinInteger(KrGraphicRowHeight, width);
    int h = MinInteger(KrGraphicRowHeight, height);
    return Bounds(row.Left, row.Top + (KrGraphicRowHeight - h) / 2, w, h);
}

std::string KrGraphicCaption(const TKrGraphic& graphic)
{
    const TBitmap* bitmap = graphic.Bitmap();
    // The pixel format's numeric value selects the name from PixelFormatNames.
    return graphic.Name() + " - " + std::to_string(bitmap->Width()) + " x " + std::to_string(bitmap->Height()) + " ("
        + PixelFormatNames[static_cast<size_t>(bitmap->PixelFormat())] + ")";
}

TKrGraphicsDialog::TKrGraphicsDialog(TComponent* owner)
    : TForm(owner)
    , FGraphics(std::make_unique<TKrGraphics>())
{
    SetName("KrGraphicsDialog");
    SetCaption("Graphics Editor");
    SetBorderStyle(bsSizeable);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 382, 358);

    // The buttons stand in a column on the right, OK and Cancel at its foot.
    FButtonPanel = new TPanel(this);
    FButtonPanel->SetName("ButtonPanel");
    FButtonPanel->SetCaption("");
    FButtonPanel->SetBevelOuter(bvNone);
    FButtonPanel->SetWidth(82);
    FButtonPanel->SetAlign(alRight);
    FButtonPanel->SetParent(this);

    FBtnAdd = AddButton(FButtonPanel, "btnAdd", "Add", 0);
    FBtnReplace = AddButton(FButtonPanel, "btnReplace", "Replace", 1);
    FBtnEdit = AddButton(FButtonPanel, "btnEdit", "Edit", 2);
    FBtnDelete = AddButton(FButtonPanel, "btnDelete", "Delete", 3);
    FBtnClear = AddButton(FButtonPanel, "btnClear", "Clear All", 4);
    FBtnMoveUp = AddButton(FButtonPanel, "btnMoveUp", "Move Up", 5);
    FBtnMoveDown = AddButton(FButtonPanel, "btnMoveDown", "Move Down", 6);
    FBtnAdd->OnClick = [this](TObject* sender) { ButtonAddClick(sender); };
    FBtnReplace->OnClick = [this](TObject* sender) { btnReplaceClick(sender); };
    FBtnEdit->OnClick = [this](TObject* sender) { btnEditClick(sender); };
    FBtnDelete->OnClick = [this](TObject* sender) { ButtonDeleteClick(sender); };
    FBtnClear->OnClick = [this](TObject* sender) { ButtonClearClick(sender); };
    FBtnMoveUp->OnClick = [this](TObject* sender) { ButtonMoveUpClick(sender); };
    FBtnMoveDown->OnClick = [this](TObject* sender) { ButtonMoveDownClick(sender); };

    FClosePanel = new TPanel(this);
    FClosePanel->SetName("ClosePanel");
    FClosePanel->SetCaption("");
    FClosePanel->SetBevelOuter(bvNone);
    // 68 pixels high: OK sits at top 8 and Cancel at top 38, each 25 high, which leaves 5 pixels
    // below Cancel.
    FClosePanel->SetHeight(2 * ButtonPitch + 8);
    FClosePanel->SetAlign(alBottom);
    FClosePanel->SetParent(FButtonPanel);
    FClosePanel->SetTabOrder(7);

    FBtnOK = AddButton(FClosePanel, "btnOK", "OK", 0);
    FBtnOK->SetModalResult(mrOk);
    // The modal result already closes the form; the click handler sets the same mrOk again.
    FBtnOK->OnClick = [this](TObject* sender) { SpeedButton1Click(sender); };
    FBtnCancel = AddButton(FClosePanel, "btnCancel", "Cancel", 1);
    FBtnCancel->SetModalResult(mrCancel);
    FBtnCancel->SetCancel(true);
    FBtnCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };

    // The list fills the rest inside a 2-pixel border.
    FListPanel = new TPanel(this);
    FListPanel->SetName("ListPanel");
    FListPanel->SetCaption("");
    FListPanel->SetBevelOuter(bvNone);
    FListPanel->SetBorderWidth(2);
    FListPanel->SetAlign(alClient);
    FListPanel->SetParent(this);

    FListBox = new TListBox(this);
    FListBox->SetName("ListBox");
    FListBox->SetStyle(lbOwnerDrawVariable);
    FListBox->SetItemHeight(KrGraphicRowHeight);
    FListBox->SetAlign(alClient);
    FListBox->SetParent(FListPanel);
    FListBox->OnDrawItem = [this](TWinControl* control, int index, TRect rect, TOwnerDrawState state) {
        ListBoxDrawItem(control, index, rect, state);
    };
    FListBox->OnDblClick = [this](TObject* sender) { ListBoxDblClick(sender); };

    // The button column comes first in tab order, then the list. Within the column the close panel
    // is stop 7, after the seven buttons at stops 0 to 6.
    FButtonPanel->SetTabOrder(0);
    FListPanel->SetTabOrder(1);

    FOpenPictureDialog = new TOpenPictureDialog(this);
    FOpenPictureDialog->SetName("OpenPictureDialog");
    FOpenPictureDialog->SetFilter("Bitmaps (*.bmp)|*.bmp");
    FOpenPictureDialog->SetFileName("*.bmp");
    FOpenPictureDialog->SetOptions(FOpenPictureDialog->Options() + TOpenOptions { ofHideReadOnly });

    // This is hooked last, once the list box exists, because GraphicsChanged writes to its items.
    FGraphics->OnChange = [this](TObject* sender) { GraphicsChanged(sender); };
}

TKrGraphicsDialog::~TKrGraphicsDialog() = default;

TButton* TKrGraphicsDialog::AddButton(
    TWinControl* parent, const std::string& name, const std::string& caption, int row)
{
    auto* button = new TButton(this);
    button->SetName(name);
    button->SetCaption(caption);
    button->SetBounds(ButtonLeft, 8 + row * ButtonPitch, ButtonWidth, ButtonHeight);
    button->SetParent(parent);
    button->SetTabOrder(row);
    return button;
}

void TKrGraphicsDialog::GraphicsChanged(TObject*)
{
    TStrings* items = FListBox->Items();
    // TEnd ends the update in its destructor, so EndUpdate also runs if Clear or Add raises.
    items->BeginUpdate();
    struct TEnd {
        TStrings* Items;
        ~TEnd() { Items->EndUpdate(); }
    } end { items };
    items->Clear();
    for (int i = 0; i < FGraphics->Count(); ++i)
        items->Add("XXX");
}

void TKrGraphicsDialog::ListBoxDrawItem(TWinControl*, int index, TRect rect, TOwnerDrawState)
{
    TCanvas* canvas = FListBox->Canvas();
    canvas->Brush()->SetStyle(bsSolid);
    // The row is filled before the range check, so an index outside the list still gets a blank
    // row.
    canvas->FillRect(rect);
    if (index < 0 || index >= FGraphics->Count())
        return;
    const TKrGraphic* graphic = FGraphics->Graphic(index);
    const TBitmap* bitmap = graphic->Bitmap();
    // An empty bitmap draws no thumbnail, but its caption is still drawn.
    if (!bitmap->Empty())
        canvas->StretchDraw(KrThumbnailRect(rect, bitmap->Width(), bitmap->Height()), bitmap);
    std::string caption = KrGraphicCaption(*graphic);
    // The caption starts 82 pixels from the left, past the largest thumbnail, and is centred down
    // the row.
    canvas->TextOut(KrGraphicCaptionLeft, rect.Top + (rect.Height() - canvas->TextHeight(caption)) / 2, caption);
}

bool TKrGraphicsDialog::PickGraphic(TKrGraphic& graphic)
{
    if (!FOpenPictureDialog->Execute())
        return false;
    const std::string& fileName = FOpenPictureDialog->FileName();
    // The name is set before the load. If LoadFromFile raises, the graphic already carries the new
    // name, so the callers pass a local graphic that they discard.
    graphic.SetName(ExtractFileName(fileName));
    graphic.Bitmap()->LoadFromFile(fileName);
    return true;
}

void TKrGraphicsDialog::ButtonAddClick(TObject*)
{
    try {
        // Because the graphic is local, the list stays unchanged when the picker is cancelled or
        // the file cannot be read.
        TKrGraphic graphic;
        if (!PickGraphic(graphic))
            return;
        int index = FGraphics->Add(&graphic);
        FListBox->SetItemIndex(index);
    } catch (const Exception& e) {
        ReportError(e.Message());
    }
    // This is reached after an error too, but not after a cancelled picker, which returns from
    // inside the try.
    FListBox->Invalidate();
}

void TKrGraphicsDialog::btnReplaceClick(TObject*)
{
    int index = FListBox->ItemIndex();
    if (index < 0)
        return;
    try {
        TKrGraphic graphic;
        if (!PickGraphic(graphic))
            return;
        // The selected graphic takes the new name and bitmap only after the file has been read.
        FGraphics->Graphic(index)->Assign(&graphic);
    } catch (const Exception& e) {
        ReportError(e.Message());
    }
    FListBox->Invalidate();
}

void TKrGraphicsDialog::btnEditClick(TObject*)
{
    int index = FListBox->ItemIndex();
    if (index < 0)
        return;
    {
        TKrEditDialog dialog(nullptr);
        TKrGraphic graphic;
        // The editor works on this copy, and the list's graphic takes the result only when the
        // dialog closes with OK.
        graphic.Assign(FGraphics->Graphic(index));
        dialog.SetGraphic(&graphic);
        if (dialog.Execute())
            FGraphics->Graphic(index)->Assign(&graphic);
    }
    FListBox->Invalidate();
}

void TKrGraphicsDialog::ButtonDeleteClick(TObject*)
{
    int index = FListBox->ItemIndex();
    if (index >= 0) {
        FGraphics->Delete(index);
        // Deleting row 3 moves the selection to row 2, and deleting row 0 leaves it at row 0. A
        // list that becomes empty gets no selection.
        if (FGraphics->Count() > 0)
            FListBox->SetItemIndex(IMax(0, index - 1));
    }
    FListBox->Invalidate();
}

void TKrGraphicsDialog::ButtonClearClick(TObject*)
{
    if (MessageDlg("Clear list?", mtConfirmation, mbOKCancel, 0) == mrOk)
        FGraphics->Clear();
}

void TKrGraphicsDialog::ButtonMoveUpClick(TObject*)
{
    int index = FListBox->ItemIndex();
    // This also returns when nothing is selected, since -1 - 1 is negative.
    if (index - 1 < 0)
        return;
    FGraphics->Move(index, index - 1);
    FListBox->SetItemIndex(index - 1);
}

void TKrGraphicsDialog::ButtonMoveDownClick(TObject*)
{
    int index = FListBox->ItemIndex();
    // The row count stands for the graphics count, because GraphicsChanged rebuilds one row per
    // graphic.
    if (index < 0 || index + 1 >= FListBox->Count())
        return;
    FGraphics->Move(index, index + 1);
    FListBox->SetItemIndex(index + 1);
}

void TKrGraphicsDialog::SpeedButton1Click(TObject*) { SetModalResult(mrOk); }

void TKrGraphicsDialog::ListBoxDblClick(TObject*)
{
    int index = FListBox->ItemIndex();
    if (index < 0)
        return;
    // Viewer and reference both live on the stack. The reference is destroyed first, so the global
    // is already nil when the viewer goes.
    TKrGraphicViewDialog viewer(nullptr);
    TViewerReference reference(&viewer);
    viewer.Image1()->Picture()->SetBitmap(FGraphics->Graphic(index)->Bitmap());
    viewer.ShowModal();
}

void TKrGraphicsDialog::ReportError(const std::string& message) { MessageDlg(message, mtError, { mbOK }, 0); }

} // namespace tarvo
