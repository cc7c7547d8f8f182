#include "graphics/KrControls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tarvo {
namespace {

// Records which link saw a change and with which sender.
struct Journal {
    std::vector<std::string> Calls;
    std::vector<TObject*> Senders;
    std::unique_ptr<TKrChangeLink> Link(const std::string& name)
    {
        auto link = std::make_unique<TKrChangeLink>();
        link->OnChange = [this, name](TObject* sender) {
            Calls.push_back(name);
            Senders.push_back(sender);
        };
        return link;
    }
};

TEST(KrSharedComponentTest, NotifiesLinksInInsertionOrderWithItselfAsSender)
{
    TKrSharedComponent shared(nullptr);
    shared.NotifyClients(); // no links: nothing to do

    Journal journal;
    auto a = journal.Link("A");
    auto b = journal.Link("B");
    shared.InsertLink(a.get());
    shared.InsertLink(b.get());
    EXPECT_EQ(a->Sender(), &shared);
    shared.NotifyClients();
    EXPECT_EQ(journal.Calls, (std::vector<std::string> { "A", "B" }));
    EXPECT_EQ(journal.Senders, (std::vector<TObject*> { &shared, &shared }));

    // Freeing a client's link takes it out of the list.
    a.reset();
    EXPECT_EQ(shared.LinkCount(), 1);
    journal.Calls.clear();
    shared.NotifyClients();
    EXPECT_EQ(journal.Calls, std::vector<std::string> { "B" });

    // A link without a handler is notified without effect.
    TKrChangeLink silent;
    shared.InsertLink(&silent);
    shared.NotifyClients();
    shared.RemoveLink(&silent);
}

TEST(KrSharedComponentTest, RemoveLinkTakesOneEntryAndClearsSender)
{
    TKrSharedComponent shared(nullptr);
    Journal journal;
    auto twice = journal.Link("T");
    shared.InsertLink(twice.get());
    shared.InsertLink(twice.get());
    shared.NotifyClients();
    EXPECT_EQ(journal.Calls.size(), 2u);

    shared.RemoveLink(twice.get());
    EXPECT_EQ(twice->Sender(), nullptr);
    EXPECT_EQ(shared.LinkCount(), 1);

    // A link that is not in the list: nothing changes, Sender included.
    TKrSharedComponent other(nullptr);
    auto stranger = journal.Link("S");
    other.InsertLink(stranger.get());
    shared.RemoveLink(stranger.get());
    EXPECT_EQ(stranger->Sender(), &other);
    EXPECT_EQ(shared.LinkCount(), 1);

    // The remaining entry of the doubly inserted link goes with the link,
    // although its Sender is already nil.
    twice.reset();
    EXPECT_EQ(shared.LinkCount(), 0);
    journal.Calls.clear();
    shared.NotifyClients();
    EXPECT_TRUE(journal.Calls.empty());
}

TEST(KrSharedComponentTest, EitherSideMayGoFirst)
{
    Journal journal;
    auto link = journal.Link("L");
    {
        TKrSharedComponent shared(nullptr);
        shared.InsertLink(link.get());
        shared.InsertLink(link.get());
    }
    EXPECT_EQ(link->Sender(), nullptr);
    link.reset(); // must not touch the freed component

    // A link moved to a second component without leaving the first is
    // dropped from both lists when it goes.
    TKrSharedComponent first(nullptr), second(nullptr);
    auto moved = journal.Link("M");
    first.InsertLink(moved.get());
    second.InsertLink(moved.get());
    EXPECT_EQ(moved->Sender(), &second);
    moved.reset();
    EXPECT_EQ(first.LinkCount(), 0);
    EXPECT_EQ(second.LinkCount(), 0);

    // An owned shared component goes with its owner and detaches its links.
    auto owner = std::make_unique<TComponent>(nullptr);
    auto* owned = new TKrSharedComponent(owner.get());
    auto last = journal.Link("O");
    owned->InsertLink(last.get());
    owner.reset();
    EXPECT_EQ(last->Sender(), nullptr);
}

TEST(KrControlsPersistentTest, FollowsTheUpdateCounterRules)
{
    KrControls::TKrPersistent value;
    int changes = 0;
    TObject* sender = nullptr;
    value.OnChange = [&](TObject* s) {
        ++changes;
        sender = s;
    };
    value.Changed();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(sender, &value);

    value.BeginUpdate();
    value.BeginUpdate();
    value.Changed();
    value.EndUpdate();
    EXPECT_EQ(changes, 1);
    value.EndUpdate();
    EXPECT_EQ(changes, 2);

    // An unmatched EndUpdate keeps the counter at 0 and still notifies.
    value.EndUpdate();
    EXPECT_EQ(value.UpdateCount(), 0);
    EXPECT_EQ(changes, 3);
}

} // namespace
} // namespace tarvo
