// The default place handler: copies the frames of one template spread to the
// place position, applies the server data to them and flows them down the
// columns of the destination, splitting what can be split at a column end,
// carrying the rest on, adding continuation notes where an object is cut and
// bottom-aligning finished objects. Coordinates are points, y downwards.
#pragma once

#include "logic/model/dtpModelTypes.h"
#include "logic/place/dtpPagePlaceData.h"
#include "logic/placement/dtpPlaceHandler.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class dtpDocument;
class dtpPlaceData;
class dtpTemplateItem;
class dtpVersionDetail;
struct dtpPageItemIteratorOptions;
struct splitRecord;

class dtpModularPlaceHandler : public dtpPlaceHandler {
public:
    dtpModularPlaceHandler(dtpDocument* templateDoc, dtpDocument* destDoc, dtpPlaceData* placeData);

    bool getNextColumnData() override;
    ~dtpModularPlaceHandler() override;
    // True when every item was placed, or the placement stopped for a
    // reported, final reason; false when no column was found or items remain.
    bool place() override;

    // Placing.
    void prepareToPlace();
    void applyTemplateColumns();
    // Answers the page height to restore once the items are placed.
    double copyTemplateFramesToDestination(dtpPageItemList& copied, std::vector<dtpVersionDetail>& versions,
                                           bool& layerMismatch, bool calledByAdaptor);
    bool applyToTemplate(dtpTemplateItemList& items, double limit);
    // One pass; answers the new place end.
    double removeDoneItems(dtpTemplateItemList& items, bool& notesAdded, bool firstPass, double placeEnd,
                           double minSplitSize);
    void moveItemsToNewLocation(dtpTemplateItemList& items, std::int64_t oldPageIndex, double targetY, double limit,
                                double oldColumnLeft);
    void storeDoneItems(const dtpTemplateItemList& splitItems, const dtpTemplateItemList& doneItems);

    // Adjustment, splitting and alignment.
    std::int32_t adjust(dtpTemplateItemList& items, bool nested, double limit);
    void compactHierarchy(dtpTemplateItemList& items);
    bool isNextColumnOnOtherSpread();
    void adjustSplitPoint(const dtpTemplateItemList& items, double& splitPoint, bool upwards, double minSplitSize);
    dtpTemplateItemList getRemoveCandidates(dtpTemplateItemList& items, double& placeEnd, double minSplitSize);
    dtpTemplateItemList getItemsToKeepTogether(const dtpTemplateItemList& candidates, std::size_t position);
    dtpTemplateItemList getRemoveItems(dtpTemplateItemList& items, double& placeEnd, dtpTemplateItemList& splitItems,
                                       bool firstPass, double minSplitSize);
    void eraseItemsBelow(dtpTemplateItemList& doneItems, double y);
    void alignMountBottom(double& placeEnd, const dtpTemplateItemList& items);

    // Split records and resplitting (automatic pagination only).
    void saveStateBeforeRemoveDoneItems(const dtpTemplateItemList& items);
    void resplitRemainingMountItems(dtpTemplateItemList& items, double& placeEnd);
    static dtpTemplateItemList rebuildItemsFromSplitRecord(const splitRecord& record);
    void removeDeadBalanceRecords(dtpPlaceData& placeData);

    // Continuation notes.
    void addContinuationNotes(std::int32_t frameType, dtpTemplateItemList& notes, const dtpTemplateItemList& items);
    void addBeforeSplitNotes(double& placeEnd, const dtpTemplateItemList& items, dtpTemplateItemList& notes,
                             double& notesTop);
    void addAfterSplitNotes(const dtpTemplateItemList& items);
    void addNotesUsedSpace(dtpTemplateItemList& notes);
    // After the split of a pass: which type-8 notes stay, and where.
    void settleBeforeSplitNotes(const dtpTemplateItemList& items, const dtpTemplateItemList& doneItems,
                                const dtpTemplateItemList& splitItems, dtpTemplateItemList& notes, double notesTop,
                                double placeEnd, bool& notesAdded);
    void moveNotes(const dtpTemplateItemList& notes, double shift);

    // The column walk after a pass; false when a balance ran out of space
    // on its last page (the caller records what is left).
    bool moveToNextColumn(double placeEnd);

    // The items standing on a spread's pages (a group as one item), as the
    // template and notes documents are walked.
    static const dtpPageItemIteratorOptions& spreadItemOptions();

    // Pages over which the template's items lie; 0 until copied.
    std::int32_t fTemplatePageCount = 0;
    // The page after the current one, read on demand.
    dtpPagePlaceData fNextPagePlaceData;
};

// Deletes the items and empties the list.
void releaseTemplateItemList(dtpTemplateItemList& items);
