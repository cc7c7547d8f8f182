/*
 * Tests the value objects TKrClipRect and TKrOutlineRect. Setters fire OnChange only when a value
 * really changes. BeginUpdate/EndUpdate batch changes into one notification at the outermost end.
 * Assign copies only from the same class. ChangeCounter counts notifications and remembers the
 * sender.
 */
#include "foundation/KrClasses.h"
#include "host/core/Exceptions.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

// Counts OnChange calls of one value object.
struct ChangeCounter {
    int Count { 0 };
    TObject* LastSender { nullptr };
    void Hook(TKrPersistent& target)
    {
        // Replaces any handler already set, and captures this, so the counter must outlive the
        // target's notifications.
        target.OnChange = [this](TObject* sender) {
            ++Count;
            LastSender = sender;
        };
    }
};

TEST(KrClipRectTest, SettersNotifyOnlyOnRealChange)
{
    TKrClipRect clip;
    ChangeCounter changes;
    changes.Hook(clip);
    EXPECT_EQ(clip.BoundsRect(), Rect(0, 0, 0, 0));

    // Setting the current value (0) sends no notification.
    clip.SetWidth(0);
    EXPECT_EQ(changes.Count, 0);
    clip.SetWidth(30);
    EXPECT_EQ(changes.Count, 1);
    EXPECT_EQ(changes.LastSender, &clip);
    clip.SetBounds(1, 2, 3, 4);
    EXPECT_EQ(changes.Count, 2);
    // The same four values again send no notification.
    clip.SetBounds(1, 2, 3, 4);
    EXPECT_EQ(changes.Count, 2);
}

TEST(KrClipRectTest, BoundsRectIsAViewOfTheFourValues)
{
    TKrClipRect clip;
    // No normalising: width is 5 - 10 = -5 and height is 8 - 20 = -12, and the rectangle reads
    // back unchanged.
    clip.SetBoundsRect(Rect(10, 20, 5, 8));
    EXPECT_EQ(clip.Width(), -5);
    EXPECT_EQ(clip.Height(), -12);
    EXPECT_EQ(clip.BoundsRect(), Rect(10, 20, 5, 8));
}

TEST(KrPersistentTest, UpdatesFireOnceAtTheOutermostEndUpdate)
{
    TKrClipRect clip;
    ChangeCounter changes;
    changes.Hook(clip);

    clip.BeginUpdate();
    clip.SetLeft(5);
    clip.SetTop(6);
    // A nested pair ends at depth one, so it does not fire.
    clip.BeginUpdate();
    clip.EndUpdate();
    EXPECT_EQ(changes.Count, 0);
    clip.EndUpdate();
    EXPECT_EQ(changes.Count, 1);

    clip.BeginUpdate(); // no edit in between still fires
    clip.EndUpdate();
    EXPECT_EQ(changes.Count, 2);

    clip.EndUpdate(); // unbalanced: the counter stays at 0 and it fires
    EXPECT_EQ(clip.UpdateCount(), 0);
    EXPECT_EQ(changes.Count, 3);
}

TEST(KrClipRectTest, AssignCopiesWithOneNotificationAndRejectsOtherSources)
{
    TKrClipRect source;
    source.SetBounds(1, 2, 3, 4);
    TKrClipRect target;
    ChangeCounter changes;
    changes.Hook(target);
    target.Assign(&source);
    EXPECT_EQ(target.BoundsRect(), source.BoundsRect());
    EXPECT_EQ(changes.Count, 1);
    target.Assign(&source); // equal source: still one notification from EndUpdate
    EXPECT_EQ(changes.Count, 2);

    TKrOutlineRect outline;
    EXPECT_THROW(target.Assign(&outline), EConvertError);
    EXPECT_THROW(target.Assign(nullptr), EConvertError);
    // Bounds takes left, top, width and height, so this is the rectangle set at the top of the
    // test.
    EXPECT_EQ(target.BoundsRect(), Bounds(1, 2, 3, 4));
    // A rejected Assign leaves the values untouched and fires nothing.
    EXPECT_EQ(changes.Count, 2);
}

TEST(KrOutlineRectTest, StartsAtOneAndAssignsWithOneNotification)
{
    TKrOutlineRect a;
    // All four sides start at 1, so setting one to 1 is not a change.
    EXPECT_EQ(a.LeftWidth(), 1);
    EXPECT_EQ(a.TopHeight(), 1);
    EXPECT_EQ(a.RightWidth(), 1);
    EXPECT_EQ(a.BottomHeight(), 1);
    ChangeCounter changes;
    changes.Hook(a);
    a.SetLeftWidth(1);
    EXPECT_EQ(changes.Count, 0);
    a.SetBottomHeight(4);
    EXPECT_EQ(changes.Count, 1);

    TKrOutlineRect b;
    b.Assign(&a);
    EXPECT_EQ(b.BottomHeight(), 4);
    // The same counter, already at 1 from a, now watches b, so the Assign brings it to 2.
    changes.Hook(b);
    b.Assign(&a);
    EXPECT_EQ(changes.Count, 2);
    TKrClipRect clip;
    EXPECT_THROW(b.Assign(&clip), EConvertError);
}

} // namespace
} // namespace tarvo
