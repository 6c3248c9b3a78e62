// Texts, booleans, numbers and binary data as they travel.
#include "logic/soap/SoapTypes.h"
#include "tests/soap/SoapTestSupport.h"
#include "tests/soap/TestNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using soaptest::Context;

TEST(ValueTypes, BooleansReadTheirTextFormsAndRejectOthers) {
    struct Case {
        const char* element;
        bool ok;
        bool value;
    };
    // White space around the word is dropped, but letter case counts. Numeric forms go by value:
    // +1 and 01 are true, while 2 and -1 fail. A stated type of xsd:int is refused, yet a boolean
    // type from the foreign namespace urn:o is accepted.
    const Case cases[] = {
        {"<b>true</b>", true, true},    {"<b>false</b>", true, false}, {"<b>1</b>", true, true},
        {"<b>0</b>", true, false},      {"<b>+1</b>", true, true},     {"<b>01</b>", true, true},
        {"<b>  true \n</b>", true, true}, {"<b>TRUE</b>", false, false}, {"<b>yes</b>", false, false},
        {"<b>2</b>", false, false},     {"<b>-1</b>", false, false},   {"<b></b>", false, false},
        {"<b xsi:type=\"xsd:int\">1</b>", false, false},
        {"<b xmlns:o=\"urn:o\" xsi:type=\"o:boolean\">true</b>", true, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.element);
        Context c;
        // Starts as the opposite of the expected value, so a reader that reports success without
        // storing anything is noticed.
        bool value = !test.value;
        const int err = c.readEnvelope(test.element, [&](struct soap* s) {
            return soap_in_xsd__boolean(s, "b", &value, "xsd:boolean") != nullptr;
        });
        if (test.ok) {
            EXPECT_EQ(err, SOAP_OK);
            EXPECT_EQ(value, test.value);
        } else {
            EXPECT_EQ(err, SOAP_TYPE);
        }
    }
    // A self-closed element leaves the value as it was.
    Context c;
    bool value = true;
    // This differs from the empty pair of start and end tags in the table above, which is the type
    // error.
    EXPECT_EQ(c.readEnvelope("<b/>", [&](struct soap* s) { return soap_in_xsd__boolean(s, "b", &value, nullptr) != nullptr; }),
              SOAP_OK);
    EXPECT_TRUE(value);
    // Written as "true" and "false".
    const bool t = true, f = false;
    const std::string text = c.writeEnvelope([&](struct soap* s) {
        // Each writer returns zero on success, so the chain goes on until the first error and
        // hands back a nonzero result.
        return soap_out_xsd__boolean(s, "t", -1, &t, "") || soap_out_xsd__boolean(s, "f", -1, &f, "");
    });
    EXPECT_NE(text.find("<t>true</t><f>false</f>"), std::string::npos) << text;
}

