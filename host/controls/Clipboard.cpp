/*
 * Wraps the system clipboard for the toolkit by going through the application backend, which
 * stores each entry as a MIME type paired with a byte string. Text goes in and out as one text
 * entry. A bitmap is written as a PNG and a BMP together in one SetClipboard call. Reading a
 * bitmap back prefers the PNG and falls back to the BMP. Clipboard() hands out the single shared
 * TClipboard that every caller uses.
 */
#include "host/controls/Clipboard.h"

#include "host/controls/Application.h"
#include "host/core/Exceptions.h"
#include "host/core/Streams.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/PngFile.h"
#include "host/platform/Backend.h"

#include <algorithm>
#include <cstring>

namespace tarvo {

namespace {

// Reports whether the backend's list of offered MIME types holds exactly the given type.
bool Offers(const std::vector<std::string>& formats, const char* type)
{
    return std::find(formats.begin(), formats.end(), type) != formats.end();
}

} // namespace

// An empty entry list replaces everything the clipboard held.
void TClipboard::Clear() { Application().Backend().SetClipboard({}); }

bool TClipboard::HasFormat(uint16_t format) const
{
    // The format list is fetched again on every call, so the answer reflects whatever another
    // program put there last. Formats other than CF_TEXT and CF_BITMAP always answer false.
    std::vector<std::string> formats = Application().Backend().ClipboardFormats();
    switch (format) {
    case CF_TEXT:
        return Offers(formats, MimeText);
    case CF_BITMAP:
        return Offers(formats, MimePng) || Offers(formats, MimeBmp);
    default:
        return false;
    }
}

// When the backend has no text entry, the result is an empty string rather than an exception.
std::string TClipboard::AsText() const { return Application().Backend().ClipboardData(MimeText).value_or(""); }

void TClipboard::SetAsText(const std::string& text) { Application().Backend().SetClipboard({ { MimeText, text } }); }

void TClipboard::Assign(TPersistent* source)
{
    auto* bitmap = dynamic_cast<TBitmap*>(source);
    if (!bitmap) {
        TPersistent::Assign(source);
        return;
    }
    if (bitmap->Empty()) {
        Clear();
        return;
    }
    // An empty bitmap clears the clipboard rather than putting zero-sized images on it.
    std::vector<uint8_t> png = EncodePng(bitmap->Bits(), bitmap->Width(), bitmap->Height(), bitmap->Width());
    // Another program expects a plain 24-bit file whatever the bitmap's
    // own depth is.
    TBitmap copy;
    // The conversion runs on a copy, so the caller's bitmap keeps its own pixel format.
    copy.Assign(bitmap);
    copy.SetPixelFormat(pf24bit);
    TMemoryStream bmp;
    copy.SaveToStream(bmp);
    // Both entries go in one call, so the clipboard never holds one format without the other.
    Application().Backend().SetClipboard({
        { MimePng, std::string(png.begin(), png.end()) },
        { MimeBmp, std::string(bmp.Bytes().begin(), bmp.Bytes().end()) },
    });
}

void TClipboard::AssignTo(TPersistent* dest)
{
    auto* bitmap = dynamic_cast<TBitmap*>(dest);
    if (!bitmap) {
        TPersistent::AssignTo(dest);
        return;
    }
    TBackend& backend = Application().Backend();
    // PNG is tried first; the BMP entry is read only when no PNG is offered.
    if (std::optional<std::string> png = backend.ClipboardData(MimePng)) {
        TPngImage image = DecodePng(reinterpret_cast<const uint8_t*>(png->data()), png->size());
        TBitmap result;
        result.SetPixelFormat(pf24bit);
        result.SetSize(image.Width, image.Height);
        for (int y = 0; y < image.Height; ++y)
            std::memcpy(result.ScanLine(y), image.Pixels.data() + static_cast<size_t>(y) * image.Width,
                static_cast<size_t>(image.Width) * sizeof(uint32_t));
        // The decoded image goes into a temporary bitmap first, so the destination is only
        // assigned once the pixels are complete.
        bitmap->Assign(&result);
        return;
    }
    if (std::optional<std::string> bmp = backend.ClipboardData(MimeBmp)) {
        TMemoryStream stream(std::vector<uint8_t>(bmp->begin(), bmp->end()));
        // The stream is built from a copy of the clipboard bytes and handed to the bitmap's own
        // BMP loader.
        bitmap->LoadFromStream(stream);
        return;
    }
    throw EConvertError("The clipboard holds no picture");
}

TClipboard& Clipboard()
{
    // Created on first use and shared by every later call for the rest of the process.
    static TClipboard clipboard;
    return clipboard;
}

} // namespace tarvo
