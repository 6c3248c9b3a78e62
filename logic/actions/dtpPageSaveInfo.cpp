// What a page-data save would tell the server about each page, as XML.
#include "logic/actions/dtpSaveDocToDBHandler.h"

#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpAttribID.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/server/dtpBase64.h"

// Cuts the text after its last closing bracket, so that characters trailing the markup do not
// reach the parser. If that bracket is at index 11, the first 12 characters are parsed; a text
// without one is parsed whole.
dtpXMLElement dtpSaveDocToDBHandler::pageSpaceElement(const std::wstring& text)
{
    const std::size_t last = text.rfind(L'>');
    dtpXMLElement element;
    element.parse(last == std::wstring::npos ? text : text.substr(0, last + 1));
    return element;
}

// Collects the page details into fWriteDetail and turns them into one PageInfo element per page.
// Without a document helper the answer stays empty, but is still logged and returned.
std::wstring dtpSaveDocToDBHandler::getPageSaveInfo(std::int32_t zoomPercent)
{
    std::wstring answer;
    if (fDocumentHelper) {
        fDocData = fDocument->getTOVADocData();
        // The planned pages are read in the document's own context.
        fWriteDetail.fContextID = fDocData.fContextID;
        const std::int32_t pages = fDocumentHelper->getNumPages();
        const PagePlanMap pagePlans = fDocument->getPlacedObjectsByPage();
        // Recomposed once before the loop, so that the details of every page are gathered from the
        // same composed state.
        fDocumentHelper->recomposeDocument();
        for (std::int32_t page = 0; page < pages; ++page)
            addPageDetails(page, pagePlans, zoomPercent);

        dtpXMLElement root(L"VSDI");
        const dtpAttribID spaceData = dtpAttribID::pageSpaceDataAttribID();
        for (const dtpObjectWriteDetail::PageDetail& page : fWriteDetail.fPages) {
            dtpXMLElement info(L"PageInfo");
            // The page content is binary and can stand in an attribute only as base64 text.
            info.setAttribute(L"Preview", dtpTOVAStringUtils::fromUTF8(
                                              base64Encode(page.fPageContent.data(), page.fPageContent.size())));
            info.setAttribute(L"Version", page.fVersionObjectID);
            info.setAttribute(L"PlanID", page.fPlannedPageObjectID);
            for (const dtpObjectWriteDetail::Attrib& attrib : page.fAttributes) {
                // Only the page space attribute is passed on, and only its first value; the check
                // for empty values keeps front() valid.
                if (attrib.fAttribID.compareAttribID(spaceData) != 0 || attrib.fValues.empty())
                    continue;
                info.addChild(pageSpaceElement(attrib.fValues.front()));
            }
            for (const dtpObjectWriteDetail::PlacedObjectDetail& placed : page.fPlacedItems) {
                dtpXMLElement item(L"PlacedItem");
                item.setAttribute(L"ObjectID", placed.fItem.fObjectID);
                item.setAttribute(L"ObjectTypeID", placed.fItem.fObjectType);
                info.addChild(item);
            }
            root.addChild(info);
        }
        answer = root.toString(3);
    }
    dtpLog& log = dtpLog::getInstance();
    // Checked first so that the answer, which contains all previews, is not converted to UTF-8
    // when debug logging is off.
    if (log.isLevelEnabled(kLogDebug, "dtpSaveDocToDBHandler"))
        log.logMessageUTF8(kLogDebug, "dtpSaveDocToDBHandler", "getPageSaveInfo", dtpTOVAStringUtils::toUTF8(answer),
                           false);
    return answer;
}
