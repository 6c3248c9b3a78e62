// The plug-in's object at application level (app.tovaLogicPlugin): login,
// server documents, preferences, documents from plans and global XML actions.
#include "host/Commands.h"
#include "host/FactoryList.h"
#include "host/Files.h"
#include "host/Session.h"
#include "host/script/ScriptProvider.h"
#include "host/script/ScriptUtils.h"
#include "host/text/FileHelpers.h"
#include "logic/actions/dtpXMLActionHandler.h"
#include "logic/core/dtpDataFolders.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/indesign/data/IinTOVALogicAppPersistData.h"
#include "logic/indesign/commands/IinTOVALogicCmd.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/adapter/inTOVAFileUtils.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/scripting/inTOVAScriptProviders.h"
#include "logic/indesign/scripting/inTOVAScriptUtils.h"
#include "logic/indesign/data/inTOVASetDataCmds.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "logic/model/dtpCachedDoc.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpObjectRetrievalInterface.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

using namespace inTOVAScript;
using namespace inTOVAScriptProviders;

namespace {

// The host document behind a model document; null without a host helper.
host::UIDRef hostDocumentOf(const dtpDocument* document)
{
    // The cast also turns a null helper into null, so a missing document, a missing helper and a
    // helper of another type all end in gNull.
    auto* helper = document ? dynamic_cast<inTOVADocumentHelper*>(document->getDocumentHelper()) : nullptr;
    return helper ? helper->getDocumentUIDRef() : host::UIDRef::gNull;
}

// Reads a preferences file: opened read only, a regular file only, read to
// its end with its lines joined.
// Past an empty line too: one inside the element would otherwise lose the attributes after it.
bool readPreferencesFile(const std::string& path, std::string& text)
{
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer, O_NOCTTY keeps a
    // terminal from becoming the process's controlling one, and O_CLOEXEC keeps the descriptor out
    // of programs started later. The kind of file is tested afterwards on the open descriptor, so
    // what is tested is what is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal may interrupt the read before any data has arrived; that is not the end of the
        // file, so the read is repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        // Only '\n' is dropped and nothing replaces it: "<a\n  b>" becomes "<a  b>", with the
        // indentation keeping the parts separate. Going byte by byte cannot split a UTF-8
        // character, as 0x0A does not occur within one.
        for (ssize_t i = 0; i < n; ++i)
            if (buffer[i] != '\n')
                text.push_back(buffer[i]);
    }
    ::close(fd);
    return true;
}

}  // namespace

// Cuts the plan down to the variant that versionID names. Given A with nested p and q, and B: "A"
// leaves A without nested variants; "q" leaves A with q alone and changes versionID to "A"; "x"
// leaves plan and versionID as they were. A variant's own name is tested before its nested ones,
// and the first match in list order wins.
void reducePlanVariants(dtpObjectDetail& plan, std::wstring& versionID)
{
    std::vector<dtpPlanVariant>& variants = plan.fPagePlan.fPlanVariants;
    for (const dtpPlanVariant& variant : variants) {
        if (variant.fName == versionID) {
            // Copied first, because replacing the list destroys the element that `variant` refers
            // to. The return must follow at once, as the loop's iterators are no longer valid
            // then.
            dtpPlanVariant only = variant;
            only.fPriceVariants.clear();
            variants = {only};
            return;
        }
        for (const dtpPlanVariant& nested : variant.fPriceVariants) {
            if (nested.fName != versionID)
                continue;
            dtpPlanVariant outer = variant;
            // `nested` still points into the old list, so it has to be copied before the list is
            // replaced below.
            outer.fPriceVariants = {nested};
            // The caller goes on with the outer variant's name; which nested one was meant can now
            // be seen from the single entry left in it.
            versionID = outer.fName;
            variants = {outer};
            return;
        }
    }
}

namespace {

// The session's workspace and its application data; false (after an
// assertion naming what is missing) when either is missing.
bool queryAppData(host::UIDRef& workspace, host::InterfacePtr<IinTOVALogicAppPersistData>& appData)
{
    host::Session* session = host::Session::Get();
    // Without a session the workspace is gNull, which has no database, so the one test below
    // covers both cases.
    workspace = session ? session->GetActiveWorkspace() : host::UIDRef::gNull;
    if (!workspace.GetDataBase()) {
        logSoftwareAssert(DTP_POS, "workspace");
        return false;
    }
    appData = host::InterfacePtr<IinTOVALogicAppPersistData>(workspace);
    if (!appData) {
        logSoftwareAssert(DTP_POS, "logicAppData");
        return false;
    }
    return true;
}

// Answers the script methods of the plug-in's object. HandleMethod picks a static handler by
// method ID; the handlers keep no state in the object and work through the request, the session
// and the plug-in's data.
class inTOVALogicCmdScriptProvider : public host::PrefsScriptProvider {
public:
    explicit inTOVALogicCmdScriptProvider(host::Boss* boss) : host::PrefsScriptProvider(boss)
    {
        DefinePreference(kLogicPluginObject, kLogicPluginProperty, host::kPreferenceObjectClass);
    }

