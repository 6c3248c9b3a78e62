// Update records of placed content: what placement put into a frame from the
// server, recorded again so that it can be compared with the server and then
// reported, updated or written back. Records are grouped per frame (by page
// item identity) and, within a frame, per server object (dtpFrameUpdateKey).
#pragma once

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpAttribID.h"
#include "logic/data/dtpPageItemIDData.h"
#include "logic/core/dtpBaseClass.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class dtpAssetDetail;
class dtpTOVAPageItemDataHolder;

class dtpAttributeUpdateData {
public:
    // What was placed; also the element names of the update check's answer.
    enum UpdateType : std::int32_t {
        kAttr = 1,
        kAsset = 2,
        kTable = 3,
        kTemplateSection = 5,
        kRepeatArea = 6,
        kCondRef = 7,
        kAttrGroup = 8
    };

    using AssetRef = std::pair<dtpTOVAObjectRef, std::wstring>;  // asset, version text

    void initAttr(const dtpAttribID& attribute, std::int64_t start, std::int64_t end, const std::wstring& value,
                  const std::wstring& separator, const std::wstring& fail);
    void initAsset(const dtpAttribID& attribute, const std::vector<dtpAssetDetail>& assets);
    void initTable(const dtpAttribID& tableID, std::int64_t start, std::int64_t end, const std::wstring& tableText);
    void initSection(const std::set<dtpTOVAObjectRef>& objects, bool isSection, std::int64_t start,
                     std::int64_t end);
    void initCondRef(std::int64_t start, std::int64_t end);
    void initAttrGroup(const dtpAttribID& groupID, std::int64_t start, std::int64_t end,
                       const std::set<dtpAttribID>& attributes);

    // Orders by attribute ID, the value texts, the asset references, the
    // range, the type, the structure flag and the changed attributes; the
    // fail text and the object and group sets take no part. Used for equality.
    int compare(const dtpAttributeUpdateData& other) const;

    dtpAttribID attribID;
    std::int32_t updateType = 0;
    std::int64_t start = 0;  // -1: the whole frame
    std::int64_t end = 0;
    std::wstring dataValue;
    std::wstring textSep;
    std::wstring dbValue;
    std::wstring failText;
    bool tableStructureMatch = false;
    std::set<AssetRef> assetRefs;
    std::set<dtpTOVAObjectRef> placedObjects;
    std::set<dtpTOVAObjectRef> dbObjects;
    std::set<dtpAttribID> attribChanges;
    std::set<dtpAttribID> placedAttribs;
    std::set<dtpAttribID> dbAttribs;
};

// The server coordinates of the values of one update list.
class dtpFrameUpdateKey {
public:
    dtpFrameUpdateKey() = default;
    dtpFrameUpdateKey(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpTOVAObjectRef& object,
                      const std::wstring& version)
        : context(context), workspace(workspace), object(object), version(version) {}
    dtpFrameUpdateKey(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpTOVAObjectRef& object,
                      const std::wstring& version, const dtpAttribID::SourceRefID& sourceRef)
        : context(context), workspace(workspace), object(object), version(version), sourceRef(sourceRef) {}

    int compare(const dtpFrameUpdateKey& other) const;
    bool operator<(const dtpFrameUpdateKey& other) const { return compare(other) < 0; }
    bool operator==(const dtpFrameUpdateKey& other) const { return compare(other) == 0; }

    dtpContextID context;
    dtpWorkspaceID workspace;
    dtpTOVAObjectRef object;
    std::wstring version;                // as placed; empty when none
    dtpAttribID::SourceRefID sourceRef;  // template sections and repeat areas only
};

// The update data of one frame.
class dtpFrameUpdateData : public dtpBaseClass {
public:
    using UpdateList = std::vector<dtpAttributeUpdateData>;
    using UpdateLists = std::map<dtpFrameUpdateKey, UpdateList>;

    dtpFrameUpdateData() = default;
    dtpFrameUpdateData(const dtpContextID& context, const std::wstring& version)
        : context(context), version(version) {}

    UpdateLists updateLists;
    dtpContextID context;
    std::wstring version;
};

// The update data of a document (or of one page item), one entry per frame
// that has at least one list, in page item identity order.
class dtpFrameUpdateDataMap : public std::map<dtpPageItemIDData, dtpFrameUpdateData> {};

// Collects the update records of one frame.
class dtpFrameUpdateDataManipulator : public dtpBaseClass {
public:
    dtpFrameUpdateDataManipulator() = default;
    dtpFrameUpdateDataManipulator(const dtpContextID& context, const std::wstring& version)
        : fData(context, version) {}

    // Adders. An input that does not qualify is ignored; a key takes the
    // collector's version at the time of adding.
    void addUpdateData(const dtpFrameUpdateKey& key, const dtpAttributeUpdateData& record);
    void addAssetUpdate(const dtpTOVAPageItemDataHolder& pageItemData, const std::vector<dtpAssetDetail>& assets);
    void addTextAttributeUpdate(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                const dtpTOVAObjectRef& object, const dtpAttribID& attribute, std::int64_t start,
                                std::int64_t end, const std::wstring& dataValue, const std::wstring& textSep,
                                const std::wstring& failText, const std::wstring& dbValue);
    void addTableUpdate(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpTOVAObjectRef& object,
                        const dtpAttribID& tableID, std::int64_t start, std::int64_t end,
                        const std::wstring& tableText);
    void addSectionUpdate(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpTOVAObjectRef& object,
                          const std::set<dtpTOVAObjectRef>& objects, const dtpAttribID::SourceRefID& sourceRef,
                          bool isSection, std::int64_t start, std::int64_t end);
    void addCondRefUpdate(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpTOVAObjectRef& object,
                          std::int64_t start, std::int64_t end);
    void addAttributeGroupUpdate(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                 const dtpTOVAObjectRef& object, const std::set<dtpAttribID>& attributes,
                                 const dtpAttribID& groupID, std::int64_t start, std::int64_t end);
    // Appends the other collector's lists; the own context and version stay.
    dtpFrameUpdateDataManipulator& merge(const dtpFrameUpdateDataManipulator& other);

    const dtpFrameUpdateData& getData() const { return fData; }
    dtpFrameUpdateData& getData() { return fData; }
    dtpFrameUpdateData takeData() { return std::move(fData); }

    // A tag that carries a version sets the frame's version while it is
    // still empty; a second, different version is only logged.
    void noteVersion(const std::wstring& version);

private:
    // The argument's context, else the frame's.
    const dtpContextID& contextUsed(const dtpContextID& context) const;
    void append(const dtpFrameUpdateKey& key, const dtpAttributeUpdateData& record);

    dtpFrameUpdateData fData;
};
