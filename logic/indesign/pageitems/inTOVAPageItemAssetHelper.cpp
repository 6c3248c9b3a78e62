/*
 * Keeps the images inside one host frame in step with a list of assets: it relinks or imports
 * image files, scales them, lays them out in rows or columns, and finally aligns them and fits the
 * frame around them. The images are the frame's direct children with image data and are read from
 * the host again whenever they are needed, since commands change them. An image's page data
 * records the asset and version it shows, and the next mount compares against that record.
 * Mounting handles the kept images first, then reuses or imports for the rest, and hands one
 * layout position from step to step.
 */
#include "logic/indesign/pageitems/inTOVAPageItemAssetHelper.h"

#include "host/Commands.h"
#include "host/Database.h"
#include "host/Files.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/graphics/Images.h"
#include "host/graphics/Links.h"
#include "host/text/FileHelpers.h"
#include "host/text/Text.h"
#include "host/text/Utilities.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/data/dtpAssetDetail.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/indesign/data/IinTOVAPageItemData.h"
#include "logic/indesign/document/inTOVAAssetUtils.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/indesign/adapter/inTOVAQuery.h"
#include "logic/model/dtpRelinkAssetProblems.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace {

// Lengths closer than this count as equal, as a side that comes out of a division need not match
// another bit for bit.
constexpr double kAssetTolerance = 1e-8;
// Rescaling by less than this is not worth a command.
constexpr double kScaleTolerance = 1e-4;
// The coordinate spaces, as the geometry and transform facades take them by number.
constexpr std::int32_t kPasteboard = 0, kParent = 1, kInner = 2;

std::string pageItemAssetHelperUtf8(const std::wstring& text) { return dtpTOVAStringUtils::toUTF8(text); }

// A file that this process may read and that holds something (UTF-8 path).
// Asked of the file system without opening the file: the host opens it to
// import it, and an open here cost a stream, its buffer and a close besides.
bool readableFile(const std::string& path) {
    if (path.empty())
        return false;
    // The size is looked at only once stat has succeeded; an empty file counts as unreadable.
    // AT_EACCESS checks with the effective user, the one that an open would go by, where the plain
    // check uses the real user.
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && status.st_size > 0 &&
           ::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0;
}

// The rectangle with its axes exchanged when laying out down.
host::PMRect along(const host::PMRect& r, bool down) { return down ? host::PMRect{r.top, r.left, r.bottom, r.right} : r; }

// A size or a scale that can be divided by.
bool usableSide(double value) { return std::isfinite(value) && value > 0; }

// The image's page data, read through a page item helper on it.
dtpTOVAPageItemDataHolder imageData(const host::UIDRef& image) {
    return inTOVAPageItemHelper(image).getTOVAPageItemData();
}

// Points into assets, so the result lasts no longer than that vector. The first match wins; null
// means the object is not in the list.
const dtpAssetDetail* findAsset(const std::vector<dtpAssetDetail>& assets, const dtpTOVAObjectRef& object) {
    for (const dtpAssetDetail& asset : assets)
        if (asset.fRefObject == object)
            return &asset;
    return nullptr;
}

// The shared last step of the commands here. Data that a command needs must be set on it before
// this call.
bool processOn(host::InterfacePtr<host::ICommand>& command, const host::UIDList& items) {
    command->SetItemList(items);
    return processCommand(command.get());
}

// The first item at or below `item` (depth first, children first) with
// graphic content.
host::UID findGraphicContent(const host::UIDRef& item) {
    // For a frame around an image this finds the image; the item itself comes back only when
    // nothing below it qualifies. An invalid UID from one child lets the search go on with the
    // next.
    if (host::InterfacePtr<host::IHierarchy> hierarchy(item); hierarchy)
        for (host::UID child : hierarchy->GetChildren()) {
            const host::UID found = findGraphicContent(host::UIDRef(item.GetDataBase(), child));
            if (found.IsValid())
                return found;
        }
    return host::InterfacePtr<host::IImageData>(item) ? item.GetUID() : host::kInvalidUID;
}

// The link manager, link and resource of a link; null (reported) when any is missing.
host::InterfacePtr<host::ILinkResource> linkResource(const host::UIDRef& link) {
    // The manager is not used any further: the query makes a document without one end here, with a
    // report.
    if (!queryReported<host::ILinkManager>(getDocumentUIDRef(link.GetDataBase()), "linkManager"))
        return {};
    host::InterfacePtr<host::ILink> hostLink = queryReported<host::ILink>(link, "link");
    if (!hostLink)
        return {};
    // The resource is an object of its own in the link's database; the link holds just its UID.
    return queryReported<host::ILinkResource>(host::UIDRef(link.GetDataBase(), hostLink->GetResource()), "linkResource");
}

}  // namespace

inTOVAPageItemAssetHelper::inTOVAPageItemAssetHelper(const host::UIDRef& frame) : fFrame(frame) {}

// Ignored: the helper works on the frame it was constructed with.
void inTOVAPageItemAssetHelper::setPageItemIDData(const dtpPageItemIDData&) {}

