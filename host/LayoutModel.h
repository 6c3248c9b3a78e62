// Shared by the host's layout sources: the model operations that commands
// build on. Not for plug-in code.
#pragma once

#include "host/BossImpl.h"
#include "host/Database.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"

#include <map>
#include <set>
#include <vector>

namespace host::model {

// The implementation of every command data interface: a value held as is.
template <class T, std::uint32_t N>
class ValueData : public CPMUnknown<IValueData<T, N>> {
public:
    using CPMUnknown<IValueData<T, N>>::CPMUnknown;
    const T& Get() const override { return fValue; }
    T& Edit() override { return fValue; }
    void Set(const T& value) override { fValue = value; }

private:
    T fValue{};
};

template <class I>
InterfacePtr<I> Get(IDataBase* db, UID uid) {
    return InterfacePtr<I>(UIDRef(db, uid), I::kDefaultIID);
}
// From an object already found: walks up the hierarchy ask each level for
// several interfaces, and the object is looked up once for all of them.
template <class I>
InterfacePtr<I> Get(const Boss* boss) {
    return InterfacePtr<I>(static_cast<I*>(boss ? boss->Query(I::kDefaultIID) : nullptr));
}

// An interface read without a reference of its own, for reads that end
// before anything changes: the object's database (or the caller) keeps it
// alive, and the count a query takes would only be given back. Where a
// plain query would not answer at once (faults injected, hidden
// interfaces) it queries as Get does and releases when it goes.
template <class I>
class Borrowed {
public:
    Borrowed() = default;
    Borrowed(I* iface, bool counted) : fIface(iface), fCounted(counted) {}
    Borrowed(Borrowed&& o) noexcept : fIface(std::exchange(o.fIface, nullptr)), fCounted(o.fCounted) {}
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;
    ~Borrowed() {
        if (fCounted && fIface) fIface->Release();
    }
    I* get() const { return fIface; }
    I* operator->() const { return fIface; }
    explicit operator bool() const { return fIface != nullptr; }

private:
    I* fIface = nullptr;
    bool fCounted = false;
};
// Inline, with the rare query out of line: it stands in reads made tens of
// thousands of times a run.
template <class I>
[[gnu::always_inline]] inline Borrowed<I> Peek(const Boss* boss) {
    if (!boss) return {};
    if (IPMUnknown* quick = boss->QuickAnswer(I::kDefaultIID)) return {static_cast<I*>(quick), false};
    return {static_cast<I*>(QueryBossInterface(boss, I::kDefaultIID)), true};
}
template <class I>
Borrowed<I> Peek(IDataBase* db, UID uid) {
    return Peek<I>(db ? db->GetBoss(uid) : nullptr);
}

// The page settings, kept on the document's workspace.
InterfacePtr<IPagePrefs> Prefs(IDataBase* db);
const PageSetup& Setup(IDataBase* db);
bool IsA(IDataBase* db, UID uid, ClassID base);
// Recomputes where pages sit in their spreads and spreads on the
// pasteboard, after pages or spreads changed. With `from`, only that spread
// and those after it in its list changed: the ones before stay where they
// are (a page or a spread added at the end moves nothing else).
void Relayout(IDataBase* db, UID from = kInvalidUID);
// A spread of the document's list in order: where its pages start among the
// document's, how many it holds and its binding location (all 0 for an
// entry without a spread), and how many entries before it lack a spread,
// hold other than a left and a right page, or more than two pages. Kept by the document's page
// list; null while faults are injected or for a database without one.
struct SpreadSummary {
    UID spread;
    int firstPage = 0;
    int pageCount = 0;
    int binding = 0;
    bool hasSpread = false;
    int missingBefore = 0;
    int unpairedBefore = 0;
    int islandsBefore = 0;  // spreads of more than two pages

    bool Paired() const { return hasSpread && pageCount == 2 && binding == 1; }
    bool Island() const { return hasSpread && pageCount > 2; }
};
const std::vector<SpreadSummary>* Spreads(IDataBase* db);
// Pages shuffle into spreads as a facing-pages host lays them out: after
// pages were added or removed, the spreads of a facing document hold two
// pages each (a left and a right one; the first page keeps the side the
// change left it on); single-sided documents are left as they are. A spread
// that held more pages than that before the
// change (`islands`, taken by ShuffleIslands first) is kept as it is and
// the pages after it go on alternating sides. The items of a page that
// changes spread go with it, at the same place on the page.
struct ShuffleState {
    std::vector<UID> islands;
    // Pages the change adds: they take no items along (a page just added may
    // lie, for the moment, where an item hangs off its own page).
    std::set<UID> added;
};
ShuffleState BeforeShuffle(IDataBase* db);
void ShufflePages(IDataBase* db, const ShuffleState& before);
// Makes the spread layers of a new spread, one per document layer.
void AddSpreadLayers(IDataBase* db, UID spread);
UID NewPage(IDataBase* db, UID spread, int position, PMReal width, PMReal height, UID master);
// Deletes an object and everything below it.
void DeleteTree(IDataBase* db, UID uid);
// Copies an object and everything below it under `parent` of another (or
// the same) database; plug-in data is copied with it. `map` collects old to
// new UIDs.
UID CopyTree(IDataBase* src, UID uid, IDataBase* dst, UID parent, int position, std::map<UID, UID>& map);
// Sections after pages went away: a section whose first page is gone starts
// at the next page; the first section always starts at the first page.
void RepairSections(IDataBase* db);
void Detach(IDataBase* db, UID item);
void Attach(IDataBase* db, UID item, UID parent, int position = -1);
// Sets an item's matrix so that it keeps its place on the pasteboard under
// its (new) parent.
void KeepOnPasteboard(IDataBase* db, UID item, const PMMatrix& innerToPasteboard);
// Geometry::InnerToPasteboardMatrix of an object already found.
PMMatrix InnerToPasteboard(IDataBase* db, const Boss* boss);
// The same with its parent already read.
PMMatrix InnerToPasteboard(IDataBase* db, const Boss* boss, UID parent);

// Other host concepts (text) keep their own objects in step with the tree
// operations: a new document gets its parts while it is built, DeleteTree
// tells of each object before deleting it, and an outermost CopyTree hands
// over the copies it made (original to copy).
struct ModelHooks {
    void (*newDocument)(IDataBase* db) = nullptr;
    void (*beforeDelete)(IDataBase* db, UID uid) = nullptr;
    void (*afterCopy)(IDataBase* src, IDataBase* dst, const std::map<UID, UID>& copies) = nullptr;
};
void AddHooks(const ModelHooks& hooks);
const std::vector<ModelHooks>& Hooks();

}  // namespace host::model
