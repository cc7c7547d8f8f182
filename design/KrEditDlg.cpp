/*
 * Lets the user edit a graphic's bitmap in an external program. The command and its parameters
 * come from the krxd settings file and are shown in quotes in two boxes. Execute saves the bitmap
 * into a private temporary folder and starts the command detached, and OK loads the file back into
 * the graphic. Each hide of the form writes the settings back and removes the folder, which the
 * destructor also does. SettingOf strips exactly the pair of quotes that Quoted adds, so a setting
 * that is read, shown and written again comes back unchanged.
 */
#include "design/KrEditDlg.h"

#include "design/KrShellWords.h"
#include "design/KrxdIni.h"
#include "graphics/KrGraphics.h"
#include "host/core/Exceptions.h"
#include "host/core/FileUtils.h"
#include "host/core/IniFiles.h"
#include "host/core/Process.h"
#include "host/dialogs/MessageDialog.h"
#include "host/graphics/Bitmap.h"
#include "host/widgets/Button.h"
#include "host/widgets/Edit.h"
#include "host/widgets/Label.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace tarvo {

namespace {

// Client area 305 x 147: two captioned boxes and a row of three buttons.
constexpr int DialogWidth = 305;
constexpr int DialogHeight = 147;
constexpr int Margin = 16;
constexpr int BoxWidth = 273;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The setting a box shows: its text without the one enclosing pair of
// double quotes the dialog puts around it. It is also what a
// private-profile read of a line holding the text gives.
std::string SettingOf(const std::string& shown)
{
    // For example, "a b" in quotes gives a b; a lone quote character, with size 1, is kept as it
    // is.
    if (shown.size() >= 2 && shown.front() == '"' && shown.back() == '"')
        return shown.substr(1, shown.size() - 2);
    return shown;
}

// A new folder only this user can enter, under TMPDIR (or /tmp).
std::string MakePrivateFolder()
{
    const char* base = std::getenv("TMPDIR");
    // A TMPDIR that is empty or not an absolute path is passed over in favour of /tmp.
    std::string pattern = std::string(base && *base == '/' ? base : "/tmp") + "/tarvo-krxe-XXXXXX";
    // mkdtemp replaces the XXXXXX in the string in place and creates the folder for the user
    // alone; data() gives a writable buffer.
    if (!::mkdtemp(pattern.data()))
        throw EFCreateError("Cannot create a temporary folder in " + ExtractFilePath(pattern) + ": "
            + std::strerror(errno));
    return pattern;
}

} // namespace

TKrEditDialog::TKrEditDialog(TComponent* owner)
    : TForm(owner)
{
    SetName("KrEditDialog");
    SetCaption("Graphics Editor");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, DialogWidth, DialogHeight);

    FLabel1 = new TLabel(this);
    FLabel1->SetName("Label1");
    FLabel1->SetCaption("Command Line");
    FLabel1->SetBounds(Margin, 8, 120, 13);
    FLabel1->SetParent(this);

    FEdit1 = new TEdit(this);
    FEdit1->SetName("Edit1");
    FEdit1->SetBounds(Margin, 24, BoxWidth, 21);
    FEdit1->SetParent(this);
    FLabel1->SetFocusControl(FEdit1);

    FLabel2 = new TLabel(this);
    FLabel2->SetName("Label2");
    FLabel2->SetCaption("Parameters");
    FLabel2->SetBounds(Margin, 54, 120, 13);
    FLabel2->SetParent(this);

    FEdit2 = new TEdit(this);
    FEdit2->SetName("Edit2");
    FEdit2->SetBounds(Margin, 70, BoxWidth, 21);
    FEdit2->SetParent(this);
    FLabel2->SetFocusControl(FEdit2);

    // The three buttons share the width of the boxes.
    const int buttonTop = 108;
    // (273 - 225) / 2 = 24 pixels between buttons, so Cancel starts at 214 and ends at 289, the
    // right edge of the boxes.
    const int buttonGap = (BoxWidth - 3 * 75) / 2;
    FBtnExecute = new TButton(this);
    FBtnExecute->SetName("btnExecute");
    FBtnExecute->SetCaption("Execute");
    FBtnExecute->SetBounds(Margin, buttonTop, 75, 25);
    FBtnExecute->SetParent(this);
    FBtnExecute->OnClick = [this](TObject* sender) { btnExecuteClick(sender); };

    FBtnOK = new TButton(this);
    FBtnOK->SetName("btnOK");
    FBtnOK->SetCaption("OK");
    FBtnOK->SetModalResult(mrOk);
    FBtnOK->SetBounds(Margin + 75 + buttonGap, buttonTop, 75, 25);
    FBtnOK->SetParent(this);
    FBtnOK->OnClick = [this](TObject* sender) { btnOKClick(sender); };

    FBtnCancel = new TButton(this);
    FBtnCancel->SetName("btnCancel");
    FBtnCancel->SetCaption("Cancel");
    FBtnCancel->SetModalResult(mrCancel);
    FBtnCancel->SetBounds(Margin + 2 * (75 + buttonGap), buttonTop, 75, 25);
    FBtnCancel->SetParent(this);

    FEdit1->SetTabOrder(0);
    FEdit2->SetTabOrder(1);
    FBtnExecute->SetTabOrder(2);
    FBtnOK->SetTabOrder(3);
    FBtnCancel->SetTabOrder(4);
    SetActiveControl(FEdit1);

    // Every hide saves the settings and removes the temporary folder; see FormClose.
    OnHide = [this](TObject* sender) { FormClose(sender); };
    // The settings are read once, here; later runs show whatever the boxes held when last closed.
    ReadIni();
}

