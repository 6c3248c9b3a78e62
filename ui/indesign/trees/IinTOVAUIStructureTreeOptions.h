// The options of one structure tree view, kept with its widget: whether its
// nodes may be dragged, whether the user's display filters apply, whether
// attaching it refreshes the structure tree panel, and a flag only stored.
#pragma once

#include "host/Object.h"

class IinTOVAUIStructureTreeOptions : public host::IPMUnknown {
public:
    static constexpr host::PMIID kDefaultIID{0xa7b06};

    // Setters mark the widget dirty only when the value changes.
    virtual void setDragEnabled(bool enabled) = 0;
    virtual bool isDragEnabled() const = 0;
    virtual void setSkipPanelRefresh(bool skip) = 0;
    virtual bool isSkipPanelRefresh() const = 0;
    virtual void setSpareFlag(bool flag) = 0;
    virtual bool isSpareFlag() const = 0;
    virtual void setFiltersApplied(bool applied) = 0;
    virtual bool isFiltersApplied() const = 0;
};
