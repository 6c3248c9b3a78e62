// TOVAREF against the TOVA test server: values read through the retrieval
// service, multi-values joined with the conversion table's "multisep".
#include "logic/core/dtpInstallable.h"
#include "logic/server/dtpObjectRetrievalService.h"
#include "tests/tags/TagsTestSupport.h"

using namespace tagstest;

namespace {

class LiveTextRef : public servertest::LiveServerTest {
protected:
    void SetUp() override
    {
        LiveServerTest::SetUp();
        connect(httpServer());
        dtpUpdateCounts::instance().reset();
        fUID = fKit.fModel.add(fakes::Kind::kText).fUID;
    }
    void TearDown() override
    {
        fItem.reset();
        LiveServerTest::TearDown();
    }
    bool run(const std::wstring& story)
    {
        fStory = fakes::FakeStory(story);
        fItem = fakes::makeStoryTextItem(fKit.fModel, fUID, fStory);
        return processAll(*fItem);
    }
    static std::wstring ref(const std::wstring& attribute, const std::wstring& keys = L"")
    {
        return L"<TOVAREF A=\"" + attribute + L"\" C=\"CTX-EN\" O=\"P-DRILL\" OT=\"Product\" " + keys +
               (keys.empty() ? L"" : L" ") + L"W=\"WS-MAIN\" />";
    }

    fakes::FakeDocumentKit fKit;
    fakes::FakeStory fStory;
    std::uint32_t fUID = 0;
    std::unique_ptr<dtpPageItemText> fItem;
    dtpObjectRetrievalService fService;
    dtpScopedInstall<dtpObjectRetrievalInterface> fInstall{fService};
};

}  // namespace

TEST_F(LiveTextRef, ValuesFromTheServer)
{
    ASSERT_TRUE(run(L"Model: " + ref(L"A-NAME")));
    EXPECT_EQ(fStory.structure(), L"Model: [TOVAREF:Cordless drill CD-18]");
    EXPECT_EQ(fStory.marks(L"TOVAREF")[0]->fTag.getAttributeRef(L"PV"), L"Cordless drill CD-18");
    EXPECT_EQ(*dtpUpdateCounts::instance().counter(dtpUpdateCounts::kText), 1);
    EXPECT_GE(count("obj:getObjectList"), 1);

    // A second pass with the same value counts nothing.
    const std::wstring text = fStory.fText;
    ASSERT_TRUE(processAll(*fItem));
    EXPECT_EQ(fStory.fText, text);
    EXPECT_EQ(*dtpUpdateCounts::instance().counter(dtpUpdateCounts::kText), 1);
}

TEST_F(LiveTextRef, MultiValuesJoinWithTheSeparator)
{
    ASSERT_TRUE(run(ref(L"A-COLOUR")));
    EXPECT_EQ(fStory.shown(), L"green / black");
    EXPECT_EQ(count("conv:getConvDetail"), 1);
    ASSERT_TRUE(run(ref(L"A-COLOUR", L"RS=\"\\n\"")));
    EXPECT_EQ(fStory.shown(), L"green\rblack");
    // An object the server does not know shows the default text.
    ASSERT_TRUE(run(L"<TOVAREF A=\"A-NAME\" C=\"CTX-EN\" O=\"P-NONE\" OT=\"Product\" TF=\"-\" W=\"WS-MAIN\" />"));
    EXPECT_EQ(fStory.shown(), L"-");
}
