#include "host/Commands.h"

#include "host/BossImpl.h"
#include "host/FlatIndex.h"
#include "host/Database.h"
#include "host/FactoryList.h"
#include "host/HostIDs.h"
#include "host/Stream.h"
#include "host/Subject.h"

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

namespace host {

struct SequenceMarkInfo {
    ICommandSequence* sequence;
    std::size_t start;
    bool valid = true;
};

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t npos = static_cast<std::size_t>(-1);

struct Key {
    IDataBase* db;
    std::uint32_t uid;  // 0: the database header
    std::uint32_t impl = 0;  // one implementation's state; 0: the whole object
    Key whole() const { return {db, uid}; }
    friend bool operator==(const Key&, const Key&) = default;
};
struct KeyHash {
    std::uint64_t operator()(const Key& k) const noexcept {
        std::uint64_t h = reinterpret_cast<std::uintptr_t>(k.db) ^
                          ((static_cast<std::uint64_t>(k.uid) << 32 | k.impl) * 0x9E3779B97F4A7C15ull);
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        return h ^ (h >> 32);
    }
};
// The journal looks an object up on each change and forgets them all at
// each commit.
using KeyIndex = FlatIndex<Key, KeyHash>;

// The state of one object (or of one of its implementations) before its
// first change in a segment, or one edit of an object that journals edits.
struct Entry {
    Key key;
    std::optional<Bytes> before;  // none: the object did not exist
    std::size_t prev;             // earlier state entry of the same object, or npos
    std::shared_ptr<Journal::Edit> edit = nullptr;  // set: an edit, `before` unused
    bool dbWasModified = true;    // the database's modified flag before this change
};

class Sequence;

// Journal boundaries: an object is journaled again after each one, so a
// roll-back to it restores the state at that point.
struct Segment {
    std::size_t start;
    Sequence* sequence;  // the sequence the segment belongs to
};

class Sequence : public ICommandSequence {
public:
    Sequence(bool abortable, std::size_t start) : fAbortable(abortable), fStart(start) {}
    void SetName(const PMString& name) override { fName = name; }
    PMString GetName() const override { return fName; }
    bool IsAbortable() const override { return fAbortable; }

