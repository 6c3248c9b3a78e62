// The host page item helper: one frame, group, button or multi-state object
// by its database and UID, read through the host's layout interfaces and
// changed through its commands. The kind tests decide what the page factory
// builds. Operations that belong to the frame helpers still to come answer
// neutral values.
#pragma once

#include "host/Object.h"
#include "logic/model/dtpPageItemHelper.h"

class inTOVAPageItemHelper : public dtpPageItemHelper {
public:
    explicit inTOVAPageItemHelper(const host::UIDRef& item);

    const host::UIDRef& getUIDRef() const { return fItem; }
    bool isTextItem() const;
    bool isAssetItem() const;
    bool isTableItem() const;

    bool isSameFrame(const dtpPageItemHelper* other) const override;
    bool isInItemBox(double x, double y) override;
    void setPageItemIDData(const dtpPageItemIDData& item) override;
    std::wstring getLayerName() const override;
    bool getBounds(double& left, double& top, double& right, double& bottom) const override;
    const dtpTOVAPageItemDataHolder& getTOVAPageItemData() const override;
    bool move(double dx, double dy) override;
    void destroy() override;
    bool itemExists() const override;
    std::unique_ptr<dtpPageItemHelper> clone() const override;
    // Strict: a group only; else also an item, not a table, whose children
    // are all groups.
    bool isGroupItem(bool strict) const override;
    bool isMultiStateObject() const override;
    bool isButton() const override;
    bool canModify() const override;
    bool canMove() const override;
    std::int32_t getPageIndex() const override;
    std::int32_t getSpreadNumber() const override;
    dtpBounds getLocation() const override;
    dtpPageItemIDData getFrameUIDRef() const override;

    void setTOVAPageItemData(const dtpTOVAPageItemDataHolder& data) override;
    dtpVersionedRef* getVersionedRef() override;
    double setBottom(double y) override;
    double setTop(double y) override;
    void updateSplitMarker() override;
    std::unique_ptr<dtpPageItem> duplicate() override;
    bool isRectangularBox() const override;
    dtpPlacedPosition getPlaceDataHolder() const override;
    bool setPlaceDataHolder(const dtpPlacedPosition& record) override;
    void setFillSwatch(const std::wstring& swatchName, double tintPercent) override;

private:
    host::UIDRef fItem;
};
