/*
 * Supplies the answers the model gets when no other seams object is installed. instance() picks
 * the installed object or a shared neutral one. Hooks for absent handlers log the missing part and
 * return null or false without touching their arguments, while others do real work: they forward
 * to the document or the relink handler, compute a layer name, or run one autopage pass.
 */
#include "logic/indesign/inTOVALogicSeams.h"
#include "logic/placement/dtpAutoPlaceHandler2.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/core/dtpDB_ID.h"

namespace {

// Every neutral answer says which part is missing, once per call.
void missing(const char* function, const char* part)
{
    // The function name goes in twice, as the source of the log entry and into its text. The line
    // number is that of this call, so the name alone tells which hook was reached.
    logMessage(__FILE__, __LINE__, function, kLogError, "%s: %s is not installed\n", function, part);
}

// The hooks share these names, so that one absent handler is reported in the same words wherever
// it is needed.
const char* const kPlans = "the flat plan handler";
const char* const kVariants = "the variant flat plan handler";

}  // namespace

// Null tells the caller that no document was made.
std::unique_ptr<dtpDocumentHelper> inTOVALogicSeams::createDocFromPlan(const dtpObjectDetail&, const dtpContextID&,
                                                                        const dtpWorkspaceID&, const std::wstring&)
{
    missing(__func__, kPlans);
    return nullptr;
}

std::unique_ptr<dtpDocumentHelper> inTOVALogicSeams::createDocFromVariantPlan(const dtpObjectDetail&,
                                                                               const std::wstring&)
{
    missing(__func__, kVariants);
    return nullptr;
}

// False means that nothing was mounted; the document is left as it was.
bool inTOVALogicSeams::mountPlannedPage(dtpDocument&, const dtpObjectDetail&)
{
    missing(__func__, kPlans);
    return false;
}

bool inTOVALogicSeams::unmountPlannedPage(dtpDocument&, const dtpObjectDetail&)
{
    missing(__func__, kPlans);
    return false;
}

bool inTOVALogicSeams::unmountPlanFromPage(dtpDocument&, std::int32_t)
{
    missing(__func__, kPlans);
    return false;
}

// There is no result to return, so the log line is the only sign that the cell was not unmounted.
void inTOVALogicSeams::unmountPlanCell(dtpDocument&, const ObjectPath&) { missing(__func__, kPlans); }

bool inTOVALogicSeams::mountPlanCell(dtpDocument&, const dtpObjectDetail&, std::int32_t)
{
    missing(__func__, kPlans);
    return false;
}

bool inTOVALogicSeams::mountPlanVariant(dtpDocument&, const dtpObjectDetail&, const std::wstring&)
{
    missing(__func__, kVariants);
    return false;
}

bool inTOVALogicSeams::processVariantContent(dtpDocument&, const dtpObjectDetail&, const std::wstring&, std::int32_t)
{
    missing(__func__, kVariants);
    return false;
}

bool inTOVALogicSeams::processCopySiblingVariantContent(dtpDocument&, const dtpObjectDetail&, const std::wstring&,
                                                        const std::wstring&, std::int32_t)
{
    missing(__func__, kVariants);
    return false;
}

// Reports the variant handler as the missing part, which the function's name does not show.
bool inTOVALogicSeams::cellAction(dtpDocument&, const dtpObjectDetail&, const std::vector<dtpPageCell>&,
                                  const dtpObjectDetail&, const std::wstring&)
{
    missing(__func__, kVariants);
    return false;
}

// Unlike the hooks above, this one logs nothing: the empty name stands for no mapping.
std::wstring inTOVALogicSeams::getMappedVariantName(const dtpObjectDetail&, const std::wstring&) { return {}; }

