#pragma once

#include <string>

namespace tarvo {

class TForm;
class TKrSkin;
class TTimer;

namespace krskin {

// What the stopwatch demo's controls do: the play button runs the clock
// (the LED shows it) in tenths of a second, up or down as the radio
// buttons say (counting down stops at zero); reset clears it; the slider
// drives the bar; the title switches between the two skins and the close
// button closes the form.
class TStopwatch {
public:
    TStopwatch(TForm& form, std::string demoDir);

    int Tenths() const { return FTenths; }
    // The clock's text for a time, "MM:SS.t".
    static std::string Format(int tenths);

private:
    void Tick();
    void SetRunning(bool running);
    void SwitchSkin();

    TForm& FForm;
    std::string FDemoDir;
    TKrSkin* FSkin;
    TTimer* FTimer;
    int FTenths { 0 };
    bool FEmber { false };
};

} // namespace krskin
} // namespace tarvo
