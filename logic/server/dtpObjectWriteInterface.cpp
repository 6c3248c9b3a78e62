/*
 * Sends object and document writes to the server and turns the answers into plain details or
 * texts. The three SOAP writes share one path: check that sending is possible, open a timed call,
 * let an adaptor build the request from the detail, stop if its document upload failed, call, and
 * convert the reply. The two HTTP uploads use a curl wrapper instead, with uploadReplyCallback
 * receiving the answer. No state is kept here between calls.
 */
#include "logic/server/dtpObjectWriteInterface.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/server/dtpBase64.h"
#include "logic/server/dtpCurlWrapper.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpObjectWriteAdaptors.h"
#include "logic/server/dtpServiceCall.h"
#include "logic/soap/ObjectWriteWS.h"

namespace {

constexpr const char* kWriteInterfaceCategory = "dtpObjectWriteInterface";
constexpr const char* kTransferError = "0xa7a00kTOVAErrorInDocumentTransfer";

std::wstring wide(const std::string& text)
{
    return dtpTOVAStringUtils::fromUTF8(text);
}

// Timed and reported with the object it writes.
struct WriteCall : dtpServiceCall<objw__UserDetail> {
    WriteCall(const char* operation, const dtpObjectWriteDetail& detail)
        : dtpServiceCall("ObjectWriteWS", operation, detail.fObject.toString())
    {
    }
};

// Serves the object's own attributes and those of each page. Values keep the server's order; null
// entries are dropped, so the result can be shorter than the reply.
std::vector<dtpObjectWriteDetail::Attrib> convertAttributes(const std::vector<objw__AttributeWriteValue*>& reply)
{
    std::vector<dtpObjectWriteDetail::Attrib> attributes;
    attributes.reserve(reply.size());
    for (const objw__AttributeWriteValue* entry : reply) {
        if (!entry)
            continue;
        dtpObjectWriteDetail::Attrib attribute;
        attribute.fAttribID = dtpAttribID(wide(entry->attribID));
        if (!entry->referenceID.empty())
            attribute.fAttribID.setAttributeRef(wide(entry->referenceID));
        for (const std::string& value : entry->attribValue)
            attribute.fValues.push_back(wide(value));
        // The result is optional in the reply; an absent one becomes 0, the value a fresh Attrib
        // holds.
        attribute.fResult = entry->result ? *entry->result : 0;
        attributes.push_back(std::move(attribute));
    }
    return attributes;
}

} // namespace

// Copies the reply into values of its own, so the detail can outlive the call. Fields not read
// here, such as fCurrentRevision and fDocumentData, keep their defaults; preDocumentWrite takes
// the revision from its reply itself.
dtpObjectWriteDetail convertObjectWriteReply(const objw__ObjectWriteDetail* reply)
{
    dtpObjectWriteDetail detail;
    if (!reply)
        return detail;
    detail.fAttributes = convertAttributes(reply->attributes);
    detail.fContextID = dtpContextID(wide(reply->contextID));
    detail.fWorkspaceID = dtpWorkspaceID(wide(reply->workspaceID));
    detail.fName = wide(reply->name);
    detail.fRenameExisting = reply->renameExisting;
    detail.fObject = dtpTOVAObjectRef(dtpTOVAStringUtils::fromUTF8OrEmpty(reply->objectID), wide(reply->objectType));
    detail.fParent = dtpTOVAObjectRef(dtpTOVAStringUtils::fromUTF8OrEmpty(reply->parentObjectID),
                                      dtpTOVAStringUtils::fromUTF8OrEmpty(reply->parentObjectType));
    for (const objw__PageDetail* page : reply->pages) {
        if (!page)
            continue;
        dtpObjectWriteDetail::PageDetail converted;
        converted.fAttributes = convertAttributes(page->attributes);
        if (page->content) {
            // Base64 text, as the request sends it: raw bytes cannot travel in XML.
            const std::vector<unsigned char> content = base64Decode(*page->content);
            converted.fPageContent.assign(content.begin(), content.end());
        }
        for (const objw__PlacedItem* item : page->placedItems) {
            if (!item)
                continue;
            dtpObjectWriteDetail::PlacedObjectDetail placed;
            // A placed item without an object reference is still kept, with a default fItem, so
            // that its autopage sections are not lost.
            if (item->item)
                placed.fItem = dtpTOVAObjectRef(wide(item->item->objectID), wide(item->item->objectTypeID));
            for (const objw__AutopageSection* section : item->autopageSections) {
                if (section)
                    placed.fAutopageSections.push_back({wide(section->sectionID), section->nthInSection});
            }
            converted.fPlacedItems.push_back(std::move(placed));
        }
        detail.fPages.push_back(std::move(converted));
    }
    detail.fStatus = dtpTOVAStringUtils::fromUTF8OrEmpty(reply->status);
    return detail;
}

