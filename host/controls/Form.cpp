/*
 * The form is a top-level control that owns a native window, a back buffer and the pointer,
 * keyboard, focus and drag state of every control on it. The backend calls HandlePointer,
 * HandleKey, HandleText, WindowMoved and WindowActivated. These find the target control, keep the
 * capture, hover, press and drag records, and call the controls' virtual handlers. Painting is
 * deferred: InvalidateArea gathers marked areas in FInvalid, and PaintPending paints that area
 * into the back buffer and presents it. Handlers may delete the form, so dispatch checks the
 * shared FAlive flag after each call before touching the form again.
 */
#include "host/controls/Form.h"

#include "host/controls/Application.h"
#include "host/controls/ControlCanvas.h"
#include "host/core/Exceptions.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/Region.h"
#include "host/platform/Backend.h"

#include <algorithm>
#include <exception>

namespace tarvo {

namespace {

// Two left presses on one control within this many milliseconds make a
// double click.
constexpr uint64_t DoubleClickTime = 500;

// How far the pointer moves before an automatic drag starts.
constexpr int DragThreshold = 5;

// Depth first, in tab order: every windowed control below parent.
void CollectTabOrder(const TWinControl* parent, std::vector<TWinControl*>& list)
{
    // Each child is pushed before its own descendants, so a container comes just before what it
    // holds: TabList [A, B] with A holding [A1] gives A, A1, B.
    for (TWinControl* c : parent->TabList()) {
        list.push_back(c);
        CollectTabOrder(c, list);
    }
}

// Sends a message to every visible, enabled control below parent, depth
// first, until one sets a result.
intptr_t Broadcast(TWinControl* parent, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    // A control's own result is checked before its children's, and a hidden or disabled control is
    // skipped together with everything inside it.
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (!c->Visible() || !c->Enabled())
            continue;
        if (intptr_t result = c->Perform(msg, wParam, lParam))
            return result;
        if (auto* w = dynamic_cast<TWinControl*>(c))
            if (intptr_t result = Broadcast(w, msg, wParam, lParam))
                return result;
    }
    return 0;
}

} // namespace

TForm::TForm(TComponent* owner)
    : TCustomControl(owner)
    , FBackBuffer(std::make_unique<TBitmap>())
{
    // The form starts hidden, so no native window exists until it is first shown and
    // CMVisibleChanged calls EnsureWindow.
    SetVisible(false);
    SetColor(clBtnFace);
    SetParentFont(false);
    SetBounds(0, 0, 320, 240);
    Application().AddForm(this);
}

// FAlive is cleared first, so any dispatch still on the stack sees the form gone before anything
// else is torn down.
TForm::~TForm()
{
    *FAlive = false;
    Destroying();
    // FMenu and FMenuBar are cleared before DetachBar, so that nothing reached from the detach
    // reads a bar that is being taken off.
    if (TMenuBase* menu = FMenu) {
        FMenu = nullptr;
        FMenuBar = nullptr;
        menu->RemoveFreeNotification(this);
        menu->DetachBar(this);
    }
    // Popup forms that name this form as their parent drop the reference; AcceptsUserInput and
    // KeyPopup follow FPopupParent and would otherwise reach a deleted form. The loop walks a copy
    // of the list.
    for (TForm* form : std::vector<TForm*>(Application().Forms()))
        if (form->FPopupParent == this)
            form->FPopupParent = nullptr;
    Application().RemoveForm(this);
    FWindow.reset();
}

void TForm::SetParent(TWinControl* parent)
{
    // Only nil passes, and the inherited version is not called, so a form's Parent stays nil.
    if (parent)
        throw EInvalidOperation("A form cannot be placed on another control");
}

TRect TForm::ClientRect() const
{
    // The menu bar takes a strip at the top, clamped to the form's height so the rectangle never
    // turns inside out. A form 240 high with a visible 20-pixel bar gets Rect(0, 20, Width, 240),
    // so ClientHeight is 220.
    int bar = FMenuBar && FMenuBar->Visible() ? std::min(FMenuBar->Height(), Height()) : 0;
    return Rect(0, bar, Width(), Height());
}

void TForm::SetMenu(TMenuBase* menu)
{
    if (menu == FMenu)
        return;
    // The client height is taken before the bar changes so that the outer height can be adjusted
    // to keep it.
    int clientHeight = ClientHeight();
    TControl* bar = nullptr;
    // The new bar is attached first, so a menu that shows no bar raises before the old menu is
    // touched.
    if (menu) {
        bar = menu->AttachBar(this);
        if (!bar)
            throw EInvalidOperation((menu->Name().empty() ? menu->ClassName() : menu->Name()) + " shows no menu bar");
    }
    if (TMenuBase* old = FMenu) {
        FMenu = nullptr;
        FMenuBar = nullptr;
        old->RemoveFreeNotification(this);
        old->DetachBar(this);
    }
    if (menu) {
        FMenu = menu;
        FMenuBar = bar;
        menu->FreeNotification(this);
        // The bar spans the form's width at the top and keeps its own height.
        bar->SetBounds(0, 0, Width(), bar->Height());
    }
    // The outer height is changed so that the client area keeps its size. Adding a 20-pixel bar to
    // a form 240 high with no menu: clientHeight is 240 and ClientHeight() is now 220, so the
    // height becomes 240 + 240 - 220 = 260.
    SetBounds(Left(), Top(), Width(), clientHeight + Height() - ClientHeight());
    Realign();
    Invalidate();
}

void TForm::Notification(TComponent* component, TOperation operation)
{
    TCustomControl::Notification(component, operation);
    // The menu is being freed, so its references are only dropped, without DetachBar. The
    // FreeNotification call in SetMenu is what delivers this notice.
    if (operation == opRemove && component == FMenu) {
        FMenu = nullptr;
        FMenuBar = nullptr;
        Realign();
        Invalidate();
    }
}

