// The record's text is written and read without a general element; these
// cases hold it to the exact text an element gives and reads.
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The record written through an element, key by key, as the record was first
// written: the reference for every byte.
std::wstring elementText(const dtpTOVAPageItemDataHolder& r) {
    // Fields are passed on without testing their values; the element itself leaves out neutral
    // ones and orders the keys, so the order of calls here does not show in the text. A key added
    // to the record must be added here as well, or the byte comparison fails.
    dtpXMLElement element;
    element.setName(L"TOVAPAGEDATA");
    element.setAttribute(L"C", r.fContextID.fID);
    element.setAttribute(L"W", r.fWorkspaceID.fID);
    element.setAttribute(L"OW", r.fOverrideWorkspaceID.fID);
    element.setObjectRefAttributes(L"O", L"OT", r.fObject);
    element.setAttribute(L"A", r.fAttribID.fID);
    element.setIntAttribute(L"Nth", r.fAttribID.fPriceNumber);
    element.setAttribute(L"DS", r.fAttribID.fSourceRef.fID);
    element.setAttribute(L"NF", r.fAttribID.fSourceRef.fNodeFilter);
    element.setAttribute(L"TFM", r.fAttribID.fTransformationID.fID);
    element.setIntAttribute(L"CS", r.getCS());
    element.setIntAttribute(L"CSF", static_cast<int>(r.getCSF()));
    element.setIntAttribute(L"CSBO", static_cast<int>(r.getCSBO()));
    element.setBoolAttribute(L"KWN", r.fKeepWithNext);
    element.setBoolAttribute(L"D", r.fDeleteWhenEmpty);
    element.setBoolAttribute(L"FH", r.fFitHeight);
    element.setIntAttribute(L"ASO", r.getAssetSizeOption());
    element.setDoubleAttribute(L"AS", r.getAssetScale());
    element.setDoubleAttribute(L"AMS", r.getAssetMaxScale());
    element.setBoolAttribute(L"MAA", r.fMultipleAssetsAcross);
    element.setIntAttribute(L"GA", r.fGroupAlignment);
    element.setObjectRefAttributes(L"RO", L"ROT", r.fRefObject);
    element.setAttribute(L"RV", r.fRefValue);
    element.setAttribute(L"MO", r.fMountVersion);
    element.setAttribute(L"MC", r.fMountContextID.fID);
    element.setIntAttribute(L"FT", r.fFrameType);
    element.setIntAttribute(L"FO", r.fFrameOrder);
    element.setIntAttribute(L"SR", r.fNoteState);
    element.setAttribute(L"NID", r.fNoteID);
    element.setDoubleAttribute(L"MAX", r.fMaxDistance);
    element.setDoubleAttribute(L"GAP", r.fGap);
    element.setLongAttribute(L"SID", r.fSectionInstanceID);
    element.setObjectRefAttributes(L"PO", L"POT", r.fParentObject);
    element.setAttribute(L"FID", r.fFrameID);
    element.setBoolAttribute(L"IL", r.getIL());
    element.setIntAttribute(L"IA", r.fAssetAlignment);
    element.setBoolAttribute(L"AMB", r.fAlignBottom);
    element.setBoolAttribute(L"RTL", r.fRightToLeft);
    // A record with neither versions nor cell origins is one self-closed tag; one of either kind
    // is enough to need a start tag, children and an end tag.
    if (r.fVersions.empty() && r.getCellOrigins().empty()) return element.toString(dtpXMLElement::kEmptyElement);

    std::wstring text = element.toString(dtpXMLElement::kStartTag);
    for (const std::wstring& version : r.fVersions) {
        dtpXMLElement child(L"VERS");
        child.setAttribute(L"O", version);
        text += child.toString(dtpXMLElement::kEmptyElement);
    }
    for (const dtpMountedItemRecord& origin : r.getCellOrigins()) {
        dtpXMLElement child(L"CELLREF");
        child.setIntAttribute(L"RT", origin.fKind);
        child.setObjectRefAttributes(L"O", L"OT", origin.fObjectRef);
        origin.fAttribID.toXML(child);
        child.setAttribute(L"CAT", origin.fCAT);
        child.setAttribute(L"CAO", origin.fCAO);
        text += child.toString(dtpXMLElement::kEmptyElement);
    }
    return text + element.toString(dtpXMLElement::kEndTag);
}

