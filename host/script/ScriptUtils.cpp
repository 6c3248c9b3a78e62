/*
 * Routes script calls to the provider that the scripting resources declare: the dispatch functions
 * look up the entry for a method, property or object type, refuse what the declaration rules out,
 * then call a provider made for that call or kept in the caller's cache. Error texts come from the
 * registered services first, then the host's own table, then a hexadecimal fallback. Runners,
 * error tables, script arguments and log lines live in function-local statics, so they are shared
 * by the whole process.
 */
#include "host/script/ScriptUtils.h"

#include "host/Object.h"
#include "host/Session.h"
#include "host/Strings.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace host {

// ---- providers ----

ScriptProviderCache::ScriptProviderCache() = default;

// The cache owns one reference for each provider it made. Pointers from Get are borrowed and end
// with the cache.
ScriptProviderCache::~ScriptProviderCache() {
    for (auto& [cls, provider] : fProviders)
        if (provider) provider->Release();
}

IScriptProvider* ScriptProviderCache::Get(ClassID provider) {
    auto it = fProviders.find(provider);
    if (it != fProviders.end()) return it->second;
    auto* made = static_cast<IScriptProvider*>(CreateObject(provider, IScriptProvider::kDefaultIID));
    // A null result is stored as well, so a class that cannot be made is tried once per cache, not
    // on every call.
    fProviders.emplace(provider, made);
    return made;
}

namespace {

// A provider for one call, or the cache's.
class ProviderFor {
public:
    // A cached provider is borrowed, so fOwned stays false and the destructor leaves it alone.
    // Without a cache the new reference belongs to this object and is released when the call ends.
    ProviderFor(ClassID cls, ScriptProviderCache* cache) {
        if (cache) {
            fProvider = cache->Get(cls);
        } else {
            fProvider = static_cast<IScriptProvider*>(CreateObject(cls, IScriptProvider::kDefaultIID));
            fOwned = true;
        }
    }
    ~ProviderFor() {
        if (fOwned && fProvider) fProvider->Release();
    }
    // A copy would release an owned provider twice.
    ProviderFor(const ProviderFor&) = delete;
    ProviderFor& operator=(const ProviderFor&) = delete;
    IScriptProvider* operator->() const { return fProvider; }
    explicit operator bool() const { return fProvider != nullptr; }

private:
    IScriptProvider* fProvider = nullptr;
    bool fOwned = false;
};

struct RunnerRegistry {
    std::vector<IScriptRunner*> runners;
};
RunnerRegistry& runners() {
    static RunnerRegistry r;
    return r;
}

std::map<std::string, std::string>& scriptArgs() {
    static std::map<std::string, std::string> args;
    return args;
}

std::vector<std::string>& logLines() {
    static std::vector<std::string> lines;
    return lines;
}

struct ErrorTable {
    std::uint32_t pluginID;
    std::int32_t tableID;
    std::vector<std::pair<ErrorCode, const char*>> entries;
};
// Built on first use, so a registration made from another file's static initialiser finds the list
// ready whatever the initialisation order.
std::vector<ErrorTable>& errorTables() {
    static std::vector<ErrorTable> tables;
    return tables;
}
// Tables may share both IDs: the search goes on past one that lacks the code, and the earliest
// registered text wins.
const char* tableText(std::uint32_t pluginID, std::int32_t tableID, ErrorCode code) {
    for (const auto& t : errorTables()) {
        if (t.pluginID != pluginID || t.tableID != tableID) continue;
        for (const auto& [c, text] : t.entries)
            if (c == code) return text;
    }
    return nullptr;
}

// The host's own texts.
const std::map<ErrorCode, const char*>& hostTexts() {
    static const std::map<ErrorCode, const char*> texts = {
        {kFailure, "The operation failed"},
        {kCancel, "The operation was cancelled"},
        {kLockedError, "The object is locked"},
        {kInvalidArgument, "Invalid value"},
        {kFileError, "The file could not be read or written"},
        {kCorruptFile, "The document file is damaged or not a document"},
        {kScriptMethodNotSupportedError, "The object does not support this method"},
        {kScriptPropertyNotSupportedError, "The object does not support this property"},
        {kScriptReadOnlyError, "The property is read-only"},
        {kScriptParameterMissingError, "A required parameter is missing"},
        {kScriptWrongTypeError, "A parameter or value is of the wrong type"},
        {kScriptObjectInvalidError, "The object no longer exists"},
        {kScriptIndexError, "The index is out of range"},
        {kScriptNestingError, "Scripts nest too deep"},
        {kScriptFileError, "The script file cannot be read"},
        {kScriptCompiledFileError, "Compiled script files are not run"},
        {kScriptRuntimeError, "The script failed"},
        {kScriptNoRunnerError, "No script runner for this file"},
        {kScriptNoDocumentError, "No document is open"},
    };
    return texts;
}

// The dispatch functions below look everything up in the JavaScript client's manager. The pointer
// is dereferenced here, so that client must have one.
const IScriptInfoManager& info() { return *ScriptUtils::QueryScriptInfoManager(kJavaScriptClient); }

}  // namespace

