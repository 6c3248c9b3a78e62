/*
 * Paints one of two marks on a page item, chosen from the item's data record, and tells the host
 * how much room the label needs. DrawAdornment tries the overlay first and returns after it, so an
 * item never gets both marks in one call. The label depends on the application data, the
 * document's data level, the frame type and the record. Drawing and measuring share the default
 * font and kLabelSize, so they have to change together.
 */
#include "logic/indesign/pageitems/inTOVALogicAdornment.h"

#include "host/FactoryList.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/graphics/GraphicsPort.h"
#include "host/graphics/Images.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/data/IinTOVALogicDocPersistData.h"
#include "logic/indesign/data/IinTOVAPageItemData.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/adapter/inTOVAQuery.h"

#include <cmath>

const host::ImplementationID inTOVALogicAdornment::kImplementationID{0xA7A14};

namespace {

const double kLabelSize = 12.0;

// A null fontName keeps a missing default font silent, for callers that report it themselves.
host::InterfacePtr<host::IPMFont> defaultFont(const char* fontMgrName, const char* fontName)
{
    auto fontMgr = queryReported<host::IFontMgr>(host::GetExecutionContextSession(), fontMgrName);
    if (!fontMgr)
        return host::InterfacePtr<host::IPMFont>();
    host::InterfacePtr<host::IPMFont> font(fontMgr->QueryDefaultFont());
    if (!font && fontName)
        logSoftwareAssert(DTP_POS, fontName);
    return font;
}

// The document data level shows labels at 1 and above 3.
bool documentShowsLabels(const host::UIDRef& item)
{
    host::InterfacePtr<IinTOVALogicDocPersistData> docData(getDocumentUIDRef(item.GetDataBase()));
    if (!docData)
        return false;
    const int32_t level = docData->getHolder().fTemplateType;
    // So 1, 4 and 5 show labels, while 0, 2 and 3 don't.
    return level == 1 || level > 3;
}

}  // namespace

bool inTOVALogicAdornment::adornmentApplies(const host::UIDRef& item, bool defaultAnswer)
{
    if (item == host::UIDRef::gNull)
        return false;
    auto frameType = queryReported<host::IFrameType>(item, "frameType");
    if (!frameType)
        return false;
    const int32_t type = frameType->GetFrameType();
    if (type >= 1 && type <= 3)
        return true;
    return (type == 4 || type == 5) ? defaultAnswer : false;
}

void inTOVALogicAdornment::DrawAdornment(const host::UIDRef& item, std::int32_t, host::GraphicsData* gd,
                                         std::int32_t flags)
{
    if (flags & host::kNoAdornments)
        return;
    host::Session* session = host::Session::Get();
    // Nothing is painted for a document without a window.
    if (!session || !item.GetDataBase() || !session->HasWindow(item.GetDataBase()))
        return;
    if (!gd) {
        logSoftwareAssert(DTP_POS, "pGD");
        return;
    }
    host::IGraphicsPort* port = gd->port;
    if (!port) {
        logSoftwareAssert(DTP_POS, "gPort");
        return;
    }
    host::InterfacePtr<IinTOVAPageItemData> itemData(item);
    if (!itemData)
        return;
    const dtpTOVAPageItemDataHolder& record = itemData->getHolder();
    // Tested before the application setting and the document level, so the overlay doesn't depend
    // on either.
    if (record.getIL()) {
        auto path = queryReported<host::IPathGeometry>(item, "itemPath");
        if (!path)
            return;
        const std::vector<host::PMPoint> points = path->GetPathPoints();
        // The saved graphics state keeps the grey and the opacity from reaching whatever is drawn
        // next.
        port->gsave();
        port->newpath();
        // Joins the path points with straight segments; an empty list adds none.
        for (std::size_t index = 0; index < points.size(); ++index)
            index == 0 ? port->moveto(points[index].x, points[index].y) : port->lineto(points[index].x, points[index].y);
        port->closepath();
        port->setgray(0.7);
        port->setopacity(0.7, false);
        port->fill();
        port->grestore();
        return;
    }
    // The default of false leaves out groups, buttons and multi-state objects. The record must
    // have an attribute ID and an empty object.
    if (!getTOVAAppDataHolder().fShowAdornments || !documentShowsLabels(item) || !adornmentApplies(item, false) ||
        record.fAttribID.fID.empty() || !record.fObject.isEmpty())
        return;
    host::InterfacePtr<host::IPMFont> font = defaultFont("fontMgr", nullptr);
    host::InterfacePtr<host::IGeometry> geometry(item);
    if (!font || !geometry) {
        logSoftwareAssert(DTP_POS, "theFont && itemGeometry");
        return;
    }
    port->gsave();
    port->setrgbcolor(0.79296875, 0.16796875, 0.5390625);
    port->selectfont(kLabelSize);
    const double metric = font->GetHeight(kLabelSize);
    const host::PMRect box = geometry->GetBoundingBox();
    // The text starts half a font height right of the box's corner and one and a half below it:
    // with a height of 12, that is 6 and 18.
    port->showtext(box.left + 0.5 * metric, box.top + 1.5 * metric, dtpTOVAStringUtils::toUTF8(record.fAttribID.fID));
    port->grestore();
}

bool inTOVALogicAdornment::measureLabel(const std::wstring& label, double& width, double& height)
{
    // Cleared first, so an empty label succeeds with size 0 and a failure to get the font leaves
    // zeros.
    width = height = 0;
    if (label.empty())
        return true;
    host::InterfacePtr<host::IPMFont> font = defaultFont("fontMgr", "font");
    if (!font)
        return false;
    // The scale of 12 has to match kLabelSize, the size DrawAdornment selects.
    host::InterfacePtr<host::IFontInstance> instance(font->QueryFontInstance(host::PMMatrix::Scale(12, 12)));
    if (!instance) {
        logSoftwareAssert(DTP_POS, "fontInst");
        return false;
    }
    instance->MeasureWText(host::WideString(label), width, height);
    // A font instance that reports practically no height would give a flat rectangle, so the type
    // size stands in.
    if (std::fabs(height) < 1e-8)
        height = kLabelSize;
    return true;
}

host::PMRect inTOVALogicAdornment::GetPaintedAdornmentBounds(const host::UIDRef& item, std::int32_t,
                                                             const host::PMRect& shapeBounds,
                                                             const host::PMMatrix& innerToView)
{
    // The label is sized in the item's inner coordinates, so the view rectangle is taken back
    // there first and the result is transformed to the view again at the end.
    const host::PMRect inner = innerToView.Inverse().Transform(shapeBounds);
    host::InterfacePtr<IinTOVAPageItemData> itemData(item);
    if (!itemData)
        return shapeBounds;
    double width = 0, height = 0;
    if (!measureLabel(itemData->getHolder().fAttribID.fID, width, height))
        return shapeBounds;
    // One extra height is added to the width. A label of 40 by 12 at inner corner (100, 50) gives
    // a rectangle from (100, 50) to (152, 62).
    const host::PMRect label{inner.left, inner.top, inner.left + width + height, inner.top + height};
    return innerToView.Transform(label);
}

void inTOVALogicRegistry::registerAdornment()
{
    // The number must equal kImplementationID, through which the class below finds this
    // implementation.
    CREATE_PMINTERFACE(inTOVALogicAdornment, 0xA7A14);
    static const host::BossRegistration sAdornmentBoss{
        inTOVALogicAdornment::kAdornmentBoss, "kinTOVALogicAdornmentBoss", host::ClassID(),
        {{host::kAdornmentShapeIID, inTOVALogicAdornment::kImplementationID}}};
}
