#pragma once
// Runs the TOVA test server (testserver/tova-server) for a test and talks to
// its control path. See testserver/README.md for what the server serves.

#include <string>
#include <sys/types.h>

namespace testsupport {

class TestCertificates;

// One request as the server logged it (the latest that matched).
struct LoggedRequest {
    bool found = false;
    int seq = 0;                    // position in the server's request log, from 1
    int status = 0;                 // HTTP status the server answered
    std::string operation;          // "obj:getObjectList" for SOAP requests that parsed
    std::string user;               // user detail or Basic user
    std::string password;           // as sent: the stored (base64) form on SOAP and file paths
    bool credentialsValid = false;
    std::string fault;              // fault text when the server answered a SOAP fault
    std::string body;               // the raw request body
};

// The answer of one control request.
struct ControlReply {
    long status = 0;                // 0 when the request failed
    std::string body;
};

class TovaTestServer {
public:
    struct Options {
        // HTTPS when both are set; caFile lets the control client verify the server.
        std::string certFile;
        std::string keyFile;
        std::string caFile;
        std::string catalogue;      // empty: testserver/catalogue
        int startTimeoutMs = 15000;
        // HTTPS with the CA and localhost certificate of certificates.
        static Options https(const TestCertificates& certificates);
    };

    TovaTestServer() = default;
    ~TovaTestServer();              // stops the server
    TovaTestServer(const TovaTestServer&) = delete;
    TovaTestServer& operator=(const TovaTestServer&) = delete;

    // Starts "python3 testserver/tova-server --port 0" and waits (bounded) for
    // its "listening on" line. False with error() set when it did not come up.
    bool start(const Options& options);
    bool start();                   // plain HTTP with the sample catalogue
    // SIGTERM, then a bounded wait (SIGKILL after it); true when it exited cleanly.
    bool stop();

    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }      // the server's own process (its CPU time for benchmarks)
    int port() const { return port_; }
    bool tls() const { return tls_; }
    std::string baseUrl() const;        // "http://127.0.0.1:PORT" or https
    std::string localhostUrl() const;   // the same with "localhost", the certificate's name
    std::string hostAndPort() const;    // "127.0.0.1:PORT", as a connection's server text
    const std::string& error() const { return error_; }

    // --- control path (all bounded by a 20 s time-out)
    ControlReply control(const std::string& method, const std::string& path, const std::string& body = {}) const;
    bool reset() const;                             // log, counters, scenarios, uploads, catalogue
    std::string requestLog() const;                 // JSON: {"requests": [...]}
    std::string counters() const;                   // JSON: {"obj:getObjectList": 2, ...}
    int count(const std::string& key) const;        // one counter; 0 when absent
    int connections() const;                        // connections that carried a client request; -1 unknown
    LoggedRequest lastRequest(const std::string& match) const;  // operation, HTTP family or path prefix
    std::string upload(int number) const;           // bytes of the n-th upload (from 1), empty if none
    bool setFile(const std::string& path, const std::string& content) const;  // served by plain GET
    bool setExportSteps(int steps) const;           // status polls that report progress before "Finished"

    // Scenarios: match is an operation ("obj:getObjectList"), an HTTP family
    // ("assetdownload", "export.status", ...) or a path prefix ("/restapi/").
    // times < 0 applies until clearScenarios().
    bool addScenario(const std::string& json) const;
    bool failOperation(const std::string& match, const std::string& faultText, int times = -1) const;
    bool answerStatus(const std::string& match, int httpStatus, const std::string& body = {}, int times = -1) const;
    bool delay(const std::string& match, double seconds, int times = -1) const;
    bool dropConnection(const std::string& match, int times = -1) const;
    bool answerMalformed(const std::string& match, int times = -1) const;
    bool clearScenarios() const;

private:
    bool fail(const std::string& message);
    bool scenario(const std::string& kind, const std::string& match, const std::string& extra, int times) const;

    pid_t pid_ = -1;
    int port_ = 0;
    bool tls_ = false;
    std::string caFile_;
    std::string error_;
};

// JSON string literal of text, for building control requests.
std::string jsonQuote(const std::string& text);

}  // namespace testsupport
