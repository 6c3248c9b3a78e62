#include "logic/indesign/adapter/inTOVACompatUtils.h"

#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/Session.h"
#include "host/Strings.h"
#include "host/text/Text.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"

#include <string>
#include <string_view>

namespace {

constexpr wchar_t kStyleGroupSeparator = 0xE00B;
constexpr const char* kCategory = "inTOVACompatUtils";

host::InterfacePtr<host::IStyleTable> styleTableOf(const host::IPMUnknown* document)
{
    if (!document)
        return host::InterfacePtr<host::IStyleTable>();
    return host::TextUtils::QueryStyleTable(host::GetUIDRef(document).GetDataBase());
}

// A host text's units up to its first NUL, as the wide conversion reads them.
std::u16string_view unitsOf(const host::PMString& text)
{
    const std::u16string_view units(text.GetWideString().Units());
    return units.substr(0, units.find(u'\0'));
}

// Whether the units decode strictly, every surrogate in a pair: then a name
// and its wide form match the same names unit for unit.
bool decodesStrictly(std::u16string_view units)
{
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 == units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
                return false;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

enum class StyleMatch { kNone, kName, kColonPath };

// A style matches by its plain name, by its whole path, or by the path with
// the group separator written as ':'.
StyleMatch matchStyle(std::u16string_view path, std::u16string_view wanted)
{
    const char16_t separator = static_cast<char16_t>(kStyleGroupSeparator);
    const size_t last = path.rfind(separator);
    const std::u16string_view plain = last == path.npos ? path : path.substr(last + 1);
    if (plain == wanted || path == wanted)
        return StyleMatch::kName;
    if (last == path.npos || path.size() != wanted.size())
        return StyleMatch::kNone;
    for (size_t i = 0; i < path.size(); ++i)
        if ((path[i] == separator ? u':' : path[i]) != wanted[i])
            return StyleMatch::kNone;
    return StyleMatch::kColonPath;
}

void reportColonMatch(const std::wstring& wanted)
{
    logMessageInCategory(DTP_POS, kLogFinest, kCategory,
                         "Match found for style after replacing InDesign Style Group path separator: "
                         "%ls\n",
                         wanted.c_str());
}

}  // namespace

namespace inTOVACompatUtils {

host::WideString toWideString(const std::wstring& text)
{
    return WStringToWideString(text);
}

host::IPMUnknown* getExecutionContextSession()
{
    return host::GetExecutionContextSession();
}

host::CoordinateSpace pasteboardCoordinates()
{
    return host::CoordinateSpace::kPasteboard;
}

host::CoordinateSpace innerCoordinates()
{
    return host::CoordinateSpace::kInner;
}

int32_t boundsKind()
{
    return 1;
}

int32_t contentItemType()
{
    return 1;
}

void TransformInnerRectToPasteboard(const host::IPMUnknown* item, host::PMRect& rect)
{
    host::Geometry::TransformInnerRectToPasteboard(host::GetUIDRef(item), rect);
}

void TransformInnerPointToPasteboard(const host::IPMUnknown* item, host::PMPoint& point)
{
    host::Geometry::TransformInnerPointToPasteboard(host::GetUIDRef(item), point);
}

void TransformInnerRectToParent(const host::IPMUnknown* item, host::PMRect& rect)
{
    host::Geometry::TransformInnerRectToParent(host::GetUIDRef(item), rect);
}

void TransformPasteboardRectToInner(const host::IPMUnknown* item, host::PMRect& rect)
{
    host::Geometry::TransformPasteboardRectToInner(host::GetUIDRef(item), rect);
}

void TransformPasteboardPointToInner(const host::IPMUnknown* item, host::PMPoint& point)
{
    host::Geometry::TransformPasteboardPointToInner(host::GetUIDRef(item), point);
}

void TransformPasteboardRectToParent(const host::IPMUnknown* item, host::PMRect& rect)
{
    host::Geometry::TransformPasteboardRectToParent(host::GetUIDRef(item), rect);
}

host::UID getParaStyleUID(const host::IPMUnknown* document, const host::PMString& name)
{
    // A search passes many styles: the trace level is asked once, not per style.
    const bool trace = dtpLog::getInstance().isLevelEnabled(kLogFinest, kCategory);
    // Names are compared as the host keeps them. The wide form is made only
    // for the trace, or for a name that does not decode: its conversion
    // reports it, and it is searched for as the empty text it becomes.
    const bool nameDecodes = decodesStrictly(unitsOf(name));
    const std::wstring wanted = trace || !nameDecodes ? PMStringToWString(name) : std::wstring();
    const std::u16string_view wanted16 = nameDecodes ? unitsOf(name) : std::u16string_view();
    logMessageInCategory(DTP_POS, kLogFinest, kCategory, "Searching for %ls\n", wanted.c_str());
    host::InterfacePtr<host::IStyleTable> styles = styleTableOf(document);
    if (!styles) {
        logSoftwareAssert(DTP_POS, "paraStyleGroupManager");
        return host::kInvalidUID;
    }
    host::IDataBase* db = host::GetUIDRef(document).GetDataBase();
    // Untraced, the table names the few styles that may match, in its order:
    // a walk over every style for each name looked up cost the square of the
    // styles when many were made. Traced, or with a style gone or oddly
    // named, the walk reports each style as before.
    bool plain = false;
    std::vector<host::UID> candidates;
    if (!trace && nameDecodes)
        candidates = styles->FindStylesByPath(host::StyleKind::kParagraph,
                                              host::PMString(host::WideString(std::u16string(wanted16))), &plain);
    if (plain) {
        for (host::UID uid : candidates) {
            host::InterfacePtr<host::IStyleInfo> info(db, uid);
            const host::PMString styleName = info ? info->GetName() : host::PMString();
            const StyleMatch match = info ? matchStyle(unitsOf(styleName), wanted16) : StyleMatch::kNone;
            if (match == StyleMatch::kName)
                return uid;
            if (match == StyleMatch::kColonPath) {
                reportColonMatch(wanted);
                return uid;
            }
        }
        return host::kInvalidUID;
    }
    for (host::UID uid : styles->GetStyles(host::StyleKind::kParagraph)) {
        host::InterfacePtr<host::IStyleInfo> info(db, uid);
        if (!info) {
            logSoftwareAssert(DTP_POS, "styleInfo");
            return host::kInvalidUID;
        }
        // The host keeps a style's group path in front of its name.
        const host::PMString styleName = info->GetName();
        const std::u16string_view units = unitsOf(styleName);
        const bool strict = decodesStrictly(units);
        // A name that does not decode is reported by its conversion and then
        // compared as the empty text it becomes.
        const std::wstring converted = strict && !trace ? std::wstring() : PMStringToWString(styleName);
        const StyleMatch match = matchStyle(strict ? units : std::u16string_view(), wanted16);
        if (match == StyleMatch::kName)
            return uid;
        if (match == StyleMatch::kColonPath) {
            reportColonMatch(wanted);
            return uid;
        }
        if (trace) {
            const size_t last = converted.rfind(kStyleGroupSeparator);
            const std::wstring plain = last == std::wstring::npos ? converted : converted.substr(last + 1);
            logMessageInCategory(DTP_POS, kLogFinest, kCategory, "doesn't match style name %ls, path %ls\n",
                                 plain.c_str(), converted.c_str());
        }
    }
    return host::kInvalidUID;
}

host::UID getDefaultParaStyleUID(const host::IPMUnknown* document)
{
    host::InterfacePtr<host::IStyleTable> styles = styleTableOf(document);
    if (!styles) {
        logSoftwareAssert(DTP_POS, "paraStyleNameTable");
        return host::kInvalidUID;
    }
    return styles->GetDefaultParaStyleUID();
}

}  // namespace inTOVACompatUtils
