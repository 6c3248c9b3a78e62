// The convert-to-links dialog: what it shows for a document, frames or a
// text selection, what it leaves in the shared conversion state, and the
// colour it remembers.
#include "tests/uitemplate/TemplateUITestKit.h"

#include "host/Builder.h"
#include "ui/indesign/actions/IinTOVAUISuite.h"
#include "ui/indesign/dialogs/inTOVAUIConvertToTOVALinksDialogController.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"

#include <functional>

using namespace host;
using namespace templatetest;

namespace {

using Dialog = inTOVAUIConvertToTOVALinksDialogController;
constexpr uint32_t kColour = 0xa7c01;
// Text tag rows, frame rows, the colour.
const std::vector<uint32_t> kWidgets = {0xa7b2a, 0xa7b2c, 0xa7b2e, 0xa7b32, 0xa7b30, 0xa7b33, 0xa7b34, 0xa7b36, 0xa7b47,
                                        0xa7b48, 0xa7b35, 0xa7b38, 0xa7b3a, 0xa7b3c, 0xa7b3e, 0xa7b42, 0xa7b44, kColour};

// Prepares a template document with a text frame, a graphic frame and one place item, which the
// tests hand to Dialog::prepare(). The sequence is select, prepare, show, then read
// Dialog::state(), which outlives the dialog.
class ConvertToLinks : public TemplateUITest {
protected:
    void SetUp() override
    {
        TemplateUITest::SetUp();
        login();
        db = openTemplate(1);
        textFrame = AddTextFrame(db, 0, {36, 36, 336, 136});
        SetStoryText(StoryOf(db, textFrame), u"Name: Lamp");
        graphicFrame = AddFrame(db, 0, {36, 200, 136, 300});
        item.fAttribID = dtpAttribID(L"A-NAME");
        item.fTextType = 1;
        item.fObject = dtpTOVAObjectRef(L"P-100", L"Product");
    }
    // Shows the dialog; the driver works it and may close it.
    void show(std::function<void(IControlView*)> driver)
    {
        // The driver has to be queued before the dialog is shown, as it runs while
        // showDialogWithData() is under way. That is why the tests can capture locals by reference
        // and read them as soon as show() returns.
        DialogQueue::QueueDriver(Dialog::kDialogRsrc, [driver](IDialog* dialog) {
            InterfacePtr<IControlView> view(dialog, kControlViewIID);
            driver(view.get());
        });
        inTOVAUIUtils::showDialogWithData(Dialog::kDialogRsrc, true, PMString("0xa7b00kinTOVAUIConvertToTOVATagsKey"));
    }
    std::string states(IControlView* dialog)
    {
        // One letter per widget in the order of kWidgets, so a string has 18 letters and the last
        // is the colour: e is shown and enabled, - is hidden.
        std::string out;
        for (uint32_t widget : kWidgets)
            out += state(dialog, widget);
        return out;
    }
    IDataBase* db = nullptr;
    UID textFrame, graphicFrame;
    dtpPlaceData::PlaceItem item;
};

TEST_F(ConvertToLinks, TheSelectionDecidesWhichRowsShow)
{
    struct Case {
        const char* name;
        std::function<void()> select;
        bool withSuite;
        const char* states;
        int32_t mode;
    };
    // In the text selection case, 6 to 10 covers the word Lamp in "Name: Lamp". Mode 1 is what
    // prepare() sets without a suite, 0 what it sets with one.
    const Case cases[] = {
        {"no usable selection", [&] { deselectAll(); }, false, "-----------------e", 1},
        {"text frame", [&] { selectItems(db, {textFrame}); }, true, "eeeeeeeeeee-------", 0},
        {"graphic frame", [&] { selectItems(db, {graphicFrame}); }, true, "-----ee-e--eeeeee-", 0},
        {"text selection", [&] { selectText(StoryOf(db, textFrame), 6, 10); }, true, "eeeee-------------", 0},
    };
    for (const Case& c : cases) {
        c.select();
        InterfacePtr<IinTOVAUISuite> selected = suite();
        Dialog::prepare(c.withSuite ? selected.get() : nullptr, item);
        EXPECT_EQ(Dialog::state().fConvertMode, c.mode) << c.name;
        std::string seen;
        PMReal bottom = 0, colourBottom = 0;
        show([&](IControlView* dialog) {
            // States and frames are read before the click on OK (0x602), while the dialog is still
            // open.
            seen = states(dialog);
            bottom = dialog->GetFrame().bottom;
            colourBottom = frame(dialog, kColour).bottom;
            click(dialog, 0x602);
        });
        EXPECT_EQ(seen, c.states) << c.name;
        if (!c.withSuite) {
            // With just the colour shown, the dialog ends 28 below that row, so the hidden rows
            // take up no space.
            EXPECT_EQ(bottom, colourBottom + 28) << c.name;
        }
    }
}

TEST_F(ConvertToLinks, OKLeavesTheOptionsCancelOnlyTheModeTwo)
{
    selectItems(db, {textFrame});
    InterfacePtr<IinTOVAUISuite> selected = suite();
    Dialog::prepare(selected.get(), item);
    show([&](IControlView* dialog) {
        typeText(dialog, 0xa7b2e, L"n/a");
        setChecked(dialog, 0xa7b33, true);
        click(dialog, 0x602);
    });
    EXPECT_EQ(Dialog::state().fConvertMode, 0);
    EXPECT_EQ(Dialog::state().fPlaceData.fDefaultText, L"n/a");
    EXPECT_TRUE(Dialog::state().fPageItemData.fDeleteWhenEmpty);
    ASSERT_EQ(Dialog::state().fPlaceData.fPlaceItems.size(), 1u);
    EXPECT_EQ(Dialog::state().fPlaceData.getCurrentAttribID().fID, L"A-NAME");

    // Starts the second showing from fresh options. Otherwise the tick that OK stored above could
    // still be in the shared state, and the check after Cancel (0x603) could not tell the two
    // apart.
    Dialog::prepare(selected.get(), item);
    show([&](IControlView* dialog) {
        setChecked(dialog, 0xa7b33, true);
        click(dialog, 0x603);
    });
    EXPECT_EQ(Dialog::state().fConvertMode, 2);
    // The frames' options reach the shared state only on OK.
    EXPECT_FALSE(Dialog::state().fPageItemData.fDeleteWhenEmpty);
    EXPECT_FALSE(itemData(db, textFrame).fDeleteWhenEmpty);
}

TEST_F(ConvertToLinks, TheColourIsKeptBetweenShowingsAndTheSpaceEmptiesIt)
{
    deselectAll();
    // The colour survives from one showing to the next, so one left by an earlier test would carry
    // over if it were not cleared.
    Dialog::state().fColourName.clear();
    Dialog::prepare(nullptr, item);
    std::vector<std::wstring> listed;
    show([&](IControlView* dialog) {
        listed = entries(dialog, kColour);
        // Entry 3 is Black. The dialog is then cancelled and the colour is kept all the same,
        // while the mode becomes 2.
        choose(dialog, kColour, 3);
        click(dialog, 0x603);
    });
    ASSERT_EQ(listed, (std::vector<std::wstring>{L" ", L"None", L"Paper", L"Black"}));
    EXPECT_EQ(Dialog::state().fColourName, L"Black");
    EXPECT_EQ(Dialog::state().fConvertMode, 2);

    Dialog::prepare(nullptr, item);
    int32_t preselected = -1;
    show([&](IControlView* dialog) {
        preselected = selected(dialog, kColour);
        // Entry 0 is a single space, which is stored as an empty colour name.
        choose(dialog, kColour, 0);
        click(dialog, 0x602);
    });
    EXPECT_EQ(preselected, 3);
    EXPECT_EQ(Dialog::state().fColourName, L"");
    EXPECT_EQ(Dialog::state().fConvertMode, 1);
    // The document road converts the object itself.
    ASSERT_EQ(Dialog::state().fPlaceData.fPlaceItems.size(), 1u);
    // The object comes from the item handed to prepare(), whose fObject SetUp() filled with P-100.
    EXPECT_EQ(Dialog::state().fPlaceData.fPlaceItems[0].fObject.fObjectID, L"P-100");
}

}  // namespace
