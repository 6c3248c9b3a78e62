/*
 * Stands in for a host's tables, so that page item code can run against rows and cells held in
 * plain memory. The kit's maker turns a frame uid into a table item or a text item; a table item's
 * helper walks the cells and hands out cell items, which look their cell up again by row and index
 * whenever asked. Heights and overset state are computed from each cell's needed height, while
 * most other answers are preset in the fake table or cell. Table calls go to the table's own list,
 * cell calls to the kit's shared log. Separate fakes replace the platform and retrieval services
 * while they live.
 */
#include "tests/support/model/FakeTablePageItemKit.h"

#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpTOVATextIterator.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpTable.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/model/dtpDumpDocumentHandler.h"
#include "logic/model/dtpPageItemText.h"
#include "logic/tags/dtpTableRef.h"
#include "logic/tags/dtpVersionedRef.h"
#include "tests/support/model/FakeStory.h"

#include <algorithm>
#include <ostream>

namespace fakes {
namespace {

constexpr double kLineHeight = 12.0;

// Lines are counted by their breaks: L"a\nb" has one break, so 2 lines and 24 points. Empty text
// needs 0, not one line, so an empty cell neither grows its row nor becomes overset by height.
double neededFor(const std::wstring& text) {
    return text.empty() ? 0.0 : kLineHeight * static_cast<double>(1 + std::count(text.begin(), text.end(), L'\n'));
}

std::string utf8(const std::wstring& text) { return dtpTOVAStringUtils::toUTF8(text); }

std::string at(std::int32_t row, std::int32_t index) { return std::to_string(row) + "," + std::to_string(index); }

// Gives log entries a short, stable form of a size. std::to_string writes six decimals, so 10
// arrives as "10.000000", loses its zeros to become "10." and then its point. 12.5 stays "12.5";
// differences beyond the sixth decimal do not show in the log.
std::string number(double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

// Keeps the story a cell's text helper works on alive as long as the helper.
struct CellStory {
    // The story sits in a base class because bases are built in the order they are listed: it
    // exists before FakeStoryTextHelper receives it, and is destroyed after that helper. As an
    // ordinary member it would be built too late.
    explicit CellStory(const std::wstring& text) : fOwnStory(text) {}
    FakeStory fOwnStory;
};

class FakeCellTextHelper : private CellStory, public FakeStoryTextHelper {
public:
    // The row and index must name an existing cell, since the lookup here dereferences the result
    // of cellAt without a check. itemAt makes that check before it creates a cell item.
    FakeCellTextHelper(FakeTablePageItemKit& kit, FakeTable& table, std::int32_t row, std::int32_t index)
        : CellStory(cell(table, row, index).fText), FakeStoryTextHelper(fOwnStory), fKit(kit), fTable(table),
          fRow(row), fIndex(index) {}

    // The clone shares the kit and the table but builds a story of its own from the cell's text at
    // this moment.
    std::unique_ptr<dtpPageItemTextHelper> clone() override {
        return std::make_unique<FakeCellTextHelper>(fKit, fTable, fRow, fIndex);
    }
    // The cell's text becomes the server cell's, as the host's cell helper
    // writes it; the call and what came with it are logged.
    void updateTableCell(const dtpTable::Cell& record, const dtpTableRef& tag, const dtpTable& table,
                         dtpPageItemTableHelper* tableHelper, const dtpUpdateOptions& options) override {
        fKit.fCellLog.fCalls.push_back("updateTableCell " + at(fRow, fIndex) + " " + utf8(record.fContent) +
                                       (options.fForced ? " forced" : ""));
        // Of the table helper just its presence is kept, and of the server table just the row
        // count, so the record holds no pointer to either after the call.
        fKit.fCellLog.fCellUpdates.push_back({fRow, fIndex, tag, tableHelper != nullptr, table.fRows.size()});
        FakeCell& c = cell(fTable, fRow, fIndex);
        c.fText = record.fContent;
        // The needed height is stored, not computed on reading, so whoever changes fText must set
        // it too; otherwise row heights and overset states would still follow the old text.
        c.fNeeded = neededFor(record.fContent);
    }
    std::vector<dtpMountedItemRecord> getMountedItemRecords() override { return cell(fTable, fRow, fIndex).fReferences; }
    dtpTextRange getTextRange() override {
        const FakeCell& c = cell(fTable, fRow, fIndex);
        dtpTextRange range;
        range.fFrameStart = c.fTextStart;
        range.fFrameEnd = c.fTextEnd;
        // The shown end equals the frame end whatever the overset state, so the range itself never
        // reports hidden text.
        range.fShownEnd = c.fTextEnd;
        return range;
    }
    bool isTableCellText() override { return true; }

    std::int32_t row() const { return fRow; }
    std::int32_t index() const { return fIndex; }

private:
    static FakeCell& cell(FakeTable& table, std::int32_t row, std::int32_t index) { return *table.cellAt(row, index); }

    FakeTablePageItemKit& fKit;
    FakeTable& fTable;
    std::int32_t fRow;
    std::int32_t fIndex;
};

// A cell of a fake table as a text item: records what it is asked and
// answers from the cell.
class FakeCellItem : public dtpPageItemText {
public:
    FakeCellItem(FakeTablePageItemKit& kit, FakeTable& table, std::int32_t row, std::int32_t index)
        : dtpPageItemText(std::make_unique<FakePageItemHelper>(kit.fModel, 0),
                          std::make_unique<FakeCellTextHelper>(kit, table, row, index), nullptr),
          fKit(kit), fTable(table), fRow(row), fIndex(index) {}

    // Looked up on every use because appended rows can move the cells in memory. The table
    // reference itself stays valid, as the kit keeps its tables in a deque that grows at the end.
    FakeCell& cell() { return *fTable.cellAt(fRow, fIndex); }
    void note(const std::string& operation, const std::string& detail = "") {
        fKit.fCellLog.fCalls.push_back(operation + " " + at(fRow, fIndex) + (detail.empty() ? "" : " " + detail));
    }
    void setText(const std::wstring& text) {
        cell().fText = text;
        cell().fNeeded = neededFor(text);
    }

    // Logs the call and returns the preset answer; the cell's text stays as it is. An unforced
    // update of the first cell is logged as "update 0,0".
    bool update(const dtpUpdateOptions& options) override {
        note("update", options.fForced ? "forced" : "");
        return cell().fUpdateAnswer;
    }
    // The row and column arguments select the server cell to read and must be in range for that
    // table. The fake cell written to is this item's own, and the log shows its position, not the
    // arguments.
    void setTableCellData(const dtpTable& table, std::int32_t row, std::int32_t column) override {
        const std::wstring& text = table.fRows[static_cast<std::size_t>(row)].fCells[static_cast<std::size_t>(column)].fContent;
        note("setTableCellData", utf8(text));
        setText(text);
    }
    bool layerAction(const dtpLayerVersionMap&, bool first, bool compare, std::int32_t mode, bool) override {
        note("layerAction", std::string(first ? "first " : "") + (compare ? "compare " : "") + "mode " +
                                std::to_string(mode));
        // The same preset serves three methods: as a yes or no here, and as the number itself in
        // layerActionOnObject and applyToTemplate. A preset of 2 therefore gives true here and 2
        // there.
        return cell().fLayerAnswer != 0;
    }
    std::int32_t layerActionOnObject(const dtpTOVAObjectRef& object, const dtpLayerVersionMap&, bool, std::int32_t mode,
                                     bool) override {
        note("layerActionOnObject", utf8(object.fObjectID) + " mode " + std::to_string(mode));
        return cell().fLayerAnswer;
    }
    dtpUsageDetails getUsageDetails() override {
        dtpUsageDetails details;
        details.fEntries = cell().fReferences;
        details.fContent = cell().fText;
        details.fRowSpan = cell().fRowSpan;
        return details;
    }
    // Computed on each call, so a changed text or row height shows at once.
    std::int32_t getOversetState() override { return fTable.cellOverset(fRow, cell()); }
    void dump(dtpDumpDocumentHandler& writer) override { writer.getStream() << "<TEXT>" << utf8(cell().fText) << "</TEXT>"; }
    bool applyPlaceData(dtpPlaceData&) override {
        note("applyPlaceData");
        return false;
    }
    // Both ends are inclusive. For a cell at 2 to 3, the range 2 to 3 is contained and 2 to 4 is
    // not.
    bool containsTextRange(std::int64_t start, std::int64_t end) override {
        return start >= cell().fTextStart && end <= cell().fTextEnd;
    }
    void getFrameDetails(dtpPageInfo::FrameRecord& record) override {
        note("getFrameDetails");
        record.fUsages.emplace_back(1, std::vector<dtpBounds>{dtpBounds()}, cell().fText);
    }
    // Gives one record with the cell's current text, filed under a default key. The cellsOnly flag
    // changes the log entry, not the data.
    dtpFrameUpdateData getUpdateData(dtpQueryHolder&, bool cellsOnly) override {
        note("getUpdateData", cellsOnly ? "cells" : "");
        dtpFrameUpdateData data;
        dtpAttributeUpdateData record;
        record.dataValue = cell().fText;
        data.updateLists[dtpFrameUpdateKey()].push_back(record);
        return data;
    }
    bool compareFrameUpdateDataWithDB(dtpFrameUpdateData&, dtpAttributeUpdateData&, const dtpFrameUpdateKey&,
                                      bool) override {
        note("compare");
        return cell().fCompareAnswer;
    }
    std::int32_t eraseVersionInformation() override {
        note("eraseVersionInformation");
        return 1;
    }
    void setILFlag(bool flag) override { note("setILFlag", flag ? "on" : "off"); }
    std::int32_t applyToTemplate(dtpPlaceData&, bool, dtpTemplateResult*, std::int64_t*, dtpTemplateItem*) override {
        note("applyToTemplate");
        return cell().fLayerAnswer;
    }
    void addUpdateQueries(dtpQueryHolder&, const dtpUpdateOptions&, std::int32_t flags) override {
        note("addUpdateQueries", std::to_string(flags));
    }
    void addPageItemDataQuery(dtpQueryHolder&) override { note("addPageItemDataQuery"); }
    void applyVersion(dtpQueryHolder&, const dtpLayerVersionMap::Entry& version, std::uint8_t state) override {
        note("applyVersion", utf8(version.fVersionID) + " state " + std::to_string(state));
    }
    void applyContextAndWorkspace(std::int32_t, std::int32_t, dtpTOVAPageItemDataHolder&) override {
        note("applyContextAndWorkspace");
    }
    void collectObjectRefs(std::set<dtpTOVAObjectRef>&) override { note("collectObjectRefs"); }

private:
    FakeTablePageItemKit& fKit;
    FakeTable& fTable;
    std::int32_t fRow;
    std::int32_t fIndex;
};

// Plays the host side of one table. fRow and fIndex form a single cursor that firstItem and
// nextItem move and the getIterator methods read, so two walks over the same helper would disturb
// each other. Access through getItemAt leaves the cursor alone.
class FakeTablePageItemHelper : public dtpPageItemTableHelper {
public:
    FakeTablePageItemHelper(FakeTablePageItemKit& kit, FakeTable& table) : fKit(kit), fTable(table) {}

    std::unique_ptr<dtpPageItem> itemAt(std::int32_t row, std::int32_t index) {
        FakeCell* cell = fTable.cellAt(row, index);
        // A cell marked missing gives null just like a position outside the table, so a null item
        // alone does not tell a caller that the walk has ended.
        if (!cell || cell->fMissing)
            return nullptr;
        return std::make_unique<FakeCellItem>(fKit, fTable, row, index);
    }
    std::unique_ptr<dtpPageItem> current() {
        // Moves past the end of a row, and past rows in which no cell starts. With rows of 2, 0
        // and 1 cells the walk visits 0,0 then 0,1 then 2,0 and stops with fRow at 3, the row
        // count, where itemAt returns null.
        while (fRow < static_cast<std::int32_t>(fTable.fRows.size()) &&
               fIndex >= static_cast<std::int32_t>(fTable.fRows[static_cast<std::size_t>(fRow)].fCells.size())) {
            ++fRow;
            fIndex = 0;
        }
        return itemAt(fRow, fIndex);
    }

    std::unique_ptr<dtpPageItem> firstItem() override {
        fRow = 0;
        fIndex = 0;
        return current();
    }
    std::unique_ptr<dtpPageItem> nextItem() override {
        // Steps on even when the current cell gave no item, so a walk can continue beyond a
        // missing cell. firstItem must come first: from a fresh cursor this would go straight to
        // the second cell.
        ++fIndex;
        return current();
    }
    std::int32_t getIteratorRow() override { return fRow; }
    std::int32_t getIteratorColumn() override {
        const FakeCell* cell = fTable.cellAt(fRow, fIndex);
        // The cell's column can differ from its index in the row, because a row lists the cells
        // that start in it and a cell spanning down from above takes a column without being
        // listed. Past the last cell the answer is -1.
        return cell ? cell->fColumn : -1;
    }
    std::int32_t getIteratorNthCell() override { return fIndex; }
    std::unique_ptr<dtpPageItem> getItemAt(std::int32_t row, std::int32_t index) override { return itemAt(row, index); }
    std::unique_ptr<dtpPageItem> getItemForTableLocation(double, double) override {
        // The coordinates are ignored: whichever cell the test put in fLocated is found at every
        // location, and none if it is unset.
        return fTable.fLocated ? itemAt(fTable.fLocated->first, fTable.fLocated->second) : nullptr;
    }
    dtpXMLElement getXMLElement() override { return fTable.fTag; }
    void setXMLElement(const dtpXMLElement& tag) override {
        // Only the attributes go back to the table's element.
        const std::wstring name = fTable.fTag.fName;
        fTable.fTag = tag;
        fTable.fTag.fName = name;
        ++fTable.fTagWrites;
    }
    dtpVersionedRef* getVersionedRef() override {
        // The helper owns the result and replaces it on the next call, so a pointer from an
        // earlier call must not be used after that. Each one is built from the tag as it stands at
        // the time.
        fVersioned = std::make_unique<dtpVersionedRef>(fTable.fTag, nullptr);
        return fVersioned.get();
    }
    std::unique_ptr<dtpTOVATextIterator> createTOVATextIterator() override {
        const FakeFrame* frame = fKit.fModel.find(fTable.fUID);
        // Runs over the whole story that the table's frame belongs to, not over the cells' texts.
        // Without a frame it gets an empty text.
        return std::make_unique<dtpTOVATextIterator>(frame ? fKit.fModel.fStories[frame->fStory] : std::wstring());
    }
    std::unique_ptr<dtpPageItemTextHelper> createTextHelper() override {
        return fTable.fHasTextHelper ? makeTextHelper(fKit.fModel, fTable.fUID) : nullptr;
    }
    void resize(double size, std::int32_t kind, std::int32_t first, std::int32_t end, bool autoGrow) override {
        // Logged with the arguments as given, before any clamping, for example "resize rows 20
        // [0,2) grow". The end is exclusive, and growing is mentioned for rows alone.
        fTable.fCalls.push_back(std::string("resize ") + (kind == 0 ? "rows " : "columns ") + number(size) + " [" +
                                std::to_string(first) + "," + std::to_string(end) + ")" +
                                (kind == 0 && autoGrow ? " grow" : ""));
        for (std::int32_t i = std::max(first, 0); i < end; ++i) {
            // Rows beyond the table are skipped, while the list of column widths is extended to
            // fit. With 2 widths, resizing columns [3,4) leaves 4 of them, the one at index 2
            // being 0.
            if (kind == 0 && i < static_cast<std::int32_t>(fTable.fRows.size())) {
                fTable.fRows[static_cast<std::size_t>(i)].fHeight = size;
                fTable.fRows[static_cast<std::size_t>(i)].fAutoGrow = autoGrow;
            } else if (kind == 1) {
                if (fTable.fColumnWidths.size() <= static_cast<std::size_t>(i))
                    fTable.fColumnWidths.resize(static_cast<std::size_t>(i) + 1);
                fTable.fColumnWidths[static_cast<std::size_t>(i)] = size;
            }
        }
    }
    void appendRows(const dtpTable& table, std::int32_t first, std::int32_t end) override {
        fTable.fCalls.push_back("appendRows [" + std::to_string(first) + "," + std::to_string(end) + ")");
        for (std::int32_t r = first; r < end && r < static_cast<std::int32_t>(table.fRows.size()); ++r) {
            FakeRow row;
            // A new row takes from the server row just its number of cells. Texts stay empty and
            // the height stays at the FakeRow defaults until later calls fill them in. The first
            // row must not be negative, as it is used as an index.
            for (std::size_t c = 0; c < table.fRows[static_cast<std::size_t>(r)].fCells.size(); ++c)
                row.fCells.emplace_back().fColumn = static_cast<std::int32_t>(c);
            fTable.fRows.push_back(row);
        }
    }
    std::int32_t getNumRows() override { return static_cast<std::int32_t>(fTable.fRows.size()); }
    double getRowHeight(std::int32_t row) override { return fTable.rowHeight(row); }
    void setHeader(std::int32_t first, std::int32_t last) override {
        fTable.fCalls.push_back("header " + std::to_string(first) + "-" + std::to_string(last));
    }
    void setFooter(std::int32_t first, std::int32_t last) override {
        fTable.fCalls.push_back("footer " + std::to_string(first) + "-" + std::to_string(last));
    }
    void setKeepNext(std::int32_t row) override { fTable.fCalls.push_back("keepNext " + std::to_string(row)); }
    bool canModify() override {
        const FakeFrame* frame = fKit.fModel.find(fTable.fUID);
        return frame && !frame->fLocked;
    }
    bool isFilledToEndOfLastFrame(double) override { return fTable.fFilled; }
    double getDistanceToFrameEnd(bool) override { return fTable.fDistance; }
    void finishTableUpdate() override { ++fTable.fFinishes; }
    double adjustToBottom(double bottom) override {
        fTable.fCalls.push_back("adjustToBottom " + number(bottom));
        return 0.0;
    }
    std::int32_t getOversetState() override { return fTable.fOverset; }
    // A trial writes the preset into answer and makes nothing. A real split leaves answer
    // untouched and sets newItem if fSplitInto names a frame; the rows of this table are not
    // divided, so a test must prepare the second table itself.
    void splitTable(double splitPoint, std::unique_ptr<dtpPageItem>& newItem, bool trial, bool& answer) override {
        fTable.fCalls.push_back(std::string(trial ? "trialSplit " : "split ") + number(splitPoint));
        if (trial)
            answer = fTable.fTrialAnswer;
        else if (fTable.fSplitInto != 0)
            newItem = fKit.item(fTable.fSplitInto);
    }
    void setILFlag(bool flag) override { fTable.fIL = flag; }
    bool getILFlag() override { return fTable.fIL; }
    std::unique_ptr<dtpPageItem> getOwner() override { return nullptr; }

private:
    FakeTablePageItemKit& fKit;
    FakeTable& fTable;
    std::int32_t fRow = 0;
    std::int32_t fIndex = 0;
    std::unique_ptr<dtpVersionedRef> fVersioned;
};

}  // namespace

double FakeTable::rowHeight(std::int32_t row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= fRows.size())
        return 0.0;
    const FakeRow& r = fRows[static_cast<std::size_t>(row)];
    double height = r.fHeight;
    if (r.fAutoGrow)
        for (const FakeCell& cell : r.fCells)
            if (cell.fRowSpan <= 1)
                height = std::max(height, cell.fNeeded);
    return height;
}

std::int32_t FakeTable::cellOverset(std::int32_t row, const FakeCell& cell) const {
    if (cell.fOverset)
        return 1;
    double available = 0.0;
    // A spanning cell may use the height of all its rows; rows past the table's end add 0, and a
    // span below 1 counts as 1. Text needing 24 over two fixed rows of 10 has 20 available and is
    // overset, while text needing 12 fits.
    for (std::int32_t r = row; r < row + std::max(cell.fRowSpan, 1); ++r)
        available += rowHeight(r);
    return cell.fNeeded > available ? 1 : 0;
}

// Returns null outside the table. The pointer leads into the row's vector, so it must not be kept
// while rows or cells are added.
FakeCell* FakeTable::cellAt(std::int32_t row, std::int32_t index) {
    if (row < 0 || index < 0 || static_cast<std::size_t>(row) >= fRows.size())
        return nullptr;
    std::vector<FakeCell>& cells = fRows[static_cast<std::size_t>(row)].fCells;
    return static_cast<std::size_t>(index) < cells.size() ? &cells[static_cast<std::size_t>(index)] : nullptr;
}

int FakeCellLog::count(const std::string& prefix) const { return static_cast<int>(with(prefix).size()); }

// Matches plain prefixes, in the order of the calls. "update" also finds "updateTableCell" entries
// and "layerAction" finds "layerActionOnObject"; a space after the operation, as in "update ",
// keeps them apart.
std::vector<std::string> FakeCellLog::with(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : fCalls)
        if (call.compare(0, prefix.size(), prefix) == 0)
            found.push_back(call);
    return found;
}

