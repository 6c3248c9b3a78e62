// A server table placed from the TOVA test server into a stand-in story and
// updated after another user changed one of its cells on the server: with
// the table's content tried, the placed table takes the new value cell by
// cell and keeps what the user did to it; the update check then finds
// nothing left to do. A table no frame shows is listed once it changed.
#include "host/Builder.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/Session.h"
#include "host/table/Table.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "host/text/XML.h"
#include "logic/actions/dtpXMLActionHandler.h"
#include "logic/core/dtpInstallable.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpLayerVersionTable.h"
#include "logic/data/dtpMountedItemRecord.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/text/inTOVAPageItemTableHelper.h"
#include "logic/indesign/text/inTOVAPageItemTextTableCellHelper.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDumpDocumentHandler.h"
#include "logic/model/dtpPageItemText.h"
#include "logic/place/dtpPageInfo.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/server/dtpObjectRetrievalService.h"
#include "logic/tags/dtpQueryHolder.h"
#include "tests/texthelpers/LiveStoryTestSupport.h"
#include "tests/support/DrillTableRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Answers the questions of an update as the test says, and records them.
class AnsweringPlatform : public servertest::FakePlatform {
public:
    AnsweringPlatform(const servertest::FakePlatform& platform, bool answer)
        : FakePlatform(platform), fAnswer(answer) {}
    bool showOkCancel(const std::wstring& text) override {
        fQuestions.push_back(text);
        return fAnswer;
    }
    const bool fAnswer;
    std::vector<std::wstring> fQuestions;
};

class LiveTableUpdate : public texthelpertest::LiveStoryTest {
protected:
    LiveTableUpdate() : LiveStoryTest({36, 36, 536, 636}) {}

    void SetUp() override {
        fLogRules = rule("logic", "warning") + rule("dtpPageItemTable", "debug");
        LiveStoryTest::SetUp();
        connect(httpServer());
        // The drill's table of technical data as placing writes its tag.
        ASSERT_TRUE(host::SetStoryText(fStory, kSpecs));
    }
    // What the write-back check reads of a cell: "object attribute text"
    // (the object only when asked), in order, without the paragraph style
    // that leads tagged text.
    std::vector<std::wstring> writeBackOfCell(host::UID table, int row, int column, bool withObject) const {
        dtpPageItemText cell(nullptr, std::make_unique<inTOVAPageItemTextTableCellHelper>(fDB, table, row, column),
                             nullptr);
        dtpQueryHolder queries;
        const dtpFrameUpdateData data = cell.getUpdateData(queries, true);
        std::vector<std::wstring> read;
        for (const auto& [key, records] : data.updateLists)
            for (const dtpAttributeUpdateData& record : records) {
                const std::wstring& value = record.dataValue;
                read.push_back((withObject ? std::wstring(key.object.fObjectID) + L" " : std::wstring()) +
                               record.attribID.fID + L" " +
                               (value.starts_with(L"<pstyle:") ? value.substr(value.find(L'>') + 1) : value));
            }
        std::sort(read.begin(), read.end());
        return read;
    }
    // Another user's change on the server: the table's rows as the sample
    // catalogue holds them, changed by Python statements on `rows` (with
    // the further arguments in sys.argv from 2 on).
    static void changeRows(const std::string& edit, const std::string& arguments = std::string()) {
        const auto made = testsupport::drillTableRowsChanged(edit, arguments);
        ASSERT_EQ(made.status, 0) << made.out;
        ASSERT_EQ(sHttp->control("POST", "/uiviews", made.out).status, 200) << made.out;
    }
    // The same with the value of one cell replaced.
    static void changeCell(int row, int column, const std::string& value) {
        changeRows("rows[int(sys.argv[2])][\"cells\"][int(sys.argv[3])][\"content\"] = sys.argv[4]",
                   std::to_string(row) + " " + std::to_string(column) + " '" + value + "'");
    }
    host::InterfacePtr<IinTOVALogicDocCmd> commands() const {
        return host::InterfacePtr<IinTOVALogicDocCmd>(host::LayoutUtils::GetDocument(fDB));
    }
    int rowCount(host::UID table) const {
        return host::InterfacePtr<host::ITableModel>(fDB, table)->GetTotalRows().count;
    }
    // The rows a part of the table shows.
    std::vector<std::int32_t> partRows(host::UID table, int part) const {
        host::InterfacePtr<host::ITableLayout> layout(fDB, table);
        host::InterfacePtr<host::ITableFrame> frame(fDB, layout->GetNthFrame(part));
        return frame ? frame->GetRows() : std::vector<std::int32_t>{};
    }
    host::UID firstPart(host::UID table) const {
        host::InterfacePtr<host::ITextModel>(fStory)->Recompose();
        return host::InterfacePtr<host::ITableLayout>(fDB, table)->GetNthFrame(0);
    }
    int partCount(host::UID table) const {
        host::InterfacePtr<host::ITextModel>(fStory)->Recompose();
        return host::InterfacePtr<host::ITableLayout>(fDB, table)->GetPartCount();
    }
    static int counted(dtpUpdateCounts::CounterType type) { return *dtpUpdateCounts::instance().counter(type); }
    // The cell's text as the story holds it, element markers included.
    std::u16string rawCellText(host::UID table, int row, int column) const {
        host::InterfacePtr<host::ITableModel> m(fDB, table);
        return host::InterfacePtr<host::ITextModel>(fStory)->GetText(m->GetCellTextStart({row, column}),
                                                                     m->GetCellTextLength({row, column}));
    }
    // The font style of each character of the cell.
    std::vector<std::u16string> cellFontStyles(host::UID table, int row, int column) const {
        host::InterfacePtr<host::ITableModel> m(fDB, table);
        host::InterfacePtr<host::ITextModel> t(fStory);
        std::vector<std::u16string> styles;
        const std::int32_t start = m->GetCellTextStart({row, column});
        for (std::int32_t i = start; i < start + m->GetCellTextLength({row, column}); ++i)
            styles.push_back(t->GetAttribute(i, host::kTextAttrFontStyle).text);
        return styles;
    }
    // The tag of a value inside the table's text that names the attribute:
    // its keys, and the text it marks as "over"; no name when there is none.
    dtpXMLElement valueTagElement(host::UID table, const std::wstring& attribute) const {
        host::InterfacePtr<host::IXMLUtils> utils(host::QueryUtils<host::IXMLUtils>());
        std::vector<host::XMLReference> open{host::InterfacePtr<host::IXMLReferenceData>(host::UIDRef(fDB, table))
                                                 ->GetReference()};
        while (!open.empty()) {
            host::InterfacePtr<host::IIDXMLElement> element(open.back().Instantiate());
            open.pop_back();
            if (!element)
                continue;
            for (int i = 0; i < element->GetChildCount(); ++i)
                open.push_back(element->GetNthChild(i));
            std::int32_t first = 0, last = 0;
            if (element->GetAttributeValue(host::WideString(L"A")).ToWString() != attribute ||
                !utils->GetElementIndices(element->GetXMLReference(), &first, &last))
                continue;
            dtpXMLElement tag(element->GetTagString().ToWString());
            for (int i = 0; i < element->GetAttributeCount(); ++i)
                tag.setAttribute(element->GetAttributeNameAt(i).ToWString(), element->GetAttributeValueAt(i).ToWString());
            tag.setAttribute(L"over", host::WideString(host::InterfacePtr<host::ITextModel>(fStory)->GetText(
                                                           first + 1, last - first - 1))
                                          .ToWString());
            return tag;
        }
        return dtpXMLElement();
    }
    // The same as a text: the keys in name order, then the text marked.
    std::wstring valueTag(host::UID table, const std::wstring& attribute) const {
        const dtpXMLElement tag = valueTagElement(table, attribute);
        if (tag.fName.empty())
            return {};
        std::wstring text;
        for (const auto& [name, value] : tag.fAttributes)
            if (name != L"over")
                text += name + L"=\"" + value + L"\" ";
        return text + L"over \"" + tag.getAttributeRef(L"over") + L"\"";
    }
    // A value's tag that took the version keys of the table's tag.
    static dtpXMLElement withTableVersion(dtpXMLElement tag, const dtpXMLElement& table) {
        for (const wchar_t* key : {L"C", L"W", L"VO", L"VC"}) {
            const std::wstring& value = table.getAttributeRef(key);
            if (value.empty())
                tag.removeAttribute(key);
            else
                tag.setAttribute(key, value);
        }
        return tag;
    }
    // The requests since the server's log was cleared that ask for the drill.
    static int drillRequests() { return occurrences(sHttp->requestLog(), "<objectID>P-DRILL</objectID>"); }

    // Every cell's text, row by row, element markers included.
    std::vector<std::u16string> allCellTexts(host::UID table) const {
        host::InterfacePtr<host::ITableModel> m(fDB, table);
        std::vector<std::u16string> texts;
        for (int row = 0; row < m->GetTotalRows().count; ++row)
            for (int column = 0; column < m->GetTotalCols().count; ++column)
                if (m->GetCellAnchor({row, column}) == host::GridAddress{row, column})
                    texts.push_back(rawCellText(table, row, column));
        return texts;
    }
    // The story's table placed, "Voltage" made bold by the user.
    host::UID placeWithBoldVoltage(const char16_t* story) {
        EXPECT_TRUE(host::SetStoryText(fStory, story));
        EXPECT_TRUE(document().update(dtpUpdateOptions(true, false, true)));
        if (tables().size() != 1u)
            return host::kInvalidUID;
        const host::UID table = tables().front();
        host::InterfacePtr<host::ITableModel> model(fDB, table);
        EXPECT_EQ(host::TextCmds::SetOverrides(fStory, model->GetCellTextStart({1, 0}), 7,
                                               host::StyleKind::kCharacter,
                                               {{host::kTextAttrFontStyle, host::AttrValue::Text(u"Bold")}}),
                  host::kSuccess);
        return table;
    }
    // Neither the check nor the write-back check finds anything to do.
    void expectQuiet() {
        EXPECT_TRUE(document().getFrameUpdateData(false).empty()) << "the check";
        EXPECT_TRUE(document().getFrameUpdateData(true).empty()) << "the write-back check";
    }

