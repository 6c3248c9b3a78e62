// A document's named line styles for table rules and cell strokes, with the
// default cell insets. Stored in the document data under LS.
#pragma once

#include "logic/core/dtpXMLElement.h"

#include <string>
#include <vector>

class dtpLineStyleMap {
public:
    // One style: an element named "ST" whose attributes are its properties.
    class LineStyle : public dtpXMLElement {
    public:
        LineStyle();
        // Copies the attributes of an "ST" element (dropping empty ones);
        // any other element gives a style without attributes.
        explicit LineStyle(const dtpXMLElement& element);

        // 0 NA, 1 COL, 2 Gc; a shared empty text for other indices.
        const dtpXMLText& getStringValue(int index) const;
        // 0 WT, 1 LI, 2 RI, 3 AI, 4 BI, 5 Ct, 6 Gt; 0 for other indices.
        double getNumberValue(int index) const;
        // LT for index 0; 0 otherwise.
        unsigned long getLineType(int index) const;

        bool operator==(const LineStyle& other) const;
        // By name, character code by character code; a prefix sorts first.
        bool operator<(const LineStyle& other) const;
    };

    using Styles = std::vector<LineStyle>;

    dtpLineStyleMap() = default;

    bool operator==(const dtpLineStyleMap& other) const;  // the version is not compared

    Styles::const_iterator find(const std::wstring& name) const;
    Styles::const_iterator end() const { return fStyles.end(); }

    // Leaves `value` alone unless a style of that name has a non-zero number.
    void getStyleNumberValue(const std::wstring& name, int index, double& value) const;

    std::wstring toString() const;
    void fromString(const std::wstring& text);

    // The line style dialogs' edits; each marks the map as of the current
    // form. Styles are found by name; an unknown name changes nothing.
    void addLineStyle(const std::wstring& name);
    // Replaces the styles of the same name, appends the others.
    void mergeStyles(const Styles& styles);
    // 1 COL, 2 Gc; an empty text removes the property.
    void set(const std::wstring& name, int index, const std::wstring& text);
    // The number properties of getNumberValue; 0.0 removes the property.
    void setNumber(const std::wstring& name, int index, double value);
    // LT unless keep is set; 0 removes it.
    void setLineType(const std::wstring& name, bool keep, unsigned long value);

    Styles fStyles;
    int fVersion = 1;  // 1 current form, 0 read from the old form
    double fLeftInset = 0.0;
    double fRightInset = 0.0;
    double fTopInset = 0.0;
    double fBottomInset = 0.0;
};
