// The destination of an automatic pagination: made from the publication
// template on the first item the server really mounts; pages added with the
// template spread of their side; fixed place positions carried out.
#include "logic/placement/dtpAutoPlaceHandler2.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpPlatformServices.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpCachedDoc.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/placement/dtpAutoPlaceHandler2Support.h"
#include "logic/placement/dtpPlaceHandler.h"
#include "logic/tags/dtpPageItemIterator.h"

#include <algorithm>

using namespace autopage;

namespace {

// Every page item of one page, owned by the caller.
dtpPageItemList itemsOnPage(dtpDocumentHelper& helper, std::int32_t pageIndex) {
    // Built on the first call and reused by the later ones.
    static const dtpPageItemIteratorOptions options = getDefaultIteratorOptions();
    dtpPageItemList items;
    auto iterator = helper.createPageItemIteratorForNthPage(options, pageIndex);
    // A failed iterator gives an empty list, so after the log entry a caller sees the same as for
    // a page without items.
    if (!iterator) {
        logMessage(DTP_POS, kLogError, "Problem with iterator creation.\n");
        return items;
    }
    while (iterator->next())
        if (auto item = iterator->getPageItem())
            items.push_back(std::move(item));
    return items;
}

std::int32_t itemType(const dtpPageItem& item) { return item.getTOVAPageItemData().fFrameType; }

// Reads the whole data holder, changes one field and writes it back, so the item's other data
// survive the change of type.
void setItemType(dtpPageItem& item, std::int32_t type) {
    dtpTOVAPageItemDataHolder data = item.getTOVAPageItemData();
    data.fFrameType = type;
    item.setTOVAPageItemData(data);
}

}  // namespace

// Returns at once when the target document already has a helper, so the set-up below runs for a
// target that is still without one. The template and the section data must be there before
// anything is replaced.
void dtpAutoPlaceHandler2::createDocFromPubTemplate() {
    if (fTargetDoc->getDocumentHelper())
        return;
    logMessageInCategory(DTP_POS, kLogFinest, kTrace, "dtpAutoPlaceHandler2::createDocFromPubTemplate()");
    if (!fPubTemplate) {
        logSoftwareAssert(DTP_POS, "fPubTemplate.get()");
        return;
    }
    if (fCurrentSectionData.empty()) {
        logSoftwareAssert(DTP_POS, "!fCurrentSectionData.empty()");
        return;
    }
    // Has to be read before fDestDoc is assigned: the assignment destroys the old document, and
    // fTargetDoc may be pointing at it.
    const bool own = fTargetDoc == fDestDoc.get();
    fDestDoc = std::make_unique<dtpDocument>(*fPubTemplate);
    // When the target was the handler's own document, the pointer moves to the new one. Otherwise
    // the target belongs to somebody else, so its content is assigned and the pointer stays.
    if (own)
        fTargetDoc = fDestDoc.get();
    else
        *fTargetDoc = *fDestDoc;
    // The old location object still holds the helper of the replaced document and a page cached
    // from it. It is replaced even if the new helper is null, because ItemColumnLocation tests its
    // helper before it reads a page.
    dtpDocumentHelper* helper = fTargetDoc->getDocumentHelper();
    *fColumnLocation = ItemColumnLocation(helper, L"", -1);
    // A requested first page overrides the section's page number once; the zero marks it as used.
    // It has to happen before the parity of the number chooses the spread below.
    if (fParams.firstPage >= 1) {
        fCurrentSectionData.pageNumber = fParams.firstPage;
        fParams.firstPage = 0;
    }
    if (!helper) {
        logSoftwareAssert(DTP_POS, "docHelper");
        return;
    }
    // A layout window opens outside a server session, unless debug logging for this category asks
    // for none.
    if (!dtpPlatformServices::current().isServerSession() &&
        !dtpLog::getInstance().isLevelEnabled(kLogDebug, "dtpAutopage:noDocWindow"))
        helper->openLayoutWindow();
    fTemporaryName = temporaryDocumentName();
    helper->saveDocumentAs(fTemporaryName, true);
    // The parity of the page number picks the spread: page 4 takes leftSpread, page 5 takes
    // rightSpread.
    const bool even = fCurrentSectionData.pageNumber % 2 == 0;
    helper->makeSinglePage(even ? fCurrentSectionData.leftSpread : fCurrentSectionData.rightSpread, even,
                           fVersionMappings, false);
    helper->setSectionStart(static_cast<std::int32_t>(fCurrentSectionData.pageNumber));
    double top = 0.0, left = 0.0, right = 0.0, bottom = 0.0;
    helper->getPageDimensions(top, left, right, bottom, fPageIndex);
    checkPublicationTemplate(*fTargetDoc, fVersions);
    // The extra page goes in behind the current one and is filled from the template here, since
    // makeSinglePage ran before it existed.
    if (!fParams.beforePageInternalID.empty()) {
        helper->insertPages(1, fPageIndex);
        applyPubTemplateToPage(fPageIndex + 1);
    }
    // Comes after setSectionStart, so that fPageNumber is read with the section's numbering in
    // force.
    setDestDocPageID(fPageIndex);
    fPlaceData.setPlacePosition(left, top);

    // The list owns the items, while the set below holds bare pointers to them; the list must
    // therefore outlive the call that uses the set.
    dtpPageItemList items = itemsOnPage(*helper, fPageIndex);
    dtpPageItemSet kept;
    for (auto& item : items) {
        // Types that belong to the template alone are taken out of the copy.
        // applyPubTemplateToPage leaves out the same types when it fills a later page.
        if (isKeptOnTemplate(itemType(*item))) {
            item->destroy();
            continue;
        }
        // Items without a type get the template mark. By that mark applyPubTemplateToPage finds
        // them again and removes them when the page is filled anew.
        if (itemType(*item) == 0)
            setItemType(*item, kTemplateCopy);
        kept.insert(item.get());
    }
    applyPlaceDataToTemplateItems(kept, fPlaceData, fCurrentSectionData.section, fVersions);
}

