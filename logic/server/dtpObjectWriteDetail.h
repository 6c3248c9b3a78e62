// What the system writes to the server: an object (usually the document being
// saved) with its attribute values, its pages and further attribute writes
// for other objects. The write service fills the server's answers back in.
#pragma once

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpServiceResult.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpAttribID.h"

#include <cstdint>
#include <string>
#include <vector>

class dtpObjectWriteDetail : public dtpServiceResult {
public:
    // One attribute value to write.
    struct Attrib {
        dtpAttribID fAttribID;
        std::vector<std::wstring> fValues;
        std::int32_t fResult = 0;  // from the server's write reply
    };

    // Attribute writes for another object.
    struct AdditionalWrites {
        std::vector<Attrib> fAttributes;
        dtpTOVAObjectRef fObjectRef;
    };

    struct AutopageSection {
        std::wstring fSectionID;
        std::int32_t fNthInSection = 0;
    };

    struct PlacedObjectDetail {
        dtpTOVAObjectRef fItem;
        std::vector<AutopageSection> fAutopageSections;
    };

    // A plan note of a page.
    struct NoteSetting {
        double fLeft = 0.0;
        double fTop = 0.0;
        double fBottom = 0.0;
        double fRight = 0.0;
        std::wstring fNoteID;
        bool fStatus = false;
        std::wstring fNewText;
    };

    struct PageDetail {
        std::vector<Attrib> fAttributes;
        std::vector<char> fPageContent;
        std::vector<PlacedObjectDetail> fPlacedItems;
        std::wstring fVersionObjectID;
        std::wstring fPlannedPageObjectID;
        std::vector<NoteSetting> fNoteSettings;
    };

    dtpObjectWriteDetail() = default;

    dtpWorkspaceID fWorkspaceID;
    dtpContextID fContextID;
    dtpTOVAObjectRef fObject;
    std::wstring fName;
    std::vector<PageDetail> fPages;
    std::vector<AdditionalWrites> fAdditionalWrites;
    std::vector<Attrib> fAttributes;
    dtpTOVAObjectRef fParent;
    std::vector<char> fDocumentData;
    bool fRenameExisting = false;
    std::wstring fBeforePageInternalID;
    std::wstring fCurrentRevision;
    bool fCanWriteInheritedAttribute = false;
};
