/*
 * Sends one HTTP request through libcurl with the login of the current connection. The constructor
 * copies the connection, takes a handle and sets URL, credentials, time-outs, TLS and proxy;
 * callers then add form fields or a body and a write callback, and perform runs the transfer,
 * records its times and judges the status. Without a handle the request methods do nothing and
 * perform returns false. Form parts must be added before the form is attached. The destructor
 * offers handles of plain, proxyless connections to the shared idle slot.
 */
#include "logic/server/dtpCurlWrapper.h"

#include <cstring>
#include <mutex>
#include <sstream>

#include <curl/curl.h>

#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogTrace.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/server/dtpBase64.h"
#include "logic/server/dtpInterfaceUtils.h"

namespace {

const char kCategory[] = "CurlWrapper";

int debugFunction(CURL* handle, curl_infotype type, char* data, size_t size, void* user)
{
    return curlDebug(handle, static_cast<int>(type), data, size, user);
}

CURLcode addExtraCA(CURL*, void* context, void*)
{
    // An error code returned from here makes libcurl abandon the connection instead of going on
    // without the extra certificates.
    return loadExtraCAFile(static_cast<SSL_CTX*>(context)) ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

// One handle kept between requests: reset, it keeps its open connections,
// so requests in a row (asset downloads of one run) reuse the connection
// instead of connecting anew. A second request while one runs has its own.
// Only plain connections made without a proxy are kept: libcurl would reuse a
// TLS connection for the same CA file's path even after the file changed, and
// a proxy tunnel keeps the login it was opened with.
std::mutex gIdleLock;
CURL* gIdleHandle = nullptr;

// The slot is emptied under the lock, so two threads cannot get the same handle; curl_easy_init
// runs outside it and may yield null.
CURL* takeHandle()
{
    {
        std::lock_guard<std::mutex> guard(gIdleLock);
        if (CURL* handle = gIdleHandle) {
            gIdleHandle = nullptr;
            return handle;
        }
    }
    return curl_easy_init();
}

void giveBackHandle(CURL* handle)
{
    // Nothing of this request (credentials, form, callbacks) stays set.
    curl_easy_reset(handle);
    {
        std::lock_guard<std::mutex> guard(gIdleLock);
        if (!gIdleHandle) {
            gIdleHandle = handle;
            return;
        }
    }
    // The slot was filled meanwhile: of two overlapping requests the first to finish keeps its
    // handle, the second one's is closed.
    curl_easy_cleanup(handle);
}

}  // namespace

// The caller's bytes of one form part, read by libcurl without a copy.
struct dtpInterfaceUtils::CurlWrapper::FormSource {
    const char* fData = nullptr;
    size_t fSize = 0;
    size_t fOffset = 0;

