// The document helper's place tags: the "TOVAPLACE" elements under the
// document's root element that record each placement, walking them,
// collecting the frames a placement made, and unplacing placements.
#include "logic/indesign/document/inTOVADocumentHelper.h"

#include "host/Database.h"
#include "host/Session.h"
#include "host/text/Text.h"
#include "host/text/XML.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/adapter/inTOVACompatUtils.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/indesign/document/inTOVAPlaceTagVisitors.h"
#include "logic/core/dtpLogSinks.h"
#include "logic/indesign/document/inTOVADocumentPrivate.h"
#include "logic/indesign/adapter/inTOVAQuery.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/model/dtpPageItem.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/place/dtpPlacedPosition.h"

using inTOVAPlaceTags::instantiate;
using inTOVAPlaceTags::kPlaceTag;

namespace {

// The place elements under the root in order, to a visit that answers
// false to stop; false when a child is missing (reported).
template <class Visit>
bool forPlaceElements(const host::IIDXMLElement& root, host::UID tag, Visit visit) {
    // The child count is read anew on each round. A visit that stops the walk still gives true, so
    // a caller that stops because of an error has to record that itself, as visitItems() does.
    for (int i = 0; i < root.GetChildCount(); ++i) {
        host::InterfacePtr<host::IIDXMLElement> child = instantiate(root.GetNthChild(i));
        if (!child) {
            logSoftwareAssert(DTP_POS, "element");
            return false;
        }
        // The tag is tested first, so the visit is not called for elements of another kind. These
        // must still be instantiable, as a missing child of any tag ends the walk.
        if (child->GetTagUID() == tag && !visit(*child))
            return true;
    }
    return true;
}

// The content object of a child that names placed content; null for other
// children, and `ok` false (reported) when the content is missing.
host::UIDRef placedContent(const host::IIDXMLElement& child, bool& ok) {
    // The caller has to look at both results. A null reference with ok true is a child to pass
    // over; a null reference with ok false means the element points to content that is gone.
    ok = true;
    const host::XMLContent content = child.GetContent();
    if (content.kind != inTOVACompatUtils::contentItemType())
        return host::UIDRef::gNull;
    const host::UIDRef ref = child.GetContentReference();
    // A reference without a database cannot be queried, so it is turned into a null object
    // directly and reported like missing content.
    host::InterfacePtr<host::IPMUnknown> object(ref.GetDataBase() ? host::InterfacePtr<host::IPMUnknown>(ref, host::kIUnknownIID)
                                                                  : host::InterfacePtr<host::IPMUnknown>());
    if (!object) {
        logSoftwareAssert(DTP_POS, "unknown");
        ok = false;
        return host::UIDRef::gNull;
    }
    return ref;
}

// Looks up the class in the content's database without a test, so the reference must not be null.
// unplaceElement() passes over null content before it asks.
bool isStory(const host::UIDRef& content) {
    return content.GetDataBase()->GetClass(content.GetUID()) == host::kTextStoryBoss;
}

}  // namespace

// Finds the tag by name and creates it if the document has none. A mere search for a place element
// can therefore add the tag to the document, since findPlaceElement() comes through here when it
// is given no tag.
host::UID inTOVADocumentHelper::acquireTag(host::IDataBase* db, const std::wstring& tagName) {
    host::InterfacePtr<host::IXMLUtils> utils(host::QueryUtils<host::IXMLUtils>());
    host::InterfacePtr<host::IXMLTagList> tags(utils && db ? utils->QueryTagList(db) : nullptr);
    if (!tags) {
        logSoftwareAssert(DTP_POS, "tagList");
        return host::UID(0);
    }
    const host::UID found = tags->GetTag(host::WideString(tagName));
    if (found.IsValid())
        return found;
    host::InterfacePtr<host::IXMLElementCommands> commands(host::QueryUtils<host::IXMLElementCommands>());
    host::UID made;
    const host::ErrorCode code =
        commands ? commands->CreateTag(utils->GetTagList(db), host::WideString(tagName), host::kInvalidUID, &made)
                 : host::kFailure;
    // A failed creation is reported and gives an invalid UID, which the creating form of
    // queryPlaceElement() tests before it makes an element.
    return chkSuccess(code, "Error creating tag %d\n") ? made : host::kInvalidUID;
}

