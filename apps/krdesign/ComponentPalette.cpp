/*
 * Builds the palette's tabs and class buttons from the registered component pages, and keeps track
 * of the one class chosen for placing. Rebuild copies the pages that have classes. ShowButtons
 * then deletes the buttons of the page shown before and creates one flat speed button per class of
 * the current page, all sharing group 1 with the arrow. BoundsChanged lays the buttons out in
 * rows. Clicks go through ButtonClicked into SetSelectedClass, which raises OnSelect. Resting on a
 * button starts the timer through Hover, and when it fires ShowTip shows the hovered button's hint
 * in a popup form under the button.
 */
#include "apps/krdesign/ComponentPalette.h"

#include "apps/krdesign/PaletteGlyph.h"
#include "host/controls/Form.h"
#include "host/controls/Timer.h"
#include "host/designer/DesignRegistry.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/Font.h"
#include "host/streaming/TypInfo.h"
#include "host/text/TextRenderer.h"
#include "host/widgets/Label.h"
#include "host/widgets/SpeedButton.h"
#include "host/widgets/Theme.h"

#include <algorithm>

namespace tarvo::krdesign {

namespace {

// How long the pointer rests on a button before its tip shows.
constexpr int TipDelay = 600;
// Gap in pixels around the arrow and the button rows; the gap between the arrow and the first
// class button is twice this.
constexpr int Margin = 4;

// The selection arrow, as the palette's first button shows it.
void DrawArrowGlyph(TBitmap& glyph)
{
    // The picture is 24 pixels square and sits inside a 30-pixel button.
    glyph.SetSize(24, 24);
    TCanvas* canvas = glyph.Canvas();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clFuchsia);
    // Fuchsia fills the whole square first, so every pixel outside the arrow, the corners
    // included, has one colour that differs from the arrow's window and text colours.
    canvas->FillRect(Rect(0, 0, 24, 24));
    // The outline runs from the tip at (7,3) down the shaft to (7,19), in to the notch at (11,15),
    // down the tail to (14,21) and (16,20), back up to (13,14), and out to the tip's right side at
    // (18,14).
    const TPoint arrow[] = { Point(7, 3), Point(7, 19), Point(11, 15), Point(14, 21), Point(16, 20), Point(13, 14),
        Point(18, 14) };
    canvas->Brush()->SetColor(clWindow);
    canvas->Pen()->SetColor(clWindowText);
    canvas->Pen()->SetStyle(psSolid);
    // The polygon is filled with the brush's window colour and outlined with the pen's text
    // colour.
    canvas->Polygon(arrow);
}

} // namespace

TComponentPalette::TComponentPalette(TComponent* owner)
    : TCustomControl(owner)
{
    SetColor(theme::Face);
    // The first height fits the tabs and one row of buttons: 24 + 30 + 2 * 4 = 62. PreferredHeight
    // gives the height needed for more rows.
    SetBounds(0, 0, 400, TabHeight + ButtonSize + 2 * Margin);
    FArrow = new TSpeedButton(this);
    FArrow->SetParent(this);
    FArrow->SetFlat(true);
    // Group 1 is also given to every class button, so the arrow and the class buttons act as one
    // set.
    FArrow->SetGroupIndex(1);
    FArrow->SetHint("Select");
    FArrow->SetShowHint(true);
    TBitmap glyph;
    DrawArrowGlyph(glyph);
    FArrow->SetGlyph(&glyph);
    // Down at the start: no class is chosen yet, so the palette begins in selecting mode.
    FArrow->SetDown(true);
    // A click on the arrow stops a pending tip, hides a showing one, and drops the chosen class.
    FArrow->OnClick = [this](TObject*) {
        FTipTimer->SetEnabled(false);
        HideTip();
        SetSelectedClass(nullptr);
    };
    // The arrow gets a tip like the class buttons do.
    FArrow->OnMouseEnter = [this](TObject*) { Hover(FArrow); };
    FArrow->OnMouseLeave = [this](TObject*) { Hover(nullptr); };
    FTipTimer = new TTimer(this);
    FTipTimer->SetEnabled(false);
    FTipTimer->SetInterval(TipDelay);
    // One-shot: the timer switches itself off before it shows the tip, so the tip shows once each
    // time the pointer rests on a button.
    FTipTimer->OnTimer = [this](TObject*) {
        FTipTimer->SetEnabled(false);
        ShowTip();
    };
}

