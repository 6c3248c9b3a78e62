// Commands: every change to a database runs inside one. Commands are made by
// class, carry typed data interfaces and an item list (objects in, results
// out), and run inside command sequences that can be ended, aborted, set
// marks and be rolled back to a mark; an ended outermost sequence is one undo
// step of each database it changed.
#pragma once

#include "host/Object.h"
#include "host/Strings.h"

#include <memory>

namespace host {

class ICommand : public IPMUnknown {
public:
    enum Undoability { kRegularUndo = 0, kAutoUndo = 1 };
    static constexpr PMIID kDefaultIID{0x2000};

    virtual const UIDList& GetItemList() const = 0;
    // The command's items; commands that create objects put them here.
    virtual UIDList& ItemList() = 0;
    virtual void SetItemList(const UIDList& list) = 0;
    virtual PMString GetName() const = 0;
    virtual void SetName(const PMString& name) = 0;
    virtual Undoability GetUndoability() const = 0;
    virtual void SetUndoability(Undoability undoability) = 0;
    // The database the command changes (the item list's by default).
    virtual IDataBase* GetTarget() const = 0;
    virtual void SetTarget(IDataBase* db) = 0;
    // Whether the command may join the one before it in one undo step, and
    // whether it may run when memory runs low. Kept for the commands that
    // answer them; this host has no low-memory state and joins nothing.
    virtual bool CanJoin() const = 0;
    virtual bool LowMemIsOK() const = 0;
    // The plug-in (or host part) whose command this is; interceptors look
    // for particular commands by it and their name.
    virtual std::uint32_t GetCreatorID() const { return 0; }

