// The logic command facade: forwarding to the services, tags in stand-in
// stories, adornment, documents from plans, automatic pagination below a
// publication and playback of a recorded session.
#include "LogicServicesSupport.h"

#include "host/graphics/Render.h"
#include "logic/core/dtpDataFolders.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/indesign/commands/IinTOVALogicCmd.h"
#include "logic/indesign/pageitems/inTOVALogicAdornment.h"
#include "logic/indesign/commands/inTOVALogicCmd.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemTextHelpers.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpAuthenticateInterface.h"
#include "logic/server/dtpBase64.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpObjectRetrievalService.h"
#include "tests/support/TovaTestServer.h"
#include "logic/tags/dtpCondRef.h"

#include <filesystem>
#include <functional>
#include <fstream>

namespace indesigntest {
namespace {

using host::UID;
using host::UIDRef;

class LogicCmd : public LogicServicesTest {
protected:
    // A fatal failure here keeps the test body from running, so tests use db and logic without
    // checking them again. It ends just this function, though: a derived SetUp that calls it goes
    // on with its next line.
    void SetUp() override
    {
        // Names IteratorTest directly, so a SetUp in a class between the two would be passed over.
        IteratorTest::SetUp();
        db = host::DocumentBuilder().Spreads({1}).Build();
        ASSERT_NE(db, nullptr);
        logic = host::InterfacePtr<IinTOVALogicCmd>(host::QueryUtils<IinTOVALogicCmd>());
        ASSERT_TRUE(logic);
    }
    // A function that returns a value cannot use ASSERT, so a failed text change is recorded and
    // the frame is returned all the same.
    UID textFrame(const std::u16string& text)
    {
        const UID frame = host::AddTextFrame(db, 0, {10, 10, 400, 300});
        EXPECT_TRUE(host::SetStoryText(host::StoryOf(db, frame), text));
        return frame;
    }
    // The outermost tags of the frame's text: name and start.
    std::vector<std::pair<std::wstring, std::int64_t>> tagsOf(UID frame)
    {
        std::vector<std::pair<std::wstring, std::int64_t>> tags;
        // The item has to stay in scope for the whole walk, since the text helper below is a plain
        // pointer obtained from it.
        std::unique_ptr<dtpPageItem> item = createPageItem(UIDRef(db, frame));
        dtpPageItemTextHelper* text = item ? item->getPageItemTextHelper() : nullptr;
        // A frame without text gives no helper and so no iterator, and the result is empty. An
        // empty list therefore means either no tag or no text.
        std::unique_ptr<dtpTOVATextIterator> iterator = text ? createTextIterator(*text) : nullptr;
        while (iterator && iterator->next() != dtpTOVATextIterator::kNothing)
            tags.emplace_back(iterator->fName, iterator->getOffset());
        return tags;
    }
    static dtpCondRef productTag()
    {
        dtpPlaceData placeData;
        placeData.addObjectPlace(dtpTOVAObjectRef(L"P-DRILL", L"Product"));
        return dtpCondRef(placeData);
    }

