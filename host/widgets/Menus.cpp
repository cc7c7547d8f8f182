/*
 * Converts shortcuts between a key with modifiers, a packed TShortCut and display text, and runs
 * menus on screen. A TMenuItem tree hangs from each TMenu's root item, and any change to an item
 * travels up through Changed to MenuChanged, which closes or repaints what is showing. An open
 * menu is a TMenuTracker that the menu creates on its first popup: level 0 lists an item's visible
 * sub-items, and each submenu becomes the next level, whose popup parent is the level before it. A
 * hover timer delays submenu switches, and the hiding of level 0 is reported to the menu through
 * PopupsClosed. TMainMenu adds a TMenuBar to its form; the bar and the tracker share FDropped and
 * FClosedByPress so that a press which closes a submenu does not drop it again.
 */
#include "host/widgets/Menus.h"

#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/controls/Timer.h"
#include "host/core/Exceptions.h"
#include "host/core/Unicode.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/Font.h"
#include "host/platform/Backend.h"
#include "host/streaming/TypInfo.h"
#include "host/text/TextRenderer.h"
#include "host/widgets/Theme.h"

#include <algorithm>
#include <array>

namespace tarvo {

// Shortcuts

namespace {

// One display name for a virtual-key code, used both to format and to parse shortcuts.
struct TKeyName {
    uint16_t Key;
    const char* Name;
};

// Searched in order by KeyName. Because TextToShortCut parses by trying every key code through
// KeyName, each name here is also accepted as input.
constexpr std::array<TKeyName, 25> KeyNames { {
    { VK_BACK, "BkSp" },
    { VK_TAB, "Tab" },
    { VK_RETURN, "Enter" },
    { VK_ESCAPE, "Esc" },
    { VK_SPACE, "Space" },
    { VK_PRIOR, "PgUp" },
    { VK_NEXT, "PgDn" },
    { VK_END, "End" },
    { VK_HOME, "Home" },
    { VK_LEFT, "Left" },
    { VK_UP, "Up" },
    { VK_RIGHT, "Right" },
    { VK_DOWN, "Down" },
    { VK_INSERT, "Ins" },
    { VK_DELETE, "Del" },
    { VK_MULTIPLY, "Num *" },
    { VK_ADD, "Num +" },
    { VK_SUBTRACT, "Num -" },
    { VK_DECIMAL, "Num ." },
    { VK_DIVIDE, "Num /" },
    { VK_APPS, "Menu" },
    { VK_PAUSE, "Pause" },
    { VK_CAPITAL, "Caps Lock" },
    { VK_SHIFT, "Shift" },
    { VK_CONTROL, "Ctrl" },
} };

// The low byte of a TShortCut holds the key code, and the modifier flags are tested separately
// with scShift, scCtrl and scAlt. ShortCut refuses keys above this mask, so a key code always fits
// inside it.
constexpr TShortCut KeyMask = 0x00FF;

// Letters and digits come back as their own character, because their virtual-key codes equal the
// characters. F keys are numbered from VK_F1 (VK_F1 + 9 gives "F10"), keypad digits become "Num
// 0".."Num 9", and the table covers the rest. An empty string means the key has no name, and
// callers treat it as "no shortcut text".
std::string KeyName(uint16_t key)
{
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return std::string(1, static_cast<char>(key));
    if (key >= VK_F1 && key <= VK_F24)
        return "F" + std::to_string(key - VK_F1 + 1);
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9)
        return "Num " + std::to_string(key - VK_NUMPAD0);
    for (const TKeyName& entry : KeyNames)
        if (entry.Key == key)
            return entry.Name;
    return {};
}

// The keys that can act as menu accelerators.
bool IsAlphaNumKey(uint16_t key) { return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'); }

} // namespace

// Only Shift, Ctrl and Alt are kept from shift; any other flags in it are dropped. For example,
// 'S' with Ctrl gives 'S' | scCtrl. A key of 0 or one above KeyMask gives scNone.
TShortCut ShortCut(uint16_t key, TShiftState shift)
{
    if (key == 0 || key > KeyMask)
        return scNone;
    TShortCut result = key;
    if (shift.Contains(ssShift))
        result |= scShift;
    if (shift.Contains(ssCtrl))
        result |= scCtrl;
    if (shift.Contains(ssAlt))
        result |= scAlt;
    return result;
}

// shift is cleared first, so only the three modifier flags that the shortcut carries come back.
void ShortCutToKey(TShortCut shortCut, uint16_t& key, TShiftState& shift)
{
    key = shortCut & KeyMask;
    shift = {};
    shift.Set(ssShift, (shortCut & scShift) != 0);
    shift.Set(ssCtrl, (shortCut & scCtrl) != 0);
    shift.Set(ssAlt, (shortCut & scAlt) != 0);
}

// Modifiers are always written in the order Shift, Ctrl, Alt, whatever order they were set in; 'S'
// | scCtrl | scShift gives "Shift+Ctrl+S". When the key has no name the whole result is empty, so
// Measure and Paint leave that row's shortcut column blank.
std::string ShortCutToText(TShortCut shortCut)
{
    std::string name = KeyName(shortCut & KeyMask);
    if (name.empty())
        return {};
    std::string text;
    if (shortCut & scShift)
        text += "Shift+";
    if (shortCut & scCtrl)
        text += "Ctrl+";
    if (shortCut & scAlt)
        text += "Alt+";
    return text + name;
}

// Matching ignores case: "ctrl+shift+s" sets both bits, and "s" then matches the name "S". Text
// whose key matches no name gives scNone, and any modifiers found are dropped with it.
TShortCut TextToShortCut(std::string_view text)
{
    TShortCut modifiers = scNone;
    // Modifiers in any order, each followed by '+'; what is left names the
    // key (which may itself be "+" or "Num +").
    for (;;) {
        // Each pass strips every prefix it finds. The loop ends at the first pass that strips
        // none.
        bool found = false;
        for (auto [prefix, bit] : { std::pair { "shift+", scShift }, std::pair { "ctrl+", scCtrl }, std::pair { "alt+", scAlt } }) {
            std::string_view p = prefix;
            // The strict comparison keeps a prefix from taking the whole text. "Ctrl+Shift" strips
            // "ctrl+", but its remaining "Shift" is too short for "shift+" and so matches the key
            // named "Shift".
            if (text.size() > p.size() && LowerCase(text.substr(0, p.size())) == p) {
                modifiers |= bit;
                text.remove_prefix(p.size());
                found = true;
            }
        }
        if (!found)
            break;
    }
    // Tries every key code from 1 to 255 and returns the first whose name matches.
    for (uint16_t key = 1; key <= KeyMask; ++key) {
        std::string name = KeyName(key);
        if (!name.empty() && AnsiSameText(name, text))
            return static_cast<TShortCut>(key | modifiers);
    }
    return scNone;
}

// The popups of an open menu

namespace {

// Sizes of a menu popup's parts, in pixels.
constexpr int PopupBorder = 1;
constexpr int PopupPadding = 2;
// The left column that holds the check mark or radio dot. Captions and separator lines start after
// it.
constexpr int CheckGutter = 26;
// The space between the widest caption and the shortcut column. It is added only when some row has
// shortcut text.
constexpr int ShortCutGap = 24;
// The right column for the submenu arrow, reserved on every row whether it has a submenu or not.
constexpr int ArrowArea = 20;
constexpr int SeparatorHeight = 7;
constexpr int MinPopupWidth = 120;
// How long the pointer rests on an item before its submenu opens (or the
// submenu of another item closes).
constexpr int SubmenuDelay = 250;
// The space around a top-level caption on the bar.
constexpr int BarItemPadding = 8;

// The row height of popups and of the bar: the text height of "0" plus 8, but never below 20. A
// text height of 15 gives 23, and one of 10 gives 20.
int ItemHeight(const TFont& font) { return std::max(20, TTextRenderer().TextHeight(font, "0") + 8); }

} // namespace

class TMenuPopupForm;

// The open levels of one menu. Levels are popup forms kept for reuse; a
// level is open while its form shows.
class TMenuTracker {
public:
    // Owned by the menu's FTracker, which TMenu::OpenPopup creates on first use and keeps for
    // later popups.
    explicit TMenuTracker(TMenu& menu);
    ~TMenuTracker();

