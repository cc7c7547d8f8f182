#include "host/backend/x11/X11Window.h"

#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/core/Unicode.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Region.h"

#include "host/backend/x11/X11Connection.h"
#include "host/backend/x11/X11Image.h"
#include "host/backend/x11/X11Keyboard.h"

#include <X11/Xatom.h>
#include <X11/extensions/shape.h>

#include <unistd.h>

#include <algorithm>
#include <vector>

namespace tarvo {

namespace {

constexpr long WindowEvents = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask
    | PointerMotionMask | EnterWindowMask | LeaveWindowMask | KeyPressMask | KeyReleaseMask | FocusChangeMask;
constexpr unsigned int GrabEvents
    = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
constexpr unsigned int AnyButtonMask = Button1Mask | Button2Mask | Button3Mask;

// The decoration flag of _MOTIF_WM_HINTS and the direction of
// _NET_WM_MOVERESIZE that moves the window.
constexpr long MotifHintsDecorations = 1L << 1;
constexpr long NetWmMoveResizeMove = 8;
// The source of a _NET_ACTIVE_WINDOW request: a normal application.
constexpr long NetActiveWindowApplication = 1;
// The largest number of rectangles sent in one shape request; larger
// shapes are set in parts, so no request outgrows the server's limit.
constexpr size_t ShapeChunk = 8192;

unsigned int Extent(int size) { return static_cast<unsigned int>(std::max(size, 1)); }

TShiftState ShiftOf(unsigned int state)
{
    TShiftState shift;
    shift.Set(ssShift, (state & ShiftMask) != 0);
    shift.Set(ssCtrl, (state & ControlMask) != 0);
    shift.Set(ssAlt, (state & Mod1Mask) != 0);
    return shift;
}

// Buttons 4 to 7 are the wheel (see WheelOf); the form has no use for the
// extra buttons above.
bool ButtonOf(unsigned int button, TMouseButton& out)
{
    switch (button) {
    case Button1:
        out = mbLeft;
        return true;
    case Button2:
        out = mbMiddle;
        return true;
    case Button3:
        out = mbRight;
        return true;
    default:
        return false;
    }
}

// Notches the wheel turned for a wheel button, positive away from the user,
// or 0 for other buttons. The horizontal wheel (buttons 6 and 7) has no
// event of its own in the toolkit.
int WheelOf(unsigned int button)
{
    switch (button) {
    case Button4:
        return 1;
    case Button5:
        return -1;
    default:
        return 0;
    }
}

// WM_NAME is ISO 8859-1 text: characters outside it become '?'.
std::string Latin1Of(const std::string& text)
{
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp = NextCodePoint(text, pos);
        out.push_back(cp <= 0xFF ? static_cast<char>(cp) : '?');
    }
    return out;
}

} // namespace

TX11Window::TX11Window(std::shared_ptr<TX11Connection> connection, TForm* form)
    : FConnection(std::move(connection))
    , FForm(form)
{
    TX11Connection& c = *FConnection;
    Display* display = c.XDisplay();
    XSetWindowAttributes attributes {};
    attributes.colormap = c.XColormap();
    attributes.border_pixel = 0;
    // No background: the window shows what was there until our pixels come,
    // rather than flashing a colour first.
    attributes.background_pixmap = None;
    attributes.bit_gravity = NorthWestGravity;
    attributes.event_mask = WindowEvents;
    FWindow = XCreateWindow(display, c.Root(), form->Left(), form->Top(), Extent(form->Width()), Extent(form->Height()),
        0, c.Depth(), InputOutput, c.XVisual(), CWColormap | CWBorderPixel | CWBackPixmap | CWBitGravity | CWEventMask,
        &attributes);

    XWMHints* hints = XAllocWMHints();
    hints->flags = InputHint | StateHint;
    hints->input = True;
    hints->initial_state = NormalState;
    XClassHint* classHint = XAllocClassHint();
    char name[] = "tarvo";
    char className[] = "Tarvo";
    classHint->res_name = name;
    classHint->res_class = className;
    XSetWMProperties(display, FWindow, nullptr, nullptr, nullptr, 0, nullptr, hints, classHint);
    SetSizeHints(Bounds(form->Left(), form->Top(), form->Width(), form->Height()));
    XFree(hints);
    XFree(classHint);

    Atom protocols[] = { c.WmDeleteWindow(), c.NetWmPing() };
    XSetWMProtocols(display, FWindow, protocols, 2);
    long pid = static_cast<long>(getpid());
    XChangeProperty(display, FWindow, c.NetWmPid(), XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<unsigned char*>(&pid), 1);

    XGCValues values {};
    values.graphics_exposures = False;
    FGC = XCreateGC(display, FWindow, GCGraphicsExposures, &values);
    XDefineCursor(display, FWindow, c.CursorFor(FCursor));
    c.Register(FWindow, this);
}

