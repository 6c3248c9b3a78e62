// The image search palette: its minimum size, the menu options, the
// observer that searches, browses up, resets and fills the count, path and
// attribute lines from the grid, the attribute list tree, and the
// palette's resources.
#include "ui/indesign/panels/inTOVAImageSearchPalette.h"

#include "host/FactoryList.h"
#include "host/LayoutCmds.h"
#include "host/Session.h"
#include "host/Subject.h"
#include "host/ui/Actions.h"
#include "host/ui/DragDrop.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Panels.h"
#include "host/ui/Resources.h"
#include "host/ui/TreeView.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"
#include "logic/core/Observer.h"
#include "logic/core/dtpLog.h"
#include "logic/data/dtpAssetDetail.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "ui/indesign/panels/IinTOVAImageSearchWidgetData.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/panels/inTOVAPanelHelpers.h"
#include "ui/indesign/plugin/inTOVAUIDelegateEH.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/trees/inTOVAUIIntNodeHierarchyAdaptor.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"
#include "ui/indesign/widgets/inTOVAWidget.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/indtpUIDBInterface.h"

#include <algorithm>
#include <cwctype>
#include <set>
#include <vector>

using namespace host;

namespace {

constexpr uint32_t kPlugIn = 0xa7b00;
// These IDs tie the resource below to the observer's widgets and to showAttributes. The grid's
// view repeats the scroll bar and scale IDs, so those must be changed in both places.
enum : uint32_t {
    kPaletteID = 0xa7b55,
    kSearchID = 0xa7b2a,
    kCurrentPathID = 0xa7b2b,
    kResetID = 0xa7b2c,
    kSelectedPathID = 0xa7b2d,
    kUpID = 0xa7b2e,
    kGridID = 0xa7b2f,
    kImageSearchScrollBarID = 0xa7b30,
    kAttributesID = 0xa7b31,
    kAttributeRowTextID = 0xa7b32,
    kCountID = 0xa7b33,
    kImageSearchScaleID = 0xa7b34,
    kSeparatorID = 0xa7b35,
    kSearchTextID = 0xa7be0,
};
enum : uint32_t { kCaseSensitiveAction = 0xa7b13, kFreeTextAction = 0xa7b14, kShowDetailsAction = 0xa7b5b,
                  kSaveTemplateAction = 0xa7b6a };
constexpr int32_t kPaletteRsrc = 3150;
constexpr int32_t kAttributeRowRsrc = 3151;
constexpr int32_t kAttributeTreeType = 3151;
// Has to be the ID of the row resource's outer widget as well as what GetWidgetTypeForNode
// returns.
constexpr uint32_t kAttributeRowType = 3160;
constexpr int kImageSearchAssetKind = 2;
constexpr const char* kPaletteMenu = "0xa7b00kinTOVAImageSearchPaletteMenuKey";

// The distance between the grid's bottom and the separator's top, measured while the attribute
// list is shown. It lasts for the whole session, so showing the list again can restore the grid's
// height.
double& rememberedGap()
{
    static double gap = 0;
    return gap;
}

// "/A/B/C" from the first path to the object; "/" without one.
std::wstring pathText(const dtpObjectDetailRequest& request)
{
    std::wstring text = L"/";
    const std::vector<std::vector<dtpObjectDetail>> paths = indtpUIDBInterface::getPathsToObject(request);
    if (paths.empty())
        return text;
    for (const dtpObjectDetail& object : paths.front()) {
        // The text starts as "/", so a slash is added just from the second name on: "/A", then
        // "/A/B". Without the check the path would begin with two slashes.
        if (text != L"/")
            text += L"/";
        text += object.fName;
    }
    return text;
}

// Takes the last object but one of the first path, so for A, B, C it returns B. An empty object,
// an object without a path and one at the top give an empty detail.
dtpObjectDetail getParentObjectDetail(const dtpObjectDetail& object)
{
    if (object.fObjectRef.isEmpty())
        return dtpObjectDetail();
    const std::vector<std::vector<dtpObjectDetail>> paths =
        indtpUIDBInterface::getPathsToObject(dtpUIDBFacade::instance().makeObjectDetailRequest(object.fObjectRef));
    if (paths.empty() || paths.front().size() < 2)
        return dtpObjectDetail();
    return paths.front()[paths.front().size() - 2];
}

class inTOVAImageSearchPanelControlView : public PalettePanelView {
public:
    using PalettePanelView::PalettePanelView;
    // Keeps the palette from being made narrower than 207 or lower than 230.
    PMPoint ConstrainDimensions(PMPoint wanted) const override
    {
        return inTOVAPanelHelpers::atLeast(wanted, 207, 230);
    }
};

class inTOVAImageSearchActionComponent : public CActionComponent {
public:
    using CActionComponent::CActionComponent;

