/*
 * Exercises TComboBox in a shown headless form, beside an edit and a pair of dialog buttons. The
 * tests cover keyboard choice while the list is closed, type-to-find, the drop-down list opened by
 * keys or the pointer, editable text matched to items, sorting, drawing, and round-tripping
 * through form text. The fixture logs OnChange, OnSelect, OnDropDown, OnCloseUp and the buttons'
 * clicks in firing order. Tests compare that log to check which events fired and in which order.
 */
#include "host/widgets/ComboBox.h"
#include "host/core/Strings.h"
#include "host/streaming/FormReader.h"
#include "host/streaming/FormWriter.h"
#include "host/widgets/Button.h"
#include "host/widgets/Edit.h"
#include "host/StandardClasses.h"
#include "host/widgets/Theme.h"
#include "tests/host/widgets/WidgetTesting.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace tarvo {
namespace {

using test::Headless;

// A form with a combo box (focused), an edit, and OK (default) and Cancel
// buttons; the combo box logs its events.
struct ComboFixture : testing::Test {
    TForm form { nullptr };
    // Each control takes the form as its owner; the tests keep only raw pointers to them.
    TComboBox* combo = new TComboBox(&form);
    TEdit* edit = new TEdit(&form);
    TButton* ok = new TButton(&form);
    TButton* cancel = new TButton(&form);
    std::vector<std::string> log;

    ComboFixture()
    {
        form.SetBounds(100, 100, 260, 120);
        combo->SetParent(&form);
        combo->SetBounds(10, 10, 145, 21);
        for (const char* item : { "Apple", "Banana", "Blueberry", "Cherry", "Date", "Elderberry", "Fig", "Grape",
                 "Kiwi", "Lemon" })
            combo->Items()->Add(item);
        edit->SetParent(&form);
        edit->SetBounds(10, 45, 100, 21);
        ok->SetParent(&form);
        ok->SetBounds(170, 10, 75, 25);
        ok->SetDefault(true);
        ok->OnClick = [this](TObject*) { log.push_back("ok"); };
        cancel->SetParent(&form);
        cancel->SetBounds(170, 45, 75, 25);
        cancel->SetCancel(true);
        cancel->OnClick = [this](TObject*) { log.push_back("cancel"); };
        combo->OnChange = [this](TObject*) { log.push_back("change " + combo->Text()); };
        combo->OnSelect = [this](TObject*) { log.push_back("select " + std::to_string(combo->ItemIndex())); };
        combo->OnDropDown = [this](TObject*) { log.push_back("dropdown"); };
        combo->OnCloseUp = [this](TObject*) { log.push_back("closeup"); };
        // The combo box is the first control, and the tests expect it to hold focus once the form
        // is shown.
        form.Show();
    }

    void Key(uint16_t key, TShiftState shift = {}) { Headless().PressKey(form, key, shift); }
    void ClickCombo(int x)
    {
        Headless().Click(form, combo->Left() + x, combo->Top() + 10);
        Headless().AdvanceClock(1000);
    }
    // 8 pixels in from the right edge lands on the arrow part.
    void ClickArrow() { ClickCombo(combo->Width() - 8); }
    // Clicks row (counted from the top of the open list).
    void ClickRow(int row)
    {
        TForm* popup = combo->DropDownForm();
        ASSERT_NE(popup, nullptr);
        // The list has a 1-pixel top border, so the centre of row r is at 1 + r * ItemHeight +
        // ItemHeight / 2.
        Headless().Click(*popup, 20, 1 + row * combo->ItemHeight() + combo->ItemHeight() / 2);
        Headless().AdvanceClock(1000);
    }
    using Log = std::vector<std::string>;
};

TEST_F(ComboFixture, KeysSelectWhileClosed)
{
    combo->SetStyle(csDropDownList);
    ASSERT_TRUE(combo->Focused());
    // From no selection the first Down picks item 0. Each move fires OnChange and then OnSelect,
    // as the log below shows.
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_UP);
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_EQ(combo->Text(), "Apple");
    EXPECT_EQ(log, (Log { "change Apple", "select 0", "change Banana", "select 1", "change Apple", "select 0" }));
    // At the first item Up changes nothing.
    log.clear();
    Key(VK_UP);
    EXPECT_TRUE(log.empty());
    Key(VK_END);
    EXPECT_EQ(combo->Text(), "Lemon");
    Key(VK_HOME);
    EXPECT_EQ(combo->Text(), "Apple");
    Key(VK_NEXT);
    // From item 0, PageDown lands on 7, one less than the list's eight rows.
    EXPECT_EQ(combo->ItemIndex(), 7);
}