// Sets the fields written as keys of the main tag and leaves versions and cell origins alone, so
// the text stays one self-closed tag unless a case adds children. It also fills a record that is
// then read over, to show that no old value stays.
void setEveryField(dtpTOVAPageItemDataHolder& r) {
    r.fObject = dtpTOVAObjectRef(L"P1", L"Product");
    r.fAttribID = dtpAttribID(L"Image", 2, dtpTransformation::ID(L"T1"));
    r.fAttribID.setSourceRef(L"Ref1", L"Filter");
    r.fRefObject = dtpTOVAObjectRef(L"R1", L"RefType");
    r.fRefValue = L"ref value";
    r.fParentObject = dtpTOVAObjectRef(L"PP", L"Parent");
    r.fDeleteWhenEmpty = true;
    r.fFitHeight = true;
    r.fMultipleAssetsAcross = true;
    r.fMaxDistance = 12.5;
    r.fGap = 0.25;
    r.fSectionInstanceID = 77;
    r.fGroupAlignment = 3;
    r.fFrameType = 2;
    r.fFrameOrder = 5;
    r.fNoteState = 1;
    r.fNoteID = L"N1";
    r.fFrameID = L"F1";
    r.fAssetAlignment = 4;
    r.fAlignBottom = true;
    r.fRightToLeft = true;
    r.setContextID(dtpContextID(L"ctx"));
    r.setMountContextID(dtpContextID(L"mctx"));
    r.setWorkspaceID(dtpWorkspaceID(L"ws"));
    r.setOWID(dtpWorkspaceID(L"ow"));
    r.fMountVersion = L"v1";
    r.fKeepWithNext = true;
    r.setIL(true);
    r.setCS(2);
    r.setCSF(2);
    r.setCSBO(2);
    const double maxScale = 250;
    r.setAssetSize(dtpTOVAPageItemDataHolder::kFitWidth, &maxScale);
}

// build changes a newly made default record, so a case names only the fields it is about and cases
// cannot affect one another.
struct Case {
    const char* name;
    std::function<void(dtpTOVAPageItemDataHolder&)> build;
    // False where the text keeps less than the record: a double's digits
    // beyond six, an empty version.
    bool readsBackEqual = true;
};