FakeTablePageItemKit::FakeTablePageItemKit(FakeDocumentModel& model)
    : fModel(model), fPrevious(installPageItemMaker([this](FakeDocumentModel& m, std::uint32_t uid) {
          // Frames of another document model get null, so this kit makes items for its own
          // document alone. The function holds a pointer to the kit, which is why the kit cannot
          // be copied.
          return &m == &fModel ? makeItem(uid) : nullptr;
      })) {}

// Puts back the maker found at construction, before the tables it relies on are destroyed. Kits
// that overlap must end in reverse order, or a maker of a kit already gone would be installed
// again.
FakeTablePageItemKit::~FakeTablePageItemKit() { installPageItemMaker(fPrevious); }

// If the text frame is not found, the table frame is still made, on page 0 and "Layer 1" with
// story 0. The returned reference stays valid when further tables are added.
FakeTable& FakeTablePageItemKit::addTable(std::uint32_t textFrame, std::int32_t rows, std::int32_t columns) {
    const FakeFrame* text = fModel.find(textFrame);
    FakeFrame& frame = fModel.add(Kind::kTable, text ? text->fPage : 0, text ? text->fLayer : L"Layer 1");
    frame.fParent = textFrame;
    frame.fStory = text ? text->fStory : 0;
    if (text)
        frame.fBounds = text->fBounds;
    FakeTable& table = fTables.emplace_back();
    table.fUID = frame.fUID;
    std::int32_t position = 0;
    for (std::int32_t r = 0; r < rows; ++r) {
        FakeRow& row = table.fRows.emplace_back();
        for (std::int32_t c = 0; c < columns; ++c) {
            FakeCell& cell = row.fCells.emplace_back();
            cell.fColumn = c;
            // Each cell gets a range of length 1 with a gap of 1 before the next: in a table of 2
            // by 2 the ranges are 0-1, 2-3, 4-5 and 6-7. They do not follow the cell's text, so a
            // test that needs other ranges sets them.
            cell.fTextStart = position;
            cell.fTextEnd = position + 1;
            position += 2;
        }
    }
    table.fColumnWidths.assign(static_cast<std::size_t>(columns), 0.0);
    return table;
}

