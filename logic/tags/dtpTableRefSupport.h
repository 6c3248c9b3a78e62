// What the sources of the table tag share: log level tests, the frames of a
// story as page items, and the geometry of a frame.
#pragma once

#include "logic/tags/dtpTableRef.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class dtpPageItemTextHelper;
class dtpPagePlaceData;

namespace dtpTableRefSupport {

constexpr double kTolerance = 1e-5;
inline const char* const kCategory = "dtpTableRef";

bool isLogOn(std::int32_t level, const char* category);

struct Bounds {
    double fLeft = 0.0;
    double fTop = 0.0;
    double fRight = 0.0;
    double fBottom = 0.0;
    bool fOK = false;
};
Bounds boundsOf(dtpPageItem& item);

// The text frame a table is laid out in: the item's own, or, when the item
// stands for a placed table (the story of a table updated through its own
// page item), the frame that holds the table's anchor, kept in `held`. The
// table's width is that frame's, as when the table was placed from it.
dtpPageItem* layoutFrame(dtpPageItem& item, dtpTagPageItem& held);

// The text frames of the helper's story in order; frames that are not text
// page items are left out.
dtpTableRef::PageItems storyFrames(dtpPageItemTextHelper& helper);

// Whether the element is a table tag of the same "TT", "O" and "OT".
bool isSameTable(const dtpXMLElement& tag, const dtpXMLElement& element);

// The page item's table helper; null when it is no table part.
dtpPageItemTableHelper* tableHelperOf(dtpPageItem* item);

// One exchange with the table pagination plug-in of the server.
void tableMounted(const dtpObjectDetailRequest& request, const dtpTableMount::Request& mount,
                  dtpTableMount::Response& response);
// A reply that asks to place a table without rows or columns becomes Error.
// False when it did.
bool checkSuppliedTable(dtpTableMount::Response& response);

// The frame's measures of a table-mount request, in millimetres, and the
// sides of the page it and the next mount are on.
void setRequestFrame(dtpTableMount::Request& request, dtpDocument& document, const dtpPagePlaceData& columns,
                     const Bounds& frame, double frameHeight);

// Points to millimetres through the document helper.
double toMillimetres(dtpDocument& document, double points);

}  // namespace dtpTableRefSupport
