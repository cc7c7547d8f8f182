/*
 * Implements the seat's selection for TWaylandClipboard. The data device's events arrive through
 * the listener tables here. Each new offer is stored with the MIME types it announces, and a
 * selection event keeps the chosen offer and destroys every other one. SetData replaces our data
 * source and offers the held data, with MimeText spread over the plain-text names in TextTypes;
 * SourceSend later answers readers through WriteAll. Formats and Data answer from FData while we
 * own a source, and otherwise from the selection's offer, read through Receive over a pipe with a
 * deadline.
 */
#include "host/backend/wayland/WaylandClipboard.h"

#include "host/core/Exceptions.h"
#include "host/core/Unicode.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

namespace tarvo {

namespace {

// The most a read takes from an owner; more is refused rather than
// exhausting memory.
constexpr size_t MaxReadBytes = size_t { 512 } << 20;

// The names other programs give plain text, best first after ours.
const char* const TextTypes[] = { "text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "STRING", "TEXT" };

// Exact matches only. Other text/plain variants are caught separately in Formats by their prefix.
bool IsTextType(const std::string& type)
{
    return std::find_if(std::begin(TextTypes), std::end(TextTypes), [&](const char* t) { return type == t; })
        != std::end(TextTypes);
}

// Treats each byte as the code point of the same value, which is what Latin-1 means, and appends
// its UTF-8 form.
std::string Utf8OfLatin1(const std::string& latin1)
{
    std::string out;
    for (char c : latin1)
        AppendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

uint64_t NowMs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The listener data is the TWaylandClipboard passed to each add_listener call.
TWaylandClipboard* Of(void* data) { return static_cast<TWaylandClipboard*>(data); }

void OfferOffer(void* data, wl_data_offer* offer, const char* type) { Of(data)->OfferType(offer, type); }
void OfferSourceActions(void*, wl_data_offer*, uint32_t) { }
void OfferAction(void*, wl_data_offer*, uint32_t) { }
// Listener structs are positional: the functions must follow the protocol's event order, including
// events that are ignored.
constexpr wl_data_offer_listener OfferListener { OfferOffer, OfferSourceActions, OfferAction };

void DeviceDataOffer(void* data, wl_data_device*, wl_data_offer* offer) { Of(data)->OfferMade(offer); }
// Drag-and-drop events are ignored. Only offer creation and the selection matter here.
void DeviceEnter(void*, wl_data_device*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t, wl_data_offer*) { }
void DeviceLeave(void*, wl_data_device*) { }
void DeviceMotion(void*, wl_data_device*, uint32_t, wl_fixed_t, wl_fixed_t) { }
void DeviceDrop(void*, wl_data_device*) { }
void DeviceSelection(void* data, wl_data_device*, wl_data_offer* offer) { Of(data)->SelectionChanged(offer); }
constexpr wl_data_device_listener DeviceListener { DeviceDataOffer, DeviceEnter, DeviceLeave, DeviceMotion,
    DeviceDrop, DeviceSelection };

void SourceTarget(void*, wl_data_source*, const char*) { }
// SourceSend owns fd from here and closes it.
void SourceSend(void* data, wl_data_source*, const char* type, int32_t fd) { Of(data)->SourceSend(type, fd); }
void SourceCancelled(void* data, wl_data_source* source) { Of(data)->SourceCancelled(source); }
void SourceDndDropPerformed(void*, wl_data_source*) { }
void SourceDndFinished(void*, wl_data_source*) { }
void SourceAction(void*, wl_data_source*, uint32_t) { }
constexpr wl_data_source_listener SourceListener { SourceTarget, SourceSend, SourceCancelled, SourceDndDropPerformed,
    SourceDndFinished, SourceAction };

// Writes all of bytes to a reader's pipe, waiting at most timeoutMs for it
// to take each part. A reader that closes its end early raises SIGPIPE,
// which is kept from ending the program.
void WriteAll(int fd, const std::string& bytes, int timeoutMs)
{
    sigset_t pipeSignal, saved;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    // Blocks SIGPIPE in the calling thread only. A reader that has gone away then shows up as
    // EPIPE from write instead of a signal.
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &saved);
    // Non-blocking, so a reader that stops reading yields EAGAIN and the poll below bounds the
    // wait. The flag stays on fd, which the caller closes right after.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    size_t done = 0;
    bool broken = false;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p { fd, POLLOUT, 0 };
            // If poll times out or fails, the loop falls through and ends the write. Bytes already
            // written stay with the reader, and the rest is dropped.
            if (poll(&p, 1, timeoutMs) > 0)
                continue;
        }
        // Only EPIPE leaves a SIGPIPE pending to take.
        broken = n < 0 && errno == EPIPE;
        break;
    }
    if (broken) {
        // Take the pending SIGPIPE before the mask is restored.
        timespec zero {};
        // A zero timeout makes sigtimedwait return at once, whether or not the signal was pending.
        sigtimedwait(&pipeSignal, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
}

} // namespace

TWaylandClipboard::TWaylandClipboard(TWaylandConnection& connection)
    : FConnection(connection)
{
    // Needs both the manager and the seat; the connection makes this object only when it has both.
    FDevice = wl_data_device_manager_get_data_device(connection.DataDeviceManager(), connection.Seat());
    wl_data_device_add_listener(FDevice, &DeviceListener, this);
}

TWaylandClipboard::~TWaylandClipboard()
{
    if (FSource)
        wl_data_source_destroy(FSource);
    for (TOffer& offer : FOffers)
        wl_data_offer_destroy(offer.Offer);
    // From version 2 on, the release request tells the compositor as well. Older versions can only
    // destroy the proxy locally.
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(FDevice)) >= WL_DATA_DEVICE_RELEASE_SINCE_VERSION)
        wl_data_device_release(FDevice);
    else
        wl_data_device_destroy(FDevice);
}

