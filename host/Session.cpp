/*
 * Runs the single live session: its session object, utils object, workspace database, open
 * documents, window list and start-up services. Start replaces the current session and Stop saves
 * the workspace before destroying it, so code reaches the session through Get between the two.
 * Documents are owned in one list, while the document, window and front entries are plain pointers
 * that must be dropped before the database goes. Signals go out to responder objects created for
 * the occasion. Shutdown runs only from RunShutdownServices, so that call belongs before Stop.
 */
#include "host/Session.h"

#include "host/Environment.h"

#include "host/BossImpl.h"
#include "host/Commands.h"
#include "host/Database.h"
#include "host/Documents.h"
#include "host/FactoryList.h"
#include "host/HostIDs.h"
#include "host/Stream.h"

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace host {

namespace {

Session*& current() {
    static Session* session = nullptr;
    return session;
}

class ServerSessionImpl : public CPMUnknown<IServerSession> {
public:
    using CPMUnknown::CPMUnknown;
    void SetServerActive(bool on) override { fOn = on; }
    bool IsServerActive() const override { return fOn; }

private:
    bool fOn = false;
};

enum : std::uint32_t { kServerSessionImpl = 0x10400 };
CREATE_PMINTERFACE(ServerSessionImpl, kServerSessionImpl);

const BossRegistration sSessionClasses[] = {
    {kSessionBoss, "kSessionBoss", ClassID(), {{kServerSessionIID, ImplementationID(kServerSessionImpl)}}},
    {kUtilsBoss, "kUtilsBoss", ClassID(), {}},
    {kWorkspaceBoss, "kWorkspaceBoss", ClassID(), {}},
};

struct SessionNames {
    SessionNames() {
        BossTable::instance().nameInterface(kServerSessionIID, "IServerSession");
        BossTable::instance().nameInterface(kCommandIID, "ICommand");
        BossTable::instance().nameInterface(IStartupShutdownService::kDefaultIID, "IStartupShutdownService");
        BossTable::instance().nameInterface(IResponder::kDefaultIID, "IResponder");
    }
} sSessionNames;

// Stands for the session or utils object, which may have no interface at
// all; releasing it releases the object.
struct ObjectHandle : public IPMUnknown {
    // Takes no reference of its own; newObject takes the one that the handle stands for.
    explicit ObjectHandle(Boss* b) : fBoss(b) {}
    IPMUnknown* QueryInterface(PMIID iid) const override { return fBoss->Query(iid); }
    void AddRef() const override { fBoss->AddRef(); }
    void Release() const override { fBoss->Release(); }
    Boss* GetBoss() const override { return fBoss; }
    Boss* fBoss;
};

// Any interface of a new object outside a database.
IPMUnknown* newObject(ClassID cls) {
    Boss* boss = Boss::Make(cls, nullptr, kInvalidUID);
    boss->AddRef();
    return new ObjectHandle(boss);
}

// Release forwards through the handle to the boss, so it must come before the delete. The caller's
// pointer is cleared, which makes a second call harmless.
void releaseObject(IPMUnknown*& handle) {
    if (!handle) return;
    handle->Release();
    delete handle;
    handle = nullptr;
}

}  // namespace

Session* Session::Get() { return current(); }

Session& Session::Start(const SessionOptions& options) {
    // Stopping first writes the old workspace out before the new session reads its own, so a
    // restart on the same file sees the latest state.
    if (current()) Stop();
    ResetEnvironment();
    // Get answers null while the constructor runs, because the pointer is stored only once it
    // returns.
    current() = new Session(options);
    return *current();
}

void Session::Stop() {
    Session* s = current();
    if (!s) return;
    s->SaveWorkspace();
    // The pointer is cleared after the delete, so code reached from the destructor can still find
    // the session through Get.
    delete s;
    current() = nullptr;
}

Session::Session(const SessionOptions& options) : fOptions(options) {
    Journal::Reset();
    if (fOptions.processFolder.empty()) {
        char buf[4096];
        fOptions.processFolder = getcwd(buf, sizeof buf) ? buf : ".";
    }
    // The process folder must be settled before this, as it is the fallback when HOME is unset.
    if (fOptions.homeFolder.empty()) {
        const char* home = std::getenv("HOME");
        fOptions.homeFolder = home ? home : fOptions.processFolder;
    }
    fSessionObject = newObject(kSessionBoss);
    // Needs the session object made just above, since the mode is applied by hiding interfaces on
    // it.
    SetServerMode(fOptions.serverMode);
    // The workspace of an earlier run, when there is one and it reads.
    if (!fOptions.workspaceFile.empty() && FileUtils::DoesFileExist(IDFile(fOptions.workspaceFile))) {
        std::vector<std::uint8_t> bytes;
        auto db = std::make_unique<IDataBase>("workspace");
        std::string error;
        if (FileUtils::ReadFileBytes(IDFile(fOptions.workspaceFile), bytes)) {
            MemoryStream in(std::move(bytes));
            // A file that reads but whose root is of another class is turned down too; fWorkspace
            // then stays null and a new workspace is built below.
            if (db->Read(in, error) && db->GetClass(db->GetRootUID()) == kWorkspaceBoss) fWorkspace = std::move(db);
        }
    }
    if (!fWorkspace) {
        fWorkspace = std::make_unique<IDataBase>("workspace");
        fWorkspace->SetBuilding(true);
        fWorkspace->NewRootObject(kWorkspaceBoss);
        fWorkspace->SetBuilding(false);
        // Cleared last, so that creating the root does not leave a new workspace marked as
        // changed.
        fWorkspace->SetModified(false);
    }
}

Session::~Session() {
    Journal::Reset();
    while (!fDocuments.empty()) RemoveDocument(fDocuments.back());
    // Services still listed here are released without a Shutdown call. After RunShutdownServices
    // the list is empty and this does nothing.
    for (IPMUnknown*& s : fStartupServices) s->Release();
    fStartupServices.clear();
    releaseObject(fUtils);
    releaseObject(fSessionObject);
    fWorkspace.reset();
}

IPMUnknown* Session::GetObject() const { return fSessionObject; }

namespace {
std::vector<PMIID>& desktopOnly() {
    // Created on first call, so registrations work whatever order the static initialisers run in,
    // and not destroyed at exit.
    static auto* list = new std::vector<PMIID>;  // filled from static initialisers
    return *list;
}
}  // namespace

// Only records the ID; it takes effect the next time SetServerMode runs.
DesktopOnlyRegistration::DesktopOnlyRegistration(PMIID iid) { desktopOnly().push_back(iid); }

// The two kinds of interface are hidden in opposite modes: with `on` true, IServerSession shows
// and the registered desktop-only ones are hidden; with false it is the reverse.
void Session::SetServerMode(bool on) {
    fOptions.serverMode = on;
    fSessionObject->GetBoss()->SetHidden(kServerSessionIID, !on);
    for (PMIID iid : desktopOnly()) fSessionObject->GetBoss()->SetHidden(iid, on);
}

UIDRef Session::GetActiveWorkspace() const { return UIDRef(fWorkspace.get(), fWorkspace->GetRootUID()); }

// Having no workspace file configured counts as success. The modified mark is cleared only after
// the write succeeds, so a failed save leaves it as it was.
bool Session::SaveWorkspace() {
    if (fOptions.workspaceFile.empty()) return true;
    MemoryStream out;
    fWorkspace->Write(out);
    if (!FileUtils::WriteFileBytes(IDFile(fOptions.workspaceFile), out.Bytes())) return false;
    fWorkspace->SetModified(false);
    return true;
}

// Null clears the front document; a database that is not an open document is ignored.
void Session::SetFrontDocument(IDataBase* db) {
    if (!db || std::find(fDocuments.begin(), fDocuments.end(), db) != fDocuments.end()) fFront = db;
}

bool Session::HasWindow(IDataBase* db) const { return std::find(fWindows.begin(), fWindows.end(), db) != fWindows.end(); }

void Session::OpenWindow(IDataBase* db) {
    if (!db) return;
    const bool opened = !HasWindow(db);
    if (opened) fWindows.push_back(db);
    fFront = db;
    // Sent last, so responders already see the window listed and the document in front. A document
    // that had a window is only brought forward, without a signal.
    if (opened) Signal(kLayoutWindowOpenedSignalResponderService, UIDRef(db, db->GetRootUID()));
}

void Session::CloseWindow(IDataBase* db) { std::erase(fWindows, db); }

bool Session::HasArgument(const std::string& name) const {
    return std::find(fOptions.arguments.begin(), fOptions.arguments.end(), name) != fOptions.arguments.end();
}

// The value is whatever follows the first match: with arguments "-out", "a.pdf", asking for "-out"
// gives "a.pdf". A name that comes last has no value and gives the fallback.
std::string Session::GetArgumentValue(const std::string& name, const std::string& fallback) const {
    auto it = std::find(fOptions.arguments.begin(), fOptions.arguments.end(), name);
    if (it == fOptions.arguments.end() || it + 1 == fOptions.arguments.end()) return fallback;
    return *(it + 1);
}

// Asked for on nearly every call a plug-in makes to a utility: the
// object's query is made here, not through its handle.
IPMUnknown* Session::QueryUtils(PMIID iid) {
    if (!fUtils) fUtils = newObject(kUtilsBoss);
    // The cast holds because fUtils is only ever set from newObject, which makes an ObjectHandle.
    return static_cast<ObjectHandle*>(fUtils)->fBoss->Query(iid);
}

// The next QueryUtils builds a new object from the class table as it then stands.
void Session::ResetUtils() { releaseObject(fUtils); }

void Session::RunStartupServices() {
    for (ClassID cls : BossTable::instance().services(kStartupShutdownService)) {
        IPMUnknown* service = CreateObject(cls, IStartupShutdownService::kDefaultIID);
        if (!service) continue;
        static_cast<IStartupShutdownService*>(service)->Startup();
        // Keeps the reference CreateObject took, until RunShutdownServices or the destructor
        // releases it.
        fStartupServices.push_back(service);
    }
}

void Session::RunShutdownServices() {
    // Last started is shut down first. Releasing waits for a second pass, so each service still
    // exists while the others shut down.
    for (auto it = fStartupServices.rbegin(); it != fStartupServices.rend(); ++it)
        static_cast<IStartupShutdownService*>(*it)->Shutdown();
    for (IPMUnknown* s : fStartupServices) s->Release();
    fStartupServices.clear();
}

namespace {
class DocumentSignalDataImpl : public CPMUnknown<IDocumentSignalData> {
public:
    using CPMUnknown::CPMUnknown;
    UIDRef GetDocument() const override { return fDocument; }
    void SetDocument(const UIDRef& document) override { fDocument = document; }

private:
    UIDRef fDocument;
};
constexpr std::uint32_t kDocumentSignalDataImpl = 0x10430;
constexpr ClassID kDocumentSignalDataBoss{0x10430};
CREATE_PMINTERFACE(DocumentSignalDataImpl, kDocumentSignalDataImpl);
const BossRegistration sDocSignalData(kDocumentSignalDataBoss, "kDocumentSignalDataBoss", ClassID(),
                                      {{IDocumentSignalData::kDefaultIID, ImplementationID(kDocumentSignalDataImpl)}});
struct SignalNames {
    SignalNames() { BossTable::instance().nameInterface(IDocumentSignalData::kDefaultIID, "IDocumentSignalData"); }
} sSignalNames;
}  // namespace

// The caller owns the reference in the result, and must expect null for a null document or a
// failed creation.
IDocumentSignalData* SignalData::QueryDocumentSignalData() const {
    if (document.IsNull()) return nullptr;
    auto* data = static_cast<IDocumentSignalData*>(CreateObject(kDocumentSignalDataBoss, IDocumentSignalData::kDefaultIID));
    if (data) data->SetDocument(document);
    return data;
}

void Session::Signal(std::uint32_t serviceID, const UIDRef& document) { Signal(SignalData{serviceID, document}); }

void Session::Signal(const SignalData& signal) {
    for (ClassID cls : BossTable::instance().services(signal.serviceID)) {
        // The cast selects the constructor that adopts the reference; a plain IPMUnknown pointer
        // would pick the querying one and leave CreateObject's reference unreleased. Each signal
        // gets new responder objects, so they carry no member state from one signal to the next.
        InterfacePtr<IResponder> responder(static_cast<IResponder*>(CreateObject(cls, IResponder::kDefaultIID)));
        if (responder) responder->Respond(signal);
    }
}

void Session::AddDocument(std::unique_ptr<IDataBase> db) {
    // The raw pointer has to be taken before the move below empties `db`.
    fDocuments.push_back(db.get());
    fOwned.push_back(std::move(db));
    if (!fFront) fFront = fDocuments.back();
}

// Answers false for a database that is not an open document. The owning entry goes last, once the
// document, window and front pointers to it are gone.
bool Session::RemoveDocument(IDataBase* db) {
    auto it = std::find(fDocuments.begin(), fDocuments.end(), db);
    if (it == fDocuments.end()) return false;
    fDocuments.erase(it);
    CloseWindow(db);
    // With A, B and C open and B in front, removing B puts C in front; removing A instead leaves B
    // there.
    if (fFront == db) fFront = fDocuments.empty() ? nullptr : fDocuments.back();
    std::erase_if(fOwned, [db](const std::unique_ptr<IDataBase>& d) { return d.get() == db; });
    return true;
}

// The answer is borrowed: no reference is taken for the caller, and it is null when no session is
// running.
IPMUnknown* GetExecutionContextSession() {
    Session* s = Session::Get();
    return s ? s->GetObject() : nullptr;
}

}  // namespace host
