// The frame palette: which frame option rows a template document and a
// selection show, what a change in a row stores on the selected frames,
// how the rows stack and the panel grows.
#include "tests/uitemplate/TemplateUITestKit.h"

#include "host/Builder.h"
#include "host/Commands.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"

#include <functional>
#include <map>

using namespace host;
using namespace templatetest;

namespace {

constexpr uint32_t kPalette = inTOVAUITemplateIDs::kFramePalettePanelID;
enum : uint32_t {
    kFrameType = 0xa7b2b,
    kFrameOrder = 0xa7b2c,
    kFrameID = 0xa7b2e,
    kDeleteNoContent = 0xa7b33,
    kKeepWithNext = 0xa7b34,
    kSplitFrame = 0xa7b35,
    kFitHeight = 0xa7b36,
    kAssetOption = 0xa7b38,
    kAssetScale = 0xa7b3a,
    kFitFrameToAsset = 0xa7b3c,
    kAssetAlignment = 0xa7b3e,
    kDataSource = 0xa7b30,
    kTileAcross = 0xa7b42,
    kMaxDistance = 0xa7b44,
    kAlignMountBottom = 0xa7b47,
    kRightToLeft = 0xa7b48,
    kGroupAlign = 0xa7b32,
    kSplitBetweenObjects = 0xa7be3,
    kFrameContext = 0xa7be7,
    kAssetReference = 0xa7be5,
    kTemplateTypeText = 0xa7be0,
};

class FramePalette : public TemplateUITest {
protected:
    void SetUp() override
    {
        TemplateUITest::SetUp();
        // The login comes before the panel is shown, since palette() shows it on first use inside
        // a test.
        login();
    }
    // Shows the panel on the first call and returns the same plain pointer after that, which holds
    // no reference. A test that needs a document open before the panel appears has to open it
    // before calling this.
    IControlView* palette() { return fPalette ? fPalette : (fPalette = showPanel(kPalette)); }
    // The states of the widgets, in the order asked.
    std::string states(const std::vector<uint32_t>& widgets)
    {
        // One letter per widget: e is shown and enabled, d shown but disabled, - hidden.
        std::string out;
        for (uint32_t widget : widgets)
            out += state(palette(), widget);
        return out;
    }
    IControlView* fPalette = nullptr;
};

TEST_F(FramePalette, TemplateTypeAndSelectionDecideWhichRowsShowAndWhichAreEnabled)
{
    struct Case {
        const char* name;
        int32_t templateType;
        enum { kNothing, kText, kGraphic, kGroup } selection;
        // frame type, frame ID, delete, keep, split, fit height, align bottom, right to left, split between,
        // context, asset reference, asset option, scale, fit to asset, alignment, data source, tile, max
        // distance, group alignment
        const char* states;
        size_t frameTypes;  // entries of the frame type list
        const char* order;  // the order field's state
    };
    // Read the letters against the widget list below. For the text frame in a product template,
    // the first nine say that the frame type shows, the frame ID is hidden, the rows from delete
    // to right to left are enabled, and split between objects is disabled.
    const Case cases[] = {
        {"no suite rows in an ordinary document", 0, Case::kText, "-------------------", 1, "-"},
        {"text frame in a product template", 1, Case::kText, "e-eeeeeed------edd-", 6, "-"},
        {"graphic frame in a product template", 1, Case::kGraphic, "e-eed-e-deeeeeeeee-", 6, "-"},
        {"group in a product template", 1, Case::kGroup, "e-eed-eed------edde", 6, "-"},
        {"graphic frame in a page template", 4, Case::kGraphic, "ee-------eeeeee----", 8, "e"},
        {"text frame in a publication template", 6, Case::kText, "e------------------", 3, "-"},
        {"graphic frame in a price template", 7, Case::kGraphic, "-------------------", 1, "-"},
    };
    // The order here is the order of the letters in Case::states, so moving an entry means moving
    // a letter in each of the strings.
    const std::vector<uint32_t> widgets = {
        kFrameType,   kFrameID,     kDeleteNoContent, kKeepWithNext,    kSplitFrame,     kFitHeight,   kAlignMountBottom,
        kRightToLeft, kSplitBetweenObjects, kFrameContext, kAssetReference, kAssetOption, kAssetScale, kFitFrameToAsset,
        kAssetAlignment, kDataSource, kTileAcross, kMaxDistance, kGroupAlign};
    for (const Case& c : cases) {
        // Each case opens a document of its own while the panel stays the one shown in the first
        // case, so the rows also have to follow a change of document.
        IDataBase* db = openTemplate(c.templateType);
        const UID text = AddTextFrame(db, 0, {36, 36, 236, 136});
        const UID graphic = AddFrame(db, 0, {300, 36, 400, 136});
        const UID a = AddFrame(db, 0, {36, 200, 136, 300});
        // a and b exist to be grouped. The group is made in each case, whichever selection that
        // case asks for.
        const UID b = AddFrame(db, 0, {150, 200, 250, 300});
        UID group;
        ASSERT_EQ(LayoutCmds::Group(UIDList(db, {a, b}), &group), kSuccess);
        palette();
        switch (c.selection) {
        case Case::kNothing:
            deselectAll();
            break;
        case Case::kText:
            selectItems(db, {text});
            break;
        case Case::kGraphic:
            selectItems(db, {graphic});
            break;
        case Case::kGroup:
            selectItems(db, {group});
            break;
        }
        EXPECT_EQ(states(widgets), c.states) << c.name;
        EXPECT_EQ(entries(palette(), kFrameType).size(), c.frameTypes) << c.name;
        EXPECT_EQ(state(palette(), kFrameOrder), c.order) << c.name;
    }
}

TEST_F(FramePalette, WithoutDocumentEveryRowHidesAndThePanelKeepsItsFrame)
{
    IControlView* panel = palette();
    const PMRect before = panel->GetFrame();
    EXPECT_EQ(state(panel, kFrameType), "-");
    EXPECT_EQ(state(panel, kKeepWithNext), "-");
    EXPECT_EQ(text(panel, kTemplateTypeText), L"");
    EXPECT_EQ(panel->GetFrame(), before);
    EXPECT_EQ(asserts("document"), 0) << logged();
}

TEST_F(FramePalette, ShownRowsStackFromTheTopAndThePanelGrowsButNeverShrinks)
{
    IDataBase* db = openTemplate(1);
    const UID text = AddTextFrame(db, 0, {36, 36, 236, 136});
    IControlView* panel = palette();
    selectItems(db, {text});
    // Every shown row is 20 high; the frame ID and asset rows and the group
    // alignment are hidden.
    const std::vector<uint32_t> shown = {kFrameType,   kDeleteNoContent, kKeepWithNext,        kFitHeight, kAlignMountBottom,
                                         kRightToLeft, kSplitFrame,      kSplitBetweenObjects, kDataSource, 0xa7b41,
                                         kTileAcross,  kMaxDistance,     0xa7b46};
    // Each row takes 25, its height of 20 and a gap of 5. Starting at 5, the 13 rows end at 5 + 13
    // * 25 = 330, so the panel's bottom is expected at 351.
    PMReal top = 5;
    for (uint32_t widget : shown) {
        EXPECT_EQ(frame(panel, widget).top, top) << std::hex << widget;
        top += 25;
    }
    EXPECT_EQ(panel->GetFrame().bottom, top + 21);
    const std::string log = logged();
    // The log gives a row together with its gap: 5 to 30, where the widget itself ends at 25.
    EXPECT_NE(log.find("Row 1 (0), 5.000000 - 30.000000"), std::string::npos) << log;

    // Fewer rows in a publication template: the panel keeps its height.
    setTemplateType(db, 6);
    deselectAll();
    EXPECT_EQ(state(panel, kFitHeight), "-");
    // top has not changed since the loop, so this is still 351 although fewer rows show.
    EXPECT_EQ(panel->GetFrame().bottom, top + 21);
}

TEST_F(FramePalette, SplitChoicesWriteAllThreeCountsInOneUndoableStepWithoutMovingRows)
{
    IDataBase* db = openTemplate(1);
    const UID text = AddTextFrame(db, 0, {36, 36, 236, 136});
    IControlView* panel = palette();
    selectItems(db, {text});
    // Remembered before the split, so that the row's place can be compared once it is disabled. A
    // disabled row keeps its space, while a hidden one gives it up.
    const PMRect keep = frame(panel, kKeepWithNext);
    ASSERT_EQ(state(panel, kSplitFrame), "e");

    // Entry 2 stores 2 in both CSF and CSBO and 0 in CS; entry 1 further down stores 1 in the
    // first two.
    choose(panel, kSplitFrame, 2);
    dtpTOVAPageItemDataHolder data = itemData(db, text);
    EXPECT_EQ(data.getCSF(), 2u);
    EXPECT_EQ(data.getCSBO(), 2u);
    EXPECT_EQ(data.getCS(), 0);
    // A split disables keep with next and shows it unchecked; the rows stay where they were.
    EXPECT_EQ(state(panel, kKeepWithNext), "d");
    EXPECT_EQ(frame(panel, kKeepWithNext), keep);

    choose(panel, kSplitFrame, 1);
    data = itemData(db, text);
    EXPECT_EQ(data.getCSF(), 1u);
    EXPECT_EQ(data.getCSBO(), 1u);

    // Two choices were made, so the first undo must lead from 1 back to 2 and the second from 2 to
    // 0. Were the counts written in separate steps, two undos would not be enough to take both
    // choices back.
    ASSERT_TRUE(CmdUtils::Undo(db));
    EXPECT_EQ(itemData(db, text).getCSF(), 2u);
    ASSERT_TRUE(CmdUtils::Undo(db));
    EXPECT_EQ(itemData(db, text).getCSF(), 0u);
    EXPECT_EQ(itemData(db, text).getCSBO(), 0u);
}

TEST_F(FramePalette, AssetSizeRowsEncodeTheOptionAndKeepTheScaleInRange)
{
    IDataBase* db = openTemplate(1);
    const UID graphic = AddFrame(db, 0, {300, 36, 400, 136});
    IControlView* panel = palette();
    struct Case {
        const char* name;
        int32_t option;
        double value;  // kept in AS or AMS by the option
        std::function<void()> change;
        int32_t wantOption;
        double wantScale;     // AS
        double wantMaxScale;  // AMS
        int alerts;
    };
    // Options 5 and 8 go with fitting the frame, 9 and 4 without it. So choosing scale to frame
    // turns 5 into 8 but 9 into 4, and clearing the fitting box turns 8 into 4.
    const Case cases[] = {
        {"scale to frame chosen with fitting", 5, 100, [&] { choose(panel, kAssetOption, 1); }, 8, 100, 100, 0},
        {"scale to frame chosen without fitting", 9, 100, [&] { choose(panel, kAssetOption, 1); }, 4, 100, 100, 0},
        {"fitting cleared", 8, 0, [&] { setChecked(panel, kFitFrameToAsset, false); }, 4, 100, 0, 0},
        {"scale of 600", 5, 50, [&] { typeNumber(panel, kAssetScale, 600); }, 5, 100, 0, 0},
        {"maximum scale of 3", 8, 50, [&] { typeNumber(panel, kAssetScale, 3); }, 8, 100, 0, 0},
        {"scale of 10 after the warning", 9, 100, [&] { typeNumber(panel, kAssetScale, 10); }, 9, 10, 0, 1},
    };
    for (const Case& c : cases) {
        // A new holder for each case keeps the scales of the case before out of this one.
        // setAssetSize() puts the value where the option keeps it.
        dtpTOVAPageItemDataHolder data;
        data.setAssetSize(c.option, &c.value);
        setItemData(db, graphic, data);
        // The cases share one frame, so it is deselected and selected again to make the panel take
        // up the data just stored on it.
        deselectAll();
        selectItems(db, {graphic});
        // Cleared right before the change, so the count covers that change and nothing from the
        // selection or an earlier case.
        fQuestions.fAlerts.clear();
        c.change();
        const dtpTOVAPageItemDataHolder stored = itemData(db, graphic);
        EXPECT_EQ(stored.getAssetSizeOption(), c.wantOption) << c.name;
        // Input out of range is not stored. 600 typed under option 5 leaves the scale at 100, not
        // at the 50 set before, and 3 typed under option 8 leaves the maximum at 0. A scale of 10
        // is stored, with one warning.
        EXPECT_EQ(stored.getAssetScale(), c.wantScale) << c.name;
        EXPECT_EQ(stored.getAssetMaxScale(), c.wantMaxScale) << c.name;
        EXPECT_EQ(alertsWith(L"0xa7b00kinTOVATPScaleWarningKey"), c.alerts) << c.name;
        // A value out of range shows as an empty field.
        if (stored.getAssetSizeValue() < 5) {
            EXPECT_EQ(text(panel, kAssetScale), L"") << c.name;
        }
    }
}

TEST_F(FramePalette, AFrameIDInUseIsRefusedAndTheStoredOneComesBack)
{
    IDataBase* db = openTemplate(4);
    const UID first = AddFrame(db, 0, {36, 36, 136, 136});
    const UID second = AddFrame(db, 0, {200, 36, 300, 136});
    dtpTOVAPageItemDataHolder data;
    data.fFrameID = L"HEAD";
    setItemData(db, first, data);
    data.fFrameID = L"FOOT";
    setItemData(db, second, data);
    IControlView* panel = palette();
    selectItems(db, {second});
    ASSERT_EQ(text(panel, kFrameID), L"FOOT");

    // HEAD belongs to the first frame, so the entry is refused with one alert: the field goes back
    // to FOOT and the stored ID stays FOOT.
    typeText(panel, kFrameID, L"HEAD");
    EXPECT_EQ(alertsWith(L"0xa7b00kinTOVATPFrameIDInUseKey"), 1);
    EXPECT_EQ(text(panel, kFrameID), L"FOOT");
    EXPECT_EQ(itemData(db, second).fFrameID, L"FOOT");

    // An ID no other frame uses is stored without touching the first frame, which still has HEAD.
    typeText(panel, kFrameID, L"SIDE");
    EXPECT_EQ(itemData(db, second).fFrameID, L"SIDE");
    EXPECT_EQ(itemData(db, first).fFrameID, L"HEAD");
}

TEST_F(FramePalette, PageTemplatesGetUniqueFrameIDsOnEveryPass)
{
    IDataBase* db = openTemplate(4);
    const UID first = AddFrame(db, 0, {36, 36, 136, 136});
    const UID second = AddFrame(db, 0, {200, 36, 300, 136});
    dtpTOVAPageItemDataHolder data;
    // Both frames start with the same ID, and showing the panel and selecting a frame must part
    // them. The check asks that the IDs differ, not which frame gets a new one.
    data.fFrameID = L"SAME";
    setItemData(db, first, data);
    setItemData(db, second, data);
    palette();
    selectItems(db, {first});
    EXPECT_NE(itemData(db, first).fFrameID, itemData(db, second).fFrameID);
}

// The selected frames each keep their own data: a change made with several
// frames selected reaches every one of them, one undo takes it back.
TEST_F(FramePalette, AChangeReachesEverySelectedFrameWhichKeepsItsOwnData)
{
    IDataBase* db = openTemplate(1);
    // The two frames need data that differ, otherwise a change that copied one frame's data onto
    // the other would go unseen.
    const auto [first, second] = addTwoFramesWithOwnData(db);
    IControlView* panel = palette();
    selectItems(db, {first, second});
    ASSERT_EQ(state(panel, kDeleteNoContent), "e");

    setChecked(panel, kDeleteNoContent, true);
    const dtpTOVAPageItemDataHolder left = itemData(db, first), right = itemData(db, second);
    EXPECT_TRUE(left.fDeleteWhenEmpty);
    EXPECT_TRUE(right.fDeleteWhenEmpty);
    // The delete flag is now the same on both, but the rest is still each frame's own: A-IMAGE and
    // LEFT against A-LOGO and RIGHT, with the right frame's gap still 9.
    EXPECT_EQ(left.fAttribID.fID, L"A-IMAGE");
    EXPECT_EQ(right.fAttribID.fID, L"A-LOGO");
    EXPECT_EQ(left.fFrameID, L"LEFT");
    EXPECT_EQ(right.fFrameID, L"RIGHT");
    EXPECT_EQ(right.fGap, 9);

    // One undo has to clear the flag on both frames, so a change to the whole selection must be a
    // single step.
    ASSERT_TRUE(CmdUtils::Undo(db));
    EXPECT_FALSE(itemData(db, first).fDeleteWhenEmpty);
    EXPECT_FALSE(itemData(db, second).fDeleteWhenEmpty);
}

}  // namespace
