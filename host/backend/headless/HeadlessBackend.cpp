#include "host/backend/headless/HeadlessBackend.h"

#include "host/controls/Application.h"
#include "host/core/Exceptions.h"

#include <algorithm>
#include <cstring>

namespace tarvo {

THeadlessWindow::THeadlessWindow(THeadlessBackend& backend, TForm* form)
    : FBackend(backend)
    , FForm(form)
{
}

THeadlessWindow::~THeadlessWindow()
{
    std::erase(FBackend.FWindows, this);
    if (FBackend.FMoving == this)
        FBackend.FMoving = nullptr;
}

void THeadlessWindow::SetRegion(const TRegion* region)
{
    if (region)
        FRegion = *region;
    else
        FRegion.reset();
}

void THeadlessWindow::Present(const TRect& area)
{
    const TBitmap* source = FForm->BackBuffer();
    if (FPresented.Width() != source->Width() || FPresented.Height() != source->Height())
        FPresented.SetSize(source->Width(), source->Height());
    TRect r = IntersectRect(area, Rect(0, 0, source->Width(), source->Height()));
    for (int y = r.Top; y < r.Bottom; ++y)
        std::memcpy(FPresented.ScanLine(y) + r.Left, source->ScanLine(y) + r.Left,
            static_cast<size_t>(r.Width()) * sizeof(uint32_t));
    ++FPresentCount;
}

void THeadlessWindow::BeginMove()
{
    FBackend.FMoving = this;
    FBackend.FMoveStart = FBounds;
}

std::unique_ptr<TNativeWindow> THeadlessBackend::CreateWindow(TForm* form)
{
    auto window = std::make_unique<THeadlessWindow>(*this, form);
    FWindows.push_back(window.get());
    return window;
}

bool THeadlessBackend::ProcessEvents(bool wait)
{
    if (FTasks.empty()) {
        if (wait)
            throw EInvalidOperation("The headless event loop waits for input that nothing will deliver");
        return false;
    }
    auto task = std::move(FTasks.front());
    FTasks.pop_front();
    task();
    return true;
}

THeadlessWindow* THeadlessBackend::WindowOf(const TForm& form) const
{
    for (THeadlessWindow* w : FWindows)
        if (w->Form() == &form)
            return w;
    return nullptr;
}

void THeadlessBackend::Deliver(TForm& form, TPointerEvent event)
{
    event.Time = FClock;
    FClock += 1;
    form.HandlePointer(event);
    Application().PaintForms();
}

void THeadlessBackend::PointerPress(TForm& form, int x, int y, TMouseButton button, TShiftState shift)
{
    FPointer = Point(form.Left() + x, form.Top() + y);
    Deliver(form, TPointerEvent { TPointerEvent::Press, x, y, button, shift, 0 });
}

void THeadlessBackend::PointerMove(TForm& form, int x, int y, TShiftState shift)
{
    if (FMoving && FMoving->Form() == &form) {
        // The window follows the pointer. Points are taken relative to where
        // the window was when the move began, as a script would see them.
        TPoint screen = Point(FMoveStart.Left + x, FMoveStart.Top + y);
        TRect moved = OffsetRect(FMoveStart, screen.X - FPointer.X, screen.Y - FPointer.Y);
        FMoving->SetBounds(moved);
        form.WindowMoved(moved.Left, moved.Top);
        return;
    }
    FPointer = Point(form.Left() + x, form.Top() + y);
    Deliver(form, TPointerEvent { TPointerEvent::Move, x, y, mbLeft, shift, 0 });
}

void THeadlessBackend::PointerRelease(TForm& form, int x, int y, TMouseButton button, TShiftState shift)
{
    if (FMoving && FMoving->Form() == &form) {
        PointerMove(form, x, y, shift);
        FMoving = nullptr; // the move takes the release
        return;
    }
    FPointer = Point(form.Left() + x, form.Top() + y);
    Deliver(form, TPointerEvent { TPointerEvent::Release, x, y, button, shift, 0 });
}

void THeadlessBackend::PointerLeave(TForm& form)
{
    Deliver(form, TPointerEvent { TPointerEvent::Leave, 0, 0, mbLeft, {}, 0 });
}

void THeadlessBackend::Click(TForm& form, int x, int y)
{
    PointerPress(form, x, y);
    PointerRelease(form, x, y);
    AdvanceClock(1000);
}

} // namespace tarvo
