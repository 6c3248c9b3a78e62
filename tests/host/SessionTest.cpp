/*
 * Tests the session and the services around it: server mode and alerts, utils add-ins, startup and
 * open-document services, arguments, the workspace file, progress bars and observers. Small test
 * implementations are registered under their own IDs at namespace scope, and the host calls them
 * back; the services write to the shared events() log, while each Recorder keeps its own list.
 * Several tests change state that outlives a single call, such as server mode, the boss table or
 * the running session, so the order of their steps matters.
 */
#include "HostFixture.h"

namespace hosttest {
namespace {

class SessionTest : public HostTest {};

// A local static is built on first use, so a service can log whenever it is called. The log is
// shared by the services here and is emptied only by the test that compares it.
std::vector<std::string>& events() {
    static std::vector<std::string> log;
    return log;
}

class StartupService : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override { events().push_back("startup"); }
    void Shutdown() override { events().push_back("shutdown"); }
};
class OpenResponder : public CPMUnknown<IResponder> {
public:
    using CPMUnknown::CPMUnknown;
    void Respond(const SignalData& signal) override {
        // A signal whose document doesn't answer is logged with "?" in place of the name, so it
        // shows up as a mismatch and not as a crash.
        InterfacePtr<IDocument> doc(signal.document, kDocumentIID);
        events().push_back("open " + (doc ? doc->GetName().GetUTF8String() : std::string("?")) + " " +
                           std::to_string(signal.serviceID));
    }
};
// A service a plug-in adds to the utils object.
class IGreeting : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID{0xa7c20};
    virtual std::string Hello() const = 0;
};
class Greeting : public CPMUnknown<IGreeting> {
public:
    using CPMUnknown::CPMUnknown;
    std::string Hello() const override { return "hello"; }
};

CREATE_PMINTERFACE(StartupService, 0xa7c21);
CREATE_PMINTERFACE(OpenResponder, 0xa7c22);
CREATE_PMINTERFACE(Greeting, 0xa7c23);
const BossRegistration sServices[] = {
    {ClassID(0xa7c24), "kTestStartupBoss", ClassID(), {{IStartupShutdownService::kDefaultIID, ImplementationID(0xa7c21)}}},
    {ClassID(0xa7c25), "kTestResponderBoss", ClassID(), {{IResponder::kDefaultIID, ImplementationID(0xa7c22)}}},
};
// These name classes from the table above. Objects at namespace scope in one source file are built
// in order, so the classes are registered first.
const ServiceRegistration sStartup{kStartupShutdownService, ClassID(0xa7c24)};
const ServiceRegistration sResponder{kDuringOpenDocSignalResponderService, ClassID(0xa7c25)};

TEST_F(SessionTest, TheServerMarkerAnswersOnlyInServerMode) {
    Session* session = Session::Get();
    ASSERT_NE(session, nullptr);
    EXPECT_FALSE(InterfacePtr<IPMUnknown>(GetExecutionContextSession(), kServerSessionIID));
    session->SetServerMode(true);
    EXPECT_TRUE(InterfacePtr<IPMUnknown>(GetExecutionContextSession(), kServerSessionIID));
    // In server mode no question waits for an answer from the queue.
    AlertLog::QueueAnswer(2);
    // Server mode gives 1, the default button passed after the three labels, and leaves the queued
    // 2 where it is. The next call, outside server mode, takes that 2; the one after finds the
    // queue empty and gets 1 again.
    EXPECT_EQ(CAlert::ModalAlert(PMString("Go on?"), PMString("OK"), PMString("Cancel"), kNullString, 1, 4), 1);
    session->SetServerMode(false);
    EXPECT_EQ(CAlert::ModalAlert(PMString("Go on?"), PMString("OK"), PMString("Cancel"), kNullString, 1, 4), 2);
    EXPECT_EQ(CAlert::ModalAlert(PMString("Again?"), PMString("OK"), PMString("Cancel"), kNullString, 1, 4), 1);
    CAlert::WarningAlert(PMString("careful", PMString::kDontTranslateDuringCall));
    const auto& records = AlertLog::Records();
    // Three questions and one warning: the question answered in server mode is recorded too.
    ASSERT_EQ(records.size(), 4u);
    // The empty third label adds no button.
    EXPECT_EQ(records[0].buttons, (std::vector<std::string>{"OK", "Cancel"}));
    EXPECT_EQ(records[3].kind, CAlert::kWarning);
    EXPECT_EQ(records[3].text, "careful");
}