    PMString fName;
    bool fAbortable;
    std::size_t fStart;
    std::vector<SequenceMark> fMarks;
};

struct UndoStep {
    PMString name;
    std::uint64_t serial = 0;  // ascending along a database's undo list
    // An object the step made has its `after` taken before its next change
    // or when the step is undone, whichever comes first (until then the
    // object is as the step left it); meanwhile its item's impl is kOwed.
    static constexpr std::uint32_t kOwed = 0xFFFFFFFFu;
    struct Item {
        std::uint32_t uid;
        std::uint32_t impl;  // 0: the whole object
        std::optional<Bytes> before, after;
        std::shared_ptr<Journal::Edit> edit = nullptr;
        bool owed() const { return impl == kOwed; }
    };
    std::vector<Item> items;
    // The items whose `after` is pending: (uid, item index), by uid.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pending;
};
struct History {
    std::vector<UndoStep> undo, redo;
};

struct ScheduledCommand {
    ICommand* cmd;
    int priority;
};

struct State {
    std::vector<Entry> entries;
    KeyIndex latest;
    // Kept between calls so that their room serves again.
    KeyIndex mergeFinal, commitSeen;
    std::vector<Key> mergeKeys;
    std::vector<bool> mergeCovered;
    std::vector<Segment> segments;
    std::vector<Sequence*> sequences;
    bool restoring = false;
    ErrorCode error = kSuccess;
    PMString errorText;
    std::map<ErrorCode, PMString> errorStrings;
    std::deque<ScheduledCommand> scheduled;
    std::unordered_map<IDataBase*, History> histories;
    std::uint64_t nextStepSerial = 1;
    std::vector<ICommandInterceptor*> interceptors;  // the last installed first
};

State& state() {
    static State* s = new State;  // outlives static destructors of plug-ins
    return *s;
}

// The first persistent slot of an implementation: the one a whole state
// is read into. Null when the object or its implementation is gone.
const Boss::Slot* slotOf(const Key& k) {
    const Boss* boss = k.db->GetBoss(UID(k.uid));
    if (!boss) return nullptr;
    for (const auto& slot : boss->fSlots)
        if (slot.impl.value == k.impl) return &slot;
    return nullptr;
}

Bytes implementationState(const Boss::Slot& slot) {
    if (!slot.persistent) return {};  // kept nowhere: nothing to restore
    ScratchWriter out;
    slot.object->ReadWrite(out.Stream(), slot.impl);
    return out.Copy();
}

std::optional<Bytes> currentState(const Key& k) {
    if (k.uid == 0) return k.db->HeaderSnapshot();
    if (k.impl != 0) {
        const Boss::Slot* slot = slotOf(k);
        if (!slot) return std::nullopt;
        return implementationState(*slot);
    }
    if (!k.db->Exists(UID(k.uid))) return std::nullopt;
    return k.db->Snapshot(UID(k.uid));
}

// Takes the pending state of one item, as the object stands now.
void takeAfter(UndoStep::Item& item, IDataBase* db) {
    if (!item.owed()) return;
    item.impl = 0;
    item.after = currentState({db, item.uid});
}

// The object is about to change: the step that made it takes its state first.
void takeOwed(const Boss* boss) {
    State& s = state();
    const std::uint64_t wanted = std::exchange(boss->fAfterStep, 0);
    if (!boss->fInDataBase) return;
    auto history = s.histories.find(boss->fDataBase);
    if (history == s.histories.end()) return;
    auto& undo = history->second.undo;
    auto step = std::lower_bound(undo.begin(), undo.end(), wanted,
                                 [](const UndoStep& st, std::uint64_t v) { return st.serial < v; });
    if (step == undo.end() || step->serial != wanted) return;
    const std::uint32_t uid = boss->fUID.Get();
    auto p = std::lower_bound(step->pending.begin(), step->pending.end(), std::make_pair(uid, std::uint32_t(0)));
    if (p == step->pending.end() || p->first != uid) return;
    takeAfter(step->items[p->second], boss->fDataBase);
}

// The objects a step owes a state no longer owe it (taken, or the step goes).
void releaseOwed(const UndoStep& step, IDataBase* db) {
    for (const auto& [uid, index] : step.pending)
        if (const Boss* boss = db->GetBoss(UID(uid)); boss && boss->fAfterStep == step.serial) boss->fAfterStep = 0;
}

// Before a step is undone: every state it still owes, as the objects stand.
void takeStepAfters(UndoStep& step, IDataBase* db) {
    for (const auto& [uid, index] : step.pending) takeAfter(step.items[index], db);
    releaseOwed(step, db);
    step.pending.clear();
}

// A database's history goes.
void dropHistory(IDataBase* db) {
    State& s = state();
    auto history = s.histories.find(db);
    if (history == s.histories.end()) return;
    for (const auto& step : history->second.undo) releaseOwed(step, db);
    s.histories.erase(history);
}

void applyState(const Key& k, const std::optional<Bytes>& bytes) {
    if (!k.db) return;  // its database was closed
    ModelChanges::Note();
    if (k.impl != 0) {
        // An implementation's state goes back into its object if the object
        // is there; making or deleting the object is its whole entry's work.
        const Boss::Slot* slot = bytes ? slotOf(k) : nullptr;
        if (slot && slot->persistent) {
            Journal::WillChange(slot->object->GetBoss());
            MemoryStream in(bytes->data(), bytes->size());
            slot->object->ReadWrite(in, slot->impl);
        }
    } else if (k.uid == 0) {
        if (bytes) k.db->RestoreHeader(*bytes);
    } else if (bytes) {
        k.db->Restore(UID(k.uid), *bytes);
    } else {
        k.db->DeleteObject(UID(k.uid));
    }
    k.db->SetModified(true);
}

// Restores every object journaled at or after `start`, newest first, so
// that each ends in its earliest recorded state.
void rollBackTo(std::size_t start) {
    State& s = state();
    s.restoring = true;
    // Each database ends with the modified flag it had before its earliest
    // change undone here: a roll-back to an unchanged state leaves it clean.
    std::unordered_map<IDataBase*, bool> wasModified;
    while (s.entries.size() > start) {
        Entry& e = s.entries.back();
        if (e.key.db) wasModified[e.key.db] = e.dbWasModified;
        if (e.edit) {
            if (e.key.db) {
                e.edit->Undo(e.key.db, UID(e.key.uid));
                e.key.db->SetModified(true);
            }
        } else {
            applyState(e.key, e.before);
            if (e.prev == npos)
                s.latest.erase(e.key);
            else
                s.latest.set(e.key, e.prev);
        }
        s.entries.pop_back();
    }
    for (auto& [db, modified] : wasModified) db->SetModified(modified);
    s.restoring = false;
}

// Folds the entries from `start` into the segment that began at
// `enclosingStart`: an object already journaled there needs no second entry.
void merge(std::size_t start, std::size_t enclosingStart) {
    State& s = state();
    // An implementation's entry is covered by a whole entry of its object
    // made before it in the enclosing segment; found before any entry moves.
    std::vector<bool>& covered = s.mergeCovered;
    covered.assign(s.entries.size() - start, false);
    bool dropsAny = false;
    for (std::size_t i = start; i < s.entries.size(); ++i) {
        const Entry& e = s.entries[i];
        if (e.prev != npos && e.prev >= enclosingStart) dropsAny = true;
        if (e.key.impl == 0 || e.edit) continue;
        const std::size_t* w = s.latest.find(e.key.whole());
        if (!w) continue;
        std::size_t earliest = npos;
        for (std::size_t j = *w; j != npos && j >= enclosingStart; j = s.entries[j].prev) earliest = j;
        covered[i - start] = earliest < i;
        if (earliest < i) dropsAny = true;
    }
    // Every entry stays where it is: each is the only one of its object here
    // (a second would follow one in the enclosing segment), so the index
    // names it as its object's latest already.
    if (!dropsAny) return;
    std::size_t out = start;
    KeyIndex& final = s.mergeFinal;
    std::vector<Key>& finalKeys = s.mergeKeys;
    final.clear();
    finalKeys.clear();
    const auto setFinal = [&](const Key& key, std::size_t index) {
        if (final.set(key, index)) finalKeys.push_back(key);
    };
    for (std::size_t i = start; i < s.entries.size(); ++i) {
        Entry& e = s.entries[i];
        const bool keep = !covered[i - start] && (e.prev == npos || e.prev < enclosingStart);
        if (keep) {
            if (out != i) s.entries[out] = std::move(e);
            if (!s.entries[out].edit) setFinal(s.entries[out].key, out);
            ++out;
        } else if (!e.edit && !final.find(e.key)) {
            setFinal(e.key, e.prev < start ? e.prev : npos);
        }
    }
    s.entries.resize(out);
    for (const Key& key : finalKeys) {
        const std::size_t index = *final.find(key);
        if (index == npos)
            s.latest.erase(key);
        else
            s.latest.set(key, index);
    }
}

// The outermost sequence ended: its changes become one undo step of each
// database they touched.
void commit(const PMString& name) {
    State& s = state();
    // A sequence changes one database or a few: found by a walk, in the
    // order they were first changed.
    std::vector<std::pair<IDataBase*, UndoStep>> steps;
    KeyIndex& seen = s.commitSeen;
    seen.clear();
    std::size_t owed = 0;  // items of objects made here, in all steps
    for (auto& e : s.entries) {
        // An edit after the object's first state entry is covered by it.
        if (!e.key.db || seen.find(e.key) || (e.edit && e.key.impl != 0 && seen.find(e.key.whole()))) continue;
        if (!e.edit) seen.set(e.key, 1);
        auto it = std::find_if(steps.begin(), steps.end(), [&e](const auto& st) { return st.first == e.key.db; });
        if (it == steps.end()) {
            it = steps.emplace(steps.end(), e.key.db, UndoStep{});
            it->second.name = name;
            it->second.items.reserve(s.entries.size());
        }
        if (e.edit)
            it->second.items.push_back({e.key.uid, 0, std::nullopt, std::nullopt, std::move(e.edit)});
        else if (!e.before && e.key.impl == 0 && e.key.uid != 0 && e.key.db->Exists(UID(e.key.uid))) {
            ++owed;
            it->second.items.push_back({e.key.uid, UndoStep::kOwed, std::nullopt, std::nullopt});
        } else
            it->second.items.push_back({e.key.uid, e.key.impl, std::move(e.before), currentState(e.key)});
    }
    seen.clear();
    for (auto& [db, step] : steps) {
        std::erase_if(step.items, [](const UndoStep::Item& item) {
            return !item.edit && !item.owed() && item.before == item.after;
        });
        if (step.items.empty()) continue;
        step.serial = s.nextStepSerial++;
        if (owed > 0) {
            step.pending.reserve(owed);
            for (std::size_t i = 0; i < step.items.size(); ++i)
                if (step.items[i].owed()) step.pending.emplace_back(step.items[i].uid, static_cast<std::uint32_t>(i));
            // Objects are mostly made in UID order.
            if (!std::is_sorted(step.pending.begin(), step.pending.end()))
                std::sort(step.pending.begin(), step.pending.end());
        }
        for (const auto& [uid, index] : step.pending) {
            const Boss* boss = db->GetBoss(UID(uid));
            Journal::WillChange(boss);  // an older step's, should one be owed still
            if (boss) boss->fAfterStep = step.serial;
        }
        auto& history = s.histories[db];
        history.undo.push_back(std::move(step));
        history.redo.clear();
    }
    s.entries.clear();
    s.latest.clear();
}

Sequence* beginSequence(bool abortable) {
    State& s = state();
    auto* seq = new Sequence(abortable, s.entries.size());
    s.sequences.push_back(seq);
    s.segments.push_back({s.entries.size(), seq});
    return seq;
}

// Pops the segments of `seq` (and of sequences left open inside it).
bool popSequence(Sequence* seq) {
    State& s = state();
    auto it = std::find(s.sequences.begin(), s.sequences.end(), seq);
    if (it == s.sequences.end()) return false;
    s.sequences.erase(it, s.sequences.end());
    while (!s.segments.empty() && s.segments.back().sequence != seq) s.segments.pop_back();
    while (!s.segments.empty() && s.segments.back().sequence == seq) s.segments.pop_back();
    return true;
}

void endSequence(Sequence* seq) {
    State& s = state();
    if (!popSequence(seq)) return;
    if (s.segments.empty())
        commit(seq->fName);
    else
        merge(seq->fStart, s.segments.back().start);
    for (auto& mark : seq->fMarks) mark->valid = false;
    delete seq;
    if (s.sequences.empty()) LazyUpdates::Deliver();
}

void abortSequence(Sequence* seq) {
    if (!popSequence(seq)) return;
    rollBackTo(seq->fStart);
    if (state().segments.empty()) {
        state().entries.clear();
        state().latest.clear();
    }
    for (auto& mark : seq->fMarks) mark->valid = false;
    delete seq;
    if (state().sequences.empty()) LazyUpdates::Deliver();
}

// The document a command changed hears of it (its observers see the
// command's item list through changed-by).
void tellDocument(ICommand* cmd) {
    IDataBase* db = cmd->GetTarget() ? cmd->GetTarget() : cmd->GetItemList().GetDataBase();
    if (!db || !db->Exists(db->GetRootUID()) || db->GetClass(db->GetRootUID()) != kDocBoss) return;
    InterfacePtr<ISubject> subject(UIDRef(db, db->GetRootUID()));
    if (subject) subject->ModelChange(kCommandProcessedMessage, kDocumentCommandProtocol, cmd);
}

class CommandProcessorImpl : public CPMUnknown<ICommandProcessor> {
public:
    using CPMUnknown::CPMUnknown;
    void InstallInterceptor(ICommandInterceptor* interceptor) override {
        auto& list = state().interceptors;
        if (interceptor && std::find(list.begin(), list.end(), interceptor) == list.end())
            list.insert(list.begin(), interceptor);
    }
    void DeinstallInterceptor(ICommandInterceptor* interceptor) override { std::erase(state().interceptors, interceptor); }
    int CountInterceptors() const override { return static_cast<int>(state().interceptors.size()); }
};
constexpr std::uint32_t kCommandProcessorImpl = 0x10502;
CREATE_PMINTERFACE(CommandProcessorImpl, kCommandProcessorImpl);
const AddInRegistration sCommandProcessor{kSessionBoss, ICommandProcessor::kDefaultIID,
                                          ImplementationID(kCommandProcessorImpl)};
struct CommandNames {
    CommandNames() {
        BossTable::instance().nameInterface(ICommandProcessor::kDefaultIID, "ICommandProcessor");
        BossTable::instance().nameInterface(ICommandInterceptor::kDefaultIID, "ICommandInterceptor");
    }
} sCommandNames;

}  // namespace

