#pragma once

// The connection to one X server, shared by the backend and its windows.
// Internal to the backend: it includes Xlib, so include it after every
// other header of ours.

#include "host/backend/x11/X11Backend.h"
#include "host/controls/Screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tarvo {

class TX11Keyboard;
class TX11Window;

// The atoms the backend uses, interned once per connection.
enum TX11Atom {
    xaWmProtocols,
    xaWmDeleteWindow,
    xaNetWmPing,
    xaNetWmName,
    xaNetWmPid,
    xaUtf8String,
    xaMotifWmHints,
    xaNetSupported,
    xaNetSupportingWmCheck,
    xaNetWmMoveResize,
    xaNetActiveWindow,
    xaNetWorkArea,
    xaNetCurrentDesktop,
    xaNetWmWindowType,
    xaNetWmWindowTypeNormal,
    xaNetWmWindowTypeDialog,
    xaNetWmWindowTypeDropdownMenu,
    xaNetWmWindowTypePopupMenu,
    xaClipboard,
    xaTargets,
    xaTimestamp,
    xaMultiple,
    xaIncr,
    xaText,
    xaTextPlain,
    xaTextPlainUtf8,
    xaTarvoSelection,
    xaTarvoTime,
    xaCount
};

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

    Atom AtomOf(TX11Atom atom) const { return FAtoms[atom]; }
    Atom WmProtocols() const { return FAtoms[xaWmProtocols]; }
    Atom WmDeleteWindow() const { return FAtoms[xaWmDeleteWindow]; }
    Atom NetWmPing() const { return FAtoms[xaNetWmPing]; }
    Atom NetWmName() const { return FAtoms[xaNetWmName]; }
    Atom NetWmPid() const { return FAtoms[xaNetWmPid]; }
    Atom Utf8String() const { return FAtoms[xaUtf8String]; }
    Atom MotifWmHints() const { return FAtoms[xaMotifWmHints]; }
    Atom NetWmMoveResize() const { return FAtoms[xaNetWmMoveResize]; }
    // Any other atom by name, and the name of an atom; both are kept.
    Atom Intern(const std::string& name);
    std::string AtomName(Atom atom);

    // The X cursor that shows cursor; made on first use and kept.
    Cursor CursorFor(TCursor cursor);

    // Whether a running window manager announces _NET_WM_MOVERESIZE, so
    // that it can move windows for us.
    bool WindowManagerMoves() { return WindowManagerSupports(FAtoms[xaNetWmMoveResize]); }
    // Whether a window manager runs and announces the hint in _NET_SUPPORTED.
    bool WindowManagerSupports(Atom hint);
    // A 32-bit property of a window (values as Xlib gives them: longs), at
    // most maxItems of them; false when the window has none of that type,
    // or no longer exists.
    bool Property32(Window window, Atom property, Atom type, long maxItems, std::vector<unsigned long>& out);

    // Runs requests with protocol errors recorded instead of reported and
    // waits for the server; returns the first error code, or 0.
    int Trap(const std::function<void()>& requests);
    // Sends requests whose errors are expected and of no interest (a
    // window of another client may be gone), without waiting for the
    // server: their errors are dropped when they come.
    void Unchecked(const std::function<void()>& requests);
    int UnexpectedErrors() const { return FUnexpectedErrors; }

    // The keyboard, its keymap and state.
    TX11Keyboard& Keyboard() { return *FKeyboard; }
    // The latest server time seen in an event, or CurrentTime before any.
    Time LastEventTime() const { return FHaveTime ? FLastTime : CurrentTime; }

    // Popups that show, in the order they appeared. The newest holds the
    // pointer grab, so a press outside every window of ours reaches it.
    void PopupShown(TX11Window* popup);
    void PopupHidden(TX11Window* popup);
    // Hands the pointer to the newest popup, or else to a window whose form
    // captured it, or lets it go.
    void RestoreGrab();

    // Server timestamps are 32-bit milliseconds that wrap after 49 days;
    // this extends them to 64 bits, assuming they arrive in order.
    uint64_t ExtendTime(Time time);

    TX11Press& Press() { return FPress; }

    void Register(Window window, TX11Window* owner) { FWindows[window] = owner; }
    void Unregister(Window window) { FWindows.erase(window); }
    TX11Window* Find(Window window) const;
    const std::unordered_map<Window, TX11Window*>& Windows() const { return FWindows; }

private:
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
    Atom FAtoms[xaCount] {};
    std::map<std::string, Atom> FInterned;
    std::map<Atom, std::string> FAtomNames;
    std::unique_ptr<TX11Keyboard> FKeyboard;
    std::vector<TX11Window*> FPopups;
    // Request serials [first, last) whose errors are dropped.
    std::deque<std::pair<unsigned long, unsigned long>> FUnchecked;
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
