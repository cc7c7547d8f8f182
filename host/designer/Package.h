#pragma once

// Design-time packages: shared modules that register components and
// editors with the designer.
//
// A package exports, with C linkage, TarvoPackageAbiVersion and
// TarvoPackageRegister (write TARVO_PACKAGE(Register) in one of its
// sources), and optionally TarvoPackageResources, a table of named blobs
// compiled into it (palette bitmaps, found by resource name). It uses the
// toolkit of the program that loads it: the program exports its symbols
// (linked with -rdynamic) and the package does not link the toolkit again.
//
// Loading runs the registration in the package's name, so that unloading
// removes every registration it made before the module is closed. The
// components of a package's classes must be gone before it is unloaded.

#include "host/core/Exceptions.h"
#include "host/designer/DesignRegistry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

class TBitmap;

// Raised by a package whose interface version differs from the program's.
inline constexpr int PackageAbiVersion = 1;

struct TPackageResource {
    const char* Name;
    const unsigned char* Data;
    size_t Size;
};

// One loaded package; destroying it unloads the package.
class TPackage {
public:
    ~TPackage();
    TPackage(const TPackage&) = delete;
    TPackage& operator=(const TPackage&) = delete;

    // The path it was loaded from.
    const std::string& FileName() const { return FFileName; }
    TRegistrationOwner Owner() const { return FOwner; }
    // What its registration function registered.
    TRegistrationSummary Registrations() const { return RegistrationsOf(FOwner); }
    // The resource of that name (ignoring case); empty when there is none.
    std::span<const uint8_t> FindResource(std::string_view name) const;

private:
    friend std::unique_ptr<TPackage> LoadPackage(const std::string& path);
    TPackage(std::string fileName, void* handle, TRegistrationOwner owner);
    void Unload();

    std::string FFileName;
    void* FHandle;
    TRegistrationOwner FOwner;
    const TPackageResource* FResources { nullptr };
};

// Loads the package at path and runs its registration. Raises EPackageError
// naming the file when it is missing, cannot be loaded, is not a package,
// was built for another interface version or fails in its registration;
// nothing it registered stays then.
std::unique_ptr<TPackage> LoadPackage(const std::string& path);
// The packages loaded now, in loading order.
std::vector<const TPackage*> LoadedPackages();
// The resource of that name from the first loaded package that has one.
std::span<const uint8_t> FindPackageResource(std::string_view name);
// Reads the bitmap resource of that name (a BMP file's bytes); false when
// no package has it.
bool LoadPackageBitmap(std::string_view name, TBitmap& bitmap);

} // namespace tarvo

#define TARVO_PACKAGE_EXPORT extern "C" __attribute__((visibility("default")))

// The entry points of a package whose registration function is
// registerFunction (a function of no arguments).
#define TARVO_PACKAGE(registerFunction)                                                      \
    TARVO_PACKAGE_EXPORT int TarvoPackageAbiVersion() { return ::tarvo::PackageAbiVersion; } \
    TARVO_PACKAGE_EXPORT void TarvoPackageRegister() { registerFunction(); }
