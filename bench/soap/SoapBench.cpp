// Cost of the call frame per call, and how fast large envelopes are written
// and read, over a transport that sends nowhere.
#include "logic/soap/ContextWS.h"
#include "logic/soap/ObjectRetrievalWS.h"
#include "tests/soap/FakeTransport.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Both context benchmarks pass this to the generated call. The fixture's transport supplies the
// answer, so no server has to run there.
const char* kEndpoint = "http://tova.example:8080/IntegrationAPI/ContextWS";

// Entries are numbered from 0, so entries = 2 yields ctx-0 and ctx-1, and 0 yields an empty result
// element. Callers build the answer before their timed loop, which keeps this string work out of
// the measurements.
std::string contextList(int entries) {
    std::string body = "<context:getContextListResponse><result>";
    for (int i = 0; i < entries; ++i)
        body += "<value><id>ctx-" + std::to_string(i) + "</id><name>Catalogue context " + std::to_string(i) +
                "</name><status>OK</status><locale>de_DE</locale></value>";
    return soaptest::replyEnvelope(body + "</result></context:getContextListResponse>");
}

struct Fixture {
    // Has to stay declared ahead of transport: members are initialised in declaration order, and
    // transport is constructed from s.
    struct soap* s = soap_new1(SOAP_C_UTFSTRING);
    soaptest::FakeTransport transport{s};
    context__UserDetail user;
    Fixture() {
        user.userName = "anna";
        user.password = "secret";
    }
    ~Fixture() {
        // The order matters: soap_destroy deletes the C++ objects the context manages, soap_end
        // then releases its remaining data, and both need the context that soap_free gives up.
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
        // Empties the send buffer so that a round does not carry what earlier rounds left in it.
        f.transport.sent.clear();
        f.transport.answer(reply);
        context__ContextDetailArray* result = nullptr;
        // gSOAP returns non-zero on an error. The pointer is looked at only after a successful
        // call, and a null result counts as a failure too.
        if (soap_call_context__getContextList(f.s, kEndpoint, nullptr, &f.user, result) || !result) {
            state.SkipWithError("call failed");
            break;
        }
        // Has to come before the clean-up, because the result belongs to the context and is gone
        // after soap_destroy.
        benchmark::DoNotOptimize(result);
        // Cleaning stays inside the timed loop as part of the call's cost. Without it the objects
        // of every round would pile up in the context.
        soap_destroy(f.s);
        soap_end(f.s);
    }
    // Throughput counts the bytes of the answer only; the request is not included.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
}
// With one entry the fixed cost of a call dominates; the distance to 100 entries shows what the
// entries add.
BENCHMARK(CallFrameRoundTrip)->Arg(1)->Arg(100);

// Writing a large list: the counting pass and the sending pass both run.
void WriteLargeEnvelope(benchmark::State& state) {
    Fixture f;
    const int entries = static_cast<int>(state.range(0));
    // Sized in full up front and never resized, so the addresses stored in the list below stay
    // valid.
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
        // This pass only adds up the length and writes nothing. Each round therefore serialises
        // the list twice, while the byte count below covers the output of the sending pass alone.
        soap_begin_count(f.s);
        list.soap_put(f.s, "list", nullptr);
        soap_end_count(f.s);
        // The chain stops at the first step that reports an error. soap_end_send flushes what is
        // still buffered, so the size may be read only after it.
        if (soap_begin_send(f.s) || list.soap_put(f.s, "list", nullptr) || soap_end_send(f.s)) {
            state.SkipWithError("write failed");
            break;
        }
        bytes = f.transport.sent.size();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
}
// With tenfold steps, linear writing shows as ten times the time and a steady byte rate.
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
        // Reading the size dereferences the result, which relies on the null check above.
        benchmark::DoNotOptimize(result->value.size());
        soap_destroy(f.s);
        soap_end(f.s);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
}
BENCHMARK(ReadLargeEnvelope)->Arg(1000)->Arg(10000)->Arg(100000);

