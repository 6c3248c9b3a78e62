/*
 * Stands in for a plug-in's script side so that tests can call it and look at what arrived. The
 * registrations at the end declare objects, methods and properties under four-character IDs; a
 * call is then handed to HandleMethod or AccessProperty of a provider, which reads its parameters
 * by ID, notes them in the shared State() record or acts through the host, and appends a reply
 * under the method's or property's ID. Failures are returned as error codes, whose texts come from
 * the table registered here. The record lasts as long as the process, so a test has to start by
 * emptying it.
 */
#include "tests/hostscript/ScriptTestProviders.h"

#include "host/Commands.h"
#include "host/Documents.h"
#include "host/FactoryList.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/script/HostScriptTypes.h"
#include "host/script/ScriptUtils.h"

#include <array>

namespace scripttest {

using namespace host;

// Built on first use, so it is ready whichever static object or test asks first. Callers get a
// reference and change the one shared record.
Record& State() {
    static Record record;
    return record;
}

namespace {

// The numbers come back in the CREATE_PMINTERFACE lines and in sClasses, where they join each
// class to its implementation. Change them together.
constexpr ClassID kTestLogicProviderBoss{0xa7d01};
constexpr ClassID kTestPageProviderBoss{0xa7d02};
constexpr ClassID kTestErrorStringServiceBoss{0xa7d03};

// The array of five is four characters and the terminator, so an ID of any other length does not
// compile.
constexpr ScriptID id(const char (&c)[5]) { return ScriptIDOf(c); }

// Reads one parameter as the logic plug-in's readers do: absent is a bad
// parameter, undeliverable a failure, another kind a bad parameter.
template <class Get>
ErrorCode read(IScriptRequestData* data, ScriptID param, Get get) {
    // Presence is tested before extraction; otherwise a parameter that was not sent would look
    // like one the host failed to deliver.
    if (!data || !data->HasParameter(param)) return kBadParameter;
    ScriptData value;
    if (data->ExtractRequestData(param, value) != kSuccess) return kFailed;
    return get(value) == kSuccess ? kSuccess : kBadParameter;
}
// Writes out on success and leaves it alone otherwise, so a caller may preset a default and ignore
// the code when the parameter is optional.
ErrorCode readText(IScriptRequestData* data, ScriptID param, std::string& out) {
    return read(data, param, [&out](const ScriptData& v) {
        PMString s;
        const ErrorCode code = v.GetPMString(s);
        if (code == kSuccess) out = s.GetUTF8String();
        return code;
    });
}
ErrorCode readInt(IScriptRequestData* data, ScriptID param, std::int32_t& out) {
    return read(data, param, [&out](const ScriptData& v) { return v.GetInt32(out); });
}
ErrorCode readBool(IScriptRequestData* data, ScriptID param, bool& out) {
    return read(data, param, [&out](const ScriptData& v) { return v.GetBoolean(out); });
}

// The reply is filed under the parent and the ID, and the caller must ask for it with the same
// pair. AccessProperty passes a property ID here in place of a method.
void replyText(IScriptRequestData* data, IScript* parent, ScriptID method, const std::string& text) {
    ScriptData value;
    value.SetPMString(PMString(text, PMString::kDontTranslateDuringCall));
    data->AppendReturnData(parent, method, value);
}

// Answers for the plug-in object. Methods and properties it does not know go on to
// PrefsScriptProvider, which is also where the constructor's preference definition takes effect.
class TestLogicProvider : public PrefsScriptProvider {
public:
    explicit TestLogicProvider(Boss* boss) : PrefsScriptProvider(boss) {
        DefinePreference(kPluginObject, kPluginProperty, kPreferenceObjectClass);
    }

