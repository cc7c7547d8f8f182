/*
 * Tests forms on the headless backend, which keeps each shown window's presented bitmap, pointer
 * input, clock, cursor and move state for inspection. The fixture shows a form with two Swatch
 * controls whose Log records mouse and enter/leave events. Tests drive pointer events through
 * Headless(), then check the logs, presented pixels, form position and layout. Invalidated areas
 * are painted only when Application().ProcessMessages runs, while Repaint paints at once.
 */
#include "host/backend/headless/HeadlessBackend.h"
#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/Region.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace tarvo {
namespace {

// The reference form of dynamic_cast throws std::bad_cast if the application uses another backend.
THeadlessBackend& Headless() { return dynamic_cast<THeadlessBackend&>(Application().Backend()); }

// Reads the pixel at (x, y) of the form's last presented bitmap. The form must be shown so that
// WindowOf finds its window.
TColor Presented(TForm& form, int x, int y)
{
    const TBitmap& pixels = Headless().WindowOf(form)->Presented();
    return static_cast<TColor>(PixelToColor(pixels.ScanLine(y)[x]));
}

// A non-windowed control that fills itself with one colour and records
// what happens to it.
class Swatch : public TGraphicControl {
public:
    Swatch(TComponent* owner, TColor fill)
        : TGraphicControl(owner)
        , Fill(fill)
    {
    }
    TColor Fill;
    int Paints { 0 };
    std::vector<std::string> Log;

    // Counts paints so tests can tell which controls were repainted.
    void Paint() override
    {
        ++Paints;
        Canvas()->Brush()->SetColor(Fill);
        Canvas()->FillRect(ClientRect());
    }
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override
    {
        Log.push_back("down " + std::to_string(x) + "," + std::to_string(y) + (shift.Contains(ssDouble) ? " double" : ""));
        // Calls the base so its handling, including the OnMouseDown handler the drag test sets,
        // still runs.
        TGraphicControl::MouseDown(button, shift, x, y);
    }
    void MouseMove(TShiftState, int x, int y) override { Log.push_back("move " + std::to_string(x) + "," + std::to_string(y)); }
    void MouseUp(TMouseButton, TShiftState, int x, int y) override { Log.push_back("up " + std::to_string(x) + "," + std::to_string(y)); }
    void Click() override { Log.push_back("click"); }
    void DblClick() override { Log.push_back("dblclick"); }

protected:
    void CMMouseEnter(TMessage&) override { Log.push_back("enter"); }
    void CMMouseLeave(TMessage&) override { Log.push_back("leave"); }
};

// A form 100 x 60 holding a red swatch at (10, 10, 40 x 20) and a green one
// at (60, 10, 30 x 20).
struct FormFixture : testing::Test {
    // form is declared first so that it exists before the swatches are created with it as owner.
    // The fixture never deletes the swatches itself.
    TForm form { nullptr };
    Swatch* red = new Swatch(&form, clRed);
    Swatch* green = new Swatch(&form, clLime);

