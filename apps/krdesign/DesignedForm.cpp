/*
 * Holds the designed form as a document: it owns the form, the selection, undo and redo steps and
 * where non-control components show as icons. Each change is found by writing the whole form to
 * text and comparing it with the last text. When they differ, the old text and the selection names
 * go onto the undo list. Undo, redo and paste read a text back into the same form (Reload), so
 * component pointers go stale and OnReloaded fires, while New and Open install a new form and hand
 * the old one to OnFormReplaced. A watcher component receives the free notices of the selected
 * components, so a component that goes also leaves the selection.
 */
#include "apps/krdesign/DesignedForm.h"

#include "apps/krdesign/FormText.h"
#include "host/controls/Clipboard.h"
#include "host/controls/Form.h"
#include "host/core/Exceptions.h"
#include "host/core/FileUtils.h"
#include "host/core/Streams.h"
#include "host/core/Unicode.h"
#include "host/streaming/ClassRegistry.h"
#include "host/streaming/FormReader.h"
#include "host/streaming/FormWriter.h"

#include <algorithm>
#include <optional>
#include <set>

namespace tarvo::krdesign {

// Tells the document when a selected component goes, so that the
// selection never holds a deleted one.
class TSelectionWatcher : public TComponent {
public:
    // The watcher has no owner; the document holds it and registers it with each selected
    // component through FreeNotification.
    explicit TSelectionWatcher(std::function<void(TComponent*)> onRemove)
        : TComponent(nullptr)
        , FOnRemove(std::move(onRemove))
    {
    }

protected:
    void Notification(TComponent* component, TOperation operation) override
    {
        // The base class handles the notice first; the callback (the document's Forget) then runs
        // only for removals.
        TComponent::Notification(component, operation);
        if (operation == opRemove && FOnRemove)
            FOnRemove(component);
    }

private:
    std::function<void(TComponent*)> FOnRemove;
};

namespace {

// C++ division truncates toward zero, so a negative quotient that is not exact is stepped down by
// one. For example FloorDiv(-3, 8): q is 0, the remainder is -3 and the signs differ, so the
// result is -1; FloorDiv(5, 8) stays 0.
int FloorDiv(int value, int divisor)
{
    int q = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? q - 1 : q;
}

std::string Lower(std::string_view text) { return AnsiLowerCase(text); }

// Reads in chunks until Read returns 0, appending exactly the byte count each read reports.
std::string ReadFileText(const std::string& fileName)
{
    TFileStream stream(fileName, fmOpenRead);
    std::string text;
    char buffer[65536];
    while (int64_t n = stream.Read(buffer, sizeof buffer))
        text.append(buffer, static_cast<size_t>(n));
    return text;
}

// The class a form file's root names ("object Form1: TForm"), or empty.
std::string RootClassName(std::string_view text)
{
    // Only the first non-blank line is tried: it gets a closing "end" so it parses as a one-block
    // text. A parse error, or a line that gives no block, yields an empty name.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = std::min(text.find('\n', start), text.size());
        std::string line(text.substr(start, end - start));
        start = end + 1;
        if (Trim(line).empty())
            continue;
        try {
            TFormText header(line + "\nend\n");
            if (!header.Blocks().empty())
                return header.Blocks().front().ClassName;
        } catch (const EParserError&) {
        }
        break;
    }
    return {};
}

// Sets the published properties of target back to those of a fresh object
// of its class (defaults), sub-objects and lists included; references are
// cleared. The name stays.
void ResetProperties(TPersistent* target, TPersistent* fresh, const TClassInfo& info, TComponent* root)
{
    // Read-only properties and Name are skipped, so the component keeps its identity while its
    // values go back to the fresh object's.
    for (const TPropInfo* prop : info.Properties()) {
        if (prop->ReadOnly() || AnsiSameText(prop->Name(), "Name"))
            continue;
        switch (prop->Kind()) {
        case pkInteger:
        case pkBoolean:
        case pkEnum:
        case pkSet:
        case pkColor:
        case pkString:
            // A value without a default is always written, so the text
            // read next sets it anyway.
            if (prop->HasDefault())
                prop->SetAsText(target, prop->GetAsText(fresh), root);
            break;
        // The target's sub-object or list is set from the fresh object's, so items the old text
        // added do not survive into the next read.
        case pkPersistent:
        case pkStrings:
            if (TPersistent* value = prop->GetObject(fresh))
                prop->SetObject(target, value);
            break;
        case pkComponent:
            prop->SetComponent(target, nullptr);
            break;
        }
    }
}

// A null class is no control, so a block whose class is not registered counts among the other
// components when pasting.
bool IsControlClass(const TClassInfo* info) { return info && info->InheritsFrom(ClassInfo<TControl>()); }

// The value of a "Name = value" line at the property level of a block, or
// -1 when the line is not there.
size_t FindPropertyLine(const std::vector<std::string>& lines, const TObjectBlock& block, std::string_view name)
{
    // Property lines lie between the block's header and its first child block, or its end line
    // when it has none. Lines not indented past the block are skipped. The name must be followed
    // by a space or '=', so "Left" does not match "LeftMargin"; the comparison ignores case.
    size_t end = block.Children.empty() ? block.Last : block.Children.front().First;
    for (size_t i = block.First + 1; i < end; ++i) {
        std::string_view line = lines[i];
        size_t indent = LineIndent(line);
        if (indent <= block.Indent)
            continue;
        line.remove_prefix(indent);
        if (line.size() > name.size() && AnsiSameText(line.substr(0, name.size()), name)
            && (line[name.size()] == ' ' || line[name.size()] == '='))
            return i;
    }
    return std::string::npos;
}

// Parses what follows the first '='; std::stoi skips the leading blanks, so "  Left = 40" gives
// 40. A line with no '=' or no number gives 0.
int IntValue(const std::string& line)
{
    size_t eq = line.find('=');
    try {
        return eq == std::string::npos ? 0 : std::stoi(line.substr(eq + 1));
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

// Rounds to the nearest grid line, halves upward, and works for negative values too. With GridSize
// 8, for example: 11 gives FloorDiv(15, 8) = 1, so 8; 12 gives 16; -5 gives FloorDiv(-1, 8) = -1,
// so -8.
int SnapToGrid(int value) { return FloorDiv(value + GridSize / 2, GridSize) * GridSize; }

// Always the next line strictly beyond value, so a value already on a line moves a full step. With
// GridSize 8, for example: forward from 13 or 16 gives 16 or 24; backward, ceil(value / 8) * 8 -
// 8, from 13 or 16 gives 8 both times.
int NextGridLine(int value, int direction)
{
    if (direction > 0)
        return (FloorDiv(value, GridSize) + 1) * GridSize;
    return -FloorDiv(-value, GridSize) * GridSize - GridSize;
}

// The watcher must exist before New, because Install registers it with the new form.
TDesignedForm::TDesignedForm()
    : FWatcher(std::make_unique<TSelectionWatcher>([this](TComponent* c) { Forget(c); }))
{
    New();
}

TDesignedForm::~TDesignedForm()
{
    // The selection is emptied first, so removal notices that arrive while the form is destroyed
    // find nothing in Forget and fire no callbacks.
    FSelection.clear();
    FForm.reset();
}

TComponent* TDesignedForm::Root() const { return FForm.get(); }

std::string TDesignedForm::DisplayName() const
{
    return FFileName.empty() ? std::string("Untitled") : ExtractFileName(FFileName);
}

// Loading and saving

std::unique_ptr<TForm> TDesignedForm::ReadForm(const std::string& text, const std::string& fileName) const
{
    // The class the file names, when it is a registered form class;
    // otherwise a plain form, and the reader says what does not fit.
    std::unique_ptr<TForm> form;
    // A registered class that inherits from TForm is created, so the file's own form class is
    // kept; any other name falls back to a plain TForm.
    if (const TClassInfo* info = FindClass(RootClassName(text)); info && info->InheritsFrom(ClassInfo<TForm>()))
        form.reset(dynamic_cast<TForm*>(info->Create().release()));
    if (!form)
        form = std::make_unique<TForm>(nullptr);
    // The form is put in design state before the text is read into it.
    form->SetDesigning(true);
    ReadComponentFromText(text, form.get(), fileName);
    return form;
}

void TDesignedForm::Install(std::unique_ptr<TForm> form, const std::string& fileName)
{
    // Notifications on the old selection are dropped before the old form is moved out.
    ClearSelectionQuietly();
    // The old form stays alive until the end of Install, so OnFormReplaced still receives a live
    // object; it is destroyed when old goes out of scope.
    std::unique_ptr<TForm> old = std::move(FForm);
    FForm = std::move(form);
    FFileName = fileName;
    // Undo and redo steps and icon positions belong to the previous document, so they are cleared.
    FUndo.clear();
    FRedo.clear();
    FIconPositions.clear();
    FCurrentText = WriteText();
    // Equal current and saved texts mark the new document as unmodified.
    FSavedText = FCurrentText;
    FSelection = { FForm.get() };
    FForm->FreeNotification(FWatcher.get());
    FSelectionNames = SelectionNames();
    // Resizes made while Reload sets the form's properties are not counted as changes.
    FForm->OnResize = [this](TObject*) {
        // The window system resized the form's window.
        if (!FReading)
            Modified();
    };
    if (OnFormReplaced)
        OnFormReplaced(old.get());
    if (OnSelectionChanged)
        OnSelectionChanged();
    if (OnModified)
        OnModified();
}

// Fires no OnSelectionChanged. It leaves the form selected without registering a notification on
// it.
void TDesignedForm::ClearSelectionQuietly()
{
    for (TComponent* c : FSelection)
        c->RemoveFreeNotification(FWatcher.get());
    FSelection.clear();
    if (FForm)
        FSelection.push_back(FForm.get());
}

void TDesignedForm::New()
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetDesigning(true);
    form->SetName("Form1");
    form->SetCaption("Form1");
    form->SetBounds(24, 24, 480, 360);
    Install(std::move(form), {});
}

void TDesignedForm::Open(const std::string& fileName)
{
    std::string text = ReadFileText(fileName);
    Install(ReadForm(text, fileName), fileName);
}

// The text is written before it is compared with the current text, so the file holds exactly what
// becomes the saved text.
void TDesignedForm::SaveAs(const std::string& fileName)
{
    std::string text = WriteText();
    SaveFileAtomically(fileName, [&](TStream& stream) { stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size())); });
    if (text != FCurrentText) {
        // Something changed without a notice (the window system moved the
        // form): it is one more step to undo.
        PushUndo({ FCurrentText, FSelectionNames });
        FRedo.clear();
    }
    FCurrentText = text;
    FSavedText = text;
    FFileName = fileName;
    if (OnModified)
        OnModified();
}

