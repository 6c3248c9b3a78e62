#pragma once

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/data/dtpAttribID.h"
#include "logic/place/dtpPagePlaceData.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class dtpDocument;
class dtpXMLElement;

// Placement instructions: what to place (server objects or single attributes
// with a text type), how, and where; plus the working state the placement
// engine keeps between the items of one mount. XML element "placedata".
class dtpPlaceData {
public:
    struct PlaceItem {
        dtpTOVAObjectRef fObject;
        dtpAttribID fAttribID;   // empty for a whole object
        dtpAttribID fAttribRef;  // the attribute through which fAttribID is reached
        int32_t fTextType = 0;
    };

    struct DroppedObject {
        std::wstring fObjectID;
        std::wstring fObjectType;
        dtpContextID fContextID;
    };

    struct ColumnRect {
        double fLeft = 0.0;
        double fTop = 0.0;
        double fRight = 0.0;
        double fBottom = 0.0;
        std::wstring fColumnID;

        // Exact comparison: a NaN equals nothing.
        bool operator==(const ColumnRect& other) const;
        bool operator!=(const ColumnRect& other) const { return !(*this == other); }
    };

    // Column balancing state (dtpPlaceDataBalance.h).
    struct PositionData;
    struct BalancePage;

    dtpPlaceData();
    explicit dtpPlaceData(const dtpXMLElement& element);
    explicit dtpPlaceData(const std::wstring& text);
    dtpPlaceData(const dtpPlaceData& other);
    // Keeps the target's page column states and most of its balancing state.
    dtpPlaceData& operator=(const dtpPlaceData& other);
    ~dtpPlaceData();

    dtpXMLElement toXML() const;

    void setPlaceOptions(bool snapToColumn, bool placeInGalley, bool useFreeSpace, double multiPlaceGap);
    void setPlacePosition(double x, double y);
    void setSection(const std::wstring& sectionObjectID, uint64_t sectionIndex);
    void setContinuationNotes(dtpDocument* document, int32_t spreadNo, int32_t position);
    void resetForContext(const dtpContextID& context);
    void setVersion(const dtpVersionDetail& version);
    void addVersionID(const std::wstring& versionID);
    void addObjectPlace(const dtpTOVAObjectRef& object);
    void addAttribPlace(const dtpTOVAObjectRef& object, const dtpAttribID& attribute, int32_t textType);
    void clearPlaceItems();
    // Filling a drag's data: an attribute to place, a dropped object, and
    // the current item's nth, transformation and source reference (nothing
    // when there is no current item).
    void addAttributeItem(const dtpTOVAObjectRef& object, const dtpAttribID& attribute, int32_t textType,
                          const dtpAttribID& attributeRef);
    void addObjectItem(const std::wstring& objectID, const std::wstring& objectType, const dtpContextID& context);
    void setItemNumber(int32_t nth);
    void setTransformationID(const dtpTransformation::ID& transformation);
    void setReferenceSource(const std::wstring& source);
    // Whether two records would place alike: the instructions are compared,
    // not forceupdate, the layer, the mount type, the continuation notes,
    // the version detail (only the version IDs) or the dropped objects.
    static bool equals(const dtpPlaceData& a, const dtpPlaceData& b);

    // The current item may lie past the end (everything placed); these then
    // answer shared empty values that callers must not change.
    const PlaceItem& getCurrentPlaceItem() const;
    int32_t getCurrentTextType() const;
    const dtpAttribID& getCurrentAttribID() const;
    const dtpAttribID& getCurrentAttribIDForAsset() const { return getCurrentAttribID(); }
    const dtpAttribID& getCurrentAttribIDForTable() const { return getCurrentAttribID(); }
    const dtpAttribID& getCurrentSecondAttribID() const;
    void convertCurrentTextType();

    // Only the page top and bottom of the column state are read.
    void advancePlacePosition(const dtpPagePlaceData& column, double distance);
    void retreatPlacePosition(const dtpPagePlaceData& column, double distance);

    const DroppedObject& getFirstDroppedObject();
    const DroppedObject& getNextDroppedObject();

    // Column balancing.
    void resetBalancePages(int32_t page);
    void setCurrentBalancePage(int32_t index);
    BalancePage& getCurrentBalancePage();
    void setBalancePagePlaceData(const dtpPagePlaceData& page);
    void clearLastPlacedPositionData();
    void pushLastPlacedPositionData(const PositionData& position);
    void addLastPlacedPositionData(int64_t page, const PositionData& position);
    uint32_t getLastPlacedPositionDataSize() const;
    const PositionData& getLastPlacedPositionDataIndexVal(uint32_t index) const;
    void deleteLastPlacedPositionDataIndexVal(uint32_t index);
    void setBalanceStart(const PositionData& position, const dtpPagePlaceData::ColumnData& column);
    void traceBalancePositionData() const;

