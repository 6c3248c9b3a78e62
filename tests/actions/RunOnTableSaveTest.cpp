// The drill's table lengthened to 47 rows on the TOVA test server and placed
// through four linked frames on two pages: its cells hold several
// characters, one character, nothing, a tagged value or only an image. Each
// page's version usage, each page record of a save with page data and what
// the user does next (check, update, save again) give each page the texts
// of the rows it shows, once, and name the objects of those rows.
#include "SaveTestSupport.h"

#include "host/table/Table.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "logic/actions/dtpSaveDocToDBHandler.h"
#include "logic/actions/dtpXMLActionHandler.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpAttribID.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/model/dtpDocumentPlans.h"
#include "logic/place/dtpPageInfo.h"
#include "tests/support/DrillTableRows.h"

#include <algorithm>

namespace actionstest {
namespace {

const dtpTOVAObjectRef kTableObject(L"P-DRILL", L"Product");
const dtpTOVAObjectRef kAccessoryObject(L"P-BITS", L"Product");
const dtpTOVAObjectRef kPictureObject(L"AS-DRILL", L"Asset");
// 40 rows before the accessory row: a short text, one character or nothing
// in each cell, and one cell (row 35) that holds only the drill's picture.
const std::string kLonger = R"(for i in range(40):
    rows.insert(5 + i, {"cells": [{"content": ["x", "Row %d" % i, "V"][i % 3]},
                                  {"content": ["%d mm" % i, "y", ""][i % 3]}]})
rows[35]["cells"][0] = {"content": "", "references": [{"objectTypeID": "Asset", "objectID": "AS-DRILL",
    "refType": 1, "startPos": 0, "endPos": 0, "assetReferences": [["RT-MAINIMAGE", "AS-DRILL"]]}]})";

// What a page shows of the table or gives of it: texts and objects.
struct RunOnPageUse {
    std::vector<std::wstring> fTexts;  // sorted
    std::set<dtpTOVAObjectRef> fObjects;
    int fImages = 0;  // usages of the picture
};

class RunOnTable : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        changeRows(kLonger);
        fDB = newDocument("RunOn.indd", {1, 1});
        ASSERT_TRUE(fDB);
        for (int page = 0; page < 2; ++page)
            for (double top : {36.0, 406.0})
                fFrames.push_back(host::AddTextFrame(fDB, page, {36, top, 576, top + 350}));
        for (std::size_t i = 1; i < fFrames.size(); ++i)
            ASSERT_EQ(host::TextCmds::LinkFrames(host::UIDRef(fDB, fFrames[i - 1]), host::UIDRef(fDB, fFrames[i])),
                      host::kSuccess);
        // Placed for the drill's base version, as a placement marks its frames.
        for (host::UID frame : fFrames) {
            std::unique_ptr<dtpPageItem> item = createPageItem(host::UIDRef(fDB, frame));
            dtpTOVAPageItemDataHolder data = item->getTOVAPageItemData();
            data.fVersions = {L"V-BASE"};
            item->setTOVAPageItemData(data);
        }
        fStory = host::StoryOf(fDB, fFrames.front());
        ASSERT_TRUE(host::SetStoryText(fStory,
                                       u"Specs: <TOVATABLE TT=\"TT-SPECS\" O=\"P-DRILL\" OT=\"Product\" "
                                       u"C=\"CTX-EN\" W=\"WS-MAIN\" VO=\"V-BASE\" />"));
        fDocument = documentOf(fDB);
        ASSERT_TRUE(fDocument->update(dtpUpdateOptions(false, false, true)));
        const std::vector<host::UID> tables = host::InterfacePtr<host::ITableList>(fStory)->GetTables();
        ASSERT_EQ(tables.size(), 1u);
        fTable = tables.front();
        ASSERT_EQ(host::InterfacePtr<host::ITableModel>(fDB, fTable)->GetTotalRows().count, 47);
        host::InterfacePtr<host::ITextModel>(fStory)->Recompose();
        ASSERT_EQ(host::InterfacePtr<host::ITableLayout>(fDB, fTable)->GetPartCount(), 4) << "one part a frame";
        ASSERT_EQ(cellText(35, 0), std::u16string(1, host::kTextChar_ObjectReplacementCharacter)) << "the picture";
    }

    // Another user's change on the server: the drill's rows as the sample
    // catalogue holds them, changed by Python statements on `rows`.
    static void changeRows(const std::string& edit) {
        const auto made = testsupport::drillTableRowsChanged(edit);
        ASSERT_EQ(made.status, 0) << made.out;
        ASSERT_EQ(sHttp->control("POST", "/uiviews", made.out).status, 200) << made.out;
    }
    std::u16string cellText(int row, int column) const {
        host::InterfacePtr<host::ITableModel> model(fDB, fTable);
        return host::InterfacePtr<host::ITextModel>(fStory)->GetText(model->GetCellTextStart({row, column}),
                                                                     model->GetCellTextLength({row, column}));
    }
    // The rows that the parts in the page's frames show, each part's in order.
    std::vector<std::int32_t> rowsOn(int page) const {
        host::InterfacePtr<host::ITextModel>(fStory)->Recompose();
        host::InterfacePtr<host::ITableLayout> layout(fDB, fTable);
        std::vector<std::int32_t> rows;
        for (int i = 0; i < layout->GetPartCount(); ++i) {
            host::InterfacePtr<host::ITableFrame> part(fDB, layout->GetNthFrame(i));
            const host::UIDRef frame = getOwningSplineItem(host::UIDRef(fDB, part->GetTextFrameUID()));
            const auto at = std::find(fFrames.begin(), fFrames.end(), frame.GetUID());
            if (at != fFrames.end() && (at - fFrames.begin()) / 2 == page)
                for (std::int32_t row : part->GetRows())
                    rows.push_back(row);
        }
        return rows;
    }
    bool showsRow(int page, std::int32_t row) const {
        const std::vector<std::int32_t> rows = rowsOn(page);
        return std::find(rows.begin(), rows.end(), row) != rows.end();
    }
    // The texts that the cells of those rows show, sorted: a tagged value
    // apart from the text around it, a picture and an empty cell none.
    std::vector<std::wstring> shownTexts(int page) const {
        std::vector<std::wstring> texts;
        if (page == 0)
            texts.push_back(L"Specs: ");
        host::InterfacePtr<host::ITableModel> model(fDB, fTable);
        for (std::int32_t row : rowsOn(page))
            for (int column = 0; column < 2; ++column) {
                if (!(model->GetCellAnchor({row, column}) == host::GridAddress{row, column}))
                    continue;
                std::wstring piece;
                for (char16_t c : cellText(row, column) + u'\uFEFF') {
                    if (c != u'\uFEFF') {
                        if (c != host::kTextChar_ObjectReplacementCharacter)
                            piece.push_back(static_cast<wchar_t>(c));
                    } else if (!piece.empty()) {
                        texts.push_back(piece);
                        piece.clear();
                    }
                }
            }
        std::sort(texts.begin(), texts.end());
        return texts;
    }
    // The texts that stand where they are used on the page (a usage with
    // a rectangle) and the usages of the picture, from the page's frames.
    static void addUses(const dtpPageInfo::FrameRecord& frame, RunOnPageUse& use) {
        for (const dtpPageInfo::UsageRecord& usage : frame.fUsages) {
            if (!usage.fText.empty() && !usage.fRects.empty())
                use.fTexts.push_back(usage.fText);
            use.fImages += usage.fObject == kPictureObject;
        }
        std::sort(use.fTexts.begin(), use.fTexts.end());
    }
    // The same from the page space data of a saved page record.
    static RunOnPageUse savedUse(const dtpObjectWriteDetail::PageDetail& page) {
        RunOnPageUse use;
        for (const dtpObjectWriteDetail::PlacedObjectDetail& placed : page.fPlacedItems)
            use.fObjects.insert(placed.fItem);
        for (const dtpObjectWriteDetail::Attrib& attribute : page.fAttributes) {
            if (!(attribute.fAttribID == dtpAttribID::pageSpaceDataAttribID()) || attribute.fValues.empty())
                continue;
            dtpXMLElement root;
            root.parse(attribute.fValues.front());
            for (const dtpXMLElement& frame : root.fChildren)
                for (const dtpXMLElement& usage : frame.fChildren) {
                    if (usage.fName != L"Usage")
                        continue;
                    const bool placedRect = std::any_of(usage.fChildren.begin(), usage.fChildren.end(),
                                                        [](const dtpXMLElement& e) { return e.fName == L"Rect"; });
                    if (placedRect && !usage.getAttributeRef(L"TC").empty())
                        use.fTexts.push_back(usage.getAttributeRef(L"TC"));
                    use.fImages += usage.getAttributeRef(L"O") == kPictureObject.fObjectID;
                }
        }
        std::sort(use.fTexts.begin(), use.fTexts.end());
        return use;
    }
    // What the save's page records give, one per page.
    std::vector<dtpObjectWriteDetail::PageDetail> savePages() {
        dtpSaveDocToDBHandler handler(*fDocument, 2, kToolsSection, kEnglish, false, 0, false);
        EXPECT_TRUE(handler.performSave(L"", {}));
        return handler.getWriteDetail().fPages;
    }
    // Each page as the page version usage gives it, for the one version.
    RunOnPageUse pageNotes(int page) {
        RunOnPageUse use;
        const dtpDocument::PageVersionUsage usage = fDocument->getPageNotes(page);
        EXPECT_EQ(usage.size(), 1u);
        if (usage.empty())
            return use;
        EXPECT_EQ(usage.begin()->first, L"V-BASE");
        const dtpVersionUsage& entry = usage.begin()->second;
        EXPECT_EQ(entry.fFrames.size(), 2u) << "both frames of the page give their details";
        use.fObjects = entry.fObjects;
        for (const dtpPageInfo::FrameRecord& frame : entry.fFrames)
            addUses(frame, use);
        return use;
    }
    // The page shows its rows' texts once each and names their objects.
    void expectPageShowsItsRows(int page, const RunOnPageUse& use) {
        SCOPED_TRACE(testing::Message() << "page " << page);
        EXPECT_EQ(use.fTexts, shownTexts(page));
        EXPECT_EQ(use.fObjects.count(kTableObject), 1u);
        if (showsRow(page, 45)) {
            EXPECT_EQ(use.fObjects.count(kAccessoryObject), 1u) << "the accessory row's value";
        }
        EXPECT_EQ(use.fObjects.count(kPictureObject), showsRow(page, 35) ? 1u : 0u);
        EXPECT_EQ(use.fImages, showsRow(page, 35) ? 1 : 0) << "the picture is used once, by its cell";
    }
    // The test server's page records of the document's last write, each
    // record's text from its version to the next record.
    std::vector<std::string> serverPageRecords() const {
        const std::string text = written();
        std::vector<std::string> records;
        const std::string key = "\"versionObjectID\"";
        for (std::size_t at = text.find(key); at != std::string::npos;) {
            const std::size_t next = text.find(key, at + 1);
            records.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
            at = next;
        }
        return records;
    }
    // The server's records name the table's object on each page and the
    // picture on the page that shows its row only.
    void expectServerRecordsNameTheirPagesObjects() const {
        const std::vector<std::string> records = serverPageRecords();
        ASSERT_EQ(records.size(), 2u) << written();
        for (int page = 0; page < 2; ++page) {
            const std::string& record = records[static_cast<std::size_t>(page)];
            EXPECT_NE(record.find("\"V-BASE\""), std::string::npos) << record;
            EXPECT_NE(record.find("\"P-DRILL\""), std::string::npos) << record;
            EXPECT_EQ(record.find("\"AS-DRILL\"") != std::string::npos, showsRow(page, 35)) << record;
        }
    }
    host::InterfacePtr<IinTOVALogicDocCmd> commands() const {
        return host::InterfacePtr<IinTOVALogicDocCmd>(host::LayoutUtils::GetDocument(fDB));
    }

    host::IDataBase* fDB = nullptr;
    std::vector<host::UID> fFrames;  // two on each page, threaded
    host::UIDRef fStory;
    std::unique_ptr<dtpDocument> fDocument;
    host::UID fTable;
};

