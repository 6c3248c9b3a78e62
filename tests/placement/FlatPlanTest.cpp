// Planned pages mounted into stand-in documents: document names, the page
// preparation, cells of each kind, plan notes, the pickup guard and the
// document facade, with versions and assets from the TOVA test server.
#include "PlacementTestSupport.h"

#include "host/Files.h"
#include "logic/core/dtpPagePlan.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/indesign/document/inTOVADocumentFiles.h"
#include "logic/model/dtpDocumentFiles.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/events/dtpTOVALogicEvent.h"
#include "logic/place/dtpBounds.h"
#include "logic/model/dtpPageTemplateStructure.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/placement/dtpFlatPlanHandler.h"
#include "logic/placement/dtpFlatPlanHandlerGalley.h"
#include "logic/server/dtpObjectRetrievalService.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/tags/dtpPageItemTextHelpers.h"

#include <filesystem>
#include <fstream>

namespace placementtest {
namespace {

using host::UID;

constexpr double kPointsPerMillimetre = 72.0 / 25.4;

// Builds the smallest plan the tests need: an object reference, a name and a prefix. Versions,
// cells and a publication template stay unset, so a test that needs them has to add them. The
// reference ID PP-T is what the asset test later finds as the planned page ID of the mounted
// frames.
dtpObjectDetail planNamed(const std::wstring& name, const std::wstring& prefix = {}) {
    dtpObjectDetail plan;
    plan.fObjectRef = dtpTOVAObjectRef(L"PP-T", L"Planned Page");
    plan.fName = name;
    plan.fDocumentPrefix = prefix;
    return plan;
}

// Edges are given in millimetres from the page's top left corner, in the order left, top, right,
// bottom. Text, mounts and note fields keep their defaults until the test sets them.
dtpPageCell cell(double l, double t, double r, double b, int kind, const std::wstring& id = {}) {
    dtpPageCell c;
    c.fLeft = l;
    c.fTop = t;
    c.fRight = r;
    c.fBottom = b;
    c.fKind = kind;
    c.fCellID = id;
    return c;
}

class FlatPlan : public PlacementTest {
protected:
    // The base class has to be set up first. The layers are created by name here because the
    // versions' own layers are found among them in the mounting tests.
    void SetUp() override {
        PlacementTest::SetUp();
        // Pages numbered 3 to 6.
        db = host::DocumentBuilder()
                 .FacingPages(false)
                 .Spreads({1, 1, 1, 1})
                 .PageSize(595, 842)
                 .Layer("Text EN")
                 .Layer("Images")
                 .Layer("Prices")
                 .Section(0, "", host::NumberingStyle::kArabic, 3)
                 .Build();
        // A failed assertion leaves SetUp at once, so document() is not called with a null
        // database.
        ASSERT_TRUE(db);
        doc = document(db);
    }
    // Walks the document anew on each call, so frames mounted or destroyed since the last call are
    // reflected. Iterator steps that yield no page item are dropped, and a missing iterator gives
    // an empty list. The caller owns the returned items; the frames themselves stay in the
    // document.
    std::vector<std::unique_ptr<dtpPageItem>> items() {
        static const dtpPageItemIteratorOptions options(true, true, true, false, false, false, true, false, false,
                                                        false);
        std::vector<std::unique_ptr<dtpPageItem>> found;
        for (auto it = createDocumentItemIterator(options, *doc); it && it->next();)
            if (auto item = it->getPageItem())
                found.push_back(std::move(item));
        return found;
    }
    int pages() { return doc->getDocumentHelper()->getNumPages(); }

