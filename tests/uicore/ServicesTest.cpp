// What the logic plug-in asks of the UI: alerts about a page item,
// selecting the item or text it is about, and the diagnostic wait.
#include "tests/uicore/UICoreTestKit.h"

#include "host/FactoryList.h"
#include "host/Layout.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "host/text/TextRanges.h"
#include "host/text/XML.h"
#include "host/ui/EventLoop.h"
#include "host/ui/Panels.h"
#include "host/ui/Selection.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"
#include "logic/indesign/adapter/IinTOVAUIServices.h"
#include "logic/place/dtpDiagnosticInfo.h"
#include "ui/models/dtpDiagnosticDisplay.h"

namespace uicoretest {
namespace {

using host::InterfacePtr;
using host::UID;

// A stretch of text that begins before its story does.
host::UIDRef gEarlyStory;
// A range with impossible bounds: it starts at -3 and spans 5 characters, so it ends at 2.
// Selecting it shows whether the start is brought up to 0 while the end stays at 2.
class EarlyRange : public host::CPMUnknown<host::ITextRange> {
public:
    using CPMUnknown::CPMUnknown;
    // The host creates the object from its boss and passes no arguments, so the story has to come
    // from a variable that the test sets beforehand.
    host::UIDRef GetStoryRef() const override { return gEarlyStory; }
    int32_t GetStart() const override { return -3; }
    int32_t GetSpan() const override { return 5; }
};
CREATE_PMINTERFACE(EarlyRange, 0xb5530);
constexpr host::ClassID kEarlyRangeBoss{0xb5530};
// Registers the boss with its text range interface, so that a database can create such an object
// under a UID like any other.
const host::BossRegistration sEarly(kEarlyRangeBoss, "kTestEarlyRangeBoss", host::ClassID(),
                                    {{host::kTextRangeIID, host::ImplementationID(0xb5530)}});

// The tests call the service through the interface that the logic plug-in uses, and then look at
// the host: its dialogs, selection, active tool and yield count. The diagnostic model is shared,
// so it is reset on both sides of each test.
class UIServices : public UICoreTest {
protected:
    void SetUp() override
    {
        UICoreTest::SetUp();
        startSession();
        services = InterfacePtr<IinTOVAUIServices>(host::QueryUtils<IinTOVAUIServices>());
        ASSERT_TRUE(services);
        dtpDiagnosticDisplay::Model::instance().reset();
    }
    void TearDown() override
    {
        // The reference is released before the base class takes the session down.
        services = InterfacePtr<IinTOVAUIServices>();
        dtpDiagnosticDisplay::Model::instance().reset();
        UICoreTest::TearDown();
    }
    host::ISelectionManager* selection()
    {
        InterfacePtr<host::ISelectionUtils> utils(host::QueryUtils<host::ISelectionUtils>());
        return utils->GetActiveSelection();
    }
    // The class of the active layout tool, which is enough to tell the selection tool from the
    // type tool.
    host::ClassID activeTool()
    {
        InterfacePtr<host::IToolBoxUtils> tools(host::QueryUtils<host::IToolBoxUtils>());
        InterfacePtr<host::ITool> tool(tools->QueryActiveTool(host::kLayoutToolType));
        return host::GetClass(tool.get());
    }
    InterfacePtr<IinTOVAUIServices> services;
};

TEST_F(UIServices, AnAlertShowsItsTextsWhileOpenAndAnswersTheButtonOrThePreset)
{
    struct Case {
        const char* name;
        bool press;
        int32_t expected;
    };
    const Case cases[] = {{"first button", true, 1}, {"closed otherwise", false, 7}};
    for (const Case& c : cases) {
        std::vector<std::string> seen;
        // The driver runs while showAlert is still waiting, which is the time when the alert's
        // texts can be read.
        host::DialogQueue::QueueDriver(2350, [&](host::IDialog* dialog) {
            // Index 0 is the message and 1 the first button. 2 and 3 are the buttons passed as
            // null, and 4 lies past the last text; these three all answer null.
            for (uint32_t index = 0; index < 5; ++index) {
                const char* text = services->getAlertText(index);
                // Copied into a string at once, because the pointer is good just while the alert
                // is open.
                seen.push_back(text ? text : "(none)");
            }
            InterfacePtr<host::IPanelControlData> widgets(dialog, host::kPanelControlDataIID);
            InterfacePtr<host::IBooleanControlData> ok(widgets->FindWidget(host::kOKButtonWidgetID),
                                                       host::kBooleanControlDataIID);
            // Without a press the driver simply returns, and the alert closes without a button
            // having been chosen.
            if (c.press)
                ok->Press();
        });
        // The preset is the answer for an alert that closes without a button. A pressed first
        // button gives 1 in spite of it.
        services->setAlertResult(7);
        // A string the test can change, so that a kept pointer to the caller's text would show
        // itself afterwards.
        std::string message = "Replace the frame?";
        const int32_t answer = services->showAlert(message.c_str(), "Yes", nullptr, nullptr, host::UIDRef::gNull);
        EXPECT_EQ(answer, c.expected) << c.name;
        EXPECT_EQ(seen, (std::vector<std::string>{"Replace the frame?", "Yes", "(none)", "(none)", "(none)"}))
            << c.name;
        // Nothing of the caller's texts is kept once the alert has closed.
        message.assign(message.size(), 'x');
        EXPECT_EQ(services->getAlertText(0), nullptr) << c.name;
        // Removes what is left in the queue, so that the next case starts with its own driver.
        host::DialogQueue::Clear();
    }
}

TEST_F(UIServices, AnItemIsSelectedWithTheSelectionToolAndTextWithTheTypeTool)
{
    host::IDataBase* db = openDocument({1});
    const UID frame = host::AddFrame(db, 0, {10, 10, 60, 50});
    const UID textFrame = host::AddTextFrame(db, 0, {10, 100, 200, 200});
    const host::UIDRef story = host::StoryOf(db, textFrame);
    host::SetStoryText(story, u"Name: Widget and more");
    // An element over "Widget".
    InterfacePtr<host::IXMLElementCommands> xml(host::QueryUtils<host::IXMLElementCommands>());
    host::XMLReference element;
    // Characters 6 up to but not including 12 are "Widget": "Name: " takes the first six.
    ASSERT_EQ(xml->CreateElement(host::WideString(u"Name"), story, 6, 12, host::kInvalidXMLReference, false, &element), host::kSuccess);
    // Has to be set before the range is selected, since the object looks up its story at that
    // time.
    gEarlyStory = story;
    const UID early = db->NewObject(kEarlyRangeBoss);

    services->selectPageItem(host::UIDRef(db, frame));
    EXPECT_EQ(selection()->GetLayoutSelection(), host::UIDList(db, {frame}));
    EXPECT_EQ(activeTool(), host::kPointerToolBoss);

    services->selectPageItem(host::UIDRef(db, element.fUID));
    EXPECT_TRUE(selection()->GetLayoutSelection().IsEmpty());
    EXPECT_EQ(selection()->GetTextStory(), story);
    EXPECT_EQ(selection()->GetTextStart(), 6);
    // The element adds a marker character on either side of its text, so the six characters from 6
    // to 12 now take eight and end at 14.
    EXPECT_EQ(selection()->GetTextEnd(), 14);
    EXPECT_EQ(activeTool(), host::kTextToolBoss);

    services->selectPageItem(host::UIDRef(db, early));
    EXPECT_EQ(selection()->GetTextStart(), 0);
    // -3 plus 5 gives 2. Moving the start to 0 must not move the end along to 5.
    EXPECT_EQ(selection()->GetTextEnd(), 2);

    // Back to a frame after text, to show that the tool changes in this direction too.
    services->selectPageItem(host::UIDRef(db, frame));
    EXPECT_EQ(activeTool(), host::kPointerToolBoss);
    EXPECT_EQ(asserts("selectPageItem"), 0);
}

TEST_F(UIServices, TheDiagnosticWaitLastsWhileThePanelIsShownAndTheModelHolds)
{
    dtpDiagnosticDisplay::Model& model = dtpDiagnosticDisplay::Model::instance();
    // With the panel hidden nobody could end the wait, so the call returns without yielding once.
    // The model is nevertheless marked as waiting.
    services->diagnosticInfo(dtpDiagnosticInfo(L"hidden panel"), 0);
    EXPECT_TRUE(model.fWaiting);
    EXPECT_EQ(host::EventLoop::YieldCount(), 0);

    // Clears the waiting mark left by the hidden call before the second half begins.
    model.resume();
    InterfacePtr<host::IPanelMgr> panels(host::GetExecutionContextSession());
    ASSERT_TRUE(panels->ShowPanel(host::WidgetID(kWatchedPanel)));
    int resumedAt = 0;
    // Yields are counted from here, so earlier ones do not enter into the result.
    const int start = host::EventLoop::YieldCount();
    // Queued before the call, because the call does not return until something resumes the model.
    // At the third yield the model is resumed, which stands in for the user.
    host::EventLoop::QueueAtYield(3, [&] {
        resumedAt = host::EventLoop::YieldCount() - start;
        model.resume();
    });
    services->diagnosticInfo(dtpDiagnosticInfo(L"shown panel"), 0);
    EXPECT_FALSE(model.fWaiting);
    EXPECT_EQ(resumedAt, 3);
    // The wait ends with the yield that resumed it: three in all and not a fourth.
    EXPECT_EQ(host::EventLoop::YieldCount() - start, 3);
}

}  // namespace
}  // namespace uicoretest
