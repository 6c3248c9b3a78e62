// The helpers of text frames, tables and text frames still to be made: the
// model's only way into a story's text and a table's cells. Indices are text
// indices of the story; items and helpers handed out are owned by the caller.
#pragma once

#include "logic/data/dtpPageItemIDData.h"
#include "logic/data/dtpTable.h"
#include "logic/core/dtpBaseClass.h"
#include "logic/place/dtpBounds.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class dtpDocument;
class dtpMountedItemRecord;
class dtpPageItem;
class dtpPageItemHelper;
class dtpRef;
class dtpPageItemTableHelper;
class dtpTableRef;
class dtpTOVATextIterator;
class dtpTOVAPageItemDataHolder;
class dtpUpdateOptions;
class dtpVersionedRef;
class dtpXMLElement;

// Where a frame's text lies in its story.
struct dtpTextRange {
    std::int32_t fFrameStart = 0;  // the frame's first index
    std::int32_t fFrameEnd = 0;    // the end of the frame's text
    std::int32_t fStoryLast = 0;   // the story's last index
    std::int32_t fStoryStart = 0;
    std::int32_t fShownEnd = 0;    // the end of the text shown in the frame
};

// A run of ordinary characters [start, end).
using dtpTextRun = std::pair<std::int32_t, std::int32_t>;

class dtpPageItemTextHelper : public dtpBaseClass {
public:
    ~dtpPageItemTextHelper() override;

    virtual std::unique_ptr<dtpPageItemTextHelper> clone() = 0;
    virtual void setPageItemIDData(const dtpPageItemIDData& item) = 0;
    virtual void resetPageItemTableModelIDData(const dtpPageItemIDData& item) = 0;
    // Imports the text as tagged text at the index.
    virtual bool insertTaggedText(const std::wstring& text, std::int32_t index, bool flag) = 0;
    virtual bool replaceTaggedText(const std::wstring& text, std::int32_t start, std::int32_t end) = 0;
    virtual void deleteText(std::int32_t start, std::int32_t end) = 0;
    // The index nearest the point, clamped to the story.
    virtual std::int32_t getInsertPos(double x, double y) = 0;
    virtual void copyInto(dtpPageItemTextHelper& other, std::int32_t a, std::int32_t b) = 0;
    virtual void copyRangeInto(dtpPageItemTextHelper& target, std::int32_t from, std::int32_t to,
                               std::int32_t index) = 0;
    virtual void adjust(double limit) = 0;
    virtual std::int32_t isOverset() = 0;
    virtual std::int32_t getOversetState() = 0;
    // A new linked frame below the split; in test mode only whether one can be made.
    virtual std::unique_ptr<dtpPageItem> createSplitPart(double splitPosition, double bottom, dtpPageItem** part,
                                                         bool testOnly, bool& ok) = 0;
    virtual std::unique_ptr<class dtpPageItemIterator> createItemIterator() = 0;
    virtual std::wstring getText(std::int32_t start, std::int32_t end, bool tagged, dtpRef* tag) = 0;
    // The raw characters of [start, end).
    virtual std::wstring getCharacters(std::int32_t start, std::int32_t end) = 0;
    virtual dtpTextRange getTextRange() = 0;
    // The index after the range's text, the end of a half-open range over
    // it: a story's last index is its closing return, no text of its own; a
    // table cell's text closes with no character, so its last index is its
    // last character.
    std::int32_t textEnd(const dtpTextRange& range) { return range.fStoryLast + (isTableCellText() ? 1 : 0); }
    // getTextRange but for fShownEnd, which is left at fFrameStart: where the
    // frame's text starts and ends, which a helper may tell without
    // composing the text.
    virtual dtpTextRange getTextExtent() {
        dtpTextRange range = getTextRange();
        range.fShownEnd = range.fFrameStart;
        return range;
    }
    // getTextRange().fStoryLast; a helper that can tell it without the
    // frame's columns answers it alone.
    virtual std::int32_t storyLast() { return getTextRange().fStoryLast; }
    // Whether the story's [start, end) may hold a tag: a literal tag's '<'
    // or an element's marker. A helper that cannot tell cheaply says yes.
    virtual bool mayHoldTags(std::int32_t /*start*/, std::int32_t /*end*/) { return true; }
    virtual void updateTagging(dtpRef& tag, std::int32_t index) = 0;
    virtual void setTableCellData(const dtpTable& table, std::int32_t row, std::int32_t column) = 0;
    // A placed cell takes the server table's cell; the table helper may be null.
    virtual void updateTableCell(const dtpTable::Cell& cell, const dtpTableRef& tag, const dtpTable& table,
                                 dtpPageItemTableHelper* tableHelper, const dtpUpdateOptions& options) = 0;
    virtual double getUsedWidth() = 0;
    virtual std::vector<dtpBounds> getSpaceUsage(std::int32_t start, std::int32_t end) = 0;
    // The story's frames in order.
    virtual std::vector<dtpPageItemIDData> getParts() = 0;
    virtual bool canModify() = 0;
    virtual bool isSetHeightToContent() = 0;
    virtual std::wstring convertPlacedValue(const std::wstring& placed, const std::wstring& server) = 0;
    virtual void removeControlCharacters(std::wstring& text) = 0;
    // Cut at host special characters other than tab, line feed and return.
    virtual std::vector<dtpTextRun> getTextRuns(std::int32_t start, std::int32_t end) = 0;
    virtual std::vector<dtpMountedItemRecord> getMountedItemRecords() = 0;
    virtual void setILFlag(bool flag) = 0;
    virtual bool getILFlag() = 0;
    virtual std::unique_ptr<dtpPageItem> duplicate() = 0;
    // The story's host text model as an identity; unset when missing.
    virtual dtpPageItemIDData getTextModel() = 0;
    virtual dtpPageItemIDData getFrameUIDRef() = 0;

