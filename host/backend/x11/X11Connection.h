#pragma once

// The connection to one X server, shared by the backend and its windows.
// Internal to the backend: it includes Xlib, so include it after every
// other header of ours.

#include "host/backend/x11/X11Backend.h"
#include "host/controls/Screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace tarvo {

class TX11Window;

// The button press being dispatched: an interactive move that starts
// while it is handled takes the pointer from where the press happened.
struct TX11Press {
    bool Active { false };
    int RootX { 0 };
    int RootY { 0 };
    unsigned int Button { 1 };
};

class TX11Connection {
public:
    // Opens the display; nullptr when it cannot be reached. Raises
    // Exception when the server cannot show our windows (see
    // CreateX11Backend).
    static std::shared_ptr<TX11Connection> Open(const std::string& displayName, TX11ImageTransfer transfer);
    ~TX11Connection();
    TX11Connection(const TX11Connection&) = delete;
    TX11Connection& operator=(const TX11Connection&) = delete;

    Display* XDisplay() const { return FDisplay; }
    int ScreenNumber() const { return FScreen; }
    Window Root() const { return FRoot; }
    Visual* XVisual() const { return FVisual; }
    int Depth() const { return FDepth; }
    Colormap XColormap() const { return FColormap; }
    // Whether window contents go through shared memory.
    bool SharedMemory() const { return FSharedMemory; }
    // The event type of MIT-SHM completion events (meaningful with
    // SharedMemory only).
    int ShmCompletionType() const { return FShmCompletionType; }
    // Whether the server knows input shapes (SHAPE 1.1).
    bool InputShapes() const { return FInputShapes; }

    Atom WmProtocols() const { return FAtoms[atWmProtocols]; }
    Atom WmDeleteWindow() const { return FAtoms[atWmDeleteWindow]; }
    Atom NetWmPing() const { return FAtoms[atNetWmPing]; }
    Atom NetWmName() const { return FAtoms[atNetWmName]; }
    Atom NetWmPid() const { return FAtoms[atNetWmPid]; }
    Atom Utf8String() const { return FAtoms[atUtf8String]; }
    Atom MotifWmHints() const { return FAtoms[atMotifWmHints]; }
    Atom NetWmMoveResize() const { return FAtoms[atNetWmMoveResize]; }

    // The X cursor that shows cursor; made on first use and kept.
    Cursor CursorFor(TCursor cursor);

    // Whether a running window manager announces _NET_WM_MOVERESIZE, so
    // that it can move windows for us.
    bool WindowManagerMoves();

    // Runs requests with protocol errors recorded instead of reported and
    // waits for the server; returns the first error code, or 0.
    int Trap(const std::function<void()>& requests);
    int UnexpectedErrors() const { return FUnexpectedErrors; }

    // Server timestamps are 32-bit milliseconds that wrap after 49 days;
    // this extends them to 64 bits, assuming they arrive in order.
    uint64_t ExtendTime(Time time);

    TX11Press& Press() { return FPress; }

    void Register(Window window, TX11Window* owner) { FWindows[window] = owner; }
    void Unregister(Window window) { FWindows.erase(window); }
    TX11Window* Find(Window window) const;
    const std::unordered_map<Window, TX11Window*>& Windows() const { return FWindows; }

private:
    enum TAtomIndex {
        atWmProtocols,
        atWmDeleteWindow,
        atNetWmPing,
        atNetWmName,
        atNetWmPid,
        atUtf8String,
        atMotifWmHints,
        atNetSupported,
        atNetSupportingWmCheck,
        atNetWmMoveResize,
        atCount
    };

    TX11Connection(Display* display, TX11ImageTransfer transfer);
    void ChooseVisual();
    void CheckShape();
    void CheckSharedMemory();
    friend int OnXError(Display* display, XErrorEvent* error);

    Display* FDisplay;
    int FScreen { 0 };
    Window FRoot { 0 };
    Visual* FVisual { nullptr };
    int FDepth { 0 };
    Colormap FColormap { 0 };
    bool FOwnColormap { false };
    bool FSharedMemory { false };
    int FShmCompletionType { -1 };
    bool FInputShapes { false };
    Atom FAtoms[atCount] {};
    std::map<TCursor, Cursor> FCursors;
    std::unordered_map<Window, TX11Window*> FWindows;
    int FTrapDepth { 0 };
    int FTrappedError { 0 };
    int FUnexpectedErrors { 0 };
    TX11Press FPress;
    bool FHaveTime { false };
    uint32_t FLastTime { 0 };
    uint64_t FTimeEpoch { 0 };
};

// The X font cursor shape (an XC_ value) for a standard cursor. crNone has
// none (it is an empty pixmap cursor); it and unknown values give
// XC_left_ptr.
unsigned int X11FontCursorShape(TCursor cursor);

} // namespace tarvo
