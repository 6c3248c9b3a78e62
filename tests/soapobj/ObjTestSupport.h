// Helpers for the object retrieval message tests: an object written as one
// element (checked by xmllint), elements read into new objects, golden files
// and a context with a fake transport for whole calls.
#pragma once

#include "logic/soap/SoapTypes.h"
#include "tests/soap/FakeTransport.h"
#include "tests/soap/SoapTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace soapobj {

// The element as written with the tag "x", cut out of its envelope.
std::string elementOf(const std::string& envelopeText);

template <class T>
std::string written(const T& object) {
    soaptest::Context c;
    const std::string text = c.writeEnvelope([&](struct soap* s) { return object.soap_out(s, "x", -1, ""); });
    EXPECT_EQ(soaptest::xmllint(text), "") << text;
    return elementOf(text);
}

// Reads elements into new objects on contexts that live as long as the reader,
// so that everything read stays valid for the test.
class Reader {
public:
    int error = 0;

    template <class T>
    T* read(const std::string& element, bool strict = false) {
        soaptest::Context& c = fresh(strict);
        T* out = nullptr;
        const int type = static_cast<int>(T().soap_type());
        error = c.readEnvelope(element, [&](struct soap* s) {
            out = static_cast<T*>(soap_instantiate(s, type, nullptr, nullptr, nullptr));
            return out && out->soap_in(s, nullptr, nullptr);
        });
        return error ? nullptr : out;
    }

    // Writes the object and reads the element back as a new one.
    template <class T>
    T* roundTrip(const T& object) {
        return read<T>(written(object));
    }

private:
    soaptest::Context& fresh(bool strict);
    std::vector<std::unique_ptr<soaptest::Context>> contexts_;
};

// An element read in strict and in lax mode, and the error each must give.
using ReadAs = void (*)(Reader&, const std::string&, bool strict);
template <class T>
ReadAs reading() {
    return [](Reader& r, const std::string& element, bool strict) { r.read<T>(element, strict); };
}
struct ModeCase {
    const char* what;
    ReadAs read;
    std::string element;
    int strictError;
    int laxError;
};
void expectErrorsByMode(const std::vector<ModeCase>& cases);

// Compares with golden/<name>.xml. With QUILLON_UPDATE_GOLDEN=1 in the
// environment the file is rewritten instead, for review in the diff.
void expectGolden(const std::string& name, const std::string& text);

// "<obj:<operation>Response .../>": an answer without a result.
std::string emptyResponse(const std::string& operation);

// A context on the system's own namespace table with a fake transport that
// answers `reply` (a body) and records the request.
struct Call {
    soaptest::Context context{SOAP_C_UTFSTRING};
    soaptest::FakeTransport transport{context};
    explicit Call(const std::string& replyBody = "<x:r xmlns:x=\"urn:x\"/>");
    // The ObjectRetrievalWS endpoint on a configured server.
    static const char* endpoint();
};

}  // namespace soapobj
