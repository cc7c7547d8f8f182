/*
 * Owns the wl_display and every global the backend binds. TWaylandListeners forwards registry,
 * output, seat, pointer and keyboard events into the connection, with key events going to
 * TWaylandKeyboard. The constructor makes two roundtrips, so the globals and the events sent when
 * they are bound arrive before the required ones are checked. Pump is the one place events are
 * read. It follows libwayland's order of prepare_read, poll, then read_events or cancel_read, and
 * polls an extra descriptor for waking. Pointer events become TPointerEvent values sent to the
 * form under the pointer, with wheel motion gathered until the frame event. A failed display read,
 * flush or roundtrip ends the process through Lost.
 */
#include "host/backend/wayland/WaylandConnection.h"

#include "host/controls/Form.h"
#include "host/core/Exceptions.h"

#include "host/backend/wayland/WaylandClipboard.h"
#include "host/backend/wayland/WaylandKeyboard.h"
#include "host/backend/wayland/WaylandWindow.h"

#include <wayland-cursor.h>

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tarvo {

// The listeners of the globals the connection binds. Each passes its event
// on to the object that handles it.
struct TWaylandListeners {
    static void Global(void* data, wl_registry*, uint32_t name, const char* interface, uint32_t version)
    {
        // Every registry announcement goes to Bind, which decides what to keep.
        static_cast<TWaylandConnection*>(data)->Bind(name, interface, version);
    }
    static void GlobalRemove(void* data, wl_registry*, uint32_t name)
    {
        auto* c = static_cast<TWaylandConnection*>(data);
        // Only outputs are looked up on removal. Other globals that go away are ignored.
        auto it = std::find_if(c->FOutputs.begin(), c->FOutputs.end(), [name](const auto& o) { return o.Name == name; });
        if (it != c->FOutputs.end()) {
            // Each window is told while the wl_output is still valid, before the proxy is
            // destroyed.
            for (auto& [surface, window] : c->FWindows)
                window->OutputLeft(it->Output);
            wl_output_destroy(it->Output);
            c->FOutputs.erase(it);
        }
    }
    static constexpr wl_registry_listener Registry { Global, GlobalRemove };

    // Answering each ping at once keeps the compositor from judging the client unresponsive.
    static void Ping(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
    static constexpr xdg_wm_base_listener WmBase { Ping };

    static TWaylandConnection::TOutput* OutputOf(void* data, wl_output* output)
    {
        auto* c = static_cast<TWaylandConnection*>(data);
        for (auto& o : c->FOutputs)
            if (o.Output == output)
                return &o;
        return nullptr;
    }
    static void OutputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
        const char*, int32_t)
    {
    }
    static void OutputMode(void* data, wl_output* output, uint32_t flags, int32_t width, int32_t height, int32_t)
    {
        // Only the current mode's size is kept. It is in physical pixels, which FirstOutputArea
        // divides by the scale.
        if (auto* o = OutputOf(data, output); o && (flags & WL_OUTPUT_MODE_CURRENT)) {
            o->Width = width;
            o->Height = height;
        }
    }
    static void OutputDone(void* data, wl_output*)
    {
        // A scale that changed redraws the windows on the output.
        auto* c = static_cast<TWaylandConnection*>(data);
        // Every window is told, not just those on this output, and with no particular output.
        for (auto& [surface, window] : c->FWindows)
            window->OutputEntered(nullptr);
    }
    static void OutputScale(void* data, wl_output* output, int32_t factor)
    {
        if (auto* o = OutputOf(data, output))
            o->Scale = std::clamp(factor, 1, 8);
    }
    static void OutputText(void*, wl_output*, const char*) { }
    // OutputText serves both the name and description slots. Outputs are bound at version 2, and
    // those events only exist from version 4.
    static constexpr wl_output_listener Output { OutputGeometry, OutputMode, OutputDone, OutputScale, OutputText,
        OutputText };

    static void Capabilities(void* data, wl_seat*, uint32_t capabilities)
    {
        static_cast<TWaylandConnection*>(data)->SeatCapabilities(capabilities);
    }
    static void SeatName(void*, wl_seat*, const char*) { }
    static constexpr wl_seat_listener Seat { Capabilities, SeatName };

    static TWaylandConnection& C(void* data) { return *static_cast<TWaylandConnection*>(data); }
    static void PointerEnter(void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y)
    {
        C(data).PointerEnter(serial, surface, wl_fixed_to_double(x), wl_fixed_to_double(y));
    }
    static void PointerLeave(void* data, wl_pointer*, uint32_t serial, wl_surface* surface)
    {
        C(data).PointerLeave(serial, surface);
    }
    static void PointerMotion(void* data, wl_pointer*, uint32_t time, wl_fixed_t x, wl_fixed_t y)
    {
        C(data).PointerMotion(time, wl_fixed_to_double(x), wl_fixed_to_double(y));
    }
    static void PointerButton(void* data, wl_pointer*, uint32_t serial, uint32_t time, uint32_t button, uint32_t state)
    {
        C(data).PointerButton(serial, time, button, state == WL_POINTER_BUTTON_STATE_PRESSED);
    }
    static void PointerAxis(void* data, wl_pointer*, uint32_t time, uint32_t axis, wl_fixed_t value)
    {
        C(data).PointerAxis(time, axis, wl_fixed_to_double(value));
    }
    static void PointerFrame(void* data, wl_pointer*) { C(data).PointerFrame(); }
    static void PointerAxisSource(void*, wl_pointer*, uint32_t) { }
    static void PointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) { }
    static void PointerAxisDiscrete(void* data, wl_pointer*, uint32_t axis, int32_t discrete)
    {
        C(data).PointerAxisDiscrete(axis, discrete);
    }
    // Sent from seat version 8 on only; we bind at most 7.
    static void PointerAxisValue120(void*, wl_pointer*, uint32_t, int32_t) { }
    static constexpr wl_pointer_listener Pointer { PointerEnter, PointerLeave, PointerMotion, PointerButton,
        PointerAxis, PointerFrame, PointerAxisSource, PointerAxisStop, PointerAxisDiscrete, PointerAxisValue120 };

    static void KeyboardKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size)
    {
        // Anything but an XKB text keymap is of no use to us; a keymap that
        // cannot be read leaves the one we had.
        if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
            // Mapped privately and read-only, as the compositor may share the keymap file with
            // every client. strnlen keeps the text within size even if no NUL ends it.
            void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (map != MAP_FAILED) {
                std::string text(static_cast<const char*>(map), strnlen(static_cast<const char*>(map), size));
                munmap(map, size);
                try {
                    C(data).Keyboard().Keymap(text);
                } catch (const Exception& e) {
                    // The error is printed rather than rethrown, so no exception leaves a listener
                    // called from libwayland's C dispatch.
                    std::fprintf(stderr, "tarvo: Wayland compositor '%s': %s\n", C(data).Name().c_str(), e.what());
                }
            }
        }
        // The compositor hands over the descriptor in every case, so it is closed whatever the
        // format.
        close(fd);
    }
    static void KeyboardEnter(void* data, wl_keyboard*, uint32_t serial, wl_surface* surface, wl_array*)
    {
        C(data).Keyboard().Enter(serial, surface);
    }
    static void KeyboardLeave(void* data, wl_keyboard*, uint32_t, wl_surface* surface)
    {
        C(data).Keyboard().Leave(surface);
    }
    static void KeyboardKey(void* data, wl_keyboard*, uint32_t serial, uint32_t time, uint32_t key, uint32_t state)
    {
        C(data).Keyboard().Key(serial, time, key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
    }
    static void KeyboardModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched,
        uint32_t locked, uint32_t group)
    {
        C(data).Keyboard().Modifiers(depressed, latched, locked, group);
    }
    static void KeyboardRepeat(void* data, wl_keyboard*, int32_t rate, int32_t delay)
    {
        C(data).Keyboard().RepeatInfo(rate, delay);
    }
    static constexpr wl_keyboard_listener Keyboard { KeyboardKeymap, KeyboardEnter, KeyboardLeave, KeyboardKey,
        KeyboardModifiers, KeyboardRepeat };
};

