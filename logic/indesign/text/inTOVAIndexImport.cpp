// The server's alphabetical index, delivered as XML, imported into a marked
// range of a story: the range is tagged "AlphaIndex", emptied, and the XML
// goes in through the host's XML import with the document's options. All in
// one abortable sequence, so a failed import leaves the story as it was.
#include "host/Commands.h"
#include "host/Files.h"
#include "host/Layout.h"
#include "host/graphics/XMLImport.h"
#include "host/text/Text.h"
#include "host/text/XML.h"
#include "logic/core/dtpDataFolders.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/indesign/document/inTOVABaseCommandSequence.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/text/inTOVAPageItemTextHelpers.h"
#include "logic/indesign/adapter/inTOVAQuery.h"

#include <cctype>
#include <fstream>

namespace {

const char* const kIndexTag = "AlphaIndex";

// The cast matters because the bytes of UTF-8 text above 127 may be negative as char, and
// std::isspace is undefined for negative values other than EOF.
bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The blanks inside the outer AlphaIndex tags go; each page number starts
// with a tab.
std::string tidyIndexXml(std::string xml) {
    // Only the name is searched for, so the position after the tag is found by adding the name's
    // length and one for the bracket: in "<AlphaIndex>" the name is at 1, and 1 + 10 + 1 = 12 is
    // the first character of the content.
    const std::size_t first = xml.find(kIndexTag);
    if (first != std::string::npos) {
        const std::size_t afterTag = first + std::string(kIndexTag).size() + 1;
        std::size_t end = afterTag;
        while (end < xml.size() && isBlank(xml[end]))
            ++end;
        // A text that ends right after the tag name puts afterTag past the end, where erase would
        // throw.
        if (afterTag < xml.size())
            xml.erase(afterTag, end - afterTag);
        // The next occurrence of the name counts only as the closing tag when "</" stands directly
        // before it; the test for at least 2 keeps closing - 2 from wrapping round.
        const std::size_t closing = xml.find(kIndexTag, afterTag);
        if (closing != std::string::npos && closing >= 2 && xml.compare(closing - 2, 2, "</") == 0) {
            std::size_t start = closing - 2;
            while (start > 0 && isBlank(xml[start - 1]))
                --start;
            // The blanks between start and the "</" go, and the closing tag itself stays.
            xml.erase(start, closing - 2 - start);
        }
    }
    const std::string pageNumber = "<PageNumber>";
    // "<PageNumber>12" gets its tab before the 12. The search resumes behind the inserted tab, so
    // no tag is handled twice and the loop ends.
    for (std::size_t at = xml.find(pageNumber); at != std::string::npos; at = xml.find(pageNumber, at + 1)) {
        at += pageNumber.size();
        xml.insert(at, 1, '\t');
    }
    return xml;
}

// The element whose markers are first and last.
host::XMLReference elementAround(const host::UIDRef& story, std::int32_t first, std::int32_t last) {
    // A negative last means that the end is not known: the search then runs to the end of the
    // story and the first element starting at first is taken. Without a match the invalid
    // reference comes back.
    host::InterfacePtr<host::ITextModel> model(story);
    host::InterfacePtr<host::IXMLUtils> utils(host::QueryUtils<host::IXMLUtils>());
    if (!model || !utils)
        return {};
    // The range can hold several elements, so each one's marker positions are compared; last + 1
    // keeps the end marker inside the half-open range.
    for (host::UID uid : model->GetElementsIn(first, last < 0 ? model->TotalLength() : last + 1)) {
        const host::XMLReference ref(story.GetDataBase(), uid);
        std::int32_t f = -1, l = -1;
        if (utils->GetElementIndices(ref, &f, &l) && f == first && (last < 0 || l == last))
            return ref;
    }
    return {};
}

}  // namespace

