#include "logic/data/dtpUpdateOptions.h"

#include "logic/core/dtpXMLElement.h"

#include <gtest/gtest.h>

namespace {

dtpXMLElement parsed(const std::wstring& text) {
    dtpXMLElement element;
    element.parse(text);
    return element;
}

dtpAttribID attrib(const wchar_t* id, int priceNumber = 0) {
    return dtpAttribID(id, priceNumber, dtpTransformation::ID());
}

void expectNothingIncluded(const dtpUpdateOptions& options) {
    EXPECT_FALSE(options.fAllAttr);
    EXPECT_FALSE(options.fAllAsset);
    EXPECT_FALSE(options.fAllTable);
    EXPECT_TRUE(options.fAttrList.empty());
    EXPECT_TRUE(options.fAssetList.empty());
    EXPECT_TRUE(options.fTableList.empty());
    EXPECT_FALSE(options.fForced);
    EXPECT_FALSE(options.fDontUpdateValue);
    EXPECT_FALSE(options.fTemplateSection);
    EXPECT_FALSE(options.fRepeatArea);
    EXPECT_FALSE(options.fAttrGroup);
    EXPECT_FALSE(options.fTryTableContent);
    EXPECT_EQ(options.fVersionChange, 0);
    EXPECT_TRUE(options.fDisplayUpdateCount);
    EXPECT_TRUE(options.fObjectRef.isEmpty());
    EXPECT_EQ(options.fTextStart, -1);
    EXPECT_EQ(options.fTextEnd, -1);
}

}  // namespace

TEST(UpdateOptions, ConstructorsSetWhatTheyName) {
    expectNothingIncluded(dtpUpdateOptions::emptyOptions());

    dtpUpdateOptions range(true, false, true, 5, 9);
    EXPECT_TRUE(range.fAllAttr);
    EXPECT_FALSE(range.fAllAsset);
    EXPECT_TRUE(range.fAllTable);
    EXPECT_FALSE(range.fTemplateSection);
    EXPECT_FALSE(range.fAttrGroup);
    EXPECT_TRUE(range.hasTextRange());
    EXPECT_FALSE(dtpUpdateOptions(true, true, true, 5, -1).hasTextRange());

    dtpUpdateOptions all(true);
    EXPECT_TRUE(all.fAllAttr && all.fAllAsset && all.fAllTable);
    EXPECT_TRUE(all.fTemplateSection && all.fRepeatArea && all.fAttrGroup);
    EXPECT_TRUE(all.fForced);
    EXPECT_FALSE(all.fDontUpdateValue);
    EXPECT_TRUE(all.fDisplayUpdateCount);
    EXPECT_FALSE(dtpUpdateOptions(false).fForced);
}

TEST(UpdateOptions, ReadsTheElementWithItsLists) {
    dtpUpdateOptions options(parsed(
        L"<updateOptions allAsset=\"1\" displayUpdateCount=\"0\" forced=\"1\" dontUpdateValue=\"1\" "
        L"templateSection=\"1\" repeatArea=\"1\" tryTableContent=\"1\" versionChange=\"3\" O=\"P1\" OT=\"Product\" >"
        L"<attribUpdate A=\"Price\" PN=\"2\" TP=\"1\" />"
        L"<attribUpdate A=\"Image\" type=\"1\" />"
        L"<attribUpdate A=\"Specs\" type=\"2\" />"
        L"<attribUpdate A=\"Specs\" type=\"2\" />"
        L"<other A=\"Name\" />"
        L"</updateOptions>"));
    EXPECT_TRUE(options.fAllAsset);
    EXPECT_FALSE(options.fAllAttr);
    EXPECT_FALSE(options.fAllTable);
    EXPECT_FALSE(options.fDisplayUpdateCount);
    EXPECT_TRUE(options.fForced && options.fDontUpdateValue && options.fTemplateSection && options.fRepeatArea &&
                options.fTryTableContent);
    EXPECT_FALSE(options.fAttrGroup);
    EXPECT_EQ(options.fVersionChange, 3);
    EXPECT_EQ(options.fObjectRef, dtpTOVAObjectRef(L"P1", L"Product"));
    ASSERT_EQ(options.fAttrList.size(), 1u);
    EXPECT_EQ(options.fAttrList.begin()->fPriceNumber, 2);
    EXPECT_EQ(options.fAssetList.size(), 1u);
    EXPECT_EQ(options.fTableList.size(), 1u);
    EXPECT_EQ(options.fTextStart, -1);
}

