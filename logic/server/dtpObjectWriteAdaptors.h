// The adaptors that turn a write detail into the write service's request.
// Converting the top adaptor uploads the document bytes first, when there
// are any, and sends the server's reference to the upload as the file path.
#pragma once

#include "logic/server/dtpObjectWriteDetail.h"
#include "logic/server/dtpSoapDataAdaptor.h"

#include <memory>
#include <string>

// Forward declarations keep the SOAP header out of this one. The price is that code which creates,
// fills or destroys these objects must sit in the .cpp, which is why even the defaulted
// destructors are defined there.
class objw__ObjectWriteDetail;
class objw__PageDetail;
class objw__PlacedItem;
class objw__ObjectRef;
class objw__AutopageSection;
class objw__NoteSetting;
class objw__AdditionalWrites;
class objw__AttributeWriteValue;

using dtpAttributeWriteSoapPointerArrayHolderBase =
    SoapPointerArrayHolder<dtpObjectWriteDetail::Attrib, objw__AttributeWriteValue>;

class AttributeWriteSoapDataAdaptor
    : public SoapDataAdaptor<dtpObjectWriteDetail::Attrib, objw__AttributeWriteValue> {
public:
    // The source is dereferenced while the members are being built, so it must not be null.
    explicit AttributeWriteSoapDataAdaptor(const dtpObjectWriteDetail::Attrib* source);
    ~AttributeWriteSoapDataAdaptor() override;
    void convert() override;

private:
    // Holds the converted values that convert() puts into the SOAP object.
    WstringSoapArrayHolder fValues;
};

class dtpAttributeWriteSoapPointerArrayHolder : public dtpAttributeWriteSoapPointerArrayHolderBase {
public:
    explicit dtpAttributeWriteSoapPointerArrayHolder(const std::vector<dtpObjectWriteDetail::Attrib>& attributes);
};

// Needs no members of its own: both fields are set directly from the source during convert(), and
// the inherited constructor is enough.
class dtpTOVAObjectRefSoapDataAdaptor : public SoapDataAdaptor<dtpTOVAObjectRef, objw__ObjectRef> {
public:
    using SoapDataAdaptor::SoapDataAdaptor;
    ~dtpTOVAObjectRefSoapDataAdaptor() override;
    void convert() override;
};

class AutoPageSectionSoapDataAdaptor
    : public SoapDataAdaptor<dtpObjectWriteDetail::AutopageSection, objw__AutopageSection> {
public:
    using SoapDataAdaptor::SoapDataAdaptor;
    ~AutoPageSectionSoapDataAdaptor() override;
    void convert() override;
};

class AutopageSectionSoapPointerArrayHolder
    : public SoapPointerArrayHolder<dtpObjectWriteDetail::AutopageSection, objw__AutopageSection> {
public:
    explicit AutopageSectionSoapPointerArrayHolder(
        const std::vector<dtpObjectWriteDetail::AutopageSection>& sections);
};

class PlacedObjectDetailSoapDataAdaptor
    : public SoapDataAdaptor<dtpObjectWriteDetail::PlacedObjectDetail, objw__PlacedItem> {
public:
    explicit PlacedObjectDetailSoapDataAdaptor(const dtpObjectWriteDetail::PlacedObjectDetail* source);
    ~PlacedObjectDetailSoapDataAdaptor() override;
    void convert() override;

private:
    // Adapts the item inside the source record by address, so the record must not move or go away
    // while this adaptor is in use. A vector of placed items must therefore not grow after its
    // holder has been made.
    dtpTOVAObjectRefSoapDataAdaptor fItem;
    AutopageSectionSoapPointerArrayHolder fSections;
};

class PlacedObjectDetailPointerArrayHolder
    : public SoapPointerArrayHolder<dtpObjectWriteDetail::PlacedObjectDetail, objw__PlacedItem> {
public:
    explicit PlacedObjectDetailPointerArrayHolder(
        const std::vector<dtpObjectWriteDetail::PlacedObjectDetail>& items);
};

class NoteSettingSoapDataAdaptor : public SoapDataAdaptor<dtpObjectWriteDetail::NoteSetting, objw__NoteSetting> {
public:
    explicit NoteSettingSoapDataAdaptor(const dtpObjectWriteDetail::NoteSetting* source);
    ~NoteSettingSoapDataAdaptor() override;
    void convert() override;

private:
    // Converted once at construction and kept here because the SOAP object stores a pointer to it,
    // not a copy.
    std::string fNewText;
};

