/*
 * Runs the Python test server as a child process and steers it over HTTP or HTTPS. start() spawns
 * it and reads its first output line to learn the scheme and port, so it must succeed before the
 * URLs or a control call are of use. Control calls go through exchange() to paths under
 * /__control: some read back what the server recorded, others add scenarios that change its
 * answers. stop(), also run by the destructor, ends and reaps the child. Logs and scenarios live
 * in the server, not in this object.
 */
#include "tests/support/TovaTestServer.h"

#include "tests/support/Process.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestPaths.h"

#include <curl/curl.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <regex>
#include <signal.h>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr long kControlTimeoutSeconds = 20;
constexpr int kStopTimeoutMs = 5000;

void initCurlOnce() {
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}

size_t appendBody(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    // libcurl treats a return other than the number of bytes given as an error and ends the
    // transfer.
    return size * count;
}

std::string percentDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A percent sign without two hex digits after it is kept as it is: "a%20b" becomes "a b",
        // while "100%" stays "100%". A plus sign is not turned into a space.
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The value of header name in a block of response headers, or empty.
std::string headerValue(const std::string& headers, const std::string& name) {
    std::string lowerHeaders, lowerName;
    for (char c : headers) lowerHeaders += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char c : name) lowerName += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The leading newline ties the match to the start of a line, so the name is not found inside
    // another header; the status line comes first, so each header has a newline before it.
    size_t at = lowerHeaders.find("\n" + lowerName + ":");
    if (at == std::string::npos) return {};
    // Lower-casing keeps the length, so the offset also fits the original text; 2 counts the
    // newline and the colon. After "HTTP/1.1 200 OK" and its line end the newline is at 16, so
    // X-Tova-Seq, 10 characters long, has its value from 28.
    size_t start = at + lowerName.size() + 2;
    size_t end = headers.find_first_of("\r\n", start);
    std::string value = headers.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t first = value.find_first_not_of(' ');
    return first == std::string::npos ? std::string{} : value.substr(first);
}

struct Exchange {
    ControlReply reply;
    std::string headers;
};

Exchange exchange(const std::string& url, const std::string& caFile, const std::string& method,
                  const std::string& body) {
    initCurlOnce();
    Exchange result;
    CURL* curl = curl_easy_init();
    if (!curl) return result;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    // CUSTOMREQUEST changes only the verb, so a POST or PUT with an empty body still needs these
    // options to send a length of 0. libcurl keeps the pointer, not a copy, so body must last
    // until the transfer is over.
    if (method == "POST" || method == "PUT" || !body.empty()) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kControlTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.reply.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &result.headers);
    if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    if (curl_easy_perform(curl) == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.reply.status);
    }
    curl_easy_cleanup(curl);
    return result;
}

}  // namespace

std::string jsonQuote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

TovaTestServer::Options TovaTestServer::Options::https(const TestCertificates& certificates) {
    // Only the paths are passed on, and the files go when certificates is destroyed, so that
    // object must outlive the server.
    Options options;
    options.certFile = certificates.certFile();
    options.keyFile = certificates.keyFile();
    options.caFile = certificates.caFile();
    return options;
}

TovaTestServer::~TovaTestServer() { stop(); }

bool TovaTestServer::fail(const std::string& message) {
    error_ = message;
    return false;
}

bool TovaTestServer::start() { return start(Options{}); }

