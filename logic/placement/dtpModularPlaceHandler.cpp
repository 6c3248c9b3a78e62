// Modular placement: copying a template spread to the place position,
// applying the server data and the pass loop that flows the items down the
// destination's columns. Splitting and alignment are in
// dtpModularPlaceHandlerSplit.cpp, the resplitting of automatic pagination in
// dtpModularPlaceHandlerResplit.cpp, continuation notes in
// dtpModularPlaceHandlerNotes.cpp.

#include "logic/placement/dtpModularPlaceHandler.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPagePlaceDataItems.h"
#include "logic/model/events/dtpTOVALogicEvent.h"
#include "logic/place/dtpDiagnosticInfo.h"
#include "logic/place/dtpMount.h"
#include "logic/place/dtpPageInfo.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/model/dtpTemplateItem.h"
#include "logic/placement/dtpAutopageSequence.h"
#include "logic/placement/dtpLayoutPlaceHandler.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {

const char* const kModularCategory = "dtpModularPlaceHandler";

// State 0 means not checked yet, 1 a mismatch and 2 checked without one.
// copyTemplateFramesToDestination() stores 1 when checkLayerVersionMatch answers true.
bool isLayerMismatch(std::int32_t state) { return state == 1; }

// Frees the top items however place() is left, and gives the destination page
// its height back once it was enlarged for items below the margin.
class PlaceScope {
public:
    // Keeps a reference, so the list must be declared before the scope and outlive it.
    explicit PlaceScope(dtpTemplateItemList& items) : fItems(items) {}
    ~PlaceScope() {
        releaseTemplateItemList(fItems);
        // fHelper stays null until restoreHeightWith() is called, so a page that was not enlarged
        // keeps the height it has.
        if (fHelper)
            fHelper->setPageHeight(fHeight);
    }
    // A copy would free the shared items and reset the page height at the end of its own life,
    // while the original scope is still in use.
    PlaceScope(const PlaceScope&) = delete;
    PlaceScope& operator=(const PlaceScope&) = delete;
    void restoreHeightWith(dtpDocumentHelper* helper, double height) {
        fHelper = helper;
        fHeight = height;
    }

private:
    dtpTemplateItemList& fItems;
    dtpDocumentHelper* fHelper = nullptr;
    double fHeight = 0.0;
};

// The pointers are borrowed: they hold only as long as the list keeps its items. place() therefore
// uses them before it moves the items into template items.
std::vector<dtpPageItem*> pageItemsOf(const dtpPageItemList& items) {
    std::vector<dtpPageItem*> result;
    result.reserve(items.size());
    for (const auto& item : items)
        result.push_back(item.get());
    return result;
}

}  // namespace

// For owning lists only. Lists such as doneItems in removeDoneItems() share their pointers with
// the main list and must not be passed here. Clearing afterwards makes a second call harmless.
void releaseTemplateItemList(dtpTemplateItemList& items) {
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        delete *it;
    items.clear();
}

dtpModularPlaceHandler::dtpModularPlaceHandler(dtpDocument* templateDoc, dtpDocument* destDoc,
                                               dtpPlaceData* placeData)
    : dtpPlaceHandler(templateDoc, destDoc, placeData) {}

dtpModularPlaceHandler::~dtpModularPlaceHandler() { fNextPagePlaceData.clear(); }