// Looks at direct children only and keeps their order in the hierarchy. The order matters to the
// callers: fitToFrameSide and scaleAssetToFrame scale the first entry. A frame without a hierarchy
// gives an empty list.
std::vector<host::UID> inTOVAPageItemAssetHelper::getDataLinkRefList() const {
    std::vector<host::UID> images;
    host::InterfacePtr<host::IHierarchy> hierarchy(fFrame);
    if (!hierarchy)
        return images;
    for (host::UID child : hierarchy->GetChildren())
        if (host::InterfacePtr<host::IImageData>(fFrame.GetDataBase(), child))
            images.push_back(child);
    return images;
}

host::PMRect inTOVAPageItemAssetHelper::itemBounds(host::UID item, std::int32_t space, std::int32_t kind) const {
    host::InterfacePtr<host::IGeometryFacade> geometry(host::QueryUtils<host::IGeometryFacade>());
    return geometry ? geometry->GetItemBounds(host::UIDRef(fFrame.GetDataBase(), item), space, kind) : host::PMRect{};
}

// ---- Mounting ----

bool inTOVAPageItemAssetHelper::mountAssets(const std::vector<dtpAssetDetail>& assets,
                                            const dtpTOVAPageItemDataHolder& data, dtpPageItemHelper*,
                                            bool versionChanged, bool isTemplate) {
    // The frame's own data supplies the gap, direction and size option for the layout; without it
    // nothing is changed.
    host::InterfacePtr<IinTOVAPageItemData> frameItemData = queryReported<IinTOVAPageItemData>(fFrame, "itemData");
    if (!frameItemData)
        return false;
    const dtpTOVAPageItemDataHolder frameData = frameItemData->getHolder();
    // With no assets the images below are still deleted, yet the call returns false and leaves out
    // alignment and frame sizing.
    bool result = !assets.empty();
    // The assets not shown yet, in order: pointers into assets, which the
    // caller holds for the whole call, so that no record is copied.
    std::vector<const dtpAssetDetail*> remaining;
    remaining.reserve(assets.size());
    for (const dtpAssetDetail& asset : assets)
        remaining.push_back(&asset);
    Layout layout;
    // Has two uses: the target scale when the size option names no fitting, and the upper limit
    // when it does.
    const double percent = frameData.getAssetSizeValue();
    std::vector<host::UID> leftovers;
    // The first reused image in a template. Images imported after it take over its text wrap.
    host::UIDRef firstPlaced;
    bool changed = false;
    bool newImage = false;
    host::IDataBase* db = fFrame.GetDataBase();

    // Images that show an asset of the selection stay; the others may be reused.
    const std::vector<host::UID> images = getDataLinkRefList();
    // From the last child to the first, which is also the order of reuse. With children A, B, C
    // and only B still wanted, leftovers becomes C, A, and the next new asset gets C.
    for (auto at = images.rbegin(); at != images.rend(); ++at) {
        host::UIDRef image(db, *at);
        const dtpTOVAPageItemDataHolder shown = imageData(image);
        // A match is removed from remaining further down, so an asset listed twice needs two
        // images.
        const auto found = std::find_if(remaining.begin(), remaining.end(), [&](const dtpAssetDetail* asset) {
            return asset->fRefObject == shown.fRefObject;
        });
        if (found == remaining.end()) {
            leftovers.push_back(*at);
            continue;
        }
        const dtpAssetDetail* asset = *found;
        // fRefValue on an image holds the asset version it was mounted with, so a difference means
        // that the file is out of date.
        if (versionChanged || asset->fRefObjectVersion != shown.fRefValue) {
            dtpTOVAPageItemDataHolder updated = shown;
            updated.copyServerIDs(data);
            // Stored before the relink, because reimportAsset finds the file by the context and
            // workspace in the image's own data.
            inTOVAPageItemHelper(image).takeTOVAPageItemData(std::move(updated));
            // A failure makes the whole call return false, but the image still counts as this
            // asset's, and no second one is imported for it.
            if (!reimportAsset(image, *asset, data))
                result = false;
            changed = true;
        }
        // Moves the layout position past the kept image, so that new ones do not land on it.
        keepLayout(image, frameData, layout);
        remaining.erase(found);
    }

    // With a changed version no old image is reused. Deleting and clearing the leftovers here
    // sends the remaining assets down the import branch.
    if (versionChanged && !leftovers.empty()) {
        host::InterfacePtr<host::ICommand> command = createCommandReported(host::kDeleteCmdBoss, "deleteCmd");
        if (!command)
            return false;
        if (!processOn(command, host::UIDList(db, leftovers)))
            result = false;
        leftovers.clear();
    }

    for (const dtpAssetDetail* next : remaining) {
        const dtpAssetDetail& asset = *next;
        // Without a leftover the asset is imported as a new image; otherwise the first leftover is
        // relinked to it.
        if (leftovers.empty()) {
            host::UIDRef image;
            const bool mounted = mountNewImage(percent, asset, layout, frameData,
                                               static_cast<std::int32_t>(assets.size()), image);
            newImage = true;
            // A missing file counts as mounted but leaves image null, hence the database test
            // before the text wrap is copied.
            if (!mounted) {
                result = false;
            } else if (isTemplate && firstPlaced.GetDataBase() && image.GetDataBase()) {
                if (host::InterfacePtr<host::ITextWrapUtils> wrap(host::QueryUtils<host::ITextWrapUtils>()); wrap)
                    wrap->CopyTextWrap(firstPlaced, image);
            }
        } else {
            host::UIDRef image(db, leftovers.front());
            const bool relinked = reimportAsset(image, asset, data);
            // In a template a reused image is laid out and fitted like a new one. Elsewhere this
            // code neither moves nor scales it.
            if (relinked && isTemplate) {
                if ((layout.x != 0 || layout.y != 0) && !inTOVAPageItemHelper::move(image, true, layout.x, layout.y))
                    result = false;
                // The present scale goes along, as a reused image may have been scaled before; a
                // new one is taken to be at 100.
                if (!fitByOption(frameData, static_cast<std::int32_t>(assets.size()), image, percent,
                                 getItemScale(image)) ||
                    !advanceLayout(image, frameData, layout))
                    result = false;
                if (!firstPlaced.GetDataBase())
                    firstPlaced = image;
            }
            if (!relinked)
                result = false;
            // Removed even when the relink failed, so that no later asset takes the same image and
            // the deletion below spares it.
            leftovers.erase(leftovers.begin());
        }
        changed = true;
    }

    // More images than assets: those that no asset claimed are deleted.
    if (!leftovers.empty()) {
        host::InterfacePtr<host::ICommand> command = createCommandReported(host::kDeleteCmdBoss, "deleteCmd");
        if (!command)
            return false;
        if (!processOn(command, host::UIDList(db, leftovers)))
            result = false;
        changed = true;
    }

    // Skipped after any failure, so a partly filled frame keeps its size. Alignment comes first
    // because it measures against the frame's right edge, which sizing then moves.
    if (result && (newImage || isTemplate)) {
        alignContent();
        switch (data.getAssetSizeOption()) {
        case 0: case 1: case 5: case 8: sizeFrameToContent(); break;
        default: break;
        }
    }
    // Counted once per call, however many images changed.
    if (changed)
        dtpUpdateCounts::instance().incrementCount(dtpUpdateCounts::kAsset);
    return result;
}

