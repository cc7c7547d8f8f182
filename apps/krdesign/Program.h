#pragma once

// The krdesign program: its command line and its start.
//
//   krdesign [FORM] [--package PATH]...   the designer, on FORM or a new form
//   krdesign --packages [--package PATH]...   the packages table, then exit
//
// The library's package is loaded from beside the program (see
// LibraryPackagePlaces); --package loads more. Every package is probed in
// a child process first.

#include "host/core/Exceptions.h"

#include <string>
#include <vector>

namespace tarvo::krdesign {

// Raised for a command line that cannot be run; main prints the usage.
class TUsageError : public Exception {
public:
    using Exception::Exception;
};

std::string UsageText();
int RunKrdesign(const std::vector<std::string>& args);

} // namespace tarvo::krdesign
