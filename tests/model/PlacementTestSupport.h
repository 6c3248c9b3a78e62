// Recorders of the seams the document's placement and plan operations call:
// the placement engine and the version service.
#pragma once

#include "logic/core/dtpVersionDetail.h"
#include "logic/model/dtpPlacementSeam.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpVersionInterface.h"

#include <map>
#include <string>
#include <vector>

// Records what the model asks of the placement engine.
class RecordingEngine : public dtpPlacementEngine {
public:
    // Installs itself as the active engine and keeps what install returned, which the destructor
    // installs again. Nested recorders therefore have to end in reverse order of their creation.
    RecordingEngine() : fPrevious(install(this)) {}
    ~RecordingEngine() override { install(fPrevious); }
    bool dispatchPlace(dtpDocument&, dtpPlaceData& placeData, const std::wstring& text) override {
        fPlaced.push_back(placeData);
        fTexts.push_back(text);
        return fAnswer;
    }
    void applyPlaceDataToTemplateItems(const dtpPageItemSet& items, const dtpPlaceData& placeData,
                                       const std::wstring& argument, const std::vector<dtpVersionDetail>&) override {
        fApplied.push_back({items.size(), placeData.getCurrentPlaceItem().fObject, argument});
    }
    // Holds the number of items and copies of the object and argument, so it can be read after the
    // call's own data is gone.
    struct Applied {
        std::size_t fItems;
        dtpTOVAObjectRef fObject;
        std::wstring fArgument;
    };
    std::vector<dtpPlaceData> fPlaced;
    std::vector<std::wstring> fTexts;
    std::vector<Applied> fApplied;
    // What dispatchPlace returns. The call is recorded first, so a placement answered with false
    // still appears in fPlaced and fTexts.
    bool fAnswer = true;

private:
    dtpPlacementEngine* fPrevious;
};

class FakeVersions : public dtpVersionInterface {
public:
    FakeVersions() : fPrevious(install(this)) {}
    ~FakeVersions() override { install(fPrevious); }
    // Answers in the order of the ids and leaves out unknown ones, so the result can be shorter
    // than the request; an id asked for twice is answered twice.
    std::vector<dtpVersionDetail> getMapping(const std::vector<std::wstring>& ids) override {
        std::vector<dtpVersionDetail> details;
        for (const std::wstring& id : ids)
            if (fDetails.count(id))
                details.push_back(fDetails.at(id));
        return details;
    }
    std::map<std::wstring, dtpVersionDetail> fDetails;

private:
    dtpVersionInterface* fPrevious;
};

// Each mapping repeats the version's own id, context and workspace. With layers {{L"T", L"D"}},
// template layer T leads to document layer D under the same version.
inline dtpVersionDetail version(const std::wstring& id, const std::wstring& context,
                                std::map<std::wstring, std::wstring> layers = {}) {
    dtpVersionDetail detail;
    detail.fVersionID = id;
    detail.fContextID = dtpContextID(context);
    detail.fWorkspaceID = dtpWorkspaceID(L"WS");
    for (const auto& [templateLayer, documentLayer] : layers)
        detail.fMappings[templateLayer] =
            dtpVersionDetail::Mapping(documentLayer, id, dtpContextID(context), dtpWorkspaceID(L"WS"));
    return detail;
}
