/*
 * Walks the page items of a document, has each image reset its asset path and reports the outcome.
 * While perform runs, the handler is installed as the receiver of addProblemObject and markDone,
 * so the tallies fill up from inside resetAssetPath rather than from its return value. relinkItem
 * does the descent into tables and child items. The tallies are then turned into the XML reply and
 * a translated report, and stay readable until the next perform.
 */
#include "logic/actions/dtpRelinkAssets.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpPlatformServices.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemHelper.h"
#include "logic/model/dtpPageItemAsset.h"
#include "logic/model/dtpPageItemTable.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemTextHelpers.h"

namespace {

std::wstring translated(const char* key) { return dtpPlatformServices::current().getTranslatedString(key); }

}  // namespace

dtpRelinkAssetHandler::dtpRelinkAssetHandler()
    : fOptions(true, true, false, true, true, false, true, true, false, false)
{
}

dtpRelinkAssetHandler& dtpRelinkAssetHandler::instance()
{
    static dtpRelinkAssetHandler handler;
    return handler;
}

const std::wstring& dtpRelinkAssetHandler::getName()
{
    static const std::wstring name = L"relinkAssets";
    return name;
}

// An object lacking its ID or type is not listed. The set keeps an object reported twice as one
// entry.
void dtpRelinkAssetHandler::addProblemObject(const dtpTOVAObjectRef& object)
{
    if (!object.fObjectID.empty() && !object.fObjectType.empty())
        fProblemObjects.insert(object);
}

// Success takes the object off the problem list, so it may be reported before the attempt. If A
// and B are reported and only A is done, the count is 1 and B remains.
void dtpRelinkAssetHandler::markDone(const dtpTOVAObjectRef& object)
{
    ++fDoneCount;
    fProblemObjects.erase(object);
}

std::wstring dtpRelinkAssetHandler::perform(dtpDocument& document, bool onlyMissing)
{
    // The asset items report what they try and what they relinked here.
    dtpScopedInstall<dtpRelinkAssetProblems> reportHere(*this);
    std::unique_ptr<dtpPageItemIterator> iterator = createDocumentItemIterator(fOptions, document);
    // The shared instance still holds the last run's results. Images left in fRelinkedImages would
    // be skipped as already relinked.
    fDoneCount = 0;
    fProblemObjects.clear();
    fRelinkedImages.clear();
    while (iterator && iterator->next())
        if (std::unique_ptr<dtpPageItem> item = iterator->getPageItem())
            relinkItem(item.get(), onlyMissing);

    dtpXMLElement reply(getName());
    if (fDoneCount != 0)
        reply.setLongAttribute(L"DoneCount", fDoneCount);
    std::wstring report = std::to_wstring(fDoneCount) + L" " + translated("0xa7a00kTOVAAssetRelinkDoneKey");
    // Problems raise an alert even with onlyMissing. Three relinked assets and the problem objects
    // 7 and 9 give "3", the done text, and on a new line the error text followed by " 7, 9".
    if (!fProblemObjects.empty()) {
        report += L"\n" + translated("0xa7a00kTOVAAssetRelinkErrKey");
        bool first = true;
        for (const dtpTOVAObjectRef& object : fProblemObjects) {
            dtpXMLElement problem(L"ProblemObject");
            problem.setAttribute(L"O", object.fObjectID);
            problem.setAttribute(L"OT", object.fObjectType);
            reply.addChild(problem);
            report += (first ? L" " : L", ") + object.fObjectID;
            first = false;
        }
        alertWithTextByKind(DTP_POS, "0xa7a00kTOVAAssetRelinkKey", report, 0);
    } else if (onlyMissing) {
        logMessage(DTP_POS, kLogInfo, "%ls\n%ls\n", translated("0xa7a00kTOVAAssetRelinkKey").c_str(), report.c_str());
    } else {
        alertWithTextByKind(DTP_POS, "0xa7a00kTOVAAssetRelinkKey", report, 2);
    }
    return reply.toString(3);
}

// Handles one item by its kind and calls itself for table cells and children. An item that cannot
// be modified is skipped together with everything inside it.
void dtpRelinkAssetHandler::relinkItem(dtpPageItem* item, bool onlyMissing)
{
    if (!item || !item->canModify())
        return;
    if (auto* asset = dynamic_cast<dtpPageItemAsset*>(item)) {
        const dtpPageItemIDData id = asset->getPageItemHelper() ? asset->getPageItemHelper()->getItemIDData()
                                                                : dtpPageItemIDData();
        // insert().second is false for an image already seen in this run. Items without a set ID
        // cannot be told apart, so they are relinked each time they turn up.
        if (!id.isSet() || fRelinkedImages.insert(id).second)
            asset->resetAssetPath(onlyMissing);
        return;
    }
    if (auto* table = dynamic_cast<dtpPageItemTable*>(item)) {
        if (dtpPageItemTableHelper* helper = table->getTableHelper())
            for (std::unique_ptr<dtpPageItem> cell = helper->firstItem(); cell; cell = helper->nextItem())
                relinkItem(cell.get(), onlyMissing);
        return;
    }
    // A copy, so that the two changes apply to the child walk only and the document walk keeps its
    // own options.
    dtpPageItemIteratorOptions childOptions = fOptions;
    childOptions.fTables = false;
    childOptions.fAllInline = true;
    std::unique_ptr<dtpPageItemIterator> children = createChildItemIterator(childOptions, *item);
    while (children && children->next())
        if (std::unique_ptr<dtpPageItem> child = children->getPageItem())
            relinkItem(child.get(), onlyMissing);
}