bool inTOVAPageItemTextHelper::insertIndexExport(const std::wstring& text, const dtpXMLElement&, std::int32_t start,
                                                 std::int32_t end) {
    // Returns true only when the import went through. The checks up to the opening of the sequence
    // change nothing in the document.
    if (text.empty())
        return false;
    const host::UIDRef story = getStoryRef();
    if (!queryReported<host::ITextModel>(story, "thisModel"))
        return false;
    // The import never reads a document type: no entity of the server's
    // text reaches a file or the network.
    const std::string xml = tidyIndexXml(dtpTOVAStringUtils::toUTF8(text));
    if (xml.find("<!DOCTYPE") != std::string::npos || xml.find("<!ENTITY") != std::string::npos) {
        logMessage(DTP_POS, kLogError, "Index export refused: it declares a document type");
        return false;
    }

    inTOVACommandSequence sequence(host::PMString("0xa7a00kinTOVALogicStringKeyTextImportCmd"), true);
    // The range is half-open while an element is known by the positions of its two markers: for
    // start 10 and end 15 an existing element must have them at 10 and 14. Such an element is used
    // again instead of nesting a new one in it.
    host::XMLReference element = elementAround(story, start, end - 1);
    if (!element.IsValid()) {
        dtpXMLElement index(L"AlphaIndex");
        if (!markRange(index, std::int64_t{start}, std::int64_t{end}))
            return false;
        // Marking the range puts markers into the story, so the old end no longer holds and only
        // the start is compared.
        element = elementAround(story, start, -1);
    } else {
        host::InterfacePtr<host::IIDXMLElement> found(element.Instantiate());
        // An element that already spans the range under another name is kept and only gets the tag
        // changed, which is created first if the document does not have it.
        if (found && found->GetTagString().ToWString() != L"AlphaIndex") {
            host::InterfacePtr<host::IXMLUtils> utils = queryUtilsReported<host::IXMLUtils>("xmlUtils");
            host::InterfacePtr<host::IXMLTagList> tags(utils ? utils->QueryTagList(story.GetDataBase()) : nullptr);
            host::InterfacePtr<host::IXMLElementCommands> commands = queryUtilsReported<host::IXMLElementCommands>("xmlElementCmds");
            if (!tags || !commands)
                return false;
            host::UID tag = tags->GetTag(host::WideString(L"AlphaIndex"));
            if (!tag.IsValid() && !chkSuccess(commands->CreateTag(utils->GetTagList(story.GetDataBase()),
                                                                  host::WideString(L"AlphaIndex"), host::kInvalidUID, &tag),
                                              "insertIndexExport CreateTag %d\n"))
                return false;
            found->SetTag(tag);
        }
    }
    host::InterfacePtr<host::IXMLUtils> utils(host::QueryUtils<host::IXMLUtils>());
    // The positions are read again because the element may have just been made; the incoming end
    // would be out of date.
    std::int32_t first = -1, last = -1;
    if (!element.IsValid() || !utils || !utils->GetElementIndices(element, &first, &last)) {
        logSoftwareAssert(DTP_POS, "elem");
        return false;
    }
    // Only the text between the markers goes, from first + 1 up to but without last, since
    // deleting a marker would harm the element that the import needs. With the markers side by
    // side there is nothing to delete.
    if (last > first + 1 && !deleteText(std::int64_t{first + 1}, std::int64_t{last}))
        return false;

    const std::wstring path = dtpDataFolders::getFilePath(dtpDataFolders::kTmp, L"indexImport.xml");
    const std::string file = dtpTOVAStringUtils::toUTF8(path);
    {
        // The stream lives in its own block so that it is flushed and closed before the import
        // opens the file.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << xml;
        if (!out) {
            logMessage(DTP_POS, kLogError, "Could not write %s", file.c_str());
            return false;
        }
    }
    host::InterfacePtr<host::IXMLImportOptions> docOptions =
        queryReported<host::IXMLImportOptions>(host::LayoutUtils::GetDocument(story.GetDataBase()), "docXMLOptions");
    if (!docOptions)
        return false;
    if (!chkSuccess(host::XMLImport::ImportFile(host::IDFile(file), element, docOptions->Get()),
                    "insertIndexExport import failed %d\n"))
        return false;
    // Each failure above returns without reaching this call, which is what marks the sequence as
    // complete.
    sequence.end();
    return true;
}