// ---- journal ----

namespace Journal {
void Note(IDataBase* db, UID uid) {
    WillChange(db, uid);
    State& s = state();
    if (s.restoring || s.segments.empty() || !db || db->IsBuilding()) return;
    const Key key{db, uid.Get()};
    const std::size_t* it = s.latest.find(key);
    if (it && *it >= s.segments.back().start) return;
    s.entries.push_back({key, currentState(key), it ? *it : npos, nullptr, db->IsModified()});
    s.latest.set(key, s.entries.size() - 1);
}

void NoteImplementation(const Boss* boss, std::size_t slot) {
    State& s = state();
    IDataBase* db = boss->fDataBase;
    if (s.restoring || s.segments.empty() || !db || db->IsBuilding()) return;
    const std::size_t segment = s.segments.back().start;
    const Boss::Slot& own = boss->fSlots[slot];
    const Key key{db, boss->fUID.Get(), own.impl.value};
    // The whole object kept in this segment covers each of its parts.
    const std::size_t* whole = s.latest.find(key.whole());
    if (whole && *whole >= segment) return;
    const std::size_t* it = s.latest.find(key);
    if (it && *it >= segment) return;
    const std::size_t prev = it ? *it : npos;
    s.entries.push_back({key, implementationState(own), prev, nullptr, db->IsModified()});
    s.latest.set(key, s.entries.size() - 1);
}

void NoteEdit(IDataBase* db, UID uid, std::shared_ptr<Edit> edit) {
    State& s = state();
    if (s.restoring || s.segments.empty() || !db || db->IsBuilding() || !edit) return;
    const Key key{db, uid.Get()};
    const std::size_t* it = s.latest.find(key);
    if (it && *it >= s.segments.back().start) return;
    s.entries.push_back({key, std::nullopt, it ? *it : npos, std::move(edit), db->IsModified()});
}

void NoteImplementationEdit(const Boss* boss, std::size_t slot, std::shared_ptr<Edit> edit) {
    if (!edit) return;
    NoteImplementationEdit(boss, slot,
                           EditMaker{[](const void* context) { return *static_cast<const std::shared_ptr<Edit>*>(context); },
                                     &edit});
}

void NoteImplementationEdit(const Boss* boss, std::size_t slot, const EditMaker& maker) {
    State& s = state();
    IDataBase* db = boss->fDataBase;
    if (s.restoring || s.segments.empty() || !db || db->IsBuilding() || !maker.make) return;
    const std::size_t segment = s.segments.back().start;
    const Key key{db, boss->fUID.Get(), boss->fSlots[slot].impl.value};
    const std::size_t* whole = s.latest.find(key.whole());
    if (whole && *whole >= segment) return;
    const std::size_t* own = s.latest.find(key);
    if (own && *own >= segment) return;
    // The newest state kept before the edit: a merge drops the edit when
    // that state lies in the segment it merges into.
    std::size_t prev = whole ? *whole : npos;
    if (own && (prev == npos || *own > prev)) prev = *own;
    std::shared_ptr<Edit> edit = maker.make(maker.context);
    if (!edit) return;
    s.entries.push_back({key, std::nullopt, prev, std::move(edit), db->IsModified()});
}

bool IsRestoring() { return state().restoring; }

void TakeOwedState(const Boss* boss) { takeOwed(boss); }

void WillChange(IDataBase* db, UID uid) {
    if (db) WillChange(db->GetBoss(uid));
}

void Forget(IDataBase* db) {
    State& s = state();
    for (auto& e : s.entries)
        if (e.key.db == db) e.key.db = nullptr;
    s.latest.eraseIf([db](const Key& k) { return k.db == db; });
    dropHistory(db);
}

void Reset() {
    State& s = state();
    for (Sequence* seq : s.sequences) {
        for (auto& mark : seq->fMarks) mark->valid = false;
        delete seq;
    }
    s.sequences.clear();
    s.segments.clear();
    s.entries.clear();
    s.latest.clear();
    for (auto& scheduled : s.scheduled) scheduled.cmd->Release();
    s.scheduled.clear();
    s.interceptors.clear();
    s.error = kSuccess;
    s.errorText = PMString();
}
}  // namespace Journal

