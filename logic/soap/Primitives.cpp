// Texts, booleans, binary data and the lists of them.
#include "logic/soap/detail/Message.h"

#include <cstring>

SoapLogState soapLogState;

namespace qsoap {

int writeNull(struct soap* s, const char* tag, unsigned flags) {
    if (flags & kNillable) return soap_element_nil(s, tag);
    // Left out unless the context writes every null as nil.
    return soap_element_null(s, tag, -1, "");
}

// Passes over the child elements left in the current element and stops before its end tag, which
// the caller still has to read.
int skipContent(struct soap* s) {
    while (!soap_peek_element(s)) {
        // Clearing peeked takes the start tag as read; otherwise the next peek would return the
        // same tag again. A self-closed child has no body, so there is nothing to ignore.
        s->peeked = 0;
        if (s->body && soap_ignore(s)) return s->error;
    }
    // SOAP_NO_TAG only says that no further start tag follows, which is the normal end here, so it
    // is cleared. Other errors, such as malformed XML, are passed on.
    if (s->error != SOAP_NO_TAG) return s->error;
    return s->error = SOAP_OK;
}

// Takes "true", "false" or a number worth 0 or 1: "+001" gives true and "-0" gives false, while
// "-1", "2", "True" and an empty text set SOAP_TYPE. On failure `*out` is left untouched.
bool textToBool(struct soap* s, const char* text, bool* out) {
    if (!std::strcmp(text, "false")) {
        *out = false;
        return true;
    }
    if (!std::strcmp(text, "true")) {
        *out = true;
        return true;
    }
    // A whole decimal number of value 0 or 1: sign and leading zeros allowed.
    const char* p = text;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    // Catches an empty text and a lone sign, which the digit loop below would let through.
    if (!*p) return (s->error = SOAP_TYPE), false;
    for (const char* d = p; *d; ++d)
        if (*d < '0' || *d > '9') return (s->error = SOAP_TYPE), false;
    while (*p == '0' && p[1]) ++p;
    if (!std::strcmp(p, "0")) {
        *out = false;
        return true;
    }
    // The sign matters just here: "-1" has been cut to "1" and must not pass as true, whereas "-0"
    // was already taken as false.
    if (!std::strcmp(p, "1") && !negative) {
        *out = true;
        return true;
    }
    s->error = SOAP_TYPE;
    return false;
}

std::string* newLinkedString(struct soap* s) {
    return static_cast<std::string*>(soap_instantiate(s, kStdStringType, nullptr, nullptr, nullptr));
}

namespace {

bool endsWith(const char* text, const char* suffix) {
    const std::size_t n = std::strlen(text), m = std::strlen(suffix);
    return n >= m && !std::strcmp(text + n - m, suffix);
}

// Builds one row of the table below; T matters only to setLifetime. A row given a null name or a
// null reader can still be found by id, but dispatchTypes() leaves it out.
template <class T>
std::array<TypeEntry, 1> valueEntry(int id, const char* name, void* (*read)(struct soap*)) {
    TypeEntry e{};
    e.id = id;
    e.name = name;
    setLifetime<T>(e);
    e.read = read;
    return {e};
}

// The readers pass neither tag nor target: they take the element under whatever name it has and
// return a newly made value.
const TypeEntry kPrimitiveEntries[] = {
    valueEntry<int>(kIntType, "xsd:int",
                    [](struct soap* s) -> void* {
                        return numberElement(s, soap_inint(s, nullptr, nullptr, "xsd:int", kIntType));
                    })[0],
    valueEntry<char>(kByteType, "xsd:byte",
                     [](struct soap* s) -> void* {
                         return numberElement(s, soap_inbyte(s, nullptr, nullptr, "xsd:byte", kByteType));
                     })[0],
    valueEntry<char*>(kTextType, nullptr, nullptr)[0],
    valueEntry<char*>(kQNameType, "xsd:QName",
                      [](struct soap* s) -> void* {
                          char** text = soap_instring(s, nullptr, nullptr, "xsd:QName", kQNameType, 2, 0, -1, nullptr);
                          return text ? *text : nullptr;
                      })[0],
    valueEntry<unsigned>(kUnsignedIntType, "xsd:unsignedInt",
                         [](struct soap* s) -> void* {
                             return numberElement(
                                 s, soap_inunsignedInt(s, nullptr, nullptr, "xsd:unsignedInt", kUnsignedIntType));
                         })[0],
    valueEntry<unsigned char>(kUnsignedByteType, "xsd:unsignedByte",
                              [](struct soap* s) -> void* {
                                  return numberElement(s, soap_inunsignedByte(s, nullptr, nullptr, "xsd:unsignedByte",
                                                                               kUnsignedByteType));
                              })[0],
    valueEntry<std::string>(kStdStringType, "xsd:string",
                            [](struct soap* s) -> void* { return soap_in_std__string(s, nullptr, nullptr, nullptr); })[0],
    valueEntry<bool>(kBooleanType, "xsd:boolean",
                     [](struct soap* s) -> void* { return soap_in_xsd__boolean(s, nullptr, nullptr, nullptr); })[0],
    valueEntry<std::int64_t>(kLongType, "xsd:long",
                             [](struct soap* s) -> void* {
                                 return numberElement(s, soap_inLONG64(s, nullptr, nullptr, "xsd:long", kLongType));
                             })[0],
    valueEntry<double>(kDoubleType, "xsd:double",
                       [](struct soap* s) -> void* {
                           return numberElement(s, soap_indouble(s, nullptr, nullptr, "xsd:double", kDoubleType));
                       })[0],
    valueEntry<xsd__base64Binary>(kBase64Type, "xsd:base64Binary",
                                  [](struct soap* s) -> void* {
                                      return soap_in_xsd__base64Binary(s, nullptr, nullptr, nullptr);
                                  })[0],
    valueEntry<std::vector<std::string>>(kStringListType, nullptr, nullptr)[0],
    valueEntry<std::vector<int>>(kIntListType, nullptr, nullptr)[0],
    valueEntry<std::vector<double>>(kDoubleListType, nullptr, nullptr)[0],
    valueEntry<std::vector<xsd__base64Binary>>(kBase64ListType, nullptr, nullptr)[0],
};
const Registration kPrimitiveRegistration(kPrimitiveEntries);

}  // namespace

}  // namespace qsoap

