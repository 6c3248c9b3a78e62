// Frame option rows whose lists are built at run time (frame types, data
// sources, node filters, asset references) or whose values are encoded (the
// asset size option, its scale and the fit frame to asset box).
#include "ui/indesign/panels/inTOVAUIFrameRows.h"

#include "host/Strings.h"
#include "logic/core/dtpLog.h"
#include "logic/server/dtpAttributeGroupDetail.h"
#include "ui/indesign/actions/IinTOVAUISuite.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/panels/inTOVAUITemplateSupport.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/indtpUIDBInterface.h"

#include <cmath>

using namespace host;
using inTOVAUITemplateSupport::queryActiveSuite;
using inTOVAUITemplateSupport::translate;

namespace TOVAFTemplate {

namespace {

// One choice of the frame type drop-down: the number stored as fFrameType, the string key that is
// translated for display, and the template type under which the entry is offered.
struct FrameType {
    int32_t type;
    const char* key;
    int32_t templateType;
};
// The order here is the order in the drop-down. The type numbers have gaps and are split by
// template type, so a drop-down index is not a type: under template type 1 the index 1 means type
// 12, under template type 6 it means type 8. FrameTypeRow keeps fTypes to translate between the
// two.
const FrameType kFrameTypes[] = {
    {1, "0xa7b00kinTOVATPFurnitureKey", 4},
    {2, "0xa7b00kinTOVATPGalleyTextFrameKey", 4},
    {3, "0xa7b00kinTOVATPKeyLetterKey", 4},
    {4, "0xa7b00kinTOVATPImageLocationKey", 4},
    {5, "0xa7b00kinTOVATPModuleLocationKey", 4},
    {6, "0xa7b00kinTOVATPTextLocationKey", 4},
    {7, "0xa7b00kinTOVATPObjectLocationKey", 4},
    {8, "0xa7b00kinTOVATPProductCNBeforeSplitKey", 6},
    {9, "0xa7b00kinTOVATPProductCNAfterSplitKey", 6},
    {12, "0xa7b00kinTOVATPPriceLocationKey", 1},
    {13, "0xa7b00kinTOVATPShowDetailKey", 1},
    {14, "0xa7b00kinTOVATPHideDetailKey", 1},
    {15, "0xa7b00kinTOVATPDetailViewKey", 1},
    {16, "0xa7b00kinTOVATPURLButtonKey", 1},
};

// Whether the selection may take a frame type.
bool frameTypeEnabled(int32_t type, IinTOVAUISuite& suite)
{
    // Type 0 is the blank entry, which stays selectable so that a type can be taken off any frame.
    // The types without a case of their own, such as 1 or 12, are open to asset, text and group
    // frames alike.
    switch (type) {
    case 0:
        return true;
    case 2:
    case 3:
    case 6:
        return suite.canApplyinTOVATemplateTextFrameData();
    case 4:
        return suite.canApplyinTOVATemplateAssetFrameData();
    case 15:
    case 16:
        return suite.canApplyinTOVATemplateActiveItemData();
    default:
        return suite.canApplyinTOVATemplateAssetFrameData() || suite.canApplyinTOVATemplateTextFrameData() ||
               suite.canApplyinTOVATemplateGroupFrameData();
    }
}

// The list is asked for on each call with the context that is current at that moment, so the rows
// using it follow a change of context.
const std::vector<dtpAttributeDetail>& assetReferences()
{
    return indtpUIDBInterface::getAssetReferenceList(dtpUIDBFacade::instance().getCurrentContextID());
}

// This ID marks a frame whose source is the pseudo children. DataSourceRow writes it for its
// second entry and DataFilterRow compares against it, so both have to take it from here. It is
// computed on the first call and then kept.
const std::wstring& pseudoChildrenSource()
{
    static const std::wstring source = dtpAttribID::pseudoChildrenAttribID(L"").fSourceRef.fID;
    return source;
}

// Only the fID part is kept, for comparison with the stored attribute. AssetReferenceRow needs it
// because its entry for the asset content carries an empty ID and so cannot be found by ID.
const std::wstring& assetContentID()
{
    static const std::wstring id = dtpAttribID::assetContentAttribID(dtpAttribID::SourceRefID()).fID;
    return id;
}

// Asset size options by drop-down index: with and without fitting.
constexpr int32_t kAssetOptions[4][2] = {{5, 9}, {8, 4}, {0, 6}, {1, 7}};

}  // namespace

// Both columns are searched, so the fitting and the plain variant of an option lead to the same
// drop-down entry: 0 and 6 both give index 2. An option outside the table gives -1, which callers
// must test before they pass the index to assetOptionValue().
int32_t assetOptionIndex(int32_t option)
{
    for (int32_t index = 0; index < 4; ++index)
        if (kAssetOptions[index][0] == option || kAssetOptions[index][1] == option)
            return index;
    return -1;
}

// The index is used unchecked and must be 0 to 3. The first column holds the fitting variant:
// index 2 gives 0 with fit and 6 without.
int32_t assetOptionValue(int32_t index, bool fit)
{
    return kAssetOptions[index][fit ? 0 : 1];
}

// These four numbers are the first column of kAssetOptions and must be changed together with it.
// An option that is not in the table counts as not fitting.
bool assetOptionFits(int32_t option)
{
    return option == 0 || option == 1 || option == 5 || option == 8;
}

// ---- FrameTypeRow ----

FrameTypeRow::FrameTypeRow()
    : WidgetRow(&fDropDown, &fLabel, &fOrder),
      fDropDown(WidgetID(0xa7b2b)),
      fLabel(WidgetID(0xa7b2a)),
      fOrder(WidgetID(0xa7b2c))
{
}

// The entry has to be appended before the mapping is written, since the new last index,
// getLength() - 1, is the key under which the type is stored.
void FrameTypeRow::addFrameType(const char* key, int32_t type)
{
    fDropDown.addString(translate(key));
    fTypes[fDropDown.getLength() - 1] = type;
}

// The drop-down and fTypes are cleared and filled together, as a leftover mapping would give an
// index the wrong type. The blank entry comes first with type 0, so update() can read
// fTypes.size() > 1 as "this template type has frame types".
void FrameTypeRow::buildFrameTypeList(const FrameRowContext& context)
{
    fDropDown.clear();
    fTypes.clear();
    fDropDown.addString(L" ");
    fTypes[fDropDown.getLength() - 1] = 0;
    for (const FrameType& type : kFrameTypes)
        if (type.templateType == context.templateType())
            addFrameType(type.key, type.type);
}

// An index without a mapping gives 0, the same type as the blank entry.
int32_t FrameTypeRow::getFrameType(int32_t index) const
{
    auto found = fTypes.find(index);
    return found == fTypes.end() ? 0 : found->second;
}

// Looks up the index for the stored type, the reverse of getFrameType(). With template type 1 and
// a stored type 13 the result is index 2. A type that belongs to another template type has no
// entry here, and the drop-down is then deselected instead of showing a wrong type.
void FrameTypeRow::loadFromData(const dtpTOVAPageItemDataHolder& data)
{
    int32_t index = -1;
    for (const auto& [entry, type] : fTypes)
        if (type == data.fFrameType) {
            index = entry;
            break;
        }
    if (index < 0)
        fDropDown.deselect(false);
    else
        fDropDown.select(index, false);
    fOrder.setValue(data.fFrameOrder, false);
}

// Replaces the base version because this row has two controls whose changes matter.
// WidgetRow::attach() observes just the first widget, and edits of the order number would go
// unnoticed.
void FrameTypeRow::attach(const ObserverIPanelControlDataAdaptor& adaptor)
{
    fDropDown.attach(adaptor);
    fOrder.attach(adaptor);
    fLabel.activate(adaptor);
}

void FrameTypeRow::detach(const ObserverIPanelControlDataAdaptor& adaptor)
{
    fDropDown.detach(adaptor);
    fOrder.detach(adaptor);
    fLabel.deactivate();
}

// Returns whether the template type has any frame types. The list must be rebuilt before that is
// tested and before the entries are enabled, since both steps go through fTypes.
bool FrameTypeRow::update(FrameRowContext& context)
{
    // When the change came from this row, nothing is rebuilt: reloading from the page item would
    // replace what the user has just chosen or typed with the stored value.
    IControlView* changed = context.fChangedControl;
    if (changed && (changed == fDropDown.getControlView() || changed == fOrder.getControlView()))
        return fTypes.size() > 1;
    buildFrameTypeList(context);
    const bool listed = fTypes.size() > 1;
    // Everything below asks the suite, so without one the widgets are hidden and the method ends
    // here.
    if (!context.fSuite) {
        for (inTOVAWidget* widget : fWidgets)
            widget->hide();
        return listed;
    }
    fLabel.setVisible(listed);
    fDropDown.setVisible(listed);
    // The order number is shown for template type 4 alone, the one with types 1 to 7.
    fOrder.setVisible(listed && context.templateType() == 4);
    // Entries the selection cannot take stay in the list but are disabled. For a selection that
    // accepts text frame data only, types 2, 3 and 6 are enabled and type 4 is not.
    for (const auto& [entry, type] : fTypes)
        fDropDown.enableItem(entry, frameTypeEnabled(type, *context.fSuite), false);
    // Read from the suite directly. The copy in the context is filled only if the selection passes
    // one of the tests in the FrameRowContext constructor.
    dtpTOVAPageItemDataHolder data;
    context.fSuite->getinTOVAPageItemData(data);
    loadFromData(data);
    return listed;
}

void FrameTypeRow::storeValue(dtpTOVAPageItemDataHolder& data, IControlView* changed)
{
    if (!changed)
        return;
    if (changed == fDropDown.getControlView()) {
        const int32_t index = fDropDown.getSelection();
        // An unmapped index is logged but not rejected: getFrameType() turns it into 0, so the
        // frame ends up without a type.
        if (fTypes.find(index) == fTypes.end())
            logMessage(DTP_POS, kLogInfo, "Frame type index not mapped %d\n", index);
        data.fFrameType = getFrameType(index);
    }
    // The fraction is cut off, not rounded: 2.9 is stored as 2.
    if (changed == fOrder.getControlView())
        data.fFrameOrder = static_cast<int32_t>(std::trunc(fOrder.getValue()));
}

// ---- FrameIDRow ----

FrameIDRow::FrameIDRow() : TextEntryRow(0xa7b2e, 0xa7b2d) {}

void FrameIDRow::loadFromData(const dtpTOVAPageItemDataHolder& data)
{
    fText.setText(data.fFrameID, false);
}

// Stores the ID if the suite accepts it. If not, the user is alerted, the data keeps its old ID
// and the field is set back to it, so that field and data agree again. Without an active suite the
// text is taken without that test.
void FrameIDRow::storeValue(dtpTOVAPageItemDataHolder& data, IControlView* changed)
{
    if (!isMainWidget(changed))
        return;
    const std::wstring text = fText.getText();
    InterfacePtr<IinTOVAUISuite> suite = queryActiveSuite();
    if (!suite || suite->canSetFrameIDTo(text)) {
        // A disabled field stores an empty ID, whatever text it still shows.
        data.fFrameID = fText.isEnabled() ? text : std::wstring();
        return;
    }
    alertErrorTranslated(DTP_POS, "0xa7b00kinTOVATPFrameIDInUseKey", false);
    fText.setText(data.fFrameID, false);
}

// ---- FrameContextRow ----

FrameContextRow::FrameContextRow()
    : WidgetRow(&fDropDown, &fLabel), fDropDown(WidgetID(0xa7be7), L" "), fLabel(WidgetID(0xa7be6))
{
}

void FrameContextRow::loadFromData(const dtpTOVAPageItemDataHolder& data)
{
    fDropDown.selectContext(data.fContextID, false);
}

// State 1 means shown but disabled. WidgetRow::update() does not load data in that case, so
// without the deselect the context of the previously selected frame would remain on display.
bool FrameContextRow::setViewState(int32_t state)
{
    if (state == 1)
        fDropDown.deselect(false);
    return WidgetRow::setViewState(state);
}

void FrameContextRow::storeValue(dtpTOVAPageItemDataHolder& data, IControlView* changed)
{
    if (isMainWidget(changed))
        data.setContextID(fDropDown.getSelectedContextID());
}

// ---- DataSourceRow ----

DataSourceRow::DataSourceRow() : DropDownListWithIDRow(0xa7b30, 0xa7b2f) {}

// Enabled by the same suite test as the check box of kDeleteNoContentOption.
bool DataSourceRow::isApplicable(const FrameRowContext& context)
{
    return context.fSuite && context.fSuite->isDeleteNoContentEnabled();
}

// The first two positions are fixed: loadFromData() and storeSelection() address them as index 0
// and 1, because both have an empty ID. Everything after them is identified by ID, so groups can
// be added or reordered there, but nothing may be inserted before.
void DataSourceRow::buildEntries()
{
    fDropDown.clear();
    fDropDown.addString(translate("0xa7b00kinTOVATPMountObject"), L"");
    fDropDown.addString(translate("0xa7b00kinTOVATPMountChildrenKey"), L"");
    const dtpContextID& context = dtpUIDBFacade::instance().getCurrentContextID();
    struct Group {
        const char* key;
        const std::vector<dtpAttributeDetail>& (*list)(const dtpContextID&);
    };
    const Group groups[] = {
        {"0xa7a00kTOVAAssetRefPseudoAttrKey", indtpUIDBInterface::getAssetReferenceList},
        {"0xa7a00kTOVAProductRefPseudoAttrKey", indtpUIDBInterface::getProductReferenceList},
        {"0xa7a00kTOVAClassificationRefPseudoAttrKey", indtpUIDBInterface::getClassificationReferenceList},
        {"0xa7a00kTOVAEntityRefPseudoAttrKey", indtpUIDBInterface::getEntityReferenceList},
    };
    // A group without types gets no heading either. With two asset reference types and nothing
    // else, index 2 is the heading and indexes 3 and 4 are the types.
    for (const Group& group : groups) {
        const std::vector<dtpAttributeDetail>& types = group.list(context);
        if (types.empty())
            continue;
        fDropDown.addString(L" --- " + translate(group.key) + L" --- ", L"");
        // The heading was appended last, hence getLength() - 1. It is disabled because
        // storeSelection() takes each index above 1 as a reference type, and a heading has no ID
        // to store.
        fDropDown.enableItem(fDropDown.getLength() - 1, false, false);
        for (const dtpAttributeDetail& type : types)
            fDropDown.addString(type.fName, type.fID.fID);
    }
}

// The empty source and the pseudo children are handled first and by index, as no entry carries an
// ID that would identify them.
void DataSourceRow::loadFromData(const dtpTOVAPageItemDataHolder& data)
{
    const std::wstring& source = data.fAttribID.fSourceRef.fID;
    if (source.empty())
        fDropDown.select(0, false);
    else if (source == pseudoChildrenSource())
        fDropDown.select(1, false);
    else
        fDropDown.selectID(source, false);
}

// Overrides the base version to refill the list. The refill is skipped if this drop-down caused
// the update, which keeps the user's choice. setViewState() has to come after the loading, since
// state 1 deselects the entry again. The result is true for a disabled row too, because it is
// still shown.
bool DataSourceRow::update(FrameRowContext& context)
{
    if (!context.fSuite || context.templateType() != 1)
        return setViewState(0);
    if (!isMainWidget(context.fChangedControl)) {
        buildEntries();
        loadFromData(context.fPageItemData);
    }
    setViewState(isApplicable(context) ? 2 : 1);
    return true;
}

void DataSourceRow::storeSelection(dtpTOVAPageItemDataHolder& data)
{
    InterfacePtr<IinTOVAUISuite> suite = queryActiveSuite();
    const int32_t index = fDropDown.getSelection();
    if (index == 0) {
        // A frame that cannot take asset data loses its whole attribute ID here. An asset frame
        // keeps its attribute, and only resetPseudoChildrenSourceRef() is applied to it.
        if (suite && !suite->canApplyinTOVATemplateAssetFrameData())
            data.fAttribID.clear();
        data.fAttribID.resetPseudoChildrenSourceRef();
    } else if (index == 1) {
        data.fAttribID.setSourceRef(pseudoChildrenSource(), L"");
    } else {
        const std::wstring id = fDropDown.getSelectedID();
        // Tells whether the chosen type comes from the asset reference group, as the drop-down
        // entry itself does not record its group.
        bool asset = false;
        for (const dtpAttributeDetail& type : assetReferences())
            asset = asset || type.fID.fID == id;
        // An asset frame with an asset reference as source shows the asset's content, so the
        // attribute is replaced first. The source is set afterwards, because this assignment
        // overwrites the source reference as well.
        if (asset && suite && suite->canApplyinTOVATemplateAssetFrameData())
            data.fAttribID = dtpAttribID::assetContentAttribID(dtpAttribID::SourceRefID());
        data.fAttribID.setSourceRef(id, L"");
    }
}

// ---- DataFilterRow ----

DataFilterRow::DataFilterRow() : DropDownListRow(0xa7b41, 0xa7b40) {}

// A node filter applies to the pseudo children source alone. With another source the row is shown
// disabled.
bool DataFilterRow::isApplicable(const FrameRowContext& context)
{
    return context.fPageItemData.fAttribID.fSourceRef.fID == pseudoChildrenSource();
}

// The filters are fetched anew on each load. The blank entry at index 0 stands for "no filter",
// which storeSelection() relies on.
void DataFilterRow::loadFromData(const dtpTOVAPageItemDataHolder& data)
{
    fDropDown.clear();
    fDropDown.addString(L" ");
    for (const std::wstring& filter : indtpUIDBInterface::getNodeFilters())
        fDropDown.addString(filter);
    fDropDown.selectString(data.fAttribID.fSourceRef.fNodeFilter, false);
}

void DataFilterRow::storeSelection(dtpTOVAPageItemDataHolder& data)
{
    // The blank entry's text is a space, so index 0 is stored as an empty string and not through
    // getText().
    data.fAttribID.fSourceRef.fNodeFilter = fDropDown.getSelection() == 0 ? std::wstring() : fDropDown.getText();
}

// ---- AssetReferenceRow ----

AssetReferenceRow::AssetReferenceRow() : DropDownListWithIDRow(0xa7be5, 0xa7b49) {}

// Index 0 is "no attribute" and index 1 the asset content. Both have an empty ID, so the asset
// content is selected by index and the reference types after it by ID.
void AssetReferenceRow::loadFromData(const dtpTOVAPageItemDataHolder& data)
{
    fDropDown.clear();
    fDropDown.addString(L" ", L"");
    fDropDown.addString(translate("0xa7a00kTOVAAssetContentAttrKey"), L"");
    for (const dtpAttributeDetail& type : assetReferences())
        fDropDown.addString(type.fName, type.fID.fID);
    const std::wstring& id = data.fAttribID.fID;
    if (id == assetContentID())
        fDropDown.select(1, false);
    else
        fDropDown.selectID(id, false);
}

// Each branch assigns a whole new attribute ID, which also replaces the source reference held in
// it. DataSourceRow, in contrast, mostly changes the source and leaves the attribute.
void AssetReferenceRow::storeSelection(dtpTOVAPageItemDataHolder& data)
{
    const int32_t index = fDropDown.getSelection();
    if (index == 0)
        data.fAttribID = dtpAttribID();
    else if (index == 1)
        data.fAttribID = dtpAttribID::assetContentAttribID(dtpAttribID::SourceRefID());
    else
        data.fAttribID = dtpAttribID(fDropDown.getSelectedID());
}

// ---- asset size rows ----

AssetOptionRow::AssetOptionRow() : DropDownListRow(0xa7b38, 0xa7b37) {}

// An option outside the table leaves the drop-down as it is.
void AssetOptionRow::loadFromData(const dtpTOVAPageItemDataHolder& data)
{
    const int32_t index = assetOptionIndex(data.getAssetSizeOption());
    if (index >= 0)
        fDropDown.select(index, false);
}

// Changes the kind of option but keeps the fit setting, which belongs to FitFrameToAssetRow. If 9
// is stored and index 2 is chosen, 9 does not fit, so 6 is stored; starting from 5 it would be 0.
void AssetOptionRow::storeSelection(dtpTOVAPageItemDataHolder& data)
{
    const int32_t index = fDropDown.getSelection();
    if (index < 0 || index > 3)
        return;
    // setAssetSize() takes option and value together, so the current value is read first and
    // handed back to keep the scale.
    const double value = data.getAssetSizeValue();
    data.setAssetSize(assetOptionValue(index, assetOptionFits(data.getAssetSizeOption())), &value);
}

AssetScaleRow::AssetScaleRow() : NumberEntryRow(0xa7b3a, 0xa7b39, 0xa7b3b) {}

void AssetScaleRow::loadFromData(const dtpTOVAPageItemDataHolder& data)
{
    const int32_t option = data.getAssetSizeOption();
    // Options 5 and 9 are the two variants of index 0, where the number is labelled as the scale
    // itself. For the others it is labelled as a maximum.
    fLabel.setPMString(PMString(option == 5 || option == 9 ? "0xa7b00kinTOVATPScaleKey"
                                                           : "0xa7b00kinTOVATPMaxScaleKey"),
                       false);
    const double value = data.getAssetSizeValue();
    // Values from 5 to 500 are shown, both limits included. Others leave the field empty: 4.9 is
    // not displayed, 5 is.
    if (value < 5 || value > 500)
        fNumber.setNoValue();
    else
        fNumber.setValue(value, false);
}

void AssetScaleRow::storeValue(dtpTOVAPageItemDataHolder& data, IControlView* changed)
{
    if (!isMainWidget(changed))
        return;
    const double value = fNumber.getValue();
    // The alert is only a warning and the value is stored all the same. It appears for 5 up to but
    // not including 25.
    if (value >= 5 && value < 25)
        alertErrorTranslated(DTP_POS, "0xa7b00kinTOVATPScaleWarningKey", false);
    data.setAssetSize(data.getAssetSizeOption(), &value);
}

FitFrameToAssetRow::FitFrameToAssetRow() : ProductTemplateCheckBoxRow(0xa7b3c) {}

// Fitting is not a field of its own but part of the size option, so the box is derived from the
// option. It ends up unchecked for an option outside the table.
void FitFrameToAssetRow::loadFromData(const dtpTOVAPageItemDataHolder& data)
{
    fCheckBox.setChecked(false, false);
    if (assetOptionFits(data.getAssetSizeOption()))
        fCheckBox.setChecked(true, false);
}

// Switches between the two columns of kAssetOptions and keeps index and scale. Unchecking the box
// with option 8 stored gives index 1 and stores 4. A hidden box counts as unchecked, and an option
// outside the table is left alone.
void FitFrameToAssetRow::storeValue(dtpTOVAPageItemDataHolder& data, IControlView* changed)
{
    if (!isMainWidget(changed))
        return;
    const int32_t index = assetOptionIndex(data.getAssetSizeOption());
    if (index < 0)
        return;
    const double value = data.getAssetSizeValue();
    data.setAssetSize(assetOptionValue(index, fCheckBox.isVisible() && fCheckBox.isChecked()), &value);
}

}  // namespace TOVAFTemplate
