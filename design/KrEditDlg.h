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
// Each box shows its setting inside one pair of double quotes, which the
// dialog puts there when it reads krxd.ini and takes off again when it
// writes the setting back or uses it; so the boxes show the same text at
// every opening, and the command means the same at every use. Inside the
// pair, the command line (the program and any arguments of its own) and
// the parameter pattern are written as for a POSIX shell: blanks separate
// words, quotes and backslashes keep them together ("'/opt/My Editor/edit'
// --new" starts a program whose path holds a blank). In the pattern "%s"
// stands for the bitmap's path, which always stays one piece of its word,
// and "%%" for a percent sign; any other "%" is refused.
//
// Execute writes the bitmap to krxe~.bmp in a private temporary folder and
// starts the program with the command line's words followed by the
// pattern's, directly, without a shell; nothing waits for the program and
// the dialog stays open. OK reads the file back into the graphic's bitmap
// and closes with mrOk; Cancel closes with mrCancel and leaves the bitmap
// alone. An error (a pattern the formatter cannot fill, a program that
// cannot be started, a file that cannot be written or read back) is shown
// in a message box, and the dialog stays open with the bitmap as it was.
// However the dialog closes, the two settings are written to krxd.ini and
// the temporary folder is removed with the file.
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
    // settings with fileName for "%s". Raises EConvertError for a pattern
    // the formatter cannot fill, an unterminated quote or no program.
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
