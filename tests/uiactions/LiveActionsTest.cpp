// Menu actions against the TOVA test server, with the logic plug-in loaded
// from its library: a placed product price that changed on the server is
// updated from the menu, an edited one is written back, and the object's
// link reaches the local client.
#include "tests/support/DrillTableRows.h"
#include "tests/support/LocalClientSocket.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/LiveUISession.h"

#include "host/Builder.h"
#include "host/Documents.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "host/ui/Actions.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Selection.h"
#include "host/ui/UITest.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"
#include "host/script/ScriptUtils.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "tools/script/ScriptEngine.h"
#include "ui/models/dtpTreeNodeData.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpAttribID.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/place/dtpPlaceData.h"
#include "ui/indesign/actions/inTOVAUIActionComponent.h"
#include "ui/indesign/actions/inTOVAUIDrop.h"
#include "ui/models/dtpAttrTreeController.h"
#include "ui/models/dtpDBUpdateModel.h"
#include "ui/models/indtpUIDBInterface.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <sstream>

using namespace host;

namespace {

constexpr uint32_t kReload = 0x4e;

class LiveActions : public uilivetest::LiveUISessionTest {
protected:
    InterfacePtr<IActiveContext> context() const { return InterfacePtr<IActiveContext>(GetExecutionContextSession()); }
    int16_t stateOf(uint32_t action) const
    {
        InterfacePtr<IActionManager> actions(GetExecutionContextSession());
        IActionStateList list;
        list.AddAction(ActionID(uilivetest::kUIPlugIn + action), kEnabledAction, PMString());
        actions->UpdateActionStates(context().get(), &list, nullptr);
        return list.GetNthActionState(0);
    }
    bool perform(uint32_t action)
    {
        InterfacePtr<IActionManager> actions(GetExecutionContextSession());
        return actions->PerformAction(context().get(), ActionID(uilivetest::kUIPlugIn + action), nullptr);
    }
};

TEST_F(LiveActions, ReloadIsOfferedOnlyWhileConnectedAndLogsInAgain)
{
    EXPECT_EQ(stateOf(kReload), kDisabled_Unselected);
    ASSERT_TRUE(login());
    EXPECT_EQ(stateOf(kReload), kEnabledAction);
    ASSERT_EQ(requests("auth:authenticate"), 1);
    ASSERT_TRUE(perform(kReload));
    EXPECT_EQ(requests("auth:authenticate"), 2);
    EXPECT_EQ(stateOf(kReload), kEnabledAction);
}

// The local client: a socket where the object links arrive, named to the
// logic plug-in through the environment.
class LinkListener {
public:
    explicit LinkListener(const std::string& folder) : fSocket(folder + "/orvik-TovaRemoteURLConnection")
    {
        EXPECT_TRUE(fSocket.listening());
        const char* old = std::getenv("QUILLON_OBJECT_LINK_SOCKET");
        fOldFolder = old ? old : "";
        fHadFolder = old != nullptr;
        ::setenv("QUILLON_OBJECT_LINK_SOCKET", (folder + "/orvik-TovaRemoteURLConnection").c_str(), 1);
    }
    ~LinkListener()
    {
        if (fHadFolder)
            ::setenv("QUILLON_OBJECT_LINK_SOCKET", fOldFolder.c_str(), 1);
        else
            ::unsetenv("QUILLON_OBJECT_LINK_SOCKET");
    }
    LinkListener(const LinkListener&) = delete;
    LinkListener& operator=(const LinkListener&) = delete;
    // The next link sent, the sender having closed its end; empty when
    // none comes within two seconds.
    std::string take() { return fSocket.take(2000); }

private:
    testsupport::LocalClientSocket fSocket;
    std::string fOldFolder;
    bool fHadFolder = false;
};

// The drill's price placed twice on the first page of a document of the
// base version, as the logic places a drop.
class LivePlacedPrice : public LiveActions {
protected:
    void SetUp() override
    {
        LiveActions::SetUp();
        storeVersion(L"V-BASE", L"CTX-EN");
        ASSERT_TRUE(login());
        fDb = openDocument({1});
        fFirst = placePrice(100);
        fSecond = placePrice(300);
        ASSERT_NE(fFirst, kInvalidUID);
        ASSERT_NE(fSecond, kInvalidUID);
        ASSERT_EQ(text(fFirst), u"129.00");
        ASSERT_EQ(text(fSecond), u"129.00");
    }
    void TearDown() override
    {
        dtpDBUpdateModel::build(dtpFrameUpdateDataMap());
        LiveActions::TearDown();
    }
    InterfacePtr<IinTOVALogicDocCmd> command()
    {
        return InterfacePtr<IinTOVALogicDocCmd>(LayoutUtils::GetDocument(fDb), IinTOVALogicDocCmd::kDefaultIID);
    }
    UID placePrice(double top)
    {
        return placeByHand(fDb, dtpTOVAObjectRef(L"P-DRILL", L"Product"), dtpAttribID(L"A-PRICE"), 0, top);
    }
    UIDRef story(UID frame) const { return StoryOf(fDb, frame); }
    // The frame's text without the tags' markers.
    std::u16string text(UID frame) const
    {
        InterfacePtr<ITextModel> model(story(frame));
        std::u16string shown;
        for (char16_t c : model->GetText(0, model->TotalLength()))
            if (c != 0xFEFF && c != u'\r')
                shown += c;
        return shown;
    }
    // The index of the text's first character in the story.
    int32_t indexOf(UID frame, const std::u16string& fragment) const
    {
        InterfacePtr<ITextModel> model(story(frame));
        const std::u16string all = model->GetText(0, model->TotalLength());
        const size_t at = all.find(fragment);
        return at == std::u16string::npos ? -1 : static_cast<int32_t>(at);
    }
    // The caret (or a range) in the frame's text, as the text tool leaves it.
    void selectText(UID frame, int32_t start, int32_t end)
    {
        context()->GetContextSelection()->SetTextSelection(story(frame), start, end);
    }
    // The price as another user changes it on the server.
    void changePriceOnServer(const std::string& price)
    {
        const std::string body =
            R"({"values": [{"objectID": "P-DRILL", "attribID": "A-PRICE", "values": [")" + price + R"("]}]})";
        ASSERT_EQ(sHttp->control("POST", "/uiviews", body).status, 200);
    }

