// The UI plug-in's single route to the server: it keeps the current version,
// context and workspace and the names the structure tree shows, builds the
// requests every panel needs from them, caches icons, and tells the panels
// through three subjects when the connection, the context or the template
// type changed. It caches no server object.
#pragma once

#include "logic/core/Observer.h"
#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpInstallable.h"
#include "logic/core/dtpVersionDetail.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class dtpAttribID;
class dtpAttributeDetail;
class dtpAttributeGroupDetail;
class dtpObjectDetail;
class dtpObjectDetailRequest;
class dtpPlaceData;
class dtpSearchParameters;
class dtpTableTypeDetail;
class dtpTOVAObjectRef;
class dtpTransformation;
class dtpTypeAheadMatch;
class dtpTypeAheadParams;
class dtpUserTypeDetail;

// Notified by connect and reload; by setContextWorkspace; by the template
// panel after it stored a new template type.
extern Subject DbConnectionChange;
extern Subject DbContextWorkspaceChange;
extern Subject DbTemplateTypeChange;

class dtpUIDBFacade : public dtpInstallable<dtpUIDBFacade> {
public:
    // One cached image: its bytes; kinds that decode add their pixels.
    class UIData {
    public:
        explicit UIData(const std::vector<uint8_t>& bytes) : fBytes(bytes) {}
        virtual ~UIData();
        std::vector<uint8_t> fBytes;
    };
    // Makes the cache's entries; lives on the caller's stack for one call.
    class UIDataFactory {
    public:
        virtual UIData* create(const std::vector<uint8_t>& bytes) = 0;

    protected:
        ~UIDataFactory() = default;
    };

    // The installed facade (tests), else the process's own.
    static dtpUIDBFacade& instance();

    dtpUIDBFacade();
    ~dtpUIDBFacade();
    dtpUIDBFacade(const dtpUIDBFacade&) = delete;
    dtpUIDBFacade& operator=(const dtpUIDBFacade&) = delete;

    const dtpVersionDetail& getCurrentVersionDetail() const { return fCurrentVersion; }
    // The chosen context, else the current version's.
    const dtpContextID& getCurrentContextID() const;
    const std::wstring& getVersionName() const { return fVersionName; }
    const std::wstring& getParentName() const { return fParentName; }
    bool isContextFollowingVersion() const { return fContextFollowsVersion; }

    // Logs in; on success the icon cache is empty, the stored version and
    // context are current and DbConnectionChange was notified. A failed
    // login changes nothing.
    bool connect(const std::wstring& server, const std::wstring& user, const std::string& password,
                 const std::wstring& proxyHost, int32_t proxyPort, const std::wstring& proxyUser,
                 const std::string& proxyPassword);
    void reload();
    // Empties the icon cache, so icons decode again against new colours.
    void clearUIData();

    // Makes the version and context current. DbContextWorkspaceChange is
    // notified, unless silent, when notify is set or the context changed.
    // With mark set the context is remembered as following the version when
    // it is empty.
    void setContextWorkspace(const std::wstring& versionID, const dtpContextID& context, bool notify, bool silent,
                             bool mark);

    dtpObjectDetailRequest makeObjectDetailRequest(const dtpTOVAObjectRef& object) const;
    dtpObjectDetailRequest makeMainWorkspaceObjectDetailRequest(const dtpTOVAObjectRef& object) const;

    // Server queries with the current context and workspace filled in.
    std::vector<dtpObjectDetail> getObjectList(const std::vector<dtpObjectDetailRequest>& requests);
    // The one detail; an empty one (status "OK") when none came back.
    dtpObjectDetail getObjectDetail(const dtpObjectDetailRequest& request);
    std::vector<dtpObjectDetail> search(const dtpSearchParameters& parameters, bool mainWorkspace);
    std::vector<dtpTypeAheadMatch> typeAheadSearch(const dtpTypeAheadParams& parameters);
    dtpAttributeGroupDetail getAttributeGroupDetail(const dtpDB_ID& group, bool recurse);
    dtpAttributeGroupDetail getPathForTemplate(const std::wstring& typeID, bool isAttribute);
    void cacheAttributeNames(const std::set<dtpAttribID>& attributes);
    const std::wstring& getAttributeName(const dtpAttribID& attribute);
    std::vector<dtpAttributeDetail> getRefAttributes(const dtpAttribID& referenceType);
    std::vector<dtpTableTypeDetail> getTableTypeDetail(const std::wstring& parentID);
    std::vector<dtpTransformation> getTransformations(const std::wstring& typeID, bool isAttribute);
    dtpUserTypeDetail getUserTypeDetail(const std::wstring& userType);

    // The version of a drag's place data: the current version, or the
    // front document's versions when it has some.
    void setPlaceDataVersion(dtpPlaceData& placeData);

    // The cached image of a built-in name or of a user type (asked of the
    // server once per cache lifetime); null when there is none. Entries live
    // until the cache is emptied.
    UIData* getUIData(const std::wstring& name, UIDataFactory& factory);

private:
    void emptyIconCache();
    void registerBuiltInIcons(UIDataFactory& factory);

    std::vector<std::unique_ptr<UIData>> fUIData;
    std::map<std::wstring, size_t> fIconIndex;
    dtpVersionDetail fCurrentVersion;
    std::wstring fVersionName;
    std::wstring fParentName;
    bool fContextFollowsVersion = false;
    dtpContextID fChosenContext;
};

using dtpScopedUIDBFacade = dtpScopedInstall<dtpUIDBFacade>;
