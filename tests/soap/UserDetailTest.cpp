// The twelve user detail records: ten as child elements, two as attributes.
#include "logic/soap/UserDetails.h"
#include "tests/soap/SoapTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

using soaptest::Context;

namespace {

// Serializes the record through its own soap_out under a fixed tag. The result is empty when
// writing fails, so the callers' text searches then fail too.
template <class T>
std::string write(const T& detail) {
    Context c;
    return c.writeEnvelope([&](struct soap* s) { return detail.soap_out(s, "userDetail", -1, ""); });
}

// Reads the element (any tag) by the record's own reader into a linked object.
template <class T>
T* readDetail(Context& c, const std::string& element, int& error) {
    T* out = nullptr;
    // A temporary T supplies the type number by which soap_instantiate creates the matching class.
    const int type = static_cast<int>(T().soap_type());
    error = c.readEnvelope(element, [&](struct soap* s) {
        out = static_cast<T*>(soap_instantiate(s, type, nullptr, nullptr, nullptr));
        return out && out->soap_in(s, nullptr, nullptr);
    });
    // The object belongs to the context, so callers keep that context alive while they use the
    // result. On an error they get null.
    return error ? nullptr : out;
}

// For records sent as child elements: checks the written order and the default tag, then reads
// children in another order, and finally with one or both missing.
template <class T>
void checkElementForm(const char* xmlType) {
    SCOPED_TRACE(xmlType);
    T detail;
    detail.userName = "anna";
    // password was never set, yet it has to appear as an empty element ahead of userName.
    std::string text = write(detail);
    EXPECT_NE(text.find("<userDetail><password></password><userName>anna</userName></userDetail>"), std::string::npos)
        << text;
    EXPECT_EQ(soaptest::xmllint(text), "");

    // soap_put names the element by its XML type when no tag is given.
    Context put;
    text = put.writeEnvelope([&](struct soap* s) { return detail.soap_put(s, nullptr, nullptr); });
    EXPECT_NE(text.find(std::string("<") + xmlType + "><password></password>"), std::string::npos) << text;

    int error = 0;
    Context c;
    // userName comes twice: the first value is kept, and the second and the unknown element are
    // passed over without an error. password after userName shows that reading does not depend on
    // the written order.
    T* got = readDetail<T>(c, "<u><userName>first</userName><password>pw</password><userName>second</userName>"
                              "<other>x</other></u>",
                           error);
    ASSERT_EQ(error, SOAP_OK);
    EXPECT_EQ(got->userName, "first");
    EXPECT_EQ(got->password, "pw");

    Context strict;
    strict.setStrict(true);
    // In strict mode a missing password is an occurrence error. The same text is read again below
    // in the default mode, where password just stays empty.
    readDetail<T>(strict, "<u><userName>u</userName></u>", error);
    EXPECT_EQ(error, SOAP_OCCURS);
    Context strictEmpty;
    strictEmpty.setStrict(true);
    readDetail<T>(strictEmpty, "<u/>", error);
    EXPECT_EQ(error, SOAP_OCCURS);
    Context loose;
    got = readDetail<T>(loose, "<u><userName>u</userName></u>", error);
    ASSERT_EQ(error, SOAP_OK);
    EXPECT_EQ(got->password, "");
}

// For records sent as attributes: checks the escaping, a full round trip, and that children with
// the same names are never taken for the values.
template <class T>
void checkAttributeForm(const char* xmlType) {
    SCOPED_TRACE(xmlType);
    T detail;
    detail.userName = "anna";
    std::string text = write(detail);
    EXPECT_NE(text.find("<userDetail password=\"\" userName=\"anna\"></userDetail>"), std::string::npos) << text;

    detail.password = "a\"b&c<d>e";
    text = write(detail);
    // The quote, the ampersand and the less-than sign are escaped in an attribute, while the
    // greater-than sign stays as it is; xmllint accepts the result.
    EXPECT_NE(text.find("<userDetail password=\"a&quot;b&amp;c&lt;d>e\" userName=\"anna\">"), std::string::npos) << text;
    EXPECT_EQ(soaptest::xmllint(text), "");
    Context back;
    int error = 0;
    T* got = nullptr;
    ASSERT_EQ(back.readText(text,
                            [&](struct soap* s) {
                                got = static_cast<T*>(soap_instantiate(s, static_cast<int>(detail.soap_type()), nullptr,
                                                                       nullptr, nullptr));
                                return got && got->soap_in(s, "userDetail", nullptr);
                            }),
              SOAP_OK);
    EXPECT_EQ(got->password, detail.password);
    EXPECT_EQ(got->userName, "anna");

    // Children are passed over, also in strict mode; only the attributes count.
    for (bool strict : {false, true}) {
        Context c;
        c.setStrict(strict);
        // Attributes and children carry different values, p against x and n against y, so the
        // result shows which of them were read.
        got = readDetail<T>(c, "<u password=\"p\" userName=\"n\"><password>x</password><userName>y</userName></u>", error);
        ASSERT_EQ(error, SOAP_OK);
        EXPECT_EQ(got->password, "p");
        EXPECT_EQ(got->userName, "n");
    }
    Context loose;
    got = readDetail<T>(loose, "<u><password>x</password><userName>y</userName></u>", error);
    ASSERT_EQ(error, SOAP_OK);
    EXPECT_EQ(got->password, "");
    EXPECT_EQ(got->userName, "");
    Context strict;
    strict.setStrict(true);
    // A missing attribute gives SOAP_REQUIRED, where a missing element in the other form gives
    // SOAP_OCCURS.
    readDetail<T>(strict, "<u password=\"p\"/>", error);
    EXPECT_EQ(error, SOAP_REQUIRED);
}

}  // namespace

