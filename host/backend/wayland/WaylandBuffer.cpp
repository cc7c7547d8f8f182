/*
 * Wraps one wl_shm buffer. The constructor sizes a memfd to width*4*height bytes and maps it
 * read-write for drawing through Pixels. It hands the same descriptor to the compositor as a
 * one-buffer pool and listens for the buffer's release event. Released clears the busy flag that
 * SetBusy set, then runs the owner's callback. The destructor destroys the protocol object before
 * unmapping the memory.
 */
#include "host/backend/wayland/WaylandBuffer.h"

#include "host/core/Exceptions.h"

#include <wayland-client.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

namespace tarvo {

namespace {

// The listener's data is the TWaylandBuffer given to wl_buffer_add_listener in the constructor.
// The destructor destroys the wl_buffer first, so no release can reach a deleted object
// afterwards.
void OnRelease(void* data, wl_buffer*) { static_cast<TWaylandBuffer*>(data)->Released(); }

constexpr wl_buffer_listener BufferListener { OnRelease };

} // namespace

TWaylandBuffer::TWaylandBuffer(wl_shm* shm, int width, int height, std::function<void()> released)
    : FWidth(width)
    , FHeight(height)
    , FReleased(std::move(released))
{
    // The pool's size is a 32-bit signed number of bytes.
    if (width <= 0 || height <= 0 || width > std::numeric_limits<int32_t>::max() / 4 / height)
        throw EOutOfResources("Wayland backend: a window of " + std::to_string(width) + " x " + std::to_string(height)
            + " pixels is too large for a shared-memory buffer");
    // Example: 800 x 600 passes the size check and gives a stride of 3200 bytes and FBytes of
    // 1920000.
    int32_t stride = width * 4;
    FBytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
    int fd = memfd_create("tarvo-surface", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(FBytes)) != 0) {
        // errno is saved before close can overwrite it.
        int error = errno;
        if (fd >= 0)
            close(fd);
        throw EOutOfResources(std::string("Wayland backend: cannot make shared memory for a window: ") + std::strerror(error));
    }
    void* map = mmap(nullptr, FBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) {
        int error = errno;
        close(fd);
        throw EOutOfResources(std::string("Wayland backend: cannot map shared memory for a window: ") + std::strerror(error));
    }
    FPixels = static_cast<uint32_t*>(map);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(FBytes));
    FBuffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_ARGB8888);
    // The pool and the descriptor can go right after the buffer is made. The wl_shm protocol keeps
    // pool memory until its buffers are destroyed, and the local mapping stays valid after the
    // file is closed.
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_buffer_add_listener(FBuffer, &BufferListener, this);
    // A new buffer holds nothing of the form yet, so all of it is stale.
    Stale = Rect(0, 0, width, height);
}

TWaylandBuffer::~TWaylandBuffer()
{
    wl_buffer_destroy(FBuffer);
    munmap(FPixels, FBytes);
}

void TWaylandBuffer::Released()
{
    // Cleared before the callback runs, so the callback already sees the buffer as free and may
    // draw into it or reuse it.
    FBusy = false;
    // The callback may delete this buffer: it runs from a copy.
    std::function<void()> released = FReleased;
    if (released)
        released();
}

} // namespace tarvo
