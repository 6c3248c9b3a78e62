#include "TableFixture.h"

namespace hosttest {

void TableTest::SetUp() {
    TextTest::SetUp();
    DefaultSize(10);
}

UIDRef TableTest::Thread(int count, PMReal height) {
    frames.clear();
    for (int i = 0; i < count; ++i) {
        frames.push_back(Frame({20, 20 + i * (height + 10), 420, 20 + i * (height + 10) + height}));
        if (i > 0) {
            EXPECT_EQ(TextCmds::LinkFrames(UIDRef(fDB, frames[static_cast<std::size_t>(i) - 1]), UIDRef(fDB, frames.back())), kSuccess);
        }
    }
    return Story(frames.front());
}

UID TableTest::Insert(const UIDRef& story, std::int32_t index, const NewTableSpec& spec) {
    UID table;
    EXPECT_EQ(TableCmds::InsertTable(story, index, spec, &table), kSuccess);
    return table;
}

void TableTest::SetCell(UID table, GridAddress cell, const std::u16string& text) {
    auto m = TableOf(table);
    const UIDRef story = m->GetStoryRef();
    const std::int32_t start = m->GetCellTextStart(cell), length = m->GetCellTextLength(cell);
    if (length > 0) {
        ASSERT_EQ(TextCmds::DeleteText(story, start, length), kSuccess);
    }
    ASSERT_EQ(TextCmds::InsertText(story, start, text), kSuccess);
}

std::u16string TableTest::CellText(UID table, GridAddress cell) {
    auto m = TableOf(table);
    InterfacePtr<ITextModel> text(m->GetStoryRef(), kTextModelIID);
    return text->GetText(m->GetCellTextStart(cell), m->GetCellTextLength(cell));
}

std::u16string TableTest::All(const UIDRef& story) {
    InterfacePtr<ITextModel> text(story, kTextModelIID);
    return text->GetText(0, text->TotalLength());
}

}  // namespace hosttest