namespace {

std::string DisplayNameOf(const std::string& displayName)
{
    if (!displayName.empty())
        return displayName;
    const char* env = std::getenv("WAYLAND_DISPLAY");
    // An empty variable counts as unset.
    return env && *env ? env : "wayland-0";
}

int CursorSize()
{
    const char* env = std::getenv("XCURSOR_SIZE");
    int size = env ? std::atoi(env) : 0;
    // Values that do not parse, or fall outside 1 to 256, give 24.
    return size > 0 && size <= 256 ? size : 24;
}

} // namespace

std::shared_ptr<TWaylandConnection> TWaylandConnection::Open(const std::string& displayName, std::string& error)
{
    std::string name = DisplayNameOf(displayName);
    // The raw displayName is passed, so an empty one lets libwayland do its own environment
    // lookup. name serves only the messages.
    wl_display* display = wl_display_connect(displayName.empty() ? nullptr : displayName.c_str());
    if (!display) {
        // errno is read right after the failed connect, before anything else can change it.
        error = "no Wayland compositor answers at '" + name + "': " + std::strerror(errno);
        return nullptr;
    }
    return std::shared_ptr<TWaylandConnection>(new TWaylandConnection(display, name));
}

TWaylandConnection::TWaylandConnection(wl_display* display, std::string name)
    : FDisplay(display)
    , FName(std::move(name))
{
    // The keyboard object exists before any event is read, so keyboard events during the
    // roundtrips have a target.
    FKeyboard = std::make_unique<TWaylandKeyboard>(*this);
    FRegistry = wl_display_get_registry(FDisplay);
    wl_registry_add_listener(FRegistry, &TWaylandListeners::Registry, this);
    std::string missing;
    // The globals, then what binding them sends (scales, capabilities).
    if (wl_display_roundtrip(FDisplay) < 0 || wl_display_roundtrip(FDisplay) < 0)
        missing = "answers no requests";
    else if (!FCompositor)
        missing = "lacks wl_compositor version 4";
    else if (!FShm)
        missing = "lacks wl_shm";
    else if (!FWmBase)
        missing = "lacks xdg_wm_base (the xdg-shell protocol)";
    if (!missing.empty()) {
        // The destructor does not run for a constructor that throws.
        Close();
        throw Exception("Wayland compositor '" + FName + "' " + missing + ", which our windows need");
    }
    // Covers globals announced in an order that let Bind make no clipboard, for example the data
    // device manager before the seat.
    if (FDataDeviceManager && FSeat)
        FClipboard = std::make_unique<TWaylandClipboard>(*this);
    // One cursor surface is shared by every window; ApplyCursor redraws it on each change.
    FCursorSurface = wl_compositor_create_surface(FCompositor);
}