void TForm::SetBorderStyle(TFormBorderStyle value)
{
    if (value == FBorderStyle)
        return;
    FBorderStyle = value;
    // Without a window, only the field changes; EnsureWindow applies the style when the window is
    // made.
    if (FWindow) {
        FWindow->SetDecorated(Decorated());
        FWindow->SetResizable(Resizable());
    }
}

// A designed form keeps its frame whatever its BorderStyle, so that the
// designer's user can move and size its window.
bool TForm::Decorated() const { return FBorderStyle != bsNone || ComponentState().Contains(csDesigning); }

bool TForm::Resizable() const
{
    // Only the two sizeable styles let the user resize the window, except while designing.
    return FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin || ComponentState().Contains(csDesigning);
}

void TForm::Show()
{
    SetVisible(true);
}

void TForm::Hide() { SetVisible(false); }

void TForm::Close()
{
    TCloseAction action = caHide;
    // OnClose may change the action; caNone keeps the form open.
    if (OnClose)
        OnClose(this, action);
    switch (action) {
    case caNone:
        return;
    case caHide:
    case caMinimize:
    case caFree:
        // A freed form is hidden here; its owner deletes it.
        if (FModalResult == mrNone)
            FModalResult = mrCancel;
        Hide();
        break;
    }
}

int TForm::ShowModal()
{
    // A visible or already modal form cannot enter a second modal loop.
    if (Visible() || FModal)
        throw EInvalidOperation("Cannot make a visible window modal");
    // A control that holds the pointer (the press that opened this form)
    // would keep it from the modal form, and so would a drag or a popup.
    ReleaseCapture();
    for (TForm* form : Application().Forms())
        if (form->FDragSource)
            form->EndDrag(false);
    Application().ClosePopups();
    TForm* previous = Application().ActiveForm();
    FModalResult = mrNone;
    FModal = true;
    // The guard's destructor runs both on return and while an exception unwinds. It clears the
    // modal state, hides the form, and gives the focus back to the previously active form if that
    // form still exists and is visible.
    struct TModalGuard {
        TForm* Form;
        TForm* Previous;
        // The count of exceptions already in flight is taken at construction, so the destructor
        // can tell whether it is running during an unwind.
        int Unwinding { std::uncaught_exceptions() };
        ~TModalGuard() noexcept(false)
        {
            Form->FModal = false;
            Application().EndModal(Form);
            // An OnHide handler's error is reported, unless another
            // exception is already passing (raising then would end the
            // program).
            try {
                Form->Hide();
                if (Previous && Application().HasForm(Previous) && Previous->Visible())
                    Previous->SetFocus();
            } catch (...) {
                if (std::uncaught_exceptions() == Unwinding)
                    throw;
            }
        }
    } guard { this, previous };
    // FModal is already set, so CMVisibleChanged, reached through Show, makes the window stay
    // above the form below it.
    Show();
    Application().BeginModal(this);
    // Each pass handles one message. The loop ends when a handler sets ModalResult (a button with
    // mrOk returns mrOk), or with mrCancel when the form was hidden some other way.
    while (FModalResult == mrNone) {
        if (!Visible()) {
            FModalResult = mrCancel;
            break;
        }
        Application().HandleMessage();
    }
    return FModalResult;
}

bool TForm::AcceptsUserInput() const
{
    if (!Enabled())
        return false;
    // While a modal form is up, only that form and the forms whose chain of popup parents reaches
    // it take input. A drop-down whose FPopupParent is the modal dialog is served; the main form
    // is not.
    const TForm* modal = Application().ModalForm();
    if (!modal)
        return true;
    for (const TForm* f = this; f; f = f->FPopupParent)
        if (f == modal)
            return true;
    return false;
}

void TForm::SetFocus()
{
    if (!Visible())
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    // A popup form never becomes the active form; its keys come through its popup parent by way of
    // KeyPopup.
    if (FWindow && !IsPopup())
        FWindow->Activate();
    if (!IsPopup())
        Application().SetActiveForm(this);
}

void TForm::WindowActivated(bool active)
{
    // The early return makes a repeated notice harmless, including one caused by the SetActiveForm
    // call below.
    if (active == FActive)
        return;
    FActive = active;
    // The focused control repaints for the form's new active state.
    if (FActiveControl)
        FActiveControl->Invalidate();
    if (active) {
        if (Application().ActiveForm() != this)
            Application().SetActiveForm(this);
        if (OnActivate)
            OnActivate(this);
    } else {
        if (Application().ActiveForm() == this)
            Application().SetActiveForm(nullptr);
        if (OnDeactivate)
            OnDeactivate(this);
    }
}

void TForm::SetPopupParent(TForm* parent)
{
    if (parent == this)
        throw EInvalidOperation("A form cannot be its own popup parent");
    FPopupParent = parent;
    // A popup form is always borderless, and its window is kept with its parent's.
    if (parent)
        SetBorderStyle(bsNone);
    if (FWindow)
        FWindow->SetTransientFor(parent ? parent->FWindow.get() : nullptr);
}

void TForm::ShowPopup(int screenX, int screenY)
{
    // A form's Left and Top are screen positions (EnsureWindow and BoundsChanged pass them to the
    // window), so the popup opens at that screen point.
    SetBounds(screenX, screenY, Width(), Height());
    Show();
}

void TForm::EnsureWindow()
{
    // Everything set while the form had no window (popup mode, parent, border, title, bounds,
    // region) is applied here in one go.
    if (FWindow)
        return;
    FWindow = Application().Backend().CreateWindow(this);
    FWindow->SetPopup(IsPopup());
    if (FPopupParent)
        FWindow->SetTransientFor(FPopupParent->FWindow.get());
    FWindow->SetDecorated(Decorated());
    FWindow->SetResizable(Resizable());
    FWindow->SetTitle(Caption());
    FWindow->SetBounds(Bounds(Left(), Top(), Width(), Height()));
    FWindow->SetRegion(FWindowRegion.get());
}

