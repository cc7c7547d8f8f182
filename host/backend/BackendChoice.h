#pragma once

// Which window system a program shows its forms on, chosen at run time.

#include "host/platform/Backend.h"

#include <memory>
#include <string>

namespace tarvo {

enum TBackendKind { bkHeadless,
    bkX11,
    bkWayland };

// The backend's name as TARVO_BACKEND spells it ("headless", "x11",
// "wayland").
std::string BackendKindName(TBackendKind kind);

// What the environment asks for:
//   TARVO_BACKEND=wayland|x11|headless decides when set (Requested true);
//   otherwise WAYLAND_DISPLAY set: Wayland; else an X display that answers
//   (DISPLAY): X11; else headless.
// Raises Exception for a TARVO_BACKEND that names no backend.
struct TBackendChoice {
    TBackendKind Kind { bkHeadless };
    bool Requested { false };
};
TBackendChoice ChooseBackend();

// Starts the chosen backend. Raises Exception saying why when it cannot:
// for X11 "No X display is reachable" with where it looked; for Wayland the
// compositor's socket and the system's reason. A Wayland compositor that
// the environment names but that does not answer gives way to a reachable
// X display, unless TARVO_BACKEND asked for Wayland.
std::unique_ptr<TBackend> CreateChosenBackend(const TBackendChoice& choice);

// For programs that need real windows: the chosen backend, raising
// Exception when the choice is headless (for the automatic choice, the
// message says no X display is reachable).
std::unique_ptr<TBackend> CreateWindowBackend();

} // namespace tarvo
