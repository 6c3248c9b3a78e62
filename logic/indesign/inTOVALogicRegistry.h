// The logic plug-in's implementations and the host classes that carry them.
// Each implementation registers itself from its own source; this links them
// all in and declares which classes carry which.
#pragma once

namespace inTOVALogicRegistry {
// Makes sure every implementation and class definition of the plug-in is
// registered (a linker keeps a unit only when something refers to it).
void ensureRegistered();
}  // namespace inTOVALogicRegistry
