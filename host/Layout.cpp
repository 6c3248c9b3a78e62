/*
 * Implements the objects that make up a document's layout: a tree of spreads, layers, pages and
 * page items joined by UID, where an object keeps its bounds in its own space and a matrix leading
 * to its parent's. A position on the pasteboard is found by walking up that tree and chaining the
 * matrices, with the last few chains remembered until the model's change generation moves on. Page
 * order is derived: spreads and the spread list report their changes to the page list on the
 * document's root object, which patches or rebuilds its index, and section lookup and page labels
 * are worked out from it. Setters that touch shapes or page numbers also raise the matching
 * ModelChanges notice, mostly held back while the database is being built. Tables near the end
 * bind the implementations to interface IDs and object classes, and the free functions after them
 * answer questions that span several objects.
 */
#include "host/Layout.h"

#include "host/BossImpl.h"
#include "host/Database.h"
#include "host/FactoryList.h"
#include "host/FlatIndex.h"
#include "host/ImplIDs.h"
#include "host/LayoutModel.h"
#include "host/Stream.h"

#include <algorithm>
#include <cmath>

namespace host {

using namespace impl;

namespace {

IDataBase* dbOf(const IPMUnknown* iface) { return iface->GetBoss()->fDataBase; }

// A document being built or opened has composed nothing yet: what it reads
// is not noted as a change of shapes or page numbers, which would make
// every story of every open document look at its frames again.
bool building(const IPMUnknown* iface) {
    // An object with no database counts as not building, so its changes are noted like those of a
    // finished document.
    const IDataBase* db = dbOf(iface);
    return db && db->IsBuilding();
}

// What spreads and the document's spread list tell the document's page
// index when they change (defined with the page list below).
void notePagesChanged(const IPMUnknown* spread, const std::vector<UID>& pages, int binding);
void noteSpreadAppended(const IPMUnknown* list, UID spread);
// `wasLast` may be true only if exactly one entry went and it stood at the end, because the page
// index then just drops its last spread.
void noteSpreadRemoved(const IPMUnknown* list, bool wasLast);
void notePageOrderUnknown(const IPMUnknown* changed);

// The two directions of a link are stored apart: the parent's UID in the child, the child's UID in
// the parent's list. Nothing in this class compares them, so code that moves an object has to
// update the child, the old parent and the new one. Walks upward trust fParent, walks downward
// trust fChildren.
class HierarchyImpl : public CPMUnknown<IHierarchy> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetParentUID() const override { return fParent; }
    int GetChildCount() const override { return static_cast<int>(fChildren.size()); }
    // An index out of range, negative ones included, answers kInvalidUID, so callers can probe
    // without checking the count first.
    UID GetChildUID(int i) const override {
        return i >= 0 && i < GetChildCount() ? fChildren[static_cast<std::size_t>(i)] : kInvalidUID;
    }
    const std::vector<UID>& GetChildren() const override { return fChildren; }
    int GetChildIndex(UID child) const override {
        auto it = std::find(fChildren.begin(), fChildren.end(), child);
        return it == fChildren.end() ? -1 : static_cast<int>(it - fChildren.begin());
    }
    UID GetSpreadUID() const override { return walkUp(kSpreadBoss); }
    UID GetLayerUID() const override { return walkUp(kSpreadLayerBoss); }
    void SetParent(UID parent) override {
        // Raised without comparing the old and new parent, so setting the same parent again also
        // counts as a change of shape.
        ModelChanges::NoteShape();
        change(this, fParent, parent);
    }
    void AddChild(UID child, int position) override {
        ModelChanges::NoteShape();
        insertChild(this, fChildren, child, position);
    }
    void RemoveChild(UID child) override {
        ModelChanges::NoteShape();
        removeChild(this, fChildren, child);
    }
    void ReadWrite(IPMStream& s, ImplementationID) override {
        // Writing leaves the links as they were; reading replaces them, which is why the direction
        // is tested first.
        if (s.IsReading() && !building(this)) ModelChanges::NoteShape();
        s.XferID(fParent);
        s.XferUIDs(fChildren);
    }

private:
    // Finds the nearest object of class `base`, beginning with this object itself, so a spread
    // asked for its spread answers its own UID. The class test follows base classes:
    // kMasterPagesBoss derives from kSpreadBoss and therefore also ends the search for a spread.
    // The limit of 256 steps ends the walk if parent links ever form a ring.
    UID walkUp(ClassID base) const {
        IDataBase* db = dbOf(this);
        UID uid = fBoss->fUID;
        for (int depth = 0; db && uid.IsValid() && depth < 256; ++depth) {
            // Each object is looked up once for its class and its parent.
            const Boss* boss = db->GetBoss(uid);
            if (BossTable::instance().isA(boss ? boss->fClass : kInvalidClass, base)) return uid;
            auto h = model::Peek<IHierarchy>(boss);
            // An object that is missing or has no hierarchy ends the chain, and the caller gets
            // kInvalidUID.
            if (!h) break;
            uid = h->GetParentUID();
        }
        return kInvalidUID;
    }
    UID fParent;
    std::vector<UID> fChildren;
};

// The box is in the object's own inner space. It says nothing about the place on a page until the
// functions in Geometry apply the object's matrix and those of its parents.
class GeometryImpl : public CPMUnknown<IGeometry> {
public:
    using CPMUnknown::CPMUnknown;
    PMRect GetBoundingBox() const override { return fBounds; }
    void SetBoundingBox(const PMRect& r) override {
        ModelChanges::NoteShape();
        change(this, fBounds, r);
    }
    void ReadWrite(IPMStream& s, ImplementationID) override {
        if (s.IsReading() && !building(this)) ModelChanges::NoteShape();
        s.XferRect(fBounds);
    }

private:
    PMRect fBounds;
};

// Groups, multi-state objects, buttons and their states: the union of their
// children's bounds in their own inner space.
class ContainerGeometryImpl : public CPMUnknown<IGeometry> {
public:
    using CPMUnknown::CPMUnknown;
    // Worked out afresh on each call. GetBoundsInParent asks each child for its box, and a child
    // that is itself a container comes back here, so the cost grows with the whole subtree. A
    // child's parent space is this object's inner space, so no further matrix is needed. Children
    // at {0, 0, 10, 10} and {20, 5, 30, 15} give {0, 0, 30, 15}; with no children the answer is a
    // default PMRect.
    PMRect GetBoundingBox() const override {
        IDataBase* db = dbOf(this);
        InterfacePtr<IHierarchy> h(this, kHierarchyIID);
        bool any = false;
        PMRect out;
        if (!db || !h) return out;
        for (UID child : h->GetChildren()) {
            PMRect r = Geometry::GetBoundsInParent(UIDRef(db, child));
            // The first child's box is taken whole. Merging it with the default PMRect would let a
            // box that belongs to no child into the union.
            if (!any) {
                out = r;
                any = true;
            } else {
                out = {std::min(out.left, r.left), std::min(out.top, r.top), std::max(out.right, r.right),
                       std::max(out.bottom, r.bottom)};
            }
        }
        return out;
    }
    void SetBoundingBox(const PMRect&) override {}  // follows the children
};

class TransformImpl : public CPMUnknown<ITransform> {
public:
    using CPMUnknown::CPMUnknown;
    PMMatrix GetInnerToParentMatrix() const override { return fMatrix; }
    void SetInnerToParentMatrix(const PMMatrix& m) override {
        ModelChanges::NoteShape();
        change(this, fMatrix, m);
    }
    void ReadWrite(IPMStream& s, ImplementationID) override {
        if (s.IsReading() && !building(this)) ModelChanges::NoteShape();
        s.XferMatrix(fMatrix);
    }

private:
    PMMatrix fMatrix;
};

// Holds the flag and nothing more: the setters for geometry, matrix and hierarchy here do not
// consult it, so code that must respect a lock has to ask first.
class LockPositionImpl : public CPMUnknown<ILockPosition> {
public:
    using CPMUnknown::CPMUnknown;
    bool IsLocked() const override { return fLocked; }
    void SetLocked(bool locked) override { change(this, fLocked, locked); }
    void ReadWrite(IPMStream& s, ImplementationID) override { s.XferBool(fLocked); }

private:
    bool fLocked = false;
};

class GraphicFrameDataImpl : public CPMUnknown<IGraphicFrameData> {
public:
    using CPMUnknown::CPMUnknown;
    ContentType GetContentType() const override { return static_cast<ContentType>(fType); }
    void SetContentType(ContentType type) override { change(this, fType, static_cast<std::int32_t>(type)); }
    void ReadWrite(IPMStream& s, ImplementationID) override { s.XferInt32(fType); }

private:
    // Kept as a 32-bit integer, so the stored form does not depend on the width the compiler gives
    // the enum.
    std::int32_t fType = kUnassigned;
};

// An ordered list of UIDs, used as it is for master spreads and extended for spreads and layers.
// Order matters to callers: it is the order of the document's spreads and the order in which
// layers are searched by name.
template <class I>
class UIDListDataImpl : public CPMUnknown<I> {
public:
    using CPMUnknown<I>::CPMUnknown;
    int GetCount() const override { return static_cast<int>(fUIDs.size()); }
    UID GetNthUID(int i) const override {
        return i >= 0 && i < GetCount() ? fUIDs[static_cast<std::size_t>(i)] : kInvalidUID;
    }
    // A UID stands once in a list. Looked for from the end: the spread just
    // added to a long document is the one asked for while its pages are made.
    int GetIndex(UID uid) const override {
        // A reverse iterator counts from the end, so the distance to rend() is the forward index
        // plus one. In {5, 7, 9}, looking for 7 stops one step in, the distance left is 2, and the
        // answer is 1.
        auto it = std::find(fUIDs.rbegin(), fUIDs.rend(), uid);
        return it == fUIDs.rend() ? -1 : static_cast<int>(fUIDs.rend() - it) - 1;
    }
    const std::vector<UID>& GetUIDs() const override { return fUIDs; }
    void Insert(UID uid, int position) override {
        // The `this->` is required: the base class depends on the template parameter, so a bare
        // PreDirty() would not be looked up there.
        this->PreDirty();
        // A position outside the list, such as -1, means the end. A position equal to the count is
        // valid and also appends.
        if (position < 0 || position > GetCount()) position = GetCount();
        fUIDs.insert(fUIDs.begin() + position, uid);
    }
    void Remove(UID uid) override {
        // An absent UID returns before PreDirty, so a removal that changes nothing does not touch
        // the object's saved state.
        if (GetIndex(uid) < 0) return;
        this->PreDirty();
        std::erase(fUIDs, uid);
    }
    void ReadWrite(IPMStream& s, ImplementationID) override { s.XferUIDs(fUIDs); }

protected:
    std::vector<UID> fUIDs;
};

// The document's spreads in order; the document's page index follows each
// change. A spread inserted is journaled as that insertion: a copy of the
// whole list before each spread added, and another after, would make a long
// document's pages cost more the more it has. The insertion is the list's
// own edit, so that a state of the list kept in the same step (a spread
// taken out first) covers it: undone beside that state, it would take the
// spread out of the list the state brought back.
class SpreadListImpl : public UIDListDataImpl<ISpreadList> {
public:
    using UIDListDataImpl::UIDListDataImpl;
    void Insert(UID uid, int position) override {
        // Settled before the edit is made, so the journal records the place really used and not a
        // -1 that stood for the end.
        if (position < 0 || position > GetCount()) position = GetCount();
        // Has to be worked out before the insertion, after which GetCount() is one higher and the
        // comparison would fail for an appended spread.
        const bool atEnd = position == GetCount();
        // This stands in for the PreDirty() of the base class and must come before the list
        // changes. Calling the base Insert instead would bring back the copy of the whole list.
        PreDirtyImplementationWith(this->GetBoss(), this, [&] { return Journal::MakeEdit<InsertEdit>(uid, position); });
        fUIDs.insert(fUIDs.begin() + position, uid);
        ModelChanges::Note();
        if (atEnd)
            noteSpreadAppended(this, uid);
        else
            notePageOrderUnknown(this);
    }
    void Remove(UID uid) override {
        const int index = GetIndex(uid), count = GetCount();
        if (index < 0) return;
        UIDListDataImpl::Remove(uid);
        // Both numbers were taken before the removal. With five spreads and index 4, four must be
        // left for the index to drop just its tail. The base Remove erases every match, so if more
        // than one entry went, the counts disagree and the index is read again.
        noteSpreadRemoved(this, index == count - 1 && GetCount() == count - 1);
    }
    void ReadWrite(IPMStream& s, ImplementationID id) override {
        UIDListDataImpl::ReadWrite(s, id);
        // A list read from a stream may differ anywhere from the old one, so the page index cannot
        // be patched and is marked for rereading.
        if (s.IsReading()) notePageOrderUnknown(this);
    }

private:
    // An insertion taken back and made again by the journal.
    class InsertEdit : public Journal::Edit {
    public:
        InsertEdit(UID spread, int position) : fSpread(spread), fPosition(position) {}
        // The edit keeps UIDs and a position, no pointer to the list, and looks the list up again
        // each time it runs. Undo and Redo are the same operation with the last argument reversed.
        void Undo(IDataBase* db, UID uid) override {
            if (SpreadListImpl* list = listOf(db, uid)) list->take(fSpread, fPosition, false);
        }
        void Redo(IDataBase* db, UID uid) override {
            if (SpreadListImpl* list = listOf(db, uid)) list->take(fSpread, fPosition, true);
        }