    host::ErrorCode HandleMethod(host::ScriptID method, host::IScriptRequestData* data, host::IScript* parent) override
    {
        // Each branch passes its result through scope.finish, and a new method should do the same.
        // An unknown method ID gives kFailed.
        MethodScope scope("Cmd", method, data);
        switch (method) {
        case method::kConnectToDatabase: return scope.finish(connect(data, parent));
        case method::kOpenDocumentFromDB: return scope.finish(openDBDoc(data, parent));
        case method::kLoadPreferences: return scope.finish(loadPreferences(data, parent));
        case method::kGetPreference: return scope.finish(getPreference(data, parent));
        case method::kSetPreference: return scope.finish(setPreference(data, parent));
        case method::kCreateDocumentFromPlan: return scope.finish(mountPlannedPage(data, parent));
        case method::kXMLAction: return scope.finish(xmlAction(data, parent));
        default: return scope.finish(kFailed);
        }
    }

private:
    // Logs in and replies with a boolean. A refused login is still kSuccess with the answer false;
    // error codes are kept for a missing request and for arguments that cannot be read.
    static host::ErrorCode connect(host::IScriptRequestData* data, host::IScript* parent)
    {
        if (!data || !parent)
            return kBadParameter;
        host::ErrorCode error = kSuccess;
        std::wstring server, user, proxyHost, proxyUser;
        host::PMString password, proxyPassword;
        Arguments arguments(data, error);
        // Server, user and password are required. The chain is false as soon as one could not be
        // read, and `error` then holds the code to return.
        if (!arguments.text(param::kServer, server).text(param::kUser, user).pmString(param::kPassword, password))
            return error;
        std::int32_t proxyPort = 0;
        // The other proxy values are read only once a proxy host has been given. Otherwise the
        // port stays 0 and the texts stay empty.
        if (arguments.has(param::kProxyHost) && arguments.text(param::kProxyHost, proxyHost))
            arguments.optionalInteger(param::kProxyPort, proxyPort)
                .optionalText(param::kProxyUser, proxyUser)
                .optionalPMString(param::kProxyPassword, proxyPassword);
        // Started before the login, so that the errors collected are those logged from here on.
        dtpLog::getInstance().startErrorCollection();
        host::InterfacePtr<IinTOVALogicCmd> logic(host::QueryUtils<IinTOVALogicCmd>());
        bool connected = false;
        if (logic)
            connected = logic->authenticate(server, user, PMStringToString(password), proxyHost, proxyPort, proxyUser,
                                            PMStringToString(proxyPassword));
        else
            logSoftwareAssert(DTP_POS, "inTOVALogicCmd");
        replyBool(data, parent, method::kConnectToDatabase, connected);
        return kSuccess;
    }

    // Replies with the host document behind a model document. A model document without a helper,
    // or a reply that cannot be made, gives kNoResult after an assertion.
    static host::ErrorCode setDocScriptReturnValue(const dtpDocument* document, host::IScriptRequestData* data,
                                                   host::IScript* parent, host::ScriptID method)
    {
        if (!document || !document->getDocumentHelper()) {
            logSoftwareAssert(DTP_POS, "pDoc != 0 && pDoc->getDocumentHelper() != 0");
            return kNoResult;
        }
        if (host::ScriptUtils::AppendObjectReply(data, parent, method, hostDocumentOf(document)) != host::kSuccess) {
            logSoftwareAssert(DTP_POS, "docScript");
            return kNoResult;
        }
        return kSuccess;
    }

    // The data is read into a local holder, changed and written back as a whole; without the last
    // call the change would be lost. A null document is ignored.
    static void resetDataLevel(dtpDocument* document)
    {
        if (!document)
            return;
        dtpTOVADocDataHolder data = document->getTOVADocData();
        data.fTemplateType = 0;
        document->setTOVADocData(data);
    }

