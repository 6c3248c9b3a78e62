// The host side of a group page item, and of the group part of buttons and
// multi-state objects: the group's reference. Its members are reached
// through the page factory's child iterator, so it makes no iterator itself.
#pragma once

#include "host/Object.h"
#include "logic/model/dtpPageItemTypeHelpers.h"

class inTOVAPageItemGroupHelper : public dtpPageItemGroupHelper {
public:
    explicit inTOVAPageItemGroupHelper(const host::UIDRef& group);

    const host::UIDRef& getUIDRef() const { return fGroup; }

    void setPageItemIDData(const dtpPageItemIDData& item) override;
    std::unique_ptr<dtpPageItemIterator> createItemIterator() override;
    void setILFlag(bool flag) override;
    bool getILFlag() override;

private:
    host::UIDRef fGroup;
};
