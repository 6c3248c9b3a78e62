// The update and write-back dialog and the write-back result dialog.
#include "host/Builder.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Selection.h"
#include "host/ui/TreeView.h"
#include "host/ui/UITest.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "tests/uiupdate/UpdateDialogKit.h"
#include "ui/models/dtpDBUpdateModel.h"
#include "ui/models/dtpObjectListDBUpdateModel.h"

#include <gtest/gtest.h>

using namespace host;

namespace uiupdate {
// Named, not anonymous: the test files of a program compile as one source.
namespace dbupdate_dialog {

// Exercises the update and write-back dialog, and the result dialog that follows a write-back,
// against scripted differences between placed and server values. The fixture puts two frames on
// layers of their own, and add() files difference records under a frame, which the dialog shows as
// rows. The mode passed to open() is 0 for an update and 1 for a write-back. Confirmed updates
// arrive in docScript().updates, whereas a write-back goes out as a server request, so the two
// modes are checked in different places. Choosing rows also changes the layout's selection and
// layer visibility, which is compared during and after the dialog.
enum : uint32_t {
    kMainTree = 0xa7be0,
    kListTree = 0xa7b31,
    kWorkspaces = 0xa7b2f,
    kShowList = 0xa7b32,
    kFilter = 0xa7b33,
    kSelectAll = 0xa7b34,
    kCount = 0xa7b35,
    kResultTree = 0xa7be1,
};
constexpr const char* kUpdateTitle = "0xa7b00kinTOVAUIDBUDialogTitleKey";
constexpr const char* kWriteBackTitle = "0xa7b00kinTOVAUIDBUWritebackDialogTitleKey";

// The frames lie on different layers so that tests can tell from the visible layers which frame a
// chosen row leads to, and can lock the layer of one frame alone.
class DBUpdateDialog : public UpdateDialogTest {
protected:
    void SetUp() override
    {
        UpdateDialogTest::SetUp();
        fDB = openDocument({"Text", "Images"});
        fName = AddFrame(fDB, 0, {10, 10, 110, 60}, "Text");
        fImage = AddFrame(fDB, 0, {10, 100, 110, 160}, "Images");
    }
    // Scripts one difference for a frame. The server value is the placed value plus a suffix, so
    // the two can never be equal, even for an empty placed value.
    void add(UID frame, const std::wstring& object, const std::wstring& attribute, const std::wstring& placed,
             int32_t type = dtpAttributeUpdateData::kAttr)
    {
        dtpAttributeUpdateData record;
        record.attribID = dtpAttribID(attribute);
        record.updateType = type;
        record.dataValue = placed;
        record.dbValue = placed + L" (server)";
        // Only table records start with the structure flag set; the filter test depends on it.
        record.tableStructureMatch = type == dtpAttributeUpdateData::kTable;
        const dtpFrameUpdateKey key(dtpContextID(L"CTX-EN"), dtpWorkspaceID(L"WS-MAIN"),
                                    dtpTOVAObjectRef(object, L"Product"), std::wstring());
        // Records with the same frame and object share a key and so collect in one list: A-NAME
        // and A-PRICE of P-DRILL on one frame become one list of two records.
        docScript().frames[toPageItemID(UIDRef(fDB, frame))].updateLists[key].push_back(record);
    }
    // A view without text data gives "(none)", so a wrong widget shows up as a readable mismatch.
    static std::string text(IControlView* view)
    {
        InterfacePtr<ITextControlData> data(view, kTextControlDataIID);
        return data ? data->GetString().GetUTF8String() : std::string("(none)");
    }
    // Answers -1 when the view has no tri-state data.
    static int state(IControlView* view)
    {
        InterfacePtr<ITriStateControlData> data(view, kTriStateControlDataIID);
        return data ? int(data->GetState()) : -1;
    }
    static void setBox(IDialog* dialog, uint32_t id, bool on)
    {
        InterfacePtr<ITriStateControlData> data(widget(dialog, id), kTriStateControlDataIID);
        ASSERT_TRUE(data);
        data->SetState(on ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected);
    }
    // Answers in the fixed order Layer 1, Text, Images; a layer that cannot be found reads as
    // hidden.
    std::vector<bool> visibleLayers() const
    {
        std::vector<bool> shown;
        for (const char* name : {"Layer 1", "Text", "Images"}) {
            InterfacePtr<IDocumentLayer> layer(UIDRef(fDB, LayerUID(fDB, name)), kDocumentLayerIID);
            shown.push_back(layer && layer->IsVisible());
        }
        return shown;
    }

