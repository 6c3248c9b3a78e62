// One item of an automatic pagination: the mount request, the server's mount
// response, placing each mount information and judging where it landed.
#include "logic/placement/dtpAutoPlaceHandler2.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/model/dtpCachedDoc.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpTOVACommandSequence.h"
#include "logic/place/dtpMount.h"
#include "logic/placement/dtpAutoPlaceHandler2Support.h"
#include "logic/placement/dtpAutopageSequence.h"
#include "logic/placement/dtpPlaceHandler.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/model/dtpPageItemFactory.h"

#include <algorithm>

using namespace autopage;

namespace {

// What performMountResponse reports of one item's mount, with its text for
// the trace.
enum class MountResult : std::int32_t {
    // The numbers are the plain integers performMountResponse returns and place() casts back, so a
    // value changed here must be changed in its return statements too. They also index
    // kResultNames.
    kNothingMounted = 0,
    kPerformedOK = 1,
    kSplitOnPage = 2,
    kOnDifferentPage = 3,
    kOnDifferentColumn = 4,
    kSplitInColumn = 5,
    kOtherObjectInArea = 6,
    kRestartFromObject = 7,
};
// Indexed by the MountResult number, so the order must follow the enum: result 3 prints "mounted
// on different page". tracePerformMount covers only 0 to 7, and a new code needs a new text and a
// wider range there.
const char* const kResultNames[] = {"nothing mounted",          "performed OK",
                                    "response split (page)",    "mounted on different page",
                                    "mounted on different column", "response split (column)",
                                    "other object in mount area", "restart section mount from object"};

// Passes the result through, so a return statement can log and return in one step. The code
// indexes kNames without a range check, so pass only the three AUTOPAGE_ results named there.
std::int32_t traced(std::int32_t result) {
    static const char* const kNames[] = {"returning AUTOPAGE_MOUNT_OK", "returning AUTOPAGE_MOUNT_FAILED",
                                         "returning AUTOPAGE_RESTART_MOUNT"};
    logMessageInCategory(DTP_POS, kLogFinest, kTrace, "%s", kNames[result]);
    return result;
}

}  // namespace

// Builds the request from the handler's running position: page, column and the counts of items
// already on the page and in the column. These must be up to date before the call. The request is
// reset as a whole first, so nothing set by the caller beforehand survives.
void dtpAutoPlaceHandler2::initMountRequest(dtpMount::Request& request, const dtpTOVAObjectRef& object,
                                            std::int32_t nthInSection, std::int32_t mountMode) {
    request = dtpMount::Request();
    request.fObject = object;
    request.fVersion = fTemplateVersion;
    request.fProcessInternalID = fParams.processInternalID;
    // Once the target document has a helper, the running page number holds. Before that there is
    // no page to count from, so the first section takes the first page of the parameters and a
    // later section takes its own page number.
    if (fTargetDoc->getDocumentHelper())
        request.fPageNumber = fPageNumber;
    else
        request.fPageNumber = fCurrentSectionData.firstSection ? fParams.firstPage : fCurrentSectionData.pageNumber;
    request.fNthOnPage = fNthOnPage;
    request.fColumn = static_cast<std::int32_t>(fColumn);
    request.fNthInColumn = fNthInColumn;
    // Before a section is current, only an object of the publication section type can name one: it
    // becomes the section itself, at place 0. Any other object leaves both fields at their
    // defaults.
    if (fCurrentSectionData.firstSection) {
        if (object.fObjectType == fPublicationSectionType) {
            request.fSectionID = object.fObjectID;
            request.fNthInSection = 0;
        }
    } else {
        // Mount mode 2 leaves the section ID at its default but still sends the item's place in
        // the section.
        if (mountMode != 2)
            request.fSectionID = fCurrentSectionData.section.fObjectID;
        request.fNthInSection = nthInSection;
    }
    logMessageInCategory(DTP_POS, kLogDebug, kBalancing,
                         "initMountRequest Object(%ls) NthOnPage(%d) fColumn(%d) NthInColumn(%d) NthInSection(%d)",
                         object.fObjectID.c_str(), request.fNthOnPage, request.fColumn, request.fNthInColumn,
                         request.fNthInSection);
    // Written in place: the request's text is made once, at its full size.
    const std::wstring collected = dtpLog::getInstance().getCollectedMessagesXML(false);
    static constexpr std::wstring_view kOpen = L"<autopage2>", kClose = L"</autopage2>";
    // The text is appended, which relies on the reset at the top of the method: a reused request
    // would otherwise collect a second autopage2 element.
    std::wstring& messages = request.fPreviousRequestErrorMessages;
    messages.reserve(kOpen.size() + collected.size() + kClose.size());
    messages.append(kOpen).append(collected).append(kClose);
}

