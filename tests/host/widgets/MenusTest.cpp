/*
 * Tests shortcut text conversion and the menu classes. Popup menus are checked with nested levels,
 * hover and key navigation, accelerators, shortcuts dispatched through the form, radio groups,
 * context menus opened by right click or the menu key, and deleting items while the menu shows.
 * The main menu's bar is checked for layout, drop-downs, keyboard walking, use inside a modal
 * dialog and form-file streaming. Fixtures build menus with AddItem, and every item's OnClick
 * appends its caption without the accelerator mark to ran. Each open popup level is a separate
 * form reached through PopupForm(level), which is nullptr while that level is closed. Input is
 * sent to those forms through the headless backend.
 */
#include "host/widgets/Menus.h"
#include "host/backend/headless/HeadlessBackend.h"
#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/streaming/FormReader.h"
#include "host/streaming/FormWriter.h"
#include "host/widgets/Button.h"
#include "host/widgets/Panel.h"
#include "host/StandardClasses.h"
#include "host/widgets/Theme.h"
#include "tests/support/FormRoundTrip.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvo {
namespace {

using test::Headless;

// Creates an unowned item and adds it under parent; the pointer it returns stays valid while the
// parent holds the item.
TMenuItem* AddItem(TMenuItem* parent, const std::string& caption, TShortCut shortCut = scNone)
{
    auto* item = new TMenuItem(nullptr);
    item->SetCaption(caption);
    item->SetShortCut(shortCut);
    parent->Add(item);
    return item;
}

TEST(ShortCutTest, TextOfKeyCombinations)
{
    struct Case {
        const char* Name;
        TShortCut ShortCut;
        const char* Text;
    };
    // The text puts modifiers in a fixed Shift, Ctrl, Alt order, names keys such as Del, Left and
    // Num +, and gives scNone the empty string.
    const Case cases[] = {
        { "letter with Ctrl", ShortCut('S', { ssCtrl }), "Ctrl+S" },
        { "all modifiers", ShortCut(VK_F1 + 4, { ssShift, ssCtrl, ssAlt }), "Shift+Ctrl+Alt+F5" },
        { "plain key", ShortCut(VK_DELETE, {}), "Del" },
        { "Alt and a function key", ShortCut(VK_F1 + 3, { ssAlt }), "Alt+F4" },
        { "digit", ShortCut('1', { ssCtrl, ssShift }), "Shift+Ctrl+1" },
        { "keypad", ShortCut(VK_ADD, { ssCtrl }), "Ctrl+Num +" },
        { "arrow", ShortCut(VK_LEFT, { ssAlt }), "Alt+Left" },
        { "none", scNone, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ShortCutToText(c.ShortCut), c.Text);
        // Every case must also parse back to the same value, so the two conversions are inverses
        // on these inputs.
        EXPECT_EQ(TextToShortCut(c.Text), c.ShortCut);
    }
    // Parsing ignores the case of both the modifier names and the key; an unknown key name gives
    // scNone.
    EXPECT_EQ(TextToShortCut("ctrl+shift+s"), ShortCut('S', { ssCtrl, ssShift }));
    EXPECT_EQ(TextToShortCut("Ctrl+Nothing"), scNone);
    // ssLeft is a mouse button state and is dropped from a shortcut.
    EXPECT_EQ(ShortCut('S', { ssCtrl, ssLeft }), ShortCut('S', { ssCtrl }));
    uint16_t key = 0;
    TShiftState shift;
    // Splits a shortcut back into its key and shift state.
    ShortCutToKey(ShortCut('Q', { ssAlt }), key, shift);
    EXPECT_EQ(key, 'Q');
    EXPECT_EQ(shift, TShiftState { ssAlt });
}

// A form at (100, 50) with a popup menu
//   New (Ctrl+N), -, Open (disabled, Ctrl+O), Save (Ctrl+S),
//   Recent > [One (Ctrl+1), Two], Hidden (invisible, Ctrl+H), Exit
// and a log of the items run.
struct MenuFixture : testing::Test {
    TForm form { nullptr };
    TPopupMenu* menu = new TPopupMenu(&form);
    // Items are added in member declaration order, so the menu rows follow the order listed in the
    // comment above.
    TMenuItem* newItem = AddItem(menu->Items(), "&New", ShortCut('N', { ssCtrl }));
    TMenuItem* line = AddItem(menu->Items(), "-");
    TMenuItem* open = AddItem(menu->Items(), "&Open", ShortCut('O', { ssCtrl }));
    TMenuItem* save = AddItem(menu->Items(), "&Save", ShortCut('S', { ssCtrl }));
    TMenuItem* recent = AddItem(menu->Items(), "&Recent");
    TMenuItem* one = AddItem(recent, "&One", ShortCut('1', { ssCtrl }));
    TMenuItem* two = AddItem(recent, "&Two");
    TMenuItem* hidden = AddItem(menu->Items(), "&Hidden", ShortCut('H', { ssCtrl }));
    TMenuItem* exitItem = AddItem(menu->Items(), "E&xit");
    // Captions of the items that ran, in order and without the accelerator mark.
    std::vector<std::string> ran;