    private:
        // Reads the object's slot directly instead of querying for the interface, as pageListOf
        // does below. A missing object, a class without this interface or an implementation of
        // another type gives null, and the edit then does nothing.
        static SpreadListImpl* listOf(IDataBase* db, UID uid) {
            const Boss* boss = db ? db->GetBoss(uid) : nullptr;
            const int slot = boss ? ClassLayout::Find(boss->fIndex, boss->fIndexMask, kSpreadListIID) : -1;
            return slot >= 0 ? dynamic_cast<SpreadListImpl*>(boss->fSlots[static_cast<std::size_t>(slot)].object)
                             : nullptr;
        }
        UID fSpread;
        int fPosition;
    };

    // Puts the spread back at its place, or takes it out. A spread is in the
    // list once: a state of the whole list that the journal restored in the
    // same step may have done so already.
    void take(UID spread, int position, bool insert) {
        // Runs on behalf of the journal, so it makes no edit of its own; calling Insert or Remove
        // from here would record the undo as a new change.
        ModelChanges::Note();
        const bool present = GetIndex(spread) >= 0;
        // The position is clamped because the list may have another length by now: a spread
        // recorded at place 5 goes to the end of a list of 3.
        if (insert && !present)
            fUIDs.insert(fUIDs.begin() + std::clamp(position, 0, GetCount()), spread);
        else if (!insert && present)
            std::erase(fUIDs, spread);
        // Marked unknown even if the list was left alone, as the state the journal brought back
        // beside this edit may have altered the order.
        notePageOrderUnknown(this);
    }
};
using MasterSpreadListImpl = UIDListDataImpl<IMasterSpreadList>;

class LayerListImpl : public UIDListDataImpl<ILayerList> {
public:
    using UIDListDataImpl::UIDListDataImpl;
    // Answers the first match in list order. Layers that are not content layers are passed over,
    // so one of them with the same name is not found.
    UID FindByName(const PMString& name) const override {
        IDataBase* db = dbOf(this);
        for (UID uid : fUIDs) {
            auto layer = model::Get<IDocumentLayer>(db, uid);
            if (layer && layer->IsContentLayer() && layer->GetName() == name) return uid;
        }
        return kInvalidUID;
    }
};

class DocumentLayerImpl : public CPMUnknown<IDocumentLayer> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetName() const override { return fName; }
    bool IsVisible() const override { return fVisible; }
    bool IsLocked() const override { return fLocked; }
    bool IsContentLayer() const override { return fContent; }
    void SetName(const PMString& name) override {
        PMString n = name;
        // A layer name is the user's text and no key into a string table. The flag is set on a
        // copy, since the argument is const.
        n.SetTranslatable(false);
        change(this, fName, n);
    }
    void SetVisible(bool v) override { change(this, fVisible, v); }
    void SetLocked(bool v) override { change(this, fLocked, v); }
    void SetContentLayer(bool v) override { change(this, fContent, v); }
    // One routine serves both reading and writing, here and in the other classes, so the order of
    // the Xfer calls is the stored format. Moving, adding or removing a call changes how existing
    // data is read.
    void ReadWrite(IPMStream& s, ImplementationID) override {
        fName.ReadWrite(s);
        s.XferBool(fVisible);
        s.XferBool(fLocked);
        s.XferBool(fContent);
    }

private:
    PMString fName;
    bool fVisible = true, fLocked = false, fContent = true;
};

