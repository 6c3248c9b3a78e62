// What the document helper's sources share: a page by index, its bounds in
// pasteboard coordinates, and the document reference the logic events name.
#pragma once

#include "host/Layout.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/indesign/adapter/inTOVAQuery.h"
#include "logic/model/dtpModelTypes.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/events/dtpTOVALogicEvent.h"

#include <vector>

namespace inTOVADocument {

// The page of an index; the null reference outside the list.
inline host::UIDRef pageAt(const host::IPageList& pages, host::IDataBase* db, std::int32_t index) {
    if (index < 0 || index >= pages.GetPageCount())
        return host::UIDRef::gNull;
    return host::UIDRef(db, pages.GetNthPageUID(index));
}

// The bounds of a page or spread in pasteboard coordinates; false (reported
// under the name) without geometry.
inline bool pasteboardBox(const host::UIDRef& object, host::PMRect& box, const char* name,
                          const char* function = __builtin_FUNCTION(), const char* file = __builtin_FILE(),
                          int line = __builtin_LINE()) {
    host::InterfacePtr<host::IGeometry> geometry = queryReported<host::IGeometry>(object, name, function, file, line);
    if (!geometry)
        return false;
    box = geometry->GetBoundingBox();
    host::Geometry::TransformInnerRectToPasteboard(object, box);
    return true;
}

// The host reference of a page item, null without a host helper.
inline host::UIDRef itemRef(const dtpPageItem* item) {
    const auto* helper = item ? dynamic_cast<const inTOVAPageItemHelper*>(item->getPageItemHelper()) : nullptr;
    return helper ? helper->getUIDRef() : host::UIDRef::gNull;
}

// The items' host references bottom to top as they stand in their spreads
// (ties by object ID), items without a host reference left out. Commands
// that copy or move items take them in this order, so that the results keep
// the items' stacking, not the order their records happen to lie in memory
// (a set's order).
std::vector<host::UIDRef> stackedRefs(const dtpPageItemSet& items);

inline dtpTOVALogicEvent::DocumentRef eventDocument(const host::UIDRef& document) {
    return dtpTOVALogicEvent::DocumentRef{document.GetDataBase(), document.GetUID().Get()};
}

}  // namespace inTOVADocument