FakeTable* FakeTablePageItemKit::table(std::uint32_t uid) {
    for (FakeTable& t : fTables)
        if (t.fUID == uid)
            return &t;
    return nullptr;
}

std::unique_ptr<dtpPageItemTable> FakeTablePageItemKit::item(std::uint32_t uid) {
    FakeTable* t = table(uid);
    // A uid without a fake table still gives an item, but one with no table helper.
    return std::make_unique<dtpPageItemTable>(std::make_unique<FakePageItemHelper>(fModel, uid),
                                              t ? std::make_unique<FakeTablePageItemHelper>(*this, *t) : nullptr);
}

std::unique_ptr<dtpPageItem> FakeTablePageItemKit::makeItem(std::uint32_t uid) {
    const FakeFrame* frame = fModel.find(uid);
    if (!frame || frame->fDeleted)
        return nullptr;
    // A table frame that was not registered through addTable falls through to null, unlike in
    // item(). Deleted frames and frames of other kinds give null as well.
    if (frame->fKind == Kind::kTable && table(uid))
        return item(uid);
    if (frame->fKind == Kind::kText)
        return std::make_unique<dtpPageItemText>(std::make_unique<FakePageItemHelper>(fModel, uid),
                                                 makeTextHelper(fModel, uid), nullptr);
    return nullptr;
}

