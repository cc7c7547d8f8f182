/*
 * The designer's main window: it lays out a component palette, a list of the form's components, an
 * object inspector and a status line around one TDesignedForm document and the TDesignSurface that
 * draws it. Commands from the menus, the context menu and the surface call the document, mostly
 * through RunEditor, which shows any error and refreshes the inspector and the surface. The
 * document reports back through the four callbacks set in the constructor, which update the title,
 * the menu, the component list and the status line. The destructor undoes this wiring in a set
 * order, so nothing calls into a window that is being torn down.
 */
#include "apps/krdesign/DesignerWindow.h"

#include "apps/krdesign/ComponentPalette.h"
#include "apps/krdesign/DesignSurface.h"
#include "apps/krdesign/DesignedForm.h"
#include "apps/krdesign/PackageLoader.h"
#include "host/controls/Application.h"
#include "host/core/Exceptions.h"
#include "host/designer/ComponentEditor.h"
#include "host/designer/DesignRegistry.h"
#include "host/designer/ObjectInspector.h"
#include "host/dialogs/FileDialog.h"
#include "host/dialogs/MessageDialog.h"
#include "host/platform/Backend.h"
#include "host/streaming/TypInfo.h"
#include "host/widgets/Button.h"
#include "host/widgets/ComboBox.h"
#include "host/widgets/Edit.h"
#include "host/widgets/ListBox.h"
#include "host/widgets/Menus.h"
#include "host/widgets/Panel.h"
#include "host/widgets/Theme.h"

#include <algorithm>

namespace tarvo::krdesign {

namespace {

constexpr const char* ProgramName = "krdesign";
// Pairs of description and pattern, split by '|'; both the open and the save dialogs use this
// filter.
constexpr const char* FormFilter = "Form files (*.form)|*.form|All files (*)|*";

// The main menu, except that the keys a text field edits with (Ctrl+C,
// Ctrl+V, ...) stay with the field that has the focus.
class TDesignerMenu : public TMainMenu {
public:
    using TMainMenu::TMainMenu;

