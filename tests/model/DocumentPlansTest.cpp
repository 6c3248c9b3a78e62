/*
 * Checks what a dtpDocument reads back from its page items, such as plans, versions, template
 * sizes and frame data, and how it opens a document that the server holds. The first group of
 * tests puts frames into the fake model and compares the maps that the document builds from them.
 * The OpenDBDocument tests go the other way, from the server's detail through a written file to
 * the stored document data. PlanServer installs itself as the retrieval interface for the life of
 * a test, and RecordingFiles notes paths instead of writing to disk.
 */
#include "logic/data/dtpObjectDetail.h"
#include "logic/model/dtpDocumentFiles.h"
#include "logic/model/dtpDocumentPlans.h"
#include "logic/place/dtpPlacedPosition.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/model/PlacementTestSupport.h"

#include <gtest/gtest.h>

namespace {

using fakes::Kind;

// The server's answers to the plan questions and to opening a document.
class PlanServer : public dtpObjectRetrievalInterface {
public:
    // install() returns the interface that was active before, and the destructor puts it back, so
    // a test leaves no pointer to a dead server behind.
    PlanServer() : fPrevious(install(this)) {}
    ~PlanServer() override { install(fPrevious); }
    // Hands the states back unchanged, so the test sees exactly the list that the document sent.
    std::vector<dtpPagePlanState> getPagePlanState(const dtpTOVAObjectRef& section, const std::wstring& documentID,
                                                   const std::vector<dtpPagePlanState>& states) override {
        fSection = section;
        fDocumentID = documentID;
        return states;
    }
    // Drops the ID "unknown" and keeps the order it was asked in, so a sorted result in a test is
    // the document's work. Calls are counted to show when the server is not asked at all.
    std::vector<dtpPagePlanState> checkPlansForPublication(const dtpTOVAObjectRef&,
                                                           const std::vector<std::wstring>& planIDs) override {
        ++fChecks;
        std::vector<dtpPagePlanState> known;
        for (const std::wstring& id : planIDs)
            if (id != L"unknown")
                known.emplace_back().fPlanID = id;
        return known;
    }
    // Returns the same detail whatever object is requested.
    dtpObjectDetail getSingleObjectDetail(const dtpObjectDetailRequest& request, std::int32_t) override {
        fRequests.push_back(request.fObject.fObjectID);
        return fDetail;
    }
    std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpObjectDetailRequest&) override {
        return fPaths;
    }

    dtpTOVAObjectRef fSection;
    std::wstring fDocumentID;
    int fChecks = 0;
    dtpObjectDetail fDetail;
    std::vector<std::wstring> fRequests;
    std::vector<std::vector<dtpObjectDetail>> fPaths;

private:
    dtpObjectRetrievalInterface* fPrevious;
};

// Local files of server documents, recorded.
class RecordingFiles : public dtpDocumentFiles {
public:
    // A name containing a slash gets an empty path. The tests use this as the sign of an unusable
    // file name.
    std::wstring getFilePathString(const std::wstring& name) override {
        return name.find(L'/') == std::wstring::npos ? L"/docs/" + name : L"";
    }
    // Uses another folder than getFilePathString, so the recorded path tells which way a file was
    // written.
    std::wstring writeAssetToDataFolder(const dtpAssetDetail& asset) override {
        fWritten.push_back(L"/data/" + asset.fName);
        return fWritten.back();
    }
    // Only the path is kept; the bytes are ignored and success is always reported.
    bool writeBytesToFile(const std::wstring& path, const std::vector<std::uint8_t>&) override {
        fWritten.push_back(path);
        return true;
    }
    std::vector<std::wstring> fWritten;
};

class PlansTest : public ModelTest {
protected:
    // Adds a frame on a page, counted from zero, that belongs to the given plan. The reference
    // lets a test set further fields in the model itself.
    fakes::FakeFrame& placed(std::int32_t page, const std::wstring& plan, Kind kind = Kind::kGraphic) {
        fakes::FakeFrame& frame = model.add(kind, page);
        frame.fPosition.fPlannedPageID = plan;
        return frame;
    }

    PlanServer server;
    FakeVersions versions;
    RecordingEngine engine;
};

