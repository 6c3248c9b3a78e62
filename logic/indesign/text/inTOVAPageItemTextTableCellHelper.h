// The text helper of one table cell: the cell's thread is its text, the
// cell's own element can carry the tag of a value that fills the whole
// cell, and the cell takes insets, strokes, a paragraph style, a fill and
// images from the server's table data.
#pragma once

#include "host/Object.h"
#include "host/Types.h"
#include "logic/data/dtpTable.h"
#include "logic/indesign/text/inTOVAHostTextAccess.h"
#include "logic/indesign/text/inTOVATaggedTextStrings.h"

#include <map>
#include <optional>
#include <set>
#include <string>

class dtpLineStyleMap;
class dtpUpdateOptions;
class inTOVAPageItemTableHelper;
namespace host {
class ITableCommands;
class ITableFrame;
class ITableModel;
struct GridArea;
struct XMLReference;
}  // namespace host

class inTOVAPageItemTextTableCellHelper : public inTOVAPageItemBaseTextHelper, public inTOVAHostTextAccess {
public:
    inTOVAPageItemTextTableCellHelper(host::IDataBase* db, host::UID uid, std::int32_t row, std::int32_t column);

    std::int32_t getRow() const { return fRow; }
    std::int32_t getColumn() const { return fColumn; }
    host::UIDRef getModelUIDRef() const;
    // The cell's first index and its length (without its end mark); false
    // without a thread.
    bool getThread(std::int32_t& start, std::int32_t& length) const;

    std::unique_ptr<dtpPageItemTextHelper> clone() override;
    void setPageItemIDData(const dtpPageItemIDData& item) override;
    bool insertText(const std::wstring& text, std::int32_t index, bool plain) override;
    bool insertMarkedText(const std::wstring& text, const dtpXMLElement& tag, std::int32_t index) override;
    bool markRange(const dtpXMLElement& element, std::int64_t start, std::int64_t end) override;
    bool modifyResolvedAttrib(const std::wstring& text, const dtpXMLElement& element, std::int64_t start,
                              std::int64_t end) override;
    bool replaceResolvedAttrib(const std::wstring& text, std::int32_t start, std::int32_t end) override;
    std::int32_t getInsertPos(double x, double y) override;
    std::int32_t isOverset() override;
    std::int32_t getOversetState() override;
    dtpTextRange getTextRange() override;
    dtpTextRange getTextExtent() override { return getThreadRange(); }
    void setTableCellData(const dtpTable& table, std::int32_t row, std::int32_t column) override;
    void updateTableCell(const dtpTable::Cell& cell, const dtpTableRef& tag, const dtpTable& table,
                         dtpPageItemTableHelper* tableHelper, const dtpUpdateOptions& options) override;
    std::vector<dtpMountedItemRecord> getMountedItemRecords() override;
    dtpPageItemIDData getTextModel() override;
    dtpPageItemIDData getFrameUIDRef() override;
    bool isTableCellText() override;
    // The widest paragraph of the cell set on one line, with the cell's
    // left and right insets: the column width that shows it unbroken.
    double getUsedWidth() override;
    using inTOVAPageItemBaseTextHelper::insertText;
    using inTOVAPageItemBaseTextHelper::markRange;
    using inTOVAPageItemBaseTextHelper::modifyResolvedAttrib;
    using inTOVAPageItemBaseTextHelper::replaceResolvedAttrib;

    double getLeftRightInsets() const { return insets(true); }
    double getTopBottomInsets() const { return insets(false); }
    // The summed heights of `count` rows from the cell's row; 0 below 1.
    double getRowHeight(std::int32_t count) const;
    // The cell's element; invalid when the table is not tagged. The tag
    // walk over the cell reports it first when it carries a value's tag.
    host::XMLReference getFrameXMLReference() const override;
    // The cell element's attributes as a text tag's element; empty without.
    dtpXMLElement getFrameTextRef() const;
    // The mounted-item records kept in the cell element's "CELLORIGINS".
    std::vector<dtpMountedItemRecord> getCellReferences() const;