    bool fSnapToColumn = false;
    bool fPlaceInGalley = false;
    bool fUseFreeSpace = false;
    bool fOverrideDefaultTemplate = false;
    double fMultiPlaceGap = 0.0;
    double fPreMountGapAdjust = 0.0;
    bool fForceUpdate = false;
    bool fReplace = false;  // the placement replaces what a frame shows
    bool fFixedLocation = false;
    // 0 not tested, 1 the template's layer versions match, 2 they do not.
    int32_t fLayerVersionState = 0;
    bool fDeferredPlace = false;
    // The application's MDCC option as a drag from the structure tree took
    // it; not part of the placedata text.
    int32_t fDragCopyMode = 0;
    dtpContextID fContextID;
    dtpVersionDetail fVersion;
    std::vector<std::wstring> fVersionIDs;  // never holds an empty text
    std::wstring fLayer;
    dtpWorkspaceID fWorkspaceID;
    std::vector<DroppedObject> fDroppedObjects;
    uint64_t fDroppedObjectIndex = 0;
    double fPlaceX = 0.0;
    double fPlaceY = 0.0;
    std::wstring fMountSource;
    int32_t fMountType = 0;  // 0 by object type, 2 flat plan, 3 page pickup
    dtpDocument* fContinuationNotesDocument = nullptr;  // not owned
    int32_t fContinuationNotesSpreadNo = 1;
    int32_t fContinuationNotesPosition = 0;
    dtpTOVAObjectRef fAssetRef;
    ColumnRect fPlacedColumn;
    std::wstring fDefaultText;
    int32_t fDeleteBefore = 0;
    int32_t fDeleteAfter = 0;
    std::wstring fRepeatSeparator;
    bool fConditionFlag = false;
    // Tag made for a whole object: 0 repeat, 1 condition, otherwise none.
    int32_t fWholeObjectTagKind = 2;
    // "L1S", "ELS", "OLS", "LLES", "LLOS", "NF" of a repeat tag.
    std::array<std::wstring, 6> fRepeatOptions;
    int32_t fAssetSizeOption = 4;
    double fAssetSizeValue = 0.0;
    std::wstring fSectionObjectID;
    uint64_t fSectionIndex = 0;
    dtpTOVAObjectRef fAutopageMountObject;
    dtpTOVAObjectRef fPriceTemplate;  // a plan cell's price template

    bool fStartOffsetPending = false;
    double fStartOffsetX = 0.0;
    double fStartOffsetY = 0.0;
    int32_t fPreviousColumnModel = 0;
    int32_t fColumnModel = 0;  // 3: columns are balanced
    double fBalanceGap = 0.0;
    double fDocumentBalanceGap = 0.0;
    double fBalanceStartX = 0.0;
    double fBalanceStartY = 0.0;
    dtpTOVAObjectRef fBalanceStartObject;
    std::wstring fBalanceStartMountSource;
    std::wstring fBalanceStartSection;
    double fBalanceBottom = 0.0;
    bool fBalancing = false;
    bool fBalancePreparationFailed = false;
    int32_t fCurrentBalancePage = 0;
    int64_t fFirstBalancePage = 0;
    int32_t fLastBalancePage = 0;
    std::vector<BalancePage> fBalancePages;

    uint64_t fCurrentItem = 0;
    std::vector<PlaceItem> fPlaceItems;
    std::vector<dtpVersionDetail> fLayerVersions;
    std::array<dtpPagePlaceData, 2> fPagePlaceData;

    // A drop for several plan variants places its items once per entry, in
    // that entry's version; the current entry's text names the variant.
    struct Variant {
        std::wstring fText;
        std::wstring fVersionID;
        dtpContextID fVersionContextID;
    };
    // Null past the last entry.
    const Variant* firstVariant();
    const Variant* nextVariant();
    std::vector<Variant> fVariants;
    uint64_t fVariantIndex = 0;
    std::wstring fCurrentVariant;

private:
    void readXML(const dtpXMLElement& element);
    void copyAssignable(const dtpPlaceData& other);
    bool hasCurrentBalancePage() const;
};
