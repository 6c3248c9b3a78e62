// The plug-in's methods on every document: XML actions inside one command
// sequence, saving, updates, layer versions, replacing, plans, relinking,
// the document data as a property, and proofs.
#include "host/FactoryList.h"
#include "host/script/ScriptData.h"
#include "host/script/ScriptProvider.h"
#include "host/script/ScriptUtils.h"
#include "logic/actions/dtpXMLActionHandler.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpLayerVersionTable.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/indesign/data/IinTOVALogicDocPersistData.h"
#include "logic/indesign/document/inTOVABaseCommandSequence.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/document/inTOVADocumentProofs.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/scripting/inTOVAScriptProviders.h"
#include "logic/indesign/scripting/inTOVAScriptUtils.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "logic/model/dtpDocument.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/server/dtpVersionInterface.h"

#include <algorithm>
#include <map>
#include <memory>

using namespace inTOVAScript;
using namespace inTOVAScriptProviders;

namespace {

// Serves script calls that target exactly one document, both as methods and as one readable and
// writable text property. HandleMethod picks a private method or a proof export by script ID and
// passes the outcome through the call's MethodScope; unknown IDs go to the base class. The private
// methods share one order: resolve the document, read the arguments, fetch the command interface,
// act, then reply where the method has a reply. A bad target or argument therefore ends the call
// before the document is touched. XML text takes its own path, split by start tag between the
// proof helpers and the general action handler.
class inTOVALogicDocScriptProvider : public host::CScriptProvider {
public:
    // The numbers are the case labels of the switch in xmlAction, so a new name here needs a
    // matching case there.
    explicit inTOVALogicDocScriptProvider(host::Boss* boss)
        : host::CScriptProvider(boss),
          fOwnActions{{L"getProof", 1}, {L"getDocInfo", 2}, {L"savePDFToPath", 3}, {L"createFolio", 4}}
    {
    }
    ~inTOVALogicDocScriptProvider() override { fOwnActions.clear(); }

    // Every branch returns through scope.finish, the default included, so a new case should do the
    // same rather than return a bare code.
    host::ErrorCode HandleMethod(host::ScriptID method, host::IScriptRequestData* data, host::IScript* parent) override
    {
        MethodScope scope("Doc", method, data);
        // Bundles the call for the export helpers, which write their own replies; the other cases
        // pass data and parent on separately.
        const inTOVADocumentProofs::Call call{data, parent, method};
        host::UIDRef document;
        switch (method) {
        case method::kXMLAction: return scope.finish(xmlAction(data, parent));
        case method::kSaveToDatabase: return scope.finish(saveToDB(data, parent));
        case method::kUpdateDocument: return scope.finish(update(data, parent));
        case method::kLayerAction: return scope.finish(layerAction(data, parent));
        case method::kChangePlaced: return scope.finish(changePlaced(data, parent));
        case method::kMountPlannedPage: return scope.finish(mountPlannedPage(data, parent));
        case method::kRelinkDocument: return scope.finish(relinkDocument(data, parent));
        case method::kExportJPEG:
            serverLog(L"Enter export to JPEG", false);
            // The exports take the resolved document as an argument, so it is looked up here,
            // while the private methods resolve it themselves.
            if (singleTarget(data, parent, document) != kSuccess) {
                serverLog(L"Done export to JPEG", false);
                return scope.finish(kFailed);
            }
            return scope.finish(inTOVADocumentProofs::exportJPEG(call, document));
        case method::kExportPDF:
            serverLog(L"Enter export to PDF", false);
            if (singleTarget(data, parent, document) != kSuccess)
                return scope.finish(kFailed);
            return scope.finish(inTOVADocumentProofs::exportPDF(call, document));
        default: return scope.finish(host::CScriptProvider::HandleMethod(method, data, parent));
        }
    }

