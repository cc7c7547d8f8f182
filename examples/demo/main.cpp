// Writes the stopwatch demo's form file and skin files:
//   demogen SKINS_DIR OUT_DIR
// SKINS_DIR holds the sample skins' images (examples/skins).

#include "examples/demo/DemoForm.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: demogen SKINS_DIR OUT_DIR\n");
        return 2;
    }
    try {
        tarvo::demo::WriteDemoFiles(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "demogen: %s\n", e.what());
        return 1;
    }
    return 0;
}
