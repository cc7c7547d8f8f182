/*
 * Provides the base component editor, which has no verbs, so its Edit does nothing until a derived
 * class adds verbs. Also provides the default editor, which walks the component's property editors
 * in inspector order and stops once EditProperty clears the flag.
 */
#include "host/designer/ComponentEditor.h"

#include "host/designer/DesignRegistry.h"

namespace tarvo {

TComponentEditor::TComponentEditor(TComponent* component, IDesigner* designer)
    : FComponent(component)
    , FDesigner(designer)
{
}

void TComponentEditor::Edit()
{
    if (GetVerbCount() > 0)
        ExecuteVerb(0);
}

void TComponentEditor::ExecuteVerb(int) { }

std::string TComponentEditor::GetVerb(int) { return {}; }

int TComponentEditor::GetVerbCount() { return 0; }

void TComponentEditor::Copy() { }

void TComponentEditor::Modified()
{
    if (FDesigner)
        FDesigner->Modified();
}

void TDefaultEditor::Edit()
{
    if (!Component())
        return;
    bool continueWalk = true;
    GetComponentProperties({ Component() }, GetDesigner(), [&](TPropertyEditorPtr prop) {
        // The walk itself cannot be stopped, so later properties are skipped once the flag is
        // cleared.
        if (continueWalk)
            EditProperty(*prop, continueWalk);
    });
}

void TDefaultEditor::EditProperty(TPropertyEditor&, bool&) { }

} // namespace tarvo
