// TOVAREF: values written in place of the tag, the placed value, the
// empty-value rules, and the tag's queries and update records.
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/tags/dtpQueryHolder.h"
#include "logic/server/dtpObjectDetailSelector.h"
#include "logic/tags/dtpTextRef.h"
#include "logic/model/dtpPageItemAssetNew.h"
#include "tests/support/model/FakeAssetHelpers.h"
#include "tests/tags/TagsTestSupport.h"

using namespace tagstest;

namespace {

std::wstring ref(const std::wstring& object, const std::wstring& keys = L"")
{
    return L"<TOVAREF A=\"A-NAME\" " + keys + (keys.empty() ? L"" : L" ") + L"O=\"" + object +
           L"\" OT=\"Product\" />";
}

class TextRef : public TagTest {};

}  // namespace

TEST_F(TextRef, LiteralTagBecomesMarkWithPlacedValue)
{
    fRetrieval.set(L"P-1", L"A-NAME", {L"Drill"});
    setStory(L"Name: " + ref(L"P-1") + L".");
    ASSERT_TRUE(run());
    EXPECT_EQ(fStory.structure(), L"Name: [TOVAREF:Drill].");
    EXPECT_EQ(markTag(L"TOVAREF").getAttributeRef(L"PV"), L"Drill");
    EXPECT_EQ(counter(dtpUpdateCounts::kText), 1);

    // The same value again changes and counts nothing.
    const std::wstring text = fStory.fText;
    ASSERT_TRUE(run());
    EXPECT_EQ(fStory.fText, text);
    EXPECT_EQ(counter(dtpUpdateCounts::kText), 1);

    // A new value replaces the mark's content.
    fRetrieval.set(L"P-1", L"A-NAME", {L"Hammer drill"});
    ASSERT_TRUE(run());
    EXPECT_EQ(fStory.structure(), L"Name: [TOVAREF:Hammer drill].");
    EXPECT_EQ(markTag(L"TOVAREF").getAttributeRef(L"PV"), L"Hammer drill");
    EXPECT_EQ(counter(dtpUpdateCounts::kText), 2);
}

TEST_F(TextRef, PriceSeparatorAndExportForms)
{
    dtpXMLElement element;
    element.parse(L"<TOVAREF A=\"orvik.pseudoPriceMinQuantity\" />");
    const dtpTextRef price(element, nullptr);
    EXPECT_EQ(price.getAttributeRef(L"A"), L"Price");
    EXPECT_EQ(price.getAttributeRef(L"TP"), L"2");

    // "RS" of a backslash and n joins with paragraph returns.
    fRetrieval.set(L"P-1", L"A-NAME", {L"green", L"black"});
    setStory(ref(L"P-1", L"RS=\"\\n\""));
    ASSERT_TRUE(run());
    EXPECT_EQ(fStory.shown(), L"green\rblack");

    // Export data: "PV" holds the digest of the UTF-8 bytes and the text.
    fRetrieval.fExports[L"P-2"] = L"Gr\u00f6\u00dfe";
    setStory(L"<TOVAREF A=\"orvik.pseudoExportData\" O=\"P-2\" OT=\"Product\" />");
    dtpUpdateCounts::instance().reset();
    ASSERT_TRUE(run());
    EXPECT_EQ(markTag(L"TOVAREF").getAttributeRef(L"PV"), L"d248453369cf82a6a64617f1357089c5Gr\u00f6\u00dfe");
    EXPECT_EQ(fStory.shown(), L"Gr\u00f6\u00dfe");
    ASSERT_TRUE(run());
    EXPECT_EQ(counter(dtpUpdateCounts::kText), 1);

    // splitValue cuts at the separator, keeping empty pieces but a last one.
    fStory = fakes::FakeStory();
    const dtpTextRef split = [] {
        dtpXMLElement e;
        e.parse(L"<TOVAREF RS=\";\" />");
        return dtpTextRef(e, nullptr);
    }();
    EXPECT_EQ(split.splitValue(L"a;;b;"), (std::vector<std::wstring>{L"a", L"", L"b"}));
    EXPECT_TRUE(split.splitValue(L"").empty());
}

