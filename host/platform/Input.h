#pragma once

// Input as a backend delivers it to a form: pointer events, key strokes and
// typed text, with the toolkit's virtual key codes and shift state.

#include "host/core/Set.h"

#include <cstdint>

namespace tarvo {

enum TMouseButton { mbLeft,
    mbRight,
    mbMiddle };

enum TShiftStateItem { ssShift,
    ssAlt,
    ssCtrl,
    ssLeft,
    ssRight,
    ssMiddle,
    ssDouble };
using TShiftState = TSet<TShiftStateItem>;

// A pointer event in form client coordinates.
struct TPointerEvent {
    enum TKind { Press,
        Move,
        Release,
        Leave,
        Wheel } Kind { Move };
    int X { 0 };
    int Y { 0 };
    TMouseButton Button { mbLeft };
    TShiftState Shift;
    // Milliseconds of the backend's monotonic clock; decides double clicks.
    uint64_t Time { 0 };
    // Wheel: notches turned, positive away from the user.
    int WheelDelta { 0 };
};

// A key going down (also for each automatic repeat) or up. Key is a
// virtual key code below; keys without one are not delivered. The text a
// key types arrives separately, as code points (TForm::HandleText).
struct TKeyStroke {
    enum TKind { Down,
        Up } Kind { Down };
    uint16_t Key { 0 };
    TShiftState Shift;
};

// Virtual key codes. Digits and letters are their upper-case ASCII codes
// ('0'..'9', 'A'..'Z').
inline constexpr uint16_t VK_BACK = 8;
inline constexpr uint16_t VK_TAB = 9;
inline constexpr uint16_t VK_RETURN = 13;
inline constexpr uint16_t VK_SHIFT = 16;
inline constexpr uint16_t VK_CONTROL = 17;
inline constexpr uint16_t VK_MENU = 18; // Alt
inline constexpr uint16_t VK_PAUSE = 19;
inline constexpr uint16_t VK_CAPITAL = 20;
inline constexpr uint16_t VK_ESCAPE = 27;
inline constexpr uint16_t VK_SPACE = 32;
inline constexpr uint16_t VK_PRIOR = 33; // Page Up
inline constexpr uint16_t VK_NEXT = 34;  // Page Down
inline constexpr uint16_t VK_END = 35;
inline constexpr uint16_t VK_HOME = 36;
inline constexpr uint16_t VK_LEFT = 37;
inline constexpr uint16_t VK_UP = 38;
inline constexpr uint16_t VK_RIGHT = 39;
inline constexpr uint16_t VK_DOWN = 40;
inline constexpr uint16_t VK_INSERT = 45;
inline constexpr uint16_t VK_DELETE = 46;
inline constexpr uint16_t VK_APPS = 93; // the context-menu key
inline constexpr uint16_t VK_NUMPAD0 = 96;
inline constexpr uint16_t VK_MULTIPLY = 106;
inline constexpr uint16_t VK_ADD = 107;
inline constexpr uint16_t VK_SUBTRACT = 109;
inline constexpr uint16_t VK_DECIMAL = 110;
inline constexpr uint16_t VK_DIVIDE = 111;
inline constexpr uint16_t VK_F1 = 112; // F1..F24 are 112..135
inline constexpr uint16_t VK_F24 = 135;

} // namespace tarvo