    // Handles the document data property and leaves every other property to the base class. A put
    // turns text into a holder and a get turns the holder back into text, so a script can read the
    // string, keep it and write it back later.
    host::ErrorCode AccessProperty(host::ScriptID property, host::IScriptRequestData* data,
                                   host::IScript* parent) override
    {
        if (property != property::kDocumentData)
            return host::CScriptProvider::AccessProperty(property, data, parent);
        host::UIDRef document;
        if (singleTarget(data, parent, document) != kSuccess)
            return kFailed;
        if (data->IsPropertyPut()) {
            // A put that carries no value fails here, before the document's data is looked up or
            // changed.
            if (!data->HasParameter(property::kDocumentData))
                return kFailed;
            host::InterfacePtr<IinTOVALogicDocPersistData> docData(document);
            if (!docData) {
                logSoftwareAssert(DTP_POS, "itemData");
                return kFailed;
            }
            host::ScriptData value;
            host::PMString text;
            // Both steps must work: the parameter has to be present and its value has to be
            // readable as a string. On failure the stored data stays as it was.
            if (!extractParameter(data, property::kDocumentData, value) || value.GetPMString(text) != host::kSuccess)
                return kFailed;
            // The text is parsed into a fresh holder, not into the one the document already has,
            // so values missing from the text are not filled in from the old data here.
            dtpTOVADocDataHolder holder;
            holder.fromString(PMStringToWString(text));
            docData->setHolder(holder);
            return kSuccess;
        }
        if (data->IsPropertyGet()) {
            host::InterfacePtr<IinTOVALogicDocPersistData> docData(document);
            if (!docData) {
                logSoftwareAssert(DTP_POS, "itemData");
                return kFailed;
            }
            writeReply(data, parent, property::kDocumentData,
                       host::ScriptData(WStringToPMString(docData->getHolder().toString())));
        }
        // Reached after a get, and also when the request is neither put nor get; the latter
        // succeeds without a reply.
        return kSuccess;
    }

private:
    // The document command facade of the call's one document; kFailed (and
    // an assertion naming what was missing) when there is none.
    static host::ErrorCode facade(host::IScriptRequestData* data, host::IScript* parent,
                                  host::InterfacePtr<IinTOVALogicDocCmd>& cmd, const char* missing)
    {
        host::UIDRef document;
        if (singleTarget(data, parent, document) != kSuccess)
            return kFailed;
        cmd = host::InterfacePtr<IinTOVALogicDocCmd>(document);
        if (!cmd) {
            logSoftwareAssert(DTP_POS, missing);
            return kFailed;
        }
        return kSuccess;
    }

    // Runs one XML action given as text. A start tag found in fOwnActions goes to the proof
    // helpers; any other goes to dtpXMLActionHandler, whose text answer becomes the script reply.
    // It is not static like its neighbours because it reads fOwnActions.
    host::ErrorCode xmlAction(host::IScriptRequestData* data, host::IScript* parent)
    {
        host::UIDRef document;
        if (singleTarget(data, parent, document) != kSuccess)
            return kFailed;
        host::ErrorCode error = kSuccess;
        std::wstring text;
        if (!Arguments(data, error).text(param::kXML, text))
            return error;
        // Must stay declared before the sequence: locals are destroyed in reverse order, so the
        // sequence closes while the wrapper and its helper still exist.
        dtpDocument wrapper(std::make_unique<inTOVADocumentHelper>(document));
        // Own actions never end it: what they change in the document (layers
        // for a proof) is undone when the call returns.
        inTOVACommandSequence sequence(host::PMString("0xa7a00kTOVALogicGeneralCmdKey"), true);
        dtpXMLElement element;
        element.parseStartTag(text);
        // The lookup is exact and case-sensitive: getProof is found and runs as case 1, while
        // getproof is not found and goes to the general handler.
        const auto own = fOwnActions.find(element.fName);
        if (own == fOwnActions.end()) {
            const std::wstring reply = dtpXMLActionHandler::perform(wrapper, text);
            host::ScriptData value;
            value.SetWideString(WStringToWideString(reply));
            writeReply(data, parent, method::kXMLAction, value);
            // Comes after the action and its reply. An exception in either would leave the block
            // without reaching it, and the sequence would then close as it does for the own
            // actions.
            sequence.end();
            return kSuccess;
        }
        logMessageInCategory(DTP_POS, kLogDebug, "dtpXMLActionHandler", "xml data\n (%ls)\n", text.c_str());
        const inTOVADocumentProofs::Call call{data, parent, method::kXMLAction};
        switch (own->second) {
        case 1: return inTOVADocumentProofs::getProof(call, element, wrapper);
        case 2: inTOVADocumentProofs::getDocInfo(call, element, wrapper); return kSuccess;
        case 3: return inTOVADocumentProofs::savePDFToPath(call, element, wrapper);
        case 4: return kNoResult;
        // Reached only if fOwnActions holds a number without a case; it is logged and the call
        // ends with kNoResult.
        default: logMessage(DTP_POS, kLogError, "Unknown XML Action (%d)", static_cast<int>(own->second));
        }
        return kNoResult;
    }