const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"defaults", [](dtpTOVAPageItemDataHolder&) {}},
        {"every field", setEveryField},
        {"every field, versions and cell origins",
         [](dtpTOVAPageItemDataHolder& r) {
             setEveryField(r);
             // As texts these sort to v0, v1, v10, which is the order the children must have.
             r.fVersions = {L"v1", L"v0", L"v10"};
             dtpAttribID cell(L"Name");
             cell.fCompositeAttributeTypeID = L"ct";
             cell.fCompositeAttributeObjectID = L"co";
             r.setCellOrigins({dtpMountedItemRecord(dtpTOVAObjectRef(L"C1", L"Cell"), cell, 0, 0, 3, L"ct", L"co"),
                               dtpMountedItemRecord(dtpTOVAObjectRef(L"C&2", L"Cell"), dtpAttribID(L"Price", 1,
                                                    dtpTransformation::ID(L"")), 0, 0, 1, L"", L"")});
         }},
        {"one version", [](dtpTOVAPageItemDataHolder& r) { r.fVersions = {L"v9"}; }},
        // Written as the element writes it; reading drops the empty version.
        {"an empty version among others", [](dtpTOVAPageItemDataHolder& r) { r.fVersions = {L"", L"v2"}; },
         false},
        {"cell origins without versions",
         [](dtpTOVAPageItemDataHolder& r) {
             r.setCellOrigins({dtpMountedItemRecord(dtpTOVAObjectRef(L"C1", L"Cell"), dtpAttribID(L"A1"), 0, 0, 0,
                                                    L"", L"")});
         }},
        {"texts with escaped characters",
         [](dtpTOVAPageItemDataHolder& r) {
             // Holds the five characters with a special meaning in XML in one value. Left raw, the
             // double quote would end the attribute early.
             r.fRefValue = L"a<b>&c\"d'e";
             // Typographic quotes matter because the reader also accepts them around a value, as
             // in a form test below; inside a value they must come back as text.
             r.fNoteID = L"\u00ABquoted\u00BB \u201Ctoo\u201D";
             // This text and the frame ID below already look like escapes. Their ampersands must
             // be escaped again when written, since otherwise they would read back as a bare
             // ampersand and as the character U+00AB.
             r.fObject = dtpTOVAObjectRef(L"&amp;", L"<T>");
             r.fFrameID = L"&#171;";
             r.fVersions = {L"v\"1", L"v<2>"};
         }},
        {"non-ASCII texts",
         [](dtpTOVAPageItemDataHolder& r) {
             // The last character lies above U+FFFF and does not fit in 16 bits, so code that
             // works in such units would have to keep a pair together.
             r.fRefValue = L"Pr\u00E4sentation \u4E2D\u6587 \U0001F600";
             r.fAttribID = dtpAttribID(L"\u00C9tiquette");
             r.setContextID(dtpContextID(L"\u00FC"));
             r.fVersions = {L"\u00E9"};
         }},
        {"negative and large numbers",
         [](dtpTOVAPageItemDataHolder& r) {
             r.fSectionInstanceID = std::numeric_limits<std::int64_t>::max();
             // The lowest 32-bit value has no positive counterpart in its type, so a writer that
             // negates before printing digits would overflow. The lowest 64-bit value has a case
             // of its own below.
             r.fFrameType = std::numeric_limits<std::int32_t>::min();
             r.fFrameOrder = std::numeric_limits<std::int32_t>::max();
             r.fGroupAlignment = -7;
             r.fAttribID = dtpAttribID(L"P", -3, dtpTransformation::ID(L""));
             // With six digits kept, minus one million is written as -1e+06, while -65536 still
             // fits and is written in full.
             r.fMaxDistance = -1e6;
             r.fGap = -65536.0;
         }},
        {"lowest section instance", [](dtpTOVAPageItemDataHolder& r) {
             r.fSectionInstanceID = std::numeric_limits<std::int64_t>::min();
         }},
        {"doubles with fractions",
         [](dtpTOVAPageItemDataHolder& r) {
             r.fMaxDistance = 0.1;
             r.fGap = -2.75;
             const double scale = 37.5;
             r.setAssetSize(dtpTOVAPageItemDataHolder::kScalePercent, &scale);
         }},
        {"doubles beyond the kept digits",
         [](dtpTOVAPageItemDataHolder& r) {
             // Six significant digits give 0.333333, 1.23457e+11 and 7.12346, so the record read
             // back cannot equal the original and the case is marked that way.
             r.fMaxDistance = 1.0 / 3.0;
             r.fGap = 123456789012.0;
             const double maxScale = 7.123456789;
             r.setAssetSize(dtpTOVAPageItemDataHolder::kFitHeight, &maxScale);
         },
         false},
        {"a tiny double", [](dtpTOVAPageItemDataHolder& r) { r.fGap = 1e-7; }},
        {"whole doubles around a million",
         [](dtpTOVAPageItemDataHolder& r) {
             // 999999 is the largest whole number that six digits write in full; one more gives
             // 1e+06.
             r.fMaxDistance = 999999.0;
             r.fGap = -999999.0;
         }},
        {"negative zero", [](dtpTOVAPageItemDataHolder& r) {
             // Negative zero compares equal to 0 but a stream prints it as -0, so only the text
             // comparison can tell the two apart.
             r.fMaxDistance = -0.0;
             r.fGap = -0.0;
         }},
    };
    return table;
}

}  // namespace

