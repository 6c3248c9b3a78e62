// The SOAP header and fault hooks that the runtime calls.
#include "logic/soap/SoapTypes.h"
#include "tests/soap/SoapTestSupport.h"
#include "tests/soap/TestNode.h"

#include <gtest/gtest.h>

using soaptest::Context;

namespace {

// The runtime takes the SOAP version from the envelope's namespace, so a document built with this
// one puts the reading context in version 2.
const char* kSoap12 = "http://www.w3.org/2003/05/soap-envelope";

// The fault accessors return the place of a text, not the text. Both a null place and an empty
// place become "(null)", because building a std::string from a null pointer is undefined.
std::string text(const char** place) { return place && *place ? *place : "(null)"; }

}  // namespace

TEST(SoapFault, Soap11FaultGivesCodeTextAndFirstUnknownDetailAsXml) {
    Context c;
    const std::string body =
        "<soap:Fault xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
        "<faultcode>soap:Server</faultcode><faultstring>it broke &amp; stayed</faultstring>"
        "<detail><e:Problem xmlns:e=\"urn:e\"><why>disk</why></e:Problem><e:Second xmlns:e=\"urn:e\"/></detail>"
        "</soap:Fault>";
    // The lambda turns the library's result into the success flag that readEnvelope expects:
    // soap_getfault gives 0 when it has read a fault.
    ASSERT_EQ(c.readEnvelope(body, [](struct soap* s) { return soap_getfault(s) == 0; }), SOAP_OK);
    // The document wrote soap:Server. The runtime replaces the prefix with the one its own
    // namespace table has for the same namespace, so callers can compare codes whatever prefix the
    // server chose.
    EXPECT_EQ(text(soap_faultcode(c)), "SOAP-ENV:Server");
    EXPECT_EQ(text(soap_faultstring(c)), "it broke & stayed");
    const std::string detail = text(soap_faultdetail(c));
    EXPECT_NE(detail.find("Problem"), std::string::npos) << detail;
    EXPECT_NE(detail.find("<why>disk</why>"), std::string::npos) << detail;
    // The detail text holds one unknown child. The second is skipped without failing the read.
    EXPECT_EQ(detail.find("Second"), std::string::npos) << detail;
    EXPECT_STREQ(soap_fault_string(c), "it broke & stayed");
}

TEST(SoapFault, DetailReadsAKnownChildAsItsTypeAndKeepsTheNextOneAsXml) {
    Context c;
    const std::string body =
        "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode>"
        "<detail><test:Node label=\"typed\"/><other>x</other><more/></detail></SOAP-ENV:Fault>";
    ASSERT_EQ(c.readEnvelope(body, [](struct soap* s) { return soap_getfault(s) == 0; }), SOAP_OK);
    ASSERT_NE(c->fault, nullptr);
    ASSERT_NE(c->fault->detail, nullptr);
    // The detail's fault member is an untyped pointer, and __type tells which class it points at.
    // The id has to be checked before the cast below.
    EXPECT_EQ(c->fault->detail->__type, qsoap::kTestTypes + 1);
    ASSERT_NE(c->fault->detail->fault, nullptr);
    EXPECT_EQ(static_cast<test__Node*>(c->fault->detail->fault)->label, "typed");
    // The child read as a typed object does not use up the place for XML text, so the next child
    // still lands there.
    EXPECT_NE(text(soap_faultdetail(c)).find("<other>x</other>"), std::string::npos);
    // No faultstring was sent.
    EXPECT_EQ(*soap_faultstring(c), nullptr);
}

TEST(SoapFault, Soap12FaultGivesCodeFromValueAndTextFromReason) {
    Context c;
    const std::string envelope = std::string("<env:Envelope xmlns:env=\"") + kSoap12 +
                                 "\"><env:Body><env:Fault><env:Code><env:Value>env:Receiver</env:Value>"
                                 "<env:Subcode><env:Value>env:Sub</env:Value></env:Subcode></env:Code>"
                                 "<env:Reason><env:Text xml:lang=\"en\">boom</env:Text></env:Reason>"
                                 "<env:Detail><x>why</x></env:Detail></env:Fault></env:Body></env:Envelope>";
    // The text brings its own envelope, hence readText. The envelope's namespace is what selects
    // the version checked next.
    ASSERT_EQ(c.readText(envelope, [](struct soap* s) { return soap_getfault(s) == 0; }), SOAP_OK);
    EXPECT_EQ(c->version, 2);
    // Only the prefix is mapped. The 1.2 name Receiver stays and is not turned into the 1.1 name
    // Server.
    EXPECT_EQ(text(soap_faultcode(c)), "SOAP-ENV:Receiver");
    EXPECT_EQ(text(soap_faultsubcode(c)), "SOAP-ENV:Sub");
    EXPECT_EQ(text(soap_faultstring(c)), "boom");
    EXPECT_NE(text(soap_faultdetail(c)).find("<x>why</x>"), std::string::npos);
    EXPECT_STREQ(soap_fault_subcode(c), "SOAP-ENV:Sub");
}

