// Template sections: the section-part scanners and the apply-to-template
// pass of a section (its copies, mounted in the frame's place).

#include "logic/core/dtpLog.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/model/dtpSectionScanners.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/model/dtpTemplateItem.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/server/dtpVersionInterface.h"

#include <algorithm>
#include <cstdint>

namespace {

// Every frame of the document, members of groups included. Static: an
// iterator keeps a reference to its options.
const dtpPageItemIteratorOptions kSectionScanOptions(true, true, true, false, true, false, true, false, false, false);

// The same test as dtpPageItemGroup::isSection(), made on a record already in hand.
bool pageItemSectionHasSourceRef(const dtpTOVAPageItemDataHolder& data) { return !data.fAttribID.fSourceRef.fID.empty(); }

}  // namespace

// Reads the values that identify the section once, so later changes to the item's record do not
// affect a scan. With a null item they stay unset and scan() does nothing.
AbstractSectionPartScanner::AbstractSectionPartScanner(dtpPageItem* item) : fItem(item) {
    if (!item)
        return;
    const dtpTOVAPageItemDataHolder& data = item->getTOVAPageItemData();
    fSectionNumber = data.fSectionInstanceID;
    fLayerName = item->getLayerName();
    fParentObject = data.fParentObject;
}

AbstractSectionPartScanner::~AbstractSectionPartScanner() = default;

// A part must carry a source reference and share both instance number and layer with the scanned
// item. The same number on another layer is no match.
bool AbstractSectionPartScanner::matches(const dtpTOVAPageItemDataHolder& data, const dtpPageItem& candidate) const {
    return pageItemSectionHasSourceRef(data) && data.fSectionInstanceID == fSectionNumber && candidate.getLayerName() == fLayerName;
}

// Hands matching frames to visitPart in the document iterator's order. The item scanned for can be
// among them, as a separate object for the same frame.
void AbstractSectionPartScanner::scan(bool allParts) {
    if (!fItem)
        return;
    std::unique_ptr<dtpPageItemIterator> iterator = createDocumentRefItemIterator(kSectionScanOptions, *fItem);
    if (!iterator)
        return;
    while (iterator->next()) {
        std::unique_ptr<dtpPageItem> candidate = iterator->getPageItem();
        if (!candidate)
            continue;
        const dtpTOVAPageItemDataHolder& data = candidate->getTOVAPageItemData();
        if (!matches(data, *candidate))
            continue;
        // With parent object P, parts showing P, nothing and A leave only A.
        if (!allParts && (data.fObject == fParentObject || data.fObject.isEmpty()))
            continue;
        // Passed by reference: the visitor may move the item out to keep it, otherwise it is freed
        // at the end of this turn. The visitor's answer does not stop the scan.
        visitPart(candidate);
    }
}

bool PageItemLocationCalculator::visitPart(std::unique_ptr<dtpPageItem>& item) {
    measure(*item);
    return false;
}

// Grows the box to take in the item: (10, 10, 50, 40) and (60, 20, 90, 70) give (10, 10, 90, 70).
// An item without bounds leaves the box as it was.
void PageItemLocationCalculator::measure(const dtpPageItem& item) {
    double left = 0, top = 0, right = 0, bottom = 0;
    if (!item.getBounds(left, top, right, bottom, false, false))
        return;
    if (fFirst) {
        fLeft = left, fTop = top, fRight = right, fBottom = bottom;
        fFirst = false;
        return;
    }
    fLeft = std::min(fLeft, left);
    fTop = std::min(fTop, top);
    fRight = std::max(fRight, right);
    fBottom = std::max(fBottom, bottom);
}

// Measures the mounted items when there are any, else the section's parts found in the document.
// The outputs are written in either case, so they mean something only when the answer is true,
// that is, when at least one frame was measured.
bool PageItemLocationCalculator::getSectionBounds(double& left, double& top, double& right, double& bottom) {
    fFirst = true;
    if (fItem && fItem->hasChildItems()) {
        for (const dtpPageItem* part : fItem->getMountedItems())
            if (part)
                measure(*part);
    } else {
        scan(true);
    }
    left = fLeft, top = fTop, right = fRight, bottom = fBottom;
    return !fFirst;
}

bool PageItemLocationCalculator::getListBounds(const std::vector<dtpPageItem*>& items, double& left, double& top,
                                               double& right, double& bottom) {
    fFirst = true;
    for (const dtpPageItem* item : items)
        if (item)
            measure(*item);
    left = fLeft, top = fTop, right = fRight, bottom = fBottom;
    return !fFirst;
}