std::string TDesignedForm::WriteText() const { return WriteComponentToText(FForm.get()); }

// Rebuilds the components from text inside the existing form object. The scope clears FReading
// again even when reading throws.
void TDesignedForm::Reload(const std::string& text)
{
    struct TReadingScope {
        bool& Flag;
        explicit TReadingScope(bool& flag)
            : Flag(flag)
        {
            Flag = true;
        }
        ~TReadingScope() { Flag = false; }
    } scope(FReading);
    ClearSelectionQuietly();
    TForm& form = *FForm;
    // Deletes from the end. The loop relies on each deleted component leaving its owner's list, or
    // it would never end.
    while (form.ComponentCount() > 0)
        delete form.Components(form.ComponentCount() - 1);
    // Properties go back to the class defaults only when the form's class can be created;
    // otherwise the text is read over the current values.
    const TClassInfo* info = FindClassInfo(form);
    if (info && info->CanCreate()) {
        std::unique_ptr<TComponent> fresh = info->Create();
        ResetProperties(&form, fresh.get(), *info, &form);
    }
    ReadComponentFromText(text, &form, FFileName);
}

// Selection

std::vector<TPersistent*> TDesignedForm::GetSelections() const { return { FSelection.begin(), FSelection.end() }; }

// Keeps only components that are the form or are owned by it, each once; other objects are
// ignored.
void TDesignedForm::SetSelections(const std::vector<TPersistent*>& selection)
{
    std::vector<TComponent*> components;
    for (TPersistent* p : selection)
        if (auto* c = dynamic_cast<TComponent*>(p); c && (c == FForm.get() || c->Owner() == FForm.get()))
            if (std::find(components.begin(), components.end(), c) == components.end())
                components.push_back(c);
    SetSelectionList(std::move(components));
}

