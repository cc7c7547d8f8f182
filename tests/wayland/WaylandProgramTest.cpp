// The Wayland backend under programs: krskin on a compositor, the backend
// choice, and a compositor that goes away.

#include "host/backend/BackendChoice.h"
#include "tests/support/TempDir.h"
#include "tests/wayland/WaylandFixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

// The test process's own environment, copied and filtered for the krskin child below.
extern char** environ;

namespace tarvo {
namespace {

std::string ReadFile(const std::string& path)
{
    // Polled while the child is still writing, so a read may see only part of the file.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sets environment variables for a scope ("" unsets), and restores them.
class TEnv {
public:
    // Each variable's prior value is saved before it is changed; an empty value unsets, so a case
    // cannot set a variable to the empty string.
    TEnv(std::initializer_list<std::pair<const char*, std::string>> values)
    {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name);
            // An empty optional marks a variable that was unset, which the destructor then unsets
            // again rather than setting it to an empty value.
            FSaved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            if (value.empty())
                unsetenv(name);
            else
                setenv(name, value.c_str(), 1);
        }
    }
    ~TEnv()
    {
        for (const auto& [name, value] : FSaved)
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
    }

private:
    // Names are kept as pointers, so they must outlive the object; the callers pass string
    // literals.
    std::vector<std::pair<const char*, std::optional<std::string>>> FSaved;
};

TEST(BackendChoice, TheEnvironmentChoosesAndTarvoBackendOverrides)
{
    struct TCase {
        const char* Name;
        std::string Requested, Wayland, Display;
        TBackendKind Kind;
        // Whether TARVO_BACKEND made the choice rather than the display variables.
        bool Requested_;
    };
    // With no TARVO_BACKEND, WAYLAND_DISPLAY wins over DISPLAY; a DISPLAY where no X server
    // answers (:250) falls back to headless, and any TARVO_BACKEND value overrides both.
    const TCase cases[] = {
        { "WAYLAND_DISPLAY set", "", "wayland-7", "", bkWayland, false },
        { "WAYLAND_DISPLAY before DISPLAY", "", "wayland-7", ":5", bkWayland, false },
        { "no X display answers", "", "", ":250", bkHeadless, false },
        { "nothing set", "", "", "", bkHeadless, false },
        { "TARVO_BACKEND=headless", "headless", "wayland-7", "", bkHeadless, true },
        { "TARVO_BACKEND=x11", "x11", "wayland-7", "", bkX11, true },
        { "TARVO_BACKEND=wayland", "wayland", "", "", bkWayland, true },
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Name);
        // Restored at the end of each iteration, so each case starts from the test's own
        // environment.
        TEnv env { { "TARVO_BACKEND", t.Requested }, { "WAYLAND_DISPLAY", t.Wayland }, { "DISPLAY", t.Display } };
        TBackendChoice choice = ChooseBackend();
        EXPECT_EQ(choice.Kind, t.Kind);
        EXPECT_EQ(choice.Requested, t.Requested_);
    }
    TEnv env { { "TARVO_BACKEND", "gtk" } };
    // An unknown backend name is an error, not a fallback.
    EXPECT_THROW(ChooseBackend(), Exception);
}

TEST(BackendChoice, ABackendThatCannotStartSaysWhy)
{
    // Turns a missing exception into a string that fails the comparison, so the expectation
    // reports it instead of the test stopping.
    auto message = [](const std::function<void()>& start) {
        try {
            start();
        } catch (const Exception& e) {
            return std::string(e.what());
        }
        return std::string("(no exception)");
    };
    {
        TEnv env { { "TARVO_BACKEND", "" }, { "WAYLAND_DISPLAY", "" }, { "DISPLAY", "" } };
        EXPECT_EQ(message([] { CreateWindowBackend(); }), "No X display is reachable (DISPLAY is not set)");
    }
    {
        TEnv env { { "TARVO_BACKEND", "x11" }, { "WAYLAND_DISPLAY", "" }, { "DISPLAY", ":250" } };
        EXPECT_EQ(message([] { CreateWindowBackend(); }), "No X display is reachable at \":250\"");
    }
    {
        // A socket path that does not exist; the message must name both the path and the variable
        // that asked for Wayland.
        TEnv env { { "TARVO_BACKEND", "wayland" }, { "WAYLAND_DISPLAY", "/nonexistent/tarvo-socket" }, { "DISPLAY", "" } };
        std::string text = message([] { CreateWindowBackend(); });
        EXPECT_NE(text.find("no Wayland compositor answers at '/nonexistent/tarvo-socket'"), std::string::npos) << text;
        EXPECT_NE(text.find("TARVO_BACKEND=wayland"), std::string::npos) << text;
    }
    {
        TEnv env { { "TARVO_BACKEND", "headless" } };
        EXPECT_EQ(message([] { CreateWindowBackend(); }), "TARVO_BACKEND=headless shows no windows");
        // A requested headless backend still starts through CreateChosenBackend; only
        // CreateWindowBackend refuses it.
        EXPECT_EQ(CreateChosenBackend(ChooseBackend())->Name(), "headless");
    }
}

