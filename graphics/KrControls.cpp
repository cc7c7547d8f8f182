/*
 * Keeps both sides of each client link in step. InsertLink records the component in its own list
 * and in the link's FListedIn, and RemoveLink undoes one of each. So whichever side is destroyed
 * first can remove every entry that is left on the other side. NotifyClients walks the links in
 * insertion order and calls each link's Change.
 */
#include "graphics/KrControls.h"

#include "host/streaming/TypInfo.h"

#include <algorithm>

namespace tarvo {

// TKrSharedComponent

TKrSharedComponent::TKrSharedComponent(TComponent* owner)
    : TKrComponent(owner)
{
}

TKrSharedComponent::~TKrSharedComponent()
{
    // Last first, so each removal finds its entry at the end.
    while (FLinks.Count() > 0)
        RemoveLink(FLinks.Last());
}

void TKrSharedComponent::InsertLink(TKrChangeLink* link)
{
    link->FSender = this;
    FLinks.Add(link);
    link->FListedIn.push_back(this);
}

void TKrSharedComponent::RemoveLink(TKrChangeLink* link)
{
    int index = FLinks.IndexOf(link);
    if (index < 0)
        return;
    link->FSender = nullptr;
    FLinks.Delete(index);
    auto& listedIn = link->FListedIn;
    // The matching entry always exists, because every FLinks entry was added together with one
    // FListedIn entry in InsertLink.
    listedIn.erase(std::find(listedIn.begin(), listedIn.end(), this));
}

void TKrSharedComponent::NotifyClients()
{
    // The count is read once before the loop, which is why handlers must leave the list alone
    // while it runs.
    const int count = FLinks.Count();
    for (int i = 0; i < count; ++i)
        FLinks.Items(i)->Change();
}

// TKrChangeLink

TKrChangeLink::~TKrChangeLink()
{
    // Each RemoveLink call erases one FListedIn entry, so the loop ends once the link is listed
    // nowhere.
    while (!FListedIn.empty())
        FListedIn.back()->RemoveLink(this);
}

void TKrChangeLink::Change()
{
    if (OnChange)
        OnChange(FSender);
}

// KrControls::TKrPersistent

namespace KrControls {

void TKrPersistent::EndUpdate()
{
    if (FUpdateCount > 0)
        --FUpdateCount;
    // Changed runs even when the count was already 0, so an unmatched EndUpdate still fires
    // OnChange.
    Changed();
}

void TKrPersistent::Changed()
{
    if (FUpdateCount == 0 && OnChange)
        OnChange(this);
}

} // namespace KrControls

void TKrComponent::DescribeProperties(TPropertyList<TKrComponent>& p) { p.Inherit<TComponent>(); }

void TKrSharedComponent::DescribeProperties(TPropertyList<TKrSharedComponent>& p) { p.Inherit<TKrComponent>(); }

void TKrCustomControl::DescribeProperties(TPropertyList<TKrCustomControl>& p) { p.Inherit<TCustomControl>(); }

void TKrGraphicControl::DescribeProperties(TPropertyList<TKrGraphicControl>& p) { p.Inherit<TGraphicControl>(); }

} // namespace tarvo
