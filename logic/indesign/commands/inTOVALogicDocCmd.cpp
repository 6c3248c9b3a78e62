/*
 * Carries out operations on the document whose boss this object sits on. Nearly every method wraps
 * that document in a fresh dtpDocument, or a single item in a dtpPageItem, and hands the work to
 * the model or to the replaceable functions of inTOVALogicSeams. No wrapper is kept between calls,
 * so state that must last lives in the document itself. Many of the changing operations open a
 * named command sequence first; those opened as abortable call end() on their success path.
 * Without a document, queries answer with an empty or default value.
 */
#include "logic/indesign/commands/inTOVALogicDocCmd.h"

#include "host/Documents.h"
#include "host/FactoryList.h"
#include "host/HostIDs.h"
#include "host/ui/Drawing.h"
#include "logic/core/dtpLog.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpLayerVersionTable.h"
#include "logic/data/dtpLineStyleMap.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/indesign/commands/IinTOVALogicCmd.h"
#include "logic/indesign/data/IinTOVALogicDocPersistData.h"
#include "logic/indesign/document/inTOVABaseCommandSequence.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/commands/inTOVALogicCmd.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/commands/inTOVALogicSeams.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/indesign/adapter/inTOVAQuery.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpDocumentPlans.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemHelper.h"
#include "logic/model/dtpPageItemText.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpTOVATextIterator.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/tags/dtpPageItemTextHelpers.h"
#include "logic/tags/dtpRef.h"
#include "logic/tags/dtpRefKeys.h"

#include <cstdio>
#include <sstream>

// Has to stay the same number as in registerLogicDocCmd at the end of the file, which ties this
// class to the ID.
const host::ImplementationID inTOVALogicDocCmd::kImplementationID{0xA7A0C};

namespace {

const char* const kGeneralCmd = "0xa7a00kTOVALogicGeneralCmdKey";
const char* const kDragDropCmd = "0xa7a00kinTOVALogicStringKeyDragDropCommand";
const char* const kUpdateCmd = "0xa7a00kinTOVALogicStringKeyUpdateCmd";
const char* const kLayerActionCmd = "0xa7a00kinTOVALogicStringKeyLayerActionCommand";
const char* const kDatabaseUpdateCmd = "0xa7a00kinTOVALogicStringKeyDatabaseUpdateCmd";
const char* const kReplaceCmd = "0xa7a00kinTOVALogicStringKeyReplaceCmd";
const char* const kUnplaceCmd = "0xa7a00kinTOVALogicStringKeyUnplaceCmd";

// A named sequence of the facade, timed as one operation.
std::unique_ptr<inTOVACommandSequence> openSequence(const char* key, bool abortable)
{
    // Callers that pass true for abortable call end() once their work counts as done; those that
    // pass false leave it to the sequence going out of scope. Keep to that pairing when adding an
    // operation.
    return std::make_unique<inTOVACommandSequence>(host::PMString(key), abortable);
}

}  // namespace

// Makes a new wrapper with its own helper on each call and gives it to the caller. The result is
// null when the boss yields no document, so each caller tests it before use.
std::unique_ptr<dtpDocument> inTOVALogicDocCmd::wrapDocument() const
{
    const host::UIDRef document = getDocumentUIDRef(static_cast<const host::IPMUnknown*>(this));
    host::InterfacePtr<host::IDocument> hostDocument(document);
    if (!hostDocument) {
        logSoftwareAssert("indesign/logicCode/inTOVALogicDocCmd", __LINE__, "createDocument", "doc");
        return nullptr;
    }
    return std::make_unique<dtpDocument>(std::make_unique<inTOVADocumentHelper>(document));
}

// Runs the save inside one sequence and closes the document only afterwards. The result tells
// whether the save succeeded, not whether the document was closed; pageToPlan is passed through
// for the save to work on.
bool inTOVALogicDocCmd::saveDocumentToDB(std::int32_t choice, const dtpTOVAObjectRef& object,
                                         const dtpContextID& context, bool closeAfterSave,
                                         std::vector<dtpPagePlanState>& pageToPlan)
{
    host::AcquireWaitCursor cursor;
    std::unique_ptr<dtpDocument> document = wrapDocument();
    if (!document)
        return false;
    auto sequence = openSequence(kGeneralCmd, true);
    const bool saved = inTOVALogicSeams::instance().saveToDatabase(*document, choice, object, context, pageToPlan);
    sequence->end();
    // Destroys the sequence before the document may be closed, so that no sequence is still open
    // on a document that is going away.
    sequence.reset();
    // A failed save leaves the document open: closing it would lose the work.
    if (closeAfterSave && saved && document->getDocumentHelper())
        document->closeDocument(true);
    return saved;
}

