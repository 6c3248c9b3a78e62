// Workflow tasks: dates as attributes, nil dates, flags and variables.
#include "logic/soap/WfmWS.h"
#include "tests/soapsvc/SvcTestSupport.h"

using namespace svctest;

// Checks how workflow tasks, dates, variables and their lists are written to XML and read back, in
// lax and in strict mode. Values go through written() to text and through read() or roundTrip() to
// objects, with the result code in error after each read. Conversion errors show in both modes as
// SOAP_TYPE, while missing required members matter only in strict mode.
class WorkflowTasks : public Reader {};

// Numbers and flags are attributes and appear with their zero values; the two dates become nil
// elements when null, while other unset pointers leave no trace by default.
TEST_F(WorkflowTasks, ATaskWritesNilDatesAndLeavesOutItsUnsetOptionals) {
    wfm__TaskInfo task;
    task.taskID = "T1";
    EXPECT_EQ(written(task),
              "<x priority=\"0\" tovaFlowSpecifics=\"false\" canRelease=\"false\"><taskID>T1</taskID>"
              "<procDescription></procDescription><description></description><tovaDescription></tovaDescription>"
              "<startedBy></startedBy><startDate xsi:nil=\"true\"/><deadline xsi:nil=\"true\"/></x>");
    // With nils asked for, the unset optional elements appear as nil. nodeUserObjectType and
    // plannedPageNumber stay absent because they are attributes, which cannot carry xsi:nil.
    const std::string nils = written(task, true);
    for (const char* member : {"lockedBy", "nodeURL", "nodeName", "publicationName"})
        EXPECT_NE(nils.find(std::string("<") + member + " xsi:nil=\"true\"/>"), std::string::npos) << member;
    EXPECT_EQ(nils.find("nodeUserObjectType"), std::string::npos);
    EXPECT_EQ(nils.find("plannedPageNumber"), std::string::npos);

    auto* back = roundTrip(task);
    ASSERT_EQ(error, SOAP_OK);
    EXPECT_EQ(back->startDate, nullptr);
    EXPECT_EQ(back->deadline, nullptr);
    // The nil dates that lax mode reads as null count as missing in strict mode.
    roundTrip(task, true);
    EXPECT_EQ(error, SOAP_OCCURS);

    wfm__Date start, due;
    start.d = 3;
    start.m = 11;
    start.y = 2026;
    start.h = 9;
    start.tm = 5;
    start.s = 59;
    task.startDate = &start;
    // due keeps its zero fields; a date element full of zeros is still present, so the strict read
    // below accepts the deadline.
    task.deadline = &due;
    std::string type = "page";
    int planned = 12;
    task.nodeUserObjectType = &type;
    task.plannedPageNumber = &planned;
    task.priority = -2;
    task.canRelease = true;
    const std::string full = written(task);
    EXPECT_EQ(full.substr(0, full.find('>') + 1),
              "<x priority=\"-2\" tovaFlowSpecifics=\"false\" canRelease=\"true\" nodeUserObjectType=\"page\" "
              "plannedPageNumber=\"12\">");
    EXPECT_NE(full.find("<startDate d=\"3\" m=\"11\" y=\"2026\" h=\"9\" tm=\"5\" s=\"59\"></startDate>"), std::string::npos);
    back = read<wfm__TaskInfo>(full, true);
    ASSERT_EQ(error, SOAP_OK);
    ASSERT_NE(back->startDate, nullptr);
    EXPECT_EQ(back->startDate->tm, 5);
    EXPECT_EQ(back->startDate->y, 2026);
    ASSERT_NE(back->plannedPageNumber, nullptr);
    EXPECT_EQ(*back->plannedPageNumber, 12);
    EXPECT_EQ(back->lockedBy, nullptr);
}

TEST_F(WorkflowTasks, TaskAttributesConvertStrictlyAndAreRequiredInStrictMode) {
    // These children are complete, so the outcome of each case depends on its attributes alone.
    const std::string texts = "<taskID>T</taskID><procDescription/><description/><tovaDescription/><startedBy/>"
                              "<startDate d=\"1\" m=\"1\" y=\"2027\" h=\"0\" tm=\"0\" s=\"0\"/>"
                              "<deadline d=\"2\" m=\"1\" y=\"2027\" h=\"0\" tm=\"0\" s=\"0\"/>";
    struct Case {
        std::string attributes;
        bool strict;
        int error;
    };
    // 2147483648 is one more than an int can hold and fails, while -2147483648 just fits. That
    // strict row also shows that plannedPageNumber may be left out; the last row fails because it
    // lacks tovaFlowSpecifics.
    const Case cases[] = {
        {"priority=\"5x\" tovaFlowSpecifics=\"0\" canRelease=\"0\"", false, SOAP_TYPE},
        {"priority=\"2147483648\" tovaFlowSpecifics=\"0\" canRelease=\"0\"", false, SOAP_TYPE},
        {"priority=\"-2147483648\" tovaFlowSpecifics=\"0\" canRelease=\"1\"", true, SOAP_OK},
        {"priority=\"1\" tovaFlowSpecifics=\"0\" canRelease=\"yes\"", false, SOAP_TYPE},
        {"priority=\"1\" tovaFlowSpecifics=\"0\" canRelease=\"1\" plannedPageNumber=\"p2\"", false, SOAP_TYPE},
        {"", false, SOAP_OK},
        {"", true, SOAP_REQUIRED},
        {"priority=\"1\" canRelease=\"1\"", true, SOAP_REQUIRED},
    };
    for (const Case& test : cases) {
        const std::string element = "<x " + test.attributes + ">" + texts + "</x>";
        SCOPED_TRACE(element + (test.strict ? " strict" : ""));
        auto* task = read<wfm__TaskInfo>(element, test.strict);
        EXPECT_EQ(error, test.error);
        if (task && test.attributes.empty()) {
            EXPECT_EQ(task->priority, 0);
            EXPECT_FALSE(task->tovaFlowSpecifics);
            EXPECT_FALSE(task->canRelease);
        }
    }
    auto* task = read<wfm__TaskInfo>("<x priority=\"-2147483648\" tovaFlowSpecifics=\"0\" canRelease=\"1\">" + texts + "</x>");
    ASSERT_NE(task, nullptr);
    // 2147483648 does not fit an int, so the smallest int is written as a subtraction and not as a
    // negated literal.
    EXPECT_EQ(task->priority, -2147483647 - 1);
    EXPECT_TRUE(task->canRelease);
}

