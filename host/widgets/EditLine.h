#pragma once

#include "host/core/Color.h"
#include "host/core/Types.h"
#include "host/graphics/Font.h"
#include "host/platform/Input.h"
#include "host/widgets/EditModel.h"

#include <functional>
#include <string>
#include <vector>

namespace tarvo {

class TCanvas;
class TControl;

// A field of single-line text inside a control (an edit, the text part of
// a combo box): maps keys and the pointer to a TEditModel, scrolls the text
// sideways so the caret stays in view, and draws the text, the selection
// and the caret. Drawing reads the state and never changes it.
//
// Keys: Left/Right by character, with Ctrl by word; Home/End; Shift with
// any of them extends the selection. Backspace arrives once, as the
// character 8 through KeyPress; Ctrl+Backspace and Ctrl+Delete delete a
// word. Clipboard: Ctrl+C or Ctrl+Insert copy, Ctrl+X or Shift+Delete cut,
// Ctrl+V or Shift+Insert paste; Ctrl+A selects all; Ctrl+Z undoes, Ctrl+Y
// or Ctrl+Shift+Z redoes. Text hidden behind a password character is never
// copied to the clipboard.
class TEditLine {
public:
    // owner is the control the line sits in; its font measures and draws
    // the text, and it is invalidated when the line changes.
    explicit TEditLine(TControl& owner);

    TEditModel& Model() { return FModel; }
    const TEditModel& Model() const { return FModel; }

    // Where the text goes, in the owner's client coordinates.
    const TRect& Area() const { return FArea; }
    void SetArea(const TRect& area);
    // Shown instead of every character (0: the text itself).
    char32_t PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(char32_t value);

    // Called after each user edit that changed the text.
    std::function<void()> OnEdit;

    // Returns true when the key was used.
    bool KeyDown(uint16_t key, TShiftState shift);
    bool KeyPress(char32_t key);
    // Pointer input at x of the owner's client coordinates: a press places
    // the caret (Shift extends the selection), a move with the button down
    // selects, a release ends the selecting.
    void MouseDown(int x, TShiftState shift);
    void MouseMove(int x);
    void MouseUp();
    bool Selecting() const { return FSelecting; }

    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    bool Undo();

    // The owner replaced the text or moved the caret from code.
    void Changed();
    // The position whose boundary is nearest to x (owner coordinates).
    int PositionAt(int x);
    // The x of a position's boundary in owner coordinates.
    int CaretX(int pos);
    int ScrollX() const { return FScrollX; }

    // Draws the line in its area: the text in textColor and, when focused,
    // the selection and the caret.
    void Paint(TCanvas* canvas, bool focused, TColor textColor);

private:
    // Runs after every change: keeps the caret in view, repaints, and
    // reports an edit when the text differs from before.
    void Finish(const std::u32string& before);
    std::string DisplayText() const;
    // Pixel offsets of every character boundary of the displayed text.
    const std::vector<int>& Offsets();
    void ScrollToCaret();

    TControl& FOwner;
    TEditModel FModel;
    TRect FArea;
    char32_t FPasswordChar { 0 };
    int FScrollX { 0 };
    bool FSelecting { false };
    // The offsets as measured for this text in this font.
    std::vector<int> FOffsets;
    std::string FOffsetsText;
    TFont FOffsetsFont;
    bool FOffsetsValid { false };
};

} // namespace tarvo
