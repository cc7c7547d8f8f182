// Packages that the designer host must refuse: one whose registration
// fails halfway (FAILING_REGISTER), one built for another interface version
// (OLD_INTERFACE), and a module that is no package at all (neither).

#include "host/designer/DesignRegistry.h"
#include "host/designer/Package.h"
#include "host/designer/StandardEditors.h"

namespace tarvo {

class TBrokenComponent : public TComponent {
public:
    using TComponent::TComponent;
    static void DescribeProperties(TPropertyList<TBrokenComponent>& p) { p.Inherit<TComponent>(); }
};

void RegisterBroken()
{
    RegisterComponents<TBrokenComponent>("Broken");
    RegisterPropertyEditor(TPropertyType::Of<std::string>(), nullptr, {}, PropertyEditorClass<TStringProperty>());
    throw EComponentError("the licence file is missing");
}

} // namespace tarvo

#if defined(FAILING_REGISTER)
TARVO_PACKAGE(tarvo::RegisterBroken)
#elif defined(OLD_INTERFACE)
TARVO_PACKAGE_EXPORT int TarvoPackageAbiVersion()
{
    return tarvo::PackageAbiVersion + 1;
}
TARVO_PACKAGE_EXPORT void TarvoPackageRegister() { tarvo::RegisterBroken(); }
#else
TARVO_PACKAGE_EXPORT int TarvoPackageSomethingElse()
{
    return 0;
}
#endif
