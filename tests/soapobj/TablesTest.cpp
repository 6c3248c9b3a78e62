// Server tables: the table, its columns, rows, cells and extents.
#include "logic/soap/ObjectRetrievalWSTables.h"
#include "logic/soap/ObjectRetrievalWSValues.h"
#include "tests/soapobj/ObjTestSupport.h"

using soapobj::reading;
using soapobj::Reader;
using soapobj::written;

// Checks the XML form of a table and of its dimensions, columns, rows and cells. Single parts are
// written or read on their own to fix their defaults, and a whole table is read, written and read
// again to show that nesting, order and optional parts survive. Optional parts are mostly pointers
// that stay null when absent, but the two cell spans are plain numbers that fall back to 1. The
// last test sets the errors of strict mode beside those outside it.
TEST(ObjTables, CellSpansReadAsOneWhenAbsentAndAreAlwaysWritten) {
    obj__TableCell cell;
    EXPECT_EQ(written(cell), "<x rowSpan=\"1\" colSpan=\"1\" vjust=\"0\" rotation=\"0\" storyDirection=\"0\" "
                             "imageScale=\"0\"><content></content></x>");

    Reader r;
    // The literal is split after the escape because b is a hex digit: in one piece, the compiler
    // would read the single character 0x1B instead of U+0001 followed by b. The numbers 2, 90 and
    // 1 differ, so an attribute stored in the wrong member would show.
    const obj__TableCell* plain = r.read<obj__TableCell>(
        "<x vjust=\"2\" rotation=\"90\" storyDirection=\"1\" imageScale=\"3\"><content>a\x01" "b</content></x>");
    ASSERT_NE(plain, nullptr) << r.error;
    EXPECT_EQ(plain->rowSpan, 1);
    EXPECT_EQ(plain->colSpan, 1);
    EXPECT_EQ(plain->vjust, 2);
    EXPECT_EQ(plain->rotation, 90);
    EXPECT_EQ(plain->storyDirection, 1);
    EXPECT_EQ(plain->content, "a\x01" "b");  // the table model, not the binding, drops U+0001

    // The default of 1 fills in for a missing span only. A span sent as 0 is not corrected, so
    // code that uses spans must cope with 0 itself.
    const obj__TableCell* spanning =
        r.read<obj__TableCell>("<x rowSpan=\"3\" colSpan=\"0\" vjust=\"0\" rotation=\"0\" storyDirection=\"0\" "
                               "imageScale=\"0\"><content/></x>");
    ASSERT_NE(spanning, nullptr);
    EXPECT_EQ(spanning->rowSpan, 3);
    EXPECT_EQ(spanning->colSpan, 0);  // kept as sent
    // The 26 characters compared end right after the colSpan attribute, which shows that the 0 is
    // also written back as 0.
    EXPECT_EQ(written(*spanning).substr(0, 26), "<x rowSpan=\"3\" colSpan=\"0\"");

    // A cell made by the context gets the same spans as one built by hand.
    const obj__TableCell* defaulted = r.read<obj__TableCell>("<x/>");
    ASSERT_NE(defaulted, nullptr);
    EXPECT_EQ(defaulted->rowSpan, 1);
    obj__TableCell reset;
    // Set to 5 first, so that the 1 found afterwards can come only from soap_default and not from
    // the constructor.
    reset.rowSpan = 5;
    // The spans must return to 1, not to the 0 that the other cell numbers start with. The
    // constructor and this reset have to agree, or a cell would depend on how it was made.
    reset.soap_default(nullptr);
    EXPECT_EQ(reset.rowSpan, 1);
    EXPECT_EQ(reset.colSpan, 1);
}

