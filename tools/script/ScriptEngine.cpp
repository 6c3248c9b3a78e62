/*
 * Runs JavaScript source inside the host on a Duktape heap made for that one run and destroyed at
 * its end. Host objects reach the script as wrappers that hold a counted pointer under a hidden
 * key and share one prototype per object type, built on first use from the host's declarations. A
 * method call or property access finds its declaration on the function object, fills the run's
 * request, hands it to a provider and turns any reply into a JavaScript value. The C functions
 * find the current run through gRun, so a nested run saves the outer one and restores it when
 * done.
 */
#include "tools/script/ScriptEngine.h"

#include "host/Alerts.h"
#include "host/script/HostScriptTypes.h"
#include "tools/script/EngineInternal.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

namespace qscript {

using namespace host;
using namespace detail;

namespace {

// One run: its heap, the providers it made and a request reused by every call.
struct Run {
    duk_context* ctx = nullptr;
    const IScriptInfoManager* info = nullptr;
    ScriptProviderCache providers;
    // A nested run has a request of its own, so a script started from inside a provider call
    // leaves the outer call's request as it was.
    ScriptRequestData request;
    std::unordered_map<ScriptID, void*> prototypes;  // kept alive by the stash
    // Borrowed heap pointers, valid only because makeCollectionParts also stores both objects in
    // the global stash, where the garbage collector can reach them.
    void* collectionHandler = nullptr;
    void* collectionPrototype = nullptr;
    Run* outer = nullptr;
};

Run* gRun = nullptr;  // the innermost run
// Number of runs now open, checked against kMaxScriptNesting. Like gRun it is a plain global
// without a lock, so scripts must run on one thread only.
int gDepth = 0;

const char* const kStashPrototypes = "protos";

// Duktape calls this for an error that no protected call catches, and requires that it does not
// return, because the heap is unusable by then.
void fatal(void*, const char* message) {
    std::fprintf(stderr, "quillon-host: script engine failure: %s\n", message ? message : "?");
    std::abort();
}

// ---- errors ----

// Points the error at the innermost script line below the C call.
void blame(duk_context* ctx, duk_idx_t error) {
    error = duk_normalize_index(ctx, error);
    // Level -1 is the running C function itself, so the search starts at its caller. Entries
    // without a positive line, such as C functions, are stepped over. An undefined entry marks the
    // end of the call stack; otherwise the walk gives up after 63 levels.
    for (duk_int_t level = -2; level >= -64; --level) {
        duk_inspect_callstack_entry(ctx, level);
        if (duk_is_undefined(ctx, -1)) {
            duk_pop(ctx);
            break;
        }
        duk_get_prop_string(ctx, -1, "lineNumber");
        const duk_int_t line = duk_get_int(ctx, -1);
        duk_pop(ctx);
        if (line <= 0) {
            duk_pop(ctx);
            continue;
        }
        duk_get_prop_string(ctx, -1, "function");
        duk_get_prop_string(ctx, -1, "fileName");
        duk_push_string(ctx, "fileName");
        // duk_def_prop wants the key below the value, so the key is moved under the file name
        // already fetched. The own property defined here hides what the error would inherit from
        // Error.prototype.
        duk_insert(ctx, -2);
        duk_def_prop(ctx, error, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_FORCE | DUK_DEFPROP_SET_WRITABLE |
                                     DUK_DEFPROP_SET_CONFIGURABLE);
        duk_pop_2(ctx);
        duk_push_string(ctx, "lineNumber");
        duk_push_int(ctx, line);
        duk_def_prop(ctx, error, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_FORCE | DUK_DEFPROP_SET_WRITABLE |
                                     DUK_DEFPROP_SET_CONFIGURABLE);
        break;
    }
}

// ---- host objects ----

IScript* scriptOf(duk_context* ctx, duk_idx_t index) {
    // The pointer is borrowed: no reference is added, so it is good only while the wrapper lives.
    // A non-object, or an object without the key, gives null. Collections are proxies, but Duktape
    // lets hidden keys bypass the traps, so their owner is found here as well.
    if (!duk_is_object(ctx, index)) return nullptr;
    duk_get_prop_literal(ctx, index, QS_OBJECT_KEY);
    auto* script = static_cast<IScript*>(duk_get_pointer(ctx, -1));
    duk_pop(ctx);
    return script;
}

IScript* thisScript(duk_context* ctx, Failure& failure) {
    duk_push_this(ctx);
    IScript* script = scriptOf(ctx, -1);
    duk_pop(ctx);
    if (!script) failure.Set(kScriptWrongTypeError, "not a host object");
    return script;
}

// Reads the declaration that pushFunction stored on the running function. The cast is unchecked,
// so T must match what was stored: ScriptMethodEntry for callMethod, ScriptPropertyEntry for the
// property accessors, ScriptObjectEntry for getCollection.
template <class T>
const T* entryOfCurrentFunction(duk_context* ctx) {
    duk_push_current_function(ctx);
    duk_get_prop_literal(ctx, -1, QS_ENTRY_KEY);
    const T* entry = static_cast<const T*>(duk_get_pointer(ctx, -1));
    duk_pop_2(ctx);
    return entry;
}

// Releases the host object behind a wrapper (shared by every prototype).
duk_ret_t finalize(duk_context* ctx) {
    // The finalizer is set on the prototypes and wrappers inherit it. A prototype holds no host
    // pointer, so its own finalization does nothing here; for a wrapper this gives back the
    // reference taken by pushObject or pushCollection.
    duk_get_prop_literal(ctx, 0, QS_OBJECT_KEY);
    if (auto* script = static_cast<IScript*>(duk_get_pointer(ctx, -1))) {
        duk_pop(ctx);
        // Cleared before Release, so that a second finalizer call on the same object finds null
        // and does not release twice.
        duk_push_pointer(ctx, nullptr);
        duk_put_prop_literal(ctx, 0, QS_OBJECT_KEY);
        script->Release();
    }
    return 0;
}

void pushObject(duk_context* ctx, IScript* script);

// The reply of a call: the target's, else the first of that ID.
void pushReply(duk_context* ctx, const ScriptRequestData& request, const IScript* target, ScriptID id) {
    const ScriptData* reply = request.GetReturnData(target, id);
    for (int i = 0; i < request.GetTargetCount() && !reply; ++i) reply = request.GetReturnData(request.GetTarget(i), id);
    if (!reply) {
        duk_push_undefined(ctx);
        return;
    }
    PushScriptData(ctx, *reply);
}

// Arguments fill the declared parameters in order, or by name from a single
// plain object.
void fillParameters(duk_context* ctx, const std::vector<ScriptParamInfo>& params, ScriptRequestData& request) {
    const duk_idx_t n = duk_get_top(ctx);
    // For parameters `a` and `b`, a call with ({b: 2}) sets only `b`, and (1, 2) sets both in
    // order. Host objects, files, arrays and functions are values in themselves and go by
    // position. So does a lone object when the method declares a single parameter of object or any
    // type, since the object is then the argument itself.
    const bool byName = n == 1 && duk_is_object(ctx, 0) && !duk_is_array(ctx, 0) && !duk_is_function(ctx, 0) &&
                        !scriptOf(ctx, 0) && !duk_has_prop_literal(ctx, 0, QS_FILE_PATH_KEY) &&
                        !(params.size() == 1 && (params[0].type == kObjectType || params[0].type == kAnyType));
    ScriptData value;
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (byName) {
            duk_get_prop_string(ctx, 0, params[i].name);
            // An absent name reads as undefined, for which ToScriptData returns false, so that
            // parameter stays unset.
            if (ToScriptData(ctx, -1, value)) request.SetParameter(params[i].id, value);
            duk_pop(ctx);
        } else if (static_cast<duk_idx_t>(i) < n && ToScriptData(ctx, static_cast<duk_idx_t>(i), value)) {
            request.SetParameter(params[i].id, value);
        }
    }
}

IScriptProvider* providerOf(ClassID cls, Failure& failure) {
    IScriptProvider* provider = gRun->providers.Get(cls);
    if (!provider) failure.Set(kScriptMethodNotSupportedError);
    return provider;
}

// Runs a provider call on the run's request and pushes its reply.
template <class Call>
duk_ret_t dispatch(duk_context* ctx, Failure& failure, IScript* target, ScriptID id, Call call) {
    const ErrorCode code = call();
    if (code != kSuccess) {
        failure.Set(code);
        // The request lives as long as the run, so it is emptied on failure too; otherwise it
        // would keep its targets and parameters until the next call.
        gRun->request.Reset(IScriptRequestData::kMethodRequest);
        return 0;
    }
    // The reply is still held by the request, so it has to become a JavaScript value before the
    // reset below.
    pushReply(ctx, gRun->request, target, id);
    gRun->request.Reset(IScriptRequestData::kMethodRequest);  // drops the references it holds
    return 1;
}

// The target and provider of a call on `this`, the run's request made ready.
IScriptProvider* beginCall(duk_context* ctx, Failure& failure, ClassID cls, IScriptRequestData::Kind kind,
                           IScript*& target) {
    // When this returns null, the failure is set and the request has not been touched, so the
    // caller has nothing to undo.
    target = thisScript(ctx, failure);
    IScriptProvider* provider = target ? providerOf(cls, failure) : nullptr;
    if (provider) {
        gRun->request.Reset(kind);
        gRun->request.AddTarget(target);
    }
    return provider;
}

// One C function serves all declared methods; only the entry on the function object tells which
// one was called and which provider handles it.
duk_ret_t callMethod(duk_context* ctx, Failure& failure) {
    const auto* entry = entryOfCurrentFunction<ScriptMethodEntry>(ctx);
    IScript* target = nullptr;
    IScriptProvider* provider = beginCall(ctx, failure, entry->provider, IScriptRequestData::kMethodRequest, target);
    if (!provider) return 0;
    ScriptRequestData& request = gRun->request;
    fillParameters(ctx, entry->info.params, request);
    return dispatch(ctx, failure, target, entry->info.id,
                    [&] { return provider->HandleMethod(entry->info.id, &request, target); });
}

duk_ret_t getProperty(duk_context* ctx, Failure& failure) {
    const auto* entry = entryOfCurrentFunction<ScriptPropertyEntry>(ctx);
    IScript* target = nullptr;
    IScriptProvider* provider = beginCall(ctx, failure, entry->provider, IScriptRequestData::kGetRequest, target);
    if (!provider) return 0;
    ScriptRequestData& request = gRun->request;
    return dispatch(ctx, failure, target, entry->info.id,
                    [&] { return provider->AccessProperty(entry->info.id, &request, target); });
}

duk_ret_t setProperty(duk_context* ctx, Failure& failure) {
    const auto* entry = entryOfCurrentFunction<ScriptPropertyEntry>(ctx);
    if (entry->info.readOnly) {
        failure.Set(kScriptReadOnlyError);
        return 0;
    }
    IScript* target = nullptr;
    IScriptProvider* provider = beginCall(ctx, failure, entry->provider, IScriptRequestData::kSetRequest, target);
    if (!provider) return 0;
    ScriptRequestData& request = gRun->request;
    ScriptData value;
    // Assigning undefined or null adds no parameter, yet the provider is still called, with a set
    // request that carries none.
    if (ToScriptData(ctx, 0, value)) request.SetParameter(entry->info.id, value);
    const ErrorCode code = provider->AccessProperty(entry->info.id, &request, target);
    request.Reset(IScriptRequestData::kMethodRequest);
    if (code != kSuccess) failure.Set(code);
    return 0;
}

duk_ret_t objectToString(duk_context* ctx, Failure& failure) {
    IScript* target = thisScript(ctx, failure);
    if (!target) return 0;
    const ScriptObjectEntry* object = gRun->info->FindObject(target->GetObjectType());
    duk_push_sprintf(ctx, "[object %s]", object ? object->info.name : ScriptIDText(target->GetObjectType()).c_str());
    return 1;
}

// ---- collections ----

struct CollectionTarget {
    IScript* owner = nullptr;
    const ScriptObjectEntry* entry = nullptr;
};

// A collection has both hidden keys. A plain host object has only the owner, so it ends in the
// wrong-type failure.
bool collectionOf(duk_context* ctx, duk_idx_t index, CollectionTarget& c, Failure& failure) {
    c.owner = scriptOf(ctx, index);
    duk_get_prop_literal(ctx, index, QS_ENTRY_KEY);
    c.entry = static_cast<const ScriptObjectEntry*>(duk_get_pointer(ctx, -1));
    duk_pop(ctx);
    if (!c.owner || !c.entry) failure.Set(kScriptWrongTypeError, "not a collection");
    return c.owner && c.entry;
}

bool thisCollection(duk_context* ctx, CollectionTarget& c, Failure& failure) {
    duk_push_this(ctx);
    const bool ok = collectionOf(ctx, -1, c, failure);
    duk_pop(ctx);
    return ok;
}

// Calls the provider directly, without the run's request. `n` is passed on as it came, so an index
// past the end is for the provider to judge.
duk_ret_t pushItem(duk_context* ctx, const CollectionTarget& c, std::int32_t n, Failure& failure) {
    IScriptProvider* provider = providerOf(c.entry->provider, failure);
    if (!provider) return 0;
    ScriptData item;
    const ErrorCode code = provider->GetNthObject(c.entry->info.type, c.owner, n, item);
    if (code != kSuccess) {
        failure.Set(code);
        return 0;
    }
    PushScriptData(ctx, item);
    return 1;
}

duk_ret_t collectionCount(duk_context* ctx, Failure& failure) {
    CollectionTarget c;
    if (!thisCollection(ctx, c, failure)) return 0;
    IScriptProvider* provider = providerOf(c.entry->provider, failure);
    std::int32_t count = 0;
    // Without a provider, providerOf has already set the failure while `code` stays kSuccess,
    // which is why failure.code is what decides below.
    const ErrorCode code = provider ? provider->CountObjects(c.entry->info.type, c.owner, count) : kSuccess;
    if (code != kSuccess) failure.Set(code);
    if (failure.code) return 0;
    duk_push_int(ctx, count);
    return 1;
}

// An index (0, "12") reads an item.
bool arrayIndex(duk_context* ctx, duk_idx_t key, std::int32_t& index) {
    if (duk_is_number(ctx, key)) {
        const double d = duk_get_number(ctx, key);
        // The range is tested first, because converting a double outside int32 is undefined
        // behaviour. The round trip then rejects fractions: 2.5 becomes 2, and 2.0 differs from
        // 2.5.
        if (d < 0 || d > 2147483647.0 || d != static_cast<double>(static_cast<std::int32_t>(d))) return false;
        index = static_cast<std::int32_t>(d);
        return true;
    }
    if (!duk_is_string(ctx, key)) return false;
    duk_size_t len = 0;
    const char* s = duk_get_lstring(ctx, key, &len);
    // Only the canonical spelling counts: "12" and "0" are indexes, while "012" is an ordinary
    // property name. Ten digits are enough for 2147483647 and keep `v` far from overflow.
    if (len == 0 || len > 10 || (len > 1 && s[0] == '0')) return false;
    long long v = 0;
    for (duk_size_t i = 0; i < len; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    if (v > 2147483647LL) return false;
    index = static_cast<std::int32_t>(v);
    return true;
}

duk_ret_t collectionItem(duk_context* ctx, Failure& failure) {
    CollectionTarget c;
    if (!thisCollection(ctx, c, failure)) return 0;
    std::int32_t index = 0;
    // Stricter than the bracket form: item("0") is an index error, while ["0"] is taken as index
    // 0.
    if (!duk_is_number(ctx, 0) || !arrayIndex(ctx, 0, index)) {
        failure.Set(kScriptIndexError);
        return 0;
    }
    return pushItem(ctx, c, index, failure);
}

duk_ret_t collectionAdd(duk_context* ctx, Failure& failure) {
    CollectionTarget c;
    if (!thisCollection(ctx, c, failure)) return 0;
    // `add` is looked up under the collection's object type, but the request's target is the
    // owner, since the collection is only a view made here and not a host object itself.
    const ScriptMethodEntry* add = gRun->info->FindMethod(c.entry->info.type, "add", true);
    IScriptProvider* provider = add ? providerOf(add->provider, failure) : nullptr;
    if (!add) failure.Set(kScriptMethodNotSupportedError);
    if (!provider) return 0;
    ScriptRequestData& request = gRun->request;
    request.Reset(IScriptRequestData::kMethodRequest);
    request.AddTarget(c.owner);
    fillParameters(ctx, add->info.params, request);
    return dispatch(ctx, failure, c.owner, add->info.id,
                    [&] { return provider->HandleMethod(add->info.id, &request, c.owner); });
}

duk_ret_t collectionToString(duk_context* ctx, Failure& failure) {
    CollectionTarget c;
    if (!thisCollection(ctx, c, failure)) return 0;
    duk_push_sprintf(ctx, "[object %s]", c.entry->info.collection);
    return 1;
}

// (target, key, receiver): an index reads an item, anything else the target.
duk_ret_t collectionGetTrap(duk_context* ctx, Failure& failure) {
    std::int32_t index = 0;
    if (arrayIndex(ctx, 1, index)) {
        CollectionTarget c;
        if (!collectionOf(ctx, 0, c, failure)) return 0;
        return pushItem(ctx, c, index, failure);
    }
    // The target is the plain object under the proxy, so this read does not enter the trap again.
    // It finds members such as count and length through the prototype.
    duk_dup(ctx, 1);
    duk_get_prop(ctx, 0);
    return 1;
}

void makeCollectionParts(Run& run) {
    duk_context* ctx = run.ctx;
    duk_push_global_stash(ctx);
    duk_push_object(ctx);  // prototype
    struct Method {
        const char* name;
        duk_c_function fn;
        duk_idx_t nargs;
    };
    for (const Method& m : {Method{"count", Guarded<collectionCount>, 0}, Method{"item", Guarded<collectionItem>, 1},
                            Method{"add", Guarded<collectionAdd>, DUK_VARARGS},
                            Method{"toString", Guarded<collectionToString>, 0}}) {
        duk_push_c_function(ctx, m.fn, m.nargs);
        duk_put_prop_string(ctx, -2, m.name);
    }
    duk_push_string(ctx, "length");
    duk_push_c_function(ctx, Guarded<collectionCount>, 0);
    duk_def_prop(ctx, -3, DUK_DEFPROP_HAVE_GETTER);
    duk_push_c_function(ctx, finalize, 1);
    duk_set_finalizer(ctx, -2);
    run.collectionPrototype = duk_get_heapptr(ctx, -1);
    duk_put_prop_string(ctx, -2, "collectionProto");
    duk_push_object(ctx);  // proxy handler
    duk_push_c_function(ctx, Guarded<collectionGetTrap>, 3);
    duk_put_prop_string(ctx, -2, "get");
    run.collectionHandler = duk_get_heapptr(ctx, -1);
    duk_put_prop_string(ctx, -2, "collectionHandler");
    duk_pop(ctx);
}

void pushCollection(duk_context* ctx, IScript* owner, const ScriptObjectEntry* entry) {
    duk_push_object(ctx);
    // Balanced by finalize, which the target inherits from the prototype set below.
    owner->AddRef();
    duk_push_pointer(ctx, owner);
    duk_put_prop_literal(ctx, -2, QS_OBJECT_KEY);
    duk_push_pointer(ctx, const_cast<ScriptObjectEntry*>(entry));
    duk_put_prop_literal(ctx, -2, QS_ENTRY_KEY);
    duk_push_heapptr(ctx, gRun->collectionPrototype);
    duk_set_prototype(ctx, -2);
    duk_push_heapptr(ctx, gRun->collectionHandler);
    duk_push_proxy(ctx, 0);
}

duk_ret_t getCollection(duk_context* ctx, Failure& failure) {
    const auto* entry = entryOfCurrentFunction<ScriptObjectEntry>(ctx);
    IScript* owner = thisScript(ctx, failure);
    if (!owner) return 0;
    pushCollection(ctx, owner, entry);
    return 1;
}

// ---- prototypes ----

void pushFunction(duk_context* ctx, duk_c_function fn, duk_idx_t nargs, const void* entry) {
    // `entry` is stored as a bare address that the engine neither owns nor frees, so the
    // declaration must outlive the heap.
    duk_push_c_function(ctx, fn, nargs);
    duk_push_pointer(ctx, const_cast<void*>(entry));
    duk_put_prop_literal(ctx, -2, QS_ENTRY_KEY);
}

void pushPrototype(Run& run, ScriptID type) {
    duk_context* ctx = run.ctx;
    if (auto it = run.prototypes.find(type); it != run.prototypes.end()) {
        duk_push_heapptr(ctx, it->second);
        return;
    }
    std::vector<const ScriptMethodEntry*> methods;
    std::vector<const ScriptPropertyEntry*> properties;
    std::vector<const ScriptObjectEntry*> collections;
    run.info->Collect(type, methods, properties, collections);
    duk_push_object(ctx);
    for (const ScriptMethodEntry* m : methods) {
        pushFunction(ctx, Guarded<callMethod>, DUK_VARARGS, m);
        duk_put_prop_string(ctx, -2, m->info.name);
    }
    for (const ScriptPropertyEntry* p : properties) {
        duk_push_string(ctx, p->info.name);
        pushFunction(ctx, Guarded<getProperty>, 0, p);
        pushFunction(ctx, Guarded<setProperty>, 1, p);
        // The stack holds prototype, name, getter and setter, hence -4. Read-only properties get a
        // setter too: without one, non-strict code would have its assignment silently ignored
        // instead of raising the read-only error.
        duk_def_prop(ctx, -4, DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_HAVE_SETTER | DUK_DEFPROP_SET_ENUMERABLE);
    }
    for (const ScriptObjectEntry* c : collections) {
        duk_push_string(ctx, c->info.collection);
        pushFunction(ctx, Guarded<getCollection>, 0, c);
        duk_def_prop(ctx, -3, DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_SET_ENUMERABLE);
    }
    duk_push_c_function(ctx, Guarded<objectToString>, 0);
    duk_put_prop_string(ctx, -2, "toString");
    duk_push_c_function(ctx, finalize, 1);
    duk_set_finalizer(ctx, -2);
    void* heapptr = duk_get_heapptr(ctx, -1);
    run.prototypes[type] = heapptr;
    duk_push_global_stash(ctx);
    duk_get_prop_string(ctx, -1, kStashPrototypes);
    duk_dup(ctx, -3);
    // The insertion above has already raised the size, so the first prototype goes to index 1 and
    // the second to 2. Entries are not removed from the map, so no prototype overwrites another
    // and loses its anchor.
    duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(run.prototypes.size()));
    duk_pop_2(ctx);
}

void pushObject(duk_context* ctx, IScript* script) {
    if (!script) {
        duk_push_null(ctx);
        return;
    }
    // A new wrapper is made for each push, so the same host object met twice gives two JavaScript
    // objects that differ under ===, each with its own reference.
    duk_push_object(ctx);
    script->AddRef();
    duk_push_pointer(ctx, script);
    duk_put_prop_literal(ctx, -2, QS_OBJECT_KEY);
    pushPrototype(*gRun, script->GetObjectType());
    duk_set_prototype(ctx, -2);
}

// ---- a run ----

void defineGlobals(Run& run, IScript* app) {
    duk_context* ctx = run.ctx;
    // The stash array has to exist first, because pushing `app` below already builds a prototype
    // and stores it there.
    duk_push_global_stash(ctx);
    duk_push_array(ctx);
    duk_put_prop_string(ctx, -2, kStashPrototypes);
    duk_pop(ctx);
    makeCollectionParts(run);
    pushObject(ctx, app);
    duk_put_global_string(ctx, "app");
    for (const ScriptEnumInfo& e : run.info->Enums()) {
        duk_push_object(ctx);
        for (const auto& [name, value] : e.values) {
            duk_push_number(ctx, value);
            duk_put_prop_string(ctx, -2, name);
        }
        duk_put_global_string(ctx, e.name);
    }
    DefineFile(ctx);
}

std::string stringProp(duk_context* ctx, duk_idx_t index, const char* name) {
    duk_get_prop_string(ctx, index, name);
    std::string out = duk_is_string(ctx, -1) ? duk_get_string(ctx, -1) : "";
    duk_pop(ctx);
    return out;
}

void report(RunScriptParams& params, const std::string& text) {
    if (params.GetShowErrorAlert())
        CAlert::ErrorAlert(PMString(text, PMString::kDontTranslateDuringCall));
    else
        ScriptLog::Log(text);
}

ErrorCode fail(RunScriptParams& params, const std::string& name, int line, const std::string& message) {
    params.fErrorFile = name;
    params.fErrorLine = line;
    params.fErrorMessage = message;
    report(params, line > 0 ? name + ":" + std::to_string(line) + ": " + message : name + ": " + message);
    return kScriptRuntimeError;
}

// A safe call works on the caller's value stack, so indexes 0 to 2 are right only because
// RunSource pushes these three values onto an empty stack. Setup code that left a value behind
// would shift them.
duk_ret_t compileAndCall(duk_context* ctx, void*) {
    // [source name this] -> completion value
    duk_dup(ctx, 0);
    duk_dup(ctx, 1);
    // Eval mode makes the value of the last statement the return value: `1; 4 * 5` gives 20. A
    // syntax error is thrown from here, inside the protected call, and is reported like a runtime
    // error.
    duk_compile(ctx, DUK_COMPILE_EVAL);
    duk_dup(ctx, 2);
    duk_call_method(ctx, 0);
    return 1;
}

}  // namespace

