#include "host/controls/Form.h"

#include "host/backend/Backend.h"
#include "host/controls/Application.h"
#include "host/core/Exceptions.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Region.h"

#include <algorithm>

namespace tarvo {

namespace {

// Two left presses on one control within this many milliseconds make a
// double click.
constexpr uint64_t DoubleClickTime = 500;

} // namespace

TForm::TForm(TComponent* owner)
    : TCustomControl(owner)
    , FBackBuffer(std::make_unique<TBitmap>())
    , FInvalid(std::make_unique<TRegion>())
{
    SetVisible(false);
    SetColor(clBtnFace);
    SetParentFont(false);
    SetBounds(0, 0, 320, 240);
    Application().AddForm(this);
}

TForm::~TForm()
{
    Destroying();
    Application().RemoveForm(this);
    FWindow.reset();
}

void TForm::SetParent(TWinControl* parent)
{
    if (parent)
        throw EInvalidOperation("A form cannot be placed on another control");
}

void TForm::SetBorderStyle(TFormBorderStyle value)
{
    if (value == FBorderStyle)
        return;
    FBorderStyle = value;
    if (FWindow)
        FWindow->SetDecorated(value != bsNone);
}

void TForm::Show()
{
    SetVisible(true);
}

void TForm::Hide() { SetVisible(false); }

void TForm::Close()
{
    TCloseAction action = caHide;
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
    // A control that holds the pointer (the press that opened this form)
    // would keep it from the modal form.
    ReleaseCapture();
    FModalResult = mrNone;
    Show();
    while (FModalResult == mrNone && Visible())
        Application().HandleMessage();
    Hide();
    return FModalResult == mrNone ? mrCancel : FModalResult;
}

void TForm::EnsureWindow()
{
    if (FWindow)
        return;
    FWindow = Application().Backend().CreateWindow(this);
    FWindow->SetDecorated(FBorderStyle != bsNone);
    FWindow->SetTitle(Caption());
    FWindow->SetBounds(Bounds(Left(), Top(), Width(), Height()));
    FWindow->SetRegion(FWindowRegion.get());
}

void TForm::CMVisibleChanged(TMessage& message)
{
    if (Visible()) {
        EnsureWindow();
        ResizeBackBuffer();
        InvalidateArea(ClientRect());
        PaintPending();
        FWindow->SetVisible(true);
        if (OnShow)
            OnShow(this);
    } else {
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
        if (OnHide)
            OnHide(this);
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
    TCustomControl::BoundsChanged();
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
    if (FBackBuffer->Width() == Width() && FBackBuffer->Height() == Height())
        return;
    FBackBuffer->SetSize(Width(), Height());
    InvalidateArea(ClientRect());
}

void TForm::SetWindowRgn(const TRegion* region)
{
    if (region)
        FWindowRegion = std::make_unique<TRegion>(*region);
    else
        FWindowRegion.reset();
    if (FWindow)
        FWindow->SetRegion(FWindowRegion.get());
}

bool TForm::InsideRegion(int x, int y) const
{
    if (!PtInRect(ClientRect(), Point(x, y)))
        return false;
    return !FWindowRegion || FWindowRegion->PtInRegion(x, y);
}

void TForm::InvalidateArea(const TRect& area)
{
    TRect clipped = IntersectRect(area, ClientRect());
    if (!clipped.IsEmpty())
        FInvalid->Combine(TRegion(clipped), RGN_OR);
}

bool TForm::HasPendingPaint() const { return !FInvalid->IsEmpty(); }

void TForm::PaintPending()
{
    if (FPainting || !Visible() || FInvalid->IsEmpty())
        return;
    TRect area = FInvalid->GetRgnBox();
    *FInvalid = TRegion();
    FPainting = true;
    try {
        PaintWindow(area);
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
        FWindow->Present(IntersectRect(area, ClientRect()));
}

void TForm::Paint()
{
    if (OnPaint)
        OnPaint(this);
}

void TForm::WMSysCommand(TMessage& message)
{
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
    if (FWindow)
        FWindow->SetCapture(control != nullptr);
}

void TForm::ForgetControl(TControl* control)
{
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
}

TControl* TForm::FindTarget(int x, int y) const
{
    if (!InsideRegion(x, y))
        return nullptr;
    const TWinControl* container = this;
    TControl* target = const_cast<TForm*>(this);
    TPoint p { x, y };
    while (container) {
        TControl* child = container->ControlAtPos(p);
        if (!child)
            break;
        target = child;
        p.X -= child->Left();
        p.Y -= child->Top();
        container = dynamic_cast<TWinControl*>(child);
    }
    return target;
}

TCursor TForm::EffectiveCursor() const
{
    if (Screen().Cursor() != crDefault)
        return Screen().Cursor();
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

    switch (event.Kind) {
    case TPointerEvent::Leave:
        if (!FCaptureControl)
            UpdateHover(nullptr);
        return;

    case TPointerEvent::Move: {
        UpdateHover(FindTarget(event.X, event.Y));
        TControl* target = FCaptureControl ? FCaptureControl : FHoverControl;
        if (!target)
            return;
        TPoint p = local(target, event.X, event.Y);
        target->MouseMove(withButtons(), p.X, p.Y);
        return;
    }

    case TPointerEvent::Press: {
        TControl* target = FCaptureControl ? FCaptureControl : FindTarget(event.X, event.Y);
        if (!FCaptureControl && !target)
            return;
        FButtonsDown |= buttonBit(event.Button);
        UpdateHover(FindTarget(event.X, event.Y));
        FDispatchTarget = target;
        TPoint p = local(target, event.X, event.Y);
        TShiftState s = withButtons();
        if (event.Button == mbLeft) {
            TControlStyle style = target->ControlStyle();
            bool isDouble = style.Contains(csDoubleClicks) && target == FLastPressControl
                && event.Time - FLastPressTime <= DoubleClickTime;
            FLastPressControl = isDouble ? nullptr : target;
            FLastPressTime = event.Time;
            if (style.Contains(csCaptureMouse))
                SetCaptureControl(target);
            FPressedControl = style.Contains(csClickEvents) && !isDouble ? target : nullptr;
            if (isDouble) {
                s.Include(ssDouble);
                target->DblClick();
                if (!FDispatchTarget)
                    return;
            }
        }
        target->MouseDown(event.Button, s, p.X, p.Y);
        FDispatchTarget = nullptr;
        return;
    }

    case TPointerEvent::Release: {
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
            if (pressed == target && PtInRect(target->ClientRect(), p)) {
                target->Click();
                if (!FDispatchTarget)
                    return;
            }
            target->MouseUp(event.Button, s, p.X, p.Y);
            FDispatchTarget = nullptr;
        } else if (target) {
            TPoint p = local(target, event.X, event.Y);
            target->MouseUp(event.Button, s, p.X, p.Y);
        }
        UpdateHover(FindTarget(event.X, event.Y));
        return;
    }
    }
}

} // namespace tarvo
