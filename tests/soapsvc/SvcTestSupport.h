// Helpers shared by the service binding tests: writing one object as an
// element, reading an element into a class, canned replies and golden files.
#pragma once

#include "logic/soap/SoapTypes.h"
#include "tests/soap/FakeTransport.h"
#include "tests/soap/SoapTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace svctest {

// The element that `write` produces under the tag "x", checked by xmllint.
std::string writtenElement(const std::function<int(struct soap*)>& write, bool nilOutput = false);

template <class T>
std::string written(const T& object, bool nilOutput = false) {
    return writtenElement([&](struct soap* s) { return object.soap_out(s, "x", -1, ""); }, nilOutput);
}

// An envelope as the server answers, declaring every service prefix.
std::string reply(const std::string& body);

// The golden request body `name`; on a mismatch the caller writes the actual
// text next to the build for review.
std::string golden(const std::string& name);
void keepActual(const std::string& name, const std::string& text);

std::string endpointOf(const char* service);

template <class UserDetail>
UserDetail credentials() {
    UserDetail u;
    u.userName = "anna";
    u.password = "s&cret";
    return u;
}

// A context on the system's own namespace table with a fake transport.
struct Call {
    soaptest::Context context{SOAP_C_UTFSTRING};
    soaptest::FakeTransport transport{context};
    Call();
};

// Reads elements into new objects of a class; each lives until the next read.
class Reader : public ::testing::Test {
protected:
    int error = 0;

    template <class T>
    T* read(const std::string& element, bool strict = false) {
        context_ = std::make_unique<soaptest::Context>();
        context_->setStrict(strict);
        T* out = nullptr;
        const int type = static_cast<int>(T().soap_type());
        error = context_->readEnvelope(element, [&](struct soap* s) {
            out = static_cast<T*>(soap_instantiate(s, type, nullptr, nullptr, nullptr));
            return out && out->soap_in(s, nullptr, nullptr);
        });
        return error ? nullptr : out;
    }

    // Writes an object and reads it back as the same class.
    template <class T>
    T* roundTrip(const T& object, bool strict = false) {
        const std::string text = written(object);
        return read<T>(text, strict);
    }

private:
    std::unique_ptr<soaptest::Context> context_;
};

}  // namespace svctest