    IDataBase* fDb = nullptr;
    UID fFirst = kInvalidUID;
    UID fSecond = kInvalidUID;
};

TEST_F(LivePlacedPrice, UpdatingTheSelectionUpdatesOnlyTheSelectedPrice)
{
    changePriceOnServer("149.00");
    const int32_t at = indexOf(fFirst, u"129.00");
    ASSERT_GE(at, 0);
    // The text tool's selections on the tag name its object; the selection
    // tool's text frame is no object selection (that is the graphic frames').
    struct Case {
        const char* name;
        std::function<void()> select;
        int16_t state;
    };
    const Case cases[] = {
        {"caret in the price", [&] { selectText(fFirst, at + 1, at + 1); }, kEnabledAction},
        {"the price selected", [&] { selectText(fFirst, at, at + 6); }, kEnabledAction},
        {"the frame selected",
         [&] { context()->GetContextSelection()->SetLayoutSelection(UIDList(fDb, std::vector<UID>{fFirst})); },
         kDisabled_Unselected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.select();
        EXPECT_EQ(stateOf(0x1b), c.state);
    }
    selectText(fFirst, at + 1, at + 1);
    ASSERT_TRUE(perform(0x1b));
    EXPECT_EQ(text(fFirst), u"149.00");
    EXPECT_EQ(text(fSecond), u"129.00");
}

TEST_F(LivePlacedPrice, TheDocumentUpdateTakesWhatTheDialogTicked)
{
    changePriceOnServer("149.00");
    dtpAttrTreeController& attributes = dtpAttrTreeController::instance();
    // Cancelled: nothing asked of the server, nothing changed.
    const int before = requests("obj:getObjectList");
    queueCancel(2140);
    ASSERT_TRUE(perform(0x07));
    EXPECT_EQ(requests("obj:getObjectList"), before);
    EXPECT_EQ(text(fFirst), u"129.00");
    // The price ticked: both placed prices follow the server.
    bool found = false;
    queueDriver(2140, [&](IDialog* dialog) {
        // The server's attribute groups, opened as the user does.
        attributes.getRootPath();
        for (int32_t group = 0; group < 3; ++group)
            attributes.expandNode(dtpIntPath({0, group}));
        const dtpIntPath price = attributes.findAttribute(dtpAttribID(L"A-PRICE"));
        found = !price.empty();
        if (found)
            attributes.setChecked(price, true);
        InterfacePtr<IControlView> window(dialog, kControlViewIID);
        UIEvents::ClickWidget(window.get(), WidgetID(0x602));
    });
    ASSERT_TRUE(perform(0x07));
    ASSERT_TRUE(found) << "the attribute tree has no A-PRICE";
    EXPECT_EQ(text(fFirst), u"149.00");
    EXPECT_EQ(text(fSecond), u"149.00");
}

TEST_F(LivePlacedPrice, AnEditedPriceIsWrittenBackAndListedAsWritten)
{
    const int32_t at = indexOf(fFirst, u"129");
    ASSERT_GE(at, 0);
    ASSERT_EQ(TextCmds::DeleteText(story(fFirst), at, 3), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(story(fFirst), at, u"135"), kSuccess);
    selectText(fFirst, at + 1, at + 1);
    EXPECT_EQ(stateOf(0x1f), kEnabledAction);
    ASSERT_TRUE(perform(0x1f));
    EXPECT_EQ(requests("objw:write"), 1);
    const std::string written = sHttp->control("GET", "/written").body;
    EXPECT_NE(written.find("\"135.00\""), std::string::npos) << written;
    const std::vector<int32_t> opened = openedDialogs();
    EXPECT_NE(std::find(opened.begin(), opened.end(), 4310), opened.end());
    const dtpDBUpdateModel::WriteResults& results = dtpDBUpdateModel::getWriteResults();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.begin()->first, 0);
    EXPECT_NE(results.begin()->second.find(L"135.00"), std::wstring::npos);
}

TEST_F(LivePlacedPrice, TheSelectionsLinkReachesTheLocalClient)
{
    LinkListener client(fRoot);
    const int32_t at = indexOf(fFirst, u"129");
    selectText(fFirst, at + 1, at + 1);
    EXPECT_EQ(stateOf(0x19), kEnabledAction);
    ASSERT_TRUE(perform(0x19));
    const std::string link = client.take();
    EXPECT_EQ(link.rfind("tova://product?", 0), 0u) << link;
    EXPECT_NE(link.find("contextid=CTX-EN"), std::string::npos) << link;
    EXPECT_NE(link.find("id=P-DRILL"), std::string::npos) << link;
}

// The drill's name and its table of technical data placed in one frame of a
// document of the base version, as the logic places a story's tags; the
// weight's cell holds a reference over its whole text, so that its value
// fills the cell and its tag is the cell's own.
class LivePlacedSpecs : public LiveActions {
protected:
    void SetUp() override
    {
        LiveActions::SetUp();
        storeVersion(L"V-BASE", L"CTX-EN");
        ASSERT_TRUE(login());
    }
    void TearDown() override
    {
        dtpDBUpdateModel::build(dtpFrameUpdateDataMap());
        LiveActions::TearDown();
    }
    // A new document whose frame shows the drill's name and table as the
    // server holds them.
    void place()
    {
        changeRows(std::string());
        fDb = openDocument({1});
        fFrame = AddTextFrame(fDb, 0, {36, 36, 536, 636});
        ASSERT_TRUE(SetStoryText(story(), kNameAndSpecs));
        ASSERT_TRUE(command()->update(dtpUpdateOptions(true, false, true), UIDRef::gNull));
        ASSERT_GE(indexOf(u"Drill bit set, 10 pieces"), 0) << "the accessory's value in the table";
        ASSERT_GE(indexOf(u"1.4 kg"), 0) << "the weight's value in the table";
    }
    // Another user's change of the table's rows (Python statements on
    // `rows`); the weight's reference stays.
    static void changeRows(const std::string& edit)
    {
        const testsupport::ShellResult changed = changedRows(edit);
        ASSERT_EQ(changed.status, 0) << changed.out;
        ASSERT_EQ(sHttp->control("POST", "/uiviews", changed.out).status, 200);
    }
    static testsupport::ShellResult changedRows(const std::string& edit)
    {
        return testsupport::drillTableRowsChanged(
            "rows[4][\"cells\"][1][\"references\"] = [{\"objectTypeID\": \"Product\", \"objectID\": \"P-DRILL\", "
            "\"attribID\": \"A-WEIGHT\", \"startPos\": 0, \"endPos\": 6, \"refType\": 1}]\n" +
            edit);
    }
    InterfacePtr<IinTOVALogicDocCmd> command()
    {
        return InterfacePtr<IinTOVALogicDocCmd>(LayoutUtils::GetDocument(fDb), IinTOVALogicDocCmd::kDefaultIID);
    }
    UIDRef story() const { return StoryOf(fDb, fFrame); }
    int32_t indexOf(const std::u16string& fragment) const
    {
        InterfacePtr<ITextModel> model(story());
        const size_t at = model->GetText(0, model->TotalLength()).find(fragment);
        return at == std::u16string::npos ? -1 : static_cast<int32_t>(at);
    }

