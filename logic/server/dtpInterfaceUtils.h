// Helpers that the SOAP transport and the HTTP wrapper share: the scheme test
// of a server text, stored passwords, the CA file and certificate checks.
#pragma once

#include <cstdint>
#include <string>

typedef struct x509_store_ctx_st X509_STORE_CTX;
typedef struct ssl_ctx_st SSL_CTX;

// True when the UTF-8 server text starts with "http" (case-sensitive); isHttps
// tells whether it starts with "https".
bool hasHttpScheme(const std::string& server, bool& isHttps);
// The stored text itself, or its base64 decoding up to the first zero byte.
std::string decodeStoredPassword(const std::string& stored, bool decode);

// The UTF-8 path of "cacerts.pem" in the process folder, a copy of the
// system's CA bundle written first when missing. With rewrite, a present file
// is moved to "cacerts.pem.old" and written afresh, unless that old file
// already exists (a rewrite was tried since the last success).
std::string getCertificatesFile(bool rewrite);
// The UTF-8 path of "cacerts.pem" in the process folder; nothing is written.
std::string getCertificatesFilePath();
// Deletes "cacerts.pem.old" when it exists. Once found absent, the same path
// is looked for again only after a rewrite moved the CA file there.
void removeOldCertificatesFile();
// The same for the old file beside the given CA file (its path and ".old").
void removeOldCertificatesFile(const std::string& caFile);
// The system's CA bundle that the CA file copies; a test may point it elsewhere.
const std::string& getSystemCABundle();
void setSystemCABundle(const std::string& path);
// A further CA file trusted besides the bundle: the log options' dynamic entry
// "extraCAFile"; empty when not configured.
std::string getExtraCAFile();
// Adds the extra CA file to a TLS context; true when none is configured.
bool loadExtraCAFile(SSL_CTX* context);

// The verify callback of every TLS context: logs why a certificate was
// rejected and never overrules the verdict.
int sslVerifyCallbackImpl(int preverifyOk, X509_STORE_CTX* store);

// The log is started and writes the level for the category: what is built
// only to be logged is built only then.
bool isLogLevelOn(int32_t level, const char* category);

// Blanks the values of "Proxy-Authorization:" header lines (length kept).
void maskProxyAuthorization(std::string& text);

// libcurl's process-wide set-up, done once.
void ensureCurlGlobalInit();

namespace dtpInterfaceUtils {
// The URL-escaped UTF-8 form of the text (every byte outside the unreserved set as %XX).
std::string escapeURL(const std::wstring& text);
}  // namespace dtpInterfaceUtils