    // Derives the tick marks from the application data each time the states are asked for, so
    // DoAction needs to change nothing but that data. Saving as a template is enabled only while
    // the context has a document.
    void UpdateActionStates(IActiveContext* ac, IActionStateList* list, PMPoint, IPMUnknown*) override
    {
        if (!list)
            return;
        const dtpTOVAAppDataHolder& app = getTOVAAppDataHolder();
        auto checked = [](bool on) { return on ? int16_t(kEnabledAction | kSelectedAction) : int16_t(kEnabledAction); };
        for (int i = 0; i < list->Length(); ++i) {
            switch (list->GetNthAction(i).value) {
            case kCaseSensitiveAction: list->SetNthActionState(i, checked(app.fImageSearchCaseSensitive)); break;
            case kFreeTextAction: list->SetNthActionState(i, checked(app.fImageSearchFreeText)); break;
            case kShowDetailsAction: list->SetNthActionState(i, checked(app.fImageSearchShowDetails)); break;
            case kSaveTemplateAction:
                list->SetNthActionState(i, ac && ac->GetContextDocument() ? kEnabledAction : kDisabled_Unselected);
                break;
            default: break;
            }
        }
    }

    // Changes a copy of the application data and stores it as a whole at the end. An unknown
    // action returns before that and stores nothing.
    void DoAction(IActiveContext* ac, ActionID actionID, PMPoint, IPMUnknown*) override
    {
        dtpTOVAAppDataHolder app = getTOVAAppDataHolder();
        switch (actionID.value) {
        case kCaseSensitiveAction: app.fImageSearchCaseSensitive = !app.fImageSearchCaseSensitive; break;
        case kFreeTextAction: app.fImageSearchFreeText = !app.fImageSearchFreeText; break;
        case kShowDetailsAction:
            app.fImageSearchShowDetails = !app.fImageSearchShowDetails;
            // The gap isn't measured here: while the list is hidden the grid reaches down to the
            // list's bottom, and with the resource's numbers the gap would come out as 324 - 476 =
            // -152.
            inTOVAImageSearchPaletteUtils::showAttributes(app.fImageSearchShowDetails, false);
            break;
        case kSaveTemplateAction: inTOVAUIUtils::saveTemplateAsDocument(ac); break;
        default: return;
        }
        setTOVAAppDataHolder(app);
    }
};

// Observes in two ways. Widget and grid changes arrive in Update between AutoAttach and
// AutoDetach; changes of the connection or of the context and workspace arrive in update for the
// object's whole life, also while the widgets aren't bound.
class inTOVAImagePaletteObserver : public CObserver, public Observer {
public:
    explicit inTOVAImagePaletteObserver(Boss* boss) : CObserver(boss)
    {
        observe(&DbConnectionChange);
        observe(&DbContextWorkspaceChange);
    }
    ~inTOVAImagePaletteObserver() override
    {
        stopObserving(&DbConnectionChange);
        stopObserving(&DbContextWorkspaceChange);
    }

