// XML import into the document's structure: the file's root merges into a
// target element (its attributes join the element's), its child elements
// become elements in the element's text and character data goes in as
// text, a line feed as a paragraph end. The reader loads no DTD, expands
// no entity and reaches no network: a document declaring entities is
// refused unread, and size and depth are capped.
#pragma once

#include "host/Files.h"
#include "host/graphics/GraphicsIDs.h"
#include "host/text/XML.h"

namespace host {

struct XMLImportOptions {
    bool importAttributes = true;   // the elements' attributes come along
    bool dropWhiteSpaceOnly = false;  // drop text of white space alone between elements
    friend bool operator==(const XMLImportOptions&, const XMLImportOptions&) = default;
};
// The document's options (on its root object).
class IXMLImportOptions : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kXMLImportOptionsIID;
    virtual const XMLImportOptions& Get() const = 0;
    virtual void Set(const XMLImportOptions& options) = 0;  // by commands only
};

// The import command's data: the database, the file, the target element
// and the options.
struct XMLImportSpec {
    IDataBase* db = nullptr;
    IDFile file;
    XMLReference element;
    XMLImportOptions options;
};
class IXMLImportCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kXMLImportCmdDataIID;
    virtual const XMLImportSpec& Get() const = 0;
    virtual void Set(const XMLImportSpec& spec) = 0;
};

// Files larger than this, and elements nested deeper, are refused.
inline constexpr std::int64_t kMaxXMLImportBytes = 16LL * 1024 * 1024;
inline constexpr int kMaxXMLImportDepth = 64;

namespace XMLImport {
// Checks and parses the bytes as the import does; false with the reason
// when it would be refused. Used by the command and by fuzzing.
bool Check(const std::string& bytes, std::string& error);
// Runs the import command.
ErrorCode ImportFile(const IDFile& file, const XMLReference& element, const XMLImportOptions& options = {});
}  // namespace XMLImport

}  // namespace host
