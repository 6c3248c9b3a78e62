// The helpers of text frames, tables and text frames still to be made: the
// model's only way into a story's text and a table's cells. Indices are text
// indices of the story; items and helpers handed out are owned by the caller.
#pragma once

#include "logic/data/dtpPageItemIDData.h"
#include "logic/core/dtpBaseClass.h"
#include "logic/place/dtpBounds.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class dtpDocument;
class dtpMountedItemRecord;
class dtpPageItem;
class dtpPageItemHelper;
class dtpRef;
class dtpTable;
class dtpTOVATextIterator;
class dtpTOVAPageItemDataHolder;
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
    virtual void updateTagging(dtpRef& tag, std::int32_t index) = 0;
    virtual void setTableCellData(const dtpTable& table, std::int32_t row, std::int32_t column) = 0;
    virtual void updateTableCell(const dtpTable& table, std::int32_t row, std::int32_t column) = 0;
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
    virtual bool isTableCellText();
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