dtpXMLElement tableTag(const std::wstring& tableType, const std::wstring& objectID, const std::wstring& objectType) {
    dtpXMLElement tag(L"TOVATABLE");
    if (!tableType.empty())
        tag.setAttribute(L"TT", tableType);
    // The object type counts only together with an object ID; given alone it is dropped.
    if (!objectID.empty())
        tag.setObjectRefAttributes(L"O", L"OT", dtpTOVAObjectRef(objectID, objectType));
    return tag;
}

dtpMountedItemRecord cellReference(const std::wstring& attribute, const std::wstring& objectID,
                                   const std::wstring& objectType, std::int32_t kind) {
    return dtpMountedItemRecord(dtpTOVAObjectRef(objectID, objectType), dtpAttribID(attribute), 0, 0, kind,
                                std::wstring(), std::wstring());
}

FakeTableQuestions::FakeTableQuestions() : fPrevious(install(this)) {}

FakeTableQuestions::~FakeTableQuestions() { install(fPrevious); }

bool FakeTableQuestions::showOkCancel(const std::wstring& text) {
    fAsked.push_back(utf8(text));
    // An empty queue answers Cancel. The question is recorded before that, so unanswered ones
    // appear in fAsked too.
    if (fOkAnswers.empty())
        return false;
    const bool answer = fOkAnswers.front();
    fOkAnswers.pop_front();
    return answer;
}

