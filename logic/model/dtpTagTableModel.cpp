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
#include "logic/core/dtpTOVATextIterator.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/tags/dtpPageItemTextHelpers.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/model/events/dtpTOVALogicEvent.h"
#include "logic/tags/dtpTagTextItem.h"

namespace {

// The answers of the page item model, installed while the model is linked.
class ModelTagTable final : public dtpTagTableModel {
public:
    // Each unique_ptr from the model is released into the wrapper that the tag code holds, so a
    // change to one of these methods must keep exactly one holder for the object.
    dtpTagPageItem createPageItem(const dtpPageItemIDData& identity) override;
    dtpTagPageItem currentItem(dtpPageItemIterator& iterator) override;
    dtpTagPageItem getOwner(dtpPageItemTableHelper& helper) override;
    dtpTagPageItem getTableFrame(dtpPageItem& item) override;
    dtpTagPageItem firstItem(dtpPageItemTableHelper& helper) override;
    dtpTagPageItem nextItem(dtpPageItemTableHelper& helper) override;
    dtpTagPageItem insertTableFragment(dtpPageItemTextHelper& helper, dtpPageItem& owner, const dtpTable& table,
                                       dtpTableRef& tag, std::int32_t index, std::int32_t endRow, bool flag,
                                       std::int32_t strokeOrder) override;
    dtpTagPageItem createTextFrame() override;
    dtpTagPageItem createAssetFrame() override;
    dtpTagDocument getDocument(dtpPageItem& item) override;
    void addUpdatedItem(dtpPageItem& item) override;
    dtpTagTableItem* tableItem(dtpPageItem* item) override;
    dtpTagTextItem* textItem(dtpPageItem* item) override;
    dtpTagNewFrame* newFrame(dtpPageItem* item) override;
    dtpPageItem* pageItem(dtpTagTextItem* item) override;
    bool getBounds(dtpPageItem& item, double& left, double& top, double& right, double& bottom) override;
    double setBottom(dtpPageItem& item, double bottom) override;
    std::int32_t getPageIndex(dtpPageItem& item) override;
    std::int32_t getSpreadNumber(dtpPageItem& item) override;
    std::wstring getLayerName(dtpPageItem& item) override;
    dtpPageItemIDData getPageItemIDData(dtpPageItem& item) override;
    dtpPageItemTextHelper* getTextHelper(dtpPageItem& item) override;
    void destroy(dtpPageItem& item) override;
    void resetPageItemTableModelIDData(dtpTagTextItem& item, const dtpPageItemIDData& part) override;
    bool measureAsset(dtpPageItem& frame, const dtpAssetDetail& asset, const dtpContextID& context,
                      const dtpWorkspaceID& workspace, double& width, double& height) override;
    bool getAllColumnData(dtpDocument& document, dtpPagePlaceData& data, std::int32_t pageIndex) override;
    void convertDTPToMillimetres(dtpDocument& document, double& value) override;
    double convertMillimetresToPoints(dtpDocument& document, double millimetres) override;
    bool getPasteboardDimensions(dtpDocument& document, double& top, double& left, double& right, double& bottom,
                                 std::int32_t spreadIndex) override;
    const dtpLineStyleMap& getLineStyles(dtpDocument& document) override;
    void fireBeforeTableMount(dtpTable& table) override;
    void firePerformTableMountPlugin(dtpPageItem* frame, dtpMountedTable* table) override;
    void deletePageItem(dtpPageItem* item) override;
    void deleteDocument(dtpDocument* document) override;
    dtpTOVACommandSequence* openCommandSequence(const char* nameKey, bool abortable) override;
    void endCommandSequence(dtpTOVACommandSequence* sequence) override;
    std::int32_t setMark(dtpTOVACommandSequence& sequence) override;
    void rollBackToMark(dtpTOVACommandSequence& sequence, std::int32_t mark) override;
    std::unique_ptr<dtpTOVATextIterator> createTextIterator(dtpPageItemTextHelper& helper) override;
    std::unique_ptr<dtpPageItemIterator> createChildItemIterator(const dtpPageItemIteratorOptions& options,
                                                                 dtpPageItem& item) override;
};

}  // namespace

