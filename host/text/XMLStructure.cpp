// The XML structure: elements, tags, the document's root and tag list,
// reference data, the XML utilities and the XML commands.
#include "host/text/XML.h"
#include "host/text/Text.h"

#include "host/BossImpl.h"
#include "host/Commands.h"
#include "host/FactoryList.h"
#include "host/ImplIDs.h"
#include "host/LayoutCmds.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/text/TextStream.h"

#include <algorithm>
#include <map>
#include <optional>

namespace host {

// Keeps a document's XML structure as objects that name one another by UID, and changes it through
// commands. The command interfaces fill an XMLCmdSpec, processXML moves it into a new command, and
// XMLCmd::Do passes it to runXML, which works on the elements, tags and tag list. An element's
// parent and its parent's child list are separate records, so code that links elements has to
// change both. A text element does not store its indices; they are read from the anchors of its
// story. Hooks registered at the end give documents their structure and copied page items their
// own elements.
IIDXMLElement* XMLReference::Instantiate() const {
    if (!IsValid()) return nullptr;
    return static_cast<IIDXMLElement*>(fDataBase->Instantiate(fUID, kXMLElementIID));
}

namespace text {
namespace {

// The interface type alone picks the ID to ask for. Callers test the result to learn whether the
// object is there and is of the expected kind, as runXML does for parents and tags.
template <class I>
InterfacePtr<I> get(IDataBase* db, UID uid) {
    return InterfacePtr<I>(UIDRef(db, uid), I::kDefaultIID);
}

// One function serves both directions, so that ReadWrite can list its fields once for loading and
// saving.
void xferWide(IPMStream& s, WideString& w) {
    if (!s.IsReading()) {
        // Written from the string itself: a snapshot before each change
        // writes every attribute, and a copy of each cost more than the rest.
        WriteText(s, w.Units());
        return;
    }
    // Reading fills a plain string first and then moves it into `w`, replacing whatever `w` held.
    std::u16string units;
    XferText(s, units);
    w = WideString(std::move(units));
}

// One attribute set on an element; its former value, none when it was
// added (at the end, where a redo adds it again).
class AttributeEdit : public Journal::Edit {
public:
    // A missing former value differs from an empty one. If an attribute went from empty to "a",
    // undo sets it to empty again; if "a" was added, undo removes the attribute.
    AttributeEdit(const WideString& name, std::optional<WideString> former, const WideString& value)
        : fName(name), fFormer(std::move(former)), fValue(value) {}
    void Undo(IDataBase* db, UID uid) override {
        if (auto e = get<IIDXMLElement>(db, uid)) {
            if (fFormer)
                e->SetAttribute(fName, *fFormer);
            else
                e->RemoveAttribute(fName);
        }
    }
    void Redo(IDataBase* db, UID uid) override {
        if (auto e = get<IIDXMLElement>(db, uid)) e->SetAttribute(fName, fValue);
    }

private:
    WideString fName;
    std::optional<WideString> fFormer;
    WideString fValue;
};

// A child put into an element's list at one place, or taken out of it.
class ChildEdit : public Journal::Edit {
public:
    // The index is where the child stands after an insertion or stood before a removal, so one
    // number serves both directions. Taking C out of A, B, C, D records 2, and undo puts it back
    // at 2.
    ChildEdit(UID child, std::size_t index, bool inserted) : fChild(child), fIndex(index), fInserted(inserted) {}
    void Undo(IDataBase* db, UID uid) override { apply(db, uid, !fInserted); }
    void Redo(IDataBase* db, UID uid) override { apply(db, uid, fInserted); }

private:
    // Defined after XMLElementImpl, because it calls PutChild, which is on that class and not on
    // the interface.
    void apply(IDataBase* db, UID uid, bool insert) const;
    UID fChild;
    std::size_t fIndex;
    bool fInserted;
};

// An element's parent changed.
class ParentEdit : public Journal::Edit {
public:
    // Covers the element's own parent field and nothing else. The child lists of the old and new
    // parent belong to other objects and are journaled there as ChildEdits.
    ParentEdit(UID former, UID parent) : fFormer(former), fParent(parent) {}
    void Undo(IDataBase* db, UID uid) override {
        if (auto e = get<IIDXMLElement>(db, uid)) e->SetParent(fFormer);
    }
    void Redo(IDataBase* db, UID uid) override {
        if (auto e = get<IIDXMLElement>(db, uid)) e->SetParent(fParent);
    }

private:
    UID fFormer, fParent;
};

// One element: its tag, ordered attributes, parent, ordered children and content. SetParent and
// InsertChild do not call each other, so a caller that links an element must call both, and must
// take it out of its former parent's list first. Setters announce the change before they touch a
// field, so that the former state can still be recorded.
class XMLElementImpl : public CPMUnknown<IIDXMLElement> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetTagUID() const override { return fTag; }
    // The name is read from the tag object at each call and is not kept in the element, so
    // elements that share a tag show the same name. It is empty when the tag cannot be found.
    WideString GetTagString() const override {
        auto tag = get<IXMLTag>(db(), fTag);
        return tag ? tag->GetTagName() : WideString();
    }
    int GetAttributeCount() const override { return static_cast<int>(fAttrs.size()); }
    WideString GetAttributeNameAt(int i) const override { return inRange(i) ? fAttrs[static_cast<std::size_t>(i)].first : WideString(); }
    WideString GetAttributeValueAt(int i) const override { return inRange(i) ? fAttrs[static_cast<std::size_t>(i)].second : WideString(); }
    bool HasAttribute(const WideString& name) const override { return find(name) >= 0; }
    // A missing attribute and one with an empty value both give an empty text; HasAttribute tells
    // them apart.
    WideString GetAttributeValue(const WideString& name) const override {
        const int i = find(name);
        return i >= 0 ? fAttrs[static_cast<std::size_t>(i)].second : WideString();
    }
    int GetChildCount() const override { return static_cast<int>(fChildren.size()); }
    XMLReference GetNthChild(int i) const override {
        return i >= 0 && i < GetChildCount() ? XMLReference(db(), fChildren[static_cast<std::size_t>(i)]) : XMLReference();
    }
    int GetChildIndex(UID child) const override {
        auto it = std::find(fChildren.begin(), fChildren.end(), child);
        return it == fChildren.end() ? -1 : static_cast<int>(it - fChildren.begin());
    }
    XMLReference GetParent() const override { return fParent.IsValid() ? XMLReference(db(), fParent) : XMLReference(); }
    XMLReference GetXMLReference() const override { return {db(), fBoss->fUID}; }
    XMLContent GetContent() const override { return fContent; }
    UIDRef GetContentReference() const override {
        return fContent.item.IsValid() ? UIDRef(db(), fContent.item) : UIDRef::gNull;
    }
    void SetTag(UID tag) override { change(this, fTag, tag); }
    void SetAttribute(const WideString& name, const WideString& value) override {
        // The index is found once and used for the comparison, the edit and the assignment.
        // Setting the value that is already there returns early and leaves no edit behind.
        const int i = find(name);
        if (i >= 0 && fAttrs[static_cast<std::size_t>(i)].second == value) return;
        // Journaled as the one attribute's edit: copying the whole element
        // before each attribute cost more than the attribute.
        PreDirtyImplementationWith(fBoss, this, [&] {
            // The former value is taken from the list, so this call has to stand before the
            // assignment below; after it, undo would restore the new value.
            return Journal::MakeEdit<AttributeEdit>(
                name, i >= 0 ? std::optional<WideString>(fAttrs[static_cast<std::size_t>(i)].second) : std::nullopt,
                value);
        });
        if (i >= 0) {
            fAttrs[static_cast<std::size_t>(i)].second = value;
        } else {
            // Elements mostly get a few attributes, one at a time.
            if (fAttrs.capacity() == 0) fAttrs.reserve(4);
            fAttrs.emplace_back(name, value);
        }
    }
    void RemoveAttribute(const WideString& name) override {
        const int i = find(name);
        if (i < 0) return;
        // An AttributeEdit would not do here: its way of putting a removed attribute back is
        // SetAttribute, which adds at the end, and the attribute would lose its place in the
        // order.
        PreDirty();
        fAttrs.erase(fAttrs.begin() + i);
    }
    // The parent and the children are journaled as edits too: an element
    // moved cost a copy of its attributes and of both parents' children.
    void SetParent(UID parent) override {
        // Changes this side of the link alone. The caller also updates the child lists, as the
        // move command does with RemoveChild and InsertChild.
        if (fParent == parent) return;
        PreDirtyImplementationWith(fBoss, this, [&] { return Journal::MakeEdit<ParentEdit>(fParent, parent); });
        fParent = parent;
    }
    void InsertChild(UID child, int position) override {
        // A negative position or one past the end means last. With three children, -1, 3 and 7 all
        // give index 3, while 1 puts the child before the second. The edit below needs this
        // resolved index, since undo looks for the child at exactly that place.
        const std::size_t index = position < 0 || position > GetChildCount() ? fChildren.size() : static_cast<std::size_t>(position);
        PreDirtyImplementationWith(fBoss, this, [&] { return Journal::MakeEdit<ChildEdit>(child, index, true); });
        if (fChildren.capacity() == 0) fChildren.reserve(4);  // as attributes: a few, one at a time
        fChildren.insert(fChildren.begin() + static_cast<std::ptrdiff_t>(index), child);
    }
    void RemoveChild(UID child) override {
        const auto it = std::find(fChildren.begin(), fChildren.end(), child);
        if (it == fChildren.end()) return;
        // A child listed twice (a damaged file) goes everywhere at once: the
        // whole list is kept for that.
        if (std::find(it + 1, fChildren.end(), child) != fChildren.end()) {
            removeChild(this, fChildren, child);
            return;
        }
        // The place is worked out before the erase, because the edit must know where undo has to
        // put the child back.
        const auto index = static_cast<std::size_t>(it - fChildren.begin());
        PreDirtyImplementationWith(fBoss, this, [&] { return Journal::MakeEdit<ChildEdit>(child, index, false); });
        fChildren.erase(fChildren.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // A journaled child edit taken back or made again.
    void PutChild(UID child, std::size_t index, bool insert) {
        PreDirtyImplementation(fBoss, this);  // while restoring: counts the change, keeps nothing
        // Inserting at the size itself is allowed and appends. A removal first checks that the
        // expected child stands at the index; when the list does not fit the edit, it is left as
        // it is rather than losing another child.
        if (insert && index <= fChildren.size())
            fChildren.insert(fChildren.begin() + static_cast<std::ptrdiff_t>(index), child);
        else if (!insert && index < fChildren.size() && fChildren[index] == child)
            fChildren.erase(fChildren.begin() + static_cast<std::ptrdiff_t>(index));
    }
    void SetContent(const XMLContent& content) override { change(this, fContent, content); }
    // The order of these calls is the stored form of an element. Reading and writing run through
    // the same lines, so a field that is added or moved changes both and no longer fits data
    // stored before.
    void ReadWrite(IPMStream& s, ImplementationID) override {
        s.XferID(fTag);
        std::int32_t n = static_cast<std::int32_t>(fAttrs.size());
        s.XferCount(n, 2 * 4);  // two texts' lengths
        // When reading, the list first gets `n` empty pairs, which the loop below then fills in
        // place; when writing, the same loop walks the pairs that are there.
        if (s.IsReading()) fAttrs.assign(static_cast<std::size_t>(n), {});
        for (auto& [name, value] : fAttrs) {
            xferWide(s, name);
            xferWide(s, value);
        }
        s.XferID(fParent);
        s.XferUIDs(fChildren);
        // The enumeration travels as a plain 32-bit number. On writing, the assignment back puts
        // the same value in again.
        std::int32_t kind = fContent.kind;
        s.XferInt32(kind);
        fContent.kind = static_cast<XMLContentKind>(kind);
        s.XferID(fContent.item);
    }

private:
    IDataBase* db() const { return fBoss->fDataBase; }
    bool inRange(int i) const { return i >= 0 && i < GetAttributeCount(); }
    // Compares names exactly and returns the first match, or -1. The setters rely on it to keep
    // names unique: SetAttribute adds a pair only after this found none.
    int find(const WideString& name) const {
        for (std::size_t i = 0; i < fAttrs.size(); ++i)
            if (fAttrs[i].first == name) return static_cast<int>(i);
        return -1;
    }
    UID fTag;
    std::vector<std::pair<WideString, WideString>> fAttrs;
    UID fParent;
    std::vector<UID> fChildren;
    XMLContent fContent;
};

// Undo and redo arrive with a UID, so the element is looked up afresh. If it is gone, or is
// another implementation without PutChild, nothing happens.
void ChildEdit::apply(IDataBase* db, UID uid, bool insert) const {
    auto e = get<IIDXMLElement>(db, uid);
    if (auto* impl = dynamic_cast<XMLElementImpl*>(e.get())) impl->PutChild(fChild, fIndex, insert);
}

class XMLTagImpl : public CPMUnknown<IXMLTag> {
public:
    using CPMUnknown::CPMUnknown;
    WideString GetTagName() const override { return fName; }
    UID GetColor() const override { return fColor; }
    void Set(const WideString& name, UID color) override {
        PreDirty();
        fName = name;
        fColor = color;
    }
    void ReadWrite(IPMStream& s, ImplementationID) override {
        xferWide(s, fName);
        s.XferID(fColor);
    }

private:
    WideString fName;
    UID fColor;
};

class XMLTagListImpl : public CPMUnknown<IXMLTagList> {
public:
    using CPMUnknown::CPMUnknown;
    int GetTagCount() const override { return static_cast<int>(fTags.size()); }
    UID GetNthTag(int i) const override { return i >= 0 && i < GetTagCount() ? fTags[static_cast<std::size_t>(i)] : kInvalidUID; }
    // Walks the list in order and looks up each tag object to compare its name. A listed UID whose
    // tag object cannot be found is passed over, and the first match wins.
    UID GetTag(const WideString& name) const override {
        for (UID t : fTags)
            if (auto tag = get<IXMLTag>(fBoss->fDataBase, t); tag && tag->GetTagName() == name) return t;
        return kInvalidUID;
    }
    // Does not look for a tag of the same name. Both callers here, runXML and FindOrCreateTag,
    // call GetTag first, and that is what keeps names unique in the list.
    void AddTag(UID tag) override {
        PreDirty();
        fTags.push_back(tag);
    }
    void ReadWrite(IPMStream& s, ImplementationID) override { s.XferUIDs(fTags); }

private:
    std::vector<UID> fTags;
};

class DocXMLImpl : public CPMUnknown<IDocXML> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetRootElement() const override { return fRoot; }
    UID GetTagList() const override { return fTagList; }
    // Replaces both UIDs at once, so a caller that wants to change one must pass the other again,
    // as makeStructure does with the list.
    void Set(UID root, UID tagList) override {
        PreDirty();
        fRoot = root;
        fTagList = tagList;
    }
    void ReadWrite(IPMStream& s, ImplementationID) override {
        s.XferID(fRoot);
        s.XferID(fTagList);
    }

private:
    UID fRoot, fTagList;
};

// A page item's element, kept with the item.
class ItemXMLReferenceImpl : public CPMUnknown<IXMLReferenceData> {
public:
    using CPMUnknown::CPMUnknown;
    // Just the UID is stored, and the database is taken from the item. An item can therefore refer
    // only to an element of its own database.
    XMLReference GetReference() const override {
        return fElement.IsValid() ? XMLReference(fBoss->fDataBase, fElement) : XMLReference();
    }
    void SetReference(const XMLReference& e) override {
        // Compares and keeps the UID alone; the database in the reference is ignored. A default
        // reference clears the item's element.
        if (e.fUID == fElement) return;
        PreDirty();
        fElement = e.fUID;
    }
    void ReadWrite(IPMStream& s, ImplementationID) override { s.XferID(fElement); }

private:
    UID fElement;
};

// A story's element, kept with the story's own state.
class StoryXMLReferenceImpl : public CPMUnknown<IXMLReferenceData> {
public:
    using CPMUnknown::CPMUnknown;
    // This class has no field of its own: the UID lives in the story's properties, and the answer
    // is the invalid reference if there is no story or no element.
    XMLReference GetReference() const override {
        auto* s = text::StoryOf(fBoss->fDataBase, fBoss->fUID);
        return s && s->Props().element.IsValid() ? XMLReference(fBoss->fDataBase, s->Props().element) : XMLReference();
    }
    void SetReference(const XMLReference& e) override {
        if (auto* s = text::StoryOf(fBoss->fDataBase, fBoss->fUID)) {
            // The properties are copied, changed in one field and set as a whole, so the story's
            // other properties keep their values.
            StoryProps p = s->Props();
            p.element = e.fUID;
            s->SetProps(p);
        }
    }
};

// The structure hangs on the database's root object. A null database gives an empty pointer, which
// lets rootOf and the utilities answer "none" without a test of their own.
InterfacePtr<IDocXML> docXML(IDataBase* db) {
    return db ? get<IDocXML>(db, db->GetRootUID()) : InterfacePtr<IDocXML>();
}

UID rootOf(IDataBase* db) {
    auto x = docXML(db);
    return x ? x->GetRootElement() : kInvalidUID;
}

// Makes an element and, if the parent is found, links both sides. With an invalid parent the
// element stays loose, which the document's root needs and which markText uses to link it later,
// once the markers are in the story.
UID newElement(IDataBase* db, UID tag, const XMLContent& content, UID parent, int position) {
    UID e = db->NewObject(kXMLElementBoss);
    auto elem = get<IIDXMLElement>(db, e);
    elem->SetTag(tag);
    elem->SetContent(content);
    if (auto p = get<IIDXMLElement>(db, parent)) {
        elem->SetParent(parent);
        p->InsertChild(e, position);
    }
    return e;
}

// A new document gets its root element "Root" and its tag list.
void makeStructure(IDataBase* db) {
    auto x = docXML(db);
    // A document that has a root already is left alone, so running this again does not make a
    // second structure.
    if (!x || x->GetRootElement().IsValid()) return;
    UID list = db->NewObject(kXMLTagListBoss);
    // The list is set before the root exists, because FindOrCreateTag finds the list through this
    // object. Without this step it would return no tag, and the root element would be made without
    // one.
    x->Set(kInvalidUID, list);
    UID rootTag = FindOrCreateTag(db, WideString(L"Root"));
    x->Set(newElement(db, rootTag, {}, kInvalidUID, -1), list);
}

// Gives the span of a text element or of a story's element. Elements for page items, without
// content, or with a missing marker give false, and then `first` and `last` stay untouched.
bool indices(IDataBase* db, UID element, std::int32_t* first, std::int32_t* last) {
    auto e = get<IIDXMLElement>(db, element);
    if (!e) return false;
    const XMLContent c = e->GetContent();
    auto* story = text::StoryOf(db, c.item);
    if (!story) return false;
    std::int32_t f = 0, l = 0;
    if (c.kind == kXMLTextRange) {
        // The two markers are found by the element's UID among the story's anchors, the start with
        // false and the end with true. A negative index means that the marker is not there.
        f = story->GetAnchorIndex(element, false);
        l = story->GetAnchorIndex(element, true);
        if (f < 0 || l < 0) return false;
    } else if (c.kind == kXMLContentItem) {
        // A story's element has no markers and spans the whole text: a story of length 10 gives 0
        // and 9.
        l = story->TotalLength() - 1;
    } else {
        return false;
    }
    if (first) *first = f;
    if (last) *last = l;
    return true;
}

// ---- XML commands ----

struct XMLCmdSpec {
    // One description serves the six command classes, and each branch of runXML reads just the
    // fields it needs.
    XMLReference element, parent;
    WideString name, value;
    // The element's tag, except when a tag is being created: then it carries the new tag's colour.
    UID tag;
    UIDRef target;  // the story of a mark, the content of an element, the tag list of a tag
    // The default start of -1 has a meaning: runXML marks text when start is 0 or more and
    // otherwise makes an element for a content item. A position of -1 means last.
    std::int32_t start = -1, end = -1, position = -1;
    bool flag = true;
};
using IXMLCmdData = IValueData<XMLCmdSpec, kXMLCmdDataIID.value>;

// Holds the command's input. It is not stored and its changes are not announced, unlike those of
// the document's own objects.
class XMLCmdData : public CPMUnknown<IXMLCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    const XMLCmdSpec& Get() const override { return fValue; }
    XMLCmdSpec& Edit() override { return fValue; }
    void Set(const XMLCmdSpec& v) override { fValue = v; }

private:
    XMLCmdSpec fValue;
};

// Sets the global error and returns false, so that a check can fail in one return statement.
// XMLCmd::Do ignores the returned value, so a branch that returned false without this call would
// fail unnoticed.
bool failXML(ErrorCode code, const char* why) {
    PMString text(why, PMString::kDontTranslateDuringCall);
    ErrorUtils::PMSetGlobalErrorCode(code, &text);
    return false;
}

// The children of `parent` that a new element with markers at `start` and
// `end` takes (its markers already in), and its place among the rest, from
// every child's markers.
void childrenByScan(IDataBase* db, const IIDXMLElement& p, std::int32_t start, std::int32_t end,
                    std::vector<UID>& inside, int& position) {
    // The child count stands for "no following child found yet"; the loop tests for it so that
    // only the first one sets the place.
    position = p.GetChildCount();
    // childrenByMarkers may have collected some children before it gave up, so the list starts
    // empty again.
    inside.clear();
    for (int i = 0; i < p.GetChildCount(); ++i) {
        std::int32_t f = 0, l = 0;
        UID child = p.GetNthChild(i).fUID;
        if (!indices(db, child, &f, &l) || get<IIDXMLElement>(db, child)->GetContent().kind != kXMLTextRange) continue;
        // The new end marker stands at end + 1. With start 5 and end 11 the new markers are at 5
        // and 12: a child at 6 to 10 goes inside, one at 1 to 3 stays where it is, and the first
        // one that starts after 12 gives the place.
        if (f > start && l < end + 1)
            inside.push_back(child);
        else if (f > start && position == p.GetChildCount())
            position = i;
    }
}

// The same from the story's markers alone: the elements starting between
// the new markers whose parent is `parent`, and the next one after them.
// Children stand in their markers' order, so both answers agree; false
// where the structure does not show that (the scan answers then).
bool childrenByMarkers(IDataBase* db, const StoryImpl& story, UID parent, const IIDXMLElement& p, std::int32_t start,
                       std::int32_t end, std::vector<UID>& inside, int& position) {
    // Here `end` is the index of the new end marker itself, so markText passes spec.end + 1, while
    // childrenByScan gets spec.end and adds the 1 on its own.
    const auto& anchors = story.Anchors();
    const UID storyUID = story.GetBoss()->fUID;
    // True for a direct child of `parent` that is a text range of this very story. Deeper elements
    // fail the test, and in the first loop they are passed over, since they move along with the
    // child that holds them.
    auto childHere = [&](UID element) {
        auto c = get<IIDXMLElement>(db, element);
        return c && c->GetParent().fUID == parent && c->GetContent().kind == kXMLTextRange &&
               c->GetContent().item == storyUID;
    };
    // Starts one past the new start marker, so that the new element does not meet itself.
    std::size_t i = story.FirstAnchorAt(start + 1);
    for (; i < anchors.size() && anchors[i].index < end; ++i) {
        const Anchor& a = anchors[i];
        if (a.kind != kElementStart || !childHere(a.object)) continue;
        // The structure and the markers must agree: the child is in its parent's list, and its end
        // marker also lies before the new one. Otherwise the full scan decides.
        if (p.GetChildIndex(a.object) < 0 || story.GetAnchorIndex(a.object, true) >= end) return false;
        inside.push_back(a.object);
    }
    position = p.GetChildCount();
    for (; i < anchors.size(); ++i) {
        const Anchor& a = anchors[i];
        // The parent closes before another element starts, so no sibling follows and the new
        // element goes last.
        if (a.kind == kElementEnd && a.object == parent) break;
        if (a.kind != kElementStart) continue;
        // Elements nest, so the next one to start before the parent closes should be a direct
        // child. If it is not, the markers do not show the place.
        if (!childHere(a.object)) return false;
        position = p.GetChildIndex(a.object);
        if (position < 0) return false;
        break;
    }
    return true;
}

// Runs the checks on the story, range, nesting, tag and parent first, then inserts the markers,
// and last rearranges the children. The order matters: the child search works with indices that
// already count the two new markers.
bool markText(ICommand& cmd, const XMLCmdSpec& spec) {
    IDataBase* db = spec.target.GetDataBase();
    auto* story = StoryOf(spec.target);
    if (!story) return failXML(kInvalidArgument, "not a story");
    const std::int32_t total = story->TotalLength();
    // An empty range is allowed, and `end` may be at most the last index. The story's last
    // character thus stays outside the marked range.
    if (spec.start < 0 || spec.end < spec.start || spec.end > total - 1) return failXML(kInvalidArgument, "range outside the story");
    // Both places get a character inserted, so both are checked before either changes; a refusal
    // at the second would otherwise leave half an element.
    for (std::int32_t at : {spec.start, spec.end})
        if (const char* why = CheckTableEdit(*story, at, 0, u"\uFEFF")) return failXML(kInvalidArgument, why);
    // Elements nest: the range holds both markers of an element or neither.
    std::map<UID, int> markersInside;
    const auto& anchors = story->Anchors();
    // Counts the markers from start up to but not including end. For the range 3 to 8, an element
    // with markers at 5 and 10 is counted once and refused, while one at 4 and 7 is counted twice
    // and may go inside.
    for (std::size_t i = story->FirstAnchorAt(spec.start); i < anchors.size() && anchors[i].index < spec.end; ++i)
        if (anchors[i].kind == kElementStart || anchors[i].kind == kElementEnd) ++markersInside[anchors[i].object];
    for (const auto& [element, count] : markersInside)
        if (count == 1) return failXML(kInvalidArgument, "the range crosses an element");
    // A valid tag UID wins over the name. With a name, a tag that does not exist yet is made here.
    UID tag = spec.tag.IsValid() ? spec.tag : FindOrCreateTag(db, spec.name);
    if (!get<IXMLTag>(db, tag)) return failXML(kInvalidArgument, "no such tag");
    // Made before the parent is chosen, because it is the parent when no other element is open at
    // the start of the range.
    UID storyElement = EnsureStoryElement(db, story->GetBoss()->fUID);
    // The innermost element around the range, unless a parent was given.
    UID parent = spec.parent.IsValid() ? spec.parent.fUID : kInvalidUID;
    if (!parent.IsValid()) {
        // No element crosses the range: the one open at its start holds it.
        const UID open = story->InnermostElementBefore(spec.start);
        parent = open.IsValid() ? open : storyElement;
    } else {
        std::int32_t f = 0, l = 0;
        auto p = get<IIDXMLElement>(db, parent);
        if (!p) return failXML(kInvalidArgument, "no such parent element");
        // The story's own element holds any range of the story and has no markers to compare.
        // Another parent must have the range between its markers: with markers at 2 and 9, start
        // can be 3 at the lowest and end 9 at the highest, as the new end marker then goes in
        // before the one at 9.
        if (parent != storyElement && !(indices(db, parent, &f, &l) && p->GetContent().item == story->GetBoss()->fUID &&
                                        f < spec.start && spec.end <= l))
            return failXML(kInvalidArgument, "the parent does not hold the range");
    }
    // The element comes before its markers, since their anchors carry its UID. It gets no parent
    // yet, so the parent's child list does not contain it during the search below.
    UID e = newElement(db, tag, {kXMLTextRange, story->GetBoss()->fUID}, kInvalidUID, -1);
    const std::u16string marker(1, kTextChar_ZeroSpaceNoBreak);
    // The end marker goes in first, so that `start` still holds for the second insertion. For the
    // range 5 to 11 it enters at 11, and the start marker at 5 then pushes it to 12.
    story->Replace(spec.end, 0, Piece{marker, {}, {}, {{0, e, kElementEnd}}});
    story->Replace(spec.start, 0, Piece{marker, {}, {}, {{0, e, kElementStart}}});
    // Its place among the parent's children, and the elements it now holds.
    auto p = get<IIDXMLElement>(db, parent);
    int position = p->GetChildCount();
    std::vector<UID> inside;
    if (!childrenByMarkers(db, *story, parent, *p, spec.start, spec.end + 1, inside, position))
        childrenByScan(db, *p, spec.start, spec.end, inside, position);
    auto elem = get<IIDXMLElement>(db, e);
    for (UID child : inside) {
        // Taking out a child that stands before the target moves the target down by one. From A,
        // B, C, D with B and C going inside and the place at D, position goes from 3 to 2 to 1,
        // which leaves A, the new element and D.
        if (p->GetChildIndex(child) < position) --position;
        p->RemoveChild(child);
        // Added last each time, so the children keep the order in which they were found. The next
        // line changes the other side of the link.
        elem->InsertChild(child, -1);
        get<IIDXMLElement>(db, child)->SetParent(e);
    }
    elem->SetParent(parent);
    p->InsertChild(e, position);
    // The result for the caller: create() reads the new element from the command's item list after
    // it has run.
    cmd.ItemList() = UIDList(db, {e});
    return true;
}

// Walks up the parents from `of`, starting with `of` itself, so an element counts as its own
// ancestor. That also refuses a move of an element directly into itself.
bool isAncestor(IDataBase* db, UID maybe, UID of) {
    for (UID u = of; u.IsValid();) {
        if (u == maybe) return true;
        auto e = get<IIDXMLElement>(db, u);
        u = e ? e->GetParent().fUID : kInvalidUID;
    }
    return false;
}

// Picks the work by the command's class. The two creating classes come first because they have no
// element yet; the remaining ones share the lookup of spec.element after them.
bool runXML(ICommand& cmd, ClassID cls, const XMLCmdSpec& spec) {
    if (cls == kCreateXMLTagCmdBoss) {
        IDataBase* db = spec.target.GetDataBase();
        auto list = get<IXMLTagList>(db, spec.target.GetUID());
        if (!list) return failXML(kInvalidArgument, "no tag list");
        if (spec.name.empty()) return failXML(kInvalidArgument, "a tag needs a name");
        // A name that exists already is no error: the command returns the existing tag and leaves
        // its colour as it was.
        UID tag = list->GetTag(spec.name);
        if (!tag.IsValid()) {
            tag = db->NewObject(kXMLTagBoss);
            get<IXMLTag>(db, tag)->Set(spec.name, spec.tag);
            list->AddTag(tag);
        }
        cmd.ItemList() = UIDList(db, {tag});
        return true;
    }
    if (cls == kCreateXMLElementCmdBoss) {
        // A start of 0 or more means a range of text; the rest of this branch makes an element for
        // a content item or for nothing.
        if (spec.start >= 0) return markText(cmd, spec);
        IDataBase* db = spec.parent.fDataBase;
        auto parent = get<IIDXMLElement>(db, spec.parent.fUID);
        if (!parent) return failXML(kInvalidArgument, "no such parent element");
        UID tag = spec.tag.IsValid() ? spec.tag : FindOrCreateTag(db, spec.name);
        if (!get<IXMLTag>(db, tag)) return failXML(kInvalidArgument, "no such tag");
        XMLContent content;
        if (!spec.target.IsNull()) {
            InterfacePtr<IXMLReferenceData> ref(spec.target, kXMLReferenceDataIID);
            if (!ref) return failXML(kInvalidArgument, "the content cannot carry an element");
            // An item carries one reference. A second element for the same content would replace
            // it, and the first would still name an item that no longer refers back.
            if (ref->GetReference().IsValid()) return failXML(kInvalidArgument, "the content has an element already");
            content = {kXMLContentItem, spec.target.GetUID()};
        }
        UID e = newElement(db, tag, content, spec.parent.fUID, spec.position);
        // Closes the loop between the two: the element names its content, and the content now
        // names the element. This needs the new UID and so follows newElement.
        if (!spec.target.IsNull()) InterfacePtr<IXMLReferenceData>(spec.target, kXMLReferenceDataIID)->SetReference({db, e});
        cmd.ItemList() = UIDList(db, {e});
        return true;
    }
    IDataBase* db = spec.element.fDataBase;
    auto elem = get<IIDXMLElement>(db, spec.element.fUID);
    if (!elem) return failXML(kInvalidArgument, "no such element");
    if (cls == kMoveXMLElementCmdBoss) {
        auto parent = get<IIDXMLElement>(db, spec.parent.fUID);
        // Links are kept as bare UIDs, so parent and element must be in the same database.
        if (!parent || spec.parent.fDataBase != db) return failXML(kInvalidArgument, "no such parent element");
        // Such a move would make a ring cut off from the root, and a walk up the parents, like the
        // one in isAncestor, would not end.
        if (isAncestor(db, spec.element.fUID, spec.parent.fUID)) return failXML(kInvalidArgument, "an element cannot go below itself");
        if (elem->GetContent().kind == kXMLTextRange) return failXML(kInvalidArgument, "a text element stays in its story's structure");
        // The element leaves its old place before it enters the new one, so the position counts
        // the list without it. Moving A to 2 within A, B, C first leaves B, C and then gives B, C,
        // A.
        if (auto old = get<IIDXMLElement>(db, elem->GetParent().fUID)) old->RemoveChild(spec.element.fUID);
        parent->InsertChild(spec.element.fUID, spec.position);
        elem->SetParent(spec.parent.fUID);
        return true;
    }
    if (cls == kDeleteXMLElementCmdBoss) {
        // rootOf, and with it new story elements and items copied from another document, needs the
        // root as a parent to hang on.
        if (spec.element.fUID == rootOf(db)) return failXML(kInvalidArgument, "the root element stays");
        RemoveElement(db, spec.element.fUID, true);
        return true;
    }
    if (cls == kSetXMLAttributeCmdBoss) {
        if (spec.name.empty()) return failXML(kInvalidArgument, "an attribute needs a name");
        elem->SetAttribute(spec.name, spec.value);
        return true;
    }
    if (cls == kDeleteXMLAttributeCmdBoss) {
        // RemoveAttribute does nothing for a missing name, so the command has to test for it to
        // report the failure.
        if (!elem->HasAttribute(spec.name)) return failXML(kInvalidArgument, "no such attribute");
        elem->RemoveAttribute(spec.name);
        return true;
    }
    return failXML(kFailure, "unknown XML command");
}

class XMLCmd : public Command {
public:
    using Command::Command;
    // The same implementation serves the six XML command classes; the class of the command object
    // tells runXML which work to do.
    void Do() override {
        InterfacePtr<IXMLCmdData> data(this, kXMLCmdDataIID);
        if (!data) {
            failXML(kInvalidArgument, "no command data");
            return;
        }
        runXML(*this, GetClass(this), data->Get());
    }
};

// The command description moves into the command's data: its names and values are not
// copied once more for each command.
ErrorCode processXML(ClassID cls, XMLCmdSpec&& spec, UIDList* out = nullptr) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    if (!cmd) {
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
        return kFailure;
    }
    InterfacePtr<IXMLCmdData>(cmd.get(), kXMLCmdDataIID)->Edit() = std::move(spec);
    const ErrorCode code = CmdUtils::ProcessCommand(cmd.get());
    // Copied after a failure as well, so callers look at the code before they use the list.
    if (out) *out = cmd->GetItemList();
    return code;
}

XMLReference firstOut(const UIDList& list) {
    return list.IsEmpty() ? XMLReference() : XMLReference(list.GetDataBase(), list[0]);
}

// ---- utilities ----

class XMLUtilsImpl : public CPMUnknown<IXMLUtils> {
public:
    using CPMUnknown::CPMUnknown;
    XMLReference GetRootElement(IDataBase* db) const override {
        UID root = rootOf(db);
        return root.IsValid() ? XMLReference(db, root) : XMLReference();
    }
    // The caller gets a reference to release, or null for a document without a root, since an
    // invalid reference instantiates to null.
    IIDXMLElement* QueryRootElement(IDataBase* db) const override { return GetRootElement(db).Instantiate(); }
    UIDRef GetTagList(IDataBase* db) const override {
        auto x = docXML(db);
        return x && x->GetTagList().IsValid() ? UIDRef(db, x->GetTagList()) : UIDRef::gNull;
    }
    IXMLTagList* QueryTagList(IDataBase* db) const override {
        UIDRef list = GetTagList(db);
        return list.IsNull() ? nullptr : static_cast<IXMLTagList*>(Instantiate(list, kXMLTagListIID));
    }
    // A text frame's element is its story's, unless the frame carries one of
    // its own.
    IXMLReferenceData* QueryXMLReferenceData(const UIDRef& object) const override {
        // The caller receives one counted reference, so the pointer that is not returned has to be
        // released on the way out.
        auto* own = static_cast<IXMLReferenceData*>(Instantiate(object, kXMLReferenceDataIID));
        if (own && own->GetReference().IsValid()) return own;
        const UIDRef story = TextUtils::GetStoryOf(object);
        auto* ofStory = story.IsNull() ? nullptr
                                       : static_cast<IXMLReferenceData*>(Instantiate(story, kXMLReferenceDataIID));
        // The story has no element to offer, so the object's own reference data goes back even
        // though it is empty; a caller can still set an element on it. It is null when the object
        // has none.
        if (!ofStory || !ofStory->GetReference().IsValid()) {
            if (ofStory) ofStory->Release();
            return own;
        }
        if (own) own->Release();
        return ofStory;
    }
    IXMLReferenceData* QueryXMLReferenceData(const IPMUnknown* textModel, std::int32_t) const override {
        return textModel ? static_cast<IXMLReferenceData*>(textModel->QueryInterface(kXMLReferenceDataIID)) : nullptr;
    }
    bool GetElementIndices(const XMLReference& element, std::int32_t* first, std::int32_t* last) const override {
        return indices(element.fDataBase, element.fUID, first, last);
    }
    XMLReference GetElementAt(const UIDRef& storyRef, std::int32_t index) const override {
        auto* story = StoryOf(storyRef);
        if (!story) return {};
        // On an element's start marker, that element is the innermost.
        const auto& anchors = story->Anchors();
        // The binary search needs the anchors sorted by index. With an element's markers at 3 and
        // 8, index 3 is answered here by its start marker, and index 5 by the search for the
        // innermost open element below.
        const auto at = std::lower_bound(anchors.begin(), anchors.end(), index,
                                         [](const Anchor& a, std::int32_t i) { return a.index < i; });
        if (at != anchors.end() && at->index == index && at->kind == kElementStart)
            return {storyRef.GetDataBase(), at->object};
        if (const UID open = story->InnermostElementBefore(index); open.IsValid())
            return {storyRef.GetDataBase(), open};
        UID e = story->Props().element;
        return e.IsValid() ? XMLReference(storyRef.GetDataBase(), e) : XMLReference();
    }
};

class XMLElementCmdsImpl : public CPMUnknown<IXMLElementCommands> {
public:
    using CPMUnknown::CPMUnknown;
    ErrorCode CreateTag(const UIDRef& tagList, const WideString& name, UID color, UID* out) override {
        XMLCmdSpec spec;
        spec.target = tagList;
        spec.name = name;
        // For this command the tag field carries the colour, as runXML expects.
        spec.tag = color;
        UIDList made;
        ErrorCode code = processXML(kCreateXMLTagCmdBoss, std::move(spec), &made);
        // `out` is written on failure too, with the invalid UID, so the caller does not keep an
        // old value.
        if (out) *out = code == kSuccess && !made.IsEmpty() ? made[0] : kInvalidUID;
        return code;
    }
    ErrorCode CreateElement(const WideString& tagName, const UIDRef& story, std::int32_t start, std::int32_t end,
                            const XMLReference& parent, bool flag, XMLReference* out) override {
        // The invalid tag UID makes markText look the tag up by its name.
        return mark(kInvalidUID, tagName, story, start, end, parent, flag, out);
    }
    ErrorCode CreateElement(UID tag, const UIDRef& story, std::int32_t start, std::int32_t end, const XMLReference& parent,
                            bool flag, XMLReference* out) override {
        return mark(tag, WideString(), story, start, end, parent, flag, out);
    }
    ErrorCode CreateElement(UID tag, const UIDRef& content, const XMLReference& parent, std::int32_t position,
                            XMLReference* out) override {
        // Start keeps its default of -1, which leads runXML to the content branch. The parent must
        // be valid here, because that branch takes the database from it; there is no fallback to
        // an innermost element as there is for text.
        XMLCmdSpec spec;
        spec.tag = tag;
        spec.target = content;
        spec.parent = parent;
        spec.position = position;
        return create(std::move(spec), out);
    }
    ErrorCode MoveElement(const XMLReference& element, const XMLReference& parent, std::int32_t position) override {
        XMLCmdSpec spec;
        spec.element = element;
        spec.parent = parent;
        spec.position = position;
        return processXML(kMoveXMLElementCmdBoss, std::move(spec));
    }
    ErrorCode DeleteElement(const XMLReference& element, bool flag) override {
        XMLCmdSpec spec;
        spec.element = element;
        spec.flag = flag;
        return processXML(kDeleteXMLElementCmdBoss, std::move(spec));
    }

private:
    ErrorCode mark(UID tag, const WideString& name, const UIDRef& story, std::int32_t start, std::int32_t end,
                   const XMLReference& parent, bool flag, XMLReference* out) {
        XMLCmdSpec spec;
        spec.tag = tag;
        spec.name = name;
        spec.target = story;
        spec.start = start;
        spec.end = end;
        spec.parent = parent;
        spec.flag = flag;
        return create(std::move(spec), out);
    }
    static ErrorCode create(XMLCmdSpec&& spec, XMLReference* out) {
        UIDList made;
        const ErrorCode code = processXML(kCreateXMLElementCmdBoss, std::move(spec), &made);
        // The item list is read only after success; otherwise the caller gets the invalid
        // reference.
        if (out) *out = code == kSuccess ? firstOut(made) : XMLReference();
        return code;
    }
};

class XMLAttributeCmdsImpl : public CPMUnknown<IXMLAttributeCommands> {
public:
    using CPMUnknown::CPMUnknown;
    ErrorCode CreateAttribute(const XMLReference& e, const WideString& name, const WideString& value) override {
        // Creating and setting run the same command: creating an attribute that exists replaces
        // its value, and setting one that is missing adds it.
        return set(kSetXMLAttributeCmdBoss, e, name, value);
    }
    ErrorCode SetAttributeValue(const XMLReference& e, const WideString& name, const WideString& value) override {
        return set(kSetXMLAttributeCmdBoss, e, name, value);
    }
    ErrorCode DeleteAttribute(const XMLReference& e, const WideString& name) override {
        return set(kDeleteXMLAttributeCmdBoss, e, name, WideString());
    }

private:
    static ErrorCode set(ClassID cls, const XMLReference& e, const WideString& name, const WideString& value) {
        XMLCmdSpec spec;
        spec.element = e;
        spec.name = name;
        spec.value = value;
        return processXML(cls, std::move(spec));
    }
};

}  // namespace

