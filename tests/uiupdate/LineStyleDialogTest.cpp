// The line style dialogs on the front document's line styles.
#include "host/Commands.h"
#include "host/ui/Drawing.h"
#include "host/ui/StrokeTypes.h"
#include "host/ui/UITest.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "tests/uiupdate/UpdateDialogKit.h"
#include "ui/indesign/dialogs/inTOVAUILineStyles.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace host;

namespace uiupdate {
// Named, not anonymous: the test files of a program compile as one source.
namespace line_style_dialog {

// Drives the line style dialog, opened with 4200, and the new style dialog, 4300, that it opens
// from its New button. SetUp writes three styles into the document's data; a test edits them
// through the dialog and then compares what stored() reads back. Edits reach the document when OK
// (0x602) is pressed, and the import and delete tests use one Undo to return to the starting
// styles. Drivers and file paths for anything opened from within the dialog must be queued before
// the click that opens it.
enum : uint32_t { kList = 0xa7b2b, kNew = 0xa7be0, kDelete = 0xa7b2a, kImport = 0xa7b31 };
enum : uint32_t { kNewName = 0xa7bd2, kNewStroke = 0xa7b3c, kNewColour = 0xa7bd3 };
constexpr const char* kTitle = "0xa7b00kinTOVAUILSDialogTitleKey";

dtpLineStyleMap::LineStyle style(const std::wstring& name, const std::wstring& colour)
{
    dtpLineStyleMap::LineStyle s;
    s.setAttribute(L"NA", name);
    s.setAttribute(L"COL", colour);
    return s;
}

// Flattens the map into one string so that order, names and colours are compared together. Value 0
// is what style() stored under NA and value 1 what it stored under COL, for example
// "A=Black;C=Black;".
std::wstring names(const dtpLineStyleMap& map)
{
    std::wstring out;
    for (const auto& s : map.fStyles)
        out += s.getStringValue(0) + L"=" + s.getStringValue(1) + L";";
    return out;
}

class LineStyleDialog : public UpdateDialogTest {
protected:
    void SetUp() override
    {
        UpdateDialogTest::SetUp();
        fDB = openDocument();
        // The holder is a copy: the styles reach the document through setTOVADocData.
        dtpTOVADocDataHolder data = inTOVAUIUtils::getTOVADocDataHolder();
        data.fLineStyles.fStyles = {style(L"A", L"Black"), style(L"C", L"Black"), style(L"D", L"Paper")};
        inTOVAUIUtils::setTOVADocData(data);
    }
    // Asks for the document's data again at each call, so a call after Undo shows the restored
    // styles.
    static const dtpLineStyleMap& stored() { return inTOVAUIUtils::getTOVADocDataHolder().fLineStyles; }

