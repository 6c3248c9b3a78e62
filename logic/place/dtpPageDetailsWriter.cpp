/*
 * Turns a page record into indented XML text from the outside in: write handles the page,
 * writeFrame its frames, and writeUsage and writeOverset what a frame shows, with writeRect
 * supplying the rectangles. These methods return complete lines ending in a line break, and the
 * nested ones receive the indent to put before them, so a caller simply appends the result.
 * writeRectNarrow stands apart and writes to the caller's stream. Nothing is kept between calls.
 */
#include "logic/place/dtpPageDetailsWriter.h"

#include "logic/core/dtpXMLElement.h"

#include <ostream>
#include <sstream>

namespace {

// These names are the format of the stored XML, so changing one changes what readers of saved
// pages find.
const std::wstring kPage = L"Page";
const std::wstring kNumber = L"N";
const std::wstring kRect = L"Rect";
const std::wstring kMargin = L"Margin";
const std::wstring kCol = L"Col";
const std::wstring kFrame = L"Frame";
const std::wstring kFrameType = L"FT";
const std::wstring kLayer = L"layer";
const std::wstring kUsage = L"Usage";
const std::wstring kAssetDetail = L"AssetDetail";
const std::wstring kOverset = L"Overset";
const std::wstring kType = L"T";
const std::wstring kObject = L"O";
const std::wstring kObjectType = L"OT";
const std::wstring kAttribute = L"A";
const std::wstring kText = L"TC";

// Usage and overset share their keys.
dtpXMLElement usedElement(const std::wstring& name, int32_t kind, const dtpTOVAObjectRef& object,
                          const dtpAttribID& attribute, const std::wstring& text) {
    dtpXMLElement element(name);
    element.setIntAttribute(kType, kind);
    element.setObjectRefAttributes(kObject, kObjectType, object);
    // A plain attribute is written by its ID alone, others by their debug string, which is
    // therefore part of the output format.
    element.setAttribute(kAttribute, attribute.isPlainAttribute() ? attribute.fID : attribute.toDebugString());
    element.setAttribute(kText, text);
    return element;
}

}  // namespace

std::wstring dtpPageDetailsWriter::writeRect(const dtpBounds& rect, const std::wstring& indent,
                                             const std::wstring& name) {
    std::wostringstream out;
    // The name goes into the tag as it stands, so it must be a valid XML name; the callers here
    // pass constants.
    out << indent << L"<" << name << L" L=\"" << rect.fLeft << L"\" T=\"" << rect.fTop << L"\" R=\""
        << rect.fRight << L"\" B=\"" << rect.fBottom << L"\" />\n";
    return out.str();
}

std::ostream& dtpPageDetailsWriter::writeRectNarrow(const dtpBounds& rect, std::ostream& out,
                                                    const std::string& name) {
    // Prints with the caller's stream settings, such as its precision, while writeRect starts from
    // a new stream's defaults.
    out << "<" << name << " L=\"" << rect.fLeft << "\" T=\"" << rect.fTop << "\" R=\"" << rect.fRight
        << "\" B=\"" << rect.fBottom << "\" />";
    return out;
}

std::wstring dtpPageDetailsWriter::writeOverset(const dtpPageInfo::OversetRecord& overset,
                                                const std::wstring& indent) {
    const dtpXMLElement element =
        usedElement(kOverset, overset.fKind, overset.fObject, overset.fAttribID, overset.fText);
    // An overset has no child elements but still gets separate start and end tags, each on its own
    // line.
    return indent + element.toString(dtpXMLElement::kStartTag) + L"\n" + indent +
           element.toString(dtpXMLElement::kEndTag) + L"\n";
}

std::wstring dtpPageDetailsWriter::writeUsage(const dtpPageInfo::UsageRecord& usage, const std::wstring& indent) {
    const dtpXMLElement element = usedElement(kUsage, usage.fKind, usage.fObject, usage.fAttribID, usage.fText);
    std::wstring out = indent + element.toString(dtpXMLElement::kStartTag) + L"\n";
    // fAssets is a set, so the entries come out in the order of dtpAssetDetailOrder, and assets it
    // ranks as equal appear once.
    for (const dtpAssetDetail& asset : usage.fAssets) {
        dtpXMLElement assetElement(kAssetDetail);
        assetElement.setObjectRefAttributes(kObject, kObjectType, asset.fRefObject);
        out += indent + assetElement.toString(dtpXMLElement::kEmptyElement) + L"\n";
    }
    const std::wstring inner = indent + L"\t";
    for (const dtpBounds& rect : usage.fRects)
        out += writeRect(rect, inner, kRect);
    out += indent + element.toString(dtpXMLElement::kEndTag) + L"\n";
    return out;
}

std::wstring dtpPageDetailsWriter::writeFrame(const dtpPageInfo::FrameRecord& frame, const std::wstring& indent) {
    // The frame tag starts as the placed position's XML and is then renamed. Name and attributes
    // must be complete before the start tag is printed, and the same element gives the end tag so
    // that the two match.
    dtpXMLElement element = frame.fPlacedPosition.toXML();
    element.setName(kFrame);
    element.setIntAttribute(kFrameType, frame.fFrameType);
    element.setAttribute(kLayer, frame.fLayerName);

    std::wstring out = indent + element.toString(dtpXMLElement::kStartTag) + L"\n";
    const std::wstring inner = indent + L"\t";
    out += writeRect(frame.fBounds, inner, kRect);
    for (const auto& usage : frame.fUsages)
        out += writeUsage(usage, inner);
    for (const auto& overset : frame.fOversets)
        out += writeOverset(overset, inner);
    out += indent + element.toString(dtpXMLElement::kEndTag) + L"\n";
    return out;
}

std::wstring dtpPageDetailsWriter::write(const dtpPageInfo& page) {
    dtpXMLElement element(kPage);
    element.setIntAttribute(kNumber, page.fPageNumber);

    std::wstring out = element.toString(dtpXMLElement::kStartTag) + L"\n";
    // The page tags are not indented; what they enclose starts at one tab.
    const std::wstring tab = L"\t";
    out += writeRect(page.fLocation, tab, kRect);
    out += writeRect(page.fMarginArea, tab, kMargin);
    for (const dtpBounds& column : page.fColumns)
        out += writeRect(column, tab, kCol);
    for (const auto& frame : page.fFrames)
        out += writeFrame(frame, tab);
    out += element.toString(dtpXMLElement::kEndTag) + L"\n";
    return out;
}
