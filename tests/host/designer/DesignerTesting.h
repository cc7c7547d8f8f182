/*
 * Finds the editor for a dotted path. It walks the selection's editors the way the inspector does,
 * then, if the path has a dot, the sub-properties of the first match. Any missing step throws
 * std::runtime_error naming the whole path.
 */
#pragma once

#include "host/designer/DesignRegistry.h"
#include "tests/support/Headless.h"

#include <stdexcept>
#include <string>

namespace tarvo::test {

// The editor of a property (or a sub-property, "Bounds.Left") of the
// selection, as the inspector would make it.
inline TPropertyEditorPtr FindEditor(const std::vector<TPersistent*>& selection, IDesigner* designer, const std::string& path)
{
    // If there is no dot, find returns npos and substr keeps the whole path.
    std::string head = path.substr(0, path.find('.'));
    TPropertyEditorPtr found;
    GetComponentProperties(selection, designer, [&](TPropertyEditorPtr editor) {
        if (editor->GetName() == head)
            found = std::move(editor);
    });
    if (found && head.size() < path.size()) {
        std::string rest = path.substr(head.size() + 1);
        // Only the segment after the first dot is searched, one level deep.
        std::string sub = rest.substr(0, rest.find('.'));
        TPropertyEditorPtr child;
        found->GetProperties([&](TPropertyEditorPtr editor) {
            if (editor->GetName() == sub)
                child = std::move(editor);
        });
        if (!child)
            throw std::runtime_error("no sub-property " + path);
        return child;
    }
    if (!found)
        throw std::runtime_error("no property " + path);
    return found;
}

} // namespace tarvo::test
