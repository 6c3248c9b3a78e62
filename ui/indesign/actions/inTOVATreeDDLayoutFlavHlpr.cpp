// Server objects dragged from the panels onto a layout view: the 'TOVA'
// flavour's data exchange handler, and the layout's flavour helper that
// completes the dragged place data (versions, drop point, layer, plan
// variants) and hands it to the logic plug-in, now or through the UI place
// command.
#include "host/Commands.h"
#include "host/FactoryList.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/ui/DragDrop.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpPagePlan.h"
#include "logic/data/dtpLayerVersionTable.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/indesign/data/IinTOVAPlaceData.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "logic/place/dtpPlaceData.h"
#include "ui/indesign/actions/inTOVAUIDrop.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"
#include "ui/indesign/plugin/indtpUIDTPAdaptor.h"
#include "ui/models/dtpPublicationTreeController.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/indtpUIDBInterface.h"

#include <algorithm>

namespace {

// This one flavour serves as both the external and the internal form of the drag and also keys the
// handler registration below, so all of these uses must change together.
constexpr host::PMFlavor kTOVAFlavor = host::FlavorOf("TOVA");
constexpr host::ImplementationID kLogicPlaceDataImpl{0xa7a05};
constexpr int kDeferredPlacePriority = 4;

// Tells which text types open the mount variant dialog during a drop. The caller may pass an
// adjusted type: an asset without a mount type arrives here as 2 and is therefore asked for, while
// 0 or 4 goes on without a dialog.
bool asksForVariant(int32_t textType)
{
    return textType == 1 || textType == 2 || textType == 3 || textType == 7;
}

// The place data's versions become those of one version.
void setVersion(dtpPlaceData& placeData, const dtpVersionDetail& version)
{
    // The old list and details go first, so nothing of an earlier version survives next to the new
    // one. Only the four fields set below are taken over; the other fields of fVersion keep their
    // defaults.
    placeData.fVersionIDs.clear();
    placeData.fVersion = dtpVersionDetail();
    placeData.addVersionID(version.fVersionID);
    placeData.fVersion.fVersionID = version.fVersionID;
    placeData.fVersion.fContextID = version.fContextID;
    placeData.fVersion.fWorkspaceID = version.fWorkspaceID;
    placeData.fVersion.fMappings = version.fMappings;
}

// The drag sources fill the handler's place data and nothing else: the
// handler holds something exactly when that data has an item to place, or
// the drop would refuse every drag as empty.
class inTOVATreeDDDataExHandler final : public host::CDataExchangeHandlerFor {
public:
    explicit inTOVATreeDDDataExHandler(host::Boss* boss) : CDataExchangeHandlerFor(boss, kTOVAFlavor) {}
    bool IsEmpty() const override
    {
        // The interface query needs a non-const object, hence the cast; the data is only read
        // here.
        host::InterfacePtr<IinTOVAPlaceData> data(const_cast<inTOVATreeDDDataExHandler*>(this),
                                                  IinTOVAPlaceData::kDefaultIID);
        // A handler without the place data interface counts as empty, just like one whose item
        // list is empty.
        return !data || data->getPlaceData().fPlaceItems.empty();
    }
    void Clear() override
    {
        host::InterfacePtr<IinTOVAPlaceData> data(this, IinTOVAPlaceData::kDefaultIID);
        if (data)
            data->getPlaceData() = dtpPlaceData();
    }
};

class inTOVATreeDDLayoutFlavHlpr final : public host::CDragDropTargetFlavorHelper {
public:
    using CDragDropTargetFlavorHelper::CDragDropTargetFlavorHelper;

    host::DragDropTargetResponse CouldAcceptTypes(host::IDragDropTarget*, const host::DataObjectIterator* iterator,
                                                  host::IDragDropSource*, host::IDragDropController*) const override
    {
        if (!iterator)
            return host::DragDrop::kWontAcceptTargetResponse;
        // The flavour has to be present in all dragged objects, so a mixed drag with one foreign
        // object is refused as a whole.
        const host::DataExchangeResponse response = iterator->FlavorExistsWithPriorityInAllObjects(kTOVAFlavor);
        if (!response.CanDo())
            return host::DragDrop::kWontAcceptTargetResponse;
        return host::DragDropTargetResponse{response, 1, 0};
    }

