/*
 * Runs a scripted request given as XML text: the name of its root element is looked up in one of
 * two tables, and the function found there does the work and supplies the reply. One table holds
 * actions that need no document, the other actions on a document the caller passes in. Global
 * actions get only the raw text and parse it again for themselves; document actions get the parsed
 * element, children included, together with the text. Both entry points log the request with
 * passwords blanked and then go through dispatch, which times the call and answers kNotMapped when
 * no name is equal.
 */
#include "logic/actions/dtpXMLActionHandler.h"

#include "logic/actions/dtpConvertToLinks.h"
#include "logic/actions/dtpJustifyPageHandler.h"
#include "logic/actions/dtpPlansUpdate.h"
#include "logic/actions/dtpRelinkAssets.h"
#include "logic/actions/dtpSaveDocToDBHandler.h"
#include "logic/actions/dtpTemplateReapply.h"
#include "logic/actions/dtpXMLGlobalActions.h"
#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogAction.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/events/dtpTOVALogicEvent.h"
#include "logic/model/update/dtpFrameUpdateCheck.h"
#include "logic/model/update/dtpXMLLayerVersionController.h"
#include "logic/placement/dtpAutoPlaceHandler2.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpObjectRetrievalRecords.h"
#include "logic/server/dtpPerformance.h"

#include <string_view>