// Right after placing the check finds nothing, the document's layers use
// the base version, and each page's version usage holds both its frames
// with the texts and objects of the rows they show.
TEST_F(RunOnTable, EachPagesVersionUsageGivesTheRowsItShows) {
    EXPECT_TRUE(fDocument->getFrameUpdateData(false).empty()) << "right after placing nothing is to do";
    host::InterfacePtr<IinTOVALogicDocCmd> command = commands();
    ASSERT_TRUE(command);
    EXPECT_EQ(command->getLayerVersionUsage(),
              (dtpDocument::LayerVersionUsage{{L"Layer 1", std::set<std::wstring>{L"V-BASE"}}}));
    ASSERT_TRUE(showsRow(1, 35)) << "the picture's row runs on to the second page";
    ASSERT_TRUE(showsRow(1, 45)) << "so does the accessory row";
    for (int page = 0; page < 2; ++page)
        expectPageShowsItsRows(page, pageNotes(page));
}

// The save of page data sends a record of each page with the rows it
// shows and the objects placed on it.
TEST_F(RunOnTable, ASaveWithPageDataSendsEachPageItsRows) {
    const std::vector<dtpObjectWriteDetail::PageDetail> pages = savePages();
    ASSERT_EQ(pages.size(), 2u);
    for (int page = 0; page < 2; ++page) {
        EXPECT_EQ(pages[static_cast<std::size_t>(page)].fVersionObjectID, L"V-BASE");
        expectPageShowsItsRows(page, savedUse(pages[static_cast<std::size_t>(page)]));
    }
    expectServerRecordsNameTheirPagesObjects();
}

