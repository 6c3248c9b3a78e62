/*
 * Runs a whole drag between two widgets inside one call, with its state held in a controller found
 * on the session object. DragAndDrop clears the controller, lets the source fill it with handlers
 * and drag items, shows those to the target and clears it again. Handler classes come from a
 * process-wide table filled by registration objects, and the controller makes a handler the first
 * time its flavour is asked for. Handlers are reference counted, while drag items belong to the
 * controller and end with its next Reset.
 */
#include "host/ui/DragDrop.h"

#include "host/FactoryList.h"
#include "host/HostIDs.h"
#include "host/Session.h"
#include "host/ui/Events.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Widgets.h"

#include <algorithm>
#include <map>
#include <memory>

namespace host {

namespace {

// Built on first use, because registration objects in other files may run before this file's own
// statics. The map is not destroyed, so it stays usable during shutdown.
std::map<PMFlavor, ClassID>& handlerClasses() {
    static auto* m = new std::map<PMFlavor, ClassID>;
    return *m;
}

class DataObject : public IPMDataObject {
public:
    // A flavour promised twice is stored once, in the order of first promises.
    void PromiseFlavor(PMFlavor flavor, std::uint32_t) override {
        if (!HasFlavor(flavor)) fFlavors.push_back(flavor);
    }
    bool HasFlavor(PMFlavor flavor) const override {
        return std::find(fFlavors.begin(), fFlavors.end(), flavor) != fFlavors.end();
    }
    std::vector<PMFlavor> Flavors() const override { return fFlavors; }

private:
    std::vector<PMFlavor> fFlavors;
};

class DragDropControllerImpl : public CPMUnknown<IDragDropController> {
public:
    using CPMUnknown::CPMUnknown;
    ~DragDropControllerImpl() override { Reset(); }

    // The map's own reference lasts until Reset; the caller gets another one to release. Repeated
    // calls within a drag return the same object, so data the source puts in is there for a later
    // query. A failed creation is not stored, so the next call tries again.
    IDataExchangeHandler* QueryHandler(PMFlavor flavor) override {
        auto it = fHandlers.find(flavor);
        if (it == fHandlers.end()) {
            auto cls = handlerClasses().find(flavor);
            if (cls == handlerClasses().end()) return nullptr;
            auto* h = static_cast<IDataExchangeHandler*>(CreateObject(cls->second, kDataExchangeHandlerIID));
            if (!h) return nullptr;
            it = fHandlers.emplace(flavor, h).first;
        }
        it->second->AddRef();
        return it->second;
    }
    void SetSourceHandler(IDataExchangeHandler* handler) override { keep(fSource, handler); }
    IDataExchangeHandler* QuerySourceHandler() const override { return ref(fSource); }
    // Items are held by pointer, so the address handed out stays valid while the vector grows.
    IPMDataObject* AddDragItem(std::uint32_t) override {
        fItems.push_back(std::make_unique<DataObject>());
        return fItems.back().get();
    }
    int CountDragItems() const override { return static_cast<int>(fItems.size()); }
    // The iterator holds plain pointers to the items, so it must not be used after Reset.
    DataObjectIterator GetDataObjectIterator() const override {
        std::vector<const IPMDataObject*> items;
        for (const auto& i : fItems) items.push_back(i.get());
        return DataObjectIterator(std::move(items));
    }
    // Nothing is converted: the source handler itself becomes the target handler, with one more
    // reference. The old target is dropped first, so after a failure QueryTargetHandler answers
    // null.
    ErrorCode InternalizeDrag(PMFlavor external, PMFlavor internal) override {
        keep(fTarget, nullptr);
        if (!GetDataObjectIterator().FlavorExistsWithPriorityInAllObjects(external).CanDo()) return kFailure;
        if (!fSource || fSource->GetFlavor() != internal || fSource->IsEmpty()) return kFailure;
        keep(fTarget, fSource);
        return kSuccess;
    }
    IDataExchangeHandler* QueryTargetHandler() const override { return ref(fTarget); }
    PMPoint GetDragMouseLocation() const override { return fMouse; }