void dtpAutoPlaceHandler2::addStartPage() {
    if (!fStartPagePending)
        return;
    // Cleared before the tests below, so the request is used up even when no page is added.
    fStartPagePending = false;
    dtpDocumentHelper* helper = fTargetDoc->getDocumentHelper();
    // A mount at an object position has chosen a page of its own.
    if (!helper || fPageIndex != helper->getNumPages())
        return;
    // Added now, after the server's answer: the page takes the template
    // spread of its side that the answer gives.
    addPages(fPageIndex - 1, 1);
    // Gives the new page an empty entry in the record. deleteTrailingEmptyPages walks the record's
    // entries, so a page without one would not be found there.
    fMountRecord.makePages(helper->getNumPages());
    // The index stays the same, but the page behind it exists only since addPages, so its number
    // has to be read now.
    setDestDocPageID(fPageIndex);
    dtpPagePlaceData columns;
    if (helper->getColumnData(columns, fPageIndex, false, {}) && !columns.fColumns.empty())
        fPlaceData.setPlacePosition(columns.fColumns.front().fLeft, columns.fColumns.front().fTop);
}

// Fills a page with the template spread of its side: old template copies go, then master page,
// columns and items are brought over. It can be called again for the same page, as
// ensurePlaceLocation does when the page number changes sides.
void dtpAutoPlaceHandler2::applyPubTemplateToPage(std::int32_t page) {
    logMessageInCategory(DTP_POS, kLogFinest, kTrace, "dtpAutoPlaceHandler2::applyPubTemplateToPage(pDestPageIndex=%d)",
                         page);
    dtpDocumentHelper* helper = fTargetDoc->getDocumentHelper();
    if (!helper) {
        logSoftwareAssert(DTP_POS, "fDestDoc.getDocumentHelper()");
        return;
    }
    if (!fPubTemplate) {
        logSoftwareAssert(DTP_POS, "fPubTemplate.get()");
        return;
    }
    dtpDocumentHelper* templateHelper = fPubTemplate->getDocumentHelper();
    if (!templateHelper) {
        logSoftwareAssert(DTP_POS, "fPubTemplate->getDocumentHelper()");
        return;
    }
    if (fCurrentSectionData.empty()) {
        logSoftwareAssert(DTP_POS, "!fCurrentSectionData.empty()");
        return;
    }
    // Items marked as template copies are removed and the others on the page stay. The list is
    // complete before the first destroy, so no iterator is open on the page meanwhile.
    for (auto& item : itemsOnPage(*helper, page))
        if (itemType(*item) == kTemplateCopy)
            item->destroy();
    // The side follows the page number and not the index: with a section start of 4, the page at
    // index 0 is even and takes the left spread.
    const bool even = helper->getPageNumber(page) % 2 == 0;
    const std::int32_t templatePage =
        templateHelper->getPageIndex(even ? fCurrentSectionData.leftSpread : fCurrentSectionData.rightSpread, even,
                                     true);
    // Owns the template items for the rest of the method; the set of bare pointers below depends
    // on it.
    dtpPageItemList sources = itemsOnPage(*templateHelper, templatePage);
    helper->applyMasterPage(templateHelper->getMasterPageName(templatePage), page);
    dtpPagePlaceData destination, source;
    helper->getColumnData(destination, page, false, {});
    templateHelper->getColumnData(source, templatePage, false, {});
    // Columns are set only where the layout differs from the template's.
    if (!destination.hasSameColumnLayout(source))
        helper->setColumns(page, source);

    dtpPageItemSet copied;
    for (auto& item : sources)
        if (!isKeptOnTemplate(itemType(*item)))
            copied.insert(item.get());
    // Master page and columns are already in place here; just the copying of items is left out.
    if (copied.empty())
        return;
    // Works on a copy, so fVersionMappings stays as it was for the next page. A template layer
    // listed under another key is moved to a key of its own name: {A: {A, B}} with template layers
    // A and B becomes {A: {A}, B: {B}}.
    dtpLayerMapping mapping = fVersionMappings;
    for (const std::wstring& layer : templateHelper->getLayers(false)) {
        for (auto& [key, names] : mapping)
            if (key != layer && names.erase(layer)) {
                mapping[layer].insert(layer);
                // Leaves the walk right after the insertion, so at most one other key gives the
                // layer up.
                break;
            }
    }
    // The step above can leave a key with no layers: {X: {B}} turns into {X: {}, B: {B}}, and X is
    // dropped here.
    for (auto it = mapping.begin(); it != mapping.end();)
        it = it->second.empty() ? mapping.erase(it) : std::next(it);
    if (mapping.empty())
        return;
    dtpPageItemList copies;
    fPubTemplate->copyToDestination(*fTargetDoc, page, copied, fVersions, mapping, 0.0, 0.0, copies);
    dtpPageItemSet made;
    for (auto& copy : copies) {
        // The same mark as in createDocFromPubTemplate, so the next filling of this page can
        // remove the copy.
        if (itemType(*copy) == 0)
            setItemType(*copy, kTemplateCopy);
        made.insert(copy.get());
    }
    applyPlaceDataToTemplateItems(made, fPlaceData, fCurrentSectionData.section, fVersions);
}

