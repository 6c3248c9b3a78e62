/*
 * Keeps one selection of page items, text or a table, and turns it into short-lived concrete
 * selection objects that carry the targets for suites. A change to the manager replaces its stored
 * state and runs one rebuild: the old objects are shut down and released, new ones are made and
 * given their targets, and then their extensions and the manager's observers are told. The host
 * suites sit on the same object as the manager and reach it by querying themselves. Selection
 * observers follow the manager of the active context and move over when the front document
 * changes. Selecting text through its suite also switches the active tool.
 */
#include "host/ui/Selection.h"

#include "host/FactoryList.h"
#include "host/HostIDs.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/table/Table.h"
#include "host/text/Text.h"
#include "host/text/TextIDs.h"
#include "host/ui/LayoutView.h"
#include "host/ui/UIImpl.h"

#include <algorithm>
#include <map>

namespace host {

namespace {

// The numbers count up from 0x13230, so kToolBoxUtilsImpl is 0x13239. An entry put in the middle
// renumbers those after it; one added at the end leaves the rest as they are.
enum : std::uint32_t {
    kSelectionManagerImpl = 0x13230,
    kIntegratorTargetImpl,
    kLayoutTargetImpl,
    kTableTargetImpl,
    kTextEditingPermissionImpl,
    kLayoutSelectionSuiteImpl,
    kTextSelectionSuiteImpl,
    kSelectionUtilsImpl,
    kToolImpl,
    kToolBoxUtilsImpl,
};

// The interface has only a getter, so the manager fills fItems directly through a cast to this
// class.
class LayoutTargetImpl : public CPMUnknown<ILayoutTarget> {
public:
    using CPMUnknown::CPMUnknown;
    UIDList GetUIDList() const override { return fItems; }
    UIDList fItems;
};
// Used by text and table selections alike. On a text selection fModel stays null unless a caret
// lies in a table.
class TableTargetImpl : public CPMUnknown<ITableTarget> {
public:
    using CPMUnknown::CPMUnknown;
    UIDRef GetModel() const override { return fModel; }
    UIDRef fModel;
};

// The table whose text holds the index, null when none.
UIDRef tableAt(const UIDRef& story, std::int32_t index) {
    InterfacePtr<ITableList> tables(story);
    if (!tables) return {};
    for (UID t : tables->GetTables()) {
        InterfacePtr<ITableTextContainer> text(UIDRef(story.GetDataBase(), t));
        // Both ends are left out: a table with text index 10 and span 6 holds 11 to 15, while 10
        // and 16 lie outside it. The first match in list order is the answer.
        if (text && text->GetTextIndex() >= 0 && index > text->GetTextIndex() &&
            index < text->GetTextIndex() + text->GetTextSpan())
            return UIDRef(story.GetDataBase(), t);
    }
    return {};
}

// Text may be edited unless a frame that shows it lies on a locked layer.
class TextEditingPermissionImpl : public CPMUnknown<ITextEditingPermission> {
public:
    using CPMUnknown::CPMUnknown;
    bool CanEdit() const override {
        // A text selection has both targets, a table selection only the table target, so the text
        // query may come back null.
        InterfacePtr<ITextTarget> text(this, kTextTargetIID);
        InterfacePtr<ITableTarget> table(this, kTableTargetIID);
        UIDRef story = text ? text->GetStoryRef() : UIDRef();
        // Without a story from the text target, the table's container leads to the story.
        if (story.IsNull() && table && !table->GetModel().IsNull()) {
            InterfacePtr<ITableTextContainer> container(table->GetModel());
            if (container) story = container->GetTextModelRef();
        }
        InterfacePtr<ITextModel> model(story);
        InterfacePtr<IFrameList> frames(UIDRef(story.GetDataBase(), model ? model->GetFrameListUID() : kInvalidUID));
        // When no frame list can be reached the answer is false; a frame list that is there but
        // empty gives true.
        if (!frames) return false;
        IDataBase* db = story.GetDataBase();
        // Climbs from the column to its parent and on to that one's parent, the item whose
        // document layer is asked. One locked layer is enough to refuse, even if the story also
        // runs through unlocked ones. A column for which no layer is found is passed over.
        for (UID column : frames->GetFrames()) {
            InterfacePtr<IHierarchy> columnHier(UIDRef(db, column));
            InterfacePtr<IHierarchy> multi(UIDRef(db, columnHier ? columnHier->GetParentUID() : kInvalidUID));
            const UID item = multi ? multi->GetParentUID() : kInvalidUID;
            InterfacePtr<IDocumentLayer> layer(UIDRef(db, LayoutUtils::GetDocLayerOf(UIDRef(db, item))));
            if (layer && layer->IsLocked()) return false;
        }
        return true;
    }
};

// Page items exclude a story and a table; a table stands beside a story only when the text
// selection is a caret inside it. To keep this, a setter must settle all three fields before it
// calls changed().
class SelectionManagerImpl : public CPMUnknown<ISelectionManager> {
public:
    using CPMUnknown::CPMUnknown;
    ~SelectionManagerImpl() override { drop(); }

