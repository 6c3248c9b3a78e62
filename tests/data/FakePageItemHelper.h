// A page item helper that answers a fixed page and identity.
#pragma once

#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemHelper.h"

#include <memory>

class FakePageItemHelper : public dtpPageItemHelper {
public:
    FakePageItemHelper(std::int32_t pageIndex, const dtpPageItemIDData& identity)
        : fPageIndex(pageIndex), fIdentity(identity) {}
    std::int32_t getPageIndex() const override { return fPageIndex; }
    dtpPageItemIDData getPageItemIDData() const override { return fIdentity; }

    std::int32_t fPageIndex;
    dtpPageItemIDData fIdentity;
};

inline std::unique_ptr<dtpPageItem> pageItemOnPage(std::int32_t pageIndex,
                                                   const dtpPageItemIDData& identity = dtpPageItemIDData()) {
    return std::make_unique<dtpPageItem>(std::make_unique<FakePageItemHelper>(pageIndex, identity));
}