// In this state the column bottoms are cut to fBalanceBottom, both when columns are read at a
// point and when a new page is begun.
bool dtpAutoPlaceHandler2::onLastBalancePage() const {
    return fPlaceData.fBalancing && fPlaceData.fColumnModel == 3 &&
           fPlaceData.fCurrentBalancePage == fPlaceData.fLastBalancePage;
}

bool dtpAutoPlaceHandler2::readColumnsAtPoint(dtpPagePlaceData& columns, double x, double y, bool withUsedSpace) {
    columns.clear();
    if (!fTargetDoc->getColumnData(columns, x, y, withUsedSpace))
        return false;
    if (onLastBalancePage())
        for (std::size_t i = 0; i < columns.fColumns.size(); ++i)
            columns.setColumnBottom(i, fBalanceBottom);
    return true;
}

// The test has no lower limit: a point above or left of the first column's corner also counts.
// With the corner at (10, 20) and a tolerance of 0.005, (10, 20.004) is at the top, while (110,
// 20) in a second column is not.
bool dtpAutoPlaceHandler2::isAtPageTop(const dtpPagePlaceData& columns, double x, double y, double tolerance) const {
    if (columns.fColumns.empty())
        return false;
    const dtpPagePlaceData::ColumnData& first = columns.fColumns.front();
    return y - first.fTop <= tolerance && x - first.fLeft <= tolerance;
}

// Moves the balance page on by at most one per call. With first balance page 2 and current 1,
// reaching page index 4 raises it to 2, since 1 < 4 - 2; going to index 3 leaves it, unless that
// page was just added.
void dtpAutoPlaceHandler2::raiseBalancePage(std::int64_t pageIndex, bool pageAdded, const char* message) {
    if (pageAdded || fPlaceData.fCurrentBalancePage < pageIndex - fPlaceData.fFirstBalancePage) {
        fPlaceData.setCurrentBalancePage(fPlaceData.fCurrentBalancePage + 1);
        logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "%s", message);
    }
}

