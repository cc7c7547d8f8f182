#pragma once

// The connection to one Wayland compositor, shared by the backend and its
// windows: the globals we bind, the outputs and their scales, the seat's
// pointer (with its cursor) and keyboard, and the windows by surface.
// Internal to the backend: it includes the Wayland headers.

#include "host/backend/wayland/WaylandBackend.h"
#include "host/core/Types.h"
#include "host/platform/Cursors.h"
#include "host/platform/Input.h"

#include <wayland-client.h>

#include "xdg-shell-client-protocol.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct wl_cursor_theme;

namespace tarvo {

class TWaylandClipboard;
class TWaylandKeyboard;
class TWaylandWindow;

// Linux input button codes (linux/input-event-codes.h) of the three
// buttons a form knows.
inline constexpr uint32_t WaylandButtonLeft = 0x110;
inline constexpr uint32_t WaylandButtonRight = 0x111;
inline constexpr uint32_t WaylandButtonMiddle = 0x112;

class TWaylandConnection {
public:
    // Connects; nullptr with the reason in error when no compositor answers.
    // Raises Exception when it lacks what our windows need.
    static std::shared_ptr<TWaylandConnection> Open(const std::string& displayName, std::string& error);
    ~TWaylandConnection();
    TWaylandConnection(const TWaylandConnection&) = delete;
    TWaylandConnection& operator=(const TWaylandConnection&) = delete;

    wl_display* Display() const { return FDisplay; }
    const std::string& Name() const { return FName; }
    wl_compositor* Compositor() const { return FCompositor; }
    wl_shm* Shm() const { return FShm; }
    xdg_wm_base* WmBase() const { return FWmBase; }
    wl_seat* Seat() const { return FSeat; }
    wl_data_device_manager* DataDeviceManager() const { return FDataDeviceManager; }

    // Handles the events queued, then waits at most waitMs (negative: no
    // limit) for the compositor or wakeFd, reads what came and handles it.
    // Returns the number of events handled; sets woken when wakeFd became
    // readable. A lost connection ends the program (see Lost).
    int Pump(int waitMs, int wakeFd, bool& woken);
    // Sends the requests made so far.
    void Flush();
    // Waits until the compositor has handled every request made so far,
    // handling the events that come meanwhile.
    void Roundtrip();
    // Reports the lost connection on standard error and exits with status 1.
    [[noreturn]] void Lost();

    void Register(wl_surface* surface, TWaylandWindow* window) { FWindows[surface] = window; }
    void Unregister(wl_surface* surface);
    TWaylandWindow* Find(wl_surface* surface) const;
    const std::unordered_map<wl_surface*, TWaylandWindow*>& Windows() const { return FWindows; }

    // The scale of an output, and the largest of all outputs (what a
    // surface that shows on none yet is drawn for).
    int ScaleOf(wl_output* output) const;
    int LargestScale() const;
    // The logical size of the first output (its mode divided by its scale),
    // or an empty rectangle before it is known.
    TRect FirstOutputArea() const;

    // The serial of the latest pointer press, and of the latest input of
    // any kind (press or key), or 0 before any: requests on behalf of the
    // user (moving a window, a popup's grab, the selection) need one.
    uint32_t PressSerial() const { return FPressSerial; }
    uint32_t InputSerial() const { return FInputSerial; }
    void SetInputSerial(uint32_t serial) { FInputSerial = serial; }

    // Compositor timestamps are 32-bit milliseconds that wrap after 49
    // days; this extends them to 64 bits, assuming they arrive in order.
    uint64_t ExtendTime(uint32_t time);

    // The pointer's events, in surface coordinates (which are the forms'
    // pixels at any buffer scale). The listeners call them; they are public
    // so that tests can play input that a compositor without a seat cannot.
    void PointerEnter(uint32_t serial, wl_surface* surface, double x, double y);
    void PointerLeave(uint32_t serial, wl_surface* surface);
    void PointerMotion(uint32_t time, double x, double y);
    void PointerButton(uint32_t serial, uint32_t time, uint32_t button, bool pressed);
    // Vertical wheel steps (positive towards the user, as the protocol
    // counts) or, without steps, a distance in surface units.
    void PointerAxis(uint32_t time, uint32_t axis, double value);
    void PointerAxisDiscrete(uint32_t axis, int32_t steps);
    void PointerFrame();

    // The cursor a window asks for; shown while the pointer is over it.
    void ShowCursor(TWaylandWindow* window, TCursor cursor);
    TWaylandWindow* PointerWindow() const;

    TWaylandKeyboard& Keyboard() { return *FKeyboard; }
    TWaylandClipboard& Clipboard() { return *FClipboard; }
    bool HasClipboard() const { return FClipboard != nullptr; }

private:
    TWaylandConnection(wl_display* display, std::string name);
    void Close();
    void Bind(uint32_t name, const char* interface, uint32_t version);
    void SeatCapabilities(uint32_t capabilities);
    void DeliverPointer(const TPointerEvent& event);
    TShiftState Shift() const;
    void ApplyCursor();

    friend struct TWaylandListeners;

    struct TOutput {
        wl_output* Output { nullptr };
        uint32_t Name { 0 };
        int Scale { 1 };
        int Width { 0 };
        int Height { 0 };
    };

    wl_display* FDisplay;
    std::string FName;
    wl_registry* FRegistry { nullptr };
    wl_compositor* FCompositor { nullptr };
    wl_shm* FShm { nullptr };
    xdg_wm_base* FWmBase { nullptr };
    wl_seat* FSeat { nullptr };
    uint32_t FSeatVersion { 0 };
    wl_pointer* FPointer { nullptr };
    wl_keyboard* FKeyboardProxy { nullptr };
    wl_data_device_manager* FDataDeviceManager { nullptr };
    std::vector<TOutput> FOutputs;
    std::unordered_map<wl_surface*, TWaylandWindow*> FWindows;
    std::unique_ptr<TWaylandKeyboard> FKeyboard;
    std::unique_ptr<TWaylandClipboard> FClipboard;

    // The pointer: the surface it is over, where, and the wheel of the
    // current frame.
    wl_surface* FPointerSurface { nullptr };
    uint32_t FEnterSerial { 0 };
    int FPointerX { 0 };
    int FPointerY { 0 };
    uint64_t FPointerTime { 0 };
    double FAxisValue { 0 };
    int32_t FAxisSteps { 0 };
    bool FAxisPending { false };
    uint32_t FPressSerial { 0 };
    uint32_t FInputSerial { 0 };
    bool FHaveTime { false };
    uint32_t FLastTime { 0 };
    uint64_t FTimeEpoch { 0 };

    // The cursor theme for the scale it was loaded at, and the surface
    // that shows the cursor image.
    wl_cursor_theme* FCursorTheme { nullptr };
    int FCursorScale { 0 };
    wl_surface* FCursorSurface { nullptr };
    TCursor FShownCursor { crDefault };
    bool FCursorShown { false };
};

// The cursor theme's names for a standard cursor, best first.
std::vector<const char*> WaylandCursorNames(TCursor cursor);

} // namespace tarvo
