/*
 * Tests StartDetachedProcess by launching /bin/sh scripts that record what they see of their own
 * process in a report file, then reading that report. The started program is detached, so the
 * tests cannot wait for it and poll for the report instead. The checks cover exact argument
 * passing, that the caller is not the parent and keeps no child, the new session, closed
 * descriptors, reset signal handling, and the messages for programs that cannot start.
 */
#include "host/core/Process.h"

#include "host/core/Exceptions.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tarvo {
namespace {

// Waits, in real time, for the started program to leave its report.
std::string Report(const test::TempDir& dir)
{
    // Polls every 5 ms for up to 10 seconds; on timeout the placeholder text fails the comparison
    // with a readable value instead of hanging.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(dir.File("report"))) {
        if (std::chrono::steady_clock::now() > deadline)
            return "(no report)";
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return dir.Read("report");
}

// Runs a shell script as the program (the script, not the launcher, is the
// shell here). It writes its report under a temporary name first, so the
// report appears whole.
void StartScript(const test::TempDir& dir, const std::string& script, const std::vector<std::string>& args = {})
{
    // With -c, the word after the script becomes $0 and later words become $1 onwards, so "sh"
    // keeps every given argument in "$@". exec redirects all the script's output into report.part,
    // and the mv stays within one folder.
    std::vector<std::string> argv { "/bin/sh", "-c",
        "exec > '" + dir.File("report.part") + "'; " + script + "; mv '" + dir.File("report.part") + "' '"
            + dir.File("report") + "'",
        "sh" };
    argv.insert(argv.end(), args.begin(), args.end());
    StartDetachedProcess(argv);
}

TEST(ProcessTest, ArgumentsReachTheProgramExactlyAsGiven)
{
    test::TempDir dir;
    // Spaces, an empty string, quotes, a variable, glob and separator characters, a percent sign,
    // a backslash and non-ASCII text would all change if anything in between re-parsed the words
    // as shell input.
    const std::vector<std::string> args { "plain", "two words", "", "\"quoted\"", "$HOME", "*", "a;b|c", "100%",
        "back\\slash", "größe" };
    // Each argument is printed in brackets on its own line, so an empty one still shows as [] and
    // word boundaries are visible.
    StartScript(dir, "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done", args);
    std::string expected;
    for (const std::string& a : args)
        expected += "[" + a + "]\n";
    EXPECT_EQ(Report(dir), expected);
}

TEST(ProcessTest, TheProgramIsNoChildOfTheCallerAndLeavesNoZombie)
{
    test::TempDir dir;
    // $PPID is the parent of the script's shell, which must not be this test process.
    StartScript(dir, "echo $PPID");
    std::string report = Report(dir);
    EXPECT_NE(report, std::to_string(getpid()) + "\n");
    errno = 0;
    // With WNOHANG, -1 with ECHILD means the caller has no children at all, not even ended ones
    // awaiting reaping.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD) << "no child of ours, running or ended, is left";
}

TEST(ProcessTest, TheProgramGetsItsOwnSessionNoOtherFilesAndDefaultSignals)
{
    test::TempDir dir;
    // A descriptor the caller leaves open across exec, and an ignored signal.
    constexpr int Stray = 57;
    // dup2 leaves close-on-exec clear on descriptor 57, so only the launcher can keep it from the
    // program.
    ASSERT_EQ(dup2(STDERR_FILENO, Stray), Stray);
    // An ignored disposition survives exec, so the program inherits it unless the launcher resets
    // it.
    auto oldPipe = signal(SIGPIPE, SIG_IGN);
    // In /proc stat the line reads pid (comm) state ppid pgrp session ...; removing everything up
    // to ") " puts state first, so field 4 is the session. SigIgn is a hexadecimal mask whose bit
    // n - 1 marks signal n as ignored.
    StartScript(dir,
        "echo $$ $(sed 's/.*) //' /proc/$$/stat | cut -d' ' -f4); grep SigIgn /proc/$$/status | cut -f2; "
        "ls /proc/self/fd");
    std::string report = Report(dir);
    // The caller's state is restored only after the report, because it has to be in place while
    // the program starts.
    signal(SIGPIPE, oldPipe);
    close(Stray);

    std::istringstream lines(report);
    std::string pid, session, ignored;
    lines >> pid >> session >> ignored;
    EXPECT_EQ(pid, session) << "it leads a session of its own: " << report;
    EXPECT_EQ((std::stoull(ignored, nullptr, 16) >> (SIGPIPE - 1)) & 1, 0u) << "SIGPIPE is not ignored: " << report;
    // What is left are the descriptors of ls itself.
    std::vector<std::string> descriptors;
    for (std::string fd; lines >> fd;)
        descriptors.push_back(fd);
    // Descriptor 57 must not appear among them.
    EXPECT_EQ(descriptors, (std::vector<std::string> { "0", "1", "2", "3" })) << report;
}

TEST(ProcessTest, AProgramThatCannotStartIsReported)
{
    test::TempDir dir;
    dir.Write("not executable", "#!/bin/sh\n");
    struct Case {
        const char* name;
        std::vector<std::string> argv;
        std::string message;
    };
    // Each message is matched as a substring, so a case can fix the whole text or only the system
    // error part.
    const Case cases[] = {
        { "not on the path", { "tarvo-no-such-program-here" },
            "Cannot start \"tarvo-no-such-program-here\": No such file or directory" },
        { "a missing path", { dir.File("nothing") }, "Cannot start \"" + dir.File("nothing") + "\": No such file" },
        { "not executable", { dir.File("not executable") }, "Permission denied" },
        { "a folder", { dir.Path() }, "Permission denied" },
        { "no program", {}, "No program to start" },
        { "an empty name", { "" }, "No program to start" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            StartDetachedProcess(c.argv);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
        }
        // After each failed start the caller must still have no child, running or ended.
        errno = 0;
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    }
}

} // namespace
} // namespace tarvo
