// Images in the layout: the image item and its data, the import, place,
// remove and send-to-back commands, the file URI, transform facade, text
// wrap and path utilities of the utils object, the stroke of a frame, and
// `Arranger`. Links to the image files are in Links.h.
#pragma once

#include "host/LayoutCmds.h"
#include "host/graphics/GraphicsIDs.h"
#include "host/graphics/ImageCodecs.h"

#include <string>
#include <utility>
#include <vector>

namespace host {

class ICommand;

// What an image shows: its file, pixel size and resolution. Its inner
// bounds are the pixels at the file's resolution, in points.
struct ImageInfo {
    codecs::ImageFormat format = codecs::ImageFormat::kNone;
    std::int32_t width = 0, height = 0;
    PMReal dpiX = 72, dpiY = 72;
    std::string path;  // the file, as it was when imported or relinked
    friend bool operator==(const ImageInfo&, const ImageInfo&) = default;
};
class IImageData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kGraphicContentIID;
    virtual const ImageInfo& Get() const = 0;
    virtual void Set(const ImageInfo& info) = 0;  // by commands only
};

// An item's outline in its inner coordinates (rectangles: four corners).
class IPathGeometry : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kPathGeometryIID;
    virtual std::vector<PMPoint> GetPathPoints() const = 0;
};

// A frame's stroke: weight in points (0: none) and swatch.
struct StrokeSpec {
    PMReal weight = 0;
    UID swatch;
    friend bool operator==(const StrokeSpec&, const StrokeSpec&) = default;
};
class IStrokeData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kStrokeDataIID;
    virtual const StrokeSpec& Get() const = 0;
    virtual void Set(const StrokeSpec& stroke) = 0;  // by commands only
};

// "file://" URIs of files, percent-encoded UTF-8.
class IURIUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kURIUtilsIID;
    virtual std::string IDFileToURI(const IDFile& file) const = 0;
    // False for anything but a "file://" URI of an absolute path.
    virtual bool URIToIDFile(const std::string& uri, IDFile& file) const = 0;
};

// The scale of items: (x, y) per item, the lengths of the inner-to-space
// matrix's axes, for space 1 (parent) or 0 (pasteboard).
class ITransformFacade : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kTransformFacadeIID;
    virtual std::vector<std::pair<PMReal, PMReal>> GetItemScales(const UIDList& items, std::int32_t space) const = 0;
};

// Text wrap: this host composes no wrap around items, so copying one item's
// wrap to another has nothing to copy and answers success.
class ITextWrapUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kTextWrapUtilsIID;
    virtual ErrorCode CopyTextWrap(const UIDRef& from, const UIDRef& to) = 0;
};

// The import command (29444): data 29447 names the database and the file's
// URI; the other values are the host's (0) and the target UID is unused.
// The new item (outside the layout, its top left at the pasteboard origin)
// comes back in the item list.
struct ImportSpec {
    IDataBase* db = nullptr;
    std::string uri;
    std::int32_t values[4] = {0, 0, 0, 0};
    UID target;
};
using IImportResourceCmdData = IValueData<ImportSpec, kImportCmdDataIID.value>;

// Place into a frame (11296, data 11266): the item goes into the frame
// covering the rectangle of the two points, in the frame's inner space
// measured from its top left corner.
struct PlacePISpec {
    UIDRef frame;
    PMPoint topLeft, bottomRight;
    std::int32_t value = 0;
};
using IPlacePIData = IValueData<PlacePISpec, kPlacePICmdDataIID.value>;

// The data of the other graphics commands (stroke, adornments, links).
struct GraphicsCmdSpec {
    StrokeSpec stroke;
    ClassID adornment;
    std::string uri;
};
using IGraphicsCmdData = IValueData<GraphicsCmdSpec, kGraphicsCmdDataIID.value>;

// Stacking order of an item among its siblings.
class Arranger {
public:
    explicit Arranger(const UIDRef& item) : fItem(item) {}
    bool CanSendToBack() const;  // it has a parent and is not its back-most child yet
    bool CanBringToFront() const;

private:
    UIDRef fItem;
};

namespace GraphicsCmds {
// Imports a file as an item outside the layout: PNG and JPEG as an image,
// anything else as an empty frame (a non-graphic item).
ErrorCode ImportFile(IDataBase* db, const IDFile& file, UID* out = nullptr);
ErrorCode PlaceInFrame(const UIDRef& item, const UIDRef& frame, PMPoint topLeft, PMPoint bottomRight);
ErrorCode RemoveFromHierarchy(const UIDRef& item);
ErrorCode SendToBack(const UIDRef& item);
ErrorCode SetStroke(const UIDList& items, const StrokeSpec& stroke);
// Runs a graphics command of `cls` over `items` with `spec`.
ErrorCode Run(ClassID cls, const UIDList& items, const GraphicsCmdSpec& spec, UIDList* out = nullptr);
}  // namespace GraphicsCmds

namespace GraphicsUtils {
// The images of a frame: its children with graphic content, in child order.
std::vector<UID> ImagesOf(const UIDRef& frame);
// Reads a file's header; false (with the reason) when it is no image.
bool ProbeImageFile(const IDFile& file, codecs::ImageHeader& header, std::string& error);
}  // namespace GraphicsUtils

}  // namespace host