TEST_F(TextRef, EmptyValues)
{
    // The default text is shown.
    setStory(L"x" + ref(L"P-9", L"TF=\"n/a\"") + L"y");
    ASSERT_TRUE(run());
    EXPECT_EQ(fStory.structure(), L"x[TOVAREF:n/a]y");

    // Without "TF" and "DB" the literal tag stays as it is.
    setStory(L"x" + ref(L"P-9") + L"y");
    const std::wstring literal = fStory.fText;
    ASSERT_TRUE(run());
    EXPECT_EQ(fStory.fText, literal);

    // "DB" = 1: one character and the escaped tag go into "DELT", an empty mark stays.
    setStory(L"ab" + ref(L"P-9", L"DB=\"1\" RS=\"\\n\"") + L"c");
    ASSERT_TRUE(run());
    EXPECT_EQ(fStory.structure(), L"a[TOVAREF:]c");
    const std::wstring kept = markTag(L"TOVAREF").getAttributeRef(L"DELT");
    EXPECT_EQ(kept.substr(0, 10), L"b\\<TOVAREF");
    EXPECT_NE(kept.find(L"RS=\"\\\\n\""), std::wstring::npos) << kept;

    // Still empty: the mark stays; with a value the text is back and processed.
    ASSERT_TRUE(run());
    EXPECT_EQ(fStory.structure(), L"a[TOVAREF:]c");
    fRetrieval.set(L"P-9", L"A-NAME", {L"one", L"two"});
    ASSERT_TRUE(run());
    EXPECT_EQ(fStory.structure(), L"ab[TOVAREF:one\rtwo]c");
    const dtpXMLElement& restored = markTag(L"TOVAREF");
    EXPECT_FALSE(restored.hasAttribute(L"DELT"));
    // The kept tag came back with its backslash: still a paragraph return.
    EXPECT_EQ(restored.getAttributeRef(L"RS"), L"\\n");

    // A resolved tag whose value is gone turns back into its literal text, keys intact.
    fRetrieval.set(L"P-8", L"A-NAME", {L"eight"});
    setStory(ref(L"P-8", L"RS=\"\\n\""));
    ASSERT_TRUE(run());
    fRetrieval.fValues.erase({L"P-8", L"A-NAME"});
    ASSERT_TRUE(run());
    EXPECT_TRUE(fStory.fMarks.empty());
    EXPECT_NE(fStory.shown().find(L"RS=\"\\n\""), std::wstring::npos) << fStory.shown();
}

TEST_F(TextRef, QueriesAndUpdateRecords)
{
    for (const wchar_t* id : {L"P-1", L"P-2", L"P-3"})
        fRetrieval.set(id, L"A-NAME", {std::wstring(L"name of ") + id});
    setStory(ref(L"P-1", L"C=\"CTX\" W=\"WS\" VO=\"V1\"") + L", " + ref(L"P-2", L"C=\"CTX\" W=\"WS\"") + L", " +
             ref(L"P-3", L"C=\"CTX\" W=\"WS\" VO=\"V2\""));
    frame().fPosition.fPlannedPageID = L"PL-7";
    ASSERT_TRUE(run());

    dtpQueryHolder queries;
    dtpFrameUpdateDataManipulator manipulator;
    dtpObjectRefSet objects;
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    dtpPageItemText& text = item();
    std::unique_ptr<dtpTOVATextIterator> iterator = createTextIterator(*text.getPageItemTextHelper());
    while (iterator->next() != 0) {
        bool excluded = false;
        std::unique_ptr<dtpRef> tag;
        createRefHandler(tag, &text, iterator.get(), excluded, nullptr);
        ASSERT_TRUE(tag);
        tag->addDBQueryTo(queries, iterator.get(), &text, false);
        tag->collectObjectRefs(objects, iterator.get(), &text);
        ranges.emplace_back(iterator->getOffset(), iterator->getPosition());
        tag->getUpdateData(manipulator, queries, iterator.get(), &text, iterator->getOffset(), false);
    }
    const std::vector<dtpObjectDetailRequest> requests = queries.getRequests();
    ASSERT_EQ(requests.size(), 3u);
    for (const dtpObjectDetailRequest& request : requests) {
        EXPECT_EQ(request.fPlanID, L"PL-7");
        ASSERT_TRUE(request.findSelector());
        EXPECT_EQ(request.findSelector()->fAttribs, std::set<dtpAttribID>{dtpAttribID(L"A-NAME")});
    }
    EXPECT_EQ(objects.size(), 3u);

    std::vector<std::pair<std::int64_t, std::int64_t>> recorded;
    for (const auto& list : manipulator.getData().updateLists)
        for (const dtpAttributeUpdateData& record : list.second) {
            recorded.emplace_back(record.start, record.end);
            EXPECT_EQ(record.dataValue, L"name of " + list.first.object.fObjectID);
        }
    std::sort(recorded.begin(), recorded.end());
    EXPECT_EQ(recorded, ranges);
    // Two versions in one frame: the first stays, one alert.
    EXPECT_EQ(manipulator.getData().version, L"V1");
    EXPECT_EQ(fPlatform.alertsWith(L"frame has > 1 version."), 1);
}

