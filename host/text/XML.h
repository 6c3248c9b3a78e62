// The XML structure of a document: a root element, a tag list, and elements
// with a tag, ordered attributes, children and content (a story or page
// item, or a range of story text between two U+FEFF markers). Reading goes
// through these interfaces and IXMLUtils; changes through IXMLElementCommands
// and IXMLAttributeCommands (on the utils object), which run commands.
#pragma once

#include "host/Object.h"
#include "host/Strings.h"
#include "host/text/TextIDs.h"

#include <vector>

namespace host {

inline constexpr PMIID kIUnknownIID{257};  // any interface of an object
inline constexpr PMIID kDocXMLIID{0x540B};  // the document's root element and tag list

class IIDXMLElement;

// An element by database and UID; `index` is kept for the callers' form.
struct XMLReference {
    IDataBase* fDataBase = nullptr;
    UID fUID;
    std::int32_t fIndex = 0;
    XMLReference() = default;
    XMLReference(IDataBase* db, UID uid) : fDataBase(db), fUID(uid) {}
    bool IsValid() const { return fDataBase && fUID.IsValid(); }
    UIDRef GetUIDRef() const { return {fDataBase, fUID}; }
    IDataBase* GetDataBase() const { return fDataBase; }
    UID GetUID() const { return fUID; }
    // The element, with a reference for the caller; null when it is gone.
    IIDXMLElement* Instantiate() const;
    friend bool operator==(const XMLReference& a, const XMLReference& b) {
        return a.fDataBase == b.fDataBase && a.fUID == b.fUID;
    }
};
inline const XMLReference kInvalidXMLReference{};

// What an element stands for.
enum XMLContentKind : std::int32_t {
    kXMLNoContent = 0,
    kXMLContentItem = 1,  // a story (all its frames) or a page item
    kXMLTextRange = 2,    // story text between the element's two markers
    kXMLTableContent = 3,
    kXMLCellContent = 4,
};
struct XMLContent {
    XMLContentKind kind = kXMLNoContent;
    UID item;  // the story for text ranges
    friend bool operator==(const XMLContent&, const XMLContent&) = default;
};

class IIDXMLElement : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kXMLElementIID;
    virtual UID GetTagUID() const = 0;
    virtual WideString GetTagString() const = 0;
    // Attributes in the order they were made.
    virtual int GetAttributeCount() const = 0;
    virtual WideString GetAttributeNameAt(int index) const = 0;
    virtual WideString GetAttributeValueAt(int index) const = 0;
    virtual bool HasAttribute(const WideString& name) const = 0;
    virtual WideString GetAttributeValue(const WideString& name) const = 0;
    virtual int GetChildCount() const = 0;
    virtual XMLReference GetNthChild(int index) const = 0;
    virtual int GetChildIndex(UID child) const = 0;  // -1 when not a child
    virtual XMLReference GetParent() const = 0;
    virtual XMLReference GetXMLReference() const = 0;
    virtual XMLContent GetContent() const = 0;
    // The content object (a story or page item); null without content.
    virtual UIDRef GetContentReference() const = 0;

    // Changed only by commands.
    virtual void SetTag(UID tag) = 0;
    virtual void SetAttribute(const WideString& name, const WideString& value) = 0;
    virtual void RemoveAttribute(const WideString& name) = 0;
    virtual void SetParent(UID parent) = 0;
    virtual void InsertChild(UID child, int position) = 0;  // -1: last
    virtual void RemoveChild(UID child) = 0;
    virtual void SetContent(const XMLContent& content) = 0;
};

class IXMLTag : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kXMLTagIID;
    virtual WideString GetTagName() const = 0;
    virtual UID GetColor() const = 0;
    virtual void Set(const WideString& name, UID color) = 0;
};

class IXMLTagList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kXMLTagListIID;
    virtual int GetTagCount() const = 0;
    virtual UID GetNthTag(int index) const = 0;
    virtual UID GetTag(const WideString& name) const = 0;  // kInvalidUID when none
    virtual void AddTag(UID tag) = 0;                       // by commands only
};

// The element that an object carries (a story's, a page item's).
class IXMLReferenceData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kXMLReferenceDataIID;
    virtual XMLReference GetReference() const = 0;
    virtual void SetReference(const XMLReference& element) = 0;  // by commands only
};

// The root element and tag list of a document (on its root object).
class IDocXML : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kDocXMLIID;
    virtual UID GetRootElement() const = 0;
    virtual UID GetTagList() const = 0;
    virtual void Set(UID root, UID tagList) = 0;
};

class IXMLUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kXMLUtilsIID;
    virtual XMLReference GetRootElement(IDataBase* db) const = 0;
    virtual IIDXMLElement* QueryRootElement(IDataBase* db) const = 0;
    virtual UIDRef GetTagList(IDataBase* db) const = 0;
    virtual IXMLTagList* QueryTagList(IDataBase* db) const = 0;
    // The reference data of a story, page item or other object.
    virtual IXMLReferenceData* QueryXMLReferenceData(const UIDRef& object) const = 0;
    // The reference data of the story that holds a text index.
    virtual IXMLReferenceData* QueryXMLReferenceData(const IPMUnknown* textModel, std::int32_t index) const = 0;
    // First and last index of an element in its story: its two markers for
    // a text range (last > first always), 0 and the story's last index for
    // a story. False for other elements.
    virtual bool GetElementIndices(const XMLReference& element, std::int32_t* first, std::int32_t* last) const = 0;
    // The innermost text element around an index; the story's element when
    // none; the invalid reference when the story has no element.
    virtual XMLReference GetElementAt(const UIDRef& story, std::int32_t index) const = 0;
};

class IXMLElementCommands : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kXMLElementCmdsIID;
    virtual ErrorCode CreateTag(const UIDRef& tagList, const WideString& name, UID color, UID* out = nullptr) = 0;
    // Marks [start, end) of a story: markers at start and end + 1. An
    // invalid parent means the innermost element around the range (the
    // story's own, which is made first when the story has none).
    virtual ErrorCode CreateElement(const WideString& tagName, const UIDRef& story, std::int32_t start, std::int32_t end,
                                    const XMLReference& parent, bool flag, XMLReference* out = nullptr) = 0;
    virtual ErrorCode CreateElement(UID tag, const UIDRef& story, std::int32_t start, std::int32_t end,
                                    const XMLReference& parent, bool flag, XMLReference* out = nullptr) = 0;
    // An element for a content item (null: no content) under a parent.
    virtual ErrorCode CreateElement(UID tag, const UIDRef& content, const XMLReference& parent, std::int32_t position,
                                    XMLReference* out = nullptr) = 0;
    virtual ErrorCode MoveElement(const XMLReference& element, const XMLReference& parent, std::int32_t position) = 0;
    // Its children move up to its parent; a text element's markers go.
    virtual ErrorCode DeleteElement(const XMLReference& element, bool flag = true) = 0;
};

class IXMLAttributeCommands : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kXMLAttributeCmdsIID;
    virtual ErrorCode CreateAttribute(const XMLReference& element, const WideString& name, const WideString& value) = 0;
    virtual ErrorCode SetAttributeValue(const XMLReference& element, const WideString& name, const WideString& value) = 0;
    virtual ErrorCode DeleteAttribute(const XMLReference& element, const WideString& name) = 0;
};

}  // namespace host
