/*
 * Keeps a layout view and a selection for each document window, and answers which document, view
 * and selection the user is working in. Lookups go through viewOf, which first drops the entries
 * of closed windows and then finds or builds the view; the table holds the references and hands
 * out borrowed pointers. The active context compares document serials when it is asked for a
 * document or view, and tells its observers of a change at that moment. The set-spread command
 * writes into a view's control data, which also converts points between view and pasteboard. The
 * tables at the end tie the classes to the session object, the utils object and boss classes of
 * their own.
 */
#include "host/ui/LayoutView.h"

#include "host/Commands.h"
#include "host/Documents.h"
#include "host/FactoryList.h"
#include "host/HostIDs.h"
#include "host/Layout.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/ui/Actions.h"
#include "host/ui/DragDrop.h"
#include "host/ui/Selection.h"
#include "host/ui/UIImpl.h"
#include "host/ui/Widgets.h"

#include <algorithm>

namespace host {

namespace {

// The values run on from the first, so kLayoutControlDataImpl is 0x13211 and kSetSpreadCmdImpl is
// 0x13217. A new entry in the middle would shift all that follow it; add at the end.
enum : std::uint32_t {
    kActiveContextImpl = 0x13210,
    kLayoutControlDataImpl,
    kLayoutDropTargetImpl,
    kLayoutUIUtilsImpl,
    kStructureViewImpl,
    kStructureViewStateImpl,
    kStructureActionImpl,
    kSetSpreadCmdImpl,
    kLayoutCmdDataImpl,
    kSetSpreadBoolDataImpl,
    kSetSpreadUIDDataImpl,
    kSetUIPrefsCmdImpl,
    kSetUIPrefsDataImpl,
    kItemsModeCmdImpl,
    kItemsModeCmdDataImpl,
};
// Equal in number to kActiveContextImpl, but this one is used as a ClassID and the other as an
// ImplementationID.
constexpr ClassID kStructureActionBoss{0x13210};

// One layout view per document window, made when first asked for.
struct Window {
    IDataBase* db;
    // Taken from the database when the view is made. It tells this document from a later one that
    // happens to get the same address.
    std::uint64_t serial;
    IControlView* view;  // a reference kept
    ISelectionManager* selection;  // the view's own, a reference kept
};
struct Windows {
    const Session* session = nullptr;
    std::vector<Window> list;
};
// The table is allocated once and never deleted, so no static destructor touches the views at
// exit. Their references are given back in prune alone.
Windows& windows() {
    static auto* w = new Windows;
    return *w;
}

// Drops the views of closed windows (and of an ended session).
void prune() {
    Windows& w = windows();
    Session* s = Session::Get();
    // A different session, or none, makes every entry stale at once, so all references are
    // released before the new session is noted.
    if (w.session != s) {
        for (Window& win : w.list) {
            win.view->Release();
            win.selection->Release();
        }
        w.list.clear();
        w.session = s;
    }
    std::erase_if(w.list, [s](Window& win) {
        const auto& docs = s ? s->GetDocuments() : std::vector<IDataBase*>{};
        // The order of these tests matters: win.db may point to a database that is gone, so it is
        // looked up by address among the open documents before GetSerial is called on it. A
        // document that is open but has lost its window is dropped too.
        const bool open = s && std::find(docs.begin(), docs.end(), win.db) != docs.end() &&
                          win.db->GetSerial() == win.serial && s->HasWindow(win.db);
        if (!open) {
            win.view->Release();
            win.selection->Release();
        }
        return !open;
    });
}

// Returns a borrowed pointer, or null for a null database, no session, a document without a window
// or a failed creation. Callers that hand the view out with a reference must add one, as
// QueryLayoutView does.
IControlView* viewOf(IDataBase* db) {
    // Pruning first is what lets the loop below compare addresses alone: entries with an outdated
    // serial are already gone.
    prune();
    Session* s = Session::Get();
    if (!db || !s || !s->HasWindow(db)) return nullptr;
    for (Window& win : windows().list)
        if (win.db == db) return win.view;
    auto* view = static_cast<IControlView*>(CreateObject(kLayoutWidgetBoss, kControlViewIID));
    if (!view) return nullptr;
    auto* selection = static_cast<ISelectionManager*>(CreateObject(kIntegratorSelectionBoss, kSelectionManagerIID));
    if (!selection) {
        // The view is not in the table yet, so nothing else would release it.
        view->Release();
        return nullptr;
    }
    view->SetFrame(PMRect{0, 0, 800, 600}, false);
    InterfacePtr<ILayoutControlData> lcd(view, kLayoutControlDataIID);
    if (lcd) {
        InterfacePtr<ISpreadList> spreads(UIDRef(db, db->GetRootUID()));
        // A document without spreads gives kInvalidUID here. The spread interface below is then
        // missing and the page becomes kInvalidUID as well.
        UID spread = spreads && spreads->GetCount() > 0 ? spreads->GetNthUID(0) : kInvalidUID;
        InterfacePtr<ISpread> sp(UIDRef(db, spread));
        lcd->SetSpreadAndPage(UIDRef(db, spread), sp && sp->GetNumPages() > 0 ? sp->GetNthPageUID(0) : kInvalidUID);
        InterfacePtr<ILayerList> layers(UIDRef(db, db->GetRootUID()));
        // The last layer in the list becomes the active one: with three layers that is index 2.
        // With a single layer none is set, and QueryActiveLayer answers null.
        if (layers && layers->GetCount() > 1) lcd->SetActiveDocLayerUID(layers->GetNthUID(layers->GetCount() - 1));
    }
    // The table takes over both references that CreateObject gave, so neither is released here.
    windows().list.push_back({db, db->GetSerial(), view, selection});
    return view;
}

// Does not prune by itself. The view passed in should come fresh from viewOf; a null view matches
// no entry and gives null.
ISelectionManager* selectionOf(const IControlView* view) {
    for (Window& win : windows().list)
        if (win.view == view) return win.selection;
    return nullptr;
}

IDocument* documentOf(IDataBase* db) {
    if (!db) return nullptr;
    InterfacePtr<IDocument> doc(UIDRef(db, db->GetRootUID()));
    return doc.get();  // the document lives in its database
}

class LayoutControlDataImpl : public CPMUnknown<ILayoutControlData> {
public:
    using CPMUnknown::CPMUnknown;
    UIDRef GetDocument() const override {
        IDataBase* db = fSpread.GetDataBase();
        return db ? UIDRef(db, db->GetRootUID()) : UIDRef();
    }
    UIDRef GetSpreadRef() const override { return fSpread; }
    UID GetPage() const override { return fPage; }
    void SetSpreadAndPage(const UIDRef& spread, UID page) override {
        // The active layer, zoom and scroll stay as they were when the spread changes.
        fSpread = spread;
        fPage = page;
    }
    IDocumentLayer* QueryActiveLayer() const override {
        // The layer is kept as a bare UID and looked up in the database of the current spread, so
        // it has a meaning only together with that spread.
        if (!fSpread.GetDataBase() || !fLayer.IsValid()) return nullptr;
        return static_cast<IDocumentLayer*>(Instantiate(UIDRef(fSpread.GetDataBase(), fLayer), kDocumentLayerIID));
    }
    UID GetActiveDocLayerUID() const override { return fLayer; }
    void SetActiveDocLayerUID(UID layer) override { fLayer = layer; }
    PMReal GetZoom() const override { return fZoom; }
    void SetZoom(PMReal zoom) override {
        // Zero and negative zooms are ignored and the old value stays. ViewToPasteboard divides by
        // fZoom and relies on this.
        if (zoom > 0) fZoom = zoom;
    }
    PMPoint GetScroll() const override { return fScroll; }
    void SetScroll(PMPoint topLeft) override { fScroll = topLeft; }
    // With scroll (100, 50) and zoom 2, the view point (40, 20) gives (100 + 20, 50 + 10) = (120,
    // 60). PasteboardToView is the exact reverse: (120 - 100) * 2 = 40 and (60 - 50) * 2 = 20.
    PMPoint ViewToPasteboard(PMPoint p) const override { return {fScroll.x + p.x / fZoom, fScroll.y + p.y / fZoom}; }
    PMPoint PasteboardToView(PMPoint p) const override { return {(p.x - fScroll.x) * fZoom, (p.y - fScroll.y) * fZoom}; }

private:
    UIDRef fSpread;
    UID fPage;
    UID fLayer;
    PMReal fZoom = 1;
    PMPoint fScroll;
};

// The layout view takes a drag when one of the flavour helpers does.
class LayoutDropTargetImpl : public CPMUnknown<IDragDropTarget> {
public:
    using CPMUnknown::CPMUnknown;
    ~LayoutDropTargetImpl() override {
        if (fChosen) fChosen->Release();
    }
    DragDropTargetResponse CouldAcceptTypes(const DataObjectIterator* iterator, IDragDropSource* source,
                                            IDragDropController* controller) override {
        // Each new query forgets the helper of the drag before it. If nobody accepts this time,
        // fChosen stays null and ProcessDragDropCommand fails instead of reaching an old helper.
        if (fChosen) fChosen->Release();
        fChosen = nullptr;
        for (ClassID cls : BossTable::instance().services(kDragDropTargetFlavorHelperService)) {
            auto* helper = static_cast<IDragDropTargetFlavorHelper*>(CreateObject(cls, kDragDropTargetFlavorHelperIID));
            if (!helper) continue;
            // Helpers are asked in the order of the service list and the first that accepts wins;
            // those after it are not even created.
            if (helper->ServesTarget(kLayoutWidgetBoss)) {
                DragDropTargetResponse r = helper->CouldAcceptTypes(this, iterator, source, controller);
                if (r.Accepts()) {
                    // The reference from CreateObject moves into fChosen, so this path skips the
                    // Release below. The same helper object that accepted the types later carries
                    // out the drop.
                    fChosen = helper;
                    return r;
                }
            }
            helper->Release();
        }
        return DragDrop::kWontAcceptTargetResponse;
    }
    ErrorCode ProcessDragDropCommand(IDragDropController* controller, DragDrop::DragDropCommand type) override {
        if (!fChosen) return kFailure;
        return fChosen->ProcessDragDropCommand(this, controller, type);
    }

private:
    IDragDropTargetFlavorHelper* fChosen = nullptr;
};

class ActiveContextImpl : public CPMUnknown<IActiveContext> {
public:
    using CPMUnknown::CPMUnknown;
    ~ActiveContextImpl() override {
        if (fAppSelection) fAppSelection->Release();
    }
    IDocument* GetContextDocument() const override {
        track();
        Session* s = Session::Get();
        IDataBase* db = s ? s->GetFrontDocument() : nullptr;
        // A front document may have no window, and then it is no context. A non-null db implies a
        // session, so s needs no second test.
        return db && s->HasWindow(db) ? documentOf(db) : nullptr;
    }
    IControlView* GetContextView() const override {
        track();
        Session* s = Session::Get();
        return s ? viewOf(s->GetFrontDocument()) : nullptr;
    }
    ISelectionManager* GetContextSelection() const override {
        // GetContextView runs track first, so asking for the selection can also send the change
        // message.
        if (ISelectionManager* sel = selectionOf(GetContextView())) return sel;
        // The application's own selection is made on the first call without a front view and then
        // kept, so later calls get the same object until the context is destroyed.
        if (!fAppSelection)
            fAppSelection = static_cast<ISelectionManager*>(CreateObject(kIntegratorSelectionBoss, kSelectionManagerIID));
        return fAppSelection;
    }
    ISubject* GetContextSubject() const override {
        // The subject is added to the session object beside this interface (see sViewAddIns). It
        // therefore lives as long as the context, although the pointer returned carries no
        // reference.
        InterfacePtr<ISubject> subject(this, ISubject::kDefaultIID);
        return subject.get();
    }

private:
    // Tells the context's observers when the front document changed.
    void track() const {
        Session* s = Session::Get();
        IDataBase* front = s ? s->GetFrontDocument() : nullptr;
        // Serial 0 stands for no front document, so closing the last one counts as a change too.
        const std::uint64_t serial = front ? front->GetSerial() : 0;
        if (serial == fFrontSerial) return;
        // Stored before the message goes out: an observer that asks the context for its document
        // from within the message finds equal serials and does not set off a second one.
        fFrontSerial = serial;
        if (ISubject* subject = GetContextSubject()) subject->Change(kActiveDocumentChangedMessage, kActiveContextIID);
    }
    mutable std::uint64_t fFrontSerial = 0;
    mutable ISelectionManager* fAppSelection = nullptr;
};

class LayoutUIUtilsImpl : public CPMUnknown<ILayoutUIUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // Picks the same document as the active context but does not call track, so asking here tells
    // no observers.
    IDocument* GetFrontDocument() const override {
        Session* s = Session::Get();
        IDataBase* db = s ? s->GetFrontDocument() : nullptr;
        return db && s->HasWindow(db) ? documentOf(db) : nullptr;
    }
    IControlView* QueryFrontView() const override {
        Session* s = Session::Get();
        return s ? QueryLayoutView(s->GetFrontDocument()) : nullptr;
    }
    IControlView* QueryLayoutView(IDataBase* document) const override {
        IControlView* view = viewOf(document);
        if (view) view->AddRef();
        return view;
    }
    UIDRef GetCurrentPage(IControlView* layoutView) const override {
        InterfacePtr<ILayoutControlData> lcd(layoutView, kLayoutControlDataIID);
        if (!lcd) return {};
        return UIDRef(lcd->GetSpreadRef().GetDataBase(), lcd->GetPage());
    }
    PMPoint GlobalToPasteboard(IControlView* layoutView, PMPoint windowPoint) const override {
        InterfacePtr<ILayoutControlData> lcd(layoutView, kLayoutControlDataIID);
        if (!lcd) return windowPoint;
        // Takes the point from window to view coordinates, then to the pasteboard. With the frame
        // at left 10, top 20, the window point (50, 40) is the view point (40, 20); scroll (100,
        // 50) and zoom 2 make it (120, 60). A view without control data gets its point back
        // unchanged.
        const PMRect frame = WidgetUtils::WindowFrame(layoutView);
        return lcd->ViewToPasteboard({windowPoint.x - frame.left, windowPoint.y - frame.top});
    }
};

class StructureViewImpl : public CPMUnknown<IStructureViewUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // The utils object stands in for the view: the state is registered on the same boss in
    // sViewAddIns, so this object can answer it.
    IPMUnknown* QueryStructureView() const override { return QueryInterface(kStructureViewStateIID); }
};
class StructureViewStateImpl : public CPMUnknown<IStructureViewState> {
public:
    using CPMUnknown::CPMUnknown;
    std::int32_t GetShownState() const override { return fShown; }
    // Any value but 1 means hidden, so a state of 2 is stored as 0 and readers can rely on seeing
    // 0 or 1.
    void SetShownState(std::int32_t state) override { fShown = state == 1 ? 1 : 0; }

private:
    std::int32_t fShown = 0;
};

