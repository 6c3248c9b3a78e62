// One server table cell written into a host cell: strokes from line styles
// (and the server's setting for sides without one), values as plain and
// tagged text, the cell's own element, spans, updates and image cells.
#include "host/Alerts.h"
#include "host/Builder.h"
#include "host/Session.h"
#include "host/table/Table.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "host/text/XML.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpMountedItemRecord.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/dtpTable.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/indesign/data/IinTOVALogicDocPersistData.h"
#include "logic/core/dtpInstallable.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/pageitems/inTOVAPageItemAssetHelper.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/server/dtpObjectRetrievalService.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/indesign/text/inTOVAPageItemTableHelper.h"
#include "logic/indesign/text/inTOVAPageItemTextTableCellHelper.h"
#include "logic/server/dtpAuthenticateInterface.h"
#include "tests/server/ServerTestSupport.h"
#include "TextHelperTestSupport.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The sample catalogue with the server asking for explicit strokes on sides
// without a rule.
class CellTest : public servertest::LiveServerTest {
protected:
    // Runs once for the whole suite. It copies the sample catalogue to a temporary folder, adds
    // one setting to the copy's server.json and starts a second server on that copy. The base
    // class's server is left as it is, so a test can log in to either and compare what the setting
    // changes.
    static void SetUpTestSuite() {
        LiveServerTest::SetUpTestSuite();
        // The process id in the name keeps test runs that go on at the same time out of each
        // other's folder. The folder is removed before the copy, so leftovers of a run with the
        // same id cannot mix in.
        sCatalogue = new std::string(fs::temp_directory_path() / ("quillon-cells-" + std::to_string(::getpid())));
        fs::remove_all(*sCatalogue);
        fs::copy(fs::path(testsupport::sourceDir() + "/testserver/catalogue"), *sCatalogue, fs::copy_options::recursive);
        std::ifstream in(*sCatalogue + "/server.json");
        std::stringstream text;
        text << in.rdbuf();
        std::string json = text.str();
        const std::string list = "\"configValues\": [";
        // The entry goes in directly behind the opening bracket and ends with a comma, so the list
        // must already hold at least one entry for the JSON to stay valid. The search text must
        // match the file's spelling exactly, including the space after the colon.
        json.insert(json.find(list) + list.size(), "\n    {\"name\": \"DTPSettingsTableSkipEmptyCellEntry\", \"value\": \"N\"},");
        // The stream is a temporary and closes at the end of this statement, so the whole file is
        // on disk before the server is started on the folder.
        std::ofstream(*sCatalogue + "/server.json", std::ios::trunc) << json;
        sSkipping = new testsupport::TovaTestServer();
        testsupport::TovaTestServer::Options options;
        options.catalogue = *sCatalogue;
        ASSERT_TRUE(sSkipping->start(options)) << sSkipping->error();
    }
    // Takes things down in reverse order: the server goes before the folder it was started on, and
    // the path string goes only after its last use in remove_all.
    static void TearDownTestSuite() {
        delete sSkipping;
        sSkipping = nullptr;
        fs::remove_all(*sCatalogue);
        delete sCatalogue;
        LiveServerTest::TearDownTestSuite();
    }
    // Gives each test a new one-page document with a text frame, a table of 4 rows and 3 columns
    // and a stored set of line styles. State that outlives a test, such as the log, the reported
    // names and the counters, is reset here, because several tests compare absolute counts.
    void SetUp() override {
        LiveServerTest::SetUp();
        dtpLogAccess::reset();
        startLog(rule("logic", "warning"));
        sSkipping->setFile("/" + dtpAuthenticateInterface::getBuildTimestampPath(), dtpAuthenticateInterface::getBuildDate());
        host::Session::Start();
        inTOVALogicRegistry::ensureRegistered();
        // install hands back the factory that was in place, and TearDown puts it back. That is
        // needed because fFactory is a member of the fixture and dies with it, while the installed
        // pointer would live on.
        fPrevious = dtpPageItemFactory::install(&fFactory);
        // The names already alerted are kept for the class, not for one helper object. Without
        // this reset, a name reported in an earlier test would raise no alert in a later one, and
        // the counts of 1 would fail.
        inTOVAPageItemTextTableCellHelper::resetReportedNames();
        // The counters belong to one shared instance, and the update test expects exactly 0 and
        // then 1.
        dtpUpdateCounts::instance().reset();
        fDB = host::DocumentBuilder().Spreads({1}).Build();
        const host::UID frame = host::AddTextFrame(fDB, 0, {36, 36, 536, 636});
        fStory = host::StoryOf(fDB, frame);
        host::NewTableSpec spec;
        spec.rows = 4;
        spec.cols = 3;
        // Three columns of 150 make 450, which fits the frame's 500 by 600.
        spec.columnWidth = 150;
        host::UID table;
        ASSERT_EQ(host::TableCmds::InsertTable(fStory, 0, spec, &table), host::kSuccess);
        fModel = host::UIDRef(fDB, table);
        // The document's line styles: "A" 2 pt, "B" 0.5 pt.
        dtpTOVADocDataHolder data;
        // The weights 2 and 0.5 differ from each other and from the table's own stroke of 1, so a
        // stroke test can tell which source a side took its weight from.
        data.fLineStyles.fStyles = {style(L"A", L"2"), style(L"B", L"0.5"), style(L"I", L"1"), style(L"G", L"1")};
        // "I" sets insets beside its rule, "G" names a swatch the document lacks.
        data.fLineStyles.set(L"G", 1, L"Ghost");
        // The two insets, 7 and 5, differ from each other and from the table's 4, so a mix-up of
        // sides shows in the sums that the inset test checks.
        data.fLineStyles.setNumber(L"I", 2, 7);
        data.fLineStyles.setNumber(L"I", 4, 5);
        // The styles must be in the document before the first write, since write() hands the cell
        // helper only names such as "A" and no list of styles.
        host::InterfacePtr<IinTOVALogicDocPersistData>(host::LayoutUtils::GetDocument(fDB))->setHolder(data);
        // Stands for the table's own element: write() passes it along with each cell, and values
        // take context, workspace and version from it. Tests change or remove VO here to write in
        // another version.
        fTableTag = dtpXMLElement(L"TOVATABLE");
        fTableTag.setAttribute(L"C", L"CTX-EN");
        fTableTag.setAttribute(L"W", L"WS-MAIN");
        fTableTag.setAttribute(L"VO", L"V-1");
    }
    // The previous factory goes back in first, while fFactory still exists. The session stops
    // before the base class tears down its part.
    void TearDown() override {
        dtpPageItemFactory::install(fPrevious);
        host::Session::Stop();
        LiveServerTest::TearDown();
    }
    // Builds a line style through the same element constructor that takes server data, so the
    // attributes are given as text. The colour is Black, at 100, unless the caller changes the
    // style afterwards, as SetUp does for "G".
    static dtpLineStyleMap::LineStyle style(const wchar_t* name, const wchar_t* weight) {
        dtpXMLElement st(L"ST");
        st.setAttribute(L"NA", name);
        st.setAttribute(L"WT", weight);
        st.setAttribute(L"COL", L"Black");
        st.setAttribute(L"Ct", L"100");
        return dtpLineStyleMap::LineStyle(st);
    }
    // Makes a new helper at each call, addressed by row and column. Nothing kept in a helper from
    // an earlier write can therefore hide what is really in the table.
    inTOVAPageItemTextTableCellHelper cell(int row, int column) const {
        return inTOVAPageItemTextTableCellHelper(fDB, fModel.GetUID(), row, column);
    }
    // A server table of the same shape as the host table: 4 rows, 3 columns, each column 150 wide.
    // Its cells are left at their defaults, and a test fills in those it needs.
    static dtpTable serverTable() {
        dtpTable t;
        t.fColumns.resize(3);
        for (auto& c : t.fColumns) {
            c.fWidth.fUnit = 3;
            c.fWidth.fSize = 150;
        }
        t.fRows.resize(4);
        for (std::int32_t r = 0; r < 4; ++r) {
            t.fRows[static_cast<std::size_t>(r)].fCells.resize(3);
            // Without spans, each column of a row maps to the cell with the same index, so the
            // pairs are simply row and column: row 2 gets {2,0}, {2,1}, {2,2}.
            for (std::int32_t c = 0; c < 3; ++c)
                t.fRows[static_cast<std::size_t>(r)].fColumnCells.push_back({r, c});
        }
        t.fValid = true;
        return t;
    }
    // A cell without rules, background or text style, covering one row and one column. The spans
    // are set to 1 explicitly because a span of 0 counts as invalid and is logged. fTyped is not
    // set here; tests that need a typed cell set it themselves.
    static dtpTable::Cell textCell(const std::wstring& text, std::vector<dtpMountedItemRecord> records = {}) {
        dtpTable::Cell c;
        c.fContent = text;
        c.fRowSpan = c.fColSpan = 1;
        c.fVJust = -1;
        c.fEntries = std::move(records);
        return c;
    }
    // The range is half open, counted in characters of the cell's content: in "Price: 12" the
    // record (7, 9) covers "12". The object is always P-1 and the attribute A-PRICE, which the
    // tests look for again in the written tags.
    static dtpMountedItemRecord record(int start, int end) {
        return dtpMountedItemRecord(dtpTOVAObjectRef(L"P-1", L"Product"), dtpAttribID(L"A-PRICE"), start, end, 0, L"", L"");
    }
    // Writes one cell through the overload that is given the cell and the table's tag. The default
    // server table is built anew for each call, so nothing carries over between writes, and its
    // own entry for this place is blank unless a test passes a table that holds the cell.
    void write(int row, int column, const dtpTable::Cell& c, const dtpTable& server = serverTable()) {
        inTOVAPageItemTableHelper table(fDB, fModel.GetUID());
        cell(row, column).setTableCellData(c, fTableTag, server, &table);
    }
    // Reads the stroke weight the table model now has for one side, whether it came from a written
    // line style, from an explicit zero stroke or from the table itself.
    double weight(int row, int column, host::TableSide side) const {
        return host::InterfacePtr<host::ITableModel>(fModel)
            ->GetCellAttribute({row, column}, host::StrokeAttr(side, host::kStrokeWeight))
            .number;
    }
    // Returns the cell's characters as they stand in the story, including the U+FEFF that marks
    // each end of an inline element. A tagged value is therefore two characters longer here than
    // in the server's text.
    std::wstring cellText(int row, int column) const {
        host::InterfacePtr<host::ITableModel> m(fModel);
        host::InterfacePtr<host::ITextModel> t(fStory);
        return host::WideString(t->GetText(m->GetCellTextStart({row, column}), m->GetCellTextLength({row, column}))).ToWString();
    }
    // The cell element's attributes as "name=value;".
    std::string cellElement(int row, int column) const {
        // A cell of an untagged table may have no element, which is reported as "none" and so
        // differs from an element without attributes, which gives an empty string.
        host::InterfacePtr<host::IIDXMLElement> e(host::InterfacePtr<host::ITableModel>(fModel)->GetCellElement({row, column}).Instantiate());
        if (!e)
            return "none";
        std::string out;
        // The order of the attributes is kept, so tests can check positions as well as values. For
        // CELLORIGINS only the name is printed, since its value is a whole serialised holder; the
        // origins test compares that value separately.
        for (int i = 0; i < e->GetAttributeCount(); ++i)
            out += e->GetAttributeNameAt(i).ToUTF8() + (e->GetAttributeNameAt(i).ToUTF8() == "CELLORIGINS" ? "" : "=" + e->GetAttributeValueAt(i).ToUTF8()) + ";";
        return out;
    }
    // The elements marked in the cell's text: "name PV=..;".
    std::string inlineElements(int row, int column) const {
        host::InterfacePtr<host::ITableModel> m(fModel);
        host::InterfacePtr<host::ITextModel> t(fStory);
        std::string out;
        // Limits the search to this cell's characters. The text of all cells lies in the same
        // story, so a wider range would pick up the neighbours' elements.
        const std::int32_t start = m->GetCellTextStart({row, column});
        for (host::UID uid : t->GetElementsIn(start, start + m->GetCellTextLength({row, column}))) {
            host::InterfacePtr<host::IIDXMLElement> e(host::XMLReference(fDB, uid).Instantiate());
            out += e->GetTagString().ToUTF8() + " PV=" + e->GetAttributeValue(host::WideString(L"PV")).ToUTF8() + ";";
        }
        return out;
    }
    // Counts alerts, not matches: an alert that contains the fragment twice still adds 1, because
    // each comparison yields true or false.
    int alerts(const std::wstring& fragment) const {
        int n = 0;
        for (const auto& alert : fPlatform.fAlerts)
            n += alert.fText.find(fragment) != std::wstring::npos;
        return n;
    }