// Without variants, each drop gets its own sequence and so its own undo step. With variants, the
// whole run shares the sequence opened here, which is why performDrop is then told not to open
// any.
bool inTOVALogicDocCmd::dragDropPlace(dtpPlaceData& placeData)
{
    host::AcquireWaitCursor cursor;
    std::unique_ptr<dtpDocument> document = wrapDocument();
    if (!document)
        return false;
    if (placeData.fVariants.empty())
        return performDrop(*document, placeData, true, std::wstring());
    auto sequence = openSequence(kDragDropCmd, true);
    bool placed = true;
    for (const dtpPlaceData::Variant* variant = placeData.firstVariant(); variant; variant = placeData.nextVariant()) {
        // Works on a copy because placeData goes into the drop as a changeable object, and the
        // pointer leads into it.
        const dtpPlaceData::Variant entry = *variant;
        placeData.fCurrentVariant = entry.fText;
        placeData.fVersion.fVersionID = entry.fVersionID;
        placeData.fVersion.fContextID = entry.fVersionContextID;
        // The drop stands left of the && so that it runs even after an earlier failure. With three
        // variants of which the second fails, the third is still placed and the result is false.
        placed = performDrop(*document, placeData, false, entry.fText) && placed;
    }
    // What was placed stays, as one undo step.
    sequence->end();
    return placed;
}

// Drops the items of placeData from the first to the last. The drop itself moves fCurrentItem on
// and may take several items at once: with five items it may go from 0 to 2 and then to 5, which
// ends the loop after two rounds.
bool inTOVALogicDocCmd::performDrop(dtpDocument& document, dtpPlaceData& placeData, bool ownSequence,
                                    const std::wstring& text)
{
    // Starts again at the first item, since the previous variant left the index at the end of the
    // list.
    placeData.fCurrentItem = 0;
    if (placeData.fPlaceItems.empty())
        return false;
    bool placed = true;
    do {
        const uint64_t before = placeData.fCurrentItem;
        // Opened anew in each round, so with ownSequence one round is one sequence. It is ended
        // before the result is looked at, also for a drop that failed.
        std::unique_ptr<inTOVACommandSequence> sequence = ownSequence ? openSequence(kDragDropCmd, true) : nullptr;
        placed = inTOVALogicSeams::instance().performDrop(document, placeData, std::wstring(text));
        if (sequence)
            sequence->end();
        if (!placed)
            break;
        // A drop that does not move on would be repeated for ever.
        if (placeData.fCurrentItem <= before) {
            // If a drop starts at item 2 and leaves the index at 2, the run stops here and reports
            // failure, while items placed in earlier rounds stay where they are.
            logMessage(DTP_POS, kLogError, "performDrop: the drop of item %llu did not move on\n",
                       static_cast<unsigned long long>(before));
            return false;
        }
    } while (placeData.fCurrentItem < placeData.fPlaceItems.size());
    return placed;
}

