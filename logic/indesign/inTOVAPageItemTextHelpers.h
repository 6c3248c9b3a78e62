// The host text helpers: the text of a text frame's story, and a text frame
// still to be made (its document, layer and place, then its creation). The
// tagged-text and table operations of the text helper answer neutral values
// until their own helpers land.
#pragma once

#include "host/Object.h"
#include "host/Types.h"
#include "logic/indesign/inTOVATaggedTextStrings.h"

namespace host {
class IMultiColumnTextFrame;
}

class inTOVAPageItemTextHelper : public inTOVAPageItemBaseTextHelper {
public:
    explicit inTOVAPageItemTextHelper(const host::UIDRef& frame);

    // The frame's story; the null reference when it has none.
    host::UIDRef getStoryRef() const;
    // Inserts the text as it stands, never read as tags.
    bool importText(const std::wstring& text, std::int32_t index);

    std::unique_ptr<dtpPageItemTextHelper> clone() override;
    void setPageItemIDData(const dtpPageItemIDData& item) override;
    std::wstring getCharacters(std::int32_t start, std::int32_t end) override;
    // The frame's part of the story; the last frame of a thread also takes
    // the overset text. Without a frame, the whole story.
    dtpTextRange getTextRange() override;
    bool canModify() override;
    dtpPageItemIDData getTextModel() override;
    dtpPageItemIDData getFrameUIDRef() override;

    void resetPageItemTableModelIDData(const dtpPageItemIDData& item) override;
    std::int32_t getInsertPos(double x, double y) override;
    void copyInto(dtpPageItemTextHelper& other, std::int32_t a, std::int32_t b) override;
    void adjust(double limit) override;
    std::int32_t isOverset() override;
    std::int32_t getOversetState() override;
    std::unique_ptr<dtpPageItem> createSplitPart(double splitPosition, double bottom, dtpPageItem** part, bool testOnly, bool& ok) override;
    std::unique_ptr<class dtpPageItemIterator> createItemIterator() override;
    void updateTagging(dtpRef& tag, std::int32_t index) override;
    void setTableCellData(const dtpTable& table, std::int32_t row, std::int32_t column) override;
    void updateTableCell(const dtpTable& table, std::int32_t row, std::int32_t column) override;
    std::vector<dtpPageItemIDData> getParts() override;
    bool isSetHeightToContent() override;
    std::vector<dtpMountedItemRecord> getMountedItemRecords() override;
    void setILFlag(bool flag) override;
    bool getILFlag() override;
    std::unique_ptr<dtpPageItem> duplicate() override;

    // The text frame (multi-column item) of the page item, with the story's
    // frame list; null when the item holds no text.
    host::InterfacePtr<host::IMultiColumnTextFrame> getTextFrame() const;

private:
    host::UIDRef fFrame;
};

class inTOVAPageItemTextNewHelper : public dtpPageItemTextNewHelper {
public:
    inTOVAPageItemTextNewHelper() = default;

    // The frame's rectangle in pasteboard coordinates.
    void setBounds(const host::PMRect& bounds) { fBounds = bounds; }
    void setLocation(double x, double y, double size) override;
    void setFromPageItem(dtpPageItem& item) override;
    void setLayer(const std::wstring& layerName, bool mayCreate) override;
    void setDocument(dtpDocument& document) override;
    // Once: on the spread that holds the top-left corner, on the layer set.
    bool create() override;
    std::unique_ptr<dtpPageItemHelper> getNewPageItemHelper() override;
    std::unique_ptr<dtpPageItemTextHelper> getNewTextHelper() override;

    const host::UIDRef& getFrameRef() const { return fFrame; }

private:
    host::UIDRef fDocument;
    host::UID fLayer;
    host::PMRect fBounds;
    host::UIDRef fFrame;
};
