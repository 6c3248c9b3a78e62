/*
 * Carries out the calls the UI plug-in makes on the logic plug-in. A large part of the methods
 * pass their arguments straight to the server interfaces and return the answer; the others work on
 * page items and documents. Those that take a host item wrap it with createPageItem for the length
 * of the call and give a neutral result when no wrapper comes back. Creating tags and creating
 * documents from plans run inside a command sequence, which is ended only on success. The object
 * itself keeps almost no state: one string that backs a returned reference.
 */
#include "logic/indesign/commands/inTOVALogicCmd.h"

#include "host/FactoryList.h"
#include "host/graphics/Render.h"
#include "host/ui/Drawing.h"
#include "logic/core/dtpLog.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/document/inTOVAAssetUtils.h"
#include "logic/indesign/document/inTOVABaseCommandSequence.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/pageitems/inTOVALogicAdornment.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/commands/inTOVALogicSeams.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/indesign/adapter/inTOVAQuery.h"
#include "logic/model/dtpCachedDoc.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpFrameUpdateComparison.h"
#include "logic/model/dtpPageItem.h"
#include "logic/server/dtpAttributeGroupInterface.h"
#include "logic/server/dtpAuthenticateInterface.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpObjectLink.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/server/dtpObjectWriteInterface.h"
#include "logic/server/dtpReferenceTypeInterface.h"
#include "logic/server/dtpRestAPI.h"
#include "logic/server/dtpTableTypeInterface.h"
#include "logic/server/dtpVersionInterface.h"
#include "logic/tags/dtpQueryHolder.h"
#include "logic/core/dtpTOVATextIterator.h"
#include "logic/tags/dtpCondRef.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemTextHelpers.h"
#include "logic/tags/dtpRepeatRef.h"
#include "logic/tags/dtpRef.h"

// The same number is given to CREATE_PMINTERFACE at the end of the file, so the two have to change
// together.
const host::ImplementationID inTOVALogicCmd::kImplementationID{0xA7A01};

namespace {

// The document of a helper the plan handlers made; the helper goes with it.
host::UIDRef documentOf(std::unique_ptr<dtpDocumentHelper> helper)
{
    // The cast gives null both for an empty helper and for a helper of another kind, so either
    // case ends in the null reference. The reference is returned by value and therefore outlives
    // the helper.
    auto* document = dynamic_cast<inTOVADocumentHelper*>(helper.get());
    return document ? document->getDocumentUIDRef() : host::UIDRef::gNull;
}

}  // namespace

// Two negative positions stand for the whole item and match without a look at the text. With -1
// and -1 the answer is true at once; with -1 and 5 only one is negative, so containsTextRange
// decides.
bool inTOVAOverlapsTextRange(dtpPageItem& item, int32_t start, int32_t end)
{
    return (start < 0 && end < 0) || item.containsTextRange(start, end);
}

// Forwarding: the arguments pass unchanged and in order.

bool inTOVALogicCmd::isConnected() { return dtpDBInterface::instance().isConnected(); }

bool inTOVALogicCmd::authenticate(const std::wstring& server, const std::wstring& user, const std::string& password,
                                  const std::wstring& proxyHost, int32_t proxyPort, const std::wstring& proxyUser,
                                  const std::string& proxyPassword)
{
    return dtpDBInterface::instance().authenticate(server, user, password, proxyHost, proxyPort, proxyUser,
                                                   proxyPassword);
}

void inTOVALogicCmd::reload() { dtpDBInterface::instance().reauthenticate(); }

// Passes on the interface's own reference without a copy, as getContextDetail does; a caller that
// wants to keep the list should copy it.
const std::vector<dtpWorkspaceDetail>& inTOVALogicCmd::getWorkspaceDetail()
{
    return dtpDBInterface::instance().getWorkspaces();
}

const std::vector<dtpContextDetail>& inTOVALogicCmd::getContextDetail()
{
    return dtpDBInterface::instance().getContexts();
}

