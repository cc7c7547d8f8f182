/*
 * Drives the message dialogs under the headless backend. MessageDlg runs the box modally. A hook
 * registered with Application().AddModalHook receives the shown form, plays a click, a key or a
 * close on it, and the test checks the value MessageDlg returns. Other tests build the form with
 * CreateMessageDialog to inspect its layout, call MsgDlgDefaultButton and MsgDlgCancelButton
 * directly, or read the pixels the headless window last presented. The fixture clears the hooks
 * after each test, so an unused hook cannot answer a later test's box.
 */
#include "host/dialogs/MessageDialog.h"

#include "host/backend/headless/HeadlessBackend.h"
#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/Font.h"
#include "host/platform/Backend.h"
#include "host/widgets/Button.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace tarvo {
namespace {

using test::Headless;

// A missing name and a component that is not a TButton both give null.
TButton* FindButton(TForm& form, const std::string& name) { return dynamic_cast<TButton*>(form.FindComponent(name)); }

void ClickButton(TForm& form, const std::string& name)
{
    TButton* button = FindButton(form, name);
    ASSERT_NE(button, nullptr) << name;
    // Clicks the centre of the button in the form's client coordinates.
    Headless().Click(form, button->Left() + button->Width() / 2, button->Top() + button->Height() / 2);
}

TColor PresentedAt(TForm& form, int x, int y)
{
    const TBitmap& pixels = Headless().WindowOf(form)->Presented();
    // Reads pixel (x, y) of the window's last presented image and converts the stored pixel back
    // into a TColor for comparison.
    return static_cast<TColor>(PixelToColor(pixels.ScanLine(y)[x]));
}

struct MessageDlgTest : testing::Test {
    ~MessageDlgTest() override { Application().ClearModalHooks(); }
};

TEST_F(MessageDlgTest, AConfirmationIsAnsweredByClickKeysAndClosing)
{
    struct Case {
        const char* name;
        TMsgDlgButtons buttons;
        std::function<void(TForm&)> answer;
        int expected;
    };
    // Escape gives Cancel when a Cancel button is present and No otherwise. Closing the window
    // gives mrCancel even for Yes/No. Enter answers the default button, and the accelerator letter
    // works with or without Alt. Tab moves focus from OK to Cancel, so the Enter that follows
    // answers Cancel.
    const Case cases[] = {
        { "click OK", mbOKCancel, [](TForm& f) { ClickButton(f, "OK"); }, mrOk },
        { "click Cancel", mbOKCancel, [](TForm& f) { ClickButton(f, "Cancel"); }, mrCancel },
        { "Enter answers the default", mbOKCancel, [](TForm& f) { Headless().PressKey(f, VK_RETURN); }, mrOk },
        { "Escape answers Cancel", mbOKCancel, [](TForm& f) { Headless().PressKey(f, VK_ESCAPE); }, mrCancel },
        { "Escape answers No without Cancel", mbYesNo, [](TForm& f) { Headless().PressKey(f, VK_ESCAPE); }, mrNo },
        { "Enter answers Yes", mbYesNo, [](TForm& f) { Headless().PressKey(f, VK_RETURN); }, mrYes },
        { "Alt and the accelerator", mbYesNo, [](TForm& f) { Headless().PressKey(f, 'N', { ssAlt }); }, mrNo },
        { "the letter alone", mbYesNoCancel, [](TForm& f) { Headless().TypeText(f, "n"); }, mrNo },
        { "Tab then Enter answers the focused button", mbOKCancel,
            [](TForm& f) {
                Headless().PressKey(f, VK_TAB);
                Headless().PressKey(f, VK_RETURN);
            },
            mrCancel },
        { "closing the window", mbYesNo, [](TForm& f) { f.Close(); }, mrCancel },
        { "Escape answers the only button", { mbClose }, [](TForm& f) { Headless().PressKey(f, VK_ESCAPE); },
            mrClose },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool shown = false;
        // One hook per case. As the ShowMessage test checks, no hook remains once a box has used
        // it, so each case's box meets only its own hook.
        Application().AddModalHook([&](TForm& form) {
            shown = true;
            EXPECT_EQ(form.Caption(), "Confirm");
            c.answer(form);
        });
        EXPECT_EQ(MessageDlg("Clear list?", mtConfirmation, c.buttons, 0), c.expected);
        EXPECT_TRUE(shown);
    }
}

TEST_F(MessageDlgTest, EscapeDoesNothingWithoutAnAnswerForIt)
{
    // Abort/Retry/Ignore has no cancel button (see the table below). Escape must therefore leave
    // the box open with mrNone, and Retry is clicked to end it.
    Application().AddModalHook([](TForm& form) {
        Headless().PressKey(form, VK_ESCAPE);
        EXPECT_TRUE(form.Visible());
        EXPECT_EQ(form.ModalResult(), mrNone);
        ClickButton(form, "Retry");
    });
    EXPECT_EQ(MessageDlg("The disk is not ready.", mtError, mbAbortRetryIgnore, 0), mrRetry);
}

TEST_F(MessageDlgTest, DefaultAndCancelButtonsFollowTheButtonsPresent)
{
    struct Case {
        const char* name;
        TMsgDlgButtons buttons;
        TMsgDlgBtn defaultButton;
        bool hasCancel;
        TMsgDlgBtn cancelButton;
    };
    // Default: OK when present, otherwise the first button of the set. Cancel: the Cancel button,
    // otherwise No, otherwise a lone button. Abort/Retry/Ignore has none.
    const Case cases[] = {
        { "OK and Cancel", mbOKCancel, mbOK, true, mbCancel },
        { "Yes, No and Cancel", mbYesNoCancel, mbYes, true, mbCancel },
        { "Yes and No", mbYesNo, mbYes, true, mbNo },
        { "OK alone", { mbOK }, mbOK, true, mbOK },
        { "Abort, Retry, Ignore", mbAbortRetryIgnore, mbAbort, false, mbAbort },
        { "OK wins over Yes", { mbYes, mbOK, mbNo }, mbOK, true, mbNo },
        { "Help alone", { mbHelp }, mbHelp, true, mbHelp },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MsgDlgDefaultButton(c.buttons), c.defaultButton);
        // Starts as mbHelp; its value is checked only when the call returns true.
        TMsgDlgBtn cancel = mbHelp;
        EXPECT_EQ(MsgDlgCancelButton(c.buttons, cancel), c.hasCancel);
        if (c.hasCancel) {
            EXPECT_EQ(cancel, c.cancelButton);
        }
    }
}