// Removes a folder left behind if the form was never hidden after an Execute.
TKrEditDialog::~TKrEditDialog() { RemoveTempFiles(); }

bool TKrEditDialog::Execute() { return ShowModal() == mrOk; }

void TKrEditDialog::ReadIni()
{
    std::string command = KrDefaultEditCommand;
    std::string param = KrDefaultEditParam;
    try {
        TIniFile ini(KrxdIniFileName());
        command = ini.ReadString(KrxdSection, "Edit", command);
        param = ini.ReadString(KrxdSection, "Param", param);
    } catch (const Exception&) {
        // An unreadable settings file gives the defaults.
    }
    FEdit1->SetText(Quoted(command));
    FEdit2->SetText(Quoted(param));
}

void TKrEditDialog::WriteIni()
{
    std::string fileName = KrxdIniFileName();
    // The folder is made before the file is opened for writing; any error goes to FormClose.
    ForceKrxdIniFolder(fileName);
    TIniFile ini(fileName);
    ini.WriteString(KrxdSection, "Edit", SettingOf(FEdit1->Text()));
    ini.WriteString(KrxdSection, "Param", SettingOf(FEdit2->Text()));
}

std::vector<std::string> TKrEditDialog::CommandFor(const std::string& fileName) const
{
    // An empty command, or one whose first word is empty, names no program, so nothing is started.
    std::vector<std::string> argv = SplitShellWords(SettingOf(FEdit1->Text()));
    if (argv.empty() || argv[0].empty())
        throw EConvertError("The command line names no program to start");
    // The parameter pattern is expanded with the file name, and its words follow the program's own
    // words.
    std::vector<std::string> params = SplitParameterPattern(SettingOf(FEdit2->Text()), fileName);
    argv.insert(argv.end(), params.begin(), params.end());
    return argv;
}

void TKrEditDialog::btnExecuteClick(TObject*)
{
    try {
        if (!FGraphic)
            throw EInvalidOperation("There is no graphic to edit");
        // The folder is made once and reused by later Executes until RemoveTempFiles clears it.
        if (FTempFolder.empty())
            FTempFolder = MakePrivateFolder();
        // The file name is the same every time, so a second Execute overwrites the earlier export.
        FTempFileName = IncludeTrailingPathDelimiter(FTempFolder) + KrEditTempName;
        // The command is checked before anything is written or started.
        std::vector<std::string> argv = CommandFor(FTempFileName);
        FGraphic->Bitmap()->SaveToFile(FTempFileName);
        StartDetachedProcess(argv);
    } catch (const Exception& e) {
        ReportError(e.Message());
    }
}

void TKrEditDialog::btnOKClick(TObject*)
{
    try {
        if (!FGraphic)
            throw EInvalidOperation("There is no graphic to edit");
        if (FTempFileName.empty())
            throw EFOpenError("There is no edited bitmap to read back: press Execute to start the editor first");
        // Whatever is in the file now is read: the editor's last save, or the exported bitmap if
        // the editor has not saved.
        FGraphic->Bitmap()->LoadFromFile(FTempFileName);
    } catch (const Exception& e) {
        // The bitmap is as it was; the dialog stays for another try.
        SetModalResult(mrNone);
        ReportError(e.Message());
    }
}

void TKrEditDialog::FormClose(TObject*)
{
    // The guard removes the folder even when WriteIni throws something the catch below does not
    // take.
    struct TCleanUp {
        TKrEditDialog* Dialog;
        ~TCleanUp() { Dialog->RemoveTempFiles(); }
    } cleanUp { this };
    try {
        WriteIni();
    } catch (const Exception& e) {
        ReportError("The editor settings were not saved: " + e.Message());
    }
}

void TKrEditDialog::RemoveTempFiles()
{
    // An empty name means no folder was made or it is already gone, so repeated calls do nothing.
    if (FTempFolder.empty())
        return;
    // The error_code overload does not throw, so a failed removal is ignored; the name is cleared
    // either way.
    std::error_code ignored;
    std::filesystem::remove_all(FTempFolder, ignored);
    FTempFolder.clear();
}

void TKrEditDialog::ReportError(const std::string& message) { MessageDlg(message, mtError, { mbOK }, 0); }

} // namespace tarvo
