// The table and inline item iterator over stand-in stories.
#include "IteratorTestSupport.h"

#include "host/LayoutCmds.h"
#include "logic/indesign/text/inTOVAPageItemTableIterator.h"
#include "logic/model/dtpPageItem.h"

namespace indesigntest {
namespace {

using host::UID;
using host::UIDRef;
using O = dtpPageItemIteratorOptions;

using Entry = std::pair<std::uint32_t, std::int32_t>;  // UID, text index

std::vector<Entry> entries(inTOVAPageItemTableIterator& items) {
    std::vector<Entry> out;
    while (items.next())
        out.emplace_back(items.getCurrentItem().GetUID().Get(), items.getTextIndex());
    return out;
}

class TableIterator : public IteratorTest {
protected:
    void SetUp() override {
        IteratorTest::SetUp();
        db = host::DocumentBuilder().Spreads({1}).Build();
        ASSERT_NE(db, nullptr);
    }
    // Threaded text frames 300 x height on page 0; the story.
    UIDRef thread(int count, double height) {
        frames.clear();
        for (int i = 0; i < count; ++i) {
            const double top = 10 + i * (height + 10);
            frames.push_back(host::AddTextFrame(db, 0, {10, top, 310, top + height}));
            if (i > 0) {
                EXPECT_EQ(host::TextCmds::LinkFrames(UIDRef(db, frames[frames.size() - 2]), UIDRef(db, frames.back())),
                          host::kSuccess);
            }
        }
        return host::StoryOf(db, frames.front());
    }
    // The anchor of a table frame, or of the inline item that holds a frame.
    std::int32_t anchorOf(UID item) const {
        host::InterfacePtr<host::IOwnedItem> owned(UIDRef(db, item));
        if (owned)
            return owned->GetTextIndex();
        host::InterfacePtr<host::IHierarchy> hierarchy(UIDRef(db, item));
        host::InterfacePtr<host::IOwnedItem> parent(UIDRef(db, hierarchy ? hierarchy->GetParentUID() : UID()));
        return parent ? parent->GetTextIndex() : -1;
    }