    host::InterfacePtr<IinTOVALogicCmd> logic;
};

TEST_F(LogicCmd, ForwardedCallsReachTheServicesWithTheirArguments)
{
    FakeRetrieval retrieval;
    retrieval.add(L"P-1", L"Product");
    FakeVersions versions;
    // Locals are destroyed in reverse order, so the installs go before the fakes they refer to.
    // Declaring a fake after its install would turn that round.
    dtpScopedInstall<dtpObjectRetrievalInterface> installRetrieval(retrieval);
    dtpScopedInstall<dtpVersionInterface> installVersions(versions);

    // The two requests differ in every field but the empty second context, so a swapped, dropped
    // or mixed-up argument shows when they are compared.
    const std::vector<dtpObjectDetailRequest> requests = {
        {dtpWorkspaceID(L"WS-1"), dtpContextID(L"CTX-1"), dtpTOVAObjectRef(L"P-1", L"Product"), dtpContextID(), L"V",
         L""},
        {dtpWorkspaceID(L"WS-2"), dtpContextID(L"CTX-2"), dtpTOVAObjectRef(L"P-2", L"Product"), dtpContextID(), L"",
         L"PL"},
    };
    EXPECT_EQ(logic->getObjectList(requests).size(), 1u);
    // Both requests have to arrive together, whole and in order. Forwarding them one at a time
    // would leave two batches of one request here.
    ASSERT_EQ(retrieval.fBatches.size(), 1u);
    EXPECT_EQ(retrieval.fBatches[0], requests);
    EXPECT_EQ(logic->getPathsToObject(requests[1]).size(), 1u);
    // The batch call above left no trace in fRequests, so the count of one belongs to the path
    // query alone.
    ASSERT_EQ(retrieval.fRequests.size(), 1u);
    EXPECT_EQ(retrieval.fRequests[0], requests[1]);
    EXPECT_EQ(logic->search(dtpSearchParameters()).size(), 1u);
    EXPECT_EQ(retrieval.fSearches, 1);
    EXPECT_EQ(logic->getNodeFilters(), (std::vector<std::wstring>{L"NF-1", L"NF-2"}));
    const std::wstring& userType = logic->getPrefetchedObjectUserType(L"P-1");
    EXPECT_EQ(userType, L"UT-P-1");
    // The fake derives the context from the version ID, V-9 giving CTX-V-9. The pagination tests
    // below rely on the same rule to tell which version a request was made for.
    EXPECT_EQ(logic->getVersionDetail(L"V-9").fContextID.fID, L"CTX-V-9");
    EXPECT_EQ(logic->getMainWorkspaceID(), dtpDBInterface::getDefaultWorkspaceID());
    // This fixture does not log in, so the facade has to report the unconnected state.
    // LogicCmdOnServer below is the fixture with a connection.
    EXPECT_FALSE(logic->isConnected());
}

TEST_F(LogicCmd, ObjectTypeKinds)
{
    // An unknown type and an empty one both give -1, so a caller has to check for that before it
    // uses the number as a kind.
    const std::pair<const wchar_t*, int> kinds[] = {
        {L"Product", 1}, {L"Asset", 2}, {L"Classification", 3}, {L"Version", 8}, {L"Entity", -1}, {L"", -1}};
    // The failure message shows the length of the type name: 5 is Asset, 14 Classification, 6
    // Entity and 0 the empty one. Product and Version both print 7 and are told apart by their
    // expected kinds, 1 and 8.
    for (const auto& [type, kind] : kinds)
        EXPECT_EQ(logic->getObjectTypeKind(type), kind) << std::wstring(type).size();
}

TEST_F(LogicCmd, AConditionTagGoesAroundTheRangeAsOneUndoStep)
{
    const UID frame = textFrame(u"one two three");
    const std::u16string before = storyText(host::StoryOf(db, frame));
    // In "one two three" the range [4, 7) is the word "two". Kind 1 is the condition, which the
    // tag name checked below confirms.
    ASSERT_TRUE(logic->createTag(UIDRef(db, frame), 4, 7, 1, productTag()));
    const auto tags = tagsOf(frame);
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].first, L"TOVACOND");
    // The offset is that of the tag itself, so it equals the start of the range that was tagged,
    // 4.
    EXPECT_EQ(tags[0].second, 4);
    EXPECT_NE(storyText(host::StoryOf(db, frame)), before);
    // A single undo has to take out everything the tag put into the story. If its parts went in as
    // separate steps, part of the tag would still be there and the text would differ from before.
    ASSERT_TRUE(host::CmdUtils::Undo(db));
    EXPECT_EQ(storyText(host::StoryOf(db, frame)), before);
    EXPECT_TRUE(tagsOf(frame).empty());
}

TEST_F(LogicCmd, NoTagOnAGraphicFrameOrForAnotherKind)
{
    const UID graphic = host::AddFrame(db, 0, {10, 10, 100, 100});
    // Cleared after the frame is in, so that the check below speaks for the two refused calls and
    // not for the setup.
    db->SetModified(false);
    EXPECT_FALSE(logic->createTag(UIDRef(db, graphic), 0, 1, 1, productTag()));
    EXPECT_FALSE(logic->createTag(UIDRef::gNull, 0, 1, 1, productTag()));
    EXPECT_FALSE(db->IsModified());
    const UID frame = textFrame(u"one two three");
    const std::u16string before = storyText(host::StoryOf(db, frame));
    // Kind 5 reports success although no tag goes in. The return value therefore tells that
    // nothing failed, not that the story now holds a tag.
    EXPECT_TRUE(logic->createTag(UIDRef(db, frame), 4, 7, 5, productTag()));
    EXPECT_EQ(storyText(host::StoryOf(db, frame)), before);
}

TEST_F(LogicCmd, TaggableRangesCrossNoTagBoundary)
{
    const UID frame = textFrame(u"abcdefghij");
    // "ab" FEFF "cdef" FEFF "ghij": the tag spans [2, 8), its content [3, 7).
    mark(host::StoryOf(db, frame), L"TOVAREF", 2, 6, {{L"O", L"P-1"}, {L"OT", L"Product"}});
    // With the markers in, they sit at 2 and 7, and a range is taggable when it holds both of them
    // or neither. [1, 4) holds just the one at 2 and [5, 9) just the one at 7, so a tag around
    // either would overlap the existing one; [0, 10) holds both and [3, 7) none.
    const struct {
        std::int32_t start, end;
        bool taggable;
    } cases[] = {
        {0, 2, true},   // before the tag
        {1, 4, false},  // starts before, ends inside
        {3, 7, true},   // the whole content
        {4, 6, true},   // inside the content
        {0, 10, true},  // around the whole tag
        {5, 9, false},  // starts inside, ends after
        {8, 10, true},  // after the tag
    };
    for (const auto& c : cases)
        EXPECT_EQ(logic->isTaggableTextRange(UIDRef(db, frame), c.start, c.end), c.taggable) << c.start << "-" << c.end;
    // A frame without text is refused even for the empty range at 0, which cuts through nothing.
    EXPECT_FALSE(logic->isTaggableTextRange(UIDRef(db, host::AddFrame(db, 0, {0, 0, 10, 10})), 0, 0));
}

TEST_F(LogicCmd, NoTagDataWithoutATagInTheRange)
{
    const UID frame = textFrame(u"abcdefghij");
    // Having no tag is not an error: the answer is a default-built holder, and callers compare
    // with that. A null reference, as in the next check, gives the same answer.
    EXPECT_EQ(logic->getTextRangeTagData(UIDRef(db, frame), 0, 3), dtpTOVAPageItemDataHolder());
    EXPECT_EQ(logic->getTextRangeTagData(UIDRef::gNull, 0, 3), dtpTOVAPageItemDataHolder());
}

