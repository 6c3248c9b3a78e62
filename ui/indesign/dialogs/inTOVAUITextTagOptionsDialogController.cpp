/*
 * Collects the options of a new repeat or condition tag and creates the tag around the selected
 * text. The controller owns a set of option rows and one dtpPlaceData that they share. On opening,
 * the opener's flag fixes the tag kind, and the rows that apply to it are stacked from the top.
 * While the dialog is open, its observer writes the visible rows into the data after a control
 * changes and then refreshes them from it. OK stores the rows a last time and passes the data, as
 * a tag of the chosen kind, to the logic command. The widget IDs in the constructor and in the
 * dialog resource have to agree.
 */
#include "ui/indesign/dialogs/inTOVAUITextTagOptionsDialogController.h"

#include "host/FactoryList.h"
#include "host/LayoutCmds.h"
#include "host/Session.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "logic/indesign/commands/IinTOVALogicCmd.h"
#include "logic/tags/dtpCondRef.h"
#include "logic/tags/dtpRepeatRef.h"
#include "ui/indesign/actions/IinTOVAUISuite.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/panels/inTOVAUITemplateResources.h"
#include "ui/indesign/panels/inTOVAUITemplateSupport.h"

using namespace host;
using namespace TOVACTemplate;
namespace support = inTOVAUITemplateSupport;

namespace {
constexpr const char* kTextTagOptionsCategory = "inTOVAUITextTagOptionsDialogController";
}

// Each row is given the ID of its input and then that of its label, as built in dialog() below;
// the condition check box has no separate label. The order in fRows is also the order of stacking,
// storing and updating. fRows holds the addresses of this object's own members, so a copied
// controller would point into the original, and a new row takes effect only once it is listed
// there.
inTOVAUITextTagOptionsDialogController::inTOVAUITextTagOptionsDialogController(Boss* boss)
    : CDialogController(boss),
      fDeleteBefore(0xa7b2a, 0xa7be0, &dtpPlaceData::fDeleteBefore),
      fDeleteAfter(0xa7b2c, 0xa7b2b, &dtpPlaceData::fDeleteAfter),
      fDefaultText(0xa7b2e, 0xa7b2d),
      fRepeatSeparator(0xa7b30, 0xa7b2f, &dtpPlaceData::fRepeatSeparator),
      fCondition(0xa7b36, &dtpPlaceData::fConditionFlag),
      fFirstLineStyle(0xa7b3e, 0xa7b3d, kL1S),
      fOddLineStyle(0xa7b40, 0xa7b3f, kOLS),
      fEvenLineStyle(0xa7b3a, 0xa7b39, kELS),
      fLastOddLineStyle(0xa7b44, 0xa7b43, kLLOS),
      fLastEvenLineStyle(0xa7b46, 0xa7b45, kLLES),
      fNodeFilter(0xa7be7, 0xa7be6),
      fRows{&fDeleteBefore,  &fDeleteAfter,      &fDefaultText,      &fRepeatSeparator,
            &fCondition,     &fFirstLineStyle,   &fOddLineStyle,     &fEvenLineStyle,
            &fLastOddLineStyle, &fLastEvenLineStyle, &fNodeFilter}
{
}

inTOVAUITextTagOptionsDialogController::~inTOVAUITextTagOptionsDialogController() = default;