TWaylandClipboard::TOffer* TWaylandClipboard::FindOffer(wl_data_offer* offer)
{
    for (TOffer& o : FOffers)
        if (o.Offer == offer)
            return &o;
    return nullptr;
}

void TWaylandClipboard::DropOffer(wl_data_offer* offer)
{
    // Only offers recorded in FOffers are destroyed, so an unknown pointer is ignored.
    auto it = std::find_if(FOffers.begin(), FOffers.end(), [offer](const TOffer& o) { return o.Offer == offer; });
    if (it == FOffers.end())
        return;
    wl_data_offer_destroy(it->Offer);
    FOffers.erase(it);
}

void TWaylandClipboard::OfferMade(wl_data_offer* offer)
{
    // Types starts empty. The offer events that follow data_offer fill it through OfferType before
    // the selection event names the offer.
    FOffers.push_back(TOffer { offer, {} });
    wl_data_offer_add_listener(offer, &OfferListener, this);
}

void TWaylandClipboard::OfferType(wl_data_offer* offer, const char* mimeType)
{
    // Types for an offer already dropped, or never recorded, are ignored.
    if (TOffer* o = FindOffer(offer))
        o->Types.emplace_back(mimeType);
}

void TWaylandClipboard::SelectionChanged(wl_data_offer* offer)
{
    // Offers made for a drag, or for an earlier selection, are done with.
    std::vector<wl_data_offer*> old;
    // Pointers are collected first, because DropOffer erases from FOffers and would invalidate
    // this loop's iterator.
    for (const TOffer& o : FOffers)
        if (o.Offer != offer)
            old.push_back(o.Offer);
    for (wl_data_offer* o : old)
        DropOffer(o);
    // The offer is null when the selection is cleared. FindOffer then finds nothing, so Formats
    // and Data return nothing.
    FSelection = offer;
}

const std::string* TWaylandClipboard::Held(const std::string& mimeType) const
{
    for (const auto& [type, bytes] : FData)
        if (type == mimeType)
            return &bytes;
    return nullptr;
}

void TWaylandClipboard::SetData(TClipboardData data)
{
    // Our earlier selection is withdrawn first. FData is cleared so that Held answers nothing
    // until the new data is stored.
    if (FSource) {
        wl_data_source_destroy(FSource);
        FSource = nullptr;
    }
    FData.clear();
    // The compositor checks this serial against recent input (see the header); a press or key must
    // have come before.
    uint32_t serial = FConnection.InputSerial();
    if (data.empty()) {
        // Empty data clears the selection for every program instead of offering an empty source.
        wl_data_device_set_selection(FDevice, nullptr, serial);
        FConnection.Flush();
        return;
    }
    FData = std::move(data);
    FSource = wl_data_device_manager_create_data_source(FConnection.DataDeviceManager());
    wl_data_source_add_listener(FSource, &SourceListener, this);
    for (const auto& [type, bytes] : FData) {
        if (type == MimeText) {
            // Text goes out under every name in TextTypes, so a reader may ask for any of them;
            // SourceSend maps each back to MimeText.
            for (const char* t : TextTypes)
                wl_data_source_offer(FSource, t);
        } else {
            wl_data_source_offer(FSource, type.c_str());
        }
    }
    wl_data_device_set_selection(FDevice, FSource, serial);
    FConnection.Flush();
}

void TWaylandClipboard::SourceSend(const char* mimeType, int fd)
{
    std::string type(mimeType);
    // Example: a reader asking for UTF8_STRING gets the bytes held under MimeText. An unknown type
    // finds nothing, and the reader just sees the pipe closed.
    const std::string* bytes = Held(IsTextType(type) ? std::string(MimeText) : type);
    if (bytes)
        WriteAll(fd, *bytes, FTimeoutMs);
    // Closed in every case, so the reader always sees the end of the data.
    close(fd);
}