class NoteSettingSoapPointerArrayHolder
    : public SoapPointerArrayHolder<dtpObjectWriteDetail::NoteSetting, objw__NoteSetting> {
public:
    explicit NoteSettingSoapPointerArrayHolder(const std::vector<dtpObjectWriteDetail::NoteSetting>& notes);
};

// Nests the adaptors for everything on a page: placed items, attributes and notes. These holders
// are built with the page adaptor, while the page's own SOAP object appears in convert().
class PageDetailSoapDataAdaptor : public SoapDataAdaptor<dtpObjectWriteDetail::PageDetail, objw__PageDetail> {
public:
    explicit PageDetailSoapDataAdaptor(const dtpObjectWriteDetail::PageDetail* source);
    ~PageDetailSoapDataAdaptor() override;
    void convert() override;

private:
    PlacedObjectDetailPointerArrayHolder fPlacedItems;
    dtpAttributeWriteSoapPointerArrayHolder fAttributes;
    NoteSettingSoapPointerArrayHolder fNotes;
    // This string and the two after it back optional fields that the request holds by address, so
    // they must not change once convert() has run.
    std::string fVersionObjectID;
    std::string fPlannedPageObjectID;
    // Empty until convert(), which fills it with base64 text if the page has content.
    std::string fContent;
};

class dtpPageDetailSoapPointerArrayHolder
    : public SoapPointerArrayHolder<dtpObjectWriteDetail::PageDetail, objw__PageDetail> {
public:
    explicit dtpPageDetailSoapPointerArrayHolder(const std::vector<dtpObjectWriteDetail::PageDetail>& pages);
};

class AdditionalWritesSoapDataAdaptor
    : public SoapDataAdaptor<dtpObjectWriteDetail::AdditionalWrites, objw__AdditionalWrites> {
public:
    explicit AdditionalWritesSoapDataAdaptor(const dtpObjectWriteDetail::AdditionalWrites* source);
    ~AdditionalWritesSoapDataAdaptor() override;
    void convert() override;

private:
    dtpAttributeWriteSoapPointerArrayHolder fAttributes;
    // A copy of the source's reference, read when convert() fills fEmbeddedRef.
    dtpTOVAObjectRef fObjectRef;
    // Owned here and lent to the SOAP object as a raw pointer, so this adaptor must outlive the
    // use of the request.
    std::unique_ptr<objw__ObjectRef> fEmbeddedRef;
};

class dtpAdditionalWritesSoapPointerArrayHolder
    : public SoapPointerArrayHolder<dtpObjectWriteDetail::AdditionalWrites, objw__AdditionalWrites> {
public:
    explicit dtpAdditionalWritesSoapPointerArrayHolder(
        const std::vector<dtpObjectWriteDetail::AdditionalWrites>& writes);
};

// Root of the adaptor tree for one write. After convert(), check uploadFailed() before sending:
// before that call the flag is still false and says nothing about the document. The adaptor and
// the source detail must both stay alive until the call to the service is over.
class ObjWriteDetailSoapDataAdaptor : public SoapDataAdaptor<dtpObjectWriteDetail, objw__ObjectWriteDetail> {
public:
    explicit ObjWriteDetailSoapDataAdaptor(const dtpObjectWriteDetail* source);
    ~ObjWriteDetailSoapDataAdaptor() override;
    void convert() override;

    // The detail carried document bytes and the upload gave no reference.
    bool uploadFailed() const { return fUploadFailed; }

private:
    dtpPageDetailSoapPointerArrayHolder fPages;
    dtpAdditionalWritesSoapPointerArrayHolder fAdditionalWrites;
    dtpAttributeWriteSoapPointerArrayHolder fAttributes;
    // Copied from the source so that the request can hold a non-const pointer to it.
    bool fCanWriteInheritedAttribute;
    // The strings from here to fBeforePageInternalID are storage for request fields held by
    // address. They are filled in convert(), and those for absent parts stay empty with their
    // fields unassigned.
    std::string fObjectID;
    std::string fParentObjectID;
    std::string fParentObjectType;
    std::string fFilePath;
    std::string fBeforePageInternalID;
    // Set in convert() when there is document data; a detail without any leaves it false.
    bool fUploadFailed = false;
};
