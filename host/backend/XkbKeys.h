#pragma once

// Key events read through a libxkbcommon keymap: the keymap and modifier
// state a window system gives, the dead keys and compose sequences of the
// user's locale, and the toolkit's virtual key codes. Shared by the
// backends that read their keyboard through libxkbcommon (X11, Wayland);
// this header names no type of the library, so it may be included anywhere.

#include "host/platform/Input.h"

#include <cstdint>
#include <memory>
#include <string>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct xkb_compose_table;
struct xkb_compose_state;

namespace tarvo {

// What one key event means to a form.
struct TXkbKey {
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

// Virtual keys: function, editing, navigation, keypad and modifier keys by
// the symbol the key gives now; letters by the symbol on the key's base
// level, so that Ctrl+C is the key marked C on any layout (a key whose
// letter belongs to another script takes the Latin letter of another
// layout of the keymap, or that of its position on a US keyboard); digits
// by the digit on the key's first two levels.
//
// Keycodes are XKB keycodes (evdev codes plus 8).
class TXkbKeys {
public:
    // Raises Exception when libxkbcommon cannot make a context.
    TXkbKeys();
    ~TXkbKeys();
    TXkbKeys(const TXkbKeys&) = delete;
    TXkbKeys& operator=(const TXkbKeys&) = delete;

    xkb_context* Context() const { return FContext.get(); }
    xkb_keymap* Keymap() const { return FKeymap.get(); }
    xkb_state* State() const { return FState.get(); }
    bool HasKeymap() const { return FKeymap != nullptr; }
    // Takes a new keymap with its state; a compose sequence under way ends.
    void SetKeymap(std::unique_ptr<xkb_keymap, TXkbDeleter> keymap, std::unique_ptr<xkb_state, TXkbDeleter> state);
    // Raises Exception when text is no keymap libxkbcommon can compile.
    void SetKeymapText(const std::string& text);
    // The modifier state as the window system reports it.
    void UpdateMask(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t baseGroup, uint32_t latchedGroup,
        uint32_t lockedGroup);

    // Shift, Ctrl and Alt as the state has them now.
    TShiftState Shift() const;
    uint16_t VirtualKey(uint32_t keycode) const;
    // Whether the keymap lets the key repeat while held.
    bool Repeats(uint32_t keycode) const;
    // The meaning of a key going down (press) or up, with the shift state
    // that held at the time. A press also advances the compose sequence.
    TXkbKey Translate(uint32_t keycode, bool press, TShiftState shift);

private:
    std::unique_ptr<xkb_context, TXkbDeleter> FContext;
    std::unique_ptr<xkb_keymap, TXkbDeleter> FKeymap;
    std::unique_ptr<xkb_state, TXkbDeleter> FState;
    std::unique_ptr<xkb_compose_table, TXkbDeleter> FComposeTable;
    std::unique_ptr<xkb_compose_state, TXkbDeleter> FCompose;
};

} // namespace tarvo