TEST_F(PlansTest, EachPageBelongsToThePlanWithMostItemsOnEqualCountsTheFirstByName) {
    model.fPages = 3;
    for (int i = 0; i < 3; ++i)
        placed(0, L"P1");
    for (int i = 0; i < 2; ++i)
        placed(0, L"P2");
    // Two frames for each plan on the second page. P2 is met first, yet P1 wins by name, so the
    // result does not depend on the order of the items.
    for (const wchar_t* plan : {L"P2", L"P1", L"P2", L"P1"})
        placed(1, plan);
    // A frame without a plan does not make the third page belong to one, so that page is missing
    // from the map below.
    placed(2, L"");
    const dtpPagePlanCounts counts = document.collectPlacedObjectsByPage();
    // The keys are page numbers from one, while the frames were added with page indexes from zero.
    EXPECT_EQ(counts.at(1).at(L"P1"), 3);
    EXPECT_EQ(counts.at(1).at(L"P2"), 2);
    EXPECT_EQ(model.fLog.count("doc.addPageMarkings"), 1);
    EXPECT_EQ(document.getPlacedObjectsByPage(), (dtpDocument::PagePlanMap{{1, L"P1"}, {2, L"P1"}}));
    // The fake's pages are 595 points wide and lie side by side, so x = 700 falls on the second
    // page and x = -700 on none.
    EXPECT_EQ(document.countPlacedObjectsOnPage(700, 10), (dtpDocument::PagePlanMap{{2, L"P1"}}));
    EXPECT_TRUE(document.countPlacedObjectsOnPage(-700, 10).empty());

    // Every page is listed, those without plan items with an empty plan.
    model.fDocData.fObject = {L"DOC", L"DTPDocument"};
    const std::vector<dtpPagePlanState> states = document.getPagePlanStates({L"S1", L"PublicationSection"});
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0].fPlanID, L"P1");
    // Unlike the map above, the list sent to the server has an entry for the third page as well,
    // with an empty plan.
    EXPECT_EQ(states[2].fPageNumber, 3);
    EXPECT_EQ(states[2].fPlanID, L"");
    // The document ID is not passed in; it is taken from the object in the stored document data.
    EXPECT_EQ(server.fDocumentID, L"DOC");
    EXPECT_EQ(server.fSection.fObjectID, L"S1");
}

// Frames of plan "PL" in one cell, met in order.
TEST_F(PlansTest, MountedPlansMergeFramesOfAnObjectAndACellOfAFrameTakesTheCellsOver) {
    const dtpPlanCell cell{1, 2, 3, 4, L"C1"};
    // Every frame made here gets the same cell, so only object, type, version and frame type
    // decide how the frames are grouped.
    auto frame = [&](const std::wstring& object, const std::wstring& versionID, std::int32_t frameType,
                     const std::wstring& type = L"Product") {
        fakes::FakeFrame& f = placed(0, L"PL");
        f.fPosition.fObject = {object, type};
        f.fPosition.fCell = cell;
        f.fData.fVersions = {versionID};
        f.fData.fFrameType = frameType;
    };
    // Two frames of one object become one record, and their versions are collected in a set,
    // whatever order they come in.
    frame(L"O1", L"V2", 0);
    frame(L"O1", L"V1", 0);
    {
        // The map is held in a local variable because cells refers into it; a reference into the
        // temporary would dangle.
        const auto plans = document.getMountedPlans(L"");
        const std::vector<dtpMountedPlanCell>& cells = plans.at(L"PL");
        ASSERT_EQ(cells.size(), 1u);
        EXPECT_EQ(cells[0].fKind, dtpMountedPlanCell::kObject);
        ASSERT_EQ(cells[0].fRecords.size(), 1u);
        EXPECT_EQ(cells[0].fRecords[0].fVersions, (std::set<std::wstring>{L"V1", L"V2"}));
        EXPECT_EQ(cells[0].fRecords[0].fAsset.fObjectID, L"O1");
        EXPECT_EQ(cells[0].fCellID, L"C1");
    }
    frame(L"O2", L"V1", 0);
    EXPECT_EQ(document.getMountedPlans(L"").at(L"PL").size(), 2u) << "one kind 0 cell per object";
    // A frame of type 2 turns the cell into a frame cell and takes over the records of the two
    // object cells, O1 and O2. It adds no record of its own, and O3, which comes later, joins the
    // same cell.
    frame(L"F", L"V1", 2);
    frame(L"O3", L"V1", 0);
    frame(L"N1", L"", 0, createPlanNoteObjectRef(L"").fObjectType);
    {
        // A plan ID limits the result to that plan; the empty string used above returns all plans.
        const auto plans = document.getMountedPlans(L"PL");
        const std::vector<dtpMountedPlanCell>& cells = plans.at(L"PL");
        ASSERT_EQ(cells.size(), 1u) << "the note finds its cell taken";
        EXPECT_EQ(cells[0].fKind, dtpMountedPlanCell::kFrameCell);
        ASSERT_EQ(cells[0].fRecords.size(), 3u);
        EXPECT_EQ(cells[0].fRecords[0].fObject.fObjectID, L"O1");
        EXPECT_EQ(cells[0].fRecords[1].fObject.fObjectID, L"O2");
        EXPECT_EQ(cells[0].fRecords[2].fObject.fObjectID, L"O3");
    }
    EXPECT_TRUE(document.getMountedPlans(L"other").empty());
}

