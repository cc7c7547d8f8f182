/*
 * Owns one graphic list and passes its changes on. The constructor points the list's OnChange at
 * GraphicsChanged, which calls NotifyClients, so each edit of the list reaches every linked skin.
 * Look-ups by name go through the list's IndexByName, which ignores letter case.
 */
#include "graphics/KrComposer.h"

#include "host/streaming/TypInfo.h"

#include "host/core/Strings.h"

namespace tarvo {

TKrComposer::TKrComposer(TComponent* owner)
    : TKrSharedComponent(owner)
    , FGraphics(std::make_unique<TKrGraphics>())
{
    FGraphics->OnChange = [this](TObject* sender) { GraphicsChanged(sender); };
}

// The list's destructor clears its OnChange first, so freeing it here sends nothing to the skins
// that are still linked.
TKrComposer::~TKrComposer() { FGraphics.reset(); }

void TKrComposer::DescribeProperties(TPropertyList<TKrComposer>& p)
{
    p.Inherit<TKrSharedComponent>();
    // The list publishes nothing; its content is its binary property.
    p.Persistent("Graphics", &TKrComposer::Graphics, &TKrComposer::SetGraphics);
}

TKrGraphic* TKrComposer::GetGraphic(const std::string& name) const
{
    int index = FGraphics->IndexByName(name);
    return index < 0 ? nullptr : FGraphics->Graphic(index);
}

void TKrComposer::GetGraphicNames(TStrings& list) const
{
    list.Clear();
    for (int i = 0; i < FGraphics->Count(); ++i)
        list.Add(FGraphics->Graphic(i)->Name());
}

} // namespace tarvo
