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
#include "logic/tags/dtpPageItemFactory.h"

#include <algorithm>

using namespace autopage;

namespace {

const char* const kResultNames[] = {"nothing mounted",          "performed OK",
                                    "response split (page)",    "mounted on different page",
                                    "mounted on different column", "response split (column)",
                                    "other object in mount area", "restart section mount from object"};

std::int32_t traced(std::int32_t result) {
    static const char* const kNames[] = {"returning AUTOPAGE_MOUNT_OK", "returning AUTOPAGE_MOUNT_FAILED",
                                         "returning AUTOPAGE_RESTART_MOUNT"};
    logMessageInCategory(DTP_POS, kLogFinest, kTrace, "%s", kNames[result]);
    return result;
}

}  // namespace

void dtpAutoPlaceHandler2::initMountRequest(dtpMount::Request& request, const dtpTOVAObjectRef& object,
                                            std::int32_t nthInSection, std::int32_t mountMode) {
    request = dtpMount::Request();
    request.fObject = object;
    request.fVersion = fTemplateVersion;
    request.fProcessInternalID = fParams.processInternalID;
    if (fTargetDoc->getDocumentHelper())
        request.fPageNumber = fPageNumber;
    else
        request.fPageNumber = fCurrentSectionData.firstSection ? fParams.firstPage : fCurrentSectionData.pageNumber;
    request.fNthOnPage = fNthOnPage;
    request.fColumn = static_cast<std::int32_t>(fColumn);
    request.fNthInColumn = fNthInColumn;
    if (fCurrentSectionData.firstSection) {
        if (object.fObjectType == fPublicationSectionType) {
            request.fSectionID = object.fObjectID;
            request.fNthInSection = 0;
        }
    } else {
        if (mountMode != 2)
            request.fSectionID = fCurrentSectionData.section.fObjectID;
        request.fNthInSection = nthInSection;
    }
    logMessageInCategory(DTP_POS, kLogDebug, kBalancing,
                         "initMountRequest Object(%ls) NthOnPage(%d) fColumn(%d) NthInColumn(%d) NthInSection(%d)",
                         object.fObjectID.c_str(), request.fNthOnPage, request.fColumn, request.fNthInColumn,
                         request.fNthInSection);
    request.fPreviousRequestErrorMessages =
        L"<autopage2>" + dtpLog::getInstance().getCollectedMessagesXML(false) + L"</autopage2>";
}

