// The plug-in's selection suite: every question about the current selection
// and every change of it goes through here. The abstract suite on the
// selection manager combines the answers of the concrete suites of what is
// selected (layout, text, table). The operations keep this order.
#pragma once

#include "host/Object.h"

#include <cstdint>
#include <string>

class dtpTOVAObjectRef;
class dtpTOVAPageItemDataHolder;

class IinTOVAUISuite : public host::IPMUnknown {
public:
    static constexpr host::PMIID kDefaultIID{0xa7b02};

    virtual bool canApplyinTOVATemplateTextFrameData() = 0;
    virtual bool canApplyinTOVATemplateAssetFrameData() = 0;
    virtual bool canApplyinTOVATemplateGroupFrameData() = 0;
    virtual bool canApplyinTOVATemplateActiveItemData() = 0;
    virtual void getinTOVAPageItemData(dtpTOVAPageItemDataHolder& data) = 0;
    virtual host::ErrorCode applyinTOVAPageItemData(const dtpTOVAPageItemDataHolder& data) = 0;
    virtual bool isTextSelectionInFrame() = 0;
    virtual void getTextSelection(bool tableWanted, host::UIDRef& item, int64_t& start, int64_t& end) = 0;
    virtual bool canTagSelectedText() = 0;
    virtual void getTemplateTextSelection(host::UIDRef& item, int64_t& start, int64_t& end) = 0;
    virtual bool hasSelectedStory() = 0;
    virtual void setSelectedText(int64_t start, int64_t end) = 0;
    virtual bool isObjectSelected() = 0;
    virtual void getSelectedItem(bool tableWanted, host::UIDRef& item, int64_t& start, int64_t& end) = 0;
    virtual bool canEditSelection() = 0;
    virtual bool isOrvikTable() const = 0;
    virtual bool canSetFrameIDTo(const std::wstring& frameID) = 0;
    virtual bool isMarkedPlaceOf(const dtpTOVAObjectRef& object) = 0;
    virtual bool hasTemplateTarget() = 0;
    virtual void markAsPlaceOf(const dtpTOVAObjectRef& object) = 0;
    virtual bool isDeleteNoContentEnabled() = 0;
    virtual bool isRectangularBox() = 0;
    virtual bool isInsideGroup() = 0;
};