// Fetches the answer and brings its values into usable ranges before it is placed. It also
// overwrites the current section's spreads, minimum pages and document section ID and replaces
// fMountDocuments, so asking has effects on the handler even when the caller then drops the
// answer.
void dtpAutoPlaceHandler2::getMountResponse(const dtpMount::Request& request, dtpMount::Response& response) {
    dtpCachedDoc::getMountSettingsWithDocuments(request, fTemplateVersion.fContextID, response);
    std::vector<std::shared_ptr<dtpDocument>> documents;
    for (const dtpMount::Info& info : response.fMountInfos)
        if (info.fDocument)
            documents.push_back(info.fDocument);
    // The handler shares ownership of the documents of the latest answer until the next one
    // arrives. The swap leaves the previous set in the local vector, which releases it only when
    // this method returns.
    fMountDocuments.swap(documents);
    // Both texts are made only for a debug log that is on.
    if (dtpLog::getInstance().isLevelEnabled(kLogDebug, kCategory))
        logMessageInCategory(DTP_POS, kLogDebug, kCategory, "dtpMount %ls,\n         %ls\n", request.toString().c_str(),
                             response.toString().c_str());
    dtpDocumentHelper* templateHelper = fPubTemplate ? fPubTemplate->getDocumentHelper() : nullptr;
    const std::int32_t spreads = templateHelper ? templateHelper->getNumSpreads() : 0;
    // A spread outside 1 to the template's count becomes 1. With 3 spreads, 2 stays 2, while 0 and
    // 4 both become 1. Without a template helper the count is 0, so each value becomes 1.
    const auto spread = [spreads](std::int32_t value) { return value <= 0 || value > spreads ? 1 : value; };
    response.fLeftSpread = spread(response.fLeftSpread);
    response.fRightSpread = spread(response.fRightSpread);
    fCurrentSectionData.leftSpread = response.fLeftSpread;
    fCurrentSectionData.rightSpread = response.fRightSpread;
    // A part is held to at least two pages: 0 and 1 become 2, and 5 stays 5. endsPart compares
    // against this stored value, not against the response's own field.
    fCurrentSectionData.minPages = response.fMinPages > 1 ? response.fMinPages : 2;
    fCurrentSectionData.docSectionID = response.fDocSectionID;
    response.fContinuationNotesSpread = spread(response.fContinuationNotesSpread);

    // The limit is half the height of the first column and is worked out once, for the first
    // information that has a split size. A negative value means not known yet; while it stays so,
    // the split sizes keep the values the server gave.
    double limit = -1.0;
    for (dtpMount::Info& info : response.fMountInfos) {
        if (info.fMinFirstSplitSize <= 0.0 && info.fMinLastSplitSize <= 0.0)
            continue;
        if (limit < 0.0 && templateHelper) {
            // The parity of the requested page picks the spread whose column is measured: even
            // pages use the left spread, odd pages the right one.
            const bool even = request.fPageNumber % 2 == 0;
            const std::int32_t page =
                templateHelper->getPageIndex(even ? response.fLeftSpread : response.fRightSpread, even, true);
            dtpPagePlaceData columns;
            if (page >= 0 && templateHelper->getColumnData(columns, page, false, {}) && !columns.fColumns.empty())
                limit = (columns.fColumns.front().fBottom - columns.fColumns.front().fTop) / 2.0;
        }
        if (limit < 0.0)
            continue;
        // The sizes arrive in millimetres and the limit is in points, so the conversion must come
        // before the comparison. With a column 700 points high the limit is 350; a size of 150 mm
        // is about 425 points and is cut to 350.
        info.fMinFirstSplitSize = templateHelper->convertMillimetresToPoints(info.fMinFirstSplitSize);
        info.fMinLastSplitSize = templateHelper->convertMillimetresToPoints(info.fMinLastSplitSize);
        if (info.fMinFirstSplitSize > limit) {
            info.fMinFirstSplitSize = limit;
            logMessage(DTP_POS, kLogError, "Min first split size too large, constraining to %f points", limit);
        }
        if (info.fMinLastSplitSize > limit) {
            info.fMinLastSplitSize = limit;
            logMessage(DTP_POS, kLogError, "Min last split size too large, constraining to %f points", limit);
        }
    }
}

// Mounts one item and turns the outcome into a result for the caller. AUTOPAGE_MOUNT_FAILED also
// covers an item that mounted nothing or ended a document part. remountObject is tested after the
// mount without being cleared first, so pass it in empty: a value left in it is reported as a
// restart.
std::int32_t dtpAutoPlaceHandler2::handleObjectAutoPlace(
    const dtpTOVAObjectRef& item, std::int32_t index, std::int32_t lastIndex, std::int32_t& justifyMode,
    std::wstring& remountSection, dtpTOVAObjectRef& remountObject, std::wstring& remountSource, double startX,
    double startY, double gap, std::int32_t mountMode, bool balancingAlreadyOn, bool startNodeNewPage,
    bool balanceAfterLastPlace, bool specifyPlacePosition, bool sectionTreeEnd) {
    logMessageInCategory(DTP_POS, kLogFinest, kTrace, "dtpAutoPlaceHandler2::handleObjectAutoPlace(...)");
    if (balanceAfterLastPlace)
        fPostMountBalancePending = true;
    const dtpObjectDetail detail = dtpObjectRetrievalInterface::instance().getSingleObjectDetail(
        dtpObjectDetailRequest(fTemplateVersion, item), 1);
    // When the detail cannot be read, the flag keeps the value it had. performMountResponse uses
    // it to decide whether a page or column change belongs to a nested mount.
    if (dtpDBInterface::isStatusOK(detail))
        fObjectAutopaginates = detail.fIsModule;

    dtpMount::Request request;
    initMountRequest(request, item, index, mountMode);
    dtpMount::Response response;
    response.fMinPages = 2;
    getMountResponse(request, response);
    ItemMount mount{.response = response,
                    .request = request,
                    .remountSection = remountSection,
                    .remountObject = remountObject,
                    .remountSource = remountSource,
                    .lastInRange = index == lastIndex,
                    .startX = startX,
                    .startY = startY,
                    .gap = gap,
                    .balancingAlreadyOn = balancingAlreadyOn,
                    .startNodeNewPage = startNodeNewPage,
                    .specifyPlacePosition = specifyPlacePosition};
    if (!handleItemMount(mount))
        return traced(AUTOPAGE_MOUNT_FAILED);
    if (!remountObject.isEmpty())
        return traced(AUTOPAGE_RESTART_MOUNT);
    // Written only for a mount that succeeded, so after a failure or a restart the caller still
    // holds its earlier mode.
    justifyMode = response.fJustify;
    dtpDocumentHelper* helper = fTargetDoc->getDocumentHelper();
    // At the end of the section tree the answer may ask for a closing side: 1 wants a left page,
    // another non-zero value a right page. If the item ended on the wrong side, one page is added.
    // With side 1 and an end on a right page the page is added; with an end on a left page nothing
    // happens.
    if (sectionTreeEnd && response.fEndSectionSide != 0 && helper) {
        dtpPagePlaceData columns;
        fTargetDoc->getColumnData(columns, fPlaceData.fPlaceX, fPlaceData.fPlaceY, false);
        const bool left = columns.fLeftPage;
        if ((response.fEndSectionSide == 1 && !left) || (response.fEndSectionSide != 1 && left)) {
            addPages(fPageIndex, 1);
            fPagePlaceData.clear();
            dtpPagePlaceData next;
            helper->getColumnData(next, fPageIndex + 1, false, {});
            setDestDocPageID(fPageIndex + 1);
            fColumn = 0;
            fNthInColumn = 0;
            fNthOnPage = 0;
            // The point lies 0.001 above the column's bottom: still inside the column, but with
            // next to no room left below it on the added page.
            if (!next.fColumns.empty())
                fPlaceData.setPlacePosition(next.fColumns.front().fLeft, next.fColumns.front().fBottom - 0.001);
            fEndSideAdded = true;
            logMessageInCategory(DTP_POS, kLogDebug, kCategory, "added page %d\n", fPageIndex);
        }
    }
    return traced(AUTOPAGE_MOUNT_OK);
}

