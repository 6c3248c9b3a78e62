// TOVACOND: template text shown only while the tags inside have values.
// When the condition fails, the tag's text, its content and the characters
// "DB"/"DA" name go into "DELT" and "TF" takes their place; a later pass
// with values puts the kept text back and decides anew.
#pragma once

#include "logic/tags/dtpRef.h"

#include <functional>
#include <memory>
#include <vector>

class dtpCondRef : public dtpRef {
public:
    dtpCondRef(const dtpXMLElement& element, dtpRef* refContext);
    explicit dtpCondRef(const dtpPlaceData& placeData);
    ~dtpCondRef() override;

    bool processChild(std::unique_ptr<dtpRef>& child, dtpTOVATextIterator* iterator, dtpTagTextItem* item,
                      bool excludedHasValue) override;
    std::wstring getOpeningText() const override;
    std::wstring getClosingText() const override;
    dtpPlaceData getPlaceData() const override;
    std::wstring getTagText() const override;
    bool process(dtpTOVATextIterator* iterator, dtpTagTextItem* item, std::int32_t mode) override;
    void getUpdateData(dtpFrameUpdateDataManipulator& manipulator, dtpQueryHolder& queries,
                       dtpTOVATextIterator* iterator, dtpTagTextItem* item, std::int64_t textIndex,
                       bool fromText) override;
    bool isPlaceComplete() const override;
    void updateAfterMove() override;
    bool continuePlace(dtpTagTextItem* item) override;
    bool hasCompleteVersion() const override { return true; }
    bool compareWithDB(dtpTOVATextIterator* iterator, dtpTagTextItem* item, dtpAttributeUpdateData& record) override;

    std::wstring getEndTagText() const { return toString(kEndTag); }

    std::vector<std::unique_ptr<dtpRef>> fChildren;
    bool fLiteralForm = false;

private:
    // The tags directly inside the first tag kept in "DELT".
    void forEachKeptTag(dtpTagTextItem* item, const std::function<void(dtpRef&, dtpTOVATextIterator&)>& visit);
    // Whether the condition the iterator stands on in the kept text would
    // hold with the server's values now; the attributes inside go into the
    // record.
    bool keptConditionHolds(const std::wstring& kept, const dtpTOVATextIterator& condition, dtpTagTextItem* item,
                            dtpAttributeUpdateData& record);
    // Visits, for each tag directly inside the enclosing tag of the kept
    // text, whether it would have a value.
    void keptContentValues(const std::wstring& kept, const dtpTOVATextIterator& enclosing, dtpRef* parent,
                           dtpTagTextItem* item, dtpAttributeUpdateData& record,
                           const std::function<void(bool)>& visit);
    bool keptTagHasValue(const std::wstring& kept, const dtpTOVATextIterator& at, dtpRef& tag, dtpTagTextItem* item,
                         dtpAttributeUpdateData& record);
};