// The host's own action that shows and hides the structure view.
class StructureActionImpl : public CActionComponent {
public:
    using CActionComponent::CActionComponent;
    void UpdateActionStates(IActiveContext*, IActionStateList* list, PMPoint, IPMUnknown*) override {
        InterfacePtr<IStructureViewState> state(QueryUtils<IStructureViewState>());
        // The list can hold actions of other components, so only entries with the host's own ID
        // are touched. Without a state object the action is still enabled, just not selected.
        for (int i = 0; i < list->Length(); ++i)
            if (list->GetNthAction(i) == ActionID(kToggleStructureViewActionID))
                list->SetNthActionState(i, state && state->GetShownState() == 1 ? kEnabledAction | kSelectedAction : kEnabledAction);
    }
    void DoAction(IActiveContext*, ActionID action, PMPoint, IPMUnknown*) override {
        if (action != ActionID(kToggleStructureViewActionID)) return;
        InterfacePtr<IStructureViewState> state(QueryUtils<IStructureViewState>());
        // Flips the state on the utils object; UpdateActionStates reads the same state, so the
        // menu follows at its next update.
        if (state) state->SetShownState(state->GetShownState() == 1 ? 0 : 1);
    }
};

class LayoutCmdDataImpl : public CPMUnknown<ILayoutCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDRef& document, ILayoutControlData* layoutData) override {
        fDocument = document;
        // Kept as a plain pointer without a reference. Whoever fills in the command must keep the
        // view's control data alive until the command has run.
        fData = layoutData;
    }
    UIDRef GetDocument() const override { return fDocument; }
    ILayoutControlData* GetLayoutControlData() const override { return fData; }

