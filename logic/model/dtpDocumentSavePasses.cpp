// The document save's passes over every page item.
#include "logic/core/dtpXMLElement.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"

namespace {

// Every item, on pages and master spreads, containers and their members.
const dtpPageItemIteratorOptions kAllItems(true, true, true, true, true, false, true, true, false, false);

}  // namespace

// Does nothing by default, so the document pass can call it on each item without asking for its
// type.
void dtpPageItem::prepareForSave(const dtpXMLElement&) {}

bool dtpPageItem::applyItemValues(const dtpXMLElement&) { return true; }

void dtpDocument::prepareItemsForSave(const dtpXMLElement& record)
{
    std::unique_ptr<dtpPageItemIterator> iterator = createDocumentItemIterator(kAllItems, *this);
    while (iterator && iterator->next())
        if (std::unique_ptr<dtpPageItem> item = iterator->getPageItem())
            item->prepareForSave(record);
}

// The item call stands left of the &&, so a false from one item does not keep later items from
// being called. The result is true only if no call returned false, which also holds when there is
// no iterator or no item.
bool dtpDocument::applyItemValues(const dtpXMLElement& record)
{
    bool all = true;
    std::unique_ptr<dtpPageItemIterator> iterator = createDocumentItemIterator(kAllItems, *this);
    while (iterator && iterator->next())
        if (std::unique_ptr<dtpPageItem> item = iterator->getPageItem())
            all = item->applyItemValues(record) && all;
    return all;
}
