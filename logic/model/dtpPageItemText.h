// The text page item: a frame whose story carries the system's tags. Its
// passes set the action mask and pass values, run the tags of the story and
// let each tag apply the mask to itself (performAction). Placement progress
// (the story index reached, a tag still placing) travels from frame to frame
// along the story.
//
// Sources: dtpPageItemText.cpp (fields, action protocol, pass engines,
// forwards), dtpPageItemTextQueries.cpp (queries, update, versions, layers,
// placing tags), dtpPageItemTextTemplates.cpp (templates, fitting,
// splitting, space usage), dtpPageItemTextDetails.cpp (update comparison,
// dump, usage details, template conversion).
#pragma once

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/model/dtpPageItem.h"
#include "logic/tags/dtpTagTextItem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class dtpFrameUpdateDataManipulator;
class dtpPageItemTable;
class dtpPageItemTextHelper;
class dtpRef;
class dtpTOVATextIterator;
class dtpUpdateOptions;
struct dtpPageItemIteratorOptions;

class dtpPageItemText : public dtpPageItem, public dtpTagTextItem {
public:
    // The action mask of a tag pass.
    enum ActionFlags : std::uint32_t {
        kSetVersionContext = 0x1,
        kSetWorkspace = 0x2,
        kSetObjectRef = 0x4,
        kOverwrite = 0x8,
        kSetVersion = 0x10,
        kForced = 0x20,
        kClearContext = 0x40,
        kChangedValuesOnly = 0x80,
        kLayerVersion = 0x100,
        kRepeatArea = 0x200,
        kEmptyValue = 0x400,
        kClearVersion = 0x800,
        kDontUpdateValue = 0x1000,
        kTableUpdate = 0x2000,
    };

    dtpPageItemText();
    // Owns both helpers; the options (may be null) are not owned.
    dtpPageItemText(std::unique_ptr<dtpPageItemHelper> helper, std::unique_ptr<dtpPageItemTextHelper> textHelper,
                    const dtpUpdateOptions* options);
    ~dtpPageItemText() override;

    // What the tags read while they run for this item.
    std::uint32_t getActionFlags() const { return fActionFlags; }
    void setActionFlags(std::uint32_t flags) { fActionFlags = flags; }
    bool hasUpdateOptions() const override { return fUpdateOptions != nullptr; }
    const dtpUpdateOptions* getUpdateOptions() const override { return fUpdateOptions; }
    void setUpdateOptions(const dtpUpdateOptions* options) override { fUpdateOptions = options; }
    bool isForcedUpdate() const override;
    bool isRepeatAreaUpdate() const override;
    bool isAttributeGroupUpdate() const override;
    bool isChangedValuesOnly() const override { return (fActionFlags & kChangedValuesOnly) != 0; }
    bool isLayerVersionPass() const { return (fActionFlags & kLayerVersion) != 0; }
    bool isEmptyValue() const override { return (fActionFlags & kEmptyValue) != 0; }
    bool isDontUpdateValue() const override { return (fActionFlags & kDontUpdateValue) != 0; }
    void setDontUpdateValue() { fActionFlags |= kDontUpdateValue; }
    bool isTableUpdate() const { return (fActionFlags & kTableUpdate) != 0; }
    std::uint8_t getUpdateState() const override { return fUpdateState; }
    // What the table tag reads: the layer version pass, an empty value, the
    // kept value and the table update of the mask, and the adjust pass.
    bool isFlagBit8() const override { return isLayerVersionPass(); }
    bool isFlagBit10() const override { return isEmptyValue(); }
    bool isFlagBit12() const override { return isDontUpdateValue(); }
    bool isFlagBit13() const override { return isTableUpdate(); }
    bool isAdjusting() const override { return fInAdjust != 0; }
    bool isUpdating() const override { return fInUpdate; }
    bool coversTagAt(std::int64_t index) const override;
    // Acted on alone (the update of the frame the user chose), the frame
    // answers for the table whose later part it shows too: a table is
    // updated as one, and no other frame's walk takes it then.
    void setActedOnAlone(bool alone) { fActedOnAlone = alone; }
    // The update of the table whose tag starts at the story index, through
    // its table item, which stands for the whole table: where an update
    // leaves the table to its item (trying its content) and the item is no
    // child of this frame. False when the table's update failed, or no
    // table stands there (both logged).
    bool updateTableTaggedAt(std::int64_t tagStart);
    // Updates through their items the tables whose tag starts in [start, end).
    void updateTablesTaggedIn(std::int64_t start, std::int64_t end);
    void beginWholeText() override { ++fWholeText; }
    void endWholeText() override { --fWholeText; }
    void setUpdateState(std::uint8_t state) { fUpdateState = state; }

