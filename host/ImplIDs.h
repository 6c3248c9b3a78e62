// Implementation IDs of the host's own implementations, shared by the
// host's sources (plug-ins use IDs of their own prefixes).
#pragma once

#include <cstdint>

namespace host::impl {

enum : std::uint32_t {
    kHierarchyImpl = 0x10001,
    kGeometryImpl,
    kContainerGeometryImpl,
    kTransformImpl,
    kLockPositionImpl,
    kGraphicFrameDataImpl,
    kSpreadListImpl,
    kMasterSpreadListImpl,
    kLayerListImpl,
    kDocumentLayerImpl,
    kSpreadLayerImpl,
    kSpreadImpl,
    kMasterSpreadImpl,
    kMasterPageImpl,
    kMarginsImpl,
    kColumnsImpl,
    kPagePrefsImpl,
    kPageListImpl,
    kSectionListImpl,
    kAppearanceListImpl,
    kBehaviorDataImpl,
    kSysFileDataImpl,
};

inline constexpr std::uint32_t kDocumentImpl = 0x10300;
inline constexpr std::uint32_t kDocumentLogImpl = 0x10310;

}  // namespace host::impl