    // Called by the host while processing, in this order.
    virtual void SetUpTarget() = 0;
    virtual void Do() = 0;
    virtual void DoNotify() = 0;
};

// Base of command implementations: `class MyCmd : public Command`. Do() fails
// by setting the global error code (ErrorUtils::PMSetGlobalErrorCode).
class Command : public CPMUnknown<ICommand> {
public:
    explicit Command(Boss* boss) : CPMUnknown<ICommand>(boss) {}
    const UIDList& GetItemList() const override { return fItemList; }
    UIDList& ItemList() override { return fItemList; }
    void SetItemList(const UIDList& list) override { fItemList = list; }
    PMString GetName() const override { return fName; }
    void SetName(const PMString& name) override { fName = name; }
    Undoability GetUndoability() const override { return fUndoability; }
    void SetUndoability(Undoability u) override { fUndoability = u; }
    IDataBase* GetTarget() const override { return fTarget; }
    void SetTarget(IDataBase* db) override { fTarget = db; }
    bool CanJoin() const override { return false; }
    bool LowMemIsOK() const override { return true; }
    void SetUpTarget() override {
        if (!fTarget) fTarget = fItemList.GetDataBase();
    }
    void DoNotify() override {}

protected:
    UIDList fItemList;
    PMString fName;
    Undoability fUndoability = kRegularUndo;
    IDataBase* fTarget = nullptr;
};

// An open command sequence; obtained from CmdUtils and ended, aborted or
// rolled back through it.
class ICommandSequence {
public:
    virtual ~ICommandSequence() = default;
    virtual void SetName(const PMString& name) = 0;
    virtual PMString GetName() const = 0;
    virtual bool IsAbortable() const = 0;
};
using IAbortableCmdSeq = ICommandSequence;

// Opaque handle of a roll-back point inside an abortable sequence.
struct SequenceMarkInfo;
using SequenceMark = std::shared_ptr<SequenceMarkInfo>;

namespace CmdUtils {
// A new command object of a command class, with a reference for the caller;
// null when the class is unknown (or made to fail).
ICommand* CreateCommand(ClassID cls);
// Runs the command now, inside the open sequence or, without one, as its own
// undo step. A command that fails leaves nothing changed. Answers the
// global error code after the command.
ErrorCode ProcessCommand(ICommand* cmd);
// Queues the command (taking a reference) to run at the next flush.
void ScheduleCommand(ICommand* cmd, int priority = 0);
// Runs queued commands of at least `priority`; answers the first failure.
ErrorCode ProcessScheduledCmds(int priority = 0);
int ScheduledCount();

ICommandSequence* BeginCommandSequence();
IAbortableCmdSeq* BeginAbortableCmdSeq();
// Ends the sequence (keeping its changes) and deletes it.
ErrorCode EndCommandSequence(ICommandSequence* seq);
// Undoes everything done in the sequence and deletes it.
void AbortCommandSequence(IAbortableCmdSeq* seq);
SequenceMark SetSequenceMark(IAbortableCmdSeq* seq);
// Undoes what was done since the mark; the sequence stays open.
void RollBackCommandSequence(IAbortableCmdSeq* seq, const SequenceMark& mark);
// Depth of open sequences (0 outside any).
int SequenceDepth();

// Undo history of a database: one step per ended outermost sequence.
bool CanUndo(IDataBase* db);
bool CanRedo(IDataBase* db);
PMString UndoName(IDataBase* db);
bool Undo(IDataBase* db);
bool Redo(IDataBase* db);
void ClearUndoHistory(IDataBase* db);
}  // namespace CmdUtils

namespace ErrorUtils {
ErrorCode PMGetGlobalErrorCode();
// Setting a code also sets its error text (the code's registered text).
void PMSetGlobalErrorCode(ErrorCode code, const PMString* text = nullptr);
PMString PMGetGlobalErrorString();
// The text shown for an error code.
void RegisterErrorString(ErrorCode code, const PMString& text);
}  // namespace ErrorUtils

// Opens an abortable sequence for a scope: aborted unless End() was called.
class ScopedSequence {
public:
    explicit ScopedSequence(const PMString& name);
    ~ScopedSequence();
    ScopedSequence(const ScopedSequence&) = delete;
    ScopedSequence& operator=(const ScopedSequence&) = delete;
    ErrorCode End();
    SequenceMark SetMark() { return fSeq ? CmdUtils::SetSequenceMark(fSeq) : nullptr; }
    void RollBack(const SequenceMark& mark) {
        if (fSeq) CmdUtils::RollBackCommandSequence(fSeq, mark);
    }

private:
    IAbortableCmdSeq* fSeq;
};

// After each command that succeeded, the subject of the document it
// changed tells kCommandProcessedMessage on kDocumentCommandProtocol, the
// command as changed-by.
inline constexpr ClassID kCommandProcessedMessage{0x1006};
inline constexpr PMIID kDocumentCommandProtocol{0x1012};

// Sees every command before the host processes it while installed on the
// command processor. kCmdHandled keeps the host from doing it.
class ICommandInterceptor : public IPMUnknown {
public:
    enum InterceptResult : std::int32_t { kCmdNotHandled = 0, kCmdHandled = 1 };
    static constexpr PMIID kDefaultIID{0x100A};
    virtual InterceptResult InterceptProcessCommand(ICommand* cmd) = 0;
    // The processor's other moments; interceptors here act on none of them.
    virtual InterceptResult InterceptScheduleCommand(ICommand*) { return kCmdNotHandled; }
    virtual InterceptResult InterceptExecuteDynamic(ICommand*) { return kCmdNotHandled; }
    virtual InterceptResult InterceptExecuteImmediate(ICommand*) { return kCmdNotHandled; }
    virtual InterceptResult InterceptUndo(ICommand*) { return kCmdNotHandled; }
    virtual InterceptResult InterceptRedo(ICommand*) { return kCmdNotHandled; }
    virtual void InstallSetUpNotification() {}
};

// The command processor, on the session object.
class ICommandProcessor : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID{0x13100};
    // The interceptor is not owned; the last installed sees a command first.
    virtual void InstallInterceptor(ICommandInterceptor* interceptor) = 0;
    virtual void DeinstallInterceptor(ICommandInterceptor* interceptor) = 0;
    virtual int CountInterceptors() const = 0;
};

}  // namespace host
