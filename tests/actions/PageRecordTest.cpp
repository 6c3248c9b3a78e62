// Page records of page-data saves and the page save information: versions
// and their layers, unversioned items, notes, planned pages over several
// pages, objects placed by two sections, and the event before each preview.
#include "SaveTestSupport.h"

#include "logic/actions/dtpSaveDocToDBHandler.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/data/dtpTable.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/model/events/dtpTOVALogicEvent.h"
#include "logic/server/dtpObjectRetrievalRecords.h"
#include "tests/support/model/FakeTablePageItemKit.h"

#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpXMLElement.h"

#include <cstdlib>
#include <fstream>

namespace actionstest {
namespace {

// What the document shows whenever "beforeDocumentWrite" fires.
class WriteEvents : public Observer {
public:
    // The logic event is a single shared instance that outlives this observer, so the destructor
    // has to stop observing it.
    explicit WriteEvents(host::IDataBase* db) : fDB(db) { observe(&dtpTOVALogicEvent::instance()); }
    ~WriteEvents() override { stopObserving(&dtpTOVALogicEvent::instance()); }
    void update(Subject*) override
    {
        // The notification carries no data of its own; kind and write detail are read from the
        // shared event while it is being fired. Other kinds of event are skipped.
        dtpTOVALogicEvent& event = dtpTOVALogicEvent::instance();
        if (event.fEventKind != dtpTOVALogicEvent::kBeforeDocumentWrite)
            return;
        fVisible.push_back(inTOVADocumentHelper(host::LayoutUtils::GetDocument(fDB)).getLayers(true));
        // 99 stands for an event without a write detail. No test expects that number, so a missing
        // detail shows up as a failure instead of passing for zero records.
        fRecordsBefore.push_back(event.fObjectWriteDetail ? event.fObjectWriteDetail->fPages.size() : 99u);
    }
    host::IDataBase* fDB;
    std::vector<std::set<std::wstring>> fVisible;
    std::vector<std::size_t> fRecordsBefore;
};

std::vector<std::wstring> objectsOf(const dtpObjectWriteDetail::PageDetail& page)
{
    std::vector<std::wstring> ids;
    for (const auto& placed : page.fPlacedItems)
        ids.push_back(placed.fItem.fObjectID);
    return ids;
}

class PageRecords : public ActionsTest {};

// One page with two versions gives two records. The unversioned P-BITS lies on layer LA and
// appears with V-BASE only, while P-HOSE on the Notes layer appears in neither record although it
// is marked V-BASE.
TEST_F(PageRecords, EachVersionGetsItsRecordWithItsOwnLayersAndObjects)
{
    host::IDataBase* db = newDocument("Versions.indd", {1}, {"LA", "LB", "Notes"});
    placedFrame(db, 0, {10, 10, 100, 50}, "LA", {L"V-BASE"}, dtpTOVAObjectRef(L"P-DRILL", L"Product"));
    placedFrame(db, 0, {10, 60, 100, 90}, "LA", {}, dtpTOVAObjectRef(L"P-BITS", L"Product"));
    placedFrame(db, 0, {10, 100, 100, 150}, "LB", {L"V-DE"}, dtpTOVAObjectRef(L"P-SAW", L"Product"), L"S1", 1);
    placedFrame(db, 0, {10, 160, 100, 200}, "LB", {L"V-DE"}, dtpTOVAObjectRef(L"P-SAW", L"Product"), L"S2", 2);
    placedFrame(db, 0, {10, 210, 100, 250}, "LB", {L"V-DE"}, dtpTOVAObjectRef(L"P-SAW", L"Product"), L"S2", 2);
    placedFrame(db, 0, {10, 260, 100, 300}, "Notes", {L"V-BASE"}, dtpTOVAObjectRef(L"P-HOSE", L"Product"));
    // Taken before the save, which switches layers for each preview, so that the last check can
    // tell whether the visibility was restored.
    const std::set<std::wstring> visible = visibleLayers(db);
    std::unique_ptr<dtpDocument> document = documentOf(db);
    // Created right before the save and alive until the end of the test, so it sees every write
    // event the save fires.
    WriteEvents events(db);

    dtpSaveDocToDBHandler handler(*document, 2, kToolsSection, kEnglish, false, 0, false);
    ASSERT_TRUE(handler.performSave(L"", {}));
    const std::vector<dtpObjectWriteDetail::PageDetail>& pages = handler.getWriteDetail().fPages;
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].fVersionObjectID, L"V-BASE");
    EXPECT_EQ(objectsOf(pages[0]), (std::vector<std::wstring>{L"P-DRILL", L"P-BITS"}));
    EXPECT_EQ(pages[1].fVersionObjectID, L"V-DE");
    EXPECT_EQ(objectsOf(pages[1]), (std::vector<std::wstring>{L"P-SAW"}));
    // Three frames show P-SAW, yet it is placed once. Their sections S1/1, S2/2 and S2/2 become
    // two entries because the repeated pair is merged.
    ASSERT_EQ(pages[1].fPlacedItems[0].fAutopageSections.size(), 2u);
    EXPECT_EQ(pages[1].fPlacedItems[0].fAutopageSections[1].fSectionID, L"S2");
    EXPECT_EQ(pages[1].fPlacedItems[0].fAutopageSections[1].fNthInSection, 2);
    for (const auto& page : pages)
        EXPECT_FALSE(page.fPageContent.empty());

