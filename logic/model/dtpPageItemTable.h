// The table page item: a host table in a story, tagged TOVATABLE. A server
// table (the tag names a table attribute, "TT") is worked on through its tag
// as a whole, possibly paginated over several frames; a free-text table (no
// "TT") hands every operation to its cells. The tag is never cached: each
// operation reads it from the table helper and writes it back when it
// changed. Without a table helper every operation answers its neutral value.
#pragma once

#include "logic/data/dtpTable.h"
#include "logic/model/dtpPageItem.h"
#include "logic/tags/dtpTagTableItem.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

class dtpAttributeUpdateData;
class dtpPageItemTableHelper;
class dtpPageItemText;
class dtpTableRef;

class dtpPageItemTable : public dtpPageItem, public dtpTagTableItem {
public:
    // Update choices of a table.
    enum UpdateChoice : std::int32_t { kTOVADBValue = 0, kTOVAUpdateTable = 1, kStructureMatch = 2, kTOVASkip = 3 };
    // Outcomes of comparing the page table with the server's.
    enum Comparison : std::int32_t {
        kNothingRequested = 0,
        kStructureDiffers = 1,
        kStructureMatches = 2,
        kObjectsDiffer = 3,
        kFreeTextDiffers = 4
    };
    // (row, cell index) of the page table to the same of the server table.
    using CellPosition = std::pair<std::int32_t, std::int32_t>;
    using CellPositionMap = std::map<CellPosition, CellPosition>;

    // Both helpers are bound to the same host table; the item owns them.
    dtpPageItemTable(std::unique_ptr<dtpPageItemHelper> helper, std::unique_ptr<dtpPageItemTableHelper> tableHelper);
    ~dtpPageItemTable() override;

    dtpPageItemTableHelper* getTableHelper() const override { return fTableHelper.get(); }

    bool canSplit(bool strict, double* splitY, bool fromLast) override;
    void addUpdateQueries(dtpQueryHolder& queries, const dtpUpdateOptions& options, std::int32_t flags) override;
    bool update(const dtpUpdateOptions& options) override;
    bool applyPlaceData(dtpPlaceData& placeData) override;
    void applyVersion(dtpQueryHolder& queries, const dtpLayerVersionMap::Entry& version, std::uint8_t state) override;
    bool layerAction(const dtpLayerVersionMap& layers, bool first, bool compare, std::int32_t mode,
                     bool cellFlag) override;
    std::int32_t layerActionOnObject(const dtpTOVAObjectRef& object, const dtpLayerVersionMap& layers, bool compare,
                                     std::int32_t mode, bool cellFlag) override;
    std::int32_t applyToTemplate(dtpPlaceData& placeData, bool flag, dtpTemplateResult* result, std::int64_t* count,
                                 dtpTemplateItem* parent) override;
    bool adjust(double* newBottom, double a, double b, double c, double d, double limit) override;
    std::int32_t getOversetState() override;
    std::unique_ptr<dtpPageItem> split(bool& done, double splitY) override;
    void addPageItemDataQuery(dtpQueryHolder& queries) override;
    dtpFrameUpdateData getUpdateData(dtpQueryHolder& queries, bool cellsOnly) override;
    bool compareFrameUpdateDataWithDB(dtpFrameUpdateData& frame, dtpAttributeUpdateData& record,
                                      const dtpFrameUpdateKey& key, bool cellsOnly) override;
    void applyContextAndWorkspace(std::int32_t start, std::int32_t end, dtpTOVAPageItemDataHolder& data) override;
    bool locateTableCell(std::int64_t start, std::int64_t end, std::unique_ptr<dtpPageItemHelper>& helper,
                         std::unique_ptr<dtpPageItemTextHelper>& textHelper) override;
    void collectObjectRefs(std::set<dtpTOVAObjectRef>& objects) override;
    double getMinimumHeight() override;
    void getMountedLayerVersionData(dtpLayerVersionMap& layers) override;
    void getFrameDetails(dtpPageInfo::FrameRecord& record) override;
    std::unique_ptr<dtpPageItemTextHelper> createTextHelper() override;
    std::vector<dtpPageItemIDData> getPageItemDataList() override;
    bool canModify() const override;
    std::string getTypeName() const override;
    void setILFlag(bool flag) override;
    bool getILFlag() const override;
    std::int32_t eraseVersionInformation() override;
    void dump(dtpDumpDocumentHandler& writer) override;

