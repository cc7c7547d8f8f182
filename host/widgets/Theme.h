#pragma once

// The one flat look every widget shares: colours and the drawing of the
// parts that widgets have in common (frames, button faces, arrows, check
// marks, accelerators in captions). Widgets draw through these so that a
// change of look is made here once.

#include "host/core/Color.h"
#include "host/core/Types.h"

#include <string>
#include <string_view>

namespace tarvo {

class TCanvas;

namespace theme {

inline constexpr TColor Border = RGB(173, 173, 173);
inline constexpr TColor BorderDisabled = RGB(204, 204, 204);
inline constexpr TColor Accent = RGB(0, 120, 215);
inline constexpr TColor Face = clBtnFace;
inline constexpr TColor FaceHot = RGB(229, 241, 251);
inline constexpr TColor FacePressed = RGB(204, 228, 247);
inline constexpr TColor BorderHot = RGB(0, 120, 215);
inline constexpr TColor Field = clWindow;
inline constexpr TColor FieldDisabled = RGB(240, 240, 240);
inline constexpr TColor Text = clWindowText;
inline constexpr TColor TextDisabled = clGrayText;
inline constexpr TColor Selection = clHighlight;
inline constexpr TColor SelectionText = clHighlightText;
// A selection in a control that does not have the focus.
inline constexpr TColor SelectionInactive = RGB(217, 217, 217);
inline constexpr TColor ScrollTrack = RGB(240, 240, 240);
inline constexpr TColor ScrollThumb = RGB(205, 205, 205);
inline constexpr TColor ScrollThumbHot = RGB(166, 166, 166);

// Width of a vertical scroll bar (and height of a horizontal one).
inline constexpr int ScrollBarSize = 17;

// The toolkit's own dialogs: the margin inside the form, the gap between
// controls, and the height of a text field and the size of a push button.
inline constexpr int DialogMargin = 10;
inline constexpr int DialogGap = 8;
inline constexpr int FieldHeight = 23;
inline constexpr int ButtonHeight = 25;
inline constexpr int ButtonWidth = 88;

// How a button-like part looks now.
struct TFaceState {
    bool Enabled { true };
    bool Hot { false };     // the pointer is over it
    bool Pressed { false }; // held down, or a speed button that is down
    bool Default { false }; // the dialog's default button
    bool Flat { false };    // no frame unless hot or pressed
};

// A one-pixel frame just inside rect.
void DrawFrame(TCanvas* canvas, const TRect& rect, TColor color);
// The face and frame of a push button (or a speed button, a combo box's
// drop-down part, an up-down's arrows).
void DrawButtonFace(TCanvas* canvas, const TRect& rect, const TFaceState& state);
// The field of an edit, list or combo box: filled, framed, the frame in
// the accent colour while the control has the focus.
void DrawField(TCanvas* canvas, const TRect& rect, bool enabled, bool focused);

enum TArrowDirection { adUp,
    adDown,
    adLeft,
    adRight };
// A small filled triangle centred in rect.
void DrawArrow(TCanvas* canvas, const TRect& rect, TArrowDirection direction, TColor color);
// A check mark centred in rect.
void DrawCheckMark(TCanvas* canvas, const TRect& rect, TColor color);

// Whether the caption marks key (an upper-case letter or digit) as its
// accelerator with '&' ("&&" stands for a plain '&').
bool IsAccel(char32_t key, std::string_view caption);
// The caption without its accelerator marks.
std::string StripAccel(std::string_view caption);

} // namespace theme

} // namespace tarvo
