// Object links: reading and writing link text, kinds and object types,
// links of what a view shows, and showing a linked object.
#include "tests/uimodels/UIModelsFixture.h"

#include "logic/core/dtpTOVAObjectRef.h"
#include "ui/models/dtpObjectLink.h"

namespace {

// Checks dtpObjectLink in both directions. Text is parsed into a kind and parameters, and toString
// writes them back with the parameters sorted by key. resolve() fills a link from the facade's
// current version and the selection the hooks report, while getPathsToLinkedObject() goes the
// other way: it switches the version if needed, asks the logic for the object's paths and tells
// the hooks what to show. The tests of plain text need no fixture; those that use the facade, the
// logic or the hooks run on ObjectLinks.
class ObjectLinks : public UIModelsTest {};

// Narrows each character for trace messages. Characters beyond one byte lose their upper part, so
// the result is no good for comparing.
std::string linkText(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

TEST(ObjectLinkText, ReadAndWritten)
{
    // One row reads one parameter of a link. A link with two parameters worth checking appears
    // twice, with the same written form.
    struct Case {
        const wchar_t* text;
        const wchar_t* kind;
        const wchar_t* key;
        const wchar_t* value;  // getParam of the key
        const wchar_t* written;
    };
    // The scheme must match exactly, without a leading blank and in lower case, and a link without
    // a query is not read at all. With an empty kind the parameters can still be read, but the
    // link is written bare. The first equals sign splits key from value, so "a=1=2" gives "1=2".
    // Of two parameters with one key the later wins, and a part without an equals sign is kept as
    // a key with an empty value.
    const Case cases[] = {
        {L"tova://PlannedPage?id=PP1&versionid=V2", L"PlannedPage", L"versionid", L"V2",
         L"tova://PlannedPage?id=PP1&versionid=V2"},
        {L"tova://product?id=P1&contextid=Context1&editor=Product&workspaceid=Main", L"product", L"id", L"P1",
         L"tova://product?contextid=Context1&editor=Product&id=P1&workspaceid=Main"},
        {L"TOVA://product?id=P1", L"", L"id", L"", L"tova://"},
        {L" tova://product?id=P1", L"", L"id", L"", L"tova://"},
        {L"tova://PlannedPage", L"", L"id", L"", L"tova://"},
        {L"tova://?id=1", L"", L"id", L"1", L"tova://"},
        {L"tova://x?name=a+b&id=7%2B1", L"x", L"name", L"a b", L"tova://x?id=7%2B1&name=a b"},
        {L"tova://x?name=a+b&id=7%2B1", L"x", L"id", L"7+1", L"tova://x?id=7%2B1&name=a b"},
        {L"tova://x?a=1=2", L"x", L"a", L"1=2", L"tova://x?a=1=2"},
        {L"tova://x?flag", L"x", L"flag", L"", L"tova://x?flag"},
        {L"tova://x?a=1&a=2", L"x", L"a", L"2", L"tova://x?a=2"},
        {L"tova://x?&a=1", L"x", L"a", L"1", L"tova://x?&a=1"},
        {L"tova://x?v=%2541", L"x", L"v", L"%41", L"tova://x?v=%2541"},
        {L"tova://x?v=100%", L"x", L"v", L"100%", L"tova://x?v=100%"},
        {L"tova://x?v=%zz", L"x", L"v", L"%zz", L"tova://x?v=%zz"},
        // A run of escapes that forms UTF-8 reads as its characters.
        {L"tova://x?id=Caf%C3%A9", L"x", L"id", L"Caf\u00e9", L"tova://x?id=Caf%C3%A9"},
        {L"tova://x?id=%E2%82%AC5%F0%9F%98%80", L"x", L"id", L"\u20ac5\U0001F600",
         L"tova://x?id=%E2%82%AC5%F0%9F%98%80"},
        // Bytes that form no UTF-8 stay one character each.
        {L"tova://x?id=%E9t%C3", L"x", L"id", L"\u00e9t\u00c3", L"tova://x?id=%E9t%C3"},
    };
    // Escapes are decoded once: "%2541" reads as "%41" and is written as "%2541" again, so that
    // the next reading does not turn it into "A". A percent sign without two hex digits after it
    // stands for itself. A plus reads as a blank, and a real plus has to be written as "%2B".
    // "%C3%A9" and "%E9" both read as the same letter, yet each is written back in the bytes it
    // came with.
    for (const Case& c : cases) {
        SCOPED_TRACE(linkText(c.text) + " " + linkText(c.key));
        dtpObjectLink link(c.text);
        EXPECT_EQ(link.getKind(), c.kind);
        EXPECT_EQ(link.getParam(c.key), c.value);
        EXPECT_EQ(link.toString(), c.written);
    }
}

TEST(ObjectLinkText, EditorIsOneOfTheTwoViews)
{
    // The parameter may hold another name, as in the links above, but getEditor passes on just a
    // view it knows and otherwise answers with an empty text.
    EXPECT_EQ(dtpObjectLink(L"tova://product?id=P1&editor=Product").getEditor(), L"");
    EXPECT_EQ(dtpObjectLink(L"tova://product?id=P1&editor=DTPPublicationView").getEditor(), L"DTPPublicationView");
    dtpObjectLink link(L"tova://product?contextid=C+1&workspaceid=W%201");
    // The typed getters return decoded values: both the plus and "%20" become a blank.
    EXPECT_EQ(link.getContextID().fID, L"C 1");
    EXPECT_EQ(link.getWorkspaceID().fID, L"W 1");
}

TEST(ObjectLinkText, StoredValuesSurviveWritingAndReading)
{
    dtpObjectLink link(L"tova://product?id=P1");
    // setParam stores the blank as a plus, and getParam returns the stored form as it is. The
    // decoding is done when a link's text is parsed.
    link.setParam(L"id", L"P 1");
    EXPECT_EQ(link.getParam(L"id"), L"P+1");  // until written and read again
    EXPECT_EQ(dtpObjectLink(link.toString()).getParam(L"id"), L"P 1");
    // An empty value is ignored and leaves the old one in place; it does not remove the parameter.
    link.setParam(L"id", L"");
    EXPECT_EQ(link.getParam(L"id"), L"P+1");

    // IDs with the link's own characters keep them through toString and parse.
    for (const wchar_t* id : {L"100%", L"A&B=C", L"7+1", L"%41", L"a b+c&d%e", L"Caf\u00e9"}) {
        SCOPED_TRACE(linkText(id));
        // The neighbours x and versionid are there to show that an ID such as "A&B=C" does not
        // break up into parameters of its own or swallow the next one.
        dtpObjectLink written(L"tova://product?x=1");
        written.setParam(L"id", id);
        written.setParam(L"versionid", L"V1");
        dtpObjectLink read(written.toString());
        EXPECT_EQ(read.getParam(L"id"), id);
        EXPECT_EQ(read.getParam(L"versionid"), L"V1");
        EXPECT_EQ(read.getParam(L"x"), L"1");
    }
}

TEST(ObjectLinkText, KindsBecomeObjectTypes)
{
    // A kind with "Template" in it becomes a DTPDocument whatever surrounds the word, and so does
    // publicationdocument. PlannedPage and ActualPage get their blank when spelled exactly so.
    // Other kinds have their first letter raised, which is why "plannedpage" ends as "Plannedpage"
    // and not as "Planned Page".
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"PlannedPage", L"Planned Page"},
        {L"publicationdocument", L"DTPDocument"},
        {L"ActualPage", L"Actual Page"},
        {L"InDesignPublicationTemplate", L"DTPDocument"},
        {L"InDesignPageTemplateDocument", L"DTPDocument"},
        {L"InDesignProductTemplate", L"DTPDocument"},
        {L"SomePriceTemplateKind", L"DTPDocument"},
        {L"classification", L"Classification"},
        {L"product", L"Product"},
        {L"plannedpage", L"Plannedpage"},
        {L"", L""},
    };
    for (const auto& [kind, type] : cases) {
        SCOPED_TRACE(linkText(kind));
        dtpObjectLink link(std::wstring(L"tova://") + kind + L"?id=ID7");
        // A text with an empty kind would still carry its id, so the empty case uses a default
        // link, which has neither type nor ID.
        if (!*kind)
            link = dtpObjectLink();
        EXPECT_EQ(link.normaliseObjectKind().fObjectType, type);
        EXPECT_EQ(link.normaliseObjectKind().fObjectID, *kind ? L"ID7" : L"");
    }
}

