#pragma once

#include "host/core/Object.h"
#include "host/core/Set.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace tarvo {

enum TComponentStateItem {
    csLoading,
    csReading,
    csWriting,
    csDestroying,
    csDesigning,
    csFreeNotification,
};
using TComponentState = TSet<TComponentStateItem>;

enum TOperation { opInsert, opRemove };

// A component that may own others.
//
// Ownership: a component created with an owner is owned by it; the owner
// deletes the components it owns, last first, in its destructor. Deleting a
// component removes it from its owner, which sends Notification(c, opRemove)
// to itself and to every component it owns, and sends the same notification
// to every component that asked for it with FreeNotification. References
// that are not ownership are plain pointers that the holder clears in
// Notification. A component receiving opRemove for another must only compare
// the pointer: the other is already partly destroyed.
class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    // The owned component at index; raises EListError outside 0..Count-1.
    TComponent* Components(int index) const;
    // The owned components in order, for walks over all of them.
    std::span<TComponent* const> OwnedComponents() const { return FComponents; }
    int ComponentIndex() const;
    TComponent* FindComponent(const std::string& name) const;

    const std::string& Name() const { return FName; }
    // Raises EComponentError for a name that is not an identifier or that
    // another component of the same owner already has (ignoring case).
    virtual void SetName(const std::string& name);
    intptr_t Tag() const { return FTag; }
    void SetTag(intptr_t tag) { FTag = tag; }

    TComponentState ComponentState() const { return FComponentState; }

    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);

    // Asks for Notification(this, opRemove) on component when this is
    // deleted, also when it has another owner.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

    // Puts this component and those it owns into or out of design mode.
    void SetDesigning(bool designing, bool setChildren = true);
    // Marks the start of destruction. Called by the owner before it deletes
    // an owned component; derived destructors that must know call it first.
    void Destroying();

    // State changes made by the form-file reader. SetLoadingState sets or
    // clears csLoading and csReading together; SetReadingState only
    // csReading, which the reader drops before references are resolved.
    void SetLoadingState(bool loading);
    void SetReadingState(bool reading);
    // Runs once per component after the form file is read.
    virtual void Loaded();

    // The parent chain that form files nest by. A component with a parent
    // (a control on a form) answers true from HasParent; the reader hands a
    // component nested inside another to SetParentComponent. GetChildren
    // lists what the writer nests inside this component: the root lists the
    // components it owns that have no parent, and every parent lists its
    // children. The defaults have no parent and list nothing, except that
    // the root lists its owned components without a parent.
    virtual bool HasParent() const { return false; }
    virtual TComponent* GetParentComponent() const { return nullptr; }
    virtual void SetParentComponent(TComponent* parent) { }
    virtual void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root);

protected:
    virtual void Notification(TComponent* component, TOperation operation);
    void SetComponentStateItem(TComponentStateItem item, bool present);

private:
    void Insert(TComponent* component);
    void Remove(TComponent* component);

    TComponent* FOwner { nullptr };
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    std::string FName;
    intptr_t FTag { 0 };
    TComponentState FComponentState;
};

bool IsValidIdent(const std::string& name);

} // namespace tarvo
