// The shared vocabulary of the SOAP message bindings: how a message class is
// declared, the envelope records, binary data and the readers and writers of
// texts, numbers and lists. Kept free of stdsoap2.h so that users of message
// classes only pay for the runtime header where they drive a context.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct soap;
struct soap_clist;

// Declares the ten virtual operations of a message class (type id, default,
// serialize, put, out, get, in, alloc and the two destructors). Members stand
// before it, the context back-pointer `soap` last; their defaults are the
// default member initialisers, which plain construction and soap_default share.
#define QSOAP_MESSAGE_CLASS(C)                                                             \
public:                                                                                    \
    C() = default;                                                                         \
    C(const C&) = default;                                                                 \
    C& operator=(const C&) = default;                                                      \
    virtual ~C();                                                                          \
    virtual long soap_type() const;                                                        \
    virtual void soap_default(struct soap*);                                               \
    virtual void soap_serialize(struct soap*) const;                                       \
    virtual int soap_put(struct soap*, const char* tag, const char* type) const;           \
    virtual int soap_out(struct soap*, const char* tag, int id, const char* type) const;   \
    virtual void* soap_get(struct soap*, const char* tag, const char* type);               \
    virtual void* soap_in(struct soap*, const char* tag, const char* type);                \
    virtual C* soap_alloc() const;

namespace qsoap {
// Names a message class in the calls of its hooks below, so that the
// templates that call them find them by argument-dependent lookup even
// where the class's header comes in after those templates.
template <class C>
struct ClassTag {};
}  // namespace qsoap

// The free readers and writer of a message class; declare after the class.
#define QSOAP_MESSAGE_FUNCTIONS(C)                                                          \
    C* soap_in_##C(struct soap*, const char* tag, C* a, const char* type);                 \
    int soap_out_##C(struct soap*, const char* tag, int id, const C* a, const char* type); \
    C** soap_in_PointerTo##C(struct soap*, const char* tag, C** a, const char* type);      \
    std::vector<C*>* soap_in_std__vectorTemplateOfPointerTo##C(struct soap*, const char* tag, \
                                                               std::vector<C*>* a, const char* type); \
    namespace qsoap {                                                                      \
    int typeIdOf(ClassTag<C>);                                                             \
    /* The read of an element of the class that its caller already began. */              \
    C* readBegun(ClassTag<C>, struct soap*, const char* tag, C* a);                        \
    }

namespace qsoap {

// Type ids are fixed at build time and unique in the process. Each file of
// message classes owns one block, so that files added side by side never
// clash; the registry refuses a second type under an id already taken.
enum TypeBlock : int {
    kPrimitiveTypes = 1,       // texts, numbers, binary data and their lists
    kEnvelopeTypes = 100,      // SOAP header and fault records
    kUserDetailTypes = 200,    // the twelve user detail records
    kTestTypes = 500,          // reserved for classes that tests declare
    kAttribGroupTypes = 1000,  // AttributeGroupWS: groups and details
    kAttribTransformTypes = 1200,
    kAuthTypes = 2000,
    kContextTypes = 3000,
    kConvTypes = 4000,
    kObjRequestTypes = 5000,   // ObjectRetrievalWS, by topic
    kObjDetailTypes = 5100,
    kObjTableTypes = 5200,
    kObjPagePlanTypes = 5300,
    kObjPlanStateTypes = 5400,
    kObjMountTypes = 5500,
    kObjTableMountTypes = 5600,
    kObjSearchTypes = 5700,
    kObjTypeAheadTypes = 5800,
    kObjValueTypes = 5900,
    kObjRefTypes = 6000,
    kObjtTypes = 7000,
    kObjwTypes = 8000,
    kRefTypeTypes = 9000,
    kTableTypeTypes = 10000,
    kVersionTypes = 11000,
    kWfmTypes = 12000,
    kWorkspaceTypes = 13000,
};

// A list of pointers to a class has the class's id plus this offset.
constexpr int kListTypeOffset = 100000;

// Ids of the value types.
enum PrimitiveTypeId : int {
    kIntType = 1,
    kByteType = 3,
    kTextType = 4,  // character text (char*)
    kQNameType = 5,
    kBase64Type = 11,
    kUnsignedIntType = 12,
    kUnsignedByteType = 13,
    kStdStringType = 17,
    kHeaderType = kEnvelopeTypes + 0,
    kFaultCodeType = kEnvelopeTypes + 1,
    kFaultDetailType = kEnvelopeTypes + 3,
    kFaultReasonType = kEnvelopeTypes + 6,
    kFaultType = kEnvelopeTypes + 7,
    kBooleanType = 29,
    kLongType = 36,
    kDoubleType = 64,
    kStringListType = 70,
    kIntListType = 71,
    kDoubleListType = 72,
    kBase64ListType = 73,
};

}  // namespace qsoap

