// Interface, class and implementation numbers of the host's tables. Where
// the plug-ins address a table object by number, the number is theirs; the
// rest take numbers of a block of their own (0x5700 up, implementations
// 0x11700 up).
#pragma once

#include "host/IDs.h"

#include <cstdint>

namespace host {

// Interfaces.
inline constexpr PMIID kTableModelIID{46598};
inline constexpr PMIID kTableFrameIID{46638};
inline constexpr PMIID kTableTextContainerIID{46671};
inline constexpr PMIID kTableLayoutIID{46687};
inline constexpr PMIID kTableGeometryIID{0x5701};
inline constexpr PMIID kTableCommandsIID{0x5702};
inline constexpr PMIID kTableListIID{0x5703};        // on a story: its tables
inline constexpr PMIID kTableUtilsIID{0x5704};       // on the utils object
inline constexpr PMIID kTableCmdDataIID{0x5705};
inline constexpr PMIID kTableStyleListIID{0x5706};   // on a document's workspace

// Classes.
inline constexpr ClassID kTableModelBoss{46600};
inline constexpr ClassID kTableFrameBoss{46673};
inline constexpr ClassID kTableStyleBoss{0x5700};
// The solid stroke type, the default of table strokes and a stroke type list.
inline constexpr ClassID kSolidStrokeType{0x5A29};

// Table command classes.
inline constexpr ClassID kInsertTableCmdBoss{0x5710};
inline constexpr ClassID kDeleteTableCmdBoss{0x5711};
inline constexpr ClassID kInsertRowsCmdBoss{0x5712};
inline constexpr ClassID kInsertColumnsCmdBoss{0x5713};
inline constexpr ClassID kDeleteRowsCmdBoss{0x5714};
inline constexpr ClassID kDeleteColumnsCmdBoss{0x5715};
inline constexpr ClassID kResizeRowsCmdBoss{0x5716};
inline constexpr ClassID kResizeColumnsCmdBoss{0x5717};
inline constexpr ClassID kMergeCellsCmdBoss{0x5718};
inline constexpr ClassID kSetHeaderRowsCmdBoss{0x5719};
inline constexpr ClassID kSetFooterRowsCmdBoss{0x571A};
inline constexpr ClassID kApplyRowAttrsCmdBoss{0x571B};
inline constexpr ClassID kApplyCellAttrsCmdBoss{0x571C};
inline constexpr ClassID kApplyCellStrokeCmdBoss{0x571D};
inline constexpr ClassID kApplyTableAttrsCmdBoss{0x571E};
inline constexpr ClassID kTagTableCmdBoss{0x571F};
inline constexpr ClassID kCreateTableStyleCmdBoss{0x5720};

namespace tableimpl {
enum : std::uint32_t {
    kTableModelImpl = 0x11700,
    kTableTextContainerImpl,
    kTableLayoutImpl,
    kTableGeometryImpl,
    kTableCommandsImpl,
    kTableXMLReferenceImpl,
    kTableListImpl,
    kTableUtilsImpl,
    kTableFrameImpl,
    kTableFrameOwnedItemImpl,
    kTableCmdImpl,
    kTableCmdDataImpl,
    kTableStyleListImpl,
};
}  // namespace tableimpl

}  // namespace host
