// The host-independent model of one frame that shows server content. Every
// host operation goes through the owned page item helper; without one the
// item answers neutral values. The kinds (asset, table, text, group, button,
// multi-state) derive from it and override what their content needs.
// Deleting a page item never deletes its frame (destroy does).
#pragma once

#include "logic/data/dtpLayerVersionTable.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/core/dtpBaseClass.h"
#include "logic/model/dtpModelTypes.h"
#include "logic/data/dtpMountedItemRecord.h"
#include "logic/data/dtpTable.h"
#include "logic/model/dtpPageItemHelper.h"
#include "logic/place/dtpPageInfo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class dtpAttributeUpdateData;
class dtpDumpDocumentHandler;
class dtpXMLElement;
class dtpFrameUpdateData;
class dtpFrameUpdateDataMap;
class dtpFrameUpdateKey;
class dtpPageItemIterator;
class dtpPageItemTableHelper;
class dtpPageItemTextHelper;
class dtpPlaceData;
class dtpPlacedPosition;
class dtpQueryHolder;
class dtpTemplateItem;
class dtpTemplateResult;
class dtpTableRef;
class dtpTOVAObjectRef;
class dtpTOVAPageItemDataHolder;
class dtpUpdateCounts;
class dtpUpdateOptions;
class dtpVersionDetail;
struct dtpPageItemIteratorOptions;

// A table cell record describing the frame's use (for the usage details).
struct dtpUsageDetails {
    std::vector<dtpMountedItemRecord> fEntries;
    std::wstring fContent;
    std::int32_t fRowSpan = 1;
    std::int32_t fColumnSpan = 1;
    std::int32_t fIndex = -1;
    bool fFinal = true;
};

// Old version ID to the version it moves to, with its layer mappings.
using dtpRelinkDetails = std::map<std::wstring, dtpVersionDetail>;

class dtpPageItem : public dtpBaseClass {
public:
    // The item owns its helper (may be null).
    explicit dtpPageItem(std::unique_ptr<dtpPageItemHelper> helper = nullptr);
    ~dtpPageItem() override;

    dtpPageItemHelper* getPageItemHelper() const { return fPageItemHelper.get(); }
    // The frame's identity; unset without a helper.
    dtpPageItemIDData getPageItemIDData() const;
    // The helper's record, else the process-wide empty record.
    const dtpTOVAPageItemDataHolder& getTOVAPageItemData() const;
    void setTOVAPageItemData(const dtpTOVAPageItemDataHolder& data);
    // The same, the record's storage taken where the helper can.
    void setTOVAPageItemData(dtpTOVAPageItemDataHolder&& data);
    bool isSameItem(const dtpPageItem* other) const;
    bool isSameItemAs(const dtpPageItem& other) const;
    bool isNotSameFrame(const dtpPageItem& other) const;
    bool isInItemBox(double x, double y) const;
    bool isGroupItem() const;

    // Items mounted in this frame's place, in order; not owned, never null.
    void addItem(dtpPageItem* item);
    bool removeItem(const dtpPageItem* item);
    void collectMountedItems(std::set<dtpPageItem*>& items) const;
    bool hasChildItems() const { return !fMountedItems.empty(); }
    const std::vector<dtpPageItem*>& getMountedItems() const { return fMountedItems; }

    // Removes the reference's placed entries from the data's version list.
    static bool eraseRefEntriesFromItemData(dtpTOVAPageItemDataHolder& data, const std::set<std::wstring>& entries);
    // Records in the page data what the place data placed.
    void storePlaceInfo(const dtpPlaceData& placeData);
    // What a placement of one version applies to an item on that layer (the
    // layer's entry in dtpDocument::buildLayerMap); false where it maps none.
    static bool appliedVersionOnLayer(const dtpVersionDetail& version, const std::wstring& layerName,
                                      dtpAppliedVersion& applied);

    // Template sections: the frames with the item's SID on its layer.
    // Whether this is the section's last part, where section work runs once.
    bool isLastSectionPart();
    // The section's parts; without allParts only the copies that show a
    // referenced object. New objects owned by the caller.
    dtpPageItemList collectSectionParts(bool allParts);
    // Copies a processed section's frame once per object it repeats.
    void handleCopiedSection(dtpTemplateItem& item, const dtpTOVAObjectRef& object, dtpTemplateResult* result);