// A null item updates the whole document, any other just that item. A refused item and a failed
// update end the same way: the user sees one alert, the result is false and the sequence is left
// without end().
bool inTOVALogicDocCmd::update(const dtpUpdateOptions& options, const host::UIDRef& item)
{
    host::AcquireWaitCursor cursor;
    auto sequence = openSequence(kUpdateCmd, true);
    // Clears the caches before anything is read, so the update does not work from objects an
    // earlier operation fetched.
    dtpObjectRetrievalInterface::instance().clearCaches(false);
    bool updated = false;
    if (item == host::UIDRef::gNull) {
        std::unique_ptr<dtpDocument> document = wrapDocument();
        updated = document && document->update(options);
    } else {
        // One pass of its own: items an earlier pass updated, whose marks
        // would stand until a document pass, are updated here again.
        dtpUpdateCounts::instance().reset();
        std::unique_ptr<dtpPageItem> pageItem = createPageItem(item);
        // The cast gives null for items that are not text and for a missing item, so only text
        // items are told that they are updated by themselves.
        if (auto* text = dynamic_cast<dtpPageItemText*>(pageItem.get()))
            text->setActedOnAlone(true);
        // Evaluated from left to right: the item must exist before its text is compared with the
        // range, and options without a range skip that comparison. An item outside the range or
        // one that cannot be modified is not updated.
        const bool accepted =
            pageItem &&
            (!options.hasTextRange() ||
             inTOVAOverlapsTextRange(*pageItem, static_cast<int32_t>(options.fTextStart),
                                     static_cast<int32_t>(options.fTextEnd))) &&
            pageItem->canModify();
        updated = accepted && pageItem->update(options);
    }
    if (!updated) {
        alertErrorTranslated(DTP_POS, "0xa7a00kTOVAUpdateProblemKey", false);
        return false;
    }
    sequence->end();
    return true;
}

std::vector<std::wstring> inTOVALogicDocCmd::checkPlansForPublication(const dtpTOVAObjectRef& publication,
                                                                      const std::set<std::wstring>& planNames)
{
    host::AcquireWaitCursor cursor;
    auto sequence = openSequence(kLayerActionCmd, true);
    std::unique_ptr<dtpDocument> document = wrapDocument();
    if (!document)
        return {};
    std::vector<std::wstring> plans = document->checkPlansForPublication(publication, planNames);
    sequence->end();
    return plans;
}

void inTOVALogicDocCmd::performLayerVersionUpdates(const dtpLayerVersionMap& layers, bool tryTableContent,
                                                   std::int32_t mode, bool repeatArea)
{
    host::AcquireWaitCursor cursor;
    auto sequence = openSequence(kLayerActionCmd, true);
    std::unique_ptr<dtpDocument> document = wrapDocument();
    // The sequence is ended only when the model reports that the action was carried out;
    // databaseUpdate, replace and unplace follow the same pattern.
    if (document && document->layerAction(layers, tryTableContent, mode, repeatArea))
        sequence->end();
}

dtpLayerVersionMap inTOVALogicDocCmd::getLayerMap()
{
    // An empty map can mean either no document or a document without mounted layers; the caller
    // cannot tell them apart.
    std::unique_ptr<dtpDocument> document = wrapDocument();
    return document ? document->getMountedLayerVersionData() : dtpLayerVersionMap();
}

bool inTOVALogicDocCmd::canUpdateLayer(const std::wstring& layerName)
{
    std::unique_ptr<dtpDocument> document = wrapDocument();
    return document && document->canCreateOnLayer(layerName, false);
}

dtpFrameUpdateDataMap inTOVALogicDocCmd::getFrameUpdateData(bool final)
{
    std::unique_ptr<dtpDocument> document = wrapDocument();
    return document ? document->getFrameUpdateData(final) : dtpFrameUpdateDataMap();
}

void inTOVALogicDocCmd::databaseUpdate(const dtpFrameUpdateDataMap& frames)
{
    host::AcquireWaitCursor cursor;
    auto sequence = openSequence(kDatabaseUpdateCmd, true);
    std::unique_ptr<dtpDocument> document = wrapDocument();
    if (document && document->databaseUpdate(frames))
        sequence->end();
}

// The model's replace takes its versions from the placed items.
void inTOVALogicDocCmd::replace(const std::vector<dtpTOVAObjectRef>& objects, const std::wstring& templateName,
                                const std::vector<dtpVersionDetail>&, bool placeInGalley, bool useFreeSpace)
{
    // The document is looked up before the sequence is opened, so a call without one leaves no
    // sequence behind.
    host::AcquireWaitCursor cursor;
    std::unique_ptr<dtpDocument> document = wrapDocument();
    if (!document)
        return;
    auto sequence = openSequence(kReplaceCmd, true);
    if (document->replace(objects, templateName, placeInGalley, useFreeSpace))
        sequence->end();
}

