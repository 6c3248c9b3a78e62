// The drill's long table placed from the TOVA test server twice: running on
// through four linked frames on three pages, and in one frame, which is the
// oracle. Its picture row moves on the server, it is relinked to the other
// version and back by every road, and the user tags values in its cells;
// each step leaves both documents alike, the cells as placing lays them out
// and in one version, and after each update of everything both checks are
// quiet and a second update changes nothing.
#include "SaveTestSupport.h"

#include "host/Commands.h"
#include "host/table/Table.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "host/text/XML.h"
#include "logic/actions/dtpXMLActionHandler.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/indesign/document/inTOVABaseCommandSequence.h"
#include "tests/support/DrillTableRows.h"
#include "tests/support/TestPaths.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace actionstest {
namespace {
namespace tablecells {

// The drill's table lengthened to 47 rows: 40 short rows from row 5, row 35
// holding only the drill's picture, and the weight's value filling its cell.
const std::string kRows = R"(for i in range(40):
    rows.insert(5 + i, {"cells": [{"content": ["x", "Row %d" % i, "V"][i % 3]},
                                  {"content": ["%d mm" % i, "y", ""][i % 3]}]})
rows[35]["cells"][0] = {"content": "", "references": [{"objectTypeID": "Asset", "objectID": "AS-DRILL",
    "refType": 1, "startPos": 0, "endPos": 0, "assetReferences": [["RT-MAINIMAGE", "AS-DRILL"]]}]}
rows[4]["cells"][1]["references"] = [{"objectTypeID": "Product", "objectID": "P-DRILL",
    "attribID": "A-WEIGHT", "startPos": 0, "endPos": 6, "refType": 1}])";
const int kPictureRow = 35;
// A plain cell ("y") where the user tags a value.
const int kPlainRow = 6, kPlainColumn = 1;
// The footer: the detail picture's name, and a rotated text.
const int kFooterRow = 46;

const std::u16string kStory =
    u"Name: <TOVAREF A=\"A-NAME\" O=\"P-DRILL\" OT=\"Product\" C=\"CTX-EN\" W=\"WS-MAIN\" VO=\"V-BASE\" />\r"
    u"Specs: <TOVATABLE TT=\"TT-SPECS\" O=\"P-DRILL\" OT=\"Product\" C=\"CTX-EN\" W=\"WS-MAIN\" VO=\"V-BASE\" />\r"
    u"After the table";

using Records = std::vector<std::wstring>;

// One of the two documents.
struct Shape {
    const char* fName = "";
    host::IDataBase* fDB = nullptr;
    std::vector<host::UID> fFrames;
};

class ThreadedTableCells : public ActionsTest {
protected:
    void SetUp() override {
        // Warnings and errors are written: the version mix is one.
        fLogRules = rule("logic/data/dtpFrameUpdateData.cpp", "warning");
        ActionsTest::SetUp();
        // The pictures lie where the client looks for them, so that the
        // picture cell holds a real image.
        fPlatform.fWorkspace.fUseServerAssetPath = false;
        fPlatform.fWorkspace.fAssetLocation = host::WideString::FromUTF8(fRoot + "/asset-folder").ToWString();
        std::filesystem::create_directories(fRoot + "/asset-folder/assets");
        for (const char* name : {"drill.png", "drill-detail.jpg"})
            std::filesystem::copy_file(testsupport::sourceDir() + "/testserver/catalogue/assets/" + name,
                                       fRoot + "/asset-folder/assets/" + name,
                                       std::filesystem::copy_options::overwrite_existing);
    }

