/*
 * Keeps a list of observers for each subject and tells them of changes, either at once or gathered
 * up. Change calls Update on the ordinary observers straight away, then files the change for the
 * lazy ones in a single queue shared by all subjects. Deliver empties that queue: Change calls it
 * when no command sequence is open, and otherwise the notices wait for the call made when the
 * outermost sequence ends. BroadcastChange takes the same path through the subject of a database's
 * root object.
 */
#include "host/Subject.h"

#include "host/Commands.h"
#include "host/FactoryList.h"
#include "host/Database.h"
#include "host/HostIDs.h"

#include <algorithm>
#include <vector>

namespace host {

namespace {

// One gathered notice per subject, observer and protocol. Both pointers are bare, so the
// destructor and DetachLazyObserver take their entries out of the queue.
struct PendingLazy {
    ISubject* subject;
    IObserver* observer;
    PMIID protocol;
    LazyNotificationData data;
};
std::vector<PendingLazy>& pending() {
    static auto* p = new std::vector<PendingLazy>;  // outlives plug-ins' static destructors
    return *p;
}

// The two lists are independent: an observer on both hears Update and LazyUpdate for the same
// change, and IsAttached looks only at the ordinary list.
class SubjectImpl : public CPMUnknown<ISubject> {
public:
    using CPMUnknown::CPMUnknown;
    ~SubjectImpl() override {
        std::erase_if(pending(), [this](const PendingLazy& p) { return p.subject == this; });
    }
    void AttachObserver(IObserver* observer, PMIID protocol) override {
        // A repeated attach adds nothing, so one detach undoes it. The same observer under two
        // protocols makes two entries.
        if (observer && !IsAttached(observer, protocol)) fObservers.push_back({observer, protocol});
    }
    void DetachObserver(IObserver* observer, PMIID protocol) override {
        std::erase_if(fObservers, [&](const Entry& e) { return e.observer == observer && e.protocol == protocol; });
    }
    bool IsAttached(IObserver* observer, PMIID protocol) const override {
        return std::any_of(fObservers.begin(), fObservers.end(),
                           [&](const Entry& e) { return e.observer == observer && e.protocol == protocol; });
    }
    void Change(ClassID theChange, PMIID protocol, void* changedBy) override {
        // An observer may detach (itself or others) while told: work on a copy
        // and skip those gone meanwhile.
        if (fObservers.empty() && fLazy.empty()) return;  // most changes: nobody listens
        // An observer attached during this round is not in the copy and first hears the next
        // change.
        const std::vector<Entry> now = fObservers;
        for (const Entry& e : now)
            if (e.protocol == protocol && IsAttached(e.observer, protocol)) e.observer->Update(theChange, this, protocol, changedBy);
        // Copied after the Update calls, so a lazy observer attached by one of them still gets
        // this change.
        const std::vector<Entry> lazy = fLazy;
        for (const Entry& e : lazy) {
            if (e.protocol != protocol) continue;
            auto& queue = pending();
            // Changes for the same three keys share an entry: three changes inside one sequence
            // give one LazyUpdate with three classes in the order sent.
            auto it = std::find_if(queue.begin(), queue.end(), [&](const PendingLazy& p) {
                return p.subject == this && p.observer == e.observer && p.protocol == protocol;
            });
            // Inserting may move the vector's storage, so the iterator is taken anew from insert.
            if (it == queue.end()) it = queue.insert(queue.end(), PendingLazy{this, e.observer, protocol, {}});
            it->data.changes.push_back(theChange);
        }
        // Deliver sends the whole queue, including what other subjects have waiting there.
        if (!lazy.empty() && CmdUtils::SequenceDepth() == 0) LazyUpdates::Deliver();
    }
    void AttachLazyObserver(IObserver* observer, PMIID protocol) override {
        const bool known = std::any_of(fLazy.begin(), fLazy.end(),
                                       [&](const Entry& e) { return e.observer == observer && e.protocol == protocol; });
        if (observer && !known) fLazy.push_back({observer, protocol});
    }
    void DetachLazyObserver(IObserver* observer, PMIID protocol) override {
        std::erase_if(fLazy, [&](const Entry& e) { return e.observer == observer && e.protocol == protocol; });
        // An observer that detaches in mid-sequence also loses the changes already queued for it.
        std::erase_if(pending(), [&](const PendingLazy& p) {
            return p.subject == this && p.observer == observer && p.protocol == protocol;
        });
    }
    void ModelChange(ClassID theChange, PMIID protocol, void* changedBy) override { Change(theChange, protocol, changedBy); }

private:
    struct Entry {
        IObserver* observer;
        PMIID protocol;
    };
    std::vector<Entry> fObservers;
    std::vector<Entry> fLazy;
};

constexpr std::uint32_t kSubjectImpl = 0x10500;
CREATE_PMINTERFACE(SubjectImpl, kSubjectImpl);

class DataBaseChangeUtilsImpl : public CPMUnknown<IDataBaseChangeUtils> {
public:
    using CPMUnknown::CPMUnknown;
    void BroadcastChange(IDataBase* db, ClassID theChange, PMIID protocol, void* changedBy) override {
        if (!db) return;
        // The root object stands for the whole database; if it has no subject, the broadcast
        // reaches nobody.
        InterfacePtr<ISubject> subject(UIDRef(db, db->GetRootUID()));
        if (subject) subject->ModelChange(theChange, protocol, changedBy);
    }
};
constexpr std::uint32_t kDataBaseChangeUtilsImpl = 0x10501;
CREATE_PMINTERFACE(DataBaseChangeUtilsImpl, kDataBaseChangeUtilsImpl);
const AddInRegistration sDataBaseChange{kUtilsBoss, kDataBaseChangeUtilsIID,
                                        ImplementationID(kDataBaseChangeUtilsImpl)};

const AddInRegistration sSubjects[] = {
    {kDocBoss, ISubject::kDefaultIID, ImplementationID(kSubjectImpl)},
    {kDocWorkspaceBoss, ISubject::kDefaultIID, ImplementationID(kSubjectImpl)},
    {kWorkspaceBoss, ISubject::kDefaultIID, ImplementationID(kSubjectImpl)},
    {kPageItemBoss, ISubject::kDefaultIID, ImplementationID(kSubjectImpl)},
};

struct SubjectNames {
    SubjectNames() {
        BossTable::instance().nameInterface(ISubject::kDefaultIID, "ISubject");
        BossTable::instance().nameInterface(IObserver::kDefaultIID, "IObserver");
        BossTable::instance().nameInterface(kDataBaseChangeUtilsIID, "IDataBaseChangeUtils");
    }
} sSubjectNames;

}  // namespace

namespace LazyUpdates {
void Deliver() {
    // An observer told may change things again: those go to the next round.
    std::vector<PendingLazy> now = std::move(pending());
    // A moved-from vector has no guaranteed contents; clearing it makes sure the next round starts
    // empty.
    pending().clear();
    // The data lives in the local list, so an observer must copy whatever it wants to keep after
    // the call.
    for (PendingLazy& p : now) p.observer->LazyUpdate(p.subject, p.protocol, &p.data);
}
}  // namespace LazyUpdates
}  // namespace host
