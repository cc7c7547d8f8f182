/*
 * Builds the modal file dialog around a TFilePicker. The picker owns the folder, its entries, the
 * filter and the status; the form only mirrors that state and turns user actions into picker
 * calls. Up, a filter change, a double click and OK each call the picker. Carry then turns the
 * returned TPickDecision into a form effect: repainting the list through ShowFolder, storing the
 * chosen path and ending with mrOk, or showing a message box. List rows are indexed exactly like
 * FPicker.Entries(), so ShowFolder must follow any picker call that changes the entries.
 */
#include "host/dialogs/FilePickerForm.h"

#include "host/core/FileUtils.h"
#include "host/core/Strings.h"
#include "host/core/Unicode.h"
#include "host/dialogs/MessageDialog.h"
#include "host/dialogs/PicturePreview.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/Font.h"
#include "host/text/TextRenderer.h"
#include "host/widgets/Button.h"
#include "host/widgets/ComboBox.h"
#include "host/widgets/Edit.h"
#include "host/widgets/Label.h"
#include "host/widgets/ListBox.h"
#include "host/widgets/SpeedButton.h"
#include "host/widgets/Theme.h"

#include <algorithm>
#include <array>

namespace tarvo {

namespace {

// Layout, in pixels.
constexpr int Margin = theme::DialogMargin;
constexpr int Gap = theme::DialogGap;
using theme::ButtonHeight;
using theme::ButtonWidth;
using theme::FieldHeight;
// The Up button is square, and its side also sets the height of the folder row that the label and
// folder box are centred in.
constexpr int UpButtonSize = 25;
// The preview keeps this width only while the list still gets at least 120 pixels from the left
// margin; otherwise it narrows.
constexpr int PreviewWidth = 190;
constexpr TColor StatusColor = RGB(196, 43, 28);

// The glyph of the Up button: an arrow rising from a bend, on a background
// of the colour the speed button leaves transparent (its bottom-left
// pixel's).
std::unique_ptr<TBitmap> UpGlyph()
{
    // The whole 16 x 16 square is filled with this colour first, so the bottom-left pixel (0, 15)
    // carries it and the speed button treats it as transparent.
    constexpr TColor Transparent = clFuchsia;
    constexpr TColor Ink = RGB(60, 60, 60);
    auto glyph = std::make_unique<TBitmap>();
    glyph->SetSize(16, 16);
    TCanvas* canvas = glyph->Canvas();
    canvas->Brush()->SetColor(Transparent);
    canvas->FillRect(Rect(0, 0, 16, 16));
    canvas->Brush()->SetColor(Ink);
    canvas->Pen()->SetColor(Ink);
    // Arrowhead with its apex at (8, 2) and its base along y = 7 from x = 3 to x = 13.
    const std::array<TPoint, 3> head { Point(3, 7), Point(8, 2), Point(13, 7) };
    canvas->Polygon(head);
    // The stem runs down from the arrowhead's base; the next rectangle is the foot that turns
    // right at the bottom, giving the bend.
    canvas->FillRect(Rect(7, 7, 9, 13));
    canvas->FillRect(Rect(7, 12, 14, 14));
    return glyph;
}

// The marks in front of the list's rows: a folder, or a page with a
// folded corner, 16 pixels square with (left, top) its corner.
void DrawFolderMark(TCanvas* canvas, int left, int top)
{
    // A tab along the top-left and a body below it in the darker colour, then a lighter inner face
    // inset by one pixel.
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(RGB(214, 160, 48));
    canvas->FillRect(Rect(left + 1, top + 2, left + 7, top + 4));
    canvas->FillRect(Rect(left + 1, top + 4, left + 15, top + 14));
    canvas->Brush()->SetColor(RGB(248, 206, 96));
    canvas->FillRect(Rect(left + 2, top + 6, left + 14, top + 13));
}

void DrawFileMark(TCanvas* canvas, int left, int top)
{
    constexpr TColor Edge = RGB(150, 150, 150);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clWhite);
    // The white page is 10 pixels wide, leaving 3 pixels either side inside the 16-pixel square.
    canvas->FillRect(Rect(left + 3, top + 1, left + 13, top + 15));
    canvas->Pen()->SetColor(Edge);
    // The outline cuts the top-right corner diagonally from (9, 1) to (13, 5); the second polyline
    // draws the fold's two edges inside that cut.
    const std::array<TPoint, 6> outline { Point(left + 3, top + 1), Point(left + 9, top + 1),
        Point(left + 13, top + 5), Point(left + 13, top + 15), Point(left + 3, top + 15), Point(left + 3, top + 1) };
    canvas->Polyline(outline);
    const std::array<TPoint, 3> fold { Point(left + 9, top + 1), Point(left + 9, top + 5), Point(left + 13, top + 5) };
    canvas->Polyline(fold);
}

} // namespace

