// File objects of scripts: a path with text (UTF-8) or binary ("BINARY"
// encoding: one character per byte) reading and writing.
#include "tools/script/EngineInternal.h"

#include "host/Files.h"

#include <cstdio>
#include <string>
#include <vector>

namespace qscript::detail {

namespace {

// A missing property and one that is not a string both read as "", which callers take as "not
// set". The value is copied before the pop, since the engine's pointer holds only while the string
// is reachable.
std::string stringOfThis(duk_context* ctx, const char* key) {
    duk_push_this(ctx);
    duk_get_prop_string(ctx, -1, key);
    std::string value = duk_is_string(ctx, -1) ? duk_get_string(ctx, -1) : "";
    duk_pop_2(ctx);
    return value;
}

// An object counts as a File by its path property alone. PushFile stores the path and construct
// refuses an empty one, so "" here means some other receiver.
bool pathOfThis(duk_context* ctx, Failure& failure, std::string& path) {
    path = stringOfThis(ctx, QS_FILE_PATH_KEY);
    if (path.empty()) failure.Set(host::kScriptWrongTypeError, "not a File object");
    return !path.empty();
}

// The mode is the whole open state: no stream is kept between calls, and "" stands for closed.
void setMode(duk_context* ctx, const char* mode) {
    duk_push_this(ctx);
    duk_push_string(ctx, mode);
    duk_put_prop_literal(ctx, -2, QS_FILE_MODE_KEY);
    duk_pop(ctx);
}

// Returning an object from a constructor call replaces the fresh `this`, so File(p) and new
// File(p) both give the object PushFile built. A number is refused, not converted.
duk_ret_t construct(duk_context* ctx, Failure& failure) {
    const char* path = duk_is_string(ctx, 0) ? duk_get_string(ctx, 0) : nullptr;
    if (!path || !*path) {
        failure.Set(host::kScriptWrongTypeError, "File needs a path");
        return 0;
    }
    PushFile(ctx, path);
    return 1;
}

enum class Facet { kPath, kName, kFolder, kExists };
template <Facet F>
duk_ret_t facet(duk_context* ctx, Failure& failure) {
    std::string path;
    if (!pathOfThis(ctx, failure, path)) return 0;
    const host::IDFile file(path);
    if constexpr (F == Facet::kExists)
        duk_push_boolean(ctx, host::FileUtils::DoesFileExist(file));
    else if constexpr (F == Facet::kName)
        duk_push_string(ctx, file.GetFileName().c_str());
    else if constexpr (F == Facet::kFolder)
        duk_push_string(ctx, file.GetParent().GetPath().c_str());
    else
        duk_push_string(ctx, path.c_str());
    return 1;
}

// open(mode): "r" reads, "w" empties the file for writing, "a" appends.
duk_ret_t open(duk_context* ctx, Failure& failure) {
    std::string path;
    if (!pathOfThis(ctx, failure, path)) return 0;
    // A missing or non-string mode means "r"; an unknown one such as "rw" matches no branch below
    // and makes open return false.
    const std::string mode = duk_is_string(ctx, 0) ? duk_get_string(ctx, 0) : "r";
    bool ok = false;
    if (mode == "r") {
        ok = host::FileUtils::DoesFileExist(host::IDFile(path)) && !host::FileUtils::IsDirectory(host::IDFile(path));
    } else if (mode == "w" || mode == "a") {
        // Opened and closed at once: this creates the file if needed, empties it for "w", and
        // shows that it can be written.
        FILE* f = std::fopen(path.c_str(), mode == "w" ? "wb" : "ab");
        ok = f != nullptr;
        if (f) std::fclose(f);
    }
    // A failed open also clears the mode of an earlier successful one.
    setMode(ctx, ok ? mode.c_str() : "");
    duk_push_boolean(ctx, ok);
    return 1;
}

duk_ret_t close(duk_context* ctx, Failure&) {
    setMode(ctx, "");
    duk_push_boolean(ctx, true);
    return 1;
}

// Each call reads the whole file from disk; no position is kept, so a second read starts at the
// beginning again.
duk_ret_t read(duk_context* ctx, Failure& failure) {
    std::string path;
    if (!pathOfThis(ctx, failure, path)) return 0;
    std::vector<std::uint8_t> bytes;
    if (stringOfThis(ctx, QS_FILE_MODE_KEY) != "r") {
        failure.Set(host::kScriptFileError, "the file is not open for reading: " + path);
        return 0;
    }
    if (!host::FileUtils::ReadFileBytes(host::IDFile(path), bytes)) {
        failure.Set(host::kScriptFileError, "cannot read " + path);
        return 0;
    }
    if (stringOfThis(ctx, "encoding") != "BINARY") {
        duk_push_lstring(ctx, reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return 1;
    }
    std::string text;  // each byte one character, as UTF-8
    text.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        if (b < 0x80) {
            text += static_cast<char>(b);
        } else {
            // Two UTF-8 bytes cover 0x80 to 0xFF: 0xE9 becomes 0xC3 0xA9, the character U+00E9.
            text += static_cast<char>(0xC0 | (b >> 6));
            text += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    duk_push_lstring(ctx, text.data(), text.size());
    return 1;
}

template <bool Newline>
duk_ret_t write(duk_context* ctx, Failure& failure) {
    std::string path;
    if (!pathOfThis(ctx, failure, path)) return 0;
    const std::string mode = stringOfThis(ctx, QS_FILE_MODE_KEY);
    if (mode != "w" && mode != "a") {
        failure.Set(host::kScriptFileError, "the file is not open for writing: " + path);
        return 0;
    }
    const bool binary = stringOfThis(ctx, "encoding") == "BINARY";
    std::string out;
    const duk_idx_t n = duk_get_top(ctx);
    for (duk_idx_t i = 0; i < n; ++i) {
        duk_size_t len = 0;
        // This converts the argument in place, so 12 becomes "12" on the stack; the binary branch
        // relies on that when it counts characters at the same index.
        const char* s = duk_safe_to_lstring(ctx, i, &len);
        if (!binary) {
            out.append(s, len);
            continue;
        }
        const duk_size_t chars = duk_get_length(ctx, i);
        // The reverse of the binary read: U+00E9 goes out as the single byte 0xE9. Only the low
        // eight bits of a code are kept.
        for (duk_size_t c = 0; c < chars; ++c) out += static_cast<char>(duk_char_code_at(ctx, i, c) & 0xFF);
    }
    if (Newline) out += '\n';
    // Appends in mode "w" too, because open has already emptied the file; "wb" here would make
    // each write erase the one before.
    FILE* f = std::fopen(path.c_str(), "ab");
    bool ok = f && std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // Buffered bytes may reach the disk only on closing, so a failed close counts as a failed
    // write.
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) {
        failure.Set(host::kScriptFileError, "cannot write " + path);
        return 0;
    }
    duk_push_boolean(ctx, true);
    return 1;
}

duk_ret_t remove(duk_context* ctx, Failure& failure) {
    std::string path;
    if (!pathOfThis(ctx, failure, path)) return 0;
    duk_push_boolean(ctx, host::FileUtils::DeleteFile(host::IDFile(path)));
    return 1;
}

// A leading 0xFF byte makes a hidden Duktape key that scripts cannot spell. The literal is split
// because the "f" would otherwise be read as another hex digit of the escape.
const char* const kPrototypeKey = "\xFF" "fileProto";

}  // namespace

// Must run before PushFile on the same context, which fetches the prototype from the global stored
// here.
void DefineFile(duk_context* ctx) {
    duk_push_c_function(ctx, Guarded<construct>, 1);
    duk_push_object(ctx);  // prototype
    struct Getter {
        const char* name;
        duk_c_function fn;
    };
    for (const Getter& g : {Getter{"fsName", Guarded<facet<Facet::kPath>>}, Getter{"fullName", Guarded<facet<Facet::kPath>>},
                            Getter{"name", Guarded<facet<Facet::kName>>}, Getter{"path", Guarded<facet<Facet::kFolder>>},
                            Getter{"exists", Guarded<facet<Facet::kExists>>}}) {
        duk_push_string(ctx, g.name);
        duk_push_c_function(ctx, g.fn, 0);
        // With key and getter pushed, the prototype is at -3. Without a setter, these properties
        // are read-only to scripts.
        duk_def_prop(ctx, -3, DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_SET_ENUMERABLE);
    }
    struct Method {
        const char* name;
        duk_c_function fn;
        duk_idx_t nargs;
    };
    // Duktape pads or cuts arguments to a fixed count, so open can always look at index 0; write
    // needs DUK_VARARGS for duk_get_top to give the real number.
    for (const Method& m : {Method{"open", Guarded<open>, 1}, Method{"close", Guarded<close>, 0},
                            Method{"read", Guarded<read>, 0}, Method{"write", Guarded<write<false>>, DUK_VARARGS},
                            Method{"writeln", Guarded<write<true>>, DUK_VARARGS}, Method{"remove", Guarded<remove>, 0},
                            Method{"toString", Guarded<facet<Facet::kPath>>, 0}}) {
        duk_push_c_function(ctx, m.fn, m.nargs);
        duk_put_prop_string(ctx, -2, m.name);
    }
    // Each of the two puts below consumes one reference, hence the copy; both names then share one
    // prototype object.
    duk_dup(ctx, -1);
    duk_put_global_string(ctx, kPrototypeKey);
    duk_put_prop_string(ctx, -2, "prototype");
    duk_put_global_string(ctx, "File");
}

// Leaves the new object on top of the stack. No mode is set, so it starts closed; "encoding" is an
// ordinary property that scripts may change.
void PushFile(duk_context* ctx, const std::string& path) {
    duk_push_object(ctx);
    duk_push_string(ctx, path.c_str());
    duk_put_prop_literal(ctx, -2, QS_FILE_PATH_KEY);
    duk_push_string(ctx, "UTF-8");
    duk_put_prop_string(ctx, -2, "encoding");
    duk_get_global_string(ctx, kPrototypeKey);
    duk_set_prototype(ctx, -2);
}

}  // namespace qscript::detail