namespace {

// The first place element whose record matches; none without a root.
template <class Match>
host::XMLReference findPlaceElement(host::IDataBase* db, host::UID tag, host::InterfacePtr<host::IIDXMLElement>& root,
                                    Match match) {
    // The root is handed back through the parameter, so that a caller can tell a document without
    // a root from one without a match and can append to the root without looking it up again.
    root = inTOVAPlaceTags::queryRootElement(db);
    host::XMLReference found;
    if (!root)
        return found;
    // kInvalidUID means that the caller has no tag at hand. A caller that searches several times
    // fetches the tag once and passes it in, as unplaceLastPlacement() does.
    if (tag == host::kInvalidUID)
        tag = inTOVADocumentHelper::acquireTag(db, kPlaceTag);
    forPlaceElements(*root, tag, [&](const host::IIDXMLElement& element) {
        if (match(element))
            found = element.GetXMLReference();
        // The walk goes on only while nothing is found, so the first match in document order wins.
        return !found.IsValid();
    });
    return found;
}

// Whether the host text is the wide text its ToWString gives, compared
// character by character without making that text: every element of a
// document is compared once per placement.
bool readsAs(const host::WideString& hostText, const std::wstring& text) {
    // Two positions are kept because the texts may differ in length: i counts UTF-16 units of the
    // host text and at counts wide characters of the other.
    const std::u16string& units = hostText.Units();
    std::size_t at = 0;
    for (std::size_t i = 0; i < units.size(); ++i, ++at) {
        char32_t c = units[i];
        // A pair of surrogates is one character; a lone one stays as it is.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, one character. The
            // extra step of i skips the second half of the pair.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        if (at >= text.size() || text[at] != static_cast<wchar_t>(c))
            return false;
    }
    // The loop only proves that the host text is a beginning of the other text. "12" against "123"
    // passes it with at 2 and is turned down here, while two empty texts are equal.
    return at == text.size();
}

// Whether a place element can record the object: its "O" attribute is the
// object's ID. Read before the whole record, which is made only for the few
// elements that pass (a document holds a place element per placement).
bool mayRecordObject(const host::IIDXMLElement& element, const dtpTOVAObjectRef& object) {
    // Made once and kept, as this runs for each place element of a search.
    static const host::WideString kObjectKey(L"O");
    return readsAs(element.GetAttributeValue(kObjectKey), object.fObjectID);
}

}  // namespace

// Finds the first element that records the object, whichever of its placements that is. The form
// with a path tells placements of the same object apart.
host::XMLReference inTOVADocumentHelper::queryPlaceElement(const dtpTOVAObjectRef& object, host::UID tag) {
    host::InterfacePtr<host::IIDXMLElement> root;
    return findPlaceElement(getDataBase(), tag, root, [&](const host::IIDXMLElement& element) {
        // The order matters for speed only: the full record is read just for elements whose object
        // ID already fits, and it then decides the match.
        return mayRecordObject(element, object) && readPlaceRecord(element).isSameObject(object);
    });
}

host::XMLReference inTOVADocumentHelper::queryPlaceElement(const ObjectPath& path, std::size_t index, host::UID tag) {
    // An index behind the end of the path gives an empty reference, as a search without a match
    // does.
    if (index >= path.fObjects.size())
        return {};
    const dtpPlacedPosition wanted(path, index);
    host::InterfacePtr<host::IIDXMLElement> root;
    return findPlaceElement(getDataBase(), tag, root, [&](const host::IIDXMLElement& element) {
        return mayRecordObject(element, wanted.fObject) && readPlaceRecord(element).isSamePlacement(wanted);
    });
}