void TForm::CMVisibleChanged(TMessage& message)
{
    // Showing happens in this order: make the window, place it, set its owner, size the buffer,
    // mark everything, focus, paint, and only then show the window.
    if (Visible()) {
        EnsureWindow();
        PlaceOnShow();
        if (!IsPopup()) {
            // A modal form's window stays above the form below it.
            TForm* owner = nullptr;
            // The owner is the last visible modal form in ModalForms other than this one, or the
            // main form for a modal form with none below it.
            if (FModal)
                for (TForm* f : Application().ModalForms())
                    if (f != this && f->Visible())
                        owner = f;
            if (FModal && !owner && Application().MainForm() != this)
                owner = Application().MainForm();
            FWindow->SetTransientFor(owner && owner->Visible() ? owner->FWindow.get() : nullptr);
        }
        ResizeBackBuffer();
        InvalidateArea(WindowRect());
        FocusFirst();
        // The whole buffer is painted and presented before the window becomes visible, so its
        // first frame already has content.
        PaintPending();
        FWindow->SetVisible(true);
        if (!IsPopup()) {
            FWindow->Activate();
            Application().SetActiveForm(this);
        }
        if (OnShow)
            OnShow(this);
    } else {
        // Hiding ends a drag, closes this form's visible popups, releases the capture and the
        // hover, and forgets the held buttons, so nothing half done survives until the form is
        // shown again.
        if (FDragSource)
            EndDrag(false);
        // Close may delete or hide forms, so a copy of the list is walked.
        for (TForm* form : std::vector<TForm*>(Application().Forms()))
            if (form->FPopupParent == this && form->Visible())
                form->Close();
        if (FCaptureControl)
            SetCaptureControl(nullptr);
        if (FHoverControl) {
            TControl* old = FHoverControl;
            FHoverControl = nullptr;
            old->Perform(CM_MOUSELEAVE);
        }
        FButtonsDown = 0;
        if (FWindow)
            FWindow->SetVisible(false);
        if (Application().ActiveForm() == this) {
            // The keyboard goes back to the innermost modal form or the main
            // form.
            TForm* next = Application().ModalForm();
            // The keyboard goes to the innermost modal form when it is another visible form.
            // Otherwise it goes to the main form, or to no form when the main form is this one or
            // hidden.
            if (next == this || !next || !next->Visible())
                next = Application().MainForm();
            if (next && next != this && next->Visible()) {
                if (next->FWindow)
                    next->FWindow->Activate();
                Application().SetActiveForm(next);
            } else {
                Application().SetActiveForm(nullptr);
            }
        }
        if (OnHide)
            OnHide(this);
    }
}

void TForm::PlaceOnShow()
{
    // A worked example of the centring: on a work area of (0, 0, 1920, 1040), a form 320 by 240
    // goes to Left (1920 - 320) / 2 = 800 and Top (1040 - 240) / 2 = 400.
    auto centreOn = [this](const TRect& area) {
        SetBounds(area.Left + (area.Width() - Width()) / 2, area.Top + (area.Height() - Height()) / 2, Width(),
            Height());
    };
    // A designed form shows where its Left and Top put it, so that showing
    // it changes nothing of the form being designed.
    if (ComponentState().Contains(csDesigning))
        return;
    TRect screen = Application().Backend().WorkArea();
    auto formArea = [&](const TForm* form) {
        // The form falls back to the screen's work area when the form to centre on is nil, is this
        // form, or is hidden.
        return form && form != this && form->Visible() ? form->BoundsRect() : screen;
    };
    switch (FPosition) {
    // These positions keep the bounds the form already has.
    case poDesigned:
    case poDefault:
    case poDefaultPosOnly:
    case poDefaultSizeOnly:
        break;
    case poScreenCenter:
    case poDesktopCenter:
        centreOn(screen);
        break;
    case poMainFormCenter:
        centreOn(formArea(Application().MainForm()));
        break;
    case poOwnerFormCenter:
        centreOn(formArea(dynamic_cast<const TForm*>(Owner())));
        break;
    }
}

void TForm::CMTextChanged(TMessage& message)
{
    TCustomControl::CMTextChanged(message);
    if (FWindow)
        FWindow->SetTitle(Caption());
}

void TForm::BoundsChanged()
{
    // The menu bar follows the form's new width before the inherited work runs.
    if (FMenuBar)
        FMenuBar->SetBounds(0, 0, Width(), FMenuBar->Height());
    TCustomControl::BoundsChanged();
    // The back buffer always matches the form's size; the window is then given the new bounds.
    ResizeBackBuffer();
    if (FWindow)
        FWindow->SetBounds(Bounds(Left(), Top(), Width(), Height()));
}

void TForm::WindowMoved(int left, int top)
{
    // The window is already there; only the form's record follows it.
    std::unique_ptr<TNativeWindow> window = std::move(FWindow);
    SetBounds(left, top, Width(), Height());
    FWindow = std::move(window);
}

void TForm::ResizeBackBuffer()
{
    // When the size is unchanged, nothing happens; after a real resize, the whole window is marked
    // to be painted again.
    if (FBackBuffer->Width() == Width() && FBackBuffer->Height() == Height())
        return;
    FBackBuffer->SetSize(Width(), Height());
    InvalidateArea(WindowRect());
}

void TForm::SetWindowRgn(const TRegion* region)
{
    // A copy of the region is kept, so the caller keeps ownership of its own; nil removes the
    // shape.
    if (region)
        FWindowRegion = std::make_unique<TRegion>(*region);
    else
        FWindowRegion.reset();
    if (FWindow)
        FWindow->SetRegion(FWindowRegion.get());
}

bool TForm::InsideRegion(int x, int y) const
{
    // The point is in form coordinates. The window rectangle is checked first, and the region,
    // when there is one, narrows it further.
    if (!PtInRect(WindowRect(), Point(x, y)))
        return false;
    return !FWindowRegion || FWindowRegion->PtInRegion(x, y);
}

void TForm::InvalidateArea(const TRect& area)
{
    // Marked areas are clipped to the window and gathered into the single rectangle FInvalid. An
    // area that lies wholly outside adds nothing.
    TRect clipped = IntersectRect(area, WindowRect());
    if (!clipped.IsEmpty())
        FInvalid = UnionRect(FInvalid, clipped);
}

