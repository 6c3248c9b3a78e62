// The frame option row framework, its generic rows and the rows of one
// field (check boxes, index drop-downs, number fields), the latter as data.
#include "ui/indesign/panels/inTOVAUIFrameRows.h"

#include "host/Strings.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"
#include "ui/indesign/actions/IinTOVAUISuite.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/panels/inTOVAUITemplateSupport.h"

#include <cmath>

using namespace host;

namespace TOVAFTemplate {

// Collects once what the rows need for an update. The document data is fetched even without a
// suite, while the page item data then keeps its default state.
FrameRowContext::FrameRowContext(IinTOVAUISuite* suite, IControlView* changedControl)
    : fSuite(suite), fChangedControl(changedControl)
{
    inTOVAUITemplateSupport::frontDocumentData(fDocData);
    if (!suite)
        return;
    // The page item data is read only if the selection can take at least one kind of template
    // data. Otherwise the rows work with an empty holder.
    if (suite->canApplyinTOVATemplateActiveItemData() || suite->canApplyinTOVATemplateAssetFrameData() ||
        suite->canApplyinTOVATemplateTextFrameData() || suite->canApplyinTOVATemplateGroupFrameData())
        suite->getinTOVAPageItemData(fPageItemData);
}

// ---- visibility tests ----

bool productTemplateTest(const FrameRowContext& context)
{
    // The suite test comes first, so a true result also guarantees a suite. The tests built on
    // this one call fSuite without checking it again.
    return context.fSuite && context.templateType() == 1;
}

bool productTemplateTextFrameTest(const FrameRowContext& context)
{
    return productTemplateTest(context) && context.fSuite->canApplyinTOVATemplateTextFrameData();
}

// Unlike the other frame tests, this one also accepts template type 4, so the asset rows appear in
// both kinds of template.
bool assetFrameTest(const FrameRowContext& context)
{
    return context.fSuite && (context.templateType() == 1 || context.templateType() == 4) &&
           context.fSuite->canApplyinTOVATemplateAssetFrameData();
}

bool productTemplateGroupTest(const FrameRowContext& context)
{
    return productTemplateTest(context) && context.fSuite->canApplyinTOVATemplateGroupFrameData();
}

bool rightToLeftTest(const FrameRowContext& context)
{
    return productTemplateTest(context) && (context.fSuite->canApplyinTOVATemplateGroupFrameData() ||
                                            context.fSuite->canApplyinTOVATemplateTextFrameData());
}

bool pageTemplateTest(const FrameRowContext& context)
{
    return context.fSuite && context.templateType() == 4;
}

// Looks at the source reference alone. An attribute ID without a source does not count.
bool hasDataSource(const dtpTOVAPageItemDataHolder& data)
{
    return !data.fAttribID.fSourceRef.fID.empty();
}

// ---- WidgetRow ----

WidgetRow::WidgetRow(inTOVAWidget* main, inTOVAWidget* second, inTOVAWidget* third)
    : fWidgets(inTOVAUITemplateSupport::rowWidgets(main, second, third))
{
}

WidgetRow::~WidgetRow() = default;

// Widgets without a valid ID have no control in the panel and are passed over.
void WidgetRow::activate(const inTOVAPanelControlDataAdaptor& adaptor)
{
    for (inTOVAWidget* widget : fWidgets)
        if (widget->getWidgetID().isValid())
            widget->activate(adaptor);
}

// Only the first widget is observed, since it is the one the user edits. Labels and units are
// merely activated. A row with a second editable control, such as FrameTypeRow, must override this
// and detach().
void WidgetRow::attach(const ObserverIPanelControlDataAdaptor& adaptor)
{
    fWidgets.front()->attach(adaptor);
    for (size_t n = 1; n < fWidgets.size(); ++n)
        if (fWidgets[n]->getWidgetID().isValid())
            fWidgets[n]->activate(adaptor);
}

void WidgetRow::detach(const ObserverIPanelControlDataAdaptor& adaptor)
{
    fWidgets.front()->detach(adaptor);
    for (size_t n = 1; n < fWidgets.size(); ++n)
        fWidgets[n]->deactivate();
}

// State 0 hides the row, 1 shows it disabled and 2 shows it enabled. Hiding leaves the enabled
// flag untouched, and inactive widgets are skipped. Returns whether the row is shown.
bool WidgetRow::setViewState(int32_t state)
{
    for (inTOVAWidget* widget : fWidgets) {
        if (!widget->isActive())
            continue;
        widget->setVisible(state != 0);
        if (state != 0)
            widget->setEnabled(state == 2);
    }
    return state != 0;
}

// The visibility test decides whether the row appears, isApplicable() whether it can be used. The
// order matters: many isApplicable() functions use fSuite unchecked and rely on the visibility
// test having ruled out a null suite. Data is loaded for an applicable row only, so subclasses
// clear their control in setViewState(1). A disabled row still returns true.
bool WidgetRow::update(FrameRowContext& context)
{
    if (!visibilityTest()(context))
        return setViewState(0);
    if (isApplicable(context)) {
        loadFromData(context.fPageItemData);
        setViewState(2);
    } else {
        setViewState(1);
    }
    return true;
}

bool WidgetRow::hasVisibleWidget() const
{
    return inTOVAUITemplateSupport::anyVisible(fWidgets);
}

PMReal WidgetRow::moveToTop(PMReal top)
{
    return inTOVAUITemplateSupport::moveRowTo(fWidgets, top);
}

// Lets storeValue() react to its own control only. Each row can thus be offered the same change,
// and a null control matches none.
bool WidgetRow::isMainWidget(IControlView* changed) const
{
    return changed && changed == fWidgets.front()->getControlView();
}

// ---- generic rows ----

ProductTemplateCheckBoxRow::ProductTemplateCheckBoxRow(uint32_t checkBoxID)
    : WidgetRow(&fCheckBox), fCheckBox(WidgetID(checkBoxID))
{
}

void ProductTemplateCheckBoxRow::loadFromData(const dtpTOVAPageItemDataHolder& data)
{
    fCheckBox.setChecked(getValue(data), false);
}

// Unchecks the box of a disabled row, as update() loads no data for it and the previous frame's
// value would stay visible.
bool ProductTemplateCheckBoxRow::setViewState(int32_t state)
{
    if (state == 1)
        fCheckBox.setChecked(false, false);
    return WidgetRow::setViewState(state);
}

void ProductTemplateCheckBoxRow::storeValue(dtpTOVAPageItemDataHolder& data, IControlView* changed)
{
    // A hidden box stores false, even if it is still checked.
    if (isMainWidget(changed))
        setValue(data, fCheckBox.isVisible() && fCheckBox.isChecked());
}

// The base class is constructed before fDropDown and fLabel, so WidgetRow may keep their addresses
// but must not use the widgets in its constructor. The same holds for the other rows.
DropDownListRow::DropDownListRow(uint32_t dropDownID, uint32_t labelID)
    : WidgetRow(&fDropDown, &fLabel), fDropDown(WidgetID(dropDownID)), fLabel(WidgetID(labelID))
{
}

bool DropDownListRow::setViewState(int32_t state)
{
    if (state == 1)
        fDropDown.deselect(false);
    return WidgetRow::setViewState(state);
}

// Filters out changes of other controls, so storeSelection() in the subclasses can read the
// drop-down without a test of its own.
void DropDownListRow::storeValue(dtpTOVAPageItemDataHolder& data, IControlView* changed)
{
    if (isMainWidget(changed))
        storeSelection(data);
}

DropDownListWithIDRow::DropDownListWithIDRow(uint32_t dropDownID, uint32_t labelID)
    : WidgetRow(&fDropDown, &fLabel), fDropDown(WidgetID(dropDownID)), fLabel(WidgetID(labelID))
{
}

bool DropDownListWithIDRow::setViewState(int32_t state)
{
    if (state == 1)
        fDropDown.deselect(false);
    return WidgetRow::setViewState(state);
}

void DropDownListWithIDRow::storeValue(dtpTOVAPageItemDataHolder& data, IControlView* changed)
{
    if (isMainWidget(changed))
        storeSelection(data);
}

// A unit ID of 0 means the row has no unit. fUnit is still constructed but is not handed to the
// base, so it takes no part in showing or moving the row.
NumberEntryRow::NumberEntryRow(uint32_t numberID, uint32_t labelID, uint32_t unitID)
    : WidgetRow(&fNumber, &fLabel, unitID ? &fUnit : nullptr),
      fNumber(WidgetID(numberID)),
      fLabel(WidgetID(labelID)),
      fUnit(WidgetID(unitID))
{
}

void NumberEntryRow::loadFromData(const dtpTOVAPageItemDataHolder& data)
{
    // valueField() needs a non-const holder because storeValue() writes through the same pointer.
    // Here the field is only read, so the cast changes nothing. A null pointer leaves the number
    // as it is.
    if (double* field = valueField(const_cast<dtpTOVAPageItemDataHolder&>(data)))
        fNumber.setValue(*field, false);
}

void NumberEntryRow::storeValue(dtpTOVAPageItemDataHolder& data, IControlView* changed)
{
    if (!isMainWidget(changed))
        return;
    if (double* field = valueField(data))
        *field = fNumber.getValue();
}

TextEntryRow::TextEntryRow(uint32_t textID, uint32_t labelID)
    : WidgetRow(&fText, &fLabel), fText(WidgetID(textID)), fLabel(WidgetID(labelID))
{
}

// ---- rows of one field ----

CheckBoxOptionRow::CheckBoxOptionRow(const CheckBoxOption& option)
    : ProductTemplateCheckBoxRow(option.checkBoxID), fOption(option)
{
}

// The base class gets its IDs from the parameter and not from fOption, which is not yet
// initialized at that point.
IndexDropDownRow::IndexDropDownRow(const IndexOption& option)
    : DropDownListRow(option.dropDownID, option.labelID), fOption(option)
{
}

// The stored number is the drop-down index itself, so the order of the entries in the panel
// resource is part of the data format.
void IndexDropDownRow::loadFromData(const dtpTOVAPageItemDataHolder& data)
{
    fDropDown.select(fOption.load(data), false);
}

void IndexDropDownRow::storeSelection(dtpTOVAPageItemDataHolder& data)
{
    // For options with storeWhenHidden false, such as the split rows, a hidden drop-down stores 0.
    // The alignment rows set it to true and store their selection even when hidden.
    const bool use = fOption.storeWhenHidden || fDropDown.isVisible();
    fOption.store(data, use ? fDropDown.getSelection() : 0);
}

NumberOptionRow::NumberOptionRow(const NumberOption& option)
    : NumberEntryRow(option.numberID, option.labelID), fOption(option)
{
}

// Follows WidgetRow::update() but also renames the check box. The text is set before the
// applicable state takes effect, so a disabled box has the right wording as well.
bool TileAcrossRow::update(FrameRowContext& context)
{
    if (!visibilityTest()(context))
        return setViewState(0);
    const bool applicable = isApplicable(context);
    // An asset frame without a data source places several assets across. With a source, the same
    // check box is about tiling.
    const bool assetsAcross = context.fSuite && context.fSuite->canApplyinTOVATemplateAssetFrameData() &&
                              !hasDataSource(context.fPageItemData);
    InterfacePtr<ITextControlData> text(fCheckBox.getControlView(), kTextControlDataIID);
    if (text)
        text->SetString(PMString(assetsAcross ? "0xa7b00kinTOVATPMultiAssetAcrossKey"
                                              : "0xa7b00kinTOVATPTileAcrossKey"),
                        true, false);
    if (applicable)
        loadFromData(context.fPageItemData);
    setViewState(applicable ? 2 : 1);
    return true;
}

namespace {

using FrameHolder = dtpTOVAPageItemDataHolder;

bool always(const FrameRowContext&) { return true; }
// Uses the suite unchecked, as does sourceOrGraphic(). Both may only be paired with a visibility
// test that requires a suite.
bool outsideGroup(const FrameRowContext& c) { return !c.fSuite->isInsideGroup(); }
bool sourceOrGraphic(const FrameRowContext& c)
{
    return hasDataSource(c.fPageItemData) || c.fSuite->canApplyinTOVATemplateAssetFrameData();
}

// The field is a template argument, so each instance is an ordinary function that fits the load
// slot of a CheckBoxOption.
template <bool FrameHolder::*Field>
bool getField(const FrameHolder& data)
{
    return data.*Field;
}
template <bool FrameHolder::*Field>
void setField(FrameHolder& data, bool value)
{
    data.*Field = value;
}

}  // namespace

// The slots are the check box ID, load, store, the visibility test and the test for being enabled.
const CheckBoxOption kDeleteNoContentOption{
    0xa7b33, getField<&FrameHolder::fDeleteWhenEmpty>, setField<&FrameHolder::fDeleteWhenEmpty>, productTemplateTest,
    [](const FrameRowContext& c) { return c.fSuite->isDeleteNoContentEnabled(); }};
// Loading and storing differ: the box shows isKeepWithNextOnly(), while a click writes
// fKeepWithNext.
const CheckBoxOption kKeepWithNextOption{
    0xa7b34, [](const FrameHolder& data) { return data.isKeepWithNextOnly(); }, setField<&FrameHolder::fKeepWithNext>,
    productTemplateTest,
    [](const FrameRowContext& c) {
        // Both effective split counts must be 0, so choosing a split in one of the split rows
        // disables this box at the next update.
        return c.fPageItemData.getEffectiveCSF() == 0 && c.fPageItemData.getEffectiveCSBO() == 0 &&
               !c.fSuite->isInsideGroup();
    }};
// Shown for text frames of a product template, but usable only while the frame is a rectangle.
const CheckBoxOption kFitHeightToContentOption{
    0xa7b36, getField<&FrameHolder::fFitHeight>, setField<&FrameHolder::fFitHeight>, productTemplateTextFrameTest,
    [](const FrameRowContext& c) { return c.fSuite->isRectangularBox(); }};
const CheckBoxOption kAlignMountBottomOption{0xa7b47, getField<&FrameHolder::fAlignBottom>,
                                             setField<&FrameHolder::fAlignBottom>, productTemplateTest, outsideGroup};
const CheckBoxOption kRightToLeftOption{0xa7b48, getField<&FrameHolder::fRightToLeft>, setField<&FrameHolder::fRightToLeft>,
                                        rightToLeftTest, always};
const CheckBoxOption kTileAcrossOption{0xa7b42, getField<&FrameHolder::fMultipleAssetsAcross>,
                                       setField<&FrameHolder::fMultipleAssetsAcross>, productTemplateTest, sourceOrGraphic};

// Each split row writes all three split counts.
const IndexOption kSplitFrameOption{
    0xa7b35, 0xa7b3f, [](const FrameHolder& data) { return static_cast<int32_t>(data.getEffectiveCSF()); },
    [](FrameHolder& data, int32_t index) {
        // The row's own count takes the index, and the other is pinned to its effective value so
        // that it survives the reset of the third. setCS(0) has to stay last, so that the
        // effective value is read while the old count is still in place.
        data.setCSF(static_cast<unsigned>(index));
        data.setCSBO(static_cast<unsigned>(data.getEffectiveCSBO()));
        data.setCS(0);
    },
    false, productTemplateTest,
    [](const FrameRowContext& c) {
        return !c.fSuite->isInsideGroup() && c.fSuite->canApplyinTOVATemplateTextFrameData();
    }};
// The mirror image of kSplitFrameOption with the two counts swapped. It needs a data source
// instead of a text frame.
const IndexOption kSplitBetweenObjectsOption{
    0xa7be3, 0xa7be8, [](const FrameHolder& data) { return static_cast<int32_t>(data.getEffectiveCSBO()); },
    [](FrameHolder& data, int32_t index) {
        data.setCSBO(static_cast<unsigned>(index));
        data.setCSF(static_cast<unsigned>(data.getEffectiveCSF()));
        data.setCS(0);
    },
    false, productTemplateTest,
    [](const FrameRowContext& c) { return !c.fSuite->isInsideGroup() && hasDataSource(c.fPageItemData); }};
// The index is stored as it is, and the true after the store function keeps the selection when the
// row is hidden.
const IndexOption kAssetAlignmentOption{
    0xa7b3e, 0xa7b3d, [](const FrameHolder& data) { return data.fAssetAlignment; },
    [](FrameHolder& data, int32_t index) { data.fAssetAlignment = index; }, true, assetFrameTest, always};
const IndexOption kGroupAlignOption{
    0xa7b32, 0xa7b31, [](const FrameHolder& data) { return data.fGroupAlignment; },
    [](FrameHolder& data, int32_t index) { data.fGroupAlignment = index; }, true, productTemplateGroupTest, always};

// The member pointer serves for both loading and storing. Like tiling, the distance and the gap
// can be edited only with a data source or on an asset frame.
const NumberOption kMaxDistanceOption{0xa7b44, 0xa7b43, &FrameHolder::fMaxDistance, productTemplateTest, sourceOrGraphic};
const NumberOption kGapOption{0xa7b46, 0xa7b45, &FrameHolder::fGap, productTemplateTest, sourceOrGraphic};

}  // namespace TOVAFTemplate
