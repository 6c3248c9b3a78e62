/*
 * Turns one placement into script text in a single pass over a wide string stream. The connection
 * comes from the database interface, the version and object from the place data, and the page
 * figures from the destination's helper. Each string taken from them passes through the escaper
 * that fits where it lands: a script literal, an XML attribute inside a literal, or a file name
 * inside one. writePlaceScript builds the text anew on each call and hands it to the log.
 */
#include "logic/placement/dtpPlaceScript.h"

#include "logic/core/dtpDataFolders.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/place/dtpPagePlaceData.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/placement/dtpPlaceHandler.h"
#include "logic/server/dtpDBInterface.h"

#include <cstdio>
#include <sstream>

namespace {

// Inside a JavaScript string literal between double quotes: server values may
// hold quotes, backslashes and line breaks that would end the literal.
std::wstring js(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        // The backslash must be doubled along with the quotes: a value ending in one would
        // otherwise escape the closing quote of the literal. The scan reads the input and appends
        // to a separate string, so an added backslash is not escaped again.
        switch (c) {
        case L'\\': out += L"\\\\"; break;
        case L'"': out += L"\\\""; break;
        case L'\'': out += L"\\'"; break;
        case L'\n': out += L"\\n"; break;
        case L'\r': out += L"\\r"; break;
        case L'\t': out += L"\\t"; break;
        default:
            // U+2028 and U+2029 count as line ends in older JavaScript and would break a literal
            // just as a newline does. The named escapes above have already taken newline, return
            // and tab.
            if (c < 0x20 || c == 0x2028 || c == 0x2029 || c == 0x7F) {
                wchar_t escaped[8];
                std::swprintf(escaped, 8, L"\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out;
}

// An XML attribute value inside a JavaScript string.
std::wstring xmlAttr(const std::wstring& text) { return js(dtpXMLElement::escape(text)); }

// Server IDs are made file-name safe: one with "/" or ".." would save the
// trace document outside the "tmp" folder, or under a path that cannot exist.
std::wstring fileNamePart(const std::wstring& text) { return js(makeValidFileName(text)); }

}  // namespace

std::wstring buildPlaceScript(dtpDocument& destination, const dtpPlaceData& placeData) {
    const dtpDBConnection& connection = dtpDBInterface::instance().getCurrentConnection();
    dtpDocumentHelper* helper = destination.getDocumentHelper();
    dtpPagePlaceData columns;
    // The page is found from the place position, so the script mounts on the page that the point
    // falls on. This index counts from zero, unlike the page numbers below.
    destination.getColumnData(columns, placeData.fPlaceX, placeData.fPlaceY, false);
    const auto pageIndex = static_cast<std::int32_t>(columns.fPageIndex);
    // The number of the first page becomes the section start in the script, while the number of
    // the target page only goes into the file name. With a first page numbered 12, the script sets
    // pageNumberStart to 12. A destination without a helper yields zero for all three figures.
    const std::int32_t firstNumber = helper ? helper->getPageNumber(0) : 0;
    const std::int32_t pageCount = helper ? helper->getNumPages() : 0;
    const std::int32_t pageNumber = helper ? helper->getPageNumber(pageIndex) : 0;
    // With several layer versions the first one decides which server document the script opens;
    // the rest only appear in the command below.
    const dtpVersionDetail& version =
        placeData.fLayerVersions.empty() ? placeData.fVersion : placeData.fLayerVersions.front();
    const dtpTOVAObjectRef& object = placeData.getCurrentPlaceItem().fObject;

    std::wostringstream s;
    s << L"var result = null;\n"
      << L"if (app.tovaLogicPlugin.connectToDatabase(\"" << js(connection.server) << L"\", \"" << js(connection.user)
      << L"\", \"*PASSWORD*\", \"" << js(connection.proxyServer) << L"\", " << connection.proxyPort << L", \""
      << js(connection.proxyUser) << L"\", \"*ProxyPassword*\")) {\n"
      << L"   app.tovaLogicPlugin.loadPreferences(\"*PATH_TO_YOUR_CONFIG.XML*\");\n"
      << L"   var inDoc = app.tovaLogicPlugin.openDocumentFromTovaDb(\"" << js(version.fContextID.fID) << L"\", \""
      << js(dtpDBInterface::getDefaultWorkspaceID().fID) << L"\", \"" << js(version.fVersionID)
      << L"\", \"Version\", 3);\n"
      << L"   with (inDoc) {\n"
      << L"      var currentPageCount = pages.count();\n"
      << L"      if (" << pageCount << L" > currentPageCount) {\n"
      << L"         var pagesToAdd = " << pageCount << L" - currentPageCount;\n"
      << L"         for (var addPageIndex = 0; addPageIndex < pagesToAdd; addPageIndex++) {\n"
      << L"            pages.add();\n"
      << L"         }\n"
      << L"      } else if (" << pageCount << L" < currentPageCount) {\n"
      << L"         var pagesToRemove =  currentPageCount - " << pageCount << L";\n"
      << L"         for (var removePageIndex = currentPageCount - 1; removePageIndex >= currentPageCount - "
         L"pagesToRemove; removePageIndex--) {\n"
      << L"            pages[removePageIndex].remove();\n"
      << L"         }\n"
      << L"      }\n"
      << L"      sections[0].continueNumbering = false;\n"
      << L"      sections[0].pageNumberStart = " << firstNumber << L";\n"
      << L"      var mountPage = pages.item(" << pageIndex << L");\n";
    // Quotes pass through two levels here: the script source holds \" and the running script sees
    // a plain quote in the XML. That is why xmlAttr escapes for XML first and for JavaScript
    // second, since the two are undone in the opposite order.
    s << L"      var command = \"<placedata isPasteboardLocation=\\\"1\\\" ";
    // The version is named once: as an attribute for a single version, or as one multiversionid
    // element per layer version.
    if (placeData.fLayerVersions.empty())
        s << L"versionid=\\\"" << xmlAttr(version.fVersionID) << L"\\\" ";
    s << L"x=\\\"" << placeData.fPlaceX << L"\\\" y=\\\"" << placeData.fPlaceY << L"\\\" mountSource=\\\""
      << xmlAttr(placeData.fMountSource) << L"\\\" mountType=\\\"" << placeData.fMountType << L"\\\" >\" +\n";
    for (const dtpVersionDetail& detail : placeData.fLayerVersions)
        s << L"      \"   <multiversionid versionid=\\\"" << xmlAttr(detail.fVersionID) << L"\\\" />\" +\n";
    s << L"      \"   <objectplace>\" +\n"
      << L"      \"      <objectref  O=\\\"" << xmlAttr(object.fObjectID) << L"\\\"  OT=\\\""
      << xmlAttr(object.fObjectType) << L"\\\" />\" +\n"
      << L"      \"   </objectplace>\" +\n"
      << L"      \"</placedata>\";\n"
      << L"      result = mountPage.xmlAction(command);\n"
      << L"      var processFolder = app.tovaLogicPlugin.getPreference(\"PF\");\n"
      << L"      save(File(processFolder+\"/tmp/" << pageNumber << L"_" << fileNamePart(object.fObjectID) << L"_"
      << fileNamePart(placeData.fMountSource) << L"_TestMount.indd\"));\n"
      << L"      close(SaveOptions.no);\n"
      << L"   }\n"
      << L"}\n"
      << L"result;\n";
    return s.str();
}

void writePlaceScript(dtpDocument& destination, const dtpPlaceData& placeData) {
    const std::wstring script = buildPlaceScript(destination, placeData);
    // The script goes in as an argument and not as the format, because a percent sign in a server
    // value would be read as a conversion.
    logMessageInCategory(DTP_POS, kLogDebug, "writePlaceScript", "\n%ls\n", script.c_str());
}
