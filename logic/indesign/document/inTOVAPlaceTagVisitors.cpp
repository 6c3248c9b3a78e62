/*
 * Turns the place elements of a document into sets of frames, deleted notes or a list of note
 * changes. For each element acceptElement decides from the placed position record that the element
 * carries, and processContent then resolves a content item to its frames, by way of storyFrames
 * when it is a story, and passes them to addFrame or noteFrame. Results build up in the visitor
 * (fFound, fChanges) and are not reset between walks. MountedItemsBuilderPlaceData also depends on
 * the order of the elements, because its choice of section rests on what it has found so far.
 */
#include "logic/indesign/document/inTOVAPlaceTagVisitors.h"

#include "host/Database.h"
#include "host/Layout.h"
#include "host/text/Text.h"
#include "host/text/XML.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/data/IinTOVALogicPlaceDataHolder.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/indesign/adapter/inTOVAQuery.h"
#include "logic/indesign/data/inTOVASetDataCmds.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/place/dtpPlacedPosition.h"

const std::wstring inTOVAPlaceTags::kPlaceTag = L"TOVAPLACE";

host::InterfacePtr<host::IIDXMLElement> inTOVAPlaceTags::instantiate(const host::XMLReference& element) {
    return host::InterfacePtr<host::IIDXMLElement>(element.IsValid() ? element.Instantiate() : nullptr);
}

host::InterfacePtr<host::IIDXMLElement> inTOVAPlaceTags::queryRootElement(host::IDataBase* db) {
    host::InterfacePtr<host::IXMLUtils> utils(host::QueryUtils<host::IXMLUtils>());
    // A null database takes the same path as a missing root: the query is skipped, the assert is
    // logged and the caller gets null.
    host::InterfacePtr<host::IIDXMLElement> root(utils && db ? utils->QueryRootElement(db) : nullptr);
    if (!root)
        logSoftwareAssert(DTP_POS, "rootXMLElement");
    return root;
}

void inTOVAPlaceTags::storePageRecord(const host::UIDRef& page, const dtpPlacedPosition& record) {
    host::InterfacePtr<host::ICommand> command;
    host::InterfacePtr<IinTOVALogicPlaceDataHolder> data = createCommandData<IinTOVALogicPlaceDataHolder>(
        inTOVASetDataCmds::kSetPlaceDataHolderCmdBoss, "setDataCmd", "setData", command);
    if (!data)
        return;
    // The record and the page must both be on the command before it is processed, since the
    // command has no other source for them.
    data->setPlaceData(record);
    command->SetItemList(host::UIDList(page));
    processCommand(command.get());
}

// An element that cannot be converted yields a default record, so the acceptElement methods
// compare against that instead of failing.
dtpPlacedPosition readPlaceRecord(const host::IIDXMLElement& element) {
    std::unique_ptr<dtpXMLElement> xml = toDtpXMLElement(&element);
    return xml ? dtpPlacedPosition(*xml) : dtpPlacedPosition();
}

// Appends to the list without clearing it, and leaves it untouched when it returns false. With
// three frames and lastFirst set, the indexes read are 2, 1, 0. Callers here ignore the result and
// simply loop over an empty list.
bool storyFrames(const host::UIDRef& story, std::vector<host::UIDRef>& frames, bool lastFirst) {
    host::InterfacePtr<host::ITextModel> text = queryReported<host::ITextModel>(story, "textModel");
    host::InterfacePtr<host::IFrameList> list =
        text ? queryReported<host::IFrameList>(host::UIDRef(story.GetDataBase(), text->GetFrameListUID()), "frameList")
             : host::InterfacePtr<host::IFrameList>();
    if (!list)
        return false;
    const int count = list->GetFrameCount();
    for (int i = 0; i < count; ++i)
        frames.emplace_back(story.GetDataBase(), list->GetNthFrameUID(lastFirst ? count - 1 - i : i));
    return true;
}

AbstractPlaceTagVisitor::AbstractPlaceTagVisitor(host::IDataBase* db, host::UID document)
    : fDataBase(db), fDocument(document), fTag(inTOVADocumentHelper::acquireTag(db, inTOVAPlaceTags::kPlaceTag)) {}

MountedItemsBuilder::MountedItemsBuilder(host::IDataBase* db, host::UID document, const dtpTOVAObjectRef& object)
    : AbstractPlaceTagVisitor(db, document), fObject(object) {}

bool MountedItemsBuilder::acceptElement(const host::IIDXMLElement& element) {
    // Both parts must be empty to match everything; a reference with only a type still goes
    // through the comparison.
    if (fObject.fObjectID.empty() && fObject.fObjectType.empty())
        return true;
    return readPlaceRecord(element).isSameObject(fObject);
}

