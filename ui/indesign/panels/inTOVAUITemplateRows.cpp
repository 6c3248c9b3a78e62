// The text tag option rows that need no attribute tree.
#include "ui/indesign/panels/inTOVAUITemplateRows.h"

#include "logic/core/dtpLog.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/panels/inTOVAUITemplateSupport.h"
#include "ui/indesign/dialogs/inTOVAUITransSelectDialogController.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"
#include "ui/models/dtpAttrTreeController.h"
#include "ui/models/indtpUIDBInterface.h"

#include <cmath>

using namespace host;

namespace TOVACTemplate {

// ---- WidgetRow ----

WidgetRow::WidgetRow(inTOVAWidget* main, inTOVAWidget* second, inTOVAWidget* third)
    : fWidgets(inTOVAUITemplateSupport::rowWidgets(main, second, third))
{
}

WidgetRow::~WidgetRow() = default;

void WidgetRow::activate(const inTOVAPanelControlDataAdaptor& adaptor)
{
    for (inTOVAWidget* widget : fWidgets)
        widget->activate(adaptor);
}

// Only the main widget is observed; the others are merely activated so that they can be shown,
// moved and enabled. storesFor() relies on this by comparing the changed control with the front
// widget alone.
void WidgetRow::attach(const ObserverIPanelControlDataAdaptor& adaptor)
{
    fWidgets.front()->attach(adaptor);
    for (size_t n = 1; n < fWidgets.size(); ++n)
        fWidgets[n]->activate(adaptor);
}

void WidgetRow::detach(const ObserverIPanelControlDataAdaptor& adaptor)
{
    fWidgets.front()->detach(adaptor);
    for (size_t n = 1; n < fWidgets.size(); ++n)
        fWidgets[n]->deactivate();
}

// An inactive widget is skipped, and logged only if its ID is valid. The answer comes from the
// state alone, so it is true for state 1 or 2 even if every widget was skipped.
bool WidgetRow::setViewState(int32_t state)
{
    for (inTOVAWidget* widget : fWidgets) {
        if (!widget->isActive()) {
            if (widget->getWidgetID().isValid())
                logMessage(DTP_POS, kLogError, "Should be active... %d\n",
                           static_cast<int>(widget->getWidgetID().value));
            continue;
        }
        // Hiding leaves the enabled flag as it was; it is set again when the row is next shown.
        widget->setVisible(state != 0);
        if (state != 0)
            widget->setEnabled(state == 2);
    }
    return state != 0;
}

bool WidgetRow::update(const dtpPlaceData& data, inTOVAAttribTreeWidget*, IControlView*)
{
    // Returns before loading, so a hidden row's widgets keep their earlier contents.
    if (!isApplicable(data.fWholeObjectTagKind))
        return setViewState(0);
    loadFromData(data);
    return setViewState(2);
}

bool WidgetRow::hasVisibleWidget() const
{
    return inTOVAUITemplateSupport::anyVisible(fWidgets);
}

bool WidgetRow::storesFor(IControlView* changed) const
{
    // Null means that no single control changed, so the row stores in any case.
    return !changed || changed == fWidgets.front()->getControlView();
}

// Both log forms print the next top, not the row's own bottom: a row moved to 5 with its bottom at
// 25 is logged as 5 - 30, and 30 is returned.
PMReal stackRow(const WidgetRow& row, PMReal top, int32_t count, const char* category, bool adjusted)
{
    const PMReal bottom = inTOVAUITemplateSupport::moveRowTo(row.widgets(), top);
    if (adjusted)
        logMessageInCategory(DTP_POS, kLogDebug, category, "adjusted Row %d, %f - %f\n", static_cast<int>(count),
                             top, bottom + 5);
    else
        logMessageInCategory(DTP_POS, kLogDebug, category, "Row %d, %f - %f\n", static_cast<int>(count), top,
                             bottom + 5);
    return bottom + 5;
}

// ---- text and number rows ----

TextEntryRow::TextEntryRow(uint32_t textID, uint32_t labelID, std::wstring dtpPlaceData::*field)
    : WidgetRow(&fText, &fLabel), fText(WidgetID(textID)), fLabel(WidgetID(labelID)), fField(field)
{
}

void TextEntryRow::loadFromData(const dtpPlaceData& data)
{
    // False suppresses the notification, so loading a record does not come back as a user's
    // change.
    fText.setText(data.*fField, false);
}

void TextEntryRow::store(dtpPlaceData& data, IControlView* changed, IinTOVAUISuite*)
{
    if (storesFor(changed))
        data.*fField = fText.getText();
}

FailTextRow::FailTextRow(uint32_t textID, uint32_t labelID)
    : TextEntryRow(textID, labelID, &dtpPlaceData::fDefaultText)
{
}

// Counterpart of PlaceDataNumberEntryRow::update(): each side disables itself while the other
// holds a value. With fDeleteAfter at 3 the text is disabled and not reloaded; zero or negative
// counts leave it editable.
bool FailTextRow::update(const dtpPlaceData& data, inTOVAAttribTreeWidget*, IControlView*)
{
    if (data.fDeleteBefore <= 0 && data.fDeleteAfter <= 0) {
        loadFromData(data);
        return setViewState(2);
    }
    return setViewState(1);
}

PlaceDataNumberEntryRow::PlaceDataNumberEntryRow(uint32_t numberID, uint32_t labelID, int32_t dtpPlaceData::*field)
    : WidgetRow(&fNumber, &fLabel), fNumber(WidgetID(numberID)), fLabel(WidgetID(labelID)), fField(field)
{
}

void PlaceDataNumberEntryRow::loadFromData(const dtpPlaceData& data)
{
    fNumber.setValue(data.*fField, false);
}

bool PlaceDataNumberEntryRow::update(const dtpPlaceData& data, inTOVAAttribTreeWidget*, IControlView*)
{
    // Only an empty string counts as no default text; a single blank already disables the number.
    if (data.fDefaultText.empty()) {
        loadFromData(data);
        return setViewState(2);
    }
    return setViewState(1);
}

void PlaceDataNumberEntryRow::store(dtpPlaceData& data, IControlView* changed, IinTOVAUISuite*)
{
    if (storesFor(changed))
        data.*fField = static_cast<int32_t>(std::trunc(fNumber.getValue()));
}

// ---- TransformationRow ----

TransformationRow::TransformationRow(uint32_t textID, uint32_t labelID)
    : WidgetRow(&fText, &fLabel), fText(WidgetID(textID)), fLabel(WidgetID(labelID))
{
}

void TransformationRow::loadFromData(const dtpPlaceData& data)
{
    syncTransformation(data.getCurrentAttribID());
    // The shared controller takes the record's ID, not fCurrent's, so it follows the record even
    // when no matching transformation was found.
    dtpAttrTreeController::instance().fTransformation = data.getCurrentAttribID().fTransformationID;
}

void TransformationRow::store(dtpPlaceData& data, IControlView* changed, IinTOVAUISuite*)
{
    if (!storesFor(changed))
        return;
    data.setTransformationID(fCurrent.fID);
    dtpAttrTreeController::instance().fTransformation = data.getCurrentAttribID().fTransformationID;
}

void TransformationRow::clearTransformation()
{
    fCurrent = dtpTransformation();
    // Notifies, unlike setCurrent(). The candidate lists are left as they are.
    fText.setText(std::wstring(), true);
}

void TransformationRow::setCurrent(const dtpTransformation& transformation)
{
    fCurrent = transformation;
    fText.setText(transformation.fName, false);
}

void TransformationRow::cancelChoice()
{
    setCurrent(fBeforeChoice);
}

void TransformationRow::syncTransformation(const dtpAttribID& attribute)
{
    const dtpTransformation::ID& id = attribute.fTransformationID;
    // An empty box with an empty ID also ends here, which avoids the notification from
    // clearTransformation().
    if (fText.getText() == id.fID)
        return;
    if (id.fID.empty()) {
        clearTransformation();
        return;
    }
    dtpAttrTreeController& controller = dtpAttrTreeController::instance();
    // The pointer returned leads into the list searched, so that list must not be refilled before
    // setCurrent() has copied the match.
    auto find = [&id](const std::vector<dtpTransformation>& list) -> const dtpTransformation* {
        for (const dtpTransformation& transformation : list)
            if (transformation.fID.fID == id.fID)
                return &transformation;
        return nullptr;
    };
    fGeneric = controller.getTransformations();
    const dtpTransformation* match = find(fGeneric);
    // The attribute's own transformations are fetched only when the general list has no match, so
    // a general one wins if both hold the ID.
    if (!match) {
        fSpecific = controller.getTransformationsFor(attribute);
        match = find(fSpecific);
    }
    if (match)
        setCurrent(*match);
    else
        clearTransformation();
}

// The candidates of both lists count together: one generic and one specific make two, so the
// dialog opens.
void TransformationRow::choose()
{
    if (fGeneric.empty() && fSpecific.size() == 1) {
        setCurrent(fSpecific.front());
    } else if (fGeneric.size() == 1 && fSpecific.empty()) {
        setCurrent(fGeneric.front());
    } else if (fGeneric.empty() && fSpecific.empty()) {
        clearTransformation();
    } else {
        // showDialog() is given no row, so this one must be set as the current row first.
        inTOVAUITransSelect::currentRow() = this;
        inTOVAUIUtils::showDialog(inTOVAUITransSelect::kDialogRsrc, true);
    }
}

bool TransformationRow::resolveTransformationText(IControlView* changed, dtpPlaceData& data)
{
    if (!changed || changed != fText.getControlView())
        return false;
    // Saved before fCurrent is reset, so that cancelChoice() can bring it back.
    fBeforeChoice = fCurrent;
    fCurrent = dtpTransformation();
    const std::wstring typed = fText.getText();
    // An emptied box leaves the record untouched here; a following store() for the same control
    // writes the now empty fCurrent.
    if (typed.empty())
        return true;
    // A lone * searches both lists with an empty prefix, because an empty box already means no
    // transformation. Other text, such as "a*", is passed on as typed.
    const std::wstring prefix = typed == L"*" ? std::wstring() : typed;
    dtpAttrTreeController& controller = dtpAttrTreeController::instance();
    fGeneric = controller.listTransformations(prefix);
    fSpecific = controller.listTransformationsForAttribute(prefix, data.getCurrentAttribID());
    choose();
    // Takes whatever fCurrent holds once choose() returns, be it a sole candidate, nothing or the
    // dialog's result.
    data.setTransformationID(fCurrent.fID);
    return true;
}

// ---- separator, context, condition ----

SeparatorRow::SeparatorRow(uint32_t widgetID) : WidgetRow(&fWidget), fWidget(WidgetID(widgetID)) {}

// Activated without being observed, as a separator has no value to store; detach() therefore only
// deactivates it.
void SeparatorRow::attach(const ObserverIPanelControlDataAdaptor& adaptor)
{
    fWidget.activate(adaptor);
}

void SeparatorRow::detach(const ObserverIPanelControlDataAdaptor&)
{
    fWidget.deactivate();
}

ContextRow::ContextRow(uint32_t dropDownID, uint32_t labelID)
    : WidgetRow(&fDropDown, &fLabel), fDropDown(WidgetID(dropDownID), L" "), fLabel(WidgetID(labelID))
{
}

void ContextRow::loadFromData(const dtpPlaceData& data)
{
    fDropDown.selectContext(data.fContextID, false);
}

void ContextRow::store(dtpPlaceData& data, IControlView* changed, IinTOVAUISuite*)
{
    if (storesFor(changed))
        data.fContextID = fDropDown.getSelectedContextID();
}

CondCheckBoxRow::CondCheckBoxRow(uint32_t checkBoxID, bool dtpPlaceData::*field)
    : WidgetRow(&fCheckBox), fCheckBox(WidgetID(checkBoxID)), fField(field)
{
}

void CondCheckBoxRow::loadFromData(const dtpPlaceData& data)
{
    fCheckBox.setChecked(data.*fField, false);
}

bool CondCheckBoxRow::setViewState(int32_t state)
{
    // A disabled box is shown unchecked without notification; the record keeps its flag until
    // store() runs.
    if (state == 1)
        fCheckBox.setChecked(false, false);
    return WidgetRow::setViewState(state);
}

void CondCheckBoxRow::store(dtpPlaceData& data, IControlView* changed, IinTOVAUISuite*)
{
    if (storesFor(changed))
        data.*fField = fCheckBox.isVisible() && fCheckBox.isChecked();
}

// ---- repeat rows ----

void storeRepeatOption(dtpPlaceData& data, RepeatOption option, const inTOVADropDownListWidget& list)
{
    std::array<std::wstring, 6> block = data.fRepeatOptions;
    // No selection or the first entry is stored as an empty string, so the filter list's leading
    // blank never reaches the record. The other five strings are carried over unchanged.
    block[option] = list.getSelection() <= 0 ? std::wstring() : list.getText();
    data.fRepeatOptions = block;
}

ROStyleRow::ROStyleRow(uint32_t dropDownID, uint32_t labelID, RepeatOption option)
    : WidgetRow(&fDropDown, &fLabel), fDropDown(WidgetID(dropDownID)), fLabel(WidgetID(labelID)), fOption(option)
{
}

void ROStyleRow::activate(const inTOVAPanelControlDataAdaptor& adaptor)
{
    WidgetRow::activate(adaptor);
    fDropDown.activate(adaptor);
    fDropDown.buildList();
}

// The style list is built before the drop-down is observed, and must exist before loadFromData()
// can select a name in it.
void ROStyleRow::attach(const ObserverIPanelControlDataAdaptor& adaptor)
{
    fDropDown.activate(adaptor);
    fDropDown.buildList();
    fDropDown.attach(adaptor);
    fLabel.activate(adaptor);
}

void ROStyleRow::loadFromData(const dtpPlaceData& data)
{
    fDropDown.selectString(data.fRepeatOptions[fOption], false);
}

void ROStyleRow::store(dtpPlaceData& data, IControlView* changed, IinTOVAUISuite*)
{
    if (storesFor(changed))
        storeRepeatOption(data, fOption, fDropDown);
}

RODataFilterRow::RODataFilterRow(uint32_t dropDownID, uint32_t labelID)
    : WidgetRow(&fDropDown, &fLabel), fDropDown(WidgetID(dropDownID)), fLabel(WidgetID(labelID))
{
}

void RODataFilterRow::loadFromData(const dtpPlaceData& data)
{
    // Rebuilt on each load, so the list follows the current node filters; the selection has to
    // come last because the entries are replaced.
    fDropDown.clear();
    fDropDown.addString(L" ");
    for (const std::wstring& filter : indtpUIDBInterface::getNodeFilters())
        fDropDown.addString(filter);
    fDropDown.selectString(data.fRepeatOptions[kNF], false);
}

void RODataFilterRow::store(dtpPlaceData& data, IControlView* changed, IinTOVAUISuite*)
{
    if (storesFor(changed))
        storeRepeatOption(data, kNF, fDropDown);
}

}  // namespace TOVACTemplate
