/*
 * Decides from environment variables which window system to use and starts it. ChooseBackend only
 * reads the environment and tests whether an X display answers. CreateChosenBackend connects,
 * falling back from Wayland to X11 only for an automatic choice. CreateWindowBackend chains the
 * two and refuses the headless choice, and every failure raises Exception with a message naming
 * the variable or display involved.
 */
#include "host/backend/BackendChoice.h"

#include "host/backend/wayland/WaylandBackend.h"
#include "host/backend/x11/X11Backend.h"
#include "host/core/Exceptions.h"

#include <cstdlib>

namespace tarvo {

namespace {

// Unset and empty both read as the empty string, and callers treat both as absent.
std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// For DISPLAY=:1 the message reads No X display is reachable at ":1".
std::string NoXDisplay()
{
    std::string display = Env("DISPLAY");
    return "No X display is reachable"
        + (display.empty() ? std::string(" (DISPLAY is not set)") : " at \"" + display + "\"");
}

std::unique_ptr<TBackend> StartX11()
{
    std::string display = Env("DISPLAY");
    std::unique_ptr<TBackend> backend = X11DisplayReachable(display) ? CreateX11Backend(display) : nullptr;
    if (!backend)
        throw Exception(NoXDisplay());
    return backend;
}

} // namespace

std::string BackendKindName(TBackendKind kind)
{
    switch (kind) {
    case bkHeadless:
        return "headless";
    case bkX11:
        return "x11";
    case bkWayland:
        return "wayland";
    }
    return "";
}

TBackendChoice ChooseBackend()
{
    std::string requested = Env("TARVO_BACKEND");
    if (!requested.empty()) {
        // Names match exactly, so x11 is accepted and X11 raises.
        for (TBackendKind kind : { bkHeadless, bkX11, bkWayland })
            if (requested == BackendKindName(kind))
                return TBackendChoice { kind, true };
        throw Exception("TARVO_BACKEND is \"" + requested + "\"; it must be wayland, x11 or headless");
    }
    // A set WAYLAND_DISPLAY wins over a reachable X display without testing the compositor;
    // CreateChosenBackend falls back when it does not answer.
    if (!Env("WAYLAND_DISPLAY").empty())
        return TBackendChoice { bkWayland, false };
    if (X11DisplayReachable(Env("DISPLAY")))
        return TBackendChoice { bkX11, false };
    return TBackendChoice { bkHeadless, false };
}

std::unique_ptr<TBackend> CreateChosenBackend(const TBackendChoice& choice)
{
    switch (choice.Kind) {
    case bkHeadless:
        return CreateHeadlessBackend();
    case bkX11:
        return StartX11();
    case bkWayland: {
        std::unique_ptr<TBackend> backend = CreateWaylandBackend();
        if (backend)
            return backend;
        std::string why = WaylandConnectError();
        if (!choice.Requested && X11DisplayReachable(Env("DISPLAY")))
            return StartX11();
        throw Exception("Wayland was chosen, but " + why
            + (choice.Requested ? std::string(" (TARVO_BACKEND=wayland)") : std::string("; ") + NoXDisplay() + " either"));
    }
    }
    return nullptr;
}

std::unique_ptr<TBackend> CreateWindowBackend()
{
    TBackendChoice choice = ChooseBackend();
    if (choice.Kind == bkHeadless)
        throw Exception(choice.Requested ? std::string("TARVO_BACKEND=headless shows no windows") : NoXDisplay());
    return CreateChosenBackend(choice);
}

} // namespace tarvo
