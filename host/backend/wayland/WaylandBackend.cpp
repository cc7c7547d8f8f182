/*
 * Implements the backend over a shared TWaylandConnection, plus a self-pipe that lets Wake
 * interrupt a blocking wait. CreateWaylandBackend opens the connection and records any failure
 * text for WaylandConnectError. ProcessEvents drives the loop. It pumps the connection with the
 * pipe's read end as a second descriptor to poll, and counts drained wake bytes and due key
 * repeats as handled work. It paints the forms once, and only when something was handled. The
 * clipboard calls go to the connection's TWaylandClipboard when it exists, and otherwise to
 * FLocalClipboard, a copy that no other program sees.
 */
#include "host/backend/wayland/WaylandBackend.h"

#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/core/Exceptions.h"

#include "host/backend/wayland/WaylandClipboard.h"
#include "host/backend/wayland/WaylandConnection.h"
#include "host/backend/wayland/WaylandKeyboard.h"
#include "host/backend/wayland/WaylandWindow.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace tarvo {

namespace {

// A function-local static, so one string outlives each call. CreateWaylandBackend writes it and
// WaylandConnectError reads it. There is one value for the whole process, shared by every thread.
std::string& LastConnectError()
{
    static std::string error;
    return error;
}

} // namespace

std::unique_ptr<TBackend> CreateWaylandBackend(const std::string& displayName)
{
    std::string error;
    std::shared_ptr<TWaylandConnection> connection = TWaylandConnection::Open(displayName, error);
    // Written on every call that returns, success included. Open touches error only on failure, so
    // a successful connect stores an empty string here. If Open throws instead, this line is not
    // reached and the previous text stays.
    LastConnectError() = error;
    if (!connection)
        return nullptr;
    return std::make_unique<TWaylandBackend>(std::move(connection));
}

std::string WaylandConnectError() { return LastConnectError(); }

TWaylandBackend::TWaylandBackend(std::shared_ptr<TWaylandConnection> connection)
    : FConnection(std::move(connection))
{
    int fds[2];
    // Both ends are non-blocking. Wake never stalls on a full pipe, and DrainWake's read returns
    // -1 with EAGAIN on an empty pipe instead of waiting.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw EOutOfResources(std::string("Wayland backend: cannot make the wake-up pipe: ") + std::strerror(errno));
    FWakeRead = fds[0];
    FWakeWrite = fds[1];
}

TWaylandBackend::~TWaylandBackend()
{
    close(FWakeRead);
    close(FWakeWrite);
}

std::unique_ptr<TNativeWindow> TWaylandBackend::CreateWindow(TForm* form)
{
    return std::make_unique<TWaylandWindow>(FConnection, form);
}

wl_display* TWaylandBackend::WlDisplay() const { return FConnection->Display(); }

// A linear search over the connection's surface-to-window map, comparing each window's form
// pointer with the address of form.
TWaylandWindow* TWaylandBackend::WindowOf(const TForm& form) const
{
    for (const auto& [surface, window] : FConnection->Windows())
        if (window->Form() == &form)
            return window;
    return nullptr;
}

void TWaylandBackend::Wake()
{
    // A full pipe already wakes the loop; nothing to do then.
    char byte = 1;
    ssize_t written = write(FWakeWrite, &byte, 1);
    (void)written;
}

bool TWaylandBackend::DrainWake()
{
    bool woken = false;
    char bytes[64];
    // Reads until the non-blocking read returns 0 or -1. Many Wake calls made before the loop ran
    // therefore collapse into one handled pass.
    while (read(FWakeRead, bytes, sizeof bytes) > 0)
        woken = true;
    return woken;
}

bool TWaylandBackend::ProcessEvents(int timeoutMs)
{
    // Handlers may run nested event loops (a modal form) or delete forms;
    // the connection is held here.
    std::shared_ptr<TWaylandConnection> connection = FConnection;
    // A deadline of 0 means none. With timeoutMs 0 the loop returns after one pass, and a negative
    // timeout waits without limit. Example: timeoutMs 500 at Now() 10000 gives deadline 10500.
    uint64_t deadline = timeoutMs > 0 ? Now() + static_cast<uint64_t>(timeoutMs) : 0;
    // The first pass never blocks, so events already queued are handled before any wait.
    int wait = 0;
    for (;;) {
        bool woken = false;
        bool handled = connection->Pump(wait, FWakeRead, woken) > 0;
        // DrainWake stands first, so the pipe is emptied on every pass even when Pump already set
        // woken. Bytes left in it would keep poll returning at once.
        handled = DrainWake() || woken || handled;
        // Repeat is placed before the || so short-circuiting never skips a due repeat when
        // something else was already handled.
        handled = connection->Keyboard().Repeat(Now()) || handled;
        if (handled) {
            Application().PaintForms();
            return true;
        }
        if (timeoutMs == 0)
            return false;
        // A negative timeoutMs stays negative here, which poll reads as an endless wait unless a
        // key repeat shortens it below.
        wait = timeoutMs;
        uint64_t now = Now();
        if (timeoutMs > 0) {
            if (now >= deadline)
                return false;
            // Example: deadline 10500 and now 10320 give a wait of 180 ms.
            wait = static_cast<int>(deadline - now);
        }
        int repeat = connection->Keyboard().RepeatWait(now);
        // RepeatWait below 0 means no repeat is pending. Otherwise the nearer of the repeat and
        // the deadline wins: a wait of 180 and a repeat in 33 give 33, and the next pass then
        // handles the repeat.
        if (repeat >= 0 && (wait < 0 || repeat < wait))
            wait = repeat;
    }
}

uint64_t TWaylandBackend::Now()
{
    using namespace std::chrono;
    // The steady clock is monotonic, so wall-clock changes never move deadlines or repeat times.
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TRect TWaylandBackend::WorkArea()
{
    TRect area = FConnection->FirstOutputArea();
    // FirstOutputArea is empty until an output has reported its current mode; the base class's
    // area stands in until then.
    return area.IsEmpty() ? TBackend::WorkArea() : area;
}

void TWaylandBackend::SetClipboard(TClipboardData data)
{
    if (FConnection->HasClipboard())
        FConnection->Clipboard().SetData(std::move(data));
    else
        FLocalClipboard = std::move(data);
}

std::vector<std::string> TWaylandBackend::ClipboardFormats()
{
    if (FConnection->HasClipboard())
        return FConnection->Clipboard().Formats();
    std::vector<std::string> formats;
    // Formats follow FLocalClipboard's order and keep any duplicate types it holds.
    for (const auto& [type, bytes] : FLocalClipboard)
        formats.push_back(type);
    return formats;
}

std::optional<std::string> TWaylandBackend::ClipboardData(const std::string& mimeType)
{
    if (FConnection->HasClipboard())
        return FConnection->Clipboard().Data(mimeType);
    for (const auto& [type, bytes] : FLocalClipboard)
        if (type == mimeType)
            return bytes;
    return std::nullopt;
}

void TWaylandBackend::SetClipboardTimeout(int milliseconds)
{
    // Without a data device nothing is ever read from another owner, so the value is dropped.
    if (FConnection->HasClipboard())
        FConnection->Clipboard().SetTimeout(milliseconds);
}

bool TWaylandBackend::OwnsClipboard() const
{
    // Without a data device, the program counts as owner whenever it holds any local data.
    return FConnection->HasClipboard() ? FConnection->Clipboard().Owned() : !FLocalClipboard.empty();
}

} // namespace tarvo
