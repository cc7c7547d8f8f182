// krskin demo and krskin run: forms in real windows, and the demo's
// rendering to PNG.

#include "apps/krskin/CommandLine.h"
#include "apps/krskin/Commands.h"
#include "apps/krskin/Render.h"
#include "controls/KrButtons.h"
#include "controls/KrHotSpot.h"
#include "controls/KrImageText.h"
#include "controls/KrLed.h"
#include "controls/KrProgressBar.h"
#include "controls/KrSlider.h"
#include "host/backend/x11/X11Backend.h"
#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/core/Exceptions.h"
#include "host/core/FileUtils.h"
#include "skin/KrSkin.h"

#include <cstdlib>

namespace tarvo::krskin {

namespace {

std::string DisplayName()
{
    const char* display = std::getenv("DISPLAY");
    return display ? display : "";
}

// Installs the X11 backend; raises when no display can be reached.
void UseDisplay()
{
    std::string display = DisplayName();
    if (!X11DisplayReachable(display))
        throw Exception("No X display is reachable" + (display.empty() ? std::string(" (DISPLAY is not set)")
                                                                        : " at \"" + display + "\""));
    Application().SetBackend(CreateX11Backend(display));
}

// Shows the form in its window and runs events until it is closed.
void RunWindow(TForm& form)
{
    Application().SetMainForm(&form);
    form.Show();
    Application().Run();
}

template<typename T>
T* Find(TForm& form, const char* name)
{
    auto* component = dynamic_cast<T*>(form.FindComponent(name));
    if (!component)
        throw Exception(std::string("The demo form lacks its component ") + name);
    return component;
}

// What the stopwatch's controls do: the play button runs it (the LED
// shows it), reset clears the clock, the slider drives the bar, the title
// switches between the two skins and the close button ends the demo.
class TStopwatch {
public:
    TStopwatch(TForm& form, std::string demoDir)
        : FForm(form)
        , FDemoDir(std::move(demoDir))
        , FSkin(Find<TKrSkin>(form, "Skin"))
    {
        auto* play = Find<TKrButton>(form, "PlayButton");
        auto* led = Find<TKrLed>(form, "RunLed");
        auto* clock = Find<TKrImageText>(form, "Clock");
        auto* progress = Find<TKrProgressBar>(form, "Progress");
        auto* slider = Find<TKrSlider>(form, "SpeedSlider");
        led->SetActive(play->Down());
        play->OnClick = [=](TObject*) { led->SetActive(play->Down()); };
        Find<TKrButton>(form, "ResetButton")->OnClick = [=](TObject*) {
            clock->SetText("00:00.0");
            progress->SetPosition(progress->MinValue());
        };
        slider->OnChange = [=](TObject*) { progress->SetPosition(slider->Position()); };
        Find<TKrHotSpot>(form, "TitleSpot")->OnClick = [this](TObject*) { SwitchSkin(); };
        Find<TKrButton>(form, "CloseButton")->OnClick = [this](TObject*) { FForm.Close(); };
    }

private:
    void SwitchSkin()
    {
        FEmber = !FEmber;
        FSkin->ReadSkin(IncludeTrailingPathDelimiter(FDemoDir) + (FEmber ? "ember.ini" : "aurora.ini"));
    }

    TForm& FForm;
    std::string FDemoDir;
    TKrSkin* FSkin;
    bool FEmber { false };
};

std::string DemoDir()
{
    if (const char* dir = std::getenv("TARVO_DEMO_DIR"))
        return dir;
    return TARVO_DEMO_DIR;
}

} // namespace

int DemoCommand(const std::vector<std::string>& args)
{
    TCommandLine line = ParseCommandLine("demo", args, { "-o", "--skin" }, 0, { "--window", "--no-window" });
    std::string output = line.Option("-o", "krskin-demo.png");
    std::string demoDir = DemoDir();
    bool window = !line.Has("--no-window") && X11DisplayReachable(DisplayName());
    if (line.Has("--window"))
        window = true;
    if (window)
        UseDisplay();
    std::unique_ptr<TForm> form = LoadForm(IncludeTrailingPathDelimiter(demoDir) + "stopwatch.form");
    if (line.Has("--skin"))
        Find<TKrSkin>(*form, "Skin")->ReadSkin(line.Option("--skin"));
    RenderFormToPng(*form, output);
    WriteOutput(output + "\n");
    if (!window) {
        WriteOutput("No X display is reachable, so no window was opened; set DISPLAY to see the demo live.\n");
        return 0;
    }
    TStopwatch stopwatch(*form, demoDir);
    WriteOutput("Drag the stopwatch by its face; click its title to switch skins, the cross to close it.\n");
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
