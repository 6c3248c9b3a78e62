// The panel tree row's tip and the coloured labels.
#include "tests/uiwidgets/WidgetTestKit.h"

#include "host/graphics/GraphicsPort.h"
#include "host/ui/Drawing.h"

#include <cmath>
#include "host/ui/Events.h"
#include "host/ui/TreeView.h"
#include "host/ui/UITest.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"

using namespace host;
using namespace widgettest;

namespace {

using TipsAndLabels = WidgetTest;

// Rounds each component to the nearest byte: 0.5 * 255 is 127.5 and becomes 128, so (0, 0.5, 0)
// packs to 0x008000. Components must lie in 0 to 1, since a larger one would spill into its
// neighbour's bits.
uint32_t packed(double red, double green, double blue)
{
    auto byte = [](double v) { return static_cast<uint32_t>(std::lround(v * 255)); };
    return byte(red) << 16 | byte(green) << 8 | byte(blue);
}

TEST_F(TipsAndLabels, ARowsTipIsItsWholeText)
{
    IControlView* view = panel();
    IControlView* tree = find(view, kTreeID);
    InterfacePtr<ITreeViewMgr> manager(tree, kTreeViewMgrIID);
    manager->ChangeRoot(true);
    // Nodes are opened from the top down, [0] and then [0, 1], because the row of [0, 1, 2] is
    // shown only when both its ancestors are expanded.
    manager->ExpandNode(inTOVAUIIntNodeID::create(kPanelTreeType, dtpIntPath{0}));
    manager->ExpandNode(inTOVAUIIntNodeID::create(kPanelTreeType, dtpIntPath{0, 1}));
    IControlView* row =
        UIEvents::RowOfNode(tree, inTOVAUIIntNodeID::create(kPanelTreeType, dtpIntPath{0, 1, 2}));
    ASSERT_NE(row, nullptr);
    const std::string whole = "Node 0, 1, 2 of a name longer than its row";
    // Wider than the row's label: the tip still holds all of it.
    IControlView* label = find(row, kRowTextID);
    // Guards the test itself: if the text fitted the label, a tip made from the visible part would
    // pass as well.
    EXPECT_GT(DrawStringUtils::StringWidth(PMString(whole), {0x107, 11, false}), label->GetFrame().Width());
    // TipAt is asked at a point in the window's coordinates, here 10 in and 10 down from the
    // label's corner.
    const PMRect frame = WidgetUtils::WindowFrame(label);
    EXPECT_EQ(UIEvents::TipAt(view, {frame.left + 10, frame.top + 10}).GetUTF8String(), whole);
    // Asks the row's own tip interface too, without going through the panel.
    InterfacePtr<ITip> tip(row, kTipIID);
    EXPECT_EQ(tip->GetTipText({0, 0}).GetUTF8String(), whole);
}

TEST_F(TipsAndLabels, LabelsFillTheirFrameWithTheThemeColourOfEachDraw)
{
    IControlView* view = panel();
    struct Case {
        uint32_t widgetID;
        int32_t colour;
    };
    for (const Case& c : {Case{kLabelID, 14}, Case{kTaskLabelID, 3}}) {
        SCOPED_TRACE(c.colour);
        IControlView* label = find(view, c.widgetID);
        IInterfaceColors::RealRGB theme;
        InterfacePtr<IInterfaceColors> colours(GetExecutionContextSession(), kInterfaceColorsIID);
        ASSERT_TRUE(colours->GetRealRGBColor(c.colour, theme));
        // Each call draws into a fresh image, so no pixels of an earlier draw can satisfy the
        // check.
        auto drawn = [&] {
            GraphicsImage image(100, 20);
            label->Draw(image.Port());
            // Corners and a point between the letters, all background.
            return std::vector<uint32_t>{image.PixelAt(0, 0), image.PixelAt(99, 19), image.PixelAt(95, 2)};
        };
        const uint32_t expected = packed(theme.red, theme.green, theme.blue);
        EXPECT_EQ(drawn(), std::vector<uint32_t>(3, expected));
        {
            // A theme change shows at the next draw.
            ScopedInterfaceColor changed(c.colour, {0.0, 0.5, 0.0});
            EXPECT_EQ(drawn(), std::vector<uint32_t>(3, packed(0.0, 0.5, 0.0)));
        }
        // The scope has ended and the theme colour is back, so the label must not have kept the
        // changed one.
        EXPECT_EQ(drawn(), std::vector<uint32_t>(3, expected));
        // Without a port nothing is painted and the missing port is logged.
        host::AGMOwnerDrawnStaticTextView* owner = dynamic_cast<host::AGMOwnerDrawnStaticTextView*>(label);
        ASSERT_NE(owner, nullptr);
        owner->DrawBackgroundFill(nullptr);
    }
    // One call without a port for each of the two labels.
    EXPECT_EQ(asserts("DrawBackgroundFill", "gPort"), 2);
    // The whole panel renders with its labels.
    std::string error;
    EXPECT_TRUE(UIRender::WritePNG(view, fRoot + "/panel.png", error)) << error;
}

}  // namespace