// What comes back is built from the server's answer alone, not merged with the argument as in
// preDocumentWrite. A successful call with a null reply also ends as an empty detail, through
// convertObjectWriteReply.
dtpObjectWriteDetail dtpObjectWriteInterface::writeObject(const dtpObjectWriteDetail& detail)
{
    if (!dtpCanSend())
        return dtpObjectWriteDetail();
    WriteCall call("writeObject", detail);
    if (!call.fFrame.ready())
        return dtpObjectWriteDetail();
    ObjWriteDetailSoapDataAdaptor request(&detail);
    // Ask for the SOAP object before uploadFailed: building the request is what uploads the
    // document. The request must stay in scope until the call has returned, because the converted
    // object comes from it.
    objw__ObjectWriteDetail* converted = request.soapObject();
    // Without its document the write would name nothing.
    if (request.uploadFailed())
        return dtpObjectWriteDetail();
    objw__ObjectWriteDetail* reply = nullptr;
    const int result = soap_call_objw__write(call.fFrame.context(), call.fFrame.endpoint(), nullptr, &call.fUser,
                                             converted, reply);
    if (!call.fFrame.succeeded(result))
        return dtpObjectWriteDetail();
    return convertObjectWriteReply(reply);
}

// Starts from the caller's detail and overwrites just status, object and revision, so name,
// attributes and pages come back as they were passed.
dtpObjectWriteDetail dtpObjectWriteInterface::preDocumentWrite(const dtpObjectWriteDetail& detail,
                                                               const std::wstring& userType)
{
    // A copy that still carries a status of its own must not pass for the
    // server's answer when nothing was asked or the call failed.
    dtpObjectWriteDetail copy(detail);
    copy.fStatus.clear();
    if (!dtpCanSend())
        return copy;
    WriteCall call("preDocumentWrite", detail);
    if (!call.fFrame.ready())
        return copy;
    ObjWriteDetailSoapDataAdaptor request(&detail);
    objw__ObjectWriteDetail* converted = request.soapObject();
    if (request.uploadFailed())
        return copy;
    objw__ObjectWriteDetail* reply = nullptr;
    const int result =
        soap_call_objw__preDocumentWrite(call.fFrame.context(), call.fFrame.endpoint(), nullptr, &call.fUser,
                                         converted, dtpTOVAStringUtils::toUTF8(userType), reply);
    // A call can succeed and still deliver no reply object; that counts as a failure, since the
    // lines below read from it.
    if (!call.fFrame.succeeded(result) || !reply)
        return copy;
    copy.fStatus = dtpTOVAStringUtils::fromUTF8OrEmpty(reply->status);
    copy.fObject = dtpTOVAObjectRef(dtpTOVAStringUtils::fromUTF8OrEmpty(reply->objectID), wide(reply->objectType));
    copy.fCurrentRevision = wide(reply->currentRevision);
    return copy;
}

