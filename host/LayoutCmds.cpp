/*
 * Carries out changes to a document's layout as commands and wraps them in short functions. A
 * function in LayoutCmds makes a command by class ID, fills its item list and data interfaces, has
 * it processed and, on success, hands back what the command left in its item list. Inside the
 * command, Do() passes control to Run(), which reads its values through Data<>(), checks them and
 * then edits the database through the model helpers. Failures are reported through the global
 * error code. Commands that alter the page order end with a relayout and a section repair, because
 * places and section starts depend on that order.
 */
#include "host/LayoutCmds.h"

#include "host/BossImpl.h"
#include "host/Commands.h"
#include "host/FactoryList.h"
#include "host/ImplIDs.h"
#include "host/LayoutModel.h"
#include "host/Units.h"

#include <algorithm>
#include <map>
#include <set>

namespace host {

using model::Get;

using model::ValueData;

namespace {

// Base of the layout commands: Run() answers false after Fail().
class HostCommand : public Command {
public:
    using Command::Command;
    // An item list without a database takes over the target's, so later code can read the database
    // from fItemList as well. The answer of Run() is not used here, so a Run() that gives up must
    // have set the global error code, through Fail() or through a nested command that did so.
    void Do() override {
        if (!fItemList.GetDataBase() && fTarget)
            fItemList = UIDList(fTarget);
        Run();
    }

protected:
    virtual bool Run() = 0;
    // The target wins over the item list's database. The result is null when neither names one.
    IDataBase* DB() const { return fTarget ? fTarget : fItemList.GetDataBase(); }
    template <class D>
    InterfacePtr<D> Data() const {
        // The data interfaces sit on the same object as the command, so the query starts from
        // `this`. The result is null when the command's class lists no such interface in the
        // registration table, which is why each Run() tests a value before reading it or falls
        // back to a default.
        return InterfacePtr<D>(static_cast<const IPMUnknown*>(this), D::kDefaultIID);
    }
    // Always answers false, so that a check can report and leave Run() in one statement, `return
    // Fail(...)`.
    bool Fail(ErrorCode code, const char* why) {
        PMString text(why, PMString::kDontTranslateDuringCall);
        ErrorUtils::PMSetGlobalErrorCode(code, &text);
        return false;
    }
    // Looks at the object's own flag only, not at its parents or its layer. An object without a
    // lock interface counts as unlocked.
    bool Locked(UID item) const {
        auto lock = Get<ILockPosition>(DB(), item);
        return lock && lock->IsLocked();
    }
    // The precondition shared by the page item commands: a database, at least one item, every
    // entry a page item and, unless `allowLocked` is set, none of them locked. The whole list is
    // checked before the caller changes anything, so one bad entry refuses the command instead of
    // ending it half way. Copying and arranging pass true, and so does LockPositionCmd, which
    // could not unlock an item otherwise.
    bool CheckItems(bool allowLocked = false) {
        if (!DB() || fItemList.IsEmpty())
            return Fail(kInvalidArgument, "empty item list");
        for (UID uid : fItemList.UIDs()) {
            if (!LayoutUtils::IsPageItem(UIDRef(DB(), uid)))
                return Fail(kInvalidArgument, "not a page item");
            if (!allowLocked && Locked(uid))
                return Fail(kLockedError, "the page item is locked");
        }
        return true;
    }
};

// Every spread and master spread of the document, in list order.
template <class Visit>
void forEachSpread(IDataBase* db, Visit&& visit) {
    // Both lists sit on the root object and share IUIDListData, so one loop serves them, and a
    // missing list counts as empty. Because the other branch of the conditional is a temporary,
    // the loop walks a copy of the list and is not disturbed when a visitor changes the list
    // itself.
    for (PMIID listID : {kSpreadListIID, kMasterSpreadListIID}) {
        InterfacePtr<IUIDListData> spreads(UIDRef(db, db->GetRootUID()), listID);
        for (UID s : spreads ? spreads->GetUIDs() : std::vector<UID>{})
            visit(s);
    }
}

// Puts a top-level item on the spread's layer of a document layer; false,
// the item unmoved, when the spread has no such layer.
bool reattach(IDataBase* db, UID item, ISpread* spread, UID docLayer) {
    // The new parent is looked up before Detach, which is what leaves the item in place on
    // failure. A null spread ends the same way as a spread without the layer. No matrix is
    // rewritten here: the item's own matrix counts from the new layer afterwards.
    const UID sl = spread ? spread->GetSpreadLayerUID(docLayer) : kInvalidUID;
    if (!sl.IsValid())
        return false;
    model::Detach(db, item);
    model::Attach(db, item, sl);
    return true;
}

// ---- layers ----

class NewLayerCmd final : public HostCommand {
    using HostCommand::HostCommand;
    // Makes the document layer and then a spread layer for it on every spread and master spread,
    // at the same position, so that the layer children of a spread keep the order of the
    // document's layer list. Names are unique. An empty name becomes the first free "Layer n":
    // with "Layer 1" and "Layer 3" present it is "Layer 2".
    bool Run() override {
        IDataBase* db = DB();
        auto data = Data<INewLayerCmdData>();
        auto layers = db ? Get<ILayerList>(db, db->GetRootUID()) : InterfacePtr<ILayerList>();
        if (!data || !layers)
            return Fail(kInvalidArgument, "no layer list");
        NewLayerSpec spec = data->Get();
        if (spec.name.empty()) {
            for (int n = 1;; ++n) {
                PMString candidate(("Layer " + std::to_string(n)).c_str(), PMString::kDontTranslateDuringCall);
                if (!layers->FindByName(candidate).IsValid()) {
                    spec.name = candidate;
                    break;
                }
            }
        }
        if (layers->FindByName(spec.name).IsValid())
            return Fail(kInvalidArgument, "a layer of that name exists");
        UID layer = db->NewObject(kDocumentLayerBoss);
        auto docLayer = Get<IDocumentLayer>(db, layer);
        docLayer->SetName(spec.name);
        docLayer->SetVisible(spec.visible);
        docLayer->SetLocked(spec.locked);
        // The pages layer stays at the back.
        int position = spec.position < 1 || spec.position > layers->GetCount() ? layers->GetCount() : spec.position;
        // Index 0 belongs to the pages layer, so a request below 1 goes to the front, as does one
        // past the end. With three layers in the list, -1, 0 and 4 all give position 3, while 1
        // puts the new layer directly in front of the pages layer.
        layers->Insert(layer, position);
        forEachSpread(db, [&](UID s) {
            UID sl = db->NewObject(kSpreadLayerBoss);
            Get<ISpreadLayer>(db, sl)->SetDocLayerUID(layer);
            model::Attach(db, sl, s, position);
        });
        // The item list doubles as the result: the short forms read it through answer(), and
        // DuplicateLayerCmd takes the new layer from its first entry.
        fItemList = UIDList(db, {layer});
        return true;
    }
};

// Deletes document layers together with everything that lies on them on any spread or master
// spread. All entries are checked before the first deletion. The pages layer is refused, and at
// least one content layer has to remain: of three content layers two can go, but not all three.
class DeleteLayerCmd final : public HostCommand {
    using HostCommand::HostCommand;
    bool Run() override {
        IDataBase* db = DB();
        auto layers = db ? Get<ILayerList>(db, db->GetRootUID()) : InterfacePtr<ILayerList>();
        if (!layers || fItemList.IsEmpty())
            return Fail(kInvalidArgument, "empty item list");
        int content = 0;
        for (UID l : layers->GetUIDs())
            if (auto dl = Get<IDocumentLayer>(db, l); dl && dl->IsContentLayer())
                ++content;
        for (UID l : fItemList.UIDs()) {
            auto dl = Get<IDocumentLayer>(db, l);
            if (!dl || layers->GetIndex(l) < 0)
                return Fail(kInvalidArgument, "not a layer of the document");
            if (!dl->IsContentLayer())
                return Fail(kInvalidArgument, "the pages layer cannot be deleted");
        }
        if (fItemList.Length() >= content)
            return Fail(kInvalidArgument, "a document keeps at least one layer");
        for (UID l : fItemList.UIDs()) {
            // The spread layers go before the document layer, as they are found by its UID. Each
            // is taken out of its spread's children first and then deleted with the items below
            // it, so the spread does not go on listing a deleted child.
            forEachSpread(db, [&](UID s) {
                UID sl = Get<ISpread>(db, s)->GetSpreadLayerUID(l);
                if (!sl.IsValid())
                    return;
                model::Detach(db, sl);
                model::DeleteTree(db, sl);
            });
            layers->Remove(l);
            db->DeleteObject(l);
        }
        return true;
    }
};

// The loop shared by the commands that set a property of layers; a subclass supplies Apply() for a
// single layer. Checking and changing alternate from layer to layer, and the first failure ends
// the loop, with the error set by whoever refused.
class LayerPropertyCmd : public HostCommand {
public:
    using HostCommand::HostCommand;
    bool Run() override {
        if (fItemList.IsEmpty())
            return Fail(kInvalidArgument, "empty item list");
        for (UID l : fItemList.UIDs()) {
            auto layer = Get<IDocumentLayer>(DB(), l);
            if (!layer)
                return Fail(kInvalidArgument, "not a layer");
            if (!Apply(layer.get()))
                return false;
        }
        return true;
    }

protected:
    virtual bool Apply(IDocumentLayer* layer) = 0;
};

class SetLayerNameCmd final : public LayerPropertyCmd {
    using LayerPropertyCmd::LayerPropertyCmd;
    bool Apply(IDocumentLayer* layer) override {
        auto name = Data<IStringData>();
        auto layers = Get<ILayerList>(DB(), DB()->GetRootUID());
        if (!name || name->Get().empty())
            return Fail(kInvalidArgument, "no layer name");
        UID other = layers ? layers->FindByName(name->Get()) : kInvalidUID;
        // A hit on the layer itself is allowed, so giving a layer the name it already has succeeds
        // instead of clashing with itself.
        if (other.IsValid() && other != GetUID(layer))
            return Fail(kInvalidArgument, "a layer of that name exists");
        layer->SetName(name->Get());
        return true;
    }
};

// Shows or locks layers: one flag, true when the command carries none.
template <void (IDocumentLayer::*Set)(bool)>
class LayerFlagCmd final : public LayerPropertyCmd {
    using LayerPropertyCmd::LayerPropertyCmd;
    // The setter is a template argument, so showing and locking share this body and differ only in
    // the two aliases below. The call through the member pointer is still virtual and reaches the
    // layer's own implementation.
    bool Apply(IDocumentLayer* layer) override {
        auto flag = Data<IBoolData>();
        (layer->*Set)(flag ? flag->Get() : true);
        return true;
    }
};
using ShowLayerCmd = LayerFlagCmd<&IDocumentLayer::SetVisible>;
using LockLayerCmd = LayerFlagCmd<&IDocumentLayer::SetLocked>;

// Moves items to another content layer, each on the spread it already lies on. The target and the
// parents of all items are checked before the first move. An item inside a group or a state has a
// parent other than a spread layer, and moving it would pull it out of its container.
class MoveToLayerCmd final : public HostCommand {
    using HostCommand::HostCommand;
    bool Run() override {
        auto target = Data<IUIDData>();
        if (!CheckItems())
            return false;
        if (!target)
            return Fail(kInvalidArgument, "no target layer");
        IDataBase* db = DB();
        auto layer = Get<IDocumentLayer>(db, target->Get().GetUID());
        if (!layer || !layer->IsContentLayer())
            return Fail(kInvalidArgument, "not a content layer");
        if (layer->IsLocked())
            return Fail(kLockedError, "the layer is locked");
        for (UID item : fItemList.UIDs()) {
            auto h = Get<IHierarchy>(db, item);
            if (!h || !model::IsA(db, h->GetParentUID(), kSpreadLayerBoss))
                return Fail(kInvalidArgument, "only top-level items change layers");
        }
        for (UID item : fItemList.UIDs()) {
            auto spread = Get<ISpread>(db, LayoutUtils::GetSpreadOf(UIDRef(db, item)));
            if (!reattach(db, item, spread.get(), target->Get().GetUID()))
                return Fail(kFailure, "the spread has no such layer");
        }
        return true;
    }
};

// Copies the top-level items of one layer onto another, spread by spread, and answers the target
// layer. Without a target it first makes one through a nested kNewLayerCmdBoss, which also puts
// the matching spread layer on every spread, so that the copy loop finds a place for the items
// everywhere.
class DuplicateLayerCmd final : public HostCommand {
    using HostCommand::HostCommand;
    bool Run() override {
        auto data = Data<IDuplicateLayerCmdData>();
        if (!data)
            return Fail(kInvalidArgument, "no layers");
        const DuplicateLayerSpec& spec = data->Get();
        IDataBase* db = spec.source.GetDataBase();
        auto source = Get<IDocumentLayer>(db, spec.source.GetUID());
        auto layers = db ? Get<ILayerList>(db, db->GetRootUID()) : InterfacePtr<ILayerList>();
        if (!source || !layers || !source->IsContentLayer())
            return Fail(kInvalidArgument, "not a content layer");
        UID target = spec.target.GetUID();
        if (spec.target.IsNull()) {
            PMString name = source->GetName();
            name.Append(" copy");
            // Takes the first free name of "X copy", "X copy 2", "X copy 3" and so on; the counter
            // starts at 2 because the plain suffix counts as the first. Each round starts again
            // from the source's name, otherwise the suffixes would pile up.
            for (int n = 2; layers->FindByName(name).IsValid(); ++n) {
                name = source->GetName();
                name.Append((" copy " + std::to_string(n)).c_str());
            }
            InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewLayerCmdBoss));
            if (!cmd)
                return Fail(kFailure, "cannot create a layer");
            cmd->SetItemList(UIDList(db, {db->GetRootUID()}));
            // The new layer takes over the visibility but not the lock, as the check for a locked
            // target further down would refuse it. It goes directly in front of its source: a
            // source at index 2 asks for position 3.
            InterfacePtr<INewLayerCmdData>(cmd.get(), INewLayerCmdData::kDefaultIID)
                ->Set({name, source->IsVisible(), false, layers->GetIndex(spec.source.GetUID()) + 1});
            // NewLayerCmd sets the error itself when it refuses, so answering false is enough
            // here.
            if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess)
                return false;
            target = cmd->GetItemList()[0];
        }
        auto targetLayer = Get<IDocumentLayer>(db, target);
        if (!targetLayer || !targetLayer->IsContentLayer() || target == spec.source.GetUID())
            return Fail(kInvalidArgument, "not another content layer");
        if (targetLayer->IsLocked())
            return Fail(kLockedError, "the layer is locked");
        forEachSpread(db, [&](UID s) {
            auto spread = Get<ISpread>(db, s);
            const UID from = spread->GetSpreadLayerUID(spec.source.GetUID());
            const UID to = spread->GetSpreadLayerUID(target);
            // Walks a copy of the child list, so the loop does not depend on a list that belongs
            // to the model while the model is adding objects. Only top-level items are listed,
            // since CopyTree brings along what lies below each of them.
            for (UID item : std::vector<UID>(Get<IHierarchy>(db, from)->GetChildren())) {
                std::map<UID, UID> map;
                model::CopyTree(db, item, db, to, -1, map);
            }
        });
        fItemList = UIDList(db, {target});
        return true;
    }
};

