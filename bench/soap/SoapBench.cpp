// Cost of the call frame per call, and how fast large envelopes are written
// and read, over a transport that sends nowhere.
#include "logic/soap/ContextWS.h"
#include "tests/soap/FakeTransport.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

const char* kEndpoint = "http://tova.example:8080/IntegrationAPI/ContextWS";

std::string contextList(int entries) {
    std::string body = "<context:getContextListResponse><result>";
    for (int i = 0; i < entries; ++i)
        body += "<value><id>ctx-" + std::to_string(i) + "</id><name>Catalogue context " + std::to_string(i) +
                "</name><status>OK</status><locale>de_DE</locale></value>";
    return soaptest::replyEnvelope(body + "</result></context:getContextListResponse>");
}

struct Fixture {
    struct soap* s = soap_new1(SOAP_C_UTFSTRING);
    soaptest::FakeTransport transport{s};
    context__UserDetail user;
    Fixture() {
        user.userName = "anna";
        user.password = "secret";
    }
    ~Fixture() {
        soap_destroy(s);
        soap_end(s);
        soap_free(s);
    }
};

// One whole call as a service client makes it: request out, answer in, context cleaned.
void CallFrameRoundTrip(benchmark::State& state) {
    Fixture f;
    const std::string reply = contextList(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        f.transport.sent.clear();
        f.transport.answer(reply);
        context__ContextDetailArray* result = nullptr;
        if (soap_call_context__getContextList(f.s, kEndpoint, nullptr, &f.user, result) || !result) {
            state.SkipWithError("call failed");
            break;
        }
        benchmark::DoNotOptimize(result);
        soap_destroy(f.s);
        soap_end(f.s);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
}
BENCHMARK(CallFrameRoundTrip)->Arg(1)->Arg(100);

// Writing a large list: the counting pass and the sending pass both run.
void WriteLargeEnvelope(benchmark::State& state) {
    Fixture f;
    const int entries = static_cast<int>(state.range(0));
    std::vector<context__ContextDetail> details(entries);
    context__ContextDetailArray list;
    for (int i = 0; i < entries; ++i) {
        details[i].id = "ctx-" + std::to_string(i);
        details[i].name = "Catalogue context " + std::to_string(i);
        details[i].status = "OK";
        details[i].locale = "de_DE";
        list.value.push_back(&details[i]);
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        f.transport.sent.clear();
        f.s->encodingStyle = nullptr;
        soap_begin(f.s);
        soap_begin_count(f.s);
        list.soap_put(f.s, "list", nullptr);
        soap_end_count(f.s);
        if (soap_begin_send(f.s) || list.soap_put(f.s, "list", nullptr) || soap_end_send(f.s)) {
            state.SkipWithError("write failed");
            break;
        }
        bytes = f.transport.sent.size();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(WriteLargeEnvelope)->Arg(1000)->Arg(10000)->Arg(100000);

// Reading a large answer through the call frame.
void ReadLargeEnvelope(benchmark::State& state) {
    Fixture f;
    const std::string reply = contextList(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        f.transport.answer(reply);
        context__ContextDetailArray* result = nullptr;
        if (soap_call_context__getContextList(f.s, kEndpoint, nullptr, &f.user, result) || !result) {
            state.SkipWithError("call failed");
            break;
        }
        benchmark::DoNotOptimize(result->value.size());
        soap_destroy(f.s);
        soap_end(f.s);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
}
BENCHMARK(ReadLargeEnvelope)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