TEST_F(LogicCmd, TagDataOfARangeComeFromTheTagAroundIt)
{
    const UID frame = textFrame(u"abcdefghij");
    // "ab" FEFF "cdef" FEFF "ghij": the tag spans [2, 8), its content [3, 7).
    mark(host::StoryOf(db, frame), L"TOVAREF", 2, 6,
         {{L"O", L"P-1"}, {L"OT", L"Product"}, {L"C", L"CTX-DE"}, {L"W", L"WS-SPRING"}});
    // The range [4, 6) is "de" within the content and touches neither marker, so the data must
    // come from the tag around it. O and OT come back as the object, C as the context and W as the
    // workspace.
    const dtpTOVAPageItemDataHolder inside = logic->getTextRangeTagData(UIDRef(db, frame), 4, 6);
    EXPECT_EQ(inside.fObject, dtpTOVAObjectRef(L"P-1", L"Product"));
    EXPECT_EQ(inside.getContextID().fID, L"CTX-DE");
    EXPECT_EQ(inside.getWorkspaceID().fID, L"WS-SPRING");
    // The range [0, 2) ends where the tag begins and [8, 10) begins where it ends. Touching a tag
    // does not count as being inside it.
    EXPECT_EQ(logic->getTextRangeTagData(UIDRef(db, frame), 0, 2), dtpTOVAPageItemDataHolder());
    EXPECT_EQ(logic->getTextRangeTagData(UIDRef(db, frame), 8, 10), dtpTOVAPageItemDataHolder());
}

TEST_F(LogicCmd, AdornmentIsAddedAndRemovedOnlyWhereNeeded)
{
    const UID a = host::AddFrame(db, 0, {10, 10, 100, 100});
    const UID b = host::AddFrame(db, 0, {10, 110, 100, 200});
    // An item without an adornment list counts as not adorned, just like one whose list lacks the
    // boss.
    auto adorned = [&](UID item) {
        host::InterfacePtr<host::IAdornmentList> list(UIDRef(db, item));
        return list && list->Has(inTOVALogicAdornment::kAdornmentBoss);
    };
    logic->adornPageItems(host::UIDList(db, {a}), true);
    EXPECT_TRUE(adorned(a));
    EXPECT_FALSE(adorned(b));
    // Here a already has the adornment and b does not. Has() cannot show a second copy on a, but
    // the single removal below would leave one behind if it took off one copy at a time.
    logic->adornPageItems(host::UIDList(db, {a, b}), true);
    EXPECT_TRUE(adorned(a) && adorned(b));
    logic->adornPageItems(host::UIDList(db, {a, b}), false);
    EXPECT_FALSE(adorned(a) || adorned(b));
}

class PlanSeams : public inTOVALogicSeams {
public:
    // Plays the plan handler: a plan without an object ID yields no helper, and any other plan
    // yields a helper on a newly built document.
    std::unique_ptr<dtpDocumentHelper> createDocFromPlan(const dtpObjectDetail& plan, const dtpContextID&,
                                                         const dtpWorkspaceID&, const std::wstring& extension) override
    {
        // Stored ahead of the early return, so the extension is recorded for a refused plan too.
        fExtension = extension;
        if (plan.fObjectRef.fObjectID.empty())
            return nullptr;
        host::IDataBase* made = host::DocumentBuilder().Spreads({1}).Build();
        return std::make_unique<inTOVADocumentHelper>(host::LayoutUtils::GetDocument(made));
    }
    std::wstring fExtension;
};

TEST_F(LogicCmd, DocumentsFromPlansComeFromThePlanHandler)
{
    dtpObjectDetail plan;
    // No seams are installed yet and the plan is empty. Both ways of creating a document answer
    // with the null reference.
    EXPECT_EQ(logic->createDocFromPlan(plan, dtpContextID(), dtpWorkspaceID()), UIDRef::gNull);
    EXPECT_EQ(logic->createDocFromVariantPlan(plan, L"EN"), UIDRef::gNull);
    PlanSeams seams;
    inTOVAScopedLogicSeams install(seams);
    // The seams are in place now but return no helper, and the facade has to turn that into the
    // null reference and not reach through it.
    EXPECT_EQ(logic->createDocFromPlan(plan, dtpContextID(), dtpWorkspaceID()), UIDRef::gNull);
    plan.fObjectRef = dtpTOVAObjectRef(L"PP-1", L"Planned Page");
    const UIDRef made = logic->createDocFromPlan(plan, dtpContextID(), dtpWorkspaceID());
    EXPECT_NE(made, UIDRef::gNull);
    EXPECT_TRUE(host::InterfacePtr<host::IDocument>(made));
    // The seams merely record the extension, so the value shows what the facade itself asks for.
    EXPECT_EQ(seams.fExtension, L".indd");
}

