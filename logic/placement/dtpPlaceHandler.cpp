/*
 * Walks the columns of the destination document to find room for a placement, checks the versions
 * mounted on its layers and fetches the data of template items ahead of use.
 * findColumnAtPlacePosition loads the columns and picks the starting one; getNextActiveColumnData
 * then moves down and across them and asks getNextColumnData for more when they run out. Both work
 * on fPagePlaceData and fColumnIndex, so the first has to run before the second. The place
 * position is no copy but lives in the caller's place data, where each move shows at once.
 */
#include "logic/placement/dtpPlaceHandler.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/data/dtpLayerVersionTable.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPagePlaceDataItems.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/model/dtpTemplateItem.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/server/dtpVersionInterface.h"
#include "logic/tags/dtpQueryHolder.h"

namespace {

// Not owned: setting another adaptor deletes nothing, so the installer must keep its object alive
// while it is set.
dtpPlaceHandler::PlaceAdaptor* gPlaceAdaptor = nullptr;

constexpr const char* kPlaceMismatchFormat =
    "Mounting version \"%ls\" on layer \"%ls\" would cause a mismatch. Version \"%ls\" is already mounted on this "
    "layer";

// Depth first: a page item's queries are open while its children add theirs.
void addTemplateItemQueries(dtpTemplateItem& item, dtpQueryHolder& queries) {
    // An item without a page item is left out together with all its children.
    if (!item.fPageItem)
        return;
    item.fPageItem->addPageItemDataQuery(queries);
    for (const auto& child : item.fChildren)
        if (child)
            addTemplateItemQueries(*child, queries);
    // Closes the level opened above, so it must stay behind the loop over the children.
    item.fPageItem->leaveQueryLevel(queries);
}

}  // namespace

dtpPlaceHandler::PlaceAdaptor::~PlaceAdaptor() = default;

dtpPlaceHandler::PlaceAdaptor* dtpPlaceHandler::getPlaceAdaptor() { return gPlaceAdaptor; }
void dtpPlaceHandler::setPlaceAdaptor(PlaceAdaptor* adaptor) { gPlaceAdaptor = adaptor; }

// The place data must not be null, since it is read at once, and it must outlive the handler. The
// destination may be null.
dtpPlaceHandler::dtpPlaceHandler(dtpDocument* templateDoc, dtpDocument* destDoc, dtpPlaceData* placeData)
    : fPlacePosition(placeData),
      fSnapToColumn(placeData->fSnapToColumn),
      fUseFreeSpace(placeData->fUseFreeSpace),
      fTemplateDoc(templateDoc),
      fDestDoc(destDoc),
      fDestDocHelper(destDoc ? destDoc->getDocumentHelper() : nullptr),
      fPlaceData(placeData) {}

// Index 0 is X and any other index is Y. The result refers into the place data, so assigning to it
// moves the placement.
double& dtpPlaceHandler::PlacePosition::operator[](std::size_t index) const {
    return index == 0 ? fPlaceData->fPlaceX : fPlaceData->fPlaceY;
}

dtpPlaceHandler::~dtpPlaceHandler() {
    // Still reads *fPlaceData, so the place data may not be destroyed before the handler.
    prefetchTemplateItems({});
    fPagePlaceData.clear();
}

bool dtpPlaceHandler::getNextColumnData() {
    dtpPlaceData& placeData = *fPlaceData;
    // Hands over the columns of the page being left, which the fetch below overwrites.
    if (placeData.fColumnModel == 3)
        placeData.setBalancePagePlaceData(fPagePlaceData);
    bool pageCreated = false;
    const bool ok = fDestDoc && fDestDoc->getNextColumnData(fPagePlaceData, fUseFreeSpace, {}, pageCreated);
    // Counts pages from the first balance page: with a first page of 4, page index 6 gives 2. The
    // current balance page is only ever raised, so fetching columns on an earlier page does not
    // set it back.
    const int64_t balancePage = fPagePlaceData.fPageIndex - placeData.fFirstBalancePage;
    if (ok && balancePage > placeData.fCurrentBalancePage) {
        placeData.setCurrentBalancePage(static_cast<int32_t>(balancePage));
        logMessageInCategory(DTP_POS, kLogDebug, "columnBalancing",
                             "dtpPlaceHandler::getNextColumnData Increment current balance page");
    }
    if (placeData.fBalancing && placeData.fColumnModel == 3 &&
        placeData.fCurrentBalancePage == placeData.fLastBalancePage)
        for (size_t column = 0; column < fPagePlaceData.fColumns.size(); ++column)
            fPagePlaceData.setColumnBottom(column, placeData.fBalanceBottom);
    return ok;
}

