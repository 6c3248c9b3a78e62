/*
 * Checks dtpTableName, the string-like type that table cells hold for text styles and rules, first
 * as a plain value, then as shared storage, then under concurrency. Sharing is observed by
 * comparing the addresses returned by str(), while values are compared with text that nameNumber
 * builds anew. The last test gives each thread its own table, so the names' texts are what the
 * threads have in common.
 */
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

std::wstring nameNumber(int i)
{
    return L"style " + std::to_wstring(i);
}

TEST(TableNameTest, ReadsAsTheTextItWasGiven)
{
    dtpTableName name;
    EXPECT_TRUE(name.empty());
    EXPECT_EQ(name.size(), 0u);
    EXPECT_STREQ(name.c_str(), L"");
    EXPECT_EQ(name, L"");

    name = L"Body \u00e9";
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name.size(), 6u);
    EXPECT_EQ(name, L"Body \u00e9");
    EXPECT_EQ(name, std::wstring(L"Body \u00e9"));
    EXPECT_STREQ(name.c_str(), L"Body \u00e9");
    const std::wstring& asString = name;
    EXPECT_EQ(asString, L"Body \u00e9");
    std::wstring assigned;
    assigned = name;
    EXPECT_EQ(assigned, L"Body \u00e9");
    EXPECT_EQ(name + dtpTableName(L"!"), L"Body \u00e9!");
    EXPECT_EQ(std::wstring(L"<") + name, L"<Body \u00e9");
    EXPECT_LT(dtpTableName(L"a"), dtpTableName(L"b"));
    EXPECT_GT(name, std::wstring_view(L"Body"));

    // From the text of a parsed element, which goes with its tree.
    {
        dtpXMLElement element;
        element.parse(L"<td TS=\"Head &amp; Body\" />");
        name = element.getAttributeRef(L"TS");
    }
    EXPECT_EQ(name, L"Head & Body");

    name = std::wstring();
    EXPECT_TRUE(name.empty());
    EXPECT_EQ(name, dtpTableName());
}

// Copies and equal texts share one text; every name keeps its own value
// however many others come and go, in any order.
TEST(TableNameTest, EqualTextsAreSharedAndOutliveTheirTables)
{
    dtpTableName kept;
    {
        dtpTable table;
        table.fColumns.resize(2);
        dtpTable::Row row;
        row.fCells.resize(2);
        row.fCells[0].fTextStyle = L"Body";
        // Joined at run time, so the equal text comes from a different buffer than the literal in
        // the cell before.
        row.fCells[1].fTextStyle = std::wstring(L"Bo") + L"dy";
        table.fRows.push_back(row);
        const dtpTable copy = table;
        // Comparing cell 1 of the copy with cell 0 of the original covers both copying and equal
        // texts in one check.
        EXPECT_EQ(&copy.fRows[0].fCells[1].fTextStyle.str(), &table.fRows[0].fCells[0].fTextStyle.str());

        dtpTable read;
        read.fromXML(table.toXML());
        // ASSERT stops the test here, because the lines below index the row and its cells.
        ASSERT_EQ(read.fRows.size(), 1u);
        ASSERT_EQ(read.fRows[0].fCells.size(), 2u);
        EXPECT_EQ(&read.fRows[0].fCells[0].fTextStyle.str(), &read.fRows[0].fCells[1].fTextStyle.str());
        kept = read.fRows[0].fCells[1].fTextStyle;
    }
    EXPECT_EQ(kept, L"Body");

    // More distinct texts than this thread remembers, several on one slot.
    std::vector<dtpTableName> names;
    for (int i = 0; i < 1000; ++i)
        names.emplace_back(nameNumber(i));
    // Overwrites every seventh name from the end, 999, 992 and so on down to 5, so texts are
    // released out of order. Name 992 becomes "style 4", since 992 % 13 is 4.
    for (int i = 999; i >= 0; i -= 7)
        names[size_t(i)] = nameNumber(i % 13);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(names[size_t(i)], nameNumber((999 - i) % 7 == 0 ? i % 13 : i)) << i;
    EXPECT_EQ(kept, L"Body");

    // Indices 1 and 2 were not reached by the overwriting loop, so they still hold their first
    // texts.
    dtpTableName moved = std::move(names[1]);
    EXPECT_EQ(moved, nameNumber(1));
    names[2] = names[2];
    EXPECT_EQ(names[2], nameNumber(2));
}

// Tables copied, read and dropped on several threads at once: every name
// keeps its text and every text is freed once (the sanitizer's checks).
TEST(TableNameTest, SharedBetweenThreads)
{
    auto source = std::make_unique<dtpTable>();
    source->fColumns.resize(3);
    for (int r = 0; r < 50; ++r) {
        dtpTable::Row row;
        row.fCells.resize(3);
        for (int k = 0; k < 3; ++k) {
            row.fCells[size_t(k)].fTextStyle = nameNumber(k);
            row.fCells[size_t(k)].fRuleBelow = nameNumber(r % 5);
        }
        source->fRows.push_back(std::move(row));
    }
    const std::wstring xml = source->toXML();

    std::vector<dtpTable> copies(4, *source);
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (size_t t = 0; t < copies.size(); ++t) {
        // t is captured by value because the loop changes it. Each thread touches only copies[t]
        // and wrong[t], and neither vector is resized, so no lock is needed.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                dtpTable again = copies[t];
                dtpTable read;
                read.fromXML(xml);
                for (size_t r = 0; r < read.fRows.size(); ++r) {
                    for (size_t k = 0; k < 3; ++k) {
                        const dtpTable::Cell& cell = read.fRows[r].fCells[k];
                        // Adds 1 for a cell with any mismatch.
                        wrong[t] += cell.fTextStyle != nameNumber(int(k)) || cell.fRuleBelow != nameNumber(int(r % 5)) ||
                                    again.fRows[r].fCells[k].fTextStyle != cell.fTextStyle;
                    }
                }
                // Drops the names of the previous table while other threads may be using equal
                // texts; the next round copies this parsed table.
                copies[t] = read;
            }
        });
    }
    // The threads read only copies and xml, so the source can go while they run.
    source.reset();
    for (std::thread& thread : threads)
        thread.join();
    for (size_t t = 0; t < copies.size(); ++t) {
        EXPECT_EQ(wrong[t], 0) << t;
        // Row 49 got its rule from 49 % 5, which is 4.
        EXPECT_EQ(copies[t].fRows[49].fCells[2].fRuleBelow, nameNumber(4));
    }
}

} // namespace
