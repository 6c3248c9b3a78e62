// The stand-in host's own interface, class and service numbers. Where the
// plug-ins address a host object by number, the number is the one they use.
#pragma once

#include "host/IDs.h"

namespace host {

// Interfaces.
inline constexpr PMIID kCommandIID{0x2000};
// Interface numbers need to be unique among interfaces only. 772 is both kNewLayerCmdDataIID here
// and kNewLayerCmdBoss below; PMIID and ClassID are separate types with explicit constructors, so
// the compiler refuses one in place of the other. Zero is out, as isValid() rejects it.
inline constexpr PMIID kLayerListIID{769};
inline constexpr PMIID kDocumentLayerIID{770};
inline constexpr PMIID kSpreadLayerIID{771};
inline constexpr PMIID kNewLayerCmdDataIID{772};
inline constexpr PMIID kSpreadListIID{1281};
inline constexpr PMIID kSpreadIID{1282};
inline constexpr PMIID kPageCmdDataIID{1284};
inline constexpr PMIID kSetPageSizeCmdDataIID{1294};
inline constexpr PMIID kPageColumnsCmdDataIID{1297};
inline constexpr PMIID kMarginsIID{1299};
inline constexpr PMIID kColumnsIID{1300};
inline constexpr PMIID kPagePrefsIID{1301};
inline constexpr PMIID kNewSpreadCmdDataIID{1302};
inline constexpr PMIID kPageListIID{1324};
inline constexpr PMIID kIntDataIID{1328};
inline constexpr PMIID kApplyMasterCmdDataIID{1331};
inline constexpr PMIID kDocumentIID{3586};
inline constexpr PMIID kBoolDataIID{4099};
inline constexpr PMIID kUIDDataIID{4100};
inline constexpr PMIID kStringDataIID{4103};
inline constexpr PMIID kMasterSpreadListIID{5121};
inline constexpr PMIID kMasterSpreadIID{5122};
inline constexpr PMIID kMasterPageIID{5127};
inline constexpr PMIID kGeometryIID{5832};
inline constexpr PMIID kGraphicFrameDataIID{5837};
inline constexpr PMIID kHierarchyIID{11268};
inline constexpr PMIID kTransformIID{11269};
inline constexpr PMIID kLockPositionIID{11289};
inline constexpr PMIID kBoundingBoxCmdDataIID{11293};
inline constexpr PMIID kTransformCmdDataIID{11304};
inline constexpr PMIID kSectionIID{19457};
inline constexpr PMIID kSectionListIID{19458};
inline constexpr PMIID kSectionCmdDataIID{19459};
inline constexpr PMIID kOpenFileCmdDataIID{29451};
inline constexpr PMIID kSaveFileCmdDataIID{29452};
inline constexpr PMIID kNewDocCmdDataIID{29453};
inline constexpr PMIID kNewPageItemCmdDataIID{29454};
inline constexpr PMIID kArrangeCmdDataIID{29455};
// Interactive.cpp asks an object for this interface to turn a state ID into its name, and to find
// the state item that copied items go under.
inline constexpr PMIID kAppearanceListIID{83215};
// Sits on two classes, kBehaviorBoss and kNewBehaviorCmdBoss, with one implementation, so the
// command can hand its data to the new object by a plain Get and Set. The nearby 87553 and 87557
// are taken in Interactive.h.
inline constexpr PMIID kBehaviorDataIID{87559};
// Written in hexadecimal but part of the same number range as the decimal IDs: 0x1E00 is 7680.
inline constexpr PMIID kStartupShutdownIID{0x1E00};
inline constexpr PMIID kResponderIID{0x1E01};
inline constexpr PMIID kServerSessionIID{121855};  // the session has it only in server mode
inline constexpr PMIID kApplicationIID{0x1E02};

// Classes.
inline constexpr ClassID kSessionBoss{0x100};
// Utility interfaces are hung on this class by add-in registrations; Interactive.cpp adds
// kAppearanceItemFacadeIID and kArrangeUtilsIID. Each needs an interface ID of its own.
inline constexpr ClassID kUtilsBoss{0x101};
inline constexpr ClassID kWorkspaceBoss{0x102};      // the application workspace
inline constexpr ClassID kDocWorkspaceBoss{0x103};   // a document's workspace
inline constexpr ClassID kDocBoss{0xE01};
inline constexpr ClassID kDocumentLayerBoss{0x301};
inline constexpr ClassID kSpreadLayerBoss{0x302};
// Hexadecimal here and decimal among the commands hide one shared range: 0x501 is 1281, 0x503 is
// 1283 and 0x504 is 1284, while kSetPageSizeCmdBoss takes 1282 between them. Compare a new class
// number in both notations.
inline constexpr ClassID kSpreadBoss{0x501};
inline constexpr ClassID kMasterPagesBoss{0x504};    // a master spread
inline constexpr ClassID kPageBoss{0x503};
inline constexpr ClassID kPageItemBoss{0x6200};      // base of every page item
inline constexpr ClassID kSplineItemBoss{0x6201};    // a frame
inline constexpr ClassID kGroupItemBoss{0x6202};
inline constexpr ClassID kMultiStateObjectBoss{0x6203};
// The behaviour commands know a button by the IBehaviorList that Interactive.cpp adds to this
// class, not by this number.
inline constexpr ClassID kButtonBoss{0x6204};
inline constexpr ClassID kAppearanceItemBoss{83212};  // one state of a button or multi-state object

// Command classes.
inline constexpr ClassID kNewLayerCmdBoss{772};
// Commands are classes too, so their numbers must differ from the object classes above and from
// those in Interactive.h, such as 4120 for kCommandSequenceCmdBoss.
inline constexpr ClassID kShowLayerCmdBoss{776};
inline constexpr ClassID kSetLayerNameCmdBoss{777};
inline constexpr ClassID kMoveToLayerCmdBoss{778};
inline constexpr ClassID kDeleteLayerCmdBoss{779};
inline constexpr ClassID kLockLayerCmdBoss{780};
inline constexpr ClassID kDuplicateLayerCmdBoss{792};
inline constexpr ClassID kSetPageSizeCmdBoss{1282};
inline constexpr ClassID kNewSpreadCmdBoss{1285};
inline constexpr ClassID kDeleteSpreadCmdBoss{1286};
inline constexpr ClassID kNewPageCmdBoss{1288};
inline constexpr ClassID kDeletePageCmdBoss{1289};
inline constexpr ClassID kSetPageColumnsCmdBoss{1293};
inline constexpr ClassID kSetPageMarginsCmdBoss{1296};
inline constexpr ClassID kDuplicateSpreadCmdBoss{1322};
inline constexpr ClassID kApplyMasterCmdBoss{1330};
inline constexpr ClassID kMovePageCmdBoss{1340};
inline constexpr ClassID kDuplicatePageCmdBoss{1342};
// The list is not in strict numeric order (1341 follows 1342), so search all of it before taking a
// number that looks free.
inline constexpr ClassID kMoveSpreadCmdBoss{1341};
inline constexpr ClassID kMoveToSpreadCmdBoss{1345};
inline constexpr ClassID kNewMasterSpreadCmdBoss{1350};
inline constexpr ClassID kOpenDocCmdBoss{3589};
inline constexpr ClassID kNewDocCmdBoss{3590};
inline constexpr ClassID kCloseDocCmdBoss{3591};
inline constexpr ClassID kSaveDocCmdBoss{3592};
inline constexpr ClassID kSaveAsDocCmdBoss{3593};
inline constexpr ClassID kSaveACopyCmdBoss{3594};
inline constexpr ClassID kDeleteCmdBoss{3842};
inline constexpr ClassID kCopyPageItemsCmdBoss{3852};
inline constexpr ClassID kNewPageItemCmdBoss{3860};
inline constexpr ClassID kGroupCmdBoss{3861};
inline constexpr ClassID kUngroupCmdBoss{3862};
inline constexpr ClassID kArrangeCmdBoss{3863};
inline constexpr ClassID kLockPositionCmdBoss{3864};
inline constexpr ClassID kNewMultiStateCmdBoss{3865};
inline constexpr ClassID kAddStateCmdBoss{3866};
inline constexpr ClassID kSetActiveStateCmdBoss{3867};
inline constexpr ClassID kNewButtonCmdBoss{3868};
inline constexpr ClassID kSetBehaviorCmdBoss{87582};
inline constexpr ClassID kSetBoundingBoxCmdBoss{11302};
inline constexpr ClassID kTransformCmdBoss{11332};
inline constexpr ClassID kModifySectionCmdBoss{19460};
inline constexpr ClassID kNewSectionCmdBoss{19461};
inline constexpr ClassID kDeleteSectionCmdBoss{19462};

// Services.
inline constexpr std::uint32_t kStartupShutdownService = 0xE00;
// Service numbers are plain integers, not a TypedID, so the compiler does not notice one swapped
// for another or for some unrelated count.
inline constexpr std::uint32_t kDuringOpenDocSignalResponderService = 0xE0E;
inline constexpr std::uint32_t kAfterOpenDocSignalResponderService = 0xE0F;
inline constexpr std::uint32_t kAfterNewDocSignalResponderService = 0xE0C;
inline constexpr std::uint32_t kBeforeCloseDocSignalResponderService = 0xE19;
inline constexpr std::uint32_t kLayoutWindowOpenedSignalResponderService = 0x1D005;

}  // namespace host