    // Opens the first level with the sub-items of item.
    void Open(TMenuItem* item, TForm* parent, TPoint at, bool selectFirst, int leftOf, int above);
    // Opens the submenu of level's highlighted item as the next level.
    void OpenSubmenu(int level, bool selectFirst);
    // Closes level and every level after it.
    void CloseFrom(int level);
    void CloseAll() { CloseFrom(0); }
    // The form of an open level, or nil.
    TMenuPopupForm* Level(int level) const;
    // Closes every level, then runs item (this object may be gone after).
    void Run(TMenuItem* item);
    // The pointer moved onto another item of level.
    void HotChanged(int level);
    // The pointer is inside level: the levels before it keep highlighting
    // the items whose submenus are open.
    void PointerInside(int level);
    // A level's form was hidden.
    void LevelHidden(int level);
    // The keyboard navigation of one open level, forwarded from that level's form.
    void KeyDown(int level, uint16_t key, TShiftState shift);

private:
    // Runs when the hover delay ends. It makes the open submenu match the hot row of FHoverLevel.
    void SyncSubmenu();

    TMenu& FMenu;
    // Indexed by level. A closed level's form is hidden, not destroyed, and the next Open or
    // OpenSubmenu for that level reuses it.
    std::vector<std::unique_ptr<TMenuPopupForm>> FLevels;
    // Works as a one-shot timer, because OnTimer disables it. HotChanged restarts it on every move
    // to a new row.
    std::unique_ptr<TTimer> FHoverTimer;
    // The level whose hot row changed last; SyncSubmenu acts on it.
    int FHoverLevel { -1 };
    // The tracker itself is closing levels.
    bool FClosing { false };
};

// One level of an open menu: the visible sub-items of an item in a column.
class TMenuPopupForm : public TForm {
public:
    TMenuPopupForm(TMenuTracker& tracker, int level);

    void Open(TMenuItem* item, TForm* parent, TPoint at, bool selectFirst, int leftOf, int above);
    TMenuItem* Item() const { return FItem; }
    const std::vector<TMenuItem*>& Rows() const { return FRows; }
    int Hot() const { return FHot; }
    void SetHot(int row);
    TRect RowRect(int row) const;
    int RowAt(TPoint point) const;
    // The next row after from (-1: from the start or the end) in direction
    // that the user can pick, wrapping; -1 when there is none.
    int NextRow(int from, int direction) const;

    void Paint() override;
    bool WantsKey(uint16_t, TShiftState) const override { return true; }
    void KeyDown(uint16_t& key, TShiftState shift) override;

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void CMMouseLeave(TMessage& message) override;
    void CMVisibleChanged(TMessage& message) override;

private:
    // Lays the rows out and sizes the form to them.
    void Measure();
    // The font of item's row: the form's, in bold for the default item.
    void GetRowFont(const TMenuItem* item, TFont& font) const;

