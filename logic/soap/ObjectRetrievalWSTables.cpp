/*
 * Maps the table classes to XML, from the table through its columns and rows to cells and their
 * extents. There is no logic here beyond the field lists and their flags. The macros are given the
 * field name alone, so renaming a member also changes what is looked for and written in the XML.
 * The values header is included because cells hold obj__Reference pointers, a type that the tables
 * header only declares.
 */
#include "logic/soap/ObjectRetrievalWSTables.h"

#include "logic/soap/ObjectRetrievalWSValues.h"
#include "logic/soap/detail/Message.h"

using namespace qsoap;

// Width, height and both plug-in texts are optional, so code that reads a table has to expect null
// there. Columns and rows may be empty as well.
QSOAP_DEFINE_MESSAGE(obj__ComplexTable, kObjTableTypes + 1, "obj:ComplexTable",
                     QSOAP_ELEMENT(tableType, kRequired),
                     QSOAP_ELEMENT(width),
                     QSOAP_ELEMENT(height),
                     QSOAP_ELEMENT(columns),
                     QSOAP_ELEMENT(rows),
                     QSOAP_ELEMENT(mountPlugin),
                     QSOAP_ELEMENT(mountPluginData),
                     QSOAP_ELEMENT(strokeDrawingOrder, kRequired),
                     QSOAP_ELEMENT(includeRulesInWidth, kRequired))

template <>
struct qsoap::SkipsChildrenAsUnknown<obj__TableDimension> : std::true_type {};

// Keep the specialization above ahead of this definition: C++ wants a template specialized before
// the first use that would instantiate it.
QSOAP_DEFINE_MESSAGE(obj__TableDimension, kObjTableTypes + 2, "obj:TableDimension",
                     QSOAP_ATTRIBUTE(size, kRequired),
                     QSOAP_ATTRIBUTE(unit, kRequired),
                     QSOAP_ATTRIBUTE(noGrow))

QSOAP_DEFINE_MESSAGE(obj__TableColumn, kObjTableTypes + 3, "obj:TableColumn",
                     QSOAP_ELEMENT(width),
                     QSOAP_ELEMENT(columnTypeID))

QSOAP_DEFINE_MESSAGE(obj__TableRow, kObjTableTypes + 4, "obj:TableRow",
                     QSOAP_ATTRIBUTE(keepWithNext, kRequired),
                     QSOAP_ATTRIBUTE(type),
                     QSOAP_ELEMENT(height),
                     QSOAP_ELEMENT(cells),
                     QSOAP_ELEMENT(rowTypeID))

QSOAP_DEFINE_MESSAGE(obj__TableCell, kObjTableTypes + 5, "obj:TableCell",
                     QSOAP_ATTRIBUTE(rowSpan),
                     QSOAP_ATTRIBUTE(colSpan),
                     QSOAP_ATTRIBUTE(vjust, kRequired),
                     QSOAP_ATTRIBUTE(rotation, kRequired),
                     QSOAP_ATTRIBUTE(storyDirection, kRequired),
                     QSOAP_ATTRIBUTE(imageScale, kRequired),
                     QSOAP_ELEMENT(content, kRequired),
                     QSOAP_ELEMENT(textStyle),
                     QSOAP_ELEMENT(backgroupColor),
                     QSOAP_ELEMENT(ruleAbove),
                     QSOAP_ELEMENT(ruleBelow),
                     QSOAP_ELEMENT(ruleLeft),
                     QSOAP_ELEMENT(ruleRight),
                     QSOAP_ELEMENT(references),
                     QSOAP_ELEMENT(processingFlags))
