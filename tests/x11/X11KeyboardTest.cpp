// Keys through the X11 backend: XTEST presses physical keys (by their XKB
// names), the server maps them with the layout setxkbmap loads while the
// backend runs, and the form records the key strokes and the text it gets.

#include "host/backend/x11/X11Backend.h"
#include "host/controls/Application.h"
#include "host/controls/Form.h"
#include "host/core/Unicode.h"

#include <gtest/gtest.h>

// Xlib last: its macros (None, Bool, True, ...) would clash with ours.
#include "tests/x11/X11Fixture.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace tarvo {
namespace {

using test::Xvfb;

// One key-down as the form received it: the virtual key and the modifiers held. The defaulted ==
// lets EXPECT_EQ compare whole vectors of them.
struct Stroke {
    uint16_t Key;
    TShiftState Shift;
    bool operator==(const Stroke&) const = default;
};

// gtest finds this printer by argument-dependent lookup in the same namespace, so a failed
// comparison shows a stroke as, for example, {90 shift} for Shift+Z rather than raw bytes.
void PrintTo(const Stroke& s, std::ostream* out)
{
    *out << "{" << s.Key << (s.Shift.Contains(ssShift) ? " shift" : "") << (s.Shift.Contains(ssCtrl) ? " ctrl" : "")
         << (s.Shift.Contains(ssAlt) ? " alt" : "") << "}";
}

// Each test gets a form that records every key-down, counts key-ups and collects typed characters.
// The server's layout is put back to us afterwards if a test changed it.
class X11KeyboardTest : public test::X11Fixture {
protected:
    void SetUp() override
    {
        test::X11Fixture::SetUp();
        // An assertion or skip in the base SetUp only returns from that function, so this one has
        // to check for it and stop before configuring the form.
        if (IsSkipped() || HasFatalFailure())
            return;
        form.SetBounds(100, 100, 200, 100);
        // Modifier keys are recorded too: Shift pressed alone arrives as {VK_SHIFT, none}, and
        // only the key after it carries ssShift.
        form.OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) { Downs.push_back({ key, shift }); };
        form.OnKeyUp = [this](TObject*, uint16_t&, TShiftState) { ++Ups; };
        form.OnKeyPress = [this](TObject*, char32_t& key) {
            // Characters below space are dropped, so Tab, Return, Escape and Backspace leave Typed
            // empty whatever character the backend sends for them.
            if (key >= 0x20)
                Typed.push_back(key);
        };
    }
    // This must run before the base tear-down, because SetLayout pumps through the backend's
    // display connection, which the base tear-down removes.
    void TearDown() override
    {
        // Later tests of the program expect the server's own layout.
        if (LayoutChanged)
            SetLayout("us");
        test::X11Fixture::TearDown();
    }

    // setxkbmap runs as a child while the event loop keeps running, and any exit status other than
    // 0 fails the test. LayoutChanged becomes false again once us is loaded, so TearDown does not
    // repeat that work.
    void SetLayout(const std::string& layout)
    {
        test::TChild child;
        child.StartProgram({ "setxkbmap", "-display", Xvfb->Server.Display(), layout });
        ASSERT_EQ(child.WaitPumping(), 0) << "setxkbmap " << layout;
        LayoutChanged = layout != "us";
        Pump();
    }

    // The keycode of a key by its XKB name ("AD01" is Q on a US keyboard).
    KeyCode KeyNamed(const char* name)
    {
        // No map components are requested here. The description still carries the key code range,
        // and XkbGetNames fills in the key names.
        XkbDescPtr xkb = XkbGetMap(Dpy(), 0, XkbUseCoreKbd);
        KeyCode found = 0;
        // XKB key names are fixed-width fields of XkbKeyNameLength characters and need no
        // terminator, hence strncmp. The loop stops at the first match. An unknown name leaves 0,
        // which the EXPECT below reports, and keycode 0 is still returned.
        if (xkb && XkbGetNames(Dpy(), XkbKeyNamesMask, xkb) == Success)
            for (int k = xkb->min_key_code; k <= xkb->max_key_code && !found; ++k)
                if (std::strncmp(xkb->names->keys[k].name, name, XkbKeyNameLength) == 0)
                    found = static_cast<KeyCode>(k);
        // Passing True frees the whole description, including the names XkbGetNames added to it.
        if (xkb)
            XkbFreeKeyboard(xkb, 0, True);
        EXPECT_NE(found, 0) << name;
        return found;
    }