// ---- commands ----

namespace CmdUtils {

ICommand* CreateCommand(ClassID cls) { return static_cast<ICommand*>(CreateObject(cls, ICommand::kDefaultIID)); }

ErrorCode ProcessCommand(ICommand* cmd) {
    if (!cmd) {
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
        return kFailure;
    }
    State& s = state();
    // A copy: an interceptor may deinstall itself.
    const std::vector<ICommandInterceptor*> interceptors = s.interceptors;
    for (ICommandInterceptor* interceptor : interceptors)
        if (interceptor->InterceptProcessCommand(cmd) == ICommandInterceptor::kCmdHandled) return s.error;
    Sequence* implicit = nullptr;
    if (s.sequences.empty()) {
        implicit = beginSequence(true);
        implicit->fName = cmd->GetName();
    }
    // The command's own segment: a failing command is rolled back alone.
    const std::size_t start = s.entries.size();
    s.segments.push_back({start, s.sequences.back()});
    const std::size_t depth = s.segments.size();

    const ErrorCode injected =
        FaultsActive() ? FaultFor(BossTable::instance().className(GetClass(cmd)) + ":Do") : kSuccess;
    if (injected != kSuccess) {
        ErrorUtils::PMSetGlobalErrorCode(injected);
    } else {
        cmd->SetUpTarget();
        cmd->Do();
    }
    const ErrorCode result = s.error;

    s.segments.resize(depth - 1);
    if (result != kSuccess) {
        rollBackTo(start);
    } else {
        merge(start, s.segments.back().start);
        cmd->DoNotify();
        tellDocument(cmd);
    }
    if (implicit) {
        if (result == kSuccess)
            endSequence(implicit);
        else
            abortSequence(implicit);
    }
    return result;
}

void ScheduleCommand(ICommand* cmd, int priority) {
    if (!cmd) return;
    cmd->AddRef();
    state().scheduled.push_back({cmd, priority});
}

ErrorCode ProcessScheduledCmds(int priority) {
    ErrorCode first = kSuccess;
    auto& queue = state().scheduled;
    // Commands may schedule more; they run in this flush too.
    for (std::size_t i = 0; i < queue.size();) {
        if (queue[i].priority < priority) {
            ++i;
            continue;
        }
        ICommand* cmd = queue[i].cmd;
        queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
        ErrorCode err = ProcessCommand(cmd);
        if (err != kSuccess && first == kSuccess) first = err;
        cmd->Release();
    }
    return first;
}

int ScheduledCount() { return static_cast<int>(state().scheduled.size()); }

ICommandSequence* BeginCommandSequence() {
    if (FaultFor("BeginCommandSequence") != kSuccess) return nullptr;
    return beginSequence(false);
}

IAbortableCmdSeq* BeginAbortableCmdSeq() {
    if (FaultFor("BeginAbortableCmdSeq") != kSuccess) return nullptr;
    return beginSequence(true);
}

ErrorCode EndCommandSequence(ICommandSequence* seq) {
    if (!seq) return kFailure;
    endSequence(static_cast<Sequence*>(seq));
    return kSuccess;
}

void AbortCommandSequence(IAbortableCmdSeq* seq) {
    if (!seq) return;
    auto* s = static_cast<Sequence*>(seq);
    if (s->fAbortable)
        abortSequence(s);
    else
        endSequence(s);  // a plain sequence keeps its work
}

SequenceMark SetSequenceMark(IAbortableCmdSeq* seq) {
    State& s = state();
    auto* sequence = static_cast<Sequence*>(seq);
    if (!sequence || !sequence->fAbortable || s.sequences.empty() || s.sequences.back() != sequence) return nullptr;
    auto mark = std::make_shared<SequenceMarkInfo>(SequenceMarkInfo{seq, s.entries.size()});
    s.segments.push_back({s.entries.size(), sequence});
    sequence->fMarks.push_back(mark);
    return mark;
}

void RollBackCommandSequence(IAbortableCmdSeq* seq, const SequenceMark& mark) {
    State& s = state();
    auto* sequence = static_cast<Sequence*>(seq);
    if (!sequence || !mark || !mark->valid || mark->sequence != seq || s.sequences.empty() ||
        s.sequences.back() != sequence)
        return;
    rollBackTo(mark->start);
    // Marks set after this one no longer describe a reachable state.
    bool later = false;
    for (auto& m : sequence->fMarks) {
        if (later) m->valid = false;
        if (m == mark) later = true;
    }
    while (s.segments.back().sequence == sequence && s.segments.back().start > mark->start) s.segments.pop_back();
    s.segments.push_back({s.entries.size(), sequence});
}

int SequenceDepth() { return static_cast<int>(state().sequences.size()); }

bool CanUndo(IDataBase* db) {
    auto it = state().histories.find(db);
    return it != state().histories.end() && !it->second.undo.empty();
}

bool CanRedo(IDataBase* db) {
    auto it = state().histories.find(db);
    return it != state().histories.end() && !it->second.redo.empty();
}

PMString UndoName(IDataBase* db) { return CanUndo(db) ? state().histories[db].undo.back().name : PMString(); }

bool Undo(IDataBase* db) {
    State& s = state();
    if (!s.sequences.empty() || !CanUndo(db)) return false;
    auto& history = s.histories[db];
    UndoStep step = std::move(history.undo.back());
    history.undo.pop_back();
    takeStepAfters(step, db);
    s.restoring = true;
    for (auto it = step.items.rbegin(); it != step.items.rend(); ++it) {
        if (it->edit)
            it->edit->Undo(db, UID(it->uid));
        else
            applyState({db, it->uid, it->impl}, it->before);
    }
    db->SetModified(true);
    s.restoring = false;
    history.redo.push_back(std::move(step));
    return true;
}

bool Redo(IDataBase* db) {
    State& s = state();
    if (!s.sequences.empty() || !CanRedo(db)) return false;
    auto& history = s.histories[db];
    UndoStep step = std::move(history.redo.back());
    history.redo.pop_back();
    s.restoring = true;
    for (const auto& item : step.items) {
        if (item.edit)
            item.edit->Redo(db, UID(item.uid));
        else
            applyState({db, item.uid, item.impl}, item.after);
    }
    db->SetModified(true);
    s.restoring = false;
    history.undo.push_back(std::move(step));
    return true;
}

void ClearUndoHistory(IDataBase* db) { dropHistory(db); }

}  // namespace CmdUtils

