#include "logic/core/Observer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Records each call in a shared journal and runs an optional action inside
// its update.
class Probe : public Observer {
public:
    void update(Subject* subject) override
    {
        fCalls++;
        fLastSubject = subject;
        if (fJournal)
            fJournal->push_back(this);
        if (fAction)
            fAction();
    }
    int fCalls = 0;
    Subject* fLastSubject = nullptr;
    std::vector<Probe*>* fJournal = nullptr;
    std::function<void()> fAction;
};

// Observers in one array sort by their index, since the set orders by address.
struct ObserverOrder : ::testing::Test {
    ObserverOrder()
    {
        for (Probe& p : probes)
            p.fJournal = &journal;
    }
    Subject subject;
    Probe probes[4];
    std::vector<Probe*> journal;
};

TEST_F(ObserverOrder, NotifiesEveryObserverOnceInAddressOrder)
{
    for (int i = 3; i >= 0; --i)
        probes[i].observe(&subject);
    probes[2].observe(&subject);
    subject.notify();
    EXPECT_EQ(journal, (std::vector<Probe*>{&probes[0], &probes[1], &probes[2], &probes[3]}));
    EXPECT_EQ(probes[1].fLastSubject, &subject);

    Subject other;
    probes[0].stopObserving(&other);  // never observed: no change
    probes[0].stopObserving(&subject);
    EXPECT_EQ(probes[0].fSubjects.size(), 0u);
    EXPECT_EQ(subject.fObservers.size(), 3u);
    journal.clear();
    subject.notify();
    EXPECT_EQ(journal, (std::vector<Probe*>{&probes[1], &probes[2], &probes[3]}));
}

TEST_F(ObserverOrder, ChangesDuringANotificationFollowTheWalk)
{
    for (int i : {0, 2})
        probes[i].observe(&subject);
    // While 2 is called it adds 1 (before it: not called in this pass) and 3
    // (after it: called); 3 stops 2 again, which is already done.
    probes[2].fAction = [&] {
        probes[1].observe(&subject);
        probes[3].observe(&subject);
    };
    probes[3].fAction = [&] { probes[2].stopObserving(&subject); };
    subject.notify();
    EXPECT_EQ(journal, (std::vector<Probe*>{&probes[0], &probes[2], &probes[3]}));

    // An observer stopped before its turn is not called.
    journal.clear();
    probes[3].fAction = nullptr;
    probes[0].fAction = [&] { probes[3].stopObserving(&subject); };
    subject.notify();
    EXPECT_EQ(journal, (std::vector<Probe*>{&probes[0], &probes[1]}));
}

TEST(Observer, MayLeaveOrBeDestroyedInsideItsOwnUpdate)
{
    Subject subject;
    std::vector<std::unique_ptr<Probe>> owned;
    for (int i = 0; i < 6; ++i) {
        owned.push_back(std::make_unique<Probe>());
        owned.back()->observe(&subject);
    }
    int called = 0;
    for (size_t i = 0; i < owned.size(); ++i) {
        Probe* p = owned[i].get();
        if (i % 2 == 0)
            p->fAction = [&, p] { ++called, p->stopObserving(&subject); };
        else
            p->fAction = [&, i] { ++called, owned[i].reset(); };
    }
    subject.notify();
    EXPECT_EQ(called, 6);
    EXPECT_TRUE(subject.fObservers.empty());
    subject.notify();
    EXPECT_EQ(called, 6);
}

TEST(Observer, EitherSideMayGoFirst)
{
    auto first = std::make_unique<Subject>();
    Subject second;
    {
        Probe probe;
        probe.observe(first.get());
        probe.observe(&second);
        probe.observe(nullptr);
        EXPECT_EQ(probe.fSubjects.size(), 2u);
        // A dying subject drops itself from its observers.
        first.reset();
        EXPECT_EQ(probe.fSubjects.size(), 1u);
        second.notify();
        EXPECT_EQ(probe.fCalls, 1);
        // A copy of an observer is not registered anywhere.
        Probe copy = probe;
        EXPECT_TRUE(copy.fSubjects.empty());
        EXPECT_EQ(second.fObservers.size(), 1u);
    }
    // The dead observer is gone from the subject.
    EXPECT_TRUE(second.fObservers.empty());
    second.notify();
}

} // namespace
