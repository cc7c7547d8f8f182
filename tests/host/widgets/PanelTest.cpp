/*
 * Checks a panel's frame, made of an outer bevel, a border and an inner bevel, from geometry to
 * pixels to form text. The layout tests read ClientRect and the bounds of aligned child panels
 * right after each setter, so they show that a frame change takes effect at once and lays the
 * children out again. The painting test samples the bitmap the headless backend presented for a
 * shown form. The last test writes a form to text, checks which properties appear, and reads it
 * back.
 */
#include "host/widgets/Panel.h"
#include "host/backend/headless/HeadlessBackend.h"
#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/streaming/FormWriter.h"
#include "host/widgets/Bevel.h"
#include "host/StandardClasses.h"
#include "tests/support/FormRoundTrip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvo {
namespace {

// Reads one pixel of the bitmap last presented for the form's window; the dynamic_cast on a
// reference throws std::bad_cast if the application runs another backend.
TColor Presented(TForm& form, int x, int y)
{
    const TBitmap& pixels = dynamic_cast<THeadlessBackend&>(Application().Backend()).WindowOf(form)->Presented();
    return static_cast<TColor>(PixelToColor(pixels.ScanLine(y)[x]));
}

TEST(PanelTest, ClientAreaShrinksByBevelsAndBorder)
{
    struct Case {
        const char* Name;
        TBevelCut Outer;
        TBevelCut Inner;
        int BevelWidth;
        int BorderWidth;
        TRect Expected; // of a 100 x 60 panel
    };
    // Each side loses the outer bevel width, then the border, then the inner bevel width, and a
    // bevel of bvNone takes no room whatever BevelWidth says. For "both bevels and a border" that
    // is 2 + 3 + 2 = 7, so 100 x 60 leaves (7, 7, 93, 53). When the insets add up to more than
    // half a side, as 60 per side does in the last case, the client area collapses to the empty
    // rectangle at the centre, (50, 30).
    const Case cases[] = {
        { "default raised bevel", bvRaised, bvNone, 1, 0, Rect(1, 1, 99, 59) },
        { "no bevel", bvNone, bvNone, 1, 0, Rect(0, 0, 100, 60) },
        { "border only", bvNone, bvNone, 1, 4, Rect(4, 4, 96, 56) },
        { "inner bevel only", bvNone, bvLowered, 3, 0, Rect(3, 3, 97, 57) },
        { "both bevels and a border", bvRaised, bvLowered, 2, 3, Rect(7, 7, 93, 53) },
        { "space takes room", bvSpace, bvNone, 5, 0, Rect(5, 5, 95, 55) },
        { "frame wider than the panel", bvRaised, bvRaised, 20, 20, Rect(50, 30, 50, 30) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TPanel panel(nullptr);
        panel.SetBounds(0, 0, 100, 60);
        panel.SetBevelOuter(c.Outer);
        panel.SetBevelInner(c.Inner);
        panel.SetBevelWidth(c.BevelWidth);
        panel.SetBorderWidth(c.BorderWidth);
        EXPECT_EQ(panel.ClientRect(), c.Expected);
    }
}

TEST(PanelTest, AlignedChildrenSitInsideTheFrame)
{
    // A 200 x 100 panel with a raised bevel 2 wide and a border of 3: its
    // client area is (5, 5, 195, 95).
    struct Child {
        TAlign Align;
        int Size; // height for alTop/alBottom, width for alLeft/alRight
        TRect Expected;
    };
    struct Case {
        const char* Name;
        std::vector<Child> Children;
    };
    // Edge-aligned children take slices of what is still free in list order, and the alClient
    // child gets the remainder wherever it stands. In "every side and client" the top and bottom
    // slices leave rows 25 to 85, and the sides then leave columns 35 to 155.
    const Case cases[] = {
        { "client alone", { { alClient, 0, Rect(5, 5, 195, 95) } } },
        { "top then client", { { alTop, 20, Rect(5, 5, 195, 25) }, { alClient, 0, Rect(5, 25, 195, 95) } } },
        { "every side and client",
            { { alTop, 20, Rect(5, 5, 195, 25) }, { alBottom, 10, Rect(5, 85, 195, 95) },
                { alLeft, 30, Rect(5, 25, 35, 85) }, { alRight, 40, Rect(155, 25, 195, 85) },
                { alClient, 0, Rect(35, 25, 155, 85) } } },
        { "client placed first still takes what is left",
            { { alClient, 0, Rect(35, 5, 195, 85) }, { alLeft, 30, Rect(5, 5, 35, 85) },
                { alBottom, 10, Rect(5, 85, 195, 95) } } },
        { "two tops stack", { { alTop, 10, Rect(5, 5, 195, 15) }, { alTop, 15, Rect(5, 15, 195, 30) } } },
        { "left and right without top", { { alLeft, 30, Rect(5, 5, 35, 95) }, { alRight, 40, Rect(155, 5, 195, 95) } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TForm form(nullptr);
        auto* panel = new TPanel(&form);
        panel->SetParent(&form);
        panel->SetBounds(0, 0, 200, 100);
        panel->SetBevelWidth(2);
        panel->SetBorderWidth(3);
        std::vector<TPanel*> children;
        int next = 0;
        for (const Child& child : c.Children) {
            auto* p = new TPanel(&form);
            // Placed one after the other, so that stacking follows list order.
            p->SetBounds(next, next, child.Size, child.Size);
            // Size goes into both width and height, so the dimension the alignment keeps is right
            // whichever edge the child takes.
            next += 100;
            p->SetParent(panel);
            p->SetAlign(child.Align);
            children.push_back(p);
        }
        // Checked only after every child is in place, so each expectation is the final layout.
        for (size_t i = 0; i < children.size(); ++i)
            EXPECT_EQ(children[i]->BoundsRect(), c.Children[i].Expected) << "child " << i;
    }
}

TEST(PanelTest, ChangingTheFrameLaysTheChildrenOutAgain)
{
    TForm form(nullptr);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 100, 50);
    auto* child = new TPanel(&form);
    child->SetParent(panel);
    child->SetAlign(alClient);
    // The default frame is a raised outer bevel one pixel wide. A border of 4 then adds 4 on each
    // side, and removing the outer bevel gives the 1 back.
    EXPECT_EQ(child->BoundsRect(), Rect(1, 1, 99, 49));
    panel->SetBorderWidth(4);
    EXPECT_EQ(child->BoundsRect(), Rect(5, 5, 95, 45));
    panel->SetBevelOuter(bvNone);
    EXPECT_EQ(child->BoundsRect(), Rect(4, 4, 96, 46));
    // Rejected values throw ERangeError and leave the child's layout as it was.
    EXPECT_THROW(panel->SetBevelWidth(0), ERangeError);
    EXPECT_THROW(panel->SetBorderWidth(-1), ERangeError);
    EXPECT_EQ(child->BoundsRect(), Rect(4, 4, 96, 46));
}

TEST(PanelTest, PaintsOuterBevelBorderAndInnerBevel)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 60, 40);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 60, 40);
    panel->SetColor(clYellow);
    panel->SetBevelOuter(bvRaised);
    panel->SetBevelInner(bvLowered);
    panel->SetBevelWidth(2);
    panel->SetBorderWidth(3);
    // Showing the form makes the backend present a bitmap to sample.
    form.Show();
    TColor light = ColorToRGB(BevelLight);
    TColor shadow = ColorToRGB(BevelShadow);
    struct Probe {
        int X, Y;
        TColor Expected;
    };
    // Counted in from each edge: pixels 0 and 1 are the raised outer bevel, light on the top and
    // left and shadow on the right and bottom. Pixels 2 to 4 are the border in the panel's colour,
    // and 5 and 6 are the lowered inner bevel with the colours swapped, which puts it at 53 and 54
    // on the right. From 7 inward is fill.
    const Probe probes[] = {
        { 0, 0, light }, { 1, 20, light }, { 30, 1, light }, // outer, raised
        { 59, 20, shadow }, { 30, 38, shadow }, { 59, 39, shadow },
        { 2, 20, clYellow }, { 4, 4, clYellow },                // the border
        { 5, 20, shadow }, { 6, 6, shadow }, { 30, 5, shadow }, // inner, lowered
        { 54, 20, light }, { 53, 33, light },
        { 7, 7, clYellow }, { 30, 20, clYellow }, // inside
    };
    for (const Probe& p : probes)
        EXPECT_EQ(Presented(form, p.X, p.Y), p.Expected) << p.X << "," << p.Y;
}

