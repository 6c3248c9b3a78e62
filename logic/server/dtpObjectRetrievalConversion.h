// Turns the object retrieval service's replies into the system's records:
// object details with their values, referenced objects, assets, tables and
// page plans. Assets that the reply marks for download are fetched during the
// conversion, in conversion order (recording and playback rely on it).
#pragma once

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpPagePlan.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpAssetDetail.h"
#include "logic/data/dtpObjectDetail.h"

#include <cstdint>
#include <string>
#include <vector>

class dtpPagePlanState;
class dtpTable;
class dtpTypeAheadMatch;
class obj__PagePlanState;
class obj__TypeAheadMatch;
class obj__AssetDetail;
class obj__AttributeValue;
class obj__ComplexTable;
class obj__ObjectDetail;
class obj__ObjectRef;
class obj__PagePlan;
class obj__PlanVariant;

namespace dtpObjectRetrievalConversion {

// Every entry gives one record, a nil one a default record, in reply order.
std::vector<dtpObjectDetail> convertObjectDetailList(const std::vector<obj__ObjectDetail*>& details);
dtpObjectDetail convertObjectDetail(const obj__ObjectDetail* detail);
// Converts the non-nil entries and files them under their reference type and
// node filter (the pseudo children source when the type is empty).
void addReferencedObjects(dtpObjectDetail& record, const std::vector<obj__ObjectDetail*>& objects);
dtpAttributeValue convertAttributeValue(const obj__AttributeValue& value, const dtpContextID& context,
                                        const dtpWorkspaceID& workspace);

dtpAssetDetail convertAssetDetail(const obj__AssetDetail* asset, const dtpContextID& context,
                                  const dtpWorkspaceID& workspace, bool skipDownload);
void convertAssetDetailList(const std::vector<obj__AssetDetail*>& assets, std::vector<dtpAssetDetail>& target,
                            const dtpContextID& context, const dtpWorkspaceID& workspace);
// The bytes of the asset file: read from the playback folder in playback,
// else downloaded from the server; recorded when traffic recording is on.
// Empty when nothing was fetched or the server answered with an error.
std::vector<uint8_t> downloadAssetDetail(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                         const dtpTOVAObjectRef& object, uint64_t expectedSize);

void convertTableList(const std::vector<obj__ComplexTable*>& tables, std::vector<dtpTable>& target,
                      const dtpContextID& context, const dtpWorkspaceID& workspace);
dtpTable convertComplexTable(const obj__ComplexTable* table, const dtpContextID& context,
                             const dtpWorkspaceID& workspace);

dtpPagePlan convertPagePlan(const obj__PagePlan* plan);
std::vector<dtpPlanVariant> convertPlanVariants(const std::vector<obj__PlanVariant*>& variants);
dtpTOVAObjectRef convertObjectRef(const obj__ObjectRef* ref);
std::vector<dtpTOVAObjectRef> convertObjectRefList(const std::vector<obj__ObjectRef*>& refs);
dtpTOVAObjectRef makeDocumentObjectRef(const std::string* id);
dtpTOVAObjectRef makeActualPageObjectRef(const std::string* id);

// One record per entry, an absent entry giving the empty record.
dtpPagePlanState convertPagePlanState(const obj__PagePlanState* entry);
void convertPagePlanStateList(const std::vector<obj__PagePlanState*>& entries, std::vector<dtpPagePlanState>& out);
dtpTypeAheadMatch convertTypeAheadMatch(const obj__TypeAheadMatch* entry);
void convertTypeAheadMatchList(const std::vector<obj__TypeAheadMatch*>& entries, std::vector<dtpTypeAheadMatch>& out);

// Texts of a reply list: each without U+0001, empty ones dropped.
std::vector<std::wstring> convertTextList(const std::vector<std::string>& texts);
// A reply text without U+0001, as wide text.
std::wstring cleanedText(const std::string& text);

// Downloads larger than this are cut off and answer empty.
constexpr uint64_t kMaxDownloadBytes = uint64_t(1) << 30;
// At most this much is reserved ahead of a download on the server's word.
constexpr uint64_t kMaxReservedBytes = uint64_t(64) << 20;

} // namespace dtpObjectRetrievalConversion
