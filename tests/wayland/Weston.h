#pragma once

// A private Wayland compositor for a test: weston with its headless backend
// on a socket of its own in a private runtime folder (mode 0700), stopped
// when the test ends (or dies: weston gets SIGKILL when its parent goes).

#include "tests/support/ServerProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tarvo::test {

class TWeston {
public:
    TWeston() = default;
    TWeston(const TWeston&) = delete;
    TWeston& operator=(const TWeston&) = delete;
    ~TWeston() { Stop(); }

    // The weston program on PATH, or "" when it is not installed.
    static std::string FindBinary() { return FindOnPath("weston"); }

    // Starts weston on a fresh socket with an output scale; --debug also
    // lets clients take screenshots. Waits until the socket accepts
    // connections. Raises std::runtime_error when weston does not come up.
    void Start(const std::string& binary, int scale = 1, bool debug = false)
    {
        static int counter = 0;
        FRuntimeDir = MakePrivateFolder("tarvo-wayland");
        FSocket = "tarvo-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
        std::vector<std::string> args { binary, "--backend=headless-backend.so", "--socket=" + FSocket, "--use-pixman",
            "--idle-time=0", "--scale=" + std::to_string(scale), "--width=1024", "--height=768" };
        if (debug)
            args.push_back("--debug");
        FPid = StartServer(args, "", [this] {
            setenv("XDG_RUNTIME_DIR", FRuntimeDir.c_str(), 1);
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("DISPLAY");
        });
        // The lock file comes before the socket listens; the socket is
        // ready once a connection to it succeeds.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::string socket = FRuntimeDir + "/" + FSocket;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(FPid, &status, WNOHANG) == FPid) {
                FPid = -1;
                throw std::runtime_error("weston exited at start (status " + std::to_string(status) + ")");
            }
            if (std::filesystem::exists(socket) && std::filesystem::exists(socket + ".lock")) {
                // Give the shell client a moment to bind its globals.
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Stop();
        throw std::runtime_error("weston did not open its socket within 20 s");
    }

    void Stop()
    {
        StopServer(FPid);
        RemovePrivateFolder(FRuntimeDir);
    }

    bool Running() const { return FPid > 0; }
    const std::string& Socket() const { return FSocket; }
    const std::string& RuntimeDir() const { return FRuntimeDir; }

private:
    pid_t FPid { -1 };
    std::string FRuntimeDir;
    std::string FSocket;
};

} // namespace tarvo::test