// Moves the position out of parts it would cut. With a part from 80 to 130, position 100 becomes
// 130, or 80 when going from the last. Later parts are tested against the moved position, so a
// next part from 120 to 150 pushes 130 on to 150.
void PageItemLocationCalculator::adjustSplitPosition(bool strict, double& position, bool fromLast, bool frameSplit) {
    if (!fItem)
        return;
    const std::vector<dtpPageItem*>& parts = fItem->getMountedItems();
    const auto visit = [&](dtpPageItem* part) {
        // A conditional item that is its own part measures as it is now.
        dtpPageItem* measured = fItem->isSameItem(part) && !fItem->isUnconditional() ? fItem : part;
        double left = 0, top = 0, right = 0, bottom = 0;
        if (!measured->getBounds(left, top, right, bottom, false, false))
            return;
        // The tolerance keeps a part that ends at the position, give or take rounding, from
        // counting as cut.
        if (top < position && bottom > position + 1e-5) {
            // When the part can be split itself, the position stays as canSplitFrame left it
            // through the pointer.
            if (frameSplit && part->canSplitFrame(strict, &position, fromLast))
                return;
            position = fromLast ? top : bottom;
        }
    };
    // The order follows the direction of movement, so that one shift can carry over to the
    // neighbouring part.
    if (fromLast)
        std::for_each(parts.rbegin(), parts.rend(), visit);
    else
        std::for_each(parts.begin(), parts.end(), visit);
}

bool PageItemSectionPartCollector::visitPart(std::unique_ptr<dtpPageItem>& item) {
    fParts.push_back(std::move(item));
    return true;
}

dtpPageItemList dtpPageItem::collectSectionParts(bool allParts) {
    PageItemSectionPartCollector collector(this);
    collector.scan(allParts);
    return collector.takeParts();
}

// Compares host frames, because the scan makes new objects and pointers would not match. No parts
// found counts as last. Each call walks the document, which matters in loops.
bool dtpPageItem::isLastSectionPart() {
    const dtpPageItemList parts = collectSectionParts(true);
    if (parts.empty())
        return true;
    return fPageItemHelper && fPageItemHelper->isSameFrame(parts.back()->getPageItemHelper());
}

bool dtpPageItem::readSectionObjects(const dtpTOVAPageItemDataHolder& data, std::vector<dtpObjectDetail>& details) {
    dtpObjectRetrievalInterface& retrieval = dtpObjectRetrievalInterface::instance();
    details = retrieval.getRefObjects(data.getContextID(), data.getWorkspaceID(), data.fParentObject,
                                      data.getVersionID(), data.fAttribID.fSourceRef, getPlannedPageID());
    // An empty list is a valid answer, so only this flag tells a failed read from a section
    // without objects; ask it before another retrieval.
    if (!retrieval.lastReadFailed())
        return true;
    logMessage(DTP_POS, kLogError, "Referenced objects of %ls could not be read - template section left unchanged",
               data.fParentObject.fObjectID.c_str());
    details.clear();
    return false;
}

// Answers 1 while the item keeps its frame and 2 once the frame is destroyed and the helper
// dropped. An item without a source reference is left alone.
std::int32_t dtpPageItem::processTemplateSection(dtpPlaceData& placeData, dtpTemplateResult* result,
                                                 std::int64_t* count, dtpTemplateItem* parent) {
    dtpTOVAPageItemDataHolder data = getVersionedPageItemData();
    if (!pageItemSectionHasSourceRef(data))
        return 1;
    if (removeSourceReference(false) != 0)
        logMessage(DTP_POS, kLogError,
                   "Delete no content and/or source reference removed on template section in apply to template");
    if (placeData.fCurrentItem < placeData.fPlaceItems.size()) {
        if (std::unique_ptr<dtpDocument> document = getDocument(*this)) {
            dtpTOVADocDataHolder docData = document->getTOVADocData();
            data.fParentObject = placeData.getCurrentPlaceItem().fObject;
            // Gives the section a fresh instance number from the document's counter: 4 becomes 5,
            // stored in both records. The scanners match parts by this number, so reusing one
            // would mix this section with another on the same layer.
            ++docData.fSI;
            data.fSectionInstanceID = docData.fSI;
            document->setTOVADocData(docData);
        } else {
            logMessage(DTP_POS, kLogError, "Cannot find document for template section?");
        }
        setTOVAPageItemData(data);
        readSectionObjects(data, fObjectDetails);
    }
    // Taken now because handleTemplateSection clears fObjectDetails when it adopts a copy.
    const std::size_t mounted = fObjectDetails.size();
    handleTemplateSection(result, parent);
    if (count)
        *count = static_cast<std::int64_t>(mounted);
    const bool deleteEmpty = data.fDeleteWhenEmpty;
    if (mounted == 0) {
        if (!deleteEmpty) {
            logMessageInCategory(DTP_POS, kLogDebug, "dtpPageItem", "applyToTemplate adding this into fMountedItems %x\n",
                                 static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(this)));
            // With no objects to show, the frame stays as the section's only mounted item, unless
            // it is to be deleted when empty.
            addItem(this);
        }
    } else if (!fMountedItems.empty()) {
        return 1;
    }
    if (!deleteEmpty)
        return 1;
    logMessageInCategory(DTP_POS, kLogDebug, "dtpPageItem", "Destroying the page item mountSize=%d, fMountedItems.size()=%d\n",
                         static_cast<int>(mounted), static_cast<int>(fMountedItems.size()));
    if (fPageItemHelper)
        fPageItemHelper->destroy();
    fPageItemHelper.reset();
    return 2;
}

