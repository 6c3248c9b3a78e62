/*
 * Selection changes and database or template-type notices arrive here and are turned into a
 * FrameRowContext, which carries the suite, the frames' data and the control that changed, if
 * there is one. HandleSelectionUpdate then either stores the edited row through storeValues or
 * restacks the palette through layoutRows. Both walk fRows, so its order decides stacking as well
 * as storing. Rows must be attached before the first update, which AutoAttach sees to, and
 * AutoDetach undoes the same steps.
 */
#include "ui/indesign/panels/inTOVAUITemplateFramePaletteObserver.h"

#include "host/FactoryList.h"
#include "host/Session.h"
#include "host/Strings.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "logic/indesign/commands/IinTOVALogicCmd.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "ui/indesign/actions/IinTOVAUISuite.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/actions/inTOVAUIFrameDataApply.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/panels/inTOVAUITemplateSupport.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"
#include "ui/models/dtpUIDBFacade.h"

using namespace host;
using namespace TOVAFTemplate;
namespace support = inTOVAUITemplateSupport;

namespace {
constexpr const char* kFramePaletteCategory = "inTOVAUITemplateFramePaletteObserver";
}

inTOVAUITemplateFramePaletteObserver::inTOVAUITemplateFramePaletteObserver(Boss* boss)
    : inTOVAUIWidgetSelectionObserver(boss), fTemplateType(WidgetID(0xa7be0))
{
    buildRows();
}

inTOVAUITemplateFramePaletteObserver::~inTOVAUITemplateFramePaletteObserver() = default;

// The pointers refer to row members of this same object, so the vector owns nothing and stays
// valid as long as the observer lives. The order here, not the declaration order in the header,
// sets the stacking from top to bottom. A row left out would be neither attached, stored nor laid
// out.
void inTOVAUITemplateFramePaletteObserver::buildRows()
{
    fRows = {&fFrameType,   &fFrameID,         &fDeleteNoContent,     &fKeepWithNext, &fFitHeight,
             &fAlignMountBottom, &fRightToLeft, &fSplitFrame,         &fSplitBetweenObjects, &fContext,
             &fAssetReference, &fAssetOption,  &fAssetScale,          &fFitFrameToAsset, &fAssetAlignment,
             &fDataSource,  &fDataFilter,      &fTileAcross,          &fMaxDistance,  &fGap,
             &fGroupAlign};
}

void inTOVAUITemplateFramePaletteObserver::AutoAttach()
{
    ObserverIPanelControlDataAdaptor adaptor(this);
    for (TOVAFTemplate::WidgetRow* row : fRows)
        row->attach(adaptor);
    fTemplateType.activate(adaptor);
    observe(&DbConnectionChange);
    // Called directly so that the rows reflect the present connection without waiting for the next
    // notice.
    update(&DbConnectionChange);
    observe(&DbTemplateTypeChange);
    inTOVAUIWidgetSelectionObserver::AutoAttach();
    HandleSelectionUpdate(ClassID(), nullptr, PMIID(), nullptr);
}

void inTOVAUITemplateFramePaletteObserver::AutoDetach()
{
    ObserverIPanelControlDataAdaptor adaptor(this);
    for (TOVAFTemplate::WidgetRow* row : fRows)
        row->detach(adaptor);
    fTemplateType.deactivate();
    stopObserving(&DbConnectionChange);
    stopObserving(&DbTemplateTypeChange);
    inTOVAUIWidgetSelectionObserver::AutoDetach();
}

// Shows the name of the context's template type, or empty text when the type has no key. Type 4,
// which the template panel's menu sets for kPageTemplate, also has its frame IDs made unique here.
void inTOVAUITemplateFramePaletteObserver::showTemplateType(FrameRowContext& context)
{
    const char* key = support::templateTypeKey(context.templateType());
    fTemplateType.setPMString(key ? PMString(key) : PMString(), false);
    if (context.templateType() == 4)
        ensureFrameIDs();
}

void inTOVAUITemplateFramePaletteObserver::ensureFrameIDs()
{
    InterfacePtr<IinTOVALogicDocCmd> command(inTOVAUIUtils::queryDocCommand());
    if (!command) {
        logSoftwareAssert(DTP_POS, "cmd");
        return;
    }
    command->ensureUniqueFrameIDs();
}

// Both conditions must hold: the front document has to yield its data, and the type in that data
// has to be a template type.
bool inTOVAUITemplateFramePaletteObserver::isTemplateDocument() const
{
    dtpTOVADocDataHolder data;
    return support::frontDocumentData(data) && support::isTemplateType(data.fTemplateType);
}

void inTOVAUITemplateFramePaletteObserver::HandleSelectionUpdate(ClassID, ISubject* subject, PMIID, void*)
{
    logMessageInCategory(DTP_POS, kLogDebug, kFramePaletteCategory, "Enter \n");
    InterfacePtr<IinTOVAUISuite> suite = support::queryActiveSuite();
    FrameRowContext context(suite.get(), support::changedControlOf(subject));
    showTemplateType(context);
    // An edit made while the front document is no template is not stored; it falls through to
    // layoutRows, which refreshes the rows from the context instead.
    if (context.fChangedControl && isTemplateDocument()) {
        storeValues(context);
        return;
    }
    layoutRows(context);
}