TWaylandConnection::~TWaylandConnection() { Close(); }

// Each pointer is nulled once destroyed, so a second Close does nothing. The clipboard goes first
// because its data device and offers belong to the seat and manager. Children are destroyed before
// their parents, and the display goes last, flushed so the destroy requests are sent.
void TWaylandConnection::Close()
{
    FClipboard.reset();
    auto destroy = [](auto*& proxy, auto release) {
        if (proxy)
            release(proxy);
        proxy = nullptr;
    };
    destroy(FCursorSurface, wl_surface_destroy);
    destroy(FCursorTheme, wl_cursor_theme_destroy);
    destroy(FPointer, wl_pointer_destroy);
    destroy(FKeyboardProxy, wl_keyboard_destroy);
    destroy(FSeat, wl_seat_destroy);
    destroy(FDataDeviceManager, wl_data_device_manager_destroy);
    for (auto& o : FOutputs)
        wl_output_destroy(o.Output);
    FOutputs.clear();
    destroy(FWmBase, xdg_wm_base_destroy);
    destroy(FShm, wl_shm_destroy);
    destroy(FCompositor, wl_compositor_destroy);
    destroy(FRegistry, wl_registry_destroy);
    FKeyboard.reset();
    if (FDisplay) {
        wl_display_flush(FDisplay);
        wl_display_disconnect(FDisplay);
        FDisplay = nullptr;
    }
}