TX11Window::~TX11Window()
{
    Display* display = FConnection->XDisplay();
    FConnection->Unregister(FWindow);
    if (FPopup)
        FConnection->PopupHidden(this);
    if (FMoving || FCaptured)
        FConnection->RestoreGrab();
    FImage.reset();
    XFreeGC(display, FGC);
    XDestroyWindow(display, FWindow);
    XFlush(display);
}

bool TX11Window::UsesSharedMemory() const { return FImage ? FImage->Shared() : FConnection->SharedMemory(); }

void TX11Window::SetBounds(const TRect& screenRect)
{
    // The form follows the window: it is there already.
    if (FFollowing)
        return;
    SetSizeHints(screenRect);
    XMoveResizeWindow(FConnection->XDisplay(), FWindow, screenRect.Left, screenRect.Top, Extent(screenRect.Width()),
        Extent(screenRect.Height()));
}

void TX11Window::SetSizeHints(const TRect& screenRect)
{
    // A window that may not be resized has its size as both the least and
    // the largest. Static gravity: a window manager puts the client area,
    // not its frame, where the form says.
    XSizeHints* size = XAllocSizeHints();
    size->flags = USPosition | USSize | PMinSize | PWinGravity;
    size->x = screenRect.Left;
    size->y = screenRect.Top;
    size->width = static_cast<int>(Extent(screenRect.Width()));
    size->height = static_cast<int>(Extent(screenRect.Height()));
    if (FResizable) {
        size->min_width = size->min_height = 1;
    } else {
        size->flags |= PMaxSize;
        size->min_width = size->max_width = size->width;
        size->min_height = size->max_height = size->height;
    }
    size->win_gravity = StaticGravity;
    XSetWMNormalHints(FConnection->XDisplay(), FWindow, size);
    XFree(size);
}

void TX11Window::SetTitle(const std::string& title)
{
    TX11Connection& c = *FConnection;
    Display* display = c.XDisplay();
    auto bytes = [](const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); };
    XChangeProperty(display, FWindow, c.NetWmName(), c.Utf8String(), 8, PropModeReplace, bytes(title),
        static_cast<int>(title.size()));
    std::string latin1 = Latin1Of(title);
    XChangeProperty(display, FWindow, XA_WM_NAME, XA_STRING, 8, PropModeReplace, bytes(latin1),
        static_cast<int>(latin1.size()));
}

void TX11Window::SetDecorated(bool decorated)
{
    TX11Connection& c = *FConnection;
    if (decorated) {
        XDeleteProperty(c.XDisplay(), FWindow, c.MotifWmHints());
        return;
    }
    // flags, functions, decorations, input mode, status
    long hints[5] = { MotifHintsDecorations, 0, 0, 0, 0 };
    XChangeProperty(c.XDisplay(), FWindow, c.MotifWmHints(), c.MotifWmHints(), 32, PropModeReplace,
        reinterpret_cast<unsigned char*>(hints), 5);
}

void TX11Window::SetResizable(bool resizable)
{
    FResizable = resizable;
    SetSizeHints(Bounds(FForm->Left(), FForm->Top(), FForm->Width(), FForm->Height()));
}

void TX11Window::SetPopup(bool popup)
{
    FPopup = popup;
    XSetWindowAttributes attributes {};
    attributes.override_redirect = popup ? True : False;
    XChangeWindowAttributes(FConnection->XDisplay(), FWindow, CWOverrideRedirect, &attributes);
    SetWindowType();
}