    // The values a pass writes into the tags.
    const dtpContextID& getContextID() const { return fContextID; }
    const dtpWorkspaceID& getWorkspaceID() const { return fWorkspaceID; }
    const dtpTOVAObjectRef& getObjectRef() const { return fObjectRef; }
    const std::wstring& getVersionID() const { return fVersionID; }
    void setPassValues(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpTOVAObjectRef& object,
                       const std::wstring& versionID);

    dtpPageItemTextHelper* getPageItemTextHelper() override { return fTextHelper.get(); }
    std::unique_ptr<dtpPageItemTextHelper> createTextHelper() override;
    dtpPlacedPosition getPlaceData() const override;
    std::wstring getPlannedPageID() const override { return dtpPageItem::getPlannedPageID(); }
    std::unique_ptr<dtpTagTextItem> createWorkingCopy() override;
    std::wstring getKeyLetterText(const dtpTOVAObjectRef& object, const dtpContextID& context,
                                  const std::wstring& versionObject) override;
    bool placeInlineAsset(std::int32_t index, const dtpContextID& context, const dtpWorkspaceID& workspace,
                          const std::wstring& versionID, double sizeValue, const dtpAssetDetail& asset,
                          std::int32_t sizeOption) override;

    // Mask, pass values and options of the other item (nothing for null).
    void copySettingsFrom(const dtpPageItemText* other);
    // Applies the mask to the tag; true when the tag changed. With
    // suppressObject the tag's object reference is left alone.
    bool performAction(dtpRef* tag, bool suppressObject) override;

    // A tag whose placement continues in the next frame.
    dtpRef* getPendingRef() const { return fPendingRef.get(); }
    void setPendingRef(std::unique_ptr<dtpRef> tag);
    std::unique_ptr<dtpRef> takePendingRef();

    // Pass setup.
    void setUpdateFlags();
    void setLayerFlags(const dtpLayerVersionMap::Entry& version);
    void setTemplateFlags(const dtpPlaceData& placeData);

    // Pass engines over the story's tags.
    // Every tag from the last to the first, each found again by its range.
    void processInReverse();
    // From fProcessToIndex on, stopping where the frame overflows: mode 0
    // checks nothing, 1 only TOVATABLE tags, 2 every tag. Answers how many
    // tags placed content.
    std::int32_t processTagsFromIndex(std::int32_t mode);
    std::int32_t processTagRange(std::int64_t start, std::int64_t end);
    // Rewrites the tag the iterator stands on.
    void rewriteTag(dtpTOVATextIterator& iterator, dtpRef& tag, bool emptyValue);
    // Advances the iterator to the innermost element enclosing [start, end);
    // none when there is none.
    std::unique_ptr<dtpTOVATextIterator> findEnclosingTag(std::unique_ptr<dtpTOVATextIterator> iterator,
                                                          std::int64_t start, std::int64_t end);
    // A tag iterator over the story; none without text helper.
    std::unique_ptr<dtpTOVATextIterator> createTextIterator();
    // The tag object for the iterator's element, or none (with excluded set
    // for an element the update options leave out).
    virtual std::unique_ptr<dtpRef> createTagObject(dtpTOVATextIterator& iterator, bool& excluded);
    // The tag a place data's current item places, or none.
    virtual std::unique_ptr<dtpRef> createPlaceItemRef(const dtpPlaceData& placeData);

    // Linked frames.
    bool isLastLinkedFrame() const override;
    dtpPageItemIDData getNextLinkedFrameID();

    double getUsedWidth();
    void setFillSwatch(const std::wstring& swatchName, double tint);