// Finds or creates the element for a placement and then writes the wanted position to it, so an
// existing record is overwritten. Unlike the other two forms this one changes the document, and it
// may change wanted as well.
host::XMLReference inTOVADocumentHelper::queryPlaceElement(host::UID tag, dtpPlacedPosition& wanted,
                                                           bool keepOffsets) {
    if (tag == host::kInvalidUID)
        tag = acquireTag(getDataBase(), kPlaceTag);
    host::InterfacePtr<host::IIDXMLElement> root;
    host::XMLReference found = findPlaceElement(getDataBase(), tag, root, [&](const host::IIDXMLElement& element) {
        if (!mayRecordObject(element, wanted.fObject))
            return false;
        const dtpPlacedPosition record = readPlaceRecord(element);
        if (!record.isSamePlacement(wanted))
            return false;
        // Unless told to keep the caller's offsets, the recorded ones are copied into wanted. This
        // has to happen during the search, since the record is overwritten below and the old
        // offsets would be lost.
        if (!keepOffsets)
            wanted.copyOffsets(record);
        return true;
    });
    if (!root)
        return {};
    if (!found.IsValid()) {
        // Without a valid tag no element can be created, so this ends the call before the command
        // is tried.
        if (!tag.IsValid())
            return {};
        host::InterfacePtr<host::IXMLElementCommands> commands(host::QueryUtils<host::IXMLElementCommands>());
        // The child count as position puts the new element behind all others, so the elements
        // already there keep their places and still come first in a search.
        const host::ErrorCode code =
            commands ? commands->CreateElement(tag, host::UIDRef::gNull, root->GetXMLReference(), root->GetChildCount(),
                                               &found)
                     : host::kFailure;
        if (!chkSuccess(code, "Error creating element %d\n"))
            return {};
    }
    host::InterfacePtr<host::IIDXMLElement> element = instantiate(found);
    if (!element) {
        logSoftwareAssert(DTP_POS, "element");
        return {};
    }
    // Reached for found and new elements alike; a new one gets its attributes only here.
    setElementAttributes(element.get(), wanted.toXML());
    return found;
}

// Hands the content of the place elements to the visitor, which chooses the tag, accepts or
// declines each element and gathers what it needs. False means that there was no root or that the
// walk broke off, in which case the visitor may already hold part of the content.
bool inTOVADocumentHelper::visitItems(AbstractPlaceTagVisitor& visitor) {
    host::InterfacePtr<host::IIDXMLElement> root = inTOVAPlaceTags::queryRootElement(getDataBase());
    if (!root)
        return false;
    bool complete = true;
    const bool walked = forPlaceElements(*root, visitor.getTag(), [&](const host::IIDXMLElement& element) {
        // A declined element does not end the walk; its children are left out and the next element
        // follows.
        if (!visitor.acceptElement(element))
            return true;
        for (int i = element.GetChildCount() - 1; i >= 0; --i) {
            host::InterfacePtr<host::IIDXMLElement> child = instantiate(element.GetNthChild(i));
            if (!child) {
                logSoftwareAssert(DTP_POS, "childElem");
                // Returning false only stops forPlaceElements(), which still answers true. The
                // flag is what carries the failure to the result of this method.
                return complete = false;
            }
            bool ok = true;
            const host::UIDRef content = placedContent(*child, ok);
            if (!ok)
                return complete = false;
            if (!content.IsNull())
                visitor.processContent(content, element);
        }
        return true;
    });
    return walked && complete;
}

namespace {

// The page items of what a builder finds, in UID order.
dtpPageItemList collected(inTOVADocumentHelper& helper, MountedItemsBuilder& builder) {
    // Emptied first, so that the list holds the finds of this walk alone.
    builder.fFound.clear();
    helper.visitItems(builder);
    dtpPageItemList items;
    // A UID for which no page item can be made is dropped, so the list can be shorter than what
    // the builder found.
    for (host::UID uid : builder.fFound)
        if (std::unique_ptr<dtpPageItem> item = createPageItem(host::UIDRef(helper.getDataBase(), uid)))
            items.push_back(std::move(item));
    return items;
}

}  // namespace

