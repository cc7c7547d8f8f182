#pragma once

#include "host/controls/Form.h"

#include <string>
#include <vector>

namespace tarvo {

class TButton;
class TEdit;
class TKrGraphic;
class TLabel;

// The command line the editor starts with when krxd.ini names none: the
// desktop's own opener, which hands the bitmap to the user's program for
// BMP images. A user who wants a particular editor sets it in the dialog
// (for example gimp), and the dialog remembers it.
inline constexpr const char* KrDefaultEditCommand = "xdg-open";
// The parameter pattern when krxd.ini names none: the bitmap's path alone.
inline constexpr const char* KrDefaultEditParam = "%s";
// The name of the bitmap handed to the external program.
inline constexpr const char* KrEditTempName = "krxe~.bmp";

// The dialog that hands one graphic's bitmap to an external image editor
// and reads it back:
//
//   Command Line
//   ["xdg-open"                        ]
//   Parameters
//   ["%s"                              ]
//   [Execute]      [  OK  ]   [Cancel]
//
// Execute writes the bitmap to krxe~.bmp in a private temporary folder and
// starts the program of the command line with the parameter pattern filled
// in ("%s" the file's path, "%%" a percent sign), both split into words as
// a shell would split them but without any shell; nothing waits for the
// program and the dialog stays open. OK reads the file back into the
// graphic's bitmap and closes with mrOk; Cancel closes with mrCancel and
// leaves the bitmap alone. An error (a pattern with another placeholder, a
// program that cannot be started, a file that cannot be written or read
// back) is shown in a message box, and the dialog stays open with the
// bitmap as it was. However the dialog closes, the two texts are written
// to krxd.ini and the temporary folder is removed with the file.
//
// The boxes show each setting inside one pair of double quotes, which the
// dialog adds when reading; writing stores the text without one enclosing
// pair, so the boxes show the same text at every opening.
class TKrEditDialog : public TForm {
public:
    explicit TKrEditDialog(TComponent* owner);
    ~TKrEditDialog() override;

    // Not owned; the bitmap edited. The caller sets it before Execute.
    TKrGraphic* Graphic() const { return FGraphic; }
    void SetGraphic(TKrGraphic* value) { FGraphic = value; }
    // The path of the temporary bitmap; empty until Execute is pressed.
    const std::string& TempFileName() const { return FTempFileName; }

    // Shows the dialog modally; true when it closed with OK.
    bool Execute();

    // The settings in the boxes from krxd.ini (the defaults when it is
    // missing or unreadable), and back.
    void ReadIni();
    void WriteIni();

    // The program and its arguments that Execute starts for the boxes'
    // texts with fileName for "%s". Raises EConvertError for a pattern the
    // formatter cannot fill, an unterminated quote or no program.
    std::vector<std::string> CommandFor(const std::string& fileName) const;

    void btnExecuteClick(TObject* sender);
    void btnOKClick(TObject* sender);
    // Runs whenever the dialog closes.
    void FormClose(TObject* sender);

private:
    // Removes the temporary folder and everything in it.
    void RemoveTempFiles();
    void ReportError(const std::string& message);

    TKrGraphic* FGraphic { nullptr };
    std::string FTempFolder;
    std::string FTempFileName;

    // Owned by the form, named as the component names say.
    TLabel* FLabel1;
    TEdit* FEdit1;
    TLabel* FLabel2;
    TEdit* FEdit2;
    TButton* FBtnExecute;
    TButton* FBtnOK;
    TButton* FBtnCancel;
};

} // namespace tarvo