    // A new drag: nothing held from the last one.
    void Reset() {
        keep(fSource, nullptr);
        keep(fTarget, nullptr);
        for (auto& [flavor, h] : fHandlers) h->Release();
        fHandlers.clear();
        fItems.clear();
    }
    void SetMouse(PMPoint where) { fMouse = where; }

private:
    // Takes the new reference before dropping the old one, so that storing the handler a slot
    // already holds cannot destroy it in between.
    static void keep(IDataExchangeHandler*& slot, IDataExchangeHandler* h) {
        if (h) h->AddRef();
        if (slot) slot->Release();
        slot = h;
    }
    static IDataExchangeHandler* ref(IDataExchangeHandler* h) {
        if (h) h->AddRef();
        return h;
    }
    std::map<PMFlavor, IDataExchangeHandler*> fHandlers;
    IDataExchangeHandler* fSource = nullptr;
    IDataExchangeHandler* fTarget = nullptr;
    std::vector<std::unique_ptr<DataObject>> fItems;
    PMPoint fMouse;
};

constexpr std::uint32_t kDragDropControllerImpl = 0x13250;
CREATE_PMINTERFACE(DragDropControllerImpl, kDragDropControllerImpl);
const AddInRegistration sController(kSessionBoss, kDragDropControllerIID, ImplementationID(kDragDropControllerImpl));
const DesktopOnlyRegistration sDragDropDesktopOnly(kDragDropControllerIID);
struct DragDropNames {
    DragDropNames() {
        auto& t = BossTable::instance();
        t.nameInterface(kDataExchangeHandlerIID, "IDataExchangeHandler");
        t.nameInterface(kDragDropSourceIID, "IDragDropSource");
        t.nameInterface(kDragDropControllerIID, "IDragDropController");
        t.nameInterface(kDragDropTargetIID, "IDragDropTarget");
        t.nameInterface(kDragDropTargetFlavorHelperIID, "IDragDropTargetFlavorHelper");
    }
} sDragDropNames;

}  // namespace

DataExchangeResponse DataObjectIterator::FlavorExistsWithPriorityInAllObjects(PMFlavor flavor) const {
    // all_of is true for an empty list, so a drag without items has to be refused separately.
    const bool all = !fItems.empty() &&
                     std::all_of(fItems.begin(), fItems.end(), [flavor](const IPMDataObject* o) { return o->HasFlavor(flavor); });
    return {all, all ? flavor : 0};
}

bool CDragDropTargetFlavorHelper::ServesTarget(ClassID targetClass) const {
    return BossTable::instance().isA(targetClass, kLayoutWidgetBoss);
}

DataExchangeHandlerRegistration::DataExchangeHandlerRegistration(PMFlavor flavor, ClassID handlerClass) {
    // A later registration of the same flavour replaces the earlier one.
    handlerClasses()[flavor] = handlerClass;
}

namespace UIDrags {
Result DragAndDrop(IControlView* source, IControlView* target, PMPoint where, bool drop) {
    Result result;
    Session* s = Session::Get();
    InterfacePtr<IDragDropController> controller(s ? s->GetObject() : nullptr, kDragDropControllerIID);
    InterfacePtr<IDragDropSource> dragSource(source, kDragDropSourceIID);
    if (!controller || !dragSource) return result;
    // Reset and SetMouse are not on the interface. The cast holds only while the session's
    // controller is the class registered above.
    auto* impl = static_cast<DragDropControllerImpl*>(controller.get());
    impl->Reset();
    IEvent down;
    down.type = IEvent::kMouseDrag;
    const PMRect sourceFrame = WidgetUtils::WindowFrame(source);
    // The drag starts at the centre of the source: a frame with left 10 and width 40 gives x 30 in
    // the window and 20 locally.
    down.where = {sourceFrame.left + sourceFrame.Width() / 2, sourceFrame.top + sourceFrame.Height() / 2};
    down.localWhere = {sourceFrame.Width() / 2, sourceFrame.Height() / 2};
    if (!dragSource->WillDrag(&down) || !dragSource->DoAddDragContent(controller.get()) ||
        controller->CountDragItems() == 0) {
        impl->Reset();
        return result;
    }
    result.started = true;
    InterfacePtr<IDragDropTarget> dropTarget(target, kDragDropTargetIID);
    // Set before the target is asked, so that it can already read the position while deciding.
    impl->SetMouse(where);
    if (dropTarget) {
        const DataObjectIterator items = controller->GetDataObjectIterator();
        result.accepted = dropTarget->CouldAcceptTypes(&items, dragSource.get(), controller.get()).Accepts();
        if (result.accepted && drop)
            result.dropResult = dropTarget->ProcessDragDropCommand(controller.get(), DragDrop::kDropCommand);
    }
    impl->Reset();
    return result;
}
}  // namespace UIDrags

}  // namespace host
