// Picking up a frame that holds a placed server table: the copy is updated
// trying the tables' content, and the pickup's prefetch asks the server for
// the object once. When the table's rows changed on the server, the copy
// asks before it lays the table out again.
#include "PlacementTestSupport.h"

#include "host/table/Table.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "logic/core/dtpInstallable.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/placement/dtpLayoutPlaceHandler.h"
#include "logic/server/dtpObjectRetrievalService.h"
#include "logic/server/dtpVersionInterface.h"
#include "tests/support/DrillTableRows.h"

namespace placementtest {
namespace {

using host::UID;

class LayoutPickupTable : public PlacementTest {
protected:
    void SetUp() override {
        fLogRules = rule("logic", "error");
        PlacementTest::SetUp();
        templateDb = page();
        destinationDb = page();
        templateDoc = document(templateDb);
        destination = document(destinationDb);
        data.addObjectPlace(drill);
        data.addVersionID(L"V-SPRING");
        data.fVersion = dtpVersionInterface::instance().getVersionDetail(L"V-SPRING");
        const host::PMRect box = pageBox(destinationDb, 0);
        data.setPlacePosition(box.left + 36, box.top + 36);

        // The drill's name and table of technical data, placed in the template.
        const UID frame = host::AddTextFrame(templateDb, 0, {36, 36, 536, 636});
        showVersion(templateDb, frame, L"V-SPRING", L"CTX-EN", drill);
        ASSERT_TRUE(host::SetStoryText(
            host::StoryOf(templateDb, frame),
            u"Name: <TOVAREF A=\"A-NAME\" O=\"P-DRILL\" OT=\"Product\" C=\"CTX-EN\" W=\"WS-SPRING\" "
            u"VO=\"V-SPRING\" />\r"
            u"Specs: <TOVATABLE TT=\"TT-SPECS\" O=\"P-DRILL\" OT=\"Product\" C=\"CTX-EN\" W=\"WS-SPRING\" "
            u"VO=\"V-SPRING\" />"));
        ASSERT_TRUE(templateDoc->update(dtpUpdateOptions(true, false, true)));
        ASSERT_EQ(tablesIn(templateDb).size(), 1u);
    }

