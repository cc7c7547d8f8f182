/*
 * Tests the radio button skin control, which picks one of four frames by checked and enabled state
 * and sizes itself to the frame plus any caption. Checking a button unchecks the others with the
 * same GroupIndex on the same skin, and OnClick fires only when a button becomes checked. The
 * tests also cover the skin config keys and form-file persistence. The fixture's NewRadio adds
 * caption-less buttons in a column 30 pixels apart, counts clicks per sender in Clicks, and paints
 * each button before returning it.
 */
#include "controls/KrRadioButton.h"
#include "controls/KrRegisterClasses.h"
#include "host/graphics/Font.h"
#include "tests/support/SkinFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace tarvo {
namespace {

// Frame pixels of this colour are masked, so the skin shows through the corners.
constexpr TColor Mask = clFuchsia;
// Unchecked, checked, then both disabled; 25 x 24 each.
const std::vector<TColor> Images { clRed, clLime, clBlue, clYellow };

// Measures text on a scratch bitmap with the control's font, giving the expected caption size
// without relying on the control's own sums.
TSize Extent(TControl& control, const std::string& text)
{
    TBitmap bitmap;
    bitmap.Canvas()->Font()->Assign(control.Font());
    return bitmap.Canvas()->TextExtent(text);
}

// Radio buttons without captions in a column on the skin; each click is
// counted per button.
class KrRadioButtonTest : public test::SkinFixture {
public:
    KrRadioButtonTest()
    {
        RegisterKrClasses();
        Skin->SetFormDrag(false);
        AddGraphic("radio", *test::StripBitmap(25, 24, Images, Mask));
    }

    TKrRadioButton* NewRadio(TKrSkin* skin, int groupIndex = -1)
    {
        auto* radio = new TKrRadioButton(skin->Owner());
        // The pre-increment numbers buttons from 1, and also sets each button's row at y = 30 *
        // Made.
        radio->SetName("KrRadioButton" + std::to_string(++Made));
        radio->SetParent(skin);
        // The 10 x 10 size is replaced by the 25 x 24 frame once the graphic is set.
        radio->SetBounds(50, 30 * Made, 10, 10);
        radio->SetGroupIndex(groupIndex);
        radio->SetMaskColor(Mask);
        radio->SetGraphicName("radio");
        radio->OnClick = [this](TObject* sender) { ++Clicks[sender]; };
        // Paints the button now, so the first pointer event meets a drawn control.
        Application().ProcessMessages(); // painted, as before any real input
        return radio;
    }
    // Shorthand for adding a button to the fixture's own skin.
    TKrRadioButton* NewRadio(int groupIndex = -1) { return NewRadio(Skin, groupIndex); }

    void ClickOn(TKrRadioButton& radio)
    {
        // The pointer moves onto the button before the press, as a real pointer would.
        MoveTo(radio, 12, 12);
        Press(radio, 12, 12);
        Release(radio, 12, 12);
    }
    std::vector<bool> CheckedOf(const std::vector<TKrRadioButton*>& radios)
    {
        std::vector<bool> checked;
        for (TKrRadioButton* r : radios)
            checked.push_back(r->Checked());
        return checked;
    }

    int Made { 0 };
    std::map<TObject*, int> Clicks;
};

TEST_F(KrRadioButtonTest, ShowsOneOfFourImagesAndTakesTheirSize)
{
    TKrRadioButton* radio = NewRadio();
    EXPECT_EQ(radio->BoundsRect(), Bounds(50, 30, 25, 24));
    // Without a graphic a button keeps its default 100 x 21 size.
    EXPECT_EQ(TKrRadioButton(nullptr).BoundsRect(), Bounds(0, 0, 100, 21));
    struct Case {
        bool Checked;
        bool Enabled;
        TColor Expected;
    } cases[] = {
        { false, true, clRed },
        { true, true, clLime },
        { false, false, clBlue },
        { true, false, clYellow },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Checked << c.Enabled);
        radio->SetChecked(c.Checked);
        radio->SetEnabled(c.Enabled);
        EXPECT_EQ(ShownIn(*radio, 12, 12), c.Expected);
        // Pixel (1, 1) is in a masked corner, so the skin shows there in every state.
        EXPECT_EQ(ShownIn(*radio, 1, 1), BackColour);
    }
}

TEST_F(KrRadioButtonTest, ClickingOneButtonOfAGroupUnchecksTheOthers)
{
    std::vector<TKrRadioButton*> radios { NewRadio(), NewRadio(), NewRadio() };
    radios[0]->SetChecked(true);
    // All three buttons share the default group -1, so clicking radios[1] unchecks radios[0].
    radios[2]->SetGroupIndex(-1); // unchanged: the group stays as it is
    Clicks.clear();
    ClickOn(*radios[1]);
    EXPECT_EQ(CheckedOf(radios), (std::vector<bool> { false, true, false }));
    // Only the button that became checked fires OnClick; the one that was unchecked fires nothing.
    EXPECT_EQ(Clicks, (std::map<TObject*, int> { { radios[1], 1 } }));
    EXPECT_EQ(ShownIn(*radios[0], 12, 12), clRed);
    EXPECT_EQ(ShownIn(*radios[1], 12, 12), clLime);

    // A click on the checked button changes nothing and fires nothing;
    // neither does a press that ends off the image.
    ClickOn(*radios[1]);
    MoveTo(*radios[2], 12, 12);
    Press(*radios[2], 12, 12);
    Release(*radios[2], 1, 1);
    EXPECT_EQ(CheckedOf(radios), (std::vector<bool> { false, true, false }));
    EXPECT_EQ(Clicks, (std::map<TObject*, int> { { radios[1], 1 } }));
}

