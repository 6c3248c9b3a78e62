// Host strings: PMString (UTF-16 with a translatable mark, translated through
// string tables) and WideString (UTF-16 units; a surrogate pair is one
// character).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host {

class IPMStream;

class WideString {
public:
    WideString() = default;
    explicit WideString(std::u16string units) : fUnits(std::move(units)) {}
    explicit WideString(std::wstring_view text) { Append(text); }
    static WideString FromUTF8(std::string_view utf8);

    // Characters (a surrogate pair counts once) and UTF-16 units.
    int CharCount() const;
    int NumUTF16TextChars() const { return static_cast<int>(fUnits.size()); }
    bool empty() const { return fUnits.empty(); }
    // The character at a character index, 0 past the end.
    char32_t GetChar(int charIndex) const;
    // Values that are no Unicode scalar value become U+FFFD.
    void AppendUTF32TextChar(char32_t c);
    void Append(std::wstring_view text);
    void Append(const WideString& other) { fUnits += other.fUnits; }
    // By character index; a pair is never split.
    void Insert(const WideString& text, int charIndex);
    void Remove(int charIndex, int charCount);
    WideString Substring(int charIndex, int charCount) const;

    const std::u16string& Units() const { return fUnits; }
    std::wstring ToWString() const;
    std::string ToUTF8() const;
    void ReadWrite(IPMStream& stream);

    friend bool operator==(const WideString&, const WideString&) = default;
    friend auto operator<=>(const WideString& a, const WideString& b) { return a.fUnits.compare(b.fUnits) <=> 0; }

private:
    int UnitIndex(int charIndex) const;
    std::u16string fUnits;
};

class PMString {
public:
    enum TranslationMode { kTranslateDuringCall = 0, kDontTranslateDuringCall = 1 };

    PMString() = default;
    // Narrow text is UTF-8.
    PMString(const char* utf8, TranslationMode mode = kTranslateDuringCall);
    PMString(std::string_view utf8, TranslationMode mode = kTranslateDuringCall);
    explicit PMString(const WideString& text, TranslationMode mode = kDontTranslateDuringCall);

    bool IsTranslatable() const { return fTranslatable; }
    void SetTranslatable(bool translatable) { fTranslatable = translatable; }
    // Replaces a translatable key by its text from the string tables (a key
    // not found stays as it is) and marks the string not translatable.
    void Translate();

    bool empty() const { return fText.empty(); }
    int CharCount() const { return fText.CharCount(); }
    void Append(const PMString& other) { fText.Append(other.fText); }
    // `count` characters of narrow (UTF-8) text; the encoding argument is
    // accepted for the callers' form and ignored.
    void Append(std::string_view utf8, int count = 0x7fffffff, int encoding = -1);
    void Append(const char* utf8) { Append(std::string_view(utf8)); }
    void Append(const WideString& text) { fText.Append(text); }
    void SetString(std::string_view utf8) { fText = WideString::FromUTF8(utf8); }
    // The leading integer of the text (sign and digits); `ok` false when none.
    std::int32_t GetAsNumber(bool* ok = nullptr) const;

    std::string GetPlatformString() const { return fText.ToUTF8(); }
    std::string GetUTF8String() const { return fText.ToUTF8(); }
    std::wstring GetWString() const { return fText.ToWString(); }
    const WideString& GetWideString() const { return fText; }
    void ReadWrite(IPMStream& stream);

    friend bool operator==(const PMString& a, const PMString& b) { return a.fText == b.fText; }

private:
    WideString fText;
    bool fTranslatable = true;
};

inline const PMString kNullString{};

// The translations of message keys, loaded from files of lines
// "key<TAB>text" (UTF-8; "#" starts a comment; \n, \t and \\ escapes).
namespace StringTables {
bool Load(const std::string& path, std::string& error);
void Add(std::string_view key, std::string_view text);
void Clear();
// The text of a key, or the key itself when no table has it.
std::string Translate(std::string_view key);
}  // namespace StringTables

}  // namespace host