// Returns true once the place position has more than 0.001 of free height below it in column
// fColumnIndex. Each pass tests one column and then steps to the next, or to new columns if
// mayChangePage allows it.
bool dtpPlaceHandler::getNextActiveColumnData(bool startAtGivenTop, bool mayChangePage, double y, double givenTop) {
    for (int pass = 1; pass < 100; ++pass) {
        const size_t columns = fPagePlaceData.fColumns.size();
        if (fColumnIndex < columns) {
            const dtpPagePlaceData::ColumnData& column = fPagePlaceData.fColumns[fColumnIndex];
            // Moves y below an occupied span that contains it: with a span of 100 to 180, a y of
            // 120 becomes 180. The tolerance also counts a y lying just on an edge as inside.
            for (auto span = column.fUsed.rbegin(); span != column.fUsed.rend(); ++span)
                if (span->first < y + 0.00001 && y < span->second + 0.00001) {
                    y = span->second;
                    break;
                }
            fPlacePosition[1] = y;
            if (column.fBottom - fPlacePosition[1] > 0.001)
                return true;
        }
        // Unsigned: all bits set wraps to the first column, 2^32 - 1 stays past the last.
        ++fColumnIndex;
        if (fColumnIndex < columns) {
            const dtpPagePlaceData::ColumnData& column = fPagePlaceData.fColumns[fColumnIndex];
            // The given top holds only for the columns already loaded; after a page change each
            // column starts at its own top.
            y = startAtGivenTop ? givenTop : column.fTop;
            fPlacePosition[0] = column.fLeft;
            fPlacePosition[1] = y;
            continue;
        }
        if (!mayChangePage)
            return false;
        if (!getNextColumnData())
            break;
        fColumnIndex = 0;
        fPlaceData->fPagePlaceData[1] = fPagePlaceData;  // the first page's columns
        // With no columns the next pass fetches again, and the pass limit keeps a run of such
        // pages from going on forever.
        if (fPagePlaceData.fColumns.empty())
            continue;
        fPlacePosition[0] = fPagePlaceData.fColumns[0].fLeft;
        fPlacePosition[1] = fPagePlaceData.fColumns[0].fTop;
        y = fPlacePosition[1];
        startAtGivenTop = false;
    }
    // Giving up is a failure: callers that took "true" as "room found" placed
    // on a column that does not exist.
    alertError(DTP_POS, "took > 100 loops....  Something is wrong here.\n");
    fColumnIndex = kColumnGivenUp;
    return false;
}

// Returns true when there is a mismatch, not when the versions match. The search goes on after the
// first conflict, so that each one is reported. An empty version list raises an alert but counts
// as no mismatch.
bool dtpPlaceHandler::checkLayerVersionMatch(const std::vector<dtpVersionDetail>& versions) {
    if (!fDestDoc)
        return false;
    const dtpLayerVersionMap mounted = fDestDoc->getMountedLayerVersionData();
    // Null means no conflict; otherwise the result points into mounted and is valid only as long
    // as that map.
    auto mountedOther = [&mounted](const std::wstring& layer, const std::wstring& versionID) -> const std::wstring* {
        auto entry = mounted.find(layer);
        if (entry == mounted.end() || entry->second.fVersionID.empty() || entry->second.fVersionID == versionID)
            return nullptr;
        return &entry->second.fVersionID;
    };
    bool mismatch = false;
    // A single version without mappings applies to the template's layers under their own names.
    if (versions.size() == 1 && versions.front().fMappings.empty()) {
        dtpDocumentHelper* templateHelper = fTemplateDoc ? fTemplateDoc->getDocumentHelper() : nullptr;
        const std::set<std::wstring> layers = templateHelper ? templateHelper->getLayers(false) : std::set<std::wstring>();
        const std::wstring& versionID = versions.front().fVersionID;
        for (const std::wstring& layer : layers)
            if (const std::wstring* other = mountedOther(layer, versionID)) {
                alertError(DTP_POS, kPlaceMismatchFormat, versionID.c_str(), layer.c_str(), other->c_str());
                mismatch = true;
            }
        return mismatch;
    }
    if (versions.empty()) {
        alertErrorTranslated(DTP_POS, "0xa7a00kTOVANoVersionMountedKey", false);
        return false;
    }
    // Compares the owner version of each mapping, which need not be the ID of the version that
    // lists it.
    for (const dtpVersionDetail& version : versions)
        for (const auto& [templateLayer, mapping] : version.fMappings)
            if (const std::wstring* other = mountedOther(mapping.fDocumentLayer, mapping.fOwnerVersionID)) {
                alertError(DTP_POS, kPlaceMismatchFormat, mapping.fOwnerVersionID.c_str(), mapping.fDocumentLayer.c_str(),
                           other->c_str());
                mismatch = true;
            }
    return mismatch;
}

