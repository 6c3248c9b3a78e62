// Table mount: the report of what was mounted and the server's reply.
#include "logic/soap/ObjectRetrievalWSTableMount.h"
#include "logic/soap/ObjectRetrievalWSTables.h"
#include "tests/soapobj/ObjTestSupport.h"

using soapobj::reading;
using soapobj::Reader;
using soapobj::written;

// Checks the XML form of a table mount report and of the reply to it. A report is written to fix
// its order, five attributes, then the column widths, the row heights and the state, and is read
// from mixed order to show that each list fills correctly. Replies are read to show that the table
// is optional and the action number is kept as it came. The last test separates what fails only in
// strict mode from what fails in both.
TEST(ObjTableMount, TheReportWritesItsAttributesThenBothListsThenTheState) {
    obj__TableMounted mounted;
    EXPECT_EQ(written(mounted), "<x frameWidth=\"0\" frameHeight=\"0\" pageColumnHeight=\"0\" "
                                "mountedOnLeftPage=\"false\" nextMountIsLeftPage=\"false\"><state></state></x>");
    // 0.1 has no exact double form, so it comes out with 17 significant digits, enough to read the
    // same double again. Values such as 60.5 are exact and stay short.
    mounted.colWidths = {40, 60.5};
    mounted.rowHeights = {0.1, 12};
    mounted.state = "part 2";
    mounted.frameWidth = 100.5;
    mounted.frameHeight = 200;
    mounted.pageColumnHeight = 700;
    // Only one of the two flags is set, so a mix-up between them would show in the text.
    mounted.nextMountIsLeftPage = true;
    EXPECT_EQ(written(mounted), "<x frameWidth=\"100.5\" frameHeight=\"200\" pageColumnHeight=\"700\" "
                                "mountedOnLeftPage=\"false\" nextMountIsLeftPage=\"true\">"
                                "<colWidths>40</colWidths><colWidths>60.5</colWidths>"
                                "<rowHeights>0.10000000000000001</rowHeights><rowHeights>12</rowHeights>"
                                "<state>part 2</state></x>");

    // Interleaved lists: each value goes to its own list in document order.
    Reader r;
    // A height comes first and two widths follow the state, so element order does not matter even
    // in strict mode. The xsd:double label agrees with the member's type and is accepted.
    const obj__TableMounted* back = r.read<obj__TableMounted>(
        "<x frameWidth=\"1\" frameHeight=\"2\" pageColumnHeight=\"3\" mountedOnLeftPage=\"1\" "
        "nextMountIsLeftPage=\"0\"><rowHeights>5</rowHeights><colWidths>1</colWidths><rowHeights>6</rowHeights>"
        "<state>s</state><colWidths xsi:type=\"xsd:double\">2</colWidths><colWidths>INF</colWidths></x>",
        true);
    ASSERT_NE(back, nullptr) << r.error;
    // INF is the XML Schema spelling of infinity and reads without error, so code that uses these
    // widths can meet a value that is not finite.
    EXPECT_EQ(back->colWidths, (std::vector<double>{1, 2, INFINITY}));
    EXPECT_EQ(back->rowHeights, (std::vector<double>{5, 6}));
    EXPECT_TRUE(back->mountedOnLeftPage);
    EXPECT_FALSE(back->nextMountIsLeftPage);
}

TEST(ObjTableMount, AnActionTheServerDoesNotNameIsKeptAsSent) {
    Reader r;
    const obj__TableMountedResponse* reply = r.read<obj__TableMountedResponse>(
        "<x action=\"7\"><state>odd</state></x>", true);
    ASSERT_NE(reply, nullptr) << r.error;
    EXPECT_EQ(reply->action, 7);
    // A reply without a table leaves a null pointer, so test it before use, whatever the action
    // says.
    EXPECT_EQ(reply->table, nullptr);

    // The nested table carries what the strict rules for tables ask for: its type, stroke order
    // and rule flag, and keepWithNext on the row.
    const obj__TableMountedResponse* withTable = r.read<obj__TableMountedResponse>(
        "<x action=\"3\"><table><tableType>t</tableType><rows keepWithNext=\"false\"/>"
        "<strokeDrawingOrder>0</strokeDrawingOrder><includeRulesInWidth>false</includeRulesInWidth></table>"
        "<state>next</state></x>",
        true);
    ASSERT_NE(withTable, nullptr) << r.error;
    ASSERT_NE(withTable->table, nullptr);
    EXPECT_EQ(withTable->table->rows.size(), 1u);
    // The table was read before the state, yet the state is written first. The 33 characters
    // compared end exactly where the state element closes.
    EXPECT_EQ(written(*withTable).substr(0, 33), "<x action=\"3\"><state>next</state>");
}

TEST(ObjTableMount, StrictModeAndConversionFailures) {
    // The attributes are split in two so that a row can replace or drop the flags. The sizes end
    // in a space because another attribute is joined directly after them.
    const std::string flags = "mountedOnLeftPage=\"true\" nextMountIsLeftPage=\"false\"";
    const std::string sizes = "frameWidth=\"1\" frameHeight=\"1\" pageColumnHeight=\"1\" ";
    // An empty width is a conversion failure, not a zero. The two flag rows also lack the state,
    // but strict mode still reports SOAP_TYPE, so the bad value is reported ahead of the missing
    // part. 4294967296 is 2 to the power 32; cut to 32 bits it would turn into action 0 unnoticed.
    soapobj::expectErrorsByMode({
        {"without frameHeight", reading<obj__TableMounted>(),
         "<x frameWidth=\"1\" pageColumnHeight=\"1\" " + flags + "><state/></x>", SOAP_REQUIRED, SOAP_OK},
        {"without state", reading<obj__TableMounted>(), "<x " + sizes + flags + "><colWidths>1</colWidths></x>",
         SOAP_OCCURS, SOAP_OK},
        {"flag of 2", reading<obj__TableMounted>(), "<x " + sizes + "mountedOnLeftPage=\"2\"/>", SOAP_TYPE, SOAP_TYPE},
        {"flag yes", reading<obj__TableMounted>(), "<x " + sizes + "mountedOnLeftPage=\"yes\"/>", SOAP_TYPE,
         SOAP_TYPE},
        {"width typed as text", reading<obj__TableMounted>(),
         "<x " + sizes + flags + "><colWidths xsi:type=\"xsd:string\">1</colWidths><state/></x>", SOAP_TYPE,
         SOAP_TYPE},
        {"empty width", reading<obj__TableMounted>(), "<x " + sizes + flags + "><colWidths/><state/></x>", SOAP_TYPE,
         SOAP_TYPE},
        {"reply without action", reading<obj__TableMountedResponse>(), "<x><state/></x>", SOAP_REQUIRED, SOAP_OK},
        {"reply without table", reading<obj__TableMountedResponse>(), "<x action=\"5\"><state/></x>", SOAP_OK,
         SOAP_OK},
        {"action beyond 32 bits", reading<obj__TableMountedResponse>(), "<x action=\"4294967296\"><state/></x>",
         SOAP_TYPE, SOAP_TYPE},
    });
}