private:
    UIDRef fDocument;
    ILayoutControlData* fData = nullptr;
};

// Shows a spread (and a page of it) in a layout view. Changes the view
// only, so nothing is journaled.
class SetSpreadCmd : public Command {
public:
    using Command::Command;
    void Do() override {
        InterfacePtr<ILayoutCmdData> data(this, kLayoutCmdDataIID);
        InterfacePtr<IUIDData> page(this, IUIDData::kDefaultIID);
        ILayoutControlData* lcd = data ? data->GetLayoutControlData() : nullptr;
        // The target view and the spread are both required. Errors go to the global error code, as
        // Do returns nothing, and the view is left untouched.
        if (!lcd || fItemList.IsEmpty() || !fItemList.GetDataBase()) {
            ErrorUtils::PMSetGlobalErrorCode(kInvalidArgument);
            return;
        }
        const UIDRef spread = fItemList.GetRef(0);
        InterfacePtr<ISpread> sp(spread);
        const UID pageUID = page ? page->Get().GetUID() : kInvalidUID;
        // A page is optional, but one that is given must lie on this spread: GetPageIndex below 0
        // rejects a page of another spread before anything is changed.
        if (!sp || (pageUID.IsValid() && sp->GetPageIndex(pageUID) < 0)) {
            ErrorUtils::PMSetGlobalErrorCode(kInvalidArgument);
            return;
        }
        // Without a valid page UID the spread's first page is shown.
        lcd->SetSpreadAndPage(spread, pageUID.IsValid() ? pageUID : sp->GetNthPageUID(0));
    }
};

