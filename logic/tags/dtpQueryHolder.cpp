/*
 * Collects what has to be read about objects into detail requests, one per distinct combination of
 * workspace, context, object, version and plan. setRootQuery picks the active request and restarts
 * the selector stack at that request's own selector; addPageItemData and enterRepeat push nested
 * selectors, which leave and leaveRepeat pop in reverse order. The add methods go through
 * addQuery, which answers with the selector to fill, normally the top of the stack or one below
 * it. fRequests owns the requests, while the index, the active request and the stack point into
 * them, so these four must change together. At the end, getRequests copies the result and
 * takeRequests moves it out and empties the holder.
 */
#include "logic/tags/dtpQueryHolder.h"

#include "logic/core/dtpLog.h"
#include "logic/data/dtpAttribID.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpObjectDetailSelector.h"
#include "logic/server/dtpRestAPI.h"

namespace {

// Hands back a reference to one of its two arguments, so both must live as long as the result is
// used.
template <class ID>
const ID& orDefault(const ID& value, const ID& fallback) {
    return value.isEmpty() ? fallback : value;
}

const std::wstring& orDefault(const std::wstring& value, const std::wstring& fallback) {
    return value.empty() ? fallback : value;
}

int assetPathMode() {
    return getAssetPathMode();
}

}  // namespace

dtpQueryHolder::dtpQueryHolder() = default;

dtpQueryHolder::dtpQueryHolder(const dtpPlaceData& placeData)
    : fDefaultContext(placeData.fVersion.fContextID), fDefaultWorkspace(placeData.fVersion.fWorkspaceID),
      fDefaultObject(placeData.getCurrentPlaceItem().fObject), fDefaultVersion(placeData.fVersion.fVersionID)
{
}

dtpQueryHolder::~dtpQueryHolder() = default;

// Leaves the holder as it was: the active request and the stack stay valid and more can be added
// afterwards.
std::vector<dtpObjectDetailRequest> dtpQueryHolder::getRequests() const
{
    std::vector<dtpObjectDetailRequest> copies;
    copies.reserve(fRequests.size());
    for (const auto& request : fRequests)
        copies.push_back(*request);
    return copies;
}

std::vector<dtpObjectDetailRequest> dtpQueryHolder::takeRequests()
{
    std::vector<dtpObjectDetailRequest> taken;
    taken.reserve(fRequests.size());
    for (auto& request : fRequests)
        taken.push_back(std::move(*request));
    // The stack, the active request and the index all point into fRequests and would dangle once
    // it is cleared. The defaults stay, so a later add starts again from an empty list.
    fSelectorStack.clear();
    fActiveRequest = nullptr;
    fRequestIndex.clear();
    fRequests.clear();
    return taken;
}

// True when a query has no object to go to: none given, no default and no request yet. Once a
// request exists there is also an active one, which an empty object can fall back on.
bool dtpQueryHolder::nothingToRoot(const dtpTOVAObjectRef& object) const
{
    return object.isEmpty() && fDefaultObject.isEmpty() && fRequests.empty();
}

// The key refers to the request's own strings, so it is good only while that request stays
// unchanged. The fields listed here decide which queries share a request; changing one after the
// request is indexed would leave it filed under its old key.
dtpQueryHolder::RequestKeyView dtpQueryHolder::keyOf(const dtpObjectDetailRequest& request)
{
    return {request.fWorkspaceID.fID, request.fContextID.fID, request.fObject.fObjectID,
            request.fObject.fObjectType, request.fVersionObjectID, request.fPlanID};
}

dtpObjectDetailRequest* dtpQueryHolder::findRequest(const dtpObjectDetailRequest& request) const
{
    auto found = fRequestIndex.find(keyOf(request));
    return found == fRequestIndex.end() ? nullptr : found->second;
}

