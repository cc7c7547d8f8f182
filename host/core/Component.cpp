/*
 * Implements ownership, naming and removal notices for components. An owned component sits in its
 * owner's FComponents. The owner's destructor deletes these last first. Each child's destructor
 * unlinks itself through RemoveComponent, which first notifies the owner and, through
 * Notification, every component the owner holds. FreeNotification puts two components in each
 * other's FFreeNotifies, so whichever is deleted first tells the other. The state set carries the
 * design, load and destruction flags that other code checks.
 */
#include "host/core/Component.h"

#include "host/core/Exceptions.h"
#include "host/core/Unicode.h"

#include <algorithm>

namespace tarvo {

// Accepts an ASCII letter or underscore first, then also digits: "_a1" passes, while "1a", "a-b"
// and an empty name fail.
bool IsValidIdent(const std::string& name)
{
    if (name.empty())
        return false;
    auto isAlpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!isAlpha(name[0]))
        return false;
    return std::all_of(name.begin() + 1, name.end(), [&](char c) { return isAlpha(c) || (c >= '0' && c <= '9'); });
}

TComponent::TComponent(TComponent* owner)
{
    if (owner)
        owner->InsertComponent(this);
}

TComponent::~TComponent()
{
    Destroying();
    // Those that asked to be told learn of the removal first, while their
    // reference still points at a live pointer value.
    while (!FFreeNotifies.empty()) {
        TComponent* other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        auto& theirs = other->FFreeNotifies;
        theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
        other->Notification(this, opRemove);
    }
    // Each delete runs the child's destructor, which erases it from FComponents through
    // RemoveComponent, so the loop ends once the list is empty.
    while (!FComponents.empty()) {
        TComponent* child = FComponents.back();
        child->Destroying();
        delete child; // removes itself from FComponents
    }
    if (FOwner)
        FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(int index) const
{
    if (index < 0 || index >= ComponentCount())
        throw EListError(msg::ListIndexError(index));
    return FComponents[static_cast<size_t>(index)];
}

int TComponent::ComponentIndex() const
{
    if (!FOwner)
        return -1;
    auto& siblings = FOwner->FComponents;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

// Matches names without regard to case, so FindComponent("button1") finds Button1; an empty name
// matches nothing, not even unnamed components.
TComponent* TComponent::FindComponent(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    for (TComponent* c : FComponents)
        if (AnsiSameText(c->FName, name))
            return c;
    return nullptr;
}

void TComponent::SetName(const std::string& name)
{
    // Only an exact repeat returns early; a change of case alone goes through the checks, where
    // the duplicate test lets this component match itself.
    if (name == FName)
        return;
    // An empty name is allowed and clears the name.
    if (!name.empty() && !IsValidIdent(name))
        throw EComponentError("Component name \"" + name + "\" is not a valid identifier");
    if (FOwner && !name.empty()) {
        TComponent* other = FOwner->FindComponent(name);
        if (other && other != this)
            throw EComponentError("A component named " + name + " already exists");
    }
    FName = name;
}

// A component taken from another owner is removed there first, so that owner and its components
// receive opRemove before this one receives opInsert.
void TComponent::InsertComponent(TComponent* component)
{
    if (component->FOwner)
        component->FOwner->RemoveComponent(component);
    Insert(component);
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component)
{
    Notification(component, opRemove);
    Remove(component);
}

void TComponent::Insert(TComponent* component)
{
    FComponents.push_back(component);
    component->FOwner = this;
    // A component joining a designing owner is put into design mode together with everything it
    // owns.
    if (FComponentState.Contains(csDesigning))
        component->SetDesigning(true);
}

void TComponent::Remove(TComponent* component)
{
    component->FOwner = nullptr;
    FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), component), FComponents.end());
}

// Null and self are ignored; the link goes into both lists, without duplicates, so the destructor
// of either side can notify and unlink the other.
void TComponent::FreeNotification(TComponent* component)
{
    if (!component || component == this)
        return;
    auto add = [](std::vector<TComponent*>& list, TComponent* c) {
        if (std::find(list.begin(), list.end(), c) == list.end())
            list.push_back(c);
    };
    add(FFreeNotifies, component);
    add(component->FFreeNotifies, this);
    FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* component)
{
    auto drop = [](std::vector<TComponent*>& list, TComponent* c) {
        list.erase(std::remove(list.begin(), list.end(), c), list.end());
    };
    drop(FFreeNotifies, component);
    if (component)
        drop(component->FFreeNotifies, this);
}

// opRemove first drops any free-notification link with the removed component, so its pointer is
// not reached again, then passes the notice to every owned component.
void TComponent::Notification(TComponent* component, TOperation operation)
{
    if (operation == opRemove && component)
        RemoveFreeNotification(component);
    // Handlers may delete components; walk from the end and re-check the
    // index against the current count after every call.
    for (int i = ComponentCount() - 1; i >= 0; --i) {
        // Example: with three owned components, a handler at index 2 deletes two; the count
        // becomes 1, so the next pass clamps i from 1 to 0.
        if (i >= ComponentCount())
            i = ComponentCount() - 1;
        if (i < 0)
            break;
        FComponents[static_cast<size_t>(i)]->Notification(component, operation);
    }
}

void TComponent::SetDesigning(bool designing, bool setChildren)
{
    FComponentState.Set(csDesigning, designing);
    if (setChildren)
        for (TComponent* c : FComponents)
            c->SetDesigning(designing, true);
}

void TComponent::Destroying() { FComponentState.Include(csDestroying); }

void TComponent::SetLoadingState(bool loading)
{
    FComponentState.Set(csLoading, loading);
    FComponentState.Set(csReading, loading);
}

void TComponent::SetReadingState(bool reading) { FComponentState.Set(csReading, reading); }

// Clears only csLoading; csReading is left to SetReadingState.
void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

// Only the root lists anything, and only owned components without a parent; components with a
// parent are listed by their parents.
void TComponent::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root)
{
    if (root != this)
        return;
    // Walks a copy, so that proc may add components without disturbing it.
    std::vector<TComponent*> owned = FComponents;
    for (TComponent* c : owned)
        if (!c->HasParent())
            proc(c);
}

void TComponent::SetComponentStateItem(TComponentStateItem item, bool present)
{
    FComponentState.Set(item, present);
}

} // namespace tarvo
