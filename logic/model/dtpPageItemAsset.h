// A graphic frame that shows server assets: images and other files that the
// server keeps as asset objects, mounted into the frame and linked to their
// object. The asset helper reads what the frame shows, clears it and mounts
// fetched files; without it every asset operation answers its neutral value.
#pragma once

#include "logic/model/dtpPageItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class dtpAssetDetail;
class dtpAttribID;
class dtpFrameUpdateDataManipulator;
class dtpPageItemAssetHelper;
class dtpXMLElement;

class dtpPageItemAsset : public dtpPageItem {
public:
    // The item owns both helpers (either may be null).
    dtpPageItemAsset(std::unique_ptr<dtpPageItemHelper> pageItemHelper,
                     std::unique_ptr<dtpPageItemAssetHelper> assetHelper);
    ~dtpPageItemAsset() override;

    dtpPageItemAssetHelper* getAssetHelper() const { return fAssetHelper.get(); }

    // Fetches the frame's assets and mounts them: the number mounted, 0 when
    // there was nothing to mount, -1 on failure (the frame then stays as it
    // was). Mode 2 only stores the page data.
    std::int32_t importAssetData(bool forced, bool versionChanged, bool isTemplate, std::int32_t mode);
    // Relinks the frame's images to files fetched anew (only the missing ones
    // when asked); what is not relinked stays a problem object.
    void resetAssetPath(bool onlyMissing);
    // The page data with which a child of a template section is queried.
    dtpTOVAPageItemDataHolder getTemplateSectionChildPageItemDataHolder(const dtpTOVAPageItemDataHolder& data);
    // The details of a result that the attribute shows: all of them for an
    // asset object; else those of the attribute, and with an nth only the
    // detail at that 1-based position, if it is one of the attribute's.
    static std::vector<dtpAssetDetail> selectAssetDetails(const std::vector<dtpAssetDetail>& result,
                                                          const dtpAttribID& attribute, bool isAssetObject);
    // The same from a result given up: the picked details are moved out of it.
    static std::vector<dtpAssetDetail> selectAssetDetails(std::vector<dtpAssetDetail>&& result,
                                                          const dtpAttribID& attribute, bool isAssetObject);

    void setPageItemIDData(const dtpPageItemIDData& item) override;
    void addUpdateQueries(dtpQueryHolder& queries, const dtpUpdateOptions& options, std::int32_t flags) override;
    bool update(const dtpUpdateOptions& options) override;
    bool applyPlaceData(dtpPlaceData& placeData) override;
    void addVersionQueries(dtpQueryHolder& queries, const dtpLayerVersionMap::Entry& version) override;
    void applyVersion(dtpQueryHolder& queries, const dtpLayerVersionMap::Entry& version, std::uint8_t state) override;
    bool layerAction(const dtpLayerVersionMap& layers, bool first, bool second, std::int32_t mode,
                     bool repeatArea) override;
    std::int32_t layerActionOnObject(const dtpTOVAObjectRef& object, const dtpLayerVersionMap& layers, bool first,
                                     std::int32_t mode, bool repeatArea) override;
    std::int32_t applyToTemplate(dtpPlaceData& placeData, bool section, dtpTemplateResult* result,
                                 std::int64_t* count, dtpTemplateItem* parent) override;
    void addPageItemDataQuery(dtpQueryHolder& queries) override;
    dtpFrameUpdateData getUpdateData(dtpQueryHolder& queries, bool empty) override;
    void leaveQueryLevel(dtpQueryHolder& queries) override;
    void applyContextAndWorkspace(std::int32_t start, std::int32_t end, dtpTOVAPageItemDataHolder& data) override;
    void collectObjectRefs(std::set<dtpTOVAObjectRef>& objects) override;
    void getMountedLayerVersionData(dtpLayerVersionMap& layers) override;
    void getFrameDetails(dtpPageInfo::FrameRecord& record) override;
    dtpUsageDetails getUsageDetails() override;
    // The frame of a table cell shows the cell's asset in the version of the
    // table's tag (VO, VC, C, W); the table and its helper are not needed.
    void updateTableCell(const dtpTable::Cell& cell, const dtpTableRef& tag, const dtpTable& table,
                         dtpPageItemTableHelper* tableHelper, const dtpUpdateOptions& options) override;
    // The version of a table's tag element as the mount version of a cell's
    // frame; true when it changed the data.
    static bool applyTableVersion(dtpTOVAPageItemDataHolder& data, const dtpXMLElement& tableTag);
    // Updates a frame in a table cell to show the cell entry's asset in the
    // table tag's version, the entry's assets lent to the cache meanwhile.
    static void updateCellFrame(dtpPageItem& frame, const dtpMountedItemRecord& entry, const dtpXMLElement& tableTag,
                                const dtpUpdateOptions& options);
    bool canModify() const override;
    std::string getTypeName() const override;
    void setILFlag(bool flag) override;
    bool getILFlag() const override;
    void dump(dtpDumpDocumentHandler& writer) override;
    void convertToTemplate(const dtpObjectDetail& object, const std::wstring& fillName, std::int32_t& created,
                           std::int32_t& noContent) override;
    std::int32_t applyToTemplateSection(dtpTemplateItem& item, dtpPlaceData& placeData,
                                        dtpTemplateResult* result) override;
    // Extra content entries of the frame for a table cell; none without helper.
    std::vector<dtpMountedItemRecord> getAssetExtraData();

    void addAssetVersionQuery(dtpQueryHolder& queries, dtpTOVAPageItemDataHolder& data);
    void addAssetUpdateRecord(dtpQueryHolder& queries, dtpFrameUpdateDataManipulator& records,
                              dtpTOVAPageItemDataHolder& data);

protected:
    // Takes over the helpers of a frame made by a creation helper.
    void adoptHelpers(std::unique_ptr<dtpPageItemHelper> pageItemHelper,
                      std::unique_ptr<dtpPageItemAssetHelper> assetHelper);
    void destroyAssetHelper();

private:
    // The frame's assets in the helper's order; none without helper.
    std::vector<dtpAssetDetail> frameAssets(bool checkFiles) const;
    // Deletes the host frame and drops both helpers.
    void destroyFrame();

    std::unique_ptr<dtpPageItemAssetHelper> fAssetHelper;
};