bool inTOVAPageItemAssetHelper::mountNewImage(double percent, const dtpAssetDetail& asset, Layout& layout,
                                              const dtpTOVAPageItemDataHolder& frameData, std::int32_t count,
                                              host::UIDRef& image) {
    const std::wstring path = inTOVAAssetUtils::getAssetDetailIncID(frameData.getContextID(),
                                                                     frameData.getWorkspaceID(), asset, false);
    // A refused path is a failure; only a file still missing is skipped.
    if (path.empty())
        return false;
    // The return value matters only when no image came back: true means a file to skip, false a
    // failed import.
    const bool skip = importAssetCmd(path, image);
    if (!image.GetDataBase())
        return skip;
    // This may exchange image for the graphic inside it, so the steps after it must use the
    // updated reference.
    if (!placeItemCmd(0, 0, image))
        return false;
    // The image was placed without an offset and moves to the next free position now. It has to
    // lie there before advanceLayout, which measures it in place.
    if ((layout.x != 0 || layout.y != 0) && !inTOVAPageItemHelper::move(image, true, layout.x, layout.y))
        return false;
    if (!fitByOption(frameData, count, image, percent, 100.0) || !advanceLayout(image, frameData, layout))
        return false;
    // Recorded last: an image whose placing or fitting failed is not marked as showing the asset.
    dtpTOVAPageItemDataHolder shown = imageData(image);
    shown.copyServerIDs(frameData);
    shown.fAttribID = frameData.fAttribID;
    shown.fRefObject = asset.fRefObject;
    shown.fRefValue = asset.fRefObjectVersion;
    inTOVAPageItemHelper(image).takeTOVAPageItemData(std::move(shown));
    return true;
}

bool inTOVAPageItemAssetHelper::importAssetCmd(const std::wstring& path, host::UIDRef& image) {
    // Cleared first, so that on each early return the caller sees that there is no image.
    image = host::UIDRef::gNull;
    const std::string file = pageItemAssetHelperUtf8(path);
    if (!readableFile(file)) {
        logMessage(DTP_POS, kLogWarning, "image file not found %ls", path.c_str());
        return true;
    }
    host::InterfacePtr<host::IURIUtils> uris(host::QueryUtils<host::IURIUtils>());
    host::InterfacePtr<host::ICommand> command;
    host::InterfacePtr<host::IImportResourceCmdData> data = createCommandData<host::IImportResourceCmdData>(
        host::kImportAndLoadPlaceGunCmdBoss, "importCmd", "importCmdData", command);
    if (!data || !uris)
        return false;
    host::ImportSpec spec;
    spec.db = fFrame.GetDataBase();
    spec.uri = uris->IDFileToURI(host::IDFile(file));
    // Imported without a target; placeItemCmd puts the item into the frame afterwards.
    spec.target = host::kInvalidUID;
    data->Set(spec);
    if (!processCommand(command.get()) || command->GetItemList().IsEmpty())
        return false;
    image = command->GetItemList().GetRef(0);
    host::InterfacePtr<host::IPageItemTypeUtils> types(host::QueryUtils<host::IPageItemTypeUtils>());
    // Anything but a graphic is dropped by clearing the reference, and the last line then returns
    // true, the same answer as for a missing file.
    if (types && !types->IsGraphic(image) && !types->IsGraphicFrame(image)) {
        logMessage(DTP_POS, kLogWarning, "Attempted to import none graphic item %ls, ignored\n", path.c_str());
        image = host::UIDRef::gNull;
    }
    return !image.GetDataBase();
}