void TWaylandConnection::Bind(uint32_t name, const char* interface, uint32_t version)
{
    auto bind = [&](const wl_interface* type, uint32_t most) {
        // Binds at the lower of the advertised version and ours. Example: a seat advertised at 9
        // with most 7 is bound at 7.
        return wl_registry_bind(FRegistry, name, type, std::min(version, most));
    };
    std::string_view which(interface);
    // The first global of each kind wins and later duplicates are ignored, except for outputs, of
    // which every one is kept.
    if (which == wl_compositor_interface.name && version >= 4 && !FCompositor) {
        FCompositor = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
    } else if (which == wl_shm_interface.name && !FShm) {
        FShm = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
    } else if (which == xdg_wm_base_interface.name && !FWmBase) {
        FWmBase = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, 2));
        xdg_wm_base_add_listener(FWmBase, &TWaylandListeners::WmBase, this);
    } else if (which == wl_seat_interface.name && !FSeat) {
        // Version 7 at most: later ones replace the wheel's steps with
        // another event.
        FSeatVersion = std::min(version, 7u);
        FSeat = static_cast<wl_seat*>(bind(&wl_seat_interface, 7));
        wl_seat_add_listener(FSeat, &TWaylandListeners::Seat, this);
    } else if (which == wl_data_device_manager_interface.name && !FDataDeviceManager) {
        FDataDeviceManager = static_cast<wl_data_device_manager*>(bind(&wl_data_device_manager_interface, 3));
        // Makes the clipboard here only when the seat came first; the constructor covers the other
        // orders.
        if (FSeat && !FClipboard && FCompositor)
            FClipboard = std::make_unique<TWaylandClipboard>(*this);
    } else if (which == wl_output_interface.name && version >= 2) {
        TOutput output;
        output.Output = static_cast<wl_output*>(bind(&wl_output_interface, 2));
        output.Name = name;
        FOutputs.push_back(output);
        wl_output_add_listener(output.Output, &TWaylandListeners::Output, this);
    }
}

void TWaylandConnection::SeatCapabilities(uint32_t capabilities)
{
    // Capabilities arrive again whenever they change, so the pointer and keyboard proxies are made
    // or destroyed to match each time.
    bool pointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
    bool keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
    if (pointer && !FPointer) {
        FPointer = wl_seat_get_pointer(FSeat);
        wl_pointer_add_listener(FPointer, &TWaylandListeners::Pointer, this);
    } else if (!pointer && FPointer) {
        wl_pointer_destroy(FPointer);
        FPointer = nullptr;
        // The surface is forgotten so later cursor and pointer calls find no window.
        FPointerSurface = nullptr;
    }
    if (keyboard && !FKeyboardProxy) {
        FKeyboardProxy = wl_seat_get_keyboard(FSeat);
        wl_keyboard_add_listener(FKeyboardProxy, &TWaylandListeners::Keyboard, this);
    } else if (!keyboard && FKeyboardProxy) {
        wl_keyboard_destroy(FKeyboardProxy);
        FKeyboardProxy = nullptr;
        // The focused window gets a leave as if the compositor had sent one, so it does not keep
        // the focus.
        if (FKeyboard->Focus())
            FKeyboard->Leave(FKeyboard->Focus());
    }
}

void TWaylandConnection::Lost()
{
    // Nothing can be done on a dead connection, and running destructors
    // would only talk to it again: report and leave at once.
    std::fflush(stdout);
    int error = wl_display_get_error(FDisplay);
    // EPROTO means the compositor sent a protocol error. Its interface, object id and code are
    // then available.
    if (error == EPROTO) {
        const wl_interface* interface = nullptr;
        uint32_t id = 0;
        uint32_t code = wl_display_get_protocol_error(FDisplay, &interface, &id);
        std::fprintf(stderr, "tarvo: the Wayland compositor '%s' ended the connection for a protocol error (%s %u, code %u); exiting\n",
            FName.c_str(), interface ? interface->name : "?", id, code);
    } else {
        std::fprintf(stderr, "tarvo: lost the connection to the Wayland compositor '%s' (%s); exiting\n", FName.c_str(),
            std::strerror(error ? error : EPIPE));
    }
    // _exit runs no atexit handlers or static destructors, so nothing touches the dead connection.
    _exit(1);
}

void TWaylandConnection::Flush()
{
    // A full socket takes the rest later; the wait in Pump sends it.
    if (wl_display_flush(FDisplay) < 0 && errno != EAGAIN)
        Lost();
}

void TWaylandConnection::Roundtrip()
{
    if (wl_display_roundtrip(FDisplay) < 0)
        Lost();
}