    FormFixture()
    {
        form.SetBounds(0, 0, 100, 60);
        red->SetBounds(10, 10, 40, 20);
        green->SetBounds(60, 10, 30, 20);
        red->SetParent(&form);
        green->SetParent(&form);
        form.Show();
        // Logs are cleared after Show so each test sees only the events it causes.
        red->Log.clear();
        green->Log.clear();
    }
};

TEST_F(FormFixture, ShowPaintsTheFormAndItsControlsAndPresentsThem)
{
    EXPECT_EQ(Presented(form, 0, 0), ColorToRGB(clBtnFace));
    EXPECT_EQ(Presented(form, 10, 10), clRed);
    // The far edges are exclusive. Red covers x 10..49 and y 10..29, so (49, 29) is red and (50,
    // 29) is form background, and green ends at x 89.
    EXPECT_EQ(Presented(form, 49, 29), clRed);
    EXPECT_EQ(Presented(form, 50, 29), ColorToRGB(clBtnFace));
    EXPECT_EQ(Presented(form, 89, 29), clLime);
}

TEST_F(FormFixture, InvalidatedAreasArePaintedBeforeTheNextEvent)
{
    red->Fill = clBlue;
    red->Invalidate();
    // Invalidate only marks the area, so the presented pixel stays red until ProcessMessages
    // paints it.
    EXPECT_EQ(Presented(form, 20, 20), clRed);
    Application().ProcessMessages();
    EXPECT_EQ(Presented(form, 20, 20), clBlue);
}

TEST_F(FormFixture, OpaqueRepaintPaintsOnlyTheControlWithoutItsParent)
{
    int formPaints = 0;
    form.OnPaint = [&](TObject*) { ++formPaints; };
    int greenPaints = green->Paints;
    red->Fill = clBlue;
    // With csOpaque added, Repaint paints only red, not the form under it or green.
    red->SetControlStyle(red->ControlStyle() + TControlStyle { csOpaque });
    red->Repaint();
    EXPECT_EQ(formPaints, 0);
    EXPECT_EQ(green->Paints, greenPaints);
    EXPECT_EQ(Presented(form, 20, 20), clBlue);
}

TEST_F(FormFixture, PressAndReleaseInsideClicksAndReleaseOutsideDoesNot)
{
    Headless().PointerMove(form, 15, 15);
    Headless().PointerPress(form, 15, 15);
    Headless().PointerRelease(form, 16, 16);
    // Swatch coordinates are relative to its top-left corner: form point (15, 15) minus (10, 10)
    // gives (5, 5). The click is logged before the up.
    EXPECT_EQ(red->Log, (std::vector<std::string> { "enter", "move 5,5", "down 5,5", "click", "up 6,6" }));

    red->Log.clear();
    // Moving the clock 1000 ahead keeps the next press from counting as a double click.
    Headless().AdvanceClock(1000);
    Headless().PointerPress(form, 15, 15);
    // Captured: the move and the release outside still reach the red swatch.
    Headless().PointerMove(form, 70, 15);
    Headless().PointerRelease(form, 70, 15);
    // 70 - 10 = 60, so the captured swatch receives points outside its bounds in its own
    // coordinates, while green only logs the enter.
    EXPECT_EQ(red->Log, (std::vector<std::string> { "down 5,5", "leave", "move 60,5", "up 60,5" }));
    EXPECT_EQ(green->Log, (std::vector<std::string> { "enter" }));
}

TEST_F(FormFixture, SecondPressInTimeIsADoubleClick)
{
    Headless().PointerPress(form, 15, 15);
    Headless().PointerRelease(form, 15, 15);
    Headless().PointerPress(form, 15, 15);
    Headless().PointerRelease(form, 15, 15);
    // The second press within the double-click time fires DblClick before MouseDown, and that
    // MouseDown carries ssDouble.
    EXPECT_EQ(red->Log,
        (std::vector<std::string> { "enter", "down 5,5", "click", "up 5,5", "dblclick", "down 5,5 double", "up 5,5" }));
}

TEST_F(FormFixture, DisabledNonWindowedControlPassesInputToItsParent)
{
    int formDowns = 0;
    form.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
        ++formDowns;
        EXPECT_EQ(x, 15);
        EXPECT_EQ(y, 15);
    };
    red->SetEnabled(false);
    // The press reaches the form at form coordinates (15, 15), as its handler checks.
    Headless().PointerPress(form, 15, 15);
    Headless().PointerRelease(form, 15, 15);
    EXPECT_TRUE(red->Log.empty());
    EXPECT_EQ(formDowns, 1);
}

TEST_F(FormFixture, PointsOutsideTheWindowRegionReachNothing)
{
    TRegion region(Rect(0, 0, 50, 60));
    form.SetWindowRgn(&region);
    ASSERT_NE(Headless().WindowOf(form)->Region(), nullptr);
    int formDowns = 0;
    form.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++formDowns; };
    // The region keeps only x below 50. (70, 15) lies over green and (55, 50) over the form, yet
    // neither gets the press.
    Headless().PointerPress(form, 70, 15);
    Headless().PointerRelease(form, 70, 15);
    Headless().PointerPress(form, 55, 50);
    EXPECT_TRUE(green->Log.empty());
    EXPECT_EQ(formDowns, 0);
    Headless().PointerPress(form, 20, 15);
    // (20, 15) is inside both the region and red, so red sees (10, 5).
    EXPECT_EQ(red->Log.back(), "down 10,5");
}

