// The machinery behind every message class, included only by the .cpp files
// of logic/soap. A class is described once, member by member (name, kind from
// its C++ type, element or attribute, required, nillable, recursive, least
// count), and these templates do its writing, reading, defaults, pointer and
// list readers, strict-mode checks and registration.
#pragma once

#include "logic/soap/SoapTypes.h"
#include "logic/soap/detail/ReadArena.h"
#include "logic/soap/detail/Registry.h"

#include <stdsoap2.h>

#include <array>
#include <cstring>
#include <new>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

static_assert(std::is_same_v<LONG64, std::int64_t>, "64-bit members are held as std::int64_t");

namespace qsoap {

enum MemberFlag : unsigned {
    kAttribute = 1u,  // an XML attribute of the class's own start tag (else a child element)
    kRequired = 2u,   // strict mode fails the read when it is missing
    kNillable = 4u,   // a null pointer is written as an xsi:nil element
    kRecursive = 8u,  // written under a mark so that a cycle ends
};

template <class C, class M, bool Attribute>
struct Member {
    static constexpr bool attribute = Attribute;
    M C::*field;
    const char* name;
    unsigned flags;
    int minOccurs;
};

template <class C, class M>
constexpr Member<C, M, false> element(M C::*field, const char* name, unsigned flags = 0, int minOccurs = 0) {
    return {field, name, flags, minOccurs};
}

template <class C, class M>
constexpr Member<C, M, true> attribute(M C::*field, const char* name, unsigned flags = 0) {
    return {field, name, flags | kAttribute, 0};
}



// Specialised for every message class and record by the definition macros.
template <class C>
struct Describe;

template <class T>
concept MessageClass = requires(const T& t) {
    { t.soap_type() } -> std::same_as<long>;
};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

// ---- value readers and writers shared by elements of every class -----------

int writeNull(struct soap* s, const char* tag, unsigned flags);
// Passes over every child up to the current element's end tag; 0 or the error.
int skipContent(struct soap* s);
bool textToBool(struct soap* s, const char* text, bool* out);

inline int writeValue(struct soap* s, const char* tag, const std::string& v) {
    return soap_out_std__string(s, tag, -1, &v, "");
}
inline int writeValue(struct soap* s, const char* tag, const int& v) {
    return soap_outint(s, tag, -1, &v, "", kIntType);
}
inline int writeValue(struct soap* s, const char* tag, const std::int64_t& v) {
    return soap_outLONG64(s, tag, -1, &v, "", kLongType);
}
inline int writeValue(struct soap* s, const char* tag, const double& v) {
    return soap_outdouble(s, tag, -1, &v, "", kDoubleType);
}
inline int writeValue(struct soap* s, const char* tag, const bool& v) {
    return soap_out_xsd__boolean(s, tag, -1, &v, "");
}
template <MessageClass T>
int writeValue(struct soap* s, const char* tag, const T& v) {
    return v.soap_out(s, tag, -1, "");
}

// A recursive member's object is marked while it is written; met again under
// its own mark it is left out, so a cycle ends there.
template <MessageClass T>
int writeMarked(struct soap* s, const char* tag, const T* v) {
    char* mark = nullptr;
    // Plain trees whatever the context's encoding: marks only, never ids.
    const soap_mode mode = s->mode;
    s->mode |= SOAP_XML_TREE;
    const int id = soap_element_id(s, tag, -1, v, nullptr, 0, "", static_cast<int>(v->soap_type()), &mark);
    s->mode = mode;
    if (id < 0) return s->error;
    int err = v->soap_out(s, tag, -1, "");
    soap_unmark(s, mark);
    return err;
}

template <class T>
int writePointer(struct soap* s, const char* tag, const T* v, unsigned flags) {
    if (!v) return writeNull(s, tag, flags);
    if constexpr (MessageClass<T>) {
        if (flags & kRecursive) return writeMarked(s, tag, v);
    }
    return writeValue(s, tag, *v);
}

template <class M>
int writeElement(struct soap* s, const char* tag, const M& v, unsigned flags) {
    if constexpr (std::is_pointer_v<M>) {
        return writePointer(s, tag, v, flags);
    } else if constexpr (IsVector<M>::value) {
        for (const auto& entry : v) {
            int err;
            if constexpr (std::is_pointer_v<std::decay_t<decltype(entry)>>)
                err = writePointer(s, tag, entry, flags & ~kNillable);
            else
                err = writeValue(s, tag, entry);
            if (err) return err;
        }
        return SOAP_OK;
    } else {
        return writeValue(s, tag, v);
    }
}

// Scalars behind optional pointers come from the context's raw memory.
template <class T, class Read>
T** readScalarPointer(struct soap* s, const char* tag, T** a, Read read) {
    if (soap_element_begin_in(s, tag, 1, nullptr)) return nullptr;
    if (!a && !(a = static_cast<T**>(soap_malloc(s, sizeof(T*))))) return nullptr;
    *a = nullptr;
    if (s->null) {
        if (s->body && soap_element_end_in(s, tag)) return nullptr;
        return a;
    }
    soap_revert(s);
    T* value = static_cast<T*>(ReadArenaScope::allocate(s, sizeof(T)));
    if (!value) return nullptr;
    *value = T();
    if (!read(s, tag, value)) return nullptr;
    *a = value;
    return a;
}

inline bool readValue(struct soap* s, const char* tag, std::string& v) {
    return soap_in_std__string(s, tag, &v, "xsd:string") != nullptr;
}
// A number element without content is a type error like any text that does
// not convert (the runtime's number readers call it an empty value).
template <class T>
T* numberElement(struct soap* s, T* read) {
    if (!read && s->error == SOAP_EMPTY) s->error = SOAP_TYPE;
    return read;
}
inline bool readValue(struct soap* s, const char* tag, int& v) {
    return numberElement(s, soap_inint(s, tag, &v, "xsd:int", kIntType)) != nullptr;
}
inline bool readValue(struct soap* s, const char* tag, std::int64_t& v) {
    return numberElement(s, soap_inLONG64(s, tag, &v, "xsd:long", kLongType)) != nullptr;
}
inline bool readValue(struct soap* s, const char* tag, double& v) {
    return numberElement(s, soap_indouble(s, tag, &v, "xsd:double", kDoubleType)) != nullptr;
}
inline bool readValue(struct soap* s, const char* tag, bool& v) {
    return soap_in_xsd__boolean(s, tag, &v, "xsd:boolean") != nullptr;
}
inline bool readValue(struct soap* s, const char* tag, xsd__base64Binary& v) {
    return soap_in_xsd__base64Binary(s, tag, &v, "xsd:base64Binary") != nullptr;
}

template <MessageClass T>
T** readObjectPointer(struct soap* s, const char* tag, T** a);

template <class T>
bool readPointer(struct soap* s, const char* tag, T*& v) {
    if constexpr (MessageClass<T>) {
        return readObjectPointer<T>(s, tag, &v) != nullptr;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return soap_in_PointerTostd__string(s, tag, &v, "xsd:string") != nullptr;
    } else {
        return readScalarPointer<T>(s, tag, &v, [](struct soap* c, const char* t, T* p) {
                   return readValue(c, t, *p);
               }) != nullptr;
    }
}

template <MessageClass T>
std::vector<T*>* readObjectList(struct soap* s, const char* tag, std::vector<T*>* a);

inline bool readList(struct soap* s, const char* tag, std::vector<std::string>& v) {
    return soap_in_std__vectorTemplateOfstd__string(s, tag, &v, "xsd:string") != nullptr;
}
inline bool readList(struct soap* s, const char* tag, std::vector<int>& v) {
    return soap_in_std__vectorTemplateOfint(s, tag, &v, "xsd:int") != nullptr;
}
inline bool readList(struct soap* s, const char* tag, std::vector<double>& v) {
    return soap_in_std__vectorTemplateOfdouble(s, tag, &v, "xsd:double") != nullptr;
}
inline bool readList(struct soap* s, const char* tag, std::vector<xsd__base64Binary>& v) {
    return soap_in_std__vectorTemplateOfxsd__base64Binary(s, tag, &v, "xsd:base64Binary") != nullptr;
}
template <MessageClass T>
bool readList(struct soap* s, const char* tag, std::vector<T*>& v) {
    return readObjectList<T>(s, tag, &v) != nullptr;
}

template <class M>
bool readElement(struct soap* s, const char* tag, M& v) {
    if constexpr (std::is_pointer_v<M>)
        return readPointer(s, tag, v);
    else if constexpr (IsVector<M>::value)
        return readList(s, tag, v);
    else
        return readValue(s, tag, v);
}

// ---- attributes ---------------------------------------------------------------

inline const char* attributeText(struct soap*, const std::string& v) { return v.c_str(); }
inline const char* attributeText(struct soap* s, int v) { return soap_int2s(s, v); }
inline const char* attributeText(struct soap* s, std::int64_t v) { return soap_LONG642s(s, v); }
inline const char* attributeText(struct soap* s, double v) { return soap_double2s(s, v); }
inline const char* attributeText(struct soap*, bool v) { return v ? "true" : "false"; }

inline bool attributeValue(struct soap*, const char* text, std::string& v) {
    v.assign(text);
    return true;
}
// An empty number attribute is a type error like any other text that does
// not convert (the runtime calls it an empty value).
inline bool numberConverted(struct soap* s, int err) {
    if (err == SOAP_EMPTY) s->error = SOAP_TYPE;
    return err == SOAP_OK;
}
inline bool attributeValue(struct soap* s, const char* text, int& v) {
    return numberConverted(s, soap_s2int(s, text, &v));
}
inline bool attributeValue(struct soap* s, const char* text, std::int64_t& v) {
    return numberConverted(s, soap_s2LONG64(s, text, &v));
}
inline bool attributeValue(struct soap* s, const char* text, double& v) {
    return numberConverted(s, soap_s2double(s, text, &v));
}
inline bool attributeValue(struct soap* s, const char* text, bool& v) { return textToBool(s, text, &v); }

std::string* newLinkedString(struct soap* s);

template <class M>
int setAttribute(struct soap* s, const char* name, const M& v) {
    if constexpr (std::is_pointer_v<M>) {
        if (!v) return SOAP_OK;
        return soap_set_attr(s, name, attributeText(s, *v), 1);
    } else {
        return soap_set_attr(s, name, attributeText(s, v), 1);
    }
}

template <class M>
bool getAttribute(struct soap* s, const char* name, M& v, bool required) {
    const char* text = soap_attr_value(s, name, 1, required ? 1 : 0);
    if (!text) return s->error == SOAP_OK;
    if constexpr (std::is_pointer_v<M>) {
        using T = std::remove_pointer_t<M>;
        T* p;
        if constexpr (std::is_same_v<T, std::string>)
            p = newLinkedString(s);
        else
            p = static_cast<T*>(ReadArenaScope::allocate(s, sizeof(T)));
        if (!p) return false;
        if constexpr (!std::is_same_v<T, std::string>) *p = T();
        if (!attributeValue(s, text, *p)) return false;
        v = p;
        return true;
    } else {
        return attributeValue(s, text, v);
    }
}

// ---- whole objects --------------------------------------------------------------

template <class C>
constexpr auto& membersOf() {
    return Describe<C>::members;
}

template <class C>
int writeObject(struct soap* s, const char* tag, int id, const C& a, const char* type) {
    int err = SOAP_OK;
    auto setOne = [&](const auto& m) {
        if constexpr (std::remove_cvref_t<decltype(m)>::attribute)
            if (!err) err = setAttribute(s, m.name, a.*(m.field));
    };
    std::apply([&](const auto&... m) { (setOne(m), ...); }, membersOf<C>());
    if (err) return err;
    if (soap_element_begin_out(s, tag, id, type)) return s->error;
    auto writeOne = [&](const auto& m) {
        if constexpr (!std::remove_cvref_t<decltype(m)>::attribute)
            if (!err) err = writeElement(s, m.name, a.*(m.field), m.flags);
    };
    std::apply([&](const auto&... m) { (writeOne(m), ...); }, membersOf<C>());
    if (err) return err;
    return soap_element_end_out(s, tag);
}

template <class M>
constexpr bool isSingle() {
    return !IsVector<M>::value;
}

template <class C>
bool readAttributes(struct soap* s, C& a) {
    bool ok = true;
    auto readOne = [&](const auto& m) {
        if constexpr (std::remove_cvref_t<decltype(m)>::attribute)
            ok = ok && getAttribute(s, m.name, a.*(m.field), (m.flags & kRequired) != 0);
    };
    std::apply([&](const auto&... m) { (readOne(m), ...); }, membersOf<C>());
    return ok;
}

// Offers the current child element to member I: 1 when it took it, 0 when
// the tag is not its own (or a single member already has one), -1 when the
// read failed otherwise (the error stays in the context).
template <class C, std::size_t I>
int offerMember(struct soap* s, C& a, bool& seen) {
    const auto& m = std::get<I>(membersOf<C>());
    using M = std::remove_reference_t<decltype(a.*(m.field))>;
    if constexpr (std::remove_cvref_t<decltype(m)>::attribute) {
        return 0;
    } else {
        if (isSingle<M>() && seen) return 0;
        if (readElement(s, m.name, a.*(m.field))) {
            seen = true;
            s->error = SOAP_OK;
            return 1;
        }
        return s->error == SOAP_TAG_MISMATCH ? 0 : -1;
    }
}

template <class C>
constexpr std::size_t memberCount() {
    return std::tuple_size_v<std::remove_cvref_t<decltype(membersOf<C>())>>;
}

// No two element members share a name, so at most one member takes a child
// and the order of the offers cannot change which.
template <class C>
constexpr bool elementNamesDistinct() {
    std::array<std::string_view, memberCount<C>()> names{};
    std::size_t n = 0;
    std::apply(
        [&](const auto&... m) {
            ((std::remove_cvref_t<decltype(m)>::attribute ? void() : void(names[n++] = m.name)), ...);
        },
        membersOf<C>());
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (names[i] == names[j]) return false;
    return true;
}

template <class C, std::size_t... I>
constexpr auto offerTable(std::index_sequence<I...>) {
    return std::array<int (*)(struct soap*, C&, bool&), sizeof...(I)>{&offerMember<C, I>...};
}

// The element name of each member, null for attributes.
template <class C>
constexpr auto elementNames() {
    std::array<const char*, memberCount<C>()> names{};
    std::size_t n = 0;
    std::apply([&](const auto&... m) { ((names[n++] = std::remove_cvref_t<decltype(m)>::attribute ? nullptr : m.name), ...); },
               membersOf<C>());
    return names;
}

// Children mostly come in member order, lists as runs: the offer starts at
// the member that took the last child, so a child costs one tag match
// instead of one for every member before its own. A member whose name is not
// the child's local name cannot match it in any mode, so it is passed over
// without asking the runtime.
template <class C, std::size_t N>
void offerChild(struct soap* s, C& a, std::array<bool, N>& taken, std::size_t& start) {
    static_assert(elementNamesDistinct<C>(), "two element members of one class share a name");
    static constexpr auto table = offerTable<C>(std::make_index_sequence<N>{});
    static constexpr auto names = elementNames<C>();
    // The first offer would look at the next child too: an end tag or a
    // failure leaves its error in the context, as that offer did.
    if (soap_peek_element(s)) return;
    s->error = SOAP_TAG_MISMATCH;
    const char* colon = std::strchr(s->tag, ':');
    const char* local = colon ? colon + 1 : s->tag;
    for (std::size_t k = 0, i = start; k < N; ++k, i = i + 1 == N ? 0 : i + 1) {
        if (!names[i] || std::strcmp(names[i], local) != 0) continue;
        const int offered = table[i](s, a, taken[i]);
        if (offered > 0) start = i;
        if (offered) return;
    }
}

template <class C, std::size_t N>
bool missingRequired(const C& a, const std::array<bool, N>& taken) {
    bool missing = false;
    std::size_t i = 0;
    std::apply(
        [&](const auto&... m) {
            (([&] {
                 using M = std::remove_cvref_t<decltype(a.*(m.field))>;
                 if constexpr (!std::remove_cvref_t<decltype(m)>::attribute) {
                     if constexpr (IsVector<M>::value) {
                         if (static_cast<long>((a.*(m.field)).size()) < m.minOccurs) missing = true;
                     } else if constexpr (std::is_pointer_v<M>) {
                         // Missing or nil: a required pointer must end up set.
                         if ((m.flags & kRequired) && !(a.*(m.field))) missing = true;
                     } else if ((m.flags & kRequired) && !taken[i]) {
                         missing = true;
                     }
                 }
                 ++i;
             }()),
             ...);
        },
        membersOf<C>());
    return missing;
}

template <class C>
bool hasRequiredElement() {
    bool required = false;
    std::apply([&](const auto&... m) { ((required = required || (!(m.flags & kAttribute) && ((m.flags & kRequired) || m.minOccurs > 0))), ...); },
               membersOf<C>());
    return required;
}

template <class C>
constexpr bool hasElementMembers() {
    return std::apply([](const auto&... m) { return (!std::remove_cvref_t<decltype(m)>::attribute || ...); },
                      membersOf<C>());
}

// A class without element members passes its content over whole, in every
// mode; one marked here skips its children as unknown elements instead, so
// that strict mode refuses them.
template <class C>
struct SkipsChildrenAsUnknown : std::false_type {};

// The rest of an object's read once its element has begun.
template <class C>
C* readBegunObject(struct soap* s, const char* tag, C* a) {
    constexpr std::size_t N = std::tuple_size_v<std::remove_cvref_t<decltype(membersOf<C>())>>;
    // An xsi:type on the element is ignored: the declared class is made.
    a = static_cast<C*>(soap_id_enter(s, "", a, Describe<C>::id, sizeof(C), nullptr, nullptr, soap_instantiate,
                                      soap_fbase));
    if (!a) return nullptr;
    if (!readAttributes(s, *a)) return nullptr;
    const bool strict = (s->mode & SOAP_XML_STRICT) != 0;
    if constexpr (!hasElementMembers<C>() && !SkipsChildrenAsUnknown<C>::value) {
        if (s->body && (skipContent(s) || soap_element_end_in(s, tag))) return nullptr;
        return a;
    }
    if (s->body) {
        std::array<bool, N> taken{};
        std::size_t start = 0;
        for (;;) {
            s->error = SOAP_TAG_MISMATCH;
            offerChild(s, *a, taken, start);
            if (s->error == SOAP_OK) continue;
            if (s->error == SOAP_TAG_MISMATCH) s->error = soap_ignore_element(s);
            if (s->error == SOAP_NO_TAG) break;
            if (s->error) return nullptr;
        }
        if (soap_element_end_in(s, tag)) return nullptr;
        if (strict && missingRequired(*a, taken)) {
            s->error = SOAP_OCCURS;
            return nullptr;
        }
    } else if (strict && hasRequiredElement<C>()) {
        s->error = SOAP_OCCURS;
        return nullptr;
    }
    return a;
}

template <class C>
C* readObject(struct soap* s, const char* tag, C* a) {
    if (soap_element_begin_in(s, tag, 0, nullptr)) return nullptr;
    return readBegunObject(s, tag, a);
}

// The rest of a pointer's read once its element has begun: nil leaves it
// null, anything else is read into a new object.
template <MessageClass T>
bool readBegunPointer(struct soap* s, const char* tag, T*& out) {
    out = nullptr;
    if (s->null) return !(s->body && soap_element_end_in(s, tag));
    T* object = static_cast<T*>(soap_instantiate(s, typeIdOf(ClassTag<T>{}), nullptr, nullptr, nullptr));
    if (!object) return false;
    if constexpr (std::is_same_v<T, xsd__base64Binary>) {
        soap_revert(s);
        if (!object->soap_in(s, tag, nullptr)) return false;
    } else {
        // The class's own reader goes on from this begin: one tag match less.
        if (!readBegun(ClassTag<T>{}, s, tag, object)) return false;
    }
    out = object;
    return true;
}

template <MessageClass T>
T** readObjectPointer(struct soap* s, const char* tag, T** a) {
    if (soap_element_begin_in(s, tag, 1, nullptr)) return nullptr;
    if (!a && !(a = static_cast<T**>(soap_malloc(s, sizeof(T*))))) return nullptr;
    if (!readBegunPointer(s, tag, *a)) return nullptr;
    return a;
}

// Reads a run of elements named `tag` into a list, creating and linking the
// list when none is given. At least one element must come. A Begun reader
// takes each entry with its element already begun; any other gets it back
// unread.
template <class V, bool Begun = false, class ReadEntry>
V* readRun(struct soap* s, const char* tag, V* a, int listType, ReadEntry readEntry) {
    bool any = false;
    while (!soap_element_begin_in(s, tag, 1, nullptr)) {
        if constexpr (!Begun) soap_revert(s);
        if (!a && !(a = static_cast<V*>(soap_instantiate(s, listType, nullptr, nullptr, nullptr)))) return nullptr;
        if (a->size() >= s->maxoccurs) {
            s->error = SOAP_OCCURS;
            return nullptr;
        }
        if (!readEntry(*a)) return nullptr;
        any = true;
    }
    if (!any) return nullptr;
    if (s->error != SOAP_TAG_MISMATCH && s->error != SOAP_NO_TAG) return nullptr;
    s->error = SOAP_OK;
    return a;
}

template <MessageClass T>
std::vector<T*>* readObjectList(struct soap* s, const char* tag, std::vector<T*>* a) {
    // The run's own begin serves the entry: one tag match less for each.
    return readRun<std::vector<T*>, true>(s, tag, a, typeIdOf(ClassTag<T>{}) + kListTypeOffset, [&](std::vector<T*>& list) {
        T* entry = nullptr;
        if (!readBegunPointer<T>(s, tag, entry)) return false;
        list.push_back(entry);
        return true;
    });
}

// ---- creation, deletion and registration ------------------------------------

template <class T>
void* createObject(struct soap* s) {
    T* p = new (std::nothrow) T();
    if constexpr (MessageClass<T>) {
        if (p) p->soap = s;
    } else {
        (void)s;
    }
    return p;
}

template <class T>
void destroyObject(void* p) {
    delete static_cast<T*>(p);
}

template <class T>
void* constructObject(void* memory, struct soap* s) {
    T* p = new (memory) T();
    if constexpr (MessageClass<T>) {
        p->soap = s;
    } else {
        (void)s;
    }
    return p;
}

template <class T>
void destructObject(void* p) {
    static_cast<T*>(p)->~T();
}

// Everything the registry needs to make and end objects of type T.
template <class T>
void setLifetime(TypeEntry& e) {
    e.size = sizeof(T);
    e.create = &createObject<T>;
    e.destroy = &destroyObject<T>;
    e.construct = &constructObject<T>;
    e.destruct = &destructObject<T>;
}

template <class C>
std::array<TypeEntry, 2> messageEntries() {
    TypeEntry object{};
    object.id = Describe<C>::id;
    object.name = Describe<C>::name;
    setLifetime<C>(object);
    object.read = [](struct soap* s) -> void* { return readObject<C>(s, nullptr, nullptr); };
    object.write = [](struct soap* s, const char* tag, const void* p) {
        return static_cast<const C*>(p)->soap_out(s, tag, -1, "");
    };
    TypeEntry list{};
    list.id = Describe<C>::id + kListTypeOffset;
    setLifetime<std::vector<C*>>(list);
    return {object, list};
}

template <class C>
struct MessageRegistration {
    MessageRegistration() {
        const auto entries = messageEntries<C>();
        registerTypes(entries.data(), entries.size());
    }
};

}  // namespace qsoap

