// A panel of drag sources for the drop tests: one widget that promises the
// 'TOVA' flavour and one that promises another, both carrying `dragged()`
// as their place data record, as the plug-in's own drag sources do.
// Header only: the UI core's tests and the live tests link different kits;
// include it from one source of a test program.
#pragma once

#include "host/FactoryList.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/ui/DragDrop.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Panels.h"
#include "host/ui/Resources.h"
#include "host/ui/Widgets.h"
#include "logic/indesign/data/IinTOVAPlaceData.h"
#include "logic/place/dtpPlaceData.h"

#include <cstdint>

namespace dragsource {

constexpr host::PMFlavor kTOVA = host::FlavorOf("TOVA");
constexpr std::uint32_t kPanel = 0xb5520;
constexpr std::uint32_t kTOVAWidget = 0xb5521;
constexpr std::uint32_t kOtherWidget = 0xb5522;

// What the next drag carries.
inline dtpPlaceData& dragged()
{
    static dtpPlaceData record;
    return record;
}

template <std::uint32_t Flavor>
class Source : public host::CDragDropSource {
public:
    explicit Source(host::Boss* boss) : CDragDropSource(boss) {}
    bool DoAddDragContent(host::IDragDropController* controller) override
    {
        host::InterfacePtr<host::IDataExchangeHandler> handler(controller->QueryHandler(kTOVA));
        host::InterfacePtr<IinTOVAPlaceData> data(handler);
        if (!data)
            return false;
        data->getPlaceData() = dragged();
        handler->SetEmpty(false);
        controller->SetSourceHandler(handler.get());
        controller->AddDragItem(1)->PromiseFlavor(host::PMFlavor(Flavor));
        return true;
    }
};

inline const host::ImplementationRegistration kTOVASourceImpl(
    host::ImplementationID(0xb5520), "TOVADragSource",
    [](host::Boss* boss) -> host::IPMUnknown* { return new Source<kTOVA>(boss); });
inline const host::ImplementationRegistration kOtherSourceImpl(
    host::ImplementationID(0xb5521), "OtherFlavorDragSource",
    [](host::Boss* boss) -> host::IPMUnknown* { return new Source<host::FlavorOf("TEXT")>(boss); });
inline const host::BossRegistration kSourceBosses[] = {
    {host::ClassID(0xb5520), "kTestDragSourceBoss", host::kGenericPanelWidgetBoss,
     {{host::kDragDropSourceIID, host::ImplementationID(0xb5520)}}},
    {host::ClassID(0xb5521), "kTestOtherDragSourceBoss", host::kGenericPanelWidgetBoss,
     {{host::kDragDropSourceIID, host::ImplementationID(0xb5521)}}},
};
// Registered under the UI plug-in's ID, which both kinds of test load.
inline const host::ViewResourceRegistration kSourceView(
    0xa7b00, 9951,
    {host::kPanelBoss, host::WidgetID(kPanel), {0, 0, 200, 200}, "Drag sources", true, true, 0, {}, {},
     {{host::ClassID(0xb5520), host::WidgetID(kTOVAWidget), {0, 0, 100, 100}},
      {host::ClassID(0xb5521), host::WidgetID(kOtherWidget), {100, 0, 200, 100}}}});
inline const host::PanelRegistration kSourcePanel(host::WidgetID(kPanel), {0xa7b00, 9951}, "Main:Drag sources");

// The panel shown and its source widget (kTOVAWidget or kOtherWidget); the
// panel keeps the widget.
inline host::IControlView* showSource(std::uint32_t widgetID = kTOVAWidget)
{
    host::InterfacePtr<host::IPanelMgr> panels(host::GetExecutionContextSession());
    panels->ShowPanel(host::WidgetID(kPanel));
    host::InterfacePtr<host::IControlView> panel(panels->QueryPanelView(host::WidgetID(kPanel)));
    host::InterfacePtr<host::IPanelControlData> children(panel, host::kPanelControlDataIID);
    return children ? children->FindWidget(host::WidgetID(widgetID)) : nullptr;
}

// The document's layout view scrolled so that the page (by index) starts 10
// points in from the view's corner; a drop at `where` in the view lands at
// `expected` on the pasteboard.
struct LayoutTarget {
    host::InterfacePtr<host::IControlView> view;
    host::PMPoint where{20, 30};
    host::PMPoint expected;
};
inline LayoutTarget layoutTarget(host::IDataBase* db, std::int32_t pageIndex = 1, host::PMPoint where = {20, 30})
{
    LayoutTarget target;
    target.where = where;
    host::InterfacePtr<host::ILayoutUIUtils> layoutUtils(host::QueryUtils<host::ILayoutUIUtils>());
    target.view = host::InterfacePtr<host::IControlView>(layoutUtils->QueryLayoutView(db));
    host::InterfacePtr<host::IPageList> pages(host::LayoutUtils::GetDocument(db));
    const host::PMRect page =
        host::Geometry::GetBoundsInPasteboard(host::UIDRef(db, pages->GetNthPageUID(pageIndex)));
    host::InterfacePtr<host::ILayoutControlData> layout(target.view, host::kLayoutControlDataIID);
    layout->SetScroll({page.left - 10, page.top - 10});
    target.expected = {page.left - 10 + target.where.x, page.top - 10 + target.where.y};
    return target;
}

}  // namespace dragsource
