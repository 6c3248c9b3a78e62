// The plug-in's methods on page items and pages: placing attributes and
// objects, XML actions, and a page's placed-position record.
#include "host/FactoryList.h"
#include "host/Layout.h"
#include "host/script/ScriptData.h"
#include "host/script/ScriptProvider.h"
#include "host/script/ScriptUtils.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/indesign/data/IinTOVALogicPlaceDataHolder.h"
#include "logic/indesign/document/inTOVABaseCommandSequence.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/indesign/scripting/inTOVAScriptProviders.h"
#include "logic/indesign/scripting/inTOVAScriptUtils.h"
#include "logic/indesign/data/inTOVASetDataCmds.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "logic/model/dtpPageItem.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/server/dtpVersionInterface.h"

#include <memory>
#include <set>

using namespace inTOVAScript;
using namespace inTOVAScriptProviders;

namespace {

// Answers script calls on page items and pages by turning their arguments into a dtpPlaceData
// record and applying it. Each HandleMethod picks a static handler, which resolves the single
// target, reads the arguments, builds the record and writes a reply. Page items apply the record
// themselves inside a command sequence, while pages first shift the position by the margin origin
// and hand the record to the document's command interface. The page provider also reads its
// placed-position record from a holder and changes it through a command. The handlers keep no
// state between calls.
host::PMString dragDropSequenceName() { return host::PMString("0xa7a00kinTOVALogicStringKeyDragDropCommand"); }

// A record naming one version takes that version's whole detail.
void useVersionDetail(dtpPlaceData& placeData)
{
    // With no ID or several, fVersion stays as it was. The size test also guards front(), which
    // needs a non-empty list.
    if (placeData.fVersionIDs.size() == 1)
        placeData.fVersion = dtpVersionInterface::instance().getVersionDetail(placeData.fVersionIDs.front());
}

class inTOVALogicPageItemScriptProvider : public host::CScriptProvider {
public:
    using host::CScriptProvider::CScriptProvider;

    host::ErrorCode HandleMethod(host::ScriptID method, host::IScriptRequestData* data, host::IScript* parent) override
    {
        MethodScope scope("Page Item", method, data);
        switch (method) {
        // The three place methods share one handler and differ only in the text type and in the
        // method ID the reply is written under.
        case method::kPlaceAttribute: return scope.finish(placeAttribute(data, parent, method, 1));
        case method::kPlaceAsset: return scope.finish(placeAttribute(data, parent, method, 2));
        case method::kPlaceTable: return scope.finish(placeAttribute(data, parent, method, 3));
        case method::kXMLAction: return scope.finish(xmlAction(data, parent));
        default: return scope.finish(host::CScriptProvider::HandleMethod(method, data, parent));
        }
    }

private:
    // Returns kSuccess even when nothing was placed: the boolean reply carries that outcome, and
    // error codes are kept for a bad target, unreadable arguments or an item that cannot be
    // wrapped.
    static host::ErrorCode placeAttribute(host::IScriptRequestData* data, host::IScript* parent,
                                          host::ScriptID method, std::int32_t textType)
    {
        host::UIDRef item;
        if (singleTarget(data, parent, item) != kSuccess)
            return kFailed;
        host::ErrorCode error = kSuccess;
        std::wstring objectID, objectType, attribute, versionID;
        double x = 0, y = 0;
        if (!Arguments(data, error)
                 .text(param::kObjectID, objectID)
                 .text(param::kObjectType, objectType)
                 .text(param::kAttributeID, attribute)
                 .real(param::kX, x)
                 .real(param::kY, y)
                 .text(param::kVersion, versionID))
            return error;
        std::unique_ptr<dtpPageItem> pageItem = createPageItem(item);
        if (!pageItem) {
            logMessage(DTP_POS, kLogError, "item not found for property place");
            return kNoResult;
        }
        dtpPlaceData placeData;
        placeData.setVersion(dtpVersionInterface::instance().getVersionDetail(versionID));
        placeData.addAttribPlace(objectRefFrom(objectID, objectType), attribIDFrom(attribute), textType);
        // The position goes on as the script gave it; only the page provider adds the margin
        // origin.
        placeData.setPlacePosition(x, y);
        // Opened before applyPlaceData so that its commands fall inside the sequence. end() is
        // called only after a successful placement; otherwise the sequence goes out of scope
        // without it.
        inTOVACommandSequence sequence(dragDropSequenceName(), true);
        const bool placed = pageItem->applyPlaceData(placeData);
        if (placed)
            sequence.end();
        replyBool(data, parent, method, placed);
        return kSuccess;
    }