bool inTOVAPageItemAssetHelper::placeItemCmd(double x, double y, host::UIDRef& image) {
    const host::UID content = findGraphicContent(image);
    if (!content.IsValid())
        return false;
    // The import may arrive as a frame around the graphic. The graphic is detached first, as it
    // has to outlive its wrapper, then the wrapper is destroyed and image names the graphic.
    if (content != image.GetUID()) {
        host::InterfacePtr<host::ICommand> remove =
            createCommandReported(host::kRemoveFromHierarchyCmdBoss, "removeFromHierarchyCmd");
        if (!remove || !processOn(remove, host::UIDList(image.GetDataBase(), {content})))
            return false;
        inTOVAPageItemHelper(image).destroy();
        image = host::UIDRef(image.GetDataBase(), content);
    }
    host::InterfacePtr<host::ICommand> place;
    host::InterfacePtr<host::IPlacePIData> data = createCommandData<host::IPlacePIData>(
        host::kPlaceItemInGraphicFrameCmdBoss, "placeItemInGrapicFrameCmd", "placePIData", place);
    if (!data)
        return false;
    // Both corners are shifted by the same amounts, so the item keeps its size.
    const host::PMRect bounds = inTOVAPageItemHelper::getPasteboardBounds(image);
    host::PlacePISpec spec;
    spec.frame = fFrame;
    spec.topLeft = host::PMPoint{bounds.left + x, bounds.top + y};
    spec.bottomRight = host::PMPoint{bounds.right + x, bounds.bottom + y};
    data->Set(spec);
    if (!processOn(place, host::UIDList(image)))
        return false;
    // An item that cannot go further back is already there, which counts as success.
    if (!host::Arranger(image).CanSendToBack())
        return true;
    host::InterfacePtr<host::ICommand> back = createCommandReported(host::kSendToBackCmdBoss, "sendToBackCmd");
    return back && processOn(back, host::UIDList(image));
}

// ---- Scaling and fitting ----

bool inTOVAPageItemAssetHelper::scaleItemCmd(double percent, const host::UIDRef& image) {
    host::InterfacePtr<host::ICommand> command;
    host::InterfacePtr<host::ITransformCmdData> data =
        createCommandData<host::ITransformCmdData>(host::kTransformCmdBoss, "transformCmd", "transformData", command);
    host::InterfacePtr<host::IGeometry> geometry = queryReported<host::IGeometry>(image, "itemGeom");
    if (!data || !geometry)
        return false;
    // The box is converted to the parent's coordinates because the reference point below is given
    // in that space.
    host::PMRect bounds = geometry->GetBoundingBox();
    host::Geometry::TransformInnerRectToParent(image, bounds);
    // The factor is relative to the present size: 50 gives 0.5 and halves the image, 100 leaves it
    // alone.
    const double s = percent / 100.0;
    host::TransformSpec spec(host::PMMatrix::Scale(s, s), host::CoordinateSpace::kParent);
    // About the top left corner, so that a fitted image keeps its place in the layout.
    spec.useReference = true;
    spec.referencePoint = host::PMPoint{bounds.left, bounds.top};
    spec.referenceSpace = host::CoordinateSpace::kParent;
    spec.mode = 2;
    data->Set(spec);
    return processOn(command, host::UIDList(image));
}

double inTOVAPageItemAssetHelper::getItemScale(const host::UIDRef& image) {
    host::InterfacePtr<host::ITransformFacade> facade =
        queryUtilsReported<host::ITransformFacade>("transformFacade");
    if (!facade)
        return 100.0;
    const auto scales = facade->GetItemScales(host::UIDList(image), kParent);
    // The smaller of the two axis scales as a percentage: 0.5 and 0.8 give 50. An unknown scale
    // counts as 100.
    return scales.empty() ? 100.0 : 100.0 * std::min(scales.front().first, scales.front().second);
}