// Records each pagination pass and finishes every entry in it.
class AutopageSeams : public inTOVALogicSeams {
public:
    // The parameters are passed by reference, and what a pass writes into them is how the caller
    // learns of its progress.
    void autopagePass(dtpAutoPlaceHandler2::Params& params) override
    {
        ++fPasses;
        // Copied before the loop below changes the entries, so fSeen holds what the pass was
        // handed and not what it left.
        fSeen.push_back(params);
        std::vector<std::wstring> sections;
        for (auto& mount : params.mounts) {
            // Gives for instance "SEC-A:2", a section that is to be mounted up to its second
            // object.
            sections.push_back(mount.sectionID + L":" + std::to_wstring(mount.untilNth));
            // An entry is finished once mountNth has reached untilNth. With fFinish off the
            // entries stay as they were, which makes the pass an idle one.
            if (fFinish)
                mount.mountNth = mount.untilNth;
        }
        fRuns.push_back({params.versionID, sections});
    }
    bool fFinish = true;
    int fPasses = 0;
    std::vector<dtpAutoPlaceHandler2::Params> fSeen;
    // One element per pass: the version ID and the entries as "section:untilNth", in the order in
    // which they were handed over.
    std::vector<std::pair<std::wstring, std::vector<std::wstring>>> fRuns;
};

// Paginates section SEC-1, of the given number of objects, in the version.
void paginateSection(const std::wstring& versionID, int objects)
{
    FakeRetrieval retrieval;
    // The fake's section and the detail built below have the same number of objects. That number
    // comes back as the untilNth of the single entry, 70 for 70 objects.
    retrieval.add(L"SEC-1", L"PublicationSection", {}, objects);
    dtpScopedInstall<dtpObjectRetrievalInterface> installRetrieval(retrieval);
    dtpObjectDetail section;
    section.fObjectRef = dtpTOVAObjectRef(L"SEC-1", L"PublicationSection");
    section.fAutoPageObjects.resize(objects);
    dtpVersionDetail version;
    version.fVersionID = versionID;
    // Calls the pagination directly and not through the facade, so no publication is walked and
    // the sections are just those given here.
    inTOVALogicAutopage::performAutopage(version, {section});
}

TEST_F(LogicCmd, AutomaticPaginationBelowAPublicationRunsOncePerVersionDepthFirst)
{
    FakeRetrieval retrieval;
    // Versions and sections are children of the publication side by side, so the walk has to sort
    // them by type before it can run the sections once for each version.
    retrieval.add(L"PUB", L"Publication",
                  {{L"V-1", L"Version"}, {L"V-2", L"Version"}, {L"SEC-A", L"PublicationSection"},
                   {L"SEC-B", L"PublicationSection"}});
    // The product among the children is no section and must not get an entry of its own. The last
    // argument is the object count that shows up as "SEC-A:2".
    retrieval.add(L"SEC-A", L"PublicationSection", {{L"SEC-A1", L"PublicationSection"}, {L"P-1", L"Product"}}, 2);
    // A sub-section that leads back to its parent is walked once.
    retrieval.add(L"SEC-A1", L"PublicationSection", {{L"SEC-A", L"PublicationSection"}}, 1);
    retrieval.add(L"SEC-B", L"PublicationSection", {}, 0);
    FakeVersions versions;
    AutopageSeams seams;
    dtpScopedInstall<dtpObjectRetrievalInterface> installRetrieval(retrieval);
    dtpScopedInstall<dtpVersionInterface> installVersions(versions);
    inTOVAScopedLogicSeams install(seams);

    // The counter is static and goes on counting from test to test, so the difference is what is
    // checked. It has to be one for the whole call, not one for each version or pass.
    const int cursors = host::AcquireWaitCursor::TimesShown();
    // V-0 is what the caller offers, but the publication has versions of its own. The runs below
    // are therefore for V-1 and V-2, and none is for V-0.
    logic->autoPlaceBelow(dtpTOVAObjectRef(L"PUB", L"Publication"), versions.getVersionDetail(L"V-0"));
    EXPECT_EQ(host::AcquireWaitCursor::TimesShown(), cursors + 1);
    // SEC-A comes first, then its sub-section SEC-A1, and then SEC-B, the next one on the upper
    // level. SEC-B is listed although it has no objects, and SEC-A does not come up again through
    // SEC-A1.
    const std::vector<std::wstring> sections = {L"SEC-A:2", L"SEC-A1:1", L"SEC-B:0"};
    // Each pass finishes its entries, so one pass does for a version, and two versions make two
    // runs.
    ASSERT_EQ(seams.fRuns.size(), 2u);
    EXPECT_EQ(seams.fRuns[0], std::make_pair(std::wstring(L"V-1"), sections));
    EXPECT_EQ(seams.fRuns[1], std::make_pair(std::wstring(L"V-2"), sections));
    // Each version's sections are read in that version's context.
    bool secondVersion = false;
    // The fake gives V-2 the context CTX-V-2. Reading the sections once for V-1 and using them
    // again for V-2 would give the same runs above, but no such request for SEC-B.
    for (const dtpObjectDetailRequest& request : retrieval.fRequests)
        secondVersion |= request.fObject.fObjectID == L"SEC-B" && request.fContextID.fID == L"CTX-V-2";
    EXPECT_TRUE(secondVersion);
}