    // Shared by the suite's tests and owned by SetUpTestSuite and TearDownTestSuite. They are raw
    // pointers because their life spans many fixture objects.
    static inline std::string* sCatalogue = nullptr;
    static inline testsupport::TovaTestServer* sSkipping = nullptr;
    // Installed by address in SetUp, so it has to live until TearDown has put the previous factory
    // back.
    inTOVAPageFactory fFactory;
    dtpPageItemFactory* fPrevious = nullptr;
    host::IDataBase* fDB = nullptr;
    host::UIDRef fStory;
    host::UIDRef fModel;
    dtpXMLElement fTableTag;
};

// Checks first that each side gets the weight of its own rule, then that a side without a rule
// depends on the setting of the server last logged in to. The same cell is written under both
// servers to show the difference.
TEST_F(CellTest, StrokesGroupBySideAndTheServerDecidesEmptySides) {
    dtpTable::Cell c = textCell(L"x");
    // Three sides share one style and the left has another, so sides that are handled together
    // must still not pass their stroke to the fourth.
    c.fRuleAbove = c.fRuleBelow = c.fRuleRight = L"A";
    c.fRuleLeft = L"B";
    write(0, 0, c);
    EXPECT_EQ(weight(0, 0, host::kTopSide), 2);
    EXPECT_EQ(weight(0, 0, host::kBottomSide), 2);
    EXPECT_EQ(weight(0, 0, host::kRightSide), 2);
    EXPECT_EQ(weight(0, 0, host::kLeftSide), 0.5);

    // No setting from the server: a side without a rule keeps the table's stroke.
    ASSERT_TRUE(login(httpServer()));
    dtpTable::Cell top = textCell(L"y");
    top.fRuleAbove = L"A";
    write(1, 1, top);
    EXPECT_EQ(weight(1, 1, host::kTopSide), 2);
    // 1 is the stroke the table was made with; neither "A" with 2 nor an explicit 0 has touched
    // this side.
    EXPECT_EQ(weight(1, 1, host::kLeftSide), 1);

    // "N": such sides get an explicit stroke of weight 0.
    ASSERT_TRUE(login(wide(sSkipping->hostAndPort())));
    // Confirms that the entry added to the copied server.json arrives through the login. If it did
    // not, the zero weights below would fail for a reason that has nothing to do with strokes.
    EXPECT_EQ(dtpAuthenticateInterface::instance().getConfigValue(L"DTPSettingsTableSkipEmptyCellEntry"), L"N");
    // Written to a row not used so far, so the left side starts from the table's stroke of 1 and
    // the 0 expected below must come from this write.
    write(2, 1, top);
    EXPECT_EQ(weight(2, 1, host::kTopSide), 2);
    EXPECT_EQ(weight(2, 1, host::kLeftSide), 0);
    EXPECT_EQ(weight(2, 1, host::kBottomSide), 0);
}