// For example {Form1, Button1} becomes {Button1}, and {} becomes {Form1}. An unchanged list
// returns early without firing OnSelectionChanged.
void TDesignedForm::SetSelectionList(std::vector<TComponent*> selection)
{
    // The form is selected alone or not at all.
    if (selection.size() > 1)
        std::erase(selection, FForm.get());
    if (selection.empty())
        selection.push_back(FForm.get());
    if (selection == FSelection)
        return;
    for (TComponent* c : FSelection)
        c->RemoveFreeNotification(FWatcher.get());
    FSelection = std::move(selection);
    for (TComponent* c : FSelection)
        c->FreeNotification(FWatcher.get());
    FSelectionNames = SelectionNames();
    if (OnSelectionChanged)
        OnSelectionChanged();
}

// When the form itself goes, the selection may be left empty. During Reload no callback fires.
void TDesignedForm::Forget(TComponent* component)
{
    auto it = std::find(FSelection.begin(), FSelection.end(), component);
    if (it == FSelection.end())
        return;
    FSelection.erase(it);
    if (FSelection.empty() && FForm && component != FForm.get())
        FSelection.push_back(FForm.get());
    if (!FReading && OnSelectionChanged)
        OnSelectionChanged();
}

bool TDesignedForm::IsSelected(const TComponent* component) const
{
    return std::find(FSelection.begin(), FSelection.end(), component) != FSelection.end();
}