TEST(UpdateOptions, OtherElementsBadTypesAndEmptyChildrenAreIgnored) {
    dtpUpdateOptions wrongName(parsed(L"<UpdateOptions allAttr=\"1\" ><attribUpdate A=\"x\" /></UpdateOptions>"));
    expectNothingIncluded(wrongName);

    dtpUpdateOptions options(parsed(
        L"<updateOptions ><attribUpdate A=\"x\" type=\"3\" /><attribUpdate type=\"1\" /><attribUpdate /></updateOptions>"));
    expectNothingIncluded(options);
    EXPECT_TRUE(dtpUpdateOptions(parsed(L"<updateOptions />")).fDisplayUpdateCount);
}

TEST(UpdateOptions, AttributeQueriesMatchOnIdAndTermItemOnly) {
    dtpUpdateOptions options = dtpUpdateOptions::emptyOptions();
    options.fAttrList.insert(attrib(L"X"));

    dtpAttribID withPriceAndTransformation(L"X", 2, dtpTransformation::ID(L"T1"));
    dtpAttribID withReference = attrib(L"X");
    withReference.setAttributeRef(L"R");
    dtpAttribID withTermItem = attrib(L"X");
    withTermItem.fTermItem = 1;

    EXPECT_TRUE(options.isAttrIncluded(withPriceAndTransformation));
    EXPECT_TRUE(options.isAttrIncluded(withReference));
    EXPECT_FALSE(options.isAttrIncluded(withTermItem));
    EXPECT_FALSE(options.isAttrIncluded(attrib(L"Y")));

    // A listed attribute that carries more than ID and term item never matches.
    dtpUpdateOptions priced = dtpUpdateOptions::emptyOptions();
    priced.fAttrList.insert(attrib(L"X", 2));
    EXPECT_FALSE(priced.isAttrIncluded(attrib(L"X", 2)));

    dtpUpdateOptions all(true);
    EXPECT_TRUE(all.isAttrIncluded(attrib(L"anything")));
    EXPECT_FALSE(all.isAttrIncluded(attrib(L"")));
    EXPECT_FALSE(all.isAssetIncluded(attrib(L"")));
    EXPECT_FALSE(all.isTableIncluded(attrib(L"")));
}

TEST(UpdateOptions, AssetAndTableQueriesKeepTheAttributeReference) {
    dtpAttribID listed = attrib(L"X");
    listed.setAttributeRef(L"R");
    dtpUpdateOptions options = dtpUpdateOptions::emptyOptions();
    options.fAssetList.insert(listed);
    options.fTableList.insert(attrib(L"T"));

    dtpAttribID askedWithPrice(L"X", 3, dtpTransformation::ID());
    askedWithPrice.setAttributeRef(L"R");
    EXPECT_TRUE(options.isAssetIncluded(askedWithPrice));
    EXPECT_FALSE(options.isAssetIncluded(attrib(L"X")));
    EXPECT_FALSE(options.isTableIncluded(askedWithPrice));

    dtpAttribID templateSection = attrib(L"T");
    templateSection.setAttributeRef(dtpAttribID::kPseudoTemplateSectionReference);
    EXPECT_TRUE(options.isTableIncluded(templateSection));
    EXPECT_FALSE(options.isAssetIncluded(templateSection));
}

TEST(UpdateOptions, ObjectQueryNeedsACompleteReference) {
    dtpUpdateOptions onlyID(parsed(L"<updateOptions O=\"P1\" />"));
    EXPECT_TRUE(onlyID.isObjectIncluded(dtpTOVAObjectRef(L"P2", L"Product")));

    dtpUpdateOptions complete(parsed(L"<updateOptions O=\"P1\" OT=\"Product\" />"));
    EXPECT_TRUE(complete.isObjectIncluded(dtpTOVAObjectRef(L"P1", L"Product")));
    EXPECT_FALSE(complete.isObjectIncluded(dtpTOVAObjectRef(L"P1", L"Section")));
    EXPECT_FALSE(complete.isObjectIncluded(dtpTOVAObjectRef(L"P2", L"Product")));
}
