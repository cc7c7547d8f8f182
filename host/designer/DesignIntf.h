#pragma once

// What property and component editors see of the designer that hosts them.

#include "host/core/Component.h"
#include "host/core/Set.h"

#include <functional>
#include <string>
#include <vector>

namespace tarvo {

// How the property inspector treats a property, as its editor reports it.
enum TPropertyAttribute {
    paValueList,     // GetValues offers the values to choose from (a drop-down list)
    paSubProperties, // GetProperties offers sub-properties (an expandable row)
    paDialog,        // Edit opens a dialog (an ellipsis button)
    paMultiSelect,   // shown when several components are selected
    paSortList,      // the value list is shown sorted
    paReadOnly,      // the value text cannot be typed
    paRevertable,    // the value has a default it can go back to
};
using TPropertyAttributes = TSet<TPropertyAttribute>;

using TGetStrProc = std::function<void(const std::string& value)>;

// The designer of one form (or other root component): the editors tell it
// when they changed something, and ask it for the form and the selection.
class IDesigner {
public:
    virtual ~IDesigner() = default;

    // Marks the form as changed, so that it is saved.
    virtual void Modified() = 0;
    // The designed form; component references are looked up among the
    // components it owns.
    virtual TComponent* Root() const = 0;
    // The selected components or sub-objects, first first.
    virtual std::vector<TPersistent*> GetSelections() const = 0;
    virtual void SetSelections(const std::vector<TPersistent*>& selection) = 0;
    void SelectComponent(TPersistent* instance)
    {
        SetSelections(instance ? std::vector<TPersistent*> { instance } : std::vector<TPersistent*> {});
    }
};

// A designer that keeps its selection and counts changes: the whole designer
// of a tool that needs nothing more, and a base for one that does.
class TDesigner : public IDesigner {
public:
    explicit TDesigner(TComponent* root = nullptr)
        : FRoot(root)
    {
    }

    void Modified() override
    {
        ++FModifiedCount;
        if (OnModified)
            OnModified();
    }
    TComponent* Root() const override { return FRoot; }
    void SetRoot(TComponent* root) { FRoot = root; }
    std::vector<TPersistent*> GetSelections() const override { return FSelection; }
    void SetSelections(const std::vector<TPersistent*>& selection) override
    {
        FSelection = selection;
        if (OnSelectionChanged)
            OnSelectionChanged();
    }

    // How often Modified was called.
    int ModifiedCount() const { return FModifiedCount; }

    std::function<void()> OnModified;
    std::function<void()> OnSelectionChanged;

private:
    TComponent* FRoot;
    std::vector<TPersistent*> FSelection;
    int FModifiedCount { 0 };
};

} // namespace tarvo