// ---- error strings ----

CErrorStringService::CErrorStringService(Boss* boss, std::uint32_t pluginID, std::int32_t tableID)
    : CPMUnknown<IErrorStringService>(boss), fPluginID(pluginID), fTableID(tableID) {}

// With a plug-in ID of 0x1200, codes 0x1200 to 0x12ff are in range and 0x1300 is not. A code in
// range without a text also answers false, which lets ErrorText move on to the next service.
bool CErrorStringService::HasUserErrorString(ErrorCode code) const {
    const auto c = static_cast<std::uint32_t>(code);
    return c >= fPluginID && c <= fPluginID + 0xff && tableText(fPluginID, fTableID, code) != nullptr;
}

// Does not test the range, and gives an empty string for a code without a text, so ask
// HasUserErrorString first.
PMString CErrorStringService::GetUserErrorString(ErrorCode code, const IPMUnknown*) {
    const char* text = tableText(fPluginID, fTableID, code);
    PMString out(text ? text : "");
    out.Translate();
    return out;
}

ErrorStringTableRegistration::ErrorStringTableRegistration(std::uint32_t pluginID, std::int32_t tableID,
                                                           std::vector<std::pair<ErrorCode, const char*>> entries) {
    // Only the pointers to the texts are kept, so the strings must outlive the table, as literals
    // do.
    errorTables().push_back({pluginID, tableID, std::move(entries)});
}