void TDesignedForm::Select(TComponent* component) { SetSelectionList({ component ? component : FForm.get() }); }

// The form is never toggled. Toggling the last selected component off leaves the form selected,
// through SetSelectionList.
void TDesignedForm::ToggleSelected(TComponent* component)
{
    if (!component || component == FForm.get())
        return;
    std::vector<TComponent*> selection = FSelection;
    if (auto it = std::find(selection.begin(), selection.end(), component); it != selection.end())
        selection.erase(it);
    else
        selection.push_back(component);
    SetSelectionList(std::move(selection));
}

// A form that owns nothing leaves the form selected alone; otherwise the form is removed because
// more than one component is selected.
void TDesignedForm::SelectAll()
{
    std::vector<TComponent*> all;
    for (int i = 0; i < FForm->ComponentCount(); ++i)
        all.push_back(FForm->Components(i));
    SetSelectionList(std::move(all));
}

// Returns the controls a move or resize acts on. Controls inside another selected control are left
// out, because moving that control carries them. For example, with Panel1 and Button1 on it both
// selected, only Panel1 is returned.
std::vector<TControl*> TDesignedForm::MovableSelection() const
{
    std::vector<TControl*> controls;
    for (TComponent* c : FSelection) {
        auto* control = dynamic_cast<TControl*>(c);
        if (!control || control == FForm.get() || !control->Parent())
            continue;
        bool inside = false;
        for (TControl* p = control->Parent(); p && !inside; p = p->Parent())
            inside = IsSelected(p) && p != FForm.get();
        if (!inside)
            controls.push_back(control);
    }
    return controls;
}

// Undo steps store names rather than pointers, because Reload replaces every component.
std::vector<std::string> TDesignedForm::SelectionNames() const
{
    std::vector<std::string> names;
    for (TComponent* c : FSelection)
        names.push_back(c->Name());
    return names;
}

// Names match case-insensitively; a name that is no longer on the form is skipped.
std::vector<TComponent*> TDesignedForm::Named(const std::vector<std::string>& names) const
{
    std::vector<TComponent*> components;
    for (const std::string& name : names) {
        if (AnsiSameText(name, FForm->Name()))
            components.push_back(FForm.get());
        else if (TComponent* c = FForm->FindComponent(name))
            components.push_back(c);
    }
    return components;
}

// Changes

void TDesignedForm::Modified()
{
    if (!FReading)
        Changed();
}

// The undo step holds the selection names from before this change, since FSelectionNames is
// updated only afterwards. Identical text pushes nothing, but OnModified still fires.
void TDesignedForm::Changed()
{
    std::string text = WriteText();
    if (text != FCurrentText) {
        PushUndo({ std::move(FCurrentText), FSelectionNames });
        FRedo.clear();
        FCurrentText = std::move(text);
    }
    FSelectionNames = SelectionNames();
    if (OnModified)
        OnModified();
}

// A leading T or t is dropped, so "TKrButton" gives KrButton1, then KrButton2 and so on. A
// one-letter class name stays whole ("T1"), an empty one gives Component1, and a name equal to the
// form's is skipped.
std::string TDesignedForm::UniqueName(const std::string& className) const
{
    std::string base = className.size() > 1 && (className[0] == 'T' || className[0] == 't') ? className.substr(1) : className;
    if (base.empty())
        base = "Component";
    for (int n = 1;; ++n) {
        std::string name = base + std::to_string(n);
        if (!FForm->FindComponent(name) && !AnsiSameText(name, FForm->Name()))
            return name;
    }
}

