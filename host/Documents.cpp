/*
 * Creates, opens, saves and closes documents and converts them to and from their file format. New
 * and open requests run as commands: Do builds or reads a database, names its root object, fills
 * the item list, hands the database to the session and then signals. Saves serialise the database
 * behind a header with length and CRC, write that to a temporary file and rename it over the
 * target. Failures go through fail, which sets the global error code. Names for untitled documents
 * come from one counter shared by new documents and those opened as copies.
 */
#include "host/Documents.h"

#include <filesystem>

#include "host/BossImpl.h"
#include "host/Commands.h"
#include "host/Database.h"
#include "host/DocumentCheck.h"
#include "host/FactoryList.h"
#include "host/ImplIDs.h"
#include "host/LayoutCmds.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/Stream.h"

#include <array>
#include <zlib.h>
#include <ctime>
#include <cstring>

namespace host {

using model::Get;

namespace {

// Only the workspace UID is streamed, so only its setter calls PreDirty; SetName and SetFile
// change nothing that a save would write. After a read, name and file are empty until OpenDocCmd
// sets them.
class DocumentImpl : public CPMUnknown<IDocument> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetName() const override { return fName; }
    void SetName(const PMString& name) override {
        fName = name;
        fName.SetTranslatable(false);
    }
    IDFile GetFile() const override { return fFile; }
    void SetFile(const IDFile& file) override { fFile = file; }
    // Derived from the file alone: a document opened as a copy has none, answers 0, and
    // SaveDocument refuses it until SaveDocumentAs has given it a file.
    int GetSavedState() const override { return fFile.empty() ? 0 : 1; }
    bool IsModified() const override { return fBoss->fDataBase && fBoss->fDataBase->IsModified(); }
    UIDRef GetDocWorkSpace() const override { return UIDRef(fBoss->fDataBase, fWorkspace); }
    void SetDocWorkSpace(UID workspace) override {
        // Setting the same workspace again returns before PreDirty, as nothing changes.
        if (fWorkspace == workspace) return;
        PreDirty();
        fWorkspace = workspace;
    }
    // Name and file belong to this run, not to the stored document.
    void ReadWrite(IPMStream& s, ImplementationID) override { s.XferID(fWorkspace); }

private:
    PMString fName;
    IDFile fFile;
    UID fWorkspace;
};

class DocumentLogImpl : public CPMUnknown<IDocumentLog> {
public:
    using CPMUnknown::CPMUnknown;
    int GetCount() const override { return static_cast<int>(fEntries.size()); }
    bool GetEntry(int index, DocumentLogEntry& entry) const override {
        // A bad index leaves the caller's entry untouched.
        if (index < 0 || index >= GetCount()) return false;
        entry = fEntries[static_cast<std::size_t>(index)];
        return true;
    }
    void Append(const DocumentLogEntry& entry) override {
        PreDirty();
        fEntries.push_back(entry);
    }
    void ReadWrite(IPMStream& s, ImplementationID) override {
        // One routine serves both directions: when reading, the count is replaced by the stored
        // one.
        std::uint32_t count = static_cast<std::uint32_t>(fEntries.size());
        if (!s.XferCount(count, 4 + 8 + 5)) return;  // platform, time, application
        // The entries must exist before the loop, which fills them when reading and passes over
        // the present ones when writing.
        if (s.IsReading()) fEntries.assign(count, DocumentLogEntry{});
        for (auto& e : fEntries) {
            s.XferInt32(e.platform);
            s.XferInt64(e.time);
            e.application.ReadWrite(s);
        }
    }

private:
    std::vector<DocumentLogEntry> fEntries;
};

using OpenFileCmdData = model::ValueData<OpenFileSpec, 29451>;
using NewDocCmdData = model::ValueData<NewDocSpec, 29453>;
using INewDocCmdData = IValueData<NewDocSpec, 29453>;

// ---- the file ----

constexpr std::array<std::uint8_t, 8> kMagic{'Q', 'L', 'N', 'D', 'O', 'C', '\n', 0x1a};
// readFile accepts exactly this number, so raising it shuts out files already written unless
// readFile learns to take the old number too.
constexpr std::uint32_t kFormatVersion = 1;

// crc32_z takes its length as a size_t, so a body longer than 32 bits can count is summed whole; 0
// is the starting value of a new CRC.
std::uint32_t crc32(const std::uint8_t* bytes, std::size_t count) {
    return static_cast<std::uint32_t>(::crc32_z(0, bytes, count));
}

// The file in `out`: the header with room for the body's length and CRC,
// the body written after it in place, then the two filled in.
void writeFileBytes(IDataBase* db, MemoryStream& out) {
    // A copy, because XferBytes also reads into its buffer (see readFile) and kMagic is constant.
    auto magic = kMagic;
    out.XferBytes(magic.data(), magic.size());
    std::uint32_t version = kFormatVersion, crc = 0;
    std::int64_t size = 0;
    out.XferInt32(version);
    // In an empty stream this is 12, after 8 bytes of magic and 4 of version; the body then starts
    // at 24, after 8 bytes of length and 4 of CRC. The magic has to open the file, so callers pass
    // an empty stream.
    const std::size_t sizeAt = out.size();
    out.XferInt64(size);
    out.XferInt32(crc);
    const std::size_t bodyAt = out.size();
    db->Write(out);
    // The two values go through a stream of their own to get the same encoding and the same 12
    // bytes as the placeholders they overwrite.
    MemoryStream fields;
    size = static_cast<std::int64_t>(out.size() - bodyAt);
    crc = crc32(out.data() + bodyAt, out.size() - bodyAt);
    fields.XferInt64(size);
    fields.XferInt32(crc);
    out.Overwrite(sizeAt, fields.Bytes().data(), fields.Bytes().size());
}

std::vector<std::uint8_t> fileBytes(IDataBase* db) {
    MemoryStream out;
    writeFileBytes(db, out);
    return out.TakeBytes();
}

// Returns the code it was given, so that a caller can report and return in one statement. The Do
// methods return nothing and report failure only through the global code set here.
ErrorCode fail(ErrorCode code, const std::string& why) {
    PMString text(why, PMString::kDontTranslateDuringCall);
    ErrorUtils::PMSetGlobalErrorCode(code, &text);
    return code;
}

// Reads a document file into a new database; null with the reason.
std::unique_ptr<IDataBase> readFile(const IDFile& file, ErrorCode& code, std::string& why) {
    std::vector<std::uint8_t> bytes;
    if (!FileUtils::ReadFileBytes(file, bytes)) {
        code = kFileError;
        why = "cannot read " + file.GetPath();
        return nullptr;
    }
    // From here on each failure means a bad file, so the code is set once and replaced only at the
    // successful end.
    code = kCorruptFile;
    MemoryStream in(std::move(bytes));
    std::array<std::uint8_t, 8> magic{};
    in.XferBytes(magic.data(), magic.size());
    std::uint32_t version = 0, crc = 0;
    std::int64_t size = -1;
    in.XferInt32(version);
    in.XferInt64(size);
    in.XferInt32(crc);
    // The header is read in one go and judged afterwards; IsGood covers a file shorter than the
    // header. The magic is judged before the version, so a foreign file is called no document
    // rather than one of an unknown version.
    if (!in.IsGood() || magic != kMagic) {
        why = file.GetPath() + " is not a document";
        return nullptr;
    }
    if (version != kFormatVersion) {
        why = file.GetPath() + ": unknown format version " + std::to_string(version);
        return nullptr;
    }
    const std::uint8_t* body = in.data() + in.Position();
    const std::size_t bodySize = in.size() - in.Position();
    // The stored length must match what follows the header exactly: a header that says 100 with 90
    // bytes behind it is damaged, and so is one with 110. Both this and the CRC are settled before
    // any of the body is parsed.
    if (size < 0 || static_cast<std::uint64_t>(size) != bodySize || crc32(body, bodySize) != crc) {
        why = file.GetPath() + " is damaged";
        return nullptr;
    }
    auto db = std::make_unique<IDataBase>(file.GetFileName());
    db->SetBuilding(true);
    MemoryStream bodyStream(body, bodySize);
    std::string error;
    // The order matters: the root's class and the references can be asked for only once Read has
    // succeeded. Left-over bytes or a wrong root class set no error text, hence the fallback
    // wording below.
    if (!db->Read(bodyStream, error) || !bodyStream.AtEnd() || db->GetClass(db->GetRootUID()) != kDocBoss ||
        !CheckDocumentReferences(db.get(), error)) {
        why = file.GetPath() + " is damaged: " + (error.empty() ? "not a document" : error);
        return nullptr;
    }
    // The caller gets a database that is no longer building and counts as unmodified, though
    // reading has just filled it.
    db->SetBuilding(false);
    db->SetModified(false);
    code = kSuccess;
    return db;
}

// The document's own saves are logged; a failed write takes its entry back.
ErrorCode saveLogged(IDataBase* db, const IDFile& file);

// Writes through a temporary file, so a failed save leaves the old file.
ErrorCode writeFile(IDataBase* db, const IDFile& file) {
    if (ErrorCode injected = FaultFor("WriteDocumentFile"); injected != kSuccess)
        return fail(injected, "cannot write " + file.GetPath());
    // The temporary file lies beside the target ("/a/b" gives "/a/b.saving"), so the rename stays
    // within one folder and can replace the old file in a single step.
    const IDFile temp(file.GetPath() + ".saving");
    // One buffer for every save: a large document is not allocated (and its
    // pages faulted in) again each time.
    thread_local MemoryStream buffer;
    // writeFileBytes appends, so without this the new header would land behind the bytes of the
    // previous save.
    buffer.Clear();
    writeFileBytes(db, buffer);
    const bool written = FileUtils::WriteFileBytes(temp, buffer.Bytes());
    // The limit is 64 MiB (64 << 20 = 67108864 bytes), measured by capacity because that is what
    // stays allocated. The buffer can be dropped only here, after its bytes have been written.
    if (buffer.Bytes().capacity() > (std::size_t(64) << 20)) buffer = MemoryStream();  // not kept for ever
    if (!written) {
        FileUtils::DeleteFile(temp);
        return fail(kFileError, "cannot write " + file.GetPath());
    }
    // Until this succeeds the old file has not been touched; on failure only the temporary one is
    // removed.
    if (!FileUtils::RenameFile(temp, file)) {
        FileUtils::DeleteFile(temp);
        return fail(kFileError, "cannot replace " + file.GetPath());
    }
    return kSuccess;
}

// The entry is appended before the write so that the file contains it, and the snapshot is taken
// before the append so that a failure can restore the root object without it. Clearing the
// modified flag is left to the callers.
ErrorCode saveLogged(IDataBase* db, const IDFile& file) {
    InterfacePtr<IDocumentLog> log(UIDRef(db, db->GetRootUID()), IDocumentLog::kDefaultIID);
    const std::vector<std::uint8_t> before = db->Snapshot(db->GetRootUID());
    if (log) log->Append({0, static_cast<std::int64_t>(std::time(nullptr)), PMString("quillon-host")});
    ErrorCode code = writeFile(db, file);
    if (code != kSuccess && log) db->Restore(db->GetRootUID(), before);
    return code;
}

// Callers increment before use, so the first name is "Untitled-1". A new unnamed document followed
// by one opened as a copy gives 1 and 2; closing a document does not free its number.
int& untitledCounter() {
    static int counter = 0;
    return counter;
}

// Fills an empty database from the root down. The order carries dependencies: the layers are
// listed before spreads are made, the master before the pages that refer to it, and the section
// after the first page.
void buildDocument(IDataBase* db, const NewDocSpec& spec) {
    const UID root = db->NewRootObject(kDocBoss);
    UID workspace = db->NewObject(kDocWorkspaceBoss);
    Get<IDocument>(db, root)->SetDocWorkSpace(workspace);
    Get<IPagePrefs>(db, workspace)->Set(spec.setup);
    auto layers = Get<ILayerList>(db, root);
    const UID pagesLayer = db->NewObject(kDocumentLayerBoss);
    auto pl = Get<IDocumentLayer>(db, pagesLayer);
    pl->SetName(PMString("Pages", PMString::kDontTranslateDuringCall));
    // Only this first layer is marked as not for content; "Layer 1" keeps the flag's default.
    pl->SetContentLayer(false);
    layers->Insert(pagesLayer);
    const UID layer = db->NewObject(kDocumentLayerBoss);
    Get<IDocumentLayer>(db, layer)->SetName(PMString("Layer 1", PMString::kDontTranslateDuringCall));
    layers->Insert(layer);

    // Captured by reference below: the master spread's own call runs while this is still unset,
    // and later calls see the UID assigned from it. Without masters it keeps its default value.
    UID master;
    auto addSpread = [&](bool isMaster, int pages, int binding) {
        InterfacePtr<IUIDListData> list(UIDRef(db, root), isMaster ? kMasterSpreadListIID : kSpreadListIID);
        UID spread = db->NewObject(isMaster ? kMasterPagesBoss : kSpreadBoss);
        list->Insert(spread);
        model::AddSpreadLayers(db, spread);
        // The binding asked for counts only with facing pages; otherwise it is 0 for each spread.
        Get<ISpread>(db, spread)->SetBindingLocation(spec.setup.facingPages ? binding : 0);
        // Pages of a master spread get no master themselves; the others get the one made first.
        for (int i = 0; i < pages; ++i) model::NewPage(db, spread, i, 0, 0, isMaster ? kInvalidUID : master);
        return spread;
    };
    if (spec.masters) {
        master = addSpread(true, spec.setup.facingPages ? 2 : 1, 1);
        Get<IMasterSpread>(db, master)->SetName(PMString("A"), PMString("Master"));
    }
    // With facing pages, spreads {1, 2, 1} get bindings 0, 1 and 1: only a one-page spread in
    // first place gets 0.
    bool firstSpread = true;
    for (int pages : spec.spreads) {
        // A skipped count leaves firstSpread set, so in {0, 1, 2} the one-page spread still counts
        // as the first.
        if (pages < 1) continue;
        // The first spread of a facing document opens on a right page.
        addSpread(false, pages, firstSpread && pages == 1 ? 0 : 1);
        firstSpread = false;
    }
    // Still set when the list was empty or held only counts below 1. One page is then added, so
    // that the section below has a page to start on.
    if (firstSpread) addSpread(false, 1, 0);
    auto pages = Get<IPageList>(db, root);
    Section first;
    first.startPage = pages->GetNthPageUID(0);
    Get<ISectionList>(db, root)->SetSections({first});
    model::Relayout(db);
    // Hooks run last and find layers, pages and section in place. The caller is still between its
    // SetBuilding calls and clears the modified flag afterwards, so a new document starts
    // unmodified whatever they add.
    for (const auto& h : model::Hooks())
        if (h.newDocument) h.newDocument(db);
}

class NewDocCmd : public Command {
public:
    using Command::Command;
    void Do() override {
        InterfacePtr<INewDocCmdData> data(this, INewDocCmdData::kDefaultIID);
        Session* session = Session::Get();
        if (!data || !session) {
            fail(kFailure, "no session");
            return;
        }
        const NewDocSpec& spec = data->Get();
        // Checked before a name is chosen, so a refused request uses up no untitled number.
        if (spec.setup.width <= 0 || spec.setup.height <= 0) {
            fail(kInvalidArgument, "bad page size");
            return;
        }
        PMString name = spec.name;
        if (name.empty()) name = PMString(("Untitled-" + std::to_string(++untitledCounter())).c_str());
        auto db = std::make_unique<IDataBase>(name.GetUTF8String());
        db->SetBuilding(true);
        buildDocument(db.get(), spec);
        db->SetBuilding(false);
        db->SetModified(false);
        Get<IDocument>(db.get(), db->GetRootUID())->SetName(name);
        fItemList = UIDList(db.get(), {db->GetRootUID()});
        // Taken before the move below, which leaves db null; the signal still needs the pointer.
        IDataBase* made = db.get();
        session->AddDocument(std::move(db));
        // Sent after AddDocument, so responders find the document already in the session.
        session->Signal(kAfterNewDocSignalResponderService, UIDRef(made, made->GetRootUID()));
    }
};

class OpenDocCmd : public Command {
public:
    using Command::Command;
    void Do() override {
        InterfacePtr<IOpenFileCmdData> data(this, IOpenFileCmdData::kDefaultIID);
        Session* session = Session::Get();
        if (!data || !session) {
            fail(kFailure, "no session");
            return;
        }
        const OpenFileSpec& spec = data->Get();
        if (ErrorCode injected = FaultFor("OpenDocument"); injected != kSuccess) {
            fail(injected, injected == kCancel ? "cancelled" : "cannot open " + spec.file.GetPath());
            return;
        }
        ErrorCode code = kSuccess;
        std::string why;
        std::unique_ptr<IDataBase> db = readFile(spec.file, code, why);
        if (!db) {
            fail(code, why);
            return;
        }
        auto doc = Get<IDocument>(db.get(), db->GetRootUID());
        // A copy gets no file, so it cannot be saved over its source by SaveDocument. The database
        // is renamed as well, since readFile named it after the file.
        if (spec.asCopy) {
            PMString name(("Untitled-" + std::to_string(++untitledCounter())).c_str());
            doc->SetName(name);
            db->SetName(name.GetUTF8String());
        } else {
            doc->SetName(PMString(spec.file.GetFileName(), PMString::kDontTranslateDuringCall));
            doc->SetFile(spec.file);
        }
        IDataBase* opened = db.get();
        fItemList = UIDList(opened, {opened->GetRootUID()});
        session->AddDocument(std::move(db));
        // Both signals follow AddDocument, and the window comes after both. Only kFullUI opens
        // one; kMinimalUI and kSuppressUI do the same here.
        session->Signal(kDuringOpenDocSignalResponderService, UIDRef(opened, opened->GetRootUID()));
        session->Signal(kAfterOpenDocSignalResponderService, UIDRef(opened, opened->GetRootUID()));
        // The layout window opens once the document is open.
        if (spec.uiFlags == kFullUI) session->OpenWindow(opened);
    }
};

using namespace impl;
// The later values count up from the first, to 0x10304. Each must stay unique, as the factory list
// refuses an ID already held under another name.
enum : std::uint32_t {
    kOpenFileCmdDataImpl = 0x10301,
    kNewDocCmdDataImpl,
    kOpenDocCmdImpl,
    kNewDocCmdImpl,
};

// Only these two stream state with their object, so only they use the persistent form; command
// data lives as long as its command.
CREATE_PERSIST_PMINTERFACE(DocumentImpl, kDocumentImpl);
CREATE_PERSIST_PMINTERFACE(DocumentLogImpl, kDocumentLogImpl);
CREATE_PMINTERFACE(OpenFileCmdData, kOpenFileCmdDataImpl);
CREATE_PMINTERFACE(NewDocCmdData, kNewDocCmdDataImpl);
CREATE_PMINTERFACE(OpenDocCmd, kOpenDocCmdImpl);
CREATE_PMINTERFACE(NewDocCmd, kNewDocCmdImpl);

using ID = ImplementationID;
// The root object of a document carries the document, its log and the layer, spread, master, page
// and section lists together. That is why buildDocument and saveLogged reach them all through the
// root UID.
const BossRegistration sDocumentClasses[] = {
    {kDocBoss,
     "kDocBoss",
     ClassID(),
     {{kDocumentIID, ID(kDocumentImpl)},
      {IDocumentLog::kDefaultIID, ID(kDocumentLogImpl)},
      {kLayerListIID, ID(kLayerListImpl)},
      {kSpreadListIID, ID(kSpreadListImpl)},
      {kMasterSpreadListIID, ID(kMasterSpreadListImpl)},
      {kPageListIID, ID(kPageListImpl)},
      {kSectionListIID, ID(kSectionListImpl)}}},
    {kDocWorkspaceBoss, "kDocWorkspaceBoss", ClassID(), {{kPagePrefsIID, ID(kPagePrefsImpl)}}},
    {kOpenDocCmdBoss, "kOpenDocCmdBoss", ClassID(), {{kCommandIID, ID(kOpenDocCmdImpl)}, {kOpenFileCmdDataIID, ID(kOpenFileCmdDataImpl)}}},
    {kNewDocCmdBoss, "kNewDocCmdBoss", ClassID(), {{kCommandIID, ID(kNewDocCmdImpl)}, {kNewDocCmdDataIID, ID(kNewDocCmdDataImpl)}}},
};

struct DocumentNames {
    DocumentNames() {
        BossTable::instance().nameInterface(kDocumentIID, "IDocument");
        BossTable::instance().nameInterface(IDocumentLog::kDefaultIID, "IDocumentLog");
    }
} sDocumentNames;

// Accepts only the root object: a reference to a page or layer of the same database gives null.
// The database is tested first because the root UID is asked of it.
InterfacePtr<IDocument> document(const UIDRef& ref) {
    if (!ref.GetDataBase() || ref.GetUID() != ref.GetDataBase()->GetRootUID()) return {};
    return InterfacePtr<IDocument>(ref, kDocumentIID);
}

}  // namespace