// Ties one spread's part of a layer to the document layer it belongs to.
// ISpread::GetSpreadLayerUID follows this link from the document layer down,
// LayoutUtils::GetDocLayerOf from an item up.
class SpreadLayerImpl : public CPMUnknown<ISpreadLayer> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetDocLayerUID() const override { return fLayer; }
    void SetDocLayerUID(UID layer) override { change(this, fLayer, layer); }
    void ReadWrite(IPMStream& s, ImplementationID) override { s.XferID(fLayer); }

private:
    UID fLayer;
};

// The walk up from `parent` itself, apart from the repeated question below
// so that a repeat stays a few loads.
__attribute__((noinline)) PMMatrix walkToPasteboard(IDataBase* db, UID parent) {
    PMMatrix m;
    // Stops at an invalid parent, so a root object or a null database yields the default matrix.
    // The limit of 256 guards against a ring of parents, as in walkUp.
    for (int depth = 0; parent.IsValid() && depth < 256; ++depth) {
        const Boss* boss = db ? db->GetBoss(parent) : nullptr;
        auto t = model::Peek<ITransform>(boss);
        // Order matters: the matrix gathered so far is applied first and the next parent's after
        // it. With a group shifted by 10 inside a spread shifted by 100, x = 5 becomes 15 and then
        // 115. An object without ITransform adds the default matrix, and the walk goes on.
        m = m.Then(t ? t->GetInnerToParentMatrix() : PMMatrix());
        auto ph = model::Peek<IHierarchy>(boss);
        parent = ph ? ph->GetParentUID() : kInvalidUID;
    }
    return m;
}

// From the inner space of `parent` (a child's parent space) to the pasteboard.
PMMatrix fromInnerOfToPasteboard(IDataBase* db, UID parent) {
    // The last answers serve again while nothing in any database changed:
    // the items of one layer or group ask for the same chain in turn, and
    // a walk over a page's items asks for a few chains by turns. With
    // faults injected every interface is asked, as each ask may fail.
    struct Last {
        // The database is told by its serial and not by its pointer, since a later database can be
        // given the address of one that is gone.
        std::uint64_t serial = 0, generation = 0;
        UID parent;
        PMMatrix m;
    };
    constexpr std::size_t kKept = 4;
    // Each thread has its own four answers and its own write position, so no lock is taken here.
    thread_local Last last[kKept];
    thread_local std::size_t next = 0;
    const std::uint64_t generation = ModelChanges::Generation();
    const bool reuse = db && !gFaultsActive;
    if (reuse)
        for (const Last& l : last)
            if (l.generation == generation && l.serial == db->GetSerial() && l.parent == parent) return l.m;
    const PMMatrix m = walkToPasteboard(db, parent);
    // The walk may itself have moved the generation. The result could then mix older and newer
    // states, so it is returned but not kept.
    if (reuse && ModelChanges::Generation() == generation) {
        last[next] = {db->GetSerial(), generation, parent, m};
        // The four places are filled in turn and then overwritten from the oldest: 0, 1, 2, 3, 0.
        next = (next + 1) % kKept;
    }
    return m;
}

class SpreadImpl : public CPMUnknown<ISpread> {
public:
    using CPMUnknown::CPMUnknown;
    int GetNumPages() const override { return static_cast<int>(fPages.size()); }
    UID GetNthPageUID(int i) const override {
        return i >= 0 && i < GetNumPages() ? fPages[static_cast<std::size_t>(i)] : kInvalidUID;
    }
    int GetPageIndex(UID page) const override {
        auto it = std::find(fPages.begin(), fPages.end(), page);
        return it == fPages.end() ? -1 : static_cast<int>(it - fPages.begin());
    }
    const std::vector<UID>& GetPages() const override { return fPages; }
    int GetBindingLocation() const override { return fBinding; }
    // Looks among the spread's direct children for the spread layer that points at `docLayer`.
    // Children without ISpreadLayer are passed over, and the first match is taken.
    UID GetSpreadLayerUID(UID docLayer) const override {
        IDataBase* db = dbOf(this);
        InterfacePtr<IHierarchy> h(this, kHierarchyIID);
        if (!h) return kInvalidUID;
        for (UID child : h->GetChildren()) {
            auto layer = model::Get<ISpreadLayer>(db, child);
            if (layer && layer->GetDocLayerUID() == docLayer) return child;
        }
        return kInvalidUID;
    }
    // Gives the direct children of the spread's layers whose box meets the page's box, in layer
    // order and then item order. A group is one entry and its members are not listed;
    // ItemsOfSpread goes deeper. An item lying across two pages is given for both.
    std::vector<UID> GetItemsOnPage(int pageIndex) const override {
        std::vector<UID> out;
        IDataBase* db = dbOf(this);
        UID page = GetNthPageUID(pageIndex);
        InterfacePtr<IHierarchy> h(this, kHierarchyIID);
        if (!page.IsValid() || !h) return out;
        // Page and items have different parents, so their boxes can be compared only after both
        // are brought to the pasteboard.
        const PMRect pageBox = Geometry::GetBoundsInPasteboard(UIDRef(db, page));
        // Room for every item of the spread at once: the list is short-lived.
        std::size_t items = 0;
        for (UID layer : h->GetChildren())
            if (auto lh = model::Peek<IHierarchy>(db, layer)) items += lh->GetChildren().size();
        out.reserve(items);
        for (UID layer : h->GetChildren()) {
            auto lh = model::Peek<IHierarchy>(db, layer);
            if (!lh) continue;
            // The items of a layer share their way from it to the pasteboard.
            const PMMatrix parentToPasteboard = fromInnerOfToPasteboard(db, layer);
            for (UID item : lh->GetChildren()) {
                const Boss* boss = db->GetBoss(item);
                auto g = model::Peek<IGeometry>(boss);
                auto t = g ? model::Peek<ITransform>(boss) : model::Borrowed<ITransform>();
                const PMRect r = g ? (t ? t->GetInnerToParentMatrix() : PMMatrix())
                                         .Then(parentToPasteboard)
                                         .Transform(g->GetBoundingBox())
                                   : PMRect();
                // The comparisons include equality, so touching is enough: on a page reaching from
                // 0 to 600, an item whose left edge is exactly 600 is still counted.
                if (r.left <= pageBox.right && r.right >= pageBox.left && r.top <= pageBox.bottom &&
                    r.bottom >= pageBox.top)
                    out.push_back(item);
            }
        }
        return out;
    }
    void SetPages(const std::vector<UID>& pages) override {
        // Setting the same pages again stops here, so the page index stays as it is and no notice
        // of changed page numbers goes out.
        if (fPages == pages) return;
        change(this, fPages, pages);
        // Reported after the change, with the new pages: if this is the last spread, the page list
        // takes them straight into its index.
        notePagesChanged(this, fPages, fBinding);
    }
    void SetBindingLocation(int binding) override {
        if (fBinding == binding) return;
        change(this, fBinding, static_cast<std::int32_t>(binding));
        notePagesChanged(this, fPages, fBinding);
    }
    void ReadWrite(IPMStream& s, ImplementationID) override {
        s.XferUIDs(fPages);
        s.XferInt32(fBinding);
        if (s.IsReading()) notePageOrderUnknown(this);
    }

private:
    std::vector<UID> fPages;
    // Index of the first page to the right of the spine, which is also the number of pages to its
    // left. GetPageKind and the choice of a master page both compare against it.
    std::int32_t fBinding = 0;
};

class MasterSpreadImpl : public CPMUnknown<IMasterSpread> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetPrefix() const override { return fPrefix; }
    PMString GetBaseName() const override { return fBaseName; }
    // Put together on each call: prefix "A" and base name "Master" give "A-Master".
    PMString GetName() const override {
        PMString name = fPrefix;
        name.Append("-");
        name.Append(fBaseName);
        name.SetTranslatable(false);
        return name;
    }
    void SetName(const PMString& prefix, const PMString& baseName) override {
        PMString p = prefix, b = baseName;
        p.SetTranslatable(false);
        b.SetTranslatable(false);
        if (!building(this)) ModelChanges::NotePageNumbers();  // a master page shows its prefix
        change(this, fPrefix, p);
        change(this, fBaseName, b);
    }
    void ReadWrite(IPMStream& s, ImplementationID) override {
        if (s.IsReading() && !building(this)) ModelChanges::NotePageNumbers();
        fPrefix.ReadWrite(s);
        fBaseName.ReadWrite(s);
    }

