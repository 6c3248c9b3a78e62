// Comparison of collected update records with the server: what still matches
// is dropped, and when writing back composite attribute records go too.
#pragma once

#include "logic/data/dtpFrameUpdateData.h"

namespace dtpFrameUpdateComparison {

// Drops what still matches the server and, when writing back, composite
// attribute records (with one alert per run); emptied lists and frames go.
void removeCompositeAttributeUpdates(dtpFrameUpdateDataMap& frames, bool writeBack);
void isCompositeAttributeUpdateData(dtpFrameUpdateData& frameData, const dtpPageItemIDData& pageItem, bool writeBack,
                                    bool& reported);

}  // namespace dtpFrameUpdateComparison