    TMenuTracker& FTracker;
    int FLevel;
    // The item whose sub-items this level lists.
    TMenuItem* FItem { nullptr };
    // Only the visible sub-items, collected at Open. Row numbers index FRows and FRowRects alike.
    std::vector<TMenuItem*> FRows;
    std::vector<TRect> FRowRects;
    // The highlighted row, or -1 for none.
    int FHot { -1 };
    // The width of the widest shortcut text, set by Measure. Paint starts the shortcut column this
    // far left of the arrow area, so that every shortcut lines up.
    int FShortCutWidth { 0 };
};

TMenuTracker::TMenuTracker(TMenu& menu)
    : FMenu(menu)
    , FHoverTimer(std::make_unique<TTimer>(nullptr))
{
    // Stays off until the first HotChanged.
    FHoverTimer->SetEnabled(false);
    FHoverTimer->SetInterval(SubmenuDelay);
    // Disabling first makes each started wait produce at most one SyncSubmenu.
    FHoverTimer->OnTimer = [this](TObject*) {
        FHoverTimer->SetEnabled(false);
        SyncSubmenu();
    };
}

TMenuTracker::~TMenuTracker()
{
    // Any LevelHidden raised while the forms go then reports the close as made by the menu.
    FClosing = true;
    // The deepest level goes first, so no form outlives its popup parent.
    while (!FLevels.empty())
        FLevels.pop_back();
}

// A hidden form counts as a closed level. Callers therefore stop at the first level that gives
// nil, and levels that are open always start at 0 and have no gaps.
TMenuPopupForm* TMenuTracker::Level(int level) const
{
    if (level < 0 || level >= static_cast<int>(FLevels.size()))
        return nullptr;
    TMenuPopupForm* form = FLevels[static_cast<size_t>(level)].get();
    return form->Visible() ? form : nullptr;
}

// Closing everything first makes a new popup replace whatever menu was showing. The level 0 form
// is created once and then reused.
void TMenuTracker::Open(TMenuItem* item, TForm* parent, TPoint at, bool selectFirst, int leftOf, int above)
{
    CloseAll();
    if (FLevels.empty())
        FLevels.push_back(std::make_unique<TMenuPopupForm>(*this, 0));
    FLevels[0]->Open(item, parent, at, selectFirst, leftOf, above);
}

// Only a selectable hot item with visible sub-items opens. If the next level already shows that
// item, it stays open and at most gets its first row highlighted, which keyboard opening needs.
// Otherwise the deeper levels close, and the form for the next level is reused or created.
void TMenuTracker::OpenSubmenu(int level, bool selectFirst)
{
    TMenuPopupForm* form = Level(level);
    if (!form || form->Hot() < 0)
        return;
    TMenuItem* item = form->Rows()[static_cast<size_t>(form->Hot())];
    if (!item->Selectable() || !item->HasSubmenu())
        return;
    if (TMenuPopupForm* open = Level(level + 1); open && open->Item() == item) {
        if (selectFirst && open->Hot() < 0)
            open->SetHot(open->NextRow(-1, 1));
        return;
    }
    CloseFrom(level + 1);
    if (static_cast<int>(FLevels.size()) <= level + 1)
        FLevels.push_back(std::make_unique<TMenuPopupForm>(*this, level + 1));
    // The new level overlaps the parent's right border by one pixel. Its top is raised by the
    // border and the padding, so that its first row lines up with the hot row. With the parent at
    // Left 100 and Width 150, the new level opens at x 249; if that overflows the work area, it
    // ends at 101, the parent's inner left edge. The -1 for above makes a vertical overflow clamp
    // to the bottom of the work area instead of flipping upward.
    TRect row = form->RowRect(form->Hot());
    // Beside the item, its first row level with the item; on the left of
    // the level when there is no room on the right.
    TPoint at = Point(form->Left() + form->Width() - PopupBorder, form->Top() + row.Top - PopupBorder - PopupPadding);
    FLevels[static_cast<size_t>(level + 1)]->Open(item, form, at, selectFirst, form->Left() + PopupBorder, -1);
}

// Does nothing when level is not open. FClosing is saved and restored, not just cleared, so a
// close nested inside the destructor or another close keeps the outer value. While it is set, a
// hiding of level 0 is reported as PopupsClosed(true).
void TMenuTracker::CloseFrom(int level)
{
    TMenuPopupForm* form = Level(level);
    if (!form)
        return;
    bool wasClosing = FClosing;
    FClosing = true;
    // Hiding a level hides the levels after it, which are its popups.
    form->Hide();
    FClosing = wasClosing;
}

// The popups are closed before Click, so the handler runs with no menu showing and may even
// destroy the menu. For that reason nothing follows the call.
void TMenuTracker::Run(TMenuItem* item)
{
    CloseAll();
    item->Click();
}

// Disabling and then re-enabling starts the interval again. The submenu switch therefore happens
// SubmenuDelay milliseconds after the pointer last reached a new row.
void TMenuTracker::HotChanged(int level)
{
    FHoverLevel = level;
    FHoverTimer->SetEnabled(false);
    FHoverTimer->SetEnabled(true);
}

// Walks from level back to 1. In each parent it highlights again the row of the item that the
// child level shows, which undoes highlights left on other rows while the pointer crossed the
// parent. Example: File's submenu is open, and the pointer slides from File down to Edit and then
// right into the submenu within 250 ms. File becomes hot again, the pending switch for level 0 is
// stopped, and File's submenu stays open.
void TMenuTracker::PointerInside(int level)
{
    for (int k = level; k > 0; --k) {
        TMenuPopupForm* parent = Level(k - 1);
        TMenuPopupForm* child = Level(k);
        if (!parent || !child)
            return;
        const auto& rows = parent->Rows();
        auto it = std::find(rows.begin(), rows.end(), child->Item());
        if (it != rows.end())
            parent->SetHot(static_cast<int>(it - rows.begin()));
    }
    // A pending switch of a level before this one is called off.
    if (FHoverLevel < level)
        FHoverTimer->SetEnabled(false);
}

// Does nothing when the hot row already has its level open. Otherwise it opens the hot row's
// submenu, or closes the deeper levels when that row has no visible sub-items.
void TMenuTracker::SyncSubmenu()
{
    TMenuPopupForm* form = Level(FHoverLevel);
    if (!form || form->Hot() < 0)
        return;
    TMenuItem* item = form->Rows()[static_cast<size_t>(form->Hot())];
    TMenuPopupForm* open = Level(FHoverLevel + 1);
    if (open && open->Item() == item)
        return;
    if (item->HasSubmenu())
        OpenSubmenu(FHoverLevel, false);
    else
        CloseFrom(FHoverLevel + 1);
}

// Only level 0 matters, because deeper levels hide along with it. byMenu is true when the tracker
// closed the menu itself (CloseFrom, Run or the destructor), and false when the form was hidden by
// other means.
void TMenuTracker::LevelHidden(int level)
{
    if (level != 0)
        return;
    FHoverTimer->SetEnabled(false);
    FMenu.PopupsClosed(FClosing);
}

// A hot row of -1 is handled by NextRow, so Down from no highlight goes to the first selectable
// row and Up goes to the last.
void TMenuTracker::KeyDown(int level, uint16_t key, TShiftState shift)
{
    TMenuPopupForm* form = Level(level);
    if (!form)
        return;
    int hot = form->Hot();
    TMenuItem* item = hot >= 0 ? form->Rows()[static_cast<size_t>(hot)] : nullptr;
    switch (key) {
    case VK_DOWN:
        form->SetHot(form->NextRow(hot, 1));
        return;
    case VK_UP:
        form->SetHot(form->NextRow(hot, -1));
        return;
    case VK_HOME:
        form->SetHot(form->NextRow(-1, 1));
        return;
    case VK_END:
        form->SetHot(form->NextRow(-1, -1));
        return;
    // Right opens the hot item's submenu. Otherwise it asks the menu to move to the next top-level
    // menu; only TMainMenu does anything there, and the base TMenu returns false.
    case VK_RIGHT:
        if (item && item->Selectable() && item->HasSubmenu())
            OpenSubmenu(level, true);
        else
            FMenu.StepTopLevel(1);
        return;
    // In a submenu, Left closes that level and hands the keys back to its parent. At level 0 it
    // steps to the previous top-level menu.
    case VK_LEFT:
        if (level > 0)
            CloseFrom(level);
        else
            FMenu.StepTopLevel(-1);
        return;
    case VK_RETURN:
    case VK_SPACE:
        if (!item || !item->Selectable())
            return;
        if (item->HasSubmenu())
            OpenSubmenu(level, true);
        else
            Run(item);
        return;
    case VK_ESCAPE:
        CloseFrom(level);
        return;
    case VK_MENU:
    // Alt (VK_MENU) and F10 (VK_F1 + 9) close the whole menu.
    case VK_F1 + 9:
        CloseAll();
        return;
    default:
        break;
    }
    // Letters and digits without Ctrl pick the first selectable row whose caption's accelerator
    // matches by theme::IsAccel. That row is highlighted and then either opens its submenu or
    // runs.
    if (!IsAlphaNumKey(key) || shift.Contains(ssCtrl))
        return;
    const auto& rows = form->Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i]->Selectable() || !theme::IsAccel(key, rows[i]->Caption()))
            continue;
        form->SetHot(static_cast<int>(i));
        if (rows[i]->HasSubmenu())
            OpenSubmenu(level, true);
        else
            Run(rows[i]);
        return;
    }
}

TMenuPopupForm::TMenuPopupForm(TMenuTracker& tracker, int level)
    : TForm(nullptr)
    , FTracker(tracker)
    , FLevel(level)
{
    // Click and double-click events are turned off, because the form handles presses and releases
    // in MouseDown and MouseUp.
    SetControlStyle(ControlStyle() - TControlStyle { csDoubleClicks, csClickEvents });
    SetColor(theme::Field);
    SetPopupTakesKeys(true);
}