void dtpPageItem::handleTemplateSection(dtpTemplateResult* result, dtpTemplateItem* parent) {
    logMessageInCategory(DTP_POS, kLogDebug, "dtpPageItem", "handleTemplateSection - for item %ls\n",
                         getPageItemIDData().toString().c_str());
    if (!fPageItemHelper || fObjectDetails.empty())
        return;
    if (!parent) {
        logMessage(DTP_POS, kLogError, "Parent for template section not specified");
        return;
    }
    releaseTemplateItems(*parent);
    // Makes one copy of the frame for each object. A failed copy is skipped, so fewer items than
    // objects may be mounted.
    for (const dtpObjectDetail& detail : fObjectDetails) {
        std::unique_ptr<dtpPageItem> copy = duplicate();
        if (!copy) {
            logSoftwareAssert(DTP_POS, "handleTemplateSection - should copy 1 thing");
            continue;
        }
        auto item = std::make_unique<dtpTemplateItem>(std::move(copy), nullptr);
        handleCopiedSection(*item, detail.fObjectRef, result);
        // The parent now owns the template item and, through it, the copy. fMountedItems holds
        // plain pointers to the copies, so the template items must outlive their use there.
        addTemplateItem(*parent, std::move(item));
    }
    // Has to follow the loop: duplicate() copies this item's own frame, which is given up here.
    adoptFirstMountedItem();
}

void dtpPageItem::handleCopiedSection(dtpTemplateItem& item, const dtpTOVAObjectRef& object,
                                      dtpTemplateResult* result) {
    dtpPageItem* copy = item.fPageItem.get();
    if (!copy)
        return;
    logMessageInCategory(DTP_POS, kLogDebug, "dtpPageItem", "handleCopiedSection - page item %ls, for object %ls\n",
                         copy->getPageItemIDData().toString().c_str(), object.fObjectID.c_str());
    // The object is stored on the copy before the template pass below, so that the pass finds it
    // in the copy's record.
    dtpTOVAPageItemDataHolder data = copy->getTOVAPageItemData();
    data.fObject = object;
    copy->setTOVAPageItemData(data);

    dtpPlaceData placeData;
    const std::wstring version = data.getVersionID();
    std::vector<dtpVersionDetail> versions;
    // Without a version no mapping is asked for, and the place data gets a default version detail
    // and no layer versions.
    if (!version.empty())
        versions = dtpVersionInterface::instance().getMapping({version});
    placeData.setVersion(versions.empty() ? dtpVersionDetail() : versions.front());
    placeData.fLayerVersions = versions;
    placeData.addObjectPlace(object);

    item.locateAnchors();
    if (result)
        item.collectItemIDs(*result);
    // A copy answered with 2 has lost its frame and must not be mounted.
    if (applyToTemplateSection(item, placeData, result) == 2) {
        logMessageInCategory(DTP_POS, kLogDebug, "dtpPageItem",
                             "handleCopiedSection copiedPageItem was deleted in applyToTemplateSection");
        return;
    }
    logMessageInCategory(DTP_POS, kLogDebug, "dtpPageItem", "handleCopiedSection adding copied item to fMountedItems %x\n",
                         static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(copy)));
    addItem(copy);
}

// Lets this item stand for the first copy's frame in place of its own. With nothing mounted it
// keeps its frame, but the object details are cleared all the same.
void dtpPageItem::adoptFirstMountedItem() {
    fObjectDetails.clear();
    fExtentOffset = 0.0;
    if (fMountedItems.empty())
        return;
    // Must come before the rebind; afterwards destroy() would act on the first copy's frame.
    destroy();
    setPageItemIDData(fMountedItems.front()->getPageItemIDData());
    reflowMountedItems();
}
