/*
 * Exercises the scroll bar part on its own, with no form. SetParams and SetBounds decide the
 * clamped position, the largest position and the thumb rectangle, and HitTest names the area under
 * a point. MouseDown, MouseMove and MouseUp scroll the bar and report through OnScroll.
 */
#include "host/widgets/ScrollBar.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarvo {
namespace {

TEST(ScrollBarPartTest, RangeAndThumbFollowTheParameters)
{
    // A vertical bar 17 x 117 at (0, 0): arrows 17 high, a 83-pixel track.
    TScrollBarPart bar(sbVertical);
    bar.SetBounds(Bounds(0, 0, 17, 117));
    struct Case {
        const char* Name;
        int Min, Max, PageSize, Position;
        int ExpectedPosition, MaxPosition;
        TRect Thumb;
    };
    // The track runs from 17 to 100, 83 pixels. A page of half the range gives a thumb of 83 * 50
    // / 100, which comes out at 41, and a largest position of 99 - 50 + 1 = 50. A page of 10 in
    // 10000 rounds to nothing, so the thumb keeps 16. With no page the thumb is 17 long, and
    // position 15 of 10 to 20 sits halfway along the remaining 66 pixels, at 33. A page covering
    // the range, or Max below Min, leaves no thumb and pins the position to Min.
    const Case cases[] = {
        { "a page of half the range", 0, 99, 50, 0, 0, 50, Rect(0, 17, 17, 17 + 41) },
        { "at the end", 0, 99, 50, 50, 50, 50, Rect(0, 100 - 41, 17, 100) },
        { "position clamped", 0, 99, 50, 500, 50, 50, Rect(0, 100 - 41, 17, 100) },
        { "a small page keeps the least thumb", 0, 9999, 10, 0, 0, 9990, Rect(0, 17, 17, 17 + 16) },
        { "no page: position up to Max", 10, 20, 0, 15, 15, 20, Rect(0, 17 + 33, 17, 17 + 50) },
        { "nothing to scroll: no thumb", 0, 9, 10, 3, 0, 0, TRect {} },
        { "Max below Min", 5, 1, 0, 0, 5, 5, TRect {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        bar.SetParams(c.Min, c.Max, c.PageSize, c.Position);
        EXPECT_EQ(bar.Position(), c.ExpectedPosition);
        EXPECT_EQ(bar.MaxPosition(), c.MaxPosition);
        EXPECT_EQ(bar.AreaRect(saThumb), c.Thumb);
    }

    bar.SetParams(0, 99, 50, 25);
    TRect thumb = bar.AreaRect(saThumb);
    EXPECT_EQ(bar.HitTest(Point(8, 5)), saLineUp);
    EXPECT_EQ(bar.HitTest(Point(8, 110)), saLineDown);
    EXPECT_EQ(bar.HitTest(Point(8, thumb.Top - 1)), saPageUp);
    EXPECT_EQ(bar.HitTest(Point(8, thumb.Top)), saThumb);
    // Rectangles exclude their bottom and right edges, so thumb.Bottom is already track and x = 17
    // is off the bar.
    EXPECT_EQ(bar.HitTest(Point(8, thumb.Bottom)), saPageDown);
    EXPECT_EQ(bar.HitTest(Point(17, 50)), saNone);

    // Too short for a thumb: the arrows share the length and the track
    // only pages.
    bar.SetBounds(Bounds(0, 0, 17, 40));
    // The 40 pixels hold both 17-pixel arrows but leave only 6 for the track, too few for a thumb.
    EXPECT_EQ(bar.AreaRect(saLineUp), Rect(0, 0, 17, 17));
    EXPECT_TRUE(bar.AreaRect(saThumb).IsEmpty());
    EXPECT_EQ(bar.HitTest(Point(8, 18)), saPageUp);
}

TEST(ScrollBarPartTest, PressesScrollAndReportOnlyUserMoves)
{
    TScrollBarPart bar(sbHorizontal);
    bar.SetBounds(Bounds(0, 0, 200, 17));
    bar.SetParams(0, 1000, 100, 0);
    std::vector<int> scrolled;
    bar.OnScroll = [&](int position) { scrolled.push_back(position); };
    bar.SetPosition(300); // a program's move is not reported
    EXPECT_TRUE(scrolled.empty());
    bar.SetSmallChange(7);
    // The right arrow adds the small change, 300 + 7 = 307, and the left arrow takes it away. A
    // press past the thumb pages by PageSize, to 400. MouseDown returns true for presses on the
    // bar.
    EXPECT_TRUE(bar.MouseDown(Point(190, 8)));
    bar.MouseUp(Point(190, 8));
    EXPECT_TRUE(bar.MouseDown(Point(5, 8)));
    bar.MouseUp(Point(5, 8));
    TRect thumb = bar.AreaRect(saThumb);
    EXPECT_TRUE(bar.MouseDown(Point(thumb.Right + 2, 8)));
    bar.MouseUp(Point(thumb.Right + 2, 8));
    EXPECT_EQ(scrolled, (std::vector<int> { 307, 300, 400 }));

    // The thumb follows the pointer and stops at the ends.
    thumb = bar.AreaRect(saThumb);
    bar.MouseDown(Point(thumb.Left + 3, 8));
    // While the thumb is tracked, moves off the bar still drag it, clamped to 0 and MaxPosition.
    bar.MouseMove(Point(500, 30));
    EXPECT_EQ(bar.Position(), bar.MaxPosition());
    bar.MouseMove(Point(-500, 30));
    EXPECT_EQ(bar.Position(), 0);
    bar.MouseUp(Point(-500, 30));
    EXPECT_FALSE(bar.Tracking());
    EXPECT_FALSE(bar.MouseDown(Point(100, 20))) << "a press outside the bar is not the bar's";
}

} // namespace
} // namespace tarvo