TEST(PanelTest, FramePropertiesRoundTripThroughFormFiles)
{
    // Registration lets the reader make panels from the class names in the text.
    RegisterStandardClasses();
    TForm form(nullptr);
    form.SetName("Form1");
    auto* plain = new TPanel(&form);
    plain->SetName("Plain");
    plain->SetParent(&form);
    auto* framed = new TPanel(&form);
    framed->SetName("Framed");
    framed->SetParent(&form);
    framed->SetBevelInner(bvLowered);
    framed->SetBevelOuter(bvSpace);
    framed->SetBevelWidth(3);
    framed->SetBorderWidth(2);
    framed->SetAlignment(taRightJustify);
    std::string text = WriteComponentToText(&form);
    EXPECT_NE(text.find("BevelInner = bvLowered"), std::string::npos);
    EXPECT_NE(text.find("Alignment = taRightJustify"), std::string::npos);
    // Defaults are not written.
    std::string plainPart = text.substr(text.find("object Plain"), text.find("object Framed") - text.find("object Plain"));
    for (const char* name : { "Alignment", "BevelInner", "BevelOuter", "BevelWidth", "BorderWidth" })
        EXPECT_EQ(plainPart.find(name), std::string::npos) << name;
    test::ExpectFormRoundTrip(form);
}

} // namespace
} // namespace tarvo