    // Overrides of the page item.
    bool canSplit(bool strict, double* splitY, bool fromLast) override;
    bool canSplitFrame(bool strict, double* splitY, bool fromLast) override;
    void setPageItemIDData(const dtpPageItemIDData& item) override;
    void addUpdateQueries(dtpQueryHolder& queries, const dtpUpdateOptions& options, std::int32_t state) override;
    bool update(const dtpUpdateOptions& options) override;
    bool applyPlaceData(dtpPlaceData& placeData) override;
    bool isUnconditional() const override { return fPendingRef == nullptr; }
    // Handed to the tag still placing, when there is one.
    void updateConditionState(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                              std::uint32_t e) override;
    void applyVersion(dtpQueryHolder& queries, const dtpLayerVersionMap::Entry& version, std::uint8_t state) override;
    bool layerAction(const dtpLayerVersionMap& layers, bool first, bool second, std::int32_t mode,
                     bool repeatArea) override;
    std::int32_t layerActionOnObject(const dtpTOVAObjectRef& object, const dtpLayerVersionMap& layers, bool first,
                                     std::int32_t mode, bool repeatArea) override;
    std::int32_t applyToTemplate(dtpPlaceData& placeData, bool first, dtpTemplateResult* result,
                                 std::int64_t* count, dtpTemplateItem* parent) override;
    void copyInto(dtpPageItem& other, double a, double b) override;
    bool adjust(double* newBottom, double a, double b, double c, double d, double limit) override;
    std::int32_t getOversetState() override;
    std::int32_t placeTextFrom(dtpPageItem& source, dtpPlaceData& placeData, std::int32_t start, std::int32_t end,
                               std::int32_t flags) override;
    bool copyTextFrom(dtpPageItem& source, const dtpUpdateOptions& options, std::int32_t start,
                      std::int32_t end) override;
    std::unique_ptr<dtpPageItem> split(bool& done, double splitY) override;
    std::unique_ptr<dtpPageItem> splitFrame(bool& done, double splitY) override;
    std::unique_ptr<dtpPageItemIterator> createItemIterator() override;
    bool buildTagText(std::int32_t start, std::int32_t end, std::int32_t kind, const dtpPlaceData& placeData) override;
    void addPageItemDataQuery(dtpQueryHolder& queries) override;
    void addDBQueryTo(dtpQueryHolder& queries, const std::vector<dtpVersionDetail>& versions,
                      const dtpTOVAObjectRef& object, std::int32_t start, std::int32_t end) override;
    dtpFrameUpdateData getUpdateData(dtpQueryHolder& queries, bool flag) override;
    bool compareFrameUpdateDataWithDB(dtpFrameUpdateData& frame, dtpAttributeUpdateData& record,
                                      const dtpFrameUpdateKey& key, bool strip) override;
    void applyContextAndWorkspace(std::int32_t start, std::int32_t end, dtpTOVAPageItemDataHolder& data) override;
    bool containsTextRange(std::int64_t start, std::int64_t end) override;
    void setTableCellData(const dtpTable& table, std::int32_t row, std::int32_t column) override;
    void updateTableCell(const dtpTable::Cell& cell, const dtpTableRef& tag, const dtpTable& table,
                         dtpPageItemTableHelper* tableHelper, const dtpUpdateOptions& options) override;
    void collectObjectRefs(std::set<dtpTOVAObjectRef>& objects) override;
    double getMinimumHeight() override;
    void getMountedLayerVersionData(dtpLayerVersionMap& layers) override;
    void getFrameDetails(dtpPageInfo::FrameRecord& record) override;
    dtpPlaceData buildPlaceData(std::int32_t start, std::int32_t end, std::int32_t* startOut) override;
    void placeText(std::int32_t start, std::int32_t end, const dtpPlaceData& placeData) override;
    std::vector<dtpPageItemIDData> getPageItemDataList() override;
    void relinkDocument(const dtpRelinkMap& sectionMap, const dtpRelinkDetails& versions,
                        const dtpUpdateOptions& options) override;
    dtpUsageDetails getUsageDetails() override;
    bool canModify() const override;
    std::string getTypeName() const override { return "TEXT"; }
    void collectTransformations(std::set<std::pair<std::wstring, std::wstring>>& pairs) override;
    bool removeTagAttributes(const std::set<std::pair<std::wstring, std::wstring>>& pairs) override;
    void setILFlag(bool flag) override;
    bool getILFlag() const override;
    std::int32_t eraseVersionInformation() override;
    void dump(dtpDumpDocumentHandler& writer) override;
    void convertToTemplate(const dtpObjectDetail& object, const std::wstring& fillName, std::int32_t& created,
                           std::int32_t& noContent) override;
    void convertToTemplate(const dtpObjectDetail& object, const std::wstring& fillName, std::int32_t& created,
                           std::int32_t& noContent, std::int32_t& unmatched) override;
    void adoptFirstMountedItem() override;
    std::int32_t applyToTemplateSection(dtpTemplateItem& item, dtpPlaceData& placeData,
                                        dtpTemplateResult* result) override;
    std::unique_ptr<dtpPageItem> duplicate() override;

    // The kind's own operations.
    virtual bool placeTagsAt(dtpPlaceData& placeData, std::int32_t index);
    virtual void setTableModelIDData(const dtpPageItemIDData& item);
    // A helper of the frame itself, also while the item stands for a table.
    std::unique_ptr<dtpPageItemHelper> frameHelper() const;
    virtual bool insertTextAtLocation(const std::wstring& text, double x, double y);
    virtual std::vector<dtpMountedItemRecord> getHelperMountedItems();

