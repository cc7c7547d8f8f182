/*
 * Builds and wires the widget gallery form in two steps. BuildWidgetGallery creates the components
 * with the form as their owner and sets only names, layout and properties, so the result resembles
 * a form read from a file. WireWidgetGallery then looks those components up by name and attaches
 * their event handlers. The two functions must agree on each component's name and type, because
 * the wiring raises Exception for any that it cannot find. Handlers report what happened through
 * the StatusBar panel's caption.
 */
#include "apps/krskin/Gallery.h"

#include "host/controls/Form.h"
#include "host/controls/Timer.h"
#include "host/core/Exceptions.h"
#include "host/core/Strings.h"
#include "host/dialogs/FileDialog.h"
#include "host/dialogs/MessageDialog.h"
#include "host/graphics/Bitmap.h"
#include "host/graphics/Canvas.h"
#include "host/graphics/Picture.h"
#include "host/widgets/Bevel.h"
#include "host/widgets/Button.h"
#include "host/widgets/ComboBox.h"
#include "host/widgets/Edit.h"
#include "host/widgets/GroupBox.h"
#include "host/widgets/Image.h"
#include "host/widgets/Label.h"
#include "host/widgets/ListBox.h"
#include "host/widgets/Menus.h"
#include "host/widgets/Panel.h"
#include "host/widgets/RadioGroup.h"
#include "host/widgets/ScrollBox.h"
#include "host/widgets/SpeedButton.h"
#include "host/widgets/UpDown.h"

#include <cmath>

