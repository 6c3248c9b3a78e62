// The host page item helper: one frame, group, button or multi-state object
// by its database and UID, read through the host's layout interfaces and
// changed through its commands. The kind tests decide what the page factory
// builds. A missing host interface is reported under its name and answers
// the operation's neutral value.
#pragma once

#include "host/Object.h"
#include "host/Types.h"
#include "logic/model/dtpPageItemHelper.h"

#include <set>

namespace host {
class IPageItemTypeUtils;
class ISpreadLayer;
struct XMLReference;
}

class inTOVAPageItemHelper : public dtpPageItemHelper {
public:
    explicit inTOVAPageItemHelper(const host::UIDRef& item);

    const host::UIDRef& getUIDRef() const { return fItem; }
    bool isTextItem() const;
    bool isAssetItem() const;
    bool isTableItem() const;

    // The spread layer of an item, also of one anchored in text; none when
    // there is none (reported).
    static host::InterfacePtr<host::ISpreadLayer> querySpreadLayer(const host::UIDRef& item);
    static std::wstring getLayerName(const host::UIDRef& item);
    // The item's bounds in pasteboard coordinates; empty for the null reference.
    static host::PMRect getPasteboardBounds(const host::UIDRef& item);
    // Pasteboard (or, with the flag, parent) coordinates.
    static bool move(const host::UIDRef& item, bool parentCoordinates, double dx, double dy);
    bool setLocation(const host::PMRect& bounds);
    // The first valid XML reference of the item or its descendants.
    static host::XMLReference queryXMLReferenceData(const host::UIDRef& item, std::set<host::UID>& visited);
    // The place element above the item's element nearest the root; invalid when none.
    static host::XMLReference findXMLElement(const host::UIDRef& item);
    // Moves a copy back onto its source when their top left corners differ
    // by more than 1e-4; true when it moved.
    static bool moveCopyOnto(const dtpPageItemHelper& source, dtpPageItem& copy);
    // No parent of the item is locked in position; false without hierarchy (reported).
    static bool parentsUnlocked(const host::UIDRef& item);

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
    void takeTOVAPageItemData(dtpTOVAPageItemDataHolder&& data) override;
    dtpVersionedRef* getVersionedRef() override;
    double setBottom(double y) override;
    double setTop(double y) override;
    void updateSplitMarker() override;
    std::unique_ptr<dtpPageItem> duplicate() override;
    bool isRectangularBox() const override;
    dtpPlacedPosition getPlaceDataHolder() const override;
    std::wstring getPlannedPageID() const override;
    void getPlaceSection(std::wstring& sectionID, std::int64_t& sectionIndex) const override;
    bool setPlaceDataHolder(const dtpPlacedPosition& record) override;
    void setFillSwatch(const std::wstring& swatchName, double tintPercent) override;

private:
    // The group test with the host's type utilities asked once for the whole descent.
    bool groupOrAllGroups(const host::IPageItemTypeUtils& types, bool directOnly) const;

    host::UIDRef fItem;
};
