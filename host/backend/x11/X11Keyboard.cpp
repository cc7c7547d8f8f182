#include "host/core/Exceptions.h"

#include "host/backend/x11/X11Keyboard.h"

#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace tarvo {

TX11Keyboard::TX11Keyboard(Display* display)
    : FDisplay(display)
    , FXcb(XGetXCBConnection(display))
{
    std::string label = std::string("X11 display '") + DisplayString(display) + "'";
    int opcode = 0, errorBase = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &FEventBase, &errorBase, &major, &minor)
        || !xkb_x11_setup_xkb_extension(FXcb, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        throw Exception(label + " lacks the XKEYBOARD extension, which keyboard input needs");
    FDevice = xkb_x11_get_core_keyboard_device_id(FXcb);
    if (FDevice < 0)
        throw Exception(label + ": cannot read the keyboard");
    LoadKeymap();

    // A held key repeats as presses alone, so a form sees one key held
    // down rather than pressed again and again.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display, True, &supported);
    unsigned int events = XkbNewKeyboardNotifyMask | XkbMapNotifyMask | XkbStateNotifyMask;
    XkbSelectEvents(display, XkbUseCoreKbd, events, events);
    // Only modifier and group changes matter, not pointer buttons.
    XkbSelectEventDetails(display, XkbUseCoreKbd, XkbStateNotify, XkbAllStateComponentsMask,
        XkbModifierStateMask | XkbGroupStateMask);
}

TX11Keyboard::~TX11Keyboard() = default;

void TX11Keyboard::LoadKeymap()
{
    std::unique_ptr<xkb_keymap, TXkbDeleter> keymap(
        xkb_x11_keymap_new_from_device(FKeys.Context(), FXcb, FDevice, XKB_KEYMAP_COMPILE_NO_FLAGS));
    std::unique_ptr<xkb_state, TXkbDeleter> state;
    if (keymap)
        state.reset(xkb_x11_state_new_from_device(keymap.get(), FXcb, FDevice));
    if (!state) {
        // Keep the keymap that worked, if any; without one there is no
        // keyboard to speak of.
        if (FKeys.HasKeymap())
            return;
        throw Exception(std::string("X11 display '") + DisplayString(FDisplay) + "': cannot read the keymap");
    }
    FKeys.SetKeymap(std::move(keymap), std::move(state));
    FStale = false;
}

bool TX11Keyboard::HandleEvent(XEvent& event)
{
    if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
        if (event.xmapping.request != MappingPointer)
            FStale = true;
        return true;
    }
    if (event.type != FEventBase)
        return false;
    const auto& xkb = reinterpret_cast<const XkbEvent&>(event);
    switch (xkb.any.xkb_type) {
    case XkbNewKeyboardNotify:
    case XkbMapNotify:
        // Changes come in bursts; the keymap is fetched once, when a key
        // needs it.
        FStale = true;
        break;
    case XkbStateNotify:
        if (xkb.state.device != FDevice)
            break;
        if (FStale) {
            // The state comes with the fresh keymap.
            LoadKeymap();
            break;
        }
        FKeys.UpdateMask(xkb.state.base_mods, xkb.state.latched_mods, xkb.state.locked_mods,
            static_cast<xkb_layout_index_t>(xkb.state.base_group),
            static_cast<xkb_layout_index_t>(xkb.state.latched_group),
            static_cast<xkb_layout_index_t>(xkb.state.locked_group));
        break;
    default:
        break;
    }
    return true;
}

TX11Key TX11Keyboard::Translate(const XKeyEvent& event)
{
    if (FStale)
        LoadKeymap();
    TShiftState shift;
    shift.Set(ssShift, (event.state & ShiftMask) != 0);
    shift.Set(ssCtrl, (event.state & ControlMask) != 0);
    shift.Set(ssAlt, (event.state & Mod1Mask) != 0);
    return FKeys.Translate(event.keycode, event.type == KeyPress, shift);
}

} // namespace tarvo
