// What the server receives for the template saves: a product template (data
// choice 1), a page template (4) and a master document (6), read from the
// documentWrite request the TOVA test server logged.
#include "SaveTestSupport.h"

#include "logic/actions/dtpSaveDocToDBHandler.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/data/dtpTOVADocDataHolder.h"


namespace actionstest {
namespace {

// Each template save is run against the test server, and the body of its final write request is
// taken apart by plain text search and compared with a table of expectations. Page blocks are cut
// out first, so that the attributes left over belong to the document itself. Attributes keep their
// order of appearance throughout, so the comparisons check order as well as presence. The server
// is reset before each case, which lets the request lookups refer to that case alone.
struct Attribute {
    std::string id;
    std::vector<std::string> values;
    bool operator==(const Attribute&) const = default;
};

// The texts between each open tag and its close tag, in order; rest, when
// given, receives the text without them. An empty element counts as "".
std::vector<std::string> between(const std::string& xml, const std::string& name, std::string* rest = nullptr)
{
    // Tags are matched as exact text, so an element written with XML attributes or spaces inside
    // its tag is not found. For "a<n>b</n>c" the result is "b", and rest receives "ac".
    const std::string open = "<" + name + ">", close = "</" + name + ">", empty = "<" + name + "/>";
    std::vector<std::string> found;
    std::size_t at = 0;
    for (;;) {
        const std::size_t start = xml.find(open, at);
        const std::size_t shortForm = xml.find(empty, at);
        // Whichever form comes first is taken, which keeps the results in document order. When no
        // open tag is left, start is npos, the largest value, so an empty element still wins.
        if (shortForm != std::string::npos && shortForm < start) {
            found.emplace_back();
            if (rest)
                *rest += xml.substr(at, shortForm - at);
            at = shortForm + empty.size();
            continue;
        }
        const std::size_t end = start == std::string::npos ? start : xml.find(close, start);
        // Covers both no further open tag and one that is never closed; in either case the
        // remaining text goes to rest unchanged.
        if (end == std::string::npos)
            break;
        found.push_back(xml.substr(start + open.size(), end - start - open.size()));
        if (rest)
            *rest += xml.substr(at, start - at);
        at = end + close.size();
    }
    if (rest)
        *rest += xml.substr(at);
    return found;
}

std::vector<Attribute> attributesIn(const std::string& xml)
{
    std::vector<Attribute> found;
    for (const std::string& block : between(xml, "attributes")) {
        const std::vector<std::string> ids = between(block, "attribID");
        // A block without an attribID is kept under an empty id, so it shows up in the id
        // comparison instead of vanishing.
        found.push_back({ids.empty() ? std::string() : ids.front(), between(block, "attribValue")});
    }
    return found;
}

// The record of a documentWrite: its own attributes and its pages'.
struct Written {
    std::vector<Attribute> attributes;
    std::vector<std::vector<Attribute>> pages;
    std::vector<bool> pageHasContent;
};

Written writtenRecord(const std::string& body)
{
    Written written;
    std::string rest;
    // The call fills rest completely before the loop body first runs. Searching the whole body for
    // attributes instead would count those of the pages as the document's own.
    for (const std::string& page : between(body, "pages", &rest)) {
        written.pages.push_back(attributesIn(page));
        const std::vector<std::string> content = between(page, "content");
        // An absent content element and an empty one both count as no content.
        written.pageHasContent.push_back(!content.empty() && !content.front().empty());
    }
    written.attributes = attributesIn(rest);
    return written;
}

std::vector<std::string> idsOf(const std::vector<Attribute>& attributes)
{
    std::vector<std::string> ids;
    for (const Attribute& a : attributes)
        ids.push_back(a.id);
    return ids;
}

std::string valueOf(const std::vector<Attribute>& attributes, const std::string& id)
{
    // Only a single value is returned as it is. The bracketed texts keep a missing attribute,
    // "(none)", or one without values, "(0 values)", apart from one whose value is the empty
    // string, which the page number prefix check relies on.
    for (const Attribute& a : attributes)
        if (a.id == id)
            return a.values.size() == 1 ? a.values.front() : "(" + std::to_string(a.values.size()) + " values)";
    return "(none)";
}

class SaveChoices : public ActionsTest {};

TEST_F(SaveChoices, TemplateSavesSendTheirPagesAndAttributes)
{
    struct Case {
        std::int32_t choice;
        const char* userType;
        std::vector<std::string> pageAttributes;    // of every page record
        std::vector<std::string> recordAttributes;  // of the whole record
    };
    // The id lists must match the request in full and in this order; an empty page list means that
    // no page record may be sent at all.
    const Case cases[] = {
        {1, "orvik.ProductTemplate.InDesign", {},
         {"orvik.publication.prodTemplate.minWidth", "orvik.publication.prodTemplate.maxWidth",
          "orvik.publication.prodTemplate.minHeight", "orvik.publication.prodTemplate.maxHeight"}},
        {4, "orvik.PageTemplate.InDesign",
         {"orvik.page.spacedata", "orvik.pageTemplateData", "orvik.page.pageNumberPrefix", "orvik.page.pageNumber"},
         {}},
        {6, "orvik.Master Document.InDesign",
         {"orvik.page.spacedata", "orvik.page.pageNumberPrefix", "orvik.page.pageNumber"},
         {"orvik.publication.pageHeight", "orvik.publication.pageWidth", "orvik.documentSpreadCount"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        sHttp->reset();
        const std::string name = "Choice" + std::to_string(c.choice) + ".indd";
        // Spreads of one and two pages give the three page records and the spread count of 2
        // expected below.
        host::IDataBase* db = host::DocumentBuilder().Name(name).FacingPages(true).PageSize(612, 792).Spreads({1, 2}).Build();
        ASSERT_EQ(host::DocUtils::SaveDocumentAs(host::LayoutUtils::GetDocument(db), host::IDFile(fRoot + "/" + name)),
                  host::kSuccess);
        std::unique_ptr<dtpDocument> document = documentOf(db);
        // Template sizes in points: 2, 4, 6 and 8 inches.
        dtpTOVADocDataHolder data = document->getTOVADocData();
        data.setTemplateSize(144, 288, 432, 576);
        // The stored type is the product template in every case, while the expected user type
        // follows the choice passed to the handler.
        data.fTemplateType = dtpTOVADocDataHolder::kProductTemplate;
        document->setTOVADocData(data);

        dtpSaveDocToDBHandler handler(*document, c.choice, kToolsSection, kEnglish, false, 0, false);
        std::wstring message;
        ASSERT_TRUE(handler.performSave(L"", {}, &message)) << dtpTOVAStringUtils::toUTF8(message);
        EXPECT_NE(sHttp->lastRequest("objw:preDocumentWrite").body.find(std::string("<newObjectUserType_3>") +
                                                                         c.userType + "</newObjectUserType_3>"),
                  std::string::npos);
        EXPECT_EQ(count("documentupload"), 1) << "every template save sends the file";
        const Written written = writtenRecord(sHttp->lastRequest("objw:documentWrite").body);
        EXPECT_EQ(idsOf(written.attributes), c.recordAttributes);
        if (c.pageAttributes.empty()) {
            EXPECT_TRUE(written.pages.empty());
        } else {
            // Asserted rather than expected, because the loop below indexes all three pages.
            ASSERT_EQ(written.pages.size(), 3u);
            for (std::size_t page = 0; page < 3; ++page) {
                SCOPED_TRACE(page);
                EXPECT_EQ(idsOf(written.pages[page]), c.pageAttributes);
                EXPECT_EQ(valueOf(written.pages[page], "orvik.page.pageNumber"), std::to_string(page + 1));
                EXPECT_EQ(valueOf(written.pages[page], "orvik.page.pageNumberPrefix"), "");
                EXPECT_TRUE(written.pageHasContent[page]) << "a preview";
            }
        }
        switch (c.choice) {
        case 1:  // millimetres
            // The first size set above, 144 points, is 2 inches, and 2 times 25.4 is 50.8. The
            // last, 576 points, is 8 inches or 203.2.
            EXPECT_EQ(valueOf(written.attributes, "orvik.publication.prodTemplate.minWidth"), "50.8");
            EXPECT_EQ(valueOf(written.attributes, "orvik.publication.prodTemplate.maxHeight"), "203.2");
            break;
        case 6:  // the first page in millimetres, two spreads
            // The page is 612 by 792 points: 792 / 72 is 11 inches or 279.4 mm, and 612 / 72 is
            // 8.5 inches or 215.9 mm.
            EXPECT_EQ(valueOf(written.attributes, "orvik.publication.pageHeight"), "279.4");
            EXPECT_EQ(valueOf(written.attributes, "orvik.publication.pageWidth"), "215.9");
            EXPECT_EQ(valueOf(written.attributes, "orvik.documentSpreadCount"), "2");
            break;
        default:
            break;
        }
    }
}

}  // namespace
}  // namespace actionstest