    // What the write-back check lists: "object attribute text in version".
    std::vector<std::wstring> writable() const {
        std::vector<std::wstring> listed;
        for (const auto& [frame, data] : document().getFrameUpdateData(true))
            for (const auto& [key, records] : data.updateLists)
                for (const dtpAttributeUpdateData& record : records)
                    listed.push_back(std::wstring(key.object.fObjectID) + L" " + record.attribID.fID + L" " +
                                     record.dataValue + L" in " + key.version);
        return listed;
    }
    // The story threaded through a second frame below a shorter first one,
    // which shows the table's first rows, the second frame the rest from
    // the accessory's row on; or the one tall frame. Each frame holds the
    // frame's page data. The second frame, when made.
    host::UID threadStory(bool threaded, const dtpTOVAPageItemDataHolder* data = nullptr) {
        const host::PMRect first = threaded ? host::PMRect{36, 36, 536, 156} : fFrameBounds;
        EXPECT_EQ(host::LayoutCmds::SetBoundingBox(host::UIDList(fDB, {fFrame}), {first}), host::kSuccess);
        host::UID next = host::kInvalidUID;
        if (threaded) {
            next = host::AddTextFrame(fDB, 0, {36, 176, 536, 636});
            EXPECT_EQ(host::TextCmds::LinkFrames(host::UIDRef(fDB, fFrame), host::UIDRef(fDB, next)), host::kSuccess);
        }
        if (data)
            for (host::UID frame : {fFrame, next})
                if (frame.IsValid())
                    inTOVAPageItemHelper(host::UIDRef(fDB, frame)).setTOVAPageItemData(*data);
        return next;
    }
    // Whether the part in the second frame shows the accessory's row.
    bool secondPartShowsAccessory(host::UID table) const {
        if (partCount(table) != 2)
            return false;
        const std::vector<std::int32_t> rows = partRows(table, 1);
        return std::find(rows.begin(), rows.end(), 5) != rows.end();
    }
    // The story emptied and its second frame, when made, deleted.
    void unthread(host::UID next) {
        ASSERT_TRUE(host::SetStoryText(fStory, u""));
        if (next.IsValid()) {
            ASSERT_EQ(host::LayoutCmds::DeleteItems(host::UIDList(fDB, {next})), host::kSuccess);
        }
    }
    // The value records the check lists: "object attribute placed text".
    std::vector<std::wstring> listedNames() const {
        std::vector<std::wstring> listed;
        for (const auto& [frame, data] : document().getFrameUpdateData(false))
            for (const auto& [key, records] : data.updateLists)
                for (const dtpAttributeUpdateData& record : records)
                    if (record.updateType != dtpAttributeUpdateData::kTable)
                        listed.push_back(std::wstring(key.object.fObjectID) + L" " + record.attribID.fID + L" " +
                                         record.dataValue);
        return listed;
    }
    static std::vector<std::wstring> distinct(std::vector<std::wstring> listed) {
        std::sort(listed.begin(), listed.end());
        listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
        return listed;
    }
    // Another user renames an object on the server.
    static void renameObject(const char* object, const std::string& name) {
        const std::string body = std::string(R"({"values": [{"objectID": ")") + object +
                                 R"(", "attribID": "A-NAME", "values": [")" + name + R"("]}]})";
        ASSERT_EQ(sHttp->control("POST", "/uiviews", body).status, 200);
    }
    static void renameBits(const std::string& name) { renameObject("P-BITS", name); }
    static void renameDrill(const std::string& name) { renameObject("P-DRILL", name); }
    // The user tags the drill's name at the start of a cell as the drill's
    // A-NAME in the base version, as the structure view's tagging does.
    void tagDrillName(host::UID table, int row, int column) {
        host::InterfacePtr<host::ITableModel> model(fDB, table);
        const std::int32_t start = model->GetCellTextStart({row, column});
        host::InterfacePtr<host::IXMLElementCommands> elements(host::QueryUtils<host::IXMLElementCommands>());
        host::InterfacePtr<host::IXMLAttributeCommands> attributes(host::QueryUtils<host::IXMLAttributeCommands>());
        host::XMLReference tag;
        ASSERT_EQ(elements->CreateElement(host::WideString(L"TOVAREF"), fStory, start, start + 20, host::XMLReference(),
                                          true, &tag),
                  host::kSuccess);
        for (const auto& [name, value] : std::vector<std::pair<std::wstring, std::wstring>>{
                 {L"A", L"A-NAME"}, {L"O", L"P-DRILL"}, {L"OT", L"Product"}, {L"C", L"CTX-EN"},
                 {L"W", L"WS-MAIN"}, {L"VO", L"V-BASE"}, {L"PV", L"Cordless drill CD-18"}})
            ASSERT_EQ(attributes->CreateAttribute(tag, host::WideString(name), host::WideString(value)), host::kSuccess);
    }
    // The drill's tag in a cell: its keys and the text it marks as "over".
    dtpXMLElement drillTag(host::UID table, int row, int column) const {
        host::InterfacePtr<host::ITableModel> model(fDB, table);
        host::InterfacePtr<host::ITextModel> text(fStory);
        host::InterfacePtr<host::IXMLUtils> utils(host::QueryUtils<host::IXMLUtils>());
        const std::int32_t start = model->GetCellTextStart({row, column});
        for (host::UID uid : text->GetElementsIn(start, start + model->GetCellTextLength({row, column}))) {
            host::InterfacePtr<host::IIDXMLElement> element(host::XMLReference(fDB, uid).Instantiate());
            std::int32_t first = 0, last = 0;
            if (!element || element->GetAttributeValue(host::WideString(L"O")).ToWString() != L"P-DRILL" ||
                !utils->GetElementIndices(element->GetXMLReference(), &first, &last))
                continue;
            dtpXMLElement tag(element->GetTagString().ToWString());
            for (int i = 0; i < element->GetAttributeCount(); ++i)
                tag.setAttribute(element->GetAttributeNameAt(i).ToWString(),
                                 element->GetAttributeValueAt(i).ToWString());
            tag.setAttribute(L"over", host::WideString(text->GetText(first + 1, last - first - 1)).ToWString());
            return tag;
        }
        return dtpXMLElement();
    }

    // The drill's table of technical data, as placing writes its tag.
    static constexpr const char16_t* kSpecs = u"Specs: <TOVATABLE TT=\"TT-SPECS\" O=\"P-DRILL\" OT=\"Product\" "
                                              u"C=\"CTX-EN\" W=\"WS-MAIN\" VO=\"V-BASE\" />";
    // The drill's name, then its table of technical data, as placing writes their tags.
    static constexpr const char16_t* kNameAndSpecs =
        u"Name: <TOVAREF A=\"A-NAME\" O=\"P-DRILL\" OT=\"Product\" C=\"CTX-EN\" W=\"WS-MAIN\" VO=\"V-BASE\" />\r"
        u"Specs: <TOVATABLE TT=\"TT-SPECS\" O=\"P-DRILL\" OT=\"Product\" C=\"CTX-EN\" W=\"WS-MAIN\" VO=\"V-BASE\" />";
};

TEST_F(LiveTableUpdate, TryingTheTablesContentUpdatesAChangedCellInPlaceAndKeepsTheTablesFormatting) {
    ASSERT_TRUE(document().update(dtpUpdateOptions(false, false, true)));
    ASSERT_EQ(tables().size(), 1u) << outLog();
    const host::UID table = tables().front();
    ASSERT_EQ(cellText(table, 1, 1), L"18 V");
    EXPECT_TRUE(document().getFrameUpdateData(false).empty()) << "right after placing nothing is to do";

    // What the user did to the placed table: a wider first column and a
    // fill on one cell.
    host::InterfacePtr<host::ITableCommands> commands = host::TableCmds::Commands(host::UIDRef(fDB, table));
    ASSERT_EQ(commands->ResizeColumns({0, 1}, 180), host::kSuccess);
    const host::UID black = host::TextUtils::FindSwatch(fDB, host::PMString("Black"));
    const host::AttrMap fill{{host::kCellAttrFillSwatch, host::AttrValue::Number(black.Get())}};
    ASSERT_EQ(commands->ApplyCellAttributes({2, 0, 3, 1}, fill), host::kSuccess);

    changeCell(1, 1, "20 V");
    const dtpFrameUpdateDataMap listed = document().getFrameUpdateData(false);
    ASSERT_EQ(listed.size(), 1u) << "the changed table is listed";

    // <updateOptions allTable="1" tryTableContent="1"/>
    dtpUpdateOptions tryContent(false, false, true);
    tryContent.fTryTableContent = true;
    dtpUpdateCounts::instance().reset();
    ASSERT_TRUE(document().update(tryContent));

    ASSERT_EQ(tables(), std::vector<host::UID>{table}) << "the table is not laid out again";
    EXPECT_EQ(counted(dtpUpdateCounts::kTable), 0);
    EXPECT_EQ(cellText(table, 1, 1), L"20 V");
    EXPECT_EQ(cellText(table, 1, 0), L"Voltage");
    EXPECT_NE(outLog().find("Checking isUpdateRequested for row 1 : cell : 1"), std::string::npos) << outLog();
    host::InterfacePtr<host::ITableModel> model(fDB, table);
    EXPECT_EQ(host::InterfacePtr<host::ITableGeometry>(model)->GetColumnWidth(0), 180);
    EXPECT_EQ(model->GetCellAttribute({2, 0}, host::kCellAttrFillSwatch).number, black.Get());
    const std::wstring placed = inTOVAPageItemTableHelper(fDB, table).getXMLElement().getAttributeRef(L"PV");
    EXPECT_NE(placed.find(L"20 V"), std::wstring::npos) << "the placed table takes the server's cells";

    EXPECT_TRUE(document().getFrameUpdateData(false).empty()) << "nothing is left to do";
}