void inTOVALogicDocCmd::unplace(const std::vector<dtpTOVAObjectRef>& objects, bool placeInGalley)
{
    host::AcquireWaitCursor cursor;
    std::unique_ptr<dtpDocument> document = wrapDocument();
    if (!document)
        return;
    auto sequence = openSequence(kUnplaceCmd, true);
    if (document->unplace(objects, placeInGalley))
        sequence->end();
}

// Reads the line styles stored in another document. One that is already open is read in place and
// stays open; otherwise the file is opened without user interface, read and closed again. A
// document without the plug-in's stored data gives an empty map.
dtpLineStyleMap inTOVALogicDocCmd::getLineStylesFrom(const host::IDFile& file)
{
    // Looking for an open document first also keeps the close at the end away from a document the
    // user is working in.
    const host::UIDRef open = host::DocUtils::FindOpenDocument(file);
    if (open != host::UIDRef::gNull) {
        auto docData = queryReported<IinTOVALogicDocPersistData>(open, "docPersist");
        return docData ? docData->getHolder().fLineStyles : dtpLineStyleMap();
    }
    host::OpenFileSpec spec;
    spec.file = file;
    spec.uiFlags = host::kSuppressUI;
    host::UIDRef opened;
    if (host::DocUtils::OpenDocument(spec, &opened) != host::kSuccess || opened == host::UIDRef::gNull) {
        // Resets the host's global error code so that the failed open does not count against
        // whatever runs next; the failure is reported by the alert instead.
        host::ErrorUtils::PMSetGlobalErrorCode(host::kSuccess);
        alertError(DTP_POS, "Doc open failed");
        return dtpLineStyleMap();
    }
    // The styles are copied out before the close because the holder they come from belongs to the
    // document.
    dtpLineStyleMap styles;
    if (auto docData = queryReported<IinTOVALogicDocPersistData>(opened, "docPersist"))
        styles = docData->getHolder().fLineStyles;
    host::DocUtils::CloseDocument(opened);
    return styles;
}

dtpPlaceData inTOVALogicDocCmd::getPageItemPlaceData(const host::UIDRef& item, std::int32_t start, std::int32_t end,
                                                     std::int32_t* startOut)
{
    std::unique_ptr<dtpPageItem> pageItem = createPageItem(item);
    return pageItem ? pageItem->buildPlaceData(start, end, startOut) : dtpPlaceData();
}

// Puts the given tag in place of the one that encloses the range. Nothing happens when the item is
// no text, cannot be modified, or has no enclosing tag.
void inTOVALogicDocCmd::replaceSelection(const host::UIDRef& item, std::int32_t start, std::int32_t end,
                                         const dtpRef& tag)
{
    auto sequence = openSequence("0xa7a00kTOVALogicReplaceSelectionCmdKey", false);
    std::unique_ptr<dtpPageItem> pageItem = createPageItem(item);
    auto* text = dynamic_cast<dtpPageItemText*>(pageItem.get());
    if (!text || !text->canModify())
        return;
    std::unique_ptr<dtpTOVATextIterator> iterator = text->findEnclosingTag(text->createTextIterator(), start, end);
    dtpPageItemTextHelper* helper = text->getPageItemTextHelper();
    if (!iterator || !helper)
        return;
    // A condition or repeat tag holds template text and its tag text is only
    // the opening tag: replacing the whole tag by it lost the text and the
    // tag. Only its opening tag takes the new options (updateTagging only
    // reads the tag). Known by name: the tag may be another plug-in's object.
    const bool holdsText = tag.fName == dtpRefKeys::kCondRef || tag.fName == dtpRefKeys::kRepeatRef;
    const auto offset = static_cast<int32_t>(iterator->getOffset());
    // A tag held as a host element is updated through the helper at its offset, without any text
    // being replaced.
    if (holdsText && iterator->getMatchState() == dtpTOVATextIterator::kHostElement) {
        helper->updateTagging(const_cast<dtpRef&>(tag), offset);
        return;
    }
    // fContentStart counts from the start of the tag. With an offset of 40 and a content start of
    // 12, only positions 40 to 52 are replaced and the template text from 52 on stays.
    if (holdsText && iterator->fContentStart > 0) {
        helper->replaceTaggedText(tag.getTagText(), offset, offset + static_cast<int32_t>(iterator->fContentStart));
        return;
    }
    // Other tags are replaced as a whole, from their offset up to the iterator's position. A
    // condition or repeat tag also gets here when its content start is 0 and it is no host
    // element.
    helper->replaceTaggedText(tag.getTagText(), static_cast<int32_t>(iterator->getOffset()),
                              static_cast<int32_t>(iterator->getPosition()));
}

