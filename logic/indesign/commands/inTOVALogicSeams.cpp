/*
 * Carries out the facade operations on plans, variants, drops, pagination and saving by handing
 * each one to a handler class or to the document itself. Handlers are built on the stack for a
 * single call, so what must outlast the call lives in the document, the parameters or the returned
 * value. The calls that build a variant handler first pass their text through variantKey, which
 * lets callers give a version object ID or a name. Callers reach all of this through instance(),
 * which prefers installed seams over the one default object kept here.
 */
#include "logic/indesign/commands/inTOVALogicSeams.h"
#include "logic/placement/dtpAutoPlaceHandler2.h"

#include "logic/actions/dtpDumpDocumentWriter.h"
#include "logic/actions/dtpReplayRecordedAction.h"
#include "logic/actions/dtpXMLActionHandler.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpPagePlan.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/placement/dtpFlatPlanHandler.h"
#include "logic/placement/dtpVariantFlatPlanHandler.h"

namespace {

// A variant is named by its version object ID or, as the facades hand it
// on, by its name.
std::wstring variantKey(const dtpObjectDetail& plan, const std::wstring& variant)
{
    // IDs are tried over the whole list before any name is looked at, so an ID wins over an equal
    // name. With records (ID "7", name "A") and (ID "9", name "7"), the text "7" gives "7", not
    // "9".
    for (const dtpPlanVariant& record : plan.fPagePlan.fPlanVariants)
        if (record.fVersionObjectID == variant)
            return variant;
    // Where two records share a name, the first in the plan's order is taken; the later one can be
    // reached only by its ID.
    for (const dtpPlanVariant& record : plan.fPagePlan.fPlanVariants)
        if (record.fName == variant)
            return record.fVersionObjectID;
    // A text that matches neither comes back unchanged, so an unknown variant is not reported here
    // and the handler receives a key that no record of the plan bears.
    return variant;
}

}  // namespace

std::unique_ptr<dtpDocumentHelper> inTOVALogicSeams::createDocFromPlan(const dtpObjectDetail& plan,
                                                                        const dtpContextID& context,
                                                                        const dtpWorkspaceID& workspace,
                                                                        const std::wstring& extension)
{
    return dtpFlatPlanHandler::createDocFromPlan(plan, context, workspace, extension);
}

std::unique_ptr<dtpDocumentHelper> inTOVALogicSeams::createDocFromVariantPlan(const dtpObjectDetail& plan,
                                                                               const std::wstring& variant)
{
    // The handler is given the address of the caller's plan, so it must not outlive this call.
    dtpVariantFlatPlanHandler handler(&plan, variantKey(plan, variant));
    return handler.createDocFromPlan();
}

bool inTOVALogicSeams::mountPlannedPage(dtpDocument& document, const dtpObjectDetail& plannedPage)
{
    dtpFlatPlanHandler handler(&document);
    return handler.mountPlannedPage(plannedPage);
}

bool inTOVALogicSeams::unmountPlannedPage(dtpDocument& document, const dtpObjectDetail& plannedPage)
{
    dtpFlatPlanHandler handler(&document);
    return handler.unmountPlannedPage(plannedPage);
}

bool inTOVALogicSeams::unmountPlanFromPage(dtpDocument& document, std::int32_t pageIndex)
{
    dtpDocumentHelper* helper = document.getDocumentHelper();
    dtpFlatPlanHandler handler(&document);
    // The handler wants a page number, not an index, and only the helper can translate it. Without
    // a helper the && stops first: nothing is unmounted and the answer is false.
    return helper && handler.unmountPlanFromPage(helper->getPageNumber(pageIndex));
}

void inTOVALogicSeams::unmountPlanCell(dtpDocument& document, const ObjectPath& path)
{
    dtpFlatPlanHandler handler(&document);
    handler.unmountPlanCell(path);
}

bool inTOVALogicSeams::mountPlanCell(dtpDocument& document, const dtpObjectDetail& plannedPage,
                                     std::int32_t cellIndex)
{
    dtpFlatPlanHandler handler(&document);
    return handler.mountPlanCell(plannedPage, cellIndex);
}

bool inTOVALogicSeams::mountPlanVariant(dtpDocument& document, const dtpObjectDetail& plan,
                                        const std::wstring& variant)
{
    dtpVariantFlatPlanHandler handler(&plan, variantKey(plan, variant));
    return handler.mountPlanVariants(document);
}

// Action 0 copies the shared content, 1 removes the copies.
bool inTOVALogicSeams::processVariantContent(dtpDocument& document, const dtpObjectDetail& plan,
                                             const std::wstring& variant, std::int32_t action)
{
    dtpVariantFlatPlanHandler handler(&plan, variantKey(plan, variant));
    // Every value other than 0 counts as removal, so 2 or -1 acts like 1.
    return handler.processVariantContent(document, action != 0);
}

bool inTOVALogicSeams::processCopySiblingVariantContent(dtpDocument& document, const dtpObjectDetail& plan,
                                                        const std::wstring& variant, const std::wstring& sibling,
                                                        std::int32_t action)
{
    dtpVariantFlatPlanHandler handler(&plan, variantKey(plan, variant));
    // The sibling is looked up in the same plan as the variant, so each of the two may be given as
    // ID or name independently of the other.
    return handler.processCopySiblingVariantContent(document, variantKey(plan, sibling), action != 0);
}