void inTOVAUITextTagOptionsDialogController::InitializeDialogFields(IActiveContext*)
{
    DialogControllerIPanelControlDataAdaptor adaptor(this);
    InterfacePtr<IBoolData> repeat(this, kDialogBoolDataIID);
    // A set flag gives kind 0, a repeat tag. A cleared flag, or no flag interface on the dialog,
    // gives kind 1, a condition tag. This must be settled before the loop, because the rows are
    // updated from fPlaceData.
    fPlaceData.fWholeObjectTagKind = repeat && repeat->Get() ? 0 : 1;
    PMReal top = 5;
    int32_t shown = 0;
    // Every row is bound to its widgets, but only those whose update returns true take up space.
    // top moves on just for them, so a row that does not apply leaves no gap, and shown counts
    // from 1 for the first stacked row.
    for (WidgetRow* row : fRows) {
        row->activate(adaptor);
        if (row->update(fPlaceData, nullptr, nullptr))
            top = stackRow(*row, top, ++shown, kTextTagOptionsCategory);
    }
    // The dialog's lower edge follows the last stacked row with 23 units to spare. If no row were
    // shown, top would still be 5 and the edge would be set to 28.
    support::fitBottom(support::ownControlView(this), top + 23);
}

void inTOVAUITextTagOptionsDialogController::ApplyDialogFields(IActiveContext*, const WidgetID&)
{
    // Both the suite and the logic command are obtained before anything is stored. If either is
    // missing, the assert is logged and the method ends with no tag created and fPlaceData as it
    // was.
    InterfacePtr<IinTOVAUISuite> suite = support::queryActiveSuite();
    if (!suite) {
        logSoftwareAssert(DTP_POS, "inTOVAUISuite");
        return;
    }
    InterfacePtr<IinTOVALogicCmd> logic(QueryUtils<IinTOVALogicCmd>());
    if (!logic) {
        logSoftwareAssert(DTP_POS, "logicCmd");
        return;
    }
    // Stores once more, so the tag is built from what the controls hold at OK and not from the
    // last change notice.
    for (WidgetRow* row : fRows)
        row->store(fPlaceData, nullptr, nullptr);
    UIDRef story;
    int64_t start = 0, end = 0;
    suite->getTemplateTextSelection(story, start, end);
    // The kind set at opening decides both the tag class and the argument passed on, so the two
    // cannot disagree: 0 goes with dtpRepeatRef, anything else with dtpCondRef.
    const int32_t kind = fPlaceData.fWholeObjectTagKind;
    if (kind == 0) {
        const dtpRepeatRef tag(fPlaceData, nullptr);
        logic->createTag(story, static_cast<int32_t>(start), static_cast<int32_t>(end), kind, tag);
    } else {
        const dtpCondRef tag(fPlaceData);
        logic->createTag(story, static_cast<int32_t>(start), static_cast<int32_t>(end), kind, tag);
    }
}

namespace {

// Reaches the rows through the dialog's controller.
class inTOVAUITextTagOptionsDialogObserver : public CDialogObserver {
public:
    explicit inTOVAUITextTagOptionsDialogObserver(Boss* boss) : CDialogObserver(boss) {}