    // What the text tags edit a story with. Marked ranges carry a tag's name
    // and keys; "tagged" texts are the host's tagged text. Without a host
    // implementation reads answer empty and edits answer false.
    // Plain inserts the text as it is; otherwise it is read as tagged text.
    virtual bool insertText(const std::wstring& text, std::int32_t index, bool plain);
    // Inserts the text and marks it as the tag.
    virtual bool insertMarkedText(const std::wstring& text, const dtpXMLElement& tag, std::int32_t index);
    // Imports the tagged text at start, then deletes the old range after it.
    virtual bool replaceWithTaggedText(const std::wstring& text, std::int32_t start, std::int32_t end);
    // Replaces the content of the tag's marked range [start, end).
    virtual bool modifyResolvedAttrib(const std::wstring& text, const dtpXMLElement& tag, std::int32_t start,
                                      std::int32_t end);
    virtual bool replaceResolvedAttrib(const std::wstring& text, std::int32_t start, std::int32_t end);
    virtual void adjustRangeForDelete(std::int32_t start, std::int32_t end);
    virtual void applyStyle(const std::wstring& paragraphStyle, std::int32_t start, std::int32_t end);
    // Appends the formatting in force at the index, the text and the closing formatting.
    virtual void appendFormattedText(std::wstring& out, const std::wstring& text, std::int32_t index);
    virtual void removeLeadingStyleTag(std::wstring& text, bool remove);
    virtual bool markRange(const dtpXMLElement& tag, std::int32_t start, std::int32_t end);
    // Copies [start, end), marks included, to the destination.
    virtual bool duplicateText(std::int32_t start, std::int32_t end, std::int32_t destination);
    virtual bool insertIndexExport(const std::wstring& text, const dtpXMLElement& tag, std::int32_t start,
                                   std::int32_t end);
    virtual bool getFramePageItemData(dtpTOVAPageItemDataHolder& data);
    // Shows use the same record, unless there is none (false). A helper that
    // can shows it in place, without a copy; use must not set records.
    virtual bool readFramePageItemData(const std::function<void(const dtpTOVAPageItemDataHolder&)>& use);
    virtual bool isTableCellText();
    // The frame's text no longer gives way to other items' text wrap.
    virtual void setIgnoreTextWrap() {}

    // What the table tag asks of a story; neutral answers without a host.
    // The width a table may take in the frame (its column's width).
    virtual double getFrameWidth() { return 0.0; }
    // A measure in a server unit (1, 2 or 4) becomes points (unit 3); a value
    // of 0 and units 0 and 3 stay.
    virtual void convertTableUnit(std::int32_t& /*unit*/, double& /*value*/) {}
    // A frame break at the index.
    virtual void addBreakChar(std::int64_t /*index*/) {}
    // Inserts a table part showing rows [0, endRow) of the table at the
    // index; the new table page item, owned by the caller. No neutral answer
    // here: handing back a page item needs the model's complete class.
    virtual std::unique_ptr<dtpPageItem> insertTableFragment(dtpPageItem& owner, const dtpTable& table,
                                                             dtpTableRef& tag, std::int32_t index,
                                                             std::int32_t endRow, bool flag,
                                                             std::int32_t strokeOrder) = 0;
    // The text index where the deleted table stood; 0 when none.
    virtual std::int64_t deleteTable() { return 0; }
    // Deletes the range the tables cover; the index where it began.
    virtual std::int64_t deleteTables(const std::vector<dtpPageItem*>& /*tables*/) { return 0; }
    // Puts the text in place of the table the story anchors.
    virtual void replaceTable(const std::wstring& /*text*/) {}
    // Bracket a table replacement; nothing in the host's helpers.
    virtual void emptyOperationA() {}
    virtual void emptyOperationB() {}
};

class dtpPageItemTableHelper : public dtpBaseClass {
public:
    ~dtpPageItemTableHelper() override;