// Binary data. Data read from a message lies in the context's raw memory and
// data that a client sets stays the client's, so nothing is freed here.
class xsd__base64Binary {
public:
    unsigned char* __ptr = nullptr;
    int __size = 0;
    char* id = nullptr;       // attachment id
    char* type = nullptr;     // attachment MIME type
    char* options = nullptr;  // attachment options
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(xsd__base64Binary)
};
xsd__base64Binary* soap_in_xsd__base64Binary(struct soap*, const char* tag, xsd__base64Binary* a, const char* type);
int soap_out_xsd__base64Binary(struct soap*, const char* tag, int id, const xsd__base64Binary* a, const char* type);

// Envelope records. Requests never carry a header and no header entry of an
// answer is understood, so the header record is empty.
struct SOAP_ENV__Header {};

struct SOAP_ENV__Code {
    char* SOAP_ENV__Value = nullptr;
    struct SOAP_ENV__Code* SOAP_ENV__Subcode = nullptr;
};

struct SOAP_ENV__Reason {
    char* SOAP_ENV__Text = nullptr;
};

struct SOAP_ENV__Detail {
    char* __any = nullptr;  // first detail child the dispatch does not know, as XML
    int __type = 0;         // type id of `fault`, 0 when none
    void* fault = nullptr;  // typed detail content
};

struct SOAP_ENV__Fault {
    char* faultcode = nullptr;
    char* faultstring = nullptr;
    char* faultactor = nullptr;
    struct SOAP_ENV__Detail* detail = nullptr;
    struct SOAP_ENV__Code* SOAP_ENV__Code = nullptr;
    struct SOAP_ENV__Reason* SOAP_ENV__Reason = nullptr;
    char* SOAP_ENV__Node = nullptr;
    char* SOAP_ENV__Role = nullptr;
    struct SOAP_ENV__Detail* SOAP_ENV__Detail = nullptr;
};

struct SOAP_ENV__Header* soap_in_SOAP_ENV__Header(struct soap*, const char* tag, struct SOAP_ENV__Header* a,
                                                  const char* type);
struct SOAP_ENV__Fault* soap_in_SOAP_ENV__Fault(struct soap*, const char* tag, struct SOAP_ENV__Fault* a,
                                                const char* type);
int soap_out_SOAP_ENV__Fault(struct soap*, const char* tag, int id, const struct SOAP_ENV__Fault* a,
                             const char* type);

// Texts: UTF-8 byte strings (the connection layer sets the UTF-8 string mode).
std::string* soap_in_std__string(struct soap*, const char* tag, std::string* a, const char* type);
int soap_out_std__string(struct soap*, const char* tag, int id, const std::string* a, const char* type);
std::string** soap_in_PointerTostd__string(struct soap*, const char* tag, std::string** a, const char* type);
std::vector<std::string>* soap_in_std__vectorTemplateOfstd__string(struct soap*, const char* tag,
                                                                    std::vector<std::string>* a,
                                                                    const char* type);
std::vector<int>* soap_in_std__vectorTemplateOfint(struct soap*, const char* tag, std::vector<int>* a,
                                                   const char* type);
std::vector<double>* soap_in_std__vectorTemplateOfdouble(struct soap*, const char* tag, std::vector<double>* a,
                                                         const char* type);
std::vector<xsd__base64Binary>* soap_in_std__vectorTemplateOfxsd__base64Binary(
    struct soap*, const char* tag, std::vector<xsd__base64Binary>* a, const char* type);

// Booleans travel as "true" and "false".
bool* soap_in_xsd__boolean(struct soap*, const char* tag, bool* a, const char* type);
int soap_out_xsd__boolean(struct soap*, const char* tag, int id, const bool* a, const char* type);

// Framework functions.
void* soap_instantiate(struct soap*, int t, const char* type, const char* arrayType, size_t* size);
int soap_fdelete(struct soap*, struct soap_clist*);
int soap_fbase(int, int);
int soap_ignore_element(struct soap*);
extern "C" void* soap_getelement(struct soap*, const char* tag, int* type);

// The SOAP traffic log record that the log's traffic sink reads and updates:
// the level at which traffic is logged and the category logged last.
struct SoapLogState {
    std::int32_t level = 4;
    std::string category;
};
extern SoapLogState soapLogState;
