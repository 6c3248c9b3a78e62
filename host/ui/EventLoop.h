// The event loop, driven by calls. Nothing arrives by itself: a test
// queues what the user does (a click on a panel) for the n-th yield, and a
// loop that yields to the host (an idle task's YieldToEventLoop) gets it
// delivered then. Idle tasks are found by class (idle task manager, 0x14F).
#pragma once

#include "host/Object.h"
#include "host/Strings.h"

#include <cstdint>
#include <functional>

namespace host {

inline constexpr PMIID kIdleTaskIID{0x13130};
class IIdleTask : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kIdleTaskIID;
    // Runs a slice of work; answers the milliseconds until it wants to run again.
    virtual std::uint32_t RunTask(std::uint32_t appFlags, std::int32_t timeCheck) = 0;
    virtual const char* TaskName() const = 0;
    // Lets the host deliver what is pending, then returns.
    virtual void YieldToEventLoop(std::uint32_t milliseconds) = 0;
};
class CIdleTaskThread : public CPMUnknown<IIdleTask> {
public:
    explicit CIdleTaskThread(Boss* boss, const char* name = "") : CPMUnknown(boss), fName(name) {}
    std::uint32_t RunTask(std::uint32_t, std::int32_t) override { return 0; }
    const char* TaskName() const override { return fName; }
    void YieldToEventLoop(std::uint32_t milliseconds) override;

private:
    const char* fName;
};

inline constexpr PMIID kIdleTaskMgrIID{0x14F};
class IIdleTaskMgr : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kIdleTaskMgrIID;
    // The task is kept with a reference until removed.
    virtual void AddTask(IIdleTask* task) = 0;
    virtual void RemoveTask(IIdleTask* task) = 0;
    // The installed task of that class; one is made and installed when the
    // class answers IIdleTask; null otherwise. A reference taken.
    virtual IIdleTask* QueryTask(ClassID taskClass) = 0;
    virtual int CountTasks() const = 0;
};

namespace EventLoop {
// Every yield counts from the session's start; `n` counts from now
// (1 is the next yield).
void QueueAtYield(int n, std::function<void()> event);
// Delivers the events queued for this yield, in the order queued.
void Yield();
int YieldCount();
int PendingCount();
}  // namespace EventLoop

}  // namespace host
