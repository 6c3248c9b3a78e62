// Command notices to documents, interceptors, lazy observers, the document
// signals in order, and a loop that yields to the event loop.
#include "ToolkitFixture.h"

#include "host/Commands.h"
#include "host/Documents.h"
#include "host/FactoryList.h"
#include "host/HostIDs.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/ui/EventLoop.h"
#include "host/ui/LayoutView.h"
#include "host/ui/UITest.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace host;

namespace {

// Commands, document calls and yields are driven here, and small recording classes note what the
// host reports back. DocObserver stores notices and lazy batches, Interceptor counts commands and
// may take one, and Responder appends signals to gSignals. The fixture builds a document with two
// frames and an observer but leaves it unattached, so each test picks the normal or the lazy kind
// on the document root's subject. Attaching and detaching must use the same protocol. The last
// test runs a loop that only a queued click can end early.
struct Seen {
    ClassID change;
    ClassID commandClass;
    // Stays -1 when the command carries no items-mode data.
    std::int32_t mode = -1;
    UIDList items;
};

class DocObserver : public CPMUnknown<IObserver> {
public:
    using CPMUnknown::CPMUnknown;
    // changedBy is untyped, and is taken as a command only under the document command protocol, so
    // this check has to come before the cast.
    void Update(ClassID change, ISubject*, PMIID protocol, void* changedBy) override {
        if (protocol != kDocumentCommandProtocol || !changedBy) return;
        auto* cmd = static_cast<ICommand*>(changedBy);
        Seen s{change, GetClass(cmd), -1, cmd->GetItemList()};
        InterfacePtr<IItemsModeCmdData> data(cmd, kItemsModeCmdDataIID);
        if (data) s.mode = data->GetMode();
        fSeen.push_back(s);
    }
    void LazyUpdate(ISubject*, PMIID protocol, const LazyNotificationData* data) override {
        // Stores one entry per call, holding the number of changes in it: {4, 1} means two calls,
        // the first covering four commands.
        if (protocol == kDocumentCommandProtocol && data) fLazy.push_back(data->changes.size());
    }
    std::vector<Seen> fSeen;
    std::vector<std::size_t> fLazy;
};

class Interceptor : public CPMUnknown<ICommandInterceptor> {
public:
    using CPMUnknown::CPMUnknown;
    // Counts before deciding, so a command it takes is counted too. Returning kCmdHandled ends the
    // processing there: the caller still gets kSuccess, but the document observer hears nothing.
    InterceptResult InterceptProcessCommand(ICommand* cmd) override {
        ++fCount;
        if (cmd->GetCreatorID() == kUIPrefsCreatorID && cmd->GetName().GetUTF8String() == kSetUIPrefsCmdName) ++fPrefs;
        return GetClass(cmd) == fSwallow ? kCmdHandled : kCmdNotHandled;
    }
    int fCount = 0, fPrefs = 0;
    ClassID fSwallow;
};

// At file scope because the host creates the responder itself and the tests have no pointer to it.
std::vector<std::string> gSignals;
class Responder : public CPMUnknown<IResponder> {
public:
    using CPMUnknown::CPMUnknown;
    void Respond(const SignalData& signal) override {
        InterfacePtr<IDocumentSignalData> data(signal.QueryDocumentSignalData());
        char buf[48];
        // The suffix appears when the signal data is missing or names another document, so a plain
        // comparison of the strings checks the data as well as the order.
        std::snprintf(buf, sizeof buf, "0x%X%s", signal.serviceID,
                      data && data->GetDocument() == signal.document ? "" : " (no data)");
        gSignals.push_back(buf);
    }
};

class TestIdleTask : public CIdleTaskThread {
public:
    explicit TestIdleTask(Boss* boss) : CIdleTaskThread(boss, "TestIdleTask") {}
};

// Hides its panel when the button is pressed (the user lets the loop go on).
IControlView* gPanel = nullptr;
class ContinueObserver : public CObserver {
public:
    using CObserver::CObserver;
    void Update(ClassID change, ISubject*, PMIID, void*) override {
        // gPanel is set only while the yielding test runs; otherwise a press does nothing.
        if (change == kTrueStateMessage && gPanel) gPanel->Hide();
    }
};

constexpr ClassID kDocObserverBoss{0xb1400}, kInterceptorBoss{0xb1401}, kResponderBoss{0xb1402},
    kTestIdleTaskBoss{0xb1403}, kContinueObserverBoss{0xb1404};
CREATE_PMINTERFACE(DocObserver, 0xb1400);
CREATE_PMINTERFACE(Interceptor, 0xb1401);
CREATE_PMINTERFACE(Responder, 0xb1402);
CREATE_PMINTERFACE(TestIdleTask, 0xb1403);
CREATE_PMINTERFACE(ContinueObserver, 0xb1404);
// kContinueObserverBoss builds on the button widget's class, so it is a working button with this
// observer on it. The others have no parent class.
const BossRegistration sNoticeClasses[] = {
    {kDocObserverBoss, "kDocObserverBoss", ClassID(), {{IObserver::kDefaultIID, ImplementationID(0xb1400)}}},
    {kInterceptorBoss, "kInterceptorBoss", ClassID(), {{ICommandInterceptor::kDefaultIID, ImplementationID(0xb1401)}}},
    {kResponderBoss, "kResponderBoss", ClassID(), {{IResponder::kDefaultIID, ImplementationID(0xb1402)}}},
    {kTestIdleTaskBoss, "kTestIdleTaskBoss", ClassID(), {{kIdleTaskIID, ImplementationID(0xb1403)}}},
    {kContinueObserverBoss, "kContinueObserverBoss", kButtonWidgetBoss, {{IObserver::kDefaultIID, ImplementationID(0xb1404)}}},
};
// One responder class serves all four signals, and Respond tells them apart by service ID.
const ServiceRegistration sSignals[] = {
    {kAfterNewDocSignalResponderService, kResponderBoss},
    {kAfterOpenDocSignalResponderService, kResponderBoss},
    {kLayoutWindowOpenedSignalResponderService, kResponderBoss},
    {kBeforeCloseDocSignalResponderService, kResponderBoss},
};

// The cast is unchecked, so iid must be the interface that T stands for.
template <class T>
InterfacePtr<T> make(ClassID cls, PMIID iid) {
    return InterfacePtr<T>(static_cast<T*>(CreateObject(cls, iid)));
}

// Mode and items are set before processing, as the observer reads both back from the command. The
// error code is returned so that tests can force a failure and see it.
ErrorCode itemsCommand(const UIDList& items, std::int32_t mode) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kItemsModeCmdBoss));
    InterfacePtr<IItemsModeCmdData>(cmd, kItemsModeCmdDataIID)->SetMode(mode);
    cmd->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd.get());
}