    // Tiling of mounted items and section parts (MAA, RTL, MAX, GAP of this
    // item's page data). Each answers whether the list's union bottom moved.
    bool reflowChildItems(double limit);
    bool reflowItems(const std::vector<dtpPageItem*>& items, double limit);
    bool reflowItemsRTL(const std::vector<dtpPageItem*>& items, const dtpTOVAPageItemDataHolder& data,
                        double limit);
    // Each page's parts against that page's bottom.
    bool reflowSectionParts(const std::vector<dtpPageItem*>& parts);
    // Where the next copy goes after parts sorted by compareSectionParts.
    static void nextTilePosition(const std::vector<dtpPageItem*>& parts, bool across, double& x, double& y,
                                 double& used, double start);
    // Page index, top, left, then layer name.
    static bool compareSectionParts(const dtpPageItem* a, const dtpPageItem* b);
    // One tiled copy of this item per object.
    void updateAddItems(const std::vector<dtpObjectDetail>& details, bool useGivenPosition, double x, double y,
                        double used);

    // Section update: refills a frame with another object and applies the
    // template anew.
    void replaceContents(dtpPageItem& item, const dtpObjectDetail& detail);
    void matchExistingParts(dtpPageItemList& parts, std::vector<dtpObjectDetail>& details,
                            const dtpUpdateOptions& options);
    void reuseParts(dtpPageItemList& parts, std::vector<dtpObjectDetail>& details);
    void layerActionOnParts(dtpPageItemList& parts, std::vector<dtpObjectDetail>& details, bool byObject,
                            const dtpLayerVersionMap& layers, bool first, std::int32_t mode, bool repeatArea);
    // Writes a version into page data (MC, W, VERS, MO; C when asked).
    static void applyMountVersion(dtpTOVAPageItemDataHolder& data, const dtpLayerVersionMap::Entry& version);
    // The entry for the version, else the first naming the layer, else a
    // single entry without layers; none otherwise.
    static const dtpVersionDetail* findVersionMapping(const dtpRelinkDetails& versions, const std::wstring& versionID,
                                                      const std::wstring& layerName);
    // Records the version a tag (its element: VO, VC, C, W) shows on a
    // layer; differing tags on one layer clear what they disagree on.
    static void setLayerMap(const dtpXMLElement& tag, dtpLayerVersionMap& layers, const std::wstring& layerName);

    // How much of the tiling maximum the parts before this one have taken.
    double getExtentOffset() const { return fExtentOffset; }
    void setExtentOffset(double offset) { fExtentOffset = offset; }
    const std::vector<dtpObjectDetail>& getObjectDetails() const { return fObjectDetails; }

    // a > b + 1e-5: positions.
    static bool isGreaterWithTolerance(double a, double b) { return a > b + 1e-5; }
    // |a - b| > 0.001: whether an edge moved.
    static bool differsWithTolerance(double a, double b) { return (a > b ? a - b : b - a) > 0.001; }

