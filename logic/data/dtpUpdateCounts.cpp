/*
 * Tallies what an update pass changed, by type, and remembers the items it has handled. Callers
 * share one instance and start a pass with reset(); incrementCount() then finds the field through
 * counter(), and reportText() turns the non-zero fields into the text that logUpdates() shows or
 * logs. A suspension stops the counting only: items are still recorded and looked up.
 */
#include "logic/data/dtpUpdateCounts.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpPlatformServices.h"

#include <string>

dtpUpdateCounts& dtpUpdateCounts::instance() {
    static dtpUpdateCounts counts;
    return counts;
}

// Each type below kCounterTypes needs a case here, because reset() and reportText() use the
// pointer without a null check.
int* dtpUpdateCounts::counter(int type) {
    switch (type) {
        case kText: return &fTextCount;
        case kAsset: return &fAssetCount;
        case kTable: return &fTableCount;
        case kTemplateSection: return &fTemplateSectionCount;
        case kRepeatArea: return &fRepeatAreaCount;
        case kAttributeGroup: return &fAttributeGroupCount;
        default: return nullptr;
    }
}

void dtpUpdateCounts::reset() {
    for (int type = 0; type < kCounterTypes; ++type) *counter(type) = 0;
    fUpdatedItems.clear();
}

void dtpUpdateCounts::incrementCount(int type) {
    if (isSuspended()) return;
    if (int* count = counter(type))
        ++*count;
    else
        logMessage(DTP_POS, 0, "Unknown type (%d)", type);
}

// An unset identity orders neither before nor after any other, so it is kept
// out of the set: it would stand for every item.
bool dtpUpdateCounts::isItemUpdated(const dtpPageItemIDData& item) const {
    return item.isSet() && fUpdatedItems.count(item) != 0;
}

void dtpUpdateCounts::addUpdatedItemID(const dtpPageItemIDData& item) {
    if (item.isSet()) fUpdatedItems.insert(item);
}

std::wstring dtpUpdateCounts::reportText() const {
    // Indexed by CounterType, so the order must follow the enum.
    static const char* const kKeys[kCounterTypes] = {
        "0xa7a00kTOVAUpdatedTextKey",           "0xa7a00kTOVAUpdatedAssetsKey",
        "0xa7a00kTOVAUpdatedTablesKey",         "0xa7a00kTOVAUpdatedTemplateSectionsKey",
        "0xa7a00kTOVAUpdatedRepeatAreasKey",    "0xa7a00kTOVAUpdatedAttributeGroupsKey"};
    std::wstring text;
    for (int type = 0; type < kCounterTypes; ++type) {
        int count = *counter(type);
        if (count <= 0) continue;
        text += dtpPlatformServices::current().getTranslatedString(kKeys[type]);
        text += std::to_wstring(count);
        text += L'\n';
    }
    // With nothing counted the report still has a line to show.
    if (text.empty()) text = L"0\n";
    return text;
}

void dtpUpdateCounts::logUpdates(bool show) const {
    std::wstring text = reportText();
    if (show)
        alertWithTextByKind(DTP_POS, "0xa7a00kTOVAUpdatedItemsKey", text, 3);
    else
        logMessage(DTP_POS, 3, "%ls", text.c_str());
}