TEST_F(ComboFixture, LettersSelectTheFirstItemStartingWithThem)
{
    combo->SetStyle(csDropDownList);
    struct Case {
        const char* Name;
        const char* Typed;
        uint64_t PauseBefore;
        const char* Expected;
    };
    // Repeating a letter within a short pause cycles through the items starting with it. After a
    // 2000 ms pause a new search starts, which can match a multi-letter prefix and ignores case. A
    // letter with no match leaves the selection as it was.
    const Case cases[] = {
        { "first b", "b", 0, "Banana" },
        { "b again moves on", "b", 100, "Blueberry" },
        { "and round", "b", 100, "Banana" },
        { "a prefix", "el", 2000, "Elderberry" },
        { "capitals alike", "G", 2000, "Grape" },
        { "no match stays", "z", 2000, "Grape" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Headless().AdvanceClock(c.PauseBefore);
        Headless().TypeText(form, c.Typed);
        EXPECT_EQ(combo->Text(), c.Expected);
    }
}

TEST_F(ComboFixture, OpenListChoosesByKeysAndEscapeKeepsTheSelection)
{
    combo->SetItemIndex(2);
    // Alt+Down opens the list with the highlight on the current selection.
    Key(VK_DOWN, { ssAlt });
    ASSERT_TRUE(combo->DroppedDown());
    EXPECT_EQ(combo->HighlightIndex(), 2);
    Key(VK_DOWN);
    Key(VK_DOWN);
    // The highlight moves; the selection waits for Enter.
    EXPECT_EQ(combo->HighlightIndex(), 4);
    EXPECT_EQ(combo->ItemIndex(), 2);
    Key(VK_RETURN);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->Text(), "Date");
    // The list closes before the new choice is reported, so closeup comes before change and
    // select.
    EXPECT_EQ(log, (Log { "dropdown", "closeup", "change Date", "select 4" }));

    log.clear();
    Key(VK_F1 + 3); // F4
    ASSERT_TRUE(combo->DroppedDown());
    Key(VK_UP);
    Key(VK_ESCAPE);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 4);
    // Escape closes without firing OnChange or OnSelect.
    EXPECT_EQ(log, (Log { "dropdown", "closeup" }));
}

// While the list is open, Enter and Escape go to the combo box and click neither dialog button.
TEST_F(ComboFixture, EnterAndEscapeInAnOpenListLeaveTheDialogButtons)
{
    Key(VK_DOWN, { ssAlt });
    Key(VK_RETURN);
    Key(VK_DOWN, { ssAlt });
    Key(VK_ESCAPE);
    EXPECT_EQ(std::count(log.begin(), log.end(), "ok"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "cancel"), 0);
    // Closed, Enter is the dialog's again.
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    EXPECT_EQ(std::count(log.begin(), log.end(), "ok"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "cancel"), 1);
}

TEST_F(ComboFixture, PointerOpensChoosesAndCloses)
{
    ClickArrow();
    ASSERT_TRUE(combo->DroppedDown());
    // Below the combo box, as wide as it, DropDownCount rows high.
    TForm* popup = combo->DropDownForm();
    EXPECT_EQ(popup->Left(), form.Left() + combo->Left());
    EXPECT_EQ(popup->Top(), form.Top() + combo->Top() + combo->Height());
    EXPECT_EQ(popup->Width(), combo->Width());
    // Eight rows by default plus a 1-pixel border at the top and bottom.
    EXPECT_EQ(popup->Height(), 8 * combo->ItemHeight() + 2);
    ClickRow(3);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->Text(), "Cherry");
    EXPECT_EQ(combo->ItemIndex(), 3);

    // A second press on the arrow closes the list and leaves it closed.
    ClickArrow();
    ASSERT_TRUE(combo->DroppedDown());
    ClickArrow();
    EXPECT_FALSE(combo->DroppedDown());
    ClickArrow();
    EXPECT_TRUE(combo->DroppedDown());

    // A press elsewhere closes it with no change.
    log.clear();
    Headless().Click(form, edit->Left() + 5, edit->Top() + 5);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 3);
    // A press outside only closes the list: closeup is logged, with no change or select.
    EXPECT_EQ(log, (Log { "closeup" }));
    Headless().AdvanceClock(1000);
    ClickArrow();
    EXPECT_TRUE(combo->DroppedDown());

    // Hiding the form closes it too.
    form.Hide();
    // Hiding the owning form also hides the list form.
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_FALSE(popup->Visible());
}

TEST_F(ComboFixture, PressOnTheComboAndReleaseOverAnItem)
{
    combo->SetStyle(csDropDownList);
    int x = combo->Left() + 20;
    // In list style a press anywhere on the box opens the list.
    Headless().PointerPress(form, x, combo->Top() + 10);
    ASSERT_TRUE(combo->DroppedDown());
    // Row 2 of the list, in the combo's form coordinates.
    int rowY = combo->Top() + combo->Height() + 1 + 2 * combo->ItemHeight() + combo->ItemHeight() / 2;
    Headless().PointerMove(form, x, rowY);
    EXPECT_EQ(combo->HighlightIndex(), 2);
    // Releasing over the highlighted row picks it and closes the list.
    Headless().PointerRelease(form, x, rowY);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->Text(), "Blueberry");
}

