#pragma once

// The seat's keyboard of a Wayland connection. Internal to the backend.

#include "host/backend/XkbKeys.h"

#include <cstdint>
#include <string>

struct wl_surface;

namespace tarvo {

class TWaylandConnection;

// Reads keys through the compositor's keymap and modifier state (see
// TXkbKeys for the virtual keys and text), delivers them to the form whose
// surface has the keyboard focus, and repeats a held key itself, as the
// compositor's repeat rate and delay say: the repeats are key presses
// without releases in between, made by the backend's event loop.
//
// The focus: entering a surface activates its form, leaving deactivates
// it. A popup's surface passes its keys to the form the popup belongs to
// and activates nothing. While a modal form runs, a click on another form
// of ours gives that form nothing: the modal form keeps the keys.
class TWaylandKeyboard {
public:
    explicit TWaylandKeyboard(TWaylandConnection& connection);

    // The listener's events; public so that tests can play keys that a
    // compositor without a seat cannot.
    void Keymap(const std::string& text);
    void Enter(uint32_t serial, wl_surface* surface);
    void Leave(wl_surface* surface);
    void Key(uint32_t serial, uint32_t time, uint32_t key, bool pressed);
    void Modifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);
    // rate: repeats per second (0: none); delay: milliseconds before the
    // first.
    void RepeatInfo(int32_t rate, int32_t delay);

    TShiftState Shift() const { return FKeys.Shift(); }
    wl_surface* Focus() const { return FFocus; }
    // Milliseconds until the held key repeats (0: due), or -1 when none is
    // held.
    int RepeatWait(uint64_t now) const;
    // Delivers the repeats that are due; false when none was.
    bool Repeat(uint64_t now);

private:
    void Deliver(uint32_t keycode, bool pressed);

    TWaylandConnection& FConnection;
    TXkbKeys FKeys;
    wl_surface* FFocus { nullptr };
    int32_t FRate { 25 };
    int32_t FDelay { 600 };
    // The key that repeats (an XKB keycode, 0: none) and when it next does.
    uint32_t FRepeatKey { 0 };
    uint64_t FRepeatAt { 0 };
};

} // namespace tarvo
