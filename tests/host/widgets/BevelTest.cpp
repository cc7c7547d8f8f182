/*
 * Renders a 10 x 10 TBevel at (10, 10) in a 30 x 30 form for each shape and probes the presented
 * pixels. The probes look for light and shadow edges, the face colour inside the bevel, and no
 * drawing outside it.
 */
#include "host/widgets/Bevel.h"
#include "host/backend/headless/HeadlessBackend.h"
#include "host/controls/Application.h"
#include "host/controls/Form.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarvo {
namespace {

TEST(BevelTest, EachShapeDrawsItsEdges)
{
    const TColor face = ColorToRGB(clBtnFace);
    const TColor light = ColorToRGB(BevelLight);
    const TColor dark = ColorToRGB(BevelShadow);
    struct Probe {
        int X, Y;
        TColor Expected;
    };
    struct Case {
        const char* Name;
        TBevelShape Shape;
        TBevelStyle Style;
        std::vector<Probe> Probes; // in a 10 x 10 bevel
    };
    // A lowered box is dark at the top and left and light at the right and bottom; raised swaps
    // the two. A frame nests a dark outline and a light one offset by a pixel. A line is two
    // pixels, dark then light when lowered and light then dark when raised. A spacer leaves only
    // face.
    const std::vector<Case> cases = {
        { "lowered box", bsBox, bsLowered, { { 0, 0, dark }, { 0, 5, dark }, { 9, 5, light }, { 9, 9, light }, { 5, 5, face } } },
        { "raised box", bsBox, bsRaised, { { 0, 0, light }, { 5, 0, light }, { 5, 9, dark }, { 5, 5, face } } },
        { "lowered frame", bsFrame, bsLowered,
            { { 0, 0, dark }, { 1, 1, light }, { 8, 8, dark }, { 9, 9, light }, { 5, 5, face } } },
        { "top line", bsTopLine, bsLowered, { { 5, 0, dark }, { 5, 1, light }, { 5, 5, face }, { 5, 9, face } } },
        { "raised bottom line", bsBottomLine, bsRaised, { { 5, 8, light }, { 5, 9, dark }, { 5, 0, face } } },
        { "left line", bsLeftLine, bsLowered, { { 0, 5, dark }, { 1, 5, light }, { 9, 5, face } } },
        { "right line", bsRightLine, bsLowered, { { 8, 5, dark }, { 9, 5, light }, { 0, 5, face } } },
        { "spacer", bsSpacer, bsLowered, { { 0, 0, face }, { 9, 9, face }, { 5, 5, face } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TForm form(nullptr);
        form.SetBounds(0, 0, 30, 30);
        auto* bevel = new TBevel(&form);
        bevel->SetParent(&form);
        bevel->SetBounds(10, 10, 10, 10);
        bevel->SetShape(c.Shape);
        bevel->SetStyle(c.Style);
        form.Show();
        // The presented image is reached through the headless backend.
        const TBitmap& shown = dynamic_cast<THeadlessBackend&>(Application().Backend()).WindowOf(form)->Presented();
        for (const Probe& p : c.Probes)
            EXPECT_EQ(static_cast<TColor>(PixelToColor(shown.ScanLine(10 + p.Y)[10 + p.X])), p.Expected)
                << p.X << "," << p.Y;
        // Nothing is drawn outside the bevel.
        EXPECT_EQ(static_cast<TColor>(PixelToColor(shown.ScanLine(9)[9])), face);
        // The bevel covers pixels 10 to 19, so (9, 9) and (20, 20) are the pixels just past its
        // top-left and bottom-right corners.
        EXPECT_EQ(static_cast<TColor>(PixelToColor(shown.ScanLine(20)[20])), face);
    }
}

} // namespace
} // namespace tarvo
