/*
 * Records are written to text with toString and read back with fromString, and the tests pin both
 * the exact text and the state after reading. They cover which members are left out, when template
 * sizes count, how a second read treats what the holder held before, and that line styles keep
 * their form. Equality carries the round-trip checks, so the last test changes one member at a
 * time to show that the comparison notices it.
 */
#include "logic/data/dtpTOVADocDataHolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace {

// The line styles are themselves markup stored in an attribute value, hence the escaped brackets
// and quotes. The trailing blank separates this piece from whatever follows it in the expected
// texts.
const std::wstring kDefaultStyles = L"LS=\"&lt;IN VER=&quot;1&quot; /&gt;\" ";

// Each call starts from a new holder, so nothing from an earlier read can hide in the result.
dtpTOVADocDataHolder read(const std::wstring& text) {
    dtpTOVADocDataHolder holder;
    holder.fromString(text);
    return holder;
}

}  // namespace

TEST(DocDataHolder, DefaultHolderWritesOnlyTheLineStyles) {
    dtpTOVADocDataHolder holder;
    EXPECT_EQ(holder.toString(), L"<TOVADOCDATA " + kDefaultStyles + L">\n</TOVADOCDATA>");
    EXPECT_EQ(read(holder.toString()), holder);
}

TEST(DocDataHolder, FullHolderIsWrittenExactlyAndReadsBackEqual) {
    dtpTOVADocDataHolder holder;
    holder.fContextID = dtpContextID(L"de");
    holder.fWorkspaceID = dtpWorkspaceID(L"Main");
    holder.fObject = dtpTOVAObjectRef(L"D1", L"orvik.ProductTemplate.InDesign");
    holder.fParentObject = dtpTOVAObjectRef(L"S 1", L"PublicationSection");
    holder.fVersion = L"v<2>";
    holder.fTemplateType = dtpTOVADocDataHolder::kProductTemplate;
    holder.fSI = 12;
    // The arguments are minimum width, maximum width, minimum height and maximum height. They come
    // out as Tiw 10, Taw 20, Tih 30 and Tah 40.5.
    holder.setTemplateSize(10, 20, 30, 40.5);
    holder.fDocumentVersions = {L"verA", L"verB"};

    const std::wstring expected =
        L"<TOVADOCDATA C=\"de\" DL=\"1\" " + kDefaultStyles +
        L"O=\"D1\" OT=\"orvik.ProductTemplate.InDesign\" PO=\"S 1\" POT=\"PublicationSection\" SI=\"12\" "
        L"Tah=\"40.5\" Taw=\"20\" Tih=\"30\" Tiw=\"10\" V=\"v&lt;2&gt;\" W=\"Main\" >\n"
        L"\t<VERS DV=\"verA\" />\n\t<VERS DV=\"verB\" />\n</TOVADOCDATA>";
    EXPECT_EQ(holder.toString(), expected);

    dtpTOVADocDataHolder back = read(expected);
    EXPECT_EQ(back, holder);
    EXPECT_TRUE(back.usesTemplateSize());
    EXPECT_EQ(back.fDocumentVersions, (std::vector<std::wstring>{L"verA", L"verB"}));

    // The dump goes to a narrow stream and is the same text without line breaks and tabs.
    // Narrowing character by character works here because the expected text is plain ASCII.
    std::ostringstream dump;
    holder.toDumpText(dump);
    std::string flat(expected.begin(), expected.end());
    std::erase(flat, '\n');
    std::erase(flat, '\t');
    EXPECT_EQ(dump.str(), flat);
}

TEST(DocDataHolder, SizesBelongToProductTemplatesOnly) {
    dtpTOVADocDataHolder holder;
    holder.fTemplateType = dtpTOVADocDataHolder::kPageTemplate;
    holder.setTemplateSize(10, 20, 30, 40);
    // The sizes are set in memory but not written for a page template, so the holder read back has
    // no sizes at all.
    EXPECT_EQ(holder.toString().find(L"Tiw"), std::wstring::npos);
    dtpTOVADocDataHolder back = read(holder.toString());
    EXPECT_FALSE(back.fTemplateSizesSet);
    EXPECT_FALSE(back.usesTemplateSize());

    // A single size key is enough to mark the sizes as set; the other three stay at the new
    // holder's 0.
    dtpTOVADocDataHolder partial = read(L"<TOVADOCDATA DL=\"1\" Taw=\"20\" >\n</TOVADOCDATA>");
    EXPECT_TRUE(partial.fTemplateSizesSet);
    EXPECT_EQ(partial.fMaxWidth, 20);
    EXPECT_EQ(partial.fMinWidth, 0);
    EXPECT_EQ(partial.fMinHeight, 0);
    EXPECT_EQ(partial.fMaxHeight, 0);
}

