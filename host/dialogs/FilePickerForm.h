#pragma once

#include "host/controls/Form.h"
#include "host/dialogs/FileNameInput.h"
#include "host/dialogs/FilePicker.h"
#include "host/dialogs/FolderListing.h"

#include <memory>
#include <string>

namespace tarvo {

class TButton;
class TComboBox;
class TEdit;
class TLabel;
class TListBox;
class TPicturePreview;
class TSpeedButton;

enum TFileDialogKind { fdOpen,
    fdSave };

// What a file dialog asks its picker for.
struct TFilePickerSettings {
    TFileDialogKind Kind { fdOpen };
    // A preview pane for pictures beside the list.
    bool Preview { false };
    std::string Title;
    std::string Filter;
    int FilterIndex { 1 };
    std::string FileName;
    std::string InitialDir;
    TPickRules Rules;
    THiddenFiles Hidden { hfHide };
};

// The modal form of the file dialogs:
//
//   Look in:    [/home/user/skins               ] [Up]
//   +----------------------------------------+ +-------+
//   | [] Sub/                                | |preview|
//   | [] demo.skin                           | |       |
//   +----------------------------------------+ +-------+
//   (a line telling of a folder that cannot be read)
//   File name:     [demo.skin             ]  [ Open ]
//   Files of type: [Skins (*.skin)       v]  [Cancel]
//
// Double click (or Enter) on a folder enters it and on a file chooses it;
// selecting a file puts its name into the name box; Backspace in the list
// goes up. OK takes the name box: a folder goes there, a pattern filters
// the list, a file is checked as the settings ask (a missing one refused,
// an existing one to be saved over asked about in a message box) and
// ends the dialog with mrOk. The form is resizable; the list and the name
// box take the room.
class TFilePickerForm : public TForm {
public:
    TFilePickerForm(TComponent* owner, const TFilePickerSettings& settings);
    ~TFilePickerForm() override;

    // After ShowModal returned mrOk: the full path of the file chosen and
    // the filter item in use (counted from 1).
    const std::string& FileName() const { return FFileName; }
    int FilterIndex() const { return FPicker.FilterIndex(); }

    const TFilePicker& Picker() const { return FPicker; }

protected:
    void BoundsChanged() override;

private:
    void Layout();
    // Fills the list from the picker and shows the folder and the status.
    void ShowFolder();
    // Paints a row of the list: the mark of a folder or a file, the name.
    void DrawEntry(int index, const TRect& rect);
    void OkClick();
    void Carry(const TPickDecision& decision);
    void ListSelected();
    void ListActivated();
    void GoUp();
    void FilterChanged();

    TFilePicker FPicker;
    std::string FFileName;
    bool FLayingOut { false };

    TLabel* FLookInLabel { nullptr };
    TEdit* FFolderEdit { nullptr };
    TSpeedButton* FUpButton { nullptr };
    TListBox* FList { nullptr };
    TLabel* FStatusLabel { nullptr };
    TPicturePreview* FPreview { nullptr };
    TLabel* FNameLabel { nullptr };
    TEdit* FNameEdit { nullptr };
    TLabel* FTypeLabel { nullptr };
    TComboBox* FTypeCombo { nullptr };
    TButton* FOkButton { nullptr };
    TButton* FCancelButton { nullptr };
};

} // namespace tarvo
