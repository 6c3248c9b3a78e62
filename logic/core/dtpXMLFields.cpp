/*
 * Moves typed values between the attributes of an XML element and the variables of a record. The
 * defaults part resets values without an element, the writer hands each value to a setter of its
 * element, and the reader fetches attribute texts and converts them. Most reader methods go
 * through find, which counts non-empty texts in fFound, and those that take rules then let missing
 * settle the value when there is no text. Only a text that is there reaches the number and flag
 * parsers.
 */
#include "logic/core/dtpXMLFields.h"

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/core/dtpXMLElement.h"

#include <algorithm>
#include <charconv>

using namespace dtpXMLField;

// --- defaults ---

void dtpXMLFieldDefaults::id(std::wstring_view, dtpDB_ID& value)
{
    // Only fID is emptied; anything else in value stays as it was.
    value.fID.clear();
}

void dtpXMLFieldDefaults::objectRef(std::wstring_view, std::wstring_view, dtpTOVAObjectRef& value)
{
    value = dtpTOVAObjectRef();
}

// --- writer ---

void dtpXMLFieldWriter::text(std::wstring_view key, const std::wstring& value, std::wstring_view, unsigned)
{
    // The default and the rules play no part here: a value equal to its default is passed on like
    // any other.
    fElement.setAttribute(key, value);
}

void dtpXMLFieldWriter::id(std::wstring_view key, const dtpDB_ID& value)
{
    fElement.setAttribute(key, value.fID);
}

void dtpXMLFieldWriter::integer(std::wstring_view key, std::int32_t value, std::int32_t, unsigned)
{
    fElement.setIntAttribute(key, value);
}

void dtpXMLFieldWriter::longInteger(std::wstring_view key, std::int64_t value, std::int64_t, unsigned)
{
    fElement.setLongAttribute(key, value);
}

void dtpXMLFieldWriter::unsignedLong(std::wstring_view key, std::uint64_t value, std::uint64_t, unsigned)
{
    fElement.setULongAttribute(key, value);
}

void dtpXMLFieldWriter::number(std::wstring_view key, double value, double, unsigned)
{
    fElement.setDoubleAttribute(key, value);
}

void dtpXMLFieldWriter::exactNumber(std::wstring_view key, double value, double, unsigned)
{
    // Also true for -0.0. Zero leaves no attribute, and an older one under the key goes too, so
    // number reads it back as 0 unless its rules keep the value or apply a default.
    if (value == 0.0) {
        fElement.removeAttribute(key);
        return;
    }
    // The same as a default stream for the usual coordinates (36, 72.5, 1e+06).
    char buffer[32];
    // Without a precision this gives the shortest digits that read back to the same double, at
    // most 24 characters, so the buffer cannot run out and result.ec needs no check.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    wchar_t wide[sizeof buffer];
    const auto size = static_cast<std::size_t>(result.ptr - buffer);
    std::copy(buffer, result.ptr, wide);
    // No terminator is written: the view carries the length, 4 for 72.5.
    fElement.setAttribute(key, std::wstring_view(wide, size));
}

void dtpXMLFieldWriter::flag(std::wstring_view key, bool value, bool, unsigned rules)
{
    fElement.setBoolAttribute(key, value, (rules & kFalseWritten) != 0);
}

void dtpXMLFieldWriter::objectRef(std::wstring_view idKey, std::wstring_view typeKey, const dtpTOVAObjectRef& value)
{
    fElement.setObjectRefAttributes(idKey, typeKey, value);
}

void dtpXMLFieldWriter::choice(std::wstring_view key, std::int32_t value, std::span<const wchar_t* const> names,
                               std::int32_t def)
{
    const bool named = value >= 0 && static_cast<std::size_t>(value) < names.size();
    // A value outside names is written as the default's name: with three names and def 0, 7 is
    // stored as names[0] and reads back as 0. def itself must be a valid index, as it is not
    // checked.
    fElement.setAttribute(key, names[static_cast<std::size_t>(named ? value : def)]);
}