bool inTOVAPageItemAssetHelper::fitByOption(const dtpTOVAPageItemDataHolder& frameData, std::int32_t count,
                                            const host::UIDRef& image, double percent, double scale) {
    const double gap = frameData.fGap;
    const bool across = frameData.fMultipleAssetsAcross;
    // Slots split just the side along which images are laid out: the width when across, the height
    // when down. 0 leaves the whole side to one image.
    switch (frameData.getAssetSizeOption()) {
    case 0: case 3: case 6: return fitAssetToFrameWidth(gap, frameData, across ? count : 0);
    case 1: case 7: return fitAssetToFrameHeight(gap, frameData, across ? 0 : count);
    case 4: case 8: return scaleAssetToFrame(frameData, count);
    default:
        // Scaled by the percent value, relative to the scale the image has.
        if (percent == scale)
            return true;
        // A scale of zero, below zero or not finite would make the division below meaningless.
        if (!usableSide(scale) || !std::isfinite(percent)) {
            logMessage(DTP_POS, kLogError, "Cannot scale an image of scale %g to %g percent\n", scale, percent);
            return false;
        }
        // scaleItemCmd works relative to the present size: to bring an image from 50 to 75 percent
        // it needs 75 * 100 / 50 = 150.
        return scaleItemCmd(percent * 100.0 / scale, image);
    }
}

bool inTOVAPageItemAssetHelper::fitToFrameSide(bool width, double gap, const dtpTOVAPageItemDataHolder& data,
                                               std::int32_t slots) {
    const std::vector<host::UID> images = getDataLinkRefList();
    // Nothing to fit is a success here, while scaleAssetToFrame treats it as a failure.
    if (images.empty())
        return true;
    host::InterfacePtr<host::IGeometry> frame = queryReported<host::IGeometry>(fFrame, "frameGeom");
    if (!frame)
        return false;
    const host::PMRect f = frame->GetBoundingBox();
    double usable = width ? f.Width() : f.Height();
    // One slot's share once the gaps between the slots are taken off: 320 wide with 3 slots and a
    // gap of 10 gives (320 - 20) / 3 = 100.
    if (slots != 0)
        usable = (usable - (slots - 1) * gap) / slots;
    const host::PMRect image = itemBounds(images.front(), kParent, 0);
    const double side = width ? image.Width() : image.Height();
    if (std::fabs(side - usable) < kAssetTolerance)
        return true;
    // Gaps wider than the frame or an image without size cannot be fitted.
    if (!usableSide(side) || !usableSide(usable)) {
        logMessage(DTP_POS, kLogError, "Cannot fit an image %g wide into %g\n", side, usable);
        return false;
    }
    double percent = usable / side * 100.0;
    const double limit = data.getAssetSizeValue();
    // Caps the change against the present size: a side of 100 in a space of 300 asks for 300
    // percent, and a limit of 200 makes that 200. A limit of 0 or less does not apply.
    if (limit > 0 && percent > limit)
        percent = limit;
    return scaleItemCmd(percent, host::UIDRef(fFrame.GetDataBase(), images.front()));
}

bool inTOVAPageItemAssetHelper::fitAssetToFrameWidth(double gap, const dtpTOVAPageItemDataHolder& data,
                                                     std::int32_t slots) {
    return fitToFrameSide(true, gap, data, slots);
}

bool inTOVAPageItemAssetHelper::fitAssetToFrameHeight(double gap, const dtpTOVAPageItemDataHolder& data,
                                                      std::int32_t slots) {
    return fitToFrameSide(false, gap, data, slots);
}

bool inTOVAPageItemAssetHelper::scaleAssetToFrame(const dtpTOVAPageItemDataHolder& data, std::int32_t count) {
    const std::vector<host::UID> images = getDataLinkRefList();
    if (images.empty()) {
        logMessage(DTP_POS, kLogError, "scaleAssetToFrame failed - asset list size %d\n", static_cast<int>(images.size()));
        return false;
    }
    const host::PMRect f = itemBounds(fFrame.GetUID(), kInner, 1);
    double width = f.Width(), height = f.Height();
    // Only the side in the layout direction is shared out among the images; the other stays whole.
    if (count > 1) {
        if (data.fMultipleAssetsAcross)
            width = (width - (count - 1) * data.fGap) / count;
        else
            height = (height - (count - 1) * data.fGap) / count;
    }
    const host::PMRect image = itemBounds(images.front(), kParent, 0);
    if (!usableSide(image.Width()) || !usableSide(image.Height()) || !usableSide(width) || !usableSide(height)) {
        logMessage(DTP_POS, kLogError, "Cannot scale an image of %g x %g into %g x %g\n", image.Width(),
                   image.Height(), width, height);
        return false;
    }
    // The smaller ratio makes both sides fit: 400 x 200 in a space of 200 x 200 gives min(0.5, 1)
    // = 0.5.
    double factor = std::min(width / image.Width(), height / image.Height());
    const double limit = data.getAssetSizeValue() / 100.0;
    // A limit of 100 is the factor 1.0, so the image may shrink but not grow; 0 or less means no
    // limit.
    if (limit > 0)
        factor = std::min(factor, limit);
    if (std::fabs(factor - 1.0) <= kScaleTolerance)
        return true;
    return scaleItemCmd(factor * 100.0, host::UIDRef(fFrame.GetDataBase(), images.front()));
}

// ---- Layout of several images ----