bool TForm::HasPendingPaint() const { return !FInvalid.IsEmpty(); }

void TForm::PaintPending()
{
    // The FPainting flag stops a paint handler from starting a second paint inside the first.
    if (FPainting || !Visible() || FInvalid.IsEmpty())
        return;
    TRect area = FInvalid;
    // FInvalid is cleared before painting, so areas marked by paint handlers wait for the next
    // pass instead of being lost.
    FInvalid = TRect {};
    FPainting = true;
    try {
        PaintWindow(area);
        if (FDesignHook) {
            TCanvas* canvas = Canvas();
            // The designer's overlay is drawn on top of the controls, over the whole buffer but
            // clipped to the painted area.
            BindControlCanvas(*canvas, *FBackBuffer, Point(0, 0), area);
            FDesignHook->PaintDesign(*canvas, area);
        }
    } catch (...) {
        FPainting = false;
        throw;
    }
    FPainting = false;
    PresentArea(area);
}

void TForm::PresentArea(const TRect& area)
{
    if (FWindow && Visible())
        FWindow->Present(IntersectRect(area, WindowRect()));
}

void TForm::SetDesignHook(IDesignHook* hook)
{
    // Attaching a hook ends whatever the controls were doing with the pointer. The whole window is
    // marked to be painted in either case, and the cursor is chosen again.
    if (hook == FDesignHook)
        return;
    FDesignHook = hook;
    if (hook) {
        // Whatever the controls were doing with the pointer ends here.
        if (FDragSource)
            EndDrag(false);
        SetCaptureControl(nullptr);
        FPressedControl = nullptr;
        UpdateHover(nullptr);
    }
    InvalidateArea(WindowRect());
    UpdateCursor();
}

void TForm::Paint()
{
    if (OnPaint)
        OnPaint(this);
}

void TForm::WMSysCommand(TMessage& message)
{
    // The low four bits of the command are masked off before comparing. For a move, the held
    // buttons and the pressed control are forgotten and the window system takes over the move.
    if ((message.WParam & 0xFFF0) == SC_MOVE && FWindow) {
        FButtonsDown = 0;
        FPressedControl = nullptr;
        FWindow->BeginMove();
        return;
    }
    TCustomControl::WMSysCommand(message);
}

void TForm::SetCaptureControl(TControl* control)
{
    if (control == FCaptureControl)
        return;
    FCaptureControl = control;
    // While a control holds the capture, the native window is asked to keep receiving pointer
    // events.
    if (FWindow)
        FWindow->SetCapture(control != nullptr);
}

void TForm::ForgetControl(TControl* control)
{
    // The lambda matches the control itself and anything inside it, so removing a panel also
    // clears state held by its children.
    auto within = [control](TControl* c) {
        if (!c)
            return false;
        if (c == control)
            return true;
        auto* w = dynamic_cast<TWinControl*>(control);
        return w && w->ContainsControl(c);
    };
    if (within(FCaptureControl))
        SetCaptureControl(nullptr);
    if (within(FHoverControl))
        FHoverControl = nullptr;
    if (within(FPressedControl))
        FPressedControl = nullptr;
    if (within(FLastPressControl))
        FLastPressControl = nullptr;
    if (within(FDispatchTarget))
        FDispatchTarget = nullptr;
    // A focused control that goes away passes the focus on rather than just dropping it.
    if (within(FActiveControl))
        FocusLost(control);
    // A removed drag source ends the drag without any drag handler being called.
    if (within(FDragSource)) {
        FDragSource = nullptr;
        FDragActive = false;
        if (FDragTarget)
            FDragTarget = nullptr;
        UpdateCursor();
    }
    if (within(FDragTarget))
        FDragTarget = nullptr;
}

TControl* TForm::FindTarget(int x, int y) const
{
    // No control is hit outside the window's shape.
    if (!InsideRegion(x, y))
        return nullptr;
    const TWinControl* container = this;
    TControl* target = const_cast<TForm*>(this);
    TPoint p { x, y };
    // A point outside a control's ChildClipRect (on a scroll box's frame
    // or bars) belongs to the control, not to a child scrolled under it.
    while (container && PtInRect(container->ChildClipRect(), p)) {
        TControl* child = container->ControlAtPos(p);
        if (!child)
            break;
        target = child;
        p.X -= child->Left();
        p.Y -= child->Top();
        container = child->Windowed() ? static_cast<TWinControl*>(child) : nullptr;
    }
    return target;
}

TCursor TForm::EffectiveCursor() const
{
    // The cursor is chosen in order: a running drag, a Screen cursor override, the designer's
    // cursor, then the hovered control and its parents, nearest first.
    if (FDragActive && FDragSource)
        return FDragAccepted ? FDragSource->DragCursor() : crNoDrop;
    if (Screen().Cursor() != crDefault)
        return Screen().Cursor();
    if (FDesignHook)
        if (TCursor cursor = FDesignHook->DesignCursor(FPointerPos); cursor != crDefault)
            return cursor;
    for (const TControl* c = FHoverControl; c; c = c->Parent())
        if (c->Cursor() != crDefault)
            return c->Cursor();
    return crDefault;
}

void TForm::UpdateCursor()
{
    if (FWindow)
        FWindow->SetCursor(EffectiveCursor());
}

void TForm::UpdateHover(TControl* target)
{
    if (target == FHoverControl)
        return;
    TControl* old = FHoverControl;
    FHoverControl = target;
    // The old control gets its leave before the new one gets its enter.
    if (old)
        old->Perform(CM_MOUSELEAVE);
    if (FHoverControl)
        FHoverControl->Perform(CM_MOUSEENTER);
    UpdateCursor();
}