bool FakeTableQuestions::selectPageItem(const dtpPageItemIDData&) { return fUserInterface; }

bool FakeTableQuestions::askAboutPageItem(const char* messageKey, const char*, const char*, const char*,
                                          const dtpPageItemIDData&, std::int32_t defaultAnswer,
                                          std::int32_t& answer) {
    fAsked.push_back(messageKey);
    fPresets.push_back(defaultAnswer);
    // Returning false leaves answer as the caller set it. Without a user interface the queued
    // buttons are not used up, so they remain for questions asked after it is switched on.
    if (!fUserInterface || fButtonAnswers.empty())
        return false;
    answer = fButtonAnswers.front();
    fButtonAnswers.pop_front();
    return true;
}

std::wstring FakeTableQuestions::getTranslatedString(const char* key) {
    const auto found = fTranslations.find(key);
    // Keys without an entry in fTranslations go to the base class, so a test needs to list just
    // the texts it wants to control.
    return found != fTranslations.end() ? found->second : dtpPlatformServices::getTranslatedString(key);
}

dtpTable fixedServerTable(const std::vector<double>& widths, const std::vector<std::vector<std::wstring>>& texts,
                          double height) {
    dtpTable t;
    for (double w : widths) {
        dtpTable::Column& c = t.fColumns.emplace_back();
        c.fWidth.fUnit = 3;
        c.fWidth.fSize = w;
    }
    for (const std::vector<std::wstring>& cells : texts) {
        dtpTable::Row& row = t.fRows.emplace_back();
        row.fHeight.fUnit = 3;
        row.fHeight.fSize = height;
        // Keeps the server row at exactly the given height, whatever its cells hold.
        row.fHeight.fNoGrow = true;
        for (const std::wstring& text : cells) {
            dtpTable::Cell& cell = row.fCells.emplace_back();
            cell.fRowSpan = cell.fColSpan = 1;
            cell.fContent = text;
        }
    }
    return t;
}

