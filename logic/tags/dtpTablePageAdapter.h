// One question to the table pagination plug-in about a table part already
// placed: the request is built from the part as the host laid it out.
#pragma once

#include "logic/data/dtpTable.h"
#include "logic/place/dtpTableMount.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/tags/dtpTagTableItem.h"

#include <cstdint>

class dtpTableRef;

class dtpTablePageAdapter {
public:
    explicit dtpTablePageAdapter(dtpTableRef& tag) : fTag(tag) {}

    bool init(dtpPageItem* part, const std::int32_t* rowLimit, bool fitToRows);
    // Empty on every failure.
    dtpTable processMountedTable(dtpPageItem* part, bool fitToRows, const std::int32_t* rowLimit);
    // Asks the plug-in with the request; the answer goes to the tag.
    void exchange();

    dtpTableRef& fTag;
    dtpTagDocument fDocument;
    dtpTableMount::Request fRequest;
    dtpObjectDetailRequest fObjectRequest;
    dtpTable fStartingTable;
};