void TForm::HandlePointer(const TPointerEvent& event)
{
    if (!Visible())
        return;
    if (!AcceptsUserInput()) {
        // A form blocked by a modal form still drops its hover, so no control stays lit under a
        // pointer it no longer receives.
        if (event.Kind == TPointerEvent::Leave || FHoverControl)
            UpdateHover(nullptr);
        return;
    }
    FPointerPos = Point(event.X, event.Y);
    // Handlers may delete this form (a dialog closed and freed by its own
    // button): after each one, nothing of it is touched once it is gone.
    std::shared_ptr<const bool> alive = FAlive;
    auto gone = [&alive] { return !*alive; };
    // Each button has one bit in FButtonsDown. withButtons rebuilds ssLeft, ssRight and ssMiddle
    // from those bits, not from the event's shift.
    auto buttonBit = [](TMouseButton b) { return 1 << static_cast<int>(b); };
    auto local = [](TControl* c, int x, int y) {
        TPoint origin = c->FormOrigin();
        return Point(x - origin.X, y - origin.Y);
    };
    TShiftState shift = event.Shift;
    auto withButtons = [&] {
        TShiftState s = shift;
        s.Set(ssLeft, FButtonsDown & buttonBit(mbLeft));
        s.Set(ssRight, FButtonsDown & buttonBit(mbRight));
        s.Set(ssMiddle, FButtonsDown & buttonBit(mbMiddle));
        return s;
    };

    if (FDesignHook) {
        // In design mode, a press still closes the popups of other forms before the hook sees it.
        // An event the hook takes goes no further.
        if (event.Kind == TPointerEvent::Press && !IsPopup()) {
            Application().ClosePopups(this);
            if (gone())
                return;
        }
        if (FDesignHook->DesignPointer(event)) {
            if (!gone())
                UpdateCursor();
            return;
        }
        if (gone())
            return;
    }

    switch (event.Kind) {
    case TPointerEvent::Leave:
        // While a control holds the capture, it stays the hovered control even after the pointer
        // leaves the window.
        if (!FCaptureControl)
            UpdateHover(nullptr);
        return;

    case TPointerEvent::Wheel: {
        // The wheel goes to the control under the pointer, then up through its parents until one
        // uses it. If a handler removes the control, ForgetControl clears FDispatchTarget, and
        // that stops the walk.
        for (TControl* c = FindTarget(event.X, event.Y); c; c = c->Parent()) {
            TPoint p = local(c, event.X, event.Y);
            FDispatchTarget = c;
            if (c->MouseWheel(shift, event.WheelDelta, p) || gone() || !FDispatchTarget)
                break;
        }
        if (!gone())
            FDispatchTarget = nullptr;
        return;
    }

    case TPointerEvent::Move: {
        if (FDragSource) {
            // The distance is the larger of the two axis distances. From a start at (10, 10), a
            // move to (13, 15) gives max(3, 5) = 5, which reaches the default threshold and starts
            // the drag.
            if (!FDragActive
                && std::max(std::abs(event.X - FDragStart.X), std::abs(event.Y - FDragStart.Y)) >= FDragThreshold)
                StartDrag();
            if (FDragActive) {
                DragMoveTo(event.X, event.Y);
                return;
            }
        }
        UpdateHover(FindTarget(event.X, event.Y));
        if (gone())
            return;
        // A captured control gets every move, even outside its area, so its coordinates may be
        // negative or past its size.
        TControl* target = FCaptureControl ? FCaptureControl : FHoverControl;
        if (!target)
            return;
        TPoint p = local(target, event.X, event.Y);
        target->MouseMove(withButtons(), p.X, p.Y);
        return;
    }

    case TPointerEvent::Press: {
        // A press outside a popup closes it; a press on a form closes the
        // popups that are not its own.
        if (IsPopup() && !PtInRect(WindowRect(), Point(event.X, event.Y))) {
            Close();
            return;
        }
        Application().ClosePopups(this);
        if (gone())
            return;
        // A press during a drag cancels the drag and goes nowhere else.
        if (FDragSource) {
            EndDrag(false);
            return;
        }
        TControl* target = FCaptureControl ? FCaptureControl : FindTarget(event.X, event.Y);
        if (!FCaptureControl && !target)
            return;
        FButtonsDown |= buttonBit(event.Button);
        FDispatchTarget = target;
        // The hover moves before MouseDown, so enter and leave come first. FDispatchTarget is
        // cleared if a handler removed the target.
        UpdateHover(FindTarget(event.X, event.Y));
        if (gone() || !FDispatchTarget)
            return;
        TPoint p = local(target, event.X, event.Y);
        TShiftState s = withButtons();
        if (event.Button == mbLeft) {
            TControlStyle style = target->ControlStyle();
            // A double click needs the same control and a gap of at most DoubleClickTime. Presses
            // at 1000, 1300 and 1600 give a single, a double and then a single again, because a
            // double clears FLastPressControl.
            bool isDouble = style.Contains(csDoubleClicks) && target == FLastPressControl
                && event.Time - FLastPressTime <= DoubleClickTime;
            FLastPressControl = isDouble ? nullptr : target;
            FLastPressTime = event.Time;
            if (style.Contains(csCaptureMouse))
                SetCaptureControl(target);
            // After a double click there is no pressed control, so the release that follows calls
            // no Click.
            FPressedControl = style.Contains(csClickEvents) && !isDouble ? target : nullptr;
            if (isDouble) {
                s.Include(ssDouble);
                target->DblClick();
                if (gone() || !FDispatchTarget)
                    return;
            }
        }
        target->MouseDown(event.Button, s, p.X, p.Y);
        if (gone())
            return;
        // An automatic drag starts only if MouseDown kept the target and did not start a drag
        // itself.
        if (FDispatchTarget && event.Button == mbLeft && target->DragMode() == dmAutomatic && !FDragSource)
            target->BeginAutoDrag();
        FDispatchTarget = nullptr;
        return;
    }

    case TPointerEvent::Release: {
        if (FDragSource && event.Button == mbLeft) {
            bool active = FDragActive;
            // The drop goes where the release lands: a last move updates the target and its
            // acceptance before EndDrag.
            if (active) {
                FButtonsDown &= ~buttonBit(event.Button);
                FPressedControl = nullptr;
                DragMoveTo(event.X, event.Y);
                if (gone())
                    return;
                EndDrag(true);
                if (gone())
                    return;
                if (FCaptureControl)
                    SetCaptureControl(nullptr);
                UpdateHover(FindTarget(event.X, event.Y));
                return;
            }
            // The pointer never moved far enough: no drag, a plain click.
            FDragSource = nullptr;
        }
        TControl* target = FCaptureControl ? FCaptureControl : FindTarget(event.X, event.Y);
        FButtonsDown &= ~buttonBit(event.Button);
        TShiftState s = withButtons();
        if (event.Button == mbLeft) {
            TControl* pressed = FPressedControl;
            FPressedControl = nullptr;
            if (FCaptureControl)
                SetCaptureControl(nullptr);
            if (!target)
                return;
            FDispatchTarget = target;
            TPoint p = local(target, event.X, event.Y);
            // Click needs the release on the pressed control and inside its bounds. Pressing a
            // button and sliding off before releasing gives no click.
            if (pressed == target && PtInRect(Rect(0, 0, target->Width(), target->Height()), p)) {
                target->Click();
                if (gone() || !FDispatchTarget)
                    return;
            }
            target->MouseUp(event.Button, s, p.X, p.Y);
            if (gone())
                return;
            FDispatchTarget = nullptr;
        } else if (target) {
            FDispatchTarget = target;
            TPoint p = local(target, event.X, event.Y);
            target->MouseUp(event.Button, s, p.X, p.Y);
            if (gone())
                return;
            // A right click opens the popup menu of the control under the
            // pointer (or of the nearest parent that has one).
            if (FDispatchTarget && event.Button == mbRight && target == FindTarget(event.X, event.Y))
                OpenPopupMenu(target, Left() + event.X, Top() + event.Y);
            if (gone())
                return;
            FDispatchTarget = nullptr;
        }
        UpdateHover(FindTarget(event.X, event.Y));
        return;
    }
    }
}

