// The structure tree panel: its view (layout and least size), its observer
// (template drop-down and search button) and the resources of the panel,
// its tree rows and its asset options.
#include "host/FactoryList.h"
#include "host/SysFileData.h"
#include "host/ui/DragDrop.h"
#include "host/ui/Panels.h"
#include "host/ui/Resources.h"
#include "host/ui/UIImpl.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"
#include "host/Subject.h"
#include "logic/core/dtpLog.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "ui/indesign/panels/IinTOVAAssetOptions.h"
#include "ui/indesign/trees/IinTOVAUIStructureTreeOptions.h"
#include "ui/indesign/dialogs/dtpTypeaheadSearchModel.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/trees/inTOVAStructureTreeView.h"
#include "ui/indesign/trees/inTOVATreeViewUtils.h"
#include "ui/indesign/plugin/inTOVAUIDelegateEH.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"
#include "ui/indesign/widgets/inTOVAWidget.h"

#include <cmath>

using namespace host;
using namespace inTOVAStructureTree;

namespace {

constexpr PMReal kLeastWidth = 207.0;

// Finds a direct widget of the panel by ID. The answer is null when the panel has no panel data,
// so callers test each result before they use it.
IControlView* child(const IPMUnknown* panel, uint32_t id)
{
    InterfacePtr<IPanelControlData> data(panel, kPanelControlDataIID);
    return data ? data->FindWidget(WidgetID(id)) : nullptr;
}

// Keeps the panel's widgets in step with its size. Resize lays out the children from the new
// dimensions, while ConstrainDimensions changes nothing in the panel and just raises a requested
// size that is too small. Both look the children up again on each call and skip a step when a
// widget it needs is not found.
class inTOVAUITreeViewPanelControlView : public CControlView {
public:
    using CControlView::CControlView;

    void Resize(PMPoint dimensions, bool invalidate) override
    {
        CControlView::Resize(dimensions, invalidate);
        IControlView* growing = child(this, kGrowingAreaWidget);
        IControlView* fixed = child(this, kFixedAreaWidget);
        if (growing && fixed)
            growing->Resize({dimensions.x, dimensions.y - fixed->GetFrame().Height()}, invalidate);
        IControlView* list = child(this, kTemplateDropDownWidget);
        IControlView* left = child(this, kTemplateLeftWidget);
        if (list && left) {
            PMRect frame = list->GetFrame();
            // The drop-down starts where its label ends and its right edge stays put, so a wider
            // label makes the list narrower.
            frame.left = left->GetFrame().right;
            list->SetFrame(frame, invalidate);
        }
        IControlView* caption = child(this, kCaptionWidget);
        IControlView* button = child(this, kSearchButtonWidget);
        if (caption && button) {
            const PMRect frame = caption->GetFrame();
            // The caption keeps a gap of 5 to the button and its own top. With the button's right
            // edge at 30 it moves to 35, the left edge the resource gives it.
            caption->MoveTo({button->GetFrame().right + 5, frame.top}, invalidate);
        }
    }

    PMPoint ConstrainDimensions(PMPoint wanted) const override
    {
        // The limit is kLeastWidth less a tolerance of 1e-8, so a width that misses 207 through
        // rounding is not changed. The two numbers must be changed together.
        if (wanted.x < 206.99999999)
            wanted.x = kLeastWidth;
        IControlView* list = child(this, kTemplateDropDownWidget);
        IControlView* options = child(this, kAssetOptionsWidget);
        IControlView* fixed = child(this, kFixedAreaWidget);
        if (list && options && fixed) {
            // The least height is the sum of the drop-down's bottom, the asset options' height and
            // the fixed area's height, cut to a whole number. With the frames in the resource
            // below that is 50 + 90 + 100 = 240, so a wanted height of 200 becomes 240.
            const PMReal least =
                std::trunc(list->GetFrame().bottom + options->GetFrame().Height() + fixed->GetFrame().Height());
            if (wanted.y < least - 1e-8)
                wanted.y = least;
        }
        return wanted;
    }
};

// Links the panel's widgets to the application data and the tree. The wrappers are built from
// widget IDs alone and reach real widgets once AutoAttach has run; from then on the host reports
// changes through Update until AutoDetach undoes the links.
class inTOVAUITreeViewPanelObserver : public CObserver {
public:
    explicit inTOVAUITreeViewPanelObserver(Boss* boss)
        : CObserver(boss),
          fTemplates(WidgetID(kTemplateDropDownWidget)),
          fSearch(WidgetID(kSearchButtonWidget)),
          fTree(WidgetID(kTreeWidget))
    {
    }