    static constexpr const char16_t* kNameAndSpecs =
        u"Name: <TOVAREF A=\"A-NAME\" O=\"P-DRILL\" OT=\"Product\" C=\"CTX-EN\" W=\"WS-MAIN\" VO=\"V-BASE\" />\r"
        u"Specs: <TOVATABLE TT=\"TT-SPECS\" O=\"P-DRILL\" OT=\"Product\" C=\"CTX-EN\" W=\"WS-MAIN\" VO=\"V-BASE\" />";
    IDataBase* fDb = nullptr;
    UID fFrame = kInvalidUID;
};

// A value in a cell of the table, tagged inside the cell's text (the
// accessory's name) or filling the cell (the weight): right after placing,
// and after an update that took another user's change of a cell, the
// write-back finds nothing; edited in the document, it alone is listed, and
// written back with its own text to its own object, after which nothing is
// left to write back.
TEST_F(LivePlacedSpecs, AValueEditedInATableCellIsWrittenBackToItsOwnObjectAlone)
{
    struct Case {
        const char* what;
        std::u16string from, to;
        const char* written;  // the server's record of it, its lines joined
    };
    const Case cases[] = {
        {"a value tagged in the cell's text", u"10 pieces", u"12 pieces",
         R"("written": [{"objectID": "P-BITS","attribID": "A-NAME","values": ["Drill bit set, 12 pieces"]}])"},
        {"a value filling its cell", u"1.4 kg", u"1.5 kg",
         R"("written": [{"objectID": "P-DRILL","attribID": "A-WEIGHT","values": ["1.5 kg"]}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(sHttp->reset());
        place();
        EXPECT_TRUE(command()->getFrameUpdateData(false).empty()) << "right after placing the check finds nothing";
        EXPECT_TRUE(command()->getFrameUpdateData(true).empty()) << "nor does the write-back check";

        changeRows("rows[1][\"cells\"][1][\"content\"] = \"20 V\"");
        dtpUpdateOptions tryContent(false, false, true);
        tryContent.fTryTableContent = true;
        ASSERT_TRUE(command()->update(tryContent, UIDRef::gNull));
        ASSERT_GE(indexOf(u"20 V"), 0);
        EXPECT_TRUE(command()->getFrameUpdateData(true).empty()) << "after the update the write-back finds nothing";

        // The user edits the value and writes back all that the dialog lists.
        const int32_t at = indexOf(c.from);
        ASSERT_GE(at, 0);
        ASSERT_EQ(TextCmds::DeleteText(story(), at, static_cast<int32_t>(c.from.size())), kSuccess);
        ASSERT_EQ(TextCmds::InsertText(story(), at, c.to), kSuccess);
        int32_t listed = -1;
        queueDriver(3200, [&](IDialog* dialog) {
            listed = dtpDBUpdateModel::getNumRows();
            InterfacePtr<IControlView> window(dialog, kControlViewIID);
            UIEvents::ClickWidget(window.get(), WidgetID(0xa7b34));  // select all
            UIEvents::ClickWidget(window.get(), WidgetID(0x602));
        });
        ASSERT_TRUE(perform(0x3a));
        EXPECT_EQ(listed, 1) << "the edited value alone";
        EXPECT_EQ(requests("objw:write"), 1);
        std::string written;
        for (std::istringstream lines(sHttp->control("GET", "/written").body); lines;) {
            std::string line;
            std::getline(lines >> std::ws, line);
            written += line;
        }
        EXPECT_NE(written.find(c.written), std::string::npos) << written;
        EXPECT_TRUE(command()->getFrameUpdateData(true).empty()) << "once written back nothing is left to write";
    }
}

// The drill's table lengthened on the server to 57 rows and placed through
// four linked frames on three pages, the accessory's value in the last
// part: edited there, it is one row of the write-back dialog, written once
// to its own object.
TEST_F(LivePlacedSpecs, AValueEditedInALaterPartOfATableIsOneRowOfTheWriteBackDialog)
{
    ASSERT_TRUE(sHttp->reset());
    changeRows("for i in range(50):\n"
               "    rows.insert(5 + i, {\"cells\": [{\"content\": \"Size %d\" % i}, {\"content\": \"%d mm\" % i}]})");
    fDb = openDocument({1, 1, 1});
    const std::vector<UID> frames{AddTextFrame(fDb, 0, {36, 36, 576, 386}), AddTextFrame(fDb, 1, {36, 36, 576, 386}),
                                  AddTextFrame(fDb, 1, {36, 406, 576, 756}), AddTextFrame(fDb, 2, {36, 36, 576, 736})};
    for (size_t i = 1; i < frames.size(); ++i)
        ASSERT_EQ(TextCmds::LinkFrames(UIDRef(fDb, frames[i - 1]), UIDRef(fDb, frames[i])), kSuccess);
    fFrame = frames.front();
    ASSERT_TRUE(SetStoryText(story(), kNameAndSpecs));
    ASSERT_TRUE(command()->update(dtpUpdateOptions(true, false, true), UIDRef::gNull));
    const int32_t at = indexOf(u"10 pieces");
    ASSERT_GE(at, 0);
    InterfacePtr<ITextModel>(story())->Recompose();
    InterfacePtr<IMultiColumnTextFrame> last(fDb, TextUtils::GetMultiColumnOf(UIDRef(fDb, frames.back())));
    ASSERT_TRUE(last);
    ASSERT_GE(at, last->GetTextStart()) << "the accessory's row is in the last part";
    ASSERT_TRUE(command()->getFrameUpdateData(true).empty()) << "right after placing nothing is to write back";

    ASSERT_EQ(TextCmds::DeleteText(story(), at, 9), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(story(), at, u"12 pieces"), kSuccess);
    int32_t listed = -1;
    queueDriver(3200, [&](IDialog* dialog) {
        listed = dtpDBUpdateModel::getNumRows();
        InterfacePtr<IControlView> window(dialog, kControlViewIID);
        UIEvents::ClickWidget(window.get(), WidgetID(0xa7b34));  // select all
        UIEvents::ClickWidget(window.get(), WidgetID(0x602));
    });
    ASSERT_TRUE(perform(0x3a));
    EXPECT_EQ(listed, 1) << "the edited value, once";
    EXPECT_EQ(requests("objw:write"), 1);
    const std::string written = sHttp->control("GET", "/written").body;
    EXPECT_EQ(occurrences(written, "Drill bit set, 12 pieces"), 1) << written;
    EXPECT_TRUE(command()->getFrameUpdateData(true).empty()) << "once written back nothing is left to write";
}

// Another user changes the drill's name and a cell of its table; the user
// updates all that the update dialog lists: the frame, listed first, and
// the table in its text each take their change, and the next check finds
// nothing.
TEST_F(LivePlacedSpecs, TheUpdateDialogTakesTheTablesChangeBesideTheNameInItsFrame)
{
    ASSERT_TRUE(sHttp->reset());
    place();
    ASSERT_TRUE(command()->getFrameUpdateData(false).empty()) << "right after placing the check finds nothing";
    const testsupport::ShellResult rows = changedRows("rows[1][\"cells\"][1][\"content\"] = \"20 V\"");
    ASSERT_EQ(rows.status, 0) << rows.out;
    ASSERT_EQ(rows.out.front(), '{');
    ASSERT_EQ(sHttp->control("POST", "/uiviews",
                             R"({"values": [{"objectID": "P-DRILL", "attribID": "A-NAME", "values": ["Drill CD-20"]}],)" +
                                 rows.out.substr(1))
                  .status,
              200);
    int32_t listed = -1;
    queueDriver(3200, [&](IDialog* dialog) {
        listed = dtpDBUpdateModel::getNumRows();
        InterfacePtr<IControlView> window(dialog, kControlViewIID);
        UIEvents::ClickWidget(window.get(), WidgetID(0xa7b34));  // select all
        UIEvents::ClickWidget(window.get(), WidgetID(0x602));
    });
    ASSERT_TRUE(perform(0x1c));
    EXPECT_EQ(listed, 2) << "the name and the table";
    EXPECT_GE(indexOf(u"Drill CD-20"), 0);
    EXPECT_GE(indexOf(u"20 V"), 0) << "the table's change is taken";
    EXPECT_TRUE(command()->getFrameUpdateData(false).empty()) << "after the update the check finds nothing";
}

// Another user renames the accessory, and its cell in the drill's table
// with it; the user updates the table trying its content, then edits the
// accessory's name in the cell and writes back all that the dialog lists:
// the accessory's name is written as the name, not as the cell's text.
TEST_F(LivePlacedSpecs, AValueInACellChangedOnTheServerIsWrittenBackAsItsOwnText)
{
    ASSERT_TRUE(sHttp->reset());
    place();
    changeRows("rows[5][\"cells\"][0][\"content\"] = \"Accessory: Drill bit set, 12 pieces\"");
    ASSERT_EQ(sHttp->control("POST", "/uiviews",
                             R"({"values": [{"objectID": "P-BITS", "attribID": "A-NAME",)"
                             R"( "values": ["Drill bit set, 12 pieces"]}]})")
                  .status,
              200);
    dtpUpdateOptions tryContent(false, false, true);
    tryContent.fTryTableContent = true;
    ASSERT_TRUE(command()->update(tryContent, UIDRef::gNull));
    EXPECT_GE(indexOf(u"Accessory: \uFEFFDrill bit set, 12 pieces\uFEFF"), 0) << "the value tagged over its own text";
    EXPECT_TRUE(command()->getFrameUpdateData(false).empty()) << "after the update the check finds nothing";
    EXPECT_TRUE(command()->getFrameUpdateData(true).empty()) << "nor does the write-back check";

    const int32_t at = indexOf(u"12 pieces");
    ASSERT_GE(at, 0);
    ASSERT_EQ(TextCmds::DeleteText(story(), at, 2), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(story(), at, u"14"), kSuccess);
    int32_t listed = -1;
    queueDriver(3200, [&](IDialog* dialog) {
        listed = dtpDBUpdateModel::getNumRows();
        InterfacePtr<IControlView> window(dialog, kControlViewIID);
        UIEvents::ClickWidget(window.get(), WidgetID(0xa7b34));  // select all
        UIEvents::ClickWidget(window.get(), WidgetID(0x602));
    });
    ASSERT_TRUE(perform(0x3a));
    EXPECT_EQ(listed, 1) << "the edited name alone";
    EXPECT_EQ(requests("objw:write"), 1);
    std::string written;
    for (std::istringstream lines(sHttp->control("GET", "/written").body); lines;) {
        std::string line;
        std::getline(lines >> std::ws, line);
        written += line;
    }
    EXPECT_NE(written.find(R"("written": [{"objectID": "P-BITS","attribID": "A-NAME","values": ["Drill bit set, 14 pieces"]}])"),
              std::string::npos)
        << written;
    EXPECT_TRUE(command()->getFrameUpdateData(true).empty()) << "once written back nothing is left to write";
}

// A document converted into linked content of the drill through the menu,
// with the request going through the host's script engine to the logic.
class LiveConversion : public LiveActions {
protected:
    // The structure tree as the user left it: the drill's node selected.
    class DrillSelected : public inTOVAUIHostHooks {
    public:
        std::vector<dtpTreeNodeData> getSelectedStructureNodeData() override
        {
            return {dtpTreeNodeData(dtpTOVAObjectRef(L"P-DRILL", L"Product"), L"Cordless drill CD-18", L"Product",
                                    0)};
        }
    };

    void SetUp() override
    {
        LiveActions::SetUp();
        storeVersion(L"V-BASE", L"CTX-EN");
        ASSERT_TRUE(login());
        installHooks(fTree);
        fEngine = qscript::InstallEngine();
        fDb = openDocument({1});
        fText = AddTextFrame(fDb, 0, {36, 36, 336, 136});
        ASSERT_TRUE(SetStoryText(StoryOf(fDb, fText), u"Cordless drill CD-18"));
        fEmpty = AddFrame(fDb, 0, {36, 200, 136, 300});
        ASSERT_EQ(TextCmds::CreateSwatch(fDb, PMString(kSwatch), {0, 50, 100, 0}, &fSwatch), kSuccess);
    }
    void TearDown() override
    {
        ScriptUtils::RemoveScriptRunner(fEngine);
        LiveActions::TearDown();
    }
    InterfacePtr<IinTOVALogicDocCmd> command()
    {
        return InterfacePtr<IinTOVALogicDocCmd>(LayoutUtils::GetDocument(fDb), IinTOVALogicDocCmd::kDefaultIID);
    }
    int32_t documentKind() { return command()->getTOVADocData().fTemplateType; }
    // Confirms the dialog with the colour of that name chosen.
    static void chooseColour(IDialog* dialog, const std::string& name)
    {
        InterfacePtr<IPanelControlData> children(dialog, kPanelControlDataIID);
        IControlView* colours = children ? children->FindWidget(WidgetID(0xa7c01)) : nullptr;
        ASSERT_NE(colours, nullptr);
        InterfacePtr<IStringListControlData> names(colours, kStringListControlDataIID);
        InterfacePtr<IDropDownListController> choice(colours, kDropDownListControllerIID);
        ASSERT_TRUE(names && choice);
        int index = -1;
        for (int i = 0; i < names->Length(); ++i)
            if (names->GetString(i).GetUTF8String() == name)
                index = i;
        ASSERT_GE(index, 0) << "no colour " << name;
        choice->Select(index, true, true);
        InterfacePtr<IControlView> window(dialog, kControlViewIID);
        UIEvents::ClickWidget(window.get(), WidgetID(0x602));
    }

    static constexpr const char* kSwatch = "Back\\slash \"quoted\"\nline";
    DrillSelected fTree;
    IScriptRunner* fEngine = nullptr;
    IDataBase* fDb = nullptr;
    UID fText = kInvalidUID;
    UID fEmpty = kInvalidUID;
    UID fSwatch = kInvalidUID;
};

TEST_F(LiveConversion, TheDocumentIsConvertedThroughTheScriptEngineWithItsColourUnchanged)
{
    const int32_t kindBefore = documentKind();
    ASSERT_NE(kindBefore, 1);
    EXPECT_EQ(stateOf(0x34), kEnabledAction);
    // Cancelled: the document keeps its kind, nothing is asked.
    queueCancel(4730);
    ASSERT_TRUE(perform(0x34));
    EXPECT_EQ(documentKind(), kindBefore);

    const int before = requests("obj:getObjectList");
    queueDriver(4730, [](IDialog* dialog) { chooseColour(dialog, kSwatch); });
    ASSERT_TRUE(perform(0x34));
    // The request named the base version and its context, and the colour
    // reached the logic whole: the empty frame has that swatch.
    EXPECT_GT(requests("obj:getObjectList"), before);
    const std::string body = sHttp->lastRequest("obj:getObjectList").body;
    EXPECT_NE(body.find("V-BASE"), std::string::npos);
    EXPECT_NE(body.find("CTX-EN"), std::string::npos);
    InterfacePtr<IFillData> fill(UIDRef(fDb, fEmpty), kFillDataIID);
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->GetSwatchUID(), fSwatch);
    EXPECT_EQ(documentKind(), 1);
    // The counts the logic answered, one line each.
    ASSERT_EQ(fPlatform.fAlerts.size(), 1u);
    const std::wstring& alert = fPlatform.fAlerts[0].fText;
    EXPECT_NE(alert.find(L"0xa7b00kinTOVAUIC2SLCreatedLinksKey"), std::wstring::npos) << alert.c_str();
    EXPECT_NE(alert.find(L"0xa7b00kinTOVAUIC2SLFramesNoContentKey 1"), std::wstring::npos);
}

// The relinking action's script reaches the logic's document through the
// engine: the logic reports its count itself, once a run; the script's
// answer is dropped.
TEST_F(LiveConversion, RelinkingAssetsRunsInTheLogicThroughTheEngine)
{
    const std::wstring answer = inTOVAUIActions::handleScript(L"app.activeDocument.xmlAction(\"<relinkAssets/>\");");
    EXPECT_EQ(answer.rfind(L"<", 0), 0u) << std::string(answer.begin(), answer.end());
    ASSERT_TRUE(perform(0x5f));
    EXPECT_TRUE(fPlatform.fAlerts.empty());
    const std::vector<std::string> alerts = alertTexts();
    ASSERT_EQ(alerts.size(), 2u);
    for (const std::string& alert : alerts)
        EXPECT_NE(alert.find("0xa7a00kTOVAAssetRelinkDoneKey"), std::string::npos) << alert;
}

// Opening a server document from the structure tree (the product template
// of the catalogue copy, a "DTPDocument" with its file): it is read in the
// context of the current version, and the opened document records it.
class LiveOpenServerDocument : public LiveActions {
protected:
    // The structure tree as the user left it: the product template's
    // document node selected.
    class TemplateSelected : public inTOVAUIHostHooks {
    public:
        std::vector<dtpTreeNodeData> getSelectedStructureNodeData() override
        {
            return {dtpTreeNodeData(kTemplate, L"AS-TEMPLATE-PRODUCT", L"DTPDocument", 0)};
        }
        void getSelectedStructureObject(dtpTOVAObjectRef& object, std::wstring& userType) override
        {
            object = kTemplate;
            userType = L"orvik.ProductTemplate.InDesign";
        }
        void applySelectedStructureNode(dtpTOVAPageItemDataHolder& data) override { data.fObject = kTemplate; }
    };
    static inline const dtpTOVAObjectRef kTemplate{L"AS-TEMPLATE-PRODUCT", L"DTPDocument"};
    static void SetUpTestSuite()
    {
        LiveActions::SetUpTestSuite();
        serveCatalogue(testsupport::templateCatalogue());
    }
    TemplateSelected fTree;
};

TEST_F(LiveOpenServerDocument, TheSelectedDocumentOpensInTheCurrentVersionsContext)
{
    storeVersion(L"V-DE", L"CTX-DE");
    ASSERT_TRUE(login());
    installHooks(fTree);
    const std::vector<IDataBase*> before = Session::Get()->GetDocuments();
    ASSERT_TRUE(perform(0x4d));
    const std::string body = sHttp->lastRequest("obj:getObjectList").body;
    EXPECT_NE(body.find("<contextID>CTX-DE</contextID>"), std::string::npos) << body;
    const std::vector<IDataBase*>& after = Session::Get()->GetDocuments();
    ASSERT_EQ(after.size(), before.size() + 1) << "no document opened";
    InterfacePtr<IinTOVALogicDocCmd> command(LayoutUtils::GetDocument(after.back()), IinTOVALogicDocCmd::kDefaultIID);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->getTOVADocData().fObject.fObjectID, L"AS-TEMPLATE-PRODUCT");
    EXPECT_EQ(command->getTOVADocData().fContextID.fID, L"CTX-DE");
    EXPECT_TRUE(fPlatform.fAlerts.empty());
}

