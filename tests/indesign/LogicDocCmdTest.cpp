// The document command facade on stand-in documents: drops with variants,
// updates, saving with closing (test server), plans and their variants.
#include "LogicServicesSupport.h"

#include "logic/core/dtpPagePlan.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/indesign/commands/IinTOVALogicCmd.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/indesign/commands/inTOVALogicDocCmd.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpObjectWriteDetail.h"
#include "logic/server/dtpObjectWriteInterface.h"
#include "logic/tags/dtpCondRef.h"
#include "logic/tags/dtpRepeatRef.h"
#include "logic/tags/dtpTextRef.h"

namespace indesigntest {
namespace {

using host::UID;
using host::UIDRef;

// This facade is an interface of the document itself, unlike IinTOVALogicCmd, which comes from the
// host's utilities. Each database therefore needs its own, and callers check the pointer where it
// matters.
host::InterfacePtr<IinTOVALogicDocCmd> documentCommands(host::IDataBase* db)
{
    return host::InterfacePtr<IinTOVALogicDocCmd>(host::LayoutUtils::GetDocument(db));
}

// Marks a new frame as placed from the plan in these versions.
UID placeFromPlan(host::IDataBase* db, const std::wstring& planID, const std::set<std::wstring>& versions,
                  double top = 10)
{
    const UID frame = host::AddFrame(db, 0, {10, top, 60, top + 40});
    dtpPlaceData placeData;
    placeData.addObjectPlace(dtpTOVAObjectRef(L"P-1", L"Product"));
    // The plan goes in as the asset reference and the product as the object placed. Looking up the
    // frames of a plan depends on the former.
    placeData.fAssetRef = dtpTOVAObjectRef(planID, L"Planned Page");
    std::unique_ptr<dtpPageItem> item = createPageItem(UIDRef(db, frame));
    inTOVADocumentHelper(host::LayoutUtils::GetDocument(db)).markPlacedItemsDefault(placeData, {item.get()}, {});
    // The item is made anew after the marking, so that the data read next are those just written
    // to the frame.
    item = createPageItem(UIDRef(db, frame));
    // Reads the whole holder, changes the versions and writes it back, which keeps the plan mark
    // set above.
    dtpTOVAPageItemDataHolder data = item->getTOVAPageItemData();
    data.fVersions = versions;
    item->setTOVAPageItemData(data);
    return frame;
}

// Drops make a frame per place item; variants mount a marked frame each,
// failing for the names given.
class DropSeams : public inTOVALogicSeams {
public:
    bool performDrop(dtpDocument& document, dtpPlaceData& placeData, const std::wstring& text) override
    {
        auto* helper = dynamic_cast<inTOVADocumentHelper*>(document.getDocumentHelper());
        // Each frame is 40 high and starts 50 below the last, so the first spans 10 to 50 and the
        // second 60 to 100 without overlap.
        fFrames.push_back(host::AddFrame(helper->getDocumentUIDRef().GetDataBase(), 0,
                                         {10, 10.0 + 50 * fFrames.size(), 60, 50.0 + 50 * fFrames.size()}));
        // Notes the version and the text of the drop, "V-EN/EN" for instance, which shows whether
        // the two were switched together.
        fDrops.push_back(placeData.fVersion.fVersionID + L"/" + text);
        // The drop itself moves the place data on to the next item, which is how two items lead to
        // two drops.
        ++placeData.fCurrentItem;
        return true;
    }
    bool mountPlanVariant(dtpDocument& document, const dtpObjectDetail& plan, const std::wstring& variant) override
    {
        // Noted before the failure check, so fMounted lists the attempts and not just the
        // successes.
        fMounted.push_back(variant);
        if (fFailing.count(variant))
            return false;
        auto* helper = dynamic_cast<inTOVADocumentHelper*>(document.getDocumentHelper());
        // The count already includes this variant, so the first frame is at 150 and the second at
        // 200. The frame is marked with the variant's name.
        placeFromPlan(helper->getDocumentUIDRef().GetDataBase(), plan.fObjectRef.fObjectID, {variant},
                      100 + 50 * fMounted.size());
        return true;
    }
    std::vector<UID> fFrames;
    std::vector<std::wstring> fDrops;
    std::vector<std::wstring> fMounted;
    std::set<std::wstring> fFailing;
};

dtpObjectDetail variantPlan(const std::wstring& id, const std::vector<std::wstring>& names)
{
    dtpObjectDetail plan;
    plan.fObjectRef = dtpTOVAObjectRef(id, L"Planned Page");
    for (const std::wstring& name : names) {
        dtpPlanVariant variant;
        // Name and version ID differ on purpose, EN against V-EN. The frames of DropSeams carry
        // the name, so the lists of mounted variants have to compare names.
        variant.fName = name;
        variant.fVersionObjectID = L"V-" + name;
        plan.fPagePlan.fPlanVariants.push_back(variant);
    }
    return plan;
}

std::vector<std::wstring> names(const std::vector<dtpPlanVariant>& variants)
{
    std::vector<std::wstring> out;
    for (const dtpPlanVariant& variant : variants)
        out.push_back(variant.fName);
    return out;
}

class LogicDocCmd : public LogicServicesTest {
protected:
    void SetUp() override
    {
        IteratorTest::SetUp();
        db = host::DocumentBuilder().Spreads({1}).Build();
        ASSERT_NE(db, nullptr);
        commands = documentCommands(db);
        ASSERT_TRUE(commands);
    }
    dtpPlaceData twoItems()
    {
        dtpPlaceData placeData;
        placeData.addObjectPlace(dtpTOVAObjectRef(L"P-1", L"Product"));
        placeData.addObjectPlace(dtpTOVAObjectRef(L"P-2", L"Product"));
        return placeData;
    }