// The picker is built from the settings before any control exists. Start runs only at the end,
// once the list, status label and name box are there for ShowFolder to fill.
TFilePickerForm::TFilePickerForm(TComponent* owner, const TFilePickerSettings& settings)
    : TForm(owner)
    , FPicker(settings.Filter, settings.FilterIndex, settings.Rules, settings.Hidden)
{
    SetName("FilePicker");
    SetCaption(settings.Title);
    SetBorderStyle(bsSizeable);
    SetPosition(poScreenCenter);

    FLookInLabel = new TLabel(this);
    FLookInLabel->SetName("LookInLabel");
    FLookInLabel->SetCaption("Look &in:");
    FLookInLabel->SetParent(this);

    FFolderEdit = new TEdit(this);
    FFolderEdit->SetName("FolderEdit");
    FFolderEdit->SetReadOnly(true);
    FFolderEdit->SetParent(this);
    FLookInLabel->SetFocusControl(FFolderEdit);

    FUpButton = new TSpeedButton(this);
    FUpButton->SetName("UpButton");
    FUpButton->SetHint("Up one level");
    FUpButton->SetShowHint(true);
    FUpButton->SetGlyph(UpGlyph().get());
    FUpButton->SetParent(this);
    FUpButton->OnClick = [this](TObject*) { GoUp(); };

    FList = new TListBox(this);
    FList->SetName("FileList");
    FList->SetStyle(lbOwnerDrawFixed);
    {
        TBitmap scratch;
        scratch.Canvas()->Font()->Assign(Font());
        // Rows are at least 18 pixels, so the 16-pixel marks keep a pixel above and below; for
        // taller fonts the row is the text height plus 5 (a 15-pixel font gives 20).
        FList->SetItemHeight(std::max(18, scratch.Canvas()->TextHeight("Ag") + 5));
    }
    FList->SetParent(this);
    FList->OnDrawItem = [this](TWinControl*, int index, TRect rect, TOwnerDrawState) { DrawEntry(index, rect); };
    FList->OnClick = [this](TObject*) { ListSelected(); };
    FList->OnDblClick = [this](TObject*) { ListActivated(); };
    FList->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) {
        // Only a bare Backspace goes up; zeroing the key stops the list from handling it as well.
        if (key == VK_BACK && shift.Empty()) {
            key = 0;
            GoUp();
        }
    };

    FStatusLabel = new TLabel(this);
    FStatusLabel->SetName("StatusLabel");
    // Status text can contain folder names with '&', which must show literally rather than as
    // accelerators.
    FStatusLabel->SetShowAccelChar(false);
    FStatusLabel->SetAutoSize(false);
    FStatusLabel->Font()->SetColor(StatusColor);
    FStatusLabel->SetParent(this);

    if (settings.Preview) {
        FPreview = new TPicturePreview(this);
        FPreview->SetName("Preview");
        FPreview->SetParent(this);
    }

    FNameLabel = new TLabel(this);
    FNameLabel->SetName("FileNameLabel");
    FNameLabel->SetCaption("File &name:");
    FNameLabel->SetParent(this);

    FNameEdit = new TEdit(this);
    FNameEdit->SetName("FileNameEdit");
    FNameEdit->SetParent(this);
    FNameLabel->SetFocusControl(FNameEdit);

    FTypeLabel = new TLabel(this);
    FTypeLabel->SetName("FileTypeLabel");
    FTypeLabel->SetCaption(settings.Kind == fdSave ? "Save as &type:" : "Files of &type:");
    FTypeLabel->SetParent(this);

    FTypeCombo = new TComboBox(this);
    FTypeCombo->SetName("FileTypeCombo");
    FTypeCombo->SetStyle(csDropDownList);
    FTypeCombo->SetParent(this);
    FTypeLabel->SetFocusControl(FTypeCombo);
    const TFileFilter& filter = FPicker.Filter();
    for (int i = 0; i < filter.Count(); ++i)
        FTypeCombo->Items()->Add(filter.Items(i).Description);
    // With no filter items the combo still shows a single disabled item, and the picker reports
    // index 1, so item 0 is selected below.
    if (filter.Count() == 0) {
        FTypeCombo->Items()->Add("All files");
        FTypeCombo->SetEnabled(false);
    }
    // The picker counts filter items from 1 and the combo from 0.
    FTypeCombo->SetItemIndex(FPicker.FilterIndex() - 1);
    FTypeCombo->OnChange = [this](TObject*) { FilterChanged(); };

    FOkButton = new TButton(this);
    FOkButton->SetName("OKButton");
    FOkButton->SetCaption(settings.Kind == fdSave ? "&Save" : "&Open");
    FOkButton->SetDefault(true);
    FOkButton->SetParent(this);
    FOkButton->OnClick = [this](TObject*) { OkClick(); };

    FCancelButton = new TButton(this);
    FCancelButton->SetName("CancelButton");
    FCancelButton->SetCaption("Cancel");
    FCancelButton->SetCancel(true);
    // Cancel ends the dialog by its modal result alone; it never goes through the picker or Carry.
    FCancelButton->SetModalResult(mrCancel);
    FCancelButton->SetParent(this);

    // Setting the bounds calls BoundsChanged and therefore Layout, which can now place every
    // control because the Cancel button exists.
    SetBounds(0, 0, settings.Preview ? 720 : 560, 400);
    FPicker.Start(settings.InitialDir, settings.FileName);
    ShowFolder();
    // Only the name part goes into the name box; the folder part is what Start tried to show.
    FNameEdit->SetText(ExtractFileName(settings.FileName));
    SetActiveControl(FNameEdit);
}