TEST_F(SessionTest, UtilsServicesAndSignalsReachThePlugIns) {
    Session* session = Session::Get();
    EXPECT_EQ(QueryUtils<IGreeting>(), nullptr);  // not added yet: its plug-in is "absent"
    AddInRegistration addIn(kUtilsBoss, IGreeting::kDefaultIID, ImplementationID(0xa7c23));
    // An object has the interfaces its class had when it was made, so the utils object must be
    // renewed before it can answer for the add-in.
    session->ResetUtils();
    InterfacePtr<IGreeting> greeting(QueryUtils<IGreeting>());
    ASSERT_TRUE(greeting);
    EXPECT_EQ(greeting->Hello(), "hello");
    // Takes the add-in out by hand and renews the utils object, so that the null check at the top
    // also holds if the test is repeated.
    BossTable::instance().removeAddIn(kUtilsBoss, IGreeting::kDefaultIID);
    session->ResetUtils();

    // The comparison below is exact, so entries from earlier documents or sessions must go first.
    events().clear();
    session->RunStartupServices();
    IDataBase* db = DocumentBuilder().Build();
    ASSERT_EQ(DocUtils::SaveDocumentAs(LayoutUtils::GetDocument(db), IDFile(Path("s.qdoc"))), kSuccess);
    ASSERT_EQ(DocUtils::OpenDocument({IDFile(Path("s.qdoc"))}), kSuccess);
    session->RunShutdownServices();
    // One open entry, from OpenDocument: building and saving the document log nothing. The number
    // is the signal's serviceID in decimal.
    EXPECT_EQ(events(), (std::vector<std::string>{"startup", "open s.qdoc 3598", "shutdown"}));
}

TEST_F(SessionTest, CommandLineAndFolders) {
    SessionOptions options;
    options.arguments = {"--script", "run.js", "--verbose"};
    options.processFolder = Path("proc");
    Session& s = Session::Start(options);
    EXPECT_EQ(s.GetArgumentValue("--script"), "run.js");
    // "--verbose" is the last argument and has no value after it, so the given default comes back,
    // though HasArgument still finds it.
    EXPECT_EQ(s.GetArgumentValue("--verbose", "none"), "none");
    EXPECT_TRUE(s.HasArgument("--verbose"));
    // Arguments match as a whole: "run" is not found by way of "run.js".
    EXPECT_FALSE(s.HasArgument("run"));
    EXPECT_EQ(s.GetProcessFolder(), Path("proc"));
    s.SetHomeFolder(Path("home"));
    EXPECT_EQ(s.GetHomeFolder(), Path("home"));
}

TEST_F(SessionTest, WorkspaceDataIsKeptBetweenRuns) {
    SessionOptions options;
    options.workspaceFile = Path("workspace.bin");
    Session::Start(options);
    ASSERT_EQ(SetTestData(UIDList(Session::Get()->GetActiveWorkspace()), "preferences"), kSuccess);
    Session::Stop();
    Session::Start(options);
    // The workspace is asked for again from the new session; a reference from before the stop
    // would belong to the old one.
    EXPECT_EQ(TestData(Session::Get()->GetActiveWorkspace()), "preferences");
    // Stopped first, so that no running session is using the file when it is overwritten.
    Session::Stop();
    // A damaged workspace file gives a fresh workspace, not a failure.
    ASSERT_TRUE(FileUtils::WriteFileBytes(IDFile(Path("workspace.bin")), {1, 2, 3}));
    Session::Start(options);
    EXPECT_EQ(TestData(Session::Get()->GetActiveWorkspace()), "");
}

TEST_F(SessionTest, ProgressRecordsPositionsAndATestCanCancel) {
    ProgressLog::CancelAt(3);
    int reached = 0;
    {
        RangeProgressBar bar(PMString("Placing", PMString::kDontTranslateDuringCall), 0, 10);
        // Positions 0, 1 and 2 pass; setting 3 triggers the cancel, which the loop condition sees
        // before 4 is set. Without it, reached would end at 10.
        for (int i = 0; i <= 10 && !bar.WasCancelled(); ++i) {
            bar.SetPosition(i);
            reached = i;
        }
    }
    EXPECT_EQ(reached, 3);
    ASSERT_EQ(ProgressLog::Records().size(), 1u);
    const auto& r = ProgressLog::Records()[0];
    EXPECT_EQ(r.title, "Placing");
    EXPECT_EQ(r.positions, (std::vector<std::int32_t>{0, 1, 2, 3}));
    EXPECT_TRUE(r.cancelled);
    // Holds because the bar's block has ended: the record is closed when the bar is destroyed.
    EXPECT_TRUE(r.closed);
}

