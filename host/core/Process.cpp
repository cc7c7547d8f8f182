#include "host/core/Process.h"

#include "host/core/Exceptions.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tarvo {

namespace {

// Spawn attributes and file actions, released on every path.
struct TSpawnSetup {
    posix_spawnattr_t Attr;
    posix_spawn_file_actions_t Actions;
    TSpawnSetup()
    {
        posix_spawnattr_init(&Attr);
        posix_spawn_file_actions_init(&Actions);
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
        flags |= POSIX_SPAWN_SETSID;
#endif
        posix_spawnattr_setflags(&Attr, flags);
        posix_spawnattr_setsigmask(&Attr, &none);
        posix_spawnattr_setsigdefault(&Attr, &all);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
        // The caller's windows, sockets and files are none of its business.
        posix_spawn_file_actions_addclosefrom_np(&Actions, 3);
#endif
    }
    ~TSpawnSetup()
    {
        posix_spawn_file_actions_destroy(&Actions);
        posix_spawnattr_destroy(&Attr);
    }
    TSpawnSetup(const TSpawnSetup&) = delete;
    TSpawnSetup& operator=(const TSpawnSetup&) = delete;
};

} // namespace

void StartDetachedProcess(const std::vector<std::string>& argv)
{
    if (argv.empty() || argv[0].empty())
        throw Exception("No program to start");
    // Everything the intermediate process needs is made here, so that
    // between fork and _exit it only calls posix_spawnp.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    TSpawnSetup setup;

    pid_t middle = fork();
    if (middle < 0)
        throw Exception("Cannot start \"" + argv[0] + "\": " + std::strerror(errno));
    if (middle == 0) {
        pid_t program = 0;
        int error = posix_spawnp(&program, args[0], &setup.Actions, &setup.Attr, args.data(), environ);
        // The exit status carries the error number (0: started).
        _exit(error > 0 && error < 256 ? error : (error == 0 ? 0 : 255));
    }
    int status = 0;
    pid_t waited;
    do
        waited = waitpid(middle, &status, 0);
    while (waited < 0 && errno == EINTR);
    // With SIGCHLD ignored the system reaps the intermediate process itself
    // and its status is lost; the program may well have started.
    if (waited < 0)
        return;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return;
    int error = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    throw Exception("Cannot start \"" + argv[0] + "\": "
        + (error != 0 && error != 255 ? std::string(std::strerror(error)) : std::string("the start failed")));
}

} // namespace tarvo
