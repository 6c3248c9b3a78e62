/*
 * Merges the cells of a page plan with those a document holds for it into one item per cell key,
 * and answers questions about each item by index. setPlannedPage() must come first, since
 * setMountedPlans() is ignored until a page is loaded. On loaded data, a change of page, mounted
 * plans or versions rebuilds the item map and thereby drops the selection. Items store indices
 * into the two cell lists, so they fit only the plans they were built from. For position and
 * content kind a planned cell is asked before a placed one.
 */
#include "ui/models/dtpTOVAPlannedPageData.h"

#include "ui/models/dtpUIHooks.h"

#include <algorithm>

namespace {

bool contains(const std::vector<std::wstring>& list, const std::wstring& text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

// Orders mounts by object, then place object, so that isChanged() can compare two lists pairwise
// whatever order they came in.
bool mountBefore(const dtpCellMount& a, const dtpCellMount& b)
{
    if (a.fObject != b.fObject)
        return a.fObject < b.fObject;
    return a.fPlaceObject < b.fPlaceObject;
}

}  // namespace

dtpTOVAPlannedPageData::~dtpTOVAPlannedPageData() = default;

// Every other server mode was read as 0 with the reply, so no mode above 3
// reaches the branches below.
int32_t dtpTOVAPlannedPageData::cellMode(const dtpPageCell& cell)
{
    switch (cell.fKind) {
    case dtpPageCell::kTextMarker:
        return 1;
    case dtpPageCell::kGalley:
        return 2;
    case dtpPageCell::kNote:
        return 3;
    default:
        return 0;
    }
}

void dtpTOVAPlannedPageData::setDocData(const dtpTOVADocDataHolder& data)
{
    // No rebuild is needed, because only isChanged() reads this data, at the time of its call.
    fDocData = data;
}

void dtpTOVAPlannedPageData::setPlannedPage(const dtpObjectDetail& plannedPage)
{
    fPlannedPage = plannedPage;
    // Must be set before setVersions(), whose rebuild does nothing on unloaded data. Passing empty
    // versions also discards those chosen for the previous page, so a version has to be set again
    // afterwards.
    fLoaded = true;
    setVersions(std::wstring(), std::wstring());
}

void dtpTOVAPlannedPageData::setMountedPlans(const MountedPlanMap& plans)
{
    if (!fLoaded)
        return;
    fMountedPlans = plans;
    rebuildItems();
}

void dtpTOVAPlannedPageData::setVersions(const std::wstring& version, const std::wstring& secondVersion)
{
    fVersion = version;
    fSecondVersion = secondVersion.empty() ? version : secondVersion;
    rebuildItems();
}

// Only drops the flag: the old items can still be read, but rebuilds do nothing until the next
// setPlannedPage().
void dtpTOVAPlannedPageData::invalidate()
{
    fLoaded = false;
}

bool dtpTOVAPlannedPageData::isLoaded() const
{
    return fLoaded;
}

// Null when the document holds no plan for this page. The pointer leads into fMountedPlans and is
// good until that map is replaced.
const dtpTOVAMountedPlan* dtpTOVAPlannedPageData::mountedPlan() const
{
    auto found = fMountedPlans.find(fPlannedPage.fObjectRef);
    return found == fMountedPlans.end() ? nullptr : &found->second;
}

// Goes through the planned cells, then the placed ones, and last turns the collected object IDs
// into names.
void dtpTOVAPlannedPageData::rebuildItems()
{
    if (!fLoaded)
        return;
    fItems.clear();
    const dtpPagePlan& plan = fPlannedPage.fPagePlan;
    // If the plan names variants, planned filters keep only IDs among those names; a plan without
    // variants keeps them all.
    std::vector<std::wstring> variants;
    for (const dtpPlanVariant& variant : plan.fPlanVariants)
        variants.push_back(variant.fName);

    std::set<std::wstring> allObjects;
    std::map<std::wstring, std::set<std::wstring>> keyObjects;
    for (size_t i = 0; i < plan.fCells.size(); ++i) {
        const dtpPageCell& cell = plan.fCells[i];
        // Without a version a cell starts as shown. With one it must qualify by its mode or its
        // mounts, so a cell of mode 0 or 3 without mounts is hidden.
        bool shown = fVersion.empty();
        bool versionOnly = false;
        std::wstring text;
        std::set<std::wstring> filters;
        switch (cellMode(cell)) {
        case 1:
            text = cell.fText;
            shown = true;
            break;
        case 2:
            text = cell.fText;
            // Left out as soon as two different versions are set.
            shown = fVersion == fSecondVersion;
            break;
        default:
            for (const dtpCellMount& mount : cell.fMounts) {
                const std::vector<std::wstring>& list = mount.fFilterVersionObjectIDs;
                // The first mount that lists the version settles both flags; later mounts no
                // longer change them. With versions A and B, filters {A} make the cell
                // version-only and {A, B} do not.
                if (!shown) {
                    shown = contains(list, fVersion);
                    if (fVersion != fSecondVersion)
                        versionOnly = !contains(list, fSecondVersion);
                }
                for (const std::wstring& id : list) {
                    if (variants.empty() || contains(variants, id))
                        filters.insert(id);
                }
            }
            break;
        }
        if (!shown)
            continue;
        Item& item = fItems[cell.fCellID];
        item.fPlannedCells.push_back(static_cast<int32_t>(i));
        // Where several shown cells share a key, the last one decides this flag, while texts and
        // filters add up.
        item.fVersionOnly = versionOnly;
        if (!text.empty())
            item.fTexts.insert(text);
        item.fPlannedFilters.insert(filters.begin(), filters.end());
        for (const dtpCellMount& mount : cell.fMounts) {
            allObjects.insert(mount.fObject.fObjectID);
            keyObjects[cell.fCellID].insert(mount.fObject.fObjectID);
        }
    }

    if (const dtpTOVAMountedPlan* mounted = mountedPlan()) {
        for (size_t j = 0; j < mounted->fCells.size(); ++j) {
            const dtpPageCell& cell = mounted->fCells[j];
            bool shown = false;
            switch (cellMode(cell)) {
            case 0:
            case 3:
                // A placed cell is judged by its first mount alone, whereas in a planned cell any
                // mount may list the version. One without mounts is left out even when no version
                // is set.
                shown = !cell.fMounts.empty() &&
                        (fVersion.empty() || contains(cell.fMounts.front().fFilterVersionObjectIDs, fVersion));
                break;
            case 1:
                shown = true;
                break;
            case 2:
                shown = fVersion == fSecondVersion;
                break;
            }
            if (!shown)
                continue;
            // Creates the item if the plan showed no cell with this key, so cells found only in
            // the document appear too.
            Item& item = fItems[cell.fCellID];
            item.fPlacedCells.push_back(static_cast<int32_t>(j));
            // Planned objects take precedence: placed ones supply names only if the key has none
            // yet. The test is made before the loop so that a cell with mounts X and Y adds both;
            // inside it, X would shut out Y.
            const bool keyHadObjects = !keyObjects[cell.fCellID].empty();
            for (const dtpCellMount& mount : cell.fMounts) {
                allObjects.insert(mount.fObject.fObjectID);
                if (!keyHadObjects)
                    keyObjects[cell.fCellID].insert(mount.fObject.fObjectID);
                item.fPlacedFilters.insert(mount.fFilterVersionObjectIDs.begin(), mount.fFilterVersionObjectIDs.end());
            }
        }
    }

    // One call covers all collected IDs, including placed ones that supply no name, ahead of the
    // name queries below.
    inTOVAPublicationViewUtils::updateMountedDocuments(allObjects);
    for (const auto& [key, objects] : keyObjects) {
        auto item = fItems.find(key);
        if (item == fItems.end())
            continue;
        for (const std::wstring& id : objects)
            item->second.fTexts.insert(inTOVAPublicationViewUtils::getMountedDocumentName(id));
    }
}

// The index is a position in key order, so after a rebuild it may mean another item. It is reached
// by walking the map from the start. Out of range gives null, which the callers turn into their
// own empty answer.
const dtpTOVAPlannedPageData::Item* dtpTOVAPlannedPageData::itemAt(int32_t index) const
{
    if (index < 0 || index >= getItemCount())
        return nullptr;
    auto at = fItems.begin();
    std::advance(at, index);
    return &at->second;
}

// Reuses the const search; the cast is allowed because this overload runs only on a non-const
// object.
dtpTOVAPlannedPageData::Item* dtpTOVAPlannedPageData::itemAt(int32_t index)
{
    return const_cast<Item*>(static_cast<const dtpTOVAPlannedPageData*>(this)->itemAt(index));
}

int32_t dtpTOVAPlannedPageData::getItemCount() const
{
    return static_cast<int32_t>(fItems.size());
}

dtpTOVAPlannedPageData::CellRect dtpTOVAPlannedPageData::getItem(int32_t index) const
{
    CellRect rect;
    const Item* item = itemAt(index);
    if (!item)
        return rect;
    // The first planned cell gives the rectangle, and the first placed one is used only when the
    // item has no planned cell. A bad index has already returned zeros with an empty key.
    const dtpPageCell* cell = nullptr;
    if (!item->fPlannedCells.empty()) {
        cell = &fPlannedPage.fPagePlan.fCells[static_cast<size_t>(item->fPlannedCells.front())];
    } else if (const dtpTOVAMountedPlan* mounted = mountedPlan()) {
        if (!item->fPlacedCells.empty())
            cell = &mounted->fCells[static_cast<size_t>(item->fPlacedCells.front())];
    }
    if (cell) {
        rect.l = cell->fLeft;
        rect.t = cell->fTop;
        rect.r = cell->fRight;
        rect.b = cell->fBottom;
        rect.fKey = cell->fCellID;
    }
    return rect;
}

std::set<int32_t> dtpTOVAPlannedPageData::getSelectedIndices() const
{
    std::set<int32_t> selected;
    int32_t index = 0;
    for (const auto& entry : fItems) {
        if (entry.second.fSelected)
            selected.insert(index);
        ++index;
    }
    return selected;
}

// An index out of range leaves the selection as it is instead of clearing it.
void dtpTOVAPlannedPageData::selectOnly(int32_t index)
{
    if (index < 0 || index >= getItemCount())
        return;
    int32_t at = 0;
    for (auto& entry : fItems)
        entry.second.fSelected = at++ == index;
}

void dtpTOVAPlannedPageData::toggleSelection(int32_t index)
{
    if (Item* item = itemAt(index))
        item->fSelected = !item->fSelected;
}

// Works from the first placed cell alone and yields up to two records: one with all its mounts,
// then one for its offer. An item that is only planned yields none.
std::vector<ObjectPath> dtpTOVAPlannedPageData::getItemObjects(int32_t index) const
{
    std::vector<ObjectPath> records;
    const Item* item = itemAt(index);
    const dtpTOVAMountedPlan* mounted = mountedPlan();
    if (!item || !mounted || item->fPlacedCells.empty())
        return records;
    const dtpPageCell& cell = mounted->fCells[static_cast<size_t>(item->fPlacedCells.front())];
    dtpPlanCell rect;
    rect.fLeft = cell.fLeft;
    rect.fTop = cell.fTop;
    rect.fRight = cell.fRight;
    rect.fBottom = cell.fBottom;
    rect.fColumnID = cell.fCellID;
    // Without mounts the offer record names no place object and mounts as an object.
    std::wstring source;
    int32_t mountType = 3;
    if (!cell.fMounts.empty()) {
        // The first mount speaks for the whole cell: its place object and template flag go into
        // both records.
        source = cell.fMounts.front().fPlaceObject.fObjectID;
        mountType = cell.fMounts.front().fIsTemplate ? 2 : 3;
        std::vector<dtpTOVAObjectRef> objects;
        for (const dtpCellMount& mount : cell.fMounts)
            objects.push_back(mount.fObject);
        records.emplace_back(objects, fPlannedPage.fObjectRef.fObjectID, rect, source, mountType);
    }
    if (!cell.fOffer.empty())
        records.emplace_back(std::vector<dtpTOVAObjectRef>{createCellOfferObjectRef(cell.fOffer)},
                             fPlannedPage.fObjectRef.fObjectID, rect, source, mountType);
    return records;
}

// The result is an index into the plan's cell list, not an item index.
int32_t dtpTOVAPlannedPageData::getFirstPlannedCell(int32_t index) const
{
    const Item* item = itemAt(index);
    return item && !item->fPlannedCells.empty() ? item->fPlannedCells.front() : -1;
}

bool dtpTOVAPlannedPageData::hasPlacedCells(int32_t index) const
{
    const Item* item = itemAt(index);
    return item && !item->fPlacedCells.empty();
}

bool dtpTOVAPlannedPageData::hasPlannedCells(int32_t index) const
{
    const Item* item = itemAt(index);
    return item && !item->fPlannedCells.empty();
}

// -1 when the cell does not decide and the next candidate is asked.
int32_t dtpTOVAPlannedPageData::judgeCell(const dtpPageCell& cell, bool placed)
{
    // Mode 2 reports kNoteCell, whereas mode 3 takes the default branch and is judged by its first
    // mount, like mode 0.
    switch (cellMode(cell)) {
    case 1:
        return kTextCell;
    case 2:
        return kNoteCell;
    default:
        // An empty planned cell passes the question on to the placed one; after that no candidate
        // is left, so an empty placed cell ends as kNoContent.
        if (cell.fMounts.empty())
            return placed ? kNoContent : -1;
        return cell.fMounts.front().fObject.fObjectType == L"Asset" ? kAssetCell : kObjectCell;
    }
}

int32_t dtpTOVAPlannedPageData::getContentKind(int32_t index) const
{
    const Item* item = itemAt(index);
    if (!item)
        return kNoContent;
    if (!item->fPlannedCells.empty()) {
        const int32_t kind =
            judgeCell(fPlannedPage.fPagePlan.fCells[static_cast<size_t>(item->fPlannedCells.front())], false);
        if (kind >= 0)
            return kind;
    }
    const dtpTOVAMountedPlan* mounted = mountedPlan();
    if (!mounted || item->fPlacedCells.empty())
        return kNoContent;
    return judgeCell(mounted->fCells[static_cast<size_t>(item->fPlacedCells.front())], true);
}

int32_t dtpTOVAPlannedPageData::getTextCount(int32_t index) const
{
    const Item* item = itemAt(index);
    return item ? static_cast<int32_t>(item->fTexts.size()) : 0;
}

// The texts form a set, so n counts in sorted order and equal texts appear once.
std::wstring dtpTOVAPlannedPageData::getText(int32_t index, int32_t n) const
{
    const Item* item = itemAt(index);
    if (!item || n < 0 || n >= static_cast<int32_t>(item->fTexts.size()))
        return std::wstring();
    auto at = item->fTexts.begin();
    std::advance(at, n);
    return *at;
}

// Compares planned with placed cells among those shown for the current versions. Without a mounted
// plan there is nothing to compare and the answer is false.
bool dtpTOVAPlannedPageData::isChanged(int32_t index) const
{
    const Item* item = itemAt(index);
    const dtpTOVAMountedPlan* mounted = mountedPlan();
    if (!item || !mounted)
        return false;
    if (item->fPlannedCells.size() != item->fPlacedCells.size())
        return true;
    // Here only the filter sets count, not the mounted objects. For planned {A, B} and placed {A},
    // the item is changed without a version, unchanged for A and changed for B.
    if (fPlannedPage.fPagePlan.fUseMarkets) {
        if (item->fPlannedFilters == item->fPlacedFilters)
            return false;
        if (fVersion.empty())
            return true;
        return !item->fPlacedFilters.count(fVersion) || !item->fPlannedFilters.count(fVersion);
    }
    // Cells are paired by position, which works because the size test above has already ruled out
    // lists of different length.
    for (size_t k = 0; k < item->fPlannedCells.size(); ++k) {
        std::vector<dtpCellMount> planned =
            fPlannedPage.fPagePlan.fCells[static_cast<size_t>(item->fPlannedCells[k])].fMounts;
        std::vector<dtpCellMount> placed = mounted->fCells[static_cast<size_t>(item->fPlacedCells[k])].fMounts;
        if (planned.size() != placed.size())
            return true;
        std::sort(planned.begin(), planned.end(), mountBefore);
        std::sort(placed.begin(), placed.end(), mountBefore);
        for (size_t m = 0; m < planned.size(); ++m) {
            if (planned[m].fObject != placed[m].fObject)
                return true;
            // A different place object is tolerated when the planned one is the object given with
            // setDocData().
            if (planned[m].fPlaceObject != placed[m].fPlaceObject && planned[m].fPlaceObject != fDocData.fObject)
                return true;
        }
    }
    return false;
}

bool dtpTOVAPlannedPageData::isSelected(int32_t index) const
{
    const Item* item = itemAt(index);
    return item && item->fSelected;
}

// Placed cells never set this flag, so an item found only in the document answers false.
bool dtpTOVAPlannedPageData::isVersionOnly(int32_t index) const
{
    const Item* item = itemAt(index);
    return item && item->fVersionOnly;
}