// What the user does next: another user changes a value in a row on the
// second page; the check lists the table once, updating the listing takes
// the value in, the check then finds nothing, and the page data the user
// saves shows the new value on the second page only.
TEST_F(RunOnTable, ACheckUpdateAndSaveOfTheDocumentGiveTheChangedRowOnItsPage) {
    ASSERT_TRUE(showsRow(1, 41));
    ASSERT_EQ(cellText(41, 1), u"36 mm");
    changeRows(kLonger + "\nrows[41][\"cells\"][1][\"content\"] = \"36.5 mm\"");
    host::InterfacePtr<IinTOVALogicDocCmd> command = commands();
    ASSERT_TRUE(command);
    const dtpFrameUpdateDataMap listed = command->getFrameUpdateData(false);
    ASSERT_EQ(listed.size(), 1u) << "the table, once";
    command->databaseUpdate(listed);
    const std::vector<host::UID> tables = host::InterfacePtr<host::ITableList>(fStory)->GetTables();
    ASSERT_EQ(tables.size(), 1u);
    fTable = tables.front();
    EXPECT_EQ(cellText(41, 1), u"36.5 mm");
    EXPECT_TRUE(command->getFrameUpdateData(false).empty()) << "after the update nothing is left to do";

    for (int page = 0; page < 2; ++page)
        expectPageShowsItsRows(page, pageNotes(page));
    EXPECT_EQ(dtpXMLActionHandler::perform(*fDocument,
                                           L"<saveDocumentToDB dataChoice=\"2\" sectionID=\"SEC-TOOLS\" "
                                           L"contextID=\"CTX-EN\"/>"),
              L"OK");
    expectServerRecordsNameTheirPagesObjects();
    const std::vector<dtpObjectWriteDetail::PageDetail> pages = savePages();
    ASSERT_EQ(pages.size(), 2u);
    for (int page = 0; page < 2; ++page) {
        const RunOnPageUse use = savedUse(pages[static_cast<std::size_t>(page)]);
        expectPageShowsItsRows(page, use);
        EXPECT_EQ(std::count(use.fTexts.begin(), use.fTexts.end(), L"36.5 mm"), page == 1 ? 1 : 0);
    }
}

}  // namespace
}  // namespace actionstest
