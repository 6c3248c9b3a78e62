/*
 * Turns a story into lines of text, so that two states of it can be compared as plain strings.
 * StoryStructure writes what the model holds: text, runs, elements and table cells.
 * StoryComposition writes what composing made of it: lines, columns, frames and table parts. Both
 * take a database and a story UID, so the same call serves the live document and the copy that
 * ReopenedCopy saves and opens. FirstDifference then reports where the two lists part. UIDs are
 * written into the lines, so equal lists also mean equal UIDs.
 */
#include "TextState.h"

#include "host/Commands.h"
#include "host/Files.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/table/Table.h"
#include "host/text/XML.h"

#include <iomanip>
#include <set>
#include <sstream>

namespace hosttest {

namespace {

// Exact enough to tell any two layouts apart, short enough to read.
std::ostringstream out() {
    // Each caller gets a new stream, so no formatting carries over. The default six digits would
    // print 1234.5678 as 1234.57 and hide small shifts in position.
    std::ostringstream s;
    s << std::setprecision(12);
    return s;
}

// Printable ASCII passes through and any other unit becomes four hex digits, so a carriage return
// reads <000D>. This keeps a description on a single line whatever the story contains.
std::string narrow(const std::u16string& text) {
    std::string s;
    for (char16_t c : text) {
        if (c >= 0x20 && c < 0x7F) {
            s += static_cast<char>(c);
        } else {
            // Two brackets, four digits and the closing zero take seven bytes, and a 16-bit unit
            // never needs more than four digits.
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%04X>", static_cast<unsigned>(c));
            s += hex;
        }
    }
    return s;
}

// Number, text and list are written for each entry whatever kind of value it holds, so a change in
// one of them shows. A plain number 12 comes out as the key followed by "=12;".
std::string attrs(const AttrMap& map) {
    auto s = out();
    for (const auto& [key, value] : map) {
        s << key << "=" << value.number << narrow(value.text);
        for (double d : value.list) s << "," << d;
        s << ";";
    }
    return s.str();
}

// A run of ten characters from index 0 with style 5 and no overrides reads "0+10 5 {}". Run
// boundaries are part of the output, so the same formatting split into different runs counts as a
// difference.
std::string runs(const std::vector<TextRun>& list) {
    auto s = out();
    for (const TextRun& r : list) s << r.start << "+" << r.length << " " << r.style.Get() << " {" << attrs(r.overrides) << "} ";
    return s.str();
}

// Walks the tree depth first, a parent before its children, and indents one space per level. The
// depth limit ends the recursion even if the child links form a loop; a UID without an element
// adds nothing.
void element(IDataBase* db, UID uid, int depth, std::vector<std::string>& lines) {
    InterfacePtr<IIDXMLElement> e(UIDRef(db, uid), kXMLElementIID);
    if (!e || depth > 64) return;
    InterfacePtr<IXMLUtils> utils(QueryUtils<IXMLUtils>());
    std::int32_t first = -1, last = -1;
    utils->GetElementIndices(e->GetXMLReference(), &first, &last);
    auto s = out();
    s << std::string(static_cast<std::size_t>(depth), ' ') << "element " << uid.Get() << " "
      << narrow(e->GetTagString().Units()) << " content " << e->GetContent().kind << ":" << e->GetContent().item.Get()
      << " at " << first << ".." << last << " parent " << e->GetParent().fUID.Get();
    for (int i = 0; i < e->GetAttributeCount(); ++i)
        s << " " << narrow(e->GetAttributeNameAt(i).Units()) << "=" << narrow(e->GetAttributeValueAt(i).Units());
    lines.push_back(s.str());
    for (int i = 0; i < e->GetChildCount(); ++i) element(db, e->GetNthChild(i).fUID, depth + 1, lines);
}

// A story without a table list gives an empty vector, so callers can loop over the result without
// a check.
std::vector<UID> tablesOf(IDataBase* db, UID story) {
    InterfacePtr<ITableList> list(UIDRef(db, story), kTableListIID);
    return list ? list->GetTables() : std::vector<UID>{};
}

}  // namespace

// Writes to the given path and opens that file without UI. Returns the null reference if either
// step fails, so callers must test the result before using its database. The opened copy is not
// closed here.
UIDRef ReopenedCopy(IDataBase* db, const std::string& path) {
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);  // an edit refused before does not stop the save
    if (DocUtils::SaveACopy(LayoutUtils::GetDocument(db), IDFile(path)) != kSuccess) return UIDRef::gNull;
    UIDRef copy;
    if (DocUtils::OpenDocument({IDFile(path), kSuppressUI, false}, &copy) != kSuccess) return UIDRef::gNull;
    return copy;
}

