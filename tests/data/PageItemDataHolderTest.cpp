/*
 * Holds the page item record to its XML text form and to the rules its setters and getters keep.
 * Records are built with setters or read from a text, then compared as whole records, as exact
 * text, or getter by getter. Writing leaves out zero and empty values, and missing keys read as
 * zero or empty, which ties the two directions together. The full record from fullHolder serves
 * both the exact-text test and the equality test, so a change there affects both.
 */
#include "logic/data/dtpTOVAPageItemDataHolder.h"

#include "logic/data/dtpMainWorkspace.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Fields such as fGap, fNoteID and fAlignBottom stay at their defaults here, and the equality test
// relies on it: each of its changes must give a value that differs from this record.
dtpTOVAPageItemDataHolder fullHolder() {
    dtpTOVAPageItemDataHolder holder;
    holder.fObject = dtpTOVAObjectRef(L"P1", L"Product");
    holder.fAttribID = dtpAttribID(L"Image", 2, dtpTransformation::ID(L"T1"));
    holder.fAttribID.setSourceRef(L"Ref1", L"Filter");
    holder.setContextID(dtpContextID(L"ctx"));
    holder.setMountContextID(dtpContextID(L"mctx"));
    holder.setWorkspaceID(dtpWorkspaceID(L"ws"));
    holder.setOWID(dtpWorkspaceID(L"ow"));
    holder.fMountVersion = L"v1";
    holder.fVersions = {L"v1", L"v0"};
    dtpAttribID cellAttribute(L"Name");
    cellAttribute.fCompositeAttributeTypeID = L"ct";
    cellAttribute.fCompositeAttributeObjectID = L"co";
    holder.setCellOrigins({dtpMountedItemRecord(dtpTOVAObjectRef(L"C1", L"Cell"), cellAttribute, 0, 0, 3, L"ct", L"co")});
    holder.setCS(1);
    holder.fKeepWithNext = true;
    const double scale = 50;
    holder.setAssetSize(dtpTOVAPageItemDataHolder::kScalePercent, &scale);
    holder.fFrameType = 2;
    // The value is above the 32-bit limit of 4294967295, so a narrower type on the way to the text
    // or back would break the round trip.
    holder.fSectionInstanceID = 12345678901;
    holder.fFrameID = L"F1";
    holder.setIL(true);
    holder.fRightToLeft = true;
    return holder;
}

}  // namespace

TEST(PageItemDataHolder, DefaultHolderWritesAssetSizingOnly) {
    dtpTOVAPageItemDataHolder holder;
    // The scale of 100 and option 4 are written although they are the defaults, because missing
    // keys read as 0 and the record would not come back equal.
    EXPECT_EQ(holder.toString(), L"<TOVAPAGEDATA AS=\"100\" ASO=\"4\" />");
    EXPECT_EQ(dtpTOVAPageItemDataHolder(holder.toString()), holder);
}

TEST(PageItemDataHolder, FullHolderIsWrittenExactlyAndReadsBackEqual) {
    const dtpTOVAPageItemDataHolder holder = fullHolder();
    // Keys appear in character-code order, whatever order the fields were set in, so NF comes
    // before Nth. fVersions is a set, so v0 is written before v1 although v1 was given first.
    const std::wstring expected =
        L"<TOVAPAGEDATA A=\"Image\" AS=\"50\" ASO=\"9\" C=\"ctx\" CS=\"1\" DS=\"Ref1\" FID=\"F1\" FT=\"2\" IL=\"1\" "
        L"KWN=\"1\" MC=\"mctx\" MO=\"v1\" NF=\"Filter\" Nth=\"2\" O=\"P1\" OT=\"Product\" OW=\"ow\" RTL=\"1\" "
        L"SID=\"12345678901\" TFM=\"T1\" W=\"ws\" >"
        L"<VERS O=\"v0\" /><VERS O=\"v1\" />"
        L"<CELLREF A=\"Name\" CAO=\"co\" CAT=\"ct\" O=\"C1\" OT=\"Cell\" RT=\"3\" />"
        L"</TOVAPAGEDATA>";
    EXPECT_EQ(holder.toString(), expected);

    const dtpTOVAPageItemDataHolder back(expected);
    EXPECT_EQ(back, holder);
    EXPECT_EQ(back.toString(), expected);
    ASSERT_EQ(back.getCellOrigins().size(), 1u);
    EXPECT_EQ(back.getCellOrigins()[0].fKind, 3);
    EXPECT_EQ(back.getCellOrigins()[0].fCAT, L"ct");
}

