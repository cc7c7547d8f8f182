#pragma once

#include <cstdint>

namespace tarvo {

// A message sent to a control with TControl::Perform. Handlers may set
// Result; Perform returns it.
struct TMessage {
    uint32_t Msg { 0 };
    uintptr_t WParam { 0 };
    intptr_t LParam { 0 };
    intptr_t Result { 0 };
};

// Window-system commands.
inline constexpr uint32_t WM_SYSCOMMAND = 0x0112;
inline constexpr uintptr_t SC_MOVE = 0xF010;
// The system move command combined with the caption hit code: the window
// follows the pointer until the button is released.
inline constexpr uintptr_t SC_DRAGMOVE = 0xF012;

// The toolkit's own notifications between controls.
inline constexpr uint32_t CM_BASE = 0xB000;
inline constexpr uint32_t CM_ENABLEDCHANGED = CM_BASE + 3;
inline constexpr uint32_t CM_COLORCHANGED = CM_BASE + 4;
inline constexpr uint32_t CM_FONTCHANGED = CM_BASE + 5;
inline constexpr uint32_t CM_CURSORCHANGED = CM_BASE + 6;
// Sent to each control holding the control that just received the focus
// (LParam: that control), innermost first; a scrolling parent brings it
// into view.
inline constexpr uint32_t CM_FOCUSCHANGED = CM_BASE + 7;
inline constexpr uint32_t CM_PARENTFONTCHANGED = CM_BASE + 8;
inline constexpr uint32_t CM_PARENTCOLORCHANGED = CM_BASE + 9;
inline constexpr uint32_t CM_VISIBLECHANGED = CM_BASE + 12;
inline constexpr uint32_t CM_SHOWHINTCHANGED = CM_BASE + 17;
inline constexpr uint32_t CM_TEXTCHANGED = CM_BASE + 18;
inline constexpr uint32_t CM_MOUSEENTER = CM_BASE + 19;
inline constexpr uint32_t CM_MOUSELEAVE = CM_BASE + 20;
inline constexpr uint32_t CM_PARENTSHOWHINTCHANGED = CM_BASE + 21;
// Sent to every control of a form, depth first, for a key that the focused
// control does not want (WParam the key, LParam the shift state's bits); a
// control that acts on it sets Result to 1 and the key goes no further.
// Buttons take Enter (Default) and Escape (Cancel) here.
inline constexpr uint32_t CM_DIALOGKEY = CM_BASE + 22;
// Sent the same way for Alt and a character (WParam the character, upper
// case); a control whose caption marks it with '&' acts and sets Result.
inline constexpr uint32_t CM_DIALOGCHAR = CM_BASE + 23;
// The control received or lost the keyboard focus.
inline constexpr uint32_t CM_ENTER = CM_BASE + 24;
inline constexpr uint32_t CM_EXIT = CM_BASE + 25;

} // namespace tarvo
