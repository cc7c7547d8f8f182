/*
 * Turns Wayland keyboard events into key strokes and text for forms. The connection's listeners
 * feed it the keymap, focus changes, modifiers, repeat settings and keys. It tracks the focused
 * surface and the one key held for repeat. A caller polls RepeatWait for how long to sleep, then
 * calls Repeat when the wait is due. Deliver sends each stroke and its characters to the key
 * window of the focused surface.
 */
#include "host/backend/wayland/WaylandKeyboard.h"

#include "host/controls/Application.h"
#include "host/controls/Form.h"

#include "host/backend/wayland/WaylandConnection.h"
#include "host/backend/wayland/WaylandWindow.h"

#include <algorithm>

namespace tarvo {

namespace {

// Wayland sends evdev key codes; XKB's are 8 more.
constexpr uint32_t XkbOffset = 8;

} // namespace

TWaylandKeyboard::TWaylandKeyboard(TWaylandConnection& connection)
    : FConnection(connection)
{
}

void TWaylandKeyboard::Keymap(const std::string& text)
{
    // A repeat that started under the old keymap stops.
    FRepeatKey = 0;
    FKeys.SetKeymapText(text);
}

void TWaylandKeyboard::Enter(uint32_t serial, wl_surface* surface)
{
    FFocus = surface;
    // Entering a surface always cancels a held repeat. The serial counts as user input for later
    // requests.
    FRepeatKey = 0;
    FConnection.SetInputSerial(serial);
    TWaylandWindow* window = FConnection.Find(surface);
    // A popup that takes the keyboard leaves its form active.
    if (!window || window->KeyWindow() != window)
        return;
    TForm* form = window->Form();
    // The keyboard belongs to the modal form while one runs.
    TForm* modal = Application().ModalForm();
    // While a visible modal form runs, another form stays inactive unless it accepts user input.
    if (modal && modal != form && modal->Visible() && !form->AcceptsUserInput())
        return;
    form->WindowActivated(true);
}

void TWaylandKeyboard::Leave(wl_surface* surface)
{
    if (surface != FFocus)
        return;
    FFocus = nullptr;
    FRepeatKey = 0;
    TWaylandWindow* window = FConnection.Find(surface);
    if (window && window->KeyWindow() == window)
        window->Form()->WindowActivated(false);
}

void TWaylandKeyboard::Modifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group)
{
    FKeys.UpdateMask(depressed, latched, locked, 0, 0, group);
}

void TWaylandKeyboard::RepeatInfo(int32_t rate, int32_t delay)
{
    // Negative settings count as 0, and a rate of 0 turns repeat off.
    FRate = std::max(rate, 0);
    FDelay = std::max(delay, 0);
    if (FRate == 0)
        FRepeatKey = 0;
}

void TWaylandKeyboard::Key(uint32_t serial, uint32_t time, uint32_t key, bool pressed)
{
    (void)time;
    uint32_t keycode = key + XkbOffset;
    if (pressed) {
        FConnection.SetInputSerial(serial);
        // Only keys the keymap marks as repeating start a repeat, and the first repeat comes
        // FDelay ms after the press. A non-repeating key stops any running repeat.
        if (FRate > 0 && FKeys.Repeats(keycode)) {
            FRepeatKey = keycode;
            FRepeatAt = Application().Backend().Now() + static_cast<uint64_t>(FDelay);
        } else {
            FRepeatKey = 0;
        }
    } else if (keycode == FRepeatKey) {
        FRepeatKey = 0;
    }
    Deliver(keycode, pressed);
}

int TWaylandKeyboard::RepeatWait(uint64_t now) const
{
    if (!FRepeatKey || !FFocus)
        return -1;
    // The wait is capped at 1,000,000 ms so it fits an int. For example, due at 1500 with now at
    // 1200 gives 300.
    return FRepeatAt <= now ? 0 : static_cast<int>(std::min<uint64_t>(FRepeatAt - now, 1000000));
}

bool TWaylandKeyboard::Repeat(uint64_t now)
{
    // Each repeat sets the next one 1000/rate ms later, and never less than 1 ms apart. A rate of
    // 25 gives 40 ms.
    if (RepeatWait(now) != 0)
        return false;
    // One repeat per call: a program that was busy does not get a burst.
    FRepeatAt = now + static_cast<uint64_t>(std::max(1000 / std::max(FRate, 1), 1));
    Deliver(FRepeatKey, true);
    return true;
}

void TWaylandKeyboard::Deliver(uint32_t keycode, bool pressed)
{
    TWaylandWindow* window = FConnection.Find(FFocus);
    if (!window)
        return;
    // The form, and with it its window, may go inside any handler.
    wl_surface* surface = window->KeyWindow()->Surface();
    TForm* form = window->KeyWindow()->Form();
    TXkbKey key = FKeys.Translate(keycode, pressed, FKeys.Shift());
    if (key.Key)
        form->HandleKey(TKeyStroke { pressed ? TKeyStroke::Down : TKeyStroke::Up, key.Key, key.Shift });
    for (char32_t cp : key.Text) {
        // Checked before every character, since the stroke or an earlier character may have
        // removed the window.
        if (!FConnection.Find(surface))
            return;
        form->HandleText(cp);
    }
}

} // namespace tarvo