    // Hands out at most what the buffer holds; 10 bytes read through a 4-byte buffer come as 4, 4,
    // 2 and then 0, which ends the part.
    static size_t read(char* buffer, size_t size, size_t count, void* self)
    {
        auto* source = static_cast<FormSource*>(self);
        size_t n = std::min(size * count, source->fSize - source->fOffset);
        std::memcpy(buffer, source->fData + source->fOffset, n);
        source->fOffset += n;
        return n;
    }
    // libcurl rewinds the part when it must send the form again, for instance after an
    // authentication challenge. The end position itself is accepted; anything beyond it or not
    // counted from the start is refused.
    static int seek(void* self, curl_off_t offset, int origin)
    {
        auto* source = static_cast<FormSource*>(self);
        if (origin != SEEK_SET || offset < 0 || static_cast<size_t>(offset) > source->fSize)
            return CURL_SEEKFUNC_CANTSEEK;
        source->fOffset = static_cast<size_t>(offset);
        return CURL_SEEKFUNC_OK;
    }
};

namespace dtpInterfaceUtils {

CurlWrapper::CurlWrapper(const char* path, const char* errorKey, const char* operationName)
    : dtpPerformance::Item(dtpPerformance::kAppserverCall, operationName),
      fConnection(dtpDBInterface::instance().getCurrentConnection()),
      fErrorKey(errorKey ? errorKey : "")
{
    // fHandle stays null, which turns the later calls into no-ops.
    if (!fConnection.isComplete())
        return;
    ensureCurlGlobalInit();
    fHandle = takeHandle();
    if (!fHandle) {
        logMessageInCategory(DTP_POS, kLogError, kCategory, "Problem creating curl connection\n");
        return;
    }
    fHeaders = setupRequest(path ? path : "");
    if (isLogLevelOn(kLogDebug, kCategory)) {
        option(curl_easy_setopt(fHandle, CURLOPT_DEBUGFUNCTION, &debugFunction));
        option(curl_easy_setopt(fHandle, CURLOPT_VERBOSE, 1L));
    }
}

CurlWrapper::~CurlWrapper()
{
    // The handle first: it may still point at the headers and the form.
    if (fHandle && fKeepable)
        giveBackHandle(fHandle);
    else if (fHandle)
        curl_easy_cleanup(fHandle);
    // Both calls accept null. fSources is destroyed after this body, so the form's callbacks still
    // have their sources here.
    curl_slist_free_all(fHeaders);
    curl_mime_free(fForm);
}

bool CurlWrapper::option(int code)
{
    return !reportCurlCode(fErrorKey, code);
}

// Needs fHandle. The returned list is still referenced by the handle, as libcurl does not copy it,
// so the object keeps it until the handle is released.
curl_slist* CurlWrapper::setupRequest(const std::string& path)
{
    std::string server = dtpTOVAStringUtils::toUTF8(fConnection.server);
    bool https = false;
    fURL = (hasHttpScheme(server, https) ? server : "http://" + server) + path;
    fKeepable = !https && fConnection.proxyServer.empty();
    std::string password = decodeStoredPassword(fConnection.password, path.compare(0, 8, "/restapi") == 0);
    std::string user = dtpTOVAStringUtils::toUTF8(fConnection.user);
    std::string credentials = user + ":" + password;

    curl_slist* headers = curl_slist_append(nullptr, ("Authorization: Basic " + base64Encode(credentials)).c_str());
    option(curl_easy_setopt(fHandle, CURLOPT_HTTPHEADER, headers));
    // libcurl copies text options like this one, so the local and temporary strings below may go
    // out of scope.
    option(curl_easy_setopt(fHandle, CURLOPT_URL, fURL.c_str()));
    long timeout = getTOVAAppDataHolder().getConnectTimeout();
    option(curl_easy_setopt(fHandle, CURLOPT_CONNECTTIMEOUT, timeout));
    // This bounds the whole transfer, download included, not just the connecting.
    option(curl_easy_setopt(fHandle, CURLOPT_TIMEOUT, timeout));
    // Keeps libcurl from using signals for its time-outs, which would disturb other threads.
    option(curl_easy_setopt(fHandle, CURLOPT_NOSIGNAL, 1L));
    option(curl_easy_setopt(fHandle, CURLOPT_USERPWD, credentials.c_str()));
    if (https) {
        option(curl_easy_setopt(fHandle, CURLOPT_HTTPAUTH, CURLAUTH_ANY));
        option(curl_easy_setopt(fHandle, CURLOPT_SSL_VERIFYPEER, 1L));
        option(curl_easy_setopt(fHandle, CURLOPT_SSL_VERIFYHOST, 2L));
        option(curl_easy_setopt(fHandle, CURLOPT_CAINFO, getCertificatesFile(false).c_str()));
        if (!getExtraCAFile().empty())
            option(curl_easy_setopt(fHandle, CURLOPT_SSL_CTX_FUNCTION, &addExtraCA));
    }
    if (!fConnection.proxyServer.empty()) {
        std::string proxyCredentials = dtpTOVAStringUtils::toUTF8(fConnection.proxyUser) + ":" +
                                       decodeStoredPassword(fConnection.proxyPassword, true);
        option(curl_easy_setopt(fHandle, CURLOPT_PROXYAUTH, CURLAUTH_ANY));
        option(curl_easy_setopt(fHandle, CURLOPT_PROXY, dtpTOVAStringUtils::toUTF8(fConnection.proxyServer).c_str()));
        option(curl_easy_setopt(fHandle, CURLOPT_PROXYPORT, static_cast<long>(fConnection.proxyPort)));
        option(curl_easy_setopt(fHandle, CURLOPT_PROXYUSERPWD, proxyCredentials.c_str()));
    }
    option(curl_easy_setopt(fHandle, CURLOPT_TCP_NODELAY, 1L));
    return headers;
}

void CurlWrapper::addFormField(const char* name, const std::wstring& value)
{
    addFormFieldUTF8(name, dtpTOVAStringUtils::toUTF8(value));
}

void CurlWrapper::addFormFieldUTF8(const char* name, const std::string& value)
{
    if (!fHandle)
        return;
    if (!fForm)
        fForm = curl_mime_init(fHandle);
    curl_mimepart* part = curl_mime_addpart(fForm);
    option(curl_mime_name(part, name));
    // The value is copied into the part, and its length is passed along, so zero bytes inside it
    // survive.
    option(curl_mime_data(part, value.data(), value.size()));
}

void CurlWrapper::addFormData(const char* name, const std::vector<char>& bytes)
{
    if (!fHandle)
        return;
    if (!fForm)
        fForm = curl_mime_init(fHandle);
    // Held by pointer so that its address stays the same when fSources grows; libcurl keeps that
    // address.
    auto source = std::make_unique<FormSource>();
    source->fData = bytes.data();
    source->fSize = bytes.size();
    curl_mimepart* part = curl_mime_addpart(fForm);
    option(curl_mime_name(part, name));
    // The null argument is the release callback: the source belongs to fSources, not to the form.
    option(curl_mime_data_cb(part, static_cast<curl_off_t>(bytes.size()), &FormSource::read, &FormSource::seek,
                             nullptr, source.get()));
    option(curl_mime_type(part, "application/octet-stream"));
    fSources.push_back(std::move(source));
}

// Takes effect once. The flag is set even without a form, so a form begun after this call is not
// sent.
void CurlWrapper::attachForm()
{
    if (!fHandle || fFormAttached)
        return;
    if (fForm)
        option(curl_easy_setopt(fHandle, CURLOPT_MIMEPOST, fForm));
    fFormAttached = true;
}

void CurlWrapper::setFormPost()
{
    attachForm();
}

void CurlWrapper::setPostFields(const std::string& body)
{
    if (!fHandle)
        return;
    // Marks the form as attached before the body is set; a later attachForm then cannot put a form
    // in the body's place.
    attachForm();
    option(curl_easy_setopt(fHandle, CURLOPT_POSTFIELDS, body.c_str()));
    option(curl_easy_setopt(fHandle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())));
}

void CurlWrapper::includeHeaders()
{
    if (fHandle)
        option(curl_easy_setopt(fHandle, CURLOPT_HEADER, 1L));
}

void CurlWrapper::setWriteCallback(WriteFunction function, void* target, bool attach)
{
    if (!fHandle)
        return;
    if (attach)
        attachForm();
    // The function must return the number of bytes it was given, or libcurl ends the transfer with
    // an error.
    option(curl_easy_setopt(fHandle, CURLOPT_WRITEFUNCTION, function));
    option(curl_easy_setopt(fHandle, CURLOPT_WRITEDATA, target));
}

bool CurlWrapper::perform()
{
    if (!fHandle)
        return false;
    if (reportCurlCode(fErrorKey, curl_easy_perform(fHandle)))
        return false;
    curl_easy_getinfo(fHandle, CURLINFO_RESPONSE_CODE, &fResponseCode);
    // The order is relied on below, where times is read by index.
    static const struct {
        CURLINFO fInfo;
        const wchar_t* fName;
    } kTimes[] = {{CURLINFO_NAMELOOKUP_TIME_T, L"Name lookup"},     {CURLINFO_CONNECT_TIME_T, L"Connect"},
                  {CURLINFO_PRETRANSFER_TIME_T, L"Pre-transfer"},   {CURLINFO_STARTTRANSFER_TIME_T, L"Start transfer"},
                  {CURLINFO_TOTAL_TIME_T, L"Total transfer time"}, {CURLINFO_REDIRECT_TIME_T, L"Redirect time"}};
    curl_off_t times[6] = {};
    for (size_t i = 0; i < 6; ++i) {
        curl_easy_getinfo(fHandle, kTimes[i].fInfo, &times[i]);
        // A negative time becomes 0, as the unsigned cast would turn it into a huge number.
        dtpPerformance::addStatistic(dtpPerformance::kAppserverCall, kTimes[i].fName,
                                     static_cast<uint64_t>(times[i] < 0 ? 0 : times[i]));
    }
    if (isLogLevelOn(kLogDebug, kCategory)) {
        curl_off_t download = 0, upload = 0;
        curl_easy_getinfo(fHandle, CURLINFO_SPEED_DOWNLOAD_T, &download);
        curl_easy_getinfo(fHandle, CURLINFO_SPEED_UPLOAD_T, &upload);
        auto seconds = [](curl_off_t microseconds) { return static_cast<double>(microseconds) / 1e6; };
        std::ostringstream text;
        // libcurl counts lookup, connect and pre-transfer from the start of the request, so phases
        // are differences: lookup at 20000 and connect at 50000 microseconds give a connect phase
        // of 0.03s.
        text << "name lookup " << seconds(times[0]) << "s, connect " << seconds(times[1] - times[0])
             << "s, pre-transfer " << seconds(times[2] - times[1]) << "s, total " << seconds(times[4])
             << "s, redirect " << seconds(times[5]) << "s, download speed " << static_cast<double>(download) / 1e6
             << "Mb/s, upload speed " << static_cast<double>(upload) / 1e6 << "Mb/s";
        logMessageInCategory(DTP_POS, kLogDebug, kCategory, "http transfer info: %s\n", text.str().c_str());
    }
    // A status of 399 passes, 400 fails; the reply body has gone to the callback in both cases.
    if (fResponseCode < 400)
        return true;
    logMessageInCategory(DTP_POS, kLogError, kCategory, "curl response: %ld\n", fResponseCode);
    return false;
}

}  // namespace dtpInterfaceUtils