    MenuFixture()
    {
        form.SetBounds(100, 50, 300, 200);
        open->SetEnabled(false);
        hidden->SetVisible(false);
        for (TMenuItem* item : { newItem, open, save, one, two, hidden, exitItem })
            item->OnClick = [this, item](TObject* sender) {
                EXPECT_EQ(sender, item);
                // Every level has closed before the item runs.
                EXPECT_FALSE(menu->PopupShowing());
                ran.push_back(theme::StripAccel(item->Caption()));
            };
        form.Show();
    }

    // The popup form of a given level, or nullptr while that level is closed.
    TForm* Level(int level) { return menu->PopupForm(level); }
    TPoint RowMiddle(TMenuItem* item)
    {
        // PopupItemRect is in the coordinates of that level's popup form, which is where the
        // pointer events are sent.
        TRect r = menu->PopupItemRect(item);
        return Point(r.Left + r.Width() / 2, r.Top + r.Height() / 2);
    }
    void PointAt(int level, TMenuItem* item)
    {
        TPoint p = RowMiddle(item);
        Headless().PointerMove(*Level(level), p.X, p.Y);
    }
    void ClickItem(int level, TMenuItem* item)
    {
        // Moves the pointer onto the row before clicking, so hover and press reach the same item,
        // as they would with a real pointer.
        TPoint p = RowMiddle(item);
        Headless().PointerMove(*Level(level), p.X, p.Y);
        Headless().Click(*Level(level), p.X, p.Y);
    }
    void Press(uint16_t key, TShiftState shift = {}) { Headless().PressKey(form, key, shift); }
    std::string Hot(int level)
    {
        // The highlighted item of a level, by caption, or "" when none is highlighted.
        TMenuItem* item = menu->HotItem(level);
        return item ? theme::StripAccel(item->Caption()) : "";
    }
};

TEST_F(MenuFixture, PopupOpensAtThePointAndAClickRunsTheItem)
{
    // The popup's top-left corner goes at the given screen point, and its popup parent is the
    // menu's form.
    menu->Popup(300, 200);
    ASSERT_NE(Level(0), nullptr);
    EXPECT_TRUE(Level(0)->IsPopup());
    EXPECT_EQ(Level(0)->PopupParent(), &form);
    EXPECT_EQ(Headless().WindowOf(*Level(0))->ScreenBounds().Left, 300);
    EXPECT_EQ(Headless().WindowOf(*Level(0))->ScreenBounds().Top, 200);
    // The hidden item takes no row.
    EXPECT_TRUE(menu->PopupItemRect(hidden).IsEmpty());
    // Exit's row starts right where Recent's ends, because the hidden item between them gets no
    // row.
    EXPECT_EQ(menu->PopupItemRect(exitItem).Top, menu->PopupItemRect(recent).Bottom);

    ClickItem(0, save);
    EXPECT_EQ(ran, std::vector<std::string> { "Save" });
    // Running an item closes the popup, so level 0 has no form afterwards.
    EXPECT_EQ(Level(0), nullptr);
}

TEST_F(MenuFixture, PopupStaysOnTheWorkArea)
{
    TRect work = Headless().WorkArea();
    // The point is 5 pixels inside the work area's bottom-right corner. The popup flips so that
    // its bottom-right corner sits on the point and stays on screen.
    menu->Popup(work.Right - 5, work.Bottom - 5);
    ASSERT_NE(Level(0), nullptr);
    TRect shown = Headless().WindowOf(*Level(0))->ScreenBounds();
    EXPECT_EQ(shown.Right, work.Right - 5);   // to the left of the point
    EXPECT_EQ(shown.Bottom, work.Bottom - 5); // above it
}

TEST_F(MenuFixture, SeparatorsAndDisabledItemsAreSkippedAndDoNothing)
{
    menu->Popup(300, 200);
    struct Step {
        uint16_t Key;
        const char* Hot;
    };
    // Up, Down, Home and End skip separators, disabled items and hidden items, and Down and Up
    // wrap around at the ends.
    const Step steps[] = {
        { VK_DOWN, "New" },
        { VK_DOWN, "Save" }, // past the line and the disabled Open
        { VK_DOWN, "Recent" },
        { VK_DOWN, "Exit" }, // past the hidden item
        { VK_DOWN, "New" },  // wraps
        { VK_UP, "Exit" },
        { VK_HOME, "New" },
        { VK_END, "Exit" },
    };
    for (const Step& step : steps) {
        Press(step.Key);
        EXPECT_EQ(Hot(0), step.Hot);
    }
    // The pointer on a separator or a disabled item highlights nothing, and
    // a click there leaves the menu open.
    ClickItem(0, line);
    ClickItem(0, open);
    EXPECT_NE(Level(0), nullptr);
    EXPECT_TRUE(ran.empty());
    // 'O' is the accelerator of the disabled Open item, so it runs nothing and the menu stays
    // open.
    Press('O');
    EXPECT_NE(Level(0), nullptr);
    EXPECT_TRUE(ran.empty());
}

TEST_F(MenuFixture, KeysOpenAndCloseSubmenusAndRunItems)
{
    menu->Popup(300, 200);
    Press(VK_DOWN);
    Press(VK_DOWN);
    Press(VK_DOWN);
    ASSERT_EQ(Hot(0), "Recent");
    // Right opens the hot item's submenu with its first item hot. Its form is parented to level 0
    // and overlaps level 0's right edge by one pixel.
    Press(VK_RIGHT);
    ASSERT_NE(Level(1), nullptr);
    EXPECT_EQ(Level(1)->PopupParent(), Level(0));
    EXPECT_EQ(Hot(1), "One");
    // Beside its item.
    EXPECT_EQ(Level(1)->Left(), Level(0)->Left() + Level(0)->Width() - 1);
    // Left closes only the submenu and leaves its parent item hot; Return opens the submenu again.
    Press(VK_LEFT);
    EXPECT_EQ(Level(1), nullptr);
    EXPECT_EQ(Hot(0), "Recent");
    Press(VK_RETURN);
    ASSERT_NE(Level(1), nullptr);
    Press(VK_ESCAPE); // closes the submenu only
    EXPECT_EQ(Level(1), nullptr);
    ASSERT_NE(Level(0), nullptr);
    // Right reopens the submenu with One hot, Down moves to Two and Space runs it, which closes
    // every level.
    Press(VK_RIGHT);
    Press(VK_DOWN);
    Press(VK_SPACE);
    EXPECT_EQ(ran, std::vector<std::string> { "Two" });
    EXPECT_FALSE(menu->PopupShowing());

    menu->Popup(300, 200);
    // Escape at level 0 closes the whole menu and runs nothing.
    Press(VK_ESCAPE);
    EXPECT_FALSE(menu->PopupShowing());
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(MenuFixture, AcceleratorLetterRunsItsItemOrOpensItsSubmenu)
{
    menu->Popup(300, 200);
    // 'R' opens Recent's submenu. An accelerator letter still works with Alt held inside the
    // submenu, and 'X' finds Exit even though it is not Exit's first letter.
    Press('R');
    ASSERT_NE(Level(1), nullptr);
    Press('T', { ssAlt });
    EXPECT_EQ(ran, std::vector<std::string> { "Two" });
    menu->Popup(300, 200);
    Press('X');
    EXPECT_EQ(ran, (std::vector<std::string> { "Two", "Exit" }));
}

TEST_F(MenuFixture, PointerHighlightsAndOpensSubmenusAfterResting)
{
    menu->Popup(300, 200);
    PointAt(0, save);
    EXPECT_EQ(Hot(0), "Save");
    PointAt(0, recent);
    EXPECT_EQ(Level(1), nullptr);
    // A submenu opens only after the pointer has rested 300 ms on its item.
    Headless().AdvanceClock(300);
    ASSERT_NE(Level(1), nullptr);
    // Passing over another item on the way into the submenu keeps it open.
    PointAt(0, exitItem);
    // Crossing Exit on the way to the submenu does not close the submenu, because the pointer
    // reaches Two before the delay runs out.
    PointAt(1, two);
    Headless().AdvanceClock(300);
    ASSERT_NE(Level(1), nullptr);
    EXPECT_EQ(Hot(0), "Recent");
    EXPECT_EQ(Hot(1), "Two");
    // Resting on another item closes it.
    PointAt(0, newItem);
    Headless().AdvanceClock(300);
    EXPECT_EQ(Level(1), nullptr);
    // A click on an item with a submenu opens it at once.
    ClickItem(0, recent);
    ASSERT_NE(Level(1), nullptr);
    ClickItem(1, one);
    EXPECT_EQ(ran, std::vector<std::string> { "One" });
    EXPECT_EQ(Level(0), nullptr);
}

TEST_F(MenuFixture, PressOutsideClosesEveryLevelAndRunsNothing)
{
    menu->Popup(300, 200);
    Press('R');
    ASSERT_NE(Level(1), nullptr);
    // A press on the owner form outside every level closes all levels and runs nothing.
    Headless().Click(form, 10, 10);
    EXPECT_FALSE(menu->PopupShowing());
    EXPECT_EQ(Level(1), nullptr);
    EXPECT_TRUE(ran.empty());
}

TEST_F(MenuFixture, ShortCutsRunItemsThroughTheForm)
{
    auto* button = new TButton(&form);
    button->SetParent(&form);
    button->SetFocus();
    int buttonKeys = 0;
    // Counts every key the focused button sees, whether or not a menu shortcut matches it.
    button->OnKeyDown = [&](TObject*, uint16_t&, TShiftState) { ++buttonKeys; };
    // A popup menu that belongs to no control holding the focus takes no
    // keys; the form's own popup menu takes them wherever the focus is.
    Press('S', { ssCtrl });
    EXPECT_TRUE(ran.empty());
    form.SetPopupMenu(menu);
    buttonKeys = 0;
    // Of these five keys only Ctrl+S and Ctrl+1 run items. Open is disabled, Hidden is invisible
    // and Shift+Ctrl+S matches no shortcut.
    Press('S', { ssCtrl });
    Press('1', { ssCtrl });          // in a submenu
    Press('O', { ssCtrl });          // disabled
    Press('H', { ssCtrl });          // hidden
    Press('S', { ssCtrl, ssShift }); // another combination
    EXPECT_EQ(ran, (std::vector<std::string> { "Save", "One" }));
    // The focused control saw every key first, as its events always do.
    EXPECT_EQ(buttonKeys, 5);
    // A disabled parent takes its items' shortcuts with it.
    recent->SetEnabled(false);
    Press('1', { ssCtrl });
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(MenuFixture, CheckedRadioItemsOfAGroupExcludeEachOther)
{
    TMenuItem* small = AddItem(menu->Items(), "Small");
    TMenuItem* large = AddItem(menu->Items(), "Large");
    TMenuItem* other = AddItem(menu->Items(), "Other group");
    for (TMenuItem* item : { small, large, other }) {
        item->SetRadioItem(true);
        item->SetAutoCheck(true);
    }
    // Small and Large share the default group, and Other is alone in group 1.
    other->SetGroupIndex(1);
    small->SetChecked(true);
    other->SetChecked(true);
    // Checking Large unchecks Small in its group and leaves Other in group 1 checked.
    large->SetChecked(true);
    EXPECT_FALSE(small->Checked());
    EXPECT_TRUE(large->Checked());
    EXPECT_TRUE(other->Checked());

    // AutoCheck: a click checks a radio item and toggles a plain one.
    menu->Popup(300, 200);
    // With AutoCheck, clicking Small checks it and unchecks Large; each Ctrl+S toggles Save, which
    // is not a radio item.
    ClickItem(0, small);
    EXPECT_TRUE(small->Checked());
    EXPECT_FALSE(large->Checked());
    save->SetAutoCheck(true);
    form.SetPopupMenu(menu);
    Press('S', { ssCtrl });
    EXPECT_TRUE(save->Checked());
    Press('S', { ssCtrl });
    EXPECT_FALSE(save->Checked());
}

TEST_F(MenuFixture, RightClickOpensTheMenuOfTheControlUnderThePointer)
{
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(10, 10, 100, 80);
    auto* inner = new TPanel(&form);
    inner->SetParent(panel);
    inner->SetBounds(10, 10, 40, 40);
    panel->SetPopupMenu(menu);
    int popups = 0;
    menu->OnPopup = [&](TObject*) { ++popups; };

    // (30, 30) lies on the inner panel. The inner panel has no menu, so the menu of its parent
    // panel opens. The form is at (100, 50), so the menu's top-left is at the screen point (130,
    // 80).
    Headless().PointerPress(form, 30, 30, mbRight);
    Headless().PointerRelease(form, 30, 30, mbRight);
    ASSERT_TRUE(menu->PopupShowing());
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(menu->PopupComponent(), panel); // the inner panel has none of its own
    EXPECT_EQ(Level(0)->Left(), 100 + 30);
    EXPECT_EQ(Level(0)->Top(), 50 + 30);
    // A right press elsewhere closes it; the release there opens nothing.
    Headless().PointerPress(form, 200, 150, mbRight);
    Headless().PointerRelease(form, 200, 150, mbRight);
    EXPECT_FALSE(menu->PopupShowing());

    // With AutoPopup off, a right click no longer opens the control's menu.
    menu->SetAutoPopup(false);
    Headless().PointerPress(form, 30, 30, mbRight);
    Headless().PointerRelease(form, 30, 30, mbRight);
    EXPECT_FALSE(menu->PopupShowing());

    // The menu key opens the focused control's menu.
    menu->SetAutoPopup(true);
    auto* button = new TButton(&form);
    button->SetParent(panel);
    button->SetBounds(50, 50, 40, 20);
    button->SetPopupMenu(menu);
    button->SetFocus();
    // VK_APPS opens the menu of the focused button, not of the control under the pointer, and
    // records the button as PopupComponent.
    Press(VK_APPS);
    ASSERT_TRUE(menu->PopupShowing());
    EXPECT_EQ(menu->PopupComponent(), button);
    Press(VK_DOWN);
    EXPECT_EQ(Hot(0), "New"); // the menu has the keys now, not the button
    Press(VK_RETURN);
    EXPECT_EQ(ran, std::vector<std::string> { "New" });

    // Deleting the control clears the reference.
    delete button;
    EXPECT_EQ(menu->PopupComponent(), nullptr);
    delete menu;
    EXPECT_EQ(panel->PopupMenu(), nullptr);
}

TEST_F(MenuFixture, DeletingItemsWhileTheMenuShowsClosesIt)
{
    menu->Popup(300, 200);
    Press('R');
    ASSERT_NE(Level(1), nullptr);
    // Deleting an item inside an open submenu closes every level and takes the item out of its
    // parent.
    delete two;
    EXPECT_FALSE(menu->PopupShowing());
    EXPECT_EQ(recent->Count(), 1);
    menu->Popup(300, 200);
    // Clearing the items of an open menu closes it, and a menu with no items does not open.
    menu->Items()->Clear();
    EXPECT_FALSE(menu->PopupShowing());
    EXPECT_EQ(menu->Items()->Count(), 0);
    // A menu without items does not open.
    menu->Popup(300, 200);
    EXPECT_FALSE(menu->PopupShowing());
}

TEST(MenuItemTest, SubItemsMoveAndCannotHoldTheirOwnParents)
{
    TMenuItem root(nullptr);
    TMenuItem* a = AddItem(&root, "a");
    TMenuItem* b = AddItem(&root, "b");
    TMenuItem* c = AddItem(a, "c");
    // Adding c to b moves it from a, so an item has only one parent.
    b->Add(c);
    EXPECT_EQ(a->Count(), 0);
    EXPECT_EQ(c->Parent(), b);
    // Adding an item's own ancestor or the item itself to it raises EInvalidOperation.
    EXPECT_THROW(c->Add(&root), EInvalidOperation);
    EXPECT_THROW(c->Add(c), EInvalidOperation);
    // root has two items here, so index 2 is out of range.
    EXPECT_THROW(root.Items(2), EListError);
    // b is already under root; Insert moves it to the front rather than adding a second entry.
    root.Insert(0, b);
    EXPECT_EQ(root.Items(0), b);
    // Find matches the caption regardless of case.
    EXPECT_EQ(root.Find("B"), b);
    root.Remove(b);
    EXPECT_EQ(root.Count(), 1);
    // Removed from root, b is deleted here by the test, and c goes with it.
    delete b; // deletes c with it
}

// A form at (100, 50) with a main menu File [Open (Ctrl+O), Recent > [Last]],
// Edit [Undo], Help without sub-items.
struct MainMenuFixture : testing::Test {
    TForm form { nullptr };
    TMainMenu* menu = new TMainMenu(&form);
    TMenuItem* file = AddItem(menu->Items(), "&File");
    TMenuItem* openItem = AddItem(file, "&Open", ShortCut('O', { ssCtrl }));
    TMenuItem* recent = AddItem(file, "&Recent");
    TMenuItem* last = AddItem(recent, "&Last");
    TMenuItem* edit = AddItem(menu->Items(), "&Edit");
    TMenuItem* undo = AddItem(edit, "&Undo");
    TMenuItem* help = AddItem(menu->Items(), "&Help");
    // Aligned to the client area, it shows where the client area moves when the menu bar comes or
    // goes.
    TPanel* client = new TPanel(&form);
    std::vector<std::string> ran;

    MainMenuFixture()
    {
        form.SetBounds(100, 50, 300, 200);
        client->SetParent(&form);
        client->SetAlign(alClient);
        for (TMenuItem* item : { openItem, last, undo, help })
            item->OnClick = [this, item](TObject*) { ran.push_back(theme::StripAccel(item->Caption())); };
        // The menu is set before Show, so the bar is already in place when the form first appears.
        form.SetMenu(menu);
        form.Show();
    }

    TForm* DropDown() { return menu->PopupForm(0); }
    void ClickBar(int index)
    {
        // BarItemRect is in form coordinates; the pointer first moves onto the bar item, then
        // clicks 3 pixels inside it.
        TRect r = menu->BarItemRect(index);
        Headless().PointerMove(form, r.Left + 3, r.Top + 3);
        Headless().Click(form, r.Left + 3, r.Top + 3);
    }
};

TEST_F(MainMenuFixture, BarSitsAboveTheClientArea)
{
    // The bar's height is the bottom of its first item. The client area starts below the bar, and
    // the form grows by that height so ClientHeight stays 200.
    int bar = menu->BarItemRect(0).Bottom;
    EXPECT_GT(bar, 0);
    EXPECT_EQ(form.ClientRect(), Rect(0, bar, 300, 200 + bar));
    EXPECT_EQ(form.Height(), 200 + bar); // the client area kept its size
    EXPECT_EQ(form.ClientHeight(), 200);
    EXPECT_EQ(client->BoundsRect(), Rect(0, bar, 300, 200 + bar));
    EXPECT_EQ(menu->BarItemRect(1).Left, menu->BarItemRect(0).Right);
    // Setting ClientHeight keeps adding the bar's height on top: 150 + bar.
    form.SetClientHeight(150);
    EXPECT_EQ(form.Height(), 150 + bar);

    // Without the menu, the client area and the aligned panel start at 0 again and the bar has no
    // rects.
    form.SetMenu(nullptr);
    EXPECT_EQ(form.ClientRect(), Rect(0, 0, 300, 150));
    EXPECT_EQ(client->BoundsRect(), Rect(0, 0, 300, 150));
    EXPECT_TRUE(menu->BarItemRect(0).IsEmpty());
    auto* popup = new TPopupMenu(&form);
    // A popup menu cannot be the form's menu; the call throws and leaves Menu unset.
    EXPECT_THROW(form.SetMenu(popup), EInvalidOperation);
    EXPECT_EQ(form.Menu(), nullptr);
}

TEST_F(MainMenuFixture, ClickOnTheBarDropsTheSubmenuDownAndAgainCloses)
{
    ClickBar(0);
    ASSERT_NE(DropDown(), nullptr);
    EXPECT_EQ(menu->DroppedIndex(), 0);
    TRect r = menu->BarItemRect(0);
    // The form is at (100, 50), so the drop-down's screen position is the bar item's left edge and
    // bottom, offset by 100 and 50.
    EXPECT_EQ(DropDown()->Left(), 100 + r.Left);
    EXPECT_EQ(DropDown()->Top(), 50 + r.Bottom);
    // A second click on the same bar item closes its drop-down, and DroppedIndex returns to -1.
    ClickBar(0);
    EXPECT_EQ(DropDown(), nullptr);
    EXPECT_EQ(menu->DroppedIndex(), -1);
    ClickBar(0);
    ASSERT_NE(DropDown(), nullptr);
    // Pointing at another item of the bar switches to it.
    TRect editRect = menu->BarItemRect(1);
    // While a drop-down is open, pointer movement alone switches it to another bar item.
    Headless().PointerMove(form, editRect.Left + 3, editRect.Top + 3);
    EXPECT_EQ(menu->DroppedIndex(), 1);
    ASSERT_NE(DropDown(), nullptr);
    TPoint p = Point(menu->PopupItemRect(undo).Left + 20, menu->PopupItemRect(undo).Top + 3);
    Headless().Click(*DropDown(), p.X, p.Y);
    EXPECT_EQ(ran, std::vector<std::string> { "Undo" });
    EXPECT_EQ(menu->DroppedIndex(), -1);
    // A top-level item without sub-items runs at once.
    ClickBar(2);
    EXPECT_EQ(ran, (std::vector<std::string> { "Undo", "Help" }));
    EXPECT_EQ(DropDown(), nullptr);
}

TEST_F(MainMenuFixture, KeyboardDropsDownAndWalksTheBar)
{
    // Alt+F drops File down with its first item hot.
    Headless().PressKey(form, 'F', { ssAlt });
    ASSERT_NE(DropDown(), nullptr);
    EXPECT_EQ(menu->DroppedIndex(), 0);
    EXPECT_EQ(menu->HotItem(0), openItem);
    // Right from an item without a submenu moves on to the next bar item. Help, which has no
    // sub-items, is skipped, so from Edit it wraps back to File.
    Headless().PressKey(form, VK_RIGHT); // Open has no submenu: on to Edit
    EXPECT_EQ(menu->DroppedIndex(), 1);
    EXPECT_EQ(menu->HotItem(0), undo);
    Headless().PressKey(form, VK_RIGHT); // Help has none: back to File
    EXPECT_EQ(menu->DroppedIndex(), 0);
    Headless().PressKey(form, VK_DOWN);
    Headless().PressKey(form, VK_RIGHT); // Recent opens
    ASSERT_NE(menu->PopupForm(1), nullptr);
    Headless().PressKey(form, VK_LEFT); // and closes
    EXPECT_EQ(menu->PopupForm(1), nullptr);
    // Left from File wraps backwards, skips Help and drops Edit down.
    Headless().PressKey(form, VK_LEFT);
    EXPECT_EQ(menu->DroppedIndex(), 1);
    Headless().PressKey(form, VK_ESCAPE);
    EXPECT_EQ(DropDown(), nullptr);
    EXPECT_EQ(menu->DroppedIndex(), -1);

    // F10 drops the first bar item down, and pressing it again closes the drop-down.
    Headless().PressKey(form, VK_F1 + 9);
    EXPECT_EQ(menu->DroppedIndex(), 0);
    Headless().PressKey(form, VK_F1 + 9);
    EXPECT_EQ(DropDown(), nullptr);

    // Ctrl+O runs Open through its shortcut, and Alt+H runs Help directly because Help has no
    // sub-items.
    Headless().PressKey(form, 'O', { ssCtrl });
    Headless().PressKey(form, 'H', { ssAlt });
    EXPECT_EQ(ran, (std::vector<std::string> { "Open", "Help" }));
}

TEST_F(MainMenuFixture, MenusWorkInAModalForm)
{
    TForm dialog(nullptr);
    dialog.SetBounds(200, 150, 200, 120);
    auto* dialogMenu = new TMainMenu(&dialog);
    TMenuItem* actions = AddItem(dialogMenu->Items(), "&Actions");
    TMenuItem* finish = AddItem(actions, "&Finish", ShortCut('F', { ssCtrl }));
    finish->OnClick = [&](TObject*) { dialog.SetModalResult(mrOk); };
    dialog.SetMenu(dialogMenu);
    auto* context = new TPopupMenu(&dialog);
    TMenuItem* hello = AddItem(context->Items(), "&Hello");
    int hellos = 0;
    hello->OnClick = [&](TObject*) { ++hellos; };
    dialog.SetPopupMenu(context);

    // The hook runs while ShowModal has the dialog up, so every step in it happens during the
    // modal loop.
    Application().AddModalHook([&](TForm& shown) {
        ASSERT_EQ(&shown, &dialog);
        // The main form's menu takes no keys while the dialog runs.
        Headless().PressKey(form, 'O', { ssCtrl });
        EXPECT_TRUE(ran.empty());
        // A context menu of the dialog opens and runs.
        Headless().PointerPress(dialog, 100, 80, mbRight);
        Headless().PointerRelease(dialog, 100, 80, mbRight);
        ASSERT_TRUE(context->PopupShowing());
        // The dialog's context menu must accept input while the dialog is modal.
        EXPECT_TRUE(context->PopupForm(0)->AcceptsUserInput());
        TRect r = context->PopupItemRect(hello);
        Headless().Click(*context->PopupForm(0), r.Left + 20, r.Top + 3);
        EXPECT_EQ(hellos, 1);
        // The dialog's own bar drops down and its item ends the dialog.
        Headless().PressKey(dialog, 'A', { ssAlt });
        ASSERT_TRUE(dialogMenu->PopupShowing());
        // Actions drops down with Finish hot, so Return runs Finish. Finish sets ModalResult to
        // mrOk, which ends ShowModal.
        Headless().PressKey(dialog, VK_RETURN);
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_FALSE(dialogMenu->PopupShowing());
}

TEST_F(MainMenuFixture, MenusRoundTripThroughFormFiles)
{
    RegisterStandardClasses();
    form.SetName("Form1");
    menu->SetName("MainMenu1");
    for (auto [item, name] : { std::pair { file, "File1" }, std::pair { openItem, "Open1" },
             std::pair { recent, "Recent1" }, std::pair { last, "Last1" }, std::pair { edit, "Edit1" },
             std::pair { undo, "Undo1" }, std::pair { help, "Help1" } }) {
        // Form files need every item owned by the form.
        form.InsertComponent(item);
        item->SetName(name);
    }
    undo->SetEnabled(false);
    last->SetRadioItem(true);
    last->SetChecked(true);
    auto* context = new TPopupMenu(&form);
    context->SetName("Context");
    auto* copyItem = new TMenuItem(&form);
    copyItem->SetName("Copy1");
    copyItem->SetCaption("&Copy");
    context->Items()->Add(copyItem);
    client->SetName("Client");
    client->SetPopupMenu(context);

    std::string text = WriteComponentToText(&form);
    // The form's menu is written as a reference by name, and a shortcut as its integer value.
    EXPECT_NE(text.find("Menu = MainMenu1"), std::string::npos);
    EXPECT_NE(text.find("ShortCut = " + std::to_string(ShortCut('O', { ssCtrl }))), std::string::npos);
    std::unique_ptr<TForm> copy = test::ExpectFormRoundTrip(form);
    auto* menu2 = dynamic_cast<TMainMenu*>(copy->Menu());
    ASSERT_NE(menu2, nullptr);
    // The read-back form keeps a client height of 200 with the bar added on top.
    EXPECT_EQ(copy->ClientHeight(), 200);
    ASSERT_EQ(menu2->Items()->Count(), 3);
    // The nesting survives the round trip: File's second child is Recent, which still holds the
    // checked Last.
    TMenuItem* recent2 = menu2->Items()->Items(0)->Items(1);
    EXPECT_EQ(recent2->Name(), "Recent1");
    ASSERT_EQ(recent2->Count(), 1);
    EXPECT_TRUE(recent2->Items(0)->Checked());
    auto* client2 = dynamic_cast<TPanel*>(copy->FindComponent("Client"));
    ASSERT_NE(client2, nullptr);
    // The panel's popup menu reference resolves to the copy's own Context menu, not to the
    // original one.
    EXPECT_EQ(client2->PopupMenu(), copy->FindComponent("Context"));
}

TEST_F(MainMenuFixture, DeletingTheMenuTakesTheBarAway)
{
    ClickBar(0);
    ASSERT_NE(DropDown(), nullptr);
    // Deleting the menu while its drop-down is open removes the bar, and the client area and the
    // panel move back to 0.
    delete menu;
    EXPECT_EQ(form.Menu(), nullptr);
    EXPECT_EQ(form.ClientRect().Top, 0);
    EXPECT_EQ(client->Top(), 0);
    // Pending messages are processed after the delete, while the drop-down was open when the menu
    // went away.
    Application().ProcessMessages();
}

} // namespace
} // namespace tarvo
