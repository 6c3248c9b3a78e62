/*
 * Gives the server calls their common ground: a CA file to verify against, logging of rejected
 * certificates, and small text conversions. The CA file is a copy of the system bundle, and its
 * ".old" sibling marks that a rewrite was already tried, which blocks another one until the
 * sibling is removed. Since removal is asked for often, the absence of that sibling is remembered
 * in a global under a mutex, and a rewrite must clear this memory before it renames anything. The
 * text helpers keep no state of their own, but URL escaping needs libcurl's global set-up first.
 */
#include "logic/server/dtpInterfaceUtils.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string_view>
#include <strings.h>
#include <sys/stat.h>

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpDataFolders.h"
#include "logic/server/dtpBase64.h"

namespace {

std::string& systemBundle()
{
    // Allocated once and never freed, so the path stays usable while other static objects are
    // destroyed. setSystemCABundle assigns to this same string, so references handed out earlier
    // show the new path.
    static std::string* path = new std::string("/etc/ssl/certs/ca-certificates.crt");
    return *path;
}

bool copyFile(const std::string& from, const std::wstring& to)
{
    std::ifstream in(from, std::ios::binary);
    if (!in)
        return false;
    std::ofstream out(dtpTOVAStringUtils::toUTF8(to), std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    // Inserting a stream buffer that yields no characters sets the fail bit, so an empty source
    // counts as a failed copy. The flush comes before the state is tested, so that late write
    // errors show in the result.
    out << in.rdbuf();
    out.flush();
    return static_cast<bool>(out);
}

// The old CA file as last found absent (empty: none known to be).
std::mutex gOldFileMutex;
// Holds the full UTF-8 path including ".old" and is touched only under gOldFileMutex.
std::string gAbsentOldFile;

void setAbsentOldFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(gOldFileMutex);
    gAbsentOldFile = path;
}

void logSslLine(const char* label, const std::string& text)
{
    logMessageInCategory(DTP_POS, kLogDebug, "ssl", "%s%s\n", label, text.c_str());
}

void logAlternativeNames(X509* certificate)
{
    // Returns a decoded copy that this function owns and frees at its end, or null when the
    // certificate has no such extension.
    auto* names = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr));
    if (!names)
        return;
    for (int i = 0; i < sk_GENERAL_NAME_num(names); ++i) {
        const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, i);
        // Built from pointer and length, because an ASN.1 string need not end with a zero byte.
        auto text = [](const ASN1_STRING* value) {
            return std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(value)),
                               static_cast<size_t>(ASN1_STRING_length(value)));
        };
        char buffer[256];
        switch (name->type) {
        case GEN_OTHERNAME:
            // The last argument asks for the dotted number instead of a name; text longer than the
            // buffer is cut.
            OBJ_obj2txt(buffer, sizeof buffer, name->d.otherName->type_id, 1);
            logMessageInCategory(DTP_POS, kLogDebug, "ssl", "othername type = %d, data %s\n",
                                 name->d.otherName->value ? name->d.otherName->value->type : -1, buffer);
            break;
        case GEN_EMAIL:
            logSslLine("Email = ", text(name->d.rfc822Name));
            break;
        case GEN_DNS:
            logSslLine("dns = ", text(name->d.dNSName));
            break;
        case GEN_X400:
            logMessageInCategory(DTP_POS, kLogDebug, "ssl", "x400 type = %d\n", name->type);
            break;
        case GEN_DIRNAME:
            logMessageInCategory(DTP_POS, kLogDebug, "ssl", "dirname....\n");
            break;
        case GEN_EDIPARTY: {
            // The assigner is optional in this name form, so it may be null.
            std::string assigner = name->d.ediPartyName->nameAssigner ? text(name->d.ediPartyName->nameAssigner) : "";
            std::string party = name->d.ediPartyName->partyName ? text(name->d.ediPartyName->partyName) : "";
            logMessageInCategory(DTP_POS, kLogDebug, "ssl", "edi party %s / %s\n", assigner.c_str(), party.c_str());
            break;
        }
        case GEN_URI:
            logSslLine("URI = ", text(name->d.uniformResourceIdentifier));
            break;
        case GEN_IPADD: {
            const ASN1_OCTET_STRING* ip = name->d.iPAddress;
            std::string address;
            // Four bytes are IPv4 and print as dotted decimals. Other lengths print byte by byte
            // in hex with colons between, so an IPv6 address appears as sixteen pairs and not in
            // its usual short form.
            if (ip->length == 4) {
                std::snprintf(buffer, sizeof buffer, "%d.%d.%d.%d", ip->data[0], ip->data[1], ip->data[2],
                              ip->data[3]);
                address = buffer;
            } else {
                for (int b = 0; b < ip->length; ++b) {
                    std::snprintf(buffer, sizeof buffer, "%s%02x", b ? ":" : "", ip->data[b]);
                    address += buffer;
                }
            }
            logSslLine("ip address ", address);
            break;
        }
        case GEN_RID:
            OBJ_obj2txt(buffer, sizeof buffer, name->d.registeredID, 1);
            logSslLine("registered ID ", buffer);
            break;
        default:
            logMessageInCategory(DTP_POS, kLogDebug, "ssl", "Unrecognisable type %d\n", name->type);
            break;
        }
    }
    GENERAL_NAMES_free(names);
}

}  // namespace

