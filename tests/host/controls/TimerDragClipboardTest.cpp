/*
 * Tests timers on the headless virtual clock, drag and drop between two panels, clipboard round
 * trips of text and bitmaps, and the order of aligned layout. Headless().AdvanceClock moves
 * virtual time forward and fires the timers that fall due. DragForm holds two DropZone panels that
 * log drag enter and leave, drops and clicks, and each accepts sources other than itself; the left
 * panel also logs where its drags end. The clipboard test reads and replaces the backend's stored
 * data directly, to show that the BMP copy is enough to paste from.
 */
#include "host/controls/Clipboard.h"
#include "host/controls/Timer.h"
#include "host/core/Exceptions.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/widgets/Panel.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tarvo {
namespace {

using test::Headless;

TEST(TimerTest, FiresAtItsIntervalOnTheVirtualClockAndStopsWhenDisabledOrDeleted)
{
    TForm form(nullptr);
    auto* timer = new TTimer(&form);
    timer->SetInterval(100);
    std::vector<uint64_t> fired;
    // Fired times are stored as offsets from this start, so the checks do not depend on the
    // clock's absolute value.
    uint64_t start = Application().Backend().Now();
    timer->OnTimer = [&](TObject*) { fired.push_back(Application().Backend().Now() - start); };

    // At 350 ms the 100 ms timer has fired at 100, 200 and 300.
    Headless().AdvanceClock(350);
    EXPECT_EQ(fired, (std::vector<uint64_t> { 100, 200, 300 }));
    timer->SetInterval(50); // counted afresh from now (350)
    // Counting from 350 at 50 ms it fires at 400 and 450, which makes five firings; disabling it
    // then stops any more.
    Headless().AdvanceClock(100);
    EXPECT_EQ(fired.back(), 450u);
    timer->SetEnabled(false);
    Headless().AdvanceClock(1000);
    EXPECT_EQ(fired.size(), 5u);

    // A handler may delete its own timer, or another one due at once.
    timer->SetEnabled(true);
    auto* second = new TTimer(&form);
    second->SetInterval(50);
    int secondFired = 0;
    second->OnTimer = [&](TObject*) { ++secondFired; };
    // Both timers run every 50 ms, and this handler frees both. Second never fires, and no timer
    // is left pending.
    timer->OnTimer = [&](TObject*) { delete timer; delete second; };
    Headless().AdvanceClock(200);
    EXPECT_EQ(Application().NextTimerDue(), std::nullopt);
    EXPECT_EQ(secondFired, 0);
}

TEST(TimerTest, DoesNotRunInADesignedForm)
{
    TForm form(nullptr);
    // A timer owned by a designed form never fires, even though its interval passes ten times
    // over.
    form.SetDesigning(true);
    auto* timer = new TTimer(&form);
    timer->SetInterval(10);
    int fired = 0;
    timer->OnTimer = [&](TObject*) { ++fired; };
    Headless().AdvanceClock(100);
    EXPECT_EQ(fired, 0);
}

// A control that drops what it accepts into a log.
class DropZone : public TPanel {
public:
    using TPanel::TPanel;
    std::vector<std::string> Log;
};

struct DragForm : TForm {
    DragForm()
        : TForm(nullptr)
    {
        SetBounds(0, 0, 300, 100);
        // Iterating over references lets one loop create both panels and assign the Left and Right
        // members.
        for (DropZone*& zone : { std::ref(Left), std::ref(Right) }) {
            zone = new DropZone(this);
            zone->SetParent(this);
            zone->SetDragMode(dmAutomatic);
        }
        Left->SetName("Left");
        Right->SetName("Right");
        Left->SetBounds(0, 0, 100, 100);
        Right->SetBounds(200, 0, 100, 100);
        // Each zone takes drops from the other one only.
        for (DropZone* zone : { Left, Right }) {
            zone->OnDragOver = [zone](TObject*, TObject* source, int, int, TDragState state, bool& accept) {
                accept = source != zone;
                // Moves are not logged. The drag tests show a leave logged before each drop and
                // each end.
                if (state != dsDragMove)
                    zone->Log.push_back(state == dsDragEnter ? "enter" : "leave");
            };
            zone->OnDragDrop = [zone](TObject*, TObject* source, int x, int y) {
                // X and y are in the zone's own coordinates: a release at form (250, 60) over
                // Right, which starts at 200, gives 50,60.
                zone->Log.push_back("drop from " + static_cast<TComponent*>(source)->Name() + " at "
                    + std::to_string(x) + "," + std::to_string(y));
            };
            zone->OnClick = [zone](TObject*) { zone->Log.push_back("click"); };
        }
        Left->OnEndDrag = [this](TObject*, TObject* target, int, int) {
            Left->Log.push_back(std::string("end on ") + (target ? static_cast<TComponent*>(target)->Name() : "nothing"));
        };
    }
    DropZone* Left { nullptr };
    DropZone* Right { nullptr };
};

TEST(DragDropTest, ADragFromOneControlDropsOnAnotherThatAccepts)
{
    DragForm form;
    form.Show();
    // The press at (50, 50) is in Left and the release at (250, 60) is in Right; the drag swallows
    // the click that a press and release would give.
    Headless().Drag(form, 50, 50, 250, 60);
    EXPECT_EQ(form.Right->Log, (std::vector<std::string> { "enter", "leave", "drop from Left at 50,60" }));
    EXPECT_EQ(form.Left->Log, (std::vector<std::string> { "end on Right" })) << "no click after a drag";
    EXPECT_EQ(form.DragSource(), nullptr);
    EXPECT_EQ(form.CaptureControl(), nullptr);
}

TEST(DragDropTest, RefusedDropsSmallMovesAndEscapeDropNothing)
{
    DragForm form;
    form.Show();
    // Onto itself: refused, and the cursor says so while it is over it.
    Headless().PointerPress(form, 20, 20);
    // This 20-pixel move starts the drag over Left itself, which refuses it.
    Headless().PointerMove(form, 40, 40);
    EXPECT_TRUE(form.DragActive());
    EXPECT_EQ(Headless().WindowOf(form)->ShownCursor(), crNoDrop);
    Headless().PointerMove(form, 250, 40);
    EXPECT_EQ(Headless().WindowOf(form)->ShownCursor(), crDrag);
    Headless().PointerMove(form, 60, 40);
    // Left logs enter, leave on moving to Right, enter on coming back, and leave at the release.
    // The refusal ends the drag on nothing.
    Headless().PointerRelease(form, 60, 40);
    Headless().AdvanceClock(1000);
    EXPECT_EQ(form.Left->Log, (std::vector<std::string> { "enter", "leave", "enter", "leave", "end on nothing" }));
    form.Left->Log.clear();
    form.Right->Log.clear();

    // A move below the threshold is a click.
    Headless().Drag(form, 20, 20, 22, 22);
    EXPECT_EQ(form.Left->Log, (std::vector<std::string> { "click" }));
    form.Left->Log.clear();

    // Escape ends a drag without a drop.
    Headless().PointerPress(form, 20, 20);
    Headless().PointerMove(form, 250, 40);
    Headless().PressKey(form, VK_ESCAPE);
    Headless().PointerRelease(form, 250, 40);
    EXPECT_EQ(form.Right->Log, (std::vector<std::string> { "enter", "leave" }));
    EXPECT_EQ(form.Left->Log, (std::vector<std::string> { "end on nothing" }));
    EXPECT_EQ(Headless().WindowOf(form)->ShownCursor(), crDefault);
}

TEST(DragDropTest, DeletingTheTargetDuringTheDragIsSafe)
{
    DragForm form;
    form.Show();
    Headless().PointerPress(form, 20, 20);
    Headless().PointerMove(form, 250, 40);
    // The test clears its own pointer too; the release then falls where no zone accepts it.
    delete form.Right;
    form.Right = nullptr;
    Headless().PointerRelease(form, 250, 40);
    EXPECT_EQ(form.Left->Log, (std::vector<std::string> { "end on nothing" }));
}

TEST(ClipboardTest, TextAndBitmapsComeBackAsTheyWere)
{
    Clipboard().SetAsText("grüße\nzwei");
    EXPECT_TRUE(Clipboard().HasFormat(CF_TEXT));
    EXPECT_FALSE(Clipboard().HasFormat(CF_BITMAP));
    EXPECT_EQ(Clipboard().AsText(), "grüße\nzwei");

    TBitmap bitmap;
    bitmap.SetSize(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            bitmap.Canvas()->SetPixel(x, y, RGB(x * 80, y * 200, 7));
    Clipboard().Assign(&bitmap);
    EXPECT_TRUE(Clipboard().HasFormat(CF_BITMAP));
    // Assigning the bitmap replaces the text on the clipboard.
    EXPECT_EQ(Clipboard().AsText(), "");
    TBitmap pasted;
    pasted.Assign(&Clipboard());
    ASSERT_EQ(pasted.Width(), 3);
    ASSERT_EQ(pasted.Height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(pasted.Canvas()->Pixels(x, y), RGB(x * 80, y * 200, 7));

    // The BMP copy alone is enough to paste from.
    std::optional<std::string> bmp = Application().Backend().ClipboardData(MimeBmp);
    ASSERT_TRUE(bmp);
    // Only the BMP entry is left on the clipboard.
    Application().Backend().SetClipboard({ { MimeBmp, *bmp } });
    TBitmap fromBmp;
    fromBmp.Assign(&Clipboard());
    EXPECT_EQ(fromBmp.Canvas()->Pixels(2, 1), RGB(160, 200, 7));

    Clipboard().Clear();
    // An empty clipboard has nothing to convert, so Assign throws.
    EXPECT_THROW(fromBmp.Assign(&Clipboard()), EConvertError);
    EXPECT_EQ(fromBmp.Width(), 3) << "a failed paste leaves the bitmap as it was";
}

TEST(AlignTest, SidesAreLaidOutTopBottomLeftRightThenClient)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    struct Case {
        const char* Name;
        TAlign Align;
        int Size;
        TRect Expected;
    };
    // Created in an order that differs from the layout order.
    const Case cases[] = {
        { "client", alClient, 0, Rect(30, 10, 180, 80) },
        { "right", alRight, 20, Rect(180, 10, 200, 80) },
        { "bottom", alBottom, 20, Rect(0, 80, 200, 100) },
        { "left", alLeft, 30, Rect(0, 10, 30, 80) },
        { "top", alTop, 10, Rect(0, 0, 200, 10) },
    };
    std::vector<TControl*> controls;
    for (const Case& c : cases) {
        auto* panel = new TPanel(&form);
        panel->SetBounds(0, 0, c.Size, c.Size);
        panel->SetAlign(c.Align);
        panel->SetParent(&form);
        controls.push_back(panel);
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].Name);
        EXPECT_EQ(controls[i]->BoundsRect(), cases[i].Expected);
    }
}

} // namespace
} // namespace tarvo
