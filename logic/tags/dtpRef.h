// The tags in stories (TOVAREF, TOVACOND, TOVAREPEAT, TOVAOBJ, TOVATABLE,
// TOVAGROUP, TOVAAGOBJ). A tag object is a copy of one tag met in a story
// plus the state of one operation on it; it lives for that operation and
// leaves behind only what it wrote into the story. The text item drives the
// tags through the tag iterator positioned on each one; an enclosing tag
// walks the tags of its content the same way.
#pragma once

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpAttribID.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class dtpAttributeUpdateData;
class dtpFrameUpdateDataManipulator;
class dtpTagTextItem;
class dtpPageItemTextHelper;
class dtpPlaceData;
class dtpQueryHolder;
class dtpTOVATextIterator;

using dtpObjectRefSet = std::set<dtpTOVAObjectRef>;

class dtpRef : public dtpXMLElement {
public:
    explicit dtpRef(dtpRef* refContext);
    dtpRef(const dtpXMLElement& element, dtpRef* refContext);
    // "TF", "DB" and "DA" from the placement.
    dtpRef(const dtpPlaceData& placeData, dtpRef* refContext);
    ~dtpRef() override;
    dtpRef(const dtpRef&) = delete;
    dtpRef& operator=(const dtpRef&) = delete;

    // Processes the child (when one was made) and takes over its value flag;
    // without a child the factory's flag for an excluded tag counts.
    virtual bool processChild(std::unique_ptr<dtpRef>& child, dtpTOVATextIterator* iterator, dtpTagTextItem* item,
                              bool excludedHasValue);
    // Backslash escapes: n and r a paragraph return, t a tab, two backslashes one.
    virtual std::wstring resolveSeparator(const std::wstring& text) const;
    // What surrounds deleted text kept in "DELT".
    virtual std::wstring getOpeningText() const = 0;
    virtual std::wstring getClosingText() const = 0;
    virtual void handleNestedRef(dtpTOVATextIterator* iterator, dtpTagTextItem* item, dtpRef& child,
                                 std::int64_t start, std::int64_t end);
    virtual dtpPlaceData getPlaceData() const;
    virtual std::wstring getTagText() const;
    virtual dtpAttribID getAttribID() const;
    virtual dtpContextID getEffectiveContextID() const;
    virtual dtpContextID getVersionContextID() const;
    // Setters answer whether the tag changed.
    virtual bool setContextID(const dtpContextID& context);
    virtual bool setVersionContextID(const dtpContextID& context);
    virtual dtpWorkspaceID getWorkspaceID() const;
    virtual bool setWorkspaceID(const dtpWorkspaceID& workspace);
    virtual bool setObjectRef(const dtpTOVAObjectRef& object);
    virtual dtpTOVAObjectRef getObjectRef() const;
    virtual std::wstring getVersionObject() const;
    virtual bool setVersionObject(const std::wstring& versionObject);
    virtual bool process(dtpTOVATextIterator* iterator, dtpTagTextItem* item, std::int32_t mode);
    // The parent decides, else the text item.
    virtual bool performAction(dtpTagTextItem* item, dtpRef* target, bool flag);
    // Walks the tags of the content with the visit payload.
    virtual void processNested(dtpTOVATextIterator* iterator, dtpTagTextItem* item);
    virtual void addDBQueryTo(dtpQueryHolder& queries, dtpTOVATextIterator* iterator, dtpTagTextItem* item,
                              bool insideRepeat);
    virtual void collectObjectRefs(dtpObjectRefSet& objects, dtpTOVATextIterator* iterator, dtpTagTextItem* item);
    virtual void getUpdateData(dtpFrameUpdateDataManipulator& manipulator, dtpQueryHolder& queries,
                               dtpTOVATextIterator* iterator, dtpTagTextItem* item, std::int64_t textIndex,
                               bool fromText);
    virtual bool isPlainAttributeRef() const;
    virtual std::vector<std::wstring> splitValue(const std::wstring& text) const;
    virtual bool hasValue(dtpTagTextItem* item);
    virtual bool isPlaceComplete() const;
    virtual void updateAfterMove();
    virtual bool continuePlace(dtpTagTextItem* item);
    // The state of conditional content still placing, in five words of the
    // caller's; no tag here keeps one.
    virtual void updateConditionState(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                                      std::uint32_t e);
    virtual bool hasCompleteVersion() const = 0;
    virtual std::wstring getPlacedValue() const;
    // True when what the tag stored still matches the server.
    virtual bool compareWithDB(dtpTOVATextIterator* iterator, dtpTagTextItem* item, dtpAttributeUpdateData& record);

    // Processes every tag in [start, end) of the item's story.
    bool processRange(std::int64_t start, std::int64_t end, dtpTagTextItem* item);
    void setTextDeleted(const std::wstring& text);
    // Puts "DELT" back in place of the empty tag at the position.
    bool restoreDeletedText(std::int64_t position, dtpTOVATextIterator* iterator, dtpTagTextItem* item,
                            bool processInserted);
    // The range "DB" and "DA" ask to delete around the tag.
    bool computeDeleteRange(dtpTOVATextIterator* iterator, std::int64_t& start, std::int64_t& end);
    bool deleteSurroundingText(std::int64_t tagStart, dtpTOVATextIterator* iterator, dtpPageItemTextHelper* helper);
    // Escapes what tagged text reads specially: "<", ">" and "\".
    static std::wstring escapeAngleBrackets(const std::wstring& text);
    dtpTOVAObjectRef getObjectRefFromAttributes(const std::wstring& idKey, const std::wstring& typeKey) const;
    // "O" and "OT", the object of the tags that have one.
    dtpTOVAObjectRef objectKeys() const;
    // Stores "O" and "OT"; false for an equal reference, and for an empty
    // one unless allowed.
    bool storeObjectKeys(const dtpTOVAObjectRef& object, bool allowEmpty);
    const dtpXMLText& getDefaultText() const;
    const dtpXMLText& getDeletedText() const;

    std::unique_ptr<dtpRef> fPendingRef;
    bool fHasValue = false;
    dtpRef* fParentRef = nullptr;
    // What a tag met in a frame whose text begins inside other tags stands
    // in: those tags, made only to be its parents (an area's copy gives the
    // values in it its object), never walked themselves; the tag owns them.
    bool fContextOnly = false;
    std::unique_ptr<dtpRef> fOwnedParent;
    // A value whose text lies outside the frame the walk answers for: the
    // frame that shows it lists, updates and writes it back; here it only
    // tells whether it has a value.
    bool fOutsideFrame = false;
    // The same of a tag with content (a condition, an area, a table, a mark)
    // that its parent's walk meets beyond the frame: the frame that shows
    // its start processes it; here it counts as a value shown.
    bool fUnitOutsideFrame = false;
    // A parent walking the tags of its content, not one made only as context.
    bool hasWalkingParent() const { return fParentRef && !fParentRef->fContextOnly; }
    // The visit payload, set only while a visit runs.
    dtpObjectRefSet* fObjectRefSet = nullptr;
    dtpQueryHolder* fVisitData = nullptr;
    dtpFrameUpdateDataManipulator* fUpdateManipulator = nullptr;
    bool fUpdateFromText = false;
};
