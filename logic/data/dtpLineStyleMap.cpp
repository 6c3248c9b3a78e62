/*
 * Holds named line styles and default cell insets and converts them to and from text in two forms.
 * The new form nests the ST elements inside the IN element; the old one lists them as separate
 * tags after it, and fromString tells the two apart by a VER attribute on the first tag. fVersion
 * picks the form that toString writes, and changing a style raises it to 1, so an edited map is no
 * longer written in the old form. Styles are found by their NA attribute in a linear search.
 */
#include "logic/data/dtpLineStyleMap.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpXMLFields.h"

#include <algorithm>
#include <cwctype>

namespace {

const wchar_t* const kStyleName = L"ST";
// The position is the index that getNumberValue and setNumber take, so 0 is WT and 6 is Gt.
// Reordering changes what callers get, and a longer list needs the range checks of both methods
// raised.
const wchar_t* const kNumberKeys[] = {L"WT", L"LI", L"RI", L"AI", L"BI", L"Ct", L"Gt"};
const wchar_t* const kStringKeys[] = {L"NA", L"COL", L"Gc"};

// Styles read from the old form carry the host's solid stroke and full tint.
constexpr double kLegacyTint = 100.0;
constexpr unsigned long kLegacyLineType = 23081;

const dtpXMLText& emptyText() {
    // A static object, because getStringValue returns a reference that must outlive the call.
    static const dtpXMLText empty;
    return empty;
}

constexpr const wchar_t* kVersionKey = L"VER";

// The map's default cell insets, on its own element.
template <class Map, class Walk>
void insetFields(Map& map, Walk& walk) {
    // One walk serves both the writer and the reader, so each inset has the same key in both
    // directions.
    walk.number(L"LI", map.fLeftInset);
    walk.number(L"RI", map.fRightInset);
    walk.number(L"AI", map.fTopInset);
    walk.number(L"BI", map.fBottomInset);
}

}  // namespace

dtpLineStyleMap::LineStyle::LineStyle() { setName(kStyleName); }

dtpLineStyleMap::LineStyle::LineStyle(const dtpXMLElement& element) {
    setName(kStyleName);
    // An element with another name yields a style that has no attributes.
    if (element.fName != kStyleName) return;
    for (const auto& [key, value] : element.fAttributes)
        setAttribute(key, value);  // an empty value is not stored
}

const dtpXMLText& dtpLineStyleMap::LineStyle::getStringValue(int index) const {
    if (index < 0 || index > 2) return emptyText();
    return getAttributeRef(kStringKeys[index]);
}

double dtpLineStyleMap::LineStyle::getNumberValue(int index) const {
    double value = 0.0;
    if (index >= 0 && index <= 6) getDoubleAttribute(kNumberKeys[index], value);
    return value;
}

unsigned long dtpLineStyleMap::LineStyle::getLineType(int index) const {
    uint64_t value = 0;
    if (index == 0) getULongAttribute(L"LT", value);
    return static_cast<unsigned long>(value);
}

bool dtpLineStyleMap::LineStyle::operator==(const LineStyle& other) const {
    return fName == other.fName && fAttributes == other.fAttributes;
}

bool dtpLineStyleMap::operator==(const dtpLineStyleMap& other) const {
    // fVersion takes no part: two maps that differ only in the form they would be written in are
    // equal.
    return fStyles == other.fStyles && fLeftInset == other.fLeftInset && fRightInset == other.fRightInset &&
           fTopInset == other.fTopInset && fBottomInset == other.fBottomInset;
}

dtpLineStyleMap::Styles::const_iterator dtpLineStyleMap::find(const std::wstring& name) const {
    for (auto it = fStyles.begin(); it != fStyles.end(); ++it)
        if (it->getAttributeRef(L"NA") == name) return it;
    return fStyles.end();
}

void dtpLineStyleMap::getStyleNumberValue(const std::wstring& name, int index, double& value) const {
    if (name.empty()) return;
    auto it = find(name);
    if (it == fStyles.end()) return;
    double number = it->getNumberValue(index);
    // Zero counts as not set. A caller that passes in 12 keeps 12 when the style is missing, the
    // index is out of range or the stored number is 0.
    if (number != 0.0) value = number;
}

std::wstring dtpLineStyleMap::toString() const {
    dtpXMLElement insets;
    insets.setName(L"IN");
    insets.setIntAttribute(kVersionKey, fVersion);
    dtpXMLFieldWriter writer(insets);
    insetFields(*this, writer);

    std::wstring text;
    if (fVersion >= 1) {
        for (const LineStyle& style : fStyles) insets.addChild(style);
        text = insets.toString(3);
        logMessageInCategory(DTP_POS, 4, "LineStyles", "to [%ls]\n", text.c_str());
    } else {
        // The old form has no enclosing end tag and knows no tint, gap or line type.
        text = insets.toString(0);
        for (const LineStyle& style : fStyles) {
            // Works on a copy, so the styles in the map keep the attributes that are cut from the
            // text.
            dtpXMLElement legacy = style;
            for (const wchar_t* key : {L"Ct", L"Gc", L"Gt", L"LT"}) legacy.removeAttribute(key);
            text += legacy.toString(0);
        }
        logMessageInCategory(DTP_POS, 4, "LineStyles", "legacy to [%ls]\n", text.c_str());
    }
    return text;
}