TEST(ValueTypes, IntegersUseTheWholeTextWithinTheirRange) {
    struct Case {
        const char* text;
        bool ok;
        long long value;
        bool wide;  // read as a 64-bit number
    };
    // The limits of both widths and the first value above each: 2147483647 passes as an int, and
    // 2147483648 is an error instead of a wrapped number. 12x fails because text is left after the
    // digits. The least 64-bit value is written as a subtraction because its positive literal does
    // not fit in long long.
    const Case cases[] = {
        {"-2147483648", true, -2147483648LL, false},
        {"2147483647", true, 2147483647LL, false},
        {"2147483648", false, 0, false},
        {"12x", false, 0, false},
        {"9223372036854775807", true, 9223372036854775807LL, true},
        {"-9223372036854775808", true, -9223372036854775807LL - 1, true},
        {"9223372036854775808", false, 0, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        Context c;
        long long got = 0;
        const int err = c.readEnvelope(std::string("<n>") + test.text + "</n>", [&](struct soap* s) {
            if (test.wide) {
                std::int64_t v = 0;
                if (!soap_inLONG64(s, "n", &v, "xsd:long", qsoap::kLongType)) return false;
                got = v;
            } else {
                int v = 0;
                if (!soap_inint(s, "n", &v, "xsd:int", qsoap::kIntType)) return false;
                got = v;
            }
            return true;
        });
        if (test.ok) {
            EXPECT_EQ(err, SOAP_OK);
            EXPECT_EQ(got, test.value);
        } else {
            EXPECT_EQ(err, SOAP_TYPE);
        }
    }
    // The runtime's own reader reports an integer element without content as
    // an empty value; the system's readers make it the type error (below).
    Context c;
    int v = 0;
    EXPECT_NE(c.readEnvelope("<n></n>", [&](struct soap* s) { return soap_inint(s, "n", &v, "xsd:int", qsoap::kIntType) != nullptr; }),
              SOAP_OK);
}

TEST(ValueTypes, DoublesWriteSeventeenDigitsAndReadInfinityAndNaN) {
    Context c;
    const double tenth = 0.1, inf = INFINITY, ninf = -INFINITY, nan = NAN;
    // Seventeen significant digits are enough to restore a double exactly, which is why 0.1
    // appears as 0.10000000000000001.
    const std::string text = c.writeEnvelope([&](struct soap* s) {
        return soap_outdouble(s, "d", -1, &tenth, "", qsoap::kDoubleType) ||
               soap_outdouble(s, "d", -1, &inf, "", qsoap::kDoubleType) ||
               soap_outdouble(s, "d", -1, &ninf, "", qsoap::kDoubleType) ||
               soap_outdouble(s, "d", -1, &nan, "", qsoap::kDoubleType);
    });
    EXPECT_NE(text.find("<d>0.10000000000000001</d><d>INF</d><d>-INF</d><d>NaN</d>"), std::string::npos) << text;

    std::vector<double> read;
    // The special values are read here in other letter cases than the ones written, and one reader
    // call collects the whole run of d elements.
    ASSERT_EQ(c.readEnvelope("<d>inf</d><d>nan</d><d>-Inf</d><d>1e3</d>",
                             [&](struct soap* s) {
                                 return soap_in_std__vectorTemplateOfdouble(s, "d", &read, "xsd:double") != nullptr;
                             }),
              SOAP_OK);
    ASSERT_EQ(read.size(), 4u);
    EXPECT_TRUE(std::isinf(read[0]) && read[0] > 0);
    EXPECT_TRUE(std::isnan(read[1]));
    EXPECT_TRUE(std::isinf(read[2]) && read[2] < 0);
    EXPECT_EQ(read[3], 1000.0);
    Context bad;
    double d = 0;
    EXPECT_NE(bad.readEnvelope("<d></d>", [&](struct soap* s) { return soap_indouble(s, "d", &d, "xsd:double", 0) != nullptr; }),
              SOAP_OK);
}

// A number element without content, as a member, a list entry or a
// dispatched value, fails with the type error like any text that does not
// convert.
TEST(ValueTypes, NumberElementsWithoutContentFailWithTheTypeError) {
    // Both spellings of an empty element are tried for each member. A good numbers entry comes
    // first, so for that member the failing element is the second list entry.
    for (const std::string member : {"count", "big", "ratio", "numbers", "weights"}) {
        for (const std::string& element : {"<" + member + "></" + member + ">", "<" + member + "/>"}) {
            SCOPED_TRACE(element);
            Context c;
            EXPECT_EQ(c.readEnvelope("<test:Node label=\"L\"><numbers>1</numbers>" + element +
                                         "</test:Node>",
                                     [](struct soap* s) { return soap_in_test__Node(s, nullptr, nullptr, nullptr); }),
                      SOAP_TYPE);
        }
    }
    // No member fixes the type here: soap_getelement chooses the reader by xsi:type, and an empty
    // value has to fail for each type listed.
    for (const char* type : {"xsd:int", "xsd:long", "xsd:double", "xsd:byte", "xsd:unsignedByte", "xsd:unsignedInt"}) {
        SCOPED_TRACE(type);
        Context c;
        int id = 0;
        EXPECT_EQ(c.readEnvelope(std::string("<v xsi:type=\"") + type + "\"></v>",
                                 [&](struct soap* s) { return soap_getelement(s, nullptr, &id) != nullptr; }),
                  SOAP_TYPE);
    }
}

TEST(ValueTypes, TextsAreEscapedOnOutputAndReadBackUnchanged) {
    Context c;
    // Holds characters that XML treats specially and two UTF-8 characters, of two and three bytes,
    // which have to pass through byte for byte.
    const std::string special = "a&b<c>d \"q\" \xc3\xa9\xe2\x82\xac";
    const std::string empty;
    const std::string text = c.writeEnvelope([&](struct soap* s) {
        return soap_out_std__string(s, "t", -1, &special, "") || soap_out_std__string(s, "e", -1, &empty, "");
    });
    // In element text the greater-than sign is escaped and quotes are not, the reverse of
    // attribute values. An empty string is still written as an element.
    EXPECT_NE(text.find("<t>a&amp;b&lt;c&gt;d \"q\" \xc3\xa9\xe2\x82\xac</t><e></e>"), std::string::npos) << text;
    EXPECT_EQ(soaptest::xmllint(text), "");

    Context r;
    std::string back, second;
    ASSERT_EQ(r.readText(text,
                         [&](struct soap* s) {
                             return soap_in_std__string(s, "t", &back, nullptr) && soap_in_std__string(s, "e", &second, nullptr);
                         }),
              SOAP_OK);
    EXPECT_EQ(back, special);
    EXPECT_EQ(second, "");

    // Nil: an empty text, a null optional text, an empty list entry; beside
    // them a present optional text and list entries empty and escaped.
    std::string nilText = "x";
    // Starts non-null, so the null expected below can only come from reading the nil element.
    std::string* optional = &nilText;
    std::string* present = nullptr;
    std::vector<std::string> list;
    ASSERT_EQ(r.readEnvelope("<t xsi:nil=\"true\"/><o xsi:nil=\"true\"/><p>x&amp;y</p>"
                             "<l>a</l><l xsi:nil=\"true\"/><l/><l>&lt;b</l>",
                             [&](struct soap* s) {
                                 // The calls follow the document order, and the chain stops at the
                                 // first reader that returns null. The last one takes all four l
                                 // elements.
                                 return soap_in_std__string(s, "t", &nilText, nullptr) &&
                                        soap_in_PointerTostd__string(s, "o", &optional, nullptr) &&
                                        soap_in_PointerTostd__string(s, "p", &present, nullptr) &&
                                        soap_in_std__vectorTemplateOfstd__string(s, "l", &list, nullptr);
                             }),
              SOAP_OK);
    EXPECT_EQ(nilText, "");
    EXPECT_EQ(optional, nullptr);
    ASSERT_NE(present, nullptr);
    EXPECT_EQ(*present, "x&y");
    // A nil entry and a self-closed one both keep their place as empty strings, so four elements
    // give four entries.
    EXPECT_EQ(list, (std::vector<std::string>{"a", "", "", "<b"}));
}

TEST(ValueTypes, BinaryDataIsStandardBase64WithPadding) {
    // expected[n] encodes the first n bytes. For n = 1 the byte 01 splits into the six-bit groups
    // 000000 and 010000, giving A and Q plus two padding signs. Three bytes fill four characters
    // without padding, and the fourth starts a new group.
    const char* expected[] = {"", "AQ==", "AQI=", "AQID", "AQIDBA=="};
    unsigned char bytes[] = {1, 2, 3, 4};
    for (int n = 0; n <= 4; ++n) {
        SCOPED_TRACE(n);
        Context c;
        xsd__base64Binary data;
        // For n = 0 the pointer is null too, and the data must still be written as an empty
        // element.
        data.__ptr = n ? bytes : nullptr;
        data.__size = n;
        const std::string text = c.writeEnvelope([&](struct soap* s) { return data.soap_out(s, "data", -1, ""); });
        EXPECT_NE(text.find(std::string("<data>") + expected[n] + "</data>"), std::string::npos) << text;

        Context r;
        xsd__base64Binary back;
        ASSERT_EQ(r.readText(text, [&](struct soap* s) { return soap_in_xsd__base64Binary(s, "data", &back, nullptr) != nullptr; }),
                  SOAP_OK);
        ASSERT_EQ(back.__size, n);
        if (n) {
            EXPECT_EQ(std::memcmp(back.__ptr, bytes, n), 0);
        }
        // Data sent in place leaves id null; an entry that refers to an attachment has it set, as
        // the next test shows.
        EXPECT_EQ(back.id, nullptr);
    }
    Context c;
    std::vector<xsd__base64Binary> list;
    // The self-closed entry in the middle becomes an entry of size 0, so the one after it keeps
    // its position.
    ASSERT_EQ(c.readEnvelope("<b>AQ==</b><b/><b>AQI=</b>",
                             [&](struct soap* s) {
                                 return soap_in_std__vectorTemplateOfxsd__base64Binary(s, "b", &list, nullptr) != nullptr;
                             }),
              SOAP_OK);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].__size, 1);
    EXPECT_EQ(list[1].__size, 0);
    EXPECT_EQ(list[2].__size, 2);
    xsd__base64Binary typed;
    EXPECT_EQ(c.readEnvelope("<b xsi:type=\"xsd:int\">AQ==</b>",
                             [&](struct soap* s) { return soap_in_xsd__base64Binary(s, "b", &typed, nullptr) != nullptr; }),
              SOAP_TYPE);
}