    // Queries of every tag, or of the tags of one object.
    void collectTagQueries(dtpQueryHolder& queries, const dtpTOVAObjectRef& filter);
    void collectTagUpdateData(dtpFrameUpdateDataManipulator& data, dtpQueryHolder& queries, bool flag);

    // Space usage of [from, to) into the frame record.
    void getSpaceUsage(dtpPageInfo::FrameRecord& record, std::int64_t from, std::int64_t startPos, std::int64_t to,
                       bool asText, bool skipPlain);
    // The table frame crossing the split position that reaches lowest, and
    // the number of placed tables of the frame.
    std::unique_ptr<dtpPageItem> findSplitTable(double splitY, std::int32_t& count);

    // Dump helpers.
    void dumpTextRange(dtpDumpDocumentHandler& writer, std::int64_t from, std::int64_t startPos, std::int64_t to);
    void dumpStaticText(dtpDumpDocumentHandler& writer, std::int64_t from, std::int64_t to);

    // Template conversion: texts with the attribute they show (none: plain).
    struct Segment {
        std::wstring fText;
        dtpAttribID fAttribID;
    };
    static bool findAttributeValue(std::vector<Segment>& segments, const std::wstring& value,
                                   const dtpAttributeValue& attribute);
    // The text cut around each occurrence of the value; none when it does
    // not occur.
    static std::vector<std::wstring> splitAroundValue(const std::wstring& text, const std::wstring& value);

    std::int64_t fProcessToIndex = 0;
    std::uint8_t fInAdjust = 0;

protected:
    // Walks the story's tags; the visit answers false to stop. Excluded
    // elements are visited with a null tag when visitExcluded is set.
    using TagPtr = std::unique_ptr<dtpRef>;
    void forEachTag(dtpTOVATextIterator& iterator, const std::function<bool(dtpTOVATextIterator&, TagPtr&, bool)>& visit,
                    bool visitExcluded = false);
    // The pass state a frame continuing this story takes over.
    void takePassStateFrom(dtpPageItemText& other);
    void adoptTextHelper(std::unique_ptr<dtpPageItemTextHelper> helper) { fTextHelper = std::move(helper); }

    // Places the items of the place data at the index, the last first; an
    // item without object goes in as a placeholder when asked.
    bool placeTags(dtpPlaceData& placeData, std::int64_t at, bool placeholders);

    // Copies the source's text range to the end of this story; the tag pass
    // then runs over [insertAt, takenEnd).
    bool takeTextFrom(dtpPageItem& source, std::int32_t start, std::int32_t end, std::int64_t& insertAt,
                      std::int64_t& takenEnd, const dtpPlaceData* placeData);
    bool testTextSplit(double splitY, double oldBottom);
    void addUsage(dtpPageInfo::FrameRecord& record, std::int64_t a, std::int64_t b, bool asText, dtpRef* tag);

    // The table part of the passes.
    std::unique_ptr<dtpRef> createTableTag(const dtpPlaceData& placeData);
    void bringTableFramesAlong(dtpRef& tag);
    bool testTableSplit(double* splitY, double oldBottom, bool ok);
    // The pending table tag continues in the split part; false when the
    // table's pagination refused that.
    virtual bool continueTableInPart(dtpPageItemText& part);
    // Whether the server's table for the record has no rows or no columns.
    bool isServerTableEmpty(dtpFrameUpdateData& frame, dtpAttributeUpdateData& record, const dtpFrameUpdateKey& key);

private:
    std::uint32_t fActionFlags = 0;
    dtpContextID fContextID;
    dtpWorkspaceID fWorkspaceID;
    dtpTOVAObjectRef fObjectRef;
    std::wstring fVersionID;
    const dtpUpdateOptions* fUpdateOptions = nullptr;
    bool fInUpdate = false;
    bool fTableUpdateFailed = false;  // a table this update handed to its item failed
    // The text the item's last walk answers for: the frame's, as it was
    // when the walk began, with the story's last index then. Text the walk's
    // own edits add or remove before its end moves the end with it.
    struct Coverage {
        bool fSet = false;
        std::int64_t fStart = 0;
        std::int64_t fEnd = 0;
        std::int64_t fStoryLast = 0;
    };
    Coverage fCoverage;
    int fWholeText = 0;  // see beginWholeText
    bool fActedOnAlone = false;
    std::unique_ptr<dtpRef> fPendingRef;
    std::uint8_t fUpdateState = 0;
    std::unique_ptr<dtpPageItemTextHelper> fTextHelper;
    // Frames a split made, mounted in this item's place.
    std::vector<std::unique_ptr<dtpPageItem>> fSplitParts;
};

// Start and end of the iterator's element content in story indices.
std::pair<std::int64_t, std::int64_t> contentRangeInStory(const dtpTOVATextIterator& iterator);
