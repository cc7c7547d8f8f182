#pragma once

// The keyboard of an X connection, read through libxkbcommon: the server's
// keymap and modifier state, the dead keys and compose sequences of the
// user's locale, and the toolkit's virtual key codes. Internal to the
// backend: it includes Xlib, so include it after every other header of ours.

#include "host/platform/Input.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <string>

struct xcb_connection_t;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct xkb_compose_table;
struct xkb_compose_state;

namespace tarvo {

// What one key event means to a form.
struct TX11Key {
    // The virtual key, or 0 when the key has none.
    uint16_t Key { 0 };
    TShiftState Shift;
    // The code points a press types: none for a release, a dead key, a
    // control character, or while Ctrl or Alt is held.
    std::u32string Text;
};

struct TXkbDeleter {
    void operator()(xkb_context* context) const;
    void operator()(xkb_keymap* keymap) const;
    void operator()(xkb_state* state) const;
    void operator()(xkb_compose_table* table) const;
    void operator()(xkb_compose_state* state) const;
};

// The keymap follows the server: a change of layout (setxkbmap, a new
// keyboard) marks it stale, and it is fetched again before the next key is
// read. The modifier state follows the server's state notifications. Keys
// repeat as presses without releases in between (detectable auto-repeat).
//
// Virtual keys: function, editing, navigation, keypad and modifier keys by
// the symbol the key gives now; letters by the symbol on the key's base
// level, so that Ctrl+C is the key marked C on any layout (a key whose
// letter belongs to another script takes the Latin letter of another
// layout of the keymap, or that of its position on a US keyboard); digits
// by the digit on the key's first two levels.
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
    uint16_t VirtualKey(uint32_t keycode) const;

    Display* FDisplay;
    xcb_connection_t* FXcb { nullptr };
    int32_t FDevice { -1 };
    int FEventBase { -1 };
    bool FStale { false };
    std::unique_ptr<xkb_context, TXkbDeleter> FContext;
    std::unique_ptr<xkb_keymap, TXkbDeleter> FKeymap;
    std::unique_ptr<xkb_state, TXkbDeleter> FState;
    std::unique_ptr<xkb_compose_table, TXkbDeleter> FComposeTable;
    std::unique_ptr<xkb_compose_state, TXkbDeleter> FCompose;
};

} // namespace tarvo
