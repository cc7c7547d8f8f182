/*
 * Tests TComponent ownership and notification. An owner keeps a list of the components created
 * with it, notifies them of insertions and removals, and deletes them when it goes;
 * FreeNotification links components under different owners. Watcher records every Notification it
 * receives and drops its Ref when that component is removed, so the tests can check both the order
 * of the notifications and that no pointer dangles. Further tests cover case-insensitive unique
 * naming, inherited designing state, range checks and Assign errors.
 */
#include "host/core/Component.h"
#include "host/core/Exceptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvo {
namespace {

// Records every notification it receives, and clears a reference when the
// referenced component goes.
class Watcher : public TComponent {
public:
    using TComponent::TComponent;
    ~Watcher() override { Destroying(); }

    // Each notification in the order received, newest last.
    std::vector<std::pair<TComponent*, TOperation>> Seen;
    TComponent* Ref { nullptr };
    int LoadedCalls { 0 };

    void Loaded() override
    {
        TComponent::Loaded();
        ++LoadedCalls;
    }

protected:
    void Notification(TComponent* component, TOperation operation) override
    {
        TComponent::Notification(component, operation);
        Seen.emplace_back(component, operation);
        // Clearing Ref on removal keeps it from dangling, which the tests check by reading
        // nullptr.
        if (operation == opRemove && component == Ref)
            Ref = nullptr;
    }
};

TEST(ComponentTest, OwnerDeletesOwnedComponentsAndSiblingsLearnOfRemoval)
{
    auto* owner = new TComponent(nullptr);
    auto* a = new Watcher(owner);
    auto* b = new Watcher(owner);
    a->Ref = b;
    ASSERT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(owner->Components(1), b);
    EXPECT_EQ(b->Owner(), owner);

    // Removes b from the owner's list and notifies the remaining sibling a.
    delete b;
    EXPECT_EQ(owner->ComponentCount(), 1);
    EXPECT_EQ(a->Ref, nullptr);
    ASSERT_FALSE(a->Seen.empty());
    EXPECT_EQ(a->Seen.back().first, b);
    EXPECT_EQ(a->Seen.back().second, opRemove);

    // Owned components are created with new and never deleted by the tests themselves.
    delete owner; // deletes a; LeakSanitizer checks that nothing stays
}

TEST(ComponentTest, InsertionNotifiesOwnedComponents)
{
    TComponent owner(nullptr);
    auto* a = new Watcher(&owner);
    auto* b = new Watcher(&owner);
    ASSERT_FALSE(a->Seen.empty());
    // a exists before b, so it sees b's insertion.
    EXPECT_EQ(a->Seen.back().first, b);
    EXPECT_EQ(a->Seen.back().second, opInsert);
}

TEST(ComponentTest, FreeNotificationReachesComponentsOfAnotherOwner)
{
    TComponent ownerA(nullptr);
    TComponent ownerB(nullptr);
    auto* watcher = new Watcher(&ownerA);
    auto* target = new TComponent(&ownerB);
    watcher->Ref = target;
    // target has another owner, so a removal notice reaches watcher only through this
    // registration.
    target->FreeNotification(watcher);

    delete target;
    EXPECT_EQ(watcher->Ref, nullptr);

    // The pair is detached both ways: deleting the watcher later touches
    // nothing that is gone (AddressSanitizer would report it).
    auto* target2 = new TComponent(&ownerB);
    target2->FreeNotification(watcher);
    // The watcher goes first; deleting target2 afterwards must not notify it.
    delete watcher;
    delete target2;
}

TEST(ComponentTest, NamesAreIdentifiersAndUniqueWithinTheOwnerIgnoringCase)
{
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    a->SetName("Button1");
    // The duplicate check ignores case, and a name must be an identifier; a rejected name leaves
    // the old one.
    EXPECT_THROW(b->SetName("button1"), EComponentError);
    EXPECT_THROW(b->SetName("1abc"), EComponentError);
    EXPECT_THROW(b->SetName("a b"), EComponentError);
    EXPECT_EQ(b->Name(), "");
    b->SetName("Button2");
    // The lookup ignores case too.
    EXPECT_EQ(owner.FindComponent("BUTTON2"), b);
    EXPECT_EQ(owner.FindComponent("Button3"), nullptr);
}

TEST(ComponentTest, DesigningIsInheritedByOwnedComponents)
{
    TComponent owner(nullptr);
    auto* before = new TComponent(&owner);
    // Applies both to components already owned and to those created later; csLoading stays unset.
    owner.SetDesigning(true);
    auto* after = new TComponent(&owner);
    EXPECT_TRUE(before->ComponentState().Contains(csDesigning));
    EXPECT_TRUE(after->ComponentState().Contains(csDesigning));
    EXPECT_FALSE(after->ComponentState().Contains(csLoading));
}

TEST(ComponentTest, ComponentsOutOfRangeRaisesListError)
{
    TComponent owner(nullptr);
    EXPECT_THROW(owner.Components(0), EListError);
    EXPECT_THROW(owner.Components(-1), EListError);
}

TEST(ComponentTest, AssignBetweenUnrelatedClassesRaisesConvertError)
{
    TComponent a(nullptr);
    TComponent b(nullptr);
    try {
        a.Assign(&b);
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        // Two plain TComponents still refuse to assign; the message names both classes.
        EXPECT_STREQ(e.what(), "Cannot assign a TComponent to a TComponent.");
    }
    EXPECT_THROW(a.Assign(nullptr), EConvertError);
}

TEST(ComponentTest, ClassNameIsTheUnqualifiedClassName)
{
    Watcher w(nullptr);
    // Watcher lives inside namespaces, yet ClassName gives only "Watcher".
    EXPECT_EQ(w.ClassName(), "Watcher");
}

} // namespace
} // namespace tarvo
