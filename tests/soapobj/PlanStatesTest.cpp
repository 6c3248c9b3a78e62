// Plan states of a document's pages and of a publication.
#include "logic/soap/ObjectRetrievalWSPlanStates.h"
#include "tests/soapobj/ObjTestSupport.h"

using soapobj::reading;
using soapobj::Reader;
using soapobj::written;

// Checks how single page entries, lists of them and the plan state response are written and read.
// An entry needs its page number, while state, planID and planPath are pointers that stay null
// when absent. Lists and responses need at least one entry in strict mode, but can be written and
// read leniently without any.
TEST(ObjPlanStates, AnEntryWritesOnlyWhatIsSetAndReadsAbsentOptionalsAsNull) {
    obj__PagePlanState none;
    none.pageNumber = -1;
    EXPECT_EQ(written(none), "<x><pageNumber>-1</pageNumber></x>");

    // As the service client sends them: no state, both texts even when empty.
    obj__PagePlanState sent;
    std::string planID = "plan-7", path;
    sent.pageNumber = 3;
    sent.planID = &planID;
    sent.planPath = &path;
    // path is empty but its pointer is set, so planPath is written as an empty element; the null
    // state leaves no attribute.
    EXPECT_EQ(written(sent), "<x><pageNumber>3</pageNumber><planID>plan-7</planID><planPath></planPath></x>");

    Reader r;
    const obj__PagePlanState* bare = r.read<obj__PagePlanState>("<x><pageNumber>-1</pageNumber></x>", true);
    ASSERT_NE(bare, nullptr) << r.error;
    EXPECT_EQ(bare->state, nullptr);
    EXPECT_EQ(bare->pageNumber, -1);
    EXPECT_EQ(bare->planID, nullptr);
    EXPECT_EQ(bare->planPath, nullptr);

    // planPath comes before pageNumber here, the reverse of the written order, and both are still
    // read.
    const obj__PagePlanState* full =
        r.read<obj__PagePlanState>("<x state=\"3\"><planPath>/a/b</planPath><pageNumber>12</pageNumber></x>");
    ASSERT_NE(full, nullptr) << r.error;
    ASSERT_NE(full->state, nullptr);
    EXPECT_EQ(*full->state, 3);
    EXPECT_EQ(*full->planPath, "/a/b");
    int state = 1;
    sent.state = &state;
    // The opening tag with its state attribute is exactly 13 characters long, so only that part is
    // compared.
    EXPECT_EQ(written(sent).substr(0, 13), "<x state=\"1\">");
}

TEST(ObjPlanStates, ListsNeedAnEntryOnlyInStrictMode) {
    obj__PagePlanStateList empty;
    EXPECT_EQ(written(empty), "<x></x>");
    Reader r;
    // This round trip can only succeed leniently, since the table below has strict mode refuse an
    // empty list.
    const obj__PagePlanStateList* back = r.roundTrip(empty);
    ASSERT_NE(back, nullptr) << r.error;
    EXPECT_TRUE(back->elements.empty());

    // The status between the two entries does not split the list; page 2 is still the second
    // element.
    const obj__GetPlanStateResponse* response = r.read<obj__GetPlanStateResponse>(
        "<x><elements state=\"1\"><pageNumber>1</pageNumber></elements><status>OK</status>"
        "<elements><pageNumber>2</pageNumber></elements></x>",
        true);
    ASSERT_NE(response, nullptr) << r.error;
    EXPECT_EQ(response->status, "OK");
    ASSERT_EQ(response->elements.size(), 2u);
    EXPECT_EQ(response->elements[1]->pageNumber, 2);

    // The strict code comes first, then the lenient one. 2147483648 is one more than a 32-bit int
    // can hold, so it fails as a type error in both modes instead of wrapping.
    soapobj::expectErrorsByMode({
        {"response without entries", reading<obj__GetPlanStateResponse>(), "<x><status>OK</status></x>", SOAP_OCCURS,
         SOAP_OK},
        {"response without status", reading<obj__GetPlanStateResponse>(),
         "<x><elements><pageNumber>1</pageNumber></elements></x>", SOAP_OCCURS, SOAP_OK},
        {"empty list", reading<obj__PagePlanStateList>(), "<x/>", SOAP_OCCURS, SOAP_OK},
        {"entry without page number", reading<obj__PagePlanState>(), "<x><planID>p</planID></x>", SOAP_OCCURS,
         SOAP_OK},
        {"state not a number", reading<obj__PagePlanState>(), "<x state=\"ok\"><pageNumber>1</pageNumber></x>",
         SOAP_TYPE, SOAP_TYPE},
        {"page number beyond 32 bits", reading<obj__PagePlanState>(), "<x><pageNumber>2147483648</pageNumber></x>",
         SOAP_TYPE, SOAP_TYPE},
    });
}