// Walks down through windowed containers, making the point relative to each child. A child counts
// only if the form owns it, so the parts a control makes for itself yield their nearest form-owned
// ancestor. The walk stops outside a container's child clip area, where no child is, or at a
// non-windowed child.
TControl* TDesignedForm::ControlAt(TPoint at) const
{
    TControl* found = FForm.get();
    const TWinControl* container = FForm.get();
    TPoint p = at;
    while (container && PtInRect(container->ChildClipRect(), p)) {
        TControl* child = container->ControlAtPos(p, true);
        if (!child)
            break;
        p.X -= child->Left();
        p.Y -= child->Top();
        if (child->Owner() == FForm.get())
            found = child;
        container = child->Windowed() ? static_cast<const TWinControl*>(child) : nullptr;
    }
    return found;
}

// Returns the control under the point or its nearest ancestor that is the form, or that is
// windowed and accepts controls.
TWinControl* TDesignedForm::ContainerAt(TPoint at) const
{
    TControl* control = ControlAt(at);
    for (TControl* c = control; c; c = c->Parent())
        if (c == FForm.get() || (c->Windowed() && c->ControlStyle().Contains(csAcceptsControls)))
            return static_cast<TWinControl*>(c);
    return FForm.get();
}

TComponent* TDesignedForm::Place(const TClassInfo& componentClass, TPoint at, TSize size, bool snap)
{
    if (!componentClass.CanCreate())
        throw EComponentError("Cannot create a component of class " + componentClass.ClassName());
    // The form owns the new component; from here any failure deletes it and rethrows, so nothing
    // is recorded.
    TComponent* component = componentClass.Create(*FForm);
    try {
        component->SetName(UniqueName(componentClass.ClassName()));
        if (auto* control = dynamic_cast<TControl*>(component)) {
            // The deepest container under the point that takes the control;
            // a skin takes skinned controls only, and a skin goes onto a form.
            TWinControl* parent = nullptr;
            std::string refusal;
            // Tries containers outward, from the one under the point up to the form. SetParent
            // throwing means that container refuses the control; the first refusal's message is
            // kept for the error.
            for (TWinControl* c = ContainerAt(at); c && !parent; c = c == FForm.get() ? nullptr : c->Parent()) {
                try {
                    control->SetParent(c);
                    parent = c;
                } catch (const Exception& e) {
                    if (refusal.empty())
                        refusal = e.what();
                }
            }
            if (!parent)
                throw EComponentError(refusal);
            // The point is in form coordinates, so the position is made relative to the parent's
            // origin on the form before snapping.
            TPoint origin = parent->FormOrigin();
            int left = at.X - origin.X;
            int top = at.Y - origin.Y;
            if (snap) {
                left = SnapToGrid(left);
                top = SnapToGrid(top);
            }
            // A size of zero or less keeps the class's own default width or height.
            control->SetBounds(left, top, size.cx > 0 ? size.cx : control->Width(), size.cy > 0 ? size.cy : control->Height());
            // A new control's caption is its name, as users expect a fresh
            // button or label to show something.
            if (control->ControlStyle().Contains(csSetCaption))
                for (const char* name : { "Caption", "Text" })
                    if (const TPropInfo* prop = componentClass.FindProperty(name); prop && prop->Kind() == pkString) {
                        prop->SetString(control, component->Name());
                        break;
                    }
        } else {
            // Components that are not controls are not parented; they are remembered as an icon at
            // the point, unsnapped.
            SetIconPosition(component, at);
        }
    } catch (...) {
        delete component;
        throw;
    }
    // Changed runs before Select, so the undo step restores the selection from before the
    // placement.
    Changed();
    Select(component);
    return component;
}

