#pragma once

// The document of the designer: one designed form, apart from how it is
// drawn and how the user reaches it.
//
// The designed root is a TForm (or a registered descendant) with
// csDesigning, which every component it owns inherits, so skins and
// skinned controls show their design-time look. The document keeps the
// form's file name, the selection (it is the IDesigner of the property and
// component editors), and the form's text as the form writer writes it:
// the last saved text, and the current text, taken again after every
// change. The form is modified while the two differ.
//
// Undo and redo keep snapshots: before each change the current text and
// the selection (by names) go onto the undo stack. Undoing reads the
// snapshot back into the same form (its components are deleted, its own
// properties set back to their defaults, then the text is read), so the
// form's window stays where it is. Opening a file reads it into a fresh
// form first and replaces the open one only when the whole file was read.

#include "host/controls/Control.h"
#include "host/designer/DesignIntf.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tarvo {
class TClassInfo;
class TForm;
}

namespace tarvo::krdesign {

class TSelectionWatcher;

// The grid that placing, dragging and arrow keys snap to.
inline constexpr int GridSize = 8;
// The multiple of GridSize nearest to value.
int SnapToGrid(int value);
// The next multiple of GridSize from value in direction (+1 or -1).
int NextGridLine(int value, int direction);

// Where the changes of an arrow key go.
enum TNudgeKind {
    nkMoveToGrid, // move to the next grid line
    nkMovePixel,  // move by one pixel
    nkSizeToGrid, // move the right or bottom edge to the next grid line
    nkSizePixel,  // move the right or bottom edge by one pixel
};

class TDesignedForm : public IDesigner {
public:
    // A new, empty form.
    TDesignedForm();
    ~TDesignedForm() override;
    TDesignedForm(const TDesignedForm&) = delete;
    TDesignedForm& operator=(const TDesignedForm&) = delete;

    TForm* Form() const { return FForm.get(); }
    TComponent* Root() const override;
    // The file the form was read from or saved to; empty for a new form.
    const std::string& FileName() const { return FFileName; }
    // The file's name without its folder, or "Untitled".
    std::string DisplayName() const;
    bool IsModified() const { return FCurrentText != FSavedText; }
    // The form's text as of the last change.
    const std::string& Text() const { return FCurrentText; }

    // Replaces the form with a new empty one (nothing is asked here).
    void New();
    // Reads a form file into a fresh form and puts it in place of the open
    // one. Raises the reader's error (EParserError names the file and the
    // line) or the file's; the open form is then untouched.
    void Open(const std::string& fileName);
    // Writes the form to fileName (atomically) and makes it the form's file.
    void SaveAs(const std::string& fileName);

    // The selection, never empty: when nothing else is selected, the form
    // itself is.
    std::vector<TPersistent*> GetSelections() const override;
    void SetSelections(const std::vector<TPersistent*>& selection) override;
    const std::vector<TComponent*>& Selection() const { return FSelection; }
    bool IsSelected(const TComponent* component) const;
    void Select(TComponent* component);
    // Shift+click: adds the component, or takes it out of the selection.
    void ToggleSelected(TComponent* component);
    void SelectAll();
    // The first selected component, the one the inspector shows.
    TComponent* Primary() const { return FSelection.front(); }
    // The selected controls that move and size: not the form, and not one
    // inside another selected control (it moves with that one).
    std::vector<TControl*> MovableSelection() const;