    // Binds the widget members to the palette's controls. Buttons, grid, scroll bar and scale are
    // observed; the text lines are just activated, as the observer reads or writes them itself.
    void AutoAttach() override
    {
        ObserverIPanelControlDataAdaptor adaptor(this);
        fSearch.attach(adaptor);
        fReset.attach(adaptor);
        fUp.attach(adaptor);
        fSearchText.activate(adaptor);
        fCount.activate(adaptor);
        // The grid tells its changes on its own protocol.
        fGrid.attachObserver(adaptor, inTOVAImageSearch::kProtocol);
        // The scroll bar and the scale are observed for a single reason: a change of either has to
        // repaint the grid.
        fScrollBar.attachObserver(adaptor, kCounterControlDataIID);
        fScale.attachObserver(adaptor, kTextControlDataIID);
        fSelectedPath.activate(adaptor);
        fCurrentPath.activate(adaptor);
        // Static, so this runs at the first attach of the session and not for later palettes. It
        // measures the gap while the palette still has its initial layout, then applies the stored
        // choice of showing details.
        static bool first = true;
        if (first) {
            first = false;
            inTOVAImageSearchPaletteUtils::showAttributes(getTOVAAppDataHolder().fImageSearchShowDetails, true);
        }
        // Comes last because resetPalette needs the bound grid. The flag starts as true, so the
        // first attach begins with an empty listing.
        if (fResetPending)
            resetPalette();
    }

    // The protocols must be the same as in AutoAttach, or the grid, scroll bar and scale would
    // keep this observer.
    void AutoDetach() override
    {
        ObserverIPanelControlDataAdaptor adaptor(this);
        fSearch.detach(adaptor);
        fReset.detach(adaptor);
        fUp.detach(adaptor);
        fGrid.detachObserver(adaptor, inTOVAImageSearch::kProtocol);
        fScrollBar.detachObserver(adaptor, kCounterControlDataIID);
        fScale.detachObserver(adaptor, kTextControlDataIID);
        fSearchText.deactivate();
        fCount.deactivate();
        fSelectedPath.deactivate();
        fCurrentPath.deactivate();
    }

    // Takes the messages of both the widgets and the grid's data. Scroll bar and scale repaint,
    // the grid's two changes refresh the text lines, and what is left concerns the buttons.
    void Update(ClassID change, ISubject* subject, PMIID, void*) override
    {
        InterfacePtr<IControlView> view(subject, kControlViewIID);
        if (!view) {
            logSoftwareAssert(DTP_POS, "cv");
            return;
        }
        InterfacePtr<IinTOVAImageSearchWidgetData> data(gridData());
        if (!data) {
            logSoftwareAssert(DTP_POS, "widgetData");
            return;
        }
        const uint32_t widget = view->GetWidgetID().value;
        if (widget == kImageSearchScrollBarID || widget == kImageSearchScaleID)
            fGrid.invalidate();
        // The data object tells its changes on the grid itself, so the change number is what tells
        // these two apart, not the widget.
        if (change.value == inTOVAImageSearch::kSelectionChanged)
            selectionChanged(*data);
        else if (change.value == inTOVAImageSearch::kListingChanged)
            objectsChanged(*data);
        // The buttons act on this message alone, so other messages from them don't start a search
        // or a reset.
        if (change != kTrueStateMessage)
            return;
        if (widget == kSearchID) {
            const std::wstring text = fSearchText.getText();
            // An empty search text leaves the present listing as it is.
            if (text.empty())
                return;
            const dtpTOVAAppDataHolder& app = getTOVAAppDataHolder();
            data->searchImages(text, app.fImageSearchCaseSensitive, app.fImageSearchFreeText);
            // The data object tells its observers about a new listing but doesn't repaint the
            // view, so the grid is invalidated here, as it is after browsing and after a reset.
            fGrid.invalidate();
        } else if (widget == kResetID) {
            resetPalette();
        } else if (widget == kUpID) {
            const dtpObjectDetail current = data->getClassification();
            // Without a classification there is nothing to go up from.
            if (current.fObjectRef.isEmpty())
                return;
            data->showClassification(getParentObjectDetail(current));
            fGrid.invalidate();
        }
    }

