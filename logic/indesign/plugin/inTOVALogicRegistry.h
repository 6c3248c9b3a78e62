// The logic plug-in's implementations and the host classes that carry them.
// They are registered here, by an explicit call, and not from each unit's
// static initialisers: a program linking the library leaves out every unit
// it does not refer to, and its registrations would go with it, differently
// from one build configuration to the next.
#pragma once

namespace inTOVALogicRegistry {
// Registers every implementation, class definition, service and name of the
// plug-in, once a process; the plug-in's entry and every program that uses
// the plug-in's objects without loading it call it.
void ensureRegistered();

// What each unit registers, called by ensureRegistered in this order (the
// order in which the plug-in lists its implementations).
void registerAdornment();
void registerLogicCmd();
void registerCmdScriptProvider();
void registerDeleteFileCmd();
void registerLogicDocCmd();
void registerDocScriptProvider();
void registerErrorStringService();
void registerLifecycle();
void registerPageItemDataHolderScriptProvider();
void registerPageScriptProviders();
void registerPersistData();
void registerPlaceDataHolder();
void registerScriptEventProvider();
void registerPlaceData();
void registerScriptResources();
void registerSetDataCmds();
void registerTaggedTextExport();
void registerTextImportCmd();
}  // namespace inTOVALogicRegistry