TEST_F(ComboFixture, EditableTextFollowsTheItems)
{
    // The default style is editable. "cher" matches no whole item, so nothing is selected.
    Headless().TypeText(form, "cher");
    EXPECT_EQ(combo->ItemIndex(), -1);
    Headless().TypeText(form, "ry");
    EXPECT_EQ(combo->Text(), "cherry");
    // "cherry" matches "Cherry" ignoring case and selects it, while the text keeps the typed case.
    EXPECT_EQ(combo->ItemIndex(), 3);
    // Six entries were logged for the six letters typed.
    EXPECT_EQ(log.size(), 6u);
    // Code changes are no user changes.
    log.clear();
    // Setting Text or ItemIndex from code fires no events. SetItemIndex(0) also replaces the text
    // with the item.
    combo->SetText("Fig");
    combo->SetItemIndex(0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(combo->Text(), "Apple");
    combo->SetItemIndex(-1);
    EXPECT_EQ(combo->Text(), "");
    // Typing into an open list highlights the first item it starts.
    Key(VK_DOWN, { ssAlt });
    Headless().TypeText(form, "gr");
    // Typing into the open list highlights Grape, index 7, without choosing it until Enter.
    EXPECT_EQ(combo->HighlightIndex(), 7);
    Key(VK_RETURN);
    EXPECT_EQ(combo->Text(), "Grape");
}

TEST_F(ComboFixture, SortedIgnoresCaseAndKeepsTheSelection)
{
    combo->Items()->Clear();
    for (const char* item : { "beta", "Alpha", "gamma", "Delta" })
        combo->Items()->Add(item);
    combo->SetItemIndex(0);
    // The sort ignores case. The selected "beta" moves from index 0 to 1 and stays selected.
    combo->SetSorted(true);
    EXPECT_EQ(combo->Items()->CommaText(), "Alpha,beta,Delta,gamma");
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->Text(), "beta");
    // The selected item goes: the selection with it.
    combo->SetStyle(csDropDownList);
    // Deleting the selected item in list style clears both the index and the text.
    combo->Items()->Delete(1);
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->Text(), "");
}

TEST_F(ComboFixture, LongListScrollsToTheHighlight)
{
    combo->SetDropDownCount(4);
    Key(VK_DOWN, { ssAlt });
    EXPECT_EQ(combo->DropDownForm()->Height(), 4 * combo->ItemHeight() + 2);
    Key(VK_END);
    // Lets the list repaint before its image is saved.
    Application().ProcessMessages();
    test::SaveWidgetPng(*combo->DropDownForm(), "combobox-list");
    // The last item shows in the last row.
    ClickRow(3);
    EXPECT_EQ(combo->Text(), "Lemon");
}

TEST_F(ComboFixture, Draws)
{
    combo->SetItemIndex(1);
    Application().ProcessMessages();
    test::SaveWidgetPng(form, "combobox");
    // The arrow in the middle of its part, dark.
    EXPECT_EQ(test::PresentedPixel(form, combo->Left() + combo->Width() - 1 - 9, combo->Top() + 10),
        ColorToRGB(theme::Text));
    combo->SetStyle(csDropDownList);
    Application().ProcessMessages();
    test::SaveWidgetPng(form, "combobox-list-style");
    // Focused, the chosen text is marked.
    EXPECT_EQ(test::PresentedPixel(form, combo->Left() + combo->Width() - 24, combo->Top() + 10),
        ColorToRGB(theme::Selection));
    Key(VK_DOWN, { ssAlt });
    Application().ProcessMessages();
    test::SaveWidgetPng(*combo->DropDownForm(), "combobox-open");
}

TEST(ComboBoxStreamingTest, ItemsAndIndexFromAFormFile)
{
    // Registers the class names so the reader can create a TComboBox from "TComboBox".
    RegisterStandardClasses();
    TForm form(nullptr);
    ReadComponentFromText("object Form1: TForm\n"
                          "  object Combo1: TComboBox\n"
                          "    Style = csDropDownList\n"
                          "    ItemIndex = 1\n"
                          "    Items.Strings = (\n"
                          "      'One'\n"
                          "      'Two'\n"
                          "      'Three')\n"
                          "  end\n"
                          "end\n",
        &form);
    auto* combo = dynamic_cast<TComboBox*>(form.FindComponent("Combo1"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->Text(), "Two");
    // The text sets no width, so 145 is the default.
    EXPECT_EQ(combo->Width(), 145);
    std::string text = WriteComponentToText(&form);
    EXPECT_NE(text.find("ItemIndex = 1"), std::string::npos);
    // Written output keeps ItemIndex but leaves out DropDownCount and TabStop, which keep their
    // defaults here.
    EXPECT_EQ(text.find("DropDownCount"), std::string::npos);
    EXPECT_EQ(text.find("TabStop"), std::string::npos);
}

} // namespace
} // namespace tarvo