TFilePickerForm::~TFilePickerForm() = default;

void TFilePickerForm::BoundsChanged()
{
    TForm::BoundsChanged();
    Layout();
}

void TFilePickerForm::Layout()
{
    // Layout does nothing until the Cancel button, the last control made, exists, and it does not
    // re-enter while it is already placing controls.
    if (!FCancelButton || FLayingOut)
        return;
    FLayingOut = true;
    int w = ClientWidth();
    int h = ClientHeight();
    TBitmap scratch;
    TCanvas* measure = scratch.Canvas();
    measure->Font()->Assign(Font());
    int lineHeight = measure->TextHeight("Ag");
    int labelWidth = 0;
    // The label column is as wide as the widest of the three captions, measured without their '&'
    // accelerator marks.
    for (TLabel* label : { FLookInLabel, FNameLabel, FTypeLabel })
        labelWidth = std::max(labelWidth, measure->TextWidth(theme::StripAccel(label->Caption())));
    int fieldLeft = Margin + labelWidth + Gap;
    auto placeLabel = [&](TLabel* label, int rowTop, int rowHeight) {
        label->SetBounds(Margin, rowTop + (rowHeight - lineHeight) / 2, labelWidth, lineHeight);
    };

    // The folder row.
    int top = Margin;
    placeLabel(FLookInLabel, top, UpButtonSize);
    // The Up button keeps to the right edge but never comes nearer than 40 pixels to the field
    // column, so the folder box keeps at least 36 pixels on a narrow form.
    int upLeft = std::max(fieldLeft + 40, w - Margin - UpButtonSize);
    FUpButton->SetBounds(upLeft, top, UpButtonSize, UpButtonSize);
    FFolderEdit->SetBounds(fieldLeft, top + (UpButtonSize - FieldHeight) / 2, upLeft - 4 - fieldLeft, FieldHeight);

    // The two rows at the bottom.
    int typeTop = h - Margin - ButtonHeight;
    int nameTop = typeTop - 6 - ButtonHeight;
    // Buttons keep to the right edge but leave the name box and type combo at least 60 pixels.
    int buttonLeft = std::max(fieldLeft + 60 + Gap, w - Margin - ButtonWidth);
    int fieldWidth = buttonLeft - Gap - fieldLeft;
    placeLabel(FNameLabel, nameTop, ButtonHeight);
    FNameEdit->SetBounds(fieldLeft, nameTop + (ButtonHeight - FieldHeight) / 2, fieldWidth, FieldHeight);
    FOkButton->SetBounds(buttonLeft, nameTop, ButtonWidth, ButtonHeight);
    placeLabel(FTypeLabel, typeTop, ButtonHeight);
    FTypeCombo->SetBounds(fieldLeft, typeTop + (ButtonHeight - FieldHeight) / 2, fieldWidth, FieldHeight);
    FCancelButton->SetBounds(buttonLeft, typeTop, ButtonWidth, ButtonHeight);

    // The list (and the preview) take the rest, above a status line.
    int listTop = top + UpButtonSize + Gap;
    int statusTop = nameTop - Gap - lineHeight;
    // The list keeps at least 40 pixels of height; on a very short form it can reach into the
    // status line.
    int listBottom = std::max(listTop + 40, statusTop - 4);
    int listRight = w - Margin;
    if (FPreview) {
        // The preview takes the right side, but its left edge stays at least 120 pixels from the
        // margin, and the list ends one Gap before it.
        int previewLeft = std::max(Margin + 120, w - Margin - PreviewWidth);
        FPreview->SetBounds(previewLeft, listTop, w - Margin - previewLeft, listBottom - listTop);
        listRight = previewLeft - Gap;
    }
    FList->SetBounds(Margin, listTop, listRight - Margin, listBottom - listTop);
    FStatusLabel->SetBounds(Margin, statusTop, w - 2 * Margin, lineHeight);
    FLayingOut = false;
}

