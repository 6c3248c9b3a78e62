// A transport on a context's open, send, receive and close hooks: it records
// what a call sends and answers with a canned HTTP reply, without a socket.
#pragma once

#include <stdsoap2.h>

#include <string>

namespace soaptest {

class FakeTransport {
public:
    explicit FakeTransport(struct soap* s);

    // The HTTP answer the next call reads.
    void answer(const std::string& envelopeText, int status = 200);
    void answerRaw(const std::string& http) { reply_ = http; }

    bool failOpen = false;
    bool failSend = false;
    int sendFailures = 0;    // sends that fail before the others succeed
    int emptyReplies = 0;    // replies that end before their first byte, before the others come

    // The context holds an open kept-alive connection to the endpoint, as
    // one taken over from an earlier call.
    void holdConnection(struct soap* s, const char* endpoint);

    int opens = 0;
    int closes = 0;
    int sends = 0;     // sends that went through
    std::string host;
    int port = 0;
    std::string sent;  // everything sent, HTTP header included

    std::string requestLine() const;
    std::string header(const std::string& name) const;  // value of a sent HTTP header
    std::string body() const;                            // what follows the sent HTTP header

private:
    static SOAP_SOCKET open(struct soap*, const char* endpoint, const char* host, int port);
    static int send(struct soap*, const char* data, size_t n);
    static size_t receive(struct soap*, char* buf, size_t n);
    static int close(struct soap*);
    static int poll(struct soap*);

    std::string reply_;
    size_t read_ = 0;
};

// An envelope around a body, as a server would answer (SOAP 1.1).
std::string replyEnvelope(const std::string& body);

}  // namespace soaptest
