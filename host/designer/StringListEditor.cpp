/*
 * Keeps the lines of a string list in a list box and edits them through a single line box, with
 * buttons to add, delete and move lines and OK or Cancel to close. Every command changes the
 * list's own items through Lines() and then calls Select. Select sets the list index, copies the
 * chosen line into the line box and refreshes the count label and the enabled state of the
 * buttons. Typing in the line box writes straight back into the selected item. The FUpdating flag
 * stops Select's own SetText from being written back as if it had been typed.
 */
#include "host/designer/StringListEditor.h"

#include "host/core/Strings.h"
#include "host/platform/Input.h"
#include "host/widgets/Button.h"
#include "host/widgets/Edit.h"
#include "host/widgets/Label.h"
#include "host/widgets/ListBox.h"
#include "host/widgets/Theme.h"

#include <algorithm>
#include <string>

namespace tarvo {

namespace {

constexpr int Margin = theme::DialogMargin;
constexpr int Gap = theme::DialogGap;
using theme::ButtonHeight;
using theme::ButtonWidth;
using theme::FieldHeight;

TButton* MakeButton(TForm* form, const char* name, const char* caption)
{
    auto* button = new TButton(form);
    button->SetName(name);
    button->SetCaption(caption);
    button->SetParent(form);
    return button;
}

} // namespace

TStringListEditor::TStringListEditor(TComponent* owner)
    : TForm(owner)
{
    SetName("StringListEditor");
    SetCaption("String List Editor");
    SetBorderStyle(bsSizeable);
    SetPosition(poScreenCenter);

    // Clicking a row loads that row into the line box, so the box and the list selection stay in
    // step.
    FList = new TListBox(this);
    FList->SetName("LineList");
    FList->SetParent(this);
    FList->OnClick = [this](TObject*) { Select(FList->ItemIndex()); };

    FLineLabel = new TLabel(this);
    FLineLabel->SetName("LineLabel");
    FLineLabel->SetCaption("&Line:");
    FLineLabel->SetParent(this);

    FLineEdit = new TEdit(this);
    FLineEdit->SetName("LineEdit");
    FLineEdit->SetParent(this);
    FLineLabel->SetFocusControl(FLineEdit);
    FLineEdit->OnChange = [this](TObject*) { LineTyped(); };
    // Only plain Enter inserts a line after the selected one; setting key to 0 marks the key as
    // handled so it goes no further.
    FLineEdit->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) {
        if (key == VK_RETURN && shift.Empty()) {
            key = 0;
            AddLine(FList->ItemIndex() + 1);
        }
    };

    FCountLabel = new TLabel(this);
    FCountLabel->SetName("CountLabel");
    FCountLabel->SetParent(this);

    FAddButton = MakeButton(this, "AddButton", "&Add");
    FAddButton->OnClick = [this](TObject*) { AddLine(FList->Count()); };
    FDeleteButton = MakeButton(this, "DeleteButton", "&Delete");
    FDeleteButton->OnClick = [this](TObject*) { DeleteLine(); };
    FUpButton = MakeButton(this, "MoveUpButton", "Move &Up");
    FUpButton->OnClick = [this](TObject*) { MoveLine(-1); };
    FDownButton = MakeButton(this, "MoveDownButton", "Move Do&wn");
    FDownButton->OnClick = [this](TObject*) { MoveLine(1); };
    FOkButton = MakeButton(this, "OkButton", "OK");
    FOkButton->SetDefault(true);
    FOkButton->SetModalResult(mrOk);
    FCancelButton = MakeButton(this, "CancelButton", "Cancel");
    FCancelButton->SetCancel(true);
    FCancelButton->SetModalResult(mrCancel);

    // Layout runs here because every control now exists; later size changes reach it through
    // BoundsChanged.
    SetClientWidth(420);
    SetClientHeight(300);
    Layout();
    Refresh();
}

TStringListEditor::~TStringListEditor() = default;

TStringList* TStringListEditor::Lines() const { return FList->Items(); }

void TStringListEditor::BoundsChanged()
{
    TForm::BoundsChanged();
    Layout();
}

void TStringListEditor::CMVisibleChanged(TMessage& message)
{
    TForm::CMVisibleChanged(message);
    // On show, the first line is selected, or none when the list is empty. Focus goes to the line
    // box if a line is selected, and otherwise to Add, the only useful command then.
    if (Visible()) {
        Select(FList->Count() > 0 ? 0 : -1);
        SetActiveControl(FLineEdit->Enabled() ? static_cast<TWinControl*>(FLineEdit) : FAddButton);
    }
}

