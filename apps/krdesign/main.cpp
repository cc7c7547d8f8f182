/*
 * Passes the arguments after the program name to RunKrdesign and turns its exceptions into exit
 * statuses: 2 plus the usage text for TUsageError, and 1 for any other std::exception.
 */
#include "apps/krdesign/Program.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return tarvo::krdesign::RunKrdesign(args);
    } catch (const tarvo::krdesign::TUsageError& e) {
        std::fprintf(stderr, "krdesign: %s\n", e.what());
        std::fputs(tarvo::krdesign::UsageText().c_str(), stderr);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "krdesign: %s\n", e.what());
        return 1;
    }
}
