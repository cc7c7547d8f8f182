/*
 * Builds the auto-save dialog in code: a bottom row for OK and Cancel, two list columns with a
 * column of move buttons between them, each list column a caption over a sorted, multi-select list
 * box. Execute fills the two lists from parent's children, splitting them by whether their names
 * are in the given list, then runs the dialog modally. GetControls reads the names back out of the
 * second list. The four speed buttons and the drop handlers all go through MoveItems, so a drop
 * does exactly what the matching button does.
 */
#include "design/KrAutoSaveDlg.h"

#include "design/KrDialogHelpers.h"
#include "foundation/KrSysUtils.h"
#include "host/core/Strings.h"
#include "host/core/Unicode.h"
#include "host/widgets/Button.h"
#include "host/widgets/ListBox.h"
#include "host/widgets/Panel.h"
#include "host/widgets/SpeedButton.h"
#include "skin/KrSkin.h"

#include <string>

namespace tarvo {

namespace {

// Client area 417 x 268: two list columns with a 40-pixel column of move
// buttons between them, OK and Cancel along the bottom right.
constexpr int DialogWidth = 417;
constexpr int DialogHeight = 268;
constexpr int ListColumnWidth = 176;
constexpr int MoveColumnWidth = 40;
constexpr int MoveButtonWidth = 23;
constexpr int MoveButtonHeight = 22;
constexpr int CaptionHeight = 20;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
// 37 pixels hold the 25-pixel buttons placed at top 4, leaving 8 below them.
constexpr int ButtonRowHeight = 37;

// GetControls finds the name again by the colon in this separator, so any change here must keep
// that character.
constexpr const char* EntrySeparator = " : ";

// Which items MoveItems takes: only those selected in the source list, or every item.
enum TKrMoveItems { miSelected,
    miAll };

// Moves the selected items of source (or all of them) to dest. Walking
// down from the last item keeps the indexes still to visit valid while
// items are deleted.
void MoveItems(TListBox& source, TListBox& dest, TKrMoveItems which)
{
    TStrings* from = source.Items();
    TStrings* to = dest.Items();
    for (int i = from->Count() - 1; i >= 0; --i) {
        bool move = false;
        switch (which) {
        case miSelected:
            move = source.Selected(i);
            break;
        case miAll:
            move = true;
            break;
        }
        if (!move)
            continue;
        // The string is read while item i still exists and is only deleted afterwards; the
        // destination list is sorted, so the entry takes its place in order rather than at the
        // end.
        to->Add(from->Strings(i));
        from->Delete(i);
    }
}

} // namespace

TKrAutoSaveDialog::TKrAutoSaveDialog(TComponent* owner)
    : TForm(owner)
{
    SetName("KrAutoSaveDialog");
    SetCaption("Auto-Save Controls");
    SetBorderStyle(bsDialog);
    SetPosition(poDesigned);
    SetBounds(200, 150, DialogWidth, DialogHeight);

    // The bottom row is made first, then the two left-aligned columns, then the client panel that
    // fills what is left: of the 417-pixel width, 176 go to the available column and 40 to the
    // move column, leaving 201 for the saved column.
    FButtonPanel = KrNewPanel(this, this, "ButtonPanel", alBottom);
    FButtonPanel->SetHeight(ButtonRowHeight);
    FAvailablePanel = KrNewPanel(this, this, "AvailablePanel", alLeft);
    FAvailablePanel->SetWidth(ListColumnWidth);
    FMovePanel = KrNewPanel(this, this, "MovePanel", alLeft);
    FMovePanel->SetWidth(MoveColumnWidth);
    FSavedPanel = KrNewPanel(this, this, "SavedPanel", alClient);

    FListBox1 = AddColumn(FAvailablePanel, "1", "Available Controls");
    // Each list takes drops only from the other one; see the DragOver handlers.
    FListBox1->OnDragOver = [this](TObject* sender, TObject* source, int x, int y, TDragState state, bool& accept) {
        ListBox1DragOver(sender, source, x, y, state, accept);
    };
    FListBox1->OnDragDrop
        = [this](TObject* sender, TObject* source, int x, int y) { ListBox1DragDrop(sender, source, x, y); };
    FListBox2 = AddColumn(FSavedPanel, "2", "Auto-Save Controls");
    FListBox2->OnDragOver = [this](TObject* sender, TObject* source, int x, int y, TDragState state, bool& accept) {
        ListBox2DragOver(sender, source, x, y, state, accept);
    };
    FListBox2->OnDragDrop
        = [this](TObject* sender, TObject* source, int x, int y) { ListBox2DragDrop(sender, source, x, y); };

    // One pair to move the selection, below it the pair to move all.
    const int top = CaptionHeight + 28;
    FSpeedButton1 = AddMoveButton("SpeedButton1", ">", top);
    FSpeedButton1->OnClick = [this](TObject* sender) { SpeedButton1Click(sender); };
    FSpeedButton3 = AddMoveButton("SpeedButton3", "<", top + 28);
    FSpeedButton3->OnClick = [this](TObject* sender) { SpeedButton3Click(sender); };
    FSpeedButton2 = AddMoveButton("SpeedButton2", ">>", top + 84);
    FSpeedButton2->OnClick = [this](TObject* sender) { SpeedButton2Click(sender); };
    FSpeedButton4 = AddMoveButton("SpeedButton4", "<<", top + 112);
    FSpeedButton4->OnClick = [this](TObject* sender) { SpeedButton4Click(sender); };

    // Cancel ends 8 pixels from the right edge, at left 417 - 8 - 75 = 334; OK sits 6 pixels to
    // its left, at 253.
    const int cancelLeft = DialogWidth - 8 - ButtonWidth;
    FButton1 = new TButton(this);
    FButton1->SetName("Button1");
    FButton1->SetCaption("OK");
    FButton1->SetModalResult(mrOk);
    FButton1->SetBounds(cancelLeft - 6 - ButtonWidth, 4, ButtonWidth, ButtonHeight);
    FButton1->SetParent(FButtonPanel);
    FButton1->SetTabOrder(0);
    FButton2 = new TButton(this);
    FButton2->SetName("Button2");
    FButton2->SetCaption("Cancel");
    FButton2->SetModalResult(mrCancel);
    FButton2->SetCancel(true);
    FButton2->SetBounds(cancelLeft, 4, ButtonWidth, ButtonHeight);
    FButton2->SetParent(FButtonPanel);
    FButton2->SetTabOrder(1);

    // Tab goes from the available list to the saved list to the buttons; the move panel gets no
    // explicit place.
    FAvailablePanel->SetTabOrder(0);
    FSavedPanel->SetTabOrder(1);
    FButtonPanel->SetTabOrder(2);
    SetActiveControl(FListBox1);
}

TKrAutoSaveDialog::~TKrAutoSaveDialog() = default;

TListBox* TKrAutoSaveDialog::AddColumn(TPanel* column, const std::string& number, const std::string& caption)
{
    // The 4-pixel border plus the 16-pixel caption puts each list top at 20, the CaptionHeight the
    // move buttons are placed under.
    column->SetBorderWidth(4);
    TPanel* title = KrNewPanel(this, column, "CaptionPanel" + number, alTop);
    title->SetHeight(CaptionHeight - 4);
    title->SetCaption(caption);
    title->SetAlignment(taLeftJustify);

    auto* list = new TListBox(this);
    list->SetName("ListBox" + number);
    // Because the list sorts itself, neither Execute nor MoveItems has to care about the order in
    // which they add entries.
    list->SetSorted(true);
    list->SetMultiSelect(true);
    // Automatic drag mode starts a drag from the list itself, which is what the DragOver handlers
    // compare the source against.
    list->SetDragMode(dmAutomatic);
    list->SetItemHeight(13);
    list->SetAlign(alClient);
    list->SetParent(column);
    return list;
}

TSpeedButton* TKrAutoSaveDialog::AddMoveButton(const std::string& name, const std::string& caption, int top)
{
    auto* button = new TSpeedButton(this);
    button->SetName(name);
    button->SetCaption(caption);
    button->SetFlat(true);
    // (40 - 23) / 2 = 8 centres the button in the move column, with the odd pixel on the right.
    button->SetBounds((MoveColumnWidth - MoveButtonWidth) / 2, top, MoveButtonWidth, MoveButtonHeight);
    button->SetParent(FMovePanel);
    return button;
}

bool TKrAutoSaveDialog::Execute(TWinControl* parent, const TStrings& list)
{
    // Both lists start empty, also when the dialog is run again.
    FListBox1->Clear();
    FListBox2->Clear();
    // The parent test in the loop condition means a nil parent skips the loop and leaves both
    // lists empty.
    for (int i = 0; parent && i < parent->ControlCount(); ++i) {
        TControl* control = parent->Controls(i);
        // Skinned controls write their own settings with the skin.
        if (dynamic_cast<TKrSkinGraphicControl*>(control))
            continue;
        // For example, a control Edit1 of class TEdit gives "Edit1 : TEdit".
        std::string entry = control->Name() + EntrySeparator + control->ClassName();
        // Only the name is looked up; the class name plays no part in choosing the side.
        if (list.IndexOf(control->Name()) == -1)
            FListBox1->Items()->Add(entry);
        else
            FListBox2->Items()->Add(entry);
    }
    // Any close other than OK returns false, while the lists keep what the user moved.
    return ShowModal() == mrOk;
}

void TKrAutoSaveDialog::GetControls(TStrings& list) const
{
    // The local struct's destructor calls EndUpdate, so the update is closed even if Clear or Add
    // throws.
    list.BeginUpdate();
    struct TEnd {
        TStrings& List;
        ~TEnd() { List.EndUpdate(); }
    } end { list };
    list.Clear();
    TStrings* entries = FListBox2->Items();
    for (int i = 0; i < entries->Count(); ++i) {
        std::string entry = entries->Strings(i);
        // The part before the colon still carries the space the separator puts after the name;
        // Trim removes it, so "Panel1 : TPanel" gives "Panel1".
        list.Add(Trim(GetParam(entry, ':')));
    }
}

// Buttons 1 (selected) and 2 (all) move to the saved list; 3 (selected) and 4 (all) move back.
void TKrAutoSaveDialog::SpeedButton1Click(TObject*) { MoveItems(*FListBox1, *FListBox2, miSelected); }

void TKrAutoSaveDialog::SpeedButton2Click(TObject*) { MoveItems(*FListBox1, *FListBox2, miAll); }

void TKrAutoSaveDialog::SpeedButton3Click(TObject*) { MoveItems(*FListBox2, *FListBox1, miSelected); }

void TKrAutoSaveDialog::SpeedButton4Click(TObject*) { MoveItems(*FListBox2, *FListBox1, miAll); }

void TKrAutoSaveDialog::ListBox1DragOver(TObject*, TObject* source, int, int, TDragState, bool& accept)
{
    // Only a drag from the other list is accepted, so dropping a list onto itself is refused.
    accept = source == FListBox2;
}

// A drop moves the other list's selection just as "<" does; the drop point is ignored because the
// target list is sorted.
void TKrAutoSaveDialog::ListBox1DragDrop(TObject* sender, TObject*, int, int) { SpeedButton3Click(sender); }

void TKrAutoSaveDialog::ListBox2DragOver(TObject*, TObject* source, int, int, TDragState, bool& accept)
{
    accept = source == FListBox1;
}

// The same as ">" moving the available selection over.
void TKrAutoSaveDialog::ListBox2DragDrop(TObject* sender, TObject*, int, int) { SpeedButton1Click(sender); }

} // namespace tarvo