// Mounts an object at a fixed point of a given page instead of at the running place point. It has
// no result: a page that cannot be found is only logged, and the outcome of handleItemMount is not
// passed on.
void dtpAutoPlaceHandler2::handleObjectPosMount(MountEntry& entry) {
    dtpDocumentHelper* helper = fTargetDoc->getDocumentHelper();
    if (!helper) {
        logMessage(DTP_POS, kLogError, "Bad mount mode %d\n", entry.mountMode);
        return;
    }
    const std::int32_t page = helper->getRelativePageNumber(entry.pageNumber);
    if (page < 0) {
        logMessage(DTP_POS, kLogError, "Page number not found %d\n", entry.pageNumber);
        return;
    }
    setDestDocPageID(page);
    double top = 0.0, left = 0.0, right = 0.0, bottom = 0.0;
    helper->getPageDimensions(top, left, right, bottom, page);
    dtpPageInfo info;
    helper->getPageInfo(info, page);
    // performMountResponse overwrites fStartOffsetPending with the mount's balancing flag, so the
    // value is kept here and put back once the mount is done.
    const bool continuation = fPlaceData.fStartOffsetPending;
    // The entry's coordinates count from the page's top left corner, while the place point is in
    // document coordinates. On a page whose left edge is at 600, a mountX of 50 gives 650.
    fPlaceData.setPlacePosition(info.fLocation.fLeft + entry.mountX, info.fLocation.fTop + entry.mountY);
    dtpMount::Request request;
    initMountRequest(request, entry.mountObject, entry.mountNth, 1);
    // initMountRequest filled in the running page number; the object stands on the entry's page,
    // so that number replaces it before the server is asked.
    request.fPageNumber = info.fPageNumber;
    dtpMount::Response response;
    response.fMinPages = 2;
    getMountResponse(request, response);
    std::wstring section, source;
    dtpTOVAObjectRef object;
    // The three remount values are locals that are not read afterwards, so a restart asked for
    // during this mount does not reach the caller.
    ItemMount mount{.response = response,
                    .request = request,
                    .remountSection = section,
                    .remountObject = object,
                    .remountSource = source,
                    .objectPosition = true,
                    .lastInRange = true};
    handleItemMount(mount);
    fPlaceData.fStartOffsetPending = continuation;
}

// Tells whether the place point already stands where a position rule wants the item. judge then
// accepts a split or moved item as it is, because asking again further on would take it away from
// that place. 0 and below mean no rule; above 7 is logged and treated the same.
bool dtpAutoPlaceHandler2::fixedPositionMatch(std::int32_t position, double x, double y) {
    if (position <= 0 || position > 7) {
        if (position > 7)
            logMessageInCategory(DTP_POS, kLogDebug, kCategory, "Unknown position %d", position);
        return false;
    }
    dtpPagePlaceData columns;
    if (!fTargetDoc->getColumnData(columns, x, y, false) || columns.fColumns.empty()) {
        logMessage(DTP_POS, kLogError, "No page data found for location %f/%f\n", x, y);
        return false;
    }
    const bool first = columns.fPageIndex == 0;
    bool qualifies = false;
    // Rules 1 and 2 hold on any page, 3 and 4 on left and right pages, 5 on the first page, and 6
    // and 7 on the first page when it is a left or a right one.
    switch (position) {
    case 1:
    case 2: qualifies = true; break;
    case 3: qualifies = columns.fLeftPage; break;
    case 4: qualifies = !columns.fLeftPage; break;
    case 5: qualifies = first; break;
    case 6: qualifies = first && columns.fLeftPage; break;
    case 7: qualifies = first && !columns.fLeftPage; break;
    }
    // The point must also be at or above the top of the first column and within the columns'
    // width, right edge excluded. With columns from 50 to 500 and a top of 60, (50, 60) matches,
    // while (50, 61) and (500, 60) do not.
    return qualifies && y <= columns.fColumns.front().fTop && x >= columns.fColumns.front().fLeft &&
           x < columns.fColumns.back().fRight;
}

// The passes of one item's mount. The first pass places the server's answer
// at the place point. An item that did not land as its rules ask is rolled
// back to where it began and the server is asked again for the next column or
// page (a continued pass). One that crossed the re-flow boundary of an actual
// document, or met another object in its mount area, is rolled back and
// placed again where it began, after two added pages, with the boundary two
// pages later (a boundary pass).
class dtpAutoPlaceHandler2::ItemMountPasses {
public:
    // Records the start of the item, to which later passes return. Make it after the document and
    // its start page exist and before anything of the item is placed.
    ItemMountPasses(dtpAutoPlaceHandler2& handler, ItemMount& mount);