TEST_F(LogicCmd, APublicationWithoutVersionsPaginatesItsSectionsInTheGivenVersion)
{
    FakeRetrieval retrieval;
    // SEC-X is named as a child but is not added to the retrieval, so the walk meets it and then
    // fails to read it.
    retrieval.add(L"PUB", L"Publication", {{L"SEC-B", L"PublicationSection"}, {L"SEC-X", L"PublicationSection"}});
    retrieval.add(L"SEC-B", L"PublicationSection", {}, 3);
    FakeVersions versions;
    AutopageSeams seams;
    // Just the retrieval is installed here. The versions fake serves to build the detail of V-0
    // that is passed in and is not registered as a service.
    dtpScopedInstall<dtpObjectRetrievalInterface> installRetrieval(retrieval);
    inTOVAScopedLogicSeams install(seams);
    // The publication has no version among its children, so the one given here is used, and the
    // single run carries V-0.
    logic->autoPlaceBelow(dtpTOVAObjectRef(L"PUB", L"Publication"), versions.getVersionDetail(L"V-0"));
    // SEC-X is unknown to the server: logged and skipped.
    ASSERT_EQ(seams.fRuns.size(), 1u);
    EXPECT_EQ(seams.fRuns[0], std::make_pair(std::wstring(L"V-0"), std::vector<std::wstring>{L"SEC-B:3"}));
    EXPECT_NE(loggedSoFar().find("Get Object Children result no such object"), std::string::npos);
}

TEST_F(LogicCmd, PaginationThatPlacesNothingStopsAfterAFewPasses)
{
    AutopageSeams seams;
    // Passes now leave mountNth where it was, so no entry gets nearer to its end. Without a limit
    // on idle passes the loop would not end.
    seams.fFinish = false;
    inTOVAScopedLogicSeams install(seams);
    // Quotes and angle brackets mean something in the XML-like line that is logged for a pass.
    // They must still reach the pass itself unchanged.
    const std::wstring versionID = L"V\"/><x";
    paginateSection(versionID, 2);
    // No pass makes any progress here, so the idle count starts with the first one and the total
    // equals the limit.
    EXPECT_EQ(seams.fPasses, inTOVALogicAutopage::kMaxIdlePasses);
    ASSERT_FALSE(seams.fRuns.empty());
    EXPECT_EQ(seams.fRuns[0].first, versionID);
    EXPECT_NE(loggedSoFar().find("passes in a row placed nothing"), std::string::npos);
    // Without sections there is no pass at all.
    seams.fPasses = 0;
    dtpVersionDetail version;
    version.fVersionID = versionID;
    inTOVALogicAutopage::performAutopage(version, {});
    EXPECT_EQ(seams.fPasses, 0);
}

// The first pass leaves in the parameters what `fLeave` writes, as a pass
// that stopped part way would; later passes finish their entries.
class FirstPassSeams : public AutopageSeams {
public:
    explicit FirstPassSeams(std::function<void(dtpAutoPlaceHandler2::Params&)> leave) : fLeave(std::move(leave)) {}
    void autopagePass(dtpAutoPlaceHandler2::Params& params) override
    {
        // The base class counts and records its own passes, so the return is needed to keep a
        // later pass from being counted twice.
        if (fPasses > 0) {
            AutopageSeams::autopagePass(params);
            return;
        }
        ++fPasses;
        // The copy is taken before fLeave changes the parameters. fSeen[0] therefore shows a fresh
        // start, and the changes appear first in fSeen[1].
        fSeen.push_back(params);
        fLeave(params);
    }
    std::function<void(dtpAutoPlaceHandler2::Params&)> fLeave;
};

