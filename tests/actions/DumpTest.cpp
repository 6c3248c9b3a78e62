// The document dump: byte for byte against hand-checked files, on the model's
// fakes and on stand-in host documents.
#include "logic/actions/dtpDumpDocumentWriter.h"
#include "logic/indesign/commands/inTOVALogicSeams.h"
#include "tests/indesign/IndesignTestSupport.h"
#include "tests/model/ModelTestSupport.h"

#include "host/Builder.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using fakes::Kind;

// Binary mode keeps line ends as stored, which a byte comparison needs. A file that cannot be
// opened gives an empty string, so the comparison fails instead of the read.
std::string golden(const std::string& name)
{
    std::ifstream in(testsupport::sourceDir() + "/tests/actions/golden/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string dump(dtpDocument& document, bool writeIDs)
{
    std::ostringstream out;
    inTOVALogicSeams::instance().dumpDocument(out, writeIDs ? 1 : 0, document);
    return out.str();
}

class FakeDump : public ModelTest {
protected:
    // The tests below search outLog() for contract failures, so the writer's own source is named
    // as a further log category.
    std::vector<const char*> moreCategories() const override { return {"logic/actions/dtpDumpDocumentWriter.cpp"}; }
    FakeDump()
    {
        model.fPages = 2;
        model.fLayers = {L"Layer 1", L"Locked"};
        model.fLockedLayers = {L"Locked"};
    }
    fakes::FakeFrame& frame(Kind kind, std::int32_t page, dtpBounds bounds, const std::wstring& layer = L"Layer 1")
    {
        fakes::FakeFrame& added = model.add(kind, page, layer);
        added.fBounds = bounds;
        return added;
    }
};

TEST_F(FakeDump, ItemsComeInReadingOrderWhateverTheIteratorsOrder)
{
    // Added, and so walked, from the back of the document to its front.
    frame(Kind::kGraphic, 1, {10, 20, 30, 40});
    // The item of the second page (index 1) was added first, so a dump in the order added would
    // put it ahead of the three on page 0.
    frame(Kind::kText, 0, {50, 200, 100, 250});
    frame(Kind::kText, 0, {60, 100, 90, 150}, L"Locked");
    frame(Kind::kGraphic, 0, {10, 100, 40, 150});
    EXPECT_EQ(dump(document, true), golden("fake-ids.xml"));
    EXPECT_EQ(dump(document, false), golden("fake-no-ids.xml"));
    const std::string logged = outLog();
    EXPECT_EQ(logged.find("contract failure"), std::string::npos);
    EXPECT_EQ(logged.find("not in cache"), std::string::npos);
}

TEST_F(FakeDump, TheReadingOrderIsStrictForAnyTwoItems)
{
    // Same page, same place: only the identities tell them apart.
    frame(Kind::kGraphic, 0, {10, 10, 20, 20});
    frame(Kind::kGraphic, 0, {10, 10, 20, 20});
    frame(Kind::kText, 0, {10, 10, 20, 20});
    std::ostringstream out;
    dtpDumpDocumentWriter writer(out, true, document);
    std::vector<std::unique_ptr<dtpPageItem>> items;
    for (std::uint32_t uid = 1; uid <= 3; ++uid)
        items.push_back(fakes::makePageItem(model, uid));
    for (auto& a : items)
        for (auto& b : items)
            if (a != b) {
                // Exactly one of the two answers may be true. Both true or both false for
                // different items would leave a sort without a definite order, so the result could
                // change with the order of the input.
                EXPECT_NE(writer.isItemAAboveB(a.get(), b.get()), writer.isItemAAboveB(b.get(), a.get()));
            }
    EXPECT_EQ(outLog().find("contract failure"), std::string::npos);
}

class HostDump : public indesigntest::HostBindingTest {
protected:
    void SetUp() override
    {
        // The base runs first, then the logic is registered, both before a test wraps a host
        // document in inTOVADocumentHelper.
        HostBindingTest::SetUp();
        inTOVALogicRegistry::ensureRegistered();
    }
};

TEST_F(HostDump, TwoPagesALockedLayerAnAnchoredItemAndAGroup)
{
    host::IDataBase* db =
        host::DocumentBuilder().FacingPages(false).PageSize(300, 200).Spreads({1, 1}).Layer("Locked").Build();
    ASSERT_NE(db, nullptr);
    const host::UID text = host::AddTextFrame(db, 0, {10, 10, 210, 60});
    ASSERT_TRUE(host::SetStoryText(host::StoryOf(db, text), u"Hello"));
    // Position 5 is the end of Hello, whose characters are 0 to 4, so the text has to be set
    // first.
    ASSERT_NE(host::AddInlineFrame(host::StoryOf(db, text), 5, 20, 10), host::kInvalidUID);
    host::AddFrame(db, 0, {10, 100, 110, 160}, "Locked");
    host::UIDList members(db);
    // The right frame (x 70) is appended before the left one (x 10), so the group's member order
    // is not the order from left to right.
    members.Append(host::AddFrame(db, 1, {70, 10, 120, 60}));
    members.Append(host::AddFrame(db, 1, {10, 10, 60, 60}));
    ASSERT_EQ(host::LayoutCmds::Group(members), host::kSuccess);
    // Locked last, once its frame is in place and the grouping is done.
    ASSERT_EQ(host::LayoutCmds::LockLayer(host::UIDRef(db, host::LayerUID(db, "Locked")), true), host::kSuccess);

    // The document takes over the helper and is dumped twice, with IDs and without.
    dtpDocument document(std::make_unique<inTOVADocumentHelper>(host::LayoutUtils::GetDocument(db)));
    EXPECT_EQ(dump(document, true), golden("host-ids.xml"));
    EXPECT_EQ(dump(document, false), golden("host-no-ids.xml"));
}

}  // namespace
