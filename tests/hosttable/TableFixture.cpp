/*
 * Builds threaded frames and tables for tests and turns what the layout answers about a table into
 * lines of text, grouped by section. ReadTables gathers such a reading, Difference finds the first
 * line where two of them part, and CompareWithACopy sets a live reading against one from a saved
 * and reopened copy. Because readings are compared as text, numbers have to be written exactly and
 * entries in a fixed order.
 */
#include "TableFixture.h"

#include "host/Layout.h"

#include <algorithm>
#include <cstdio>

namespace hosttest {
namespace {

// Seventeen significant digits tell any two different finite doubles apart, so equal strings mean
// equal measures, with no tolerance; 0.1 comes out as 0.10000000000000001. The longest such number
// takes 24 characters, which fits the buffer.
std::string N(PMReal v) {
    char out[32];
    std::snprintf(out, sizeof out, "%.17g", static_cast<double>(v));
    return out;
}
std::string At(const GridAddress& a) { return std::to_string(a.row) + "," + std::to_string(a.col); }

// Indexed by Section, so the names must stay in the enum's order. A section added without a name
// would leave a null pointer here, from which Difference would build a std::string.
constexpr const char* kSectionNames[kSectionCount] = {"row heights", "overset cells", "cell texts", "parts",
                                                      "cell lines",  "table lines",   "story"};

std::vector<GridAddress> Anchors(const ITableModel& model) {
    std::vector<GridAddress> out;
    for (GridAddress a = model.NextCell({0, -1}); a.IsValid(); a = model.NextCell(a))
        out.push_back(a);
    return out;
}

void Read(IDataBase* db, UID table, Section section, std::vector<std::string>& out) {
    InterfacePtr<ITableModel> model(UIDRef(db, table), kTableModelIID);
    InterfacePtr<ITableGeometry> geo(UIDRef(db, table), kTableGeometryIID);
    InterfacePtr<ITableLayout> layout(UIDRef(db, table), kTableLayoutIID);
    const std::int32_t rows = model->GetTotalRows().count;
    switch (section) {
        case kHeights:
            for (std::int32_t r = 0; r < rows; ++r)
                out.push_back("row " + std::to_string(r) + " " + N(geo->GetRowHeight(r)));
            out.push_back("total " + N(geo->GetTotalHeight()) + " x " + N(geo->GetTotalWidth()));
            break;
        case kOverset: {
            // The line is written even when no cell is overset, so a cell that becomes overset
            // shows as a changed list and not as an entry without a counterpart.
            std::string cells = "overset:";
            for (const GridAddress& a : Anchors(*model))
                if (layout->IsCellOverset(a))
                    cells += " " + At(a);
            out.push_back(std::move(cells));
            break;
        }
        case kCells:
            for (const GridAddress& a : Anchors(*model)) {
                const std::int32_t start = model->GetCellTextStart(a);
                out.push_back("cell " + At(a) + " text " + std::to_string(start) + "+" +
                              std::to_string(model->GetCellTextLength(a)) + " holds " +
                              At(model->GetCellAtIndex(start)));
            }
            break;
        case kParts:
            out.push_back(std::to_string(layout->GetPartCount()) + " parts");
            for (int k = 0; k < layout->GetPartCount(); ++k) {
                InterfacePtr<ITableFrame> part(UIDRef(db, layout->GetNthFrame(k)), kTableFrameIID);
                const PMPoint topLeft = part->GetInnerToPasteboard().Transform(PMPoint{0, 0});
                // Takes in the rows that the body range leaves out, such as a repeated header.
                // With one header row and a body of 1+9, which is rows 1 to 9, the list runs from
                // 0 to 9.
                std::string rowsShown;
                for (std::int32_t r : part->GetRows()) {
                    rowsShown += ' ';
                    rowsShown += std::to_string(r);
                    rowsShown += ':';
                    rowsShown += N(part->GetRowHeight(r));
                }
                out.push_back("part " + std::to_string(k) + " body " + std::to_string(part->GetBodyRows().start) + "+" +
                              std::to_string(part->GetBodyRows().count) + (part->IsLastPart() ? " last" : "") +
                              " column " + std::to_string(part->GetTextFrameUID().Get()) + " at " + N(topLeft.x) + "," +
                              N(topLeft.y) + " height " + N(part->GetBounds().Height()) + " text " +
                              std::to_string(part->GetTextIndex()) + " rows" + rowsShown);
            }
            break;
        case kCellLines:
            for (int k = 0; k < layout->GetPartCount(); ++k) {
                InterfacePtr<ITableFrame> part(UIDRef(db, layout->GetNthFrame(k)), kTableFrameIID);
                // Every cell is offered to every part and skipped where the part gives no lines
                // for it, so the entries also record which part holds which cell.
                for (const GridAddress& a : Anchors(*model)) {
                    PMPoint origin;
                    PMRect area;
                    std::vector<WaxLine> lines;
                    if (!part->GetCellLines(a, &origin, &lines))
                        continue;
                    part->GetCellArea(a, &area);
                    std::string text = "part " + std::to_string(k) + " cell " + At(a) + " area " + N(area.top) + "-" +
                                       N(area.bottom) + " origin " + N(origin.x) + "," + N(origin.y);
                    for (const WaxLine& l : lines) {
                        text += " | " + std::to_string(l.textStart) + "+" + std::to_string(l.span) + " x " + N(l.x) +
                                " top " + N(l.top) + " base " + N(l.baseline) + " h " + N(l.height) + " w " +
                                N(l.widthWithout);
                        // The widths of single glyphs show a change that leaves the line's start,
                        // span and total width alone.
                        for (const WaxRun& run : l.runs) {
                            text += " [" + std::to_string(run.textStart);
                            for (PMReal g : run.glyphWidths) {
                                text += ' ';
                                text += N(g);
                            }
                            text += "]";
                        }
                    }
                    out.push_back(std::move(text));
                }
            }
            break;
        case kTableLines: {
            InterfacePtr<ITextModel> story(model->GetStoryRef(), kTextModelIID);
            const auto& lines = story->GetWaxLines();
            for (std::size_t k = 0; k < lines.size(); ++k) {
                const WaxLine& l = lines[k];
                if (!(l.table == table))
                    continue;
                const PMPoint at = story->GetWaxLineMatrix(static_cast<int>(k)).Transform(PMPoint{0, 0});
                out.push_back("line " + std::to_string(k) + " " + std::to_string(l.textStart) + "+" +
                              std::to_string(l.span) + " in " + std::to_string(l.frameIndex) + " (" +
                              std::to_string(l.column.Get()) + ") top " + N(l.top) + " h " + N(l.height) + " base " +
                              N(l.baseline) + " w " + N(l.widthWithout) + " at " + N(at.x) + "," + N(at.y));
            }
            break;
        }
        case kStory: {
            InterfacePtr<ITextModel> story(model->GetStoryRef(), kTextModelIID);
            out.push_back("composed to " + std::to_string(story->GetComposedEnd()) + " of " +
                          std::to_string(story->TotalLength()) + " in " + std::to_string(story->GetWaxLines().size()) +
                          " lines");
            InterfacePtr<IFrameList> frames(UIDRef(db, story->GetFrameListUID()), kFrameListIID);
            for (UID c : frames->GetFrames()) {
                InterfacePtr<ITextFrameColumn> column(UIDRef(db, c), kTextFrameColumnIID);
                out.push_back("column " + std::to_string(c.Get()) + " shows " + std::to_string(column->GetTextStart()) +
                              "+" + std::to_string(column->GetTextSpan()));
            }
            // Where each item anchored in the story stands, those in cells among them.
            for (UID owned : story->GetOwnedItems(0, story->TotalLength())) {
                InterfacePtr<IHierarchy> h(UIDRef(db, owned), kHierarchyIID);
                if (!h || h->GetChildCount() == 0)
                    continue;
                const PMRect r = Geometry::GetBoundsInPasteboard(UIDRef(db, h->GetChildUID(0)));
                out.push_back("inline " + std::to_string(owned.Get()) + " at " + N(r.left) + "," + N(r.top) + " " +
                              N(r.right) + "," + N(r.bottom));
            }
            break;
        }
        case kSectionCount:
            break;
    }
}

}  // namespace

Reading ReadTables(IDataBase* db, const std::vector<UID>& tables, const Order& order) {
    Reading out;
    for (int s : order)
        for (UID table : tables) {
            // Entries go to the section's own slot whatever the order of reading, so readings
            // taken in different orders can be compared.
            auto& section = out[static_cast<std::size_t>(s)];
            if (tables.size() > 1)
                section.push_back("table " + std::to_string(table.Get()));
            Read(db, table, static_cast<Section>(s), section);
            // The tables share one story, so reading it through the first is enough; the others
            // would only repeat it.
            if (s == kStory)
                break;
        }
    return out;
}

std::string Difference(const Reading& a, const Reading& b, const char* aName, const char* bName) {
    for (std::size_t s = 0; s < kSectionCount; ++s) {
        // Runs to the longer of the two, so an extra entry on either side counts as a difference
        // and is shown against "(nothing)".
        for (std::size_t k = 0; k < std::max(a[s].size(), b[s].size()); ++k) {
            const std::string x = k < a[s].size() ? a[s][k] : "(nothing)", y = k < b[s].size() ? b[s][k] : "(nothing)";
            if (x != y)
                return std::string(kSectionNames[s]) + ": " + aName + " \"" + x + "\", " + bName + " \"" + y + "\"";
        }
    }
    return {};
}

void TableTest::SetUp() {
    TextTest::SetUp();
    // Heights worked out by hand in the tests rely on this size: a line of 10 pt text is 12 deep,
    // and with insets of 4 above and below a row is 20.
    DefaultSize(10);
}

// For a height of 200 the frames run from 20 to 220, 230 to 430 and 440 to 640. The earlier list
// is dropped first, so frames[0] is the head of the latest thread. The count must be at least 1,
// since the first frame is read at the end.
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
    // The start still holds after the deletion, as only text from there on is removed. Replacing
    // text takes two commands, while filling an empty cell takes one, which matters to a test that
    // undoes it.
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

Reading TableTest::ReadAfresh(const std::vector<UID>& tables) {
    const std::string path = Path("measure.qdoc");
    Reading out;
    // Stands in the result until the copy has been read, so a failed save or open comes back as a
    // readable difference.
    out[kHeights].push_back("the copy could not be saved and opened");
    UIDRef fresh;
    if (DocUtils::SaveACopy(LayoutUtils::GetDocument(fDB), IDFile(path)) != kSuccess ||
        DocUtils::OpenDocument({IDFile(path), kSuppressUI}, &fresh) != kSuccess)
        return out;
    // The same UIDs are looked up in the copy's database, so this relies on a saved copy keeping
    // them. The reading holds only strings, so the copy can be closed before it is returned.
    out = ReadTables(fresh.GetDataBase(), tables);
    EXPECT_EQ(DocUtils::CloseDocument(fresh), kSuccess);
    return out;
}

std::string TableTest::CompareWithACopy(const std::vector<UID>& tables, const Reading& live) {
    // The caller's reading is compared with the copy first; only if they agree is the live
    // document read again.
    if (std::string diff = Difference(live, ReadAfresh(tables)); !diff.empty())
        return diff;
    return Difference(ReadTables(fDB, tables), live, "after the copy was opened", "before");
}

}  // namespace hosttest
