// The logic plug-in's one door for the UI plug-in, on the host's utils object:
// its server calls (connection, login, every server query; dtpServerCalls)
// and, with host types, tags, documents from plans, adornment, automatic
// pagination and playback. The UI plug-in does not link this plug-in: it
// binds to these operations by their order, so the order (the server calls
// first) is part of the contract between the two and must not change.
#pragma once

#include "host/Object.h"
#include "logic/server/dtpServerCalls.h"

#include <cstdint>
#include <string>

class dtpAssetDetail;
class dtpFrameUpdateDataMap;
class dtpObjectDetail;
class dtpRef;
class dtpTOVAObjectRef;
class dtpTOVAPageItemDataHolder;
class dtpVersionDetail;

class IinTOVALogicCmd : public host::IPMUnknown, public dtpServerCalls {
public:
    static constexpr host::PMIID kDefaultIID{0xa7a00};

    // Text positions are the host's story indices.
    virtual bool createTag(const host::UIDRef& item, int32_t start, int32_t end, int32_t kind, const dtpRef& tag) = 0;
    virtual bool sendObjectLinkToClient(const dtpTOVAPageItemDataHolder& data) = 0;
    virtual dtpTOVAPageItemDataHolder getTextRangeTagData(const host::UIDRef& item, int32_t start, int32_t end) = 0;
    virtual void flushDocumentCache() = 0;
    virtual host::UIDRef createDocFromPlan(const dtpObjectDetail& plan, const dtpContextID& context,
                                           const dtpWorkspaceID& workspace) = 0;
    virtual host::UIDRef createDocFromVariantPlan(const dtpObjectDetail& plan, const std::wstring& variant) = 0;
    virtual void adornPageItems(const host::UIDList& items, bool add) = 0;
    virtual int32_t checkPageItemData(const host::UIDRef& item) = 0;
    virtual host::UIDRef openDBDocumentWithNotes(const dtpObjectDetail& object) = 0;
    // A context, not a workspace: the document is read in the context of the caller's version.
    virtual host::UIDRef openDBDocument(const dtpTOVAObjectRef& document, const dtpContextID& context) = 0;
    virtual dtpFrameUpdateDataMap getFrameUpdateData(const host::UIDRef& item, int32_t start, int32_t end) = 0;
    virtual void autoPlaceBelow(const dtpTOVAObjectRef& object, const dtpVersionDetail& version) = 0;
    virtual std::wstring getAssetBasePath() = 0;
    virtual void runRecordedMessages(const std::string& folder) = 0;
    virtual bool isTaggableTextRange(const host::UIDRef& item, int32_t start, int32_t end) = 0;
    // The local file of an asset (written from the server when it lies in
    // no asset folder), for the UI's previews; empty when there is none.
    virtual std::wstring getAssetFile(const dtpContextID& /*context*/, const dtpWorkspaceID& /*workspace*/,
                                      const dtpAssetDetail& /*asset*/, bool /*lowResolution*/) {
        return {};
    }
};