void TDesignedForm::DeleteSelection()
{
    // Names are gathered rather than pointers. Deleting a container may already free what it
    // holds, and FindComponent simply misses those later.
    std::vector<std::string> names;
    std::vector<TControl*> pending;
    for (TComponent* c : FSelection)
        if (c != FForm.get()) {
            names.push_back(c->Name());
            if (auto* control = dynamic_cast<TControl*>(c))
                pending.push_back(control);
        }
    if (names.empty())
        return;
    // What a deleted container holds goes with it: its controls are the
    // form's components and would stay behind without a parent.
    while (!pending.empty()) {
        auto* w = dynamic_cast<TWinControl*>(pending.back());
        pending.pop_back();
        for (int i = 0; w && i < w->ControlCount(); ++i) {
            TControl* child = w->Controls(i);
            if (child->Owner() == FForm.get())
                names.push_back(child->Name());
            pending.push_back(child);
        }
    }
    // Clearing first means the Forget calls during deletion find nothing, and one
    // OnSelectionChanged fires at the end.
    ClearSelectionQuietly();
    for (const std::string& name : names)
        if (TComponent* c = FForm->FindComponent(name))
            delete c;
    Changed();
    if (OnSelectionChanged)
        OnSelectionChanged();
}

void TDesignedForm::CopySelection()
{
    // Copies each component's block from the current form text at indent 0; the form itself is
    // never copied, and with only the form selected the clipboard is left alone.
    TFormText form(WriteText());
    std::string text;
    for (TComponent* c : FSelection) {
        if (c == FForm.get())
            continue;
        // A component inside another selected one is copied with it.
        bool inside = false;
        if (auto* control = dynamic_cast<TControl*>(c))
            for (TControl* p = control->Parent(); p && p != FForm.get() && !inside; p = p->Parent())
                inside = IsSelected(p);
        if (inside)
            continue;
        if (const TObjectBlock* block = form.Find(c->Name()))
            text += form.BlockText(*block, 0);
    }
    if (!text.empty())
        Clipboard().SetAsText(text);
}

void TDesignedForm::CutSelection()
{
    CopySelection();
    DeleteSelection();
}