void TX11Window::SetTransientFor(TNativeWindow* owner)
{
    auto* window = dynamic_cast<TX11Window*>(owner);
    FTransientFor = window ? window->FWindow : 0;
    Display* display = FConnection->XDisplay();
    if (FTransientFor)
        XSetTransientForHint(display, FWindow, FTransientFor);
    else
        XDeleteProperty(display, FWindow, XA_WM_TRANSIENT_FOR);
    SetWindowType();
}

void TX11Window::SetWindowType()
{
    TX11Connection& c = *FConnection;
    std::vector<Atom> types;
    if (FPopup) {
        // A popup is a drop-down list or a menu; managers that know neither
        // take the second.
        types = { c.AtomOf(xaNetWmWindowTypeDropdownMenu), c.AtomOf(xaNetWmWindowTypePopupMenu) };
    } else if (FTransientFor) {
        types = { c.AtomOf(xaNetWmWindowTypeDialog) };
    } else {
        types = { c.AtomOf(xaNetWmWindowTypeNormal) };
    }
    XChangeProperty(c.XDisplay(), FWindow, c.AtomOf(xaNetWmWindowType), XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<unsigned char*>(types.data()), static_cast<int>(types.size()));
}

void TX11Window::SetVisible(bool visible)
{
    TX11Connection& c = *FConnection;
    Display* display = c.XDisplay();
    if (visible) {
        XMapRaised(display, FWindow);
    } else {
        bool grabbed = FMoving || FCaptured;
        FMoving = false;
        FCaptured = false;
        FActivateOnMap = false;
        if (FPopup)
            c.PopupHidden(this);
        if (grabbed)
            c.RestoreGrab();
        XWithdrawWindow(display, FWindow, c.ScreenNumber());
    }
    XFlush(display);
}

void TX11Window::Activate()
{
    // Popups never take the keyboard: it stays with the form they belong
    // to.
    if (FPopup)
        return;
    if (!FMapped) {
        FActivateOnMap = true;
        return;
    }
    ActivateNow();
}