    // Presses the keys of a chord in order and releases them in reverse.
    void Chord(const std::vector<const char*>& names)
    {
        // For {"LCTL", "AD06"} this sends: Ctrl down, AD06 down, AD06 up, Ctrl up. The modifier is
        // therefore held when the letter goes down.
        std::vector<KeyCode> codes;
        for (const char* name : names)
            codes.push_back(KeyNamed(name));
        for (KeyCode code : codes)
            XTestFakeKeyEvent(Dpy(), code, True, CurrentTime);
        for (auto it = codes.rbegin(); it != codes.rend(); ++it)
            XTestFakeKeyEvent(Dpy(), *it, False, CurrentTime);
        // XSync in Pump makes the server handle the faked events, and only then are the resulting
        // key events dispatched to the form.
        Pump();
    }

    void ShowFocused(TForm& f)
    {
        ShowForm(f);
        // Both the toolkit's Active flag and the server's focus window must agree before keys are
        // sent, since the server delivers keys to its focus window.
        ASSERT_TRUE(PumpUntil([&] { return f.Active() && Focus() == WindowOf(f); }));
    }
    Window Focus()
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(Dpy(), &focus, &revert);
        return focus;
    }

    TForm form { nullptr };
    std::vector<Stroke> Downs;
    int Ups { 0 };
    std::u32string Typed;
    bool LayoutChanged { false };
};

// Cases are grouped by layout, so setxkbmap runs only three times: de, then ru, then fr. The dead
// acute key (AE12) gives no key-down of its own: only E's stroke appears, and the text is a single
// é.
TEST_F(X11KeyboardTest, LayoutsDeadKeysAndAltGrTypeTheirCharacters)
{
    ShowFocused(form);
    const TShiftState none;
    const TShiftState ctrl { ssCtrl };
    struct Case {
        const char* name;
        const char* layout;
        std::vector<std::vector<const char*>> chords;
        std::vector<Stroke> downs;
        std::u32string text;
    } cases[] = {
        { "German z and y swap places", "de", { { "AD06" }, { "AB01" } }, { { 'Z', none }, { 'Y', none } }, U"zy" },
        { "German umlaut key has no virtual key", "de", { { "AC10" } }, {}, U"\u00F6" },
        { "dead acute then e", "de", { { "AE12" }, { "AD03" } }, { { 'E', none } }, U"\u00E9" },
        { "Shift", "de", { { "LFSH", "AD06" } }, { { VK_SHIFT, none }, { 'Z', { ssShift } } }, U"Z" },
        { "AltGr types", "de", { { "RALT", "AD01" } }, { { 'Q', none } }, U"@" },
        { "Ctrl makes a shortcut of the layout's letter", "de", { { "LCTL", "AD06" } },
            { { VK_CONTROL, none }, { 'Z', ctrl } }, U"" },
        { "Alt makes no text", "de", { { "LALT", "AB01" } }, { { VK_MENU, none }, { 'Y', { ssAlt } } }, U"" },
        { "Cyrillic letter", "ru", { { "AB03" } }, { { 'C', none } }, U"\u0441" },
        { "Ctrl+C on a Cyrillic layout", "ru", { { "LCTL", "AB03" } }, { { VK_CONTROL, none }, { 'C', ctrl } }, U"" },
        { "French digit row types symbols", "fr", { { "AE01" } }, { { '1', none } }, U"&" },
        { "French letter a where US has q", "fr", { { "AD01" } }, { { 'A', none } }, U"a" },
    };
    std::string layout = "us";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (layout != c.layout) {
            layout = c.layout;
            SetLayout(layout);
        }
        Downs.clear();
        Typed.clear();
        for (const auto& chord : c.chords)
            Chord(chord);
        EXPECT_EQ(Downs, c.downs);
        EXPECT_EQ(Utf32ToUtf8(Typed), Utf32ToUtf8(c.text));
    }
    // None of the layout switches or key presses may cause an X error that the backend did not
    // expect.
    EXPECT_EQ(Backend->UnexpectedErrors(), 0);
}

