#pragma once

// A private virtual X server for a test program: started on the first free
// display from :90 upward, stopped when the program ends (or dies: the
// server gets SIGKILL when its parent goes).

#include "tests/support/ServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvo::test {

class TXvfb {
public:
    TXvfb() = default;
    TXvfb(const TXvfb&) = delete;
    TXvfb& operator=(const TXvfb&) = delete;
    ~TXvfb() { Stop(); }

    // The Xvfb program on PATH, or "" when it is not installed.
    static std::string FindBinary() { return FindOnPath("Xvfb"); }

    // Starts binary on the first display from :90 that no other server
    // holds, with one screen of the given size and depth. The server
    // reports its display number on a pipe once it accepts connections; a
    // server that finds the display taken exits without reporting, and the
    // next number is tried. Raises std::runtime_error when no display works.
    void Start(const std::string& binary, const std::string& screen = "1024x768x24")
    {
        for (int number = 90; number < 190; ++number)
            if (TryDisplay(binary, number, screen))
                return;
        throw std::runtime_error("could not start " + binary + " on any display from :90 to :189");
    }

    void Stop() { StopServer(FPid); }

    bool Running() const { return FPid > 0; }
    const std::string& Display() const { return FDisplay; }

private:
    bool TryDisplay(const std::string& binary, int number, const std::string& screen)
    {
        int fds[2];
        if (pipe(fds) != 0)
            throw std::runtime_error("pipe failed");
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        std::string display = ":" + std::to_string(number);
        std::string fd = std::to_string(fds[1]);
        // The pipe's writing end stays open in the server, which writes its
        // display number there.
        pid_t pid = StartServer({ binary, display, "-nolisten", "tcp", "-noreset", "-screen", "0", screen, "-displayfd", fd });
        close(fds[1]);
        std::string reported;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (reported.find('\n') == std::string::npos) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            pollfd p { fds[0], POLLIN, 0 };
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
                continue;
            char buffer[32];
            ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0)
                break; // the server exited: the display is taken
            reported.append(buffer, static_cast<size_t>(n));
        }
        close(fds[0]);
        if (reported.find('\n') != std::string::npos) {
            FPid = pid;
            FDisplay = display;
            return true;
        }
        StopServer(pid, SIGKILL);
        return false;
    }

    pid_t FPid { -1 };
    std::string FDisplay;
};

} // namespace tarvo::test
