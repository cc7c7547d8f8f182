/*
 * Drives TEdit on a headless form by simulated keys, typed text, clicks and drags, and checks
 * text, selection, OnChange counts, clipboard, undo, scrolling, painted pixels and form-file
 * streaming. EditFixture builds the form for each test with the first edit focused. Key and Type
 * go through the headless backend, so OnKeyDown and OnKeyPress see each event as a user's would.
 * XAfter turns a text prefix into a form x coordinate from the font metrics, which the pointer and
 * drawing tests use to aim at character boundaries. The last two tests build their own forms for
 * streaming and for the default button.
 */
#include "host/widgets/Edit.h"
#include "host/controls/Clipboard.h"
#include "host/graphics/Font.h"
#include "host/streaming/FormReader.h"
#include "host/streaming/FormWriter.h"
#include "host/text/TextRenderer.h"
#include "host/widgets/Button.h"
#include "host/StandardClasses.h"
#include "host/widgets/Theme.h"
#include "tests/host/widgets/WidgetTesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tarvo {
namespace {

using test::Headless;

// A form with two edits (the first focused) and a button, in DejaVu Sans
// so that positions can be worked out from its metrics.
struct EditFixture : testing::Test {
    TForm form { nullptr };
    TEdit* edit = new TEdit(&form);
    TEdit* other = new TEdit(&form);
    // Counts OnChange calls made by the handler set in the constructor. Tests that change text
    // during setup reset it to 0 before the part they measure.
    int changes = 0;

    EditFixture()
    {
        form.SetBounds(0, 0, 200, 80);
        form.Font()->SetName("DejaVu Sans");
        edit->SetParent(&form);
        edit->SetBounds(10, 10, 121, 21);
        other->SetParent(&form);
        other->SetBounds(10, 40, 121, 21);
        edit->OnChange = [this](TObject*) { ++changes; };
        form.Show();
    }