    // False when the item ended a document part; otherwise result is the
    // last pass's.
    bool run(MountResult& result);

    std::int32_t startPage() const { return fStartPage; }

private:
    // kFirst lets performMountResponse stop early at a split, kBoundary makes moveFurtherOn add
    // pages, and kContinued makes judge accept a further split or move instead of asking again.
    enum class Pass { kFirst, kBoundary, kContinued };
    enum class Next { kDone, kAgain, kFurtherOn, kPartEnded };

    MountResult place();
    // What follows a pass: done, another pass (after a boundary restart),
    // a pass further on, or the end of a part.
    Next judge(MountResult result, std::int32_t position);
    bool crossedBoundary() const;
    void restartAtBoundary();
    // A page change that closes the part: the item is rolled back and the
    // part's pages end before it.
    bool endsPart();
    // Rolls back and asks the server for the next column or page; false when
    // the answer is the same mount or the page cannot be read.
    bool moveFurtherOn(MountResult result);
    // Gives 0 without a document helper, which never equals or exceeds a boundary page, since
    // those tests require a boundary above 0.
    std::int32_t pageNumberOf(std::int32_t pageIndex) const;
    void justify() { fHandler.justify(fStartPage, fMount.response.fJustify); }

    dtpAutoPlaceHandler2& fHandler;
    ItemMount& fMount;
    // Where the item began.
    double fStartX = 0.0;
    double fStartY = 0.0;
    std::int32_t fStartPage = 0;
    // The column after the one the item began in, fixed at the start because the handler's own
    // column may move during a pass.
    std::int64_t fNextColumn = 0;
    // The number of pages before the item was placed, given to each rollback.
    std::int32_t fPageCount = 0;

    Pass fPass = Pass::kFirst;
    dtpMount::Response fRetry;
    // Points at the mount's own response or, after a move further on, at fRetry in this same
    // object. A copy of the object would keep pointing into the original, so do not copy or move
    // it.
    dtpMount::Response* fCurrent;
};

dtpAutoPlaceHandler2::ItemMountPasses::ItemMountPasses(dtpAutoPlaceHandler2& handler, ItemMount& mount)
    : fHandler(handler), fMount(mount), fCurrent(&mount.response) {
    dtpDocumentHelper* helper = handler.fTargetDoc->getDocumentHelper();
    if (mount.specifyPlacePosition) {
        handler.fPlaceData.setPlacePosition(mount.startX, mount.startY);
        // For a start node on a new page the page index becomes one past the page index found at
        // the start point. This has to happen before the start page is recorded below.
        if (mount.startNodeNewPage && helper) {
            dtpPagePlaceData columns;
            if (helper->getColumnDataAt(columns, mount.startX, mount.startY, false))
                handler.fPageIndex = static_cast<std::int32_t>(columns.fPageIndex) + 1;
        }
    }
    fStartX = handler.fPlaceData.fPlaceX;
    fStartY = handler.fPlaceData.fPlaceY;
    fStartPage = handler.fPageIndex;
    fNextColumn = handler.fColumn + 1;
    fPageCount = helper ? helper->getNumPages() : 0;
}

bool dtpAutoPlaceHandler2::ItemMountPasses::run(MountResult& result) {
    for (;;) {
        // Read before placing, from the answer about to be placed: moveFurtherOn may point
        // fCurrent at another answer with another position rule.
        const std::int32_t position = fCurrent->fMountInfos.empty() ? 0 : fCurrent->fMountInfos.front().fMountPosition;
        result = place();
        switch (judge(result, position)) {
        case Next::kDone: return true;
        case Next::kPartEnded: return false;
        case Next::kAgain: break;
        case Next::kFurtherOn:
            // When there is nowhere further to go, the result of the pass just made stands, and
            // the item still counts as handled.
            if (!moveFurtherOn(result))
                return true;
            break;
        }
    }
}

MountResult dtpAutoPlaceHandler2::ItemMountPasses::place() {
    // performMountResponse reads these two flags but does not clear them. A flag left from an
    // earlier pass would make it report a page or column change that did not happen in this one.
    fHandler.fPageChanged = false;
    fHandler.fColumnChanged = false;
    const auto result = static_cast<MountResult>(fHandler.performMountResponse(
        *fCurrent, fMount.request, fMount.request.fNthInSection, fMount.objectPosition, fMount.startX, fMount.startY,
        fMount.gap, fMount.remountSection, fMount.remountObject, fMount.remountSource, fMount.balancingAlreadyOn,
        fPass == Pass::kFirst));
    logMessageInCategory(DTP_POS, kLogFinest, kTrace,
                         "dtpAutoPlaceHandler2::handleItemMount performMountResponse returned %d",
                         static_cast<int>(result));
    return result;
}

