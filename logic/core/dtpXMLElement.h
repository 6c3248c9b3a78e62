#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "logic/core/dtpXMLElementAttributes.h"

class dtpDB_ID;
class dtpContextID;
class dtpWorkspaceID;
class dtpTOVAObjectRef;

// The XML element behind every stored record, tag and action text outside
// SOAP. It has a name, attributes and children but no character content; the
// readers accept a narrow grammar of our own (names are letters and digits,
// values must be quoted, only five entities are known).
class dtpXMLElement {
public:
    using AttributeMap = dtpXMLElementAttributes;

    // toString modes
    enum {
        kEmptyElement = 0,   // <name a="1" />
        kStartTag = 1,       // <name a="1" >
        kEndTag = 2,         // </name>
        kWholeTree = 3,      // children included, no line breaks
        kStartAndEndTag = 4  // <name a="1" ></name>
    };

    dtpXMLElement() = default;
    explicit dtpXMLElement(std::wstring_view name) : fName(name) {}
    // Copies, writers and the destructor walk the tree without recursion, so
    // a tree of any depth fits the stack. Copies share the text block of the
    // tree they come from, and keep it alive.
    dtpXMLElement(const dtpXMLElement& other);
    dtpXMLElement(dtpXMLElement&& other) noexcept;
    dtpXMLElement& operator=(const dtpXMLElement& other);
    dtpXMLElement& operator=(dtpXMLElement&& other) noexcept;
    virtual ~dtpXMLElement();

    void setName(std::wstring_view name, bool clearAttributes = false);
    bool hasAttribute(std::wstring_view name) const;
    void getAttribute(std::wstring_view name, std::wstring& out) const;
    // The stored value, or a shared empty text when the attribute is missing.
    // A copy of it owns its characters; a reference or view lives as long
    // as the attribute.
    const dtpXMLText& getAttributeRef(std::wstring_view name) const;
    // An empty value removes the attribute: absent and empty are one state.
    void setAttribute(std::wstring_view name, std::wstring_view value);
    // Replaces every attribute with pairs of texts lying in chars: span 2i is
    // the i-th name, span 2i + 1 its value (offset, size). Stored as
    // setAttribute would store them in turn (an empty value removes, the
    // last of equal names wins), with all the texts in one block.
    struct TextSpan {
        size_t offset;
        size_t size;
    };
    void assignAttributes(std::wstring_view chars, const TextSpan* spans, size_t pairs);
    void removeAttribute(std::wstring_view name);
    void addChild(const dtpXMLElement& child);

    // Typed access. Getters give 0, false or empty for a missing or unreadable
    // attribute; setters remove the attribute for 0, false or empty.
    void getBoolAttribute(std::wstring_view name, bool& out) const;
    void setBoolAttribute(std::wstring_view name, bool value, bool keepFalse = false);
    void getIntAttribute(std::wstring_view name, int32_t& out) const;
    void setIntAttribute(std::wstring_view name, int32_t value);
    void getLongAttribute(std::wstring_view name, int64_t& out) const;
    void setLongAttribute(std::wstring_view name, int64_t value);
    void getULongAttribute(std::wstring_view name, uint64_t& out) const;
    void setULongAttribute(std::wstring_view name, uint64_t value);
    void getDoubleAttribute(std::wstring_view name, double& out) const;
    void setDoubleAttribute(std::wstring_view name, double value);
    // Maps the retired option text to its successor.
    void getOptionAttribute(std::wstring_view name, std::wstring& out) const;

    // Server identifiers as attributes (defined with the identifier types).
    void readDBIDAttribute(std::wstring_view name, dtpDB_ID& out) const;
    void readContextIDAttribute(std::wstring_view name, dtpContextID& out) const;
    void readIDAttribute(std::wstring_view name, dtpWorkspaceID& out) const;
    dtpContextID contextIDAttribute(std::wstring_view name) const;
    dtpWorkspaceID workspaceIDAttribute(std::wstring_view name) const;

