/*
 * Tests the library's design-time property and component editors by driving them through a
 * headless designer. Each test gets an editor with FindEditor or GetComponentEditor and queues a
 * modal hook that checks the dialog caption and clicks its buttons. It then calls Edit or
 * ExecuteVerb and checks the live object and Designer.ModifiedCount. A hook must be queued before
 * the call that opens its form. Cancel leaves both the value and the count unchanged, and OK
 * applies the value and counts one modification.
 */
#include "design/KrPropEdit.h"

#include "controls/KrButtons.h"
#include "controls/KrImageClip.h"
#include "controls/KrRegisterClasses.h"
#include "design/KrRegister.h"
#include "host/core/Strings.h"
#include "host/graphics/Picture.h"
#include "host/platform/Input.h"
#include "host/widgets/Button.h"
#include "host/widgets/Image.h"
#include "tests/host/designer/DesignerTesting.h"
#include "tests/support/SkinFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvo {
namespace {

using test::FindEditor;
using test::Headless;
using test::Part;

// A skinned form in a designer, with the library's editors registered and
// a button showing the 120 x 40 graphic "btn".
class EditorsFixture : public test::SkinFixture {
public:
    // Owner tag for the editor registrations made in the constructor, so the destructor can remove
    // exactly those and leave no editors behind for later tests.
    static constexpr TRegistrationOwner Owner = 7002;
    TDesigner Designer;
    TKrButton* Button = nullptr;
    test::TModalHookGuard Guard;

    EditorsFixture()
    {
        // Class registration is not filed under Owner, so the classes outlive the fixture; only
        // the editors from Register() are scoped.
        RegisterKrClasses();
        {
            // Registrations made while this scope lives are filed under Owner, which the
            // destructor passes to UnregisterOwner.
            TRegistrationScope scope(Owner);
            Register();
        }
        // With the form as root, editor changes are reported to this designer, which is what
        // ModifiedCount counts.
        Designer.SetRoot(Form.get());
        // Four strips 30 wide give a 120 x 40 graphic; the clip-rect test expects those sizes
        // after "Image Size".
        AddGraphic("btn", *test::StripBitmap(30, 40, { clRed, clGreen, clBlue, clYellow }));
        Button = new TKrButton(Form.get());
        Button->SetName("KrButton1");
        Button->SetParent(Skin);
        Button->SetGraphicName("btn");
    }
    ~EditorsFixture() override { UnregisterOwner(Owner); }