    IDataBase* fDB = nullptr;
};

TEST_F(LineStyleDialog, ImportReplacesSharedNamesAppendsNewOnesSortedAndOKIsOneStep)
{
    docScript().imported.fStyles = {style(L"A", L"Paper"), style(L"B", L"Black")};
    // Has to be queued before the click on kImport, which takes its file from here.
    ChooserQueue::QueuePath("/tmp/other.indd");
    open(4200, kTitle, -1, [&](IDialog* dialog) {
        click(dialog, kImport);
        click(dialog, 0x602);
    });
    EXPECT_EQ(docScript().importedFrom, std::vector<std::string>{"/tmp/other.indd"});
    // A exists already and takes the imported Paper; B is new and is sorted in between A and C,
    // not put at the end. C and D keep their colours.
    EXPECT_EQ(names(stored()), L"A=Paper;B=Black;C=Black;D=Paper;");
    // A single Undo must take back the replaced A and the added B together.
    ASSERT_TRUE(CmdUtils::Undo(fDB));
    EXPECT_EQ(names(stored()), L"A=Black;C=Black;D=Paper;");
}

// The selection may list its rows in any order; both styles go either way.
TEST_F(LineStyleDialog, DeletingSelectedRowsRemovesExactlyThoseAndDisablesDelete)
{
    // Rows 0 and 2 are A and D. Removing row 0 first moves D to index 1, so a deletion that used
    // the indices one after another in the given order would miss it.
    for (const std::vector<std::vector<int32_t>>& selection :
         {std::vector<std::vector<int32_t>>{{0}, {2}}, std::vector<std::vector<int32_t>>{{2}, {0}}}) {
        bool enabledBefore = false, enabledAfter = true;
        open(4200, kTitle, -1, [&](IDialog* dialog) {
            select(dialog, kList, selection);
            enabledBefore = widget(dialog, kDelete)->IsEnabled();
            click(dialog, kDelete);
            enabledAfter = widget(dialog, kDelete)->IsEnabled();
            click(dialog, 0x602);
        });
        EXPECT_TRUE(enabledBefore);
        EXPECT_FALSE(enabledAfter);
        EXPECT_EQ(names(stored()), L"C=Black;");
        // Puts A and D back, so the second selection starts from the same three rows.
        CmdUtils::Undo(fDB);
    }
    dtpLineStyleMap map;
    map.fStyles = {style(L"A", L""), style(L"B", L""), style(L"C", L""), style(L"D", L"")};
    // Indices 3, 1 and 0 remove D, B and A. The second 3 must not remove another style, and 9 and
    // -1 lie outside the four entries and are ignored, which leaves C.
    inTOVAUILineStyles::removeStyles(map, {3, 1, 3, 9, -1, 0});
    EXPECT_EQ(names(map), L"C=;");
}

TEST_F(LineStyleDialog, NewStyleRefusesUsedNameOrNoColourAndKeepsTheWholeStrokeType)
{
    struct Case {
        const char* name;
        int colour;  // entry, -1 none
        bool accepted;
        const wchar_t* alert;
    };
    // A refusal needs a used name or a missing colour. An empty name is accepted as long as no
    // style has it yet. Accepted styles stay in the document for the cases that follow.
    const Case cases[] = {
        {"A", 0, false, L"0xa7b00kinTOVANewStyleAlreadyExistsKey"},
        {"New", -1, false, L"0xa7b00kinTOVANewStyleNoColourKey"},
        {"", 0, true, nullptr},
        {"Wavy rule", 0, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fPlatform.fAlerts.clear();
        bool stayedOpen = false;
        // Queued first, because the 4300 dialog opens and runs while the click on kNew in the
        // outer dialog is being handled.
        DialogQueue::QueueDriver(4300, [&](IDialog* dialog) {
            InterfacePtr<ITextControlData> name(widget(dialog, kNewName), kTextControlDataIID);
            name->SetString(PMString(c.name, PMString::kDontTranslateDuringCall));
            InterfacePtr<IDropDownListController> colour(widget(dialog, kNewColour), kDropDownListControllerIID);
            colour->Select(c.colour);
            InterfacePtr<IDropDownListController> stroke(widget(dialog, kNewStroke), kDropDownListControllerIID);
            stroke->Select(int(StrokeTypes().size()) - 1);  // the type above 0xFFFF
            click(dialog, 0x602);
            // Read right after OK: a refused style leaves the dialog open for correction, an
            // accepted one closes it.
            stayedOpen = dialog->IsOpen();
        });
        open(4200, kTitle, -1, [&](IDialog* dialog) {
            click(dialog, kNew);
            click(dialog, 0x602);
        });
        EXPECT_EQ(stayedOpen, !c.accepted);
        EXPECT_EQ(alerts().size(), c.accepted ? 0u : 1u);
        if (c.alert) {
            EXPECT_EQ(alerts().at(0), c.alert);
        }
        const auto found = stored().find(std::wstring(c.name, c.name + std::strlen(c.name)));
        // For a refused style the checks end here. "A" is found in any case, since SetUp stored
        // it.
        if (!c.accepted)
            continue;
        ASSERT_NE(found, stored().end());
        EXPECT_EQ(found->getLineType(0), StrokeTypes().back().cls.value);
        // The type needs more than 16 bits, so storing it in a narrower field would lose its upper
        // part.
        EXPECT_GT(found->getLineType(0), 0xFFFFul);
        EXPECT_EQ(found->getNumberValue(5), 100.0);  // Ct
    }
}

// The driver deletes a row and ends without pressing OK. The deletion shows in that dialog's list
// but not in the document.
TEST_F(LineStyleDialog, CancelLeavesTheStylesAndTheNextOpeningShowsThem)
{
    std::string firstRows, secondRows;
    open(4200, kTitle, -1, [&](IDialog* dialog) {
        select(dialog, kList, {{0}});
        click(dialog, kDelete);
        firstRows = dump(dialog, kList);
    });
    EXPECT_EQ(names(stored()), L"A=Black;C=Black;D=Paper;");
    open(4200, kTitle, -1, [&](IDialog* dialog) { secondRows = dump(dialog, kList); });
    EXPECT_NE(firstRows, secondRows);
    // The quotes are part of the search, so a single letter elsewhere in the dump does not count
    // as the name.
    for (const char* name : {"\"A\"", "\"C\"", "\"D\""})
        EXPECT_NE(secondRows.find(name), std::string::npos) << name << "\n" << secondRows;
}

}  // namespace line_style_dialog
}  // namespace uiupdate
