/*
 * Tests the skin's text label: automatic sizing from caption and font, keeping the right edge when
 * right justified, placement by alignment and layout, word wrap, ampersand prefixes and tabs, the
 * embossed disabled look, dragging the form, and round trips through skin and form files. Two
 * fixture helpers carry most checks: Measure asks the text renderer for the size a caption takes
 * in the label's font, and Ink scans the presented window for the rectangle of pixels drawn inside
 * a label. Because expected sizes come from Measure rather than fixed numbers, the checks follow
 * whatever metrics the font gives.
 */
#include "controls/KrLabel.h"
#include "controls/KrRegisterClasses.h"
#include "host/graphics/Font.h"
#include "host/graphics/PngFile.h"
#include "host/text/TextRenderer.h"
#include "tests/support/FormRoundTrip.h"
#include "tests/support/SkinFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace tarvo {
namespace {

using test::SkinFixture;

// clNone here only marks the default of Ink's colour argument, meaning any pixel that differs from
// the background counts.
constexpr TColor AnyInk = clNone;

// Labels on the skin in DejaVu Sans 10 pt, white on the fixture's dark
// background.
class KrLabelTest : public SkinFixture {
public:
    static constexpr int X = 20;
    static constexpr int Y = 30;

    KrLabelTest()
    {
        RegisterKrClasses();
        Label = NewLabel("KrLabel1", X, Y);
    }

    TKrLabel* NewLabel(const std::string& name, int x, int y)
    {
        auto* label = new TKrLabel(Form.get());
        label->SetName(name);
        label->SetParent(Skin);
        label->SetLeft(x);
        label->SetTop(y);
        TFont font;
        font.SetName("DejaVu Sans");
        font.SetSize(10);
        font.SetColor(clWhite);
        label->SetFont(&font);
        return label;
    }

    // The text's size as the text layer lays it out in the label's font.
    TSize Measure(const std::string& text, int flags = DT_EXPANDTABS, int width = 0)
    {
        // With DT_CALCRECT the renderer measures instead of drawing: it sets r's right and bottom
        // to the text's extent, and the given width is the wrapping limit when DT_WORDBREAK is
        // passed.
        TRect r = Rect(0, 0, width, 0);
        TTextRenderer().DrawText(*Label->Font(), TTextTarget {}, text, r, flags | DT_CALCRECT);
        return TSize { r.Right, r.Bottom };
    }

    // The bounds, relative to the label, of the shown pixels inside it that
    // differ from the background (AnyInk) or equal colour.
    TRect Ink(const TKrLabel& label, TColor colour = AnyInk)
    {
        // Pending paints are run first so the presented bitmap shows the label's current state
        // before it is read.
        Application().ProcessMessages();
        const TBitmap& pixels = Input().WindowOf(*Form)->Presented();
        // The rectangle starts inverted, left and top at the far corner and right and bottom at 0,
        // so the first matching pixel sets it and later ones can only widen it; if none matches it
        // stays empty and an empty TRect is returned.
        TRect r { label.Width(), label.Height(), 0, 0 };
        for (int y = 0; y < label.Height(); ++y)
            for (int x = 0; x < label.Width(); ++x) {
                // Presented pixels are in window coordinates, so the label's Left and Top offset
                // each probe.
                TColor c = static_cast<TColor>(PixelToColor(pixels.ScanLine(label.Top() + y)[label.Left() + x]));
                if (colour == AnyInk ? c != SkinFixture::BackColour : c == colour)
                    r = { std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1) };
            }
        return r.IsEmpty() ? TRect {} : r;
    }

    TKrLabel* Label { nullptr };
};

TEST_F(KrLabelTest, NewLabelKeepsItsSizeUntilCaptionOrFontChange)
{
    TKrLabel fresh(nullptr);
    EXPECT_EQ(fresh.BoundsRect(), Rect(0, 0, 65, 17));
    EXPECT_TRUE(fresh.ControlStyle().Contains(csReplicatable));
    EXPECT_TRUE(fresh.AutoSize());
    EXPECT_TRUE(fresh.FormDrag());
    EXPECT_EQ(fresh.Alignment(), kaLeftJustify);
    EXPECT_EQ(fresh.Layout(), klTop);

    // The fixture's font change sized the empty label: no width, one line.
    EXPECT_EQ(Label->Width(), 0);
    EXPECT_EQ(Label->Height(), Measure("").cy);
    Label->SetCaption("Hello");
    TSize hello = Measure("Hello");
    EXPECT_GT(hello.cx, 20);
    // A caption change resizes at once to the measured text, with left and top kept.
    EXPECT_EQ(Label->BoundsRect(), Bounds(X, Y, hello.cx, hello.cy));
    TRect ink = Ink(*Label);
    EXPECT_FALSE(ink.IsEmpty());
    // Intersecting with the client rectangle leaves the ink unchanged only when every drawn pixel
    // lies inside the label.
    EXPECT_EQ(IntersectRect(ink, Label->ClientRect()), ink);

    Label->Font()->SetSize(20);
    EXPECT_EQ(Label->BoundsRect(), Bounds(X, Y, Measure("Hello").cx, Measure("Hello").cy));
    EXPECT_GT(Label->Width(), hello.cx);

    Label->SetAutoSize(false);
    Label->SetBounds(X, Y, 30, 10);
    Label->SetCaption("Hello again");
    // With AutoSize off the caption no longer changes the bounds; turning it back on measures the
    // caption at once.
    EXPECT_EQ(Label->BoundsRect(), Bounds(X, Y, 30, 10));
    Label->SetAutoSize(true);
    EXPECT_EQ(Label->Width(), Measure("Hello again").cx);
}

