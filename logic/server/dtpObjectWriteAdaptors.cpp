/*
 * Builds the write service's request tree from a dtpObjectWriteDetail. An adaptor's convert()
 * allocates one SOAP object and fills it from its source record, while the array holders pass a
 * vector to makeAdaptors and name the adaptor for its elements. Optional fields are pointers into
 * adaptor members or into the source, so both must stay alive and unmoved until the request has
 * been sent. The top adaptor's convert() does more than convert: it uploads the document along the
 * way.
 */
#include "logic/server/dtpObjectWriteAdaptors.h"

#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/server/dtpBase64.h"
#include "logic/server/dtpObjectWriteInterface.h"
#include "logic/soap/ObjectWriteWS.h"

namespace {

std::string writeAdaptorsUtf8(const std::wstring& text)
{
    return dtpTOVAStringUtils::toUTF8(text);
}

} // namespace

// Attribute values

AttributeWriteSoapDataAdaptor::AttributeWriteSoapDataAdaptor(const dtpObjectWriteDetail::Attrib* source)
    : SoapDataAdaptor(source), fValues(source->fValues)
{
}

AttributeWriteSoapDataAdaptor::~AttributeWriteSoapDataAdaptor() = default;

// The attribute is named by two IDs, its own and that of the attribute reference nested in it. The
// values come from fValues, which was set up from the source in the constructor.
void AttributeWriteSoapDataAdaptor::convert()
{
    fSoapObject = new objw__AttributeWriteValue();
    fSoapObject->attribID = writeAdaptorsUtf8(fSource->fAttribID.fID);
    fSoapObject->referenceID = writeAdaptorsUtf8(fSource->fAttribID.fAttributeRef.fID);
    fSoapObject->attribValue = fValues.getSoapArray();
}

dtpAttributeWriteSoapPointerArrayHolder::dtpAttributeWriteSoapPointerArrayHolder(
    const std::vector<dtpObjectWriteDetail::Attrib>& attributes)
{
    // The base template knows the source and SOAP types but not which adaptor joins them, so each
    // holder's constructor names its adaptor here.
    makeAdaptors<AttributeWriteSoapDataAdaptor>(attributes);
}

// Object references and autopage sections

dtpTOVAObjectRefSoapDataAdaptor::~dtpTOVAObjectRefSoapDataAdaptor() = default;

void dtpTOVAObjectRefSoapDataAdaptor::convert()
{
    fSoapObject = new objw__ObjectRef();
    fSoapObject->objectID = writeAdaptorsUtf8(fSource->fObjectID);
    fSoapObject->objectTypeID = writeAdaptorsUtf8(fSource->fObjectType);
}

AutoPageSectionSoapDataAdaptor::~AutoPageSectionSoapDataAdaptor() = default;

void AutoPageSectionSoapDataAdaptor::convert()
{
    fSoapObject = new objw__AutopageSection();
    fSoapObject->sectionID = writeAdaptorsUtf8(fSource->fSectionID);
    fSoapObject->nthInSection = fSource->fNthInSection;
}

AutopageSectionSoapPointerArrayHolder::AutopageSectionSoapPointerArrayHolder(
    const std::vector<dtpObjectWriteDetail::AutopageSection>& sections)
{
    makeAdaptors<AutoPageSectionSoapDataAdaptor>(sections);
}

// Placed items

PlacedObjectDetailSoapDataAdaptor::PlacedObjectDetailSoapDataAdaptor(
    const dtpObjectWriteDetail::PlacedObjectDetail* source)
    : SoapDataAdaptor(source), fItem(&source->fItem), fSections(source->fAutopageSections)
{
}

PlacedObjectDetailSoapDataAdaptor::~PlacedObjectDetailSoapDataAdaptor() = default;

// The item goes through its own nested adaptor and the sections through a holder. Both are
// members, so the parts they hand out stay tied to this adaptor's lifetime.
void PlacedObjectDetailSoapDataAdaptor::convert()
{
    fSoapObject = new objw__PlacedItem();
    fSoapObject->item = fItem.soapObject();
    fSoapObject->autopageSections = fSections.getSoapArray();
}

