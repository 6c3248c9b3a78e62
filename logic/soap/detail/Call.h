// The frame of every call function and the description of an operation's
// request and response records. Include only from .cpp files of logic/soap.
#pragma once

#include "logic/soap/SoapCall.h"
#include "logic/soap/detail/Message.h"

namespace qsoap {

// One call, type-erased so that the frame is compiled once.
struct Exchange {
    const char* service;   // "ContextWS": the default endpoint's last segment
    const char* request;   // "context:getContextList"
    const char* response;  // "context:getContextListResponse"
    const void* requestRecord;
    int (*write)(struct soap*, const void* record, const char* tag);
    void* holder;
    bool (*read)(struct soap*, void* holder, const char* tag);
    void (*clearResult)(void* result);
    void* result;
};

// Runs the frame: endpoint defaults, counting pass, HTTP POST, envelope out,
// the result cleared once the request went out, envelope in, response or
// fault, close. Returns the context's error code.
int callOperation(struct soap* s, const char* endpoint, const char* action, const Exchange& x);

// Request and response records are read by position: the n-th child is the
// n-th member whatever its name, further children are skipped as unknown
// elements (so strict mode refuses them, as it refuses any unread element); in
// strict mode every member held by value is required.
template <class R>
R* readRecord(struct soap* s, const char* tag, R* a) {
    constexpr std::size_t N = std::tuple_size_v<std::remove_cvref_t<decltype(membersOf<R>())>>;
    if (soap_element_begin_in(s, tag, 0, nullptr)) return nullptr;
    a = static_cast<R*>(soap_id_enter(s, "", a, Describe<R>::id, sizeof(R), nullptr, nullptr, soap_instantiate,
                                      soap_fbase));
    if (!a) return nullptr;
    std::array<bool, N> taken{};
    if (s->body) {
        std::size_t position = 0;
        for (;;) {
            bool read = false;
            if (position < N) {
                std::size_t i = 0;
                std::apply(
                    [&](const auto&... m) {
                        ((i++ == position ? (read = readElement(s, nullptr, a->*(m.field))) : false), ...);
                    },
                    membersOf<R>());
                if (read) {
                    taken[position++] = true;
                    continue;
                }
            } else if (!soap_ignore_element(s)) {
                continue;
            }
            if (s->error == SOAP_NO_TAG) break;
            return nullptr;
        }
        s->error = SOAP_OK;
        if (soap_element_end_in(s, tag)) return nullptr;
    }
    if (s->mode & SOAP_XML_STRICT) {
        bool missing = false;
        std::size_t i = 0;
        std::apply(
            [&](const auto&... m) {
                ((missing = missing || (!std::is_pointer_v<std::remove_cvref_t<decltype(a->*(m.field))>> && !taken[i]),
                  ++i),
                 ...);
            },
            membersOf<R>());
        if (missing) {
            s->error = SOAP_OCCURS;
            return nullptr;
        }
    }
    return a;
}

template <class R>
std::array<TypeEntry, 1> recordEntries() {
    TypeEntry e{};
    e.id = Describe<R>::id;
    e.name = Describe<R>::name;
    setLifetime<R>(e);
    e.read = [](struct soap* s) -> void* { return readRecord<R>(s, nullptr, nullptr); };
    e.write = [](struct soap* s, const char* tag, const void* p) {
        return writeObject(s, tag, -1, *static_cast<const R*>(p), "");
    };
    return {e};
}

template <class R>
struct RecordRegistration {
    RecordRegistration() {
        const auto entries = recordEntries<R>();
        registerTypes(entries.data(), entries.size());
    }
};

template <class R>
using ResultOf = decltype(Describe<R>::Response::result);

template <class R>
int call(struct soap* s, const char* endpoint, const char* action, const R& request, ResultOf<R>& result) {
    using Response = typename Describe<R>::Response;
    Response holder{};
    const Exchange x{
        Describe<R>::service,
        Describe<R>::name,
        Describe<Response>::name,
        &request,
        [](struct soap* c, const void* r, const char* tag) {
            return writeObject(c, tag, -2, *static_cast<const R*>(r), "");
        },
        &holder,
        [](struct soap* c, void* h, const char* tag) { return readRecord(c, tag, static_cast<Response*>(h)) != nullptr; },
        [](void* r) { *static_cast<ResultOf<R>*>(r) = ResultOf<R>(); },
        &result,
    };
    const int err = callOperation(s, endpoint, action, x);
    if (err == SOAP_OK) result = std::move(holder.result);
    return err;
}

}  // namespace qsoap

// Describes an operation: its request record R (the parameters, in order, as
// QSOAP_ELEMENT members) and its response record R##Response, whose single
// member `result` takes the first child of the answer. Ids ID and ID + 1.
#define QSOAP_DEFINE_OPERATION(R, ID, XMLNAME, SERVICE, ...)                                   \
    template <>                                                                                \
    struct qsoap::Describe<R> {                                                                \
        using Class = R;                                                                       \
        using Response = R##Response;                                                          \
        static constexpr int id = ID;                                                          \
        static constexpr const char* name = XMLNAME;                                           \
        static constexpr const char* service = SERVICE;                                        \
        static constexpr auto members = std::make_tuple(__VA_ARGS__);                         \
    };                                                                                         \
    template <>                                                                                \
    struct qsoap::Describe<R##Response> {                                                      \
        using Class = R##Response;                                                             \
        static constexpr int id = (ID) + 1;                                                    \
        static constexpr const char* name = XMLNAME "Response";                                \
        static constexpr auto members = std::make_tuple(qsoap::element(&Class::result, "result")); \
    };                                                                                         \
    static const qsoap::RecordRegistration<R> qsoapRegistration_##R;                           \
    static const qsoap::RecordRegistration<R##Response> qsoapRegistration_##R##Response;