    // Saves the document through the command facade and replies with the outcome as a boolean. A
    // save that returns false still gives kSuccess as the method's code, so a script has to look
    // at the reply to learn whether it worked.
    static host::ErrorCode saveToDB(host::IScriptRequestData* data, host::IScript* parent)
    {
        host::UIDRef document;
        // Checked before the arguments, so a call without a usable document gives kFailed even if
        // its arguments are wrong too.
        if (singleTarget(data, parent, document) != kSuccess)
            return kFailed;
        host::ErrorCode error = kSuccess;
        std::wstring context, objectID, objectType;
        std::int32_t choice = 0;
        if (!Arguments(data, error)
                 .text(param::kContext, context)
                 .text(param::kObjectID, objectID)
                 .text(param::kObjectType, objectType)
                 .integer(param::kDataChoice, choice))
            return error;
        host::InterfacePtr<IinTOVALogicDocCmd> cmd;
        if (host::ErrorCode code = facade(data, parent, cmd, "inTOVALogicCmd"))
            return code;
        // Needed for the call's signature; whatever the save puts in it is dropped when this
        // method returns.
        std::vector<dtpPagePlanState> pageToPlan;
        const bool saved =
            cmd->saveDocumentToDB(choice, objectRefFrom(objectID, objectType), contextIDFrom(context), false, pageToPlan);
        replyBool(data, parent, method::kSaveToDatabase, saved);
        return kSuccess;
    }

