// XML import with libxml2: no DTD loading, no entity expansion, no network;
// a document that declares entities is refused as soon as the declaration
// is read, before anything is fetched or expanded.
#include "host/graphics/XMLImport.h"

#include "host/BossImpl.h"
#include "host/Commands.h"
#include "host/FactoryList.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/Stream.h"
#include "host/graphics/GraphicsPrivate.h"
#include "host/text/TextCmds.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

namespace host {

namespace graphics {
namespace {

// Carries one fact out of the parser callbacks. parse() owns it on its stack and the callbacks
// reach it through the context's _private pointer, so it has to outlive the read.
struct ParseGuard {
    bool refused = false;
};

// libxml2 calls this for a general or parameter entity declaration. The flag lets parse() tell
// this refusal from a syntax error, and stopping the parser ends the read at that point.
void refuseEntity(void* ctx, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    static_cast<ParseGuard*>(ctxt->_private)->refused = true;
    xmlStopParser(ctxt);
}
// Declarations with NDATA, such as <!ENTITY pic SYSTEM "a.gif" NDATA gif>, reach libxml2 clients
// through a callback of their own, so hooking entityDecl alone would let them pass.
void refuseUnparsed(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*, const xmlChar*) {
    refuseEntity(ctx, nullptr, 0, nullptr, nullptr, nullptr);
}

struct DocDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocDeleter>;

// Counts element levels with the given node at `depth`: <a><b><c/></b></a> started at 1 gives 3.
// Text and comments add no level.
int depthOf(const xmlNode* node, int depth) {
    // Cuts the recursion off one level past the limit, so the stack stays bounded however deep the
    // tree is. The result is then 65, enough for the caller's > 64 test.
    if (depth > kMaxXMLImportDepth) return depth;
    int deepest = depth;
    for (const xmlNode* child = node->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE) deepest = std::max(deepest, depthOf(child, depth + 1));
    return deepest;
}

DocPtr parse(const std::string& bytes, std::string& error) {
    // Exactly 16777216 bytes still pass. The limit also keeps the size within int for the cast in
    // the read call below.
    if (bytes.size() > static_cast<std::size_t>(kMaxXMLImportBytes)) {
        error = "the XML file is larger than " + std::to_string(kMaxXMLImportBytes) + " bytes";
        return nullptr;
    }
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) {
        error = "out of memory";
        return nullptr;
    }
    ParseGuard guard;
    ctxt->_private = &guard;
    // The handlers must be in place before the read starts, because declarations are reported
    // while the document is being read.
    ctxt->sax->entityDecl = refuseEntity;
    ctxt->sax->unparsedEntityDecl = refuseUnparsed;
    DocPtr doc(xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()), "import.xml", nullptr,
                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    const bool wellFormed = ctxt->wellFormed;
    const xmlError* last = xmlCtxtGetLastError(ctxt);
    // The message belongs to the context, so it is copied before the context is freed.
    std::string why = last && last->message ? last->message : "the XML is not well-formed";
    xmlFreeParserCtxt(ctxt);
    // Tested before well-formedness, since a stopped parse would otherwise be reported with the
    // parser's own message instead of the real reason.
    if (guard.refused) {
        error = "the XML declares entities, which are not imported";
        return nullptr;
    }
    if (!doc || !wellFormed || !xmlDocGetRootElement(doc.get())) {
        while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
        error = why;
        return nullptr;
    }
    if (depthOf(xmlDocGetRootElement(doc.get()), 1) > kMaxXMLImportDepth) {
        error = "the XML nests deeper than " + std::to_string(kMaxXMLImportDepth) + " elements";
        return nullptr;
    }
    return doc;
}

// libxml2 keeps its trees in UTF-8. A null pointer becomes an empty string, which covers
// attributes whose value list is empty.
WideString wide(const xmlChar* utf8) { return WideString::FromUTF8(reinterpret_cast<const char*>(utf8 ? utf8 : BAD_CAST "")); }

// Writes a node's children into the story at `pos`, under `parent`.
class Importer {
public:
    // Keeps a reference to the options, not a copy, so they must outlive the importer.
    Importer(const UIDRef& story, const XMLImportOptions& options) : fStory(story), fOptions(options) {}