void TX11Window::ActivateNow()
{
    TX11Connection& c = *FConnection;
    Display* display = c.XDisplay();
    if (c.WindowManagerSupports(c.AtomOf(xaNetActiveWindow))) {
        XEvent message {};
        message.xclient.type = ClientMessage;
        message.xclient.window = FWindow;
        message.xclient.message_type = c.AtomOf(xaNetActiveWindow);
        message.xclient.format = 32;
        message.xclient.data.l[0] = NetActiveWindowApplication;
        message.xclient.data.l[1] = static_cast<long>(c.LastEventTime());
        XSendEvent(display, c.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
    } else {
        // The window may be unmapped again by the time the server sees the
        // request; nothing is lost then.
        c.Unchecked([&] {
            XRaiseWindow(display, FWindow);
            XSetInputFocus(display, FWindow, RevertToParent, CurrentTime);
        });
    }
    XFlush(display);
}

void TX11Window::GrabForPopup()
{
    XGrabPointer(FConnection->XDisplay(), FWindow, True, GrabEvents, GrabModeAsync, GrabModeAsync, None, None,
        CurrentTime);
}

void TX11Window::SetRegion(const TRegion* region)
{
    TX11Connection& c = *FConnection;
    Display* display = c.XDisplay();
    std::vector<int> kinds { ShapeBounding };
    if (c.InputShapes())
        kinds.push_back(ShapeInput);
    if (!region) {
        for (int kind : kinds)
            XShapeCombineMask(display, FWindow, kind, 0, 0, None, ShapeSet);
        return;
    }
    // X rectangles hold 16-bit coordinates; nothing beyond them can be part
    // of a window anyway. Clipping keeps the bands in order.
    const TRect limit = Rect(0, 0, 32767, 32767);
    std::vector<XRectangle> rects;
    rects.reserve(region->Rects().size());
    for (const TRect& r : region->Rects()) {
        TRect clipped = IntersectRect(r, limit);
        if (clipped.IsEmpty())
            continue;
        rects.push_back(XRectangle { static_cast<short>(clipped.Left), static_cast<short>(clipped.Top),
            static_cast<unsigned short>(clipped.Width()), static_cast<unsigned short>(clipped.Height()) });
    }
    for (int kind : kinds) {
        // An empty region is an empty shape: nothing shows, nothing is hit.
        size_t done = 0;
        int operation = ShapeSet;
        do {
            size_t count = std::min(ShapeChunk, rects.size() - done);
            XShapeCombineRectangles(display, FWindow, kind, 0, 0, rects.data() + done, static_cast<int>(count),
                operation, YXBanded);
            done += count;
            operation = ShapeUnion;
        } while (done < rects.size());
    }
}

void TX11Window::Present(const TRect& area)
{
    const TBitmap* pixels = FForm->BackBuffer();
    // An unmapped window shows nothing; the Expose that comes with mapping
    // gets it painted.
    if (!FMapped || pixels->Empty())
        return;
    if (!FImage || FImage->Width() != pixels->Width() || FImage->Height() != pixels->Height())
        FImage = std::make_unique<TX11Image>(*FConnection, pixels->Width(), pixels->Height());
    FImage->Fill(pixels->ScanLine(0), area);
    FImage->Put(FWindow, FGC, area);
    // Show it now, also when the program is busy and not reading events.
    XFlush(FConnection->XDisplay());
}

void TX11Window::ImageCompleted(unsigned long serial)
{
    if (FImage)
        FImage->Completed(serial);
}

void TX11Window::SetCursor(TCursor cursor)
{
    FCursor = cursor;
    Display* display = FConnection->XDisplay();
    XDefineCursor(display, FWindow, FConnection->CursorFor(cursor));
    // A busy cursor must show before the work that it announces.
    XFlush(display);
}

bool TX11Window::Grab()
{
    return XGrabPointer(FConnection->XDisplay(), FWindow, False, GrabEvents, GrabModeAsync, GrabModeAsync, None, None,
               CurrentTime)
        == GrabSuccess;
}

void TX11Window::SetCapture(bool capture)
{
    FCaptured = capture;
    // The move holds the pointer until its release.
    if (FMoving)
        return;
    if (capture) {
        Grab();
    } else {
        // A popup that shows takes the pointer back.
        FConnection->RestoreGrab();
    }
}

void TX11Window::BeginMove()
{
    // A window that does not show has nothing to follow the pointer with.
    if (!FMapped || FMoving)
        return;
    TX11Connection& c = *FConnection;
    Display* display = c.XDisplay();
    TPoint pointer;
    if (c.Press().Active) {
        pointer = Point(c.Press().RootX, c.Press().RootY);
    } else {
        Window root = 0, child = 0;
        int windowX = 0, windowY = 0;
        unsigned int mask = 0;
        XQueryPointer(display, c.Root(), &root, &child, &pointer.X, &pointer.Y, &windowX, &windowY, &mask);
    }
    if (c.WindowManagerMoves()) {
        // The window manager needs the pointer for itself.
        XUngrabPointer(display, CurrentTime);
        XEvent message {};
        message.xclient.type = ClientMessage;
        message.xclient.window = FWindow;
        message.xclient.message_type = c.NetWmMoveResize();
        message.xclient.format = 32;
        message.xclient.data.l[0] = pointer.X;
        message.xclient.data.l[1] = pointer.Y;
        message.xclient.data.l[2] = NetWmMoveResizeMove;
        message.xclient.data.l[3] = c.Press().Active ? static_cast<long>(c.Press().Button) : Button1;
        message.xclient.data.l[4] = 1; // a normal application asks
        XSendEvent(display, c.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
        XFlush(display);
        return;
    }
    // Within a press, the press's own implicit grab keeps the motion coming
    // to this window; outside one, the move needs the grab to succeed.
    if (!Grab() && !c.Press().Active)
        return;
    FMoving = true;
    FMoveAnchor = pointer;
    FMoveOrigin = Point(FForm->Left(), FForm->Top());
}

void TX11Window::MoveTo(int rootX, int rootY)
{
    int left = FMoveOrigin.X + rootX - FMoveAnchor.X;
    int top = FMoveOrigin.Y + rootY - FMoveAnchor.Y;
    XMoveWindow(FConnection->XDisplay(), FWindow, left, top);
    FForm->WindowMoved(left, top);
}

void TX11Window::EndMove()
{
    FMoving = false;
    FCaptured = false;
    FConnection->RestoreGrab();
}

void TX11Window::HandleEvent(XEvent& event)
{
    TX11Connection& c = *FConnection;
    switch (event.type) {
    case Expose: {
        const XExposeEvent& e = event.xexpose;
        FForm->InvalidateArea(Bounds(e.x, e.y, e.width, e.height));
        return;
    }
    case ConfigureNotify:
        HandleConfigure(event);
        return;
    case ReparentNotify:
        FParentIsRoot = event.xreparent.parent == c.Root();
        return;
    case MapNotify:
        FMapped = true;
        if (FPopup)
            c.PopupShown(this);
        if (FActivateOnMap) {
            FActivateOnMap = false;
            ActivateNow();
        }
        return;
    case UnmapNotify:
        FMapped = false;
        if (FPopup)
            c.PopupHidden(this);
        if (FMoving)
            EndMove();
        return;
    case FocusIn:
    case FocusOut:
        HandleFocusEvent(event);
        return;
    case KeyPress:
    case KeyRelease:
        HandleKeyEvent(event);
        return;
    case ClientMessage: {
        const XClientMessageEvent& e = event.xclient;
        if (e.message_type != c.WmProtocols() || e.format != 32)
            return;
        auto protocol = static_cast<Atom>(e.data.l[0]);
        if (protocol == c.WmDeleteWindow()) {
            FForm->Close();
        } else if (protocol == c.NetWmPing()) {
            XEvent reply = event;
            reply.xclient.window = c.Root();
            XSendEvent(c.XDisplay(), c.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &reply);
        }
        return;
    }
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
    case EnterNotify:
    case LeaveNotify:
        HandlePointerEvent(event);
        return;
    default:
        // XEvent types are plain numbers, and most are of no interest here.
        return;
    }
}

void TX11Window::HandleConfigure(XEvent& event)
{
    // While we move the window ourselves we know where it is; older
    // notifications would only make the form jump back.
    if (FMoving)
        return;
    TX11Connection& c = *FConnection;
    const XConfigureEvent& e = event.xconfigure;
    int left = e.x, top = e.y;
    // Inside a window manager's frame the position is relative to the
    // frame, unless the manager sent it (then it is on the root).
    if (!e.send_event && !FParentIsRoot) {
        Window child = 0;
        XTranslateCoordinates(c.XDisplay(), FWindow, c.Root(), 0, 0, &left, &top, &child);
    }
    // Only a window manager changes the size behind our back; without one,
    // a size reported here is one we asked for, perhaps before a newer one.
    bool managed = !FPopup && (!FParentIsRoot || e.send_event);
    if (managed && (e.width != FForm->Width() || e.height != FForm->Height())) {
        std::shared_ptr<TX11Connection> connection = FConnection;
        Window id = FWindow;
        FFollowing = true;
        try {
            FForm->SetBounds(left, top, e.width, e.height);
        } catch (...) {
            if (connection->Find(id) == this)
                FFollowing = false;
            throw;
        }
        // A handler of the new size may have deleted the form.
        if (connection->Find(id) == this)
            FFollowing = false;
        return;
    }
    if (left != FForm->Left() || top != FForm->Top())
        FForm->WindowMoved(left, top);
}

void TX11Window::HandleFocusEvent(XEvent& event)
{
    const XFocusChangeEvent& e = event.xfocus;
    // Focus moving inside the window, and the passing changes of a
    // keyboard grab (a window manager's shortcut), change nothing.
    if (e.detail == NotifyInferior || e.detail == NotifyPointerRoot || e.detail == NotifyDetailNone
        || e.mode == NotifyGrab || e.mode == NotifyUngrab)
        return;
    bool active = event.type == FocusIn;
    // The keyboard belongs to the modal form while one runs: a click on
    // another form of ours gives it back.
    TForm* modal = Application().ModalForm();
    if (active && modal && modal != FForm && modal->Visible() && !FForm->AcceptsUserInput()) {
        modal->SetFocus();
        return;
    }
    FForm->WindowActivated(active);
}

void TX11Window::HandleKeyEvent(XEvent& event)
{
    // The form, and with it this window, may go inside any handler.
    std::shared_ptr<TX11Connection> connection = FConnection;
    TX11Connection& c = *connection;
    Window id = FWindow;
    TForm* form = FForm;
    const XKeyEvent& e = event.xkey;
    c.ExtendTime(e.time);
    if (FMoving)
        return;
    TX11Key key = c.Keyboard().Translate(e);
    bool press = event.type == KeyPress;
    if (key.Key)
        form->HandleKey(TKeyStroke { press ? TKeyStroke::Down : TKeyStroke::Up, key.Key, key.Shift });
    for (char32_t cp : key.Text) {
        if (c.Find(id) != this)
            return;
        form->HandleText(cp);
    }
}

void TX11Window::HandlePointerEvent(XEvent& event)
{
    // The connection outlives a form deleted by its own input handler.
    std::shared_ptr<TX11Connection> connection = FConnection;
    TX11Connection& c = *connection;
    Display* display = c.XDisplay();
    TForm* form = FForm;

    switch (event.type) {
    case ButtonPress: {
        const XButtonEvent& e = event.xbutton;
        uint64_t time = c.ExtendTime(e.time);
        if (FMoving)
            return;
        if (int notches = WheelOf(e.button)) {
            TPointerEvent wheel { TPointerEvent::Wheel, e.x, e.y, mbLeft, ShiftOf(e.state), time };
            wheel.WheelDelta = notches;
            form->HandlePointer(wheel);
            return;
        }
        TMouseButton button;
        if (!ButtonOf(e.button, button))
            return;
        TX11Press saved = c.Press();
        c.Press() = TX11Press { true, e.x_root, e.y_root, e.button };
        try {
            form->HandlePointer(TPointerEvent { TPointerEvent::Press, e.x, e.y, button, ShiftOf(e.state), time });
        } catch (...) {
            c.Press() = saved;
            throw;
        }
        c.Press() = saved;
        return;
    }
    case ButtonRelease: {
        const XButtonEvent& e = event.xbutton;
        uint64_t time = c.ExtendTime(e.time);
        if (FMoving) {
            // The release ends the move and belongs to it.
            MoveTo(e.x_root, e.y_root);
            EndMove();
            return;
        }
        TMouseButton button;
        if (!ButtonOf(e.button, button))
            return;
        form->HandlePointer(TPointerEvent { TPointerEvent::Release, e.x, e.y, button, ShiftOf(e.state), time });
        return;
    }
    case MotionNotify: {
        // Only the latest of a run of motions matters.
        XMotionEvent e = event.xmotion;
        while (XEventsQueued(display, QueuedAlready) > 0) {
            XEvent next;
            XPeekEvent(display, &next);
            if (next.type != MotionNotify || next.xmotion.window != e.window || next.xmotion.state != e.state)
                break;
            XNextEvent(display, &next);
            e = next.xmotion;
        }
        uint64_t time = c.ExtendTime(e.time);
        if (FMoving) {
            // A move whose release went elsewhere ends with the buttons up.
            if ((e.state & AnyButtonMask) == 0) {
                EndMove();
                return;
            }
            MoveTo(e.x_root, e.y_root);
            return;
        }
        form->HandlePointer(TPointerEvent { TPointerEvent::Move, e.x, e.y, mbLeft, ShiftOf(e.state), time });
        return;
    }
    case EnterNotify: {
        const XCrossingEvent& e = event.xcrossing;
        uint64_t time = c.ExtendTime(e.time);
        if (!FMoving)
            form->HandlePointer(TPointerEvent { TPointerEvent::Move, e.x, e.y, mbLeft, ShiftOf(e.state), time });
        return;
    }
    case LeaveNotify: {
        const XCrossingEvent& e = event.xcrossing;
        uint64_t time = c.ExtendTime(e.time);
        if (!FMoving)
            form->HandlePointer(TPointerEvent { TPointerEvent::Leave, e.x, e.y, mbLeft, ShiftOf(e.state), time });
        return;
    }
    default:
        return;
    }
}

} // namespace tarvo