    host::ErrorCode ProcessDragDropCommand(host::IDragDropTarget* target, host::IDragDropController* controller,
                                           host::DragDrop::DragDropCommand) override
    {
        // The drag has to be internalized before the target handler is queried below, because this
        // call is what brings the dragged data into that handler.
        if (!controller || controller->InternalizeDrag(kTOVAFlavor, kTOVAFlavor) != host::kSuccess)
            return host::kFailure;
        host::InterfacePtr<host::IDataExchangeHandler> handler(controller->QueryTargetHandler());
        if (!handler) {
            logSoftwareAssert(DTP_POS, "handler");
            return host::kFailure;
        }
        // The place data sits on the same boss as the handler, as registered in sDropBosses, so it
        // can be reached by querying the handler itself.
        host::InterfacePtr<IinTOVAPlaceData> data(handler);
        if (!data) {
            logSoftwareAssert(DTP_POS, "data");
            return host::kFailure;
        }
        // The handler's own place data is passed by reference: the versions, position and variants
        // that the drop fills in are written straight into it.
        return inTOVAUIDrop::drop(data->getPlaceData(), target, controller->GetDragMouseLocation());
    }
};

CREATE_PMINTERFACE(inTOVATreeDDDataExHandler, inTOVAUIImpl::kTreeDDDataExHandler);
CREATE_PMINTERFACE(inTOVATreeDDLayoutFlavHlpr, inTOVAUIImpl::kTreeDDLayoutFlavHlpr);

// The handler boss joins this file's exchange handler with the place data implementation of the
// logic plug-in. Without that second entry IsEmpty would always answer true and
// ProcessDragDropCommand would fail at its data check.
const host::BossRegistration sDropBosses[] = {
    {host::ClassID(inTOVAUIClass::kTreeDDHandlerBoss), "kinTOVATreeDDHandlerBoss", host::ClassID(),
     {{host::kDataExchangeHandlerIID, host::ImplementationID(inTOVAUIImpl::kTreeDDDataExHandler)},
      {IinTOVAPlaceData::kDefaultIID, kLogicPlaceDataImpl}}},
    {host::ClassID(inTOVAUIClass::kTreeDDLayoutHelperBoss), "kinTOVATreeDDLayoutHelperBoss", host::ClassID(),
     {{host::kDragDropTargetFlavorHelperIID, host::ImplementationID(inTOVAUIImpl::kTreeDDLayoutFlavHlpr)}}},
};
const host::DataExchangeHandlerRegistration sTOVAHandler(kTOVAFlavor,
                                                         host::ClassID(inTOVAUIClass::kTreeDDHandlerBoss));
const host::ServiceRegistration sLayoutHelper(host::kDragDropTargetFlavorHelperService,
                                              host::ClassID(inTOVAUIClass::kTreeDDLayoutHelperBoss));

}  // namespace