    // The root element's name selects the action. A placed-position element is a query, answered
    // with the item's current record and placing nothing; other names are read as a placement
    // request and answered with "OK" or "failed".
    static host::ErrorCode xmlAction(host::IScriptRequestData* data, host::IScript* parent)
    {
        host::UIDRef item;
        if (singleTarget(data, parent, item) != kSuccess)
            return kFailed;
        host::ErrorCode error = kSuccess;
        std::wstring text;
        if (!Arguments(data, error).text(param::kXML, text))
            return error;
        std::unique_ptr<dtpPageItem> pageItem = createPageItem(item);
        if (!pageItem) {
            logMessage(DTP_POS, kLogError, "item not found for xml action");
            return kNoResult;
        }
        dtpXMLElement element;
        element.parse(text);
        if (element.fName == dtpPlacedPosition::getName()) {
            replyString(data, parent, method::kXMLAction, pageItem->getPlaceData().toString());
            return kSuccess;
        }
        dtpPlaceData placeData(element);
        inTOVACommandSequence sequence(dragDropSequenceName(), true);
        useVersionDetail(placeData);
        const bool placed = pageItem->applyPlaceData(placeData);
        if (placed)
            sequence.end();
        replyString(data, parent, method::kXMLAction, placed ? L"OK" : L"failed");
        return kSuccess;
    }
};

class inTOVALogicPageScriptProvider : public host::CScriptProvider {
public:
    using host::CScriptProvider::CScriptProvider;

    host::ErrorCode HandleMethod(host::ScriptID method, host::IScriptRequestData* data, host::IScript* parent) override
    {
        MethodScope scope("Page", method, data);
        switch (method) {
        case method::kPlaceObject: return scope.finish(placeObject(data, parent));
        case method::kXMLAction: return scope.finish(xmlAction(data, parent));
        default: return scope.finish(host::CScriptProvider::HandleMethod(method, data, parent));
        }
    }

    // Handles only kPlaceData itself. A get replies with the holder's record as a string, a put
    // parses the string and runs a command, and a request that is neither succeeds without doing
    // anything.
    host::ErrorCode AccessProperty(host::ScriptID property, host::IScriptRequestData* data,
                                   host::IScript* parent) override
    {
        if (property != property::kPlaceData)
            return host::CScriptProvider::AccessProperty(property, data, parent);
        host::UIDRef page;
        if (singleTarget(data, parent, page) != kSuccess)
            return kFailed;
        if (data->IsPropertyGet()) {
            host::InterfacePtr<IinTOVALogicPlaceDataHolder> holder(page);
            if (!holder) {
                logSoftwareAssert(DTP_POS, "itemData");
                return kFailed;
            }
            replyString(data, parent, property::kPlaceData, holder->getPlaceData().toString());
            return kSuccess;
        }
        if (!data->IsPropertyPut())
            return kSuccess;
        host::ErrorCode error = kSuccess;
        std::wstring text;
        // On a put, the property's own ID is also the key under which the new value is read.
        if (!Arguments(data, error).text(property::kPlaceData, text))
            return error;
        // The lambda below captures this record by reference, so it has to run before this method
        // returns.
        const dtpPlacedPosition record(text);
        // The lambda fills the holder on the command, not the one on the page, which is passed
        // separately as the target. Returning false reports a command without such a holder.
        return processSetDataCommand(inTOVASetDataCmds::kSetPlaceDataHolderCmdBoss, page,
                                     [&record](host::ICommand* command) {
                                         host::InterfacePtr<IinTOVALogicPlaceDataHolder> commandData(command);
                                         if (!commandData)
                                             return false;
                                         commandData->setPlaceData(record);
                                         return true;
                                     });
    }

private:
    // The page's margin origin (its top-left corner plus its left and top
    // margins, in pasteboard coordinates); kFailed when the page cannot tell.
    static host::ErrorCode marginOrigin(const host::UIDRef& page, double& left, double& top)
    {
        const host::UIDRef document = getDocumentUIDRef(page.GetDataBase());
        host::InterfacePtr<host::IPageList> pages(document, host::IPageList::kDefaultIID);
        if (!pages) {
            logSoftwareAssert(DTP_POS, "pageList");
            return kFailed;
        }
        // getPageDimensions takes a page index, not a UID, hence this lookup.
        const int index = pages->GetPageIndex(page.GetUID());
        double right = 0, bottom = 0;
        inTOVADocumentHelper helper(document);
        // The index test comes first, so the helper is not asked about a page that is not in the
        // list. The helper takes top before left, the reverse of this method's own parameters;
        // right and bottom are required by the call and then dropped.
        if (index < 0 || !helper.getPageDimensions(top, left, right, bottom, index)) {
            logSoftwareAssert(DTP_POS, "pageGeom");
            return kFailed;
        }
        return kSuccess;
    }

