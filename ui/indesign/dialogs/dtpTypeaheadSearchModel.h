// What the type-ahead search dialog works on, kept for the whole process:
// its inputs (attribute or object kinds, the object to search below), the
// matches and the paths to the selected one, and what the user chose. The
// callers that open the dialog set the inputs first and read the choice
// after it closes.
#pragma once

#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/server/dtpObjectRetrievalRecords.h"
#include "ui/models/dtpIntPath.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A row of the search result dialog; the list stays empty until that
// dialog fills it.
class dtpTypeaheadResultEntry {
public:
    virtual ~dtpTypeaheadResultEntry() = default;
    virtual std::wstring getText(const dtpIntPath& path) const = 0;
};

class dtpTypeaheadSearchModel {
public:
    static dtpTypeaheadSearchModel& instance();

    int32_t getResultCount() const { return static_cast<int32_t>(fResultEntries.size()); }
    // The row's text; empty for a row outside the list.
    std::wstring getResult(int32_t row, const dtpIntPath& path) const;
    void setCurrentIndex(int32_t index) { fCurrentIndex = index; }
    // By name, character codes ascending.
    void sortResults();
    // Element by element by the details' names; a path before any path it begins.
    void sortPaths();
    // -1, 0 or 1 by character codes; a prefix sorts first.
    static int compareText(const std::wstring& a, const std::wstring& b);

    std::vector<dtpTypeAheadMatch> fResults;
    dtpTypeAheadMatch fChosenMatch;
    std::vector<std::vector<dtpObjectDetail>> fPaths;
    std::vector<dtpObjectDetail> fChosenPath;
    bool fAttributeSearch = true;
    dtpTOVAObjectRef fSearchBelow;
    int32_t fCurrentIndex = -1;
    std::vector<std::unique_ptr<dtpTypeaheadResultEntry>> fResultEntries;
};
