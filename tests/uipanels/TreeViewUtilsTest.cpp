// Finding and working the structure tree panel from elsewhere: the
// template drop-down, revealing objects (opening the panel first), the
// search for a placed object, and the panel's least width.
#include "tests/uipanels/PanelsTestKit.h"

#include "host/ui/Panels.h"
#include "host/ui/UITest.h"
#include "host/ui/WidgetData.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "ui/indesign/trees/inTOVAStructureTreeView.h"
#include "ui/indesign/trees/inTOVATreeViewUtils.h"
#include "ui/models/dtpUIHooks.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace host;
using namespace inTOVAStructureTree;

namespace {

// Works the structure tree panel through inTOVATreeViewUtils and the dtpUIHooks entry points, then
// reads the outcome from the panel's widgets, the stored application data and the alerts recorded
// in fPlatform. The fixture logs in before a test starts but leaves the panel alone, so a test
// shows it when it needs it, and the revealing test can start with it closed. The tree is judged
// by the text that rows() gives for it, from which selectedRows picks the marked lines; detail
// builds the path elements for the revealing hook.
class TreeViewUtils : public panelstest::PanelsTest {
protected:
    void SetUp() override
    {
        PanelsTest::SetUp();
        loginToBase();
    }
    // The selected rows' last texts (their names).
    static std::vector<std::string> selectedRows(IControlView* tree)
    {
        std::vector<std::string> names;
        std::istringstream lines(rows(tree));
        for (std::string line; std::getline(lines, line);) {
            // A selected row ends in a quote, a blank and an asterisk. The length test comes first
            // because size() is unsigned: on a shorter line the subtractions here and below could
            // wrap round.
            if (line.size() < 4 || line.compare(line.size() - 2, 2, " *") != 0)
                continue;
            // The name lies between the last two quotes. For the ten characters "T" "Ab" * the
            // closing quote is at 7, the search back from 6 finds the opening one at 4, and
            // substr(5, 2) gives Ab.
            const size_t close = line.size() - 3;
            const size_t open = line.rfind('"', close - 1);
            names.push_back(line.substr(open + 1, close - open - 1));
        }
        return names;
    }
    static dtpObjectDetail detail(const std::wstring& id, const std::wstring& type)
    {
        // Only the reference is filled in; the name stays empty, so a name seen in the tree later
        // cannot come from here.
        dtpObjectDetail object;
        object.fObjectRef = dtpTOVAObjectRef(id, type);
        return object;
    }
};

TEST_F(TreeViewUtils, TheTemplateDropDownListsTheFoldersDocuments)
{
    // The second folder's name is not ASCII ("Vorlagen \u00DC" in UTF-8).
    for (const std::string name : {"templates", "Vorlagen \xC3\x9C"}) {
        const std::string folder = fRoot + "/" + name;
        // A directory with the right extension: the list must take files only, not go by the name
        // alone. Creating it also creates its parent folder, which the two streams below need, as
        // they do not create folders.
        std::filesystem::create_directories(folder + "/sub.indd");
        std::ofstream(folder + "/a.indd") << "x";
        std::ofstream(folder + "/b.txt") << "x";
    }
    // Widens the path one char at a time, which is right as long as the test root is plain ASCII.
    const std::wstring root(fRoot.begin(), fRoot.end());
    struct Case {
        std::wstring folder;
        const wchar_t* stored;
        int selected;
    };
    // The number is the expected index in the list, -1 where the stored name is not among the
    // folder's files. The third case reaches the folder created from UTF-8 bytes through its wide
    // name.
    const Case cases[] = {
        {root + L"/templates", L"a.indd", 0},
        {root + L"/templates", L"gone.indd", -1},
        {root + L"/Vorlagen \u00DC", L"a.indd", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.folder) + " " + std::to_string(c.selected));
        // Changes a copy of the current settings, so the other values stay as they are. It has to
        // be stored before the list is built, since the folder and name are passed in no other
        // way.
        dtpTOVAAppDataHolder data = getTOVAAppDataHolder();
        data.fTemplatePath = c.folder;
        data.fTemplateName = c.stored;
        setTOVAAppDataHolder(data);
        IControlView* panel = showPanel(inTOVAStructureTree::kPanelWidget);
        inTOVATreeViewUtils::buildTemplateDropDown();
        IControlView* list = find(panel, kTemplateDropDownWidget);
        InterfacePtr<IStringListControlData> entries(list, kStringListControlDataIID);
        InterfacePtr<IDropDownListController> choice(list, kDropDownListControllerIID);
        // One entry of three: b.txt and the directory sub.indd are left out. The assertion also
        // guards GetString(0) below.
        ASSERT_EQ(entries->Length(), 1);
        EXPECT_EQ(entries->GetString(0).GetUTF8String(), "a.indd");
        EXPECT_EQ(choice->GetSelected(), c.selected);
    }
    // Choosing stores the name at once.
    IControlView* panel = showPanel(inTOVAStructureTree::kPanelWidget);
    ASSERT_TRUE(UIEvents::ChooseListItem(panel, WidgetID(kTemplateDropDownWidget), 0));
    EXPECT_EQ(getTOVAAppDataHolder().fTemplateName, L"a.indd");
}