// Moves to the next columns the document offers and sets x and y to the top of the first one. On
// failure x, y and the counters keep their values, though columns may have changed.
bool dtpAutoPlaceHandler2::createPageAndEnsurePlaceLocation(dtpPagePlaceData& columns, double& x, double& y) {
    bool added = false;
    if (!fTargetDoc->getNextColumnData(columns, false, {}, added)) {
        logMessage(DTP_POS, kLogError, "Problem with createPage for page location");
        return false;
    }
    if (columns.fColumns.empty()) {
        logMessage(DTP_POS, kLogError, "No more column data found for location %ls", formatPoint(x, y).c_str());
        return false;
    }
    // Must come before onLastBalancePage() is asked below, because that compares the counter
    // raised here.
    raiseBalancePage(columns.fPageIndex, added, "createPageAndEnsurePlaceLocation Increment current balance page");
    setDestDocPageID(static_cast<std::int32_t>(columns.fPageIndex));
    fNthOnPage = 0;
    fColumn = 0;
    fNthInColumn = 0;
    x = columns.fColumns.front().fLeft;
    y = columns.fColumns.front().fTop;
    columns.clear();
    fTargetDoc->getColumnData(columns, x, y, false);
    if (onLastBalancePage()) {
        for (std::size_t i = 0; i < columns.fColumns.size(); ++i)
            columns.setColumnBottom(i, fBalanceBottom);
        fPlaceData.clearLastPlacedPositionData();
    }
    return true;
}

// Carries out a fixed place position before an item is placed. The result tells whether the
// current page changed, not whether the position was reached: false also comes back when no
// columns were found.
bool dtpAutoPlaceHandler2::ensurePlaceLocation(std::int32_t position) {
    const std::int32_t entryPage = fPageIndex;
    double x = fPlaceData.fPlaceX, y = fPlaceData.fPlaceY;
    dtpPagePlaceData columns;
    readColumnsAtPoint(columns, x, y, false);
    // The result of readColumnsAtPoint is not looked at; a failed read shows here as an empty
    // column list.
    if (columns.fColumns.empty()) {
        logMessage(DTP_POS, kLogError, "No column data found for location %ls", formatPoint(x, y).c_str());
        return false;
    }
    dtpDocumentHelper* helper = fTargetDoc->getDocumentHelper();
    const auto pageNumber = [&]() { return helper ? helper->getPageNumber(fPageIndex) : 0; };
    // Goes on until the page has the wanted parity and the point is at its top. From the middle of
    // page 4, asking for an even page leads past 5 to 6. A failed step or a stop request also ends
    // the loop.
    const auto untilSide = [&](bool wantEven) {
        for (;;) {
            if ((pageNumber() % 2 == 0) == wantEven && isAtPageTop(columns, x, y, 0.0))
                return;
            if (!createPageAndEnsurePlaceLocation(columns, x, y) || stopped())
                return;
        }
    };
    switch (position) {
    case 1:
        // At the top the current column is still unused and is kept. Lower down the next one is
        // taken: with two columns, fColumn 0 becomes 1, and 1 becomes 2, which is past the end and
        // leads to the next columns below.
        if (y > columns.fColumns.front().fTop) {
            ++fColumn;
            // The item opens that column: the server must not count the
            // items of the column before it.
            fNthInColumn = 0;
        }
        if (fColumn >= static_cast<std::int64_t>(columns.fColumns.size())) {
            bool added = false;
            if (fTargetDoc->getNextColumnData(columns, false, {}, added))
                raiseBalancePage(columns.fPageIndex, added, "ensurePlaceLocation Increment current balance page");
            if (columns.fColumns.empty()) {
                logMessage(DTP_POS, kLogError, "No more column data found for location %ls",
                           formatPoint(x, y).c_str());
                return false;
            }
            fNthInColumn = 0;
            fColumn = 0;
            // The next columns may lie on the same page, in which case the count of items on the
            // page goes on.
            if (columns.fPageIndex != fPageIndex) {
                setDestDocPageID(static_cast<std::int32_t>(columns.fPageIndex));
                fNthOnPage = 0;
            }
            if (fPlaceData.fColumnModel == 3)
                fPlaceData.clearLastPlacedPositionData();
        }
        x = columns.fColumns[static_cast<std::size_t>(fColumn)].fLeft;
        y = columns.fColumns[static_cast<std::size_t>(fColumn)].fTop;
        break;
    case 2:
        // The small tolerance keeps a rounding difference from costing a whole page.
        if (!isAtPageTop(columns, x, y, 0.005))
            createPageAndEnsurePlaceLocation(columns, x, y);
        break;
    case 3: untilSide(true); break;
    case 4: untilSide(false); break;
    case 5:
    case 6:
    case 7: {
        // These positions are accepted only at the very start, at the top of page index 0.
        // Anywhere else the pagination is stopped.
        if (entryPage != 0 || !isAtPageTop(columns, x, y, 0.005)) {
            fStop = true;
            break;
        }
        const bool odd = fCurrentSectionData.pageNumber % 2 != 0;
        // Position 6 needs an even number and 7 an odd one, while 5 takes either. With 6 and page
        // number 3 the section start becomes 4; the page is renumbered instead of a page being
        // added.
        if ((position == 6 && odd) || (position == 7 && !odd)) {
            ++fCurrentSectionData.pageNumber;
            if (helper) {
                helper->setSectionStart(static_cast<std::int32_t>(fCurrentSectionData.pageNumber));
                // The new number puts the page on the other side, so it needs the other template
                // spread.
                applyPubTemplateToPage(
                    helper->getRelativePageNumber(static_cast<std::int32_t>(fCurrentSectionData.pageNumber)));
            }
            // The columns may have changed with the spread. The position is read anew, and the
            // method returns before x and y from the old columns could overwrite it.
            adjustPlaceLocationForNewPage(static_cast<std::int32_t>(columns.fPageIndex));
            // The page took the new number: the server is asked with it.
            setDestDocPageID(fPageIndex);
            return fPageIndex != entryPage;
        }
        break;
    }
    default:
        break;
    }
    fPlaceData.setPlacePosition(x, y);
    return fPageIndex != entryPage;
}