TEST(UserDetails, TenServicesSendPasswordThenUserNameAsChildren) {
    checkElementForm<attrib__UserDetail>("attrib:UserDetail");
    checkElementForm<auth__UserDetail>("auth:UserDetail");
    checkElementForm<context__UserDetail>("context:UserDetail");
    checkElementForm<conv__UserDetail>("conv:UserDetail");
    checkElementForm<obj__UserDetail>("obj:UserDetail");
    checkElementForm<objt__UserDetail>("objt:UserDetail");
    checkElementForm<objw__UserDetail>("objw:UserDetail");
    checkElementForm<tableType__UserDetail>("tableType:UserDetail");
    checkElementForm<wfm__UserDetail>("wfm:UserDetail");
    checkElementForm<workspace__UserDetail>("workspace:UserDetail");
}

TEST(UserDetails, ReferenceTypeAndVersionSendThemAsEscapedAttributes) {
    checkAttributeForm<refType__UserDetail>("refType:UserDetail");
    checkAttributeForm<version__UserDetail>("version:UserDetail");
}

TEST(UserDetails, EachRecordHasItsOwnTypeAndIsFoundByItsXmlTypeName) {
    Context c;
    const char* names[] = {"attrib", "auth", "context", "conv", "obj", "objt", "objw", "refType",
                           "tableType", "version", "wfm", "workspace"};
    std::set<int> ids;
    for (const char* prefix : names) {
        SCOPED_TRACE(prefix);
        int type = 0;
        void* object = nullptr;
        // Binds the prefix p to the URI that the system's table holds for this service, so the
        // type has to be found by its namespace and not by the usual prefix.
        const std::string ns = std::string("xmlns:p=\"") + [&] {
            for (const Namespace* n = namespaces; n->id; ++n)
                if (!std::strcmp(n->id, prefix)) return n->ns;
            return "";
        }() + "\"";
        // The values are given both as attributes and as children, so one text serves both forms
        // of record. soap_getelement picks the class from xsi:type and stores its number in type.
        ASSERT_EQ(c.readEnvelope("<x xsi:type=\"p:UserDetail\" password=\"a\" userName=\"b\"><password>a</password>"
                                 "<userName>b</userName></x>",
                                 [&](struct soap* s) { return (object = soap_getelement(s, nullptr, &type)); }, ns.c_str()),
                  SOAP_OK);
        // insert reports false when an earlier service already had this number.
        EXPECT_TRUE(ids.insert(type).second);
    }
    EXPECT_EQ(ids.size(), 12u);
}
