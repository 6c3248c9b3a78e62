// Publication template re-application: the layer mapping, the section of a
// page, and a run that cannot open the template deletes nothing.
#include "SaveTestSupport.h"

#include "logic/actions/dtpTemplateReapply.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/model/dtpDocumentHelper.h"

namespace actionstest {
namespace {

// Builds a version whose mappings are keyed by template layer, with the context and workspace left
// empty. Because of the key, a template layer listed twice keeps its last document layer; sending
// one layer to two places takes two versions, as in the T to D1 and D2 case below.
dtpVersionDetail version(const std::wstring& id, const std::vector<std::pair<std::wstring, std::wstring>>& mappings)
{
    dtpVersionDetail detail;
    detail.fVersionID = id;
    for (const auto& [templateLayer, documentLayer] : mappings)
        detail.fMappings[templateLayer] = dtpVersionDetail::Mapping(documentLayer, id, dtpContextID(), dtpWorkspaceID());
    return detail;
}

class TemplateReapply : public ActionsTest {
protected:
    std::int32_t frameType(host::IDataBase* db, host::UID frame) const
    {
        return createPageItem(host::UIDRef(db, frame))->getTOVAPageItemData().fFrameType;
    }
    // Reads the holder and writes it back with the new type, so versions and object already on the
    // frame survive.
    void setFrameType(host::IDataBase* db, host::UID frame, std::int32_t type) const
    {
        std::unique_ptr<dtpPageItem> item = createPageItem(host::UIDRef(db, frame));
        dtpTOVAPageItemDataHolder data = item->getTOVAPageItemData();
        data.fFrameType = type;
        item->setTOVAPageItemData(data);
    }
    bool exists(host::IDataBase* db, host::UID frame) const { return db->GetBoss(frame) != nullptr; }
};

// With one version and no mappings, each layer is expected to map to itself, "Layer 1" included.
// With two versions, T collects both targets, D1 maps to itself, and "Layer 1" is expected to be
// absent although the document has it.
TEST_F(TemplateReapply, TheLayerMappingFollowsTheVersions)
{
    using Mapping = dtpReapplyPubTemplateHandler::LayerMapping;
    struct Case {
        const char* name;
        std::vector<std::string> layers;  // besides "Layer 1"
        std::vector<dtpVersionDetail> versions;
        Mapping expected;
    };
    const std::vector<Case> cases = {
        {"one version without mappings", {"A", "B"}, {version(L"V1", {})},
         {{L"A", {L"A"}}, {L"B", {L"B"}}, {L"Layer 1", {L"Layer 1"}}}},
        {"two versions sending T to D1 and D2", {"T", "D1"},
         {version(L"V1", {{L"T", L"D1"}}), version(L"V2", {{L"T", L"D2"}})},
         {{L"T", {L"D1", L"D2"}}, {L"D1", {L"D1"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::IDataBase* db = newDocument("Template.indd", {1}, c.layers);
        inTOVADocumentHelper helper(host::LayoutUtils::GetDocument(db));
        EXPECT_EQ(dtpReapplyPubTemplateHandler::buildLayerMapping(helper, c.versions), c.expected);
    }
}

TEST_F(TemplateReapply, APageTakesItsSectionFromTheTopMostThenLeftMostPlacement)
{
    host::IDataBase* db = newDocument("Sections.indd", {1, 1});
    // placedFrame sets the section and index but not the coordinates, so x and y are written into
    // the position record here to match the frame's place on the page.
    const auto place = [&](int page, double x, double y, const wchar_t* section) {
        const host::UID frame = placedFrame(db, page, {x, y, x + 20, y + 20}, "", {L"V-BASE"},
                                            dtpTOVAObjectRef(L"P-DRILL", L"Product"), section, 1);
        std::unique_ptr<dtpPageItem> item = createPageItem(host::UIDRef(db, frame));
        dtpPlacedPosition position = item->getPlaceData();
        position.fX = x;
        position.fY = y;
        item->setPlaceData(position);
        return frame;
    };
    // On the first page both records have y 50, so x decides and 5 beats 10. On the second both
    // have x 10, so y decides and 20 beats 50. The winner is placed second each time, so taking
    // the first one found would fail.
    place(0, 10, 50, L"S-RIGHT");
    place(0, 5, 50, L"S-LEFT");
    place(1, 10, 50, L"S-LOW");
    place(1, 10, 20, L"S-HIGH");
    // Frame type 1 marks this as a template frame, the kind that a successful run removes.
    const host::UID furniture = host::AddFrame(db, 0, {100, 300, 200, 350});
    setFrameType(db, furniture, 1);
    std::unique_ptr<dtpDocument> document = documentOf(db);

    dtpReapplyPubTemplateHandler& handler = dtpReapplyPubTemplateHandler::instance();
    handler.prepareDocument(*document, false);
    // Fatal, because the next lines index both entries.
    ASSERT_EQ(handler.getPageSections().size(), 2u);
    EXPECT_EQ(handler.getPageSections()[0].fSectionID, L"S-LEFT");
    EXPECT_EQ(handler.getPageSections()[1].fSectionID, L"S-HIGH");
    // Four placements carry the same version and the furniture carries none, so the set has one
    // entry.
    EXPECT_EQ(handler.getVersionIDs(), (std::set<std::wstring>{L"V-BASE"}));
    EXPECT_TRUE(exists(db, furniture));

    // No template opens for the version: the old template frames stay.
    const std::wstring reply = handler.perform(*document);
    EXPECT_EQ(reply, L"Publication Template not found for version V-BASE");
    EXPECT_TRUE(exists(db, furniture));
}

TEST_F(TemplateReapply, ADocumentWithoutVersionsKeepsItsFrames)
{
    host::IDataBase* db = newDocument("NoVersions.indd");
    const host::UID furniture = host::AddFrame(db, 0, {100, 300, 200, 350});
    setFrameType(db, furniture, 1);
    std::unique_ptr<dtpDocument> document = documentOf(db);
    // The only frame carries a type but no version, so the run is expected to stop before deleting
    // anything.
    EXPECT_EQ(dtpReapplyPubTemplateHandler::instance().perform(*document), L"No version found in the document");
    EXPECT_TRUE(exists(db, furniture));
    // A default-constructed document has no helper behind it, which gives a different reply from a
    // real document without versions.
    dtpDocument empty;
    EXPECT_EQ(dtpReapplyPubTemplateHandler::instance().perform(empty), L"Destination document not setup correctly");
    // Checks the stored type as well, so a frame that survived but lost its data would be noticed.
    EXPECT_EQ(frameType(db, furniture), 1);
}

}  // namespace
}  // namespace actionstest
