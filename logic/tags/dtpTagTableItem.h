// What the table tag asks of the model: the table part it fills (a table
// page item), the text frames its parts stand in, the frames it makes to
// measure cell content, the document they lie in and the logic events of a
// table mount. The tags include no model header: the table page item
// implements dtpTagTableItem, a frame still to be made implements
// dtpTagNewFrame, and the model defines the functions of dtpTagTableModel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class dtpAssetDetail;
class dtpContextID;
class dtpDocument;
class dtpLineStyleMap;
class dtpMountedTable;
class dtpPageItem;
class dtpPageItemIDData;
class dtpPageItemIterator;
class dtpPageItemTableHelper;
class dtpPageItemTextHelper;
class dtpPagePlaceData;
class dtpTable;
class dtpTableRef;
class dtpTagTextItem;
class dtpTOVACommandSequence;
class dtpWorkspaceID;

// One table part: the rows of a server table that stand in one text frame.
class dtpTagTableItem {
public:
    virtual ~dtpTagTableItem() = default;

    // Null without one.
    virtual dtpPageItemTableHelper* getTableHelper() const = 0;
    // Appends rows [firstRow, endRow) of the table through the table helper
    // and sets their row data; answers the height of the rows set. With
    // finish the table update is finished afterwards.
    virtual double appendRowData(dtpPageItem* frame, const dtpTable& table, dtpTableRef& tag, std::int32_t firstRow,
                                 std::int32_t endRow, double height, bool finish) = 0;
    // From the part's end to its frame's end; 0 when it cannot be measured.
    virtual double getDistanceToFrameEnd(bool includeLaterFrames) = 0;
    // True without a table helper.
    virtual bool isFilledToEndOfLastFrame(double height) = 0;
};

// A text or graphic frame still to be made.
class dtpTagNewFrame {
public:
    virtual ~dtpTagNewFrame() = default;

    virtual void setDocument(dtpDocument& document) = 0;
    virtual void setLayer(const std::wstring& layerName, bool mayCreate) = 0;
    virtual void setLocation(double left, double top, double right, double bottom) = 0;
    // Placed like the item: its document, layer and bounds.
    virtual void setFromPageItem(dtpPageItem& item) = 0;
    // True when the frame exists; a second call does nothing.
    virtual bool create() = 0;
    // The created frame's text helper; null for a graphic frame or before create.
    virtual dtpPageItemTextHelper* getNewTextHelper() = 0;
};

// The tags see page items and documents as incomplete types: they hold them
// through these, which delete through the model.
struct dtpTagPageItemDeleter {
    void operator()(dtpPageItem* item) const;
};
using dtpTagPageItem = std::unique_ptr<dtpPageItem, dtpTagPageItemDeleter>;
struct dtpTagDocumentDeleter {
    void operator()(dtpDocument* document) const;
};
using dtpTagDocument = std::unique_ptr<dtpDocument, dtpTagDocumentDeleter>;

// A command sequence opened through the page factory; one that could not be
// opened marks nothing and rolls nothing back. Ends when deleted.
class dtpTagCommandSequence {
public:
    dtpTagCommandSequence(const char* nameKey, bool abortable);
    ~dtpTagCommandSequence();
    dtpTagCommandSequence(const dtpTagCommandSequence&) = delete;
    dtpTagCommandSequence& operator=(const dtpTagCommandSequence&) = delete;

    // -1 when no mark can be set.
    std::int32_t setMark();
    void rollBackToMark(std::int32_t mark);

private:
    dtpTOVACommandSequence* fSequence = nullptr;
};

// The model's answers for the page items and documents the table tag meets.
// Each answers its neutral value for a missing item, helper or document.
namespace dtpTagTableModel {

// What the page factory and the helpers make, held the tags' way.
dtpTagPageItem createPageItem(const dtpPageItemIDData& identity);
dtpTagPageItem currentItem(dtpPageItemIterator& iterator);
dtpTagPageItem getOwner(dtpPageItemTableHelper& helper);
// The table's cells in order; none at the end.
dtpTagPageItem firstItem(dtpPageItemTableHelper& helper);
dtpTagPageItem nextItem(dtpPageItemTableHelper& helper);
dtpTagPageItem insertTableFragment(dtpPageItemTextHelper& helper, dtpPageItem& owner, const dtpTable& table,
                                   dtpTableRef& tag, std::int32_t index, std::int32_t endRow, bool flag,
                                   std::int32_t strokeOrder);
dtpTagPageItem createTextFrame();
dtpTagPageItem createAssetFrame();
dtpTagDocument getDocument(dtpPageItem& item);
// Records the item as updated in this pass.
void addUpdatedItem(dtpPageItem& item);

// The views of a page item; null when it is not of that kind.
dtpTagTableItem* tableItem(dtpPageItem* item);
dtpTagTextItem* textItem(dtpPageItem* item);
dtpTagNewFrame* newFrame(dtpPageItem* item);
// The page item a text item is.
dtpPageItem* pageItem(dtpTagTextItem* item);

bool getBounds(dtpPageItem& item, double& left, double& top, double& right, double& bottom);
// Answers the old bottom.
double setBottom(dtpPageItem& item, double bottom);
// Negative when the item lies on no page.
std::int32_t getPageIndex(dtpPageItem& item);
std::int32_t getSpreadNumber(dtpPageItem& item);
std::wstring getLayerName(dtpPageItem& item);
dtpPageItemIDData getPageItemIDData(dtpPageItem& item);
dtpPageItemTextHelper* getTextHelper(dtpPageItem& item);
// Deletes the host frame.
void destroy(dtpPageItem& item);
// Hands a new table part's identity to the item's page item and text helpers.
void resetPageItemTableModelIDData(dtpTagTextItem& item, const dtpPageItemIDData& part);
// Mounts the asset of the context and workspace at 100 percent into a
// graphic frame and answers the frame's size in points; false when no image
// of it could be mounted.
bool measureAsset(dtpPageItem& frame, const dtpAssetDetail& asset, const dtpContextID& context,
                  const dtpWorkspaceID& workspace, double& width, double& height);

bool getAllColumnData(dtpDocument& document, dtpPagePlaceData& data, std::int32_t pageIndex);
void convertDTPToMillimetres(dtpDocument& document, double& value);
// The value unchanged when the document has no helper.
double convertMillimetresToPoints(dtpDocument& document, double millimetres);
bool getPasteboardDimensions(dtpDocument& document, double& top, double& left, double& right, double& bottom,
                             std::int32_t spreadIndex);
const dtpLineStyleMap& getLineStyles(dtpDocument& document);

// The logic events of a table mount.
void fireBeforeTableMount(dtpTable& table);
void firePerformTableMountPlugin(dtpPageItem* frame, dtpMountedTable* table);

}  // namespace dtpTagTableModel