PlacedObjectDetailPointerArrayHolder::PlacedObjectDetailPointerArrayHolder(
    const std::vector<dtpObjectWriteDetail::PlacedObjectDetail>& items)
{
    makeAdaptors<PlacedObjectDetailSoapDataAdaptor>(items);
}

// Notes

NoteSettingSoapDataAdaptor::NoteSettingSoapDataAdaptor(const dtpObjectWriteDetail::NoteSetting* source)
    : SoapDataAdaptor(source), fNewText(writeAdaptorsUtf8(source->fNewText))
{
}

NoteSettingSoapDataAdaptor::~NoteSettingSoapDataAdaptor() = default;

void NoteSettingSoapDataAdaptor::convert()
{
    fSoapObject = new objw__NoteSetting();
    fSoapObject->noteID = writeAdaptorsUtf8(fSource->fNoteID);
    fSoapObject->l = fSource->fLeft;
    fSoapObject->t = fSource->fTop;
    fSoapObject->r = fSource->fRight;
    fSoapObject->b = fSource->fBottom;
    // Points into the source record, which outlives the request.
    fSoapObject->status = const_cast<bool*>(&fSource->fStatus);
    // An empty text leaves newText unassigned, so a note whose fNewText is empty does not ask for
    // its text to be replaced by an empty one.
    if (!fNewText.empty())
        fSoapObject->newText = &fNewText;
}

NoteSettingSoapPointerArrayHolder::NoteSettingSoapPointerArrayHolder(
    const std::vector<dtpObjectWriteDetail::NoteSetting>& notes)
{
    makeAdaptors<NoteSettingSoapDataAdaptor>(notes);
}

// Pages

PageDetailSoapDataAdaptor::PageDetailSoapDataAdaptor(const dtpObjectWriteDetail::PageDetail* source)
    : SoapDataAdaptor(source),
      fPlacedItems(source->fPlacedItems),
      fAttributes(source->fAttributes),
      fNotes(source->fNoteSettings),
      fVersionObjectID(writeAdaptorsUtf8(source->fVersionObjectID)),
      fPlannedPageObjectID(writeAdaptorsUtf8(source->fPlannedPageObjectID))
{
}

PageDetailSoapDataAdaptor::~PageDetailSoapDataAdaptor() = default;

void PageDetailSoapDataAdaptor::convert()
{
    fSoapObject = new objw__PageDetail();
    // Without page bytes both fContent and the content field are left alone. With them, the text
    // is kept in the member because the request stores its address; base64 makes 4 characters of
    // every 3 bytes, so 300 bytes become 400 characters.
    if (!fSource->fPageContent.empty()) {
        // Binary previews travel as base64 text: raw bytes would end the
        // XML text at the first zero byte and break the envelope.
        fContent = base64Encode(fSource->fPageContent.data(), fSource->fPageContent.size());
        fSoapObject->content = &fContent;
    }
    fSoapObject->placedItems = fPlacedItems.getSoapArray();
    fSoapObject->attributes = fAttributes.getSoapArray();
    // Both IDs were converted in the constructor and are sent by address when they hold text; an
    // empty one leaves its field unassigned.
    if (!fVersionObjectID.empty())
        fSoapObject->versionObjectID = &fVersionObjectID;
    if (!fPlannedPageObjectID.empty())
        fSoapObject->plannedPageObjectID = &fPlannedPageObjectID;
    fSoapObject->noteSettings = fNotes.getSoapArray();
}

dtpPageDetailSoapPointerArrayHolder::dtpPageDetailSoapPointerArrayHolder(
    const std::vector<dtpObjectWriteDetail::PageDetail>& pages)
{
    makeAdaptors<PageDetailSoapDataAdaptor>(pages);
}

// Further writes

AdditionalWritesSoapDataAdaptor::AdditionalWritesSoapDataAdaptor(
    const dtpObjectWriteDetail::AdditionalWrites* source)
    : SoapDataAdaptor(source), fAttributes(source->fAttributes), fObjectRef(source->fObjectRef),
      fEmbeddedRef(std::make_unique<objw__ObjectRef>())
{
}

// Has to be defaulted here, where ObjectWriteWS.h makes objw__ObjectRef a complete type:
// destroying the unique_ptr needs the full definition, and the header only declares the class.
AdditionalWritesSoapDataAdaptor::~AdditionalWritesSoapDataAdaptor() = default;