// Callers try findRequest first, because emplace keeps an existing entry and a duplicate would
// never be found through the index. Holding each request by unique_ptr keeps its address fixed
// while the vector grows, which the raw pointers elsewhere in the holder rely on.
dtpObjectDetailRequest* dtpQueryHolder::appendRequest(dtpObjectDetailRequest request)
{
    fRequests.push_back(std::make_unique<dtpObjectDetailRequest>(std::move(request)));
    dtpObjectDetailRequest* added = fRequests.back().get();
    // Taken from the stored request, since the parameter has been moved from by now. The index
    // then gets its own copy of the strings.
    const RequestKeyView key = keyOf(*added);
    RequestKey owned;
    std::copy(key.begin(), key.end(), owned.begin());
    fRequestIndex.emplace(std::move(owned), added);
    return added;
}

// Starts at the request's root selector, for requests outside the walk; addQuery starts at the top
// of the stack for those inside it.
dtpObjectDetailSelector& dtpQueryHolder::selectorFor(dtpObjectDetailRequest& request, const dtpAttribID& attribute)
{
    if (attribute.fSourceRef.isEmpty())
        return request.getSelector();
    return request.getSourceSelector(attribute.fSourceRef);
}

// Makes the request for these ids the active one, creating it if needed. An empty context,
// workspace, object or version takes the holder's default; secondText has no such fallback and is
// used as given.
void dtpQueryHolder::setRootQuery(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                  const dtpTOVAObjectRef& object, const std::wstring& versionID,
                                  const std::wstring& secondText)
{
    const dtpWorkspaceID& workspaceUsed = orDefault(workspace, fDefaultWorkspace);
    const dtpContextID& contextUsed = orDefault(context, fDefaultContext);
    const dtpTOVAObjectRef& objectUsed = object.isEmpty() ? fDefaultObject : object;
    const std::wstring& versionUsed = orDefault(versionID, fDefaultVersion);
    // Without an object the active request, if there is one, simply stays in force with its stack
    // untouched.
    if (objectUsed.isEmpty()) {
        if (!fActiveRequest)
            alertError(DTP_POS, "setRootQuery - no object id and no active root request");
        return;
    }
    // The walk mostly stays on one object: answer that without building a request.
    if (fActiveRequest && fActiveRequest->fObject == objectUsed &&
        fActiveRequest->fVersionObjectID == versionUsed && fActiveRequest->fPlanID == secondText &&
        fActiveRequest->fContextID.compare(contextUsed) == 0 && fActiveRequest->fWorkspaceID.compare(workspaceUsed) == 0)
        return;
    dtpObjectDetailRequest wanted(workspaceUsed, contextUsed, objectUsed, dtpContextID(), versionUsed, secondText);
    // A change of root is expected with nothing entered. If something still is, this is reported,
    // the nested selectors are dropped and the switch goes ahead.
    if (fSelectorStack.size() > 1)
        alertError(DTP_POS, "setRootQuery - active selector size too large");
    fSelectorStack.clear();
    // Coming back to an object seen earlier continues its request, so its attributes gather in one
    // place.
    fActiveRequest = findRequest(wanted);
    if (!fActiveRequest)
        fActiveRequest = appendRequest(std::move(wanted));
    fSelectorStack.push_back(&fActiveRequest->getSelector());
}

void dtpQueryHolder::ensureRootQuery(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                     const dtpTOVAObjectRef& object, const std::wstring& versionID,
                                     const std::wstring& secondText)
{
    // Skips the case in which setRootQuery would raise an alert for want of any object.
    if (!nothingToRoot(object))
        setRootQuery(context, workspace, object, versionID, secondText);
}