    // One event per record, each before the record was added, with only
    // the version's layers showing for its preview.
    EXPECT_EQ(events.fVisible, (std::vector<std::set<std::wstring>>{{L"LA"}, {L"LB"}}));
    // The counts 0 and 1 show that each event fires before its own record is appended, with the
    // earlier record already there.
    EXPECT_EQ(events.fRecordsBefore, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(visibleLayers(db), visible);
}

TEST_F(PageRecords, APlannedPageIsNamedOnItsFirstPageOnly)
{
    host::IDataBase* db = newDocument("Plans.indd", {1, 1, 1, 1, 1});
    std::unique_ptr<dtpDocument> document = documentOf(db);
    // Page numbers in a plan state count from 1, while the records checked below are in page order
    // from index 0.
    const auto state = [](int page, const wchar_t* plan, int value) {
        dtpPagePlanState s;
        s.fPageNumber = page;
        s.fPlanID = plan;
        s.fState = value;
        return s;
    };
    // PP-11 is named on page 1 and left empty on pages 2 and 3. Page 5 has it again after PP-12 on
    // page 4 and stays empty too, so comparing with just the preceding page would not give this
    // result.
    const std::vector<dtpPagePlanState> states = {state(1, L"PP-11", 0), state(2, L"PP-11", 0),
                                                  state(3, L"PP-11", 3), state(4, L"PP-12", 0),
                                                  state(5, L"PP-11", 1)};
    dtpSaveDocToDBHandler handler(*document, 2, kToolsSection, kEnglish, false, 0, false);
    ASSERT_TRUE(handler.performSave(L"", states));
    std::vector<std::wstring> planned;
    for (const auto& page : handler.getWriteDetail().fPages)
        planned.push_back(page.fPlannedPageObjectID);
    EXPECT_EQ(planned, (std::vector<std::wstring>{L"PP-11", L"", L"", L"PP-12", L""}));
}

class PageSaveInfo : public ActionsTest {
protected:
    // xmllint's verdict on the text.
    int lint(const std::wstring& text) const
    {
        const std::string path = fRoot + "/info.xml";
        // The stream is a temporary that closes at the end of this statement, so the file is
        // completely written before xmllint opens it. Each call overwrites the same file.
        std::ofstream(path) << dtpTOVAStringUtils::toUTF8(text);
        // Zero means well-formed. The error output is discarded and a missing xmllint also gives a
        // non-zero result, so the tests calling this need the tool installed.
        return std::system(("xmllint --noout " + path + " 2>/dev/null").c_str());
    }
};

TEST_F(PageSaveInfo, PagesWithoutVersionsGiveOneElementEach)
{
    host::IDataBase* db = newDocument("Info.indd", {1, 1});
    std::unique_ptr<dtpDocument> document = documentOf(db);
    dtpSaveDocToDBHandler handler(*document, 2, dtpTOVAObjectRef(), dtpContextID(), true, 0, false);
    const std::wstring info = handler.getPageSaveInfo(50);
    dtpXMLElement root;
    root.parse(info);
    EXPECT_EQ(root.fName, L"VSDI");
    // Asserted, not just expected, because the loop below indexes both children.
    ASSERT_EQ(root.fChildren.size(), 2u) << info;
    for (std::size_t i = 0; i < 2; ++i) {
        const dtpXMLElement& page = root.fChildren[i];
        EXPECT_EQ(page.fName, L"PageInfo");
        EXPECT_FALSE(page.hasAttribute(L"Version"));
        EXPECT_FALSE(page.hasAttribute(L"PlanID"));
        EXPECT_TRUE(page.hasAttribute(L"Preview"));
        ASSERT_EQ(page.fChildren.size(), 1u);
        EXPECT_EQ(page.fChildren[0].fName, L"Page");
    }
    EXPECT_EQ(lint(info), 0) << info;
    // Counts cannot be negative, so a sum of zero means neither request was sent: asking for the
    // information must not write to the server.
    EXPECT_EQ(count("objw:preDocumentWrite") + count("objw:documentWrite"), 0);

    // The same document with 5 in place of 2 yields the bare root element and no pages.
    dtpSaveDocToDBHandler other(*document, 5, dtpTOVAObjectRef(), dtpContextID(), true, 0, false);
    EXPECT_EQ(other.getPageSaveInfo(50), L"<VSDI />");
}

TEST_F(PageSaveInfo, PlannedPagesAreReadInTheDocumentsContext)
{
    host::IDataBase* db = newDocument("Info.indd", {1});
    const host::UID frame = placedFrame(db, 0, {10, 10, 100, 50}, "", {}, dtpTOVAObjectRef(L"P-DRILL", L"Product"));
    std::unique_ptr<dtpDocument> document = documentOf(db);
    std::unique_ptr<dtpPageItem> item = createPageItem(host::UIDRef(db, frame));
    // The plan is stored with the placed item itself; no plan states are passed in here, so PlanID
    // in the result can only come from this place data.
    dtpPlacedPosition position = item->getPlaceData();
    position.fPlannedPageID = L"PP-11";
    item->setPlaceData(position);
    dtpTOVADocDataHolder data = document->getTOVADocData();
    // The handler below gets an empty context, so CTX-DE can reach the request only through the
    // document's own data. It has to be stored before the information is asked for.
    data.fContextID = dtpContextID(L"CTX-DE");
    document->setTOVADocData(data);

    dtpSaveDocToDBHandler handler(*document, 2, dtpTOVAObjectRef(), dtpContextID(), true, 0, false);
    const std::wstring info = handler.getPageSaveInfo(50);
    EXPECT_NE(info.find(L"PlanID=\"PP-11\""), std::wstring::npos) << info;
    EXPECT_NE(info.find(L"ObjectID=\"P-DRILL\""), std::wstring::npos) << info;
    // The body of the latest object list request shows both which plan was looked up and in which
    // context.
    const std::string request = sHttp->lastRequest("obj:getObjectList").body;
    EXPECT_NE(request.find("<objectID>PP-11</objectID>"), std::string::npos) << request;
    EXPECT_NE(request.find("<contextID>CTX-DE</contextID>"), std::string::npos) << request;
}

// A server table placed in a frame's text, as the server sends it, and the
// page's page space data as getDocInfo answers it: each cell stands in a
// usage of its own with its whole text, a one-character cell too, and an
// empty cell in none.
TEST_F(PageSaveInfo, EachCellOfAPlacedTableGivesItsWholeText)
{
    host::IDataBase* db = newDocument("Table.indd", {1});
    const host::UID frame = host::AddTextFrame(db, 0, {36, 36, 436, 436});
    ASSERT_TRUE(host::SetStoryText(host::StoryOf(db, frame),
                                   u"Specs: <TOVATABLE TT=\"TT-SPECS\" C=\"CTX-EN\" "
                                   u"O=\"P-DRILL\" OT=\"Product\" W=\"WS-MAIN\" />"));
    // The fake is not handed to anything by name; it serves table reads from its construction on.
    // It has to be filled before the update and stay alive through it.
    fakes::FakeTableRetrieval server;
    const std::vector<std::vector<std::wstring>> cells = {{L"Property", L"Value"}, {L"Voltage", L"18 V"}, {L"V", L""}};
    server.fTable.fColumns.resize(2);
    for (dtpTable::Column& column : server.fTable.fColumns) {
        column.fWidth.fUnit = 3;
        column.fWidth.fSize = 150;
    }
    for (const std::vector<std::wstring>& texts : cells) {
        dtpTable::Row& row = server.fTable.fRows.emplace_back();
        for (const std::wstring& text : texts) {
            dtpTable::Cell& cell = row.fCells.emplace_back();
            // Spans of one in both directions make each entry of the cell list exactly one cell of
            // the grid, two to a row.
            cell.fRowSpan = cell.fColSpan = 1;
            cell.fContent = text;
        }
    }
    server.fTable.fValid = true;
    std::unique_ptr<dtpDocument> document = documentOf(db);
    // This update replaces the tag in the story with the table, so the page information below is
    // taken from real cells and not from the tag's text.
    ASSERT_TRUE(document->update(dtpUpdateOptions(false, false, true)));
    // One read proves that the table came from the fake, and that it was fetched a single time.
    ASSERT_EQ(server.fReads, 1);

    dtpSaveDocToDBHandler handler(*document, 2, dtpTOVAObjectRef(), dtpContextID(), true, 0, false);
    const std::wstring info = handler.getPageSaveInfo(50);
    dtpXMLElement root;
    root.parse(info);
    ASSERT_EQ(root.fChildren.size(), 1u) << info;
    // Checked before the first child is taken, since indexing an empty list would be undefined.
    ASSERT_FALSE(root.fChildren[0].fChildren.empty()) << info;
    const dtpXMLElement& page = root.fChildren[0].fChildren[0];
    ASSERT_EQ(page.fName, L"Page") << info;
    std::vector<std::wstring> texts;
    std::vector<double> widths;  // of each usage's one rectangle
    for (const dtpXMLElement& item : page.fChildren)
        for (const dtpXMLElement& usage : item.fChildren) {
            // Usages with an O attribute are passed over, so texts and widths hold the remaining
            // ones, matched by index.
            if (usage.fName != L"Usage" || usage.hasAttribute(L"O"))
                continue;
            texts.push_back(usage.getAttributeRef(L"TC"));
            // These defaults give a width of -1, which no expected value matches. A usage with no
            // rectangle, or with several, as for a text split into pieces, therefore fails the
            // comparison.
            double left = 0, right = -1;
            if (usage.fChildren.size() == 1 && usage.fChildren[0].fName == L"Rect") {
                usage.fChildren[0].getDoubleAttribute(L"L", left);
                usage.fChildren[0].getDoubleAttribute(L"R", right);
            }
            // At 6 points a character the seven characters of "Specs: " including the blank make
            // 42, "Property" makes 48 and the single "V" makes 6. A usage covering part of its
            // text would come out narrower.
            widths.push_back(right - left);
        }
    // The order is that of the story: the text before the table, then the cells row by row. Five
    // of the six cells appear, as the empty one has no usage.
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"Specs: ", L"Property", L"Value", L"Voltage", L"18 V", L"V"})) << info;
    // 12 pt text, 6 pt a character: each text's rectangle is as wide as the whole text.
    EXPECT_EQ(widths, (std::vector<double>{42, 48, 30, 42, 24, 6})) << info;
    EXPECT_EQ(lint(info), 0) << info;
}