void inTOVAUITemplateFramePaletteObserver::storeValues(FrameRowContext& context)
{
    IinTOVAUISuite* suite = context.fSuite;
    if (!suite)
        return;
    // Every question is asked, as the selection's classification may log.
    const bool graphic = suite->canApplyinTOVATemplateAssetFrameData();
    const bool text = suite->canApplyinTOVATemplateTextFrameData();
    const bool group = suite->canApplyinTOVATemplateGroupFrameData();
    const bool active = suite->canApplyinTOVATemplateActiveItemData();
    // With no kind of frame data applicable to the selection there is nothing to write to, so the
    // edit is dropped before any row is read.
    if (!graphic && !text && !group && !active)
        return;
    // Snapshot taken before the rows write into the context. It serves twice: to leave early when
    // no value changed, and as the base against which applyChanges works out what to apply.
    const dtpTOVAPageItemDataHolder before = context.fPageItemData;
    logMessageInCategory(DTP_POS, kLogDebug, kFramePaletteCategory, "Enter storeValues\n");
    context.fPageItemData.setWorkspaceID(dtpWorkspaceID());
    // Each row gets the changed control along with the shared data, so that a row can tell whether
    // the edit was its own.
    for (TOVAFTemplate::WidgetRow* row : fRows)
        row->storeValue(context.fPageItemData, context.fChangedControl);
    if (context.fPageItemData == before)
        return;
    if (!before.fFrameID.empty())
        ensureFrameIDs();
    // Each frame keeps its own data and takes only what the row changed.
    inTOVAUIFrameDataApply::applyChanges(before, context.fPageItemData);
    // The group check runs after the changes are applied, so it judges the data as now stored. It
    // looks at the first selected item and needs a valid database and UID.
    if (group) {
        UIDRef first;
        int64_t start = 0, end = 0;
        suite->getSelectedItem(false, first, start, end);
        InterfacePtr<IinTOVALogicCmd> logic(QueryUtils<IinTOVALogicCmd>());
        if (first.GetDataBase() && first.GetUID().IsValid() && logic) {
            static const char* const kKeys[] = {"0xa7b00kinTOVATPDeleteNoContentRemovedKey",
                                                "0xa7b00kinTOVATPSourceRemovedKey",
                                                "0xa7b00kinTOVATPDeleteNoContentAndSourceRemovedKey"};
            const int32_t answer = logic->checkPageItemData(first);
            // Answers 1 to 3 pick the message one place lower in the table, so 2 gives kKeys[1],
            // the source-removed text. Other answers raise no alert.
            if (answer >= 1 && answer <= 3)
                alertErrorTranslated(DTP_POS, kKeys[answer - 1], false);
        }
    }
    // Rows are refreshed in place here; their positions are left alone, as stacking belongs to
    // layoutRows.
    for (TOVAFTemplate::WidgetRow* row : fRows)
        row->update(context);
}

// Stacks the rows that update reports as shown, starting at 5 and leaving 5 between them. If
// moveToTop(5) returns 25, the next row starts at 30. Hidden rows take no space.
void inTOVAUITemplateFramePaletteObserver::layoutRows(FrameRowContext& context)
{
    PMReal top = 5.0;
    int32_t shown = 0;
    for (size_t n = 0; n < fRows.size(); ++n) {
        if (!fRows[n]->update(context))
            continue;
        const PMReal old = top;
        top = fRows[n]->moveToTop(top) + 5.0;
        ++shown;
        logMessageInCategory(DTP_POS, kLogDebug, kFramePaletteCategory, "Row %d (%d), %f - %f\n", shown, static_cast<int>(n), old,
                             top);
    }
    IControlView* panel = support::ownControlView(this);
    if (!panel)
        return;
    const PMReal wanted = top + 21.0;
    // The panel is only made taller here. If the last top is 30, the wanted bottom is 51, and a
    // panel already reaching 80 is left as it is. The small tolerance keeps rounding from
    // triggering a resize.
    if (panel->GetFrame().bottom < wanted - 1e-8)
        support::fitBottom(panel, wanted);
}

void inTOVAUITemplateFramePaletteObserver::update(Subject* subject)
{
    if (subject == &DbConnectionChange) {
        InterfacePtr<IinTOVAUISuite> suite = support::queryActiveSuite();
        FrameRowContext context(suite.get(), nullptr);
        for (TOVAFTemplate::WidgetRow* row : fRows)
            row->update(context);
        // Repeats the type 4 rule of showTemplateType, because this branch refreshes the rows
        // without touching the type label.
        if (context.templateType() == 4)
            ensureFrameIDs();
    } else if (subject == &DbTemplateTypeChange) {
        InterfacePtr<IinTOVAUISuite> suite = support::queryActiveSuite();
        // A type change refreshes the label, and the frame IDs for type 4, but does not go through
        // storeValues or layoutRows.
        FrameRowContext context(suite.get(), support::ownControlView(this));
        showTemplateType(context);
    }
}

namespace {
CREATE_PMINTERFACE(inTOVAUITemplateFramePaletteObserver, inTOVAUIImpl::kTemplateFramePaletteObserver);
}
