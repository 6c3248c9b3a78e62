#include "host/Subject.h"

#include "host/FactoryList.h"
#include "host/Database.h"
#include "host/HostIDs.h"

#include <algorithm>
#include <vector>

namespace host {

namespace {

class SubjectImpl : public CPMUnknown<ISubject> {
public:
    using CPMUnknown::CPMUnknown;
    void AttachObserver(IObserver* observer, PMIID protocol) override {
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
        const std::vector<Entry> now = fObservers;
        for (const Entry& e : now)
            if (e.protocol == protocol && IsAttached(e.observer, protocol)) e.observer->Update(theChange, this, protocol, changedBy);
    }
    void ModelChange(ClassID theChange, PMIID protocol, void* changedBy) override { Change(theChange, protocol, changedBy); }

private:
    struct Entry {
        IObserver* observer;
        PMIID protocol;
    };
    std::vector<Entry> fObservers;
};

constexpr std::uint32_t kSubjectImpl = 0x10500;
CREATE_PMINTERFACE(SubjectImpl, kSubjectImpl);

class DataBaseChangeUtilsImpl : public CPMUnknown<IDataBaseChangeUtils> {
public:
    using CPMUnknown::CPMUnknown;
    void BroadcastChange(IDataBase* db, ClassID theChange, PMIID protocol, void* changedBy) override {
        if (!db) return;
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
}  // namespace host
