/*
 * Checks how dtpLayoutPlaceHandler chooses the frames of a template, works out their bounds and
 * offsets, and copies them into a destination document. The fixture builds both documents and the
 * place data; frame() and record() then shape the template, and a test either asks pickup() for
 * the chosen frames or drives a handler itself. A handler takes the documents as raw pointers, so
 * a test that swaps a document does so before it calls handler(). The place data is shared by
 * pointer as well, which is how a test sees the position move after placing.
 */
#include "PlacementTestSupport.h"

#include "host/LayoutCmds.h"

#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/place/dtpBounds.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/placement/dtpLayoutPlaceHandler.h"
#include "logic/server/dtpVersionInterface.h"
#include "logic/tags/dtpPageItemIterator.h"

namespace placementtest {
namespace {

using host::UID;

// One spread of one page for each requested page. The parentheses matter: pages = 3 gives the list
// {1, 1, 1}, where braces would give {3, 1}.
host::IDataBase* onePageDocument(int pages = 1) {
    return host::DocumentBuilder()
        .FacingPages(false)
        .Spreads(std::vector<int>(pages, 1))
        .PageSize(612, 792)
        .Margins({36, 36, 36, 36})
        .Columns(2, 12)
        .Layer("Notes")
        .Build();
}

// Picks up the frames of P-DRILL-1 from a template in one version without
// layer mappings: every layer but the notes layer counts.
class LayoutPickup : public PlacementTest {
protected:
    // The place position lies 60 right of and 80 below the top left of the destination page; the
    // placing test counts on these two numbers.
    void SetUp() override {
        PlacementTest::SetUp();
        templateDb = onePageDocument();
        destinationDb = onePageDocument();
        ASSERT_TRUE(templateDb && destinationDb);
        templateDoc = document(templateDb);
        destination = document(destinationDb);
        data.addObjectPlace(drill);
        data.addVersionID(L"V-SPRING");
        data.fVersion = dtpVersionInterface::instance().getVersionDetail(L"V-SPRING");
        const host::PMRect page = pageBox(destinationDb, 0);
        data.setPlacePosition(page.left + 60, page.top + 80);
    }
    // Built on demand and not in SetUp, because the pointers are read at the call: a handler made
    // before a test replaces templateDoc or destination would point at a destroyed document.
    std::unique_ptr<dtpLayoutPlaceHandler> handler() {
        return std::make_unique<dtpLayoutPlaceHandler>(templateDoc.get(), destination.get(), &data, false);
    }
    // A template frame at page-relative edges; linked to the object when given.
    UID frame(const host::PMRect& onPage, const dtpTOVAObjectRef& object = {}, const std::string& layer = {}) {
        const UID uid = host::AddFrame(templateDb, 0, onPage, layer);
        if (!object.fObjectID.empty()) {
            // The holder is a local value, so the link reaches the frame only through the set call
            // at the end. The other data of the frame is read first and written back unchanged.
            std::unique_ptr<dtpPageItem> page = item(templateDb, uid);
            dtpTOVAPageItemDataHolder pageData = page->getTOVAPageItemData();
            pageData.fObject = object;
            page->setTOVAPageItemData(pageData);
        }
        return uid;
    }
    // Marks a template frame as mounted with these record offsets; frames of
    // one object and section share one record.
    void record(UID uid, double dx, double dy, const std::wstring& section = {}) {
        std::unique_ptr<dtpPageItem> page = item(templateDb, uid);
        dtpPlaceData mounted;
        mounted.addObjectPlace(drill);
        mounted.fSectionObjectID = section;
        templateDoc->markPlacedItemsAt(mounted, {page.get()}, {}, dx, dy);
        // Reading the offsets back shows a record that was not stored here, instead of as puzzling
        // bounds in a later pickup().
        ASSERT_DOUBLE_EQ(page->getPlaceData().fOffsetX, dx);
        ASSERT_DOUBLE_EQ(page->getPlaceData().fOffsetY, dy);
    }
    // Turns page-relative edges into the coordinates the handler reports, using the first page of
    // the current template.
    dtpBounds onTemplate(double left, double top, double right, double bottom) const {
        const host::PMRect page = pageBox(templateDb, 0);
        return dtpBounds(page.left + left, page.top + top, page.left + right, page.top + bottom);
    }
    struct Pickup {
        std::size_t items = 0;
        dtpBounds bounds;
        double dx = 0, dy = 0;
    };
    // Runs the choosing step alone, so nothing is copied to the destination. The set holds raw
    // pointers that the caller must delete; the count is therefore taken first and no item leaves
    // this method.
    Pickup pickup() {
        auto layout = handler();
        dtpPageItemSet items;
        Pickup result;
        std::int32_t firstPage = -1;
        layout->buildItemsToCopy(items, result.bounds, firstPage, result.dx, result.dy);
        result.items = items.size();
        for (dtpPageItem* each : items)
            delete each;
        return result;
    }