// ---- shared with the text commands ----

UID FindOrCreateTag(IDataBase* db, const WideString& name) {
    auto x = docXML(db);
    auto list = x ? get<IXMLTagList>(db, x->GetTagList()) : InterfacePtr<IXMLTagList>();
    // Without a tag list or a name there is no tag to give, and callers test for the invalid UID.
    // The list test also covers a document whose structure has not been made.
    if (!list || name.empty()) return kInvalidUID;
    UID tag = list->GetTag(name);
    if (tag.IsValid()) return tag;
    tag = db->NewObject(kXMLTagBoss);
    // A tag made on the way to something else gets no colour; the command that creates tags passes
    // one.
    get<IXMLTag>(db, tag)->Set(name, kInvalidUID);
    list->AddTag(tag);
    return tag;
}

// Returns the story's element, and makes it as the last child of the root on first use. Later
// calls find it in the story's properties, so a story does not get a second one.
UID EnsureStoryElement(IDataBase* db, UID storyUID) {
    auto* story = text::StoryOf(db, storyUID);
    if (!story) return kInvalidUID;
    if (story->Props().element.IsValid()) return story->Props().element;
    UID e = newElement(db, FindOrCreateTag(db, WideString(L"Story")), {kXMLContentItem, storyUID}, rootOf(db), -1);
    // The element exists before the properties are set, since they store its UID. A copy with one
    // field changed leaves the rest of the story's properties alone.
    StoryProps p = story->Props();
    p.element = e;
    story->SetProps(p);
    return e;
}