    // The IDesigner's notice of a change (editors call it after theirs):
    // takes the form's text again and, when it changed, keeps the text
    // before the change for undo.
    void Modified() override;
    // Creates a component of the class, named uniquely (KrButton1, ...).
    // A control goes onto the deepest container under the form point at
    // that takes it (a skin, panel or group box; the form at last), at the
    // point (snapped to the grid when snap is on) with the given size (its
    // own default size for a zero). A component that is no control stays
    // without a parent; the point is where its icon shows. Selects it and
    // returns it; raises the class's error when no container takes it.
    TComponent* Place(const TClassInfo& componentClass, TPoint at, TSize size, bool snap);
    void DeleteSelection();
    // The selected components (and what they hold) as form-file text on
    // the clipboard.
    void CopySelection();
    void CutSelection();
    // Pastes the components on the clipboard into the selected container
    // (or the container of the selection): names that are taken get new
    // ones, controls that would cover one of the same place move down and
    // right by a grid step. Returns false when the clipboard holds no
    // components; raises the reader's error when they cannot be read,
    // changing nothing.
    bool Paste();
    // An arrow key: dx, dy is its direction. Returns whether anything moved.
    bool Nudge(TNudgeKind kind, int dx, int dy);

    // The undo stack keeps at most this many steps and this many bytes of
    // text, dropping the oldest steps first (a form with large pictures
    // takes that much per step).
    static constexpr size_t DefaultUndoSteps = 500;
    static constexpr size_t DefaultUndoBytes = size_t { 96 } << 20;
    void SetUndoLimit(size_t steps, size_t bytes);

    bool CanUndo() const { return !FUndo.empty(); }
    size_t UndoCount() const { return FUndo.size(); }
    bool CanRedo() const { return !FRedo.empty(); }
    void Undo();
    void Redo();

    // A name no component of the form has: the class name without its T
    // and the first free number (TKrButton: KrButton1, KrButton2, ...).
    std::string UniqueName(const std::string& className) const;
    // The deepest control of the form under a form point (the form when no
    // other is there); parts of a control that are no components of the
    // form (a radio group's buttons) count as that control.
    TControl* ControlAt(TPoint at) const;
    // The deepest control under the point that holds other controls.
    TWinControl* ContainerAt(TPoint at) const;

    // Where the icon of a component that is no control shows (form
    // coordinates); the designer's own record, not part of the form file.
    bool IconPosition(const TComponent* component, TPoint& at) const;
    void SetIconPosition(const TComponent* component, TPoint at);

    // The selection changed.
    std::function<void()> OnSelectionChanged;
    // The form's text, file name or undo state changed.
    std::function<void()> OnModified;
    // New or Open put another form in place; the old one is passed and
    // goes when the handler returns.
    std::function<void(TForm* old)> OnFormReplaced;
    // Undo, redo or paste read the form again: every component is new.
    std::function<void()> OnReloaded;

private:
    struct TSnapshot {
        std::string Text;
        std::vector<std::string> Selection;
    };

    std::unique_ptr<TForm> ReadForm(const std::string& text, const std::string& fileName) const;
    void Install(std::unique_ptr<TForm> form, const std::string& fileName);
    void Reload(const std::string& text);
    void Restore(const TSnapshot& snapshot);
    // Keeps what stood before a change for undo, when the text changed.
    void Changed();
    void PushUndo(TSnapshot snapshot);
    std::string WriteText() const;
    std::vector<std::string> SelectionNames() const;
    std::vector<TComponent*> Named(const std::vector<std::string>& names) const;
    void SetSelectionList(std::vector<TComponent*> selection);
    // Selects the form alone without telling anyone (the components are
    // about to go).
    void ClearSelectionQuietly();
    void Forget(TComponent* component);

    std::unique_ptr<TForm> FForm;
    std::string FFileName;
    std::string FCurrentText;
    std::string FSavedText;
    std::vector<TComponent*> FSelection;
    // The selection as it stood at the last change, for the next snapshot.
    std::vector<std::string> FSelectionNames;
    std::deque<TSnapshot> FUndo;
    std::vector<TSnapshot> FRedo;
    size_t FUndoSteps { DefaultUndoSteps };
    size_t FUndoBytes { DefaultUndoBytes };
    std::map<std::string, TPoint> FIconPositions;
    std::unique_ptr<TSelectionWatcher> FWatcher;
    // Set while the form is read: its changes are not the user's.
    bool FReading { false };
};

} // namespace tarvo::krdesign
