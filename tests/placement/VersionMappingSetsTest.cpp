/*
 * Checks how buildVersionMappingSets turns document versions and a list of layers into sets of
 * document layers keyed by template layer. A single version without mappings pairs each given
 * layer with itself; otherwise only the versions' mappings count.
 */
#include "logic/core/dtpVersionDetail.h"
#include "logic/placement/dtpPlaceHandler.h"

#include <gtest/gtest.h>

namespace {

dtpVersionDetail version(const std::wstring& id, std::initializer_list<std::pair<std::wstring, std::wstring>> maps) {
    dtpVersionDetail detail;
    detail.fVersionID = id;
    // Filled by assignment, so a template layer listed twice would keep only its last document
    // layer.
    for (const auto& [templateLayer, documentLayer] : maps)
        detail.fMappings[templateLayer] = dtpVersionDetail::Mapping(documentLayer, id, dtpDB_ID(), dtpDB_ID());
    return detail;
}

using Sets = std::map<std::wstring, std::set<std::wstring>>;

TEST(VersionMappingSets, SingleUnmappedVersionTakesTheGivenLayers) {
    EXPECT_EQ((Sets{{L"A", {L"A"}}, {L"B", {L"B"}}}),
              buildVersionMappingSets({version(L"V1", {})}, {L"A", L"B"}));
    EXPECT_EQ(Sets{}, buildVersionMappingSets({version(L"V1", {})}, {}));
}

TEST(VersionMappingSets, MappingsCollectDocumentLayersPerTemplateLayer) {
    // T is mapped by both versions and gathers D1 and D2, while U comes from V1 alone.
    const std::vector<dtpVersionDetail> versions{version(L"V1", {{L"T", L"D1"}, {L"U", L"E"}}),
                                                 version(L"V2", {{L"T", L"D2"}})};
    // The given layers play no part once the versions map layers.
    EXPECT_EQ((Sets{{L"T", {L"D1", L"D2"}}, {L"U", {L"E"}}}), buildVersionMappingSets(versions, {L"X"}));
    // Two versions, one unmapped: nothing to map.
    EXPECT_EQ(Sets{}, buildVersionMappingSets({version(L"V1", {}), version(L"V2", {})}, {L"X"}));
}

}  // namespace