bool inTOVAPageItemAssetHelper::advanceLayout(const host::UIDRef& image, const dtpTOVAPageItemDataHolder& data,
                                              Layout& layout) {
    // Worked out across; laying out down is the same with the axes exchanged.
    const bool down = !data.fMultipleAssetsAcross;
    const host::PMRect f = along(itemBounds(fFrame.GetUID(), kInner, 1), down);
    const host::PMRect i = along(itemBounds(image.GetUID(), kParent, 1), down);
    const double g = data.fGap;
    // From here to the swap back, x runs along the row and y from row to row, whichever way the
    // frame is filled.
    if (down)
        std::swap(layout.x, layout.y);
    // Traced from an empty layout in a frame 300 wide with a gap of 10: an image of 100 x 80 fits,
    // so extent becomes 90 and x 110. The next, 250 x 60, would end at 360; it moves by -110 and
    // 90 to a new row, and x becomes 260, y 90, extent 160.
    double dx = 0, dy = 0;
    if (i.right <= f.right + kAssetTolerance) {
        layout.extent = std::max(layout.extent, i.bottom - f.top + g);
        layout.x += i.Width() + g;
    } else if (std::fabs(i.left - f.left) < kAssetTolerance) {
        // Too wide even at the start of a row.
        layout.extent = std::max(layout.extent, i.bottom - f.top + g);
        // The image stays where it is, since a new row would offer no more room; the next one
        // starts below it.
        layout.y = layout.extent;
        layout.x = 0;
    } else {
        // A new row below the tallest image.
        dx = f.left - i.left;
        // The image already lies at its row's offset, so it is moved just by what is missing to
        // the new row's top.
        dy = layout.extent - (i.top - f.top);
        layout.y = layout.extent;
        layout.x = i.Width() + g;
        layout.extent += i.Height() + g;
    }
    // The position and the pending move both go back to real axes before the move is carried out.
    if (down) {
        std::swap(layout.x, layout.y);
        std::swap(dx, dy);
    }
    return (dx == 0 && dy == 0) || inTOVAPageItemHelper::move(image, true, dx, dy);
}

void inTOVAPageItemAssetHelper::keepLayout(const host::UIDRef& image, const dtpTOVAPageItemDataHolder& data,
                                           Layout& layout) {
    // A kept image ends where it lies; new images go on after it.
    const bool down = !data.fMultipleAssetsAcross;
    const host::PMRect f = along(itemBounds(fFrame.GetUID(), kInner, 1), down);
    const host::PMRect i = along(itemBounds(image.GetUID(), kParent, 1), down);
    // A reference, so that laying out down advances y directly and nothing has to be swapped back.
    double& next = down ? layout.y : layout.x;
    // Both values can only grow, so kept images may come in whatever order. An image that ends 120
    // past the frame's edge sets the next position to at least 120.
    next = std::max(next, i.right - f.left);
    layout.extent = std::max(layout.extent, i.bottom - f.top);
}

bool inTOVAPageItemAssetHelper::imagesBounds(host::PMRect& bounds) const {
    const std::vector<host::UID> images = getDataLinkRefList();
    dtpBounds all;
    for (std::size_t n = 0; n < images.size(); ++n) {
        const host::PMRect r = itemBounds(images[n], kPasteboard, 0);
        // The first image replaces the initial box instead of extending it; otherwise that box's
        // own corner would count as content.
        if (n == 0)
            all = dtpBounds(r.left, r.top, r.right, r.bottom);
        else
            all.include(r.left, r.top, r.right, r.bottom);
    }
    bounds = host::PMRect{all.fLeft, all.fTop, all.fRight, all.fBottom};
    // Without images the answer is false and bounds holds no content.
    return !images.empty();
}

void inTOVAPageItemAssetHelper::alignContent() {
    host::InterfacePtr<IinTOVAPageItemData> frameData(fFrame);
    const std::int32_t alignment = frameData ? frameData->getHolder().fAssetAlignment : 0;
    host::PMRect content;
    // Frame data that cannot be had counts as alignment 0, which leaves the images where they are.
    if (alignment == 0 || !imagesBounds(content))
        return;
    // The room between the images' right edge and the frame's. With 300 and 200 it is 100:
    // alignment 1 moves the images by 50, any other value by the full 100, until the right edges
    // meet.
    const double d = inTOVAPageItemHelper::getPasteboardBounds(fFrame).right - content.right;
    const double dx = alignment == 1 ? d / 2 : d;
    // The images share one distance, worked out before the loop, so the spacing between them
    // stays.
    for (host::UID image : getDataLinkRefList())
        if (!inTOVAPageItemHelper::move(host::UIDRef(fFrame.GetDataBase(), image), false, dx, 0)) {
            logMessage(DTP_POS, kLogError, "Align Content Failed");
            return;
        }
}

