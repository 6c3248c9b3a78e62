// A text frame that does not exist yet. The caller says where it goes
// (position and size, an item to take position, layer and document from,
// a layer, a document) and creates it; from then on it is a text page item
// over the new frame, with the helpers the creation helper hands out.
#pragma once

#include "logic/model/dtpPageItemText.h"
#include "logic/tags/dtpTagTableItem.h"

#include <memory>
#include <string>

class dtpDocument;
class dtpPageItemTextNewHelper;

class dtpPageItemTextNew : public dtpPageItemText, public dtpTagNewFrame {
public:
    explicit dtpPageItemTextNew(std::unique_ptr<dtpPageItemTextNewHelper> creationHelper);
    ~dtpPageItemTextNew() override;

    // Hand their arguments to the creation helper; nothing without one
    // (setLocation then answers false).
    bool setLocation(double x, double y, double size);
    void setFromPageItem(dtpPageItem& item) override;
    void setLayer(const std::wstring& layerName, bool mayCreate) override;
    void setDocument(dtpDocument& document) override;
    // Makes the frame once; later calls answer true and make nothing.
    bool create() override;

    // The table tag's view: a frame as wide as the rectangle.
    void setLocation(double left, double top, double right, double bottom) override;
    dtpPageItemTextHelper* getNewTextHelper() override { return getPageItemTextHelper(); }
    bool isCreated() const { return fCreated; }

private:
    bool fCreated = false;
    std::unique_ptr<dtpPageItemTextNewHelper> fCreationHelper;
};