// ---- pages and spreads ----

UID neighbourMaster(IDataBase* db, ISpread* spread, int position) {
    // Picks the master that a new page takes over: that of the page before the insert position, or
    // of the first page when inserting at 0. On a spread of three pages, position 2 looks at page
    // 1, position 0 at page 0 and position 5 at page 2. An empty document spread falls back to the
    // first master of the document, and an empty master spread to none.
    if (spread->GetNumPages() == 0) {
        auto masters = Get<IMasterSpreadList>(db, db->GetRootUID());
        return masters && masters->GetCount() > 0 && !model::IsA(db, GetUID(spread), kMasterPagesBoss)
                   ? masters->GetNthUID(0)
                   : kInvalidUID;
    }
    UID neighbour = spread->GetNthPageUID(std::clamp(position - 1, 0, spread->GetNumPages() - 1));
    auto mp = Get<IMasterPage>(db, neighbour);
    return mp ? mp->GetMasterSpreadUID() : kInvalidUID;
}

// Tells document spreads from master spreads, which stand in a list of their own. NewPageCmd
// shuffles pages only for the former.
bool isDocumentSpread(IDataBase* db, UID spread) {
    auto list = Get<ISpreadList>(db, db->GetRootUID());
    return list && list->GetIndex(spread) >= 0;
}

// Adds one or more pages to a spread and answers their UIDs in order. The database comes from the
// spread in the data, not from the item list. A negative position, or one past the last page,
// means the end of the spread.
class NewPageCmd final : public HostCommand {
    using HostCommand::HostCommand;
    bool Run() override {
        auto data = Data<IPageCmdData>();
        if (!data)
            return Fail(kInvalidArgument, "no page data");
        const PageCmdSpec& spec = data->Get();
        IDataBase* db = spec.spread.GetDataBase();
        auto spread = Get<ISpread>(db, spec.spread.GetUID());
        if (!spread || spec.count < 1)
            return Fail(kInvalidArgument, "no spread or no pages");
        // The request is subtracted from the limit instead of being added to the page count, so a
        // very large count cannot overflow the sum. The count is known to be at least 1 at this
        // point.
        if (auto pages = Get<IPageList>(db, db->GetRootUID());
            pages && pages->GetPageCount() > MaxPageCount() - spec.count)
            return Fail(kInvalidArgument, "too many pages");
        int position =
            spec.position < 0 || spec.position > spread->GetNumPages() ? spread->GetNumPages() : spec.position;
        PMReal width = spec.width, height = spec.height;
        // When either side is missing, both are taken from the page before the insert position, or
        // from the first page for position 0, so a new page matches its neighbour. On a spread
        // without pages the given values go on to NewPage as they are.
        if ((width <= 0 || height <= 0) && spread->GetNumPages() > 0) {
            auto g = Get<IGeometry>(db, spread->GetNthPageUID(std::max(position - 1, 0)));
            if (!g)
                return Fail(kFailure, "a page of the spread has no geometry");
            width = g->GetBoundingBox().Width();
            height = g->GetBoundingBox().Height();
        }
        UID master = neighbourMaster(db, spread.get(), position);
        // A valid master in the command's data wins over the neighbour's. An invalid UID means
        // that none was asked for, and the neighbour's master stays in force.
        if (auto m = Data<IApplyMasterCmdData>(); m && m->Get().IsValid())
            master = m->Get();
        const bool shuffles = isDocumentSpread(db, spec.spread.GetUID());
        // The state has to be recorded before the first page is added, and the new pages are
        // entered in its `added` set before ShufflePages gets it. Taken any later, it would
        // already contain the change that the shuffle has to work out.
        model::ShuffleState before = shuffles ? model::BeforeShuffle(db) : model::ShuffleState();
        UIDList out(db);
        for (int i = 0; i < spec.count; ++i) {
            const UID page = model::NewPage(db, spec.spread.GetUID(), position + i, width, height, master);
            if (!page.IsValid())
                return Fail(kFailure, "no page made");
            out.Append(page);
        }
        before.added.insert(out.UIDs().begin(), out.UIDs().end());
        // Pages put in front of the binding push it on, so it stays before the same page: with the
        // binding at 1, two pages inserted at position 0 move it to 3. Pages inserted exactly at
        // the binding come to lie right of it and leave it alone.
        if (position < spread->GetBindingLocation())
            spread->SetBindingLocation(spread->GetBindingLocation() + spec.count);
        if (shuffles)
            model::ShufflePages(db, before);
        model::Relayout(db, spec.spread.GetUID());
        // A page put before the first starts the first section.
        model::RepairSections(db);
        fItemList = out;
        return true;
    }
};

// Takes a page out of its spread's page list; the binding stays with the
// pages that were right of it.
void detachPage(ISpread* spread, UID page) {
    // The page must be on this spread: GetPageIndex answers -1 for any other, which is no place to
    // erase from. With the binding at 1, taking out page 0 moves the binding to 0, while taking
    // out page 1 leaves it at 1.
    std::vector<UID> list = spread->GetPages();
    const int index = spread->GetPageIndex(page);
    list.erase(list.begin() + index);
    spread->SetPages(list);
    if (index < spread->GetBindingLocation())
        spread->SetBindingLocation(spread->GetBindingLocation() - 1);
}

// A spread left without pages leaves the document; true when it went.
bool deleteIfEmpty(IDataBase* db, UID spread) {
    // The spread is removed from both lists without asking which of them holds it, so document and
    // master spreads are handled alike. The list entry goes before the object, so that no list
    // names a deleted spread.
    if (Get<ISpread>(db, spread)->GetNumPages() > 0)
        return false;
    for (PMIID listID : {kSpreadListIID, kMasterSpreadListIID})
        if (InterfacePtr<IUIDListData> list(UIDRef(db, db->GetRootUID()), listID); list)
            list->Remove(spread);
    model::DeleteTree(db, spread);
    return true;
}

// Deletes pages and the items that lie on them; a spread left without
// pages goes too.
bool deletePages(IDataBase* db, const std::vector<UID>& pages) {
    // The pages must be distinct, as each one is deleted in its turn; DeletePageCmd passes the
    // contents of a set. The touched spreads are collected and looked at after the loop, once
    // each, because one spread can lose several pages.
    std::set<UID> spreadsTouched;
    for (UID page : pages) {
        UID s = LayoutUtils::GetSpreadOf(UIDRef(db, page));
        auto spread = Get<ISpread>(db, s);
        if (!spread)
            return false;
        // GetItemsOnPage also answers items that merely reach into the page, so GetPageOf decides:
        // an item across two pages is deleted only with the page it belongs to. This has to happen
        // before detachPage, while the page still has an index on its spread.
        for (UID item : spread->GetItemsOnPage(spread->GetPageIndex(page)))
            if (LayoutUtils::GetPageOf(UIDRef(db, item)) == page) {
                model::Detach(db, item);
                model::DeleteTree(db, item);
            }
        detachPage(spread.get(), page);
        db->DeleteObject(page);
        spreadsTouched.insert(s);
    }
    for (UID s : spreadsTouched)
        deleteIfEmpty(db, s);
    return true;
}

// Takes pages of document spreads and of master spreads in one list. IPageList knows the
// document's pages only, so an index below 0 marks a master page, which does not count towards the
// one page that a document has to keep.
class DeletePageCmd final : public HostCommand {
    using HostCommand::HostCommand;
    bool Run() override {
        IDataBase* db = DB();
        auto pages = db ? Get<IPageList>(db, db->GetRootUID()) : InterfacePtr<IPageList>();
        if (!pages || fItemList.IsEmpty())
            return Fail(kInvalidArgument, "empty item list");
        // Repeated entries are dropped here. They would spoil the count of pages that go, and
        // deletePages would meet the same page twice.
        std::set<UID> unique(fItemList.UIDs().begin(), fItemList.UIDs().end());
        int inDocument = 0;
        for (UID p : unique) {
            if (!model::IsA(db, p, kPageBoss))
                return Fail(kInvalidArgument, "not a page");
            if (pages->GetPageIndex(p) >= 0)
                ++inDocument;
        }
        if (inDocument >= pages->GetPageCount())
            return Fail(kInvalidArgument, "a document keeps at least one page");
        const model::ShuffleState before = model::BeforeShuffle(db);
        if (!deletePages(db, {unique.begin(), unique.end()}))
            return Fail(kFailure, "page without spread");
        // When only master pages went, the order of the document's pages is unchanged and there is
        // nothing to shuffle.
        if (inDocument > 0)
            model::ShufflePages(db, before);
        model::RepairSections(db);
        model::Relayout(db);
        return true;
    }
};

// Items that sit on a page, to take along when the page moves.
std::vector<std::pair<UID, PMMatrix>> itemsOnPage(IDataBase* db, UID page) {
    // Pairs each item with its inner-to-pasteboard matrix of this moment. Callers must collect
    // before they touch any page, because these matrices are the old places from which the new
    // ones are worked out. The GetPageOf test gives an item that spans two pages to one of them
    // only, so it is not moved twice.
    std::vector<std::pair<UID, PMMatrix>> out;
    auto spread = Get<ISpread>(db, LayoutUtils::GetSpreadOf(UIDRef(db, page)));
    if (!spread)
        return out;
    for (UID item : spread->GetItemsOnPage(spread->GetPageIndex(page)))
        if (LayoutUtils::GetPageOf(UIDRef(db, item)) == page)
            out.emplace_back(item, Geometry::InnerToPasteboardMatrix(UIDRef(db, item)));
    return out;
}

// Every item of a spread's layers, on its pages or beside them on its
// pasteboard.
std::vector<std::pair<UID, PMMatrix>> itemsOfSpread(IDataBase* db, UID spread) {
    // Lists the children of the layers only; what lies inside a group or another container travels
    // with it.
    std::vector<std::pair<UID, PMMatrix>> out;
    auto h = Get<IHierarchy>(db, spread);
    if (!h)
        return out;
    for (UID layer : h->GetChildren())
        if (auto lh = Get<IHierarchy>(db, layer))
            for (UID item : lh->GetChildren())
                out.emplace_back(item, Geometry::InnerToPasteboardMatrix(UIDRef(db, item)));
    return out;
}

// The pages of a spread but one, each with the items on it: when a page
// joins the spread the others move over, and their items must follow.
struct PageWithItems {
    UID page;
    // The page's inner-to-pasteboard matrix before the change; followPages measures the page's
    // shift against it.
    PMMatrix before;
    // The items that belong to the page, with their matrices from the same moment as `before`.
    std::vector<std::pair<UID, PMMatrix>> items;
};
// `except` is the page that is itself on the move and whose items are handled apart. kInvalidUID
// leaves out none, which is what duplicating needs, since the original page may be shifted as
// well.
std::vector<PageWithItems> pagesWithItems(IDataBase* db, UID spread, UID except) {
    std::vector<PageWithItems> out;
    auto s = Get<ISpread>(db, spread);
    if (!s)
        return out;
    for (UID p : s->GetPages())
        if (p != except)
            out.push_back({p, Geometry::InnerToPasteboardMatrix(UIDRef(db, p)), itemsOnPage(db, p)});
    return out;
}

// After a relayout: each page's items sit on it where they sat before.
void followPages(IDataBase* db, const std::vector<PageWithItems>& pages) {
    for (const PageWithItems& p : pages) {
        // Undoing the old page matrix and applying the new one gives the page's shift on the
        // pasteboard. If a page goes from x = 0 to x = 612, an item that was at x = 100 ends at x
        // = 712. For a page that did not move the product is the identity and its items stay where
        // they are.
        const PMMatrix moved = p.before.Inverse().Then(Geometry::InnerToPasteboardMatrix(UIDRef(db, p.page)));
        for (const auto& [item, m] : p.items)
            model::KeepOnPasteboard(db, item, m.Then(moved));
    }
}

