// The "plansUpdate" document action: changes of the server's publication
// plans applied to a document built from them. Each "planUpdate" child
// names a plan; its "nodePickup", "pageDelete" and "planChangeCell"
// children, in order, record where a node is picked up from, remove the
// items of a deleted cell and mount a changed cell again. Failures are
// logged and skipped; the answer is always "OK".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class dtpDocument;
class dtpObjectDetail;
class dtpTOVAObjectRef;
class dtpXMLElement;
struct ObjectPath;

// What a plans update does to the document's cells.
class dtpPlanCells {
public:
    virtual ~dtpPlanCells() = default;
    // Mounts the cell of the plan's page plan at the index.
    virtual void mount(const dtpObjectDetail& plan, std::int64_t cellIndex) = 0;
    // Deletes the items mounted for the record's plan cell.
    virtual void unmount(const ObjectPath& record) = 0;
};

// The action through the flat plan handler of the document.
std::wstring xmlAction_plansUpdate(dtpDocument& document, const dtpXMLElement& request);
// The same with the given cell operations.
std::wstring applyPlansUpdate(dtpDocument& document, const dtpXMLElement& request, dtpPlanCells& cells);
