/*
 * Checks the record of a version and its layer mappings: the two text forms it can be written in,
 * the order of the mappings, replacement of a mapping, and copying. A helper fills one version
 * with two mappings, and most tests start from it. The stream form is read back through printed()
 * and compared in full with the expected text, as is the string from toString().
 */
#include "PrintCapture.h"

#include "logic/core/dtpVersionDetail.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

dtpVersionDetail sample()
{
    dtpVersionDetail version;
    version.fVersionID = L"V1";
    version.fContextID = dtpContextID(L"Print");
    version.fWorkspaceID = dtpWorkspaceID(L"Main");
    // Filled in reply order; the map lists them by template layer name.
    version.fMappings[L"Text"] =
        dtpVersionDetail::Mapping(L"Text DE", L"V2", dtpContextID(L"German"), dtpWorkspaceID(L"Main"));
    // Plain dtpDB_ID values serve here where the mapping above is given a context and a workspace
    // identifier; the constructor accepts both.
    version.fMappings[L"Images"] = dtpVersionDetail::Mapping(L"Pics", L"V3", dtpDB_ID(L"Web"), dtpDB_ID(L"W2"));
    return version;
}

TEST(VersionDetail, EmptyVersionIsOneLine)
{
    const dtpVersionDetail version;
    EXPECT_EQ(printed(version), L"dtpVersionDetail(, )\n");
    // The string form has a third field for the workspace, which leaves a second comma even when
    // empty, and ends in a semicolon. The stream form has neither.
    EXPECT_EQ(version.toString(), L"dtpVersionDetail(, , );\n");
}

TEST(VersionDetail, DumpsListMappingsInKeyOrderAndOnlyTheTextFormShowsWorkspaces)
{
    const dtpVersionDetail version = sample();
    // Images was added second but is listed first, because the map sorts by layer name. The
    // workspaces Main and W2 are missing here and appear in the string form, which also indents
    // its mappings by two spaces.
    EXPECT_EQ(printed(version), L"dtpVersionDetail(V1, Print)\n"
                                L"dtpVersionDetail::Mapping(Images, Pics, V3, Web)\n"
                                L"dtpVersionDetail::Mapping(Text, Text DE, V2, German)\n");
    EXPECT_EQ(version.toString(), L"dtpVersionDetail(V1, Print, Main);\n"
                                  L"  dtpVersionDetail::Mapping(Images, Pics, V3, Web, W2)\n"
                                  L"  dtpVersionDetail::Mapping(Text, Text DE, V2, German, Main)\n");
}

TEST(VersionDetail, LaterMappingOfALayerReplacesTheEarlierAndEmptyNameComesFirst)
{
    dtpVersionDetail version = sample();
    // Assigning to an existing key replaces the whole mapping, so V2 and German are gone from the
    // dump and Text is listed once.
    version.fMappings[L"Text"] = dtpVersionDetail::Mapping(L"Text FR", L"V4", dtpContextID(L"French"), dtpWorkspaceID());
    // An empty layer name is a key like the others and sorts before Images; its line starts with
    // an empty field.
    version.fMappings[L""] = dtpVersionDetail::Mapping(L"Base", L"V0", dtpContextID(), dtpWorkspaceID());
    EXPECT_EQ(printed(version), L"dtpVersionDetail(V1, Print)\n"
                                L"dtpVersionDetail::Mapping(, Base, V0, )\n"
                                L"dtpVersionDetail::Mapping(Images, Pics, V3, Web)\n"
                                L"dtpVersionDetail::Mapping(Text, Text FR, V4, French)\n");
}

TEST(VersionDetail, CopyOutlivesAndIgnoresItsSource)
{
    auto source = std::make_unique<dtpVersionDetail>(sample());
    dtpVersionDetail copy = *source;
    dtpVersionDetail assigned;
    assigned = *source;
    // The edits come before the source is destroyed: they would reveal shared mappings, and the
    // reset would reveal a copy that still points into its source.
    source->fMappings[L"Text"].fDocumentLayer = L"changed";
    source->fMappings.erase(L"Images");
    source.reset();
    // Pointers are used because a braced list of the versions themselves would copy them again,
    // and the checks would then look at those new copies.
    for (const dtpVersionDetail* version : {&copy, &assigned}) {
        ASSERT_EQ(version->fMappings.size(), 2u);
        EXPECT_EQ(version->fMappings.at(L"Text").fDocumentLayer, L"Text DE");
        EXPECT_EQ(version->fMappings.at(L"Images").fOwnerWorkspaceID.fID, L"W2");
    }
}

} // namespace
