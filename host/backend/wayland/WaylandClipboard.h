#pragma once

// The selection of a Wayland seat as the toolkit's clipboard. Internal to
// the backend: it includes the Wayland headers.

#include "host/backend/wayland/WaylandConnection.h"
#include "host/platform/Backend.h"

#include <optional>
#include <string>
#include <vector>

namespace tarvo {

// Owning: SetData offers a data source with every MIME type held (text
// also as text/plain, UTF8_STRING, STRING and TEXT for older programs) and
// sets it as the selection with the serial of the latest input event; the
// data is written to a reader's pipe when it asks. The compositor may
// refuse a selection set without a recent input serial (before any key or
// press); the data is then still kept and our own reads get it. The
// source's cancellation (another program took the selection) drops it.
//
// Reading: while we own the selection, our copy answers. Otherwise the
// offer of the current selection (the compositor sends it while a surface
// of ours has the keyboard) lists the formats, and a read asks its owner
// for one type through a pipe, waiting at most Timeout for the end of the
// data; an owner that does not finish in time raises Exception.
class TWaylandClipboard {
public:
    explicit TWaylandClipboard(TWaylandConnection& connection);
    ~TWaylandClipboard();
    TWaylandClipboard(const TWaylandClipboard&) = delete;
    TWaylandClipboard& operator=(const TWaylandClipboard&) = delete;

    void SetData(TClipboardData data);
    std::vector<std::string> Formats();
    std::optional<std::string> Data(const std::string& mimeType);

    bool Owned() const { return FSource != nullptr; }
    int Timeout() const { return FTimeoutMs; }
    void SetTimeout(int milliseconds) { FTimeoutMs = milliseconds; }

    // The data device's and the offers' events (the listeners call them).
    void OfferMade(wl_data_offer* offer);
    void OfferType(wl_data_offer* offer, const char* mimeType);
    void SelectionChanged(wl_data_offer* offer);
    void SourceSend(const char* mimeType, int fd);
    void SourceCancelled(wl_data_source* source);

private:
    struct TOffer {
        wl_data_offer* Offer { nullptr };
        std::vector<std::string> Types;
    };
    TOffer* FindOffer(wl_data_offer* offer);
    void DropOffer(wl_data_offer* offer);
    const std::string* Held(const std::string& mimeType) const;
    std::optional<std::string> Receive(const std::string& type);

    TWaylandConnection& FConnection;
    wl_data_device* FDevice { nullptr };
    wl_data_source* FSource { nullptr };
    TClipboardData FData;
    std::vector<TOffer> FOffers;
    wl_data_offer* FSelection { nullptr };
    int FTimeoutMs { 3000 };
};

} // namespace tarvo
