// The multi-state object helper: finding its detail state (the state whose
// content carries FT 15), the state a show or hide button aims at, and
// copying another object's detail view in as a new state. Finding a state
// makes each state active in turn; the state found stays active.
#pragma once

#include "host/Object.h"
#include "logic/model/dtpPageItemTypeHelpers.h"

#include <cstdint>

class dtpPlacedPosition;

class inTOVAPageItemMultiStateHelper : public dtpPageItemMultiStateHelper {
public:
    explicit inTOVAPageItemMultiStateHelper(const host::UIDRef& object) : fObject(object) {}

    const host::UIDRef& getUIDRef() const { return fObject; }

    void setPageItemIDData(const dtpPageItemIDData& item) override;
    bool hasDetailState() override;
    bool addDetailViewFrom(dtpPageItemMultiStateHelper& other) override;

    // -1 when there is none.
    std::int32_t getDetailState();
    // Show: the detail state that belongs to the record's object; hide: the
    // first state that is no detail view. -1 when there is none.
    std::int32_t getState(bool show, const dtpPlacedPosition& record);

private:
    // The first state one of whose content items passes the test; -1 when
    // none does or an item lacks page data (reported under `dataName`).
    template <class Test>
    std::int32_t findState(const char* dataName, Test test);

    host::UIDRef fObject;
};
