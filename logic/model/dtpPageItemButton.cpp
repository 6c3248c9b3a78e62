/*
 * Connects a button's behaviour with server data or with a multi-state object. The frame type in
 * the page data picks the path: a URL button queries its attribute, reads the value through the
 * retrieval interface and writes it as its URL text, while a show-state button shows or hides the
 * current target. A URL button without attribute can get one from its own URL text when the page
 * data queries are collected. The targets are plain pointers in one list shared by all buttons, so
 * an object must be unregistered before it is destroyed.
 */
#include "logic/model/dtpPageItemButton.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpAssetDetail.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/tags/dtpQueryHolder.h"
#include "logic/model/dtpPageItemTypeHelpers.h"
#include "logic/server/dtpObjectRetrievalInterface.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<dtpPageItem*>& targets() {
    static std::vector<dtpPageItem*> registered;
    return registered;
}
}  // namespace

dtpPageItemButton::dtpPageItemButton(std::unique_ptr<dtpPageItemHelper> helper,
                                     std::unique_ptr<dtpPageItemGroupHelper> groupHelper,
                                     std::unique_ptr<dtpPageItemButtonHelper> buttonHelper)
    : dtpPageItemGroup(std::move(helper), std::move(groupHelper)), fButtonHelper(std::move(buttonHelper)) {}

dtpPageItemButton::~dtpPageItemButton() { fButtonHelper.reset(); }

void dtpPageItemButton::registerMultiStateTarget(dtpPageItem* target) {
    if (target)
        targets().push_back(target);
}

// Removes every entry of the target, so one call undoes repeated registrations. After registering
// A, B and A again, unregistering A makes B the current target.
void dtpPageItemButton::unregisterMultiStateTarget(dtpPageItem* target) { std::erase(targets(), target); }

dtpPageItem* dtpPageItemButton::currentMultiStateTarget() { return targets().empty() ? nullptr : targets().back(); }

bool dtpPageItemButton::hasAttribute() const { return !getTOVAPageItemData().fAttribID.fID.empty(); }

bool dtpPageItemButton::isAttributeURL() const {
    return fButtonHelper && getTOVAPageItemData().fFrameType == kURL && hasAttribute();
}

void dtpPageItemButton::addAttributeQuery(dtpQueryHolder& queries) {
    const dtpTOVAPageItemDataHolder& data = getTOVAPageItemData();
    // The object and the planned page come from the button's place data, not from its record,
    // which supplies the attribute, context, workspace and version.
    const dtpPlacedPosition place = getPlaceData();
    queries.addAttrib(data.fAttribID, data.getContextID(), data.getWorkspaceID(), place.fObject, data.getVersionID(),
                      place.fPlannedPageID);
}

std::wstring dtpPageItemButton::attributeText() {
    const dtpTOVAPageItemDataHolder data = getTOVAPageItemData();
    const dtpPlacedPosition place = getPlaceData();
    // Asks with the same context, workspace, object, attribute, version and planned page as
    // addAttributeQuery; the two must stay alike for the query to cover this read.
    return dtpObjectRetrievalInterface::instance()
        .getAttributeValue(data.getContextID(), data.getWorkspaceID(), place.fObject, data.fAttribID,
                           data.getVersionID(), place.fPlannedPageID)
        .valuesToString(L", ");
}

void dtpPageItemButton::addUpdateQueries(dtpQueryHolder& queries, const dtpUpdateOptions& options, std::int32_t) {
    // The same condition as in update, so that a value is queried exactly when update is going to
    // apply it.
    if (isAttributeURL() && options.isAttrIncluded(getTOVAPageItemData().fAttribID))
        addAttributeQuery(queries);
}

bool dtpPageItemButton::update(const dtpUpdateOptions& options) {
    if (isAttributeURL() && options.isAttrIncluded(getTOVAPageItemData().fAttribID))
        applyButtonBehaviour();
    return true;
}