// The model is a local static, built on the first call and kept until the program ends, so the
// installed pointer outlasts the tag code's ordinary work. Calling this again changes nothing.
void installTagTableModel()
{
    static ModelTagTable model;
    // A model that is already installed stays in place; this one only fills an empty slot.
    if (!dtpTagTableModel::installed())
        dtpTagTableModel::install(&model);
}

// release() gives up the unique_ptr's ownership without deleting, so the returned dtpTagPageItem
// is then the only holder of the pointer. A null from the factory passes through as null.
dtpTagPageItem ModelTagTable::createPageItem(const dtpPageItemIDData& identity)
{
    return dtpTagPageItem(createPageItemFromIDData(identity).release());
}

dtpTagPageItem ModelTagTable::currentItem(dtpPageItemIterator& iterator)
{
    return dtpTagPageItem(iterator.getPageItem().release());
}

dtpTagPageItem ModelTagTable::getOwner(dtpPageItemTableHelper& helper)
{
    return dtpTagPageItem(helper.getOwner().release());
}

// createTableFrameItem takes its helper by reference, so an item without one is answered here with
// an empty result instead of being passed on.
dtpTagPageItem ModelTagTable::getTableFrame(dtpPageItem& item)
{
    const dtpPageItemHelper* helper = item.getPageItemHelper();
    return dtpTagPageItem(helper ? createTableFrameItem(*helper).release() : nullptr);
}

dtpTagPageItem ModelTagTable::firstItem(dtpPageItemTableHelper& helper)
{
    return dtpTagPageItem(helper.firstItem().release());
}

dtpTagPageItem ModelTagTable::nextItem(dtpPageItemTableHelper& helper)
{
    return dtpTagPageItem(helper.nextItem().release());
}

dtpTagPageItem ModelTagTable::insertTableFragment(dtpPageItemTextHelper& helper, dtpPageItem& owner,
                                                  const dtpTable& table, dtpTableRef& tag, std::int32_t index,
                                                  std::int32_t endRow, bool flag, std::int32_t strokeOrder)
{
    return dtpTagPageItem(helper.insertTableFragment(owner, table, tag, index, endRow, flag, strokeOrder).release());
}

dtpTagPageItem ModelTagTable::createTextFrame() { return dtpTagPageItem(createPageItemTextNew().release()); }

dtpTagPageItem ModelTagTable::createAssetFrame() { return dtpTagPageItem(createPageItemAssetNew().release()); }

// The leading :: selects the free function. Without it the name would be found in this class first
// and the method would refer to itself. The same holds for addUpdatedItem, createTextIterator and
// createChildItemIterator.
dtpTagDocument ModelTagTable::getDocument(dtpPageItem& item) { return dtpTagDocument(::getDocument(item).release()); }

// The item is counted in the shared dtpUpdateCounts instance, not in any state of this model,
// which has no fields.
void ModelTagTable::addUpdatedItem(dtpPageItem& item) { ::addUpdatedItem(dtpUpdateCounts::instance(), &item); }


// The cast looks at the object's real type, so it gives null both for a null item and for a page
// item that is not a table item. Callers can use the result as a type test. No ownership moves.
dtpTagTableItem* ModelTagTable::tableItem(dtpPageItem* item) { return dynamic_cast<dtpTagTableItem*>(item); }

dtpTagTextItem* ModelTagTable::textItem(dtpPageItem* item) { return dynamic_cast<dtpTagTextItem*>(item); }

// Gives the new-frame side of a page item, or null when it has none.
dtpTagNewFrame* ModelTagTable::newFrame(dtpPageItem* item)
{
    // A new asset item is asked for its frame object through getTagNewFrame and must be tested
    // first; the plain cast below is for items that are a dtpTagNewFrame themselves.
    if (auto* asset = dynamic_cast<dtpPageItemAssetNew*>(item))
        return asset->getTagNewFrame();
    return dynamic_cast<dtpTagNewFrame*>(item);
}

