// Tables written compactly, and a host that records alerts, for the table
// model tests.
#pragma once

#include "logic/core/dtpPlatformServices.h"
#include "logic/data/dtpTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

class AlertRecorder : public dtpPlatformServices {
public:
    bool isServerSession() override { return false; }
    void showAlert(AlertKind, const std::wstring& text) override { fAlerts.push_back(text); }
    std::vector<std::wstring> fAlerts;
};

class TableTest : public ::testing::Test {
protected:
    void SetUp() override { fScope = std::make_unique<dtpScopedPlatformServices>(fHost); }
    void TearDown() override { fScope.reset(); }

    AlertRecorder fHost;
    std::unique_ptr<dtpScopedPlatformServices> fScope;
};

// Rows separated by '|', cells by blanks, each cell "<rowspan>x<colspan>"; a
// cell's content is its position "r.k". Every column is 10 wide in unit 1.
inline dtpTable tableFrom(size_t columns, const std::string& layout)
{
    dtpTable table;
    for (size_t c = 0; c < columns; ++c) {
        dtpTable::Column column;
        column.fWidth.fUnit = 1;
        column.fWidth.fSize = 10;
        table.fColumns.push_back(column);
    }
    std::stringstream rows(layout);
    std::string rowText;
    int r = 0;
    while (std::getline(rows, rowText, '|')) {
        dtpTable::Row row;
        std::stringstream cells(rowText);
        std::string cellText;
        int k = 0;
        while (cells >> cellText) {
            dtpTable::Cell cell;
            cell.fRowSpan = std::stoi(cellText.substr(0, cellText.find('x')));
            cell.fColSpan = std::stoi(cellText.substr(cellText.find('x') + 1));
            cell.fContent = std::to_wstring(r) + L"." + std::to_wstring(k++);
            row.fCells.push_back(cell);
        }
        table.fRows.push_back(row);
        ++r;
    }
    return table;
}

// Each row's column cells as the contents they refer to, "-" for none.
inline std::string columnCellsOf(const dtpTable& table)
{
    std::string out;
    for (const dtpTable::Row& row : table.fRows) {
        if (!out.empty())
            out += '|';
        std::string line;
        for (const dtpTable::CellIndex& index : row.fColumnCells) {
            const dtpTable::Cell* cell = table.cellAt(index);
            if (!line.empty())
                line += ' ';
            line += cell ? std::string(cell->fContent.begin(), cell->fContent.end()) : "-";
        }
        out += line;
    }
    return out;
}

// The layout of the table in the form tableFrom reads.
inline std::string spansOf(const dtpTable& table)
{
    std::string out;
    for (size_t r = 0; r < table.fRows.size(); ++r) {
        if (r)
            out += '|';
        std::string line;
        for (const dtpTable::Cell& cell : table.fRows[r].fCells) {
            if (!line.empty())
                line += ' ';
            line += std::to_string(cell.fRowSpan) + "x" + std::to_string(cell.fColSpan);
        }
        out += line;
    }
    return out;
}
