// A frame marked as mounted into a plan cell, as the placement engine leaves
// it: its place tag, its placed position and its page item data.
#pragma once

#include "host/Database.h"
#include "host/Layout.h"
#include "host/Builder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemHelper.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/model/dtpPageItemFactory.h"

#include <string>

namespace mountedcells {

// A new frame on the first page, mounted from the planned page's cell for
// P-DRILL in CTX-EN and WS-MAIN, with its lock flag as given.
inline host::UID mountedFrame(host::IDataBase* db, const std::wstring& plannedPage, const std::wstring& cell,
                              double left, bool locked)
{
    const host::UID frame = host::AddFrame(db, 0, {left, 10, left + 40, 50});
    dtpPlaceData data;
    data.addObjectPlace(dtpTOVAObjectRef(L"P-DRILL", L"Product"));
    data.fAssetRef = dtpTOVAObjectRef(plannedPage, L"Planned Page");
    data.fPlacedColumn.fLeft = left;
    data.fPlacedColumn.fRight = left + 40;
    data.fPlacedColumn.fBottom = 50;
    data.fPlacedColumn.fColumnID = cell;
    const host::UIDRef ref(db, frame);
    std::unique_ptr<dtpPageItem> item = createPageItem(ref);
    inTOVADocumentHelper(host::LayoutUtils::GetDocument(db)).markPlacedItemsDefault(data, {item.get()}, {});
    item = createPageItem(ref);
    item->getPageItemHelper()->setPlaceDataHolder(dtpPlacedPosition(data, 0, 0));
    dtpTOVAPageItemDataHolder holder = item->getTOVAPageItemData();
    holder.setWorkspaceID(dtpWorkspaceID(L"WS-MAIN"));
    holder.setContextID(dtpContextID(L"CTX-EN"));
    item->setTOVAPageItemData(holder);
    item->setILFlag(locked);
    return frame;
}

inline bool isLocked(host::IDataBase* db, host::UID frame)
{
    std::unique_ptr<dtpPageItem> item = createPageItem(host::UIDRef(db, frame));
    return item && item->getILFlag();
}

}  // namespace mountedcells
