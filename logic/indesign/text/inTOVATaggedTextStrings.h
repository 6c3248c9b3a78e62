// The base of the host text helpers: everything that needs only a story's
// text model (reading, the one write path for server text, tagging, tables
// in text and measuring), shared by the frame, table cell and text range
// helpers, and the tagged-text string functions that the server text
// conversion also calls directly.
#pragma once

#include "host/Types.h"
#include "logic/tags/dtpPageItemTextHelpers.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class dtpXMLElement;
namespace host {
class IIDXMLElement;
class IPMUnknown;
struct UIDRef;
struct WaxLine;
}  // namespace host

class inTOVAPageItemBaseTextHelper : public dtpPageItemTextHelper {
public:
    // An import text on its way into a story; `tagged` once it holds markup
    // and has been escaped for the tagged-text import.
    struct PreparedImportText {
        std::wstring text;
        bool tagged = false;
    };
    // A table measure: kind 3 points, 0 no unit, 1 centimetres, 2 millimetres,
    // 4 inches.
    struct TableMeasure {
        std::int32_t kind = 0;
        double value = 0;
    };

    // ---- tagged-text strings ----
    // The first c at or after `from` that no backslash escapes; npos when none.
    static std::size_t findUnescaped(const std::wstring& text, wchar_t c, std::size_t from);
    // Drops a leading "<pstyle:...>".
    static void stripLeadingTags(std::wstring& text);
    // Removes the attribute tag "<name:value>" at index and the next reset of
    // the same head; false when no tag stands there.
    static bool stripUnmapped(std::size_t index, std::wstring& text);
    // "<0x" with one to four hexadecimal digits and ">" at the start.
    static bool parseHexCharTag(const std::wstring& text, std::int32_t& code);
    // The code of the exact form "<0x" with four digits and ">" at index; -1
    // when none stands there.
    static int fourDigitCharCode(const std::wstring& text, std::size_t index);
    // A hexadecimal digit's value (either case); -1 for any other character.
    static int hexDigit(wchar_t c);
    // Decides whether the text is tagged and makes it ready either way.
    static void prepareTaggedTextForImport(PreparedImportText& record);
    // The "<" at `position`; moves `position` to the last character handled.
    static void escapeTagAt(PreparedImportText& record, std::size_t& position, std::vector<std::size_t>& escapes);

    // ---- reading (indexes are story indexes, ranges [start, end)) ----
    std::wstring getText(std::int64_t start, std::int64_t end, bool tagged);
    std::wstring getRawText(std::int64_t start, std::int64_t end);
    std::wstring getConvertedText(std::int64_t start, std::int64_t end, const std::wstring& argument);
    static std::wstring convertText(const std::wstring& text, const std::wstring& argument);
    static void stripStyleTag(std::wstring& text, bool strip);
    // The range as tagged text with the header "<UNICODE-MAC>".
    static std::wstring getFormattedText(const host::UIDRef& textModel, std::int64_t start, std::int64_t end);
    // The formatting around the character at the index: the tags before and
    // after a value written there.
    bool getTagFormatting(std::int64_t index, std::wstring& opening, std::wstring& closing, bool strip);
    void appendTagFormatted(std::wstring& out, const std::wstring& value, std::int64_t index);

    // ---- writing ----
    bool textImportSequence(std::int64_t position, const std::wstring& text, bool plain, std::size_t& insertedLength);
    bool insertText(const std::wstring& text, std::int64_t index, bool plain);
    // Imports and marks what was inserted with a new element of the description.
    bool insertTaggedText(const std::wstring& text, const dtpXMLElement& element, std::int64_t index);
    bool replaceResolvedAttrib(const std::wstring& text, std::int64_t start, std::int64_t end);
    bool replaceTextInsertFirst(const std::wstring& text, std::int64_t start, std::int64_t end);
    void adjustRangeForDelete(std::int64_t start, std::int64_t end);
    bool deleteText(std::int64_t start, std::int64_t end);
    bool duplicateText(std::int64_t start, std::int64_t end, std::int64_t destination);
    void addBreakChar(std::int64_t index);
    // The paragraph style of that name in the workspace, made when missing.
    static host::UID getStyleUID(const std::wstring& name, const host::UIDRef& workspace);
    static bool setParaStyle(const host::UIDRef& textModel, std::int64_t index, host::UID style);