dtpPageItemList inTOVADocumentHelper::collectMountedItems(const dtpTOVAObjectRef& object) {
    MountedItemsBuilder builder(getDataBase(), fDocument.GetUID(), object);
    return collected(*this, builder);
}

dtpPageItemList inTOVADocumentHelper::collectMountedItemsForRef(const dtpPlaceData& placeData) {
    MountedItemsBuilderPlaceData builder(getDataBase(), fDocument.GetUID(), placeData);
    return collected(*this, builder);
}

// Groups the mounted items by the cell they were placed in. Two frames recorded with the same cell
// bounds and column ID share one entry that holds both item IDs.
dtpMountedItemMap inTOVADocumentHelper::collectMountedItemsPlaceData() {
    MountedItemsBuilder builder(getDataBase(), fDocument.GetUID(), dtpTOVAObjectRef());
    builder.fFound.clear();
    visitItems(builder);
    const dtpTOVAObjectRef furniture = createFurnitureObjectRef();
    dtpMountedItemMap entries;
    for (host::UID uid : builder.fFound) {
        std::unique_ptr<dtpPageItem> item = createPageItem(host::UIDRef(getDataBase(), uid));
        if (!item)
            continue;
        const dtpPlacedPosition record = item->getPlaceData();
        ObjectPath path;
        record.makeObjectPath(path);
        // Items without a planned page are left out, and so are those whose path begins with an
        // object of the furniture type. The test for an empty path comes first, as front() needs
        // an element.
        if (path.fPlannedPageID.empty() ||
            (!path.fObjects.empty() && path.fObjects.front().fObjectType == furniture.fObjectType))
            continue;
        const dtpCellKey key{dtpBounds{record.fCell.fLeft, record.fCell.fTop, record.fCell.fRight, record.fCell.fBottom},
                             record.fCell.fColumnID};
        if (auto found = entries.find(key); found != entries.end()) {
            // For a cell already in the map only the item's ID is added. The object ID, mount
            // source and IL flag stay those of the first item found there.
            found->second.fItems.insert(toPageItemID(inTOVADocument::itemRef(item.get())));
            continue;
        }
        dtpMountedItemEntry entry;
        entry.fObjectID = record.fObject.fObjectID;
        // Mount type 3 gets the pickup text and any other value the template text.
        entry.fMountSource = getTranslatedString(record.fMountType == 3 ? "0xa7b00kTOVAMountSourcePickup"
                                                                        : "0xa7b00kTOVAMountSourceTemplate");
        entry.fIL = item->getILFlag();
        entry.fItems.insert(toPageItemID(inTOVADocument::itemRef(item.get())));
        entries.emplace(key, std::move(entry));
    }
    return entries;
}

// Destroys the frames of a placement, then deletes its place element. The version IDs of the
// frames are added to versionIDs, whose earlier content is kept. A false return can come after
// some frames are already gone.
bool inTOVADocumentHelper::unplaceElement(const host::XMLReference& placeElement, std::set<std::wstring>& versionIDs) {
    host::InterfacePtr<host::IIDXMLElement> element = instantiate(placeElement);
    if (!element)
        return false;
    auto unplace = [&](const host::UIDRef& item) {
        std::unique_ptr<dtpPageItem> frame = createPageItem(getOwningSplineItem(item));
        if (!frame)
            return;
        // The versions are a reference into the frame's data, so they have to be copied out before
        // destroy().
        const std::set<std::wstring>& versions = frame->getTOVAPageItemData().fVersions;
        versionIDs.insert(versions.begin(), versions.end());
        frame->destroy();
    };
    for (int i = element->GetChildCount() - 1; i >= 0; --i) {
        // Deleting frames takes their elements along: look the child up anew.
        if (i >= element->GetChildCount())
            continue;
        host::InterfacePtr<host::IIDXMLElement> child = instantiate(element->GetNthChild(i));
        if (!child) {
            logSoftwareAssert(DTP_POS, "childElem");
            return false;
        }
        bool ok = true;
        const host::UIDRef content = placedContent(*child, ok);
        if (!ok)
            return false;
        if (content.IsNull())
            continue;
        if (!isStory(content)) {
            unplace(content);
            continue;
        }
        // A story can run through several frames, so all of them are collected before the first is
        // destroyed; looking for them in between would work on a changed story.
        std::vector<host::UIDRef> frames;
        if (!storyFrames(content, frames, true))
            return false;
        for (const host::UIDRef& frame : frames)
            unplace(frame);
    }
    host::InterfacePtr<host::IXMLElementCommands> commands(host::QueryUtils<host::IXMLElementCommands>());
    // A failure to delete the element is reported but does not alter the result, as the frames are
    // gone by then.
    chkSuccess(commands ? commands->DeleteElement(placeElement, true) : host::kFailure, "Error deleting element %d\n");
    return true;
}