// ---- shared helpers ----

namespace detail {

void Failure::Set(ErrorCode c) { Set(c, ScriptUtils::ErrorText(c).GetUTF8String()); }

void Failure::Set(ErrorCode c, const std::string& message) {
    code = c;
    // Longer messages are cut to 479 bytes plus the terminator.
    std::snprintf(text, sizeof text, "%s", message.c_str());
}

[[noreturn]] void Raise(duk_context* ctx, const Failure& failure) {
    duk_push_error_object(ctx, DUK_ERR_ERROR, "%s", failure.text);
    duk_push_number(ctx, failure.code);
    duk_put_prop_string(ctx, -2, "number");
    blame(ctx, -1);
    (void)duk_throw(ctx);
    std::abort();  // not reached: duk_throw does not return
}

bool ToScriptData(duk_context* ctx, duk_idx_t index, ScriptData& out) {
    // Callers pass -1, which would name a different value as soon as something is pushed below.
    index = duk_normalize_index(ctx, index);
    switch (duk_get_type(ctx, index)) {
        case DUK_TYPE_BOOLEAN:
            out.SetBoolean(duk_get_boolean(ctx, index));
            return true;
        case DUK_TYPE_NUMBER:
            out.SetReal(duk_get_number(ctx, index));
            return true;
        case DUK_TYPE_STRING: {
            duk_size_t len = 0;
            const char* s = duk_get_lstring(ctx, index, &len);
            out.SetWideString(WideString::FromUTF8(std::string_view(s, len)));
            return true;
        }
        case DUK_TYPE_OBJECT: {
            if (IScript* script = scriptOf(ctx, index)) {
                out.SetObject(script);
                return true;
            }
            duk_get_prop_literal(ctx, index, QS_FILE_PATH_KEY);
            if (duk_is_string(ctx, -1)) {
                out.SetFile(IDFile(duk_get_string(ctx, -1)));
                duk_pop(ctx);
                return true;
            }
            duk_pop(ctx);
            if (duk_is_array(ctx, index)) {
                ScriptList list;
                const duk_size_t n = duk_get_length(ctx, index);
                for (duk_size_t i = 0; i < n; ++i) {
                    duk_get_prop_index(ctx, index, static_cast<duk_uarridx_t>(i));
                    ScriptData item;
                    // The result can be ignored: undefined, null or a hole leaves `item` empty and
                    // it is still added, so [1, null, 3] gives three items and positions hold.
                    ToScriptData(ctx, -1, item);
                    list.push_back(std::move(item));
                    duk_pop(ctx);
                }
                out.SetList(std::move(list));
                return true;
            }
            duk_size_t len = 0;
            // Objects of no special kind pass as their string form, {} as "[object Object]".
            // Duktape coerces in place, so the stack slot at `index` holds the string afterwards.
            const char* s = duk_safe_to_lstring(ctx, index, &len);
            out.SetWideString(WideString::FromUTF8(std::string_view(s, len)));
            return true;
        }
        default:
            out.Clear();
            return false;
    }
}

// Leaves exactly one value on the stack whatever the type, which callers rely on when they return
// 1. Lists recurse, so nested lists become nested arrays.
void PushScriptData(duk_context* ctx, const ScriptData& value) {
    switch (value.GetType()) {
        case ScriptData::kEmpty:
            duk_push_undefined(ctx);
            return;
        case ScriptData::kBoolean: {
            bool b = false;
            value.GetBoolean(b);
            duk_push_boolean(ctx, b);
            return;
        }
        case ScriptData::kNumber: {
            double d = 0;
            value.GetReal(d);
            duk_push_number(ctx, d);
            return;
        }
        case ScriptData::kString: {
            WideString text;
            value.GetWideString(text);
            const std::string utf8 = text.ToUTF8();
            duk_push_lstring(ctx, utf8.data(), utf8.size());
            return;
        }
        case ScriptData::kObject: {
            IScript* script = nullptr;
            value.GetObject(script);
            InterfacePtr<IScript> held(script);
            pushObject(ctx, script);
            return;
        }
        case ScriptData::kList: {
            ScriptList list;
            value.GetList(list);
            duk_push_array(ctx);
            for (std::size_t i = 0; i < list.size(); ++i) {
                PushScriptData(ctx, list[i]);
                duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(i));
            }
            return;
        }
        case ScriptData::kFile: {
            IDFile file;
            value.GetFile(file);
            PushFile(ctx, file.GetPath());
            return;
        }
    }
    duk_push_undefined(ctx);
}

}  // namespace detail