    // Both documents, the story placed by an update of everything.
    void place() {
        changeRows(kRows);
        fShapes[0] = build("Threaded", 792, {1, 1, 1},
                           {{0, {36, 36, 576, 386}}, {1, {36, 36, 576, 386}}, {1, {36, 406, 576, 756}},
                            {2, {36, 36, 576, 736}}});
        fShapes[1] = build("OneFrame", 4000, {1}, {{0, {36, 36, 576, 3964}}});
        for (Shape& shape : fShapes) {
            ASSERT_TRUE(host::SetStoryText(story(shape), kStory));
            ASSERT_TRUE(commands(shape)->update(dtpUpdateOptions(false), host::UIDRef::gNull));
            ASSERT_NE(table(shape), host::kInvalidUID) << shape.fName;
            ASSERT_EQ(pictureRows(shape), std::vector<int>{kPictureRow}) << shape.fName;
        }
        ASSERT_EQ(partCount(fShapes[0]), 4) << "the table runs on through the four frames";
        ASSERT_EQ(partCount(fShapes[1]), 1);
    }
    // A document of pages of that height, saved in the test's folder.
    Shape build(const char* name, host::PMReal pageHeight, const std::vector<int>& spreads,
                const std::vector<std::pair<int, host::PMRect>>& frames) {
        Shape shape;
        shape.fName = name;
        shape.fDB = host::DocumentBuilder().Name(name).PageSize(612, pageHeight).Spreads(spreads).Build();
        EXPECT_TRUE(shape.fDB);
        EXPECT_EQ(host::DocUtils::SaveDocumentAs(host::LayoutUtils::GetDocument(shape.fDB),
                                                 host::IDFile(fRoot + "/" + name + ".indd")),
                  host::kSuccess);
        for (const auto& [page, bounds] : frames)
            shape.fFrames.push_back(host::AddTextFrame(shape.fDB, page, bounds));
        for (std::size_t i = 1; i < shape.fFrames.size(); ++i)
            EXPECT_EQ(host::TextCmds::LinkFrames(host::UIDRef(shape.fDB, shape.fFrames[i - 1]),
                                                 host::UIDRef(shape.fDB, shape.fFrames[i])),
                      host::kSuccess);
        // Placed for the base version, as a placement marks its frames.
        for (host::UID frame : shape.fFrames) {
            std::unique_ptr<dtpPageItem> item = createPageItem(host::UIDRef(shape.fDB, frame));
            dtpTOVAPageItemDataHolder data = item->getTOVAPageItemData();
            data.fVersions = {L"V-BASE"};
            item->setTOVAPageItemData(data);
        }
        return shape;
    }
    // The story placed afresh from the server as it is now, in one frame.
    Shape placedAfresh() {
        Shape shape = build("Afresh", 4000, {1}, {{0, {36, 36, 576, 3964}}});
        EXPECT_TRUE(host::SetStoryText(story(shape), kStory));
        EXPECT_TRUE(commands(shape)->update(dtpUpdateOptions(false), host::UIDRef::gNull));
        return shape;
    }
    // Runs the step on both documents and gives each one's answer.
    template <class Answer>
    std::array<Answer, 2> both(const std::function<Answer(Shape&)>& step) {
        return {step(fShapes[0]), step(fShapes[1])};
    }