TEST_F(MessageDlgTest, TheFormCarriesCaptionButtonsInOrderAndFitsTheText)
{
    struct Case {
        const char* name;
        TMsgDlgType type;
        const char* caption;
    };
    const Case cases[] = {
        { "warning", mtWarning, "Warning" },
        { "error", mtError, "Error" },
        { "information", mtInformation, "Information" },
        { "confirmation", mtConfirmation, "Confirm" },
    };
    const std::string longText = "This message is long enough that it cannot fit on one line of a message box, so the "
                                 "box wraps it over several lines and grows taller instead of wider.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The buttons are listed out of order on purpose. The row is still expected to run Yes,
        // No, Cancel, Help from left to right.
        auto form = CreateMessageDialog(longText, c.type, { mbHelp, mbNo, mbYes, mbCancel });
        EXPECT_EQ(form->Caption(), c.caption);
        EXPECT_EQ(form->BorderStyle(), bsDialog);
        std::vector<TButton*> row;
        for (const char* name : { "Yes", "No", "Cancel", "Help" }) {
            TButton* button = FindButton(*form, name);
            ASSERT_NE(button, nullptr) << name;
            row.push_back(button);
        }
        EXPECT_EQ(row[0]->Caption(), "&Yes");
        EXPECT_EQ(row[3]->Caption(), "&Help");
        for (size_t i = 1; i < row.size(); ++i) {
            // Left + Width - 1 is a button's last column, so each button must start past its
            // neighbour's last column: no overlap.
            EXPECT_GT(row[i]->Left(), row[i - 1]->Left() + row[i - 1]->Width() - 1);
            EXPECT_EQ(row[i]->Top(), row[0]->Top());
        }
        // The row is centred and sits below the text.
        int leftGap = row.front()->Left();
        int rightGap = form->ClientWidth() - (row.back()->Left() + row.back()->Width());
        // One pixel of slack allows for an odd leftover width that cannot split evenly.
        EXPECT_LE(std::abs(leftGap - rightGap), 1);
        TControl* text = dynamic_cast<TControl*>(form->FindComponent("Message"));
        ASSERT_NE(text, nullptr);
        EXPECT_LT(text->Top() + text->Height(), row[0]->Top());
        EXPECT_LE(text->Left() + text->Width(), form->ClientWidth());
        TBitmap scratch;
        scratch.Canvas()->Font()->Assign(form->Font());
        // More than two line heights at the form's font means the text broke over at least three
        // lines.
        EXPECT_GT(text->Height(), 2 * scratch.Canvas()->TextHeight("Ag")) << "the text wraps";
        // These match the table test: Yes is the default of this set and Cancel its cancel button.
        EXPECT_TRUE(FindButton(*form, "Yes")->Default());
        EXPECT_TRUE(FindButton(*form, "Cancel")->Cancel());
    }
}

