/*
 * Connects the template panel's rows with the tag at the text cursor, or, when there is no such
 * tag, with the placement record kept by the attribute tree. Notices end up in
 * HandleSelectionUpdate, which picks the data to work on, lets the rows store into it or lays them
 * out from it, and rewrites the tag in the text when the data changed. Such a rewrite causes
 * selection notices of its own, so fIgnore and the remembered caret are used to pass over them.
 * Layout is shared between the rows and the tree: the rows are stacked first, then the tree gives
 * or takes height until they fit. The control view at the end sets the panel's minimum size and
 * tells the observer about resizing.
 */
#include "ui/indesign/panels/inTOVAUITemplatePanelObserver.h"

#include "host/FactoryList.h"
#include "host/Session.h"
#include "host/Strings.h"
#include "host/ui/LayoutView.h"
#include "logic/core/dtpLog.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/indesign/data/IinTOVAPlaceData.h"
#include "logic/tags/dtpCondRef.h"
#include "logic/tags/dtpRepeatRef.h"
#include "logic/tags/dtpTextRef.h"
#include "ui/indesign/actions/IinTOVAUISuite.h"
#include "ui/indesign/dialogs/dtpTypeaheadSearchModel.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/panels/inTOVAUITemplatePanel.h"
#include "ui/indesign/panels/inTOVAUITemplateSupport.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"
#include "ui/models/dtpAttrTreeController.h"
#include "ui/models/dtpAttrTreeFilter.h"
#include "ui/models/dtpUIDBFacade.h"

#include <cmath>
#include <memory>

using namespace host;
using namespace TOVACTemplate;
namespace support = inTOVAUITemplateSupport;

namespace {

constexpr const char* kTemplatePanelCategory = "inTOVAUI::inTOVAUITemplatePanelObserver";
// Widgets whose changes HandleSelectionUpdate treats specially, on top of the storing that the
// rows do.
enum : uint32_t {
    kTransformationText = 0xa7b32,
    kAttributeTree = 0xa7b33,
    kReferenceType = 0xa7b35,
    kSearchButton = 0xa7be5,
};

// The tag that carries the data, by its kind.
std::unique_ptr<dtpRef> tagFor(const dtpPlaceData& data)
{
    if (data.fWholeObjectTagKind == 0)
        return std::make_unique<dtpRepeatRef>(data, nullptr);
    if (data.fWholeObjectTagKind == 1)
        return std::make_unique<dtpCondRef>(data);
    // Any kind other than 0 and 1 becomes a text tag, including 2, the value HandleSelectionUpdate
    // treats as no whole-object tag.
    return std::make_unique<dtpTextRef>(data, nullptr);
}

}  // namespace

// Several rows are given a pointer to a dtpPlaceData member, so one row class can serve different
// fields. fRows holds the addresses of the row members in stacking order, with the tree first; a
// new row has to be added there to be attached, stored and laid out.
inTOVAUITemplatePanelObserver::inTOVAUITemplatePanelObserver(Boss* boss)
    : inTOVAUIWidgetSelectionObserver(boss),
      fAttributeTree(kAttributeTree),
      fSeparator(0xa7b34),
      fContext(0xa7b38, 0xa7b37),
      fReferenceSource(kReferenceType, 0xa7b49),
      fDeleteBefore(0xa7b2a, 0xa7be0, &dtpPlaceData::fDeleteBefore),
      fDeleteAfter(0xa7b2c, 0xa7b2b, &dtpPlaceData::fDeleteAfter),
      fDefaultText(0xa7b2e, 0xa7b2d),
      fPriceNumber(0xa7b48, 0xa7b47),
      fTransformation(kTransformationText, 0xa7b31),
      fRepeatSeparator(0xa7b30, 0xa7b2f, &dtpPlaceData::fRepeatSeparator),
      fCondition(0xa7b36, &dtpPlaceData::fConditionFlag),
      fFirstLineStyle(0xa7b3e, 0xa7b3d, kL1S),
      fOddLineStyle(0xa7b40, 0xa7b3f, kOLS),
      fEvenLineStyle(0xa7b3a, 0xa7b39, kELS),
      fLastOddLineStyle(0xa7b44, 0xa7b43, kLLOS),
      fLastEvenLineStyle(0xa7b46, 0xa7b45, kLLES),
      fNodeFilter(0xa7be7, 0xa7be6),
      fRows{&fAttributeTree,  &fSeparator,     &fContext,       &fReferenceSource, &fDeleteBefore,
            &fDeleteAfter,    &fDefaultText,   &fPriceNumber,   &fTransformation,  &fRepeatSeparator,
            &fCondition,      &fFirstLineStyle, &fOddLineStyle, &fEvenLineStyle,   &fLastOddLineStyle,
            &fLastEvenLineStyle, &fNodeFilter},
      fSearch(WidgetID(kSearchButton)),
      fTemplateType(WidgetID(0xa7be8))
{
}