using namespace qsoap;

// ---- texts ----------------------------------------------------------------------

namespace {

// The rest of a text's read once its element has begun: the callers that
// began it themselves spare the runtime a second tag match.
std::string* readBegunString(struct soap* s, const char* tag, std::string* a) {
    // Expects soap_element_begin_in to have succeeded just before, because s->body and s->null
    // still describe that element. A given string is overwritten; without one, a new string is
    // made.
    if (!a && !(a = newLinkedString(s))) return nullptr;
    // A self-closed or nil element reads as an empty string, so a caller that must tell nil from
    // empty checks s->null first, as soap_in_PointerTostd__string does.
    if (s->body && !s->null) {
        const char* text = soap_string_in(s, 1, 0, -1, nullptr);
        if (!text) return nullptr;
        a->assign(text);
    } else {
        a->clear();
    }
    // Tested apart from nil: a nil element written with separate start and end tags still has an
    // end tag to read.
    if (s->body && soap_element_end_in(s, tag)) return nullptr;
    return a;
}

}  // namespace

std::string* soap_in_std__string(struct soap* s, const char* tag, std::string* a, const char*) {
    if (soap_element_begin_in(s, tag, 1, nullptr)) return nullptr;
    return readBegunString(s, tag, a);
}

// `a` must not be null. In a context with SOAP_C_NILSTRING an empty string goes out through
// soap_element_null rather than as an empty element.
int soap_out_std__string(struct soap* s, const char* tag, int id, const std::string* a, const char* type) {
    if ((s->mode & SOAP_C_NILSTRING) && a->empty()) return soap_element_null(s, tag, id, type);
    if (soap_element_begin_out(s, tag, id, type) || soap_string_out(s, a->c_str(), 0) ||
        soap_element_end_out(s, tag))
        return s->error;
    return SOAP_OK;
}

// Unlike the plain string reader, this keeps nil apart from empty: a nil element gives a null
// string pointer, an empty one a pointer to an empty string. The returned address itself is null
// only on failure.
std::string** soap_in_PointerTostd__string(struct soap* s, const char* tag, std::string** a, const char*) {
    if (soap_element_begin_in(s, tag, 1, nullptr)) return nullptr;
    if (!a && !(a = static_cast<std::string**>(soap_malloc(s, sizeof(std::string*))))) return nullptr;
    *a = nullptr;
    if (s->null) {
        if (s->body && soap_element_end_in(s, tag)) return nullptr;
        return a;
    }
    std::string* text = readBegunString(s, tag, nullptr);
    if (!text) return nullptr;
    *a = text;
    return a;
}