TEST(SoapFault, AccessorsCreateTheRecordAndItsPartsWhenMissing) {
    for (short version : {1, 2}) {
        SCOPED_TRACE(version);
        Context c;
        // The version decides which half of the fault record the accessors fill: Code, Reason and
        // Detail for 1.2, or the flat faultcode, faultstring and detail for 1.1.
        c->version = version;
        EXPECT_EQ(soap_fault_string(c), nullptr);
        const char** code = soap_faultcode(c);
        ASSERT_NE(code, nullptr);
        EXPECT_EQ(*code, nullptr);
        ASSERT_NE(c->fault, nullptr);
        // Comparing two truth values checks both directions at once: the part exists in version 2
        // and stays null in version 1.
        EXPECT_EQ(c->fault->SOAP_ENV__Code != nullptr, version == 2);
        EXPECT_EQ(c->fault->SOAP_ENV__Reason != nullptr, version == 2);
        ASSERT_NE(soap_faultstring(c), nullptr);
        ASSERT_NE(soap_faultdetail(c), nullptr);
        EXPECT_NE(version == 2 ? c->fault->SOAP_ENV__Detail : c->fault->detail, nullptr);
        ASSERT_NE(soap_faultsubcode(c), nullptr);
        // The runtime fills the places from an error code.
        soap_set_sender_error(c, "bad input", "more", SOAP_FAULT);
        EXPECT_EQ(text(soap_faultstring(c)), "bad input");
        EXPECT_EQ(text(soap_faultdetail(c)), "more");
        EXPECT_STREQ(soap_fault_string(c), "bad input");
        // Records made here are linked to the context and go with it
        // (LeakSanitizer checks); the context then starts afresh.
        soap_destroy(c);
        // soap_end has to follow soap_destroy: the first call runs the destructors of managed
        // objects, the second frees the remaining memory.
        soap_end(c);
        // If the context still held its old fault pointer, this call would read freed memory.
        EXPECT_EQ(soap_fault_string(c), nullptr);
        ASSERT_NE(soap_faultstring(c), nullptr);
        EXPECT_EQ(*soap_faultstring(c), nullptr);
    }
}

TEST(SoapHeader, AHeaderIsPassedOverUnlessAnEntryMustBeUnderstood) {
    const std::string start =
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:h=\"urn:h\">";
    // The lambda reads nothing and reports success, so the outcome depends on how the envelope and
    // its header are handled.
    auto read = [](Context& c, const std::string& envelope) {
        return c.readText(envelope, [](struct soap*) { return true; });
    };
    Context none;
    EXPECT_EQ(read(none, start + "<SOAP-ENV:Body/></SOAP-ENV:Envelope>"), SOAP_OK);
    EXPECT_EQ(none->header, nullptr);

    Context some;
    EXPECT_EQ(read(some, start + "<SOAP-ENV:Header><h:Trace><h:hop>1</h:hop></h:Trace></SOAP-ENV:Header>"
                                  "<SOAP-ENV:Body/></SOAP-ENV:Envelope>"),
              SOAP_OK);
    // The entry h:Trace is unknown, yet the header element alone is enough for a header record to
    // exist.
    EXPECT_NE(some->header, nullptr);

    // This entry is as unknown as h:Trace. The mustUnderstand attribute is what turns skipping it
    // into an error.
    Context must;
    EXPECT_EQ(read(must, start + "<SOAP-ENV:Header><h:Session SOAP-ENV:mustUnderstand=\"1\">s</h:Session>"
                                  "</SOAP-ENV:Header><SOAP-ENV:Body/></SOAP-ENV:Envelope>"),
              SOAP_MUSTUNDERSTAND);

    // Requests carry no header unless the context holds a header record.
    Context out;
    out->version = 1;
    EXPECT_EQ(out.writeEnvelope([](struct soap* s) { return soap_putheader(s); }).find("Header"), std::string::npos);
}

TEST(SoapFault, AWrittenFaultReadsBack) {
    Context c;
    c->version = 1;
    // The third argument is XML and goes into the detail as markup, not as escaped text.
    soap_set_receiver_error(c, "went wrong", "<d>1</d>", SOAP_FAULT);
    const std::string written = c.writeEnvelope([](struct soap* s) { return soap_putfault(s); });
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(soaptest::xmllint(written), "");
    // A second context does the reading, so the texts compared below come from the document and
    // not from the record set up in c.
    Context r;
    ASSERT_EQ(r.readText(written, [](struct soap* s) { return soap_getfault(s) == 0; }), SOAP_OK);
    // The error was set as a receiver error. In version 1 that is written with the 1.1 code
    // Server.
    EXPECT_EQ(text(soap_faultcode(r)), "SOAP-ENV:Server");
    EXPECT_EQ(text(soap_faultstring(r)), "went wrong");
    EXPECT_EQ(text(soap_faultdetail(r)), "<d>1</d>");
}