    // Bounds in pasteboard coordinates. With wholeSection, those of the
    // item's whole template section; with checkExists a frame that is gone
    // answers false. Nothing is written when the answer is false.
    virtual bool getBounds(double& left, double& top, double& right, double& bottom, bool wholeSection,
                           bool checkExists) const;
    // Whether the item may be split; with a position, the position moves
    // out of the mounted parts it would cross.
    virtual bool canSplit(bool strict, double* splitY, bool fromLast);
    virtual bool canSplitFrame(bool strict, double* splitY, bool fromLast);
    virtual void setPageItemIDData(const dtpPageItemIDData& item);
    virtual void addUpdateQueries(dtpQueryHolder& queries, const dtpUpdateOptions& options, std::int32_t flags);
    virtual bool update(const dtpUpdateOptions& options);
    virtual bool applyPlaceData(dtpPlaceData& placeData);
    virtual bool isUnconditional() const;
    virtual void addVersionQueries(dtpQueryHolder& queries, const dtpLayerVersionMap::Entry& version);
    // The state reaches the tags (getUpdateState): set for a template
    // section, whose tags query under the section's level, not their own object.
    virtual void applyVersion(dtpQueryHolder& queries, const dtpLayerVersionMap::Entry& version, std::uint8_t state);
    virtual bool layerAction(const dtpLayerVersionMap& layers, bool first, bool second, std::int32_t mode,
                             bool repeatArea);
    virtual std::int32_t layerActionOnObject(const dtpTOVAObjectRef& object, const dtpLayerVersionMap& layers,
                                             bool first, std::int32_t mode, bool repeatArea);
    virtual std::int32_t applyToTemplate(dtpPlaceData& placeData, bool flag, dtpTemplateResult* result,
                                         std::int64_t* count, dtpTemplateItem* parent);
    virtual bool reflowMountedItems();
    virtual void copyInto(dtpPageItem& other, double a, double b);
    virtual bool adjust(double* newBottom, double a, double b, double c, double d, double limit);
    virtual void move(double dx, double dy);
    virtual void updateConditionState(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                                      std::uint32_t e);
    virtual void destroy();
    virtual std::int32_t getOversetState();
    virtual std::int32_t placeTextFrom(dtpPageItem& other, dtpPlaceData& placeData, std::int32_t start,
                                       std::int32_t end, std::int32_t flags);
    virtual bool copyTextFrom(dtpPageItem& other, const dtpUpdateOptions& options, std::int32_t start,
                              std::int32_t end);
    // A new item owned by the caller; done tells whether the split finished.
    virtual std::unique_ptr<dtpPageItem> split(bool& done, double splitY);
    virtual std::unique_ptr<dtpPageItem> splitFrame(bool& done, double splitY);
    virtual std::unique_ptr<dtpPageItemIterator> createItemIterator();
    virtual bool buildTagText(std::int32_t start, std::int32_t end, std::int32_t kind, const dtpPlaceData& placeData);
    virtual void addPageItemDataQuery(dtpQueryHolder& queries);
    virtual void addDBQueryTo(dtpQueryHolder& queries, const std::vector<dtpVersionDetail>& versions,
                              const dtpTOVAObjectRef& object, std::int32_t start, std::int32_t end);
    virtual dtpFrameUpdateData getUpdateData(dtpQueryHolder& queries, bool flag);
    // Stores the item's update data in the map when it holds a record.
    virtual void addFrameUpdateData(dtpFrameUpdateDataMap& frames, dtpQueryHolder& queries, bool flag);
    // Whether the record still matches the server; may fill its server side.
    virtual bool compareFrameUpdateDataWithDB(dtpFrameUpdateData& frame, dtpAttributeUpdateData& record,
                                              const dtpFrameUpdateKey& key, bool cellsOnly);
    virtual void leaveQueryLevel(dtpQueryHolder& queries);
    virtual void applyContextAndWorkspace(std::int32_t start, std::int32_t end, dtpTOVAPageItemDataHolder& data);
    virtual bool containsTextRange(std::int64_t start, std::int64_t end);
    virtual bool locateTableCell(std::int64_t start, std::int64_t end, std::unique_ptr<dtpPageItemHelper>& helper,
                                 std::unique_ptr<dtpPageItemTextHelper>& textHelper);
    virtual void setTableCellData(const dtpTable& table, std::int32_t row, std::int32_t column);
    virtual void collectObjectRefs(std::set<dtpTOVAObjectRef>& objects);
    virtual double getMinimumHeight();
    virtual void getMountedLayerVersionData(dtpLayerVersionMap& layers);
    virtual std::wstring getLayerName() const;
    // A copy of the page data with the mount context and workspace of its
    // version, stored when they changed.
    virtual dtpTOVAPageItemDataHolder getVersionedPageItemData();
    // The same, read in place when the IDs are current; when they changed,
    // the updated copy is kept in `changed`. Valid until the item's data is
    // next set.
    const dtpTOVAPageItemDataHolder& versionedPageItemData(std::optional<dtpTOVAPageItemDataHolder>& changed);
    virtual void getFrameDetails(dtpPageInfo::FrameRecord& record);
    virtual std::unique_ptr<dtpPageItemTextHelper> createTextHelper();
    virtual dtpPageItemTextHelper* getPageItemTextHelper();
    virtual dtpPlacedPosition getPlaceData() const;
    std::wstring getPlannedPageID() const;
    virtual void setPlaceData(const dtpPlacedPosition& record);
    virtual dtpPlaceData buildPlaceData(std::int32_t start, std::int32_t end, std::int32_t* startOut);
    virtual void placeText(std::int32_t start, std::int32_t end, const dtpPlaceData& placeData);
    // The frames that make up the item: its own, or a story's threaded frames.
    virtual std::vector<dtpPageItemIDData> getPageItemDataList();
    virtual void relinkDocument(const dtpRelinkMap& sectionMap, const dtpRelinkDetails& versions,
                                const dtpUpdateOptions& options);
    virtual dtpUsageDetails getUsageDetails();
    // Sets a table cell's content from the server table's cell: the tag,
    // the table and the table helper (may be null) are those of the table
    // the cell stands in.
    virtual void updateTableCell(const dtpTable::Cell& cell, const dtpTableRef& tag, const dtpTable& table,
                                 dtpPageItemTableHelper* tableHelper, const dtpUpdateOptions& options);
    virtual bool canModify() const;
    virtual bool canMove() const;
    // Bit 0: D was set and is cleared; bit 1: the source reference was removed.
    virtual std::int32_t removeSourceReference(bool doIt);
    virtual std::int32_t getSpreadNumber() const;
    virtual std::string getTypeName() const;
    virtual void collectTransformations(std::set<std::pair<std::wstring, std::wstring>>& pairs);
    virtual bool removeTagAttributes(const std::set<std::pair<std::wstring, std::wstring>>& pairs);
    virtual void setILFlag(bool flag);
    virtual bool getILFlag() const;
    // The number of items whose versions were erased.
    virtual std::int32_t eraseVersionInformation();
    virtual void dump(dtpDumpDocumentHandler& writer);
    virtual void convertToTemplate(const dtpObjectDetail& object, const std::wstring& fillName,
                                   std::int32_t& created, std::int32_t& noContent);
    // As above, also counting the characters of text that matched no attribute value.
    virtual void convertToTemplate(const dtpObjectDetail& object, const std::wstring& fillName,
                                   std::int32_t& created, std::int32_t& noContent, std::int32_t& unmatched);
    virtual std::int32_t processTemplateSection(dtpPlaceData& placeData, dtpTemplateResult* result,
                                                std::int64_t* count, dtpTemplateItem* parent);
    virtual void handleTemplateSection(dtpTemplateResult* result, dtpTemplateItem* parent);
    virtual void adoptFirstMountedItem();
    virtual bool updateTemplateSection(const dtpLayerVersionMap& layers, bool first, std::int32_t mode,
                                       bool repeatArea);
    virtual std::int32_t applyToTemplateSection(dtpTemplateItem& item, dtpPlaceData& placeData,
                                                dtpTemplateResult* result);
    virtual bool updateChildItems(const dtpUpdateOptions& options);
    // A copy of the frame at the same position, owned by the caller.
    virtual std::unique_ptr<dtpPageItem> duplicate();
    // Template item tree: a page item that replaces this one after template
    // work (owned by the caller), none by default; whether a child standing
    // for the same frame may be adjusted; a move to another column or page.
    virtual std::unique_ptr<dtpPageItem> getReplacementItem(dtpPageItem* firstChild);
    virtual bool allowsSameItemChildAdjust() const;
    virtual void updateAfterMove();
    // The page item data check: with repair false it only reports what it
    // would change (0: nothing).
    virtual std::int32_t checkPageItemData(bool repair);
    // The document save's passes over the items with the caller's record:
    // before the save, and applying named values; no work for a plain item.
    virtual void prepareForSave(const dtpXMLElement& record);
    virtual bool applyItemValues(const dtpXMLElement& record);

protected:
    // Runs the action on each child item the options choose: a group's
    // members, a text frame's inline and anchored items.
    void forEachChildItem(const dtpPageItemIteratorOptions& options, const std::function<void(dtpPageItem&)>& action);
    // Replaces (null: drops) the frame helper, as when a frame is created or deleted.
    void setPageItemHelper(std::unique_ptr<dtpPageItemHelper> helper) { fPageItemHelper = std::move(helper); }
    // The section's current objects; false when the server read failed.
    bool readSectionObjects(const dtpTOVAPageItemDataHolder& data, std::vector<dtpObjectDetail>& details);

    std::vector<dtpPageItem*> fMountedItems;

private:
    std::unique_ptr<dtpPageItemHelper> fPageItemHelper;
    std::vector<dtpObjectDetail> fObjectDetails;
    double fExtentOffset = 0.0;
};

// Records the item as updated in the pass; an item without a host frame (or
// none) is not one the pass can recognise again and is left out.
void addUpdatedItem(dtpUpdateCounts& counts, dtpPageItem* item);

// Installs the model's answers to the tags (dtpTagTableModel) unless one is
// installed; the page item model does so when it is loaded.
void installTagTableModel();
