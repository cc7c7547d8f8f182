/*
 * Loads design-time packages as shared modules, runs each one's registration under a fresh
 * registration owner, and unloads them again. LoadPackage checks the file and refuses a module
 * that a package already holds. It then resolves the version and register entry points, and only
 * after a successful registration wraps the handle in a TPackage recorded in the process-wide
 * Loaded list. Destroying a TPackage takes it off that list, undoes its registrations, drops every
 * class whose type information lives in the module, and closes the module. Resource lookups walk
 * the loaded packages in loading order.
 */
#include "host/designer/Package.h"

#include "host/core/FileUtils.h"
#include "host/core/Streams.h"
#include "host/core/Unicode.h"
#include "host/graphics/Bitmap.h"
#include "host/streaming/ClassRegistry.h"

#include <algorithm>
#include <dlfcn.h>

namespace tarvo {

namespace {

using TAbiVersionFunction = int (*)();
using TRegisterFunction = void (*)();
using TResourcesFunction = const TPackageResource* (*)();

// Raw pointers to every live TPackage, in loading order; LoadPackage adds each one and its
// destructor removes it, so the list owns nothing.
std::vector<TPackage*>& Loaded()
{
    static std::vector<TPackage*> packages;
    return packages;
}

// Each call gives a new owner (1, 2, 3 and so on), so no two loads share one and 0 is never handed
// out.
TRegistrationOwner NextOwner()
{
    static TRegistrationOwner last = 0;
    return ++last;
}

std::string LastDlError()
{
    const char* error = dlerror();
    return error ? error : "unknown error";
}

void* Symbol(void* handle, const char* name)
{
    // The pending error is cleared first so that an error read after dlsym belongs to this lookup
    // and not to an earlier call.
    dlerror();
    return dlsym(handle, name);
}

// Whether address lies in the module whose base address is base.
bool InModule(const void* address, const void* base)
{
    Dl_info info {};
    return dladdr(address, &info) != 0 && info.dli_fbase == base;
}

// Everything of the module that outlives it in the program's tables: the
// classes it put into the form file registry by any path, and the
// descriptions built from its code.
void ForgetModuleClasses(void* handle)
{
    // The module's base address is found through the address of its register entry; without that
    // entry nothing is forgotten.
    void* entry = Symbol(handle, "TarvoPackageRegister");
    Dl_info info {};
    if (!entry || dladdr(entry, &info) == 0)
        return;
    const void* base = info.dli_fbase;
    for (const TClassInfo* registered : RegisteredClasses())
        if (InModule(&registered->TypeInfo(), base))
            UnregisterClassInfo(*registered);
    // Class descriptions built from the module's code are retired by the same test: their type
    // information lies inside the module.
    detail::RetireClassInfos([base](const TClassInfo& described) { return InModule(&described.TypeInfo(), base); });
}

} // namespace

TPackage::TPackage(std::string fileName, void* handle, TRegistrationOwner owner)
    : FFileName(std::move(fileName))
    , FHandle(handle)
    , FOwner(owner)
{
    // The resource table is optional; without it FResources stays null and FindResource finds
    // nothing.
    if (auto resources = reinterpret_cast<TResourcesFunction>(Symbol(handle, "TarvoPackageResources")))
        FResources = resources();
}

TPackage::~TPackage()
{
    // Taken off the list before unloading, so no resource lookup reaches the table of a module
    // that is being closed.
    std::erase(Loaded(), this);
    Unload();
}

void TPackage::Unload()
{
    // Registrations are dropped and classes forgotten before dlclose, since their type information
    // and code live in the module.
    UnregisterOwner(FOwner);
    ForgetModuleClasses(FHandle);
    dlclose(FHandle);
}

std::span<const uint8_t> TPackage::FindResource(std::string_view name) const
{
    // The table ends at the first entry with a null Name; names compare ignoring case and the
    // first match wins.
    for (const TPackageResource* resource = FResources; resource && resource->Name; ++resource)
        if (AnsiSameText(resource->Name, name))
            return { resource->Data, resource->Size };
    return {};
}

std::unique_ptr<TPackage> LoadPackage(const std::string& path)
{
    if (!FileExists(path))
        throw EPackageError("Package " + path + " does not exist");
    // A module loaded twice is one module: its registrations would be made
    // twice and its classes forgotten when the first of the two went.
    if (void* loaded = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
        // RTLD_NOLOAD only finds a module already mapped and raises its reference count, which the
        // dlclose below gives back; a mapped module that no package holds is loaded normally.
        bool isPackage = std::any_of(Loaded().begin(), Loaded().end(), [&](const TPackage* p) { return p->FHandle == loaded; });
        dlclose(loaded);
        if (isPackage)
            throw EPackageError("Package " + path + " is already loaded");
    }
    dlerror();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw EPackageError("Package " + path + " cannot be loaded: " + LastDlError());
    // Every failure after dlopen ends here: it forgets any class the module may already have put
    // into the tables, closes the module and throws, so control never returns from fail.
    auto fail = [&](const std::string& message) {
        ForgetModuleClasses(handle);
        dlclose(handle);
        throw EPackageError(message);
    };
    auto abiVersion = reinterpret_cast<TAbiVersionFunction>(Symbol(handle, "TarvoPackageAbiVersion"));
    auto registerFunction = reinterpret_cast<TRegisterFunction>(Symbol(handle, "TarvoPackageRegister"));
    if (!abiVersion || !registerFunction)
        fail(path + " is not a package: it has no TarvoPackageRegister entry point");
    if (int version = abiVersion(); version != PackageAbiVersion)
        fail("Package " + path + " was built for package interface " + std::to_string(version)
            + "; this program takes version " + std::to_string(PackageAbiVersion));

    TRegistrationOwner owner = NextOwner();
    try {
        // Registration runs under the new owner, so everything it registers can be removed by
        // owner; on any exception those registrations are dropped before fail closes the module.
        TRegistrationScope scope(owner);
        registerFunction();
    } catch (const std::exception& e) {
        UnregisterOwner(owner);
        fail("Package " + path + " failed to register: " + e.what());
    } catch (...) {
        UnregisterOwner(owner);
        fail("Package " + path + " failed to register: an unknown error");
    }
    std::unique_ptr<TPackage> package(new TPackage(path, handle, owner));
    // Recorded only after registration succeeded, so a failed load never appears in
    // LoadedPackages.
    Loaded().push_back(package.get());
    return package;
}

std::vector<const TPackage*> LoadedPackages() { return { Loaded().begin(), Loaded().end() }; }

std::span<const uint8_t> FindPackageResource(std::string_view name)
{
    // An earlier package's resource hides a later package's resource of the same name.
    for (const TPackage* package : Loaded())
        if (auto resource = package->FindResource(name); !resource.empty())
            return resource;
    return {};
}

bool LoadPackageBitmap(std::string_view name, TBitmap& bitmap)
{
    std::span<const uint8_t> resource = FindPackageResource(name);
    if (resource.empty())
        return false;
    TMemoryStream stream(std::vector<uint8_t>(resource.begin(), resource.end()));
    bitmap.LoadFromStream(stream);
    return true;
}

} // namespace tarvo
