/*
 * Saves the skin given through SetSkin to a skin description file, or loads one into it, from a
 * small modal form. The constructor builds the radio group, the three buttons and the two file
 * pickers, then calls ReadIni; the destructor calls WriteIni. Save and Open each check for a skin,
 * then run PickFile on their own picker, which changes FFileName only when the user accepts a
 * file. They close the form only after the skin call returns, and any exception along the way goes
 * to KrRunReporting, so the form stays open. A free notification clears FSkin if the skin is
 * destroyed first.
 */
#include "design/KrExportDlg.h"

#include "design/KrDialogHelpers.h"
#include "design/KrxdIni.h"
#include "host/core/Exceptions.h"
#include "host/core/FileUtils.h"
#include "host/core/IniFiles.h"
#include "host/core/Strings.h"
#include "host/dialogs/FileDialog.h"
#include "host/widgets/Button.h"
#include "host/widgets/RadioGroup.h"
#include "skin/KrSkin.h"

#include <exception>

namespace tarvo {

namespace {

// Client area 244 x 98: the radio group on the left, a column of three
// buttons on the right.
constexpr int DialogWidth = 244;
constexpr int DialogHeight = 98;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
// 244 - 8 - 75 = 161, so the buttons' right edges sit 8 pixels inside the client width.
constexpr int ButtonLeft = DialogWidth - 8 - ButtonWidth;
constexpr int ButtonTop = 8;
constexpr int ButtonPitch = 30;

constexpr const char* SkinFilter = "IniFiles (*.ini)|*.ini|All Files (*.*)|*.*";
constexpr const char* ExportKey = "Export";
constexpr const char* WriteModeKey = "WriteMode";

} // namespace

TKrExportDialog::TKrExportDialog(TComponent* owner)
    : TForm(owner)
{
    SetName("KrExportDialog");
    SetCaption("Skin Dialog");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, DialogWidth, DialogHeight);

    FRadioGroup1 = new TRadioGroup(this);
    FRadioGroup1->SetName("RadioGroup1");
    FRadioGroup1->SetCaption("Write mode");
    // Spans from the left margin to 8 pixels short of the buttons (161 - 16 = 145 wide) and down
    // to the Close button's foot (8 + 60 + 25 - 4 = 89 high).
    FRadioGroup1->SetBounds(8, 4, ButtonLeft - 16, ButtonTop + 2 * ButtonPitch + ButtonHeight - 4);
    FRadioGroup1->Items()->Add("Single Files");
    FRadioGroup1->Items()->Add("Collection File");
    FRadioGroup1->SetItemIndex(KrSkinModeSingleFiles);
    FRadioGroup1->SetParent(this);

    auto button = [this](const std::string& name, const std::string& caption, int row) {
        auto* b = new TButton(this);
        b->SetName(name);
        b->SetCaption(caption);
        b->SetBounds(ButtonLeft, ButtonTop + row * ButtonPitch, ButtonWidth, ButtonHeight);
        b->SetParent(this);
        // Rows 0 to 2 take tab stops 1 to 3, because the radio group takes stop 0 further down.
        b->SetTabOrder(row + 1);
        return b;
    };
    FBtnSave = button("btnSave", "Save", 0);
    FBtnSave->OnClick = [this](TObject* sender) { btnSaveClick(sender); };
    FBtnOpen = button("btnOpen", "Open", 1);
    FBtnOpen->OnClick = [this](TObject* sender) { btnOpenClick(sender); };
    FBtnClose = button("btnClose", "Close", 2);
    FBtnClose->SetModalResult(mrCancel);
    FBtnClose->SetCancel(true);
    FRadioGroup1->SetTabOrder(0);

    FSaveDialog = new TSaveDialog(this);
    FSaveDialog->SetName("SaveDialog");
    FSaveDialog->SetDefaultExt("ini");
    FSaveDialog->SetFilter(SkinFilter);
    FSaveDialog->SetOptions(DefaultOpenOptions + TOpenOptions { ofOverwritePrompt });