    // Opens a server document in the way docOption asks for. Options 0, 1 and 4 answer with the
    // cached document itself, after pinning it; options 2 and 3 answer with a separate document
    // made from it. Only options 1 to 3 reset the template type.
    static host::ErrorCode openDBDoc(host::IScriptRequestData* data, host::IScript* parent)
    {
        if (!data || !parent)
            return kBadParameter;
        host::ErrorCode error = kSuccess;
        ObjectParams params;
        std::int32_t option = 0;
        if (!Arguments(data, error).object(params).integer(param::kDocOption, option))
            return error;
        const dtpTOVAObjectRef object = objectRefFrom(params.fObjectID, params.fObjectType);
        const dtpContextID contextID = contextIDFrom(params.fContext);
        const dtpWorkspaceID workspaceID = workspaceIDFrom(params.fWorkspace);
        serverLog(L"Enter open db doc", false);

        host::ErrorCode result = kNoResult;
        std::unique_ptr<dtpCachedDoc> cached;
        std::unique_ptr<dtpDocument> copy;
        // Only points at what `cached` or `copy` owns, so both are declared outside the switch and
        // live until the reply has been made.
        dtpDocument* answer = nullptr;
        switch (option) {
        case 0:
        case 4:
            cached = dtpCachedDoc::open(contextID, object, option == 0 ? 0 : 1);
            // Pinned while the local owner still holds the document; `cached` itself is destroyed
            // when the method returns.
            if (cached)
                dtpCachedDoc::pinInCache(*cached);
            answer = cached.get();
            break;
        case 1:
            cached = dtpCachedDoc::openByID(contextID, workspaceID, object);
            if (cached) {
                dtpCachedDoc::pinInCache(*cached);
                resetDataLevel(cached.get());
            }
            answer = cached.get();
            break;
        case 2:
        case 3:
            cached = option == 2 ? dtpCachedDoc::openByID(contextID, workspaceID, object)
                                 : dtpCachedDoc::openPublicationTemplateFromVersion(contextID, object);
            if (cached) {
                // The new document is built from the cached one, which is not pinned here, and the
                // template type is reset through the copy.
                copy = std::make_unique<dtpDocument>(*cached);
                resetDataLevel(copy.get());
                answer = copy.get();
            }
            break;
        default:
            logMessage(DTP_POS, kLogError, "invalid docOption %d", static_cast<int>(option));
            break;
        }
        // A failed open and an invalid option both leave `answer` null and the result at
        // kNoResult. There is no early return, so the closing log line is written in these cases
        // too.
        if (answer && answer->getDocumentHelper())
            result = setDocScriptReturnValue(answer, data, parent, method::kOpenDocumentFromDB);
        serverLog(L"Done open db doc", false);
        return result;
    }

    // Replaces the application data as a whole with what a preferences file holds. The change goes
    // through a command on the workspace, and the cache is dropped only if the process folder has
    // changed.
    static host::ErrorCode loadPreferences(host::IScriptRequestData* data, host::IScript* parent)
    {
        if (!data || !parent)
            return kBadParameter;
        host::UIDRef workspace;
        host::InterfacePtr<IinTOVALogicAppPersistData> appData;
        if (!queryAppData(workspace, appData))
            return 1;
        host::ErrorCode error = kSuccess;
        std::wstring fileName;
        if (!Arguments(data, error).text(param::kFileName, fileName))
            return error;
        // This one name stands for config.xml in the process folder; any other text is taken as
        // the path itself.
        if (fileName == L"Local_HOME_config")
            fileName = dtpDataFolders::getFilePath(dtpDataFolders::kProcessFolder, L"config.xml");
        std::string text;
        if (!readPreferencesFile(dtpTOVAStringUtils::toUTF8(fileName), text))
            return 1;
        const dtpTOVAAppDataHolder loaded(dtpTOVAStringUtils::fromUTF8(text));
        // Taken as a copy, and the folders compared, before the command runs: afterwards the
        // application data holds the new settings and the old folder could no longer be told.
        const dtpTOVAAppDataHolder current = getTOVAAppDataHolder();
        const bool sameFolder = host::FileUtils::IsEqual(
            host::FileUtils::PMStringToSysFile(WStringToPMString(getProcessFolder(loaded))),
            host::FileUtils::PMStringToSysFile(WStringToPMString(getProcessFolder(current))));

        host::InterfacePtr<host::ICommand> command(host::CmdUtils::CreateCommand(inTOVASetDataCmds::kSetAppDataCmdBoss));
        if (!command) {
            logSoftwareAssert(DTP_POS, "setDataCmd");
            return 1;
        }
        // This is the command's own instance of the data interface, registered with its boss, and
        // not the workspace's. The workspace is named in the item list and changes only when the
        // command is processed.
        host::InterfacePtr<IinTOVALogicAppPersistData> commandData(command);
        if (!commandData) {
            logSoftwareAssert(DTP_POS, "setData");
            return 1;
        }
        commandData->setHolder(loaded);
        command->SetItemList(host::UIDList(workspace));
        if (!processCommand(command.get()))
            return 1;
        // Reached only after the command has succeeded, so a failed load keeps the cache and the
        // working files. A load that leaves the folder the same keeps them as well.
        if (!sameFolder) {
            dtpCachedDoc::flushCache();
            deleteWorkingFiles();
        }
        return kSuccess;
    }

