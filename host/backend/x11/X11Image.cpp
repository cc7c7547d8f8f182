/*
 * Keeps one window's pixels in an image of 32-bit words and draws areas of it on the server. The
 * constructor first tries a shared-memory segment that the server reads directly, and otherwise
 * wraps a vector owned here in an ordinary XImage. Fill copies bitmap rows into the image and Put
 * sends the same area. With shared memory, Put marks the image pending, and Fill waits for the
 * server unless Completed cleared the mark first.
 */
#include "host/core/Exceptions.h"

#include "host/backend/x11/X11Image.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <string>

namespace tarvo {

// Sizes are raised to at least 1, so a 0 x 0 form still gets a 1 x 1 image.
TX11Image::TX11Image(TX11Connection& connection, int width, int height)
    : FConnection(connection)
    , FWidth(std::max(width, 1))
    , FHeight(std::max(height, 1))
{
    // FImage is set only when attaching succeeds, so any failure falls through to plain memory.
    if (FConnection.SharedMemory() && AttachShared())
        return;
    // Plain memory. The image says our byte order; Xlib converts when the
    // server's differs.
    FPixels.assign(static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight), 0);
    Display* display = FConnection.XDisplay();
    FImage = XCreateImage(display, FConnection.XVisual(), static_cast<unsigned>(FConnection.Depth()), ZPixmap, 0,
        reinterpret_cast<char*>(FPixels.data()), static_cast<unsigned>(FWidth), static_cast<unsigned>(FHeight), 32,
        FWidth * 4);
    if (!FImage)
        throw EOutOfResources("X11 backend: cannot make a " + std::to_string(FWidth) + " x " + std::to_string(FHeight)
            + " image for a window");
    FImage->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
}

bool TX11Image::AttachShared()
{
    Display* display = FConnection.XDisplay();
    XImage* image = XShmCreateImage(display, FConnection.XVisual(), static_cast<unsigned>(FConnection.Depth()), ZPixmap,
        nullptr, &FInfo, static_cast<unsigned>(FWidth), static_cast<unsigned>(FHeight));
    if (!image)
        return false;
    // Fill indexes rows as FWidth words, so padded rows or other pixel sizes are refused; width
    // 100 needs exactly 400 bytes a line.
    if (image->bits_per_pixel != 32 || image->bytes_per_line != FWidth * 4) {
        XDestroyImage(image);
        return false;
    }
    FInfo.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(FHeight),
        IPC_CREAT | 0600);
    if (FInfo.shmid < 0) {
        XDestroyImage(image);
        return false;
    }
    void* address = shmat(FInfo.shmid, nullptr, 0);
    // Marked for removal now: the segment goes when both sides detach,
    // even if the process dies.
    shmctl(FInfo.shmid, IPC_RMID, nullptr);
    // shmat reports failure as (void*)-1, not nullptr.
    if (address == reinterpret_cast<void*>(-1)) {
        XDestroyImage(image);
        return false;
    }
    FInfo.shmaddr = image->data = static_cast<char*>(address);
    FInfo.readOnly = True;
    bool attached = false;
    // Trap waits for the server, so a refused attach shows here as an error code.
    int error = FConnection.Trap([&] { attached = XShmAttach(display, &FInfo); });
    if (!attached || error != 0) {
        shmdt(address);
        // Cleared first so XDestroyImage does not free the detached segment's address.
        image->data = nullptr;
        XDestroyImage(image);
        return false;
    }
    FImage = image;
    FShared = true;
    return true;
}

TX11Image::~TX11Image()
{
    if (!FImage)
        return;
    if (FShared) {
        XShmDetach(FConnection.XDisplay(), &FInfo);
        shmdt(FInfo.shmaddr);
    }
    // The pixels are not Xlib's to free.
    FImage->data = nullptr;
    XDestroyImage(FImage);
}

void TX11Image::Fill(const uint32_t* pixels, const TRect& area)
{
    // An area of (-5,-5)-(10,10) on a 100 x 100 image becomes (0,0)-(10,10).
    TRect r = IntersectRect(area, Rect(0, 0, FWidth, FHeight));
    if (r.IsEmpty())
        return;
    if (FPending) {
        // The server reads shared memory while it handles the put request;
        // once a round trip has come back, it is done with it.
        XSync(FConnection.XDisplay(), False);
        FPending = false;
    }
    auto* base = reinterpret_cast<uint32_t*>(FImage->data);
    for (int y = r.Top; y < r.Bottom; ++y) {
        // The source rows must be FWidth words apart, the stride of an image-sized bitmap.
        const uint32_t* source = pixels + static_cast<size_t>(y) * static_cast<size_t>(FWidth);
        uint32_t* target = base + static_cast<size_t>(y) * static_cast<size_t>(FWidth);
        // A 32-bit visual takes the top byte as alpha: make it opaque.
        for (int x = r.Left; x < r.Right; ++x)
            target[x] = source[x] | 0xFF000000u;
    }
}

void TX11Image::Put(Drawable drawable, GC gc, const TRect& area)
{
    TRect r = IntersectRect(area, Rect(0, 0, FWidth, FHeight));
    if (r.IsEmpty())
        return;
    Display* display = FConnection.XDisplay();
    if (FShared) {
        // This is the serial the put request will carry, so a completion event at or after it
        // clears the pending mark.
        FPutSerial = NextRequest(display);
        XShmPutImage(display, drawable, gc, FImage, r.Left, r.Top, r.Left, r.Top, static_cast<unsigned>(r.Width()),
            static_cast<unsigned>(r.Height()), True);
        FPending = true;
    } else {
        // XPutImage sends the pixels with the request itself, so nothing is left pending.
        XPutImage(display, drawable, gc, FImage, r.Left, r.Top, r.Left, r.Top, static_cast<unsigned>(r.Width()),
            static_cast<unsigned>(r.Height()));
    }
}

} // namespace tarvo