std::vector<std::string>* soap_in_std__vectorTemplateOfstd__string(struct soap* s, const char* tag,
                                                                    std::vector<std::string>* a, const char*) {
    // The run's own begin serves the entry.
    return readRun<std::vector<std::string>, true>(s, tag, a, kStringListType, [&](std::vector<std::string>& list) {
        std::string entry;
        // A nil or self-closed entry still adds an empty string, so later entries keep their
        // positions.
        if (!readBegunString(s, tag, &entry)) return false;
        list.push_back(std::move(entry));
        return true;
    });
}

std::vector<int>* soap_in_std__vectorTemplateOfint(struct soap* s, const char* tag, std::vector<int>* a,
                                                   const char*) {
    return readRun(s, tag, a, kIntListType, [&](std::vector<int>& list) {
        // Starts at 0 for each element, so no number carries over from the entry before.
        int entry = 0;
        if (!numberElement(s, soap_inint(s, tag, &entry, "xsd:int", kIntType))) return false;
        list.push_back(entry);
        return true;
    });
}

std::vector<double>* soap_in_std__vectorTemplateOfdouble(struct soap* s, const char* tag, std::vector<double>* a,
                                                         const char*) {
    return readRun(s, tag, a, kDoubleListType, [&](std::vector<double>& list) {
        double entry = 0;
        if (!numberElement(s, soap_indouble(s, tag, &entry, "xsd:double", kDoubleType))) return false;
        list.push_back(entry);
        return true;
    });
}

// ---- booleans --------------------------------------------------------------------

bool* soap_in_xsd__boolean(struct soap* s, const char* tag, bool* a, const char* type) {
    if (soap_element_begin_in(s, tag, 0, nullptr)) return nullptr;
    // soap_match_tag returns zero on a match, so this refuses a stated xsi:type that neither
    // matches nor ends in ":boolean". Another prefix, as in "ns1:boolean", passes, and so does an
    // element without a type.
    if (*s->type && soap_match_tag(s, s->type, type ? type : "xsd:boolean") && !endsWith(s->type, ":boolean")) {
        s->error = SOAP_TYPE;
        return nullptr;
    }
    if (!a) {
        // A bool needs no destructor, so raw room is enough: from the read arena when one is
        // active for this context, else from soap_malloc. A new value starts as false, which is
        // the result if the element is self-closed.
        if (!(a = static_cast<bool*>(ReadArenaScope::allocate(s, sizeof(bool))))) return nullptr;
        *a = false;
    }
    // A self-closed element leaves the value as it was.
    if (s->body) {
        const char* text = soap_value(s);
        if (!text || s->error) return nullptr;
        if (!textToBool(s, text, a)) return nullptr;
        if (soap_element_end_in(s, tag)) return nullptr;
    }
    return a;
}

int soap_out_xsd__boolean(struct soap* s, const char* tag, int id, const bool* a, const char* type) {
    if (soap_element_begin_out(s, tag, id, type) || soap_send(s, *a ? "true" : "false") ||
        soap_element_end_out(s, tag))
        return s->error;
    return SOAP_OK;
}

// ---- binary data -------------------------------------------------------------------

xsd__base64Binary* soap_in_xsd__base64Binary(struct soap* s, const char* tag, xsd__base64Binary* a,
                                             const char* type) {
    if (soap_element_begin_in(s, tag, 1, nullptr)) return nullptr;
    if (*s->type && soap_match_tag(s, s->type, type ? type : "xsd:base64Binary") &&
        !endsWith(s->type, ":base64Binary") && !endsWith(s->type, ":base64")) {
        s->error = SOAP_TYPE;
        return nullptr;
    }
    a = static_cast<xsd__base64Binary*>(soap_id_enter(s, "", a, kBase64Type, sizeof(xsd__base64Binary), nullptr,
                                                      nullptr, soap_instantiate, soap_fbase));
    if (!a) return nullptr;
    // Clears whatever a reused target held, so its old size, id or type cannot end up beside the
    // new data.
    a->soap_default(s);
    if (s->body) {
        // The 0 asks for memory managed by the context, so the bytes last only as long as the
        // context keeps its data.
        a->__ptr = soap_getbase64(s, &a->__size, 0);
        // An xop:Include in place of the content names an attachment.
        if (soap_xop_forward(s, &a->__ptr, &a->__size, &a->id, &a->type, &a->options)) return nullptr;
        if (!a->__ptr && s->error) return nullptr;
        if (soap_element_end_in(s, tag)) return nullptr;
    } else if (*s->href && *s->href != '#') {
        // The addresses of the fields are handed over because the attachment's data may arrive
        // after the body, and the runtime fills them in then. An object that moves in between
        // needs soap_update_pointers, as in the list reader below.
        if (soap_attachment_forward(s, &a->__ptr, &a->__size, &a->id, &a->type, &a->options)) return nullptr;
    }
    return a;
}

