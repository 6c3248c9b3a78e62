#pragma once

#include "logic/model/dtpBaseClass.h"
#include "logic/model/dtpPageItemHelper.h"

#include <memory>
#include <set>
#include <vector>

class dtpAttributeUpdateData;
class dtpFrameUpdateData;
class dtpFrameUpdateDataMap;
class dtpFrameUpdateKey;
class dtpPlacedPosition;
class dtpQueryHolder;
class dtpTOVAPageItemDataHolder;

// The generic page item. Without a host binding it answers neutral values;
// host-bound kinds override the geometry.
class dtpPageItem : public dtpBaseClass {
public:
    dtpPageItem() = default;
    // The item owns its host helper.
    explicit dtpPageItem(std::unique_ptr<dtpPageItemHelper> helper) : fPageItemHelper(std::move(helper)) {}
    ~dtpPageItem() override;

    // Frame bounds in points, pasteboard space, y downwards. With
    // sectionOption the bounds cover the item's whole template section; with
    // existenceCheck an item whose host object is gone answers false.
    // Writes nothing and answers false when no bounds can be had.
    virtual bool getBounds(double& left, double& top, double& right, double& bottom,
                           bool sectionOption, bool existenceCheck) const;

    // Items mounted into this one, in order; not owned.
    void addItem(dtpPageItem* item);
    bool removeItem(const dtpPageItem* item);
    void collectMountedItems(std::set<dtpPageItem*>& items) const;
    bool hasChildItems() const { return !fMountedItems.empty(); }

    // Null when the item has no host side.
    dtpPageItemHelper* getPageItemHelper() const { return fPageItemHelper.get(); }

    // Update data. The base kind answers a frame without lists from its page
    // item data; kinds that place content add their records, their tags'
    // records and the queries these need.
    virtual dtpTOVAPageItemDataHolder getPageItemData() const;
    virtual dtpFrameUpdateData getUpdateData(dtpQueryHolder& queries, bool writeBack);
    // Stores a result with lists in the map under the item's identity.
    virtual void collectFrameUpdateData(dtpFrameUpdateDataMap& frames, dtpQueryHolder& queries, bool writeBack);
    // Whether the record still matches the server; may fill its server side.
    virtual bool compareFrameUpdateDataWithDB(dtpFrameUpdateData& frame, dtpAttributeUpdateData& record,
                                              const dtpFrameUpdateKey& key, bool writeBack);
    // Where the item was placed; empty without a host side.
    virtual dtpPlacedPosition getPlaceDataHolder() const;

private:
    std::unique_ptr<dtpPageItemHelper> fPageItemHelper;
    std::vector<dtpPageItem*> fMountedItems;
};