// Returns the selector that a query should fill, or null when no root could be set. The selector
// belongs to its request and must not be used after takeRequests.
dtpObjectDetailSelector* dtpQueryHolder::addQuery(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                  const dtpTOVAObjectRef& object, const std::wstring& versionID,
                                                  const dtpAttribID& attribute, const std::wstring& secondText)
{
    // Empty ids count as matching. Version and secondText are not compared here; setRootQuery
    // looks at them.
    const bool sameRoot = fActiveRequest &&
                          (context.isEmpty() || context.compare(fActiveRequest->fContextID) == 0) &&
                          (workspace.isEmpty() || workspace.compare(fActiveRequest->fWorkspaceID) == 0) &&
                          (object.isEmpty() || object == fActiveRequest->fObject);
    // With a single selector on the stack nothing is entered, so another object may become the new
    // root. With two or more, switching would lose the position in the walk, so another object
    // takes the path below.
    if (!fActiveRequest || fSelectorStack.size() < 2 || sameRoot) {
        setRootQuery(context, workspace, object, versionID, secondText);
        if (fSelectorStack.empty())
            return nullptr;
        dtpObjectDetailSelector* top = fSelectorStack.back();
        return attribute.fSourceRef.isEmpty() ? top : &top->getSourceSelector(attribute.fSourceRef);
    }

    // Inside an entered reference or repeat, for another object: a request of
    // its own, leaving the walk's active request and stack as they are.
    dtpObjectDetailRequest wanted(orDefault(workspace, fActiveRequest->fWorkspaceID),
                                        orDefault(context, fActiveRequest->fContextID),
                                        object.isEmpty() ? fActiveRequest->fObject : object, dtpContextID(),
                                        orDefault(versionID, fActiveRequest->fVersionObjectID),
                                        orDefault(secondText, fActiveRequest->fPlanID));
    // Here empty ids fall back on the active request, not on the holder's defaults as in
    // setRootQuery.
    dtpObjectDetailRequest* request = findRequest(wanted);
    if (!request)
        request = appendRequest(std::move(wanted));
    return &selectorFor(*request, attribute);
}

// Common entry of the add methods; caller is just the name shown in the alert. An empty attribute
// is turned away before addQuery, so it cannot create a request. Past that check there is an
// object or an active request, hence a null selector is unexpected.
dtpObjectDetailSelector* dtpQueryHolder::selectorForQuery(const char* caller, const dtpAttribID& attribute,
                                                          const dtpContextID& context,
                                                          const dtpWorkspaceID& workspace,
                                                          const dtpTOVAObjectRef& object,
                                                          const std::wstring& versionID,
                                                          const std::wstring& secondText)
{
    if (attribute.isEmpty() || nothingToRoot(object))
        return nullptr;
    dtpObjectDetailSelector* selector = addQuery(context, workspace, object, versionID, attribute, secondText);
    if (!selector)
        alertError(DTP_POS, "%s - check should never be reached.", caller);
    return selector;
}

void dtpQueryHolder::addAttrib(const dtpAttribID& attribute, const dtpContextID& context,
                               const dtpWorkspaceID& workspace, const dtpTOVAObjectRef& object,
                               const std::wstring& versionID, const std::wstring& secondText)
{
    if (dtpObjectDetailSelector* selector =
            selectorForQuery("addAttrib", attribute, context, workspace, object, versionID, secondText)) {
        // The source reference has already chosen the selector, so the attribute is stored without
        // it.
        selector->fAttribs.insert(attribute.withoutSourceRef());
        selector->fAssetForm = assetPathMode();
    }
}

void dtpQueryHolder::addTable(const dtpAttribID& tableID, const dtpContextID& context,
                              const dtpWorkspaceID& workspace, const dtpTOVAObjectRef& object,
                              const std::wstring& versionID, const std::wstring& secondText)
{
    if (dtpObjectDetailSelector* selector =
            selectorForQuery("addTable", tableID, context, workspace, object, versionID, secondText)) {
        selector->fTables.insert(tableID.withoutSourceRef());
        selector->fAssetForm = assetPathMode();
        selector->fTableForm = 2;
    }
}

void dtpQueryHolder::addAttribGroup(const dtpAttribID& groupID, const dtpContextID& context,
                                    const dtpWorkspaceID& workspace, const dtpTOVAObjectRef& object,
                                    const std::wstring& versionID, const std::wstring& secondText,
                                    const std::set<dtpAttribID>& attributes)
{
    if (dtpObjectDetailSelector* selector =
            selectorForQuery("addAttribGroup", groupID, context, workspace, object, versionID, secondText)) {
        dtpAttribGroupSelector group;
        // The group's source reference served to choose the selector; its id alone goes into the
        // group. The attributes are stored as passed.
        group.fGroupID = groupID.fID;
        group.fAttribs = attributes;
        selector->fAttribGroups.insert(std::move(group));
        // A group's value may be an asset, placed in text as any value's: read
        // it in the same form, or the check finds it changed right after placing.
        selector->fAssetForm = assetPathMode();
    }
}