TEST_F(FormFixture, SystemMoveCommandLetsTheWindowFollowThePointerUntilRelease)
{
    form.SetBounds(100, 200, 100, 60);
    red->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
        // Capture is released before the move starts, so later pointer events drive the window
        // instead of red.
        ReleaseCapture();
        form.Perform(WM_SYSCOMMAND, SC_DRAGMOVE, 0);
    };
    Headless().PointerPress(form, 15, 15);
    EXPECT_TRUE(Headless().Moving());
    Headless().PointerMove(form, 35, 20);
    // The form follows the pointer's offset from the press: 100 + (35 - 15) = 120 and 200 + (20 -
    // 15) = 205.
    EXPECT_EQ(form.Left(), 120);
    EXPECT_EQ(form.Top(), 205);
    Headless().PointerMove(form, 45, 10);
    Headless().PointerRelease(form, 45, 10);
    EXPECT_FALSE(Headless().Moving());
    // After the last move the form is at 100 + (45 - 15) = 130 and 200 + (10 - 15) = 195, and the
    // window's screen bounds match.
    EXPECT_EQ(form.Left(), 130);
    EXPECT_EQ(form.Top(), 195);
    EXPECT_EQ(Headless().WindowOf(form)->ScreenBounds(), Bounds(130, 195, 100, 60));
    // The release ended the move, so red never got a click.
    EXPECT_EQ(std::count(red->Log.begin(), red->Log.end(), "click"), 0);
}

TEST_F(FormFixture, ControlDeletedInItsOwnClickHandlerIsNotTouchedAgain)
{
    auto* plain = new TGraphicControl(&form);
    plain->SetBounds(10, 35, 20, 20);
    plain->SetParent(&form);
    // Deleting plain inside its own OnClick means the release handling must not touch it after
    // Click returns.
    plain->OnClick = [&](TObject*) { delete plain; };
    Headless().PointerPress(form, 15, 40);
    Headless().PointerRelease(form, 15, 40); // AddressSanitizer checks no use after free
    // Only the two swatches remain, so the deleted control left the form's control list.
    EXPECT_EQ(form.ControlCount(), 2);
}

} // namespace
} // namespace tarvo

namespace tarvo {
namespace {

TEST_F(FormFixture, WindowShowsTheCursorOfTheControlUnderThePointerOrTheScreens)
{
    red->SetCursor(crHandPoint);
    THeadlessWindow* window = Headless().WindowOf(form);
    Headless().PointerMove(form, 15, 15);
    EXPECT_EQ(window->ShownCursor(), crHandPoint);
    // A screen cursor other than crDefault overrides the control's cursor, and setting it back to
    // crDefault restores the control's.
    Screen().SetCursor(crHourGlass);
    EXPECT_EQ(window->ShownCursor(), crHourGlass);
    Screen().SetCursor(crDefault);
    EXPECT_EQ(window->ShownCursor(), crHandPoint);
    Headless().PointerMove(form, 95, 55);
    // (95, 55) is over the form only, so the window shows crDefault.
    EXPECT_EQ(window->ShownCursor(), crDefault);
    red->SetCursor(crCross); // not under the pointer: the window keeps its cursor
    EXPECT_EQ(window->ShownCursor(), crDefault);
}

TEST_F(FormFixture, AlignedControlsCloseTheGapWhenOneHidesOrLetsGoOfItsAlign)
{
    red->SetAlign(alTop);
    green->SetAlign(alTop);
    // Both align to the top in order: red takes y 0..19 and green starts at 20.
    ASSERT_EQ(green->Top(), 20);
    red->Hide();
    EXPECT_EQ(green->Top(), 0);
    red->Show();
    // Showing red again puts it back above green.
    EXPECT_EQ(red->Top(), 0);
    EXPECT_EQ(green->Top(), 20);
    red->SetAlign(alNone);
    // With alNone, red no longer takes aligned space, so green moves back to 0.
    EXPECT_EQ(green->Top(), 0);
}

} // namespace
} // namespace tarvo