    bool Attributes(const xmlNode* node, const XMLReference& element) {
        if (!fOptions.importAttributes) return true;
        InterfacePtr<IXMLAttributeCommands> attrs(QueryUtils<IXMLAttributeCommands>());
        if (!attrs) return Fail(kFailure, "no attribute commands");
        // Namespace declarations are held in the node's nsDef list, not in its properties, so
        // xmlns attributes are not carried over.
        for (const xmlAttr* a = node->properties; a; a = a->next) {
            // The returned string is allocated by libxml2. It is freed before the result is
            // tested, so the early return does not leak it.
            xmlChar* value = xmlNodeListGetString(node->doc, a->children, 1);
            const ErrorCode code = attrs->SetAttributeValue(element, wide(a->name), wide(value));
            xmlFree(value);
            if (code != kSuccess) return false;
        }
        return true;
    }

    // Walks depth first and leaves `pos` just after what it inserted. For <a>hi</a> at 10 the
    // markers take 10 and 11; pos goes to 11, the text moves it to 13, and stepping over the end
    // marker gives 14. Nodes other than text, CDATA and elements are skipped.
    bool Children(const xmlNode* node, const XMLReference& parent, std::int32_t& pos) {
        InterfacePtr<IXMLElementCommands> elements(QueryUtils<IXMLElementCommands>());
        if (!elements) return Fail(kFailure, "no element commands");
        for (const xmlNode* child = node->children; child; child = child->next) {
            if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
                if (!Text(child->content, pos)) return false;
            } else if (child->type == XML_ELEMENT_NODE) {
                XMLReference made;
                if (elements->CreateElement(wide(child->name), fStory, pos, pos, parent, true, &made) != kSuccess)
                    return false;
                ++pos;  // inside its two markers
                if (!Attributes(child, made) || !Children(child, made, pos)) return false;
                ++pos;  // past its end marker
            }
        }
        return true;
    }

private:
    bool Text(const xmlChar* content, std::int32_t& pos) {
        std::u16string text = wide(content).Units();
        // Empty text also ends here when the option is set, because nothing is found in it either.
        if (fOptions.dropWhiteSpaceOnly && text.find_first_not_of(u" \t\r\n") == std::u16string::npos) return true;
        for (char16_t& ch : text)
            if (ch == u'\n') ch = kTextChar_CR;  // a line feed ends a paragraph
        if (text.empty()) return true;
        if (TextCmds::InsertText(fStory, pos, text) != kSuccess) return false;
        // Positions count UTF-16 units, so a character outside the basic plane advances by two.
        pos += static_cast<std::int32_t>(text.size());
        return true;
    }

    UIDRef fStory;
    const XMLImportOptions& fOptions;
};

class XMLImportOptionsImpl : public CPMUnknown<IXMLImportOptions> {
public:
    using CPMUnknown::CPMUnknown;
    const XMLImportOptions& Get() const override { return fOptions; }
    void Set(const XMLImportOptions& options) override { change(this, fOptions, options); }
    // The order of these calls is the stored layout, the same for reading and writing. Swapping
    // them would exchange the two options in data already saved.
    void ReadWrite(IPMStream& s, ImplementationID) override {
        s.XferBool(fOptions.importAttributes);
        s.XferBool(fOptions.dropWhiteSpaceOnly);
    }

private:
    XMLImportOptions fOptions;
};

class XMLImportCmdDataImpl : public CPMUnknown<IXMLImportCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    const XMLImportSpec& Get() const override { return fSpec; }
    void Set(const XMLImportSpec& spec) override { fSpec = spec; }

private:
    XMLImportSpec fSpec;
};