// Insets are read as sums of two opposite sides, so each expected value joins one side set by a
// style with one side left at the table's 4.
TEST_F(CellTest, InsetsFromTheRulesLineStyles) {
    dtpTable server = serverTable();
    dtpTable::Cell c = textCell(L"x");
    c.fRuleLeft = c.fRuleAbove = L"I";
    // The cell is also placed in the server table at the address it is written to, so the cell
    // argument and the table agree.
    server.fRows[1].fCells[1] = c;
    write(1, 1, c, server);
    // Left from the style's right inset, top from its below inset; the rest as the table has them.
    EXPECT_DOUBLE_EQ(cell(1, 1).getLeftRightInsets(), 7 + 4);
    EXPECT_DOUBLE_EQ(cell(1, 1).getTopBottomInsets(), 5 + 4);
    // A cell that was not written shows the starting point: 4 on each side, 8 together.
    EXPECT_DOUBLE_EQ(cell(0, 0).getLeftRightInsets(), 8);
}

// Covers three kinds of missing name: a line style, a background colour and the swatch inside a
// line style. In each case the cell is still written and the user sees one alert per name, not one
// per cell.
TEST_F(CellTest, MissingLineStylesAndColoursAlertOncePerName) {
    dtpTable::Cell c = textCell(L"x");
    c.fRuleAbove = L"Missing";
    c.fBackgroundColor = L"Nope";
    // The same two missing names go into three cells. The first write raises both alerts and the
    // other two must stay silent, so each count below is 1.
    write(0, 0, c);
    write(0, 1, c);
    write(1, 0, c);
    EXPECT_EQ(alerts(L"Line style not found Missing"), 1);
    EXPECT_EQ(alerts(L"Color not found Nope"), 1);
    // A line style's missing swatch: once per name, the default stroke colour instead.
    dtpTable::Cell ghost = textCell(L"g");
    ghost.fRuleBelow = L"G";
    write(2, 0, ghost);
    write(2, 1, ghost);
    EXPECT_EQ(alerts(L"Swatch not found Ghost"), 1);
    // Only the swatch of "G" is missing. The style itself is found, so its weight of 1 still
    // applies, unlike "Missing", which ends in the default stroke.
    EXPECT_EQ(weight(2, 1, host::kBottomSide), 1);
    EXPECT_EQ(weight(0, 1, host::kTopSide), 0);  // the default stroke: weight 0
    // A colour the document has fills the cell.
    dtpTable::Cell filled = textCell(L"x");
    filled.fBackgroundColor = L"Black";
    write(2, 2, filled);
    // The fill is stored as the swatch's UID, so it is compared with the UID that the document
    // gives for the name.
    EXPECT_EQ(host::InterfacePtr<host::ITableModel>(fModel)->GetCellAttribute({2, 2}, host::kCellAttrFillSwatch).number,
              host::TextUtils::FindSwatch(fDB, host::PMString("Black")).Get());
}