TEST(PageItemDataHolderText, WritesTheElementsTextByteForByteAndReadsItBack) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        dtpTOVAPageItemDataHolder record;
        c.build(record);
        const std::wstring text = record.toString();
        EXPECT_EQ(text, elementText(record));

        const dtpTOVAPageItemDataHolder back(text);
        if (c.readsBackEqual) {
            EXPECT_EQ(back, record);
            EXPECT_EQ(back.toString(), text);
        }

        // An unknown key in front sends the same text through the element
        // reader, which must agree with the one-pass reading.
        std::wstring unusual = text;
        unusual.insert(std::wstring(L"<TOVAPAGEDATA ").size(), L"ZZ=\"1\" ");
        // Compared with back and not with record, so this check also holds for the cases that lose
        // digits or an empty version.
        EXPECT_EQ(dtpTOVAPageItemDataHolder(unusual), back);
    }
}

TEST(PageItemDataHolderText, ReadsTextsOfOtherFormsAsTheElementDoes) {
    // Asset sizing left out of a text reads as 0, not as the defaults.
    dtpTOVAPageItemDataHolder expected(L"<TOVAPAGEDATA />");
    // The forms leave out AS and ASO, so the expected record starts from a read text; a default
    // record would carry 100 and 4 and match none of them.
    ASSERT_EQ(expected.getAssetScale(), 0.0);
    expected.fObject = dtpTOVAObjectRef(L"P&1", L"Product");
    expected.setContextID(dtpContextID(L"ctx"));
    expected.fSectionInstanceID = 42;
    expected.fKeepWithNext = true;
    expected.fVersions = {L"v1", L"v2"};

    // Each form must give the same record: child order is lost in the version set, the OTHER
    // child's v3 is ignored, and the later C wins, ctx over old.
    const struct {
        const char* name;
        std::wstring text;
    } forms[] = {
        {"keys in another order",
         L"<TOVAPAGEDATA SID=\"42\" O=\"P&amp;1\" C=\"ctx\" KWN=\"1\" OT=\"Product\" >"
         L"<VERS O=\"v2\" /><VERS O=\"v1\" /></TOVAPAGEDATA>"},
        {"unknown keys and children",
         L"<TOVAPAGEDATA C=\"ctx\" KWN=\"1\" NEW=\"x\" O=\"P&amp;1\" OT=\"Product\" SID=\"42\" Zed=\"9\" >"
         L"<VERS O=\"v1\" /><OTHER O=\"v3\" /><VERS O=\"v2\" /></TOVAPAGEDATA>"},
        {"line breaks between children",
         L"<TOVAPAGEDATA C=\"ctx\" KWN=\"1\" O=\"P&amp;1\" OT=\"Product\" SID=\"42\" >\n"
         L"\t<VERS O=\"v1\" />\n\t<VERS O=\"v2\" />\n</TOVAPAGEDATA>"},
        {"a key given twice keeps the last",
         L"<TOVAPAGEDATA C=\"old\" C=\"ctx\" KWN=\"1\" O=\"P&amp;1\" OT=\"Product\" SID=\"42\" >"
         L"<VERS O=\"v1\" /><VERS O=\"v2\" /></TOVAPAGEDATA>"},
        {"typographic quotes and no spaces",
         L"<TOVAPAGEDATA C=\u201Cctx\u201D KWN=\"1\"O=\"P&amp;1\" OT=\"Product\" SID=\"42\">"
         L"<VERS O=\"v1\"/><VERS O=\"v2\"/></TOVAPAGEDATA>"},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        EXPECT_EQ(dtpTOVAPageItemDataHolder(form.text), expected);
    }

    // Every field is overwritten, also by a text that leaves keys out.
    dtpTOVAPageItemDataHolder reused;
    // A record with its fields set and one version is read over by a text holding only C. Equality
    // with a new record shows that nothing stays, the version old included.
    setEveryField(reused);
    reused.fVersions = {L"old"};
    reused.fromString(L"<TOVAPAGEDATA C=\"ctx\" />");
    dtpTOVAPageItemDataHolder fresh(L"<TOVAPAGEDATA C=\"ctx\" />");
    EXPECT_EQ(reused, fresh);
    EXPECT_EQ(fresh.getAssetSizeOption(), 0);
    EXPECT_EQ(fresh.getAssetScale(), 0.0);
}

