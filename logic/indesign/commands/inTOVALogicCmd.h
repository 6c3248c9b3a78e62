// The logic command facade on the host's utils object: most operations pass
// straight on to the server services; tags, documents from plans, adornment,
// automatic pagination below an object and playback are its own work.
#pragma once

#include "logic/indesign/commands/IinTOVALogicCmd.h"

// Forward declarations are enough here because dtpPageItem is only named by reference. Code that
// handles a real item has to include the model header itself.
class dtpPageItem;
// The type is incomplete here. That is legal even for getVersionDetail, which returns it by value,
// but a source that defines or calls that method needs the full definition first.
class dtpVersionDetail;

// Callers reach this class through the IinTOVALogicCmd interface and not by its own type:
// inTOVALogicDocCmd::adornPageItems, for one, queries the interface from the host's utils and
// checks the pointer before use. A changed signature therefore has to be changed in the interface
// too, or the override specifiers stop the build.
class inTOVALogicCmd : public host::CPMUnknown<IinTOVALogicCmd> {
public:
    // Only declared here; the one definition has to carry the same number under which the class is
    // registered with the host, as the other commands do with theirs.
    static const host::ImplementationID kImplementationID;
    explicit inTOVALogicCmd(host::Boss* boss) : host::CPMUnknown<IinTOVALogicCmd>(boss) {}