TEST(DocDataHolder, ReadingReplacesEverythingButUnwrittenSizes) {
    // The holder is filled with old values first, so that whatever the read fails to replace shows
    // up below.
    dtpTOVADocDataHolder holder;
    holder.fContextID = dtpContextID(L"de");
    holder.fTemplateType = 6;
    holder.fSI = 3;
    holder.fDocumentVersions = {L"old"};
    holder.fMinWidth = 7;
    holder.fTemplateSizesSet = true;
    // Of the four children, just the two VERS elements with a DV count: the VERS without one adds
    // no empty entry, and OTHER is skipped despite its DV.
    holder.fromString(L"<TOVADOCDATA V=\"x\" >\n\t<VERS DV=\"a\" />\n\t<VERS />\n\t<OTHER DV=\"c\" />\n\t<VERS DV=\"b\" />\n</TOVADOCDATA>");
    EXPECT_TRUE(holder.fContextID.isEmpty());
    EXPECT_EQ(holder.fTemplateType, 0);
    EXPECT_EQ(holder.fSI, 0);
    EXPECT_EQ(holder.fVersion, L"x");
    EXPECT_FALSE(holder.fTemplateSizesSet);
    // The flag is cleared but the number stays, so a size means something just while
    // fTemplateSizesSet is true.
    EXPECT_EQ(holder.fMinWidth, 7);
    EXPECT_EQ(holder.fDocumentVersions, (std::vector<std::wstring>{L"a", L"b"}));
    // No LS: the line styles are read from an empty text, the old form.
    EXPECT_EQ(holder.fLineStyles.fVersion, 0);
}

TEST(DocDataHolder, TextThatIsNoElementGivesAnEmptyRecord) {
    dtpTOVADocDataHolder holder;
    holder.fVersion = L"x";
    holder.fDocumentVersions = {L"a"};
    // Without an opening bracket there is no element to read. The old content is still cleared, so
    // a failed read cannot be mistaken for the previous record.
    holder.fromString(L"TOVADOCDATA V=\"y\"");
    EXPECT_TRUE(holder.fVersion.empty());
    EXPECT_TRUE(holder.fDocumentVersions.empty());
}

TEST(DocDataHolder, OldFormLineStylesAreKeptInTheOldForm) {
    dtpTOVADocDataHolder holder;
    // This text carries no VER, which makes it version 0. Writing must not add one, or the styles
    // would come back in the other form.
    holder.fLineStyles.fromString(L"<IN LI=\"1\" /><ST NA=\"a\" />");
    const std::wstring text = holder.toString();
    EXPECT_NE(text.find(L"LS=\"&lt;IN LI=&quot;1&quot; /&gt;&lt;ST NA=&quot;a&quot; /&gt;\""), std::wstring::npos);
    dtpTOVADocDataHolder back = read(text);
    EXPECT_EQ(back.fLineStyles.fVersion, 0);
    EXPECT_EQ(back, holder);
}

TEST(DocDataHolder, EqualityCoversEveryMember) {
    const dtpTOVADocDataHolder base;
    // A member added to the holder needs a line here, as nothing else in this test would notice
    // that the comparison skips it. fMaxHeight counts even while the sizes are unset and would not
    // be written, so two holders with equal text can still differ.
    std::vector<std::function<void(dtpTOVADocDataHolder&)>> changes = {
        [](auto& h) { h.fContextID = dtpContextID(L"c"); },
        [](auto& h) { h.fWorkspaceID = dtpWorkspaceID(L"w"); },
        [](auto& h) { h.fObject.fObjectID = L"o"; },
        [](auto& h) { h.fParentObject.fObjectType = L"t"; },
        [](auto& h) { h.fVersion = L"v"; },
        [](auto& h) { h.fTemplateType = 4; },
        [](auto& h) { h.fSI = 1; },
        [](auto& h) { h.fTemplateSizesSet = true; },
        [](auto& h) { h.fMaxHeight = 1; },
        [](auto& h) { h.fLineStyles.fLeftInset = 1; },
        [](auto& h) { h.fDocumentVersions.push_back(L"v"); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // A new holder for each change keeps the differences apart; with a shared one, the first
        // change would make the later checks pass by itself.
        dtpTOVADocDataHolder changed;
        changes[i](changed);
        EXPECT_NE(changed, base) << "change " << i;
    }
}