    void Key(uint16_t key, TShiftState shift = {}) { Headless().PressKey(form, key, shift); }
    void Type(const std::string& text) { Headless().TypeText(form, text); }
    // The x (form coordinates) of the boundary after the first chars of
    // the edit's text.
    int XAfter(const std::string& prefix)
    {
        // Starts at the edit's left edge in form coordinates, adds the text area's inset and
        // subtracts the horizontal scroll, then adds the rendered width of the prefix. On an
        // unscrolled line, XAfter("") is the left of the text area.
        return edit->Left() + edit->Line().Area().Left - edit->Line().ScrollX()
            + TTextRenderer().TextWidth(*edit->Font(), prefix);
    }
};

TEST_F(EditFixture, DigitsOnlyKeyFilterKeepsBackspace)
{
    // Setting key to 0 drops the character, and code 8 (backspace) is let through so that VK_BACK
    // still works. "1a2 b3" then gives three changes, backspace a fourth and the 9 of "x9" the
    // fifth.
    edit->OnKeyPress = [](TObject*, char32_t& key) {
        if (!(key >= U'0' && key <= U'9') && key != 8)
            key = 0;
    };
    Type("1a2 b3");
    EXPECT_EQ(edit->Text(), "123");
    Key(VK_BACK);
    EXPECT_EQ(edit->Text(), "12");
    Type("x9");
    EXPECT_EQ(edit->Text(), "129");
    EXPECT_EQ(changes, 5);
}

TEST_F(EditFixture, ControlKeysTypeNoCharacters)
{
    // Return and Escape add nothing and the backspace removes the "b", leaving "a".
    Type("ab");
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    Key(VK_BACK);
    EXPECT_EQ(edit->Text(), "a");
    // Backspace is applied once per press, also with a handler that
    // looks at it and keeps it.
    edit->OnKeyDown = [](TObject*, uint16_t&, TShiftState) {};
    edit->OnKeyPress = [](TObject*, char32_t&) {};
    // "bcd" makes "abcd", and one backspace must leave "abc" and not remove two characters.
    Type("bcd");
    Key(VK_BACK);
    EXPECT_EQ(edit->Text(), "abc");
}

TEST_F(EditFixture, KeysMoveTheCaretAndSelect)
{
    struct Step {
        uint16_t Key;
        TShiftState Shift;
    };
    struct Case {
        const char* Name;
        const char* Text;
        std::vector<Step> Keys;
        int SelStart;
        int SelLength;
    };
    const TShiftState shift { ssShift }, ctrl { ssCtrl }, both { ssShift, ssCtrl };
    // Each case resets the text with SetText and then presses its keys. Positions count code
    // points, so two Right presses in "añb" reach 2 although ñ takes two bytes in UTF-8. In "one
    // two  three", Ctrl+Right from 0 stops at 4 and then at 9, each the start of the next word
    // after its blanks. Shift+Left twice from the end of "hello" gives start 3 and length 2.
    const Case cases[] = {
        { "Right by code point", "añb", { { VK_HOME, {} }, { VK_RIGHT, {} }, { VK_RIGHT, {} } }, 2, 0 },
        { "Shift+Right selects", "añb", { { VK_HOME, {} }, { VK_RIGHT, shift }, { VK_RIGHT, shift } }, 0, 2 },
        { "Shift+Left from the end", "hello", { { VK_END, {} }, { VK_LEFT, shift }, { VK_LEFT, shift } }, 3, 2 },
        { "Left collapses to the start", "hello", { { VK_END, {} }, { VK_LEFT, shift }, { VK_LEFT, shift }, { VK_LEFT, {} } },
            3, 0 },
        { "Right collapses to the end", "hello", { { VK_HOME, {} }, { VK_RIGHT, shift }, { VK_RIGHT, {} } }, 1, 0 },
        { "Ctrl+Right to the next word", "one two  three", { { VK_HOME, {} }, { VK_RIGHT, ctrl }, { VK_RIGHT, ctrl } }, 9, 0 },
        { "Ctrl+Left to the word start", "one two  three", { { VK_END, {} }, { VK_LEFT, ctrl }, { VK_LEFT, ctrl } }, 4, 0 },
        { "Ctrl+Shift+Left selects a word", "one two", { { VK_END, {} }, { VK_LEFT, both } }, 4, 3 },
        { "punctuation is a word of its own", "a.b", { { VK_HOME, {} }, { VK_RIGHT, ctrl } }, 1, 0 },
        { "Shift+Home selects to the start", "hello", { { VK_END, {} }, { VK_LEFT, {} }, { VK_HOME, shift } }, 0, 4 },
        { "Ctrl+A selects all", "hello", { { 'A', ctrl } }, 0, 5 },
        { "Left stops at the start", "ab", { { VK_HOME, {} }, { VK_LEFT, {} } }, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        edit->SetText(c.Text);
        for (const Step& step : c.Keys)
            Key(step.Key, step.Shift);
        EXPECT_EQ(edit->SelStart(), c.SelStart);
        EXPECT_EQ(edit->SelLength(), c.SelLength);
    }
}

TEST_F(EditFixture, TypingReplacesTheSelection)
{
    edit->SetText("hello world");
    Key(VK_HOME);
    // Five Shift+Right presses from Home select "hello". "bye" replaces it and raises OnChange
    // three times, once per typed character.
    for (int i = 0; i < 5; ++i)
        Key(VK_RIGHT, { ssShift });
    EXPECT_EQ(edit->SelText(), "hello");
    changes = 0;
    Type("bye");
    EXPECT_EQ(edit->Text(), "bye world");
    EXPECT_EQ(edit->SelStart(), 3);
    EXPECT_EQ(changes, 3);
    // Deleting a selection takes all of it, once.
    Key(VK_LEFT, { ssShift, ssCtrl });
    Key(VK_DELETE);
    EXPECT_EQ(edit->Text(), " world");
    Key(VK_END);
    Key(VK_BACK, { ssCtrl });
    EXPECT_EQ(edit->Text(), " ");
}

TEST_F(EditFixture, ClipboardKeys)
{
    edit->SetText("alpha beta");
    Key('A', { ssCtrl });
    Key('C', { ssCtrl });
    EXPECT_EQ(Clipboard().AsText(), "alpha beta");

    Key(VK_END);
    // From the end, Ctrl+Shift+Left selects "beta", and Ctrl+X moves it to the clipboard. Pasting
    // at Home then gives "betaalpha ".
    Key(VK_LEFT, { ssShift, ssCtrl });
    Key('X', { ssCtrl });
    EXPECT_EQ(Clipboard().AsText(), "beta");
    EXPECT_EQ(edit->Text(), "alpha ");
    Key(VK_HOME);
    Key('V', { ssCtrl });
    EXPECT_EQ(edit->Text(), "betaalpha ");

    // Ctrl+Insert copies, Shift+Delete cuts and Shift+Insert pastes, in the same way as Ctrl+C,
    // Ctrl+X and Ctrl+V.
    Key(VK_HOME);
    Key(VK_RIGHT, { ssShift });
    Key(VK_INSERT, { ssCtrl });
    EXPECT_EQ(Clipboard().AsText(), "b");
    Key(VK_DELETE, { ssShift });
    EXPECT_EQ(edit->Text(), "etaalpha ");
    Key(VK_END);
    Key(VK_INSERT, { ssShift });
    EXPECT_EQ(edit->Text(), "etaalpha b");

    // A pasted text stays on one line: inner breaks become blanks, the
    // trailing one goes.
    Clipboard().SetAsText("one\r\ntwo\nthree\n");
    edit->Clear();
    Key('V', { ssCtrl });
    EXPECT_EQ(edit->Text(), "one two three");

    // Ctrl+Z takes back the paste, then the clear came from code and ended
    // the history.
    Key('Z', { ssCtrl });
    EXPECT_EQ(edit->Text(), "");
    EXPECT_FALSE(edit->CanUndo());
}

TEST_F(EditFixture, PasswordTextIsNotCopied)
{
    // With a password character set, Ctrl+C and Ctrl+X leave the clipboard at "before" and the
    // text unchanged.
    edit->SetPasswordChar(U'*');
    Clipboard().SetAsText("before");
    Type("secret");
    Key('A', { ssCtrl });
    Key('C', { ssCtrl });
    Key('X', { ssCtrl });
    EXPECT_EQ(Clipboard().AsText(), "before");
    EXPECT_EQ(edit->Text(), "secret");
    // Words do not show through: the masked text is one word.
    Key(VK_END);
    Type(" word");
    Key(VK_LEFT, { ssCtrl });
    EXPECT_EQ(edit->SelStart(), 0);
    Key(VK_RIGHT, { ssCtrl, ssShift });
    // "secret word" has 11 code points, so one Ctrl+Shift+Right from 0 selects all of it.
    EXPECT_EQ(edit->SelLength(), 11);
}

TEST_F(EditFixture, MaxLengthCountsCharacters)
{
    // MaxLength counts code points: "äöüß" is four characters in eight bytes, and the fourth is
    // refused. Replacing the one selected character then leaves room for one, so only the "x" of
    // "xyz" goes in.
    edit->SetMaxLength(3);
    Type("äöüß");
    EXPECT_EQ(edit->Text(), "äöü");
    // A paste is cut to what fits; the selection it replaces makes room.
    Key(VK_HOME);
    Key(VK_RIGHT, { ssShift });
    Clipboard().SetAsText("xyz");
    Key('V', { ssCtrl });
    EXPECT_EQ(edit->Text(), "xöü");
    // Code is not limited.
    edit->SetText("longer text");
    EXPECT_EQ(edit->Text(), "longer text");
    // The text now has 11 characters against a limit of 3, so typing "!" is refused even though
    // SetText was allowed.
    Type("!");
    EXPECT_EQ(edit->Text(), "longer text");
}

TEST_F(EditFixture, ReadOnlyMovesTheCaretButChangesNothing)
{
    edit->SetText("fixed");
    edit->SetReadOnly(true);
    changes = 0;
    // Caret keys still work: Home and then Shift+Right select "f" (length 1), which Ctrl+C copies.
    // Typing, backspace, Delete, cut and paste all leave the text and raise no OnChange.
    Key(VK_END);
    Type("x");
    Key(VK_BACK);
    Key(VK_HOME);
    Key(VK_DELETE);
    Key(VK_RIGHT, { ssShift });
    Key('X', { ssCtrl });
    Clipboard().SetAsText("pasted");
    Key('V', { ssCtrl });
    EXPECT_EQ(edit->Text(), "fixed");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(edit->SelLength(), 1);
    Key('C', { ssCtrl });
    EXPECT_EQ(Clipboard().AsText(), "f");
}

TEST_F(EditFixture, OnChangeOncePerChangeOfText)
{
    edit->SetText("abc");
    // Setting the same text again raises no OnChange.
    EXPECT_EQ(changes, 1);
    edit->SetText("abc");
    EXPECT_EQ(changes, 1);
    Key(VK_HOME);
    Key(VK_BACK); // nothing before the caret
    // Delete at 0 removes "a", giving "bc" and the second change.
    Key(VK_DELETE);
    EXPECT_EQ(changes, 2);
    // Typing over a selection with the same character leaves the text.
    Key(VK_RIGHT, { ssShift });
    // Typing "b" over the selected "b" leaves the text as it was, so the count stays at 2.
    Type("b");
    EXPECT_EQ(changes, 2);
    edit->SetSelStart(0);
    edit->SetSelLength(1);
    // SetSelText counts as one change (3), its undo as another (4) and Clear as the fifth.
    edit->SetSelText("B");
    EXPECT_EQ(edit->Text(), "Bc");
    EXPECT_EQ(changes, 3);
    Key('Z', { ssCtrl });
    EXPECT_EQ(edit->Text(), "bc");
    EXPECT_EQ(changes, 4);
    edit->Clear();
    EXPECT_EQ(changes, 5);
}

TEST_F(EditFixture, TypingIsUndoneAsOneStep)
{
    // The typing is one undo step and the two backspaces another. The first Ctrl+Z restores "one
    // two", the second removes the typing, and Ctrl+Y puts it back.
    Type("one two");
    Key(VK_BACK);
    Key(VK_BACK);
    Key('Z', { ssCtrl });
    EXPECT_EQ(edit->Text(), "one two");
    Key('Z', { ssCtrl });
    EXPECT_EQ(edit->Text(), "");
    Key('Y', { ssCtrl });
    EXPECT_EQ(edit->Text(), "one two");
}

TEST_F(EditFixture, PointerPlacesTheCaretAndSelects)
{
    edit->SetText("hello world");
    int y = edit->Top() + 10;
    // The +1 moves the click just past the boundary after "hel", so the caret lands at 3.
    Headless().Click(form, XAfter("hel") + 1, y);
    EXPECT_EQ(edit->SelStart(), 3);
    EXPECT_EQ(edit->SelLength(), 0);

    // The clock moves on 1000 between pointer actions so that each stands apart in time from the
    // last one, unlike the deliberate DoubleClick below.
    Headless().AdvanceClock(1000);
    // Dragging from after "h" (1) to after "hello w" (7) selects "ello w".
    Headless().Drag(form, XAfter("h"), y, XAfter("hello w"), y);
    EXPECT_EQ(edit->SelText(), "ello w");

    // Shift with a press extends the selection from where the caret was.
    Headless().AdvanceClock(1000);
    Headless().Click(form, XAfter("he"), y);
    Headless().AdvanceClock(1000);
    // The caret is at 2 from the click, so a Shift press at 7 selects "llo w".
    Headless().PointerPress(form, XAfter("hello w"), y, mbLeft, { ssShift });
    Headless().PointerRelease(form, XAfter("hello w"), y);
    EXPECT_EQ(edit->SelText(), "llo w");

    Headless().AdvanceClock(1000);
    Headless().DoubleClick(form, XAfter("hello wo"), y);
    EXPECT_EQ(edit->SelText(), "world");
}

TEST_F(EditFixture, AutoSelectOnlyWhenTheKeyboardBringsTheFocus)
{
    other->SetText("other text");
    // Tab moves the focus to the other edit, and AutoSelect selects all 10 characters of "other
    // text".
    Key(VK_TAB);
    ASSERT_TRUE(other->Focused());
    EXPECT_EQ(other->SelLength(), 10);

    edit->SetText("clicked");
    // Focus by a click does not select; it only places the caret at 2, after "cl".
    Headless().Click(form, XAfter("cl"), edit->Top() + 10);
    ASSERT_TRUE(edit->Focused());
    EXPECT_EQ(edit->SelLength(), 0);
    EXPECT_EQ(edit->SelStart(), 2);

    other->SetAutoSelect(false);
    other->SetSelStart(0);
    // With AutoSelect off, tabbing back into the other edit leaves its selection empty.
    Key(VK_TAB);
    EXPECT_EQ(other->SelLength(), 0);
}

TEST_F(EditFixture, LongTextScrollsToKeepTheCaretInView)
{
    // The text is wider than the 121-pixel edit, so the line scrolls. caretInView measures the
    // caret with XAfter, relative to the edit, and checks it against the text area. Home scrolls
    // back to 0.
    Type("a rather long line of text that cannot fit");
    const TRect& area = edit->Line().Area();
    EXPECT_GT(edit->Line().ScrollX(), 0);
    auto caretInView = [&] {
        int x = XAfter(edit->Text().substr(0, static_cast<size_t>(edit->SelStart()))) - edit->Left();
        return x >= area.Left && x < area.Right;
    };
    EXPECT_TRUE(caretInView());
    Key(VK_HOME);
    EXPECT_EQ(edit->Line().ScrollX(), 0);
    Key(VK_END);
    EXPECT_TRUE(caretInView());
    // Deleting from the end brings the start back into view.
    Key('A', { ssCtrl });
    Type("x");
    EXPECT_EQ(edit->Line().ScrollX(), 0);
}

TEST_F(EditFixture, DrawsTextCaretAndGreyWhenDisabled)
{
    // The checks read pixels from the presented frame after ProcessMessages has painted.
    edit->SetText("Name");
    Key(VK_END);
    Application().ProcessMessages();
    test::SaveWidgetPng(form, "edit");
    // The caret: a one-pixel line after the text, in the text colour.
    int caretX = XAfter("Name");
    EXPECT_EQ(test::PresentedPixel(form, caretX, edit->Top() + 10), ColorToRGB(clWindowText));
    EXPECT_EQ(test::PresentedPixel(form, caretX + 2, edit->Top() + 10), ColorToRGB(theme::Field));
    // The focused frame is in the accent colour.
    EXPECT_EQ(test::PresentedPixel(form, edit->Left(), edit->Top() + 5), ColorToRGB(theme::Accent));

    // The selection on the highlight colour.
    Key(VK_HOME, { ssShift });
    Application().ProcessMessages();
    test::SaveWidgetPng(form, "edit-selected");
    // Shift+Home from the end selects all of "Name". A pixel just left of the boundary after "Na"
    // is inside the highlight, while two pixels past the text end stay in the field colour.
    EXPECT_EQ(test::PresentedPixel(form, XAfter("Na") - 1, edit->Top() + 5), ColorToRGB(theme::Selection));
    EXPECT_EQ(test::PresentedPixel(form, caretX + 2, edit->Top() + 5), ColorToRGB(theme::Field));

    // Disabled: no caret, the text grey.
    edit->SetEnabled(false);
    Application().ProcessMessages();
    test::SaveWidgetPng(form, "edit-disabled");
    bool grey = false;
    // Scans the edit from its left edge to the end of "Name" for any pixel in clGrayText. After
    // that, the caret's column must no longer show the text colour.
    for (int x = edit->Left(); x < XAfter("Name"); ++x)
        for (int y = edit->Top(); y < edit->Top() + edit->Height(); ++y)
            if (test::PresentedPixel(form, x, y) == ColorToRGB(clGrayText))
                grey = true;
    EXPECT_TRUE(grey);
    EXPECT_NE(test::PresentedPixel(form, caretX, edit->Top() + 10), ColorToRGB(clWindowText));
}

// Writes the form to text and looks only at the part from "object Edit1" on, so that the form's
// own properties do not match. Width is written even at its initial 121. After the settings
// change, the text is read into a fresh form and each value is compared.
TEST(EditStreamingTest, PublishedPropertiesRoundTrip)
{
    RegisterStandardClasses();
    TForm form(nullptr);
    form.SetName("Form1");
    auto* edit = new TEdit(&form);
    edit->SetName("Edit1");
    edit->SetParent(&form);
    std::string written = WriteComponentToText(&form);
    std::string plain = written.substr(written.find("object Edit1"));
    // A new edit writes only what has no default.
    EXPECT_EQ(plain.find("TabStop"), std::string::npos);
    EXPECT_EQ(plain.find("Cursor"), std::string::npos);
    EXPECT_EQ(plain.find("AutoSelect"), std::string::npos);
    EXPECT_EQ(plain.find("Color"), std::string::npos);
    EXPECT_NE(plain.find("Width = 121"), std::string::npos);

    edit->SetText("It's");
    edit->SetMaxLength(8);
    edit->SetPasswordChar(U'•');
    edit->SetReadOnly(true);
    edit->SetAutoSelect(false);
    std::string text = WriteComponentToText(&form);
    // The password character is written as a quoted literal in the text, not as a number.
    EXPECT_NE(text.find("PasswordChar = '•'"), std::string::npos);
    TForm copy(nullptr);
    ReadComponentFromText(text, &copy);
    auto* read = dynamic_cast<TEdit*>(copy.FindComponent("Edit1"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Text(), "It's");
    EXPECT_EQ(read->MaxLength(), 8);
    EXPECT_EQ(read->PasswordChar(), U'•');
    EXPECT_TRUE(read->ReadOnly());
    EXPECT_FALSE(read->AutoSelect());
}

TEST(EditDialogTest, EnterInAnEditClicksTheDefaultButton)
{
    // Enter in the focused edit clicks the default button once and adds nothing to the text.
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    auto* ok = new TButton(&form);
    ok->SetParent(&form);
    ok->SetTop(40);
    ok->SetDefault(true);
    int clicks = 0;
    ok->OnClick = [&](TObject*) { ++clicks; };
    form.Show();
    ASSERT_TRUE(edit->Focused());
    Headless().TypeText(form, "x");
    Headless().PressKey(form, VK_RETURN);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(edit->Text(), "x");
}

} // namespace
} // namespace tarvo
