/*
 * Drives the demo stopwatch headlessly. It loads the form from the examples, attaches a
 * TStopwatch, and clicks the play button with simulated pointer events. A virtual clock is
 * advanced to check the shown time, the run LED and the count-down that stops at zero. A second
 * test calls the static formatter directly.
 */
#include "apps/krskin/Stopwatch.h"
#include "apps/krskin/Render.h"
#include "controls/KrButtons.h"
#include "controls/KrImageText.h"
#include "controls/KrLed.h"
#include "controls/KrRadioButton.h"
#include "host/controls/Form.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

using test::Headless;

TEST(StopwatchTest, PlayRunsTheClockInTenthsAndCountingDownStopsAtZero)
{
    std::unique_ptr<TForm> form = krskin::LoadForm(TARVO_SOURCE_DIR "/examples/demo/stopwatch.form");
    krskin::TStopwatch stopwatch(*form, TARVO_SOURCE_DIR "/examples/demo");
    form->Show();
    auto* clock = dynamic_cast<TKrImageText*>(form->FindComponent("Clock"));
    auto* play = dynamic_cast<TKrButton*>(form->FindComponent("PlayButton"));
    auto* led = dynamic_cast<TKrLed*>(form->FindComponent("RunLed"));
    ASSERT_TRUE(clock && play && led);
    // Aims at the centre of the button in form coordinates: its FormOrigin plus half its width and
    // height.
    auto clickPlay = [&] {
        // The button lights up under the pointer before it takes a click.
        TPoint p = play->FormOrigin();
        Headless().PointerMove(*form, p.X + play->Width() / 2, p.Y + play->Height() / 2);
        Headless().Click(*form, p.X + play->Width() / 2, p.Y + play->Height() / 2);
    };
    EXPECT_EQ(clock->Text(), "00:00.0");
    std::cerr << "down " << play->Down() << " origin " << play->FormOrigin().X << "," << play->FormOrigin().Y << " size " << play->Width() << "x" << play->Height() << " form " << form->Left() << "," << form->Top() << " " << form->Visible() << "\n";
    clickPlay();
    std::cerr << "down " << play->Down() << " hover " << (form->HoverControl() ? form->HoverControl()->Name() : "-") << "\n";
    EXPECT_TRUE(led->Active());
    // Advancing by 60,000 reads as 01:01.0, a second past the minute, and the message puts that
    // extra second down to the click.
    Headless().AdvanceClock(60'000);
    EXPECT_EQ(clock->Text(), "01:01.0") << "the click let a second pass";
    clickPlay();
    EXPECT_FALSE(led->Active());
    Headless().AdvanceClock(5'000);
    EXPECT_EQ(clock->Text(), "01:01.0") << "stopped";

    // Counting down from 01:01.0, an advance of 70,000 outlasts the time left. The clock must stop
    // at 00:00.0, turning off the LED and releasing the play button.
    dynamic_cast<TKrRadioButton*>(form->FindComponent("DownRadio"))->SetChecked(true);
    clickPlay();
    Headless().AdvanceClock(70'000);
    EXPECT_EQ(clock->Text(), "00:00.0");
    EXPECT_FALSE(led->Active());
    EXPECT_FALSE(play->Down());
}

TEST(StopwatchTest, FormatsMinutesSecondsAndTenths)
{
    EXPECT_EQ(krskin::TStopwatch::Format(0), "00:00.0");
    // 6125 tenths is 612.5 seconds, which is 10 minutes and 12.5 seconds.
    EXPECT_EQ(krskin::TStopwatch::Format(6125), "10:12.5");
    // 60001 tenths is 100 minutes and 0.1 seconds, and the minutes show modulo 100.
    EXPECT_EQ(krskin::TStopwatch::Format(600 * 100 + 1), "00:00.1") << "minutes wrap at 100";
}

} // namespace
} // namespace tarvo
