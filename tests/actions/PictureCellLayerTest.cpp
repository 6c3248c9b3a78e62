// A table with a picture cell placed for the base version from the TOVA test
// server into a story whose frame stands on a layer: the picture's frame is
// marked for the version that owns the layer. The base version maps the
// template's text layer onto the document layer "Text EN", so a placement
// for it puts text there, and nothing is reported. A frame on a layer the
// version does not map ("Layer 1" of a new document, where no placement for
// a version with layer mappings puts anything) is reported as mounted
// unmapped, as the version's layer mapping asks: a document built that way
// is not what placing makes.
#include "SaveTestSupport.h"

#include "host/table/Table.h"
#include "host/text/Text.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "tests/support/DrillTableRows.h"
#include "tests/support/TestPaths.h"

#include <filesystem>

namespace actionstest {
namespace {

class PictureCellLayer : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        // The drill's picture lies where the client looks for it.
        fPlatform.fWorkspace.fUseServerAssetPath = false;
        fPlatform.fWorkspace.fAssetLocation = host::WideString::FromUTF8(fRoot + "/asset-folder").ToWString();
        std::filesystem::create_directories(fRoot + "/asset-folder/assets");
        std::filesystem::copy_file(testsupport::sourceDir() + "/testserver/catalogue/assets/drill.png",
                                   fRoot + "/asset-folder/assets/drill.png",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // The voltage's label gives way to the drill's picture.
    const std::string fPictureRow =
        "rows[1][\"cells\"][0] = {\"content\": \"\", \"references\": [{\"objectTypeID\": \"Asset\", "
        "\"objectID\": \"AS-DRILL\", \"refType\": 1, \"startPos\": 0, \"endPos\": 0, "
        "\"assetReferences\": [[\"RT-MAINIMAGE\", \"AS-DRILL\"]]}]}";

    // The log since it had `mark` characters.
    std::string logSince(std::size_t mark) const {
        const std::string log = outLog();
        return log.substr(std::min(mark, log.size()));
    }
};

TEST_F(PictureCellLayer, APictureCellPlacedOnTheLayerTheVersionMapsIsMarkedForItAndNothingIsReported) {
    struct Case {
        const char* layer;
        int reported;  // "isn't mapped but mounted?" lines
    };
    int n = 0;
    for (const Case& c : {Case{"Text EN", 0}, Case{"Layer 1", 1}}) {
        SCOPED_TRACE(c.layer);
        ASSERT_TRUE(sHttp->reset());
        const auto rows = testsupport::drillTableRowsChanged(fPictureRow);
        ASSERT_EQ(rows.status, 0) << rows.out;
        ASSERT_EQ(sHttp->control("POST", "/uiviews", rows.out).status, 200) << rows.out;
        host::IDataBase* db = newDocument("picture-cell-" + std::to_string(++n) + ".indd", {1}, {"Text EN"});
        ASSERT_TRUE(db);
        const host::UID frame = host::AddTextFrame(db, 0, {36, 36, 576, 756}, 1, 12, c.layer);
        // Marked for the base version, as a placement marks its frames.
        std::unique_ptr<dtpPageItem> item = createPageItem(host::UIDRef(db, frame));
        dtpTOVAPageItemDataHolder data = item->getTOVAPageItemData();
        data.fVersions = {L"V-BASE"};
        item->setTOVAPageItemData(data);
        const host::UIDRef story = host::StoryOf(db, frame);
        ASSERT_TRUE(host::SetStoryText(story, u"Specs: <TOVATABLE TT=\"TT-SPECS\" O=\"P-DRILL\" OT=\"Product\" "
                                              u"C=\"CTX-EN\" W=\"WS-MAIN\" VO=\"V-BASE\" />"));

        const std::size_t mark = outLog().size();
        host::InterfacePtr<IinTOVALogicDocCmd> commands(host::LayoutUtils::GetDocument(db));
        ASSERT_TRUE(commands->update(dtpUpdateOptions(false), host::UIDRef()));

        const std::string logged = logSince(mark);
        EXPECT_EQ(occurrences(logged, "isn't mapped but mounted?"), c.reported) << logged;
        EXPECT_EQ(occurrences(logged, "Layer " + std::string(c.layer) + " isn't mapped but mounted?, 2"), c.reported)
            << logged;
        // The picture stands in its cell either way, marked for the base version.
        const std::vector<host::UID> tables = host::InterfacePtr<host::ITableList>(story)->GetTables();
        ASSERT_EQ(tables.size(), 1u) << logged;
        host::InterfacePtr<host::ITableModel> table(db, tables.front());
        host::InterfacePtr<host::ITextModel> text(story);
        const std::u16string cell = text->GetText(table->GetCellTextStart({1, 0}), table->GetCellTextLength({1, 0}));
        ASSERT_NE(cell.find(u'\uFFFC'), std::u16string::npos) << "the picture's frame stands in the cell";
        host::UID pictureFrame;
        for (host::UID owned : text->GetOwnedItems(table->GetCellTextStart({1, 0}), table->GetCellTextLength({1, 0})))
            if (host::InterfacePtr<host::IInlineData>(db, owned))
                if (host::InterfacePtr<host::IHierarchy> inline_{host::UIDRef(db, owned)};
                    inline_ && inline_->GetChildCount() == 1)
                    pictureFrame = inline_->GetChildUID(0);
        ASSERT_TRUE(pictureFrame.IsValid());
        const dtpTOVAPageItemDataHolder picture = createPageItem(host::UIDRef(db, pictureFrame))->getTOVAPageItemData();
        EXPECT_EQ(picture.fMountVersion, L"V-BASE");
        EXPECT_EQ(picture.fMountContextID.fID, L"CTX-EN");

        // Another user adds a row; the user's update that tries the tables'
        // content lays the table out again, its picture too (the question is
        // answered OK): on the mapped layer still nothing is reported.
        const auto added = testsupport::drillTableRowsChanged(
            fPictureRow + "\nrows.insert(5, {\"cells\": [{\"content\": \"Speed\"}, {\"content\": \"1500 rpm\"}]})");
        ASSERT_EQ(added.status, 0) << added.out;
        ASSERT_EQ(sHttp->control("POST", "/uiviews", added.out).status, 200) << added.out;
        dtpUpdateOptions tryContent(false);
        tryContent.fTryTableContent = true;
        const std::size_t again = outLog().size();
        ASSERT_TRUE(commands->update(tryContent, host::UIDRef()));
        EXPECT_EQ(fAsking.fQuestions.size(), static_cast<std::size_t>(n)) << "the update asks before laying out again";
        const std::string relaid = logSince(again);
        EXPECT_EQ(occurrences(relaid, "isn't mapped but mounted?"), c.reported) << relaid;
        EXPECT_EQ(occurrences(relaid, "software assert"), 0) << relaid;
        const std::vector<host::UID> after = host::InterfacePtr<host::ITableList>(story)->GetTables();
        ASSERT_EQ(after.size(), 1u) << relaid;
        EXPECT_EQ(host::InterfacePtr<host::ITableModel>(db, after.front())->GetTotalRows().count, 8);
        host::DocUtils::CloseDocument(host::LayoutUtils::GetDocument(db));
    }
}

}  // namespace
}  // namespace actionstest