// --- reader ---
// One look-up a row, and the element's own number readers: records are read
// often (an attribute identifier with every tag).

const dtpXMLText& dtpXMLFieldReader::find(std::wstring_view key)
{
    const dtpXMLText& text = fElement.getAttributeRef(key);
    if (!text.empty())
        ++fFound;
    return text;
}

// Returns true when the caller has nothing to parse, even if value was left alone. For a missing
// integer with def 5, kKeptWhenMissing leaves value as it is, kDefaultWhenMissing gives 5, and
// neither gives 0; with both set, keeping wins.
template <class T, class D>
bool dtpXMLFieldReader::missing(const dtpXMLText& text, T& value, const D& def, unsigned rules)
{
    // Empty values are never stored: an empty text is a missing key.
    if (!text.empty())
        return false;
    if (rules & kKeptWhenMissing)
        return true;
    value = (rules & kDefaultWhenMissing) ? T(def) : T{};
    return true;
}

void dtpXMLFieldReader::text(std::wstring_view key, std::wstring& value, std::wstring_view def, unsigned rules)
{
    const dtpXMLText& text = find(key);
    if (!missing(text, value, def, rules))
        value = text;
}

void dtpXMLFieldReader::option(std::wstring_view key, std::wstring& value)
{
    // No test for a missing key: an empty text goes through currentOption as well.
    value = dtpXMLElement::currentOption(find(key));
}

void dtpXMLFieldReader::id(std::wstring_view key, dtpDB_ID& value)
{
    value.fID = find(key);
}

void dtpXMLFieldReader::integer(std::wstring_view key, std::int32_t& value, std::int32_t def, unsigned rules)
{
    const dtpXMLText& text = find(key);
    if (!missing(text, value, def, rules))
        value = dtpXMLElement::intFromText(text);
}

void dtpXMLFieldReader::longInteger(std::wstring_view key, std::int64_t& value, std::int64_t def, unsigned rules)
{
    const dtpXMLText& text = find(key);
    if (!missing(text, value, def, rules))
        value = dtpXMLElement::longFromText(text);
}

void dtpXMLFieldReader::unsignedLong(std::wstring_view key, std::uint64_t& value, std::uint64_t def, unsigned rules)
{
    if (!missing(find(key), value, def, rules))
        fElement.getULongAttribute(key, value);
}

void dtpXMLFieldReader::number(std::wstring_view key, double& value, double def, unsigned rules)
{
    const dtpXMLText& text = find(key);
    if (!missing(text, value, def, rules))
        value = dtpXMLElement::doubleFromText(text);
}

void dtpXMLFieldReader::flag(std::wstring_view key, bool& value, bool def, unsigned rules)
{
    const dtpXMLText& text = find(key);
    // As the element's own getter: only 1 is true, so SC="2" in the
    // preferences reads as false, not as any non-zero number would.
    if (!missing(text, value, def, rules))
        value = dtpXMLElement::boolFromText(text);
}

void dtpXMLFieldReader::objectRef(std::wstring_view idKey, std::wstring_view typeKey, dtpTOVAObjectRef& value)
{
    value.fObjectID = fElement.getAttributeRef(idKey);
    value.fObjectType = fElement.getAttributeRef(typeKey);
    // An id and its type count as one field found, even if only one of them is there; calling find
    // for both could count two.
    if (!value.fObjectID.empty() || !value.fObjectType.empty())
        ++fFound;
}

void dtpXMLFieldReader::choice(std::wstring_view key, std::int32_t& value, std::span<const wchar_t* const> names,
                               std::int32_t def)
{
    const std::wstring_view text = find(key);
    // The first equal name wins. An unknown text ends at def like a missing key, though find has
    // already counted it as found.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (text == names[i]) {
            value = static_cast<std::int32_t>(i);
            return;
        }
    value = def;
}