    // Turns the script's flags and lists into one dtpUpdateOptions and runs the update with it.
    // Three flags select all attributes, assets or tables, and the three lists name single ones;
    // both reach the command together, with no check here that they fit each other.
    static host::ErrorCode update(host::IScriptRequestData* data, host::IScript* parent)
    {
        host::UIDRef document;
        if (singleTarget(data, parent, document) != kSuccess)
            return kFailed;
        host::ErrorCode error = kSuccess;
        bool allAttr = false, allAsset = false, allTable = false, selection = false;
        bool forced = false, groupsOnly = false, templateSection = false, repeatArea = false, tryTable = false;
        std::vector<std::wstring> attributes, assets, tables;
        // The chain counts as failed if one of its reads fails. The call then ends with kNoResult
        // before the facade is fetched, so no update starts with half-read options.
        if (!Arguments(data, error)
                 .flag(param::kAllAttributes, allAttr)
                 .flag(param::kAllAssets, allAsset)
                 .flag(param::kAllTables, allTable)
                 .flag(param::kSelectionOnly, selection)
                 .texts(param::kAttributes, attributes)
                 .texts(param::kAssets, assets)
                 .texts(param::kTables, tables)
                 .flag(param::kForced, forced)
                 .flag(param::kObjectGroupsOnly, groupsOnly)
                 .flag(param::kTemplateSection, templateSection)
                 .flag(param::kRepeatArea, repeatArea)
                 .flag(param::kTryTableContent, tryTable))
            return kNoResult;
        host::InterfacePtr<IinTOVALogicDocCmd> cmd;
        if (host::ErrorCode code = facade(data, parent, cmd, "inTOVALogicCmd"))
            return code;
        dtpUpdateOptions options(allAttr, allAsset, allTable, -1, -1);
        // The scripts name attributes, assets and tables alike as text, and all three lists go
        // through the same conversion to attribute IDs.
        for (const std::wstring& text : attributes)
            options.fAttrList.insert(attribIDFrom(text));
        for (const std::wstring& text : assets)
            options.fAssetList.insert(attribIDFrom(text));
        for (const std::wstring& text : tables)
            options.fTableList.insert(attribIDFrom(text));
        options.fForced = forced;
        options.fTemplateSection = templateSection;
        options.fRepeatArea = repeatArea;
        options.fTryTableContent = tryTable;
        // The script's groups-only flag lands in a field of another name, so a search for one does
        // not find the other.
        options.fAttrGroup = groupsOnly;
        // These three are fixed for script calls; no argument can change them.
        options.fDontUpdateValue = false;
        options.fVersionChange = 0;
        options.fDisplayUpdateCount = true;
        std::wstring objectID, objectType;
        // Both or neither: an object without its type names nothing.
        if (Arguments(data, error).text(param::kObjectID, objectID).text(param::kObjectType, objectType))
            options.fObjectRef = objectRefFrom(objectID, objectType);
        replyBool(data, parent, method::kUpdateDocument, cmd->update(options, host::UIDRef::gNull));
        return kSuccess;
    }

    // Sets the version of one named layer. The version's details are fetched by ID and supply the
    // context, and the workspace too unless the script names one; the result goes to the command
    // as a map with a single entry.
    static host::ErrorCode layerAction(host::IScriptRequestData* data, host::IScript* parent)
    {
        host::UIDRef document;
        if (singleTarget(data, parent, document) != kSuccess)
            return kFailed;
        host::ErrorCode error = kSuccess;
        std::wstring layer, versionID, workspace;
        bool tryTable = false, contextOverride = false;
        if (!Arguments(data, error)
                 .text(param::kLayerName, layer)
                 .text(param::kVersion, versionID)
                 .flag(param::kTryTableContent, tryTable)
                 .flag(param::kContextOverride, contextOverride)
                 .text(param::kWorkspace, workspace))
            return error;
        host::InterfacePtr<IinTOVALogicDocCmd> cmd;
        if (host::ErrorCode code = facade(data, parent, cmd, "inTOVALogicCmd"))
            return code;
        const dtpVersionDetail version = dtpVersionInterface::instance().getVersionDetail(versionID);
        dtpLayerVersionMap layers;
        // Indexing the empty map creates the entry, and the reference fills it in place, so all
        // fields must be set before the map is passed on below.
        dtpLayerVersionMap::Entry& entry = layers[layer];
        entry.fVersionID = versionID;
        entry.fContextID = version.fContextID;
        // An empty workspace argument means the version's own workspace; a text that is not empty
        // is converted and wins over it. The context has no such argument and is always the
        // version's.
        entry.fWorkspaceID = workspace.empty() ? version.fWorkspaceID : workspaceIDFrom(workspace);
        entry.fContextOverride = contextOverride;
        cmd->performLayerVersionUpdates(layers, tryTable, 0, false);
        // The true says that the call got this far; it is not a result handed back by the layer
        // update.
        replyBool(data, parent, method::kLayerAction, true);
        return kSuccess;
    }