    // Selects the single instance and resolves a dotted path such as "ClipRect.Width" to its
    // editor.
    TPropertyEditorPtr Editor(TPersistent* instance, const std::string& path)
    {
        return FindEditor({ instance }, &Designer, path);
    }
    // Collects GetValues results in the order the editor reports them.
    std::vector<std::string> Values(TPersistent* instance, const std::string& path)
    {
        std::vector<std::string> values;
        Editor(instance, path)->GetValues([&](const std::string& v) { values.push_back(v); });
        return values;
    }
    // Queues what the next modal form does, after checking its caption.
    void WhenShown(const std::string& caption, std::function<void(TForm&)> action)
    {
        // A caption mismatch is recorded but the action still runs, so the dialog is always closed
        // and Edit returns.
        Application().AddModalHook([caption, action](TForm& form) {
            EXPECT_EQ(form.Caption(), caption);
            action(form);
        });
    }
    static void Click(TForm& form, const std::string& button) { test::ClickOn(form, Part<TButton>(form, button)); }
};

TEST_F(EditorsFixture, StringPropertiesOfferTheSkinsGraphicNames)
{
    // A second "btn" is added so the test shows that duplicate names are listed twice, not merged.
    AddGraphic("btn", *test::SolidBitmap(5, 5, clBlack));
    std::vector<std::string> names { "back", "btn", "btn" };
    EXPECT_EQ(Values(Skin, "GraphicName"), names);
    // The skin and the button offer the same list of names.
    EXPECT_EQ(Values(Button, "GraphicName"), names);
    auto editor = Editor(Button, "GraphicName");
    // Value list with sorting, but without a restriction to list values, so free text is accepted,
    // as the next lines show.
    EXPECT_EQ(editor->GetAttributes(), (TPropertyAttributes { paValueList, paSortList }));
    // Any text is still taken.
    editor->SetValue("not a graphic");
    EXPECT_EQ(Button->GraphicName(), "not a graphic");

    // Other components have no graphic names to offer, nor does a skin
    // without a composer.
    auto* plain = new TButton(Form.get());
    plain->SetName("Button1");
    // A component outside the library gets no list, even for a string property.
    EXPECT_TRUE(Values(plain, "Caption").empty());
    // Without a composer there is no graphic list, so both editors offer nothing.
    Skin->SetComposer(nullptr);
    EXPECT_TRUE(Values(Skin, "GraphicName").empty());
    EXPECT_TRUE(Values(Button, "GraphicName").empty());
}

TEST_F(EditorsFixture, TheClipRectangleEditorChangesTheLiveRectangleOnlyOnOk)
{
    // The starting clip is 10 x 10 (30..40 by 0..10), so a change to 120 x 40 is easy to tell
    // apart.
    Button->ClipRect()->SetBoundsRect(Rect(30, 0, 40, 10));
    auto clipRect = Editor(Button, "ClipRect");
    EXPECT_EQ(clipRect->GetAttributes(), (TPropertyAttributes { paSubProperties, paDialog }));
    WhenShown("ClipRect Editor", [](TForm& dialog) {
        Click(dialog, "Button4"); // Image Size
        Click(dialog, "Button2"); // Cancel
    });
    // Cancel after "Image Size" must leave the width at 10 and the designer unmodified.
    clipRect->Edit();
    EXPECT_EQ(Button->ClipRect()->Width(), 10);
    EXPECT_EQ(Designer.ModifiedCount(), 0);

    WhenShown("ClipRect Editor", [](TForm& dialog) {
        Click(dialog, "Button4");
        Click(dialog, "Button1"); // OK
    });
    clipRect->Edit();
    // OK applies the graphic size, 4 strips x 30 = 120 wide and 40 high, and counts one
    // modification.
    EXPECT_EQ(Button->ClipRect()->Width(), 120);
    EXPECT_EQ(Button->ClipRect()->Height(), 40);
    EXPECT_EQ(Designer.ModifiedCount(), 1);
    // The sub-properties show the new values.
    EXPECT_EQ(Editor(Button, "ClipRect.Width")->GetValue(), "120");
}

TEST_F(EditorsFixture, TheGraphicsEditorReplacesTheListOnOkAndKeepsItOnCancel)
{
    // The fixture's composer starts with two graphics, the count checked after Cancel.
    auto graphics = Editor(Composer, "Graphics");
    EXPECT_EQ(graphics->GetAttributes(), (TPropertyAttributes { paDialog }));
    // Clearing asks for confirmation in its own modal form, so that hook is queued before btnClear
    // is clicked.
    auto clearAll = [](TForm& dialog) {
        Application().AddModalHook([](TForm& question) {
            EXPECT_EQ(Part<TControl>(question, "Message").Caption(), "Clear list?");
            Click(question, "OK");
        });
        Click(dialog, "btnClear");
    };
    WhenShown("Graphics Editor", [&](TForm& dialog) {
        clearAll(dialog);
        Click(dialog, "btnCancel");
    });
    graphics->Edit();
    EXPECT_EQ(Composer->Graphics()->Count(), 2);
    EXPECT_EQ(Designer.ModifiedCount(), 0);

    // The composer's verb reaches the same editor through the default walk.
    auto editor = GetComponentEditor(Composer, &Designer);
    // One verb; reading or running index 1 checks that an out-of-range index yields "" and opens
    // no dialog, since no hook is queued for it.
    ASSERT_EQ(editor->GetVerbCount(), 1);
    EXPECT_EQ(editor->GetVerb(0), "Edit Graphics");
    EXPECT_EQ(editor->GetVerb(1), "");
    editor->ExecuteVerb(1);
    WhenShown("Graphics Editor", [&](TForm& dialog) {
        clearAll(dialog);
        Click(dialog, "btnOK");
    });
    editor->ExecuteVerb(0);
    EXPECT_EQ(Composer->Graphics()->Count(), 0);
    EXPECT_EQ(Designer.ModifiedCount(), 1);
}

TEST_F(EditorsFixture, TheAutoSaveEditorRewritesTheListOnOkOnly)
{
    // Two controls named with capitals; the existing list entry "volume" is lower case.
    for (const char* name : { "Volume", "Balance" }) {
        auto* control = new TButton(Form.get());
        control->SetName(name);
        control->SetParent(Skin);
    }
    Skin->AutoSave()->Add("volume");
    auto autoSave = Editor(Skin, "AutoSave");
    EXPECT_EQ(autoSave->GetAttributes(), (TPropertyAttributes { paDialog }));
    // SpeedButton2 moves every candidate into the chosen list.
    auto moveAll = [](TForm& dialog) { test::ClickOn(dialog, Part<TControl>(dialog, "SpeedButton2")); };
    WhenShown("Auto-Save Controls", [&](TForm& dialog) {
        moveAll(dialog);
        Click(dialog, "Button2"); // Cancel
    });
    autoSave->Edit();
    EXPECT_EQ(Skin->AutoSave()->Text(), "volume\n");
    EXPECT_EQ(Designer.ModifiedCount(), 0);

    WhenShown("Auto-Save Controls", [&](TForm& dialog) {
        moveAll(dialog);
        Click(dialog, "Button1"); // OK
    });
    autoSave->Edit();
    // After OK the list is rewritten from the dialog: sorted, with control names as the controls
    // spell them, so "volume" becomes "Volume" and is not kept twice.
    EXPECT_EQ(Skin->AutoSave()->Text(), "Balance\nVolume\n");
    EXPECT_EQ(Designer.ModifiedCount(), 1);
}

TEST_F(EditorsFixture, TheSkinEditorAlwaysMarksTheFormAndTheImageClipEditorNever)
{
    auto skinEditor = GetComponentEditor(Skin, &Designer);
    ASSERT_EQ(skinEditor->GetVerbCount(), 1);
    EXPECT_EQ(skinEditor->GetVerb(0), "Open/Save Skin!");
    // A negative index also yields an empty verb.
    EXPECT_EQ(skinEditor->GetVerb(-1), "");
    // Escape closes the dialog without any choice, yet the skin editor still counts a
    // modification.
    WhenShown("Skin Dialog", [](TForm& dialog) { Headless().PressKey(dialog, VK_ESCAPE); });
    skinEditor->Edit();
    EXPECT_EQ(Designer.ModifiedCount(), 1);

    auto* clip = new TKrImageClip(Form.get());
    clip->SetName("KrImageClip1");
    clip->SetParent(Skin);
    // Bounds are set and messages processed before the editor reads the clip's bitmap.
    clip->SetBounds(10, 20, 30, 15);
    Application().ProcessMessages();
    auto clipEditor = GetComponentEditor(clip, &Designer);
    EXPECT_EQ(clipEditor->GetVerb(0), "Copy Image...");
    int shownWidth = -1;
    WhenShown("Image clip", [&](TForm& dialog) {
        // The width is read inside the hook, while the dialog and its image still exist.
        shownWidth = Part<TImage>(dialog, "Image").Picture()->Bitmap()->Width();
        Headless().PressKey(dialog, VK_ESCAPE);
    });
    clipEditor->ExecuteVerb(0);
    EXPECT_EQ(shownWidth, clip->ClipBitmap()->Width());
    // The image clip editor adds nothing: the count stays at the skin editor's one.
    EXPECT_EQ(Designer.ModifiedCount(), 1);
}

} // namespace
} // namespace tarvo