// Defines everything of a message class declared with QSOAP_MESSAGE_CLASS:
// its type id and XML type name, its members (QSOAP_ELEMENT, QSOAP_ATTRIBUTE)
// in declaration order, the ten operations, the free readers and writer and
// its registration.
#define QSOAP_DEFINE_MESSAGE(C, ID, XMLNAME, ...)                                            \
    template <>                                                                              \
    struct qsoap::Describe<C> {                                                              \
        using Class = C;                                                                     \
        static constexpr int id = ID;                                                        \
        static constexpr const char* name = XMLNAME;                                         \
        static constexpr auto members = std::make_tuple(__VA_ARGS__);                       \
    };                                                                                       \
    QSOAP_DEFINE_MESSAGE_OPERATIONS(C)

// Members: the C++ name is the XML name. Flags from qsoap::MemberFlag.
#define QSOAP_ELEMENT(m, ...) qsoap::element(&Class::m, #m __VA_OPT__(, ) __VA_ARGS__)
#define QSOAP_ATTRIBUTE(m, ...) qsoap::attribute(&Class::m, #m __VA_OPT__(, ) __VA_ARGS__)

#define QSOAP_DEFINE_MESSAGE_OPERATIONS(C)                                                    \
    C::~C() = default;                                                                        \
    long C::soap_type() const { return qsoap::Describe<C>::id; }                              \
    void C::soap_default(struct soap* s) {                                                    \
        *this = C();                                                                          \
        this->soap = s;                                                                       \
    }                                                                                         \
    void C::soap_serialize(struct soap*) const {}                                             \
    int C::soap_put(struct soap* s, const char* tag, const char* type) const {                \
        return qsoap::writeObject(s, tag ? tag : qsoap::Describe<C>::name, -2, *this, type);  \
    }                                                                                         \
    int C::soap_out(struct soap* s, const char* tag, int id, const char* type) const {        \
        return qsoap::writeObject(s, tag, id, *this, type);                                   \
    }                                                                                         \
    void* C::soap_get(struct soap* s, const char* tag, const char*) {                         \
        return qsoap::readObject(s, tag, this);                                               \
    }                                                                                         \
    void* C::soap_in(struct soap* s, const char* tag, const char*) {                          \
        return qsoap::readObject(s, tag, this);                                               \
    }                                                                                         \
    C* C::soap_alloc() const { return new C(); }                                              \
    C* soap_in_##C(struct soap* s, const char* tag, C* a, const char*) {                      \
        return qsoap::readObject(s, tag, a);                                                  \
    }                                                                                         \
    int soap_out_##C(struct soap* s, const char* tag, int id, const C* a, const char* type) { \
        return qsoap::writeObject(s, tag, id, *a, type);                                      \
    }                                                                                         \
    C** soap_in_PointerTo##C(struct soap* s, const char* tag, C** a, const char*) {           \
        return qsoap::readObjectPointer<C>(s, tag, a);                                        \
    }                                                                                         \
    std::vector<C*>* soap_in_std__vectorTemplateOfPointerTo##C(struct soap* s, const char* tag, \
                                                               std::vector<C*>* a, const char*) { \
        return qsoap::readObjectList<C>(s, tag, a);                                           \
    }                                                                                         \
    int qsoap::typeIdOf(qsoap::ClassTag<C>) { return qsoap::Describe<C>::id; }                \
    C* qsoap::readBegun(qsoap::ClassTag<C>, struct soap* s, const char* tag, C* a) {          \
        return qsoap::readBegunObject(s, tag, a);                                             \
    }                                                                                         \
    static const qsoap::MessageRegistration<C> qsoapRegistration_##C;
