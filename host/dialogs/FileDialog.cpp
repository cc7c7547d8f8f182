/*
 * Copies a file dialog's properties into picker settings, shows the picker form modally, and
 * copies the chosen file and filter index back on OK. The subclasses change only Kind,
 * ShowsPreview and DefaultTitle, which Execute reads to choose save rules, the preview pane and
 * the caption. DescribeProperties registers the streamed properties and their defaults.
 */
#include "host/dialogs/FileDialog.h"

#include "host/controls/Form.h"
#include "host/core/Strings.h"
#include "host/dialogs/DialogPosition.h"
#include "host/streaming/TypInfo.h"

namespace tarvo {

namespace {

const TEnumNames& OpenOptionNames()
{
    // There is one name for each TOpenOption, in the order of the enumerators; the table is built
    // once, on first use.
    static const TEnumNames names { "ofReadOnly", "ofOverwritePrompt", "ofHideReadOnly", "ofNoChangeDir",
        "ofShowHelp", "ofNoValidate", "ofAllowMultiSelect", "ofExtensionDifferent", "ofPathMustExist",
        "ofFileMustExist", "ofCreatePrompt", "ofShareAware", "ofNoReadOnlyReturn", "ofNoTestFileCreate",
        "ofNoNetworkButton", "ofNoLongNames", "ofOldStyleDialog", "ofNoDereferenceLinks", "ofEnableIncludeNotify",
        "ofEnableSizing", "ofDontAddToRecent", "ofForceShowHidden" };
    return names;
}

} // namespace

TOpenDialog::TOpenDialog(TComponent* owner)
    : TComponent(owner)
    , FFiles(std::make_unique<TStringList>())
{
}

TOpenDialog::~TOpenDialog() = default;

void TOpenDialog::DescribeProperties(TPropertyList<TOpenDialog>& p)
{
    p.Inherit<TComponent>();
    p.String("DefaultExt", &TOpenDialog::DefaultExt, &TOpenDialog::SetDefaultExt);
    p.String("FileName", &TOpenDialog::FileName, &TOpenDialog::SetFileName);
    p.String("Filter", &TOpenDialog::Filter, &TOpenDialog::SetFilter);
    // The 1 matches FFilterIndex's initial value.
    p.Int("FilterIndex", &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex, 1);
    p.String("InitialDir", &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir);
    p.Set("Options", &TOpenDialog::Options, &TOpenDialog::SetOptions, DefaultOpenOptions, OpenOptionNames());
    p.String("Title", &TOpenDialog::Title, &TOpenDialog::SetTitle);
}

bool TOpenDialog::Execute()
{
    TFilePickerSettings settings;
    settings.Kind = Kind();
    settings.Preview = ShowsPreview();
    settings.Title = FTitle.empty() ? DefaultTitle() : FTitle;
    settings.Filter = FFilter;
    settings.FilterIndex = FFilterIndex;
    settings.FileName = FFileName;
    settings.InitialDir = FInitialDir;
    // Saving follows Kind, so both save subclasses get the default-extension and overwrite rules
    // without extra code.
    settings.Rules.Saving = Kind() == fdSave;
    settings.Rules.DefaultExt = FDefaultExt;
    settings.Rules.FileMustExist = FOptions.Contains(ofFileMustExist);
    settings.Rules.PathMustExist = FOptions.Contains(ofPathMustExist);
    settings.Rules.OverwritePrompt = FOptions.Contains(ofOverwritePrompt);
    settings.Hidden = FOptions.Contains(ofForceShowHidden) ? hfShow : hfHide;

    // The form has no owner and lives only for this call.
    TFilePickerForm form(nullptr, settings);
    PlaceDialog(form);
    // Any result other than mrOk leaves every property and Files unchanged.
    if (form.ShowModal() != mrOk)
        return false;
    FFileName = form.FileName();
    FFilterIndex = form.FilterIndex();
    // Files always ends up holding exactly the one chosen name.
    FFiles->Clear();
    FFiles->Add(FFileName);
    return true;
}

void TSaveDialog::DescribeProperties(TPropertyList<TSaveDialog>& p) { p.Inherit<TOpenDialog>(); }

TOpenPictureDialog::TOpenPictureDialog(TComponent* owner)
    : TOpenDialog(owner)
{
    SetFilter(PictureFilter);
}

void TOpenPictureDialog::DescribeProperties(TPropertyList<TOpenPictureDialog>& p)
{
    p.Inherit<TOpenDialog>();
    // The picture filter set by the constructor is recorded as the default for this class.
    p.DefaultString("Filter", PictureFilter);
}

void TSavePictureDialog::DescribeProperties(TPropertyList<TSavePictureDialog>& p)
{
    p.Inherit<TOpenPictureDialog>();
}

} // namespace tarvo
