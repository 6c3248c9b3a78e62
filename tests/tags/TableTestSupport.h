// The table tag's world: a story of linked frames from the table kit, a
// retrieval service whose table and plug-in answers a test sets, and tables
// built row by row.
#pragma once

#include "logic/data/dtpTable.h"
#include "logic/model/dtpPageItemText.h"
#include "logic/place/dtpTableMount.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/tags/dtpTableRef.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/support/model/FakeTableKit.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tabletest {

// Rows of cells with text, each row with the cells' count; widths of unit 3.
inline dtpTable makeTable(std::size_t rows, std::size_t columns, double columnWidth = 50.0)
{
    dtpTable table;
    table.fValid = true;
    table.fTableType = dtpAttribID(L"T-PRICES");
    for (std::size_t c = 0; c < columns; ++c) {
        dtpTable::Column column;
        column.fWidth = {3, columnWidth};
        table.fColumns.push_back(column);
    }
    for (std::size_t r = 0; r < rows; ++r) {
        dtpTable::Row row;
        for (std::size_t c = 0; c < columns; ++c) {
            dtpTable::Cell cell;
            cell.fContent = L"c" + std::to_wstring(r) + L"." + std::to_wstring(c);
            cell.fRowSpan = 1;
            cell.fColSpan = 1;
            row.fCells.push_back(cell);
        }
        table.fRows.push_back(row);
    }
    return table;
}

// The rows [first, end) of the table as a table of their own.
inline dtpTable rowsOf(const dtpTable& table, std::size_t first, std::size_t end)
{
    dtpTable part = table;
    part.fRows.assign(table.fRows.begin() + static_cast<std::ptrdiff_t>(first),
                      table.fRows.begin() + static_cast<std::ptrdiff_t>(end));
    return part;
}

class TableRetrieval : public dtpObjectRetrievalInterface {
public:
    TableRetrieval() : fPrevious(install(this)) {}
    ~TableRetrieval() override { install(fPrevious); }

    bool getTableValue(const dtpContextID&, const dtpWorkspaceID&, const dtpTOVAObjectRef&, const dtpAttribID&,
                       const std::wstring&, const std::wstring&, dtpTable& table) override
    {
        ++fTableReads;
        table = fTable;
        return true;
    }
    bool tableMounted(const dtpObjectDetailRequest&, const dtpTableMount::Request& mount,
                      dtpTableMount::Response& response) override
    {
        fRequests.push_back(mount);
        if (!fPlugin)
            return false;
        response = fPlugin(mount);
        return true;
    }

    dtpTable fTable;
    int fTableReads = 0;
    std::function<dtpTableMount::Response(const dtpTableMount::Request&)> fPlugin;
    std::vector<dtpTableMount::Request> fRequests;

private:
    dtpObjectRetrievalInterface* fPrevious;
};

inline dtpTableMount::Response reply(std::int32_t pagination, const dtpTable& table = dtpTable(),
                                     const std::wstring& state = L"")
{
    dtpTableMount::Response response;
    response.fPaginationReply = pagination;
    response.fTable = table;
    response.fState = state;
    return response;
}

inline const std::wstring kTagText = L"<TOVATABLE O=\"P-1\" OT=\"Product\" TT=\"T-PRICES\" />";

inline dtpXMLElement tagElement()
{
    dtpXMLElement tag;
    tag.parse(kTagText);
    return tag;
}

// A story of frames over the kit, the test log and alerts.
class TableTest : public servertest::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        fPlatform.fWorkspace.fTableFit = false;
    }
    void TearDown() override
    {
        fFactory.reset();
        fWorld.reset();
        ServerTest::TearDown();
    }
    void makeStory(std::size_t frames, double height, const std::wstring& text)
    {
        fFactory.reset();
        fWorld = std::make_unique<fakes::FakeTableStory>(fModel, frames, height, text);
        fFactory = std::make_unique<fakes::FakeTableFactory>(*fWorld);
    }
    // A tag placing the table from a first part of firstRows rows in the frame.
    std::unique_ptr<dtpTableRef> placedTag(const dtpTable& table, std::size_t frame, std::int32_t index,
                                           std::uint32_t firstRows)
    {
        auto tag = std::make_unique<dtpTableRef>(tagElement(), nullptr);
        const std::uint32_t uid = fWorld->insertPart(frame, table, *tag, index, static_cast<std::int32_t>(firstRows));
        tag->fTablePageItem = tagTableModel().createPageItem(fModel.identity(uid));
        tag->mountedTable() = dtpMountedTable(table);
        tag->fEndRow = firstRows;
        return tag;
    }

    fakes::FakeDocumentModel fModel;
    std::unique_ptr<fakes::FakeTableStory> fWorld;
    std::unique_ptr<fakes::FakeTableFactory> fFactory;
    TableRetrieval fRetrieval;
};

}  // namespace tabletest