    // ---- tagging and tables in text ----
    virtual bool markRange(const dtpXMLElement& element, std::int64_t start, std::int64_t end);
    bool markRange(const host::UIDRef& tag, const dtpXMLElement& element, std::int64_t start, std::int64_t end,
                   const host::UIDRef& parent, bool flag);
    static void setElemAttributes(host::IIDXMLElement* element, const dtpXMLElement& description);
    virtual bool modifyResolvedAttrib(const std::wstring& text, const dtpXMLElement& element, std::int64_t start,
                                      std::int64_t end);
    void updateTagging(const dtpXMLElement& element, std::int64_t start);
    std::int64_t deleteTable();
    // The tables by their models; a null reference (an item without a
    // table) is skipped.
    std::int64_t deleteTables(const std::vector<host::UIDRef>& tableModels);
    void replaceTable(const std::wstring& text);
    virtual host::UIDRef getTableModelUIDRef();
    // A new host table at the index holding the first endRow rows of the
    // server table (one row more while rows remain, flagged "ER" on the
    // table's element); none, and the story as it was, on failure.
    // Its first rows take the server table's row data.
    std::unique_ptr<dtpPageItem> insertTableFragment(dtpPageItem& owner, const dtpTable& table, dtpTableRef& tag,
                                                     std::int32_t index, std::int32_t endRow, bool flag,
                                                     std::int32_t strokeOrder) override;
    // The tables of the table page items; other items are skipped.
    std::int64_t deleteTables(const std::vector<dtpPageItem*>& tables) override;
    virtual bool isRightToLeft() const;

    // ---- measures ----
    double getUsedWidth() override;
    double getParaIndents(const host::UIDRef& textModel, std::int64_t start, std::int64_t end);
    std::vector<dtpBounds> getSpaceUsage(std::int32_t start, std::int32_t end) override;
    double getFrameWidth();
    // In points (kind 3) when the host knows the measure's unit.
    static void convertTableUnit(TableMeasure& measure);
    void convertTableUnit(std::int32_t& unit, double& value) override;
    std::int64_t getLastShownTextIndex();
    bool canModify() override;

    // ---- the model's text helper operations served here ----
    bool insertTaggedText(const std::wstring& text, std::int32_t index, bool plain) override;
    bool replaceTaggedText(const std::wstring& text, std::int32_t start, std::int32_t end) override;
    void deleteText(std::int32_t start, std::int32_t end) override;
    void copyRangeInto(dtpPageItemTextHelper& target, std::int32_t start, std::int32_t end,
                       std::int32_t destination) override;
    std::wstring getText(std::int32_t start, std::int32_t end, bool tagged, dtpRef* tag) override;
    std::wstring getCharacters(std::int32_t start, std::int32_t end) override;
    std::wstring convertPlacedValue(const std::wstring& placed, const std::wstring& server) override;
    void removeControlCharacters(std::wstring& text) override;
    std::vector<dtpTextRun> getTextRuns(std::int32_t start, std::int32_t end) override;

    // ---- frame operations: neutral for text that is no frame's ----
    void resetPageItemTableModelIDData(const dtpPageItemIDData& item) override;
    std::int32_t getInsertPos(double x, double y) override;
    void copyInto(dtpPageItemTextHelper& other, std::int32_t a, std::int32_t b) override;
    void adjust(double limit) override;
    std::int32_t isOverset() override;
    std::int32_t getOversetState() override;
    std::unique_ptr<dtpPageItem> createSplitPart(double top, double bottom, dtpPageItem** part, bool testOnly,
                                                 bool& hasContent) override;
    std::unique_ptr<class dtpPageItemIterator> createItemIterator() override;
    void setTableCellData(const dtpTable& table, std::int32_t row, std::int32_t column) override;
    void updateTableCell(const dtpTable::Cell& cell, const dtpTableRef& tag, const dtpTable& table,
                         dtpPageItemTableHelper* tableHelper, const dtpUpdateOptions& options) override;
    std::vector<dtpPageItemIDData> getParts() override;
    bool isSetHeightToContent() override;
    std::vector<dtpMountedItemRecord> getMountedItemRecords() override;
    void setILFlag(bool flag) override;
    bool getILFlag() override;
    std::unique_ptr<dtpPageItem> duplicate() override;

    // ---- the tags' edits: the operations above under the tags' names ----
    bool insertText(const std::wstring& text, std::int32_t index, bool plain) override;
    bool insertMarkedText(const std::wstring& text, const dtpXMLElement& tag, std::int32_t index) override;
    bool replaceWithTaggedText(const std::wstring& text, std::int32_t start, std::int32_t end) override;
    bool modifyResolvedAttrib(const std::wstring& text, const dtpXMLElement& tag, std::int32_t start,
                              std::int32_t end) override;
    bool replaceResolvedAttrib(const std::wstring& text, std::int32_t start, std::int32_t end) override;
    void adjustRangeForDelete(std::int32_t start, std::int32_t end) override;
    void appendFormattedText(std::wstring& out, const std::wstring& text, std::int32_t index) override;
    void removeLeadingStyleTag(std::wstring& text, bool remove) override;
    bool markRange(const dtpXMLElement& tag, std::int32_t start, std::int32_t end) override;
    bool duplicateText(std::int32_t start, std::int32_t end, std::int32_t destination) override;
    void updateTagging(dtpRef& tag, std::int32_t index) override;

protected:
    // The story of the helper (from getTextModel); the null reference when none.
    host::UIDRef storyRef();
    // The lines of a text composed apart from the story's lines (a table
    // cell's), each with where its origin lies in the rectangles'
    // coordinates; false for text on the story's lines.
    virtual bool getOwnLines(std::vector<host::WaxLine>& lines, std::vector<host::PMPoint>& origins);
};