TEST(PageItemDataHolderText, BrokenTextsReadAsTheElementReadsThem) {
    // Each broken form keeps what the element reader makes of it: nothing
    // after a cut, the values before it.
    EXPECT_EQ(dtpTOVAPageItemDataHolder(L"<TOVAPAGEDATA C=\"ctx\" ").fContextID.fID, L"");
    EXPECT_EQ(dtpTOVAPageItemDataHolder(L"<TOVAPAGEDATA C=\"ctx").fContextID.fID, L"");
    EXPECT_EQ(dtpTOVAPageItemDataHolder(L"<TOVAPAGEDATA C=\"ctx\" >").fContextID.fID, L"ctx");
    // The start tag is whole, so ctx is read, but without the end tag the children are not, and v1
    // is lost.
    const dtpTOVAPageItemDataHolder noEnd(L"<TOVAPAGEDATA C=\"ctx\" ><VERS O=\"v1\" />");
    EXPECT_EQ(noEnd.fContextID.fID, L"ctx");
    EXPECT_TRUE(noEnd.fVersions.empty());
    // One space after the closing bracket is enough to make C read as empty.
    const dtpTOVAPageItemDataHolder trailing(L"<TOVAPAGEDATA C=\"ctx\" /> ");
    EXPECT_EQ(trailing.fContextID.fID, L"");
    EXPECT_TRUE(dtpTOVAPageItemDataHolder(L"").fContextID.isEmpty());
    // The element name is not held to an exact match: the longer name still gives ctx.
    const dtpTOVAPageItemDataHolder notOurs(L"<TOVAPAGEDATAX C=\"ctx\" />");
    EXPECT_EQ(notOurs.fContextID.fID, L"ctx");
}

TEST(PageItemDataHolderText, NumbersAreWrittenAsAStreamWritesThem) {
    // A stream's default keeps six significant digits and turns to exponent form below 1e-4 and
    // from 1e6 on, after rounding. So 0.000123456 stays as it is, 1e-5 becomes 1e-05, and 999999.5
    // rounds up to 1e+06.
    const double values[] = {100.0, -5.0, 999999.0, 1e6, -1e6, 123456.0, 0.5, -0.0, 1e15, 4294967296.0, 1.0 / 3.0,
                             1e-7, std::numeric_limits<double>::infinity(), std::nan(""),
                             // Fractions, rounding at the sixth digit, both exponent forms and their edges.
                             0.1, -2.5, 123.456789, 999999.5, 1234567.0, -1e-7, 5e-324, 1e300, -1.797e308,
                             0.000123456, 1e21, 12345.65, 1e-5, 99999.95, 0.5e-4,
                             -std::numeric_limits<double>::infinity()};
    for (double value : values) {
        // A new stream per value starts with the default format and precision. Comparing texts
        // also covers NaN, which is unequal to itself as a number.
        std::wostringstream stream;
        stream << value;
        std::wstring text;
        dtpXMLElement::appendNumber(text, value);
        EXPECT_EQ(text, stream.str()) << value;
    }
}
