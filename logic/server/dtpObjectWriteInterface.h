// Writes to the server: an object's attribute values, the two steps of saving
// a document, and the document and file uploads.
#pragma once

#include "logic/core/dtpServiceResult.h"
#include "logic/server/dtpObjectWriteDetail.h"

#include <string>
#include <vector>

class dtpObjectWriteInterface {
public:
    // The server's answer; an empty detail when nothing was written.
    static dtpObjectWriteDetail writeObject(const dtpObjectWriteDetail& detail);
    // A copy of the detail with the server's status, object and revision; on
    // failure the copy's status is empty.
    static dtpObjectWriteDetail preDocumentWrite(const dtpObjectWriteDetail& detail, const std::wstring& userType);
    // The server's answer text as status; empty when nothing was written.
    static dtpServiceResult documentWrite(const dtpObjectWriteDetail& detail);
    // Uploads the detail's document bytes, if any, and hands back the server's
    // reference to them; false when an upload was needed and failed.
    static bool transmitFileRequest(const dtpObjectWriteDetail& detail, std::string& filePath);
    // True when the file was NOT uploaded (no connection or a failed request).
    static bool writeFileToPath(const std::wstring& path, const std::vector<char>& bytes);
    // The server's reference to the uploaded document; empty on failure.
    static std::string sendDocumentToServer(const std::string& name, const std::vector<char>& bytes);

    // Appends the reply bytes to a std::string, leaving out control characters.
    static size_t uploadReplyCallback(char* data, size_t size, size_t count, void* target);
};

// The server's write reply as a write detail; an empty detail without one.
class objw__ObjectWriteDetail;
dtpObjectWriteDetail convertObjectWriteReply(const objw__ObjectWriteDetail* reply);