// A value that covers part of the text becomes an inline element, while a value that covers all of
// it is tagged on the cell's element with no marker characters in the text. The last part shows
// the change from the second form to the first.
TEST_F(CellTest, ValuesAsPlainAndTaggedText) {
    // Part of the text is the value: plain text, then a tagged range.
    write(0, 0, textCell(L"Price: 12", {record(7, 9)}));
    EXPECT_EQ(cellText(0, 0), L"Price: \uFEFF12\uFEFF");
    EXPECT_EQ(inlineElements(0, 0), "TOVAREF PV=12;");
    EXPECT_EQ(cellElement(0, 0), "CELLORIGINS;");
    // A value is the server's text as it stands, even where it looks like
    // tagged-text markup.
    write(2, 0, textCell(L"Mix <1:2> \\<", {record(4, 12)}));
    EXPECT_EQ(cellText(2, 0), L"Mix \uFEFF<1:2> \\<\uFEFF");
    // The record (4, 12) covers the eight characters "<1:2> \<" after "Mix ". They must come
    // through unchanged both in the text and in PV, which would fail if they were read as tags or
    // escapes.
    EXPECT_EQ(inlineElements(2, 0), "TOVAREF PV=<1:2> \\<;");

    // The whole text is the value: its tag lives on the cell's element.
    write(1, 0, textCell(L"Drill", {record(0, 5)}));
    // The record (0, 5) covers all five characters of "Drill", so no U+FEFF appears.
    EXPECT_EQ(cellText(1, 0), L"Drill");
    EXPECT_EQ(inlineElements(1, 0), "");
    const std::string attributes = cellElement(1, 0);
    EXPECT_NE(attributes.find("CELLORIGINS;"), std::string::npos) << attributes;
    EXPECT_NE(attributes.find("PV=Drill;"), std::string::npos) << attributes;
    EXPECT_NE(attributes.find("O=P-1;"), std::string::npos) << attributes;
    EXPECT_NE(attributes.find("VO=V-1;"), std::string::npos) << attributes;
    // The reference is found although it stands on the cell's element and nothing is tagged in the
    // text.
    EXPECT_EQ(cell(1, 0).getCellReferences().size(), 1u);

    // Text at the cell's start: the tag moves into the text first.
    inTOVAPageItemTextTableCellHelper drill = cell(1, 0);
    dtpXMLElement other(L"TOVAREF");
    other.setAttribute(L"PV", L"new");
    // A tag on the cell's element covers whatever the cell holds, so after this insertion it would
    // also cover "new ". It is therefore made an inline element around "Drill" first, and the
    // cell's element keeps only its origins.
    ASSERT_TRUE(drill.insertMarkedText(L"new ", other, drill.getTextRange().fFrameStart));
    EXPECT_EQ(cellElement(1, 0), "CELLORIGINS;");
    EXPECT_EQ(inlineElements(1, 0), "TOVAREF PV=new;TOVAREF PV=Drill;");
}

// A styled cell: the style covers the cell's text, and text after the value
// lands after it, wherever the value's own insertions moved the cell's end.
TEST_F(CellTest, StyledCellsPlaceTextAfterTheValue) {
    host::InterfacePtr<host::ITableModel> m(fModel);
    host::InterfacePtr<host::ITextModel> t(fStory);
    // Looks only at the first character of the cell, and gives an empty name if the style has no
    // info, so a missing style shows up as a failed comparison and not as a crash.
    const auto styleName = [&](int row, int column) {
        const host::UID style = t->GetParaStyleUID(m->GetCellTextStart({row, column}));
        host::InterfacePtr<host::IStyleInfo> info(fDB, style);
        return info ? info->GetName().GetWString() : std::wstring();
    };
    struct Case {
        const wchar_t* text;
        std::vector<dtpMountedItemRecord> records;
        const wchar_t* placed;
    };
    // The cases place the value nowhere, in the middle, at the start and at the end. Where text
    // follows the value, " EUR" must land behind the closing marker and not inside the element.
    const Case cases[] = {
        {L"Drill", {}, L"Drill"},
        {L"Price: 12 EUR", {record(7, 9)}, L"Price: \uFEFF12\uFEFF EUR"},
        {L"12 EUR", {record(0, 2)}, L"\uFEFF12\uFEFF EUR"},
        {L"Price: 12", {record(7, 9)}, L"Price: \uFEFF12\uFEFF"},
    };
    // Each case is written to its own row of column 1. The table has four rows, so a fifth case
    // would need more rows.
    int row = 0;
    for (const Case& c : cases) {
        dtpTable::Cell styled = textCell(c.text, c.records);
        styled.fTextStyle = L"Cell Body";
        write(row, 1, styled);
        EXPECT_EQ(cellText(row, 1), c.placed) << row;
        EXPECT_EQ(styleName(row, 1), L"Cell Body") << row;
        ++row;
    }
}

// A cell filled from the table's own entry tags its value with the version
// on the table's element, and with none of that element's other attributes.
TEST_F(CellTest, CellValuesTakeOnlyTheTablesVersion) {
    // The table needs an element of its own here, because the cells below are filled through the
    // overload that gets no tag and has to take the version from the table.
    ASSERT_EQ(host::InterfacePtr<host::ITableCommands>(fModel)->TagTable(host::WideString(L"TOVATABLE"),
                                                                         host::WideString(L"TOVAREF")),
              host::kSuccess);
    dtpXMLElement tableTag(L"TOVATABLE");
    // C, W, VO and VC should reach the cells' values. PT and O are there to be kept out: O must
    // show the record's P-1 and not T-9, and PT must not appear at all.
    const std::pair<const wchar_t*, const wchar_t*> tableAttributes[] = {
        {L"C", L"CTX-EN"}, {L"W", L"WS-MAIN"}, {L"VO", L"V-7"}, {L"VC", L"CTX-DE"}, {L"PT", L"T-1"}, {L"O", L"T-9"}};
    for (const auto& [name, value] : tableAttributes)
        tableTag.setAttribute(name, value);
    inTOVAPageItemTableHelper(fDB, fModel.GetUID()).setXMLElement(tableTag);

    dtpTable server = serverTable();
    // Row 1 has a whole value, tagged on the cell, and row 2 a partial value, tagged inline, so
    // both ways of tagging are checked against the same table element.
    server.fRows[1].fCells[0] = textCell(L"Drill", {record(0, 5)});
    server.fRows[2].fCells[0] = textCell(L"Price: 12", {record(7, 9)});
    // A record with an attribute but no text still tags its place; one with
    // neither tags nothing.
    server.fRows[3].fCells[0] = textCell(L"Drill", {record(5, 5)});
    // The range (2, 2) is empty, and with the attribute removed as well the record has nothing to
    // mark. The cell must then hold plain "Drill" with no inline element.
    dtpMountedItemRecord bare = record(2, 2);
    bare.fAttribID = dtpAttribID();
    server.fRows[3].fCells[1] = textCell(L"Drill", {bare});
    // This overload is given only the server table and an address. It finds the cell's content in
    // the table and no tag is passed in.
    for (int row = 1; row <= 3; ++row)
        cell(row, 0).setTableCellData(server, row, 0);
    cell(3, 1).setTableCellData(server, 3, 1);

    host::InterfacePtr<host::ITableModel> model(fModel);
    host::InterfacePtr<host::ITextModel> story(fStory);
    const auto inlineIn = [&](host::GridAddress at) {
        const std::int32_t start = model->GetCellTextStart(at);
        return story->GetElementsIn(start, start + model->GetCellTextLength(at));
    };
    EXPECT_EQ(cellText(3, 1), L"Drill");
    EXPECT_TRUE(inlineIn({3, 1}).empty());
    const std::vector<host::UID> part = inlineIn({2, 0});
    const std::vector<host::UID> attributeOnly = inlineIn({3, 0});
    ASSERT_EQ(part.size(), 1u);
    ASSERT_EQ(attributeOnly.size(), 1u);
    // One entry for each place where a tag can end up. All three must carry the same set of
    // attributes, so a single loop checks them.
    const struct {
        const char* where;
        host::XMLReference element;
    } cases[] = {{"whole value, on the cell", model->GetCellElement({1, 0})},
                 {"part value, inline", host::XMLReference(fDB, part.front())},
                 {"attribute without text, inline", host::XMLReference(fDB, attributeOnly.front())}};
    for (const auto& c : cases) {
        host::InterfacePtr<host::IIDXMLElement> e(c.element.Instantiate());
        ASSERT_TRUE(e) << c.where;
        const auto value = [&](const wchar_t* name) { return e->GetAttributeValue(host::WideString(name)).ToWString(); };
        EXPECT_EQ(value(L"C"), L"CTX-EN") << c.where;
        EXPECT_EQ(value(L"W"), L"WS-MAIN") << c.where;
        EXPECT_EQ(value(L"VO"), L"V-7") << c.where;
        EXPECT_EQ(value(L"VC"), L"CTX-DE") << c.where;
        EXPECT_EQ(value(L"O"), L"P-1") << c.where;
        EXPECT_FALSE(e->HasAttribute(host::WideString(L"PT"))) << c.where;
    }
}

