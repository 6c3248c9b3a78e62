// A repeat area (TOVAREPEAT): template text written once per child object
// of a server object, each copy a TOVAOBJ mark that hands its object to the
// tags inside. Later updates keep, re-target, delete and append copies as
// the children change.
#pragma once

#include "logic/data/dtpObjectDetail.h"
#include "logic/tags/dtpVersionedRef.h"

#include <vector>

class dtpRepeatRef : public dtpVersionedRef {
public:
    dtpRepeatRef(const dtpXMLElement& element, dtpRef* refContext);
    dtpRepeatRef(const dtpPlaceData& placeData, dtpRef* refContext);
    ~dtpRepeatRef() override;

    void handleNestedRef(dtpTOVATextIterator* iterator, dtpTagTextItem* item, dtpRef& child, std::int64_t start,
                         std::int64_t end) override;
    dtpPlaceData getPlaceData() const override;
    std::wstring getTagText() const override;
    bool setObjectRef(const dtpTOVAObjectRef& object) override;
    dtpTOVAObjectRef getObjectRef() const override;
    bool process(dtpTOVATextIterator* iterator, dtpTagTextItem* item, std::int32_t mode) override;
    void addDBQueryTo(dtpQueryHolder& queries, dtpTOVATextIterator* iterator, dtpTagTextItem* item,
                      bool insideRepeat) override;
    void getUpdateData(dtpFrameUpdateDataManipulator& manipulator, dtpQueryHolder& queries,
                       dtpTOVATextIterator* iterator, dtpTagTextItem* item, std::int64_t textIndex,
                       bool fromText) override;
    bool hasCompleteVersion() const override { return true; }

    std::wstring getEndTagText() const { return toString(kEndTag); }
    // The style key's text for the copy at index of copies 0..last.
    const dtpXMLText& getStyleForItem(std::size_t index, std::size_t last) const;
    void fetchObjects(const std::wstring& plannedPage);
    void retargetItem(dtpTOVATextIterator& iterator, std::int64_t start, std::int64_t end, dtpTagTextItem& item,
                      const dtpTOVAObjectRef& object);

    std::vector<dtpObjectDetail> fObjects;

private:
    bool merge(std::int64_t contentStart, std::int64_t contentEnd, dtpTagTextItem& item);
};

// One copy of a repeat area: the child object it stands for.
class dtpRepeatObjectRef : public dtpRef {
public:
    dtpRepeatObjectRef(const dtpXMLElement& element, dtpRef* refContext);
    dtpRepeatObjectRef(const dtpTOVAObjectRef& object, dtpRef* refContext);
    ~dtpRepeatObjectRef() override;

    std::wstring getOpeningText() const override { return std::wstring(); }
    std::wstring getClosingText() const override { return std::wstring(); }
    std::wstring getTagText() const override;
    bool setObjectRef(const dtpTOVAObjectRef& object) override;
    dtpTOVAObjectRef getObjectRef() const override;
    bool process(dtpTOVATextIterator* iterator, dtpTagTextItem* item, std::int32_t mode) override;
    // The tags inside take this copy's object unless the flag is set.
    bool performAction(dtpTagTextItem* item, dtpRef* target, bool flag) override;
    // The area asks for its copies' values, under its children's selector.
    void addDBQueryTo(dtpQueryHolder&, dtpTOVATextIterator*, dtpTagTextItem*, bool) override {}
    // The area walks its copies' tags; a copy met alone, where a frame's
    // text begins inside the area, walks its own.
    void getUpdateData(dtpFrameUpdateDataManipulator& manipulator, dtpQueryHolder& queries,
                       dtpTOVATextIterator* iterator, dtpTagTextItem* item, std::int64_t textIndex,
                       bool fromText) override;
    bool hasCompleteVersion() const override { return true; }

    bool fLiteralForm = false;
};

// The start tag of a copy: the empty-element form without its slash.
std::wstring copyTagText(const dtpXMLElement& tag);
