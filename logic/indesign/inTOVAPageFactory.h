// The host's page factory: the model page item of a host item's kind, items
// for frames still to be made, iterators, documents, named command
// sequences and progress bars. Everything it hands out is new and owned by
// the caller. Kinds whose model classes have not landed are built as shells
// (inTOVAShellPageItem): one function per kind in one table, so a landed
// class replaces its shell in that function alone.
#pragma once

#include "host/Object.h"
#include "logic/model/dtpPageItem.h"
#include "logic/tags/dtpPageItemFactory.h"
#include "logic/model/dtpTOVAProgressBar.h"

#include <memory>
#include <string>

class dtpPageItemTextHelper;
class inTOVAPageItemTextNewHelper;
namespace host {
class RangeProgressBar;
}

enum class inTOVAPageItemKind { kText, kMultiState, kButton, kAsset, kTable, kGroup };

// A page item of a kind whose model class is still to come: the base item
// with the kind's type name and, for text, its text helper.
class inTOVAShellPageItem : public dtpPageItem {
public:
    inTOVAShellPageItem(inTOVAPageItemKind kind, std::unique_ptr<dtpPageItemHelper> helper,
                        std::unique_ptr<dtpPageItemTextHelper> textHelper = nullptr);
    ~inTOVAShellPageItem() override;

    inTOVAPageItemKind getKind() const { return fKind; }
    std::string getTypeName() const override;
    dtpPageItemTextHelper* getPageItemTextHelper() override;

protected:
    void setTextHelper(std::unique_ptr<dtpPageItemTextHelper> textHelper);

private:
    inTOVAPageItemKind fKind;
    std::unique_ptr<dtpPageItemTextHelper> fTextHelper;
};

// A text frame still to be made: set its document, layer and place, then
// create it once; it then answers the new frame's helpers.
class inTOVAShellTextNew : public inTOVAShellPageItem {
public:
    inTOVAShellTextNew();
    ~inTOVAShellTextNew() override;

    void setDocument(dtpDocument& document);
    void setLayer(const std::wstring& layerName, bool create);
    // Top-left corner with right and bottom, in pasteboard coordinates.
    void setLocation(double left, double top, double right, double bottom);
    void setFromPageItem(dtpPageItem& item);
    bool create();

private:
    std::unique_ptr<inTOVAPageItemTextNewHelper> fNewHelper;
};

// The model page item of the host item's kind; none for the null reference
// and, with an error line, for an item of no known kind.
std::unique_ptr<dtpPageItem> createPageItem(const host::UIDRef& item);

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