    void update(Subject* subject) override
    {
        if (subject == &DbConnectionChange || subject == &DbContextWorkspaceChange)
            resetPalette();
    }

private:
    // Null when the grid isn't bound or lacks the data interface. The result comes from
    // QueryInterface, so callers hold it in an InterfacePtr to release it.
    IinTOVAImageSearchWidgetData* gridData() const
    {
        IControlView* grid = fGrid.getControlView();
        return grid ? static_cast<IinTOVAImageSearchWidgetData*>(
                          grid->QueryInterface(IinTOVAImageSearchWidgetData::kDefaultIID))
                    : nullptr;
    }

    // Clearing the data sends both grid changes, which bring this observer back into Update to
    // empty the path, count and attribute lines. Here it remains to repaint the grid and empty the
    // search text.
    void resetPalette()
    {
        if (!fGrid.isActive()) {
            // The database can change while the palette isn't attached; the reset is then made up
            // for in the next AutoAttach.
            fResetPending = true;
            return;
        }
        InterfacePtr<IinTOVAImageSearchWidgetData> data(gridData());
        if (!data) {
            logSoftwareAssert(DTP_POS, "widgetData");
            return;
        }
        data->clear();
        fGrid.invalidate();
        fSearchText.setText(std::wstring(), false);
        // Cleared only at the end, so a reset that failed for lack of the data stays pending if it
        // was pending before.
        fResetPending = false;
    }

    // Also runs for each new listing, since showObjects tells a selection change first. That is
    // why the Up button can be updated here although it depends on the classification. With
    // nothing selected the path and the attribute rows become empty.
    void selectionChanged(IinTOVAImageSearchWidgetData& data)
    {
        fUp.setEnabled(!data.getClassification().fObjectRef.isEmpty());
        const int32_t selected = data.getSelectedItem();
        const dtpObjectDetail detail = data.getItemDetail(selected);
        std::wstring path;
        std::vector<std::pair<std::wstring, std::wstring>> rows;
        if (selected != -1) {
            dtpUIDBFacade& facade = dtpUIDBFacade::instance();
            // Uses the workspace and context of the selected object itself, together with the
            // facade's current context.
            path = pathText(dtpObjectDetailRequest(detail.fWorkspaceID, detail.fContextID, detail.fObjectRef,
                                                   facade.getCurrentContextID(), std::wstring(), std::wstring()));
            // Other kinds leave the rows empty, which clears the list of the asset selected
            // before.
            if (indtpUIDBInterface::getObjectTypeKind(detail.fObjectRef.fObjectType) == kImageSearchAssetKind) {
                std::set<dtpAttribID> attributes;
                for (const dtpAttributeValue& value : detail.fAttributeValues)
                    attributes.insert(value.fAttribID);
                // Fetches the names in one go before the loop asks for them singly; the set holds
                // each attribute once even if several values share it.
                facade.cacheAttributeNames(attributes);
                for (const dtpAttributeValue& value : detail.fAttributeValues)
                    rows.emplace_back(
                        inTOVAImageSearchPaletteUtils::attributeDisplayName(facade.getAttributeName(value.fAttribID)),
                        value.valuesToString(L", "));
            }
        }
        fSelectedPath.setText(path, true);
        setAttributes(rows);
    }