// Returns how many events were dispatched. woken is only ever set to true here, so the caller must
// start it false.
int TWaylandConnection::Pump(int waitMs, int wakeFd, bool& woken)
{
    int handled = 0;
    // Events already read are handled before waiting for more.
    while (wl_display_prepare_read(FDisplay) != 0) {
        int n = wl_display_dispatch_pending(FDisplay);
        if (n < 0)
            Lost();
        handled += n;
    }
    // Work already done means poll must not block: the caller returns and paints.
    if (handled > 0)
        waitMs = 0;
    // A full socket (EAGAIN) leaves requests unsent, so POLLOUT is added to wake once it drains.
    // EPIPE does not end the process here either.
    int flushed = wl_display_flush(FDisplay);
    if (flushed < 0 && errno != EAGAIN && errno != EPIPE) {
        // Every successful prepare_read must be matched by read_events or cancel_read, even before
        // leaving through Lost or a throw.
        wl_display_cancel_read(FDisplay);
        Lost();
    }
    pollfd fds[2] = { { wl_display_get_fd(FDisplay), static_cast<short>(POLLIN | (flushed < 0 ? POLLOUT : 0)), 0 },
        { wakeFd, POLLIN, 0 } };
    // With wakeFd below 0, only the display is polled.
    int ready = poll(fds, wakeFd >= 0 ? 2 : 1, waitMs);
    if (ready < 0 && errno != EINTR) {
        wl_display_cancel_read(FDisplay);
        throw EInOutError(std::string("Wayland backend: waiting for events failed: ") + std::strerror(errno));
    }
    // A hangup or error also goes to read_events, so a dead socket shows up as its failure and
    // reaches Lost.
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
        if (wl_display_read_events(FDisplay) < 0)
            Lost();
    } else {
        // Nothing to read (timeout, EINTR or only the wake pipe): the prepared read is cancelled.
        wl_display_cancel_read(FDisplay);
    }
    if (ready > 0 && wakeFd >= 0 && (fds[1].revents & POLLIN))
        woken = true;
    // Dispatches whatever read_events queued; the listeners run inside this call.
    int n = wl_display_dispatch_pending(FDisplay);
    if (n < 0)
        Lost();
    return handled + n;
}

void TWaylandConnection::Unregister(wl_surface* surface)
{
    // Besides the map entry, the pointer and keyboard references to the surface are cleared, so no
    // later event reaches a destroyed window.
    FWindows.erase(surface);
    if (FPointerSurface == surface)
        FPointerSurface = nullptr;
    if (FKeyboard && FKeyboard->Focus() == surface)
        FKeyboard->Leave(surface);
}

TWaylandWindow* TWaylandConnection::Find(wl_surface* surface) const
{
    auto it = FWindows.find(surface);
    return it == FWindows.end() ? nullptr : it->second;
}

int TWaylandConnection::ScaleOf(wl_output* output) const
{
    for (const auto& o : FOutputs)
        if (o.Output == output)
            return o.Scale;
    // An unknown or null output counts as scale 1.
    return 1;
}

int TWaylandConnection::LargestScale() const
{
    int scale = 1;
    for (const auto& o : FOutputs)
        scale = std::max(scale, o.Scale);
    return scale;
}

TRect TWaylandConnection::FirstOutputArea() const
{
    // A width of 0 means no current mode has arrived yet.
    if (FOutputs.empty() || FOutputs.front().Width <= 0)
        return TRect {};
    const TOutput& o = FOutputs.front();
    // Example: a 3840 x 2160 mode at scale 2 gives a 1920 x 1080 area.
    return Rect(0, 0, o.Width / o.Scale, o.Height / o.Scale);
}

uint64_t TWaylandConnection::ExtendTime(uint32_t time)
{
    // Timestamps are 32-bit milliseconds that wrap. A drop of more than half the range counts as a
    // wrap, while small backward steps do not. Example: last 0xFFFFFF00 and now 0x100 add 2^32 to
    // the epoch.
    if (FHaveTime && time < FLastTime && FLastTime - time > 0x80000000u)
        FTimeEpoch += uint64_t { 1 } << 32;
    FHaveTime = true;
    FLastTime = time;
    return FTimeEpoch + time;
}

TShiftState TWaylandConnection::Shift() const { return FKeyboard->Shift(); }

TWaylandWindow* TWaylandConnection::PointerWindow() const { return Find(FPointerSurface); }

void TWaylandConnection::DeliverPointer(const TPointerEvent& event)
{
    TWaylandWindow* window = Find(FPointerSurface);
    if (!window)
        return;
    window->Form()->HandlePointer(event);
}