// Finds the column, copies the template frames, marks them, applies the server data and then
// loops: each pass removes what is complete in the current space and moves the rest to the next
// one. False means no column, a failed preparation or items left over. A layer mismatch and an
// empty copy both answer true, so true does not prove that something was placed.
bool dtpModularPlaceHandler::place() {
    logMessageInCategory(DTP_POS, kLogFinest, "trace", "dtpModularPlaceHandler::place()");
    dtpDiagnosticInfo block(L"Modular Place");
    if (!findColumnAtPlacePosition())
        return false;
    // The placement as it stands before the column search moves it. Its layer
    // versions are left out: they are worked out afresh below and handed on
    // beside it, and each is a detail with its own layer mappings to copy.
    std::vector<dtpVersionDetail> layerVersions = std::move(fPlaceData->fLayerVersions);
    // A moved-from vector is only guaranteed to be valid, not empty, so it is cleared before the
    // copy is made.
    fPlaceData->fLayerVersions.clear();
    const dtpPlaceData placeDataCopy(*fPlaceData);
    fPlaceData->fLayerVersions = std::move(layerVersions);

    prepareToPlace();
    if (fPlaceData->fBalancePreparationFailed)
        return false;
    // The state is kept in the place data, so a mismatch found by an earlier copy ends the
    // placement here, before anything is copied again.
    if (isLayerMismatch(fPlaceData->fLayerVersionState))
        return true;

    fPlaceData->fLayerVersions = getVersionMapping();
    dtpPageItemList copied;
    bool mismatch = false;
    dtpTemplateItemList items;
    // Declared after the items, so it is destroyed first and still finds the list alive.
    PlaceScope scope(items);
    const double pageHeight = copyTemplateFramesToDestination(copied, fPlaceData->fLayerVersions, mismatch, false);
    // Once the page was enlarged for items below its margin, its height comes
    // back on every way out, also when nothing was copied after all.
    if (!mismatch && pageHeight > 0)
        scope.restoreHeightWith(fDestDocHelper, pageHeight);
    if (mismatch) {
        alertErrorTranslated(DTP_POS, "0xa7a00kTOVALayerMismatchKey", false);
        return true;
    }
    if (copied.empty()) {
        alertErrorTranslated(DTP_POS, "0xa7a00kTOVANoDataMountedKey", false);
        return true;
    }

    block.addMessage(L"Work out top/left mounted");
    double smallestLeft = std::numeric_limits<double>::max();
    double smallestTop = std::numeric_limits<double>::max();
    // Items that cannot give bounds do not count towards the top left corner.
    for (const auto& item : copied) {
        double l = 0, t = 0, r = 0, b = 0;
        if (item->getBounds(l, t, r, b, false, false)) {
            smallestLeft = std::min(smallestLeft, l);
            smallestTop = std::min(smallestTop, t);
        }
    }
    block.addMessage(L"Mark placed items");
    // The offsets are measured from the position before prepareToPlace() searched for a column:
    // with copies starting at x 120 and a copied place position of 100, the horizontal offset is
    // 20. The call must come before the page items are moved out of the list below.
    fDestDoc->markPlacedItemsAt(placeDataCopy, pageItemsOf(copied), fPlaceData->fLayerVersions,
                                smallestLeft - placeDataCopy.fPlaceX, smallestTop - placeDataCopy.fPlaceY);

    block.addMessage(L"Create top item list");
    // With the space reserved, push_back does not reallocate, so a freshly created item cannot be
    // lost to a failed allocation before the list holds it.
    items.reserve(copied.size());
    // Walks backwards, and the stable sort keeps that order for items topLeftCompare ranks equal:
    // if A, B and C were copied and B and C tie, C comes before B.
    for (auto it = copied.rbegin(); it != copied.rend(); ++it)
        items.push_back(new dtpTemplateItem(std::move(*it), nullptr));
    copied.clear();
    block.addMessage(L"Sort top item list");
    std::stable_sort(items.begin(), items.end(),
                     [](const dtpTemplateItem* a, const dtpTemplateItem* b) { return topLeftCompare(*a, *b); });

    dtpAutopageSequence* sequence = dtpAutopageSequence::getCurrent();
    // The minimum size for a first split applies only within an automatic pagination that has a
    // current mount. The loop switches it off once something has been mounted.
    bool minSplitRule = sequence && sequence->fCurrentMountInfo;
    applyToTemplate(items, fPagePlaceData.fPageBottom);
    if (items.empty())
        alertErrorTranslated(DTP_POS, "0xa7a00kTOVANoDataMountedKey", false);

    bool notesAdded = false;
    // The pass limit ends the loop for items that never fit. Whatever is left then makes the
    // method answer false.
    for (int pass = 0; !items.empty() && pass < 1000; ++pass) {
        if (fColumnIndex >= fPagePlaceData.fColumns.size()) {
            logMessage(DTP_POS, kLogError, "Index to place data (%d) is too big. Place Data size=%d",
                       static_cast<int>(fColumnIndex), static_cast<int>(fPagePlaceData.fColumns.size()));
            break;
        }
        const double placeY = fPlaceData->fPlaceY;
        // This reference is read only until the end of the space is known. Later steps of the pass
        // can refill fPagePlaceData, after which it must not be used.
        const dtpPagePlaceData::ColumnData& column = fPagePlaceData.fColumns[fColumnIndex];
        double placeEnd = column.fBottom;
        // The space ends at the nearest used span that starts below the place position, or else at
        // the column's bottom. With a place y of 100, a bottom of 700 and spans starting at 80,
        // 300 and 500, the end is 300; the span at 80 is ignored because it starts above.
        for (const auto& span : column.fUsed)
            if (span.first > placeY && span.first < placeEnd)
                placeEnd = span.first;
        const double minSplitSize =
            minSplitRule && sequence->fCurrentMountInfo ? sequence->fCurrentMountInfo->fMinFirstSplitSize : 0.0;
        // Counts as a first pass only for a fixed location, so elsewhere the flag stays false even
        // in pass 0.
        const bool firstPass = pass == 0 && placeDataCopy.fFixedLocation;
        const double newEnd = removeDoneItems(items, notesAdded, firstPass, placeEnd, minSplitSize);
        // Everything is placed: the end position from removeDoneItems() becomes the place
        // position, and the column model is recorded as the previous one.
        if (items.empty()) {
            fPlaceData->fPlaceY = newEnd;
            fPlaceData->fPreviousColumnModel = fPlaceData->fColumnModel;
            break;
        }
        // Page and column edge must be read before moveToNextColumn() changes them.
        // moveItemsToNewLocation() uses them to detect a page change and to keep the items'
        // distance from the column edge.
        const std::int64_t oldPageIndex = fPagePlaceData.fPageIndex;
        const double oldColumnLeft = fColumnIndex < fPagePlaceData.fColumns.size()
                                         ? fPagePlaceData.fColumns[fColumnIndex].fLeft
                                         : fPlaceData->fPlaceX;
        // The matching after event is not fired when the search below finds no further column, so
        // a listener cannot count on the pair.
        dtpTOVALogicEvent::instance().fireBeforeRelocateMountItems(&items, this);
        // storeDoneItems() sets nothingMounted during this pass. If the flag is still false,
        // something was completed or split, and the minimum size no longer applies to the
        // remaining passes.
        if (sequence && !sequence->fSplitRecords.empty() && !sequence->fSplitRecords.back().nothingMounted)
            minSplitRule = false;

        // On from the end of the space this pass had: below an obstacle the
        // column goes on, at the column's bottom the next column starts.
        if (!moveToNextColumn(placeEnd)) {
            dtpLayoutPlaceHandler::recordRemainingItems(*fPlaceData, items);
            break;
        }
        // The page count is compared around the column change because setting columns can add
        // pages. A difference raises an alert, but the loop goes on with the items.
        const std::int32_t pagesBefore = fDestDocHelper ? fDestDocHelper->getNumPages() : 0;
        applyTemplateColumns();
        const std::int32_t pagesAfter = fDestDocHelper ? fDestDocHelper->getNumPages() : 0;
        if (pagesBefore != pagesAfter)
            alertError(DTP_POS, "Page skipped whilst placing items. Page already has mounted items so could not "
                                "change column settings.");
        // Done before the move, so that anything added to the list is relocated with the other
        // items.
        if (notesAdded)
            addAfterSplitNotes(items);
        moveItemsToNewLocation(items, oldPageIndex, fPlaceData->fPlaceY, fPagePlaceData.fPageBottom, oldColumnLeft);
        dtpTOVALogicEvent::instance().fireAfterRelocateMountItems(&items, this);
        // A move to another page rebuilds fPagePlaceData and loses the bottoms set by
        // prepareToPlace(), so the balance bottom is set again for the next pass.
        if (fPlaceData->fBalancing && fPlaceData->fColumnModel == 3 &&
            fPlaceData->fCurrentBalancePage == fPlaceData->fLastBalancePage)
            for (std::size_t c = 0; c < fPagePlaceData.fColumns.size(); ++c)
                fPagePlaceData.setColumnBottom(c, fPlaceData->fBalanceBottom);
    }
    dtpObjectRetrievalInterface::instance().clearCaches(false);
    // The result is worked out before PlaceScope frees the leftover items and empties the list.
    return items.empty();
}

