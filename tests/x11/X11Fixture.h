#pragma once

// What the X11 backend tests share: one private Xvfb for the whole test
// program, a fixture that installs the X11 backend on it, and child
// processes (other X clients) that run while the test keeps the event loop
// going. Include it after the toolkit's headers: it includes Xlib.

#include "host/backend/x11/X11Backend.h"
#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "tests/support/ServerEnvironment.h"
#include "tests/x11/Xvfb.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace tarvo::test {

using XvfbEnvironment = TServerEnvironment<TXvfb>;

inline XvfbEnvironment* const Xvfb
    = static_cast<XvfbEnvironment*>(testing::AddGlobalTestEnvironment(new XvfbEnvironment("Xvfb", "X11 backend", "xvfb")));

// Another process: a program, or a function of the test run in a fork
// (it may open its own X connection, never use the test's). Its standard
// output is collected while the test's event loop runs.
class TChild {
public:
    TChild() = default;
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;
    ~TChild()
    {
        Kill();
        if (FOut >= 0)
            close(FOut);
        if (FIn >= 0)
            close(FIn);
    }

    // Runs argv with input on its standard input; its chatter on standard
    // error is dropped unless showErrors.
    void StartProgram(const std::vector<std::string>& argv, const std::string& input = "", bool showErrors = true)
    {
        // A child that stops reading must not end the test.
        signal(SIGPIPE, SIG_IGN);
        Fork([&] {
            if (!showErrors) {
                int null = open("/dev/null", O_WRONLY);
                dup2(null, 2);
            }
            std::vector<char*> args;
            for (const std::string& a : argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execvp(args[0], args.data());
            return 127;
        });
        FInput = input;
        FWritten = 0;
        fcntl(FIn, F_SETFL, O_NONBLOCK);
        Feed();
    }

    // Runs body in a fork; its return value is the exit status.
    void StartFunction(const std::function<int()>& body)
    {
        Fork(body);
        close(FIn);
        FIn = -1;
    }

    // Keeps the test's event loop going until the child exits, at most
    // timeoutMs. Returns its exit status, or -1 when it was killed for
    // taking too long.
    int WaitPumping(int timeoutMs = 10000) { return WaitAllPumping({ this }, timeoutMs)[0]; }

    // The same for several children at once.
    static std::vector<int> WaitAllPumping(const std::vector<TChild*>& children, int timeoutMs = 10000)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        std::vector<int> statuses(children.size(), -1);
        for (;;) {
            Application().ProcessMessages();
            bool running = false;
            for (size_t i = 0; i < children.size(); ++i)
                running = children[i]->Poll(statuses[i]) || running;
            if (!running)
                return statuses;
            if (std::chrono::steady_clock::now() > deadline) {
                for (TChild* child : children)
                    child->Kill();
                return statuses;
            }
        }
    }

    // Waits (without the event loop) for a line of output from the child.
    bool WaitForOutput(const std::string& text, int timeoutMs = 10000)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Output.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            Drain(10);
        }
        return true;
    }

    // Passes input to the child and collects its output, without waiting.
    void Service() { Drain(0); }

    std::string Output;

private:
    // Collects output; true while the child runs, its status once it ended.
    bool Poll(int& status)
    {
        if (FPid <= 0)
            return false;
        Drain(2);
        int raw = 0;
        if (waitpid(FPid, &raw, WNOHANG) != FPid)
            return true;
        FPid = -1;
        Drain(0);
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return false;
    }

    void Kill()
    {
        if (FPid <= 0)
            return;
        kill(FPid, SIGKILL);
        waitpid(FPid, nullptr, 0);
        FPid = -1;
    }

    void Fork(const std::function<int()>& body)
    {
        int out[2], in[2];
        if (pipe(out) != 0 || pipe(in) != 0)
            throw std::runtime_error("pipe failed");
        std::fflush(stdout);
        std::fflush(stderr);
        FPid = fork();
        if (FPid < 0)
            throw std::runtime_error("fork failed");
        if (FPid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[0]);
            close(in[1]);
            close(out[0]);
            close(out[1]);
            int status = body();
            std::fflush(stdout);
            _exit(status);
        }
        close(in[0]);
        close(out[1]);
        FIn = in[1];
        FOut = out[0];
        fcntl(FOut, F_SETFL, O_NONBLOCK);
    }

    // Writes what the child's input pipe takes now; closes it at the end,
    // so the child sees the end of its input.
    void Feed()
    {
        while (FIn >= 0 && FWritten < FInput.size()) {
            ssize_t n = write(FIn, FInput.data() + FWritten, FInput.size() - FWritten);
            if (n <= 0)
                return;
            FWritten += static_cast<size_t>(n);
        }
        if (FIn >= 0) {
            close(FIn);
            FIn = -1;
        }
    }

    void Drain(int waitMs)
    {
        Feed();
        pollfd p { FOut, POLLIN, 0 };
        if (poll(&p, 1, waitMs) <= 0)
            return;
        char buffer[65536];
        ssize_t n;
        while ((n = read(FOut, buffer, sizeof buffer)) > 0)
            Output.append(buffer, static_cast<size_t>(n));
    }

    pid_t FPid { -1 };
    int FOut { -1 };
    int FIn { -1 };
    std::string FInput;
    size_t FWritten { 0 };
};

// Installs the X11 backend on the private server for each test.
class X11Fixture : public testing::Test {
protected:
    void SetUp() override
    {
        if (Xvfb->Missing)
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(Xvfb->Server.Running()) << Xvfb->Error;
        InstallBackend(itAuto);
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        ASSERT_TRUE(XTestQueryExtension(Dpy(), &eventBase, &errorBase, &major, &minor));
    }
    void TearDown() override { Application().SetBackend(nullptr); }

    void InstallBackend(TX11ImageTransfer transfer)
    {
        std::unique_ptr<TBackend> backend = CreateX11Backend(Xvfb->Server.Display(), transfer);
        ASSERT_NE(backend, nullptr);
        Backend = dynamic_cast<TX11Backend*>(backend.get());
        Application().SetBackend(std::move(backend));
    }

    Display* Dpy() const { return Backend->XDisplay(); }
    Window WindowOf(const TForm& form) const { return Backend->WindowOf(form); }

    // Lets the server finish everything asked so far, then handles the
    // events that came of it.
    void Pump()
    {
        XSync(Dpy(), False);
        Application().ProcessMessages();
    }
    bool PumpUntil(const std::function<bool()>& done)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            Pump();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    void ShowForm(TForm& f)
    {
        f.Show();
        ASSERT_TRUE(PumpUntil([&] { return Viewable(f); }));
        Pump();
    }
    bool Viewable(const TForm& f)
    {
        XWindowAttributes attributes {};
        return XGetWindowAttributes(Dpy(), WindowOf(f), &attributes) && attributes.map_state == IsViewable;
    }

    TX11Backend* Backend { nullptr };
};

} // namespace tarvo::test