namespace ScriptUtils {

PMString ErrorText(ErrorCode code) {
    for (ClassID cls : BossTable::instance().services(kErrorStringService)) {
        InterfacePtr<IErrorStringService> service(
            static_cast<IErrorStringService*>(CreateObject(cls, IErrorStringService::kDefaultIID)));
        // Services come before the host's texts, so a plug-in can replace the wording of a host
        // code within its range.
        if (service && service->HasUserErrorString(code)) return service->GetUserErrorString(code);
    }
    auto it = hostTexts().find(code);
    if (it != hostTexts().end()) return PMString(it->second, PMString::kDontTranslateDuringCall);
    char buf[32];
    // A code 0x1203 without any text becomes "Error 0x1203".
    std::snprintf(buf, sizeof buf, "Error 0x%x", static_cast<unsigned>(code));
    return PMString(buf, PMString::kDontTranslateDuringCall);
}

ErrorCode GetWrongParameterTypeError(IScriptRequestData*, ScriptID, ScriptType) { return kScriptWrongTypeError; }

// `folder` is written on success only. The path is taken as given, without checking that it
// exists.
ErrorCode GetScriptsFolder(IDFile& folder) {
    Session* session = Session::Get();
    if (!session) return kFailure;
    const std::string path = session->GetArgumentValue("--scripts");
    if (path.empty()) return kFailure;
    folder = IDFile(path);
    return kSuccess;
}

IScriptRunner* QueryScriptRunner(const IDFile& file) {
    // Goes from the newest to the oldest, so of two runners that know a file the one installed
    // last is chosen.
    for (auto it = runners().runners.rbegin(); it != runners().runners.rend(); ++it)
        if ((*it)->CanRun(file)) return *it;
    return nullptr;
}

void InstallScriptRunner(IScriptRunner* runner) {
    // Removing first keeps the runner from being listed twice; installing it again moves it to the
    // front of the search. The list does not own runners, so remove one before destroying it.
    RemoveScriptRunner(runner);
    runners().runners.push_back(runner);
}

void RemoveScriptRunner(IScriptRunner* runner) { std::erase(runners().runners, runner); }

IScript* QueryScript(const UIDRef& object) { return static_cast<IScript*>(Instantiate(object, kScriptIID)); }

IScript* QueryApplicationScript() {
    Session* session = Session::Get();
    return session ? QueryScript(session->GetActiveWorkspace()) : nullptr;
}

ErrorCode AppendObjectReply(IScriptRequestData* data, IScript* parent, ScriptID id, const UIDRef& object) {
    InterfacePtr<IScript> script(QueryScript(object));
    if (!script || !data) return kScriptObjectInvalidError;
    ScriptData value;
    value.SetObject(script.get());
    data->AppendReturnData(parent, id, value);
    return kSuccess;
}

UIDList ObjectList(const IScript* parent) {
    if (!parent) return UIDList();
    const UIDRef ref = parent->GetObjectRef();
    // The empty list still carries the database of the vanished object, unlike the one for a null
    // parent.
    if (ref.IsNull()) return UIDList(ref.GetDataBase());
    return UIDList(ref);
}

ErrorCode CallMethod(IScript* target, ScriptID method, IScriptRequestData& data, ScriptProviderCache* cache) {
    if (!target) return kScriptObjectInvalidError;
    const ScriptMethodEntry* entry = info().FindMethod(target->GetObjectType(), method);
    // Collection methods expect the collection's parent as their object, so they are refused here
    // and go through CallCollectionMethod.
    if (!entry || entry->info.ofCollection) return kScriptMethodNotSupportedError;
    ProviderFor provider(entry->provider, cache);
    if (!provider) return kScriptMethodNotSupportedError;
    return provider->HandleMethod(method, &data, target);
}

ErrorCode AccessProperty(IScript* target, ScriptID property, IScriptRequestData& data, ScriptProviderCache* cache) {
    if (!target) return kScriptObjectInvalidError;
    const ScriptPropertyEntry* entry = info().FindProperty(target->GetObjectType(), property);
    if (!entry) return kScriptPropertyNotSupportedError;
    // Checked before a provider is made, so providers reached this way never see a put on a
    // property declared read-only.
    if (entry->info.readOnly && data.IsPropertyPut()) return kScriptReadOnlyError;
    ProviderFor provider(entry->provider, cache);
    if (!provider) return kScriptPropertyNotSupportedError;
    return provider->AccessProperty(property, &data, target);
}

ErrorCode CallCollectionMethod(IScript* parent, ScriptID type, ScriptID method, IScriptRequestData& data,
                               ScriptProviderCache* cache) {
    if (!parent) return kScriptObjectInvalidError;
    // Looks in the type of the collection's items, not in the parent's: adding a page to a
    // document searches the page type, while the provider is handed the document.
    const ScriptMethodEntry* entry = info().FindMethod(type, method);
    if (!entry || !entry->info.ofCollection) return kScriptMethodNotSupportedError;
    ProviderFor provider(entry->provider, cache);
    if (!provider) return kScriptMethodNotSupportedError;
    return provider->HandleMethod(method, &data, parent);
}

// On the early returns `count` is left untouched, so test the error code before using it.
ErrorCode CountObjects(IScript* parent, ScriptID type, std::int32_t& count, ScriptProviderCache* cache) {
    const ScriptObjectEntry* entry = info().FindObject(type);
    if (!parent || !entry) return kScriptObjectInvalidError;
    ProviderFor provider(entry->provider, cache);
    if (!provider) return kScriptMethodNotSupportedError;
    return provider->CountObjects(type, parent, count);
}

ErrorCode GetNthObject(IScript* parent, ScriptID type, std::int32_t n, ScriptData& out, ScriptProviderCache* cache) {
    const ScriptObjectEntry* entry = info().FindObject(type);
    if (!parent || !entry) return kScriptObjectInvalidError;
    ProviderFor provider(entry->provider, cache);
    if (!provider) return kScriptMethodNotSupportedError;
    // `n` is passed on unchecked; the range is the provider's to enforce.
    return provider->GetNthObject(type, parent, n, out);
}

void SetScriptArg(const std::string& name, const std::string& value) { scriptArgs()[name] = value; }

// `value` keeps its content when the name is not set, so a caller can preset a default. An
// argument set to an empty string still answers true.
bool GetScriptArg(const std::string& name, std::string& value) {
    auto it = scriptArgs().find(name);
    if (it == scriptArgs().end()) return false;
    value = it->second;
    return true;
}

void ClearScriptArgs() { scriptArgs().clear(); }

}  // namespace ScriptUtils

namespace ScriptLog {
void Log(const std::string& line) {
    logLines().push_back(line);
    std::fprintf(stderr, "script: %s\n", line.c_str());
}
// This is the live list, not a copy: a later Log or Clear changes it and can invalidate iterators
// into it.
const std::vector<std::string>& Lines() { return logLines(); }
void Clear() { logLines().clear(); }
}  // namespace ScriptLog

}  // namespace host
