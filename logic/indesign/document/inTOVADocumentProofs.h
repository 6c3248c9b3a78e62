// Proofs and exports of one document for its scripting object: JPEG
// previews and PDFs, returned as base64 text or uploaded to the server, and
// the page save information. Each takes the call's request data, its parent
// and the ID under which the reply goes.
#pragma once

#include "host/Object.h"
#include "host/script/ScriptIDs.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {
class IScript;
class IScriptRequestData;
}  // namespace host
class dtpDocument;
class dtpXMLElement;

namespace inTOVADocumentProofs {

struct Call {
    host::IScriptRequestData* data;
    host::IScript* parent;
    host::ScriptID id;
};

host::ErrorCode exportJPEG(const Call& call, const host::UIDRef& document);
host::ErrorCode exportPDF(const Call& call, const host::UIDRef& document);
host::ErrorCode getProof(const Call& call, const dtpXMLElement& request, dtpDocument& document);
host::ErrorCode getDocInfo(const Call& call, const dtpXMLElement& request, dtpDocument& document);
host::ErrorCode savePDFToPath(const Call& call, const dtpXMLElement& request, dtpDocument& document);

// The page numbers of a range text: pieces between commas read as leading
// decimal numbers (0 when none); a trailing empty piece is dropped.
std::vector<std::int32_t> parsePageRange(const std::wstring& range);

}  // namespace inTOVADocumentProofs
