// One HTTP request outside SOAP on the current connection: URL from the
// server text and a path, Basic authorization, time-outs, proxy and TLS, an
// optional multipart form or POST body. It is a timing record of its own.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpPerformance.h"

typedef void CURL;
struct curl_mime;
struct curl_slist;

namespace dtpInterfaceUtils {

class CurlWrapper : public dtpPerformance::Item {
public:
    using WriteFunction = size_t (*)(char* data, size_t size, size_t count, void* target);

    CurlWrapper(const char* path, const char* errorKey, const char* operationName);
    ~CurlWrapper() override;

    void addFormField(const char* name, const std::wstring& value);
    void addFormFieldUTF8(const char* name, const std::string& value);
    // The bytes are not copied: they must live until perform returns.
    void addFormData(const char* name, const std::vector<char>& bytes);
    void setFormPost();
    // The text is not copied: it must live until perform returns.
    void setPostFields(const std::string& body);
    void includeHeaders();
    void setWriteCallback(WriteFunction function, void* target, bool attachForm);
    // True when the transfer completed with an HTTP status below 400.
    bool perform();

    // The URL the request goes to (empty without a handle).
    const std::string& getURL() const { return fURL; }
    long getResponseCode() const { return fResponseCode; }

private:
    struct FormSource;
    curl_slist* setupRequest(const std::string& path);
    void attachForm();
    bool option(int code);

    dtpDBConnection fConnection;
    std::string fErrorKey;
    CURL* fHandle = nullptr;
    curl_mime* fForm = nullptr;
    curl_slist* fHeaders = nullptr;
    bool fFormAttached = false;
    // Whether the handle and its connection may serve the next request.
    bool fKeepable = false;
    std::string fURL;
    long fResponseCode = 0;
    std::vector<std::unique_ptr<FormSource>> fSources;
};

}  // namespace dtpInterfaceUtils

// False for code 0; otherwise alerts with the wrapper's error key and
// libcurl's text, logs it and answers true.
bool reportCurlCode(const std::string& errorKey, int code);
// libcurl's debug function: traffic into the "CurlWrapper" log, credentials blanked.
int curlDebug(CURL* handle, int type, char* data, size_t size, void* user);
// Appends the reply bytes to the std::vector<char> target (none: they are dropped).
size_t assetDownloadWriteCallback(char* data, size_t size, size_t count, void* target);