// Writing a cell's origins keeps the cell element's other attributes where
// they stand, drops those without a value, and replaces the origins in place
// or adds them last.
TEST_F(CellTest, OriginsKeepTheCellElementsValuedAttributes) {
    // Writing any cell gives the table its elements. Only then do the cells in column 1, which are
    // not written themselves, have a valid element to put attributes on.
    write(0, 0, textCell(L"tags the table"));
    struct Case {
        const char* name;
        std::vector<std::pair<const wchar_t*, const wchar_t*>> before;
        std::string after;
    };
    const Case cases[] = {
        {"none before", {}, "CELLORIGINS;"},
        {"others around old origins", {{L"X", L"1"}, {L"CELLORIGINS", L"old"}, {L"Y", L"2"}}, "X=1;CELLORIGINS;Y=2;"},
        {"values that are empty go", {{L"E", L""}, {L"X", L"1"}, {L"F", L""}}, "X=1;CELLORIGINS;"},
        {"empty origins stay in place", {{L"CELLORIGINS", L""}, {L"X", L"1"}}, "CELLORIGINS;X=1;"},
    };
    host::InterfacePtr<host::IXMLAttributeCommands> commands(host::QueryUtils<host::IXMLAttributeCommands>());
    ASSERT_TRUE(commands);
    // Each cell's origins differ from the cell's before, more and fewer: a
    // cell's text must hold its own origins only.
    const std::size_t originCounts[] = {2, 1, 0, 3};
    // The row is raised at the start of the loop and also picks the entry of originCounts, so
    // there must be as many counts as cases and no more cases than rows.
    int row = -1;  // the first case takes the cell beside the one written
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++row;
        std::vector<dtpMountedItemRecord> origins;
        // Gives records (0, 4), (1, 5) and (2, 6) for a count of 3. Their different ranges make
        // the origins of one cell distinguishable from those of another.
        for (std::size_t k = 0; k < originCounts[row]; ++k)
            origins.push_back(record(static_cast<int>(k), static_cast<int>(k) + 4));
        dtpTOVAPageItemDataHolder expected;
        // The expected value is built by the data holder itself, so the test checks which origins
        // are stored and does not depend on how they are spelled out.
        expected.fCellOrigins = origins;
        const host::XMLReference element = host::InterfacePtr<host::ITableModel>(fModel)->GetCellElement({row, 1});
        ASSERT_TRUE(element.IsValid());
        // The attributes are created in the order listed, including those with an empty value.
        // That order matters, because the expected strings depend on position.
        for (const auto& [name, value] : c.before)
            ASSERT_EQ(commands->CreateAttribute(element, host::WideString(std::wstring_view(name)),
                                                host::WideString(std::wstring_view(value))),
                      host::kSuccess);
        dtpTable::Cell written = textCell(L"text");
        written.fEntries = origins;
        cell(row, 1).setCellOrigins(written);
        // Compares the order as well. In the second case CELLORIGINS stays between X and Y, while
        // in the third E and F are gone and the origins come last.
        EXPECT_EQ(cellElement(row, 1), c.after);
        host::InterfacePtr<host::IIDXMLElement> e(element.Instantiate());
        ASSERT_TRUE(e);
        EXPECT_EQ(e->GetAttributeValue(host::WideString(L"CELLORIGINS")).ToWString(), expected.toString());
    }
}

// A cell's extent is its range but for what shows, whether its text is
// composed in a frame or not.
TEST_F(CellTest, TheExtentIsTheRangeButWhatShows) {
    // Two cells get text and the other ten stay empty, so the loop below also covers cells without
    // content.
    write(0, 0, textCell(L"first"));
    write(1, 2, textCell(L"a longer text in a cell"));
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column) {
            SCOPED_TRACE(testing::Message() << row << "/" << column);
            inTOVAPageItemTextTableCellHelper text = cell(row, column);
            texthelpertest::expectExtentIsTheRange(text);
        }
}

