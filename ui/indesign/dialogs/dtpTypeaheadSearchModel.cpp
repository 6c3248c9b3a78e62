/*
 * Holds the one shared search model and puts its matches and paths into a fixed order. The model
 * is created on first use. Both sorts go through compareText and are stable, so entries with equal
 * names keep the order they arrived in.
 */
#include "ui/indesign/dialogs/dtpTypeaheadSearchModel.h"

#include <algorithm>

dtpTypeaheadSearchModel& dtpTypeaheadSearchModel::instance()
{
    static dtpTypeaheadSearchModel model;
    return model;
}

std::wstring dtpTypeaheadSearchModel::getResult(int32_t row, const dtpIntPath& path) const
{
    // The range test has to come first, since the entry is indexed only after it; an entry that is
    // null also gives an empty text.
    if (row < 0 || row >= getResultCount() || !fResultEntries[static_cast<size_t>(row)])
        return std::wstring();
    return fResultEntries[static_cast<size_t>(row)]->getText(path);
}

int dtpTypeaheadSearchModel::compareText(const std::wstring& a, const std::wstring& b)
{
    // Character codes as unsigned values, so the order is the same everywhere.
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const auto ca = static_cast<uint32_t>(a[i]);
        const auto cb = static_cast<uint32_t>(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

void dtpTypeaheadSearchModel::sortResults()
{
    std::stable_sort(fResults.begin(), fResults.end(), [](const dtpTypeAheadMatch& a, const dtpTypeAheadMatch& b) {
        return compareText(a.fName, b.fName) < 0;
    });
}

void dtpTypeaheadSearchModel::sortPaths()
{
    std::stable_sort(fPaths.begin(), fPaths.end(),
                     [](const std::vector<dtpObjectDetail>& a, const std::vector<dtpObjectDetail>& b) {
                         const size_t common = std::min(a.size(), b.size());
                         for (size_t i = 0; i < common; ++i) {
                             const int order = compareText(a[i].fName, b[i].fName);
                             if (order != 0)
                                 return order < 0;
                         }
                         // Reached when all common names are equal, so the length decides: A/B
                         // comes before A/B/C.
                         return a.size() < b.size();
                     });
}