TEST_F(MessageDlgTest, AMessageTooLongForTheScreenKeepsTheBoxOnIt)
{
    // 500 short lines make the text far too tall and a 3000-character line far too wide. The box
    // must still fit the work area and keep OK inside its client area.
    std::string text;
    for (int i = 0; i < 500; ++i)
        text += "Line " + std::to_string(i) + "\n";
    text += std::string(3000, 'x');
    auto form = CreateMessageDialog(text, mtInformation, { mbOK });
    TRect work = Application().Backend().WorkArea();
    EXPECT_LE(form->Width(), work.Width());
    EXPECT_LE(form->Height(), work.Height());
    TButton* ok = FindButton(*form, "OK");
    EXPECT_LE(ok->Top() + ok->Height(), form->ClientHeight());
}

TEST_F(MessageDlgTest, ShowMessageUsesTheApplicationTitleAndOneButton)
{
    // ShowMessage captions the box with the application title and shows no icon. Escape answers it
    // because a lone OK is also the cancel button.
    Application().SetTitle("Skin Editor");
    Application().AddModalHook([](TForm& form) {
        EXPECT_EQ(form.Caption(), "Skin Editor");
        EXPECT_EQ(form.FindComponent("Image"), nullptr);
        EXPECT_NE(FindButton(form, "OK"), nullptr);
        EXPECT_EQ(FindButton(form, "Cancel"), nullptr);
        Headless().PressKey(form, VK_ESCAPE);
    });
    ShowMessage("Saved.");
    // The title is reset so later tests see the default caption rules.
    Application().SetTitle("");
    // The hook has been used up by the box it answered.
    EXPECT_FALSE(Application().HasModalHooks());
}

TEST_F(MessageDlgTest, TheBoxShowsItsIconOverAWhiteBandAndCentresOverTheActiveForm)
{
    TForm owner(nullptr);
    // The owner spans x 100 to 700 and y 200 to 600, so its centre is (400, 400). The box's centre
    // must land within a pixel of it.
    owner.SetBounds(100, 200, 600, 400);
    owner.Show();
    Application().AddModalHook([&](TForm& form) {
        EXPECT_EQ(Application().ModalForm(), &form);
        int cx = form.Left() + form.Width() / 2;
        int cy = form.Top() + form.Height() / 2;
        EXPECT_LE(std::abs(cx - 400), 1);
        EXPECT_LE(std::abs(cy - 400), 1);
        TControl* icon = dynamic_cast<TControl*>(form.FindComponent("Image"));
        ASSERT_NE(icon, nullptr);
        // Red around the cross, white at its middle, white beside the icon.
        EXPECT_EQ(PresentedAt(form, icon->Left() + 16, icon->Top() + 4), RGB(216, 44, 44));
        EXPECT_EQ(PresentedAt(form, icon->Left() + 16, icon->Top() + 16), clWhite);
        EXPECT_EQ(PresentedAt(form, icon->Left() - 4, icon->Top() + 16), clWhite);
        TButton* ok = FindButton(form, "OK");
        // At x = 2 on the button row the face colour shows, so the white band ends above the
        // buttons.
        EXPECT_EQ(PresentedAt(form, 2, ok->Top() + ok->Height() / 2), ColorToRGB(clBtnFace));
        Headless().PressKey(form, VK_RETURN);
    });
    EXPECT_EQ(MessageDlg("Cannot open the file.", mtError, { mbOK }, 0), mrOk);
    // After the box closes, the form that was active before it is active again.
    EXPECT_TRUE(owner.Active());
}

} // namespace
} // namespace tarvo
