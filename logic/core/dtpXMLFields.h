// A record's attributes written once: one list of rows (key, member,
// default) that three walkers share, so that the defaults, the writer and
// the reader cannot drift apart. The list is a function template over the
// record, const for the writer, and the walker:
//
//   template <class Record, class Walk>
//   void appFields(Record& r, Walk& walk)
//   {
//       walk.integer(L"CS", r.fCacheSize);
//       walk.flag(L"SC", r.fSnapToColumn, true);
//       walk.flag(L"ST", r.fShowTables, true, dtpXMLField::kKeptWhenMissing | dtpXMLField::kFalseWritten);
//   }
//
// Each row writes and reads as the element's typed setter and getter of its
// kind do (an empty text, a 0 or a false is left out; a missing or unreadable
// value reads as empty, 0 or false) unless its rules say otherwise. What a
// record does beyond its rows (a value that depends on another, a group
// written only in some states) stays in the record's own code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class dtpDB_ID;
class dtpTOVAObjectRef;
class dtpXMLElement;
class dtpXMLText;

namespace dtpXMLField {
// Rules of a row; 0 is the typed getter's and setter's rule.
enum Rule : unsigned {
    kKeptWhenMissing = 1u << 0,     // reading a text without the key keeps the member
    kDefaultWhenMissing = 1u << 1,  // reading a text without the key sets the row's default
    kFalseWritten = 1u << 2,        // a false flag is written as "0"
};
}  // namespace dtpXMLField

// Sets every member to its row's default (an identifier or object reference
// to empty).
class dtpXMLFieldDefaults {
public:
    void text(std::wstring_view, std::wstring& value, std::wstring_view def = {}, unsigned = 0) { value = def; }
    void option(std::wstring_view, std::wstring& value) { value.clear(); }
    void id(std::wstring_view key, dtpDB_ID& value);
    void integer(std::wstring_view, std::int32_t& value, std::int32_t def = 0, unsigned = 0) { value = def; }
    void longInteger(std::wstring_view, std::int64_t& value, std::int64_t def = 0, unsigned = 0) { value = def; }
    void unsignedLong(std::wstring_view, std::uint64_t& value, std::uint64_t def = 0, unsigned = 0) { value = def; }
    void number(std::wstring_view, double& value, double def = 0.0, unsigned = 0) { value = def; }
    void exactNumber(std::wstring_view, double& value, double def = 0.0, unsigned = 0) { value = def; }
    void flag(std::wstring_view, bool& value, bool def = false, unsigned = 0) { value = def; }
    void objectRef(std::wstring_view idKey, std::wstring_view typeKey, dtpTOVAObjectRef& value);
    void choice(std::wstring_view, std::int32_t& value, std::span<const wchar_t* const>, std::int32_t def)
    {
        value = def;
    }
};

// Writes each member into an element's attributes.
class dtpXMLFieldWriter {
public:
    explicit dtpXMLFieldWriter(dtpXMLElement& element) : fElement(element) {}

    void text(std::wstring_view key, const std::wstring& value, std::wstring_view def = {}, unsigned rules = 0);
    void option(std::wstring_view key, const std::wstring& value) { text(key, value); }
    void id(std::wstring_view key, const dtpDB_ID& value);
    void integer(std::wstring_view key, std::int32_t value, std::int32_t def = 0, unsigned rules = 0);
    void longInteger(std::wstring_view key, std::int64_t value, std::int64_t def = 0, unsigned rules = 0);
    void unsignedLong(std::wstring_view key, std::uint64_t value, std::uint64_t def = 0, unsigned rules = 0);
    void number(std::wstring_view key, double value, double def = 0.0, unsigned rules = 0);
    // The shortest text that reads back as the same double.
    void exactNumber(std::wstring_view key, double value, double def = 0.0, unsigned rules = 0);
    void flag(std::wstring_view key, bool value, bool def = false, unsigned rules = 0);
    void objectRef(std::wstring_view idKey, std::wstring_view typeKey, const dtpTOVAObjectRef& value);
    // The name of the value; the default's name for a value without one.
    void choice(std::wstring_view key, std::int32_t value, std::span<const wchar_t* const> names, std::int32_t def);

private:
    dtpXMLElement& fElement;
};

// Reads each member from an element's attributes.
class dtpXMLFieldReader {
public:
    explicit dtpXMLFieldReader(const dtpXMLElement& element) : fElement(element) {}

    void text(std::wstring_view key, std::wstring& value, std::wstring_view def = {}, unsigned rules = 0);
    // A text in which a retired option reads as its successor.
    void option(std::wstring_view key, std::wstring& value);
    void id(std::wstring_view key, dtpDB_ID& value);
    void integer(std::wstring_view key, std::int32_t& value, std::int32_t def = 0, unsigned rules = 0);
    void longInteger(std::wstring_view key, std::int64_t& value, std::int64_t def = 0, unsigned rules = 0);
    void unsignedLong(std::wstring_view key, std::uint64_t& value, std::uint64_t def = 0, unsigned rules = 0);
    void number(std::wstring_view key, double& value, double def = 0.0, unsigned rules = 0);
    void exactNumber(std::wstring_view key, double& value, double def = 0.0, unsigned rules = 0)
    {
        number(key, value, def, rules);
    }
    void flag(std::wstring_view key, bool& value, bool def = false, unsigned rules = 0);
    void objectRef(std::wstring_view idKey, std::wstring_view typeKey, dtpTOVAObjectRef& value);
    // The index of the name the text holds; the default for any other text.
    void choice(std::wstring_view key, std::int32_t& value, std::span<const wchar_t* const> names, std::int32_t def);

    // How many of the rows walked so far found their key in the element.
    std::size_t found() const { return fFound; }

private:
    // The key's text, counted when present.
    const dtpXMLText& find(std::wstring_view key);
    // For a missing text: leaves the member, sets the default or clears it as
    // the rules say, and answers true.
    template <class T, class D>
    static bool missing(const dtpXMLText& text, T& value, const D& def, unsigned rules);

    const dtpXMLElement& fElement;
    std::size_t fFound = 0;
};
