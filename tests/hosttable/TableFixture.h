// A document with threaded text frames and helpers for tables in their story,
// and what a user reads of a table, to compare with a saved copy opened again.
#pragma once

#include "TextFixture.h"
#include "host/table/Table.h"

#include <array>
#include <string>
#include <vector>

namespace hosttest {

// What a user reads of a table, section by section: row heights, overset
// cells, cell texts, the parts, each shown cell's lines, the story's lines
// of the table, and the story's composed end and columns. Sections may be
// read in any order: each starts from whatever the ones before left composed.
enum Section { kHeights, kOverset, kCells, kParts, kCellLines, kTableLines, kStory, kSectionCount };
using Reading = std::array<std::vector<std::string>, kSectionCount>;
using Order = std::array<int, kSectionCount>;
inline constexpr Order kInOrder{0, 1, 2, 3, 4, 5, 6};
// Reads every section of tables of one story, in `order`; the story's own once.
Reading ReadTables(IDataBase* db, const std::vector<UID>& tables, const Order& order = kInOrder);
// The first entry where two readings differ; empty when they agree.
std::string Difference(const Reading& a, const Reading& b, const char* aName = "live", const char* bName = "afresh");

class TableTest : public TextTest {
protected:
    void SetUp() override;
    // `count` text frames of 400 x `height` on page 0, threaded; the first's story.
    UIDRef Thread(int count, PMReal height);
    UID Insert(const UIDRef& story, std::int32_t index, const NewTableSpec& spec);
    InterfacePtr<ITableModel> TableOf(UID table) const { return InterfacePtr<ITableModel>(UIDRef(fDB, table)); }
    InterfacePtr<ITableCommands> Cmds(UID table) const { return TableCmds::Commands(UIDRef(fDB, table)); }
    template <class I>
    InterfacePtr<I> Get(UID uid) const {
        return InterfacePtr<I>(UIDRef(fDB, uid));
    }
    // Sets a cell's text (replacing what it holds).
    void SetCell(UID table, GridAddress cell, const std::u16string& text);
    std::u16string CellText(UID table, GridAddress cell);
    std::u16string All(const UIDRef& story);
    // The tables read in a saved copy opened afresh: measured from scratch.
    // Read the live document before, so that nothing the save or the open
    // does can stand in for a note an edit failed to make.
    Reading ReadAfresh(const std::vector<UID>& tables);
    // Compares the live reading, taken first, with a saved copy opened
    // afresh; then the live document, read again, must answer the same:
    // the copy's save and open must leave the live composition as it was.
    // Empty when all agree.
    std::string CompareWithACopy(const std::vector<UID>& tables, const Reading& live);
    std::vector<UID> frames;
};

}  // namespace hosttest