// Adds what a page item shows. If its attribute has a source reference, a selector is pushed and
// stays on the stack for the items that follow, until leave is called with the same data.
void dtpQueryHolder::addPageItemData(const dtpTOVAPageItemDataHolder& data, const std::wstring& secondText)
{
    if (nothingToRoot(data.fObject))
        return;
    const dtpAttribID& attribute = data.fAttribID;
    const dtpContextID& context = data.getContextID();
    const dtpWorkspaceID workspace = data.getWorkspaceID();
    const std::wstring versionID = data.getVersionID();

    if (!attribute.fSourceRef.isEmpty()) {
        // The item shows data of a referenced object: enter that reference.
        setRootQuery(context, workspace, data.fObject, versionID, secondText);
        // The stack keeps the address of the nested selector, so adding further source selectors
        // must not move existing ones.
        if (!fSelectorStack.empty())
            fSelectorStack.push_back(&fSelectorStack.back()->getSourceSelector(attribute.fSourceRef));
    }

    // For the asset content attribute itself, whatever its price number, the source is empty and
    // the current selector is used. For another attribute with id X the source becomes X, so the
    // assets are asked of the selector for X below the current one.
    const dtpAttribID assetContent = dtpAttribID::assetContentAttribID(dtpAttribID::SourceRefID());
    if (!attribute.isEmpty()) {
        // The frame's own assets, or those of the objects reached through the
        // reference type that the attribute names.
        const dtpAttribID::SourceRefID source = attribute.withoutPriceNumber().compareAttribID(assetContent) == 0
                                                    ? dtpAttribID::SourceRefID()
                                                    : dtpAttribID::SourceRefID(attribute.fID, L"");
        if (dtpObjectDetailSelector* selector = addQuery(context, workspace, data.fObject, versionID,
                                                         dtpAttribID::assetContentAttribID(source), secondText)) {
            selector->fAssetForm = assetPathMode();
            selector->fGetAllAsset = true;
        }
        // Recorded whole, with its source reference, unlike the entries in fAttribs.
        if (fActiveRequest)
            fActiveRequest->fRequestedAttribs.insert(attribute);
    } else if (!data.fRefObject.isEmpty()) {
        setRootQuery(context, workspace, data.fObject, versionID, secondText);
        if (fSelectorStack.empty())
            return;
        dtpObjectDetailSelector* top = fSelectorStack.back();
        top->fAssets.insert(dtpAssetSelector(assetContent, data.fObject, data.fRefValue));
        top->fAssetForm = assetPathMode();
        top->fGetAllAsset = true;
    }
}

// Counterpart of addPageItemData: it tests the same source reference, so items that pushed nothing
// pop nothing.
void dtpQueryHolder::leave(const dtpTOVAPageItemDataHolder& data)
{
    if (data.fAttribID.fSourceRef.isEmpty())
        return;
    // The bottom entry is the active request's own selector and has to remain, as later adds use
    // it; two entries are therefore the least from which one may be popped.
    if (fSelectorStack.size() < 2) {
        alertError(DTP_POS, "leave - not enough entries in the active selector stack");
        return;
    }
    fSelectorStack.pop_back();
}

void dtpQueryHolder::enterRepeat(const std::wstring& nodeFilter)
{
    // A repeat may come before any query, so the defaults supply the root. If there is no default
    // object either, the stack stays empty and nothing is pushed.
    if (fSelectorStack.empty())
        setRootQuery(fDefaultContext, fDefaultWorkspace, fDefaultObject, fDefaultVersion, fDefaultSecondText);
    if (!fSelectorStack.empty())
        fSelectorStack.push_back(&fSelectorStack.back()->getSourceSelectorByName(nodeFilter));
}

// Pops the top entry without checking that a repeat pushed it, so references entered inside the
// repeat must be left first. A stack of root and repeat goes back to root alone.
void dtpQueryHolder::leaveRepeat()
{
    if (fSelectorStack.size() < 2) {
        alertError(DTP_POS, "leaveRepeat not enough selectors in the stack");
        return;
    }
    fSelectorStack.pop_back();
}