private:
    PMString fPrefix, fBaseName;
};

class MasterPageImpl : public CPMUnknown<IMasterPage> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetMasterSpreadUID() const override { return fMaster; }
    // Answers the page within the master spread that this page takes, not the master spread
    // itself. It depends on the side this page lies on now, so the answer can change when pages
    // move although fMaster stays the same.
    UID GetMasterPageUID() const override {
        IDataBase* db = dbOf(this);
        auto master = model::Get<ISpread>(db, fMaster);
        if (!master || master->GetNumPages() == 0) return kInvalidUID;
        // A left page lies on the master's left page, a right page on its
        // right page; single-sided masters have one page.
        const PageKind kind = LayoutUtils::GetPageKind(UIDRef(db, fBoss->fUID));
        const int binding = master->GetBindingLocation();
        int index = 0;
        // On a master of two pages with binding 1, a left page takes index 0 and a right page
        // index 1. A master of one page with binding 1 fails the range test, so its single page at
        // index 0 serves. Pages of documents without facing pages also take index 0.
        if (kind == kRightPage && binding < master->GetNumPages()) index = binding;
        return master->GetNthPageUID(index);
    }
    void SetMasterSpreadUID(UID master) override { change(this, fMaster, master); }
    void ReadWrite(IPMStream& s, ImplementationID) override { s.XferID(fMaster); }

private:
    UID fMaster;
};

class MarginsImpl : public CPMUnknown<IMargins> {
public:
    using CPMUnknown::CPMUnknown;
    PMRect GetMargins() const override { return fInsets; }
    void SetMargins(const PMRect& insets) override { change(this, fInsets, insets); }
    void ReadWrite(IPMStream& s, ImplementationID) override { s.XferRect(fInsets); }

private:
    // Four distances inward from the page's edges, not a box on the page: GetColumns adds the left
    // one to the left edge and subtracts the right one from the right edge.
    PMRect fInsets{36, 36, 36, 36};
};

class ColumnsImpl : public CPMUnknown<IColumns> {
public:
    using CPMUnknown::CPMUnknown;
    int GetCount() const override { return fCount; }
    PMReal GetGutter() const override { return fGutter; }
    // Gives the left and right edge of each column in the page's inner space, using the geometry
    // and margins on the same object. A page from 0 to 612 with margins of 36, three columns and a
    // gutter of 12 leaves 540; less two gutters that is 516, or 172 a column: 36 to 208, 220 to
    // 392 and 404 to 576.
    std::vector<std::pair<PMReal, PMReal>> GetColumns() const override {
        std::vector<std::pair<PMReal, PMReal>> out;
        InterfacePtr<IGeometry> geo(this, kGeometryIID);
        InterfacePtr<IMargins> margins(this, kMarginsIID);
        // A count below 1 has to leave here, since the count is the divisor for the width below.
        if (!geo || !margins || fCount < 1) return out;
        const PMRect page = geo->GetBoundingBox(), m = margins->GetMargins();
        const PMReal left = page.left + m.left, right = page.right - m.right;
        const PMReal width = (right - left - fGutter * (fCount - 1)) / fCount;
        out.reserve(static_cast<std::size_t>(fCount));
        for (int i = 0; i < fCount; ++i) {
            const PMReal l = left + i * (width + fGutter);
            out.emplace_back(l, l + width);
        }
        return out;
    }
    void Set(int count, PMReal gutter) override {
        change(this, fCount, static_cast<std::int32_t>(count));
        change(this, fGutter, gutter);
    }
    void ReadWrite(IPMStream& s, ImplementationID) override {
        s.XferInt32(fCount);
        s.XferReal(fGutter);
    }

private:
    std::int32_t fCount = 1;
    PMReal fGutter = 12;
};

class PagePrefsImpl : public CPMUnknown<IPagePrefs> {
public:
    using CPMUnknown::CPMUnknown;
    const PageSetup& Get() const override { return fSetup; }
    void Set(const PageSetup& setup) override {
        PreDirty();
        fSetup = setup;
    }
    void ReadWrite(IPMStream& s, ImplementationID) override {
        s.XferBool(fSetup.facingPages);
        s.XferReal(fSetup.width);
        s.XferReal(fSetup.height);
        s.XferRect(fSetup.margins);
        // The value goes through a local of exactly the type XferInt32 takes. On writing, the copy
        // back puts the same number in place.
        std::int32_t columns = fSetup.columns;
        s.XferInt32(columns);
        fSetup.columns = columns;
        s.XferReal(fSetup.gutter);
    }

private:
    PageSetup fSetup;
};

// The document's pages in order, derived from its spreads. The index of
// them is kept between calls: a script that adds pages one by one and then
// visits each by its number asks for the count and a page after every
// change. Spreads and the spread list report their changes; one at the last
// spread (a page or a spread added at the end) is followed in place, any
// other has the index read again when next asked. While faults are
// injected every answer walks the spreads, as each query there may fail.
struct PageKeyHash {
    std::uint64_t operator()(std::uint32_t uid) const noexcept {
        // The constant makes this a 64-bit product, so the high half depends on the UID as well.
        // The shift then folds that half into the low bits.
        const std::uint64_t h = uid * 0x9E3779B97F4A7C15ull;
        return h ^ (h >> 32);
    }
};

class PageListImpl : public CPMUnknown<IPageList> {
public:
    using CPMUnknown::CPMUnknown;
    int GetPageCount() const override {
        if (const Index* index = current()) return static_cast<int>(index->pages.size());
        // Reached while faults are injected. The count then covers the spreads that could be
        // asked, without reading or filling the index.
        std::size_t count = 0;
        forEachSpreadPages([&count](const std::vector<UID>& pages) {
            count += pages.size();
            return false;
        });
        return static_cast<int>(count);
    }
    UID GetNthPageUID(int i) const override {
        if (i < 0) return kInvalidUID;
        if (const Index* index = current())
            return static_cast<std::size_t>(i) < index->pages.size() ? index->pages[static_cast<std::size_t>(i)] : kInvalidUID;
        // Counts down through the spreads until the page falls inside one. With spreads of 1, 2
        // and 2 pages and i = 3, `left` goes from 3 to 2 to 0, and the answer is the first page of
        // the third spread.
        auto left = static_cast<std::size_t>(i);
        UID found = kInvalidUID;
        forEachSpreadPages([&](const std::vector<UID>& pages) {
            if (left < pages.size()) {
                found = pages[left];
                return true;
            }
            left -= pages.size();
            return false;
        });
        return found;
    }
    int GetPageIndex(UID page) const override {
        if (const Index* index = current()) {
            // A hash lookup instead of a search, which matters because the section functions ask
            // for a page's place once per section.
            const std::size_t* place = index->firstPlace.find(page.Get());
            return place ? static_cast<int>(*place) : -1;
        }
        // Counts the pages of the spreads already passed, turning a place within one spread into a
        // place in the document.
        std::size_t before = 0;
        int index = -1;
        forEachSpreadPages([&](const std::vector<UID>& pages) {
            auto it = std::find(pages.begin(), pages.end(), page);
            if (it != pages.end()) {
                index = static_cast<int>(before + static_cast<std::size_t>(it - pages.begin()));
                return true;
            }
            before += pages.size();
            return false;
        });
        return index;
    }
    // Builds the label a page shows, such as a prefix followed by a Roman or Arabic number. A page
    // that is not in the document's list, as a master page is not, or that no section covers gives
    // an empty string.
    PMString GetPageString(UID page, bool withPrefix) const override {
        PMString out;
        out.SetTranslatable(false);
        InterfacePtr<ISectionList> sections(this, kSectionListIID);
        const int index = GetPageIndex(page);
        const int si = sections ? sections->GetSectionIndexOf(page) : -1;
        if (index < 0 || si < 0) return out;
        // Each section starts at its own number or goes on from the last one.
        std::int32_t number = 1;
        // Sections are run through from the first, as one that continues needs the number its
        // predecessor began with. Say section 0 starts at page index 0 with number 1, and section
        // 1 at index 4. For the page at index 6, a section 1 that continues gives 1 + 4 + 2 = 7;
        // one that starts at 10 gives 12. A first section marked as continuing has nothing before
        // it and counts from 1.
        for (int s = 0; s <= si; ++s) {
            const Section& sec = sections->GetNthSection(s);
            const int start = GetPageIndex(sec.startPage);
            if (s == 0 || !sec.continueNumbering) {
                number = sec.continueNumbering ? 1 : sec.startNumber;
            } else {
                const Section& prev = sections->GetNthSection(s - 1);
                number += start - GetPageIndex(prev.startPage);
            }
            if (s == si) number += index - start;
        }
        const Section& sec = sections->GetNthSection(si);
        if (withPrefix || sec.includePrefix) out.Append(sec.prefix);
        out.Append(LayoutUtils::FormatPageNumber(number, sec.style));
        return out;
    }
    int GetSectionIndex(UID page) const override {
        InterfacePtr<ISectionList> sections(this, kSectionListIID);
        return sections ? sections->GetSectionIndexOf(page) : -1;
    }
    PageKind GetPageKind(UID page) const override { return LayoutUtils::GetPageKind(UIDRef(dbOf(this), page)); }

