#pragma once

// What the Wayland backend tests share: one private weston for the whole
// test program, a fixture that installs the Wayland backend on it, and the
// stopwatch demo form.

#include "controls/KrRegisterClasses.h"
#include "host/backend/wayland/WaylandBackend.h"
#include "host/backend/wayland/WaylandConnection.h"
#include "host/backend/wayland/WaylandWindow.h"
#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/core/Exceptions.h"
#include "host/streaming/FormReader.h"
#include "skin/KrSkin.h"
#include "tests/support/ServerEnvironment.h"
#include "tests/wayland/Weston.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace tarvo::test {

using WestonEnvironment = TServerEnvironment<TWeston>;

inline WestonEnvironment* const Weston
    = static_cast<WestonEnvironment*>(testing::AddGlobalTestEnvironment(new WestonEnvironment("weston", "Wayland backend", "weston")));

// The socket of a compositor as an absolute path, which needs no
// XDG_RUNTIME_DIR.
inline std::string SocketPath(const TWeston& weston) { return weston.RuntimeDir() + "/" + weston.Socket(); }

// The stopwatch demo form with its Aurora skin.
inline std::unique_ptr<TForm> LoadStopwatch()
{
    RegisterKrClasses();
    std::unique_ptr<TComponent> root = CreateComponentFromFile(TARVO_SOURCE_DIR "/examples/demo/stopwatch.form");
    auto* form = dynamic_cast<TForm*>(root.get());
    if (!form)
        throw Exception("stopwatch.form holds no form");
    root.release();
    return std::unique_ptr<TForm>(form);
}

inline TKrSkin* SkinOf(TForm& form)
{
    for (int i = 0; i < form.ComponentCount(); ++i)
        if (auto* skin = dynamic_cast<TKrSkin*>(form.Components(i)))
            return skin;
    return nullptr;
}

// Installs the Wayland backend on the private compositor for each test.
class WaylandFixture : public testing::Test {
protected:
    void SetUp() override
    {
        if (Weston->Missing)
            GTEST_SKIP() << "weston is not installed";
        ASSERT_TRUE(Weston->Server.Running()) << Weston->Error;
        InstallBackend(SocketPath(Weston->Server));
    }
    void TearDown() override { Application().SetBackend(nullptr); }

    void InstallBackend(const std::string& socket)
    {
        std::unique_ptr<TBackend> backend = CreateWaylandBackend(socket);
        ASSERT_NE(backend, nullptr) << WaylandConnectError();
        Backend = dynamic_cast<TWaylandBackend*>(backend.get());
        Application().SetBackend(std::move(backend));
    }

    TWaylandConnection& Connection() const { return Backend->Connection(); }
    TWaylandWindow* WindowOf(const TForm& form) const { return Backend->WindowOf(form); }

    // Runs the event loop until done, at most 5 s.
    bool PumpUntil(const std::function<bool()>& done)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            Connection().Roundtrip();
            Application().ProcessMessages();
            if (done())
                return true;
            Application().Backend().ProcessEvents(5);
        }
        return false;
    }

    // Shows the form and waits until its first buffer is committed.
    void ShowForm(TForm& form)
    {
        form.Show();
        ASSERT_TRUE(PumpUntil([&] {
            TWaylandWindow* w = WindowOf(form);
            return w && w->Mapped() && w->Commits() > 0;
        })) << "the form's surface was never configured and drawn";
    }

    TWaylandBackend* Backend { nullptr };
};

} // namespace tarvo::test
