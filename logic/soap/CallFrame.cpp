#include "logic/soap/detail/Call.h"

#include <cstring>
#include <strings.h>

namespace qsoap {

std::string defaultEndpoint(const char* service) {
    return std::string("http://") + kPlaceholderHostPort + "/IntegrationAPI/" + service;
}

bool isUnconfiguredEndpoint(const char* endpoint) {
    const char* host = std::strstr(endpoint, "://");
    host = host ? host + 3 : endpoint;
    if (const char* at = std::strpbrk(host, "@/")) {
        if (*at == '@') host = at + 1;  // user information
    }
    std::size_t n = std::strcspn(host, ":/?#");
    while (n && host[n - 1] == '.') --n;  // a fully qualified name's trailing dot
    static const char kReserved[] = ".invalid";
    const std::size_t m = sizeof kReserved - 1;
    if (n == m - 1 && !strncasecmp(host, kReserved + 1, n)) return true;
    return n >= m && !strncasecmp(host + n - m, kReserved, m);
}

int callOperation(struct soap* s, const char* endpoint, const char* action, const Exchange& x) {
    std::string fallback;
    if (!endpoint) {
        fallback = defaultEndpoint(x.service);
        endpoint = fallback.c_str();
    }
    if (!action) action = "";
    soap_begin(s);
    // Literal style: no encoding style attribute, plain trees.
    s->encodingStyle = nullptr;
    // Credentials travel in every request: never toward a host that was not configured.
    if (isUnconfiguredEndpoint(endpoint))
        return soap_set_sender_error(s, "Server endpoint not configured",
                                     "The endpoint still holds the placeholder host; nothing was sent.",
                                     SOAP_TCP_ERROR);
    auto writeEnvelope = [&] {
        return soap_envelope_begin_out(s) || soap_putheader(s) || soap_body_begin_out(s) ||
               x.write(s, x.requestRecord, x.request) || soap_body_end_out(s) || soap_envelope_end_out(s);
    };
    soap_begin_count(s);
    if ((s->mode & SOAP_IO_LENGTH) && writeEnvelope()) return s->error;
    if (soap_end_count(s)) return s->error;
    if (soap_connect(s, endpoint, action) || writeEnvelope() || soap_end_send(s)) return soap_closesock(s);
    x.clearResult(x.result);
    if (soap_begin_recv(s) || soap_envelope_begin_in(s) || soap_recv_header(s) || soap_body_begin_in(s))
        return soap_closesock(s);
    if (!x.read(s, x.holder, x.response)) return soap_recv_fault(s, 0);
    if (soap_body_end_in(s) || soap_envelope_end_in(s) || soap_end_recv(s)) return soap_closesock(s);
    return soap_closesock(s);
}

}  // namespace qsoap
