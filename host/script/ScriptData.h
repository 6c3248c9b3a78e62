// Script objects and the values and requests that pass between the script
// engine and the script providers.
#pragma once

#include "host/Files.h"
#include "host/Object.h"
#include "host/Strings.h"
#include "host/script/ScriptIDs.h"

#include <vector>

namespace host {

// What a script sees as an object: the application, a document, a page, a
// page item, a section, a preference object. Database objects carry it as an
// interface; the others are transient objects of kScriptObjectBoss.
class IScript : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kScriptIID;
    // The script class ("docu", "page", ...).
    virtual ScriptID GetObjectType() const = 0;
    // The database object it stands for: itself, the document of a section,
    // the application workspace for the application and preference objects.
    // Null once that object was deleted or its document closed.
    virtual UIDRef GetObjectRef() const = 0;
    // The index among its siblings of an object without a UID (a section); -1 otherwise.
    virtual std::int32_t GetObjectIndex() const { return -1; }
};

class ScriptData {
public:
    enum Type { kEmpty, kBoolean, kNumber, kString, kObject, kList, kFile };

    ScriptData() = default;
    explicit ScriptData(const PMString& text) { SetPMString(text); }
    ScriptData(const ScriptData& o);
    ScriptData(ScriptData&& o) noexcept;
    ScriptData& operator=(ScriptData o) noexcept;
    ~ScriptData();

    Type GetType() const { return fType; }
    bool IsEmpty() const { return fType == kEmpty; }
    void Clear();

    void SetBoolean(bool value);
    void SetReal(double value);
    void SetInt32(std::int32_t value) { SetReal(value); }
    void SetPMString(const PMString& value);
    void SetWideString(const WideString& value);
    // Takes a reference of its own.
    void SetObject(IScript* object);
    void SetList(std::vector<ScriptData> list);
    void SetFile(const IDFile& file);

    // kSuccess, or kScriptWrongTypeError leaving the out value untouched.
    // A number reads as a boolean: 1 is true, anything else false.
    ErrorCode GetBoolean(bool& value) const;
    ErrorCode GetReal(double& value) const;
    // Truncated toward zero.
    ErrorCode GetInt32(std::int32_t& value) const;
    ErrorCode GetPMString(PMString& value) const;
    ErrorCode GetWideString(WideString& value) const;
    // A new reference for the caller.
    ErrorCode GetObject(IScript*& object) const;
    ErrorCode GetList(std::vector<ScriptData>& list) const;
    ErrorCode GetFile(IDFile& file) const;

private:
    Type fType = kEmpty;
    double fNumber = 0;  // also the boolean
    WideString fText;    // string, or the file's path
    IScript* fObject = nullptr;
    std::vector<ScriptData> fList;
};
using ScriptList = std::vector<ScriptData>;

// One call from a script: a method with its parameters, or a property read
// or written, on its target objects; replies are kept per target and ID.
class IScriptRequestData {
public:
    enum Kind { kMethodRequest, kGetRequest, kSetRequest };
    virtual ~IScriptRequestData() = default;

    virtual Kind GetKind() const = 0;
    bool IsPropertyGet() const { return GetKind() == kGetRequest; }
    bool IsPropertyPut() const { return GetKind() == kSetRequest; }
    virtual ScriptClient GetClient() const = 0;
    virtual int GetTargetCount() const = 0;
    virtual IScript* GetTarget(int index) const = 0;  // no reference taken

    // A set request carries its value as the parameter of the property's ID.
    virtual bool HasParameter(ScriptID id) const = 0;
    // kScriptParameterMissingError when absent; another code when the value
    // cannot be delivered.
    virtual ErrorCode ExtractRequestData(ScriptID id, ScriptData& value) const = 0;

    virtual void AppendReturnData(IScript* target, ScriptID id, const ScriptData& value) = 0;
    // The first reply appended for the target and ID, null when none.
    virtual const ScriptData* GetReturnData(const IScript* target, ScriptID id) const = 0;
    virtual int GetReturnCount() const = 0;
};

class ScriptRequestData final : public IScriptRequestData {
public:
    explicit ScriptRequestData(Kind kind = kMethodRequest, ScriptClient client = kJavaScriptClient);
    ~ScriptRequestData() override;
    ScriptRequestData(const ScriptRequestData&) = delete;
    ScriptRequestData& operator=(const ScriptRequestData&) = delete;

    // Empties it for another call of the given kind.
    void Reset(Kind kind);
    void AddTarget(IScript* target);  // takes a reference
    void SetParameter(ScriptID id, const ScriptData& value);

    Kind GetKind() const override { return fKind; }
    ScriptClient GetClient() const override { return fClient; }
    int GetTargetCount() const override { return static_cast<int>(fTargets.size()); }
    IScript* GetTarget(int index) const override;
    bool HasParameter(ScriptID id) const override;
    ErrorCode ExtractRequestData(ScriptID id, ScriptData& value) const override;
    void AppendReturnData(IScript* target, ScriptID id, const ScriptData& value) override;
    const ScriptData* GetReturnData(const IScript* target, ScriptID id) const override;
    int GetReturnCount() const override { return static_cast<int>(fReturns.size()); }

private:
    struct Reply {
        const IScript* target;  // compared only, never dereferenced
        ScriptID id;
        ScriptData value;
    };
    Kind fKind;
    ScriptClient fClient;
    std::vector<IScript*> fTargets;
    std::vector<std::pair<ScriptID, ScriptData>> fParameters;
    std::vector<Reply> fReturns;
};

}  // namespace host
