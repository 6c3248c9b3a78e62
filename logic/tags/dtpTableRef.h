// TOVATABLE: a server table shown in a story. Processing the tag reads the
// table, settles its column widths and presents it as host table parts, one
// per text frame, which the table pagination plug-in (on the server, or an
// event handler script) may steer. Once placed, the tag lives in each part's
// XML element with the part's pagination state ("PS"), the placed table XML
// ("PV") and the extra-empty-row flag ("ER").
#pragma once

#include "logic/place/dtpMountedTable.h"
#include "logic/place/dtpTableMount.h"
#include "logic/tags/dtpTagTableItem.h"
#include "logic/tags/dtpVersionedRef.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class dtpDocument;
class dtpObjectDetailRequest;

class dtpTableRef : public dtpVersionedRef {
public:
    // How the last process presented the table.
    enum ProcessResult : std::int32_t {
        kNothing = 0,
        kTagTextKept = 1,
        kMounted = 2,
        kReplaced = 3,
        kTaggingRefreshed = 4,
        kTagTextRestored = 5,
    };
    // Why a table is being placed.
    enum PlacingMode : std::int32_t { kPlacing = 0, kUpdating = 1, kSplitting = 2 };

    using PageItems = std::vector<dtpTagPageItem>;

    dtpTableRef(const dtpXMLElement& element, dtpRef* refContext);
    // "O", "OT" and "TT" from the place data's current item.
    dtpTableRef(const dtpPlaceData& placeData, dtpRef* refContext);
    ~dtpTableRef() override;

    static const std::wstring& getTagName();

    // Tag base.
    dtpPlaceData getPlaceData() const override;
    dtpAttribID getAttribID() const override;
    bool setObjectRef(const dtpTOVAObjectRef& object) override;
    dtpTOVAObjectRef getObjectRef() const override;
    bool process(dtpTOVATextIterator* iterator, dtpTagTextItem* item, std::int32_t refresh) override;
    void addDBQueryTo(dtpQueryHolder& queries, dtpTOVATextIterator* iterator, dtpTagTextItem* item,
                      bool insideRepeat) override;
    void collectObjectRefs(dtpObjectRefSet& objects, dtpTOVATextIterator* iterator, dtpTagTextItem* item) override;
    void getUpdateData(dtpFrameUpdateDataManipulator& manipulator, dtpQueryHolder& queries,
                       dtpTOVATextIterator* iterator, dtpTagTextItem* item, std::int64_t textIndex,
                       bool skip) override;
    bool isPlaceComplete() const override;
    void updateAfterMove() override;
    bool continuePlace(dtpTagTextItem* item) override;
    // True when "TT" names an attribute; versions are not checked.
    bool hasCompleteVersion() const override;
    std::wstring getPlacedValue() const override;

    // Retrieval and presentation.
    // Leaves the table untouched when "O" or "TT" is empty.
    void retrieveTable(dtpTable& table, dtpTagTextItem* item);
    // The table value read through the retrieval service, prepared for the page.
    static void getValue(dtpTable& table, const dtpContextID& context, const dtpWorkspaceID& workspace,
                         const dtpTOVAObjectRef& object, const dtpAttribID& attribute, dtpTagTextItem* item,
                         const std::wstring& versionObject);
    // With stateFlag the object reference is left empty.
    void addTableQuery(dtpQueryHolder& queries, const std::wstring& plannedPage, bool stateFlag);
    // The table's update record and its query, the query in the planned page
    // the table is read in (the table page item, no text item, names its
    // frame's).
    void addTableUpdate(dtpFrameUpdateDataManipulator& manipulator, dtpQueryHolder& queries,
                        dtpTOVATextIterator* iterator, std::int64_t textIndex, const std::wstring& plannedPage,
                        bool stateFlag);
    // "PV" holds table XML that reads back as a valid table.
    bool hasPlacedTable() const;
    std::wstring getPlacedTable() const;
    // An empty text removes "PV".
    void setPlacedTable(const std::wstring& tableXML);
    bool getERFlag() const;
    // False removes "ER".
    void setERFlag(bool flag);
    // The table parts of this tag ("TT", "O" and "OT" equal) among the
    // item's children, appended to parts; with firstOnly at most one.
    void collectTableFrames(PageItems& parts, dtpPageItem& item, bool firstOnly, bool descend);
    // Whether the item's frame holds a part of this tag's table.
    bool hasPartIn(dtpTagTextItem* item);
    // Whether any frame of the item's story holds a part of this tag's table.
    bool hasPartInStory(dtpTagTextItem* item);
    // Whether the iterator meets the tag as the element of a table placed in
    // the item's frame.
    bool isPlacedIn(dtpTOVATextIterator* iterator, dtpTagTextItem* item);
    // Deletes the parts in every frame of the item's story; the text index
    // where they stood, 0 without a text helper.
    std::int32_t deleteTableParts(dtpTagTextItem* item);
    void updateTableTagging(const dtpTable& table, dtpTagTextItem* item, std::int64_t start);
    bool setDTPPresentation(dtpTable& table, dtpTOVATextIterator* iterator, dtpTagTextItem* item, bool refresh,
                            bool keepText, bool action, std::int64_t start, std::int64_t end);
    std::int32_t getProcessResult() const { return fProcessResult; }
    // Rows of the mounted table placed so far: the next row to place.
    std::uint32_t getEndRow() const { return fEndRow; }

