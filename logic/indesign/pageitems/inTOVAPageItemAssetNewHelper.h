// The creation helper of a graphic frame still to be made: the model
// describes the frame (rectangle, document, layer, or an existing item to
// take them from), then creates it on a spread layer or anchored in text;
// afterwards it hands out a page item helper and an asset helper on it. A
// second way into text anchors a copy of an existing frame, giving the
// anchor the paragraph style of the source frame's anchor.
#pragma once

#include "host/Object.h"
#include "logic/model/dtpPageItemTypeHelpers.h"

#include <string>

class inTOVAPageItemAssetNewHelper : public dtpPageItemAssetNewHelper {
public:
    inTOVAPageItemAssetNewHelper() = default;

    // A rectangle without width or height is shown to the user as an error
    // and gets 18 points on that side.
    bool setLocation(const dtpBounds& bounds) override;
    bool setFromPageItem(dtpPageItem& item, std::int32_t value) override;
    bool setDocument(dtpDocument& document) override;
    bool create() override;
    bool createInline(dtpPageItem& textItem, std::int32_t textIndex, double width, double height) override;
    bool makeInline(dtpPageItem& textItem, std::int32_t textIndex, dtpPageItem& frame) override;
    bool setLayer(const std::wstring& layerName, bool mayCreate) override;
    std::unique_ptr<dtpPageItemHelper> getNewPageItemHelper() override;
    std::unique_ptr<dtpPageItemAssetHelper> getNewAssetHelper() override;

    const host::UIDRef& getNewFrame() const { return fNewFrame; }
    bool isLocationSet() const { return fLocationSet; }
    dtpBounds getBounds() const;

    // Inserts U+FFFC at the index and anchors the frame there; the frame, or
    // the null reference when either step fails.
    static host::UIDRef anchorInText(const host::UIDRef& story, std::int32_t index, const host::UIDRef& frame);
    // The paragraph style name at the anchor of an inline frame; empty on failure.
    static std::wstring getSrcParaStyle(const host::UIDRef& frame);
    // Applies the paragraph style of that name (when the story's document
    // has it) to the paragraph at the index.
    static void applyStyleToDest(const host::UIDRef& story, const std::wstring& styleName, std::int32_t index);

private:
    // The story of a text item's text helper; null (reported) when it has none.
    static host::UIDRef storyOf(dtpPageItem& textItem);

    host::UIDRef fDocument;
    double fLeft = 0, fTop = 0, fRight = 0, fBottom = 0;
    bool fCreated = false;
    bool fLocationSet = false;
    host::UIDRef fNewFrame;
    std::wstring fLayerName;
    bool fCreateLayer = false;
};
