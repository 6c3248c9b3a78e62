// The host's page factory: the model page item of a host item's kind, items
// for frames still to be made, iterators, documents, named command
// sequences and progress bars. Everything it hands out is new and owned by
// the caller. One function per kind in one table makes the model's class
// of the kind with its host helpers.
#pragma once

#include "host/Object.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/model/dtpTOVAProgressBar.h"

#include <memory>
#include <string>

namespace host {
class RangeProgressBar;
}

// The model page item of the host item's kind; none for the null reference
// and, with an error line, for an item of no known kind.
std::unique_ptr<dtpPageItem> createPageItem(const host::UIDRef& item);
// The bounds that item's page item gives after its existence check
// (getBounds(..., false, true)), read through the helper of its kind
// without making the page item; false where that fails or there is none.
bool pageItemBounds(const host::UIDRef& item, double& left, double& top, double& right, double& bottom);

class inTOVAProgressBar : public dtpTOVAProgressBar {
public:
    explicit inTOVAProgressBar(const std::wstring& title);
    ~inTOVAProgressBar() override;

    void setProgress(std::int32_t position) override;
    bool wasCancelled() override;

private:
    std::unique_ptr<host::RangeProgressBar> fBar;
};

class inTOVAPageFactory : public dtpPageItemFactory {
public:
    std::unique_ptr<dtpPageItem> createPageItemFromIDData(const dtpPageItemIDData& item, std::int32_t kind) override;
    std::unique_ptr<dtpPageItemIterator> createDocumentItemIterator(const dtpPageItemIteratorOptions& options,
                                                                   dtpDocument& document) override;
    std::unique_ptr<dtpPageItemIterator> createDocumentRefItemIterator(const dtpPageItemIteratorOptions& options,
                                                                      dtpPageItem& item) override;
    std::unique_ptr<dtpPageItemIterator> createChildItemIterator(const dtpPageItemIteratorOptions& options,
                                                                dtpPageItem& item) override;
    std::unique_ptr<dtpDocument> getDocument(dtpPageItem& item) override;
    std::unique_ptr<dtpPageItem> createPageItemTextNew() override;
    std::unique_ptr<dtpPageItem> createPageItemAssetNew() override;
    std::unique_ptr<dtpPageItem> createPageItemFromIDString(dtpDocument& document, const std::wstring& uid) override;
    std::unique_ptr<dtpDocument> openDocument(const std::wstring& path, bool withoutWindow) override;
    std::unique_ptr<dtpTOVACommandSequence> createCommandSequence(const char* nameKey, bool abortable) override;
    std::unique_ptr<dtpTOVAProgressBar> createProgressBar(const std::wstring& title) override;
    std::unique_ptr<dtpTOVATextIterator> createTextIterator(dtpPageItemTextHelper& helper) override;
};

// Installs the process's host factory and lets the server's export wait show
// its progress in a host progress bar; the plug-in calls it as it starts.
void installHostPageFactory();
