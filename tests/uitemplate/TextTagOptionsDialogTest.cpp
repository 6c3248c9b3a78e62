// The text tag options dialog: which rows a condition or repeat tag shows,
// how the rows follow the user's input, and the tag OK makes around the
// selected text.
#include "tests/uitemplate/TemplateUITestKit.h"

#include "host/Builder.h"
#include "host/Commands.h"
#include "host/text/Text.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/place/dtpPlaceData.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"

#include <functional>

using namespace host;
using namespace templatetest;

namespace {

// Works the text tag options dialog over a real text story and checks what it shows and what OK
// leaves in the text. The fixture logs in, opens a template document with one text frame and
// selects a word in it. A test hands open() a driver that operates the widgets while the dialog is
// up; results captured by reference, or the tag read back through tagAt(), are checked once open()
// has returned.
constexpr int32_t kDialog = 3180;
enum : uint32_t {
    kOptDeleteBefore = 0xa7b2a,
    kDeleteAfter = 0xa7b2c,
    kOptDefaultText = 0xa7b2e,
    kRepeatSeparator = 0xa7b30,
    kOptCondition = 0xa7b36,
    kFirstStyle = 0xa7b3e,
    kOddStyle = 0xa7b40,
    kEvenStyle = 0xa7b3a,
    kLastOddStyle = 0xa7b44,
    kLastEvenStyle = 0xa7b46,
    kNodeFilter = 0xa7be7,
};
// The order is part of the contract: the state strings in the row test hold one character per
// entry, in this order, so a row added or moved here needs the same change there.
const std::vector<uint32_t> kRows = {kOptDeleteBefore, kDeleteAfter, kOptDefaultText,   kRepeatSeparator,
                                     kOptCondition,    kFirstStyle,  kOddStyle,      kEvenStyle,
                                     kLastOddStyle, kLastEvenStyle, kNodeFilter};

class TextTagOptions : public TemplateUITest {
protected:
    void SetUp() override
    {
        TemplateUITest::SetUp();
        login();
        db = openTemplate(1);
        const UID frame = AddTextFrame(db, 0, {36, 36, 336, 136});
        frameRef = UIDRef(db, frame);
        story = StoryOf(db, frame);
        SetStoryText(story, u"Price: abc here");
        // "Price: " takes up positions 0 to 6, so the range 7 to 10 covers exactly "abc".
        selectText(story, 7, 10);
    }
    // Opens the dialog for a repeat or a condition; the driver works it.
    void open(bool repeat, std::function<void(IControlView*)> driver)
    {
        // The driver is queued before the dialog is shown because the call that shows it returns
        // only when the dialog is done.
        DialogQueue::QueueDriver(kDialog, [driver](IDialog* dialog) {
            InterfacePtr<IControlView> view(dialog, kControlViewIID);
            driver(view.get());
        });
        inTOVAUIUtils::showDialogWithDataAndFlag(kDialog, true, PMString("0xa7b00kinTOVATPInsertCondKey"),
                                                 repeat ? 1 : 0);
    }
    std::u16string storyText() const
    {
        InterfacePtr<ITextModel> model(story);
        return model->GetText(0, model->TotalLength());
    }
    // The placement data of the first tag in the text.
    dtpPlaceData tagAt(int32_t) const
    {
        InterfacePtr<IinTOVALogicDocCmd> command(db, db->GetRootUID());
        InterfacePtr<ITextModel> model(story);
        // Without the command interface the loop body is never entered and the default data below
        // is returned.
        for (int32_t position = 0; command && position < model->TotalLength(); ++position) {
            int32_t start = 0;
            dtpPlaceData data = command->getPageItemPlaceData(frameRef, position, position, &start);
            // Kind 2 with no place items counts as untagged text, so the scan moves on to the next
            // position.
            if (data.fWholeObjectTagKind != 2 || !data.fPlaceItems.empty())
                return data;
        }
        return dtpPlaceData();
    }
    IDataBase* db = nullptr;
    UIDRef story, frameRef;
};

TEST_F(TextTagOptions, RepeatShowsTenRowsConditionFourAndTheDialogFitsThem)
{
    struct Case {
        bool repeat;
        const char* states;  // the rows' main widgets in list order
        int shown;
    };
    // A repeat hides only the fifth entry, the condition box, leaving 10 of 11 rows; a condition
    // hides the separator, the styles and the node filter, leaving 4.
    const Case cases[] = {{true, "eeee-eeeeee", 10}, {false, "eee-e------", 4}};
    for (const Case& c : cases) {
        std::string states;
        PMReal bottom = 0, lowest = 0;
        open(c.repeat, [&](IControlView* dialog) {
            for (uint32_t row : kRows) {
                states += state(dialog, row);
                if (state(dialog, row) != "-")
                    lowest = std::max(lowest, frame(dialog, row).bottom);
            }
            bottom = dialog->GetFrame().bottom;
        });
        EXPECT_EQ(states, c.states) << c.repeat;
        // Rows start at 5, lie 25 apart and are 20 high: ten rows end at 5 + 225 + 20 = 250, four
        // at 5 + 75 + 20 = 100. Hidden rows must therefore leave no gap.
        EXPECT_EQ(lowest, 5 + 25 * (c.shown - 1) + 20) << c.repeat;
        EXPECT_EQ(bottom, lowest + 5 + 23) << c.repeat;
    }
    // The tenth row starts at 5 + 25 * 9 = 230, and only the repeat case has a tenth row.
    EXPECT_NE(logged().find("Row 10, 230.000000 - 255.000000"), std::string::npos) << logged();
}

TEST_F(TextTagOptions, DefaultTextAndDeleteCountsExcludeEachOther)
{
    std::vector<std::string> seen;
    open(false, [&](IControlView* dialog) {
        auto snapshot = [&] {
            seen.push_back(state(dialog, kOptDeleteBefore) + state(dialog, kDeleteAfter) + state(dialog, kOptDefaultText));
        };
        typeText(dialog, kOptDefaultText, L"n/a");
        snapshot();
        typeText(dialog, kOptDefaultText, L"");
        snapshot();
        typeNumber(dialog, kDeleteAfter, 1);
        snapshot();
    });
    // Default text disables both counts, clearing it frees all three fields, and a count then
    // disables only the default text.
    EXPECT_EQ(seen, (std::vector<std::string>{"dde", "eee", "eed"}));
}

TEST_F(TextTagOptions, OKMakesAConditionTagOverTheSelectionUndoneInOneStep)
{
    const std::u16string before = storyText();
    open(false, [&](IControlView* dialog) {
        setChecked(dialog, kOptCondition, true);
        // The fractions show that counts are cut toward zero: 2.9 is stored as 2 and -2.9 as -2,
        // where rounding would give 3 and -3.
        typeNumber(dialog, kOptDeleteBefore, 2.9);
        typeNumber(dialog, kDeleteAfter, -2.9);
        click(dialog, 0x602);
    });
    // The tag must change the story's text, otherwise the comparison after the undo would prove
    // nothing.
    ASSERT_NE(storyText(), before);
    const dtpPlaceData tag = tagAt(9);
    EXPECT_EQ(tag.fWholeObjectTagKind, 1);
    EXPECT_TRUE(tag.fConditionFlag);
    EXPECT_EQ(tag.fDeleteBefore, 2);
    EXPECT_EQ(tag.fDeleteAfter, -2);

    ASSERT_TRUE(CmdUtils::Undo(db));
    EXPECT_EQ(storyText(), before);
}

TEST_F(TextTagOptions, TheFirstEntryOfAStyleOrFilterListStoresNothing)
{
    open(true, [&](IControlView* dialog) {
        ASSERT_GE(entries(dialog, kFirstStyle).size(), 1u);
        ASSERT_GE(entries(dialog, kNodeFilter).size(), 2u);
        // Moving to a real entry and back shows that the first entry removes an earlier choice,
        // not just that an untouched list stores nothing.
        choose(dialog, kNodeFilter, 1);
        choose(dialog, kNodeFilter, 0);
        choose(dialog, kFirstStyle, 0);
        typeText(dialog, kRepeatSeparator, L", ");
        click(dialog, 0x602);
    });
    const dtpPlaceData tag = tagAt(9);
    EXPECT_EQ(tag.fWholeObjectTagKind, 0);
    EXPECT_EQ(tag.fRepeatSeparator, L", ");
    for (const std::wstring& option : tag.fRepeatOptions)
        EXPECT_EQ(option, L"");
}

}  // namespace