namespace DocUtils {

IDataBase* NewDocument(const NewDocSpec& spec) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewDocCmdBoss));
    if (!cmd) {
        fail(kFailure, "cannot create a document");
        return nullptr;
    }
    InterfacePtr<INewDocCmdData>(cmd.get(), INewDocCmdData::kDefaultIID)->Set(spec);
    if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) return nullptr;
    // The session owns the database; the caller gets a plain pointer, found through the item list
    // that Do filled.
    return cmd->GetItemList().GetDataBase();
}

ErrorCode OpenDocument(const OpenFileSpec& spec, UIDRef* out) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kOpenDocCmdBoss));
    if (!cmd) return fail(kFailure, "cannot create the open command");
    InterfacePtr<IOpenFileCmdData>(cmd.get(), IOpenFileCmdData::kDefaultIID)->Set(spec);
    ErrorCode code = CmdUtils::ProcessCommand(cmd.get());
    // The caller's reference is written only on success and is the root object, the one item Do
    // lists.
    if (code == kSuccess && out) *out = cmd->GetItemList().GetRef(0);
    return code;
}

ErrorCode SaveDocument(const UIDRef& ref) {
    auto doc = document(ref);
    if (!doc) return fail(kInvalidArgument, "not a document");
    if (doc->GetSavedState() != 1) return fail(kInvalidArgument, "the document was never saved");
    if (ErrorCode injected = FaultFor("SaveDocument"); injected != kSuccess) return fail(injected, "save failed");
    ErrorCode code = saveLogged(ref.GetDataBase(), doc->GetFile());
    // Cleared only after a successful write, so a failed save does not make changes look saved.
    if (code == kSuccess) ref.GetDataBase()->SetModified(false);
    return code;
}