// Swaps the version's ID inside a layer name for the mapped name: "Text 4711" with ID "4711" and
// mapped name "DE" gives "Text DE". With an empty mapped name the ID is just cut out. A layer name
// without the ID comes back unchanged, and only the first occurrence is replaced.
std::wstring inTOVALogicSeams::getVariantLayerName(dtpDocument&, const std::wstring& layerName,
                                                   const std::wstring& versionObjectID,
                                                   const std::wstring& mappedName)
{
    std::wstring name = layerName;
    // An empty ID has to be excluded, since find would match it at position 0 and the mapped name
    // would be put in front of every layer name.
    const auto at = versionObjectID.empty() ? std::wstring::npos : name.find(versionObjectID);
    if (at != std::wstring::npos)
        name.replace(at, versionObjectID.size(), mappedName);
    return name;
}

#include "logic/actions/dtpRelinkAssets.h"

void inTOVALogicSeams::relinkAssets(dtpDocument& document, bool quiet)
{
    dtpRelinkAssetHandler::instance().perform(document, quiet);
}

bool inTOVALogicSeams::performDrop(dtpDocument&, dtpPlaceData&, const std::wstring&)
{
    missing(__func__, "the drop handler");
    return false;
}

void inTOVALogicSeams::autopagePass(inTOVAAutopageJob& job) {
    // The job's instruction with its start page and mounts is one "autopage2"
    // request; the reply's start page and positions carry on to the next pass.
    dtpXMLElement request = job.fInstruction;
    // Only the copy loses its children, so job.fInstruction stays intact for the next pass and the
    // request holds just the job's current mounts.
    request.fChildren.clear();
    request.setIntAttribute(L"firstPage", job.fFirstPage);
    for (const inTOVAAutopageJob::Mount& mount : job.fMounts) {
        dtpXMLElement element(L"mount");
        element.setAttribute(L"sectionID", mount.fSectionID);
        // A negative position means that none is known yet, so the attribute is left out. A mount
        // with fMountNth -1 and fUntilNth 3 is sent with untilNth alone.
        if (mount.fMountNth >= 0)
            element.setIntAttribute(L"mountNth", mount.fMountNth);
        element.setIntAttribute(L"untilNth", mount.fUntilNth);
        request.addChild(element);
    }
    dtpAutoPlaceHandler2 handler(dtpAutoPlaceHandler2::Params(request.toString(dtpXMLElement::kWholeTree)), false,
                                 nullptr, 0);
    // The handler writes its reply into its own parameters, so they may be read only after this
    // call and while the handler lives.
    handler.perform();
    const dtpAutoPlaceHandler2::Params& reply = handler.params();
    job.fFirstPage = reply.firstPage;
    // Reply and job are matched by index, which relies on the mounts having been sent in job
    // order. The shorter list sets the limit: with three mounts and two in the reply, the third
    // keeps its old position.
    for (std::size_t i = 0; i < job.fMounts.size() && i < reply.mounts.size(); ++i)
        job.fMounts[i].fMountNth = reply.mounts[i].mountNth;
}

// The document pointer is left as the caller passed it.
void inTOVALogicSeams::replayRecordedAction(const std::string&, std::int32_t, std::unique_ptr<dtpDocument>&)
{
    missing(__func__, "the replay of recorded actions");
}

// Without the save handler the model's own save action serves.
bool inTOVALogicSeams::saveToDatabase(dtpDocument& document, std::int32_t choice, const dtpTOVAObjectRef& object,
                                      const dtpContextID& context, std::vector<dtpPagePlanState>& pagePlans)
{
    return document.saveToDatabase(choice, object, context, pagePlans, std::wstring(), true);
}

void inTOVALogicSeams::dumpDocument(std::ostream&, std::int32_t, dtpDocument&) { missing(__func__, "the document dump"); }

void inTOVALogicSeams::prepareItemsForSave(dtpDocument& document, const dtpXMLElement& record)
{
    document.prepareItemsForSave(record);
}

bool inTOVALogicSeams::applyItemValues(dtpDocument& document, const dtpXMLElement& record)
{
    return document.applyItemValues(record);
}

// The installed object is asked for at each call, so one installed later takes over from the next
// call on. A reference kept from an earlier call may still be the neutral object.
inTOVALogicSeams& inTOVALogicSeams::instance()
{
    static inTOVALogicSeams neutral;
    inTOVALogicSeams* seams = installed();
    return seams ? *seams : neutral;
}