// A span can be wrong in three ways, each handled differently: too long for the table is clipped
// silently, zero is logged as invalid, and one that cuts through a merged cell is ignored with a
// warning.
TEST_F(CellTest, SpansAreClippedAndBadMergesWarned) {
    dtpTable::Cell tall = textCell(L"tall");
    tall.fRowSpan = 3;
    write(3, 0, tall);  // the last row: clipped without a word
    dtpTable::Cell none = textCell(L"none");
    none.fRowSpan = 0;
    write(1, 2, none);
    host::InterfacePtr<host::ITableModel> m(fModel);
    // From row 3 of a table with rows 0 to 3, a span of 3 has room for only 1.
    EXPECT_EQ(m->GetCellSpan({3, 0}).rows, 1);
    EXPECT_EQ(occurrences(outLog(), "Table cell had invalid rowSpan 1/2"), 1);
    EXPECT_EQ(occurrences(outLog(), "invalid rowSpan 3/0"), 0);

    dtpTable::Cell wide = textCell(L"wide");
    wide.fColSpan = 2;
    write(0, 0, wide);
    EXPECT_EQ(m->GetCellSpan({0, 0}).cols, 2);
    // Half of the merged cell cannot join another.
    dtpTable::Cell across = textCell(L"across");
    across.fRowSpan = 2;
    // A merge from row 0 to row 1 in column 1 would take in only the right half of the cell that
    // now covers columns 0 and 1 of row 0.
    write(0, 1, across);
    EXPECT_NE(outLog().find("Cell merge is invalid, ignored top-left row 0/col 1, bottom-right row 1/col 1"),
              std::string::npos);
}

// Goes through the outcomes of an update: only the reference changes, the same text is rewritten
// because it is forced, a new value is written, or the cell is left alone.
TEST_F(CellTest, UpdatesWriteReferencesOrRewriteWhenForced) {
    dtpTable::Cell c = textCell(L"Drill", {record(0, 5)});
    c.fTyped = true;
    write(0, 0, c);
    inTOVAPageItemTableHelper table(fDB, fModel.GetUID());
    // Taken after the first write, so that an unforced update can be shown to leave the story's
    // length as it was.
    const std::int32_t length = host::InterfacePtr<host::ITextModel>(fStory)->TotalLength();

    dtpTable::Cell again = c;
    again.fEntries.front().fCAT = L"changed";
    // The content is still "Drill" and the update is not forced, so only the reference's
    // attributes are written: CAT changes while the text counter stays at 0.
    cell(0, 0).updateTableCell(again, fTableTag, serverTable(), &table, dtpUpdateOptions(false));
    EXPECT_EQ(host::InterfacePtr<host::ITextModel>(fStory)->TotalLength(), length);
    EXPECT_NE(cellElement(0, 0).find("CAT=changed;"), std::string::npos);
    EXPECT_EQ(*dtpUpdateCounts::instance().counter(dtpUpdateCounts::kText), 0);

    // Forced, the text is written again although it is the same. The counter going from 0 to 1 is
    // the sign of it, since the text looks no different.
    cell(0, 0).updateTableCell(again, fTableTag, serverTable(), &table, dtpUpdateOptions(true));
    EXPECT_EQ(cellText(0, 0), L"Drill");
    EXPECT_EQ(*dtpUpdateCounts::instance().counter(dtpUpdateCounts::kText), 1);

    // A new value is written; an untyped cell with two records stays.
    dtpTable::Cell changed = c;
    changed.fContent = L"Hammer";
    // "Hammer" has six characters. The end moves along so that the record still covers the whole
    // text and the tag stays on the cell's element.
    changed.fEntries.front().fEnd = 6;
    cell(0, 0).updateTableCell(changed, fTableTag, serverTable(), &table, dtpUpdateOptions(false));
    EXPECT_EQ(cellText(0, 0), L"Hammer");
    // Even a forced update leaves this cell alone: without a type and with two records there is no
    // single value to replace, so "Hammer" remains and the log says why.
    dtpTable::Cell two = textCell(L"ab", {record(0, 1), record(1, 2)});
    cell(0, 0).updateTableCell(two, fTableTag, serverTable(), &table, dtpUpdateOptions(true));
    EXPECT_EQ(cellText(0, 0), L"Hammer");
    EXPECT_NE(outLog().find("each cell should have 1 reference"), std::string::npos);
}

// The frame's size comes from the asset link alone. No picture is needed for this check, which
// looks only at the frame and the row.
TEST_F(CellTest, ImageCellsMakeAnInlineFrameAndGrowTheRow) {
    // An image record marks no text, so its range is empty and the cell's content is an empty
    // string.
    dtpMountedItemRecord asset(dtpTOVAObjectRef(L"P-DRILL", L"Product"), dtpAttribID(L"A-IMAGE"), 0, 0, 0, L"", L"");
    dtpAssetDetail detail;
    detail.fRefObject = dtpTOVAObjectRef(L"AS-1", L"Asset");
    detail.fTransformation = L"tova://asset?width=120&height=80";
    asset.fAssetRefs = {detail};
    // A fixed row lower than the image: it is made to hold it.
    host::InterfacePtr<host::ITableCommands> commands = host::TableCmds::Commands(fModel);
    // At a height of 20 and with automatic growth off, the row could not show an 80 high frame
    // unless the write itself raises it.
    ASSERT_EQ(commands->ResizeRows({1, 1}, 20), host::kSuccess);
    ASSERT_EQ(commands->ApplyRowAttributes({1, 1}, {{host::kRowAttrAutoGrow, host::AttrValue::Number(0)}}), host::kSuccess);
    write(1, 1, textCell(L"", {asset}));
    host::InterfacePtr<host::ITextModel> t(fStory);
    host::InterfacePtr<host::ITableModel> m(fModel);
    const std::int32_t start = m->GetCellTextStart({1, 1});
    const std::vector<host::UID> inlines = t->GetOwnedItems(start, m->GetCellTextLength({1, 1}));
    ASSERT_EQ(inlines.size(), 1u);
    host::InterfacePtr<host::IHierarchy> anchor(fDB, inlines[0]);
    // The owned item is only the anchor in the text. The image frame is its first child, so the
    // size has to be read there.
    const host::PMRect frame = host::Geometry::GetBoundsInPasteboard(host::UIDRef(fDB, anchor->GetChildUID(0)));
    EXPECT_NEAR(frame.right - frame.left, 120, 1e-6);
    EXPECT_NEAR(frame.bottom - frame.top, 80, 1e-6);
    // The row holds at least the insets (4 + 4) and the frame.
    EXPECT_EQ(m->GetRowAttribute(1, host::kRowAttrMinHeight).number, 88);
    EXPECT_GE(host::InterfacePtr<host::ITableGeometry>(fModel)->GetRowHeight(1), 88);
}