void dtpAutoPlaceHandler2::getMountResponse(const dtpMount::Request& request, dtpMount::Response& response) {
    dtpCachedDoc::getMountSettingsWithDocuments(request, fTemplateVersion.fContextID, response);
    std::vector<std::shared_ptr<dtpDocument>> documents;
    for (const dtpMount::Info& info : response.fMountInfos)
        if (info.fDocument)
            documents.push_back(info.fDocument);
    fMountDocuments.swap(documents);
    // Both texts are made only for a debug log that is on.
    if (dtpLog::getInstance().isLevelEnabled(kLogDebug, kCategory))
        logMessageInCategory(DTP_POS, kLogDebug, kCategory, "dtpMount %ls,\n         %ls\n", request.toString().c_str(),
                             response.toString().c_str());
    dtpDocumentHelper* templateHelper = fPubTemplate ? fPubTemplate->getDocumentHelper() : nullptr;
    const std::int32_t spreads = templateHelper ? templateHelper->getNumSpreads() : 0;
    const auto spread = [spreads](std::int32_t value) { return value <= 0 || value > spreads ? 1 : value; };
    response.fLeftSpread = spread(response.fLeftSpread);
    response.fRightSpread = spread(response.fRightSpread);
    fCurrentSectionData.leftSpread = response.fLeftSpread;
    fCurrentSectionData.rightSpread = response.fRightSpread;
    fCurrentSectionData.minPages = response.fMinPages > 1 ? response.fMinPages : 2;
    fCurrentSectionData.docSectionID = response.fDocSectionID;
    response.fContinuationNotesSpread = spread(response.fContinuationNotesSpread);

    double limit = -1.0;
    for (dtpMount::Info& info : response.fMountInfos) {
        if (info.fMinFirstSplitSize <= 0.0 && info.fMinLastSplitSize <= 0.0)
            continue;
        if (limit < 0.0 && templateHelper) {
            const bool even = request.fPageNumber % 2 == 0;
            const std::int32_t page =
                templateHelper->getPageIndex(even ? response.fLeftSpread : response.fRightSpread, even, true);
            dtpPagePlaceData columns;
            if (page >= 0 && templateHelper->getColumnData(columns, page, false, {}) && !columns.fColumns.empty())
                limit = (columns.fColumns.front().fBottom - columns.fColumns.front().fTop) / 2.0;
        }
        if (limit < 0.0)
            continue;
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
    if (dtpDBInterface::isStatusOK(detail))
        fObjectAutopaginates = detail.fIsModule;

    dtpMount::Request request;
    initMountRequest(request, item, index, mountMode);
    dtpMount::Response response;
    response.fMinPages = 2;
    getMountResponse(request, response);
    if (!handleItemMount(response, request, false, index == lastIndex, remountSection, remountObject, remountSource,
                         startX, startY, gap, balancingAlreadyOn, startNodeNewPage, specifyPlacePosition))
        return traced(AUTOPAGE_MOUNT_FAILED);
    if (!remountObject.isEmpty())
        return traced(AUTOPAGE_RESTART_MOUNT);
    justifyMode = response.fJustify;
    dtpDocumentHelper* helper = fTargetDoc->getDocumentHelper();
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
            if (!next.fColumns.empty())
                fPlaceData.setPlacePosition(next.fColumns.front().fLeft, next.fColumns.front().fBottom - 0.001);
            fEndSideAdded = true;
            logMessageInCategory(DTP_POS, kLogDebug, kCategory, "added page %d\n", fPageIndex);
        }
    }
    return traced(AUTOPAGE_MOUNT_OK);
}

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
    const bool continuation = fPlaceData.fStartOffsetPending;
    fPlaceData.setPlacePosition(info.fLocation.fLeft + entry.mountX, info.fLocation.fTop + entry.mountY);
    dtpMount::Request request;
    initMountRequest(request, entry.mountObject, entry.mountNth, 1);
    request.fPageNumber = info.fPageNumber;
    dtpMount::Response response;
    response.fMinPages = 2;
    getMountResponse(request, response);
    std::wstring section, source;
    dtpTOVAObjectRef object;
    handleItemMount(response, request, true, true, section, object, source, 0.0, 0.0, 0.0, false, false, false);
    fPlaceData.fStartOffsetPending = continuation;
}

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
    switch (position) {
    case 1:
    case 2: qualifies = true; break;
    case 3: qualifies = columns.fLeftPage; break;
    case 4: qualifies = !columns.fLeftPage; break;
    case 5: qualifies = first; break;
    case 6: qualifies = first && columns.fLeftPage; break;
    case 7: qualifies = first && !columns.fLeftPage; break;
    }
    return qualifies && y <= columns.fColumns.front().fTop && x >= columns.fColumns.front().fLeft &&
           x < columns.fColumns.back().fRight;
}