    std::vector<UID> frames;
};

TEST_F(TableIterator, ATableOverThreeFramesGivesAnEntryPerPartOrOnePerTable) {
    const UIDRef story = thread(3, 100);
    ASSERT_TRUE(host::SetStoryText(story, u"ab"));
    const UID table = insertTable(story, 1, 12, 20);  // five rows a frame
    const UID parts[] = {part(table, 0), part(table, 1), part(table, 2)};
    ASSERT_TRUE(parts[2].IsValid());
    const std::int32_t indices[] = {anchorOf(parts[0]), anchorOf(parts[1]), anchorOf(parts[2])};
    EXPECT_EQ(indices[0], 1);

    StoryTextHelper whole(UIDRef(db, frames[0]), story);
    const O perPart(1, 1, 0, 1, 0, 0, 0, 0, 0, 0);
    inTOVAPageItemTableIterator items(perPart);
    items.setTextHelper(&whole);
    EXPECT_EQ(entries(items), (std::vector<Entry>{{parts[0].Get(), indices[0]},
                                                 {parts[1].Get(), indices[1]},
                                                 {parts[2].Get(), indices[2]}}));
    EXPECT_FALSE(items.next());  // stays at its end

    const O perTable(1, 1, 0, 1, 0, 0, 1, 0, 0, 0);
    inTOVAPageItemTableIterator tables(perTable);
    tables.setTextHelper(&whole);
    EXPECT_EQ(entries(tables), (std::vector<Entry>{{table.Get(), indices[0]}}));

    // Each frame yields the part it shows: the range is the frame's.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        inTOVAPageItemTableIterator frame(perPart);
        frame.setTextFrame(UIDRef(db, frames[static_cast<std::size_t>(i)]));
        EXPECT_EQ(entries(frame), (std::vector<Entry>{{parts[i].Get(), indices[i]}}));
    }
    inTOVAPageItemTableIterator second(perTable);
    second.setTextFrame(UIDRef(db, frames[1]));  // the table's anchor is not in it
    EXPECT_FALSE(second.next());
}

TEST_F(TableIterator, TheRangeKeepsAnAnchorAtItsStartAndLeavesOneAtItsEnd) {
    const UIDRef story = thread(1, 300);
    ASSERT_TRUE(host::SetStoryText(story, u"abcd"));
    const UID table = insertTable(story, 2, 1);
    const std::int32_t anchor = anchorOf(firstPart(table));
    const O options(1, 1, 0, 1, 0, 0, 0, 0, 0, 0);
    struct Case {
        const char* name;
        std::int32_t start, end;
        std::size_t expected;
    } cases[] = {
        {"anchor at the start", anchor, anchor + 3, 1},
        {"anchor at the end", 0, anchor, 0},
        {"empty range", anchor, anchor, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoryTextHelper range(UIDRef(db, frames[0]), story);
        range.fStart = c.start;
        range.fEnd = c.end;
        inTOVAPageItemTableIterator items(options);
        items.setTextHelper(&range);
        EXPECT_EQ(entries(items).size(), c.expected);
    }
}

TEST_F(TableIterator, InlineItemsInTagsAndCellsNeedTheirFlag) {
    const UIDRef story = thread(1, 300);
    ASSERT_TRUE(host::SetStoryText(story, u"abcdef"));
    const UID inTag = host::AddInlineFrame(story, 2, 10, 10);
    const UID afterTag = host::AddInlineFrame(story, 4, 10, 10);  // "ab" U+FFFC "c" U+FFFC "def"
    mark(story, L"TOVAREF", 1, 4, {{L"O", L"1"}});             // around "b", the first item and "c"
    const std::int32_t tagLast = 5;
    ASSERT_EQ(storyText(story).substr(0, 7), u"a\uFEFFb\uFFFCc\uFEFF\uFFFC");
    ASSERT_EQ(anchorOf(afterTag), tagLast + 1);

    struct Case {
        const char* name;
        O options;
        bool cell;
        std::vector<Entry> expected;
    };
    const Case cases[] = {
        {"tag contents skipped", O(1, 0, 0, 0, 0, 0, 0, 0, 0, 0), false, {{afterTag.Get(), 6}}},
        {"tag contents too", O(0, 1, 0, 0, 0, 0, 0, 0, 1, 0), false, {{inTag.Get(), 3}, {afterTag.Get(), 6}}},
        {"no frames asked for", O(0, 0, 0, 1, 0, 0, 0, 0, 1, 0), false, {}},
        {"a cell's text", O(1, 1, 0, 0, 0, 0, 0, 0, 0, 0), true, {}},
        {"a cell's text with the flag", O(1, 1, 0, 0, 0, 0, 0, 0, 1, 0), true,
         {{inTag.Get(), 3}, {afterTag.Get(), 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoryTextHelper text(UIDRef(db, frames[0]), story);
        if (c.cell)
            text.fCellOrigins = {L"0:0"};
        inTOVAPageItemTableIterator items(c.options);
        items.setTextHelper(&text);
        EXPECT_EQ(entries(items), c.expected);
    }
}
// Tables and inline items listed together answer as the two lists made
// apart, frame by frame, except the items anchored in the cells of a table
// listed too, which are reached through its entries: one reading of the
// frame's range serves both, and a frame without inline items skips its
// story's tags.
TEST_F(TableIterator, TablesAndInlineItemsTogetherAreTheTwoListsMadeApart) {
    const UIDRef story = thread(3, 100);
    ASSERT_TRUE(host::SetStoryText(story, u"abcdefgh"));
    const UID table = insertTable(story, 1, 8, 20);  // over the first two frames
    host::AddInlineFrame(story, 3, 10, 10);
    host::AddInlineFrame(story, 5, 10, 10);
    // One in a cell of the last row, which a later frame shows.
    const UID inLastRow = host::AddInlineFrame(
        story, host::InterfacePtr<host::ITableModel>(UIDRef(db, table))->GetCellTextStart({7, 0}), 10, 10);
    const std::int32_t last = static_cast<std::int32_t>(storyText(story).size()) - 1;
    mark(story, L"TOVAREF", 2, 4, {{L"O", L"1"}});
    host::AddInlineFrame(story, last, 10, 10);  // in the last frame, after the table's rows
    mark(story, L"TOVAREF", last - 2, last - 1, {{L"O", L"2"}});
    ASSERT_TRUE(part(table, 1).IsValid());

    struct Case {
        const char* name;
        O together, tables, inlines;
    };
    const Case cases[] = {
        {"per part", O(1, 1, 0, 1, 0, 0, 0, 0, 0, 0), O(0, 0, 0, 1, 0, 0, 0, 0, 0, 0), O(1, 1, 0, 0, 0, 0, 0, 0, 0, 0)},
        {"per table", O(1, 1, 0, 1, 0, 0, 1, 0, 0, 0), O(0, 0, 0, 1, 0, 0, 1, 0, 0, 0), O(1, 1, 0, 0, 0, 0, 1, 0, 0, 0)},
        {"tag contents too", O(0, 1, 0, 1, 0, 0, 0, 0, 1, 0), O(0, 0, 0, 1, 0, 0, 0, 0, 1, 0),
         O(0, 1, 0, 0, 0, 0, 0, 0, 1, 0)},
    };
    host::InterfacePtr<host::ITableTextContainer> tableText(UIDRef(db, table));
    ASSERT_TRUE(tableText);
    const auto inCells = [&](const Entry& entry) {
        return tableText->GetTextIndex() < entry.second &&
               entry.second < tableText->GetTextIndex() + tableText->GetTextSpan() - 1;
    };
    ASSERT_TRUE(part(table, 1).IsValid());
    // Whether the frame shows a part of the table: an entry per table is the
    // first part's, and what the cells of its other parts hold is reached
    // through it too.
    const O perPart(0, 0, 0, 1, 0, 0, 0, 0, 0, 0);
    std::size_t listed = 0;
    std::size_t inCellsApart = 0;  // items in cells that only the listing without tables hands out
    bool lastRowLeftOut = false;   // by a later frame than the table's first, listing per table
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(std::string(c.name) + ", frame " + std::to_string(i));
            const UIDRef frame(db, frames[i]);
            inTOVAPageItemTableIterator together(c.together), tables(c.tables), inlines(c.inlines);
            together.setTextFrame(frame);
            tables.setTextFrame(frame);
            inlines.setTextFrame(frame);
            std::vector<Entry> apart = entries(tables);
            inTOVAPageItemTableIterator parts(perPart);
            parts.setTextFrame(frame);
            const bool tableShown = !entries(parts).empty();
            for (const Entry& entry : entries(inlines)) {
                if (tableShown && inCells(entry)) {
                    ++inCellsApart;
                    lastRowLeftOut |= i > 0 && c.together.fAnchoredTablesOnly && entry.first == inLastRow.Get();
                } else {
                    apart.push_back(entry);
                }
            }
            const std::vector<Entry> both = entries(together);
            EXPECT_EQ(both, apart);
            listed += both.size();
        }
    }
    EXPECT_GE(listed, 6u);        // the layout has something to list in each case
    EXPECT_GE(inCellsApart, 2u);  // and items in the cells of a listed table
    EXPECT_TRUE(lastRowLeftOut);
}

// Only elements whose name starts with "TOVA" hide the items inside them.
TEST_F(TableIterator, OnlyTOVAElementsHideTheirInlineItems) {
    const std::pair<const wchar_t*, bool> names[] = {
        {L"TOVA", true}, {L"TOVATABLE", true}, {L"TOV", false}, {L"tovaref", false}, {L"XTOVA", false}, {L"T", false}};
    for (const auto& [name, hidden] : names) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        const UIDRef story = thread(1, 300);
        ASSERT_TRUE(host::SetStoryText(story, u"abcdef"));
        const UID item = host::AddInlineFrame(story, 2, 10, 10);
        mark(story, name, 1, 4, {{L"O", L"1"}});
        StoryTextHelper text(UIDRef(db, frames[0]), story);
        const O options(1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        inTOVAPageItemTableIterator items(options);
        items.setTextHelper(&text);
        const std::vector<Entry> expected =
            hidden ? std::vector<Entry>() : std::vector<Entry>{{item.Get(), anchorOf(item)}};
        EXPECT_EQ(entries(items), expected);
    }
}

TEST_F(TableIterator, DeletedEntriesAreSkippedAndModelItemsAreMade) {
    const UIDRef story = thread(1, 300);
    ASSERT_TRUE(host::SetStoryText(story, u"abcdef"));
    const UID first = host::AddInlineFrame(story, 1, 10, 10);
    const UID second = host::AddInlineFrame(story, 3, 10, 10);
    const UID third = host::AddInlineFrame(story, 5, 10, 10);
    const O options;
    inTOVAPageItemTableIterator items(options);
    items.setTextFrame(UIDRef(db, frames[0]));
    ASSERT_TRUE(items.next());
    std::unique_ptr<dtpPageItem> item = items.getPageItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getTypeName(), "ASSET");
    EXPECT_EQ(items.getSpreadIndex(), 0);
    EXPECT_EQ(items.getPageIndex(), 0);
    ASSERT_EQ(host::TextCmds::DeleteText(story, anchorOf(second), 1), host::kSuccess);
    ASSERT_TRUE(items.next());
    EXPECT_EQ(items.getCurrentItem().GetUID(), third);
    EXPECT_FALSE(items.next());
    (void)first;

    items.setTextFrame(UIDRef::gNull);
    EXPECT_FALSE(items.next());
    inTOVAPageItemTableIterator fresh(options);
    EXPECT_FALSE(fresh.next());
}

}  // namespace
}  // namespace indesigntest