    // Observers are told even if nothing was selected before.
    void DeselectAll() override {
        fItems = UIDList();
        fStory = UIDRef();
        fTable = UIDRef();
        changed();
    }
    // The references taken here are the caller's, on top of those fConcrete holds, so the objects
    // stay alive for the caller even if a change drops them from the manager.
    std::vector<IPMUnknown*> QueryConcreteSelections() const override {
        std::vector<IPMUnknown*> out;
        for (IPMUnknown* c : fConcrete) {
            c->AddRef();
            out.push_back(c);
        }
        return out;
    }
    // Goes by the objects that were made, not by the stored items, story or table.
    bool SelectionExists() const override { return !fConcrete.empty(); }
    UIDList GetLayoutSelection() const override { return fItems; }
    UIDRef GetTextStory() const override { return fStory; }
    std::int32_t GetTextStart() const override { return fStart; }
    std::int32_t GetTextEnd() const override { return fEnd; }
    UIDRef GetTableModel() const override { return fTable; }
    ISubject* GetSubject() const override {
        InterfacePtr<ISubject> s(this, ISubject::kDefaultIID);
        return s.get();  // lives with this object
    }
    void SetLayoutSelection(const UIDList& items) override {
        fItems = items;
        fStory = UIDRef();
        fTable = UIDRef();
        changed();
    }
    void SetTextSelection(const UIDRef& story, std::int32_t start, std::int32_t end) override {
        fItems = UIDList();
        fStory = story;
        fStart = start;
        fEnd = end;
        // Only a caret looks for its table. With a table holding 11 to 15, the selection (12, 12)
        // sets fTable, while (12, 14) leaves it null and gives a text selection alone.
        fTable = start == end ? tableAt(story, start) : UIDRef();
        changed();
    }
    void SetTableSelection(const UIDRef& tableModel) override {
        fItems = UIDList();
        fStory = UIDRef();
        fTable = tableModel;
        changed();
    }

private:
    // Shutdown comes before Release, so an extension can still reach its object and the old target
    // on it.
    void drop() {
        for (IPMUnknown* c : fConcrete) {
            InterfacePtr<ISelectionExtension> ext(c, kSelectionExtensionIID);
            if (ext) ext->Shutdown();
            c->Release();
        }
        fConcrete.clear();
    }
    // Startup runs before the caller fills in the target, so an extension can count on the target
    // only from SelectionChanged on. The creation reference goes to fConcrete and is given back by
    // drop(); the returned pointer is borrowed. On failure nothing is stored.
    IPMUnknown* make(ClassID cls, PMIID target) {
        IPMUnknown* c = CreateObject(cls, target);
        if (!c) return nullptr;
        InterfacePtr<ISelectionExtension> ext(c, kSelectionExtensionIID);
        if (ext) ext->Startup();
        fConcrete.push_back(c);
        return c;
    }
    // The concrete selections anew, each told; then the observers once.
    void changed() {
        // Must come first, since make() appends to fConcrete and the old objects would otherwise
        // stay beside the new. The manager's own getters already answer the new state while the
        // old extensions shut down.
        drop();
        if (!fItems.IsEmpty()) {
            // The cast holds only while kLayoutSelectionBoss registers LayoutTargetImpl for
            // kLayoutTargetIID; the table target casts below depend on their classes in the same
            // way.
            if (IPMUnknown* c = make(kLayoutSelectionBoss, kLayoutTargetIID))
                static_cast<LayoutTargetImpl*>(InterfacePtr<ILayoutTarget>(c, kLayoutTargetIID).get())->fItems = fItems;
        }
        if (!fStory.IsNull()) {
            if (IPMUnknown* c = make(kTextSelectionBoss, kTextTargetIID)) {
                InterfacePtr<ITextTarget>(c, kTextTargetIID)->SetTextFocus(fStory, fStart, fEnd);
                static_cast<TableTargetImpl*>(InterfacePtr<ITableTarget>(c, kTableTargetIID).get())->fModel = fTable;
            }
        }
        // Not an alternative to the text branch: a caret in a table gets a text object and a table
        // object, a table selected by itself gets only this one.
        if (!fTable.IsNull()) {
            if (IPMUnknown* c = make(kTableSelectionBoss, kTableTargetIID))
                static_cast<TableTargetImpl*>(InterfacePtr<ITableTarget>(c, kTableTargetIID).get())->fModel = fTable;
        }
        // A separate pass, so that an extension hears of the change when all the objects exist and
        // have their targets.
        for (IPMUnknown* c : fConcrete) {
            InterfacePtr<ISelectionExtension> ext(c, kSelectionExtensionIID);
            if (ext) ext->SelectionChanged(kSelectionChangedMessage);
        }
        // Also reached when the selection has become empty, which is how observers learn of a
        // deselection.
        if (ISubject* s = GetSubject()) s->Change(kSelectionChangedMessage, kSelectionProtocol, this);
    }