bool dtpAutoPlaceHandler2::handleItemMount(dtpMount::Response& given, dtpMount::Request& request,
                                           bool objectPosition, bool lastInRange, std::wstring& remountSection,
                                           dtpTOVAObjectRef& remountObject, std::wstring& remountSource,
                                           double startX, double startY, double gap, bool balancingAlreadyOn,
                                           bool startNodeNewPage, bool specifyPlacePosition) {
    logMessageInCategory(DTP_POS, kLogFinest, kTrace, "dtpAutoPlaceHandler2::handleItemMount(...)");
    if (!dtpDBInterface::isStatusOK(given)) {
        // A server that refuses the mount rules mounts nothing: the item
        // failed, and the reply's position does not pass it.
        logMessage(DTP_POS, kLogError, "Mount status not OK - %ls", given.fStatus.c_str());
        return false;
    }
    if (given.fMountInfos.size() == 1 && given.fMountInfos.front().fMountOption == 3)
        return true;

    createDocFromPubTemplate();
    dtpAutopageSequence sequence(createCommandSequence("0xa7a00kTOVALogicAutopageCommandKey", true));
    dtpAutopageSequence::Scope scope(sequence);
    struct EndSequence {
        dtpAutopageSequence& sequence;
        ~EndSequence() {
            if (sequence.getCommandSequence())
                sequence.getCommandSequence()->end();
        }
    } endSequence{sequence};

    dtpDocumentHelper* helper = fTargetDoc->getDocumentHelper();
    if (specifyPlacePosition) {
        fPlaceData.setPlacePosition(startX, startY);
        if (startNodeNewPage && helper) {
            dtpPagePlaceData columns;
            if (helper->getColumnDataAt(columns, startX, startY, false))
                fPageIndex = static_cast<std::int32_t>(columns.fPageIndex) + 1;
        }
    }
    const double p0x = fPlaceData.fPlaceX, p0y = fPlaceData.fPlaceY;
    const std::int32_t startPage = fPageIndex;
    const std::int64_t nextColumn = fColumn + 1;
    const std::int32_t pageCount0 = helper ? helper->getNumPages() : 0;
    dtpMount::Response spare;
    spare.fMinPages = 2;
    dtpMount::Response retry;
    dtpMount::Response* current = &given;
    enum Pass { kFirst, kBoundary, kContinued } pass = kFirst;
    std::int32_t result = 0;

    const auto boundaryRestart = [&]() {
        rollbackDocument(pageCount0, request);
        fParams.reflowBoundaryPage += 2;
        fMountState = 0;
        fPageIndex = startPage;
        fPlaceData.setPlacePosition(p0x, p0y);
        pass = kBoundary;
        addPages(startPage, 2);
    };
    const auto pageNumberOf = [this](std::int32_t index) {
        dtpDocumentHelper* h = fTargetDoc->getDocumentHelper();
        return h ? h->getPageNumber(index) : 0;
    };

    for (;;) {
        const std::int32_t pos = current->fMountInfos.empty() ? 0 : current->fMountInfos.front().fMountPosition;
        fPageChanged = false;
        fColumnChanged = false;
        result = performMountResponse(*current, request, request.fNthInSection, objectPosition, startX, startY, gap,
                                      remountSection, remountObject, remountSource, balancingAlreadyOn,
                                      pass == kFirst);
        logMessageInCategory(DTP_POS, kLogFinest, kTrace,
                             "dtpAutoPlaceHandler2::handleItemMount performMountResponse returned %d", result);
        if (result == 0 || result == 1) {
            if (!fParams.actualDocID.empty() && fParams.reflowBoundaryPage > 0 && fPageIndex != startPage &&
                !lastInRange && pageNumberOf(fPageIndex) > fParams.reflowBoundaryPage) {
                boundaryRestart();
                continue;
            }
            if (fPageIndex > startPage)
                justify(startPage, given.fJustify);
            break;
        }
        if (result == 7)
            break;
        if (result == 6) {
            boundaryRestart();
            continue;
        }
        if ((result == 4 || result == 5) && pass == kContinued)
            break;
        if (result == 3) {
            std::int64_t w = 0;
            for (std::int64_t end : fEndPages)
                if (end < startPage + 1)
                    w = std::max(w, end);
            const bool partEnds =
                (!fPlaceIntoDocument && (startPage + 1 - w >= fCurrentSectionData.minPages || fStop)) ||
                (!fEndPages.empty() && fEndPages.back() == startPage + 1);
            if (partEnds &&
                !fMountRecord.isDifferentSectionNthMountedLater(startPage, request.fSectionID, request.fNthInSection)) {
                rollbackDocument(pageCount0, request);
                helper = fTargetDoc->getDocumentHelper();
                if (helper && helper->getNumPages() >= 3)
                    helper->deletePages(startPage + 1, -1, nullptr, nullptr, 0);
                if (std::find(fEndPages.begin(), fEndPages.end(), startPage + 1) == fEndPages.end())
                    fEndPages.push_back(startPage + 1);
                justify(startPage, given.fJustify);
                extendPageSections(startPage);
                return false;
            }
        }
        if (result == 2 || result == 3) {
            if (fixedPositionMatch(pos, p0x, p0y)) {
                logMessage(DTP_POS, kLogWarning,
                           "Responses split, but rules specific position.  No further process for this mount\n");
                break;
            }
            if (pass == kFirst && !fParams.actualDocID.empty() && fParams.reflowBoundaryPage > 0 &&
                pageNumberOf(startPage) == fParams.reflowBoundaryPage) {
                boundaryRestart();
                continue;
            }
            if (pass == kContinued)
                break;
        }
        // Continue: roll back and ask again further on.
        if (result == 4 || result == 5) {
            request.fNthInColumn = 0;
            request.fColumn = static_cast<std::int32_t>(nextColumn);
            fPageIndex = startPage;
        } else {
            request.fPageNumber += 1;
            request.fNthInColumn = 0;
            request.fNthOnPage = 0;
            request.fColumn = static_cast<std::int32_t>(fColumn);
        }
        fChangedPageIndex = startPage;
        spare = dtpMount::Response();
        spare.fMinPages = 2;
        const dtpMount::Request copy = request;
        getMountResponse(copy, spare);
        if ((result == 3 || result == 4) && spare.isSameMount(given)) {
            if (result == 3)
                justify(startPage, given.fJustify);
            break;
        }
        rollbackDocument(pageCount0, request);
        if (result == 2 || result == 3)
            justify(startPage, given.fJustify);
        if (pass == kBoundary && !fMountRecord.holdsItemsAfter(startPage))
            addPages(startPage, 2);
        if (result == 5) {
            fColumn = nextColumn;
            fNthInColumn = 0;
        }
        helper = fTargetDoc->getDocumentHelper();
        dtpPageInfo info;
        if (!helper || !helper->getPageInfo(info, startPage)) {
            alertError(DTP_POS, "failed to find page %d", startPage);
            break;
        }
        fPageIndex = static_cast<std::int32_t>(fChangedPageIndex);
        fPageNumber = request.fPageNumber;
        double x = fPlaceData.fPlaceX, y = fPlaceData.fPlaceY;
        if (result == 4 || result == 5) {
            fNthInColumn = 0;
            if (fColumn >= 0 && fColumn < static_cast<std::int64_t>(info.fColumns.size())) {
                x = info.fColumns[fColumn].fLeft;
                y = info.fMarginArea.fTop;
            } else {
                logMessage(DTP_POS, kLogError,
                           "Column does not exist on the page: column - %d, page - %d, num columns - %d",
                           static_cast<int>(fColumn), static_cast<int>(request.fPageNumber),
                           static_cast<int>(info.fColumns.size()));
            }
        } else {
            fNthOnPage = 0;
            fNthInColumn = 0;
            if (!info.fColumns.empty())
                x = info.fColumns.back().fLeft;
            y = info.fMarginArea.fBottom - 0.002;
        }
        pass = kContinued;
        fPlaceData.setPlacePosition(x, y);
        retry = spare;
        current = &retry;
    }
    if (fPageIndex > startPage)
        dtpTOVALogicEvent::instance().fireAfterAutopage(fTargetDoc, startPage);
    fMountState = 0;
    return result != 0;
}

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
        for (const dtpPagePlaceData::ColumnData& column : fPagePlaceData.fColumns) {
            if (!(column.fLeft - 0.5 <= x && column.fRight > x))
                continue;
            double lowest = column.fBottom;
            bool any = false;
            for (const auto& span : column.fUsed)
                if (span.second < column.fBottom && (!any || span.second > lowest)) {
                    lowest = span.second;
                    any = true;
                }
            if (lowest + gap < fPlaceData.fPlaceY)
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
        if (sequence)
            sequence->fCurrentMountInfo = &info;
        if (fObjectAutopaginates && info.fObject.isEmpty())
            placedItself = true;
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
        fNewPageAfterMount = fNewColumnAfterMount = fOtherObjectInMountArea = false;
        if (checkForColumnBalancing()) {
            logMessageInCategory(DTP_POS, kLogDebug, kBalancing, "PLACE OBJECT(%ls) at location(%f/%f)",
                                 request.fObject.fObjectID.c_str(), fPlaceData.fPlaceX, fPlaceData.fPlaceY);
            ++fNthOnPage;
            ++fNthInColumn;
            fMountState = 1;
            dispatchPlace(*fTargetDoc, fPlaceData, L"");
        }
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
            fColumn = static_cast<std::int64_t>(fColumnToBalanceFrom) - 1;
            result = 7;
            break;
        }

        const std::int32_t prev = result;
        const bool nested = fObjectAutopaginates && fNestedMountDone;
        const auto performedOK = [&]() {
            if (placedItself && fObjectAutopaginates)
                fNestedMountDone = true;
            return 1;
        };
        bool end = false;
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
                end = firstPass;
            } else if (count >= 2 && fNewColumnAfterMount) {
                result = 5;
                fChangedPageIndex = fPageIndex;
                end = firstPass && count == 2;
            } else {
                result = performedOK();
            }
        } else if (fNewPageAfterMount && !last) {
            result = 2;
            fChangedPageIndex = fPageIndex;
            end = firstPass;
        } else if (fOtherObjectInMountArea) {
            result = 6;
        } else if (prev != 1) {
            result = prev;
        } else if (fPageChanged) {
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

std::int32_t dtpAutoPlaceHandler2::tracePerformMount(std::int32_t result, const dtpMount::Response& response) {
    if (dtpLog::getInstance().isLevelEnabled(kLogDebug, kCategory))
        logMessageInCategory(DTP_POS, kLogDebug, kCategory, "performMountResponse %ls (%s)\n",
                             response.toString().c_str(),
                             result >= 0 && result <= 7 ? kResultNames[result] : "default???");
    return result;
}