// Keyboard

void TForm::HandleKey(const TKeyStroke& stroke)
{
    if (!Visible() || !AcceptsUserInput())
        return;
    // A visible popup of this form that takes keys gets every key instead.
    if (TForm* popup = KeyPopup()) {
        popup->HandleKey(stroke);
        return;
    }
    if (FDesignHook) {
        std::shared_ptr<const bool> alive = FAlive;
        bool taken = FDesignHook->DesignKey(stroke);
        if (!*alive)
            return;
        if (taken) {
            // When the hook takes a key press, the text event for the same key is dropped.
            FDiscardText = stroke.Kind == TKeyStroke::Down;
            return;
        }
    }
    uint16_t key = stroke.Key;
    TShiftState shift = stroke.Shift;
    TWinControl* target = FActiveControl ? FActiveControl : this;
    // Handlers may delete this form or the target; nothing of either is
    // touched once it is gone.
    std::shared_ptr<const bool> alive = FAlive;
    // lost also reports the focus moving off the target, after which the key is not given to it.
    auto lost = [&] { return !*alive || (target != FActiveControl && target != this); };

    if (stroke.Kind == TKeyStroke::Up) {
        FDiscardText = false;
        // With KeyPreview, the form's own handler sees the key before the focused control does;
        // setting key to 0 stops it there.
        if (FKeyPreview && target != this && OnKeyUp) {
            OnKeyUp(this, key, shift);
            if (key == 0 || lost())
                return;
        }
        if (target->OnKeyUp) {
            target->OnKeyUp(target, key, shift);
            if (key == 0 || lost())
                return;
        }
        target->KeyUp(key, shift);
        return;
    }

    // The text of a key press is dropped unless the key reaches KeyDown and is still set
    // afterwards, so keys taken by a handler or as dialog keys, such as Tab moving the focus, type
    // nothing.
    FDiscardText = true;
    if (FDragSource && key == VK_ESCAPE) {
        EndDrag(false);
        return;
    }
    if (FKeyPreview && target != this && OnKeyDown) {
        OnKeyDown(this, key, shift);
        if (key == 0 || !*alive)
            return;
    }
    if (target->OnKeyDown && !lost()) {
        target->OnKeyDown(target, key, shift);
        if (key == 0 || !*alive)
            return;
    }
    // A handler may have moved the focus or closed the form.
    if (!Visible())
        return;
    // The focus moved during a handler: the key goes no further, but its text event is let
    // through.
    if (lost()) {
        FDiscardText = false;
        return;
    }
    // A control that wants the key gets it before any dialog handling.
    if (!target->WantsKey(key, shift) && DialogKey(key, shift))
        return;
    target->KeyDown(key, shift);
    if (key == 0 || !*alive)
        return;
    FDiscardText = false;
    // These keys type the control characters a key filter expects to see.
    switch (key) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
        if (!shift.Contains(ssCtrl) && !shift.Contains(ssAlt))
            DispatchKeyPress(static_cast<char32_t>(key));
        // After typing the character here, the flag is set again, so a text event for the same key
        // does not type it a second time.
        if (*alive)
            FDiscardText = true;
        break;
    default:
        break;
    }
}

void TForm::HandleText(char32_t codePoint)
{
    if (!Visible() || !AcceptsUserInput())
        return;
    if (TForm* popup = KeyPopup()) {
        popup->HandleText(codePoint);
        return;
    }
    if (FDiscardText)
        return;
    // Control characters (below space, and DEL) come only through HandleKey.
    if (codePoint < 0x20 || codePoint == 0x7F)
        return;
    DispatchKeyPress(codePoint);
}

TForm* TForm::KeyPopup() const
{
    // The first visible popup of this form that takes keys, in Forms order.
    for (TForm* form : Application().Forms())
        if (form->FPopupParent == this && form->FPopupTakesKeys && form->Visible())
            return form;
    return nullptr;
}

void TForm::OpenPopupMenu(TControl* control, int screenX, int screenY)
{
    // The nearest control, from control up through its parents, that has a popup menu opens it.
    for (TControl* c = control; c; c = c->Parent())
        if (TMenuBase* menu = c->PopupMenu()) {
            menu->ContextPopup(c, screenX, screenY);
            return;
        }
}