TEST(PageItemDataHolder, OneVersionWithoutCellOriginsIsAStartTagVersionAndEndTag) {
    dtpTOVAPageItemDataHolder holder;
    holder.fVersions = {L"v9"};
    EXPECT_EQ(holder.toString(), L"<TOVAPAGEDATA AS=\"100\" ASO=\"4\" ><VERS O=\"v9\" /></TOVAPAGEDATA>");
    EXPECT_EQ(dtpTOVAPageItemDataHolder(holder.toString()).fVersions, holder.fVersions);
}

TEST(PageItemDataHolder, ReadingGivesNeutralValuesForMissingKeysAndSkipsForeignChildren) {
    dtpTOVAPageItemDataHolder holder(
        L"<TOVAPAGEDATA O=\"P\" OT=\"T\" ><VERS /><X O=\"a\" /><VERS O=\"b\" /></TOVAPAGEDATA>");
    EXPECT_EQ(holder.getAssetSizeOption(), 0);
    EXPECT_EQ(holder.getAssetScale(), 0);
    EXPECT_EQ(holder.fVersions, (std::set<std::wstring>{L"b"}));
    EXPECT_EQ(holder.fObject, dtpTOVAObjectRef(L"P", L"T"));

    // A data filter stored under its retired name reads as its successor.
    dtpTOVAPageItemDataHolder legacy(L"<TOVAPAGEDATA A=\"x\" DS=\"R\" NF=\"Limit to Section Object Types\" />");
    EXPECT_EQ(legacy.fAttribID.fSourceRef.fID, L"R");
    EXPECT_EQ(legacy.fAttribID.fSourceRef.fNodeFilter, L"Sections Only - Sort by Section Name");

    dtpTOVAPageItemDataHolder noElement(L"no element");
    EXPECT_TRUE(noElement.fVersions.empty());
    EXPECT_TRUE(noElement.fObject.isEmpty());
}

TEST(PageItemDataHolder, SplitValuesReadAndSetAsPairs) {
    // CSF="1" without CSBO falls to 0, since CSF needs a nonzero CSBO beside it; an out-of-range
    // CSBO of 5 counts as 0 and takes CSF down with it. CSF 2 with CSBO 1 stands, and so does CSBO
    // 2 alone.
    struct ReadCase {
        const wchar_t* text;
        int cs, csf, csbo;
    } reads[] = {
        {L"<TOVAPAGEDATA CS=\"7\" />", 0, 0, 0},
        {L"<TOVAPAGEDATA CS=\"2\" />", 2, 0, 0},
        {L"<TOVAPAGEDATA CSF=\"1\" />", 0, 0, 0},
        {L"<TOVAPAGEDATA CSF=\"2\" CSBO=\"1\" />", 0, 2, 1},
        {L"<TOVAPAGEDATA CSF=\"1\" CSBO=\"1\" />", 0, 1, 1},
        {L"<TOVAPAGEDATA CSBO=\"2\" />", 0, 0, 2},
        {L"<TOVAPAGEDATA CSF=\"2\" CSBO=\"2\" />", 0, 2, 2},
        {L"<TOVAPAGEDATA CSF=\"2\" CSBO=\"5\" />", 0, 0, 0},
    };
    for (const ReadCase& c : reads) {
        dtpTOVAPageItemDataHolder holder(c.text);
        EXPECT_EQ(holder.getCS(), c.cs) << c.text;
        EXPECT_EQ(static_cast<int>(holder.getCSF()), c.csf) << c.text;
        EXPECT_EQ(static_cast<int>(holder.getCSBO()), c.csbo) << c.text;
        // Every pair the setters leave survives a write and a read.
        dtpTOVAPageItemDataHolder back(holder.toString());
        EXPECT_EQ(back, holder) << c.text;
    }

    dtpTOVAPageItemDataHolder holder;
    // The setters adjust each other: CSF 1 pulls CSBO down from 2 to 1, and CSBO 0 then clears
    // CSF. The order of calls therefore matters.
    holder.setCSBO(2);
    holder.setCSF(1);
    EXPECT_EQ(holder.getCSF(), 1u);
    EXPECT_EQ(holder.getCSBO(), 1u);
    holder.setCSBO(0);
    EXPECT_EQ(holder.getCSF(), 0u);
}