    void objectsChanged(IinTOVAImageSearchWidgetData& data)
    {
        const int32_t count = data.getItemCount();
        std::wstring text = PMStringToWString(PMString("0xa7b00kinTOVAISFoundKey")) + std::to_wstring(count);
        // At the limit there may be more matches than were fetched, so the count is shown with a
        // "+" behind it.
        if (count == data.getMaxResults())
            text += L"+";
        text += PMStringToWString(PMString("0xa7b00kinTOVAISImagesKey"));
        fCount.setText(text, true);
        const dtpObjectDetail current = data.getClassification();
        // The path shown when there is no classification, as after a reset.
        std::wstring path = L"/";
        if (!current.fObjectRef.isEmpty())
            path = pathText(dtpUIDBFacade::instance().makeObjectDetailRequest(current.fObjectRef));
        fCurrentPath.setText(path, true);
    }

    // Takes the rows by value because it sorts them. They are ordered by display name, and the
    // stable sort keeps values with equal names in the order they came.
    void setAttributes(std::vector<std::pair<std::wstring, std::wstring>> rows)
    {
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        InterfacePtr<IPanelControlData> panel(this, kPanelControlDataIID);
        if (!panel) {
            logSoftwareAssert(DTP_POS, "pcd");
            return;
        }
        IControlView* list = panel->FindWidget(WidgetID(kAttributesID));
        if (!list) {
            logSoftwareAssert(DTP_POS, "listCV");
            return;
        }
        std::vector<PMString> strings;
        // A row is one string, such as "width=20"; the tree shows it as it is and doesn't split it
        // again.
        for (const auto& [name, value] : rows)
            strings.push_back(WStringToPMString(name + L"=" + value));
        InterfacePtr<IStringListData> stringList(list, IStringListData::kDefaultIID);
        if (stringList)
            stringList->Set(strings);
        inTOVATreeViewWidget tree{WidgetID(kAttributesID)};
        tree.activate(inTOVAPanelControlDataAdaptor(panel.get()));
        // Has to follow the change of the string list, because the tree's adaptor takes the number
        // of rows from that list.
        tree.changeRoot(true);
    }

    inTOVAButtonWidget fSearch{WidgetID(kSearchID)};
    inTOVAButtonWidget fReset{WidgetID(kResetID)};
    inTOVAButtonWidget fUp{WidgetID(kUpID)};
    inTOVATextWidget fSearchText{WidgetID(kSearchTextID)};
    inTOVAWidget fGrid{WidgetID(kGridID)};
    inTOVAScrollBarWidget fScrollBar{WidgetID(kImageSearchScrollBarID)};
    inTOVATextWidget fCount{WidgetID(kCountID)};
    inTOVANumberEditWidget fScale{WidgetID(kImageSearchScaleID)};
    inTOVATextWidget fSelectedPath{WidgetID(kSelectedPathID)};
    inTOVATextWidget fCurrentPath{WidgetID(kCurrentPathID)};
    // Starts as true to empty the palette on its first attach, and is set again when a reset comes
    // while the grid is inactive.
    bool fResetPending = true;
};

// The attribute list: one row per string of the tree's string list.
class inTOVAUIIATreeViewHierarchyAdaptor : public inTOVAUIIntNodeHierarchyAdaptor {
public:
    using inTOVAUIIntNodeHierarchyAdaptor::inTOVAUIIntNodeHierarchyAdaptor;
    // An empty path marks the root, whose children are the strings; a row has a path of one index
    // and no children.
    int32_t GetNumChildren(const NodeID& node) const override
    {
        const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(node);
        if (!own || !own->getPath().empty())
            return 0;
        InterfacePtr<IStringListData> list(this, IStringListData::kDefaultIID);
        if (!list) {
            logSoftwareAssert(DTP_POS, "stringListData");
            return 0;
        }
        return static_cast<int32_t>(list->Get().size());
    }
    int32_t getNodeType() const override { return kAttributeTreeType; }
    // Zero for the root as well; the number of rows comes from GetNumChildren above.
    size_t getNumChildren(const dtpIntPath&) const override { return 0; }
};

// Supplies the tree's rows: the widget comes from the row resource, its text from the string list
// on the tree, chosen by the node's index.
class inTOVAUIIATreeViewWidgetMgr : public CTreeViewWidgetMgr {
public:
    explicit inTOVAUIIATreeViewWidgetMgr(Boss* boss) : CTreeViewWidgetMgr(boss) {}
    IControlView* CreateWidgetForNode(const NodeID&) const override
    {
        return static_cast<IControlView*>(ViewResources::CreateWidget(GetDataBase(fBoss), {kPlugIn, kAttributeRowRsrc}));
    }
    WidgetID GetWidgetTypeForNode(const NodeID&) const override { return WidgetID(kAttributeRowType); }
    // A path of length 1 is a row and its element the index of the string. The root has no text to
    // set, so it goes straight on to the base class, which is called for rows too.
    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) const override
    {
        const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(node);
        if (!own) {
            logSoftwareAssert(DTP_POS, "nodeID");
            return false;
        }
        if (own->getPath().size() == 1) {
            InterfacePtr<IStringListData> list(this, IStringListData::kDefaultIID);
            if (!list) {
                logSoftwareAssert(DTP_POS, "stringListData");
                return false;
            }
            const auto index = static_cast<size_t>(own->getPath()[0]);
            IControlViewIPanelControlDataAdaptor adaptor(widget);
            inTOVATextWidget text{WidgetID(kAttributeRowTextID)};
            text.activate(adaptor);
            // An index beyond the strings, possible if a node is older than the present list,
            // leaves the row's text unchanged.
            if (index < list->Get().size())
                text.setPMString(list->Get()[index], false);
        }
        return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
    }
    PMReal GetIndentForNode(const NodeID&) const override { return 0; }
};