    static host::IDataBase* page() {
        return host::DocumentBuilder().FacingPages(false).Spreads({1}).PageSize(612, 792).Build();
    }
    static std::vector<host::UIDRef> tablesIn(host::IDataBase* db) {
        std::vector<host::UIDRef> found;
        for (const UID story : host::TextUtils::AllStories(db))
            if (host::InterfacePtr<host::ITableList> list{host::UIDRef(db, story)})
                for (const UID table : list->GetTables())
                    found.emplace_back(db, table);
        return found;
    }
    static int rowCount(const host::UIDRef& table) {
        return host::InterfacePtr<host::ITableModel>(table)->GetTotalRows().count;
    }
    static std::wstring cellText(const host::UIDRef& table, int row, int column) {
        host::InterfacePtr<host::ITableModel> model(table);
        host::InterfacePtr<host::ITextModel> text(model->GetStoryRef());
        return host::WideString(text->GetText(model->GetCellTextStart({row, column}),
                                              model->GetCellTextLength({row, column})))
            .ToWString();
    }
    // Another user's change on the server: the drill's table rows as the
    // sample catalogue holds them, changed by Python statements on `rows`.
    static void changeRows(const std::string& edit) {
        const auto made = testsupport::drillTableRowsChanged(edit);
        ASSERT_EQ(made.status, 0) << made.out;
        ASSERT_EQ(sHttp->control("POST", "/uiviews", made.out).status, 200) << made.out;
    }
    const dtpTOVAObjectRef drill{L"P-DRILL", L"Product"};
    dtpObjectRetrievalService retrieval;
    dtpScopedInstall<dtpObjectRetrievalInterface> installRetrieval{retrieval};
    host::IDataBase* templateDb = nullptr;
    host::IDataBase* destinationDb = nullptr;
    std::unique_ptr<dtpDocument> templateDoc;
    std::unique_ptr<dtpDocument> destination;
    dtpPlaceData data;
};

// The pickup's prefetch serves the update of the copied frame: the server is
// asked for the drill once, for its name and its table together.
TEST_F(LayoutPickupTable, ThePickupAsksForTheDrillOnce) {
    ASSERT_EQ(sHttp->control("DELETE", "/log").status, 200);
    ASSERT_TRUE(std::make_unique<dtpLayoutPlaceHandler>(templateDoc.get(), destination.get(), &data, false)->place());

    const std::string requests = sHttp->requestLog();
    EXPECT_EQ(occurrences(requests, "<objectID>P-DRILL</objectID>"), 1) << requests;
    EXPECT_NE(requests.find("<tableIDs>TT-SPECS</tableIDs>"), std::string::npos) << requests;
    const std::vector<host::UIDRef> copied = tablesIn(destinationDb);
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(rowCount(copied.front()), 7);
    EXPECT_EQ(cellText(copied.front(), 1, 1), L"18 V");
}

// The drill's rows changed on the server after the template was placed: a
// row added before the accessory row and a value changed. The copied table
// is left to its table item, whose comparison finds other rows beside the
// accessory row's free text and asks whether to lay the table out again:
// OK lays it out with the server's rows, Cancel leaves it as it was copied.
// The table is updated as a copied item and again as its frame's inline
// item, so after Cancel the second update asks once more; after OK the
// rows match and nothing is asked.
TEST_F(LayoutPickupTable, APickupOfChangedRowsAsksBeforeLayingTheTableOutAgain) {
    struct Case {
        const char* what;
        bool answer;
        int questions;
        int rows;
        const wchar_t* voltage;
        const wchar_t* fifthRow;
    };
    for (const Case& c : {Case{"laid out again", true, 1, 8, L"20 V", L"Speed"},
                          Case{"left as copied", false, 2, 7, L"18 V", L"Accessory"}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(sHttp->reset());
        changeRows("rows.insert(5, {\"cells\": [{\"content\": \"Speed\"}, {\"content\": \"1500 rpm\"}]})\n"
                   "rows[1][\"cells\"][1][\"content\"] = \"20 V\"");
        host::IDataBase* db = page();
        std::unique_ptr<dtpDocument> target = document(db);
        dtpPlaceData place = data;
        fAnswering.fAnswer = c.answer;
        fAnswering.fQuestions.clear();
        ASSERT_TRUE(std::make_unique<dtpLayoutPlaceHandler>(templateDoc.get(), target.get(), &place, false)->place());

        EXPECT_EQ(fAnswering.fQuestions,
                  std::vector<std::wstring>(static_cast<std::size_t>(c.questions), L"0xa7a00kTOVATableFreeTextStructErrKey"));
        const std::vector<host::UIDRef> copied = tablesIn(db);
        ASSERT_EQ(copied.size(), 1u);
        EXPECT_EQ(rowCount(copied.front()), c.rows);
        EXPECT_EQ(cellText(copied.front(), 1, 1), c.voltage);
        EXPECT_NE(cellText(copied.front(), 5, 0).find(c.fifthRow), std::wstring::npos) << cellText(copied.front(), 5, 0);
        // Laid out again the copy is up to date; left alone it is listed by the check.
        EXPECT_EQ(target->getFrameUpdateData(false).empty(), c.answer);
        // The template keeps what it had.
        ASSERT_EQ(tablesIn(templateDb).size(), 1u);
        EXPECT_EQ(rowCount(tablesIn(templateDb).front()), 7);
        EXPECT_EQ(cellText(tablesIn(templateDb).front(), 1, 1), L"18 V");
    }
}

// The drill's table runs on from a frame into a second one threaded after
// it. The host copies one frame of a thread as the text it shows, so a
// pickup that takes only some frames of the thread cannot copy the table:
// the copy holds the text of its rows without it, and the pickup says so
// once, in an alert and the log, instead of turning the table silently into
// plain text. A table that stands whole in the copied frame is copied as a
// table and nothing is said. Then the check finds nothing to do, also after
// an update of the copies.
TEST_F(LayoutPickupTable, APickupOfPartOfAThreadSaysThatTheTableRunningThroughItCouldNotBeCopied) {
    struct Case {
        const char* what;
        bool threaded;
        bool firstLinked, secondLinked;
        std::size_t tables;
        int alerts;
        const wchar_t* copiedRow;  // the text of a row the copies hold
    };
    const Case cases[] = {
        {"the frame that shows the second part", true, false, true, 0, 1, L"13 mm & keyless"},
        {"the frame that shows the table's start", true, true, false, 0, 1, L"Voltage"},
        {"both frames, each copied as the text it shows", true, true, true, 0, 1, L"13 mm & keyless"},
        {"one frame that shows the whole table", false, true, false, 1, 0, L"13 mm & keyless"},
    };
    const std::wstring said = L"The table TT-SPECS of P-DRILL runs on through threaded frames";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fAnswering.fAlerts.clear();
        host::IDataBase* source = page();
        std::unique_ptr<dtpDocument> sourceDoc = document(source);
        const UID first = host::AddTextFrame(source, 0, {36, 36, 536, c.threaded ? 156.0 : 636.0});
        showVersion(source, first, L"V-SPRING", L"CTX-EN", c.firstLinked ? drill : dtpTOVAObjectRef());
        if (c.threaded) {
            const UID second = host::AddTextFrame(source, 0, {36, 200, 536, 700});
            ASSERT_EQ(host::TextCmds::LinkFrames(host::UIDRef(source, first), host::UIDRef(source, second)),
                      host::kSuccess);
            showVersion(source, second, L"V-SPRING", L"CTX-EN", c.secondLinked ? drill : dtpTOVAObjectRef());
        }
        ASSERT_TRUE(host::SetStoryText(
            host::StoryOf(source, first),
            u"Name: <TOVAREF A=\"A-NAME\" O=\"P-DRILL\" OT=\"Product\" C=\"CTX-EN\" W=\"WS-SPRING\" "
            u"VO=\"V-SPRING\" />\r"
            u"Specs: <TOVATABLE TT=\"TT-SPECS\" O=\"P-DRILL\" OT=\"Product\" C=\"CTX-EN\" W=\"WS-SPRING\" "
            u"VO=\"V-SPRING\" />"));
        ASSERT_TRUE(sourceDoc->update(dtpUpdateOptions(true, false, true)));
        ASSERT_EQ(tablesIn(source).size(), 1u);
        host::InterfacePtr<host::ITextModel>(host::StoryOf(source, first))->Recompose();
        ASSERT_EQ(host::InterfacePtr<host::ITableLayout>(tablesIn(source).front())->GetPartCount(),
                  c.threaded ? 2 : 1);

        host::IDataBase* db = page();
        std::unique_ptr<dtpDocument> target = document(db);
        dtpPlaceData place = data;
        const std::string logged = "The table TT-SPECS of P-DRILL runs on through threaded frames";
        const int before = occurrences(outLog(), logged);
        ASSERT_TRUE(std::make_unique<dtpLayoutPlaceHandler>(sourceDoc.get(), target.get(), &place, false)->place());

        EXPECT_EQ(alerts(said), c.alerts);
        EXPECT_EQ(occurrences(outLog(), logged) - before, c.alerts) << outLog();
        EXPECT_EQ(tablesIn(db).size(), c.tables);
        std::wstring copied;
        for (const UID story : host::TextUtils::AllStories(db)) {
            host::InterfacePtr<host::ITextModel> text{host::UIDRef(db, story)};
            copied += host::WideString(text->GetText(0, text->TotalLength())).ToWString();
        }
        EXPECT_NE(copied.find(c.copiedRow), std::wstring::npos) << "the copies hold the rows' text";
        EXPECT_TRUE(target->getFrameUpdateData(false).empty()) << "right after the pickup nothing is to do";
        ASSERT_TRUE(target->update(dtpUpdateOptions(true, false, true)));
        EXPECT_EQ(tablesIn(db).size(), c.tables);
        EXPECT_TRUE(target->getFrameUpdateData(false).empty()) << "after an update nothing is to do";
        EXPECT_EQ(alerts(said), c.alerts) << "the update says nothing more";
    }
}

}  // namespace
}  // namespace placementtest