TEST_F(SessionTest, BarsMadeUnderASuppressionAreHiddenUntilTheLastScopeEnds) {
    const PMString title("Work", PMString::kDontTranslateDuringCall);
    ProgressLog::CancelAt(1);
    {
        ProgressBarSuppression outer;
        {
            ProgressBarSuppression inner;
            EXPECT_EQ(ProgressBarSuppression::Depth(), 2);
        }
        // The inner scope is gone but the outer one still counts, so the depth is 1 and this bar
        // is hidden.
        RangeProgressBar hidden(title, 0, 10);
        hidden.SetPosition(1);
        EXPECT_FALSE(hidden.WasCancelled());  // nobody saw it to cancel it
    }
    EXPECT_EQ(ProgressBarSuppression::Depth(), 0);
    RangeProgressBar after(title, 0, 10);
    after.SetPosition(1);
    EXPECT_TRUE(after.WasCancelled());  // the cancel still waited for a shown bar
    // Hidden by its last argument alone, as no suppression is active here.
    RangeProgressBar unshown(title, 0, 10, false);
    const auto& records = ProgressLog::Records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_FALSE(records[0].shown);
    // A hidden bar still records its positions.
    EXPECT_EQ(records[0].positions, std::vector<std::int32_t>{1});
    EXPECT_TRUE(records[1].shown);
    EXPECT_FALSE(records[2].shown);
}

}  // namespace
}  // namespace hosttest

namespace hosttest {
namespace {

class Recorder : public CPMUnknown<IObserver> {
public:
    using CPMUnknown::CPMUnknown;
    void Update(ClassID theChange, ISubject* subject, PMIID protocol, void*) override {
        seen.push_back({theChange.value, protocol.value});
        // Detaching from inside the call removes an observer while the subject is notifying, which
        // the subject has to withstand. The change is recorded first, so the last one heard is
        // kept.
        if (detachOnUpdate) subject->DetachObserver(this, protocol);
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> seen;
    bool detachOnUpdate = false;
};
CREATE_PMINTERFACE(Recorder, 0xa7c30);
const BossRegistration sObserverBoss{ClassID(0xa7c31), "kTestObserverBoss", ClassID(), {{IObserver::kDefaultIID, ImplementationID(0xa7c30)}}};

TEST_F(SessionTest, ObserversHearTheChangesOfTheirProtocol) {
    IDataBase* db = DocumentBuilder().Build();
    InterfacePtr<ISubject> subject(LayoutUtils::GetDocument(db), ISubject::kDefaultIID);
    ASSERT_TRUE(subject);
    InterfacePtr<IObserver> a(static_cast<IObserver*>(CreateObject(ClassID(0xa7c31), IObserver::kDefaultIID)));
    InterfacePtr<IObserver> b(static_cast<IObserver*>(CreateObject(ClassID(0xa7c31), IObserver::kDefaultIID)));
    // The cast is valid because class 0xa7c31 implements IObserver with Recorder. The raw pointers
    // own nothing and last only as long as a and b.
    auto* ra = static_cast<Recorder*>(a.get());
    auto* rb = static_cast<Recorder*>(b.get());
    subject->AttachObserver(a.get(), PMIID(0xa7a05));
    subject->AttachObserver(a.get(), PMIID(0xa7a05));  // once is enough
    subject->AttachObserver(b.get(), PMIID(0xa7a01));
    rb->detachOnUpdate = true;
    subject->ModelChange(ClassID(0xa7a08), PMIID(0xa7a05));
    subject->Change(ClassID(0xa7a01), PMIID(0xa7a01));
    subject->Change(ClassID(0xa7a01), PMIID(0xa7a01));  // b left after the first
    // A single entry shows two things: attaching twice didn't double the call, and changes under
    // protocol 0xa7a01 didn't reach a.
    EXPECT_EQ(ra->seen, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0xa7a08, 0xa7a05}}));
    EXPECT_EQ(rb->seen, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0xa7a01, 0xa7a01}}));
    // Undo restores the document in place: its observers stay attached.
    ASSERT_EQ(SetTestData(UIDList(LayoutUtils::GetDocument(db)), "x"), kSuccess);
    ASSERT_TRUE(CmdUtils::Undo(db));
    EXPECT_TRUE(subject->IsAttached(a.get(), PMIID(0xa7a05)));
    // After this neither observer is attached, as b detached itself earlier, so the subject isn't
    // left with them when the pointers go.
    subject->DetachObserver(a.get(), PMIID(0xa7a05));
    EXPECT_FALSE(subject->IsAttached(a.get(), PMIID(0xa7a05)));
}

}  // namespace
}  // namespace hosttest
