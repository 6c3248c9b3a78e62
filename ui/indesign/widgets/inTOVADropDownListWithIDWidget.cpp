/*
 * Keeps an ID beside each entry's text, so callers can select by ID and read the selected one. The
 * host's list holds the texts and fPairs the IDs, matched by position alone: fPairs[i] belongs to
 * entry i. Entries therefore have to be added and cleared through this class, or the IDs shift
 * against the texts.
 */
#include "ui/indesign/widgets/inTOVAWidget.h"

#include "host/ui/WidgetData.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "ui/indesign/widgets/inTOVADropDownListOps.h"

using namespace host;

inTOVADropDownListWithIDWidget::inTOVADropDownListWithIDWidget(WidgetID widgetID)
    : inTOVAWidget(widgetID, {PMIID(), nullptr, kStringListControlDataIID})
{
}

inTOVADropDownListWithIDWidget::~inTOVADropDownListWithIDWidget() = default;

void inTOVADropDownListWithIDWidget::addString(const std::wstring& text, const std::wstring& id)
{
    // A pair only for an entry the list took, so entries and pairs keep
    // one order.
    if (inTOVADropDownListOps::addString(getControlView(), WStringToPMString(text)))
        fPairs.emplace_back(text, id);
}

void inTOVADropDownListWithIDWidget::clear()
{
    // If the list could not be cleared, the pairs stay, as its entries are still there.
    if (inTOVADropDownListOps::clear(getControlView()))
        fPairs.clear();
}

int32_t inTOVADropDownListWithIDWidget::getLength() const
{
    return inTOVADropDownListOps::getLength(getControlView());
}

int32_t inTOVADropDownListWithIDWidget::getSelection() const
{
    return inTOVADropDownListOps::getSelection(getControlView());
}

void inTOVADropDownListWithIDWidget::enableItem(int32_t index, bool enable, bool /*notify*/)
{
    inTOVADropDownListOps::enableItem(getControlView(), index, enable);
}

void inTOVADropDownListWithIDWidget::select(int32_t index, bool notify)
{
    inTOVADropDownListOps::select(getControlView(), index, notify);
}

void inTOVADropDownListWithIDWidget::deselect(bool notify) { select(-1, notify); }

std::wstring inTOVADropDownListWithIDWidget::getSelectedID() const
{
    if (!isActive())
        return std::wstring();
    // With nothing selected, -1 becomes 4294967295, which fails the one range test below and gives
    // an empty ID, so no separate test for negative values is needed.
    const auto index = static_cast<size_t>(static_cast<uint32_t>(getSelection()));
    return index < fPairs.size() ? fPairs[index].second : std::wstring();
}

void inTOVADropDownListWithIDWidget::selectID(const std::wstring& id, bool notify)
{
    // An empty ID equals the answer for no selection, so asking for it then ends here.
    if (!isActive() || getSelectedID() == id)
        return;
    // The first pair with the ID wins if several share it. An unknown ID leaves the selection as
    // it was, and a disabled entry is turned down in select.
    for (size_t i = 0; i < fPairs.size(); ++i) {
        if (fPairs[i].second == id) {
            select(static_cast<int32_t>(i), notify);
            return;
        }
    }
}
