// The creations the model asks of the host binding: model page items of the
// matching kind (text, asset, group, table, button, multi-state) for host
// frames, iterators over a document, a document's items or a container's
// children, the document of a page item, and frames still to be made. The
// host binding installs its factory; without one nothing is made.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class dtpDocument;
class dtpPageItem;
class dtpPageItemIDData;
class dtpPageItemIterator;
class dtpPageItemTextHelper;
class dtpTOVACommandSequence;
class dtpTOVATextIterator;
class dtpTOVAProgressBar;
struct dtpPageItemIteratorOptions;

class dtpPageItemFactory {
public:
    virtual ~dtpPageItemFactory() = default;

    // Kind -1: whatever the host item is; none when it cannot be made.
    virtual std::unique_ptr<dtpPageItem> createPageItemFromIDData(const dtpPageItemIDData& item,
                                                                  std::int32_t kind) = 0;
    // The options record must outlive the iterator.
    virtual std::unique_ptr<dtpPageItemIterator> createDocumentItemIterator(const dtpPageItemIteratorOptions& options,
                                                                           dtpDocument& document) = 0;
    // All items of the item's document.
    virtual std::unique_ptr<dtpPageItemIterator> createDocumentRefItemIterator(
        const dtpPageItemIteratorOptions& options, dtpPageItem& item) = 0;
    // A group's members or a text frame's inline and anchored items; none
    // when the item has neither.
    virtual std::unique_ptr<dtpPageItemIterator> createChildItemIterator(const dtpPageItemIteratorOptions& options,
                                                                        dtpPageItem& item) = 0;
    virtual std::unique_ptr<dtpDocument> getDocument(dtpPageItem& item) = 0;
    // A text frame and a graphic frame still to be made, each with its
    // creation helper.
    virtual std::unique_ptr<dtpPageItem> createPageItemTextNew() = 0;
    virtual std::unique_ptr<dtpPageItem> createPageItemAssetNew() = 0;
    // The item whose UID the text holds in decimal (leading digits only), in
    // the document's database; none by default.
    virtual std::unique_ptr<dtpPageItem> createPageItemFromIDString(dtpDocument& document, const std::wstring& uid);
    virtual std::unique_ptr<dtpDocument> openDocument(const std::wstring& path, bool withoutWindow);
    // Opened at once, named by a message key; none by default.
    virtual std::unique_ptr<dtpTOVACommandSequence> createCommandSequence(const char* nameKey, bool abortable);
    virtual std::unique_ptr<dtpTOVAProgressBar> createProgressBar(const std::wstring& title);
    // The tag iterator over the helper's story; none by default.
    virtual std::unique_ptr<dtpTOVATextIterator> createTextIterator(dtpPageItemTextHelper& helper);

    // Installs a factory (null: none) and answers the one before.
    static dtpPageItemFactory* install(dtpPageItemFactory* factory);
    static dtpPageItemFactory* installed();
};

// Forwards to the installed factory; none without one.
std::unique_ptr<dtpPageItem> createPageItemFromIDData(const dtpPageItemIDData& item, std::int32_t kind = -1);
// None also for a document without a helper.
std::unique_ptr<dtpPageItemIterator> createDocumentItemIterator(const dtpPageItemIteratorOptions& options,
                                                               dtpDocument& document);
std::unique_ptr<dtpPageItemIterator> createDocumentRefItemIterator(const dtpPageItemIteratorOptions& options,
                                                                  dtpPageItem& item);
std::unique_ptr<dtpPageItemIterator> createChildItemIterator(const dtpPageItemIteratorOptions& options,
                                                            dtpPageItem& item);
std::unique_ptr<dtpDocument> getDocument(dtpPageItem& item);
std::unique_ptr<dtpPageItem> createPageItemTextNew();
std::unique_ptr<dtpPageItem> createPageItemAssetNew();
std::unique_ptr<dtpPageItem> createPageItemFromIDString(dtpDocument& document, const std::wstring& uid);
std::unique_ptr<dtpDocument> openDocument(const std::wstring& path, bool withoutWindow);
std::unique_ptr<dtpTOVACommandSequence> createCommandSequence(const char* nameKey, bool abortable);
std::unique_ptr<dtpTOVAProgressBar> createProgressBar(const std::wstring& title);
std::unique_ptr<dtpTOVATextIterator> createTextIterator(dtpPageItemTextHelper& helper);
// The first item, in the document iterator's order, whose box holds the
// point and, unless the layer name is empty, that lies on exactly that layer.
std::unique_ptr<dtpPageItem> findPageItemAtLocation(dtpDocument& document, double x, double y,
                                                    const dtpPageItemIteratorOptions& options,
                                                    const std::wstring& layerName);
