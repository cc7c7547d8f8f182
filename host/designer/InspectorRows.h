#pragma once

#include "host/designer/PropertyEditor.h"

#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

// One row of the property inspector: a property of the selection or a
// sub-property of an expanded row.
struct TInspectorRow {
    TPropertyEditorPtr Editor;
    std::string Name;
    // The names from the top row down, joined by dots: "ClipRect.Left".
    std::string Path;
    int Level { 0 };
    TPropertyAttributes Attributes;
    bool Expanded { false };

    bool Expandable() const { return Attributes.Contains(paSubProperties); }
};

// The rows the inspector shows for a selection, with what is expanded: the
// inspector's state apart from its drawing.
class TInspectorRows {
public:
    // Rebuilds the rows for the selection; expanded paths stay expanded.
    void Load(const std::vector<TPersistent*>& selection, IDesigner* designer);
    // Rebuilds the rows for the same selection, after a change that may
    // have replaced sub-objects or changed which sub-properties there are.
    void Reload();
    void Clear();

    int Count() const { return static_cast<int>(FRows.size()); }
    const TInspectorRow& Row(int index) const { return FRows[static_cast<size_t>(index)]; }
    TPropertyEditor& Editor(int index) const { return *FRows[static_cast<size_t>(index)].Editor; }
    // The row of a path (ignoring case); -1 when none shows.
    int Find(std::string_view path) const;
    // The row's value text; an editor that cannot read its value shows
    // the reason in parentheses.
    std::string Value(int index) const;
    // The row whose sub-properties row index is among (-1 for a top row).
    int ParentOf(int index) const;

    void Expand(int index);
    void Collapse(int index);

private:
    void AddRows(TPropertyEditor& parent, size_t at, int level, const std::string& prefix);
    void AppendExpanded(size_t index);

    std::vector<TPersistent*> FSelection;
    IDesigner* FDesigner { nullptr };
    std::vector<TInspectorRow> FRows;
    std::vector<std::string> FExpandedPaths;
};

} // namespace tarvo