void TWaylandClipboard::SourceCancelled(wl_data_source* source)
{
    // A cancel for a source other than the current one is ignored, so the data now held stays.
    if (source != FSource)
        return;
    wl_data_source_destroy(FSource);
    FSource = nullptr;
    FData.clear();
}

std::vector<std::string> TWaylandClipboard::Formats()
{
    std::vector<std::string> formats;
    // While we own the selection, the formats are FData's types in its order, with MimeText as it
    // is.
    if (FSource) {
        for (const auto& [type, bytes] : FData)
            formats.push_back(type);
        return formats;
    }
    TOffer* offer = FindOffer(FSelection);
    if (!offer)
        return formats;
    bool text = false;
    for (const std::string& type : offer->Types) {
        // All plain-text names fold into one MimeText entry placed first. Example: text/plain,
        // image/png and UTF8_STRING give MimeText and then image/png.
        if (IsTextType(type) || type.starts_with("text/plain")) {
            text = true;
            continue;
        }
        // Names without a slash, such as X11 atom names, are left out. A type named twice is
        // listed once.
        if (type.find('/') != std::string::npos && std::find(formats.begin(), formats.end(), type) == formats.end())
            formats.push_back(type);
    }
    if (text)
        formats.insert(formats.begin(), MimeText);
    return formats;
}

std::optional<std::string> TWaylandClipboard::Data(const std::string& mimeType)
{
    if (FSource) {
        const std::string* bytes = Held(mimeType);
        return bytes ? std::optional<std::string>(*bytes) : std::nullopt;
    }
    TOffer* offer = FindOffer(FSelection);
    if (!offer)
        return std::nullopt;
    auto offered = [&](const std::string& type) {
        return std::find(offer->Types.begin(), offer->Types.end(), type) != offer->Types.end();
    };
    // A non-text type is read only when the offer names it exactly.
    if (mimeType != MimeText)
        return offered(mimeType) ? Receive(mimeType) : std::nullopt;
    // Text in the encodings owners offer, best first.
    for (const char* type : TextTypes) {
        if (!offered(type))
            continue;
        // A read that fails without an exception moves on to the next name. Timeouts and oversize
        // data from Receive still throw.
        std::optional<std::string> text = Receive(type);
        if (!text)
            continue;
        // Text that is not valid UTF-8 is taken as Latin-1, the encoding of owners that offer
        // STRING.
        if (!IsValidUtf8(*text))
            return Utf8OfLatin1(*text);
        return text;
    }
    return std::nullopt;
}

std::optional<std::string> TWaylandClipboard::Receive(const std::string& type)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw EOutOfResources(std::string("Wayland clipboard: cannot make a pipe: ") + std::strerror(errno));
    // The compositor passes fds[1] on to the owner. Our copy is closed right after, so read sees
    // end-of-file once the owner closes its own.
    wl_data_offer_receive(FSelection, type.c_str(), fds[1]);
    close(fds[1]);
    // Flushes so the request leaves before the wait. No Wayland events are dispatched during this
    // loop, so the caller blocks for up to the timeout.
    FConnection.Flush();
    std::string bytes;
    // A negative timeout counts as 0. The deadline is then now, and data not complete on the first
    // empty read throws.
    uint64_t deadline = NowMs() + static_cast<uint64_t>(std::max(FTimeoutMs, 0));
    char chunk[65536];
    for (;;) {
        ssize_t n = read(fds[0], chunk, sizeof chunk);
        if (n > 0) {
            bytes.append(chunk, static_cast<size_t>(n));
            // Checked after each append, so up to one chunk past MaxReadBytes is held before the
            // read is refused.
            if (bytes.size() > MaxReadBytes) {
                close(fds[0]);
                throw Exception("Wayland clipboard: the owner offers more than 512 MiB of " + type + "; not read");
            }
            continue;
        }
        // A read of 0 means the owner closed its end: the data is complete.
        if (n == 0)
            break;
        if (errno == EINTR)
            continue;
        // Any other read error returns nullopt rather than throwing.
        if (errno != EAGAIN) {
            close(fds[0]);
            return std::nullopt;
        }
        uint64_t now = NowMs();
        if (now >= deadline) {
            close(fds[0]);
            throw Exception("Wayland clipboard: the owner did not deliver " + type + " within "
                + std::to_string(FTimeoutMs) + " ms");
        }
        pollfd p { fds[0], POLLIN, 0 };
        // poll's result is not checked; the next read decides, and EINTR simply loops.
        poll(&p, 1, static_cast<int>(deadline - now));
    }
    close(fds[0]);
    return bytes;
}

} // namespace tarvo