inTOVAUITemplatePanelObserver::~inTOVAUITemplatePanelObserver() = default;

void inTOVAUITemplatePanelObserver::AutoAttach()
{
    logMessageInCategory(DTP_POS, kLogDebug, kTemplatePanelCategory, "AutoAttach\n");
    ObserverIPanelControlDataAdaptor adaptor(this);
    for (TOVACTemplate::WidgetRow* row : fRows)
        row->attach(adaptor);
    fSearch.attach(adaptor);  // the protocol its presses are told on
    fTemplateType.activate(adaptor);
    // Must be set before the call below, since HandleSelectionUpdate returns at once while it is
    // false.
    fAttached = true;
    HandleSelectionUpdate(ClassID(), nullptr, PMIID(), nullptr);
    observe(&DbConnectionChange);
    observe(&DbTemplateTypeChange);
    inTOVAUIWidgetSelectionObserver::AutoAttach();
}

void inTOVAUITemplatePanelObserver::AutoDetach()
{
    logMessageInCategory(DTP_POS, kLogDebug, kTemplatePanelCategory, "AutoDetach\n");
    ObserverIPanelControlDataAdaptor adaptor(this);
    // Cleared before the rows let go of their widgets, so an update arriving during detachment
    // does no work on them.
    fAttached = false;
    for (TOVACTemplate::WidgetRow* row : fRows)
        row->detach(adaptor);
    fSearch.detach(adaptor);
    fTemplateType.deactivate();
    stopObserving(&DbConnectionChange);
    stopObserving(&DbTemplateTypeChange);
    inTOVAUIWidgetSelectionObserver::AutoDetach();
}

void inTOVAUITemplatePanelObserver::update(Subject* subject)
{
    // Both notices are handled as a selection change without a control, which reads the document's
    // type again and lays the rows out.
    if (subject == &DbConnectionChange || subject == &DbTemplateTypeChange)
        HandleSelectionUpdate(ClassID(), nullptr, PMIID(), nullptr);
}

// Tells whether the front document is a template and brings the panel in line with its type. The
// label and the tree are redone when the type differs from the last one shown; the result is
// worked out on every call.
bool inTOVAUITemplatePanelObserver::checkTemplateType()
{
    dtpTOVADocDataHolder data;
    support::frontDocumentData(data);
    const int32_t type = data.fTemplateType;
    int32_t& last = inTOVAUITemplatePanel::lastTemplateTypeShown();
    if (type != last) {
        last = type;
        const char* key = support::templateTypeKey(type);
        fTemplateType.setPMString(key ? PMString(key) : PMString(), false);
        if (support::isTemplateType(type)) {
            fSearch.enable();
            // The tree is emptied and given its root again because its contents belonged to the
            // previous type.
            fAttributeTree.tree().emptyTree();
            fAttributeTree.tree().changeRoot(true);
        }
    }
    if (support::isTemplateType(type))
        return true;
    // Without a template the search is disabled and the rows get view state 0. The false result
    // stops HandleSelectionUpdate before it looks at the selection.
    fSearch.disable();
    for (TOVACTemplate::WidgetRow* row : fRows)
        row->setViewState(0);
    return false;
}

// Decides whether a notice can stem from the panel's own rewrite of a tag. One that names a
// changed control comes from a widget and does not count. With no caret remembered, any other
// notice counts; otherwise the selection must be an empty one at exactly the remembered place in
// the same story.
bool inTOVAUITemplatePanelObserver::isRewriteNotice(ISubject* subject) const
{
    if (support::changedControlOf(subject))
        return false;
    if (fIgnoredCaret < 0)
        return true;
    InterfacePtr<IinTOVAUISuite> suite = support::queryActiveSuite();
    UIDRef story;
    // Starting at -1 makes the comparison fail when there is no text selection, as a remembered
    // caret is 0 or more at this point.
    int64_t start = -1, end = -1;
    if (suite && suite->isTextSelectionInFrame())
        suite->getTextSelection(false, story, start, end);
    return story == fIgnoredCaretStory && start == fIgnoredCaret && end == fIgnoredCaret;
}

