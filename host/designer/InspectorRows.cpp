/*
 * Keeps the property inspector's rows as one flat list in display order. Each expanded row's
 * sub-property rows sit right after it, one level deeper, with a dotted path built from the names.
 * Load and Reload rebuild the top rows from the selection and reopen every row whose path is in
 * FExpandedPaths. Expand adds to that list and Collapse prunes it, so expansion survives rebuilds.
 * Paths are compared without regard to case.
 */
#include "host/designer/InspectorRows.h"

#include "host/core/Unicode.h"
#include "host/designer/DesignRegistry.h"

#include <algorithm>
#include <exception>

namespace tarvo {

namespace {

// Name and attributes are read before the editor is moved into the row. A top row has an empty
// prefix, so its path is its bare name.
TInspectorRow MakeRow(TPropertyEditorPtr editor, int level, const std::string& prefix)
{
    TInspectorRow row;
    row.Name = editor->GetName();
    row.Path = prefix.empty() ? row.Name : prefix + "." + row.Name;
    row.Level = level;
    row.Attributes = editor->GetAttributes();
    row.Editor = std::move(editor);
    return row;
}

bool HasPath(const std::vector<std::string>& paths, std::string_view path)
{
    return std::any_of(paths.begin(), paths.end(), [&](const std::string& p) { return AnsiSameText(p, path); });
}

} // namespace

void TInspectorRows::Load(const std::vector<TPersistent*>& selection, IDesigner* designer)
{
    FSelection = selection;
    FDesigner = designer;
    Reload();
}

void TInspectorRows::Reload()
{
    FRows.clear();
    // The loop below reads FRows.size() on each pass, so rows inserted by AppendExpanded are
    // visited too, and an expanded child inside an expanded parent opens as well.
    GetComponentProperties(FSelection, FDesigner,
        [this](TPropertyEditorPtr editor) { FRows.push_back(MakeRow(std::move(editor), 0, {})); });
    // Expanded rows open again, outer ones first, so their children follow.
    for (size_t i = 0; i < FRows.size(); ++i)
        if (FRows[i].Expandable() && HasPath(FExpandedPaths, FRows[i].Path))
            AppendExpanded(i);
}

void TInspectorRows::Clear()
{
    FSelection.clear();
    FRows.clear();
}

int TInspectorRows::Find(std::string_view path) const
{
    for (size_t i = 0; i < FRows.size(); ++i)
        if (AnsiSameText(FRows[i].Path, path))
            return static_cast<int>(i);
    return -1;
}

// A std::exception from the editor becomes text such as "(reason)" instead of propagating to the
// caller.
std::string TInspectorRows::Value(int index) const
{
    try {
        return Editor(index).GetValue();
    } catch (const std::exception& e) {
        return "(" + std::string(e.what()) + ")";
    }
}

// Scans upward for the first shallower row. With rows Anchors(0), ClipRect(0), Height(1), Left(1),
// ParentOf(3) is 1 and ParentOf(1) is -1.
int TInspectorRows::ParentOf(int index) const
{
    int level = Row(index).Level;
    for (int i = index - 1; i >= 0; --i)
        if (Row(i).Level < level)
            return i;
    return -1;
}

void TInspectorRows::Expand(int index)
{
    TInspectorRow& row = FRows[static_cast<size_t>(index)];
    if (!row.Expandable() || row.Expanded)
        return;
    // Checked so that expanding again does not store the same path twice.
    if (!HasPath(FExpandedPaths, row.Path))
        FExpandedPaths.push_back(row.Path);
    AppendExpanded(static_cast<size_t>(index));
}

void TInspectorRows::AppendExpanded(size_t index)
{
    FRows[index].Expanded = true;
    AddRows(*FRows[index].Editor, index + 1, FRows[index].Level + 1, FRows[index].Path);
}

void TInspectorRows::AddRows(TPropertyEditor& parent, size_t at, int level, const std::string& prefix)
{
    // Children are gathered in a separate vector and inserted only after GetProperties returns,
    // because prefix refers into FRows, which the insert may reallocate.
    std::vector<TInspectorRow> children;
    parent.GetProperties(
        [&](TPropertyEditorPtr editor) { children.push_back(MakeRow(std::move(editor), level, prefix)); });
    FRows.insert(FRows.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(children.begin()),
        std::make_move_iterator(children.end()));
}

void TInspectorRows::Collapse(int index)
{
    TInspectorRow& row = FRows[static_cast<size_t>(index)];
    if (!row.Expanded)
        return;
    row.Expanded = false;
    // Forgets this path and every path under it, so a later Reload reopens none of them.
    // Collapsing "ClipRect" drops "ClipRect.Font" but keeps "ClipRectX".
    std::erase_if(FExpandedPaths, [&](const std::string& p) {
        return AnsiSameText(p, row.Path) || (p.size() > row.Path.size() && AnsiSameText(p.substr(0, row.Path.size() + 1), row.Path + "."));
    });
    // The descendants are the run of deeper rows right after this one; the run ends at the first
    // row of the same or a shallower level.
    size_t end = static_cast<size_t>(index) + 1;
    while (end < FRows.size() && FRows[end].Level > row.Level)
        ++end;
    FRows.erase(FRows.begin() + index + 1, FRows.begin() + static_cast<std::ptrdiff_t>(end));
}

} // namespace tarvo