class SetUIPrefsCmd : public Command {
public:
    // The name is fixed text, marked as not to be translated, so watchers can compare it in any
    // user interface language.
    explicit SetUIPrefsCmd(Boss* boss) : Command(boss) { fName = PMString(kSetUIPrefsCmdName, PMString::kDontTranslateDuringCall); }
    std::uint32_t GetCreatorID() const override { return kUIPrefsCreatorID; }
    void Do() override {}
};

class ItemsModeCmdData : public CPMUnknown<IItemsModeCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    // The mode is there for those who watch the command; ItemsModeCmd itself does not read it.
    std::int32_t GetMode() const override { return fMode; }
    void SetMode(std::int32_t mode) override { fMode = mode; }

private:
    std::int32_t fMode = 0;
};
class ItemsModeCmd : public Command {
public:
    using Command::Command;
    void Do() override {}
};

// Each class needs its line here to connect it with the implementation ID that the registration
// tables below refer to.
CREATE_PMINTERFACE(SetUIPrefsCmd, kSetUIPrefsCmdImpl);
CREATE_PMINTERFACE(ItemsModeCmd, kItemsModeCmdImpl);
CREATE_PMINTERFACE(ItemsModeCmdData, kItemsModeCmdDataImpl);
CREATE_PMINTERFACE(ActiveContextImpl, kActiveContextImpl);
CREATE_PMINTERFACE(LayoutControlDataImpl, kLayoutControlDataImpl);
CREATE_PMINTERFACE(LayoutDropTargetImpl, kLayoutDropTargetImpl);
CREATE_PMINTERFACE(LayoutUIUtilsImpl, kLayoutUIUtilsImpl);
CREATE_PMINTERFACE(StructureViewImpl, kStructureViewImpl);
CREATE_PMINTERFACE(StructureViewStateImpl, kStructureViewStateImpl);
CREATE_PMINTERFACE(StructureActionImpl, kStructureActionImpl);
CREATE_PMINTERFACE(SetSpreadCmd, kSetSpreadCmdImpl);
CREATE_PMINTERFACE(LayoutCmdDataImpl, kLayoutCmdDataImpl);
using SetSpreadBoolData = model::ValueData<bool, 4099>;
using SetSpreadUIDData = model::ValueData<UIDRef, 4100>;
// The aliases above are needed because the comma in a template argument list would split the
// macro's argument in two.
CREATE_PMINTERFACE(SetSpreadBoolData, kSetSpreadBoolDataImpl);
CREATE_PMINTERFACE(SetSpreadUIDData, kSetSpreadUIDDataImpl);