class NoticesTest : public toolkittest::ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        gSignals.clear();
        fDB = DocumentBuilder().Build();
        fA = AddFrame(fDB, 0, {10, 10, 60, 60});
        // Starts at x 70, ten units right of the first frame's edge at 60, so the two don't
        // overlap.
        fB = AddFrame(fDB, 0, {70, 10, 120, 60});
        fObserverObj = make<IObserver>(kDocObserverBoss, IObserver::kDefaultIID);
        fObserver = static_cast<DocObserver*>(fObserverObj.get());
        fSubject = InterfacePtr<ISubject>(UIDRef(fDB, fDB->GetRootUID()));
    }
    // Detaches both kinds whichever the test used, and does so before the base class tears down.
    // The subject is empty when a test has closed the document itself.
    void TearDown() override {
        if (fSubject) {
            fSubject->DetachObserver(fObserver, kDocumentCommandProtocol);
            fSubject->DetachLazyObserver(fObserver, kDocumentCommandProtocol);
        }
        ToolkitTest::TearDown();
    }
    IDataBase* fDB = nullptr;
    UID fA, fB;
    InterfacePtr<IObserver> fObserverObj;
    // A typed view of the object that fObserverObj holds; valid only as long as that pointer keeps
    // it.
    DocObserver* fObserver = nullptr;
    InterfacePtr<ISubject> fSubject;
};

