// The host's page item iterators. The document iterator walks every spread
// page by page (then the master spreads when asked): each item of a spread
// belongs to the page that holds its left edge, containers are entered
// through the group iterator, and the text frames it hands out are followed
// by their tables and inline items. Its list form walks given items as one
// page. The group iterator walks a container's members depth first.
#pragma once

#include "host/Object.h"
#include "logic/indesign/text/inTOVAPageItemTableIterator.h"
#include "logic/tags/dtpPageItemIterator.h"

#include <cstdint>
#include <deque>
#include <vector>

class inTOVADocumentHelper;
namespace host {
class IDocument;
class ISpread;
class ISpreadList;
class IMasterSpreadList;
}  // namespace host

// Whether an item counts under the options; the layer test applies only to
// items lying directly on a page.
bool isWantedItem(const host::UIDRef& item, const dtpPageItemIteratorOptions& options, bool member);

// The items of a spread that belong to one of its pages: those whose left
// edge lies on it, the first page also taking what lies left of it and the
// last what lies right of it. Only items that carry the plug-in's data.
host::UIDList getItemsOnPage(const host::UIDRef& spread, int pageIndex);

class inTOVAPageItemGroupIterator : public dtpPageItemIterator {
public:
    struct Level {
        std::uint64_t fIndex = 0;
        std::vector<host::UIDRef> fMembers;
    };

    explicit inTOVAPageItemGroupIterator(const Options& options);
    ~inTOVAPageItemGroupIterator() override;

    // Walks the container's members; the container itself is not handed out.
    void restart(const host::UIDRef& container);

    bool next() override;
    std::int32_t getSpreadIndex() const override { return 0; }
    std::int32_t getPageIndex() const override { return 0; }
    std::int32_t getTextIndex() const override { return -1; }
    std::unique_ptr<dtpPageItem> getPageItem() override;
    const host::UIDRef& getCurrentItem() const { return fCurrent; }

private:
    void setGroup(const host::UIDRef& container);
    void pushGroupStack();
    void popExhausted();

    const Options* fOptions;
    host::IDataBase* fDataBase = nullptr;
    std::uint64_t fIndex = 0;
    std::vector<host::UIDRef> fMembers;
    host::UIDRef fCurrent;
    std::deque<Level> fStack;
};

class inTOVAPageItemIterator : public dtpPageItemIterator {
public:
    inTOVAPageItemIterator(const inTOVADocumentHelper* documentHelper, const Options& options);
    inTOVAPageItemIterator(const host::IDocument* document, const Options& options);
    // The list form: exactly these items, as one page of one spread.
    inTOVAPageItemIterator(const host::UIDList& items, const Options& options);
    ~inTOVAPageItemIterator() override;

    bool next() override;
    std::int32_t getSpreadIndex() const override { return fSpreadIndex; }
    std::int32_t getPageIndex() const override;
    std::int32_t getTextIndex() const override { return -1; }
    std::unique_ptr<dtpPageItem> getPageItem() override;
    const host::UIDRef& getCurrentItem() const { return fCurrent; }

private:
    void init(const host::IDocument* document);
    void setSpreadData();
    void setPageData();
    bool nextTableItem();
    bool walkingMasters() const { return fSpreadIndex >= fSpreadCount; }

    const Options* fOptions;
    host::InterfacePtr<host::ISpreadList> fSpreadList;
    std::int32_t fSpreadIndex = 0;
    std::int32_t fSpreadCount = 0;
    host::InterfacePtr<host::IMasterSpreadList> fMasterSpreadList;
    std::int32_t fMasterIndex = 0;
    std::int32_t fMasterCount = 1;
    host::InterfacePtr<host::ISpread> fSpread;
    std::int32_t fPageIndex = 0;
    std::int32_t fPageCount = 0;
    host::UIDList fPageItems;
    std::int32_t fItemIndex = 0;
    std::int32_t fItemCount = 0;
    host::UIDRef fCurrent;
    inTOVAPageItemGroupIterator fGroupIterator;
    inTOVAPageItemTableIterator fTableIterator;
    // Pages of the spreads before the current one, counted as the walk
    // passes them; negative once one of them could not be read.
    std::int32_t fPagesBefore = 0;
};