// ---- errors ----

namespace ErrorUtils {
ErrorCode PMGetGlobalErrorCode() { return state().error; }

void PMSetGlobalErrorCode(ErrorCode code, const PMString* text) {
    State& s = state();
    s.error = code;
    if (code == kSuccess) {
        s.errorText = PMString();
    } else if (text) {
        s.errorText = *text;
    } else {
        auto it = s.errorStrings.find(code);
        s.errorText = it != s.errorStrings.end()
                          ? it->second
                          : PMString("Error " + std::to_string(code), PMString::kDontTranslateDuringCall);
    }
}

PMString PMGetGlobalErrorString() { return state().errorText; }

void RegisterErrorString(ErrorCode code, const PMString& text) { state().errorStrings[code] = text; }
}  // namespace ErrorUtils

ScopedSequence::ScopedSequence(const PMString& name) : fSeq(CmdUtils::BeginAbortableCmdSeq()) {
    if (fSeq) fSeq->SetName(name);
}

ScopedSequence::~ScopedSequence() {
    if (fSeq) CmdUtils::AbortCommandSequence(fSeq);
}

ErrorCode ScopedSequence::End() {
    if (!fSeq) return kFailure;
    ErrorCode code = CmdUtils::EndCommandSequence(fSeq);
    fSeq = nullptr;
    return code;
}

}  // namespace host