TEST_F(KrLabelTest, RightJustifiedLabelKeepsItsRightEdge)
{
    Label->SetAlignment(kaRightJustify);
    Label->SetCaption("Hi");
    // Right justification keeps Left + Width fixed, so the wider caption grows the label leftwards
    // past X.
    int right = Label->Left() + Label->Width();
    Label->SetCaption("Hello world");
    EXPECT_EQ(Label->Left() + Label->Width(), right);
    EXPECT_EQ(Label->Width(), Measure("Hello world").cx);
    EXPECT_LT(Label->Left(), X);

    // Alignment repaints at once but does not resize.
    TRect before = Label->BoundsRect();
    // Each of the two setters adds exactly one presented frame without ProcessMessages, and the
    // bounds stay as they were.
    int presents = Input().WindowOf(*Form)->PresentCount();
    Label->SetAlignment(kaCenter);
    EXPECT_EQ(Input().WindowOf(*Form)->PresentCount(), presents + 1);
    Label->SetLayout(klBottom);
    EXPECT_EQ(Input().WindowOf(*Form)->PresentCount(), presents + 2);
    EXPECT_EQ(Label->BoundsRect(), before);
}

TEST_F(KrLabelTest, AlignmentAndLayoutPlaceTheTextBlock)
{
    Label->SetCaption("Hello");
    Label->SetAutoSize(false);
    Label->SetBounds(X, Y, 200, 40);
    // The ink of the left, top placement is the reference; each case expects it shifted by the
    // free space: all of it for right or bottom, half of it, truncated, for centre. In the 200 x
    // 40 box with text w wide, centre moves the block right by (200 - w) / 2.
    TRect topLeft = Ink(*Label);
    ASSERT_FALSE(topLeft.IsEmpty());
    TSize text = Measure("Hello");
    struct Case {
        const char* Name;
        TKrAlignment Alignment;
        TKrTextLayout Layout;
        int Dx;
        int Dy;
    };
    const std::vector<Case> cases = {
        { "right, top", kaRightJustify, klTop, 200 - text.cx, 0 },
        { "centre, top", kaCenter, klTop, (200 - text.cx) / 2, 0 },
        { "left, bottom", kaLeftJustify, klBottom, 0, 40 - text.cy },
        { "left, centre", kaLeftJustify, klCenter, 0, (40 - text.cy) / 2 },
        { "right, bottom", kaRightJustify, klBottom, 200 - text.cx, 40 - text.cy },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Label->SetAlignment(c.Alignment);
        Label->SetLayout(c.Layout);
        EXPECT_EQ(Ink(*Label), OffsetRect(topLeft, c.Dx, c.Dy));
    }
}

TEST_F(KrLabelTest, WordWrapAndLineBreaks)
{
    int line = Measure("x").cy;
    Label->SetCaption("one two three four");
    EXPECT_EQ(Label->Height(), line);
    Label->SetAutoSize(false);
    Label->SetWidth(60);
    // Turning AutoSize on while wrapping is off measures the caption on one line, undoing the
    // 60-pixel width.
    Label->SetAutoSize(true); // no wrapping yet: one line again
    EXPECT_EQ(Label->Width(), Measure("one two three four").cx);
    Label->SetWidth(60);
    // Wrapping with AutoSize on keeps the 60-pixel width as the limit and sizes the height to the
    // wrapped text, which must take at least two lines.
    Label->SetWordWrap(true);
    EXPECT_LE(Label->Width(), 60);
    EXPECT_GE(Label->Height(), 2 * line);
    EXPECT_EQ(Label->Height(), Measure("one two three four", DT_EXPANDTABS | DT_WORDBREAK, 60).cy);
    TRect ink = Ink(*Label);
    // Ink reaching below two line heights shows the wrapped lines are drawn, not only counted.
    EXPECT_GT(ink.Bottom, 2 * line);

    Label->SetWordWrap(false);
    // A line break in the caption gives two lines even without word wrap, and the width is that of
    // the wider line.
    Label->SetCaption("first\nsecond");
    EXPECT_EQ(Label->Height(), Measure("first\nsecond").cy);
    EXPECT_GE(Label->Height(), 2 * line);
    EXPECT_EQ(Label->Width(), Measure("second").cx);
}