TEST_F(NoticesTest, ItemsCommandReachesTheDocumentObserverWithItsItemsAndMode) {
    fSubject->AttachObserver(fObserver, kDocumentCommandProtocol);
    ASSERT_EQ(itemsCommand(UIDList(fDB, {fA, fB}), 2), kSuccess);
    // Two items in one command give one notice, not one per item.
    ASSERT_EQ(fObserver->fSeen.size(), 1u);
    EXPECT_EQ(fObserver->fSeen[0].change, kCommandProcessedMessage);
    EXPECT_EQ(fObserver->fSeen[0].commandClass, kItemsModeCmdBoss);
    EXPECT_EQ(fObserver->fSeen[0].mode, 2);
    EXPECT_EQ(fObserver->fSeen[0].items, UIDList(fDB, {fA, fB}));
    // A failed command tells nothing.
    {
        // The inner block limits the forced failure to this single command.
        ScopedFault fault("kItemsModeCmdBoss:Do");
        EXPECT_NE(itemsCommand(UIDList(fDB, {fA}), 3), kSuccess);
    }
    // Clears the global error code so that the forced failure can't carry over into the prefs
    // command, which is expected to succeed.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(fObserver->fSeen.size(), 1u);
    // Nor does one that changes no document.
    InterfacePtr<ICommand> prefs(CmdUtils::CreateCommand(kSetUIPrefsCmdBoss));
    EXPECT_EQ(CmdUtils::ProcessCommand(prefs.get()), kSuccess);
    EXPECT_EQ(fObserver->fSeen.size(), 1u);
}

TEST_F(NoticesTest, InterceptorSeesEveryCommandAndCanTakeOne) {
    auto obj = make<ICommandInterceptor>(kInterceptorBoss, ICommandInterceptor::kDefaultIID);
    auto* interceptor = static_cast<Interceptor*>(obj.get());
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), ICommandProcessor::kDefaultIID);
    ASSERT_TRUE(processor);
    processor->InstallInterceptor(interceptor);
    fSubject->AttachObserver(fObserver, kDocumentCommandProtocol);

    EXPECT_EQ(itemsCommand(UIDList(fDB, {fA}), 1), kSuccess);
    LayoutCmds::MoveItems(UIDList(fDB, {fA}), 5, 0);
    InterfacePtr<ICommand> prefs(CmdUtils::CreateCommand(kSetUIPrefsCmdBoss));
    CmdUtils::ProcessCommand(prefs.get());
    // A lower bound, since MoveItems may process more than one command; the prefs count below can
    // be exact.
    EXPECT_GE(interceptor->fCount, 3);
    EXPECT_EQ(interceptor->fPrefs, 1);

    // Taken as a baseline because the earlier commands have already reached the observer.
    const std::size_t told = fObserver->fSeen.size();
    interceptor->fSwallow = kItemsModeCmdBoss;
    EXPECT_EQ(itemsCommand(UIDList(fDB, {fA}), 2), kSuccess);
    EXPECT_EQ(fObserver->fSeen.size(), told);  // taken by the interceptor

    processor->DeinstallInterceptor(interceptor);
    const int count = interceptor->fCount;
    EXPECT_EQ(itemsCommand(UIDList(fDB, {fA}), 2), kSuccess);
    EXPECT_EQ(interceptor->fCount, count);
    EXPECT_EQ(processor->CountInterceptors(), 0);
}

// Three commands in the outer sequence and one in the inner are delivered together as a single
// batch of 4. Ending the inner sequence delivers nothing, which is checked before the outer one
// ends.
TEST_F(NoticesTest, LazyObserverHearsOnceAfterTheOutermostSequence) {
    fSubject->AttachLazyObserver(fObserver, kDocumentCommandProtocol);
    {
        ScopedSequence seq(PMString("three"));
        for (int i = 0; i < 3; ++i) itemsCommand(UIDList(fDB, {fA}), 3);
        {
            ScopedSequence inner(PMString("inner"));
            itemsCommand(UIDList(fDB, {fB}), 3);
            inner.End();
        }
        EXPECT_TRUE(fObserver->fLazy.empty());
        seq.End();
    }
    EXPECT_EQ(fObserver->fLazy, (std::vector<std::size_t>{4}));
    EXPECT_TRUE(fObserver->fSeen.empty());  // lazy only
    itemsCommand(UIDList(fDB, {fA}), 3);   // its own step
    EXPECT_EQ(fObserver->fLazy, (std::vector<std::size_t>{4, 1}));
    fSubject->DetachLazyObserver(fObserver, kDocumentCommandProtocol);
    itemsCommand(UIDList(fDB, {fA}), 3);
    EXPECT_EQ(fObserver->fLazy.size(), 2u);
}

