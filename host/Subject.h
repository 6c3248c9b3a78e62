// Change notification: objects that others watch carry a subject; observers
// attach to it for a protocol (an interface ID) and hear of each change sent
// for that protocol. Documents, their workspaces, the application workspace
// and page items have one.
#pragma once

#include "host/Object.h"

#include <vector>

namespace host {

class ISubject;

// What a lazy observer is told once the outermost command sequence ended:
// the changes sent on its protocol meanwhile, in order.
struct LazyNotificationData {
    std::vector<ClassID> changes;
};

class IObserver : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID{0x11A};
    virtual void Update(ClassID theChange, ISubject* subject, PMIID protocol, void* changedBy) = 0;
    // Widget observers: the host calls these when their widget (a dialog, a
    // panel, a tree row) starts and stops being shown.
    virtual void AutoAttach() {}
    virtual void AutoDetach() {}
    // Lazy observers: one call after the outermost command sequence in
    // which their subject changed on the protocol (at once outside one).
    virtual void LazyUpdate(ISubject* /*subject*/, PMIID /*protocol*/, const LazyNotificationData* /*data*/) {}
};

class ISubject : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID{0x119};
    // The observer is not owned; it detaches before it goes away.
    virtual void AttachObserver(IObserver* observer, PMIID protocol) = 0;
    virtual void DetachObserver(IObserver* observer, PMIID protocol) = 0;
    virtual bool IsAttached(IObserver* observer, PMIID protocol) const = 0;
    // Tells the observers of `protocol`, in the order they attached.
    virtual void Change(ClassID theChange, PMIID protocol, void* changedBy = nullptr) = 0;
    // The same for changes of the document model (sent by commands).
    virtual void ModelChange(ClassID theChange, PMIID protocol, void* changedBy = nullptr) = 0;
    // Lazy attachment: the observer hears LazyUpdate instead of Update.
    virtual void AttachLazyObserver(IObserver* observer, PMIID protocol) = 0;
    virtual void DetachLazyObserver(IObserver* observer, PMIID protocol) = 0;
};

namespace LazyUpdates {
// The command processor calls this when the outermost sequence has ended.
void Deliver();
}  // namespace LazyUpdates

// The database-wide change notification (utils object, interface 0x2C2F):
// observers of a whole database attach to its root object's subject (a
// document or the application workspace) and hear every change broadcast for
// that database, whichever object changed.
inline constexpr PMIID kDataBaseChangeUtilsIID{0x2C2F};
inline constexpr ClassID kDataBaseChange{0x2CCF};
inline constexpr PMIID kDataBaseChangeProtocol{0x2C1F};
class IDataBaseChangeUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kDataBaseChangeUtilsIID;
    virtual void BroadcastChange(IDataBase* db, ClassID theChange, PMIID protocol, void* changedBy = nullptr) = 0;
};

}  // namespace host