CREATE_PMINTERFACE(inTOVAImageSearchPanelControlView, inTOVAUIImpl::kImageSearchPaletteControlView);
CREATE_PMINTERFACE(inTOVAImageSearchActionComponent, inTOVAUIImpl::kImageSearchActionComponent);
CREATE_PMINTERFACE(inTOVAImagePaletteObserver, inTOVAUIImpl::kImageSearchPaletteObserver);
CREATE_PMINTERFACE(inTOVAUIIATreeViewHierarchyAdaptor, inTOVAUIImpl::kImageAttributeTreeViewHierarchyAdaptor);
CREATE_PMINTERFACE(inTOVAUIIATreeViewWidgetMgr, inTOVAUIImpl::kImageAttributeTreeViewWidgetMgr);

// ---- resources ----

InterfaceEntry imageSearchUse(PMIID iid, uint32_t impl) { return {iid, ImplementationID(impl)}; }
WidgetID imageSearchId(uint32_t value) { return WidgetID(value); }

// Binds the implementations to the palette, its actions, the grid and the attribute tree. Those of
// the grid are created in the grid's own source file. The grid's event handler takes the place of
// the default one, which stays reachable under kDelegateIID.
const BossRegistration sImageSearchClasses[] = {
    {ClassID(inTOVAUIClass::kImageSearchPaletteBoss), "kinTOVAImageSearchPaletteBoss", kPanelBoss,
     {imageSearchUse(kControlViewIID, inTOVAUIImpl::kImageSearchPaletteControlView),
      imageSearchUse(IObserver::kDefaultIID, inTOVAUIImpl::kImageSearchPaletteObserver)}},
    {ClassID(inTOVAUIClass::kImageSearchActionsBoss), "kinTOVAImageSearchActionsBoss", ClassID(),
     {imageSearchUse(kActionComponentIID, inTOVAUIImpl::kImageSearchActionComponent)}},
    {ClassID(inTOVAUIClass::kImageSearchGridBoss), "kinTOVAImageSearchGridBoss", kCustomViewWidgetBoss,
     {imageSearchUse(kControlViewIID, inTOVAUIImpl::kImageSearchGridView),
      imageSearchUse(IinTOVAImageSearchWidgetData::kDefaultIID, inTOVAUIImpl::kImageSearchGridData),
      imageSearchUse(kEventHandlerIID, inTOVAUIImpl::kImageGridEventHandler),
      {inTOVAUIDelegateEH::kDelegateIID, uiimpl::kDefaultEventHandlerImpl},
      imageSearchUse(kDragDropSourceIID, inTOVAUIImpl::kImageGridDragSource)}},
    {ClassID(inTOVAUIClass::kImageAttributeTreeBoss), "kinTOVAImageAttributeTreeBoss", kTreeViewWidgetBoss,
     {imageSearchUse(kTreeViewHierarchyAdapterIID, inTOVAUIImpl::kImageAttributeTreeViewHierarchyAdaptor),
      imageSearchUse(kTreeViewWidgetMgrIID, inTOVAUIImpl::kImageAttributeTreeViewWidgetMgr)}},
};