namespace tarvo::krskin {

namespace {

// Creates a control whose owner is form but whose parent is parent. These can differ, e.g. an edit
// owned by the form but shown inside a group box. The bounds are given in the parent's
// coordinates.
template<typename T>
T* Place(TForm& form, TWinControl* parent, const char* name, int left, int top, int width, int height)
{
    auto* control = new T(&form);
    control->SetName(name);
    control->SetParent(parent);
    control->SetBounds(left, top, width, height);
    return control;
}

// Every label gets a fixed 60x13 box and is linked to the control passed as focus. That control
// must therefore be created before its label.
TLabel* Caption(TForm& form, TWinControl* parent, const char* name, const char* text, int left, int top,
    TWinControl* focus)
{
    TLabel* label = Place<TLabel>(form, parent, name, left, top, 60, 13);
    label->SetCaption(text);
    label->SetFocusControl(focus);
    return label;
}

// Each item is owned by the form but added under parent, so one helper builds both main-menu and
// popup entries. scNone leaves an item without a shortcut.
TMenuItem* Item(TForm& form, TMenuItem* parent, const char* name, const char* caption, TShortCut shortCut = scNone)
{
    auto* item = new TMenuItem(&form);
    item->SetName(name);
    item->SetCaption(caption);
    item->SetShortCut(shortCut);
    parent->Add(item);
    return item;
}

void SetLines(TStrings* strings, std::initializer_list<const char*> lines)
{
    // Clearing first makes the list hold exactly lines, in the order given.
    strings->Clear();
    for (const char* line : lines)
        strings->Add(line);
}

// A picture larger than its scroll box: a smooth colour field with rings.
void DrawPicture(TBitmap* bitmap)
{
    // The ring index alternates every 12 pixels of distance d from the centre (180,120). For
    // example, d = 30 gives 30 / 12 % 2 = 0, while d = 15 gives 1 and adds 40 to green. Over
    // 360x240 the red channel spans 60..239, green 90..209 and blue 200..81, so each cast to
    // uint8_t keeps its value.
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(360, 240);
    for (int y = 0; y < bitmap->Height(); ++y)
        for (int x = 0; x < bitmap->Width(); ++x) {
            double d = std::hypot(x - 180.0, y - 120.0);
            int ring = static_cast<int>(d) / 12 % 2;
            bitmap->Canvas()->SetPixel(x, y,
                RGB(static_cast<uint8_t>(60 + x / 2), static_cast<uint8_t>(90 + y / 3 + ring * 40),
                    static_cast<uint8_t>(200 - x / 3)));
        }
}

TColor SwatchColour(const std::string& name)
{
    // These names must match the ColourList items. A name not found here, including a different
    // letter case, returns clBlack.
    const std::pair<const char*, TColor> colours[] = {
        { "Crimson", RGB(220, 20, 60) },
        { "Gold", RGB(255, 215, 0) },
        { "Olive", RGB(128, 128, 0) },
        { "Teal", RGB(0, 128, 128) },
        { "Indigo", RGB(75, 0, 130) },
        { "Salmon", RGB(250, 128, 114) },
        { "Slate", RGB(112, 128, 144) },
        { "Orchid", RGB(218, 112, 214) },
    };
    for (const auto& [n, c] : colours)
        if (name == n)
            return c;
    return clBlack;
}

} // namespace

std::unique_ptr<TForm> BuildWidgetGallery()
{
    // The form has no owner, so the returned unique_ptr is what holds it. Every component below
    // gets the form as its owner.
    auto owned = std::make_unique<TForm>(nullptr);
    TForm& form = *owned;
    form.SetName("GalleryForm");
    form.SetCaption("Tarvo Widgets");
    form.SetPosition(poScreenCenter);
    form.SetClientWidth(640);
    form.SetClientHeight(400);

    auto* menu = new TMainMenu(&form);
    menu->SetName("MainMenu");
    TMenuItem* file = Item(form, menu->Items(), "FileMenu", "&File");
    Item(form, file, "OpenItem", "&Open...", ShortCut('O', { ssCtrl }));
    Item(form, file, "SaveItem", "&Save", ShortCut('S', { ssCtrl }));
    Item(form, file, "Separator1", "-");
    Item(form, file, "ExitItem", "E&xit");
    TMenuItem* view = Item(form, menu->Items(), "ViewMenu", "&View");
    TMenuItem* grid = Item(form, view, "GridItem", "&Grid");
    grid->SetChecked(true);
    grid->SetAutoCheck(true);
    TMenuItem* help = Item(form, menu->Items(), "HelpMenu", "&Help");
    Item(form, help, "AboutItem", "&About...");
    // Only created, named and filtered here. WireWidgetGallery finds it as OpenPicture for the
    // Open item.
    auto* open = new TOpenPictureDialog(&form);
    open->SetName("OpenPicture");
    open->SetFilter("Pictures (*.bmp;*.png)|*.bmp;*.png|All Files (*.*)|*.*");
    form.SetMenu(menu);

    auto* status = Place<TPanel>(form, &form, "StatusBar", 0, 0, 640, 22);
    status->SetAlign(alBottom);
    status->SetBevelOuter(bvLowered);
    status->SetAlignment(taLeftJustify);
    // The leading space matches the one that WireWidgetGallery's say helper puts before each later
    // message.
    status->SetCaption(" Ready");
    // The widgets sit on a panel that fills the area between the menu bar
    // and the status line.
    auto* client = Place<TPanel>(form, &form, "ClientPanel", 0, 0, 640, 378);
    client->SetAlign(alClient);
    client->SetBevelOuter(bvNone);

    // Text entry.
    auto* text = Place<TGroupBox>(form, client, "TextGroup", 8, 8, 250, 150);
    text->SetCaption("Text");
    // Each edit is placed before its label so Caption can link the label to an existing control.
    TEdit* name = Place<TEdit>(form, text, "NameEdit", 80, 22, 155, 21);
    name->SetText("Käthe Østergaard");
    Caption(form, text, "NameLabel", "&Name:", 12, 26, name);
    TEdit* count = Place<TEdit>(form, text, "CountEdit", 80, 52, 60, 21);
    Caption(form, text, "CountLabel", "C&ount:", 12, 56, count);
    // The up-down sits just right of CountEdit (80 + 60 = 140), is tied to it, and starts at 12
    // with a maximum of 99.
    TUpDown* updown = Place<TUpDown>(form, text, "CountUpDown", 140, 52, 17, 21);
    updown->SetMax(99);
    updown->SetAssociate(count);
    updown->SetPosition(12);
    TComboBox* colour = Place<TComboBox>(form, text, "ColourCombo", 80, 82, 155, 21);
    colour->SetStyle(csDropDownList);
    SetLines(colour->Items(), { "Red", "Green", "Blue", "Cyan", "Magenta", "Yellow" });
    // Index 2 selects Blue.
    colour->SetItemIndex(2);
    Caption(form, text, "ColourLabel", "&Colour:", 12, 86, colour);
    TEdit* secret = Place<TEdit>(form, text, "SecretEdit", 80, 112, 155, 21);
    secret->SetPasswordChar(U'•');
    secret->SetText("hunter2");
    Caption(form, text, "SecretLabel", "&Secret:", 12, 116, secret);

    // Buttons.
    auto* buttons = Place<TGroupBox>(form, client, "ButtonGroup", 8, 166, 250, 96);
    buttons->SetCaption("Buttons");
    TButton* ok = Place<TButton>(form, buttons, "OkButton", 12, 22, 75, 25);
    ok->SetCaption("OK");
    ok->SetDefault(true);
    TButton* cancel = Place<TButton>(form, buttons, "CancelButton", 93, 22, 75, 25);
    cancel->SetCaption("Cancel");
    cancel->SetCancel(true);
    TButton* off = Place<TButton>(form, buttons, "DisabledButton", 174, 22, 64, 25);
    off->SetCaption("Off");
    off->SetEnabled(false);
    const char* styles[] = { "B", "I", "U" };
    // The style buttons get group indexes 1, 2 and 3 with AllowAllUp set, and sit at x = 12, 37
    // and 62. Names are built as StyleBButton, StyleIButton and StyleUButton.
    for (int i = 0; i < 3; ++i) {
        std::string buttonName = std::string("Style") + styles[i] + "Button";
        auto* b = Place<TSpeedButton>(form, buttons, buttonName.c_str(), 12 + i * 25, 58, 23, 22);
        b->SetCaption(styles[i]);
        b->SetFlat(true);
        b->SetGroupIndex(i + 1);
        b->SetAllowAllUp(true);
    }
    const char* aligns[] = { "L", "C", "R" };
    // All three align buttons share group index 10 and sit at x = 100, 125 and 150. Only L (i ==
    // 0) starts down.
    for (int i = 0; i < 3; ++i) {
        std::string buttonName = std::string("Align") + aligns[i] + "Button";
        auto* b = Place<TSpeedButton>(form, buttons, buttonName.c_str(), 100 + i * 25, 58, 23, 22);
        b->SetCaption(aligns[i]);
        b->SetGroupIndex(10);
        b->SetDown(i == 0);
    }
    auto* line = Place<TBevel>(form, client, "Divider", 8, 270, 250, 4);
    line->SetShape(bsTopLine);
    // Two columns hold the four items, and index 1 selects Medium.
    TRadioGroup* size = Place<TRadioGroup>(form, client, "SizeGroup", 8, 278, 250, 72);
    size->SetCaption("Si&ze");
    size->SetColumns(2);
    SetLines(size->Items(), { "Small", "Medium", "Large", "Huge" });
    size->SetItemIndex(1);

    // Lists.
    TListBox* fruit = Place<TListBox>(form, client, "FruitList", 266, 8, 150, 170);
    // Sorted is set before the items are added, so the indexes 1 and 3 selected below count
    // positions in the list as sorted, not in the order written.
    fruit->SetSorted(true);
    fruit->SetMultiSelect(true);
    SetLines(fruit->Items(), { "Cherry", "apple", "Äpfelchen", "banana", "Damson", "elderberry", "Fig", "grape", "Kiwi", "lemon", "Mango", "nectarine", "Olive", "papaya", "Quince" });
    fruit->SetSelected(1, true);
    fruit->SetSelected(3, true);
    // The popup is owned by the form and shown from FruitList. WireWidgetGallery finds its items
    // by the names SelectAllItem and ClearItem.
    auto* popup = new TPopupMenu(&form);
    popup->SetName("FruitMenu");
    Item(form, popup->Items(), "SelectAllItem", "Select &All", ShortCut('A', { ssCtrl }));
    Item(form, popup->Items(), "ClearItem", "&Clear Selection");
    fruit->SetPopupMenu(popup);
    // The rows are owner-drawn at a fixed 20 pixels each, and WireWidgetGallery's OnDrawItem
    // paints them. Index 3 selects Teal.
    TListBox* swatches = Place<TListBox>(form, client, "ColourList", 266, 186, 150, 164);
    swatches->SetStyle(lbOwnerDrawFixed);
    swatches->SetItemHeight(20);
    SetLines(swatches->Items(), { "Crimson", "Gold", "Olive", "Teal", "Indigo", "Salmon", "Slate", "Orchid" });
    swatches->SetItemIndex(3);

    // Pictures.
    auto* frame = Place<TPanel>(form, client, "PictureFrame", 424, 8, 208, 170);
    frame->SetBevelOuter(bvLowered);
    frame->SetBorderWidth(2);
    // alClient makes the scroll box fill the frame, so its 100x100 bounds are only a starting
    // size. The 360x240 image inside is larger than it.
    auto* box = Place<TScrollBox>(form, frame, "PictureBox", 0, 0, 100, 100);
    box->SetAlign(alClient);
    TImage* image = Place<TImage>(form, box, "Picture", 0, 0, 360, 240);
    DrawPicture(image->Picture()->Bitmap());
    image->SetAutoSize(true);
    auto* note = Place<TLabel>(form, client, "NoteLabel", 424, 186, 208, 60);
    // AutoSize is off so the label keeps its 208x60 bounds, and WordWrap folds the caption over
    // several lines.
    note->SetAutoSize(false);
    note->SetWordWrap(true);
    note->SetCaption("Every widget takes the keyboard: Tab walks them, Alt and an underlined letter jumps, "
                     "Enter is OK and Escape is Cancel.");
    auto* panel = Place<TPanel>(form, client, "RaisedPanel", 424, 254, 208, 96);
    panel->SetCaption("TPanel");
    panel->SetBevelInner(bvLowered);
    panel->SetBorderWidth(4);
    return owned;
}

void WireWidgetGallery(TForm& form)
{
    // The null pointer argument only names the type T. dynamic_cast gives null both for a missing
    // component and for one of another type, and either case raises Exception, e.g. "The gallery
    // lacks its component StatusBar".
    auto find = [&form]<typename T>(T*, const char* name) {
        auto* component = dynamic_cast<T*>(form.FindComponent(name));
        if (!component)
            throw Exception(std::string("The gallery lacks its component ") + name);
        return component;
    };
    auto* status = find(static_cast<TPanel*>(nullptr), "StatusBar");
    // say captures the status pointer by value, so handlers that copy say keep working after this
    // function returns.
    auto say = [status](const std::string& text) { status->SetCaption(" " + text); };

    auto* swatches = find(static_cast<TListBox*>(nullptr), "ColourList");
    // Paints each row in three steps. First it fills the row with the brush the canvas has. Then
    // it paints a 24-pixel swatch inset 3 pixels. Last it writes the name 33 pixels in, centred
    // vertically: a 20-pixel row and 13-pixel text give rect.Top + 3. The clear brush keeps the
    // text from painting a background over the row.
    swatches->OnDrawItem = [swatches](TWinControl*, int index, TRect rect, TOwnerDrawState state) {
        TCanvas* canvas = swatches->Canvas();
        canvas->FillRect(rect);
        std::string name = swatches->Items()->Strings(index);
        canvas->Brush()->SetColor(SwatchColour(name));
        canvas->FillRect(Rect(rect.Left + 3, rect.Top + 3, rect.Left + 27, rect.Bottom - 3));
        canvas->Brush()->SetStyle(bsClear);
        canvas->TextOut(rect.Left + 33, rect.Top + (rect.Height() - canvas->TextHeight(name)) / 2, name);
        (void)state;
    };
    auto* fruit = find(static_cast<TListBox*>(nullptr), "FruitList");
    // Reports the selection count after each click. The two rows selected at build give "2 fruit
    // selected".
    fruit->OnClick = [fruit, say](TObject*) { say(std::to_string(fruit->SelCount()) + " fruit selected"); };
    // Select All and Clear set every row in turn, and neither updates the status line.
    find(static_cast<TMenuItem*>(nullptr), "SelectAllItem")->OnClick = [fruit](TObject*) {
        for (int i = 0; i < fruit->Items()->Count(); ++i)
            fruit->SetSelected(i, true);
    };
    find(static_cast<TMenuItem*>(nullptr), "ClearItem")->OnClick = [fruit](TObject*) {
        for (int i = 0; i < fruit->Items()->Count(); ++i)
            fruit->SetSelected(i, false);
    };
    find(static_cast<TMenuItem*>(nullptr), "ExitItem")->OnClick = [&form](TObject*) { form.Close(); };
    auto* open = find(static_cast<TOpenPictureDialog*>(nullptr), "OpenPicture");
    auto* image = find(static_cast<TImage*>(nullptr), "Picture");
    // A cancelled dialog changes nothing. A load that raises Exception is shown in an error box
    // instead of leaving the handler, and other exception types are not caught here.
    find(static_cast<TMenuItem*>(nullptr), "OpenItem")->OnClick = [open, image, say](TObject*) {
        if (!open->Execute())
            return;
        try {
            image->Picture()->LoadFromFile(open->FileName());
            say("Opened " + open->FileName());
        } catch (const Exception& e) {
            MessageDlg(e.Message(), mtError, { mbOK }, 0);
        }
    };
    find(static_cast<TMenuItem*>(nullptr), "AboutItem")->OnClick = [](TObject*) {
        MessageDlg("Every standard widget of the Tarvo toolkit on one form.", mtInformation, { mbOK }, 0);
    };
    // OK and Cancel only report on the status line.
    find(static_cast<TButton*>(nullptr), "OkButton")->OnClick = [say](TObject*) { say("OK pressed"); };
    find(static_cast<TButton*>(nullptr), "CancelButton")->OnClick = [say](TObject*) { say("Cancel pressed"); };
    auto* colour = find(static_cast<TComboBox*>(nullptr), "ColourCombo");
    // The combo box and the name edit report their current text on every change.
    colour->OnChange = [colour, say](TObject*) { say("Colour: " + colour->Text()); };
    auto* name = find(static_cast<TEdit*>(nullptr), "NameEdit");
    name->OnChange = [name, say](TObject*) { say("Name: " + name->Text()); };
}

} // namespace tarvo::krskin
