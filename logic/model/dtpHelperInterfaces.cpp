// Out-of-line destructors anchor each of the model's helper interfaces in one
// place; the document helper's also installs how the log records a document.

#include "logic/core/dtpLogDocumentRecorder.h"
#include "logic/model/dtpCachedDocHelper.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemHelper.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/model/dtpPageItemTypeHelpers.h"

namespace {

bool saveRecordedDocument(dtpDocumentHelper& helper, const std::wstring& path) {
    return helper.saveDocumentAs(path, false);
}

// The comma expression runs the installer during static initialisation; the true is only there to
// give the constant a value.
const bool gLogSaverInstalled = (installLogDocumentSaver(&saveRecordedDocument), true);

}  // namespace

dtpDocumentHelper::~dtpDocumentHelper() { (void)gLogSaverInstalled; }

// False means that the page gave no iterator; a page without items returns true with no visits.
// The two flags ask for the item's own frame rather than its whole section, and for frames that no
// longer exist to be passed over.
bool dtpDocumentHelper::forEachItemBoundsOnPage(const dtpPageItemIteratorOptions& options, std::int32_t pageIndex,
                                                const std::function<void(double, double, double, double)>& visit) {
    std::unique_ptr<dtpPageItemIterator> iterator = createPageItemIteratorForNthPage(options, pageIndex);
    if (!iterator)
        return false;
    while (iterator->next()) {
        double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
        if (auto item = iterator->getPageItem(); item && item->getBounds(left, top, right, bottom, false, true))
            visit(left, top, right, bottom);
    }
    return true;
}
dtpPageItemHelper::~dtpPageItemHelper() = default;
dtpPageItemAssetHelper::~dtpPageItemAssetHelper() = default;
dtpPageItemAssetNewHelper::~dtpPageItemAssetNewHelper() = default;
dtpPageItemGroupHelper::~dtpPageItemGroupHelper() = default;
dtpPageItemButtonHelper::~dtpPageItemButtonHelper() = default;
dtpPageItemMultiStateHelper::~dtpPageItemMultiStateHelper() = default;
dtpCachedDocHelper::~dtpCachedDocHelper() = default;

namespace {
dtpCachedDocHelper::Creator& cachedDocHelperCreator()
{
    // A function-local static is ready at its first use, so a creator can be installed even while
    // other files' statics are still being set up.
    static dtpCachedDocHelper::Creator creator = nullptr;
    return creator;
}
}  // namespace

// Hands back the creator it replaces, so a caller can restore it later. After installing null,
// createCachedDocHelper returns null.
dtpCachedDocHelper::Creator dtpCachedDocHelper::install(Creator creator)
{
    Creator previous = cachedDocHelperCreator();
    cachedDocHelperCreator() = creator;
    return previous;
}

std::unique_ptr<dtpCachedDocHelper> createCachedDocHelper()
{
    dtpCachedDocHelper::Creator creator = cachedDocHelperCreator();
    return creator ? creator() : nullptr;
}
