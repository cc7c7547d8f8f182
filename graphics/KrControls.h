#pragma once

// Base classes of the library's components and the one-to-many change
// notification between a shared component and the clients that use it.

#include "host/controls/Control.h"
#include "host/core/Component.h"
#include "host/core/List.h"

#include <vector>

namespace tarvo {

class TKrChangeLink;

// The non-visual component base; adds nothing to TComponent.
class TKrComponent : public TComponent {
public:
    using TComponent::TComponent;
    static void DescribeProperties(TPropertyList<TKrComponent>& p);
};

// A component that tells its clients when its content changes. Each client
// owns a TKrChangeLink and inserts it here; the list only refers to the
// links. Either side may be destroyed first: this component detaches every
// link in its destructor, and a link removes itself from its sender in its
// own.
class TKrSharedComponent : public TKrComponent {
public:
    explicit TKrSharedComponent(TComponent* owner);
    ~TKrSharedComponent() override;
    static void DescribeProperties(TPropertyList<TKrSharedComponent>& p);

    // Sets link's Sender to this component and appends it. A link already in
    // the list is appended again.
    void InsertLink(TKrChangeLink* link);
    // Removes the first entry of link and clears its Sender; a link that is
    // not in the list is left as it is.
    void RemoveLink(TKrChangeLink* link);
    // Calls Change of every link in insertion order. Handlers must not insert
    // or remove links while it runs.
    void NotifyClients();

    int LinkCount() const { return FLinks.Count(); }

private:
    TList<TKrChangeLink> FLinks;
};

// A client's end of a shared component's notifications.
class TKrChangeLink : public TObject {
public:
    // Removes itself from every shared component it is still listed in.
    ~TKrChangeLink() override;

    // The shared component the link is inserted in, or nil; kept by
    // InsertLink and RemoveLink.
    TKrSharedComponent* Sender() const { return FSender; }

    // Calls OnChange with the shared component (not the link) as sender.
    virtual void Change();

    TNotifyEvent OnChange;

private:
    friend class TKrSharedComponent;
    TKrSharedComponent* FSender { nullptr };
    // Every list entry of this link, one per InsertLink not yet undone.
    // Sender names only the last component, and RemoveLink clears it after
    // one entry even when the link is listed twice or in another component
    // too; without this record such a link would leave a dangling entry
    // behind when it is destroyed.
    std::vector<TKrSharedComponent*> FListedIn;
};

// The windowed control base of the library: adds two state queries.
class TKrCustomControl : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    static void DescribeProperties(TPropertyList<TKrCustomControl>& p);

    // True while the control is in a form designer.
    bool Designing() const { return ComponentState().Contains(csDesigning); }
    // True while the control is read from a form file, until Loaded.
    bool Loading() const { return ComponentState().Contains(csLoading); }
};

// The non-windowed control base of the library: the same two queries.
class TKrGraphicControl : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    static void DescribeProperties(TPropertyList<TKrGraphicControl>& p);

    bool Designing() const { return ComponentState().Contains(csDesigning); }
    bool Loading() const { return ComponentState().Contains(csLoading); }
};

// A second value object with an update counter and a change event, with the
// same rules as tarvo::TKrPersistent of foundation/KrClasses.h: Changed fires
// OnChange only at update count 0, and EndUpdate decreases a positive count
// and then always calls Changed. It is part of this unit's interface for
// code written against it, but the library's own classes derive from the
// foundation one. It lives in the nested namespace KrControls because one
// namespace cannot hold two classes of the same name, and the foundation
// class must keep the plain name that every data class uses; code that wants
// this one says tarvo::KrControls::TKrPersistent.
namespace KrControls {

class TKrPersistent : public tarvo::TPersistent {
public:
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    void Changed();
    int UpdateCount() const { return FUpdateCount; }

    TNotifyEvent OnChange;

private:
    int FUpdateCount { 0 };
};

} // namespace KrControls

} // namespace tarvo