std::vector<dtpObjectDetailRequest> inTOVALogicDocCmd::collectUpdateQueries()
{
    std::unique_ptr<dtpDocument> document = wrapDocument();
    return document ? document->collectUpdateQueries() : std::vector<dtpObjectDetailRequest>();
}

void inTOVALogicDocCmd::tidyMountTags()
{
    std::unique_ptr<dtpDocument> document = wrapDocument();
    auto sequence = openSequence("0xa7a00kTOVALogicTidyMountTagsCmdKey", false);
    if (document)
        document->tidyTags();
}

// Gathers the items of the document and passes them to the logic facade on the host's utils, which
// does the adorning. If that interface cannot be had, nothing changes.
void inTOVALogicDocCmd::adornPageItems(bool add)
{
    const host::UIDRef document = getDocumentUIDRef(static_cast<const host::IPMUnknown*>(this));
    if (document == host::UIDRef::gNull) {
        logSoftwareAssert("indesign/logicCode/inTOVALogicDocCmd", __LINE__, "adornPageItems", "doc");
        return;
    }
    host::UIDList items(document.GetDataBase());
    dtpDocument wrapped(std::make_unique<inTOVADocumentHelper>(document));
    // Only the bare UIDs are appended, as the list already carries the database they belong to.
    inTOVAForEachItem(wrapped, [&](dtpPageItem& item) { items.Append(toUIDRef(item.getPageItemIDData()).GetUID()); });
    host::InterfacePtr<IinTOVALogicCmd> logic(host::QueryUtils<IinTOVALogicCmd>());
    if (logic)
        logic->adornPageItems(items, add);
}

dtpDocument::LayerVersionUsage inTOVALogicDocCmd::getLayerVersionUsage()
{
    std::unique_ptr<dtpDocument> document = wrapDocument();
    return document ? document->getNotes(-1) : dtpDocument::LayerVersionUsage();
}

dtpDocument::ItemDataByID inTOVALogicDocCmd::getPageItemDataHolders()
{
    std::unique_ptr<dtpDocument> document = wrapDocument();
    return document ? document->getItemDataByID() : dtpDocument::ItemDataByID();
}

void inTOVALogicDocCmd::relinkDocument(const dtpRelinkMap& versionIDs, const dtpRelinkMap& planIDs)
{
    host::AcquireWaitCursor cursor;
    std::unique_ptr<dtpDocument> document = wrapDocument();
    auto sequence = openSequence("0xa7a00kTOVALogicRelinkDocumentCmdKey", false);
    if (!document)
        return;
    // The call requires this map, but it is local: whatever the model puts into it is dropped on
    // return.
    dtpRelinkMap sections;
    document->relinkDocument(versionIDs, planIDs, sections, false, true, 0);
}

void inTOVALogicDocCmd::copyMountedPagesFrom(const host::UIDRef& source, const std::wstring& planID,
                                             const std::vector<std::wstring>& versionIDs,
                                             const dtpObjectDetail& plan, std::int32_t destinationPageIndex)
{
    std::unique_ptr<dtpDocument> document = wrapDocument();
    if (!document)
        return;
    // The source is wrapped directly because wrapDocument only knows this object's own document.
    // The caller has to pass a reference to a valid document.
    dtpDocument sourceDocument(std::make_unique<inTOVADocumentHelper>(source));
    document->copyMountedPagesFrom(sourceDocument, planID, versionIDs, plan, destinationPageIndex);
}

bool inTOVALogicDocCmd::canSetFrameID(const host::UIDRef& item, const std::wstring& frameID)
{
    std::unique_ptr<dtpDocument> document = wrapDocument();
    // The ID belongs to the frame, so an item inside it is first traced to the spline item that
    // owns it.
    std::unique_ptr<dtpPageItem> frame = createPageItem(getOwningSplineItem(item));
    return document && document->canSetFrameID(frame.get(), frameID);
}

