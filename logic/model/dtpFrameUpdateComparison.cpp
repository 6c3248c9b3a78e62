/*
 * Weeds out collected update records that the server still agrees with. The entry point walks the
 * frames, hands each one to a per-frame pass and erases frames left without lists. That pass asks,
 * for each record, a comparison picked by its update type, and closes the gaps in the list as it
 * goes. Asset, section and group records are compared here with data fetched from the server,
 * while other types go to the frame's page item.
 */
#include "logic/model/dtpFrameUpdateComparison.h"

#include "logic/core/dtpLog.h"
#include "logic/data/dtpAssetDetail.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpLayerVersionTable.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/model/dtpPageItemAsset.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpObjectRetrievalInterface.h"

#include <algorithm>

namespace {

bool isComposite(const dtpAttribID& attribute) {
    return !attribute.fCompositeAttributeObjectID.empty() || !attribute.fCompositeAttributeTypeID.empty();
}

// The frame's page item, made on first need and kept for the frame's records.
class FramePageItem {
public:
    // Only a reference is kept, so the identity must outlive this object. The per-frame pass hands
    // in the key of the map entry it is working on.
    explicit FramePageItem(const dtpPageItemIDData& identity) : fIdentity(identity) {}
    dtpPageItem* get() {
        // The flag, not a null test, marks the attempt: when creation fails, the null result is
        // kept too and not tried again for the frame's next record.
        if (!fTried) {
            fTried = true;
            fItem = createPageItemFromIDData(fIdentity);
        }
        return fItem.get();
    }
    const dtpPageItemIDData& identity() const { return fIdentity; }

private:
    const dtpPageItemIDData& fIdentity;
    std::unique_ptr<dtpPageItem> fItem;
    bool fTried = false;
};

bool assetsUnchanged(dtpAttributeUpdateData& record, const dtpFrameUpdateKey& key) {
    // One placed asset narrows the server read to it; several cannot.
    dtpTOVAObjectRef hint;
    std::wstring hintVersion;
    if (record.assetRefs.size() == 1) {
        hint = record.assetRefs.begin()->first;
        hintVersion = record.assetRefs.begin()->second;
    }
    const auto& result = dtpObjectRetrievalInterface::instance().getAssetDetail(
        key.context, key.workspace, key.object, record.attribID, hint, hintVersion);
    const bool takeAll =
        record.attribID.compareAttribID(dtpAttribID::assetContentAttribID(dtpAttribID::SourceRefID())) == 0;
    const std::vector<dtpAssetDetail> picked = dtpPageItemAsset::selectAssetDetails(result, record.attribID, takeAll);
    // Differing counts settle it at once: 2 placed assets against 3 picked ones mean a change,
    // whichever they are. If both are empty, the record counts as unchanged.
    if (picked.size() != record.assetRefs.size())
        return false;
    // Object and version must match together, so another version of the same placed asset counts
    // as a change.
    return std::all_of(picked.begin(), picked.end(), [&](const dtpAssetDetail& asset) {
        return record.assetRefs.count({asset.fRefObject, asset.fRefObjectVersion}) != 0;
    });
}

bool sectionUnchanged(dtpAttributeUpdateData& record, const dtpFrameUpdateKey& key, FramePageItem& item) {
    // Stays empty when the frame has no page item; the server is then asked without a planned
    // page.
    std::wstring plannedPage;
    if (dtpPageItem* pageItem = item.get())
        plannedPage = pageItem->getPlannedPageID();
    const auto& objects = dtpObjectRetrievalInterface::instance().getRefObjects(
        key.context, key.workspace, key.object, key.version, key.sourceRef, plannedPage);
    // Cleared first so that results of an earlier comparison cannot mix in. What is fetched stays
    // in the record if it is kept.
    record.dbObjects.clear();
    for (const dtpObjectDetail& object : objects)
        record.dbObjects.insert(object.fObjectRef);
    return record.dbObjects == record.placedObjects;
}

bool groupUnchanged(dtpAttributeUpdateData& record, const dtpFrameUpdateKey& key) {
    const auto& group = dtpObjectRetrievalInterface::instance().getAttributeGroupValue(
        key.context, key.workspace, key.object, record.attribID, key.version);
    // As with sections, the fetched attribute IDs replace older ones and remain in a kept record.
    // Only the IDs are compared, not the values.
    record.dbAttribs.clear();
    for (const dtpAttributeValue& value : group.fValues)
        record.dbAttribs.insert(value.fAttribID);
    return record.dbAttribs == record.placedAttribs;
}

bool unchanged(dtpFrameUpdateData& frame, dtpAttributeUpdateData& record, const dtpFrameUpdateKey& key,
               FramePageItem& item, bool writeBack) {
    switch (record.updateType) {
    case dtpAttributeUpdateData::kAsset:
        return assetsUnchanged(record, key);
    case dtpAttributeUpdateData::kTemplateSection:
    case dtpAttributeUpdateData::kRepeatArea:
        return sectionUnchanged(record, key, item);
    case dtpAttributeUpdateData::kAttrGroup:
        return groupUnchanged(record, key);
    default:
        break;
    }
    dtpPageItem* pageItem = item.get();
    if (!pageItem) {
        // The frame was deleted since collection: keep the record as changed.
        logMessage(DTP_POS, kLogError, "page item %ls not found; update record of type %d kept",
                   item.identity().toString().c_str(), record.updateType);
        return false;
    }
    return pageItem->compareFrameUpdateDataWithDB(frame, record, key, writeBack);
}

}  // namespace

void dtpFrameUpdateComparison::removeCompositeAttributeUpdates(dtpFrameUpdateDataMap& frames, bool writeBack) {
    // Lives outside the loop and is passed by reference, so an alert shown for one frame silences
    // those of all later frames.
    bool reported = false;
    for (auto frame = frames.begin(); frame != frames.end();) {
        isCompositeAttributeUpdateData(frame->second, frame->first, writeBack, reported);
        if (frame->second.updateLists.empty())
            frame = frames.erase(frame);
        else
            ++frame;
    }
}

void dtpFrameUpdateComparison::isCompositeAttributeUpdateData(dtpFrameUpdateData& frameData,
                                                              const dtpPageItemIDData& pageItem, bool writeBack,
                                                              bool& reported) {
    FramePageItem item(pageItem);
    auto& lists = frameData.updateLists;
    for (auto entry = lists.begin(); entry != lists.end();) {
        const dtpFrameUpdateKey& key = entry->first;
        dtpFrameUpdateData::UpdateList& list = entry->second;
        // Kept records move up in place, in their order.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            dtpAttributeUpdateData& record = list[i];
            bool drop = unchanged(frameData, record, key, item, writeBack);
            // Asked only about records that differ: a composite record that still matches is
            // dropped without an alert.
            if (!drop && writeBack && isComposite(record.attribID)) {
                if (!reported) {
                    alertErrorTranslated(DTP_POS, "0xa7a00kTOVACompositeAttributeWriteBackNotSupported", true);
                    reported = true;
                }
                drop = true;
            }
            if (drop)
                continue;
            // Until the first drop both indexes are equal and nothing needs to move. With four
            // records and the second dropped, record 2 moves to 1 and 3 to 2; kept ends at 3 and
            // the resize cuts off the moved-from tail.
            if (kept != i)
                list[kept] = std::move(record);
            ++kept;
        }
        list.resize(kept);
        if (list.empty())
            entry = lists.erase(entry);
        else
            ++entry;
    }
}
