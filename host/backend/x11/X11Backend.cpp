/*
 * Runs the X11 side of the backend. A factory opens a connection and builds the backend, which
 * makes windows for forms, answers clipboard and work-area queries, and runs the event loop.
 * ProcessEvents drains the pending X events through Dispatch, which offers each one first to the
 * keyboard and the clipboard, then takes shared-memory completions, then passes the rest to the
 * window the event names and repaints the forms. A non-blocking self-pipe lets Wake end a poll
 * under way; the pipe's bytes are drained on every pass of the loop.
 */
#include "host/backend/x11/X11Backend.h"

#include "host/backend/x11/X11Window.h"
#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/core/Exceptions.h"

#include "host/backend/x11/X11Clipboard.h"
#include "host/backend/x11/X11Connection.h"
#include "host/backend/x11/X11Keyboard.h"

#include <X11/Xatom.h>

#include <X11/extensions/XShm.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace tarvo {

std::unique_ptr<TBackend> CreateX11Backend(const std::string& displayName, TX11ImageTransfer transfer)
{
    std::shared_ptr<TX11Connection> connection = TX11Connection::Open(displayName, transfer);
    // A display that cannot be opened gives null, not an exception.
    if (!connection)
        return nullptr;
    return std::make_unique<TX11Backend>(std::move(connection));
}

TX11Backend::TX11Backend(std::shared_ptr<TX11Connection> connection)
    : FConnection(std::move(connection))
{
    int fds[2];
    // Non-blocking, so a full pipe never stalls Wake and the drain loop stops once the pipe is
    // empty; close-on-exec keeps both ends out of child processes.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw EOutOfResources(std::string("X11 backend: cannot make the wake-up pipe: ") + std::strerror(errno));
    FWakeRead = fds[0];
    FWakeWrite = fds[1];
    FClipboard = std::make_unique<TX11Clipboard>(FConnection);
}

TX11Backend::~TX11Backend()
{
    // The clipboard goes first, while FConnection, which it shares, is still held.
    FClipboard.reset();
    close(FWakeRead);
    close(FWakeWrite);
}

std::unique_ptr<TNativeWindow> TX11Backend::CreateWindow(TForm* form)
{
    return std::make_unique<TX11Window>(FConnection, form);
}

_XDisplay* TX11Backend::XDisplay() const { return FConnection->XDisplay(); }

unsigned long TX11Backend::WindowOf(const TForm& form) const
{
    // A linear search over the connection's windows; 0 when the form has no window.
    for (const auto& [id, window] : FConnection->Windows())
        if (window->Form() == &form)
            return id;
    return 0;
}

int TX11Backend::UnexpectedErrors() const { return FConnection->UnexpectedErrors(); }

bool TX11Backend::UsesSharedMemory() const { return FConnection->SharedMemory(); }

void TX11Backend::Wake()
{
    // A full pipe already wakes the loop; nothing to do then.
    char byte = 1;
    ssize_t written = write(FWakeWrite, &byte, 1);
    (void)written;
}

bool TX11Backend::DrainWake()
{
    bool woken = false;
    char bytes[64];
    while (read(FWakeRead, bytes, sizeof bytes) > 0)
        woken = true;
    return woken;
}

