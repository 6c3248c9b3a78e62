// Relinking of a document's images to their server asset files, with the
// count of relinked assets and the objects whose assets were not relinked.
#pragma once

#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpPageItemIDData.h"
#include "logic/model/dtpRelinkAssetProblems.h"
#include "logic/tags/dtpPageItemIterator.h"

#include <cstdint>
#include <set>
#include <string>

class dtpDocument;
class dtpPageItem;

class dtpRelinkAssetHandler : public dtpRelinkAssetProblems {
public:
    dtpRelinkAssetHandler();

    static dtpRelinkAssetHandler& instance();
    static const std::wstring& getName();  // "relinkAssets"

    void addProblemObject(const dtpTOVAObjectRef& object) override;
    void markDone(const dtpTOVAObjectRef& object) override;

    // Relinks every image of the document and answers the "relinkAssets"
    // reply. With onlyMissing only missing files are relinked and a run
    // without problems is only logged.
    std::wstring perform(dtpDocument& document, bool onlyMissing);
    void relinkItem(dtpPageItem* item, bool onlyMissing);

    std::int64_t getDoneCount() const { return fDoneCount; }
    const std::set<dtpTOVAObjectRef>& getProblemObjects() const { return fProblemObjects; }

private:
    dtpPageItemIteratorOptions fOptions;
    std::int64_t fDoneCount = 0;
    std::set<dtpTOVAObjectRef> fProblemObjects;
    // The images relinked in this run: the document walk hands out a text's
    // inline items and its children hold them again.
    std::set<dtpPageItemIDData> fRelinkedImages;
};
