// The logic plug-in's one door for the UI plug-in, on the host's utils object:
// connection, login, every server query, tags, documents from plans,
// adornment, automatic pagination and playback. The UI plug-in does not link
// this plug-in: it binds to these operations by their order, so the order is
// part of the contract between the two and must not change.
#pragma once

#include "host/Object.h"
#include "logic/server/dtpObjectTypeInterface.h"
#include "logic/server/dtpTaskInterface.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class dtpAssetDetail;
class dtpAttribID;
class dtpAttributeDetail;
class dtpAttributeGroupDetail;
class dtpContextDetail;
class dtpFrameUpdateDataMap;
class dtpObjectDetail;
class dtpObjectDetailRequest;
class dtpObjectWriteDetail;
class dtpRef;
class dtpSearchParameters;
class dtpTableTypeDetail;
class dtpTOVAObjectRef;
class dtpTOVAPageItemDataHolder;
class dtpTransformation;
class dtpTypeAheadMatch;
class dtpTypeAheadParams;
class dtpVersionDetail;
class dtpWorkspaceDetail;

class IinTOVALogicCmd : public host::IPMUnknown {
public:
    static constexpr host::PMIID kDefaultIID{0xa7a00};

    virtual bool isConnected() = 0;
    virtual bool authenticate(const std::wstring& server, const std::wstring& user, const std::string& password,
                              const std::wstring& proxyHost, int32_t proxyPort, const std::wstring& proxyUser,
                              const std::string& proxyPassword) = 0;
    // Logs in again with the stored credentials.
    virtual void reload() = 0;
    // Cached lists: valid until the logic's cache is refilled.
    virtual const std::vector<dtpWorkspaceDetail>& getWorkspaceDetail() = 0;
    virtual const std::vector<dtpContextDetail>& getContextDetail() = 0;
    virtual std::wstring getContextName(const dtpContextID& context) = 0;
    virtual std::wstring getWorkspaceName(const dtpWorkspaceID& workspace) = 0;
    virtual std::vector<dtpObjectTypeDetail> getObjectTypeDetail(const std::vector<std::wstring>& userTypeIDs,
                                                                 bool standardIcons) = 0;
    virtual dtpUserTypeDetail getUserTypeDetail(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                const dtpUserTypeDetail::ID& userType) = 0;
    virtual const std::vector<dtpAttributeDetail>& getAssetReferenceList(const dtpContextID& context) = 0;
    virtual const std::vector<dtpAttributeDetail>& getProductReferenceList(const dtpContextID& context) = 0;
    virtual const std::vector<dtpAttributeDetail>& getClassificationReferenceList(const dtpContextID& context) = 0;
    virtual const std::vector<dtpAttributeDetail>& getEntityReferenceList(const dtpContextID& context) = 0;
    virtual std::vector<dtpAttributeDetail> getRefAttributes(const dtpContextID& context,
                                                             const dtpWorkspaceID& workspace,
                                                             const dtpDB_ID& referenceType) = 0;
    virtual std::vector<dtpObjectDetail> getObjectList(const std::vector<dtpObjectDetailRequest>& requests) = 0;
    virtual std::vector<dtpObjectDetail> search(const dtpSearchParameters& parameters) = 0;
    // Paths from the hierarchy's roots down to the object, root first.
    virtual std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpObjectDetailRequest& request) = 0;
    virtual dtpAttributeGroupDetail getAttributeGroupDetail(const dtpDB_ID& group, const dtpContextID& context,
                                                            const dtpWorkspaceID& workspace, bool recurse) = 0;
    virtual dtpAttributeGroupDetail getPathForTemplate(const std::wstring& typeID, bool isAttribute,
                                                       const dtpContextID& context,
                                                       const dtpWorkspaceID& workspace) = 0;
    virtual std::vector<dtpTypeAheadMatch> typeAheadSearch(const dtpTypeAheadParams& parameters) = 0;
    virtual void cacheAttributeNames(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                     const std::set<dtpAttribID>& attributes) = 0;
    virtual const std::wstring& getAttributeName(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                 const dtpAttribID& attribute) = 0;
    virtual std::vector<dtpTransformation> getTransformations(const dtpContextID& context,
                                                              const dtpWorkspaceID& workspace,
                                                              const std::wstring& typeID, bool isAttribute) = 0;
    virtual std::vector<dtpTaskInfo> getTaskList(const std::wstring& versionID) = 0;
    virtual dtpTaskInfo lockTask(const dtpTaskInfo::ID& task) = 0;
    virtual dtpTaskInfo releaseTask(const dtpTaskInfo::ID& task, bool cancel,
                                    const std::vector<dtpTaskInfo::Variable>& variables,
                                    const std::wstring& note) = 0;
    virtual dtpVersionDetail getVersionDetail(const std::wstring& versionID) = 0;
    // Text positions are the host's story indices.
    virtual bool createTag(const host::UIDRef& item, int32_t start, int32_t end, int32_t kind, const dtpRef& tag) = 0;
    virtual bool sendObjectLinkToClient(const dtpTOVAPageItemDataHolder& data) = 0;
    virtual dtpTOVAPageItemDataHolder getTextRangeTagData(const host::UIDRef& item, int32_t start, int32_t end) = 0;
    virtual std::vector<dtpTableTypeDetail> getTableTypeDetail(const dtpContextID& context,
                                                               const dtpWorkspaceID& workspace,
                                                               const std::wstring& parentID) = 0;
    virtual void flushDocumentCache() = 0;
    // 1 "Product", 2 "Asset", 3 "Classification", 8 "Version", -1 any other.
    virtual int32_t getObjectTypeKind(const std::wstring& objectType) = 0;
    virtual const std::wstring& getPrefetchedObjectUserType(const std::wstring& objectID) = 0;
    virtual host::UIDRef createDocFromPlan(const dtpObjectDetail& plan, const dtpContextID& context,
                                           const dtpWorkspaceID& workspace) = 0;
    virtual host::UIDRef createDocFromVariantPlan(const dtpObjectDetail& plan, const std::wstring& variant) = 0;
    virtual dtpObjectWriteDetail writeObject(const dtpObjectWriteDetail& detail) = 0;
    virtual dtpWorkspaceID getMainWorkspaceID() = 0;
    virtual void adornPageItems(const host::UIDList& items, bool add) = 0;
    virtual int32_t checkPageItemData(const host::UIDRef& item) = 0;
    virtual host::UIDRef openDBDocumentWithNotes(const dtpObjectDetail& object) = 0;
    // The document is read in the given context (of the caller's version).
    virtual host::UIDRef openDBDocument(const dtpTOVAObjectRef& document, const dtpContextID& context) = 0;
    virtual dtpFrameUpdateDataMap getFrameUpdateData(const host::UIDRef& item, int32_t start, int32_t end) = 0;
    virtual void autoPlaceBelow(const dtpTOVAObjectRef& object, const dtpVersionDetail& version) = 0;
    // The text of this build; the UI plug-in refuses a login when its own differs.
    virtual std::string getBuildInfo() = 0;
    virtual std::wstring getAssetBasePath() = 0;
    virtual void runRecordedMessages(const std::string& folder) = 0;
    virtual std::wstring getConfigValue(const std::wstring& key) = 0;
    virtual std::vector<std::wstring> getNodeFilters() = 0;
    virtual bool isTaggableTextRange(const host::UIDRef& item, int32_t start, int32_t end) = 0;
    // The local file of an asset (written from the server when it lies in
    // no asset folder), for the UI's previews; empty when there is none.
    virtual std::wstring getAssetFile(const dtpContextID& /*context*/, const dtpWorkspaceID& /*workspace*/,
                                      const dtpAssetDetail& /*asset*/, bool /*lowResolution*/)
    {
        return {};
    }
};