// Answers false only while balancing, when the search fails on the last balance page. It then also
// sets fBalancePreparationFailed. On the first balance page the search is given fBalanceStartY as
// its top, otherwise -1.0 for no given top.
bool dtpModularPlaceHandler::moveToNextColumn(double placeEnd) {
    const bool startAtBalanceTop = fPlaceData->fCurrentBalancePage == 0;
    const double givenTop = startAtBalanceTop ? fPlaceData->fBalanceStartY : -1.0;
    if (fPlaceData->fBalancing) {
        const bool ok = getNextActiveColumnData(startAtBalanceTop,
                                                fPlaceData->fCurrentBalancePage < fPlaceData->fLastBalancePage,
                                                placeEnd, givenTop);
        // A failed search on an earlier balance page does not end the loop; only the last page has
        // nowhere further to go.
        if (!ok && fPlaceData->fCurrentBalancePage == fPlaceData->fLastBalancePage) {
            fPlaceData->fBalancePreparationFailed = true;
            return false;
        }
        return true;
    }
    // Without balancing, the given top is used only for column model 3 on balance page 0. The
    // search result is not looked at here, and the answer is true.
    const bool balanceTop = fPlaceData->fColumnModel == 3 && startAtBalanceTop;
    getNextActiveColumnData(balanceTop, true, placeEnd, balanceTop ? fPlaceData->fBalanceStartY : -1.0);
    return true;
}

