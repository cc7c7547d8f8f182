#pragma once

// The client-side image a window's pixels travel through. Internal to the
// backend (includes Xlib).

#include "host/backend/x11/X11Connection.h"
#include "host/core/Types.h"

#include <X11/extensions/XShm.h>

#include <cstdint>
#include <vector>

namespace tarvo {

// A window-sized image of 32-bit pixels 0x00RRGGBB (the words of a TBitmap
// row) in a shared-memory segment that the server reads directly when the
// connection allows it, otherwise in ordinary memory sent with PutImage
// requests.
class TX11Image {
public:
    TX11Image(TX11Connection& connection, int width, int height);
    ~TX11Image();
    TX11Image(const TX11Image&) = delete;
    TX11Image& operator=(const TX11Image&) = delete;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool Shared() const { return FShared; }

    // Copies the area (clipped to the image) from rows of a bitmap of the
    // image's size, waiting first until the server has read what was put
    // before.
    void Fill(const uint32_t* pixels, const TRect& area);
    // Draws the area of the image at the same place of drawable.
    void Put(Drawable drawable, GC gc, const TRect& area);
    // A completion event came for a put of this image: the server has read
    // the shared memory up to the request with that serial number.
    void Completed(unsigned long serial)
    {
        if (serial >= FPutSerial)
            FPending = false;
    }
    ShmSeg Segment() const { return FInfo.shmseg; }

private:
    bool AttachShared();

    TX11Connection& FConnection;
    int FWidth;
    int FHeight;
    XImage* FImage { nullptr };
    bool FShared { false };
    bool FPending { false };
    unsigned long FPutSerial { 0 };
    XShmSegmentInfo FInfo {};
    std::vector<uint32_t> FPixels;
};

} // namespace tarvo