void TForm::DispatchKeyPress(char32_t key)
{
    TWinControl* target = FActiveControl ? FActiveControl : this;
    std::shared_ptr<const bool> alive = FAlive;
    auto lost = [&] { return !*alive || (target != FActiveControl && target != this); };
    // Handlers may change the character or set it to 0 to drop it. The form's preview handler runs
    // first, as with key presses.
    if (FKeyPreview && target != this && OnKeyPress) {
        OnKeyPress(this, key);
        if (key == 0 || lost())
            return;
    }
    if (target->OnKeyPress) {
        target->OnKeyPress(target, key);
        if (key == 0 || lost())
            return;
    }
    target->KeyPress(key);
}

bool TForm::DialogKey(uint16_t key, TShiftState shift)
{
    // Menus and other shortcut owners come first: the popup menus of the
    // focused control and the controls holding it, the form's own menu,
    // then any other component of the form that handles shortcuts. A popup
    // menu of some other control does not take the key from the focused
    // one (Ctrl+A of a list's menu must not steal an edit's Ctrl+A).
    if (shift.Contains(ssCtrl) || shift.Contains(ssAlt) || (key >= VK_F1 && key <= VK_F24) || key == VK_APPS) {
        auto tryHandler = [&](TComponent* component) {
            auto* handler = dynamic_cast<IShortCutHandler*>(component);
            return handler && handler->IsShortCut(key, shift);
        };
        // A popup menu is asked only when it belongs to the focused control or to one holding it,
        // walking up from the focused control (or the form itself).
        for (TControl* c = FActiveControl ? static_cast<TControl*>(FActiveControl) : this; c; c = c->Parent())
            if (c->PopupMenu() && tryHandler(c->PopupMenu()))
                return true;
        if (Menu() && tryHandler(Menu()))
            return true;
        // Menus were asked above; every other component the form owns is tried in component order.
        for (int i = 0; i < ComponentCount(); ++i)
            if (!dynamic_cast<TMenuBase*>(Components(i)) && tryHandler(Components(i)))
                return true;
    }
    // The context-menu key (or Shift+F10) opens the focused control's popup
    // menu at its top-left corner.
    if ((key == VK_APPS && shift.Bits() == 0) || (key == VK_F1 + 9 && shift == TShiftState { ssShift })) {
        TControl* control = FActiveControl ? static_cast<TControl*>(FActiveControl) : this;
        TPoint p = control->FormOrigin();
        OpenPopupMenu(control, Left() + p.X, Top() + p.Y);
        return true;
    }
    switch (key) {
    case VK_TAB:
        if (shift.Contains(ssAlt) || shift.Contains(ssCtrl))
            return false;
        // Tab moves from the focused control, or from the start of the order when none is focused.
        // Shift moves backwards.
        SelectNext(FActiveControl, !shift.Contains(ssShift), true);
        return true;
    case VK_RETURN:
    case VK_ESCAPE:
        // The first enabled, visible control that returns a nonzero result takes Enter or Escape.
        return Broadcast(this, CM_DIALOGKEY, key, static_cast<intptr_t>(shift.Bits())) != 0;
    default:
        break;
    }
    bool alnum = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
    // Alt with a letter or digit, but without Ctrl, is offered to the controls as a mnemonic
    // character.
    if (alnum && shift.Contains(ssAlt) && !shift.Contains(ssCtrl))
        return Broadcast(this, CM_DIALOGCHAR, key, static_cast<intptr_t>(shift.Bits())) != 0;
    return false;
}

// Focus

void TForm::SetActiveControl(TWinControl* control)
{
    if (control == FActiveControl)
        return;
    if (control && (control == this || !ContainsControl(control)))
        throw EInvalidOperation("Cannot focus a control of another form");
    // CanFocus is checked only on a visible form; a hidden form accepts any of its controls.
    if (control && Visible() && !control->CanFocus())
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    // While the form is hidden or loading, the choice is only stored; FocusFirst applies it when
    // the form is shown.
    if (!Visible() || ComponentState().Contains(csLoading)) {
        FActiveControl = control;
        return;
    }
    SetFocusedControl(control);
}

void TForm::SetFocusedControl(TWinControl* control)
{
    TWinControl* old = FActiveControl;
    if (old == control)
        return;
    // The field changes before any handler runs, so OnExit sees the new ActiveControl and may
    // change it again.
    FActiveControl = control;
    if (old) {
        old->Invalidate();
        old->Perform(CM_EXIT);
        old->DoExit();
    }
    // An OnExit handler may have moved the focus elsewhere already.
    if (FActiveControl != control || !control)
        return;
    control->Invalidate();
    control->Perform(CM_ENTER);
    // Every container from the parent up to the form is told of the new focus before DoEnter runs.
    for (TWinControl* holder = control->Parent(); holder; holder = holder->Parent())
        holder->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<intptr_t>(control));
    if (FActiveControl != control)
        return;
    control->DoEnter();
}

void TForm::FocusFirst()
{
    // The controls of a designed form are edited, not used: none takes the
    // focus (ActiveControl keeps its value).
    if (FDesignHook)
        return;
    if (FActiveControl && FActiveControl->CanFocus()) {
        // The field is cleared first so that SetFocusedControl does not return early and the enter
        // notices still fire.
        TWinControl* keep = FActiveControl;
        FActiveControl = nullptr;
        SetFocusedControl(keep);
        return;
    }
    FActiveControl = nullptr;
    // With no usable ActiveControl, the first TabStop control in tab order that can take the focus
    // gets it.
    if (TWinControl* first = FindNextControl(nullptr, true, true))
        SetFocusedControl(first);
}