TEST_F(PlansTest, MountedPlansMakeNoteAndTextCellsAndSkipItemsWithoutACell) {
    fakes::FakeFrame& note = placed(0, L"PL");
    note.fPosition.fObject = createPlanNoteObjectRef(L"N1");
    // Without a cell ID the coordinates alone are enough for the item to count as having a cell.
    note.fPosition.fCell = {5, 5, 6, 6, L""};
    fakes::FakeFrame& text = placed(0, L"PL");
    text.fPosition.fObject = createCellTextObjectRef(L"T1");
    text.fPosition.fCell = {7, 7, 8, 8, L""};
    text.fPosition.fMountType = 3;
    placed(0, L"PL").fPosition.fObject = {L"O9", L"Product"};  // no cell
    const auto plans = document.getMountedPlans(L"");
    const std::vector<dtpMountedPlanCell>& cells = plans.at(L"PL");
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].fKind, dtpMountedPlanCell::kPlanNote);
    // A note has no records; its text is the ID of the note object.
    EXPECT_EQ(cells[0].fText, L"N1");
    // Notes hold no objects, so a reader of the cells must not expect at least one record here.
    EXPECT_TRUE(cells[0].fRecords.empty());
    EXPECT_EQ(cells[1].fKind, dtpMountedPlanCell::kCellText);
}

// The stored widths are 100 to 110. A measured 110.4 is 0.4 over and keeps them; 112 is 2 over, so
// minimum and maximum both become 112. With template type 0 the stored sizes are not in use, and
// the measured 105 counts although it lies between them.
TEST_F(PlansTest, TemplateSizesStayWithinHalfAPointAndAreReplacedBeyondIt) {
    struct Case {
        double fWidth;
        bool fSized;  // stored sizes in use
        double fExpectedMax;
    };
    for (const Case& c : {Case{110.4, true, 110}, Case{112, true, 112}, Case{105, false, 105}}) {
        SCOPED_TRACE(c.fWidth);
        fakes::FakeDocumentKit fresh;
        fresh.fModel.fDocData.fTemplateType = c.fSized ? dtpTOVADocDataHolder::kProductTemplate : 0;
        fresh.fModel.fDocData.setTemplateSize(100, 110, 50, 60);
        // The two frames meet in the middle, so only their union has the full width. It reaches
        // from 5 to 65 in height, which gives 60, although neither frame alone is that high.
        fresh.fModel.add(Kind::kText).fBounds = {10, 10, 10 + c.fWidth / 2, 65};
        fresh.fModel.add(Kind::kGraphic).fBounds = {10 + c.fWidth / 2, 5, 10 + c.fWidth, 40};
        dtpTOVADocDataHolder record;
        fresh.fDocument.getTemplateSizes(record);
        EXPECT_DOUBLE_EQ(record.fMaxWidth, c.fExpectedMax);
        // Stored sizes keep their own minimum; measured sizes give the same value for minimum and
        // maximum.
        EXPECT_DOUBLE_EQ(record.fMinWidth, c.fExpectedMax == 110 ? 100 : c.fWidth);
        EXPECT_DOUBLE_EQ(record.fMaxHeight, c.fExpectedMax == 110 ? 60 : 60);
        // Too great a width replaces the heights too: the stored minimum of 50 gives way to the
        // measured 60.
        EXPECT_DOUBLE_EQ(record.fMinHeight, c.fExpectedMax == 110 ? 50 : 60);
        EXPECT_EQ(fresh.fModel.fDocDataStores, 0) << "the document is not changed";
    }
}

