/*
 * Applies the plan changes of an XML request to the cells of a document. Each planUpdate gets its
 * own copy of the plan from the server and one list of the items already mounted from it, and its
 * changes then run in order against both. A nodePickup only edits that copy, so it reaches the
 * document through a planChangeCell that comes after it in the same planUpdate. The cell work goes
 * through dtpPlanCells; xmlAction_plansUpdate supplies the variant that passes it on to the flat
 * plan handler.
 */
#include "logic/actions/dtpPlansUpdate.h"

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/placement/dtpFlatPlanHandler.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpObjectRetrievalInterface.h"

namespace {

// The first mount of the node in each cell is placed from the pickup
// document from now on; the fetched plan holds the change.
void nodePickup(dtpObjectDetail& plan, const dtpXMLElement& change)
{
    const dtpTOVAObjectRef node = change.objectRefFromAttributes(L"nodeID", L"nodeType");
    const dtpTOVAObjectRef pickup = change.objectRefFromAttributes(L"pickupDocumentID", L"pickupType");
    for (dtpPageCell& cell : plan.fPagePlan.fCells) {
        for (dtpCellMount& mount : cell.fMounts) {
            if (mount.fObject == node) {
                mount.fPlaceObject = pickup;
                mount.fIsTemplate = false;
                mount.fPlaceVersion = change.getAttributeRef(L"pickupRevision");
                // Leaves only the loop over this cell's mounts; the following cells are still
                // searched for the node.
                break;
            }
        }
    }
}

// Hands over the first record of the cell and stops, because unmount takes the record as a pointer
// to its whole plan cell. A cell without records is left alone.
void pageDelete(dtpPlanCells& cells, const std::vector<ObjectPath>& records, const dtpXMLElement& change)
{
    const std::wstring& cellID = change.getAttributeRef(L"cellID");
    for (const ObjectPath& record : records) {
        if (record.fCell.fColumnID == cellID) {
            cells.unmount(record);
            return;
        }
    }
}

// Turns the cell ID into the position that mount expects: with cells A, B and C, the ID B mounts
// index 1. The plan passed on already holds the pickups noted before this change. An unknown ID
// mounts nothing.
void planChangeCell(dtpPlanCells& planCells, const dtpObjectDetail& plan, const dtpXMLElement& change)
{
    const std::wstring& cellID = change.getAttributeRef(L"cellID");
    const std::vector<dtpPageCell>& cells = plan.fPagePlan.fCells;
    for (std::size_t index = 0; index < cells.size(); ++index) {
        if (cells[index].fCellID == cellID) {
            planCells.mount(plan, static_cast<std::int64_t>(index));
            return;
        }
    }
}

class FlatPlanCells : public dtpPlanCells {
public:
    explicit FlatPlanCells(dtpDocument& document) : fHandler(&document) {}
    void mount(const dtpObjectDetail& plan, std::int64_t cellIndex) override { fHandler.mountPlanCell(plan, cellIndex); }
    void unmount(const ObjectPath& record) override { fHandler.unmountPlanCell(record); }

private:
    dtpFlatPlanHandler fHandler;
};

}  // namespace

std::wstring xmlAction_plansUpdate(dtpDocument& document, const dtpXMLElement& request)
{
    FlatPlanCells cells(document);
    return applyPlansUpdate(document, request, cells);
}

std::wstring applyPlansUpdate(dtpDocument& document, const dtpXMLElement& request, dtpPlanCells& cells)
{
    for (const dtpXMLElement& update : request.fChildren) {
        const std::wstring& planID = update.getAttributeRef(L"planID");
        if (update.fName != L"planUpdate" || planID.empty()) {
            logMessage(DTP_POS, kLogError, "Invalid element %ls/%ls", update.fName.c_str(), planID.c_str());
            continue;
        }
        const dtpContextID context = update.contextIDAttribute(L"contextID");
        const dtpObjectDetailRequest detailRequest(dtpDBInterface::getDefaultWorkspaceID(), context,
                                                   createPlannedPageObjectRef(planID), context, std::wstring(),
                                                   std::wstring());
        // Not const, because nodePickup writes into it. The copy lives for one planUpdate, so a
        // pickup does not carry over to the next one.
        dtpObjectDetail plan = dtpObjectRetrievalInterface::instance().getSingleObjectDetail(detailRequest, 1);
        if (!dtpDBInterface::isStatusOK(plan)) {
            logMessage(DTP_POS, kLogError, "Unable to find plan for ID: %ls", planID.c_str());
            continue;
        }
        dtpDocumentHelper* helper = document.getDocumentHelper();
        // Read once, before the first change, and not refreshed by the mounts and unmounts below.
        // Without a helper the list is empty: pageDelete then finds nothing, while the other
        // changes still run.
        const std::vector<ObjectPath> records =
            helper ? helper->getItemsMountedFromPlan(planID, 0.0) : std::vector<ObjectPath>();
        // Order matters here, and a child with another name is passed over without a log entry.
        for (const dtpXMLElement& change : update.fChildren) {
            if (change.fName == L"nodePickup")
                nodePickup(plan, change);
            else if (change.fName == L"pageDelete")
                pageDelete(cells, records, change);
            else if (change.fName == L"planChangeCell")
                planChangeCell(cells, plan, change);
        }
    }
    return L"OK";
}
