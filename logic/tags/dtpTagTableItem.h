// What the table tag asks of the model: the table part it fills (a table
// page item), the text frames its parts stand in, the frames it makes to
// measure cell content, the document they lie in and the logic events of a
// table mount. The tags include no model header: the table page item
// implements dtpTagTableItem, a frame still to be made implements
// dtpTagNewFrame, and the model installs its dtpTagTableModel.
#pragma once

#include "logic/core/dtpInstallable.h"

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
struct dtpPageItemIteratorOptions;
class dtpPagePlaceData;
class dtpTable;
class dtpTableRef;
class dtpTagTextItem;
class dtpTOVACommandSequence;
class dtpTOVATextIterator;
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

// A command sequence opened through the table model; one that could not be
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
// Each answers its neutral value for a missing item, helper or document. The
// page item model installs its answers when it is linked; the tags reach it
// only through this seam.
class dtpTagTableModel : public dtpInstallable<dtpTagTableModel> {
public:
    virtual ~dtpTagTableModel() = default;
    // The installed model.
    static dtpTagTableModel& instance() { return *installed(); }

    // What the page factory and the helpers make, held the tags' way.
    virtual dtpTagPageItem createPageItem(const dtpPageItemIDData& identity) = 0;
    virtual dtpTagPageItem currentItem(dtpPageItemIterator& iterator) = 0;
    virtual dtpTagPageItem getOwner(dtpPageItemTableHelper& helper) = 0;
    // The text frame that holds the anchor of the table the item stands for
    // (the story of a table updated through its own page item); null for an
    // item that is a frame itself.
    virtual dtpTagPageItem getTableFrame(dtpPageItem& item) = 0;
    // The table's cells in order; none at the end.
    virtual dtpTagPageItem firstItem(dtpPageItemTableHelper& helper) = 0;
    virtual dtpTagPageItem nextItem(dtpPageItemTableHelper& helper) = 0;
    virtual dtpTagPageItem insertTableFragment(dtpPageItemTextHelper& helper, dtpPageItem& owner, const dtpTable& table,
                                               dtpTableRef& tag, std::int32_t index, std::int32_t endRow, bool flag,
                                               std::int32_t strokeOrder) = 0;
    virtual dtpTagPageItem createTextFrame() = 0;
    virtual dtpTagPageItem createAssetFrame() = 0;
    virtual dtpTagDocument getDocument(dtpPageItem& item) = 0;
    // Records the item as updated in this pass.
    virtual void addUpdatedItem(dtpPageItem& item) = 0;

    // The views of a page item; null when it is not of that kind.
    virtual dtpTagTableItem* tableItem(dtpPageItem* item) = 0;
    virtual dtpTagTextItem* textItem(dtpPageItem* item) = 0;
    virtual dtpTagNewFrame* newFrame(dtpPageItem* item) = 0;
    // The page item a text item is.
    virtual dtpPageItem* pageItem(dtpTagTextItem* item) = 0;

    virtual bool getBounds(dtpPageItem& item, double& left, double& top, double& right, double& bottom) = 0;
    // Answers the old bottom.
    virtual double setBottom(dtpPageItem& item, double bottom) = 0;
    // Negative when the item lies on no page.
    virtual std::int32_t getPageIndex(dtpPageItem& item) = 0;
    virtual std::int32_t getSpreadNumber(dtpPageItem& item) = 0;
    virtual std::wstring getLayerName(dtpPageItem& item) = 0;
    virtual dtpPageItemIDData getPageItemIDData(dtpPageItem& item) = 0;
    virtual dtpPageItemTextHelper* getTextHelper(dtpPageItem& item) = 0;
    // Deletes the host frame.
    virtual void destroy(dtpPageItem& item) = 0;
    // Hands a new table part's identity to the item's page item and text helpers.
    virtual void resetPageItemTableModelIDData(dtpTagTextItem& item, const dtpPageItemIDData& part) = 0;
    // Mounts the asset of the context and workspace at 100 percent into a
    // graphic frame and answers the frame's size in points; false when no image
    // of it could be mounted.
    virtual bool measureAsset(dtpPageItem& frame, const dtpAssetDetail& asset, const dtpContextID& context,
                              const dtpWorkspaceID& workspace, double& width, double& height) = 0;

    virtual bool getAllColumnData(dtpDocument& document, dtpPagePlaceData& data, std::int32_t pageIndex) = 0;
    virtual void convertDTPToMillimetres(dtpDocument& document, double& value) = 0;
    // The value unchanged when the document has no helper.
    virtual double convertMillimetresToPoints(dtpDocument& document, double millimetres) = 0;
    virtual bool getPasteboardDimensions(dtpDocument& document, double& top, double& left, double& right,
                                         double& bottom, std::int32_t spreadIndex) = 0;
    virtual const dtpLineStyleMap& getLineStyles(dtpDocument& document) = 0;

    // The logic events of a table mount.
    virtual void fireBeforeTableMount(dtpTable& table) = 0;
    virtual void firePerformTableMountPlugin(dtpPageItem* frame, dtpMountedTable* table) = 0;

    // How the tags' holders delete, the page factory's command sequences and
    // the iterators the tags walk.
    virtual void deletePageItem(dtpPageItem* item) = 0;
    virtual void deleteDocument(dtpDocument* document) = 0;
    // Null when none could be opened.
    virtual dtpTOVACommandSequence* openCommandSequence(const char* nameKey, bool abortable) = 0;
    // Ends and deletes the sequence.
    virtual void endCommandSequence(dtpTOVACommandSequence* sequence) = 0;
    virtual std::int32_t setMark(dtpTOVACommandSequence& sequence) = 0;
    virtual void rollBackToMark(dtpTOVACommandSequence& sequence, std::int32_t mark) = 0;
    // The tag iterator over the helper's story; none without one.
    virtual std::unique_ptr<dtpTOVATextIterator> createTextIterator(dtpPageItemTextHelper& helper) = 0;
    // A group's members or a text frame's inline and anchored items.
    virtual std::unique_ptr<dtpPageItemIterator> createChildItemIterator(const dtpPageItemIteratorOptions& options,
                                                                        dtpPageItem& item) = 0;
};

// The installed table model, for short.
inline dtpTagTableModel& tagTableModel() { return dtpTagTableModel::instance(); }
