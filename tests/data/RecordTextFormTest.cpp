// The stored text forms of the records that map fields to attributes, held
// byte for byte against a golden file: records built in code (default, every
// field set, every field zero) and texts read into a default and into a fully
// set record, then written again. A change to how a record reads or writes
// its keys shows here as a changed line.
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpAttribID.h"
#include "logic/data/dtpLineStyleMap.h"
#include "logic/data/dtpTable.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/place/dtpMountedTable.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/place/dtpPlacedPosition.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Named, not anonymous: the test programs compile as unity sources.
namespace recordtexts {

// One line per text: name, a tab, the text with backslash, newline and tab
// written as \\, \n and \t, in UTF-8.
std::string line(const std::string& name, const std::wstring& text) {
    std::wstring escaped;
    // Each character is looked at once, so the backslash put in for a newline is not escaped
    // again. No raw newline may stay in the text, because the golden file is read line by line and
    // compared by line number.
    for (wchar_t c : text) {
        if (c == L'\\')
            escaped += L"\\\\";
        else if (c == L'\n')
            escaped += L"\\n";
        else if (c == L'\t')
            escaped += L"\\t";
        else
            escaped += c;
    }
    return name + "\t" + dtpTOVAStringUtils::toUTF8(escaped);
}

// For the readers that take an element instead of a text. The result of parse is not looked at
// here, so the caller gets whatever element the text left behind.
dtpXMLElement parsed(const std::wstring& text) {
    dtpXMLElement element;
    element.parse(text);
    return element;
}

// --- application data ---

dtpTOVAAppDataHolder fullAppData() {
    // Several strings hold angle brackets, an ampersand or quotes, and the task filter is a whole
    // element. The golden line thus also fixes how attribute values are escaped, and the negative
    // connect timeout how a sign is written.
    dtpTOVAAppDataHolder h;
    h.fCacheSize = 7;
    h.fProcessFolder = L"/srv/p f/";
    h.fTemplatePath = L"/t<p>";
    h.fTemplateName = L"T&N";
    h.fPresentationSource = dtpTOVAAppDataHolder::USE_SERVER_RULES;
    h.fSnapToColumn = false;
    h.fPlaceInGalley = true;
    h.fUseFreeSpace = false;
    h.fMultiPlaceGap = 4.25;
    h.fUserName = L"u\"1";
    h.fServer = L"https://h:8443/x";
    h.fVersionID = L"V7";
    h.fContextID = L"de";
    h.fAssetLocation = L"/assets";
    h.fPlaceForVersions = false;
    h.fExcludeMarkedNotes = true;
    h.fNotesLayer = L"Layer N";
    h.fNotesColor = L"Red";
    h.fPageView = 5;
    h.fPageViewScroll = false;
    h.fShowAdornments = true;
    h.fTableFit = false;
    h.fTaskFilter = L"<f a=\"1\" />";
    h.fTasksOfCurrentVersion = true;
    h.fAutoLayerVersionUpdate = true;
    h.fAutoSaveBeforeServerSave = true;
    h.fRelinkAssetsOnOpen = true;
    h.fStructureAttributes = 2;
    h.fStructureShowTables = false;
    h.fStructureShowAssets = false;
    h.fImageSearchCaseSensitive = true;
    h.fImageSearchFreeText = true;
    h.fImageSearchShowDetails = true;
    h.fShowHighlight = false;
    h.fHighlightColor = L"Yellow";
    h.fTableMismatchAnswer = 3;
    h.fUseServerAssetPath = false;
    h.fDragCopyMode = 2;
    h.fShowIDsAfterNames = true;
    h.fSoapReceiveTimeout = 30;
    h.fConnectTimeout = -4;
    return h;
}

dtpTOVAAppDataHolder zeroAppData() {
    // Starts from a default holder and clears only the members named here. A difference between
    // the app.zero and app.default lines therefore comes from one of these assignments.
    dtpTOVAAppDataHolder h;
    h.fPresentationSource = 0;
    h.fSnapToColumn = h.fUseFreeSpace = h.fPlaceForVersions = h.fPageViewScroll = h.fTableFit = false;
    h.fStructureShowTables = h.fStructureShowAssets = h.fShowHighlight = h.fUseServerAssetPath = false;
    h.fMultiPlaceGap = 0.0;
    h.fNotesLayer.clear();
    h.fHighlightColor.clear();
    h.fPageView = 0;
    h.fStructureAttributes = 0;
    h.fTableMismatchAnswer = 0;
    h.fSoapReceiveTimeout = 0;
    h.fConnectTimeout = 0;
    return h;
}

std::wstring appPreferences(const dtpTOVAAppDataHolder& h) {
    std::wstring out;
    for (const wchar_t* key : {L"SC", L"PV", L"ST", L"UDAP", L"STO", L"XX"}) {
        // Set anew for each key, so a value cannot carry over from the key before. A key that is
        // reported as present but leaves the value alone shows as a dash, as in SC=-.
        std::wstring value = L"-";
        out += key;
        // The condition is evaluated before either branch, so value is read only after
        // getPreference has had the chance to fill it. Nesting the call inside the text expression
        // would lose that order.
        out += h.getPreference(key, value) ? L"=" + value : L" absent";
        out += L";";
    }
    return out;
}

// --- document data ---

dtpTOVADocDataHolder fullDocData(std::int32_t templateType) {
    dtpTOVADocDataHolder h;
    h.fContextID = dtpContextID(L"de");
    h.fWorkspaceID = dtpWorkspaceID(L"Main");
    h.fObject = dtpTOVAObjectRef(L"D1", L"orvik.ProductTemplate.InDesign");
    h.fParentObject = dtpTOVAObjectRef(L"S 1", L"PublicationSection");
    h.fVersion = L"v<2>";
    h.fTemplateType = templateType;
    h.fSI = -3;
    // The four sizes spread from 1e-7 to 4e9 to show how very small and very large numbers are
    // written, next to a whole number and a plain fraction.
    h.setTemplateSize(10, 20.75, 1e-7, 4e9);
    h.fLineStyles.addLineStyle(L"thin");
    h.fLineStyles.setNumber(L"thin", 0, 0.5);
    h.fLineStyles.fLeftInset = 1.5;
    h.fLineStyles.fBottomInset = 2;
    // The empty version between two filled ones shows in the written text whether an empty entry
    // is kept or skipped.
    h.fDocumentVersions = {L"verA", L"", L"ver&B"};
    return h;
}

// --- placement instructions ---

dtpPlaceData fullPlaceData() {
    dtpPlaceData p;
    p.fSnapToColumn = p.fPlaceInGalley = p.fUseFreeSpace = p.fOverrideDefaultTemplate = p.fForceUpdate = true;
    p.fMultiPlaceGap = 2.5;
    p.fPreMountGapAdjust = -1.25;
    p.fAssetSizeValue = 150;
    // In double arithmetic this sum is 0.30000000000000004 and not 0.3, so the written value shows
    // how many digits the text form keeps.
    p.fPlaceX = 0.1 + 0.2;
    p.fPlaceY = 1e6;
    p.fDeleteBefore = 1;
    p.fDeleteAfter = 2;
    p.fAssetSizeOption = 9;
    p.fMountType = 3;
    // The largest value of 64 unsigned bits, 2 to the power of 64 minus 1. A detour through a
    // signed or floating point type would change the written digits.
    p.fSectionIndex = 18446744073709551615ull;
    p.fContinuationNotesSpreadNo = 4;
    p.fContinuationNotesPosition = 5;
    p.fDefaultText = L"n/a";
    p.fRepeatSeparator = L", ";
    p.fMountSource = L"MS1";
    p.fSectionObjectID = L"SEC-1";
    p.fLayer = L"Prices";
    p.fAutopageMountObject = dtpTOVAObjectRef(L"M1", L"Module");
    p.addVersionID(L"v1");
    p.addVersionID(L"v2");
    p.addVersionID(L"v3");
    p.addObjectPlace(dtpTOVAObjectRef(L"P1", L"Product"));
    return p;
}

dtpPlaceData attributePlaceData() {
    dtpPlaceData p;
    p.fPlaceX = -36;
    p.fPlaceY = 72.5;
    // Places an attribute of an object, where fullPlaceData places the object itself, so both
    // kinds of place item have a line in the golden file.
    p.addAttribPlace(dtpTOVAObjectRef(L"P2", L"Product"), dtpAttribID(L"price", 2, dtpDB_ID(L"tf")), 3);
    return p;
}

std::wstring placeText(const dtpPlaceData& p) { return p.toXML().toString(dtpXMLElement::kWholeTree); }

// --- placed positions ---

dtpPlacedPosition fullPlacedPosition(std::int32_t mountType) {
    // The fields are assigned directly and not taken from a placement, so the right edge stays
    // 3.25 and is not rounded to a whole point. The mount type is a parameter because a type of 0
    // together with a source has a written form of its own to hold.
    dtpPlacedPosition p;
    p.fObject = dtpTOVAObjectRef(L"O1", L"Product");
    p.fX = 12.5;
    p.fY = -3;
    p.fPlannedPageID = L"PG-1";
    p.fCell.fLeft = 1;
    p.fCell.fTop = 2;
    p.fCell.fRight = 3.25;
    p.fCell.fBottom = 4;
    p.fCell.fColumnID = L"col 1";
    p.fOffsetX = 0.5;
    p.fOffsetY = 0.75;
    p.fMountSource = L"SRC";
    p.fMountType = mountType;
    p.fSectionID = L"SEC";
    p.fSectionIndex = 9000000000ll;
    p.fMountObject = dtpTOVAObjectRef(L"AM", L"Module");
    return p;
}

// --- attribute identifiers ---

dtpAttribID fullAttribID() {
    dtpAttribID a(L"A1", 4, dtpDB_ID(L"TF1"));
    a.fSourceRef = dtpAttribID::SourceRefID(L"SR1", L"NF1");
    a.fAttributeRef = dtpAttribID::AttributeRefID(L"AR1");
    // Has to follow the assignment above, which replaces the whole reference and would take an
    // earlier target with it.
    a.fAttributeRef.fTarget = dtpTOVAObjectRef(L"T1", L"TT");
    a.fTermItem = 2;
    a.fValueMode = 1;
    a.fCompositeAttributeTypeID = L"cat";
    a.fCompositeAttributeObjectID = L"cao";
    return a;
}

std::wstring attribText(const dtpAttribID& a) {
    // toXML of an attribute identifier writes into an element that the caller supplies, so the
    // element name is chosen here and is no part of the identifier's own form.
    dtpXMLElement element(L"attrib");
    a.toXML(element);
    return element.toString(dtpXMLElement::kEmptyElement);
}

// --- update options ---

std::wstring describe(const dtpUpdateOptions& o) {
    std::wostringstream out;
    // The options are only read in these tests, so their fields are printed by hand. The nine
    // flags stand side by side without a separator and are told apart by position alone: the
    // eighth is fAttrGroup, the ninth fTryTableContent. A reordering changes the golden lines. The
    // lists show only their sizes, so a change inside an entry does not appear.
    out << o.fAllAttr << o.fAllAsset << o.fAllTable << o.fForced << o.fDontUpdateValue << o.fTemplateSection
        << o.fRepeatArea << o.fAttrGroup << o.fTryTableContent << L" vc=" << o.fVersionChange
        << L" duc=" << o.fDisplayUpdateCount << L" O=" << o.fObjectRef.fObjectID << L"/"
        << o.fObjectRef.fObjectType << L" lists=" << o.fAttrList.size() << L"," << o.fAssetList.size() << L","
        << o.fTableList.size() << L" range=" << o.fTextStart << L"," << o.fTextEnd;
    return out.str();
}

// --- line styles ---

dtpLineStyleMap insetMap() {
    // Serves twice: as a record to write, and as the filled target that the style texts are read
    // into. A changed value here therefore moves the golden lines of both groups.
    dtpLineStyleMap map;
    map.fLeftInset = 1;
    map.fRightInset = 2.5;
    map.fTopInset = -3;
    map.fBottomInset = 0.125;
    map.addLineStyle(L"b");
    map.setNumber(L"b", 0, 2);
    return map;
}

// --- tables ---

dtpTable ruledTable() {
    dtpTable table;
    table.fTableType = dtpAttribID(L"Specs");
    table.fMountPlugin = L"pag<inate>";
    table.fStrokeDrawingOrder = 3;
    table.fIncludeRulesInWidth = true;
    for (int c = 0; c < 2; ++c) {
        dtpTable::Column column;
        column.fColumnTypeID = L"col" + std::to_wstring(c);
        table.fColumns.push_back(column);
    }
    for (int r = 0; r < 2; ++r) {
        dtpTable::Row row;
        row.fRowTypeID = L"row" + std::to_wstring(r);
        for (int c = 0; c < 2; ++c) {
            dtpTable::Cell cell;
            cell.fContent = L"r" + std::to_wstring(r) + L"c" + std::to_wstring(c);
            // Only the second column gets rules, so each row shows a cell with rules beside one
            // without. The right rule holds an ampersand to bring escaping into the text.
            if (c == 1) {
                cell.fRuleAbove = std::wstring_view(L"thin");
                cell.fRuleBelow = std::wstring_view(L"thick");
                cell.fRuleLeft = std::wstring_view(L"none");
                cell.fRuleRight = std::wstring_view(L"a&b");
            }
            row.fCells.push_back(cell);
            // Records the row and column of the cell pushed just before, so the second row gets
            // the pairs 1,0 and 1,1.
            row.fColumnCells.push_back({r, c});
        }
        // push_back stores a copy, so the row must be complete by now. Cells added to the local
        // row after this would not reach the table.
        table.fRows.push_back(row);
    }
    return table;
}

std::vector<std::string> actualLines() {
    // The order of the add calls is the order of the lines in the golden file, and the comparison
    // goes by position. A text added in the middle shifts what follows, so the golden file needs
    // its new line at the same place.
    std::vector<std::string> lines;
    const auto add = [&lines](const std::string& name, const std::wstring& text) { lines.push_back(line(name, text)); };

    // Application data.
    const dtpTOVAAppDataHolder appDefault;
    const dtpTOVAAppDataHolder appFull = fullAppData();
    const dtpTOVAAppDataHolder appZero = zeroAppData();
    add("app.default", appDefault.toString());
    add("app.full", appFull.toString());
    add("app.zero", appZero.toString());
    add("app.default.prefs", appPreferences(appDefault));
    add("app.full.prefs", appPreferences(appFull));
    add("app.zero.prefs", appPreferences(appZero));
    // The written forms of the three records are among the texts, so a full round trip can be seen
    // by comparing app.read.full.default with app.full. The odd text mixes in numbers with
    // trailing letters, words where numbers belong and an empty value.
    const std::vector<std::pair<std::string, std::wstring>> appTexts = {
        {"empty", L""},
        {"bare", L"<TOVAAPPDATA />"},
        {"default", appDefault.toString()},
        {"full", appFull.toString()},
        {"zero", appZero.toString()},
        {"odd", L"<TOVAAPPDATA CS=\"12x\" MG=\"abc\" PV=\"XY\" ST=\"0\" SI=\"1\" UDAP=\"0\" STO=\"0\" CTO=\"15\" "
                L"SD=\"0\" TMM=\"0\" SIDAN=\"1\" AL=\"x\" NL=\"\" HTC=\"Blue\" SC=\"yes\" />"},
        {"asset-location", L"<TOVAAPPDATA AL=\"x\" />"},
        {"view", L"<TOVAAPPDATA PV=\"AL\" SD=\"2\" />"},
        {"other-name", L"<OTHER CS=\"5\" TN=\"n\" />"},
    };
    // Each text is read twice, into a default and into a filled holder. Where the text lacks a
    // key, the second line shows whether the reader leaves the old value standing or resets it,
    // which the first line cannot tell.
    for (const auto& [name, text] : appTexts) {
        dtpTOVAAppDataHolder intoDefault(text);
        add("app.read." + name + ".default", intoDefault.toString());
        dtpTOVAAppDataHolder intoFull = fullAppData();
        intoFull.fromString(text);
        add("app.read." + name + ".full", intoFull.toString());
    }

    // Document data.
    const dtpTOVADocDataHolder docDefault;
    add("doc.default", docDefault.toString());
    add("doc.product", fullDocData(dtpTOVADocDataHolder::kProductTemplate).toString());
    add("doc.page", fullDocData(dtpTOVADocDataHolder::kPageTemplate).toString());
    {
        std::ostringstream dump;
        fullDocData(dtpTOVADocDataHolder::kProductTemplate).toDumpText(dump);
        std::wstring wide;
        // The dump is a byte string, and each byte becomes one wide character. Going through
        // unsigned char keeps bytes above 127 from turning negative. Such a byte is then encoded
        // by itself: 0xC3 becomes the character U+00C3 and takes two bytes in the golden line.
        for (unsigned char c : dump.str()) wide += static_cast<wchar_t>(c);
        add("doc.product.dump", wide);
    }
    // The size texts differ in that one gives both Tiw and Tah and the other Tah alone. The odd
    // text puts a foreign element with a DV attribute between two VERS elements, the second of
    // which has an empty DV.
    const std::vector<std::pair<std::string, std::wstring>> docTexts = {
        {"empty", L""},
        {"default", docDefault.toString()},
        {"product", fullDocData(dtpTOVADocDataHolder::kProductTemplate).toString()},
        {"page", fullDocData(dtpTOVADocDataHolder::kPageTemplate).toString()},
        {"sizes-of-page", L"<TOVADOCDATA DL=\"4\" Tiw=\"1\" Tah=\"2\" />"},
        {"one-size", L"<TOVADOCDATA DL=\"1\" Tah=\"2\" />"},
        {"odd", L"<TOVADOCDATA C=\"c\" DL=\"1x\" SI=\"z\" LS=\"junk\" V=\"&amp;\" >\n<VERS DV=\"a\" /><X DV=\"b\" />"
                L"<VERS DV=\"\" /></TOVADOCDATA>"},
    };
    for (const auto& [name, text] : docTexts) {
        dtpTOVADocDataHolder intoDefault;
        intoDefault.fromString(text);
        add("doc.read." + name + ".default", intoDefault.toString());
        // Built anew in each round, because fromString changes the holder and the next text must
        // meet the same filled state.
        dtpTOVADocDataHolder intoFull = fullDocData(dtpTOVADocDataHolder::kProductTemplate);
        intoFull.fromString(text);
        add("doc.read." + name + ".full", intoFull.toString());
    }

    // Placement instructions.
    add("place.default", placeText(dtpPlaceData()));
    add("place.full", placeText(fullPlaceData()));
    add("place.attribute", placeText(attributePlaceData()));
    // The odd text gives versionid both as an attribute and as child elements, one of them empty,
    // and has a negative sectionNth. The last text has the right attributes under a different
    // element name.
    const std::vector<std::pair<std::string, std::wstring>> placeTexts = {
        {"bare", L"<placedata />"},
        {"full", placeText(fullPlaceData())},
        {"attribute", placeText(attributePlaceData())},
        {"odd", L"<placedata x=\"1.5e3\" y=\"abc\" sectionNth=\"-1\" mountType=\"0\" mountSource=\"\" "
                L"snaptocol=\"2\" deletebefore=\"7q\" versionid=\"last\" ><versionid V=\"first\" />"
                L"<versionid V=\"\" /></placedata>"},
        {"other-name", L"<notplacedata snaptocol=\"1\" />"},
    };
    for (const auto& [name, text] : placeTexts) {
        // The constructor from text and the one from a parsed element are held side by side, so a
        // difference between the two ways in shows as two unlike lines for the same name.
        add("place.read." + name, placeText(dtpPlaceData(text)));
        add("place.read-element." + name, placeText(dtpPlaceData(parsed(text))));
    }

    // Placed positions.
    add("position.default", dtpPlacedPosition().toString());
    add("position.full", fullPlacedPosition(3).toString());
    add("position.mount-type-0", fullPlacedPosition(0).toString());
    {
        // The type stays 2 while the source is cleared. Since a mount type is written only
        // together with a source, this line holds neither MT nor T.
        dtpPlacedPosition noSource = fullPlacedPosition(2);
        noSource.fMountSource.clear();
        add("position.no-source", noSource.toString());
    }
    // In the odd text, 1e400 is beyond the largest double of about 1.8e308, -0 tests the sign of
    // zero, and 12x is a number with a letter behind it.
    const std::vector<std::pair<std::string, std::wstring>> positionTexts = {
        {"empty", L""},
        {"bare", L"<TOVAPLACE />"},
        {"full", fullPlacedPosition(3).toString()},
        {"mount-type-0", fullPlacedPosition(0).toString()},
        {"source-only", L"<TOVAPLACE T=\"x\" />"},
        {"type-only", L"<TOVAPLACE MT=\"3\" />"},
        {"odd", L"<TOVAPLACE X=\"1e400\" Y=\"-0\" NS=\"12x\" O=\"o\" CID=\"&lt;\" />"},
    };
    for (const auto& [name, text] : positionTexts) add("position.read." + name, dtpPlacedPosition(text).toString());

    // Attribute identifiers.
    add("attrib.default", attribText(dtpAttribID()));
    add("attrib.full", attribText(fullAttribID()));
    const std::vector<std::pair<std::string, std::wstring>> attribTexts = {
        {"bare", L"<attrib />"},
        {"full", attribText(fullAttribID())},
        {"odd", L"<attrib A=\"a\" PN=\"x\" NF=\"NOMISSINGROWS\" TO=\"t\" CAT=\"\" VM=\"3\" />"},
    };
    for (const auto& [name, text] : attribTexts) add("attrib.read." + name, attribText(dtpAttribID(parsed(text))));

    // Update options.
    const std::vector<std::pair<std::string, std::wstring>> optionTexts = {
        {"bare", L"<updateOptions />"},
        {"all", L"<updateOptions allAttr=\"1\" allAsset=\"1\" allTable=\"1\" forced=\"1\" dontUpdateValue=\"1\" "
                L"templateSection=\"1\" repeatArea=\"1\" tryTableContent=\"1\" versionChange=\"3\" "
                L"displayUpdateCount=\"0\" O=\"o\" OT=\"t\" ><attribUpdate A=\"a\" type=\"1\" /></updateOptions>"},
        {"count-on", L"<updateOptions displayUpdateCount=\"1\" versionChange=\"x\" />"},
        {"other-name", L"<update allAttr=\"1\" />"},
    };
    for (const auto& [name, text] : optionTexts) add("options.read." + name, describe(dtpUpdateOptions(parsed(text))));

    // Line styles.
    add("styles.default", dtpLineStyleMap().toString());
    add("styles.insets", insetMap().toString());
    {
        dtpLineStyleMap old = insetMap();
        // Only the version differs from insetMap, so a difference between this line and
        // styles.insets comes from the version alone.
        old.fVersion = 0;
        add("styles.old-form", old.toString());
    }
    // The old text is two elements side by side without a common root, and the last one opens an
    // element that is not closed and ends in spaces.
    const std::vector<std::pair<std::string, std::wstring>> styleTexts = {
        {"empty", L""},
        {"insets", insetMap().toString()},
        {"old", L"<IN LI=\"4\" RI=\"x\" /><ST NA=\"a\" WT=\"1\" />"},
        {"version-only", L"<IN VER=\"1\" BI=\"2\" >  "},
    };
    for (const auto& [name, text] : styleTexts) {
        dtpLineStyleMap map = insetMap();
        map.fromString(text);
        add("styles.read." + name, map.toString());
    }
    // Tables and the mounted table's exchange with a pagination script.
    add("table.default", dtpTable().toXML());
    add("table.ruled", ruledTable().toXML());
    const std::vector<std::pair<std::string, std::wstring>> tableTexts = {
        {"bare", L"<table />"},
        {"ruled", ruledTable().toXML()},
        {"odd", L"<table UP=\"u\" SO=\"0\" RW=\"x\" ></table>"},
    };
    for (const auto& [name, text] : tableTexts) {
        // A fresh filled table for each text, so the bare and odd texts show what becomes of
        // columns, rows and rules that the text does not mention.
        dtpTable table = ruledTable();
        table.fromXML(text);
        add("table.read." + name, table.toXML());
    }
    const dtpMountedTable mounted(ruledTable());
    add("mounted.write", mounted.toXML());
    {
        dtpMountedTable answered(ruledTable());
        // The answer has two rows like the table it meets. The first brings new content and a rule
        // for one cell and only a rule for the other, the second is marked as filtered and has a
        // single cell.
        answered.fromXML(L"<FilteredTable useScriptMountPlugin=\"1\" ><FilteredRow ><Cell content=\"new\" "
                         L"ruleAbove=\"x\" /><Cell ruleRight=\"y\" /></FilteredRow><FilteredRow isFiltered=\"1\" >"
                         L"<Cell content=\"gone\" /></FilteredRow></FilteredTable>");
        // The state after the answer is written in the exchange form and then as the table held
        // inside, so a change that reaches only one of the two can be seen.
        add("mounted.read", answered.toXML());
        add("mounted.read.table", answered.fTable.toXML());
    }
    return lines;
}


TEST(RecordTextForms, StayByteForByteAsTheGoldenFileHoldsThem) {
    const std::vector<std::string> actual = actualLines();
    // What this build writes, beside the build, for a look at a difference.
    {
        // Written before the golden file is opened, so it is there even when an ASSERT below ends
        // the test. The enclosing block closes the stream, which flushes it. Binary mode keeps the
        // line ends as a single newline on each platform.
        std::ofstream out("record-texts.actual", std::ios::binary);
        for (const std::string& l : actual) out << l << '\n';
    }
    const std::string path = testsupport::sourceDir() + "/tests/data/golden/record-texts.txt";
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << path;
    std::vector<std::string> golden;
    // getline removes only the newline. As the file is opened in binary mode, a carriage return in
    // the golden file would stay in the line and make it differ.
    for (std::string l; std::getline(file, l);) golden.push_back(l);
    // Must hold before the loop, which indexes golden with positions taken from actual. With fewer
    // golden lines it would read past the end.
    ASSERT_EQ(actual.size(), golden.size());
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_EQ(actual[i], golden[i]) << "line " << i + 1;
}

}  // namespace recordtexts
