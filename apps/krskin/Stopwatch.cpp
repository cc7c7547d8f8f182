/*
 * Drives the stopwatch demo form's named controls. The constructor looks them up, sets up a 100 ms
 * timer and installs click and change handlers. Each timer tick moves FTenths by one, up or down
 * as DownRadio says, and rewrites the Clock text. SetRunning keeps the timer, the LED and the play
 * button in step, and SwitchSkin swaps between two skin files in the demo directory.
 */
#include "apps/krskin/Stopwatch.h"

#include "controls/KrButtons.h"
#include "controls/KrHotSpot.h"
#include "controls/KrImageText.h"
#include "controls/KrLed.h"
#include "controls/KrProgressBar.h"
#include "controls/KrRadioButton.h"
#include "controls/KrSlider.h"
#include "host/controls/Form.h"
#include "host/controls/Timer.h"
#include "host/core/Exceptions.h"
#include "host/core/FileUtils.h"
#include "skin/KrSkin.h"

#include <cstdio>

namespace tarvo::krskin {

namespace {

template<typename T>
T* Find(TForm& form, const char* name)
{
    // A missing name and a component of the wrong type both come back null here and raise the same
    // error.
    auto* component = dynamic_cast<T*>(form.FindComponent(name));
    if (!component)
        throw Exception(std::string("The demo form lacks its component ") + name);
    return component;
}

} // namespace

TStopwatch::TStopwatch(TForm& form, std::string demoDir)
    : FForm(form)
    , FDemoDir(std::move(demoDir))
    , FSkin(Find<TKrSkin>(form, "Skin"))
    , FTimer(new TTimer(&form))
{
    auto* play = Find<TKrButton>(form, "PlayButton");
    auto* progress = Find<TKrProgressBar>(form, "Progress");
    auto* slider = Find<TKrSlider>(form, "SpeedSlider");
    // 100 ms is one tenth of a second, so each tick adds or takes away exactly one tenth.
    FTimer->SetInterval(100);
    FTimer->OnTimer = [this](TObject*) { Tick(); };
    Find<TKrImageText>(form, "Clock")->SetText(Format(FTenths));
    // The starting state follows the play button's Down as the form file left it.
    SetRunning(play->Down());
    play->OnClick = [this, play](TObject*) { SetRunning(play->Down()); };
    Find<TKrButton>(form, "ResetButton")->OnClick = [this, progress](TObject*) {
        FTenths = 0;
        Find<TKrImageText>(FForm, "Clock")->SetText(Format(FTenths));
        // Reset clears the time and the bar but leaves the timer as it was, so a running clock
        // keeps counting from zero.
        progress->SetPosition(progress->MinValue());
    };
    slider->OnChange = [progress, slider](TObject*) { progress->SetPosition(slider->Position()); };
    Find<TKrHotSpot>(form, "TitleSpot")->OnClick = [this](TObject*) { SwitchSkin(); };
    Find<TKrButton>(form, "CloseButton")->OnClick = [this](TObject*) { FForm.Close(); };
}

std::string TStopwatch::Format(int tenths)
{
    char text[16];
    // Minutes wrap at 100. For example, 3723 tenths gives 3723 / 600 = 6, then 372 % 60 = 12, then
    // 3, so the text is "06:12.3".
    std::snprintf(text, sizeof text, "%02d:%02d.%d", tenths / 600 % 100, tenths / 10 % 60, tenths % 10);
    return text;
}

void TStopwatch::SetRunning(bool running)
{
    FTimer->SetEnabled(running);
    Find<TKrLed>(FForm, "RunLed")->SetActive(running);
    auto* play = Find<TKrButton>(FForm, "PlayButton");
    // The button is changed only when it disagrees, so a call from its own click handler leaves it
    // untouched.
    if (play->Down() != running)
        play->SetDown(running);
}

void TStopwatch::Tick()
{
    bool down = Find<TKrRadioButton>(FForm, "DownRadio")->Checked();
    FTenths += down ? -1 : 1;
    // When counting down from 1, the time reaches 0 and the clock stops. When counting up, the
    // time never reaches this branch after its first step.
    if (FTenths <= 0) {
        FTenths = 0;
        if (down)
            SetRunning(false);
    }
    Find<TKrImageText>(FForm, "Clock")->SetText(Format(FTenths));
}

void TStopwatch::SwitchSkin()
{
    // FEmber starts false, so the first click loads ember.ini and the next one loads aurora.ini.
    FEmber = !FEmber;
    FSkin->ReadSkin(IncludeTrailingPathDelimiter(FDemoDir) + (FEmber ? "ember.ini" : "aurora.ini"));
}

} // namespace tarvo::krskin