void TWaylandConnection::PointerEnter(uint32_t serial, wl_surface* surface, double x, double y)
{
    FPointerSurface = surface;
    FEnterSerial = serial;
    // floor, not truncation, so -0.5 becomes -1 instead of 0.
    FPointerX = static_cast<int>(std::floor(x));
    FPointerY = static_cast<int>(std::floor(y));
    TWaylandWindow* window = Find(surface);
    if (!window)
        return;
    // Forces ShowCursor to set the cursor again, since wl_pointer_set_cursor must carry the serial
    // of this enter.
    FCursorShown = false;
    ShowCursor(window, window->ShownCursor());
    // mbLeft fills the button field of events that have no button.
    DeliverPointer(TPointerEvent { TPointerEvent::Move, FPointerX, FPointerY, mbLeft, Shift(), FPointerTime });
}

void TWaylandConnection::PointerLeave(uint32_t serial, wl_surface* surface)
{
    // A leave for a surface other than the tracked one is ignored.
    if (surface != FPointerSurface)
        return;
    DeliverPointer(TPointerEvent { TPointerEvent::Leave, FPointerX, FPointerY, mbLeft, Shift(), FPointerTime });
    FPointerSurface = nullptr;
}

void TWaylandConnection::PointerMotion(uint32_t time, double x, double y)
{
    FPointerTime = ExtendTime(time);
    FPointerX = static_cast<int>(std::floor(x));
    FPointerY = static_cast<int>(std::floor(y));
    DeliverPointer(TPointerEvent { TPointerEvent::Move, FPointerX, FPointerY, mbLeft, Shift(), FPointerTime });
}

void TWaylandConnection::PointerButton(uint32_t serial, uint32_t time, uint32_t button, bool pressed)
{
    FPointerTime = ExtendTime(time);
    TMouseButton which;
    switch (button) {
    case WaylandButtonLeft:
        which = mbLeft;
        break;
    case WaylandButtonRight:
        which = mbRight;
        break;
    case WaylandButtonMiddle:
        which = mbMiddle;
        break;
    default:
        // Button codes are plain numbers; the form has no use for the
        // extra buttons.
        return;
    }
    // The press serial also becomes the input serial that SetData uses to claim the selection.
    if (pressed) {
        FPressSerial = serial;
        FInputSerial = serial;
    }
    DeliverPointer(TPointerEvent { pressed ? TPointerEvent::Press : TPointerEvent::Release, FPointerX, FPointerY,
        which, Shift(), FPointerTime });
}

void TWaylandConnection::PointerAxis(uint32_t time, uint32_t axis, double value)
{
    // The horizontal wheel has no event of its own in the toolkit.
    if (axis != WL_POINTER_AXIS_VERTICAL_SCROLL)
        return;
    FPointerTime = ExtendTime(time);
    // Values add up until the frame event delivers them.
    FAxisValue += value;
    FAxisPending = true;
    // Before version 5 no frame groups the events: each stands alone.
    if (FSeatVersion < WL_POINTER_FRAME_SINCE_VERSION)
        PointerFrame();
}

void TWaylandConnection::PointerAxisDiscrete(uint32_t axis, int32_t steps)
{
    if (axis != WL_POINTER_AXIS_VERTICAL_SCROLL)
        return;
    FAxisSteps += steps;
    FAxisPending = true;
}

void TWaylandConnection::PointerFrame()
{
    if (!FAxisPending)
        return;
    // A wheel that clicks gives steps; a smooth one only the distance, of
    // which 10 units make a notch. Positive turns away from the user.
    int notches = FAxisSteps != 0 ? -FAxisSteps : -static_cast<int>(std::lround(FAxisValue / 10.0));
    FAxisValue = 0;
    FAxisSteps = 0;
    FAxisPending = false;
    // Example: three smooth events of 5.0 sum to 15, and lround(1.5) is 2, so notches is -2.
    // Motion that rounds to 0 is dropped, not carried over.
    if (notches == 0)
        return;
    TPointerEvent wheel { TPointerEvent::Wheel, FPointerX, FPointerY, mbLeft, Shift(), FPointerTime };
    wheel.WheelDelta = notches;
    DeliverPointer(wheel);
}