std::wstring inTOVALogicCmd::getContextName(const dtpContextID& context)
{
    return dtpDBInterface::instance().getContextName(context);
}

std::wstring inTOVALogicCmd::getWorkspaceName(const dtpWorkspaceID& workspace)
{
    return dtpDBInterface::instance().getWorkspaceName(workspace);
}

std::vector<dtpObjectTypeDetail> inTOVALogicCmd::getObjectTypeDetail(const std::vector<std::wstring>& userTypeIDs,
                                                                     bool standardIcons)
{
    return dtpObjectTypeInterface::instance().getObjectTypeList(userTypeIDs, standardIcons);
}

dtpUserTypeDetail inTOVALogicCmd::getUserTypeDetail(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                    const dtpUserTypeDetail::ID& userType)
{
    return dtpObjectTypeInterface::instance().getUserTypeDetail(context, workspace, userType);
}

// The asset, product, classification and entity lists all come from the one reference type
// interface and differ only in the method called. Each returns that interface's reference, not a
// copy.
const std::vector<dtpAttributeDetail>& inTOVALogicCmd::getAssetReferenceList(const dtpContextID& context)
{
    return dtpReferenceTypeInterface::instance().getAssetReferenceTypeList(context);
}

const std::vector<dtpAttributeDetail>& inTOVALogicCmd::getProductReferenceList(const dtpContextID& context)
{
    return dtpReferenceTypeInterface::instance().getProductReferenceTypeList(context);
}

const std::vector<dtpAttributeDetail>& inTOVALogicCmd::getClassificationReferenceList(const dtpContextID& context)
{
    return dtpReferenceTypeInterface::instance().getClassificationReferenceTypeList(context);
}

const std::vector<dtpAttributeDetail>& inTOVALogicCmd::getEntityReferenceList(const dtpContextID& context)
{
    return dtpReferenceTypeInterface::instance().getEntityReferenceTypeList(context);
}

std::vector<dtpAttributeDetail> inTOVALogicCmd::getRefAttributes(const dtpContextID& context,
                                                                 const dtpWorkspaceID& workspace,
                                                                 const dtpDB_ID& referenceType)
{
    return dtpAttributeGroupInterface::instance().getReferenceAttributes(context, workspace, referenceType);
}

std::vector<dtpObjectDetail> inTOVALogicCmd::getObjectList(const std::vector<dtpObjectDetailRequest>& requests)
{
    return dtpObjectRetrievalInterface::instance().getObjectDetails(requests);
}

std::vector<dtpObjectDetail> inTOVALogicCmd::search(const dtpSearchParameters& parameters)
{
    return dtpObjectRetrievalInterface::instance().search(parameters);
}

std::vector<std::vector<dtpObjectDetail>> inTOVALogicCmd::getPathsToObject(const dtpObjectDetailRequest& request)
{
    return dtpObjectRetrievalInterface::instance().getPathsToObject(request);
}

dtpAttributeGroupDetail inTOVALogicCmd::getAttributeGroupDetail(const dtpDB_ID& group, const dtpContextID& context,
                                                                const dtpWorkspaceID& workspace, bool recurse)
{
    return dtpAttributeGroupInterface::instance().getAttributeGroupDetail(group, context, workspace, recurse);
}

dtpAttributeGroupDetail inTOVALogicCmd::getPathForTemplate(const std::wstring& typeID, bool isAttribute,
                                                           const dtpContextID& context,
                                                           const dtpWorkspaceID& workspace)
{
    return dtpAttributeGroupInterface::instance().getPath(typeID, isAttribute, context, workspace);
}

std::vector<dtpTypeAheadMatch> inTOVALogicCmd::typeAheadSearch(const dtpTypeAheadParams& parameters)
{
    return dtpObjectRetrievalInterface::instance().typeAheadSearch(parameters);
}

// Gives nothing back: the effect stays inside the attribute group interface, the same one
// getAttributeName asks for a single name.
void inTOVALogicCmd::cacheAttributeNames(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                         const std::set<dtpAttribID>& attributes)
{
    dtpAttributeGroupInterface::instance().cacheAttributeNames(context, workspace, attributes);
}

