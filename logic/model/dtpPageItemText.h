// The text page item: a frame whose story carries the system's tags. Its
// passes set the action mask and pass values, run the tags of the story and
// let each tag apply the mask to itself (performAction). Only what the tags
// read of the item is here so far.
#pragma once

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/model/dtpPageItem.h"
#include "logic/tags/dtpTagTextItem.h"

#include <cstdint>
#include <memory>
#include <string>

class dtpPageItemTextHelper;
class dtpRef;
class dtpUpdateOptions;

class dtpPageItemText : public dtpPageItem, public dtpTagTextItem {
public:
    // The action mask of a tag pass.
    enum ActionFlags : std::uint32_t {
        kSetVersionContext = 0x1,
        kSetWorkspace = 0x2,
        kSetObjectRef = 0x4,
        kOverwrite = 0x8,
        kSetVersion = 0x10,
        kForced = 0x20,
        kClearContext = 0x40,
        kChangedValuesOnly = 0x80,
        kLayerVersion = 0x100,
        kRepeatArea = 0x200,
        kEmptyValue = 0x400,
        kClearVersion = 0x800,
        kDontUpdateValue = 0x1000,
        kTableUpdate = 0x2000,
    };

    dtpPageItemText();
    // Owns both helpers; the options (may be null) are not owned.
    dtpPageItemText(std::unique_ptr<dtpPageItemHelper> helper, std::unique_ptr<dtpPageItemTextHelper> textHelper,
                    const dtpUpdateOptions* options);
    ~dtpPageItemText() override;

    std::uint32_t getActionFlags() const { return fActionFlags; }
    void setActionFlags(std::uint32_t flags) { fActionFlags = flags; }
    bool hasUpdateOptions() const override { return fUpdateOptions != nullptr; }
    const dtpUpdateOptions* getUpdateOptions() const override { return fUpdateOptions; }
    void setUpdateOptions(const dtpUpdateOptions* options) override { fUpdateOptions = options; }
    bool isForcedUpdate() const override;
    bool isRepeatAreaUpdate() const override;
    bool isAttributeGroupUpdate() const override;
    bool isChangedValuesOnly() const override { return (fActionFlags & kChangedValuesOnly) != 0; }
    bool isLayerVersionPass() const { return (fActionFlags & kLayerVersion) != 0; }
    bool isEmptyValue() const override { return (fActionFlags & kEmptyValue) != 0; }
    bool isDontUpdateValue() const override { return (fActionFlags & kDontUpdateValue) != 0; }
    void setDontUpdateValue() { fActionFlags |= kDontUpdateValue; }
    bool isTableUpdate() const { return (fActionFlags & kTableUpdate) != 0; }
    std::uint8_t getUpdateState() const override { return fUpdateState; }
    void setUpdateState(std::uint8_t state) { fUpdateState = state; }

    // The values a pass writes into the tags.
    const dtpContextID& getContextID() const { return fContextID; }
    const dtpWorkspaceID& getWorkspaceID() const { return fWorkspaceID; }
    const dtpTOVAObjectRef& getObjectRef() const { return fObjectRef; }
    const std::wstring& getVersionID() const { return fVersionID; }
    void setPassValues(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpTOVAObjectRef& object,
                       const std::wstring& versionID);

    dtpPageItemTextHelper* getPageItemTextHelper() override { return fTextHelper.get(); }
    std::unique_ptr<dtpPageItemTextHelper> createTextHelper() override;
    dtpPlacedPosition getPlaceData() const override;
    std::unique_ptr<dtpTagTextItem> createWorkingCopy() override;
    std::wstring getKeyLetterText(const dtpTOVAObjectRef& object, const dtpContextID& context,
                                  const std::wstring& versionObject) override;

    // Mask, pass values and options of the other item (nothing for null).
    void copySettingsFrom(const dtpPageItemText* other);
    // Applies the mask to the tag; true when the tag changed. With
    // suppressObject the tag's object reference is left alone.
    bool performAction(dtpRef* tag, bool suppressObject) override;

    // A tag whose placement continues in the next frame.
    dtpRef* getPendingRef() const { return fPendingRef.get(); }
    void setPendingRef(std::unique_ptr<dtpRef> tag);
    std::unique_ptr<dtpRef> takePendingRef();

    std::int64_t fProcessToIndex = 0;
    std::uint8_t fInAdjust = 0;

private:
    std::uint32_t fActionFlags = 0;
    dtpContextID fContextID;
    dtpWorkspaceID fWorkspaceID;
    dtpTOVAObjectRef fObjectRef;
    std::wstring fVersionID;
    const dtpUpdateOptions* fUpdateOptions = nullptr;
    std::unique_ptr<dtpRef> fPendingRef;
    std::uint8_t fUpdateState = 0;
    std::unique_ptr<dtpPageItemTextHelper> fTextHelper;
};
