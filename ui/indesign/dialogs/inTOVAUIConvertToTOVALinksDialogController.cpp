/*
 * Runs a dialog whose settings live in one shared state. prepare() fills that state before the
 * dialog opens, and InitializeDialogFields then shows and stacks the rows that suit the kind of
 * selection. While the dialog is open, its observer passes each changed control to updateRows,
 * which puts frame options into the controller's own context and text tag options straight into
 * the shared place data. ApplyDialogFields copies the frame options to the shared state, while
 * cancelling just sets the convert mode to 2. The remaining code registers the classes and the
 * widget template.
 */
#include "ui/indesign/dialogs/inTOVAUIConvertToTOVALinksDialogController.h"

#include "host/FactoryList.h"
#include "host/Documents.h"
#include "host/Session.h"
#include "host/text/Text.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "ui/indesign/actions/IinTOVAUISuite.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/panels/inTOVAUITemplateResources.h"
#include "ui/indesign/panels/inTOVAUITemplateSupport.h"

using namespace host;
namespace support = inTOVAUITemplateSupport;

namespace {

constexpr const char* kCategory = "inTOVAUIConvertToTOVALinksDialogController";
// The constructor and dialog() both use these IDs, so the wrappers find the controls that the
// template creates.
constexpr uint32_t kColourLabelID = 0xa7c00;
constexpr uint32_t kColourID = 0xa7c01;

// The dialog's place data converts text: its current item is of text type 1.
bool convertsText()
{
    // The index is tested before the text type is asked for. With an empty item list even index 0
    // fails the test, and the answer is false.
    const dtpPlaceData& data = inTOVAUIConvertToTOVALinksDialogController::state().fPlaceData;
    return data.fCurrentItem < data.fPlaceItems.size() && data.getCurrentTextType() == 1;
}

// The swatch names of the front document, else of the application.
std::vector<std::wstring> swatchNames()
{
    // A null context or a context without a document both lead to the application's swatches.
    InterfacePtr<IActiveContext> context(GetExecutionContextSession());
    IDocument* front = context ? context->GetContextDocument() : nullptr;
    InterfacePtr<IStyleTable> styles = front ? InterfacePtr<IStyleTable>(front->GetDocWorkSpace(), kStyleTableIID)
                                             : TextUtils::QueryWorkspaceStyleTable();
    std::vector<std::wstring> names;
    // Without a style table the list is empty, and the colour popup then offers just its blank
    // entry.
    if (!styles)
        return names;
    // A UID has a meaning only within its database, so the database must come from the same place
    // as the style table above.
    IDataBase* db = front ? front->GetDocWorkSpace().GetDataBase() : Session::Get()->GetWorkspaceDataBase();
    // A swatch without the swatch interface is left out, so the result can be shorter than the UID
    // list.
    for (UID swatch : styles->GetSwatches())
        if (InterfacePtr<ISwatch> info(UIDRef(db, swatch), kSwatchIID); info)
            names.push_back(info->GetName().GetWString());
    return names;
}

}  // namespace

ConvertToTOVALinksState& inTOVAUIConvertToTOVALinksDialogController::state()
{
    // Created on the first call and never deleted, so references to it stay valid until the
    // process ends and no destructor runs at exit.
    static ConvertToTOVALinksState* const shared = new ConvertToTOVALinksState();
    return *shared;
}