// Every key of a chord must give exactly one key-down and one key-up. Only the last key's stroke
// is compared, since earlier keys are modifiers.
TEST_F(X11KeyboardTest, KeysWithoutTextReachTheFormAsVirtualKeys)
{
    ShowFocused(form);
    struct Case {
        const char* name;
        std::vector<const char*> chord;
        Stroke last; // the stroke of the chord's last key
        const char* text;
    } cases[] = {
        { "Tab", { "TAB" }, { VK_TAB, {} }, "" },
        { "Shift+Tab", { "LFSH", "TAB" }, { VK_TAB, { ssShift } }, "" },
        { "Return", { "RTRN" }, { VK_RETURN, {} }, "" },
        { "keypad Enter", { "KPEN" }, { VK_RETURN, {} }, "" },
        { "Escape", { "ESC" }, { VK_ESCAPE, {} }, "" },
        { "Backspace", { "BKSP" }, { VK_BACK, {} }, "" },
        { "F5", { "FK05" }, { static_cast<uint16_t>(VK_F1 + 4), {} }, "" },
        { "arrow", { "LEFT" }, { VK_LEFT, {} }, "" },
        { "Ctrl+Home", { "LCTL", "HOME" }, { VK_HOME, { ssCtrl } }, "" },
        { "Page Down", { "PGDN" }, { VK_NEXT, {} }, "" },
        { "Delete", { "DELE" }, { VK_DELETE, {} }, "" },
        { "keypad plus", { "KPAD" }, { VK_ADD, {} }, "+" },
        { "space", { "SPCE" }, { VK_SPACE, {} }, " " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Downs.clear();
        Typed.clear();
        Ups = 0;
        Chord(c.chord);
        // ASSERT rather than EXPECT, so Downs.back() is never read from an empty vector.
        ASSERT_EQ(Downs.size(), c.chord.size());
        EXPECT_EQ(Downs.back(), c.last);
        EXPECT_EQ(Ups, static_cast<int>(c.chord.size()));
        // Control keys type nothing a key filter would not see anyway.
        EXPECT_EQ(Utf32ToUtf8(Typed), c.text);
    }
}

// The forms sit at x 100 and x 400, and the pointer is parked at (5, 5) outside both.
TEST_F(X11KeyboardTest, KeysGoToTheFocusedFormAndFocusFollowsTheServer)
{
    TForm other(nullptr);
    other.SetBounds(400, 100, 200, 100);
    std::u32string otherTyped;
    other.OnKeyPress = [&](TObject*, char32_t& key) { otherTyped.push_back(key); };
    int activations = 0, deactivations = 0;
    form.OnActivate = [&](TObject*) { ++activations; };
    form.OnDeactivate = [&](TObject*) { ++deactivations; };
    // Away from both forms: with the focus on PointerRoot the window under
    // the pointer would get the keys.
    XTestFakeMotionEvent(Dpy(), -1, 5, 5, CurrentTime);
    ShowFocused(form);
    // Showing the second form moves the server's focus to it, which is why form is no longer
    // active.
    ShowFocused(other);
    EXPECT_FALSE(form.Active());
    Chord({ "AD01" });
    EXPECT_EQ(Utf32ToUtf8(otherTyped), "q");
    EXPECT_TRUE(Typed.empty());

    form.SetFocus();
    // SetFocus only asks the server for the focus; the test waits until the server reports the
    // change.
    ASSERT_TRUE(PumpUntil([&] { return Focus() == WindowOf(form); }));
    EXPECT_TRUE(form.Active());
    EXPECT_FALSE(other.Active());
    Chord({ "AD02" });
    EXPECT_EQ(Utf32ToUtf8(Typed), "w");

    // The server moves the focus away from both (another program takes
    // it): the form hears of it.
    XSetInputFocus(Dpy(), PointerRoot, RevertToPointerRoot, CurrentTime);
    // Losing the focus to PointerRoot must deactivate form even though no other form of the
    // program gains it.
    ASSERT_TRUE(PumpUntil([&] { return !form.Active(); }));
    EXPECT_EQ(Application().ActiveForm(), nullptr);
    // Only lower bounds are checked: form is activated and deactivated more than once here (shown,
    // replaced by other, refocused, then unfocused).
    EXPECT_GE(activations, 1);
    EXPECT_GE(deactivations, 1);
}

// The form deletes itself inside its own OnKeyDown and zeroes the key. OnKeyPress must then never
// run for that stroke. texts lives on the stack, so it outlives the form.
TEST_F(X11KeyboardTest, AFormDeletedByItsKeyTakesNoText)
{
    auto* doomed = new TForm(nullptr);
    doomed->SetBounds(100, 100, 200, 100);
    int texts = 0;
    doomed->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
        delete doomed;
        key = 0;
    };
    doomed->OnKeyPress = [&](TObject*, char32_t&) { ++texts; };
    ShowFocused(*doomed);
    Chord({ "AD01" });
    // A second Pump handles any events that were still queued for the deleted form's window.
    Pump();
    EXPECT_EQ(texts, 0);
    EXPECT_EQ(Backend->UnexpectedErrors(), 0);
}

} // namespace
} // namespace tarvo