    UIDList fItems;
    UIDRef fStory;
    // Meaningful only while fStory is set; the other setters leave the old numbers standing.
    std::int32_t fStart = 0, fEnd = 0;
    UIDRef fTable;
    std::vector<IPMUnknown*> fConcrete;  // references kept, layout, text, table
};

class IntegratorTargetImpl : public CPMUnknown<IIntegratorTarget> {
public:
    using CPMUnknown::CPMUnknown;
    // An object without the interface adds nothing, so the result may be shorter than the list of
    // concrete selections. The suite references pass to the caller; the object references from
    // QueryConcreteSelections are given back in the loop.
    std::vector<IPMUnknown*> GetTarget(PMIID suiteIID) const override {
        std::vector<IPMUnknown*> out;
        InterfacePtr<ISelectionManager> mgr(this, kSelectionManagerIID);
        if (!mgr) return out;
        for (IPMUnknown* c : mgr->QueryConcreteSelections()) {
            if (IPMUnknown* suite = c->QueryInterface(suiteIID)) out.push_back(suite);
            c->Release();
        }
        return out;
    }
};

// One implementation serves three tool classes and tells them apart by the class of the object it
// sits in. The type tool therefore answers false for kLayoutManipulationTool.
class ToolImpl : public CPMUnknown<ITool> {
public:
    using CPMUnknown::CPMUnknown;
    std::uint32_t GetToolType() const override { return kLayoutToolType; }
    bool IsTool(std::int32_t test) const override {
        const ClassID cls = GetClass(this);
        return test == kLayoutManipulationTool && (cls == kPointerToolBoss || cls == kDirectSelectToolBoss);
    }
};

class ToolBoxUtilsImpl : public CPMUnknown<IToolBoxUtils> {
public:
    using CPMUnknown::CPMUnknown;
    ~ToolBoxUtilsImpl() override {
        for (auto& [cls, tool] : fTools) tool->Release();
    }
    ITool* QueryActiveTool(std::uint32_t toolType) const override {
        if (toolType != kLayoutToolType) return nullptr;
        // Until a tool is set, the pointer tool stands in. QueryTool has then already taken the
        // caller's reference, so only the fActive path adds one.
        ITool* tool = fActive ? fActive : QueryTool(kPointerToolBoss);
        if (tool && fActive) tool->AddRef();
        return tool;
    }
    ITool* QueryTool(ClassID toolClass) const override {
        // A tool is made on first request and shared afterwards. The creation reference stays in
        // the map and the AddRef below is the caller's. A failed creation is not stored, so the
        // next request tries again.
        auto it = fTools.find(toolClass);
        if (it == fTools.end()) {
            auto* tool = static_cast<ITool*>(CreateObject(toolClass, kToolIID));
            if (!tool) return nullptr;
            it = fTools.emplace(toolClass, tool).first;
        }
        it->second->AddRef();
        return it->second;
    }
    void SetActiveTool(ITool* tool, std::uint32_t toolType) override {
        if (!tool || toolType != kLayoutToolType) return;
        // Looks up the shared tool of the same class instead of storing the object passed in,
        // because fActive holds no reference of its own and only the map's tool is sure to stay
        // alive.
        InterfacePtr<ITool> kept(QueryTool(GetClass(tool)));
        fActive = kept.get();  // fTools keeps it
    }

private:
    // Owns one reference per tool until the destructor releases them; no entry is removed before
    // that, which keeps fActive valid. It is mutable because the const QueryTool adds to it.
    mutable std::map<ClassID, ITool*> fTools;
    ITool* fActive = nullptr;
};

// Leaves the active tool as it is when the utility or the tool class is not available.
void activateTool(ClassID toolClass) {
    InterfacePtr<IToolBoxUtils> tools(QueryUtils<IToolBoxUtils>());
    if (!tools) return;
    InterfacePtr<ITool> tool(tools->QueryTool(toolClass));
    if (tool) tools->SetActiveTool(tool.get(), kLayoutToolType);
}

class LayoutSelectionSuiteImpl : public CPMUnknown<ILayoutSelectionSuite> {
public:
    using CPMUnknown::CPMUnknown;
    void SelectPageItems(const UIDList& items, SelectionAction action, ScrollChoice) override {
        InterfacePtr<ISelectionManager> mgr(this, kSelectionManagerIID);
        if (!mgr) return;
        UIDList next = items;
        const UIDList now = mgr->GetLayoutSelection();
        // Adding keeps the current order and skips duplicates: 4, 7 with 7, 9 added gives 4, 7, 9.
        // Items of another database cannot join the list, so they replace it even with kAddTo.
        if (action == SelectionAction::kAddTo && now.GetDataBase() == items.GetDataBase()) {
            next = now;
            for (UID uid : items.UIDs())
                if (!next.Contains(uid)) next.Append(uid);
        }
        mgr->SetLayoutSelection(next);
    }
    void DeselectAllPageItems() override {
        InterfacePtr<ISelectionManager> mgr(this, kSelectionManagerIID);
        // Setting an empty layout selection would also clear a story or table, so this acts only
        // when page items are selected.
        if (mgr && !mgr->GetLayoutSelection().IsEmpty()) mgr->SetLayoutSelection(UIDList());
    }
};

class TextSelectionSuiteImpl : public CPMUnknown<ITextSelectionSuite> {
public:
    using CPMUnknown::CPMUnknown;
    bool SetTextSelection(const UIDRef& story, std::int32_t start, std::int32_t end, ScrollChoice) override {
        InterfacePtr<ISelectionManager> mgr(this, kSelectionManagerIID);
        InterfacePtr<ITextModel> text(story);
        if (!mgr || !text) return false;
        // The story's last character (its final return) is never selected.
        const std::int32_t last = std::max<std::int32_t>(0, text->TotalLength() - 1);
        // The start is clamped first because it is the lower bound for the end. With a total
        // length of 10, last is 9: (12, 15) becomes a caret at 9, and (5, 3) a caret at 5. The
        // floor of 0 on last keeps the bounds in order for an empty story.
        start = std::clamp(start, 0, last);
        end = std::clamp(end, start, last);
        // Comes before the selection is set, so observers told by the manager already find the
        // type tool active.
        activateTool(kTextToolBoss);
        mgr->SetTextSelection(story, start, end);
        return true;
    }
};

class SelectionUtilsImpl : public CPMUnknown<ISelectionUtils> {
public:
    using CPMUnknown::CPMUnknown;
    ISelectionManager* GetActiveSelection() const override {
        Session* s = Session::Get();
        InterfacePtr<IActiveContext> ac(s ? s->GetObject() : nullptr, kActiveContextIID);
        return ac ? ac->GetContextSelection() : nullptr;
    }
    // Queries the manager's object, so it finds suites added to that class; those on the concrete
    // selections are reached through GetTarget.
    IPMUnknown* QuerySuite(PMIID suiteIID) const override {
        ISelectionManager* mgr = GetActiveSelection();
        return mgr ? mgr->QueryInterface(suiteIID) : nullptr;
    }
};

CREATE_PMINTERFACE(SelectionManagerImpl, kSelectionManagerImpl);
CREATE_PMINTERFACE(IntegratorTargetImpl, kIntegratorTargetImpl);
CREATE_PMINTERFACE(LayoutTargetImpl, kLayoutTargetImpl);
CREATE_PMINTERFACE(TableTargetImpl, kTableTargetImpl);
CREATE_PMINTERFACE(TextEditingPermissionImpl, kTextEditingPermissionImpl);
CREATE_PMINTERFACE(LayoutSelectionSuiteImpl, kLayoutSelectionSuiteImpl);
CREATE_PMINTERFACE(TextSelectionSuiteImpl, kTextSelectionSuiteImpl);
CREATE_PMINTERFACE(SelectionUtilsImpl, kSelectionUtilsImpl);
CREATE_PMINTERFACE(ToolImpl, kToolImpl);
CREATE_PMINTERFACE(ToolBoxUtilsImpl, kToolBoxUtilsImpl);

constexpr InterfaceEntry selectionEntry(PMIID iid, std::uint32_t impl) { return {iid, ImplementationID(impl)}; }
const InterfaceEntry kTextTarget{kTextTargetIID, ImplementationID(textimpl::kTextTargetImpl)};
// The suites must stay in the same class as the manager, since they find it by querying their own
// object. The editing permission is on both the text and the table class, which is why CanEdit
// copes with a missing text target.
const BossRegistration sSelectionClasses[] = {
    {kIntegratorSelectionBoss, "kIntegratorSelectionBoss", ClassID(),
     {selectionEntry(kSelectionManagerIID, kSelectionManagerImpl), selectionEntry(kIntegratorTargetIID, kIntegratorTargetImpl),
      selectionEntry(ISubject::kDefaultIID, uiimpl::kHostSubjectImpl), selectionEntry(kLayoutSelectionSuiteIID, kLayoutSelectionSuiteImpl),
      selectionEntry(kTextSelectionSuiteIID, kTextSelectionSuiteImpl)}},
    {kLayoutSelectionBoss, "kLayoutSelectionBoss", ClassID(), {selectionEntry(kLayoutTargetIID, kLayoutTargetImpl)}},
    {kTextSelectionBoss, "kTextSelectionBoss", ClassID(),
     {kTextTarget, selectionEntry(kTableTargetIID, kTableTargetImpl), selectionEntry(kTextEditingPermissionIID, kTextEditingPermissionImpl)}},
    {kTableSelectionBoss, "kTableSelectionBoss", ClassID(),
     {selectionEntry(kTableTargetIID, kTableTargetImpl), selectionEntry(kTextEditingPermissionIID, kTextEditingPermissionImpl)}},
    {kTextToolBoss, "kTextToolBoss", ClassID(), {selectionEntry(kToolIID, kToolImpl)}},
    {kPointerToolBoss, "kPointerToolBoss", ClassID(), {selectionEntry(kToolIID, kToolImpl)}},
    {kDirectSelectToolBoss, "kDirectSelectToolBoss", ClassID(), {selectionEntry(kToolIID, kToolImpl)}},
};
// Adding these to the utilities class lets activateTool find the toolbox through QueryUtils.
const AddInRegistration sSelectionAddIns[] = {
    {kUtilsBoss, kSelectionUtilsIID, ImplementationID(kSelectionUtilsImpl)},
    {kUtilsBoss, kToolBoxUtilsIID, ImplementationID(kToolBoxUtilsImpl)},
};
// Its constructor enters the interface names in the boss table during static initialisation.
struct SelectionNames {
    SelectionNames() {
        auto& t = BossTable::instance();
        const std::pair<PMIID, const char*> names[] = {
            {kSelectionManagerIID, "ISelectionManager"}, {kIntegratorTargetIID, "IIntegratorTarget"},
            {kLayoutTargetIID, "ILayoutTarget"},         {kTableTargetIID, "ITableTarget"},
            {kTextEditingPermissionIID, "ITextEditingPermission"},
            {kSelectionExtensionIID, "ISelectionExtension"},
            {kLayoutSelectionSuiteIID, "ILayoutSelectionSuite"},
            {kTextSelectionSuiteIID, "ITextSelectionSuite"},
            {kSelectionUtilsIID, "ISelectionUtils"},     {kToolIID, "ITool"},
            {kToolBoxUtilsIID, "IToolBoxUtils"},
        };
        for (const auto& [iid, name] : names) t.nameInterface(iid, name);
    }
} sSelectionNames;

IActiveContext* contextOf() {
    Session* s = Session::Get();
    InterfacePtr<IActiveContext> ac(s ? s->GetObject() : nullptr, kActiveContextIID);
    return ac.get();  // the session object keeps it
}

}  // namespace

ActiveSelectionObserver::ActiveSelectionObserver(Boss* boss, PMIID observerIID)
    : CPMUnknown(boss), fObserverIID(observerIID) {}

// Detaches here so that neither the context's subject nor the selection's is left with this
// observer attached.
ActiveSelectionObserver::~ActiveSelectionObserver() { AutoDetach(); }

void ActiveSelectionObserver::attachSelection() {
    IActiveContext* ac = contextOf();
    fCurrentSelection = ac ? ac->GetContextSelection() : nullptr;
    if (!fCurrentSelection) return;
    // Kept while watched: its window may close before we hear of it.
    fCurrentSelection->AddRef();
    if (fCurrentSelection->GetSubject()) fCurrentSelection->GetSubject()->AttachObserver(this, kSelectionProtocol);
}
// Works on the manager kept at attach time, not on the context's current one, which may already be
// another. Clearing the pointer makes a second call do nothing.
void ActiveSelectionObserver::detachSelection() {
    if (!fCurrentSelection) return;
    if (fCurrentSelection->GetSubject()) fCurrentSelection->GetSubject()->DetachObserver(this, kSelectionProtocol);
    fCurrentSelection->Release();
    fCurrentSelection = nullptr;
}

// A repeated call does nothing. Without an active context the flag stays false, so a later call
// can still attach.
void ActiveSelectionObserver::AutoAttach() {
    if (fAttached) return;
    IActiveContext* ac = contextOf();
    if (!ac) return;
    fAttached = true;
    ac->GetContextDocument();  // a change of the front document before now is no news
    if (ISubject* s = ac->GetContextSubject()) s->AttachObserver(this, kActiveContextIID);
    attachSelection();
}

void ActiveSelectionObserver::AutoDetach() {
    if (!fAttached) return;
    fAttached = false;
    detachSelection();
    if (IActiveContext* ac = contextOf())
        if (ISubject* s = ac->GetContextSubject()) s->DetachObserver(this, kActiveContextIID);
}

// Both protocols end in HandleSelectionUpdate, after their more specific hook; other protocols are
// ignored.
void ActiveSelectionObserver::Update(ClassID theChange, ISubject* subject, PMIID protocol, void* changedBy) {
    if (protocol == kActiveContextIID) {
        // Another document came to the front: follow its selection.
        detachSelection();
        // Detaching has to come first, because attaching overwrites fCurrentSelection and the old
        // reference would be lost. The hooks below then see the new manager, or null if there is
        // none.
        attachSelection();
        HandleActiveContextChanged(theChange, subject, protocol, changedBy);
        HandleSelectionUpdate(theChange, subject, protocol, changedBy);
    } else if (protocol == kSelectionProtocol) {
        HandleSelectionChanged(theChange, subject, protocol, changedBy);
        HandleSelectionUpdate(theChange, subject, protocol, changedBy);
    }
}

}  // namespace host