    // Filling the host table from a server table, row by row, for the frame
    // that holds it (may be null). Each answers the height the rows take.
    // Row ranges are [first, end).
    double setFirstRowData(dtpPageItem* frame, const dtpTable& table, dtpTableRef& tag, std::int32_t rows);
    double appendRowData(dtpPageItem* frame, const dtpTable& table, dtpTableRef& tag, std::int32_t first,
                         std::int32_t end, double height, bool finish) override;
    double setRowData(dtpPageItem* frame, const dtpTable& table, dtpTableRef& tag, std::int32_t first,
                      std::int32_t end);
    // Shrinks the first rows of row spans back and spreads what the span
    // needs over its rows of automatic height.
    void adjustSpannedRowHeights(dtpPageItem* frame, const dtpTable& table, std::int32_t first,
                                 std::int32_t end);
    void setColumnWidths(const dtpTable& table);
    bool isFilledToEndOfLastFrame(double height) override;
    double getDistanceToFrameEnd(bool flag) override;

    // Comparison with the server table and the update choice.
    dtpTable buildPageTable(const dtpUpdateOptions& options, bool& requested);
    static bool isUpdateRequested(const dtpTable::Cell& cell, const dtpUpdateOptions& options);
    std::int32_t compareTableToPage(const dtpTable& server, const dtpUpdateOptions& options, dtpTable& page,
                                    std::int32_t& pageNumber, bool quiet, dtpAttributeUpdateData* record);
    static CellPositionMap getCellPositionMap(const dtpTable& page, const dtpTable& server);
    std::int32_t getUpdateOption(const dtpTable& server, dtpUpdateOptions& options, dtpTable& page);
    static void logUpdateOptions(const char* messageKey, const char* choiceKey, const dtpTable& page,
                                 std::int32_t pageNumber);
    std::int32_t chooseUpdateOption(const dtpTable& server, dtpUpdateOptions& options, dtpTable& page,
                                    dtpPageItemText& story, dtpTableRef& tag);
    bool setUpdateStructureMatch(const dtpTable& server, dtpAttributeUpdateData& record);

    // Update from the server.
    bool isFirstTableFrame(dtpTableRef& tag);
    bool handleTableUpdate(dtpUpdateOptions& options, dtpTableRef& tag, dtpPageItemText& story);
    bool performTableUpdate(const dtpTable& page, const dtpTable& server, bool structureMatch,
                            const dtpUpdateOptions& options, dtpTableRef& tag, bool serverValues);
    bool updateTable(dtpTableRef& tag, dtpPageItemText& story, bool versionChange, std::int32_t mode);
    void updateCellsFromTable(dtpTableRef& tag, const dtpTable& table, const dtpUpdateOptions& options,
                              bool storeInTag);
    void applyLayerUpdateOption(std::int32_t choice, dtpTableRef& tag, const dtpTable& page, const dtpTable& server,
                                const dtpUpdateOptions& options, const dtpLayerVersionMap& layers, std::int32_t mode,
                                dtpPageItemText& story);

    // A table cell record as the page items hand it out, as the table model
    // keeps it.
    static dtpTable::Cell toTableCell(const dtpUsageDetails& details);

private:
    // The tag as the table holds it now.
    std::unique_ptr<dtpTableRef> readTag() const;
    void writeTag(const dtpTableRef& tag);
    static bool isServerTable(const dtpTableRef& tag);
    // A text item over the table's whole story, with the options (may be null).
    std::unique_ptr<dtpPageItemText> makeStoryItem(const dtpUpdateOptions* options) const;
    // Visits the cell items in order until the visit answers false; false
    // when it stopped early. Each cell item is deleted after its visit.
    bool forEachCell(const std::function<bool(dtpPageItem& cell)>& visit);
    // The table frames in the story's frames that hold the tag's table, in
    // story order, until the visit answers false; each is deleted afterwards.
    void forEachTableFrame(dtpPageItemText& story, dtpTableRef& tag, bool placedOnly,
                           const std::function<bool(dtpPageItemTable& frame)>& visit);
    void forEachTableFrame(dtpPageItemTextHelper& story, dtpTableRef& tag, bool placedOnly,
                           const std::function<bool(dtpPageItemTable& frame)>& visit);
    // What the pagination plug-in would place in the frame now.
    static dtpTable mountedPart(dtpTableRef& tag, dtpPageItemTable& frame);
    // The cell at (row, cell index), none beyond the table.
    static const dtpTable::Cell* cellAt(const dtpTable& table, std::int32_t row, std::int32_t cell);
    // The cell takes the record of the table, which the tag names.
    void updateCellFrom(dtpPageItem& cell, const dtpTable::Cell& record, const dtpTableRef& tag,
                        const dtpTable& table, const dtpUpdateOptions& options);
    // Logs a frame done by a frame-by-frame pass and counts it as updated.
    void noteFrameProcessed(dtpPageItemTable& frame, const char* category) const;

    std::unique_ptr<dtpPageItemTableHelper> fTableHelper;
};