TEST(PageItemDataHolder, EffectiveSplitValuesFallBackToTheGeneralValue) {
    dtpTOVAPageItemDataHolder own;
    // CS stands in for one of the two split values, and the source reference decides which:
    // without one, CS 2 shows as the effective CSF; with one, as the effective CSBO.
    own.setCS(2);
    EXPECT_EQ(own.getEffectiveCSF(), 2);
    EXPECT_EQ(own.getEffectiveCSBO(), 0);

    dtpTOVAPageItemDataHolder referenced = own;
    referenced.fAttribID.setSourceRef(L"Ref", L"");
    EXPECT_EQ(referenced.getEffectiveCSF(), 0);
    EXPECT_EQ(referenced.getEffectiveCSBO(), 2);

    referenced.setCSF(1);
    EXPECT_EQ(referenced.getEffectiveCSF(), 1);
    EXPECT_EQ(referenced.getEffectiveCSBO(), 1);
    EXPECT_FALSE(referenced.isKeepWithNextOnly());
    dtpTOVAPageItemDataHolder keep;
    keep.fKeepWithNext = true;
    EXPECT_TRUE(keep.isKeepWithNextOnly());
}

TEST(PageItemDataHolder, AssetSizingKeepsValuesInRange) {
    // Sizes from 5 to 500 are accepted, both ends included; outside that, the scale falls back to
    // 100. Option 4 sends the value to the maximum scale instead: 250 is kept there, 3 is below
    // the range and leaves 0, and the scale stays 100 either way.
    struct Case {
        int option;
        double value;
        double scale, maxScale;
    } cases[] = {
        {9, 600, 100, 0}, {9, 5, 5, 0}, {5, 500, 500, 0}, {5, 4.9, 100, 0},
        {4, 3, 100, 0},   {4, 250, 100, 250}, {0, 501, 100, 0},
    };
    for (const Case& c : cases) {
        dtpTOVAPageItemDataHolder holder;
        holder.setAssetSize(c.option, &c.value);
        EXPECT_EQ(holder.getAssetSizeOption(), c.option);
        EXPECT_EQ(holder.getAssetScale(), c.scale) << c.option << " " << c.value;
        EXPECT_EQ(holder.getAssetMaxScale(), c.maxScale) << c.option << " " << c.value;
    }
    dtpTOVAPageItemDataHolder holder;
    holder.setAssetSize(7, nullptr);
    EXPECT_EQ(holder.getAssetSizeOption(), 7);
    EXPECT_EQ(holder.getAssetScale(), 100);

    // The range is applied to a size from a text too: AS 2 is below 5, so the size value is 100.
    // Option 8 takes its value from AMS, here 40.
    dtpTOVAPageItemDataHolder small(L"<TOVAPAGEDATA AS=\"2\" ASO=\"5\" />");
    EXPECT_EQ(small.getAssetSizeValue(), 100);
    dtpTOVAPageItemDataHolder maxScale(L"<TOVAPAGEDATA AMS=\"40\" ASO=\"8\" />");
    EXPECT_EQ(maxScale.getAssetSizeValue(), 40);
}

TEST(PageItemDataHolder, ServerIdentityFallbacks) {
    // hasWorkspaceID answers for exactly the ID getWorkspaceID gives.
    const auto agrees = [](const dtpTOVAPageItemDataHolder& h) {
        for (const wchar_t* id : {L"Main", L"Connected", L"W", L"OW", L""})
            if (h.hasWorkspaceID(dtpWorkspaceID(id)) != (h.getWorkspaceID().fID == id))
                return false;
        return true;
    };
    dtpTOVAPageItemDataHolder holder;
    EXPECT_EQ(holder.getWorkspaceID().fID, L"Main");
    EXPECT_TRUE(agrees(holder));
    // The workspace source is shared beyond this holder, so the previous one is kept and put back;
    // left in place, Connected would answer in later tests of the same process.
    auto previous = dtpMainWorkspace::install([] { return dtpWorkspaceID(L"Connected"); });
    EXPECT_EQ(holder.getWorkspaceID().fID, L"Connected");
    EXPECT_TRUE(agrees(holder));
    dtpMainWorkspace::install(previous);
    // From here each more specific ID wins over the last: W over the main workspace, then OW over
    // W.
    holder.setWorkspaceID(dtpWorkspaceID(L"W"));
    EXPECT_EQ(holder.getWorkspaceID().fID, L"W");
    EXPECT_TRUE(agrees(holder));
    holder.setOWID(dtpWorkspaceID(L"OW"));
    EXPECT_EQ(holder.getWorkspaceID().fID, L"OW");
    EXPECT_TRUE(agrees(holder));

    holder.setMountContextID(dtpContextID(L"MC"));
    EXPECT_EQ(holder.getContextID().fID, L"MC");
    holder.setContextID(dtpContextID(L"C"));
    EXPECT_EQ(holder.getContextID().fID, L"C");

    // Two versions without a mount version are ambiguous and give an empty ID. A single version
    // answers for itself, and a mount version wins over the list.
    holder.fVersions = {L"a", L"b"};
    EXPECT_EQ(holder.getVersionID(), L"");
    holder.fVersions = {L"a"};
    EXPECT_EQ(holder.getVersionID(), L"a");
    holder.fMountVersion = L"m";
    EXPECT_EQ(holder.getVersionID(), L"m");

    dtpTOVAPageItemDataHolder copy;
    copy.copyServerIDs(holder);
    EXPECT_EQ(copy.fMountContextID.fID, L"MC");
    EXPECT_EQ(copy.fContextID.fID, L"C");
    // The copy stores the workspace the source resolves to, so its own fWorkspaceID becomes OW,
    // not W.
    EXPECT_EQ(copy.fWorkspaceID.fID, L"OW");
    EXPECT_EQ(copy.fVersions, holder.fVersions);
    EXPECT_EQ(copy.fMountVersion, L"m");
}

