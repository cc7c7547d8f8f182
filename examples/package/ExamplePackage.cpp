// A design-time package: a note component on a palette page of its own,
// with a palette bitmap, a verb in the designer's context menu and a list of
// ready texts for its Text property.

#include "host/designer/ComponentEditor.h"
#include "host/designer/DesignRegistry.h"
#include "host/designer/Package.h"
#include "host/designer/StandardEditors.h"

#include <string>

namespace example {

using namespace tarvo;

// A component without a picture of its own: the designer shows it as an
// icon with its name, and the form file keeps its text.
class TNote : public TComponent {
public:
    using TComponent::TComponent;
    static void DescribeProperties(TPropertyList<TNote>& p)
    {
        p.Inherit<TComponent>();
        p.String("Text", &TNote::Text, &TNote::SetText);
    }
    const std::string& Text() const { return FText; }
    void SetText(const std::string& value) { FText = value; }

private:
    std::string FText;
};

class TNoteEditor : public TDefaultEditor {
public:
    using TDefaultEditor::TDefaultEditor;
    int GetVerbCount() override { return 1; }
    std::string GetVerb(int index) override { return index == 0 ? "Clear Text" : std::string(); }
    void ExecuteVerb(int index) override
    {
        auto* note = dynamic_cast<TNote*>(Component());
        if (index != 0 || !note)
            return;
        note->SetText("");
        Modified();
    }
};

class TNoteTextProperty : public TStringProperty {
public:
    using TStringProperty::TStringProperty;
    TPropertyAttributes GetAttributes() const override { return TStringProperty::GetAttributes().Include(paValueList); }
    void GetValues(const TGetStrProc& proc) override
    {
        for (const char* text : { "To do", "Done", "Ask the skin designer" })
            proc(text);
    }
};

void Register()
{
    RegisterComponents<TNote>("Examples");
    RegisterComponentEditor<TNote, TNoteEditor>();
    RegisterPropertyEditor(
        TPropertyType::Of<std::string>(), &ClassInfo<TNote>(), "Text", PropertyEditorClass<TNoteTextProperty>());
}

} // namespace example

TARVO_PACKAGE(example::Register)