void MountedItemsBuilder::addFrame(const host::UIDRef& item) {
    const host::UIDRef frame = getOwningSplineItem(item);
    if (frame.IsNull()) {
        // Handed on like any other: the page item factory makes nothing of it.
        fFound.insert(host::kInvalidUID);
        return;
    }
    // The outermost group above the frame stands for it.
    host::UID found = frame.GetUID();
    // Climbs to the top of the hierarchy instead of stopping at the first group. A frame 10 in
    // group 20 in group 30 ends with 30, while an ungrouped frame keeps its own UID. As fFound is
    // a set, several frames of one group leave a single entry.
    for (host::UID uid = frame.GetUID(); uid.IsValid();) {
        if (fDataBase->GetClass(uid) == host::kGroupItemBoss)
            found = uid;
        host::InterfacePtr<host::IHierarchy> up(fDataBase, uid);
        uid = up ? up->GetParentUID() : host::kInvalidUID;
    }
    fFound.insert(found);
}

// Content other than a story is taken as the item itself; a story adds each frame it runs through.
void MountedItemsBuilder::processContent(const host::UIDRef& content, const host::IIDXMLElement&) {
    if (fDataBase->GetClass(content.GetUID()) != host::kTextStoryBoss) {
        addFrame(content);
        return;
    }
    std::vector<host::UIDRef> frames;
    storyFrames(content, frames, false);
    for (const host::UIDRef& frame : frames)
        addFrame(frame);
}

// The place data is kept by reference and read again in acceptElement, so it must outlive the
// visitor.
MountedItemsBuilderPlaceData::MountedItemsBuilderPlaceData(host::IDataBase* db, host::UID document,
                                                           const dtpPlaceData& placeData)
    : MountedItemsBuilder(db, document, placeData.getCurrentPlaceItem().fObject), fPlaceData(placeData) {}

bool MountedItemsBuilderPlaceData::acceptElement(const host::IIDXMLElement& element) {
    const dtpPlacedPosition record = readPlaceRecord(element);
    if (!record.isSameObject(fObject))
        return false;
    // The test is on found frames, not on fSection: if an accepted placement added nothing, the
    // next one of the object sets the section anew.
    if (fFound.empty()) {
        fSection = record.fSectionID;
        return true;
    }
    if (record.fSectionID == fSection)
        return true;
    if (record.fSectionID == fPlaceData.fSectionObjectID) {
        // The place data's own section wins over what was met first.
        fSection = record.fSectionID;
        // Frames gathered from the other section are dropped. With place data for section B and
        // placements in order A, B, A, the first A is collected, B empties the set and takes over,
        // and the last A is refused.
        fFound.clear();
        return true;
    }
    return false;
}

AbstractPageNotePlaceTagVisitor::AbstractPageNotePlaceTagVisitor(host::IDataBase* db, host::UID document,
                                                                 const std::set<host::UID>& pageFrames)
    : AbstractPlaceTagVisitor(db, document), fPlanNote(createPlanNoteObjectRef(L"")), fPageFrames(pageFrames) {}

// Only the object type is compared, which is why fPlanNote can be built with an empty ID.
bool AbstractPageNotePlaceTagVisitor::acceptElement(const host::IIDXMLElement& element) {
    return readPlaceRecord(element).fObject.fObjectType == fPlanNote.fObjectType;
}

void AbstractPageNotePlaceTagVisitor::processContent(const host::UIDRef& content,
                                                     const host::IIDXMLElement& placeElement) {
    if (fDataBase->GetClass(content.GetUID()) != host::kTextStoryBoss)
        return;
    std::vector<host::UIDRef> frames;
    // The frames are listed in full before noteFrame sees the first one, so a noteFrame that
    // deletes its frame does not disturb the loop.
    storyFrames(content, frames, true);
    for (const host::UIDRef& column : frames) {
        const host::UIDRef frame = getOwningSplineItem(column);
        // A story may run on to other pages; its frames outside fPageFrames are passed over.
        if (!frame.IsNull() && fPageFrames.count(frame.GetUID()))
            noteFrame(frame, placeElement);
    }
}

NoteDeleteVisitor::NoteDeleteVisitor(host::IDataBase* db, host::UID document, const std::set<host::UID>& pageFrames,
                                     const std::wstring& layerName)
    : AbstractPageNotePlaceTagVisitor(db, document, pageFrames), fLayerName(layerName) {}

void NoteDeleteVisitor::noteFrame(const host::UIDRef& frame, const host::IIDXMLElement&) {
    inTOVAPageItemHelper helper(frame);
    if (helper.getLayerName() == fLayerName)
        helper.destroy();
}

void NoteChangesVisitor::noteFrame(const host::UIDRef& frame, const host::IIDXMLElement& placeElement) {
    const dtpTOVAPageItemDataHolder& data = inTOVAPageItemHelper(frame).getTOVAPageItemData();
    if (data.fNoteState != 3 && data.fNoteState != 4)
        return;
    const dtpPlacedPosition record = readPlaceRecord(placeElement);
    dtpNoteChange change;
    // The position comes from the place element's record, not from the frame's present geometry.
    change.fLeft = record.fCell.fLeft;
    change.fTop = record.fCell.fTop;
    change.fBottom = record.fCell.fBottom;
    change.fRight = record.fCell.fRight;
    change.fNoteID = data.fNoteID;
    change.fDeleted = data.fNoteState == 4;
    fChanges.push_back(change);
}
