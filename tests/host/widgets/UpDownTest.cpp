#include "host/widgets/UpDown.h"
#include "host/streaming/FormReader.h"
#include "host/streaming/FormWriter.h"
#include "host/widgets/Edit.h"
#include "host/StandardClasses.h"
#include "host/widgets/Theme.h"
#include "tests/host/widgets/WidgetTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvo {
namespace {

using test::Headless;

// An edit with an up-down bound to it (range 0..10), and a second edit to
// take the focus.
struct UpDownFixture : testing::Test {
    TForm form { nullptr };
    TEdit* edit = new TEdit(&form);
    TEdit* other = new TEdit(&form);
    TUpDown* upDown = new TUpDown(&form);
    std::vector<std::string> log;

    UpDownFixture()
    {
        form.SetBounds(0, 0, 200, 80);
        edit->SetParent(&form);
        edit->SetBounds(10, 10, 60, 21);
        other->SetParent(&form);
        other->SetBounds(10, 45, 60, 21);
        upDown->SetMax(10);
        upDown->SetPosition(3);
        upDown->SetAssociate(edit);
        upDown->OnClick = [this](TObject*, TUDBtnType b) { log.push_back(b == btNext ? "next" : "prev"); };
        form.Show();
    }

    // Form coordinates of the middle of each arrow.
    int X() const { return upDown->Left() + upDown->Width() / 2; }
    int UpY() const { return upDown->Top() + upDown->Height() / 4; }
    int DownY() const { return upDown->Top() + upDown->Height() * 3 / 4; }
    void ClickArrow(int y)
    {
        Headless().Click(form, X(), y);
        Headless().AdvanceClock(1000);
    }
    void Key(uint16_t key, TShiftState shift = {}) { Headless().PressKey(form, key, shift); }
};

TEST_F(UpDownFixture, SitsBesideTheEditAndShowsThePosition)
{
    EXPECT_EQ(upDown->Parent(), &form);
    EXPECT_EQ(upDown->Left(), 70);
    EXPECT_EQ(upDown->Top(), 10);
    EXPECT_EQ(upDown->Height(), 21);
    EXPECT_EQ(edit->Text(), "3");
    // It follows the edit when that moves.
    edit->SetBounds(20, 12, 80, 23);
    EXPECT_EQ(upDown->Left(), 100);
    EXPECT_EQ(upDown->Height(), 23);
}

TEST_F(UpDownFixture, ArrowsAndKeysStepThePosition)
{
    ClickArrow(UpY());
    EXPECT_EQ(upDown->Position(), 4);
    EXPECT_EQ(edit->Text(), "4");
    ClickArrow(DownY());
    ClickArrow(DownY());
    EXPECT_EQ(upDown->Position(), 2);
    EXPECT_EQ(log, (std::vector<std::string> { "next", "prev", "prev" }));

    ASSERT_TRUE(edit->Focused());
    Key(VK_UP);
    Key(VK_UP);
    EXPECT_EQ(edit->Text(), "4");
    Key(VK_DOWN);
    EXPECT_EQ(upDown->Position(), 3);
    upDown->SetArrowKeys(false);
    Key(VK_UP);
    EXPECT_EQ(upDown->Position(), 3);

    // At the end of the range without Wrap it stays; OnClick still fires.
    upDown->SetPosition(10);
    log.clear();
    ClickArrow(UpY());
    EXPECT_EQ(upDown->Position(), 10);
    EXPECT_EQ(log, (std::vector<std::string> { "next" }));

    // OnChanging may keep the position.
    upDown->OnChanging = [](TObject*, bool& allow) { allow = false; };
    ClickArrow(DownY());
    EXPECT_EQ(upDown->Position(), 10);
}

TEST_F(UpDownFixture, TypedNumbersFollowAndAreBroughtIntoRange)
{
    edit->SetText("");
    Headless().TypeText(form, "7");
    EXPECT_EQ(upDown->Position(), 7);
    // Out of range: the position keeps to the range, the text as typed
    // until the focus leaves.
    Headless().TypeText(form, "5");
    EXPECT_EQ(upDown->Position(), 10);
    EXPECT_EQ(edit->Text(), "75");
    Key(VK_TAB);
    EXPECT_EQ(edit->Text(), "10");

    // Text that is no number leaves the position; leaving the edit shows
    // the number again.
    edit->SetFocus();
    Key('A', { ssCtrl });
    Headless().TypeText(form, "abc");
    EXPECT_EQ(upDown->Position(), 10);
    Key(VK_TAB);
    EXPECT_EQ(edit->Text(), "10");

    // A step after an out-of-range value starts from the range's end.
    edit->SetFocus();
    Key('A', { ssCtrl });
    Headless().TypeText(form, "-4");
    EXPECT_EQ(upDown->Position(), 0);
    ClickArrow(UpY());
    EXPECT_EQ(upDown->Position(), 1);
    EXPECT_EQ(edit->Text(), "1");
}

TEST_F(UpDownFixture, WrapAndReversedRange)
{
    upDown->SetWrap(true);
    upDown->SetIncrement(4);
    upDown->SetPosition(9);
    ClickArrow(UpY());
    EXPECT_EQ(upDown->Position(), 0);
    ClickArrow(DownY());
    EXPECT_EQ(upDown->Position(), 10);

    // Min above Max: the next arrow counts down, the range still holds.
    upDown->SetWrap(false);
    upDown->SetIncrement(1);
    upDown->SetMin(20);
    upDown->SetMax(5);
    EXPECT_EQ(upDown->Position(), 10);
    ClickArrow(UpY());
    EXPECT_EQ(upDown->Position(), 9);
    upDown->SetPosition(100);
    EXPECT_EQ(upDown->Position(), 20);
    upDown->SetPosition(-100);
    EXPECT_EQ(upDown->Position(), 5);
}

TEST_F(UpDownFixture, HoldingAnArrowRepeats)
{
    Headless().PointerPress(form, X(), UpY());
    EXPECT_EQ(upDown->Position(), 4);
    Headless().AdvanceClock(300);
    EXPECT_EQ(upDown->Position(), 4);
    // After the first pause, then quickly.
    Headless().AdvanceClock(100);
    EXPECT_EQ(upDown->Position(), 5);
    Headless().AdvanceClock(80 * 3);
    EXPECT_EQ(upDown->Position(), 8);
    // Off the arrow it pauses; back on it goes on.
    Headless().PointerMove(form, X(), DownY());
    Headless().AdvanceClock(80 * 3);
    EXPECT_EQ(upDown->Position(), 8);
    Headless().PointerMove(form, X(), UpY());
    Headless().AdvanceClock(80);
    EXPECT_EQ(upDown->Position(), 9);
    Headless().PointerRelease(form, X(), UpY());
    Headless().AdvanceClock(1000);
    EXPECT_EQ(upDown->Position(), 9);
    EXPECT_EQ(edit->Text(), "9");
}

TEST_F(UpDownFixture, DrawsTwoArrows)
{
    Headless().PointerPress(form, X(), DownY());
    Application().ProcessMessages();
    test::SaveWidgetPng(form, "updown");
    // The held arrow shows pressed, the other plain; each holds a dark
    // arrow in its middle.
    EXPECT_EQ(test::PresentedPixel(form, upDown->Left() + 2, DownY()), ColorToRGB(theme::FacePressed));
    EXPECT_EQ(test::PresentedPixel(form, upDown->Left() + 2, UpY()), ColorToRGB(theme::Face));
    EXPECT_EQ(test::PresentedPixel(form, X(), UpY()), ColorToRGB(theme::Text));
    Headless().PointerRelease(form, X(), DownY());
}

TEST_F(UpDownFixture, DeletingEitherLeavesTheOtherWorking)
{
    delete upDown;
    Key(VK_END);
    Headless().TypeText(form, "1");
    Key(VK_UP);
    EXPECT_EQ(edit->Text(), "31");

    auto* second = new TUpDown(&form);
    second->SetAssociate(edit);
    delete edit;
    EXPECT_EQ(second->Associate(), nullptr);
    second->Step(btNext);
    EXPECT_EQ(second->Position(), 1);
}

TEST(UpDownStreamingTest, RangeAfterPositionInAFormFile)
{
    RegisterStandardClasses();
    TForm form(nullptr);
    ReadComponentFromText("object Form1: TForm\n"
                          "  object Edit1: TEdit\n"
                          "    Left = 8\n"
                          "    Top = 8\n"
                          "  end\n"
                          "  object UpDown1: TUpDown\n"
                          "    Position = 150\n"
                          "    Associate = Edit1\n"
                          "    Max = 200\n"
                          "    Min = 100\n"
                          "  end\n"
                          "end\n",
        &form);
    auto* upDown = dynamic_cast<TUpDown*>(form.FindComponent("UpDown1"));
    ASSERT_NE(upDown, nullptr);
    EXPECT_EQ(upDown->Position(), 150);
    EXPECT_EQ(upDown->Left(), 8 + 121);
    EXPECT_EQ(dynamic_cast<TEdit*>(form.FindComponent("Edit1"))->Text(), "150");
    std::string text = WriteComponentToText(&form);
    EXPECT_NE(text.find("Associate = Edit1"), std::string::npos);
    EXPECT_EQ(text.find("Increment"), std::string::npos);
}

} // namespace
} // namespace tarvo