void TFilePickerForm::DrawEntry(int index, const TRect& rect)
{
    const auto& entries = FPicker.Entries();
    // A row outside the picker's entries is left unpainted.
    if (index < 0 || index >= static_cast<int>(entries.size()))
        return;
    const TFilePicker::TEntry& entry = entries[static_cast<size_t>(index)];
    // The canvas comes with the brush and font of the row's state.
    TCanvas* canvas = FList->Canvas();
    // The whole row is filled first with the state's brush, so a selected row shows its highlight
    // behind the mark.
    canvas->FillRect(rect);
    // Drawing the marks changes the brush colour; it is saved here and restored before the text is
    // drawn.
    TColor brush = canvas->Brush()->Color();
    int markTop = rect.Top + (rect.Height() - 16) / 2;
    if (entry.IsFolder)
        DrawFolderMark(canvas, rect.Left + 3, markTop);
    else
        DrawFileMark(canvas, rect.Left + 3, markTop);
    canvas->Brush()->SetColor(brush);
    canvas->Brush()->SetStyle(bsClear);
    // Text starts 24 pixels in: 3 pixels of padding, the 16-pixel mark and 5 pixels of space.
    // DT_NOPREFIX keeps '&' in file names literal.
    TRect text = Rect(rect.Left + 24, rect.Top, rect.Right - 2, rect.Bottom);
    canvas->DrawText(entry.Name, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void TFilePickerForm::ShowFolder()
{
    FFolderEdit->SetText(FPicker.Folder());
    TStrings* items = FList->Items();
    items->Clear();
    for (const TFilePicker::TEntry& entry : FPicker.Entries())
        items->Add(entry.IsFolder ? entry.Name + "/" : entry.Name);
    // The old selection index would point into the new entries, so the selection is cleared.
    FList->SetItemIndex(-1);
    // The status is copied on every refresh, so an empty status clears an earlier error line.
    FStatusLabel->SetCaption(FPicker.Status());
    if (FPreview)
        FPreview->Clear();
}

void TFilePickerForm::ListSelected()
{
    int index = FList->ItemIndex();
    const auto& entries = FPicker.Entries();
    if (index < 0 || index >= static_cast<int>(entries.size()))
        return;
    const TFilePicker::TEntry& entry = entries[static_cast<size_t>(index)];
    // Selecting a folder leaves the name box alone and blanks the preview.
    if (entry.IsFolder) {
        if (FPreview)
            FPreview->Clear();
        return;
    }
    // Putting the exact name into the name box lets OkClick recognise it as this entry rather than
    // text to submit.
    FNameEdit->SetText(entry.Name);
    if (FPreview)
        FPreview->LoadFromFile(IncludeTrailingPathDelimiter(FPicker.Folder()) + entry.Name);
}

void TFilePickerForm::ListActivated()
{
    int index = FList->ItemIndex();
    if (index < 0)
        return;
    Carry(FPicker.Activate(index));
}

void TFilePickerForm::GoUp()
{
    if (FPicker.Up())
        ShowFolder();
}

void TFilePickerForm::FilterChanged()
{
    // The combo's 0-based index becomes the picker's 1-based one; ShowFolder then shows the newly
    // filtered entries.
    FPicker.SetFilterIndex(FTypeCombo->ItemIndex() + 1);
    ShowFolder();
}

void TFilePickerForm::OkClick()
{
    int index = FList->ItemIndex();
    const auto& entries = FPicker.Entries();
    const TFilePicker::TEntry* selected
        = index >= 0 && index < static_cast<int>(entries.size()) ? &entries[static_cast<size_t>(index)] : nullptr;
    std::string typed = FNameEdit->Text();
    // Enter in the list acts on the entry there; a name taken from the
    // list stands for exactly that entry; with nothing typed, OK enters
    // the folder selected.
    if (selected
        && (ActiveControl() == FList || (!selected->IsFolder && typed == selected->Name)
            || (selected->IsFolder && Trim(typed).empty()))) {
        Carry(FPicker.Activate(index));
        return;
    }
    Carry(FPicker.Submit(typed));
}

void TFilePickerForm::Carry(const TPickDecision& decision)
{
    switch (decision.Action) {
    case paNothing:
        return;
    case paNavigate: {
        // An empty status after navigation means the new folder was read. Only then is the name
        // box cleared, so a path that failed stays there to be corrected.
        bool arrived = FPicker.Status().empty();
        ShowFolder();
        if (arrived)
            FNameEdit->SetText("");
        return;
    }
    case paFilter:
        ShowFolder();
        return;
    case paAccept:
        // The chosen path is kept for FileName(), and setting the modal result ends ShowModal with
        // mrOk.
        FFileName = decision.Path;
        SetModalResult(mrOk);
        return;
    case paRefuse:
        // After the warning, focus goes back to the name box so the name can be edited.
        MessageDlg(decision.Message, mtWarning, { mbOK }, 0);
        if (FNameEdit->CanFocus())
            FNameEdit->SetFocus();
        return;
    case paAskOverwrite:
        // Only Yes accepts the path; No leaves the dialog open with focus on the name box.
        if (MessageDlg(decision.Message, mtWarning, mbYesNo, 0) == mrYes) {
            FFileName = decision.Path;
            SetModalResult(mrOk);
        } else if (FNameEdit->CanFocus()) {
            FNameEdit->SetFocus();
        }
        return;
    }
}

} // namespace tarvo
