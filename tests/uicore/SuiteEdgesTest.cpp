// Two selections the selection suite must tell apart from their look-alikes:
// an image in a button (no asset frame) and a caret in a story without text.
#include "tests/uicore/UICoreTestKit.h"

#include "host/LayoutCmds.h"
#include "host/graphics/GraphicsPort.h"
#include "host/graphics/Images.h"
#include "host/text/Text.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Selection.h"
#include "ui/indesign/actions/IinTOVAUISuite.h"

namespace uicoretest {
namespace {

using host::InterfacePtr;
using host::UID;
using host::UIDList;
using host::UIDRef;

// Both tests run on a single one-page document. The fixture keeps no selection or suite of its
// own: each call to suite() asks the context selection again, so a test can change the selection
// and query it in the next line.
class SuiteEdges : public UICoreTest {
protected:
    void SetUp() override
    {
        UICoreTest::SetUp();
        // The base SetUp prepares folders, services and logs but starts no session, so it is
        // started here before the document is built and its window opened.
        startSession();
        db = openDocument({1});
    }
    host::ISelectionManager* selection() const
    {
        InterfacePtr<host::IActiveContext> context(host::GetExecutionContextSession());
        return context->GetContextSelection();
    }
    InterfacePtr<IinTOVAUISuite> suite() const { return InterfacePtr<IinTOVAUISuite>(selection()); }
    // A frame on the first page holding a small PNG.
    UID imageFrame(double top)
    {
        const std::string file = fRoot + "/image.png";
        host::GraphicsImage image(20, 10);
        std::string error;
        EXPECT_TRUE(image.WritePNG(file, error)) << error;
        // The frame is 100 wide and 50 high, the same two-to-one shape as the 20 by 10 image.
        const UID frame = host::AddFrame(db, 0, {36, top, 136, top + 50});
        UID placed = host::kInvalidUID;
        EXPECT_EQ(host::GraphicsCmds::ImportFile(db, host::IDFile(file), &placed), host::kSuccess);
        EXPECT_EQ(host::GraphicsCmds::PlaceInFrame(UIDRef(db, placed), UIDRef(db, frame), {0, 0}, {20, 10}),
                  host::kSuccess);
        return frame;
    }
    host::IDataBase* db = nullptr;
};

TEST_F(SuiteEdges, AnImageInARectangleIsAnAssetFrameButNotInAButton)
{
    const UID rectangle = imageFrame(36);
    UID button = host::kInvalidUID;
    // The button is made from a second image frame at top 200, clear of the first one, which spans
    // 36 to 86. Both cases thus hold the same kind of content and differ only in the item around
    // it.
    ASSERT_EQ(host::LayoutCmds::NewButton(UIDRef(db, imageFrame(200)), &button), host::kSuccess);
    struct Case {
        const char* name;
        UID item;
        bool assetFrame;
    };
    for (const Case& c : {Case{"rectangle holding an image", rectangle, true}, Case{"button holding an image", button, false}}) {
        selection()->SetLayoutSelection(UIDList(db, {c.item}));
        EXPECT_EQ(suite()->canApplyinTOVATemplateAssetFrameData(), c.assetFrame) << c.name;
        EXPECT_FALSE(suite()->canApplyinTOVATemplateTextFrameData()) << c.name;
    }
}

TEST_F(SuiteEdges, ACaretInAnEmptyStoryStandsForItsFrameAndTagsNothing)
{
    const UID frame = host::AddTextFrame(db, 0, {36, 36, 336, 136});
    const UIDRef story = host::StoryOf(db, frame);
    selection()->SetTextSelection(story, 0, 0);
    EXPECT_TRUE(suite()->hasTemplateTarget());
    EXPECT_TRUE(suite()->canApplyinTOVATemplateTextFrameData());
    EXPECT_FALSE(suite()->canTagSelectedText());
    UIDRef item;
    // Both positions start at 7, so a call that leaves them untouched fails the checks for 0.
    int64_t start = 7, end = 7;
    suite()->getSelectedItem(false, item, start, end);
    EXPECT_EQ(item.GetUID(), frame);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);
    // Any range asked for stays inside the empty story.
    for (const auto& [from, to] : {std::pair<int64_t, int64_t>{-5, -2}, {10, 4}, {2, 6}}) {
        // The pairs are one wholly negative, one reversed and one that a longer story would accept
        // as it is. With no text, 0 is the one position left, so each must end as a caret there.
        suite()->setSelectedText(from, to);
        EXPECT_EQ(selection()->GetTextStart(), 0) << from << "," << to;
        EXPECT_EQ(selection()->GetTextEnd(), 0) << from << "," << to;
    }
}

}  // namespace
}  // namespace uicoretest
