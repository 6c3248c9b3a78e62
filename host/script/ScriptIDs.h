// Numbers of the host's scripting model: four-character script IDs, the
// scripting interfaces and classes, element kinds, value types and the error
// codes the scripting layer answers. Kept apart from HostIDs.h so that the
// scripting model grows on its own.
#pragma once

#include "host/IDs.h"
#include "host/Types.h"

#include <cstdint>
#include <string>

namespace host {

// A four-character code: the first character in the most significant byte
// ("iSaq" is 0x69536171).
using ScriptID = std::uint32_t;
constexpr ScriptID ScriptIDOf(const char (&c)[5]) {
    return (static_cast<ScriptID>(static_cast<unsigned char>(c[0])) << 24) |
           (static_cast<ScriptID>(static_cast<unsigned char>(c[1])) << 16) |
           (static_cast<ScriptID>(static_cast<unsigned char>(c[2])) << 8) |
           static_cast<ScriptID>(static_cast<unsigned char>(c[3]));
}
// The four characters of an ID ("iSaq"); non-printable bytes as "?".
std::string ScriptIDText(ScriptID id);

// Interfaces.
inline constexpr PMIID kScriptIID{0x7703};
inline constexpr PMIID kScriptProviderIID{0x7704};
inline constexpr PMIID kErrorStringServiceIID{0x7705};

// Classes: transient script objects (preference objects, sections) and the
// host's own script providers.
inline constexpr ClassID kScriptObjectBoss{0x7706};
inline constexpr ClassID kPreferenceObjectClass{0x770A};  // what DefinePreference defines
inline constexpr ClassID kAppScriptProviderBoss{0x7720};
inline constexpr ClassID kDocumentScriptProviderBoss{0x7721};
inline constexpr ClassID kPageScriptProviderBoss{0x7722};
inline constexpr ClassID kSectionScriptProviderBoss{0x7723};
inline constexpr ClassID kPageItemScriptProviderBoss{0x7724};
inline constexpr ClassID kScriptArgsProviderBoss{0x7725};

// The host's implementations of the scripting model.
namespace impl {
enum : std::uint32_t {
    kHostScriptImpl = 0x10700,
    kScriptObjectImpl,
    kAppScriptProviderImpl,
    kDocumentScriptProviderImpl,
    kPageScriptProviderImpl,
    kSectionScriptProviderImpl,
    kPageItemScriptProviderImpl,
    kScriptArgsProviderImpl,
};
}  // namespace impl

// Services: error string services answer the texts of their plug-in's codes.
inline constexpr std::uint32_t kErrorStringService = 0x7707;

// Kinds of scripting elements, as the script info manager names them.
enum ScriptElementKind : std::int32_t {
    kObjectElement = 1,
    kEnumElement = 2,
    kPropertyElement = 3,
    kMethodElement = 4,
    kParameterElement = 5,
};

// The scripting language a request comes from.
enum ScriptClient : std::uint32_t { kNoScriptClient = 0, kJavaScriptClient = 0x6A736372 /* "jscr" */ };

// Declared types of parameters, properties and results.
enum ScriptType : std::uint32_t {
    kVoidType = 0x7708,
    kBooleanType = 0x7709,
    kRealType = 0x770B,
    kStringType = 0x770C,
    kStringListType = 0x770D,
    kInt32Type = 0x770E,
    kObjectType = 0x770F,
    kListType = 0x7710,
    kFileType = 0x7711,
    kEnumType = 0x7712,
    kAnyType = 0x7713,
};

// Codes of the scripting layer; their texts: ScriptUtils::ErrorText.
inline constexpr ErrorCode kScriptMethodNotSupportedError = 0x7780;
inline constexpr ErrorCode kScriptPropertyNotSupportedError = 0x7781;
inline constexpr ErrorCode kScriptReadOnlyError = 0x7782;
inline constexpr ErrorCode kScriptParameterMissingError = 0x7783;
inline constexpr ErrorCode kScriptWrongTypeError = 0x7784;
inline constexpr ErrorCode kScriptObjectInvalidError = 0x7785;
inline constexpr ErrorCode kScriptIndexError = 0x7786;
inline constexpr ErrorCode kScriptNestingError = 0x7787;
inline constexpr ErrorCode kScriptFileError = 0x7788;
inline constexpr ErrorCode kScriptCompiledFileError = 0x7789;
inline constexpr ErrorCode kScriptRuntimeError = 0x778A;
inline constexpr ErrorCode kScriptNoRunnerError = 0x778B;
inline constexpr ErrorCode kScriptNoDocumentError = 0x778C;

// Runs nest (a provider call runs a handler script) at most this deep.
inline constexpr int kMaxScriptNesting = 8;

}  // namespace host
