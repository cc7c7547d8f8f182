#pragma once

// What the fixtures that run a server program for a test (Xvfb, weston)
// share: finding the program, starting it as a child that dies with the
// test, stopping it, and a private runtime folder.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace tarvo::test {

// The program called name on PATH, or "" when it is not installed.
inline std::string FindOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (end > start && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

// Starts args[0] with args as a child that gets SIGKILL when the test
// process goes. Its standard input is /dev/null, its output and errors go
// to logFile ("" for /dev/null). prepare runs in the child before the
// program starts (to set its environment). Raises std::runtime_error when
// the child cannot be made; a program that cannot start exits with 127.
inline pid_t StartServer(std::vector<std::string> args, const std::string& logFile = "",
    const std::function<void()>& prepare = {})
{
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid > 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    int null = open("/dev/null", O_RDWR);
    int out = logFile.empty() ? null : open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    dup2(null, 0);
    dup2(out, 1);
    dup2(out, 2);
    if (prepare)
        prepare();
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

// Ends a server with signal and waits for it; pid becomes -1.
inline void StopServer(pid_t& pid, int signal = SIGTERM)
{
    if (pid <= 0)
        return;
    kill(pid, signal);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
}

// A fresh folder /tmp/<prefix>-XXXXXX that only this user may enter, as a
// Wayland runtime folder must be.
inline std::string MakePrivateFolder(const std::string& prefix)
{
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    chmod(pattern.c_str(), 0700);
    return pattern;
}

// Removes a folder made by MakePrivateFolder with what it holds; folder
// becomes "".
inline void RemovePrivateFolder(std::string& folder)
{
    if (folder.empty())
        return;
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    folder.clear();
}

} // namespace tarvo::test