// The listed cells are unmounted; the cells the page lists are mounted by
// their place in the plan. A page listing none mounts nothing, so unmounting
// cells does not put them straight back.
bool inTOVALogicSeams::cellAction(dtpDocument& document, const dtpObjectDetail& plan,
                                  const std::vector<dtpPageCell>& cells, const dtpObjectDetail& page,
                                  const std::wstring& text)
{
    // Each listed cell becomes one entry with its ID and mounted objects. A cell without mounts
    // still gets an entry, with an empty object list.
    std::vector<dtpVariantFlatPlanHandler::CellToUnmount> unmount;
    for (const dtpPageCell& cell : cells) {
        dtpVariantFlatPlanHandler::CellToUnmount entry;
        entry.fCellID = cell.fCellID;
        for (const dtpCellMount& mount : cell.fMounts)
            entry.fObjects.push_back(mount.fObject);
        // The entry is rebuilt for each cell, so its object list can be moved out instead of
        // copied.
        unmount.push_back(std::move(entry));
    }
    std::vector<std::int64_t> mount;
    // The numbers collected are positions in the plan's cell list, in the order in which the page
    // lists the cells. For a plan with cells A, B, C and a page listing C, then A, the result is
    // 2, 0. A page cell that the plan does not know adds nothing.
    for (const dtpPageCell& cell : page.fPagePlan.fCells)
        for (std::size_t index = 0; index < plan.fPagePlan.fCells.size(); ++index)
            if (plan.fPagePlan.fCells[index].fCellID == cell.fCellID) {
                mount.push_back(static_cast<std::int64_t>(index));
                // Stops at the first match, so an ID that occurs twice in the plan is mounted once
                // for each time the page lists it.
                break;
            }
    return dtpVariantFlatPlanHandler::cellAction(document, plan, unmount, mount, variantKey(plan, text));
}

std::wstring inTOVALogicSeams::getMappedVariantName(const dtpObjectDetail& plan, const std::wstring& variant)
{
    // Resolving to the ID first makes a name and its ID lead to the same record, and so to the
    // same label.
    const std::wstring key = variantKey(plan, variant);
    for (const dtpPlanVariant& record : plan.fPagePlan.fPlanVariants)
        if (record.fVersionObjectID == key)
            return dtpVariantFlatPlanHandler::formatVariantLabel(record);
    return {};
}

std::wstring inTOVALogicSeams::getVariantLayerName(dtpDocument&, const std::wstring& layerName,
                                                   const std::wstring& versionObjectID,
                                                   const std::wstring& mappedName)
{
    return dtpVariantFlatPlanHandler::getVariantLayerName(layerName, versionObjectID, mappedName);
}

#include "logic/actions/dtpRelinkAssets.h"

void inTOVALogicSeams::relinkAssets(dtpDocument& document, bool quiet)
{
    dtpRelinkAssetHandler::instance().perform(document, quiet);
}

bool inTOVALogicSeams::performDrop(dtpDocument& document, dtpPlaceData& placeData, const std::wstring& text)
{
    return dtpXMLActionHandler::performDrop(document, placeData, text);
}

void inTOVALogicSeams::autopagePass(dtpAutoPlaceHandler2::Params& params)
{
    dtpAutoPlaceHandler2 handler(params, false, nullptr, 0);
    handler.perform();
    // Has to follow perform(): it hands the caller the state in which the pass ended, which is
    // where the next pass starts.
    params = handler.params();
}

// The leading :: in the body selects the free function of the same name. Without it the call would
// find this method again and recurse without end.
void inTOVALogicSeams::replayRecordedAction(const std::string& fileName, std::int32_t number,
                                            std::unique_ptr<dtpDocument>& document)
{
    ::replayRecordedAction(fileName, number, document);
}

// Without the save handler the model's own save action serves.
bool inTOVALogicSeams::saveToDatabase(dtpDocument& document, std::int32_t choice, const dtpTOVAObjectRef& object,
                                      const dtpContextID& context, std::vector<dtpPagePlanState>& pagePlans)
{
    // The last two arguments are fixed here, so code that needs other values must call the
    // document directly or override this method.
    return document.saveToDatabase(choice, object, context, pagePlans, std::wstring(), true);
}

void inTOVALogicSeams::dumpDocument(std::ostream& stream, std::int32_t option, dtpDocument& document)
{
    // The option is reduced to a flag: 0 is off, any other number is on.
    dtpDumpDocumentWriter(stream, option != 0, document);
}

void inTOVALogicSeams::prepareItemsForSave(dtpDocument& document, const dtpXMLElement& record)
{
    document.prepareItemsForSave(record);
}

bool inTOVALogicSeams::applyItemValues(dtpDocument& document, const dtpXMLElement& record)
{
    return document.applyItemValues(record);
}

inTOVALogicSeams& inTOVALogicSeams::instance()
{
    // Built on the first call and kept until the program ends, so the returned reference is valid
    // even when nothing is installed.
    static inTOVALogicSeams neutral;
    // Asked anew on each call, so an installation takes effect at the next instance(). A reference
    // kept from earlier would still name the previous object.
    inTOVALogicSeams* seams = installed();
    return seams ? *seams : neutral;
}
