#include "logic/tags/dtpTablePageAdapter.h"

#include "logic/tags/dtpTableRef.h"

bool dtpTablePageAdapter::init(dtpPageItem*, const std::int32_t*, bool) { return false; }

dtpTable dtpTablePageAdapter::processMountedTable(dtpPageItem*, bool, const std::int32_t*) { return dtpTable(); }

const dtpTable& dtpTableRef::processMountedTableWithDefaults(dtpTable& table, dtpPageItem* part, bool fitToRows,
                                                             const std::int32_t* rowLimit)
{
    dtpTablePageAdapter adapter(*this);
    table = adapter.processMountedTable(part, fitToRows, rowLimit);
    return table;
}