bool TovaTestServer::start(const Options& options) {
    if (running()) return fail("the server is already running");
    error_.clear();
    // Either file asks for HTTPS, so half a pair is refused instead of being served as plain HTTP.
    // The CA file is needed too, as the control calls check the server's certificate against it.
    bool https = !options.certFile.empty() || !options.keyFile.empty();
    if (https && (options.certFile.empty() || options.keyFile.empty() || options.caFile.empty())) {
        return fail("HTTPS needs a certificate, its key and the CA file");
    }
    std::vector<std::string> command{"python3", testsupport::sourceDir() + "/testserver/tova-server", "--port", "0"};
    if (https) command.insert(command.end(), {"--tls", options.certFile, options.keyFile});
    if (!options.catalogue.empty()) command.insert(command.end(), {"--catalogue", options.catalogue});

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return fail(std::string("pipe: ") + std::strerror(errno));
    std::string error;
    pid_ = spawnProcess(command, fds[1], -1, error);
    // With the write end left to the child, read returns 0 once the server ends, rather than the
    // loop waiting out the timeout.
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        return fail(error);
    }

    // Read the first line, bounded in time.
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.startTimeoutMs);
    bool ended = false;
    while (line.find('\n') == std::string::npos && !ended) {
        // The time left is worked out afresh each round, so a line arriving in pieces does not
        // extend the limit.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd waitFor{fds[0], POLLIN, 0};
        int ready = poll(&waitFor, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[256];
        ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got <= 0) {
            ended = got == 0 || errno != EINTR;
            continue;
        }
        line.append(buffer, static_cast<size_t>(got));
    }
    close(fds[0]);

    // The newline is part of the pattern so that a port cut off mid-number is not accepted. Text
    // read after the first line is ignored.
    static const std::regex listening(R"(^listening on (https?)://127\.0\.0\.1:([0-9]+)\n)");
    std::smatch match;
    if (!std::regex_search(line, match, listening)) {
        // Also reaps a server that has already ended, and resets pid_ so that start can be tried
        // again.
        stop();
        return fail(ended ? "the server ended before listening (see its error output)"
                          : "the server did not report that it listens: '" + line + "'");
    }
    tls_ = match[1] == "https";
    port_ = std::stoi(match[2]);
    caFile_ = options.caFile;
    return true;
}

// True is returned only for exit status 0, so the server must exit by itself on SIGTERM; one that
// has to be killed counts as a failure.
bool TovaTestServer::stop() {
    if (pid_ <= 0) return false;
    kill(pid_, SIGTERM);
    int status = waitProcess(pid_, kStopTimeoutMs);
    if (status < 0 && kill(pid_, 0) == 0) {
        kill(pid_, SIGKILL);
        waitProcess(pid_, kStopTimeoutMs);
    }
    pid_ = -1;
    port_ = 0;
    return status == 0;
}

std::string TovaTestServer::baseUrl() const {
    return std::string(tls_ ? "https" : "http") + "://" + hostAndPort();
}

std::string TovaTestServer::localhostUrl() const {
    return std::string(tls_ ? "https" : "http") + "://localhost:" + std::to_string(port_);
}

std::string TovaTestServer::hostAndPort() const { return "127.0.0.1:" + std::to_string(port_); }

ControlReply TovaTestServer::control(const std::string& method, const std::string& path,
                                     const std::string& body) const {
    if (!running()) return {};
    return exchange(baseUrl() + "/__control" + path, caFile_, method, body).reply;
}

bool TovaTestServer::reset() const { return control("POST", "/reset").status == 200; }

std::string TovaTestServer::requestLog() const { return control("GET", "/log").body; }

std::string TovaTestServer::counters() const { return control("GET", "/counters").body; }

int TovaTestServer::count(const std::string& key) const {
    std::string text = counters();
    // The quotes keep a key from matching inside a longer one, and the colon, which must follow
    // directly, keeps it from matching a value. A key that is not there counts as 0.
    std::string quoted = jsonQuote(key) + ":";
    size_t at = text.find(quoted);
    if (at == std::string::npos) return 0;
    return std::atoi(text.c_str() + at + quoted.size());
}

int TovaTestServer::connections() const {
    std::string text = control("GET", "/connections").body;
    size_t at = text.find("\"connections\":");
    // 14 is the length of the quoted key with its colon; -1 tells a reply without the key from a
    // count of 0.
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 14);
}