// Must run before the dialog opens. It also replaces a mode of 2 left by an earlier cancel, but
// does not touch fColourName, which is how the last colour comes back.
void inTOVAUIConvertToTOVALinksDialogController::prepare(IinTOVAUISuite* suite, const dtpPlaceData::PlaceItem& item)
{
    ConvertToTOVALinksState& shared = state();
    shared.fSuite = suite;
    // Old items go first: the asset frame branch below adds none, and convertsText() would
    // otherwise judge by what an earlier run left.
    shared.fPlaceData.clearPlaceItems();
    if (!suite) {
        shared.fConvertMode = 1;
        // Without a suite the object itself is placed, with a default attribute ID and text type
        // 0.
        shared.fPlaceData.addAttribPlace(item.fObject, dtpAttribID(), 0);
        return;
    }
    shared.fConvertMode = 0;
    suite->getinTOVAPageItemData(shared.fPageItemData);
    if (suite->canApplyinTOVATemplateAssetFrameData()) {
        // Set after the suite has filled the page item data, so the item's attribute ID replaces
        // whatever the suite supplied.
        shared.fPageItemData.fAttribID = item.fAttribID;
        return;
    }
    // Types 1 to 3 pass unchanged and anything else becomes 0: 3 stays 3, while 4 and -1 both give
    // 0.
    const int32_t textType = item.fTextType >= 1 && item.fTextType <= 3 ? item.fTextType : 0;
    shared.fPlaceData.addAttribPlace(dtpTOVAObjectRef(), item.fAttribID, textType);
}

inTOVAUIConvertToTOVALinksDialogController::ConvertRepeatSepRow::ConvertRepeatSepRow(uint32_t textID,
                                                                                      uint32_t labelID)
    : TextEntryRow(textID, labelID, &dtpPlaceData::fRepeatSeparator)
{
}

// Refuses tag kind 1 and accepts the others while text is converted. Kind 3, for example, gets
// this row but not the transformation row, which needs kind 2.
bool inTOVAUIConvertToTOVALinksDialogController::ConvertRepeatSepRow::isApplicable(int32_t tagKind) const
{
    return tagKind != 1 && convertsText();
}

bool inTOVAUIConvertToTOVALinksDialogController::ConvertTransformationRow::isApplicable(int32_t tagKind) const
{
    return tagKind == 2 && convertsText();
}

// Tag rows take the ID of the control first and that of its label second, as 0xa7b2a and 0xa7be0
// in dialog(). The two vectors hold addresses of this object's own members, and their order is the
// order of the rows on screen, top to bottom. A new row must be added to one of them, or it is
// never attached, stored or laid out.
inTOVAUIConvertToTOVALinksDialogController::inTOVAUIConvertToTOVALinksDialogController(Boss* boss)
    : CDialogController(boss),
      fColourLabel(WidgetID(kColourLabelID)),
      fColour(WidgetID(kColourID)),
      fDeleteBefore(0xa7b2a, 0xa7be0, &dtpPlaceData::fDeleteBefore),
      fDeleteAfter(0xa7b2c, 0xa7b2b, &dtpPlaceData::fDeleteAfter),
      fDefaultText(0xa7b2e, 0xa7b2d),
      fTransformation(0xa7b32, 0xa7b31),
      fRepeatSeparator(0xa7b30, 0xa7b2f),
      fTagRows{&fDeleteBefore, &fDeleteAfter, &fDefaultText, &fTransformation, &fRepeatSeparator},
      fFrameRows{&fDeleteNoContent, &fKeepWithNext,    &fFitHeight,       &fAlignMountBottom,
                 &fRightToLeft,     &fSplitFrame,      &fAssetOption,     &fAssetScale,
                 &fFitFrameToAsset, &fAssetAlignment,  &fTileAcross,      &fMaxDistance}
{
}

inTOVAUIConvertToTOVALinksDialogController::~inTOVAUIConvertToTOVALinksDialogController() = default;