// A condition placed in a story threaded through four frames on three
// pages: its start and the bits' name in the first frame, the drill's
// weight in the second. The user edits both values, puts the caret in the
// weight and writes the selection back directly: the server receives the
// weight alone, as the second frame shows it.
class LiveThreadedCondition : public LiveActions {
protected:
    void SetUp() override
    {
        LiveActions::SetUp();
        storeVersion(L"V-BASE", L"CTX-EN");
        ASSERT_TRUE(login());
    }
    UIDRef story() const { return StoryOf(fDb, fFrames.front()); }
    int32_t indexOf(const std::u16string& fragment) const
    {
        InterfacePtr<ITextModel> model(story());
        const size_t at = model->GetText(0, model->TotalLength()).find(fragment);
        return at == std::u16string::npos ? -1 : static_cast<int32_t>(at);
    }
    // The frame whose text holds the index.
    size_t frameOf(int32_t index) const
    {
        InterfacePtr<ITextModel>(story())->Recompose();
        for (size_t i = 0; i < fFrames.size(); ++i) {
            InterfacePtr<IMultiColumnTextFrame> frame(fDb, TextUtils::GetMultiColumnOf(UIDRef(fDb, fFrames[i])));
            if (frame && frame->GetTextStart() <= index && index < frame->GetTextStart() + frame->GetTextSpan())
                return i;
        }
        return fFrames.size();
    }
    void replace(const std::u16string& from, const std::u16string& to)
    {
        const int32_t at = indexOf(from);
        ASSERT_GE(at, 0);
        ASSERT_EQ(TextCmds::DeleteText(story(), at, static_cast<int32_t>(from.size())), kSuccess);
        ASSERT_EQ(TextCmds::InsertText(story(), at, to), kSuccess);
    }