int soap_out_xsd__base64Binary(struct soap* s, const char* tag, int id, const xsd__base64Binary* a,
                               const char* type) {
    // Only a context set up for attachments sends data as one; the system's
    // own values never carry an attachment id or type and go inline.
    if (a->__ptr && (a->id || a->type) && (s->omode & (SOAP_ENC_DIME | SOAP_ENC_MIME | SOAP_ENC_MTOM))) {
        id = soap_attachment(s, tag, id, a, &a->__ptr, a->__size, a->id, a->type, a->options, type, kBase64Type);
        // A negative id also comes back when the element has already been written as a reference
        // to the attachment. s->error is then still SOAP_OK, so the return means success and the
        // inline write below is skipped.
        if (id < 0) return s->error;
    }
    if (soap_element_begin_out(s, tag, id, type) || soap_putbase64(s, a->__ptr, a->__size) ||
        soap_element_end_out(s, tag))
        return s->error;
    return SOAP_OK;
}

std::vector<xsd__base64Binary>* soap_in_std__vectorTemplateOfxsd__base64Binary(struct soap* s, const char* tag,
                                                                               std::vector<xsd__base64Binary>* a,
                                                                               const char* type) {
    // Attachment references taken on an entry must follow it: into the
    // list, and on into new storage whenever the list outgrows its old one.
    // Only an attachment reference can point at an entry (it is entered
    // without an id), and each update sweeps the runtime's whole id table,
    // so without pending attachment references nothing is updated.
    return readRun(s, tag, a, kBase64ListType, [&](std::vector<xsd__base64Binary>& list) {
        xsd__base64Binary entry;
        // New references go to the head of s->xlist, so comparing the heads after the read shows
        // whether this entry took one.
        const struct soap_xlist* const pending = s->xlist;
        if (!soap_in_xsd__base64Binary(s, tag, &entry, type)) return false;
        // Noted before push_back, which may move the list: address and count describe the range
        // that earlier references may still point into.
        const xsd__base64Binary* const storage = list.data();
        const std::size_t kept = list.size();
        // With one entry held and room for just one, this moves the list, and pending references
        // into the old entry are shifted to the new storage. For the first entry `kept` is 0 and
        // there is nothing to shift.
        list.push_back(entry);
        // Addresses only: the old storage is compared with, never read.
        if (pending && kept && list.data() != storage)
            soap_update_pointers(s, reinterpret_cast<const char*>(list.data()),
                                 reinterpret_cast<const char*>(storage), kept * sizeof(entry));
        // The entry's own references point into the local `entry`, which ends with this call, so
        // they are redirected to its copy in the list.
        if (s->xlist != pending)
            soap_update_pointers(s, reinterpret_cast<const char*>(&list.back()),
                                 reinterpret_cast<const char*>(&entry), sizeof(entry));
        return true;
    });
}

// The bytes at __ptr are not freed with the object; those decoded by the reader above belong to
// the context.
xsd__base64Binary::~xsd__base64Binary() = default;
long xsd__base64Binary::soap_type() const { return kBase64Type; }
void xsd__base64Binary::soap_default(struct soap* s) {
    *this = xsd__base64Binary();
    soap = s;
}
void xsd__base64Binary::soap_serialize(struct soap*) const {}
int xsd__base64Binary::soap_put(struct soap* s, const char* tag, const char* type) const {
    return soap_out_xsd__base64Binary(s, tag ? tag : "xsd:base64Binary", -2, this, type);
}
int xsd__base64Binary::soap_out(struct soap* s, const char* tag, int id, const char* type) const {
    return soap_out_xsd__base64Binary(s, tag, id, this, type);
}
// Reads into this object, whose earlier contents are cleared once the start tag and type have been
// accepted.
void* xsd__base64Binary::soap_get(struct soap* s, const char* tag, const char* type) {
    return soap_in_xsd__base64Binary(s, tag, this, type);
}
void* xsd__base64Binary::soap_in(struct soap* s, const char* tag, const char* type) {
    return soap_in_xsd__base64Binary(s, tag, this, type);
}
// The new object is linked to no context, so the caller has to delete it.
xsd__base64Binary* xsd__base64Binary::soap_alloc() const { return new xsd__base64Binary(); }