// Decides which rows apply, then stacks them from the top so that hidden rows leave no gaps.
void inTOVAUIConvertToTOVALinksDialogController::InitializeDialogFields(IActiveContext*)
{
    ConvertToTOVALinksState& shared = state();
    DialogControllerIPanelControlDataAdaptor adaptor(this);
    IinTOVAUISuite* suite = shared.fSuite;
    // With no suite these three flags are all false.
    const bool graphic = suite && suite->canApplyinTOVATemplateAssetFrameData();
    const bool text = suite && suite->canApplyinTOVATemplateTextFrameData();
    const bool inside = suite && suite->isTextSelectionInFrame();
    // The context is rebuilt from the suite at each opening, then given the attribute ID that
    // prepare() settled on.
    fContext = TOVAFTemplate::FrameRowContext(suite, nullptr);
    fContext.fPageItemData.fAttribID = shared.fPageItemData.fAttribID;

    const bool document = shared.fConvertMode == 1;
    // The wrappers are bound to their controls before being shown, hidden or moved.
    fColourLabel.activate(adaptor);
    fColour.activate(adaptor);
    fColourLabel.setVisible(document);
    fColour.setVisible(document);
    PMReal top = 5.0;
    if (document) {
        fColourLabel.moveToTop(5.0);
        fColour.moveToTop(5.0);
        fColour.clear();
        // The blank entry at index 0 stands for no colour; updateRows turns that index back into
        // an empty name.
        fColour.addString(L" ");
        for (const std::wstring& name : swatchNames())
            fColour.addString(name);
        if (shared.fColourName.empty())
            fColour.deselect(false);
        else
            fColour.selectString(shared.fColourName, false);
        // In document mode both loops below hide their rows, so this value just sets the dialog's
        // height: a popup ending at 25 gives 30 here and 53 in fitBottom.
        top = fColour.getBottom() + 5.0;
    }

    int32_t shown = 0;
    // Places one row at the running top and moves the top on. If moveRowTo returns 25, the next
    // row starts at 30. The shown counter serves the log alone.
    auto stack = [&](const std::vector<inTOVAWidget*>& widgets) {
        const PMReal old = top;
        top = support::moveRowTo(widgets, top) + 5.0;
        logMessageInCategory(DTP_POS, kLogDebug, kCategory, "Row %d, %f - %f\n", ++shown, old, top);
    };
    // Tag rows need a text frame selection. A row whose update() returns false is not stacked and
    // takes up no height.
    for (TOVACTemplate::WidgetRow* row : fTagRows) {
        row->activate(adaptor);
        if (document || !text)
            row->setViewState(0);
        else if (row->update(shared.fPlaceData, nullptr, nullptr))
            stack(row->widgets());
    }
    for (TOVAFTemplate::WidgetRow* row : fFrameRows) {
        row->activate(adaptor);
        // Frame options are dropped altogether for a document or for text selected inside a frame.
        // Otherwise an asset frame loses the split option, and a text frame loses tiling and
        // maximum distance.
        const bool hidden = document || inside || (graphic && row == &fSplitFrame) ||
                            (text && (row == &fTileAcross || row == &fMaxDistance));
        if (hidden)
            row->setViewState(0);
        else if (row->update(fContext))
            stack(row->widgets());
    }
    support::fitBottom(support::ownControlView(this), top + 23.0);
}

// Frame options reach the shared state here and not earlier, so a cancelled dialog leaves the page
// item data as prepare() set it. Tag rows are stored once more with no changed control, whether
// visible or not.
void inTOVAUIConvertToTOVALinksDialogController::ApplyDialogFields(IActiveContext*, const WidgetID&)
{
    ConvertToTOVALinksState& shared = state();
    shared.fPageItemData = fContext.fPageItemData;
    for (TOVACTemplate::WidgetRow* row : fTagRows)
        row->store(shared.fPlaceData, nullptr, shared.fSuite);
}

// Nothing else is undone: tag values and the colour were already written by updateRows, so the
// caller has to look at the mode before using the state.
void inTOVAUIConvertToTOVALinksDialogController::UserCancelled()
{
    state().fConvertMode = 2;
}

// The label is activated but not attached, since it is never a source of changes.
void inTOVAUIConvertToTOVALinksDialogController::attachRows(const ObserverIPanelControlDataAdaptor& adaptor)
{
    fColourLabel.activate(adaptor);
    fColour.attach(adaptor);
    for (TOVAFTemplate::WidgetRow* row : fFrameRows)
        row->attach(adaptor);
    for (TOVACTemplate::WidgetRow* row : fTagRows)
        row->attach(adaptor);
}

