// The script objects of the host's model: the application (its workspace),
// documents, pages and page items carry IScript; preference objects and
// sections are transient objects over the object they belong to.
#include "host/Layout.h"
#include "host/Session.h"
#include "host/FactoryList.h"
#include "host/script/HostScriptTypes.h"
#include "host/script/ScriptUtils.h"

#include <algorithm>

namespace host {

namespace {

// Whether a database is still open: references into a closed document must
// not be followed.
bool isLive(IDataBase* db) {
    // The pointer is compared and not followed, because it may refer to a database that has been
    // closed. The workspace is tested apart from the document list.
    Session* session = Session::Get();
    if (!session || !db) return false;
    if (db == session->GetWorkspaceDataBase()) return true;
    const auto& docs = session->GetDocuments();
    return std::find(docs.begin(), docs.end(), db) != docs.end();
}

// Reports a type worked out from the boss class at each call and stores nothing, so one
// implementation serves all the bosses it is added to below.
class HostScript : public CPMUnknown<IScript> {
public:
    using CPMUnknown::CPMUnknown;
    ScriptID GetObjectType() const override {
        const ClassID cls = GetClass(this);
        const BossTable& table = BossTable::instance();
        if (cls == kWorkspaceBoss) return scripttypes::kApplication;
        if (cls == kDocBoss) return scripttypes::kDocument;
        if (cls == kPageBoss) return scripttypes::kPage;
        // The specific kinds are tested before the general answer at the end: groups, then spline
        // items, then plain page items.
        if (table.isA(cls, kGroupItemBoss)) return scripttypes::kGroup;
        if (table.isA(cls, kSplineItemBoss)) {
            // A spline item is a text frame while its content type is text, and a rectangle
            // otherwise or when it has no frame data. The same item can therefore change its
            // reported type.
            InterfacePtr<IGraphicFrameData> frame(this, IGraphicFrameData::kDefaultIID);
            return frame && frame->GetContentType() == IGraphicFrameData::kText ? scripttypes::kTextFrame
                                                                                : scripttypes::kRectangle;
        }
        return scripttypes::kPageItem;
    }
    UIDRef GetObjectRef() const override { return GetUIDRef(this); }
};

// Stands for something without a script interface of its own, such as a section: a type, the
// object it belongs to and an index within it.
class ScriptObject : public CPMUnknown<IScript> {
public:
    using CPMUnknown::CPMUnknown;
    ScriptID GetObjectType() const override { return fType; }
    UIDRef GetObjectRef() const override {
        // The database must be known to be open before ExistsInDB looks into it, so the order of
        // the two tests matters.
        return isLive(fRef.GetDataBase()) && fRef.ExistsInDB() ? fRef : UIDRef::gNull;
    }
    std::int32_t GetObjectIndex() const override { return fIndex; }
    void Set(ScriptID type, const UIDRef& ref, std::int32_t index) {
        fType = type;
        fRef = ref;
        fIndex = index;
    }

private:
    ScriptID fType = 0;
    UIDRef fRef;
    // Stays -1 until Set() gives an index, which index checks reject as out of range.
    std::int32_t fIndex = -1;
};

CREATE_PMINTERFACE(HostScript, impl::kHostScriptImpl);
CREATE_PMINTERFACE(ScriptObject, impl::kScriptObjectImpl);

const AddInRegistration sScriptAddIns[] = {
    {kWorkspaceBoss, kScriptIID, ImplementationID(impl::kHostScriptImpl)},
    {kDocBoss, kScriptIID, ImplementationID(impl::kHostScriptImpl)},
    {kPageBoss, kScriptIID, ImplementationID(impl::kHostScriptImpl)},
    {kPageItemBoss, kScriptIID, ImplementationID(impl::kHostScriptImpl)},
};
const BossRegistration sScriptObjectBoss{
    kScriptObjectBoss, "kScriptObjectBoss", ClassID(), {{kScriptIID, ImplementationID(impl::kScriptObjectImpl)}}};

// The constructor does the work as the static object is initialized; the object holds no data.
struct ScriptNames {
    ScriptNames() {
        BossTable::instance().nameInterface(kScriptIID, "IScript");
        BossTable::instance().nameInterface(kScriptProviderIID, "IScriptProvider");
        BossTable::instance().nameInterface(kErrorStringServiceIID, "IErrorStringService");
    }
} sScriptNames;

}  // namespace

IScript* ScriptUtils::NewScriptObject(ScriptID type, const UIDRef& object, std::int32_t index) {
    // The downcast holds because kScriptObjectBoss is registered with ScriptObject as its
    // kScriptIID implementation. The callers put the result in an InterfacePtr, which releases it.
    auto* script = static_cast<ScriptObject*>(
        static_cast<IScript*>(CreateObject(kScriptObjectBoss, kScriptIID)));
    if (script) script->Set(type, object, index);
    return script;
}

}  // namespace host
