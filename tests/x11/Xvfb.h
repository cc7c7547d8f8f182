#pragma once

// A private virtual X server for a test program: started on the first free
// display from :90 upward, stopped when the program ends (or dies: the
// server gets SIGKILL when its parent goes).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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
    static std::string FindBinary()
    {
        const char* path = std::getenv("PATH");
        std::string dirs = path ? path : "/usr/bin:/bin";
        size_t start = 0;
        while (start <= dirs.size()) {
            size_t end = dirs.find(':', start);
            if (end == std::string::npos)
                end = dirs.size();
            std::string candidate = dirs.substr(start, end - start) + "/Xvfb";
            if (end > start && access(candidate.c_str(), X_OK) == 0)
                return candidate;
            start = end + 1;
        }
        return "";
    }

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

    void Stop()
    {
        if (FPid <= 0)
            return;
        kill(FPid, SIGTERM);
        int status = 0;
        while (waitpid(FPid, &status, 0) < 0 && errno == EINTR) {
        }
        FPid = -1;
    }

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
        pid_t pid = fork();
        if (pid < 0)
            throw std::runtime_error("fork failed");
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            std::vector<std::string> args { binary, display, "-nolisten", "tcp", "-noreset", "-screen", "0", screen,
                "-displayfd", fd };
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(binary.c_str(), argv.data());
            _exit(127);
        }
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
        kill(pid, SIGKILL);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return false;
    }

    pid_t FPid { -1 };
    std::string FDisplay;
};

} // namespace tarvo::test