    // Replaces what is placed for one object with one version of it, with an optional choice of
    // template, galley and free space passed on to the command.
    static host::ErrorCode changePlaced(host::IScriptRequestData* data, host::IScript* parent)
    {
        host::UIDRef document;
        if (singleTarget(data, parent, document) != kSuccess)
            return kFailed;
        host::ErrorCode error = kSuccess;
        std::wstring versionID, objectID, objectType, templateName;
        bool freeSpace = false, galley = false, unused = false;
        if (!Arguments(data, error)
                 .text(param::kVersion, versionID)
                 .text(param::kObjectID, objectID)
                 .text(param::kObjectType, objectType)
                 .flag(param::kUseFreeSpace, freeSpace)
                 .flag(param::kPlaceInGalley, galley)
                 .text(param::kTemplateName, templateName)
                 .flag(param::kSourceTemplate, unused))
            return error;
        host::InterfacePtr<IinTOVALogicDocCmd> cmd;
        if (host::ErrorCode code = facade(data, parent, cmd, "inTOVALogicCmd"))
            return code;
        // The command takes lists; here each holds one element, so the object and the version
        // stand at the same index.
        const std::vector<dtpTOVAObjectRef> objects{objectRefFrom(objectID, objectType)};
        const std::vector<dtpVersionDetail> versions{dtpVersionInterface::instance().getVersionDetail(versionID)};
        // Galley goes before free space here, the reverse of the order in which they are read
        // above. Both are bool, so swapping them would compile without a warning.
        cmd->replace(objects, templateName, versions, galley, freeSpace);
        replyBool(data, parent, method::kChangePlaced, true);
        return kSuccess;
    }

    // Fetches a plan by object, workspace and context and mounts it in the document, whole or
    // narrowed to one version. The reply is a reference to the document, and it is written even
    // when nothing was mounted.
    static host::ErrorCode mountPlannedPage(host::IScriptRequestData* data, host::IScript* parent)
    {
        host::UIDRef document;
        if (singleTarget(data, parent, document) != kSuccess)
            return kFailed;
        host::ErrorCode error = kSuccess;
        ObjectParams params;
        std::wstring versionID;
        if (!Arguments(data, error).object(params))
            return error;
        host::InterfacePtr<IinTOVALogicDocCmd> cmd;
        if (host::ErrorCode code = facade(data, parent, cmd, "inTOVALogicDocCmd"))
            return code;
        const dtpContextID contextID = contextIDFrom(params.fContext);
        // The one context from the script fills both context places of the request.
        const dtpObjectDetailRequest request(workspaceIDFrom(params.fWorkspace), contextID,
                                             objectRefFrom(params.fObjectID, params.fObjectType), contextID,
                                             std::wstring(), std::wstring());
        std::vector<dtpObjectDetail> details = dtpObjectRetrievalInterface::instance().getObjectDetails({request});
        // One request should bring one plan. With none or several, mounting is skipped without a
        // message frame, and the document is still returned as the reply.
        if (details.size() == 1) {
            dtpObjectDetail& plan = details.front();
            // The result is not tested because the version may be absent; versionID then stays
            // empty and mountPlan takes the whole plan.
            Arguments(data, error).optionalText(param::kVersion, versionID);
            if (!mountPlan(*cmd, plan, versionID))
                writeMessageFrame(parent);
        }
        if (host::ScriptUtils::AppendObjectReply(data, parent, method::kMountPlannedPage, document) !=
            host::kSuccess) {
            logSoftwareAssert(DTP_POS, "docScript");
            return kNoResult;
        }
        return kSuccess;
    }

