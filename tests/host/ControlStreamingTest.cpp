/*
 * Checks that a form of nested panels survives being written to text and read back, and that a
 * shown panel really paints. The writer walks the form's controls and emits object blocks with
 * non-default properties; the reader rebuilds them into an empty form, restoring owner, parent and
 * property values. The second test shows a form through the headless backend and inspects the
 * presented bitmap.
 */
#include "host/backend/headless/HeadlessBackend.h"
#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/graphics/Font.h"
#include "host/streaming/FormReader.h"
#include "host/streaming/FormWriter.h"
#include "host/widgets/Panel.h"
#include "host/StandardClasses.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

TEST(ControlStreamingTest, FormWithNestedPanelsRoundTrips)
{
    // Called before reading, since the text names component classes such as TPanel.
    RegisterStandardClasses();
    TForm form(nullptr);
    form.SetName("Form1");
    form.SetCaption("Demo");
    form.SetBorderStyle(bsNone);
    form.SetClientWidth(200);
    form.SetClientHeight(120);
    auto* outer = new TPanel(&form);
    outer->SetName("Outer");
    outer->SetParent(&form);
    outer->SetBounds(5, 6, 150, 100);
    outer->SetHint("outer hint");
    outer->SetShowHint(true);
    // inner is owned by the form but parented by outer; after reading, its owner must again be the
    // form.
    auto* inner = new TPanel(&form);
    inner->SetName("Inner");
    inner->SetParent(outer);
    inner->SetBounds(10, 10, 50, 20);
    inner->SetColor(clRed);
    inner->Font()->SetStyle({ fsBold });
    inner->SetCaption("It's");

    std::string text = WriteComponentToText(&form);
    EXPECT_NE(text.find("object Inner: TPanel"), std::string::npos);
    // A quote inside a string is written doubled.
    EXPECT_NE(text.find("Caption = 'It''s'"), std::string::npos);
    EXPECT_EQ(text.find("Outer.Color"), std::string::npos); // default colour not written

    TForm back(nullptr);
    ReadComponentFromText(text, &back);
    ASSERT_EQ(back.ControlCount(), 1);
    auto* outer2 = dynamic_cast<TPanel*>(back.Controls(0));
    ASSERT_NE(outer2, nullptr);
    ASSERT_EQ(outer2->ControlCount(), 1);
    auto* inner2 = dynamic_cast<TPanel*>(outer2->Controls(0));
    ASSERT_NE(inner2, nullptr);
    EXPECT_EQ(back.BorderStyle(), bsNone);
    EXPECT_EQ(back.ClientWidth(), 200);
    EXPECT_EQ(outer2->BoundsRect(), Bounds(5, 6, 150, 100));
    EXPECT_TRUE(outer2->ShowHint());
    EXPECT_EQ(outer2->Hint(), "outer hint");
    EXPECT_EQ(inner2->Color(), clRed);
    EXPECT_TRUE(inner2->Font()->Style().Contains(fsBold));
    // The font was changed, so after reading it must not revert to the parent's.
    EXPECT_FALSE(inner2->ParentFont());
    EXPECT_EQ(inner2->Caption(), "It's");
    EXPECT_EQ(inner2->Owner(), &back);
    EXPECT_FALSE(inner2->ComponentState().Contains(csLoading));
    // Writing the result again reproduces the text exactly, so every written property was
    // restored.
    EXPECT_EQ(WriteComponentToText(&back), text);
}

TEST(ControlStreamingTest, PanelPaintsItsColourAndCaption)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 120, 40);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetAlign(alClient);
    panel->SetColor(clWhite);
    panel->Font()->SetColor(clBlack);
    panel->Font()->SetName("DejaVu Sans");
    panel->SetCaption("Hello");
    form.Show();
    EXPECT_EQ(panel->BoundsRect(), Rect(0, 0, 120, 40));
    const TBitmap& shown = dynamic_cast<THeadlessBackend&>(Application().Backend()).WindowOf(form)->Presented();
    int dark = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            if ((shown.ScanLine(y)[x] & 0xFF) < 0x80)
                ++dark;
    EXPECT_GT(dark, 20); // the caption's glyphs
    // A pixel near the left edge at mid-height is expected to show plain panel background.
    EXPECT_EQ(shown.ScanLine(20)[5], 0xFFFFFFu);
}

} // namespace
} // namespace tarvo