TEST_F(LogicCmd, EachPaginationPassGoesOnFromWhateverTheLastOneLeft)
{
    dtpLogAccess::reset();  // started by the fixture: its rules are read at a start
    // The autopage rule is raised to debug so that the line before each pass gets into the log,
    // while the rest of the logic stays at errors.
    startLog(rule("logic", "error") + rule("dtpAutopage", "debug"));
    // A pass leaves its document, first page, reflow boundary, flags, texts
    // and positions in the parameters; the next pass is handed all of them,
    // and the log's line before each pass shows them.
    FirstPassSeams seams([](dtpAutoPlaceHandler2::Params& params) {
        params.actualDocID = L"DOC-1";
        params.firstPage = 3;
        params.reflowBoundaryPage = 5;
        params.documentMissing = true;
        params.flowFromPageTop = true;
        params.actionType = L"ApplyChangesCommand";
        params.versionList = {L"V-0", L"V-2"};
        dtpAutoPlaceHandler2::MountEntry& first = params.mounts.front();
        // 66 of 70 objects is progress without an end, so the section needs another pass. Leaving
        // 70 here would stop after the first one.
        first.mountNth = 66;
        first.balancingAlreadyOn = true;
        first.startNodeYCoord = 120.5;
        first.sectionTreeEnd = true;
    });
    inTOVAScopedLogicSeams install(seams);
    paginateSection(L"V-0", 70);

    ASSERT_EQ(seams.fSeen.size(), 2u);
    const dtpAutoPlaceHandler2::Params& first = seams.fSeen[0];
    EXPECT_EQ(first.versionID, L"V-0");
    // A run starts at page 1 with no document yet. Page 3 and DOC-1 in the second pass can
    // therefore come from nowhere but the first.
    EXPECT_EQ(first.firstPage, 1);
    EXPECT_TRUE(first.actualDocID.empty());
    const dtpAutoPlaceHandler2::Params& second = seams.fSeen[1];
    EXPECT_EQ(second.versionID, L"V-0");
    EXPECT_EQ(second.actualDocID, L"DOC-1");
    EXPECT_EQ(second.firstPage, 3);
    EXPECT_EQ(second.reflowBoundaryPage, 5);
    EXPECT_TRUE(second.documentMissing);
    EXPECT_TRUE(second.flowFromPageTop);
    EXPECT_EQ(second.actionType, L"ApplyChangesCommand");
    EXPECT_EQ(second.versionList, (std::vector<std::wstring>{L"V-0", L"V-2"}));
    ASSERT_EQ(second.mounts.size(), 1u);
    const dtpAutoPlaceHandler2::MountEntry& mount = second.mounts.front();
    EXPECT_EQ(mount.sectionID, L"SEC-1");
    EXPECT_EQ(mount.mountNth, 66);
    // The first pass did not touch untilNth, so this shows that the goal stays the same from pass
    // to pass.
    EXPECT_EQ(mount.untilNth, 70);
    EXPECT_TRUE(mount.balancingAlreadyOn);
    // Comparing the doubles exactly works because 120.5 has an exact binary form and is handed on,
    // not computed again.
    EXPECT_EQ(mount.startNodeYCoord, 120.5);
    EXPECT_TRUE(mount.sectionTreeEnd);
    // The second pass finished the section: there is no third.
    EXPECT_EQ(seams.fPasses, 2);

    const std::string log = loggedSoFar();
    // Values still at their defaults are left out: the first line has no mountNth, no document and
    // no flags. Adding defaults to the output would break this match.
    EXPECT_NE(log.find("<autopage2 V=\"V-0\" firstPage=\"1\" ><mount sectionID=\"SEC-1\" untilNth=\"70\" />"
                       "</autopage2>"),
              std::string::npos)
        << log;
    // Attributes come after V in the order of their names and flags are written as 1. The versions
    // are child elements ahead of the mount, and the match depends on that order and on the
    // blanks.
    EXPECT_NE(log.find("<autopage2 V=\"V-0\" actionType=\"ApplyChangesCommand\" actualDocID=\"DOC-1\" "
                       "documentMissing=\"1\" firstPage=\"3\" flowFromPageTop=\"1\" reflowBoundaryPage=\"5\" >"
                       "<VersionList versionID=\"V-0\" /><VersionList versionID=\"V-2\" />"
                       "<mount balancingAlreadyOn=\"1\" mountNth=\"66\" sectionID=\"SEC-1\" sectionTreeEnd=\"1\" "
                       "startNodeYCoord=\"120.5\" untilNth=\"70\" /></autopage2>"),
              std::string::npos)
        << log;
}

// Each pass in turn leaves what its entry of `fLeave` writes; passes after
// those finish their entries.
class ScriptedPassSeams : public AutopageSeams {
public:
    using Leave = std::function<void(dtpAutoPlaceHandler2::Params&)>;
    explicit ScriptedPassSeams(std::vector<Leave> leave) : fLeave(std::move(leave)) {}
    void autopagePass(dtpAutoPlaceHandler2::Params& params) override
    {
        // fPasses is both the number of passes so far and the index of the next script entry. Once
        // the script is used up, the base class takes over the counting.
        if (static_cast<std::size_t>(fPasses) >= fLeave.size()) {
            AutopageSeams::autopagePass(params);
            return;
        }
        fSeen.push_back(params);
        // The index is the count before the increment, so the first pass runs entry 0. The
        // parameters were copied just above, before the entry changes them.
        fLeave[fPasses++](params);
    }
    std::vector<Leave> fLeave;
};