    void AutoAttach() override
    {
        ObserverIPanelControlDataAdaptor adaptor(this);
        // Without a controller the rows are skipped, but the base class is still attached, so its
        // own handling of the dialog is kept.
        if (inTOVAUITextTagOptionsDialogController* controller = queryController())
            for (WidgetRow* row : controller->rows())
                row->attach(adaptor);
        CDialogObserver::AutoAttach();
    }
    void AutoDetach() override
    {
        // Mirrors AutoAttach over the same row list, so a row added to fRows is attached and
        // detached without a change here.
        ObserverIPanelControlDataAdaptor adaptor(this);
        if (inTOVAUITextTagOptionsDialogController* controller = queryController())
            for (WidgetRow* row : controller->rows())
                row->detach(adaptor);
        CDialogObserver::AutoDetach();
    }
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override
    {
        if (support::changedControlOf(subject, change)) {
            if (inTOVAUITextTagOptionsDialogController* controller = queryController()) {
                // Every shown row writes, then every shown row follows the data.
                dtpPlaceData& data = controller->placeData();
                // Two passes are needed because the rows share one data object. fDeleteBefore is
                // first in the list and fCondition fifth: in a single loop the first row would be
                // refreshed before the check box had written its new state. Hidden rows are left
                // out, so their controls do not overwrite the data.
                for (WidgetRow* row : controller->rows())
                    if (row->hasVisibleWidget())
                        row->store(data, nullptr, nullptr);
                for (WidgetRow* row : controller->rows())
                    if (row->hasVisibleWidget())
                        row->update(data, nullptr, nullptr);
            }
        }
        // Runs for every change, whether or not a row was involved, because the base class reacts
        // to the dialog's buttons here.
        CDialogObserver::Update(change, subject, protocol, changedBy);
    }

private:
    // May return null; the callers test the result before they touch the rows.
    inTOVAUITextTagOptionsDialogController* queryController() const
    {
        return support::ownController<inTOVAUITextTagOptionsDialogController>(this, "queryController");
    }
};

CREATE_PMINTERFACE(inTOVAUITextTagOptionsDialogController, inTOVAUIImpl::kTextTagOptionsDialogController);
CREATE_PMINTERFACE(inTOVAUITextTagOptionsDialogObserver, inTOVAUIImpl::kTextTagOptionsDialogObserver);

// Puts the controller and the observer on the same boss. The observer depends on this, since it
// looks for the controller on its own object.
const BossRegistration sDialogClass{
    ClassID(inTOVAUIClass::kTextTagOptionsDialogBoss),
    "kinTOVAUITextTagOptionsDialogBoss",
    kDialogBoss,
    {{kDialogControllerIID, ImplementationID(inTOVAUIImpl::kTextTagOptionsDialogController)},
     {IObserver::kDefaultIID, ImplementationID(inTOVAUIImpl::kTextTagOptionsDialogObserver)}}};

using namespace inTOVAUITemplateResources;

// Builds the widgets that the constructor's IDs refer to, with labels from 5 to 120 and inputs
// from 120 on. The row positions are only a start, as InitializeDialogFields stacks the shown rows
// anew.
WidgetSpec dialog()
{
    RowColumn rows(25);
    std::vector<WidgetSpec> widgets = {
        label(0xa7be0, rows.at(0, 5, 120)),      number(0xa7b2a, rows.at(0, 120, 200)),
        label(0xa7b2b, rows.at(1, 5, 120)),      number(0xa7b2c, rows.at(1, 120, 200)),
        label(0xa7b2d, rows.at(2, 5, 120)),      edit(0xa7b2e, rows.at(2, 120, 300)),
        label(0xa7b2f, rows.at(3, 5, 120)),      edit(0xa7b30, rows.at(3, 120, 300)),
        checkBox(0xa7b36, rows.at(4, 5, 300), "0xa7b00kinTOVATPConditionKey"),
        label(0xa7b3d, rows.at(5, 5, 120)),      dropDown(0xa7b3e, rows.at(5, 120, 300)),
        label(0xa7b3f, rows.at(6, 5, 120)),      dropDown(0xa7b40, rows.at(6, 120, 300)),
        label(0xa7b39, rows.at(7, 5, 120)),      dropDown(0xa7b3a, rows.at(7, 120, 300)),
        label(0xa7b43, rows.at(8, 5, 120)),      dropDown(0xa7b44, rows.at(8, 120, 300)),
        label(0xa7b45, rows.at(9, 5, 120)),      dropDown(0xa7b46, rows.at(9, 120, 300)),
        label(0xa7be6, rows.at(10, 5, 120)),     dropDown(0xa7be7, rows.at(10, 120, 300)),
        okButton({320, 5, 390, 25}),             cancelButton({320, 35, 390, 55}),
    };
    return {ClassID(inTOVAUIClass::kTextTagOptionsDialogBoss), WidgetID(), {0, 0, 400, 300},
            "0xa7b00kinTOVATPInsertCondKey", true, true, 0, {}, {}, std::move(widgets)};
}

const ViewResourceRegistration sTextTagOptionsDialog(0xa7b00, 3180, dialog());

}  // namespace