void dtpAutoPlaceHandler2::adjustPlaceLocationForNewPage(std::int32_t pageIndex) {
    dtpDocumentHelper* helper = fTargetDoc->getDocumentHelper();
    dtpPagePlaceData columns;
    if (!helper || !helper->getColumnData(columns, pageIndex, false, {}) || columns.fColumns.empty())
        return;
    logMessageInCategory(DTP_POS, kLogDebug, kCategory, "setSectionStart(%d) and initial place to point(%lf,%lf)",
                         static_cast<int>(fCurrentSectionData.pageNumber), columns.fColumns.front().fLeft,
                         columns.fColumns.front().fTop);
    fPlaceData.setPlacePosition(columns.fColumns.front().fLeft, columns.fColumns.front().fTop);
}

// The reference points to a member that the next call overwrites, so a caller must be done with it
// before asking for another page. On failure it refers to a shared empty object.
const dtpPageInfo& dtpAutoPlaceHandler2::getPageInfo(std::int32_t pageIndex) {
    static const dtpPageInfo empty;
    dtpDocumentHelper* helper = fTargetDoc->getDocumentHelper();
    if (!helper) {
        logMessage(DTP_POS, kLogError, "Doc helper is invalid");
        return empty;
    }
    fPageInfo = dtpPageInfo();
    if (!helper->getPageInfo(fPageInfo, pageIndex)) {
        logMessage(DTP_POS, kLogError, "Problem with getting columns for page index %d", pageIndex);
        return empty;
    }
    return fPageInfo;
}

// Keeps fPageIndex and fPageNumber together. It has to be called again when the numbering changes
// under the same index. Without a helper the index is set and the number stays as it was.
void dtpAutoPlaceHandler2::setDestDocPageID(std::int32_t pageIndex) {
    fPageIndex = pageIndex;
    dtpDocumentHelper* helper = fTargetDoc->getDocumentHelper();
    if (!helper) {
        logMessage(DTP_POS, kLogWarning, "setDestDocPage called with no dest doc %d\n", pageIndex);
        return;
    }
    fPageNumber = helper->getPageNumber(pageIndex);
}

// Puts count pages behind the index given: with after 2 and count 2 the new pages are 3 and 4, and
// the old page 3 becomes 5.
void dtpAutoPlaceHandler2::addPages(std::int32_t after, std::int32_t count) {
    dtpDocumentHelper* helper = fTargetDoc->getDocumentHelper();
    if (!helper)
        return;
    // The record is keyed by page index, so its entries behind the insertion point have to move by
    // the same count as the pages.
    fMountRecord.shiftPages(after, count);
    helper->insertPages(count, after);
    for (std::int32_t page = after + 1; page <= after + count; ++page)
        applyPubTemplateToPage(page);
    const std::size_t pages = static_cast<std::size_t>(helper->getNumPages());
    if (fPageSections.size() > static_cast<std::size_t>(after) && fPageSections.size() < pages) {
        // Copied by value, because push_back may move the vector's storage and leave a reference
        // into it dangling.
        const SectionData copy = fPageSections[static_cast<std::size_t>(after)];
        while (fPageSections.size() < pages)
            fPageSections.push_back(copy);
    }
}