// Chooses the top-level items of a spread. Because descending is off, a group is copied as one
// item and its members are not collected a second time.
const dtpPageItemIteratorOptions& dtpModularPlaceHandler::spreadItemOptions() {
    // Static: an iterator keeps a reference to its options.
    static const dtpPageItemIteratorOptions options(/*text*/ true, /*graphic*/ true, /*groups*/ true,
                                                    /*tables*/ false, /*descend*/ false, /*host filter*/ true,
                                                    /*one per table*/ true, /*masters*/ false, /*in tags*/ false,
                                                    /*multi-state as group*/ false);
    return options;
}

// Moves to the first usable column and sets up its layout. It has no result: a failure is reported
// through fBalancePreparationFailed, which place() checks straight afterwards.
void dtpModularPlaceHandler::prepareToPlace() {
    logMessageInCategory(DTP_POS, kLogFinest, "trace", "dtpModularPlaceHandler::prepareToPlace()");
    dtpPlaceData& data = *fPlaceData;
    // The bottoms are set before the column search below, so that it already works with the
    // balanced height on the last balance page.
    if (data.fBalancing && data.fColumnModel == 3 && data.fCurrentBalancePage == data.fLastBalancePage)
        for (std::size_t c = 0; c < fPagePlaceData.fColumns.size(); ++c)
            fPagePlaceData.setColumnBottom(c, data.fBalanceBottom);
    // A fixed location skips the search and stays in the column that findColumnAtPlacePosition()
    // chose.
    if (!data.fFixedLocation) {
        const bool atGivenTop = data.fColumnModel == 3 && data.fCurrentBalancePage == 0;
        if (!getNextActiveColumnData(atGivenTop, !data.fBalancing, data.fPlaceY,
                                     atGivenTop ? data.fBalanceStartY : -1.0)) {
            data.fBalancePreparationFailed = true;
            return;
        }
    }
    // Must follow the column search, which can change the page that fPagePlaceData describes and
    // whose columns are set here.
    applyTemplateColumns();
}

// Gives the destination page the columns of the template's first page. Applies to column models 2
// and 3 only, and leaves the page alone if the layout already matches or the page has placed
// items.
void dtpModularPlaceHandler::applyTemplateColumns() {
    if (fPlaceData->fColumnModel != 2 && fPlaceData->fColumnModel != 3)
        return;
    dtpDocumentHelper* templateHelper = fTemplateDoc ? fTemplateDoc->getDocumentHelper() : nullptr;
    if (!templateHelper || !fDestDocHelper)
        return;
    double x = 0, y = 0;
    templateHelper->getPageNCoordinates(templateHelper->getPageNumber(0), x, y);
    dtpPagePlaceData templateColumns;
    fTemplateDoc->getColumnData(templateColumns, x, y, false);
    if (templateColumns.hasSameColumnLayout(fPagePlaceData))
        return;
    // getPlacedItems takes the page number, setColumns the page index. The two must not be
    // swapped.
    const std::int32_t pageNumber = fDestDocHelper->getPageNumber(static_cast<std::int32_t>(fPagePlaceData.fPageIndex));
    if (fDestDocHelper->getPlacedItems(pageNumber).empty())
        fDestDocHelper->setColumns(static_cast<std::int32_t>(fPagePlaceData.fPageIndex), templateColumns);
}