namespace {

const char* const kXMLActionHandlerCategory = "dtpXMLActionHandler";

// A request's debug line never shows a password: a request that may carry
// one is logged with its values blanked.
std::wstring loggable(const std::wstring& request)
{
    // These are the two attributes connectToDatabase reads as passwords. Another attribute that
    // carries a password has to be added here, or its value goes to the log as it is.
    static const wchar_t* const kSecrets[] = {L"encPass", L"encPrPW"};
    // The search covers the whole text, not just the attribute names, so a request that merely
    // mentions one of the names in a value is also rebuilt below.
    bool secret = false;
    for (const wchar_t* name : kSecrets)
        secret = secret || request.find(name) != std::wstring::npos;
    if (!secret)
        return request;
    // The logged text is rebuilt from the start tag alone as an empty element, so children of such
    // a request do not show in the log.
    dtpXMLElement element;
    element.parseStartTag(request);
    // An attribute that is absent is not added, so the log still tells which password was sent.
    // The mask has a fixed length and gives away nothing about the length of the value.
    for (const wchar_t* name : kSecrets)
        if (element.hasAttribute(name))
            element.setAttribute(name, L"########");
    return element.toString(dtpXMLElement::kEmptyElement) + L" (passwords masked)";
}

// The preset false is the answer whenever getBoolAttribute leaves the value alone. Where a missing
// attribute must mean something else, the caller tests hasAttribute first, as relinkDocument does.
bool boolAttribute(const dtpXMLElement& element, std::wstring_view name)
{
    bool value = false;
    element.getBoolAttribute(name, value);
    return value;
}

// Works like boolAttribute, with 0 as the preset value.
std::int32_t intAttribute(const dtpXMLElement& element, std::wstring_view name)
{
    std::int32_t value = 0;
    element.getIntAttribute(name, value);
    return value;
}

// A refused connection is answered with an empty text, not with an error text, so a script has to
// compare the reply with OK.
std::wstring connectToDatabase(const std::wstring& request)
{
    dtpXMLElement element;
    element.parseStartTag(request);
    const auto toUTF8 = [](const std::wstring& text) { return dtpTOVAStringUtils::toUTF8(text); };
    const bool connected = dtpDBInterface::instance().authenticate(
        element.getAttributeRef(L"dbIP"), element.getAttributeRef(L"user"), toUTF8(element.getAttributeRef(L"encPass")),
        element.getAttributeRef(L"prIP"), intAttribute(element, L"prPN"), element.getAttributeRef(L"prUS"),
        toUTF8(element.getAttributeRef(L"encPrPW")));
    return connected ? L"OK" : L"";
}

// The log action is shared with callers that have a document; the null pointer stands for having
// none here.
std::wstring logAction(const std::wstring& request)
{
    runLogAction(nullptr, request);
    return L"OK";
}

// Pagination from a script runs without a document and starts from the parameters alone, unlike a
// dropped module, for which a mount entry and the document are handed over as well. The handler's
// reply goes back unchanged.
std::wstring autopage(const std::wstring& request)
{
    const dtpAutoPlaceHandler2::Params params(request);
    dtpAutoPlaceHandler2 handler(params, false, nullptr, 0);
    return handler.perform();
}

// The functions are plain pointers that take the raw request, so an action declared in another
// file fits the table without an adapter.
struct GlobalAction {
    std::wstring fName;
    std::wstring (*fRun)(const std::wstring& request);
};

// In the order of comparison; the first equal name runs.
const GlobalAction kGlobalActions[] = {
    {dtpAutoPlaceHandler2::Params::getName(), autopage},
    {L"log", logAction},
    {L"fetchAndUploadDocument", xmlAction_fetchAndUploadDocument},
    {L"uploadPackage", xmlAction_uploadPackage},
    {L"downloadFile", xmlAction_downloadFile},
    {L"clearPackageDirectory", xmlAction_clearPackageDirectory},
    {L"logMonitoring", xmlAction_logMonitoring},
    {L"uploadFolio", xmlAction_uploadFolio},
    {L"performance", xmlAction_performance},
    {L"connectToDatabase", connectToDatabase},
    {L"setLogConfig", xmlAction_setLogConfig},
    {L"getLogConfig", xmlAction_getLogConfig},
    {L"uploadLogFile", xmlAction_uploadLogFile},
    {L"getLogFileNames", xmlAction_getLogFileNames},
};

// The reply tells only whether the update succeeded; the options themselves are read from the
// element's attributes.
std::wstring updateOptions(dtpDocument& document, const dtpXMLElement& element, const std::wstring&)
{
    return document.update(dtpUpdateOptions(element)) ? L"OK" : L"Error";
}

// The controller takes the request as text, so the parsed element is not used; its reply is passed
// on unchanged.
std::wstring layerMapping(dtpDocument& document, const dtpXMLElement&, const std::wstring& request)
{
    return dtpXMLLayerVersionController::instance().perform(&document, request);
}

std::wstring checkDBUpdate(dtpDocument& document, const dtpXMLElement&, const std::wstring& request)
{
    return dtpFrameUpdateCheck::instance().perform(&document, request);
}

std::wstring changePlacedItem(dtpDocument& document, const dtpXMLElement& element, const std::wstring&)
{
    // The single child is the reference of the object to place. With no child or with two, the
    // request is refused before the document is touched.
    if (element.fChildren.size() != 1)
        return L"error in xml";
    return document.place(dtpTOVAObjectRef(element.fChildren.front()), boolAttribute(element, L"isGalley"),
                          boolAttribute(element, L"replace"), element.getAttributeRef(L"version"),
                          element.getAttributeRef(L"mountSource"), intAttribute(element, L"mountType"))
               ? L"OK"
               : L"Error";
}

// Sorts the children into three maps from old to new ID and hands them over in one call. A
// PlanChange child with oldID 12 and newID 40 makes the plans map lead from 12 to 40; a later
// child with the same oldID replaces the earlier entry.
std::wstring relinkDocument(dtpDocument& document, const dtpXMLElement& element, const std::wstring&)
{
    dtpRelinkMap versions, plans, sections;
    for (const dtpXMLElement& child : element.fChildren) {
        // A child with any other name yields a null pointer and is skipped without an error.
        dtpRelinkMap* map = child.fName == L"VersionChange" ? &versions
                            : child.fName == L"PlanChange"  ? &plans
                            : child.fName == L"SectionChange" ? &sections
                                                              : nullptr;
        if (map)
            (*map)[child.getAttributeRef(L"oldID")] = child.getAttributeRef(L"newID");
    }
    // A missing updateAllValues counts as true, unlike the other flags here, which are false when
    // missing.
    const bool updateAllValues = !element.hasAttribute(L"updateAllValues") || boolAttribute(element, L"updateAllValues");
    document.relinkDocument(versions, plans, sections, boolAttribute(element, L"deleteUnmappedVersion"),
                            updateAllValues, boolAttribute(element, L"tryTableContentUpdate"));
    return L"OK";
}

std::wstring justifyPage(dtpDocument& document, const dtpXMLElement&, const std::wstring& request)
{
    return dtpJustifyPageHandler::perform(document, request);
}

std::wstring relinkAssets(dtpDocument& document, const dtpXMLElement&, const std::wstring&)
{
    return dtpRelinkAssetHandler::instance().perform(document, false);
}

std::wstring saveDocumentToDB(dtpDocument& document, const dtpXMLElement& element, const std::wstring&)
{
    const std::wstring& sectionID = element.getAttributeRef(L"sectionID");
    // The same attribute holds the ID of a publication group for a template document and of a
    // section otherwise, so the flag has to be read before the reference is made.
    const dtpTOVAObjectRef section = boolAttribute(element, L"templateDocument")
                                         ? createPublicationGroupObjectRef(sectionID)
                                         : createPublicationSectionObjectRef(sectionID);
    const dtpContextID context = element.contextIDAttribute(L"contextID");
    const std::int32_t checkMode = element.hasAttribute(L"checkMode") ? intAttribute(element, L"checkMode") : 0;
    const bool validate = element.hasAttribute(L"validateStructurePoint") &&
                          boolAttribute(element, L"validateStructurePoint");
    std::wstring reply;
    bool saved = false;
    {
        // The inner block ends the handler's life before the document it was built on may be
        // closed below.
        dtpSaveDocToDBHandler handler(document, intAttribute(element, L"dataChoice"), section, context,
                                      boolAttribute(element, L"adopt"), checkMode, validate);
        saved = handler.performSave(element.getAttributeRef(L"beforePage"), std::vector<dtpPagePlanState>(), &reply);
    }
    // A text from the handler takes precedence, even after a successful save; only an empty one is
    // filled in from the flag.
    if (reply.empty())
        reply = saved ? L"OK" : L"Unknown error";
    // Deleting the local copy of a document the server does not have would
    // lose the user's work.
    if (boolAttribute(element, L"closeAndDelete")) {
        // The flag decides here, not the reply, because the reply can be something other than OK
        // although the save succeeded.
        if (saved)
            document.closeDocument(true);
        else
            logMessage(DTP_POS, kLogError, "saveDocumentToDB: the save failed, the document stays open (%ls)\n",
                       reply.c_str());
    }
    return reply;
}

std::wstring reapplyPublicationTemplate(dtpDocument& document, const dtpXMLElement&, const std::wstring&)
{
    return dtpReapplyPubTemplateHandler::instance().perform(document);
}

std::wstring convertToTOVALinks(dtpDocument& document, const dtpXMLElement&, const std::wstring& request)
{
    return dtpConvertToTOVALinksHandler::perform(document, request);
}

// Once the action has returned, dispatch touches only the name and the timing, never the document,
// so nothing here uses it after the close.
std::wstring closeDocument(dtpDocument& document, const dtpXMLElement& element, const std::wstring&)
{
    document.closeDocument(boolAttribute(element, L"andDelete"));
    return L"OK";
}

std::wstring plansUpdate(dtpDocument& document, const dtpXMLElement& element, const std::wstring&)
{
    return xmlAction_plansUpdate(document, element);
}

std::wstring customEvent(dtpDocument& document, const dtpXMLElement& element, const std::wstring&)
{
    dtpTOVALogicEvent::instance().fireCustomEvent(&document, element.getAttributeRef(L"eventName"));
    return L"OK";
}

std::wstring displayErrorsOnDocument(dtpDocument& document, const dtpXMLElement&, const std::wstring&)
{
    document.createMessageFrame();
    return L"OK";
}

// Actions that read attributes use the element, and those whose handler parses for itself use the
// text. One signature for both lets them share a table.
struct DocumentAction {
    std::wstring fName;
    std::wstring (*fRun)(dtpDocument& document, const dtpXMLElement& element, const std::wstring& request);
};

// Names are compared exactly, case included, and the first match runs, so a second entry with the
// same name would never be reached.
const DocumentAction kDocumentActions[] = {
    {L"updateOptions", updateOptions},
    {dtpXMLLayerVersionController::getName(), layerMapping},
    {dtpFrameUpdateCheck::getName(), checkDBUpdate},
    {L"changePlacedItem", changePlacedItem},
    {dtpJustifyPageHandler::getName(), justifyPage},
    {L"relinkDocument", relinkDocument},
    {dtpRelinkAssetHandler::getName(), relinkAssets},
    {L"saveDocumentToDB", saveDocumentToDB},
    {L"closeDocument", closeDocument},
    {dtpReapplyPubTemplateHandler::getName(), reapplyPublicationTemplate},
    {L"plansUpdate", plansUpdate},
    {L"customEvent", customEvent},
    {L"displayErrorsOnDocument", displayErrorsOnDocument},
    {dtpConvertToTOVALinksHandler::getName(), convertToTOVALinks},
};

// Runs the first action of the table with the name, timed under the name
// whether one matches or not.
template <class Table, class Run>
std::wstring dispatch(const Table& table, const std::wstring& name, Run run)
{
    // A named local declared before the loop, so that it lives until the action has returned; as a
    // temporary it would end before the action began.
    dtpPerformance::Item timing(dtpPerformance::kScriptAction, name);
    for (const auto& action : table)
        if (name == action.fName)
            return run(action);
    return dtpXMLActionHandler::kNotMapped;
}

}  // namespace

std::wstring dtpXMLActionHandler::perform(const std::wstring& request)
{
    // Logged before parsing, so a request that turns out to be malformed still leaves its text in
    // the log.
    logMessageInCategory(DTP_POS, kLogDebug, kXMLActionHandlerCategory, "global perform action\n %ls\n", loggable(request).c_str());
    dtpXMLElement element;
    element.parseStartTag(request);
    // Only the global table is searched: closeDocument sent without a document is answered as not
    // mapped.
    return dispatch(kGlobalActions, element.fName, [&](const GlobalAction& action) { return action.fRun(request); });
}

std::wstring dtpXMLActionHandler::perform(dtpDocument& document, const std::wstring& request)
{
    logMessageInCategory(DTP_POS, kLogDebug, kXMLActionHandlerCategory, "document perform action\n %ls\n", loggable(request).c_str());
    dtpXMLElement element;
    // Parsed whole, not just the start tag, because changePlacedItem and relinkDocument read the
    // children.
    element.parse(request);
    return dispatch(kDocumentActions, element.fName,
                    [&](const DocumentAction& action) { return action.fRun(document, element, request); });
}
