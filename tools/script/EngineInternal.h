// Shared by the engine's sources: hidden keys and value conversion.
#pragma once

#include "host/script/ScriptData.h"

#include <duktape.h>

#include <exception>
#include <string>

namespace qscript::detail {

// Hidden keys (the 0xFF prefix keeps them out of scripts' reach). Macros of
// literals, so that the engine interns each once (duk_get_prop_literal).
#define QS_OBJECT_KEY "\xFF" "obj"     // IScript* of a host object or collection owner
#define QS_ENTRY_KEY "\xFF" "entry"    // declaration behind a function or collection
#define QS_FILE_PATH_KEY "\xFF" "path" // a File object's path
#define QS_FILE_MODE_KEY "\xFF" "mode"

// JavaScript value at `index` to script data; false for values that carry
// nothing (undefined, null).
bool ToScriptData(duk_context* ctx, duk_idx_t index, host::ScriptData& out);
void PushScriptData(duk_context* ctx, const host::ScriptData& value);

// What a call failed with. Plain data: the engine unwinds with longjmp, so
// an error is thrown only from a frame that holds no C++ object; the work is
// done in a body that fills this and returns, and `Guarded` throws.
struct Failure {
    host::ErrorCode code = 0;
    char text[480] = {};
    void Set(host::ErrorCode c);  // with the code's text
    void Set(host::ErrorCode c, const std::string& message);
};
// Throws an Error with the failure's text and code, blamed on the calling
// script line.
[[noreturn]] void Raise(duk_context* ctx, const Failure& failure);

// A C++ exception must not cross the engine's C frames either.
template <duk_ret_t (*Body)(duk_context*, Failure&)>
duk_ret_t Guarded(duk_context* ctx) {
    Failure failure;
    duk_ret_t result = 0;
    try {
        result = Body(ctx, failure);
    } catch (const std::exception& e) {
        failure.Set(1, std::string("internal error: ") + e.what());
    } catch (...) {
        failure.Set(1, "internal error");
    }
    if (failure.code != 0) Raise(ctx, failure);
    return result;
}

// The File constructor and prototype (ScriptFile.cpp), and a File object.
void DefineFile(duk_context* ctx);
void PushFile(duk_context* ctx, const std::string& path);

}  // namespace qscript::detail