// Takes an element out and keeps its children, which move up into its place. The links to parent,
// children and content are undone first and the object is deleted last. With `removeMarkers` false
// the story's text is not touched.
void RemoveElement(IDataBase* db, UID element, bool removeMarkers) {
    auto e = get<IIDXMLElement>(db, element);
    if (!e) return;
    const XMLContent content = e->GetContent();
    UID parent = e->GetParent().fUID;
    auto p = get<IIDXMLElement>(db, parent);
    int position = p ? p->GetChildIndex(element) : -1;
    for (int i = 0; i < e->GetChildCount(); ++i) {
        UID child = e->GetNthChild(i).fUID;
        if (auto c = get<IIDXMLElement>(db, child)) c->SetParent(parent);
        // The children go in before the element, which is still listed. If the parent holds A, E,
        // D and E holds B, C, they enter at 1 and 2 and give A, B, C, E, D; removing E below
        // leaves A, B, C, D. If the parent does not list the element, they go last.
        if (p) p->InsertChild(child, position >= 0 ? position++ : -1);
    }
    if (p) p->RemoveChild(element);
    if (auto* story = text::StoryOf(db, content.item)) {
        if (content.kind == kXMLTextRange && removeMarkers) {
            // Each marker's index is looked up just before its removal, and the end goes first, so
            // taking it out does not shift the start marker.
            const std::int32_t l = story->GetAnchorIndex(element, true);
            if (l >= 0) story->Replace(l, 1, {});
            const std::int32_t f = story->GetAnchorIndex(element, false);
            if (f >= 0) story->Replace(f, 1, {});
        } else if (content.kind == kXMLContentItem && story->Props().element == element) {
            // Cleared only if the story still names this element; one that names another keeps it.
            StoryProps props = story->Props();
            props.element = kInvalidUID;
            story->SetProps(props);
        }
    } else if (content.kind == kXMLContentItem) {
        // The content is not a story, so it may be a page item, which keeps its reference itself.
        // The same test guards against clearing another element's link.
        InterfacePtr<IXMLReferenceData> ref(UIDRef(db, content.item), kXMLReferenceDataIID);
        if (ref && ref->GetReference().fUID == element) ref->SetReference({});
    }
    db->DeleteObject(element);
}

