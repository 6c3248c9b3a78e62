// Page items on given pages with given identities, on the model's fakes kit.
#pragma once

#include "tests/support/model/FakeModel.h"

#include <memory>

inline std::unique_ptr<dtpPageItem> pageItemOnPage(std::int32_t pageIndex,
                                                   const dtpPageItemIDData& identity = dtpPageItemIDData()) {
    static fakes::FakeDocumentModel shared("data test document");
    fakes::FakeFrame& frame = shared.add(fakes::Kind::kGraphic, pageIndex < 0 ? 0 : pageIndex);
    frame.fPage = pageIndex;
    frame.fIdentity = identity;
    return std::make_unique<fakes::FakePageItem>(shared, frame.fUID);
}
