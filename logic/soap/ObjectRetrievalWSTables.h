// ObjectRetrievalWS: a server table with its columns, rows, cells and extents.
#pragma once

#include "logic/soap/SoapTypes.h"

// Describes a server table as a tree: the table points to its columns and rows, a row to its
// cells, and a cell to the references inside its text. One extent type serves table width and
// height, column width and row height. Optional single values are pointers that start null, so
// absent differs from zero, false or empty text. obj__Reference is only declared here, so code
// that looks inside one needs the values header too.
class obj__Reference;
class obj__TableDimension;
class obj__TableColumn;
class obj__TableRow;
class obj__TableCell;

class obj__ComplexTable {
public:
    std::string tableType;
    // Null when the table states no width; test it before reading size or unit.
    obj__TableDimension* width = nullptr;
    obj__TableDimension* height = nullptr;
    std::vector<obj__TableColumn*> columns;
    std::vector<obj__TableRow*> rows;
    std::string* mountPlugin = nullptr;
    std::string* mountPluginData = nullptr;
    int strokeDrawingOrder = 0;
    bool includeRulesInWidth = false;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__ComplexTable)
};
QSOAP_MESSAGE_FUNCTIONS(obj__ComplexTable)

// Attributes only.
class obj__TableDimension {
public:
    double size = 0;          // attribute
    int unit = 0;             // attribute
    // Has three states: null for not sent, or a pointer to true or false.
    bool* noGrow = nullptr;   // attribute
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__TableDimension)
};
QSOAP_MESSAGE_FUNCTIONS(obj__TableDimension)

class obj__TableColumn {
public:
    obj__TableDimension* width = nullptr;
    std::string* columnTypeID = nullptr;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__TableColumn)
};
QSOAP_MESSAGE_FUNCTIONS(obj__TableColumn)

class obj__TableRow {
public:
    bool keepWithNext = false;  // attribute
    // A null pointer is a further case to handle before comparing with 1 or 99.
    int* type = nullptr;        // attribute: 1 header, 99 footer, else body
    obj__TableDimension* height = nullptr;
    std::vector<obj__TableCell*> cells;
    std::string* rowTypeID = nullptr;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__TableRow)
};
QSOAP_MESSAGE_FUNCTIONS(obj__TableRow)

class obj__TableCell {
public:
    // Spans are held by value: absent reads as 1, and they are always written.
    int rowSpan = 1;         // attribute
    int colSpan = 1;         // attribute
    int vjust = 0;           // attribute
    int rotation = 0;        // attribute
    int storyDirection = 0;  // attribute
    int imageScale = 0;      // attribute
    // Required, unlike the style, colour and rule texts below, which stay null when absent.
    std::string content;
    std::string* textStyle = nullptr;
    std::string* backgroupColor = nullptr;
    std::string* ruleAbove = nullptr;
    std::string* ruleBelow = nullptr;
    std::string* ruleLeft = nullptr;
    std::string* ruleRight = nullptr;
    std::vector<obj__Reference*> references;
    std::string* processingFlags = nullptr;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__TableCell)
};
QSOAP_MESSAGE_FUNCTIONS(obj__TableCell)
