/*
 * Maps a page plan and its parts to XML: a plan holds cells and variants, a cell holds mounts, and
 * a mount names server objects by reference. obj__AutoPage stands apart as a bare list of such
 * references. No operation is defined here, because these messages travel inside others;
 * obj__ObjectDetail, for one, points to both a plan and an obj__AutoPage. The header merely
 * declares obj__ObjectRef, so its definition is included here.
 */
#include "logic/soap/ObjectRetrievalWSPagePlans.h"

#include "logic/soap/ObjectRetrievalWSRefs.h"
#include "logic/soap/detail/Message.h"

using namespace qsoap;

// planVariants is marked kRecursive because obj__PlanVariant holds variants of its own kind in
// priceVariants, which bears the same mark. cells has no such mark, as a cell leads down to mounts
// and references and not back to a cell. The page size, the page count and the two spread indexes
// are plain required values, whereas useMarkets is a bool pointer and may be absent. Offsets 1 to
// 5 over kObjPagePlanTypes are taken, so a further message needs another one.
QSOAP_DEFINE_MESSAGE(obj__PagePlan, kObjPagePlanTypes + 1, "obj:PagePlan",
                     QSOAP_ATTRIBUTE(width, kRequired),
                     QSOAP_ATTRIBUTE(height, kRequired),
                     QSOAP_ATTRIBUTE(documentPageCount, kRequired),
                     QSOAP_ATTRIBUTE(pubTemplateSpreadIndexForLeftPage, kRequired),
                     QSOAP_ATTRIBUTE(pubTemplateSpreadIndexForRightPage, kRequired),
                     QSOAP_ATTRIBUTE(useMarkets),
                     QSOAP_ELEMENT(status, kRequired),
                     QSOAP_ELEMENT(versionObjectIDList),
                     QSOAP_ELEMENT(cells),
                     QSOAP_ELEMENT(publicationTemplateObjectID),
                     QSOAP_ELEMENT(actualPageObjectID),
                     QSOAP_ELEMENT(pageTemplateObjectID),
                     QSOAP_ELEMENT(pickupPageID),
                     QSOAP_ELEMENT(pubPageID),
                     QSOAP_ELEMENT(pubPageVersionID),
                     QSOAP_ELEMENT(pubSectionObjectID),
                     QSOAP_ELEMENT(planVariants, kRecursive))

QSOAP_DEFINE_MESSAGE(obj__PageCell, kObjPagePlanTypes + 2, "obj:PageCell",
                     QSOAP_ATTRIBUTE(l, kRequired),
                     QSOAP_ATTRIBUTE(t, kRequired),
                     QSOAP_ATTRIBUTE(r, kRequired),
                     QSOAP_ATTRIBUTE(b, kRequired),
                     QSOAP_ATTRIBUTE(offer),
                     QSOAP_ATTRIBUTE(mode, kRequired),
                     QSOAP_ATTRIBUTE(noteStatus),
                     QSOAP_ATTRIBUTE(cellId),
                     QSOAP_ATTRIBUTE(cellPickup),
                     QSOAP_ELEMENT(text),
                     QSOAP_ELEMENT(mounts))

QSOAP_DEFINE_MESSAGE(obj__CellMount, kObjPagePlanTypes + 3, "obj:CellMount",
                     QSOAP_ATTRIBUTE(placeVersion),
                     QSOAP_ATTRIBUTE(isTemplate, kRequired),
                     QSOAP_ELEMENT(objectID, kRequired | kNillable),
                     QSOAP_ELEMENT(placeObjectID),
                     QSOAP_ELEMENT(filterVersionObjectIDList),
                     QSOAP_ELEMENT(priceTemplate))

QSOAP_DEFINE_MESSAGE(obj__PlanVariant, kObjPagePlanTypes + 4, "obj:PlanVariant",
                     QSOAP_ATTRIBUTE(isDefault),
                     QSOAP_ELEMENT(name, kRequired),
                     QSOAP_ELEMENT(versionObjectID, kRequired),
                     QSOAP_ELEMENT(contextID, kRequired),
                     QSOAP_ELEMENT(mountLayers),
                     QSOAP_ELEMENT(priceVariants, kRecursive),
                     QSOAP_ELEMENT(info, kRequired))

QSOAP_DEFINE_MESSAGE(obj__AutoPage, kObjPagePlanTypes + 5, "obj:AutoPage",
                     QSOAP_ELEMENT(objects))