bool hasHttpScheme(const std::string& server, bool& isHttps)
{
    // compare cuts the range to the text's length, so a text shorter than the scheme just fails to
    // match. An "https" text sets isHttps and also passes the "http" test.
    isHttps = server.compare(0, 5, "https") == 0;
    return server.compare(0, 4, "http") == 0;
}

std::string decodeStoredPassword(const std::string& stored, bool decode)
{
    if (!decode)
        return stored;
    std::vector<unsigned char> bytes = base64Decode(stored);
    std::string text(bytes.begin(), bytes.end());
    // Decoded bytes 'a', 'b', 0, 'x' give "ab"; without a zero byte the whole decoding is kept.
    size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    return text;
}

const std::string& getSystemCABundle()
{
    return systemBundle();
}

void setSystemCABundle(const std::string& path)
{
    systemBundle() = path;
}

std::string getCertificatesFilePath()
{
    // Every HTTPS call asks: the UTF-8 path is made again only when the
    // process folder differs from the last one on this thread.
    thread_local std::wstring lastFolder;
    thread_local std::string lastText;
    std::wstring folder = dtpDataFolders::processFolder();
    // The empty test covers the first call on a thread, even when the folder itself is empty. Both
    // values are thread-local, so no lock is needed.
    if (lastText.empty() || folder != lastFolder) {
        lastText = dtpTOVAStringUtils::toUTF8(folder + L"cacerts.pem");
        lastFolder = std::move(folder);
    }
    return lastText;
}

std::string getCertificatesFile(bool rewrite)
{
    std::wstring path = dtpDataFolders::getFilePath(dtpDataFolders::kProcessFolder, L"cacerts.pem");
    // A missing file is written whether or not a rewrite was asked for.
    bool write = !fileExists(path);
    // After a failed set-up the old file is looked for again.
    if (rewrite)
        setAbsentOldFile(std::string());
    // With both files present nothing is moved or written, and the current file stays in use. This
    // keeps repeated failures from rewriting it each time.
    if (rewrite && !write) {
        std::wstring old = dtpDataFolders::getFilePath(dtpDataFolders::kProcessFolder, L"cacerts.pem.old");
        if (!fileExists(old)) {
            std::rename(dtpTOVAStringUtils::toUTF8(path).c_str(), dtpTOVAStringUtils::toUTF8(old).c_str());
            write = true;
        }
    }
    // The system's bundle stands in for a list compiled into the code, so
    // trust follows the system's updates.
    if (write && !copyFile(getSystemCABundle(), path))
        logMessage(DTP_POS, kLogError, "Failed to open file '%ls'", path.c_str());
    // The path is returned even when the copy failed; the log entry is the only sign of that.
    return dtpTOVAStringUtils::toUTF8(path);
}

void removeOldCertificatesFile()
{
    removeOldCertificatesFile(getCertificatesFilePath());
}

void removeOldCertificatesFile(const std::string& caFile)
{
    static constexpr std::string_view kOld = ".old";
    {
        // Only a rewrite after a failed set-up makes the old file: every
        // HTTPS call asking the file system again costs a good part of its set-up.
        std::lock_guard<std::mutex> lock(gOldFileMutex);
        // Compares in pieces, length first, so that the frequent case builds no string.
        if (gAbsentOldFile.size() == caFile.size() + kOld.size() &&
            gAbsentOldFile.compare(0, caFile.size(), caFile) == 0 &&
            gAbsentOldFile.compare(caFile.size(), kOld.size(), kOld) == 0)
            return;
    }
    const std::string old = caFile + std::string(kOld);
    struct stat status;
    if (stat(old.c_str(), &status) == 0)
        std::remove(old.c_str());
    // Asked again after the removal: the path is remembered only when the file is really gone. If
    // it could not be deleted, the next call tries again.
    if (stat(old.c_str(), &status) != 0)
        setAbsentOldFile(old);
}

