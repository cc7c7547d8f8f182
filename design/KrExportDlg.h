#pragma once

#include "host/controls/Form.h"

#include <string>

namespace tarvo {

class TButton;
class TKrSkin;
class TOpenDialog;
class TRadioGroup;
class TSaveDialog;

// The dialog that saves a skin, with its controls and graphics, to a skin
// description file or loads one into it:
//
//   +- Write mode -------+  [ Save  ]
//   | (o) Single Files   |  [ Open  ]
//   | ( ) Collection File|  [ Close ]
//   +--------------------+
//
// Save asks for a file name (skin description files, "*.ini", or any file;
// a name without extension gets ".ini"; an existing file is replaced only
// after the user agrees) and writes the skin there with the chosen write
// mode: one bitmap file per graphic beside it, or one collection file.
// Open asks for a skin description file and reads it into the skin. Both
// pickers start in the folder of the file last saved or opened, with its
// name. After a successful Save or Open the dialog closes; cancelling a
// picker leaves it open and the skin untouched. An error of the write or
// the read is shown in a message box and the dialog stays open. Close (or
// Escape, or closing the window) leaves without touching the skin.
//
// The last file name and the write mode are kept in krxd.ini (section
// "Default", keys "Export" and "WriteMode"), read when the dialog is made
// and written when it is destroyed, also when it was closed without use.
// A stored write mode other than 0 or 1 shows as "Single Files".
class TKrExportDialog : public TForm {
public:
    explicit TKrExportDialog(TComponent* owner);
    ~TKrExportDialog() override;

    // Not owned; the skin saved or loaded, set before ShowModal. Cleared
    // when the skin goes.
    TKrSkin* Skin() const { return FSkin; }
    void SetSkin(TKrSkin* value);
    // The full path of the skin file last saved or opened.
    const std::string& FileName() const { return FFileName; }
    // 0: single files, 1: collection file, as the radio group shows it.
    int WriteMode() const;

    TSaveDialog* SaveDialog() const { return FSaveDialog; }
    TOpenDialog* OpenDialog() const { return FOpenDialog; }

    // The file name and write mode from krxd.ini (the defaults when it is
    // missing or unreadable), and back. WriteIni raises when the file
    // cannot be written.
    void ReadIni();
    void WriteIni();

    void btnSaveClick(TObject* sender);
    void btnOpenClick(TObject* sender);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    // Starts picker in the last file's folder with its name. True when
    // the user chose a file, which is then the last file.
    bool PickFile(TOpenDialog& picker);
    TKrSkin& CheckedSkin() const;

    TKrSkin* FSkin { nullptr };
    std::string FFileName;

    // Owned by the form, named as the component names say.
    TRadioGroup* FRadioGroup1;
    TButton* FBtnSave;
    TButton* FBtnOpen;
    TButton* FBtnClose;
    TSaveDialog* FSaveDialog;
    TOpenDialog* FOpenDialog;
};

} // namespace tarvo