// The inner text must carry the ID that ApplyNodeIDToWidget activates, otherwise the rows stay
// blank.
const ViewResourceRegistration sAttributeRow(kPlugIn, kAttributeRowRsrc,
    {kTreeNodeWidgetBoss, imageSearchId(kAttributeRowType), {0, 0, 240, 16}, "", true, true, 0, {}, {}, {
        {kStaticTextWidgetBoss, imageSearchId(kAttributeRowTextID), {0, 0, 240, 16}},
    }});

// Grid and scroll bar stand side by side, 244 + 16 = 260 wide, and share top and bottom;
// showAttributes relies on that when it sets one bottom for both. The grid ends at 300 and the
// separator starts at 324, which makes the remembered gap 24. The scale starts with the text "64".
const ViewResourceRegistration sPalette(kPlugIn, kPaletteRsrc,
    {ClassID(inTOVAUIClass::kImageSearchPaletteBoss), imageSearchId(kPaletteID), {0, 0, 260, 480},
     "0xa7b00kinTOVAImageSearchPaletteKey", true, true, 0, {}, {}, {
        {kEditBoxWidgetBoss, imageSearchId(kSearchTextID), {4, 4, 150, 24}},
        {kButtonWidgetBoss, imageSearchId(kSearchID), {154, 4, 204, 24}, "0xa7b00kinTOVAISSearchKey"},
        {kButtonWidgetBoss, imageSearchId(kResetID), {206, 4, 256, 24}, "0xa7b00kinTOVAISResetKey"},
        {kButtonWidgetBoss, imageSearchId(kUpID), {4, 28, 40, 46}, "0xa7b00kinTOVAISUpKey", true, false},
        {kStaticTextWidgetBoss, imageSearchId(kCurrentPathID), {44, 28, 256, 46}},
        {kStaticTextWidgetBoss, imageSearchId(kCountID), {4, 50, 150, 66}},
        {kNumberEditBoxWidgetBoss, imageSearchId(kImageSearchScaleID), {200, 50, 256, 66}, "64"},
        {ClassID(inTOVAUIClass::kImageSearchGridBoss), imageSearchId(kGridID), {0, 70, 244, 300}},
        {kScrollBarWidgetBoss, imageSearchId(kImageSearchScrollBarID), {244, 70, 260, 300}},
        {kStaticTextWidgetBoss, imageSearchId(kSelectedPathID), {4, 304, 256, 320}},
        {kGenericPanelWidgetBoss, imageSearchId(kSeparatorID), {0, 324, 260, 326}},
        {ClassID(inTOVAUIClass::kImageAttributeTreeBoss), imageSearchId(kAttributesID), {0, 328, 260, 476}},
    }});
// Registered with the same menu name that sMenu uses, which joins the four menu entries to this
// palette.
const PanelRegistration sPaletteRegistration(imageSearchId(kPaletteID), {kPlugIn, kPaletteRsrc}, kPaletteMenu);