    // The spreads of the document in list order; null while faults are injected.
    const std::vector<model::SpreadSummary>* Spreads() const {
        // The answer points into the index itself, whose contents the next report of a change may
        // alter. Use it at once and do not keep it.
        const Index* index = current();
        return index ? &index->spreads : nullptr;
    }

    // Reports of the spreads and the spread list.
    void PagesChanged(UID spread, const std::vector<UID>& pages, int binding) {
        // An index already marked unknown is read whole when next asked, so there is nothing to
        // patch. The other reports begin with the same test.
        if (!fIndex.valid) return;
        if (fIndex.spreads.empty() || fIndex.spreads.back().spread != spread) {
            // Not the last spread: a master spread, one not yet in the list
            // or one in the middle; the next ask reads the spreads again.
            fIndex.valid = false;
            return;
        }
        // The old pages must go before the new ones come in, as dropLast finds them from the
        // entry's firstPage. That field and the running counts describe what lies before this
        // spread, so they stay right; only the page count and binding are replaced.
        dropLast();
        model::SpreadSummary& last = fIndex.spreads.back();
        last.pageCount = static_cast<int>(pages.size());
        last.binding = binding;
        appendPages(pages);
    }
    void SpreadAppended(UID spread) {
        if (!fIndex.valid) return;
        // Taken from the slot without a query, as a refused query would enter a present spread as
        // missing.
        const Boss* boss = dbOf(this)->GetBoss(spread);
        const int slot = boss ? ClassLayout::Find(boss->fIndex, boss->fIndexMask, kSpreadIID) : -1;
        // A null spread is still entered, so the entries keep step with the spread list and later
        // ones count it as missing.
        appendSpread(spread, slot >= 0 ? dynamic_cast<const ISpread*>(boss->fSlots[static_cast<std::size_t>(slot)].object)
                                       : nullptr);
    }
    void SpreadRemoved(bool wasLast) {
        if (!fIndex.valid) return;
        if (!wasLast) {
            fIndex.valid = false;
            return;
        }
        // dropLast reads the last entry to learn where its pages begin, so the entry may be popped
        // only afterwards.
        dropLast();
        fIndex.spreads.pop_back();
    }
    void OrderUnknown() { fIndex.valid = false; }

private:
    struct Index {
        bool valid = false;
        std::vector<UID> pages;
        // A page listed twice answers its first place. Flat, as a long
        // document's index would otherwise be a node a page to free.
        FlatIndex<std::uint32_t, PageKeyHash> firstPlace;
        std::vector<model::SpreadSummary> spreads;
    };

    // The index, read again if a change left it unknown; null while faults
    // are injected.
    const Index* current() const {
        // Tested before the index is even looked at, so a rebuild does not run while injected
        // faults could make its queries fail and leave a wrong index marked as valid.
        if (FaultsActive()) return nullptr;
        if (!fIndex.valid) rebuild();
        return &fIndex;
    }
    void rebuild() const {
        fIndex = Index();
        IDataBase* db = dbOf(this);
        InterfacePtr<ISpreadList> spreads(this, kSpreadListIID);
        if (spreads)
            for (UID s : spreads->GetUIDs()) appendSpread(s, model::Get<ISpread>(db, s).get());
        fIndex.valid = true;
    }
    // Adds one spread at the end. The `Before` fields are running counts over the earlier entries,
    // each made from the previous entry's count plus what that entry itself adds. If the second of
    // three spreads is missing, missingBefore reads 0, 0, 1. They hold only while entries are
    // added and removed at the end.
    void appendSpread(UID uid, const ISpread* spread) const {
        model::SpreadSummary entry{uid, static_cast<int>(fIndex.pages.size())};
        if (!fIndex.spreads.empty()) {
            const model::SpreadSummary& last = fIndex.spreads.back();
            entry.missingBefore = last.missingBefore + (last.hasSpread ? 0 : 1);
            entry.unpairedBefore = last.unpairedBefore + (last.Paired() ? 0 : 1);
            entry.islandsBefore = last.islandsBefore + (last.Island() ? 1 : 0);
        }
        if (spread) {
            entry.hasSpread = true;
            entry.pageCount = spread->GetNumPages();
            entry.binding = spread->GetBindingLocation();
        }
        fIndex.spreads.push_back(entry);
        if (spread) appendPages(spread->GetPages());
    }
    void appendPages(const std::vector<UID>& pages) const {
        for (UID page : pages) {
            // Done before the push, while the size of the list is still the place this page will
            // take. A page already known keeps its earlier place.
            if (!fIndex.firstPlace.find(page.Get())) fIndex.firstPlace.set(page.Get(), fIndex.pages.size());
            fIndex.pages.push_back(page);
        }
    }
    // Takes the last spread's pages out of the index.
    void dropLast() {
        const model::SpreadSummary& last = fIndex.spreads.back();
        const auto first = static_cast<std::size_t>(last.firstPage);
        for (std::size_t i = first; i < fIndex.pages.size(); ++i) {
            const std::size_t* place = fIndex.firstPlace.find(fIndex.pages[i].Get());
            // The place is compared because a page listed twice may have its first place in an
            // earlier spread: with `first` at 4, a page standing at 2 and 5 must keep its entry
            // for 2. The place is null if the page was listed twice within this spread and its
            // entry has already gone.
            if (place && *place >= first) fIndex.firstPlace.erase(fIndex.pages[i].Get());
        }
        fIndex.pages.resize(first);
    }

    // The pages of each spread in document order, read in place; `visit`
    // answers true to stop.
    template <class Visit>
    void forEachSpreadPages(Visit&& visit) const {
        IDataBase* db = dbOf(this);
        InterfacePtr<ISpreadList> spreads(this, kSpreadListIID);
        if (!spreads) return;
        // A spread that cannot be asked is skipped, and its pages do not count toward the places
        // of later ones.
        for (UID s : spreads->GetUIDs())
            if (auto spread = model::Get<ISpread>(db, s))
                if (visit(spread->GetPages())) return;
    }

    // Mutable because const queries build it when first asked. It is not stored with the document:
    // it starts out invalid and is derived from the spreads again.
    mutable Index fIndex;
};

// The page list of the document that holds `object`, found without a query
// (which a test's fault could refuse, and a missed report would leave the
// index wrong).
PageListImpl* pageListOf(IDataBase* db) {
    // The page list lives on the database's root object, the document. In a database whose root
    // carries no page list the answer is null, and reports go nowhere.
    const Boss* root = db ? db->GetBoss(db->GetRootUID()) : nullptr;
    const int slot = root ? ClassLayout::Find(root->fIndex, root->fIndexMask, kPageListIID) : -1;
    return slot >= 0 ? dynamic_cast<PageListImpl*>(root->fSlots[static_cast<std::size_t>(slot)].object) : nullptr;
}

PageListImpl* pageListOf(const IPMUnknown* object) {
    const Boss* from = object->GetBoss();
    // An object not placed in its database must not reach the page list, as it is no part of the
    // document's page order.
    return pageListOf(from && from->fInDataBase ? from->fDataBase : nullptr);
}

// Each change of the page order may change the numbers pages show.
void notePagesChanged(const IPMUnknown* spread, const std::vector<UID>& pages, int binding) {
    if (!building(spread)) ModelChanges::NotePageNumbers();
    // Told even while the document is being built. Building holds back just the notice about page
    // numbers; an index already read would otherwise stay out of date.
    if (PageListImpl* list = pageListOf(spread)) list->PagesChanged(GetUID(spread), pages, binding);
}

