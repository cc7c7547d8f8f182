#pragma once

// The X11 backend: real top-level windows on an X server, shaped with the
// SHAPE extension, drawn from the forms' back buffers, delivering the
// server's pointer and key events (keys through libxkbcommon: the server's
// layouts, dead keys and compose) to the forms' input dispatch, and the
// CLIPBOARD selection as the toolkit's clipboard.
//
// This header does not include Xlib, so that its macros (None, Bool, True,
// Status, ...) stay out of the code that uses the backend.

#include "host/platform/Backend.h"

#include <memory>
#include <string>

struct _XDisplay;
union _XEvent;

namespace tarvo {

class TX11Clipboard;
class TX11Connection;

// How window contents travel to the server.
enum TX11ImageTransfer {
    // Shared memory (MIT-SHM) when the server offers it and can attach our
    // memory (it cannot over a remote connection); plain requests otherwise.
    itAuto,
    // Plain PutImage requests only.
    itPlain,
};

// Whether an X server accepts a connection at displayName ("" stands for
// the DISPLAY environment variable).
bool X11DisplayReachable(const std::string& displayName = "");

// Connects to the X server at displayName ("" stands for DISPLAY). Returns
// nullptr when no server can be reached there. Raises Exception when one is
// reachable but cannot show our windows: it has no 24- or 32-bit TrueColor
// visual with 8-bit red, green and blue channels in the 0x00RRGGBB layout
// (palette, grey-scale and other visuals are not supported), or it lacks the
// SHAPE or XKEYBOARD extension.
//
// The backend installs process-wide Xlib error handlers. A protocol error
// is reported on standard error and counted; a lost connection ends the
// program at once with a message on standard error and exit status 1 (no
// destructors run, as they would talk to the dead connection).
std::unique_ptr<TBackend> CreateX11Backend(const std::string& displayName = "", TX11ImageTransfer transfer = itAuto);

class TX11Backend : public TBackend {
public:
    explicit TX11Backend(std::shared_ptr<TX11Connection> connection);
    ~TX11Backend() override;

    std::string Name() const override { return "x11"; }
    std::unique_ptr<TNativeWindow> CreateWindow(TForm* form) override;
    // Handles every pending X event; pending paints run after each one.
    // With a timeout and nothing pending, blocks until an event arrives,
    // the time is up or Wake is called (from any thread).
    bool ProcessEvents(int timeoutMs) override;
    void Wake() override;
    uint64_t Now() override;
    // _NET_WORKAREA of the current desktop when a window manager sets it,
    // otherwise the whole screen.
    TRect WorkArea() override;
    // The CLIPBOARD selection (see TX11Clipboard): setting takes it, and
    // reading asks its owner, unless we own it.
    void SetClipboard(TClipboardData data) override;
    std::vector<std::string> ClipboardFormats() override;
    std::optional<std::string> ClipboardData(const std::string& mimeType) override;
    // How long a clipboard read waits for the owner (3 s unless set).
    void SetClipboardTimeout(int milliseconds);
    bool OwnsClipboard() const;

    // The connection, for code that talks to the server directly.
    _XDisplay* XDisplay() const;
    // The X window of a form, or 0 when it has none.
    unsigned long WindowOf(const TForm& form) const;
    // Protocol errors that no request expected, since the connection opened.
    int UnexpectedErrors() const;
    bool UsesSharedMemory() const;

private:
    void Dispatch(_XEvent& event);
    bool DrainWake();

    // Windows share the connection, so a window that outlives the backend
    // (a form deleted after the application object) still closes cleanly.
    std::shared_ptr<TX11Connection> FConnection;
    int FWakeRead { -1 };
    int FWakeWrite { -1 };
    std::unique_ptr<TX11Clipboard> FClipboard;
};

} // namespace tarvo