bool TDesignedForm::Paste()
{
    std::optional<TFormText> pasted;
    // A clipboard text that does not parse, or holds no block, pastes nothing and returns false.
    try {
        pasted.emplace(Clipboard().AsText());
    } catch (const EParserError&) {
        return false;
    }
    if (pasted->Blocks().empty())
        return false;

    // Where controls go: a selected container, else the container of the
    // first selected control, else the form.
    TWinControl* target = FForm.get();
    // A container counts as the target only when it is selected alone; otherwise the parent of the
    // first selected control is used.
    if (auto* w = dynamic_cast<TWinControl*>(Primary());
        w && w != FForm.get() && w->ControlStyle().Contains(csAcceptsControls) && FSelection.size() == 1)
        target = w;
    else if (auto* c = dynamic_cast<TControl*>(Primary()); c && c != FForm.get() && c->Parent())
        target = c->Parent();

    // Every name of the pasted text that the form has (or that the text
    // has twice) gets a fresh one; references among the pasted components
    // follow the new names.
    std::set<std::string> taken;
    for (int i = 0; i < FForm->ComponentCount(); ++i)
        taken.insert(Lower(FForm->Components(i)->Name()));
    taken.insert(Lower(FForm->Name()));
    std::map<std::string, std::string> renamed;
    std::vector<std::string> lines = pasted->Lines();
    std::vector<const TObjectBlock*> all;
    for (const TObjectBlock& block : pasted->Blocks())
        all.push_back(&block);
    // all grows while it is walked, so every nested block is visited breadth-first by index.
    for (size_t i = 0; i < all.size(); ++i)
        for (const TObjectBlock& child : all[i]->Children)
            all.push_back(&child);
    for (const TObjectBlock* block : all) {
        std::string name = block->Name;
        // An empty or taken name becomes the class name minus its first letter plus the first free
        // number; every name given is taken too, so names repeated within the text also differ.
        if (name.empty() || taken.contains(Lower(name))) {
            std::string base = block->ClassName.size() > 1 ? block->ClassName.substr(1) : block->ClassName;
            for (int n = 1;; ++n) {
                name = base + std::to_string(n);
                if (!taken.contains(Lower(name)))
                    break;
            }
        }
        taken.insert(Lower(name));
        if (name != block->Name) {
            renamed[Lower(block->Name)] = name;
            // Only the header line is rewritten, keeping the block's indent; renamed maps the
            // lowercased old name to the new one.
            lines[block->First] = std::string(block->Indent, ' ') + "object " + name + ": " + block->ClassName;
        }
    }
    // Component-valued properties at each block's own level that name a renamed component now name
    // its new one. References to components outside the pasted text stay as they are, and blocks
    // of unregistered classes are skipped.
    for (const TObjectBlock* block : all) {
        const TClassInfo* info = FindClass(block->ClassName);
        for (const TPropInfo* prop : info ? info->Properties() : std::vector<const TPropInfo*> {}) {
            size_t at = prop->Kind() == pkComponent ? FindPropertyLine(lines, *block, prop->Name()) : std::string::npos;
            if (at == std::string::npos)
                continue;
            size_t eq = lines[at].find('=');
            if (auto it = renamed.find(Lower(Trim(lines[at].substr(eq + 1)))); it != renamed.end())
                lines[at] = lines[at].substr(0, eq + 1) + " " + it->second;
        }
    }
    std::string joined;
    for (const std::string& line : lines)
        joined += line + '\n';
    TFormText renamedText(joined);

    // A pasted control that would cover one of the target's controls at
    // the same place moves on by a grid step until it covers none.
    std::set<std::pair<int, int>> places;
    for (int i = 0; i < target->ControlCount(); ++i)
        places.insert({ target->Controls(i)->Left(), target->Controls(i)->Top() });
    std::string controls, others;
    std::vector<std::string> topNames;
    for (const TObjectBlock& topBlock : renamedText.Blocks()) {
        topNames.push_back(topBlock.Name);
        std::string blockText = renamedText.BlockText(topBlock, 0);
        if (!IsControlClass(FindClass(topBlock.ClassName))) {
            others += blockText;
            continue;
        }
        TFormText one(blockText);
        const TObjectBlock& block = one.Blocks().front();
        std::vector<std::string> blockLines = one.Lines();
        size_t leftLine = FindPropertyLine(blockLines, block, "Left");
        size_t topLine = FindPropertyLine(blockLines, block, "Top");
        int left = leftLine == std::string::npos ? 0 : IntValue(blockLines[leftLine]);
        int top = topLine == std::string::npos ? 0 : IntValue(blockLines[topLine]);
        // For example, pasting Button1 at 40, 32 where the target already has a control at 40, 32
        // puts it at 40 + GridSize, 32 + GridSize, and repeats while that place is also taken.
        // Only top-level controls shift; other components keep their text.
        while (places.contains({ left, top })) {
            left += GridSize;
            top += GridSize;
        }
        places.insert({ left, top });
        // The old Left and Top lines are dropped and new ones are written right after the header
        // line.
        for (size_t i = 0; i < blockLines.size(); ++i) {
            if (i == leftLine || i == topLine)
                continue;
            controls += blockLines[i] + '\n';
            if (i == block.First)
                controls += "  Left = " + std::to_string(left) + "\n  Top = " + std::to_string(top) + '\n';
        }
    }

    // The new text: the controls at the end of the target's block, the
    // other components at the end of the form's.
    TFormText form(WriteText());
    const TObjectBlock& rootBlock = form.Blocks().front();
    // The target's block is found by name; if it is missing, the controls go into the form's
    // block.
    const TObjectBlock* targetBlock = target == FForm.get() ? &rootBlock : form.Find(target->Name());
    if (!targetBlock)
        targetBlock = &rootBlock;
    auto indented = [](const std::string& text, size_t indent) {
        std::string out;
        if (text.empty())
            return out;
        TFormText blocks(text);
        for (const TObjectBlock& block : blocks.Blocks())
            out += blocks.BlockText(block, indent);
        return out;
    };
    std::string text;
    const std::vector<std::string>& formLines = form.Lines();
    for (size_t i = 0; i < formLines.size(); ++i) {
        // Inserted before the block's end line, one level deeper. When the target is the form, the
        // controls come before the other components.
        if (i == targetBlock->Last)
            text += indented(controls, targetBlock->Indent + 2);
        if (i == rootBlock.Last)
            text += indented(others, rootBlock.Indent + 2);
        text += formLines[i] + '\n';
    }

    // Read into a fresh form first: a text that cannot be read changes
    // nothing.
    ReadForm(text, "the clipboard");
    // The snapshot is taken before Reload, since Reload replaces the components that the current
    // text and names describe.
    TSnapshot before { FCurrentText, FSelectionNames };
    Reload(text);
    PushUndo(std::move(before));
    FRedo.clear();
    // The current text comes from the form rather than from the inserted text, so the next
    // comparison in Changed matches what WriteText produces.
    FCurrentText = WriteText();
    if (OnReloaded)
        OnReloaded();
    // The pasted top-level components are selected by their new names.
    SetSelectionList(Named(topNames));
    FSelectionNames = SelectionNames();
    if (OnModified)
        OnModified();
    return true;
}

