// The host text helpers: the text of a text frame's story (with the frame's
// own operations: its range, parts, insets, height fitting, split parts and
// the index import), and a text frame still to be made (its document, layer
// and place, then its creation).
#pragma once

#include "host/Object.h"
#include "host/Types.h"
#include "logic/indesign/text/inTOVATaggedTextStrings.h"

class dtpTOVAPageItemDataHolder;
namespace host {
class IMultiColumnTextFrame;
class ITextModel;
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
    dtpTextRange getTextExtent() override;
    bool canModify() override;
    std::int32_t storyLast() override;
    bool mayHoldTags(std::int32_t start, std::int32_t end) override;
    dtpPageItemIDData getTextModel() override;
    dtpPageItemIDData getFrameUIDRef() override;

    // The index nearest the point, clamped to the story's characters.
    std::int32_t getInsertPos(double x, double y) override;
    // Pastes this story, all but its closing return, at the other helper's
    // insert position for the point (a, b).
    void copyInto(dtpPageItemTextHelper& other, std::int32_t a, std::int32_t b) override;
    void adjust(double limit) override;
    std::int32_t isOverset() override;
    std::int32_t getOversetState() override;
    // A new frame linked behind this one; with testOnly none stays, but
    // hasContent tells whether it would show text.
    std::unique_ptr<dtpPageItem> createSplitPart(double top, double bottom, dtpPageItem** part, bool testOnly,
                                                 bool& hasContent) override;
    // The frames (splines) the story runs through, each once, in thread order.
    std::vector<dtpPageItemIDData> getParts() override;
    bool isSetHeightToContent() override;
    // One frame standing for the whole thread (on the last part's page, as
    // tall as all parts); the caller owns it.
    std::unique_ptr<dtpPageItem> duplicate() override;
    void applyStyle(const std::wstring& paragraphStyle, std::int32_t start, std::int32_t end) override;
    bool getFramePageItemData(dtpTOVAPageItemDataHolder& data) override;
    bool readFramePageItemData(const std::function<void(const dtpTOVAPageItemDataHolder&)>& use) override;
    bool insertIndexExport(const std::wstring& text, const dtpXMLElement& tag, std::int32_t start,
                           std::int32_t end) override;

    // The item's page item data, else that of the nearest group above it
    // that has some; false when none has.
    bool getPageItemData(dtpTOVAPageItemDataHolder& out) const;
    // The same record in place, or null: valid until a record is next set.
    const dtpTOVAPageItemDataHolder* pageItemRecord() const;
    void setIgnoreTextWrap() override;
    double getLeftRightInsets() const;
    double getTopBottomInsets() const;
    bool isRightToLeft() const override;

    // 2 fits, 1 overset (deep: and growing the last frame lets more in),
    // 0 overset for good or unknown.
    std::int32_t getOversetState(bool deep);
    // Fits the frame's height to its story when the item asks for it; true
    // when the height changed.
    bool adjustHeight(double bottomLimit);
    bool getHeightUsed(double bottomLimit);
    // Links (or unlinks) two text frames by their splines.
    static bool alterFrameLink(host::IDataBase* db, host::UID from, host::UID to, bool link);
    // Adds the depth of the column's lines (and a full frame for a break
    // to the next frame or page after it).
    void estimateParcelDepth(host::UID column, double& depth, double* firstLineHeight, bool checkFirstLine) const;
    bool getOverflow() const;
    double getFrameHeight() const;
    // The height of the page that holds the item; 0 when none.
    static double getPageHeight(const host::UIDRef& item);
    std::int32_t getTableRowCount() const;
    void setFrameHeight(double height);

    // The text frame (multi-column item) of the page item, with the story's
    // frame list; null when the item holds no text.
    host::InterfacePtr<host::IMultiColumnTextFrame> getTextFrame() const;

private:
    // Left + right, or top + bottom.
    double insets(bool horizontal) const;

    host::UIDRef fFrame;
};

class inTOVAPageItemTextNewHelper : public dtpPageItemTextNewHelper {
public:
    inTOVAPageItemTextNewHelper() = default;

    // The frame's rectangle in pasteboard coordinates, as it stands.
    void setBounds(const host::PMRect& bounds);
    // An empty width or height becomes 18 points (reported).
    bool setLocation(double left, double top, double right, double bottom);
    // A square of that size at the point.
    void setLocation(double x, double y, double size) override;
    void setFromPageItem(dtpPageItem& item) override;
    void setLayer(const std::wstring& layerName, bool mayCreate) override;
    void setDocument(dtpDocument& document) override;
    // Once, on the layer set (made when allowed), never on a locked one.
    bool create() override;
    // A frame in the item's own spread layer, over its bounds.
    bool createFrom(dtpPageItem* item);
    std::unique_ptr<dtpPageItemHelper> getNewPageItemHelper() override;
    std::unique_ptr<dtpPageItemTextHelper> getNewTextHelper() override;

    const host::UIDRef& getFrameRef() const { return fFrame; }
    const host::PMRect& getBounds() const { return fBounds; }

private:
    host::UIDRef fDocument;
    host::UIDRef fFrame;
    host::PMRect fBounds;
    std::wstring fLayerName;
    bool fCreateLayer = false;
    bool fCreated = false;
    bool fLocationSet = false;
};