void noteSpreadAppended(const IPMUnknown* list, UID spread) {
    if (!building(list)) ModelChanges::NotePageNumbers();
    if (PageListImpl* pages = pageListOf(list)) pages->SpreadAppended(spread);
}

void noteSpreadRemoved(const IPMUnknown* list, bool wasLast) {
    if (!building(list)) ModelChanges::NotePageNumbers();
    if (PageListImpl* pages = pageListOf(list)) pages->SpreadRemoved(wasLast);
}

void notePageOrderUnknown(const IPMUnknown* changed) {
    if (!building(changed)) ModelChanges::NotePageNumbers();
    if (PageListImpl* pages = pageListOf(changed)) pages->OrderUnknown();
}

void xferSection(IPMStream& s, Section& sec) {
    s.XferID(sec.startPage);
    s.XferBool(sec.continueNumbering);
    s.XferInt32(sec.startNumber);
    // The enum travels as a 32-bit integer and is turned back afterwards, so the numeric values of
    // NumberingStyle are part of the stored format.
    std::int32_t style = static_cast<std::int32_t>(sec.style);
    s.XferInt32(style);
    sec.style = static_cast<NumberingStyle>(style);
    sec.prefix.ReadWrite(s);
    sec.marker.ReadWrite(s);
    sec.name.ReadWrite(s);
    s.XferBool(sec.includePrefix);
}

class SectionListImpl : public CPMUnknown<ISectionList> {
public:
    using CPMUnknown::CPMUnknown;
    int GetSectionCount() const override { return static_cast<int>(fSections.size()); }
    // Unlike the UID lists, this throws std::out_of_range on a bad index, as there is no empty
    // section to refer to.
    const Section& GetNthSection(int i) const override { return fSections.at(static_cast<std::size_t>(i)); }
    // Answers the last section, in list order, that starts at or before the page. With starts at
    // 0, 4 and 8, the page at index 5 belongs to section 1. A section whose start page is no
    // longer in the document has index -1 and is passed over. SetSections does not sort, so
    // sections are expected in page order.
    int GetSectionIndexOf(UID page) const override {
        InterfacePtr<IPageList> pages(this, kPageListIID);
        if (!pages) return -1;
        const int index = pages->GetPageIndex(page);
        if (index < 0) return -1;
        int found = -1;
        for (int s = 0; s < GetSectionCount(); ++s) {
            const int start = pages->GetPageIndex(fSections[static_cast<std::size_t>(s)].startPage);
            if (start >= 0 && start <= index) found = s;
        }
        return found;
    }
    void SetSections(const std::vector<Section>& sections) override {
        if (!building(this)) ModelChanges::NotePageNumbers();
        PreDirty();
        fSections = sections;
        // Works on the stored copies, so the caller's sections keep their own flags.
        for (auto& s : fSections) {
            s.prefix.SetTranslatable(false);
            s.marker.SetTranslatable(false);
            s.name.SetTranslatable(false);
        }
    }
    const std::vector<Section>& GetSections() const override { return fSections; }
    void ReadWrite(IPMStream& s, ImplementationID) override {
        std::uint32_t count = static_cast<std::uint32_t>(fSections.size());
        if (s.IsReading() && !building(this)) ModelChanges::NotePageNumbers();
        // The size per entry follows xferSection field by field: start page 4, flag 1, start
        // number 4, style 4, three strings at 5 each and a flag 1, or 29 in all. Keep it in step
        // when a field is added there. A refused count returns before the list is touched.
        if (!s.XferCount(count, 4 + 1 + 4 + 4 + 3 * 5 + 1)) return;
        if (s.IsReading()) fSections.assign(count, Section{});
        for (auto& sec : fSections) xferSection(s, sec);
    }

private:
    std::vector<Section> fSections;
};

class AppearanceListImpl : public CPMUnknown<IAppearanceList> {
public:
    using CPMUnknown::CPMUnknown;
    int GetStateCount() const override { return static_cast<int>(fStates.size()); }
    std::int32_t GetNthStateID(int i) const override {
        return i >= 0 && i < GetStateCount() ? fStates[static_cast<std::size_t>(i)].id : -1;
    }
    PMString GetStateName(std::int32_t id) const override {
        int i = GetStateIndex(id);
        return i < 0 ? PMString() : fStates[static_cast<std::size_t>(i)].name;
    }
    std::int32_t GetActiveStateID() const override { return fActive; }
    int GetStateIndex(std::int32_t id) const override {
        for (std::size_t i = 0; i < fStates.size(); ++i)
            if (fStates[i].id == id) return static_cast<int>(i);
        return -1;
    }
    UID GetStateItem(std::int32_t id) const override {
        int i = GetStateIndex(id);
        return i < 0 ? kInvalidUID : fStates[static_cast<std::size_t>(i)].item;
    }
    // Gives the new state an ID, the first being 1, which stays its name while positions shift.
    // The counter only goes up here and is stored with the list, so the ID of a removed state is
    // not handed out again. Adding a state does not make it active: fActive stays at -1 until one
    // is chosen.
    std::int32_t AddState(const PMString& name, UID item) override {
        PreDirty();
        PMString n = name;
        n.SetTranslatable(false);
        fStates.push_back({fNextID, n, item});
        return fNextID++;
    }
    void SetStateItem(std::int32_t id, UID item) override {
        int i = GetStateIndex(id);
        // Both an unknown ID and an unchanged item leave before PreDirty.
        if (i < 0 || fStates[static_cast<std::size_t>(i)].item == item) return;
        PreDirty();
        fStates[static_cast<std::size_t>(i)].item = item;
    }
    void RemoveState(std::int32_t id) override {
        if (GetStateIndex(id) < 0) return;
        PreDirty();
        std::erase_if(fStates, [id](const State& s) { return s.id == id; });
        // The active ID must name a state in the list, so removing the active one passes the role
        // to the first that is left, or to -1 if none is.
        if (fActive == id) fActive = fStates.empty() ? -1 : fStates.front().id;
    }
    void SetActiveStateID(std::int32_t id) override {
        // An unknown ID is ignored and the present state stays active.
        if (GetStateIndex(id) >= 0) change(this, fActive, id);
    }
    void ReadWrite(IPMStream& s, ImplementationID) override {
        std::uint32_t count = static_cast<std::uint32_t>(fStates.size());
        if (!s.XferCount(count, 4 + 5 + 4)) return;  // ID, name, item
        if (s.IsReading()) fStates.assign(count, State{});
        for (auto& st : fStates) {
            s.XferInt32(st.id);
            st.name.ReadWrite(s);
            s.XferID(st.item);
        }
        s.XferInt32(fActive);
        s.XferInt32(fNextID);
    }

private:
    struct State {
        std::int32_t id = 0;
        PMString name;
        UID item;
    };
    std::vector<State> fStates;
    std::int32_t fActive = -1;
    std::int32_t fNextID = 1;
};

class BehaviorDataImpl : public CPMUnknown<IBehaviorData> {
public:
    using CPMUnknown::CPMUnknown;
    const Behavior& Get() const override { return fBehavior; }
    void Set(const Behavior& b) override { change(this, fBehavior, b); }
    void ReadWrite(IPMStream& s, ImplementationID) override {
        fBehavior.url.ReadWrite(s);
        s.XferID(fBehavior.targetObject);
        s.XferInt32(fBehavior.targetState);
    }

private:
    Behavior fBehavior;
};


