// Numbers of the host's tagged text (import and export providers, export
// settings) and hyperlinks. Where the plug-ins address a host object by
// number the number is theirs (the import provider); the rest take numbers
// of a block of their own (0x5600 up, implementations 0x11600 up).
#pragma once

#include "host/IDs.h"

#include <cstdint>

namespace host {

// Interfaces.
inline constexpr PMIID kImportProviderIID{0x7301};
inline constexpr PMIID kExportProviderIID{0x5600};
inline constexpr PMIID kTaggedTextExportPrefsIID{0x5601};  // on the application workspace
inline constexpr PMIID kHyperlinkTableIID{0x5602};          // on a document
inline constexpr PMIID kHyperlinkIID{0x5603};
inline constexpr PMIID kHyperlinkDestinationIID{0x5604};
inline constexpr PMIID kTaggedTextImportCmdDataIID{0x5605};

// Classes.
inline constexpr ClassID kTaggedTextImportProviderBoss{0x8A01};
inline constexpr ClassID kTaggedTextExportProviderBoss{0x5600};
inline constexpr ClassID kHyperlinkBoss{0x5601};
inline constexpr ClassID kHyperlinkURLDestinationBoss{0x5602};
inline constexpr ClassID kTaggedTextImportCmdBoss{0x5603};  // the provider's own work, one undo step

// The character attribute that puts a character into a hyperlink's text:
// the hyperlink's UID as a number.
inline constexpr std::uint32_t kTextAttrHyperlink = 0x5610;

namespace taggedimpl {
enum : std::uint32_t {
    kImportProviderImpl = 0x11600,
    kExportProviderImpl,
    kExportPrefsImpl,
    kHyperlinkTableImpl,
    kHyperlinkImpl,
    kHyperlinkDestinationImpl,
    kImportCmdImpl,
    kImportCmdDataImpl,
};
}  // namespace taggedimpl

}  // namespace host