std::string DescribeMatrix(const PMMatrix& m) {
    auto s = out();
    s << "[" << m.a << " " << m.b << " " << m.c << " " << m.d << " " << m.tx << " " << m.ty << "]";
    return s.str();
}

std::string DescribeLine(const WaxLine& l) {
    auto s = out();
    s << l.textStart << "+" << l.span << " frame " << l.frameIndex << " column " << l.column.Get() << " x " << l.x << " top "
      << l.top << " height " << l.height << " baseline " << l.baseline << " leading " << l.leading << " width "
      << l.widthWithout << "/" << l.widthWithTrailing << (l.endsParagraph ? " para" : "") << " table " << l.table.Get()
      << " runs";
    for (const WaxRun& r : l.runs) {
        s << " " << r.textStart << "+" << r.span << "@" << r.x << (r.lastOfLine ? "!" : "") << r.trailing << "(";
        // Single glyph widths reveal a change that leaves the total width of the line as it was.
        for (PMReal w : r.glyphWidths) s << w << " ";
        s << ")";
    }
    return s.str();
}

// A missing model yields one line saying so instead of an empty list, so a story lost on one side
// still shows as a difference.
std::vector<std::string> StoryStructure(IDataBase* db, UID story) {
    std::vector<std::string> lines;
    InterfacePtr<ITextModel> model(UIDRef(db, story), kTextModelIID);
    if (!model) return {"no story " + std::to_string(story.Get())};
    const std::int32_t total = model->TotalLength();
    lines.push_back("text " + narrow(model->GetText(0, total)));
    lines.push_back("paragraph runs " + runs(model->GetParaRuns(0, total)));
    lines.push_back("character runs " + runs(model->GetCharRuns(0, total)));
    // Attributes read one index at a time find their runs by the kept starts.
    for (std::int32_t i = 0; i < total; i += 7) {
        // Steps of seven land inside runs and paragraphs as well as on their starts. The run end
        // and paragraph length come back through the pointers, so both calls must precede the
        // output.
        auto s = out();
        std::int32_t runEnd = 0;
        const UID para = model->GetParaStyleUID(i, &runEnd);
        std::int32_t length = 0;
        const std::int32_t start = model->GetParagraphStart(i, &length);
        s << "at " << i << " paragraph " << start << "+" << length << " style " << para.Get() << " to " << runEnd << " char "
          << model->GetCharStyleUID(i).Get() << " size " << model->GetAttribute(i, kTextAttrPointSize).number << " {"
          << attrs(model->GetParaOverrides(i)) << "} {" << attrs(model->GetCharOverrides(i)) << "}";
        lines.push_back(s.str());
    }
    {
        auto s = out();
        s << "owned";
        for (UID item : model->GetOwnedItems(0, total)) s << " " << item.Get() << "@" << model->GetAnchorIndex(item);
        s << "; elements";
        // Each element is asked for its anchor twice, with false and then true, to print both ends
        // of its range.
        for (UID e : model->GetElementsIn(0, total))
            s << " " << e.Get() << "@" << model->GetAnchorIndex(e, false) << ".." << model->GetAnchorIndex(e, true);
        lines.push_back(s.str());
    }
    InterfacePtr<IXMLUtils> utils(QueryUtils<IXMLUtils>());
    {
        // The element open at each marker, its neighbours and the ends.
        auto s = out();
        s << "element at";
        // The set sorts the places and drops repeats: markers at 4 and 5 give 3, 4, 5 and 6 once
        // each. The total itself is included to test the position just past the last character.
        std::set<std::int32_t> places{0, total - 1, total};
        for (std::int32_t i = 0; i < total; ++i) {
            const char16_t c = model->GetChar(i);
            if (c == kTextChar_ZeroSpaceNoBreak || c == kTextChar_ObjectReplacementCharacter || c == kTextChar_Table)
                places.insert({i - 1, i, i + 1});
        }
        // Index -1 gets into the set when the story is empty or a marker stands at 0, and is
        // skipped here.
        for (std::int32_t i : places)
            if (i >= 0) s << " " << i << ":" << utils->GetElementAt(UIDRef(db, story), i).fUID.Get();
        lines.push_back(s.str());
    }
    InterfacePtr<IXMLReferenceData> ref(UIDRef(db, story), kXMLReferenceDataIID);
    if (ref && ref->GetReference().IsValid()) element(db, ref->GetReference().fUID, 0, lines);
    InterfacePtr<ITableList> list(UIDRef(db, story), kTableListIID);
    // Goes from each mark in the text to its table, while the loop below goes from each table to
    // its text index. Both directions are written, so a disagreement between them becomes visible.
    for (std::int32_t i = 0; i < total; ++i)
        if (model->GetChar(i) == kTextChar_Table) lines.push_back("table mark " + std::to_string(i) + ": " + std::to_string(list->GetTableAt(i).Get()));
    for (UID table : tablesOf(db, story)) {
        InterfacePtr<ITableModel> t(UIDRef(db, table), kTableModelIID);
        InterfacePtr<ITableTextContainer> text(UIDRef(db, table), kTableTextContainerIID);
        auto s = out();
        s << "table " << table.Get() << " at " << text->GetTextIndex() << "+" << text->GetTextSpan() << " rows "
          << t->GetTotalRows().count << " cols " << t->GetTotalCols().count << " header " << t->GetHeaderRows().count
          << " footer " << t->GetFooterRows().count;
        lines.push_back(s.str());
        // Starting one column before the first cell makes the first step land on that cell. The
        // walk ends at the first address the table rejects.
        for (GridAddress c = t->NextCell({0, -1}); t->IsValidCell(c); c = t->NextCell(c)) {
            auto cell = out();
            const std::int32_t start = t->GetCellTextStart(c);
            // Looks the cell up again from its own text start, so "holds" repeats the address at
            // the front of the line when the two lookups agree.
            const GridAddress at = t->GetCellAtIndex(start);
            cell << " cell " << c.row << "," << c.col << " span " << t->GetCellSpan(c).rows << "x" << t->GetCellSpan(c).cols
                 << " text " << start << "+" << t->GetCellTextLength(c) << " holds " << at.row << "," << at.col
                 << " element " << t->GetCellElement(c).fUID.Get();
            lines.push_back(cell.str());
        }
    }
    return lines;
}