TEST_F(KrLabelTest, AmpersandsUnderlineAndTabsExpand)
{
    auto widthOf = [&](const std::string& caption) {
        Label->SetCaption(caption);
        return Label->Width();
    };
    int plain = widthOf("AB");
    TRect plainInk = Ink(*Label);
    // A single ampersand marks the next letter and is not drawn, so the width stays that of AB and
    // only the ink changes.
    EXPECT_EQ(widthOf("A&B"), plain);
    EXPECT_NE(Ink(*Label), plainInk); // the underline under B
    // A doubled ampersand shows one literal ampersand, so it measures as A&B with prefixes off.
    EXPECT_EQ(widthOf("A&&B"), Measure("A&B", DT_NOPREFIX).cx);
    // A tab widens the caption by more than the width of A, so it is expanded rather than drawn as
    // one narrow glyph.
    EXPECT_GT(widthOf("A\tB"), plain + Measure("A").cx);
}

TEST_F(KrLabelTest, DisabledLabelIsEmbossed)
{
    Label->Font()->SetColor(clRed);
    Label->SetCaption("Embossed");
    Label->SetAutoSize(false);
    Label->SetBounds(X, Y, 120, 30);
    TRect enabled = Ink(*Label);
    EXPECT_FALSE(Ink(*Label, clRed).IsEmpty());
    Label->SetEnabled(false);
    // The disabled look draws the text in two colours one pixel apart, so the ink grows by one
    // pixel to the right and below and no pixel keeps the font colour.
    EXPECT_EQ(Ink(*Label), Rect(enabled.Left, enabled.Top, enabled.Right + 1, enabled.Bottom + 1));
    EXPECT_TRUE(Ink(*Label, clRed).IsEmpty());
    EXPECT_FALSE(Ink(*Label, ColorToRGB(clBtnShadow)).IsEmpty());
    EXPECT_FALSE(Ink(*Label, ColorToRGB(clBtnHighlight)).IsEmpty());
    Label->SetEnabled(true);
    EXPECT_EQ(Ink(*Label), enabled);
}

TEST_F(KrLabelTest, LeftPressDragsTheFormAfterOnMouseDown)
{
    Label->SetCaption("Drag here");
    // The form starts at (100, 100) so the drag's final position can be checked against known
    // numbers.
    Form->SetBounds(100, 100, Form->Width(), Form->Height());
    std::vector<bool> movingAtDown;
    int clicks = 0;
    Label->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { movingAtDown.push_back(Input().Moving()); };
    Label->OnClick = [&](TObject*) { ++clicks; };
    Label->SetFormDrag(false);
    Input().Click(*Form, X + 3, Y + 3);
    EXPECT_FALSE(Input().Moving());
    EXPECT_EQ(clicks, 1);
    Label->SetFormDrag(true);
    Input().AdvanceClock(1000);
    // A right press and release starts no drag and, as the final click count shows, gives no
    // click.
    Input().PointerPress(*Form, X + 3, Y + 3, mbRight);
    Input().PointerRelease(*Form, X + 3, Y + 3, mbRight);
    EXPECT_FALSE(Input().Moving());
    Input().AdvanceClock(1000);
    Input().PointerPress(*Form, X + 3, Y + 3);
    EXPECT_TRUE(Input().Moving());
    // Releasing 10 right and 5 down from the press moves the form by the same amount: (100, 100)
    // becomes (110, 105).
    Input().PointerRelease(*Form, X + 13, Y + 8);
    EXPECT_EQ(Form->Left(), 110);
    EXPECT_EQ(Form->Top(), 105);
    // All three presses saw no drag under way in OnMouseDown, so the handler runs before any drag
    // begins; the dragging press produced no click.
    EXPECT_EQ(movingAtDown, (std::vector<bool> { false, false, false }));
    EXPECT_EQ(clicks, 1);
}

