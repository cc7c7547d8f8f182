#pragma once

// The keyboard of an X connection, read through libxkbcommon: the server's
// keymap and modifier state, the dead keys and compose sequences of the
// user's locale, and the toolkit's virtual key codes. Internal to the
// backend: it includes Xlib, so include it after every other header of ours.

#include "host/backend/XkbKeys.h"
#include "host/platform/Input.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <string>

struct xcb_connection_t;

namespace tarvo {

using TX11Key = TXkbKey;

// The keymap follows the server: a change of layout (setxkbmap, a new
// keyboard) marks it stale, and it is fetched again before the next key is
// read. The modifier state follows the server's state notifications. Keys
// repeat as presses without releases in between (detectable auto-repeat).
//
// Virtual keys and text as TXkbKeys makes them.
class TX11Keyboard {
public:
    // Raises Exception when the server lacks the XKEYBOARD extension or its
    // keymap cannot be read.
    explicit TX11Keyboard(Display* display);
    ~TX11Keyboard();
    TX11Keyboard(const TX11Keyboard&) = delete;
    TX11Keyboard& operator=(const TX11Keyboard&) = delete;

    // Takes the keyboard's own events (XKB notifications, MappingNotify);
    // false for every other event.
    bool HandleEvent(XEvent& event);
    // The meaning of a KeyPress or KeyRelease event. A press also advances
    // the compose sequence.
    TX11Key Translate(const XKeyEvent& event);

private:
    void LoadKeymap();

    Display* FDisplay;
    xcb_connection_t* FXcb { nullptr };
    int32_t FDevice { -1 };
    int FEventBase { -1 };
    bool FStale { false };
    TXkbKeys FKeys;
};

} // namespace tarvo
