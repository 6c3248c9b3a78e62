/*
 * Holds the tagged values that scripts and providers exchange, and the request that carries them.
 * A value's type tag decides which of its fields is meaningful; setters clear the old content
 * before storing the new, and getters check the tag before they write to the out value. An object
 * value owns one reference, taken on set or copy and given back by Clear. A request is filled with
 * targets and parameters, read by a provider, and collects replies that are looked up by target
 * and ID until Reset empties it.
 */
#include "host/script/ScriptData.h"

#include <cmath>

namespace host {

std::string ScriptIDText(ScriptID id) {
    std::string out(4, '?');
    for (int i = 0; i < 4; ++i) {
        // Shifts by 24, 16, 8 and 0, the reverse of ScriptIDOf, so the top byte becomes the first
        // character.
        const unsigned char c = static_cast<unsigned char>(id >> (24 - 8 * i));
        if (c >= 0x20 && c < 0x7f) out[static_cast<std::size_t>(i)] = static_cast<char>(c);
    }
    return out;
}

// ---- ScriptData ----

ScriptData::ScriptData(const ScriptData& o)
    : fType(o.fType), fNumber(o.fNumber), fText(o.fText), fObject(o.fObject), fList(o.fList) {
    // Both copies will release the object when cleared, so the copy needs a reference of its own.
    if (fObject) fObject->AddRef();
}

ScriptData::ScriptData(ScriptData&& o) noexcept
    : fType(o.fType), fNumber(o.fNumber), fText(std::move(o.fText)), fObject(std::exchange(o.fObject, nullptr)),
      fList(std::move(o.fList)) {
    // The tag must go along with the pointer: a source still marked kObject would make GetObject
    // call through null.
    o.fType = kEmpty;
}

// The parameter is already a copy or a moved value, so swapping is enough; the old content leaves
// with it and is released there. Assigning a value to itself works for the same reason.
ScriptData& ScriptData::operator=(ScriptData o) noexcept {
    std::swap(fType, o.fType);
    std::swap(fNumber, o.fNumber);
    std::swap(fText, o.fText);
    std::swap(fObject, o.fObject);
    std::swap(fList, o.fList);
    return *this;
}

ScriptData::~ScriptData() { Clear(); }

void ScriptData::Clear() {
    if (fObject) fObject->Release();
    fObject = nullptr;
    fType = kEmpty;
    fNumber = 0;
    fText = WideString();
    fList.clear();
}

void ScriptData::SetBoolean(bool value) {
    Clear();
    fType = kBoolean;
    // Stored as exactly 1 or 0 because GetBoolean tests for equality with 1.
    fNumber = value ? 1 : 0;
}

void ScriptData::SetReal(double value) {
    Clear();
    fType = kNumber;
    fNumber = value;
}

void ScriptData::SetPMString(const PMString& value) { SetWideString(value.GetWideString()); }

void ScriptData::SetWideString(const WideString& value) {
    Clear();
    fType = kString;
    fText = value;
}

void ScriptData::SetObject(IScript* object) {
    if (object) object->AddRef();  // before Clear: the object may be our own
    Clear();
    // A null object gives an empty value, so kObject implies a non-null pointer, which GetObject
    // relies on.
    fType = object ? kObject : kEmpty;
    fObject = object;
}

void ScriptData::SetList(std::vector<ScriptData> list) {
    Clear();
    fType = kList;
    fList = std::move(list);
}

void ScriptData::SetFile(const IDFile& file) {
    Clear();
    fType = kFile;
    fText = WideString::FromUTF8(file.GetPath());
}

ErrorCode ScriptData::GetBoolean(bool& value) const {
    if (fType != kBoolean && fType != kNumber) return kScriptWrongTypeError;
    value = fNumber == 1;
    return kSuccess;
}

ErrorCode ScriptData::GetReal(double& value) const {
    // A boolean shares fNumber but is refused here; conversion goes only from number to boolean.
    if (fType != kNumber) return kScriptWrongTypeError;
    value = fNumber;
    return kSuccess;
}

ErrorCode ScriptData::GetInt32(std::int32_t& value) const {
    // The range is checked before the cast because converting an out-of-range double is undefined.
    // 2147483647.9 passes and truncates to 2147483647, while 2147483648, infinities and NaN are
    // refused.
    if (fType != kNumber || !std::isfinite(fNumber) || std::fabs(fNumber) >= 2147483648.0) return kScriptWrongTypeError;
    value = static_cast<std::int32_t>(std::trunc(fNumber));
    return kSuccess;
}

ErrorCode ScriptData::GetPMString(PMString& value) const {
    if (fType != kString) return kScriptWrongTypeError;
    value = PMString(fText);
    return kSuccess;
}

ErrorCode ScriptData::GetWideString(WideString& value) const {
    if (fType != kString) return kScriptWrongTypeError;
    value = fText;
    return kSuccess;
}

ErrorCode ScriptData::GetObject(IScript*& object) const {
    if (fType != kObject) return kScriptWrongTypeError;
    fObject->AddRef();
    object = fObject;
    return kSuccess;
}

ErrorCode ScriptData::GetList(std::vector<ScriptData>& list) const {
    if (fType != kList) return kScriptWrongTypeError;
    list = fList;
    return kSuccess;
}

ErrorCode ScriptData::GetFile(IDFile& file) const {
    // A path given as text names a file too.
    if (fType != kFile && fType != kString) return kScriptWrongTypeError;
    file = IDFile(fText.ToUTF8());
    return kSuccess;
}

// ---- ScriptRequestData ----

ScriptRequestData::ScriptRequestData(Kind kind, ScriptClient client) : fKind(kind), fClient(client) {}

ScriptRequestData::~ScriptRequestData() { Reset(kMethodRequest); }

void ScriptRequestData::Reset(Kind kind) {
    // Each target was given a reference by AddTarget, so each entry is released once, even when
    // the same object was added twice. The client stays as constructed.
    for (IScript* t : fTargets) t->Release();
    fTargets.clear();
    fParameters.clear();
    fReturns.clear();
    fKind = kind;
}

void ScriptRequestData::AddTarget(IScript* target) {
    if (!target) return;
    target->AddRef();
    fTargets.push_back(target);
}

IScript* ScriptRequestData::GetTarget(int index) const {
    return index >= 0 && index < GetTargetCount() ? fTargets[static_cast<std::size_t>(index)] : nullptr;
}

void ScriptRequestData::SetParameter(ScriptID id, const ScriptData& value) {
    for (auto& p : fParameters)
        if (p.first == id) {
            // Replacing in place keeps IDs unique, so the lookups can stop at the first match.
            p.second = value;
            return;
        }
    fParameters.emplace_back(id, value);
}

bool ScriptRequestData::HasParameter(ScriptID id) const {
    for (const auto& p : fParameters)
        if (p.first == id) return true;
    return false;
}

ErrorCode ScriptRequestData::ExtractRequestData(ScriptID id, ScriptData& value) const {
    for (const auto& p : fParameters) {
        if (p.first != id) continue;
        // Tests make delivery fail by name.
        if (FaultsActive()) {
            // An injected failure leaves the out value untouched, and HasParameter still answers
            // true for that ID.
            ErrorCode code = FaultFor("ExtractRequestData");
            if (code != kSuccess) return code;
        }
        value = p.second;
        return kSuccess;
    }
    return kScriptParameterMissingError;
}

void ScriptRequestData::AppendReturnData(IScript* target, ScriptID id, const ScriptData& value) {
    // No reference is taken on the target. Growing the vector may move its entries, so a pointer
    // from an earlier GetReturnData must not be used after another append.
    fReturns.push_back({target, id, value});
}

const ScriptData* ScriptRequestData::GetReturnData(const IScript* target, ScriptID id) const {
    for (const auto& r : fReturns)
        if (r.target == target && r.id == id) return &r.value;
    return nullptr;
}

}  // namespace host