// A getObjectList answer of about `megabytes` MB: details with attributes
// (one with term values), a table and an asset each.
std::string objectList(std::size_t megabytes) {
    std::string body = "<obj:getObjectListResponse xmlns:obj=\"urn:ObjectRetrievalWS\"><result>";
    // The size is tested before each whole value, so the text ends at the first value that reaches
    // the limit. With megabytes = 10 that is just past 10,000,000 bytes; with 0 no value is
    // written.
    for (int i = 0; body.size() < megabytes * 1000000; ++i) {
        const std::string id = std::to_string(i);
        body += "<value objectType=\"Product\" isModule=\"false\"><status>OK</status>"
                "<assets refObjectTypeID=\"Asset\" refObjectVersion=\"1\" editDate=\"2024-01-01\" width=\"120.5\" "
                "height=\"80.25\"><name>image-" + id + ".png</name><referenceType>main</referenceType><refObjectID>A" +
                id + "</refObjectID><relativePath>assets/" + id + ".png</relativePath></assets>";
        // Eight plain attributes, each with an escaped ampersand the reader has to decode. The
        // ninth, below, carries two term values in place of an attribute value.
        for (int a = 0; a < 8; ++a)
            body += "<attributes><attribID>attr-" + std::to_string(a) + "</attribID><attribValue>Value " +
                    std::to_string(a) + " of product " + id + " &amp; more</attribValue></attributes>";
        body += "<attributes valueMode=\"1\"><attribID>colour</attribID><termValues number=\"1\"><value>red</value>"
                "</termValues><termValues number=\"2\"><value>blue</value></termValues></attributes>"
                "<name>Product " + id + "</name><objectID>P" + id + "</objectID><tables><tableType>spec</tableType>"
                "<width size=\"100\" unit=\"1\"/><height size=\"40\" unit=\"1\"/>";
        // Three rows of three cells give nine cells per table, with contents from r0c0 to r2c2.
        for (int r = 0; r < 3; ++r) {
            body += "<rows keepWithNext=\"false\"><height size=\"10\" unit=\"1\"/>";
            for (int c = 0; c < 3; ++c)
                body += "<cells rowSpan=\"1\" colSpan=\"1\" vjust=\"0\" rotation=\"0\" storyDirection=\"0\" "
                        "imageScale=\"0\"><content>r" + std::to_string(r) + "c" + std::to_string(c) + "</content></cells>";
            body += "</rows>";
        }
        body += "<strokeDrawingOrder>0</strokeDrawingOrder><includeRulesInWidth>false</includeRulesInWidth></tables>"
                "</value>";
    }
    return soaptest::replyEnvelope(body + "</result></obj:getObjectListResponse>");
}

// Resident memory now, and the peak since the last reset (Linux).
long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The field must include its colon and start the line. std::stol skips the padding and stops
    // before the unit, so "VmRSS:   5120 kB" gives 5120. A missing file or field ends in -1.
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return -1;
}

// Measures the growth of peak resident memory while `work` runs once.
template <class Work>
double peakGrowthMb(Work work) {
    // The temporary stream is closed at the end of this statement, so the reset has reached the
    // kernel before the first reading.
    std::ofstream("/proc/self/clear_refs") << "5";  // resets the peak to the current size
    const long before = statusKb("VmRSS:");
    work();
    // The high-water mark keeps its maximum, so memory that the work has already freed still
    // counts.
    const long peak = statusKb("VmHWM:");
    // A missing reading gives -1 instead of a false growth. For example, 51200 before and 102400
    // at the peak give 50 MB.
    return before < 0 || peak < 0 ? -1.0 : static_cast<double>(peak - before) / 1024.0;
}

const std::string& tenMegabyteObjectList() {
    // Built on the first call and then shared, so both readers get identical bytes. They fetch it
    // before measuring, which keeps its construction out of the peak and the timings.
    static const std::string reply = objectList(10);
    return reply;
}

// The client's read of a large answer: the call frame builds the details.
void ReadObjectList10MB(benchmark::State& state) {
    const std::string& reply = tenMegabyteObjectList();
    struct soap* s = soap_new1(SOAP_C_UTFSTRING);
    soaptest::FakeTransport transport{s};
    obj__UserDetail user;
    std::size_t details = 0;
    auto once = [&] {
        transport.answer(reply);
        obj__ObjectDetailArray* result = nullptr;
        if (soap_call_obj__getObjectList(s, "http://tova.example/IntegrationAPI/ObjectRetrievalWS", nullptr, &user,
                                         nullptr, nullptr, result) ||
            !result)
            return false;
        // Taken before the clean-up below deletes the result.
        details = result->value.size();
        soap_destroy(s);
        soap_end(s);
        return true;
    };
    // One separate run ahead of the loop, so the accesses to /proc do not enter the timings.
    const double peak = peakGrowthMb(once);
    for (auto _ : state) {
        transport.sent.clear();
        if (!once()) {
            state.SkipWithError("call failed");
            break;
        }
    }
    soap_free(s);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
    state.counters["details"] = static_cast<double>(details);
    state.counters["peak_MB"] = peak;
}
BENCHMARK(ReadObjectList10MB)->Unit(benchmark::kMillisecond);

// The same bytes parsed by libxml2 to a tree, for comparison.
void ParseObjectList10MBWithLibxml2(benchmark::State& state) {
    const std::string& reply = tenMegabyteObjectList();
    auto once = [&] {
        // XML_PARSE_HUGE lifts the parser's built-in size limits and XML_PARSE_NONET forbids
        // network access. The name only serves as the document's base address; no such file is
        // opened.
        xmlDocPtr doc = xmlReadMemory(reply.data(), static_cast<int>(reply.size()), "reply.xml", nullptr,
                                      XML_PARSE_NONET | XML_PARSE_HUGE);
        if (!doc) return false;
        // Freeing the tree belongs to the measured work, just as the SOAP reader cleans its
        // context in each round.
        xmlFreeDoc(doc);
        return true;
    };
    const double peak = peakGrowthMb(once);
    for (auto _ : state) {
        if (!once()) {
            state.SkipWithError("parse failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
    state.counters["peak_MB"] = peak;
}
BENCHMARK(ParseObjectList10MBWithLibxml2)->Unit(benchmark::kMillisecond);

}  // namespace