// Mirrors attachRows and needs an adaptor for the same panel.
void inTOVAUIConvertToTOVALinksDialogController::detachRows(const ObserverIPanelControlDataAdaptor& adaptor)
{
    fColourLabel.deactivate();
    fColour.detach(adaptor);
    for (TOVAFTemplate::WidgetRow* row : fFrameRows)
        row->detach(adaptor);
    for (TOVACTemplate::WidgetRow* row : fTagRows)
        row->detach(adaptor);
}

// Works in two passes, storing first and updating second, so that each row's update sees the
// values all rows have stored. Rows are not stacked again here.
void inTOVAUIConvertToTOVALinksDialogController::updateRows(ClassID change, IControlView* changed)
{
    ConvertToTOVALinksState& shared = state();
    // The null test keeps a missing control from matching a colour popup that has no view. Any
    // message from the popup ends here, though just the popup change is stored.
    if (changed && changed == fColour.getControlView()) {
        if (change == kPopupChangeStateMessage)
            shared.fColourName = fColour.getSelection() == 0 ? std::wstring() : fColour.getText();
        return;
    }
    // When the transformation row reports the typed text as resolved, the passes below are
    // skipped.
    if (change == kTextChangeStateMessage && fTransformation.resolveTransformationText(changed, shared.fPlaceData))
        return;
    // Rows without a visible widget are passed over, so options that do not apply to the selection
    // cannot write their values.
    for (TOVAFTemplate::WidgetRow* row : fFrameRows)
        if (row->hasVisibleWidget())
            row->storeValue(fContext.fPageItemData, changed);
    for (TOVACTemplate::WidgetRow* row : fTagRows)
        if (row->hasVisibleWidget())
            row->store(shared.fPlaceData, changed, shared.fSuite);
    for (TOVAFTemplate::WidgetRow* row : fFrameRows)
        if (row->hasVisibleWidget())
            row->update(fContext);
    for (TOVACTemplate::WidgetRow* row : fTagRows)
        if (row->hasVisibleWidget())
            row->update(shared.fPlaceData, nullptr, nullptr);
}

namespace {

// Holds no state of its own: it finds the controller on each call and hands it the panel adaptor
// or the changed control.
class inTOVAUIConvertToTOVALinksDialogObserver : public CDialogObserver {
public:
    explicit inTOVAUIConvertToTOVALinksDialogObserver(Boss* boss) : CDialogObserver(boss) {}

