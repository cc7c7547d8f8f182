// Skin description files with values at the ends of their ranges, as a
// fuzzer found them: reading one either succeeds or fails with the
// toolkit's errors, the form is shown again, and it paints. The sanitizer
// build is what catches an overflow here.

#include "host/core/Exceptions.h"
#include "host/widgets/Panel.h"
#include "tests/support/SkinFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

class SkinFileExtremes : public test::SkinFixture {
public:
    SkinFileExtremes()
    {
        auto* panel = new TPanel(Form.get());
        panel->SetName("Panel1");
        panel->SetParent(Skin);
        panel->SetBounds(10, 10, 50, 20);
        Panel = panel;
        Skin->AutoSave()->Add("Panel1");
    }
    TPanel* Panel { nullptr };
    test::TempDir dir;
};

TEST_F(SkinFileExtremes, ReadOrRefusedAndTheFormStillPaints)
{
    struct Case {
        const char* Name;
        const char* Ini;
    };
    const Case cases[] = {
        { "windowed control at the far left", "[Panel1]\nRect=-2147483648,0,10,10\n" },
        { "windowed control at the far top", "[Panel1]\nRect=0,-2147483648,10,10\n" },
        { "windowed control at the far right", "[Panel1]\nRect=2147483637,2147483637,10,10\n" },
        { "widest windowed control", "[Panel1]\nRect=0,0,2147483647,2147483647\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        dir.Write("skin.ini", std::string("[Defaults]\nMode=0\n") + c.Ini);
        Composer->Graphics()->SaveToFolder(dir.Folder());
        try {
            Skin->ReadSkin(dir.File("skin.ini"));
        } catch (const Exception& e) {
            ADD_FAILURE() << e.what();
        }
        EXPECT_TRUE(Form->Visible());
        // The far corner shows the panel where it covers it, else the skin.
        TRect bounds = Panel->BoundsRect();
        bool covered = bounds.Left <= 399 && 399 < bounds.Right && bounds.Top <= 299 && 299 < bounds.Bottom;
        EXPECT_EQ(Shown(399, 299), covered ? ColorToRGB(Panel->Color()) : BackColour);
    }
}

} // namespace
} // namespace tarvo
