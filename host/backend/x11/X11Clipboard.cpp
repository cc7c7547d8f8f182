/*
 * Serves and reads the X CLIPBOARD selection through a hidden InputOnly window. SetData takes the
 * selection with a server timestamp from ServerTime and keeps the data. HandleEvent sends each
 * SelectionRequest through Answer, Serve and Send; answers above FIncrThreshold become INCR
 * transfers in FTransfers. Continue advances a transfer on each deletion by its requestor, and
 * EndTransfer drops it when it is done, when the requestor window goes, or when ExpireTransfers
 * finds it stalled. Reading from another owner goes from Formats or Data to Convert, WaitFor and
 * ReadProperty, blocking with XCheckIfEvent so only events of that exchange leave the queue. While
 * FOwned is set, reads are answered from FData without asking the server.
 */
#include "host/core/Exceptions.h"
#include "host/core/Unicode.h"

#include "host/backend/x11/X11Clipboard.h"

#include <X11/Xatom.h>

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace tarvo {

namespace {

// The most a read takes from an owner; more is refused rather than
// exhausting memory.
constexpr size_t MaxReadBytes = size_t { 512 } << 20;
// A property is read 256 KiB (in 32-bit units) at a time.
constexpr long ReadChunk = 65536;
// While a transfer to another program is under way, the event loop wakes
// at least this often to drop the ones that stalled.
constexpr int TransferPollMs = 1000;

// ISO 8859-1 for STRING; characters it lacks become '?'.
std::string Latin1Of(const std::string& utf8, bool& exact)
{
    std::string out;
    exact = true;
    size_t pos = 0;
    // Each code point up to 0xFF becomes one byte. For example "é€" gives 0xE9 followed by '?',
    // and exact becomes false because of the euro sign.
    while (pos < utf8.size()) {
        char32_t cp = NextCodePoint(utf8, pos);
        if (cp <= 0xFF) {
            out.push_back(static_cast<char>(cp));
        } else {
            out.push_back('?');
            exact = false;
        }
    }
    return out;
}

// Every byte is taken as a code point 0 to 255, so byte 0xE9 becomes the two UTF-8 bytes C3 A9. No
// input byte can fail.
std::string Utf8OfLatin1(const std::string& latin1)
{
    std::string out;
    for (char c : latin1)
        AppendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

// The criteria that the predicates below read through XPointer. Matches uses every field;
// OfProperty, OwnDeletion and StaleSelection read only Requestor and Property, so Convert leaves
// Kind, Selection and Target at 0.
struct TWaitMatch {
    Window Requestor;
    int Kind;
    Atom Selection;
    Atom Target;
    Atom Property;
};

// For PropertyNotify only PropertyNewValue counts, so the notifications of our own deletions never
// end a wait. A SelectionNotify must match the requestor, the selection and the target.
Bool Matches(Display*, XEvent* event, XPointer arg)
{
    const auto& m = *reinterpret_cast<const TWaitMatch*>(arg);
    if (event->type != m.Kind)
        return False;
    if (m.Kind == SelectionNotify) {
        const XSelectionEvent& e = event->xselection;
        return e.requestor == m.Requestor && e.selection == m.Selection && e.target == m.Target;
    }
    const XPropertyEvent& e = event->xproperty;
    return e.window == m.Requestor && e.atom == m.Property && e.state == PropertyNewValue;
}

// Any notification of a property of a window.
Bool OfProperty(Display*, XEvent* event, XPointer arg)
{
    const auto& m = *reinterpret_cast<const TWaitMatch*>(arg);
    return event->type == PropertyNotify && event->xproperty.window == m.Requestor
        && event->xproperty.atom == m.Property;
}

// Matches only the deletions of our property, which Convert discards during an INCR read.
Bool OwnDeletion(Display*, XEvent* event, XPointer arg)
{
    const auto& m = *reinterpret_cast<const TWaitMatch*>(arg);
    return event->type == PropertyNotify && event->xproperty.window == m.Requestor
        && event->xproperty.atom == m.Property && event->xproperty.state == PropertyDelete;
}

// Any SelectionNotify for our window, whatever its target, such as a late answer to an earlier
// Convert whose wait ran out. Dropping these keeps one from being taken as the answer to the next
// request.
Bool StaleSelection(Display*, XEvent* event, XPointer arg)
{
    const auto& m = *reinterpret_cast<const TWaitMatch*>(arg);
    return event->type == SelectionNotify && event->xselection.requestor == m.Requestor;
}

} // namespace

TX11Clipboard::TX11Clipboard(std::shared_ptr<TX11Connection> connection)
    : FConnection(std::move(connection))
{
    TX11Connection& c = *FConnection;
    Display* display = c.XDisplay();
    XSetWindowAttributes attributes {};
    // PropertyChangeMask gives the PropertyNotify events that ServerTime and INCR reads wait for.
    // Override-redirect keeps window managers from acting on the window.
    attributes.event_mask = PropertyChangeMask;
    attributes.override_redirect = True;
    FWindow = XCreateWindow(display, c.Root(), -10, -10, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
        CWEventMask | CWOverrideRedirect, &attributes);
    // A quarter of the largest request the server takes (counted in 32-bit
    // units), and never more than 256 KiB, travels in one piece.
    long maxRequest = XExtendedMaxRequestSize(display);
    if (maxRequest <= 0)
        maxRequest = XMaxRequestSize(display);
    // maxRequest counts 32-bit units, so taking it as bytes gives a quarter of the request size.
    // Without BIG-REQUESTS, XExtendedMaxRequestSize returns 0, and 65535 units give a threshold of
    // 65535 bytes. An extended limit of 4194303 units is clamped to 262144.
    FIncrThreshold = std::clamp<size_t>(static_cast<size_t>(maxRequest), 4096, 256 * 1024);
}

TX11Clipboard::~TX11Clipboard()
{
    // Transfers end from the back, so each index stays valid. Each EndTransfer also stops
    // listening on its requestor once that requestor's last transfer is gone.
    while (!FTransfers.empty())
        EndTransfer(FTransfers.size() - 1);
    // The selection goes with its owner window.
    XDestroyWindow(FConnection->XDisplay(), FWindow);
    XFlush(FConnection->XDisplay());
}

uint64_t TX11Clipboard::Now() const
{
    using namespace std::chrono;
    // A steady clock, so transfer and read deadlines do not jump when the wall clock is set.
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

Time TX11Clipboard::ServerTime()
{
    // A change of a property of our own window tells the server's time.
    TX11Connection& c = *FConnection;
    Display* display = c.XDisplay();
    TWaitMatch match { FWindow, PropertyNotify, 0, 0, c.AtomOf(xaTarvoTime) };
    // Appending zero bytes leaves the property as it was but still makes the server send a
    // PropertyNotify carrying its time.
    XChangeProperty(display, FWindow, match.Property, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    // XIfEvent blocks with no deadline until that notification arrives; other events stay queued.
    XIfEvent(display, &event, OfProperty, reinterpret_cast<XPointer>(&match));
    return event.xproperty.time;
}

void TX11Clipboard::SetData(TClipboardData data)
{
    TX11Connection& c = *FConnection;
    Display* display = c.XDisplay();
    Atom clipboard = c.AtomOf(xaClipboard);
    if (data.empty()) {
        FData.clear();
        // The selection is given up only while the server still names our window as owner, so
        // another program's ownership is never cleared.
        if (FOwned && XGetSelectionOwner(display, clipboard) == FWindow)
            XSetSelectionOwner(display, clipboard, None, ServerTime());
        FOwned = false;
        XFlush(display);
        return;
    }
    Time time = ServerTime();
    // A real server time rather than CurrentTime; it becomes FOwnTime, which later requests and
    // clears are compared against.
    XSetSelectionOwner(display, clipboard, FWindow, time);
    // Reading the owner back shows whether the server accepted the change. If not, nothing is kept
    // and the caller gets the exception.
    if (XGetSelectionOwner(display, clipboard) != FWindow) {
        FOwned = false;
        FData.clear();
        throw Exception(std::string("X11 display '") + DisplayString(display)
            + "': another program took the clipboard at the same moment; nothing was copied");
    }
    FData = std::move(data);
    FOwned = true;
    FOwnTime = time;
    // Interned now, so that requests are answered without a round trip.
    for (const auto& [type, bytes] : FData)
        c.Intern(type);
}

// A linear search; with duplicate types, the first entry wins.
const std::string* TX11Clipboard::Held(const std::string& mimeType) const
{
    for (const auto& [type, bytes] : FData)
        if (type == mimeType)
            return &bytes;
    return nullptr;
}

bool TX11Clipboard::HandleEvent(XEvent& event)
{
    TX11Connection& c = *FConnection;
    switch (event.type) {
    case SelectionRequest:
        // Requests to another window are left to the caller.
        if (event.xselectionrequest.owner != FWindow)
            return false;
        Answer(event.xselectionrequest);
        return true;
    case SelectionClear: {
        const XSelectionClearEvent& e = event.xselectionclear;
        if (e.window != FWindow)
            return false;
        // A clear older than our latest ownership is for an earlier one.
        if (e.selection == c.AtomOf(xaClipboard) && static_cast<int32_t>(static_cast<uint32_t>(e.time - FOwnTime)) >= 0) {
            FOwned = false;
            FData.clear();
        }
        return true;
    }
    case PropertyNotify: {
        const XPropertyEvent& e = event.xproperty;
        // Notifications on our own window are consumed here. ServerTime and reads take theirs with
        // XIfEvent, so these are leftovers.
        if (e.window == FWindow)
            return true;
        bool ours = false;
        // Any event from a requestor window counts as ours, since we selected its input. Only the
        // deletion of a transfer's own property sends the next chunk, and at most one transfer
        // moves per event.
        for (size_t i = 0; i < FTransfers.size(); ++i) {
            TTransfer& t = FTransfers[i];
            if (t.Requestor != e.window)
                continue;
            ours = true;
            if (t.Property == e.atom && e.state == PropertyDelete) {
                Continue(t);
                break;
            }
        }
        return ours;
    }
    case DestroyNotify: {
        // A requestor that goes takes its transfers with it.
        Window gone = event.xdestroywindow.window;
        bool ours = false;
        // The loop runs backwards so each erase leaves the indices still to visit unchanged. The
        // window is gone, so its event mask is not reset.
        for (size_t i = FTransfers.size(); i-- > 0;)
            if (FTransfers[i].Requestor == gone) {
                FTransfers.erase(FTransfers.begin() + static_cast<std::ptrdiff_t>(i));
                ours = true;
            }
        return ours;
    }
    default:
        // Anything else aimed at our hidden window is swallowed.
        return event.xany.window == FWindow;
    }
}

void TX11Clipboard::Answer(const XSelectionRequestEvent& request)
{
    TX11Connection& c = *FConnection;
    Display* display = c.XDisplay();
    XEvent reply {};
    XSelectionEvent& notify = reply.xselection;
    notify.type = SelectionNotify;
    notify.display = display;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    // A property of None tells the requestor the request is refused; it stays so unless Serve
    // succeeds.
    notify.property = None;
    notify.time = request.time;
    // A request from before we took the selection is for an earlier owner.
    bool current = request.time == CurrentTime
        || static_cast<int32_t>(static_cast<uint32_t>(request.time - FOwnTime)) >= 0;
    if (FOwned && request.selection == c.AtomOf(xaClipboard) && current) {
        // Clients of the old conventions name no property: the target is it.
        Atom property = request.property == None ? request.target : request.property;
        if (Serve(request.requestor, property, request.target))
            notify.property = property;
    }
    // Unchecked, because the requestor may already be gone and the error that follows is expected.
    // An empty event mask sends the reply to the client that created the requestor window.
    c.Unchecked([&] { XSendEvent(display, request.requestor, False, NoEventMask, &reply); });
    XFlush(display);
}

bool TX11Clipboard::Serve(Window requestor, Atom property, Atom target)
{
    TX11Connection& c = *FConnection;
    Display* display = c.XDisplay();
    const std::string* text = Held(MimeText);
    if (target == c.AtomOf(xaTargets)) {
        // TARGETS lists itself, TIMESTAMP and each held type, then the text aliases that are not
        // already present.
        std::vector<Atom> targets { c.AtomOf(xaTargets), c.AtomOf(xaTimestamp) };
        for (const auto& [type, bytes] : FData)
            targets.push_back(c.Intern(type));
        if (text)
            for (Atom a : { c.Utf8String(), c.AtomOf(xaText), static_cast<Atom>(XA_STRING), c.AtomOf(xaTextPlain) })
                if (std::find(targets.begin(), targets.end(), a) == targets.end())
                    targets.push_back(a);
        c.Unchecked([&] {
            XChangeProperty(display, requestor, property, XA_ATOM, 32, PropModeReplace,
                reinterpret_cast<unsigned char*>(targets.data()), static_cast<int>(targets.size()));
        });
        return true;
    }
    if (target == c.AtomOf(xaTimestamp)) {
        // A long, because Xlib takes format-32 property data as an array of longs.
        long time = static_cast<long>(FOwnTime);
        c.Unchecked([&] {
            XChangeProperty(display, requestor, property, XA_INTEGER, 32, PropModeReplace,
                reinterpret_cast<unsigned char*>(&time), 1);
        });
        return true;
    }
    // MULTIPLE is refused: nothing asks for it any more.
    if (target == c.AtomOf(xaMultiple))
        return false;
    // An exact held type is served before any text conversion is tried.
    for (const auto& [type, bytes] : FData)
        if (c.Intern(type) == target) {
            Send(requestor, property, target, bytes);
            return true;
        }
    if (!text)
        return false;
    if (target == c.Utf8String() || target == c.AtomOf(xaTextPlain)) {
        Send(requestor, property, target, *text);
        return true;
    }
    if (target == XA_STRING || target == c.AtomOf(xaText)) {
        bool exact = true;
        // For example "café" is exact and goes as STRING. "€5" asked for as TEXT goes as
        // UTF8_STRING with its UTF-8 bytes, while asked for as STRING it goes as "?5".
        std::string latin1 = Latin1Of(*text, exact);
        // TEXT may come in any encoding: ISO 8859-1 when it holds the
        // text, UTF-8 otherwise.
        if (target == XA_STRING || exact)
            Send(requestor, property, XA_STRING, latin1);
        else
            Send(requestor, property, c.Utf8String(), *text);
        return true;
    }
    return false;
}

void TX11Clipboard::Send(Window requestor, Atom property, Atom type, const std::string& bytes)
{
    TX11Connection& c = *FConnection;
    Display* display = c.XDisplay();
    // Data exactly at the threshold still goes in one piece.
    if (bytes.size() <= FIncrThreshold) {
        c.Unchecked([&] {
            XChangeProperty(display, requestor, property, type, 8, PropModeReplace,
                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
        });
        return;
    }
    // INCR: the size first; each chunk follows when the requestor has
    // deleted the one before, and an empty chunk ends it.
    for (size_t i = FTransfers.size(); i-- > 0;)
        if (FTransfers[i].Requestor == requestor && FTransfers[i].Property == property)
            FTransfers.erase(FTransfers.begin() + static_cast<std::ptrdiff_t>(i));
    TTransfer transfer;
    transfer.Requestor = requestor;
    transfer.Property = property;
    transfer.Type = type;
    // The bytes are copied here, so a later SetData cannot change a transfer under way. Copies of
    // the TTransfer share this string.
    transfer.Bytes = std::make_shared<const std::string>(bytes);
    transfer.Deadline = Now() + static_cast<uint64_t>(FTimeoutMs);
    // The announced size is capped so it fits in a signed 32-bit value.
    long size = static_cast<long>(std::min<size_t>(bytes.size(), 0x7FFFFFFF));
    c.Unchecked([&] {
        // PropertyChangeMask lets us see the requestor delete each chunk, and StructureNotifyMask
        // delivers the DestroyNotify that HandleEvent uses to drop its transfers.
        XSelectInput(display, requestor, PropertyChangeMask | StructureNotifyMask);
        XChangeProperty(display, requestor, property, c.AtomOf(xaIncr), 32, PropModeReplace,
            reinterpret_cast<unsigned char*>(&size), 1);
    });
    FTransfers.push_back(std::move(transfer));
}

void TX11Clipboard::Continue(TTransfer& transfer)
{
    TX11Connection& c = *FConnection;
    Display* display = c.XDisplay();
    const std::string& bytes = *transfer.Bytes;
    // Offset never passes the size, so count falls to 0 once everything is sent. With 600000 bytes
    // and a threshold of 262144, the chunks are 262144, 262144, 75712 and then the empty end
    // chunk.
    size_t count = std::min(FIncrThreshold, bytes.size() - transfer.Offset);
    c.Unchecked([&] {
        XChangeProperty(display, transfer.Requestor, transfer.Property, transfer.Type, 8, PropModeReplace,
            reinterpret_cast<const unsigned char*>(bytes.data() + transfer.Offset), static_cast<int>(count));
    });
    XFlush(display);
    if (count == 0) {
        // The empty chunk is written: done.
        EndTransfer(static_cast<size_t>(&transfer - FTransfers.data()));
        return;
    }
    transfer.Offset += count;
    transfer.Deadline = Now() + static_cast<uint64_t>(FTimeoutMs);
}

void TX11Clipboard::EndTransfer(size_t index)
{
    // The requestor is still watched while another transfer to it runs.
    Window requestor = FTransfers[index].Requestor;
    FTransfers.erase(FTransfers.begin() + static_cast<std::ptrdiff_t>(index));
    for (const TTransfer& t : FTransfers)
        if (t.Requestor == requestor)
            return;
    Display* display = FConnection->XDisplay();
    FConnection->Unchecked([&] { XSelectInput(display, requestor, NoEventMask); });
    XFlush(display);
}

void TX11Clipboard::ExpireTransfers()
{
    uint64_t now = Now();
    // Backwards, because EndTransfer erases elements.
    for (size_t i = FTransfers.size(); i-- > 0;)
        if (FTransfers[i].Deadline <= now)
            EndTransfer(i);
}

int TX11Clipboard::PollInterval() const { return FTransfers.empty() ? -1 : TransferPollMs; }

std::vector<std::string> TX11Clipboard::Formats()
{
    std::vector<std::string> formats;
    // While we own the selection, the formats come from our data with no round trip.
    if (FOwned) {
        for (const auto& [type, bytes] : FData)
            formats.push_back(type);
        return formats;
    }
    TX11Connection& c = *FConnection;
    // With no owner, the result is empty at once instead of waiting out the timeout.
    if (XGetSelectionOwner(c.XDisplay(), c.AtomOf(xaClipboard)) == None)
        return formats;
    std::optional<TProperty> targets = Convert(c.AtomOf(xaTargets));
    // TARGETS must arrive as 32-bit atoms; anything else is treated as no formats.
    if (!targets || targets->Format != 32)
        return formats;
    bool text = false;
    for (unsigned long value : targets->Values) {
        auto atom = static_cast<Atom>(value);
        // All text encodings fold into a single MimeText entry, which is placed first.
        if (atom == c.Utf8String() || atom == XA_STRING || atom == c.AtomOf(xaTextPlain)
            || atom == c.AtomOf(xaTextPlainUtf8)) {
            text = true;
            continue;
        }
        std::string name = c.AtomName(atom);
        // Only MIME-like names are kept, without duplicates. For example "image/png" is kept,
        // while "TIMESTAMP" and "text/plain;charset=utf-8" are dropped.
        if (name.find('/') != std::string::npos && !name.starts_with("text/plain")
            && std::find(formats.begin(), formats.end(), name) == formats.end())
            formats.push_back(name);
    }
    if (text)
        formats.insert(formats.begin(), MimeText);
    return formats;
}

std::optional<std::string> TX11Clipboard::Data(const std::string& mimeType)
{
    if (FOwned) {
        const std::string* bytes = Held(mimeType);
        return bytes ? std::optional<std::string>(*bytes) : std::nullopt;
    }
    TX11Connection& c = *FConnection;
    if (XGetSelectionOwner(c.XDisplay(), c.AtomOf(xaClipboard)) == None)
        return std::nullopt;
    if (mimeType != MimeText) {
        std::optional<TProperty> data = Convert(c.Intern(mimeType));
        // Types other than text must come as 8-bit data; 16- and 32-bit answers count as missing.
        if (!data || data->Format != 8)
            return std::nullopt;
        return std::move(data->Bytes);
    }
    // Text in the encodings owners offer, best first.
    for (Atom target :
        { c.Utf8String(), c.AtomOf(xaTextPlainUtf8), static_cast<Atom>(XA_STRING), c.AtomOf(xaTextPlain) }) {
        std::optional<TProperty> data = Convert(target);
        if (!data || data->Format != 8)
            continue;
        // Data typed STRING, or bytes that are not valid UTF-8, are taken as ISO 8859-1.
        if (data->Type == XA_STRING || !IsValidUtf8(data->Bytes))
            return Utf8OfLatin1(data->Bytes);
        return std::move(data->Bytes);
    }
    return std::nullopt;
}

std::optional<TX11Clipboard::TProperty> TX11Clipboard::Convert(Atom target)
{
    TX11Connection& c = *FConnection;
    Display* display = c.XDisplay();
    Atom property = c.AtomOf(xaTarvoSelection);
    TWaitMatch stale { FWindow, 0, 0, 0, property };
    XEvent dropped;
    // Late answers to earlier conversions are discarded before asking again.
    while (XCheckIfEvent(display, &dropped, StaleSelection, reinterpret_cast<XPointer>(&stale))) {
    }
    // The property is deleted first, so nothing left over on it can be read as the answer.
    XDeleteProperty(display, FWindow, property);
    XConvertSelection(display, c.AtomOf(xaClipboard), target, property, FWindow, CurrentTime);
    XEvent answer = WaitFor(SelectionNotify, target);
    // None means the owner refused this target.
    if (answer.xselection.property == None)
        return std::nullopt;
    TProperty data = ReadProperty();
    // An ordinary answer is complete. The property is deleted so the owner sees that the data was
    // taken.
    if (data.Type != c.AtomOf(xaIncr)) {
        XDeleteProperty(display, FWindow, property);
        XFlush(display);
        return data;
    }
    // The notification of the INCR property itself is no chunk; it came
    // before the answer, so it is queued by now. Deleting the property asks
    // for the first chunk.
    while (XCheckIfEvent(display, &dropped, OfProperty, reinterpret_cast<XPointer>(&stale))) {
    }
    XDeleteProperty(display, FWindow, property);
    XFlush(display);
    TProperty all;
    bool first = true;
    for (;;) {
        // Only a new value of our property ends this wait; a stalled owner raises the timeout
        // exception.
        WaitFor(PropertyNotify, property);
        // The notifications of our own deletions are of no use; dropped now,
        // they do not pile up in the queue over a long transfer.
        while (XCheckIfEvent(display, &dropped, OwnDeletion, reinterpret_cast<XPointer>(&stale))) {
        }
        TProperty chunk = ReadProperty();
        XDeleteProperty(display, FWindow, property);
        XFlush(display);
        if (first) {
            // The type and format come from the first chunk, which may be the empty end chunk.
            all.Type = chunk.Type;
            all.Format = chunk.Format;
            first = false;
        }
        // An empty chunk ends the transfer.
        if (chunk.Bytes.empty() && chunk.Values.empty())
            return all;
        if (all.Bytes.size() + chunk.Bytes.size() > MaxReadBytes)
            throw Exception("The clipboard holds more than 512 MiB; it was not read");
        all.Bytes += chunk.Bytes;
        all.Values.insert(all.Values.end(), chunk.Values.begin(), chunk.Values.end());
    }
}

// The property is read in pieces of ReadChunk 32-bit units. The offset is counted in those units,
// whatever the format.
TX11Clipboard::TProperty TX11Clipboard::ReadProperty()
{
    TX11Connection& c = *FConnection;
    Display* display = c.XDisplay();
    Atom property = c.AtomOf(xaTarvoSelection);
    TProperty out;
    long offset = 0;
    for (;;) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, FWindow, property, offset, ReadChunk, False, AnyPropertyType, &type, &format,
                &items, &after, &data)
            != Success)
            return out;
        out.Type = type;
        out.Format = format;
        size_t units = 0; // 32-bit units read
        if (data) {
            switch (format) {
            case 8:
                out.Bytes.append(reinterpret_cast<const char*>(data), items);
                // Four bytes make one unit, so a full 262144-byte piece advances the offset by
                // 65536.
                units = items / 4;
                break;
            case 16:
                // Format 16 comes as shorts; only its bytes are kept.
                for (unsigned long i = 0; i < items; ++i) {
                    // Each short is stored low byte first.
                    auto value = static_cast<uint16_t>(reinterpret_cast<const short*>(data)[i]);
                    out.Bytes.push_back(static_cast<char>(value & 0xFF));
                    out.Bytes.push_back(static_cast<char>(value >> 8));
                }
                units = items / 2;
                break;
            case 32: {
                // Format 32 comes as longs.
                const auto* values = reinterpret_cast<const unsigned long*>(data);
                out.Values.insert(out.Values.end(), values, values + items);
                units = items;
                break;
            }
            default:
                break;
            }
            XFree(data);
        }
        if (out.Bytes.size() + out.Values.size() * sizeof(unsigned long) > MaxReadBytes)
            throw Exception("The clipboard holds more than 512 MiB; it was not read");
        // after == 0 means nothing is left to read. units == 0 ends the loop for short or
        // unknown-format pieces that would not move the offset.
        if (after == 0 || units == 0)
            return out;
        offset += static_cast<long>(units);
    }
}

XEvent TX11Clipboard::WaitFor(int kind, Atom which)
{
    TX11Connection& c = *FConnection;
    Display* display = c.XDisplay();
    TWaitMatch match { FWindow, kind, c.AtomOf(xaClipboard), kind == SelectionNotify ? which : None,
        kind == PropertyNotify ? which : None };
    // A negative timeout counts as 0: the wait fails unless a matching event is already queued.
    uint64_t deadline = Now() + static_cast<uint64_t>(std::max(FTimeoutMs, 0));
    for (;;) {
        XEvent event;
        // XCheckIfEvent removes only a matching event; every other event stays for the event loop.
        if (XCheckIfEvent(display, &event, Matches, reinterpret_cast<XPointer>(&match)))
            return event;
        uint64_t now = Now();
        if (now >= deadline)
            throw Exception("The clipboard owner did not answer within " + std::to_string(FTimeoutMs)
                + " ms; nothing was pasted");
        // Pending requests are flushed so the owner can see them before we sleep.
        XFlush(display);
        pollfd ready { ConnectionNumber(display), POLLIN, 0 };
        // poll wakes when the connection becomes readable or the remaining time runs out; EINTR
        // just repeats the loop.
        if (poll(&ready, 1, static_cast<int>(deadline - now)) < 0 && errno != EINTR)
            throw EInOutError(std::string("X11 clipboard: waiting for the owner failed: ") + std::strerror(errno));
    }
}

} // namespace tarvo