    FOpenDialog = new TOpenDialog(this);
    FOpenDialog->SetName("OpenDialog");
    FOpenDialog->SetFilter(SkinFilter);
    FOpenDialog->SetOptions(DefaultOpenOptions);

    ReadIni();
}

TKrExportDialog::~TKrExportDialog()
{
    // The settings go back however the dialog was used. A failure is told
    // to the user; nothing may leave a destructor.
    try {
        WriteIni();
    } catch (const std::exception& e) {
        try {
            KrShowError(std::string("The skin dialog's settings were not saved: ") + e.what());
        } catch (...) {
        }
    }
    // Without this the skin would still hold this dialog in its notification list after the dialog
    // is gone.
    if (FSkin)
        FSkin->RemoveFreeNotification(this);
}

void TKrExportDialog::SetSkin(TKrSkin* value)
{
    // Setting the same skin again returns early, so its registration is not removed and then added
    // back.
    if (value == FSkin)
        return;
    if (FSkin)
        FSkin->RemoveFreeNotification(this);
    FSkin = value;
    if (FSkin)
        FSkin->FreeNotification(this);
}

void TKrExportDialog::Notification(TComponent* component, TOperation operation)
{
    TForm::Notification(component, operation);
    // The skin is being destroyed. Forgetting it here makes CheckedSkin raise instead of the
    // handlers reaching a dangling pointer.
    if (operation == opRemove && component == FSkin)
        FSkin = nullptr;
}

int TKrExportDialog::WriteMode() const { return FRadioGroup1->ItemIndex(); }

void TKrExportDialog::ReadIni()
{
    std::string fileName;
    // Both values start at the defaults, so a read that raises part way still leaves a usable
    // pair.
    int mode = KrSkinModeSingleFiles;
    try {
        TIniFile ini(KrxdIniFileName());
        fileName = ini.ReadString(KrxdSection, ExportKey, "");
        mode = ini.ReadInteger(KrxdSection, WriteModeKey, KrSkinModeSingleFiles);
    } catch (const Exception&) {
        // An unreadable settings file gives the defaults.
    }
    // A stored 2 or -1, for example, is shown as Single Files.
    if (mode != KrSkinModeSingleFiles && mode != KrSkinModeCollection)
        mode = KrSkinModeSingleFiles;
    FFileName = fileName;
    FRadioGroup1->SetItemIndex(mode);
}

void TKrExportDialog::WriteIni()
{
    std::string fileName = KrxdIniFileName();
    ForceKrxdIniFolder(fileName);
    TIniFile ini(fileName);
    ini.WriteString(KrxdSection, ExportKey, FFileName);
    ini.WriteInteger(KrxdSection, WriteModeKey, FRadioGroup1->ItemIndex());
}

bool TKrExportDialog::PickFile(TOpenDialog& picker)
{
    picker.SetInitialDir(ExtractFilePath(FFileName));
    picker.SetFileName(ExtractFileName(FFileName));
    if (!picker.Execute())
        return false;
    // This runs only when the user accepts, so a cancelled picker keeps the previous file for the
    // next opening.
    FFileName = picker.FileName();
    return true;
}

TKrSkin& TKrExportDialog::CheckedSkin() const
{
    // Raising here, before any picker opens, means the user is never asked for a file when there
    // is no skin.
    if (!FSkin)
        throw EInvalidOperation("There is no skin to save or load");
    return *FSkin;
}

void TKrExportDialog::btnSaveClick(TObject*)
{
    KrRunReporting([this] {
        TKrSkin& skin = CheckedSkin();
        if (PickFile(*FSaveDialog)) {
            // Close runs only after WriteSkin returns; if WriteSkin raises, Close is skipped and
            // the form stays open.
            skin.WriteSkin(FFileName, FRadioGroup1->ItemIndex());
            Close();
        }
    });
}

void TKrExportDialog::btnOpenClick(TObject*)
{
    KrRunReporting([this] {
        TKrSkin& skin = CheckedSkin();
        if (PickFile(*FOpenDialog)) {
            // Reading takes no write mode, and the radio group is left as it was.
            skin.ReadSkin(FFileName);
            Close();
        }
    });
}

} // namespace tarvo
