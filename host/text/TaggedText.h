// Tagged text: the host's own small tagged-text dialect (host/README.md
// describes it), read by the import provider into new stories and written
// by the export provider from a text target's range; the two export
// settings of the application workspace; hyperlinks from text to URL
// destinations, kept in each document's hyperlink table.
#pragma once

#include "host/Object.h"
#include "host/Strings.h"
#include "host/text/TaggedTextIDs.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {

class IPMStream;
class IDocument;
enum UIFlags : std::int32_t;

// Reads a stream of 16-bit units (as they lie in memory) holding tagged
// text into a new story.
class IImportProvider : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kImportProviderIID;
    enum ImportAbility : std::int32_t { kCannotImport = 0, kPartialImport = 1, kFullImport = 2 };
    // Reads the stream and puts it back where it was: kFullImport, or
    // kPartialImport when the import would skip tags (or unresolved
    // hyperlinks), kCannotImport when the stream cannot be read.
    virtual ImportAbility CanImportThisStream(IPMStream* stream) = 0;
    // Makes a new story in `db` (no frame shows it) from the rest of the
    // stream, with the styles it names and its hyperlinks; `story` gets it.
    // One command: a failure leaves the database as it was.
    virtual ErrorCode ImportThis(IDataBase* db, IPMStream* stream, UIFlags ui, UIDRef* story) = 0;
};

// The name of the one format the export provider writes.
inline constexpr const char* kTaggedTextFormatName = "Tagged Text";

// Writes the range of a text target (kTextTargetBoss, ITextTarget) as tagged
// text, in the form the application workspace's export settings ask for.
class IExportProvider : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kExportProviderIID;
    virtual bool CanExportThisFormat(const IPMUnknown* target, const PMString& format) const = 0;
    virtual ErrorCode ExportToStream(IPMStream* stream, IDocument* doc, const IPMUnknown* target, const PMString& format,
                                     UIFlags ui) = 0;
};

// The workspace's two tagged-text export settings. First: tag names, 1
// short ("pstyle"), 0 long ("ParaStyle"). Second: encoding, 1 7-bit ("<0x"
// codes for the rest), 0 UTF-16. A new workspace has (0, 0).
class ITaggedTextExportPrefs : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kTaggedTextExportPrefsIID;
    enum TagNames : std::int32_t { kLongTagNames = 0, kShortTagNames = 1 };
    enum Encoding : std::int32_t { kUnicodeEncoding = 0, kASCIIEncoding = 1 };
    virtual std::int32_t GetTagNames() const = 0;
    virtual std::int32_t GetEncoding() const = 0;
    // Inside a command (persistent workspace data).
    virtual void SetTagNames(std::int32_t tagNames) = 0;
    virtual void SetEncoding(std::int32_t encoding) = 0;
};

// A URL destination (kHyperlinkURLDestinationBoss).
class IHyperlinkDestination : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kHyperlinkDestinationIID;
    virtual const WideString& GetName() const = 0;
    virtual std::int32_t GetKey() const = 0;
    virtual const WideString& GetURL() const = 0;
    virtual bool IsHidden() const = 0;
    virtual void Set(const WideString& name, std::int32_t key, const WideString& url, bool hidden) = 0;
};

// A hyperlink (kHyperlinkBoss): its text is every character whose
// kTextAttrHyperlink attribute holds its UID, so it moves, copies and
// undoes with the text.
class IHyperlink : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kHyperlinkIID;
    virtual const WideString& GetName() const = 0;
    virtual UID GetDestinationUID() const = 0;  // kInvalidUID: none
    virtual void Set(const WideString& name, UID destination) = 0;
};

// The hyperlinks and destinations of a document (on the document object).
class IHyperlinkTable : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kHyperlinkTableIID;
    // The largest destination key in use, 0 when none: a new key is larger.
    virtual std::int32_t GetKeyBase() const = 0;
    virtual const std::vector<UID>& GetHyperlinks() const = 0;
    virtual const std::vector<UID>& GetDestinations() const = 0;
    virtual UID FindDestination(std::int32_t key) const = 0;  // kInvalidUID: none
    // Inside a command.
    virtual void AddHyperlink(UID hyperlink) = 0;
    virtual void AddDestination(UID destination) = 0;
};

namespace TaggedText {
// The import provider's reading of UTF-16 text into a new story of `db`,
// and the export provider's writing of [start, end) of a story with the
// given settings, without the provider objects (tests, benchmarks).
ErrorCode Import(IDataBase* db, const std::u16string& text, UIDRef* story);
std::string Export(const UIDRef& story, std::int32_t start, std::int32_t end, std::int32_t tagNames = 1,
                   std::int32_t encoding = 1);
// The text range [start, end) of a hyperlink in its story; false when no
// story of its database holds text of it.
bool FindHyperlinkText(IDataBase* db, UID hyperlink, UIDRef* story, std::int32_t* start, std::int32_t* end);
InterfacePtr<IHyperlinkTable> QueryHyperlinkTable(IDataBase* db);
// The hyperlink a text's hyperlink attribute names: none for a number that
// is no UID, as a damaged document's runs may hold.
inline UID HyperlinkOf(double attribute) {
    return attribute >= 1 && attribute <= 4294967295.0 ? UID(static_cast<std::uint32_t>(attribute)) : kInvalidUID;
}
}  // namespace TaggedText

}  // namespace host