constexpr InterfaceEntry viewEntry(PMIID iid, std::uint32_t impl) { return {iid, ImplementationID(impl)}; }
// The layout widget builds on kCustomViewWidgetBoss and adds its control data and drop target,
// which is why viewOf can query the control data from the view. The command classes carry their
// data interfaces on the same boss, where Do finds them.
const BossRegistration sLayoutViewClasses[] = {
    {kLayoutWidgetBoss, "kLayoutWidgetBoss", kCustomViewWidgetBoss,
     {viewEntry(kLayoutControlDataIID, kLayoutControlDataImpl), viewEntry(kDragDropTargetIID, kLayoutDropTargetImpl)}},
    {kSetSpreadCmdBoss, "kSetSpreadCmdBoss", ClassID(),
     {viewEntry(kCommandIID, kSetSpreadCmdImpl), viewEntry(kBoolDataIID, kSetSpreadBoolDataImpl),
      viewEntry(kLayoutCmdDataIID, kLayoutCmdDataImpl), viewEntry(kUIDDataIID, kSetSpreadUIDDataImpl)}},
    {kStructureActionBoss, "kStructureActionBoss", ClassID(), {viewEntry(kActionComponentIID, kStructureActionImpl)}},
    {kSetUIPrefsCmdBoss, "kSetUIPrefsCmdBoss", ClassID(), {viewEntry(kCommandIID, kSetUIPrefsCmdImpl)}},
    {kItemsModeCmdBoss, "kItemsModeCmdBoss", ClassID(),
     {viewEntry(kCommandIID, kItemsModeCmdImpl), viewEntry(kItemsModeCmdDataIID, kItemsModeCmdDataImpl)}},
};
// Adds interfaces to objects defined elsewhere. The context and its subject must share the session
// boss, and the structure view and its state the utils boss, since each queries its partner on its
// own object.
const AddInRegistration sViewAddIns[] = {
    {kSessionBoss, kActiveContextIID, ImplementationID(kActiveContextImpl)},
    {kSessionBoss, ISubject::kDefaultIID, ImplementationID(uiimpl::kHostSubjectImpl)},
    {kUtilsBoss, kLayoutUIUtilsIID, ImplementationID(kLayoutUIUtilsImpl)},
    {kUtilsBoss, kStructureViewUtilsIID, ImplementationID(kStructureViewImpl)},
    {kUtilsBoss, kStructureViewStateIID, ImplementationID(kStructureViewStateImpl)},
};
const ActionRegistration sStructureAction(kStructureActionBoss,
                                          {{kToggleStructureViewActionID, "Structure", "Views"}});

struct ViewNames {
    ViewNames() {
        auto& t = BossTable::instance();
        t.nameInterface(kActiveContextIID, "IActiveContext");
        t.nameInterface(kLayoutControlDataIID, "ILayoutControlData");
        t.nameInterface(kLayoutCmdDataIID, "ILayoutCmdData");
        t.nameInterface(kLayoutUIUtilsIID, "ILayoutUIUtils");
        t.nameInterface(kStructureViewUtilsIID, "IStructureViewUtils");
        t.nameInterface(kStructureViewStateIID, "IStructureViewState");
    }
} sViewNames;

}  // namespace

namespace LayoutViews {
// The window has to be opened before viewOf is called, as viewOf gives null for a document without
// one. A document whose entry is still in the table gets its existing view back, with zoom and
// scroll as they were. The pointer is borrowed from the table.
IControlView* OpenWindow(IDataBase* document) {
    Session* s = Session::Get();
    if (!s || !document) return nullptr;
    s->OpenWindow(document);
    s->SetFrontDocument(document);
    return viewOf(document);
}
}  // namespace LayoutViews

}  // namespace host