std::vector<std::string> StoryComposition(IDataBase* db, UID story) {
    std::vector<std::string> lines;
    InterfacePtr<ITextModel> model(UIDRef(db, story), kTextModelIID);
    if (!model) return {"no story " + std::to_string(story.Get())};
    const auto& wax = model->GetWaxLines();
    // The position in the list serves as the line number, and the matrix is fetched by that same
    // number.
    for (std::size_t k = 0; k < wax.size(); ++k)
        lines.push_back("line " + std::to_string(k) + ": " + DescribeLine(wax[k]) + " matrix " +
                        DescribeMatrix(model->GetWaxLineMatrix(static_cast<int>(k))));
    {
        // Tells a story composed to its end from one that stopped early or still has damage, which
        // the line list alone would not show.
        auto s = out();
        s << "composed end " << model->GetComposedEnd() << " of " << model->TotalLength() << (model->IsOverset() ? " overset" : "")
          << " damaged " << model->GetFirstDamagedIndex();
        lines.push_back(s.str());
    }
    // Samples the lookup from text index to line, whose answers use the line numbers written
    // above.
    for (std::int32_t i = 0; i < model->TotalLength(); i += 11) lines.push_back("line at " + std::to_string(i) + ": " + std::to_string(model->FindWaxLine(i)));
    InterfacePtr<IFrameList> frames(UIDRef(db, model->GetFrameListUID()), kFrameListIID);
    std::vector<UID> multiColumns;
    for (UID column : frames ? frames->GetFrames() : std::vector<UID>{}) {
        InterfacePtr<ITextFrameColumn> c(UIDRef(db, column), kTextFrameColumnIID);
        auto s = out();
        s << "column " << column.Get() << " shows " << c->GetTextStart() << "+" << c->GetTextSpan() << " damaged "
          << c->GetFirstDamagedIndex() << " rect " << c->GetColumnRect().left << "," << c->GetColumnRect().top << ","
          << c->GetColumnRect().right << "," << c->GetColumnRect().bottom;
        lines.push_back(s.str());
        // Compares only with the last frame kept, so columns of frames A, A, B give A, B. This
        // relies on the columns of one frame standing together in the list.
        if (multiColumns.empty() || multiColumns.back() != c->GetMultiColumnUID()) multiColumns.push_back(c->GetMultiColumnUID());
    }
    for (UID mc : multiColumns) {
        InterfacePtr<IMultiColumnTextFrame> f(UIDRef(db, mc), kMultiColumnTextFrameIID);
        auto s = out();
        s << "frame " << f->GetSplineUID().Get() << " shows " << f->GetTextStart() << "+" << f->GetTextSpan() << " after "
          << f->GetPreviousFrame().Get() << " before " << f->GetNextFrame().Get() << " page "
          << LayoutUtils::GetPageOf(UIDRef(db, f->GetSplineUID())).Get();
        lines.push_back(s.str());
    }
    for (UID item : model->GetOwnedItems(0, model->TotalLength()))
        lines.push_back("inline " + std::to_string(item.Get()) + " " + DescribeMatrix(Geometry::InnerToPasteboardMatrix(UIDRef(db, item))));
    for (UID table : tablesOf(db, story)) {
        InterfacePtr<ITableModel> t(UIDRef(db, table), kTableModelIID);
        InterfacePtr<ITableGeometry> geo(UIDRef(db, table), kTableGeometryIID);
        InterfacePtr<ITableLayout> layout(UIDRef(db, table), kTableLayoutIID);
        auto s = out();
        s << "table " << table.Get() << " rows";
        for (std::int32_t r = 0; r < t->GetTotalRows().count; ++r) s << " " << geo->GetRowHeight(r);
        s << " width " << geo->GetTotalWidth() << " height " << geo->GetTotalHeight() << " parts " << layout->GetPartCount();
        lines.push_back(s.str());
        // Keeps the parts of this table in index order, because the cell loop below searches them
        // again for each cell.
        std::vector<InterfacePtr<ITableFrame>> parts;
        for (int i = 0; i < layout->GetPartCount(); ++i) {
            // A part's own UID is derived, not stored: told by its index.
            parts.emplace_back(UIDRef(db, layout->GetNthFrame(i)), kTableFrameIID);
            const ITableFrame& p = *parts.back();
            auto part = out();
            part << " part " << i << " index " << p.GetPartIndex() << " rows";
            for (std::int32_t r : p.GetRows()) part << " " << r;
            part << (p.IsLastPart() ? " last" : "") << " column " << p.GetTextFrameUID().Get() << " text " << p.GetTextIndex()
                 << " bounds " << p.GetBounds().Width() << "x" << p.GetBounds().Height() << " "
                 << DescribeMatrix(p.GetInnerToPasteboard());
            lines.push_back(part.str());
        }
        for (GridAddress c = t->NextCell({0, -1}); t->IsValidCell(c); c = t->NextCell(c)) {
            auto cell = out();
            cell << " cell " << c.row << "," << c.col << (layout->IsCellOverset(c) ? " overset" : "");
            // The first part that returns lines for the cell ends the search, so a cell is
            // described at most once even if several parts show it. If no part does, the line
            // stops after the address and the overset mark.
            for (std::size_t i = 0; i < parts.size(); ++i) {
                PMPoint origin;
                std::vector<WaxLine> cellLines;
                if (!parts[i]->GetCellLines(c, &origin, &cellLines)) continue;
                cell << " in part " << i << " at " << origin.x << "," << origin.y;
                for (const WaxLine& l : cellLines) cell << " | " << DescribeLine(l);
                break;
            }
            lines.push_back(cell.str());
        }
    }
    return lines;
}

// Runs to the end of the longer list, so extra lines count too: with three live lines and two
// equal ones in the copy, the third is reported against "(nothing)". An empty result means the
// lists match.
std::string FirstDifference(const std::vector<std::string>& live, const std::vector<std::string>& copy) {
    for (std::size_t k = 0; k < std::max(live.size(), copy.size()); ++k) {
        const std::string a = k < live.size() ? live[k] : "(nothing)";
        const std::string b = k < copy.size() ? copy[k] : "(nothing)";
        if (a != b) return "live: " + a + "\ncopy: " + b;
    }
    return {};
}

}  // namespace hosttest