dtpAutoPlaceHandler2::ItemMountPasses::Next dtpAutoPlaceHandler2::ItemMountPasses::judge(MountResult result,
                                                                                        std::int32_t position) {
    switch (result) {
    case MountResult::kNothingMounted:
    case MountResult::kPerformedOK:
        // Even a mount that went well is redone if it ran past the re-flow boundary. Each restart
        // moves the boundary two pages on, so this test stops succeeding once the boundary has
        // passed the item's end.
        if (crossedBoundary()) {
            restartAtBoundary();
            return Next::kAgain;
        }
        if (fHandler.fPageIndex > fStartPage)
            justify();
        return Next::kDone;
    case MountResult::kRestartFromObject: return Next::kDone;
    case MountResult::kOtherObjectInArea: restartAtBoundary(); return Next::kAgain;
    case MountResult::kOnDifferentColumn:
    case MountResult::kSplitInColumn: return fPass == Pass::kContinued ? Next::kDone : Next::kFurtherOn;
    case MountResult::kOnDifferentPage:
        // Tested before the position rule and before any retry: an item that went over whole to
        // another page may simply mark the end of the part, and then it must not be placed there.
        if (endsPart())
            return Next::kPartEnded;
        [[fallthrough]];
    case MountResult::kSplitOnPage:
        if (fHandler.fixedPositionMatch(position, fStartX, fStartY)) {
            logMessage(DTP_POS, kLogWarning,
                       "Responses split, but rules specific position.  No further process for this mount\n");
            return Next::kDone;
        }
        // An item that starts on the boundary page itself first gets another try with more pages
        // in front of the boundary. With the boundary at 4 and a start on page 4, the boundary
        // becomes 6. The pass is then no longer kFirst, so a second split goes further on instead
        // of looping here.
        if (fPass == Pass::kFirst && !fHandler.fParams.actualDocID.empty() && fHandler.fParams.reflowBoundaryPage > 0 &&
            pageNumberOf(fStartPage) == fHandler.fParams.reflowBoundaryPage) {
            restartAtBoundary();
            return Next::kAgain;
        }
        return fPass == Pass::kContinued ? Next::kDone : Next::kFurtherOn;
    }
    // Codes performMountResponse does not give: asked again further on.
    return Next::kFurtherOn;
}

// Applies only when an actual document is re-flowed and the item left its start page. The last
// item of the range may cross. With the boundary at page 4, an item going from 4 to 5 has crossed;
// after one restart the boundary is 6 and the same move has not.
bool dtpAutoPlaceHandler2::ItemMountPasses::crossedBoundary() const {
    const Params& params = fHandler.fParams;
    return !params.actualDocID.empty() && params.reflowBoundaryPage > 0 && fHandler.fPageIndex != fStartPage &&
           !fMount.lastInRange && pageNumberOf(fHandler.fPageIndex) > params.reflowBoundaryPage;
}

// Puts the item back to its start and makes room behind the start page. fCurrent is left alone, so
// the next pass places the same answer again, even if that answer came from a retry.
void dtpAutoPlaceHandler2::ItemMountPasses::restartAtBoundary() {
    fHandler.rollbackDocument(fPageCount, fMount.request);
    // Kept in the handler's parameters, so later items are also judged against the moved boundary.
    fHandler.fParams.reflowBoundaryPage += 2;
    fHandler.fMountState = 0;
    fHandler.fPageIndex = fStartPage;
    fHandler.fPlaceData.setPlacePosition(fStartX, fStartY);
    fPass = Pass::kBoundary;
    // Added after the rollback, which works with the page count from before the item; pages added
    // earlier would not be in that count.
    fHandler.addPages(fStartPage, 2);
}

bool dtpAutoPlaceHandler2::ItemMountPasses::endsPart() {
    dtpAutoPlaceHandler2& h = fHandler;
    // Finds the largest recorded end before the current page. fEndPages holds page indexes plus
    // one, hence the comparison with fStartPage + 1.
    std::int64_t lastEnd = 0;
    for (std::int64_t end : h.fEndPages)
        if (end < fStartPage + 1)
            lastEnd = std::max(lastEnd, end);
    // A part ends when it has its minimum of pages or a stop was asked for, unless the content
    // goes into an existing place in a document; it also ends where the last recorded end already
    // lies. With a last end of 4, a minimum of 2 and a start index of 6, 7 - 4 = 3 closes the
    // part; a start index of 4 gives 1 and does not.
    const bool partEnds =
        (!h.fPlaceIntoDocument && (fStartPage + 1 - lastEnd >= h.fCurrentSectionData.minPages || h.fStop)) ||
        (!h.fEndPages.empty() && h.fEndPages.back() == fStartPage + 1);
    if (!partEnds ||
        h.fMountRecord.isDifferentSectionNthMountedLater(fStartPage, fMount.request.fSectionID,
                                                         fMount.request.fNthInSection))
        return false;
    // The item leaves the document before the pages behind the start page are deleted, so the part
    // ends with the content placed ahead of it.
    h.rollbackDocument(fPageCount, fMount.request);
    dtpDocumentHelper* helper = h.fTargetDoc->getDocumentHelper();
    if (helper && helper->getNumPages() >= 3)
        helper->deletePages(fStartPage + 1, -1, nullptr, nullptr, 0);
    // The end may be recorded already, which is one of the ways to get here; the search keeps it
    // from being entered twice.
    if (std::find(h.fEndPages.begin(), h.fEndPages.end(), fStartPage + 1) == h.fEndPages.end())
        h.fEndPages.push_back(fStartPage + 1);
    justify();
    h.extendPageSections(fStartPage);
    return true;
}

