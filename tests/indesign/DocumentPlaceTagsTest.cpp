// The document helper's place tags, markings, page notes, relinking and
// tidying, on real documents that are saved and opened again.
#include "IndesignTestSupport.h"

#include "host/Documents.h"
#include "host/Environment.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/Session.h"
#include "host/text/Text.h"
#include "host/graphics/Images.h"
#include "host/text/TaggedText.h"
#include "host/text/TextCmds.h"
#include "host/text/XML.h"
#include "logic/core/dtpDataFolders.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/data/IinTOVALogicPlaceDataHolder.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/document/inTOVADocumentPrivate.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/document/inTOVAPlaceTagVisitors.h"
#include "logic/model/dtpPageItem.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/place/dtpPlacedPosition.h"

#include <filesystem>
#include <fstream>

namespace indesigntest {
namespace {

namespace fs = std::filesystem;
using host::UID;
using host::UIDRef;

// Three objects of one type that differ only in their ID, so a test that finds the wrong placement
// has mixed up IDs and not types.
const dtpTOVAObjectRef kA(L"A", L"Product"), kB(L"B", L"Product"), kC(L"C", L"Product");

// Four single-page spreads numbered from 1, with a "Text" layer.
class PlaceTags : public HostBindingTest {
protected:
    // Each test starts from a new document and a helper bound to it. If the document can't be
    // built, the fatal assertion ends the set-up before the helper exists, and GoogleTest then
    // skips the test body.
    void SetUp() override {
        HostBindingTest::SetUp();
        // The log has to run before the helper does any work, because several tests search
        // outLog() for a message, or for the lack of one.
        startLog(rule("logic", "warning"));
        inTOVALogicRegistry::ensureRegistered();
        fPath = dtpTOVAStringUtils::toUTF8(dtpDataFolders::getFolder(dtpDataFolders::kTmp)) + "placed.qdoc";
        // Creates the folder that reopen() saves into; create_directories accepts one that is
        // already there.
        fs::create_directories(fs::path(fPath).parent_path());
        db = host::DocumentBuilder().FacingPages(false).Spreads({1, 1, 1, 1}).Layer("Text").Build();
        ASSERT_NE(db, nullptr);
        helper = std::make_unique<inTOVADocumentHelper>(root());
    }
    // Looked up from db on each call and not stored, so that it follows db when reopen() replaces
    // it.
    UIDRef root() const { return host::LayoutUtils::GetDocument(db); }

    // Saves, closes and opens the document again; UIDs stay.
    void reopen() {
        // Both calls take root() while db still stands for the open document. Each reopen writes
        // to the same fPath.
        ASSERT_EQ(host::DocUtils::SaveDocumentAs(root(), host::IDFile(fPath)), host::kSuccess);
        ASSERT_EQ(host::DocUtils::CloseDocument(root()), host::kSuccess);
        // The new helper starts without a document and gets one from open(). The old db pointer
        // belongs to the closed document, so it is replaced from the helper. After a reopen, tests
        // may go on using their UIDs, but page items, elements and XML references must be fetched
        // or built again.
        helper = std::make_unique<inTOVADocumentHelper>(host::UIDRef::gNull);
        ASSERT_TRUE(helper->open(dtpTOVAStringUtils::fromUTF8(fPath), true));
        db = helper->getDataBase();
    }

    // Describes one object in a plan cell 10 wide that ends at 20 at the bottom: a cellLeft of 100
    // gives 100 to 110. The column ID is the same for every caller, so the cells of two calls can
    // differ only by plan, section and cellLeft. The notes test expects the 10 and 20 back, so
    // changing them here breaks it.
    static dtpPlaceData placeData(const dtpTOVAObjectRef& object, const std::wstring& plan = L"P1",
                                  const std::wstring& section = L"", double cellLeft = 0) {
        dtpPlaceData data;
        data.addObjectPlace(object);
        data.fAssetRef.fObjectID = plan;
        data.fSectionObjectID = section;
        data.fPlacedColumn.fLeft = cellLeft;
        data.fPlacedColumn.fRight = cellLeft + 10;
        data.fPlacedColumn.fBottom = 20;
        data.fPlacedColumn.fColumnID = L"cell";
        return data;
    }
    // Makes a new wrapper on each call, owned by the caller. Data set through one wrapper is read
    // back in the tests through another, which shows that it reached the document.
    std::unique_ptr<dtpPageItem> item(UID uid) const { return createPageItem(UIDRef(db, uid)); }
    // Marks without giving offsets, unlike markPlacedItemsAt. The helper receives plain pointers,
    // so the vector of owners has to live until the call is over.
    void mark(const dtpPlaceData& data, std::initializer_list<UID> uids, const dtpLayerMap& layers = {}) {
        std::vector<std::unique_ptr<dtpPageItem>> owned;
        std::vector<dtpPageItem*> items;
        for (UID uid : uids) {
            owned.push_back(item(uid));
            items.push_back(owned.back().get());
        }
        helper->markPlacedItemsDefault(data, items, layers);
    }

