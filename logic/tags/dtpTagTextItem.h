// What the tags read and ask of the text item whose story holds them: the
// pass's action flags and options, the item's helpers and records, the
// working copy an area is rebuilt in, and the key-letter text of its
// document. The model's text page item implements it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class dtpAssetDetail;
class dtpContextID;
class dtpPageItemTextHelper;
class dtpPlacedPosition;
class dtpRef;
class dtpTOVAObjectRef;
class dtpUpdateOptions;
class dtpWorkspaceID;

class dtpTagTextItem {
public:
    virtual ~dtpTagTextItem() = default;

    virtual bool isEmptyValue() const = 0;
    virtual bool isDontUpdateValue() const = 0;
    virtual bool isForcedUpdate() const = 0;
    virtual bool isRepeatAreaUpdate() const = 0;
    virtual bool isAttributeGroupUpdate() const = 0;
    virtual bool isChangedValuesOnly() const = 0;
    virtual bool hasUpdateOptions() const = 0;
    virtual const dtpUpdateOptions* getUpdateOptions() const = 0;
    virtual void setUpdateOptions(const dtpUpdateOptions* options) = 0;
    virtual std::uint8_t getUpdateState() const = 0;

    virtual dtpPageItemTextHelper* getPageItemTextHelper() = 0;
    virtual std::unique_ptr<dtpPageItemTextHelper> createTextHelper() = 0;
    virtual dtpPlacedPosition getPlaceData() const = 0;
    // The planned page of the place record: getPlaceData().fPlannedPageID,
    // without reading the rest of the record.
    virtual std::wstring getPlannedPageID() const = 0;
    // Applies the pass's mask to the tag; true when the tag changed.
    virtual bool performAction(dtpRef* tag, bool suppressObject) = 0;

    // A copy over the same frame with its own text helper and this item's
    // settings, in which an area's copies are built.
    virtual std::unique_ptr<dtpTagTextItem> createWorkingCopy() = 0;
    // The text of a key letter frame (frame type 3) of the object in the
    // item's document, in the context or version; one on the item's own page
    // first. Empty when there is none.
    virtual std::wstring getKeyLetterText(const dtpTOVAObjectRef& object, const dtpContextID& context,
                                          const std::wstring& versionObject) = 0;
    // Places the asset as a new inline graphic frame at the story index;
    // false when no frame was made.
    virtual bool placeInlineAsset(std::int32_t index, const dtpContextID& context, const dtpWorkspaceID& workspace,
                                  const std::wstring& versionID, double sizeValue, const dtpAssetDetail& asset,
                                  std::int32_t sizeOption) = 0;

    // What the table tag reads of the item; all clear by default.
    virtual bool isFlagBit8() const { return false; }
    // Tags skip processing.
    virtual bool isFlagBit10() const { return false; }
    // Set by the table page item update.
    virtual bool isFlagBit12() const { return false; }
    virtual bool isFlagBit13() const { return false; }
    virtual bool isLastLinkedFrame() const { return false; }
    // While the item processes its tags in its adjust pass.
    virtual bool isAdjusting() const { return false; }
    // While the item processes its tags in its update from the server.
    virtual bool isUpdating() const { return false; }
    // Whether a value whose text starts at the story index is the item's to
    // answer for: a frame answers for the values it shows. All by default.
    virtual bool coversTagAt(std::int64_t /*index*/) const { return true; }
    // While a tag works on text it makes or takes whole (an area's new
    // copies, a condition's restored text, a template tag's content not yet
    // placed), the values there are the item's, whichever frame shows them.
    virtual void beginWholeText() {}
    virtual void endWholeText() {}
};