ErrorCode SaveDocumentAs(const UIDRef& ref, const IDFile& file) {
    auto doc = document(ref);
    if (!doc) return fail(kInvalidArgument, "not a document");
    if (ErrorCode injected = FaultFor("SaveDocumentAs"); injected != kSuccess)
        return fail(injected, injected == kCancel ? "cancelled" : "save failed");
    if (file.empty()) return fail(kInvalidArgument, "no file");
    // File, name and flag change only once the write has succeeded; after a failure the document
    // still belongs to its old file.
    ErrorCode code = saveLogged(ref.GetDataBase(), file);
    if (code != kSuccess) return code;
    doc->SetFile(file);
    doc->SetName(PMString(file.GetFileName(), PMString::kDontTranslateDuringCall));
    ref.GetDataBase()->SetName(file.GetFileName());
    ref.GetDataBase()->SetModified(false);
    return kSuccess;
}

ErrorCode SaveACopy(const UIDRef& ref, const IDFile& file) {
    if (!document(ref)) return fail(kInvalidArgument, "not a document");
    if (ErrorCode injected = FaultFor("SaveACopy"); injected != kSuccess)
        return fail(injected, injected == kCancel ? "cancelled" : "save failed");
    // Goes straight to writeFile, so the log gets no entry and the modified flag stays as it is.
    return writeFile(ref.GetDataBase(), file);
}

