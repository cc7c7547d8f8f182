#pragma once

#include "host/designer/PropertyEditor.h"

#include <functional>
#include <memory>
#include <string>

namespace tarvo {

// The editor of a selected component: the verbs of its context menu and
// the action of a double-click (Edit). Derived editors inherit the
// constructor (using TComponentEditor::TComponentEditor).
class TComponentEditor {
public:
    TComponentEditor(TComponent* component, IDesigner* designer);
    virtual ~TComponentEditor() = default;
    TComponentEditor(const TComponentEditor&) = delete;
    TComponentEditor& operator=(const TComponentEditor&) = delete;

    // The component the editor was opened on.
    TComponent* Component() const { return FComponent; }
    IDesigner* GetDesigner() const { return FDesigner; }

    // The double-click action; here, the first verb when there is one.
    virtual void Edit();
    virtual void ExecuteVerb(int index);
    // The menu text of verb index; empty outside 0..GetVerbCount-1.
    virtual std::string GetVerb(int index);
    virtual int GetVerbCount();
    // Puts the component on the clipboard for a designer that has no
    // format of its own; the designer's copy does the real work.
    virtual void Copy();

protected:
    void Modified();

private:
    TComponent* FComponent;
    IDesigner* FDesigner;
};

// The editor of a component that registered none: Edit walks the
// component's properties, through their registered editors in the order
// the inspector shows them, and hands each to EditProperty until that
// clears continueWalk. EditProperty does nothing here; a derived editor
// picks the property it edits.
class TDefaultEditor : public TComponentEditor {
public:
    using TComponentEditor::TComponentEditor;
    void Edit() override;

protected:
    virtual void EditProperty(TPropertyEditor& prop, bool& continueWalk);
};

struct TComponentEditorClass {
    std::string ClassName;
    std::function<std::unique_ptr<TComponentEditor>(TComponent*, IDesigner*)> Create;
    explicit operator bool() const { return static_cast<bool>(Create); }
};

template<typename E>
TComponentEditorClass ComponentEditorClass()
{
    static_assert(std::derived_from<E, TComponentEditor>, "a component editor derives from TComponentEditor");
    return { detail::TypeName(typeid(E)), [](TComponent* component, IDesigner* designer) -> std::unique_ptr<TComponentEditor> {
                return std::make_unique<E>(component, designer);
            } };
}

} // namespace tarvo
