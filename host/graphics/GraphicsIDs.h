// Interface, class, implementation and service numbers of images, links,
// rendering, snapshots, PDF export, adornments and XML import. Where the
// plug-ins address a host object by number, the number is theirs; the rest
// take numbers of a block of their own (0x5800 up, implementations 0x11800 up).
#pragma once

#include "host/IDs.h"

#include <cstdint>

namespace host {

// Interfaces the plug-ins name.
inline constexpr PMIID kPathGeometryIID{5839};
inline constexpr PMIID kTransformAliasIID{11271};  // ITransform under the asset helpers' number
inline constexpr PMIID kImportCmdDataIID{29447};
inline constexpr PMIID kPlacePICmdDataIID{11266};
inline constexpr PMIID kTransformFacadeIID{11353};
inline constexpr PMIID kTextWrapUtilsIID{14132};
inline constexpr PMIID kLinkManagerIID{35905};
inline constexpr PMIID kGraphicContentIID{35906};  // an image's data
inline constexpr PMIID kLinkFileUtilsIID{35917};
inline constexpr PMIID kLinkUtilsIID{35927};
inline constexpr PMIID kURIUtilsIID{90628};
inline constexpr PMIID kDocumentNameIID{0xE02};
inline constexpr PMIID kUIFlagDataIID{0xE20};
inline constexpr PMIID kPDFExportPrefsIID{0x2507};
inline constexpr PMIID kPDFSecurityPrefsIID{0x2510};
inline constexpr PMIID kPDFPresetListIID{0x2513};
inline constexpr PMIID kOutputPagesIID{0x16318};

// Interfaces of our own.
inline constexpr PMIID kLinkIID{0x5801};
inline constexpr PMIID kLinkResourceIID{0x5802};
inline constexpr PMIID kAdornmentListIID{0x5803};
inline constexpr PMIID kAdornmentShapeIID{0x5804};
inline constexpr PMIID kFrameTypeIID{0x5805};
inline constexpr PMIID kFontMgrIID{0x5806};
inline constexpr PMIID kGraphicsCmdDataIID{0x5807};
inline constexpr PMIID kXMLImportCmdDataIID{0x5808};
inline constexpr PMIID kXMLImportOptionsIID{0x5809};  // on the document
inline constexpr PMIID kStrokeDataIID{0x580A};
inline constexpr PMIID kFontInstanceIID{0x580B};
inline constexpr PMIID kPMFontIID{0x580C};

// Classes the plug-ins name.
inline constexpr ClassID kPDFExportCmdBoss{0x2505};
inline constexpr ClassID kRemoveFromHierarchyCmdBoss{11290};
inline constexpr ClassID kPlaceItemInGraphicFrameCmdBoss{11296};
inline constexpr ClassID kSendToBackCmdBoss{11383};
inline constexpr ClassID kImportAndLoadPlaceGunCmdBoss{29444};  // the import command

// Classes of our own.
inline constexpr ClassID kImageItemBoss{0x5801};   // an image (page item with graphic content)
inline constexpr ClassID kLinkBoss{0x5802};
inline constexpr ClassID kLinkResourceBoss{0x5803};
inline constexpr ClassID kPDFPresetBoss{0x5804};
inline constexpr ClassID kPMFontBoss{0x5805};
inline constexpr ClassID kFontInstanceBoss{0x5806};
inline constexpr ClassID kRelinkCmdBoss{0x5810};
inline constexpr ClassID kUpdateLinkCmdBoss{0x5811};
inline constexpr ClassID kAddAdornmentCmdBoss{0x5812};
inline constexpr ClassID kRemoveAdornmentCmdBoss{0x5813};
inline constexpr ClassID kImportXMLCmdBoss{0x5814};
inline constexpr ClassID kAddPDFPresetCmdBoss{0x5815};
inline constexpr ClassID kSetStrokeCmdBoss{0x5816};

// Services: responders told around a link update.
inline constexpr std::uint32_t kBeforeUpdateLinkSignalResponderService = 0x8C22;
inline constexpr std::uint32_t kAfterUpdateLinkSignalResponderService = 0x8C23;

// Error codes.
inline constexpr std::int32_t kImageTooLargeError = 0x5801;     // over the pixel cap
inline constexpr std::int32_t kImageFormatError = 0x5802;       // not a readable PNG or JPEG
inline constexpr std::int32_t kXMLImportRefusedError = 0x5803;  // DTD entities, size, depth or syntax

namespace graphicsimpl {
enum : std::uint32_t {
    kImageDataImpl = 0x11800,
    kPathGeometryImpl,
    kGraphicsCmdImpl,
    kGraphicsCmdDataImpl,
    kImportCmdDataImpl,
    kPlacePICmdDataImpl,
    kURIUtilsImpl,
    kTransformFacadeImpl,
    kTextWrapUtilsImpl,
    kLinkManagerImpl,
    kLinkImpl,
    kLinkResourceImpl,
    kLinkUtilsImpl,
    kLinkFileUtilsImpl,
    kAdornmentListImpl,
    kFrameTypeImpl,
    kFontMgrImpl,
    kStrokeDataImpl,
    kUnusedImpl0,  // free: later numbers stay as they were
    kUIFlagDataImpl,
    kPDFExportPrefsImpl,
    kPDFSecurityPrefsImpl,
    kPDFPresetListImpl,
    kOutputPagesImpl,
    kDocumentNameImpl,
    kXMLImportCmdDataImpl,
    kXMLImportOptionsImpl,
    kPDFExportCmdImpl,
    kPMFontImpl,
    kFontInstanceImpl,
    kImportXMLCmdImpl,
    kTransformAliasImpl,
};
}  // namespace graphicsimpl

}  // namespace host
