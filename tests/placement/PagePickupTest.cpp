/*
 * Checks how a page of one document is picked up into another: where the copies land, which items
 * are refused and what place data the copies carry. The fixture builds a source and a destination
 * with different page heights and margins, and a planned page that names the pickup page. A
 * placement test adds frames to the source, runs placePage on a handler over both documents, and
 * then walks the destination for the copies. The handler works on the fixture's place data, which
 * the tests read afterwards. Two fakes answer in place of the plan cells and the object server,
 * each installed only for its own lifetime.
 */
#include "PlacementTestSupport.h"

#include "logic/core/dtpInstallable.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/place/dtpPagePlaceData.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/place/dtpBounds.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/placement/dtpPagePickupPlaceHandler.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/server/dtpVersionInterface.h"
#include "logic/tags/dtpPageItemIterator.h"

#include <cwchar>

namespace placementtest {
namespace {

using host::UID;

// The plan cells answer for the objects they mount.
class FakeCells : public dtpPlanCellPlaceData {
public:
    // The fake is reachable from the moment of construction, and the destructor puts back whatever
    // was installed before. Lifetimes of such fakes must therefore nest.
    FakeCells() : fPrevious(install(this)) {}
    ~FakeCells() override { install(fPrevious); }
    dtpPlaceData buildPlaceDataForObject(dtpFlatPlanHandler*, const dtpTOVAObjectRef& object, const dtpObjectDetail&,
                                         const std::pair<double, double>& location) override {
        // Noted before the object is looked at, so a request that gets an empty answer counts too.
        fAsked.push_back(object);
        dtpPlaceData data;
        // Only this object has a cell. For another one the place data goes back without an object,
        // which is how the handler learns that no cell mounts it.
        if (object.fObjectID == L"P-DRILL-1") {
            data.addObjectPlace(object);
            data.setPlacePosition(location.first, location.second);
        }
        return data;
    }
    std::vector<dtpTOVAObjectRef> fAsked;

private:
    // Not owned, only kept to be installed again.
    dtpPlanCellPlaceData* fPrevious;
};

// The source: pages 600 high with margins of 36, numbered from 3. The
// destination: a page 800 high with margins 40 left and 50 top.
class PagePickup : public PlacementTest {
protected:
    void SetUp() override {
        PlacementTest::SetUp();
        // Numbering starts at 3 on the first page, so the indices 0, 1 and 2 are the pages 3, 4
        // and 5. The tests ask the handler for page 5 and put its frames at index 2.
        sourceDb = host::DocumentBuilder()
                       .FacingPages(false)
                       .Spreads({1, 1, 1})
                       .PageSize(612, 600)
                       .Margins({36, 36, 36, 36})
                       .Layer("Notes")
                       .Section(0, "", host::NumberingStyle::kArabic, 3)
                       .Build();
        // Left margin, top margin and page height all differ from the source's, so each adds its
        // own share to the expected shift.
        destinationDb = host::DocumentBuilder()
                            .FacingPages(false)
                            .Spreads({1})
                            .PageSize(612, 800)
                            .Margins({40, 50, 36, 36})
                            .Build();
        // A fatal failure here keeps the test body from running on a missing document.
        ASSERT_TRUE(sourceDb && destinationDb);
        destination = document(destinationDb);
        data.addVersionID(L"V-SPRING");
        data.fVersion = dtpVersionInterface::instance().getVersionDetail(L"V-SPRING");
        data.fFixedLocation = true;
        const host::PMRect page = pageBox(destinationDb, 0);
        // This is the corner of the page, not of its margins, and the same point is handed to
        // placePage as the location.
        data.setPlacePosition(page.left, page.top);
        location = {page.left, page.top};
        // The ID of this reference is what the tests expect later as the mount source of the
        // copies.
        plannedPage.fPagePlan.fPickupPage = dtpTOVAObjectRef(L"PG-5", L"Page");
        plannedPage.fPagePlan.fVersionObjectIDs = {L"V-SPRING"};
    }
    // The page is an index, not a page number. Type 0, an empty note ID and the default layer
    // together make an item that is picked up; a test changes one of them to have the frame
    // refused. The default object is the one that FakeCells has a cell for.
    UID frame(int page, const host::PMRect& onPage, int32_t frameType, const std::wstring& noteID,
              const std::string& layer = {}, const std::wstring& object = L"P-DRILL-1") {
        const UID uid = host::AddFrame(sourceDb, page, onPage, layer);
        std::unique_ptr<dtpPageItem> pageItem = item(sourceDb, uid);
        dtpTOVAPageItemDataHolder pageData;
        pageData.fFrameType = frameType;
        pageData.fNoteID = noteID;
        pageData.fObject = dtpTOVAObjectRef(object, L"Product");
        pageItem->setTOVAPageItemData(pageData);
        return uid;
    }
    std::vector<std::unique_ptr<dtpPageItem>> copies() {
        std::vector<std::unique_ptr<dtpPageItem>> found;
        static const dtpPageItemIteratorOptions options;
        // The destination starts without frames, so whatever the walk finds was placed by the
        // handler.
        for (auto it = createDocumentItemIterator(options, *destination); it && it->next();)
            found.push_back(it->getPageItem());
        return found;
    }