bool inTOVALogicDocCmd::ensureUniqueFrameIDs()
{
    std::unique_ptr<dtpDocument> document = wrapDocument();
    return document && document->ensureUniqueFrameIDs();
}

// True when each listed item is already mounted for the object; further mounted items do not
// matter. With 7 and 9 listed and 7, 9 and 12 mounted, the answer is true; with 7 and 15 listed it
// is false, because 15 remains.
bool inTOVALogicDocCmd::isMarkedPlaceOf(const dtpTOVAObjectRef& object, const host::UIDList& items)
{
    const host::UIDRef self = getDocumentUIDRef(static_cast<const host::IPMUnknown*>(this));
    // UIDs have a meaning only within their database, so a list from another document could match
    // unrelated items by number. An empty list is refused here because it would otherwise end as
    // true.
    if (items.IsEmpty() || items.GetDataBase() != self.GetDataBase())
        return false;
    std::unique_ptr<dtpDocument> document = wrapDocument();
    if (!document || !document->getDocumentHelper())
        return false;
    std::set<host::UID> listed(items.UIDs().begin(), items.UIDs().end());
    for (const std::unique_ptr<dtpPageItem>& mounted : document->getDocumentHelper()->collectMountedItems(object))
        listed.erase(toUIDRef(mounted->getPageItemIDData()).GetUID());
    return listed.empty();
}

// Marks existing items as a place of the object without moving them. The place position is taken
// over from an item already mounted for the object, or else is the top left corner around the new
// items.
void inTOVALogicDocCmd::markAsPlace(const dtpTOVAObjectRef& object, const host::UIDList& items)
{
    auto sequence = openSequence("0xa7a00kTOVALogicMarkAsPlaceCmdKey", false);
    std::unique_ptr<dtpDocument> document = wrapDocument();
    dtpDocumentHelper* helper = document ? document->getDocumentHelper() : nullptr;
    if (!helper) {
        logMessage(DTP_POS, kLogError, "markAsPlace - problem getting document");
        return;
    }
    // Collected before the marking, so that the first entry is an item of an earlier place and not
    // one of those marked now.
    const dtpPageItemList mounted = helper->collectMountedItems(object);
    std::vector<std::unique_ptr<dtpPageItem>> wrapped;
    double left = 0, top = 0;
    for (int32_t index = 0; index < items.Length(); ++index) {
        std::unique_ptr<dtpPageItem> item = createPageItem(items.GetRef(index));
        double l = 0, t = 0, r = 0, b = 0;
        // Items that cannot be wrapped or have no bounds are left out of both the position and the
        // marking.
        if (!item || !item->getBounds(l, t, r, b, true, false))
            continue;
        // The empty list shows that this is the first usable item, whose values are taken as they
        // are. Left edges of 30 and 20 thus give 20; comparing with the initial 0 would give 0.
        // The item must therefore be added only after both lines.
        left = wrapped.empty() ? l : std::min(left, l);
        top = wrapped.empty() ? t : std::min(top, t);
        wrapped.push_back(std::move(item));
    }
    if (wrapped.empty())
        return;
    dtpPlaceData placeData;
    placeData.addObjectPlace(object);
    if (mounted.empty() || !mounted.front()->getPageItemHelper()) {
        placeData.setPlacePosition(left, top);
    } else {
        const dtpPlacedPosition position = mounted.front()->getPageItemHelper()->getPlaceDataHolder();
        placeData.setPlacePosition(position.fX, position.fY);
    }
    // Plain pointers for the call below; wrapped still owns the items and has to live until the
    // call returns.
    std::vector<dtpPageItem*> marked;
    for (const auto& item : wrapped)
        marked.push_back(item.get());
    helper->markPlacedItemsDefault(placeData, marked, {});
}

std::wstring inTOVALogicDocCmd::getPageItemLayerName(const host::UIDRef& item)
{
    std::unique_ptr<dtpPageItem> pageItem = createPageItem(item);
    return pageItem && pageItem->getPageItemHelper() ? pageItem->getPageItemHelper()->getLayerName() : std::wstring();
}

