/*
 * Tests keyboard focus and key routing on headless forms: walking tab stops, moving the focus off
 * a control that is hidden, disabled or deleted, key handlers with form key preview, default,
 * cancel and accelerator buttons, modal forms with their hooks, and a form deleted by its own
 * button. KeySink is a focusable control that logs the key codes and characters that reach it.
 * FocusForm creates named sinks that it owns and reports which control is active. Each test builds
 * a form, shows it, drives input through Headless() and then checks the focus, the logs or the
 * button clicks.
 */
#include "host/core/Exceptions.h"
#include "host/widgets/Button.h"
#include "host/widgets/Panel.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvo {
namespace {

using test::Headless;

// A focusable control that records the keys it acts on.
class KeySink : public TCustomControl {
public:
    // Every sink is a tab stop, so the focus walk counts it unless a test disables, hides or
    // unsets it; all sinks share the same 40 x 20 bounds at the origin.
    explicit KeySink(TComponent* owner)
        : TCustomControl(owner)
    {
        SetTabStop(true);
        SetBounds(0, 0, 40, 20);
    }
    std::u32string Typed;
    std::vector<uint16_t> Down;
    // When true, WantsKey claims Enter, so the key reaches this sink as a character instead of
    // clicking the default button.
    bool WantReturn { false };