    static host::UIDRef story(const Shape& shape) { return host::StoryOf(shape.fDB, shape.fFrames.front()); }
    static host::InterfacePtr<IinTOVALogicDocCmd> commands(const Shape& shape) {
        return host::InterfacePtr<IinTOVALogicDocCmd>(host::LayoutUtils::GetDocument(shape.fDB));
    }
    static std::u16string text(const Shape& shape) {
        host::InterfacePtr<host::ITextModel> model(story(shape));
        return model->GetText(0, model->TotalLength());
    }
    static host::UID table(const Shape& shape) {
        const std::vector<host::UID> tables = host::InterfacePtr<host::ITableList>(story(shape))->GetTables();
        return tables.size() == 1 ? tables.front() : host::kInvalidUID;
    }
    static int partCount(const Shape& shape) {
        host::InterfacePtr<host::ITextModel>(story(shape))->Recompose();
        host::InterfacePtr<host::ITableLayout> layout(shape.fDB, table(shape));
        return layout ? layout->GetPartCount() : 0;
    }
    static std::u16string cellText(const Shape& shape, int row, int column) {
        host::InterfacePtr<host::ITableModel> model(shape.fDB, table(shape));
        return host::InterfacePtr<host::ITextModel>(story(shape))
            ->GetText(model->GetCellTextStart({row, column}), model->GetCellTextLength({row, column}));
    }
    // The rows whose first cell holds a placed picture: an inline frame
    // anchored in its text, with a picture in it.
    static std::vector<int> pictureRows(const Shape& shape) {
        host::InterfacePtr<host::ITableModel> model(shape.fDB, table(shape));
        host::InterfacePtr<host::ITextModel> text(story(shape));
        std::vector<int> rows;
        for (int row = 0; row < model->GetTotalRows().count; ++row)
            for (host::UID anchor : text->GetOwnedItems(model->GetCellTextStart({row, 0}),
                                                        model->GetCellTextLength({row, 0}))) {
                host::InterfacePtr<host::IHierarchy> inlineItem(shape.fDB, anchor);
                if (!inlineItem || inlineItem->GetChildCount() != 1)
                    continue;
                host::InterfacePtr<host::IHierarchy> frame(shape.fDB, inlineItem->GetChildren().front());
                if (frame && frame->GetChildCount() == 1)
                    rows.push_back(row);
            }
        return rows;
    }
    // Each cell as placing leaves it: its row's height, its text (element
    // markers included), its origins and, when asked, its element's keys.
    static Records cellsAsPlaced(const Shape& shape, bool withKeys = true) {
        host::InterfacePtr<host::ITableModel> model(shape.fDB, table(shape));
        host::InterfacePtr<host::ITableGeometry> geometry(shape.fDB, table(shape));
        host::InterfacePtr<host::IIDXMLElement> tableElement(
            host::InterfacePtr<host::IXMLReferenceData>(host::UIDRef(shape.fDB, table(shape)))
                ->GetReference()
                .Instantiate());
        std::vector<host::XMLReference> cellElements;
        for (int i = 0; i < tableElement->GetChildCount(); ++i)
            if (host::InterfacePtr<host::IIDXMLElement> child(tableElement->GetNthChild(i).Instantiate());
                child && child->GetContent().kind == host::kXMLCellContent)
                cellElements.push_back(tableElement->GetNthChild(i));
        Records cells;
        std::size_t nth = 0;
        for (int row = 0; row < model->GetTotalRows().count; ++row)
            for (int column = 0; column < model->GetTotalCols().count; ++column) {
                if (model->GetCellAnchor({row, column}) != host::GridAddress{row, column})
                    continue;
                std::wostringstream out;
                out << row << "," << column << " height " << geometry->GetRowHeight(row) << " text \""
                    << host::WideString(cellText(shape, row, column)).ToWString() << "\"";
                host::InterfacePtr<host::IIDXMLElement> cell(
                    nth < cellElements.size() ? cellElements[nth++].Instantiate() : nullptr);
                for (int i = 0; cell && i < cell->GetAttributeCount(); ++i)
                    if (withKeys || cell->GetAttributeNameAt(i) == host::WideString(L"CELLORIGINS"))
                        out << " " << cell->GetAttributeNameAt(i).ToWString() << "=\""
                            << cell->GetAttributeValueAt(i).ToWString() << "\"";
                cells.push_back(out.str());
            }
        return cells;
    }
    // The cells that differ, each as the two give it.
    static void expectSameCells(const Records& cells, const Records& expected, const std::string& what) {
        EXPECT_EQ(cells.size(), expected.size()) << what;
        for (std::size_t i = 0; i < std::min(cells.size(), expected.size()); ++i)
            EXPECT_EQ(cells[i], expected[i]) << what;
    }

    // A value tag of the table: its keys, and the text it marks (a cell's
    // own element marks the cell's text).
    struct ValueTag {
        std::wstring attribute, object, version, placed, shown;
        bool hasPlaced = false;
    };
    // The table's own tag first, then every value tag in its cells.
    static std::vector<ValueTag> tableTags(const Shape& shape) {
        host::InterfacePtr<host::IXMLUtils> xml(host::QueryUtils<host::IXMLUtils>());
        host::InterfacePtr<host::ITextModel> model(story(shape));
        host::InterfacePtr<host::IXMLReferenceData> tableElement(host::UIDRef(shape.fDB, table(shape)));
        std::vector<ValueTag> tags;
        std::vector<host::XMLReference> open{tableElement->GetReference()};
        while (!open.empty()) {
            host::InterfacePtr<host::IIDXMLElement> element(open.back().Instantiate());
            open.pop_back();
            if (!element)
                continue;
            for (int i = element->GetChildCount(); i-- > 0;)
                open.push_back(element->GetNthChild(i));
            const auto key = [&](const wchar_t* name) {
                return element->GetAttributeValue(host::WideString(name)).ToWString();
            };
            const bool isTable = element->HasAttribute(host::WideString(L"TT"));
            if (!isTable && !element->HasAttribute(host::WideString(L"A")))
                continue;
            ValueTag tag{isTable ? key(L"TT") : key(L"A"), key(L"O"), key(L"VO"), key(L"PV"), L"",
                         element->HasAttribute(host::WideString(L"PV"))};
            std::int32_t first = 0, last = 0;
            if (xml->GetElementIndices(element->GetXMLReference(), &first, &last))
                tag.shown = host::WideString(model->GetText(first + 1, last - first - 1)).ToWString();
            tags.push_back(tag);
        }
        return tags;
    }
    // The table's tags as "attribute object version", sorted.
    static Records tableTagVersions(const Shape& shape) {
        Records tags;
        for (const ValueTag& tag : tableTags(shape))
            tags.push_back(tag.attribute + L" " + tag.object + L" " + tag.version);
        std::sort(tags.begin(), tags.end());
        return tags;
    }
    // Every tag of the table is in the version.
    void expectOneVersion(const std::wstring& version, const std::string& when) {
        for (const Shape& shape : fShapes) {
            const std::vector<ValueTag> tags = tableTags(shape);
            EXPECT_GE(tags.size(), 3u) << shape.fName << ": the table and the values of its cells";
            for (const ValueTag& tag : tags)
                EXPECT_EQ(tag.version, version)
                    << shape.fName << ": " << host::WideString(tag.attribute + L" " + tag.object).ToUTF8() << " "
                    << when;
        }
        EXPECT_EQ(tableTagVersions(fShapes[0]), tableTagVersions(fShapes[1])) << when;
    }

