// Host utilities shared by the host helpers, iterators and the page factory:
// running a command and reporting its failure, the document of a database,
// layers by name, where a new frame goes, host XML elements to and from the
// system's own, and the frame that owns an object.
#pragma once

#include "host/Object.h"
#include "host/Types.h"

#include <memory>
#include <string>

class dtpXMLElement;
namespace host {
class ICommand;
class IDocument;
class IDocumentLayer;
class IIDXMLElement;
}  // namespace host

// True for code 0; otherwise clears the host's error code, reports the code
// through the format (one integer conversion) as an error alert, false.
bool chkSuccess(host::ErrorCode code, const char* format);
// True when the host processed the command without error; otherwise
// reports the host's code and text as an error alert and clears the code.
bool processCommand(host::ICommand* command);

// The document (root object) of a database; the null reference when none.
host::UIDRef getDocumentUIDRef(host::IDataBase* db);
host::UIDRef getDocumentUIDRef(const host::IPMUnknown* object);
host::InterfacePtr<host::IDocument> queryDocument(host::IDataBase* db);
host::InterfacePtr<host::IDocument> queryDocument(const host::IPMUnknown* object);

// The document layer of that name, made when asked; kInvalidUID when none.
host::UID getLayerUID(host::IDataBase* db, host::UID document, const std::wstring& layerName, bool create);
// The spread layer (for the document layer) of the spread that holds the
// rectangle's top-left corner (1e-8 tolerance), with the rectangle turned
// into that spread's inner coordinates; false, rectangle unchanged, when no
// spread holds it.
bool getPageItemCreateData(host::UIDRef& parent, host::PMRect& rect, const host::IDocumentLayer* layer,
                           const host::UIDRef& document);
// The same for a new item on the document layer of that name (made when
// asked); false when that layer is missing or locked (a locked layer takes
// no new items) or no spread holds the rectangle.
bool getNewItemParent(const host::UIDRef& document, const std::wstring& layerName, bool createLayer,
                      host::UIDRef& parent, host::PMRect& rect);

// Name and attributes (children and text are not copied); empty values are
// dropped.
void copyToDtpXMLElement(dtpXMLElement& element, const host::IIDXMLElement* hostElement);
std::unique_ptr<dtpXMLElement> toDtpXMLElement(const host::IIDXMLElement* hostElement);
// Makes the host element's attributes those of the element with a value.
void setElementAttributes(host::IIDXMLElement* hostElement, const dtpXMLElement& element);

// The nearest frame at or above the object; the null reference when none.
host::UIDRef getOwningSplineItem(const host::UIDRef& object);