bool reportCurlCode(const std::string& errorKey, int code)
{
    if (code == CURLE_OK)
        return false;
    const char* text = curl_easy_strerror(static_cast<CURLcode>(code));
    alertWithTextByKind(DTP_POS, errorKey.c_str(), dtpTOVAStringUtils::fromUTF8(text), 0);
    logMessageInCategory(DTP_POS, kLogError, kCategory, "curl error: code:%d - %s\n", code, text);
    return true;
}

int curlDebug(CURL*, int type, char* data, size_t size, void*)
{
    const char* prefix = nullptr;
    switch (type) {
    case CURLINFO_TEXT:
        prefix = "== Info: ";
        break;
    case CURLINFO_HEADER_IN:
        prefix = "<= Recv header";
        break;
    case CURLINFO_HEADER_OUT:
        prefix = "=> Send header";
        break;
    case CURLINFO_DATA_IN:
        prefix = "<= Recv data";
        break;
    case CURLINFO_DATA_OUT:
        prefix = "=> Send data";
        break;
    case CURLINFO_SSL_DATA_IN:
        prefix = "<= Recv SSL data";
        break;
    case CURLINFO_SSL_DATA_OUT:
        prefix = "=> Send SSL data";
        break;
    default:
        return 0;
    }
    std::string text = prefix;
    text.append(data ? data : "", data ? size : 0);
    // Outgoing headers and bodies carry credentials.
    maskPasswords(text);
    maskProxyAuthorization(text);
    // Passed as an argument, so percent signs in the traffic are not read as a format.
    logMessageInCategory(DTP_POS, kLogDebug, kCategory, "%s", text.c_str());
    return 0;
}

size_t assetDownloadWriteCallback(char* data, size_t size, size_t count, void* target)
{
    if (target && data)
        static_cast<std::vector<char>*>(target)->insert(static_cast<std::vector<char>*>(target)->end(), data,
                                                        data + size * count);
    // Dropped bytes are reported as taken too; a smaller number would make libcurl abort the
    // transfer.
    return size * count;
}
