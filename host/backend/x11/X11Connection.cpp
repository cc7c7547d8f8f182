/*
 * Opens and owns one Xlib display connection, checking at construction that the server has a
 * usable 32-bit-pixel TrueColor visual and SHAPE, and optionally probing MIT-SHM. It registers
 * itself in a process-wide list so that OnXError, installed once by Open, can find the connection
 * an error belongs to. Errors can be handled in two ways: Unchecked records the request serials
 * whose errors are to be ignored, and Trap synchronises around requests and returns the first
 * error code. It also caches atoms by name and by value, caches cursors, tracks shown popups to
 * decide who holds the pointer grab, and extends 32-bit server times to 64 bits.
 */
#include "host/core/Exceptions.h"

#include "host/backend/x11/X11Connection.h"
#include "host/backend/x11/X11Keyboard.h"
#include "host/backend/x11/X11Window.h"

#include <X11/Xatom.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/shape.h>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <vector>

namespace tarvo {

namespace {

// Every open connection, so that the process-wide error handler finds the
// one an error belongs to.
std::vector<TX11Connection*>& Connections()
{
    // A single list for the whole process, shared by every connection.
    static std::vector<TX11Connection*> connections;
    return connections;
}

int OnIOError(Display* display)
{
    // Nothing can be done on a dead connection, and running destructors
    // would only talk to it again: report and leave at once.
    std::fflush(stdout);
    std::fprintf(stderr, "tarvo: lost the connection to the X server %s; exiting\n", DisplayString(display));
    // _exit skips destructors and atexit handlers, so nothing talks to the dead connection again;
    // the handler never returns.
    _exit(1);
}

std::string DisplayLabel(Display* display) { return std::string("'") + DisplayString(display) + "'"; }

} // namespace

int OnXError(Display* display, XErrorEvent* error)
{
    auto& all = Connections();
    // A display that is not registered, such as one still inside the constructor before it is
    // pushed, gets its errors reported but not counted.
    auto it = std::find_if(all.begin(), all.end(), [display](TX11Connection* c) { return c->FDisplay == display; });
    TX11Connection* connection = it == all.end() ? nullptr : *it;
    if (connection) {
        // Requests sent unchecked: their errors are expected.
        auto& ranges = connection->FUnchecked;
        // Errors come in request order: ranges before this one are done.
        while (!ranges.empty() && ranges.front().second <= error->serial)
            ranges.pop_front();
        for (const auto& [first, last] : ranges)
            if (error->serial >= first && error->serial < last)
                return 0;
    }
    if (connection && connection->FTrapDepth > 0) {
        // Only the first error inside a trap is kept.
        if (connection->FTrappedError == 0)
            connection->FTrappedError = error->error_code;
        return 0;
    }
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "tarvo: X error on %s: %s (request %d.%d, resource 0x%lx)\n", DisplayString(display), text,
        error->request_code, error->minor_code, error->resourceid);
    if (connection)
        ++connection->FUnexpectedErrors;
    return 0;
}

bool X11DisplayReachable(const std::string& displayName)
{
    // A null name makes Xlib use the DISPLAY environment variable.
    Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (!display)
        return false;
    XCloseDisplay(display);
    return true;
}

std::shared_ptr<TX11Connection> TX11Connection::Open(const std::string& displayName, TX11ImageTransfer transfer)
{
    // A function-local static, so the handlers are installed once per process, before the first
    // display is opened.
    static const bool installed = [] {
        XSetErrorHandler(OnXError);
        XSetIOErrorHandler(OnIOError);
        return true;
    }();
    (void)installed;
    Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (!display)
        return nullptr;
    try {
        return std::shared_ptr<TX11Connection>(new TX11Connection(display, transfer));
    } catch (...) {
        // The connection object was never built, so its destructor will not close the display; it
        // is closed here before rethrowing.
        XCloseDisplay(display);
        throw;
    }
}

