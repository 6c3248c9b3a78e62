/*
 * Supplies the shared steps of the message tests: cutting an element out of its envelope, opening
 * a context for a read, running cases in both modes, comparing with golden files and preparing a
 * call with its answer loaded. Contexts pile up in the Reader that made them, so what it read
 * lives as long as it does.
 */
#include "tests/soapobj/ObjTestSupport.h"
#include "tests/support/TestPaths.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

extern struct Namespace namespaces[];

namespace soapobj {

std::string elementOf(const std::string& envelopeText) {
    const size_t start = envelopeText.find("<x"), end = envelopeText.rfind("</SOAP-ENV:Body>");
    // Without both marks the whole text is returned, so a failing comparison shows what was really
    // written.
    if (start == std::string::npos || end == std::string::npos) return envelopeText;
    return envelopeText.substr(start, end - start);
}

soaptest::Context& Reader::fresh(bool strict) {
    // The list owns pointers, so its growth does not move a context that is already in use.
    contexts_.push_back(std::make_unique<soaptest::Context>());
    contexts_.back()->setStrict(strict);
    return *contexts_.back();
}

void expectErrorsByMode(const std::vector<ModeCase>& cases) {
    for (const ModeCase& test : cases) {
        SCOPED_TRACE(test.what);
        Reader r;
        test.read(r, test.element, true);
        // The next read overwrites error, so it is checked in between.
        EXPECT_EQ(r.error, test.strictError) << test.element;
        test.read(r, test.element, false);
        EXPECT_EQ(r.error, test.laxError) << test.element;
    }
}

void expectGolden(const std::string& name, const std::string& text) {
    const std::string path = testsupport::sourceDir() + "/tests/soapobj/golden/" + name + ".xml";
    if (const char* update = std::getenv("QUILLON_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << path;
    std::stringstream content;
    content << file.rdbuf();
    EXPECT_EQ(text, content.str()) << path;
}

std::string emptyResponse(const std::string& operation) {
    return "<obj:" + operation + "Response xmlns:obj=\"urn:ObjectRetrievalWS\"/>";
}

Call::Call(const std::string& replyBody) {
    // The namespace table must be in place before the context writes or reads a message.
    soap_set_namespaces(context, namespaces);
    transport.answer(soaptest::replyEnvelope(replyBody));
}

const char* Call::endpoint() { return "http://tova.example:8080/IntegrationAPI/ObjectRetrievalWS"; }

}  // namespace soapobj
