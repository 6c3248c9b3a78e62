/*
 * Offers the server's contexts in a drop-down, sorted by name, and translates between the selected
 * entry and a context ID. The list is filled on activation and again when DbConnectionChange
 * reports, as long as the widget is active. Filling also hands over fIDs, which both selection by
 * ID and reading the selected ID rely on, so its order has to match the entries.
 */
#include "ui/indesign/widgets/inTOVAServerDropDowns.h"

#include "logic/server/dtpContextDetail.h"
#include "ui/indesign/widgets/inTOVAServerDropDownFill.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/indtpUIDBInterface.h"

#include <algorithm>

inTOVAContextDropDownWidget::inTOVAContextDropDownWidget(host::WidgetID widgetID, const std::wstring& firstEntry)
    : inTOVADropDownListWidget(widgetID), fFirstEntry(firstEntry)
{
    // Observed from construction on; a change that arrives before activation ends at the isActive
    // test in fill.
    observe(&DbConnectionChange);
}

inTOVAContextDropDownWidget::~inTOVAContextDropDownWidget()
{
    // Relies on stopObserving taking the subject out of fSubjects. The first element is fetched
    // afresh each time because an iterator to a removed one is no longer valid.
    while (!fSubjects.empty())
        stopObserving(*fSubjects.begin());
}

void inTOVAContextDropDownWidget::activate(const inTOVAPanelControlDataAdaptor& adaptor)
{
    // Has to come first, since fill does nothing on an inactive widget.
    inTOVADropDownListWidget::activate(adaptor);
    fill();
}

void inTOVAContextDropDownWidget::update(Subject* subject)
{
    if (subject == &DbConnectionChange)
        fill();
}

void inTOVAContextDropDownWidget::fill()
{
    if (!isActive())
        return;
    std::vector<dtpContextDetail> contexts = indtpUIDBInterface::getContextDetail();
    // By character code, a prefix first.
    std::stable_sort(contexts.begin(), contexts.end(),
                     [](const dtpContextDetail& a, const dtpContextDetail& b) { return a.fName < b.fName; });
    std::vector<std::pair<std::wstring, std::wstring>> entries;
    for (const dtpContextDetail& context : contexts)
        entries.emplace_back(context.fName, context.fContextID.fID);
    inTOVAServerDropDownFill::fill(*this, fFirstEntry, entries,
                                   dtpUIDBFacade::instance().getCurrentVersionDetail().fContextID.fID, fIDs);
}

// By ID, not by name: of two contexts of one name, the name would select
// the first, not this one.
void inTOVAContextDropDownWidget::selectContext(const dtpContextID& context, bool notify)
{
    const auto found = std::find(fIDs.begin(), fIDs.end(), context.fID);
    // An empty ID deselects even if fIDs contains one. Otherwise the position is the entry's
    // index: an ID found third selects index 2.
    if (found == fIDs.end() || context.fID.empty())
        deselect(notify);
    else
        select(static_cast<int32_t>(found - fIDs.begin()), notify);
}

dtpContextID inTOVAContextDropDownWidget::getSelectedContextID() const
{
    return dtpContextID(inTOVAServerDropDownFill::selectedID(*this, fIDs));
}