    // The cells in order; none at the end.
    virtual std::unique_ptr<dtpPageItem> firstItem() = 0;
    virtual std::unique_ptr<dtpPageItem> nextItem() = 0;
    virtual std::int32_t getIteratorRow() = 0;
    virtual std::int32_t getIteratorColumn() = 0;
    virtual std::int32_t getIteratorNthCell() = 0;
    virtual std::unique_ptr<dtpPageItem> getItemAt(std::int32_t row, std::int32_t cellIndex) = 0;
    virtual std::unique_ptr<dtpPageItem> getItemForTableLocation(double x, double y) = 0;
    // An empty element when the table has none.
    virtual dtpXMLElement getXMLElement() = 0;
    // The element's named attributes alone (those it has; its name may be
    // left out): enough to tell one table from another without a copy of
    // the placed table it also holds, which grows with the table.
    virtual dtpXMLElement getXMLElementAttributes(const std::vector<std::wstring_view>& names);
    virtual void setXMLElement(const dtpXMLElement& tag) = 0;
    virtual dtpVersionedRef* getVersionedRef() = 0;
    virtual std::unique_ptr<dtpTOVATextIterator> createTOVATextIterator() = 0;
    virtual std::unique_ptr<dtpPageItemTextHelper> createTextHelper() = 0;
    // kind 0 rows, 1 columns; end exclusive.
    virtual void resize(double size, std::int32_t kind, std::int32_t first, std::int32_t end, bool autoGrow) = 0;
    virtual void appendRows(const dtpTable& table, std::int32_t firstRow, std::int32_t endRow) = 0;
    virtual std::int32_t getNumRows() = 0;
    virtual double getRowHeight(std::int32_t row) = 0;
    virtual void setHeader(std::int32_t first, std::int32_t last) = 0;
    virtual void setFooter(std::int32_t first, std::int32_t last) = 0;
    virtual void setKeepNext(std::int32_t row) = 0;
    virtual bool canModify() = 0;
    virtual bool isFilledToEndOfLastFrame(double height) = 0;
    // 0 when it cannot be measured.
    virtual double getDistanceToFrameEnd(bool flag) = 0;
    virtual void finishTableUpdate() = 0;
    virtual double adjustToBottom(double newBottom) = 0;
    virtual std::int32_t getOversetState() = 0;
    virtual void splitTable(double splitPoint, std::unique_ptr<dtpPageItem>& newItem, bool trial,
                            bool& answer) = 0;
    virtual void setILFlag(bool flag) = 0;
    virtual bool getILFlag() = 0;

    // What the table tag asks of a table part; neutral answers without a host.
    virtual std::int32_t getNumCols() { return 0; }
    // 0 when out of range.
    virtual double getColWidth(std::int32_t /*column*/) { return 0.0; }
    virtual bool isLastFrame() { return false; }
    // The rows of this part, and the height of one of them.
    virtual std::int32_t getPartRowCount() { return 0; }
    virtual double getPartRowHeight(std::int32_t /*row*/) { return 0.0; }
    // Deletes this part's rows and all rows after it.
    virtual void deleteToTableEnd() {}
    // end exclusive.
    virtual void deleteRows(std::int32_t /*first*/, std::int32_t /*end*/) {}
    // The table's text range in its story.
    virtual bool getPositionRange(std::int32_t& /*start*/, std::int32_t& /*end*/) { return false; }
    // -1 when not on a page.
    virtual std::int32_t getPartPageIndex() { return -1; }
    // Space left below the part down to the limit; negative when the part
    // reaches below it.
    virtual double getRemainingSpace(double /*limit*/, std::int32_t /*row*/, bool /*ignoreExtraRow*/) { return -1.0; }
    // The lowest y a part may reach in the frame and the largest height a
    // part can have; both 0 when it fails.
    virtual bool getLimits(dtpPageItem* /*frame*/, double& bottom, double& height)
    {
        bottom = height = 0.0;
        return false;
    }
    // The text frame that holds the part (no neutral answer, as for
    // insertTableFragment).
    virtual std::unique_ptr<dtpPageItem> getOwner() = 0;
};

class dtpPageItemTextNewHelper : public dtpBaseClass {
public:
    ~dtpPageItemTextNewHelper() override;

    // A size of 0 or less becomes 18 points.
    virtual void setLocation(double x, double y, double size) = 0;
    virtual void setFromPageItem(dtpPageItem& item) = 0;
    virtual void setLayer(const std::wstring& layerName, bool mayCreate) = 0;
    virtual void setDocument(dtpDocument& document) = 0;
    virtual bool create() = 0;
    // None before create.
    virtual std::unique_ptr<dtpPageItemHelper> getNewPageItemHelper() = 0;
    virtual std::unique_ptr<dtpPageItemTextHelper> getNewTextHelper() = 0;
};
