// The host's scripting utilities: the script info manager, the scripts
// folder, the script runner (installed by the script engine), error texts,
// the scripting log, and dispatch of calls to the declared providers.
#pragma once

#include "host/script/ScriptProvider.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace host {

class IScriptRunner;

// How a runner runs one script.
class RunScriptParams {
public:
    explicit RunScriptParams(IScriptRunner* runner = nullptr) : fRunner(runner) {}
    IScriptRunner* GetRunner() const { return fRunner; }
    // A failing script raises an error alert when set, else a log line.
    void SetShowErrorAlert(bool on) { fShowErrorAlert = on; }
    bool GetShowErrorAlert() const { return fShowErrorAlert; }
    // This host has no debugger: the request is logged.
    void SetInvokeDebugger(bool on) { fInvokeDebugger = on; }
    bool GetInvokeDebugger() const { return fInvokeDebugger; }
    // The script's `this`; null: the application.
    void SetTarget(IScript* target) { fTarget = target; }
    IScript* GetTarget() const { return fTarget; }
    // Where the script's completion value is appended (target, ID "rslt").
    void SetRequestData(IScriptRequestData* data) { fRequestData = data; }
    IScriptRequestData* GetRequestData() const { return fRequestData; }

    // Filled by the run: the completion value (empty when undefined) and,
    // after a failure, what failed and where.
    ScriptData fResult;
    bool fHasResult = false;
    std::string fResultText;  // the completion value as the script prints it
    std::string fErrorMessage;
    std::string fErrorFile;
    int fErrorLine = 0;

private:
    IScriptRunner* fRunner;
    bool fShowErrorAlert = true;
    bool fInvokeDebugger = false;
    IScript* fTarget = nullptr;
    IScriptRequestData* fRequestData = nullptr;
};

inline constexpr ScriptID kScriptResultID = 0x72736C74;  // "rslt"

// Runs script files of the languages it knows.
class IScriptRunner {
public:
    virtual ~IScriptRunner() = default;
    virtual bool CanRun(const IDFile& file) const = 0;
    virtual ErrorCode RunFile(const IDFile& file, RunScriptParams& params) = 0;
    // Source text under a name (used in error reports).
    virtual ErrorCode RunSource(const std::string& source, const std::string& name, RunScriptParams& params) = 0;
};

// Providers made once per owner (a script run) and released with it.
class ScriptProviderCache {
public:
    ScriptProviderCache();
    ~ScriptProviderCache();
    ScriptProviderCache(const ScriptProviderCache&) = delete;
    ScriptProviderCache& operator=(const ScriptProviderCache&) = delete;
    IScriptProvider* Get(ClassID provider);  // null when it cannot be made

private:
    std::unordered_map<ClassID, IScriptProvider*> fProviders;
};

// Texts of codes: plug-ins register a service of kErrorStringService whose
// IErrorStringService answers the codes of their range.
class IErrorStringService : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kErrorStringServiceIID;
    virtual bool HasUserErrorString(ErrorCode code) const = 0;
    virtual PMString GetUserErrorString(ErrorCode code, const IPMUnknown* context = nullptr) = 0;
};
// The texts of a plug-in's string table resource: codes from `pluginID` to
// pluginID + 0xff.
class CErrorStringService : public CPMUnknown<IErrorStringService> {
public:
    CErrorStringService(Boss* boss, std::uint32_t pluginID, std::int32_t tableID);
    bool HasUserErrorString(ErrorCode code) const override;
    PMString GetUserErrorString(ErrorCode code, const IPMUnknown* context = nullptr) override;

private:
    std::uint32_t fPluginID;
    std::int32_t fTableID;
};
// A plug-in's error string table resource: code and text (a key of the
// string tables, translated when shown).
struct ErrorStringTableRegistration {
    ErrorStringTableRegistration(std::uint32_t pluginID, std::int32_t tableID,
                                 std::vector<std::pair<ErrorCode, const char*>> entries);
};

namespace ScriptUtils {
// The manager of a client's scripting names; null for an unknown client.
const IScriptInfoManager* QueryScriptInfoManager(ScriptClient client);
// The code for a parameter given in a type other than `expected`.
ErrorCode GetWrongParameterTypeError(IScriptRequestData* data, ScriptID parameter, ScriptType expected);
// The host's scripts folder, from "--scripts FOLDER"; kFailure without it.
ErrorCode GetScriptsFolder(IDFile& folder);
// A runner for the file's language, null when none is installed or knows it.
IScriptRunner* QueryScriptRunner(const IDFile& file);
void InstallScriptRunner(IScriptRunner* runner);
void RemoveScriptRunner(IScriptRunner* runner);

// The script object of a database object, and of the application.
IScript* QueryScript(const UIDRef& object);
IScript* QueryApplicationScript();
// Appends the script object of a database object as the reply of `id` for
// `parent`; kScriptObjectInvalidError when it has none.
ErrorCode AppendObjectReply(IScriptRequestData* data, IScript* parent, ScriptID id, const UIDRef& object);
// A transient script object (kScriptObjectBoss) of a type over an object.
IScript* NewScriptObject(ScriptID type, const UIDRef& object, std::int32_t index = -1);
// The objects a parent stands for: one object for one script object, none
// when it no longer exists.
UIDList ObjectList(const IScript* parent);

// Calls through the provider that the resources declare; `cache` keeps the
// providers (null: made for the call).
ErrorCode CallMethod(IScript* target, ScriptID method, IScriptRequestData& data, ScriptProviderCache* cache = nullptr);
ErrorCode AccessProperty(IScript* target, ScriptID property, IScriptRequestData& data,
                         ScriptProviderCache* cache = nullptr);
// A method of the collection of `type` below `parent` (add): the provider
// of the type gets it with `parent` as its parent.
ErrorCode CallCollectionMethod(IScript* parent, ScriptID type, ScriptID method, IScriptRequestData& data,
                               ScriptProviderCache* cache = nullptr);
// The collection of `type` below `parent`.
ErrorCode CountObjects(IScript* parent, ScriptID type, std::int32_t& count, ScriptProviderCache* cache = nullptr);
ErrorCode GetNthObject(IScript* parent, ScriptID type, std::int32_t n, ScriptData& out,
                       ScriptProviderCache* cache = nullptr);

// The text of a code: the error string service of its range, else the
// host's own texts, else "Error <code>".
PMString ErrorText(ErrorCode code);

// Values of "--arg NAME=VALUE": app.scriptArgs.
void SetScriptArg(const std::string& name, const std::string& value);
bool GetScriptArg(const std::string& name, std::string& value);
void ClearScriptArgs();
}  // namespace ScriptUtils

// Lines the scripting layer logs (failed handler scripts, refused files);
// also written to standard error.
namespace ScriptLog {
void Log(const std::string& line);
const std::vector<std::string>& Lines();
void Clear();
}  // namespace ScriptLog

}  // namespace host