    bool isConnected() override;
    // Server, user and proxy names are wide strings while both passwords are narrow ones, so a
    // caller that holds a password as wide text has to convert it before the call.
    bool authenticate(const std::wstring& server, const std::wstring& user, const std::string& password,
                      const std::wstring& proxyHost, int32_t proxyPort, const std::wstring& proxyUser,
                      const std::string& proxyPassword) override;
    void reload() override;
    // The list comes back by reference, so the caller reads storage it does not own. Copy it if it
    // has to outlive a later call that may refill it, such as reload.
    const std::vector<dtpWorkspaceDetail>& getWorkspaceDetail() override;
    const std::vector<dtpContextDetail>& getContextDetail() override;
    std::wstring getContextName(const dtpContextID& context) override;
    std::wstring getWorkspaceName(const dtpWorkspaceID& workspace) override;
    std::vector<dtpObjectTypeDetail> getObjectTypeDetail(const std::vector<std::wstring>& userTypeIDs,
                                                         bool standardIcons) override;
    dtpUserTypeDetail getUserTypeDetail(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                        const dtpUserTypeDetail::ID& userType) override;
    const std::vector<dtpAttributeDetail>& getAssetReferenceList(const dtpContextID& context) override;
    const std::vector<dtpAttributeDetail>& getProductReferenceList(const dtpContextID& context) override;
    const std::vector<dtpAttributeDetail>& getClassificationReferenceList(const dtpContextID& context) override;
    const std::vector<dtpAttributeDetail>& getEntityReferenceList(const dtpContextID& context) override;
    std::vector<dtpAttributeDetail> getRefAttributes(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                     const dtpDB_ID& referenceType) override;
    // Takes the same request type that inTOVALogicDocCmd::collectUpdateQueries returns, so the
    // queries gathered from a document can be handed in as they are.
    std::vector<dtpObjectDetail> getObjectList(const std::vector<dtpObjectDetailRequest>& requests) override;
    std::vector<dtpObjectDetail> search(const dtpSearchParameters& parameters) override;
    std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpObjectDetailRequest& request) override;
    dtpAttributeGroupDetail getAttributeGroupDetail(const dtpDB_ID& group, const dtpContextID& context,
                                                    const dtpWorkspaceID& workspace, bool recurse) override;
    dtpAttributeGroupDetail getPathForTemplate(const std::wstring& typeID, bool isAttribute,
                                               const dtpContextID& context, const dtpWorkspaceID& workspace) override;
    std::vector<dtpTypeAheadMatch> typeAheadSearch(const dtpTypeAheadParams& parameters) override;
    // The attributes arrive as a set, so one that is used many times in a document is named once
    // in the request. Context and workspace are the same two keys that getAttributeName takes.
    void cacheAttributeNames(const dtpContextID& context, const dtpWorkspaceID& workspace,
                             const std::set<dtpAttribID>& attributes) override;
    const std::wstring& getAttributeName(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                         const dtpAttribID& attribute) override;
    std::vector<dtpTransformation> getTransformations(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                      const std::wstring& typeID, bool isAttribute) override;
    std::vector<dtpTaskInfo> getTaskList(const std::wstring& versionID) override;
    dtpTaskInfo lockTask(const dtpTaskInfo::ID& task) override;
    dtpTaskInfo releaseTask(const dtpTaskInfo::ID& task, bool cancel, const std::vector<dtpTaskInfo::Variable>& variables,
                            const std::wstring& note) override;
    dtpVersionDetail getVersionDetail(const std::wstring& versionID) override;
    bool createTag(const host::UIDRef& item, int32_t start, int32_t end, int32_t kind, const dtpRef& tag) override;
    bool sendObjectLinkToClient(const dtpTOVAPageItemDataHolder& data) override;
    // The item and its start and end are passed the same way in createTag, getFrameUpdateData and
    // isTaggableTextRange, so one text selection can be handed to each of them unchanged.
    dtpTOVAPageItemDataHolder getTextRangeTagData(const host::UIDRef& item, int32_t start, int32_t end) override;
    std::vector<dtpTableTypeDetail> getTableTypeDetail(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                       const std::wstring& parentID) override;
    void flushDocumentCache() override;
    int32_t getObjectTypeKind(const std::wstring& objectType) override;
    // The answer refers to fUserType, which the next call overwrites. Copy the string before
    // asking for a second object: two references kept from two calls would both show the later
    // answer.
    const std::wstring& getPrefetchedObjectUserType(const std::wstring& objectID) override;
    host::UIDRef createDocFromPlan(const dtpObjectDetail& plan, const dtpContextID& context,
                                   const dtpWorkspaceID& workspace) override;
    host::UIDRef createDocFromVariantPlan(const dtpObjectDetail& plan, const std::wstring& variant) override;
    dtpObjectWriteDetail writeObject(const dtpObjectWriteDetail& detail) override;
    dtpWorkspaceID getMainWorkspaceID() override;
    // A UIDList belongs to one database, so the items of one call all come from one document. The
    // document facade builds such a list from its own items and passes its add flag through.
    void adornPageItems(const host::UIDList& items, bool add) override;
    int32_t checkPageItemData(const host::UIDRef& item) override;
    host::UIDRef openDBDocumentWithNotes(const dtpObjectDetail& object) override;
    host::UIDRef openDBDocument(const dtpTOVAObjectRef& document, const dtpContextID& context) override;
    dtpFrameUpdateDataMap getFrameUpdateData(const host::UIDRef& item, int32_t start, int32_t end) override;
    // The namespace function below has the same name and parameters. Inside this class an
    // unqualified call finds the member first and would call itself, so the namespace has to be
    // spelled out.
    void autoPlaceBelow(const dtpTOVAObjectRef& object, const dtpVersionDetail& version) override;
    std::string getBuildInfo() override;
    std::wstring getAssetBasePath() override;
    void runRecordedMessages(const std::string& folder) override;
    std::wstring getConfigValue(const std::wstring& key) override;
    std::vector<std::wstring> getNodeFilters() override;
    bool isTaggableTextRange(const host::UIDRef& item, int32_t start, int32_t end) override;
    std::wstring getAssetFile(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpAssetDetail& asset,
                              bool lowResolution) override;

private:
    // Kept as a member because getPrefetchedObjectUserType returns a reference, which needs a
    // string that outlives the call.
    std::wstring fUserType;  // what getPrefetchedObjectUserType answered last
};

// Shared with the document facade: whether the item's text overlaps the
// range (both bounds negative: any item does).
bool inTOVAOverlapsTextRange(dtpPageItem& item, int32_t start, int32_t end);

// Automatic pagination below a publication or section (inTOVALogicAutopage).
namespace inTOVALogicAutopage {
// Sections deeper than this below the start are not walked.
inline constexpr int kMaxDepth = 32;
// Passes in a row that move no mount entry before a run is given up.
inline constexpr int kMaxIdlePasses = 3;
// Takes one object to start from, whereas performAutopage is handed the list of sections directly;
// both work for a single version.
void autoPlaceBelow(const dtpTOVAObjectRef& object, const dtpVersionDetail& version);
void performAutopage(const dtpVersionDetail& version, const std::vector<dtpObjectDetail>& sections);
}  // namespace inTOVALogicAutopage

// Playback of a recorded session from its folder (inTOVALogicPlayback).
void inTOVARunRecordedMessages(const std::string& folder);