TX11Connection::TX11Connection(Display* display, TX11ImageTransfer transfer)
    : FDisplay(display)
    , FScreen(DefaultScreen(display))
    , FRoot(RootWindow(display, FScreen))
{
    ChooseVisual();
    CheckShape();
    // Registration comes after the checks that may throw, and before CheckSharedMemory, whose Trap
    // relies on OnXError finding this connection.
    Connections().push_back(this);
    if (transfer == itAuto)
        CheckSharedMemory();

    // The names follow the order of the xa enumeration, so FAtoms[i] is the atom of enumerator i.
    // They are all interned in one round trip.
    static const char* names[xaCount] = {
        "WM_PROTOCOLS",
        "WM_DELETE_WINDOW",
        "_NET_WM_PING",
        "_NET_WM_NAME",
        "_NET_WM_PID",
        "UTF8_STRING",
        "_MOTIF_WM_HINTS",
        "_NET_SUPPORTED",
        "_NET_SUPPORTING_WM_CHECK",
        "_NET_WM_MOVERESIZE",
        "_NET_ACTIVE_WINDOW",
        "_NET_WORKAREA",
        "_NET_CURRENT_DESKTOP",
        "_NET_WM_WINDOW_TYPE",
        "_NET_WM_WINDOW_TYPE_NORMAL",
        "_NET_WM_WINDOW_TYPE_DIALOG",
        "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
        "_NET_WM_WINDOW_TYPE_POPUP_MENU",
        "CLIPBOARD",
        "TARGETS",
        "TIMESTAMP",
        "MULTIPLE",
        "INCR",
        "TEXT",
        "text/plain",
        "text/plain;charset=utf-8",
        "_TARVO_SELECTION",
        "_TARVO_TIME",
    };
    XInternAtoms(FDisplay, const_cast<char**>(names), xaCount, False, FAtoms);
    for (int i = 0; i < xaCount; ++i) {
        FInterned[names[i]] = FAtoms[i];
        FAtomNames[FAtoms[i]] = names[i];
    }
    try {
        FKeyboard = std::make_unique<TX11Keyboard>(FDisplay);
    } catch (...) {
        // A keyboard failure unregisters the connection; Open then closes the display.
        std::erase(Connections(), this);
        throw;
    }
}

TX11Connection::~TX11Connection()
{
    // The keyboard goes first, while the display it uses is still open; the display is closed
    // last.
    FKeyboard.reset();
    for (auto& [shape, cursor] : FCursors)
        XFreeCursor(FDisplay, cursor);
    if (FOwnColormap)
        XFreeColormap(FDisplay, FColormap);
    std::erase(Connections(), this);
    XCloseDisplay(FDisplay);
}

void TX11Connection::ChooseVisual()
{
    // Our pixels are 32-bit words 0x00RRGGBB, so the visual must take them
    // as they are: TrueColor with these masks, stored in 32 bits per pixel.
    int formatCount = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(FDisplay, &formatCount);
    // Whether pixmaps of this depth are stored with 32 bits per pixel.
    auto thirtyTwoBits = [&](int depth) {
        for (int i = 0; i < formatCount; ++i)
            if (formats[i].depth == depth)
                return formats[i].bits_per_pixel == 32;
        return false;
    };
    XVisualInfo pattern {};
    pattern.screen = FScreen;
    pattern.c_class = TrueColor;
    int count = 0;
    XVisualInfo* infos = XGetVisualInfo(FDisplay, VisualScreenMask | VisualClassMask, &pattern, &count);
    const XVisualInfo* best = nullptr;
    auto rank = [&](const XVisualInfo& v) {
        // Prefer the default visual, then depth 24 (a 32-bit visual carries
        // alpha, which a compositor would honour).
        if (v.visual == DefaultVisual(FDisplay, FScreen))
            return 0;
        return v.depth == 24 ? 1 : 2;
    };
    for (int i = 0; i < count; ++i) {
        const XVisualInfo& v = infos[i];
        // Only depth 24 or 32 with the exact 0x00RRGGBB masks and 32-bit pixels qualifies.
        if ((v.depth != 24 && v.depth != 32) || v.red_mask != 0xFF0000 || v.green_mask != 0xFF00 || v.blue_mask != 0xFF
            || !thirtyTwoBits(v.depth))
            continue;
        // On a tie in rank, the first visual listed is kept.
        if (!best || rank(v) < rank(*best))
            best = &v;
    }
    if (best) {
        FVisual = best->visual;
        FDepth = best->depth;
    }
    if (infos)
        XFree(infos);
    if (formats)
        XFree(formats);
    if (!FVisual)
        throw Exception("X11 display " + DisplayLabel(FDisplay)
            + " offers no 24- or 32-bit TrueColor visual with 8-bit red, green and blue channels "
              "(masks 0xFF0000, 0xFF00, 0xFF in 32-bit pixels); windows can only be shown on such a visual");
    if (FVisual == DefaultVisual(FDisplay, FScreen)) {
        FColormap = DefaultColormap(FDisplay, FScreen);
    } else {
        // A visual other than the default needs a colormap of its own; AllocNone is enough for
        // TrueColor.
        FColormap = XCreateColormap(FDisplay, FRoot, FVisual, AllocNone);
        FOwnColormap = true;
    }
}

void TX11Connection::CheckShape()
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XShapeQueryExtension(FDisplay, &eventBase, &errorBase) || !XShapeQueryVersion(FDisplay, &major, &minor))
        throw Exception("X11 display " + DisplayLabel(FDisplay)
            + " lacks the SHAPE extension, which shaped windows need");
    // Input shapes need SHAPE version 1.1 or later.
    FInputShapes = major > 1 || (major == 1 && minor >= 1);
}