TEST_F(TreeViewUtils, RevealingOpensTheClosedPanelAndSelectsTheObject)
{
    // Without this the test could pass on a panel that was open already.
    ASSERT_FALSE(isPanelShown(inTOVAStructureTree::kPanelWidget));
    // The path runs from the top down, and its last element is the one to be selected.
    dtpUIHooks::current().gotoObjectInStructureTree({detail(L"PGR-ALL", L"PublicationGroup"),
                                                     detail(L"PUB-2027", L"Publication"),
                                                     detail(L"V-DE", L"Version")});
    ASSERT_TRUE(isPanelShown(inTOVAStructureTree::kPanelWidget));
    IControlView* tree = find(showPanel(inTOVAStructureTree::kPanelWidget), inTOVAStructureTree::kTreeWidget);
    EXPECT_EQ(selectedRows(tree), std::vector<std::string>({"German version"}));
    dtpTOVAObjectRef object;
    std::wstring userType;
    dtpUIHooks::current().getSelectedStructureObject(object, userType);
    EXPECT_EQ(object.fObjectID, L"V-DE");
    std::vector<dtpTOVAObjectRef> path;
    // The path may begin above the objects asked for, so it is checked from its end: with four
    // elements, size() - 3 is index 1.
    inTOVATreeViewUtils::getSelectedObjectPath(path);
    ASSERT_GE(path.size(), 3u);
    EXPECT_EQ(path[path.size() - 3].fObjectID, L"PGR-ALL");
    EXPECT_EQ(path.back().fObjectID, L"V-DE");
    EXPECT_TRUE(fPlatform.fAlerts.empty());
}

TEST_F(TreeViewUtils, AnObjectMissingOnTheWayIsReportedWithTheLastID)
{
    // The first object is found and opened, the way breaks off after it, and the single alert
    // names the last ID of the path, not the one where the walk stopped.
    inTOVATreeViewUtils::showObject({dtpTOVAObjectRef(L"PGR-ALL", L"PublicationGroup"),
                                     dtpTOVAObjectRef(L"CL-TOOLS", L"Classification"),
                                     dtpTOVAObjectRef(L"P-DRILL", L"Product")});
    ASSERT_EQ(fPlatform.fAlerts.size(), 1u);
    EXPECT_EQ(fPlatform.alertsWith(L"P-DRILL"), 1);
    // The level opened on the way stays open, nothing is selected.
    IControlView* tree = find(showPanel(inTOVAStructureTree::kPanelWidget), inTOVAStructureTree::kTreeWidget);
    EXPECT_NE(rows(tree).find("+ \"UT-PUBGROUP\" \"All publications\""), std::string::npos) << rows(tree);
    EXPECT_TRUE(selectedRows(tree).empty());
}

TEST_F(TreeViewUtils, ThePlacedObjectIsSearchedByItsKind)
{
    IControlView* tree = find(showPanel(inTOVAStructureTree::kPanelWidget), inTOVAStructureTree::kTreeWidget);
    dtpTOVAPageItemDataHolder holder;
    // An unknown kind is not searched for.
    holder.fObject = dtpTOVAObjectRef(L"Section garden", L"Widget");
    inTOVATreeViewUtils::showHolderObject(holder);
    // The count is a running total, so the 1 expected further down means exactly one request for
    // the second call.
    EXPECT_EQ(requests("obj:typeAheadSearch"), 0);
    // Plans are searched among the publishing objects.
    holder.fObject = dtpTOVAObjectRef(L"Section garden", L"Planned Page");
    inTOVATreeViewUtils::showHolderObject(holder);
    EXPECT_EQ(requests("obj:typeAheadSearch"), 1);
    EXPECT_EQ(selectedRows(tree), std::vector<std::string>({"Section garden"}));
}

TEST_F(TreeViewUtils, ThePanelIsAtLeast207Wide)
{
    IControlView* panel = showPanel(inTOVAStructureTree::kPanelWidget);
    // The width asked for is below the minimum and is raised to 207; the drop-down must then still
    // start where the widget to its left ends.
    UIEvents::ResizeWindow(panel, 150, 600);
    EXPECT_EQ(panel->GetFrame().Width(), 207);
    EXPECT_EQ(find(panel, kTemplateDropDownWidget)->GetFrame().left, find(panel, kTemplateLeftWidget)->GetFrame().right);
    // A width above the minimum is taken as it is, while the height has a minimum of its own: 100
    // becomes 240.
    UIEvents::ResizeWindow(panel, 300, 100);
    EXPECT_EQ(panel->GetFrame().Width(), 300);
    EXPECT_EQ(panel->GetFrame().Height(), 240);
}

}  // namespace