std::vector<dtpVersionDetail> dtpPlaceHandler::getVersionMapping() {
    if (PlaceAdaptor* adaptor = getPlaceAdaptor())
        return adaptor->getVersionMapping(*fPlaceData, fTemplateDoc);
    return dtpVersionInterface::instance().getMapping(fPlaceData->fVersionIDs);
}

std::vector<dtpVersionDetail> dtpPlaceHandler::getVersionMappingForIDs(const std::vector<std::wstring>& versionIDs,
                                                                       dtpDocument* document) {
    // The adaptor takes place data rather than IDs, so a temporary one is made that carries just
    // these.
    if (PlaceAdaptor* adaptor = getPlaceAdaptor()) {
        dtpPlaceData placeData;
        for (const std::wstring& id : versionIDs)
            placeData.addVersionID(id);
        return adaptor->getVersionMapping(placeData, document);
    }
    return dtpVersionInterface::instance().getMapping(versionIDs);
}

bool dtpPlaceHandler::findColumnAtPlacePosition() {
    fPagePlaceData.clear();
    if (!fDestDoc || !fDestDocHelper || !fTemplateDoc || !fTemplateDoc->getDocumentHelper())
        return false;
    if (!fDestDoc->getColumnData(fPagePlaceData, fPlacePosition[0], fPlacePosition[1], fUseFreeSpace))
        return false;
    // Stays at this marker when the position lies right of the last column; the method then
    // returns false and X is not snapped.
    fColumnIndex = kNoColumnAtX;
    for (size_t column = 0; column < fPagePlaceData.fColumns.size(); ++column)
        if (fPagePlaceData.fColumns[column].fRight >= fPlacePosition[0]) {
            fColumnIndex = column;
            if (fSnapToColumn)
                fPlacePosition[0] = fPagePlaceData.fColumns[column].fLeft;
            break;
        }
    return fColumnIndex != kNoColumnAtX;
}

void dtpPlaceHandler::setPlacePositionY(double y) { fPlacePosition[1] = y; }

void dtpPlaceHandler::addItemUsage(const dtpPageItem* item) {
    dtpPagePlaceDataItems::addItemUsage(fPagePlaceData, item);
}

void dtpPlaceHandler::prefetchTemplateItems(const dtpTemplateItemList& items) {
    // Collects the queries of the whole list first, so the data is fetched in one call instead of
    // item by item.
    dtpQueryHolder queries(*fPlaceData);
    for (dtpTemplateItem* item : items)
        if (item)
            addTemplateItemQueries(*item, queries);
    dtpObjectRetrievalInterface::instance().prefetchData(queries.takeRequests(), true);
}

// Gives for each template layer the document layers it goes to. A single version without mappings
// sends each given layer to itself. Otherwise the versions are merged: if one maps Text to TextA
// and another maps Text to TextB, Text gets both. Layers without a mapping then have no entry.
std::map<std::wstring, std::set<std::wstring>> buildVersionMappingSets(const std::vector<dtpVersionDetail>& versions,
                                                                       const std::set<std::wstring>& layers) {
    std::map<std::wstring, std::set<std::wstring>> sets;
    if (versions.size() == 1 && versions.front().fMappings.empty()) {
        for (const auto& layer : layers)
            sets[layer].insert(layer);
        return sets;
    }
    for (const auto& version : versions)
        for (const auto& [templateLayer, mapping] : version.fMappings)
            sets[templateLayer].insert(mapping.fDocumentLayer);
    return sets;
}
