#pragma once

// The designer's main window: the menu, the component palette, a list of
// the form's components, the property inspector bound to the document,
// and a status line. The designed form is a window of its own beside it.
//
//   File  Edit  Help
//   | Tarvo Surfaces | Standard | Dialogs |
//   [->] [btn] [chk] ...
//   [ PlayButton: TKrButton            v ]
//   Name          | value
//   ...           | ...
//   PlayButton: TKrButton   348, 130   52 x 52
//
// The title names the form's file, with a "*" while it has unsaved changes.
// New, Open and closing the designer ask whether to save those first.

#include "host/controls/Form.h"

#include <memory>
#include <string>

namespace tarvo {
class TComboBox;
class TComponentEditor;
class TMainMenu;
class TMenuItem;
class TObjectInspector;
class TPanel;
class TPopupMenu;
}

namespace tarvo::krdesign {

class TComponentPalette;
class TDesignSurface;
class TDesignedForm;
class TPackageLoader;

class TDesignerWindow : public TForm {
public:
    // packages (may be nil) is what Help > Packages shows.
    explicit TDesignerWindow(const TPackageLoader* packages);
    ~TDesignerWindow() override;

    TDesignedForm& Document() const { return *FDocument; }
    TDesignSurface& Surface() const { return *FSurface; }
    TComponentPalette* Palette() const { return FPalette; }
    TObjectInspector* Inspector() const { return FInspector; }
    TComboBox* ComponentList() const { return FComponentList; }
    TMainMenu* MainMenu() const { return FMainMenu; }
    TPopupMenu* ContextMenu() const { return FContextMenu; }
    // The menu item with that caption path ("Edit|Undo"), accelerators
    // left out; nil when there is none.
    TMenuItem* MenuItem(const std::string& path) const;
    std::string StatusText() const;

    // Shows this window and the designed form.
    void ShowDesigner();

    // The commands of the menu.
    void NewForm();
    // Asks for a file (save changes first) and opens it.
    void Open();
    // Opens a file; a file that fails to read is reported in a message box
    // and the open form stays. Returns whether the file was opened.
    bool OpenFile(const std::string& fileName);
    // Saves to the form's file (asks for one when it has none). Returns
    // false when the user cancelled or the file could not be written.
    bool Save();
    bool SaveAs();
    void Undo();
    void Redo();
    void Cut();
    void Copy();
    void Paste();
    void Delete();
    void SelectAll();
    void ShowPackages();
    // Whether the form may go: true when it has no unsaved changes, or the
    // user saved them or chose to drop them.
    bool CloseQuery();

protected:
    void BoundsChanged() override;

private:
    void BuildMenu();
    void Layout();
    void FormReplaced(TForm* old);
    void SelectionChanged();
    void Modified();
    void Reloaded();
    void UpdateTitle();
    void UpdateMenu();
    void FillComponentList();
    void ShowStatus(const std::string& text);
    void ShowSelectionStatus();
    void ShowError(const std::string& text);
    void OpenContextMenu(TPoint screen);
    void EditComponent(TComponent* component);
    void RunEditor(const std::function<void()>& action);
    // The menu's shortcuts, for the keys the designed form gets.
    bool RunShortCut(uint16_t key, TShiftState shift);

    std::unique_ptr<TDesignedForm> FDocument;
    std::unique_ptr<TDesignSurface> FSurface;
    const TPackageLoader* FPackages;
    TMainMenu* FMainMenu { nullptr };
    TPopupMenu* FContextMenu { nullptr };
    TComponentPalette* FPalette { nullptr };
    TPanel* FListPanel { nullptr };
    TComboBox* FComponentList { nullptr };
    TObjectInspector* FInspector { nullptr };
    TPanel* FStatus { nullptr };
    // The editor whose verbs the context menu shows.
    std::unique_ptr<TComponentEditor> FContextEditor;
    bool FFillingList { false };
};

} // namespace tarvo::krdesign
