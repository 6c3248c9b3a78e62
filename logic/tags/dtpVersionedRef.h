// The tags that read their values from one server context, workspace and
// version, kept in the keys "C", "W", "VO" and "VC".
#pragma once

#include "logic/tags/dtpRef.h"

#include <string_view>

class dtpTOVAPageItemDataHolder;

class dtpVersionedRef : public dtpRef {
public:
    explicit dtpVersionedRef(dtpRef* refContext);
    dtpVersionedRef(const dtpXMLElement& element, dtpRef* refContext);
    dtpVersionedRef(const dtpPlaceData& placeData, dtpRef* refContext);
    // From the data stored on a placed page item.
    explicit dtpVersionedRef(const dtpTOVAPageItemDataHolder& data);
    ~dtpVersionedRef() override;

    std::wstring getOpeningText() const override;
    std::wstring getClosingText() const override;
    dtpPlaceData getPlaceData() const override;
    dtpContextID getEffectiveContextID() const override;
    dtpContextID getVersionContextID() const override;
    // An empty value never clears a key; an equal one answers false.
    bool setContextID(const dtpContextID& context) override;
    bool setVersionContextID(const dtpContextID& context) override;
    // "W", else the connection's default workspace while "VO" is set.
    dtpWorkspaceID getWorkspaceID() const override;
    bool setWorkspaceID(const dtpWorkspaceID& workspace) override;
    std::wstring getVersionObject() const override;
    bool setVersionObject(const std::wstring& versionObject) override;
    bool hasCompleteVersion() const override;
    virtual dtpContextID getContextID() const;

    // "C", "W", "VO" and "VC" of the other element; missing ones are removed.
    void copyVersionAttributes(const dtpXMLElement& other);

private:
    // The text getWorkspaceID answers, read in place.
    std::wstring_view workspaceText() const;
};
