// The host table helper: one table, bound to its model or to one of its
// parts (the rows laid out in one text frame). The model reaches the table
// only through it: cells as text page items, rows and columns, header and
// footer rows, the table's element, and the pagination measures.
#pragma once

#include "host/Object.h"
#include "host/Types.h"
#include "logic/tags/dtpPageItemTextHelpers.h"

#include <memory>
#include <set>
#include <utility>

class dtpPageItemText;
class inTOVATextIteratorTextHelperAdaptor;
namespace host {
class IIDXMLElement;
class ITableFrame;
class ITableModel;
}

class inTOVAPageItemTableHelper : public dtpPageItemTableHelper {
public:
    enum Kind : std::int32_t { kOther = 0, kTableModel = 1, kTableFrame = 2 };
    using CellAddress = std::pair<std::int32_t, std::int32_t>;  // row, column

    inTOVAPageItemTableHelper(host::IDataBase* db, host::UID uid);
    ~inTOVAPageItemTableHelper() override;

    Kind getKind() const { return fKind; }
    host::UIDRef getBoundRef() const { return host::UIDRef(fDB, fUID); }
    // The table model: the bound object, or the model of the bound part.
    host::UIDRef getModelUIDRef() const;
    bool getPositionRange(std::int32_t& start, std::int32_t& end) const;

    // ---- cells ----
    std::unique_ptr<dtpPageItem> firstItem() override;
    std::unique_ptr<dtpPageItem> nextItem() override;
    std::int32_t getIteratorRow() override;
    std::int32_t getIteratorColumn() override;
    // The current cell's place among the real cells of its row.
    std::int32_t getIteratorNthCell() override;
    std::unique_ptr<dtpPageItem> getItemAt(std::int32_t row, std::int32_t cellIndex) override;
    std::unique_ptr<dtpPageItem> getItemForTableLocation(double x, double y) override;

    // ---- the table's element ----
    dtpXMLElement getXMLElement() override;
    dtpXMLElement getXMLElementAttributes(const std::vector<std::wstring_view>& names) override;
    void setXMLElement(const dtpXMLElement& tag) override;
    // The element's name and its version attributes alone: all a cell's value
    // takes from the table, without copying every attribute.
    dtpXMLElement getVersionElement();
    // Sets or clears the element's flag that rows remain for a later part.
    void setERFlag(bool value);
    // Owned by the helper, valid until the next call.
    dtpVersionedRef* getVersionedRef() override;
    std::unique_ptr<dtpTOVATextIterator> createTOVATextIterator() override;
    std::unique_ptr<dtpPageItemTextHelper> createTextHelper() override;

    // ---- rows and columns ----
    void resize(double size, std::int32_t kind, std::int32_t first, std::int32_t end, bool autoGrow) override;
    void increaseSize(bool isColumn, std::int32_t index, double delta);
    // The widest content of the column's single-column cells, applied.
    double setColumnWidthToUsed(std::int32_t column);
    // Rows for the server table's rows up to endRow (one fewer while rows remain).
    void appendRows(const dtpTable& table, std::int32_t startRow, std::int32_t endRow) override;
    void deleteRows(std::int32_t first, std::int32_t end);
    std::int32_t getNumRows() override;
    std::int32_t getNumCols();
    double getRowHeight(std::int32_t row) override;
    double getColWidth(std::int32_t column);
    void setHeader(std::int32_t first, std::int32_t last) override;
    void setFooter(std::int32_t first, std::int32_t last) override;
    void setKeepNext(std::int32_t row) override;
    bool canModify() override;
    void updateTableExtension();
    // The text frame item that holds the table's first part; none when unlaid.
    std::unique_ptr<dtpPageItem> getOwner();

    // ---- pagination measures ----
    bool getLimits(dtpPageItem* item, double& bottom, double& height);
    double getRemainingSpace(double limit, std::int32_t row, bool ignoreExtraRow);
    double getDistanceToFrameEnd(bool includeLaterFrames) override;
    bool getDistanceToFrameEnd(bool includeLaterFrames, double& distance, bool& isLast);
    bool isFilledToEndOfLastFrame(double height) override;
    bool isLastFrame();
    std::int32_t getPartRowCount();
    double getPartRowHeight(std::int32_t row);
    std::int32_t getPartPageIndex();
    bool exceedsPageHeight(double height);
    void deleteToTableEnd();

    void finishTableUpdate() override;
    double adjustToBottom(double newBottom) override;
    std::int32_t getOversetState() override;
    void splitTable(double splitPoint, std::unique_ptr<dtpPageItem>& newItem, bool trial, bool& answer) override;
    void setILFlag(bool flag) override;
    bool getILFlag() override;

private:
    // The table's host element; null when the table is not tagged.
    host::InterfacePtr<host::IIDXMLElement> queryElement();
    std::unique_ptr<dtpPageItem> makeCellItem(host::UID uid, const CellAddress& cell) const;
    std::unique_ptr<dtpPageItem> currentItem();
    // Recomposes the story and, when the last part is not composed, the document.
    void recompose(bool lastParts);
    bool getERFlag();

    host::IDataBase* fDB = nullptr;
    host::UID fUID;
    Kind fKind = kOther;
    std::set<CellAddress> fCells;
    std::set<CellAddress>::const_iterator fCurrent;
    std::unique_ptr<inTOVATextIteratorTextHelperAdaptor> fAdaptor;
    std::unique_ptr<dtpVersionedRef> fTagRef;
    bool fILFlag = false;
};
