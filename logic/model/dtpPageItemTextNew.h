// A text frame that does not exist yet. The caller says where it goes
// (position and size, an item to take position, layer and document from,
// a layer, a document) and creates it; from then on it is a text page item
// over the new frame, with the helpers the creation helper hands out.
#pragma once

#include "logic/model/dtpPageItemText.h"

#include <memory>
#include <string>

class dtpDocument;
class dtpPageItemTextNewHelper;

class dtpPageItemTextNew : public dtpPageItemText {
public:
    explicit dtpPageItemTextNew(std::unique_ptr<dtpPageItemTextNewHelper> creationHelper);
    ~dtpPageItemTextNew() override;

    // Each answers false without creation helper.
    bool setLocation(double x, double y, double size);
    bool setFromPageItem(dtpPageItem& item);
    bool setLayer(const std::wstring& layerName, bool mayCreate);
    bool setDocument(dtpDocument& document);
    // Makes the frame once; later calls answer true and make nothing.
    bool create();
    bool isCreated() const { return fCreated; }

private:
    bool fCreated = false;
    std::unique_ptr<dtpPageItemTextNewHelper> fCreationHelper;
};