// The first update after placing and the one after it each rewrite only
// the cell that changed on the server: the cells around it keep what the
// user did to their text (a bold word), and the accessory cell, whose value
// is a tagged part of its text, keeps its text and its value's tag.
TEST_F(LiveTableUpdate, EachUpdateRewritesOnlyTheChangedCellAndKeepsTheUsersCharacterFormatting) {
    ASSERT_TRUE(document().update(dtpUpdateOptions(false, false, true)));
    ASSERT_EQ(tables().size(), 1u) << outLog();
    const host::UID table = tables().front();
    ASSERT_EQ(cellText(table, 1, 0), L"Voltage");
    ASSERT_EQ(cellText(table, 5, 0), L"Accessory: \uFEFFDrill bit set, 10 pieces\uFEFF");
    const std::wstring accessory = valueTag(table, L"A-NAME");
    ASSERT_NE(accessory.find(L"PV=\"Drill bit set, 10 pieces\" "), std::wstring::npos) << accessory;
    ASSERT_NE(accessory.find(L"over \"Drill bit set, 10 pieces\""), std::wstring::npos) << accessory;

    // The user makes "Voltage" bold.
    host::InterfacePtr<host::ITableModel> model(fDB, table);
    ASSERT_EQ(host::TextCmds::SetOverrides(fStory, model->GetCellTextStart({1, 0}), 7, host::StyleKind::kCharacter,
                                           {{host::kTextAttrFontStyle, host::AttrValue::Text(u"Bold")}}),
              host::kSuccess);
    const std::vector<std::u16string> bold(7, u"Bold");
    ASSERT_EQ(cellFontStyles(table, 1, 0), bold);

    dtpUpdateOptions tryContent(false, false, true);
    tryContent.fTryTableContent = true;
    struct Round {
        const char* what;
        const char* edit;
        int row;
        const wchar_t* value;
    };
    const Round rounds[] = {
        {"first update after placing", "rows[1][\"cells\"][1][\"content\"] = \"20 V\"", 1, L"20 V"},
        {"the next update", "rows[1][\"cells\"][1][\"content\"] = \"20 V\"\n"
                            "rows[2][\"cells\"][1][\"content\"] = \"50 Nm\"", 2, L"50 Nm"},
    };
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.what);
        changeRows(round.edit);
        dtpUpdateCounts::instance().reset();
        ASSERT_TRUE(document().update(tryContent));

        ASSERT_EQ(tables(), std::vector<host::UID>{table}) << "the table is not laid out again";
        EXPECT_EQ(counted(dtpUpdateCounts::kText), 1) << "one changed cell, one text update";
        EXPECT_EQ(cellText(table, round.row, 1), round.value);
        EXPECT_EQ(cellText(table, 1, 0), L"Voltage");
        EXPECT_EQ(cellFontStyles(table, 1, 0), bold) << "the user's bold stays";
        EXPECT_EQ(cellText(table, 5, 0), L"Accessory: \uFEFFDrill bit set, 10 pieces\uFEFF");
        EXPECT_EQ(valueTag(table, L"A-NAME"), accessory) << "the value keeps its own tag";
        EXPECT_TRUE(document().getFrameUpdateData(false).empty()) << "nothing is left to do";
    }
}

// A name and the drill's table in one frame, a cell of the table changed on
// the server: the update of the attributes that tries the tables' content
// asks the server for the drill once, in its prefetch, and the table takes
// the new value in place.
TEST_F(LiveTableUpdate, AnUpdateTryingTheTablesContentAsksForTheDrillOnce) {
    ASSERT_TRUE(host::SetStoryText(fStory, kNameAndSpecs));
    ASSERT_TRUE(document().update(dtpUpdateOptions(true, false, true)));
    ASSERT_EQ(tables().size(), 1u) << outLog();
    const host::UID table = tables().front();
    ASSERT_NE(storyText().find(L"Cordless drill CD-18"), std::wstring::npos) << outLog();
    changeCell(1, 1, "20 V");

    ASSERT_EQ(sHttp->control("DELETE", "/log").status, 200);
    // <updateOptions allAttr="1" tryTableContent="1"/>
    dtpUpdateOptions tryContent(true, false, false);
    tryContent.fTryTableContent = true;
    ASSERT_TRUE(document().update(tryContent));

    EXPECT_EQ(drillRequests(), 1) << sHttp->requestLog();
    ASSERT_EQ(tables(), std::vector<host::UID>{table}) << "the table is not laid out again";
    EXPECT_EQ(cellText(table, 1, 1), L"20 V");
    EXPECT_NE(storyText().find(L"Cordless drill CD-18"), std::wstring::npos);
}

// The same for a relink that tries the tables' content, as the relink
// action asks for it: its prefetch asks for the drill once.
TEST_F(LiveTableUpdate, ARelinkTryingTheTablesContentAsksForTheDrillOnce) {
    ASSERT_TRUE(host::SetStoryText(fStory, kNameAndSpecs));
    ASSERT_TRUE(document().update(dtpUpdateOptions(true, false, true)));
    ASSERT_EQ(tables().size(), 1u) << outLog();
    const host::UID table = tables().front();
    changeCell(1, 1, "20 V");

    ASSERT_EQ(sHttp->control("DELETE", "/log").status, 200);
    dtpDocument relinked = document();
    ASSERT_EQ(dtpXMLActionHandler::perform(relinked, L"<relinkDocument tryTableContentUpdate=\"1\"/>"), L"OK");

    EXPECT_EQ(drillRequests(), 1) << sHttp->requestLog();
    ASSERT_EQ(tables(), std::vector<host::UID>{table}) << "the table is not laid out again";
    EXPECT_EQ(cellText(table, 1, 1), L"20 V");
    EXPECT_NE(storyText().find(L"Cordless drill CD-18"), std::wstring::npos);
}

// A relink that tries the tables' content, of a table whose rows changed on
// the server: the table is left to its table item, whose comparison finds
// other rows beside the free text of the accessory row and asks whether to
// lay the table out again; it does so with the server's rows, or leaves the
// table as it stands.
TEST_F(LiveTableUpdate, ARelinkTryingTheTablesContentOfChangedRowsAsksBeforeLayingTheTableOutAgain) {
    struct Case {
        const char* what;
        bool answer;
        int rows;
        const wchar_t* voltage;
    };
    for (const Case& c : {Case{"laid out again", true, 8, L"20 V"}, Case{"left alone", false, 7, L"18 V"}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(sHttp->reset());
        ASSERT_TRUE(host::SetStoryText(fStory, kNameAndSpecs));
        ASSERT_TRUE(document().update(dtpUpdateOptions(true, false, true)));
        ASSERT_EQ(tables().size(), 1u) << outLog();
        ASSERT_EQ(rowCount(tables().front()), 7);
        changeRows("rows.insert(5, {\"cells\": [{\"content\": \"Speed\"}, {\"content\": \"1500 rpm\"}]})\n"
                   "rows[1][\"cells\"][1][\"content\"] = \"20 V\"");

        AnsweringPlatform answering(fPlatform, c.answer);
        dtpScopedPlatformServices asking(answering);
        dtpDocument relinked = document();
        ASSERT_EQ(dtpXMLActionHandler::perform(relinked, L"<relinkDocument tryTableContentUpdate=\"1\"/>"), L"OK");

        EXPECT_EQ(answering.fQuestions, std::vector<std::wstring>{L"0xa7a00kTOVATableFreeTextStructErrKey"});
        ASSERT_EQ(tables().size(), 1u);
        EXPECT_EQ(rowCount(tables().front()), c.rows);
        EXPECT_EQ(cellText(tables().front(), 1, 1), c.voltage);
        EXPECT_NE(cellText(tables().front(), 5, 0).find(c.answer ? L"Speed" : L"Accessory"), std::wstring::npos);
        ASSERT_TRUE(host::SetStoryText(fStory, u""));
    }
}

// A table placed beyond the end of its frame, which no part shows, is
// listed by the check only once the server's table changed, with the
// placed and the server's table; updating what was listed leaves nothing.
TEST_F(LiveTableUpdate, AWhollyOversetTableIsListedWhenItChangedOnTheServer) {
    // 20 pt: the line before the table and no row of it.
    ASSERT_EQ(host::LayoutCmds::SetBoundingBox(host::UIDList(fDB, {fFrame}), {host::PMRect{36, 36, 536, 56}}),
              host::kSuccess);
    ASSERT_TRUE(document().update(dtpUpdateOptions(false, false, true)));
    ASSERT_EQ(tables().size(), 1u) << outLog();
    const host::InterfacePtr<host::ITableLayout> layout(fDB, tables().front());
    host::InterfacePtr<host::ITextModel>(fStory)->Recompose();
    ASSERT_EQ(layout->GetPartCount(), 0) << "no part shows the table";
    EXPECT_TRUE(document().getFrameUpdateData(false).empty()) << "right after placing nothing is to do";

    changeCell(1, 1, "20 V");
    dtpFrameUpdateDataMap listed = document().getFrameUpdateData(false);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.begin()->first.uid(), fFrame.Get());
    ASSERT_EQ(listed.begin()->second.updateLists.size(), 1u);
    const std::vector<dtpAttributeUpdateData>& records = listed.begin()->second.updateLists.begin()->second;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].updateType, dtpAttributeUpdateData::kTable);
    EXPECT_NE(records[0].dataValue.find(L"18 V"), std::wstring::npos) << "the placed table";
    EXPECT_NE(records[0].dbValue.find(L"20 V"), std::wstring::npos) << "the server's table";

    ASSERT_TRUE(document().databaseUpdate(listed));
    ASSERT_EQ(tables().size(), 1u);
    const std::wstring placed = inTOVAPageItemTableHelper(fDB, tables().front()).getXMLElement().getAttributeRef(L"PV");
    EXPECT_NE(placed.find(L"20 V"), std::wstring::npos);
    EXPECT_TRUE(document().getFrameUpdateData(false).empty()) << "nothing is left to do";
}

// The user's route: the update dialog hands the check's listing of a placed
// table to the document's command, which updates exactly that. The server's
// rows then stand in the table, also once it runs on in a second frame, and
// the next check lists nothing.
TEST_F(LiveTableUpdate, TheUpdateOfTheChecksListingTakesTheServersRowsIntoTheTable) {
    ASSERT_TRUE(document().update(dtpUpdateOptions(false, false, true)));
    ASSERT_EQ(tables().size(), 1u) << outLog();
    host::InterfacePtr<IinTOVALogicDocCmd> command = commands();
    ASSERT_TRUE(command);
    const host::UID table = tables().front();
    ASSERT_EQ(rowCount(table), 7);
    ASSERT_EQ(partCount(table), 1) << "the 600 pt frame shows the whole table";
    EXPECT_TRUE(command->getFrameUpdateData(false).empty()) << "right after placing nothing is to do";

    // A row added before the accessory row, and a value changed.
    changeRows("rows.insert(5, {\"cells\": [{\"content\": \"Speed\"}, {\"content\": \"1500 rpm\"}]})\n"
               "rows[1][\"cells\"][1][\"content\"] = \"20 V\"");
    dtpFrameUpdateDataMap listed = command->getFrameUpdateData(false);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.begin()->first.uid(), table.Get()) << "the table, once";
    command->databaseUpdate(listed);
    ASSERT_EQ(tables().size(), 1u);
    const host::UID updated = tables().front();
    EXPECT_EQ(rowCount(updated), 8);
    EXPECT_EQ(cellText(updated, 5, 1), L"1500 rpm");
    EXPECT_EQ(cellText(updated, 1, 1), L"20 V");
    EXPECT_EQ(outLog().find("Problem updating part"), std::string::npos) << outLog();
    EXPECT_TRUE(command->getFrameUpdateData(false).empty()) << "after the update nothing is left to do";

    // The user makes the frame shorter and threads a second one: the table
    // runs on in it from its fourth row. A value there changes on the server.
    ASSERT_EQ(host::LayoutCmds::SetBoundingBox(host::UIDList(fDB, {fFrame}), {host::PMRect{36, 36, 536, 156}}),
              host::kSuccess);
    const host::UID next = host::AddTextFrame(fDB, 0, {36, 176, 536, 636});
    ASSERT_EQ(host::TextCmds::LinkFrames(host::UIDRef(fDB, fFrame), host::UIDRef(fDB, next)), host::kSuccess);
    ASSERT_EQ(partCount(updated), 2);
    ASSERT_EQ(partRows(updated, 1), (std::vector<std::int32_t>{0, 3, 4, 5, 6, 7})) << "the header row, then its own";
    EXPECT_TRUE(command->getFrameUpdateData(false).empty()) << "the split table still matches the server's";
    changeRows("rows.insert(5, {\"cells\": [{\"content\": \"Speed\"}, {\"content\": \"1500 rpm\"}]})\n"
               "rows[1][\"cells\"][1][\"content\"] = \"20 V\"\n"
               "rows[4][\"cells\"][1][\"content\"] = \"1.3 kg\"");
    listed = command->getFrameUpdateData(false);
    ASSERT_EQ(listed.size(), 1u) << "the split table is listed";
    EXPECT_EQ(listed.begin()->first.uid(), updated.Get());
    command->databaseUpdate(listed);
    ASSERT_EQ(tables(), std::vector<host::UID>{updated}) << "a changed value is taken in place";
    EXPECT_EQ(cellText(updated, 4, 1), L"1.3 kg");
    EXPECT_EQ(partCount(updated), 2);
    EXPECT_TRUE(command->getFrameUpdateData(false).empty()) << "after the update nothing is left to do";
}

