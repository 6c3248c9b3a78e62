// The scanners of a template section: every frame of the item's document
// with the item's SID on the item's layer (and an attribute with a source
// reference) is a part of the section. The calculator measures the parts,
// the collector hands them out.
#pragma once

#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/model/dtpModelTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class dtpPageItem;
class dtpTOVAPageItemDataHolder;

class AbstractSectionPartScanner {
public:
    // The item may be null: then there is nothing to scan.
    explicit AbstractSectionPartScanner(dtpPageItem* item);
    virtual ~AbstractSectionPartScanner();

    // Offers every part of the section to visitPart; with allParts false
    // only copies that show a referenced object (not the parent, not none).
    void scan(bool allParts);
    bool matches(const dtpTOVAPageItemDataHolder& data, const dtpPageItem& candidate) const;
    // True when the scanner took the item; otherwise scan deletes it.
    virtual bool visitPart(std::unique_ptr<dtpPageItem>& item) = 0;

protected:
    dtpPageItem* fItem;
    std::int64_t fSectionNumber = 0;
    std::wstring fLayerName;
    dtpTOVAObjectRef fParentObject;
};

class PageItemLocationCalculator : public AbstractSectionPartScanner {
public:
    explicit PageItemLocationCalculator(dtpPageItem* item) : AbstractSectionPartScanner(item) {}

    bool visitPart(std::unique_ptr<dtpPageItem>& item) override;
    // The union of the mounted copies when the item has any, else of the
    // section's frames in the document; true when one was measured.
    bool getSectionBounds(double& left, double& top, double& right, double& bottom);
    // The union of the listed items; written also when none was measured.
    bool getListBounds(const std::vector<dtpPageItem*>& items, double& left, double& top, double& right,
                       double& bottom);
    // Moves a split position out of the mounted parts it would cross; a
    // part that splits its own frame (frameSplit) keeps it where it is.
    void adjustSplitPosition(bool strict, double& position, bool fromLast, bool frameSplit);

private:
    void measure(const dtpPageItem& item);

    bool fFirst = true;
    double fLeft = 0.0;
    double fTop = 0.0;
    double fRight = 0.0;
    double fBottom = 0.0;
};

class PageItemSectionPartCollector : public AbstractSectionPartScanner {
public:
    explicit PageItemSectionPartCollector(dtpPageItem* item) : AbstractSectionPartScanner(item) {}

    bool visitPart(std::unique_ptr<dtpPageItem>& item) override;
    dtpPageItemList takeParts() { return std::move(fParts); }

private:
    dtpPageItemList fParts;
};
