#pragma once

// A server program (Xvfb, weston) that a whole test program shares: started
// before the first test, stopped after the last, after the application's
// backend has let go of it. When the program is not installed, or does not
// start, the tests say so (Missing, Error) and skip.

#include "host/controls/Application.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <string>
#include <utility>

namespace tarvo::test {

template<typename TServer>
class TServerEnvironment : public testing::Environment {
public:
    // program and package name what is missing; tests names what skips.
    TServerEnvironment(std::string program, std::string tests, std::string package)
        : FProgram(std::move(program))
        , FTests(std::move(tests))
        , FPackage(std::move(package))
    {
    }

    void SetUp() override
    {
        std::string binary = TServer::FindBinary();
        if (binary.empty()) {
            std::fprintf(stderr, "\n*** %s is not installed: every %s test is SKIPPED (Debian package: %s) ***\n\n",
                FProgram.c_str(), FTests.c_str(), FPackage.c_str());
            Missing = true;
            return;
        }
        try {
            Server.Start(binary);
        } catch (const std::exception& e) {
            Error = e.what();
        }
    }
    void TearDown() override
    {
        // Connections go before their server does.
        Application().SetBackend(nullptr);
        Server.Stop();
    }

    TServer Server;
    bool Missing { false };
    std::string Error;

private:
    std::string FProgram;
    std::string FTests;
    std::string FPackage;
};

} // namespace tarvo::test