// Another user changes only a cell's fill on the server: the check lists the
// table, and updating that listing through the document's command takes the
// cells in place, keeps the document's table as the user formatted it, and
// leaves nothing listed.
TEST_F(LiveTableUpdate, AChangeOfFormattingAloneIsClearedByTheUpdateOfItsListing) {
    ASSERT_TRUE(document().update(dtpUpdateOptions(false, false, true)));
    ASSERT_EQ(tables().size(), 1u) << outLog();
    host::InterfacePtr<IinTOVALogicDocCmd> command = commands();
    ASSERT_TRUE(command);
    const host::UID table = tables().front();
    ASSERT_TRUE(command->getFrameUpdateData(false).empty()) << "right after placing nothing is to do";

    changeRows("rows[2][\"cells\"][0][\"backgroupColor\"] = \"Grey\"");
    const dtpFrameUpdateDataMap listed = command->getFrameUpdateData(false);
    ASSERT_EQ(listed.size(), 1u) << "the changed table is listed";
    EXPECT_EQ(listed.begin()->first.uid(), table.Get());

    dtpUpdateCounts::instance().reset();
    command->databaseUpdate(listed);
    ASSERT_EQ(tables(), std::vector<host::UID>{table}) << "the table is not laid out again";
    EXPECT_EQ(counted(dtpUpdateCounts::kText), 0);
    EXPECT_EQ(outLog().find("Problem updating part"), std::string::npos) << outLog();
    EXPECT_TRUE(command->getFrameUpdateData(false).empty()) << "after the update nothing is left to do";
}

// The update check of a frame placed for a planned page reads the table it
// holds in that planned page, and its prefetch asks for it so: one list
// call serves the whole check.
TEST_F(LiveTableUpdate, TheCheckOfAPlannedPagesTableIsServedByItsPrefetch) {
    // The frame's place element, as placing for the planned page makes it.
    host::InterfacePtr<host::IXMLUtils> xml(host::QueryUtils<host::IXMLUtils>());
    host::InterfacePtr<host::IXMLElementCommands> elements(host::QueryUtils<host::IXMLElementCommands>());
    host::UID placeTag;
    ASSERT_EQ(elements->CreateTag(xml->GetTagList(fDB), host::WideString(L"TOVAPLACE"), host::kInvalidUID, &placeTag),
              host::kSuccess);
    host::XMLReference placeElement, frameElement;
    ASSERT_EQ(elements->CreateElement(placeTag, host::UIDRef::gNull, xml->GetRootElement(fDB), -1, &placeElement),
              host::kSuccess);
    ASSERT_EQ(elements->CreateElement(placeTag, host::UIDRef(fDB, fFrame), placeElement, -1, &frameElement),
              host::kSuccess);
    dtpPlacedPosition place;
    place.fObject = dtpTOVAObjectRef(L"P-DRILL", L"Product");
    place.fPlannedPageID = L"PP-11";
    ASSERT_TRUE(inTOVAPageItemHelper(host::UIDRef(fDB, fFrame)).setPlaceDataHolder(place));
    ASSERT_TRUE(document().update(dtpUpdateOptions(false, false, true)));
    ASSERT_EQ(tables().size(), 1u) << outLog();

    ASSERT_EQ(sHttp->control("DELETE", "/log").status, 200);
    EXPECT_TRUE(document().getFrameUpdateData(false).empty());
    // The drill's table is asked for once, by the prefetch, in the planned page.
    const std::string requests = sHttp->requestLog();
    const std::string drill = "<objectID>P-DRILL</objectID>";
    const std::size_t asked = requests.find(drill);
    ASSERT_NE(asked, std::string::npos) << requests;
    EXPECT_EQ(requests.find(drill, asked + 1), std::string::npos) << requests;
    EXPECT_NE(requests.substr(asked, requests.find("</value>", asked) - asked).find("<planID>PP-11</planID>"),
              std::string::npos)
        << requests;
}

// Every road that updates a placed table's cells under a version change:
// the relink action trying the tables' content, to the same version, to
// the German one and keeping the placed values; an update with a version
// change (the options a layout pickup that relinks versions updates with);
// and the table's own layer action comparing it with the server's. Each
// rewrites only the cell changed on the server; the other cells keep their
// text and the user's bold, the accessory's value keeps its text and its
// tag, which takes the table's version keys, and nothing is left to check.
TEST_F(LiveTableUpdate, AVersionChangeRewritesOnlyTheChangedCellsAndKeepsTheUsersFormattingAndValueTags) {
    dtpUpdateOptions versionChange(true, true, true);
    versionChange.fTryTableContent = true;
    versionChange.fVersionChange = 1;
    auto relink = [&](const wchar_t* request) {
        dtpDocument relinked = document();
        EXPECT_EQ(dtpXMLActionHandler::perform(relinked, request), L"OK");
    };
    struct Case {
        const char* what;
        std::function<void()> run;
        const wchar_t* version;  // the table's afterwards
        bool changeOnServer = true;  // the torque's value
    };
    const Case cases[] = {
        {"relink action", [&] { relink(L"<relinkDocument tryTableContentUpdate=\"1\"/>"); }, L"V-BASE"},
        {"relink action keeping the placed values",
         [&] { relink(L"<relinkDocument updateAllValues=\"0\" tryTableContentUpdate=\"1\"/>"); }, L"V-BASE", false},
        {"relink action to the German version",
         [&] {
             relink(L"<relinkDocument tryTableContentUpdate=\"1\">"
                    L"<VersionChange oldID=\"V-BASE\" newID=\"V-DE\"/></relinkDocument>");
         },
         L"V-DE"},
        {"update with a version change", [&] { EXPECT_TRUE(document().update(versionChange)); }, L"V-BASE"},
        {"the table's layer action, comparing",
         [&] {
             const dtpLayerVersionMap layers = commands()->getLayerMap();
             ASSERT_EQ(layers.size(), 1u) << "the frame's layer, in the base version";
             std::unique_ptr<dtpPageItem> item = createPageItem(host::UIDRef(fDB, firstPart(tables().front())));
             ASSERT_TRUE(item);
             EXPECT_TRUE(item->layerAction(layers, true, true, 0, false));
         },
         L"V-BASE"},
    };
    const dtpTOVAPageItemDataHolder data = texthelpertest::drillInBaseVersion();
    const std::vector<std::u16string> bold(7, u"Bold");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(sHttp->reset());
        inTOVAPageItemHelper(host::UIDRef(fDB, fFrame)).setTOVAPageItemData(data);
        const host::UID table = placeWithBoldVoltage(kSpecs);
        ASSERT_NE(table, host::kInvalidUID) << outLog();
        const std::vector<std::u16string> before = allCellTexts(table);
        const dtpXMLElement accessory = valueTagElement(table, L"A-NAME");
        ASSERT_EQ(accessory.getAttributeRef(L"VO"), L"V-BASE") << valueTag(table, L"A-NAME");
        if (c.changeOnServer)
            changeCell(2, 1, "50 Nm");

        dtpUpdateCounts::instance().reset();
        c.run();

        ASSERT_EQ(tables(), std::vector<host::UID>{table}) << "the table is not laid out again";
        EXPECT_EQ(counted(dtpUpdateCounts::kText), c.changeOnServer ? 1 : 0) << "a text update per changed cell";
        std::vector<std::u16string> expected = before;
        if (c.changeOnServer)
            expected[5] = u"50 Nm";  // row 2, column 1
        EXPECT_EQ(allCellTexts(table), expected);
        EXPECT_EQ(cellFontStyles(table, 1, 0), bold) << "the user's bold stays";
        const dtpXMLElement tableTag = inTOVAPageItemTableHelper(fDB, table).getXMLElement();
        EXPECT_EQ(tableTag.getAttributeRef(L"VO"), c.version);
        EXPECT_EQ(valueTagElement(table, L"A-NAME").toString(0), withTableVersion(accessory, tableTag).toString(0))
            << "the accessory's value keeps its text and its tag, in the table's version";
        expectQuiet();
        ASSERT_TRUE(host::SetStoryText(fStory, u""));
    }
}