TEST_F(PlansTest, LayerVersionUsageFilesUnversionedItemsByTheirLayer) {
    // The mapping ties layer Images to V1, although no frame on that layer names a version.
    versions.fDetails[L"V1"] = version(L"V1", L"C", {{L"Pictures", L"Images"}});
    fakes::FakeFrame& text = model.add(Kind::kText, 0, L"Text");
    text.fData.fVersions = {L"V1"};
    text.fData.fObject = {L"P1", L"Product"};
    // Has no version of its own and is counted for V1, because the frame above puts V1 on the same
    // layer.
    model.add(Kind::kGraphic, 0, L"Text").fData.fObject = {L"P2", L"Product"};
    model.add(Kind::kGraphic, 0, L"Images");
    model.add(Kind::kGraphic, 0, L"Other");
    // The frames on the two note layers are left out altogether, so V9 must not appear in the
    // usage.
    model.add(Kind::kGraphic, 0, L"Notes").fData.fVersions = {L"V9"};
    model.add(Kind::kGraphic, 0, L"ActualNotes").fData.fVersions = {L"V9"};

    const dtpDocument::PageVersionUsage usage = document.getPageNotes(0);
    ASSERT_EQ(usage.size(), 2u);
    EXPECT_EQ(usage.at(L"V1").fLayers, (std::set<std::wstring>{L"Images", L"Text"}));
    // Two frames on Text and one on Images.
    EXPECT_EQ(usage.at(L"V1").fFrames.size(), 3u);
    // A layer that no version claims is filed under the empty version ID.
    EXPECT_EQ(usage.at(L"").fLayers, std::set<std::wstring>{L"Other"});
    // With -1 instead of a page index the whole document is read. The result is keyed by layer,
    // and Other is missing, as it has no version.
    EXPECT_EQ(document.getNotes(-1),
              (dtpDocument::LayerVersionUsage{{L"Images", {L"V1"}}, {L"Text", {L"V1"}}}));
    EXPECT_TRUE(dtpDocument().getNotes(-1).empty());
}

TEST_F(PlansTest, ItemDataByIDAndPlansOfAPublication) {
    model.add(Kind::kText).fData.fFrameID = L"F1";
    model.add(Kind::kGraphic).fData.fFrameID = L"F2";
    const dtpDocument::ItemDataByID data = document.getItemDataByID();
    ASSERT_EQ(data.size(), 2u);
    // The key is the item's identity and not its frame ID, so items with equal frame IDs would
    // still have separate entries.
    EXPECT_EQ(data.at(model.identity(1)).fFrameID, L"F1");

    EXPECT_TRUE(document.checkPlansForPublication({L"PUB", L"Publication"}, {}).empty());
    // With no plans to check the server is not asked.
    EXPECT_EQ(server.fChecks, 0);
    // The unknown plan is gone and the rest is sorted by name, although B was asked for before A.
    EXPECT_EQ(document.checkPlansForPublication({L"PUB", L"Publication"}, {L"B", L"A", L"unknown"}),
              (std::vector<std::wstring>{L"A", L"B"}));
}

TEST_F(PlansTest, TagTransformationWalksVisitEveryTextFrameAlsoInGroupsAndOnMasters) {
    model.add(Kind::kText);
    model.add(Kind::kGraphic);
    std::set<std::pair<std::wstring, std::wstring>> pairs;
    document.collectTransformations(pairs);
    const dtpPageItemIteratorOptions textFrames(true, false, false, false, true, false, true, true, false, false);
    // Guards back() below, which is undefined on an empty vector.
    ASSERT_FALSE(model.fIteratorOptions.empty());
    EXPECT_EQ(model.fIteratorOptions.back(), textFrames);
    EXPECT_TRUE(pairs.empty()) << "frames without tags add nothing";
    EXPECT_TRUE(document.removeTagAttributes({{L"A1", L"T1"}}));
    // Removing must walk with the same options as collecting, or tags could be found in frames
    // that the removal never reaches.
    EXPECT_EQ(model.fIteratorOptions.back(), textFrames);
}

class OpenDBDocument : public PlansTest {
protected:
    // The server offers document D1 with one file of three bytes in version V7. The path leads
    // from the publication PUB to the document, and that is where the parent object comes from.
    void SetUp() override {
        PlansTest::SetUp();
        dtpAssetDetail file;
        file.fName = L"Doc.indd";
        file.fContent = {1, 2, 3};
        file.fRefObjectVersion = L"V7";
        server.fDetail.fObjectRef = {L"D1", L"DTPDocument"};
        server.fDetail.fAssets = {file};
        dtpObjectDetail publication, page;
        publication.fObjectRef = {L"PUB", L"Publication"};
        page.fObjectRef = {L"D1", L"DTPDocument"};
        server.fPaths = {{publication, page}};
    }
    RecordingFiles files;
    // Declared after files, so it is destroyed first and does not outlive the object it refers to.
    dtpScopedDocumentFiles installed{files};
};

