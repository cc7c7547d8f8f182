#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/graphics/Canvas.h"
#include "host/widgets/Edit.h"
#include "host/widgets/Menus.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvo {
namespace {

using test::Headless;

TColor Presented(TForm& form, int x, int y)
{
    const TBitmap& pixels = Headless().WindowOf(form)->Presented();
    return static_cast<TColor>(PixelToColor(pixels.ScanLine(y)[x]));
}

// A designer stand-in: records what reaches it, takes what it is told to
// and draws a blue mark at Mark over the controls.
class RecordingHook : public IDesignHook {
public:
    bool TakePointer { true };
    bool TakeKeys { true };
    TRect Mark { Rect(0, 0, 0, 0) };
    TCursor Cursor { crDefault };
    std::vector<std::string> Log;

    bool DesignPointer(const TPointerEvent& event) override
    {
        static const char* const kinds[] = { "press", "move", "release", "leave", "wheel" };
        Log.push_back(std::string(kinds[event.Kind]) + " " + std::to_string(event.X) + "," + std::to_string(event.Y));
        return TakePointer;
    }
    bool DesignKey(const TKeyStroke& stroke) override
    {
        Log.push_back((stroke.Kind == TKeyStroke::Down ? "down " : "up ") + std::to_string(stroke.Key));
        return TakeKeys;
    }
    void PaintDesign(TCanvas& canvas, const TRect& area) override
    {
        if (IntersectRect(area, Mark).IsEmpty())
            return;
        canvas.Brush()->SetColor(clBlue);
        canvas.FillRect(Mark);
    }
    TCursor DesignCursor(TPoint) override { return Cursor; }
};

// A red opaque control at (10, 10, 40 x 20) that counts its clicks, and an
// edit below it, on a 200 x 100 form.
class Swatch : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    TColor Fill { clRed };
    int Clicks { 0 };
    void Paint() override
    {
        Canvas()->Brush()->SetColor(Fill);
        Canvas()->FillRect(ClientRect());
    }
    void Click() override { ++Clicks; }
};

struct DesignHookFixture : testing::Test {
    TForm form { nullptr };
    Swatch* swatch = new Swatch(&form);
    TEdit* edit = new TEdit(&form);
    RecordingHook hook;

    DesignHookFixture()
    {
        form.SetBounds(0, 0, 200, 100);
        swatch->SetControlStyle(swatch->ControlStyle() + TControlStyle { csOpaque });
        swatch->SetBounds(10, 10, 40, 20);
        swatch->SetParent(&form);
        edit->SetBounds(10, 50, 100, 22);
        edit->SetParent(&form);
    }
    ~DesignHookFixture() override { form.SetDesignHook(nullptr); }
};

TEST_F(DesignHookFixture, TheHookTakesPointerAndKeysBeforeTheControls)
{
    form.Show();
    ASSERT_EQ(form.ActiveControl(), edit);
    form.SetDesignHook(&hook);
    Headless().Click(form, 20, 20);
    Headless().TypeText(form, "a");
    EXPECT_EQ(swatch->Clicks, 0);
    EXPECT_EQ(edit->Text(), "");
    EXPECT_EQ(hook.Log, (std::vector<std::string> { "press 20,20", "release 20,20", "down 65", "up 65" }));

    // What the hook leaves goes on to the controls.
    hook.TakePointer = false;
    hook.TakeKeys = false;
    Headless().Click(form, 20, 20);
    Headless().TypeText(form, "b");
    EXPECT_EQ(swatch->Clicks, 1);
    EXPECT_EQ(edit->Text(), "b");

    // Without the hook the form is an ordinary form again.
    form.SetDesignHook(nullptr);
    hook.Log.clear();
    Headless().Click(form, 20, 20);
    EXPECT_EQ(swatch->Clicks, 2);
    EXPECT_TRUE(hook.Log.empty());
}

TEST_F(DesignHookFixture, ThePressClosesAnotherFormsPopupBeforeTheHookSeesIt)
{
    TForm other(nullptr);
    other.SetBounds(300, 0, 100, 100);
    TPopupMenu menu(&other);
    auto* item = new TMenuItem(&menu);
    item->SetCaption("Item");
    menu.Items()->Add(item);
    other.Show();
    form.Show();
    form.SetDesignHook(&hook);
    menu.Popup(320, 20);
    ASSERT_TRUE(menu.PopupShowing());
    Headless().PointerPress(form, 5, 5);
    EXPECT_FALSE(menu.PopupShowing());
    EXPECT_EQ(hook.Log.back(), "press 5,5");
    Headless().PointerRelease(form, 5, 5);
}

TEST_F(DesignHookFixture, TheHookDrawsOverControlsAlsoWhenOneRepaintsItself)
{
    form.Show();
    form.SetDesignHook(&hook);
    hook.Mark = Rect(40, 15, 46, 21);
    Application().ProcessMessages();
    EXPECT_EQ(Presented(form, 42, 17), clBlue);
    EXPECT_EQ(Presented(form, 20, 20), clRed);

    // An opaque control that repaints itself alone would paint over the
    // mark; on a designed form the form's paint runs and the mark stays.
    swatch->Fill = clLime;
    swatch->Repaint();
    EXPECT_EQ(Presented(form, 20, 20), clLime);
    EXPECT_EQ(Presented(form, 42, 17), clBlue);
}

TEST_F(DesignHookFixture, ADesignedFormKeepsItsPlaceAndFrameFocusesNothingAndShowsTheHooksCursor)
{
    form.SetDesigning(true);
    form.SetPosition(poScreenCenter);
    form.SetBorderStyle(bsNone);
    form.SetBounds(30, 40, 200, 100);
    form.SetDesignHook(&hook);
    form.Show();
    EXPECT_EQ(form.Left(), 30);
    EXPECT_EQ(form.Top(), 40);
    EXPECT_FALSE(edit->Focused());
    // Its frame stays, so that its window can be moved and sized.
    THeadlessWindow* window = Headless().WindowOf(form);
    EXPECT_TRUE(window->Decorated());
    EXPECT_TRUE(window->Resizable());
    form.SetBorderStyle(bsDialog);
    form.SetBorderStyle(bsNone);
    EXPECT_TRUE(window->Decorated());

    hook.Cursor = crSizeNWSE;
    Headless().PointerMove(form, 50, 30);
    EXPECT_EQ(Headless().WindowOf(form)->ShownCursor(), crSizeNWSE);
    // Otherwise no control's cursor shows: the pointer edits, it does not type.
    hook.Cursor = crDefault;
    Headless().PointerMove(form, 20, 60);
    EXPECT_EQ(Headless().WindowOf(form)->ShownCursor(), crDefault);
}

} // namespace
} // namespace tarvo
