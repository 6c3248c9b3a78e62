// A gSOAP context for tests, with the system's namespace table plus the
// "test" prefix of the test classes, and helpers to write and read envelopes.
#pragma once

#include <stdsoap2.h>

#include <functional>
#include <sstream>
#include <string>

namespace soaptest {

// The system's table followed by the test namespace.
const struct Namespace* testNamespaces();

class Context {
public:
    explicit Context(soap_mode mode = SOAP_C_UTFSTRING);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    struct soap* operator->() const { return soap_; }
    operator struct soap*() const { return soap_; }

    void setStrict(bool strict);

    // Writes the body that `write` produces into a SOAP 1.1 envelope; returns
    // the text, or empty when `write` failed (the code stays in the context).
    std::string writeEnvelope(const std::function<int(struct soap*)>& write);

    // Reads `body` (the children of the SOAP body) through `read`, which
    // returns false on failure. Returns the context's error code.
    int readEnvelope(const std::string& body, const std::function<bool(struct soap*)>& read,
                     const char* extraNamespaces = "");

    // Reads a whole text (an envelope as written) through `read`.
    int readText(const std::string& text, const std::function<bool(struct soap*)>& read);

private:
    struct soap* soap_;
    std::istringstream in_;
};

// The envelope start tag with the prefixes a hand-written body uses.
std::string envelope(const std::string& body, const char* extraNamespaces = "");

// Runs xmllint --noout on the text; returns its diagnostics, empty when well formed.
std::string xmllint(const std::string& text);

}  // namespace soaptest