void TStringListEditor::Layout()
{
    // Layout is reached through BoundsChanged, which can run before the constructor has made
    // FCancelButton, the last control it creates; until then there is nothing to place.
    if (!FCancelButton)
        return;
    int w = ClientWidth();
    int h = ClientHeight();
    // The button column sits against the right edge but never further left than Margin + 80, so a
    // very narrow form keeps room for the list.
    int buttonLeft = std::max(Margin + 80, w - Margin - ButtonWidth);
    int bottom = h - Margin - ButtonHeight;
    FCancelButton->SetBounds(buttonLeft, bottom, ButtonWidth, ButtonHeight);
    FOkButton->SetBounds(buttonLeft - Gap - ButtonWidth, bottom, ButtonWidth, ButtonHeight);
    // The count label runs from the margin to just short of the OK button, and its width is
    // clamped at 0.
    FCountLabel->SetBounds(Margin, bottom + 5, std::max(0, buttonLeft - 2 * Gap - ButtonWidth - Margin), 16);
    int lineTop = bottom - Gap - FieldHeight;
    FLineLabel->SetBounds(Margin, lineTop + 4, 34, 16);
    // The box starts 38 pixels in, which is the label's 34 plus 4, and reaches the button column;
    // it is never narrower than 40.
    FLineEdit->SetBounds(Margin + 38, lineTop, std::max(40, buttonLeft - Gap - Margin - 38), FieldHeight);
    int top = Margin;
    for (TButton* button : { FAddButton, FDeleteButton, FUpButton, FDownButton }) {
        button->SetBounds(buttonLeft, top, ButtonWidth, ButtonHeight);
        top += ButtonHeight + 6;
    }
    // The list fills the area above the line row and left of the button column, with a minimum
    // size of 40 by 20.
    FList->SetBounds(Margin, Margin, std::max(40, buttonLeft - Gap - Margin), std::max(20, lineTop - Gap - Margin));
}

void TStringListEditor::Refresh()
{
    int count = FList->Count();
    int index = FList->ItemIndex();
    // For example, count 1 gives "1 line" and count 3 gives "3 lines".
    FCountLabel->SetCaption(std::to_string(count) + (count == 1 ? " line" : " lines"));
    FDeleteButton->SetEnabled(index >= 0);
    FUpButton->SetEnabled(index > 0);
    // With 3 lines and index 2 selected, Delete and Up are enabled and Down is disabled, because 2
    // is not below 3 - 1.
    FDownButton->SetEnabled(index >= 0 && index < count - 1);
    FLineEdit->SetEnabled(index >= 0);
}

void TStringListEditor::Select(int index)
{
    // Indexes past the end are clamped to the last line; with 3 lines, 5 becomes 2, and an empty
    // list gives -1, which selects nothing.
    if (index >= FList->Count())
        index = FList->Count() - 1;
    FList->SetItemIndex(index);
    // SetText triggers OnChange and so LineTyped; the flag makes LineTyped ignore that call.
    FUpdating = true;
    FLineEdit->SetText(index >= 0 ? Lines()->Strings(index) : std::string());
    FLineEdit->SelectAll();
    FUpdating = false;
    Refresh();
}

void TStringListEditor::AddLine(int index)
{
    // The Add button passes Count() to append a line; Enter passes the index after the selection
    // to insert there.
    Lines()->Insert(index, std::string());
    Select(index);
    SetActiveControl(FLineEdit);
}

void TStringListEditor::DeleteLine()
{
    int index = FList->ItemIndex();
    if (index < 0)
        return;
    Lines()->Delete(index);
    // This selects the line that moved into the deleted slot, or the new last line. Deleting the
    // last of 3 at index 2 selects 1, and deleting the only line selects -1.
    Select(std::min(index, FList->Count() - 1));
}

void TStringListEditor::MoveLine(int delta)
{
    int index = FList->ItemIndex();
    int target = index + delta;
    // Moving the first line up or the last line down does nothing.
    if (index < 0 || target < 0 || target >= FList->Count())
        return;
    Lines()->Move(index, target);
    Select(target);
}

void TStringListEditor::LineTyped()
{
    int index = FList->ItemIndex();
    if (FUpdating || index < 0)
        return;
    // Every keystroke replaces the selected item, so the list shows the edit as it is typed.
    Lines()->SetStrings(index, FLineEdit->Text());
}

} // namespace tarvo
