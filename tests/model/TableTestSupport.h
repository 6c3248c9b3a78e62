// A started log writing the table item's categories down to the finest
// level, the fakes kit's document with the table kit over it, and the
// questions about page items answered by the test.
#pragma once

#include "logic/data/dtpTable.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/model/dtpPageItemTable.h"
#include "logic/tags/dtpTableRef.h"
#include "tests/log/LogTestSupport.h"
#include "tests/support/model/FakeTablePageItemKit.h"

#include <memory>
#include <string>
#include <vector>

class TableTest : public LogTest {
protected:
    void SetUp() override {
        LogTest::SetUp();
        std::string rules = extraOptions();
        for (const char* category : {"dtpPageItemTable", "TableMountPlugin", "layerAction", "logic/model/dtpPageItemTable.cpp",
                                     "logic/model/dtpPageItemTableCompare.cpp", "logic/model/dtpPageItemTableUpdate.cpp"})
            rules += std::string("\t<dtpLogRule category=\"") + category + "\" level=\"finest\" target=\"main\" />\n";
        startWith("skipHeader=\"1\"", rules);
        questions = std::make_unique<fakes::FakeTableQuestions>();
        dtpUpdateCounts::instance().reset();
    }
    void TearDown() override {
        questions.reset();
        dtpUpdateCounts::instance().reset();
        LogTest::TearDown();
    }
    // Further lines of the log options.
    virtual std::string extraOptions() const { return ""; }

    int logged(const std::string& text) const {
        int count = 0;
        for (const std::string& line : lines(outLog()))
            count += line.find(text) != std::string::npos;
        return count;
    }
    // The log lines that hold the text.
    std::vector<std::string> loggedLines(const std::string& text) const {
        std::vector<std::string> found;
        for (const std::string& line : lines(outLog()))
            if (line.find(text) != std::string::npos)
                found.push_back(line);
        return found;
    }

    // A text frame of its own story with a table of rows by columns in it.
    fakes::FakeTable& addTable(std::int32_t rows, std::int32_t columns, const dtpXMLElement& tag) {
        const std::uint32_t text = model.addStory(1).front();
        fakes::FakeTable& table = tables.addTable(text, rows, columns);
        table.fTag = tag;
        return table;
    }

    fakes::FakeDocumentKit kit;
    fakes::FakeDocumentModel& model = kit.fModel;
    fakes::FakeTablePageItemKit tables{kit.fModel};
    std::unique_ptr<fakes::FakeTableQuestions> questions;
};

// A server table of rows, each with the given cells' texts.
inline dtpTable serverTable(const std::wstring& type, const std::vector<std::vector<std::wstring>>& rows) {
    dtpTable table;
    table.fTableType = dtpAttribID(type);
    for (const std::vector<std::wstring>& texts : rows) {
        dtpTable::Row& row = table.fRows.emplace_back();
        for (const std::wstring& text : texts) {
            dtpTable::Cell& cell = row.fCells.emplace_back();
            cell.fContent = text;
        }
    }
    return table;
}

// A placed table of two rows of two cells and what its cells were asked.
class TableCellUpdate : public TableTest {
protected:
    // Two rows of two cells: (0,0) A1 of P1, (0,1) A2 of P1, (1,0) A1 of P2, (1,1) free text.
    fakes::FakeTable& page() {
        fakes::FakeTable& table = addTable(2, 2, fakes::tableTag(L"T1", L"P1", L"Product"));
        table.fRows[0].fCells[0].fReferences = {fakes::cellReference(L"A1", L"P1", L"Product")};
        table.fRows[0].fCells[1].fReferences = {fakes::cellReference(L"A2", L"P1", L"Product")};
        table.fRows[1].fCells[0].fReferences = {fakes::cellReference(L"A1", L"P2", L"Product")};
        table.fRows[0].fCells[0].fText = L"a";
        table.fRows[0].fCells[1].fText = L"b";
        table.fRows[1].fCells[0].fText = L"c";
        table.fRows[1].fCells[1].fText = L"d";
        return table;
    }
    std::vector<std::string> cellUpdates() const {
        std::vector<std::string> found;
        for (const std::string& call : tables.fCellLog.fCalls)
            if (call.rfind("update", 0) == 0)
                found.push_back(call);
        return found;
    }
    dtpUpdateOptions all{true, true, true};
};


// The same table placed from the server, whose table has other values.
class TableUpdate : public TableCellUpdate {
protected:
    // The page table with the server's table placed as "PV", and the server
    // holding the same structure with other values.
    fakes::FakeTable& placed() {
        fakes::FakeTable& table = page();
        retrieval.fTable = serverTable(L"T1", {{L"A", L"B"}, {L"C", L"D"}});
        retrieval.fTable.fColumns.resize(2);
        const std::vector<dtpMountedItemRecord> references[] = {
            {fakes::cellReference(L"A1", L"P1", L"Product")}, {fakes::cellReference(L"A2", L"P1", L"Product")},
            {fakes::cellReference(L"A1", L"P2", L"Product")}, {}};
        for (int i = 0; i < 4; ++i)
            retrieval.fTable.fRows[static_cast<std::size_t>(i / 2)].fCells[static_cast<std::size_t>(i % 2)].fEntries =
                references[i];
        dtpTable shown = serverTable(L"T1", {{L"a", L"b"}, {L"c", L"d"}});
        shown.fColumns.resize(2);
        table.fTag.setAttribute(L"PV", shown.toXML());
        return table;
    }
    dtpUpdateOptions tryTables() const {
        dtpUpdateOptions options(false, false, true);
        options.fTryTableContent = true;
        return options;
    }

    fakes::FakeTableRetrieval retrieval;
};

