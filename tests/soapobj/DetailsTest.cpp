// Object details: the nil default template and details nested in details.
#include "logic/soap/ObjectRetrievalWSDetails.h"
#include "logic/soap/ObjectRetrievalWSPagePlans.h"
#include "logic/soap/ObjectRetrievalWSRefs.h"
#include "logic/soap/ObjectRetrievalWSTables.h"
#include "logic/soap/ObjectRetrievalWSValues.h"
#include "tests/soapobj/ObjTestSupport.h"

using soapobj::reading;
using soapobj::Reader;
using soapobj::written;

namespace {

// Each search starts one character after the last hit, not after its end, so overlapping hits
// count too: "aa" in "aaa" gives 2. The status elements searched for below cannot overlap
// themselves, so there the result is the plain number of occurrences.
size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

// The text written for a default detail is fed back to the reader in both modes. The nil template
// is accepted in lax mode and comes back as a null pointer, but strict mode does not count it as
// the required occurrence.
TEST(ObjDetails, ADefaultDetailWritesItsStatusAndANilDefaultTemplate) {
    const std::string text = written(obj__ObjectDetail());
    EXPECT_EQ(text, "<x><status></status><defaultTemplate xsi:nil=\"true\"/></x>");

    // One reader serves the whole test. Each read runs on its own context, so objects from earlier
    // reads stay usable, but error holds the outcome of the latest read and must be checked before
    // the next one.
    Reader r;
    const obj__ObjectDetail* lax = r.read<obj__ObjectDetail>(text);
    ASSERT_NE(lax, nullptr) << r.error;
    EXPECT_EQ(lax->defaultTemplate, nullptr);
    EXPECT_EQ(r.read<obj__ObjectDetail>(text, true), nullptr);
    EXPECT_EQ(r.error, SOAP_OCCURS);

    // The template stands before the status here, the reverse of the written order, and the strict
    // read still succeeds: it asks that both are present, not that they come in sequence.
    const std::string withTemplate =
        "<x><defaultTemplate refObjectTypeID=\"Doc\" refObjectVersion=\"2\" editDate=\"2026-01-02\" width=\"10\" "
        "height=\"20\"><name>tpl</name><referenceType>r</referenceType><refObjectID>d9</refObjectID>"
        "</defaultTemplate><status>OK</status></x>";
    const obj__ObjectDetail* strict = r.read<obj__ObjectDetail>(withTemplate, true);
    ASSERT_NE(strict, nullptr) << r.error;
    ASSERT_NE(strict->defaultTemplate, nullptr);
    EXPECT_EQ(strict->defaultTemplate->refObjectID, "d9");
    EXPECT_EQ(strict->status, "OK");

    // The first code of a row is for strict mode, the second for lax. Missing parts are reported
    // in strict mode and tolerated in lax mode, while a value that does not convert, such as
    // "maybe" for a bool, fails in both.
    soapobj::expectErrorsByMode({
        {"template without status", reading<obj__ObjectDetail>(),
         "<x><defaultTemplate refObjectTypeID=\"\" refObjectVersion=\"\" editDate=\"\" width=\"0\" height=\"0\">"
         "<name/><referenceType/><refObjectID/></defaultTemplate></x>",
         SOAP_OCCURS, SOAP_OK},
        {"status without template", reading<obj__ObjectDetail>(), "<x><status>OK</status></x>", SOAP_OCCURS, SOAP_OK},
        {"empty element", reading<obj__ObjectDetail>(), "<x/>", SOAP_OCCURS, SOAP_OK},
        {"isModule not a bool", reading<obj__ObjectDetail>(), "<x isModule=\"maybe\"/>", SOAP_TYPE, SOAP_TYPE},
    });
}

// The second writing is compared with the first and not with the input, because the writer puts
// the parts in its own order. What must hold is that reading and writing again changes nothing
// more.
TEST(ObjDetails, ADetailReadsEveryPartAndWritesItBackTheSame) {
    const std::string element =
        "<x objectType=\"Product\" isMarketPublication=\"false\" isModule=\"1\">"
        "<status>OK</status><objectID>p1</objectID><name>Chair</name>"
        "<attributes><attribID>a1</attribID><attribValue>red</attribValue></attributes>"
        "<assets refObjectTypeID=\"Asset\" refObjectVersion=\"1\" editDate=\"\" width=\"1\" height=\"1\">"
        "<name>img</name><referenceType>main</referenceType><refObjectID>i1</refObjectID></assets>"
        "<objectDetail objectType=\"Asset\"><status>OK</status><refTypeID>main</refTypeID>"
        "<nodeFilter>f</nodeFilter><defaultTemplate xsi:nil=\"true\"/></objectDetail>"
        "<attributeGroupValues><attributeID>g</attributeID></attributeGroupValues>"
        "<tables><tableType>t</tableType><strokeDrawingOrder>0</strokeDrawingOrder>"
        "<includeRulesInWidth>false</includeRulesInWidth></tables>"
        "<defaultTemplate xsi:nil=\"true\"/>"
        "<pagePlan width=\"1\" height=\"2\" documentPageCount=\"0\" pubTemplateSpreadIndexForLeftPage=\"0\" "
        "pubTemplateSpreadIndexForRightPage=\"0\"><status>planned</status></pagePlan>"
        "<refObjects><status>ref</status><defaultTemplate xsi:nil=\"true\"/></refObjects>"
        "<autoPage><objects objectTypeID=\"P\"><objectID>p2</objectID></objects></autoPage>"
        "<versionObjectID>v1</versionObjectID></x>";
    Reader r;
    // This has to be a lax read: the outer detail and both nested ones carry a nil default
    // template, which strict mode rejects.
    const obj__ObjectDetail* detail = r.read<obj__ObjectDetail>(element);
    ASSERT_NE(detail, nullptr) << r.error;
    // Optional parts are held by pointer, so a present one is dereferenced and an absent one, like
    // baseObjectType or contextID, is null.
    EXPECT_EQ(*detail->objectType, "Product");
    EXPECT_EQ(detail->baseObjectType, nullptr);
    EXPECT_FALSE(*detail->isMarketPublication);
    EXPECT_TRUE(*detail->isModule);
    EXPECT_EQ(*detail->name, "Chair");
    // The size checks are ASSERTs because the lines after them index the list; on a wrong size the
    // test ends before it touches an element that is not there.
    ASSERT_EQ(detail->attributes.size(), 1u);
    EXPECT_EQ(detail->attributes[0]->attribValue.at(0), "red");
    ASSERT_EQ(detail->assets.size(), 1u);
    ASSERT_EQ(detail->objectDetail.size(), 1u);
    EXPECT_EQ(*detail->objectDetail[0]->refTypeID, "main");
    EXPECT_EQ(*detail->objectDetail[0]->nodeFilter, "f");
    ASSERT_EQ(detail->refObjects.size(), 1u);
    EXPECT_EQ(detail->refObjects[0]->status, "ref");
    ASSERT_EQ(detail->tables.size(), 1u);
    ASSERT_NE(detail->pagePlan, nullptr);
    EXPECT_EQ(detail->pagePlan->status, "planned");
    ASSERT_NE(detail->autoPage, nullptr);
    EXPECT_EQ(detail->autoPage->objects.at(0)->objectID, "p2");
    EXPECT_EQ(*detail->versionObjectID, "v1");
    EXPECT_EQ(detail->contextID, nullptr);

    const std::string once = written(*detail);
    const obj__ObjectDetail* again = r.read<obj__ObjectDetail>(once);
    ASSERT_NE(again, nullptr) << r.error;
    EXPECT_EQ(written(*again), once);
    // Declaration order: the nested details come before the group values and
    // the tables, the default template between the workspace and the user type.
    EXPECT_LT(once.find("<objectDetail"), once.find("<attributeGroupValues>"));
    // The nested details write the same nil template earlier in the text. Joining it to the page
    // plan that follows picks out the template of the outer detail.
    EXPECT_LT(once.find("<tables>"), once.find("<defaultTemplate xsi:nil=\"true\"/><pagePlan"));
}

// The graph has two kinds of loop: self lists itself directly, and other leads back to self
// through refObjects. A writer that followed each pointer blindly would not end.
TEST(ObjDetails, ADetailThatContainsItselfIsWrittenOnce) {
    obj__ObjectDetail self, other;
    self.status = "self";
    other.status = "other";
    self.objectDetail = {&self, &other};
    self.refObjects = {&self};
    other.refObjects = {&self};

    // Reached through the result list it is marked there, so the inner
    // occurrences end.
    obj__ObjectDetailArray result;
    result.value = {&self};
    // Traced through: self is entered from the result list, its first nested entry is self again
    // and is dropped, other is written, and the way back from other to self is dropped as well.
    // After that come the remaining parts of self, where its refObjects entry is dropped too.
    EXPECT_EQ(written(result), "<x><value><status>self</status><objectDetail><status>other</status>"
                               "<defaultTemplate xsi:nil=\"true\"/></objectDetail>"
                               "<defaultTemplate xsi:nil=\"true\"/></value></x>");

    // The same detail in two places side by side is written at both.
    result.value = {&self, &self};
    // Two entries in the list, each with one nested other, give two of each status. Had the first
    // entry suppressed the second, the counts would be 1.
    const std::string text = written(result);
    EXPECT_EQ(count(text, "<status>self</status>"), 2u) << text;
    EXPECT_EQ(count(text, "<status>other</status>"), 2u) << text;

    // The text carries no references, so reading yields a separate tree for each entry. The
    // dropped back references are gone for good: one nested detail is left of two, and refObjects
    // is empty.
    Reader r;
    const obj__ObjectDetailArray* back = r.read<obj__ObjectDetailArray>(text);
    ASSERT_NE(back, nullptr) << r.error;
    ASSERT_EQ(back->value.size(), 2u);
    EXPECT_EQ(back->value[0]->objectDetail.size(), 1u);
    EXPECT_TRUE(back->value[0]->refObjects.empty());
}
