/*
 * Spawns the built krskin program directly, with no shell, passing the given arguments. It sends
 * the child's standard output and error to two files in a temporary directory, waits for it to
 * end, and returns its exit status along with both captured texts.
 */
#pragma once

// Runs the built krskin program (KRSKIN_PATH) without a shell and collects
// what it prints.

#include "tests/support/TempDir.h"

#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace tarvo::test {

struct Result {
    int Status { -1 };
    std::string Out, Err;
};

inline Result Krskin(const std::vector<std::string>& args)
{
    TempDir capture;
    const std::string out = capture.File("out"), err = capture.File("err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // argv[0] is the program path itself, followed by the caller's arguments in order.
    std::vector<std::string> all = { KRSKIN_PATH };
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The char pointers point into the strings held by all, so all must stay alive until
    // posix_spawn has returned.
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    Result result;
    pid_t pid = 0;
    if (posix_spawn(&pid, KRSKIN_PATH, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child ended by a signal leaves Status at -1, just as a failed spawn does.
        result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    result.Out = capture.Read("out");
    result.Err = capture.Read("err");
    return result;
}

} // namespace tarvo::test
