// The text helper over a table's story, for the tag iterator and the base
// text operations; the frame operations are neutral.
#pragma once

#include "host/Object.h"
#include "logic/indesign/text/inTOVATaggedTextStrings.h"

class inTOVATextIteratorTextHelperAdaptor : public inTOVAPageItemBaseTextHelper {
public:
    inTOVATextIteratorTextHelperAdaptor(const host::UIDRef& story, const host::UIDRef& table);

    std::unique_ptr<dtpPageItemTextHelper> clone() override;
    // Refused: an adaptor stays bound to its table's story.
    void setPageItemIDData(const dtpPageItemIDData& item) override;
    void resetPageItemTableModelIDData(const dtpPageItemIDData& item) override;
    // The whole story.
    dtpTextRange getTextRange() override;
    std::vector<dtpPageItemIDData> getParts() override;
    dtpPageItemIDData getTextModel() override;
    dtpPageItemIDData getFrameUIDRef() override;
    host::UIDRef getTableModelUIDRef() override;
    double getLeftRightInsets() const { return 0; }
    double getTopBottomInsets() const { return 0; }

private:
    host::UIDRef fStory;
    host::UIDRef fTable;
};
