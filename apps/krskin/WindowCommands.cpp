// krskin demo and krskin run: forms in real windows, and the demo's
// rendering to PNG.

#include "apps/krskin/CommandLine.h"
#include "apps/krskin/Commands.h"
#include "apps/krskin/Gallery.h"
#include "apps/krskin/Render.h"
#include "apps/krskin/Stopwatch.h"
#include "host/backend/BackendChoice.h"
#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/core/Exceptions.h"
#include "host/core/FileUtils.h"
#include "skin/KrSkin.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tarvo::krskin {

namespace {

// Installs the backend of real windows the environment chooses (Wayland or
// X11); raises when there is none, also when the display answered a first
// check but the connection then fails.
void UseDisplay() { Application().SetBackend(CreateWindowBackend()); }

// Whether the environment chooses a backend with real windows.
bool WindowsAvailable() { return ChooseBackend().Kind != bkHeadless; }

// Shows the form in its window and runs events until it is closed.
void RunWindow(TForm& form)
{
    Application().SetMainForm(&form);
    form.Show();
    Application().Run();
}

// The demo's files: TARVO_DEMO_DIR when set; beside an installed krskin
// (bin/krskin finds share/tarvo/demo, wherever the prefix is); else the
// source tree it was built from.
std::string DemoDir()
{
    if (const char* dir = std::getenv("TARVO_DEMO_DIR"))
        return dir;
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        std::filesystem::path installed = program.parent_path().parent_path() / TARVO_INSTALLED_DEMO_DIR;
        if (std::filesystem::is_regular_file(installed / "stopwatch.form", error))
            return installed.string();
    }
    return TARVO_DEMO_DIR;
}

} // namespace

int DemoCommand(const std::vector<std::string>& args)
{
    TCommandLine line = ParseCommandLine("demo", args, { "-o", "--skin" }, 0, { "--window", "--no-window" });
    std::string output = line.Option("-o", "krskin-demo.png");
    std::string demoDir = DemoDir();
    bool window = !line.Has("--no-window") && WindowsAvailable();
    if (line.Has("--window"))
        window = true;
    if (window)
        UseDisplay();
    std::unique_ptr<TForm> form = LoadForm(IncludeTrailingPathDelimiter(demoDir) + "stopwatch.form");
    if (line.Has("--skin"))
        if (TKrSkin* skin = FindSkin(*form))
            skin->ReadSkin(line.Option("--skin"));
    RenderFormToPng(*form, output);
    WriteOutput(output + "\n");
    if (!window) {
        WriteOutput("No X display is reachable, so no window was opened; set DISPLAY to see the demo live.\n");
        return 0;
    }
    TStopwatch stopwatch(*form, demoDir);
    WriteOutput("Drag the stopwatch by its face; the play button starts and stops it; click its title to switch\n"
                "skins, the cross to close it.\n");
    RunWindow(*form);
    return 0;
}

int WidgetsCommand(const std::vector<std::string>& args)
{
    TCommandLine line = ParseCommandLine("widgets", args, { "-o" }, 0, { "--window", "--no-window" });
    std::string output = line.Option("-o", "krskin-widgets.png");
    bool window = !line.Has("--no-window") && WindowsAvailable();
    if (line.Has("--window"))
        window = true;
    if (window)
        UseDisplay();
    std::unique_ptr<TForm> form = BuildWidgetGallery();
    WireWidgetGallery(*form);
    RenderFormToPng(*form, output);
    WriteOutput(output + "\n");
    if (!window) {
        WriteOutput("No X display is reachable, so no window was opened; set DISPLAY to try the widgets live.\n");
        return 0;
    }
    form->Hide();
    RunWindow(*form);
    return 0;
}

int RunCommand(const std::vector<std::string>& args)
{
    TCommandLine line = ParseCommandLine("run", args, { "--skin" }, 1);
    UseDisplay();
    std::unique_ptr<TForm> form = LoadForm(line.Positional[0]);
    if (line.Has("--skin")) {
        TKrSkin* skin = FindSkin(*form);
        if (!skin)
            throw Exception("\"" + line.Positional[0] + "\" holds no skin to read \"" + line.Option("--skin") + "\" into");
        skin->ReadSkin(line.Option("--skin"));
    }
    RunWindow(*form);
    return 0;
}

} // namespace tarvo::krskin