TComponentPalette::~TComponentPalette()
{
    // The tip form has no owner and its OnPaint handler refers to this palette, so the palette
    // frees the form itself here.
    Destroying();
    FTip.reset();
}

void TComponentPalette::Rebuild()
{
    // Remembers the name of the page that shows, so that page stays chosen after the reload if it
    // still has classes. The bounds check covers the first call, when there are no pages yet.
    std::string current = FPageIndex < PageCount() ? FPages[static_cast<size_t>(FPageIndex)].Name : std::string();
    FPages.clear();
    for (const TComponentPage& page : ComponentPages())
        if (!page.Classes.empty())
            FPages.push_back({ page.Name, page.Classes });
    // Falls back to the first page when the remembered page is gone. If two pages have the same
    // name, the last match wins, because the loop does not stop at the first one.
    FPageIndex = 0;
    for (int i = 0; i < PageCount(); ++i)
        if (FPages[static_cast<size_t>(i)].Name == current)
            FPageIndex = i;
    // A chosen class may be gone after the reload, so the choice is dropped before the buttons are
    // made again.
    SetSelectedClass(nullptr);
    ShowButtons();
    Invalidate();
}

std::string TComponentPalette::PageName(int index) const
{
    // An index out of range gives an empty name instead of failing.
    return index >= 0 && index < PageCount() ? FPages[static_cast<size_t>(index)].Name : std::string();
}

void TComponentPalette::SetPageIndex(int index)
{
    // Out-of-range indexes change nothing, and neither does the page that already shows, so a
    // click on the current tab keeps the chosen class.
    if (index < 0 || index >= PageCount() || index == FPageIndex)
        return;
    FPageIndex = index;
    // The chosen class's button goes away with ShowButtons, so the choice is dropped first.
    SetSelectedClass(nullptr);
    ShowButtons();
    Invalidate();
}

int TComponentPalette::PageOf(const std::string& className) const
{
    // Searches every page, not only the one that shows, and returns the first page that has the
    // class.
    for (int i = 0; i < PageCount(); ++i)
        for (const TClassInfo* info : FPages[static_cast<size_t>(i)].Classes)
            if (info->ClassName() == className)
                return i;
    return -1;
}

void TComponentPalette::SetSelectedClass(const TClassInfo* componentClass)
{
    // Choosing the class already chosen raises no OnSelect.
    if (componentClass == FSelected) {
        // Keeps the buttons in step with what code chose.
        if (!componentClass)
            FArrow->SetDown(true);
        return;
    }
    // The new class is stored before the search, so a class that has no button on the page that
    // shows is undone below.
    FSelected = componentClass;
    bool found = false;
    for (auto& [button, info] : FButtons)
        if (info == componentClass) {
            button->SetDown(true);
            found = true;
        }
    // A class that has no button on this page is refused: the choice becomes none and the arrow
    // goes down. OnSelect still fires in this case, even when no class was chosen before.
    if (!found) {
        FSelected = nullptr;
        FArrow->SetDown(true);
    }
    if (OnSelect)
        OnSelect();
}

TSpeedButton* TComponentPalette::ButtonOf(const std::string& className) const
{
    // Only the buttons of the page that shows are searched.
    for (auto& [button, info] : FButtons)
        if (info->ClassName() == className)
            return button;
    return nullptr;
}

void TComponentPalette::ButtonClicked(TSpeedButton* button, const TClassInfo* componentClass)
{
    // A click answers the question a tip would: none shows until the
    // pointer comes to a button again.
    FTipTimer->SetEnabled(false);
    HideTip();
    // A second click on the chosen class goes back to selecting.
    SetSelectedClass(button->Down() && FSelected != componentClass ? componentClass : nullptr);
}