// Copies the template's first spread to the place position and fills the output list, which is
// emptied first. The result is the height from resizeToAllowPageBelowMargin, or 0 if the copy was
// not reached; the caller must set a positive height back on the page. The place position and
// fPagePlaceData can change on the way.
double dtpModularPlaceHandler::copyTemplateFramesToDestination(dtpPageItemList& copied,
                                                               std::vector<dtpVersionDetail>& versions,
                                                               bool& layerMismatch, bool calledByAdaptor) {
    logMessageInCategory(DTP_POS, kLogFinest, "trace", "dtpModularPlaceHandler::copyTemplateFramesToDestination(...)");
    dtpDiagnosticInfo block(L"Copy Template Frames to Destination");
    copied.clear();
    double height = 0.0;

    // Checked once and remembered in the place data; a state other than 0 is taken as it is.
    if (fPlaceData->fLayerVersionState == 0)
        fPlaceData->fLayerVersionState = checkLayerVersionMatch(versions) ? 1 : 2;
    layerMismatch = isLayerMismatch(fPlaceData->fLayerVersionState);
    dtpDocumentHelper* templateHelper = fTemplateDoc ? fTemplateDoc->getDocumentHelper() : nullptr;
    if (layerMismatch || !templateHelper || !fDestDocHelper) {
        block.addMessage(L"copied %d items", static_cast<int>(copied.size()));
        return height;
    }

    // Decides which edge of the first page the rest of the spread lies beyond: the left edge for
    // an odd first page, the right edge for an even one.
    const bool oddFirstPage = templateHelper->getPageNumber(0) % 2 != 0;
    dtpPageInfo templatePage;
    templateHelper->getPageInfo(templatePage, 0);

    // The items of the template's first spread, by identity.
    std::set<dtpPageItem*> sources;
    // Keeps the template items alive, since sources holds bare pointers to them. Neither may be
    // released before copyToDestination has run.
    dtpPageItemList owned;
    std::int32_t smallestPage = std::numeric_limits<std::int32_t>::max();
    std::int32_t largestPage = std::numeric_limits<std::int32_t>::min();
    if (std::unique_ptr<dtpPageItemIterator> walk = createDocumentItemIterator(spreadItemOptions(), *fTemplateDoc)) {
        bool first = true;
        bool alerted = false;
        std::int32_t spread = 0;
        while (walk->next()) {
            std::unique_ptr<dtpPageItem> item = walk->getPageItem();
            if (!item)
                continue;
            // The first item found decides the spread. Items on other spreads are left out, and
            // the alert about them is shown once, not for every item.
            if (first) {
                spread = walk->getSpreadIndex();
                first = false;
            } else if (walk->getSpreadIndex() != spread) {
                if (!alerted)
                    alertErrorTranslated(DTP_POS, "0xa7a00kinTOVALogicTemplateOneSpreadStringKey", false);
                alerted = true;
                continue;
            }
            const std::int32_t page = walk->getPageIndex();
            smallestPage = std::min(smallestPage, page);
            largestPage = std::max(largestPage, page);
            double l = 0, t = 0, r = 0, b = 0;
            if (item->getBounds(l, t, r, b, false, false)) {
                const dtpBounds& edge = templatePage.fLocation;
                // An item that reaches past the page edge makes the spread count one page more. If
                // the first page is even with its right edge at 600, an item on page index 0
                // ending at 900 raises largestPage from 0 to 1, which gives a count of 2. The
                // tolerance keeps rounding differences from adding a page.
                const bool beyond = oddFirstPage
                                        ? dtpPageItem::isGreaterWithTolerance(edge.fLeft, l) &&
                                              dtpPageItem::differsWithTolerance(l, edge.fLeft)
                                        : dtpPageItem::isGreaterWithTolerance(r, edge.fRight) &&
                                              dtpPageItem::differsWithTolerance(r, edge.fRight);
                if (beyond && page >= largestPage)
                    largestPage = page + 1;
            }
            sources.insert(item.get());
            owned.push_back(std::move(item));
        }
    }
    if (!sources.empty()) {
        if (fCheckVersionLayers)
            for (const dtpVersionDetail& version : versions) {
                // A version owns a layer if one of its mappings names it as the owner. The first
                // version without one ends the check, so there is at most one alert, and none for
                // a single version. The copy goes on either way.
                const bool ownsLayer =
                    std::any_of(version.fMappings.begin(), version.fMappings.end(), [&](const auto& mapping) {
                        return mapping.second.fOwnerVersionID == version.fVersionID;
                    });
                if (!ownsLayer) {
                    if (versions.size() >= 2)
                        alertErrorTranslated(DTP_POS, "0xa7a00kTOVALogicVersionWithoutLayerStringKey", false);
                    break;
                }
            }
        // At least one item was found, so both limits hold real page indices. Pages 0 and 1 give
        // 2.
        fTemplatePageCount = largestPage - smallestPage + 1;

        double originX = 0, originY = 0;
        templateHelper->getPageNCoordinates(templateHelper->getPageNumber(0), originX, originY);
        double contentTop = 0, contentLeft = 0, pageRight = 0, pageBottom = 0;
        templateHelper->getPageDimensions(contentTop, contentLeft, pageRight, pageBottom, 0);

        if (fTemplatePageCount >= 2) {
            const std::int32_t pageIndex = static_cast<std::int32_t>(fPagePlaceData.fPageIndex);
            // A spread of several pages does not start on an odd page number. It goes on to the
            // next column data, and the place position shifts with the page corner: if the left
            // edge goes from 600 to 1200, a place x of 650 becomes 1250.
            if (fDestDocHelper->getPageNumber(pageIndex) % 2 != 0) {
                const double oldLeft = fPagePlaceData.fPageLeft;
                const double oldTop = fPagePlaceData.fPageTop;
                bool created = false;
                fDestDocHelper->getNextColumnData(fPagePlaceData, fUseFreeSpace, {}, created);
                fPlaceData->fPlaceX += fPagePlaceData.fPageLeft - oldLeft;
                fPlaceData->fPlaceY += fPagePlaceData.fPageTop - oldTop;
            }
            // Asks for the space after the current one on a copy, so fPagePlaceData stays where
            // the spread starts. The data found is dropped; only the call's effect on the document
            // matters.
            dtpPagePlaceData following = fPagePlaceData;
            bool created = false;
            fDestDocHelper->getNextColumnData(following, fUseFreeSpace, {}, created);
        }
        dtpPageInfo destinationPage;
        // Read after the page may have changed above and before the resize below, so the offset is
        // based on the height before the enlargement.
        fDestDocHelper->getPageInfo(destinationPage, static_cast<std::int32_t>(fPagePlaceData.fPageIndex));
        dtpPageInfo templatePageInfo;
        templateHelper->getPageInfo(templatePageInfo, 0);

        height = fDestDocHelper->resizeToAllowPageBelowMargin();
        const dtpLayerMapping mappings = buildVersionMappingSets(versions, templateHelper->getLayers(false));
        // Fired before the offsets are calculated, so a place position changed by a listener is
        // still taken into account.
        dtpTOVALogicEvent::instance().fireBeforeCopyTemplateToDestination(fPlaceData, this);

        const double horizontalOffset = fPlaceData->fPlaceX - contentLeft;
        const double templateHeight = templatePageInfo.fLocation.fBottom - templatePageInfo.fLocation.fTop;
        const double destinationHeight = destinationPage.fLocation.fBottom - destinationPage.fLocation.fTop;
        // Combines the template origin, the distance from the destination's top and half the
        // height difference. With origin 0, content top 36, place y 136, page top 0 and heights of
        // 800 and 700, it is -36 + 136 + 50 = 150.
        const double verticalOffset = (originY - contentTop) + (fPlaceData->fPlaceY - destinationPage.fLocation.fTop) +
                                      (templateHeight - destinationHeight) / 2;
        // The vertical offset comes before the horizontal one, as in moveItems.
        templateHelper->copyToDestination(static_cast<std::int32_t>(fPagePlaceData.fPageIndex), sources,
                                          *fDestDocHelper, mappings, copied, verticalOffset, horizontalOffset);
    }
    // The adaptor may change the copied list, even one that is empty. It is skipped when the
    // adaptor made this call itself, which would otherwise lead to endless recursion.
    if (dtpPlaceHandler::PlaceAdaptor* adaptor = dtpPlaceHandler::getPlaceAdaptor(); adaptor && !calledByAdaptor)
        adaptor->adaptCopiedItems(*this, copied);
    dtpTOVALogicEvent::instance().fireAfterCopyTemplateToDestination(fPlaceData, this);
    owned.clear();
    block.addMessage(L"copied %d items", static_cast<int>(copied.size()));
    return height;
}