// Completes the place data in a fixed order: versions first, then the drop point, then variants
// and layer, and finally the place itself. A step that ends without a choice returns kSuccess with
// nothing placed, so only missing interfaces and a failed place are reported as errors.
host::ErrorCode inTOVAUIDrop::drop(dtpPlaceData& placeData, host::IDragDropTarget* target, host::PMPoint mouse)
{
    // False covers a missing front document, a current item outside the list and a chooser that
    // answered no. The check also makes the later getCurrentPlaceItem call valid.
    if (!chooseDropVersions(placeData))
        return host::kSuccess;
    host::InterfacePtr<host::IControlView> view(target);
    if (!view) {
        logSoftwareAssert(__FILE__, __LINE__, "ProcessDragDropCommand", "controlView");
        return host::kFailure;
    }
    host::InterfacePtr<host::ILayoutUIUtils> layoutUtils(host::QueryUtils<host::ILayoutUIUtils>());
    // Without the layout utilities the mouse point is used unconverted.
    const host::PMPoint point = layoutUtils ? layoutUtils->GlobalToPasteboard(view.get(), mouse) : mouse;
    // The data may still carry the variants of an earlier drop, and the loop below only appends.
    placeData.fVariants.clear();
    placeData.fVariantIndex = 0;
    placeData.setPlacePosition(point.x, point.y);

    std::vector<dtpPlanVariant> variants;
    int32_t textType = placeData.getCurrentTextType();
    // An asset without a mount type is treated as text type 2, which makes the variant dialog
    // open. Only the local value changes; the place data keeps its own type.
    if (textType != 2 && placeData.fMountType == 0 && placeData.getCurrentPlaceItem().fObject.fObjectType == L"Asset")
        textType = 2;
    if (asksForVariant(textType) &&
        !indtpUIDTPAdaptor::openChooseMountVariantDialog(placeData.fPlaceX, placeData.fPlaceY, variants))
        return host::kSuccess;

    // The structure view is hidden while placing and shown again afterwards. There is only a
    // toggle, so the initial state must be remembered: toggling a hidden view would open it.
    const bool structureShown = inTOVAUIUtils::structureViewShown();
    if (structureShown)
        inTOVAUIUtils::toggleStructureView();
    // Set once more after the dialog, which was handed fPlaceX and fPlaceY, so that the place
    // starts from the converted drop point in any case.
    placeData.setPlacePosition(point.x, point.y);
    placeData.fLayer.clear();
    // Without variants the item goes to the active layer. With variants fLayer stays empty, and
    // each entry of fVariants brings its own layer, taken from the first of its mount layers.
    if (variants.empty()) {
        placeData.fLayer = getActiveLayerName();
    } else {
        for (const dtpPlanVariant& variant : variants) {
            // A variant without mount layers goes to no particular layer.
            const std::wstring layer = variant.fMountLayers.empty() ? std::wstring() : variant.fMountLayers.front();
            placeData.fVariants.push_back({layer, variant.fVersionObjectID, variant.fContextID});
        }
    }
    // The result is kept rather than returned at once, so the structure view comes back after a
    // failed place too.
    const host::ErrorCode result = place(placeData);
    if (structureShown)
        inTOVAUIUtils::toggleStructureView();
    return result;
}

// Finds the versions to place with, in falling priority: the version bound to the active layer
// (text types 1 to 3 only), the versions of the front document, then the current version of the
// UI. After that it either stores them in the document or lets the user choose. False means that
// the drop must not go on.
bool inTOVAUIDrop::chooseDropVersions(dtpPlaceData& placeData)
{
    dtpTOVADocDataHolder docData;
    if (!getFrontDocDataHolder(docData))
        return false;
    // Also catches an empty item list, where even index 0 is out of range.
    if (placeData.fCurrentItem >= placeData.fPlaceItems.size())
        return false;
    const dtpPlaceData::PlaceItem& item = placeData.getCurrentPlaceItem();
    const int32_t textType = placeData.getCurrentTextType();
    if (!item.fObject.isEmpty()) {
        bool chosen = false;
        if (textType >= 1 && textType <= 3) {
            const dtpLayerVersionMap layers = indtpUIDTPAdaptor::getLayerMap();
            // With no layer bindings at all the active layer is not even looked up, which avoids
            // its log entries when there is no active layer.
            const auto bound = layers.empty() ? layers.end() : layers.find(getActiveLayerName());
            if (bound != layers.end()) {
                const dtpVersionDetail version = indtpUIDBInterface::getVersionDetail(bound->second.fVersionID);
                // A bound version whose details can't be found leaves chosen false, so the
                // document's versions get their turn.
                if (!version.fVersionID.empty()) {
                    setVersion(placeData, version);
                    placeData.fLayerVersionState = 2;
                    chosen = true;
                }
            }
        }
        if (!chosen && !docData.fDocumentVersions.empty()) {
            placeData.fVersionIDs.clear();
            placeData.fVersion = dtpVersionDetail();
            // Empty and repeated IDs are dropped and the order is kept: A, empty, A, B becomes A,
            // B.
            for (const std::wstring& versionID : docData.fDocumentVersions)
                if (!versionID.empty() && std::find(placeData.fVersionIDs.begin(), placeData.fVersionIDs.end(),
                                                    versionID) == placeData.fVersionIDs.end())
                    placeData.addVersionID(versionID);
            // The list may hold several versions, but fVersion describes only one, the first.
            if (!placeData.fVersionIDs.empty()) {
                const dtpVersionDetail first = indtpUIDBInterface::getVersionDetail(placeData.fVersionIDs.front());
                placeData.fVersion.fVersionID = first.fVersionID;
                placeData.fVersion.fContextID = first.fContextID;
                placeData.fVersion.fWorkspaceID = first.fWorkspaceID;
                placeData.fVersion.fMappings = first.fMappings;
            }
            // Set even if the document's list held nothing but empty IDs. The current version is
            // then not tried, and for text types up to 3 the empty list opens the chooser below.
            chosen = true;
        }
        const dtpVersionDetail& current = dtpUIDBFacade::instance().getCurrentVersionDetail();
        // An attribute does not fall back to the current version; it keeps whatever versions came
        // with the drag.
        if (!chosen && !current.fVersionID.empty() && item.fObject.fObjectType != L"Attribute")
            setVersion(placeData, current);
    }
    // These items are never asked about versions. Text type 7, for example, leaves here with the
    // versions found above, yet still gets the variant dialog in drop.
    if (textType > 3 || item.fObject.isEmpty())
        return true;
    // The user is asked if the application setting or the shift key demands it, or if no version
    // was found at all.
    const bool ask = getTOVAAppDataHolder().fPlaceForVersions || isShiftKeyPressed() || placeData.fVersionIDs.empty();
    if (!ask) {
        // Versions used without asking become the document's versions, including one that came
        // from the active layer, so they are the starting point of later drops.
        docData.fDocumentVersions = placeData.fVersionIDs;
        setFrontDocDataHolder(docData);
        return true;
    }
    // Only versions with a path in the publication tree can be preselected; the others are left
    // out of the selection without a message.
    std::vector<dtpIntPath> preselected;
    for (const std::wstring& versionID : placeData.fVersionIDs) {
        dtpIntPath path = dtpPublicationTreeController::instance().getPathToVersion(versionID);
        if (!path.empty())
            preselected.push_back(path);
    }
    return indtpUIDTPAdaptor::chooseForPlaceData(placeData, preselected);
}