// Every road that keeps the document's values while it moves a placed table
// to a version: the relink action that keeps them and tries the tables'
// content, to the same version and to the German one, and the table's own
// layer action on its object without comparing, in the mode that keeps
// them. A cell changed on the server meanwhile stays as the document has
// it, and so does every other cell, to its last character: the user's bold
// stays, the accessory's value keeps its text and its tag, which takes the
// table's version. Nothing is counted as a text update, and nothing is left
// to write back; the check lists the table once the server changed it, else
// nothing.
TEST_F(LiveTableUpdate, KeepingTheDocumentsValuesKeepsEveryCellWhole) {
    auto relink = [&](const wchar_t* request) {
        dtpDocument relinked = document();
        EXPECT_EQ(dtpXMLActionHandler::perform(relinked, request), L"OK");
    };
    struct Case {
        const char* what;
        std::function<void()> run;
        const wchar_t* version;  // the table's afterwards
    };
    const Case cases[] = {
        {"relink action keeping the placed values",
         [&] { relink(L"<relinkDocument updateAllValues=\"0\" tryTableContentUpdate=\"1\"/>"); }, L"V-BASE"},
        {"relink action to the German version keeping the placed values",
         [&] {
             relink(L"<relinkDocument updateAllValues=\"0\" tryTableContentUpdate=\"1\">"
                    L"<VersionChange oldID=\"V-BASE\" newID=\"V-DE\"/></relinkDocument>");
         },
         L"V-DE"},
        {"the table's layer action on its object, keeping the placed values",
         [&] {
             const dtpLayerVersionMap layers = commands()->getLayerMap();
             ASSERT_EQ(layers.size(), 1u) << "the frame's layer, in the base version";
             std::unique_ptr<dtpPageItem> item = createPageItem(host::UIDRef(fDB, firstPart(tables().front())));
             ASSERT_TRUE(item);
             item->layerActionOnObject(dtpTOVAObjectRef(L"P-DRILL", L"Product"), layers, false, 2, false);
         },
         L"V-BASE"},
    };
    const dtpTOVAPageItemDataHolder data = texthelpertest::drillInBaseVersion();
    const std::vector<std::u16string> bold(7, u"Bold");
    for (const Case& c : cases)
    for (const bool changeOnServer : {true, false}) {
        SCOPED_TRACE(testing::Message() << c.what << (changeOnServer ? ", a cell changed on the server" : ""));
        ASSERT_TRUE(sHttp->reset());
        inTOVAPageItemHelper(host::UIDRef(fDB, fFrame)).setTOVAPageItemData(data);
        const host::UID table = placeWithBoldVoltage(kSpecs);
        ASSERT_NE(table, host::kInvalidUID) << outLog();
        const std::vector<std::u16string> before = allCellTexts(table);
        const dtpXMLElement accessory = valueTagElement(table, L"A-NAME");
        const std::wstring placed = inTOVAPageItemTableHelper(fDB, table).getXMLElement().getAttributeRef(L"PV");
        ASSERT_NE(placed.find(L"45 Nm"), std::wstring::npos) << placed;
        if (changeOnServer)
            changeCell(2, 1, "50 Nm");

        dtpUpdateCounts::instance().reset();
        c.run();

        ASSERT_EQ(tables(), std::vector<host::UID>{table}) << "the table is not laid out again";
        EXPECT_EQ(counted(dtpUpdateCounts::kText), 0) << "no cell is written again";
        EXPECT_EQ(allCellTexts(table), before) << "every cell as the document had it";
        EXPECT_EQ(cellFontStyles(table, 1, 0), bold) << "the user's bold stays";
        const dtpXMLElement tableTag = inTOVAPageItemTableHelper(fDB, table).getXMLElement();
        EXPECT_EQ(tableTag.getAttributeRef(L"VO"), c.version);
        EXPECT_EQ(tableTag.getAttributeRef(L"PV"), placed) << "the placed table is the document's still";
        const dtpXMLElement kept = valueTagElement(table, L"A-NAME");
        for (const wchar_t* key : {L"over", L"PV", L"O", L"A"})
            EXPECT_EQ(kept.getAttributeRef(key), accessory.getAttributeRef(key))
                << "the accessory's value keeps its tag";
        EXPECT_EQ(kept.getAttributeRef(L"VO"), c.version) << "in the table's version";
        EXPECT_TRUE(document().getFrameUpdateData(true).empty()) << "nothing to write back";
        EXPECT_EQ(document().getFrameUpdateData(false).size(), changeOnServer ? 1u : 0u)
            << "the check lists the table the server changed, and only then";
        ASSERT_TRUE(host::SetStoryText(fStory, u""));
    }
}

// A value filling its cell (the weight's, whose reference covers the cell's
// text) is the cell's own tag, on the cell's element, through every pass
// over the cell. Right after placing, the page data name its object and
// attribute, the dump writes it as its tag, and neither check finds
// anything. Then: an update trying the table's content after another user
// changed it takes the new value in place, and so does the update of the
// attributes, which the table's item hands to each cell, whose own tag
// takes the value; a relink to the German version, trying the content or
// keeping the document's values, leaves the value and gives its tag the
// German keys. Afterwards the page data name it still, and while the
// server's value is not the document's, the check lists the table and the
// write-back check the document's value, in the tag's version; else nothing
// is listed but by the check the table whose placed table the cells' own
// updates leave as it was placed.
TEST_F(LiveTableUpdate, AValueFillingItsCellIsTheCellsOwnTagThroughEveryPass) {
    const std::string weightReference =
        "rows[4][\"cells\"][1][\"references\"] = [{\"objectTypeID\": \"Product\", \"objectID\": \"P-DRILL\", "
        "\"attribID\": \"A-WEIGHT\", \"startPos\": 0, \"endPos\": 6, \"refType\": 1}]\n";
    // Another user makes the drill heavier: its attribute and the table's cell.
    auto heavier = [&] {
        changeRows(weightReference + "rows[4][\"cells\"][1][\"content\"] = \"1.5 kg\"");
        const std::string value =
            R"({"values": [{"objectID": "P-DRILL", "attribID": "A-WEIGHT", "values": ["1.5 kg"]}]})";
        ASSERT_EQ(sHttp->control("POST", "/uiviews", value).status, 200);
    };
    auto relink = [&](const wchar_t* request) {
        dtpDocument relinked = document();
        EXPECT_EQ(dtpXMLActionHandler::perform(relinked, request), L"OK");
    };
    struct Case {
        const char* what;
        bool heavier;  // changed on the server first
        std::function<void()> run;
        const wchar_t* weight;   // the cell's text afterwards
        int texts;               // text updates counted
        const wchar_t* version;  // the value's tag's afterwards
        bool placedTableKept = false;  // the table's placed table stays as placed
    };
    const Case cases[] = {
        {"update trying the table's content", true,
         [&] {
             dtpUpdateOptions tryContent(false, false, true);
             tryContent.fTryTableContent = true;
             ASSERT_TRUE(document().update(tryContent));
         },
         L"1.5 kg", 1, L"V-BASE"},
        {"update of the attributes by the table's item", true,
         [&] {
             std::unique_ptr<dtpPageItem> item = createPageItem(host::UIDRef(fDB, firstPart(tables().front())));
             ASSERT_TRUE(item);
             EXPECT_TRUE(item->update(dtpUpdateOptions(true, false, false)));
         },
         L"1.5 kg", 1, L"V-BASE", true},
        {"relink to the German version trying the content", false,
         [&] {
             relink(L"<relinkDocument tryTableContentUpdate=\"1\">"
                    L"<VersionChange oldID=\"V-BASE\" newID=\"V-DE\"/></relinkDocument>");
         },
         L"1.4 kg", 0, L"V-DE"},
        {"relink to the German version keeping the document's values", true,
         [&] {
             relink(L"<relinkDocument updateAllValues=\"0\" tryTableContentUpdate=\"1\">"
                    L"<VersionChange oldID=\"V-BASE\" newID=\"V-DE\"/></relinkDocument>");
         },
         L"1.4 kg", 0, L"V-DE"},
    };
    // The weight's usage in the page data of the table's first part.
    auto weightUsage = [&](host::UID table) {
        dtpPageInfo::FrameRecord record;
        std::unique_ptr<dtpPageItem> item = createPageItem(host::UIDRef(fDB, firstPart(table)));
        if (item)
            item->getFrameDetails(record);
        for (const dtpPageInfo::UsageRecord& usage : record.fUsages)
            if (usage.fText.ends_with(L" kg"))
                return usage.fAttribID.fID + L" of " + usage.fObject.fObjectID + L": " + usage.fText;
        return std::wstring();
    };
    const dtpTOVAPageItemDataHolder data = texthelpertest::drillInBaseVersion();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(sHttp->reset());
        changeRows(weightReference);
        inTOVAPageItemHelper(host::UIDRef(fDB, fFrame)).setTOVAPageItemData(data);
        ASSERT_TRUE(host::SetStoryText(fStory, kSpecs));
        ASSERT_TRUE(document().update(dtpUpdateOptions(true, false, true)));
        ASSERT_EQ(tables().size(), 1u) << outLog();
        const host::UID table = tables().front();
        ASSERT_EQ(cellText(table, 4, 1), L"1.4 kg");
        EXPECT_EQ(weightUsage(table), L"A-WEIGHT of P-DRILL: 1.4 kg") << "the page data name the value";
        std::ostringstream dumped;
        dtpDumpDocumentHandler writer(dumped);
        createPageItem(host::UIDRef(fDB, firstPart(table)))->dump(writer);
        EXPECT_NE(dumped.str().find("<CELL R=\"4\" C=\"1\"><TOVAREF A=\"A-WEIGHT\""), std::string::npos)
            << "the dump writes the cell's text as its tag's\n" << dumped.str();
        expectQuiet();
        std::vector<std::u16string> others = allCellTexts(table);
        if (c.heavier)
            heavier();

        dtpUpdateCounts::instance().reset();
        c.run();

        ASSERT_EQ(tables(), std::vector<host::UID>{table}) << "the table is not laid out again";
        EXPECT_EQ(counted(dtpUpdateCounts::kText), c.texts);
        EXPECT_EQ(cellText(table, 4, 1), c.weight);
        others[9] = host::WideString(c.weight).Units();  // row 4, column 1
        EXPECT_EQ(allCellTexts(table), others) << "the other cells as they were";
        const dtpXMLElement own = inTOVAPageItemTextTableCellHelper(fDB, table, 4, 1).getFrameTextRef();
        EXPECT_EQ(own.getAttributeRef(L"A"), L"A-WEIGHT");
        EXPECT_EQ(own.getAttributeRef(L"PV"), c.weight) << "its tag holds what the cell shows";
        EXPECT_EQ(own.getAttributeRef(L"VO"), c.version);
        EXPECT_EQ(weightUsage(table), L"A-WEIGHT of P-DRILL: " + std::wstring(c.weight));
        const bool kept = c.heavier && c.texts == 0;
        std::vector<std::wstring> writable;
        for (const auto& [frame, listed] : document().getFrameUpdateData(true))
            for (const auto& [key, records] : listed.updateLists)
                for (const dtpAttributeUpdateData& record : records)
                    writable.push_back(record.attribID.fID + L" " + record.dataValue + L" in " + key.version);
        EXPECT_EQ(writable, kept ? std::vector<std::wstring>{L"A-WEIGHT 1.4 kg in " + std::wstring(c.version)}
                                 : std::vector<std::wstring>{});
        EXPECT_EQ(document().getFrameUpdateData(false).size(), kept || c.placedTableKept ? 1u : 0u)
            << "the check lists the table";
        ASSERT_TRUE(host::SetStoryText(fStory, u""));
    }
}