TEST_F(NoticesTest, NewOpenWithAWindowAndCloseSignalInOrder) {
    // The process ID in the name keeps test runs going on at the same time from sharing a file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("quillon-notices-" + std::to_string(::getpid()) + ".qdoc")).string();
    ASSERT_EQ(DocUtils::SaveDocumentAs(LayoutUtils::GetDocument(fDB), IDFile(path)), kSuccess);
    ASSERT_EQ(DocUtils::CloseDocument(LayoutUtils::GetDocument(fDB)), kSuccess);
    // The subject belongs to the document just closed. Emptying it makes TearDown skip the
    // detaching.
    fSubject = InterfacePtr<ISubject>();
    // Drops whatever was recorded by building and closing the first document, so the list starts
    // with NewDocument.
    gSignals.clear();

    IDataBase* made = DocUtils::NewDocument(NewDocSpec{});
    ASSERT_NE(made, nullptr);
    UIDRef opened;
    ASSERT_EQ(DocUtils::OpenDocument(OpenFileSpec{IDFile(path), kFullUI}, &opened), kSuccess);
    EXPECT_EQ(Session::Get()->GetFrontDocument(), opened.GetDataBase());
    ASSERT_EQ(DocUtils::CloseDocument(opened), kSuccess);
    // The new document adds one entry, opening adds two (the document, then its window) and
    // closing adds the last. The document made by NewDocument is not closed here, so there is a
    // single close signal.
    EXPECT_EQ(gSignals, (std::vector<std::string>{"0xE0C", "0xE0F", "0x1D005", "0xE19"}));
    std::filesystem::remove(path);
}

TEST_F(NoticesTest, LoopYieldingWhileAPanelShowsGetsTheClickQueuedForItsThirdYield) {
    auto panel = make<IControlView>(kGenericPanelWidgetBoss, kControlViewIID);
    panel->SetFrame(PMRect{0, 0, 200, 100}, false);
    auto button = make<IControlView>(kContinueObserverBoss, kControlViewIID);
    button->SetWidgetID(WidgetID(0xb1410));
    button->SetFrame(PMRect{10, 10, 90, 30}, false);
    // The button has to be in the panel because the click is sent to the panel and finds its
    // target by widget ID.
    InterfacePtr<IPanelControlData>(panel, kPanelControlDataIID)->AddWidget(button.get());
    InterfacePtr<IObserver> observer(button, IObserver::kDefaultIID);
    // The observer sits on the button itself but still has to be attached to the button's subject
    // to hear of presses.
    InterfacePtr<ISubject>(button, ISubject::kDefaultIID)->AttachObserver(observer.get(), kBooleanControlDataIID);
    gPanel = panel.get();

    InterfacePtr<IIdleTaskMgr> tasks(GetExecutionContextSession(), kIdleTaskMgrIID);
    InterfacePtr<IIdleTask> task(tasks->QueryTask(kTestIdleTaskBoss));
    ASSERT_TRUE(task);
    EXPECT_STREQ(task->TaskName(), "TestIdleTask");
    InterfacePtr<IIdleTask> again(tasks->QueryTask(kTestIdleTaskBoss));
    // Asking twice for the same class gives the same task object, and a class without an idle task
    // gives null.
    EXPECT_EQ(again.get(), task.get());
    EXPECT_FALSE(InterfacePtr<IIdleTask>(tasks->QueryTask(kDocObserverBoss)));

    IControlView* window = panel.get();
    // Captures a plain pointer, which stays valid because panel holds the object until the test
    // ends.
    EventLoop::QueueAtYield(3, [window] { UIEvents::ClickWidget(window, WidgetID(0xb1410)); });
    int yields = 0;
    // The first two yields leave the panel showing. The third runs the click, the observer hides
    // the panel, and the loop ends with yields at 3. The limit of 10 turns a lost click into a
    // failed check instead of an endless loop.
    while (panel->IsVisible() && yields < 10) {
        task->YieldToEventLoop(0);
        ++yields;
    }
    EXPECT_EQ(yields, 3);
    EXPECT_EQ(EventLoop::PendingCount(), 0);
    InterfacePtr<ISubject>(button, ISubject::kDefaultIID)->DetachObserver(observer.get(), kBooleanControlDataIID);
    // The panel is released when the test ends, so the global must not keep pointing to it.
    gPanel = nullptr;
}

}  // namespace