bool TX11Backend::ProcessEvents(int timeoutMs)
{
    // Handlers may run nested event loops (a modal form) or delete forms;
    // each event is looked up afresh, and the connection is held here.
    std::shared_ptr<TX11Connection> connection = FConnection;
    Display* display = connection->XDisplay();
    bool handled = false;
    // A negative timeout waits without end and 0 checks once; at 50 ms with Now at 1000, the
    // deadline is 1050.
    uint64_t deadline = timeoutMs > 0 ? Now() + static_cast<uint64_t>(timeoutMs) : 0;
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            Dispatch(event);
            handled = true;
        }
        if (DrainWake())
            handled = true;
        FClipboard->ExpireTransfers();
        // Anything handled, or a zero timeout, ends the call at once; otherwise the loop waits and
        // tries again.
        if (handled || timeoutMs == 0)
            return handled;
        XFlush(display);
        // Transfers to other programs that stall are dropped in time, also
        // while nothing else happens.
        int wait = timeoutMs;
        // Every pass recomputes the wait from the deadline, so an interrupted or shortened poll
        // never stretches the caller's timeout.
        if (timeoutMs > 0) {
            uint64_t now = Now();
            if (now >= deadline)
                return false;
            wait = static_cast<int>(deadline - now);
        }
        int interval = FClipboard->PollInterval();
        // The clipboard's interval caps the wait: with no timeout and an interval of 100, the poll
        // lasts at most 100 ms, and the loop comes back round so that ExpireTransfers runs.
        if (interval >= 0 && (wait < 0 || wait > interval))
            wait = interval;
        pollfd fds[2] = { { ConnectionNumber(display), POLLIN, 0 }, { FWakeRead, POLLIN, 0 } };
        int ready = poll(fds, 2, wait);
        // EINTR only repeats the loop.
        if (ready < 0 && errno != EINTR)
            throw EInOutError(std::string("X11 backend: waiting for events failed: ") + std::strerror(errno));
        // A poll that ran out ends the call only when its wait was the caller's whole timeout; a
        // wait shortened by the clipboard or the deadline goes round again, and the deadline check
        // returns.
        if (ready == 0 && wait == timeoutMs)
            return false;
    }
}

uint64_t TX11Backend::Now()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TRect TX11Backend::WorkArea()
{
    TX11Connection& c = *FConnection;
    Display* display = c.XDisplay();
    TRect screen = Rect(0, 0, DisplayWidth(display, c.ScreenNumber()), DisplayHeight(display, c.ScreenNumber()));
    std::vector<unsigned long> values;
    unsigned long desktop = 0;
    // Without the property, desktop 0 is used.
    if (c.Property32(c.Root(), c.AtomOf(xaNetCurrentDesktop), XA_CARDINAL, 1, values))
        desktop = values[0];
    // Four numbers per desktop: x, y, width, height.
    if (!c.Property32(c.Root(), c.AtomOf(xaNetWorkArea), XA_CARDINAL, 4096, values) || desktop >= values.size() / 4)
        return screen;
    // Going through int32_t turns the stored unsigned longs back into signed coordinates.
    auto number = [&](size_t i) { return static_cast<int>(static_cast<int32_t>(values[desktop * 4 + i])); };
    TRect area = IntersectRect(Bounds(number(0), number(1), number(2), number(3)), screen);
    // A work area wholly off the screen falls back to the whole screen.
    return area.IsEmpty() ? screen : area;
}

void TX11Backend::SetClipboard(TClipboardData data) { FClipboard->SetData(std::move(data)); }

std::vector<std::string> TX11Backend::ClipboardFormats() { return FClipboard->Formats(); }

std::optional<std::string> TX11Backend::ClipboardData(const std::string& mimeType)
{
    return FClipboard->Data(mimeType);
}

void TX11Backend::SetClipboardTimeout(int milliseconds) { FClipboard->SetTimeout(milliseconds); }

bool TX11Backend::OwnsClipboard() const { return FClipboard->Owned(); }

void TX11Backend::Dispatch(XEvent& event)
{
    TX11Connection& c = *FConnection;
    // The keyboard and the clipboard take their own events before any window sees them.
    if (c.Keyboard().HandleEvent(event) || FClipboard->HandleEvent(event))
        return;
    if (c.SharedMemory() && event.type == c.ShmCompletionType()) {
        // The completion names the drawable, which is the window, and the serial of the image that
        // finished.
        const auto& done = reinterpret_cast<const XShmCompletionEvent&>(event);
        if (TX11Window* window = c.Find(done.drawable))
            window->ImageCompleted(done.serial);
        return;
    }
    TX11Window* window = c.Find(event.xany.window);
    if (!window)
        return;
    // The exposures of one change come together; paint once for all.
    bool paint = event.type != Expose || event.xexpose.count == 0;
    window->HandleEvent(event);
    if (paint)
        Application().PaintForms();
}

} // namespace tarvo
