// Images: their data, outline, stroke, the utilities of the utils object
// and the handlers of the image commands.
#include "host/graphics/GraphicsPrivate.h"

#include "host/BossImpl.h"
#include "host/Commands.h"
#include "host/FactoryList.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/Stream.h"
#include "host/text/TextIDs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>

namespace host {

namespace graphics {
namespace {

using model::Get;

// Holds one ImageInfo as a single value that is replaced whole through Set. DoImport and
// ApplyImageInfo fill it, ReadWrite stores it with the document, and GraphicsUtils::ImagesOf takes
// the presence of this interface on an item as the sign that the item is an image.
class ImageDataImpl : public CPMUnknown<IImageData> {
public:
    using CPMUnknown::CPMUnknown;
    const ImageInfo& Get() const override { return fInfo; }
    void Set(const ImageInfo& info) override { change(this, fInfo, info); }
    // The Xfer calls take their arguments by reference, so one body serves both reading and
    // writing. The order of the calls is the stored layout: reordering, adding or dropping one
    // breaks the reading of data already saved.
    void ReadWrite(IPMStream& s, ImplementationID) override {
        // The enum goes through a 32-bit integer because XferInt32 needs one to refer to. When
        // writing, the assignment back just restores the same value.
        auto format = static_cast<std::int32_t>(fInfo.format);
        s.XferInt32(format);
        fInfo.format = static_cast<codecs::ImageFormat>(format);
        s.XferInt32(fInfo.width);
        s.XferInt32(fInfo.height);
        s.XferReal(fInfo.dpiX);
        s.XferReal(fInfo.dpiY);
        s.XferString(fInfo.path);
    }

private:
    ImageInfo fInfo;
};

class StrokeDataImpl : public CPMUnknown<IStrokeData> {
public:
    using CPMUnknown::CPMUnknown;
    const StrokeSpec& Get() const override { return fStroke; }
    void Set(const StrokeSpec& stroke) override { change(this, fStroke, stroke); }
    // Weight first, then swatch. As with the image data, this order is the stored format.
    void ReadWrite(IPMStream& s, ImplementationID) override {
        s.XferReal(fStroke.weight);
        s.XferID(fStroke.swatch);
    }

private:
    StrokeSpec fStroke;
};

class PathGeometryImpl : public CPMUnknown<IPathGeometry> {
public:
    using CPMUnknown::CPMUnknown;
    // The outline is worked out from the bounding box at each call and kept nowhere, so it follows
    // every resize. The corners run top left, top right, bottom right, bottom left, without
    // repeating the first to close the path. An item without geometry gives an empty list.
    std::vector<PMPoint> GetPathPoints() const override {
        InterfacePtr<IGeometry> g(this, kGeometryIID);
        if (!g) return {};
        const PMRect r = g->GetBoundingBox();
        return {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    }
};

// Tells which bytes go into a URI as they are. The slash is among them so that the path keeps its
// separators. The parameter is unsigned because isalnum is undefined for negative values, which
// bytes from 0x80 up could be as plain char.
bool unreserved(unsigned char ch) {
    return std::isalnum(ch) || ch == '-' || ch == '.' || ch == '_' || ch == '~' || ch == '/';
}

class URIUtilsImpl : public CPMUnknown<IURIUtils> {
public:
    using CPMUnknown::CPMUnknown;
    std::string IDFileToURI(const IDFile& file) const override {
        std::string uri = "file://";
        for (unsigned char ch : file.GetPath()) {
            if (unreserved(ch)) {
                uri += static_cast<char>(ch);
            } else {
                // Room for the percent sign, two hex digits and the terminating null.
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", ch);
                uri += hex;
            }
        }
        return uri;
    }
    // The reverse of IDFileToURI, which also takes the "localhost" form. `file` is assigned only
    // once the whole URI has been decoded, so a refusal leaves the caller's value as it was.
    bool URIToIDFile(const std::string& uri, IDFile& file) const override {
        std::string_view rest(uri);
        if (!rest.starts_with("file://")) return false;
        rest.remove_prefix(7);
        // "localhost/" has ten characters and nine are removed: the slash stays as the start of
        // the absolute path. Any other host name fails the next test.
        if (rest.starts_with("localhost/")) rest.remove_prefix(9);
        if (!rest.starts_with("/")) return false;
        std::string path;
        for (std::size_t i = 0; i < rest.size(); ++i) {
            if (rest[i] != '%') {
                path += rest[i];
                continue;
            }
            // Both digits must lie inside the string. In "/a%2" the percent sign is at 2 and the
            // size is 4, so 2 + 2 >= 4 refuses it; "/a%20" has size 5 and passes. Checking the
            // digits first also keeps std::stoi from throwing.
            if (i + 2 >= rest.size() || !std::isxdigit(static_cast<unsigned char>(rest[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(rest[i + 2])))
                return false;
            const char ch = static_cast<char>(std::stoi(std::string(rest.substr(i + 1, 2)), nullptr, 16));
            // An encoded null would end the path early where it is passed on as a C string, as
            // ReadCapped does for open, and so name a different file.
            if (ch == '\0') return false;
            path += ch;
            i += 2;
        }
        file = IDFile(path);
        return true;
    }
};

class TransformFacadeImpl : public CPMUnknown<ITransformFacade> {
public:
    using CPMUnknown::CPMUnknown;
    // Items that are not page items are left out, so the result can be shorter than `items` and
    // positions then no longer match. Any `space` other than 0 is taken as the parent.
    std::vector<std::pair<PMReal, PMReal>> GetItemScales(const UIDList& items, std::int32_t space) const override {
        std::vector<std::pair<PMReal, PMReal>> out;
        for (int i = 0; i < items.Length(); ++i) {
            if (!LayoutUtils::IsPageItem(items.GetRef(i))) continue;
            const PMMatrix m = space == 0 ? Geometry::InnerToPasteboardMatrix(items.GetRef(i))
                                          : Geometry::InnerToParentMatrix(items.GetRef(i));
            // The length of each matrix row is the scale whatever the rotation: a = 0, b = 2
            // (scaled by 2, turned a quarter) still gives 2. Lengths carry no sign, so mirroring
            // does not show.
            out.emplace_back(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
        }
        return out;
    }
};

class TextWrapUtilsImpl : public CPMUnknown<ITextWrapUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // Only the two arguments are checked; neither item is changed.
    ErrorCode CopyTextWrap(const UIDRef& from, const UIDRef& to) override {
        return LayoutUtils::IsPageItem(from) && LayoutUtils::IsPageItem(to) ? kSuccess : kInvalidArgument;
    }
};

// The item's transform under the number the asset helpers query (11271),
// forwarding to the one transform it has.
class TransformAliasImpl : public CPMUnknown<ITransform> {
public:
    using CPMUnknown::CPMUnknown;
    PMMatrix GetInnerToParentMatrix() const override {
        // This class is registered under kTransformAliasIID, so asking for kTransformIID reaches
        // the item's real transform and not this object again. Without one, reading gives a
        // default matrix and setting does nothing.
        InterfacePtr<ITransform> t(this, kTransformIID);
        return t ? t->GetInnerToParentMatrix() : PMMatrix();
    }
    void SetInnerToParentMatrix(const PMMatrix& m) override {
        if (InterfacePtr<ITransform> t(this, kTransformIID); t) t->SetInnerToParentMatrix(m);
    }
};

// An item without a hierarchy, or an invalid UID on top of a chain, ends as kInvalidUID, which is
// what stops the upward walk in DoPlaceInFrame.
UID parentOf(IDataBase* db, UID item) {
    auto h = Get<IHierarchy>(db, item);
    return h ? h->GetParentUID() : kInvalidUID;
}

}  // namespace

// Sets the global error and returns false, so that a handler can report and leave in one
// statement: return Fail(...).
bool Fail(ErrorCode code, const char* why) {
    PMString text(why, PMString::kDontTranslateDuringCall);
    ErrorUtils::PMSetGlobalErrorCode(code, &text);
    return false;
}

// Reads the whole file if it has at most `cap` bytes and, when `stamp` is given, hands back its
// modification time. On the plain-file path `bytes` changes only on success. O_NONBLOCK keeps the
// open from hanging on a named pipe that has no writer.
bool ReadCapped(const IDFile& file, std::vector<std::uint8_t>& bytes, std::int64_t cap, std::int64_t* stamp) {
    // A plain file: opened once and looked at through the open file, not
    // by its path again for each question.
    const int fd = file.empty() ? -1 : ::open(file.GetPath().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
        struct stat st{};
        // Anything opened that is not a regular file is closed again and left to the FileUtils
        // calls at the end.
        const bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        if (plain && st.st_size > cap) {
            ::close(fd);
            return false;
        }
        if (plain) {
            // Room for the whole file and one more byte, so that the end is
            // seen in one pass; a file that grows meanwhile is read on.
            std::vector<std::uint8_t> read(static_cast<std::size_t>(st.st_size) + 1);
            std::size_t used = 0;
            bool ok = true;
            while (true) {
                const ssize_t n = ::read(fd, read.data() + used, read.size() - used);
                // A signal interrupted the read before any data came; this is no failure, so the
                // same read is tried again.
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) ok = false;
                if (n <= 0) break;
                used += static_cast<std::size_t>(n);
                if (static_cast<std::int64_t>(used) > cap) {
                    ok = false;  // grew past the cap while it was read
                    break;
                }
                // The buffer must not stay full: the next read would ask for zero bytes, get 0 and
                // be taken for the end of the file. A 10-byte file starts with 11 bytes of room,
                // so this runs only if the file has grown.
                if (used == read.size()) read.resize(read.size() * 2);
            }
            ::close(fd);
            if (!ok) return false;
            read.resize(used);
            bytes = std::move(read);
            if (stamp) *stamp = st.st_mtime;
            return true;
        }
        ::close(fd);
    }
    // Anything else (missing, a folder, a device) the way it always was.
    const std::int64_t size = FileUtils::GetFileSize(file);
    if (size < 0 || size > cap || FileUtils::IsDirectory(file)) return false;
    if (!FileUtils::ReadFileBytes(file, bytes)) return false;
    // An unknown time is reported as 0 and does not fail the read.
    if (stamp && !FileUtils::GetModificationTime(file, *stamp)) *stamp = 0;
    return true;
}

// Image files larger than this are refused unread.
constexpr std::int64_t kMaxImageFileBytes = 512LL * 1024 * 1024;

namespace {

// The image's header from the file's bytes.
bool ImageInfoOf(const IDFile& file, const std::vector<std::uint8_t>& bytes, ImageInfo& info, ErrorCode& code,
                 std::string& error) {
    codecs::ImageHeader h;
    if (!codecs::ReadHeader(bytes.data(), bytes.size(), h, error)) {
        // The error code is chosen by the wording of the ReadHeader message. Rewording "larger
        // than" there would turn an oversized image into a format error, which DoImport treats
        // differently.
        code = error.find("larger than") != std::string::npos ? kImageTooLargeError : kImageFormatError;
        return false;
    }
    // Positional initialisation: the values must stay in the order in which ImageInfo declares its
    // fields.
    info = {h.format, h.width, h.height, h.dpiX, h.dpiY, file.GetPath()};
    return true;
}

}  // namespace

// `code` and `error` are set on failure only; on success the caller's values stay.
bool LoadImageInfo(const IDFile& file, ImageInfo& info, ErrorCode& code, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!ReadCapped(file, bytes, kMaxImageFileBytes)) {
        code = kFileError;
        error = "cannot read " + file.GetPath();
        return false;
    }
    return ImageInfoOf(file, bytes, info, code, error);
}

// Stores the info and resizes the item's box around its present centre, so an image that gets
// other data stays where it was. The item must have both image data and geometry, as neither is
// tested for null.
void ApplyImageInfo(IDataBase* db, UID image, const ImageInfo& info) {
    Get<IImageData>(db, image)->Set(info);
    // Pixels to points, 72 to the inch: 600 pixels at 300 dpi make 600 * 72 / 300 = 144 points.
    // Each axis uses its own resolution.
    const PMReal w = info.width * 72.0 / info.dpiX, h = info.height * 72.0 / info.dpiY;
    auto g = Get<IGeometry>(db, image);
    const PMRect old = g->GetBoundingBox();
    const PMReal cx = (old.left + old.right) / 2, cy = (old.top + old.bottom) / 2;
    g->SetBoundingBox({cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2});
}

// Everything that can be refused is tested before NewObject, so a refused import leaves no stray
// item in the database. An unrecognised file goes on as a plain frame.
bool DoImport(GCtx& c) {
    InterfacePtr<IImportResourceCmdData> data(&c.cmd, kImportCmdDataIID);
    if (!data || !data->Get().db) return Fail(kInvalidArgument, "no import data");
    IDataBase* db = data->Get().db;
    IDFile file;
    InterfacePtr<IURIUtils> uris(QueryUtils<IURIUtils>());
    if (!uris || !uris->URIToIDFile(data->Get().uri, file)) return Fail(kInvalidArgument, "not a file URI");
    // The file is read once: its header, its look and the link's time
    // stamp all come from that one read.
    std::vector<std::uint8_t> bytes;
    std::int64_t stamp = 0;
    if (!ReadCapped(file, bytes, kMaxImageFileBytes, &stamp)) {
        // The read has already failed here; these questions only choose between the two messages.
        if (!FileUtils::DoesFileExist(file) || FileUtils::IsDirectory(file)) return Fail(kFileError, "no such file");
        return Fail(kFileError, ("cannot read " + file.GetPath()).c_str());
    }
    ImageInfo info;
    ErrorCode code = kSuccess;
    std::string error;
    const bool image = ImageInfoOf(file, bytes, info, code, error);
    // ImageInfoOf reports either too large or a format error. Too large ends the import; a format
    // error may just mean that the file is no image, which the sniff below decides.
    if (!image && code != kImageFormatError) return Fail(code, error.c_str());
    // A file that merely looks like an image is damaged, not "other".
    if (!image && codecs::SniffFormat(bytes.data(), bytes.size()) != codecs::ImageFormat::kNone)
        return Fail(kImageFormatError, error.c_str());
    const UID item = db->NewObject(image ? kImageItemBoss : kSplineItemBoss);
    // A 72 by 72 point box centred on the origin. A non-image keeps it; for an image it only
    // provides the centre that ApplyImageInfo builds on.
    Get<IGeometry>(db, item)->SetBoundingBox({-36, -36, 36, 36});
    if (image) ApplyImageInfo(db, item, info);
    const PMRect b = Get<IGeometry>(db, item)->GetBoundingBox();
    // Moves the box's top left corner to the origin: a 144-point wide image spans -72 to 72, so it
    // is shifted right by 72. The box is read again above because ApplyImageInfo may have changed
    // it.
    Get<ITransform>(db, item)->SetInnerToParentMatrix(PMMatrix::Translation(-b.left, -b.top));
    // The link gets a URI built anew from the path, so different spellings of one file, such as
    // with and without "localhost", are recorded alike.
    NewLink(db, item, uris->IDFileToURI(file), stamp);
    // The list goes in empty of meaning and comes out holding the new item, which is how the
    // caller learns its UID.
    c.items = UIDList(db, {item});
    return true;
}

// All checks come before the first change, so a refusal leaves the item under its old parent with
// its old transform.
bool DoPlaceInFrame(GCtx& c) {
    InterfacePtr<IPlacePIData> data(&c.cmd, kPlacePICmdDataIID);
    if (!data || c.items.Length() != 1) return Fail(kInvalidArgument, "place one item into a frame");
    const PlacePISpec& spec = data->Get();
    IDataBase* db = c.items.GetDataBase();
    const UID item = c.items[0], frame = spec.frame.GetUID();
    if (spec.frame.GetDataBase() != db || !model::IsA(db, frame, kSplineItemBoss) || !LayoutUtils::IsPageItem(UIDRef(db, item)))
        return Fail(kInvalidArgument, "an item goes into a frame of its document");
    if (InterfacePtr<ILockPosition> lock(UIDRef(db, frame), kLockPositionIID); lock && lock->IsLocked())
        return Fail(kLockedError, "the frame is locked");
    // Walks from the frame up to the root. Meeting the item means that it is the frame itself or
    // one of its ancestors, and attaching it would close the hierarchy into a loop.
    for (UID up = frame; up.IsValid(); up = parentOf(db, up))
        if (up == item) return Fail(kInvalidArgument, "an item cannot go into itself");
    const PMRect b = Get<IGeometry>(db, item)->GetBoundingBox();
    const PMRect f = Get<IGeometry>(db, frame)->GetBoundingBox();
    // The two points are offsets from the frame's corner. With f.left = -36 and topLeft.x = 10,
    // the rectangle starts at -26 in the frame's inner space.
    const PMRect r{f.left + spec.topLeft.x, f.top + spec.topLeft.y, f.left + spec.bottomRight.x, f.top + spec.bottomRight.y};
    // Zero or negative sides are refused for both boxes: the item's sides are divisors in the
    // scale below. Written as a negated "greater than", the test also refuses NaN.
    if (!(r.Width() > 0) || !(r.Height() > 0) || !(b.Width() > 0) || !(b.Height() > 0))
        return Fail(kInvalidArgument, "empty placement rectangle");
    // A freshly imported item has no parent yet, so there is nothing to detach it from.
    if (parentOf(db, item).IsValid()) model::Detach(db, item);
    model::Attach(db, item, frame);
    // Item corner to the origin, scale, then move to the rectangle; scaling first would scale the
    // offset too. A box from -72 to 72 placed into 10 to 298 scales by 288 / 144 = 2, and its left
    // edge goes -72, 0, 0, 10. The axes scale separately, so proportions can change.
    Get<ITransform>(db, item)->SetInnerToParentMatrix(PMMatrix::Translation(-b.left, -b.top)
                                                          .Then(PMMatrix::Scale(r.Width() / b.Width(), r.Height() / b.Height()))
                                                          .Then(PMMatrix::Translation(r.left, r.top)));
    if (InterfacePtr<IGraphicFrameData> content(UIDRef(db, frame), kGraphicFrameDataIID); content)
        content->SetContentType(IGraphicFrameData::kGraphic);
    return true;
}

bool DoRemoveFromHierarchy(GCtx& c) {
    IDataBase* db = c.items.GetDataBase();
    for (UID item : c.items.UIDs()) {
        if (!db || !LayoutUtils::IsPageItem(UIDRef(db, item))) return Fail(kInvalidArgument, "not a page item");
        // Must be taken before Detach, while the parents still count in the matrix. Set as the
        // item's own transform afterwards, it keeps the item at the same place and size on the
        // pasteboard.
        const PMMatrix m = Geometry::InnerToPasteboardMatrix(UIDRef(db, item));
        model::Detach(db, item);
        Get<ITransform>(db, item)->SetInnerToParentMatrix(m);
    }
    return true;
}

bool DoSendToBack(GCtx& c) {
    IDataBase* db = c.items.GetDataBase();
    for (UID item : c.items.UIDs()) {
        auto parent = Get<IHierarchy>(db, parentOf(db, item));
        if (!parent) return Fail(kInvalidArgument, "the item has no parent");
        parent->RemoveChild(item);
        // Index 0 is the back. Items are moved one after another, so the last one in the list ends
        // up rearmost: children X, A, B with the list A, B become A, X, B and then B, A, X.
        parent->AddChild(item, 0);
    }
    return true;
}

bool DoSetStroke(GCtx& c) {
    IDataBase* db = c.items.GetDataBase();
    // Accepts 0 (no stroke) to 1000 points, both included. The negated comparison also turns away
    // NaN, which a plain "less than 0" would let through.
    if (!(c.spec.stroke.weight >= 0) || c.spec.stroke.weight > 1000) return Fail(kInvalidArgument, "stroke weight");
    for (UID item : c.items.UIDs()) {
        auto s = Get<IStrokeData>(db, item);
        if (!s) return Fail(kInvalidArgument, "not a page item");
        s->Set(c.spec.stroke);
    }
    return true;
}

}  // namespace graphics

bool Arranger::CanSendToBack() const {
    InterfacePtr<IHierarchy> h(fItem, kHierarchyIID);
    // An item without a hierarchy or a parent leads to an invalid UID and so to no parent
    // interface, and the answer is false.
    InterfacePtr<IHierarchy> parent(fItem.GetDataBase(), h ? h->GetParentUID() : kInvalidUID, kHierarchyIID);
    return parent && parent->GetChildIndex(fItem.GetUID()) > 0;
}

bool Arranger::CanBringToFront() const {
    InterfacePtr<IHierarchy> h(fItem, kHierarchyIID);
    InterfacePtr<IHierarchy> parent(fItem.GetDataBase(), h ? h->GetParentUID() : kInvalidUID, kHierarchyIID);
    // The front is the highest index: of three children, those at 0 and 1 can come forward and the
    // one at 2 cannot.
    return parent && parent->GetChildIndex(fItem.GetUID()) < parent->GetChildCount() - 1;
}

std::vector<UID> GraphicsUtils::ImagesOf(const UIDRef& frame) {
    std::vector<UID> out;
    InterfacePtr<IHierarchy> h(frame, kHierarchyIID);
    if (!h) return out;
    // Looks at direct children only; an image inside a nested frame belongs to that frame's list.
    for (UID child : h->GetChildren())
        if (InterfacePtr<IImageData> image(UIDRef(frame.GetDataBase(), child), kGraphicContentIID); image)
            out.push_back(child);
    return out;
}

bool GraphicsUtils::ProbeImageFile(const IDFile& file, codecs::ImageHeader& header, std::string& error) {
    std::vector<std::uint8_t> bytes;
    // Same reader and size cap as the import, so a file too big to import is refused here too. The
    // whole file is read although only its header is used. The reason goes into `error`; the
    // global error code is not set here.
    if (!graphics::ReadCapped(file, bytes, graphics::kMaxImageFileBytes)) {
        error = "cannot read " + file.GetPath();
        return false;
    }
    return codecs::ReadHeader(bytes.data(), bytes.size(), header, error);
}

namespace graphics {
namespace {
using namespace graphicsimpl;
// The two classes with a ReadWrite use the persistent macro, since their values are saved. The
// others hold no data of their own and use the plain one.
CREATE_PERSIST_PMINTERFACE(ImageDataImpl, kImageDataImpl);
CREATE_PERSIST_PMINTERFACE(StrokeDataImpl, kStrokeDataImpl);
CREATE_PMINTERFACE(PathGeometryImpl, kPathGeometryImpl);
CREATE_PMINTERFACE(URIUtilsImpl, kURIUtilsImpl);
CREATE_PMINTERFACE(TransformFacadeImpl, kTransformFacadeImpl);
CREATE_PMINTERFACE(TextWrapUtilsImpl, kTextWrapUtilsImpl);
CREATE_PMINTERFACE(TransformAliasImpl, kTransformAliasImpl);

// Only the image item carries kGraphicContentIID, which sets it apart from other page items.
// Outline, stroke and transform alias come from its parent, kPageItemBoss, through the add-ins
// below.
const BossRegistration sImage{kImageItemBoss,
                              "kImageItemBoss",
                              kPageItemBoss,
                              {{kGraphicContentIID, ImplementationID(kImageDataImpl)}}};
const AddInRegistration sImageAddIns[] = {
    {kPageItemBoss, kPathGeometryIID, ImplementationID(kPathGeometryImpl)},
    {kPageItemBoss, kStrokeDataIID, ImplementationID(kStrokeDataImpl)},
    {kPageItemBoss, kTransformAliasIID, ImplementationID(kTransformAliasImpl)},
    {kUtilsBoss, kURIUtilsIID, ImplementationID(kURIUtilsImpl)},
    {kUtilsBoss, kTransformFacadeIID, ImplementationID(kTransformFacadeImpl)},
    {kUtilsBoss, kTextWrapUtilsIID, ImplementationID(kTextWrapUtilsImpl)},
};
// The constructor does the work: initialising the static sNames enters the readable interface
// names in the boss table, with no call needed from elsewhere.
struct Names {
    Names() {
        auto& t = BossTable::instance();
        t.nameInterface(kGraphicContentIID, "IImageData");
        t.nameInterface(kPathGeometryIID, "IPathGeometry");
        t.nameInterface(kStrokeDataIID, "IStrokeData");
        t.nameInterface(kURIUtilsIID, "IURIUtils");
        t.nameInterface(kTransformFacadeIID, "ITransformFacade");
        t.nameInterface(kTextWrapUtilsIID, "ITextWrapUtils");
    }
} sNames;
}  // namespace
}  // namespace graphics

}  // namespace host