// The way back from textItem: a cast across to the page item side of the same object. It gives
// null when the text item is not a page item as well, which resetPageItemTableModelIDData has to
// check.
dtpPageItem* ModelTagTable::pageItem(dtpTagTextItem* item) { return dynamic_cast<dtpPageItem*>(item); }

// The first flag is false for plain bounds; the template items' extents pass true there to get
// section-aware ones. measureAsset reads the frame with the same two flags.
bool ModelTagTable::getBounds(dtpPageItem& item, double& left, double& top, double& right, double& bottom)
{
    return item.getBounds(left, top, right, bottom, false, false);
}

// Without a helper nothing is set and the result is 0.0.
double ModelTagTable::setBottom(dtpPageItem& item, double bottom)
{
    dtpPageItemHelper* helper = item.getPageItemHelper();
    return helper ? helper->setBottom(bottom) : 0.0;
}

// Page index -1 stands for an item without a helper, so test for it before using the result as an
// index.
std::int32_t ModelTagTable::getPageIndex(dtpPageItem& item)
{
    dtpPageItemHelper* helper = item.getPageItemHelper();
    return helper ? helper->getPageIndex() : -1;
}

std::int32_t ModelTagTable::getSpreadNumber(dtpPageItem& item) { return item.getSpreadNumber(); }

std::wstring ModelTagTable::getLayerName(dtpPageItem& item) { return item.getLayerName(); }

dtpPageItemIDData ModelTagTable::getPageItemIDData(dtpPageItem& item) { return item.getPageItemIDData(); }

dtpPageItemTextHelper* ModelTagTable::getTextHelper(dtpPageItem& item) { return item.getPageItemTextHelper(); }

// Only calls destroy on the item and does no delete; freeing the object is left to deletePageItem.
void ModelTagTable::destroy(dtpPageItem& item) { item.destroy(); }

// Gives a text item the identity of another table part. A dtpPageItemText does this itself; for
// other kinds the page item helper and the text helper are each told, if present.
void ModelTagTable::resetPageItemTableModelIDData(dtpTagTextItem& item, const dtpPageItemIDData& part)
{
    // The cast is done on the address, so another type gives null here; a cast of the reference
    // would throw instead.
    if (auto* text = dynamic_cast<dtpPageItemText*>(&item)) {
        text->setTableModelIDData(part);
        return;
    }
    if (dtpPageItem* page = pageItem(&item); page && page->getPageItemHelper())
        page->getPageItemHelper()->setPageItemIDData(part);
    // This runs whether or not the page item helper was updated above, because the two helpers are
    // looked up separately.
    if (dtpPageItemTextHelper* helper = item.getPageItemTextHelper())
        helper->resetPageItemTableModelIDData(part);
}

// Finds an asset's natural size by mounting it into the given frame and measuring the frame. Width
// and height are written only when the result is true. The frame is changed on the way: once a
// helper is found it is cleared and gets new data, and no exit restores it.
bool ModelTagTable::measureAsset(dtpPageItem& frame, const dtpAssetDetail& asset, const dtpContextID& context,
                                 const dtpWorkspaceID& workspace, double& width, double& height)
{
    // A frame that is no asset item and an asset item without a helper both end in the same false,
    // before anything is changed.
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
    // The data has to be complete before this line, since the frame and the mount below both
    // receive it.
    frame.setTOVAPageItemData(data);
    // A file that is missing counts as mounted: the frame would measure itself.
    if (!helper->mountAssets({asset}, data, frame.getPageItemHelper(), false, false) ||
        helper->getAssetFilenames().empty())
        return false;
    double left = 0, top = 0, right = 0, bottom = 0;
    // On false the caller's width and height stay untouched, as the edges are held in locals.
    if (!frame.getBounds(left, top, right, bottom, false, false))
        return false;
    // Bounds are edges, not sizes: left 10, top 20, right 110 and bottom 70 give a width of 100
    // and a height of 50.
    width = right - left;
    height = bottom - top;
    return true;
}