TEST_F(ObjectLinks, ResolvedLinksNameWhatAViewShows)
{
    addVersion(L"V12", L"Context1", L"Main", L"Version 12");
    // The version made current here supplies the versionid, contextid and workspaceid of the links
    // expected below.
    facade().setContextWorkspace(L"V12", dtpContextID(), false, true, true);
    struct Case {
        const wchar_t* editor;
        dtpTOVAObjectRef selected;
        const wchar_t* userType;
        const wchar_t* link;
    };
    // For a DTPDocument the user type picks the kind: page template, master document, or
    // publicationdocument for one it does not know. Other object types ignore it, as the Product
    // row shows. Nothing selected gives an empty link.
    const Case cases[] = {
        {L"DTPPublicationView", dtpTOVAObjectRef(L"PP4711", L"Planned Page"), L"",
         L"tova://PlannedPage?contextid=Context1&editor=DTPPublicationView&id=PP4711&versionid=V12&workspaceid=Main"},
        {L"DTPStructureView", dtpTOVAObjectRef(L"D1", L"DTPDocument"), L"orvik.PageTemplate.InDesign",
         L"tova://InDesignPageTemplateDocument?contextid=Context1&editor=DTPStructureView&id=D1&versionid=V12&"
         L"workspaceid=Main"},
        {L"DTPStructureView", dtpTOVAObjectRef(L"D2", L"DTPDocument"), L"orvik.Master Document.InDesign",
         L"tova://InDesignPublicationTemplate?contextid=Context1&editor=DTPStructureView&id=D2&versionid=V12&"
         L"workspaceid=Main"},
        {L"DTPStructureView", dtpTOVAObjectRef(L"D3", L"DTPDocument"), L"orvik.Other",
         L"tova://publicationdocument?contextid=Context1&editor=DTPStructureView&id=D3&versionid=V12&"
         L"workspaceid=Main"},
        {L"DTPStructureView", dtpTOVAObjectRef(L"A1", L"Actual Page"), L"",
         L"tova://ActualPage?contextid=Context1&editor=DTPStructureView&id=A1&versionid=V12&workspaceid=Main"},
        {L"DTPStructureView", dtpTOVAObjectRef(L"P1", L"Product"), L"orvik.Product",
         L"tova://product?contextid=Context1&editor=DTPStructureView&id=P1&versionid=V12&workspaceid=Main"},
        {L"DTPStructureView", dtpTOVAObjectRef(), L"", L"tova://"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(linkText(c.link));
        fHooks.fPublicationSelection = c.selected;
        fHooks.fStructureSelection = c.selected;
        fHooks.fStructureUserType = c.userType;
        // Starts with a kind and an id of its own, so a value that resolve() failed to replace
        // would show up in the written text.
        dtpObjectLink link(L"tova://old?id=1");
        EXPECT_EQ(link.resolve(c.editor).toString(), c.link);
        if (c.selected.fObjectType.empty()) {
            EXPECT_TRUE(link.getParams().empty());
        }
    }
}

TEST_F(ObjectLinks, ShowingALinkedObject)
{
    addVersion(L"V12", L"Context1", L"Main", L"Version 12");
    addVersion(L"V13", L"Context2", L"WS2", L"Version 13");
    facade().setContextWorkspace(L"V12", dtpContextID(), false, true, true);
    // The logic knows a single path to P1, so no choice between paths comes into play in this
    // test.
    logic().fPaths[L"P1"] = {makePath({L"C0:Classification:Root", L"P1:Product:Chair"})};

    // The same version and object: nothing at all.
    dtpObjectLink link(L"tova://product?id=P1&versionid=V12&editor=DTPStructureView");
    // Emptied so that the check below speaks of this call alone.
    logic().fPathRequests.clear();
    link.getPathsToLinkedObject(dtpObjectLink(L"tova://product?id=P1&versionid=V12"), L"DTPPublicationView");
    EXPECT_TRUE(logic().fPathRequests.empty());
    EXPECT_TRUE(fHooks.fGotos.empty());

    // Another object in the same version: shown in the link's own editor.
    link.getPathsToLinkedObject(dtpObjectLink(L"tova://product?id=P2&versionid=V12"), L"DTPPublicationView");
    // The link's own editor parameter wins over the view passed as second argument. That argument
    // decides when the link names no editor, as for the link to V13 below.
    EXPECT_EQ(fHooks.fGotos, std::vector<std::string>{"structure:P1"});
    EXPECT_EQ(facade().getCurrentVersionDetail().fVersionID, L"V12");

    // Another version: switched first, even for the same object; the request
    // carries the new version's workspace.
    fHooks.fGotos.clear();
    // Set back after the first switch to V12, so the count covers the change to V13 alone.
    fContextChanges.fCount = 0;
    dtpObjectLink other(L"tova://product?id=P1&versionid=V13&contextid=Context2");
    other.getPathsToLinkedObject(dtpObjectLink(L"tova://product?id=P1&versionid=V12"), L"DTPPublicationView");
    EXPECT_EQ(facade().getCurrentVersionDetail().fVersionID, L"V13");
    EXPECT_EQ(fContextChanges.fCount, 1);
    // V13 was added with workspace WS2, yet the request for the publication view carries Main.
    EXPECT_EQ(logic().fPathRequests.back().fWorkspaceID.fID, L"Main");  // publication view: main workspace
    EXPECT_EQ(logic().fPathRequests.back().fVersionObjectID, L"V13");
    EXPECT_EQ(fHooks.fGotos, std::vector<std::string>{"publication:P1:2"});
}

TEST_F(ObjectLinks, OfSeveralPathsTheTopTypeChooses)
{
    // The first path starts at a classification, the other two at a product, which is the type of
    // the linked object itself. Such a top is what makes the choice and adds the step in the
    // structure tree.
    logic().fPaths[L"P1"] = {makePath({L"C0:Classification:Root", L"P1:Product:Chair"}),
                             makePath({L"F1:Product:Family", L"P1:Product:Chair"}),
                             makePath({L"F2:Product:Other", L"P1:Product:Chair"})};
    dtpObjectLink link(L"tova://product?id=P1&versionid=V1");
    link.getPathsToLinkedObject(dtpObjectLink(), L"DTPPublicationView");
    // Revealed in the structure tree at once, then in the editor's view.
    ASSERT_EQ(fHooks.fGotos.size(), 2u);
    EXPECT_EQ(fHooks.fGotos[0], "structure:P1");
    EXPECT_EQ(fHooks.fGotos[1], "publication:P1:2");

    // No top of the object's type: the first path, shown in the editor only.
    fHooks.fGotos.clear();
    // Both paths now start at a classification, so no top matches the type Product.
    logic().fPaths[L"P1"] = {makePath({L"C0:Classification:Root", L"P1:Product:Chair"}),
                             makePath({L"C1:Classification:Other", L"X:Group:G", L"P1:Product:Chair"})};
    link.getPathsToLinkedObject(dtpObjectLink(), L"DTPPublicationView");
    EXPECT_EQ(fHooks.fGotos, std::vector<std::string>{"publication:P1:2"});

    // An editor that is neither view reveals nothing after the choice.
    fHooks.fGotos.clear();
    // The link has no editor parameter, so the name passed here counts. The two paths from the
    // step before are still set, so the empty list is not due to a missing path.
    link.getPathsToLinkedObject(dtpObjectLink(), L"Elsewhere");
    EXPECT_TRUE(fHooks.fGotos.empty());
}

}  // namespace