std::string getExtraCAFile()
{
    return dtpLog::getInstance().getDynamicConfigValue("extraCAFile");
}

// With a file configured, a null context counts as failure. The file's certificates are added to
// those the context already trusts.
bool loadExtraCAFile(SSL_CTX* context)
{
    std::string extra = getExtraCAFile();
    if (extra.empty())
        return true;
    if (context && SSL_CTX_load_verify_locations(context, extra.c_str(), nullptr) == 1)
        return true;
    logMessageInCategory(DTP_POS, kLogError, "ssl", "cannot load the CA file '%s'\n", extra.c_str());
    return false;
}

int sslVerifyCallbackImpl(int preverifyOk, X509_STORE_CTX* store)
{
    // Accepted certificates and a switched-off log category leave at once. Each path returns the
    // incoming verdict, so logging cannot change the outcome.
    if (preverifyOk || !store || !isLogLevelOn(kLogDebug, "ssl"))
        return preverifyOk;
    int error = X509_STORE_CTX_get_error(store);
    logMessageInCategory(DTP_POS, kLogDebug, "ssl", "SSL Verify error with certificate at depth %d: %s\n",
                         X509_STORE_CTX_get_error_depth(store), X509_verify_cert_error_string(error));
    if (X509* certificate = X509_STORE_CTX_get_current_cert(store)) {
        char name[256];
        // Writes at most the buffer's size including the final zero, so a long name is cut.
        X509_NAME_oneline(X509_get_issuer_name(certificate), name, sizeof name);
        logSslLine("certificate issuer ", name);
        X509_NAME_oneline(X509_get_subject_name(certificate), name, sizeof name);
        logSslLine("certificate subject ", name);
        logAlternativeNames(certificate);
    }
    return preverifyOk;
}

bool isLogLevelOn(int32_t level, const char* category)
{
    dtpLog& log = dtpLog::getInstance();
    return log.isStarted() && log.isLevelEnabled(level, category);
}

void ensureCurlGlobalInit()
{
    static std::once_flag once;
    // Callers that arrive while the set-up runs wait until it is done, so none goes on with
    // libcurl half initialised.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void maskProxyAuthorization(std::string& text)
{
    static const char header[] = "proxy-authorization:";
    const size_t length = sizeof header - 1;
    for (size_t i = 0; i + length <= text.size(); ++i) {
        // Matches only at the start of a line and in any case of letters, so the same words inside
        // another header's value stay as they are.
        if ((i == 0 || text[i - 1] == '\n') && strncasecmp(text.c_str() + i, header, length) == 0) {
            size_t from = i + length;
            while (from < text.size() && text[from] == ' ')
                ++from;
            // Stops before the line end: in "Proxy-Authorization: Basic abc\r\n" the nine
            // characters "Basic abc" become '#', while the header name and the line break stay.
            size_t to = text.find_first_of("\r\n", from);
            if (to == std::string::npos)
                to = text.size();
            for (size_t k = from; k < to; ++k)
                text[k] = '#';
        }
    }
}

namespace dtpInterfaceUtils {

std::string escapeURL(const std::wstring& text)
{
    std::string utf8 = dtpTOVAStringUtils::toUTF8(text);
    // Must come before the handle is made, as curl_easy_init would otherwise run the global set-up
    // itself, outside the once guard.
    ensureCurlGlobalInit();
    CURL* handle = curl_easy_init();
    if (!handle)
        return utf8;
    // "a b&c" becomes "a%20b%26c". The unescaped text is the fallback when libcurl gives no handle
    // or no result.
    std::string result = utf8;
    if (char* escaped = curl_easy_escape(handle, utf8.data(), static_cast<int>(utf8.size()))) {
        if (*escaped)
            result = escaped;
        // The escaped text was allocated by libcurl and has to go back through curl_free.
        curl_free(escaped);
    }
    curl_easy_cleanup(handle);
    return result;
}

}  // namespace dtpInterfaceUtils