TEST_F(TextRef, VariantInfoOfThePlannedPage)
{
    dtpObjectDetail page;
    page.fStatus = L"OK";
    dtpPlanVariant plan;
    for (const wchar_t* name : {L"var-1", L"var-2"}) {
        dtpPlanVariant price;
        price.fName = name;
        price.fInfo = std::wstring(L"info of ") + name;
        plan.fPriceVariants.push_back(price);
    }
    page.fPagePlan.fPlanVariants.push_back(plan);
    fRetrieval.fDetails[L"PL-1"] = page;
    frame().fPosition.fPlannedPageID = L"PL-1";
    setStory(L"<TOVAREF A=\"orvik.pseudoVariantInfo\" C=\"CTX\" O=\"P-1\" OT=\"Product\" VO=\"var-2\" />");
    ASSERT_TRUE(run());
    EXPECT_EQ(fStory.shown(), L"info of var-2");
    ASSERT_FALSE(fRetrieval.fDetailRequests.empty());
    EXPECT_EQ(fRetrieval.fDetailRequests.front(), createPlannedPageObjectRef(L"PL-1"));
}

TEST_F(TextRef, QuestionsOfEnclosingTags)
{
    const auto tag = [](const wchar_t* text) {
        dtpXMLElement element;
        element.parse(text);
        return dtpTextRef(element, nullptr);
    };
    EXPECT_TRUE(tag(L"<TOVAREF A=\"A-NAME\" />").isPlainAttributeRef());
    EXPECT_FALSE(tag(L"<TOVAREF A=\"A-PRICE\" PN=\"2\" />").isPlainAttributeRef());
    EXPECT_FALSE(tag(L"<TOVAREF A=\"A-NAME\" TN=\"T-UPPER\" />").isPlainAttributeRef());
    EXPECT_FALSE(tag(L"<TOVAREF A=\"A-NAME\" DELT=\"x\" />").isPlainAttributeRef());
    EXPECT_FALSE(tag(L"<TOVAREF A=\"orvik.pseudoObjectID\" />").isPlainAttributeRef());

    setStory(L"");
    dtpTextRef withDefault = tag(L"<TOVAREF A=\"A-NAME\" O=\"P-1\" OT=\"Product\" TF=\"-\" />");
    EXPECT_TRUE(withDefault.hasValue(&item()));
    EXPECT_EQ(fRetrieval.fReads, 0);
    dtpTextRef unknown = tag(L"<TOVAREF A=\"A-NAME\" O=\"P-1\" OT=\"Product\" />");
    EXPECT_FALSE(unknown.hasValue(&item()));
    dtpObjectRefSet objects;
    tag(L"<TOVAREF A=\"A-NAME\" />").collectObjectRefs(objects, nullptr, nullptr);
    EXPECT_TRUE(objects.empty());
    EXPECT_FALSE(tag(L"<TOVAREF />").hasCompleteVersion());
    EXPECT_TRUE(tag(L"<TOVAREF A=\"A-NAME\" />").hasCompleteVersion());
}

