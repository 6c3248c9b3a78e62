// What every script provider of the logic plug-in shares: the result codes,
// parameter readers that set the caller's code on failure, replies, method
// names for timing records, server-only alerts, the message frame, and the
// dispatch frame around each method (log lines, timing, the error mark).
#pragma once

#include "host/script/ScriptIDs.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {
class ICommand;
class IScript;
class IScriptRequestData;
class PMString;
class ScriptData;
class UIDList;
class UIDRef;
}  // namespace host

class dtpAttribID;
class dtpContextID;
class dtpTOVAObjectRef;
class dtpWorkspaceID;
namespace dtpPerformance {
class Item;
}

namespace inTOVAScript {

// Result codes of every handler.
inline constexpr host::ErrorCode kSuccess = 0;
inline constexpr host::ErrorCode kFailed = 0xa7a00;
inline constexpr host::ErrorCode kBadParameter = 0xa7a01;
inline constexpr host::ErrorCode kNoResult = 0xa7a03;

// Readers: true and the value filled, or false with `error` set and the
// value untouched.
bool readString(host::ScriptID param, host::IScriptRequestData* data, host::ErrorCode& error, std::wstring& value);
bool readPMString(host::ScriptID param, host::IScriptRequestData* data, host::ErrorCode& error,
                  host::PMString& value);
// Appends to `values`.
bool readStringList(host::ScriptID param, host::IScriptRequestData* data, host::ErrorCode& error,
                    std::vector<std::wstring>& values);
bool readBool(host::ScriptID param, host::IScriptRequestData* data, host::ErrorCode& error, bool& value);
bool readReal(host::ScriptID param, host::IScriptRequestData* data, host::ErrorCode& error, double& value);
// The real number truncated toward zero.
bool readInt(host::ScriptID param, host::IScriptRequestData* data, host::ErrorCode& error, std::int32_t& value);
// A new reference, replacing (and releasing) the caller's.
bool readObject(host::ScriptID param, host::IScriptRequestData* data, host::ErrorCode& error,
                host::IScript*& value);

// The server object a method names: context, workspace, object ID and type
// (read in that order by Arguments::object).
struct ObjectParams {
    std::wstring fContext;
    std::wstring fWorkspace;
    std::wstring fObjectID;
    std::wstring fObjectType;
};

// A method's arguments, read in the order the method takes them: each reader
// fills its value, or sets `error` and leaves every later reader without
// effect; the whole reads as true while none failed. An optional reader
// fills its value when the argument is there and readable and is never a
// failure. One Arguments per call:
//   if (!Arguments(data, error).text(param::kServer, server).pmString(param::kPassword, password))
//       return error;
class Arguments {
public:
    Arguments(host::IScriptRequestData* data, host::ErrorCode& error) : fData(data), fError(error) {}

    Arguments& text(host::ScriptID param, std::wstring& value);
    Arguments& pmString(host::ScriptID param, host::PMString& value);
    // Appends to `values`.
    Arguments& texts(host::ScriptID param, std::vector<std::wstring>& values);
    Arguments& flag(host::ScriptID param, bool& value);
    Arguments& real(host::ScriptID param, double& value);
    Arguments& integer(host::ScriptID param, std::int32_t& value);
    Arguments& object(host::ScriptID param, host::IScript*& value);
    Arguments& object(ObjectParams& params);

    Arguments& optionalText(host::ScriptID param, std::wstring& value);
    Arguments& optionalPMString(host::ScriptID param, host::PMString& value);
    Arguments& optionalInteger(host::ScriptID param, std::int32_t& value);

    bool has(host::ScriptID param) const;
    explicit operator bool() const { return fRead; }

private:
    template <class Reader, class Value>
    Arguments& read(Reader reader, host::ScriptID param, Value& value);
    template <class Reader, class Value>
    Arguments& readOptional(Reader reader, host::ScriptID param, Value& value);

    host::IScriptRequestData* fData;
    host::ErrorCode& fError;
    bool fRead = true;
};

bool hasParameter(host::IScriptRequestData* data, host::ScriptID param);
bool extractParameter(host::IScriptRequestData* data, host::ScriptID param, host::ScriptData& value);
void writeReply(host::IScriptRequestData* data, host::IScript* target, host::ScriptID id,
                const host::ScriptData& value);
void replyString(host::IScriptRequestData* data, host::IScript* target, host::ScriptID id, const std::wstring& text);
void replyBool(host::IScriptRequestData* data, host::IScript* target, host::ScriptID id, bool value);
std::wstring getScriptMethodName(host::IScriptRequestData* data, host::ScriptID method);

// Logs; under the server also shows the message (error or information alert).
void serverLog(const std::wstring& message, bool error);

// The objects of a call's parent; kFailed unless exactly one.
host::ErrorCode singleTarget(host::IScriptRequestData* data, host::IScript* parent, host::UIDRef& target);
// The pending error lines into a text frame of the target's document.
host::ErrorCode writeMessageFrame(host::IScript* target);

// Makes a set-data command of the class, lets `fill` give it its record
// (false: the command lacks the data interface), runs it on the one item.
// kFailed with an assertion ("setDataCmd", "setData") or when the command fails.
host::ErrorCode processSetDataCommand(host::ClassID cls, const host::UIDRef& item,
                                      const std::function<bool(host::ICommand*)>& fill);

dtpAttribID attribIDFrom(const std::wstring& text);
dtpContextID contextIDFrom(const std::wstring& text);
dtpWorkspaceID workspaceIDFrom(const std::wstring& text);
dtpTOVAObjectRef objectRefFrom(const std::wstring& objectID, const std::wstring& objectType);

// The frame around one method or property call of a provider: the start
// line, a timing record named after the method, the error mark (texts of
// the codes name only this call's errors), a result of 1 turned into
// kFailed, and the end line.
class MethodScope {
public:
    MethodScope(const char* what, host::ScriptID method, host::IScriptRequestData* data);
    ~MethodScope();
    MethodScope(const MethodScope&) = delete;
    MethodScope& operator=(const MethodScope&) = delete;
    host::ErrorCode finish(host::ErrorCode result);

private:
    const char* fWhat;
    host::ScriptID fMethod;
    host::ErrorCode fResult = kSuccess;
    std::unique_ptr<dtpPerformance::Item> fTiming;
};

}  // namespace inTOVAScript
