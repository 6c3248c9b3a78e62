// An interactive button: a group whose URL behaviour can show the values of
// a server attribute (FT 16) and whose show-state behaviours (FT 13 shows,
// FT 14 hides) act on a multi-state object. A button's A counts as empty
// when its attribute ID string is empty.
#pragma once

#include "logic/model/dtpPageItemGroup.h"

class dtpPageItemButtonHelper;

class dtpPageItemButton : public dtpPageItemGroup {
public:
    enum FrameType : std::int32_t { kShowState = 13, kHideState = 14, kURL = 16 };

    // The item owns its helpers (any may be null).
    dtpPageItemButton(std::unique_ptr<dtpPageItemHelper> helper, std::unique_ptr<dtpPageItemGroupHelper> groupHelper,
                      std::unique_ptr<dtpPageItemButtonHelper> buttonHelper);
    ~dtpPageItemButton() override;

    dtpPageItemButtonHelper* getPageItemButtonHelper() const { return fButtonHelper.get(); }

    void addUpdateQueries(dtpQueryHolder& queries, const dtpUpdateOptions& options, std::int32_t flags) override;
    bool update(const dtpUpdateOptions& options) override;
    std::int32_t applyToTemplate(dtpPlaceData& placeData, bool flag, dtpTemplateResult* result, std::int64_t* count,
                                 dtpTemplateItem* parent) override;
    void addPageItemDataQuery(dtpQueryHolder& queries) override;
    dtpFrameUpdateData getUpdateData(dtpQueryHolder& queries, bool flag) override;
    bool compareFrameUpdateDataWithDB(dtpFrameUpdateData& frame, dtpAttributeUpdateData& record,
                                      const dtpFrameUpdateKey& key, bool cellsOnly) override;

    // Fills the URL from the attribute (FT 16) or shows or hides the
    // current multi-state target (FT 13, 14).
    void applyButtonBehaviour();

    // A frame's update data shows one version: the first stays, a second
    // one is reported to the user.
    static void takeFrameVersion(dtpFrameUpdateData& frame, const std::wstring& version);

    // The multi-state objects that show-state buttons act on: the last one
    // registered is the current target. Nothing in the system registers
    // one yet, so such buttons stay unchanged.
    static void registerMultiStateTarget(dtpPageItem* target);
    static void unregisterMultiStateTarget(dtpPageItem* target);
    static dtpPageItem* currentMultiStateTarget();

private:
    bool hasAttribute() const;
    // A URL button bound to an attribute.
    bool isAttributeURL() const;
    void addAttributeQuery(dtpQueryHolder& queries);
    // The attribute's values joined with ", ".
    std::wstring attributeText();

    std::unique_ptr<dtpPageItemButtonHelper> fButtonHelper;
};
