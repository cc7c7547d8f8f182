/*
 * Implements the in-memory window system. Windows record every setting and copy presented pixels
 * from their form's back buffer. The backend keeps a registry of windows, a virtual millisecond
 * clock, queued tasks and the state of an interactive move. Injected pointer and key input first
 * checks that the form still exists, then goes to the form's own handlers and is followed by a
 * paint of all forms; Click, Drag, TypeText and the other composite helpers build on the
 * single-event calls. A destroyed window leaves the registry and stops any move it was carrying.
 */
#include "host/backend/headless/HeadlessBackend.h"

#include "host/controls/Application.h"
#include "host/core/Exceptions.h"
#include "host/core/Unicode.h"
#include "host/graphics/PixelRows.h"

#include <algorithm>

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
    // The copy keeps the back buffer's size, so both share one row stride below; a size change
    // reallocates it before copying.
    if (FPresented.Width() != source->Width() || FPresented.Height() != source->Height())
        FPresented.SetSize(source->Width(), source->Height());
    TRect r = IntersectRect(area, Rect(0, 0, source->Width(), source->Height()));
    // An area wholly outside the buffer copies nothing and does not count as a presentation.
    if (r.IsEmpty())
        return;
    // Short rows copy faster through the pixel row copy than through memcpy.
    const TPixelRowOps& ops = PixelRowOps();
    const size_t stride = static_cast<size_t>(source->Width()), n = static_cast<size_t>(r.Width());
    const uint32_t* from = source->Bits() + static_cast<size_t>(r.Top) * stride + static_cast<size_t>(r.Left);
    uint32_t* to = FPresented.Bits() + static_cast<size_t>(r.Top) * stride + static_cast<size_t>(r.Left);
    for (int y = r.Top; y < r.Bottom; ++y, from += stride, to += stride)
        ops.Copy(to, from, n);
    ++FPresentCount;
}

void THeadlessWindow::BeginMove()
{
    FBackend.FMoving = this;
    // Only the starting bounds are kept; PointerMove computes each new position from them and from
    // the pointer position recorded before the move.
    FBackend.FMoveStart = FBounds;
}

std::unique_ptr<TBackend> CreateHeadlessBackend() { return std::make_unique<THeadlessBackend>(); }

std::unique_ptr<TNativeWindow> THeadlessBackend::CreateWindow(TForm* form)
{
    auto window = std::make_unique<THeadlessWindow>(*this, form);
    FWindows.push_back(window.get());
    return window;
}