// Measure and Paint both use this, so a default item's bold caption is measured with the same font
// that draws it.
void TMenuPopupForm::GetRowFont(const TMenuItem* item, TFont& font) const
{
    font.Assign(Font());
    if (item->Default())
        font.SetStyle(font.Style() + TFontStyles { fsBold });
}

// The rows are collected again from the visible sub-items on each open, so changes made between
// opens show. If the form would pass the right edge of the work area, it moves to end at leftOf,
// or to the work area's right edge when leftOf is negative; the bottom works the same way with
// above. The top-left is then clamped onto the work area. Example: at.Y 700, Height 200, work
// bottom 768 and above 680 give y 480.
void TMenuPopupForm::Open(TMenuItem* item, TForm* parent, TPoint at, bool selectFirst, int leftOf, int above)
{
    FItem = item;
    FRows.clear();
    for (int i = 0; i < item->Count(); ++i)
        if (item->Items(i)->Visible())
            FRows.push_back(item->Items(i));
    FHot = selectFirst ? NextRow(-1, 1) : -1;
    SetPopupParent(parent);
    Measure();
    TRect work = Application().Backend().WorkArea();
    int x = at.X;
    int y = at.Y;
    if (x + Width() > work.Right)
        x = leftOf >= 0 ? leftOf - Width() : work.Right - Width();
    if (y + Height() > work.Bottom)
        y = above >= 0 ? above - Height() : work.Bottom - Height();
    x = std::max(x, static_cast<int>(work.Left));
    y = std::max(y, static_cast<int>(work.Top));
    Invalidate();
    ShowPopup(x, y);
}

// Rows are stacked from y 3 (border plus padding): separators are 7 pixels high and text rows are
// ItemHeight of their font. Width is 1 + 26 + widest caption + (24 + widest shortcut, when any row
// has one) + 20 + 1, but at least 120. A caption of 80 with a shortcut of 40 gives 192. Captions
// are measured with their accelerator marks stripped.
void TMenuPopupForm::Measure()
{
    TTextRenderer renderer;
    int captionWidth = 0;
    FShortCutWidth = 0;
    FRowRects.clear();
    int y = PopupBorder + PopupPadding;
    for (TMenuItem* item : FRows) {
        int height = SeparatorHeight;
        if (!item->IsLine()) {
            TFont font;
            GetRowFont(item, font);
            height = ItemHeight(font);
            captionWidth = std::max(captionWidth, renderer.TextWidth(font, theme::StripAccel(item->Caption())));
            FShortCutWidth = std::max(FShortCutWidth, renderer.TextWidth(font, ShortCutToText(item->ShortCut())));
        }
        FRowRects.push_back(Rect(PopupBorder, y, 0, y + height));
        y += height;
    }
    int width = PopupBorder + CheckGutter + captionWidth + (FShortCutWidth > 0 ? ShortCutGap + FShortCutWidth : 0)
        + ArrowArea + PopupBorder;
    width = std::max(width, MinPopupWidth);
    for (TRect& r : FRowRects)
        r.Right = width - PopupBorder;
    SetBounds(Left(), Top(), width, y + PopupPadding + PopupBorder);
}

// Gives an empty rect for a row number out of range.
TRect TMenuPopupForm::RowRect(int row) const
{
    if (row < 0 || row >= static_cast<int>(FRowRects.size()))
        return {};
    return FRowRects[static_cast<size_t>(row)];
}

// Gives -1 over the border and padding, which no row rect covers.
int TMenuPopupForm::RowAt(TPoint point) const
{
    for (size_t i = 0; i < FRowRects.size(); ++i)
        if (PtInRect(FRowRects[i], point))
            return static_cast<int>(i);
    return -1;
}

// Steps in direction, wrapping, across at most n rows, so from itself is checked last: a lone
// selectable row returns itself. When from is -1, the start is n-1 going down and 0 going up, so
// the first step lands on row 0 or on row n-1. The double modulo keeps a negative step in range:
// with n 5, from 0 and direction -1, it gives (-1 % 5 + 5) % 5 = 4.
int TMenuPopupForm::NextRow(int from, int direction) const
{
    int n = static_cast<int>(FRows.size());
    if (n == 0)
        return -1;
    int start = from < 0 ? (direction > 0 ? n - 1 : 0) : from;
    for (int step = 1; step <= n; ++step) {
        int i = ((start + direction * step) % n + n) % n;
        if (FRows[static_cast<size_t>(i)]->Selectable())
            return i;
    }
    return -1;
}

// Repaints only on a real change. The tracker is not told; callers that need the submenu delay
// call HotChanged themselves.
void TMenuPopupForm::SetHot(int row)
{
    if (row == FHot)
        return;
    FHot = row;
    Invalidate();
}

// PointerInside runs first, so the parent levels highlight the open path again before this level's
// row changes. A gap or an unselectable row leaves the current highlight as it is, and the submenu
// delay restarts only when the hot row really changes.
void TMenuPopupForm::MouseMove(TShiftState shift, int x, int y)
{
    FTracker.PointerInside(FLevel);
    int row = RowAt(Point(x, y));
    if (row >= 0 && !FRows[static_cast<size_t>(row)]->Selectable())
        row = -1;
    if (row >= 0 && row != FHot) {
        SetHot(row);
        FTracker.HotChanged(FLevel);
    }
    TForm::MouseMove(shift, x, y);
}

void TMenuPopupForm::CMMouseLeave(TMessage& message)
{
    // The item whose submenu is open stays highlighted.
    TMenuPopupForm* open = FTracker.Level(FLevel + 1);
    if (FHot >= 0 && !(open && open->Item() == FRows[static_cast<size_t>(FHot)]))
        SetHot(-1);
    TForm::CMMouseLeave(message);
}

// A press opens a row's submenu at once, with no delay. Rows without a submenu wait for the
// release.
void TMenuPopupForm::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TForm::MouseDown(button, shift, x, y);
    int row = RowAt(Point(x, y));
    if (button != mbLeft || row < 0 || !FRows[static_cast<size_t>(row)]->Selectable())
        return;
    SetHot(row);
    if (FRows[static_cast<size_t>(row)]->HasSubmenu())
        FTracker.OpenSubmenu(FLevel, false);
}

// Only a release over a selectable row without a submenu runs an item. A release anywhere else
// does nothing.
void TMenuPopupForm::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TForm::MouseUp(button, shift, x, y);
    int row = RowAt(Point(x, y));
    if (button != mbLeft || row < 0)
        return;
    TMenuItem* item = FRows[static_cast<size_t>(row)];
    if (item->Selectable() && !item->HasSubmenu())
        FTracker.Run(item);
}

void TMenuPopupForm::KeyDown(uint16_t& key, TShiftState shift)
{
    // The key is copied and then zeroed, so the caller sees it as handled. The tracker gets the
    // copy, since it may close this form.
    uint16_t pressed = key;
    key = 0;
    FTracker.KeyDown(FLevel, pressed, shift);
}