void TComponentPalette::ShowButtons()
{
    // The hovered button may be one about to be deleted, so hover is cleared first; this also
    // stops the timer and hides the tip.
    Hover(nullptr);
    for (auto& [button, info] : FButtons)
        delete button;
    FButtons.clear();
    // With no pages, only the arrow shows.
    if (FPageIndex >= PageCount())
        return;
    for (const TClassInfo* info : FPages[static_cast<size_t>(FPageIndex)].Classes) {
        auto* button = new TSpeedButton(this);
        button->SetParent(this);
        button->SetFlat(true);
        button->SetGroupIndex(1);
        // AllowAllUp lets a click on the chosen button raise it, which ButtonClicked reads as
        // going back to selecting.
        button->SetAllowAllUp(true);
        button->SetHint(info->ClassName());
        button->SetShowHint(true);
        TBitmap glyph;
        LoadPaletteGlyph(info->ClassName(), glyph);
        button->SetGlyph(&glyph);
        // Each handler captures its own button and class by value, so it stays tied to that
        // button.
        button->OnClick = [this, button, info](TObject*) { ButtonClicked(button, info); };
        button->OnMouseEnter = [this, button](TObject*) { Hover(button); };
        button->OnMouseLeave = [this](TObject*) { Hover(nullptr); };
        FButtons.push_back({ button, info });
    }
    FArrow->SetAllowAllUp(true);
    // Every caller has already dropped the chosen class, so the arrow goes down to match.
    FArrow->SetDown(true);
    // Lays out the new buttons at once, without waiting for a resize.
    BoundsChanged();
}

// The arrow, a gap, then the class buttons in rows as wide as the palette.
constexpr int FirstButtonLeft = Margin + TComponentPalette::ButtonSize + 2 * Margin;
// Each button takes its own size plus 2 pixels of gap.
constexpr int ButtonStep = TComponentPalette::ButtonSize + 2;

// The +2 gives back the gap the last button in a row does not need. At width 400, FirstButtonLeft
// is 4 + 30 + 8 = 42, so (400 - 4 - 42 + 2) / 32 = 11 buttons per row. The result is never below
// 1, so narrow widths still divide.
int TComponentPalette::ButtonsPerRow(int width) { return std::max(1, (width - Margin - FirstButtonLeft + 2) / ButtonStep); }

int TComponentPalette::PreferredHeight(int width) const
{
    // Starts at 1 so that one row is kept even when no page has classes.
    size_t most = 1;
    for (const TPage& page : FPages)
        most = std::max(most, page.Classes.size());
    int perRow = ButtonsPerRow(width);
    // Rounds up. For 25 classes at 11 per row: (25 + 10) / 11 = 3 rows, and the height is 24 + 8 +
    // 3 * 32 - 2 = 126.
    int rows = (static_cast<int>(most) + perRow - 1) / perRow;
    return TabHeight + 2 * Margin + rows * ButtonStep - 2;
}

void TComponentPalette::BoundsChanged()
{
    TCustomControl::BoundsChanged();
    // The constructor's SetBounds runs before the arrow exists, so layout waits until FArrow is
    // set.
    if (!FArrow)
        return;
    int top = TabHeight + Margin;
    FArrow->SetBounds(Margin, top, ButtonSize, ButtonSize);
    int perRow = ButtonsPerRow(Width());
    for (size_t i = 0; i < FButtons.size(); ++i) {
        // Buttons fill across, then down. With 11 per row, index 13 goes to column 2 of row 1.
        int column = static_cast<int>(i) % perRow;
        int row = static_cast<int>(i) / perRow;
        FButtons[i].first->SetBounds(FirstButtonLeft + column * ButtonStep, top + row * ButtonStep, ButtonSize, ButtonSize);
    }
}

TRect TComponentPalette::TabRect(int index) const
{
    // Tabs are measured again on each call from the palette's font. Each tab is its name's width
    // plus 20, with 2 pixels between tabs, so a tab's place depends on every name before it.
    TCanvas* canvas = const_cast<TComponentPalette*>(this)->Canvas();
    canvas->Font()->Assign(Font());
    int x = Margin;
    for (int i = 0; i < PageCount(); ++i) {
        int width = canvas->TextWidth(FPages[static_cast<size_t>(i)].Name) + 20;
        if (i == index)
            return Rect(x, 2, x + width, TabHeight);
        x += width + 2;
    }
    // An unknown index gives an empty rectangle.
    return {};
}

