// Template sections and URL buttons against the TOVA test server: the
// drill's reference types reach its accessory, its attributes fill a URL.
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/model/dtpPageItemButton.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/model/dtpTemplateItem.h"
#include "logic/server/dtpObjectRetrievalService.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/support/model/FakeModel.h"

#include <gtest/gtest.h>

namespace {

using fakes::Kind;

// The parent object these tests share: the sections resolve its references, and the button fills
// its URL from its attributes.
const dtpTOVAObjectRef kSectionDrill(L"P-DRILL", L"Product");

// Fixture that pairs a fake document with a real retrieval service talking to the test server.
// What a test reads back from kit.fModel is therefore the server's answer as the page items stored
// it.
class LiveSections : public servertest::LiveServerTest {
protected:
    void SetUp() override {
        LiveServerTest::SetUp();
        connect(httpServer());
        // install hands back the service that was active before. TearDown must put it back,
        // because fService dies with the fixture and a later test would otherwise reach a
        // destroyed object.
        fPrevious = dtpObjectRetrievalInterface::install(&fService);
        kit.fModel.fModelKinds = true;
        // The counts live in a singleton, so without the reset they would still hold what earlier
        // tests added.
        dtpUpdateCounts::instance().reset();
    }
    void TearDown() override {
        dtpObjectRetrievalInterface::install(fPrevious);
        LiveServerTest::TearDown();
    }
    // An empty referenceType makes an ordinary attribute frame; a filled one makes the frame a
    // section over that reference type.
    fakes::FakeFrame& frame(Kind kind, const std::wstring& attribute, const std::wstring& referenceType) {
        fakes::FakeFrame& added = kit.fModel.add(kind);
        added.fBounds = dtpBounds(0, 0, 40, 30);
        added.fData.fAttribID = dtpAttribID(attribute);
        added.fData.fAttribID.fSourceRef = dtpAttribID::SourceRefID(referenceType, L"");
        added.fData.setContextID(dtpContextID(L"CTX-EN"));
        added.fData.setWorkspaceID(dtpWorkspaceID(L"WS-MAIN"));
        return added;
    }
    std::unique_ptr<dtpPageItem> made(std::uint32_t uid) {
        return createPageItemFromIDData(kit.fModel.identity(uid));
    }
    // The model's base page item over a frame.
    std::unique_ptr<dtpPageItem> base(std::uint32_t uid) {
        return std::make_unique<dtpPageItem>(std::make_unique<fakes::FakePageItemHelper>(kit.fModel, uid));
    }

    fakes::FakeDocumentKit kit;
    dtpObjectRetrievalService fService;
    dtpObjectRetrievalInterface* fPrevious = nullptr;
};

TEST_F(LiveSections, ASectionOfTheDrillsAccessoriesShowsTheBitSet) {
    const std::uint32_t uid = frame(Kind::kGraphic, L"A-NAME", L"RT-ACCESSORY").fUID;
    auto item = base(uid);
    dtpPlaceData placeData;
    placeData.addObjectPlace(kSectionDrill);
    dtpTemplateItem parent;
    std::int64_t count = 0;
    // One accessory is expected, so both the return value and the count are 1 and a single copy is
    // mounted.
    EXPECT_EQ(item->processTemplateSection(placeData, nullptr, &count, &parent), 1);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(item->getMountedItems().size(), 1u);
    const fakes::FakeFrame* copy = kit.fModel.find(item->getMountedItems()[0]->getPageItemIDData());
    EXPECT_EQ(copy->fData.fObject.fObjectID, L"P-BITS");
    // The copy remembers the drill as its parent; its own update needs that to read the references
    // again.
    EXPECT_EQ(copy->fData.fParentObject, kSectionDrill);
    EXPECT_EQ(sHttp->count("obj:getObjectList"), 1);

    // The update reads the references again: the bit set stays in place.
    EXPECT_TRUE(base(copy->fUID)->update(dtpUpdateOptions(false)));
    EXPECT_FALSE(kit.fModel.find(copy->fUID)->fDeleted);
    EXPECT_EQ(kit.fModel.find(copy->fUID)->fData.fObject.fObjectID, L"P-BITS");
}

TEST_F(LiveSections, AnUnknownParentLeavesTheSectionAlone) {
    fakes::FakeFrame& first = frame(Kind::kGraphic, L"A-NAME", L"RT-ACCESSORY");
    first.fData.fParentObject = dtpTOVAObjectRef(L"P-NOSUCH", L"Product");
    first.fData.fSectionInstanceID = 3;
    first.fData.fObject = kSectionDrill;
    fakes::FakeFrame& second = frame(Kind::kGraphic, L"A-NAME", L"RT-ACCESSORY");
    // Copying the whole record gives both frames the same parent, section instance and object, so
    // they count as two frames of one section.
    second.fData = first.fData;
    const std::uint32_t last = second.fUID;
    // A parent that cannot be resolved must not pass for a section without objects: the update
    // reports false, and both frames and the stored object stay.
    EXPECT_FALSE(base(last)->update(dtpUpdateOptions(false)));
    EXPECT_FALSE(kit.fModel.find(first.fUID)->fDeleted);
    EXPECT_FALSE(kit.fModel.find(last)->fDeleted);
    EXPECT_EQ(kit.fModel.find(last)->fData.fObject, kSectionDrill);
}

TEST_F(LiveSections, AURLButtonShowsTheDrillsColours) {
    fakes::FakeFrame& button = frame(Kind::kButton, L"A-COLOUR", L"");
    button.fData.fFrameType = 16;
    // The object is set on the placed position only; the page data's own fObject stays unset.
    button.fPosition.fObject = kSectionDrill;
    const std::uint32_t uid = button.fUID;
    EXPECT_TRUE(made(uid)->update(dtpUpdateOptions(true, true, true)));
    EXPECT_EQ(kit.fModel.find(uid)->fButtonURL, L"green, black");
    EXPECT_EQ(*dtpUpdateCounts::instance().counter(dtpUpdateCounts::kText), 1);
}

}  // namespace