    void KeyDown(uint16_t& key, TShiftState) override { Down.push_back(key); }
    // The digit-filter test expects only characters that the OnKeyPress handlers did not zero to
    // arrive here.
    void KeyPress(char32_t& key) override { Typed += key; }
    bool WantsKey(uint16_t key, TShiftState) const override { return WantReturn && key == VK_RETURN; }
};

struct FocusForm : TForm {
    FocusForm()
        : TForm(nullptr)
    {
        SetBounds(0, 0, 300, 200);
    }
    // The form owns the sink, so the form's destruction frees it, while the parent may be a panel
    // inside the form.
    KeySink* Sink(const char* name, TWinControl* parent)
    {
        auto* sink = new KeySink(this);
        sink->SetName(name);
        sink->SetParent(parent);
        return sink;
    }
    std::string FocusedName() const { return ActiveControl() ? ActiveControl()->Name() : "(none)"; }
};

TEST(KeyboardTest, TabWalksTabStopsDepthFirstInTabOrder)
{
    FocusForm form;
    KeySink* a = form.Sink("A", &form);
    KeySink* b = form.Sink("B", &form);
    auto* panel = new TPanel(&form);
    panel->SetName("Panel");
    panel->SetParent(&form);
    KeySink* inner1 = form.Sink("Inner1", panel);
    KeySink* inner2 = form.Sink("Inner2", panel);
    KeySink* skipped = form.Sink("Skipped", &form);
    KeySink* disabled = form.Sink("Disabled", &form);
    KeySink* hidden = form.Sink("Hidden", &form);
    // Set as a form file would, in reading order: the list ends up
    // B, A, Panel, ... whatever the creation order was.
    a->SetTabOrder(1);
    b->SetTabOrder(0);
    inner2->SetTabOrder(0);
    skipped->SetTabStop(false);
    disabled->SetEnabled(false);
    hidden->SetVisible(false);
    (void)inner1;

    form.Show();
    EXPECT_EQ(form.FocusedName(), "B") << "the first tab stop takes the focus on show";
    std::vector<std::string> forward;
    // Trace: the focus starts on B, then the Tab presses give A, then Panel's children Inner2 and
    // Inner1, then a wrap to B past Skipped, Disabled and Hidden, then A again.
    for (int i = 0; i < 5; ++i) {
        Headless().PressKey(form, VK_TAB);
        forward.push_back(form.FocusedName());
    }
    EXPECT_EQ(forward, (std::vector<std::string> { "A", "Inner2", "Inner1", "B", "A" }));
    // Shift+Tab walks backwards: from A to B, then wraps to the last stop, Inner1.
    Headless().PressKey(form, VK_TAB, { ssShift });
    EXPECT_EQ(form.FocusedName(), "B");
    Headless().PressKey(form, VK_TAB, { ssShift });
    EXPECT_EQ(form.FocusedName(), "Inner1");
    EXPECT_TRUE(a->Typed.empty()) << "Tab moved the focus and typed nothing";
}

TEST(KeyboardTest, FocusMovesOnWhenTheFocusedControlIsHiddenDisabledOrDeleted)
{
    FocusForm form;
    KeySink* a = form.Sink("A", &form);
    KeySink* b = form.Sink("B", &form);
    KeySink* c = form.Sink("C", &form);
    form.Show();
    ASSERT_EQ(form.ActiveControl(), a);
    a->SetVisible(false);
    EXPECT_EQ(form.ActiveControl(), b);
    b->SetEnabled(false);
    EXPECT_EQ(form.ActiveControl(), c);
    delete c;
    // With no enabled, visible sink left, nothing is active rather than a dangling pointer.
    EXPECT_EQ(form.ActiveControl(), nullptr);
    Headless().TypeText(form, "x"); // reaches the form, nothing breaks
    // B is disabled, so asking it to take the focus throws.
    EXPECT_THROW(b->SetFocus(), EInvalidOperation);
}

TEST(KeyboardTest, KeyHandlersDiscardKeysAndKeyPreviewSeesThemFirst)
{
    FocusForm form;
    KeySink* sink = form.Sink("Sink", &form);
    std::string order;
    form.SetKeyPreview(true);
    form.OnKeyPress = [&](TObject*, char32_t& key) {
        order += "form ";
        if (key == U'x')
            key = 0;
    };
    // A digits-only filter, as dialogs write it.
    sink->OnKeyPress = [&](TObject*, char32_t& key) {
        order += "sink ";
        // Character 8 is the one produced by VK_BACK, so Backspace passes the filter; 'a' and 'é'
        // are zeroed. That leaves "12\b".
        if ((key < U'0' || key > U'9') && key != 8)
            key = 0;
    };
    sink->OnKeyDown = [](TObject*, uint16_t& key, TShiftState) {
        // Zeroing the key here keeps it from KeySink::KeyDown, so Down never holds VK_DELETE.
        if (key == VK_DELETE)
            key = 0;
    };
    form.Show();
    Headless().TypeText(form, "a1x2é");
    Headless().PressKey(form, VK_BACK);
    Headless().PressKey(form, VK_DELETE);
    EXPECT_EQ(sink->Typed, std::u32string(U"12\b"));
    EXPECT_EQ(std::count(sink->Down.begin(), sink->Down.end(), VK_DELETE), 0) << "discarded in OnKeyDown";
    EXPECT_EQ(order.substr(0, 20), "form sink form sink ") << "the form previews each key first";
}

TEST(KeyboardTest, EnterEscapeAndAcceleratorsClickTheirButtons)
{
    FocusForm form;
    KeySink* sink = form.Sink("Sink", &form);
    auto* ok = new TButton(&form);
    ok->SetParent(&form);
    ok->SetCaption("&OK");
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    auto* cancel = new TButton(&form);
    cancel->SetParent(&form);
    cancel->SetCaption("Cancel");
    cancel->SetCancel(true);
    auto* other = new TButton(&form);
    other->SetParent(&form);
    other->SetCaption("&Other");
    std::vector<std::string> clicks;
    for (TButton* b : { ok, cancel, other })
        b->OnClick = [&clicks, b](TObject*) { clicks.push_back(b->Caption()); };
    form.Show();
    ASSERT_EQ(form.ActiveControl(), sink);

    // The expected click log is, in order: Enter on the sink clicks &OK and sets mrOk from its
    // ModalResult; Escape clicks Cancel; Enter and Space on the focused Other click it twice;
    // Alt+O clicks &OK. The last Enter goes to the sink as "\r" and clicks nothing.
    Headless().PressKey(form, VK_RETURN); // focus on a non-button: the default button
    EXPECT_EQ(form.ModalResult(), mrOk);
    Headless().PressKey(form, VK_ESCAPE);
    other->SetFocus();
    Headless().PressKey(form, VK_RETURN); // a focused button takes Enter itself
    Headless().PressKey(form, VK_SPACE);
    Headless().PressKey(form, 'O', { ssAlt }); // "&OK"
    sink->SetFocus();
    sink->WantReturn = true; // a control that wants Enter keeps it
    Headless().PressKey(form, VK_RETURN);
    EXPECT_EQ(clicks, (std::vector<std::string> { "&OK", "Cancel", "&Other", "&Other", "&OK" }));
    EXPECT_EQ(sink->Typed, std::u32string(U"\r"));
    EXPECT_TRUE(sink->Typed.find(U'\x1b') == std::u32string::npos) << "Escape acted on the dialog";
}

TEST(KeyboardTest, ModalFormRunsItsHooksAndDisablesTheOtherForms)
{
    test::TModalHookGuard guard;
    FocusForm main;
    int mainClicks = 0;
    auto* mainButton = new TButton(&main);
    mainButton->SetParent(&main);
    mainButton->OnClick = [&](TObject*) { ++mainClicks; };
    main.Show();

    FocusForm dialog;
    dialog.SetPosition(poScreenCenter);
    dialog.SetBorderStyle(bsDialog);
    auto* ok = new TButton(&dialog);
    ok->SetParent(&dialog);
    ok->SetBounds(10, 10, 75, 25);
    ok->SetModalResult(mrOk);

    // The hook runs while the dialog is modal. The click on main is dropped, and the click at (20,
    // 20) lands inside OK (10, 10, 75 x 25), whose mrOk ends ShowModal.
    Application().AddModalHook([&](TForm& form) {
        EXPECT_EQ(&form, &dialog);
        EXPECT_TRUE(dialog.Modal());
        EXPECT_FALSE(main.AcceptsUserInput());
        Headless().Click(main, 5, 5); // ignored while the dialog runs
        Headless().Click(dialog, 20, 20);
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_EQ(mainClicks, 0);
    EXPECT_FALSE(dialog.Visible());
    EXPECT_TRUE(main.AcceptsUserInput());
    const TRect shown = Headless().WindowOf(dialog)->ScreenBounds();
    // For a 300-wide form this is (1280 - 300) / 2 = 490.
    EXPECT_EQ(shown.Left, (1280 - dialog.Width()) / 2) << "centred on the work area";
    EXPECT_FALSE(Headless().WindowOf(dialog)->Resizable());

    // Closing the window cancels; a nested modal form runs its own hook.
    FocusForm inner;
    // This hook adds another hook before it opens inner, and that hook closes inner, so inner
    // returns mrCancel. The dialog is then the modal form again, and Enter clicks OK.
    Application().AddModalHook([&](TForm&) {
        Application().AddModalHook([&](TForm& f) { f.Close(); });
        EXPECT_EQ(inner.ShowModal(), mrCancel);
        EXPECT_EQ(Application().ModalForm(), &dialog);
        Headless().PressKey(dialog, VK_RETURN); // the focused OK button
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);

    // Without a hook to close it the headless loop cannot wait; the form is
    // left as it was.
    EXPECT_THROW(dialog.ShowModal(), EInvalidOperation);
    EXPECT_FALSE(dialog.Visible());
    EXPECT_EQ(Application().ModalForm(), nullptr);
}

TEST(KeyboardTest, AFormDeletedByItsOwnButtonIsNotTouchedAfterwards)
{
    // Under the sanitizers a touch of the freed form fails this test.
    for (int by : { 0, 1, 2 }) {
        SCOPED_TRACE(by);
        auto* form = new FocusForm;
        auto* button = new TButton(form);
        button->SetParent(form);
        button->SetBounds(10, 10, 75, 25);
        button->SetDefault(true);
        button->OnClick = [form](TObject*) { delete form; };
        form->Show();
        if (by == 0)
            Headless().Click(*form, 20, 20);
        else if (by == 1)
            Headless().PressKey(*form, VK_RETURN);
        else
            Headless().TypeText(*form, " ");
        // This compares the pointer only and never dereferences the freed form.
        EXPECT_TRUE(Application().Forms().empty() || Application().Forms().back() != form);
    }
}

} // namespace
} // namespace tarvo