    void AutoAttach() override
    {
        ObserverIPanelControlDataAdaptor adaptor(this);
        fTemplates.attachObserver(adaptor, kStringListControlDataIID);
        // The button family's protocol: it is the one this host's buttons report.
        fSearch.attach(adaptor);
        fTree.activate(adaptor);
        // The list is filled after the observer was attached, so notifications from filling it can
        // reach Update. That is why Update ignores kStringListChangedMessage.
        inTOVATreeViewUtils::buildTemplateDropDown();
        InterfacePtr<IinTOVAUIStructureTreeOptions> options(fTree.getControlView(),
                                                            IinTOVAUIStructureTreeOptions::kDefaultIID);
        // Missing tree options are logged and nothing more; the panel stays attached.
        if (!options)
            logSoftwareAssert(DTP_POS, "treeOptions");
    }

    void AutoDetach() override
    {
        // Undoes AutoAttach widget by widget. A widget attached there needs its counterpart here,
        // or it would go on notifying this observer.
        ObserverIPanelControlDataAdaptor adaptor(this);
        fTemplates.detach(adaptor);
        fSearch.detach(adaptor);
        fTree.deactivate();
    }

    void Update(ClassID theChange, ISubject* subject, PMIID, void*) override
    {
        InterfacePtr<IControlView> view(subject, kControlViewIID);
        // The sender is told apart by the widget ID of its control view, so a subject without one
        // is logged and dropped.
        if (!view) {
            logSoftwareAssert(DTP_POS, "controlView");
            return;
        }
        if (view->GetWidgetID() == WidgetID(kSearchButtonWidget)) {
            // The button may report other changes too; the true state alone starts a search.
            if (theChange == kTrueStateMessage)
                search();
        } else if (view->GetWidgetID() == WidgetID(kTemplateDropDownWidget) && theChange != kStringListChangedMessage) {
            // Refilling the list is no choice: it would store an empty name.
            dtpTOVAAppDataHolder data = getTOVAAppDataHolder();
            // The whole holder is read, one field is changed and the holder is written back, so
            // the other application settings are kept.
            data.fTemplateName = fTemplates.getText();
            setTOVAAppDataHolder(data);
        }
    }

private:
    // Runs the search dialog and shows its result in the tree. The model is a shared instance that
    // carries the search options into the dialog and the choice out of it, so the options must be
    // set before the dialog opens and the choice is read after the call returns.
    static void search()
    {
        dtpTypeaheadSearchModel& model = dtpTypeaheadSearchModel::instance();
        model.fAttributeSearch = false;
        model.fSearchBelow = dtpTOVAObjectRef();
        inTOVAUIUtils::showDialogWithData(251, true, PMString("0xa7b00kinTOVASearchKey"));
        // A chosen path takes precedence over a chosen match. The match counts when its path has
        // entries and the last one has an object ID; the test for entries must come first, since
        // back() on an empty vector is undefined.
        if (!model.fChosenPath.empty()) {
            std::vector<dtpTOVAObjectRef> path;
            // The tree takes object references, so each detail on the path is reduced to its
            // reference, in the same order.
            for (const dtpObjectDetail& detail : model.fChosenPath)
                path.push_back(detail.fObjectRef);
            inTOVATreeViewUtils::showObject(path);
        } else if (!model.fChosenMatch.fPath.empty() && !model.fChosenMatch.fPath.back().fObjectID.empty()) {
            inTOVATreeViewUtils::showObject(model.fChosenMatch.fPath);
        }
    }