    // False when nothing was mounted (the caller writes the message frame).
    static bool mountPlan(IinTOVALogicDocCmd& cmd, dtpObjectDetail& plan, const std::wstring& versionID)
    {
        if (versionID.empty())
            return cmd.mountPlannedPage(plan);
        // A reference into the plan, not a copy: the assignment further down changes what the
        // command gets to see.
        std::vector<std::wstring>& versions = plan.fPagePlan.fVersionObjectIDs;
        if (std::find(versions.begin(), versions.end(), versionID) == versions.end()) {
            alertError(DTP_POS, "Version %ls not found for Plan %ls\n", versionID.c_str(),
                       plan.fObjectRef.fObjectID.c_str());
            return false;
        }
        const std::vector<dtpPlanVariant>& variants = plan.fPagePlan.fPlanVariants;
        if (variants.empty()) {
            // Without variants the list itself is the selection: a plan listing A, B and C, asked
            // for B, is mounted with B alone.
            versions = {versionID};
            return cmd.mountPlannedPage(plan);
        }
        bool mounted = false;
        for (const dtpPlanVariant& variant : variants) {
            if (variant.fName == versionID) {
                mounted = cmd.mountPlanVariants(plan, {variant});
                break;
            }
            // A match among the nested variants mounts the outer one that holds it. With V1
            // holding V2 and V2 asked for, the names V1 and V2 differ, the nested search finds V2,
            // and V1 is passed to the command.
            for (const dtpPlanVariant& nested : variant.fPriceVariants)
                if (nested.fName == versionID) {
                    mounted = cmd.mountPlanVariants(plan, {variant});
                    break;
                }
        }
        // Still false if the version is listed in the plan but no variant, outer or nested, bears
        // its name. No alert is raised then, though the caller still writes its message frame.
        return mounted;
    }

    // Swaps version and plan IDs using two pairs of parallel lists, where the position joins old
    // to new. Success is told by the code alone, as no reply is written.
    static host::ErrorCode relinkDocument(host::IScriptRequestData* data, host::IScript* parent)
    {
        host::UIDRef document;
        if (singleTarget(data, parent, document) != kSuccess)
            return kFailed;
        host::ErrorCode error = kSuccess;
        std::vector<std::wstring> oldVersions, newVersions, oldPlans, newPlans;
        Arguments arguments(data, error);
        if (!arguments.texts(param::kOldVersionIDs, oldVersions).texts(param::kNewVersionIDs, newVersions))
            return error;
        // Lists of unequal length cannot be paired, so two old IDs with one new end the call with
        // kNoResult and nothing is relinked. Two empty lists pass and give an empty map.
        if (oldVersions.size() != newVersions.size())
            return kNoResult;
        if (!arguments.texts(param::kOldPlanIDs, oldPlans).texts(param::kNewPlanIDs, newPlans))
            return error;
        if (oldPlans.size() != newPlans.size())
            return kNoResult;
        host::InterfacePtr<IinTOVALogicDocCmd> cmd;
        if (host::ErrorCode code = facade(data, parent, cmd, "inTOVALogicDocCmd"))
            return code;
        dtpRelinkMap versionMap, planMap;
        // Old A, B with new C, D gives A to C and B to D. If an old ID occurs twice, the later
        // pair replaces the earlier one.
        for (std::size_t i = 0; i < oldVersions.size(); ++i)
            versionMap[oldVersions[i]] = newVersions[i];
        for (std::size_t i = 0; i < oldPlans.size(); ++i)
            planMap[oldPlans[i]] = newPlans[i];
        // Both maps go over in one call, after both pairs of lists have passed their checks, so
        // bad plan lists also keep the versions from being relinked.
        cmd->relinkDocument(versionMap, planMap);
        return kSuccess;
    }

    // Tag names of the XML actions handled in this class, mapped to their case numbers in
    // xmlAction. Filled by the constructor and only searched until the destructor.
    std::map<std::wstring, std::int32_t> fOwnActions;
};

}  // namespace

// Has to stay in the same source file as the provider, because the class sits in an unnamed
// namespace and cannot be named from elsewhere.
void inTOVALogicRegistry::registerDocScriptProvider()
{
    CREATE_PMINTERFACE(inTOVALogicDocScriptProvider, 0xa7a0e);
}