void dtpLineStyleMap::fromString(const std::wstring& text) {
    logMessageInCategory(DTP_POS, 4, "LineStyles", "from [%ls]\n", text.c_str());
    fStyles.clear();

    // The form is the map's own element's: a VER attribute on the first tag
    // (a VER=" in a style or a value decides nothing). Each element is read
    // apart, so no style adds to the insets.
    std::size_t end = text.size();
    while (end > 0 && std::iswspace(static_cast<wint_t>(text[end - 1]))) --end;
    const std::wstring trimmed = text.substr(0, end);
    dtpXMLElement element;
    element.parseStartTag(trimmed);

    dtpXMLFieldReader reader(element);
    insetFields(*this, reader);

    if (element.hasAttribute(kVersionKey)) {
        std::size_t position = 0;
        const std::wstring whole = extractNextElementText(trimmed, position);
        // The insets have been read by now, so a text that ends before its end tag loses just its
        // styles.
        if (position != 0 || whole.empty()) return;  // no end tag: no styles
        dtpXMLElement map;
        map.parse(whole);
        for (const dtpXMLElement& child : map.fChildren) fStyles.emplace_back(child);
        return;
    }
    fVersion = 0;
    // The trailing space keeps longer tag names that begin with ST from matching.
    const std::wstring open = L"<ST ";
    for (std::size_t start = text.find(open); start != std::wstring::npos; start = text.find(open, start + 1)) {
        std::size_t close = text.find(L"/>", start);
        // A tag without its end stops the reading; the styles found before it stay.
        if (close == std::wstring::npos) break;
        dtpXMLElement tag;
        // The + 2 takes in the closing "/>" itself: with start 10 and close 40, the 32 characters
        // from 10 to 41 are cut out.
        tag.parseStartTag(text.substr(start, close + 2 - start));
        LineStyle style(tag);
        style.setDoubleAttribute(L"Ct", kLegacyTint);
        style.setULongAttribute(L"LT", kLegacyLineType);
        fStyles.push_back(std::move(style));
    }
}

// Orders by name alone, while operator== compares all attributes, so two styles with neither
// sorting before the other need not be equal.
bool dtpLineStyleMap::LineStyle::operator<(const LineStyle& other) const {
    return getAttributeRef(L"NA") < other.getAttributeRef(L"NA");
}

// The result points into the list itself, so it must not be used after a style is appended or the
// list is sorted.
static dtpLineStyleMap::LineStyle* findStyle(dtpLineStyleMap::Styles& styles, const std::wstring& name) {
    for (dtpLineStyleMap::LineStyle& style : styles)
        if (style.getAttributeRef(L"NA") == name) return &style;
    return nullptr;
}

// Expects a new name, as it does not look for an existing style. A second style of the same name
// would land behind the first in the stable sort, where lookups by name do not reach it.
void dtpLineStyleMap::addLineStyle(const std::wstring& name) {
    fVersion = 1;
    fStyles.emplace_back();
    fStyles.back().setAttribute(L"NA", name);
    std::stable_sort(fStyles.begin(), fStyles.end());
}

void dtpLineStyleMap::mergeStyles(const Styles& styles) {
    bool appended = false;
    for (const LineStyle& style : styles) {
        fVersion = 1;
        // A known style is replaced as a whole, so attributes missing from the new one are gone
        // afterwards.
        if (LineStyle* existing = findStyle(fStyles, style.getAttributeRef(L"NA"))) {
            *existing = style;
        } else {
            fStyles.push_back(style);
            appended = true;
        }
    }
    // Replacing keeps a style's name and with it its place, so only an appended style calls for
    // sorting. A and C merged with B and C give A, B, C, with the C of the argument.
    if (appended) std::stable_sort(fStyles.begin(), fStyles.end());
}

void dtpLineStyleMap::set(const std::wstring& name, int index, const std::wstring& text) {
    LineStyle* style = findStyle(fStyles, name);
    if (!style) return;
    fVersion = 1;
    // Index 0, the name, is refused and logged: a new name set here would bypass the sorting.
    if (index == 1 || index == 2)
        style->setAttribute(kStringKeys[index], text);
    else
        logMessage(DTP_POS, kLogError, "unhandled string property %d, %ls\n", index, text.c_str());
}

void dtpLineStyleMap::setNumber(const std::wstring& name, int index, double value) {
    LineStyle* style = findStyle(fStyles, name);
    if (!style) return;
    fVersion = 1;
    // An index outside 0 to 6 changes no attribute and is not logged, though fVersion has been
    // raised by then.
    if (index >= 0 && index <= 6) style->setDoubleAttribute(kNumberKeys[index], value);
}

void dtpLineStyleMap::setLineType(const std::wstring& name, bool keep, unsigned long value) {
    LineStyle* style = findStyle(fStyles, name);
    if (!style) return;
    fVersion = 1;
    // With keep set, LT stays as it is, yet the map still moves to the new form.
    if (!keep) style->setULongAttribute(L"LT", value);
}