    host::InterfacePtr<host::IIDXMLElement> rootElement() const {
        host::InterfacePtr<host::IXMLUtils> utils(host::QueryUtils<host::IXMLUtils>());
        return host::InterfacePtr<host::IIDXMLElement>(utils->QueryRootElement(db));
    }
    static host::InterfacePtr<host::IIDXMLElement> element(const host::XMLReference& ref) {
        return host::InterfacePtr<host::IIDXMLElement>(ref.Instantiate());
    }
    // The place elements under the root.
    std::vector<host::XMLReference> placeElements() const {
        // Looks at the direct children of the root only and keeps their order. Tests rely on that
        // order when they take index 0 for the placement marked first, and back() for the newest.
        std::vector<host::XMLReference> found;
        auto root = rootElement();
        for (int i = 0; i < root->GetChildCount(); ++i)
            if (element(root->GetNthChild(i))->GetTagString().ToWString() == L"TOVAPLACE")
                found.push_back(root->GetNthChild(i));
        return found;
    }
    // The content UIDs of a place element's children.
    std::vector<UID> contents(const host::XMLReference& place) const {
        // Returns one UID per direct child, repeats included, so a doubled tag would show. For
        // text the UID is that of the story and not of a frame.
        std::vector<UID> out;
        auto e = element(place);
        for (int i = 0; i < e->GetChildCount(); ++i)
            out.push_back(element(e->GetNthChild(i))->GetContent().item);
        return out;
    }
    // A story of three threaded text frames on pages 0, 1 and 2, tagged.
    UIDRef threeFrameStory(std::vector<UID>& frames) {
        for (int page = 0; page < 3; ++page)
            frames.push_back(host::AddTextFrame(db, page, {36, 36, 200, 60}));
        // Links frame 0 to 1 and 1 to 2.
        for (int i = 0; i + 1 < 3; ++i)
            EXPECT_EQ(host::TextCmds::LinkFrames(UIDRef(db, frames[i]), UIDRef(db, frames[i + 1])), host::kSuccess);
        // Read after the linking, so that this is the story all three frames share.
        const UIDRef story = host::StoryOf(db, frames[0]);
        host::SetStoryText(story, u"One two three four five six seven eight nine ten eleven twelve");
        host::InterfacePtr<host::IXMLElementCommands> commands(host::QueryUtils<host::IXMLElementCommands>());
        // Gives the story an element of its own before any marking. Marking a frame of it then has
        // to move this element under the place element, which the first test checks.
        EXPECT_EQ(commands->CreateElement(host::WideString(L"Word"), story, 0, 3, host::kInvalidXMLReference, true),
                  host::kSuccess);
        return story;
    }
    // A set drops order and repeats, so comparisons made with it say which items were found, but
    // not in what order or how often.
    static std::set<UID> uids(const dtpPageItemList& items) {
        std::set<UID> out;
        for (const auto& i : items)
            out.insert(inTOVADocument::itemRef(i.get()).GetUID());
        return out;
    }