bool inTOVADocumentHelper::unplaceElement(const std::wstring&, std::set<std::wstring>&) {
    // The model names no place element by text; the host form above serves.
    return false;
}

namespace {

// Unplaces a found placement and hands its position to the place data;
// false when there is none or the unplacing failed.
bool unplaceInto(inTOVADocumentHelper& helper, const host::XMLReference& found, dtpPlaceData& placeData) {
    host::InterfacePtr<host::IIDXMLElement> element = instantiate(found);
    if (!element)
        return false;
    // The record has to be read now, because unplaceElement() deletes the element that holds it.
    const dtpPlacedPosition record = readPlaceRecord(*element);
    // Lets go of the element before it is deleted, so that no interface to it is held during the
    // deletion.
    element.reset();
    std::set<std::wstring> versions;
    if (!helper.unplaceElement(found, versions))
        return false;
    // The place data is changed only after the unplacing succeeded; on failure it stays as it was.
    record.applyToRef(placeData, versions);
    return true;
}

}  // namespace

bool inTOVADocumentHelper::unplaceLastPlacement(const std::vector<dtpTOVAObjectRef>& objects, bool skip,
                                                dtpPlaceData& placeData) {
    if (!skip) {
        const host::UID tag = acquireTag(getDataBase(), kPlaceTag);
        host::XMLReference found;
        // Searches from the last object to the first and stops at the first one that has a place
        // element, so at most one placement is undone per call.
        for (auto object = objects.rbegin(); object != objects.rend() && !found.IsValid(); ++object)
            found = queryPlaceElement(*object, tag);
        // Finding no placement is no failure; only an unplacing that goes wrong ends the call with
        // false.
        if (found.IsValid() && !unplaceInto(*this, found, placeData))
            return false;
    }
    // Answers whether an item is left to place: with three items, a current index of 2 gives true
    // and 3 gives false. With skip set, this test is all that the method does.
    return placeData.fCurrentItem < placeData.fPlaceItems.size();
}

// Each object of the path may have a placement of its own, so a path of two objects is searched
// with index 0 and then 1. Indexes without a place element are passed over.
bool inTOVADocumentHelper::unplacePathPlacements(const ObjectPath& path) {
    for (std::size_t i = 0; i < path.fObjects.size(); ++i) {
        const host::XMLReference found = queryPlaceElement(path, i, host::kInvalidUID);
        // Filled because unplaceElement() needs somewhere to put the version IDs; they are not
        // used here.
        std::set<std::wstring> versions;
        if (found.IsValid())
            unplaceElement(found, versions);
    }
    return true;
}

bool inTOVADocumentHelper::takeOverPlacement(dtpPlaceData& placeData) {
    // The size is tested first, so the current item is not asked for when the list is empty.
    // Several items, an item without an object or a placing in the galley are all turned down
    // before the document is touched.
    if (placeData.fPlaceItems.size() != 1 || placeData.getCurrentPlaceItem().fObject.isEmpty() ||
        placeData.fPlaceInGalley)
        return false;
    // If the object has no place element, the empty reference makes unplaceInto() return false and
    // the place data stays unchanged.
    return unplaceInto(*this, queryPlaceElement(placeData.getCurrentPlaceItem().fObject, host::kInvalidUID), placeData);
}
