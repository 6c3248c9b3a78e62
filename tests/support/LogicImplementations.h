/*
 * Two constant tables pair a numeric id with a name, one for implementations and one for classes,
 * both with the same row type. Ids are unique within a table but not across the two: 0xa7a01 is
 * inTOVALogicCmd in the first and kinTOVASetPageItemDataCmdBoss in the second, so a lookup must
 * know which table it is for. Rows stand in listing order, not sorted by id or name.
 */
#pragma once
// What quillon-logic registers with the host: its implementations and the
// classes it defines, in the order the plug-in lists its implementations.
// The plug-in's load and the logic registry's entry are both held to it.

#include <cstdint>

namespace testsupport {

// name points at a string literal, so it lives as long as the program and is never freed.
struct RegisteredName {
    std::uint32_t id;
    const char* name;
};

// Order is part of the data: 0xa7a14 comes before 0xa7a01, so sorting the rows would change what a
// comparison by position sees. The ids skip 0xa7a15 and 0xa7a16.
inline constexpr RegisteredName kLogicImplementations[] = {
    {0xa7a14, "inTOVALogicAdornment"},
    {0xa7a01, "inTOVALogicCmd"},
    {0xa7a0a, "inTOVALogicCmdScriptProvider"},
    {0xa7a18, "inTOVALogicDeleteFileCmd"},
    {0xa7a0c, "inTOVALogicDocCmd"},
    {0xa7a0e, "inTOVALogicDocScriptProvider"},
    {0xa7a0b, "inTOVALogicErrorStringService"},
    {0xa7a12, "inTOVALogicStartupShutdown"},
    {0xa7a17, "inTOVALogicDocResponder"},
    {0xa7a1c, "inTOVALogicResponder"},
    {0xa7a1b, "inTOVALogicServiceProvider"},
    {0xa7a1a, "inTOVALogicPageItemDataHolderScriptProvider"},
    {0xa7a09, "inTOVALogicPageItemScriptProvider"},
    {0xa7a13, "inTOVALogicPageScriptProvider"},
    {0xa7a10, "inTOVALogicAppPersistData"},
    {0xa7a0d, "inTOVALogicDocPersistData"},
    {0xa7a02, "inTOVAPageItemData"},
    {0xa7a04, "inTOVAPageItemDataPersist"},
    {0xa7a1d, "inTOVALogicPlaceDataHolderPersist"},
    {0xa7a1e, "inTOVALogicPlaceDataHolder"},
    {0xa7a19, "inTOVALogicScriptEventProvider"},
    {0xa7a05, "inTOVAPlaceData"},
    {0xa7a11, "inTOVASetAppDataCmd"},
    {0xa7a0f, "inTOVASetDocDataCmd"},
    {0xa7a03, "inTOVASetPageItemDataCmd"},
    {0xa7a1f, "inTOVALogicSetPlaceDataHolderCmd"},
    {0xa7a08, "inTOVASetTTExportPrefsCmd"},
    {0xa7a07, "inTOVATextImportData"},
    {0xa7a06, "inTOVATextImportCmd"},
};

// The ids form two groups, 0xa7a01 to 0xa7a13 with gaps and 0xa7a30 to 0xa7a35 without.
inline constexpr RegisteredName kLogicClasses[] = {
    {0xa7a0c, "kinTOVALogicAdornmentBoss"},
    {0xa7a0f, "kinTOVALogicDeleteFileCmdBoss"},
    {0xa7a0b, "kinTOVALogicErrorStringServiceBoss"},
    {0xa7a10, "kinTOVALogicStartupShutdownBoss"},
    {0xa7a11, "kinTOVALogicDocResponderBoss"},
    {0xa7a12, "kinTOVALogicResponderBoss"},
    {0xa7a09, "kinTOVASetAppDataCmdBoss"},
    {0xa7a08, "kinTOVASetDocDataCmdBoss"},
    {0xa7a01, "kinTOVASetPageItemDataCmdBoss"},
    {0xa7a13, "kinTOVALogicSetPlaceDataHolderCmdBoss"},
    {0xa7a30, "kinTOVALogicCmdScriptProviderBoss"},
    {0xa7a31, "kinTOVALogicDocScriptProviderBoss"},
    {0xa7a32, "kinTOVALogicPageItemScriptProviderBoss"},
    {0xa7a33, "kinTOVALogicPageScriptProviderBoss"},
    {0xa7a34, "kinTOVALogicScriptEventProviderBoss"},
    {0xa7a35, "kinTOVALogicPageItemDataHolderScriptProviderBoss"},
    {0xa7a03, "kinTOVASetTTExportPrefsCmdBoss"},
    {0xa7a02, "kinTOVATextImportCmdBoss"},
};

}  // namespace testsupport
