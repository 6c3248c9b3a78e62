/*
 * Answers script calls on one document with text: a JPEG or PDF as base64, the outcome of an
 * upload, or page save information. A JPEG is drawn in memory after a recomposition, while a PDF
 * goes through one export command into a temporary file, which is read back, removed and
 * delivered. Requests naming a version first set the document's layers, because both kinds of
 * export show the document as it stands at that moment. The returned code is not the whole answer:
 * an unknown preset or a failed upload is reported on its own road and still returns kSuccess.
 */
#include "logic/indesign/document/inTOVADocumentProofs.h"

#include "host/Commands.h"
#include "host/Documents.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/SysFileData.h"
#include "host/graphics/PDFExport.h"
#include "host/script/ScriptData.h"
#include "logic/actions/dtpSaveDocToDBHandler.h"
#include "logic/core/dtpDataFolders.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/adapter/inTOVAFileUtils.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/scripting/inTOVAScriptProviders.h"
#include "logic/indesign/scripting/inTOVAScriptUtils.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "logic/model/dtpDocument.h"
#include "logic/server/dtpBase64.h"
#include "logic/server/dtpObjectWriteInterface.h"
#include "logic/server/dtpVersionInterface.h"

#include <cstdlib>
#include <set>
#include <unistd.h>

using namespace inTOVAScript;