namespace {

// Makes new asset frames with a recording creation helper.
class InlineAssetFactory : public fakes::FakeFactory {
public:
    InlineAssetFactory(fakes::FakeDocumentModel& model, fakes::AssetFrames& frames, fakes::AssetCreation& creation)
        : FakeFactory(model), fFrames(frames), fCreation(creation) {}
    std::unique_ptr<dtpPageItem> createPageItemAssetNew() override
    {
        return std::make_unique<dtpPageItemAssetNew>(fakes::makeRecordingAssetNewHelper(fFrames, fCreation));
    }
    fakes::AssetFrames& fFrames;
    fakes::AssetCreation& fCreation;
};

}  // namespace

// Each asset of the value becomes an inline frame after the tag's start.
TEST_F(TextRef, InlineAssetsArePlacedAfterTheTag)
{
    fakes::AssetFrames frames(fKit.fModel);
    fakes::AssetCreation creation;
    InlineAssetFactory factory(fKit.fModel, frames, creation);
    fRetrieval.set(L"P-1", L"A-NAME", {L"Drill"});
    dtpAttributeValue& value = fRetrieval.fValues[{L"P-1", L"A-NAME"}];
    value.fAssets.resize(2);
    value.fAssets[0].fRefObject = product(L"IMG-1");
    value.fAssets[1].fRefObject = product(L"IMG-2");
    setStory(L"Name: " + ref(L"P-1") + L".");
    ASSERT_TRUE(run());
    EXPECT_EQ(creation.fInlineCreates, 2);
    EXPECT_EQ(creation.fIndex, 8);
    EXPECT_EQ(creation.fTextUID, fUID);
    // The frames stand in place of the value's text.
    EXPECT_EQ(fStory.structure(), L"Name: [TOVAREF:].");
}

// The write-back records what the text shows of each value; an image value
// shows no text of its own and is not recorded, while a text value the user
// emptied is.
TEST_F(TextRef, WriteBackRecordsTextValuesOnly)
{
    fakes::AssetFrames frames(fKit.fModel);
    fakes::AssetCreation creation;
    InlineAssetFactory factory(fKit.fModel, frames, creation);
    fRetrieval.set(L"P-1", L"A-NAME", {});
    fRetrieval.fValues[{L"P-1", L"A-NAME"}].fAssets.resize(1);
    fRetrieval.set(L"P-2", L"A-NAME", {L"Saw"});
    fRetrieval.set(L"P-3", L"A-NAME", {L"Hose"});
    const std::wstring keys = L"C=\"CTX\" W=\"WS\"";
    setStory(ref(L"P-1", keys) + L", " + ref(L"P-2", keys) + L", " + ref(L"P-3", keys));
    ASSERT_TRUE(run());
    ASSERT_EQ(creation.fInlineCreates, 1);
    const fakes::StoryMark* hose = fStory.marks(L"TOVAREF").back();
    fStory.erase(hose->fFirst + 1, hose->fLast);  // the user deletes the hose's name

    dtpQueryHolder queries;
    dtpFrameUpdateDataManipulator manipulator;
    dtpPageItemText& text = item();
    std::unique_ptr<dtpTOVATextIterator> iterator = createTextIterator(*text.getPageItemTextHelper());
    while (iterator->next() != 0) {
        bool excluded = false;
        std::unique_ptr<dtpRef> tag;
        createRefHandler(tag, &text, iterator.get(), excluded, nullptr);
        ASSERT_TRUE(tag);
        tag->getUpdateData(manipulator, queries, iterator.get(), &text, iterator->getOffset(), true);
    }
    std::map<std::wstring, std::wstring> recorded;
    for (const auto& list : manipulator.getData().updateLists)
        for (const dtpAttributeUpdateData& record : list.second)
            recorded[list.first.object.fObjectID] = record.dataValue;
    EXPECT_EQ(recorded, (std::map<std::wstring, std::wstring>{{L"P-2", L"Saw"}, {L"P-3", L""}}));
}