const std::wstring& inTOVALogicCmd::getAttributeName(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                     const dtpAttribID& attribute)
{
    return dtpAttributeGroupInterface::instance().getAttributeName(context, workspace, attribute);
}

std::vector<dtpTransformation> inTOVALogicCmd::getTransformations(const dtpContextID& context,
                                                                  const dtpWorkspaceID& workspace,
                                                                  const std::wstring& typeID, bool isAttribute)
{
    return dtpAttributeGroupInterface::instance().getTransformations(context, workspace, typeID, isAttribute);
}

std::vector<dtpTaskInfo> inTOVALogicCmd::getTaskList(const std::wstring& versionID)
{
    return dtpTaskInterface::instance().getTaskList(versionID);
}

dtpTaskInfo inTOVALogicCmd::lockTask(const dtpTaskInfo::ID& task) { return dtpTaskInterface::instance().lockTask(task); }

dtpTaskInfo inTOVALogicCmd::releaseTask(const dtpTaskInfo::ID& task, bool cancel,
                                        const std::vector<dtpTaskInfo::Variable>& variables, const std::wstring& note)
{
    return dtpTaskInterface::instance().releaseTask(task, cancel, variables, note);
}

dtpVersionDetail inTOVALogicCmd::getVersionDetail(const std::wstring& versionID)
{
    return dtpVersionInterface::instance().getVersionDetail(versionID);
}

bool inTOVALogicCmd::sendObjectLinkToClient(const dtpTOVAPageItemDataHolder& data)
{
    // The leading colons pick the free function. Without them the name would find this method
    // again and the call would never end.
    return ::sendObjectLinkToClient(data);
}

std::vector<dtpTableTypeDetail> inTOVALogicCmd::getTableTypeDetail(const dtpContextID& context,
                                                                   const dtpWorkspaceID& workspace,
                                                                   const std::wstring& parentID)
{
    return dtpTableTypeInterface::instance().getTableTypeList(context, workspace, parentID);
}

void inTOVALogicCmd::flushDocumentCache() { dtpCachedDoc::flushCache(); }

int32_t inTOVALogicCmd::getObjectTypeKind(const std::wstring& objectType)
{
    // The lookup takes an object reference, so one is built with an empty ID around the type.
    return dtpDBInterface::getObjectTypeCode(dtpTOVAObjectRef(L"", objectType));
}

const std::wstring& inTOVALogicCmd::getPrefetchedObjectUserType(const std::wstring& objectID)
{
    // The answer is kept in a member because the method returns a reference, which must not point
    // to a local. The next call overwrites it: a reference kept from a call for object A reads B's
    // type after a call for B. Copy the string to hold on to it.
    fUserType = dtpObjectRetrievalInterface::instance().getPrefetchedObjectUserType(objectID);
    return fUserType;
}

dtpObjectWriteDetail inTOVALogicCmd::writeObject(const dtpObjectWriteDetail& detail)
{
    return dtpObjectWriteInterface::writeObject(detail);
}

dtpWorkspaceID inTOVALogicCmd::getMainWorkspaceID() { return dtpDBInterface::getDefaultWorkspaceID(); }

std::string inTOVALogicCmd::getBuildInfo() { return dtpAuthenticateInterface::getBuildDate(); }

// Qualified for the same reason as in sendObjectLinkToClient: the free function shares the
// method's name.
std::wstring inTOVALogicCmd::getAssetBasePath() { return ::getAssetBasePath(); }

// Replaces the interface's default, which always answers with an empty path.
std::wstring inTOVALogicCmd::getAssetFile(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                          const dtpAssetDetail& asset, bool lowResolution)
{
    return inTOVAAssetUtils::getAssetDetailIncID(context, workspace, asset, lowResolution);
}

std::wstring inTOVALogicCmd::getConfigValue(const std::wstring& key)
{
    return dtpAuthenticateInterface::instance().getConfigValue(key);
}

