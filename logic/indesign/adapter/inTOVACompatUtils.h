// One place for the host calls whose form differs between host versions:
// string building, the session, coordinate spaces and transforms, and the
// paragraph style lookup by name or style-group path.
#pragma once

#include <string>

#include "host/Types.h"

namespace host {
class IPMUnknown;
class PMString;
class WideString;
enum class CoordinateSpace : std::int32_t;
}  // namespace host

namespace inTOVACompatUtils {

host::WideString toWideString(const std::wstring& text);
host::IPMUnknown* getExecutionContextSession();

host::CoordinateSpace pasteboardCoordinates();
host::CoordinateSpace innerCoordinates();
// The bounds kind of the host's set-bounding-box commands.
int32_t boundsKind();
// The content type of an XML content reference that marks placed page item content.
int32_t contentItemType();

// In place, between the item's inner, parent and pasteboard coordinates.
void TransformInnerRectToPasteboard(const host::IPMUnknown* item, host::PMRect& rect);
void TransformInnerPointToPasteboard(const host::IPMUnknown* item, host::PMPoint& point);
void TransformInnerRectToParent(const host::IPMUnknown* item, host::PMRect& rect);
void TransformPasteboardRectToInner(const host::IPMUnknown* item, host::PMRect& rect);
void TransformPasteboardPointToInner(const host::IPMUnknown* item, host::PMPoint& point);
void TransformPasteboardRectToParent(const host::IPMUnknown* item, host::PMRect& rect);

// The paragraph style named by its plain name or by its group path with ":"
// between the groups; the first match in the document's order wins.
// kInvalidUID when none matches.
host::UID getParaStyleUID(const host::IPMUnknown* document, const host::PMString& name);
host::UID getDefaultParaStyleUID(const host::IPMUnknown* document);

}  // namespace inTOVACompatUtils