// False means either that the document has no helper or that the helper had no answer; data is
// filled by the helper alone.
bool ModelTagTable::getAllColumnData(dtpDocument& document, dtpPagePlaceData& data, std::int32_t pageIndex)
{
    dtpDocumentHelper* helper = document.getDocumentHelper();
    return helper && helper->getAllColumnData(data, pageIndex);
}

// Converts in place; without a document helper the value keeps its old unit.
void ModelTagTable::convertDTPToMillimetres(dtpDocument& document, double& value)
{
    if (dtpDocumentHelper* helper = document.getDocumentHelper())
        helper->convertDTPToMillimetres(value);
}

// Without a helper the number comes back unconverted, so 25.4 stays 25.4.
double ModelTagTable::convertMillimetresToPoints(dtpDocument& document, double millimetres)
{
    dtpDocumentHelper* helper = document.getDocumentHelper();
    return helper ? helper->convertMillimetresToPoints(millimetres) : millimetres;
}

// The edges come in the order top, left, right, bottom, unlike getBounds, which starts with left.
// All four are doubles, so the compiler does not notice a swap.
bool ModelTagTable::getPasteboardDimensions(dtpDocument& document, double& top, double& left, double& right,
                                            double& bottom, std::int32_t spreadIndex)
{
    dtpDocumentHelper* helper = document.getDocumentHelper();
    return helper && helper->getPasteboardDimensions(top, left, right, bottom, spreadIndex);
}

// The result is a reference into the document's data, not a copy; use it only while the document
// is alive and its data unchanged.
const dtpLineStyleMap& ModelTagTable::getLineStyles(dtpDocument& document)
{
    return document.getTOVADocData().fLineStyles;
}

void ModelTagTable::fireBeforeTableMount(dtpTable& table) { dtpTOVALogicEvent::instance().fireBeforeTableMount(table); }

void ModelTagTable::firePerformTableMountPlugin(dtpPageItem* frame, dtpMountedTable* table)
{
    dtpTOVALogicEvent::instance().firePerformTableMountPlugin(frame, table);
}

// The delete stands here because dtpPageItem is a complete type in this place; through a mere
// forward declaration the destructor might not run. Null is allowed.
void ModelTagTable::deletePageItem(dtpPageItem* item) { delete item; }

void ModelTagTable::deleteDocument(dtpDocument* document) { delete document; }

// The caller receives ownership as a raw pointer and must pass it to endCommandSequence to commit,
// which also frees it.
dtpTOVACommandSequence* ModelTagTable::openCommandSequence(const char* nameKey, bool abortable)
{
    return createCommandSequence(nameKey, abortable).release();
}

// end() must come before the delete, because deleting an abortable sequence that was not ended
// undoes its work. The pointer must not be null and is invalid afterwards.
void ModelTagTable::endCommandSequence(dtpTOVACommandSequence* sequence)
{
    sequence->end();
    delete sequence;
}

std::int32_t ModelTagTable::setMark(dtpTOVACommandSequence& sequence) { return sequence.setMark(); }

// A failed setMark can be passed straight in: -1 becomes 4294967295 in the cast, an unknown index,
// for which the sequence does nothing.
void ModelTagTable::rollBackToMark(dtpTOVACommandSequence& sequence, std::int32_t mark)
{
    sequence.rollBackToMark(static_cast<std::uint32_t>(mark));
}

std::unique_ptr<dtpTOVATextIterator> ModelTagTable::createTextIterator(dtpPageItemTextHelper& helper)
{
    return ::createTextIterator(helper);
}

// The iterator keeps a reference to its options, so they must outlive it; a temporary passed here
// would be gone before the first next().
std::unique_ptr<dtpPageItemIterator> ModelTagTable::createChildItemIterator(const dtpPageItemIteratorOptions& options,
                                                                           dtpPageItem& item)
{
    return ::createChildItemIterator(options, item);
}