std::vector<std::wstring> inTOVALogicCmd::getNodeFilters()
{
    return dtpObjectRetrievalInterface::instance().getNodeFilters();
}

// Own work.

bool inTOVALogicCmd::createTag(const host::UIDRef& item, int32_t start, int32_t end, int32_t kind, const dtpRef& tag)
{
    // Opened before the page item is made, so that both insertions fall inside it. Every path that
    // returns false leaves without calling end().
    inTOVACommandSequence sequence(host::PMString("0xa7a00kinTOVALogicStringKeyCreateTagCmd"), true);
    std::unique_ptr<dtpPageItem> pageItem = createPageItem(item);
    dtpPageItemTextHelper* text = pageItem ? pageItem->getPageItemTextHelper() : nullptr;
    if (!text)
        return false;
    // The end goes in first so that start keeps its meaning; only condition
    // (1) and repeat (0) tags are made, other kinds change nothing.
    bool inserted = true;
    // For a range from 10 to 20 the end tag goes in at 20 and then the start tag at 10. The other
    // way round, a start tag of 8 characters would have moved the intended end to 28. If the end
    // tag is refused, the && skips the start tag.
    if (kind == 1) {
        const dtpCondRef condition(tag.getPlaceData());
        inserted = text->insertTaggedText(condition.toString(dtpXMLElement::kEndTag), end, true) &&
                   text->insertTaggedText(condition.toString(dtpXMLElement::kStartTag), start, true);
    } else if (kind == 0) {
        const dtpRepeatRef repeat(tag.getPlaceData(), nullptr);
        inserted = text->insertTaggedText(repeat.getEndTagText(), end, true) &&
                   text->insertTaggedText(repeat.getTagText(), start, true);
    }
    // A kind other than 0 or 1 also arrives here with the flag still true, so the sequence ends
    // and the caller gets true although no text changed.
    if (inserted)
        sequence.end();
    return inserted;
}

dtpTOVAPageItemDataHolder inTOVALogicCmd::getTextRangeTagData(const host::UIDRef& item, int32_t start, int32_t end)
{
    // Stays as constructed when there is no page item or the range is not in it, so the caller
    // always gets a holder, possibly an empty one.
    dtpTOVAPageItemDataHolder holder;
    std::unique_ptr<dtpPageItem> pageItem = createPageItem(item);
    if (pageItem && inTOVAOverlapsTextRange(*pageItem, start, end))
        pageItem->applyContextAndWorkspace(start, end, holder);
    return holder;
}

// A range can be tagged when it cuts through no existing tag. It may enclose whole tags, lie
// between tags or lie wholly within one tag's content; in that last case the search narrows to the
// content and goes on among the inner tags. An item without text is never taggable.
bool inTOVALogicCmd::isTaggableTextRange(const host::UIDRef& item, int32_t start, int32_t end)
{
    std::unique_ptr<dtpPageItem> pageItem = createPageItem(item);
    dtpPageItemTextHelper* text = pageItem ? pageItem->getPageItemTextHelper() : nullptr;
    // Declared after the page item, so it is destroyed first and does not outlive the text helper
    // it was made from.
    std::unique_ptr<dtpTOVATextIterator> iterator = text ? createTextIterator(*text) : nullptr;
    if (!iterator)
        return false;
    // The range may lie inside a tag that the frame before holds.
    if (const int64_t enclosing = iterator->enclosingTagStart(); enclosing >= 0 && enclosing <= start)
        iterator->restart(enclosing);
    // Take a tag from 10 to 30 with content from 13 to 27. The range 15 to 20 lies in the content,
    // so the walk restarts at 13 with the limit 27. The range 5 to 20 ends inside the tag and is
    // refused. The range 5 to 35 encloses the tag, and the walk moves on to the next one.
    while (iterator->next() != dtpTOVATextIterator::kNothing) {
        const int64_t tagStart = iterator->getOffset();
        const int64_t tagEnd = iterator->getPosition();
        // The iterator's content bounds count from the start of the tag, so the offset is added to
        // get text positions like start and end.
        const int64_t contentStart = tagStart + iterator->fContentStart;
        const int64_t contentEnd = tagStart + iterator->fContentEnd;
        if (start >= contentStart && end <= contentEnd) {
            // Wholly inside this tag's content: only its inner tags matter.
            iterator->restart(contentStart);
            // Without the limit the walk would run on past this tag's content, where no tag can
            // matter to the range any more.
            iterator->setLimit(contentEnd);
            continue;
        }
        // The comparisons are strict, so a range may share a border with a tag: 10 to 30 around a
        // tag from 10 to 30 passes, while 12 to 30 starts inside its opening markup and is
        // refused.
        if ((tagStart < start && start < tagEnd) || (tagStart < end && end < tagEnd))
            return false;
    }
    // Reached when no tag is cut, which includes text without tags.
    return true;
}