// The picture itself, read from the test server: in the tag's own context
// and workspace when its version maps to none, else in the version's.
TEST_F(CellTest, ImageCellsPlaceTheServersPicture) {
    connect(httpServer());
    dtpObjectRetrievalService service;
    // Declared after the service, so it is destroyed first and the service outlives its
    // installation.
    dtpScopedInstall<dtpObjectRetrievalInterface> install{service};
    const fs::path source = fs::path(testsupport::sourceDir() + "/testserver/catalogue/assets/drill.png");
    std::ifstream png(source, std::ios::binary);
    const std::string picture((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
    // An empty string would also equal the contents of a placed file that could not be read, so
    // the comparison further down needs a picture with data in it.
    ASSERT_FALSE(picture.empty());
    // The server names the folder of the asset's file below the asset
    // location; the file itself is the asset's name there.
    const fs::path location = fs::temp_directory_path() / ("quillon-cell-assets-" + std::to_string(::getpid()));
    fs::create_directories(location / "assets");
    fs::copy_file(source, location / "assets/drill.png", fs::copy_options::overwrite_existing);
    fPlatform.fWorkspace.fAssetLocation = location.wstring();
    // Makes the paths resolve below the temporary location set above and not below a path given by
    // the server.
    fPlatform.fWorkspace.fUseServerAssetPath = false;
    struct Case {
        const char* what;
        const wchar_t* version;
        int row;
        bool fixed = false;  // a fixed row lower than the picture, made to hold it
        double height = 20;  // the fixed row's
    };
    for (const Case& c :
         {Case{"a version without mapping", L"V-1", 1}, Case{"no version", L"", 2}, Case{"a mapped version", L"V-BASE", 3},
          Case{"a fixed row", L"V-1", 0, true},
          // Lower than the frame before it is fitted, high enough for the picture: it keeps its height.
          Case{"a fixed row high enough for the fitted picture", L"V-1", 4, true, 70}}) {
        SCOPED_TRACE(c.what);
        if (c.fixed) {
            host::InterfacePtr<host::ITableCommands> commands = host::TableCmds::Commands(fModel);
            // The last case uses row 4, one past the end of the four-row table, so a row is added
            // behind row 3 first.
            if (c.row >= host::InterfacePtr<host::ITableModel>(fModel)->GetTotalRows().count) {
                ASSERT_EQ(commands->InsertRows(c.row - 1, 1, true, 20), host::kSuccess);
            }
            ASSERT_EQ(commands->ResizeRows({c.row, 1}, c.height), host::kSuccess);
            ASSERT_EQ(commands->ApplyRowAttributes({c.row, 1}, {{host::kRowAttrAutoGrow, host::AttrValue::Number(0)}}),
                      host::kSuccess);
        }
        // An empty version in a case means that the tag has no VO at all, which is not the same as
        // a VO with an empty value.
        if (*c.version)
            fTableTag.setAttribute(L"VO", c.version);
        else
            fTableTag.removeAttribute(L"VO");
        dtpMountedItemRecord asset(dtpTOVAObjectRef(L"P-DRILL", L"Product"), dtpAttribID(L"A-IMAGE"), 0, 0, 0, L"", L"");
        dtpAssetDetail detail;
        detail.fRefObject = dtpTOVAObjectRef(L"AS-DRILL", L"Asset");
        detail.fName = L"drill.png";
        detail.fTransformation = L"tova://asset?width=120&height=80";
        asset.fAssetRefs = {detail};
        write(c.row, 2, textCell(L"", {asset}));

        host::InterfacePtr<host::ITextModel> t(fStory);
        host::InterfacePtr<host::ITableModel> m(fModel);
        const std::vector<host::UID> inlines =
            t->GetOwnedItems(m->GetCellTextStart({c.row, 2}), m->GetCellTextLength({c.row, 2}));
        ASSERT_EQ(inlines.size(), 1u);
        const host::UIDRef frame(fDB, host::InterfacePtr<host::IHierarchy>(fDB, inlines[0])->GetChildUID(0));
        EXPECT_EQ(inTOVAPageItemHelper(frame).getTOVAPageItemData().getAssetSizeOption(), 4);
        // The 64 x 48 picture fits the 120 x 80 frame unscaled (at most 100
        // percent), and the frame is fitted to it.
        inTOVAPageItemAssetHelper assets(frame);
        const std::vector<std::wstring> files = assets.getAssetFilenames();
        ASSERT_EQ(files.size(), 1u);
        std::ifstream placed(host::WideString(files[0]).ToUTF8(), std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(placed)), std::istreambuf_iterator<char>()), picture);
        const host::PMRect bounds = host::Geometry::GetBoundsInPasteboard(frame);
        EXPECT_NEAR(bounds.right - bounds.left, 64, 1e-6);
        EXPECT_NEAR(bounds.bottom - bounds.top, 48, 1e-6);
        // The least height is 48 for the fitted picture plus insets of 4 and 4, so 56.
        EXPECT_GE(host::InterfacePtr<host::ITableGeometry>(fModel)->GetRowHeight(c.row), 8 + 48);
        // Only the row of 70 comes in here. It is lower than the 88 the frame needs before fitting
        // but higher than the 56 needed afterwards, so it must keep its height and stay fixed. The
        // row of 20 is too low either way and has to grow.
        if (c.fixed && c.height >= 8 + 48) {
            EXPECT_EQ(host::InterfacePtr<host::ITableGeometry>(fModel)->GetRowHeight(c.row), c.height);
            EXPECT_EQ(m->GetRowAttribute(c.row, host::kRowAttrAutoGrow).number, 0);
        }
        // The picture fills its frame.
        const std::vector<host::UID> images = assets.getDataLinkRefList();
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(host::Geometry::GetBoundsInPasteboard(host::UIDRef(fDB, images[0])), bounds);
    }
    fs::remove_all(location);
}

