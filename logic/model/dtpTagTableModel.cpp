// The model's side of what the table tag asks of page items and documents.
#include "logic/tags/dtpTagTableItem.h"

#include "logic/data/dtpPageItemIDData.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemAsset.h"
#include "logic/model/dtpPageItemAssetNew.h"
#include "logic/model/dtpPageItemText.h"
#include "logic/model/dtpPageItemTypeHelpers.h"
#include "logic/model/dtpTOVACommandSequence.h"
#include "logic/tags/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/tags/dtpPageItemTextHelpers.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/model/events/dtpTOVALogicEvent.h"
#include "logic/tags/dtpTagTextItem.h"

// The neutral answers of the helpers' table operations.
std::unique_ptr<dtpPageItem> dtpPageItemTextHelper::insertTableFragment(dtpPageItem&, const dtpTable&, dtpTableRef&,
                                                                        std::int32_t, std::int32_t, bool,
                                                                        std::int32_t)
{
    return nullptr;
}

std::unique_ptr<dtpPageItem> dtpPageItemTableHelper::getOwner() { return nullptr; }

void dtpTagPageItemDeleter::operator()(dtpPageItem* item) const { delete item; }

void dtpTagDocumentDeleter::operator()(dtpDocument* document) const { delete document; }

dtpTagCommandSequence::dtpTagCommandSequence(const char* nameKey, bool abortable)
    : fSequence(createCommandSequence(nameKey, abortable).release())
{
}

dtpTagCommandSequence::~dtpTagCommandSequence()
{
    if (fSequence)
        fSequence->end();
    delete fSequence;
}

std::int32_t dtpTagCommandSequence::setMark() { return fSequence ? fSequence->setMark() : -1; }

void dtpTagCommandSequence::rollBackToMark(std::int32_t mark)
{
    if (fSequence && mark >= 0)
        fSequence->rollBackToMark(static_cast<std::uint32_t>(mark));
}

