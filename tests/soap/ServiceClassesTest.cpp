// The message classes of the context, authentication, conversion and workspace services.
#include "logic/soap/AuthenticationWS.h"
#include "logic/soap/ContextWS.h"
#include "logic/soap/ConvWS.h"
#include "logic/soap/WorkspaceWS.h"
#include "tests/soap/SoapTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using soaptest::Context;

namespace {

// Writes the object as element x and cuts that element out of the envelope, so tests can compare
// it without the namespace declarations around it.
template <class T>
std::string written(const T& object) {
    Context c;
    const std::string text = c.writeEnvelope([&](struct soap* s) { return object.soap_out(s, "x", -1, ""); });
    EXPECT_EQ(soaptest::xmllint(text), "");
    const size_t start = text.find("<x"), end = text.rfind("</SOAP-ENV:Body>");
    // If the element is not found, the whole text is returned, so a failing comparison shows what
    // was written.
    return start == std::string::npos ? text : text.substr(start, end - start);
}

}  // namespace

// Reads elements into service objects under a context that the fixture keeps, so a test can look
// at the object after read has returned.
class ServiceClasses : public ::testing::Test {
protected:
    int error = 0;

    // Reads an element (any tag) into a new object of T, which lives until the next read.
    template <class T>
    T* read(const std::string& element, int& err, bool strict = false) {
        // Replacing the context frees all objects of the previous read. Pointers returned earlier
        // are invalid from here on, which is why the tests assign their variable anew after each
        // read.
        context_ = std::make_unique<Context>();
        context_->setStrict(strict);
        T* out = nullptr;
        // A temporary object supplies the type id, so callers name the class only once.
        const int type = static_cast<int>(T().soap_type());
        err = context_->readEnvelope(element, [&](struct soap* s) {
            // The object is created through the type registry and owned by the context, in the
            // same way as objects the runtime creates itself.
            out = static_cast<T*>(soap_instantiate(s, type, nullptr, nullptr, nullptr));
            // With a null tag, soap_in accepts whatever name the element has, so the tests can use
            // x for every class.
            return out && out->soap_in(s, nullptr, nullptr);
        });
        // After an error the result is null, even if an object had been created. Tests therefore
        // check the error before they use the pointer.
        return err ? nullptr : out;
    }

private:
    std::unique_ptr<Context> context_;
};

TEST_F(ServiceClasses, ContextsReadInAnyOrderAndRequireAllFourTextsOnlyInStrictMode) {
    // Empty texts are still written, since members held by value cannot be told apart from unset
    // ones.
    EXPECT_EQ(written(context__ContextDetail()), "<x><id></id><name></name><status></status><locale></locale></x>");

    const std::string reversed = "<x><locale>de</locale><status>OK</status><name>Main</name><id>c1</id></x>";
    auto* detail = read<context__ContextDetail>(reversed, error);
    ASSERT_EQ(error, SOAP_OK);
    EXPECT_EQ(detail->id, "c1");
    EXPECT_EQ(detail->name, "Main");
    EXPECT_EQ(detail->status, "OK");
    EXPECT_EQ(detail->locale, "de");

    const std::string noLocale = "<x><id>c1</id><name>Main</name><status>OK</status></x>";
    detail = read<context__ContextDetail>(noLocale, error);
    ASSERT_EQ(error, SOAP_OK);
    EXPECT_EQ(detail->locale, "");
    // Only the error matters here, so the null result is dropped.
    read<context__ContextDetail>(noLocale, error, true);
    EXPECT_EQ(error, SOAP_OCCURS);
    // ...and the whole list fails with it.
    read<context__ContextDetailArray>("<x><value><id>a</id><name/><status/><locale/></value><value>" +
                                          noLocale.substr(3, noLocale.size() - 7) + "</value></x>",
                                      error, true);
    EXPECT_EQ(error, SOAP_OCCURS);

    auto* list = read<context__ContextDetailArray>(
        "<x><value><id>a</id></value><value><id>b</id></value><value><id>c</id></value></x>", error);
    ASSERT_EQ(error, SOAP_OK);
    ASSERT_EQ(list->value.size(), 3u);
    EXPECT_EQ(list->value[2]->id, "c");
    // The list has no least count, so an element without entries is complete in strict mode too.
    for (bool strict : {false, true}) {
        list = read<context__ContextDetailArray>("<x/>", error, strict);
        ASSERT_EQ(error, SOAP_OK);
        EXPECT_TRUE(list->value.empty());
    }
}