void TMenuPopupForm::CMVisibleChanged(TMessage& message)
{
    TForm::CMVisibleChanged(message);
    // The report comes after the base handling, and only for a hide.
    if (!Visible())
        FTracker.LevelHidden(FLevel);
}

// Separators are a 1-pixel line at mid-height, running from the gutter to 4 pixels short of the
// right edge. The hot row's fill is inset 2 pixels on each side. Disabled items use the disabled
// text colour for the caption, the check mark and the arrow alike. The caption is drawn without
// DT_NOPREFIX, so its accelerator mark is processed; the shortcut text is drawn with that flag.
void TMenuPopupForm::Paint()
{
    TCanvas* canvas = Canvas();
    theme::DrawFrame(canvas, Rect(0, 0, Width(), Height()), theme::Border);
    for (size_t i = 0; i < FRows.size(); ++i) {
        TMenuItem* item = FRows[i];
        TRect row = FRowRects[i];
        if (item->IsLine()) {
            int y = row.Top + row.Height() / 2;
            canvas->Brush()->SetStyle(bsSolid);
            canvas->Brush()->SetColor(theme::BorderDisabled);
            canvas->FillRect(Rect(row.Left + CheckGutter, y, row.Right - 4, y + 1));
            continue;
        }
        bool hot = static_cast<int>(i) == FHot;
        if (hot) {
            canvas->Brush()->SetStyle(bsSolid);
            canvas->Brush()->SetColor(theme::FacePressed);
            canvas->FillRect(Rect(row.Left + 2, row.Top, row.Right - 2, row.Bottom));
        }
        TColor text = item->Enabled() ? theme::Text : theme::TextDisabled;
        TRect gutter = Rect(row.Left, row.Top, row.Left + CheckGutter, row.Bottom);
        if (item->Checked()) {
            if (item->RadioItem()) {
                int cx = gutter.Left + gutter.Width() / 2;
                int cy = gutter.Top + gutter.Height() / 2;
                canvas->Brush()->SetStyle(bsSolid);
                canvas->Brush()->SetColor(text);
                canvas->Pen()->SetStyle(psSolid);
                canvas->Pen()->SetColor(text);
                // A 7-pixel dot centred in the gutter.
                canvas->Ellipse(cx - 3, cy - 3, cx + 4, cy + 4);
            } else {
                theme::DrawCheckMark(canvas, gutter, text);
            }
        }
        TFont font;
        GetRowFont(item, font);
        canvas->Font()->Assign(&font);
        canvas->Font()->SetColor(text);
        canvas->Brush()->SetStyle(bsClear);
        TRect caption = Rect(gutter.Right, row.Top, row.Right - ArrowArea, row.Bottom);
        canvas->DrawText(item->Caption(), caption, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        if (std::string keys = ShortCutToText(item->ShortCut()); !keys.empty()) {
            TRect shortCut = Rect(row.Right - ArrowArea - FShortCutWidth, row.Top, row.Right - ArrowArea, row.Bottom);
            canvas->DrawText(keys, shortCut, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
        }
        if (item->HasSubmenu())
            theme::DrawArrow(canvas, Rect(row.Right - ArrowArea, row.Top, row.Right, row.Bottom), theme::adRight, text);
    }
}

// The bar of a main menu

class TMenuBar : public TGraphicControl {
public:
    explicit TMenuBar(TMainMenu& menu);

    // The same rule as popup rows, using the bar's own font.
    int BarHeight() const { return ItemHeight(*Font()); }
    // Where top-level item index sits, in the bar's coordinates; empty
    // when it is hidden.
    TRect ItemRect(int index) const;
    int ItemAt(TPoint point) const;
    void Paint() override;

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void CMMouseEnter(TMessage& message) override;
    void CMMouseLeave(TMessage& message) override;
    void CMFontChanged(TMessage& message) override;

private:
    void SetHot(int index);

    TMainMenu& FMenu;
    int FHot { -1 };
};

TMenuBar::TMenuBar(TMainMenu& menu)
    : TGraphicControl(nullptr)
    , FMenu(menu)
{
    // Replaces the whole control style, so the bar keeps the mouse between press and release and
    // paints all of its area itself.
    SetControlStyle(TControlStyle { csCaptureMouse, csOpaque });
}

// Computed on every call by summing the widths of the visible captions before index; each caption
// takes its text width plus 16. With captions 30 and 40 wide, the first item covers 0..46 and the
// second 46..102. Hidden or out-of-range items give an empty rect, which ItemAt never matches.
TRect TMenuBar::ItemRect(int index) const
{
    TMenuItem* items = FMenu.Items();
    if (index < 0 || index >= items->Count() || !items->Items(index)->Visible())
        return {};
    TTextRenderer renderer;
    int x = 0;
    for (int i = 0; i < items->Count(); ++i) {
        TMenuItem* item = items->Items(i);
        if (!item->Visible())
            continue;
        int width = renderer.TextWidth(*Font(), theme::StripAccel(item->Caption())) + 2 * BarItemPadding;
        if (i == index)
            return Rect(x, 0, x + width, Height());
        x += width;
    }
    return {};
}

int TMenuBar::ItemAt(TPoint point) const
{
    for (int i = 0; i < FMenu.Items()->Count(); ++i)
        if (PtInRect(ItemRect(i), point))
            return i;
    return -1;
}

void TMenuBar::SetHot(int index)
{
    if (index == FHot)
        return;
    FHot = index;
    Invalidate();
}

void TMenuBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TGraphicControl::MouseDown(button, shift, x, y);
    if (button != mbLeft)
        return;
    int index = ItemAt(Point(x, y));
    // FClosedByPress is used up by every left press on the bar, so it affects only the press that
    // follows the close.
    int closed = FMenu.FClosedByPress;
    FMenu.FClosedByPress = -1;
    // The press that just closed this item's submenu only closes it.
    if (index < 0 || index == closed)
        return;
    // Reached when the popups are still open as the bar gets the press: the press then closes
    // them.
    if (index == FMenu.FDropped) {
        FMenu.CloseMenu();
        return;
    }
    // Mouse opening leaves the new popup with no row highlighted.
    FMenu.DropDown(index, false);
}

void TMenuBar::MouseMove(TShiftState shift, int x, int y)
{
    TGraphicControl::MouseMove(shift, x, y);
    int index = ItemAt(Point(x, y));
    // Hot tracking runs whether or not a submenu is down. Paint shows it only for enabled items.
    SetHot(index);
    // While a submenu is down, pointing at another item drops that one.
    if (FMenu.FDropped >= 0 && index >= 0 && index != FMenu.FDropped && FMenu.Items()->Items(index)->Enabled()
        && FMenu.Items()->Items(index)->HasSubmenu())
        FMenu.DropDown(index, false);
}

void TMenuBar::CMMouseEnter(TMessage& message)
{
    // A stale FClosedByPress must not swallow a later press made after the pointer left the bar
    // and came back.
    FMenu.FClosedByPress = -1;
    TGraphicControl::CMMouseEnter(message);
}

void TMenuBar::CMMouseLeave(TMessage& message)
{
    SetHot(-1);
    TGraphicControl::CMMouseLeave(message);
}

// The bar's height follows its font. The parent form is asked to realign so its other controls
// move with it.
void TMenuBar::CMFontChanged(TMessage& message)
{
    TGraphicControl::CMFontChanged(message);
    if (Height() != BarHeight()) {
        SetHeight(BarHeight());
        if (TForm* form = GetParentForm())
            form->Realign();
    }
}

void TMenuBar::Paint()
{
    TCanvas* canvas = Canvas();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(theme::Field);
    canvas->FillRect(Rect(0, 0, Width(), Height()));
    TMenuItem* items = FMenu.Items();
    for (int i = 0; i < items->Count(); ++i) {
        TMenuItem* item = items->Items(i);
        TRect r = ItemRect(i);
        if (r.IsEmpty())
            continue;
        // The dropped item shows as pressed and outranks the hot highlight.
        if (i == FMenu.FDropped || (i == FHot && item->Enabled())) {
            canvas->Brush()->SetStyle(bsSolid);
            canvas->Brush()->SetColor(i == FMenu.FDropped ? theme::FacePressed : theme::FaceHot);
            canvas->FillRect(r);
        }
        canvas->Font()->Assign(Font());
        canvas->Font()->SetColor(item->Enabled() ? theme::Text : theme::TextDisabled);
        canvas->Brush()->SetStyle(bsClear);
        canvas->DrawText(item->Caption(), r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
}

// TMenuItem

TMenuItem::TMenuItem(TComponent* owner)
    : TComponent(owner)
{
}

// Destroying comes first, so Changed ignores everything done during teardown. Each child's FParent
// is cleared before its delete, so the child's destructor does not call Remove on this list while
// the loop still walks it. Last, the item takes itself out of its own parent.
TMenuItem::~TMenuItem()
{
    Destroying();
    while (!FItems.empty()) {
        TMenuItem* child = FItems.back();
        FItems.pop_back();
        child->FParent = nullptr;
        delete child;
    }
    if (FParent)
        FParent->Remove(this);
}

void TMenuItem::DescribeProperties(TPropertyList<TMenuItem>& p)
{
    p.Inherit<TComponent>();
    p.Bool("AutoCheck", &TMenuItem::AutoCheck, &TMenuItem::SetAutoCheck, false);
    p.String("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
    p.Bool("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked, false);
    p.Bool("Default", &TMenuItem::Default, &TMenuItem::SetDefault, false);
    p.Bool("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled, true);
    // The same range that SetGroupIndex enforces.
    p.Int("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex, 0).Range(0, 255);
    p.String("Hint", &TMenuItem::Hint, &TMenuItem::SetHint);
    p.Bool("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem, false);
    p.Int("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut, 0);
    p.Bool("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible, true);
}

void TMenuItem::SetCaption(const std::string& value)
{
    if (value == FCaption)
        return;
    FCaption = value;
    // A layout change: captions, shortcuts, visibility and the default item's bold font all change
    // row sizes. MenuChanged therefore closes open popups for these, while Checked, RadioItem and
    // Enabled only repaint.
    Changed(true);
}

void TMenuItem::SetShortCut(TShortCut value)
{
    if (value == FShortCut)
        return;
    FShortCut = value;
    Changed(true);
}

void TMenuItem::SetChecked(bool value)
{
    if (value == FChecked)
        return;
    FChecked = value;
    // Checking a radio item clears the other radio items of the same group and the same parent,
    // directly on their fields; one Changed then repaints them all. Unchecking leaves the siblings
    // alone, so a group can end with none checked.
    if (value && FRadioItem && FParent)
        for (TMenuItem* sibling : FParent->FItems)
            if (sibling != this && sibling->FRadioItem && sibling->FGroupIndex == FGroupIndex)
                sibling->FChecked = false;
    Changed(false);
}

void TMenuItem::SetRadioItem(bool value)
{
    if (value == FRadioItem)
        return;
    FRadioItem = value;
    Changed(false);
}

void TMenuItem::SetGroupIndex(int value)
{
    // Raises ERangeError outside 0..255. No Changed follows, since the group matters only when an
    // item is checked.
    if (value < 0 || value > 255)
        throw ERangeError("GroupIndex " + std::to_string(value) + " is outside 0..255");
    FGroupIndex = value;
}

void TMenuItem::SetEnabled(bool value)
{
    if (value == FEnabled)
        return;
    FEnabled = value;
    Changed(false);
}

void TMenuItem::SetVisible(bool value)
{
    if (value == FVisible)
        return;
    FVisible = value;
    Changed(true);
}

void TMenuItem::SetDefault(bool value)
{
    if (value == FDefault)
        return;
    FDefault = value;
    Changed(true);
}

TMenuItem* TMenuItem::Items(int index) const
{
    // Raises EListError outside 0..Count-1.
    if (index < 0 || index >= Count())
        throw EListError(msg::ListIndexError(index));
    return FItems[static_cast<size_t>(index)];
}

int TMenuItem::IndexOf(const TMenuItem* item) const
{
    auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

// Refuses nil, the item itself or any of its ancestors (found by walking up from this), and a
// menu's root item. On a move within the same parent, index counts positions before the removal:
// with [a, b, c], Insert(3, a) puts a at 2 after the removal and gives [b, c, a]. The index is
// checked against the count after the removal.
void TMenuItem::Insert(int index, TMenuItem* item)
{
    if (!item)
        throw EInvalidOperation("Cannot add a nil menu item");
    for (const TMenuItem* p = this; p; p = p->FParent)
        if (p == item)
            throw EInvalidOperation("A menu item cannot hold itself or an item above it");
    if (item->FMenu)
        throw EInvalidOperation("The root item of a menu cannot be placed in another item");
    if (item->FParent == this && index > IndexOf(item))
        --index;
    if (item->FParent)
        item->FParent->Remove(item);
    if (index < 0 || index > Count())
        throw EListError(msg::ListIndexError(index));
    // From here the item is owned by this list and is deleted along with it.
    FItems.insert(FItems.begin() + index, item);
    item->FParent = this;
    Changed(true);
}

// Does nothing for an item that is not a child. The item is not deleted; it only loses its parent.
void TMenuItem::Remove(TMenuItem* item)
{
    int index = IndexOf(item);
    if (index < 0)
        return;
    FItems.erase(FItems.begin() + index);
    item->FParent = nullptr;
    Changed(true);
}

// The child's destructor takes it out of FItems through Remove.
void TMenuItem::Delete(int index) { delete Items(index); }

void TMenuItem::Clear()
{
    // Each delete shrinks FItems through the child's destructor, which is what ends the loop.
    while (!FItems.empty())
        delete FItems.back();
}

// Gives nil unless the root of the tree is some menu's root item.
TMenu* TMenuItem::GetParentMenu() const
{
    const TMenuItem* root = this;
    while (root->FParent)
        root = root->FParent;
    return root->FMenu;
}

// Searches the direct children only, ignoring case and accelerator marks, and gives the first
// match.
TMenuItem* TMenuItem::Find(std::string_view caption) const
{
    for (TMenuItem* item : FItems)
        if (AnsiSameText(theme::StripAccel(item->FCaption), caption))
            return item;
    return nullptr;
}

bool TMenuItem::HasSubmenu() const
{
    // Only visible children count. An item whose sub-items are all hidden behaves as a plain item,
    // so DropDown and the popups run its Click.
    return std::any_of(FItems.begin(), FItems.end(), [](const TMenuItem* item) { return item->FVisible; });
}

void TMenuItem::Click()
{
    // A radio item always becomes checked, which clears its group, while any other item toggles.
    // This happens before OnClick, so the handler sees the new state.
    if (FAutoCheck)
        SetChecked(FRadioItem ? true : !FChecked);
    if (OnClick)
        OnClick(this);
}

TComponent* TMenuItem::GetParentComponent() const
{
    // A top-level item reports its TMenu rather than the menu's root item, and SetParentComponent
    // accepts the TMenu in return.
    if (FParent && FParent->FMenu)
        return FParent->FMenu;
    return FParent;
}

void TMenuItem::SetParentComponent(TComponent* parent)
{
    // A TMenu parent adds the item to the menu's root item. A nil parent only takes the item out
    // of its current parent and does not delete it.
    if (auto* menu = dynamic_cast<TMenu*>(parent))
        menu->Items()->Add(this);
    else if (auto* item = dynamic_cast<TMenuItem*>(parent))
        item->Add(this);
    else if (parent)
        throw EInvalidOperation((Name().empty() ? std::string("A menu item") : Name())
            + " can only be placed in a menu or in another menu item");
    else if (FParent)
        FParent->Remove(this);
}

void TMenuItem::GetChildren(const std::function<void(TComponent*)>& proc, TComponent*)
{
    // A copy, so that proc may change the items.
    std::vector<TMenuItem*> items = FItems;
    for (TMenuItem* item : items)
        proc(item);
}

void TMenuItem::Changed(bool layout)
{
    // Ignored during teardown and for items that are not in a menu.
    if (ComponentState().Contains(csDestroying))
        return;
    if (TMenu* menu = GetParentMenu())
        menu->MenuChanged(layout);
}

// TMenu

TMenu::TMenu(TComponent* owner)
    : TMenuBase(owner)
    , FItems(std::make_unique<TMenuItem>(nullptr))
{
    // Lets GetParentMenu find this menu from any item, and makes Insert refuse to place the root
    // elsewhere.
    FItems->FMenu = this;
}

TMenu::~TMenu()
{
    Destroying();
    // The tracker goes before the items, because its popup forms keep pointers to them in their
    // rows.
    FTracker.reset();
    FItems->FMenu = nullptr;
    FItems.reset();
}

void TMenu::DescribeProperties(TPropertyList<TMenu>& p) { p.Inherit<TMenuBase>(); }

// Searches depth-first in item order and returns the first match. A disabled or hidden item is
// skipped together with everything below it, and separators never match. scNone matches nothing,
// so items without a shortcut are never found.
TMenuItem* TMenu::FindItem(TShortCut shortCut) const
{
    if (shortCut == scNone)
        return nullptr;
    std::function<TMenuItem*(const TMenuItem*)> search = [&](const TMenuItem* parent) -> TMenuItem* {
        for (TMenuItem* item : parent->FItems) {
            if (!item->Enabled() || !item->Visible())
                continue;
            if (item->ShortCut() == shortCut && !item->IsLine())
                return item;
            if (TMenuItem* found = search(item))
                return found;
        }
        return nullptr;
    };
    return search(FItems.get());
}

bool TMenu::IsShortCut(uint16_t key, TShiftState shift)
{
    TMenuItem* item = FindItem(ShortCut(key, shift));
    if (!item)
        return false;
    // Open popups close before the item's handler runs.
    CloseMenu();
    item->Click();
    return true;
}

bool TMenu::PopupShowing() const { return FTracker && FTracker->Level(0); }

TForm* TMenu::PopupForm(int level) const { return FTracker ? FTracker->Level(level) : nullptr; }

TMenuItem* TMenu::HotItem(int level) const
{
    TMenuPopupForm* form = FTracker ? FTracker->Level(level) : nullptr;
    return form && form->Hot() >= 0 ? form->Rows()[static_cast<size_t>(form->Hot())] : nullptr;
}

TRect TMenu::PopupItemRect(const TMenuItem* item) const
{
    // Stops at the first level that is not open. The rect found is in the coordinates of that
    // level's form.
    for (int level = 0; TMenuPopupForm* form = FTracker ? FTracker->Level(level) : nullptr; ++level) {
        const auto& rows = form->Rows();
        auto it = std::find(rows.begin(), rows.end(), item);
        if (it != rows.end())
            return form->RowRect(static_cast<int>(it - rows.begin()));
    }
    return {};
}

void TMenu::CloseMenu()
{
    if (FTracker)
        FTracker->CloseAll();
}

void TMenu::OpenPopup(TMenuItem* item, TForm* form, TPoint at, bool selectFirst, int leftOf, int above)
{
    // Nothing opens without an owner form, or when item has no visible sub-items.
    if (!form || !item->HasSubmenu())
        return;
    if (!FTracker)
        FTracker = std::make_unique<TMenuTracker>(*this);
    FTracker->Open(item, form, at, selectFirst, leftOf, above);
}

TForm* TMenu::PopupOwnerForm(TComponent* hint) const
{
    // Preference order: the form of the hint control, then the owner, the modal form, the active
    // form and the main form. Each must be visible and accept user input.
    auto usable = [](TForm* form) { return form && form->Visible() && form->AcceptsUserInput() ? form : nullptr; };
    if (auto* control = dynamic_cast<TControl*>(hint))
        if (TForm* form = usable(control->GetParentForm()))
            return form;
    for (TForm* form : { dynamic_cast<TForm*>(Owner()), Application().ModalForm(), Application().ActiveForm(),
             Application().MainForm() })
        if (usable(form))
            return form;
    return nullptr;
}

void TMenu::ContextPopup(TControl* control, int screenX, int screenY)
{
    // Passing the click point as both leftOf and above makes an overflowing popup flip to the left
    // of the point or above it.
    OpenPopup(FItems.get(), PopupOwnerForm(control), Point(screenX, screenY), false, screenX, screenY);
}

// A plain menu has no bar; TMainMenu overrides this.
TControl* TMenu::AttachBar(TForm*) { return nullptr; }

void TMenu::DetachBar(TForm*) { }

void TMenu::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root)
{
    FItems->GetChildren(proc, root);
}

void TMenu::MenuChanged(bool layout)
{
    if (!FTracker)
        return;
    // Row rects are measured when a level opens, so a layout change closes every open level
    // instead of redrawing rows that are out of date.
    if (layout) {
        CloseMenu();
        return;
    }
    for (int level = 0; TForm* form = FTracker->Level(level); ++level)
        form->Invalidate();
}

// A plain menu has no top level to step through, so Right and Left at level 0 do nothing.
bool TMenu::StepTopLevel(int) { return false; }

void TMenu::PopupsClosed(bool) { }

// TPopupMenu

TPopupMenu::TPopupMenu(TComponent* owner)
    : TMenu(owner)
{
}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::DescribeProperties(TPropertyList<TPopupMenu>& p)
{
    p.Inherit<TMenu>();
    p.Bool("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup, true);
}

void TPopupMenu::SetPopupComponent(TComponent* value)
{
    if (value == FPopupComponent)
        return;
    // A free notification lets Notification clear FPopupComponent when that component is
    // destroyed.
    if (FPopupComponent)
        FPopupComponent->RemoveFreeNotification(this);
    FPopupComponent = value;
    if (value)
        value->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* component, TOperation operation)
{
    TMenu::Notification(component, operation);
    if (operation == opRemove && component == FPopupComponent)
        FPopupComponent = nullptr;
}

void TPopupMenu::Popup(int screenX, int screenY)
{
    // OnPopup runs before the rows are collected, so its changes to the items show in this popup.
    if (OnPopup)
        OnPopup(this);
    OpenPopup(Items(), PopupOwnerForm(FPopupComponent), Point(screenX, screenY), false, screenX, screenY);
}

void TPopupMenu::ContextPopup(TControl* control, int screenX, int screenY)
{
    if (!FAutoPopup)
        return;
    // The control is recorded so that PopupOwnerForm can take the form from it.
    SetPopupComponent(control);
    Popup(screenX, screenY);
}

// TMainMenu

TMainMenu::TMainMenu(TComponent* owner)
    : TMenu(owner)
{
}

TMainMenu::~TMainMenu()
{
    Destroying();
    // The form is detached first, and only if it still uses this menu.
    if (FForm && FForm->Menu() == this)
        FForm->SetMenu(nullptr);
    FBar.reset();
}

void TMainMenu::DescribeProperties(TPropertyList<TMainMenu>& p) { p.Inherit<TMenu>(); }

// The bar serves one form at a time: a previous form still using this menu drops it. The bar is
// created once, placed at the form's top at full width with the height its font needs, and
// returned to the form for layout.
TControl* TMainMenu::AttachBar(TForm* form)
{
    if (FForm && FForm != form && FForm->Menu() == this)
        FForm->SetMenu(nullptr);
    CloseMenu();
    FForm = form;
    if (!FBar)
        FBar = std::make_unique<TMenuBar>(*this);
    FBar->SetParent(form);
    FBar->SetBounds(0, 0, form->Width(), FBar->BarHeight());
    return FBar.get();
}

void TMainMenu::DetachBar(TForm* form)
{
    // A request from a form that does not hold the bar is ignored.
    if (form != FForm)
        return;
    CloseMenu();
    FForm = nullptr;
    FDropped = -1;
    FBar.reset();
}

void TMainMenu::Notification(TComponent* component, TOperation operation)
{
    TMenu::Notification(component, operation);
    if (operation == opRemove && component == FForm) {
        // The form is going: its controls have let go of the bar already.
        FForm = nullptr;
        FDropped = -1;
        FBar.reset();
    }
}

TRect TMainMenu::BarItemRect(int index) const
{
    if (!FBar)
        return {};
    // Moves the bar's item rect into the coordinates of the bar's parent by adding the bar's
    // position.
    return OffsetRect(FBar->ItemRect(index), FBar->Left(), FBar->Top());
}

int TMainMenu::BarItemAt(TPoint point) const { return FBar ? FBar->ItemAt(point) : -1; }

void TMainMenu::DropDown(int index, bool selectFirst)
{
    if (!FForm || !FForm->Visible() || !FBar || index < 0 || index >= Items()->Count())
        return;
    TMenuItem* item = Items()->Items(index);
    if (!item->Visible() || !item->Enabled())
        return;
    // CloseMenu must come before FDropped is set, because the close reports PopupsClosed, which
    // resets FDropped to -1.
    CloseMenu();
    // A top-level item without visible sub-items acts as a command and runs at once.
    if (!item->HasSubmenu()) {
        item->Click();
        return;
    }
    FDropped = index;
    FBar->Invalidate();
    TRect r = BarItemRect(index);
    // Opens under the caption. The -1 for leftOf clamps a horizontal overflow to the work area,
    // while the caption's top as above flips a vertical overflow to above the bar.
    OpenPopup(item, FForm, Point(FForm->Left() + r.Left, FForm->Top() + r.Bottom), selectFirst, -1,
        FForm->Top() + r.Top);
}

bool TMainMenu::StepTopLevel(int direction)
{
    int count = Items()->Count();
    if (FDropped < 0 || count == 0)
        return false;
    for (int step = 1; step <= count; ++step) {
        // Wraps the same way NextRow does: with 4 items, FDropped 3 and direction 1, the first
        // index tried is 0. If only the dropped item qualifies, it stays down and the result is
        // still true.
        int i = ((FDropped + direction * step) % count + count) % count;
        TMenuItem* item = Items()->Items(i);
        if (item->Visible() && item->Enabled() && item->HasSubmenu()) {
            if (i != FDropped)
                DropDown(i, true);
            return true;
        }
    }
    return false;
}

void TMainMenu::PopupsClosed(bool byMenu)
{
    // A close not made by the menu remembers which item was down, so that the bar's press handler
    // does not drop it again.
    FClosedByPress = byMenu ? -1 : FDropped;
    FDropped = -1;
    if (FBar)
        FBar->Invalidate();
}

void TMainMenu::MenuChanged(bool layout)
{
    TMenu::MenuChanged(layout);
    // The bar is repainted on every change, because it shows the captions and enabled states of
    // the items.
    if (FBar)
        FBar->Invalidate();
}

bool TMainMenu::IsShortCut(uint16_t key, TShiftState shift)
{
    if (TMenu::IsShortCut(key, shift))
        return true;
    if (!FForm || !FForm->Visible() || !FBar)
        return false;
    // Keeps only Shift, Ctrl and Alt, so that other flags in shift do not block the Alt and F10
    // checks.
    TShiftState modifiers = shift * TShiftState { ssShift, ssCtrl, ssAlt };
    int target = -1;
    // Alt with a letter or digit drops the first selectable top-level item whose accelerator
    // matches.
    if (modifiers == TShiftState { ssAlt } && IsAlphaNumKey(key)) {
        for (int i = 0; i < Items()->Count() && target < 0; ++i)
            if (Items()->Items(i)->Selectable() && theme::IsAccel(key, Items()->Items(i)->Caption()))
                target = i;
    } else if (key == VK_F1 + 9 && modifiers.Bits() == 0) {
        for (int i = 0; i < Items()->Count() && target < 0; ++i)
            if (Items()->Items(i)->Selectable())
                target = i;
    }
    if (target < 0)
        return false;
    // Keyboard opening highlights the first row of the popup.
    DropDown(target, true);
    return true;
}

} // namespace tarvo