LoggedRequest TovaTestServer::lastRequest(const std::string& match) const {
    LoggedRequest request;
    if (!running()) return request;
    // Escaped so that an ampersand or a space in match stays part of the query value: "a&b" is
    // sent as "a%26b".
    char* escaped = curl_easy_escape(nullptr, match.c_str(), static_cast<int>(match.size()));
    std::string query = escaped ? escaped : "";
    curl_free(escaped);
    // Goes to exchange rather than control because the details come in the response headers, which
    // control drops.
    Exchange result = exchange(baseUrl() + "/__control/last?match=" + query, caFile_, "GET", {});
    if (result.reply.status != 200) return request;
    request.found = true;
    request.body = std::move(result.reply.body);
    request.seq = std::atoi(headerValue(result.headers, "X-Tova-Seq").c_str());
    request.status = std::atoi(headerValue(result.headers, "X-Tova-Status").c_str());
    request.credentialsValid = headerValue(result.headers, "X-Tova-Credentials-Valid") == "true";
    request.operation = percentDecode(headerValue(result.headers, "X-Tova-Operation"));
    request.user = percentDecode(headerValue(result.headers, "X-Tova-User"));
    request.password = percentDecode(headerValue(result.headers, "X-Tova-Password"));
    request.fault = percentDecode(headerValue(result.headers, "X-Tova-Fault"));
    return request;
}

std::string TovaTestServer::upload(int number) const {
    ControlReply reply = control("GET", "/uploads/" + std::to_string(number));
    // An empty result can mean a failed request as well as an empty upload.
    return reply.status == 200 ? reply.body : std::string{};
}

bool TovaTestServer::setFile(const std::string& path, const std::string& content) const {
    return control("POST", "/files", "{\"path\": " + jsonQuote(path) + ", \"text\": " + jsonQuote(content) + "}")
               .status == 200;
}

bool TovaTestServer::setExportSteps(int steps) const {
    return control("POST", "/settings", "{\"exportSteps\": " + std::to_string(steps) + "}").status == 200;
}

bool TovaTestServer::addScenario(const std::string& json) const {
    return control("POST", "/scenarios", json).status == 200;
}

bool TovaTestServer::scenario(const std::string& kind, const std::string& match, const std::string& extra,
                              int times) const {
    // A match that starts with a slash selects by path, anything else by operation.
    // failOperation("getX", "no", 1) ends up as {"kind": "fault", "operation": "getX", "text":
    // "no", "count": 1}.
    std::string json = "{\"kind\": " + jsonQuote(kind) + ", " +
                       (match.rfind('/', 0) == 0 ? "\"path\": " : "\"operation\": ") + jsonQuote(match);
    // extra must be ready-made JSON members without braces or a leading comma, as it is pasted in
    // unescaped.
    if (!extra.empty()) json += ", " + extra;
    // A negative times sends no count and leaves the number of uses to the server.
    if (times >= 0) json += ", \"count\": " + std::to_string(times);
    return addScenario(json + "}");
}

bool TovaTestServer::failOperation(const std::string& match, const std::string& faultText, int times) const {
    return scenario("fault", match, "\"text\": " + jsonQuote(faultText), times);
}

bool TovaTestServer::answerStatus(const std::string& match, int httpStatus, const std::string& body,
                                  int times) const {
    return scenario("status", match, "\"status\": " + std::to_string(httpStatus) + ", \"body\": " + jsonQuote(body),
                    times);
}

bool TovaTestServer::delay(const std::string& match, double seconds, int times) const {
    char number[32];
    // Three decimals: 1.5 is sent as 1.500, and a delay under half a millisecond becomes 0.000.
    std::snprintf(number, sizeof number, "%.3f", seconds);
    return scenario("delay", match, std::string("\"delay\": ") + number, times);
}

bool TovaTestServer::dropConnection(const std::string& match, int times) const {
    return scenario("drop", match, {}, times);
}

bool TovaTestServer::answerMalformed(const std::string& match, int times) const {
    return scenario("malformed", match, {}, times);
}

bool TovaTestServer::clearScenarios() const { return control("DELETE", "/scenarios").status == 200; }

}  // namespace testsupport
