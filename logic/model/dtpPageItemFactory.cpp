#include "logic/model/dtpPageItemFactory.h"

#include "logic/model/dtpDocument.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemIterator.h"

namespace {
dtpPageItemFactory*& slot() {
    static dtpPageItemFactory* factory = nullptr;
    return factory;
}
}  // namespace

dtpPageItemFactory* dtpPageItemFactory::install(dtpPageItemFactory* factory) {
    dtpPageItemFactory* previous = slot();
    slot() = factory;
    return previous;
}

dtpPageItemFactory* dtpPageItemFactory::installed() { return slot(); }

dtpPageItemIteratorOptions getDefaultIteratorOptions() {
    return dtpPageItemIteratorOptions(true, true, true, false, false, false, false, false, false, false);
}

std::unique_ptr<dtpPageItem> createPageItemFromIDData(const dtpPageItemIDData& item, std::int32_t kind) {
    dtpPageItemFactory* factory = slot();
    return factory ? factory->createPageItemFromIDData(item, kind) : nullptr;
}

std::unique_ptr<dtpPageItemIterator> createDocumentItemIterator(const dtpPageItemIteratorOptions& options,
                                                               dtpDocument& document) {
    dtpPageItemFactory* factory = slot();
    if (!factory || !document.getDocumentHelper())
        return nullptr;
    return factory->createDocumentItemIterator(options, document);
}

std::unique_ptr<dtpPageItemIterator> createDocumentRefItemIterator(const dtpPageItemIteratorOptions& options,
                                                                  dtpPageItem& item) {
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