void TComponentPalette::Paint()
{
    TCanvas* canvas = Canvas();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(theme::Face);
    canvas->FillRect(ClientRect());
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetColor(theme::Border);
    // The line under the tabs, which the chosen tab breaks below.
    canvas->MoveTo(0, TabHeight - 1);
    canvas->LineTo(Width(), TabHeight - 1);
    canvas->Font()->Assign(Font());
    for (int i = 0; i < PageCount(); ++i) {
        TRect tab = TabRect(i);
        bool active = i == FPageIndex;
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(active ? theme::Field : theme::Face);
        canvas->FillRect(tab);
        theme::DrawFrame(canvas, tab, theme::Border);
        if (active) {
            // The chosen tab opens into the buttons below it.
            canvas->Brush()->SetColor(theme::Field);
            // The fill covers the frame's bottom edge but not its corner pixels. Above it, a
            // 2-pixel accent strip marks the top of the chosen tab.
            canvas->FillRect(Rect(tab.Left + 1, tab.Bottom - 1, tab.Right - 1, tab.Bottom));
            canvas->Brush()->SetColor(theme::Accent);
            canvas->FillRect(Rect(tab.Left, tab.Top, tab.Right, tab.Top + 2));
        }
        canvas->Brush()->SetStyle(bsClear);
        canvas->Font()->SetColor(theme::Text);
        TRect text = tab;
        canvas->DrawText(FPages[static_cast<size_t>(i)].Name, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // Buttons sit on the field colour of the chosen tab.
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(theme::Field);
    // The area below the tabs is painted after the tabs, in the field colour.
    canvas->FillRect(Rect(0, TabHeight, Width(), Height()));
}

void TComponentPalette::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseDown(button, shift, x, y);
    // Only a left press on the tab strip changes the page.
    if (button != mbLeft || y >= TabHeight)
        return;
    // Tabs are 2 pixels apart and never overlap, so at most one tab takes the press.
    for (int i = 0; i < PageCount(); ++i)
        if (PtInRect(TabRect(i), Point(x, y)))
            SetPageIndex(i);
}

// Tips

void TComponentPalette::Hover(TSpeedButton* button)
{
    // Staying on the same button does not restart the delay.
    if (button == FHovered)
        return;
    FHovered = button;
    HideTip();
    // Switching the timer off and then on restarts the delay for the new button; with no button
    // the timer stays off.
    FTipTimer->SetEnabled(false);
    if (button)
        FTipTimer->SetEnabled(true);
}

// A tip that exists but is hidden counts as none.
TForm* TComponentPalette::Tip() const { return FTip && FTip->Visible() ? FTip.get() : nullptr; }

void TComponentPalette::ShowTip()
{
    TForm* form = GetParentForm();
    // No tip is shown without a hovered button, or when the palette has no parent form or that
    // form is hidden.
    if (!FHovered || !form || !form->Visible())
        return;
    // The tip form and its label are made on first use and kept for later tips.
    if (!FTip) {
        FTip = std::make_unique<TForm>(nullptr);
        FTip->SetPopupParent(form);
        FTip->SetColor(clInfoBk);
        FTip->SetName("PaletteTip");
        FTip->OnPaint = [this](TObject*) { theme::DrawFrame(FTip->Canvas(), Rect(0, 0, FTip->Width(), FTip->Height()), theme::Border); };
        // The label belongs to the tip form and sits at (5,3) inside it.
        FTipLabel = new TLabel(FTip.get());
        FTipLabel->SetName("TipLabel");
        FTipLabel->SetParent(FTip.get());
        FTipLabel->SetAutoSize(true);
        FTipLabel->SetTransparent(true);
        FTipLabel->SetLeft(5);
        FTipLabel->SetTop(3);
    }
    FTipLabel->SetCaption(FHovered->Hint());
    // The tip is sized to the label plus 5 pixels on each side and 3 pixels above and below: width
    // + 10 and height + 6.
    FTip->SetBounds(FTip->Left(), FTip->Top(), FTipLabel->Width() + 10, FTipLabel->Height() + 6);
    TPoint origin = FHovered->FormOrigin();
    // The button's place in the form, plus the form's Left and Top, puts the tip at the button's
    // left edge, 2 pixels below the button.
    FTip->ShowPopup(form->Left() + origin.X, form->Top() + origin.Y + FHovered->Height() + 2);
}

void TComponentPalette::HideTip()
{
    if (FTip && FTip->Visible())
        FTip->Hide();
}

} // namespace tarvo::krdesign
