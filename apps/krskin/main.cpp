/*
 * Runs the krskin command given by the arguments after the program name. Usage errors print the
 * message and the usage text and exit with 2, and any other exception exits with 1.
 */
#include "apps/krskin/Commands.h"

#include "host/core/Exceptions.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return tarvo::krskin::Run(args);
    } catch (const tarvo::krskin::UsageError& e) {
        std::fprintf(stderr, "krskin: %s\n%s", e.what(), tarvo::krskin::UsageText().c_str());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "krskin: %s\n", e.what());
        return 1;
    }
}
