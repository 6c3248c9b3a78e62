// Interface, class and implementation numbers of the host's text model:
// stories, styles, XML structure, text frames and the composer. Where the
// plug-ins address a host object by number, the number is theirs; the rest
// take numbers of a block of their own (0x5400 up, implementations 0x11000 up).
#pragma once

#include "host/IDs.h"

#include <cstdint>

namespace host {

// Interfaces.
inline constexpr PMIID kTextModelIID{514};
inline constexpr PMIID kGlobalRecomposeIID{595};
inline constexpr PMIID kInlineDataIID{596};
inline constexpr PMIID kStyleInfoIID{536};
inline constexpr PMIID kTextTargetIID{638};
inline constexpr PMIID kOwnedItemIID{642};
inline constexpr PMIID kParaStyleSuiteIID{690};
inline constexpr PMIID kTextModelCmdsIID{766};
inline constexpr PMIID kPageTypeUtilsIID{2098};        // page and page kind of an object
inline constexpr PMIID kLayerUtilsIID{780};            // spread layer of an object
inline constexpr PMIID kRangeDataIID{4117};
inline constexpr PMIID kStyleTableIID{8705};           // styles and swatches of a workspace
inline constexpr PMIID kPageItemTypeUtilsIID{11320};
inline constexpr PMIID kPathUtilsIID{11321};
inline constexpr PMIID kItemLockDataIID{11344};
inline constexpr PMIID kGeometryFacadeIID{11354};
inline constexpr PMIID kXMLReferenceDataIID{48904};
inline constexpr PMIID kXMLUtilsIID{48925};
inline constexpr PMIID kXMLElementCmdsIID{48944};
inline constexpr PMIID kXMLAttributeCmdsIID{48956};
inline constexpr PMIID kMultiColumnTextFrameIID{51730};
inline constexpr PMIID kSwatchUtilsIID{90376};
inline constexpr PMIID kSwatchCmdsIID{5849};
inline constexpr PMIID kFrameListIID{0x5401};
inline constexpr PMIID kTextFrameColumnIID{0x5402};
inline constexpr PMIID kXMLElementIID{0x5403};
inline constexpr PMIID kXMLTagIID{0x5404};
inline constexpr PMIID kXMLTagListIID{0x5405};
inline constexpr PMIID kSwatchIID{0x5406};
inline constexpr PMIID kFillDataIID{0x5407};
inline constexpr PMIID kTextCmdDataIID{0x5408};
inline constexpr PMIID kXMLCmdDataIID{0x5409};
inline constexpr PMIID kTextLayoutUtilsIID{0x540A};   // SDKLayoutHelper's services

// Classes.
inline constexpr ClassID kTextStoryBoss{513};
inline constexpr ClassID kTextTargetBoss{704};
inline constexpr ClassID kInlineBoss{0x5401};          // anchors a frame in text
inline constexpr ClassID kFrameListBoss{0x5402};
inline constexpr ClassID kMultiColumnItemBoss{0x5403};  // the text frame inside a frame
inline constexpr ClassID kFrameItemBoss{0x5404};        // one column
inline constexpr ClassID kStyleBoss{0x5405};
inline constexpr ClassID kSwatchBoss{0x5406};
inline constexpr ClassID kXMLElementBoss{0x5407};
inline constexpr ClassID kXMLTagBoss{0x5408};
inline constexpr ClassID kXMLTagListBoss{0x5409};

// Text command classes.
inline constexpr ClassID kChangeInlineGraphicCmdBoss{522};
inline constexpr ClassID kInsertTextCmdBoss{0x5420};
inline constexpr ClassID kDeleteTextCmdBoss{0x5421};
inline constexpr ClassID kPasteTextCmdBoss{0x5422};     // copies a range of one story into another
inline constexpr ClassID kApplyParaStyleCmdBoss{0x5423};
inline constexpr ClassID kApplyCharStyleCmdBoss{0x5424};
inline constexpr ClassID kParaOverridesCmdBoss{0x5425};
inline constexpr ClassID kCharOverridesCmdBoss{0x5426};
inline constexpr ClassID kInsertBreakCharCmdBoss{0x5427};
inline constexpr ClassID kDeleteStoryCmdBoss{0x5428};
inline constexpr ClassID kCreateParaStyleCmdBoss{0x5429};
inline constexpr ClassID kCreateCharStyleCmdBoss{0x542A};
inline constexpr ClassID kCreateSwatchCmdBoss{0x542B};
inline constexpr ClassID kEditStyleCmdBoss{0x542C};
inline constexpr ClassID kTextLinkCmdBoss{0x542D};
inline constexpr ClassID kTextUnlinkCmdBoss{0x542E};
inline constexpr ClassID kNewTextFrameCmdBoss{0x542F};
inline constexpr ClassID kTextColumnsCmdBoss{0x5430};
inline constexpr ClassID kItemLockCmdBoss{0x5431};
inline constexpr ClassID kApplySwatchCmdBoss{0x5432};
// XML structure command classes.
inline constexpr ClassID kCreateXMLTagCmdBoss{0x5440};
inline constexpr ClassID kCreateXMLElementCmdBoss{0x5441};
inline constexpr ClassID kMoveXMLElementCmdBoss{0x5442};
inline constexpr ClassID kDeleteXMLElementCmdBoss{0x5443};
inline constexpr ClassID kSetXMLAttributeCmdBoss{0x5444};   // creates or changes
inline constexpr ClassID kDeleteXMLAttributeCmdBoss{0x5445};

// Attribute classes of text. Character attributes: size, leading, font,
// font style, fill; paragraph attributes: the rest.
enum TextAttr : std::uint32_t {
    kTextAttrPointSize = 0x1b01,
    kTextAttrLeading = 0x1b02,      // a negative value: automatic (1.2 x size)
    kTextAttrFont = 0x1b03,         // kept, not measured
    kTextAttrFontStyle = 0x1b04,    // kept, not measured
    kTextAttrFillSwatch = 0x1b07,   // a swatch name
    kTextAttrLeftIndent = 0x1b16,
    kTextAttrRightIndent = 0x1b18,
    kTextAttrFirstLineIndent = 0x1b17,
    kTextAttrSpaceBefore = 0x1b19,
    kTextAttrSpaceAfter = 0x1b1a,
    kTextAttrAlignment = 0x1b1b,    // TextAlignment
    kTextAttrStart = 0x1b1c,        // ParagraphStart
    kTextAttrTabStops = 0x1b29,     // positions, from the column's left edge
    kTextAttrIndentFlag = 0x1a401,  // a paragraph flag, kept for the plug-ins
};
enum TextAlignment : std::int32_t { kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2, kAlignJustify = 3 };
enum ParagraphStart : std::int32_t { kStartAnywhere = 0, kStartNextColumn = 1, kStartNextFrame = 2, kStartNextPage = 3 };

namespace textimpl {
enum : std::uint32_t {
    kTextModelImpl = 0x11000,
    kStoryLockImpl,
    kStoryXMLReferenceImpl,
    kFrameListImpl,
    kMultiColumnImpl,
    kColumnImpl,
    kInlineDataImpl,
    kOwnedItemImpl,
    kInlineHierarchyImpl,
    kInlineTransformImpl,
    kStyleInfoImpl,
    kStyleTableImpl,
    kSwatchImpl,
    kFillDataImpl,
    kFrameLockImpl,
    kItemXMLReferenceImpl,
    kXMLElementImpl,
    kXMLTagImpl,
    kXMLTagListImpl,
    kDocXMLImpl,
    kTextCmdImpl,
    kTextCmdDataImpl,
    kRangeDataImpl,
    kXMLCmdImpl,
    kXMLCmdDataImpl,
    kTextTargetImpl,
    kParaStyleSuiteImpl,
    kGlobalRecomposeImpl,
    kTextModelCmdsImpl,
    kXMLUtilsImpl,
    kXMLElementCmdsImpl,
    kXMLAttributeCmdsImpl,
    kPageItemTypeUtilsImpl,
    kPathUtilsImpl,
    kGeometryFacadeImpl,
    kLayerUtilsImpl,
    kPageTypeUtilsImpl,
    kSwatchUtilsImpl,
    kSwatchCmdsImpl,
    kTextLayoutUtilsImpl,
    kTextIntDataImpl,
    kTextUIDDataImpl,
    kDataExchangeHandlerImpl,
};
}  // namespace textimpl

}  // namespace host