    // Returning false passes the key on to the focused field instead of running the menu item.
    bool IsShortCut(uint16_t key, TShiftState shift) override
    {
        if (FieldKey(key, shift))
            return false;
        return TMainMenu::IsShortCut(key, shift);
    }

private:
    bool FieldKey(uint16_t key, TShiftState shift) const
    {
        // Only Ctrl on its own counts, so Shift+Ctrl+S, for example, still reaches the menu.
        if (shift != TShiftState { ssCtrl })
            return false;
        // These are the Edit menu's own keys: Select All, Copy, Paste, Cut, Redo and Undo.
        if (key != 'A' && key != 'C' && key != 'V' && key != 'X' && key != 'Y' && key != 'Z')
            return false;
        // The menu's owner is the designer window (see BuildMenu), and its active control is the
        // one with the focus.
        auto* form = dynamic_cast<TForm*>(Owner());
        TWinControl* focused = form ? form->ActiveControl() : nullptr;
        if (dynamic_cast<TEdit*>(focused))
            return true;
        auto* combo = dynamic_cast<TComboBox*>(focused);
        // A csDropDown combo box has text to edit; a csDropDownList, like the component list, has
        // none, so the keys still go to the menu.
        return combo && combo->Style() == csDropDown;
    }
};

// Creates an item owned by owner under parent; an item captioned "-" with no action is how the
// menus below get their separators.
TMenuItem* AddItem(TComponent* owner, TMenuItem* parent, const std::string& caption, const char* shortCut = nullptr,
    std::function<void()> action = {})
{
    auto* item = new TMenuItem(owner);
    item->SetCaption(caption);
    if (shortCut)
        item->SetShortCut(TextToShortCut(shortCut));
    // An empty action leaves OnClick unset; otherwise the sender is ignored and the action runs.
    if (action)
        item->OnClick = [action = std::move(action)](TObject*) { action(); };
    parent->Add(item);
    return item;
}

} // namespace

TDesignerWindow::TDesignerWindow(const TPackageLoader* packages)
    : TForm(nullptr)
    , FDocument(std::make_unique<TDesignedForm>())
    , FSurface(std::make_unique<TDesignSurface>(*FDocument))
    , FPackages(packages)
{
    SetName("DesignerWindow");
    SetBorderStyle(bsSizeable);
    // A first size only; ShowDesigner moves the window to the right edge of the screen.
    SetBounds(0, 0, 470, 720);
    BuildMenu();

    FPalette = new TComponentPalette(this);
    FPalette->SetName("Palette");
    FPalette->SetParent(this);
    FPalette->Rebuild();
    // The chosen class becomes the surface's tool; once it has been placed, OnToolUsed clears the
    // palette's choice again.
    FPalette->OnSelect = [this] { FSurface->SetTool(FPalette->SelectedClass()); };

    FListPanel = new TPanel(this);
    FListPanel->SetName("ListPanel");
    FListPanel->SetParent(this);
    FListPanel->SetBevelOuter(bvNone);
    FListPanel->SetCaption("");
    FComponentList = new TComboBox(FListPanel);
    FComponentList->SetName("ComponentList");
    FComponentList->SetParent(FListPanel);
    FComponentList->SetStyle(csDropDownList);
    FComponentList->OnChange = [this](TObject*) {
        // FillComponentList sets this flag while it rewrites the items and the index, so its own
        // changes do not select anything again.
        if (FFillingList)
            return;
        int index = FComponentList->ItemIndex();
        if (index < 0)
            return;
        std::string name = FComponentList->Items()->Strings(index);
        // Items read "Name: Class", so "KrButton1: TKrButton" gives "KrButton1".
        name = name.substr(0, name.find(':'));
        TForm* form = FDocument->Form();
        // The form is not among its own components, so its name is checked before FindComponent.
        FDocument->Select(name == form->Name() ? form : form->FindComponent(name));
    };

    FInspector = new TObjectInspector(this);
    FInspector->SetName("Inspector");
    FInspector->SetParent(this);
    // The inspector makes its changes through the document, which is its IDesigner.
    FInspector->SetDesigner(FDocument.get());

    FStatus = new TPanel(this);
    FStatus->SetName("StatusLine");
    FStatus->SetParent(this);
    FStatus->SetBevelOuter(bvNone);
    FStatus->SetAlignment(taLeftJustify);
    FStatus->SetCaption("");

    FContextMenu = new TPopupMenu(this);
    FContextMenu->SetName("ContextMenu");

    FDocument->OnSelectionChanged = [this] { SelectionChanged(); };
    FDocument->OnModified = [this] { Modified(); };
    FDocument->OnReloaded = [this] { Reloaded(); };
    FDocument->OnFormReplaced = [this](TForm* old) { FormReplaced(old); };

    FSurface->OnToolUsed = [this] { FPalette->SetSelectedClass(nullptr); };
    FSurface->OnEditComponent = [this](TComponent* c) { EditComponent(c); };
    FSurface->OnContextMenu = [this](TPoint at) { OpenContextMenu(at); };
    FSurface->OnShortCut = [this](uint16_t key, TShiftState shift) { return RunShortCut(key, shift); };
    FSurface->OnChanged = [this] { FInspector->RefreshValues(); };
    FSurface->OnError = [this](const std::string& text) { ShowError(text); };
    FSurface->OnStatus = [this](const std::string& text) { ShowStatus(text); };

    OnClose = [this](TObject*, TCloseAction& action) {
        // CloseQuery may ask to save; choosing Cancel, or a save that fails, keeps the window
        // open.
        if (!CloseQuery())
            action = caNone;
    };

    // FormReplaced with no old form attaches the surface to the first form; the next calls set the
    // inspector, menu and title; Layout can work now because FStatus exists.
    FormReplaced(nullptr);
    SelectionChanged();
    Modified();
    Layout();
    SetActiveControl(FInspector);
}

TDesignerWindow::~TDesignerWindow()
{
    // The context editor goes first because it holds a component of the form; the inspector drops
    // its selection and designer, and the surface, built on the document, goes before it.
    FContextEditor.reset();
    FInspector->SetSelection({});
    FInspector->SetDesigner(nullptr);
    FSurface.reset();
    // The document's callbacks are cleared so that destroying it calls nothing on this window.
    FDocument->OnSelectionChanged = nullptr;
    FDocument->OnModified = nullptr;
    FDocument->OnReloaded = nullptr;
    FDocument->OnFormReplaced = nullptr;
    FDocument.reset();
}

void TDesignerWindow::BuildMenu()
{
    // A TDesignerMenu, so that Ctrl keys for a focused text field bypass the menu.
    FMainMenu = new TDesignerMenu(this);
    FMainMenu->SetName("MainMenu");
    TMenuItem* root = FMainMenu->Items();
    TMenuItem* file = AddItem(this, root, "&File");
    AddItem(this, file, "&New", "Ctrl+N", [this] { NewForm(); });
    AddItem(this, file, "&Open...", "Ctrl+O", [this] { Open(); });
    AddItem(this, file, "&Save", "Ctrl+S", [this] { Save(); });
    AddItem(this, file, "Save &As...", "Shift+Ctrl+S", [this] { SaveAs(); });
    AddItem(this, file, "-");
    AddItem(this, file, "E&xit", nullptr, [this] { Close(); });
    TMenuItem* edit = AddItem(this, root, "&Edit");
    AddItem(this, edit, "&Undo", "Ctrl+Z", [this] { Undo(); });
    AddItem(this, edit, "&Redo", "Ctrl+Y", [this] { Redo(); });
    AddItem(this, edit, "-");
    AddItem(this, edit, "Cu&t", "Ctrl+X", [this] { Cut(); });
    AddItem(this, edit, "&Copy", "Ctrl+C", [this] { Copy(); });
    AddItem(this, edit, "&Paste", "Ctrl+V", [this] { Paste(); });
    AddItem(this, edit, "&Delete", "Del", [this] { Delete(); });
    AddItem(this, edit, "-");
    AddItem(this, edit, "Select &All", "Ctrl+A", [this] { SelectAll(); });
    TMenuItem* help = AddItem(this, root, "&Help");
    AddItem(this, help, "&Packages...", nullptr, [this] { ShowPackages(); });
    SetMenu(FMainMenu);
}

// Walks a path such as "Edit|Undo": it finds "Edit" under the root, then "Undo" under that item,
// and returns null as soon as one part is not found.
TMenuItem* TDesignerWindow::MenuItem(const std::string& path) const
{
    TMenuItem* item = FMainMenu->Items();
    size_t start = 0;
    while (item && start <= path.size()) {
        // When no '|' is left, find returns npos and min clamps it to the end; the next start then
        // passes the end and the loop stops.
        size_t end = std::min(path.find('|', start), path.size());
        item = item->Find(path.substr(start, end - start));
        start = end + 1;
    }
    return item;
}

void TDesignerWindow::BoundsChanged()
{
    TForm::BoundsChanged();
    Layout();
}

void TDesignerWindow::Layout()
{
    // SetBounds in the constructor calls this before every child exists; FStatus is the last
    // laid-out child to be created, so a null FStatus means the others may be missing too.
    if (!FStatus)
        return;
    TRect client = ClientRect();
    int statusHeight = 22;
    int listHeight = 30;
    // The palette's height depends on the width it is given.
    FPalette->SetBounds(client.Left, client.Top, client.Width(), FPalette->PreferredHeight(client.Width()));
    int top = client.Top + FPalette->Height();
    FListPanel->SetBounds(client.Left, top, client.Width(), listHeight);
    // These are coordinates inside FListPanel: a margin of 4 on each side and a width of at least
    // 20.
    FComponentList->SetBounds(4, 4, std::max(client.Width() - 8, 20), FComponentList->Height());
    top += listHeight;
    FStatus->SetBounds(client.Left, client.Bottom - statusHeight, client.Width(), statusHeight);
    // The inspector fills the space between the list and the status line, but is never less than
    // 40 high; with a client area of 0..700 and a palette 60 high, top is 90 and the height is 700
    // - 22 - 90 = 588.
    FInspector->SetBounds(client.Left, top, client.Width(), std::max(client.Bottom - statusHeight - top, 40));
}

void TDesignerWindow::ShowDesigner()
{
    // The designer's window sits at the right of the screen, the designed
    // form where its own Left and Top put it.
    TRect work = Application().Backend().WorkArea();
    // The window is kept 8 pixels in from the work area's right and top edges (never left of its
    // left edge), and its height is clipped to the work area less 16.
    SetBounds(std::max(work.Left, work.Right - Width() - 8), work.Top + 8, Width(),
        std::min(Height(), work.Height() - 16));
    FDocument->Form()->Show();
    Show();
    // This window, not the designed form, becomes the application's main form.
    Application().SetMainForm(this);
}

// The document's notices

void TDesignerWindow::FormReplaced(TForm* old)
{
    // The context editor refers to a component of the old form, so it goes before the surface
    // moves from the old form to the new one.
    FContextEditor.reset();
    FSurface->Detach();
    if (old)
        old->Hide();
    TForm* form = FDocument->Form();
    FSurface->Attach();
    // Closing the designed form's window is closing the designer.
    form->OnClose = [this](TObject*, TCloseAction& action) {
        // The designed form's window stays; the designer's Close runs CloseQuery through OnClose.
        action = caNone;
        Close();
    };
    // While the designer is still hidden (during construction), nothing is shown here;
    // ShowDesigner shows the form itself.
    if (Visible()) {
        form->Show();
        SetFocus();
    }
    FillComponentList();
}

void TDesignerWindow::SelectionChanged()
{
    // GetSelections is never empty; with nothing else selected, the inspector shows the form.
    FInspector->SetSelection(FDocument->GetSelections());
    FSurface->Refresh();
    FillComponentList();
    UpdateMenu();
    ShowSelectionStatus();
}

void TDesignerWindow::Modified()
{
    UpdateTitle();
    UpdateMenu();
    FSurface->Refresh();
    FillComponentList();
}

void TDesignerWindow::Reloaded()
{
    FContextEditor.reset();
    FInspector->RefreshValues();
    FSurface->Refresh();
}

void TDesignerWindow::UpdateTitle()
{
    // For example, "Untitled* - krdesign" for a new form that has been changed.
    std::string title = FDocument->DisplayName() + (FDocument->IsModified() ? "*" : "") + " - " + ProgramName;
    if (title != Caption())
        SetCaption(title);
}

void TDesignerWindow::UpdateMenu()
{
    // When nothing else is selected, Primary is the form; Cut, Copy and Delete need some other
    // component, while Paste and Select All stay enabled.
    bool component = FDocument->Primary() != FDocument->Form();
    MenuItem("Edit|Undo")->SetEnabled(FDocument->CanUndo());
    MenuItem("Edit|Redo")->SetEnabled(FDocument->CanRedo());
    MenuItem("Edit|Cut")->SetEnabled(component);
    MenuItem("Edit|Copy")->SetEnabled(component);
    MenuItem("Edit|Delete")->SetEnabled(component);
}

void TDesignerWindow::FillComponentList()
{
    TForm* form = FDocument->Form();
    // The form comes first and stays there, because the sort starts after it; components without a
    // name are left out.
    std::vector<std::string> items { form->Name() + ": " + form->ClassName() };
    for (int i = 0; i < form->ComponentCount(); ++i) {
        TComponent* c = form->Components(i);
        if (!c->Name().empty())
            items.push_back(c->Name() + ": " + c->ClassName());
    }
    std::sort(items.begin() + 1, items.end());
    FFillingList = true;
    TStrings* list = FComponentList->Items();
    // The items are rebuilt only when they differ, in count or in text, from the ones the list
    // holds.
    bool same = list->Count() == static_cast<int>(items.size());
    for (int i = 0; same && i < list->Count(); ++i)
        same = list->Strings(i) == items[static_cast<size_t>(i)];
    if (!same) {
        list->Clear();
        for (const std::string& item : items)
            list->Add(item);
    }
    const std::vector<TComponent*>& selection = FDocument->Selection();
    int index = -1;
    // Only a single selection shows in the list; when several components are selected, the index
    // is -1.
    if (selection.size() == 1) {
        std::string wanted = selection.front()->Name() + ": " + selection.front()->ClassName();
        index = list->IndexOf(wanted);
    }
    FComponentList->SetItemIndex(index);
    FFillingList = false;
}

// Indented by two spaces; StatusText strips them off again.
void TDesignerWindow::ShowStatus(const std::string& text) { FStatus->SetCaption("  " + text); }

std::string TDesignerWindow::StatusText() const
{
    std::string text = FStatus->Caption();
    // For a caption that is all spaces, find_first_not_of returns npos, which is clamped, so the
    // result is empty.
    return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

void TDesignerWindow::ShowSelectionStatus()
{
    const std::vector<TComponent*>& selection = FDocument->Selection();
    // The selection is never empty, so front() below always has a component.
    if (selection.size() > 1) {
        ShowStatus(std::to_string(selection.size()) + " components selected");
        return;
    }
    TComponent* c = selection.front();
    std::string text = c->Name() + ": " + c->ClassName();
    if (auto* control = dynamic_cast<TControl*>(c)) {
        // The form shows no position and its client size; other controls show their full size, as
        // in "KrButton1: TKrButton   16, 24   75 x 25".
        if (control != FDocument->Form())
            text += "   " + std::to_string(control->Left()) + ", " + std::to_string(control->Top());
        int width = control == FDocument->Form() ? control->ClientWidth() : control->Width();
        int height = control == FDocument->Form() ? control->ClientHeight() : control->Height();
        text += "   " + std::to_string(width) + " x " + std::to_string(height);
    }
    ShowStatus(text);
}

void TDesignerWindow::ShowError(const std::string& text) { MessageDlg(text, mtError, { mbOK }, 0); }

// Commands

bool TDesignerWindow::CloseQuery()
{
    if (!FDocument->IsModified())
        return true;
    switch (MessageDlg("Save changes to " + FDocument->DisplayName() + "?", mtConfirmation, mbYesNoCancel, 0)) {
    case mrYes:
        // A failed save, or a Save As dialog that is cancelled, returns false, which calls off the
        // close, New or Open.
        return Save();
    case mrNo:
        return true;
    default:
        // Cancel, or any other result, keeps the current form.
        return false;
    }
}

void TDesignerWindow::NewForm()
{
    if (!CloseQuery())
        return;
    FDocument->New();
    ShowStatus("A new form");
}

void TDesignerWindow::Open()
{
    if (!CloseQuery())
        return;
    TOpenDialog dialog(nullptr);
    dialog.SetFilter(FormFilter);
    dialog.SetTitle("Open a form");
    dialog.SetOptions(dialog.Options() + TOpenOptions { ofFileMustExist });
    // The dialog starts from the current form's file when it has one.
    if (!FDocument->FileName().empty())
        dialog.SetFileName(FDocument->FileName());
    if (dialog.Execute())
        OpenFile(dialog.FileName());
}

bool TDesignerWindow::OpenFile(const std::string& fileName)
{
    try {
        // When Open fails, it leaves the open form untouched, so a message is all that is needed.
        FDocument->Open(fileName);
    } catch (const std::exception& e) {
        ShowError(std::string("The form was not opened.\n") + e.what());
        return false;
    }
    ShowStatus("Opened " + fileName);
    return true;
}

bool TDesignerWindow::Save()
{
    // A form that has never been saved has no file name yet, so Save works as Save As.
    if (FDocument->FileName().empty())
        return SaveAs();
    try {
        FDocument->SaveAs(FDocument->FileName());
    } catch (const std::exception& e) {
        ShowError(e.what());
        return false;
    }
    ShowStatus("Saved " + FDocument->FileName());
    return true;
}

bool TDesignerWindow::SaveAs()
{
    TSaveDialog dialog(nullptr);
    dialog.SetFilter(FormFilter);
    dialog.SetDefaultExt("form");
    dialog.SetTitle("Save the form as");
    dialog.SetOptions(dialog.Options() + TOpenOptions { ofOverwritePrompt });
    // For a new form, the default name is the form's name with ".form" added.
    dialog.SetFileName(FDocument->FileName().empty() ? FDocument->Form()->Name() + ".form" : FDocument->FileName());
    if (!dialog.Execute())
        return false;
    try {
        FDocument->SaveAs(dialog.FileName());
    } catch (const std::exception& e) {
        ShowError(e.what());
        return false;
    }
    ShowStatus("Saved " + dialog.FileName());
    return true;
}

// Any std::exception becomes a message, and the inspector and surface are refreshed whether or not
// the action succeeded.
void TDesignerWindow::RunEditor(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
    FInspector->RefreshValues();
    FSurface->Refresh();
}

void TDesignerWindow::Undo()
{
    RunEditor([this] { FDocument->Undo(); });
}

void TDesignerWindow::Redo()
{
    RunEditor([this] { FDocument->Redo(); });
}

void TDesignerWindow::Cut()
{
    RunEditor([this] { FDocument->CutSelection(); });
}

void TDesignerWindow::Copy()
{
    RunEditor([this] { FDocument->CopySelection(); });
}

void TDesignerWindow::Paste()
{
    RunEditor([this] {
        try {
            // An empty clipboard is not an error; it only shows a status line.
            if (!FDocument->Paste())
                ShowStatus("Nothing to paste: the clipboard holds no components");
        } catch (const std::exception& e) {
            // The reader's message gets a first line that explains it, and RunEditor shows the
            // rethrown exception.
            throw Exception(std::string("The clipboard's components cannot be pasted.\n") + e.what());
        }
    });
}

void TDesignerWindow::Delete()
{
    RunEditor([this] { FDocument->DeleteSelection(); });
}

// Selecting changes nothing in the form; the document's selection notice updates the views.
void TDesignerWindow::SelectAll() { FDocument->SelectAll(); }

bool TDesignerWindow::RunShortCut(uint16_t key, TShiftState shift)
{
    // The qualified call skips TDesignerMenu's override, so keys that come from the design surface
    // always reach the menu, even when a text field has the focus.
    return static_cast<TMenu*>(FMainMenu)->TMenu::IsShortCut(key, shift);
}

// Component editors

void TDesignerWindow::EditComponent(TComponent* component)
{
    RunEditor([&] {
        // The editor works with the document as its designer and is destroyed when the lambda
        // returns.
        std::unique_ptr<TComponentEditor> editor = GetComponentEditor(component, FDocument.get());
        editor->Edit();
        // An editor that changed something without saying so is caught
        // here: the change is one step to undo like any other.
        FDocument->Modified();
    });
}

void TDesignerWindow::OpenContextMenu(TPoint screen)
{
    // A menu that is still open is closed before its items are rebuilt.
    FContextMenu->CloseMenu();
    TMenuItem* items = FContextMenu->Items();
    while (items->Count() > 0)
        items->Delete(items->Count() - 1);
    TComponent* primary = FDocument->Primary();
    // Kept in a member because the items run verbs after this method returns; FormReplaced,
    // Reloaded and the destructor reset it.
    FContextEditor = GetComponentEditor(primary, FDocument.get());
    int verbs = FContextEditor->GetVerbCount();
    for (int i = 0; i < verbs; ++i)
        AddItem(FContextMenu, items, FContextEditor->GetVerb(i), nullptr, [this, i] {
            RunEditor([&] {
                // The editor may have been reset between opening the menu and choosing the item
                // (the form was reloaded or replaced); then the item does nothing.
                if (FContextEditor) {
                    FContextEditor->ExecuteVerb(i);
                    // As in EditComponent, the verb's change is taken as one step to undo.
                    FDocument->Modified();
                }
            });
        });
    if (verbs > 0)
        AddItem(FContextMenu, items, "-");
    bool component = primary != FDocument->Form();
    AddItem(FContextMenu, items, "Cu&t", nullptr, [this] { Cut(); })->SetEnabled(component);
    AddItem(FContextMenu, items, "&Copy", nullptr, [this] { Copy(); })->SetEnabled(component);
    AddItem(FContextMenu, items, "&Delete", nullptr, [this] { Delete(); })->SetEnabled(component);
    FContextMenu->SetPopupComponent(FDocument->Form());
    FContextMenu->Popup(screen.X, screen.Y);
}

// Packages

void TDesignerWindow::ShowPackages()
{
    // A modal dialog on the stack; the list box and the button are owned by it.
    TForm dialog(nullptr);
    dialog.SetName("PackagesDialog");
    dialog.SetCaption("Packages");
    dialog.SetBorderStyle(bsSizeable);
    dialog.SetPosition(poMainFormCenter);
    dialog.SetClientWidth(640);
    dialog.SetClientHeight(320);
    auto* list = new TListBox(&dialog);
    list->SetName("PackageList");
    list->SetParent(&dialog);
    list->SetBounds(8, 8, 624, 264);
    // The report is split at its newlines, and a trailing newline adds no empty line: "a\nb\n"
    // gives "a" and "b".
    std::string report = FPackages ? FPackages->Report() : std::string("No packages.\n");
    size_t start = 0;
    while (start < report.size()) {
        size_t end = std::min(report.find('\n', start), report.size());
        list->Items()->Add(report.substr(start, end - start));
        start = end + 1;
    }
    auto* ok = new TButton(&dialog);
    ok->SetName("OkButton");
    ok->SetParent(&dialog);
    ok->SetCaption("OK");
    ok->SetDefault(true);
    // The one button is both Default and Cancel, so Enter and Escape both close the dialog with
    // mrOk.
    ok->SetCancel(true);
    ok->SetModalResult(mrOk);
    // Its right edge lines up with the list's right edge at 632 (8 + 624).
    ok->SetBounds(632 - 80, 284, 80, 26);
    dialog.ShowModal();
}

} // namespace tarvo::krdesign