TEST(ObjTables, ATableRoundTripsWithItsColumnsRowsCellsAndReferences) {
    Reader r;
    // Full and bare parts are mixed: the second column is empty, the second row has only
    // keepWithNext, and the cell has a rowSpan but no colSpan. All of this passes the strict read
    // below, so these gaps are allowed.
    const std::string element =
        "<x><tableType>price</tableType>"
        "<width size=\"120.5\" unit=\"1\"/>"
        "<columns><width size=\"40\" unit=\"1\" noGrow=\"true\"/><columnTypeID>c1</columnTypeID></columns>"
        "<columns/>"
        "<rows keepWithNext=\"1\" type=\"99\"><height size=\"8\" unit=\"1\"/>"
        "<cells rowSpan=\"2\" vjust=\"1\" rotation=\"0\" storyDirection=\"0\" imageScale=\"0\"><content>A</content>"
        "<references objectTypeID=\"Product\" startPos=\"0\" endPos=\"1\"><objectID>p1</objectID></references>"
        "<textStyle>Body</textStyle></cells></rows>"
        "<rows keepWithNext=\"false\"/>"
        "<mountPlugin>paginate</mountPlugin><strokeDrawingOrder>2</strokeDrawingOrder>"
        "<includeRulesInWidth>true</includeRulesInWidth></x>";
    const obj__ComplexTable* table = r.read<obj__ComplexTable>(element, true);
    ASSERT_NE(table, nullptr) << r.error;
    EXPECT_EQ(table->tableType, "price");
    ASSERT_NE(table->width, nullptr);
    EXPECT_EQ(table->width->size, 120.5);
    // A null noGrow means that the attribute was not sent, which differs from a sent false. Test
    // the pointer before reading the value.
    EXPECT_EQ(table->width->noGrow, nullptr);
    EXPECT_EQ(table->height, nullptr);
    ASSERT_EQ(table->columns.size(), 2u);
    ASSERT_NE(table->columns[0]->width->noGrow, nullptr);
    EXPECT_TRUE(*table->columns[0]->width->noGrow);
    ASSERT_EQ(table->rows.size(), 2u);
    EXPECT_TRUE(table->rows[0]->keepWithNext);
    ASSERT_NE(table->rows[0]->type, nullptr);
    // The type is an optional int and 99 is kept as sent. The second row has no type and gives
    // null, not 0.
    EXPECT_EQ(*table->rows[0]->type, 99);
    EXPECT_EQ(table->rows[1]->type, nullptr);
    const obj__TableCell* cell = table->rows[0]->cells.at(0);
    EXPECT_EQ(cell->rowSpan, 2);
    EXPECT_EQ(cell->colSpan, 1);
    EXPECT_EQ(*cell->textStyle, "Body");
    ASSERT_EQ(cell->references.size(), 1u);
    EXPECT_EQ(*cell->references[0]->objectID, "p1");
    EXPECT_EQ(*table->mountPlugin, "paginate");
    EXPECT_EQ(table->mountPluginData, nullptr);
    EXPECT_EQ(table->strokeDrawingOrder, 2);
    EXPECT_TRUE(table->includeRulesInWidth);

    // Written and read again: the same text, so nothing was lost or added.
    const std::string once = written(*table);
    // The first written text need not equal the input: the cell's colSpan of 1 was not sent but is
    // written, and keepWithNext sent as 1 comes out as true. Comparing the second written text
    // with the first leaves such differences aside.
    const obj__ComplexTable* again = r.read<obj__ComplexTable>(once, true);
    ASSERT_NE(again, nullptr) << r.error;
    EXPECT_EQ(written(*again), once);
    EXPECT_NE(once.find("<rows keepWithNext=\"false\"></rows>"), std::string::npos) << once;  // no type written
    // Equal positions mean that the first height in the text is the row's, the one with size 8.
    EXPECT_EQ(once.find("<height"), once.find("<height size=\"8\""));  // the table's null height is left out
    EXPECT_EQ(once.find("mountPluginData"), std::string::npos);
}