    const dtpTOVAObjectRef drill{L"P-DRILL-1", L"Product"};
    host::IDataBase* templateDb = nullptr;
    host::IDataBase* destinationDb = nullptr;
    std::unique_ptr<dtpDocument> templateDoc;
    std::unique_ptr<dtpDocument> destination;
    dtpPlaceData data;
};

// Sharing an edge is not overlapping. The last unlinked frame also overlaps the one at the right
// edge, and the union with it would reach the one at the bottom edge, yet both stay out: frames
// are compared with the linked ones, not with the growing selection. The right-hand frame ends at
// 260 like the accepted one, so the count is what would reveal it.
TEST_F(LayoutPickup, UnlinkedFramesJoinOnlyWhenTheyOverlapTheLinkedOnes) {
    frame({100, 100, 200, 200}, drill);
    frame({200, 100, 260, 200});            // touches the right edge
    frame({150, 200, 180, 260});            // touches the bottom edge
    frame({199.5, 150, 260, 230});          // overlaps by half a point
    frame({300, 300, 350, 350}, dtpTOVAObjectRef(L"P-SAW-1", L"Product"));  // another object
    const Pickup result = pickup();
    EXPECT_EQ(result.items, 2u);
    EXPECT_EQ(result.bounds, onTemplate(100, 100, 260, 230));
    EXPECT_EQ(result.dx, 0);
    EXPECT_EQ(result.dy, 0);
}

// The two frames lie far apart, so no overlap is asked for here. The bounds take left and top from
// the first and right and bottom from the second.
TEST_F(LayoutPickup, WithoutLinkedFramesEveryUnlinkedFrameIsTaken) {
    frame({10, 10, 20, 20});
    frame({400, 600, 500, 700});
    const Pickup result = pickup();
    EXPECT_EQ(result.items, 2u);
    EXPECT_EQ(result.bounds, onTemplate(10, 10, 500, 700));
}

// Agreeing place records put the bounds' top left where the object was
// mounted (100 - 10 and 100 - 20, the unlinked frame reaching 5 points
// further left); records that differ leave the plain union and no offsets.
TEST_F(LayoutPickup, PlaceRecordsPutTheBoundsAtTheMountPointOnlyWhenTheyAgree) {
    struct Case {
        const wchar_t* secondSection;
        bool secondRecorded;
        dtpBounds bounds;
        double dx, dy;
    };
    // The offsets lead from the mount point to the real top left of the frames: 95 - 90 = 5 and
    // 100 - 80 = 20. Right and bottom stay those of the union. The edges are computed on the
    // template from SetUp although each case builds its own, which works because both pages are
    // built alike.
    const Case cases[] = {
        {L"", true, onTemplate(90, 80, 200, 220), 5, 20},
        {L"", false, onTemplate(90, 80, 200, 220), 5, 20},  // an empty record agrees with any
        {L"SEC-2", true, onTemplate(95, 100, 200, 220), 0, 0},  // mounted in another section
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.secondRecorded << " " << c.bounds.fLeft);
        // A fresh template for each case, so that frames and records of the case before do not
        // count.
        templateDb = onePageDocument();
        templateDoc = document(templateDb);
        const UID first = frame({100, 100, 200, 150}, drill);
        const UID second = frame({100, 160, 200, 220}, drill);
        frame({95, 120, 150, 140});
        record(first, 10, 20);
        if (c.secondRecorded)
            record(second, 10, 20, c.secondSection);
        const Pickup result = pickup();
        EXPECT_EQ(result.items, 3u);
        EXPECT_DOUBLE_EQ(result.dx, c.dx);
        EXPECT_DOUBLE_EQ(result.dy, c.dy);
        EXPECT_EQ(result.bounds, c.bounds);
    }
}

// Linked frames on a second template spread are dropped after one alert; the
// first spread's frames are picked up.
TEST_F(LayoutPickup, LinkedFramesOnAnotherSpreadAreDroppedAfterOneAlert) {
    templateDb = onePageDocument(3);
    templateDoc = document(templateDb);
    frame({100, 100, 200, 200}, drill);
    // Two further spreads, so that one alert for the whole pickup can be told from one alert per
    // spread. The frames are added directly because frame() puts them on the first page.
    for (int page : {1, 2}) {
        const UID other = host::AddFrame(templateDb, page, {100, 100, 200, 200});
        std::unique_ptr<dtpPageItem> linked = item(templateDb, other);
        dtpTOVAPageItemDataHolder pageData = linked->getTOVAPageItemData();
        pageData.fObject = drill;
        linked->setTOVAPageItemData(pageData);
    }
    const Pickup result = pickup();
    EXPECT_EQ(result.items, 1u);
    EXPECT_EQ(result.bounds, onTemplate(100, 100, 200, 200));
    EXPECT_EQ(alerts(L"0xa7a00kinTOVALogicLayoutOneSpreadStringKey"), 1);
}

// A copied group showing a parent's attribute (a source reference) is placed
// as one item; its members are relinked with it but not placed on their own.
// A plain group's members follow it in the copied list.
TEST_F(LayoutPickup, AGroupWithASourceReferenceIsPlacedAsOne) {
    for (const bool sourceReference : {false, true}) {
        SCOPED_TRACE(sourceReference);
        // Both documents are new in each round; otherwise the second round would meet the group
        // and the copies of the first.
        templateDb = onePageDocument();
        templateDoc = document(templateDb);
        destinationDb = onePageDocument();
        destination = document(destinationDb);
        const UID upper = frame({100, 100, 200, 150});
        const UID lower = frame({100, 160, 200, 220});
        UID group;
        ASSERT_EQ(host::LayoutCmds::Group(host::UIDList(templateDb, {upper, lower}), &group), host::kSuccess);
        // The members get no object of their own, only the old version. The link to the drill sits
        // on the group.
        for (const UID member : {upper, lower}) {
            std::unique_ptr<dtpPageItem> page = item(templateDb, member);
            dtpTOVAPageItemDataHolder pageData = page->getTOVAPageItemData();
            pageData.fVersions = {L"V-OLD"};  // another version: the copies are relinked
            page->setTOVAPageItemData(pageData);
        }
        std::unique_ptr<dtpPageItem> grouped = item(templateDb, group);
        dtpTOVAPageItemDataHolder groupData = grouped->getTOVAPageItemData();
        groupData.fObject = drill;
        groupData.fVersions = {L"V-OLD"};
        if (sourceReference)
            groupData.fAttribID.setSourceRef(L"RT-PARTS", L"");
        grouped->setTOVAPageItemData(groupData);

        auto layout = handler();
        std::vector<dtpPageItem*> copied;
        ASSERT_TRUE(layout->placeItemsToCopy(copied, false, 0, 0));
        EXPECT_TRUE(layout->fRelinkVersions);
        // Three are the group and its two members, one is the group alone.
        ASSERT_EQ(copied.size(), sourceReference ? 1u : 3u);
        EXPECT_TRUE(copied.front()->isGroupItem());
        static const dtpPageItemIteratorOptions options;  // an iterator keeps a reference to its options
        // The members are reached through the copied group, so the check covers the case where
        // they are missing from the copied list.
        std::unique_ptr<dtpPageItemIterator> members = createChildItemIterator(options, *copied.front());
        int count = 0;
        while (members && members->next()) {
            ++count;
            // The new version replaces the old one in the set and is not added beside it.
            EXPECT_EQ(members->getPageItem()->getTOVAPageItemData().fVersions, std::set<std::wstring>{L"V-SPRING"});
        }
        EXPECT_EQ(count, 2);
        // The list holds raw pointers; they are released after the walk that started from the
        // first of them.
        releasePageItems(copied);
    }
}

TEST_F(LayoutPickup, FurnitureNotesAndTheNotesLayerAreNeverPickedUp) {
    auto layout = handler();
    // With all layers counting, the refusal of the notes layer below cannot come from a layer
    // mapping.
    ASSERT_TRUE(layout->fPickupAllLayers);
    struct Case {
        int32_t frameType;
        const wchar_t* noteID;
        const char* layer;
        int32_t pageIndex;
        bool taken;
    };
    // Each row differs from the first in one value, so a refusal has one cause. Type 7 is taken
    // while type 1 is not: a type other than 0 does not rule a frame out by itself.
    const Case cases[] = {
        {0, L"", "", 0, true},     {1, L"", "", 0, false},     {0, L"N-1", "", 0, false},
        {0, L"", "Notes", 0, false}, {7, L"", "", 0, true},     {0, L"", "", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameType << " " << c.layer << " " << c.pageIndex);
        std::unique_ptr<dtpPageItem> page = item(templateDb, frame({10, 10, 20, 20}, drill, c.layer));
        dtpTOVAPageItemDataHolder pageData = page->getTOVAPageItemData();
        pageData.fFrameType = c.frameType;
        pageData.fNoteID = c.noteID;
        page->setTOVAPageItemData(pageData);
        // The page index is handed in, so -1 can be tried although the frame stands on the first
        // page.
        EXPECT_EQ(layout->isItemToProcess(page.get(), c.pageIndex), c.taken);
    }
    EXPECT_FALSE(layout->isItemToProcess(nullptr, 0));
}

// The counter starts at 40. The first 7 becomes 41 and the second finds that number again, 9
// becomes 42, and 3 is kept without using up a number.
TEST_F(LayoutPickup, SharedItemNumbersStaySharedUnderNewNumbers) {
    dtpTOVADocDataHolder docData = destination->getTOVADocData();
    docData.fSI = 40;
    destination->setTOVADocData(docData);
    std::vector<std::unique_ptr<dtpPageItem>> items;
    for (std::int64_t sid : {7, 7, 9, 3}) {
        items.push_back(item(destinationDb, host::AddFrame(destinationDb, 0, {10, 10, 20, 20})));
        dtpTOVAPageItemDataHolder pageData;
        pageData.fSectionInstanceID = sid;
        if (sid != 3)  // without a source reference an item keeps its number
            pageData.fAttribID.setSourceRef(L"RT-PARTS", L"");
        items.back()->setTOVAPageItemData(pageData);
    }
    auto layout = handler();
    // Counter and map must live across all the calls: with a new map for each item the two 7s
    // would get different numbers.
    dtpTOVADocDataHolder current = destination->getTOVADocData();
    std::map<std::int64_t, std::int64_t> sids;
    for (auto& each : items)
        layout->renumberItemSIDs(current, sids, *each);
    std::vector<std::int64_t> after;
    for (auto& each : items)
        after.push_back(each->getTOVAPageItemData().fSectionInstanceID);
    EXPECT_EQ(after, (std::vector<std::int64_t>{41, 41, 42, 3}));
    // The test never writes its local counter back, so the 42 read here was stored by
    // renumberItemSIDs.
    EXPECT_EQ(destination->getTOVADocData().fSI, 42) << "\"SI\" grew by two";
}

TEST_F(LayoutPickup, AWideLayoutOnAnEvenLastPageAddsTheFacingPage) {
    struct Case {
        int pages;
        double width;
        int pagesAfter;
    };
    // Page numbers run from 1: two pages end on an even page, three on an odd one.
    for (const Case c : {Case{2, 700, 3}, Case{3, 700, 3}, Case{2, 100, 2}}) {
        // Starting 100 from the left of a page 612 wide, a width of 700 runs to 800 and over the
        // edge, while 100 ends at 200 and fits.
        SCOPED_TRACE(testing::Message() << c.pages << " pages, width " << c.width);
        host::IDataBase* db = onePageDocument(c.pages);
        std::unique_ptr<dtpDocument> dest = document(db);
        const host::PMRect last = pageBox(db, c.pages - 1);
        // Set before the handler is constructed, since the page index checked right afterwards is
        // already expected to be the last page.
        data.setPlacePosition(last.left + 100, last.top + 100);  // the height fits: only the width counts
        dtpLayoutPlaceHandler layout(templateDoc.get(), dest.get(), &data, false);
        ASSERT_EQ(layout.fPagePlaceData.fPageIndex, c.pages - 1);
        layout.validatePlaceLocation(dtpBounds(0, 0, c.width, 50));
        EXPECT_EQ(dest->getDocumentHelper()->getNumPages(), c.pagesAfter);
    }
}

// The two overlapping frames span 100 to 260 in height, which gives the 160 in the expected bottom
// edge. The other object's frame would show as a third copy.
TEST_F(LayoutPickup, PlacingCopiesTheObjectsFramesAndMovesThePenBelowThem) {
    frame({100, 100, 200, 150}, drill);
    frame({120, 140, 220, 260});  // overlapping, unlinked
    frame({300, 500, 400, 600}, dtpTOVAObjectRef(L"P-SAW-1", L"Product"));
    auto layout = handler();
    ASSERT_TRUE(layout->place());
    std::vector<dtpBounds> copies;
    static const dtpPageItemIteratorOptions options;
    for (auto it = createDocumentItemIterator(options, *destination); it && it->next();) {
        dtpBounds box;
        ASSERT_TRUE(it->getPageItem()->getBounds(box.fLeft, box.fTop, box.fRight, box.fBottom, false, false));
        copies.push_back(box);
    }
    ASSERT_EQ(copies.size(), 2u);
    // The pickup's top left goes to the place position (both pages alike, so their middles cancel).
    const host::PMRect page = pageBox(destinationDb, 0);
    // Start values beyond any page coordinate, so the first copy replaces them all.
    double top = 1e9, left = 1e9, bottom = -1e9;
    for (const dtpBounds& box : copies) {
        top = std::min(top, box.fTop);
        left = std::min(left, box.fLeft);
        bottom = std::max(bottom, box.fBottom);
    }
    EXPECT_DOUBLE_EQ(left, page.left + 60);
    EXPECT_DOUBLE_EQ(top, page.top + 80);
    EXPECT_DOUBLE_EQ(bottom, page.top + 80 + 160);
    // place() writes the new position into the shared place data, exactly at the lower edge of the
    // copies with no gap added.
    EXPECT_DOUBLE_EQ(data.fPlaceY, bottom) << "the next object goes below";
}

// A frame linked to another object does not count as unlinked, so the rule that takes all unlinked
// frames finds nothing here either.
TEST_F(LayoutPickup, NothingToPickUpIsReported) {
    frame({300, 500, 400, 600}, dtpTOVAObjectRef(L"P-SAW-1", L"Product"));
    auto layout = handler();
    EXPECT_FALSE(layout->place());
    EXPECT_EQ(alerts(L"0xa7a00kTOVANoDataMountedKey"), 1);
}

}  // namespace
}  // namespace placementtest
