// Script providers and the scripting resources. A provider is a class whose
// IScriptProvider answers the methods and properties that the resources
// declare for it, and lists the objects of the types it represents. Plug-ins
// declare their providers from static initialisers, as they do boss classes:
//
//   static host::BossRegistration sProv(kMyProviderBoss, "kMyProviderBoss", host::ClassID(),
//                                       {{host::kScriptProviderIID, host::ImplementationID(0xa7a0a)}});
//   static host::ScriptResourceRegistration sRes({kMyProviderBoss, {...objects}, {...methods}, {...properties}});
#pragma once

#include "host/script/ScriptData.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

class IScriptProvider : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kScriptProviderIID;
    // `parent` is the object the method or property is called on.
    virtual ErrorCode HandleMethod(ScriptID method, IScriptRequestData* data, IScript* parent) = 0;
    virtual ErrorCode AccessProperty(ScriptID property, IScriptRequestData* data, IScript* parent) = 0;
    // Collections of a represented type below `parent` (pages of a document).
    virtual ErrorCode CountObjects(ScriptID type, IScript* parent, std::int32_t& count) = 0;
    // Appends the n-th object (a new reference) to `out`.
    virtual ErrorCode GetNthObject(ScriptID type, IScript* parent, std::int32_t n, ScriptData& out) = 0;
};

// Answers nothing: every method and property is not supported.
class CScriptProvider : public CPMUnknown<IScriptProvider> {
public:
    explicit CScriptProvider(Boss* boss) : CPMUnknown<IScriptProvider>(boss) {}
    ErrorCode HandleMethod(ScriptID method, IScriptRequestData* data, IScript* parent) override;
    ErrorCode AccessProperty(ScriptID property, IScriptRequestData* data, IScript* parent) override;
    ErrorCode CountObjects(ScriptID type, IScript* parent, std::int32_t& count) override;
    ErrorCode GetNthObject(ScriptID type, IScript* parent, std::int32_t n, ScriptData& out) override;
};

// A provider that represents object types (its collections).
class RepresentScriptProvider : public CScriptProvider {
public:
    using CScriptProvider::CScriptProvider;
};

// Represents types that have one object: the collection holds it alone.
class SingletonScriptProvider : public RepresentScriptProvider {
public:
    using RepresentScriptProvider::RepresentScriptProvider;
    ErrorCode CountObjects(ScriptID type, IScript* parent, std::int32_t& count) override;
    ErrorCode GetNthObject(ScriptID type, IScript* parent, std::int32_t n, ScriptData& out) override;

protected:
    // The object of a type (a new transient object on the application workspace).
    IScript* QuerySingleton(ScriptID type) const;
};

// Preference objects: a property of the application answers the singleton.
class PrefsScriptProvider : public SingletonScriptProvider {
public:
    using SingletonScriptProvider::SingletonScriptProvider;
    // `property` of the application yields the object of `objectType`;
    // `cls` says what kind of object it is (kPreferenceObjectClass).
    void DefinePreference(ScriptID objectType, ScriptID property, ClassID cls);
    // A defined preference property: a get replies the object, a set is
    // refused (read-only). Other IDs: not supported.
    ErrorCode AccessProperty(ScriptID property, IScriptRequestData* data, IScript* parent) override;

private:
    struct Preference {
        ScriptID objectType;
        ScriptID property;
        ClassID cls;
    };
    std::vector<Preference> fPreferences;
};

// ---- scripting resources ----

struct ScriptParamInfo {
    ScriptID id;
    const char* name;
    ScriptType type;
    bool optional = false;
};
struct ScriptMethodInfo {
    ScriptID id;
    const char* name;
    std::vector<ScriptID> on;  // object types that have it (and their derived types)
    ScriptType result = kVoidType;
    std::vector<ScriptParamInfo> params = {};
    // A method of the collection (add), called with the collection's parent.
    bool ofCollection = false;
};
struct ScriptPropertyInfo {
    ScriptID id;
    const char* name;
    std::vector<ScriptID> on;
    ScriptType type;
    bool readOnly = false;
};
struct ScriptObjectInfo {
    ScriptID type;
    const char* name;        // "Document"
    const char* collection;  // "documents"; null: not reached as a collection
    std::vector<ScriptID> parents = {};  // types whose objects hold the collection
    ScriptID base = 0;                   // inherits the base type's methods and properties
};
struct ScriptEnumInfo {
    const char* name;  // "SaveOptions"
    std::vector<std::pair<const char*, ScriptID>> values;
};
struct ScriptResource {
    ClassID provider;
    std::vector<ScriptObjectInfo> objects;  // the types the provider represents
    std::vector<ScriptMethodInfo> methods = {};
    std::vector<ScriptPropertyInfo> properties = {};
    std::vector<ScriptEnumInfo> enums = {};
};
struct ScriptResourceRegistration {
    explicit ScriptResourceRegistration(ScriptResource resource);
};

// What the resources declare, by name and by ID; entries keep their provider.
struct ScriptMethodEntry {
    ScriptMethodInfo info;
    ClassID provider;
};
struct ScriptPropertyEntry {
    ScriptPropertyInfo info;
    ClassID provider;
};
struct ScriptObjectEntry {
    ScriptObjectInfo info;
    ClassID provider;
};

class IScriptInfoManager {
public:
    virtual ~IScriptInfoManager() = default;
    // The scripting name of an ID of a kind; empty when nothing declares it.
    virtual PMString GetElementName(ScriptID id, ScriptElementKind kind) const = 0;
    virtual const ScriptObjectEntry* FindObject(ScriptID type) const = 0;
    // Whether `type` is `base` or derives from it.
    virtual bool IsA(ScriptID type, ScriptID base) const = 0;
    // Methods and properties of a type, its own and inherited, by name or ID.
    virtual const ScriptMethodEntry* FindMethod(ScriptID type, std::string_view name, bool ofCollection) const = 0;
    virtual const ScriptMethodEntry* FindMethod(ScriptID type, ScriptID id) const = 0;
    virtual const ScriptPropertyEntry* FindProperty(ScriptID type, std::string_view name) const = 0;
    virtual const ScriptPropertyEntry* FindProperty(ScriptID type, ScriptID id) const = 0;
    // Everything a type answers: methods (not of collections), properties,
    // and the collections its objects hold.
    virtual void Collect(ScriptID type, std::vector<const ScriptMethodEntry*>& methods,
                         std::vector<const ScriptPropertyEntry*>& properties,
                         std::vector<const ScriptObjectEntry*>& collections) const = 0;
    virtual std::vector<ScriptEnumInfo> Enums() const = 0;
};

}  // namespace host
