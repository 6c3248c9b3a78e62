/*
 * Carries a script call from its request data to typed values and back to a reply. A provider
 * opens a MethodScope, reads its arguments through one Arguments chain, does its work and passes
 * its result code through finish. The chain's readers all go through readParameter, which tells a
 * missing or wrong argument (kBadParameter) from one the host failed to deliver (kFailed). The
 * chain keeps a reference to the caller's error code, and the first failure sets it and stops the
 * rest. The other helpers find the one target object, run set-data commands and show messages.
 */
#include "logic/indesign/scripting/inTOVAScriptUtils.h"

#include "host/Alerts.h"
#include "host/Commands.h"
#include "host/script/ScriptData.h"
#include "host/script/ScriptProvider.h"
#include "host/script/ScriptUtils.h"
#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogSinks.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpAttribID.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/document/inTOVAMessageFrame.h"
#include "logic/indesign/scripting/inTOVAScriptProviders.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "logic/server/dtpPerformance.h"

namespace inTOVAScript {

namespace {

// Steps every reader shares: the request must carry the value, the host must
// deliver it, and `convert` must take it (its code, kBadParameter when it
// answers false).
template <class Convert>
bool readParameter(host::ScriptID param, host::IScriptRequestData* data, host::ErrorCode& error, Convert convert)
{
    // A null request counts as a missing argument, so the readers can be called without testing
    // data first.
    if (!data || !data->HasParameter(param)) {
        error = kBadParameter;
        return false;
    }
    host::ScriptData value;
    if (data->ExtractRequestData(param, value) != host::kSuccess) {
        error = kFailed;
        return false;
    }
    // Preset so that a converter can simply answer false; it writes the code only when it has a
    // more exact one, as readStringList does for a value that is no list.
    host::ErrorCode code = kBadParameter;
    if (!convert(value, code)) {
        error = code;
        return false;
    }
    return true;
}

}  // namespace

bool readPMString(host::ScriptID param, host::IScriptRequestData* data, host::ErrorCode& error, host::PMString& value)
{
    return readParameter(param, data, error, [&value](const host::ScriptData& v, host::ErrorCode&) {
        host::PMString text;
        if (v.GetPMString(text) != host::kSuccess)
            return false;
        // Assigned only after the host call succeeded, which keeps the caller's default on
        // failure. The other readers follow the same pattern with a local variable.
        value = text;
        return true;
    });
}

bool readString(host::ScriptID param, host::IScriptRequestData* data, host::ErrorCode& error, std::wstring& value)
{
    host::PMString text;
    // readPMString has already set error here, so the codes are the same for both string readers.
    if (!readPMString(param, data, error, text))
        return false;
    value = PMStringToWString(text);
    return true;
}

bool readStringList(host::ScriptID param, host::IScriptRequestData* data, host::ErrorCode& error,
                    std::vector<std::wstring>& values)
{
    return readParameter(param, data, error, [&](const host::ScriptData& v, host::ErrorCode& code) {
        host::ScriptList list;
        if (v.GetList(list) != host::kSuccess) {
            // Only a value that is no list gets the host's type error. A list with a wrong element
            // leaves code at its preset kBadParameter.
            code = host::ScriptUtils::GetWrongParameterTypeError(data, param, host::kStringListType);
            return false;
        }
        // Collected apart from the caller's list: if the third of three elements is not text, the
        // first two are dropped with it and values stays as it was.
        std::vector<std::wstring> read;
        for (const host::ScriptData& element : list) {
            host::PMString text;
            if (element.GetPMString(text) != host::kSuccess)
                return false;
            read.push_back(PMStringToWString(text));
        }
        // Appends, so a caller holding "a" that reads "b" and "c" ends with all three. Pass an
        // empty vector to get just the argument.
        values.insert(values.end(), read.begin(), read.end());
        return true;
    });
}

bool readBool(host::ScriptID param, host::IScriptRequestData* data, host::ErrorCode& error, bool& value)
{
    return readParameter(param, data, error, [&value](const host::ScriptData& v, host::ErrorCode&) {
        bool flag = false;
        if (v.GetBoolean(flag) != host::kSuccess)
            return false;
        value = flag;
        return true;
    });
}

bool readReal(host::ScriptID param, host::IScriptRequestData* data, host::ErrorCode& error, double& value)
{
    return readParameter(param, data, error, [&value](const host::ScriptData& v, host::ErrorCode&) {
        double number = 0;
        if (v.GetReal(number) != host::kSuccess)
            return false;
        value = number;
        return true;
    });
}

bool readInt(host::ScriptID param, host::IScriptRequestData* data, host::ErrorCode& error, std::int32_t& value)
{
    return readParameter(param, data, error, [&value](const host::ScriptData& v, host::ErrorCode&) {
        std::int32_t number = 0;
        if (v.GetInt32(number) != host::kSuccess)
            return false;
        value = number;
        return true;
    });
}

bool readObject(host::ScriptID param, host::IScriptRequestData* data, host::ErrorCode& error, host::IScript*& value)
{
    return readParameter(param, data, error, [&value](const host::ScriptData& v, host::ErrorCode&) {
        host::IScript* object = nullptr;
        if (v.GetObject(object) != host::kSuccess || !object)
            return false;
        // The old reference is given up only once a new object is in hand. The caller's pointer
        // must therefore start as null or as a reference it owns; an uninitialised pointer would
        // be released here.
        if (value)
            value->Release();
        value = object;
        return true;
    });
}

template <class Reader, class Value>
Arguments& Arguments::read(Reader reader, host::ScriptID param, Value& value)
{
    // After a failure the later readers are not even called, so fError keeps the first code. If
    // server is read and user is missing, the result is kBadParameter and password stays
    // untouched.
    if (fRead)
        fRead = reader(param, fData, fError, value);
    return *this;
}

template <class Reader, class Value>
Arguments& Arguments::readOptional(Reader reader, host::ScriptID param, Value& value)
{
    // The reader needs somewhere to put its code. With this local one, an optional argument of the
    // wrong type leaves the value, fError and the chain's state as they were.
    host::ErrorCode ignored = kSuccess;
    if (fRead && has(param))
        reader(param, fData, ignored, value);
    return *this;
}

Arguments& Arguments::text(host::ScriptID param, std::wstring& value) { return read(readString, param, value); }

Arguments& Arguments::pmString(host::ScriptID param, host::PMString& value)
{
    return read(readPMString, param, value);
}

Arguments& Arguments::texts(host::ScriptID param, std::vector<std::wstring>& values)
{
    return read(readStringList, param, values);
}

Arguments& Arguments::flag(host::ScriptID param, bool& value) { return read(readBool, param, value); }

Arguments& Arguments::real(host::ScriptID param, double& value) { return read(readReal, param, value); }

Arguments& Arguments::integer(host::ScriptID param, std::int32_t& value) { return read(readInt, param, value); }

Arguments& Arguments::object(host::ScriptID param, host::IScript*& value) { return read(readObject, param, value); }

Arguments& Arguments::object(ObjectParams& params)
{
    using namespace inTOVAScriptProviders;
    // A chain like any other: if the workspace is missing, fContext is already filled while the
    // object ID and type are not.
    return text(param::kContext, params.fContext)
        .text(param::kWorkspace, params.fWorkspace)
        .text(param::kObjectID, params.fObjectID)
        .text(param::kObjectType, params.fObjectType);
}

Arguments& Arguments::optionalText(host::ScriptID param, std::wstring& value)
{
    return readOptional(readString, param, value);
}

Arguments& Arguments::optionalPMString(host::ScriptID param, host::PMString& value)
{
    return readOptional(readPMString, param, value);
}

Arguments& Arguments::optionalInteger(host::ScriptID param, std::int32_t& value)
{
    return readOptional(readInt, param, value);
}

// Looks only at the request, so it answers the same after a failed read.
bool Arguments::has(host::ScriptID param) const { return hasParameter(fData, param); }

bool hasParameter(host::IScriptRequestData* data, host::ScriptID param) { return data && data->HasParameter(param); }

bool extractParameter(host::IScriptRequestData* data, host::ScriptID param, host::ScriptData& value)
{
    return data && data->ExtractRequestData(param, value) == host::kSuccess;
}

void writeReply(host::IScriptRequestData* data, host::IScript* target, host::ScriptID id, const host::ScriptData& value)
{
    // Unlike the readers, this needs a non-null data.
    data->AppendReturnData(target, id, value);
}

void replyString(host::IScriptRequestData* data, host::IScript* target, host::ScriptID id, const std::wstring& text)
{
    host::ScriptData value;
    value.SetWideString(WStringToWideString(text));
    writeReply(data, target, id, value);
}

void replyBool(host::IScriptRequestData* data, host::IScript* target, host::ScriptID id, bool flag)
{
    host::ScriptData value;
    value.SetBoolean(flag);
    writeReply(data, target, id, value);
}

std::wstring getScriptMethodName(host::IScriptRequestData* data, host::ScriptID method)
{
    // An empty name is the answer for every failure here; MethodScope then still makes its timing
    // record, just without a name.
    if (!data) {
        logSoftwareAssert(DTP_POS, "pData");
        return std::wstring();
    }
    const host::IScriptInfoManager* manager = host::ScriptUtils::QueryScriptInfoManager(data->GetClient());
    if (!manager) {
        logSoftwareAssert(DTP_POS, "scriptInfoManager");
        return std::wstring();
    }
    return PMStringToWString(manager->GetElementName(method, host::kMethodElement));
}

void serverLog(const std::wstring& message, bool error)
{
    // Written before the session test, so the message reaches the log in desktop sessions too,
    // where no alert follows.
    logMessageInCategory(DTP_POS, kLogDebug, "serverLog", "Message %ls, error %d", message.c_str(), error ? 1 : 0);
    if (!isServerSession())
        return;
    const host::PMString text = WStringToPMString(message);
    if (error)
        host::CAlert::ErrorAlert(text);
    else
        host::CAlert::InformationAlert(text);
}

host::ErrorCode singleTarget(host::IScriptRequestData* data, host::IScript* parent, host::UIDRef& target)
{
    if (!data || !parent)
        return kFailed;
    const host::UIDList objects = host::ScriptUtils::ObjectList(parent);
    // No object and several objects are both refused, and target is then left unchanged.
    if (objects.Length() != 1)
        return kFailed;
    target = objects.GetRef(0);
    return kSuccess;
}

host::ErrorCode writeMessageFrame(host::IScript* target)
{
    if (!target)
        return kBadParameter;
    const host::UIDList objects = host::ScriptUtils::ObjectList(target);
    if (objects.Length() != 1)
        return kFailed;
    // The target serves only to find the document, through the database of its object list.
    createMessageFrame(getDocumentUIDRef(objects.GetDataBase()));
    return kSuccess;
}

host::ErrorCode processSetDataCommand(host::ClassID cls, const host::UIDRef& item,
                                      const std::function<bool(host::ICommand*)>& fill)
{
    host::InterfacePtr<host::ICommand> command(host::CmdUtils::CreateCommand(cls));
    if (!command) {
        logSoftwareAssert(DTP_POS, "setDataCmd");
        return kFailed;
    }
    // The record must be in the command before it runs. When fill answers false, the command is
    // dropped without being processed.
    if (!fill(command.get())) {
        logSoftwareAssert(DTP_POS, "setData");
        return kFailed;
    }
    command->SetItemList(host::UIDList(item));
    return processCommand(command.get()) ? kSuccess : kFailed;
}

dtpAttribID attribIDFrom(const std::wstring& text) { return dtpAttribID(text); }
dtpContextID contextIDFrom(const std::wstring& text) { return dtpContextID(text); }
dtpWorkspaceID workspaceIDFrom(const std::wstring& text) { return dtpWorkspaceID(text); }
dtpTOVAObjectRef objectRefFrom(const std::wstring& objectID, const std::wstring& objectType)
{
    return dtpTOVAObjectRef(objectID, objectType);
}

MethodScope::MethodScope(const char* what, host::ScriptID method, host::IScriptRequestData* data)
    : fWhat(what), fMethod(method)
{
    // fWhat is kept as a bare pointer and used again in the destructor, so the text must outlive
    // the scope; a string literal does.
    logMessageInCategory(DTP_POS, kLogDebug, "script", "%s script method ID %d start\n", fWhat,
                         static_cast<int>(fMethod));
    fTiming = std::make_unique<dtpPerformance::Item>(dtpPerformance::kScriptAction, getScriptMethodName(data, method));
}

MethodScope::~MethodScope()
{
    // Ends the timing record before the closing log line is written, so that line is not part of
    // the measured span.
    fTiming.reset();
    // The code appears in decimal: kFailed, 0xa7a00, shows as 686592. Without a call to finish the
    // line reports 0.
    logMessageInCategory(DTP_POS, kLogDebug, "script", "%s script method ID %d ended. Result %d\n", fWhat,
                         static_cast<int>(fMethod), static_cast<int>(fResult));
}

host::ErrorCode MethodScope::finish(host::ErrorCode result)
{
    // Only 1 is replaced, by kFailed; 0 and kBadParameter pass unchanged. The handler has to
    // return what finish returns, or the caller and the log line would disagree.
    fResult = result == 1 ? kFailed : result;
    return fResult;
}

}  // namespace inTOVAScript