// Works in a fixed order: pass over own notices, read the tag at the cursor, adjust dependent
// widgets, choose the working data, store or lay out, rewrite the tag if it changed, then refresh
// the rows or the tree.
void inTOVAUITemplatePanelObserver::HandleSelectionUpdate(ClassID change, ISubject* subject, PMIID, void*)
{
    // A host may send fewer notices for a rewrite than counted: the count
    // must not swallow the user's next selection or widget change.
    if (fIgnore > 0 && !isRewriteNotice(subject))
        fIgnore = 0;
    // With fIgnore at 2, two matching notices are passed over and the third is handled.
    // checkTemplateType stands before the count, so an attached panel follows a type change even
    // on a notice that is passed over.
    if (!fAttached || !checkTemplateType() || fIgnore > 0) {
        if (fIgnore > 0)
            --fIgnore;
        return;
    }
    logMessageInCategory(DTP_POS, kLogDebug, kTemplatePanelCategory, "Enter HandleSelectionUpdate %x\n", change.value);
    InterfacePtr<IinTOVAUISuite> suite = support::queryActiveSuite();
    IControlView* changed = support::changedControlOf(subject);
    const uint32_t changedID = changed ? changed->GetWidgetID().value : 0;
    inTOVAAttribTreeWidget* tree = &fAttributeTree.tree();

    // The tag at the cursor.
    dtpPlaceData tagData;
    UIDRef story;
    int64_t start = 0, end = 0;
    int32_t position = 0;
    bool editing = false;
    if (suite && suite->isTextSelectionInFrame())
        suite->getTextSelection(false, story, start, end);
    // Without a text selection the story has no database; tagData then keeps its initial values
    // and editing stays false.
    if (story.GetDataBase()) {
        InterfacePtr<IinTOVALogicDocCmd> command(inTOVAUIUtils::queryDocCommand());
        if (!command) {
            logSoftwareAssert(DTP_POS, "cmd");
            return;
        }
        tagData = command->getPageItemPlaceData(story, static_cast<int32_t>(start), static_cast<int32_t>(end),
                                                &position);
        // A tag is being edited when the current item lies within the place items or the kind is
        // not 2. Item 0 of one is a tag; item 0 of none with kind 2 is not.
        editing = tagData.fCurrentItem < tagData.fPlaceItems.size() || tagData.fWholeObjectTagKind != 2;
    }

    // These adjustments come before the storing below, so that the rows read widgets which already
    // agree with the new choice.
    if (changed) {
        if (changedID == kTransformationText && change == kTextChangeStateMessage) {
            fTransformation.resolveTransformationText(tree, false);
        } else if (changedID == kAttributeTree) {
            fTransformation.resolveTransformationText(tree, true);
        } else if (changedID == kReferenceType) {
            fReferenceSource.adaptToState(tagData, tree, changed);
        } else if (changedID == kSearchButton && change == kTrueStateMessage) {
            searchAttribute();
            return;
        }
    }

    // The working data: the tag's, or the tree's own placement record.
    dtpPlaceData* working = &tagData;
    dtpPlaceData copy;
    if (editing) {
        // The edits go into a copy because tagData is needed unchanged for the comparison that
        // decides whether to rewrite.
        copy = tagData;
        working = &copy;
    } else {
        if (IinTOVAPlaceData* record = tree->getPlaceData()) {
            // This points into the tree's own record, so what the rows store stays there after
            // this call. Its items are cleared and refilled from the selected nodes; without the
            // clearing, items of an earlier selection would pile up.
            working = &record->getPlaceData();
            working->clearPlaceItems();
            for (const dtpIntPath& path : tree->getSelectedNodes())
                dtpAttrTreeController::instance().fillPlaceData(*working, path, dtpTOVAObjectRef());
        }
    }

    // A widget change flows from the rows into the data, a selection change from the data into the
    // rows.
    if (changed) {
        for (TOVACTemplate::WidgetRow* row : fRows)
            row->store(*working, changed, suite.get());
    } else {
        layoutRows(*working);
    }

    // The text is touched only when a value really differs, which spares the document a needless
    // rewrite and the notices that follow it.
    if (editing && !dtpPlaceData::equals(*working, tagData)) {
        InterfacePtr<IinTOVALogicDocCmd> command(inTOVAUIUtils::queryDocCommand());
        if (!command) {
            logSoftwareAssert(DTP_POS, "cmd");
            return;
        }
        command->replaceSelection(story, static_cast<int32_t>(start), static_cast<int32_t>(end), *tagFor(*working));
        ++fIgnore;
        // -1 means no caret to compare with; it is replaced below if the caret is set.
        fIgnoredCaret = -1;
        if (suite && suite->hasSelectedStory()) {
            ++fIgnore;
            fIgnoredCaretStory = story;
            // The caret is remembered before setSelectedText is called, so a notice sent during
            // that call can already be matched. With position 12, both ends of the selection must
            // be 13.
            fIgnoredCaret = position + 1;
            suite->setSelectedText(position + 1, position + 1);
        }
    }

    if (changed) {
        // The reference type row was already adapted to the new choice above, so its change skips
        // this refresh.
        if (changedID != kReferenceType)
            for (TOVACTemplate::WidgetRow* row : fRows)
                row->update(*working, tree, changed);
    } else if (suite && suite->canApplyinTOVATemplateAssetFrameData()) {
        // For a selected asset frame the tree shows the attribute stored on that frame. The path
        // is first translated through the tree's filter; an empty result means there is nothing to
        // show, and the old selection is removed so it cannot be taken for the frame's.
        dtpTOVAPageItemDataHolder data;
        suite->getinTOVAPageItemData(data);
        const dtpIntPath path = dtpAttrTreeController::instance().setTemplateAttribute(data.fAttribID, true);
        const dtpIntPath shown = tree->getFilter().getFilteredKey(path);
        if (shown.empty())
            tree->deselectAll(false);
        else
            tree->showObject(shown, false, true);
    }
}