// The server is asked before anything is rolled back, so that an answer that changes nothing can
// leave the item where it stands. fMount.request is changed in place and keeps the new position
// even when this returns false.
bool dtpAutoPlaceHandler2::ItemMountPasses::moveFurtherOn(MountResult result) {
    dtpAutoPlaceHandler2& h = fHandler;
    dtpMount::Request& request = fMount.request;
    const bool inColumn = result == MountResult::kOnDifferentColumn || result == MountResult::kSplitInColumn;
    const bool onPage = result == MountResult::kSplitOnPage || result == MountResult::kOnDifferentPage;
    if (inColumn) {
        request.fNthInColumn = 0;
        request.fColumn = static_cast<std::int32_t>(fNextColumn);
        h.fPageIndex = fStartPage;
    } else {
        // A page move asks for the following page with both counts at 0, as nothing of this run
        // stands there yet. The column is the one the handler has now, not the item's next column.
        request.fPageNumber += 1;
        request.fNthInColumn = 0;
        request.fNthOnPage = 0;
        request.fColumn = static_cast<std::int32_t>(h.fColumn);
    }
    h.fChangedPageIndex = fStartPage;
    dtpMount::Response answer;
    answer.fMinPages = 2;
    const dtpMount::Request copy = request;
    h.getMountResponse(copy, answer);
    // Only an item that moved over whole is compared: it already stands in the new page or column,
    // and the same answer would put it there again. A split item goes on even with an equal
    // answer, because its pieces must be brought together.
    if ((result == MountResult::kOnDifferentPage || result == MountResult::kOnDifferentColumn) &&
        answer.isSameMount(fMount.response)) {
        if (result == MountResult::kOnDifferentPage)
            justify();
        return false;
    }
    h.rollbackDocument(fPageCount, request);
    if (onPage)
        justify();
    // The rollback also affects the pages a boundary restart relied on, so two are added again,
    // but only while the record holds no items behind the start page.
    if (fPass == Pass::kBoundary && !h.fMountRecord.holdsItemsAfter(fStartPage))
        h.addPages(fStartPage, 2);
    // After a split the column is set to the next one explicitly. For an item that moved over
    // whole, fColumn stays as the placing and the rollback left it.
    if (result == MountResult::kSplitInColumn) {
        h.fColumn = fNextColumn;
        h.fNthInColumn = 0;
    }
    dtpDocumentHelper* helper = h.fTargetDoc->getDocumentHelper();
    dtpPageInfo info;
    if (!helper || !helper->getPageInfo(info, fStartPage)) {
        alertError(DTP_POS, "failed to find page %d", fStartPage);
        return false;
    }
    h.fPageIndex = static_cast<std::int32_t>(h.fChangedPageIndex);
    h.fPageNumber = request.fPageNumber;
    double x = h.fPlaceData.fPlaceX, y = h.fPlaceData.fPlaceY;
    if (inColumn) {
        h.fNthInColumn = 0;
        // The column is checked against the start page's columns. If it does not exist there, the
        // place point stays where it was and the pass still goes ahead.
        if (h.fColumn >= 0 && h.fColumn < static_cast<std::int64_t>(info.fColumns.size())) {
            x = info.fColumns[h.fColumn].fLeft;
            y = info.fMarginArea.fTop;
        } else {
            logMessage(DTP_POS, kLogError,
                       "Column does not exist on the page: column - %d, page - %d, num columns - %d",
                       static_cast<int>(h.fColumn), static_cast<int>(request.fPageNumber),
                       static_cast<int>(info.fColumns.size()));
        }
    } else {
        h.fNthOnPage = 0;
        h.fNthInColumn = 0;
        if (!info.fColumns.empty())
            x = info.fColumns.back().fLeft;
        // The page info is that of the start page, so the point sits at the very end of its last
        // column. With a margin bottom of 780 it is 779.998: nearly no room is left, and the item
        // has to run on to the next page.
        y = info.fMarginArea.fBottom - 0.002;
    }
    fPass = Pass::kContinued;
    h.fPlaceData.setPlacePosition(x, y);
    // The new answer is stored only now, after the comparison and the rollback, so an earlier
    // retry that fCurrent may point to stays intact until it is replaced.
    fRetry = std::move(answer);
    fCurrent = &fRetry;
    return true;
}

std::int32_t dtpAutoPlaceHandler2::ItemMountPasses::pageNumberOf(std::int32_t pageIndex) const {
    dtpDocumentHelper* helper = fHandler.fTargetDoc->getDocumentHelper();
    return helper ? helper->getPageNumber(pageIndex) : 0;
}

// Runs one item inside its own command sequence. False means a refused status, an item that ended
// a part, or nothing mounted; a forced restart counts as true, and the caller recognises it by
// remountObject.
bool dtpAutoPlaceHandler2::handleItemMount(ItemMount& mount) {
    logMessageInCategory(DTP_POS, kLogFinest, kTrace, "dtpAutoPlaceHandler2::handleItemMount(...)");
    if (!dtpDBInterface::isStatusOK(mount.response)) {
        // A server that refuses the mount rules mounts nothing: the item
        // failed, and the reply's position does not pass it.
        logMessage(DTP_POS, kLogError, "Mount status not OK - %ls", mount.response.fStatus.c_str());
        return false;
    }
    // A single information with option 3 asks for no placing. It succeeds before a document is
    // created or a start page is added.
    if (mount.response.fMountInfos.size() == 1 && mount.response.fMountInfos.front().fMountOption == 3)
        return true;

    createDocFromPubTemplate();
    addStartPage();
    dtpAutopageSequence sequence(createCommandSequence("0xa7a00kTOVALogicAutopageCommandKey", true));
    dtpAutopageSequence::Scope scope(sequence);
    // Ends the commands on each way out, including the early return below. Being declared last, it
    // is destroyed first, while the scope and the sequence still exist.
    struct EndSequence {
        dtpAutopageSequence& sequence;
        ~EndSequence() {
            if (sequence.getCommandSequence())
                sequence.getCommandSequence()->end();
        }
    } endSequence{sequence};

    // Built after the start page was added, because it reads the page index, page count and place
    // point as the item's start.
    ItemMountPasses passes(*this, mount);
    MountResult result = MountResult::kNothingMounted;
    if (!passes.run(result))
        return false;
    // Only an item that ended on a later page than it began on fires the event. An item that ended
    // a part has already returned and does not get here.
    if (fPageIndex > passes.startPage())
        dtpTOVALogicEvent::instance().fireAfterAutopage(fTargetDoc, passes.startPage());
    fMountState = 0;
    return result != MountResult::kNothingMounted;
}