// A pass that takes its first page and ends before its save names the next
// one leaves page 0: the next pass is handed the page that pass was given,
// so a later part is not numbered from 1 again (and no request names 0).
TEST_F(LogicCmd, APassThatEndedBeforeNamingTheNextPageHandsOnThePageItWasGiven)
{
    // The inner function captures by value because it is called long after leave has returned and
    // its parameters are gone.
    const auto leave = [](std::int32_t firstPage, std::int32_t mountNth) {
        return [=](dtpAutoPlaceHandler2::Params& params) {
            params.firstPage = firstPage;
            // Moving mountNth on makes each scripted pass count as progress, so the limit on idle
            // passes does not come into play.
            params.mounts.front().mountNth = mountNth;
        };
    };
    struct Case {
        const char* what;
        std::vector<ScriptedPassSeams::Leave> passes;
        std::vector<std::int32_t> handed;  // the first page each pass was handed
    };
    // In the second case the first pass is handed 1 and leaves 3, and the next is handed 3 and
    // leaves 0. The last must then get 3 again, not 0 and not 1. Each list of pages is one longer
    // than its script, for the pass that finishes.
    const Case cases[] = {
        {"the first pass", {leave(0, 10)}, {1, 1}},
        {"a second pass handed 3", {leave(3, 10), leave(0, 20)}, {1, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPassSeams seams(c.passes);
        inTOVAScopedLogicSeams install(seams);
        // With 30 objects the scripted positions 10 and 20 both fall short of the end, so one more
        // pass has to follow.
        paginateSection(L"V-0", 30);

        ASSERT_EQ(seams.fSeen.size(), c.handed.size());
        for (std::size_t i = 0; i < c.handed.size(); ++i)
            EXPECT_EQ(seams.fSeen[i].firstPage, c.handed[i]) << "pass " << i + 1;
        // The last pass is the finishing one, and it was handed the position left by the script:
        // 10 after one scripted pass, 20 after two.
        EXPECT_EQ(seams.fSeen.back().mounts.front().mountNth, 10 * static_cast<std::int32_t>(c.passes.size()));
    }
}

// Records the replayed actions.
class ReplaySeams : public inTOVALogicSeams {
public:
    // The document comes as a reference to the owning pointer, so a document made for one action
    // can be found there by the next.
    void replayRecordedAction(const std::string& fileName, std::int32_t number,
                              std::unique_ptr<dtpDocument>& document) override
    {
        fReplayed.emplace_back(number, fileName);
        // Checked during the replay itself, as the flag has to be on while actions run and off
        // again once the playback returns.
        EXPECT_TRUE(dtpLog::getInstance().isPlayback());
        // Made just when the slot is empty. If the caller used a new slot for each action,
        // fDocuments would collect more than one address.
        if (!document)
            document = std::make_unique<dtpDocument>();
        fDocuments.insert(document.get());
    }
    std::vector<std::pair<int, std::string>> fReplayed;
    std::set<dtpDocument*> fDocuments;
};

TEST_F(LogicCmd, PlaybackReplaysTheActionsByRecordNumber)
{
    const std::string folder = processFolder() + "record/";
    // Just the names with a number above 0 and the ending .dat count as actions. The zero, the
    // missing number and the .txt file are there to be skipped.
    for (const char* name : {"10_Action.dat", "2_Action.dat", "0_Action.dat", "Action.dat", "3_Action.txt"})
        write(folder + name, "x");
    // The connect record holds the server with its port, a blank and the user name. Playback takes
    // both into the application data, which is checked below.
    write(folder + "00001_Connect.txt", "127.0.0.1:9 recorder\n");
    ReplaySeams seams;
    inTOVAScopedLogicSeams install(seams);
    logic->runRecordedMessages(folder);
    // The order is that of the numbers, 2 before 10. Sorting the names as text would put
    // "10_Action.dat" first.
    EXPECT_EQ(seams.fReplayed, (std::vector<std::pair<int, std::string>>{{2, "2_Action.dat"}, {10, "10_Action.dat"}}));
    EXPECT_EQ(seams.fDocuments.size(), 1u);  // one document slot across the actions
    EXPECT_FALSE(dtpLog::getInstance().isPlayback());
    EXPECT_EQ(getTOVAAppDataHolder().fUserName, L"recorder");
    EXPECT_EQ(getTOVAAppDataHolder().fServer, L"127.0.0.1:9");
    // Nothing reached a server: the recording carries no password.
    EXPECT_FALSE(dtpDBInterface::instance().isConnected());
}

TEST_F(LogicCmd, PlaybackIsRefusedWhileRecording)
{
    // The log reads its rules when it starts, so the one started by the fixture has to go before
    // recording can be switched on.
    dtpLogAccess::reset();
    startLog(rule("logic", "error") + rule("commsState", "msgrecord"));
    // Makes sure that recording really is on, since the refusal below depends on it.
    ASSERT_TRUE(dtpLog::getInstance().isLevelEnabled(kLogMsgRecord, "commsState"));
    const std::string folder = processFolder() + "record/";
    // A proper action file is there to be replayed, so an empty list can only come from the
    // refusal and not from an empty folder.
    write(folder + "1_Action.dat", "x");
    ReplaySeams seams;
    inTOVAScopedLogicSeams install(seams);
    logic->runRecordedMessages(folder);
    EXPECT_TRUE(seams.fReplayed.empty());
    EXPECT_EQ(fPlatform.alertsWith(L"0xa7a00kTOVARunningPlayBackKey"), 1);
    EXPECT_FALSE(dtpLog::getInstance().isPlayback());
}

// The update data of one frame for the write-back of its selected text,
// compared with the test server's catalogue through the real retrieval
// service: the drill's name there is "Cordless drill CD-18".
class LogicCmdOnServer : public LogicCmd {
protected:
    // The server is started once and shared by the tests of this class, so whatever a test changes
    // in it has to be reset before the next.
    static void SetUpTestSuite()
    {
        sServer = new testsupport::TovaTestServer();
        ASSERT_TRUE(sServer->start()) << sServer->error();
    }
    static void TearDownTestSuite()
    {
        delete sServer;
        sServer = nullptr;
    }
    void SetUp() override
    {
        LogicCmd::SetUp();
        // The pointer is tested first because SetUp may run after a failed start. The reset also
        // sets the request counts apart from those of earlier tests.
        ASSERT_TRUE(sServer && sServer->reset());
        // Puts this build's own date at the timestamp path before the log-in, so that client and
        // server name the same build.
        sServer->setFile("/" + dtpAuthenticateInterface::getBuildTimestampPath(),
                         dtpAuthenticateInterface::getBuildDate());
        fPlatform.fWorkspace.fAssetLocation = L"/Volumes/assets";
        const std::string server = sServer->hostAndPort();
        ASSERT_TRUE(dtpDBInterface::instance().authenticate(std::wstring(server.begin(), server.end()), L"demo",
                                                            base64Encode("demo"), L"", 0, L"", ""));
        // Taken after the log-in, so that alerts raised while connecting are not counted as
        // results of the test.
        fAlertsBefore = fPlatform.fAlerts.size();
    }
    void TearDown() override
    {
        // The connection belongs to a singleton that outlives the fixture, so it would carry over
        // into later tests if it were not cleared here.
        dtpDBInterface::instance().clearCurrentConnection();
        LogicCmd::TearDown();
    }
    // A TOVAREF of the drill's name over [start, end) of the frame's text.
    void nameTag(UID frame, std::int32_t start, std::int32_t end,
                 const std::vector<std::pair<std::wstring, std::wstring>>& extra = {})
    {
        std::vector<std::pair<std::wstring, std::wstring>> attributes = {
            {L"O", L"P-DRILL"}, {L"OT", L"Product"}, {L"C", L"CTX-EN"}, {L"W", L"WS-MAIN"}, {L"A", L"A-NAME"}};
        // The extra attributes go behind the fixed ones. A CAT or CAO among them is what makes the
        // tag's attribute a composite one.
        attributes.insert(attributes.end(), extra.begin(), extra.end());
        mark(host::StoryOf(db, frame), L"TOVAREF", start, end, attributes);
    }
    // Counts from fAlertsBefore on, and an alert has to match in both its text key and its error
    // kind to be counted.
    int compositeAlerts() const
    {
        int n = 0;
        for (std::size_t i = fAlertsBefore; i < fPlatform.fAlerts.size(); ++i)
            n += fPlatform.fAlerts[i].fText.find(L"0xa7a00kTOVACompositeAttributeWriteBackNotSupported") !=
                         std::wstring::npos &&
                 fPlatform.fAlerts[i].fKind == dtpPlatformServices::kErrorAlert;
        return n;
    }
    // Flattens the records of all frames into attribute IDs. One composite ID is enough for the
    // suffix, so a composite that was wrongly kept would show as "A-NAME (composite)" and not pass
    // for the plain "A-NAME".
    static std::vector<std::wstring> recordsOf(const dtpFrameUpdateDataMap& frames)
    {
        std::vector<std::wstring> ids;
        for (const auto& [item, frame] : frames)
            for (const auto& [key, list] : frame.updateLists)
                for (const dtpAttributeUpdateData& record : list)
                    ids.push_back(record.attribID.fID + (record.attribID.fCompositeAttributeTypeID.empty() &&
                                                                 record.attribID.fCompositeAttributeObjectID.empty()
                                                             ? L""
                                                             : L" (composite)"));
        return ids;
    }

    static inline testsupport::TovaTestServer* sServer = nullptr;
    // Has to stand before the install below: members are built in this order and destroyed in
    // reverse, so the service exists for as long as it is installed.
    dtpObjectRetrievalService fRetrieval;
    dtpScopedInstall<dtpObjectRetrievalInterface> fInstallRetrieval{fRetrieval};
    std::size_t fAlertsBefore = 0;
};

// The records go back to the server as they are: composite attribute values,
// which cannot be written, drop out with one alert for the run; a changed
// plain value stays; a value as on the server leaves nothing to do.
TEST_F(LogicCmdOnServer, WriteBackDataLeaveOutCompositeAttributesWithOneAlert)
{
    // Each inner list is one tag, so the doubled braces around nothing mean one tag without extra
    // attributes, not no tag. The second case has two composites and still expects one alert.
    const struct Case {
        const char* name;
        std::vector<std::vector<std::pair<std::wstring, std::wstring>>> tags;  // extra attributes of each tag
        std::u16string text;
        std::vector<std::wstring> records;
        int alerts;
    } cases[] = {
        {"changed composite type", {{{L"CAT", L"CT-1"}}}, u"Old drill", {}, 1},
        {"two changed composites", {{{L"CAT", L"CT-1"}}, {{L"CAO", L"CO-1"}}}, u"Old drill", {}, 1},
        {"changed plain value", {{}}, u"Old drill", {L"A-NAME"}, 0},
        {"plain value as on the server", {{}}, u"Cordless drill CD-18", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Moved up for each case, so the alert of one case does not count in the next.
        fAlertsBefore = fPlatform.fAlerts.size();
        // Each tag over its own copy of the text, a blank apart.
        std::u16string text;
        for (std::size_t i = 0; i < c.tags.size(); ++i)
            text += (i ? u" " : u"") + c.text;
        const UID frame = textFrame(text);
        std::int32_t start = 0;
        for (const auto& extra : c.tags) {
            const std::int32_t end = start + static_cast<std::int32_t>(c.text.size());
            nameTag(frame, start, end, extra);
            // For "Old drill", 9 characters, the first tag covers [0, 9). Its markers and the
            // blank move the second copy to 9 + 3 = 12.
            start = end + 3;  // past the two markers and the blank
        }
        const int prefetches = sServer->count("obj:getObjectList");
        // After the loop start lies beyond the last tag, so the range takes in every tag of the
        // frame.
        const dtpFrameUpdateDataMap frames = logic->getFrameUpdateData(UIDRef(db, frame), 0, start);
        // Prefetched as the server holds the values, in no format.
        EXPECT_EQ(sServer->count("obj:getObjectList"), prefetches + 1);
        const std::string prefetch = sServer->lastRequest("obj:getObjectList").body;
        EXPECT_NE(prefetch.find("<value format=\"\" objectTypeID="), std::string::npos) << prefetch;
        EXPECT_EQ(recordsOf(frames), c.records);
        EXPECT_EQ(compositeAlerts(), c.alerts);
    }
}

}  // namespace
}  // namespace indesigntest
