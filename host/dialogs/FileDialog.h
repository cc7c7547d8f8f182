#pragma once

// The file dialogs: components placed on a form (or made in code) whose
// Execute shows our own file picker modally.

#include "host/core/Component.h"
#include "host/core/Set.h"
#include "host/dialogs/FilePickerForm.h"

#include <memory>
#include <string>

namespace tarvo {

class TStrings;
template<typename T>
class TPropertyList;

// The options form files may hold. The picker honours ofOverwritePrompt
// (save dialogs), ofFileMustExist, ofPathMustExist and ofForceShowHidden;
// it has no read-only check box, so ofReadOnly and ofHideReadOnly change
// nothing, and it never changes the working folder (ofNoChangeDir is how
// it always behaves). The rest are accepted and have no effect.
enum TOpenOption {
    ofReadOnly,
    ofOverwritePrompt,
    ofHideReadOnly,
    ofNoChangeDir,
    ofShowHelp,
    ofNoValidate,
    ofAllowMultiSelect,
    ofExtensionDifferent,
    ofPathMustExist,
    ofFileMustExist,
    ofCreatePrompt,
    ofShareAware,
    ofNoReadOnlyReturn,
    ofNoTestFileCreate,
    ofNoNetworkButton,
    ofNoLongNames,
    ofOldStyleDialog,
    ofNoDereferenceLinks,
    ofEnableIncludeNotify,
    ofEnableSizing,
    ofDontAddToRecent,
    ofForceShowHidden,
};
using TOpenOptions = TSet<TOpenOption>;

inline constexpr TOpenOptions DefaultOpenOptions { ofHideReadOnly, ofEnableSizing };

// Asks for a file to open. Execute shows the picker: it starts in
// InitialDir, else in the folder of FileName, else in the working folder;
// it lists the files that match the chosen Filter item (FilterIndex counts
// from 1). On OK, Execute returns true with FileName the full path of the
// file, Files holding it and FilterIndex the item chosen last; on Cancel
// it returns false and changes nothing.
class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* owner);
    ~TOpenDialog() override;
    static void DescribeProperties(TPropertyList<TOpenDialog>& p);

    const std::string& DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const std::string& value) { FDefaultExt = value; }
    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& value) { FFileName = value; }
    const std::string& Filter() const { return FFilter; }
    void SetFilter(const std::string& value) { FFilter = value; }
    int FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int value) { FFilterIndex = value; }
    const std::string& InitialDir() const { return FInitialDir; }
    void SetInitialDir(const std::string& value) { FInitialDir = value; }
    TOpenOptions Options() const { return FOptions; }
    void SetOptions(TOpenOptions value) { FOptions = value; }
    // The caption of the picker; empty shows DefaultTitle.
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& value) { FTitle = value; }
    // The files chosen by the last Execute.
    TStrings* Files() const { return FFiles.get(); }

    virtual bool Execute();

protected:
    virtual TFileDialogKind Kind() const { return fdOpen; }
    virtual bool ShowsPreview() const { return false; }
    virtual std::string DefaultTitle() const { return "Open"; }

private:
    std::string FDefaultExt;
    std::string FFileName;
    std::string FFilter;
    int FFilterIndex { 1 };
    std::string FInitialDir;
    TOpenOptions FOptions { DefaultOpenOptions };
    std::string FTitle;
    std::unique_ptr<TStrings> FFiles;
};

// Asks for a file name to save under: OK says "Save", a name without
// extension gets DefaultExt, and with ofOverwritePrompt an existing file
// is replaced only after the user agrees.
class TSaveDialog : public TOpenDialog {
public:
    using TOpenDialog::TOpenDialog;
    static void DescribeProperties(TPropertyList<TSaveDialog>& p);

protected:
    TFileDialogKind Kind() const override { return fdSave; }
    std::string DefaultTitle() const override { return "Save As"; }
};

// The filter for the picture dialogs: the image files the toolkit reads.
inline constexpr const char* PictureFilter
    = "All images (*.bmp;*.png)|*.bmp;*.png|Bitmaps (*.bmp)|*.bmp|PNG images (*.png)|*.png";

// An open dialog for pictures: its filter lists images and a pane beside
// the list previews the selected one, scaled to fit, with its size.
class TOpenPictureDialog : public TOpenDialog {
public:
    explicit TOpenPictureDialog(TComponent* owner);
    static void DescribeProperties(TPropertyList<TOpenPictureDialog>& p);

protected:
    bool ShowsPreview() const override { return true; }
};

class TSavePictureDialog : public TOpenPictureDialog {
public:
    using TOpenPictureDialog::TOpenPictureDialog;
    static void DescribeProperties(TPropertyList<TSavePictureDialog>& p);

protected:
    TFileDialogKind Kind() const override { return fdSave; }
    std::string DefaultTitle() const override { return "Save As"; }
};

} // namespace tarvo