host::UIDRef inTOVALogicCmd::createDocFromPlan(const dtpObjectDetail& plan, const dtpContextID& context,
                                               const dtpWorkspaceID& workspace)
{
    // Surrounds the whole creation. The null reference means that no document was made; the
    // sequence is then left without end() and the caller gets the null reference.
    inTOVACommandSequence sequence(host::PMString("0xa7a00kTOVALogicCreateDocFromPlanCmdKey"), true);
    const host::UIDRef document =
        documentOf(inTOVALogicSeams::instance().createDocFromPlan(plan, context, workspace, L".indd"));
    if (document != host::UIDRef::gNull)
        sequence.end();
    return document;
}

host::UIDRef inTOVALogicCmd::createDocFromVariantPlan(const dtpObjectDetail& plan, const std::wstring& variant)
{
    // Uses the same sequence name as createDocFromPlan and follows the same rule for ending it;
    // only the handler behind the seam differs.
    inTOVACommandSequence sequence(host::PMString("0xa7a00kTOVALogicCreateDocFromPlanCmdKey"), true);
    const host::UIDRef document = documentOf(inTOVALogicSeams::instance().createDocFromVariantPlan(plan, variant));
    if (document != host::UIDRef::gNull)
        sequence.end();
    return document;
}

void inTOVALogicCmd::adornPageItems(const host::UIDList& items, bool add)
{
    const char* const file = "indesign/logicCode/inTOVALogicCmd";
    // Bound to the database of the incoming list, because only bare UIDs are appended below and a
    // UID has meaning only within its database.
    host::UIDList collected(items.GetDataBase());
    for (int32_t index = 0; index < items.Length(); ++index) {
        const host::UIDRef item = items.GetRef(index);
        // Items the adornment does not apply to are passed over; they do not stop the rest.
        if (!inTOVALogicAdornment::adornmentApplies(item, true))
            continue;
        host::InterfacePtr<host::IAdornmentList> list(item);
        if (!list) {
            // One missing list gives up the whole call. No command has run yet at this point, so
            // the items collected so far stay unchanged too.
            logSoftwareAssert(file, __LINE__, "adornPageItems", "pageItemAdornmentList");
            return;
        }
        // Keeps only items whose state differs from the wanted one. When adding to three items of
        // which one is already adorned, two are collected; when removing from the same three, only
        // the adorned one is.
        if (list->Has(inTOVALogicAdornment::kAdornmentBoss) != add)
            collected.Append(item.GetUID());
    }
    // Nothing to change means no command at all, so a repeated call with the same arguments leaves
    // the document alone.
    if (collected.IsEmpty())
        return;
    // One command handles all collected items together, not one for each item.
    const host::ErrorCode code = add ? host::AdornmentCmds::Add(collected, inTOVALogicAdornment::kAdornmentBoss)
                                     : host::AdornmentCmds::Remove(collected, inTOVALogicAdornment::kAdornmentBoss);
    chkSuccess(code, "adornPageItems failed with error code %d");
}