// An entry that names an attachment leaves the runtime a reference to fill
// in when the attachment arrives: it must point into the list (not at the
// entry read before it was added, nor into storage the list outgrew).
TEST(ValueTypes, AnAttachmentReferenceInABinaryListPointsIntoTheList) {
    struct Case {
        const char* what;
        std::string body;
        std::size_t entries;
        std::size_t attached;
    };
    // The first case has no growth after the reference. The second adds five entries after it in
    // one run. In the third, the other element ends the run, so the growth comes in a second call
    // on the same list. A vector that outgrows its storage moves its entries, and a pointer taken
    // earlier would then be stale.
    const Case cases[] = {
        {"last entry", "<b>AQ==</b><b href=\"cid:part\"/>", 2, 1},
        {"first entry, the list grows after it",
         "<b href=\"cid:part\"/><b>AQ==</b><b>AQI=</b><b>AQID</b><b>AQIDBA==</b><b/>", 6, 0},
        {"first entry, the list grows in a later run",
         "<b href=\"cid:part\"/><other/><b>AQ==</b><b>AQI=</b><b>AQID</b><b>AQIDBA==</b>", 5, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Context c;
        std::vector<xsd__base64Binary> list;
        const struct soap_xlist* pending = nullptr;
        // When the list reader finds no b element it returns null, and one foreign element is
        // skipped instead. The loop ends when there is nothing to skip either.
        c.readEnvelope(test.body, [&](struct soap* s) {
            // Runs of entries with other elements between them, as a class reads its lists.
            while (soap_in_std__vectorTemplateOfxsd__base64Binary(s, "b", &list, nullptr) || !soap_ignore_element(s)) {
            }
            pending = s->xlist;
            // SOAP_NO_TAG means that the loop stopped because no element was left, and not because
            // an entry failed.
            return s->error == SOAP_NO_TAG;
        });
        ASSERT_EQ(list.size(), test.entries);
        ASSERT_NE(list[test.attached].id, nullptr);
        EXPECT_STREQ(list[test.attached].id, "cid:part");
        ASSERT_NE(pending, nullptr);
        // Just one reference may be pending: moving the entry while the list grows must not
        // register a second one.
        EXPECT_EQ(pending->next, nullptr);
        // Compares addresses, not contents. The runtime fills in the data and its size through
        // these two pointers later, so they must be the fields of the entry as it lies in the
        // finished list.
        EXPECT_EQ(pending->ptr, &list[test.attached].__ptr);
        EXPECT_EQ(pending->size, &list[test.attached].__size);
    }
}