// Fills the copies with data and then fits them to the limit. If one item answers 0, the method
// stops with false: the after event, the ID replacement, the adjustment and the compacting are all
// left out, and the items stay in the list.
bool dtpModularPlaceHandler::applyToTemplate(dtpTemplateItemList& items, double limit) {
    logMessageInCategory(DTP_POS, kLogFinest, "trace", "dtpModularPlaceHandler::applyToTemplate");
    dtpDiagnosticInfo block(L"Apply to Template");
    prefetchTemplateItems(items);
    block.addMessage(L"pre-fetch complete");
    dtpTOVALogicEvent& events = dtpTOVALogicEvent::instance();
    events.fireStartApplyToTemplate(fPlaceData, &items, this);
    TemplateItemIDMap ids;
    // The IDs of all items are collected before the first one is applied, because each item is
    // handed the whole map.
    for (dtpTemplateItem* item : items) {
        item->locateAnchors(items);
        item->collectItemIDs(ids);
    }
    events.fireBeforeApplyToTemplate(fPlaceData, &items, this);
    for (dtpTemplateItem* item : items)
        if (item->applyToTemplate(*fPlaceData, true, &ids) == 0)
            return false;
    events.fireAfterApplyToTemplate(&items, this);
    // A separate loop, so that replacement starts only when every item has been applied.
    for (dtpTemplateItem* item : items)
        item->replaceItems(ids);
    adjust(items, false, limit);
    compactHierarchy(items);
    return true;
}