    host::IDataBase* sourceDb = nullptr;
    host::IDataBase* destinationDb = nullptr;
    std::unique_ptr<dtpDocument> destination;
    dtpPlaceData data;
    dtpObjectDetail plannedPage;
    std::pair<double, double> location;
    FakeCells cells;
    int flatPlan = 0;  // stands for the flat plan handler, which is only handed through
    // The address is that of an int, so nothing may read through this pointer. FakeCells ignores
    // the argument; a test needs only a value that is not null.
    dtpFlatPlanHandler* flatPlanHandler = reinterpret_cast<dtpFlatPlanHandler*>(&flatPlan);
};

TEST_F(PagePickup, TheWholePageMovesSoThatTheMarginsMeet) {
    dtpLogAccess::reset();
    // The rule has to be in force before placePage runs, because the refusals are counted from
    // this log.
    startLog(rule("logic/placement/dtpPagePickupPlaceHandler.cpp", "debug"));
    // The only one of the five frames that passes: right page, type 0, no note ID, and not on the
    // notes layer.
    const UID taken = frame(2, {36, 36, 136, 86}, 0, L"");
    frame(2, {200, 200, 260, 260}, 1, L"");                 // furniture
    frame(2, {300, 300, 360, 360}, 0, L"N-7");              // a note
    frame(2, {400, 400, 460, 460}, 0, L"", "Notes");        // on the notes layer
    frame(0, {36, 36, 136, 86}, 0, L"");                    // page 3, not page 5
    const host::PMRect before = pasteboard(sourceDb, taken);

    dtpPagePickupPlaceHandler handler(document(sourceDb), destination.get(), &data, 5);
    EXPECT_TRUE(handler.placePage(flatPlanHandler, plannedPage, location));
    std::vector<std::unique_ptr<dtpPageItem>> copied = copies();
    // Fatal, since the checks below index the first copy.
    ASSERT_EQ(copied.size(), 1u);
    dtpBounds box;
    ASSERT_TRUE(copied[0]->getBounds(box.fLeft, box.fTop, box.fRight, box.fBottom, false, false));
    // dx = 40 - 36; dy = (50 - 0) - (36 - 0) + (600 - 800) / 2 = -86, in
    // spread coordinates: the copy keeps its place relative to its spread.
    auto spreadOrigin = [](host::IDataBase* db, int pageIndex) {
        dtpPagePlaceData page;
        // Called only to learn the index of the spread that the page lies on.
        inTOVADocumentHelper(host::LayoutUtils::GetDocument(db)).getColumnData(page, pageIndex, false, {});
        return host::Geometry::InnerToPasteboardMatrix(host::SpreadRef(db, page.fSpreadIndex));
    };
    const host::PMMatrix from = spreadOrigin(sourceDb, 2), to = spreadOrigin(destinationDb, 5);
    // Bounds are pasteboard values, so the distance between the two spread origins comes on top of
    // the shift of 4 across and -86 down.
    EXPECT_DOUBLE_EQ(box.fLeft, before.left + 4 + (to.tx - from.tx));
    EXPECT_DOUBLE_EQ(box.fTop, before.top - 86 + (to.ty - from.ty));
    // 136 - 36 = 100: the copy is moved, not scaled.
    EXPECT_DOUBLE_EQ(box.fRight - box.fLeft, 100);

    // The note and the notes-layer frame leave a line each; the furniture goes silently.
    EXPECT_EQ(occurrences(outLog(), "Note page item excluded from pickup list"), 1);
    EXPECT_EQ(occurrences(outLog(), "Page item is on plan-note layer but not a note.  Excluded from pickup list"), 1);
    EXPECT_EQ(occurrences(outLog(), "Furniture"), 0);

    // The copy is marked with the place data of the cell that mounts its object.
    ASSERT_EQ(cells.fAsked.size(), 1u);
    EXPECT_EQ(copied[0]->getPlaceData().fObject.fObjectID, L"P-DRILL-1");
    EXPECT_EQ(copied[0]->getPlaceData().fMountSource, L"PG-5");
    EXPECT_EQ(data.fMountType, 3);
    EXPECT_EQ(handler.fFlatPlanHandler, nullptr) << "the pass pointers live only inside placePage";
}

// Its copy still belongs to the planned page: plan lookups find it.
TEST_F(PagePickup, AnObjectNoCellMountsGetsPlaceDataOfItsOwn) {
    // Set before the handler runs, since the copy's planned page ID and the asset reference are
    // both expected to come from it.
    plannedPage.fObjectRef = dtpTOVAObjectRef(L"PP-11", L"PlannedPage");
    frame(2, {36, 36, 136, 86}, 0, L"", {}, L"P-SAW-1");
    dtpPagePickupPlaceHandler handler(document(sourceDb), destination.get(), &data, 5);
    EXPECT_TRUE(handler.placePage(flatPlanHandler, plannedPage, location));
    std::vector<std::unique_ptr<dtpPageItem>> copied = copies();
    ASSERT_EQ(copied.size(), 1u);
    // The cell's answer was empty, so the handler has filled the fixture's own place data: the
    // object from the frame, the mount source from the pickup page, and the version from the plan.
    EXPECT_EQ(data.getCurrentPlaceItem().fObject.fObjectID, L"P-SAW-1");
    EXPECT_EQ(data.fMountSource, L"PG-5");
    EXPECT_EQ(data.fVersionIDs, std::vector<std::wstring>{L"V-SPRING"});
    EXPECT_EQ(data.fAssetRef, plannedPage.fObjectRef);
    EXPECT_EQ(copied[0]->getPlaceData().fObject.fObjectID, L"P-SAW-1");
    EXPECT_EQ(copied[0]->getPlaceData().fPlannedPageID, L"PP-11");
}

// The server's answers about the pickup page: its name and the paths to it.
class PickupPageServer : public dtpObjectRetrievalInterface {
public:
    // The request is ignored: whatever page is asked for, the answer carries the name set by the
    // test and nothing else.
    dtpObjectDetail getSingleObjectDetail(const dtpObjectDetailRequest&, std::int32_t) override {
        dtpObjectDetail page;
        page.fName = fName;
        return page;
    }
    std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpObjectDetailRequest&) override {
        // The count shows whether the name was refused before the paths were asked for.
        ++fPathsAsked;
        return fPaths;
    }
    std::wstring fName;
    std::vector<std::vector<dtpObjectDetail>> fPaths;
    int fPathsAsked = 0;
};

// Only a page whose name reads as a positive number is picked up, and only
// from the document that a path of two or more objects names.
TEST_F(PagePickup, APickupPageNeedsAPositiveNumberAndAPathToItsDocument) {
    // A path length of 0 means that the server knows no path at all, not that it returns an empty
    // one.
    struct Case {
        const wchar_t* name;
        std::size_t pathLength;
        int pathsAsked;
    };
    // The first four names end the attempt before the server is asked for paths, hence 0. "12" is
    // a valid number, so the paths are asked for once, and their length decides.
    const Case cases[] = {
        {L"", 2, 0}, {L"0", 2, 0}, {L"-3", 2, 0}, {L"abc", 2, 0},  // no page number
        {L"12", 0, 1}, {L"12", 1, 1},                            // no document above the page
    };
    for (const Case& c : cases) {
        // The names are plain ASCII, so narrowing them character by character for the trace loses
        // nothing.
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + std::wcslen(c.name)) << " " << c.pathLength);
        PickupPageServer server;
        // Declared after the server, so it is uninstalled before the server is destroyed at the
        // end of each round.
        dtpScopedInstall<dtpObjectRetrievalInterface> installed(server);
        server.fName = c.name;
        // Adds a single path of that many default objects; with 0 the list of paths stays empty.
        if (c.pathLength > 0)
            server.fPaths.emplace_back(c.pathLength);
        EXPECT_EQ(dtpPagePickupPlaceHandler::createForPlannedPage(destination.get(), &data, plannedPage), nullptr);
        EXPECT_EQ(server.fPathsAsked, c.pathsAsked);
    }
}

TEST_F(PagePickup, APickupHandlerAnswersTrueWhenEveryItemIsRefused) {
    // Furniture is the page's only item, so the pickup list ends up empty.
    frame(2, {200, 200, 260, 260}, 1, L"");
    dtpPagePickupPlaceHandler handler(document(sourceDb), destination.get(), &data, 5);
    EXPECT_TRUE(handler.placePage(flatPlanHandler, plannedPage, location));
    EXPECT_TRUE(copies().empty());
    // The true result does not tell that nothing was placed; the single alert does.
    EXPECT_EQ(alerts(L"0xa7a00kTOVANoDataMountedKey"), 1);

    // Outside placePage nothing is marked.
    startLog(rule("logic", "error"));
    // The same handler is used after placePage has returned and its pass pointers are null again.
    // The call has to end with the logged error instead of reaching through them.
    handler.markPlacedItems({}, 0, 0);
    EXPECT_EQ(occurrences(outLog(), "markPlacedItems called before place.  Marking of items failed."), 1);
}

}  // namespace
}  // namespace placementtest
