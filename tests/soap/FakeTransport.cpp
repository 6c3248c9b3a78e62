/*
 * Stands in for the network below a SOAP context: the constructor stores the object in the
 * context's user pointer and puts static functions on its hooks, and those that need the object
 * find it again through that pointer. Sent bytes are appended to one string, and received bytes
 * are copied from a prepared HTTP reply, with read_ marking how far it has been handed out.
 * Opening a connection, or holding one ready, rewinds the reply, so the same answer can serve
 * several calls. The request helpers take the recorded bytes apart afterwards.
 */
#include "tests/soap/FakeTransport.h"

#include <cstring>
#include <strings.h>

namespace soaptest {

namespace {
// Never a real descriptor: nothing may act on it but these hooks.
constexpr SOAP_SOCKET kFakeSocket = 1 << 29;
FakeTransport* self(struct soap* s) { return static_cast<FakeTransport*>(s->user); }
}  // namespace

// The context keeps a bare pointer to this object, so the object must stay at its address and
// outlive the calls made on the context. The hooks do not follow a copy.
FakeTransport::FakeTransport(struct soap* s) {
    s->user = this;
    s->fopen = &FakeTransport::open;
    s->fsend = &FakeTransport::send;
    s->frecv = &FakeTransport::receive;
    s->fclose = &FakeTransport::close;
}

// The length is counted in bytes, as HTTP requires: a reply text of "abcd" is announced with
// Content-Length 4.
void FakeTransport::answer(const std::string& envelopeText, int status) {
    reply_ = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Error") +
             "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " + std::to_string(envelopeText.size()) +
             "\r\n\r\n" + envelopeText;
    read_ = 0;
}

SOAP_SOCKET FakeTransport::open(struct soap* s, const char*, const char* host, int port) {
    FakeTransport* t = self(s);
    // Counted before the failure check, so refused attempts are included.
    ++t->opens;
    t->host = host;
    t->port = port;
    t->read_ = 0;
    if (t->failOpen) {
        s->error = SOAP_TCP_ERROR;
        return SOAP_INVALID_SOCKET;
    }
    return kFakeSocket;
}

// Gives the context the endpoint and socket of a live connection, so that a call to the same
// endpoint can go ahead without the open hook. Since open is then not there to rewind the reply,
// it is done here.
void FakeTransport::holdConnection(struct soap* s, const char* endpoint) {
    soap_set_endpoint(s, endpoint);
    s->socket = kFakeSocket;
    s->keep_alive = 1;
    s->fpoll = &FakeTransport::poll;
    read_ = 0;
}

int FakeTransport::poll(struct soap*) { return SOAP_OK; }

int FakeTransport::send(struct soap* s, const char* data, size_t n) {
    FakeTransport* t = self(s);
    // Failed sends record no bytes and are not counted in sends. failSend lasts until it is
    // cleared, while sendFailures runs down by one each time.
    if (t->failSend) return SOAP_EOF;
    if (t->sendFailures > 0) {
        --t->sendFailures;
        return SOAP_EOF;
    }
    t->sent.append(data, n);
    ++t->sends;
    return SOAP_OK;
}

size_t FakeTransport::receive(struct soap* s, char* buf, size_t n) {
    FakeTransport* t = self(s);
    // Returning 0 tells the library that the connection ended. This applies before the first byte
    // only, so a reply already begun is not cut short.
    if (t->emptyReplies > 0 && t->read_ == 0) {
        --t->emptyReplies;
        return 0;
    }
    const size_t left = t->reply_.size() - t->read_;
    // A 100-byte reply read with a 64-byte buffer arrives as 64, then 36, then 0 bytes.
    const size_t k = left < n ? left : n;
    std::memcpy(buf, t->reply_.data() + t->read_, k);
    t->read_ += k;
    return k;
}

int FakeTransport::close(struct soap* s) {
    ++self(s)->closes;
    return SOAP_OK;
}

std::string FakeTransport::requestLine() const { return sent.substr(0, sent.find("\r\n")); }

std::string FakeTransport::header(const std::string& name) const {
    const size_t end = sent.find("\r\n\r\n");
    size_t pos = sent.find("\r\n");
    // Starts at the end of the request line and stops at the blank line. In "POST / HTTP/1.1",
    // "Host: h" the first line break is at 15 and the header ends at 24, so one line is examined.
    while (pos != std::string::npos && pos < end) {
        const size_t next = sent.find("\r\n", pos + 2);
        const std::string line = sent.substr(pos + 2, next - pos - 2);
        const size_t colon = line.find(':');
        if (colon != std::string::npos && !strcasecmp(line.substr(0, colon).c_str(), name.c_str())) {
            size_t v = colon + 1;
            while (v < line.size() && line[v] == ' ') ++v;
            return line.substr(v);
        }
        pos = next;
    }
    return "(absent)";
}

std::string FakeTransport::body() const {
    const size_t end = sent.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : sent.substr(end + 4);
}

std::string replyEnvelope(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:context=\"urn:ContextWS\" xmlns:auth=\"urn:AuthenticationWS\" xmlns:conv=\"urn:ConvWS\" "
           "xmlns:ws=\"urn:WorkspaceWS\"><soapenv:Body>" +
           body + "</soapenv:Body></soapenv:Envelope>";
}

}  // namespace soaptest