// Settles one pass: adds notes, splits what crosses the end of the space, and removes and deletes
// the completed items. What stays in the list still has to be placed. The result is the end
// position that place() stores when nothing is left.
double dtpModularPlaceHandler::removeDoneItems(dtpTemplateItemList& items, bool& notesAdded, bool firstPass,
                                               double placeEnd, double minSplitSize) {
    logMessageInCategory(DTP_POS, kLogFinest, "trace", "dtpModularPlaceHandler::removeDoneItems");
    logMessageInCategory(DTP_POS, kLogDebug, kModularCategory, "mounting %ls, called with # items: %d (min split %f)\n",
                         fPlaceData->getCurrentPlaceItem().fObject.fObjectID.c_str(), static_cast<int>(items.size()),
                         minSplitSize);
    dtpDiagnosticInfo block(L"Remove done items");
    notesAdded = false;
    dtpTemplateItemList notes;
    double notesTop = placeEnd;
    // Notes belong only at the real bottom of a column. If an obstacle at 300 ends the space in a
    // column reaching to 700, they are skipped. The exact comparison works because place() copies
    // fBottom unchanged.
    const bool handleNotes = fColumnIndex < fPagePlaceData.fColumns.size() &&
                             placeEnd == fPagePlaceData.fColumns[fColumnIndex].fBottom;

    // Must run before the notes and the splitting change the list.
    saveStateBeforeRemoveDoneItems(items);
    if (handleNotes)
        addBeforeSplitNotes(placeEnd, items, notes, notesTop);

    dtpTemplateItemList splitItems;
    dtpTemplateItemList doneItems = getRemoveItems(items, placeEnd, splitItems, firstPass, minSplitSize);
    logMessageInCategory(DTP_POS, kLogDebug, kModularCategory, "found %d itemsToDelete, %d split, from %d\n",
                         static_cast<int>(doneItems.size()), static_cast<int>(splitItems.size()),
                         static_cast<int>(items.size()));
    if (handleNotes)
        settleBeforeSplitNotes(items, doneItems, splitItems, notes, notesTop, placeEnd, notesAdded);
    // Only when this pass completes everything is the mount aligned to the bottom.
    if (doneItems.size() == items.size())
        alignMountBottom(placeEnd, items);

    block.addMessage(L"removing %d items from processing list since they are complete (%d split)",
                     static_cast<int>(doneItems.size()), static_cast<int>(splitItems.size()));
    // The event and storeDoneItems() still read the done items, so both must come before the loop
    // that deletes them.
    dtpTOVALogicEvent::instance().fireCompletedMountItems(&doneItems, this);
    storeDoneItems(splitItems, doneItems);
    for (dtpTemplateItem* done : doneItems) {
        // doneItems only borrows its pointers. An item is deleted once it has been found in the
        // main list and taken out, so no dangling pointer stays behind there.
        const auto found = std::find(items.begin(), items.end(), done);
        if (found != items.end()) {
            items.erase(found);
            delete done;
        }
    }
    logMessageInCategory(DTP_POS, kLogDebug, kModularCategory, "removeDoneItems - done. Items remaining: %d\n",
                         static_cast<int>(items.size()));
    resplitRemainingMountItems(items, placeEnd);
    return placeEnd;
}