    IDataBase* fDb = nullptr;
    std::vector<UID> fFrames;
};

TEST_F(LiveThreadedCondition, TheDirectWriteBackOfASelectionSendsWhatItsFrameShows)
{
    fDb = openDocument({1, 1, 1});
    fFrames = {AddTextFrame(fDb, 0, {36, 36, 576, 386}), AddTextFrame(fDb, 1, {36, 36, 576, 386}),
               AddTextFrame(fDb, 1, {36, 406, 576, 756}), AddTextFrame(fDb, 2, {36, 36, 576, 736})};
    for (size_t i = 1; i < fFrames.size(); ++i)
        ASSERT_EQ(TextCmds::LinkFrames(UIDRef(fDb, fFrames[i - 1]), UIDRef(fDb, fFrames[i])), kSuccess);
    std::u16string text;
    for (int line = 1; line <= 22; ++line) {
        const std::string one = "Line " + std::to_string(line) + "\r";
        text += std::u16string(one.begin(), one.end());
    }
    text += u"<TOVACOND RA=\"1\" TF=\"gone\">Bits <TOVAREF A=\"A-NAME\" O=\"P-BITS\" OT=\"Product\" C=\"CTX-EN\" "
            u"W=\"WS-MAIN\" VO=\"V-BASE\" />\rsku <TOVAREF A=\"A-SKU\" O=\"P-BITS\" OT=\"Product\" C=\"CTX-EN\" "
            u"W=\"WS-MAIN\" VO=\"V-BASE\" />\rweight <TOVAREF A=\"A-WEIGHT\" O=\"P-DRILL\" OT=\"Product\" "
            u"C=\"CTX-EN\" W=\"WS-MAIN\" VO=\"V-BASE\" />\rend of bits</TOVACOND>\rAfter the condition";
    ASSERT_TRUE(SetStoryText(story(), text));
    InterfacePtr<IinTOVALogicDocCmd> command(LayoutUtils::GetDocument(fDb), IinTOVALogicDocCmd::kDefaultIID);
    ASSERT_TRUE(command->update(dtpUpdateOptions(true, false, true), UIDRef::gNull));
    ASSERT_EQ(frameOf(indexOf(u"Bits ")), 0u);
    ASSERT_EQ(frameOf(indexOf(u"weight ")), 1u) << "the first frame's break cuts the condition";

    replace(u"10 pieces", u"12 pieces");
    replace(u"1.4 kg", u"1.7 kg");
    const int32_t weight = indexOf(u"1.7 kg");
    context()->GetContextSelection()->SetTextSelection(story(), weight + 1, weight + 1);
    EXPECT_EQ(stateOf(0x1f), kEnabledAction);
    ASSERT_TRUE(perform(0x1f));
    EXPECT_EQ(requests("objw:write"), 1);
    std::string written;
    for (std::istringstream lines(sHttp->control("GET", "/written").body); lines;) {
        std::string line;
        std::getline(lines >> std::ws, line);
        written += line;
    }
    EXPECT_NE(written.find(R"({"objectID": "P-DRILL","attribID": "A-WEIGHT","values": ["1.7 kg"]})"), std::string::npos)
        << written;
    EXPECT_EQ(written.find("P-BITS"), std::string::npos) << "the name the first frame shows: " << written;
}

}  // namespace