std::vector<const char*> WaylandCursorNames(TCursor cursor)
{
    // Names are tried in order, and the first one found in the theme wins: legacy X cursor names
    // first, then CSS names.
    switch (cursor) {
    case crDefault:
    case crArrow:
    case crNone:
        return { "left_ptr", "default" };
    case crCross:
        return { "crosshair", "cross" };
    case crIBeam:
        return { "xterm", "text" };
    case crSizeNESW:
        return { "fd_double_arrow", "nesw-resize", "bottom_left_corner" };
    case crSizeNS:
    case crVSplit:
        return { "sb_v_double_arrow", "ns-resize", "v_double_arrow" };
    case crSizeNWSE:
        return { "bd_double_arrow", "nwse-resize", "bottom_right_corner" };
    case crSizeWE:
    case crHSplit:
        return { "sb_h_double_arrow", "ew-resize", "h_double_arrow" };
    case crUpArrow:
        return { "center_ptr", "up-arrow", "left_ptr" };
    case crHourGlass:
    case crSQLWait:
        return { "watch", "wait" };
    case crAppStart:
        return { "left_ptr_watch", "progress", "watch" };
    case crDrag:
    case crMultiDrag:
        return { "dnd-move", "dnd-copy", "dotbox", "left_ptr" };
    case crNoDrop:
    case crNo:
        return { "crossed_circle", "not-allowed", "circle", "X_cursor" };
    case crHelp:
        return { "question_arrow", "help", "left_ptr" };
    case crHandPoint:
        return { "hand2", "pointer", "hand1" };
    case crSizeAll:
        return { "fleur", "move", "all-scroll" };
    default:
        // TCursor is a number, not an enumeration: custom cursors of the
        // application have no standard shape.
        return { "left_ptr", "default" };
    }
}

void TWaylandConnection::ShowCursor(TWaylandWindow* window, TCursor cursor)
{
    // Only the window under the pointer may set the cursor, and only while a pointer exists.
    if (!FPointer || !window || window->Surface() != FPointerSurface)
        return;
    // A repeat of the shape already shown sends nothing.
    if (FCursorShown && cursor == FShownCursor)
        return;
    FShownCursor = cursor;
    FCursorShown = true;
    ApplyCursor();
}

void TWaylandConnection::ApplyCursor()
{
    if (FShownCursor == crNone) {
        // A null surface hides the cursor.
        wl_pointer_set_cursor(FPointer, FEnterSerial, nullptr, 0, 0);
        return;
    }
    TWaylandWindow* window = Find(FPointerSurface);
    int scale = window ? window->BufferScale() : 1;
    // The theme is loaded again when the scale changes, at size times scale. Example: 24 at scale
    // 2 loads 48-pixel images.
    if (!FCursorTheme || FCursorScale != scale) {
        if (FCursorTheme)
            wl_cursor_theme_destroy(FCursorTheme);
        const char* theme = std::getenv("XCURSOR_THEME");
        // A null theme name makes wl_cursor_theme_load pick the default theme.
        FCursorTheme = wl_cursor_theme_load(theme, CursorSize() * scale, FShm);
        FCursorScale = scale;
    }
    wl_cursor* found = nullptr;
    for (const char* name : WaylandCursorNames(FShownCursor))
        if (FCursorTheme && (found = wl_cursor_theme_get_cursor(FCursorTheme, name)))
            break;
    // When no name is found, the cursor shown before stays.
    if (!found || found->image_count == 0)
        return;
    // Only the first image is shown, so animated cursors stay still.
    wl_cursor_image* image = found->images[0];
    wl_buffer* buffer = wl_cursor_image_get_buffer(image);
    if (!buffer)
        return;
    wl_surface_attach(FCursorSurface, buffer, 0, 0);
    wl_surface_set_buffer_scale(FCursorSurface, scale);
    wl_surface_damage_buffer(FCursorSurface, 0, 0, static_cast<int32_t>(image->width), static_cast<int32_t>(image->height));
    wl_surface_commit(FCursorSurface);
    // Hotspots are in buffer pixels, while set_cursor takes surface coordinates. Example: a
    // hotspot at 8 with scale 2 becomes 4.
    wl_pointer_set_cursor(FPointer, FEnterSerial, FCursorSurface, static_cast<int32_t>(image->hotspot_x) / scale,
        static_cast<int32_t>(image->hotspot_y) / scale);
}

} // namespace tarvo