    // Plug-in exchange.
    // Finds the frame that holds the current part and asks the plug-in.
    bool callMountPlugin(dtpTagTextItem* item, std::int32_t mode, bool onlyIfFollowingFrame);
    // One exchange for the frame at the index; answered is set when the
    // plug-in asked for a new column and nothing could stay in this one.
    bool callMountPlugin(PageItems& frames, std::size_t index, dtpTagTextItem* caller, bool& answered,
                         std::int32_t mode);
    bool handleMountPlugin(dtpDocument& document, PageItems& frames, std::size_t index, std::int32_t mode,
                           dtpTagTextItem* caller);
    dtpTableMount::Response getTableMountResponse(dtpDocument& document, dtpPageItem& frame, const std::wstring& state,
                                                  bool deleteExtraRow);
    // The last part of this table in the frame, owned by the caller; overset
    // is set when it is not composed.
    dtpTagPageItem getTableFromFrame(dtpPageItem& frame, bool& overset);
    void adjustReportedFrameHeight(double& frameHeight, double left, double top, double right, double bottom,
                                   dtpPageItem& frame, dtpPageItem& part);
    static void traceTableMountResponse(const dtpTableMount::Request& request,
                                        const dtpTableMount::Response& response);
    void removeFollowingTableParts(dtpPageItem& nextFrame);
    // Empties the stored plug-in answer (reply Done).
    void resetMountResponse();
    // The object request of a table-mount call; false without a selector.
    bool makeTableMountRequest(dtpObjectDetailRequest& request) const;

    // Pagination.
    // The end of the smallest block of rows from start that may close a part.
    static void getMountRange(const std::vector<dtpTable::Row>& rows, std::uint32_t start, std::uint32_t& end,
                              double size);
    bool continuePlace(std::int32_t mode, dtpPageItem* frame);
    // [tagStart, tagEnd): where the tag's element stands in the item's story
    // (-1 when not known).
    void replaceTablePresentation(dtpTagTextItem* item, bool refresh, dtpTable& table, std::int64_t tagStart = -1,
                                  std::int64_t tagEnd = -1);

    // Column widths and units.
    // Assets without a size are measured from their files in the tag's
    // context and workspace.
    static void transformTableForDTP(dtpTable& table, dtpTagTextItem* item, const dtpContextID& context = dtpContextID(),
                                     const dtpWorkspaceID& workspace = dtpWorkspaceID());
    static void createWorkerTextBox(dtpTable& table, dtpTagTextItem* item);

    // What the plug-in would place in a placed part now; the table is also
    // answered. Empty on every failure.
    const dtpTable& processMountedTableWithDefaults(dtpTable& table, dtpPageItem* part, bool fitToRows,
                                                    const std::int32_t* rowLimit = nullptr);

    // The table being mounted and the plug-in's latest answer. Made on first
    // use: most tags never mount a table, and the two together are large
    // enough to take the allocator's slow path with every tag.
    dtpMountedTable& mountedTable();
    const dtpMountedTable& mountedTable() const;
    dtpTableMount::Response& mountResponse();
    const dtpTableMount::Response& mountResponse() const;

    std::uint32_t fEndRow = 0;
    // The part being filled; none once the placement is complete.
    dtpTagPageItem fTablePageItem;
    bool fFromTag = true;
    std::int32_t fProcessResult = kNothing;

private:
    struct MountState {
        dtpMountedTable fTable{dtpTable()};
        dtpTableMount::Response fResponse;
    };
    MountState& mountState();
    static const MountState& unmounted();

    std::unique_ptr<MountState> fMount;

    dtpTagTableItem* part() const;
    void takePart(dtpTagPageItem part);
    void releasePart() { fTablePageItem.reset(); }
};
