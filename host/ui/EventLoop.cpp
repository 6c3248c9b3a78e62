/*
 * Counts yields and runs the callbacks queued for each count, and keeps the list of idle tasks
 * registered on the session boss. An idle task's YieldToEventLoop leads to EventLoop::Yield, which
 * ignores the milliseconds. The counter and the queue are shared by the whole process.
 */
#include "host/ui/EventLoop.h"

#include "host/FactoryList.h"
#include "host/HostIDs.h"
#include "host/Session.h"

#include <algorithm>
#include <map>
#include <vector>

namespace host {

namespace {

struct Loop {
    int yields = 0;
    std::multimap<int, std::function<void()>> queued;  // by the yield that delivers
};
Loop& loop() {
    // Never deleted, so it stays usable while other statics are destroyed.
    static auto* l = new Loop;
    return *l;
}

class IdleTaskMgrImpl : public CPMUnknown<IIdleTaskMgr> {
public:
    using CPMUnknown::CPMUnknown;
    ~IdleTaskMgrImpl() override {
        for (IIdleTask* t : fTasks) t->Release();
    }
    void AddTask(IIdleTask* task) override {
        // Null and duplicates are ignored, so the list holds one reference per task.
        if (!task || std::find(fTasks.begin(), fTasks.end(), task) != fTasks.end()) return;
        task->AddRef();
        fTasks.push_back(task);
    }
    void RemoveTask(IIdleTask* task) override {
        auto it = std::find(fTasks.begin(), fTasks.end(), task);
        if (it == fTasks.end()) return;
        // Erased before Release, which may destroy the task.
        fTasks.erase(it);
        task->Release();
    }
    IIdleTask* QueryTask(ClassID taskClass) override {
        for (IIdleTask* t : fTasks)
            if (GetClass(t) == taskClass) {
                t->AddRef();
                return t;
            }
        auto* task = static_cast<IIdleTask*>(CreateObject(taskClass, kIdleTaskIID));
        if (!task) return nullptr;
        // The list takes its own reference here; the one from CreateObject goes to the caller.
        AddTask(task);
        return task;
    }
    int CountTasks() const override { return static_cast<int>(fTasks.size()); }

private:
    std::vector<IIdleTask*> fTasks;
};

constexpr std::uint32_t kIdleTaskMgrImpl = 0x13260;
CREATE_PMINTERFACE(IdleTaskMgrImpl, kIdleTaskMgrImpl);
const AddInRegistration sIdleTasks(kSessionBoss, kIdleTaskMgrIID, ImplementationID(kIdleTaskMgrImpl));
struct EventLoopNames {
    EventLoopNames() {
        BossTable::instance().nameInterface(kIdleTaskMgrIID, "IIdleTaskMgr");
        BossTable::instance().nameInterface(kIdleTaskIID, "IIdleTask");
    }
} sEventLoopNames;

}  // namespace

void CIdleTaskThread::YieldToEventLoop(std::uint32_t) { EventLoop::Yield(); }

namespace EventLoop {
void QueueAtYield(int n, std::function<void()> event) {
    // Stored under an absolute count: after 4 yields, n = 2 means yield 6. Zero or less means the
    // next yield.
    loop().queued.emplace(loop().yields + std::max(n, 1), std::move(event));
}
void Yield() {
    Loop& l = loop();
    const int now = ++l.yields;
    // An event may queue more (for later yields, or this one again).
    for (auto it = l.queued.find(now); it != l.queued.end() && it->first == now; it = l.queued.find(now)) {
        std::function<void()> event = std::move(it->second);
        // Removed before it runs, since the event may itself queue or yield; the loop then
        // searches afresh instead of keeping an iterator.
        l.queued.erase(it);
        event();
    }
}
int YieldCount() { return loop().yields; }
int PendingCount() { return static_cast<int>(loop().queued.size()); }
}  // namespace EventLoop

}  // namespace host
