#pragma once

// What the toolkit needs of a window system. The toolkit (host/controls and
// above) depends on this interface only; the implementations live in
// host/backend/<name>/ and are chosen at run time.

#include "host/core/Types.h"
#include "host/platform/Cursors.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarvo {

class TForm;
class TRegion;

// One native window per form. Coordinates are screen pixels; a form's
// client area is the whole window.
class TNativeWindow {
public:
    virtual ~TNativeWindow() = default;

    virtual void SetBounds(const TRect& screenRect) = 0;
    virtual void SetTitle(const std::string& title) = 0;
    // Borderless when false.
    virtual void SetDecorated(bool decorated) = 0;
    // Whether the user may resize the window (a dialog frame may not).
    virtual void SetResizable(bool resizable) { (void)resizable; }
    // A popup (a drop-down list, a menu) is placed exactly where asked, has
    // no frame and is not managed by a window manager. Set before the
    // window is first shown.
    virtual void SetPopup(bool popup) { (void)popup; }
    // Keeps the window above owner (a dialog above the form that opened
    // it); nil clears it.
    virtual void SetTransientFor(TNativeWindow* owner) { (void)owner; }
    virtual void SetVisible(bool visible) = 0;
    // Raises the window and gives it the keyboard.
    virtual void Activate() { }
    // The window's shape for drawing and input; nil restores the rectangle.
    virtual void SetRegion(const TRegion* region) = 0;
    // Shows the area (client coordinates) of the form's back buffer.
    virtual void Present(const TRect& area) = 0;
    virtual void SetCursor(TCursor cursor) = 0;
    // Keeps pointer events coming to this window while a button is held.
    virtual void SetCapture(bool capture) = 0;
    // Starts the interactive move: the window follows the pointer until the
    // button is released.
    virtual void BeginMove() = 0;
};

// Clipboard contents: one entry per format, as MIME type and bytes
// ("text/plain;charset=utf-8", "image/png", "image/bmp").
using TClipboardData = std::vector<std::pair<std::string, std::string>>;

inline constexpr const char* MimeText = "text/plain;charset=utf-8";
inline constexpr const char* MimePng = "image/png";
inline constexpr const char* MimeBmp = "image/bmp";

// A window system: makes native windows, delivers their input to the
// forms' dispatch (TForm::HandlePointer, HandleKey, HandleText), keeps the
// clock that timers run on and holds the clipboard.
class TBackend {
public:
    virtual ~TBackend() = default;

    virtual std::string Name() const = 0;
    virtual std::unique_ptr<TNativeWindow> CreateWindow(TForm* form) = 0;
    // Handles pending events; with a timeout (milliseconds; negative waits
    // without end) it first waits until at least one arrives or the time
    // is up. Returns false when there was nothing to handle.
    virtual bool ProcessEvents(int timeoutMs) = 0;
    // Wakes a ProcessEvents that waits.
    virtual void Wake() { }
    // Milliseconds of a monotonic clock, the one timers run on.
    virtual uint64_t Now() = 0;
    // The area of the screen where windows are placed.
    virtual TRect WorkArea() { return Rect(0, 0, 1280, 1024); }

    // Puts data on the system clipboard; the backend keeps a copy and
    // serves it until another owner takes the clipboard.
    virtual void SetClipboard(TClipboardData data) = 0;
    // The formats the clipboard now offers, as MIME types.
    virtual std::vector<std::string> ClipboardFormats() = 0;
    // The clipboard's data in one format, or nothing when it is not
    // offered. Raises Exception when the owner does not deliver in time.
    virtual std::optional<std::string> ClipboardData(const std::string& mimeType) = 0;
};

// The in-memory backend (host/backend/headless), the toolkit's default
// when no other was installed.
std::unique_ptr<TBackend> CreateHeadlessBackend();

} // namespace tarvo