// The data check only reports here; nothing is repaired.
int32_t inTOVALogicCmd::checkPageItemData(const host::UIDRef& item)
{
    std::unique_ptr<dtpPageItem> pageItem = createPageItem(item);
    // The result is 0 as well when no page item could be made, so 0 alone does not prove that a
    // check took place.
    return pageItem ? pageItem->checkPageItemData(false) : 0;
}

host::UIDRef inTOVALogicCmd::openDBDocumentWithNotes(const dtpObjectDetail& object)
{
    auto helper = std::make_unique<inTOVADocumentHelper>(host::UIDRef::gNull);
    // The document takes ownership of the helper in the next line, so a plain pointer is kept here
    // to reach it afterwards.
    inTOVADocumentHelper* opened = helper.get();
    dtpDocument document(std::move(helper));
    document.openDBDocumentWithNotes(object.fObjectRef, object.fContextID);
    // The addresses are compared before the pointer is used: had the document exchanged its helper
    // while opening, the kept pointer could refer to a destroyed object. In that case the null
    // reference is returned. The result is copied out before the local document goes.
    return document.getDocumentHelper() == opened ? opened->getDocumentUIDRef() : host::UIDRef::gNull;
}

host::UIDRef inTOVALogicCmd::openDBDocument(const dtpTOVAObjectRef& object, const dtpContextID& context)
{
    // The same ownership pattern as in openDBDocumentWithNotes: hand the helper over, keep a plain
    // pointer, and use it only if the document still holds that helper.
    auto helper = std::make_unique<inTOVADocumentHelper>(host::UIDRef::gNull);
    inTOVADocumentHelper* opened = helper.get();
    dtpDocument document(std::move(helper));
    // Only the ID of the reference is passed on; its type plays no part here.
    document.openDBDocument(object.fObjectID, context);
    return document.getDocumentHelper() == opened ? opened->getDocumentUIDRef() : host::UIDRef::gNull;
}

dtpFrameUpdateDataMap inTOVALogicCmd::getFrameUpdateData(const host::UIDRef& item, int32_t start, int32_t end)
{
    // Holds at most one entry, that of the given item. Without a page item, or with a range
    // outside it, the map stays empty and the steps below run with no collected requests.
    dtpFrameUpdateDataMap frames;
    dtpQueryHolder queries;
    std::unique_ptr<dtpPageItem> pageItem = createPageItem(item);
    if (pageItem && inTOVAOverlapsTextRange(*pageItem, start, end)) {
        // Besides returning the frame's data this collects the server requests in queries, so it
        // has to come before the prefetch that sends them.
        frames[pageItem->getPageItemIDData()] = pageItem->getUpdateData(queries, true);
    }
    dtpObjectRetrievalInterface& retrieval = dtpObjectRetrievalInterface::instance();
    // The records go back to the server (the write-back of the selected
    // text): composite attributes, which cannot be written, drop out here.
    retrieval.prefetchData(queries.getRequests(), false);
    // Works on the map in place. It stands between the prefetch and the clearing of the caches, so
    // the fetched data is still there while the records are reduced.
    dtpFrameUpdateComparison::removeCompositeAttributeUpdates(frames, true);
    // Last, so that what was fetched for this call is not carried into later ones.
    retrieval.clearCaches(false);
    return frames;
}

void inTOVALogicCmd::autoPlaceBelow(const dtpTOVAObjectRef& object, const dtpVersionDetail& version)
{
    // Shows the wait cursor until the method returns, by whatever path, since pagination can take
    // many server requests and passes.
    host::AcquireWaitCursor cursor;
    inTOVALogicAutopage::autoPlaceBelow(object, version);
}

void inTOVALogicCmd::runRecordedMessages(const std::string& folder) { inTOVARunRecordedMessages(folder); }

void inTOVALogicRegistry::registerLogicCmd()
{
    // Ties the class to its implementation number for the host.
    CREATE_PMINTERFACE(inTOVALogicCmd, 0xA7A01);
}