TEST_F(KrLabelTest, SkinKeys)
{
    Label->SetCaption("Keys");
    TKrIni ini("");
    Label->WriteConfig(ini);
    // Rect carries the automatic width and height, and the font colour is written as red, green,
    // blue.
    EXPECT_EQ(ini.Text(),
        "[KrLabel1]\nRect=20,30," + std::to_string(Label->Width()) + "," + std::to_string(Label->Height())
            + "\nFont=DejaVu Sans,10,,0,1\nFontColor=255,255,255\n\n");

    // No colour stored: black. No font stored: the font stays. The stored
    // rectangle wins over the automatic size.
    ini.SetText("[KrLabel1]\nRect=5,6,70,20\n");
    Label->ReadConfig(ini);
    EXPECT_EQ(Label->Font()->Color(), clBlack);
    EXPECT_EQ(Label->Font()->Name(), "DejaVu Sans");
    EXPECT_EQ(Label->Font()->Size(), 10);
    EXPECT_EQ(Label->BoundsRect(), Bounds(5, 6, 70, 20));

    ini.SetText("[KrLabel1]\nFont=DejaVu Sans,20,B,0,1\nFontColor=0,0,255\n");
    Label->ReadConfig(ini);
    EXPECT_EQ(Label->Font()->Size(), 20);
    EXPECT_EQ(Label->Font()->Style(), TFontStyles { fsBold });
    EXPECT_EQ(Label->Font()->Color(), clBlue);
    // Reading a bold 20 pt font resizes the label as a font change in code does, so the width
    // matches Measure in the new font.
    EXPECT_EQ(Label->Width(), Measure("Keys").cx); // the font change sized it
}

TEST_F(KrLabelTest, FormFileRoundTrip)
{
    Label->SetCaption("Saved & loaded");
    Label->SetAlignment(kaRightJustify);
    Label->SetLayout(klCenter);
    Label->SetFormDrag(false);
    TKrLabel* fixed = NewLabel("KrLabel2", 40, 80);
    fixed->SetCaption("wrapped text in a fixed box");
    fixed->SetAutoSize(false);
    fixed->SetWordWrap(true);
    fixed->SetBounds(40, 80, 70, 50);
    fixed->SetEnabled(false);
    fixed->SetParentFont(true);
    std::string text = WriteComponentToText(Form.get());
    EXPECT_NE(text.find("Alignment = kaRightJustify"), std::string::npos);
    EXPECT_NE(text.find("Font.Name = 'DejaVu Sans'"), std::string::npos);
    EXPECT_NE(text.find("Caption = 'Saved & loaded'"), std::string::npos);

    // KrLabel1 never set ParentFont, so it must come back false even though KrLabel2 beside it set
    // it.
    std::unique_ptr<TForm> copy = test::ExpectFormRoundTrip(*Form);
    auto* read = dynamic_cast<TKrLabel*>(copy->FindComponent("KrLabel1"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->BoundsRect(), Label->BoundsRect());
    EXPECT_FALSE(read->ParentFont());
}

// Renders a sheet of labels; with TARVO_RENDER_DIR set it is also written
// there as labels.png to look at.
TEST_F(KrLabelTest, SampleSheet)
{
    Label->SetCaption("Left &aligned label");
    TKrLabel* right = NewLabel("Right", 20, 60);
    right->SetAutoSize(false);
    right->SetBounds(20, 60, 200, 20);
    right->SetAlignment(kaRightJustify);
    right->SetCaption("right justified");
    TKrLabel* centred = NewLabel("Centred", 20, 90);
    centred->SetAutoSize(false);
    centred->SetBounds(20, 90, 200, 60);
    centred->SetAlignment(kaCenter);
    centred->SetLayout(klCenter);
    centred->SetWordWrap(true);
    centred->SetCaption("centred both ways and wrapped at word boundaries");
    TKrLabel* disabled = NewLabel("Disabled", 20, 160);
    disabled->SetCaption("off\ttab\tdisabled");
    disabled->SetEnabled(false);
    TKrLabel* large = NewLabel("Large", 20, 200);
    large->Font()->SetSize(24);
    large->Font()->SetStyle(TFontStyles { fsBold });
    large->Font()->SetColor(RGB(255, 200, 0));
    large->SetCaption("Tarvo A&&B");
    // Each label, including the disabled and wrapped ones, must draw at least one pixel that
    // differs from the background.
    for (TKrLabel* label : { Label, right, centred, disabled, large }) {
        SCOPED_TRACE(label->Name());
        EXPECT_FALSE(Ink(*label).IsEmpty());
    }
    if (const char* dir = std::getenv("TARVO_RENDER_DIR")) {
        const TBitmap& shown = Input().WindowOf(*Form)->Presented();
        SavePngToFile(std::string(dir) + "/labels.png", shown.ScanLine(0), shown.Width(), shown.Height(),
            shown.Width());
    }
}

} // namespace
} // namespace tarvo