void RepointTextElements(IDataBase* db, const std::vector<Anchor>& anchors, UID story) {
    // Start markers alone are enough: the end marker carries the same element, so each one is set
    // once. Its content then names the new story, where indices() looks for its markers.
    for (const auto& a : anchors)
        if (a.kind == kElementStart)
            if (auto e = get<IIDXMLElement>(db, a.object)) e->SetContent({kXMLTextRange, story});
}

namespace {

// A copied page item gets an element of its own, a copy of the original's
// tag and attributes: sharing one would let a change to either item's
// element (moving it, deleting it with the item) reach the other, and in
// another document the kept UID would name an unrelated object. Beside the
// original in one document, under the root in another.
void copyItemElements(IDataBase* src, IDataBase* dst, const std::map<UID, UID>& copies) {
    // Maps each original's UID in `src` to its copy's UID in `dst`; the two databases may be the
    // same.
    for (auto [from, to] : copies) {
        if (!LayoutUtils::IsPageItem(UIDRef(src, from))) continue;
        InterfacePtr<IXMLReferenceData> copyRef(UIDRef(dst, to), kXMLReferenceDataIID);
        InterfacePtr<IXMLReferenceData> originalRef(UIDRef(src, from), kXMLReferenceDataIID);
        if (!copyRef || !originalRef) continue;
        const UID element = originalRef->GetReference().fUID;
        auto original = get<IIDXMLElement>(src, element);
        // The original's element must also name this item as its content. If it does not, there is
        // nothing to copy, and a UID that came along with the copied item is cleared.
        if (!original || original->GetContent().kind != kXMLContentItem || original->GetContent().item != from) {
            if (copyRef->GetReference().IsValid()) copyRef->SetReference({});
            continue;
        }
        UID parent = rootOf(dst);
        int position = -1;
        if (src == dst && get<IIDXMLElement>(src, original->GetParent().fUID)) {
            parent = original->GetParent().fUID;
            // One past the original, so the copy follows it directly: an original at index 2 gets
            // its copy at 3.
            position = get<IIDXMLElement>(src, parent)->GetChildIndex(element) + 1;
        }
        // The tag is matched by name, because a tag's UID means nothing in another database.
        // Within one document this finds the original's own tag.
        const UID tag = FindOrCreateTag(dst, original->GetTagString());
        if (!parent.IsValid() || !tag.IsValid()) {
            copyRef->SetReference({});
            continue;
        }
        const UID e = newElement(dst, tag, {kXMLContentItem, to}, parent, position);
        auto made = get<IIDXMLElement>(dst, e);
        // Tag and attributes are copied but no children, since those elements stand for content of
        // their own.
        for (int i = 0; i < original->GetAttributeCount(); ++i)
            made->SetAttribute(original->GetAttributeNameAt(i), original->GetAttributeValueAt(i));
        copyRef->SetReference({dst, e});
    }
}

}  // namespace

