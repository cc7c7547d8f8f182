#pragma once

// Trying a design-time package in a child process before the designer
// loads it: a package whose registration crashes or never returns takes
// the child down, not the designer.
//
// The child is the designer program itself, started without a shell with
// the hidden argument --probe-package PATH (RunPackageProbe): it registers
// what the designer registers, loads the package and runs its registration,
// and exits 0, or prints the error and exits 1. The parent waits for it at
// most the time given, then kills it (with its process group).

#include <string>

namespace tarvo::krdesign {

inline constexpr const char* ProbeArgument = "--probe-package";
inline constexpr int DefaultProbeTimeoutMs = 5000;

struct TProbeResult {
    bool Passed { false };
    // Why it did not pass: "crashed with signal 11 (Segmentation fault)",
    // "did not finish registering within 5 s", or what the child printed.
    std::string Reason;
};

// Runs program with ProbeArgument and path, and says how it went.
TProbeResult ProbePackage(const std::string& program, const std::string& path, int timeoutMs = DefaultProbeTimeoutMs);

// The child's side: returns the exit status for the probe.
int RunPackageProbe(const std::string& path);

} // namespace tarvo::krdesign