TEST_F(WorkflowTasks, DatesAreAttributesAndTheirChildrenAreSkipped) {
    // y is 2027 in the attribute and 1999 in a child; the attribute has to win, and the s inside
    // nested must not reach the date either.
    auto* date = read<wfm__Date>("<x d=\"1\" m=\"2\" y=\"2027\" h=\"23\" tm=\"59\" s=\"58\"><min>7</min><y>1999</y><nested><s>1</s></nested></x>", true);
    ASSERT_EQ(error, SOAP_OK);
    EXPECT_EQ(date->d, 1);
    EXPECT_EQ(date->tm, 59);
    EXPECT_EQ(date->y, 2027);
    date = read<wfm__Date>("<x><d>4</d></x>");
    ASSERT_EQ(error, SOAP_OK);
    EXPECT_EQ(date->d, 0);
    EXPECT_EQ(date->y, 0);
    read<wfm__Date>("<x d=\"1\" m=\"2\" y=\"2027\" h=\"23\" s=\"58\"/>", true);
    EXPECT_EQ(error, SOAP_REQUIRED);
    EXPECT_EQ(written(wfm__Date()), "<x d=\"0\" m=\"0\" y=\"0\" h=\"0\" tm=\"0\" s=\"0\"></x>");
}

TEST_F(WorkflowTasks, VariablesReadTheirNumbersOnlyAsIntegerTypes) {
    wfm__Variable variable;
    variable.name = "COMMENT";
    variable.type = 3;
    // marking is a number in the XML, so the letter O goes out as its character code 79.
    variable.marking = 'O';
    EXPECT_EQ(written(variable), "<x><name>COMMENT</name><type>3</type><value></value><description></description>"
                                 "<marking>79</marking></x>");
    struct Case {
        const char* type;
        int error;
    };
    // The declared type is checked as well as the text: 7 marked as a string is refused, while
    // short and int pass, with blanks around the digits allowed. 7.5 is no integer, and 2147483648
    // exceeds an int by one.
    const Case cases[] = {
        {"<type xsi:type=\"xsd:short\">7</type>", SOAP_OK},
        {"<type xsi:type=\"xsd:int\"> 7 </type>", SOAP_OK},
        {"<type xsi:type=\"xsd:string\">7</type>", SOAP_TYPE},
        {"<type>7.5</type>", SOAP_TYPE},
        {"<type>2147483648</type>", SOAP_TYPE},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.type);
        auto* back = read<wfm__Variable>(std::string("<x><name>n</name>") + test.type +
                                         "<value/><description/><marking>-1</marking></x>",
                                         true);
        EXPECT_EQ(error, test.error);
        if (back) {
            EXPECT_EQ(back->type, 7);
            EXPECT_EQ(back->marking, -1);
        }
    }
    read<wfm__Variable>("<x><name>n</name><type>1</type><value/><description/></x>", true);
    EXPECT_EQ(error, SOAP_OCCURS);
}

TEST_F(WorkflowTasks, ListsStatusAndReleasedVariables) {
    auto* list = read<wfm__TaskInfoArray>("<x><status>OK</status></x>", true);
    ASSERT_EQ(error, SOAP_OK);
    EXPECT_TRUE(list->values.empty());
    // Lax mode lets the second task hold nothing but its ID; the nil one before it keeps index 0.
    list = read<wfm__TaskInfoArray>("<x><values xsi:nil=\"true\"/><status>OK</status><values><taskID>T2</taskID></values></x>");
    ASSERT_EQ(error, SOAP_OK);
    ASSERT_EQ(list->values.size(), 2u);
    EXPECT_EQ(list->values[0], nullptr);
    EXPECT_EQ(list->values[1]->taskID, "T2");

    auto* status = read<wfm__TaskInfoStatus>("<x><status>locked by bob</status></x>", true);
    ASSERT_EQ(error, SOAP_OK);
    EXPECT_EQ(status->taskInfo, nullptr);
    // Unlike a task's dates, a null taskInfo is left out instead of being written as nil, and
    // strict mode accepts its absence.
    EXPECT_EQ(written(wfm__TaskInfoStatus()), "<x><status></status></x>");

    std::string comment;
    wfm__VariableArray variables;
    // note points to an empty string, which is a value and not an absent one, so an empty element
    // is written.
    variables.note = &comment;
    EXPECT_EQ(written(variables), "<x><note></note></x>");
}