CREATE_PERSIST_PMINTERFACE(HierarchyImpl, kHierarchyImpl);
CREATE_PERSIST_PMINTERFACE(GeometryImpl, kGeometryImpl);
// Registered without persistence, as PageListImpl is below: both work their answers out from other
// objects and have nothing of their own to store.
CREATE_PMINTERFACE(ContainerGeometryImpl, kContainerGeometryImpl);
CREATE_PERSIST_PMINTERFACE(TransformImpl, kTransformImpl);
CREATE_PERSIST_PMINTERFACE(LockPositionImpl, kLockPositionImpl);
CREATE_PERSIST_PMINTERFACE(GraphicFrameDataImpl, kGraphicFrameDataImpl);
CREATE_PERSIST_PMINTERFACE(SpreadListImpl, kSpreadListImpl);
CREATE_PERSIST_PMINTERFACE(MasterSpreadListImpl, kMasterSpreadListImpl);
CREATE_PERSIST_PMINTERFACE(LayerListImpl, kLayerListImpl);
CREATE_PERSIST_PMINTERFACE(DocumentLayerImpl, kDocumentLayerImpl);
CREATE_PERSIST_PMINTERFACE(SpreadLayerImpl, kSpreadLayerImpl);
CREATE_PERSIST_PMINTERFACE(SpreadImpl, kSpreadImpl);
CREATE_PERSIST_PMINTERFACE(MasterSpreadImpl, kMasterSpreadImpl);
CREATE_PERSIST_PMINTERFACE(MasterPageImpl, kMasterPageImpl);
CREATE_PERSIST_PMINTERFACE(MarginsImpl, kMarginsImpl);
CREATE_PERSIST_PMINTERFACE(ColumnsImpl, kColumnsImpl);
CREATE_PERSIST_PMINTERFACE(PagePrefsImpl, kPagePrefsImpl);
CREATE_PMINTERFACE(PageListImpl, kPageListImpl);
CREATE_PERSIST_PMINTERFACE(SectionListImpl, kSectionListImpl);
CREATE_PERSIST_PMINTERFACE(AppearanceListImpl, kAppearanceListImpl);
CREATE_PERSIST_PMINTERFACE(BehaviorDataImpl, kBehaviorDataImpl);

using LayoutID = ImplementationID;
// The layout classes. The document's own interfaces (IDocument and its
// workspace) are added where documents are defined.
const BossRegistration sLayoutClasses[] = {
    {kDocumentLayerBoss, "kDocumentLayerBoss", ClassID(), {{kDocumentLayerIID, LayoutID(kDocumentLayerImpl)}}},
    {kSpreadLayerBoss,
     "kSpreadLayerBoss",
     ClassID(),
     {{kHierarchyIID, LayoutID(kHierarchyImpl)}, {kSpreadLayerIID, LayoutID(kSpreadLayerImpl)}}},
    {kSpreadBoss,
     "kSpreadBoss",
     ClassID(),
     {{kHierarchyIID, LayoutID(kHierarchyImpl)},
      {kGeometryIID, LayoutID(kGeometryImpl)},
      {kTransformIID, LayoutID(kTransformImpl)},
      {kSpreadIID, LayoutID(kSpreadImpl)}}},
    {kMasterPagesBoss, "kMasterPagesBoss", kSpreadBoss, {{kMasterSpreadIID, LayoutID(kMasterSpreadImpl)}}},
    {kPageBoss,
     "kPageBoss",
     ClassID(),
     {{kHierarchyIID, LayoutID(kHierarchyImpl)},
      {kGeometryIID, LayoutID(kGeometryImpl)},
      {kTransformIID, LayoutID(kTransformImpl)},
      {kMarginsIID, LayoutID(kMarginsImpl)},
      {kColumnsIID, LayoutID(kColumnsImpl)},
      {kMasterPageIID, LayoutID(kMasterPageImpl)}}},
    {kPageItemBoss,
     "kPageItemBoss",
     ClassID(),
     {{kHierarchyIID, LayoutID(kHierarchyImpl)},
      {kGeometryIID, LayoutID(kGeometryImpl)},
      {kTransformIID, LayoutID(kTransformImpl)},
      {kLockPositionIID, LayoutID(kLockPositionImpl)}}},
    {kSplineItemBoss, "kSplineItemBoss", kPageItemBoss, {{kGraphicFrameDataIID, LayoutID(kGraphicFrameDataImpl)}}},
    {kGroupItemBoss, "kGroupItemBoss", kPageItemBoss, {{kGeometryIID, LayoutID(kContainerGeometryImpl)}}},
    {kAppearanceItemBoss, "kAppearanceItemBoss", kPageItemBoss, {{kGeometryIID, LayoutID(kContainerGeometryImpl)}}},
    {kMultiStateObjectBoss,
     "kMultiStateObjectBoss",
     kPageItemBoss,
     {{kGeometryIID, LayoutID(kContainerGeometryImpl)}, {kAppearanceListIID, LayoutID(kAppearanceListImpl)}}},
    {kButtonBoss,
     "kButtonBoss",
     kPageItemBoss,
     {{kGeometryIID, LayoutID(kContainerGeometryImpl)},
      {kAppearanceListIID, LayoutID(kAppearanceListImpl)},
      {kBehaviorDataIID, LayoutID(kBehaviorDataImpl)}}},
};

struct InterfaceNames {
    // Runs when sInterfaceNames is constructed during static initialisation, so the names are in
    // the table without any call. An interface added to this layout needs its line here too.
    InterfaceNames() {
        auto& t = BossTable::instance();
        t.nameInterface(kHierarchyIID, "IHierarchy");
        t.nameInterface(kGeometryIID, "IGeometry");
        t.nameInterface(kTransformIID, "ITransform");
        t.nameInterface(kLockPositionIID, "ILockPosition");
        t.nameInterface(kGraphicFrameDataIID, "IGraphicFrameData");
        t.nameInterface(kSpreadListIID, "ISpreadList");
        t.nameInterface(kMasterSpreadListIID, "IMasterSpreadList");
        t.nameInterface(kLayerListIID, "ILayerList");
        t.nameInterface(kDocumentLayerIID, "IDocumentLayer");
        t.nameInterface(kSpreadLayerIID, "ISpreadLayer");
        t.nameInterface(kSpreadIID, "ISpread");
        t.nameInterface(kMasterSpreadIID, "IMasterSpread");
        t.nameInterface(kMasterPageIID, "IMasterPage");
        t.nameInterface(kMarginsIID, "IMargins");
        t.nameInterface(kColumnsIID, "IColumns");
        t.nameInterface(kPagePrefsIID, "IPagePrefs");
        t.nameInterface(kPageListIID, "IPageList");
        t.nameInterface(kSectionListIID, "ISectionList");
        t.nameInterface(kAppearanceListIID, "IAppearanceList");
        t.nameInterface(kBehaviorDataIID, "IBehaviorData");
    }
} sInterfaceNames;

}  // namespace

// Null has several causes: no database, a root without a page list, or faults being injected.
// Callers need another way to their answer, such as walking the spread list.
const std::vector<model::SpreadSummary>* model::Spreads(IDataBase* db) {
    const PageListImpl* list = pageListOf(db);
    return list ? list->Spreads() : nullptr;
}

// ---- geometry ----

namespace Geometry {

namespace {
// The object is looked up once and asked in turn, as each function below
// asked it through its reference before.
const Boss* bossOf(const UIDRef& object) {
    IDataBase* db = object.GetDataBase();
    return db ? db->GetBoss(object.GetUID()) : nullptr;
}
PMMatrix innerToParent(const Boss* boss) {
    auto t = model::Peek<ITransform>(boss);
    return t ? t->GetInnerToParentMatrix() : PMMatrix();
}
// An object without a hierarchy counts as having no parent, so its parent space is taken for the
// pasteboard itself.
PMMatrix parentToPasteboard(IDataBase* db, const Boss* boss) {
    auto h = model::Peek<IHierarchy>(boss);
    return fromInnerOfToPasteboard(db, h ? h->GetParentUID() : kInvalidUID);
}
}  // namespace

PMMatrix InnerToParentMatrix(const UIDRef& object) { return innerToParent(bossOf(object)); }

PMMatrix ParentToPasteboardMatrix(const UIDRef& object) {
    return parentToPasteboard(object.GetDataBase(), bossOf(object));
}

PMMatrix InnerToPasteboardMatrix(const UIDRef& object) {
    return model::InnerToPasteboard(object.GetDataBase(), bossOf(object));
}

PMRect GetBoundsInPasteboard(const UIDRef& object) {
    const Boss* boss = bossOf(object);
    auto g = model::Peek<IGeometry>(boss);
    return g ? model::InnerToPasteboard(object.GetDataBase(), boss).Transform(g->GetBoundingBox()) : PMRect();
}

// Goes up one level and no further, which is what a container needs to measure its children in its
// own space.
PMRect GetBoundsInParent(const UIDRef& object) {
    InterfacePtr<IGeometry> g(object, kGeometryIID);
    return g ? InnerToParentMatrix(object).Transform(g->GetBoundingBox()) : PMRect();
}

void TransformInnerRectToPasteboard(const UIDRef& o, PMRect& r) { r = InnerToPasteboardMatrix(o).Transform(r); }
void TransformInnerPointToPasteboard(const UIDRef& o, PMPoint& p) { p = InnerToPasteboardMatrix(o).Transform(p); }
void TransformInnerRectToParent(const UIDRef& o, PMRect& r) { r = InnerToParentMatrix(o).Transform(r); }
void TransformPasteboardRectToInner(const UIDRef& o, PMRect& r) {
    // The inverse undoes the whole chain: for an object lying 100 to the right, x = 130 on the
    // pasteboard becomes 30 inside it.
    r = InnerToPasteboardMatrix(o).Inverse().Transform(r);
}
void TransformPasteboardPointToInner(const UIDRef& o, PMPoint& p) {
    p = InnerToPasteboardMatrix(o).Inverse().Transform(p);
}
void TransformPasteboardRectToParent(const UIDRef& o, PMRect& r) {
    // The parent's space is one step short of the object's own, so the object's own matrix is left
    // out of the chain here.
    r = ParentToPasteboardMatrix(o).Inverse().Transform(r);
}

}  // namespace Geometry

