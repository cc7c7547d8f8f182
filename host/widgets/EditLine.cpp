/*
 * Maps keys, the pointer and the clipboard onto a TEditModel, and draws its text clipped to an
 * area and scrolled sideways so that the caret stays visible. Offsets caches the x position of
 * every character boundary for the shown text and the owner's font; CaretX, PositionAt,
 * ScrollToCaret and Paint all read it. Each editing action takes a copy of the characters, acts on
 * the model and calls Finish, which scrolls, repaints the owner and calls OnEdit only when the
 * characters differ. An owner that changes the model directly must call Changed itself.
 */
#include "host/widgets/EditLine.h"

#include "host/controls/Clipboard.h"
#include "host/controls/Control.h"
#include "host/core/Unicode.h"
#include "host/graphics/Canvas.h"
#include "host/text/TextRenderer.h"
#include "host/widgets/Theme.h"

#include <algorithm>

namespace tarvo {

namespace {

// Up to this many characters every boundary is measured as a prefix of the
// text, kerning included; longer texts add up the widths of single
// characters, which keeps measuring linear.
constexpr size_t ExactMeasureLimit = 512;

} // namespace

TEditLine::TEditLine(TControl& owner)
    : FOwner(owner)
{
}

void TEditLine::SetArea(const TRect& area)
{
    // An unchanged area returns early, so the text is not scrolled again.
    if (area == FArea)
        return;
    FArea = area;
    ScrollToCaret();
}

void TEditLine::SetPasswordChar(char32_t value)
{
    if (value == FPasswordChar)
        return;
    FPasswordChar = value;
    FModel.SetMasked(value != 0);
    Changed();
}

std::string TEditLine::DisplayText() const
{
    if (FPasswordChar == 0)
        return FModel.Text();
    std::string one;
    AppendUtf8(one, FPasswordChar);
    std::string out;
    out.reserve(one.size() * FModel.Chars().size());
    for (size_t i = 0; i < FModel.Chars().size(); ++i)
        out += one;
    return out;
}

const std::vector<int>& TEditLine::Offsets()
{
    std::string text = DisplayText();
    const TFont& font = *FOwner.Font();
    // The cache is keyed on the shown text and the font, so a new password character or font
    // measures again.
    if (FOffsetsValid && text == FOffsetsText && font.SameAs(FOffsetsFont))
        return FOffsets;
    TTextRenderer renderer;
    const std::u32string& chars = FModel.Chars();
    // With a password character every boundary is measured on the mask characters, which matches
    // what Paint draws.
    std::u32string shown = FPasswordChar == 0 ? chars : std::u32string(chars.size(), FPasswordChar);
    // FOffsets holds one entry more than there are characters: for "ab" it is [0, width("a"),
    // width("ab")].
    FOffsets.assign(1, 0);
    FOffsets.reserve(shown.size() + 1);
    std::string prefix;
    for (char32_t c : shown) {
        // Measuring prefixes takes time that grows with the square of the length, so only texts up
        // to the limit are measured this way.
        if (shown.size() <= ExactMeasureLimit) {
            AppendUtf8(prefix, c);
            FOffsets.push_back(renderer.TextWidth(font, prefix));
        } else {
            std::string one;
            AppendUtf8(one, c);
            FOffsets.push_back(FOffsets.back() + renderer.TextWidth(font, one));
        }
    }
    FOffsetsText = std::move(text);
    FOffsetsFont.Assign(const_cast<TFont*>(&font));
    FOffsetsValid = true;
    return FOffsets;
}

int TEditLine::CaretX(int pos)
{
    const std::vector<int>& offsets = Offsets();
    // Out-of-range positions are pinned to the start or the end of the text.
    pos = std::clamp(pos, 0, static_cast<int>(offsets.size()) - 1);
    return FArea.Left - FScrollX + offsets[static_cast<size_t>(pos)];
}

int TEditLine::PositionAt(int x)
{
    const std::vector<int>& offsets = Offsets();
    int local = x - FArea.Left + FScrollX;
    // The first boundary at or right of local; the previous one wins when it is nearer. With
    // offsets [0, 8, 16] and local 11, 11 - 8 = 3 is less than 16 - 11 = 5, so the result is 1; a
    // tie goes right.
    auto it = std::lower_bound(offsets.begin(), offsets.end(), local);
    if (it == offsets.end())
        return static_cast<int>(offsets.size()) - 1;
    if (it != offsets.begin() && local - *(it - 1) < *it - local)
        --it;
    return static_cast<int>(it - offsets.begin());
}

void TEditLine::ScrollToCaret()
{
    const std::vector<int>& offsets = Offsets();
    // At least 1, so an empty area still gives a valid scroll range.
    int width = std::max(1, FArea.Width());
    // Example: with width 100, text 300 wide, the caret at 250 and FScrollX 0, 250 > 99, so
    // FScrollX becomes 151 and the caret shows at 250 - 151 = 99, the last column.
    int caret = offsets[static_cast<size_t>(std::clamp(FModel.CaretPos(), 0, static_cast<int>(offsets.size()) - 1))];
    // The caret is one pixel wide, so the last column of the area holds it.
    if (caret < FScrollX)
        FScrollX = caret;
    else if (caret > FScrollX + width - 1)
        FScrollX = caret - width + 1;
    // No empty room after the end of the text while some of it is hidden.
    FScrollX = std::clamp(FScrollX, 0, std::max(0, offsets.back() - width + 1));
}

void TEditLine::Changed()
{
    ScrollToCaret();
    FOwner.Invalidate();
}

void TEditLine::Finish(const std::u32string& before)
{
    Changed();
    if (FModel.Chars() != before && OnEdit)
        OnEdit();
}

bool TEditLine::KeyDown(uint16_t key, TShiftState shift)
{
    // Alt combinations are left to the owner.
    if (shift.Contains(ssAlt))
        return false;
    bool ctrl = shift.Contains(ssCtrl);
    bool extend = shift.Contains(ssShift);
    // The copy lets Finish tell whether the characters changed.
    std::u32string before = FModel.Chars();
    auto move = [&](int pos) {
        FModel.MoveCaret(pos, extend);
        Finish(before);
        return true;
    };
    int caret = FModel.CaretPos();
    switch (key) {
    case VK_LEFT:
        if (ctrl)
            return move(FModel.WordLeft(caret));
        // Without Shift, a selection collapses to its start.
        if (FModel.HasSelection() && !extend)
            return move(FModel.SelStart());
        return move(caret - 1);
    case VK_RIGHT:
        if (ctrl)
            return move(FModel.WordRight(caret));
        if (FModel.HasSelection() && !extend)
            return move(FModel.SelStart() + FModel.SelLength());
        return move(caret + 1);
    case VK_HOME:
        return move(0);
    case VK_END:
        return move(FModel.Length());
    case VK_DELETE:
        // Shift+Delete cuts, Ctrl+Delete deletes a word and Delete deletes a character.
        if (extend && !ctrl)
            CutToClipboard();
        else if (ctrl)
            FModel.DeleteWordForward();
        else
            FModel.DeleteForward();
        Finish(before);
        return true;
    case VK_BACK:
        // Plain Backspace arrives as the character 8 (KeyPress).
        if (!ctrl)
            return false;
        FModel.DeleteWordBackward();
        Finish(before);
        return true;
    case VK_INSERT:
        // Ctrl+Insert copies and Shift+Insert pastes; Ctrl+Shift+Insert is not taken.
        // PasteFromClipboard calls Finish itself.
        if (ctrl && !extend)
            CopyToClipboard();
        else if (extend && !ctrl)
            PasteFromClipboard();
        else
            return false;
        return true;
    default:
        break;
    }
    // The letter shortcuts below all need Ctrl.
    if (!ctrl)
        return false;
    switch (key) {
    case 'A':
        FModel.SelectAll();
        Finish(before);
        return true;
    case 'C':
        CopyToClipboard();
        return true;
    case 'X':
        CutToClipboard();
        return true;
    case 'V':
        PasteFromClipboard();
        return true;
    case 'Z':
        // Ctrl+Shift+Z redoes, as Ctrl+Y does.
        if (extend)
            FModel.Redo();
        else
            FModel.Undo();
        Finish(before);
        return true;
    case 'Y':
        FModel.Redo();
        Finish(before);
        return true;
    default:
        return false;
    }
}

bool TEditLine::KeyPress(char32_t key)
{
    std::u32string before = FModel.Chars();
    // Backspace comes here as the character 8, not through KeyDown.
    if (key == U'\b') {
        FModel.DeleteBackward();
        Finish(before);
        return true;
    }
    // Tab, Enter, Escape and other control characters type nothing.
    if (key < 0x20 || key == 0x7F)
        return false;
    FModel.Type(std::u32string_view(&key, 1));
    Finish(before);
    return true;
}

void TEditLine::MouseDown(int x, TShiftState shift)
{
    std::u32string before = FModel.Chars();
    FModel.MoveCaret(PositionAt(x), shift.Contains(ssShift));
    // Marks a drag, so MouseMove extends the selection until MouseUp.
    FSelecting = true;
    Finish(before);
}

void TEditLine::MouseMove(int x)
{
    if (!FSelecting)
        return;
    std::u32string before = FModel.Chars();
    FModel.MoveCaret(PositionAt(x), true);
    Finish(before);
}

void TEditLine::MouseUp() { FSelecting = false; }

void TEditLine::CopyToClipboard()
{
    // With a password character nothing is copied, so masked text never reaches the clipboard.
    if (FPasswordChar != 0 || !FModel.HasSelection())
        return;
    Clipboard().SetAsText(FModel.SelText());
}

void TEditLine::CutToClipboard()
{
    // Cutting also needs an editable model, since it deletes the selection.
    if (FPasswordChar != 0 || FModel.ReadOnly() || !FModel.HasSelection())
        return;
    std::u32string before = FModel.Chars();
    Clipboard().SetAsText(FModel.SelText());
    FModel.DeleteSelection();
    Finish(before);
}

void TEditLine::PasteFromClipboard()
{
    std::u32string before = FModel.Chars();
    FModel.Paste(Clipboard().AsText());
    Finish(before);
}

bool TEditLine::Undo()
{
    std::u32string before = FModel.Chars();
    bool undone = FModel.Undo();
    Finish(before);
    return undone;
}

void TEditLine::Paint(TCanvas* canvas, bool focused, TColor textColor)
{
    const std::vector<int>& offsets = Offsets();
    // After Offsets, FOffsetsText holds the shown text, masked or not.
    std::string text = FOffsetsText;
    TRect saved = canvas->Surface().Clip;
    canvas->IntersectClipRect(FArea);
    canvas->Font()->Assign(FOwner.Font());
    canvas->Font()->SetColor(textColor);
    canvas->Brush()->SetStyle(bsClear);
    int lineHeight = canvas->TextHeight(text);
    int y = FArea.Top + (FArea.Height() - lineHeight) / 2;
    int x = FArea.Left - FScrollX;
    canvas->TextOut(x, y, text);
    if (focused && FModel.HasSelection()) {
        int start = FModel.SelStart();
        TRect sel = Rect(x + offsets[static_cast<size_t>(start)], y,
            x + offsets[static_cast<size_t>(start + FModel.SelLength())], y + lineHeight);
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(theme::Selection);
        canvas->FillRect(sel);
        // The selected part is drawn again in the selection colours, clipped to the selection. The
        // clip is then put back to the area, so the caret is clipped to it too.
        canvas->IntersectClipRect(sel);
        canvas->Brush()->SetStyle(bsClear);
        canvas->Font()->SetColor(theme::SelectionText);
        canvas->TextOut(x, y, text);
        canvas->SetClipRect(saved);
        canvas->IntersectClipRect(FArea);
    }
    if (focused) {
        // The caret is a bar 1 pixel wide at the boundary before the caret position.
        int caret = x + offsets[static_cast<size_t>(FModel.CaretPos())];
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(textColor);
        canvas->FillRect(Rect(caret, y, caret + 1, y + lineHeight));
    }
    // Restores the clip the caller had.
    canvas->SetClipRect(saved);
}

} // namespace tarvo