// Fills the reference made in the constructor instead of allocating one. The request gets a raw
// pointer while fEmbeddedRef keeps ownership. The reference is attached even when its IDs are
// empty.
void AdditionalWritesSoapDataAdaptor::convert()
{
    fSoapObject = new objw__AdditionalWrites();
    fEmbeddedRef->objectID = writeAdaptorsUtf8(fObjectRef.fObjectID);
    fEmbeddedRef->objectTypeID = writeAdaptorsUtf8(fObjectRef.fObjectType);
    fSoapObject->attributes = fAttributes.getSoapArray();
    fSoapObject->objectRef = fEmbeddedRef.get();
}

dtpAdditionalWritesSoapPointerArrayHolder::dtpAdditionalWritesSoapPointerArrayHolder(
    const std::vector<dtpObjectWriteDetail::AdditionalWrites>& writes)
{
    makeAdaptors<AdditionalWritesSoapDataAdaptor>(writes);
}

// The whole write

ObjWriteDetailSoapDataAdaptor::ObjWriteDetailSoapDataAdaptor(const dtpObjectWriteDetail* source)
    : SoapDataAdaptor(source),
      fPages(source->fPages),
      fAdditionalWrites(source->fAdditionalWrites),
      fAttributes(source->fAttributes),
      fCanWriteInheritedAttribute(source->fCanWriteInheritedAttribute)
{
}

ObjWriteDetailSoapDataAdaptor::~ObjWriteDetailSoapDataAdaptor() = default;

// The order matters in one place: request.name must be set before the upload, which sends the
// document under that name. Since the upload happens in here, converting the same detail again
// would send the document again.
void ObjWriteDetailSoapDataAdaptor::convert()
{
    fSoapObject = new objw__ObjectWriteDetail();
    objw__ObjectWriteDetail& request = *fSoapObject;
    request.workspaceID = writeAdaptorsUtf8(fSource->fWorkspaceID.fID);
    request.contextID = writeAdaptorsUtf8(fSource->fContextID.fID);
    // An empty object ID leaves objectID unassigned, while the object type is sent in either case.
    if (!fSource->fObject.fObjectID.empty()) {
        fObjectID = writeAdaptorsUtf8(fSource->fObject.fObjectID);
        request.objectID = &fObjectID;
    }
    request.objectType = writeAdaptorsUtf8(fSource->fObject.fObjectType);
    request.name = writeAdaptorsUtf8(fSource->fName);
    // The parent's ID and type are sent together or not at all, decided by one test on the whole
    // reference.
    if (!fSource->fParent.isEmpty()) {
        fParentObjectID = writeAdaptorsUtf8(fSource->fParent.fObjectID);
        fParentObjectType = writeAdaptorsUtf8(fSource->fParent.fObjectType);
        request.parentObjectID = &fParentObjectID;
        request.parentObjectType = &fParentObjectType;
    }
    // The document goes first; the write then names it by the server's reference.
    if (!fSource->fDocumentData.empty()) {
        fFilePath = dtpObjectWriteInterface::sendDocumentToServer(request.name, fSource->fDocumentData);
        // An empty reference is the sign of a failed upload. filePath is then still set, to the
        // address of an empty string, so a caller learns of the failure from uploadFailed() and
        // not from the request. With no document data the flag keeps its false.
        fUploadFailed = fFilePath.empty();
        request.filePath = &fFilePath;
    }
    // Unlike objectID, this field is set even when the source text is empty, so the service gets
    // an empty string and not a missing value.
    fBeforePageInternalID = writeAdaptorsUtf8(fSource->fBeforePageInternalID);
    request.beforePageInternalID = &fBeforePageInternalID;
    // Points at the adaptor's own copy, because the source is const and the field takes a pointer
    // to a non-const bool.
    request.canWriteInheritedAttribute = &fCanWriteInheritedAttribute;
    request.renameExisting = fSource->fRenameExisting;
    request.currentRevision = writeAdaptorsUtf8(fSource->fCurrentRevision);
    request.pages = fPages.getSoapArray();
    request.AdditionalWrites = fAdditionalWrites.getSoapArray();
    request.attributes = fAttributes.getSoapArray();
}
