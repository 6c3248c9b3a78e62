// The stand-in host's document reader: documents come from servers (a
// downloaded document, a template, a working file left by another run). The
// input is a file's body; the target puts the header, length and CRC before
// it, so that damage reaches the reader instead of the CRC. A document that
// opens is then worked as the host works it, so that damage found late is
// reached as well: every story composed and exported, a page added to the
// last spread and taken back (undo restores the file's bytes), and the
// document saved, which must open again.
#include "fuzz/FuzzSupport.h"
#include "host/Builder.h"
#include "host/Commands.h"
#include "host/Database.h"
#include "host/Documents.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/Session.h"
#include "host/text/TaggedText.h"
#include "host/text/Text.h"
#include "host/text/TextIDs.h"
#include "tests/support/DocumentFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace host;

// The session and a file of this process to open from.
const std::string& documentPath() {
    static const std::string path = [] {
        Session::Start();
        const std::filesystem::path folder =
            std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        return (folder / ("quillon-fuzz-document-" + std::to_string(getpid()) + ".qdoc")).string();
    }();
    static const bool removed = std::atexit([] { std::filesystem::remove(documentPath()); }) == 0;
    (void)removed;
    return path;
}

std::string gWhy;  // why the last document did not open

bool open(const std::vector<std::uint8_t>& bytes, UIDRef& document) {
    if (!FileUtils::WriteFileBytes(IDFile(documentPath()), bytes)) fuzz::fail("cannot write the document file");
    const ErrorCode code = DocUtils::OpenDocument({IDFile(documentPath()), kSuppressUI}, &document);
    if (code != kSuccess) {
        fuzz::check(code == kCorruptFile, "a document file failed with another error than kCorruptFile");
        gWhy = ErrorUtils::PMGetGlobalErrorString().GetUTF8String();
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return false;
    }
    return true;
}

void work(IDataBase* db) {
    for (UID uid : db->AllUIDs()) {
        if (db->GetClass(uid) != kTextStoryBoss) continue;
        InterfacePtr<ITextModel> story(UIDRef(db, uid), kTextModelIID);
        fuzz::check(story && story->TotalLength() > 0, "an opened story without its final return");
        story->Recompose();
        story->GetWaxLines();
        TaggedText::Export(UIDRef(db, uid), 0, story->TotalLength() - 1);
    }
    InterfacePtr<ISpreadList> spreads(UIDRef(db, db->GetRootUID()), kSpreadListIID);
    if (!spreads || spreads->GetCount() == 0) return;
    const std::vector<std::uint8_t> before = DocUtils::DocumentBytes(db);
    const UIDRef last(db, spreads->GetNthUID(spreads->GetCount() - 1));
    if (LayoutCmds::NewPages({last}) == kSuccess) {
        CmdUtils::Undo(db);
        fuzz::check(DocUtils::DocumentBytes(db) == before, "undoing a new page left another document");
        CmdUtils::Redo(db);
    }
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    documentPath();
    UIDRef document;
    if (!open(testdoc::WrapBody(data, size), document)) return 0;
    IDataBase* db = document.GetDataBase();
    work(db);
    const std::vector<std::uint8_t> saved = DocUtils::DocumentBytes(db);
    DocUtils::CloseDocument(document);
    UIDRef again;
    if (!open(saved, again)) {
        std::fprintf(stderr, "%s\n", gWhy.c_str());
        fuzz::fail("a document saved after opening did not open again");
    }
    DocUtils::CloseDocument(again);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return 0;
}