TEST(PageItemDataHolder, MountVersionReportsChanges) {
    const dtpContextID mc(L"MC"), c(L"C");
    const dtpWorkspaceID w(L"W");
    dtpTOVAPageItemDataHolder holder;
    holder.fVersions = {L"v1", L"v2"};
    // The result tells whether anything changed. v1 is already listed, so the list of two stays;
    // v3 is not, so the list is replaced by v3 alone. A different context with the same version
    // also counts as a change.
    EXPECT_TRUE(holder.setMountVersion(L"v1", mc, w, c));
    EXPECT_EQ(holder.fVersions.size(), 2u);
    EXPECT_FALSE(holder.setMountVersion(L"v1", mc, w, c));
    EXPECT_EQ(holder.fVersions.size(), 2u);
    EXPECT_TRUE(holder.setMountVersion(L"v3", mc, w, c));
    EXPECT_EQ(holder.fVersions, (std::set<std::wstring>{L"v3"}));
    EXPECT_TRUE(holder.setMountVersion(L"v3", mc, w, dtpContextID(L"other")));

    EXPECT_TRUE(holder.clearMountVersion());
    EXPECT_TRUE(holder.fVersions.empty());
    EXPECT_TRUE(holder.fMountVersion.empty());
    EXPECT_FALSE(holder.clearMountVersion());
}

TEST(PageItemDataHolder, EqualityCoversEveryField) {
    const dtpTOVAPageItemDataHolder base = fullHolder();
    std::vector<std::function<void(dtpTOVAPageItemDataHolder&)>> changes = {
        [](auto& h) { h.setIL(false); },
        [](auto& h) { h.fRightToLeft = false; },
        [](auto& h) { h.fAlignBottom = true; },
        [](auto& h) { h.fVersions.insert(L"v2"); },
        [](auto& h) { h.setCellOrigins({}); },
        [](auto& h) { h.fAttribID.fPriceNumber = 3; },
        [](auto& h) { h.fRefValue = L"rv"; },
        [](auto& h) { h.fGap = 1; },
        [](auto& h) { h.fMaxDistance = 1; },
        [](auto& h) { h.fNoteID = L"n"; },
        [](auto& h) { h.fNoteState = 3; },
        [](auto& h) { h.fParentObject.fObjectID = L"p"; },
        [](auto& h) { h.fRefObject.fObjectID = L"r"; },
        [](auto& h) { h.setOWID(dtpWorkspaceID()); },
        [](auto& h) { h.setCSBO(2); },
        [](auto& h) { h.fGroupAlignment = 1; },
        [](auto& h) { h.fAssetAlignment = 1; },
        [](auto& h) { h.fFrameOrder = 1; },
        [](auto& h) { h.fDeleteWhenEmpty = true; },
        [](auto& h) { h.fFitHeight = true; },
        [](auto& h) { h.fMultipleAssetsAcross = true; },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Each change starts from a fresh copy, so a field that equality ignores cannot hide
        // behind an earlier change.
        dtpTOVAPageItemDataHolder changed = base;
        changes[i](changed);
        EXPECT_NE(changed, base) << "change " << i;
        // Every field also survives the text form.
        EXPECT_EQ(dtpTOVAPageItemDataHolder(changed.toString()), changed) << "change " << i;
    }
}
