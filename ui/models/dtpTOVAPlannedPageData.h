// The model behind one planned page view: the cells the page plan puts on
// the page and, beside them, what the front document holds for that plan,
// as one item per cell key in key order, for the version being looked at.
#pragma once

#include "logic/core/dtpPagePlan.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/place/dtpPlacedPosition.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// A plan as mounted in a document: its cells as placed.
class dtpTOVAMountedPlan {
public:
    std::vector<dtpPageCell> fCells;
};

class dtpTOVAPlannedPageData {
public:
    using MountedPlanMap = std::map<dtpTOVAObjectRef, dtpTOVAMountedPlan>;

    struct Item {
        bool fSelected = false;
        bool fVersionOnly = false;
        std::vector<int32_t> fPlannedCells;
        std::vector<int32_t> fPlacedCells;
        std::set<std::wstring> fPlannedFilters;
        std::set<std::wstring> fPlacedFilters;
        std::set<std::wstring> fTexts;
    };

    struct CellRect {
        double l = 0.0;
        double t = 0.0;
        double r = 0.0;
        double b = 0.0;
        std::wstring fKey;
    };

    // Content kinds of getContentKind.
    enum { kNoContent = 0, kTextCell = 1, kAssetCell = 2, kObjectCell = 3, kNoteCell = 4 };

    virtual ~dtpTOVAPlannedPageData();

    virtual void setDocData(const dtpTOVADocDataHolder& data);
    virtual void setPlannedPage(const dtpObjectDetail& plannedPage);
    virtual void setMountedPlans(const MountedPlanMap& plans);
    // An empty second version means the version itself.
    virtual void setVersions(const std::wstring& version, const std::wstring& secondVersion);
    virtual void invalidate();
    virtual bool isLoaded() const;
    virtual int32_t getItemCount() const;
    virtual CellRect getItem(int32_t index) const;
    virtual std::set<int32_t> getSelectedIndices() const;
    virtual void selectOnly(int32_t index);
    virtual void toggleSelection(int32_t index);
    // The records for mounting, unmounting or remounting the item's first placed cell.
    virtual std::vector<ObjectPath> getItemObjects(int32_t index) const;
    // -1 when the item has no planned cell.
    virtual int32_t getFirstPlannedCell(int32_t index) const;
    virtual bool hasPlacedCells(int32_t index) const;
    virtual bool hasPlannedCells(int32_t index) const;
    virtual int32_t getContentKind(int32_t index) const;
    virtual int32_t getTextCount(int32_t index) const;
    virtual std::wstring getText(int32_t index, int32_t n) const;
    virtual bool isChanged(int32_t index) const;
    virtual bool isSelected(int32_t index) const;
    virtual bool isVersionOnly(int32_t index) const;

    // The plan's cell "mode" of a cell.
    static int32_t cellMode(const dtpPageCell& cell);

private:
    void rebuildItems();
    const Item* itemAt(int32_t index) const;
    Item* itemAt(int32_t index);
    const dtpTOVAMountedPlan* mountedPlan() const;
    static int32_t judgeCell(const dtpPageCell& cell, bool placed);

    dtpTOVADocDataHolder fDocData;
    std::map<std::wstring, Item> fItems;
    bool fLoaded = false;
    dtpObjectDetail fPlannedPage;
    MountedPlanMap fMountedPlans;
    std::wstring fVersion;
    std::wstring fSecondVersion;
};
