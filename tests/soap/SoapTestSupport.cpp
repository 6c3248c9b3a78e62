/*
 * Lets a test run writers and readers against text in memory. A context is built on the shared
 * namespace table. Writing points its output at a string stream and runs the callback between the
 * opening and closing steps of envelope and body; reading does the same over an input stream. The
 * XML check runs as a separate process on a temporary file.
 */
#include "tests/soap/SoapTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include <unistd.h>

extern struct Namespace namespaces[];

namespace soaptest {

const struct Namespace* testNamespaces() {
    static const std::vector<Namespace> table = [] {
        std::vector<Namespace> t;
        // The copy stops at the row with a null id. The test row must come before the closing null
        // row, or a walk that ends at the null id would miss it.
        for (const Namespace* n = namespaces; n->id; ++n) t.push_back({n->id, n->ns, n->in, nullptr});
        t.push_back({"test", "urn:test", nullptr, nullptr});
        t.push_back({nullptr, nullptr, nullptr, nullptr});
        return t;
    }();
    return table.data();
}

Context::Context(soap_mode mode) : soap_(soap_new1(mode)) {
    soap_set_namespaces(soap_, testNamespaces());
    // Literal style, as the call functions set it: plain trees, no encoding.
    soap_->encodingStyle = nullptr;
}

Context::~Context() {
    // Objects first, then the remaining data, then the context itself, which both earlier calls
    // need.
    soap_destroy(soap_);
    soap_end(soap_);
    soap_free(soap_);
}

void Context::setStrict(bool strict) {
    if (strict)
        soap_set_imode(soap_, SOAP_XML_STRICT);
    else
        soap_clr_imode(soap_, SOAP_XML_STRICT);
}

std::string Context::writeEnvelope(const std::function<int(struct soap*)>& write) {
    std::ostringstream out;
    soap_->os = &out;
    soap_set_omode(soap_, SOAP_ENC_PLAIN);
    const bool ok = !soap_begin_send(soap_) && !soap_envelope_begin_out(soap_) && !soap_body_begin_out(soap_) &&
                    !write(soap_) && !soap_body_end_out(soap_) && !soap_envelope_end_out(soap_) &&
                    !soap_end_send(soap_);
    // The stream is local, so the context must not keep its address after the return.
    soap_->os = nullptr;
    return ok ? out.str() : std::string();
}

int Context::readText(const std::string& text, const std::function<bool(struct soap*)>& read) {
    // Drops the end-of-file state of an earlier read, so one context can read several texts in
    // turn.
    in_.clear();
    in_.str(text);
    soap_->is = &in_;
    soap_set_imode(soap_, SOAP_ENC_PLAIN);
    if (soap_begin_recv(soap_) || soap_envelope_begin_in(soap_) || soap_recv_header(soap_) ||
        soap_body_begin_in(soap_))
        return soap_->error;
    // A callback that fails without setting a code still gives a nonzero result.
    if (!read(soap_)) return soap_->error ? soap_->error : -1;
    if (soap_body_end_in(soap_) || soap_envelope_end_in(soap_) || soap_end_recv(soap_)) return soap_->error;
    soap_->is = nullptr;
    return SOAP_OK;
}

int Context::readEnvelope(const std::string& body, const std::function<bool(struct soap*)>& read,
                          const char* extraNamespaces) {
    return readText(envelope(body, extraNamespaces), read);
}

std::string envelope(const std::string& body, const char* extraNamespaces) {
    // The extra declarations land inside the start tag, so they must be attribute text, and not
    // null.
    return std::string("<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                       "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                       "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:test=\"urn:test\" ") +
           extraNamespaces + "><SOAP-ENV:Body>" + body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

std::string xmllint(const std::string& text) {
    char path[] = "/tmp/quillon-soap-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return "cannot create a temporary file";
    close(fd);
    {
        // The block closes the stream, so the whole text is written out before xmllint opens the
        // file.
        std::ofstream file(path, std::ios::binary);
        file << text;
    }
    std::string command = std::string("xmllint --noout ") + path + " 2>&1";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
        if (pclose(pipe) != 0 && out.empty()) out = "xmllint failed";
    } else {
        out = "cannot run xmllint";
    }
    std::remove(path);
    return out;
}

}  // namespace soaptest
