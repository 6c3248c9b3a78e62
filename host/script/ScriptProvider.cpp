/*
 * Gives script providers their default answers and keeps the registry of what can be scripted.
 * Each ScriptResourceRegistration moves its descriptions into one shared manager, tagged with
 * their provider, and lookups by name or ID then return the entry for a type or one of its bases.
 * The provider bases refuse whatever a subclass does not handle; the singleton and preference
 * variants build on them to hand out a single object tied to the active workspace. Lookups return
 * pointers into the manager's tables, so entries must stay in place once added.
 */
#include "host/script/ScriptProvider.h"

#include "host/Session.h"
#include "host/script/ScriptUtils.h"

#include <algorithm>
#include <deque>

namespace host {

// ---- provider bases ----

ErrorCode CScriptProvider::HandleMethod(ScriptID, IScriptRequestData*, IScript*) {
    return kScriptMethodNotSupportedError;
}
ErrorCode CScriptProvider::AccessProperty(ScriptID, IScriptRequestData*, IScript*) {
    return kScriptPropertyNotSupportedError;
}
ErrorCode CScriptProvider::CountObjects(ScriptID, IScript*, std::int32_t&) { return kScriptMethodNotSupportedError; }
ErrorCode CScriptProvider::GetNthObject(ScriptID, IScript*, std::int32_t, ScriptData&) {
    return kScriptMethodNotSupportedError;
}

IScript* SingletonScriptProvider::QuerySingleton(ScriptID type) const {
    // Without a session there is no workspace to attach to; callers turn the null into
    // kScriptObjectInvalidError.
    Session* session = Session::Get();
    if (!session) return nullptr;
    return ScriptUtils::NewScriptObject(type, session->GetActiveWorkspace());
}

ErrorCode SingletonScriptProvider::CountObjects(ScriptID, IScript*, std::int32_t& count) {
    count = 1;
    return kSuccess;
}

ErrorCode SingletonScriptProvider::GetNthObject(ScriptID type, IScript*, std::int32_t n, ScriptData& out) {
    // With a single object, 0 (the first) and -1 (the last) name the same one; 1 or -2 is an index
    // error.
    if (n != 0 && n != -1) return kScriptIndexError;
    InterfacePtr<IScript> object(QuerySingleton(type));
    if (!object) return kScriptObjectInvalidError;
    out.SetObject(object.get());
    return kSuccess;
}

void PrefsScriptProvider::DefinePreference(ScriptID objectType, ScriptID property, ClassID cls) {
    // Only records the mapping; the object is made when the property is read. If a property is
    // defined twice, the search in AccessProperty finds the earlier definition.
    fPreferences.push_back({objectType, property, cls});
}

ErrorCode PrefsScriptProvider::AccessProperty(ScriptID property, IScriptRequestData* data, IScript* parent) {
    auto it = std::find_if(fPreferences.begin(), fPreferences.end(),
                           [property](const Preference& p) { return p.property == property; });
    // Unknown properties go to the base first, so they answer kScriptPropertyNotSupportedError
    // even when data is null.
    if (it == fPreferences.end()) return CScriptProvider::AccessProperty(property, data, parent);
    if (!data) return kFailure;
    // The property holding the preference object cannot be assigned.
    if (data->IsPropertyPut()) return kScriptReadOnlyError;
    InterfacePtr<IScript> object(QuerySingleton(it->objectType));
    if (!object) return kScriptObjectInvalidError;
    ScriptData value;
    value.SetObject(object.get());
    // The reply is filed under the parent and property, the same pair that GetReturnData must be
    // asked for.
    data->AppendReturnData(parent, property, value);
    return kSuccess;
}

// ---- resources ----

namespace {

class ScriptInfoManager final : public IScriptInfoManager {
public:
    std::deque<ScriptObjectEntry> objects;  // deques: entries stay where they are as plug-ins add more
    std::deque<ScriptMethodEntry> methods;
    std::deque<ScriptPropertyEntry> properties;
    std::vector<ScriptEnumInfo> enums;

    // The kind picks the table, since one number may serve several kinds. Methods, properties,
    // parameters and enum values are scanned to the end, so the last registered match gives the
    // name; for objects it is the first. An unknown ID yields an empty string.
    PMString GetElementName(ScriptID id, ScriptElementKind kind) const override {
        const char* name = nullptr;
        switch (kind) {
            case kObjectElement:
                if (const ScriptObjectEntry* o = FindObject(id)) name = o->info.name;
                break;
            case kMethodElement:
                for (const auto& m : methods)
                    if (m.info.id == id) name = m.info.name;
                break;
            case kPropertyElement:
                for (const auto& p : properties)
                    if (p.info.id == id) name = p.info.name;
                break;
            case kParameterElement:
                for (const auto& m : methods)
                    for (const auto& p : m.info.params)
                        if (p.id == id) name = p.name;
                break;
            case kEnumElement:
                for (const auto& e : enums)
                    for (const auto& v : e.values)
                        if (v.second == id) name = v.first;
                break;
        }
        return PMString(name ? name : "", PMString::kDontTranslateDuringCall);
    }