// A value in a table cell edited in the document is read for the write-back
// from its own text: the accessory's, tagged inside the cell's text, and
// the weight's, which fills its cell and is tagged on the cell's element.
TEST_F(LiveTableUpdate, TheWriteBackReadsACellsValueFromItsOwnText) {
    // The weight's cell takes a reference over its whole text.
    changeRows("rows[4][\"cells\"][1][\"references\"] = [{\"objectTypeID\": \"Product\", \"objectID\": \"P-DRILL\", "
               "\"attribID\": \"A-WEIGHT\", \"startPos\": 0, \"endPos\": 6, \"refType\": 1}]");
    ASSERT_TRUE(host::SetStoryText(fStory, kNameAndSpecs));
    ASSERT_TRUE(document().update(dtpUpdateOptions(true, false, true)));
    ASSERT_EQ(tables().size(), 1u) << outLog();
    const host::UID table = tables().front();
    struct Case {
        const char* what;
        int row, column;
        std::u16string from, to;
        const wchar_t* attribute;
        const wchar_t* edited;
    };
    const Case cases[] = {
        {"a value tagged in the cell's text", 5, 0, u"10", u"12", L"A-NAME", L"Drill bit set, 12 pieces"},
        {"a value filling the cell", 4, 1, u"1.4", u"1.5", L"A-WEIGHT", L"1.5 kg"},
    };
    host::InterfacePtr<host::ITableModel> model(fDB, table);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int32_t start = model->GetCellTextStart({c.row, c.column});
        const std::int32_t at = start + static_cast<std::int32_t>(rawCellText(table, c.row, c.column).find(c.from));
        ASSERT_EQ(host::TextCmds::DeleteText(fStory, at, static_cast<std::int32_t>(c.from.size())), host::kSuccess);
        ASSERT_EQ(host::TextCmds::InsertText(fStory, at, c.to), host::kSuccess);

        EXPECT_EQ(writeBackOfCell(table, c.row, c.column, false),
                  std::vector<std::wstring>{std::wstring(c.attribute) + L" " + c.edited});
    }
}

// A value filling its cell with another value tagged inside it, the cell
// far into the story: both are read from the cell's own text.
TEST_F(LiveTableUpdate, TheWriteBackReadsAValueTaggedInsideACellThatAValueFills) {
    changeRows("rows[4][\"cells\"][1][\"references\"] = [{\"objectTypeID\": \"Product\", \"objectID\": \"P-DRILL\", "
               "\"attribID\": \"A-WEIGHT\", \"startPos\": 0, \"endPos\": 6, \"refType\": 1}]");
    ASSERT_TRUE(host::SetStoryText(fStory, kNameAndSpecs));
    ASSERT_TRUE(document().update(dtpUpdateOptions(true, false, true)));
    ASSERT_EQ(tables().size(), 1u) << outLog();
    const host::UID table = tables().front();
    host::InterfacePtr<host::ITableModel> model(fDB, table);
    const std::int32_t start = model->GetCellTextStart({4, 1});
    ASSERT_EQ(rawCellText(table, 4, 1), u"1.4 kg");
    ASSERT_GT(start, 12) << "the cell lies past twice its length";
    host::InterfacePtr<host::IXMLElementCommands> elements(host::QueryUtils<host::IXMLElementCommands>());
    host::InterfacePtr<host::IXMLAttributeCommands> attributes(host::QueryUtils<host::IXMLAttributeCommands>());
    host::XMLReference inner;
    ASSERT_EQ(elements->CreateElement(host::WideString(L"TOVAREF"), fStory, start, start + 3, host::XMLReference(),
                                      true, &inner),
              host::kSuccess);
    for (const auto& [name, value] : std::vector<std::pair<std::wstring, std::wstring>>{
             {L"A", L"A-NAME"}, {L"O", L"P-BITS"}, {L"OT", L"Product"}, {L"C", L"CTX-EN"}, {L"W", L"WS-MAIN"},
             {L"VO", L"V-BASE"}})
        ASSERT_EQ(attributes->CreateAttribute(inner, host::WideString(name), host::WideString(value)), host::kSuccess);
    const std::u16string tagged = rawCellText(table, 4, 1);
    const std::int32_t at = start + static_cast<std::int32_t>(tagged.find(u"4"));
    ASSERT_EQ(host::TextCmds::DeleteText(fStory, at, 1), host::kSuccess);
    ASSERT_EQ(host::TextCmds::InsertText(fStory, at, u"5"), host::kSuccess);

    EXPECT_EQ(writeBackOfCell(table, 4, 1, true),
              (std::vector<std::wstring>{L"P-BITS A-NAME 1.5", L"P-DRILL A-WEIGHT 1.5 kg"}))
        << tagged.size();
}


// Another user renames the accessory on the server, and its cell with it;
// the update that tries the table's content takes the change, and the cell
// is as placing writes it: the value tagged over its own text beside the
// plain text around it, the cell's own element without a value. Both
// checks then find nothing, and a value the user edits afterwards is
// written back alone, not the whole cell.
TEST_F(LiveTableUpdate, AChangedCellKeepsItsValueTaggedOverItsOwnText) {
    struct Case {
        const char* what;
        const char* cell;  // the server's new cell, its value from 'start'
        int start;
        const wchar_t* shown;  // the cell's text afterwards, markers included
    };
    const Case cases[] = {
        {"the value and its cell renamed", "Accessory: Drill bit set, 12 pieces", 11,
         L"Accessory: \uFEFFDrill bit set, 12 pieces\uFEFF"},
        {"the text around the value changed too", "Included: Drill bit set, 12 pieces", 10,
         L"Included: \uFEFFDrill bit set, 12 pieces\uFEFF"},
    };
    for (const bool threaded : {false, true})
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << (threaded ? ", threaded" : ", in one frame"));
        ASSERT_TRUE(sHttp->reset());
        const host::UID next = threadStory(threaded);
        ASSERT_TRUE(host::SetStoryText(fStory, kSpecs));
        ASSERT_TRUE(document().update(dtpUpdateOptions(false, false, true)));
        ASSERT_EQ(tables().size(), 1u) << outLog();
        const host::UID table = tables().front();
        if (threaded) {
            ASSERT_TRUE(secondPartShowsAccessory(table));
        }
        expectQuiet();

        renameBits("Drill bit set, 12 pieces");
        changeRows("rows[5][\"cells\"][0][\"content\"] = sys.argv[2]\n"
                   "rows[5][\"cells\"][0][\"references\"][0][\"startPos\"] = int(sys.argv[3])\n"
                   "rows[5][\"cells\"][0][\"references\"][0][\"endPos\"] = len(sys.argv[2])",
                   "'" + std::string(c.cell) + "' " + std::to_string(c.start));
        dtpUpdateOptions tryContent(false, false, true);
        tryContent.fTryTableContent = true;
        dtpUpdateCounts::instance().reset();
        ASSERT_TRUE(document().update(tryContent));

        ASSERT_EQ(tables(), std::vector<host::UID>{table}) << "the table is not laid out again";
        EXPECT_EQ(counted(dtpUpdateCounts::kText), 1);
        EXPECT_EQ(cellText(table, 5, 0), c.shown);
        const dtpXMLElement value = valueTagElement(table, L"A-NAME");
        EXPECT_EQ(value.getAttributeRef(L"O"), L"P-BITS");
        EXPECT_EQ(value.getAttributeRef(L"PV"), L"Drill bit set, 12 pieces");
        EXPECT_EQ(value.getAttributeRef(L"over"), L"Drill bit set, 12 pieces");
        const dtpXMLElement own = inTOVAPageItemTextTableCellHelper(fDB, table, 5, 0).getFrameTextRef();
        EXPECT_EQ(own.getAttributeRef(L"A"), L"") << "the cell's own element holds no value";
        EXPECT_EQ(own.getAttributeRef(L"PV"), L"");
        expectQuiet();

        // The user edits the value: it alone is written back.
        host::InterfacePtr<host::ITableModel> model(fDB, table);
        const std::int32_t at =
            model->GetCellTextStart({5, 0}) + static_cast<std::int32_t>(rawCellText(table, 5, 0).find(u"12"));
        ASSERT_EQ(host::TextCmds::DeleteText(fStory, at, 2), host::kSuccess);
        ASSERT_EQ(host::TextCmds::InsertText(fStory, at, u"14"), host::kSuccess);
        EXPECT_EQ(writeBackOfCell(table, 5, 0, true), std::vector<std::wstring>{L"P-BITS A-NAME Drill bit set, 14 pieces"});
        // Threaded, what a frame showing a later part of the table lists of
        // its cells is the frame walk's to leave to the table: here only what
        // is listed counts, as one frame lists it.
        EXPECT_EQ(distinct(writable()), std::vector<std::wstring>{L"P-BITS A-NAME Drill bit set, 14 pieces in "});
        unthread(next);
    }
}