// Places the informations of one answer in order and folds what happened to each into one
// MountResult number. The place point and counters of the handler move along with each placed
// information, so the order of the list matters.
std::int32_t dtpAutoPlaceHandler2::performMountResponse(dtpMount::Response& response, dtpMount::Request& request,
                                                        std::int32_t nthInSection, bool skipLocation, double startX,
                                                        double startY, double gap, std::wstring& remountSection,
                                                        dtpTOVAObjectRef& remountObject,
                                                        std::wstring& remountSource, bool balancingAlreadyOn,
                                                        bool firstPass) {
    logMessageInCategory(DTP_POS, kLogFinest, kTrace, "dtpAutoPlaceHandler2::performMountResponse(...)");
    fPlaceData.fAutopageMountObject = request.fObject;
    fPlaceData.fStartOffsetPending = balancingAlreadyOn;
    if (balancingAlreadyOn) {
        fPagePlaceData.clear();
        fTargetDoc->getColumnData(fPagePlaceData, fPlaceData.fPlaceX, fPlaceData.fPlaceY, true);
        const double x = fPlaceData.fPlaceX;
        // The column is found by the place point's x, with half a point of tolerance at its left
        // edge; only the first match is used.
        for (const dtpPagePlaceData::ColumnData& column : fPagePlaceData.fColumns) {
            if (!(column.fLeft - 0.5 <= x && column.fRight > x))
                continue;
            // Takes the lowest used span that ends above the column's bottom. With content down to
            // 300, a gap of 12 and a start at 305, 312 lies below the start and the point moves to
            // 300; a start at 320 stays. Spans reaching the bottom are passed over, so with only
            // such spans the bottom itself is used.
            double lowest = column.fBottom;
            bool any = false;
            for (const auto& span : column.fUsed)
                if (span.second < column.fBottom && (!any || span.second > lowest)) {
                    lowest = span.second;
                    any = true;
                }
            // A start point inside the used content, or closer to it than the
            // gap, goes to the content's bottom. An empty column keeps it: its
            // bottom would send the item on from a column with room.
            if (!column.fUsed.empty() && lowest + gap > fPlaceData.fPlaceY)
                fPlaceData.fPlaceY = lowest;
            break;
        }
    }
    fPlaceData.fStartOffsetX = startX;
    fPlaceData.fStartOffsetY = startY;
    logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "Mount Object(%ls) fMountInfos.size(%d) mountSource(%ls)",
                         request.fObject.fObjectID.c_str(), static_cast<int>(response.fMountInfos.size()),
                         remountSource.c_str());
    fPlaceData.setContinuationNotes(fPubTemplate.get(), response.fContinuationNotesSpread,
                                    response.fContinuationNotesPosition);
    fNestedMountDone = false;
    std::int32_t result = 0;
    bool placedItself = false;
    dtpAutopageSequence* sequence = dtpAutopageSequence::getCurrent();
    const std::size_t count = response.fMountInfos.size();
    for (std::size_t i = 0; i < count; ++i) {
        const dtpMount::Info& info = response.fMountInfos[i];
        const bool last = i + 1 == count;
        // Points into the response's list, which must therefore not be resized while the loop
        // runs.
        if (sequence)
            sequence->fCurrentMountInfo = &info;
        // An information without an object stands for the item itself. It is noted ahead of the
        // option test, so it counts even when nothing is placed for it.
        if (fObjectAutopaginates && info.fObject.isEmpty())
            placedItself = true;
        // Options 1 and 2 are placed, as mount types 2 and 3; others are skipped. Skipped ones
        // still count in the list's size, which the split tests below use.
        if (info.fMountOption == 1)
            fPlaceData.fMountType = 2;
        else if (info.fMountOption == 2)
            fPlaceData.fMountType = 3;
        else
            continue;
        fPlaceData.fMountSource = info.fMountObject.fRefObject.fObjectID;
        const std::wstring& source = fPlaceData.fMountSource;
        logMessageInCategory(DTP_POS, kLogDebug, kBalancing,
                             "performMountResponse got mountSource(%ls) looking for mountSource(%ls)",
                             source.c_str(), remountSource.c_str());
        // After a forced restart the mount resumes at the source it stopped at: earlier
        // informations are skipped until the source matches. Clearing it then lets the rest
        // through. If no source matches, nothing is placed and the result stays 0.
        if (!remountSource.empty()) {
            if (source != remountSource)
                continue;
            remountSource.clear();
            logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "Reached mount source looking for.");
        }
        if (!fCurrentSectionData.firstSection && request.fObject.fObjectType != fPublicationSectionType) {
            fCurrentSectionData.leftSpread = response.fLeftSpread;
            fCurrentSectionData.rightSpread = response.fRightSpread;
        }
        setPlaceData(info, request.fObject, skipLocation, response.fJustify);
        // A stop before the first information means nothing was mounted. Later in the first pass
        // it is reported as a page change, which lets judge consider ending the part; in later
        // passes the remaining informations are still placed.
        if (stopped()) {
            const bool trace = dtpLog::getInstance().isLevelEnabled(kLogDebug, kCategory);
            if (i == 0) {
                if (trace)
                    logMessageInCategory(DTP_POS, kLogDebug, kCategory,
                                         "performMountResponse %ls (mountedEnded before perform - nothing mounted)\n",
                                         response.toString().c_str());
                return 0;
            }
            if (firstPass) {
                if (trace)
                    logMessageInCategory(DTP_POS, kLogDebug, kCategory,
                                         "performMountResponse %ls (mountedEnded during perform - mounted on "
                                         "different page)\n",
                                         response.toString().c_str());
                return 3;
            }
        }
        if (fCurrentSectionData.firstSection)
            logMessage(DTP_POS, kLogError, "Auto mount without a section %ls\n", request.fObject.fObjectID.c_str());
        else
            fPlaceData.setSection(fCurrentSectionData.section.fObjectID, static_cast<std::uint64_t>(nthInSection));

        // A mount information names no items of its own: the list handed on
        // is empty.
        dtpTOVALogicEvent::instance().setMountItems(nullptr);
        // Cleared for each information, so they describe only the placing that follows. The two
        // changed flags are cleared once per pass, in place().
        fNewPageAfterMount = fNewColumnAfterMount = fOtherObjectInMountArea = false;
        if (checkForColumnBalancing()) {
            logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "PLACE OBJECT(%ls) at location(%f/%f)",
                                 request.fObject.fObjectID.c_str(), fPlaceData.fPlaceX, fPlaceData.fPlaceY);
            // The counters are raised before the dispatch, so they already include this item while
            // it is being placed.
            ++fNthOnPage;
            ++fNthInColumn;
            fMountState = 1;
            dispatchPlace(*fTargetDoc, fPlaceData, L"");
        }
        // When preparing the balance failed but the columns have not failed to balance, the place
        // point returns to where the balancing began. The same is done for a balance after the
        // mount, whose pending flag is then dropped so that it runs only once.
        if (fPreMountBalancePending && fPlaceData.fBalancePreparationFailed) {
            if (loadPageColumns() && !columnBalancingHasFailed(fTargetDoc, fPlaceData, fPagePlaceData)) {
                fPlaceData.setPlacePosition(fPlaceData.fBalanceStartX, fPlaceData.fBalanceStartY);
                logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "preMountHasFailed, set place point to (%lf,%lf)",
                                     fPlaceData.fPlaceX, fPlaceData.fPlaceY);
            }
        } else if (fPostMountBalancePending) {
            if (fPlaceData.fBalancePreparationFailed) {
                if (loadPageColumns() && !columnBalancingHasFailed(fTargetDoc, fPlaceData, fPagePlaceData))
                    fPlaceData.setPlacePosition(fPlaceData.fBalanceStartX, fPlaceData.fBalanceStartY);
            } else {
                postMountBalance();
            }
            fPostMountBalancePending = false;
        }
        // Balancing can ask for the section to be mounted again from an earlier object. The
        // restart point goes out through the three remount values, and page and column return to
        // where the balancing began.
        if (fForceRemount) {
            remountSection = fRemountSection;
            remountObject = fRemountObject;
            logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "FORCE REMOUNT FROM MOUNTSOURCE(%ls)",
                                 fRemountSource.c_str());
            remountSource = fRemountSource;
            fForceRemount = false;
            fPageIndex = fBalanceStartPageIndex;
            dtpDocumentHelper* helper = fTargetDoc->getDocumentHelper();
            if (helper)
                fPageNumber = helper->getPageNumber(fPageIndex);
            // fColumnToBalanceFrom counts from 1 and fColumn from 0, so column 2 becomes 1.
            fColumn = static_cast<std::int64_t>(fColumnToBalanceFrom) - 1;
            result = 7;
            break;
        }

        const std::int32_t prev = result;
        // Read before performedOK can set the flag for this information, so it tells whether an
        // earlier one completed the nested mount.
        const bool nested = fObjectAutopaginates && fNestedMountDone;
        const auto performedOK = [&]() {
            if (placedItself && fObjectAutopaginates)
                fNestedMountDone = true;
            return 1;
        };
        bool end = false;
        // The first placed information decides between landed, moved and split. A move counts
        // before a split, and a split needs at least two informations, since with one there is
        // nothing left to be separated.
        if (prev == 0) {
            if (fPageChanged) {
                result = 3;
            } else if (fColumnChanged) {
                result = 4;
            } else if (fOtherObjectInMountArea) {
                result = 6;
            } else if (count >= 2 && fNewPageAfterMount) {
                result = 2;
                fChangedPageIndex = fPageIndex;
                // The first pass stops here so that judge can roll back and ask again. A later
                // pass carries on and places the remaining pieces after the break.
                end = firstPass;
            } else if (count >= 2 && fNewColumnAfterMount) {
                result = 5;
                fChangedPageIndex = fPageIndex;
                end = firstPass && count == 2;
            } else {
                result = performedOK();
            }
        } else if (fNewPageAfterMount && !last) {
            // A new page after the last information separates nothing, so only an earlier one
            // makes this a split.
            result = 2;
            fChangedPageIndex = fPageIndex;
            end = firstPass;
        } else if (fOtherObjectInMountArea) {
            result = 6;
        } else if (prev != 1) {
            // Once a result other than OK is set, it stays, unless one of the two cases above
            // replaces it.
            result = prev;
        } else if (fPageChanged) {
            // Earlier pieces stayed in place and this one went to the next page. With two
            // informations, 1 for the first becomes 2 here, the loop ends in any pass, and judge
            // sees a page split. After a nested mount the change is expected and the result stays
            // 1.
            if (nested) {
                result = 1;
            } else {
                fChangedPageIndex = fPageIndex;
                result = 2;
                end = true;
            }
        } else if (fColumnChanged || (fNewColumnAfterMount && !last)) {
            fChangedPageIndex = fPageIndex;
            result = nested ? 1 : 5;
        } else {
            result = performedOK();
        }
        if (end)
            break;
    }
    fNestedMountDone = false;
    return tracePerformMount(result, response);
}

// Builds the response's text only when the debug log is on and hands the result back unchanged, so
// it can stand in the return statement.
std::int32_t dtpAutoPlaceHandler2::tracePerformMount(std::int32_t result, const dtpMount::Response& response) {
    if (dtpLog::getInstance().isLevelEnabled(kLogDebug, kCategory))
        logMessageInCategory(DTP_POS, kLogDebug, kCategory, "performMountResponse %ls (%s)\n",
                             response.toString().c_str(),
                             result >= 0 && result <= 7 ? kResultNames[result] : "default???");
    return result;
}