    // Object references as two attributes (defined with dtpTOVAObjectRef).
    void getObjectRefAttributes(std::wstring_view idKey, std::wstring_view typeKey,
                                dtpTOVAObjectRef& out) const;
    dtpTOVAObjectRef objectRefFromAttributes(std::wstring_view idKey,
                                             std::wstring_view typeKey) const;
    void setObjectRefAttributes(std::wstring_view idKey, std::wstring_view typeKey,
                                const dtpTOVAObjectRef& ref);

    std::wstring toString(int mode) const;
    // Appends what toString gives to out, without a string of its own.
    void write(std::wstring& out, int mode) const;
    std::wstring toIndentedString(unsigned depth = 0) const;

    // Replaces the whole element by the first element of the text. A text
    // nested deeper than kMaxDepth reads as no element, with a logged error.
    void parse(const std::wstring& text);
    static constexpr size_t kMaxDepth = 1024;
    // Takes the children of the top element as a reader reads them, so that
    // a long text never stands as a whole tree.
    class ChildReader {
    public:
        virtual ~ChildReader() = default;
        // The next child, whole; top has its name and attributes already.
        virtual void child(const dtpXMLElement& top, dtpXMLElement& child) = 0;
        // Forget the children taken so far: the text is read again.
        virtual void restart() = 0;
    };
    // Reads as parse does, but hands the top element's children to reader
    // in order instead of keeping them; the element is left without any.
    void parse(const std::wstring& text, ChildReader& reader);
    // Replaces name, attributes and positions by the text's first tag; the
    // children stay.
    void parseStartTag(const std::wstring& text);

    static std::wstring escape(std::wstring_view text);
    static void appendEscaped(std::wstring& out, std::wstring_view text);
    static std::wstring unescape(std::wstring_view text, size_t first, size_t end);
    // Whether text holds a character that values write as an entity.
    static bool holdsEscaped(std::wstring_view text);

    // Numbers and options as the typed attributes write and read them, for
    // writers that build a known tag without an element.
    static void appendNumber(std::wstring& out, int32_t value);
    static void appendNumber(std::wstring& out, int64_t value);
    static void appendNumber(std::wstring& out, double value);
    static int32_t intFromText(std::wstring_view text);
    // Plain decimal text ([-]digits that fit) read without a stream: what
    // intFromText gives in the classic locale. False for any other text,
    // which intFromText then reads; a reader of many numbers asks for the
    // locale once instead of at every number.
    static bool plainIntFromText(std::wstring_view text, int32_t& value);
    static int64_t longFromText(std::wstring_view text);
    static double doubleFromText(std::wstring_view text);
    static bool boolFromText(std::wstring_view text);
    // The option a retired option text stands for; other texts as they are.
    static std::wstring_view currentOption(std::wstring_view text);

    AttributeMap fAttributes;
    std::vector<dtpXMLElement> fChildren;
    dtpXMLText fName;
    // Where the content lies in the text last parsed into this element: after
    // the start tag's '>' up to the end tag's '<' (equal when there is none).
    int64_t fContentStart = 0;
    int64_t fContentEnd = 0;

protected:
    // The letter-or-digit test of names (the platform's for non-ASCII).
    static bool isNameCharacter(wchar_t c);
    // The quotes around values that the start-tag reader takes.
    static bool isStartTagQuote(wchar_t c);

private:
    friend struct dtpXMLTextAccess;
    void read(const std::wstring& text, ChildReader* reader);
    void writeTree(std::wstring& out) const;
    void writeIndented(std::wstring& out, unsigned depth) const;
    void shareFrom(const dtpXMLElement& other);

    // Holds the block fName lies in, when it was read from a text.
    dtpXMLTextBlockRef fNameBlock;
};

// The text of the next whole element at or after position (an empty-element
// tag, or a start tag through its end tag); position is set to its '<'. An
// empty result, with position unchanged, when there is none.
std::wstring extractNextElementText(const std::wstring& text, size_t& position);
