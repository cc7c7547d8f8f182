#pragma once

// The design-time packages of a designer session: each one probed in a
// child process first (PackageProbe.h) and loaded only when the probe
// passed, with a record of what happened for the user.

#include "host/designer/DesignRegistry.h"

#include <memory>
#include <string>
#include <vector>

namespace tarvo {
class TPackage;
}

namespace tarvo::krdesign {

// The package the designer loads at start.
inline constexpr const char* LibraryPackageName = "Krxd2009.so";

struct TPackageRecord {
    std::string Path;
    bool Loaded { false };
    // Why it was skipped.
    std::string Reason;
    // What it registered, once loaded.
    TRegistrationSummary Registrations;
};

class TPackageLoader {
public:
    // program is the designer's own executable, which the probes run.
    explicit TPackageLoader(std::string program, int probeTimeoutMs);
    ~TPackageLoader();
    TPackageLoader(const TPackageLoader&) = delete;
    TPackageLoader& operator=(const TPackageLoader&) = delete;

    // Probes the package at path and loads it when the probe passed; the
    // outcome is recorded either way. Returns whether it was loaded.
    bool Load(const std::string& path);
    // Records that a package was looked for and not found.
    void NotFound(const std::string& name, const std::vector<std::string>& places);
    const std::vector<TPackageRecord>& Records() const { return FRecords; }
    // The records as a table for the user: one row per package with its
    // path, "loaded" or "skipped", and what it registered or why it was
    // skipped.
    std::string Report() const;

private:
    std::string FProgram;
    int FProbeTimeoutMs;
    std::vector<TPackageRecord> FRecords;
    std::vector<std::unique_ptr<TPackage>> FPackages;
};

// Where the library's package is looked for, first first: beside the
// program, in the build tree's package folder (the program in
// apps/krdesign), and in the installed layout (the package folder of the
// installation, lib/tarvo/packages/ below the prefix).
std::vector<std::string> LibraryPackagePlaces(const std::string& programDir);

} // namespace tarvo::krdesign