using namespace textimpl;
// The five classes that read and write their own fields are registered as persistent. The story's
// reference data is not, because its UID is kept in the story's properties, and the commands,
// their data and the utilities hold no document state.
CREATE_PERSIST_PMINTERFACE(XMLElementImpl, kXMLElementImpl);
CREATE_PERSIST_PMINTERFACE(XMLTagImpl, kXMLTagImpl);
CREATE_PERSIST_PMINTERFACE(XMLTagListImpl, kXMLTagListImpl);
CREATE_PERSIST_PMINTERFACE(DocXMLImpl, kDocXMLImpl);
CREATE_PERSIST_PMINTERFACE(ItemXMLReferenceImpl, kItemXMLReferenceImpl);
CREATE_PMINTERFACE(StoryXMLReferenceImpl, kStoryXMLReferenceImpl);
CREATE_PMINTERFACE(XMLCmd, kXMLCmdImpl);
CREATE_PMINTERFACE(XMLCmdData, kXMLCmdDataImpl);
CREATE_PMINTERFACE(XMLUtilsImpl, kXMLUtilsImpl);
CREATE_PMINTERFACE(XMLElementCmdsImpl, kXMLElementCmdsImpl);
CREATE_PMINTERFACE(XMLAttributeCmdsImpl, kXMLAttributeCmdsImpl);