// Moves one page to another spread or to another place on its own. The order of steps is fixed:
// record where pages and items are, change the page lists, lay out anew, and only then put the
// items back in their places relative to their pages. A spread that ends up empty is removed last.
class MovePageCmd final : public HostCommand {
    using HostCommand::HostCommand;
    bool Run() override {
        IDataBase* db = DB();
        auto target = Data<IUIDData>();
        auto position = Data<IPositionCmdData>();
        if (fItemList.Length() != 1 || !target || !position)
            return Fail(kInvalidArgument, "one page and a target");
        const UID page = fItemList[0];
        auto to = Get<ISpread>(db, target->Get().GetUID());
        auto from = Get<ISpread>(db, LayoutUtils::GetSpreadOf(UIDRef(db, page)));
        if (!to || !from || !model::IsA(db, page, kPageBoss))
            return Fail(kInvalidArgument, "bad page or spread");
        // The last page of a spread takes all that is left on it along:
        // the emptied spread goes, and a move deletes nothing.
        const bool empties = from.get() != to.get() && from->GetNumPages() == 1;
        auto items = empties ? itemsOfSpread(db, GetUID(from.get())) : itemsOnPage(db, page);
        const auto others = pagesWithItems(db, GetUID(to.get()), page);
        // The pages left behind close up over the gap.
        const auto left =
            from.get() == to.get() ? std::vector<PageWithItems>() : pagesWithItems(db, GetUID(from.get()), page);
        const PMMatrix before = Geometry::InnerToPasteboardMatrix(UIDRef(db, page));
        detachPage(from.get(), page);
        std::vector<UID> list = to->GetPages();
        // The page has already left its old list, so for a move within one spread the position
        // counts among the remaining pages: in A B C, moving A to position 1 gives B A C. A
        // negative position or one that is too large means the end.
        int at = position->Get() < 0 || position->Get() > static_cast<int>(list.size()) ? static_cast<int>(list.size())
                                                                                        : position->Get();
        list.insert(list.begin() + at, page);
        to->SetPages(list);
        // Pages are not children in the hierarchy, so entering the page in the spread's list does
        // not tell the page where it belongs. Its parent link has to be set separately.
        Get<IHierarchy>(db, page)->SetParent(GetUID(to.get()));
        model::Relayout(db);
        // Items travel with their page and keep their layer.
        const PMMatrix moved = before.Inverse().Then(Geometry::InnerToPasteboardMatrix(UIDRef(db, page)));
        for (auto& [item, m] : items) {
            // The document layer is read before Detach, because it is found through the item's
            // parents. It then selects the matching spread layer on the target. The matrix comes
            // last, as what the item has to store depends on its new parent.
            UID docLayer = LayoutUtils::GetDocLayerOf(UIDRef(db, item));
            model::Detach(db, item);
            model::Attach(db, item, to->GetSpreadLayerUID(docLayer));
            model::KeepOnPasteboard(db, item, m.Then(moved));
        }
        followPages(db, others);
        // `left` is empty for a move within one spread, where `others` already covers the pages
        // that stay.
        followPages(db, left);
        // The emptied spread may go only now, when its items hang on the target spread, since
        // DeleteTree takes along whatever is still below it. Its removal changes the row of
        // spreads, hence the second relayout.
        if (deleteIfEmpty(db, GetUID(from.get())))
            model::Relayout(db);
        model::RepairSections(db);
        return true;
    }
};

// Copies a page together with the items that belong to it and answers the new page. Without a
// target spread, or with a null one, the copy stays on the spread of the original.
class DuplicatePageCmd final : public HostCommand {
    using HostCommand::HostCommand;
    bool Run() override {
        IDataBase* db = DB();
        auto target = Data<IUIDData>();
        auto position = Data<IPositionCmdData>();
        if (fItemList.Length() != 1 || !model::IsA(db, fItemList[0], kPageBoss))
            return Fail(kInvalidArgument, "one page");
        const UID page = fItemList[0];
        const UID fromSpread = LayoutUtils::GetSpreadOf(UIDRef(db, page));
        const UID toSpread = target && !target->Get().IsNull() ? target->Get().GetUID() : fromSpread;
        auto to = Get<ISpread>(db, toSpread);
        if (!to)
            return Fail(kInvalidArgument, "not a spread");
        auto items = itemsOnPage(db, page);
        const auto others = pagesWithItems(db, toSpread, kInvalidUID);
        const PMMatrix pageBefore = Geometry::InnerToPasteboardMatrix(UIDRef(db, page));
        std::map<UID, UID> map;
        // The page is copied without a parent and told its spread afterwards, because pages stand
        // in the spread's page list and not among its hierarchy children.
        const UID copy = model::CopyTree(db, page, db, kInvalidUID, -1, map);
        Get<IHierarchy>(db, copy)->SetParent(toSpread);
        std::vector<UID> pages = to->GetPages();
        int at = position ? position->Get() : -1;
        // Without a usable position the copy goes directly behind the original on the same spread,
        // or to the end of another spread. An original at index 1 puts the copy at 2.
        if (at < 0 || at > static_cast<int>(pages.size()))
            at = toSpread == fromSpread ? to->GetPageIndex(page) + 1 : static_cast<int>(pages.size());
        pages.insert(pages.begin() + at, copy);
        to->SetPages(pages);
        // A copy placed before the binding becomes a left page, so the binding moves on by one and
        // stays before the same page as before.
        if (at < to->GetBindingLocation())
            to->SetBindingLocation(to->GetBindingLocation() + 1);
        model::Relayout(db);
        followPages(db, others);
        // The copies sit on the new page where the originals sit on theirs.
        const PMMatrix moved = pageBefore.Inverse().Then(Geometry::InnerToPasteboardMatrix(UIDRef(db, copy)));
        // The item matrices and pageBefore both date from before the relayout, so a shift of the
        // original page in the meantime does not enter the sum. Each copy goes to the layer of its
        // original's document layer on the target spread.
        for (auto& [item, m] : items) {
            const UID layer = to->GetSpreadLayerUID(LayoutUtils::GetDocLayerOf(UIDRef(db, item)));
            std::map<UID, UID> itemMap;
            const UID itemCopy = model::CopyTree(db, item, db, layer, -1, itemMap);
            model::KeepOnPasteboard(db, itemCopy, m.Then(moved));
        }
        model::RepairSections(db);
        fItemList = UIDList(db, {copy});
        return true;
    }
};

// Makes a document spread or a master spread with its spread layers and, if asked for, its pages.
// A page count of 0 is allowed and gives a spread without pages. A negative position, or one past
// the end, appends it to the list it belongs to.
class NewSpreadCmd final : public HostCommand {
    using HostCommand::HostCommand;
    bool Run() override {
        IDataBase* db = DB();
        auto data = Data<INewSpreadCmdData>();
        if (!db || !data || data->Get().pageCount < 0)
            return Fail(kInvalidArgument, "no spread data");
        const NewSpreadSpec& spec = data->Get();
        InterfacePtr<IUIDListData> list(UIDRef(db, db->GetRootUID()),
                                        spec.master ? kMasterSpreadListIID : kSpreadListIID);
        if (!list)
            return Fail(kInvalidArgument, "not a document");
        const int position = spec.position < 0 || spec.position > list->GetCount() ? list->GetCount() : spec.position;
        UID spread = db->NewObject(spec.master ? kMasterPagesBoss : kSpreadBoss);
        list->Insert(spread, position);
        model::AddSpreadLayers(db, spread);
        auto s = Get<ISpread>(db, spread);
        const bool facing = model::Setup(db).facingPages;
        // The first spread of a facing document opens on a right page.
        s->SetBindingLocation(
            facing && (spec.master || position > 0 || spec.pageCount > 1) ? std::min(1, spec.pageCount) : 0);
        if (spec.master) {
            // The two parts fall back separately: a prefix "B" with an empty base name gives the
            // parts "B" and "Master".
            Get<IMasterSpread>(db, spread)
                ->SetName(spec.prefix.empty() ? PMString("A") : spec.prefix,
                          spec.baseName.empty() ? PMString("Master") : spec.baseName);
        }
        UID master = kInvalidUID;
        if (auto m = Data<IApplyMasterCmdData>(); m)
            master = m->Get();
        else if (!spec.master)
            master = neighbourMaster(db, s.get(), 0);
        // Zero for width and height leaves the page size to model::NewPage.
        for (int i = 0; i < spec.pageCount; ++i)
            model::NewPage(db, spread, i, 0, 0, master);
        model::Relayout(db, spread);
        model::RepairSections(db);
        fItemList = UIDList(db, {spread});
        return true;
    }
};

// Deletes document spreads and master spreads from one list, with their pages and items. Only
// spreads of the document's own list count towards the one that must remain, so a list of masters
// alone is not held back by that rule.
class DeleteSpreadCmd final : public HostCommand {
    using HostCommand::HostCommand;
    bool Run() override {
        IDataBase* db = DB();
        auto spreads = db ? Get<ISpreadList>(db, db->GetRootUID()) : InterfacePtr<ISpreadList>();
        auto masters = db ? Get<IMasterSpreadList>(db, db->GetRootUID()) : InterfacePtr<IMasterSpreadList>();
        if (!spreads || fItemList.IsEmpty())
            return Fail(kInvalidArgument, "empty item list");
        int doomed = 0;
        for (UID s : fItemList.UIDs()) {
            if (!model::IsA(db, s, kSpreadBoss))
                return Fail(kInvalidArgument, "not a spread");
            if (spreads->GetIndex(s) >= 0)
                ++doomed;
        }
        if (doomed >= spreads->GetCount())
            return Fail(kInvalidArgument, "a document keeps at least one spread");
        for (UID s : fItemList.UIDs()) {
            if (masters && masters->GetIndex(s) >= 0) {
                // Pages that used this master now have none.
                if (auto pages = Get<IPageList>(db, db->GetRootUID()))
                    for (int i = 0; i < pages->GetPageCount(); ++i)
                        if (auto mp = Get<IMasterPage>(db, pages->GetNthPageUID(i));
                            mp && mp->GetMasterSpreadUID() == s)
                            mp->SetMasterSpreadUID(kInvalidUID);
                masters->Remove(s);
            }
            spreads->Remove(s);
            auto spread = Get<ISpread>(db, s);
            // Pages are not in the hierarchy, so DeleteTree on the spread would not reach them;
            // they are deleted one by one first. The loop walks a copy of the page list, which
            // does not depend on the spread while its pages go.
            for (UID page : std::vector<UID>(spread->GetPages()))
                db->DeleteObject(page);
            model::DeleteTree(db, s);
        }
        model::RepairSections(db);
        model::Relayout(db);
        return true;
    }
};

// Does two different jobs. With a target spread in its data it copies only the page items, through
// CopyOnto(), and answers the copies. Without one it copies the whole spread with its pages, puts
// it into the list that the source stands in, and answers the new spread.
class DuplicateSpreadCmd final : public HostCommand {
    using HostCommand::HostCommand;
    bool Run() override {
        IDataBase* db = DB();
        auto position = Data<IPositionCmdData>();
        if (fItemList.Length() != 1 || !model::IsA(db, fItemList[0], kSpreadBoss))
            return Fail(kInvalidArgument, "one spread");
        const UID source = fItemList[0];
        if (auto target = Data<IDuplicateSpreadCmdData>(); target && !target->Get().IsNull())
            return CopyOnto(db, source, target->Get());
        const bool master = model::IsA(db, source, kMasterPagesBoss);
        InterfacePtr<IUIDListData> list(UIDRef(db, db->GetRootUID()), master ? kMasterSpreadListIID : kSpreadListIID);
        std::map<UID, UID> map;
        UID copy = model::CopyTree(db, source, db, kInvalidUID, -1, map);
        // Pages are not in the hierarchy: copy them and point the copy at them.
        auto src = Get<ISpread>(db, source);
        std::vector<UID> pages;
        for (UID p : src->GetPages()) {
            UID pc = model::CopyTree(db, p, db, kInvalidUID, -1, map);
            Get<IHierarchy>(db, pc)->SetParent(copy);
            pages.push_back(pc);
        }
        Get<ISpread>(db, copy)->SetPages(pages);
        // Without a position, or with a negative one, the copy goes directly behind its source: a
        // source at index 1 gives 2. A position past the end is cut down to the end of the list.
        const int at = !position || position->Get() < 0 ? list->GetIndex(source) + 1 : position->Get();
        list->Insert(copy, std::min(at, list->GetCount()));
        model::Relayout(db);
        model::RepairSections(db);
        fItemList = UIDList(db, {copy});
        return true;
    }

private:
    // The source's page items onto another spread (of any document), each
    // on the layer of its own layer's name there (else the first content
    // layer), at the same place relative to the spread.
    bool CopyOnto(IDataBase* src, UID source, const UIDRef& target) {
        // Source and target may belong to different documents, so each UID has to be read with its
        // own database: `src` for the original items and their layers, `dst` for the target
        // spread, its layers and the copies.
        IDataBase* dst = target.GetDataBase();
        auto targetSpread = Get<ISpread>(dst, target.GetUID());
        auto layers = Get<ILayerList>(dst, dst->GetRootUID());
        if (!targetSpread || !layers)
            return Fail(kInvalidArgument, "no target spread");
        // Leads from a place on the source spread to the same place on the target: back into the
        // source spread's own coordinates, then out through the target's matrix. With the source
        // spread at y = 0 and the target at y = 1000, an item at y = 50 lands at y = 1050.
        const PMMatrix toTarget = Geometry::InnerToPasteboardMatrix(UIDRef(src, source))
                                      .Inverse()
                                      .Then(Geometry::InnerToPasteboardMatrix(target));
        UIDList out(dst);
        for (UID item : LayoutUtils::ItemsOfSpread(UIDRef(src, source))) {
            auto h = Get<IHierarchy>(src, item);
            // ItemsOfSpread answers nested items as well. Those come along when CopyTree copies
            // their container, so anything that does not lie directly on a spread layer is
            // skipped; otherwise it would be copied twice.
            if (!h || !model::IsA(src, h->GetParentUID(), kSpreadLayerBoss))
                continue;
            auto docLayer = Get<IDocumentLayer>(src, LayoutUtils::GetDocLayerOf(UIDRef(src, item)));
            UID layer = docLayer ? layers->FindByName(docLayer->GetName()) : kInvalidUID;
            // Runs only when no layer of that name was found, and stops as soon as `layer` is
            // valid. The list goes from back to front, so the fallback is the rearmost content
            // layer.
            for (int i = 0; !layer.IsValid() && i < layers->GetCount(); ++i)
                if (auto l = Get<IDocumentLayer>(dst, layers->GetNthUID(i)); l && l->IsContentLayer())
                    layer = layers->GetNthUID(i);
            const UID parent = targetSpread->GetSpreadLayerUID(layer);
            if (!parent.IsValid())
                return Fail(kFailure, "the target spread has no content layer");
            const PMMatrix m = Geometry::InnerToPasteboardMatrix(UIDRef(src, item)).Then(toTarget);
            std::map<UID, UID> map;
            const UID copy = model::CopyTree(src, item, dst, parent, -1, map);
            model::KeepOnPasteboard(dst, copy, m);
            out.Append(copy);
        }
        model::Relayout(dst);
        fItemList = out;
        return true;
    }
};