class WaylandProgramTest : public test::WaylandFixture { };

TEST_F(WaylandProgramTest, WaylandDisplayChoosesTheWaylandBackend)
{
    // An absolute socket path as WAYLAND_DISPLAY, as SocketPath builds it; the fixture's own
    // backend stays installed meanwhile.
    TEnv env { { "TARVO_BACKEND", "" }, { "WAYLAND_DISPLAY", test::SocketPath(test::Weston->Server) },
        { "DISPLAY", "" } };
    std::unique_ptr<TBackend> backend = CreateWindowBackend();
    EXPECT_EQ(backend->Name(), "wayland");
}

// krskin demo on a compositor of its own: it shows the stopwatch there (the
// client's protocol log shows the toplevel and its buffer), and when the
// compositor stops it ends with status 1 and says why.
TEST_F(WaylandProgramTest, KrskinDemoOpensOnWaylandAndEndsWhenTheCompositorGoes)
{
    // A compositor of its own, so stopping it leaves the shared one running for the other tests.
    test::TWeston weston;
    weston.Start(test::TWeston::FindBinary());
    test::TempDir dir;
    std::string out = dir.File("out"), err = dir.File("err");
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        // Any inherited display, backend, runtime-dir or debug setting is dropped, so the child
        // can reach only this compositor.
        for (const char* drop : { "DISPLAY=", "WAYLAND_DISPLAY=", "TARVO_BACKEND=", "XDG_RUNTIME_DIR=", "WAYLAND_DEBUG=" })
            if (entry.starts_with(drop))
                entry.clear();
        if (!entry.empty())
            envs.push_back(entry);
    }
    // Here the socket is given by name, relative to XDG_RUNTIME_DIR, not as an absolute path.
    envs.push_back("WAYLAND_DISPLAY=" + weston.Socket());
    envs.push_back("XDG_RUNTIME_DIR=" + weston.RuntimeDir());
    // libwayland then logs each client request and event to standard error, which goes to the err
    // file that shown() searches.
    envs.push_back("WAYLAND_DEBUG=client");
    // These point into envs, so envs must not change until the spawn is done.
    std::vector<char*> envp;
    for (std::string& e : envs)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args { KRSKIN_PATH, "demo", "-o", dir.File("demo.png") };
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output and error go to files, so the test can read them while it runs
    // and after it ends.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, KRSKIN_PATH, &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Shown: a toplevel, configured, with a buffer attached and committed.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto shown = [&] {
        std::string log = ReadFile(err);
        // Each search starts where the previous one matched, so the three requests must appear in
        // this order: toplevel, configure acknowledged, buffer attached.
        size_t toplevel = log.find(".get_toplevel(new id xdg_toplevel@");
        size_t configure = toplevel == std::string::npos ? toplevel : log.find(".ack_configure(", toplevel);
        return configure != std::string::npos && log.find(".attach(wl_buffer@", configure) != std::string::npos;
    };
    while (!shown() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(shown()) << ReadFile(err).substr(0, 4000);

    // From here the child has to notice the lost connection and exit by itself.
    weston.Stop();
    int status = -1;
    // Polls without blocking for up to ten seconds past the first deadline.
    while (std::chrono::steady_clock::now() < deadline + std::chrono::seconds(10)) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!WIFEXITED(status) && !WIFSIGNALED(status)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "krskin kept running without its compositor";
    }
    ASSERT_TRUE(WIFEXITED(status));
    // Exit status 1 is the expected ending for a lost compositor.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // What it printed before is not lost on the way out.
    EXPECT_NE(ReadFile(out).find("Drag the stopwatch"), std::string::npos) << ReadFile(out);
    // On failure only the last 2000 characters of the log are shown.
    EXPECT_NE(ReadFile(err).find("tarvo: lost the connection to the Wayland compositor"), std::string::npos)
        << ReadFile(err).substr(ReadFile(err).size() > 2000 ? ReadFile(err).size() - 2000 : 0);
}

} // namespace
} // namespace tarvo