    std::string fPath;
    // Not owned here. It belongs to the open document, and reopen() points it at the next one.
    host::IDataBase* db = nullptr;
    std::unique_ptr<inTOVADocumentHelper> helper;
};

TEST_F(PlaceTags, MarkingAPlacementTwiceUpdatesItsOneElementAndKeepsOrReplacesItsOffsets) {
    std::vector<UID> frames;
    const UIDRef story = threeFrameStory(frames);
    const dtpPlaceData data = placeData(kA);
    auto first = item(frames[0]);
    helper->markPlacedItemsAt(data, {first.get()}, {}, 5, 6);
    reopen();
    // No offsets are given this time, so the 5 and 6 must come from the record that was saved with
    // the document.
    mark(data, {frames[0]});
    ASSERT_EQ(placeElements().size(), 1u);
    dtpPlacedPosition record = readPlaceRecord(*element(placeElements()[0]));
    EXPECT_EQ(record.fOffsetX, 5);
    EXPECT_EQ(record.fOffsetY, 6);
    EXPECT_EQ(contents(placeElements()[0]), std::vector<UID>{story.GetUID()}) << "the story's element, moved once";

    // The wrapper made before the reopen belongs to the closed document, so the frame is wrapped
    // anew.
    auto again = item(frames[0]);
    helper->markPlacedItemsAt(data, {again.get()}, {}, 7, 8);
    ASSERT_EQ(placeElements().size(), 1u);
    record = readPlaceRecord(*element(placeElements()[0]));
    EXPECT_EQ(record.fOffsetX, 7);
    EXPECT_EQ(record.isSameObject(kA), true);

    mark(placeData(kA, L"P2"), {frames[1]});
    EXPECT_EQ(placeElements().size(), 2u) << "another planned page is another placement";
}

// A placement's element is found by its object's ID alone among IDs that
// share a start or hold characters beyond 16 bits.
TEST_F(PlaceTags, APlacementsElementIsFoundByItsObjectsWholeID) {
    // Each ID is a near miss of another: A starts AB, and the two emoji IDs differ by a trailing
    // x. In the last one the escape ends before the t, since t is no hex digit.
    const std::vector<std::wstring> ids = {L"A", L"AB", L"B", L"\U0001F600", L"\U0001F600x", L"\xE9t\xE9"};
    std::vector<host::XMLReference> made;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Stacks the frames 30 apart: for i = 2 the second and fourth values are 96 and 120, which
        // leaves a gap of 6 to the next frame.
        const UID frame = host::AddTextFrame(db, 0, {36, 36.0 + 30 * i, 200, 60.0 + 30 * i});
        mark(placeData(dtpTOVAObjectRef(ids[i], L"Product")), {frame});
        ASSERT_EQ(placeElements().size(), i + 1) << i;
        // The size check above proves that this marking added an element, and back() takes it as
        // the last child of the root.
        made.push_back(placeElements().back());
    }
    // Asked only when all six elements exist, so a match on a common start would have a wrong
    // element to return.
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(helper->queryPlaceElement(dtpTOVAObjectRef(ids[i], L"Product"), host::kInvalidUID), made[i]) << i;
    // IDs that were never placed. ABC extends AB, and U+1F601 shares its first UTF-16 unit, D83D,
    // with U+1F600 and differs only in the second, so a comparison that stops early would find
    // something here.
    for (const std::wstring other : {L"", L"ABC", L"\U0001F601", L"\U0001F600xy", L"\xE9t"})
        EXPECT_FALSE(helper->queryPlaceElement(dtpTOVAObjectRef(other, L"Product"), host::kInvalidUID).IsValid());
}

TEST_F(PlaceTags, AGroupTagsItsMembersAndAPlainFrameTagsItself) {
    const UID a = host::AddFrame(db, 0, {10, 10, 50, 50}), b = host::AddFrame(db, 0, {60, 10, 90, 50});
    UID group;
    ASSERT_EQ(host::LayoutCmds::Group(host::UIDList(db, {a, b}), &group), host::kSuccess);
    const UID plain = host::AddFrame(db, 1, {10, 10, 50, 50});
    mark(placeData(kA), {group});
    mark(placeData(kB), {plain});
    reopen();
    ASSERT_EQ(placeElements().size(), 2u);
    // The place element holds one child for a and one for b, and none for the group itself.
    // Comparing as sets leaves the order of the members open.
    const std::vector<UID> members = contents(placeElements()[0]);
    EXPECT_EQ(std::set<UID>(members.begin(), members.end()), (std::set<UID>{a, b}));
    EXPECT_EQ(contents(placeElements()[1]), std::vector<UID>{plain});
    // The group stands for its members when collected.
    EXPECT_EQ(uids(helper->collectMountedItems(kA)), std::set<UID>{group});
}

// A template's tagged image frame keeps its own element: it is moved under
// the place element (tag and attributes kept), so the frame is found with
// its placement; no second element is tried and no error logged.
TEST_F(PlaceTags, AFrameWithItsOwnElementIsTaggedByMovingIt) {
    const UID frame = host::AddFrame(db, 0, {10, 10, 50, 50});
    host::InterfacePtr<host::IXMLElementCommands> commands(host::QueryUtils<host::IXMLElementCommands>());
    host::InterfacePtr<host::IXMLAttributeCommands> attributes(host::QueryUtils<host::IXMLAttributeCommands>());
    host::XMLReference own;
    // Created directly under the root, beside where place elements go, so the frame is already
    // tagged when the marking reaches it.
    ASSERT_EQ(commands->CreateElement(inTOVADocumentHelper::acquireTag(db, L"TOVAREF"), UIDRef(db, frame),
                                      rootElement()->GetXMLReference(), -1, &own),
              host::kSuccess);
    // This attribute is the proof of the move: an element newly created for the frame would not
    // carry A-IMAGE.
    ASSERT_EQ(attributes->CreateAttribute(own, host::WideString(L"A"), host::WideString(L"A-IMAGE")), host::kSuccess);
    mark(placeData(kA), {frame});
    EXPECT_EQ(outLog().find("Error creating element"), std::string::npos) << outLog();
    reopen();
    ASSERT_EQ(placeElements().size(), 1u);
    EXPECT_EQ(contents(placeElements()[0]), std::vector<UID>{frame});
    auto moved = element(element(placeElements()[0])->GetNthChild(0));
    EXPECT_EQ(moved->GetTagString().ToWString(), L"TOVAREF");
    EXPECT_EQ(moved->GetAttributeValue(host::WideString(L"A")).ToWString(), L"A-IMAGE");
    EXPECT_EQ(uids(helper->collectMountedItems(kA)), std::set<UID>{frame});
}

TEST_F(PlaceTags, AFrameHoldingOneGraphicFrameIsTaggedThroughIt) {
    const std::string file = fs::path(fPath).parent_path() / "content.txt";
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the import reads it.
    std::ofstream(file) << "no image";
    UID inner;
    ASSERT_EQ(host::GraphicsCmds::ImportFile(db, host::IDFile(file), &inner), host::kSuccess);
    // The test needs the import to yield a frame of its own; otherwise outer would not be a frame
    // that holds a frame.
    ASSERT_EQ(db->GetClass(inner), host::kSplineItemBoss);
    const UID outer = host::AddFrame(db, 0, {10, 10, 110, 110});
    ASSERT_EQ(host::GraphicsCmds::PlaceInFrame(UIDRef(db, inner), UIDRef(db, outer), {0, 0}, {50, 50}),
              host::kSuccess);
    mark(placeData(kA), {outer});
    reopen();
    // Although outer was marked, the element points to inner, and collecting therefore returns
    // inner as well.
    EXPECT_EQ(contents(placeElements()[0]), std::vector<UID>{inner});
    EXPECT_EQ(uids(helper->collectMountedItems(kA)), std::set<UID>{inner});
}

TEST_F(PlaceTags, AStoryThroughThreeFramesIsCollectedAndUnplacedWhole) {
    std::vector<UID> frames;
    threeFrameStory(frames);
    // Never marked, so it would show up in the sets below if collecting took more than the
    // placement's items.
    host::AddFrame(db, 3, {10, 10, 50, 50});
    mark(placeData(kA), {frames[0]});
    reopen();
    EXPECT_EQ(uids(helper->collectMountedItems(kA)), std::set<UID>(frames.begin(), frames.end()));
    EXPECT_TRUE(helper->collectMountedItems(kB).empty());
    // An object reference without an ID puts no limit on the object. Only A is placed, so the
    // result is again the three frames of its story.
    EXPECT_EQ(uids(helper->collectMountedItems(dtpTOVAObjectRef())).size(), 3u) << "every placement";

    std::set<std::wstring> versions;
    // Only the first frame was marked, yet all three go, because the element stands for the whole
    // story.
    ASSERT_TRUE(helper->unplaceElement(placeElements()[0], versions));
    for (UID frame : frames)
        EXPECT_FALSE(db->Exists(frame));
    EXPECT_TRUE(placeElements().empty());
}

TEST_F(PlaceTags, UnplacingTheLastPlacementTakesOnlyTheLastOneFound) {
    const UID a = host::AddFrame(db, 0, {10, 10, 50, 50}), c = host::AddFrame(db, 1, {10, 10, 50, 50});
    auto withVersion = item(c);
    // This is a local copy, so the change to fVersions reaches the frame only through the set call
    // below.
    dtpTOVAPageItemDataHolder pageData = withVersion->getTOVAPageItemData();
    pageData.fVersions = {L"v1"};
    withVersion->setTOVAPageItemData(pageData);
    mark(placeData(kA), {a});
    mark(placeData(kC), {c});
    reopen();
    dtpPlaceData data;
    data.addObjectPlace(kB);
    // A and C are placed and B is not. C, the last of the list, is removed and A stays. The place
    // data came in holding B and holds C as its current item afterwards.
    EXPECT_TRUE(helper->unplaceLastPlacement({kA, kB, kC}, false, data));
    EXPECT_TRUE(db->Exists(a));
    EXPECT_FALSE(db->Exists(c));
    EXPECT_EQ(data.getCurrentPlaceItem().fObject, kC);
    EXPECT_EQ(placeElements().size(), 1u);

    dtpPlaceData skipped = placeData(kA);
    // The call returns true here as well, so the result alone doesn't tell whether anything was
    // removed.
    EXPECT_TRUE(helper->unplaceLastPlacement({kA}, true, skipped));
    EXPECT_TRUE(db->Exists(a)) << "skipped: nothing unplaced";
}

TEST_F(PlaceTags, TakingOverAPlacementUnplacesItOnlyForOneItemOutsideTheGalley) {
    const UID a = host::AddFrame(db, 0, {10, 10, 50, 50});
    mark(placeData(kA), {a});
    dtpPlaceData two = placeData(kA);
    // A stays placed through both refused tries, so it is the place data alone that decides: first
    // two objects, then the galley flag. The frame is checked after both, since a refusal must not
    // unplace anything.
    two.addObjectPlace(kB);
    EXPECT_FALSE(helper->takeOverPlacement(two));
    dtpPlaceData galley = placeData(kA);
    galley.fPlaceInGalley = true;
    EXPECT_FALSE(helper->takeOverPlacement(galley));
    EXPECT_TRUE(db->Exists(a));
    dtpPlaceData one = placeData(kA);
    // The same place data succeeds once and fails the second time, because the first call removed
    // the placement it names.
    EXPECT_TRUE(helper->takeOverPlacement(one));
    EXPECT_FALSE(db->Exists(a));
    EXPECT_FALSE(helper->takeOverPlacement(one)) << "nothing left to take over";
}

TEST_F(PlaceTags, CollectingForPlaceDataKeepsOneSectionPreferringThePlaceDatasOwn) {
    const UID first = host::AddFrame(db, 0, {10, 10, 50, 50}), second = host::AddFrame(db, 1, {10, 10, 50, 50});
    // Both placements have the same object and plan, so only the section separates them. Marking
    // s1 first makes it the one met first: asking for s2 then tests the preference, and asking for
    // s9, which neither has, tests the fallback.
    mark(placeData(kA, L"P1", L"s1"), {first});
    mark(placeData(kA, L"P1", L"s2"), {second});
    reopen();
    EXPECT_EQ(uids(helper->collectMountedItemsForRef(placeData(kA, L"P1", L"s2"))), std::set<UID>{second})
        << "met after the other, still preferred";
    EXPECT_EQ(uids(helper->collectMountedItemsForRef(placeData(kA, L"P1", L"s9"))), std::set<UID>{first})
        << "else the section met first";
}

TEST_F(PlaceTags, PlacementsInOnePlanCellMakeOneEntry) {
    const UID a = host::AddFrame(db, 0, {10, 10, 50, 50}), b = host::AddFrame(db, 0, {60, 10, 90, 50});
    const UID other = host::AddFrame(db, 1, {10, 10, 50, 50}), furniture = host::AddFrame(db, 1, {60, 10, 90, 50});
    const UID unplanned = host::AddFrame(db, 2, {60, 10, 90, 50});
    // Frames a and b share the cell from 0 to 10 on P1. The next two have cells of their own
    // there, 100 to 110 and 200 to 210, and the last one has no plan.
    struct Placement {
        UID frame;
        dtpPlaceData data;
    } placements[] = {
        {a, placeData(kA)},
        {b, placeData(kB)},
        {other, placeData(kC, L"P1", L"", 100)},
        {furniture, placeData(createFurnitureObjectRef(), L"P1", L"", 200)},
        {unplanned, placeData(kC, L"")},
    };
    for (const Placement& p : placements) {
        mark(p.data, {p.frame});
        // Besides the tag, each frame gets the placed position on the page item itself, with both
        // offsets 0.
        item(p.frame)->getPageItemHelper()->setPlaceDataHolder(dtpPlacedPosition(p.data, 0, 0));
    }
    reopen();
    const dtpMountedItemMap entries = helper->collectMountedItemsPlaceData();
    // One entry for the cell that a and b share and one for the cell at 100. Furniture and the
    // placement without a plan make no entry.
    ASSERT_EQ(entries.size(), 2u);
    // Relies on the order of the map, in which the cell at 0 comes before the cell at 100.
    const dtpMountedItemEntry& shared = entries.begin()->second;
    EXPECT_EQ(shared.fObjectID, L"A") << "the first item's";
    EXPECT_EQ(shared.fItems, (std::set<dtpPageItemIDData>{toPageItemID(UIDRef(db, a)),
                                                          toPageItemID(UIDRef(db, b))}));

    const std::vector<ObjectPath> cells = helper->getItemsMountedFromPlan(L"", 0);
    // The four are the shared cell, the cell at 100, the furniture and the unplanned placement.
    // Asking for P1 below drops only the unplanned one, which leaves three.
    ASSERT_EQ(cells.size(), 4u) << "furniture and unplanned count here too: the plan is empty";
    EXPECT_EQ(cells[0].fObjects, (std::vector<dtpTOVAObjectRef>{kA, kB}));
    EXPECT_EQ(helper->getItemsMountedFromPlan(L"P1", 0).size(), 3u);
    EXPECT_TRUE(helper->getItemsMountedFromPlan(L"P9", 0).empty());
}

TEST_F(PlaceTags, ItemsTakeTheVersionsOfTheirLayer) {
    const UID onText = host::AddFrame(db, 0, {10, 10, 50, 50}, "Text");
    // Without a layer name the frame lands on Layer 1, for which the first marking has no version.
    const UID onFirst = host::AddFrame(db, 0, {60, 10, 90, 50});
    dtpAppliedVersion version;
    version.fVersionID = L"v2";
    // The two fields go to different places: the single ID becomes the item's fMountVersion, and
    // the whole list becomes its fVersions.
    version.fVersionIDs = {L"v1", L"v2"};
    dtpPlaceData data = placeData(kA);
    mark(data, {onText, onFirst}, {{L"Text", version}});
    reopen();
    EXPECT_EQ(item(onText)->getTOVAPageItemData().fMountVersion, L"v2");
    EXPECT_EQ(item(onText)->getTOVAPageItemData().fVersions, version.fVersionIDs);
    EXPECT_TRUE(item(onFirst)->getTOVAPageItemData().fMountVersion.empty()) << "no mapping: unchanged";

    data.fVersion.fVersionID = L"v3";
    // An entry for the layer is enough, even one without content: the item then takes v3 from the
    // place data. The layer map passed below still names only Text, so v3 can't come from there.
    data.fVersion.fMappings[L"Layer 1"] = {};
    mark(data, {onFirst}, {{L"Text", version}});
    EXPECT_EQ(item(onFirst)->getTOVAPageItemData().fMountVersion, L"v3") << "the version detail's";
}

TEST_F(PlaceTags, HiddenLayersAreShownWhileMarkingAndHiddenAgain) {
    const UID onText = host::AddFrame(db, 0, {10, 10, 50, 50}, "Text");
    // Leaves only Layer 1 visible, so the frame to be marked lies on a hidden layer. The set of
    // visible layers must be the same after the marking.
    helper->setVisibleLayers({L"Layer 1"});
    mark(placeData(kA), {onText});
    EXPECT_EQ(contents(placeElements()[0]), std::vector<UID>{onText});
    EXPECT_EQ(helper->getLayers(true), std::set<std::wstring>{L"Layer 1"});
    // Hiding it again was the marking's last step: undone, the layer the
    // marking showed is visible.
    ASSERT_TRUE(host::CmdUtils::Undo(db));
    EXPECT_EQ(helper->getLayers(true), (std::set<std::wstring>{L"Layer 1", L"Text"}));
}

TEST_F(PlaceTags, PageMarkingsAreCheckedCountedAndChangedOnlyWhenTheyDiffer) {
    // markPage counts pages from 1, so 0 is refused with a log entry and no page is marked.
    helper->markPage(0, placeData(kA, L"P1"));
    EXPECT_NE(outLog().find("Invalid page number requested 0 (1 - 5)"), std::string::npos) << outLog();
    dtpPagePlanCounts counts;
    helper->addPageMarkings(counts);
    EXPECT_TRUE(counts.empty()) << "nothing changed";

    helper->markPage(2, placeData(kA, L"P1"));
    helper->markPage(4, placeData(kA, L""));
    reopen();
    // Starts with a count of 1 for P1 on page 2 to show that the markings are added to what is
    // there: 1 + 1 gives 2.
    counts = {{2, {{L"P1", 1}}}};
    helper->addPageMarkings(counts);
    EXPECT_EQ(counts, (dtpPagePlanCounts{{2, {{L"P1", 2}}}})) << "page 4's empty plan is left out";

    // With an empty history, CanUndo tells whether the next call ran a command.
    host::CmdUtils::ClearUndoHistory(db);
    // updatePlanMarking counts from 0, unlike markPage: index 1 is the page marked as number 2
    // above, which already has P1.
    helper->updatePlanMarking(1, L"P1");
    EXPECT_FALSE(host::CmdUtils::CanUndo(db)) << "the same plan: no command";
    helper->updatePlanMarking(1, L"P7");
    host::InterfacePtr<IinTOVALogicPlaceDataHolder> page(host::PageRef(db, 1));
    EXPECT_EQ(page->getPlaceData().fPlannedPageID, L"P7");
    // Four pages have the indexes 0 to 3, so 4 is the first one out of range.
    helper->updatePlanMarking(4, L"P7");
    EXPECT_NE(outLog().find("Invalid page index requested 4 (4)"), std::string::npos);
}

TEST_F(PlaceTags, PlacedItemsOfAPageCountAPlacementByAnyOfItsChildren) {
    std::vector<UID> frames;
    threeFrameStory(frames);
    mark(placeData(kA), {frames[0]});
    // Placed twice on page 3: listed once.
    const UID b1 = host::AddFrame(db, 3, {10, 10, 50, 50}), b2 = host::AddFrame(db, 3, {60, 10, 90, 50});
    mark(placeData(kB), {b1});
    // The other plan makes this a second placement of B and not an update of the first, so page 3
    // really holds two.
    mark(placeData(kB, L"P2"), {b2});
    // First child on page 0, last on page 1.
    const UID c1 = host::AddFrame(db, 0, {60, 100, 90, 150}), c2 = host::AddFrame(db, 1, {60, 100, 90, 150});
    mark(placeData(kC), {c1, c2});
    reopen();
    // Page numbers count from 1 here, while the frames were added by index. The story of A on
    // indexes 0 to 2 is thus expected for 1, 2 and 3, and C, with one child on each of indexes 0
    // and 1, for 1 and 2. A page that doesn't exist gives an empty list.
    struct Case {
        int pageNumber;
        std::vector<dtpTOVAObjectRef> placed;
    } cases[] = {{1, {kA, kC}}, {2, {kA, kC}}, {3, {kA}}, {4, {kB}}, {9, {}}};
    for (const Case& c : cases)
        EXPECT_EQ(helper->getPlacedItems(c.pageNumber), c.placed) << c.pageNumber;
}

TEST_F(PlaceTags, NotesReportChangesOfStates3And4AndDeleteByLayer) {
    std::vector<UID> notes;
    // Makes the notes n3, n4 and n1 in that order. Only the one with state 4 goes onto the Text
    // layer, which is what the deletion by layer selects at the end.
    for (int state : {3, 4, 1}) {
        // The size of notes serves as the row, so it must be read before the push_back below: the
        // second note lies from 76 to 100.
        const UID frame = host::AddTextFrame(db, 0, {36, 36 + 40.0 * notes.size(), 200, 60 + 40.0 * notes.size()}, 1,
                                             12, state == 4 ? "Text" : "");
        host::SetStoryText(host::StoryOf(db, frame), u"Note");
        auto note = item(frame);
        dtpTOVAPageItemDataHolder data = note->getTOVAPageItemData();
        data.fNoteState = state;
        data.fNoteID = L"n" + std::to_wstring(state);
        note->setTOVAPageItemData(data);
        host::InterfacePtr<host::IXMLElementCommands> commands(host::QueryUtils<host::IXMLElementCommands>());
        commands->CreateElement(host::WideString(L"Note"), host::StoryOf(db, frame), 0, 2, host::kInvalidXMLReference,
                                true);
        mark(placeData(createPlanNoteObjectRef(L"n" + std::to_wstring(state))), {frame});
        notes.push_back(frame);
    }
    // An ordinary placement on the same page, which must be neither reported as a note nor deleted
    // with the notes.
    const UID product = host::AddTextFrame(db, 0, {300, 36, 400, 60});
    mark(placeData(kA), {product});
    reopen();
    const std::vector<dtpNoteChange> changes = helper->noteChanges(0);
    // State 3 is reported as a change and state 4 as a deletion. State 1 is not reported.
    ASSERT_EQ(changes.size(), 2u);
    std::set<std::pair<std::wstring, bool>> seen;
    for (const dtpNoteChange& change : changes) {
        seen.insert({change.fNoteID, change.fDeleted});
        // The 10 and 20 are the cell's right and bottom from placeData, so they show that a change
        // carries the placed column and not the frame's own bounds.
        EXPECT_EQ(change.fRight, 10);
        EXPECT_EQ(change.fBottom, 20);
    }
    EXPECT_EQ(seen, (std::set<std::pair<std::wstring, bool>>{{L"n3", false}, {L"n4", true}}));
    EXPECT_TRUE(helper->noteChanges(1).empty());

    // The 1 here reaches the page that noteChanges took as 0. Of its notes only n4 lies on the
    // Text layer, so n3 stays.
    helper->noteDeletes(1, L"Text");
    EXPECT_FALSE(db->Exists(notes[1]));
    EXPECT_TRUE(db->Exists(notes[0]));
    EXPECT_TRUE(db->Exists(product));
}

TEST_F(PlaceTags, RelinkingReplacesPlansAndSectionsInElementsAndPages) {
    const UID a = host::AddFrame(db, 0, {10, 10, 50, 50}), b = host::AddFrame(db, 1, {10, 10, 50, 50});
    mark(placeData(kA, L"P1", L"s1"), {a});
    mark(placeData(kB, L"P2", L"s2"), {b});
    // Marks the first page itself, apart from the elements, so that relinking has to change the
    // plan in both places.
    helper->markPage(1, placeData(kA, L"P1"));
    reopen();
    // With two empty maps nothing is replaced, so P1 is still there.
    helper->relinkDocument({}, {});
    EXPECT_EQ(readPlaceRecord(*element(placeElements()[0])).fPlannedPageID, L"P1");

    // The first map replaces plans and the second sections, each on its own. The first element
    // changes from P1 to Q1 and keeps s1, and the second keeps P2 and changes from s2 to t2.
    helper->relinkDocument({{L"P1", L"Q1"}}, {{L"s2", L"t2"}});
    const dtpPlacedPosition first = readPlaceRecord(*element(placeElements()[0]));
    const dtpPlacedPosition second = readPlaceRecord(*element(placeElements()[1]));
    EXPECT_EQ(first.fPlannedPageID, L"Q1");
    EXPECT_EQ(first.fSectionID, L"s1");
    EXPECT_EQ(second.fPlannedPageID, L"P2");
    EXPECT_EQ(second.fSectionID, L"t2");
    host::InterfacePtr<IinTOVALogicPlaceDataHolder> page(host::PageRef(db, 0));
    EXPECT_EQ(page->getPlaceData().fPlannedPageID, L"Q1");
}

TEST_F(PlaceTags, TidyingDeletesEmptyTovaElementsAndKeepsTheRest) {
    host::InterfacePtr<host::IXMLElementCommands> commands(host::QueryUtils<host::IXMLElementCommands>());
    const host::XMLReference rootRef = rootElement()->GetXMLReference();
    // Appends an element under the parent. With a null reference as content the element is empty,
    // which is the state that tidying looks for.
    auto made = [&](const std::wstring& tag, const UIDRef& content, const host::XMLReference& parent) {
        host::XMLReference out;
        EXPECT_EQ(commands->CreateElement(inTOVADocumentHelper::acquireTag(db, tag), content, parent, -1, &out),
                  host::kSuccess);
        return out;
    };
    const UID filled = host::AddFrame(db, 0, {10, 10, 50, 50});
    host::XMLReference emptyTable = made(L"TOVATABLE", UIDRef::gNull, rootRef);
    made(L"Cell", UIDRef::gNull, emptyTable);
    host::XMLReference fullTable = made(L"TOVATABLE", UIDRef::gNull, rootRef);
    made(L"Cell", UIDRef::gNull, fullTable);
    // One cell with content is enough to keep the whole table, even though the other cell is
    // empty.
    made(L"Cell", UIDRef(db, filled), fullTable);
    host::XMLReference emptyRef = made(L"TOVAREF", UIDRef::gNull, rootRef);
    host::XMLReference other = made(L"Other", UIDRef::gNull, rootRef);
    host::XMLReference holder = made(L"Holder", UIDRef::gNull, rootRef);
    made(L"TOVAREF", UIDRef::gNull, holder);
    reopen();
    // The elements keep their UIDs in the reopened document.
    for (host::XMLReference* ref : {&emptyTable, &fullTable, &emptyRef, &other, &holder})
        *ref = host::XMLReference(db, ref->GetUID());

    // The result tells whether the element itself was deleted. Tidying works from the children up:
    // a table whose cells are all empty goes as a whole.
    EXPECT_TRUE(helper->tidyElement(emptyTable));
    EXPECT_FALSE(helper->tidyElement(fullTable));
    EXPECT_TRUE(helper->tidyElement(emptyRef));
    // An empty element with a foreign tag stays. The holder below has a foreign tag too, but it
    // goes because tidying took its only child.
    EXPECT_FALSE(helper->tidyElement(other));
    EXPECT_TRUE(helper->tidyElement(holder)) << "its only child went";
    // A reference to a deleted element gives a null pointer, so these checks look at the document
    // and not just at the results above.
    EXPECT_TRUE(element(fullTable));
    EXPECT_TRUE(element(other));
    EXPECT_FALSE(element(emptyTable));
}

TEST_F(PlaceTags, OnlyAHeldShiftKeyOutsideServerModeDeletesFramelessStories) {
    const UIDRef shown = host::StoryOf(db, host::AddTextFrame(db, 0, {36, 36, 200, 60}));
    UIDRef frameless;
    // Imported text gets a story but no frame, unlike the story above, which must survive every
    // round.
    ASSERT_EQ(host::TaggedText::Import(db, u"Nobody shows me", &frameless), host::kSuccess);
    const std::size_t before = host::TextUtils::AllStories(db).size();
    // The deleting case has to come last, since the rounds before it prove something only while
    // the frameless story exists. The first case shows that server mode outweighs the key.
    struct Case {
        bool server;
        bool shift;
        bool deleted;
    } cases[] = {{true, true, false}, {false, false, false}, {false, true, true}};
    for (const Case& c : cases) {
        host::Session::Get()->SetServerMode(c.server);
        host::SetShiftKeyPressed(c.shift);
        helper->tidyTags();
        // The bool counts as 0 or 1, so one story fewer is expected only in the last round.
        EXPECT_EQ(host::TextUtils::AllStories(db).size(), before - c.deleted) << c.server << c.shift;
    }
    EXPECT_TRUE(db->Exists(shown.GetUID()));
    EXPECT_FALSE(db->Exists(frameless.GetUID()));
}

}  // namespace
}  // namespace indesigntest
