// A document with threaded text frames and helpers for tables in their story.
#pragma once

#include "TextFixture.h"
#include "host/table/Table.h"

namespace hosttest {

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
    std::vector<UID> frames;
};

}  // namespace hosttest
