// What the gSOAP runtime calls back into: the namespace table, creation and
// deletion by type id, the element dispatch, skipping unknown elements, the
// SOAP header and fault with their accessors, and the DOM's typed-node
// helpers. The runtime library binds to several of these by name, so they
// keep default visibility; everything else in the bindings stays hidden.
#include "logic/soap/detail/Message.h"
#include "logic/soap/detail/ReadArena.h"

#include <cstring>

using namespace qsoap;

#pragma GCC visibility push(default)

// Connects the SOAP runtime to the type registry and reads and writes the envelope's own records.
// Creation, deletion and dispatch all look a type up by id or element name, then call the
// functions in its entry. The envelope readers share one child loop that offers each child to the
// fields and skips what none takes; `s->error` carries the outcome between these steps, with
// SOAP_TAG_MISMATCH meaning "try the next" and SOAP_NO_TAG meaning "no more children". Fault
// accessors create the records they need, while the plain readers below them do not. Row 0 of this
// table must stay the envelope namespace, because inEnvelopeNamespace tests for index 0.
struct Namespace namespaces[] = {
    {"SOAP-ENV", "http://schemas.xmlsoap.org/soap/envelope/", "http://www.w3.org/*/soap-envelope", nullptr},
    {"SOAP-ENC", "http://schemas.xmlsoap.org/soap/encoding/", "http://www.w3.org/*/soap-encoding", nullptr},
    {"xsi", "http://www.w3.org/2001/XMLSchema-instance", "http://www.w3.org/*/XMLSchema-instance", nullptr},
    {"xsd", "http://www.w3.org/2001/XMLSchema", "http://www.w3.org/*/XMLSchema", nullptr},
    {"attrib", "urn:AttributeGroupWS", nullptr, nullptr},
    {"auth", "urn:AuthenticationWS", nullptr, nullptr},
    {"context", "urn:ContextWS", nullptr, nullptr},
    {"conv", "urn:ConvWS", nullptr, nullptr},
    {"obj", "urn:ObjectRetrievalWS", nullptr, nullptr},
    {"objt", "urn:ObjectTypeWS", nullptr, nullptr},
    {"objw", "urn:ObjectWriteWS", nullptr, nullptr},
    {"refType", "urn:ReferenceTypeWS", nullptr, nullptr},
    {"tableType", "urn:TableTypeWS", nullptr, nullptr},
    {"version", "urn:VersionWS", nullptr, nullptr},
    {"wfm", "urn:WfmWS", nullptr, nullptr},
    {"workspace", "urn:WorkspaceWS", nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

#pragma GCC visibility pop

// ---- creation, deletion and dispatch ------------------------------------------------

void* soap_instantiate(struct soap* s, int t, const char*, const char*, size_t* size) {
    // An id without an entry gives null and leaves `s->error` as it was, so null alone does not
    // imply an error code.
    const TypeEntry* entry = findType(t);
    if (!entry) return nullptr;
    // The arena gets the first try. An object made there is returned without a soap_link entry, so
    // soap_fdelete is not registered for it here.
    if (s) {
        bool failed = false;
        if (void* made = ReadArenaScope::make(s, *entry, failed)) {
            if (size) *size = entry->size;
            return made;
        }
        // Null from the arena has two meanings: with `failed` set, memory ran out and the call
        // ends; otherwise the object is created individually below.
        if (failed) {
            s->error = SOAP_EOM;
            return nullptr;
        }
    }
    void* object = entry->create(s);
    if (!object) {
        if (s) s->error = SOAP_EOM;
        return nullptr;
    }
    if (s) {
        // The link makes the context the owner, and -1 marks a single object rather than an array.
        // If linking fails nobody else holds the object, so it is destroyed on the spot. Without a
        // context there is no link and the caller owns the result.
        struct soap_clist* link = soap_link(s, t, -1, soap_fdelete);
        if (!link) {
            entry->destroy(object);
            return nullptr;
        }
        link->ptr = object;
    }
    if (size) *size = entry->size;
    return object;
}

// Runs from the context's cleanup list for objects linked by soap_instantiate. The entry's own
// destroy is needed because `p->ptr` is untyped; -1 reports that nothing was deleted.
int soap_fdelete(struct soap*, struct soap_clist* p) {
    const TypeEntry* entry = findType(p->type);
    if (!entry) return -1;
    entry->destroy(p->ptr);
    return 0;
}

// Zero for every pair of ids tells the runtime that no type derives from another.
int soap_fbase(int, int) { return 0; }

#pragma GCC visibility push(default)

extern "C" void* soap_getelement(struct soap* s, const char*, int* type) {
    if (soap_peek_element(s)) return nullptr;
    *type = 0;
    // An xsi:type attribute outranks the element's tag, so an element with a generic name can
    // still be dispatched by its declared type.
    const char* name = *s->type ? s->type : s->tag;
    for (const TypeEntry* entry : dispatchTypes()) {
        // soap_match_tag returns zero on a match. The first matching entry wins, so the order of
        // dispatchTypes() matters if two names could match.
        if (!soap_match_tag(s, name, entry->name)) {
            *type = entry->id;
            // `*type` is already set here even if the read then fails; callers must test the
            // returned pointer, not the type.
            return entry->read(s);
        }
    }
    // readDetail relies on this exact code to tell an unknown element from a failed read.
    s->error = SOAP_TAG_MISMATCH;
    return nullptr;
}

// The DOM writes typed nodes through these. No typed node is ever copied, so
// there is nothing to duplicate or delete.
extern "C" int soap_putelement(struct soap* s, const void* p, const char* tag, int /*id*/, int type) {
    // A type that is unknown or has no writer is left out of the output and still counts as
    // success.
    const TypeEntry* entry = findType(type);
    if (!entry || !entry->write) return SOAP_OK;
    return entry->write(s, tag, p);
}
extern "C" void soap_markelement(struct soap*, const void*, int) {}
extern "C" void* soap_dupelement(struct soap*, const void*, int) { return nullptr; }
extern "C" void soap_delelement(const void*, int) {}

#pragma GCC visibility pop

namespace {

// The prefix of the current element is bound to the SOAP envelope namespace.
bool inEnvelopeNamespace(struct soap* s) {
    // Only the prefix is looked up: in "SOAP-ENV:Fault" the colon is at offset 8, so the first 8
    // characters are passed on. A tag without a prefix gives false.
    const char* colon = std::strchr(s->tag, ':');
    if (!colon) return false;
    const struct soap_nlist* np = soap_lookup_ns(s, s->tag, static_cast<size_t>(colon - s->tag));
    return np && np->index == 0;
}

}  // namespace

// Skips the next element whole. At the end of the children the peek yields SOAP_NO_TAG, which the
// loops calling this take as their normal exit. Strict mode refuses unknown elements, except
// inside the header.
int soap_ignore_element(struct soap* s) {
    if (soap_peek_element(s)) return s->error;
    if (s->mustUnderstand && !s->other) return s->error = SOAP_MUSTUNDERSTAND;
    // Envelope elements (a Fault among an object's children) are never skipped.
    if (((s->mode & SOAP_XML_STRICT) && s->part != SOAP_IN_HEADER) || inEnvelopeNamespace(s))
        return s->error = SOAP_TAG_MISMATCH;
    // Clearing the peeked flag consumes the start tag. An element without a body has no content
    // left to skip after that.
    s->peeked = 0;
    s->error = SOAP_OK;
    if (s->body && soap_ignore(s)) return s->error;
    return SOAP_OK;
}

// ---- header ---------------------------------------------------------------------------

namespace {

// Places a record in the context's raw memory. Its destructor is never run, which suits the
// envelope records because they hold nothing but plain pointers and numbers.
template <class T>
T* rawRecord(struct soap* s) {
    void* p = soap_malloc(s, sizeof(T));
    return p ? new (p) T() : nullptr;
}

// Creates a record through the registry instead. `type` must be the id registered for T, since the
// cast from void* checks nothing.
template <class T>
T* linkedRecord(struct soap* s, int type) {
    return static_cast<T*>(soap_instantiate(s, type, nullptr, nullptr, nullptr));
}

}  // namespace

struct SOAP_ENV__Header* soap_in_SOAP_ENV__Header(struct soap* s, const char* tag, struct SOAP_ENV__Header* a,
                                                  const char*) {
    if (soap_element_begin_in(s, tag, 0, nullptr)) return nullptr;
    if (!a && !(a = rawRecord<SOAP_ENV__Header>(s))) return nullptr;
    if (s->body) {
        // No entry is understood; one that must be fails the read.
        while (!soap_ignore_element(s)) {
        }
        // The loop ends on any error, and SOAP_NO_TAG is the one that means all entries were
        // skipped.
        if (s->error != SOAP_NO_TAG) return nullptr;
        if (soap_element_end_in(s, tag)) return nullptr;
    }
    return a;
}

#pragma GCC visibility push(default)

// The part must be set before the read, because soap_ignore_element lets unknown entries pass in
// strict mode only while it is SOAP_IN_HEADER. A header record already in the context is reused.
int soap_getheader(struct soap* s) {
    s->part = SOAP_IN_HEADER;
    s->header = soap_in_SOAP_ENV__Header(s, "SOAP-ENV:Header", s->header, nullptr);
    s->part = SOAP_END_HEADER;
    return s->header == nullptr;
}

// Writes an empty header element, and only when the message has a SOAP version and a header record
// is set.
int soap_putheader(struct soap* s) {
    if (s->version && s->header) {
        if (soap_element_begin_out(s, "SOAP-ENV:Header", -2, nullptr) || soap_element_end_out(s, "SOAP-ENV:Header"))
            return s->error;
    }
    return SOAP_OK;
}

void soap_serializeheader(struct soap*) {}

#pragma GCC visibility pop

// ---- fault ----------------------------------------------------------------------------

namespace {

// Offers the next child to one field; true when the field took it or the read failed.
template <class Read>
bool offer(struct soap* s, bool& seen, Read read) {
    // A field takes one child at most. A second "faultstring" is turned down here, finds no other
    // taker and is skipped by readChildren, so the first value stands.
    if (seen) return false;
    if (read()) {
        seen = true;
        s->error = SOAP_OK;
        return true;
    }
    // A mismatch returns false so that the `||` chain moves on to the next field; any other error
    // returns true to stop the chain and keep that error.
    return s->error != SOAP_TAG_MISMATCH;
}

bool readText(struct soap* s, const char* tag, char** field, bool qname) {
    return soap_instring(s, tag, field, qname ? "xsd:QName" : "xsd:string", qname ? kQNameType : kTextType,
                         qname ? 2 : 1, 0, -1, nullptr) != nullptr;
}

// Runs the child loop of an envelope record: `take` offers one child to the fields.
template <class Take>
bool readChildren(struct soap* s, const char* tag, Take take) {
    if (!s->body) return true;
    for (;;) {
        // Preset so that a child counts as unknown when every field is already filled and no
        // reader runs to set an error.
        s->error = SOAP_TAG_MISMATCH;
        take();
        if (s->error == SOAP_OK) continue;
        // Skipping stores its own result: SOAP_OK continues the loop, SOAP_NO_TAG ends it, and
        // anything else fails the read.
        if (s->error == SOAP_TAG_MISMATCH) s->error = soap_ignore_element(s);
        if (s->error == SOAP_NO_TAG) break;
        if (s->error) return false;
    }
    return soap_element_end_in(s, tag) == SOAP_OK;
}

// A pointer field: a nil element leaves it null.
template <class T, class Read>
bool readOptional(struct soap* s, const char* tag, T** field, Read read) {
    if (soap_element_begin_in(s, tag, 1, nullptr)) return false;
    *field = nullptr;
    // A nil element counts as read, so the field is marked as seen although it stays null.
    if (s->null) return !s->body || soap_element_end_in(s, tag) == SOAP_OK;
    // Puts the start tag back, because `read` begins the same element itself.
    soap_revert(s);
    T* record = read(s, tag);
    if (!record) return false;
    *field = record;
    return true;
}

// Calls itself through readOptional for each nested subcode, so a code with two levels of subcode
// becomes a chain of three records.
SOAP_ENV__Code* readCode(struct soap* s, const char* tag) {
    if (soap_element_begin_in(s, tag, 0, nullptr)) return nullptr;
    auto* a = rawRecord<SOAP_ENV__Code>(s);
    if (!a) return nullptr;
    bool value = false, subcode = false;
    if (!readChildren(s, tag, [&] {
            offer(s, value, [&] { return readText(s, "SOAP-ENV:Value", &a->SOAP_ENV__Value, true); }) ||
                offer(s, subcode, [&] {
                    return readOptional(s, "SOAP-ENV:Subcode", &a->SOAP_ENV__Subcode, readCode);
                });
        }))
        return nullptr;
    return a;
}

SOAP_ENV__Reason* readReason(struct soap* s, const char* tag) {
    if (soap_element_begin_in(s, tag, 0, nullptr)) return nullptr;
    auto* a = rawRecord<SOAP_ENV__Reason>(s);
    if (!a) return nullptr;
    bool text = false;
    if (!readChildren(s, tag, [&] {
            offer(s, text, [&] { return readText(s, "SOAP-ENV:Text", &a->SOAP_ENV__Text, false); });
        }))
        return nullptr;
    return a;
}

// The first child the dispatch knows becomes the typed detail; the first
// other child is kept whole as XML text; the rest is skipped.
SOAP_ENV__Detail* readDetail(struct soap* s, const char* tag) {
    if (soap_element_begin_in(s, tag, 0, nullptr)) return nullptr;
    auto* a = rawRecord<SOAP_ENV__Detail>(s);
    if (!a) return nullptr;
    if (!s->body) return a;
    for (;;) {
        // Peeking leaves the element in place, so the dispatch, the literal read and the skip can
        // each still take it from its start tag.
        if (soap_peek_element(s)) {
            if (s->error == SOAP_NO_TAG) break;
            return nullptr;
        }
        // With children A and B known to the dispatch and X unknown, the order A, X, B puts A in
        // `fault`, X in `__any` and skips B. In the order A, B, X the dispatch is no longer asked
        // about B, so B becomes the text and X is skipped.
        if (!a->fault) {
            int type = 0;
            if (void* typed = soap_getelement(s, nullptr, &type)) {
                a->fault = typed;
                a->__type = type;
                continue;
            }
            if (s->error != SOAP_TAG_MISMATCH) return nullptr;
            // The mismatch only said that the dispatch has no such type; it is cleared before the
            // element is tried as text.
            s->error = SOAP_OK;
        }
        if (!a->__any) {
            // "-any" takes the element whole, its own tags included.
            if (!soap_inliteral(s, "-any", &a->__any)) return nullptr;
            continue;
        }
        if (soap_ignore_element(s)) {
            if (s->error == SOAP_NO_TAG) break;
            return nullptr;
        }
    }
    // Clears the SOAP_NO_TAG that ended the loop before the closing tag is read.
    s->error = SOAP_OK;
    if (soap_element_end_in(s, tag)) return nullptr;
    return a;
}

}  // namespace

struct SOAP_ENV__Fault* soap_in_SOAP_ENV__Fault(struct soap* s, const char* tag, struct SOAP_ENV__Fault* a,
                                                const char*) {
    if (soap_element_begin_in(s, tag, 0, nullptr)) return nullptr;
    if (!a && !(a = rawRecord<SOAP_ENV__Fault>(s))) return nullptr;
    // One flag for each field offered below. The SOAP 1.1 and 1.2 children are both accepted
    // whatever `s->version` says, and in any order.
    bool seen[9] = {};
    if (!readChildren(s, tag, [&] {
            offer(s, seen[0], [&] { return readText(s, "faultcode", &a->faultcode, true); }) ||
                offer(s, seen[1], [&] { return readText(s, "faultstring", &a->faultstring, false); }) ||
                offer(s, seen[2], [&] { return readText(s, "faultactor", &a->faultactor, false); }) ||
                offer(s, seen[3], [&] { return readOptional(s, "detail", &a->detail, readDetail); }) ||
                offer(s, seen[4], [&] { return readOptional(s, "SOAP-ENV:Code", &a->SOAP_ENV__Code, readCode); }) ||
                offer(s, seen[5],
                      [&] { return readOptional(s, "SOAP-ENV:Reason", &a->SOAP_ENV__Reason, readReason); }) ||
                offer(s, seen[6], [&] { return readText(s, "SOAP-ENV:Node", &a->SOAP_ENV__Node, false); }) ||
                offer(s, seen[7], [&] { return readText(s, "SOAP-ENV:Role", &a->SOAP_ENV__Role, false); }) ||
                offer(s, seen[8],
                      [&] { return readOptional(s, "SOAP-ENV:Detail", &a->SOAP_ENV__Detail, readDetail); });
        }))
        return nullptr;
    return a;
}

namespace {

int writeText(struct soap* s, const char* tag, const char* text, bool qname) {
    // A null text writes no element at all, while an empty one does reach soap_outstring.
    if (!text) return SOAP_OK;
    if (qname) text = soap_QName2s(s, text);
    char* const value = const_cast<char*>(text);
    return soap_outstring(s, tag, -1, &value, "", qname ? kQNameType : kTextType);
}

// Mirrors readDetail: the typed content goes first under its registered name, then `__any` is sent
// as it stands. It has to be complete XML already, because nothing is escaped or wrapped here.
int writeDetail(struct soap* s, const char* tag, const SOAP_ENV__Detail* d) {
    if (!d) return SOAP_OK;
    if (soap_element_begin_out(s, tag, -1, "")) return s->error;
    if (d->fault) {
        const TypeEntry* entry = findType(d->__type);
        if (entry && entry->write && entry->write(s, entry->name, d->fault)) return s->error;
    }
    if (d->__any && soap_send(s, d->__any)) return s->error;
    return soap_element_end_out(s, tag);
}

// A null code writes nothing, which also ends the recursion through the subcodes.
int writeCode(struct soap* s, const char* tag, const SOAP_ENV__Code* c) {
    if (!c) return SOAP_OK;
    if (soap_element_begin_out(s, tag, -1, "") || writeText(s, "SOAP-ENV:Value", c->SOAP_ENV__Value, true) ||
        writeCode(s, "SOAP-ENV:Subcode", c->SOAP_ENV__Subcode) || soap_element_end_out(s, tag))
        return s->error;
    return SOAP_OK;
}

}  // namespace

int soap_out_SOAP_ENV__Fault(struct soap* s, const char* tag, int id, const struct SOAP_ENV__Fault* a,
                             const char* type) {
    if (soap_element_begin_out(s, tag, id, type) || writeText(s, "faultcode", a->faultcode, true) ||
        writeText(s, "faultstring", a->faultstring, false) || writeText(s, "faultactor", a->faultactor, false) ||
        writeDetail(s, "detail", a->detail) || writeCode(s, "SOAP-ENV:Code", a->SOAP_ENV__Code))
        return s->error;
    if (a->SOAP_ENV__Reason) {
        if (soap_element_begin_out(s, "SOAP-ENV:Reason", -1, "") ||
            writeText(s, "SOAP-ENV:Text", a->SOAP_ENV__Reason->SOAP_ENV__Text, false) ||
            soap_element_end_out(s, "SOAP-ENV:Reason"))
            return s->error;
    }
    if (writeText(s, "SOAP-ENV:Node", a->SOAP_ENV__Node, false) ||
        writeText(s, "SOAP-ENV:Role", a->SOAP_ENV__Role, false) ||
        writeDetail(s, "SOAP-ENV:Detail", a->SOAP_ENV__Detail) || soap_element_end_out(s, tag))
        return s->error;
    return SOAP_OK;
}

namespace {

// Value-initialises the entry, so what neither the id nor setLifetime fills stays at its default.
template <class T>
std::array<TypeEntry, 1> recordEntry(int id) {
    TypeEntry e{};
    e.id = id;
    setLifetime<T>(e);
    return {e};
}

// soap_fault and the accessors create their records by these ids; without an entry
// soap_instantiate would return null for them.
const TypeEntry kEnvelopeEntries[] = {
    recordEntry<SOAP_ENV__Header>(kHeaderType)[0],   recordEntry<SOAP_ENV__Code>(kFaultCodeType)[0],
    recordEntry<SOAP_ENV__Detail>(kFaultDetailType)[0], recordEntry<SOAP_ENV__Reason>(kFaultReasonType)[0],
    recordEntry<SOAP_ENV__Fault>(kFaultType)[0],
};
// Must stay below the table, since objects in one source file are initialised in the order they
// are defined.
const Registration kEnvelopeRegistration(kEnvelopeEntries);

// Gives the address of the field itself, so that the runtime can store a text through the pointer
// an accessor returns.
char** textPlace(char*& field) { return &field; }

}  // namespace

#pragma GCC visibility push(default)

// Passes null rather than the current fault, so each read starts with a fresh record, unlike
// soap_getheader.
int soap_getfault(struct soap* s) {
    s->fault = soap_in_SOAP_ENV__Fault(s, "SOAP-ENV:Fault", nullptr, nullptr);
    return s->fault == nullptr;
}

int soap_putfault(struct soap* s) {
    if (!s->fault) return SOAP_OK;
    return soap_out_SOAP_ENV__Fault(s, "SOAP-ENV:Fault", -2, s->fault, nullptr);
}

void soap_serializefault(struct soap*) {}

#pragma GCC visibility pop

// Makes sure a fault exists, and for SOAP 1.2 its code and reason too. Records already present are
// kept. It returns nothing, so callers check the pointers again afterwards.
void soap_fault(struct soap* s) {
    if (!s->fault && !(s->fault = linkedRecord<SOAP_ENV__Fault>(s, kFaultType))) return;
    if (s->version == 2) {
        if (!s->fault->SOAP_ENV__Code) s->fault->SOAP_ENV__Code = linkedRecord<SOAP_ENV__Code>(s, kFaultCodeType);
        if (!s->fault->SOAP_ENV__Reason)
            s->fault->SOAP_ENV__Reason = linkedRecord<SOAP_ENV__Reason>(s, kFaultReasonType);
    }
}

#pragma GCC visibility push(default)

const char** soap_faultcode(struct soap* s) {
    soap_fault(s);
    if (!s->fault) return nullptr;
    // If the 1.2 code record could not be created, the 1.1 field is handed out instead.
    if (s->version == 2 && s->fault->SOAP_ENV__Code)
        return const_cast<const char**>(textPlace(s->fault->SOAP_ENV__Code->SOAP_ENV__Value));
    return const_cast<const char**>(textPlace(s->fault->faultcode));
}

// In SOAP 1.2 this is the value one level below the code, created on demand. SOAP 1.1 has no
// subcode, so the place returned is the same `faultcode` that soap_faultcode gives.
const char** soap_faultsubcode(struct soap* s) {
    soap_fault(s);
    if (!s->fault) return nullptr;
    if (s->version == 2 && s->fault->SOAP_ENV__Code) {
        SOAP_ENV__Code* code = s->fault->SOAP_ENV__Code;
        if (!code->SOAP_ENV__Subcode && !(code->SOAP_ENV__Subcode = linkedRecord<SOAP_ENV__Code>(s, kFaultCodeType)))
            return nullptr;
        return const_cast<const char**>(textPlace(code->SOAP_ENV__Subcode->SOAP_ENV__Value));
    }
    return const_cast<const char**>(textPlace(s->fault->faultcode));
}

const char** soap_faultstring(struct soap* s) {
    soap_fault(s);
    if (!s->fault) return nullptr;
    if (s->version == 2 && s->fault->SOAP_ENV__Reason)
        return const_cast<const char**>(textPlace(s->fault->SOAP_ENV__Reason->SOAP_ENV__Text));
    return const_cast<const char**>(textPlace(s->fault->faultstring));
}

const char** soap_faultdetail(struct soap* s) {
    soap_fault(s);
    if (!s->fault) return nullptr;
    // A reference, so that a newly created detail is stored in the fault and not just in a local
    // variable.
    SOAP_ENV__Detail*& detail = s->version == 2 ? s->fault->SOAP_ENV__Detail : s->fault->detail;
    if (!detail && !(detail = linkedRecord<SOAP_ENV__Detail>(s, kFaultDetailType))) return nullptr;
    return const_cast<const char**>(textPlace(detail->__any));
}

// Readers of what a fault holds, without creating anything.
const char* soap_fault_subcode(struct soap* s) {
    if (!s->fault) return nullptr;
    if (s->version == 2) {
        const SOAP_ENV__Code* code = s->fault->SOAP_ENV__Code;
        return code && code->SOAP_ENV__Subcode ? code->SOAP_ENV__Subcode->SOAP_ENV__Value : nullptr;
    }
    return s->fault->faultcode;
}

const char* soap_fault_string(struct soap* s) {
    if (!s->fault) return nullptr;
    if (s->version == 2 && s->fault->SOAP_ENV__Reason) return s->fault->SOAP_ENV__Reason->SOAP_ENV__Text;
    return s->fault->faultstring;
}

const char* soap_fault_detail(struct soap* s) {
    if (!s->fault) return nullptr;
    // Yields only the detail kept as XML text; a detail that was read solely as a typed object
    // gives null.
    const SOAP_ENV__Detail* detail = s->version == 2 ? s->fault->SOAP_ENV__Detail : s->fault->detail;
    return detail ? detail->__any : nullptr;
}

#pragma GCC visibility pop
