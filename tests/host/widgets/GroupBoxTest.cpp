/*
 * Tests TGroupBox on headless forms. A client-aligned child fills the area inside the frame and
 * below the caption, whose height follows the box's font. Alt plus the caption's accelerator moves
 * the focus to the first control inside the box without clicking it.
 */
#include "host/widgets/GroupBox.h"
#include "host/backend/headless/HeadlessBackend.h"
#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/graphics/Font.h"
#include "host/text/TextRenderer.h"
#include "host/widgets/Button.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

using test::Headless;

TEST(GroupBoxTest, ChildrenGoBelowTheCaptionAndInsideTheFrame)
{
    TForm form(nullptr);
    auto* box = new TGroupBox(&form);
    box->SetParent(&form);
    box->SetBounds(0, 0, 150, 90);
    box->Font()->SetName("DejaVu Sans");
    box->Font()->SetSize(12);
    // The caption height is the height of "0" in the box's own font. In the 150 x 90 box the child
    // then spans (2, h + 2) to (148, 88).
    int captionHeight = TTextRenderer().TextHeight(*box->Font(), "0");
    auto* child = new TButton(&form);
    child->SetParent(box);
    child->SetAlign(alClient);
    // One pixel of frame and one of space on three sides; the caption's line
    // and two pixels at the top.
    EXPECT_EQ(child->BoundsRect(), Rect(2, captionHeight + 2, 148, 88));
    // A larger caption font moves the children down.
    box->Font()->SetSize(20);
    EXPECT_GT(TTextRenderer().TextHeight(*box->Font(), "0"), captionHeight);
    // Changing the font size relayouts the child at once, with no ProcessMessages call between.
    EXPECT_EQ(child->Top(), TTextRenderer().TextHeight(*box->Font(), "0") + 2);
}

TEST(GroupBoxTest, AcceleratorFocusesTheFirstControlInside)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* outside = new TButton(&form);
    outside->SetParent(&form);
    outside->SetBounds(200, 10, 75, 25);
    auto* box = new TGroupBox(&form);
    box->SetParent(&form);
    box->SetBounds(10, 10, 150, 100);
    box->SetCaption("&Options");
    auto* first = new TButton(&form);
    first->SetParent(box);
    first->SetBounds(10, 30, 75, 25);
    int clicks = 0;
    first->OnClick = [&](TObject*) { ++clicks; };
    form.Show();
    // The focus starts outside the box so that Alt+O has something to move.
    outside->SetFocus();
    Headless().PressKey(form, 'O', { ssAlt });
    EXPECT_TRUE(first->Focused());
    EXPECT_EQ(clicks, 0); // focused, not clicked
}

} // namespace
} // namespace tarvo
