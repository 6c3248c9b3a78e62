// The asset frame over the fakes kit: which attribute and object a frame asks
// for, the selection it mounts, clearing and counting, placement, a failed
// read, relinking, the dump and the small overrides.
#include "logic/data/dtpUpdateOptions.h"
#include "logic/model/dtpDumpDocumentHandler.h"
#include "logic/tags/dtpQueryHolder.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpObjectDetailSelector.h"
#include "tests/model/AssetTestSupport.h"

#include <cstdlib>
#include <sstream>

namespace {

// The second argument is the object's type, and the request tests turn on it: a frame on AS-1, of
// type Asset, passes its own object as the read's reference, while a frame on P1 passes none
// unless one is set.
const dtpTOVAObjectRef kProduct(L"P1", L"Product");
const dtpTOVAObjectRef kParent(L"P0", L"Product");
const dtpTOVAObjectRef kReference(L"R1", L"Asset");
const dtpTOVAObjectRef kAssetObject(L"AS-1", L"Asset");
const dtpTOVAObjectRef kNone;
// Tests take the difference of two logged() counts around a call, so this text has to stay in step
// with the message the asset frame reports.
const char* const kInvalid = "This is an invalid setting. Resetting the Asset Content.";

class AssetItem : public AssetTest {};

// Each case puts the source, parent and reference object into a new frame's page data, runs one
// import and compares the single request that reaches the retrieval.
TEST_F(AssetItem, AFrameAsksForItsAttributeOnTheRightObject) {
    struct Case {
        const char* name;
        std::wstring attribute;
        std::wstring source;
        dtpTOVAObjectRef object;
        dtpTOVAObjectRef parent;
        dtpTOVAObjectRef reference;
        // Expected: the request attribute and its source, the reference
        // object (only an asset object narrows the read), and whether the
        // invalid setting was reported.
        std::wstring requested;
        std::wstring requestedSource;
        dtpTOVAObjectRef asked;
        bool invalid;
    };
    // This attribute is both an input and the fallback. A frame that already asks for it reports
    // nothing; a frame reset to it reports the invalid setting once.
    const std::wstring content = L"orvik.asset.content";
    // The source survives only in some combinations. RT-ACC with source RT-ACC is invalid and
    // becomes the content attribute with no source. The content attribute with source RT-ACC loses
    // the source when a parent is set and keeps it when none is. The pseudo children source is
    // dropped from the request without a message.
    const std::vector<Case> cases = {
        {"attribute", L"RT-MAIN", L"", kProduct, {}, {}, L"RT-MAIN", L"", kNone, false},
        {"attribute of an asset object", L"RT-MAIN", L"", kAssetObject, {}, {}, L"RT-MAIN", L"", kAssetObject, false},
        {"attribute with source", L"RT-MAIN", L"RT-ACC", kProduct, kParent, {}, L"RT-MAIN", L"RT-ACC", kNone, false},
        {"attribute equal to its source", L"RT-ACC", L"RT-ACC", kProduct, kParent, {}, content, L"", kNone, true},
        {"content under a parent", content, L"RT-ACC", kProduct, kParent, {}, content, L"", kNone, false},
        {"content without parent", content, L"RT-ACC", kProduct, {}, {}, content, L"RT-ACC", kNone, false},
        {"pseudo children source", L"RT-MAIN", dtpAttribID::kPseudoChildrenSource, kProduct, {}, {}, L"RT-MAIN", L"",
         kNone, false},
        {"empty attribute with reference object", L"", L"", kProduct, {}, kReference, content, L"", kReference, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::FakeFrame& shown = frame(c.attribute, c.object);
        shown.fData.fAttribID.fSourceRef = dtpAttribID::SourceRefID(c.source, L"");
        shown.fData.fParentObject = c.parent;
        shown.fData.fRefObject = c.reference;
        // The cases share one retrieval, so its reads are emptied for each case; the log is not
        // emptied, which is why the message is counted as a difference.
        retrieval.fReads.clear();
        const int before = logged(kInvalid);
        frames.item(shown.fUID)->importAssetData(false, false, false, 0);
        // This has to be an ASSERT: the next line takes element 0, which does not exist if no read
        // was made.
        ASSERT_EQ(retrieval.fReads.size(), 1u);
        const AssetRetrieval::Read& read = retrieval.fReads[0];
        EXPECT_EQ(read.fAttribute.fID, c.requested);
        EXPECT_EQ(read.fAttribute.fSourceRef.fID, c.requestedSource);
        EXPECT_EQ(read.fReference, c.asked);
        EXPECT_EQ(read.fObject, c.object);
        EXPECT_EQ(read.fContext.fID, L"CTX-EN");
        EXPECT_EQ(read.fWorkspace.fID, L"WS-MAIN");
        EXPECT_EQ(logged(kInvalid) - before, c.invalid ? 1 : 0);
    }
}

// Both halves end with 0 and no read, but differ in what is stored: a frame with neither attribute
// nor object stores nothing, while mode 2 still stores the page data. Forcing the import clears
// neither frame.
TEST_F(AssetItem, NothingToAskForOrModeTwoMakesNoRead) {
    const std::uint32_t empty = frame(L"", dtpTOVAObjectRef()).fUID;
    EXPECT_EQ(frames.item(empty)->importAssetData(true, false, false, 0), 0);
    EXPECT_TRUE(frames[empty].fStored.empty());
    EXPECT_EQ(frames[empty].fClears, 0);

    const std::uint32_t uid = frame(L"RT-MAIN", kProduct).fUID;
    // The last argument is the mode. With 2 the import stops after storing the page data, even
    // though this frame has an attribute and an object to ask for.
    EXPECT_EQ(frames.item(uid)->importAssetData(true, false, false, 2), 0);
    ASSERT_EQ(frames[uid].fStored.size(), 1u);
    EXPECT_EQ(frames[uid].fStored[0].fObject, kProduct);
    EXPECT_EQ(frames[uid].fClears, 0);
    EXPECT_TRUE(retrieval.fReads.empty());

    // An item built on two null pointers must answer every call without a frame behind it. Import
    // reports -1 and placement false, although the place data holds an asset entry, yet update
    // still answers true.
    dtpPageItemAsset bare(nullptr, nullptr);
    EXPECT_EQ(bare.importAssetData(false, false, false, 0), -1);
    dtpPlaceData placeData;
    placeData.addAttribPlace(kProduct, dtpAttribID(L"RT-MAIN"), 2);
    EXPECT_FALSE(bare.applyPlaceData(placeData));
    EXPECT_TRUE(bare.update(dtpUpdateOptions(true, true, true)));
    EXPECT_FALSE(bare.canModify());
    EXPECT_FALSE(bare.getILFlag());
}

// The selection is a static function of the result, the attribute and the asset object flag, so it
// is checked here without a frame or a read.
TEST_F(AssetItem, SelectionTakesTheAttributesAssetsOrAllOfAnAssetObject) {
    // The order matters: positions count from 1 over the whole result, not within one attribute.
    // RT-MAIN holds positions 1 and 2, RT-DETAIL position 3.
    const std::vector<dtpAssetDetail> result = {asset(L"A1", L"RT-MAIN"), asset(L"A2", L"RT-MAIN"),
                                                asset(L"A3", L"RT-DETAIL")};
    // The wanted position travels in the attribute's fPriceNumber; 0 means no position, so each
    // detail of the attribute is taken.
    auto nth = [](const std::wstring& id, int n) {
        dtpAttribID attribute(id);
        attribute.fPriceNumber = n;
        return attribute;
    };
    struct Case {
        const char* name;
        dtpAttribID attribute;
        bool isAssetObject;
        std::vector<std::wstring> picked;
    };
    // The position is looked up first and the attribute checked afterwards. RT-MAIN with 2 finds
    // A2 and keeps it; RT-MAIN with 3 finds A3, which is RT-DETAIL, and gives nothing. For an
    // asset object the attribute is not compared at all, so RT-NONE still yields three details.
    const std::vector<Case> cases = {
        {"asset object", nth(L"RT-NONE", 0), true, {L"A1", L"A2", L"A3"}},
        {"nth 0", nth(L"RT-MAIN", 0), false, {L"A1", L"A2"}},
        {"nth 2 matching", nth(L"RT-MAIN", 2), false, {L"A2"}},
        {"nth 3 not matching", nth(L"RT-MAIN", 3), false, {}},
        {"nth 2 of another type", nth(L"RT-DETAIL", 2), false, {}},
        {"nth past the end", nth(L"RT-MAIN", 4), false, {}},
        {"negative nth", nth(L"RT-MAIN", -1), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(idsOf(dtpPageItemAsset::selectAssetDetails(result, c.attribute, c.isAssetObject)), c.picked);
        // A result given up picks the same details, whole.
        const std::vector<dtpAssetDetail> moved =
            dtpPageItemAsset::selectAssetDetails(std::vector<dtpAssetDetail>(result), c.attribute, c.isAssetObject);
        EXPECT_EQ(idsOf(moved), c.picked);
        // Comparing IDs alone would miss a detail whose other strings were lost in the move, so
        // the name and path are checked as well: A1 must still carry A1.png and assets/A1.png.
        for (const dtpAssetDetail& detail : moved) {
            EXPECT_EQ(detail.fName, detail.fRefObject.fObjectID + L".png");
            EXPECT_EQ(detail.fRelativePath, L"assets/" + detail.fName);
        }
    }
}

TEST_F(AssetItem, AFrameMountsItsSelectionAndStoresThePageData) {
    retrieval.fAnswer = {asset(L"A1", L"RT-MAIN"), asset(L"A2", L"RT-DETAIL"), asset(L"A3", L"RT-MAIN")};
    const std::uint32_t uid = frame(L"RT-MAIN", kProduct).fUID;
    // The result is the number of details mounted: A1 and A3 match RT-MAIN, A2 does not, so 2. The
    // two true flags arrive at the mount as fVersionChanged and fTemplate.
    EXPECT_EQ(frames.item(uid)->importAssetData(false, true, true, 0), 2);
    ASSERT_EQ(frames[uid].fMounts.size(), 1u);
    EXPECT_EQ(idsOf(frames[uid].fMounts[0].fAssets), (std::vector<std::wstring>{L"A1", L"A3"}));
    EXPECT_TRUE(frames[uid].fMounts[0].fVersionChanged);
    EXPECT_TRUE(frames[uid].fMounts[0].fTemplate);
    EXPECT_EQ(frames[uid].fStored.size(), 1u);
    EXPECT_EQ(frames[uid].fClears, 0);

    // A failed mount answers -1 and still stores the page data.
    frames[uid].fMountFails = true;
    // The frame's record of stored page data keeps growing over both imports, so the failed mount
    // brings it from 1 to 2.
    EXPECT_EQ(frames.item(uid)->importAssetData(false, false, false, 0), -1);
    EXPECT_EQ(frames[uid].fStored.size(), 2u);
    // Update turns the import's -1 into false.
    EXPECT_FALSE(frames.item(uid)->update(dtpUpdateOptions(true, true, true)));
}

// Clears and counted updates are separate numbers. A forced import clears once more than an
// unforced one but is still counted as one update, and an unforced clear of a frame that showed
// nothing is not counted.
TEST_F(AssetItem, AnEmptySelectionClearsAndCountsOnlyARealChange) {
    struct Case {
        const char* name;
        bool forced;
        bool shownBefore;
        int clears;
        int counted;
    };
    const std::vector<Case> cases = {
        {"forced on an empty frame", true, false, 2, 1},
        {"forced on a filled frame", true, true, 2, 1},
        {"filled frame emptied", false, true, 1, 1},
        {"empty frame stays empty", false, false, 1, 0},
    };
    // The read succeeds and returns a detail, but of another attribute, so it is the selection
    // that is empty and not the answer.
    retrieval.fAnswer = {asset(L"A9", L"RT-OTHER")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The update counts live in one shared instance and would add up from case to case without
        // this reset.
        dtpUpdateCounts::instance().reset();
        const std::uint32_t uid = frame(L"RT-MAIN", kProduct).fUID;
        if (c.shownBefore)
            frames[uid].fShown.insert(asset(L"OLD", L"RT-MAIN"));
        EXPECT_EQ(frames.item(uid)->importAssetData(c.forced, false, false, 0), 0);
        EXPECT_EQ(frames[uid].fClears, c.clears);
        EXPECT_TRUE(frames[uid].fMounts.empty());
        EXPECT_EQ(assetUpdates(), c.counted);
    }
}

// A read that fails says nothing about the object's assets: the frame keeps
// its images and page data, even when forced.
TEST_F(AssetItem, AFailedReadLeavesTheFrameAsItIs) {
    retrieval.fFails = true;
    for (bool forced : {false, true}) {
        SCOPED_TRACE(forced);
        const std::uint32_t uid = frame(L"RT-MAIN", kProduct).fUID;
        frames[uid].fShown.insert(asset(L"OLD", L"RT-MAIN"));
        // The answer -1 sets a failed read apart from an empty selection, which answers 0. A
        // forced import must therefore not clear the frame before it knows that the read
        // succeeded.
        EXPECT_EQ(frames.item(uid)->importAssetData(forced, false, false, 0), -1);
        EXPECT_EQ(frames[uid].fClears, 0);
        EXPECT_TRUE(frames[uid].fMounts.empty());
        EXPECT_TRUE(frames[uid].fStored.empty());
        EXPECT_EQ(frames[uid].fShown.size(), 1u);
        EXPECT_EQ(assetUpdates(), 0);
    }
}

// Placement walks the entries from the current index to the first asset entry, copies its object
// and attribute into the page data and then imports the assets.
TEST_F(AssetItem, PlacementMovesToTheFirstAssetItem) {
    retrieval.fAnswer = {asset(L"A1", L"RT-MAIN")};
    struct Case {
        std::int32_t option;
        double storedValue;  // what the page data holds afterwards
    };
    // The placement offers 40.0 in both cases. Option 5 stores it; with option 0 the page data's
    // scale reads 100.0 instead.
    for (const Case& c : {Case{5, 40.0}, Case{0, 100.0}}) {
        SCOPED_TRACE(c.option);
        const std::uint32_t uid = frame(L"", dtpTOVAObjectRef()).fUID;
        // The placement names V-PLACED, which must be taken out of the frame's versions, while
        // V-OTHER, which it does not name, has to stay.
        model.find(uid)->fData.fVersions = {L"V-PLACED", L"V-OTHER"};
        dtpPlaceData placeData;
        // Two entries of kind 1 come before the asset entry of kind 2, so the index has to move
        // from 0 to 2. It stops on the entry it used, not behind it.
        placeData.addAttribPlace(dtpTOVAObjectRef(L"T1", L"Product"), dtpAttribID(L"A-NAME"), 1);
        placeData.addAttribPlace(dtpTOVAObjectRef(L"T2", L"Product"), dtpAttribID(L"A-DESC"), 1);
        placeData.addAttribPlace(kProduct, dtpAttribID(L"RT-MAIN"), 2);
        placeData.fAssetSizeOption = c.option;
        placeData.fAssetSizeValue = 40.0;
        placeData.fVersionIDs = {L"V-PLACED"};
        EXPECT_TRUE(frames.item(uid)->applyPlaceData(placeData));
        EXPECT_EQ(placeData.fCurrentItem, 2u);
        const dtpTOVAPageItemDataHolder& data = model.find(uid)->fData;
        EXPECT_EQ(data.fObject, kProduct);
        EXPECT_EQ(data.fAttribID.fID, L"RT-MAIN");
        EXPECT_EQ(data.getAssetSizeOption(), c.option);
        EXPECT_EQ(data.getAssetScale(), c.storedValue);
        EXPECT_EQ(data.fVersions, std::set<std::wstring>{L"V-OTHER"});
        // One mount shows that placing also reads and mounts, with no separate import call.
        ASSERT_EQ(frames[uid].fMounts.size(), 1u);
    }

    const std::uint32_t uid = frame(L"", dtpTOVAObjectRef()).fUID;
    // With no asset entry the index runs to 3, the number of entries. The second call starts there
    // and must answer false without reading past the end.
    dtpPlaceData texts;
    texts.addAttribPlace(kProduct, dtpAttribID(L"A-NAME"), 1);
    texts.addAttribPlace(kProduct, dtpAttribID(L"A-DESC"), 1);
    texts.addAttribPlace(kProduct, dtpAttribID(L"A-SKU"), 1);
    EXPECT_FALSE(frames.item(uid)->applyPlaceData(texts));
    EXPECT_EQ(texts.fCurrentItem, 3u);
    EXPECT_FALSE(frames.item(uid)->applyPlaceData(texts)) << "an index at the end answers false";
    EXPECT_TRUE(frames[uid].fMounts.empty());
}

// Whether an update reaches the asset read is judged by the number of reads, since update answers
// true for a skipped frame as well.
TEST_F(AssetItem, UpdateImportsOnlyIncludedAssetsOfTheChosenObject) {
    retrieval.fAnswer = {asset(L"A1", L"RT-MAIN")};
    fakes::FakeFrame& shown = frame(L"RT-MAIN", kProduct);
    shown.fPosition.fObject = kProduct;
    const std::uint32_t uid = shown.fUID;
    // With the three flags off, the list alone lets this frame in. Its entry is the attribute's
    // updateOptionsKey(), so the lookup has to build the key the same way.
    dtpUpdateOptions listed(false, false, false);
    listed.fAssetList.insert(dtpAttribID(L"RT-MAIN").updateOptionsKey());
    // The flags would let this update through; it is the object P2, which differs from the frame's
    // P1, that stops it.
    dtpUpdateOptions otherObject(true, true, true);
    otherObject.fObjectRef = dtpTOVAObjectRef(L"P2", L"Product");
    dtpUpdateOptions noValues(true, true, true);
    noValues.fDontUpdateValue = true;
    struct Case {
        const char* name;
        dtpUpdateOptions options;
        std::size_t reads;
    };
    const std::vector<Case> cases = {{"all assets", dtpUpdateOptions(true, true, true), 1},
                                     {"listed asset", listed, 1},
                                     {"no assets", dtpUpdateOptions(true, false, true), 0},
                                     {"another object", otherObject, 0},
                                     {"values left alone", noValues, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        retrieval.fReads.clear();
        EXPECT_TRUE(frames.item(uid)->update(c.options));
        EXPECT_EQ(retrieval.fReads.size(), c.reads);
    }
    // The same options caused one read in the first case, so the missing read comes from fGone
    // alone.
    model.find(uid)->fGone = true;
    retrieval.fReads.clear();
    frames.item(uid)->update(dtpUpdateOptions(true, true, true));
    EXPECT_TRUE(retrieval.fReads.empty()) << "a frame that is gone is not read for";
}

// With true the relink first checks whether the files exist and does nothing if none is missing;
// with false it asks for the details regardless.
TEST_F(AssetItem, RelinkReadsAllAssetsInOneCallAndRecordsTheProblems) {
    fakes::RelinkProblems problems;
    // The problem list is declared before the installer, so it is destroyed after it and stays
    // valid for as long as it is installed.
    dtpScopedInstall<dtpRelinkAssetProblems> installed(problems);
    const std::uint32_t uid = frame(L"RT-MAIN", kProduct).fUID;
    dtpAssetDetail present = asset(L"A1", L"RT-MAIN");
    dtpAssetDetail missing = asset(L"A2", L"RT-MAIN");
    missing.fLinkFilePresent = false;
    missing.fLinkName = L"assets/A2.png";  // a placed frame's detail names its link here
    frames[uid].fShown = {present};

    frames.item(uid)->resetAssetPath(true);
    EXPECT_TRUE(retrieval.fDetailCalls.empty()) << "every file is there";
    EXPECT_TRUE(frames[uid].fRelinks.empty());
    EXPECT_EQ(frames[uid].fFileChecks.back(), true);

    // One missing file is enough to request both shown assets, in a single call with two requests,
    // but only the missing one is logged.
    frames[uid].fShown = {present, missing};
    dtpObjectDetail answer;
    // The detail without an ID is still handed to the relink, which receives 3 details, but it is
    // not recorded as a problem, so the list holds just A1 and A2.
    answer.fAssets = {asset(L"A1", L"RT-MAIN"), asset(L"", L"RT-MAIN"), asset(L"A2", L"RT-MAIN")};
    retrieval.fDetails = {answer};
    frames.item(uid)->resetAssetPath(true);
    EXPECT_EQ(logged("Image assets/A2.png not found. Relinking."), 1);
    EXPECT_EQ(logged("Image assets/A1.png not found."), 0);
    ASSERT_EQ(retrieval.fDetailCalls.size(), 1u);
    const std::vector<dtpObjectDetailRequest>& requests = retrieval.fDetailCalls[0];
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].fObject.fObjectID, L"A1");
    EXPECT_EQ(requests[1].fObject.fObjectID, L"A2");
    ASSERT_TRUE(requests[0].findSelector());
    EXPECT_EQ(requests[0].findSelector()->fAssetForm, 4);
    EXPECT_TRUE(requests[0].findSelector()->fGetAllAsset);
    EXPECT_EQ(problems.fProblems, (std::vector<std::wstring>{L"A1", L"A2"}));
    ASSERT_EQ(frames[uid].fRelinks.size(), 1u);
    EXPECT_EQ(frames[uid].fRelinks[0].size(), 3u);

    // Relinking every image asks again without looking at the files.
    frames.item(uid)->resetAssetPath(false);
    // The calls add up over the test: one from the relink with the file check and one from this
    // relink without it.
    EXPECT_EQ(retrieval.fDetailCalls.size(), 2u);
    EXPECT_EQ(frames[uid].fFileChecks.back(), false);
}

// An object ID is server text: it must not break the dump's XML.
TEST_F(AssetItem, TheDumpWritesEachAssetAsEscapedXML) {
    const std::uint32_t uid = frame(L"RT-MAIN", kProduct).fUID;
    // The three IDs cover markup characters, an empty ID, which gets no element in the dump, and a
    // non-ASCII letter, which is written as UTF-8: U+00E9 becomes the bytes C3 A9.
    frames[uid].fShown = {asset(L"A\"1&<x>", L"RT-MAIN"), asset(L"", L"RT-MAIN"), asset(L"B\u00e9", L"RT-MAIN")};
    std::ostringstream out;
    dtpDumpDocumentHandler writer(out);
    frames.item(uid)->dump(writer);
    const std::string dump = out.str();
    EXPECT_EQ(dump, "<ASSET ID=\"A&quot;1&amp;&lt;x&gt;\"/><ASSET ID=\"B\xc3\xa9\"/>");

    const std::filesystem::path file = std::filesystem::path(fHome) / "dump.xml";
    // The dump is a row of sibling elements, and an XML document needs a single root, hence the
    // wrapper. The unnamed stream closes at the end of the statement, so the file is complete
    // before xmllint opens it.
    std::ofstream(file) << "<DUMP>" << dump << "</DUMP>\n";
    // The status is also nonzero when xmllint cannot be run, so the test needs that tool on the
    // machine.
    EXPECT_EQ(std::system(("xmllint --noout " + file.string()).c_str()), 0);
}

TEST_F(AssetItem, ObjectRefsAndSmallOverrides) {
    fakes::FakeFrame& shown = frame(L"RT-MAIN", kProduct);
    shown.fData.fParentObject = kParent;
    const std::uint32_t uid = shown.fUID;
    // The shown asset without an ID must add no reference, which leaves three: the parent, the
    // frame's object and A1.
    frames[uid].fShown = {asset(L"A1", L"RT-MAIN"), asset(L"", L"RT-MAIN")};
    std::set<dtpTOVAObjectRef> objects;
    frames.item(uid)->collectObjectRefs(objects);
    EXPECT_EQ(objects, (std::set<dtpTOVAObjectRef>{kParent, kProduct, dtpTOVAObjectRef(L"A1", L"Asset")}));

    auto item = frames.item(uid);
    EXPECT_EQ(item->getTypeName(), "ASSET");
    EXPECT_TRUE(item->canModify());
    // The lock is set after the item was obtained, so canModify has to look at the model on each
    // call and not remember its first answer.
    model.find(uid)->fLocked = true;
    EXPECT_FALSE(item->canModify());
    EXPECT_FALSE(item->getILFlag());
    item->setILFlag(true);
    EXPECT_TRUE(item->getILFlag());

    // The holder starts empty, so the object found in it afterwards was filled in from the frame.
    dtpTOVAPageItemDataHolder data;
    item->applyContextAndWorkspace(0, 0, data);
    EXPECT_EQ(data.fObject, kProduct);
}

TEST_F(AssetItem, QueriesOfAFrameAndOfATemplateSectionChild) {
    // A plain frame: its attribute on the enclosing object.
    const std::uint32_t plain = frame(L"RT-MAIN", kProduct).fUID;
    dtpQueryHolder queries;
    // The root query names P1, the object of the plain frame, and that frame adds one request
    // under it.
    queries.setRootQuery(dtpContextID(L"CTX-EN"), dtpWorkspaceID(L"WS-MAIN"), kProduct, L"", L"");
    frames.item(plain)->addPageItemDataQuery(queries);
    EXPECT_EQ(queries.getRequestCount(), 1u);

    // A section child reaches its object through the parent: one more
    // request, for the parent, and the level is left again.
    fakes::FakeFrame& child = frame(L"RT-MAIN", kProduct);
    child.fData.fAttribID.fSourceRef = dtpAttribID::SourceRefID(L"RT-ACC", L"");
    child.fData.fParentObject = kParent;
    // The count runs on from the plain frame, so one more request makes 2. The depth is taken
    // beforehand because a level entered for the parent and not left would put later queries under
    // the wrong object.
    const std::size_t depth = queries.getStackDepth();
    frames.item(child.fUID)->addPageItemDataQuery(queries);
    EXPECT_EQ(queries.getRequestCount(), 2u);
    EXPECT_EQ(queries.getStackDepth(), depth);

    // The child's holder keeps the attribute but loses object and source, because the object is
    // reached through the parent's query and is not fixed in advance.
    const dtpTOVAPageItemDataHolder childData =
        frames.item(child.fUID)->getTemplateSectionChildPageItemDataHolder(child.fData);
    EXPECT_TRUE(childData.fObject.isEmpty());
    EXPECT_EQ(childData.fAttribID.fID, L"RT-MAIN");
    EXPECT_TRUE(childData.fAttribID.fSourceRef.isEmpty());
    // An empty attribute equals its empty source, so it counts as an invalid setting: the content
    // attribute takes its place and the message is logged once.
    dtpTOVAPageItemDataHolder bothEmpty;
    const int before = logged(kInvalid);
    EXPECT_EQ(frames.item(child.fUID)->getTemplateSectionChildPageItemDataHolder(bothEmpty).fAttribID.fID,
              L"orvik.asset.content");
    EXPECT_EQ(logged(kInvalid) - before, 1);
}

}  // namespace