    const ScriptObjectEntry* FindObject(ScriptID type) const override {
        for (const auto& o : objects)
            if (o.info.type == type) return &o;
        return nullptr;
    }

    bool IsA(ScriptID type, ScriptID base) const override {
        // Climbs the chain of bases until it matches or reaches 0, the mark for no base. The
        // comparison comes before the lookup, so an unregistered type still matches itself. The
        // limit of 32 steps ends the walk if the bases form a loop.
        for (int depth = 0; type != 0 && depth < 32; ++depth) {
            if (type == base) return true;
            const ScriptObjectEntry* o = FindObject(type);
            type = o ? o->info.base : 0;
        }
        return false;
    }

    bool AppliesTo(const std::vector<ScriptID>& on, ScriptID type) const {
        // The type matches through its ancestors too, so an entry declared on a base covers the
        // types derived from it. An empty list applies to nothing.
        for (ScriptID t : on)
            if (IsA(type, t)) return true;
        return false;
    }

    const ScriptMethodEntry* FindMethod(ScriptID type, std::string_view name, bool ofCollection) const override {
        // A collection and its elements may have methods of the same name, so the flag must agree.
        // The first registered match wins: an entry on a base type hides a later one on the
        // derived type.
        for (const auto& m : methods)
            if (m.info.ofCollection == ofCollection && name == m.info.name && AppliesTo(m.info.on, type)) return &m;
        return nullptr;
    }
    const ScriptMethodEntry* FindMethod(ScriptID type, ScriptID id) const override {
        // Unlike the search by name, this one does not look at ofCollection.
        for (const auto& m : methods)
            if (m.info.id == id && AppliesTo(m.info.on, type)) return &m;
        return nullptr;
    }
    const ScriptPropertyEntry* FindProperty(ScriptID type, std::string_view name) const override {
        for (const auto& p : properties)
            if (name == p.info.name && AppliesTo(p.info.on, type)) return &p;
        return nullptr;
    }
    const ScriptPropertyEntry* FindProperty(ScriptID type, ScriptID id) const override {
        for (const auto& p : properties)
            if (p.info.id == id && AppliesTo(p.info.on, type)) return &p;
        return nullptr;
    }

    void Collect(ScriptID type, std::vector<const ScriptMethodEntry*>& outMethods,
                 std::vector<const ScriptPropertyEntry*>& outProperties,
                 std::vector<const ScriptObjectEntry*>& outCollections) const override {
        // Results are appended without clearing the out vectors. Collection methods are left out.
        for (const auto& m : methods)
            if (!m.info.ofCollection && AppliesTo(m.info.on, type)) outMethods.push_back(&m);
        for (const auto& p : properties)
            if (AppliesTo(p.info.on, type)) outProperties.push_back(&p);
        // A collection is matched by the parents it can sit under, not by its own type.
        for (const auto& o : objects)
            if (o.info.collection && AppliesTo(o.info.parents, type)) outCollections.push_back(&o);
    }

    std::vector<ScriptEnumInfo> Enums() const override { return enums; }
};

ScriptInfoManager& manager() {
    // Built on the first call, so a registration that runs during static initialization finds it
    // ready whatever the order.
    static ScriptInfoManager* m = new ScriptInfoManager;  // lives to exit, like the boss table
    return *m;
}

}  // namespace

ScriptResourceRegistration::ScriptResourceRegistration(ScriptResource resource) {
    ScriptInfoManager& m = manager();
    // The descriptions are moved out of the by-value resource, but the provider is copied into
    // every entry because later ones need it as well. Enums are stored without a provider.
    for (auto& o : resource.objects) m.objects.push_back({std::move(o), resource.provider});
    for (auto& x : resource.methods) m.methods.push_back({std::move(x), resource.provider});
    for (auto& p : resource.properties) m.properties.push_back({std::move(p), resource.provider});
    for (auto& e : resource.enums) m.enums.push_back(std::move(e));
}

const IScriptInfoManager* ScriptUtils::QueryScriptInfoManager(ScriptClient client) {
    // Other clients, kNoScriptClient included, get null, so the result must be checked before use.
    return client == kJavaScriptClient ? &manager() : nullptr;
}

}  // namespace host