bool inTOVAPageItemAssetHelper::sizeFrameToContent() {
    inTOVAPageItemHelper frame(fFrame);
    // A frame that may not move keeps its size, and this is reported as success, so it does not
    // count as an error.
    if (!frame.canMove()) {
        logMessage(DTP_POS, kLogWarning, "sizeFrameToContent ignored - frame cannot move");
        return true;
    }
    host::PMRect content;
    if (!imagesBounds(content))
        return true;
    const host::PMRect bounds = inTOVAPageItemHelper::getPasteboardBounds(fFrame);
    // Compares the sizes only: a frame that already has the size of its content stays where it is.
    if (std::fabs(content.Height() - bounds.Height()) < kAssetTolerance &&
        std::fabs(content.Width() - bounds.Width()) < kAssetTolerance)
        return true;
    // Passes the content's rectangle on the pasteboard, which gives the frame its place and its
    // size in one step.
    return frame.setLocation(content);
}

// ---- Relinking and details ----

host::UIDRef inTOVAPageItemAssetHelper::getLinkedObject(host::IDataBase* db, host::UID object) {
    host::InterfacePtr<host::ILinkManager> links = queryReported<host::ILinkManager>(getDocumentUIDRef(db), "linkManager");
    if (!links)
        return host::UIDRef::gNull;
    host::UIDList found(db);
    // What comes back is the link of the object, not the object. Exactly one link is required:
    // none and several both end in the null reference.
    if (links->QueryLinksByObjectUID(object, found) != 1) {
        logMessage(DTP_POS, kLogError, "Unable to find linked object for link");
        return host::UIDRef::gNull;
    }
    return found.GetRef(0);
}

bool inTOVAPageItemAssetHelper::reimportAsset(host::UIDRef& image, const dtpAssetDetail& asset,
                                              const dtpTOVAPageItemDataHolder& frameData) {
    // Read before relinking, because the record is later written to whichever image carries the
    // link then.
    dtpTOVAPageItemDataHolder shown = imageData(image);
    const std::wstring path =
        inTOVAAssetUtils::getAssetDetailIncID(shown.getContextID(), shown.getWorkspaceID(), asset, false);
    // A missing file is a failure here, while mountNewImage skips it.
    if (!readableFile(pageItemAssetHelperUtf8(path))) {
        logMessage(DTP_POS, kLogError, "image file not found %ls\n", path.c_str());
        return false;
    }
    host::InterfacePtr<host::IURIUtils> uris(host::QueryUtils<host::IURIUtils>());
    const host::UIDRef link = getLinkedObject(image.GetDataBase(), image.GetUID());
    host::InterfacePtr<host::ILinkResource> resource = linkResource(link);
    if (!resource || !uris)
        return false;
    // Stays the old link when the path is unchanged; RelinkLink may replace it.
    host::UID newLink = link.GetUID();
    if (dtpTOVAStringUtils::fromUTF8(resource->GetLongName(1)) == path) {
        logMessage(DTP_POS, kLogInfo, "Asset Path has not changed.  No need to relink asset %ls\n", path.c_str());
    } else {
        host::InterfacePtr<host::ILinkUtils> relinker(host::QueryUtils<host::ILinkUtils>());
        const host::ErrorCode code = relinker ? relinker->RelinkLink(link, uris->IDFileToURI(host::IDFile(pageItemAssetHelperUtf8(path))), &newLink)
                                              : host::kFailure;
        if (code != host::kSuccess) {
            const std::string text = host::ErrorUtils::PMGetGlobalErrorString().GetUTF8String();
            // Reset after the text was read, so that the error, which is reported here, does not
            // carry over into later commands.
            host::ErrorUtils::PMSetGlobalErrorCode(host::kSuccess);
            alertError(DTP_POS, "RelinkLink failed (%d : %s)\n", static_cast<int>(code), text.c_str());
            return false;
        }
    }
    // Relinking may leave a different image in the frame, so the image is looked up again by its
    // link and the caller's reference is updated. If none carries the link, the call fails.
    for (host::UID candidate : getDataLinkRefList()) {
        if (getLinkedObject(fFrame.GetDataBase(), candidate).GetUID() != newLink)
            continue;
        shown.copyServerIDs(frameData);
        shown.fRefObject = asset.fRefObject;
        shown.fRefValue = asset.fRefObjectVersion;
        image = host::UIDRef(fFrame.GetDataBase(), candidate);
        inTOVAPageItemHelper(image).takeTOVAPageItemData(std::move(shown));
        return true;
    }
    return false;
}

void inTOVAPageItemAssetHelper::resetAssetPath(const std::vector<dtpAssetDetail>& assets) {
    host::InterfacePtr<IinTOVAPageItemData> frameItemData = queryReported<IinTOVAPageItemData>(fFrame, "itemData");
    if (!frameItemData)
        return;
    const dtpTOVAPageItemDataHolder frameData = frameItemData->getHolder();
    const std::vector<host::UID> images = getDataLinkRefList();
    for (auto at = images.rbegin(); at != images.rend(); ++at) {
        host::UIDRef image(fFrame.GetDataBase(), *at);
        const dtpTOVAObjectRef object = imageData(image).fRefObject;
        // Entered as a problem before the attempt and marked done only after a successful relink.
        // An image whose asset is not in the list, or whose relink fails, therefore stays listed.
        dtpRelinkAssetProblems::instance().addProblemObject(object);
        const dtpAssetDetail* asset = findAsset(assets, object);
        if (asset && reimportAsset(image, *asset, frameData))
            dtpRelinkAssetProblems::instance().markDone(asset->fRefObject);
    }
}

