/*
 * Tests TPackageLoader, which probes each package library in a child run of the designer program
 * before loading it into this process, and the program's own --packages listing. Krdesign starts
 * that program without a shell, with stdout and stderr sent to temporary files, and returns its
 * exit status and both outputs. The fixture registers the designer classes and adds handle_segv=0
 * to ASAN_OPTIONS before any probe runs. The first test feeds one good and four failing packages
 * through a single loader, then checks which registrations reached this process and the layout of
 * the report table.
 */
#include "apps/krdesign/PackageLoader.h"

#include "apps/krdesign/PackageProbe.h"
#include "host/designer/DesignRegistry.h"
#include "tests/apps/krdesign/DesignerTesting.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace tarvo::krdesign {
namespace {

extern "C" char** environ;

// Status is the exit code, or -1 when the program could not be started or did not exit normally,
// as when a signal ends it.
struct TRun {
    int Status { -1 };
    std::string Out, Err;
};

// Runs the built designer program without a shell and collects its output.
TRun Krdesign(std::vector<std::string> args)
{
    tarvo::test::TempDir capture;
    const std::string out = capture.File("out"), err = capture.File("err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 1 and 2 are opened on the capture files in the child only, so this process's own
    // output is left alone.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // argv[0] is the program path, and the list ends in a null pointer as posix_spawn requires;
    // the pointers stay valid because args lives until the function returns.
    args.insert(args.begin(), KRDESIGN_PATH);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    TRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, KRDESIGN_PATH, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        // Waiting for the child before reading the files means all of its output has been written.
        waitpid(pid, &status, 0);
        run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // The files must be read here, while the temporary directory that holds them still exists.
    run.Out = capture.Read("out");
    run.Err = capture.Read("err");
    return run;
}

// Packages built only for these tests come from the designer's test directory, shared ones from
// the host's.
std::string TestPackage(const std::string& name) { return std::string(KRDESIGN_TEST_PACKAGE_DIR) + "/" + name; }
std::string HostPackage(const std::string& name) { return std::string(TARVO_TEST_PACKAGE_DIR) + "/" + name; }

// True only for a page of that name holding at least one class, so an empty page of that name does
// not count.
bool HasPageNamed(const std::string& name)
{
    for (const TComponentPage& page : ComponentPages())
        if (page.Name == name && !page.Classes.empty())
            return true;
    return false;
}

struct PackageLoaderTest : testing::Test {
    PackageLoaderTest()
    {
        test::RegisterDesignerClasses();
        // A crash must reach the probe as the signal it is, also in a
        // build whose sanitizer would otherwise turn it into a report.
        std::string options = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
        // Any options already set are kept, joined to the new one by a colon, and the variable is
        // overwritten with the result.
        setenv("ASAN_OPTIONS", (options + (options.empty() ? "" : ":") + "handle_segv=0").c_str(), 1);
    }
};

TEST_F(PackageLoaderTest, EachPackageIsProbedAndOnlyOneThatRegistersIsLoaded)
{
    struct Case {
        const char* name;
        std::string path;
        bool loaded;
        const char* reason;
    } cases[] = {
        { "a good one", HostPackage("probe_package.so"), true, "" },
        { "a null write", TestPackage("krdesign_crash_package.so"), false, "crashed with signal 11 (Segmentation fault)" },
        { "a registration that never ends", TestPackage("krdesign_hang_package.so"), false,
            "did not finish registering within 1 s" },
        { "an error in the registration", HostPackage("failing_register_package.so"), false,
            "failed to register: the licence file is missing" },
        { "no file", TestPackage("nothing_here.so"), false, "the file does not exist" },
    };
    // The second argument, 1000, matches the hang case's reason of 1 s.
    TPackageLoader loader(KRDESIGN_PATH, 1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loader.Load(c.path), c.loaded);
        // Each Load adds one record, so back() is the package just tried; its Reason only has to
        // contain the expected text.
        const TPackageRecord& record = loader.Records().back();
        EXPECT_EQ(record.Loaded, c.loaded);
        EXPECT_NE(record.Reason.find(c.reason), std::string::npos) << record.Reason;
    }
    // The good one's registrations are there, none of the failed one's.
    EXPECT_TRUE(HasPageNamed("Probes"));
    EXPECT_FALSE(HasPageNamed("Broken"));
    // front() is the record of the first package tried, the good one.
    EXPECT_EQ(loader.Records().front().Registrations.Components, std::vector<std::string> { "Probes: TProbeComponent" });

    // The table: a header, then a row per package; a loaded one goes on
    // with a line per kind of registration.
    std::string report = loader.Report();
    std::vector<std::string> lines;
    // Splits the report at each newline; a report that ends in a newline yields no empty last
    // entry.
    for (size_t start = 0; start < report.size();) {
        size_t end = report.find('\n', start);
        lines.push_back(report.substr(start, end - start));
        start = end + 1;
    }
    // One header line, three for the loaded package (its row and two continuation lines), and one
    // row for each of the four skipped packages.
    ASSERT_EQ(lines.size(), 1 + 3 + 4u) << report;
    EXPECT_EQ(lines[0].rfind("Package ", 0), 0u);
    // Columns are located by the header's words, so the checks hold whatever widths the table
    // uses.
    size_t status = lines[0].find("Status");
    size_t details = lines[0].find("Registered");
    EXPECT_EQ(lines[1].substr(status), "loaded   page Probes: TProbeComponent");
    // Continuation lines are blank up to the Registered column.
    EXPECT_EQ(lines[2].find_first_not_of(' '), details);
    EXPECT_EQ(lines[2].substr(details), "component editors: TProbeComponent: TProbeEditor");
    EXPECT_EQ(lines[3].substr(details), "property editors: TProbeCaptionProperty");
    // Each row begins with the package's path.
    EXPECT_EQ(lines[4].rfind(TestPackage("krdesign_crash_package.so"), 0), 0u);
    EXPECT_EQ(lines[4].substr(status), "skipped  crashed with signal 11 (Segmentation fault)");
}

TEST_F(PackageLoaderTest, TheProgramListsThePackagesItLoadedAndSkipped)
{
    TRun result = Krdesign({ "--packages", "--package", TestPackage("krdesign_crash_package.so") });
    // A package that crashes its probe is listed as skipped, and the program still exits with 0.
    EXPECT_EQ(result.Status, 0) << result.Err;
    // The library's package is found in the build tree beside the program.
    EXPECT_NE(result.Out.find("Krxd2009.so"), std::string::npos) << result.Out;
    EXPECT_NE(result.Out.find("loaded   page Tarvo Surfaces: TKrComposer, TKrSkin"), std::string::npos) << result.Out;
    EXPECT_NE(result.Out.find("skipped  crashed with signal 11"), std::string::npos) << result.Out;

    result = Krdesign({ "--no-such-option" });
    // An unknown option gives exit status 2 and the usage text on stderr.
    EXPECT_EQ(result.Status, 2);
    EXPECT_NE(result.Err.find("unknown option --no-such-option"), std::string::npos) << result.Err;
    EXPECT_NE(result.Err.find("usage: krdesign"), std::string::npos) << result.Err;
}

} // namespace
} // namespace tarvo::krdesign