    host::IDataBase* db = nullptr;
    std::unique_ptr<dtpDocument> doc;
    dtpObjectRetrievalService fRetrieval;
    // Declared after fRetrieval because it refers to it: members are destroyed in reverse order,
    // so this installation ends before the service goes away.
    dtpScopedInstall<dtpObjectRetrievalInterface> fRetrievalScope{fRetrieval};
};

// --- Names of new documents

struct NameCase {
    // An empty prefix means that the page name alone makes up the file name.
    const wchar_t* prefix;
    const wchar_t* name;
    const wchar_t* expected;
};

TEST_F(FlatPlan, DocumentNamesFollowPrefixAndPageName) {
    // In the first row the prefix A-B becomes A_B and is joined to the page name 7 with an
    // underscore, which gives A_B_7. The second row shows that the hyphen replacement is tied to
    // the prefix, as 7-1 is kept whole. A name made of a lone hyphen counts as no name.
    const NameCase cases[] = {
        {L"A-B", L"7", L"A_B_7.indd"},       // the prefix's hyphens and the blanks go
        {L"", L"7-1", L"7-1.indd"},          // without a prefix the hyphen stays
        {L"", L"", L"Untitled.indd"},        // nothing to name it by
        {L"", L"-", L"Untitled.indd"},
        {L"Cat;2", L"12", L"Cat_2_12.indd"},  // ";" cannot stand in a file name
    };
    // Expectations rather than assertions are used, so a failing row is reported with its prefix
    // and name and the rows after it still run.
    for (const NameCase& c : cases)
        EXPECT_EQ(dtpFlatPlanHandler::getDocName(planNamed(c.name, c.prefix), L".indd"), c.expected)
            << "prefix " << testing::PrintToString(std::wstring(c.prefix)) << " name "
            << testing::PrintToString(std::wstring(c.name));
}

// The question about an existing document is asked about the file that
// would be written, so the save never replaces a file unasked.
TEST_F(FlatPlan, AnExistingDocumentOfTheFinalNameIsAskedAbout) {
    // The file seam is installed for the length of this test, so the path asked for below and the
    // path getDocName checks come from the same place.
    inTOVADocumentFiles files;
    dtpScopedDocumentFiles install(files);
    const std::wstring existing = dtpDocumentFiles::instance().getFilePathString(L"A_B_7.indd");
    ASSERT_FALSE(existing.empty());
    // An output stream creates a file but no directories, so the folder has to exist first.
    std::filesystem::create_directories(std::filesystem::path(existing).parent_path());
    // The stream is a temporary and closes at the end of the statement, so the file is on disk
    // before the handler looks for it.
    std::ofstream(std::filesystem::path(existing)) << "old";

    // With the answer no, getDocName returns an empty string, which is how a caller learns that
    // nothing may be written.
    fAnswering.fAnswer = false;
    EXPECT_EQ(dtpFlatPlanHandler::getDocName(planNamed(L"7", L"A-B"), L".indd"), L"");
    ASSERT_EQ(fAnswering.fQuestions.size(), 1u);
    // The question has to hold the finished name A_B_7.indd, with prefix and replaced hyphen, and
    // not just the plan's name 7.
    EXPECT_NE(fAnswering.fQuestions[0].find(L"A_B_7.indd"), std::wstring::npos);

    // With the answer yes, the same name comes back unchanged; no number or suffix is added to
    // avoid the existing file.
    fAnswering.fAnswer = true;
    EXPECT_EQ(dtpFlatPlanHandler::getDocName(planNamed(L"7", L"A-B"), L".indd"), L"A_B_7.indd");
    // A name that does not exist asks nothing.
    EXPECT_EQ(dtpFlatPlanHandler::getDocName(planNamed(L"8", L"A-B"), L".indd"), L"A_B_8.indd");
    // One question for the refused call and one for the accepted call. The call for page 8 adds
    // none, so the count stays at two.
    EXPECT_EQ(fAnswering.fQuestions.size(), 2u);
}

// planNamed() sets no publication template, so there is nothing to base a document on. The result
// is null and the user gets a single alert.
TEST_F(FlatPlan, APlanWithoutPublicationTemplateMakesNoDocument) {
    EXPECT_EQ(dtpFlatPlanHandler::createDocFromPlan(planNamed(L"3"), dtpContextID(L"CTX-EN"), dtpWorkspaceID(),
                                                    L".indd"),
              nullptr);
    EXPECT_EQ(alerts(L"0xa7a00kTOVANoPublicationTemplateStringKey"), 1);
}

// --- The page preparation

struct PrepCase {
    const wchar_t* name;
    std::int32_t pageNumber;  // -1: refused
    const wchar_t* alert;     // fragment of the alert, or empty
    // The page count after this row, including pages that earlier rows have added.
    int pagesAfter;
};

// Runs the preparation for one plan name after another on the same document, and checks the page
// number, the alert, the page count and the location. A refusal leaves the page count as it was.
TEST_F(FlatPlan, PagePreparationRefusesWhatCannotBeMounted) {
    // The order of the rows matters because they share one document. It starts with pages 3 to 6;
    // the row for page 10 adds four pages, so the last row expects 8 and not 4. A name without
    // digits reads as 0 and an empty name as -1, and both fall under the rule that a page is at
    // least 1.
    const PrepCase cases[] = {
        {L"0", -1, L"Invalid source page number [0], page is < 1", 4},
        {L"-3", -1, L"Invalid source page number [-3], page is < 1", 4},
        {L"abc", -1, L"Invalid source page number [0], page is < 1", 4},
        {L"", -1, L"Invalid source page number [-1], page is < 1", 4},
        {L"2", -1, L"Source page [2] occurs before the first target page [3]", 4},
        {L"4", 4, L"", 4},
        {L"10", 10, L"", 8},  // pages 7 to 10 are added
        // A server number past the page limit adds no pages for it.
        {L"12000", -1, L"Source page [12000] does not occur in the target document", 8},
    };
    for (const PrepCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        const dtpObjectDetail plan = planNamed(c.name);
        // Location and prep are made anew for each row, so a result left by an earlier row cannot
        // pass for this one.
        dtpFlatPlanHandler::Location location{-1, -1};
        dtpFlatPlanHandler::PagePrep prep;
        // Alerts pile up over the rows, so the difference is checked and not the total. The names
        // 0 and abc raise the same text: for abc the count is 1 before the call and 2 after it.
        const int before = c.alert[0] ? alerts(c.alert) : 0;
        dtpFlatPlanHandler::MountPagePrep(prep, *doc, plan, location);
        EXPECT_EQ(prep.fPageNumber, c.pageNumber);
        if (c.alert[0]) {
            EXPECT_EQ(alerts(c.alert), before + 1);
        }
        EXPECT_EQ(pages(), c.pagesAfter);
        if (c.pageNumber > 0) {
            // Turns the page number into the index that pageBox() takes. With numbering from 3,
            // page 4 is index 1 and page 10 is index 7. The index is taken after the call because
            // page 10 exists only then.
            const int index = doc->getDocumentHelper()->getRelativePageNumber(c.pageNumber);
            // For an accepted page the location is the page's top left corner, the origin from
            // which cells are measured.
            EXPECT_DOUBLE_EQ(location.first, pageBox(db, index).left);
            EXPECT_DOUBLE_EQ(location.second, pageBox(db, index).top);
        }
    }
}

// Page 6 lies after the first page number, 3, and before the last, 8. Pages appended at the end
// would be numbered from 9 on and could not supply it, so the plan is refused and the page count
// stays at 2.
TEST_F(FlatPlan, APageMissingBetweenExistingPagesIsRefused) {
    // Pages 3, then a section from 8: 4 to 7 do not exist.
    host::IDataBase* gapDb = host::DocumentBuilder()
                                 .FacingPages(false)
                                 .Spreads({1, 1})
                                 .Section(0, "", host::NumberingStyle::kArabic, 3)
                                 .Section(1, "", host::NumberingStyle::kArabic, 8)
                                 .Build();
    ASSERT_TRUE(gapDb);
    std::unique_ptr<dtpDocument> gapped = document(gapDb);
    dtpFlatPlanHandler::Location location;
    dtpFlatPlanHandler::PagePrep prep;
    dtpFlatPlanHandler::MountPagePrep(prep, *gapped, planNamed(L"6"), location);
    EXPECT_EQ(prep.fPageNumber, -1);
    EXPECT_EQ(alerts(L"Source page [6] does not occur in the target document"), 1);
    EXPECT_EQ(gapped->getDocumentHelper()->getNumPages(), 2);
}

TEST_F(FlatPlan, AnotherVersionOnALayerIsRefusedWithTheFourParts) {
    // The frame is on index 0, which is page 3, while the plan below is for page 4. The refusal
    // therefore shows that the layer is checked beyond the target page.
    const UID frame = host::AddFrame(db, 0, {10, 10, 60, 60}, "Text EN");
    std::unique_ptr<dtpPageItem> placed = item(db, frame);
    dtpTOVAPageItemDataHolder data;
    // The frame is made to look like an earlier mount of V-DE. Without this data it would be a
    // plain frame that shows no version, and there would be nothing to conflict with.
    data.fObject = dtpTOVAObjectRef(L"P-DRILL", L"Product");
    data.fMountVersion = L"V-DE";
    data.fVersions = {L"V-DE"};
    data.fMountContextID = dtpContextID(L"CTX-DE");
    data.fWorkspaceID = dtpWorkspaceID(L"WS-MAIN");
    placed->setTOVAPageItemData(data);

    dtpObjectDetail plan = planNamed(L"4");
    plan.fPagePlan.fVersionObjectIDs = {L"V-BASE"};  // maps Text onto "Text EN", owned by itself
    dtpFlatPlanHandler::Location location;
    dtpFlatPlanHandler::PagePrep prep;
    dtpFlatPlanHandler::MountPagePrep(prep, *doc, plan, location);
    EXPECT_EQ(prep.fPageNumber, -1);
    // The alert is put together from four string keys with values between them: the plan's version
    // V-BASE, the layer Text EN and the version V-DE found there. The keys appear untranslated
    // here, so the test pins both the order of the parts and the values.
    EXPECT_EQ(alerts(L"0xa7a00kTOVADifferentVersionOnLayer1Key V-BASE 0xa7a00kTOVADifferentVersionOnLayer2Key "
                     L"Text EN 0xa7a00kTOVADifferentVersionOnLayer3Key V-DE "
                     L"0xa7a00kTOVADifferentVersionOnLayer4EKey"),
              1);

    // The same version on the layer is in order.
    plan.fPagePlan.fVersionObjectIDs = {L"V-DE"};
    // prep still holds -1 from the refused call, so the 4 below shows that an accepted call sets
    // the page number itself.
    dtpFlatPlanHandler::MountPagePrep(prep, *doc, plan, location);
    EXPECT_EQ(prep.fPageNumber, 4);
}

// --- Cells

class FlatPlanCells : public FlatPlan {
protected:
    // The planned page is number 4, the second page. The context is set because planNamed() leaves
    // it empty.
    void SetUp() override {
        FlatPlan::SetUp();
        plan = planNamed(L"4");
        plan.fContextID = dtpContextID(L"CTX-EN");
    }
    // Mounts one cell of the plan on page 4.
    bool mountOne(const dtpPageCell& c) {
        // The plan's cells are replaced by this one, so index 0 below refers to c whatever was
        // mounted before.
        plan.fPagePlan.fCells = {c};
        // A new handler for each call keeps state such as the picked-up items from reaching the
        // next mount.
        dtpFlatPlanHandler handler(doc.get());
        return handler.mountPlanCell(plan, 0);
    }
    dtpObjectDetail plan;
};

// One mount with two versions gives two frames of the same size and place, which differ in their
// version and layer.
TEST_F(FlatPlanCells, AnAssetCellWithTwoOwningVersionsMakesAFramePerLayer) {
    plan.fPagePlan.fVersionObjectIDs = {L"V-BASE", L"V-DE"};
    // The cell is 50 mm wide and 30 mm high, which makes 141.73 by 85.04 points. Its corner at 10
    // mm and 20 mm lies 28.35 and 56.69 points from the page's corner.
    dtpPageCell asset = cell(10, 20, 60, 50, dtpPageCell::kObjects, L"C-IMG");
    dtpCellMount mount;
    mount.fObject = dtpTOVAObjectRef(L"AS-DRILL", L"Asset");
    asset.fMounts = {mount};
    EXPECT_TRUE(mountOne(asset));

    // Index 1 is page 4, the page named by the plan.
    const host::PMRect page = pageBox(db, 1);
    std::vector<std::unique_ptr<dtpPageItem>> frames = items();
    ASSERT_EQ(frames.size(), 2u);
    // Sets are used because the order in which the two frames are found is not part of what is
    // tested.
    std::set<std::wstring> layers;
    std::set<std::wstring> versions;
    for (const auto& frame : frames) {
        dtpBounds box;
        ASSERT_TRUE(frame->getBounds(box.fLeft, box.fTop, box.fRight, box.fBottom, false, false));
        EXPECT_NEAR(box.fRight - box.fLeft, 141.73, 0.01);
        EXPECT_NEAR(box.fBottom - box.fTop, 85.04, 0.01);
        EXPECT_NEAR(box.fLeft, page.left + 28.35, 0.01);
        EXPECT_NEAR(box.fTop, page.top + 56.69, 0.01);
        layers.insert(frame->getLayerName());
        versions.insert(frame->getTOVAPageItemData().getVersionID());
        // The place data ties a frame back to its cell and its planned page, so both IDs have to
        // survive the mount.
        EXPECT_EQ(frame->getPlaceData().fCell.fColumnID, L"C-IMG");
        EXPECT_EQ(frame->getPlaceData().fPlannedPageID, L"PP-T");
    }
    // Each version's own layer: V-BASE owns Images (and Text), V-DE owns Prices (and Text).
    EXPECT_EQ(layers, (std::set<std::wstring>{L"Images", L"Prices"}));
    EXPECT_EQ(versions, (std::set<std::wstring>{L"V-BASE", L"V-DE"}));
}

// The handler is given no page template here, so the marker has no template frame to fill and its
// text gets a frame of its own.
TEST_F(FlatPlanCells, ATextMarkerWithoutPageTemplateWritesTheTextOnTheVersionsLayer) {
    plan.fPagePlan.fVersionObjectIDs = {L"V-BASE"};
    dtpPageCell marker = cell(10, 10, 90, 40, dtpPageCell::kTextMarker, L"C-TXT");
    marker.fText = L"New season";
    EXPECT_TRUE(mountOne(marker));
    std::vector<std::unique_ptr<dtpPageItem>> frames = items();
    ASSERT_EQ(frames.size(), 1u);
    dtpPageItemTextHelper* text = frames[0]->getPageItemTextHelper();
    ASSERT_NE(text, nullptr);
    // The range covers what this frame holds, so text left out or added by the mount would show in
    // the comparison.
    const dtpTextRange range = text->getTextRange();
    EXPECT_EQ(text->getCharacters(range.fFrameStart, range.fFrameEnd), L"New season");
    EXPECT_EQ(frames[0]->getLayerName(), L"Images");
}

// One row is a combination of the note's state, the workspace setting and an offer text, with the
// number of frames expected from it.
struct NoteCase {
    bool closed;
    bool excludeMarked;
    const wchar_t* offer;
    int frames;
};

// A note is left out when it is closed and the workspace excludes marked notes; either condition
// alone still gives a frame. An offer text adds a second frame for the same cell.
TEST_F(FlatPlanCells, NotesAreSkippedOnlyWhenClosedAndExcluded) {
    const NoteCase cases[] = {
        {false, false, L"", 1},
        {true, false, L"", 1},
        {true, true, L"", 0},
        {false, true, L"", 1},
        {false, false, L"Two for one", 2},  // the offer note follows the plan note
    };
    plan.fPagePlan.fVersionObjectIDs = {L"V-BASE"};
    for (const NoteCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "closed " << c.closed << " excluded " << c.excludeMarked);
        // The rows share one document, so the frames of the previous row are removed first, or
        // they would be counted again. items() has finished its walk before the first frame is
        // destroyed.
        for (const auto& frame : items())
            frame->destroy();
        // The setting belongs to the workspace and not to the note, so it has to be in place
        // before the cell is mounted.
        fAnswering.fWorkspace.fExcludeMarkedNotes = c.excludeMarked;
        dtpPageCell note = cell(10, 10, 50, 50, dtpPageCell::kNote, L"N-1");
        note.fText = L"Check the prices";
        note.fNoteStatus = c.closed;
        note.fOffer = c.offer;
        // Leaving a note out is not a failure: the call answers true for the excluded row as well,
        // and only the frame count tells the difference.
        EXPECT_TRUE(mountOne(note));
        std::vector<std::unique_ptr<dtpPageItem>> frames = items();
        ASSERT_EQ(frames.size(), static_cast<std::size_t>(c.frames));
        for (const auto& frame : frames) {
            // The fixture creates no layer called Notes, so the mount has to provide it.
            EXPECT_EQ(frame->getLayerName(), L"Notes");
            const dtpTOVAPageItemDataHolder& data = frame->getTOVAPageItemData();
            EXPECT_TRUE(data.fFitHeight);
            // Both frames come from the same cell and are told apart by the object type. A plan
            // note has state 1 when open and 2 when closed; an offer has 0 and an empty ID.
            const bool offer = frame->getPlaceData().fObject.fObjectType == L"CellOffer";
            // An offer note carries neither note state nor note ID.
            EXPECT_EQ(data.fNoteState, offer ? 0 : (c.closed ? 2 : 1));
            EXPECT_EQ(data.fNoteID, offer ? L"" : L"N-1");
        }
    }
}

TEST_F(FlatPlanCells, CellsAreMountedInFrameOrderAndUnmatchedOnesLast) {
    // A page template page with frames of frame order 3 and 1.
    host::IDataBase* templateDb = host::DocumentBuilder().FacingPages(false).Spreads({1}).PageSize(595, 842).Build();
    ASSERT_TRUE(templateDb);
    // Takes millimetres like the plan's cells and converts them to points for the host. The frame
    // type and frame order are stored on the frame, where the page structure reads them.
    auto frameAt = [&](double lmm, double tmm, double rmm, double bmm, int order) {
        const double k = kPointsPerMillimetre;
        const UID uid = host::AddFrame(templateDb, 0, {lmm * k, tmm * k, rmm * k, bmm * k});
        std::unique_ptr<dtpPageItem> frame = item(templateDb, uid);
        dtpTOVAPageItemDataHolder data;
        data.fFrameType = dtpFlatPlanHandler::kObject;
        data.fFrameOrder = order;
        frame->setTOVAPageItemData(data);
    };
    frameAt(10, 10, 100, 50, 3);
    frameAt(10, 60, 100, 100, 1);
    std::unique_ptr<dtpDocument> pageTemplate = document(templateDb);

    // Cells are matched to template frames by their edges with some tolerance. FO3 is off by 0.4
    // and 0.3 mm and FO1 by 0.4 and 0.2 mm, and both match. The last cell is off by 0.6 mm at its
    // left edge and does not. The matched cells then go by frame order, 1 before 3, and the others
    // follow in plan order.
    plan.fPagePlan.fCells = {cell(200, 200, 210, 210, 0, L"none-1"), cell(10.4, 10, 100, 50.3, 0, L"FO3"),
                             cell(300, 300, 310, 310, 0, L"none-2"), cell(10, 59.6, 100.2, 100, 0, L"FO1"),
                             cell(10.6, 60, 100, 100, 0, L"too far")};
    dtpFlatPlanHandler handler(doc.get());
    // The structure is set directly, so no page template has to be fetched. pageTemplate is
    // declared before the handler and so outlives the structure built from it.
    handler.fPageStructure = std::make_unique<dtpPageTemplateStructure>(*pageTemplate->getDocumentHelper(), 0);
    std::vector<std::wstring> order;
    // orderCells returns indexes into the plan's cells, so the plan itself keeps its order and the
    // IDs are looked up here.
    for (std::size_t index : handler.orderCells(plan))
        order.push_back(plan.fPagePlan.fCells[index].fCellID);
    EXPECT_EQ(order, (std::vector<std::wstring>{L"FO1", L"FO3", L"none-1", L"none-2", L"too far"}));
}

TEST_F(FlatPlanCells, APageItemIsPickedUpOnlyOnceDuringTheHandlersLife) {
    const UID frame = host::AddFrame(db, 0, {10, 10, 60, 60});
    std::unique_ptr<dtpPageItem> pageItem = item(db, frame);
    // Fires the event that asks whether an item may be picked up. The flag starts as true and a
    // listener can turn it to false, so true means that nobody objected.
    auto pickup = [&] {
        bool take = true;
        dtpTOVALogicEvent::instance().fireNotifyItemPickup(nullptr, pageItem.get(), take);
        return take;
    };
    {
        // The handler takes part in the event while it exists; the test makes no call to register
        // it. The first pickup is allowed and remembered, and the second one for the same item is
        // refused.
        dtpFlatPlanHandler handler(doc.get());
        EXPECT_TRUE(pickup());
        EXPECT_FALSE(pickup()) << "pickupItemState answered 0";
        // The refused second pickup adds no further entry.
        EXPECT_EQ(handler.fPickedUpItems.size(), 1u);
    }
    // The handler ended with the block above, and its memory of the item with it, so the same item
    // can be picked up again.
    EXPECT_TRUE(pickup()) << "a new handler starts afresh";
}

// The argument is the page number and not the index. False says that nothing of a plan was found
// to remove.
TEST_F(FlatPlanCells, UnmountingAPageWithoutPlanContentChangesNothing) {
    dtpFlatPlanHandler handler(doc.get());
    EXPECT_FALSE(handler.unmountPlanFromPage(4));
    EXPECT_TRUE(items().empty());
}

// --- Galley cells

TEST_F(FlatPlanCells, KeyLetterGroupsAreTakenInTheOrderOfTheirKeyLetterFrames) {
    using Node = dtpPageTemplateNode;
    // A key-letter frame carries the frame order by which the group around it is sorted.
    auto keyLetter = [](int order) {
        Node frame(Node::kFrame);
        frame.fFrameType = dtpFlatPlanHandler::kKeyLetter;
        frame.fFrameOrder = order;
        return frame;
    };
    // Groups are made with an ID so that the result can be compared by name.
    auto group = [](std::vector<Node> children, const std::wstring& id) {
        Node node(Node::kGroup, id);
        node.fChildren = std::move(children);
        return node;
    };
    Node text(Node::kFrame, L"text");
    text.fFrameType = dtpFlatPlanHandler::kGalleyText;
    dtpPageTemplateStructure::Node root;
    // Collecting gives five with order 5, inner with 2, five again with 5 and one with 1. The
    // group called none holds no key-letter frame and is left out. Sorted by order this becomes 1,
    // 2, 5, 5.
    root.fChildren = {group({text, keyLetter(5)}, L"five"), group({text}, L"none"),
                      group({group({keyLetter(2)}, L"inner")}, L"two"), group({keyLetter(5)}, L"five again"),
                      group({keyLetter(1)}, L"one")};
    std::vector<const Node*> groups;
    // The collected pointers lead into root's tree, so root must stay alive and unchanged until
    // the IDs have been read.
    for (const Node& node : root.fChildren)
        dtpFlatPlanHandler::GalleyCellMount::collectKeyLetterGroups(node, groups);
    // The sort has to be stable: five and five again both have order 5, and an unstable sort could
    // swap them.
    std::stable_sort(groups.begin(), groups.end(), dtpFlatPlanHandler::GalleyCellMount::KeyLetterOrderLess);
    std::vector<std::wstring> ids;
    for (const Node* node : groups)
        ids.push_back(node->fFrameID);
    // A nested group stands for the group that holds its key letter; equal
    // orders keep the template's order.
    EXPECT_EQ(ids, (std::vector<std::wstring>{L"one", L"inner", L"five", L"five again"}));
}

// Both mounts refer to the same product, so two log entries show that the second mount is still
// tried after the first has failed. One failing mount is enough to make the cell fail.
TEST_F(FlatPlanCells, AGalleyCellWhoseMountHasNoTemplateFails) {
    plan.fPagePlan.fVersionObjectIDs = {L"V-BASE"};
    dtpPageCell galley = cell(10, 10, 100, 100, dtpPageCell::kGalley, L"G");
    dtpCellMount mount;
    mount.fObject = dtpTOVAObjectRef(L"P-DRILL", L"Product");
    galley.fMounts = {mount, mount};
    // Logging is reset and started before the mount, so that the error messages counted below are
    // captured.
    dtpLogAccess::reset();
    startLog(rule("logic", "error"));
    EXPECT_FALSE(mountOne(galley));
    EXPECT_EQ(occurrences(outLog(), "No template for galley mount of P-DRILL"), 2);
    galley.fMounts.clear();
    EXPECT_TRUE(mountOne(galley)) << "a galley cell without mounts has nothing to do";
}

// --- The document facade reaches the handler through the seams.

TEST_F(FlatPlan, TheFacadeMountsThroughTheHandlerAndReportsARefusal) {
    // The facade is reached as an interface of the host document, the way a caller outside the
    // handler gets at it. The pointer is empty if the document does not offer the interface, hence
    // the assertion.
    host::InterfacePtr<IinTOVALogicDocCmd> commands(host::LayoutUtils::GetDocument(db));
    ASSERT_TRUE(commands);
    // The plan has no publication template, which is what makes the mount fail.
    dtpObjectDetail plan = planNamed(L"4");
    EXPECT_FALSE(commands->mountPlannedPage(plan));
    // Two alerts are expected: the first names the cause, the same one that createDocFromPlan
    // reports for such a plan, and the second says that mounting the page failed.
    EXPECT_EQ(alerts(L"0xa7a00kTOVANoPublicationTemplateStringKey"), 1);
    EXPECT_EQ(alerts(L"0xa7a00kTOVAMountPageErrorStringKey"), 1);
}

}  // namespace
}  // namespace placementtest