    // Each branch reads its parameters first and returns at the first bad one, before anything is
    // recorded or replied. A new method needs a branch here and a row in sLogic with the same ID.
    ErrorCode HandleMethod(ScriptID method, IScriptRequestData* data, IScript* parent) override {
        if (!data || !parent) return kBadParameter;
        Record& state = State();
        std::string a, b;
        if (method == id("iSdc")) {
            // The slots are server, user, password, proxy host, proxy port as text, proxy user and
            // proxy password. Tests compare by position, so the order must stay.
            std::vector<std::string> args(7);
            // These three are required. An error leaves before state.connect is assigned, so the
            // record keeps what an earlier call put there.
            for (int i = 0; i < 3; ++i)
                if (ErrorCode code = readText(data, std::array{id("iSsr"), id("iSus"), id("iSpw")}[i], args[i])) return code;
            // The proxy host decides for the whole group: without it slots 3 to 6 stay empty even
            // if a port was sent. With a host but no port, slot 4 becomes "0", since the codes of
            // the other three reads are ignored.
            if (readText(data, id("iSps"), args[3]) == kSuccess) {
                std::int32_t port = 0;
                readInt(data, id("iSpn"), port);
                args[4] = std::to_string(port);
                readText(data, id("iSpu"), args[5]);
                readText(data, id("iSpp"), args[6]);
            }
            state.connect = args;
            ScriptData ok;
            ok.SetBoolean(true);
            data->AppendReturnData(parent, method, ok);
            return kSuccess;
        }
        // Notes the path without opening the file, so a test may pass one that does not exist.
        // Being void, the method adds no reply.
        if (method == id("iSlp")) return readText(data, id("iSfn"), state.preferencesFile);
        if (method == id("iSod")) return openDocument(data, parent, method);
        if (method == id("iSgp")) {
            if (ErrorCode code = readText(data, id("iSpf"), a)) return code;
            // Any key other than "PF" still succeeds and gives empty text, so a script can't tell
            // an unknown key by an error.
            replyText(data, parent, method, a == "PF" ? Session::Get()->GetProcessFolder() : std::string());
            return kSuccess;
        }
        if (method == kEchoMethod) {
            std::int32_t count = 1;
            if (ErrorCode code = readText(data, kEchoText, a)) return code;
            // The presence test separates a count left out, which keeps the default of 1, from one
            // of the wrong kind, which is an error.
            if (data->HasParameter(kEchoCount))
                if (ErrorCode code = readInt(data, kEchoCount, count)) return code;
            // Zero and negative counts leave before a reply is added, so the caller finds none.
            if (count <= 0) return kNoResult;
            std::string out;
            for (int i = 0; i < count; ++i) out += a;
            replyText(data, parent, method, out);
            return kSuccess;
        }
        if (method == id("tsSv")) {
            if (ErrorCode code = readText(data, id("pnam"), a)) return code;
            if (ErrorCode code = readText(data, id("Xatv"), b)) return code;
            state.values[a] = b;
            return kSuccess;
        }
        if (method == id("tsGv")) {
            if (ErrorCode code = readText(data, id("pnam"), a)) return code;
            // Indexing gives empty text for a name that was not set before, so reading it is no
            // error.
            replyText(data, parent, method, state.values[a]);
            return kSuccess;
        }
        if (method == id("tsRh")) return runHandler(data, parent, method);
        return PrefsScriptProvider::HandleMethod(method, data, parent);
    }

