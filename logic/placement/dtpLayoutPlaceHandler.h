// Places an object by picking up finished layout: the template's frames that
// show the object (and unlinked frames overlapping them) are copied as they
// stand to the place position, linked to the placement's versions and
// updated from the server.
#pragma once

#include "logic/core/dtpVersionDetail.h"
#include "logic/placement/dtpPlaceHandler.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class dtpTOVAAppDataHolder;
class dtpTOVADocDataHolder;
struct dtpBounds;
struct dtpPageItemIteratorOptions;

class dtpLayoutPlaceHandler : public dtpPlaceHandler {
public:
    // What getItemState answers.
    enum ItemState : std::int32_t { kNotLinked = 0, kThisObject = 1, kOtherObject = 2 };

    dtpLayoutPlaceHandler(dtpDocument* templateDoc, dtpDocument* destDoc, dtpPlaceData* placeData, bool flag);
    ~dtpLayoutPlaceHandler() override;

    bool place() override;
    // The copies are appended to the output, owned by the caller. False only
    // on a layer version mismatch.
    virtual bool placeItemsToCopy(std::vector<dtpPageItem*>& copied, bool useGivenOffsets, double givenDX,
                                  double givenDY);
    virtual void markPlacedItems(const std::vector<dtpPageItem*>& items, double dx, double dy);
    // The set's items belong to the caller.
    virtual void buildItemsToCopy(dtpPageItemSet& items, dtpBounds& bounds, std::int32_t& firstPageIndex,
                                  double& dx, double& dy);

    bool performPlaceOfPlaceData(bool useGivenOffsets, double givenDX, double givenDY);
    void validatePlaceLocation(const dtpBounds& bounds);
    void relinkVersion(dtpPageItem& item);
    std::int32_t getItemState(dtpPageItem& item, const dtpPageItemIteratorOptions& options);
    bool isItemToProcess(const dtpPageItem* item, std::int32_t pageIndex);
    void buildPickupTables();
    void updateRelinkFlag(const dtpPageItem& item);
    void renumberItemSIDs(dtpTOVADocDataHolder& docData, std::map<std::int64_t, std::int64_t>& sids,
                          dtpPageItem& item);
    // Records what a column balance left over, for the next balance pass.
    static void recordRemainingItems(dtpPlaceData& placeData, const dtpTemplateItemList& items);

    bool fPickupAllLayers = false;
    std::vector<dtpVersionDetail> fVersionDetails;
    std::set<std::wstring> fPickupLayers;
    dtpLayerMapping fLayerMappings;
    std::map<std::wstring, dtpVersionDetail> fLayerVersions;
    std::map<std::wstring, std::set<std::wstring>> fLayerVersionIDs;
    bool fConstructionFlag = false;  // kept, not read by the placement
    bool fRelinkVersions = false;
    const dtpTOVAAppDataHolder* fAppData = nullptr;
};