// Moves all remaining items by one common shift, so their positions relative to each other are
// kept. The topmost edge lands on targetY and the leftmost one keeps its distance from the column
// edge.
void dtpModularPlaceHandler::moveItemsToNewLocation(dtpTemplateItemList& items, std::int64_t oldPageIndex,
                                                    double targetY, double limit, double oldColumnLeft) {
    logMessageInCategory(DTP_POS, kLogFinest, "trace", "dtpModularPlaceHandler::moveItemsToNewLocation(...)");
    dtpDiagnosticInfo block(L"Move Items to New Location");
    std::set<dtpPageItem*> pageItems;
    double wantedOffset = std::numeric_limits<double>::max();
    for (std::size_t index = 0; index < items.size(); ++index) {
        dtpTemplateItem* item = items[index];
        if (!item->fPageItem || !item->fPageItem->canMove()) {
            logMessage(DTP_POS, kLogError, "moveItemsToNewLocation - item cannot be moved %d",
                       static_cast<int>(index));
            continue;
        }
        // Measured before anything moves. With an old column edge at 100 and items starting at 110
        // and 130, the wanted offset is 10.
        wantedOffset = std::min(wantedOffset, item->getLeftWithAttachedItems(0.0) - oldColumnLeft);
        item->collectPageItems(pageItems);
    }
    const bool pageChanged = fPagePlaceData.fPageIndex != oldPageIndex;
    if (!pageItems.empty() && fDestDocHelper) {
        for (const dtpPageItem* pageItem : pageItems) {
            double l = 0, t = 0, r = 0, b = 0;
            pageItem->getBounds(l, t, r, b, false, false);
            logMessageInCategory(DTP_POS, kLogFinest, kModularCategory,
                                 "item location before moveItems - l: %.10f, t: %.10f, r: %.10f, b: %.10f", l, t, r,
                                 b);
        }
        const std::int32_t pageIndex = static_cast<std::int32_t>(fPagePlaceData.fPageIndex);
        // Changes only the page, with no shift. The bounds are then measured again below, so the
        // real shift starts from where the items now are.
        if (pageChanged)
            fDestDocHelper->moveItems(pageIndex, pageItems, 0, 0);
        const double columnLeft = fColumnIndex < fPagePlaceData.fColumns.size()
                                      ? fPagePlaceData.fColumns[fColumnIndex].fLeft
                                      : fPlaceData->fPlaceX;
        double currentOffset = std::numeric_limits<double>::max();
        double top = std::numeric_limits<double>::max();
        for (const dtpPageItem* pageItem : pageItems) {
            double l = 0, t = 0, r = 0, b = 0;
            if (!pageItem->getBounds(l, t, r, b, false, false))
                continue;
            currentOffset = std::min(currentOffset, l - columnLeft);
            top = std::min(top, t);
        }
        // If the new column starts at 400 and the leftmost item is still at 110, the current
        // offset is -290. A wanted offset of 10 then gives a shift of 300, which puts the item at
        // 410.
        const double horizontal = wantedOffset - currentOffset;
        const double vertical = targetY - top;
        logMessageInCategory(DTP_POS, kLogDebug, kModularCategory,
                             "moveItemsToNewLocation - page id %d, x shift: %f, y shift: %f, # items: %d\n", pageIndex,
                             horizontal, vertical, static_cast<int>(pageItems.size()));
        const bool offsetsDiffer = dtpPageItem::differsWithTolerance(wantedOffset, currentOffset);
        // The vertical position is compared exactly, the horizontal one with a tolerance, so a
        // mere rounding difference does not shift items sideways.
        if (top != targetY || pageChanged || offsetsDiffer) {
            fDestDocHelper->moveItems(pageIndex, pageItems, vertical, offsetsDiffer ? horizontal : 0.0);
            for (const dtpPageItem* pageItem : pageItems) {
                double l = 0, t = 0, r = 0, b = 0;
                pageItem->getBounds(l, t, r, b, false, false);
                logMessageInCategory(DTP_POS, kLogFinest, kModularCategory,
                                     "item location after moveItems - l: %.10f, t: %.10f, r: %.10f, b: %.10f", l, t,
                                     r, b);
            }
        }
    }
    // The stored bounds must describe the new location before adjust() runs.
    for (dtpTemplateItem* item : items)
        item->storeBounds(items);
    // The largest double as limit means that no adjustment is wanted.
    if (limit != std::numeric_limits<double>::max()) {
        const std::int32_t passes = adjust(items, false, limit);
        logMessageInCategory(DTP_POS, kLogDebug, kModularCategory, "   moveItemsToNewLocation - adjusted %d, limit %f\n",
                             passes, limit);
        // Reaching 100 passes is taken as a loop that did not settle. It is only reported, and the
        // items stay as the last pass left them.
        if (passes >= 100)
            alertError(DTP_POS, "moveItemsToNewLocation adjust loop didn't terminate");
    }
    if (pageChanged && fDestDocHelper) {
        const std::int64_t pageIndex = fPagePlaceData.fPageIndex;
        // On a new page the data is rebuilt from the document and only the page index is kept.
        // Column bottoms set for balancing are lost here, which is why place() sets them again.
        fPagePlaceData = dtpPagePlaceData();
        fPagePlaceData.fPageIndex = pageIndex;
        dtpPageItemSet moved(pageItems.begin(), pageItems.end());
        fDestDocHelper->getColumnData(fPagePlaceData, static_cast<std::int32_t>(pageIndex), fUseFreeSpace, moved);
    }
}

// Records the space taken by this pass. The pointers are read at once, while the done items still
// exist.
void dtpModularPlaceHandler::storeDoneItems(const dtpTemplateItemList& splitItems,
                                            const dtpTemplateItemList& doneItems) {
    logMessageInCategory(DTP_POS, kLogFinest, "trace", "dtpModularPlaceHandler::storeDoneItems");
    dtpAutopageSequence* sequence = dtpAutopageSequence::getCurrent();
    // A pass that neither completed nor split anything marks the latest split record, which
    // place() checks for its minimum split rule. Resplitting leaves the record alone.
    if (sequence && !sequence->fResplitting && !sequence->fSplitRecords.empty() && doneItems.empty() &&
        splitItems.empty())
        sequence->fSplitRecords.back().nothingMounted = true;
    std::vector<const dtpPageItem*> used;
    used.reserve(doneItems.size() + splitItems.size());
    for (const dtpTemplateItem* done : doneItems)
        if (done->fPageItem)
            used.push_back(done->fPageItem.get());
    // Of a split item only the last part in the list counts as newly used space; an item without
    // parts adds nothing.
    for (const dtpTemplateItem* split : splitItems)
        if (!split->fSplitParts.empty() && split->fSplitParts.back()->fPageItem)
            used.push_back(split->fSplitParts.back()->fPageItem.get());
    dtpPagePlaceDataItems::addUsedSpace(fPagePlaceData, used);
}