    // The records of a check ("object attribute version type, placed |
    // server"), a table's as whether it changed.
    static Records listed(const Shape& shape, bool writeBack) {
        Records records;
        for (const auto& [item, frame] : commands(shape)->getFrameUpdateData(writeBack))
            for (const auto& [key, list] : frame.updateLists)
                for (const dtpAttributeUpdateData& record : list) {
                    const bool whole = record.updateType == dtpAttributeUpdateData::kTable;
                    records.push_back(key.object.fObjectID + L" " + record.attribID.fID + L" " + key.version + L" " +
                                      std::to_wstring(record.updateType) + L", " +
                                      (whole ? std::wstring(record.dataValue == record.dbValue ? L"same" : L"changed")
                                             : record.dataValue + L" | " + record.dbValue));
                }
        std::sort(records.begin(), records.end());
        return records;
    }
    // Both checks find nothing in either document.
    void expectQuiet(const std::string& when) {
        for (const Shape& shape : fShapes) {
            EXPECT_EQ(listed(shape, false), Records()) << shape.fName << ": the check " << when;
            EXPECT_EQ(listed(shape, true), Records()) << shape.fName << ": the write-back check " << when;
        }
    }
    // The update of everything, trying the tables' content or not: whether
    // it answered true, and its counts.
    static std::string updateAll(const Shape& shape, bool tryContent) {
        dtpUpdateCounts::instance().reset();
        dtpUpdateOptions options(false);
        options.fTryTableContent = tryContent;
        const bool done = commands(shape)->update(options, host::UIDRef::gNull);
        return std::string(done ? "true" : "false") + counts();
    }
    // The update of what the check lists: its counts.
    static std::string updateListed(const Shape& shape) {
        dtpUpdateCounts::instance().reset();
        commands(shape)->databaseUpdate(commands(shape)->getFrameUpdateData(false));
        return counts();
    }
    static std::string counts() {
        const dtpUpdateCounts& c = dtpUpdateCounts::instance();
        return " text " + std::to_string(c.fTextCount) + " assets " + std::to_string(c.fAssetCount) + " tables " +
               std::to_string(c.fTableCount);
    }
    // After an update of everything: both checks quiet, and the update
    // once more changes nothing (not trying the tables' content, it lays
    // the table out afresh, as that road does, and no more).
    void expectSettled(const std::string& when) {
        expectQuiet(when);
        for (const bool tryContent : {true, false})
            for (Shape& shape : fShapes)
                EXPECT_EQ(updateAll(shape, tryContent),
                          tryContent ? "true text 0 assets 0 tables 0" : "true text 0 assets 0 tables 1")
                    << shape.fName << ": the update " << (tryContent ? "trying the tables' content " : "")
                    << "once more, " << when;
        expectQuiet(when + ", and the update once more");
    }
    // A relink of the document as the scripting object runs it: one step to undo.
    std::wstring relink(const Shape& shape, const wchar_t* from, const wchar_t* to, bool keep, bool tryContent) {
        const std::wstring request = std::wstring(L"<relinkDocument updateAllValues=\"") + (keep ? L"0" : L"1") +
                                     L"\" tryTableContentUpdate=\"" + (tryContent ? L"1" : L"0") +
                                     L"\"><VersionChange oldID=\"" + from + L"\" newID=\"" + to +
                                     L"\"/></relinkDocument>";
        inTOVACommandSequence sequence(host::PMString("0xa7a00kTOVALogicGeneralCmdKey"), true);
        const std::wstring reply = dtpXMLActionHandler::perform(*documentOf(shape.fDB), request);
        sequence.end();
        return reply;
    }
    // The frames' layer mapped to the version, as the layer dialog asks:
    // the answer names the layers and their versions.
    std::wstring mapLayer(const Shape& shape, const wchar_t* version, bool keep, bool tryTable) {
        const std::wstring request = std::wstring(L"<layerMapping apply=\"1\" updatePlacedValues=\"") +
                                     (keep ? L"0" : L"1") + L"\" tryTable=\"" + (tryTable ? L"1" : L"0") +
                                     L"\"><layer name=\"Layer 1\" versionID=\"" + version + L"\"/></layerMapping>";
        inTOVACommandSequence sequence(host::PMString("0xa7a00kTOVALogicGeneralCmdKey"), true);
        const std::wstring reply = dtpXMLActionHandler::perform(*documentOf(shape.fDB), request);
        sequence.end();
        return reply;
    }
    // The user types a value at the start of a cell and tags it, in one step to undo.
    static void tagInCell(const Shape& shape, const std::u16string& value, const wchar_t* version,
                          int row = kPlainRow, int column = kPlainColumn) {
        const std::int32_t at =
            host::InterfacePtr<host::ITableModel>(shape.fDB, table(shape))->GetCellTextStart({row, column});
        host::ICommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
        ASSERT_EQ(host::TextCmds::InsertText(story(shape), at, value + u" "), host::kSuccess);
        host::InterfacePtr<host::IXMLElementCommands> elements(host::QueryUtils<host::IXMLElementCommands>());
        host::InterfacePtr<host::IXMLAttributeCommands> attributes(host::QueryUtils<host::IXMLAttributeCommands>());
        host::XMLReference made;
        ASSERT_EQ(elements->CreateElement(host::WideString(L"TOVAREF"), story(shape), at,
                                          at + static_cast<std::int32_t>(value.size()), host::XMLReference(), true,
                                          &made),
                  host::kSuccess);
        for (const auto& [name, key] : std::vector<std::pair<std::wstring, std::wstring>>{
                 {L"A", L"A-NAME"}, {L"O", L"P-DRILL"}, {L"OT", L"Product"}, {L"C", L"CTX-EN"}, {L"W", L"WS-MAIN"},
                 {L"VO", version}})
            ASSERT_EQ(attributes->CreateAttribute(made, host::WideString(name), host::WideString(key)),
                      host::kSuccess);
        host::CmdUtils::EndCommandSequence(sequence);
    }
    static void changeRows(const std::string& edit) {
        const auto made = testsupport::drillTableRowsChanged(edit);
        ASSERT_EQ(made.status, 0) << made.out;
        ASSERT_EQ(sHttp->control("POST", "/uiviews", made.out).status, 200) << made.out;
    }
    // Where the document carries two versions the checks say so, in the
    // log and in an alert.
    int versionMixes() const {
        std::ifstream in(fRoot + "/out.log");
        int found = 0;
        for (std::string line; std::getline(in, line);)
            found += line.find("frame has > 1 version.") != std::string::npos;
        return found + alertsWith(L"frame has > 1 version.");
    }