// The fake can adopt the document, which means that it is already open. Its window is brought up,
// while the file and the document data stay untouched.
TEST_F(OpenDBDocument, AnOpenDocumentOnlyComesUpAndNoFileIsWritten) {
    EXPECT_TRUE(document.openDBDocument(L"D1", dtpContextID(L"CTX")));
    EXPECT_EQ(model.fLog.count("doc.openLayoutWindow"), 1);
    EXPECT_EQ(model.fLog.count("doc.open"), 0);
    EXPECT_TRUE(files.fWritten.empty());
    EXPECT_EQ(model.fDocDataStores, 0);
}

TEST_F(OpenDBDocument, AClosedDocumentIsWrittenOpenedAndGivenItsServerIdentity) {
    // A failing adoption stands for a document that is not open yet, which forces the way through
    // file and open.
    model.fLog.fFail.insert("doc.adoptOpenDocument");
    EXPECT_TRUE(document.openDBDocument(L"D1", dtpContextID(L"CTX")));
    EXPECT_EQ(files.fWritten, std::vector<std::wstring>{L"/docs/Doc.indd"});
    EXPECT_EQ(model.fLog.count("doc.open"), 1);
    EXPECT_EQ(model.fDocData.fObject.fObjectID, L"D1");
    // The version comes from the file asset, the context from the argument and the parent from the
    // server's path.
    EXPECT_EQ(model.fDocData.fVersion, L"V7");
    EXPECT_EQ(model.fDocData.fContextID.fID, L"CTX");
    EXPECT_EQ(model.fDocData.fParentObject.fObjectID, L"PUB");
    EXPECT_EQ(model.fDocDataStores, 1);
    // Unchanged data are not stored again.
    EXPECT_TRUE(document.openDBDocument(L"D1", dtpContextID(L"CTX")));
    // Storing again would change the document for nothing, so the data are compared first and the
    // count stays at one.
    EXPECT_EQ(model.fDocDataStores, 1);
}

TEST_F(OpenDBDocument, AnUnusableOrRefusedFileIsReportedAndNothingIsWritten) {
    model.fLog.fFail.insert("doc.adoptOpenDocument");
    fPlatform.fTranslations["0xa7b00kTOVAInvalidDocToOpen"] = L"Invalid document";
    // The slash makes RecordingFiles return an empty path, so opening stops before anything is
    // written.
    server.fDetail.fAssets[0].fName = L"../Doc.indd";
    EXPECT_FALSE(document.openDBDocument(L"D1", dtpContextID(L"CTX")));
    server.fDetail.fAssets[0].fName = L"Doc.indd";
    // The name is usable again, so this second refusal is due to the empty content alone.
    server.fDetail.fAssets[0].fContent.clear();
    EXPECT_FALSE(document.openDBDocument(L"D1", dtpContextID(L"CTX")));
    EXPECT_TRUE(files.fWritten.empty());
    ASSERT_EQ(fPlatform.fAlerts.size(), 2u);
    EXPECT_EQ(fPlatform.fAlerts[1].fText, L"Invalid document");
    EXPECT_EQ(model.fLog.count("doc.open"), 0);
}

TEST_F(OpenDBDocument, TemplatesGoToTheDataFolderAndNotesAreImportedOnTheirLayer) {
    model.fLog.fFail.insert("doc.adoptOpenDocument");
    // The object type decides the folder: a product template goes through writeAssetToDataFolder,
    // other documents through the document path.
    server.fDetail.fObjectRef = createProductTemplateObjectRef();
    EXPECT_TRUE(document.openDBDocument(L"D1", dtpContextID(L"CTX")));
    EXPECT_EQ(files.fWritten, std::vector<std::wstring>{L"/data/Doc.indd"});

    // The page's plan holds cells: its notes are mounted on "ActualNotes".
    model.fPages = 2;
    dtpObjectDetail plan;
    plan.fObjectRef = {L"PL", L"Planned Page"};
    // One default cell is enough for the plan to count as having cells.
    plan.fPagePlan.fCells.emplace_back();
    // One entry for each of the two pages: the plan for the first, an empty detail for the second.
    server.fDetail.fRefObjects[dtpAttribID::SourceRefID()] = {plan, dtpObjectDetail()};
    fPlatform.fTranslations["0xa7a00kTOVAMountPageErrorStringKey"] = L"Mount failed";
    document.importNotes();
    // Logged twice for two pages, so old notes are also removed where no plan supplies new ones.
    EXPECT_EQ(model.fLog.count("doc.noteDeletes"), 2);
    // Only the page whose plan has cells tries to mount notes, so there is one alert and not two.
    ASSERT_EQ(fPlatform.fAlerts.size(), 1u);  // the neutral engine mounts nothing
    EXPECT_EQ(fPlatform.fAlerts[0].fText, L"Mount failed");
}

}  // namespace