TEST(ObjTables, DimensionsCarryOnlyAttributes) {
    obj__TableDimension dimension;
    dimension.size = 0.1;
    dimension.unit = 2;
    // The null noGrow leaves no trace, while size and unit are written whatever they hold.
    EXPECT_EQ(written(dimension), "<x size=\"0.10000000000000001\" unit=\"2\"></x>");
    Reader r;
    // The child named size holds 9, but the result stays 3 because only the attribute counts.
    // Outside strict mode such children are skipped whole, here y together with the z inside it.
    const obj__TableDimension* withChildren =
        r.read<obj__TableDimension>("<x size=\"3\" unit=\"1\" noGrow=\"false\"><size>9</size><y><z/></y></x>");
    ASSERT_NE(withChildren, nullptr) << r.error;
    EXPECT_EQ(withChildren->size, 3.0);
    ASSERT_NE(withChildren->noGrow, nullptr);
    EXPECT_FALSE(*withChildren->noGrow);
}

TEST(ObjTables, StrictModeAndAttributeConversionFailures) {
    // These are the four attributes a cell must have. The spans are left out because they are
    // optional, which lets one row add a bad rowSpan in front.
    const std::string cellAttributes = "vjust=\"0\" rotation=\"0\" storyDirection=\"0\" imageScale=\"0\"";
    // A child inside a dimension gives SOAP_TAG_MISMATCH, but only in strict mode. The row with a
    // bad stroke order also lacks tableType and the rule flag, yet strict mode reports SOAP_TYPE,
    // so the failed conversion is reported ahead of the missing parts. The empty column passes in
    // both modes because nothing in a column is required.
    soapobj::expectErrorsByMode({
        {"cell without vjust", reading<obj__TableCell>(),
         "<x rotation=\"0\" storyDirection=\"0\" imageScale=\"0\"><content/></x>", SOAP_REQUIRED, SOAP_OK},
        {"cell without content", reading<obj__TableCell>(), "<x " + cellAttributes + "/>", SOAP_OCCURS, SOAP_OK},
        {"cell without spans", reading<obj__TableCell>(), "<x " + cellAttributes + "><content/></x>", SOAP_OK,
         SOAP_OK},
        {"table without strokeDrawingOrder", reading<obj__ComplexTable>(),
         "<x><tableType/><includeRulesInWidth>false</includeRulesInWidth></x>", SOAP_OCCURS, SOAP_OK},
        {"table without tableType", reading<obj__ComplexTable>(),
         "<x><strokeDrawingOrder>1</strokeDrawingOrder><includeRulesInWidth>0</includeRulesInWidth></x>",
         SOAP_OCCURS, SOAP_OK},
        {"row without keepWithNext", reading<obj__TableRow>(), "<x type=\"1\"/>", SOAP_REQUIRED, SOAP_OK},
        {"dimension without unit", reading<obj__TableDimension>(), "<x size=\"1\"/>", SOAP_REQUIRED, SOAP_OK},
        {"dimension with a child", reading<obj__TableDimension>(), "<x size=\"3\" unit=\"1\"><y/></x>",
         SOAP_TAG_MISMATCH, SOAP_OK},
        {"empty column", reading<obj__TableColumn>(), "<x/>", SOAP_OK, SOAP_OK},
        {"row type beyond 32 bits", reading<obj__TableRow>(), "<x keepWithNext=\"true\" type=\"4294967296\"/>",
         SOAP_TYPE, SOAP_TYPE},
        {"span not a number", reading<obj__TableCell>(), "<x rowSpan=\"two\" " + cellAttributes + "><content/></x>",
         SOAP_TYPE, SOAP_TYPE},
        {"noGrow not a bool", reading<obj__TableDimension>(), "<x size=\"1\" unit=\"1\" noGrow=\"yes\"/>", SOAP_TYPE,
         SOAP_TYPE},
        {"stroke order not a number", reading<obj__ComplexTable>(),
         "<x><strokeDrawingOrder>x</strokeDrawingOrder></x>", SOAP_TYPE, SOAP_TYPE},
    });
}