    // Without a controller this returns before the base class attaches. AutoDetach tests the same
    // way, so the two stay in step.
    void AutoAttach() override
    {
        inTOVAUIConvertToTOVALinksDialogController* controller = queryController();
        if (!controller)
            return;
        ObserverIPanelControlDataAdaptor adaptor(this);
        controller->attachRows(adaptor);
        CDialogObserver::AutoAttach();
    }
    void AutoDetach() override
    {
        inTOVAUIConvertToTOVALinksDialogController* controller = queryController();
        if (!controller)
            return;
        ObserverIPanelControlDataAdaptor adaptor(this);
        controller->detachRows(adaptor);
        CDialogObserver::AutoDetach();
    }
    // Changes for which changedControlOf gives no control skip the rows but still reach the base
    // class.
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override
    {
        inTOVAUIConvertToTOVALinksDialogController* controller = queryController();
        if (!controller)
            return;
        if (IControlView* changed = support::changedControlOf(subject, change))
            controller->updateRows(change, changed);
        CDialogObserver::Update(change, subject, protocol, changedBy);
    }

private:
    inTOVAUIConvertToTOVALinksDialogController* queryController() const
    {
        return support::ownController<inTOVAUIConvertToTOVALinksDialogController>(this, "queryController");
    }
};

// These implementation IDs must be the ones listed in sDialogClass below, which is how the host
// finds the two classes.
CREATE_PMINTERFACE(inTOVAUIConvertToTOVALinksDialogController, inTOVAUIImpl::kConvertToTOVALinksDialogController);
CREATE_PMINTERFACE(inTOVAUIConvertToTOVALinksDialogObserver, inTOVAUIImpl::kConvertToTOVALinksDialogObserver);

// Puts controller and observer on one boss derived from the host's dialog boss.
const BossRegistration sDialogClass{
    ClassID(inTOVAUIClass::kConvertToTOVALinksDialogBoss),
    "kinTOVAUIConvertToTOVALinksDialogBoss",
    kDialogBoss,
    {{kDialogControllerIID, ImplementationID(inTOVAUIImpl::kConvertToTOVALinksDialogController)},
     {IObserver::kDefaultIID, ImplementationID(inTOVAUIImpl::kConvertToTOVALinksDialogObserver)}}};

using namespace inTOVAUITemplateResources;

// Row positions are starting values, as InitializeDialogFields moves the rows it shows. The IDs
// have to match those the constructor and the row classes use.
WidgetSpec dialog()
{
    RowColumn rows(25);
    std::vector<WidgetSpec> widgets = {
        label(kColourLabelID, rows.at(0, 5, 120)),   dropDown(kColourID, rows.at(0, 120, 300)),
        label(0xa7be0, rows.at(1, 5, 120)),           number(0xa7b2a, rows.at(1, 120, 200)),
        label(0xa7b2b, rows.at(2, 5, 120)),           number(0xa7b2c, rows.at(2, 120, 200)),
        label(0xa7b2d, rows.at(3, 5, 120)),           edit(0xa7b2e, rows.at(3, 120, 300)),
        label(0xa7b31, rows.at(4, 5, 120)),           edit(0xa7b32, rows.at(4, 120, 300)),
        label(0xa7b2f, rows.at(5, 5, 120)),           edit(0xa7b30, rows.at(5, 120, 300)),
        checkBox(0xa7b33, rows.at(6, 5, 300), "0xa7b00kinTOVATPDeleteNoContentKey"),
        checkBox(0xa7b34, rows.at(7, 5, 300), "0xa7b00kinTOVATPKeepWithNextKey"),
        checkBox(0xa7b36, rows.at(8, 5, 300), "0xa7b00kinTOVATPFitHeightKey"),
        checkBox(0xa7b47, rows.at(9, 5, 300), "0xa7b00kinTOVATPAlignMountBottomKey"),
        checkBox(0xa7b48, rows.at(10, 5, 300), "0xa7b00kinTOVATPRightToLeftKey"),
        label(0xa7b3f, rows.at(11, 5, 120)),          dropDown(0xa7b35, rows.at(11, 120, 300), splitEntries()),
        label(0xa7b37, rows.at(12, 5, 120)),          dropDown(0xa7b38, rows.at(12, 120, 300), assetOptionEntries()),
        label(0xa7b39, rows.at(13, 5, 120)),          number(0xa7b3a, rows.at(13, 120, 260)),
        label(0xa7b3b, rows.at(13, 265, 300), "%"),
        checkBox(0xa7b3c, rows.at(14, 5, 300), "0xa7b00kinTOVATPFitFrameToAssetKey"),
        label(0xa7b3d, rows.at(15, 5, 120)),          dropDown(0xa7b3e, rows.at(15, 120, 300), alignmentEntries()),
        checkBox(0xa7b42, rows.at(16, 5, 300), "0xa7b00kinTOVATPTileAcrossKey"),
        label(0xa7b43, rows.at(17, 5, 120)),          number(0xa7b44, rows.at(17, 120, 300)),
        okButton({320, 5, 390, 25}),                  cancelButton({320, 35, 390, 55}),
    };
    // The height of 560 is also a starting value, replaced by fitBottom when the dialog is
    // initialised.
    return {ClassID(inTOVAUIClass::kConvertToTOVALinksDialogBoss), WidgetID(), {0, 0, 400, 560},
            "0xa7b00kinTOVAUIConvertToTOVATagsKey", true, true, 0, {}, {}, std::move(widgets)};
}

const ViewResourceRegistration sDialog(0xa7b00, inTOVAUIConvertToTOVALinksDialogController::kDialogRsrc, dialog());

}  // namespace