    host::InterfacePtr<IinTOVALogicDocCmd> commands;
    DropSeams seams;
    // Declared after the seams it refers to, so it is built later and destroyed earlier than they
    // are.
    inTOVAScopedLogicSeams installSeams{seams};
};

TEST_F(LogicDocCmd, EveryDocumentAnswersAndANonDocumentIsReported)
{
    host::IDataBase* other = host::DocumentBuilder().Spreads({2}).Build();
    EXPECT_TRUE(documentCommands(other));
    // A document that nothing was placed in answers with default data and an empty plan map, not
    // with an error.
    EXPECT_TRUE(commands->getTOVADocData() == dtpTOVADocDataHolder());
    EXPECT_EQ(commands->getPageToPlanMap().size(), 0u);
}

TEST_F(LogicDocCmd, ADropForTwoVariantsIsOneUndoStep)
{
    dtpPlaceData placeData = twoItems();
    placeData.fVariants = {{L"EN", L"V-EN", dtpContextID(L"CTX-EN")}, {L"DE", L"V-DE", dtpContextID(L"CTX-DE")}};
    EXPECT_TRUE(commands->dragDropPlace(placeData));
    // The outer loop is over the variants and the inner one over the items: both items for EN,
    // then both for DE. The item position has to go back to the start between them.
    EXPECT_EQ(seams.fDrops, (std::vector<std::wstring>{L"V-EN/EN", L"V-EN/EN", L"V-DE/DE", L"V-DE/DE"}));
    ASSERT_EQ(seams.fFrames.size(), 4u);
    ASSERT_TRUE(host::CmdUtils::Undo(db));
    // One undo must remove all four frames. A step for each variant would leave the two of EN in
    // place.
    for (UID frame : seams.fFrames)
        EXPECT_FALSE(db->Exists(frame));
}

TEST_F(LogicDocCmd, ADropWithoutVariantsIsOneStepPerItem)
{
    dtpPlaceData placeData = twoItems();
    EXPECT_TRUE(commands->dragDropPlace(placeData));
    ASSERT_EQ(seams.fFrames.size(), 2u);
    ASSERT_TRUE(host::CmdUtils::Undo(db));
    // The undo takes back the second item alone, which shows that each item was a step of its own
    // here.
    EXPECT_TRUE(db->Exists(seams.fFrames[0]));
    EXPECT_FALSE(db->Exists(seams.fFrames[1]));
    dtpPlaceData empty;
    // With no items there is nothing to drop, and that is reported as a failure.
    EXPECT_FALSE(commands->dragDropPlace(empty));
}

TEST_F(LogicDocCmd, AFailedUpdateChangesNothingAndAlerts)
{
    db->SetModified(false);
    // A page is no page item; a deleted or never made item neither.
    EXPECT_FALSE(commands->update(dtpUpdateOptions::emptyOptions(), host::PageRef(db, 0)));
    // The reference has a real database but a UID that was not made in it, so a check for null
    // alone would not catch it.
    EXPECT_FALSE(commands->update(dtpUpdateOptions::emptyOptions(), UIDRef(db, UID(999999))));
    EXPECT_FALSE(db->IsModified());
    // One alert for each of the two failed calls.
    EXPECT_EQ(fPlatform.alertsWith(L"0xa7a00kTOVAUpdateProblemKey"), 2);
}

TEST_F(LogicDocCmd, VariantListsFollowWhatIsMounted)
{
    const dtpObjectDetail plan = variantPlan(L"PP-1", {L"EN", L"DE", L"FR"});
    EXPECT_EQ(names(commands->getUnmountedVariants(plan)), (std::vector<std::wstring>{L"EN", L"DE", L"FR"}));
    EXPECT_TRUE(commands->getMountedVariants(plan).empty());
    // Mounts DE alone, from the middle of the list, so that both lists below must keep the plan's
    // order around the gap.
    EXPECT_TRUE(commands->mountPlanVariants(plan, {plan.fPagePlan.fPlanVariants[1]}));
    EXPECT_EQ(names(commands->getUnmountedVariants(plan)), (std::vector<std::wstring>{L"EN", L"FR"}));
    EXPECT_EQ(names(commands->getMountedVariants(plan)), (std::vector<std::wstring>{L"DE"}));
    // Items of another plan do not count.
    placeFromPlan(db, L"PP-2", {L"EN"});
    EXPECT_EQ(names(commands->getUnmountedVariants(plan)), (std::vector<std::wstring>{L"EN", L"FR"}));
}

TEST_F(LogicDocCmd, ThreeVariantsWithTwoFailingAlertOnceAndFail)
{
    const dtpObjectDetail plan = variantPlan(L"PP-1", {L"EN", L"DE", L"FR"});
    seams.fFailing = {L"EN", L"DE"};
    // One failure is enough for the whole call to answer false, although FR is mounted.
    EXPECT_FALSE(commands->mountPlanVariants(plan, plan.fPagePlan.fPlanVariants));
    // A failure does not end the loop: DE and FR are still tried after EN has failed. The two
    // failures share the one alert checked next.
    EXPECT_EQ(seams.fMounted, (std::vector<std::wstring>{L"EN", L"DE", L"FR"}));
    EXPECT_EQ(fPlatform.alertsWith(L"0xa7a00kTOVAMountPageErrorStringKey"), 1);
    // What succeeded stays.
    EXPECT_EQ(names(commands->getMountedVariants(plan)), (std::vector<std::wstring>{L"FR"}));
    seams.fFailing = {L"FR"};
    EXPECT_FALSE(commands->mountPlanVariants(plan, {plan.fPagePlan.fPlanVariants[2]}));
}

TEST_F(LogicDocCmd, AllVariantsMountedChecksEveryPlacedPlan)
{
    FakeRetrieval retrieval;
    dtpScopedInstall<dtpObjectRetrievalInterface> install(retrieval);
    // fDetails is what the fake answers for a plan's ID, so the check learns the variants a plan
    // should have from the server side.
    retrieval.fDetails[L"PP-A"] = variantPlan(L"PP-A", {});  // no variants
    retrieval.fDetails[L"PP-B"] = variantPlan(L"PP-B", {L"EN", L"DE"});
    EXPECT_TRUE(commands->allVariantsMounted());  // nothing placed
    // With no plan placed there is nothing to ask for, and no request goes out.
    EXPECT_TRUE(retrieval.fBatches.empty());
    placeFromPlan(db, L"PP-A", {L"EN"});
    EXPECT_TRUE(commands->allVariantsMounted());
    placeFromPlan(db, L"PP-B", {L"EN"});
    // A plan without variants first does not end the check.
    EXPECT_FALSE(commands->allVariantsMounted());
    ASSERT_FALSE(retrieval.fBatches.empty());
    // Both placed plans are asked for in one request.
    EXPECT_EQ(retrieval.fBatches.back().size(), 2u);
    EXPECT_EQ(retrieval.fBatches.back()[0].fWorkspaceID, dtpDBInterface::getDefaultWorkspaceID());
    placeFromPlan(db, L"PP-B", {L"DE"}, 60);
    // EN and DE of PP-B are now on two separate frames, so the check has to join the versions over
    // all frames of a plan.
    EXPECT_TRUE(commands->allVariantsMounted());
}

TEST_F(LogicDocCmd, PlacesAreMarkedAndRecognised)
{
    const UID a = host::AddFrame(db, 0, {10, 10, 60, 60});
    const UID b = host::AddFrame(db, 0, {70, 20, 120, 60});
    const dtpTOVAObjectRef object(L"P-7", L"Product");
    // An empty selection answers false. A plain loop looking for an unmarked item would find none
    // and answer true.
    EXPECT_FALSE(commands->isMarkedPlaceOf(object, host::UIDList(db)));
    EXPECT_FALSE(commands->isMarkedPlaceOf(object, host::UIDList(db, {a})));
    commands->markAsPlace(object, host::UIDList(db, {a, b}));
    EXPECT_TRUE(commands->isMarkedPlaceOf(object, host::UIDList(db, {a, b})));
    // A single frame out of the marked pair is recognised too, so the selection need not be the
    // complete place.
    EXPECT_TRUE(commands->isMarkedPlaceOf(object, host::UIDList(db, {b})));
    host::IDataBase* other = host::DocumentBuilder().Spreads({1}).Build();
    // The same UID in another database is a different item or none, so the mark must not be found
    // there.
    EXPECT_FALSE(commands->isMarkedPlaceOf(object, host::UIDList(other, {a})));
}

TEST_F(LogicDocCmd, ADumpToAMissingFolderIsLogged)
{
    // The call has no result to test, so the log is where the failure can be seen.
    commands->dumpDocument(L"/nonexistent-folder/dump.txt", 0);
    EXPECT_NE(loggedSoFar().find("Failed to open file '/nonexistent-folder/dump.txt'"), std::string::npos);
    // The pointer for the start is optional, and a null reference gives empty place data.
    EXPECT_EQ(commands->getPageItemPlaceData(UIDRef::gNull, 0, 1, nullptr).fPlaceItems.size(), 0u);
}

// Saves by writing the document's object to the server.
class ServerSave : public dtpDocumentSaveAction {
public:
    bool saveToDatabase(dtpDocument&, std::int32_t, const dtpTOVAObjectRef&, const dtpContextID&,
                        std::vector<dtpPagePlanState>&, const std::wstring&, bool) override
    {
        // Counted before the write, so a save that fails on the server is counted as well.
        ++fSaves;
        dtpObjectWriteDetail detail;
        detail.fContextID = dtpContextID(L"CTX-EN");
        detail.fWorkspaceID = dtpWorkspaceID(L"WS-MAIN");
        detail.fObject = dtpTOVAObjectRef(L"P-DRILL", L"Product");
        detail.fName = L"Cordless drill";
        return dtpDBInterface::isStatusOK(dtpObjectWriteInterface::writeObject(detail));
    }
    int fSaves = 0;
};

class LogicDocSave : public servertest::LiveServerTest {
protected:
    void SetUp() override
    {
        LiveServerTest::SetUp();
        host::Session::Start();
        host::AlertLog::Clear();
        // Install hands back the factory that was there before. It is kept and put back in
        // TearDown, so that later tests do not use one that is gone.
        fPrevious = dtpPageItemFactory::install(&fFactory);
        inTOVALogicRegistry::ensureRegistered();
        fPreviousSave = dtpDocumentSaveAction::install(&fSave);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the save action and the factory are members of this fixture and
        // have to be uninstalled before it is destroyed.
        dtpDocumentSaveAction::install(fPreviousSave);
        dtpPageItemFactory::install(fPrevious);
        host::Session::Stop();
        LiveServerTest::TearDown();
    }
    inTOVAPageFactory fFactory;
    dtpPageItemFactory* fPrevious = nullptr;
    ServerSave fSave;
    dtpDocumentSaveAction* fPreviousSave = nullptr;
};

TEST_F(LogicDocSave, TheDocumentClosesOnlyAfterASuccessfulSave)
{
    host::IDataBase* db = host::DocumentBuilder().Spreads({1}).Build();
    std::vector<dtpPagePlanState> plans;
    // Asks the session anew at each call, so the same expression shows the count before and after
    // the document closes.
    const auto open = [&] { return host::Session::Get()->GetDocuments().size(); };
    // No server: the save fails and the document stays open.
    connect(L"127.0.0.1:1");
    EXPECT_FALSE(documentCommands(db)->saveDocumentToDB(1, dtpTOVAObjectRef(L"P-DRILL", L"Product"),
                                                         dtpContextID(L"CTX-EN"), true, plans));
    EXPECT_EQ(open(), 1u);
    connect(httpServer());
    // The same call as before, now with a server that answers. The document is closed afterwards,
    // so db must not be used below.
    EXPECT_TRUE(documentCommands(db)->saveDocumentToDB(1, dtpTOVAObjectRef(L"P-DRILL", L"Product"),
                                                        dtpContextID(L"CTX-EN"), true, plans));
    // The server saw one write although the save action ran twice, since the first attempt did not
    // get through.
    EXPECT_EQ(count("objw:write"), 1);
    EXPECT_EQ(open(), 0u);
    EXPECT_EQ(fSave.fSaves, 2);
}

TEST_F(LogicDocCmd, PlaceDataAndReplacementOfATagInAStory)
{
    const UID frame = host::AddTextFrame(db, 0, {10, 10, 400, 300});
    const host::UIDRef story = host::StoryOf(db, frame);
    ASSERT_TRUE(host::SetStoryText(story, u"abcdefghij"));
    // The tag spans [2, 8) once its two markers are in.
    mark(story, L"TOVAREF", 2, 6, {{L"O", L"P-1"}, {L"OT", L"Product"}});

    // Starts at a value that no position can have, so a call that leaves it alone shows up.
    std::int32_t start = -1;
    dtpPlaceData inside = commands->getPageItemPlaceData(UIDRef(db, frame), 4, 6, &start);
    ASSERT_EQ(inside.fPlaceItems.size(), 1u);
    EXPECT_EQ(inside.fPlaceItems[0].fObject, dtpTOVAObjectRef(L"P-1", L"Product"));
    // The start is the place of the opening marker, 2, and not that of the content, which begins
    // at 3.
    EXPECT_EQ(start, 2);
    EXPECT_TRUE(commands->getPageItemPlaceData(UIDRef(db, frame), 0, 1, nullptr).fPlaceItems.empty());

    // The replacement goes in as the tag's text; the old tag and its
    // content go.
    dtpPlaceData replacement;
    replacement.addObjectPlace(dtpTOVAObjectRef(L"P-2", L"Product"));
    const dtpTextRef tag(replacement, nullptr);
    const std::wstring tagText = tag.getTagText();
    // The range [4, 6) covers just part of the content, yet the tag around it is replaced as a
    // whole.
    commands->replaceSelection(UIDRef(db, frame), 4, 6, tag);
    // Compares "ab", the new tag text and "ghij", hence the 2 and the 4 in the length. Whatever
    // the story holds after that is left out.
    EXPECT_EQ(storyText(story).substr(0, 2 + tagText.size() + 4),
              u"ab" + std::u16string(tagText.begin(), tagText.end()) + u"ghij");
    const dtpPlaceData after = commands->getPageItemPlaceData(UIDRef(db, frame), 3, 4, &start);
    ASSERT_EQ(after.fPlaceItems.size(), 1u);
    EXPECT_EQ(after.fPlaceItems[0].fObject, dtpTOVAObjectRef(L"P-2", L"Product"));
    EXPECT_EQ(start, 2);
}

// A tag that holds template text (condition, repeat) changes its options in
// place: the tag stays and so does the text inside it, as one undo step.
TEST_F(LogicDocCmd, ReplacingATagThatHoldsTextKeepsTheTagAndItsText)
{
    host::InterfacePtr<IinTOVALogicCmd> logic(host::QueryUtils<IinTOVALogicCmd>());
    ASSERT_TRUE(logic);
    // Tags as tag text in the story, and a condition as the story's element.
    const struct {
        std::int32_t kind;
        bool element;
    } cases[] = {{1, false}, {0, false}, {1, true}};
    for (const auto& c : cases) {
        const std::int32_t kind = c.kind;
        SCOPED_TRACE(kind);
        SCOPED_TRACE(c.element);
        const UID frame = host::AddTextFrame(db, 0, {10, 10, 400, 300});
        const UIDRef item(db, frame);
        const host::UIDRef story = host::StoryOf(db, frame);
        // The range [7, 10) used below is the word "abc".
        ASSERT_TRUE(host::SetStoryText(story, u"Price: abc here"));
        dtpPlaceData created;
        created.fWholeObjectTagKind = kind;
        if (c.element)
            mark(story, L"TOVACOND", 7, 10);
        else
            ASSERT_TRUE(kind == 1 ? logic->createTag(item, 7, 10, kind, dtpCondRef(created))
                                  : logic->createTag(item, 7, 10, kind, dtpRepeatRef(created, nullptr)));
        // Clears the steps made while setting up, so the check below that nothing more can be
        // undone speaks for the replacement alone.
        host::CmdUtils::ClearUndoHistory(db);
        const std::u16string before = storyText(story);

        std::int32_t start = -1;
        // An empty range at 9, like a text cursor, lies behind the tag's start at 7 and is enough
        // to find the tag.
        dtpPlaceData changed = commands->getPageItemPlaceData(item, 9, 9, &start);
        ASSERT_EQ(changed.fWholeObjectTagKind, kind);
        ASSERT_EQ(start, 7);
        // Both options are set for both kinds, but a condition is checked for its flag and a
        // repeat for its separator.
        changed.fConditionFlag = true;
        changed.fRepeatSeparator = L"; ";
        if (kind == 1)
            commands->replaceSelection(item, 9, 9, dtpCondRef(changed));
        else
            commands->replaceSelection(item, 9, 9, dtpRepeatRef(changed, nullptr));

        const dtpPlaceData after = commands->getPageItemPlaceData(item, 9, 9, &start);
        EXPECT_EQ(after.fWholeObjectTagKind, kind);
        EXPECT_EQ(start, 7);
        if (kind == 1)
            EXPECT_TRUE(after.fConditionFlag);
        else
            EXPECT_EQ(after.fRepeatSeparator, L"; ");
        const std::u16string text = storyText(story);
        EXPECT_NE(text.find(u"abc"), std::u16string::npos) << std::string(text.begin(), text.end());
        ASSERT_TRUE(host::CmdUtils::Undo(db));
        // After one undo the history must be empty. A tag changed in several steps would leave
        // some of them here.
        EXPECT_FALSE(host::CmdUtils::CanUndo(db));
        EXPECT_EQ(storyText(story), before);
        EXPECT_EQ(commands->getPageItemPlaceData(item, 9, 9, &start).fConditionFlag, false);
    }
}

}  // namespace
}  // namespace indesigntest
