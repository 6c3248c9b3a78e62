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
    const std::wstring wanted = PMStringToWString(name);
    logMessageInCategory(DTP_POS, kLogFinest, kCategory, "Searching for %ls\n", wanted.c_str());
    host::InterfacePtr<host::IStyleTable> styles = styleTableOf(document);
    if (!styles) {
        logSoftwareAssert(DTP_POS, "paraStyleGroupManager");
        return host::kInvalidUID;
    }
    host::IDataBase* db = host::GetUIDRef(document).GetDataBase();
    // A search passes many styles: the trace level is asked once, not per style.
    const bool trace = dtpLog::getInstance().isLevelEnabled(kLogFinest, kCategory);
    for (host::UID uid : styles->GetStyles(host::StyleKind::kParagraph)) {
        host::InterfacePtr<host::IStyleInfo> info(db, uid);
        if (!info) {
            logSoftwareAssert(DTP_POS, "styleInfo");
            return host::kInvalidUID;
        }
        // The host keeps a style's group path in front of its name.
        const std::wstring path = PMStringToWString(info->GetName());
        const size_t last = path.rfind(kStyleGroupSeparator);
        const std::wstring_view plain =
            last == std::wstring::npos ? std::wstring_view(path) : std::wstring_view(path).substr(last + 1);
        if (plain == wanted || path == wanted)
            return uid;
        if (last != std::wstring::npos) {
            std::wstring colons = path;
            for (wchar_t& c : colons)
                if (c == kStyleGroupSeparator)
                    c = L':';
            if (colons == wanted) {
                logMessageInCategory(DTP_POS, kLogFinest, kCategory,
                                     "Match found for style after replacing InDesign Style Group path separator: "
                                     "%ls\n",
                                     colons.c_str());
                return uid;
            }
        }
        if (trace)
            logMessageInCategory(DTP_POS, kLogFinest, kCategory, "doesn't match style name %ls, path %ls\n",
                                 std::wstring(plain).c_str(), path.c_str());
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