ErrorCode CloseDocument(const UIDRef& ref) {
    Session* session = Session::Get();
    if (!document(ref) || !session) return fail(kInvalidArgument, "not a document");
    if (ErrorCode injected = FaultFor("CloseDocument"); injected != kSuccess) return fail(injected, "close failed");
    // Sent while the document is still in the session, so responders can use it. Unsaved changes
    // are not asked about; a caller that minds them checks IsModified first.
    session->Signal(kBeforeCloseDocSignalResponderService, ref);
    session->RemoveDocument(ref.GetDataBase());
    return kSuccess;
}

UIDRef FindOpenDocument(const IDFile& file) {
    Session* session = Session::Get();
    if (!session || file.empty()) return UIDRef::gNull;
    std::error_code error;
    for (IDataBase* db : session->GetDocuments()) {
        InterfacePtr<IDocument> doc(UIDRef(db, db->GetRootUID()), IDocument::kDefaultIID);
        if (!doc || doc->GetFile().empty()) continue;
        const std::filesystem::path open(doc->GetFile().GetPath()), wanted(file.GetPath());
        // The textual comparison comes first and needs no file on disk: "/a/./b" matches "/a/b".
        // equivalent then finds links to the same file; its error-code form answers false instead
        // of throwing when a file is missing.
        if (open.lexically_normal() == wanted.lexically_normal() || std::filesystem::equivalent(open, wanted, error))
            return UIDRef(db, db->GetRootUID());
    }
    return UIDRef::gNull;
}

// Serialises without saveLogged, so the log in the bytes holds only the entries made so far; a
// null database gives no bytes.
std::vector<std::uint8_t> DocumentBytes(IDataBase* db) { return db ? fileBytes(db) : std::vector<std::uint8_t>{}; }

}  // namespace DocUtils
}  // namespace host