void TX11Connection::CheckSharedMemory()
{
    // The server must read our memory directly: it offers MIT-SHM, keeps
    // pixels in our byte order, and can attach a segment of ours, which
    // fails over a remote connection.
    constexpr int nativeOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    if (!XShmQueryExtension(FDisplay) || ImageByteOrder(FDisplay) != nativeOrder)
        return;
    XShmSegmentInfo info {};
    // A 4096-byte segment used only for this test.
    info.shmid = shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
    if (info.shmid < 0)
        return;
    void* address = shmat(info.shmid, nullptr, 0);
    // The segment is marked for removal at once, so it does not outlive the process.
    shmctl(info.shmid, IPC_RMID, nullptr);
    if (address == reinterpret_cast<void*>(-1))
        return;
    info.shmaddr = static_cast<char*>(address);
    info.readOnly = True;
    bool attached = false;
    // Trap synchronises, so an attach refused by a remote server comes back as an error code
    // instead of being reported.
    int error = Trap([&] { attached = XShmAttach(FDisplay, &info); });
    if (attached && error == 0) {
        // The segment was only a probe, so it is detached again, and the sync makes the server do
        // so before shmdt.
        XShmDetach(FDisplay, &info);
        XSync(FDisplay, False);
        FSharedMemory = true;
        FShmCompletionType = XShmGetEventBase(FDisplay) + ShmCompletion;
    }
    shmdt(address);
}

int TX11Connection::Trap(const std::function<void()>& requests)
{
    // The first sync makes errors from earlier requests arrive before the trap starts, so they are
    // not counted against these requests.
    XSync(FDisplay, False);
    ++FTrapDepth;
    // The outer trap's state is saved, so traps nest. Each level returns only its own first error,
    // and 0 when there was none.
    int saved = FTrappedError;
    FTrappedError = 0;
    try {
        requests();
        XSync(FDisplay, False);
    } catch (...) {
        --FTrapDepth;
        FTrappedError = saved;
        throw;
    }
    int error = FTrappedError;
    --FTrapDepth;
    FTrappedError = saved;
    return error;
}

bool TX11Connection::Property32(
    Window window, Atom property, Atom type, long maxItems, std::vector<unsigned long>& out)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    out.clear();
    // A missing window or property gives an error, which the trap absorbs.
    int error = Trap([&] {
        if (XGetWindowProperty(FDisplay, window, property, 0, maxItems, False, type, &actualType, &format, &items,
                &after, &data)
            != Success)
            data = nullptr;
    });
    if (error == 0 && data && actualType == type && format == 32) {
        auto* values = reinterpret_cast<unsigned long*>(data); // format 32 comes as longs
        out.assign(values, values + items);
    }
    if (data)
        XFree(data);
    // False for an error, a missing property, the wrong type or format, or zero items.
    return !out.empty();
}

bool TX11Connection::WindowManagerSupports(Atom hint)
{
    // _NET_SUPPORTED may be left over from a window manager that has gone;
    // the check window proves one is running.
    std::vector<unsigned long> values;
    // The root points to a check window, and that window must point to itself.
    if (!Property32(FRoot, FAtoms[xaNetSupportingWmCheck], XA_WINDOW, 1, values))
        return false;
    Window check = values[0];
    if (!Property32(check, FAtoms[xaNetSupportingWmCheck], XA_WINDOW, 1, values) || values[0] != check)
        return false;
    if (!Property32(FRoot, FAtoms[xaNetSupported], XA_ATOM, 4096, values))
        return false;
    return std::find(values.begin(), values.end(), hint) != values.end();
}

void TX11Connection::Unchecked(const std::function<void()>& requests)
{
    // Records the half-open range of serials of the requests made; no sync happens, so errors may
    // arrive later and are matched by OnXError.
    unsigned long first = NextRequest(FDisplay);
    requests();
    unsigned long last = NextRequest(FDisplay);
    if (last != first)
        FUnchecked.emplace_back(first, last);
    // Ranges whose requests the server has answered, errors and all, go.
    unsigned long done = LastKnownRequestProcessed(FDisplay);
    // Ranges whose last request the server has processed can no longer produce errors and are
    // dropped.
    while (!FUnchecked.empty() && FUnchecked.front().second <= done)
        FUnchecked.pop_front();
}