// An image cell updated from the server: the image already in the cell
// shows the server cell's asset now, in the table's version, and no second
// image comes in; a text cell that becomes an image cell takes its first
// image and gives up its tag, which the finest log level shows.
TEST_F(CellTest, ImagesAlreadyInACellShowTheServersAsset) {
    connect(httpServer());
    dtpObjectRetrievalService service;
    dtpScopedInstall<dtpObjectRetrievalInterface> install{service};
    const fs::path catalogue = fs::path(testsupport::sourceDir() + "/testserver/catalogue/assets");
    const fs::path location = fs::temp_directory_path() / ("quillon-cell-images-" + std::to_string(::getpid()));
    fs::create_directories(location / "assets");
    for (const char* file : {"drill.png", "drill-detail.jpg"})
        fs::copy_file(catalogue / file, location / "assets" / file, fs::copy_options::overwrite_existing);
    fPlatform.fWorkspace.fAssetLocation = location.wstring();
    fPlatform.fWorkspace.fUseServerAssetPath = false;
    // Builds a server cell with a single asset and no text. Both assets share the product, the
    // attribute and the size, so an update from one to the other changes only the picture.
    const auto imageCell = [](const wchar_t* asset, const wchar_t* name) {
        dtpMountedItemRecord entry(dtpTOVAObjectRef(L"P-DRILL", L"Product"), dtpAttribID(L"A-IMAGE"), 0, 0, 1, L"",
                                   L"");
        dtpAssetDetail detail;
        detail.fRefObject = dtpTOVAObjectRef(asset, L"Asset");
        detail.fName = name;
        detail.fRelativePath = L"assets";  // as the server names an asset's folder
        detail.fTransformation = L"tova://asset?width=120&height=80";
        entry.fAssetRefs = {detail};
        return textCell(L"", {entry});
    };
    const auto read = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    host::InterfacePtr<host::ITextModel> t(fStory);
    host::InterfacePtr<host::ITableModel> m(fModel);
    // Returns the anchors' UIDs. Comparing them before and after an update shows whether the same
    // inline item is still there, which a count alone could not.
    const auto inlinesOf = [&](int row, int column) {
        return t->GetOwnedItems(m->GetCellTextStart({row, column}), m->GetCellTextLength({row, column}));
    };
    fTableTag.setAttribute(L"VO", L"V-BASE");
    write(1, 2, imageCell(L"AS-DRILL", L"drill.png"));
    const std::vector<host::UID> before = inlinesOf(1, 2);
    ASSERT_EQ(before.size(), 1u);
    const host::UIDRef frame(fDB, host::InterfacePtr<host::IHierarchy>(fDB, before[0])->GetChildUID(0));
    ASSERT_EQ(inTOVAPageItemHelper(frame).getTOVAPageItemData().fObject, dtpTOVAObjectRef(L"AS-DRILL", L"Asset"));

    inTOVAPageItemTableHelper table(fDB, fModel.GetUID());
    // The version changes together with the asset, so the check of fMountVersion below proves that
    // the update took it from the table's tag and did not keep V-BASE.
    fTableTag.setAttribute(L"VO", L"V-DE");
    cell(1, 2).updateTableCell(imageCell(L"AS-DRILL-DETAIL", L"drill-detail.jpg"), fTableTag, serverTable(), &table,
                               dtpUpdateOptions(false));
    EXPECT_EQ(inlinesOf(1, 2), before) << "the image in the cell is updated, not replaced";
    // Read from the same frame as before the update: the frame stays and its data now names the
    // new asset.
    const dtpTOVAPageItemDataHolder data = inTOVAPageItemHelper(frame).getTOVAPageItemData();
    EXPECT_EQ(data.fObject, dtpTOVAObjectRef(L"AS-DRILL-DETAIL", L"Asset"));
    EXPECT_EQ(data.fMountVersion, L"V-DE");
    const std::vector<std::wstring> files = inTOVAPageItemAssetHelper(frame).getAssetFilenames();
    ASSERT_EQ(files.size(), 1u) << outLog();
    EXPECT_EQ(read(host::WideString(files[0]).ToUTF8()), read(catalogue / "drill-detail.jpg"));

    // The log is started again with the finest level for the cell helper, because the lines with
    // the old and new markings are looked for below and warnings alone would not include them.
    dtpLogAccess::reset();
    startLog(rule("logic", "warning") + rule("inTOVAPageItemTextTableCellHelper", "finest"));
    // The value covers the whole text, so its tag stands on the cell's element. That is the tag
    // the cell has to give up when it becomes an image cell.
    write(2, 2, textCell(L"Drill", {record(0, 5)}));
    ASSERT_NE(cellElement(2, 2).find("PV=Drill;"), std::string::npos);
    cell(2, 2).updateTableCell(imageCell(L"AS-DRILL", L"drill.png"), fTableTag, serverTable(), &table,
                               dtpUpdateOptions(false));
    EXPECT_EQ(inlinesOf(2, 2).size(), 1u);
    EXPECT_EQ(cellElement(2, 2), "CELLORIGINS;");
    const std::string log = outLog();
    const std::size_t old = log.find("Inserting image into cell.  Old cell markings: ");
    const std::size_t now = log.find("Inserting image into cell.  New cell markings: ");
    ASSERT_NE(old, std::string::npos) << log;
    ASSERT_NE(now, std::string::npos) << log;
    // The text between the two messages holds the old markings and must show the value. From the
    // second message to the end of the log, no PV may appear.
    EXPECT_NE(log.substr(old, now - old).find("PV=\"Drill\""), std::string::npos) << log;
    EXPECT_EQ(log.substr(now).find("PV="), std::string::npos) << log;
    fs::remove_all(location);
}

// Needs no document, server or session, since parseImageSize is static and works on the link
// alone.
TEST(CellImageSize, LinksGiveOnlyUsableSizes) {
    struct Case {
        const wchar_t* link;
        bool read;
        double width, height;
    };
    // The result is true as soon as one usable size is found. A width of 10 without a height gives
    // true with the height left at -1, and an infinite width beside a height of 14400 gives true
    // with only the height set. Zero, negative, non-numeric, infinite and far too large sizes are
    // passed over, as is a link of another scheme.
    const Case cases[] = {
        {L"tova://asset?width=120&height=80", true, 120, 80},
        {L"tova://a?name=x+y&width=10", true, 10, -1},
        {L"tova://a?width", false, -1, -1},
        {L"tova://a", false, -1, -1},
        {L"http://a?width=10", false, -1, -1},
        {L"", false, -1, -1},
        {L"tova://a?width=0&height=-5", false, -1, -1},
        {L"tova://a?width=abc", false, -1, -1},
        {L"tova://a?width=1e9&height=nan", false, -1, -1},
        {L"tova://a?width=inf&height=14400", true, -1, 14400},
    };
    for (const Case& c : cases) {
        // Both start at -1, a value no link can give, so the comparisons also show that a size
        // which is not usable leaves the caller's variable untouched.
        double width = -1, height = -1;
        EXPECT_EQ(inTOVAPageItemTextTableCellHelper::parseImageSize(c.link, width, height), c.read) << c.link;
        EXPECT_EQ(width, c.width) << c.link;
        EXPECT_EQ(height, c.height) << c.link;
    }
}

}  // namespace