    std::array<Shape, 2> fShapes;  // threaded, then one frame
};

// ---- A picture row that moves ----

struct MovedRow {
    const char* what;
    const char* edit;  // Python statements on the server's rows
    int pictureRow;    // where the server then has the picture
};

void PrintTo(const MovedRow& c, std::ostream* out) { *out << c.what; }

class MovingPictureRow : public ThreadedTableCells, public ::testing::WithParamInterface<MovedRow> {};

// Right after placing, an update changes nothing. Then the server moves the
// picture row: the update takes the cells cell by cell and leaves them as
// placing the changed table lays them out (the picture in the row the
// server names, each cell's origins naming what it holds), in both
// documents, and settles the table.
TEST_P(MovingPictureRow, IsUpdatedAsPlacingLaysItOut) {
    const MovedRow& c = GetParam();
    place();
    expectSettled("right after placing");

    changeRows(kRows + "\n" + c.edit);
    const auto checked = both<Records>([](Shape& shape) { return listed(shape, false); });
    EXPECT_EQ(checked[0], (Records{L"P-DRILL TT-SPECS V-BASE 3, changed"}));
    EXPECT_EQ(checked[0], checked[1]);
    const auto updated = both<std::string>([](Shape& shape) { return updateAll(shape, true); });
    EXPECT_EQ(updated[0], updated[1]);
    for (const Shape& shape : fShapes)
        EXPECT_EQ(pictureRows(shape), std::vector<int>{c.pictureRow}) << shape.fName;
    EXPECT_EQ(text(fShapes[0]), text(fShapes[1]));
    const Records afresh = cellsAsPlaced(placedAfresh());
    for (const Shape& shape : fShapes)
        expectSameCells(cellsAsPlaced(shape), afresh, std::string(shape.fName) + ": the cells as placing lays them out");
    expectSettled("after the update");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MovingPictureRow,
    ::testing::Values(
        MovedRow{"UpByOne", "del rows[7]\nrows.insert(43, {\"cells\": [{\"content\": \"n\"}, {\"content\": \"m\"}]})", 34},
        MovedRow{"DownByOne", "rows.insert(10, {\"cells\": [{\"content\": \"n\"}, {\"content\": \"m\"}]})\ndel rows[41]",
                 36}),
    [](const ::testing::TestParamInfo<MovedRow>& info) { return std::string(info.param.what); });

// ---- Relinks ----

struct RelinkRoad {
    const char* what;
    bool layer;       // the layer's mapping to the version, else a relink of the document
    bool keep;        // keeping the values, else taking them
    bool tryContent;  // trying the tables' content
};

void PrintTo(const RelinkRoad& c, std::ostream* out) { *out << c.what; }

class RelinkingTable : public ThreadedTableCells, public ::testing::WithParamInterface<RelinkRoad> {};

// A relink to the German version and back (or the frames' layer mapped to
// it and back), by one road each way: every value tag in the table's cells
// (the weight filling its cell, the accessory's value inside its text) goes
// with the table to the version, the picture cell keeps its picture, and
// the checks read the document without finding two versions in a frame.
// What the check then lists (the kept values against the version's) the
// update of the listing takes; the update of everything then settles the
// table.
TEST_P(RelinkingTable, MovesEveryValueTagInItsCells) {
    const RelinkRoad& road = GetParam();
    place();
    const Records before = cellsAsPlaced(fShapes[1], false);
    // The user's edit of the footer's picture name, whose element holds the
    // name placed: a relink keeping the values keeps it, the update of
    // everything at the end takes the server's.
    for (const Shape& shape : fShapes) {
        ASSERT_EQ(cellText(shape, kFooterRow, 0), u"Image");
        const std::int32_t at =
            host::InterfacePtr<host::ITableModel>(shape.fDB, table(shape))->GetCellTextStart({kFooterRow, 0}) + 2;
        ASSERT_EQ(host::TextCmds::InsertText(story(shape), at, u" t1"), host::kSuccess);
    }
    for (const auto& [from, to] : {std::pair{L"V-BASE", L"V-DE"}, std::pair{L"V-DE", L"V-BASE"}}) {
        const std::string when = "after the relink to " + host::WideString(to).ToUTF8();
        SCOPED_TRACE(when);
        both<bool>([&](Shape& shape) {
            if (road.layer) {
                EXPECT_NE(mapLayer(shape, to, road.keep, road.tryContent).find(L"versionID=\"" + std::wstring(to)),
                          std::wstring::npos)
                    << shape.fName;
            } else {
                EXPECT_EQ(relink(shape, from, to, road.keep, road.tryContent), L"OK") << shape.fName;
            }
            return true;
        });
        expectOneVersion(to, when);
        expectSameCells(cellsAsPlaced(fShapes[0]), cellsAsPlaced(fShapes[1]), "threaded and in one frame " + when);
        if (road.keep) {
            for (const Shape& shape : fShapes)
                EXPECT_EQ(cellText(shape, kFooterRow, 0), u"Im t1age") << shape.fName << ": the user's edit, kept";
        }
        for (const Shape& shape : fShapes)
            EXPECT_EQ(pictureRows(shape), std::vector<int>{kPictureRow}) << shape.fName << ": the picture stays";
        EXPECT_EQ(text(fShapes[0]), text(fShapes[1]));
        for (bool writeBack : {false, true}) {
            const auto checked = both<Records>([writeBack](Shape& shape) { return listed(shape, writeBack); });
            EXPECT_EQ(checked[0], checked[1]) << (writeBack ? "the write-back check" : "the check");
        }
        EXPECT_EQ(versionMixes(), 0) << "a frame with two versions";
        const auto updated = both<std::string>(updateListed);
        EXPECT_EQ(updated[0], updated[1]);
        expectQuiet(when + " and the update of the listing");
        expectOneVersion(to, when + " and the update of the listing");
    }
    expectSettled("back in the base version");
    // A version change stamps the cells' keys; what they show and their
    // origins are as placed.
    expectSameCells(cellsAsPlaced(fShapes[1], false), before, "the cells as placed, back in the base version");
    EXPECT_EQ(versionMixes(), 0);
}

INSTANTIATE_TEST_SUITE_P(Roads, RelinkingTable,
                         ::testing::Values(RelinkRoad{"KeepingTheValues", false, true, false},
                                           RelinkRoad{"KeepingTheValuesTryingTheContent", false, true, true},
                                           RelinkRoad{"TakingTheValues", false, false, false},
                                           RelinkRoad{"TakingTheValuesTryingTheContent", false, false, true},
                                           RelinkRoad{"LayerKeepingTheValues", true, true, false},
                                           RelinkRoad{"LayerKeepingTheValuesTryingTheTable", true, true, true},
                                           RelinkRoad{"LayerTakingTheValues", true, false, false},
                                           RelinkRoad{"LayerTakingTheValuesTryingTheTable", true, false, true}),
                         [](const ::testing::TestParamInfo<RelinkRoad>& info) { return std::string(info.param.what); });

struct TagThereAndBack {
    const char* what;
    bool keep, tryContent;  // the relink to the German version
    bool undone;            // the update of everything after the user's tag undone
    bool backTrying;        // the relink back, keeping the values, trying the tables' content
};

void PrintTo(const TagThereAndBack& c, std::ostream* out) { *out << c.what; }

class TagInACellThereAndBack : public ThreadedTableCells, public ::testing::WithParamInterface<TagThereAndBack> {};

// After a relink to the German version the user types the drill's German
// name into a plain cell and tags it in that version, and takes in the
// server by an update of everything (or undoes it); then relinks back
// keeping the values. The tag goes back with the table to the base
// version, no frame holds two versions, and the update of what the check
// lists (the German name against the English one) takes it; the update of
// everything then settles the table.
TEST_P(TagInACellThereAndBack, GoesBackWithTheTableAndIsTaken) {
    const TagThereAndBack& road = GetParam();
    place();
    both<bool>([&](Shape& shape) {
        EXPECT_EQ(relink(shape, L"V-BASE", L"V-DE", road.keep, road.tryContent), L"OK");
        tagInCell(shape, u"Akku-Bohrschrauber CD-18", L"V-DE");
        EXPECT_EQ(updateAll(shape, true).substr(0, 4), "true");
        if (road.undone) {
            EXPECT_TRUE(host::CmdUtils::Undo(shape.fDB)) << shape.fName;
        }
        EXPECT_EQ(relink(shape, L"V-DE", L"V-BASE", true, road.backTrying), L"OK");
        return true;
    });
    expectOneVersion(L"V-BASE", "after the relink back");
    expectSameCells(cellsAsPlaced(fShapes[0]), cellsAsPlaced(fShapes[1]), "threaded and in one frame");
    const auto checked = both<Records>([](Shape& shape) { return listed(shape, false); });
    EXPECT_EQ(checked[0], checked[1]);
    ASSERT_EQ(checked[0].size(), 2u) << "the name before the table and the one in the cell";
    for (const std::wstring& record : checked[0])
        EXPECT_TRUE(record.starts_with(L"P-DRILL A-NAME V-BASE 1, ") && record.ends_with(L" | Cordless drill CD-18"))
            << host::WideString(record).ToUTF8();
    EXPECT_EQ(versionMixes(), 0) << "a frame with two versions";
    const auto updated = both<std::string>(updateListed);
    EXPECT_EQ(updated[0], updated[1]);
    for (const Shape& shape : fShapes)
        EXPECT_EQ(cellText(shape, kPlainRow, kPlainColumn), u"\uFEFFCordless drill CD-18\uFEFF y") << shape.fName;
    expectQuiet("after the update of the listing");
    expectOneVersion(L"V-BASE", "after the update of the listing");
    const auto all = both<std::string>([](Shape& shape) { return updateAll(shape, true); });
    EXPECT_EQ(all[0], all[1]);
    expectSettled("after the update of everything");
    EXPECT_EQ(versionMixes(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, TagInACellThereAndBack,
    ::testing::Values(TagThereAndBack{"TakenThereUndoneKeptBack", false, true, true, false},
                      TagThereAndBack{"KeptThereAndBackTryingTheContent", true, false, false, true},
                      TagThereAndBack{"KeptThereTryingTheContentAndBack", true, true, false, false}),
    [](const ::testing::TestParamInfo<TagThereAndBack>& info) { return std::string(info.param.what); });

// ---- A value the user tags in a cell ----

struct TaggingRoad {
    const char* what;
    // What comes before the user's tag: a relink to the German version
    // (keeping the values or not, trying the tables' content or not).
    bool relink, keep, tryContent;
    // The cell: a plain one, or the footer's picture name, whose element
    // holds the name of the picture it stands for.
    int row, column;
    const char16_t* shown;
};

void PrintTo(const TaggingRoad& c, std::ostream* out) { *out << c.what; }

class TaggingInACell : public ThreadedTableCells, public ::testing::WithParamInterface<TaggingRoad> {};

// The user types the drill's name into a plain cell and tags it as the
// drill's name in the version the table shows; the update of everything
// trying the tables' content takes the cell, whatever road the table came
// by: every value tag in the cells then holds the value it shows, both
// checks are quiet and the update once more changes nothing.
TEST_P(TaggingInACell, TheUpdateGivesTheTagItsPlacedValue) {
    const TaggingRoad& road = GetParam();
    place();
    const wchar_t* version = road.relink ? L"V-DE" : L"V-BASE";
    const std::u16string name = road.relink ? u"Akku-Bohrschrauber CD-18" : u"Cordless drill CD-18";
    ASSERT_EQ(cellText(fShapes[1], road.row, road.column), road.shown);
    for (Shape& shape : fShapes) {
        if (road.relink) {
            EXPECT_EQ(relink(shape, L"V-BASE", L"V-DE", road.keep, road.tryContent), L"OK");
        }
        tagInCell(shape, name, version, road.row, road.column);
    }
    const auto updated = both<std::string>([](Shape& shape) { return updateAll(shape, true); });
    EXPECT_EQ(updated[0], updated[1]);
    EXPECT_EQ(updated[0].substr(0, 4), "true");
    for (const Shape& shape : fShapes)
        for (const ValueTag& tag : tableTags(shape)) {
            if (tag.attribute == L"TT-SPECS" || tag.shown.empty())
                continue;  // the table's own tag, or a value filling its cell
            EXPECT_TRUE(tag.hasPlaced) << shape.fName << ": " << host::WideString(tag.shown).ToUTF8();
            EXPECT_EQ(tag.placed, tag.shown) << shape.fName;
        }
    EXPECT_EQ(cellText(fShapes[0], road.row, road.column), cellText(fShapes[1], road.row, road.column));
    EXPECT_EQ(text(fShapes[0]), text(fShapes[1]));
    expectOneVersion(version, "after the update");
    expectSettled("after the update of everything");
    EXPECT_EQ(versionMixes(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, TaggingInACell,
    ::testing::Values(
        TaggingRoad{"InAPlainCell", false, false, false, kPlainRow, kPlainColumn, u"y"},
        TaggingRoad{"InTheFootersPictureName", false, false, false, kFooterRow, 0, u"Image"},
        TaggingRoad{"AfterARelinkKeepingTheValuesTryingTheContent", true, true, true, kPlainRow, kPlainColumn, u"y"},
        TaggingRoad{"AfterARelinkKeepingTheValues", true, true, false, kPlainRow, kPlainColumn, u"y"},
        TaggingRoad{"AfterARelinkTakingTheValues", true, false, false, kPlainRow, kPlainColumn, u"y"}),
    [](const ::testing::TestParamInfo<TaggingRoad>& info) { return std::string(info.param.what); });

}  // namespace tablecells
}  // namespace
}  // namespace actionstest