// A new action needs an entry here and in sMenu as well as a case in DoAction and in
// UpdateActionStates.
const ActionRegistration sImageSearchActions(ClassID(inTOVAUIClass::kImageSearchActionsBoss), {
    {kCaseSensitiveAction, "0xa7b00kinTOVAISCaseSensitiveKey", "KBSCE Other"},
    {kFreeTextAction, "0xa7b00kinTOVAISFreeTextKey", "KBSCE Other"},
    {kShowDetailsAction, "0xa7b00kinTOVAISShowDetailsKey", "KBSCE Other"},
    {kSaveTemplateAction, "0xa7b00kinTOVAUISaveTemplateAsDocumentKey", "KBSCE Other"},
});
// The positions keep the three switches together and put the template command after them.
const MenuRegistration sMenu({
    {kCaseSensitiveAction, kPaletteMenu, 1.0},
    {kFreeTextAction, kPaletteMenu, 1.1},
    {kShowDetailsAction, kPaletteMenu, 1.2},
    {kSaveTemplateAction, kPaletteMenu, 2.0},
});

}  // namespace

// Removes a leading "asset" together with the one character after it, provided that character is
// neither letter nor digit. So "asset_width" becomes "width", while "assetWidth" and "assets" stay
// whole.
std::wstring inTOVAImageSearchPaletteUtils::attributeDisplayName(const std::wstring& name)
{
    static const std::wstring kPrefix = L"asset";
    if (name.compare(0, kPrefix.size(), kPrefix) != 0)
        return name;
    // The bare prefix gives an empty name. Without this case the substr below would start at 6 in
    // a text of 5 characters and throw.
    if (name.size() == kPrefix.size())
        return std::wstring();
    if (std::iswalnum(static_cast<wint_t>(name[kPrefix.size()])))
        return name;
    return name.substr(kPrefix.size() + 1);
}

// Hides or shows the attribute list and lets the grid and its scroll bar take or give back the
// room. With the resource's numbers, hiding moves their bottom to 476, the list's bottom; showing
// puts it back to 324 - 24 = 300.
void inTOVAImageSearchPaletteUtils::showAttributes(bool show, bool rememberGap)
{
    InterfacePtr<IPanelUtils> utils(QueryUtils<IPanelUtils>());
    // Looks the palette up by its ID, because the menu action calls this without having a panel at
    // hand.
    InterfacePtr<IPanelControlData> panel(utils ? utils->QueryPanelByWidgetID(WidgetID(kPaletteID)) : nullptr);
    if (!panel) {
        logSoftwareAssert(DTP_POS, "pcd");
        return;
    }
    IControlView* grid = panel->FindWidget(WidgetID(kGridID));
    IControlView* bar = panel->FindWidget(WidgetID(kImageSearchScrollBarID));
    IControlView* list = panel->FindWidget(WidgetID(kAttributesID));
    IControlView* separator = panel->FindWidget(WidgetID(kSeparatorID));
    // All four views are checked before the first change, so a missing one can't leave the layout
    // half altered.
    if (!grid || !bar || !list || !separator) {
        logSoftwareAssert(DTP_POS, !grid ? "imagesCV" : !bar ? "scrollCV" : !list ? "attrListCV" : "attrSepCV");
        return;
    }
    PMRect gridFrame = grid->GetFrame();
    PMRect barFrame = bar->GetFrame();
    // Separator and list are hidden but not moved, so their frames remain fixed points for working
    // out the grid's bottom.
    const PMReal separatorTop = separator->GetFrame().top;
    const PMReal listBottom = list->GetFrame().bottom;
    // Gives a useful value only while the grid still ends above the separator, that is, before the
    // list was first hidden.
    if (rememberGap)
        rememberedGap() = separatorTop - gridFrame.bottom;
    PMReal bottom = listBottom;
    if (show) {
        list->Show();
        separator->Show();
        bottom = separatorTop - rememberedGap();
    } else {
        list->Hide();
        separator->Hide();
    }
    gridFrame.bottom = bottom;
    // The bar follows the grid, so the two keep the same height.
    barFrame.bottom = bottom;
    grid->SetFrame(gridFrame, true);
    bar->SetFrame(barFrame, true);
}
