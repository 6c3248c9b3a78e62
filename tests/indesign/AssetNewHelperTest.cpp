/*
 * Creates new asset frames through inTOVAPageItemAssetNewHelper, either located on a layer or
 * anchored inline in a story. The located path needs setLocation, setDocument and setLayer before
 * create. The inline calls, createInline and makeInline, take a text item and a character position
 * instead, and createInline refuses a helper that has a location. On both paths getNewFrame then
 * gives the frame made, which the tests measure in the document. The fixture supplies the document
 * and counts page items, so that a refused or repeated create can be seen to add nothing.
 */
#include "AssetTestSupport.h"

#include "host/Database.h"
#include "host/LayoutCmds.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/pageitems/inTOVAPageItemAssetNewHelper.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpPageItem.h"

namespace indesigntest {
namespace {

using host::UID;
using host::UIDRef;

class AssetNewHelper : public AssetFrames {
protected:
    void SetUp() override {
        AssetFrames::SetUp();
        // The document wraps db, so the base SetUp must have built the database first.
        document = std::make_unique<dtpDocument>(
            std::make_unique<inTOVADocumentHelper>(host::LayoutUtils::GetDocument(db)));
    }
    std::size_t itemCount() { return host::LayoutUtils::AllPageItems(db).size(); }
    // A pasteboard rectangle on the first page.
    dtpBounds onFirstPage(double left, double top, double right, double bottom) {
        // The helper takes pasteboard coordinates, so the page's own corner is added to numbers
        // that are relative to the page.
        const host::PMRect page = host::Geometry::GetBoundsInPasteboard(host::PageRef(db, 0));
        return dtpBounds(page.left + left, page.top + top, page.left + right, page.top + bottom);
    }

