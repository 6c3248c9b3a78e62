/*
 * Maps attribute values, terms, group values, asset details and cell references to XML. Attribute
 * values, terms and references all lead to the same asset detail type, so a change to its field
 * list affects each of them. A group holds full attribute values under one attributeID. The field
 * lists are the whole content: nothing here checks that fields agree with each other, for example
 * that a reference ends after it starts, so code that uses the objects has to do so.
 */
#include "logic/soap/ObjectRetrievalWSValues.h"

#include "logic/soap/detail/Message.h"

using namespace qsoap;

// Only attribID is required. Plain values, terms and assets sit in three separate lists, and the
// mapping does not insist that one of them is filled, so a reader must cope with all three empty.
// Note that transformation is an element here and in obj__Reference but an attribute in
// obj__AssetDetail; the same text thus takes two forms in the XML, and moving it from one list
// kind to the other would change the message format.
QSOAP_DEFINE_MESSAGE(obj__AttributeValue, kObjValueTypes + 1, "obj:AttributeValue",
                     QSOAP_ELEMENT(attribID, kRequired),
                     QSOAP_ELEMENT(attribValue),
                     QSOAP_ELEMENT(termValues),
                     QSOAP_ELEMENT(assetReferences),
                     QSOAP_ELEMENT(transformation),
                     QSOAP_ELEMENT(refTypeID),
                     QSOAP_ELEMENT(paraStyleName),
                     QSOAP_ELEMENT(referenceID),
                     QSOAP_ELEMENT(refTargetObjectID),
                     QSOAP_ELEMENT(compositeAttributeTypeID),
                     QSOAP_ELEMENT(compositeAttributeObjectID),
                     QSOAP_ATTRIBUTE(termItem),
                     QSOAP_ATTRIBUTE(valueMode),
                     QSOAP_ATTRIBUTE(refTargetObjectTypeID))

QSOAP_DEFINE_MESSAGE(obj__TermValue, kObjValueTypes + 2, "obj:TermValue",
                     QSOAP_ELEMENT(value, kRequired),
                     QSOAP_ELEMENT(asset),
                     QSOAP_ATTRIBUTE(number, kRequired))

QSOAP_DEFINE_MESSAGE(obj__AttributeGroupValues, kObjValueTypes + 3, "obj:AttributeGroupValues",
                     QSOAP_ELEMENT(attributeID, kRequired),
                     QSOAP_ELEMENT(attributes))

QSOAP_DEFINE_MESSAGE(obj__AssetDetail, kObjValueTypes + 4, "obj:AssetDetail",
                     QSOAP_ELEMENT(name, kRequired),
                     QSOAP_ELEMENT(referenceType, kRequired),
                     QSOAP_ELEMENT(refObjectID, kRequired),
                     QSOAP_ELEMENT(relativePath),
                     QSOAP_ELEMENT(content),
                     QSOAP_ATTRIBUTE(refObjectTypeID, kRequired),
                     QSOAP_ATTRIBUTE(refObjectVersion, kRequired),
                     QSOAP_ATTRIBUTE(editDate, kRequired),
                     QSOAP_ATTRIBUTE(width, kRequired),
                     QSOAP_ATTRIBUTE(height, kRequired),
                     QSOAP_ATTRIBUTE(needsDownload),
                     QSOAP_ATTRIBUTE(size),
                     QSOAP_ATTRIBUTE(sizeString),
                     QSOAP_ATTRIBUTE(transformation))

QSOAP_DEFINE_MESSAGE(obj__AssetDetailArray, kObjValueTypes + 5, "obj:AssetDetailArray",
                     QSOAP_ELEMENT(value))

QSOAP_DEFINE_MESSAGE(obj__Reference, kObjValueTypes + 6, "obj:Reference",
                     QSOAP_ELEMENT(objectID),
                     QSOAP_ELEMENT(attribID),
                     QSOAP_ELEMENT(assetReferences),
                     QSOAP_ELEMENT(transformation),
                     QSOAP_ELEMENT(targetObjectID),
                     QSOAP_ELEMENT(referenceID),
                     QSOAP_ELEMENT(compositeAttributeObjectID),
                     QSOAP_ELEMENT(compositeAttributeTypeID),
                     QSOAP_ATTRIBUTE(refType),
                     QSOAP_ATTRIBUTE(objectTypeID, kRequired),
                     QSOAP_ATTRIBUTE(endPos, kRequired),
                     QSOAP_ATTRIBUTE(startPos, kRequired),
                     QSOAP_ATTRIBUTE(priceN),
                     QSOAP_ATTRIBUTE(termItem),
                     QSOAP_ATTRIBUTE(valueMode),
                     QSOAP_ATTRIBUTE(targetObjectTypeID))