namespace inTOVADocumentProofs {

namespace {

// The limits are shared by proofs and page information, both ends included.
constexpr std::int32_t kMinZoom = 10;
constexpr std::int32_t kProofMaxZoom = 800;
// Stands in for a zoom out of range, and is the fixed zoom of exportJPEG, which takes none.
constexpr std::int32_t kDefaultZoom = 200;

void reply(const Call& call, const std::wstring& text) { replyString(call.data, call.parent, call.id, text); }

// Base64 is plain ASCII, so the conversion from UTF-8 only widens each character.
std::wstring base64Text(const void* bytes, std::size_t count)
{
    return dtpTOVAStringUtils::fromUTF8(base64Encode(bytes, count));
}

// The document must have a helper and it must be an inTOVADocumentHelper, since a static_cast does
// not test the type.
inTOVADocumentHelper& hostHelper(dtpDocument& document)
{
    return static_cast<inTOVADocumentHelper&>(*document.getDocumentHelper());
}

// A file of its own in the working folder for one export, made exclusively
// (so no other export, process or planted link shares it) and removed on
// every road out.
class ExportFile {
public:
    // On failure the path stays empty, which is what ok() tests; callers must ask before using the
    // path.
    ExportFile()
    {
        // The folder and the name are joined without a separator, so the folder's text has to end
        // with one.
        std::string name = dtpTOVAStringUtils::toUTF8(dtpDataFolders::getFolder(dtpDataFolders::kTmp)) +
                           "inTOVADocumentExport-XXXXXX.pdf";
        // mkstemps writes the unique characters over the X's in place, so afterwards the string
        // holds the real name. The 4 is the length of the ".pdf" suffix it must leave alone.
        const int fd = ::mkstemps(name.data(), 4);
        if (fd < 0)
            return;
        ::close(fd);
        // Only the name is kept, as the export command opens the file by path. It is set after
        // success, so remove() unlinks nothing this object did not create.
        fPath = name;
    }
    ~ExportFile() { remove(); }
    // A copy would be a second owner, and the first of the two to go would delete the file under
    // the other.
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    bool ok() const { return !fPath.empty(); }
    const std::string& path() const { return fPath; }
    // Clearing the path makes a second call do nothing, so the destructor can follow an explicit
    // remove() without unlinking a name that may by then belong to another file.
    void remove()
    {
        if (!fPath.empty())
            ::unlink(fPath.c_str());
        fPath.clear();
    }

private:
    std::string fPath;
};

// The index must come from a successful search in the same list. The preset's settings are copied
// into the target, so the preset itself is not changed by what the command does later.
host::ErrorCode copyPreset(host::IPDFExportPrefs* target, const host::IPDFPresetList* presets, std::int32_t index)
{
    host::InterfacePtr<host::IPDFExportPrefs> preset(presets->GetNthStyleRef(index));
    if (!preset) {
        logSoftwareAssert(DTP_POS, "exportPrefs");
        return kFailed;
    }
    target->CopyPrefs(preset.get());
    return kSuccess;
}

// 0, 1 (an unknown preset, already reported) or kFailed.
host::ErrorCode setPDFExportPrefs(host::ICommand* command, const std::wstring& presetName)
{
    // These are the command's own preferences; filling them leaves the session's settings as they
    // are.
    host::InterfacePtr<host::IPDFExportPrefs> prefs(command, host::IPDFExportPrefs::kDefaultIID);
    if (!prefs) {
        logSoftwareAssert(DTP_POS, "pdfExportPrefs");
        return kFailed;
    }
    host::Session* session = host::Session::Get();
    const host::UIDRef workspace = session ? session->GetActiveWorkspace() : host::UIDRef::gNull;
    // The null reference has no database, so this one test covers both a missing session and a
    // missing workspace.
    if (!workspace.GetDataBase()) {
        logSoftwareAssert(DTP_POS, "workspace");
        return kFailed;
    }
    host::InterfacePtr<host::IPDFPresetList> presets(workspace, host::IPDFPresetList::kDefaultIID);
    if (!presets) {
        logSoftwareAssert(DTP_POS, "pdfPresetList");
        return kFailed;
    }
    // A preset asked for by name has no fallback: the export stops rather than deliver a PDF made
    // with other settings.
    if (!presetName.empty()) {
        const std::int32_t index = presets->FindByName(WStringToPMString(presetName));
        if (index < 0) {
            alertError(DTP_POS, "Unknown PDF Preset: %ls", presetName.c_str());
            return 1;
        }
        return copyPreset(prefs.get(), presets.get(), index);
    }
    // The preset is looked up by this literal name, so the string must not be taken for a key to
    // translate.
    host::PMString workflow("TOVAworkflow");
    workflow.SetTranslatable(false);
    const std::int32_t index = presets->FindByName(workflow);
    if (index >= 0)
        return copyPreset(prefs.get(), presets.get(), index);
    // The last choice, when no name was given and the workflow preset does not exist: the
    // session's own export preferences with two settings changed.
    host::InterfacePtr<host::IPDFExportPrefs> sessionPrefs(
        static_cast<host::IPDFExportPrefs*>(host::QuerySessionPreferences(host::IPDFExportPrefs::kDefaultIID)));
    if (!sessionPrefs) {
        logSoftwareAssert(DTP_POS, "appExportPrefs");
        return kFailed;
    }
    prefs->CopyPrefs(sessionPrefs.get());
    // Both settings must follow the copy, which would otherwise overwrite them.
    prefs->SetPDFExAcrobatCompatibilityLevel(15);
    prefs->SetPDFExAddHyperlinks(1);
    return kSuccess;
}

// Fills the command's page list in document order, whatever the order of the request: 3, 1, 3
// exports page 1 and then page 3, once each. An empty request means the whole document, and
// numbers that match no page are ignored.
host::ErrorCode setOutputPages(host::ICommand* command, const host::UIDRef& document,
                               const std::vector<std::int32_t>& pages)
{
    host::InterfacePtr<host::IOutputPages> output(command, host::IOutputPages::kDefaultIID);
    if (!output) {
        logSoftwareAssert(DTP_POS, "outputPages");
        return kFailed;
    }
    host::InterfacePtr<host::IPageList> pageList(document, host::IPageList::kDefaultIID);
    if (!pageList) {
        logSoftwareAssert(DTP_POS, "pageList");
        return kFailed;
    }
    output->Clear(document.GetDataBase());
    inTOVADocumentHelper helper(document);
    const std::set<std::int32_t> wanted(pages.begin(), pages.end());
    for (int i = 0; i < pageList->GetPageCount(); ++i) {
        // Pages are matched by page number, not by index: if the helper gives 5 for index 0, a
        // request for 5 picks the first page. Pages sharing a number are all taken.
        if (!pages.empty() && !wanted.count(helper.getPageNumber(i)))
            continue;
        output->AppendOutputPageUIDRef(host::UIDRef(document.GetDataBase(), pageList->GetNthPageUID(i)));
    }
    host::InterfacePtr<host::IDocument> doc(document, host::IDocument::kDefaultIID);
    if (doc)
        output->SetName(doc->GetName());
    return kSuccess;
}

// Where the PDF goes: back as base64 text, or to the server. An upload that
// did not happen is answered with what failed, never "OK".
void deliver(const Call& call, const std::vector<std::uint8_t>& bytes, const std::wstring& serverPath, bool encode)
{
    // Without encoding the bytes go to the server in any case, because a reply can carry only
    // text.
    if (encode && serverPath.empty()) {
        reply(call, base64Text(bytes.data(), bytes.size()));
        return;
    }
    std::vector<char> upload;
    if (encode) {
        // The uploaded file then holds the base64 text itself, not the PDF's raw bytes.
        const std::string text = base64Encode(bytes.data(), bytes.size());
        upload.assign(text.begin(), text.end());
    } else {
        upload.assign(bytes.begin(), bytes.end());
    }
    // The write reports failure with true.
    if (dtpObjectWriteInterface::writeFileToPath(serverPath, upload)) {
        logMessage(DTP_POS, kLogError, "Upload of the PDF to %ls failed", serverPath.c_str());
        reply(call, L"Upload of the PDF to " + serverPath + L" failed");
        return;
    }
    reply(call, L"OK");
}

// Prepares the command's preferences, target file, security and pages, and only then runs it,
// since it reads them when processed. No reply is sent on the early returns, and two of them, an
// unknown preset and a command that did not succeed, still return kSuccess.
host::ErrorCode exportPDFData(const Call& call, const host::UIDRef& document, const std::wstring& presetName,
                              const std::wstring& serverPath, const std::vector<std::int32_t>& pages, bool encode)
{
    // Declared before the command, so it is destroyed after it and the file is there for as long
    // as the command refers to it.
    ExportFile file;
    if (!file.ok()) {
        logMessage(DTP_POS, kLogError, "Cannot create the PDF export file");
        return kFailed;
    }
    host::InterfacePtr<host::ICommand> command(host::CmdUtils::CreateCommand(host::kPDFExportCmdBoss));
    if (!command) {
        logSoftwareAssert(DTP_POS, "pdfExportCmd");
        return kFailed;
    }
    const host::ErrorCode prefs = setPDFExportPrefs(command.get(), presetName);
    // The user has already been told about the preset, so the call ends here without a second
    // error.
    if (prefs == 1)
        return kSuccess;
    if (prefs != kSuccess)
        return prefs;
    host::InterfacePtr<host::ISysFileData> target(command.get(), host::ISysFileData::kDefaultIID);
    if (!target) {
        logSoftwareAssert(DTP_POS, "trgSysFileData");
        return kFailed;
    }
    target->Set(host::IDFile(file.path()));
    host::InterfacePtr<host::IPDFSecurityPrefs> security(command.get(), host::IPDFSecurityPrefs::kDefaultIID);
    if (!security) {
        logSoftwareAssert(DTP_POS, "securityPrefs");
        return kFailed;
    }
    host::InterfacePtr<host::IPDFSecurityPrefs> appSecurity(
        static_cast<host::IPDFSecurityPrefs*>(host::QuerySessionPreferences(host::IPDFSecurityPrefs::kDefaultIID)));
    if (!appSecurity) {
        logSoftwareAssert(DTP_POS, "appSecurityPrefs");
        return kFailed;
    }
    // The command gets its own copy of the session's security settings, just as it got its own
    // export preferences.
    security->CopyPrefs(appSecurity.get());
    host::InterfacePtr<host::IUIFlagData> uiFlag(command.get(), host::IUIFlagData::kDefaultIID);
    if (!uiFlag) {
        logSoftwareAssert(DTP_POS, "uiFlagData");
        return kFailed;
    }
    uiFlag->Set(0);
    command->SetItemList(host::UIDList(document));
    if (host::ErrorCode code = setOutputPages(command.get(), document, pages))
        return code;
    if (!processCommand(command.get()))
        return kSuccess;

    // "no_pdf" holds back the proofs' PDF only, never the one savePDFToPath uploads.
    std::vector<std::uint8_t> bytes;
    // The order of the tests matters: without encoding the setting is not even asked for. When
    // "no_pdf" applies, the bytes stay empty and delivery goes on with them.
    if ((!encode || dtpLog::getInstance().getDynamicConfigValue("getPDFReturnData") != "no_pdf") &&
        !readFileBytes(dtpTOVAStringUtils::fromUTF8(file.path()), bytes, true)) {
        logSoftwareAssert(DTP_POS, "readStream");
        return kFailed;
    }
    // The content is in memory by now, so the file need not last through an upload.
    file.remove();
    deliver(call, bytes, serverPath, encode);
    return kSuccess;
}

// The proof's message has two blanks after its first full stop, the
// information's one.
std::int32_t checkedZoom(std::int32_t zoom, bool proof)
{
    // A bad zoom is replaced, not moved to the nearest limit: 10 and 800 pass, while 9 and 801
    // both become 200.
    if (zoom >= kMinZoom && zoom <= kProofMaxZoom)
        return zoom;
    if (proof)
        logMessage(DTP_POS, kLogError, "Zoom should be in range %d to %d.  Received zoom %d. Defaulting to %d.",
                   kMinZoom, kProofMaxZoom, static_cast<int>(zoom), kDefaultZoom);
    else
        logMessage(DTP_POS, kLogError, "Zoom should be in range %d to %d. Received zoom %d. Defaulting to %d.",
                   kMinZoom, kProofMaxZoom, static_cast<int>(zoom), kDefaultZoom);
    return kDefaultZoom;
}

// A proof shows the page with its items drawn on it: the whole page, its
// margins included, not the area its items happen to cover.
std::vector<std::uint8_t> pagePreview(inTOVADocumentHelper& helper, std::int32_t pageIndex, std::int32_t zoom)
{
    // Recomposing comes first, so that the preview shows the text as it is laid out now.
    helper.recomposeDocument();
    const dtpByteVector preview = helper.getPagePreview(pageIndex, false, zoom);
    return std::vector<std::uint8_t>(preview.begin(), preview.end());
}

// What a save of the whole document with its data would send, page by page.
std::wstring pageSaveInfo(dtpDocument& document, std::int32_t zoom)
{
    const dtpTOVAObjectRef noObject;
    const dtpContextID noContext;
    // The handler is built only to be asked for its information; nothing here starts the save.
    dtpSaveDocToDBHandler handler(document, 2, noObject, noContext, true, 0, false);
    return handler.getPageSaveInfo(zoom);
}

}  // namespace

// An empty text gives an empty list, which setOutputPages takes as all pages. "1,3,,5" gives 1, 3,
// 0, 5, and "2-4" gives only 2, since reading stops at the hyphen.
std::vector<std::int32_t> parsePageRange(const std::wstring& range)
{
    std::string narrow;
    // Digits and commas fit in the low byte, so they come through the narrowing unchanged.
    for (wchar_t c : range)
        narrow.push_back(static_cast<char>(static_cast<unsigned char>(c & 0xFF)));
    std::vector<std::int32_t> pages;
    std::size_t start = 0;
    // For "4,12" the first round takes "4" and moves the start to 2; the second finds no comma,
    // takes "12" and ends. For "7," the start becomes 2, the length, and the loop stops.
    while (start < narrow.size()) {
        const std::size_t comma = narrow.find(',', start);
        const std::string piece = narrow.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        pages.push_back(static_cast<std::int32_t>(std::atoi(piece.c_str())));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return pages;
}

host::ErrorCode exportJPEG(const Call& call, const host::UIDRef& document)
{
    host::ErrorCode error = kSuccess;
    std::int32_t pageIndex = 0;
    // A missing page index ends the call with kNoResult, not with the error the argument reader
    // stored.
    if (!Arguments(call.data, error).integer(inTOVAScriptProviders::param::kPageIndex, pageIndex)) {
        serverLog(L"Done export to JPEG", false);
        return kNoResult;
    }
    // This call comes with a bare reference and no dtpDocument, so it makes a helper of its own
    // for the time of the call.
    inTOVADocumentHelper helper(document);
    const std::vector<std::uint8_t> jpeg = pagePreview(helper, pageIndex, kDefaultZoom);
    reply(call, base64Text(jpeg.data(), jpeg.size()));
    serverLog(L"Done export to JPEG", false);
    return kSuccess;
}

// The preset argument is required, though an empty text is accepted by the export and picks the
// default settings. The server path is optional; without it the PDF comes back in the reply.
host::ErrorCode exportPDF(const Call& call, const host::UIDRef& document)
{
    host::ErrorCode error = kSuccess;
    std::wstring preset, path;
    Arguments arguments(call.data, error);
    if (!arguments.text(inTOVAScriptProviders::param::kPresetName, preset)) {
        serverLog(L"Export to PDF failed - bad parameter", false);
        return error;
    }
    arguments.optionalText(inTOVAScriptProviders::param::kServerPath, path);
    const host::ErrorCode result = exportPDFData(call, document, preset, path, {}, true);
    serverLog(L"Done export to PDF", false);
    return result;
}

// Sets which layers are visible, then answers with a JPEG of one page or a PDF. The visibility is
// not put back afterwards, so the document keeps the proof's layers.
host::ErrorCode getProof(const Call& call, const dtpXMLElement& request, dtpDocument& document)
{
    inTOVADocumentHelper& helper = hostHelper(document);
    const std::wstring& versionID = request.getAttributeRef(L"versionID");
    const std::wstring& layer = request.getAttributeRef(L"layer");
    std::set<std::wstring> layers = helper.getLayers(true);
    if (!versionID.empty()) {
        const dtpVersionDetail version = dtpVersionInterface::instance().getVersionDetail(versionID);
        // A version without mappings leaves the starting set alone; otherwise its layers replace
        // that set. Starting from A and B, a version mapped to C with the extra layer D shows C
        // and D.
        if (!version.fMappings.empty()) {
            layers.clear();
            for (const auto& [templateLayer, mapping] : version.fMappings)
                layers.insert(mapping.fDocumentLayer);
        }
    }
    if (!layer.empty())
        layers.insert(layer);
    // Has to come before both branches, as each of them exports what is visible now.
    helper.setVisibleLayers(layers);

    bool jpeg = false;
    request.getBoolAttribute(L"jpeg", jpeg);
    if (jpeg) {
        // These values hold if the attributes supply none: the first page, and a zoom of 0, which
        // is out of range and so becomes 200.
        std::int32_t pageIndex = 0, zoom = 0;
        request.getIntAttribute(L"pageIndex", pageIndex);
        request.getIntAttribute(L"zoom", zoom);
        zoom = checkedZoom(zoom, true);
        const std::vector<std::uint8_t> preview = pagePreview(helper, pageIndex, zoom);
        reply(call, base64Text(preview.data(), preview.size()));
        return kSuccess;
    }
    return exportPDFData(call, helper.getDocumentUIDRef(), request.getAttributeRef(L"pdfPreset"),
                         request.getAttributeRef(L"pdfPath"), parsePageRange(request.getAttributeRef(L"pdfPageRange")),
                         true);
}

// Uploads the raw PDF of all pages. Unlike a proof, it hands the version's layers to setLayers
// instead of changing their visibility.
host::ErrorCode savePDFToPath(const Call& call, const dtpXMLElement& request, dtpDocument& document)
{
    inTOVADocumentHelper& helper = hostHelper(document);
    if (request.hasAttribute(L"versionID")) {
        const dtpVersionDetail version =
            dtpVersionInterface::instance().getVersionDetail(request.getAttributeRef(L"versionID"));
        // Mapped layers the document does not have are dropped: with A and B present and a version
        // mapped to B and C, only B is kept.
        const std::set<std::wstring> existing = helper.getLayers(false);
        std::set<std::wstring> keep;
        for (const auto& [templateLayer, mapping] : version.fMappings)
            if (existing.count(mapping.fDocumentLayer))
                keep.insert(mapping.fDocumentLayer);
        helper.setLayers(keep);
    }
    return exportPDFData(call, helper.getDocumentUIDRef(), request.getAttributeRef(L"profile"),
                         request.getAttributeRef(L"path"), {}, false);
}

// Shares the proof's zoom range and default, and sends its answer as plain text, not base64.
host::ErrorCode getDocInfo(const Call& call, const dtpXMLElement& request, dtpDocument& document)
{
    std::int32_t zoom = 0;
    request.getIntAttribute(L"zoom", zoom);
    zoom = checkedZoom(zoom, false);
    reply(call, pageSaveInfo(document, zoom));
    return kSuccess;
}

}  // namespace inTOVADocumentProofs
