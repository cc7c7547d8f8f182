/*
 * ProbePackage starts the program with its input and output on /dev/null and its stderr on a pipe.
 * It then loops: it checks for exit without blocking, checks the deadline and drains the pipe,
 * until the child exits or is killed. The exit status then becomes a TProbeResult. The parent
 * closes its write end right after spawning, so the child alone holds it open. TFd closes the read
 * end on every return. RunPackageProbe is the child's side: it registers classes, loads the
 * package and exits with 0 or 1.
 */
#include "apps/krdesign/PackageProbe.h"

#include "controls/KrRegisterClasses.h"
#include "host/core/Unicode.h"
#include "host/designer/Package.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tarvo::krdesign {

namespace {

// The longest error text of a child that is kept.
constexpr size_t MaxReason = 600;

// 5000 gives "5 s"; 2500 gives "2500 ms".
std::string Duration(int milliseconds)
{
    if (milliseconds % 1000 == 0)
        return std::to_string(milliseconds / 1000) + " s";
    return std::to_string(milliseconds) + " ms";
}

// Closes a descriptor when it goes.
struct TFd {
    int Fd { -1 };
    ~TFd()
    {
        if (Fd >= 0)
            close(Fd);
    }
};

} // namespace

TProbeResult ProbePackage(const std::string& program, const std::string& path, int timeoutMs)
{
    int fds[2];
    // Close-on-exec keeps both ends out of the child. The descriptor that dup2 makes as the
    // child's stderr does not carry the flag, so only that copy survives the exec.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return { false, std::string("cannot start the probe: ") + std::strerror(errno) };
    TFd readEnd { fds[0] }, writeEnd { fds[1] };

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.Fd, 2);
    // Its own process group, so that killing it takes whatever it started;
    // default signal handling and no blocked signals, whatever ours are.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    // Group 0 makes the child lead a group whose id is its pid, which kill(-pid) then targets.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    // argv points into args, which must outlive posix_spawn; data() gives the non-const pointers
    // that argv needs.
    std::vector<std::string> args { program, ProbeArgument, path };
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns the error number instead of setting errno, so it is passed to strerror
    // directly.
    int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // Set to -1 after closing, so TFd does not close the descriptor a second time.
    close(writeEnd.Fd);
    writeEnd.Fd = -1;
    if (spawned != 0)
        return { false, "cannot start " + program + ": " + std::strerror(spawned) };

    std::string output;
    // Waits up to waitMs and reads at most one buffer. Past 64 KiB the data is still read but
    // dropped, so the child never stalls on a full pipe.
    auto drain = [&](int waitMs) {
        pollfd p { readEnd.Fd, POLLIN, 0 };
        if (poll(&p, 1, waitMs) <= 0)
            return;
        char buffer[4096];
        ssize_t n = read(readEnd.Fd, buffer, sizeof buffer);
        if (n > 0 && output.size() < 64 * 1024)
            output.append(buffer, static_cast<size_t>(n));
    };
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            return { false, std::string("lost the probe: ") + std::strerror(errno) };
        // The blocking waitpid after the kills reaps the child, so no zombie is left.
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return { false, "did not finish registering within " + Duration(timeoutMs) };
        }
        // The 10 ms poll also paces the loop between waitpid checks.
        drain(10);
    }
    // Collects what the child wrote before exiting, stopping at the first read that adds nothing
    // or after 100 reads.
    for (int i = 0; i < 100; ++i) {
        size_t before = output.size();
        drain(0);
        if (output.size() == before)
            break;
    }

    if (WIFSIGNALED(status)) {
        int signal = WTERMSIG(status);
        const char* name = strsignal(signal);
        return { false, "crashed with signal " + std::to_string(signal) + (name ? std::string(" (") + name + ")" : "") };
    }
    // -1 when the child neither exited nor was signalled.
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 0)
        return { true, {} };
    std::string reason = Trim(output);
    // Long output is cut to 600 characters with "..." added; empty output falls back to the exit
    // status.
    if (reason.size() > MaxReason)
        reason = reason.substr(0, MaxReason) + "...";
    if (reason.empty())
        reason = "the probe exited with status " + std::to_string(code);
    return { false, reason };
}

// Registers the same classes the designer registers before the package loads, so the package's
// registration sees the same classes in the child as in the designer.
int RunPackageProbe(const std::string& path)
{
    try {
        RegisterKrClasses();
        std::unique_ptr<TPackage> package = LoadPackage(path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        std::fflush(stderr);
        std::_Exit(1);
    }
    // The child is done: nothing of it needs to be taken down in order.
    std::fflush(stderr);
    // _Exit skips static destructors and exit handlers and does not flush stdio, hence the flush
    // before it.
    std::_Exit(0);
}

} // namespace tarvo::krdesign
