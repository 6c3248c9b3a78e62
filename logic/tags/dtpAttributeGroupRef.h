// An attribute group block (TOVAGROUP): template text written once per
// attribute of a server attribute group of an object, each copy a TOVAAGOBJ
// mark that points the tags inside at its attribute. A block without values
// keeps its template, as literal text or in "DELT".
#pragma once

#include "logic/tags/dtpVersionedRef.h"

#include <set>

class dtpAttributeGroupValue;
class dtpAttributeValue;
class dtpUpdateOptions;

class dtpAttributeGroupRef : public dtpVersionedRef {
public:
    dtpAttributeGroupRef(const dtpXMLElement& element, dtpRef* refContext);
    dtpAttributeGroupRef(const dtpPlaceData& placeData, dtpRef* refContext);
    ~dtpAttributeGroupRef() override;

    void handleNestedRef(dtpTOVATextIterator* iterator, dtpTagTextItem* item, dtpRef& child, std::int64_t start,
                         std::int64_t end) override;
    dtpPlaceData getPlaceData() const override;
    // The start tag directly followed by the end tag.
    std::wstring getTagText() const override;
    // The group ("AG").
    dtpAttribID getAttribID() const override;
    bool setObjectRef(const dtpTOVAObjectRef& object) override;
    dtpTOVAObjectRef getObjectRef() const override;
    bool process(dtpTOVATextIterator* iterator, dtpTagTextItem* item, std::int32_t mode) override;
    void addDBQueryTo(dtpQueryHolder& queries, dtpTOVATextIterator* iterator, dtpTagTextItem* item,
                      bool insideRepeat) override;
    void collectObjectRefs(dtpObjectRefSet& objects, dtpTOVATextIterator* iterator, dtpTagTextItem* item) override;
    void getUpdateData(dtpFrameUpdateDataManipulator& manipulator, dtpQueryHolder& queries,
                       dtpTOVATextIterator* iterator, dtpTagTextItem* item, std::int64_t textIndex,
                       bool fromText) override;
    bool hasCompleteVersion() const override;

    void collectContentAttributes(dtpTOVATextIterator* iterator, dtpTagTextItem* item);
    dtpAttributeGroupValue fetchGroupValues() const;
    void retargetItem(dtpTOVATextIterator& iterator, std::int64_t start, std::int64_t end, dtpTagTextItem& item,
                      const dtpAttribID& attribute);
    // The block without values: back to literal template text, or kept in "DELT".
    void handleNoValues(dtpTOVATextIterator& iterator, dtpTagTextItem& item, std::int64_t tagStart,
                        std::int64_t tagEnd, bool changed, int counterType);

    std::set<dtpAttribID> fValueAttribIDs;
    std::set<dtpAttribID> fContentAttribIDs;

private:
    bool merge(std::int64_t contentStart, std::int64_t contentEnd, dtpTagTextItem& item,
               const dtpAttributeGroupValue& values);
    // The item's copy with full update options, forced as the item is.
    std::unique_ptr<dtpTagTextItem> fullOptionsCopy(dtpTagTextItem& item);
    std::unique_ptr<dtpUpdateOptions> fFullOptions;
};

// One copy of a group block: the attribute it stands for.
class dtpAttributeGroupAttributeRef : public dtpRef {
public:
    dtpAttributeGroupAttributeRef(const dtpXMLElement& element, dtpRef* refContext);
    dtpAttributeGroupAttributeRef(const dtpTOVAObjectRef& object, const dtpAttributeValue& value,
                                  dtpRef* refContext);
    ~dtpAttributeGroupAttributeRef() override;

    std::wstring getOpeningText() const override { return std::wstring(); }
    std::wstring getClosingText() const override { return std::wstring(); }
    std::wstring getTagText() const override;
    dtpAttribID getAttribID() const override;
    // Refused while the copy's own object is an attribute object.
    bool setObjectRef(const dtpTOVAObjectRef& object) override;
    dtpTOVAObjectRef getObjectRef() const override;
    bool process(dtpTOVATextIterator* iterator, dtpTagTextItem* item, std::int32_t mode) override;
    // Tags about the attribute itself take the attribute as their object;
    // value tags take its ID and the group's object.
    bool performAction(dtpTagTextItem* item, dtpRef* target, bool flag) override;
    // The group asks for its copies' values, with its own.
    void addDBQueryTo(dtpQueryHolder&, dtpTOVATextIterator*, dtpTagTextItem*, bool) override {}
    // The group walks its copies' tags; a copy met alone, where a frame's
    // text begins inside the group, walks its own.
    void getUpdateData(dtpFrameUpdateDataManipulator& manipulator, dtpQueryHolder& queries,
                       dtpTOVATextIterator* iterator, dtpTagTextItem* item, std::int64_t textIndex,
                       bool fromText) override;
    bool hasCompleteVersion() const override { return true; }
    bool setAttribID(const dtpAttribID& attribute);

    bool fLiteralForm = false;
};
