#pragma once

// The CLIPBOARD selection of an X connection. Internal to the backend: it
// includes Xlib, so include it after every other header of ours.

#include "host/backend/x11/X11Connection.h"
#include "host/platform/Backend.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvo {

// Owning: SetData takes the selection with a hidden window of its own and
// keeps a copy of the data, which answers other programs' requests for
// TARGETS, TIMESTAMP and each MIME type held; text also as UTF8_STRING,
// TEXT, STRING (ISO 8859-1, '?' for what it lacks) and text/plain. Data
// larger than IncrThreshold goes with the INCR protocol, in chunks of that
// size, to any number of requestors at once; a transfer ends when the
// requestor's window goes or it takes no chunk for the timeout.
//
// Reading: while we own the selection, our copy answers. Otherwise the
// owner is asked (TARGETS for the formats, then the type), waiting for its
// answer while only the events of that exchange are taken from the queue;
// the others stay for the event loop. INCR transfers are received. An
// owner that does not answer in time raises Exception.
class TX11Clipboard {
public:
    explicit TX11Clipboard(std::shared_ptr<TX11Connection> connection);
    ~TX11Clipboard();
    TX11Clipboard(const TX11Clipboard&) = delete;
    TX11Clipboard& operator=(const TX11Clipboard&) = delete;

    // Takes the selection with data; empty data gives it up.
    void SetData(TClipboardData data);
    std::vector<std::string> Formats();
    std::optional<std::string> Data(const std::string& mimeType);

    // Handles an event of the clipboard (requests, the loss of the
    // selection, the progress of transfers); false for any other event.
    bool HandleEvent(XEvent& event);
    // Drops transfers whose requestor has taken nothing for the timeout.
    void ExpireTransfers();
    // How often the event loop should call ExpireTransfers, in
    // milliseconds; -1 while no transfer runs.
    int PollInterval() const;

    bool Owned() const { return FOwned; }
    Window WindowId() const { return FWindow; }
    // How long a read waits for the owner, and a transfer for the
    // requestor, in milliseconds.
    int Timeout() const { return FTimeoutMs; }
    void SetTimeout(int milliseconds) { FTimeoutMs = milliseconds; }
    // Data larger than this many bytes is sent in chunks of this size.
    size_t IncrThreshold() const { return FIncrThreshold; }

private:
    struct TTransfer {
        Window Requestor { 0 };
        Atom Property { 0 };
        Atom Type { 0 };
        std::shared_ptr<const std::string> Bytes;
        size_t Offset { 0 };
        uint64_t Deadline { 0 };
    };
    struct TProperty {
        Atom Type { 0 };
        int Format { 0 };
        std::string Bytes;
        std::vector<unsigned long> Values;
    };

    Time ServerTime();
    void Answer(const XSelectionRequestEvent& request);
    bool Serve(Window requestor, Atom property, Atom target);
    void Send(Window requestor, Atom property, Atom type, const std::string& bytes);
    void Continue(TTransfer& transfer);
    void EndTransfer(size_t index);
    const std::string* Held(const std::string& mimeType) const;

    // Asks the owner for target; nothing when it refuses.
    std::optional<TProperty> Convert(Atom target);
    TProperty ReadProperty();
    // The SelectionNotify for a target, or the new value of a property of
    // our window.
    XEvent WaitFor(int kind, Atom which);
    uint64_t Now() const;

    std::shared_ptr<TX11Connection> FConnection;
    Window FWindow { 0 };
    TClipboardData FData;
    bool FOwned { false };
    Time FOwnTime { 0 };
    std::vector<TTransfer> FTransfers;
    int FTimeoutMs { 3000 };
    size_t FIncrThreshold { 256 * 1024 };
};

} // namespace tarvo