dtpServiceResult dtpObjectWriteInterface::documentWrite(const dtpObjectWriteDetail& detail)
{
    // Nothing written is no success, whatever the detail's own status says.
    if (!dtpCanSend())
        return dtpServiceResult();
    // The request is built before the call object exists, so a failed upload returns without a
    // call being opened, and the upload stays outside the timed call.
    ObjWriteDetailSoapDataAdaptor request(&detail);
    objw__ObjectWriteDetail* converted = request.soapObject();
    if (request.uploadFailed())
        return dtpServiceResult();
    WriteCall call("documentWrite", detail);
    if (!call.fFrame.ready())
        return dtpServiceResult();
    std::string reply;
    const int result = soap_call_objw__documentWrite(call.fFrame.context(), call.fFrame.endpoint(), nullptr,
                                                     &call.fUser, converted, reply);
    if (!call.fFrame.succeeded(result))
        return dtpServiceResult();
    return dtpServiceResult(wide(reply));
}

// Makes no write call: building the request is enough to run the upload, and the adaptor then
// holds the server's reference. The output is set on failure too, and is empty when the request
// carries no path.
bool dtpObjectWriteInterface::transmitFileRequest(const dtpObjectWriteDetail& detail, std::string& filePath)
{
    ObjWriteDetailSoapDataAdaptor request(&detail);
    objw__ObjectWriteDetail* converted = request.soapObject();
    filePath = converted->filePath ? *converted->filePath : std::string();
    return !request.uploadFailed();
}

// Follows curl's write callback: data holds size * count bytes with no terminating zero, and a
// reply may arrive in several pieces, hence the append. Bytes below 32 and byte 127 are dropped,
// while those from 128 up stay, so UTF-8 text survives. A reply of "ab" followed by a line break
// is stored as "ab".
size_t dtpObjectWriteInterface::uploadReplyCallback(char* data, size_t size, size_t count, void* target)
{
    const size_t total = size * count;
    // curl aborts a transfer when the callback reports fewer bytes than it was given, so the full
    // count is returned even when the text is discarded or filtered.
    if (!target)
        return total;
    std::string& text = *static_cast<std::string*>(target);
    for (size_t i = 0; i < total; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c >= 32 && c != 127)
            text += static_cast<char>(c);
    }
    return total;
}

std::string dtpObjectWriteInterface::sendDocumentToServer(const std::string& name, const std::vector<char>& bytes)
{
    logMessageInCategory(DTP_POS, kLogDebug, kWriteInterfaceCategory, "enter document upload for: %s\n", name.c_str());
    if (!dtpCanSend())
        return std::string();
    std::string reply;
    dtpInterfaceUtils::CurlWrapper request("/IntegrationAPI/documentupload", kTransferError, "sendDocumentToServer");
    request.addFormFieldUTF8("name", name);
    request.addFormData("data", bytes);
    request.setWriteCallback(uploadReplyCallback, &reply, true);
    if (!request.perform())
        return std::string();
    // A request that went through but brought no text raises an alert here; the caller sees the
    // same empty string as after a failed request.
    if (reply.empty())
        alertWithTextByKind(DTP_POS, kTransferError, L"empty return value", 0);
    return reply;
}

bool dtpObjectWriteInterface::writeFileToPath(const std::wstring& path, const std::vector<char>& bytes)
{
    logMessageInCategory(DTP_POS, kLogDebug, kWriteInterfaceCategory, "enter write file to path for: %ls\n", path.c_str());
    if (!dtpCanSend())
        return true;
    dtpInterfaceUtils::CurlWrapper request("/IntegrationAPI/fileupload", kTransferError, "writeFileToPath");
    request.addFormField("path", path);
    request.addFormData("data", bytes);
    // The answer is not needed; it must not go to the standard output either.
    request.setWriteCallback(uploadReplyCallback, nullptr, true);
    // perform gives true on success, so it is negated to fit the failure flag returned here.
    return !request.perform();
}