namespace dtpTagTableModel {

dtpTagPageItem createPageItem(const dtpPageItemIDData& identity)
{
    return dtpTagPageItem(createPageItemFromIDData(identity).release());
}

dtpTagPageItem currentItem(dtpPageItemIterator& iterator) { return dtpTagPageItem(iterator.getPageItem().release()); }

dtpTagPageItem getOwner(dtpPageItemTableHelper& helper) { return dtpTagPageItem(helper.getOwner().release()); }

dtpTagPageItem firstItem(dtpPageItemTableHelper& helper) { return dtpTagPageItem(helper.firstItem().release()); }

dtpTagPageItem nextItem(dtpPageItemTableHelper& helper) { return dtpTagPageItem(helper.nextItem().release()); }

dtpTagPageItem insertTableFragment(dtpPageItemTextHelper& helper, dtpPageItem& owner, const dtpTable& table,
                                   dtpTableRef& tag, std::int32_t index, std::int32_t endRow, bool flag,
                                   std::int32_t strokeOrder)
{
    return dtpTagPageItem(helper.insertTableFragment(owner, table, tag, index, endRow, flag, strokeOrder).release());
}

dtpTagPageItem createTextFrame() { return dtpTagPageItem(createPageItemTextNew().release()); }

dtpTagPageItem createAssetFrame() { return dtpTagPageItem(createPageItemAssetNew().release()); }

dtpTagDocument getDocument(dtpPageItem& item) { return dtpTagDocument(::getDocument(item).release()); }

void addUpdatedItem(dtpPageItem& item) { ::addUpdatedItem(dtpUpdateCounts::instance(), &item); }


dtpTagTableItem* tableItem(dtpPageItem* item) { return dynamic_cast<dtpTagTableItem*>(item); }

dtpTagTextItem* textItem(dtpPageItem* item) { return dynamic_cast<dtpTagTextItem*>(item); }

dtpTagNewFrame* newFrame(dtpPageItem* item)
{
    if (auto* asset = dynamic_cast<dtpPageItemAssetNew*>(item))
        return asset->getTagNewFrame();
    return dynamic_cast<dtpTagNewFrame*>(item);
}

dtpPageItem* pageItem(dtpTagTextItem* item) { return dynamic_cast<dtpPageItem*>(item); }

bool getBounds(dtpPageItem& item, double& left, double& top, double& right, double& bottom)
{
    return item.getBounds(left, top, right, bottom, false, false);
}

double setBottom(dtpPageItem& item, double bottom)
{
    dtpPageItemHelper* helper = item.getPageItemHelper();
    return helper ? helper->setBottom(bottom) : 0.0;
}

std::int32_t getPageIndex(dtpPageItem& item)
{
    dtpPageItemHelper* helper = item.getPageItemHelper();
    return helper ? helper->getPageIndex() : -1;
}

std::int32_t getSpreadNumber(dtpPageItem& item) { return item.getSpreadNumber(); }

std::wstring getLayerName(dtpPageItem& item) { return item.getLayerName(); }

dtpPageItemIDData getPageItemIDData(dtpPageItem& item) { return item.getPageItemIDData(); }

dtpPageItemTextHelper* getTextHelper(dtpPageItem& item) { return item.getPageItemTextHelper(); }

void destroy(dtpPageItem& item) { item.destroy(); }

void resetPageItemTableModelIDData(dtpTagTextItem& item, const dtpPageItemIDData& part)
{
    if (auto* text = dynamic_cast<dtpPageItemText*>(&item)) {
        text->setTableModelIDData(part);
        return;
    }
    if (dtpPageItem* page = pageItem(&item); page && page->getPageItemHelper())
        page->getPageItemHelper()->setPageItemIDData(part);
    if (dtpPageItemTextHelper* helper = item.getPageItemTextHelper())
        helper->resetPageItemTableModelIDData(part);
}

bool measureAsset(dtpPageItem& frame, const dtpAssetDetail& asset, const dtpContextID& context,
                  const dtpWorkspaceID& workspace, double& width, double& height)
{
    auto* assetItem = dynamic_cast<dtpPageItemAsset*>(&frame);
    dtpPageItemAssetHelper* helper = assetItem ? assetItem->getAssetHelper() : nullptr;
    if (!helper)
        return false;
    helper->clear();
    // Mounted at 100 percent, so the frame takes the asset's own size.
    dtpTOVAPageItemDataHolder data = frame.getTOVAPageItemData();
    const double full = 100.0;
    data.setAssetSize(5, &full);
    // The asset's file is found under the context and workspace it was read for.
    data.setContextID(context);
    data.setWorkspaceID(workspace);
    frame.setTOVAPageItemData(data);
    // A file that is missing counts as mounted: the frame would measure itself.
    if (!helper->mountAssets({asset}, data, frame.getPageItemHelper(), false, false) ||
        helper->getAssetFilenames().empty())
        return false;
    double left = 0, top = 0, right = 0, bottom = 0;
    if (!frame.getBounds(left, top, right, bottom, false, false))
        return false;
    width = right - left;
    height = bottom - top;
    return true;
}

bool getAllColumnData(dtpDocument& document, dtpPagePlaceData& data, std::int32_t pageIndex)
{
    dtpDocumentHelper* helper = document.getDocumentHelper();
    return helper && helper->getAllColumnData(data, pageIndex);
}

void convertDTPToMillimetres(dtpDocument& document, double& value)
{
    if (dtpDocumentHelper* helper = document.getDocumentHelper())
        helper->convertDTPToMillimetres(value);
}

double convertMillimetresToPoints(dtpDocument& document, double millimetres)
{
    dtpDocumentHelper* helper = document.getDocumentHelper();
    return helper ? helper->convertMillimetresToPoints(millimetres) : millimetres;
}

bool getPasteboardDimensions(dtpDocument& document, double& top, double& left, double& right, double& bottom,
                             std::int32_t spreadIndex)
{
    dtpDocumentHelper* helper = document.getDocumentHelper();
    return helper && helper->getPasteboardDimensions(top, left, right, bottom, spreadIndex);
}

const dtpLineStyleMap& getLineStyles(dtpDocument& document) { return document.getTOVADocData().fLineStyles; }

void fireBeforeTableMount(dtpTable& table) { dtpTOVALogicEvent::instance().fireBeforeTableMount(table); }

void firePerformTableMountPlugin(dtpPageItem* frame, dtpMountedTable* table)
{
    dtpTOVALogicEvent::instance().firePerformTableMountPlugin(frame, table);
}

}  // namespace dtpTagTableModel
