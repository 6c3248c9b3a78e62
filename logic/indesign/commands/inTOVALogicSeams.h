// Work that the two command facades hand on to parts of the plug-in that
// install themselves: plans and their variants, automatic pagination, drops,
// document dumps and the replay of recorded actions. Until a part is
// installed its calls log an error and answer failure or nothing, so a
// facade operation that needs it fails cleanly instead of half-working.
#pragma once

#include "logic/core/dtpInstallable.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/placement/dtpAutoPlaceHandler2.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class dtpContextID;
class dtpDocument;
class dtpDocumentHelper;
class dtpObjectDetail;
class dtpPageCell;
class dtpPlaceData;
class dtpWorkspaceID;
class dtpTOVAObjectRef;
class dtpPagePlanState;
struct ObjectPath;

class inTOVALogicSeams : public dtpInstallable<inTOVALogicSeams> {
public:
    virtual ~inTOVALogicSeams() = default;

    // Plans: a new document (helper owned by the caller) or null.
    virtual std::unique_ptr<dtpDocumentHelper> createDocFromPlan(const dtpObjectDetail& plan,
                                                                  const dtpContextID& context,
                                                                  const dtpWorkspaceID& workspace,
                                                                  const std::wstring& extension);
    virtual std::unique_ptr<dtpDocumentHelper> createDocFromVariantPlan(const dtpObjectDetail& plan,
                                                                         const std::wstring& variant);
    virtual bool mountPlannedPage(dtpDocument& document, const dtpObjectDetail& plannedPage);
    virtual bool unmountPlannedPage(dtpDocument& document, const dtpObjectDetail& plannedPage);
    virtual bool unmountPlanFromPage(dtpDocument& document, std::int32_t pageIndex);
    // Removes the items mounted for the cell the path names.
    virtual void unmountPlanCell(dtpDocument& document, const ObjectPath& path);
    virtual bool mountPlanCell(dtpDocument& document, const dtpObjectDetail& plannedPage, std::int32_t cellIndex);

    // Plan variants, each by its name.
    virtual bool mountPlanVariant(dtpDocument& document, const dtpObjectDetail& plan, const std::wstring& variant);
    virtual bool processVariantContent(dtpDocument& document, const dtpObjectDetail& plan,
                                       const std::wstring& variant, std::int32_t action);
    virtual bool processCopySiblingVariantContent(dtpDocument& document, const dtpObjectDetail& plan,
                                                  const std::wstring& variant, const std::wstring& sibling,
                                                  std::int32_t action);
    virtual bool cellAction(dtpDocument& document, const dtpObjectDetail& plan, const std::vector<dtpPageCell>& cells,
                            const dtpObjectDetail& page, const std::wstring& text);
    // The name the variant is mapped to; empty when none.
    virtual std::wstring getMappedVariantName(const dtpObjectDetail& plan, const std::wstring& variant);
    // The layer name with the version object ID replaced by the mapped name.
    virtual std::wstring getVariantLayerName(dtpDocument& document, const std::wstring& layerName,
                                             const std::wstring& versionObjectID, const std::wstring& mappedName);

    // Relinks the document's assets to their server files; quiet logs a
    // relink without problems instead of reporting it.
    virtual void relinkAssets(dtpDocument& document, bool quiet);
    // Drops: places the current place item and moves the index on.
    virtual bool performDrop(dtpDocument& document, dtpPlaceData& placeData, const std::wstring& text);
    // One pass of automatic pagination. The parameters come back as the
    // pass left them, whole (the first page, the positions, the reflow
    // boundary and the document a re-pagination names, flags and texts), so
    // that the next pass goes on where this one ended, in a new document.
    virtual void autopagePass(dtpAutoPlaceHandler2::Params& params);
    // Replays one recorded action; the slot carries the document from one
    // action to the next.
    virtual void replayRecordedAction(const std::string& fileName, std::int32_t number,
                                      std::unique_ptr<dtpDocument>& document);
    // The save to the server with its data choice; the page plan states of
    // the saved pages come back in the list.
    virtual bool saveToDatabase(dtpDocument& document, std::int32_t choice, const dtpTOVAObjectRef& object,
                                const dtpContextID& context, std::vector<dtpPagePlanState>& pagePlans);
    virtual void dumpDocument(std::ostream& stream, std::int32_t option, dtpDocument& document);
    // Save preparation and item values of the document save.
    virtual void prepareItemsForSave(dtpDocument& document, const dtpXMLElement& record);
    virtual bool applyItemValues(dtpDocument& document, const dtpXMLElement& record);

    // The installed seams, else the neutral ones.
    static inTOVALogicSeams& instance();
};

using inTOVAScopedLogicSeams = dtpScopedInstall<inTOVALogicSeams>;