// ---- the runner ----

bool JavaScriptRunner::CanRun(const IDFile& file) const {
    const std::string ext = file.GetExtension();
    // jsxbin is claimed here although RunFile refuses it, so such a file gets its own error code
    // and message.
    return ext == "jsx" || ext == "js" || ext == "jsxbin";
}

ErrorCode JavaScriptRunner::RunFile(const IDFile& file, RunScriptParams& params) {
    if (file.GetExtension() == "jsxbin") {
        // The only compiled form here is engine bytecode, which the engine
        // does not check when it loads it: such files are never run.
        const std::string text = file.GetPath() + ": compiled script files are not run";
        params.fErrorFile = file.GetPath();
        params.fErrorMessage = "compiled script files are not run";
        ScriptLog::Log(text);
        return kScriptCompiledFileError;
    }
    std::vector<std::uint8_t> bytes;
    if (!FileUtils::ReadFileBytes(file, bytes)) {
        params.fErrorFile = file.GetPath();
        params.fErrorMessage = "cannot read the script file";
        report(params, file.GetPath() + ": cannot read the script file");
        return kScriptFileError;
    }
    return RunSource(std::string(bytes.begin(), bytes.end()), file.GetPath(), params);
}

ErrorCode JavaScriptRunner::RunSource(const std::string& source, const std::string& name, RunScriptParams& params) {
    // Cleared before any early return, so that a reused `params` does not show the result of an
    // earlier script.
    params.fHasResult = false;
    params.fResult.Clear();
    params.fResultText.clear();
    if (params.GetInvokeDebugger())
        ScriptLog::Log(name + ": a debugger was asked for; this host has none, the script runs without it");
    if (gDepth >= kMaxScriptNesting) {
        // The value of `fail` is dropped, since nesting has an error code of its own. The depth
        // counts runs already open, and the refusal comes before a heap is made.
        fail(params, name, 0, "scripts nest deeper than " + std::to_string(kMaxScriptNesting));
        return kScriptNestingError;
    }
    InterfacePtr<IScript> app(ScriptUtils::QueryApplicationScript());
    if (!app) return fail(params, name, 0, "no application to run the script in");

    // Lives in this stack frame while gRun points to it, so an exit added after that assignment
    // must still go through the cleanup at the end.
    Run run;
    run.info = ScriptUtils::QueryScriptInfoManager(kJavaScriptClient);
    run.ctx = duk_create_heap(nullptr, nullptr, nullptr, nullptr, fatal);
    if (!run.ctx) return fail(params, name, 0, "cannot make a script heap");
    run.outer = gRun;
    gRun = &run;
    ++gDepth;

    duk_context* ctx = run.ctx;
    defineGlobals(run, app.get());
    duk_push_lstring(ctx, source.data(), source.size());
    duk_push_string(ctx, name.c_str());
    pushObject(ctx, params.GetTarget() ? params.GetTarget() : app.get());
    ErrorCode result = kSuccess;
    if (duk_safe_call(ctx, compileAndCall, nullptr, 3, 1) != DUK_EXEC_SUCCESS) {
        std::string message;
        int line = 0;
        std::string file = name;
        // A script can throw any value. `throw 3` has no name, message or line, so it is reported
        // as "uncaught 3" under the script's name.
        if (duk_is_error(ctx, -1)) {
            message = stringProp(ctx, -1, "name") + ": " + stringProp(ctx, -1, "message");
            duk_get_prop_string(ctx, -1, "lineNumber");
            line = duk_get_int(ctx, -1);
            duk_pop(ctx);
            // Errors the engine raises in its own C code name that file.
            const std::string where = stringProp(ctx, -1, "fileName");
            if (!where.empty() && !where.ends_with(".c")) file = where;
        } else {
            message = std::string("uncaught ") + duk_safe_to_string(ctx, -1);
        }
        result = fail(params, file, line, message);
    } else if (!duk_is_undefined(ctx, -1)) {
        params.fHasResult = true;
        params.fResultText = duk_safe_to_string(ctx, -1);
        ToScriptData(ctx, -1, params.fResult);
        if (IScriptRequestData* data = params.GetRequestData())
            data->AppendReturnData(params.GetTarget() ? params.GetTarget() : app.get(), kScriptResultID, params.fResult);
    }
    duk_pop(ctx);
    // The request and the heap let go of their host objects while gRun still points to this run,
    // and before `app` and the provider cache go out of scope.
    run.request.Reset(IScriptRequestData::kMethodRequest);
    duk_destroy_heap(ctx);  // runs the finalizers: host objects are released
    --gDepth;
    gRun = run.outer;
    return result;
}

IScriptRunner* InstallEngine() {
    // Static, so the installed pointer stays valid after this returns; a second call installs the
    // same runner again.
    static JavaScriptRunner runner;
    ScriptUtils::InstallScriptRunner(&runner);
    return &runner;
}

}  // namespace qscript