TEST_F(ServiceClasses, AuthenticationRepliesKeepTheirConfigurationValuesInOrder) {
    EXPECT_EQ(written(auth__AuthReply()),
              "<x><status></status><version></version><build></build><defaultAssetPath></defaultAssetPath></x>");

    const std::string noBuild = "<x><status>OK</status><version>6.3</version><defaultAssetPath>/a</defaultAssetPath></x>";
    auto* reply = read<auth__AuthReply>(noBuild, error);
    ASSERT_EQ(error, SOAP_OK);
    EXPECT_EQ(reply->build, "");
    // The same text that was accepted above fails in strict mode because build is missing.
    read<auth__AuthReply>(noBuild, error, true);
    EXPECT_EQ(error, SOAP_OCCURS);

    reply = read<auth__AuthReply>(
        "<x><configValues><name>a</name><value>1</value></configValues><status>OK</status>"
        "<configValues><name>b</name><value>2</value></configValues><unknown/>"
        "<configValues><name>c</name><name>d</name><value>3</value></configValues></x>",
        error);
    ASSERT_EQ(error, SOAP_OK);
    // The entries arrive in three runs, separated by status and an unknown element, and end up in
    // one list in document order.
    ASSERT_EQ(reply->configValues.size(), 3u);
    EXPECT_EQ(reply->configValues[0]->name, "a");
    EXPECT_EQ(reply->configValues[1]->value, "2");
    EXPECT_EQ(reply->configValues[2]->name, "c");  // the first of two names
    EXPECT_EQ(reply->status, "OK");

    auto* config = read<auth__GetConfigResponse>("<x><value>v</value><status>OK</status></x>", error);
    ASSERT_EQ(error, SOAP_OK);
    EXPECT_EQ(config->value, "v");
}

TEST_F(ServiceClasses, ConversionDetailsCarryTheirNumbersAsAttributes) {
    // The two numbers are plain values and appear even when 0. wrapInTags is a pointer, so a null
    // one leaves its attribute out.
    EXPECT_EQ(written(conv__ConvDetail()), "<x pubID=\"0\" convNo=\"0\"><name></name></x>");
    conv__ConvDetail full;
    bool wrap = true;
    std::string start = "<b>", stop = "</b>";
    full.wrapInTags = &wrap;
    full.pubID = -2;
    // This is 2 to the 53rd plus 1, the first whole number a double cannot hold. A detour through
    // floating point would end in 992.
    full.convNo = 9007199254740993LL;
    full.name = "bold";
    full.convStart = &start;
    full.convStop = &stop;
    EXPECT_EQ(written(full), "<x wrapInTags=\"true\" pubID=\"-2\" convNo=\"9007199254740993\"><name>bold</name>"
                             "<convStart>&lt;b&gt;</convStart><convStop>&lt;/b&gt;</convStop></x>");

    auto* detail = read<conv__ConvDetail>("<x pubID=\"7\" convNo=\"8589934592\"><name>n</name></x>", error);
    ASSERT_EQ(error, SOAP_OK);
    // 8589934592 is 2 to the 33rd, so convNo has to be read with 64 bits.
    EXPECT_EQ(detail->convNo, 8589934592LL);
    EXPECT_EQ(detail->pubID, 7);
    EXPECT_EQ(detail->wrapInTags, nullptr);
    EXPECT_EQ(detail->convStart, nullptr);

    struct Case {
        const char* element;
        bool strict;
        int error;
    };
    // The same 2 to the 33rd that convNo takes is out of range for pubID. Twenty nines exceed 64
    // bits and fail for convNo as well. Values that cannot be converted are errors in either mode,
    // while a missing attribute or element is an error in strict mode only.
    const Case cases[] = {
        {"<x pubID=\"8589934592\" convNo=\"1\"><name/></x>", false, SOAP_TYPE},
        {"<x pubID=\"1\" convNo=\"99999999999999999999\"><name/></x>", false, SOAP_TYPE},
        {"<x pubID=\"1\" convNo=\"1\" wrapInTags=\"yes\"><name/></x>", false, SOAP_TYPE},
        {"<x convNo=\"1\"><name/></x>", false, SOAP_OK},
        {"<x convNo=\"1\"><name/></x>", true, SOAP_REQUIRED},
        {"<x pubID=\"1\" convNo=\"1\"/>", true, SOAP_OCCURS},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.element);
        read<conv__ConvDetail>(test.element, error, test.strict);
        EXPECT_EQ(error, test.error);
    }
    auto* table = read<conv__ConvDetailArray>("<x/>", error);
    ASSERT_EQ(error, SOAP_OK);
    EXPECT_TRUE(table->value.empty());
}