    inTOVADropDownListWidget fTemplates;
    inTOVAButtonWidget fSearch;
    inTOVATreeViewWidget fTree;
};

// These tie the two classes to the implementation IDs that the panel's boss entry below names. An
// ID changed in one place must be changed in the other.
CREATE_PMINTERFACE(inTOVAUITreeViewPanelControlView, inTOVAUIImpl::kTreeViewPanelControlView);
CREATE_PMINTERFACE(inTOVAUITreeViewPanelObserver, inTOVAUIImpl::kTreeViewPanelObserver);

// ---- resources ----

InterfaceEntry treeViewPanelUse(PMIID iid, uint32_t impl) { return {iid, ImplementationID(impl)}; }
WidgetID treeViewPanelId(uint32_t value) { return WidgetID(value); }
ClassID cls(uint32_t value) { return ClassID(value); }

// Tree options as the resource streams them: drag, filters, skip refresh, spare.
std::vector<uint8_t> flags(std::initializer_list<bool> values)
{
    // Each flag takes two bytes, its value and then a zero. The tree's {true, true, false, false}
    // becomes 1 0 1 0 0 0 0 0, and the order of the flags is part of the stored format.
    std::vector<uint8_t> bytes;
    for (bool value : values) {
        bytes.push_back(value ? 1 : 0);
        bytes.push_back(0);
    }
    return bytes;
}

// Each entry gives a boss its ID, name, parent and its own interfaces. The row boss adds none and
// relies on its parent. The expander boss carries two event handlers: the plug-in's own under the
// usual interface ID and the host's under the delegate ID, so that both can be reached on one
// object.
const BossRegistration sTreeViewPanelClasses[] = {
    {cls(inTOVAUIClass::kStructurePanelBoss), "kinTOVAUIStructurePanelBoss", kPanelBoss,
     {treeViewPanelUse(kControlViewIID, inTOVAUIImpl::kTreeViewPanelControlView),
      treeViewPanelUse(IObserver::kDefaultIID, inTOVAUIImpl::kTreeViewPanelObserver)}},
    {cls(inTOVAUIClass::kStructureTreeBoss), "kinTOVAUIStructureTreeBoss", kTreeViewWidgetBoss,
     {treeViewPanelUse(kTreeViewHierarchyAdapterIID, inTOVAUIImpl::kTreeviewHierarchyAdaptor),
      treeViewPanelUse(kTreeViewWidgetMgrIID, inTOVAUIImpl::kTreeViewWidgetMgr),
      treeViewPanelUse(IObserver::kDefaultIID, inTOVAUIImpl::kTreeViewObserver),
      treeViewPanelUse(kDragDropSourceIID, inTOVAUIImpl::kTreeViewDragDropSource),
      treeViewPanelUse(IinTOVAUIStructureTreeOptions::kDefaultIID, inTOVAUIImpl::kStructureTreeOptionsPersist)}},
    {cls(inTOVAUIClass::kStructureTreeRowBoss), "kinTOVAUIStructureTreeRowBoss", kTreeNodeWidgetBoss, {}},
    {cls(inTOVAUIClass::kStructureTreeExpanderBoss), "kinTOVAUIStructureTreeExpanderBoss", kTreeExpanderWidgetBoss,
     {treeViewPanelUse(kEventHandlerIID, inTOVAUIImpl::kTreeViewNodeExpanderEH),
      {inTOVAUIDelegateEH::kDelegateIID, uiimpl::kExpanderEventHandlerImpl}}},
    {cls(inTOVAUIClass::kAssetOptionsBoss), "kinTOVAUIAssetOptionsBoss", kGenericPanelWidgetBoss,
     {treeViewPanelUse(IinTOVAAssetOptions::kDefaultIID, inTOVAUIImpl::kAssetOptionsPersist),
      treeViewPanelUse(IObserver::kDefaultIID, inTOVAUIImpl::kAssetOptionsObserver)}},
};

WidgetSpec treeViewPanelText(uint32_t widgetID, PMRect frame, const char* label = "", bool visible = true)
{
    return {kStaticTextWidgetBoss, treeViewPanelId(widgetID), frame, label, visible};
}
// These boxes start hidden, with the text "0" and widget ID 0, so they cannot be told apart by ID.
WidgetSpec treeViewPanelNumber(PMRect frame)
{
    return {kNumberEditBoxWidgetBoss, treeViewPanelId(0), frame, "0", false};
}

// Frames are left, top, right, bottom, and those of nested widgets count from their parent's
// corner: the tree is 345 high because its area runs from 55 to 400. Some widgets share a place
// and start hidden, such as the value text over the preview and asset options, and the five number
// boxes on one frame.
const ViewResourceRegistration sTreeViewPanelView(inTOVAStructureTree::kUIPlugInID, kPanelRsrc,
    {cls(inTOVAUIClass::kStructurePanelBoss), treeViewPanelId(kPanelWidget), {0, 0, 260, 500}, "Structure", true, true, 0, {}, {}, {
        {kButtonWidgetBoss, treeViewPanelId(kSearchButtonWidget), {5, 5, 30, 25}, "Search"},
        treeViewPanelText(kCaptionWidget, {35, 5, 255, 25}),
        treeViewPanelText(kTemplateLeftWidget, {5, 30, 70, 50}, "Template"),
        {kDropDownListWidgetBoss, treeViewPanelId(kTemplateDropDownWidget), {70, 30, 255, 50}, "", true, true, -1},
        {kGenericPanelWidgetBoss, treeViewPanelId(kGrowingAreaWidget), {0, 55, 260, 400}, "", true, true, 0, {}, {}, {
            {cls(inTOVAUIClass::kStructureTreeBoss), treeViewPanelId(kTreeWidget), {0, 0, 260, 345}, "", true, true, 1, {},
             {{ImplementationID(inTOVAUIImpl::kStructureTreeOptionsPersist), flags({true, true, false, false})}}},
        }},
        {kGenericPanelWidgetBoss, treeViewPanelId(kFixedAreaWidget), {0, 400, 260, 500}, "", true, true, 0, {}, {}, {
            {kCustomViewWidgetBoss, treeViewPanelId(kPreviewWidget), {5, 5, 100, 95}},
            treeViewPanelText(kValueTextWidget, {5, 5, 255, 95}, "", false),
            {cls(inTOVAUIClass::kAssetOptionsBoss), treeViewPanelId(kAssetOptionsWidget), {105, 5, 255, 95}, "", true, true, 0, {},
             {}, {
                {kDropDownListWidgetBoss, treeViewPanelId(0), {0, 0, 150, 20}, "", true, true, -1,
                 {"Original size", "Fit frame", "Scale", "Fit width", "Fit height"}},
                treeViewPanelNumber({0, 25, 150, 45}), treeViewPanelNumber({0, 25, 150, 45}), treeViewPanelNumber({0, 25, 150, 45}),
                treeViewPanelNumber({0, 25, 150, 45}), treeViewPanelNumber({0, 25, 150, 45}),
            }},
        }},
    }});
// The plug-in ID and resource ID must match those of the view above, since this pair is how the
// panel names its view.
const PanelRegistration sTreeViewPanel(treeViewPanelId(kPanelWidget), {inTOVAStructureTree::kUIPlugInID, kPanelRsrc}, "Main:Structure");

// The plain and the marked name share one frame and the marked one starts hidden, so either can be
// shown without moving anything. The expander keeps the ID the host defines for tree nodes.
const ViewResourceRegistration sTreeViewPanelRow(inTOVAStructureTree::kUIPlugInID, inTOVAStructureTree::kRowRsrc,
    {cls(inTOVAUIClass::kStructureTreeRowBoss), treeViewPanelId(inTOVAStructureTree::kRowWidgetType), {0, 0, 240, 20}, "", true, true, 0, {}, {}, {
        {cls(inTOVAUIClass::kStructureTreeExpanderBoss), kTreeNodeExpanderWidgetID, {0, 2, 16, 18}},
        treeViewPanelText(inTOVAStructureTree::kRowIconWidget, {16, 2, 32, 18}),
        treeViewPanelText(inTOVAStructureTree::kRowNameWidget, {34, 0, 240, 20}),
        treeViewPanelText(kRowMarkedNameWidget, {34, 0, 240, 20}, "", false),
    }});

}  // namespace