std::int32_t dtpPageItemButton::applyToTemplate(dtpPlaceData& placeData, bool flag, dtpTemplateResult* result,
                                                std::int64_t* count, dtpTemplateItem* parent) {
    // Without button helper the group step is skipped as well, and 0 tells the caller that nothing
    // was applied.
    if (!fButtonHelper)
        return 0;
    dtpPageItemGroup::applyToTemplate(placeData, flag, result, count, parent);
    applyButtonBehaviour();
    return 1;
}

void dtpPageItemButton::applyButtonBehaviour() {
    if (!fButtonHelper)
        return;
    const std::int32_t type = getTOVAPageItemData().fFrameType;
    if (type == kURL) {
        // The count grows only when the helper answers true to the new text. A button without
        // attribute keeps its URL.
        if (hasAttribute() && fButtonHelper->setButtonURLText(attributeText()))
            dtpUpdateCounts::instance().incrementCount(dtpUpdateCounts::kText);
    } else if (type == kShowState || type == kHideState) {
        // With no target registered the button does nothing.
        if (dtpPageItem* target = currentMultiStateTarget())
            fButtonHelper->setShowState(type == kShowState, target);
    }
}

void dtpPageItemButton::addPageItemDataQuery(dtpQueryHolder& queries) {
    if (!fButtonHelper || getTOVAPageItemData().fFrameType != kURL)
        return;
    // Once an attribute is found it is stored in the record, so later calls skip the parsing and
    // go straight to the query. Text that yields no attribute ID leaves the record untouched.
    if (!hasAttribute()) {
        // A URL written as a start tag with attribute-ID attributes binds
        // the button to that attribute.
        const std::wstring url = fButtonHelper->getButtonURLText();
        if (url.empty())
            return;
        dtpXMLElement element;
        element.parseStartTag(url);
        const dtpAttribID attribute(element);
        if (attribute.fID.empty())
            return;
        dtpTOVAPageItemDataHolder data = getTOVAPageItemData();
        data.fAttribID = attribute;
        setTOVAPageItemData(data);
    }
    if (hasAttribute())
        addAttributeQuery(queries);
}

dtpFrameUpdateData dtpPageItemButton::getUpdateData(dtpQueryHolder& queries, bool flag) {
    dtpFrameUpdateDataManipulator collector;
    collector.getData() = dtpPageItemGroup::getUpdateData(queries, flag);
    // Passing this test also proves that the button helper exists, which the call for the URL text
    // below relies on.
    if (!isAttributeURL())
        return collector.takeData();
    addAttributeQuery(queries);
    const dtpTOVAPageItemDataHolder& data = getTOVAPageItemData();
    collector.addTextAttributeUpdate(data.getContextID(), data.getWorkspaceID(), getPlaceData().fObject,
                                     data.fAttribID, 0, 0, fButtonHelper->getButtonURLText(), L"", L"", L"");
    takeFrameVersion(collector.getData(), data.getVersionID());
    return collector.takeData();
}

// An empty version changes nothing. With V1 and then V2, the frame keeps V1 and the user is
// alerted; V1 twice passes silently.
void dtpPageItemButton::takeFrameVersion(dtpFrameUpdateData& frame, const std::wstring& version) {
    if (version.empty())
        return;
    if (frame.version.empty())
        frame.version = version;
    else if (frame.version != version)
        alertError(DTP_POS, "frame has > 1 version.");
}

bool dtpPageItemButton::compareFrameUpdateDataWithDB(dtpFrameUpdateData&, dtpAttributeUpdateData& record,
                                                     const dtpFrameUpdateKey&, bool) {
    // A URL button with an attribute reads the server value anew before comparing; any other
    // button compares the two values that the record already holds.
    if (getTOVAPageItemData().fFrameType == kURL && hasAttribute())
        record.dbValue = attributeText();
    return record.dbValue == record.dataValue;
}