    // Counts the access before reading the value, so a put of the wrong kind raises valueSets too
    // while testValue stays as it was.
    ErrorCode AccessProperty(ScriptID property, IScriptRequestData* data, IScript* parent) override {
        if (property != kTestValueProperty) return PrefsScriptProvider::AccessProperty(property, data, parent);
        Record& state = State();
        if (data->IsPropertyPut()) {
            ++state.valueSets;
            return readText(data, property, state.testValue);
        }
        ++state.valueGets;
        replyText(data, parent, property, state.testValue);
        return kSuccess;
    }

private:
    // Opens the document the test put there, as a server document would be.
    static ErrorCode openDocument(IScriptRequestData* data, IScript* parent, ScriptID method) {
        // The four texts must be present and of the right kind, but their values do not affect
        // which document opens. That depends on the record, and the option decides how.
        std::string context, workspace, object, type;
        std::int32_t option = 0;
        for (auto [param, out] : {std::pair{id("iScD"), &context}, std::pair{id("iSwD"), &workspace},
                                  std::pair{id("iSoD"), &object}, std::pair{id("iSot"), &type}})
            if (ErrorCode code = readText(data, param, *out)) return code;
        if (ErrorCode code = readInt(data, id("iSdo"), option)) return code;
        std::string path = State().documentToOpen;
        // The record goes first; the script argument serves a script that is run without a test
        // filling the record.
        if (path.empty()) ScriptUtils::GetScriptArg("testDocument", path);
        OpenFileSpec spec;
        spec.file = IDFile(path);
        spec.uiFlags = kSuppressUI;
        // Options 0 and 1 open the file itself, 2 and above a copy.
        spec.asCopy = option >= 2;
        UIDRef doc;
        if (DocUtils::OpenDocument(spec, &doc) != kSuccess) {
            // A failed open may leave the global error code set, which would outlast this call. It
            // is reset so that the failure reaches the script as kNoResult alone.
            ErrorUtils::PMSetGlobalErrorCode(kSuccess);
            return kNoResult;
        }
        return ScriptUtils::AppendObjectReply(data, parent, method, doc) == kSuccess ? kSuccess : kNoResult;
    }