TEST_F(ServiceClasses, WorkspacesAlwaysWriteTheirTerminatedFlag) {
    // terminated is a plain bool, so false is written out, unlike the optional wrapInTags of a
    // conversion.
    EXPECT_EQ(written(workspace__WorkspaceDetail()),
              "<x terminated=\"false\"><workspaceID></workspaceID><name></name><status></status></x>");
    struct Case {
        const char* element;
        bool strict;
        int error;
        bool terminated;
    };
    // Both spellings of a boolean, digit and word, are accepted, but yes is not. A missing flag
    // reads as false in loose mode and is an error in strict mode.
    const Case cases[] = {
        {"<x terminated=\"1\"><workspaceID>w</workspaceID><name/><status/></x>", false, SOAP_OK, true},
        {"<x terminated=\"true\"/>", false, SOAP_OK, true},
        {"<x terminated=\"0\"/>", false, SOAP_OK, false},
        {"<x terminated=\"yes\"/>", false, SOAP_TYPE, false},
        {"<x terminated=\"false\"><workspaceID>w</workspaceID><name/></x>", false, SOAP_OK, false},
        {"<x terminated=\"false\"><workspaceID>w</workspaceID><name/></x>", true, SOAP_OCCURS, false},
        {"<x><workspaceID>w</workspaceID><name/><status/></x>", true, SOAP_REQUIRED, false},
        {"<x><workspaceID>w</workspaceID><name/><status/></x>", false, SOAP_OK, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.element);
        auto* detail = read<workspace__WorkspaceDetail>(test.element, error, test.strict);
        EXPECT_EQ(error, test.error);
        // Rows that expect an error give no object, so their last column is not compared.
        if (detail) {
            EXPECT_EQ(detail->terminated, test.terminated);
        }
    }
    auto* list = read<workspace__WorkspaceDetailArray>("<x><value xsi:nil=\"true\"/><value terminated=\"1\"/></x>", error);
    ASSERT_EQ(error, SOAP_OK);
    ASSERT_EQ(list->value.size(), 2u);
    // A nil entry is kept as null, so code walking the list has to check each entry before using
    // it.
    EXPECT_EQ(list->value[0], nullptr);
    EXPECT_TRUE(list->value[1]->terminated);
    workspace__WorkspaceDetailArray withNull;
    withNull.value = {nullptr};
    // Writing drops the null entry, so a list read with nil entries becomes shorter when it is
    // written again.
    EXPECT_EQ(written(withNull), "<x></x>");
}