    bool checkStoryTag();
    static host::UIDRef acquireTag(const host::UIDRef& document, const std::wstring& name);
    bool tagTable(const dtpXMLElement& tableTag);
    // Moves a tag that covers the whole cell into the text before text is
    // added at one of its edges.
    void convertCellElementToInline(std::int64_t& position);
    void setCellOrigins(const dtpTable::Cell& cell);
    void updateCellReference(const dtpMountedItemRecord& record, const std::wstring& text,
                             const dtpXMLElement& tableTag);
    // The value tags in the cell's text: under a version change each takes
    // the table's version with that version's value; a value changed on the
    // server is written where it stands. Kept values keep their text.
    void updateValueTags(const dtpXMLElement& tableTag, const dtpUpdateOptions& options);
    // Whether the cell shows the server cell's text: the text around the
    // server's values exactly, what a value tag shows aside.
    bool showsText(const dtpTable::Cell& cell);

    // ---- content from the server's table ----
    void setTableCellData(const dtpTable::Cell& cell, const dtpXMLElement& tableTag, const dtpTable& table,
                          inTOVAPageItemTableHelper* tableHelper);
    void updateTableCell(const dtpTable::Cell& cell, const dtpXMLElement& tableTag, const dtpTable& table,
                         inTOVAPageItemTableHelper* tableHelper, const dtpUpdateOptions& options);
    // Whether the cell, read from the document, holds a picture placed from
    // the server for its origins.
    bool showsPlacedPicture(const dtpTable::Cell& cell);
    // Images already in the cell show the cell's asset in the table's version;
    // kept values keep the picture and take only the version.
    void updateCellImages(const std::vector<host::UID>& inlines, const dtpTable::Cell& cell,
                          const dtpXMLElement& tableTag, const dtpUpdateOptions& options);
    // The cell's text as placing writes it, into an empty cell.
    void writeCellText(const dtpTable::Cell& cell, const dtpXMLElement& tableTag,
                       std::optional<dtpTextRange>& range);
    // The cell's text and tag replaced by the server cell's, as placing writes them.
    void rewriteCellText(const dtpTable::Cell& cell, const dtpXMLElement& tableTag);
    void setAssetCell(const dtpTable::Cell& cell, const dtpTable& table, std::int32_t columnSpan,
                      std::int32_t rowSpan, const dtpXMLElement& tableTag, inTOVAPageItemTableHelper* tableHelper);
    // Whether it put any text into the cell.
    bool insertCellValue(const dtpMountedItemRecord& record, const std::wstring& text, std::int64_t& position,
                         const dtpXMLElement& tableTag);
    // Width and height from a "tova://" link's query; only positive finite
    // sizes up to the host's largest page side count.
    static bool parseImageSize(const std::wstring& link, double& width, double& height);

    bool setTableCellInset(const dtpTable& table, const dtpLineStyleMap& styles, host::ITableCommands& commands);
    void setTableCellStroke(const dtpTable::Cell& cell, host::ITableCommands& commands, const host::GridArea& area,
                            const dtpTable& table);
    // Over the cell's text, whose range the caller has just read.
    void setParagraphStyle(const std::wstring& styleName, const dtpTextRange& range);
    static host::UID getSwatchUID(host::IDataBase* db, const std::wstring& name);
    // Forgets the names already alerted (for tests).
    static void resetReportedNames();

private:
    // A value tagged in the cell's text: its element and its two markers.
    struct ValueTag {
        host::UID fElement;
        std::int32_t fFirst;
        std::int32_t fLast;
    };
    // The cell's value tags in order, the outermost only.
    std::vector<ValueTag> valueTags();
    // The cell's lines in the part of the table that shows it, each origin
    // on the pasteboard; none when no part shows the cell.
    bool getOwnLines(std::vector<host::WaxLine>& lines, std::vector<host::PMPoint>& origins) override;
    // Left + right, or top + bottom.
    double insets(bool horizontal) const;
    host::InterfacePtr<host::ITableModel> queryModel() const;
    // The part of the table that shows the cell.
    host::InterfacePtr<host::ITableFrame> queryTableFrame() const;
    host::InterfacePtr<host::IIDXMLElement> queryCellElement() const;
    void replaceCellText(const std::wstring& text);
    // The value that the cell's element holds ("PV"); none when it holds none.
    std::optional<std::wstring> cellElementValue() const;
    // getTextRange's start and end of the cell's text alone: fShownEnd stays
    // at the start, since what shows needs the cell's frame looked up.
    dtpTextRange getThreadRange() const;
    bool threadRange(dtpTextRange& range, std::int32_t& length) const;

    host::IDataBase* fDB = nullptr;
    host::UID fUID;
    std::int32_t fKind = 0;
    std::int32_t fRow = 0;
    std::int32_t fColumn = 0;
};
