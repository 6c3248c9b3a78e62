// Search parameters and results, and the paths to an object.
#include "logic/soap/ObjectRetrievalWSDetails.h"
#include "logic/soap/ObjectRetrievalWSRefs.h"
#include "logic/soap/ObjectRetrievalWSSearch.h"
#include "tests/soapobj/ObjTestSupport.h"

using soapobj::reading;
using soapobj::Reader;
using soapobj::written;

// Checks how search parameters, search results and object paths turn into XML and back. The tests
// fill an object or an XML string, pass it through written or a Reader, and compare the exact text
// or the fields that come out. The expected strings fix the order of attributes and elements, and
// a table of cases sets the errors of strict mode beside those outside it. In the search
// parameters a null pointer leaves its element out, while a pointer to an empty text still writes
// an empty element.
TEST(ObjSearch, SearchTypesKeepTheirOrderAndRepeats) {
    obj__SearchParameters params;
    EXPECT_EQ(written(params),
              "<x caseSensitive=\"false\" firstResult=\"0\" resultCount=\"0\" searchFreeText=\"false\"></x>");

    // The parameters hold raw pointers to these locals, so the locals must stay alive until
    // written has run.
    std::string text = "chair", context = "c", workspace = "";
    obj__ObjectRef under;
    under.objectID = "cat";
    under.objectTypeID = "Classification";
    params.searchString = &text;
    params.contextID = &context;
    params.workspaceID = &workspace;
    params.searchUnder = &under;
    // The 4 appears twice and the list is not sorted, so sorting or dropping duplicates would
    // break the comparisons below.
    params.searchTypes = {4, 1, 4};
    params.caseSensitive = true;
    params.firstResult = 20;
    params.resultCount = 10;
    const std::string out = written(params);
    EXPECT_EQ(out, "<x caseSensitive=\"true\" firstResult=\"20\" resultCount=\"10\" searchFreeText=\"false\">"
                   "<contextID>c</contextID><searchString>chair</searchString><workspaceID></workspaceID>"
                   "<searchUnder objectTypeID=\"Classification\"><objectID>cat</objectID></searchUnder>"
                   "<searchTypes>4</searchTypes><searchTypes>1</searchTypes><searchTypes>4</searchTypes></x>");
    Reader r;
    // Reading the written text in strict mode shows that the writer emits everything the strict
    // reader demands.
    const obj__SearchParameters* back = r.read<obj__SearchParameters>(out, true);
    ASSERT_NE(back, nullptr) << r.error;
    EXPECT_EQ(back->searchTypes, (std::vector<int>{4, 1, 4}));
    EXPECT_EQ(back->searchUnder->objectID, "cat");
    EXPECT_EQ(back->resultCount, 10);

    // All four attributes are here, so a row built on this string can fail only through its child
    // elements.
    const std::string attributes = "caseSensitive=\"0\" firstResult=\"0\" resultCount=\"5\" searchFreeText=\"1\"";
    // A row holds a label, a reader, the XML, the error in strict mode and the error outside it. A
    // missing element gives SOAP_OCCURS and a missing attribute SOAP_REQUIRED, both in strict mode
    // only. Text that does not convert fails in both modes: -2147483649 is one below the smallest
    // 32-bit int.
    soapobj::expectErrorsByMode({
        {"no search types", reading<obj__SearchParameters>(), "<x " + attributes + "><searchString/></x>",
         SOAP_OCCURS, SOAP_OK},
        {"empty element", reading<obj__SearchParameters>(), "<x " + attributes + "/>", SOAP_OCCURS, SOAP_OK},
        {"one search type", reading<obj__SearchParameters>(), "<x " + attributes + "><searchTypes>2</searchTypes></x>",
         SOAP_OK, SOAP_OK},
        {"without resultCount", reading<obj__SearchParameters>(),
         "<x caseSensitive=\"0\" firstResult=\"0\" searchFreeText=\"1\"><searchTypes>2</searchTypes></x>",
         SOAP_REQUIRED, SOAP_OK},
        {"search type typed as a date", reading<obj__SearchParameters>(),
         "<x " + attributes + "><searchTypes xsi:type=\"xsd:date\">2</searchTypes></x>", SOAP_TYPE, SOAP_TYPE},
        {"search type beyond 32 bits", reading<obj__SearchParameters>(),
         "<x " + attributes + "><searchTypes>-2147483649</searchTypes></x>", SOAP_TYPE, SOAP_TYPE},
        {"search type not a number", reading<obj__SearchParameters>(), "<x " + attributes + "><searchTypes>all</searchTypes></x>",
         SOAP_TYPE, SOAP_TYPE},
    });
}

TEST(ObjSearch, ResultsAndPathsReadTheirObjectDetailsInOrder) {
    Reader r;
    // Nesting decides who owns a status: the outer one belongs to the path, the inner ones to its
    // object details. The empty second value still takes a place in the array.
    const obj__ObjectPathArray* paths = r.read<obj__ObjectPathArray>(
        "<x><value><status>s</status><objects><status>root</status><defaultTemplate xsi:nil=\"true\"/></objects>"
        "<objects><status>leaf</status><defaultTemplate xsi:nil=\"true\"/></objects></value><value/></x>");
    ASSERT_NE(paths, nullptr) << r.error;
    ASSERT_EQ(paths->value.size(), 2u);
    EXPECT_EQ(*paths->value[0]->status, "s");
    ASSERT_EQ(paths->value[0]->objects.size(), 2u);
    EXPECT_EQ(paths->value[0]->objects[1]->status, "leaf");
    EXPECT_EQ(paths->value[1]->status, nullptr);
    EXPECT_TRUE(paths->value[1]->objects.empty());

    const obj__SearchResult* result = r.read<obj__SearchResult>(
        "<x><objects><status>a</status></objects><objects xsi:nil=\"true\"/><objects><status>b</status></objects></x>");
    ASSERT_NE(result, nullptr) << r.error;
    EXPECT_EQ(result->status, nullptr);
    ASSERT_EQ(result->objects.size(), 3u);
    // A nil entry keeps its place as a null pointer, so indexes match the document and a loop over
    // the list must test each entry before using it.
    EXPECT_EQ(result->objects[1], nullptr);
    EXPECT_EQ(result->objects[2]->status, "b");
}

TEST(ObjSearch, ADetailThatContainsItselfIsWrittenOnceInResultsAndPaths) {
    obj__ObjectDetail detail;
    detail.status = "loop";
    // The detail is its own child. A writer that followed this link without a check would never
    // finish; the expected text keeps the status and drops the inner link.
    detail.objectDetail = {&detail};
    const std::string once = "<objects><status>loop</status><defaultTemplate xsi:nil=\"true\"/></objects>";
    obj__SearchResult result;
    result.objects = {&detail};
    EXPECT_EQ(written(result), "<x>" + once + "</x>");
    obj__ObjectPath path;
    path.objects = {&detail, nullptr, &detail};
    // Only a detail nested in itself is dropped, not a repeat beside it, so both entries are
    // written in full. The null between them writes nothing: three entries give two elements.
    EXPECT_EQ(written(path), "<x>" + once + once + "</x>");
}
