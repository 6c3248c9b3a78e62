/*
 * Answers five graphics operations by failing: each ignores its context argument and returns what
 * Fail gives for kFailure.
 */
#include "host/graphics/GraphicsPrivate.h"
namespace host::graphics {
bool DoAddAdornment(GCtx&) { return Fail(kFailure, "todo"); }
bool DoRemoveAdornment(GCtx&) { return Fail(kFailure, "todo"); }
bool DoAddPDFPreset(GCtx&) { return Fail(kFailure, "todo"); }
bool DoPDFExport(GCtx&) { return Fail(kFailure, "todo"); }
bool DoImportXML(GCtx&) { return Fail(kFailure, "todo"); }
}
