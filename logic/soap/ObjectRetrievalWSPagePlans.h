// ObjectRetrievalWS: the plan of a page with its cells, mounts and variants,
// and the objects of an automatic pagination.
#pragma once

#include "logic/soap/SoapTypes.h"

// Models a planned page as a tree. The plan gives the page size and owns the list of cells, a cell
// has a mode and a list of mounts, and a mount names its object through obj__ObjectRef, an ID with
// its type. Variants hang off the plan beside the cells and can nest. obj__AutoPage is separate
// and holds just a list of references.
class obj__ObjectRef;
class obj__PageCell;
class obj__CellMount;
class obj__PlanVariant;

class obj__PagePlan {
public:
    double width = 0;                            // attribute
    double height = 0;                           // attribute
    int documentPageCount = 0;                   // attribute
    int pubTemplateSpreadIndexForLeftPage = 0;   // attribute
    int pubTemplateSpreadIndexForRightPage = 0;  // attribute
    bool* useMarkets = nullptr;                  // attribute
    std::string status;
    std::vector<std::string> versionObjectIDList;
    std::vector<obj__PageCell*> cells;
    // Optional like the IDs down to pubSectionObjectID, and each is null or set independently of
    // the others.
    std::string* publicationTemplateObjectID = nullptr;
    std::string* actualPageObjectID = nullptr;
    std::string* pageTemplateObjectID = nullptr;
    std::string* pickupPageID = nullptr;
    std::string* pubPageID = nullptr;
    std::string* pubPageVersionID = nullptr;
    std::string* pubSectionObjectID = nullptr;
    std::vector<obj__PlanVariant*> planVariants;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__PagePlan)
};
QSOAP_MESSAGE_FUNCTIONS(obj__PagePlan)

class obj__PageCell {
public:
    double l = 0;                  // attribute
    double t = 0;                  // attribute
    double r = 0;                  // attribute
    double b = 0;                  // attribute
    std::string* offer = nullptr;  // attribute
    // A fresh cell has mode 0 and so counts as one with mounts, although its list starts out
    // empty; set the mode explicitly for the other kinds.
    int mode = 0;                  // attribute: 0 mounts, 1 text marker, 2 galley, 3 note
    bool* noteStatus = nullptr;    // attribute
    std::string* cellId = nullptr; // attribute
    bool* cellPickup = nullptr;    // attribute
    std::string* text = nullptr;
    std::vector<obj__CellMount*> mounts;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__PageCell)
};
QSOAP_MESSAGE_FUNCTIONS(obj__PageCell)

class obj__CellMount {
public:
    std::string* placeVersion = nullptr;  // attribute
    bool isTemplate = false;              // attribute
    // Has the same type as priceTemplate but another rule for null: here the element is still
    // written and marked nil, while priceTemplate is simply optional.
    obj__ObjectRef* objectID = nullptr;   // required; null is written as nil
    std::string* placeObjectID = nullptr;
    std::vector<std::string> filterVersionObjectIDList;
    obj__ObjectRef* priceTemplate = nullptr;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__CellMount)
};
QSOAP_MESSAGE_FUNCTIONS(obj__CellMount)

class obj__PlanVariant {
public:
    // Null is neither true nor false, so a search for the default variant must test the pointer
    // before the value.
    bool* isDefault = nullptr;  // attribute
    std::string name;
    std::string versionObjectID;
    std::string contextID;
    std::vector<std::string> mountLayers;
    // Has the type of its owner, so the type sets no limit on the depth and code that visits the
    // variants has to recurse.
    std::vector<obj__PlanVariant*> priceVariants;
    std::string info;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__PlanVariant)
};
QSOAP_MESSAGE_FUNCTIONS(obj__PlanVariant)

class obj__AutoPage {
public:
    std::vector<obj__ObjectRef*> objects;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__AutoPage)
};
QSOAP_MESSAGE_FUNCTIONS(obj__AutoPage)