Atom TX11Connection::Intern(const std::string& name)
{
    auto it = FInterned.find(name);
    if (it != FInterned.end())
        return it->second;
    // False creates the atom when it does not yet exist, so the lookup never yields None for a
    // valid name.
    Atom atom = XInternAtom(FDisplay, name.c_str(), False);
    FInterned[name] = atom;
    FAtomNames[atom] = name;
    return atom;
}

std::string TX11Connection::AtomName(Atom atom)
{
    auto it = FAtomNames.find(atom);
    if (it != FAtomNames.end())
        return it->second;
    std::string name;
    // An atom from another client may be no atom at all.
    Trap([&] {
        if (char* text = XGetAtomName(FDisplay, atom)) {
            name = text;
            XFree(text);
        }
    });
    if (!name.empty()) {
        FAtomNames[atom] = name;
        FInterned[name] = atom;
    }
    return name;
}

void TX11Connection::PopupShown(TX11Window* popup)
{
    // A popup already shown moves to the top of the stack.
    std::erase(FPopups, popup);
    FPopups.push_back(popup);
    RestoreGrab();
}

void TX11Connection::PopupHidden(TX11Window* popup)
{
    auto it = std::find(FPopups.begin(), FPopups.end(), popup);
    if (it == FPopups.end())
        return;
    FPopups.erase(it);
    RestoreGrab();
}

void TX11Connection::RestoreGrab()
{
    if (!FPopups.empty()) {
        // The topmost popup holds the grab. With none, a window holding a capture takes it, and
        // otherwise the pointer is released.
        FPopups.back()->GrabForPopup();
    } else {
        // A capture that another window still holds keeps its grab.
        auto captured = std::find_if(
            FWindows.begin(), FWindows.end(), [](const auto& entry) { return entry.second->HoldsPointer(); });
        if (captured != FWindows.end())
            captured->second->GrabForCapture();
        else
            XUngrabPointer(FDisplay, CurrentTime);
    }
    XFlush(FDisplay);
}

uint64_t TX11Connection::ExtendTime(Time time)
{
    auto t = static_cast<uint32_t>(time);
    // Only a backward jump of more than half the range counts as a wrap, so slightly out-of-order
    // events do not. With the last time 0xFFFFFF00 and a new time 0x100, the epoch grows by 2^32
    // and the result is 0x100000100.
    if (FHaveTime && t < FLastTime && FLastTime - t > 0x80000000u)
        FTimeEpoch += uint64_t { 1 } << 32;
    FHaveTime = true;
    FLastTime = t;
    return FTimeEpoch + t;
}

TX11Window* TX11Connection::Find(Window window) const
{
    auto it = FWindows.find(window);
    return it == FWindows.end() ? nullptr : it->second;
}

unsigned int X11FontCursorShape(TCursor cursor)
{
    // The core cursor font has no diagonal double arrow; the corner
    // cursors stand in for the diagonal size cursors.
    switch (cursor) {
    case crDefault:
    case crArrow:
    case crNone:
        return XC_left_ptr;
    case crCross:
        return XC_crosshair;
    case crIBeam:
        return XC_xterm;
    case crSizeNESW:
        return XC_bottom_left_corner;
    case crSizeNS:
    case crVSplit:
        return XC_sb_v_double_arrow;
    case crSizeNWSE:
        return XC_bottom_right_corner;
    case crSizeWE:
    case crHSplit:
        return XC_sb_h_double_arrow;
    case crUpArrow:
        return XC_center_ptr;
    case crHourGlass:
    case crSQLWait:
    case crAppStart:
        return XC_watch;
    case crDrag:
    case crMultiDrag:
        return XC_dotbox;
    case crNoDrop:
        return XC_circle;
    case crNo:
        return XC_X_cursor;
    case crHelp:
        return XC_question_arrow;
    case crHandPoint:
        return XC_hand2;
    case crSizeAll:
        return XC_fleur;
    default:
        // TCursor is a number, not an enumeration: custom cursors of the
        // application have no standard shape.
        return XC_left_ptr;
    }
}

Cursor TX11Connection::CursorFor(TCursor cursor)
{
    // Each cursor is made once per TCursor and freed in the destructor.
    auto it = FCursors.find(cursor);
    if (it != FCursors.end())
        return it->second;
    Cursor made;
    if (cursor == crNone) {
        // An empty one-pixel mask shows nothing.
        static const char empty[1] = { 0 };
        Pixmap blank = XCreateBitmapFromData(FDisplay, FRoot, empty, 1, 1);
        XColor black {};
        made = XCreatePixmapCursor(FDisplay, blank, blank, &black, &black, 0, 0);
        XFreePixmap(FDisplay, blank);
    } else {
        made = XCreateFontCursor(FDisplay, X11FontCursorShape(cursor));
    }
    FCursors.emplace(cursor, made);
    return made;
}

} // namespace tarvo