// A value the user tags inside a cell (the drill's name, beside the
// accessory's value) stands for its own object: the server renames the
// drill, the check lists the tag, and each road that updates the table's
// cells takes the new name where the tag stands; a relink to the German
// version gives it the German keys with the German name. The next update
// finds nothing to do and leaves the cell as it is. Keeping the document's
// values, the text stays and the tag moves to the version it is relinked
// to, as every kept value does; an update then takes that version's name.
TEST_F(LiveTableUpdate, AValueTaggedInACellByTheUserTakesItsObjectsValue) {
    auto relink = [&](const wchar_t* request) {
        dtpDocument relinked = document();
        EXPECT_EQ(dtpXMLActionHandler::perform(relinked, request), L"OK");
    };
    dtpUpdateOptions tryContent(false, false, true);
    tryContent.fTryTableContent = true;
    struct Case {
        const char* what;
        std::function<void()> run;
        const wchar_t* name;     // the drill's tag's text afterwards
        const wchar_t* version;  // its version and the table's
        bool kept = false;       // the document's values kept
    };
    const Case cases[] = {
        {"update trying the table's content", [&] { ASSERT_TRUE(document().update(tryContent)); },
         L"Cordless drill CD-20", L"V-BASE"},
        {"update of the check's listing",
         [&] { ASSERT_TRUE(document().databaseUpdate(document().getFrameUpdateData(false))); },
         L"Cordless drill CD-20", L"V-BASE"},
        {"relink trying the table's content", [&] { relink(L"<relinkDocument tryTableContentUpdate=\"1\"/>"); },
         L"Cordless drill CD-20", L"V-BASE"},
        {"relink to the German version trying the table's content",
         [&] {
             relink(L"<relinkDocument tryTableContentUpdate=\"1\">"
                    L"<VersionChange oldID=\"V-BASE\" newID=\"V-DE\"/></relinkDocument>");
         },
         L"Akku-Bohrschrauber CD-18", L"V-DE"},
        {"relink to the German version keeping the document's values",
         [&] {
             relink(L"<relinkDocument updateAllValues=\"0\" tryTableContentUpdate=\"1\">"
                    L"<VersionChange oldID=\"V-BASE\" newID=\"V-DE\"/></relinkDocument>");
         },
         L"Cordless drill CD-18", L"V-DE", true},
    };
    const dtpTOVAPageItemDataHolder data = texthelpertest::drillInBaseVersion();
    for (const bool threaded : {false, true})
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << (threaded ? ", threaded" : ", in one frame"));
        ASSERT_TRUE(sHttp->reset());
        const host::UID next = threadStory(threaded, &data);
        changeRows("rows[5][\"cells\"][0][\"content\"] = \"Cordless drill CD-18 with Drill bit set, 10 pieces\"\n"
                   "rows[5][\"cells\"][0][\"references\"][0][\"startPos\"] = 26\n"
                   "rows[5][\"cells\"][0][\"references\"][0][\"endPos\"] = 50");
        ASSERT_TRUE(host::SetStoryText(fStory, kSpecs));
        ASSERT_TRUE(document().update(dtpUpdateOptions(true, false, true)));
        ASSERT_EQ(tables().size(), 1u) << outLog();
        const host::UID table = tables().front();
        if (threaded) {
            ASSERT_TRUE(secondPartShowsAccessory(table));
        }
        ASSERT_EQ(cellText(table, 5, 0), L"Cordless drill CD-18 with \uFEFFDrill bit set, 10 pieces\uFEFF");
        tagDrillName(table, 5, 0);
        ASSERT_EQ(cellText(table, 5, 0),
                  L"\uFEFFCordless drill CD-18\uFEFF with \uFEFFDrill bit set, 10 pieces\uFEFF");
        expectQuiet();

        renameDrill("Cordless drill CD-20");
        EXPECT_EQ(distinct(listedNames()), std::vector<std::wstring>{L"P-DRILL A-NAME Cordless drill CD-18"})
            << "the check lists the drill's name";
        c.run();

        ASSERT_EQ(tables(), std::vector<host::UID>{table}) << "the table is not laid out again";
        const dtpXMLElement drill = drillTag(table, 5, 0);
        EXPECT_EQ(drill.getAttributeRef(L"over"), c.name);
        EXPECT_EQ(drill.getAttributeRef(L"PV"), c.kept ? L"Cordless drill CD-18" : c.name);
        EXPECT_EQ(drill.getAttributeRef(L"VO"), c.version);
        const dtpXMLElement tableTag = inTOVAPageItemTableHelper(fDB, table).getXMLElement();
        EXPECT_EQ(tableTag.getAttributeRef(L"VO"), c.version);
        for (const wchar_t* key : {L"C", L"W", L"VO", L"VC"})
            EXPECT_EQ(drill.getAttributeRef(key), tableTag.getAttributeRef(key)) << "in the table's version";
        if (c.kept) {
            // The kept name is offered to the German version, as a kept
            // value filling its cell is; an update takes the German name.
            EXPECT_EQ(distinct(writable()), std::vector<std::wstring>{L"P-DRILL A-NAME Cordless drill CD-18 in V-DE"});
            EXPECT_EQ(distinct(listedNames()), std::vector<std::wstring>{L"P-DRILL A-NAME Cordless drill CD-18"})
                << "the German name differs";
            ASSERT_TRUE(document().update(tryContent));
            EXPECT_EQ(drillTag(table, 5, 0).getAttributeRef(L"over"), L"Akku-Bohrschrauber CD-18");
        }
        expectQuiet();

        // The next update finds the cell as the server has it, its values aside.
        const std::vector<std::u16string> before = allCellTexts(table);
        dtpUpdateCounts::instance().reset();
        ASSERT_TRUE(document().update(tryContent));
        EXPECT_EQ(counted(dtpUpdateCounts::kText), 0);
        EXPECT_EQ(allCellTexts(table), before);
        expectQuiet();
        unthread(next);
    }
}


// A cell holding two values is placed as one tag on the cell's element that
// names neither object nor attribute; the updates after it keep it so, and
// do not make the whole cell the first value, which the check would list
// for good and a write-back would send whole.
TEST_F(LiveTableUpdate, ACellOfTwoValuesKeepsItsTagWithoutAnAttribute) {
    changeRows("rows[3][\"cells\"][1][\"references\"] = ["
               "{\"objectTypeID\": \"Product\", \"objectID\": \"P-DRILL\", \"attribID\": \"A-SKU\", "
               "\"startPos\": 0, \"endPos\": 5, \"refType\": 1}, "
               "{\"objectTypeID\": \"Product\", \"objectID\": \"P-BITS\", \"attribID\": \"A-SKU\", "
               "\"startPos\": 8, \"endPos\": 15, \"refType\": 1}]");
    ASSERT_TRUE(host::SetStoryText(fStory, kSpecs));
    ASSERT_TRUE(document().update(dtpUpdateOptions(false, false, true)));
    ASSERT_EQ(tables().size(), 1u) << outLog();
    const host::UID table = tables().front();
    auto own = [&] { return inTOVAPageItemTextTableCellHelper(fDB, table, 3, 1).getFrameTextRef(); };
    // The server writes each value's text into the cell.
    const std::wstring placed = cellText(table, 3, 1);
    ASSERT_EQ(placed, L"CD-18-001 & DB-10");
    ASSERT_EQ(own().getAttributeRef(L"PV"), placed) << "the cell's own tag";
    ASSERT_EQ(own().getAttributeRef(L"A"), L"");
    expectQuiet();

    dtpUpdateOptions tryContent(false, false, true);
    tryContent.fTryTableContent = true;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(testing::Message() << "update " << round);
        dtpUpdateCounts::instance().reset();
        ASSERT_TRUE(document().update(tryContent));
        EXPECT_EQ(counted(dtpUpdateCounts::kText), 0);
        EXPECT_EQ(cellText(table, 3, 1), placed);
        EXPECT_EQ(own().getAttributeRef(L"A"), L"");
        EXPECT_EQ(own().getAttributeRef(L"O"), L"");
        EXPECT_EQ(own().getAttributeRef(L"PV"), placed);
        expectQuiet();
    }
}


// Relinked keeping the document's values, each cell takes the new version
// as it stands; the next update trying the table's content finds the cells
// as the server has them and writes none again, the user's bold stays.
TEST_F(LiveTableUpdate, AfterARelinkKeepingTheValuesTheNextUpdateWritesNoCellAgain) {
    const dtpTOVAPageItemDataHolder data = texthelpertest::drillInBaseVersion();
    inTOVAPageItemHelper(host::UIDRef(fDB, fFrame)).setTOVAPageItemData(data);
    const host::UID table = placeWithBoldVoltage(kSpecs);
    ASSERT_NE(table, host::kInvalidUID) << outLog();
    dtpDocument relinked = document();
    ASSERT_EQ(dtpXMLActionHandler::perform(relinked, L"<relinkDocument updateAllValues=\"0\" tryTableContentUpdate=\"1\">"
                                                     L"<VersionChange oldID=\"V-BASE\" newID=\"V-DE\"/></relinkDocument>"),
              L"OK");
    const std::vector<std::u16string> before = allCellTexts(table);

    dtpUpdateOptions tryContent(false, false, true);
    tryContent.fTryTableContent = true;
    dtpUpdateCounts::instance().reset();
    ASSERT_TRUE(document().update(tryContent));
    EXPECT_EQ(counted(dtpUpdateCounts::kText), 0);
    EXPECT_EQ(cellFontStyles(table, 1, 0), std::vector<std::u16string>(7, u"Bold")) << "the user's bold stays";
    EXPECT_EQ(allCellTexts(table), before);
    expectQuiet();
}


// The accessory's cell as an earlier update left it: plain text, the value's
// tag on the cell's element over the whole cell, which the write-back check
// offers as the accessory's name; the next update writes the cell again as
// placing writes it, and nothing is left to do.
TEST_F(LiveTableUpdate, AValueStandingAsTheWholeCellIsWrittenBackInsideIt) {
    ASSERT_TRUE(document().update(dtpUpdateOptions(false, false, true)));
    ASSERT_EQ(tables().size(), 1u) << outLog();
    const host::UID table = tables().front();
    host::InterfacePtr<host::ITableModel> model(fDB, table);
    const std::int32_t start = model->GetCellTextStart({5, 0});
    ASSERT_EQ(host::TextCmds::DeleteText(fStory, start, model->GetCellTextLength({5, 0})), host::kSuccess);
    ASSERT_EQ(host::TextCmds::InsertText(fStory, start, u"Accessory: Drill bit set, 10 pieces"), host::kSuccess);
    dtpMountedItemRecord record(dtpTOVAObjectRef(L"P-BITS", L"Product"), dtpAttribID(L"A-NAME"), 11, 35, 1, L"", L"");
    inTOVAPageItemTextTableCellHelper(fDB, table, 5, 0)
        .updateCellReference(record, L"Accessory: Drill bit set, 10 pieces",
                             inTOVAPageItemTableHelper(fDB, table).getXMLElement());
    ASSERT_EQ(writable(), std::vector<std::wstring>{L"P-BITS A-NAME Accessory: Drill bit set, 10 pieces in "})
        << "a write-back would send the whole cell as the accessory's name";

    dtpUpdateOptions tryContent(false, false, true);
    tryContent.fTryTableContent = true;
    ASSERT_TRUE(document().update(tryContent));
    EXPECT_EQ(cellText(table, 5, 0), L"Accessory: \uFEFFDrill bit set, 10 pieces\uFEFF");
    EXPECT_EQ(inTOVAPageItemTextTableCellHelper(fDB, table, 5, 0).getFrameTextRef().getAttributeRef(L"A"), L"");
    EXPECT_EQ(valueTagElement(table, L"A-NAME").getAttributeRef(L"PV"), L"Drill bit set, 10 pieces");
    expectQuiet();
}

}  // namespace