namespace {
InterfaceEntry xmlEntry(PMIID iid, std::uint32_t impl) { return {iid, ImplementationID(impl)}; }
// The six command classes share the same two implementations and differ in their class ID alone. A
// new XML command needs an entry here and a branch in runXML.
const BossRegistration sXMLClasses[] = {
    {kXMLElementBoss, "kXMLElementBoss", ClassID(), {xmlEntry(kXMLElementIID, kXMLElementImpl)}},
    {kXMLTagBoss, "kXMLTagBoss", ClassID(), {xmlEntry(kXMLTagIID, kXMLTagImpl)}},
    {kXMLTagListBoss, "kXMLTagListBoss", ClassID(), {xmlEntry(kXMLTagListIID, kXMLTagListImpl)}},
    {kCreateXMLTagCmdBoss, "kCreateXMLTagCmdBoss", ClassID(), {xmlEntry(kCommandIID, kXMLCmdImpl), xmlEntry(kXMLCmdDataIID, kXMLCmdDataImpl)}},
    {kCreateXMLElementCmdBoss, "kCreateXMLElementCmdBoss", ClassID(), {xmlEntry(kCommandIID, kXMLCmdImpl), xmlEntry(kXMLCmdDataIID, kXMLCmdDataImpl)}},
    {kMoveXMLElementCmdBoss, "kMoveXMLElementCmdBoss", ClassID(), {xmlEntry(kCommandIID, kXMLCmdImpl), xmlEntry(kXMLCmdDataIID, kXMLCmdDataImpl)}},
    {kDeleteXMLElementCmdBoss, "kDeleteXMLElementCmdBoss", ClassID(), {xmlEntry(kCommandIID, kXMLCmdImpl), xmlEntry(kXMLCmdDataIID, kXMLCmdDataImpl)}},
    {kSetXMLAttributeCmdBoss, "kSetXMLAttributeCmdBoss", ClassID(), {xmlEntry(kCommandIID, kXMLCmdImpl), xmlEntry(kXMLCmdDataIID, kXMLCmdDataImpl)}},
    {kDeleteXMLAttributeCmdBoss, "kDeleteXMLAttributeCmdBoss", ClassID(), {xmlEntry(kCommandIID, kXMLCmdImpl), xmlEntry(kXMLCmdDataIID, kXMLCmdDataImpl)}},
};
// These add interfaces to classes registered elsewhere: the structure to the document, an element
// reference to page items, and the utilities and commands to the utils object.
const AddInRegistration sDocXML(kDocBoss, kDocXMLIID, ImplementationID(kDocXMLImpl));
const AddInRegistration sItemXML(kPageItemBoss, kXMLReferenceDataIID, ImplementationID(kItemXMLReferenceImpl));
const AddInRegistration sXMLUtils(kUtilsBoss, kXMLUtilsIID, ImplementationID(kXMLUtilsImpl));
const AddInRegistration sXMLElementCmds(kUtilsBoss, kXMLElementCmdsIID, ImplementationID(kXMLElementCmdsImpl));
const AddInRegistration sXMLAttributeCmds(kUtilsBoss, kXMLAttributeCmdsIID, ImplementationID(kXMLAttributeCmdsImpl));
struct XMLHooks {
    XMLHooks() {
        // Runs when the static object below is constructed, before any document work can use the
        // hooks. makeStructure and copyItemElements are called by the layout model through this
        // table; the middle hook stays null.
        model::AddHooks({&makeStructure, nullptr, &copyItemElements});
        auto& t = BossTable::instance();
        t.nameInterface(kXMLElementIID, "IIDXMLElement");
        t.nameInterface(kXMLReferenceDataIID, "IXMLReferenceData");
        t.nameInterface(kXMLUtilsIID, "IXMLUtils");
        t.nameInterface(kXMLElementCmdsIID, "IXMLElementCommands");
        t.nameInterface(kXMLAttributeCmdsIID, "IXMLAttributeCommands");
        t.nameInterface(kXMLTagListIID, "IXMLTagList");
    }
} sXMLHooks;
}  // namespace

}  // namespace text
}  // namespace host
