#pragma once

// A private Wayland compositor with a real seat: weston with its X11
// backend, running as a client of a private Xvfb. weston's output is one X
// window (the only top-level window of that X server, at 0,0, the size of
// the output), and the X server's pointer and keyboard are weston's seat:
// XTEST input on that window becomes Wayland input for weston's clients,
// with real serials. The test reads the output back from the X window.

#include "tests/wayland/Weston.h"
#include "tests/x11/Xvfb.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tarvo::test {

// A weston that cannot run here for a reason that is no fault of ours (a
// program or module not installed): the tests say so and skip.
struct TNestedWestonMissing : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class TNestedWeston {
public:
    TNestedWeston() = default;
    TNestedWeston(const TNestedWeston&) = delete;
    TNestedWeston& operator=(const TNestedWeston&) = delete;
    ~TNestedWeston() { Stop(); }

    // Starts Xvfb, then weston on it with an output of width x height, and
    // waits until weston's socket accepts connections and its desktop is
    // drawn. Raises TNestedWestonMissing when Xvfb, weston or its X11
    // backend is not installed, std::runtime_error when they do not come up.
    void Start(int width, int height)
    {
        std::string xvfb = TXvfb::FindBinary();
        if (xvfb.empty())
            throw TNestedWestonMissing("Xvfb is not installed (Debian package: xvfb)");
        std::string weston = TWeston::FindBinary();
        if (weston.empty())
            throw TNestedWestonMissing("weston is not installed (Debian package: weston)");
        FWidth = width;
        FHeight = height;
        FXvfb.Start(xvfb, std::to_string(width + 64) + "x" + std::to_string(height + 64) + "x24");
        FDisplay = XOpenDisplay(FXvfb.Display().c_str());
        if (!FDisplay)
            throw std::runtime_error("cannot open the private X display " + FXvfb.Display());
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(FDisplay, &event, &error, &major, &minor))
            throw TNestedWestonMissing("the X server has no XTEST extension");
        StartWeston(weston);
        WaitForDesktop();
        EnterPointer(width - 1, height - 1);
    }

    void Stop()
    {
        StopServer(FPid);
        if (FDisplay) {
            XCloseDisplay(FDisplay);
            FDisplay = nullptr;
        }
        FXvfb.Stop();
        RemovePrivateFolder(FRuntimeDir);
    }

    bool Running() const { return FPid > 0; }
    // The socket as an absolute path (needs no XDG_RUNTIME_DIR).
    std::string SocketPath() const { return FRuntimeDir + "/" + FSocket; }
    const std::string& XDisplayName() const { return FXvfb.Display(); }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }

    // The pointer and keys of the seat, in output coordinates. Each call
    // reaches the X server before it returns; weston reads it from there.
    //
    // weston follows the X pointer by the distance of each motion from the
    // one before, and takes its place only when the pointer enters the
    // window; so the pointer leaves the window (the X screen is larger)
    // and comes back, to the place given.
    void EnterPointer(int x, int y)
    {
        XTestFakeMotionEvent(FDisplay, -1, FOriginX + FWidth + 32, FOriginY + FHeight + 32, CurrentTime);
        MovePointer(x, y);
    }
    void MovePointer(int x, int y)
    {
        XTestFakeMotionEvent(FDisplay, -1, FOriginX + x, FOriginY + y, CurrentTime);
        XSync(FDisplay, False);
    }
    void Button(int button, bool pressed)
    {
        XTestFakeButtonEvent(FDisplay, static_cast<unsigned>(button), pressed ? True : False, CurrentTime);
        XSync(FDisplay, False);
    }
    // A key by its X keysym name ("a", "BackSpace", "Shift_L").
    void Key(const std::string& keysym, bool pressed)
    {
        KeySym sym = XStringToKeysym(keysym.c_str());
        KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(FDisplay, sym);
        if (code == 0)
            throw std::runtime_error("the X server has no key for '" + keysym + "'");
        XTestFakeKeyEvent(FDisplay, code, pressed ? True : False, CurrentTime);
        XSync(FDisplay, False);
    }

    // The output as weston last drew it: width x height words 0x00RRGGBB.
    std::vector<uint32_t> Capture() const
    {
        std::vector<uint32_t> pixels(static_cast<size_t>(FWidth) * FHeight);
        XImage* image = XGetImage(FDisplay, FWindow, 0, 0, static_cast<unsigned>(FWidth),
            static_cast<unsigned>(FHeight), AllPlanes, ZPixmap);
        if (!image)
            throw std::runtime_error("cannot read weston's X window");
        for (int y = 0; y < FHeight; ++y)
            for (int x = 0; x < FWidth; ++x)
                pixels[static_cast<size_t>(y) * FWidth + x] = static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
        XDestroyImage(image);
        return pixels;
    }

    // weston's messages so far, for failure reports.
    std::string Log() const
    {
        std::ifstream in(FRuntimeDir + "/weston.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    void StartWeston(const std::string& binary)
    {
        static int counter = 0;
        FRuntimeDir = MakePrivateFolder("tarvo-seat");
        FSocket = "tarvo-seat-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
        // No screen lock or blanking while a test waits; no user
        // configuration.
        FPid = StartServer({ binary, "--backend=x11-backend.so", "--use-pixman", "--no-config", "--idle-time=0",
                               "--socket=" + FSocket, "--width=" + std::to_string(FWidth),
                               "--height=" + std::to_string(FHeight) },
            FRuntimeDir + "/weston.log", [this] {
                setenv("XDG_RUNTIME_DIR", FRuntimeDir.c_str(), 1);
                setenv("DISPLAY", FXvfb.Display().c_str(), 1);
                unsetenv("WAYLAND_DISPLAY");
                unsetenv("WAYLAND_SOCKET");
            });
        // The socket is listening once weston has made it and its lock
        // file; its output window comes with the backend, before that.
        std::string socket = SocketPath();
        bool ready = PollUntil([&] {
            return std::filesystem::exists(socket) && std::filesystem::exists(socket + ".lock") && FindWindow();
        });
        if (!ready) {
            std::string log = Log();
            bool exited = FPid < 0;
            Stop();
            if (exited && log.find("x11-backend.so") != std::string::npos
                && log.find("Failed to load module") != std::string::npos)
                throw TNestedWestonMissing("weston has no X11 backend (x11-backend.so)");
            throw std::runtime_error(std::string(exited ? "weston exited at start" : "weston did not come up in 20 s")
                + "; its log:\n" + log);
        }
    }

    // weston's output window: the only viewable child of the root.
    bool FindWindow()
    {
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(FDisplay, DefaultRootWindow(FDisplay), &root, &parent, &children, &count))
            return false;
        FWindow = 0;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(FDisplay, children[i], &a) && a.map_state == IsViewable && a.width == FWidth
                && a.height == FHeight) {
                FWindow = children[i];
                FOriginX = a.x;
                FOriginY = a.y;
            }
        }
        if (children)
            XFree(children);
        return FWindow != 0;
    }

    // The desktop shell draws the background last: the bottom row is then
    // no longer black.
    void WaitForDesktop()
    {
        bool drawn = PollUntil([&] {
            std::vector<uint32_t> pixels = Capture();
            return pixels[static_cast<size_t>(FHeight - 1) * FWidth + FWidth / 2] != 0;
        });
        if (!drawn) {
            std::string log = Log();
            Stop();
            throw std::runtime_error("weston's desktop was not drawn within 20 s; its log:\n" + log);
        }
    }

    template<typename TDone>
    bool PollUntil(TDone done)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (FPid > 0 && waitpid(FPid, &status, WNOHANG) == FPid) {
                FPid = -1;
                return false;
            }
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    TXvfb FXvfb;
    ::Display* FDisplay { nullptr };
    ::Window FWindow { 0 };
    int FOriginX { 0 };
    int FOriginY { 0 };
    int FWidth { 0 };
    int FHeight { 0 };
    pid_t FPid { -1 };
    std::string FRuntimeDir;
    std::string FSocket;
};

} // namespace tarvo::test