    // Places one object at a position measured from the page's margins. A failed placement leaves
    // a message frame in the reply, but the method goes on and returns kSuccess.
    static host::ErrorCode placeObject(host::IScriptRequestData* data, host::IScript* parent)
    {
        host::UIDRef page;
        if (singleTarget(data, parent, page) != kSuccess)
            return kFailed;
        serverLog(L"Enter place object", false);
        host::ErrorCode error = kSuccess;
        ObjectParams params;
        std::wstring mountSource, versionID;
        bool freeSpace = false, galley = false, flatPlan = false;
        double x = 0, y = 0;
        if (!Arguments(data, error)
                 .object(params)
                 .flag(param::kUseFreeSpace, freeSpace)
                 .flag(param::kPlaceInGalley, galley)
                 .text(param::kMountSource, mountSource)
                 .flag(param::kSourceTemplate, flatPlan)
                 .real(param::kX, x)
                 .real(param::kY, y)
                 .text(param::kVersion, versionID))
            return error;
        double left = 0, top = 0;
        // Relies on kSuccess being zero: a non-zero code ends the method before anything is
        // placed.
        if (host::ErrorCode code = marginOrigin(page, left, top))
            return code;
        host::InterfacePtr<IinTOVALogicDocCmd> cmd(getDocumentUIDRef(page.GetDataBase()));
        if (!cmd) {
            logSoftwareAssert(DTP_POS, "inTOVALogicDocCmd");
            return kFailed;
        }
        dtpPlaceData placeData;
        // Without a mount source the default template stays in force and flatPlan has no effect.
        // With one, the mount type is 2 if flatPlan is set and 3 if not.
        if (!mountSource.empty()) {
            placeData.fOverrideDefaultTemplate = true;
            placeData.fMountSource = mountSource;
            placeData.fMountType = flatPlan ? 2 : 3;
        }
        const dtpVersionDetail version = dtpVersionInterface::instance().getVersionDetail(versionID);
        placeData.setVersion(version);
        placeData.addObjectPlace(objectRefFrom(params.fObjectID, params.fObjectType));
        // Turns margin-relative coordinates into pasteboard ones: x 10 and y 20 with a margin
        // origin of 36, 48 become 46, 68.
        placeData.setPlacePosition(x + left, y + top);
        placeData.fPlaceInGalley = galley;
        placeData.fUseFreeSpace = freeSpace;
        // The workspace is set separately only where the script's differs from the version's own.
        if (version.fWorkspaceID.fID != params.fWorkspace)
            placeData.fWorkspaceID = workspaceIDFrom(params.fWorkspace);
        if (!cmd->dragDropPlace(placeData))
            writeMessageFrame(parent);
        host::ScriptData reply;
        // Read after placing. The record started with y + top, so the reply is a pasteboard
        // coordinate, not one measured from the margin like the y that came in.
        reply.SetReal(placeData.fPlaceY);
        writeReply(data, parent, method::kPlaceObject, reply);
        serverLog(L"Done place object", false);
        return kSuccess;
    }

    static host::ErrorCode xmlAction(host::IScriptRequestData* data, host::IScript* parent)
    {
        host::UIDRef page;
        if (singleTarget(data, parent, page) != kSuccess)
            return kFailed;
        host::ErrorCode error = kSuccess;
        std::wstring text;
        if (!Arguments(data, error).text(param::kXML, text))
            return error;
        dtpXMLElement element;
        element.parse(text);
        dtpPlaceData placeData(element);
        bool pasteboard = false;
        element.getBoolAttribute(L"isPasteboardLocation", pasteboard);
        // A record not marked as a pasteboard location is taken as relative to the margins and
        // shifted; a marked one keeps its coordinates, and the page geometry is not looked up.
        if (!pasteboard) {
            double left = 0, top = 0;
            if (host::ErrorCode code = marginOrigin(page, left, top))
                return code;
            placeData.setPlacePosition(placeData.fPlaceX + left, placeData.fPlaceY + top);
        }
        // Has to precede the loop that adds the multiversionid children. A record with one ID of
        // its own and one more child would otherwise count two IDs and get no version detail.
        useVersionDetail(placeData);
        // The set drops duplicates and sorts, so children B, A, B add A and then B, not their
        // order in the XML.
        std::set<std::wstring> versions;
        for (const dtpXMLElement& child : element.fChildren)
            if (child.fName == L"multiversionid")
                versions.insert(child.getAttributeRef(L"versionid"));
        for (const std::wstring& version : versions)
            placeData.addVersionID(version);
        host::InterfacePtr<IinTOVALogicDocCmd> cmd(getDocumentUIDRef(page.GetDataBase()));
        if (!cmd) {
            logSoftwareAssert(DTP_POS, "inTOVALogicDocCmd");
            return kFailed;
        }
        // A failed placement still returns kSuccess; the script gets the message frame and an
        // empty value instead of XML.
        if (!cmd->dragDropPlace(placeData)) {
            writeMessageFrame(parent);
            writeReply(data, parent, method::kXMLAction, host::ScriptData());
            return kSuccess;
        }
        // The coordinates are pasteboard ones by now. The mark lets a script send the answer back
        // unchanged: without it, an x of 10 shifted to 46 by a margin of 36 would become 82 on the
        // next call.
        dtpXMLElement answer = placeData.toXML();
        answer.setAttribute(L"isPasteboardLocation", L"1");
        replyString(data, parent, method::kXMLAction, answer.toString(0));
        return kSuccess;
    }
};

}  // namespace

void inTOVALogicRegistry::registerPageScriptProviders()
{
    // These numbers repeat kPageItemProviderImpl and kPageProviderImpl in inTOVAScriptProviders.h
    // and must change together with them.
    CREATE_PMINTERFACE(inTOVALogicPageItemScriptProvider, 0xa7a09);
    CREATE_PMINTERFACE(inTOVALogicPageScriptProvider, 0xa7a13);
}