// Stacks the rows that update reports as shown, with stackRow returning where the next one begins,
// then fits the panel to the final y.
void inTOVAUITemplatePanelObserver::layoutRows(const dtpPlaceData& data)
{
    PMReal y = 5;
    int32_t count = 0;
    for (TOVACTemplate::WidgetRow* row : fRows)
        if (row->update(data, &fAttributeTree.tree(), nullptr))
            y = stackRow(*row, y, ++count, kTemplatePanelCategory);
    fitPanel(y);
}

void inTOVAUITemplatePanelObserver::fitPanel(PMReal y)
{
    IControlView* panel = support::ownControlView(this);
    if (!panel)
        return;
    inTOVAAttribTreeWidget& tree = fAttributeTree.tree();
    const PMReal bottom = panel->GetFrame().bottom;
    // The room left below the rows after a margin of 21; a negative value is what is missing. A
    // bottom of 400 with y at 329 gives 50, which a visible tree gains in height.
    const PMReal d = bottom - y - 21;
    if (bottom < y - 1e-8) {
        // When the rows reach past the panel, the tree shrinks first, provided more than 60 of its
        // height remains. With bottom 300 and y 329, d is -50: a tree 200 high goes to 150, but
        // one 100 high would drop to 50, so the panel is fitted to y instead.
        if (tree.isVisible() && tree.getHeight() + d > 60)
            setTreeBottom(tree.getBottom() + d);
        else
            support::fitBottom(panel, y);
    } else if (tree.isVisible()) {
        setTreeBottom(tree.getBottom() + d);
    }
}

// Changing the tree's height shifts what lies below it, so the rows are stacked again. This asks
// for visible widgets rather than calling update, so no data is needed, and it does not call
// fitPanel, which would lead back here.
void inTOVAUITemplatePanelObserver::setTreeBottom(PMReal bottom)
{
    fAttributeTree.tree().setBottom(bottom);
    PMReal y = 5;
    int32_t count = 0;
    for (TOVACTemplate::WidgetRow* row : fRows)
        if (row->hasVisibleWidget())
            y = stackRow(*row, y, ++count, kTemplatePanelCategory, true);
}

void inTOVAUITemplatePanelObserver::searchAttribute()
{
    dtpTypeaheadSearchModel& model = dtpTypeaheadSearchModel::instance();
    model.fAttributeSearch = true;
    // Cleared before the dialog opens, so a match chosen in an earlier search is not taken for a
    // new one.
    model.fChosenMatch = dtpTypeAheadMatch();
    inTOVAUIUtils::showDialogWithData(251, true, PMString("0xa7b00kinTOVASearchKey"));
    // The results are read as soon as the dialog call returns. No results, or a last one without a
    // name, leaves the tree as it was.
    if (model.fResults.empty() || model.fResults.back().fName.empty())
        return;
    const dtpIntPath path = dtpAttrTreeController::instance().getPathToSelectedResult(model.fChosenMatch, true);
    fAttributeTree.tree().showObject(path, true, true);
}

// The base class resizes first, so that the observer finds the new frame when it is told. The
// update carries an empty change and no subject, just as AutoAttach starts its first layout.
void inTOVATemplatePanelControlView::Resize(PMPoint dimensions, bool invalidate)
{
    PalettePanelView::Resize(dimensions, invalidate);
    InterfacePtr<IObserver> observer(this, IObserver::kDefaultIID);
    if (!observer) {
        logSoftwareAssert(DTP_POS, "observer");
        return;
    }
    observer->Update(ClassID(), nullptr, PMIID(), nullptr);
}

// Raises each side on its own to at least 207 by 244, so 150 by 300 becomes 207 by 300. The limits
// tested lie a hair below these, so a size short by mere rounding is kept.
PMPoint inTOVATemplatePanelControlView::ConstrainDimensions(PMPoint wanted) const
{
    if (wanted.x < 206.99999999)
        wanted.x = 207;
    if (wanted.y < 243.99999999)
        wanted.y = 244;
    return wanted;
}

namespace {
CREATE_PMINTERFACE(inTOVAUITemplatePanelObserver, inTOVAUIImpl::kTemplatePanelObserver);
CREATE_PMINTERFACE(inTOVATemplatePanelControlView, inTOVAUIImpl::kTemplatePanelControlView);
}  // namespace