// The file is opened before the dump is made, so an existing file is emptied even if the dump then
// turns out empty, as it does without a document.
void inTOVALogicDocCmd::dumpDocument(const std::wstring& path, std::int32_t option)
{
    std::FILE* file = std::fopen(dtpTOVAStringUtils::toUTF8(path).c_str(), "w");
    if (!file) {
        logMessage(DTP_POS, kLogError, "Failed to open file '%ls'", path.c_str());
        return;
    }
    const std::string text = dumpDocumentToString(option);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

std::string inTOVALogicDocCmd::dumpDocumentToString(std::int32_t option)
{
    std::unique_ptr<dtpDocument> document = wrapDocument();
    if (!document || !document->getDocumentHelper())
        return std::string();
    std::ostringstream stream;
    inTOVALogicSeams::instance().dumpDocument(stream, option, *document);
    return stream.str();
}

dtpTOVADocDataHolder inTOVALogicDocCmd::getTOVADocData()
{
    std::unique_ptr<dtpDocument> document = wrapDocument();
    return document ? document->getTOVADocData() : dtpTOVADocDataHolder();
}

void inTOVALogicDocCmd::setTOVADocData(const dtpTOVADocDataHolder& data, bool saveFirst)
{
    std::unique_ptr<dtpDocument> document = wrapDocument();
    dtpDocumentHelper* helper = document ? document->getDocumentHelper() : nullptr;
    if (!helper)
        return;
    // The save comes before the new record is set, so the saved file still holds the old one. The
    // new record stays in the open document until the next save.
    if (saveFirst)
        helper->saveDocument();
    helper->setTOVADocData(data);
}

bool inTOVALogicDocCmd::isRectangularBox(const host::UIDRef& item)
{
    std::unique_ptr<dtpPageItem> pageItem = createPageItem(item);
    return pageItem && pageItem->getPageItemHelper() && pageItem->getPageItemHelper()->isRectangularBox();
}

void inTOVALogicDocCmd::getTemplateSizes(dtpTOVADocDataHolder& record)
{
    if (std::unique_ptr<dtpDocument> document = wrapDocument())
        document->getTemplateSizes(record);
}

dtpMountedItemMap inTOVALogicDocCmd::getMountedItems()
{
    std::unique_ptr<dtpDocument> document = wrapDocument();
    return document && document->getDocumentHelper() ? document->getDocumentHelper()->collectMountedItemsPlaceData()
                                                     : dtpMountedItemMap();
}

void inTOVALogicDocCmd::prepareItemsForSave(const dtpXMLElement& record)
{
    if (std::unique_ptr<dtpDocument> document = wrapDocument())
        inTOVALogicSeams::instance().prepareItemsForSave(*document, record);
}

bool inTOVALogicDocCmd::applyItemValues(const dtpXMLElement& record)
{
    std::unique_ptr<dtpDocument> document = wrapDocument();
    // Without a document there is nothing to apply, and that counts as success, unlike in the
    // other methods here that return bool.
    return !document || inTOVALogicSeams::instance().applyItemValues(*document, record);
}

std::vector<dtpPagePlanState> inTOVALogicDocCmd::refreshPagePlanState(const dtpTOVAObjectRef& section)
{
    std::unique_ptr<dtpDocument> document = wrapDocument();
    return document ? document->getPagePlanStates(section) : std::vector<dtpPagePlanState>();
}

void inTOVALogicDocCmd::importNotes()
{
    if (std::unique_ptr<dtpDocument> document = wrapDocument())
        document->importNotes();
}

void inTOVALogicDocCmd::getInvalidTransformations(std::set<std::pair<std::wstring, std::wstring>>& pairs)
{
    // The pairs are added to the caller's set; without a document it stays as it was.
    if (std::unique_ptr<dtpDocument> document = wrapDocument())
        document->collectTransformations(pairs);
}

bool inTOVALogicDocCmd::removeTransformations(const std::set<std::pair<std::wstring, std::wstring>>& pairs)
{
    auto sequence = openSequence(kGeneralCmd, false);
    std::unique_ptr<dtpDocument> document = wrapDocument();
    return document && document->removeTagAttributes(pairs);
}

void inTOVALogicRegistry::registerLogicDocCmd()
{
    CREATE_PMINTERFACE(inTOVALogicDocCmd, 0xA7A0C);
}