bool THeadlessBackend::ProcessEvents(int timeoutMs)
{
    if (FTasks.empty()) {
        // Nothing outside Post and AdvanceClock produces work, so a waiting call raises rather
        // than returning, while a poll just reports nothing.
        if (timeoutMs != 0)
            throw EInvalidOperation("The headless event loop waits for input that nothing will deliver "
                                    "(a modal form needs a modal hook that closes it)");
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
    // Each event takes the current clock and moves it on by one millisecond, so successive events
    // carry increasing times.
    event.Time = FClock;
    FClock += 1;
    form.HandlePointer(event);
    Application().PaintForms();
}

void THeadlessBackend::PointerPress(TForm& form, int x, int y, TMouseButton button, TShiftState shift)
{
    if (!Application().HasForm(&form))
        return;
    // The pointer's screen position is kept so that a following move can tell how far it has
    // travelled.
    FPointer = Point(form.Left() + x, form.Top() + y);
    Deliver(form, TPointerEvent { TPointerEvent::Press, x, y, button, shift, 0 });
}

void THeadlessBackend::PointerMove(TForm& form, int x, int y, TShiftState shift)
{
    if (!Application().HasForm(&form))
        return;
    if (FMoving && FMoving->Form() == &form) {
        // The window follows the pointer. Points are taken relative to where
        // the window was when the move began, as a script would see them.
        TPoint screen = Point(FMoveStart.Left + x, FMoveStart.Top + y);
        // With the window at (100, 50) and a press at client (10, 10), FPointer is (110, 60); a
        // move to (30, 20) gives screen (130, 70), so the window shifts by (20, 10) to (120, 60).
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
    if (!Application().HasForm(&form))
        return;
    if (FMoving && FMoving->Form() == &form) {
        // The release point moves the window one last time before the move ends.
        PointerMove(form, x, y, shift);
        FMoving = nullptr; // the move takes the release
        return;
    }
    FPointer = Point(form.Left() + x, form.Top() + y);
    Deliver(form, TPointerEvent { TPointerEvent::Release, x, y, button, shift, 0 });
}

void THeadlessBackend::PointerLeave(TForm& form)
{
    if (!Application().HasForm(&form))
        return;
    Deliver(form, TPointerEvent { TPointerEvent::Leave, 0, 0, mbLeft, {}, 0 });
}

void THeadlessBackend::Click(TForm& form, int x, int y)
{
    PointerPress(form, x, y);
    PointerRelease(form, x, y);
    // The second that follows runs any due timers and separates this click from a later one.
    AdvanceClock(1000);
}

void THeadlessBackend::DoubleClick(TForm& form, int x, int y)
{
    // The four events carry consecutive millisecond stamps from Deliver.
    PointerPress(form, x, y);
    PointerRelease(form, x, y);
    PointerPress(form, x, y);
    PointerRelease(form, x, y);
    AdvanceClock(1000);
}

void THeadlessBackend::Drag(TForm& form, int fromX, int fromY, int toX, int toY, TShiftState shift)
{
    PointerPress(form, fromX, fromY, mbLeft, shift);
    constexpr int steps = 4;
    for (int i = 1; i <= steps; ++i)
        PointerMove(form, fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps, shift + TShiftState { ssLeft });
    PointerRelease(form, toX, toY, mbLeft, shift);
    AdvanceClock(1000);
}

void THeadlessBackend::Wheel(TForm& form, int x, int y, int notches, TShiftState shift)
{
    if (!Application().HasForm(&form))
        return;
    TPointerEvent event { TPointerEvent::Wheel, x, y, mbLeft, shift, 0 };
    event.WheelDelta = notches;
    Deliver(form, event);
}

void THeadlessBackend::AdvanceClock(uint64_t milliseconds)
{
    uint64_t target = FClock + milliseconds;
    // Timers fire at their own times on the way, so a 100 ms timer fires
    // ten times in a second.
    while (std::optional<uint64_t> due = Application().NextTimerDue()) {
        if (*due > target)
            break;
        // A timer that is already overdue runs at the current time, so the clock never goes back.
        FClock = std::max(FClock, *due);
        Application().RunDueTimers();
        Application().PaintForms();
    }
    // The clock ends at the target even when the last timer fell due earlier.
    FClock = target;
}

void THeadlessBackend::DeliverKey(TForm& form, TKeyStroke stroke)
{
    if (!Application().HasForm(&form))
        return;
    form.HandleKey(stroke);
    Application().PaintForms();
}

void THeadlessBackend::KeyDown(TForm& form, uint16_t key, TShiftState shift)
{
    DeliverKey(form, TKeyStroke { TKeyStroke::Down, key, shift });
}

void THeadlessBackend::KeyUp(TForm& form, uint16_t key, TShiftState shift)
{
    DeliverKey(form, TKeyStroke { TKeyStroke::Up, key, shift });
}

void THeadlessBackend::PressKey(TForm& form, uint16_t key, TShiftState shift)
{
    KeyDown(form, key, shift);
    KeyUp(form, key, shift);
}

void THeadlessBackend::TypeText(TForm& form, std::string_view text)
{
    for (char32_t c : Utf8ToUtf32(text)) {
        // The key a US keyboard would press for the character, if any.
        uint16_t key = 0;
        TShiftState shift;
        // The letter a gives key A, the letter A gives key A with Shift, and 7 and space give
        // themselves; other characters, such as é or punctuation, send the text alone.
        if (c >= 'a' && c <= 'z')
            key = static_cast<uint16_t>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z') {
            key = static_cast<uint16_t>(c);
            shift.Include(ssShift);
        } else if ((c >= '0' && c <= '9') || c == ' ')
            key = static_cast<uint16_t>(c);
        if (key)
            KeyDown(form, key, shift);
        // A key handler may have closed and freed the form, and the text is then dropped.
        if (!Application().HasForm(&form))
            return;
        form.HandleText(c);
        Application().PaintForms();
        if (key)
            KeyUp(form, key, shift);
    }
}

std::vector<std::string> THeadlessBackend::ClipboardFormats()
{
    std::vector<std::string> formats;
    // Formats come out in stored order, and ClipboardData returns the first entry of a matching
    // type.
    for (const auto& [type, bytes] : FClipboard)
        formats.push_back(type);
    return formats;
}

std::optional<std::string> THeadlessBackend::ClipboardData(const std::string& mimeType)
{
    for (const auto& [type, bytes] : FClipboard)
        if (type == mimeType)
            return bytes;
    return std::nullopt;
}

} // namespace tarvo