namespace {

// The server's text beside the accessory's value changes with it, or the
// value goes from the cell: the update writes the cell again, and the text
// the server added beside the value (or put in its place) is not lost to
// the value's tag standing for anything. Both checks then find nothing.
TEST_F(LiveTableUpdate, ServerTextBesideACellsValueIsNotTakenForTheValue) {
    struct Case {
        const char* what;
        const char* edit;      // on rows, the accessory's cell being rows[5]["cells"][0]
        const wchar_t* shown;  // the cell's text afterwards, markers included
        const wchar_t* name;   // the accessory's tag's text afterwards; none when it went
    };
    const Case cases[] = {
        {"text added after the value",
         "rows[5][\"cells\"][0][\"content\"] = \"Accessory: Drill bit set, 12 pieces, sold separately\"\n"
         "rows[5][\"cells\"][0][\"references\"][0][\"startPos\"] = 11\n"
         "rows[5][\"cells\"][0][\"references\"][0][\"endPos\"] = 35",
         L"Accessory: \uFEFFDrill bit set, 12 pieces\uFEFF, sold separately", L"Drill bit set, 12 pieces"},
        {"text added before the value",
         "rows[5][\"cells\"][0][\"content\"] = \"Accessory: new Drill bit set, 12 pieces\"\n"
         "rows[5][\"cells\"][0][\"references\"][0][\"startPos\"] = 15\n"
         "rows[5][\"cells\"][0][\"references\"][0][\"endPos\"] = 39",
         L"Accessory: new \uFEFFDrill bit set, 12 pieces\uFEFF", L"Drill bit set, 12 pieces"},
        {"the value dropped from the cell",
         "rows[5][\"cells\"][0][\"content\"] = \"Accessory: n/a\"\n"
         "rows[5][\"cells\"][0][\"references\"] = []",
         L"Accessory: n/a", L""},
    };
    dtpUpdateOptions tryContent(false, false, true);
    tryContent.fTryTableContent = true;
    for (const bool threaded : {false, true})
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << (threaded ? ", threaded" : ", in one frame"));
        ASSERT_TRUE(sHttp->reset());
        const host::UID next = threadStory(threaded);
        ASSERT_TRUE(host::SetStoryText(fStory, kSpecs));
        ASSERT_TRUE(document().update(dtpUpdateOptions(false, false, true)));
        ASSERT_EQ(tables().size(), 1u) << outLog();
        const host::UID table = tables().front();
        if (threaded) {
            ASSERT_TRUE(secondPartShowsAccessory(table));
        }
        ASSERT_EQ(cellText(table, 5, 0), L"Accessory: \uFEFFDrill bit set, 10 pieces\uFEFF");
        expectQuiet();

        renameBits("Drill bit set, 12 pieces");
        changeRows(c.edit);
        dtpUpdateCounts::instance().reset();
        ASSERT_TRUE(document().update(tryContent));

        // A cell that lost its record no longer matches the placed table's
        // structure: the table may be laid out again.
        ASSERT_EQ(tables().size(), 1u);
        if (*c.name) {
            ASSERT_EQ(tables(), std::vector<host::UID>{table}) << "the table is not laid out again";
        }
        const host::UID now = tables().front();
        EXPECT_EQ(cellText(now, 5, 0), c.shown);
        EXPECT_EQ(valueTagElement(now, L"A-NAME").getAttributeRef(L"over"), c.name);
        EXPECT_EQ(inTOVAPageItemTextTableCellHelper(fDB, now, 5, 0).getFrameTextRef().getAttributeRef(L"A"), L"");
        expectQuiet();
        // The next update finds the cell as the server has it.
        dtpUpdateCounts::instance().reset();
        ASSERT_TRUE(document().update(tryContent));
        EXPECT_EQ(counted(dtpUpdateCounts::kText), 0);
        EXPECT_EQ(cellText(now, 5, 0), c.shown);
        unthread(next);
    }
}

}  // namespace

namespace {

// An update trying the table's content writes each value tagged inside a
// cell from the server: however many there are, their values come in the
// update's one prefetch, not in a request each.
TEST_F(LiveTableUpdate, TheValuesInsideCellsComeInTheUpdatesPrefetch) {
    dtpUpdateOptions tryContent(false, false, true);
    tryContent.fTryTableContent = true;
    for (const int copies : {1, 8}) {
        SCOPED_TRACE(testing::Message() << copies << " accessory rows");
        ASSERT_TRUE(sHttp->reset());
        changeRows("rows[5:5] = [json.loads(json.dumps(rows[5])) for _ in range(int(sys.argv[2]))]",
                   std::to_string(copies - 1));
        ASSERT_TRUE(host::SetStoryText(fStory, kSpecs));
        ASSERT_TRUE(document().update(dtpUpdateOptions(false, false, true)));
        ASSERT_EQ(tables().size(), 1u) << outLog();
        const host::UID table = tables().front();
        renameBits("Drill bit set, 12 pieces");
        ASSERT_EQ(sHttp->control("DELETE", "/log").status, 200);
        ASSERT_TRUE(document().update(tryContent));

        const std::string log = sHttp->requestLog();
        EXPECT_EQ(occurrences(log, "<objectID>P-BITS</objectID>"), 1) << "one read of the accessory's name";
        EXPECT_LE(occurrences(log, "\"seq\""), 2) << "the table and the values";
        for (int row = 5; row < 5 + copies; ++row)
            EXPECT_EQ(cellText(table, row, 0), L"Accessory: \uFEFFDrill bit set, 12 pieces\uFEFF") << "row " << row;
        expectQuiet();
        ASSERT_TRUE(host::SetStoryText(fStory, u""));
    }
}

// The user shortens the text before the accessory's value; a relink to the
// German version keeping the document's values keeps the cell as the user
// left it, the value's tag over the value, not where placing once put it.
TEST_F(LiveTableUpdate, KeepingTheValuesKeepsTheUsersTextBesideACellsValue) {
    const dtpTOVAPageItemDataHolder data = texthelpertest::drillInBaseVersion();
    inTOVAPageItemHelper(host::UIDRef(fDB, fFrame)).setTOVAPageItemData(data);
    ASSERT_TRUE(document().update(dtpUpdateOptions(false, false, true)));
    ASSERT_EQ(tables().size(), 1u) << outLog();
    const host::UID table = tables().front();
    host::InterfacePtr<host::ITableModel> model(fDB, table);
    const std::int32_t start = model->GetCellTextStart({5, 0});
    ASSERT_EQ(host::TextCmds::DeleteText(fStory, start, 9), host::kSuccess);
    ASSERT_EQ(host::TextCmds::InsertText(fStory, start, u"Acc"), host::kSuccess);
    ASSERT_EQ(cellText(table, 5, 0), L"Acc: \uFEFFDrill bit set, 10 pieces\uFEFF");

    dtpDocument relinked = document();
    ASSERT_EQ(dtpXMLActionHandler::perform(relinked, L"<relinkDocument updateAllValues=\"0\" tryTableContentUpdate=\"1\">"
                                                     L"<VersionChange oldID=\"V-BASE\" newID=\"V-DE\"/></relinkDocument>"),
              L"OK");
    EXPECT_EQ(cellText(table, 5, 0), L"Acc: \uFEFFDrill bit set, 10 pieces\uFEFF");
    const dtpXMLElement value = valueTagElement(table, L"A-NAME");
    EXPECT_EQ(value.getAttributeRef(L"over"), L"Drill bit set, 10 pieces");
    EXPECT_EQ(value.getAttributeRef(L"VO"), L"V-DE");
}

}  // namespace

namespace {

// The user types the drill's name beside the picture of a cell that holds
// only a picture and tags it as the drill's name; the server renames the
// drill. An update trying the table's content, or a relink to the German
// version, gives that tag its object's value as in any other cell, and keeps
// the picture: the check then finds nothing.
TEST_F(LiveTableUpdate, AValueTaggedBesideACellsPictureTakesItsObjectsValue) {
    auto relink = [&](const wchar_t* request) {
        dtpDocument relinked = document();
        EXPECT_EQ(dtpXMLActionHandler::perform(relinked, request), L"OK");
    };
    dtpUpdateOptions tryContent(false, false, true);
    tryContent.fTryTableContent = true;
    struct Case {
        const char* what;
        std::function<void()> run;
        const wchar_t* name;     // the drill's tag's text afterwards
        const wchar_t* version;  // its version
    };
    const Case cases[] = {
        {"update trying the table's content", [&] { ASSERT_TRUE(document().update(tryContent)); },
         L"Cordless drill CD-20", L"V-BASE"},
        {"update of the check's listing",
         [&] { ASSERT_TRUE(document().databaseUpdate(document().getFrameUpdateData(false))); },
         L"Cordless drill CD-20", L"V-BASE"},
        {"relink to the German version trying the table's content",
         [&] {
             relink(L"<relinkDocument tryTableContentUpdate=\"1\">"
                    L"<VersionChange oldID=\"V-BASE\" newID=\"V-DE\"/></relinkDocument>");
         },
         L"Akku-Bohrschrauber CD-18", L"V-DE"},
    };
    const dtpTOVAPageItemDataHolder data = texthelpertest::drillInBaseVersion();
    for (const bool threaded : {false, true})
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << (threaded ? ", threaded" : ", in one frame"));
        ASSERT_TRUE(sHttp->reset());
        const host::UID next = threadStory(threaded, &data);
        changeRows("rows[3][\"cells\"][0] = {\"content\": \"\", \"references\": [{\"objectTypeID\": \"Asset\", "
                   "\"objectID\": \"AS-DRILL\", \"refType\": 1, \"startPos\": 0, \"endPos\": 0, "
                   "\"assetReferences\": [[\"RT-MAINIMAGE\", \"AS-DRILL\"]]}]}");
        ASSERT_TRUE(host::SetStoryText(fStory, kSpecs));
        ASSERT_TRUE(document().update(dtpUpdateOptions(true, false, true)));
        ASSERT_EQ(tables().size(), 1u) << outLog();
        const host::UID table = tables().front();
        host::InterfacePtr<host::ITableModel> model(fDB, table);
        auto pictures = [&] {
            return host::InterfacePtr<host::ITextModel>(fStory)
                ->GetOwnedItems(model->GetCellTextStart({3, 0}), model->GetCellTextLength({3, 0}))
                .size();
        };
        ASSERT_EQ(pictures(), 1u) << "the cell holds the picture";
        ASSERT_EQ(host::TextCmds::InsertText(fStory, model->GetCellTextStart({3, 0}), u"Cordless drill CD-18 "),
                  host::kSuccess);
        tagDrillName(table, 3, 0);
        expectQuiet();

        renameDrill("Cordless drill CD-20");
        EXPECT_EQ(distinct(listedNames()), std::vector<std::wstring>{L"P-DRILL A-NAME Cordless drill CD-18"})
            << "the check lists the drill's name";
        c.run();

        const dtpXMLElement drill = drillTag(table, 3, 0);
        EXPECT_EQ(drill.getAttributeRef(L"over"), c.name);
        EXPECT_EQ(drill.getAttributeRef(L"PV"), c.name);
        EXPECT_EQ(drill.getAttributeRef(L"VO"), c.version);
        EXPECT_EQ(pictures(), 1u) << "the picture stays";
        expectQuiet();
        unthread(next);
    }
}

}  // namespace