    IDataBase* fDB = nullptr;
    UID fName, fImage;
};

TEST_F(DBUpdateDialog, NoRowsCountZeroOfZeroWithSelectAllSelected)
{
    std::string count, rows;
    int selectAll = -1;
    open(3200, kUpdateTitle, 0, [&](IDialog* dialog) {
        count = text(widget(dialog, kCount));
        selectAll = state(widget(dialog, kSelectAll));
        rows = dump(dialog, kMainTree);
    });
    EXPECT_EQ(count, "0 / 0 0xa7b00kinTOVAUIDBUNumSelectedTextKey");
    // With no rows, nothing is left unchecked, so the select-all box shows as selected although
    // the count is zero.
    EXPECT_EQ(selectAll, int(ITriStateControlData::kSelected));
    ASSERT_EQ(docScript().updates.size(), 1u);  // Cancel still resets the logic's counters
    EXPECT_TRUE(docScript().updates[0].empty());
}

TEST_F(DBUpdateDialog, UpdateModeRowsSelectAllAndOKUpdatesOnlyCheckedRows)
{
    // Three records on two frames: two attributes of one object, which share a group row, and one
    // table.
    add(fName, L"P-DRILL", L"A-NAME", L"Drill");
    add(fName, L"P-DRILL", L"A-PRICE", L"12");
    add(fImage, L"P-DRILL", L"T-SPEC", L"", dtpAttributeUpdateData::kTable);
    std::string before, afterAll, count;
    open(3200, kUpdateTitle, 0, [&](IDialog* dialog) {
        before = text(widget(dialog, kCount));
        EXPECT_FALSE(widget(dialog, kWorkspaces)->IsVisible());
        EXPECT_TRUE(widget(dialog, kFilter)->IsVisible());
        click(dialog, kSelectAll);
        afterAll = text(widget(dialog, kCount));
        // The count covers the three records and not the group rows above them, which is why the
        // text reads 3 / 3.
        EXPECT_EQ(dtpDBUpdateModel::countChecked(), dtpDBUpdateModel::getNumRows());
        // Without this second click the image frame's row would stay checked and OK would update
        // it as well.
        click(dialog, kSelectAll);  // none again
        // Check the first frame's group row: both of its attribute rows.
        IControlView* first = row(dialog, kMainTree, {0});
        ASSERT_NE(first, nullptr);
        InterfacePtr<IPanelControlData> cells(first, kPanelControlDataIID);
        InterfacePtr<ITriStateControlData> check(cells->FindWidget(WidgetID(0xa7b2c)), kTriStateControlDataIID);
        ASSERT_TRUE(check);
        // Setting the group's box has to carry over to the rows below it, because OK takes the
        // records from the checked rows.
        check->SetState(ITriStateControlData::kSelected);
        count = text(widget(dialog, kCount));
        setBox(dialog, kFilter, false);
        click(dialog, 0x602);
    });
    EXPECT_EQ(before, "0 / 3 0xa7b00kinTOVAUIDBUNumSelectedTextKey");
    EXPECT_EQ(afterAll, "3 / 3 0xa7b00kinTOVAUIDBUNumSelectedTextKey");
    ASSERT_EQ(docScript().updates.size(), 1u);
    const dtpFrameUpdateDataMap& updated = docScript().updates[0];
    // Only the frame of the checked group may be handed over; the table on the other frame stays
    // out.
    ASSERT_EQ(updated.size(), 1u);
    EXPECT_EQ(toUIDRef(updated.begin()->first).GetUID(), fName) << count;
    size_t values = 0;
    // A frame can hold one list per key, so the records are summed over its lists. The expected 2
    // are A-NAME and A-PRICE.
    for (const auto& [key, records] : updated.begin()->second.updateLists)
        values += records.size();
    EXPECT_EQ(values, 2u);
}

TEST_F(DBUpdateDialog, ClearedFilterDropsTableStructureFlagsOnOK)
{
    add(fImage, L"P-DRILL", L"T-SPEC", L"", dtpAttributeUpdateData::kTable);
    for (bool filter : {true, false}) {
        // A confirmed dialog adds an entry, so the list is emptied to keep exactly one per pass.
        docScript().updates.clear();
        open(3200, kUpdateTitle, 0, [&](IDialog* dialog) {
            setBox(dialog, kFilter, filter);
            click(dialog, kSelectAll);
            click(dialog, 0x602);
        });
        ASSERT_EQ(docScript().updates.size(), 1u);
        ASSERT_EQ(docScript().updates[0].size(), 1u);
        const auto& lists = docScript().updates[0].begin()->second.updateLists;
        ASSERT_EQ(lists.size(), 1u);
        // The record was scripted with the flag set, so it stays true with the filter on and turns
        // false only when the filter is cleared.
        EXPECT_EQ(lists.begin()->second.at(0).tableStructureMatch, filter);
    }
}

TEST_F(DBUpdateDialog, ChosenRowShowsOnlyItsLayerAndCancelRestoresEveryLayer)
{
    add(fName, L"P-DRILL", L"A-NAME", L"Drill", dtpAttributeUpdateData::kAsset);
    // Hiding one layer beforehand makes the starting state mixed; a dialog that simply showed all
    // layers again at the end would fail the comparison.
    ASSERT_EQ(LayoutCmds::ShowLayer(UIDRef(fDB, LayerUID(fDB, "Images")), false), kSuccess);
    const std::vector<bool> before = visibleLayers();
    std::vector<bool> during;
    open(3200, kUpdateTitle, 0, [&](IDialog* dialog) {
        select(dialog, kMainTree, {{0}});
        during = visibleLayers();
    });
    // The chosen row belongs to the frame on Text, so the other two layers are hidden while it is
    // selected.
    EXPECT_EQ(during, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(visibleLayers(), before);
    ASSERT_EQ(docScript().updates.size(), 1u);
    EXPECT_TRUE(docScript().updates[0].empty());
}

TEST_F(DBUpdateDialog, LockedLayerAlertsOnceAndTheDialogOpens)
{
    fHooks.fLockedLayer = L"Text";
    add(fName, L"P-DRILL", L"A-NAME", L"Drill");
    // A second record on the same locked layer shows that the alert comes once for the layer, not
    // once per record.
    add(fName, L"P-DRILL", L"A-PRICE", L"12");
    bool opened = false;
    open(3200, kUpdateTitle, 0, [&](IDialog*) { opened = true; });
    EXPECT_TRUE(opened);
    EXPECT_EQ(alerts(), std::vector<std::wstring>{L"0xa7a00kTOVALayerIsLocked"});
}

// Write-back: the blank entry writes each value to its row's own
// workspace; a chosen entry to that workspace, also when another
// workspace has the same name.
TEST_F(DBUpdateDialog, WriteBackGoesToTheChosenWorkspaceAndResultsShowInCategories)
{
    struct Case {
        int entry;
        const char* written;
        const char* notWritten;
    };
    // The two values are looked for in the request as IDs: entry 0 must send the records' own
    // WS-MAIN, entry 3 must send WS-PROOFS instead.
    for (const Case& c : {Case{0, "WS-MAIN", "WS-PROOFS"}, Case{3, "WS-PROOFS", "WS-SPRING"}}) {
        SCOPED_TRACE(c.entry);
        // add() appends to what is there, so without this the second case would write the first
        // case's records again.
        docScript().frames.clear();
        add(fName, L"P-DRILL", L"A-NAME", L"Akku drill");
        add(fImage, L"P-NONE", L"A-NAME", L"Ghost");
        // Done before the dialog opens so that the request examined below belongs to this case.
        sHttp->reset();
        add(fName, L"P-DRILL", L"A-FEATURES", L"light");
        std::string results, written;
        // The result dialog opens out of the OK click in the first dialog, so its driver has to be
        // waiting before that one is opened.
        DialogQueue::QueueDriver(4310, [&](IDialog* dialog) {
            // Dumped twice: collapsed for the categories and their counts, then expanded for the
            // single writes below them.
            results = dump(dialog, kResultTree);
            InterfacePtr<ITreeViewMgr> tree(widget(dialog, kResultTree), kTreeViewMgrIID);
            tree->ExpandNode(tree->GetRootNode(), true);
            written = dump(dialog, kResultTree);
        });
        open(3200, kWriteBackTitle, 1, [&](IDialog* dialog) {
            EXPECT_TRUE(widget(dialog, kWorkspaces)->IsVisible());
            EXPECT_FALSE(widget(dialog, kFilter)->IsVisible());
            EXPECT_FALSE(widget(dialog, kListTree)->IsVisible());
            InterfacePtr<IDropDownListController> list(widget(dialog, kWorkspaces), kDropDownListControllerIID);
            ASSERT_TRUE(list);
            list->Select(c.entry);
            click(dialog, kSelectAll);
            click(dialog, 0x602);
        });
        const std::string body = sHttp->lastRequest("objw:write").body;
        EXPECT_NE(body.find(c.written), std::string::npos) << body;
        EXPECT_EQ(body.find(c.notWritten), std::string::npos) << body;
        // A write-back must not also update the document.
        EXPECT_TRUE(docScript().updates.empty());
        // The refused write is the one to an object the server does not know.
        EXPECT_EQ(results,
                  "treeview 0xa7be1 [10 10 410 280] shown enabled rows 6 top 0\n"
                  "  - \"0xa7b00kinTOVAUIMWRWriteOKKey - 2\"\n"
                  "  . \"0xa7b00kinTOVAUIMWRValueErrorKey - 0\"\n"
                  "  . \"0xa7b00kinTOVAUIMWRAttribErrorKey - 0\"\n"
                  "  . \"0xa7b00kinTOVAUIMWRValidationErrorKey - 0\"\n"
                  "  . \"0xa7b00kinTOVAUIMWRPermissionErrorKey - 0\"\n"
                  "  - \"0xa7b00kinTOVAUIMWRSystemErrorKey - 1\"\n");
        // Equal codes keep the order the write-back recorded them in.
        const size_t name = written.find("A-NAME = Akku drill"), features = written.find("A-FEATURES = light");
        EXPECT_NE(name, std::string::npos) << written;
        EXPECT_NE(features, std::string::npos) << written;
        EXPECT_LT(name, features);
        EXPECT_NE(written.find("P-NONE"), std::string::npos) << written;
    }
}

// A chosen row of the object-list tree shows its frame in the layout: a
// repeat area as its text range (a start below 0 read as 0, an end before
// the start as the start), anything else as the frame, with only its layer
// shown.
TEST_F(DBUpdateDialog, AChosenObjectListRowSelectsItsTextRangeOrItsFrame)
{
    const UID story = AddTextFrame(fDB, 0, {200, 10, 400, 200}, 1, 12, "Text");
    ASSERT_TRUE(SetStoryText(StoryOf(fDB, story), u"one two three four"));
    // Builds a record that differs in its objects, P-OLD placed against P-NEW on the server,
    // instead of in a value, and that carries a text range.
    const auto addListRecord = [&](UID frame, int32_t type, int64_t start, int64_t end) {
        dtpAttributeUpdateData record;
        record.attribID = dtpAttribID(L"A-LIST");
        record.updateType = type;
        record.start = start;
        record.end = end;
        record.placedObjects = {dtpTOVAObjectRef(L"P-OLD", L"Product")};
        record.dbObjects = {dtpTOVAObjectRef(L"P-NEW", L"Product")};
        const dtpFrameUpdateKey key(dtpContextID(L"CTX-EN"), dtpWorkspaceID(L"WS-MAIN"),
                                    dtpTOVAObjectRef(L"P-DRILL", L"Product"), std::wstring());
        docScript().frames[toPageItemID(UIDRef(fDB, frame))].updateLists[key].push_back(record);
    };
    struct Case {
        int64_t start, end;
        // In "one two three four", 4 to 7 is "two"; -1 to 3 becomes 0 to 3, "one"; 8 to 2 becomes
        // 8 to 8, an empty range at the start of "three".
        int32_t shownStart, shownEnd;
    } cases[] = {{4, 7, 4, 7}, {-1, 3, 0, 3}, {8, 2, 8, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        docScript().frames.clear();
        addListRecord(story, dtpAttributeUpdateData::kRepeatArea, c.start, c.end);
        addListRecord(fImage, dtpAttributeUpdateData::kTemplateSection, 0, 0);
        UIDRef textStory;
        // No case expects -2, so values the driver never filled in cannot pass.
        int32_t start = -2, end = -2;
        UIDList frames;
        std::vector<bool> layersForFrame;
        open(3200, kUpdateTitle, 0, [&](IDialog* dialog) {
            // The object list tree has to be switched on with this box before its rows can be
            // chosen.
            setBox(dialog, kShowList, true);
            ASSERT_TRUE(widget(dialog, kListTree)->IsVisible());
            std::vector<int32_t> repeatArea, section;
            // Looks the groups up by kind so that the test does not depend on their order; {group,
            // 0} is the first row inside a group.
            for (int32_t group = 0; group < dtpObjectListDBUpdateModel::getNumChildren({}); ++group) {
                const int32_t kind = dtpObjectListDBUpdateModel::getNode({group}).kind;
                if (kind == dtpObjectListDBUpdateModel::kRepeatAreaGroup)
                    repeatArea = {group, 0};
                else if (kind == dtpObjectListDBUpdateModel::kSectionGroup)
                    section = {group, 0};
            }
            ASSERT_FALSE(repeatArea.empty());
            ASSERT_FALSE(section.empty());
            InterfacePtr<IActiveContext> context(GetExecutionContextSession());
            ISelectionManager* selection = context->GetContextSelection();
            select(dialog, kListTree, {repeatArea});
            // The text selection is read before the next row is chosen, because that choice
            // replaces it with a frame selection.
            textStory = selection->GetTextStory();
            start = selection->GetTextStart();
            end = selection->GetTextEnd();
            select(dialog, kListTree, {section});
            frames = selection->GetLayoutSelection();
            layersForFrame = visibleLayers();
            click(dialog, 0x603);
        });
        EXPECT_EQ(textStory, StoryOf(fDB, story));
        EXPECT_EQ(start, c.shownStart);
        EXPECT_EQ(end, c.shownEnd);
        EXPECT_EQ(frames, UIDList(fDB, {fImage}));
        // The section record sits on the image frame, so only the Images layer is left visible.
        EXPECT_EQ(layersForFrame, (std::vector<bool>{false, false, true}));
    }
}

}  // namespace dbupdate_dialog
}  // namespace uiupdate