PMMatrix model::InnerToPasteboard(IDataBase* db, const Boss* boss) {
    // Inner to parent first, as the two questions were asked before.
    const PMMatrix inner = Geometry::innerToParent(boss);
    return inner.Then(Geometry::parentToPasteboard(db, boss));
}

// For callers that already know the parent, as it saves looking it up. `parent` must be the
// object's real parent, since nothing here compares the two.
PMMatrix model::InnerToPasteboard(IDataBase* db, const Boss* boss, UID parent) {
    return Geometry::innerToParent(boss).Then(fromInnerOfToPasteboard(db, parent));
}

// ---- questions ----

namespace LayoutUtils {

// Asks the class and not the interfaces: spline items, groups, multi-state objects and buttons
// derive from kPageItemBoss and count, while pages, spreads and spread layers do not.
bool IsPageItem(const UIDRef& object) {
    return object.GetDataBase() && BossTable::instance().isA(object.GetDataBase()->GetClass(object.GetUID()), kPageItemBoss);
}

UIDRef GetDocument(IDataBase* db) { return db ? UIDRef(db, db->GetRootUID()) : UIDRef::gNull; }

UID GetSpreadOf(const UIDRef& object) {
    InterfacePtr<IHierarchy> h(object, kHierarchyIID);
    return h ? h->GetSpreadUID() : kInvalidUID;
}

// Pages do not hold items in the tree, so the page is found by position: first the one containing
// the centre of the item's box, then the one it covers most. An item that covers no page of its
// spread answers kInvalidUID.
UID GetPageOf(const UIDRef& item) {
    IDataBase* db = item.GetDataBase();
    auto spread = model::Get<ISpread>(db, GetSpreadOf(item));
    if (!spread) return kInvalidUID;
    const PMRect r = Geometry::GetBoundsInPasteboard(item);
    const PMPoint centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    for (UID page : spread->GetPages())
        if (Geometry::GetBoundsInPasteboard(UIDRef(db, page)).Contains(centre)) return page;
    // An item that hangs off a page onto the pasteboard, its centre beside
    // the page, still lies on the page it covers most.
    UID most;
    PMReal largest = 0;
    for (UID page : spread->GetPages()) {
        const PMRect p = Geometry::GetBoundsInPasteboard(UIDRef(db, page));
        // Each side is held at zero before multiplying. Without that, a page missed by 50 across
        // and 20 down would give -50 times -20, an area of 1000 that does not exist.
        const PMReal area = std::max<PMReal>(std::min(r.right, p.right) - std::max(r.left, p.left), 0) *
                            std::max<PMReal>(std::min(r.bottom, p.bottom) - std::max(r.top, p.top), 0);
        // Strictly greater, from zero: a page merely touched does not count, and of two pages
        // covered equally the earlier one wins.
        if (area > largest) {
            largest = area;
            most = page;
        }
    }
    return most;
}

PageKind GetPageKind(const UIDRef& page) {
    IDataBase* db = page.GetDataBase();
    if (!db || !model::Setup(db).facingPages) return kUnisexPage;
    auto spread = model::Get<ISpread>(db, GetSpreadOf(page));
    if (!spread) return kUnisexPage;
    const int index = spread->GetPageIndex(page.GetUID());
    if (index < 0) return kUnisexPage;
    // In a spread of three pages with binding 1, page 0 is a left page and pages 1 and 2 are right
    // pages. With binding 0 all of them are right pages.
    return index < spread->GetBindingLocation() ? kLeftPage : kRightPage;
}

UID GetDocLayerOf(const UIDRef& item) {
    InterfacePtr<IHierarchy> h(item, kHierarchyIID);
    if (!h) return kInvalidUID;
    // Two steps: up the tree to the spread's own layer, then across to the document layer it
    // stands for. An object that lies in no layer answers kInvalidUID.
    auto layer = model::Get<ISpreadLayer>(item.GetDataBase(), h->GetLayerUID());
    return layer ? layer->GetDocLayerUID() : kInvalidUID;
}

// Lists everything below `root`, without `root` itself, each object directly before its own
// descendants. The recursion has no depth limit and relies on the child lists forming a tree.
std::vector<UID> Descendants(const UIDRef& root) {
    std::vector<UID> out;
    InterfacePtr<IHierarchy> h(root, kHierarchyIID);
    if (!h) return out;
    for (UID child : h->GetChildren()) {
        out.push_back(child);
        auto below = Descendants(UIDRef(root.GetDataBase(), child));
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}

std::vector<UID> ItemsOfSpread(const UIDRef& spread) {
    std::vector<UID> out;
    InterfacePtr<IHierarchy> h(spread, kHierarchyIID);
    if (!h) return out;
    for (UID layer : h->GetChildren()) {
        // Page items only: a text frame's columns are no page items.
        for (UID item : Descendants(UIDRef(spread.GetDataBase(), layer)))
            if (IsPageItem(UIDRef(spread.GetDataBase(), item))) out.push_back(item);
    }
    return out;
}

std::vector<UID> AllPageItems(IDataBase* db) {
    std::vector<UID> out;
    UIDRef doc = GetDocument(db);
    // Items on the document's spreads come first, those on master spreads after them. Callers that
    // want no master items have to use ItemsOfSpread on the spreads they choose.
    for (PMIID list : {kSpreadListIID, kMasterSpreadListIID}) {
        InterfacePtr<IUIDListData> spreads(doc, list);
        if (!spreads) continue;
        for (UID s : spreads->GetUIDs()) {
            auto items = ItemsOfSpread(UIDRef(db, s));
            out.insert(out.end(), items.begin(), items.end());
        }
    }
    return out;
}

std::string FormatPageNumber(std::int32_t number, NumberingStyle style) {
    switch (style) {
        case NumberingStyle::kUpperRoman:
        case NumberingStyle::kLowerRoman: {
            // The symbols below reach as far as 3999, and Roman numerals have no zero or
            // negatives, so other numbers are written in digits.
            if (number <= 0 || number >= 4000) return std::to_string(number);
            // The table must stay in falling order with the subtractive pairs in their places, as
            // the loop takes the largest value that fits each time. 1994 goes to m, cm, xc and iv,
            // giving "mcmxciv"; without the pairs, 4 would come out as "iiii".
            static const std::pair<int, const char*> numerals[] = {
                {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
            std::string out;
            for (auto [value, text] : numerals)
                for (; number >= value; number -= value) out += text;
            if (style == NumberingStyle::kUpperRoman)
                for (char& c : out) c = static_cast<char>(c - 'a' + 'A');
            return out;
        }
        case NumberingStyle::kUpperAlpha:
        case NumberingStyle::kLowerAlpha: {
            if (number <= 0) return std::to_string(number);
            // a..z, then aa, bb, ... as page numbers count.
            const char base = style == NumberingStyle::kUpperAlpha ? 'A' : 'a';
            // The first part is how often the letter repeats, the second which letter it is. 26
            // gives one z; 27 gives 26 / 26 + 1 = 2 times a; 28 gives "bb". Subtracting 1 first is
            // what keeps 26 in the first round.
            return std::string(static_cast<std::size_t>((number - 1) / 26 + 1), static_cast<char>(base + (number - 1) % 26));
        }
        case NumberingStyle::kArabic:
            break;
    }
    return std::to_string(number);
}

}  // namespace LayoutUtils
}  // namespace host
