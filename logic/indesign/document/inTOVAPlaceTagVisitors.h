// Visitors of the document's place elements: the elements tagged
// "TOVAPLACE" under the root element, one per placement, whose children
// name the frames the placement made. The document helper walks the place
// elements (visitItems), asks the visitor whether to look at one, and hands
// it the content of each child that names placed content.
#pragma once

#include "host/Object.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/model/dtpModelTypes.h"

#include <set>
#include <string>
#include <vector>

namespace host {
class IIDXMLElement;
struct XMLReference;
}
class dtpPlaceData;
class dtpPlacedPosition;

namespace inTOVAPlaceTags {
extern const std::wstring kPlaceTag;  // "TOVAPLACE"
// An element with a reference for the caller; null when it is gone.
host::InterfacePtr<host::IIDXMLElement> instantiate(const host::XMLReference& element);
// The document's root element; null (reported) without one.
host::InterfacePtr<host::IIDXMLElement> queryRootElement(host::IDataBase* db);
// Stores a placed position record on a page by the set-place-data command.
void storePageRecord(const host::UIDRef& page, const dtpPlacedPosition& record);
}  // namespace inTOVAPlaceTags

// The placed position record that a place element carries.
dtpPlacedPosition readPlaceRecord(const host::IIDXMLElement& element);

class AbstractPlaceTagVisitor {
public:
    // Takes the document's "TOVAPLACE" tag, made when the document has none.
    AbstractPlaceTagVisitor(host::IDataBase* db, host::UID document);
    virtual bool acceptElement(const host::IIDXMLElement& element) = 0;
    // A story or page item that a child of the accepted element names.
    virtual void processContent(const host::UIDRef& content, const host::IIDXMLElement& placeElement) = 0;

    host::IDataBase* getDataBase() const { return fDataBase; }
    host::UID getTag() const { return fTag; }

protected:
    ~AbstractPlaceTagVisitor() = default;

    host::IDataBase* fDataBase;
    host::UID fDocument;
    host::UID fTag;
};

// The frames (or their outermost groups) that the placements of one object
// made; every placement's with an empty reference.
class MountedItemsBuilder : public AbstractPlaceTagVisitor {
public:
    MountedItemsBuilder(host::IDataBase* db, host::UID document, const dtpTOVAObjectRef& object);
    bool acceptElement(const host::IIDXMLElement& element) override;
    void processContent(const host::UIDRef& content, const host::IIDXMLElement& placeElement) override;

    std::set<host::UID> fFound;

protected:
    void addFrame(const host::UIDRef& item);

    dtpTOVAObjectRef fObject;
};

// As its base, of the placements of one section (S) only: the first met,
// unless one of the place data's own section turns up.
class MountedItemsBuilderPlaceData : public MountedItemsBuilder {
public:
    MountedItemsBuilderPlaceData(host::IDataBase* db, host::UID document, const dtpPlaceData& placeData);
    bool acceptElement(const host::IIDXMLElement& element) override;

private:
    const dtpPlaceData& fPlaceData;
    std::wstring fSection;
};

// The plan note frames of one page: placements of "PlanNote" objects whose
// story shows in a frame of the page.
class AbstractPageNotePlaceTagVisitor : public AbstractPlaceTagVisitor {
public:
    AbstractPageNotePlaceTagVisitor(host::IDataBase* db, host::UID document, const std::set<host::UID>& pageFrames);
    bool acceptElement(const host::IIDXMLElement& element) override;
    void processContent(const host::UIDRef& content, const host::IIDXMLElement& placeElement) override;
    virtual void noteFrame(const host::UIDRef& frame, const host::IIDXMLElement& placeElement) = 0;

protected:
    ~AbstractPageNotePlaceTagVisitor() = default;

    dtpTOVAObjectRef fPlanNote;
    std::set<host::UID> fPageFrames;
};

// Deletes the note frames on the layer of a name.
class NoteDeleteVisitor : public AbstractPageNotePlaceTagVisitor {
public:
    NoteDeleteVisitor(host::IDataBase* db, host::UID document, const std::set<host::UID>& pageFrames,
                      const std::wstring& layerName);
    void noteFrame(const host::UIDRef& frame, const host::IIDXMLElement& placeElement) override;

private:
    std::wstring fLayerName;
};

// Lists the note frames marked changed (SR 3) or deleted (SR 4).
class NoteChangesVisitor : public AbstractPageNotePlaceTagVisitor {
public:
    using AbstractPageNotePlaceTagVisitor::AbstractPageNotePlaceTagVisitor;
    void noteFrame(const host::UIDRef& frame, const host::IIDXMLElement& placeElement) override;

    std::vector<dtpNoteChange> fChanges;
};

// The frames of a story's frame list, last first when asked; false (reported)
// without text model or frame list.
bool storyFrames(const host::UIDRef& story, std::vector<host::UIDRef>& frames, bool lastFirst);
