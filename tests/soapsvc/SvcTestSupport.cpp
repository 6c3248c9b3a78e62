/*
 * Turns objects into XML text and supplies the canned replies and golden files that the service
 * tests compare against. Written text goes through xmllint before it is cut out of its envelope,
 * so a malformed envelope is reported even when the fragment looks right. Golden files are read
 * from the source tree, while actual output goes to the build tree.
 */
#include "tests/soapsvc/SvcTestSupport.h"
#include "tests/support/TestPaths.h"

#include <fstream>
#include <sstream>

extern struct Namespace namespaces[];

namespace svctest {

std::string writtenElement(const std::function<int(struct soap*)>& write, bool nilOutput) {
    soaptest::Context c;
    if (nilOutput) soap_set_omode(c, SOAP_XML_NIL);
    const std::string text = c.writeEnvelope(write);
    EXPECT_NE(text, "") << "write failed with " << c->error;
    EXPECT_EQ(soaptest::xmllint(text), "");
    // The search for "<x" passes over the XML declaration, which begins with "<?". If nothing
    // matches, the whole text is returned, so the failure shows it.
    const size_t start = text.find("<x"), end = text.rfind("</SOAP-ENV:Body>");
    return start == std::string::npos ? text : text.substr(start, end - start);
}

std::string reply(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:attrib=\"urn:AttributeGroupWS\" xmlns:objw=\"urn:ObjectWriteWS\" xmlns:wfm=\"urn:WfmWS\" "
           "xmlns:objt=\"urn:ObjectTypeWS\" xmlns:refType=\"urn:ReferenceTypeWS\" xmlns:version=\"urn:VersionWS\" "
           "xmlns:tableType=\"urn:TableTypeWS\"><soapenv:Body>" +
           body + "</soapenv:Body></soapenv:Envelope>";
}

static std::string goldenPath(const std::string& name) {
    return testsupport::sourceDir() + "/tests/soapsvc/golden/" + name + ".xml";
}

std::string golden(const std::string& name) {
    // A missing file gives an empty string, so the comparison fails and the caller saves the
    // actual text.
    std::ifstream file(goldenPath(name), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void keepActual(const std::string& name, const std::string& text) {
    std::ofstream file(testsupport::binaryDir() + "/soapsvc-" + name + ".actual.xml", std::ios::binary);
    file << text;
}

std::string endpointOf(const char* service) {
    return std::string("http://tova.example:8080/IntegrationAPI/") + service;
}

// Must run before the first call, since prefixes come from this table.
Call::Call() { soap_set_namespaces(context, namespaces); }

}  // namespace svctest