    static host::ErrorCode getPreference(host::IScriptRequestData* data, host::IScript* parent)
    {
        if (!data || !parent)
            return kBadParameter;
        host::UIDRef workspace;
        host::InterfacePtr<IinTOVALogicAppPersistData> appData;
        if (!queryAppData(workspace, appData))
            return 1;
        host::ErrorCode error = kSuccess;
        std::wstring key;
        if (!Arguments(data, error).text(param::kKey, key))
            return error;
        // Starts empty, and the reply is made whatever the lookup returns.
        std::wstring value;
        appData->getHolder().getPreference(key, value);
        replyString(data, parent, method::kGetPreference, value);
        return kSuccess;
    }

    // Changes one preference by way of XML: the holder is written out as an element, the attribute
    // named by the key is set, and the holder is read back from it. The key is therefore an
    // attribute name of that element.
    static host::ErrorCode setPreference(host::IScriptRequestData* data, host::IScript* parent)
    {
        if (!data || !parent)
            return kNoResult;
        host::ErrorCode error = kSuccess;
        std::wstring key, value;
        if (!Arguments(data, error).text(param::kName, key).text(param::kValue, value))
            return error;
        // A copy, so the stored data stays unchanged until setTOVAAppDataHolder is called at the
        // end.
        dtpTOVAAppDataHolder copy = getTOVAAppDataHolder();
        dtpXMLElement element = copy.toXML();
        // Setting "1" where "1" already stands succeeds here without storing anything.
        if (element.getAttributeRef(key) == value)
            return kSuccess;
        element.setAttribute(key, value);
        copy.fromXML(element);
        setTOVAAppDataHolder(copy);
        return kSuccess;
    }

    // Fetches a plan from the server, narrows it to the requested version and replies with the
    // document created from it.
    static host::ErrorCode mountPlannedPage(host::IScriptRequestData* data, host::IScript* parent)
    {
        host::UIDRef target;
        // The target is not used afterwards; the call serves as a check on the request before its
        // arguments are read.
        if (singleTarget(data, parent, target) != kSuccess)
            return kFailed;
        host::ErrorCode error = kSuccess;
        ObjectParams params;
        std::wstring versionID;
        if (!Arguments(data, error).object(params).optionalText(param::kVersion, versionID))
            return error;
        const dtpContextID contextID = contextIDFrom(params.fContext);
        const dtpWorkspaceID workspace = workspaceIDFrom(params.fWorkspace);
        const dtpObjectDetailRequest request(workspace, contextID, objectRefFrom(params.fObjectID, params.fObjectType),
                                             contextID, versionID, std::wstring());
        dtpObjectDetail plan = dtpObjectRetrievalInterface::instance().getSingleObjectDetail(request, 1);
        std::vector<std::wstring>& versions = plan.fPagePlan.fVersionObjectIDs;
        // With versions a, b and c, asking for b leaves b alone. An empty version, or one that is
        // not in the list, leaves the list as it is.
        if (!versionID.empty() && std::find(versions.begin(), versions.end(), versionID) != versions.end())
            versions = {versionID};

        host::InterfacePtr<IinTOVALogicCmd> logic(host::QueryUtils<IinTOVALogicCmd>());
        if (!logic) {
            logSoftwareAssert(DTP_POS, "inTOVALogicCmd");
            return kFailed;
        }
        host::UIDRef document;
        // The reduction must come before the document is made, as it may change versionID from a
        // nested variant's name to the outer one's. A plan without variants goes by context and
        // workspace instead.
        if (!plan.fPagePlan.fPlanVariants.empty()) {
            reducePlanVariants(plan, versionID);
            document = logic->createDocFromVariantPlan(plan, versionID);
        } else {
            document = logic->createDocFromPlan(plan, contextID, workspace);
        }
        if (document == host::UIDRef::gNull)
            return kNoResult;
        if (host::ScriptUtils::AppendObjectReply(data, parent, method::kCreateDocumentFromPlan, document) !=
            host::kSuccess) {
            logSoftwareAssert(DTP_POS, "docScript");
            return kNoResult;
        }
        return kSuccess;
    }

    // Hands the XML text to the action handler and replies with the text it returns. The method
    // reports success once that reply is given, so a script has to read the outcome of the action
    // from the text.
    static host::ErrorCode xmlAction(host::IScriptRequestData* data, host::IScript* parent)
    {
        host::UIDRef target;
        if (singleTarget(data, parent, target) != kSuccess)
            return kFailed;
        host::ErrorCode error = kSuccess;
        std::wstring text;
        if (!Arguments(data, error).text(param::kXML, text))
            return error;
        replyString(data, parent, method::kXMLAction, dtpXMLActionHandler::perform(text));
        return kSuccess;
    }
};

}  // namespace

// The provider class is local to this file, so this function is how ensureRegistered reaches it.
void inTOVALogicRegistry::registerCmdScriptProvider()
{
    CREATE_PMINTERFACE(inTOVALogicCmdScriptProvider, 0xa7a0a);
}
