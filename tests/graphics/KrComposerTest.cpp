/*
 * Tests TKrComposer, which keeps its own graphic list and tells each linked client about every
 * change to it. A client registers a TKrChangeLink with InsertLink. The tests count OnChange
 * calls, check the sender, and check that destroying the composer calls no client.
 */
#include "graphics/KrComposer.h"

#include "host/core/Strings.h"
#include "host/graphics/Bitmap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tarvo {
namespace {

// The width is used for both sides, so the bitmap is square, and Add copies the temporary graphic
// into the list.
void AddGraphic(TKrGraphics& list, const std::string& name, int32_t width = 0)
{
    TKrGraphic graphic;
    graphic.SetName(name);
    graphic.Bitmap()->SetSize(width, width);
    list.Add(&graphic);
}

// A client with its own link, the way a skin uses a composer.
struct Client {
    int Changes { 0 };
    TObject* LastSender { nullptr };
    TKrChangeLink Link;
    explicit Client(TKrComposer& composer)
    {
        Link.OnChange = [this](TObject* sender) {
            ++Changes;
            LastSender = sender;
        };
        composer.InsertLink(&Link);
    }
};

TEST(KrComposerTest, LooksGraphicsUpByNameIgnoringCase)
{
    TKrComposer composer(nullptr);
    EXPECT_EQ(composer.GetGraphic("skin.bmp"), nullptr);
    AddGraphic(*composer.Graphics(), "Skin.BMP", 4);
    AddGraphic(*composer.Graphics(), "skin.bmp", 8);
    ASSERT_NE(composer.GetGraphic("SKIN.bmp"), nullptr);
    // Names that differ only in case both stay in the list, and the lookup returns the first, at
    // index 0.
    EXPECT_EQ(composer.GetGraphic("SKIN.bmp"), composer.Graphics()->Graphic(0));
    EXPECT_EQ(composer.GetGraphic("other.bmp"), nullptr);

    TStringList names;
    names.Add("stale");
    AddGraphic(*composer.Graphics(), "");
    // GetGraphicNames replaces the old contents of names ("stale" is gone) and keeps unnamed
    // entries, in list order.
    composer.GetGraphicNames(names);
    ASSERT_EQ(names.Count(), 3);
    EXPECT_EQ(names.Strings(0), "Skin.BMP");
    EXPECT_EQ(names.Strings(1), "skin.bmp");
    EXPECT_EQ(names.Strings(2), "");
}

TEST(KrComposerTest, PassesEachListChangeToEveryClientOnce)
{
    TKrComposer composer(nullptr);
    Client a(composer), b(composer);
    AddGraphic(*composer.Graphics(), "one.bmp");
    EXPECT_EQ(a.Changes, 1);
    EXPECT_EQ(b.Changes, 1);
    // The sender is the composer itself, not its graphic list.
    EXPECT_EQ(a.LastSender, &composer);

    // Setting Graphics copies another composer's list with one notification;
    // the copy does not follow later changes of the source.
    TKrComposer other(nullptr);
    AddGraphic(*other.Graphics(), "x.bmp", 2);
    AddGraphic(*other.Graphics(), "y.bmp", 3);
    TKrGraphics* owned = composer.Graphics();
    composer.SetGraphics(other.Graphics());
    // The composer keeps its own list object; only the contents are replaced.
    EXPECT_EQ(composer.Graphics(), owned);
    EXPECT_EQ(a.Changes, 2);
    EXPECT_EQ(b.Changes, 2);
    ASSERT_EQ(composer.Graphics()->Count(), 2);
    EXPECT_EQ(composer.Graphics()->Graphic(1)->Name(), "y.bmp");
    other.Graphics()->Delete(0);
    other.Graphics()->Graphic(0)->SetName("renamed");
    EXPECT_EQ(composer.Graphics()->Count(), 2);
    EXPECT_EQ(composer.Graphics()->Graphic(1)->Name(), "y.bmp");
    EXPECT_EQ(a.Changes, 2);

    // nullptr clears the list and sends one more notification.
    composer.SetGraphics(nullptr);
    EXPECT_EQ(composer.Graphics()->Count(), 0);
    EXPECT_EQ(a.Changes, 3);
}

TEST(KrComposerTest, GoesWithoutCallingItsClients)
{
    int changes = 0;
    TKrChangeLink link;
    link.OnChange = [&](TObject*) { ++changes; };
    {
        TKrComposer composer(nullptr);
        AddGraphic(*composer.Graphics(), "a.bmp");
        composer.InsertLink(&link);
    }
    EXPECT_EQ(changes, 0);
    // The link's Sender is reset as the composer goes, so the link can still be freed afterwards.
    EXPECT_EQ(link.Sender(), nullptr);
}

} // namespace
} // namespace tarvo
