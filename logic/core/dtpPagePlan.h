#pragma once

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpTOVAObjectRef.h"

#include <string>
#include <vector>

// One object to mount into a cell of a planned page.
class dtpCellMount {
public:
    dtpTOVAObjectRef fObject;
    dtpTOVAObjectRef fPlaceObject;
    std::wstring fPlaceVersion;
    bool fIsTemplate = false;
    std::vector<std::wstring> fFilterVersionObjectIDs;
    dtpTOVAObjectRef fPriceTemplate;
};

// One cell (rectangle) of a planned page.
class dtpPageCell {
public:
    enum Kind { kObjects = 0, kTextMarker = 1, kNote = 2, kGalley = 3 };

    // The server's cell "mode" as a kind: its modes 2 and 3 are our galley and
    // note; unknown modes mount objects.
    static int kindFromMode(int mode);

    double fLeft = 0.0;
    double fTop = 0.0;
    double fRight = 0.0;
    double fBottom = 0.0;
    std::wstring fCellID;
    int fKind = kObjects;
    bool fCellPickup = false;
    std::vector<dtpCellMount> fMounts;
    std::wstring fOffer;
    std::wstring fText;
    bool fNoteStatus = false; // meaningful for note cells only
};

// A variant of a plan; price variants nest to any depth.
class dtpPlanVariant {
public:
    std::wstring fVersionObjectID;
    std::wstring fName;
    dtpContextID fContextID;
    bool fIsDefault = false;
    std::vector<dtpPlanVariant> fPriceVariants;
    std::vector<std::wstring> fMountLayers;
    std::wstring fInfo;

    // True when any member differs, price variants compared recursively and
    // mount layers in order.
    static bool differs(const dtpPlanVariant& a, const dtpPlanVariant& b);
};

// The page plan of a planned page object.
class dtpPagePlan {
public:
    std::wstring fPlanStatus;
    dtpTOVAObjectRef fPublicationTemplate;
    dtpTOVAObjectRef fActualPage;
    dtpTOVAObjectRef fPageTemplate;
    dtpTOVAObjectRef fPickupPage;
    double fWidth = 0.0;
    double fHeight = 0.0;
    int fDocumentPageCount = 2;
    int fLeftPageSpreadIndex = 1;
    int fRightPageSpreadIndex = 1;
    dtpTOVAObjectRef fPubPage;
    std::wstring fPubPageVersionID;
    bool fUseMarkets = false;
    dtpTOVAObjectRef fPubSection;
    std::vector<std::wstring> fVersionObjectIDs;
    std::vector<dtpPageCell> fCells;
    std::vector<dtpPlanVariant> fPlanVariants;
};
