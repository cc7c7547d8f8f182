/*
 * RunKrdesign is the program's entry point. With exactly the probe argument and a path it acts as
 * the probe child; otherwise it parses the options and creates the window backend unless only
 * listing. It then registers classes and loads packages, and either prints the package report or
 * shows the designer and runs the event loop. The backend is handed to Application and cleared
 * after the designer window is destroyed.
 */
#include "apps/krdesign/Program.h"

#include "apps/krdesign/DesignedForm.h"
#include "apps/krdesign/DesignerWindow.h"
#include "apps/krdesign/PackageLoader.h"
#include "apps/krdesign/PackageProbe.h"
#include "apps/krdesign/PalettePages.h"
#include "controls/KrRegisterClasses.h"
#include "host/backend/BackendChoice.h"
#include "host/controls/Application.h"
#include "host/core/Exceptions.h"
#include "host/core/FileUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace tarvo::krdesign {

namespace {

struct TOptions {
    std::string Form;
    std::vector<std::string> Packages;
    bool ListPackages { false };
    bool Help { false };
};

// "form1 --package p.so" gives Form "form1" and Packages {"p.so"}. A lone "-" is an unknown
// option, and a second form name throws.
TOptions ParseArgs(const std::vector<std::string>& args)
{
    TOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--package") {
            if (i + 1 >= args.size())
                throw TUsageError("--package needs the path of a package");
            options.Packages.push_back(args[++i]);
        } else if (arg == "--packages") {
            options.ListPackages = true;
        } else if (arg == "-h" || arg == "--help") {
            options.Help = true;
        } else if (!arg.empty() && arg[0] == '-') {
            throw TUsageError("unknown option " + arg);
        } else if (options.Form.empty()) {
            options.Form = arg;
        } else {
            throw TUsageError("one form at a time: " + options.Form + " and " + arg);
        }
    }
    return options;
}

std::string ProgramPath()
{
    std::error_code error;
    // Resolves the link to the running executable, which the probes run as their child.
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("/proc/self/exe") : self.string();
}

// Loads the library's package and those asked for, then fills the palette
// pages the packages leave empty.
void LoadPackages(TPackageLoader& loader, const std::vector<std::string>& extra)
{
    std::string programDir = std::filesystem::path(ProgramPath()).parent_path().string();
    std::vector<std::string> places = LibraryPackagePlaces(programDir);
    // The first existing place wins; later places are not tried.
    auto found = std::find_if(places.begin(), places.end(), [](const std::string& p) { return FileExists(p); });
    if (found != places.end())
        loader.Load(*found);
    else
        loader.NotFound(LibraryPackageName, places);
    for (const std::string& path : extra)
        loader.Load(path);
    // This runs after the packages so that a loaded library package keeps its own page; the
    // standard pages are always added.
    if (!HasPage(LibraryPage))
        RegisterLibraryPage();
    RegisterStandardPages();
}

} // namespace

std::string UsageText()
{
    return "usage: krdesign [FORM] [--package PATH]...\n"
           "       krdesign --packages [--package PATH]...\n"
           "Opens FORM (or a new form) in the form designer. The library's package "
        + std::string(LibraryPackageName)
        + " is loaded from beside the program, --package loads more; --packages lists them and what they "
          "registered, or why they were skipped.\n";
}

int RunKrdesign(const std::vector<std::string>& args)
{
    // This comes before ParseArgs, which would reject the probe argument as an unknown option.
    if (args.size() == 2 && args[0] == ProbeArgument)
        return RunPackageProbe(args[1]);
    TOptions options = ParseArgs(args);
    if (options.Help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    // Without a display there is nothing to design on: said before any
    // package is tried.
    std::unique_ptr<TBackend> backend;
    if (!options.ListPackages)
        backend = CreateWindowBackend();
    // Registered before any package loads, as the probe child does.
    RegisterKrClasses();
    TPackageLoader loader(ProgramPath(), DefaultProbeTimeoutMs);
    LoadPackages(loader, options.Packages);
    if (options.ListPackages) {
        std::fputs(loader.Report().c_str(), stdout);
        return 0;
    }
    // Skipped packages are reported on stderr, but the designer still starts.
    for (const TPackageRecord& record : loader.Records())
        if (!record.Loaded)
            std::fprintf(stderr, "krdesign: package %s skipped: %s\n", record.Path.c_str(), record.Reason.c_str());

    Application().SetBackend(std::move(backend));
    Application().SetTitle("krdesign");
    {
        // The scope destroys the window before the backend is cleared below.
        TDesignerWindow window(&loader);
        window.ShowDesigner();
        // A form that fails to open is reported in a message box and the new form stays.
        if (!options.Form.empty())
            window.OpenFile(options.Form);
        Application().Run();
    }
    Application().SetBackend(nullptr);
    return 0;
}

} // namespace tarvo::krdesign