// Moves a spread within the list it stands in; a master spread never enters the document's spread
// list this way, nor the other way round.
class MoveSpreadCmd final : public HostCommand {
    using HostCommand::HostCommand;
    bool Run() override {
        IDataBase* db = DB();
        auto position = Data<IPositionCmdData>();
        if (fItemList.Length() != 1 || !position)
            return Fail(kInvalidArgument, "one spread and a position");
        const UID spread = fItemList[0];
        InterfacePtr<IUIDListData> list(UIDRef(db, db->GetRootUID()), model::IsA(db, spread, kMasterPagesBoss)
                                                                          ? kMasterSpreadListIID
                                                                          : kSpreadListIID);
        if (!list || list->GetIndex(spread) < 0)
            return Fail(kInvalidArgument, "not a spread of the document");
        list->Remove(spread);
        // The position counts in the list without the spread: in A B C D, moving A to position 2
        // gives B C A D. The clamp uses the shortened list, so a position that is too large means
        // the end. A negative one means the front here, whereas the page commands read it as no
        // position given.
        list->Insert(spread, std::clamp(position->Get(), 0, list->GetCount()));
        model::Relayout(db);
        model::RepairSections(db);
        return true;
    }
};

// The base of the commands that set a property of pages. Run() first turns the whole item list
// into pages, then calls Apply() for each page, and last, if the document was listed,
// ApplyDefaults() for the stored page setup. A document keeps at least one page, so
// ApplyDefaults() follows an Apply() that has accepted the same data, and need not check it again.
class PagesCmd : public HostCommand {
public:
    using HostCommand::HostCommand;
    bool Run() override {
        IDataBase* db = DB();
        if (!db || fItemList.IsEmpty())
            return Fail(kInvalidArgument, "empty item list");
        std::vector<UID> pages;
        // The document stands for all of its pages and its defaults.
        for (UID uid : fItemList.UIDs()) {
            if (uid == db->GetRootUID()) {
                auto list = Get<IPageList>(db, uid);
                for (int i = 0; i < list->GetPageCount(); ++i)
                    pages.push_back(list->GetNthPageUID(i));
                fDocument = true;
            } else if (model::IsA(db, uid, kPageBoss)) {
                pages.push_back(uid);
            } else {
                return Fail(kInvalidArgument, "not a page");
            }
        }
        for (UID p : pages)
            if (!Apply(db, p))
                return false;
        if (fDocument)
            if (auto prefs = model::Prefs(db)) {
                // The setup is read, changed and written back as a whole, so that each subclass
                // alters only its own fields and the rest survives.
                PageSetup setup = prefs->Get();
                ApplyDefaults(setup);
                prefs->Set(setup);
            }
        model::Relayout(db);
        return true;
    }

protected:
    virtual bool Apply(IDataBase* db, UID page) = 0;
    // Empty for commands that have no document-wide setting to keep, such as ApplyMasterCmd.
    virtual void ApplyDefaults(PageSetup&) {}
    bool fDocument = false;
};

class ApplyMasterCmd final : public PagesCmd {
    using PagesCmd::PagesCmd;
    bool Apply(IDataBase* db, UID page) override {
        auto master = Data<IApplyMasterCmdData>();
        auto masters = Get<IMasterSpreadList>(db, db->GetRootUID());
        // An invalid UID is a legal value and takes the master off the page. A valid one has to
        // stand in the document's list of master spreads.
        if (!master || (master->Get().IsValid() && (!masters || masters->GetIndex(master->Get()) < 0)))
            return Fail(kInvalidArgument, "not a master spread of the document");
        // The pages of a master spread can have a master as well, but not the very spread they
        // belong to.
        if (model::IsA(db, LayoutUtils::GetSpreadOf(UIDRef(db, page)), kMasterPagesBoss) && master->Get().IsValid() &&
            LayoutUtils::GetSpreadOf(UIDRef(db, page)) == master->Get())
            return Fail(kInvalidArgument, "a master cannot be based on itself");
        Get<IMasterPage>(db, page)->SetMasterSpreadUID(master->Get());
        return true;
    }
};

class SetPageSizeCmd final : public PagesCmd {
    using PagesCmd::PagesCmd;
    bool Apply(IDataBase* db, UID page) override {
        auto size = Data<ISetPageSizeCmdData>();
        // The ranges are written as "not within bounds" instead of "below or above them", so that
        // a NaN, for which every comparison is false, is refused too.
        if (!size || !(size->Get().width > 0 && size->Get().width <= kMaxPageSide) ||
            !(size->Get().height > 0 && size->Get().height <= kMaxPageSide))
            return Fail(kInvalidArgument, "bad page size");
        // A page's inner origin is its top left corner, as in GetPageSizePref(). This differs from
        // a new page item, whose inner box is centred on the origin.
        Get<IGeometry>(db, page)->SetBoundingBox({0, 0, size->Get().width, size->Get().height});
        return true;
    }
    void ApplyDefaults(PageSetup& setup) override {
        setup.width = Data<ISetPageSizeCmdData>()->Get().width;
        setup.height = Data<ISetPageSizeCmdData>()->Get().height;
    }
};

class SetPageMarginsCmd final : public PagesCmd {
    using PagesCmd::PagesCmd;
    bool Apply(IDataBase* db, UID page) override {
        auto m = Data<IMarginsCmdData>();
        if (!m)
            return Fail(kInvalidArgument, "no margins");
        // The four fields are distances from the edges and not the corners of a rectangle, so
        // `right` may well be smaller than `left`.
        const PMRect& r = m->Get();
        if (r.left < 0 || r.top < 0 || r.right < 0 || r.bottom < 0)
            return Fail(kInvalidArgument, "negative margin");
        Get<IMargins>(db, page)->SetMargins(r);
        return true;
    }
    void ApplyDefaults(PageSetup& setup) override { setup.margins = Data<IMarginsCmdData>()->Get(); }
};

class SetPageColumnsCmd final : public PagesCmd {
    using PagesCmd::PagesCmd;
    bool Apply(IDataBase* db, UID page) override {
        auto c = Data<IPageColumnsCmdData>();
        if (!c || c->Get().count < 1 || c->Get().gutter < 0)
            return Fail(kInvalidArgument, "bad columns");
        Get<IColumns>(db, page)->Set(c->Get().count, c->Get().gutter);
        return true;
    }
    void ApplyDefaults(PageSetup& setup) override {
        setup.columns = Data<IPageColumnsCmdData>()->Get().count;
        setup.gutter = Data<IPageColumnsCmdData>()->Get().gutter;
    }
};

// ---- sections (item list: the document) ----

class SectionCmd : public HostCommand {
public:
    using HostCommand::HostCommand;
    // Change() edits a copy of the section list, which is then sorted by start page and checked.
    // Only a list that passes replaces the stored one, so a refused command leaves the sections
    // untouched. Subclasses therefore need not care about the order or about clashes between
    // sections.
    bool Run() override {
        IDataBase* db = DB();
        auto sections = db ? Get<ISectionList>(db, db->GetRootUID()) : InterfacePtr<ISectionList>();
        auto pages = db ? Get<IPageList>(db, db->GetRootUID()) : InterfacePtr<IPageList>();
        if (!sections || !pages)
            return Fail(kInvalidArgument, "not a document");
        std::vector<Section> list = sections->GetSections();
        if (!Change(list, pages.get()))
            return false;
        std::sort(list.begin(), list.end(), [&](const Section& a, const Section& b) {
            return pages->GetPageIndex(a.startPage) < pages->GetPageIndex(b.startPage);
        });
        // After sorting, sections with the same start page stand next to each other, so comparing
        // neighbours finds every clash.
        for (std::size_t i = 1; i < list.size(); ++i)
            if (list[i].startPage == list[i - 1].startPage)
                return Fail(kInvalidArgument, "a section starts on that page");
        // A section has a start but no end, so a page belongs to the last section that starts at
        // or before it. The first section must begin on the first page, or the pages before it
        // would belong to none.
        if (list.empty() || list.front().startPage != pages->GetNthPageUID(0))
            return Fail(kInvalidArgument, "the first page must start a section");
        sections->SetSections(list);
        return true;
    }

protected:
    virtual bool Change(std::vector<Section>& list, IPageList* pages) = 0;
    int Index() const {
        // A command without an index answers -1, which the range checks of the callers refuse.
        auto i = Data<IIntData>();
        return i ? i->Get() : -1;
    }
};

class NewSectionCmd final : public SectionCmd {
    using SectionCmd::SectionCmd;
    bool Change(std::vector<Section>& list, IPageList* pages) override {
        auto data = Data<ISectionCmdData>();
        if (!data || pages->GetPageIndex(data->Get().startPage) < 0)
            return Fail(kInvalidArgument, "no start page");
        // The place in the list does not matter, since SectionCmd::Run() sorts it afterwards.
        list.push_back(data->Get());
        return true;
    }
};

// Replaces a section as a whole, its start page included. A new start page can give the section
// another place when Run() sorts, so an index held by the caller may name a different section
// afterwards.
class ModifySectionCmd final : public SectionCmd {
    using SectionCmd::SectionCmd;
    bool Change(std::vector<Section>& list, IPageList* pages) override {
        auto data = Data<ISectionCmdData>();
        const int i = Index();
        if (!data || i < 0 || i >= static_cast<int>(list.size()))
            return Fail(kInvalidArgument, "no such section");
        if (pages->GetPageIndex(data->Get().startPage) < 0)
            return Fail(kInvalidArgument, "no start page");
        list[static_cast<std::size_t>(i)] = data->Get();
        return true;
    }
};

class DeleteSectionCmd final : public SectionCmd {
    using SectionCmd::SectionCmd;
    bool Change(std::vector<Section>& list, IPageList*) override {
        const int i = Index();
        // Index 0 is refused along with the -1 of a missing index, because the opening pages would
        // be left without a section. When any other section goes, its pages fall to the section
        // before it.
        if (i <= 0 || i >= static_cast<int>(list.size()))
            return Fail(kInvalidArgument, "the first section stays");
        list.erase(list.begin() + i);
        return true;
    }
};

// ---- page items ----

