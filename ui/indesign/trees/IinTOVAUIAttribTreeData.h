// The options of one attribute tree view, kept with its widget: whether
// attributes may be dragged from it, whether its rows show check boxes and
// whether it shows the table attribute groups. A tree with check boxes
// shows the table attribute groups and a tree that drags does not, so that
// its rows, check marks and drags map paths alike.
#pragma once

#include "host/Object.h"

class IinTOVAUIAttribTreeData : public host::IPMUnknown {
public:
    static constexpr host::PMIID kDefaultIID{0xa7b03};

    // Setters mark the widget dirty only when the value changes.
    virtual void setDragEnabled(bool enabled) = 0;
    virtual bool isDragEnabled() const = 0;
    virtual void setCheckBoxesShown(bool shown) = 0;
    virtual bool isCheckBoxesShown() const = 0;
    virtual void setTableAttributeGroupShown(bool shown) = 0;
    virtual bool isTableAttributeGroupShown() const = 0;
};
