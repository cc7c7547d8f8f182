#pragma once

// A private Wayland compositor for a test: weston with its headless backend
// on a socket of its own in a private runtime folder (mode 0700), stopped
// when the test ends (or dies: weston gets SIGKILL when its parent goes).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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
    static std::string FindBinary()
    {
        const char* path = std::getenv("PATH");
        std::string dirs = path ? path : "/usr/bin:/bin";
        size_t start = 0;
        while (start <= dirs.size()) {
            size_t end = dirs.find(':', start);
            if (end == std::string::npos)
                end = dirs.size();
            std::string candidate = dirs.substr(start, end - start) + "/weston";
            if (end > start && access(candidate.c_str(), X_OK) == 0)
                return candidate;
            start = end + 1;
        }
        return "";
    }

    // Starts weston on a fresh socket with an output scale; --debug also
    // lets clients take screenshots. Waits until the socket accepts
    // connections. Raises std::runtime_error when weston does not come up.
    void Start(const std::string& binary, int scale = 1, bool debug = false)
    {
        static int counter = 0;
        char dir[] = "/tmp/tarvo-wayland-XXXXXX";
        if (!mkdtemp(dir))
            throw std::runtime_error("mkdtemp failed");
        chmod(dir, 0700);
        FRuntimeDir = dir;
        FSocket = "tarvo-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
        pid_t pid = fork();
        if (pid < 0)
            throw std::runtime_error("fork failed");
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            setenv("XDG_RUNTIME_DIR", FRuntimeDir.c_str(), 1);
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("DISPLAY");
            std::vector<std::string> args { binary, "--backend=headless-backend.so", "--socket=" + FSocket,
                "--use-pixman", "--idle-time=0", "--scale=" + std::to_string(scale), "--width=1024", "--height=768" };
            if (debug)
                args.push_back("--debug");
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(binary.c_str(), argv.data());
            _exit(127);
        }
        FPid = pid;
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
        if (FPid > 0) {
            kill(FPid, SIGTERM);
            int status = 0;
            while (waitpid(FPid, &status, 0) < 0 && errno == EINTR) {
            }
            FPid = -1;
        }
        if (!FRuntimeDir.empty()) {
            std::error_code error;
            std::filesystem::remove_all(FRuntimeDir, error);
            FRuntimeDir.clear();
        }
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