dtpAssetDetailSet inTOVAPageItemAssetHelper::getBasicAssetDetails(bool checkFiles) {
    dtpAssetDetailSet details;
    for (host::UID uid : getDataLinkRefList()) {
        const host::UIDRef image(fFrame.GetDataBase(), uid);
        host::InterfacePtr<IinTOVAPageItemData> data = queryReported<IinTOVAPageItemData>(image, "itemData");
        // One image without page data empties the whole answer, so the caller gets no partial set.
        if (!data)
            return {};
        dtpAssetDetail detail;
        detail.fRefObject = data->getHolder().fRefObject;
        detail.fRefObjectVersion = data->getHolder().fRefValue;
        // Stays true unless a check shows that the file is gone. Without checkFiles it says
        // nothing about the disk.
        detail.fLinkFilePresent = true;
        if (checkFiles) {
            const host::UIDRef link = getLinkedObject(image.GetDataBase(), uid);
            if (link.GetDataBase()) {
                host::InterfacePtr<host::ILinkFileUtils> files(host::QueryUtils<host::ILinkFileUtils>());
                host::IDFile file;
                if (files && files->GetLinkFile(link, file))
                    detail.fLinkFilePresent = host::FileUtils::DoesFileExist(file);
                if (host::InterfacePtr<host::ILinkResource> resource = linkResource(link); resource)
                    detail.fLinkName = dtpTOVAStringUtils::fromUTF8(resource->GetLongName(0));
            }
        }
        details.insert(detail);
    }
    return details;
}

std::vector<std::wstring> inTOVAPageItemAssetHelper::getAssetFilenames() {
    // The set sorts the names and drops repeats, so a file shown by two images is listed once.
    std::set<std::wstring> names;
    const std::vector<host::UID> images = getDataLinkRefList();
    for (auto at = images.rbegin(); at != images.rend(); ++at) {
        const host::UIDRef link = getLinkedObject(fFrame.GetDataBase(), *at);
        // An image without a single link is passed over, while a missing link resource below ends
        // the walk with the names found so far.
        if (!link.GetDataBase())
            continue;
        host::InterfacePtr<host::ILinkResource> resource = linkResource(link);
        if (!resource)
            break;
        names.insert(dtpTOVAStringUtils::fromUTF8(resource->GetLongName(1)));
    }
    return std::vector<std::wstring>(names.begin(), names.end());
}

bool inTOVAPageItemAssetHelper::deleteImages(const std::vector<host::UID>& images) {
    // One command per image, from the last to the first. The first failure stops the loop and
    // leaves the earlier images in the frame.
    for (auto at = images.rbegin(); at != images.rend(); ++at) {
        host::InterfacePtr<host::ICommand> command = createCommandReported(host::kDeleteCmdBoss, "deleteCmd");
        if (!command || !processOn(command, host::UIDList(fFrame.GetDataBase(), {*at})))
            return false;
    }
    return true;
}

// A frame without images counts as cleared.
bool inTOVAPageItemAssetHelper::clear() { return deleteImages(getDataLinkRefList()); }

std::vector<dtpBounds> inTOVAPageItemAssetHelper::getContentLocations() {
    const std::vector<host::UID> images = getDataLinkRefList();
    host::PMRect r;
    // The result has exactly one entry. With no image or several, that entry is the initial
    // rectangle and not a location.
    if (images.size() == 1) {
        const host::UIDRef image(fFrame.GetDataBase(), images.front());
        host::InterfacePtr<host::IGeometry> geometry = queryReported<host::IGeometry>(image, "itemGeom");
        host::InterfacePtr<host::ITransform> transform(image, host::kTransformAliasIID);
        if (!transform)
            logSoftwareAssert(DTP_POS, "transform");
        // Turns the image's own box into its parent's coordinates, so the move and scale applied
        // to the image are included.
        if (geometry && transform)
            r = transform->GetInnerToParentMatrix().Transform(geometry->GetBoundingBox());
    }
    return {dtpBounds(r.left, r.top, r.right, r.bottom)};
}

bool inTOVAPageItemAssetHelper::canModify() {
    host::InterfacePtr<host::IItemLockData> locks(fFrame);
    // An item without lock data counts as not modifiable.
    return locks && !locks->IsLocked(1);
}

bool inTOVAPageItemAssetHelper::setTOVAPageItemData(const dtpTOVAPageItemDataHolder& data) {
    // Writes to the frame's own data; the records on the images stay as they are.
    inTOVAPageItemHelper(fFrame).setTOVAPageItemData(data);
    return true;
}

std::vector<dtpMountedItemRecord> inTOVAPageItemAssetHelper::getAssetExtraData() { return {}; }
void inTOVAPageItemAssetHelper::setILFlag(bool) {}
bool inTOVAPageItemAssetHelper::getILFlag() { return false; }
