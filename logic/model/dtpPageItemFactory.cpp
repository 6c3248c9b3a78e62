/*
 * Lets callers create page items, documents, iterators, command sequences and progress bars
 * without knowing who makes them. One factory is installed for the whole program, and the free
 * functions forward to it. Without a factory they answer null, so each caller has to test the
 * result, and installation must come before the first real use. The search by location is built on
 * top of these functions.
 */
#include "logic/model/dtpPageItemFactory.h"

#include "logic/core/dtpTOVATextIterator.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpPageItem.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/model/dtpTOVACommandSequence.h"
#include "logic/model/dtpTOVAProgressBar.h"

namespace {
// Returns a reference to the pointer itself, so install can replace it through the call. It starts
// as null.
dtpPageItemFactory*& slot() {
    static dtpPageItemFactory* factory = nullptr;
    return factory;
}
}  // namespace

// Hands back the factory installed before, so a caller can put it back later: the first install
// returns null, a second one returns the first factory. Nothing is deleted here, so a factory must
// outlive its time in the slot; null takes it out.
dtpPageItemFactory* dtpPageItemFactory::install(dtpPageItemFactory* factory) {
    dtpPageItemFactory* previous = slot();
    slot() = factory;
    return previous;
}

dtpPageItemFactory* dtpPageItemFactory::installed() { return slot(); }

// These defaults answer null, just as the free functions do without a factory, so callers have a
// single case to handle for something that cannot be made.
std::unique_ptr<dtpPageItem> dtpPageItemFactory::createPageItemFromIDString(dtpDocument&, const std::wstring&) {
    return nullptr;
}
std::unique_ptr<dtpDocument> dtpPageItemFactory::openDocument(const std::wstring&, bool) { return nullptr; }
std::unique_ptr<dtpTOVACommandSequence> dtpPageItemFactory::createCommandSequence(const char*, bool) {
    return nullptr;
}
std::unique_ptr<dtpTOVAProgressBar> dtpPageItemFactory::createProgressBar(const std::wstring&) { return nullptr; }
std::unique_ptr<dtpTOVATextIterator> dtpPageItemFactory::createTextIterator(dtpPageItemTextHelper&) { return nullptr; }

std::unique_ptr<dtpPageItem> createPageItemFromIDData(const dtpPageItemIDData& item, std::int32_t kind) {
    dtpPageItemFactory* factory = slot();
    return factory ? factory->createPageItemFromIDData(item, kind) : nullptr;
}

std::unique_ptr<dtpPageItem> createTableFrameItem(const dtpPageItemHelper& helper) {
    const dtpPageItemIDData frame = helper.getFrameUIDRef();
    // The helper may name no frame, or name the item itself as the frame. Both give null, so a
    // caller never gets a second item over the one it started from.
    if (!frame.isSet() || frame == helper.getItemIDData())
        return nullptr;
    return createPageItemFromIDData(frame);
}

std::unique_ptr<dtpPageItemIterator> createDocumentItemIterator(const dtpPageItemIteratorOptions& options,
                                                               dtpDocument& document) {
    dtpPageItemFactory* factory = slot();
    // A document without helper gives null even when a factory is installed.
    if (!factory || !document.getDocumentHelper())
        return nullptr;
    return factory->createDocumentItemIterator(options, document);
}

std::unique_ptr<dtpPageItemIterator> createDocumentRefItemIterator(const dtpPageItemIteratorOptions& options,
                                                                  dtpPageItem& item) {
    // Only the factory is tested here; unlike the document iterator above, the item is handed on
    // without a look at its helper.
    dtpPageItemFactory* factory = slot();
    return factory ? factory->createDocumentRefItemIterator(options, item) : nullptr;
}

std::unique_ptr<dtpPageItemIterator> createChildItemIterator(const dtpPageItemIteratorOptions& options,
                                                            dtpPageItem& item) {
    dtpPageItemFactory* factory = slot();
    return factory ? factory->createChildItemIterator(options, item) : nullptr;
}

std::unique_ptr<dtpDocument> getDocument(dtpPageItem& item) {
    dtpPageItemFactory* factory = slot();
    return factory ? factory->getDocument(item) : nullptr;
}

std::unique_ptr<dtpPageItem> createPageItemTextNew() {
    dtpPageItemFactory* factory = slot();
    return factory ? factory->createPageItemTextNew() : nullptr;
}

std::unique_ptr<dtpPageItem> createPageItemAssetNew() {
    dtpPageItemFactory* factory = slot();
    return factory ? factory->createPageItemAssetNew() : nullptr;
}

std::unique_ptr<dtpPageItem> createPageItemFromIDString(dtpDocument& document, const std::wstring& uid) {
    dtpPageItemFactory* factory = slot();
    return factory ? factory->createPageItemFromIDString(document, uid) : nullptr;
}

std::unique_ptr<dtpDocument> openDocument(const std::wstring& path, bool withoutWindow) {
    dtpPageItemFactory* factory = slot();
    return factory ? factory->openDocument(path, withoutWindow) : nullptr;
}

std::unique_ptr<dtpTOVACommandSequence> createCommandSequence(const char* nameKey, bool abortable) {
    dtpPageItemFactory* factory = slot();
    return factory ? factory->createCommandSequence(nameKey, abortable) : nullptr;
}

std::unique_ptr<dtpTOVAProgressBar> createProgressBar(const std::wstring& title) {
    dtpPageItemFactory* factory = slot();
    return factory ? factory->createProgressBar(title) : nullptr;
}

std::unique_ptr<dtpTOVATextIterator> createTextIterator(dtpPageItemTextHelper& helper) {
    dtpPageItemFactory* factory = slot();
    return factory ? factory->createTextIterator(helper) : nullptr;
}

// Returns the first match in the iterator's order, which need not be the only item at that point,
// and gives it to the caller to own. An empty layer name accepts items on any layer.
std::unique_ptr<dtpPageItem> findPageItemAtLocation(dtpDocument& document, double x, double y,
                                                    const dtpPageItemIteratorOptions& options,
                                                    const std::wstring& layerName) {
    std::unique_ptr<dtpPageItemIterator> items = createDocumentItemIterator(options, document);
    // The iterator is null without factory or document helper; the search then ends at once with
    // null.
    while (items && items->next()) {
        std::unique_ptr<dtpPageItem> item = items->getPageItem();
        if (item && item->isInItemBox(x, y) && (layerName.empty() || item->getLayerName() == layerName))
            return item;
    }
    return nullptr;
}
