// The table side of the text item's passes: tables are tags (TOVATABLE) in
// the story whose frames are table page items. What needs the table tag's
// own operations answers the neutral value until that tag is built here.
#include "logic/model/dtpPageItemText.h"

#include "logic/data/dtpFrameUpdateData.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/tags/dtpPageItemTextHelpers.h"
#include "logic/tags/dtpRef.h"

std::unique_ptr<dtpRef> dtpPageItemText::createTableTag(const dtpPlaceData&) { return nullptr; }

void dtpPageItemText::bringTableFramesAlong(dtpRef&) {}

std::unique_ptr<dtpPageItem> dtpPageItemText::findSplitTable(double, std::int32_t& count) {
    count = 0;
    return nullptr;
}

bool dtpPageItemText::testTableSplit(double* splitY, double oldBottom, bool) {
    std::int32_t count = 0;
    std::unique_ptr<dtpPageItem> table = findSplitTable(*splitY, count);
    if (!table)
        return testTextSplit(*splitY, oldBottom);
    return true;
}

bool dtpPageItemText::continueTableInPart(dtpPageItemText&) { return true; }

bool dtpPageItemText::isServerTableEmpty(dtpFrameUpdateData&, dtpAttributeUpdateData&, const dtpFrameUpdateKey&) {
    return true;
}
