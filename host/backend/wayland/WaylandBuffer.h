#pragma once

// One shared-memory buffer of a Wayland surface. Internal to the backend.

#include "host/core/Types.h"

#include <cstdint>
#include <functional>

struct wl_buffer;
struct wl_shm;

namespace tarvo {

// Width x Height pixels of WL_SHM_FORMAT_ARGB8888: 32-bit words
// 0xAARRGGBB with premultiplied alpha, top-down rows of Width words. The
// memory is a sealed-off memfd mapped into both processes; the compositor
// reads it between a commit and its release.
class TWaylandBuffer {
public:
    // Raises EOutOfResources when the memory cannot be made.
    TWaylandBuffer(wl_shm* shm, int width, int height, std::function<void()> released);
    ~TWaylandBuffer();
    TWaylandBuffer(const TWaylandBuffer&) = delete;
    TWaylandBuffer& operator=(const TWaylandBuffer&) = delete;

    wl_buffer* Buffer() const { return FBuffer; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    uint32_t* Pixels() const { return FPixels; }
    // Between a commit and the compositor's release.
    bool Busy() const { return FBusy; }
    void SetBusy() { FBusy = true; }
    // Where the buffer is behind the form (form pixels): refreshed before it
    // is drawn again.
    TRect Stale;

    // The compositor's release.
    void Released();

private:
    wl_buffer* FBuffer { nullptr };
    uint32_t* FPixels { nullptr };
    size_t FBytes { 0 };
    int FWidth;
    int FHeight;
    bool FBusy { false };
    std::function<void()> FReleased;
};

} // namespace tarvo