void TForm::FocusLost(TControl* control)
{
    TWinControl* old = FActiveControl;
    FActiveControl = nullptr;
    old->Invalidate();
    // While the form is being destroyed or is hidden, the focus is only dropped.
    if (ComponentState().Contains(csDestroying) || !Visible())
        return;
    // The focus moves on to the next control in tab order that is not
    // inside the one going away (which may be half destroyed: nothing of it
    // is called).
    auto* container = dynamic_cast<TWinControl*>(control);
    auto inside = [&](TWinControl* c) { return c == control || (container && container->ContainsControl(c)); };
    std::vector<TWinControl*> order;
    CollectTabOrder(this, order);
    auto at = std::find(order.begin(), order.end(), old);
    // The search starts after the old control and wraps around. With order [A, B, C] and B going
    // away, C is tried, then A, then B itself, which is skipped as inside.
    size_t start = at == order.end() ? 0 : static_cast<size_t>(at - order.begin());
    for (size_t step = 1; step <= order.size(); ++step) {
        TWinControl* next = order[(start + step) % order.size()];
        if (!inside(next) && next->CanFocus() && next->TabStop()) {
            SetFocusedControl(next);
            return;
        }
    }
}

TWinControl* TForm::FindNextControl(TWinControl* current, bool forward, bool checkTabStop) const
{
    std::vector<TWinControl*> order;
    CollectTabOrder(this, order);
    if (order.empty())
        return nullptr;
    auto eligible = [&](TWinControl* c) { return c->CanFocus() && (!checkTabStop || c->TabStop()); };
    int n = static_cast<int>(order.size());
    auto it = std::find(order.begin(), order.end(), current);
    // When current is not found, the start sits just before the first step's result: forward
    // starts at n - 1, so the first step reaches 0; backward starts at 0, so the first step
    // reaches n - 1.
    int start = it == order.end() ? (forward ? n - 1 : 0) : static_cast<int>(it - order.begin());
    for (int step = 1; step <= n; ++step) {
        // The double modulo keeps the index in range going backwards: with n = 3, start 0 and step
        // 1, ((0 - 1) % 3 + 3) % 3 = 2.
        int i = ((start + (forward ? step : -step)) % n + n) % n;
        if (eligible(order[static_cast<size_t>(i)]))
            return order[static_cast<size_t>(i)];
    }
    return nullptr;
}

bool TForm::SelectNext(TWinControl* current, bool forward, bool checkTabStop)
{
    TWinControl* next = FindNextControl(current, forward, checkTabStop);
    if (!next)
        return false;
    SetFocusedControl(next);
    return true;
}

// Drag and drop

void TForm::BeginDrag(TControl* source, bool immediate, int threshold)
{
    // A drag already running is cancelled before the new one starts.
    if (FDragSource)
        EndDrag(false);
    FDragSource = source;
    FDragActive = false;
    FDragTarget = nullptr;
    FDragAccepted = false;
    // The start point is the last pointer position seen. A negative threshold means the default
    // DragThreshold.
    FDragStart = FPointerPos;
    FDragThreshold = threshold < 0 ? DragThreshold : threshold;
    // The source keeps the pointer until the drag ends.
    SetCaptureControl(source);
    // An immediate drag is active at once, and a target is looked for at the current point.
    if (immediate) {
        StartDrag();
        DragMoveTo(FPointerPos.X, FPointerPos.Y);
    }
}

void TForm::StartDrag()
{
    FDragActive = true;
    // A drag is not a click of the source.
    FPressedControl = nullptr;
    UpdateCursor();
}

void TForm::DragMoveTo(int x, int y)
{
    if (!FDragSource)
        return;
    FDragPoint = Point(x, y);
    TControl* target = FindTarget(x, y);
    // The form itself is a drop target only when it has an OnDragOver handler.
    if (target == this && !OnDragOver)
        target = nullptr;
    auto local = [&](TControl* c) {
        TPoint origin = c->FormOrigin();
        return Point(x - origin.X, y - origin.Y);
    };
    TDragState state = dsDragMove;
    // When the target changes, the old one gets dsDragLeave and the new one dsDragEnter; a target
    // that stays the same gets dsDragMove.
    if (target != FDragTarget) {
        if (TControl* old = FDragTarget) {
            bool ignored = false;
            TPoint p = local(old);
            old->DragOver(FDragSource, p.X, p.Y, dsDragLeave, ignored);
        }
        FDragTarget = target;
        state = dsDragEnter;
    }
    bool accept = false;
    // A handler may end the drag or delete controls; the references are
    // cleared then.
    if (FDragTarget && FDragSource) {
        TPoint p = local(FDragTarget);
        FDragTarget->DragOver(FDragSource, p.X, p.Y, state, accept);
    }
    // With no target, the drag is not accepted, and the cursor shows crNoDrop.
    FDragAccepted = accept && FDragTarget;
    UpdateCursor();
}

void TForm::EndDrag(bool drop)
{
    // All drag state is cleared before any handler runs, so a handler that starts or ends a drag
    // sees none in progress.
    TControl* source = FDragSource;
    if (!source)
        return;
    // A drag that never became active has no target and cannot drop.
    TControl* target = FDragActive ? FDragTarget : nullptr;
    bool accepted = FDragActive && FDragAccepted;
    TPoint at = FDragPoint;
    FDragSource = nullptr;
    FDragActive = false;
    FDragTarget = nullptr;
    FDragAccepted = false;
    if (FCaptureControl == source)
        SetCaptureControl(nullptr);
    UpdateCursor();
    TPoint p;
    if (target) {
        TPoint origin = target->FormOrigin();
        p = Point(at.X - origin.X, at.Y - origin.Y);
        bool ignored = false;
        target->DragOver(source, p.X, p.Y, dsDragLeave, ignored);
    }
    // The leave handler may delete either control; look them up again.
    auto alive = [this](TControl* c) { return c && (c == this || ContainsControl(c)); };
    // A drop happens only when drop is requested, the last DragOver accepted, and the target still
    // belongs to this form.
    bool dropped = drop && accepted && alive(target);
    if (dropped)
        target->DragDrop(source, p.X, p.Y);
    // The source hears of the end only if it still exists, and is given the target only when the
    // drop took place.
    if (alive(source))
        source->DoEndDrag(dropped && alive(target) ? target : nullptr, p.X, p.Y);
}

} // namespace tarvo