bool TDesignedForm::Nudge(TNudgeKind kind, int dx, int dy)
{
    std::vector<TControl*> controls = MovableSelection();
    if (controls.empty())
        return false;
    // The amounts are taken from the first movable control and applied alike to all, so the
    // selection keeps its layout and only the first lands on a grid line. For example, with
    // GridSize 8, nkMoveToGrid and dx = 1, a first control at Left 13 moves all controls by 3.
    TControl* first = controls.front();
    int moveX = 0, moveY = 0, growX = 0, growY = 0;
    switch (kind) {
    case nkMoveToGrid:
        moveX = dx ? NextGridLine(first->Left(), dx) - first->Left() : 0;
        moveY = dy ? NextGridLine(first->Top(), dy) - first->Top() : 0;
        break;
    case nkMovePixel:
        moveX = dx;
        moveY = dy;
        break;
    case nkSizeToGrid:
        // For sizing, the first control's right or bottom edge goes to the next grid line in the
        // direction of dx or dy.
        growX = dx ? NextGridLine(first->Left() + first->Width(), dx) - (first->Left() + first->Width()) : 0;
        growY = dy ? NextGridLine(first->Top() + first->Height(), dy) - (first->Top() + first->Height()) : 0;
        break;
    case nkSizePixel:
        growX = dx;
        growY = dy;
        break;
    }
    bool changed = false;
    for (TControl* c : controls) {
        // Width and height never go below 1.
        int width = std::max(1, c->Width() + growX);
        int height = std::max(1, c->Height() + growY);
        TRect before = c->BoundsRect();
        c->SetBounds(c->Left() + moveX, c->Top() + moveY, width, height);
        changed = changed || c->BoundsRect() != before;
    }
    if (changed)
        Changed();
    return changed;
}

// Undo and redo

void TDesignedForm::SetUndoLimit(size_t steps, size_t bytes)
{
    // Only the step count trims the list here; the byte limit takes effect at the next PushUndo.
    FUndoSteps = steps;
    FUndoBytes = bytes;
    while (FUndo.size() > FUndoSteps)
        FUndo.pop_front();
}

void TDesignedForm::PushUndo(TSnapshot snapshot)
{
    FUndo.push_back(std::move(snapshot));
    size_t bytes = 0;
    for (const TSnapshot& s : FUndo)
        bytes += s.Text.size();
    // The newest step always stays, however large.
    while (FUndo.size() > 1 && (FUndo.size() > FUndoSteps || bytes > FUndoBytes)) {
        bytes -= FUndo.front().Text.size();
        FUndo.pop_front();
    }
}

void TDesignedForm::Restore(const TSnapshot& snapshot)
{
    // Reloads the form and takes its current text from the form; OnReloaded tells holders of
    // component pointers that those are stale, then the stored selection is restored by name.
    Reload(snapshot.Text);
    FCurrentText = WriteText();
    if (OnReloaded)
        OnReloaded();
    SetSelectionList(Named(snapshot.Selection));
    FSelectionNames = SelectionNames();
    if (OnModified)
        OnModified();
}

void TDesignedForm::Undo()
{
    if (FUndo.empty())
        return;
    TSnapshot snapshot = std::move(FUndo.back());
    FUndo.pop_back();
    // The current state goes onto the redo list with the live selection names; Redo does the
    // reverse through PushUndo, so the undo limits apply there too.
    FRedo.push_back({ FCurrentText, SelectionNames() });
    Restore(snapshot);
}

void TDesignedForm::Redo()
{
    if (FRedo.empty())
        return;
    TSnapshot snapshot = std::move(FRedo.back());
    FRedo.pop_back();
    PushUndo({ FCurrentText, SelectionNames() });
    Restore(snapshot);
}

// Icons

bool TDesignedForm::IconPosition(const TComponent* component, TPoint& at) const
{
    auto it = FIconPositions.find(Lower(component->Name()));
    if (it == FIconPositions.end())
        return false;
    at = it->second;
    return true;
}

void TDesignedForm::SetIconPosition(const TComponent* component, TPoint at)
{
    FIconPositions[Lower(component->Name())] = at;
}

} // namespace tarvo::krdesign