class ImportXMLCmd : public Command {
public:
    using Command::Command;
    void Do() override {
        InterfacePtr<IXMLImportCmdData> data(this, kXMLImportCmdDataIID);
        if (!data || !data->Get().element.IsValid()) {
            Fail(kInvalidArgument, "no element to import into");
            return;
        }
        const XMLImportSpec& spec = data->Get();
        InterfacePtr<IIDXMLElement> element(spec.element.Instantiate());
        InterfacePtr<IXMLUtils> utils(QueryUtils<IXMLUtils>());
        std::int32_t first = 0, last = 0;
        if (!element || !utils || !utils->GetElementIndices(spec.element, &first, &last)) {
            Fail(kInvalidArgument, "the element holds no text");
            return;
        }
        std::vector<std::uint8_t> bytes;
        if (!ReadCapped(spec.file, bytes, kMaxXMLImportBytes)) {
            // ReadCapped answers just yes or no, so the existence test picks the code: a file that
            // is there counts as refused, one that is not as a file error.
            Fail(FileUtils::DoesFileExist(spec.file) ? kXMLImportRefusedError : kFileError,
                 "the XML file is missing or too large");
            return;
        }
        std::string error;
        // The whole file is parsed and checked before the story is touched, so a refused document
        // changes nothing.
        DocPtr doc = parse(std::string(bytes.begin(), bytes.end()), error);
        if (!doc) {
            Fail(kXMLImportRefusedError, error.c_str());
            return;
        }
        const UIDRef story(spec.element.GetDataBase(), element->GetContent().item);
        Importer importer(story, spec.options);
        const xmlNode* root = xmlDocGetRootElement(doc.get());
        // Insertion starts at the last index reported for the element, and `pos` moves on from
        // there with each insertion.
        std::int32_t pos = last;
        if (!importer.Attributes(root, spec.element) || !importer.Children(root, spec.element, pos)) {
            // A failing step may have set a more precise code already; the general failure is set
            // just when none is there.
            if (ErrorUtils::PMGetGlobalErrorCode() == kSuccess) Fail(kFailure, "the import failed");
        }
    }
};

using namespace graphicsimpl;
CREATE_PERSIST_PMINTERFACE(XMLImportOptionsImpl, kXMLImportOptionsImpl);
CREATE_PMINTERFACE(XMLImportCmdDataImpl, kXMLImportCmdDataImpl);
CREATE_PMINTERFACE(ImportXMLCmd, kImportXMLCmdImpl);
// The data interface sits on the same boss as the command, which is how Do() queries it from
// `this`.
const BossRegistration sCommand{kImportXMLCmdBoss,
                                "kImportXMLCmdBoss",
                                ClassID(),
                                {{kCommandIID, ImplementationID(kImportXMLCmdImpl)},
                                 {kXMLImportCmdDataIID, ImplementationID(kXMLImportCmdDataImpl)}}};
const AddInRegistration sOptions{kDocBoss, kXMLImportOptionsIID, ImplementationID(kXMLImportOptionsImpl)};

}  // namespace
}  // namespace graphics

// The parsed tree is freed at once. On success `error` is left as the caller passed it.
bool XMLImport::Check(const std::string& bytes, std::string& error) { return graphics::parse(bytes, error) != nullptr; }

// The target is validated when the command runs, so an unusable element comes back as the
// command's error, not from a check here.
ErrorCode XMLImport::ImportFile(const IDFile& file, const XMLReference& element, const XMLImportOptions& options) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kImportXMLCmdBoss));
    if (!cmd) return kFailure;
    InterfacePtr<IXMLImportCmdData>(cmd.get(), kXMLImportCmdDataIID)->Set({element.GetDataBase(), file, element, options});
    cmd->SetItemList(UIDList(element.GetDataBase()));
    cmd->SetTarget(element.GetDataBase());
    return CmdUtils::ProcessCommand(cmd.get());
}

}  // namespace host
