// The plug-in's adornment of placed page items: a grey overlay on items
// marked "IL", and the attribute ID as a magenta label on frames bound to an
// attribute but not to an object, in documents of the data levels that show
// it.
#pragma once

#include "host/graphics/Render.h"

class inTOVALogicAdornment : public host::CPMUnknown<host::IAdornmentShape> {
public:
    static const host::ImplementationID kImplementationID;
    // The class the facade attaches to page items.
    static constexpr host::ClassID kAdornmentBoss{0xa7a0c};

    explicit inTOVALogicAdornment(host::Boss* boss) : host::CPMUnknown<host::IAdornmentShape>(boss) {}

    // Whether the label may be drawn on the item: empty, graphic and text
    // frames yes; groups, buttons and multi-state objects as the default says.
    static bool adornmentApplies(const host::UIDRef& item, bool defaultAnswer);

    std::int32_t GetDrawOrderBits() override { return 0x100; }
    void DrawAdornment(const host::UIDRef& item, std::int32_t drawOrder, host::GraphicsData* gd,
                       std::int32_t flags) override;
    host::PMRect GetPaintedAdornmentBounds(const host::UIDRef& item, std::int32_t drawOrder,
                                           const host::PMRect& shapeBounds, const host::PMMatrix& innerToView) override;
    host::PMRect GetPrintedAdornmentBounds(const host::UIDRef& item, std::int32_t drawOrder,
                                           const host::PMRect& shapeBounds, const host::PMMatrix& innerToView) override
    {
        return GetPaintedAdornmentBounds(item, drawOrder, shapeBounds, innerToView);
    }
    void Inval(const host::UIDRef&, std::int32_t) override {}
    std::int32_t GetPriority() override { return 0; }
    void AddToContentInkBounds(const host::UIDRef&, host::PMRect*) override {}
    bool WillPrint() override { return false; }
    bool WillDraw() override { return false; }
    bool HitTest(const host::UIDRef&, const host::PMPoint&) override { return false; }

    // The label's size at 12 points; none for an empty text.
    static bool measureLabel(const std::wstring& label, double& width, double& height);
};