// Places now through the logic plug-in, or later through the UI place command if fDeferredPlace is
// set.
host::ErrorCode inTOVAUIDrop::place(dtpPlaceData& placeData)
{
    if (placeData.fDeferredPlace) {
        host::InterfacePtr<host::ICommand> command(
            host::CmdUtils::CreateCommand(host::ClassID(inTOVAUIClass::kPlaceCmdBoss)));
        if (!command) {
            logSoftwareAssert(DTP_POS, "placeCmd");
            return host::kFailure;
        }
        host::InterfacePtr<IinTOVAPlaceData> commandData(command);
        if (!commandData) {
            logSoftwareAssert(DTP_POS, "inTOVAPlaceData");
            return host::kFailure;
        }
        // The command runs after this call has returned, so it gets its own copy; the caller's
        // data may be cleared or refilled by then.
        commandData->getPlaceData() = placeData;
        // Success here means only that the command was scheduled. A failure of the deferred place
        // itself does not reach the caller of drop.
        host::CmdUtils::ScheduleCommand(command.get(), kDeferredPlacePriority);
        return host::kSuccess;
    }
    host::InterfacePtr<IinTOVALogicDocCmd> logic(inTOVAUIUtils::queryDocCommand());
    if (!logic) {
        logSoftwareAssert(DTP_POS, "logicDocCmd");
        return host::kFailure;
    }
    return logic->dragDropPlace(placeData) ? host::kSuccess : host::kFailure;
}

// Answers the name of the active layer in the context's view. Each missing link on the way there
// is logged and gives an empty name, which callers have to accept as a result.
std::wstring inTOVAUIDrop::getActiveLayerName()
{
    host::InterfacePtr<host::IActiveContext> context(host::GetExecutionContextSession());
    // A missing context gives a null view and thus ends in the same check as a view without layout
    // data.
    host::InterfacePtr<host::ILayoutControlData> layoutData(context ? context->GetContextView() : nullptr);
    if (!layoutData) {
        logSoftwareAssert(DTP_POS, "lcd");
        return std::wstring();
    }
    host::InterfacePtr<host::IDocumentLayer> activeLayer(layoutData->QueryActiveLayer());
    if (!activeLayer) {
        logSoftwareAssert(DTP_POS, "activeLayer");
        return std::wstring();
    }
    host::InterfacePtr<host::IDocumentLayer> documentLayer(activeLayer.get(), host::IDocumentLayer::kDefaultIID);
    if (!documentLayer) {
        logSoftwareAssert(DTP_POS, "activeSpreadLayer");
        return std::wstring();
    }
    return PMStringToWString(documentLayer->GetName());
}
