// A small design-time package for the designer host's tests: one
// component class on its own page, a component editor, a property editor
// and a palette bitmap.

#include "host/designer/DesignRegistry.h"
#include "host/designer/Package.h"
#include "host/designer/StandardEditors.h"

namespace tarvo {

// Component with one published string property, Caption, held in FCaption; it has no behaviour of
// its own.
class TProbeComponent : public TComponent {
public:
    using TComponent::TComponent;
    // Inherits TComponent's properties first, then adds Caption with its getter and setter, so the
    // designer reads and writes it through these methods.
    static void DescribeProperties(TPropertyList<TProbeComponent>& p)
    {
        p.Inherit<TComponent>();
        p.String("Caption", &TProbeComponent::Caption, &TProbeComponent::SetCaption);
    }
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value) { FCaption = value; }

private:
    std::string FCaption;
};

class TProbeEditor : public TDefaultEditor {
public:
    using TDefaultEditor::TDefaultEditor;
    int GetVerbCount() override { return 1; }
    std::string GetVerb(int index) override { return index == 0 ? "Probe!" : std::string(); }
    // Only verb 0 acts. It sets the caption when the component is a TProbeComponent, and it calls
    // Modified() even when the cast fails.
    void ExecuteVerb(int index) override
    {
        if (index != 0)
            return;
        if (auto* probe = dynamic_cast<TProbeComponent*>(Component()))
            probe->SetCaption("probed");
        Modified();
    }
};

class TProbeCaptionProperty : public TStringProperty {
public:
    using TStringProperty::TStringProperty;
    // Adds paValueList to the usual string attributes, so the designer offers the list from
    // GetValues.
    TPropertyAttributes GetAttributes() const override { return TStringProperty::GetAttributes().Include(paValueList); }
    // Offers "one" and then "two", in that order.
    void GetValues(const TGetStrProc& proc) override
    {
        proc("one");
        proc("two");
    }
};

void RegisterProbe()
{
    RegisterComponents<TProbeComponent>("Probes");
    RegisterComponentEditor<TProbeComponent, TProbeEditor>();
    // This editor applies only to the Caption property of TProbeComponent, not to every string
    // property.
    RegisterPropertyEditor(TPropertyType::Of<std::string>(), &ClassInfo<TProbeComponent>(), "Caption",
        PropertyEditorClass<TProbeCaptionProperty>());
}

} // namespace tarvo

TARVO_PACKAGE(tarvo::RegisterProbe)