TEST_F(KrRadioButtonTest, GroupsAndParentsKeepApart)
{
    std::vector<TKrRadioButton*> radios { NewRadio(1), NewRadio(1), NewRadio(2) };
    radios[2]->SetChecked(true);
    radios[1]->SetChecked(true);
    radios[0]->SetChecked(true);
    // Checking radios[0] unchecks radios[1] of group 1, while radios[2] of group 2 stays checked.
    EXPECT_EQ(CheckedOf(radios), (std::vector<bool> { true, false, true }));

    // Changing a group does not re-check it: two checked buttons share one.
    radios[2]->SetGroupIndex(1);
    EXPECT_EQ(CheckedOf(radios), (std::vector<bool> { true, false, true }));

    // A button of the same group on another skin is not touched.
    TForm other(nullptr);
    auto* skin = new TKrSkin(&other);
    skin->SetParent(&other);
    // Sharing the fixture's composer lets the "radio" graphic be found on the second skin too.
    skin->SetComposer(Composer);
    TKrRadioButton* far = NewRadio(skin, 1);
    far->SetChecked(true);
    radios[1]->SetChecked(true);
    // Checking radios[1] unchecks both other group-1 buttons on this skin, but not the one on the
    // other skin.
    EXPECT_EQ(CheckedOf(radios), (std::vector<bool> { false, true, false }));
    EXPECT_TRUE(far->Checked());
}

TEST_F(KrRadioButtonTest, CheckingFromCodeFiresOnClickUncheckingDoesNot)
{
    TKrRadioButton* radio = NewRadio();
    radio->SetChecked(true);
    // A checked state set from code fires OnClick once; setting it again, or unchecking, fires
    // nothing more.
    EXPECT_EQ(Clicks[radio], 1);
    EXPECT_EQ(ShownIn(*radio, 12, 12), clLime);
    radio->SetChecked(true);
    radio->SetChecked(false);
    EXPECT_EQ(Clicks[radio], 1);
    EXPECT_EQ(ShownIn(*radio, 12, 12), clRed);
}

TEST_F(KrRadioButtonTest, ACaptionOrFontChangeResizesAtOnce)
{
    TKrRadioButton* radio = NewRadio();
    radio->Font()->SetName("DejaVu Sans");
    radio->SetCaption("Two");
    TSize extent = Extent(*radio, "Two");
    // Width is frame 25 + Spacing 5 + text width + 4; height is the larger of the frame's 24 and
    // text height + 4.
    EXPECT_EQ(radio->Width(), 25 + 5 + extent.cx + 4);
    EXPECT_EQ(radio->Height(), std::max(24, extent.cy + 4));
    radio->Font()->SetSize(30);
    extent = Extent(*radio, "Two");
    // At size 30 the text is taller than the frame, so the height now follows the text.
    EXPECT_GT(extent.cy + 4, 24);
    EXPECT_EQ(radio->BoundsRect(), Bounds(50, 30, 25 + 5 + extent.cx + 4, extent.cy + 4));
    // The image is centred vertically in the taller button.
    EXPECT_EQ(ShownIn(*radio, 12, (radio->Height() - 24) / 2 + 12), clRed);
    EXPECT_EQ(ShownIn(*radio, 12, (radio->Height() - 24) / 2 - 1), BackColour);
}

TEST_F(KrRadioButtonTest, SkinKeysAreTheCheckBoxKeys)
{
    TKrRadioButton* radio = NewRadio();
    radio->SetChecked(true);
    radio->SetGroupIndex(4);
    TKrIni ini("");
    radio->WriteConfig(ini);
    EXPECT_EQ(ini.Text(),
        "[KrRadioButton1]\nRect=50,30,25,24\nClipRect=0,0,100,24\nMaskColor=255,0,255\nSpacing=5\nFont="
            + FontToStr(*radio->Font()) + "\nFontColor=0,0,0\n\n");
    ini.SetText("[KrRadioButton1]\nClipRect=0,0,40,10\nSpacing=9\n");
    radio->ReadConfig(ini);
    // A 40 x 10 clip rect split into four frames gives 10 x 10, while the position is kept.
    EXPECT_EQ(radio->BoundsRect(), Bounds(50, 30, 10, 10));
    EXPECT_EQ(radio->Spacing(), 9);
    // A missing MaskColor key resets it to clNone; Checked and GroupIndex are left as they were.
    EXPECT_EQ(radio->MaskColor(), clNone);
    EXPECT_TRUE(radio->Checked());
    EXPECT_EQ(radio->GroupIndex(), 4);
}

TEST_F(KrRadioButtonTest, AFormFileKeepsEveryPublishedProperty)
{
    std::vector<TKrRadioButton*> radios { NewRadio(), NewRadio(3) };
    radios[0]->SetChecked(true);
    radios[1]->SetCaption("B");
    radios[1]->SetSpacing(2);
    radios[1]->SetCursorTracking(true);
    std::string text = WriteComponentToText(Form.get());
    // Checked is always written, false too; a default GroupIndex is not.
    EXPECT_NE(text.find("Checked = False"), std::string::npos);
    EXPECT_EQ(text.find("GroupIndex = -1"), std::string::npos);
    auto copy = test::ReadBack(*Form);
    for (TKrRadioButton* radio : radios) {
        SCOPED_TRACE(radio->Name());
        auto* read = dynamic_cast<TKrRadioButton*>(copy->FindComponent(radio->Name()));
        ASSERT_NE(read, nullptr);
        // Compares every published property of the original and the read-back button.
        test::ExpectSamePublished(radio, read);
        EXPECT_EQ(read->BoundsRect(), radio->BoundsRect());
    }
}

} // namespace
} // namespace tarvo