    // Runs a handler script through the host's runner, as event handlers run.
    static ErrorCode runHandler(IScriptRequestData* data, IScript* parent, ScriptID method) {
        // Only the file is required. The two flags keep their defaults, alerts on and debugger
        // off, when they are absent or unreadable.
        std::string path;
        bool showError = true, debug = false;
        if (ErrorCode code = readText(data, id("tsFl"), path)) return code;
        readBool(data, id("tsSe"), showError);
        readBool(data, id("tsDb"), debug);
        const IDFile file(path);
        IScriptRunner* runner = ScriptUtils::QueryScriptRunner(file);
        if (!runner) return kFailed;
        RunScriptParams params(runner);
        params.SetShowErrorAlert(showError);
        params.SetInvokeDebugger(debug);
        ScriptData code;
        // The handler's own result travels as the reply value. A script that fails therefore still
        // makes this method succeed, and the calling script sees the error as a number.
        code.SetInt32(runner->RunFile(file, params));
        data->AppendReturnData(parent, method, code);
        return kSuccess;
    }
};

// Handles one method on pages, to show that a plug-in can extend the host's own objects; the rest
// goes to the base class.
class TestPageProvider : public CScriptProvider {
public:
    using CScriptProvider::CScriptProvider;
    ErrorCode HandleMethod(ScriptID method, IScriptRequestData* data, IScript* parent) override {
        if (method != kXmlAction) return CScriptProvider::HandleMethod(method, data, parent);
        std::string text;
        if (ErrorCode code = readText(data, id("iSxs"), text)) return code;
        const UIDList pages = ScriptUtils::ObjectList(parent);
        // A page that was deleted while a script held it resolves to an empty list and ends here,
        // before pages[0] is read.
        if (pages.Length() != 1) return kFailed;
        InterfacePtr<IPageList> list(LayoutUtils::GetDocument(pages.GetDataBase()), IPageList::kDefaultIID);
        // Page and text are joined by a bar: text "abc" on a page whose string is "3" is recorded
        // as "3|abc". Calls pile up in order, so tests can check the sequence as well.
        State().xmlActions.push_back(list->GetPageString(pages[0], false).GetUTF8String() + "|" + text);
        replyText(data, parent, method, "OK");
        return kSuccess;
    }
};

class TestErrorStringService : public CErrorStringService {
public:
    // The start 0xa7a00 and the 650 must agree with sErrorTable below, which holds the texts for
    // this range.
    explicit TestErrorStringService(Boss* boss) : CErrorStringService(boss, 0xa7a00, 650) {}
};

CREATE_PMINTERFACE(TestLogicProvider, 0xa7d01);
CREATE_PMINTERFACE(TestPageProvider, 0xa7d02);
CREATE_PMINTERFACE(TestErrorStringService, 0xa7d03);

const BossRegistration sClasses[] = {
    {kTestLogicProviderBoss, "kTestLogicProviderBoss", ClassID(), {{kScriptProviderIID, ImplementationID(0xa7d01)}}},
    {kTestPageProviderBoss, "kTestPageProviderBoss", ClassID(), {{kScriptProviderIID, ImplementationID(0xa7d02)}}},
    {kTestErrorStringServiceBoss,
     "kTestErrorStringServiceBoss",
     ClassID(),
     {{kErrorStringServiceIID, ImplementationID(0xa7d03)}}},
};
const ServiceRegistration sErrorService{kErrorStringService, kTestErrorStringServiceBoss};
// Codes of the range without a row here have no text of their own. The texts also serve as keys
// for translation, so changing one breaks the link to its translations.
const ErrorStringTableRegistration sErrorTable{0xa7a00,
                                               650,
                                               {{kFailed, "The operation failed"},
                                                {kBadParameter, "A parameter is missing or of the wrong kind"},
                                                {kNoResult, "The operation had no result"}}};

using host::scripttypes::kApplication;
using host::scripttypes::kPage;
// Declares what scripts can see: the names here are the ones they write, while HandleMethod knows
// the IDs alone. Each method row gives ID, name, owning object, return type and parameters; a
// trailing true marks a parameter as one that may be left out, and must match how the branch reads
// it.
const ScriptResourceRegistration sLogic({kTestLogicProviderBoss,
                                         {{kPluginObject, "TovaLogicPlugin", nullptr}},
                                         {
                                             {id("iSdc"), "connectToDatabase", {kPluginObject}, kBooleanType,
                                              {{id("iSsr"), "server", kStringType},
                                               {id("iSus"), "user", kStringType},
                                               {id("iSpw"), "password", kStringType},
                                               {id("iSps"), "proxyHost", kStringType, true},
                                               {id("iSpn"), "proxyPort", kInt32Type, true},
                                               {id("iSpu"), "proxyUser", kStringType, true},
                                               {id("iSpp"), "proxyPassword", kStringType, true}}},
                                             {id("iSlp"), "loadPreferences", {kPluginObject}, kVoidType,
                                              {{id("iSfn"), "file", kStringType}}},
                                             {id("iSod"), "openDocumentFromTovaDb", {kPluginObject}, kObjectType,
                                              {{id("iScD"), "contextID", kStringType},
                                               {id("iSwD"), "workspaceID", kStringType},
                                               {id("iSoD"), "objectID", kStringType},
                                               {id("iSot"), "objectType", kStringType},
                                               {id("iSdo"), "docOption", kInt32Type}}},
                                             {id("iSgp"), "getPreference", {kPluginObject}, kStringType,
                                              {{id("iSpf"), "key", kStringType}}},
                                             {kEchoMethod, "testEcho", {kPluginObject}, kStringType,
                                              {{kEchoText, "text", kStringType}, {kEchoCount, "count", kInt32Type, true}}},
                                             {id("tsSv"), "setValue", {kPluginObject}, kVoidType,
                                              {{id("pnam"), "name", kStringType}, {id("Xatv"), "value", kStringType}}},
                                             {id("tsGv"), "getValue", {kPluginObject}, kStringType,
                                              {{id("pnam"), "name", kStringType}}},
                                             {id("tsRh"), "runHandler", {kPluginObject}, kInt32Type,
                                              {{id("tsFl"), "file", kStringType},
                                               {id("tsSe"), "showError", kBooleanType, true},
                                               {id("tsDb"), "debug", kBooleanType, true}}},
                                         },
                                         {{kPluginProperty, "tovaLogicPlugin", {kApplication}, kObjectType, true},
                                          {kTestValueProperty, "testValue", {kPluginObject}, kStringType}}});
// Adds xmlAction to the host's page object without declaring an object or property of its own,
// hence the empty list and the missing last one.
const ScriptResourceRegistration sPage({kTestPageProviderBoss,
                                        {},
                                        {{kXmlAction, "xmlAction", {kPage}, kStringType,
                                          {{id("iSxs"), "xml", kStringType}}}}});

}  // namespace

}  // namespace scripttest
