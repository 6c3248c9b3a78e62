// Documents: each is a database whose root object answers IDocument. They
// are created, opened (with or without a window), saved, saved under a new
// name or as a copy, and closed; files are in a format of our own that
// keeps every object and all plug-in data.
#pragma once

#include "host/Files.h"
#include "host/HostIDs.h"
#include "host/Layout.h"
#include "host/Object.h"

#include <vector>

namespace host {

class IDocument : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kDocumentIID;
    virtual PMString GetName() const = 0;
    virtual void SetName(const PMString& name) = 0;
    // The file it was opened from or last saved to; empty when never saved.
    virtual IDFile GetFile() const = 0;
    virtual void SetFile(const IDFile& file) = 0;
    // 1 when the document has a file, 0 when it was never saved.
    virtual int GetSavedState() const = 0;
    virtual bool IsModified() const = 0;
    // The document's workspace (styles and other document-wide settings).
    virtual UIDRef GetDocWorkSpace() const = 0;
    virtual void SetDocWorkSpace(UID workspace) = 0;
};

// The document's history of saves: which platform wrote it and when.
struct DocumentLogEntry {
    std::int32_t platform = 0;  // 0: this host
    std::int64_t time = 0;      // seconds since the epoch
    PMString application;
};
class IDocumentLog : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID{0xE03};
    virtual int GetCount() const = 0;
    // False when the entry cannot be delivered (index out of range).
    virtual bool GetEntry(int index, DocumentLogEntry& entry) const = 0;
    // Called by the host when the document is saved (and by tests).
    virtual void Append(const DocumentLogEntry& entry) = 0;
};

struct NewDocSpec {
    PageSetup setup;
    std::vector<int> spreads{1};  // page count of each spread
    PMString name;                // empty: "Untitled-<n>"
    bool masters = true;          // an "A-Master" applied to every page
};

// Opening: the UI flags of the open-file data.
enum UIFlags : std::int32_t { kSuppressUI = 0, kMinimalUI = 1, kFullUI = 2 };

struct OpenFileSpec {
    IDFile file;
    std::int32_t uiFlags = kFullUI;  // kFullUI opens a layout window
    bool asCopy = false;             // an untitled document from the file
};
template <class T, std::uint32_t N>
class IValueData;
using IOpenFileCmdData = IValueData<OpenFileSpec, 29451>;

namespace DocUtils {
// A new document (no window); null and the global error code on failure.
IDataBase* NewDocument(const NewDocSpec& spec);
// Opens a document file through the open-document command; the document is
// the command's only item. Fails with kCorruptFile for damaged or foreign
// files; the global error string says why.
ErrorCode OpenDocument(const OpenFileSpec& spec, UIDRef* document = nullptr);
// Saving the document itself (not a copy) adds an entry to its log.
ErrorCode SaveDocument(const UIDRef& document);
ErrorCode SaveDocumentAs(const UIDRef& document, const IDFile& file);
// Writes the document to a file and leaves it as it was (name, file, state).
ErrorCode SaveACopy(const UIDRef& document, const IDFile& file);
ErrorCode CloseDocument(const UIDRef& document);
// The open document whose file is this one (the same path, or the same file
// through another path); null when none is open.
UIDRef FindOpenDocument(const IDFile& file);
// The bytes a save would write.
std::vector<std::uint8_t> DocumentBytes(IDataBase* db);
}  // namespace DocUtils

}  // namespace host