class NewPageItemCmd final : public HostCommand {
    using HostCommand::HostCommand;
    // Makes a frame on a spread layer or inside a group or state, and answers it. All checks on
    // parent, class, layer and bounds come before NewObject, so a refused command leaves no stray
    // object behind.
    bool Run() override {
        auto data = Data<INewPageItemCmdData>();
        if (!data)
            return Fail(kInvalidArgument, "no page item data");
        const NewPageItemSpec& spec = data->Get();
        IDataBase* db = spec.parent.GetDataBase();
        const UID parent = spec.parent.GetUID();
        if (!db || !(model::IsA(db, parent, kSpreadLayerBoss) || model::IsA(db, parent, kGroupItemBoss) ||
                     model::IsA(db, parent, kAppearanceItemBoss)))
            return Fail(kInvalidArgument, "a page item needs a spread layer, group or state as parent");
        // There is no object yet that could be asked for its class, so the class table is asked
        // directly.
        if (!BossTable::instance().isA(spec.cls, kSplineItemBoss))
            return Fail(kInvalidArgument, "not a frame class");
        auto docLayer = Get<IDocumentLayer>(db, LayoutUtils::GetDocLayerOf(UIDRef(db, parent)));
        // GetDocLayerOf looks for a spread layer above the object, which fits a group or a state.
        // A spread layer has none above it and is asked for its document layer itself. A parent
        // outside the layout leaves `docLayer` null, and then neither of the layer checks applies.
        if (model::IsA(db, parent, kSpreadLayerBoss))
            docLayer = Get<IDocumentLayer>(db, Get<ISpreadLayer>(db, parent)->GetDocLayerUID());
        if (docLayer && !docLayer->IsContentLayer())
            return Fail(kInvalidArgument, "the pages layer holds no items");
        if (docLayer && docLayer->IsLocked())
            return Fail(kLockedError, "the layer is locked");
        const PMRect& r = spec.bounds;
        if (!(r.right > r.left) || !(r.bottom > r.top))
            return Fail(kInvalidArgument, "empty bounds");
        UID item = db->NewObject(spec.cls);
        // Inner coordinates are centred on the item, so it turns about its middle.
        Get<IGeometry>(db, item)->SetBoundingBox({-r.Width() / 2, -r.Height() / 2, r.Width() / 2, r.Height() / 2});
        if (auto frame = Get<IGraphicFrameData>(db, item))
            frame->SetContentType(spec.content);
        model::Attach(db, item, parent);
        // The matrix carries the middle of the bounds, which are pasteboard coordinates whatever
        // the parent is. Bounds from 100 to 300 across and from 50 to 150 down give an inner box
        // of -100 to 100 by -50 to 50, placed at (200, 100).
        model::KeepOnPasteboard(db, item, PMMatrix::Translation((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        fItemList = UIDList(db, {item});
        return true;
    }
};

class DeleteCmd final : public HostCommand {
    using HostCommand::HostCommand;
    bool Run() override {
        if (!CheckItems())
            return false;
        IDataBase* db = DB();
        // The object's list of states would go on naming the appearance item, so a state cannot be
        // deleted by itself here. This is checked for the whole list before anything goes.
        for (UID item : fItemList.UIDs())
            if (model::IsA(db, item, kAppearanceItemBoss))
                return Fail(kInvalidArgument, "a state goes with its object");
        for (UID item : fItemList.UIDs()) {
            if (!db->Exists(item))
                continue;  // went with an earlier item's group
            UID parent = Get<IHierarchy>(db, item)->GetParentUID();
            model::Detach(db, item);
            model::DeleteTree(db, item);
            // A group left empty goes as well.
            while (model::IsA(db, parent, kGroupItemBoss) && Get<IHierarchy>(db, parent)->GetChildCount() == 0) {
                // The climb goes on as long as the removal of one group empties the group around
                // it, and stops at a spread layer, a state or a group that still has children. The
                // next parent has to be read before the group is deleted.
                UID up = Get<IHierarchy>(db, parent)->GetParentUID();
                model::Detach(db, parent);
                db->DeleteObject(parent);
                parent = up;
            }
        }
        return true;
    }
};

// A point of an item's space (inner, parent, pasteboard) in another of them.
PMPoint toSpace(const UIDRef& item, PMPoint p, CoordinateSpace from, CoordinateSpace to) {
    // The pasteboard serves as the common space: out through the matrix of `from`, back in through
    // the inverse of that of `to`. The pasteboard itself has the identity. For an unturned item
    // whose inner origin lies at (200, 100), the inner point (10, 0) becomes (210, 100) on the
    // pasteboard.
    auto toPasteboard = [&](CoordinateSpace s) {
        return s == CoordinateSpace::kInner    ? Geometry::InnerToPasteboardMatrix(item)
               : s == CoordinateSpace::kParent ? Geometry::ParentToPasteboardMatrix(item)
                                               : PMMatrix();
    };
    return toPasteboard(to).Inverse().Transform(toPasteboard(from).Transform(p));
}

class TransformCmd final : public HostCommand {
    using HostCommand::HostCommand;
    bool Run() override {
        auto data = Data<ITransformCmdData>();
        if (!CheckItems())
            return false;
        if (!data)
            return Fail(kInvalidArgument, "no transform");
        const TransformSpec& spec = data->Get();
        // An item with a flattening matrix could not be converted back from pasteboard to inner
        // coordinates any more, since that takes the inverse, as in toSpace().
        if (!spec.matrix.IsInvertible())
            return Fail(kInvalidArgument, "the matrix flattens the items");
        IDataBase* db = DB();
        for (UID item : fItemList.UIDs()) {
            UIDRef ref(db, item);
            auto t = Get<ITransform>(db, item);
            const PMMatrix inner = t->GetInnerToParentMatrix();
            PMMatrix m = spec.matrix;
            if (spec.useReference) {
                // The point has to be in the space in which the matrix acts. It is worked out anew
                // for each item, because inner and parent coordinates differ from item to item.
                const PMPoint r = toSpace(ref, spec.referencePoint, spec.referenceSpace, spec.space);
                // Shifts the reference point to the origin, applies the matrix and shifts back, so
                // that a scaling or rotation leaves the point where it is. Scaling by 2 about x =
                // 100 takes x = 150 to 50, then to 100, then to 200, while 100 stays 100.
                m = PMMatrix::Translation(-r.x, -r.y).Then(m).Then(PMMatrix::Translation(r.x, r.y));
            }
            // Then() applies the left matrix first, so the order decides the space: ahead of the
            // item's own matrix the change acts in inner coordinates, behind it in the parent's.
            // For the pasteboard it follows the whole chain, and KeepOnPasteboard finds the item
            // matrix that leads to that result.
            switch (spec.space) {
                case CoordinateSpace::kInner:
                    t->SetInnerToParentMatrix(m.Then(inner));
                    break;
                case CoordinateSpace::kParent:
                    t->SetInnerToParentMatrix(inner.Then(m));
                    break;
                case CoordinateSpace::kPasteboard:
                    model::KeepOnPasteboard(db, item, Geometry::InnerToPasteboardMatrix(ref).Then(m));
                    break;
            }
        }
        return true;
    }
};

class SetBoundingBoxCmd final : public HostCommand {
    using HostCommand::HostCommand;
    bool Run() override {
        auto data = Data<IBoundingBoxCmdData>();
        if (!CheckItems())
            return false;
        if (!data)
            return Fail(kInvalidArgument, "no bounds");
        const BoundingBoxSpec& spec = data->Get();
        if (!(spec.bounds.right > spec.bounds.left) || !(spec.bounds.bottom > spec.bounds.top))
            return Fail(kInvalidArgument, "empty bounds");
        IDataBase* db = DB();
        for (UID item : fItemList.UIDs()) {
            auto g = Get<IGeometry>(db, item);
            // The bounds of these objects follow from what they hold, so a box set from outside
            // would contradict their children.
            if (model::IsA(db, item, kGroupItemBoss) || model::IsA(db, item, kMultiStateObjectBoss) ||
                model::IsA(db, item, kButtonBoss))
                return Fail(kInvalidArgument, "containers take their children's bounds");
            // Each item starts again from the given bounds, because the conversion into inner
            // coordinates depends on its own matrix.
            PMRect inner = spec.bounds;
            if (spec.space == CoordinateSpace::kPasteboard)
                Geometry::TransformPasteboardRectToInner(UIDRef(db, item), inner);
            else if (spec.space == CoordinateSpace::kParent)
                inner = Geometry::InnerToParentMatrix(UIDRef(db, item)).Inverse().Transform(inner);
            // Only the inner box changes and the matrix stays, so the box need not be centred on
            // the inner origin any longer.
            g->SetBoundingBox(inner);
        }
        return true;
    }
};

// Copies items with all that lies below them, into a given parent or, without one, beside their
// originals. The target may be in another document, so originals are read through `src` and copies
// through `dst`. The answer is the list of copies, in the order of the item list.
class CopyPageItemsCmd final : public HostCommand {
    using HostCommand::HostCommand;
    bool Run() override {
        auto data = Data<ICopyItemsCmdData>();
        if (!CheckItems(true))
            return false;
        CopyItemsSpec spec = data ? data->Get() : CopyItemsSpec{};
        IDataBase* src = DB();
        IDataBase* dst = spec.targetParent.IsNull() ? src : spec.targetParent.GetDataBase();
        UIDList out(dst);
        for (UID item : fItemList.UIDs()) {
            UID parent =
                spec.targetParent.IsNull() ? Get<IHierarchy>(src, item)->GetParentUID() : spec.targetParent.GetUID();
            // A document as target: the copies stand outside the layout (to be anchored in text).
            if (!spec.targetParent.IsNull() && parent == dst->GetRootUID())
                parent = kInvalidUID;
            if (parent.IsValid() && !model::IsA(dst, parent, kSpreadLayerBoss) &&
                !model::IsA(dst, parent, kGroupItemBoss) && !model::IsA(dst, parent, kAppearanceItemBoss))
                return Fail(kInvalidArgument, "copies need a spread layer, group or state");
            // The place is read from the original and given to the copy together with the offset.
            // Both count on the pasteboard, so an offset of (10, 10) shifts the copy by that much
            // even when the new parent is turned or scaled.
            const PMMatrix m = Geometry::InnerToPasteboardMatrix(UIDRef(src, item));
            std::map<UID, UID> map;
            UID copy = model::CopyTree(src, item, dst, parent, -1, map);
            model::KeepOnPasteboard(dst, copy, m.Then(PMMatrix::Translation(spec.offset.x, spec.offset.y)));
            // Behaviours that aim inside the copy follow it.
            for (auto [from, to] : map) {
                // `map` leads from each original UID to its copy. If a button and the multi-state
                // object it aims at lie in one copied group, the new button still names the old
                // object and is pointed at the new one here. Each entry of the item list has its
                // own map, and a target outside the copied tree stays as it is.
                auto b = Get<IBehaviorData>(dst, to);
                if (b && map.count(b->Get().targetObject)) {
                    Behavior copyB = b->Get();
                    copyB.targetObject = map[copyB.targetObject];
                    b->Set(copyB);
                }
            }
            out.Append(copy);
        }
        fItemList = out;
        return true;
    }
};

// The items keep their document layer; only the spread layer changes, to the one that stands for
// the same document layer on the target spread.
class MoveToSpreadCmd final : public HostCommand {
    using HostCommand::HostCommand;
    bool Run() override {
        auto target = Data<IUIDData>();
        if (!CheckItems())
            return false;
        if (!target)
            return Fail(kInvalidArgument, "no target spread");
        IDataBase* db = DB();
        auto spread = Get<ISpread>(db, target->Get().GetUID());
        if (!spread)
            return Fail(kInvalidArgument, "not a spread");
        // Each item keeps its place relative to its spread.
        for (UID item : fItemList.UIDs())
            if (!reattach(db, item, spread.get(), LayoutUtils::GetDocLayerOf(UIDRef(db, item))))
                return Fail(kFailure, "the spread lacks the item's layer");
        return true;
    }
};

class ArrangeCmd final : public HostCommand {
    using HostCommand::HostCommand;
    bool Run() override {
        auto how = Data<IArrangeCmdData>();
        if (!CheckItems(true))
            return false;
        if (!how)
            return Fail(kInvalidArgument, "no arrangement");
        IDataBase* db = DB();
        for (UID item : fItemList.UIDs()) {
            auto parent = Get<IHierarchy>(db, Get<IHierarchy>(db, item)->GetParentUID());
            if (!parent)
                continue;
            // Children run from back to front, so the last index is the front. With four siblings
            // and the item at index 1, bringing to front gives 3, forward 2, while backward and to
            // back both give 0. An item already at the end it is sent to stays where it is.
            const int index = parent->GetChildIndex(item), last = parent->GetChildCount() - 1;
            int to = index;
            switch (how->Get()) {
                case Arrangement::kBringToFront:
                    to = last;
                    break;
                case Arrangement::kBringForward:
                    to = std::min(index + 1, last);
                    break;
                case Arrangement::kSendBackward:
                    to = std::max(index - 1, 0);
                    break;
                case Arrangement::kSendToBack:
                    to = 0;
                    break;
            }
            if (to == index)
                continue;
            // `to` is the index the item has in the end, and it holds for the list without the
            // item: in A B C D, bringing B forward leaves A C D and inserts at 2, giving A C B D.
            // The parent does not change, so editing its child list is enough.
            parent->RemoveChild(item);
            parent->AddChild(item, to);
        }
        return true;
    }
};

class LockPositionCmd final : public HostCommand {
    using HostCommand::HostCommand;
    bool Run() override {
        // As with layers, a command without a flag locks.
        auto flag = Data<IBoolData>();
        if (!CheckItems(true))
            return false;
        for (UID item : fItemList.UIDs())
            Get<ILockPosition>(DB(), item)->SetLocked(flag ? flag->Get() : true);
        return true;
    }
};

// Puts items (siblings) into a new container of `cls` at the place of the
// frontmost; answers the container.
UID wrapItems(IDataBase* db, const UIDList& items, ClassID cls, UID containerParent = kInvalidUID) {
    // The items must share one parent, since their indexes can only be compared within a single
    // child list, and the list must not be empty. `containerParent` is given when a state is
    // built: the container then hangs below the multi-state object or button, while the items come
    // from their old parent.
    UID parent = Get<IHierarchy>(db, items[0])->GetParentUID();
    auto ph = Get<IHierarchy>(db, parent);
    int front = 0;
    for (UID item : items.UIDs())
        front = std::max(front, ph->GetChildIndex(item));
    UID container = db->NewObject(cls);
    // One place in front of the frontmost item. With items at 1 and 3 the container goes to 4, and
    // once both have moved into it, it stands at 2.
    model::Attach(db, container, containerParent.IsValid() ? containerParent : parent, front + 1);
    // Sorting by the old index keeps the stacking inside the container as it was, whatever order
    // the caller listed the items in. It has to be done while all of them are still in the old
    // parent.
    std::vector<UID> ordered = items.UIDs();
    std::sort(ordered.begin(), ordered.end(),
              [&](UID a, UID b) { return ph->GetChildIndex(a) < ph->GetChildIndex(b); });
    for (UID item : ordered) {
        // The matrix is read before Detach and set again after Attach, so the item stays where it
        // is on the pasteboard although its parent has changed.
        const PMMatrix m = Geometry::InnerToPasteboardMatrix(UIDRef(db, item));
        model::Detach(db, item);
        model::Attach(db, item, container);
        model::KeepOnPasteboard(db, item, m);
    }
    return container;
}

// Reads the first entry without asking, so the list must not be empty; callers check that
// beforehand.
bool siblings(IDataBase* db, const UIDList& items) {
    UID parent = Get<IHierarchy>(db, items[0])->GetParentUID();
    for (UID item : items.UIDs())
        if (Get<IHierarchy>(db, item)->GetParentUID() != parent)
            return false;
    return true;
}

class GroupCmd final : public HostCommand {
    using HostCommand::HostCommand;
    bool Run() override {
        if (!CheckItems())
            return false;
        if (!siblings(DB(), fItemList))
            return Fail(kInvalidArgument, "grouped items share one parent");
        fItemList = UIDList(DB(), {wrapItems(DB(), fItemList, kGroupItemBoss)});
        return true;
    }
};

class UngroupCmd final : public HostCommand {
    using HostCommand::HostCommand;
    bool Run() override {
        IDataBase* db = DB();
        if (fItemList.Length() != 1 || !model::IsA(db, fItemList[0], kGroupItemBoss))
            return Fail(kInvalidArgument, "one group");
        const UID group = fItemList[0];
        if (Locked(group))
            return Fail(kLockedError, "the group is locked");
        auto gh = Get<IHierarchy>(db, group);
        const UID parent = gh->GetParentUID();
        int at = Get<IHierarchy>(db, parent)->GetChildIndex(group);
        UIDList out(db);
        // Walks a copy, because Detach shortens the group's own child list during the loop. The
        // children are placed one after another in front of the group: a group at 2 with three
        // children puts them at 3, 4 and 5, and when the group goes they stand at 2, 3 and 4 in
        // their old order.
        for (UID child : std::vector<UID>(gh->GetChildren())) {
            const PMMatrix m = Geometry::InnerToPasteboardMatrix(UIDRef(db, child));
            model::Detach(db, child);
            model::Attach(db, child, parent, ++at);
            model::KeepOnPasteboard(db, child, m);
            out.Append(child);
        }
        model::Detach(db, group);
        // The group has no children left at this point, so deleting the single object is enough.
        db->DeleteObject(group);
        fItemList = out;
        return true;
    }
};

// A state of a multi-state object or button: an appearance item under it
// holding the items. Only the active state's item is the object's child.
std::int32_t addState(IDataBase* db, UID object, const PMString& name, const UIDList& items) {
    // Answers the ID of the new state. Without items the state gets an empty appearance item;
    // otherwise wrapItems moves the items into a new one and keeps their places on the pasteboard.
    auto states = Get<IAppearanceList>(db, object);
    UID state;
    if (items.IsEmpty()) {
        state = db->NewObject(kAppearanceItemBoss);
        model::Attach(db, state, object);
    } else {
        state = wrapItems(db, items, kAppearanceItemBoss, object);
    }
    const std::int32_t id = states->AddState(name, state);
    // The first state of an object becomes the active one and stays in the child list. Any later
    // one is taken out again, and from then on the object's list of states is what leads to it,
    // until activate() adds it back.
    if (states->GetActiveStateID() < 0)
        states->SetActiveStateID(id);
    else
        Get<IHierarchy>(db, object)->RemoveChild(state);
    return id;
}

void activate(IDataBase* db, UID object, std::int32_t id) {
    // Swaps the active state's item in the child list for that of another state. Nothing is
    // created or deleted: the item that leaves is still held by the list of states. The ID must
    // exist, which SetActiveStateCmd checks beforehand, and choosing the active state again does
    // nothing.
    auto states = Get<IAppearanceList>(db, object);
    auto h = Get<IHierarchy>(db, object);
    const UID current = states->GetStateItem(states->GetActiveStateID());
    const UID next = states->GetStateItem(id);
    if (current == next)
        return;
    h->RemoveChild(current);
    h->AddChild(next);
    states->SetActiveStateID(id);
}

class NewMultiStateCmd final : public HostCommand {
    using HostCommand::HostCommand;
    bool Run() override {
        if (!CheckItems())
            return false;
        IDataBase* db = DB();
        if (!siblings(db, fItemList))
            return Fail(kInvalidArgument, "the items share one parent");
        auto name = Data<IStringData>();
        UID parent = Get<IHierarchy>(db, fItemList[0])->GetParentUID();
        auto ph = Get<IHierarchy>(db, parent);
        // The object's place has to be found here, while the items are still children of the old
        // parent. addState() then moves them below the object, which thereby takes the place of
        // the frontmost item.
        int front = 0;
        for (UID item : fItemList.UIDs())
            front = std::max(front, ph->GetChildIndex(item));
        UID object = db->NewObject(kMultiStateObjectBoss);
        model::Attach(db, object, parent, front + 1);
        addState(db, object, name && !name->Get().empty() ? name->Get() : PMString("State 1"), fItemList);
        fItemList = UIDList(db, {object});
        return true;
    }
};

// Item list: the object, then the items of the new state (may be none).
class AddStateCmd final : public HostCommand {
    using HostCommand::HostCommand;
    bool Run() override {
        IDataBase* db = DB();
        auto name = Data<IStringData>();
        if (fItemList.IsEmpty() || !Get<IAppearanceList>(db, fItemList[0]))
            return Fail(kInvalidArgument, "no multi-state object");
        const UID object = fItemList[0];
        UIDList items(db);
        for (int i = 1; i < fItemList.Length(); ++i)
            items.Append(fItemList[i]);
        for (UID item : items.UIDs())
            if (!LayoutUtils::IsPageItem(UIDRef(db, item)) || Locked(item))
                return Fail(kInvalidArgument, "bad state item");
        if (!items.IsEmpty() && !siblings(db, items))
            return Fail(kInvalidArgument, "the items share one parent");
        auto states = Get<IAppearanceList>(db, object);
        // The default name goes by the number of states: an object with two states gets "State 3".
        PMString stateName = name && !name->Get().empty()
                                 ? name->Get()
                                 : PMString(("State " + std::to_string(states->GetStateCount() + 1)).c_str());
        // The new state's ID goes back through the command's integer data, where
        // LayoutCmds::AddState reads it after processing. The item list is left as it was and
        // carries no result here.
        auto id = Data<IIntData>();
        const std::int32_t added = addState(db, object, stateName, items);
        if (id)
            id->Set(added);
        return true;
    }
};

class SetActiveStateCmd final : public HostCommand {
    using HostCommand::HostCommand;
    bool Run() override {
        IDataBase* db = DB();
        auto id = Data<IIntData>();
        if (fItemList.Length() != 1 || !id)
            return Fail(kInvalidArgument, "one object and a state");
        auto states = Get<IAppearanceList>(db, fItemList[0]);
        if (!states || states->GetStateIndex(id->Get()) < 0)
            return Fail(kInvalidArgument, "no such state");
        activate(db, fItemList[0], id->Get());
        return true;
    }
};

class NewButtonCmd final : public HostCommand {
    using HostCommand::HostCommand;
    bool Run() override {
        if (!CheckItems())
            return false;
        IDataBase* db = DB();
        if (fItemList.Length() != 1 || !model::IsA(db, fItemList[0], kSplineItemBoss))
            return Fail(kInvalidArgument, "one frame");
        UID frame = fItemList[0];
        UID parent = Get<IHierarchy>(db, frame)->GetParentUID();
        UID button = db->NewObject(kButtonBoss);
        // The button is put directly in front of the frame. When addState() then moves the frame
        // into the button's first state, the button slips into the frame's old place: a frame at 3
        // gives a button at 4, and then at 3.
        model::Attach(db, button, parent, Get<IHierarchy>(db, parent)->GetChildIndex(frame) + 1);
        addState(db, button, PMString("Normal", PMString::kDontTranslateDuringCall), fItemList);
        fItemList = UIDList(db, {button});
        return true;
    }
};

// The command carries the same kind of data interface as a button does, so the whole value is
// copied over and any earlier behaviour is replaced, not merged.
class SetBehaviorCmd final : public HostCommand {
    using HostCommand::HostCommand;
    bool Run() override {
        IDataBase* db = DB();
        auto data = Data<IBehaviorData>();
        if (fItemList.IsEmpty() || !data)
            return Fail(kInvalidArgument, "no behaviour");
        for (UID button : fItemList.UIDs()) {
            auto b = Get<IBehaviorData>(db, button);
            if (!b)
                return Fail(kInvalidArgument, "not a button");
            b->Set(data->Get());
        }
        return true;
    }
};

// ---- registration ----

enum : std::uint32_t {
    // Two runs of implementation IDs, data from 0x10100 and commands from 0x10200. The names after
    // each start value count up by their place, so inserting one in the middle renumbers all that
    // follow in that run.
    kBoolDataImpl = 0x10100,
    kIntDataImpl,
    kStringDataImpl,
    kUIDDataImpl,
    kNewLayerCmdDataImpl,
    kPageCmdDataImpl,
    kApplyMasterCmdDataImpl,
    kNewSpreadCmdDataImpl,
    kSetPageSizeCmdDataImpl,
    kPageColumnsCmdDataImpl,
    kMarginsCmdDataImpl,
    kPositionCmdDataImpl,
    kTransformCmdDataImpl,
    kBoundingBoxCmdDataImpl,
    kNewPageItemCmdDataImpl,
    kArrangeCmdDataImpl,
    kCopyItemsCmdDataImpl,
    kSectionCmdDataImpl,

    kDuplicateLayerCmdDataImpl,
    kDuplicateSpreadCmdDataImpl,

    kNewLayerCmdImpl = 0x10200,
    kDeleteLayerCmdImpl,
    kSetLayerNameCmdImpl,
    kShowLayerCmdImpl,
    kLockLayerCmdImpl,
    kMoveToLayerCmdImpl,
    kNewPageCmdImpl,
    kDeletePageCmdImpl,
    kMovePageCmdImpl,
    kNewSpreadCmdImpl,
    kDeleteSpreadCmdImpl,
    kDuplicateSpreadCmdImpl,
    kMoveSpreadCmdImpl,
    kApplyMasterCmdImpl,
    kSetPageSizeCmdImpl,
    kSetPageMarginsCmdImpl,
    kSetPageColumnsCmdImpl,
    kNewSectionCmdImpl,
    kModifySectionCmdImpl,
    kDeleteSectionCmdImpl,
    kNewPageItemCmdImpl,
    kDeleteCmdImpl,
    kTransformCmdImpl,
    kSetBoundingBoxCmdImpl,
    kCopyPageItemsCmdImpl,
    kMoveToSpreadCmdImpl,
    kArrangeCmdImpl,
    kLockPositionCmdImpl,
    kGroupCmdImpl,
    kUngroupCmdImpl,
    kNewMultiStateCmdImpl,
    kAddStateCmdImpl,
    kSetActiveStateCmdImpl,
    kNewButtonCmdImpl,
    kSetBehaviorCmdImpl,
    kDuplicateLayerCmdImpl,
    kDuplicatePageCmdImpl,
};

using BoolData = ValueData<bool, 4099>;
using IntData = ValueData<std::int32_t, 1328>;
using StringData = ValueData<PMString, 4103>;
// Pins the place of kStringDataImpl in the enum, 0x10102, because a constant defined elsewhere
// names the same implementation. A shift within the data run stops the build here.
static_assert(kStringDataImpl == kStringDataImplementationID.value);
using UIDData = ValueData<UIDRef, 4100>;
using NewLayerCmdData = ValueData<NewLayerSpec, 772>;
using PageCmdData = ValueData<PageCmdSpec, 1284>;
using ApplyMasterCmdData = ValueData<UID, 1331>;
using NewSpreadCmdData = ValueData<NewSpreadSpec, 1302>;
using SetPageSizeCmdData = ValueData<PageSizeSpec, 1294>;
using PageColumnsCmdData = ValueData<ColumnsSpec, 1297>;
using MarginsCmdData = ValueData<PMRect, 1298>;
using PositionCmdData = ValueData<int, 1303>;
using DuplicateSpreadCmdData = ValueData<UIDRef, 1295>;
using TransformCmdData = ValueData<TransformSpec, 11304>;
using BoundingBoxCmdData = ValueData<BoundingBoxSpec, 11293>;
using NewPageItemCmdData = ValueData<NewPageItemSpec, 29454>;
using ArrangeCmdData = ValueData<Arrangement, 29455>;
using CopyItemsCmdData = ValueData<CopyItemsSpec, 3841>;
using SectionCmdData = ValueData<Section, 19459>;
using DuplicateLayerCmdData = ValueData<DuplicateLayerSpec, 778>;

// Ties each class to the implementation ID by which the registration table names it. A new class
// needs a line here besides its ID in the enum and its entry in the table.
CREATE_PMINTERFACE(BoolData, kBoolDataImpl);
CREATE_PMINTERFACE(IntData, kIntDataImpl);
CREATE_PMINTERFACE(StringData, kStringDataImpl);
CREATE_PMINTERFACE(UIDData, kUIDDataImpl);
CREATE_PMINTERFACE(NewLayerCmdData, kNewLayerCmdDataImpl);
CREATE_PMINTERFACE(PageCmdData, kPageCmdDataImpl);
CREATE_PMINTERFACE(ApplyMasterCmdData, kApplyMasterCmdDataImpl);
CREATE_PMINTERFACE(NewSpreadCmdData, kNewSpreadCmdDataImpl);
CREATE_PMINTERFACE(SetPageSizeCmdData, kSetPageSizeCmdDataImpl);
CREATE_PMINTERFACE(PageColumnsCmdData, kPageColumnsCmdDataImpl);
CREATE_PMINTERFACE(MarginsCmdData, kMarginsCmdDataImpl);
CREATE_PMINTERFACE(PositionCmdData, kPositionCmdDataImpl);
CREATE_PMINTERFACE(DuplicateSpreadCmdData, kDuplicateSpreadCmdDataImpl);
CREATE_PMINTERFACE(TransformCmdData, kTransformCmdDataImpl);
CREATE_PMINTERFACE(BoundingBoxCmdData, kBoundingBoxCmdDataImpl);
CREATE_PMINTERFACE(NewPageItemCmdData, kNewPageItemCmdDataImpl);
CREATE_PMINTERFACE(ArrangeCmdData, kArrangeCmdDataImpl);
CREATE_PMINTERFACE(CopyItemsCmdData, kCopyItemsCmdDataImpl);
CREATE_PMINTERFACE(SectionCmdData, kSectionCmdDataImpl);
CREATE_PMINTERFACE(DuplicateLayerCmdData, kDuplicateLayerCmdDataImpl);

CREATE_PMINTERFACE(NewLayerCmd, kNewLayerCmdImpl);
CREATE_PMINTERFACE(DeleteLayerCmd, kDeleteLayerCmdImpl);
CREATE_PMINTERFACE(SetLayerNameCmd, kSetLayerNameCmdImpl);
CREATE_PMINTERFACE(ShowLayerCmd, kShowLayerCmdImpl);
CREATE_PMINTERFACE(LockLayerCmd, kLockLayerCmdImpl);
CREATE_PMINTERFACE(MoveToLayerCmd, kMoveToLayerCmdImpl);
CREATE_PMINTERFACE(NewPageCmd, kNewPageCmdImpl);
CREATE_PMINTERFACE(DeletePageCmd, kDeletePageCmdImpl);
CREATE_PMINTERFACE(MovePageCmd, kMovePageCmdImpl);
CREATE_PMINTERFACE(NewSpreadCmd, kNewSpreadCmdImpl);
CREATE_PMINTERFACE(DeleteSpreadCmd, kDeleteSpreadCmdImpl);
CREATE_PMINTERFACE(DuplicateSpreadCmd, kDuplicateSpreadCmdImpl);
CREATE_PMINTERFACE(MoveSpreadCmd, kMoveSpreadCmdImpl);
CREATE_PMINTERFACE(ApplyMasterCmd, kApplyMasterCmdImpl);
CREATE_PMINTERFACE(SetPageSizeCmd, kSetPageSizeCmdImpl);
CREATE_PMINTERFACE(SetPageMarginsCmd, kSetPageMarginsCmdImpl);
CREATE_PMINTERFACE(SetPageColumnsCmd, kSetPageColumnsCmdImpl);
CREATE_PMINTERFACE(NewSectionCmd, kNewSectionCmdImpl);
CREATE_PMINTERFACE(ModifySectionCmd, kModifySectionCmdImpl);
CREATE_PMINTERFACE(DeleteSectionCmd, kDeleteSectionCmdImpl);
CREATE_PMINTERFACE(NewPageItemCmd, kNewPageItemCmdImpl);
CREATE_PMINTERFACE(DeleteCmd, kDeleteCmdImpl);
CREATE_PMINTERFACE(TransformCmd, kTransformCmdImpl);
CREATE_PMINTERFACE(SetBoundingBoxCmd, kSetBoundingBoxCmdImpl);
CREATE_PMINTERFACE(CopyPageItemsCmd, kCopyPageItemsCmdImpl);
CREATE_PMINTERFACE(MoveToSpreadCmd, kMoveToSpreadCmdImpl);
CREATE_PMINTERFACE(ArrangeCmd, kArrangeCmdImpl);
CREATE_PMINTERFACE(LockPositionCmd, kLockPositionCmdImpl);
CREATE_PMINTERFACE(GroupCmd, kGroupCmdImpl);
CREATE_PMINTERFACE(UngroupCmd, kUngroupCmdImpl);
CREATE_PMINTERFACE(NewMultiStateCmd, kNewMultiStateCmdImpl);
CREATE_PMINTERFACE(AddStateCmd, kAddStateCmdImpl);
CREATE_PMINTERFACE(SetActiveStateCmd, kSetActiveStateCmdImpl);
CREATE_PMINTERFACE(NewButtonCmd, kNewButtonCmdImpl);
CREATE_PMINTERFACE(SetBehaviorCmd, kSetBehaviorCmdImpl);
CREATE_PMINTERFACE(DuplicateLayerCmd, kDuplicateLayerCmdImpl);
CREATE_PMINTERFACE(DuplicatePageCmd, kDuplicatePageCmdImpl);

InterfaceEntry cmd(std::uint32_t impl) { return {kCommandIID, ImplementationID(impl)}; }
// The number given as `iid` has to match the one in the ValueData alias of that implementation,
// for instance 772 for NewLayerCmdData, as Data<>() and put<>() find the interface by its ID.
InterfaceEntry layoutCmdsData(std::uint32_t iid, std::uint32_t impl) { return {PMIID(iid), ImplementationID(impl)}; }

// One row for each command class, with its command implementation and the data interfaces it
// carries. A value that Run() reads has to be listed in its row, or Data<>() finds nothing.
// NewPageCmd gets its master through a second interface beside the page data. Implementations may
// be shared: ClassID(3844) runs the same copy code with the same data as kCopyPageItemsCmdBoss.
const BossRegistration sCommandClasses[] = {
    {kNewLayerCmdBoss, "kNewLayerCmdBoss", ClassID(), {cmd(kNewLayerCmdImpl), layoutCmdsData(772, kNewLayerCmdDataImpl)}},
    {kDeleteLayerCmdBoss, "kDeleteLayerCmdBoss", ClassID(), {cmd(kDeleteLayerCmdImpl)}},
    {kSetLayerNameCmdBoss, "kSetLayerNameCmdBoss", ClassID(), {cmd(kSetLayerNameCmdImpl), layoutCmdsData(4103, kStringDataImpl)}},
    {kShowLayerCmdBoss, "kShowLayerCmdBoss", ClassID(), {cmd(kShowLayerCmdImpl), layoutCmdsData(4099, kBoolDataImpl)}},
    {kLockLayerCmdBoss, "kLockLayerCmdBoss", ClassID(), {cmd(kLockLayerCmdImpl), layoutCmdsData(4099, kBoolDataImpl)}},
    {kMoveToLayerCmdBoss, "kMoveToLayerCmdBoss", ClassID(), {cmd(kMoveToLayerCmdImpl), layoutCmdsData(4100, kUIDDataImpl)}},
    {kDuplicateLayerCmdBoss,
     "kDuplicateLayerCmdBoss",
     ClassID(),
     {cmd(kDuplicateLayerCmdImpl), layoutCmdsData(778, kDuplicateLayerCmdDataImpl)}},
    {kNewPageCmdBoss,
     "kNewPageCmdBoss",
     ClassID(),
     {cmd(kNewPageCmdImpl), layoutCmdsData(1284, kPageCmdDataImpl), layoutCmdsData(1331, kApplyMasterCmdDataImpl)}},
    {kDeletePageCmdBoss, "kDeletePageCmdBoss", ClassID(), {cmd(kDeletePageCmdImpl), layoutCmdsData(4099, kBoolDataImpl)}},
    {kMovePageCmdBoss,
     "kMovePageCmdBoss",
     ClassID(),
     {cmd(kMovePageCmdImpl), layoutCmdsData(4100, kUIDDataImpl), layoutCmdsData(1303, kPositionCmdDataImpl)}},
    {kDuplicatePageCmdBoss,
     "kDuplicatePageCmdBoss",
     ClassID(),
     {cmd(kDuplicatePageCmdImpl), layoutCmdsData(4100, kUIDDataImpl), layoutCmdsData(1303, kPositionCmdDataImpl)}},
    {kNewSpreadCmdBoss,
     "kNewSpreadCmdBoss",
     ClassID(),
     {cmd(kNewSpreadCmdImpl), layoutCmdsData(1302, kNewSpreadCmdDataImpl), layoutCmdsData(1331, kApplyMasterCmdDataImpl),
      layoutCmdsData(1328, kIntDataImpl)}},
    {kDeleteSpreadCmdBoss, "kDeleteSpreadCmdBoss", ClassID(), {cmd(kDeleteSpreadCmdImpl)}},
    {kDuplicateSpreadCmdBoss,
     "kDuplicateSpreadCmdBoss",
     ClassID(),
     {cmd(kDuplicateSpreadCmdImpl), layoutCmdsData(1303, kPositionCmdDataImpl), layoutCmdsData(1295, kDuplicateSpreadCmdDataImpl)}},
    {kMoveSpreadCmdBoss, "kMoveSpreadCmdBoss", ClassID(), {cmd(kMoveSpreadCmdImpl), layoutCmdsData(1303, kPositionCmdDataImpl)}},
    {kApplyMasterCmdBoss,
     "kApplyMasterCmdBoss",
     ClassID(),
     {cmd(kApplyMasterCmdImpl), layoutCmdsData(1331, kApplyMasterCmdDataImpl)}},
    {kSetPageSizeCmdBoss,
     "kSetPageSizeCmdBoss",
     ClassID(),
     {cmd(kSetPageSizeCmdImpl), layoutCmdsData(1294, kSetPageSizeCmdDataImpl)}},
    {kSetPageMarginsCmdBoss,
     "kSetPageMarginsCmdBoss",
     ClassID(),
     {cmd(kSetPageMarginsCmdImpl), layoutCmdsData(1298, kMarginsCmdDataImpl)}},
    {kSetPageColumnsCmdBoss,
     "kSetPageColumnsCmdBoss",
     ClassID(),
     {cmd(kSetPageColumnsCmdImpl), layoutCmdsData(1297, kPageColumnsCmdDataImpl)}},
    {kNewSectionCmdBoss, "kNewSectionCmdBoss", ClassID(), {cmd(kNewSectionCmdImpl), layoutCmdsData(19459, kSectionCmdDataImpl)}},
    {kModifySectionCmdBoss,
     "kModifySectionCmdBoss",
     ClassID(),
     {cmd(kModifySectionCmdImpl), layoutCmdsData(19459, kSectionCmdDataImpl), layoutCmdsData(1328, kIntDataImpl),
      layoutCmdsData(4099, kBoolDataImpl)}},
    {kDeleteSectionCmdBoss, "kDeleteSectionCmdBoss", ClassID(), {cmd(kDeleteSectionCmdImpl), layoutCmdsData(1328, kIntDataImpl)}},
    {kNewPageItemCmdBoss,
     "kNewPageItemCmdBoss",
     ClassID(),
     {cmd(kNewPageItemCmdImpl), layoutCmdsData(29454, kNewPageItemCmdDataImpl)}},
    {kDeleteCmdBoss, "kDeleteCmdBoss", ClassID(), {cmd(kDeleteCmdImpl)}},
    {kTransformCmdBoss, "kTransformCmdBoss", ClassID(), {cmd(kTransformCmdImpl), layoutCmdsData(11304, kTransformCmdDataImpl)}},
    {kSetBoundingBoxCmdBoss,
     "kSetBoundingBoxCmdBoss",
     ClassID(),
     {cmd(kSetBoundingBoxCmdImpl), layoutCmdsData(11293, kBoundingBoxCmdDataImpl)}},
    {kCopyPageItemsCmdBoss,
     "kCopyPageItemsCmdBoss",
     ClassID(),
     {cmd(kCopyPageItemsCmdImpl), layoutCmdsData(3841, kCopyItemsCmdDataImpl)}},
    {ClassID(3844), "kCopyCmdBoss", ClassID(), {cmd(kCopyPageItemsCmdImpl), layoutCmdsData(3841, kCopyItemsCmdDataImpl)}},
    {kMoveToSpreadCmdBoss, "kMoveToSpreadCmdBoss", ClassID(), {cmd(kMoveToSpreadCmdImpl), layoutCmdsData(4100, kUIDDataImpl)}},
    {kArrangeCmdBoss, "kArrangeCmdBoss", ClassID(), {cmd(kArrangeCmdImpl), layoutCmdsData(29455, kArrangeCmdDataImpl)}},
    {kLockPositionCmdBoss, "kLockPositionCmdBoss", ClassID(), {cmd(kLockPositionCmdImpl), layoutCmdsData(4099, kBoolDataImpl)}},
    {kGroupCmdBoss, "kGroupCmdBoss", ClassID(), {cmd(kGroupCmdImpl)}},
    {kUngroupCmdBoss, "kUngroupCmdBoss", ClassID(), {cmd(kUngroupCmdImpl)}},
    {kNewMultiStateCmdBoss,
     "kNewMultiStateCmdBoss",
     ClassID(),
     {cmd(kNewMultiStateCmdImpl), layoutCmdsData(4103, kStringDataImpl)}},
    {kAddStateCmdBoss,
     "kAddStateCmdBoss",
     ClassID(),
     {cmd(kAddStateCmdImpl), layoutCmdsData(4103, kStringDataImpl), layoutCmdsData(1328, kIntDataImpl)}},
    {kSetActiveStateCmdBoss,
     "kSetActiveStateCmdBoss",
     ClassID(),
     {cmd(kSetActiveStateCmdImpl), layoutCmdsData(1328, kIntDataImpl)}},
    {kNewButtonCmdBoss, "kNewButtonCmdBoss", ClassID(), {cmd(kNewButtonCmdImpl)}},
    {kSetBehaviorCmdBoss,
     "kSetBehaviorCmdBoss",
     ClassID(),
     {cmd(kSetBehaviorCmdImpl), layoutCmdsData(87559, impl::kBehaviorDataImpl)}},
};

}  // namespace

// ---- short forms ----

ErrorCode ProcessAndRelease(ICommand* cmd) {
    // Takes over the caller's reference: the command is released whether it succeeded or not, so
    // the caller must not use the pointer afterwards unless it holds another reference. A null
    // command counts as a failure and sets the global error code, so the result of a creation can
    // be passed in untested.
    if (!cmd) {
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
        return kFailure;
    }
    ErrorCode code = CmdUtils::ProcessCommand(cmd);
    cmd->Release();
    return code;
}

namespace {
// Creates a command with an item list; null when creation failed.
InterfacePtr<ICommand> make(ClassID cls, const UIDList& items) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    if (cmd)
        cmd->SetItemList(items);
    return cmd;
}
// The plain value type of a data interface, taken from what its Get() answers, without reference
// and const. This way put<>() and Value<> need only the interface to be named.
template <class D>
using ValueOf = std::remove_cvref_t<decltype(std::declval<D>().Get())>;
template <class D>
void put(const InterfacePtr<ICommand>& cmd, const ValueOf<D>& value) {
    // A command without that interface is passed over without an error, and its Run() then decides
    // whether the value was needed.
    InterfacePtr<D> d(cmd.get(), D::kDefaultIID);
    if (d)
        d->Set(value);
}
// A null command is reported as a failure here, so callers need not test the answer of make()
// before they run it.
ErrorCode run(InterfacePtr<ICommand>& cmd) {
    if (!cmd) {
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
        return kFailure;
    }
    return CmdUtils::ProcessCommand(cmd.get());
}
// The root object stands for the document, and the list also brings the command its database. For
// a null database the list holds only an invalid UID, and the commands that use this list then
// refuse it because they find no database.
UIDList docList(IDataBase* db) { return UIDList(db, {db ? db->GetRootUID() : kInvalidUID}); }

// What a short form hands back: nothing, the first item of the command's
// item list, or the whole list; only on success.
void answer(const InterfacePtr<ICommand>&, std::nullptr_t) {}
// The overload follows from the type of `out`. A null pointer is allowed in both pointer forms and
// means that the caller does not want the result.
void answer(const InterfacePtr<ICommand>& cmd, UID* out) {
    if (out)
        *out = cmd->GetItemList().IsEmpty() ? kInvalidUID : cmd->GetItemList()[0];
}
void answer(const InterfacePtr<ICommand>& cmd, UIDList* out) {
    if (out)
        *out = cmd->GetItemList();
}

// One value for one data interface of a command.
template <class D>
struct Value {
    // A reference, not a copy: the value has to live until process() returns. The short forms
    // build their Value<> right in the call, from parameters or locals that outlast it.
    const ValueOf<D>& value;
    void operator()(const InterfacePtr<ICommand>& cmd) const { put<D>(cmd, value); }
};

// Makes, fills, processes the command and answers through `out`.
template <class Out, class... Fill>
ErrorCode process(ClassID cls, const UIDList& items, Out out, const Fill&... fill) {
    // Each `fill` is a callable that gets the command, and the fold calls them from left to right.
    // Value<> covers the usual case of one value for one interface, and a lambda covers the rest,
    // as in NewSpread and SetBehavior. When creation failed, the filling is skipped and run()
    // reports it. On failure `out` is left untouched.
    auto cmd = make(cls, items);
    if (cmd)
        (fill(cmd), ...);
    const ErrorCode code = run(cmd);
    if (code == kSuccess)
        answer(cmd, out);
    return code;
}
}  // namespace

namespace LayoutCmds {

ErrorCode NewLayer(IDataBase* db, const NewLayerSpec& spec, UID* out) {
    return process(kNewLayerCmdBoss, docList(db), out, Value<INewLayerCmdData>{spec});
}
ErrorCode DeleteLayer(const UIDRef& layer) { return process(kDeleteLayerCmdBoss, UIDList(layer), nullptr); }
ErrorCode SetLayerName(const UIDRef& layer, const PMString& name) {
    return process(kSetLayerNameCmdBoss, UIDList(layer), nullptr, Value<IStringData>{name});
}
ErrorCode ShowLayer(const UIDRef& layer, bool visible) {
    return process(kShowLayerCmdBoss, UIDList(layer), nullptr, Value<IBoolData>{visible});
}
ErrorCode LockLayer(const UIDRef& layer, bool locked) {
    return process(kLockLayerCmdBoss, UIDList(layer), nullptr, Value<IBoolData>{locked});
}
ErrorCode MoveToLayer(const UIDList& items, UID docLayer) {
    // The layer comes as a bare UID and is taken to belong to the items' document.
    const UIDRef layer(items.GetDataBase(), docLayer);
    return process(kMoveToLayerCmdBoss, items, nullptr, Value<IUIDData>{layer});
}
ErrorCode DuplicateLayer(const DuplicateLayerSpec& spec, UID* out) {
    // The item list is empty and only carries the database; both layers are named in `spec`. The
    // command puts the target layer into the list, which is what `out` receives.
    return process(kDuplicateLayerCmdBoss, UIDList(spec.source.GetDataBase()), out,
                   Value<IDuplicateLayerCmdData>{spec});
}
// An invalid `master` leaves the choice to the command, which takes over the master of the
// neighbouring page.
ErrorCode NewPages(const PageCmdSpec& spec, UIDList* out, UID master) {
    return process(kNewPageCmdBoss, UIDList(spec.spread.GetDataBase()), out, Value<IPageCmdData>{spec},
                   Value<IApplyMasterCmdData>{master});
}
ErrorCode DeletePages(const UIDList& pages) { return process(kDeletePageCmdBoss, pages, nullptr); }
ErrorCode MovePage(const UIDRef& page, const UIDRef& spread, int position) {
    return process(kMovePageCmdBoss, UIDList(page), nullptr, Value<IUIDData>{spread},
                   Value<IPositionCmdData>{position});
}
// A null `spread` keeps the copy on the page's own spread, and a negative `position` then puts it
// directly behind the original.
ErrorCode DuplicatePage(const UIDRef& page, const UIDRef& spread, int position, UID* out) {
    return process(kDuplicatePageCmdBoss, UIDList(page), out, Value<IUIDData>{spread},
                   Value<IPositionCmdData>{position});
}
ErrorCode NewSpread(IDataBase* db, const NewSpreadSpec& spec, UID* out) {
    // There is no object to list for a new spread, so the document is named as the command's
    // target before the values are filled in.
    auto target = [db](const InterfacePtr<ICommand>& cmd) { cmd->SetTarget(db); };
    return process(kNewSpreadCmdBoss, UIDList(db), out, target, Value<INewSpreadCmdData>{spec});
}
ErrorCode DeleteSpreads(const UIDList& spreads) { return process(kDeleteSpreadCmdBoss, spreads, nullptr); }
ErrorCode DuplicateSpread(const UIDRef& spread, int position, UID* out) {
    return process(kDuplicateSpreadCmdBoss, UIDList(spread), out, Value<IPositionCmdData>{position});
}
ErrorCode MoveSpread(const UIDRef& spread, int position) {
    return process(kMoveSpreadCmdBoss, UIDList(spread), nullptr, Value<IPositionCmdData>{position});
}
// An invalid `master` takes the master off the pages, unlike in NewPages, where it leaves the
// choice to the command.
ErrorCode ApplyMaster(const UIDList& pages, UID master) {
    return process(kApplyMasterCmdBoss, pages, nullptr, Value<IApplyMasterCmdData>{master});
}
// If `pages` holds the root UID of the document, all of its pages are resized and the size is
// stored as the document's default. The same holds for SetMargins and SetColumns below.
ErrorCode SetPageSize(const UIDList& pages, PMReal width, PMReal height) {
    const PageSizeSpec size{width, height};
    return process(kSetPageSizeCmdBoss, pages, nullptr, Value<ISetPageSizeCmdData>{size});
}
ErrorCode SetMargins(const UIDList& pages, const PMRect& insets) {
    return process(kSetPageMarginsCmdBoss, pages, nullptr, Value<IMarginsCmdData>{insets});
}
ErrorCode SetColumns(const UIDList& pages, int count, PMReal gutter) {
    const ColumnsSpec columns{count, gutter};
    return process(kSetPageColumnsCmdBoss, pages, nullptr, Value<IPageColumnsCmdData>{columns});
}
ErrorCode NewSection(IDataBase* db, const Section& section) {
    return process(kNewSectionCmdBoss, docList(db), nullptr, Value<ISectionCmdData>{section});
}
ErrorCode ModifySection(IDataBase* db, int index, const Section& section) {
    return process(kModifySectionCmdBoss, docList(db), nullptr, Value<ISectionCmdData>{section},
                   Value<IIntData>{index});
}
ErrorCode DeleteSection(IDataBase* db, int index) {
    return process(kDeleteSectionCmdBoss, docList(db), nullptr, Value<IIntData>{index});
}
ErrorCode NewPageItem(const NewPageItemSpec& spec, UID* out) {
    return process(kNewPageItemCmdBoss, UIDList(spec.parent.GetDataBase()), out, Value<INewPageItemCmdData>{spec});
}
ErrorCode DeleteItems(const UIDList& items) { return process(kDeleteCmdBoss, items, nullptr); }
ErrorCode Transform(const UIDList& items, const TransformSpec& spec) {
    return process(kTransformCmdBoss, items, nullptr, Value<ITransformCmdData>{spec});
}
ErrorCode MoveItems(const UIDList& items, PMReal dx, PMReal dy) {
    // The shift is given in pasteboard coordinates, so the items move by exactly dx and dy even
    // inside a turned or scaled group. No reference point is needed, as a shift acts the same
    // everywhere.
    return Transform(items, {PMMatrix::Translation(dx, dy), CoordinateSpace::kPasteboard});
}
ErrorCode SetBoundingBox(const UIDList& items, const BoundingBoxSpec& spec) {
    return process(kSetBoundingBoxCmdBoss, items, nullptr, Value<IBoundingBoxCmdData>{spec});
}
ErrorCode CopyItems(const UIDList& items, const CopyItemsSpec& spec, UIDList* out) {
    return process(kCopyPageItemsCmdBoss, items, out, Value<ICopyItemsCmdData>{spec});
}
ErrorCode MoveToSpread(const UIDList& items, const UIDRef& spread) {
    return process(kMoveToSpreadCmdBoss, items, nullptr, Value<IUIDData>{spread});
}
ErrorCode Arrange(const UIDList& items, Arrangement how) {
    return process(kArrangeCmdBoss, items, nullptr, Value<IArrangeCmdData>{how});
}
ErrorCode LockPosition(const UIDList& items, bool locked) {
    return process(kLockPositionCmdBoss, items, nullptr, Value<IBoolData>{locked});
}
ErrorCode Group(const UIDList& items, UID* out) { return process(kGroupCmdBoss, items, out); }
ErrorCode Ungroup(const UIDRef& group, UIDList* out) { return process(kUngroupCmdBoss, UIDList(group), out); }
ErrorCode NewMultiState(const UIDList& items, const PMString& firstStateName, UID* out) {
    return process(kNewMultiStateCmdBoss, items, out, Value<IStringData>{firstStateName});
}
ErrorCode AddState(const UIDRef& object, const PMString& name, const UIDList& items, std::int32_t* out) {
    // Written out instead of going through process(), because the result is a state ID in the
    // integer data and not an entry of the item list. The object goes first in the list, as
    // AddStateCmd reads entry 0 as the object and the rest as the state's items. Only UIDs are
    // appended, so the items are taken to be in the object's document.
    UIDList list(object);
    for (UID item : items.UIDs())
        list.Append(item);
    auto cmd = make(kAddStateCmdBoss, list);
    if (cmd)
        put<IStringData>(cmd, name);
    ErrorCode code = run(cmd);
    if (code == kSuccess && out)
        *out = InterfacePtr<IIntData>(cmd.get(), IIntData::kDefaultIID)->Get();
    return code;
}
ErrorCode SetActiveState(const UIDRef& object, std::int32_t stateID) {
    return process(kSetActiveStateCmdBoss, UIDList(object), nullptr, Value<IIntData>{stateID});
}
ErrorCode NewButton(const UIDRef& frame, UID* out) { return process(kNewButtonCmdBoss, UIDList(frame), out); }
ErrorCode SetBehavior(const UIDRef& button, const Behavior& behavior) {
    // Fills the IBehaviorData of the command itself; the button's own is changed only when the
    // command runs.
    auto fill = [&](const InterfacePtr<ICommand>& cmd) {
        if (InterfacePtr<IBehaviorData> data(cmd.get(), kBehaviorDataIID); data)
            data->Set(behavior);
    };
    return process(kSetBehaviorCmdBoss, UIDList(button), nullptr, fill);
}

}  // namespace LayoutCmds
}  // namespace host
