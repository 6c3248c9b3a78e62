// The text tag option rows that work with the attribute tree: the attribute
// choice, the reference source, the price number and the panel's way of
// resolving a typed transformation.
#include "ui/indesign/panels/inTOVAUITemplatePanelObserver.h"

#include "logic/core/dtpLog.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/server/dtpAttributeGroupDetail.h"
#include "ui/indesign/actions/IinTOVAUISuite.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/actions/inTOVAUIFrameDataApply.h"
#include "ui/indesign/panels/inTOVAUITemplatePanel.h"
#include "ui/models/dtpAttrTreeController.h"
#include "ui/models/dtpAttrTreeFilter.h"
#include "ui/models/dtpAttrTreeModel.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/indtpUIDBInterface.h"

#include <cmath>

using namespace host;

namespace TOVACTemplate {

// ---- PriceNumberEntryRow ----

PriceNumberEntryRow::PriceNumberEntryRow(uint32_t numberID, uint32_t labelID)
    : WidgetRow(&fNumber, &fLabel), fNumber(WidgetID(numberID)), fLabel(WidgetID(labelID))
{
}

void PriceNumberEntryRow::loadFromData(const dtpPlaceData& data)
{
    fNumber.setValue(data.getCurrentAttribID().fPriceNumber, false);
    // The number is read back from the field and cut toward zero, so the shared controller gets a
    // whole number: 3.7 becomes 3.
    dtpAttrTreeController::instance().fPriceNumber = static_cast<int32_t>(std::trunc(fNumber.getValue()));
}

bool PriceNumberEntryRow::update(const dtpPlaceData& data, inTOVAAttribTreeWidget* tree, IControlView*)
{
    if (!isApplicable(data.fWholeObjectTagKind))
        return setViewState(0);
    // Without a tree there is nothing to ask, so the number is loaded as if it were needed. When
    // the tree does not need it, neither the field nor the controller's number is changed here.
    if (!tree || tree->isPriceNumberNeeded()) {
        loadFromData(data);
        return setViewState(2);
    }
    return setViewState(1);
}

void PriceNumberEntryRow::store(dtpPlaceData& data, IControlView* changed, IinTOVAUISuite*)
{
    if (!storesFor(changed))
        return;
    // The same truncated number goes to the place data and to the shared controller, so the two
    // agree after a store.
    const int32_t number = static_cast<int32_t>(std::trunc(fNumber.getValue()));
    data.setItemNumber(number);
    dtpAttrTreeController::instance().fPriceNumber = number;
}

// ---- the panel's transformation choice ----

void TransformationRow::resolveTransformationText(inTOVAAttribTreeWidget* tree, bool clear)
{
    // Clearing has to come before the snapshot below, so that fBeforeChoice then holds the empty
    // transformation and not the one just dropped.
    if (clear)
        fCurrent = dtpTransformation();
    fBeforeChoice = fCurrent;
    const std::wstring typed = fText.getText();
    // Empty text means no transformation. The lists from an earlier lookup stay as they are, and
    // choose() is not called.
    if (typed.empty()) {
        if (!fCurrent.fID.fID.empty() || !fCurrent.fName.empty() || !fCurrent.fStatus.empty())
            fCurrent = dtpTransformation();
        return;
    }
    // Text that still equals the current name needs no new lookup, so the current choice stands.
    if (typed == fCurrent.fName)
        return;
    // A lone asterisk asks for everything by way of an empty prefix. Other text is passed on as
    // typed, so "ab*" keeps its asterisk.
    const std::wstring prefix = typed == L"*" ? std::wstring() : typed;
    dtpAttrTreeController& controller = dtpAttrTreeController::instance();
    fGeneric = controller.listTransformations(prefix);
    // Without a tree the list is set to empty, so no entries from an earlier lookup remain when
    // choose() runs.
    fSpecific = tree ? controller.listTransformationsForPaths(prefix, tree->getSelectedNodes())
                     : std::vector<dtpTransformation>();
    choose();
}

// ---- AttributeTreeRow ----

namespace {

// A node that stands for a reference type carries no attribute of its
// own: reference types branch, reference category, the type itself.
bool isWithoutAttribute(const dtpIntPath& path)
{
    return path.size() == 3 && path[0] == dtpAttrTreeFilter::kReferenceTypes;
}

}  // namespace

AttributeTreeRow::AttributeTreeRow(uint32_t treeID) : WidgetRow(&fTree), fTree(WidgetID(treeID)) {}

void AttributeTreeRow::attach(const ObserverIPanelControlDataAdaptor& adaptor)
{
    // The wrapper is tied to its widget in the panel first; the root and the view adaptor are set
    // up after that.
    fTree.attach(adaptor);
    fTree.changeRoot(true);
    fTree.ensureViewAdaptor();
}

bool AttributeTreeRow::update(const dtpPlaceData& data, inTOVAAttribTreeWidget*, IControlView*)
{
    if (data.fWholeObjectTagKind != 2)
        return setViewState(0);
    dtpAttrTreeController& controller = dtpAttrTreeController::instance();
    dtpIntPath path;
    // Text types 1, 7 and 8 find their node from the whole place data, and type 3 finds it from
    // the attribute ID. Any other type leaves the path empty.
    switch (data.getCurrentTextType()) {
    case 1:
    case 7:
    case 8: {
        dtpAttrTreeFilter filter;
        filter.initOptions(false, false);
        // The controller's path is converted to the filter's key before it is handed to the tree.
        path = filter.getFilteredKey(controller.getPathForPlaceData(data));
        break;
    }
    case 3:
        path = controller.findAttribute(data.getCurrentAttribID());
        break;
    default:
        break;
    }
    // An empty path, from a failed lookup or another text type, leaves the tree showing what it
    // did. The row still gets state 2.
    if (!path.empty())
        fTree.showObject(path, false, true);
    return setViewState(2);
}

void AttributeTreeRow::store(dtpPlaceData& data, IControlView* changed, IinTOVAUISuite* suite)
{
    // A null control is refused here, unlike in ReferenceSourceRow::store, so a general store
    // without a changed widget does not touch the place items.
    if (!changed || changed != fTree.getControlView())
        return;
    const std::vector<dtpIntPath> selected = fTree.getSelectedNodes();
    dtpAttrTreeController& controller = dtpAttrTreeController::instance();
    if (suite && selected.size() == 1 && suite->canApplyinTOVATemplateAssetFrameData()) {
        dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
        const dtpIntPath& path = selected.front();
        if (model.holds(path) && model.getNode(path).fKind == dtpAttrTreeModel::kAttribute &&
            isWithoutAttribute(path)) {
            dtpTOVAPageItemDataHolder before;
            suite->getinTOVAPageItemData(before);
            dtpTOVAPageItemDataHolder after = before;
            after.fAttribID = model.getNode(path).fAttribID;
            // Each selected frame takes the attribute and keeps the rest of its own data.
            inTOVAUIFrameDataApply::applyChanges(before, after);
        }
    }
    // The old items go first, so the selection replaces them instead of adding to them. Three
    // selected nodes give three fill calls in selection order, and an empty selection just leaves
    // the items cleared.
    data.clearPlaceItems();
    for (const dtpIntPath& path : selected)
        controller.fillPlaceData(data, path, dtpTOVAObjectRef());
}

// ---- ReferenceSourceRow ----

namespace {

using ReferenceList = const std::vector<dtpAttributeDetail>& (*)(const dtpContextID&);
// The order is tied to the entries of the type list: type 1 uses index 0 and type 4 uses index 3.
// Reordering one without the other would offer references of the wrong kind.
const ReferenceList kReferenceLists[] = {
    indtpUIDBInterface::getAssetReferenceList,
    indtpUIDBInterface::getProductReferenceList,
    indtpUIDBInterface::getClassificationReferenceList,
    indtpUIDBInterface::getEntityReferenceList,
};

}  // namespace

ReferenceSourceRow::ReferenceSourceRow(uint32_t typeID, uint32_t referenceID)
    : WidgetRow(&fType, &fReference), fType(WidgetID(typeID)), fReference(WidgetID(referenceID))
{
}

void ReferenceSourceRow::attach(const ObserverIPanelControlDataAdaptor& adaptor)
{
    fType.attachObserver(adaptor, PMIID(1591));
    fReference.attachObserver(adaptor, PMIID(1591));
}

void ReferenceSourceRow::detach(const ObserverIPanelControlDataAdaptor& adaptor)
{
    fType.detach(adaptor);
    fReference.detach(adaptor);
}

// State 1 also resets both lists before the base class applies it. With the type back at entry 0,
// currentSourceRefText answers an empty text, so no earlier choice is stored later.
bool ReferenceSourceRow::setViewState(int32_t state)
{
    if (state == 1) {
        fType.select(0, false);
        fReference.deselect(false);
    }
    return WidgetRow::setViewState(state);
}

bool ReferenceSourceRow::update(const dtpPlaceData& data, inTOVAAttribTreeWidget* tree, IControlView* changed)
{
    return adaptToState(data, tree, changed);
}

bool ReferenceSourceRow::adaptToState(const dtpPlaceData& data, inTOVAAttribTreeWidget* tree, IControlView* changed)
{
    dtpAttrTreeController& controller = dtpAttrTreeController::instance();
    // For other tag kinds the controller's reference source is emptied too, because it is shared
    // and would otherwise outlive this row's use.
    if (data.fWholeObjectTagKind != 2) {
        controller.fReferenceSource.clear();
        return setViewState(0);
    }
    if (inTOVAUITemplatePanel::lastTemplateTypeShown() == 6 || (tree && !tree->isReferenceSourceAllowed()))
        return setViewState(1);
    const dtpAttribID& attribute = data.getCurrentAttribID();
    // When the type list itself was changed, its new selection must survive. The reference list
    // alone is refilled for that type, and the method returns before the type is set from the data
    // below.
    if (changed && changed == fType.getControlView()) {
        fillReferenceList(fType.getSelection(), attribute.fSourceRef.fID);
        return true;
    }
    setViewState(2);
    const bool section = attribute.fAttributeRef.fID == kTemplateSection;
    // A template section shows as type 5 and a missing source as type 0. Neither has references to
    // choose from, so the second list is emptied and disabled.
    if (section || attribute.fSourceRef.fID.empty()) {
        fType.select(section ? 5 : 0, false);
        fReference.clear();
        fReference.disable();
        fReference.deselect(false);
        return true;
    }
    const dtpContextID& context = dtpUIDBFacade::instance().getCurrentContextID();
    // The data hold the source's ID but not its type, so the four lists are searched in turn and
    // the first match decides. An ID found in the product list selects type 2 and fills the
    // references from that list.
    for (int32_t type = 1; type <= 4; ++type) {
        for (const dtpAttributeDetail& reference : kReferenceLists[type - 1](context)) {
            if (reference.fID.fID == attribute.fSourceRef.fID) {
                fType.select(type, false);
                fillReferenceList(type, attribute.fSourceRef.fID);
                return true;
            }
        }
    }
    // An ID found in none of the lists is logged, and neither list is given a new selection here.
    // The row still reports success.
    logMessage(DTP_POS, kLogWarning, "Source ref not matched %ls\n", attribute.fSourceRef.fID.c_str());
    return true;
}

void ReferenceSourceRow::fillReferenceList(int32_t type, const std::wstring& id)
{
    // The list is emptied before the range check, so entries of the former type never remain.
    // Types outside 1 to 4 have no index in kReferenceLists and end with a disabled list, which
    // currentSourceRefText reads as no source.
    fReference.clear();
    if (type < 1 || type > 4) {
        fReference.disable();
        fReference.deselect(false);
        return;
    }
    for (const dtpAttributeDetail& reference :
         kReferenceLists[type - 1](dtpUIDBFacade::instance().getCurrentContextID()))
        fReference.addString(reference.fName, reference.fID.fID);
    fReference.enable();
    // With an empty ID the refilled list gets no selection from here.
    if (!id.empty())
        fReference.selectID(id, false);
}

std::wstring ReferenceSourceRow::currentSourceRefText() const
{
    // Type 5 stands for the template section constant and needs no reference. Types 1 to 4 answer
    // the chosen reference's ID while that list is enabled, and everything else gives an empty
    // text.
    const int32_t type = fType.getSelection();
    if (type == 5)
        return kTemplateSection;
    if (type >= 1 && type <= 4 && fReference.isEnabled())
        return fReference.getSelectedID();
    return std::wstring();
}

void ReferenceSourceRow::store(dtpPlaceData& data, IControlView* changed, IinTOVAUISuite*)
{
    // A null control passes this test, so a general store writes the source as well. A change in
    // some other widget is ignored.
    if (changed && changed != fType.getControlView() && changed != fReference.getControlView())
        return;
    const std::wstring source = currentSourceRefText();
    // Data and controller receive the same text, including an empty one, which removes an earlier
    // source from the controller.
    data.setReferenceSource(source);
    dtpAttrTreeController::instance().fReferenceSource = source;
}

}  // namespace TOVACTemplate