dtpTable fixedServerTable(const std::vector<double>& widths, int rows, double height) {
    // A negative count gives no rows. The number of widths sets the cells per row, and the last
    // text of a table with 2 rows and 3 columns is "r1c2".
    std::vector<std::vector<std::wstring>> texts(static_cast<std::size_t>(std::max(rows, 0)));
    for (std::size_t r = 0; r < texts.size(); ++r)
        for (std::size_t c = 0; c < widths.size(); ++c)
            texts[r].push_back(L"r" + std::to_wstring(r) + L"c" + std::to_wstring(c));
    return fixedServerTable(widths, texts, height);
}

dtpTable specsServerTable(int rows) {
    dtpTable t = fixedServerTable({100, 60, 40}, rows, kSpecsRowHeight);
    t.fTableType = dtpAttribID(L"TT-SPECS");
    for (dtpTable::Row& row : t.fRows)
        for (dtpTable::Cell& cell : row.fCells)
            cell.fEntries.emplace_back();
    return t;
}

FakeTableRetrieval::FakeTableRetrieval() : fPrevious(install(this)) {}

FakeTableRetrieval::~FakeTableRetrieval() { install(fPrevious); }

bool FakeTableRetrieval::getTableValue(const dtpContextID&, const dtpWorkspaceID&, const dtpTOVAObjectRef&,
                                       const dtpAttribID&, const std::wstring& versionID, const std::wstring&,
                                       dtpTable& table) {
    ++fReads;
    fVersions.push_back(versionID);
    // The caller gets a copy, so its changes do not reach the next read. Context, object and table
    // type are ignored and the read always succeeds, even while fTable is still empty.
    table = fTable;
    return true;
}

}  // namespace fakes