// A plain test without a fixture is enough because pageSpaceElement is static and needs neither a
// document nor the server.
TEST(PageSpaceData, WhatFollowsTheLastBracketIsDropped)
{
    // The stored text as the page details writer ends it, and with the kinds
    // of trailing bytes a stored value picks up.
    const std::wstring page = L"<Page N=\"1\">\n\t<Rect L=\"0\" T=\"0\" R=\"1\" B=\"1\" />\n</Page>";
    // None of the additions contains a ">", so the last one in each text is still that of the
    // closing Page tag and the cut falls right behind it. The zero is built as a one-character
    // string because a literal would end at it.
    const std::pair<const char*, std::wstring> cases[] = {
        {"a line feed", page + L"\n"},
        {"text", page + L"garbage"},
        {"a zero and text", page + std::wstring(1, L'\0') + L"x<y"},
        {"a broken element", page + L"<Rect"},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        const dtpXMLElement element = dtpSaveDocToDBHandler::pageSpaceElement(text);
        // Comparing the written-out elements covers attributes and nesting as well, so the
        // trailing bytes must leave no trace anywhere in the result.
        EXPECT_EQ(element.toString(3), dtpSaveDocToDBHandler::pageSpaceElement(page).toString(3));
        EXPECT_EQ(element.fName, L"Page");
        ASSERT_EQ(element.fChildren.size(), 1u);
        EXPECT_EQ(element.fChildren[0].fName, L"Rect");
    }
    // Without any ">" the text is parsed whole.
    EXPECT_EQ(dtpSaveDocToDBHandler::pageSpaceElement(L"no element").fName,
              [] { dtpXMLElement e; e.parse(L"no element"); return e.fName; }());
}

}  // namespace
}  // namespace actionstest
