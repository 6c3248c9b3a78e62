#include "logic/model/dtpPageItemText.h"

#include "logic/core/dtpLog.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpPageItemHelper.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/tags/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/tags/dtpPageItemTextHelpers.h"
#include "logic/tags/dtpRef.h"

dtpPageItemText::dtpPageItemText() = default;

dtpPageItemText::dtpPageItemText(std::unique_ptr<dtpPageItemHelper> helper,
                                 std::unique_ptr<dtpPageItemTextHelper> textHelper, const dtpUpdateOptions* options)
    : dtpPageItem(std::move(helper)), fUpdateOptions(options), fTextHelper(std::move(textHelper))
{
}

dtpPageItemText::~dtpPageItemText()
{
    fPendingRef.reset();
    fTextHelper.reset();
}

bool dtpPageItemText::isForcedUpdate() const
{
    return fUpdateOptions ? fUpdateOptions->fForced : (fActionFlags & kForced) != 0;
}

bool dtpPageItemText::isRepeatAreaUpdate() const
{
    return fUpdateOptions ? fUpdateOptions->fRepeatArea : (fActionFlags & kRepeatArea) != 0;
}

bool dtpPageItemText::isAttributeGroupUpdate() const
{
    return fUpdateOptions ? fUpdateOptions->fAttrGroup : (fActionFlags & kForced) != 0;
}

void dtpPageItemText::setPassValues(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                    const dtpTOVAObjectRef& object, const std::wstring& versionID)
{
    fContextID = context;
    fWorkspaceID = workspace;
    fObjectRef = object;
    fVersionID = versionID;
}

std::unique_ptr<dtpPageItemTextHelper> dtpPageItemText::createTextHelper()
{
    return fTextHelper ? fTextHelper->clone() : nullptr;
}

void dtpPageItemText::copySettingsFrom(const dtpPageItemText* other)
{
    if (!other)
        return;
    fActionFlags = other->fActionFlags;
    fContextID = other->fContextID;
    fWorkspaceID = other->fWorkspaceID;
    fObjectRef = other->fObjectRef;
    fVersionID = other->fVersionID;
    fUpdateOptions = other->fUpdateOptions;
}

bool dtpPageItemText::performAction(dtpRef* tag, bool suppressObject)
{
    if (!tag)
        return false;
    bool changed = false;
    const bool overwrite = (fActionFlags & kOverwrite) != 0;
    if ((fActionFlags & kClearContext) && tag->hasAttribute(L"C")) {
        tag->removeAttribute(L"C");
        changed = true;
    }
    if ((fActionFlags & kSetVersionContext) && (overwrite || tag->getEffectiveContextID().isEmpty()))
        changed |= tag->setVersionContextID(fContextID);
    if ((fActionFlags & kSetWorkspace) && (overwrite || tag->getWorkspaceID().isEmpty()))
        changed |= tag->setWorkspaceID(fWorkspaceID);
    if (fActionFlags & kSetVersion)
        changed |= tag->setVersionObject(fVersionID);
    if ((fActionFlags & kSetObjectRef) && !suppressObject) {
        const bool forced = (fActionFlags & kForced) != 0;
        if (forced || !(fObjectRef.isEmpty() || fObjectRef == tag->getObjectRef()))
            changed |= tag->setObjectRef(fObjectRef);
    }
    if ((fActionFlags & kClearVersion) && tag->hasAttribute(L"VO")) {
        logMessage(DTP_POS, kLogInfo, "Version cleared from reference %ls\n", tag->toString(dtpXMLElement::kEmptyElement).c_str());
        tag->removeAttribute(L"VO");
        changed = true;
    }
    return changed;
}

void dtpPageItemText::setPendingRef(std::unique_ptr<dtpRef> tag)
{
    fPendingRef = std::move(tag);
}

std::unique_ptr<dtpRef> dtpPageItemText::takePendingRef()
{
    return std::move(fPendingRef);
}

dtpPlacedPosition dtpPageItemText::getPlaceData() const
{
    return dtpPageItem::getPlaceData();
}

std::unique_ptr<dtpTagTextItem> dtpPageItemText::createWorkingCopy()
{
    dtpPageItemHelper* helper = getPageItemHelper();
    auto copy = std::make_unique<dtpPageItemText>(helper ? helper->clone() : nullptr, createTextHelper(), nullptr);
    copy->copySettingsFrom(this);
    return copy;
}

std::wstring dtpPageItemText::getKeyLetterText(const dtpTOVAObjectRef& object, const dtpContextID& context,
                                               const std::wstring& versionObject)
{
    std::wstring text;
    const dtpPageItemIteratorOptions options = getDefaultIteratorOptions();
    std::unique_ptr<dtpPageItemIterator> items = createDocumentRefItemIterator(options, *this);
    const std::int32_t page = getPageItemHelper() ? getPageItemHelper()->getPageIndex() : -1;
    while (items && items->next()) {
        std::unique_ptr<dtpPageItem> frame = items->getPageItem();
        if (!frame)
            continue;
        const dtpTOVAPageItemDataHolder& data = frame->getTOVAPageItemData();
        const bool sameVersion = versionObject.empty() ? data.getContextID() == context
                                                       : data.fVersions.count(versionObject) > 0;
        dtpPageItemTextHelper* helper = frame->getPageItemTextHelper();
        if (data.fFrameType != 3 || data.fObject != object || !sameVersion || !helper)
            continue;
        const dtpTextRange range = helper->getTextRange();
        text = helper->getText(range.fFrameStart, range.fFrameEnd, false, nullptr);
        if (frame->getPageItemHelper() && frame->getPageItemHelper()->getPageIndex() == page)
            break;
    }
    return text;
}
