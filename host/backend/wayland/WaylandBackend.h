#pragma once

// The Wayland backend: each form is an xdg-shell surface of a Wayland
// compositor, drawn from the form's back buffer through shared-memory ARGB
// buffers (transparent where the window region cuts the skin away, with
// the input region set from the same region), delivering the seat's
// pointer and keys (keys through libxkbcommon with the compositor's
// keymap) to the forms' input dispatch, and the data device's selection as
// the toolkit's clipboard.
//
// This header includes no Wayland header: the protocol's types stay out of
// the code that uses the backend.

#include "host/platform/Backend.h"

#include <memory>
#include <string>

struct wl_display;

namespace tarvo {

class TWaylandConnection;
class TWaylandWindow;

// Connects to the compositor at displayName ("" stands for the
// WAYLAND_DISPLAY environment variable, and its default "wayland-0").
// Returns nullptr when no compositor answers there. Raises Exception when
// one does but cannot show our windows: it lacks wl_compositor (version 4
// or later), wl_shm or xdg_wm_base.
//
// A lost connection to the compositor ends the program at once with a
// message on standard error and exit status 1 (no destructors run, as they
// would talk to the dead connection).
std::unique_ptr<TBackend> CreateWaylandBackend(const std::string& displayName = "");

// The reason the last CreateWaylandBackend that returned nullptr gave (the
// system's words for why the connection failed).
std::string WaylandConnectError();

class TWaylandBackend : public TBackend {
public:
    explicit TWaylandBackend(std::shared_ptr<TWaylandConnection> connection);
    ~TWaylandBackend() override;

    std::string Name() const override { return "wayland"; }
    std::unique_ptr<TNativeWindow> CreateWindow(TForm* form) override;
    // Handles every pending event of the compositor, then the key repeat
    // that is due; pending paints run after them. With a timeout and
    // nothing pending, blocks until an event arrives, the time is up, a
    // held key repeats or Wake is called (from any thread).
    bool ProcessEvents(int timeoutMs) override;
    void Wake() override;
    uint64_t Now() override;
    // Wayland does not tell clients where their windows are: the whole of
    // the first output's logical size.
    TRect WorkArea() override;
    // The data device's selection (see TWaylandClipboard). A compositor
    // without a seat or data device has no clipboard to share: the data is
    // then kept within the program.
    void SetClipboard(TClipboardData data) override;
    std::vector<std::string> ClipboardFormats() override;
    std::optional<std::string> ClipboardData(const std::string& mimeType) override;
    // How long a clipboard read waits for the owner (3 s unless set).
    void SetClipboardTimeout(int milliseconds);
    bool OwnsClipboard() const;

    // The connection, for code that talks to the compositor directly.
    wl_display* WlDisplay() const;
    TWaylandConnection& Connection() const { return *FConnection; }
    // The native window of a form, or nullptr when it has none.
    TWaylandWindow* WindowOf(const TForm& form) const;

private:
    bool DrainWake();

    // Windows share the connection, so a window that outlives the backend
    // (a form deleted after the application object) still closes cleanly.
    std::shared_ptr<TWaylandConnection> FConnection;
    int FWakeRead { -1 };
    int FWakeWrite { -1 };
    TClipboardData FLocalClipboard;
};

} // namespace tarvo