    std::unique_ptr<dtpDocument> document;
};

// An edge at or before its opposite one is moved to 18 points after it: left 10 gives right 28,
// whether right was 10 or 5. setLocation still answers true, so a caller learns of the correction
// only from the alert or from getBounds.
TEST_F(AssetNewHelper, ARectangleWithoutSizeIsReportedAndGets18Points) {
    struct Case {
        const char* what;
        dtpBounds bounds;
        double right, bottom;
        int alerts;
    } cases[] = {
        {"no width", {10, 10, 10, 40}, 28, 40, 1},
        {"right before left", {10, 10, 5, 40}, 28, 40, 1},
        {"no height", {10, 10, 50, 10}, 50, 28, 1},
        {"both sizes", {10, 10, 50, 40}, 50, 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Alerts pile up on the platform from row to row, so without this the count would include
        // earlier rows.
        fPlatform.fAlerts.clear();
        inTOVAPageItemAssetNewHelper helper;
        EXPECT_TRUE(helper.setLocation(c.bounds));
        EXPECT_EQ(errorAlerts(), c.alerts);
        EXPECT_EQ(helper.getBounds().fRight, c.right);
        EXPECT_EQ(helper.getBounds().fBottom, c.bottom);
    }
    // The frame made from a corrected rectangle is 18 points wide.
    inTOVAPageItemAssetNewHelper helper;
    const dtpBounds r = onFirstPage(10, 10, 10, 40);
    helper.setLocation(r);
    ASSERT_TRUE(helper.setDocument(*document));
    helper.setLayer(L"Layer 1", false);
    ASSERT_TRUE(helper.create());
    const host::PMRect made = inTOVAPageItemHelper::getPasteboardBounds(helper.getNewFrame());
    EXPECT_NEAR(made.Width(), 18, 1e-9);
    EXPECT_NEAR(made.Height(), 30, 1e-9);
    EXPECT_NEAR(made.left, r.fLeft, 1e-9);
}

// Adds one requirement at a time to the same helper and calls create again. A refused create
// leaves neither a frame nor a layer behind, and the helper can still be used once the missing
// part is set.
TEST_F(AssetNewHelper, CreateNeedsALocationADocumentAndALayerAndRunsOnce) {
    const std::size_t start = itemCount();
    inTOVAPageItemAssetNewHelper helper;
    EXPECT_EQ(helper.getNewAssetHelper(), nullptr);
    EXPECT_EQ(helper.getNewPageItemHelper(), nullptr);
    helper.setLocation(onFirstPage(10, 10, 110, 60));
    ASSERT_TRUE(helper.setDocument(*document));
    EXPECT_FALSE(helper.create());  // no layer name
    helper.setLayer(L"Pictures", false);
    EXPECT_FALSE(helper.create());  // no such layer, none made
    EXPECT_EQ(itemCount(), start);
    EXPECT_FALSE(host::LayerUID(db, "Pictures").IsValid());

    // The second argument allows a missing layer to be made; with false, as above, create fails
    // instead.
    helper.setLayer(L"Pictures", true);
    ASSERT_TRUE(helper.create());
    EXPECT_TRUE(host::LayerUID(db, "Pictures").IsValid());
    EXPECT_EQ(itemCount(), start + 1);
    EXPECT_TRUE(helper.create());  // again: nothing more
    EXPECT_EQ(itemCount(), start + 1);
    std::unique_ptr<dtpPageItemAssetHelper> asset = helper.getNewAssetHelper();
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(dynamic_cast<inTOVAPageItemAssetHelper*>(asset.get())->getUIDRef(), helper.getNewFrame());
    std::unique_ptr<dtpPageItemHelper> item = helper.getNewPageItemHelper();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getLayerName(), L"Pictures");

    // A locked layer takes no frame.
    inTOVAPageItemAssetNewHelper locked;
    locked.setLocation(onFirstPage(10, 100, 110, 160));
    locked.setDocument(*document);
    // The layer exists by now, so false is enough here; what stops create is the lock set on the
    // next line.
    locked.setLayer(L"Pictures", false);
    ASSERT_EQ(host::LayoutCmds::LockLayer(UIDRef(db, host::LayerUID(db, "Pictures")), true), host::kSuccess);
    EXPECT_FALSE(locked.create());
}

// Position 7 of "Before after" lies just before the second word, so the anchor character U+FFFC
// goes between the space and "after". The repeated call answers true but adds no second anchor.
// The closing \r in the expected text is the story's own paragraph end.
TEST_F(AssetNewHelper, AnInlineFrameIsAnchoredInTheStory) {
    const UID text = host::AddTextFrame(db, 0, {0, 0, 300, 200});
    const UIDRef story = host::StoryOf(db, text);
    ASSERT_TRUE(host::SetStoryText(story, u"Before after"));
    std::unique_ptr<dtpPageItem> textItem = createPageItem(UIDRef(db, text));
    ASSERT_NE(textItem, nullptr);

    inTOVAPageItemAssetNewHelper helper;
    ASSERT_TRUE(helper.createInline(*textItem, 7, 30, 20));
    EXPECT_TRUE(helper.createInline(*textItem, 7, 30, 20));  // once
    host::InterfacePtr<host::ITextModel> model(story);
    EXPECT_EQ(model->GetText(0, model->TotalLength()), std::u16string(u"Before \uFFFCafter\r"));
    host::InterfacePtr<host::IPageItemTypeUtils> types(host::QueryUtils<host::IPageItemTypeUtils>());
    EXPECT_TRUE(types->IsInline(helper.getNewFrame()));
    host::InterfacePtr<host::IGeometry> geometry(helper.getNewFrame());
    EXPECT_EQ(geometry->GetBoundingBox().Width(), 30);
    EXPECT_EQ(geometry->GetBoundingBox().Height(), 20);

    // A located helper makes nothing inline.
    inTOVAPageItemAssetNewHelper located;
    located.setLocation(dtpBounds(0, 0, 10, 10));
    EXPECT_FALSE(located.createInline(*textItem, 0, 30, 20));
}

// The source anchor sits at index 2 of its story, inside the range 0 to 3 that gets the style. In
// "One\rTwo" index 4 is the T, the start of the second paragraph, so the style must show there and
// not at index 0.
TEST_F(AssetNewHelper, MakeInlineAnchorsACopyWithTheSourceAnchorsParagraphStyle) {
    UID style;
    ASSERT_EQ(host::TextCmds::CreateStyle(db, host::StyleKind::kParagraph, host::PMString("Figure"), {}, &style),
              host::kSuccess);
    // The source: an inline frame in a paragraph of style "Figure".
    const UID sourceText = host::AddTextFrame(db, 0, {0, 0, 300, 200});
    const UIDRef sourceStory = host::StoryOf(db, sourceText);
    ASSERT_TRUE(host::SetStoryText(sourceStory, u"Source"));
    const UID source = host::AddInlineFrame(sourceStory, 2, 40, 30);
    ASSERT_EQ(host::TextCmds::ApplyStyle(sourceStory, 0, 3, host::StyleKind::kParagraph, style), host::kSuccess);
    EXPECT_EQ(inTOVAPageItemAssetNewHelper::getSrcParaStyle(UIDRef(db, source)), L"Figure");

    const UID destText = host::AddTextFrame(db, 1, {0, 0, 300, 200});
    const UIDRef destStory = host::StoryOf(db, destText);
    ASSERT_TRUE(host::SetStoryText(destStory, u"One\rTwo"));
    std::unique_ptr<dtpPageItem> textItem = createPageItem(UIDRef(db, destText));
    std::unique_ptr<dtpPageItem> frame = createPageItem(UIDRef(db, source));
    ASSERT_TRUE(textItem && frame);

    inTOVAPageItemAssetNewHelper helper;
    ASSERT_TRUE(helper.setDocument(*document));
    ASSERT_TRUE(helper.makeInline(*textItem, 4, *frame));
    const UIDRef copy = helper.getNewFrame();
    // A different UID proves that a copy was anchored; the source's own anchor is checked at the
    // end.
    EXPECT_NE(copy.GetUID(), source);
    host::InterfacePtr<host::ITextModel> model(destStory);
    EXPECT_EQ(model->GetChar(4), u'\uFFFC');
    EXPECT_EQ(model->GetParaStyleUID(4), style);
    EXPECT_NE(model->GetParaStyleUID(0), style);
    EXPECT_EQ(inTOVAPageItemAssetNewHelper::getSrcParaStyle(copy), L"Figure");
    host::InterfacePtr<host::IGeometry> geometry(copy);
    EXPECT_EQ(geometry->GetBoundingBox().Width(), 40);
    // The source stays where it was.
    EXPECT_EQ(host::InterfacePtr<host::ITextModel>(sourceStory)->GetChar(2), u'\uFFFC');
}

}  // namespace
}  // namespace indesigntest
