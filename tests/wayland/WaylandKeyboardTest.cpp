/*
 * Drives the Wayland keyboard handler directly, without a real seat. Each test feeds it what a
 * compositor would send: a keymap compiled here with xkbcommon, focus on the form's surface,
 * modifier masks, key presses and repeat settings. It then checks what the focused edit receives.
 * SetUp shows a form with one edit, makes the edit the active control and records every OnKeyDown
 * as the key number with "+shift" or "+ctrl" added, so a test compares both the key events and the
 * text typed.
 */
#include "host/backend/wayland/WaylandKeyboard.h"
#include "host/widgets/Edit.h"
#include "tests/wayland/WaylandFixture.h"

#include <xkbcommon/xkbcommon.h>

#include <string>
#include <vector>

namespace tarvo {
namespace {

// evdev key codes (linux/input-event-codes.h).
constexpr uint32_t KeyA = 30;
constexpr uint32_t KeyB = 48;
constexpr uint32_t KeyLeft = 105;
constexpr uint32_t KeyF5 = 63;
constexpr uint32_t Key2 = 3;

// A keymap as a compositor sends it, in the text format.
std::string KeymapText(const char* layout)
{
    // Compiles the named layout from the evdev rules and dumps it in the text format; an empty
    // string comes back when the layout does not compile, which SetUp rejects.
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_rule_names names { "evdev", "pc105", layout, "", "" };
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    char* text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
    std::string out = text ? text : "";
    free(text);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return out;
}

// The modifier mask of a modifier of the keymap the test sends.
uint32_t ModMask(const std::string& keymapText, const char* name)
{
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap* keymap
        = xkb_keymap_new_from_string(context, keymapText.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    // The mask is the bit at the modifier's index in that same keymap, so an index n gives 1 << n,
    // the form a modifiers event carries.
    uint32_t mask = 1u << xkb_keymap_mod_get_index(keymap, name);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return mask;
}

class WaylandKeyboardTest : public test::WaylandFixture {
protected:
    void SetUp() override
    {
        WaylandFixture::SetUp();
        // GTEST_SKIP and a failed ASSERT in the base SetUp only leave that function, so this one
        // has to stop by itself before touching a backend that was never installed.
        if (IsSkipped() || HasFatalFailure())
            return;
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 200, 80);
        Edit = new TEdit(Form.get());
        Edit->SetParent(Form.get());
        Edit->SetBounds(10, 10, 150, 24);
        Form->SetActiveControl(Edit);
        Edit->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) {
            Keys.push_back(std::to_string(key) + (shift.Contains(ssShift) ? "+shift" : "")
                + (shift.Contains(ssCtrl) ? "+ctrl" : ""));
        };
        // The window, and so its surface, exists only once the form is shown; the keymap goes to
        // the keyboard before Enter gives that surface the focus.
        ShowForm(*Form);
        Keymap = KeymapText("us");
        ASSERT_FALSE(Keymap.empty());
        Keyboard().Keymap(Keymap);
        Keyboard().Enter(1, WindowOf(*Form)->Surface());
    }
    void TearDown() override
    {
        // The form goes while the backend that holds its window is still installed.
        Form.reset();
        WaylandFixture::TearDown();
    }
    TWaylandKeyboard& Keyboard() { return Connection().Keyboard(); }
    void Tap(uint32_t key)
    {
        // A press and a release, numbered 2 and 3 after the 1 that Enter used in SetUp.
        Keyboard().Key(2, 0, key, true);
        Keyboard().Key(3, 0, key, false);
    }

    std::unique_ptr<TForm> Form;
    TEdit* Edit { nullptr };
    std::vector<std::string> Keys;
    std::string Keymap;
};

TEST_F(WaylandKeyboardTest, KeysTypeThroughTheCompositorsKeymapWithItsModifiers)
{
    struct TCase {
        const char* Name;
        const char* Modifier; // nullptr: none
        uint32_t Key;
        std::string Down;
        std::string Text;
    };
    // The key number is the same for a and A (65) and only the text differs; F5 is the fifth
    // function key, so it is expected as VK_F1 + 4.
    const TCase cases[] = {
        { "a letter", nullptr, KeyA, "65", "a" },
        { "a letter with Shift", XKB_MOD_NAME_SHIFT, KeyA, "65+shift", "A" },
        { "a digit's shifted symbol", XKB_MOD_NAME_SHIFT, Key2, "50+shift", "@" },
        { "Ctrl makes a shortcut, not text", XKB_MOD_NAME_CTRL, KeyB, "66+ctrl", "" },
        { "an arrow", nullptr, KeyLeft, std::to_string(VK_LEFT), "" },
        { "a function key", nullptr, KeyF5, std::to_string(VK_F1 + 4), "" },
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Name);
        Edit->SetText("");
        Keys.clear();
        // Modifiers are set before the tap and cleared after it, so no case inherits the previous
        // one's Shift or Ctrl.
        Keyboard().Modifiers(t.Modifier ? ModMask(Keymap, t.Modifier) : 0, 0, 0, 0);
        Tap(t.Key);
        Keyboard().Modifiers(0, 0, 0, 0);
        EXPECT_EQ(Keys, std::vector<std::string> { t.Down });
        EXPECT_EQ(Edit->Text(), t.Text);
    }
}

TEST_F(WaylandKeyboardTest, TheFocusActivatesTheFormAndAHeldKeyRepeatsAsTheCompositorSays)
{
    EXPECT_TRUE(Form->Active());
    Keyboard().RepeatInfo(100, 20); // every 10 ms after 20 ms
    Keyboard().Key(4, 0, KeyB, true);
    auto start = std::chrono::steady_clock::now();
    // Keeps the loop running for 150 ms while the key is held; with a 20 ms delay and a 10 ms
    // interval that leaves room for many repeats, of which the test asks for at least three.
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(150))
        Application().Backend().ProcessEvents(10);
    Keyboard().Key(5, 0, KeyB, false);
    size_t typed = Edit->Text().size();
    EXPECT_GE(typed, 4u) << "the first press and at least three repeats";
    EXPECT_EQ(Edit->Text(), std::string(typed, 'b'));
    for (int i = 0; i < 5; ++i)
        Application().Backend().ProcessEvents(10);
    EXPECT_EQ(Edit->Text().size(), typed) << "no repeat after the release";

    // A rate of 0 turns repeating off.
    Keyboard().RepeatInfo(0, 20);
    Keyboard().Key(6, 0, KeyA, true);
    for (int i = 0; i < 5; ++i)
        Application().Backend().ProcessEvents(10);
    Keyboard().Key(7, 0, KeyA, false);
    // With repeating off, the held A types exactly once.
    EXPECT_EQ(Edit->Text(), std::string(typed, 'b') + "a");

    Keyboard().Leave(WindowOf(*Form)->Surface());
    EXPECT_FALSE(Form->Active());
}

} // namespace
} // namespace tarvo
