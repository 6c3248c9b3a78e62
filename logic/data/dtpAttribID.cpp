/*
 * Gives attribute identifiers a total order, their XML form, and ways to build and reduce them.
 * Equality, ordering and the plain-attribute test all come down to one member-by-member
 * comparison, which hands the nested source and attribute references to their own typed
 * comparisons. Reading and writing a whole identifier share a single list of keys, while the
 * text-based builders take keys chosen by the caller. The reducing methods work on copies, so an
 * identifier used as a lookup key is not changed by them.
 */
#include "logic/data/dtpAttribID.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/core/dtpXMLFields.h"

#include <sstream>
#include <typeindex>
#include <typeinfo>

namespace {

// Identifiers of different classes never compare equal; any fixed order will
// do, as long as every comparison uses the same one.
int compareClasses(const dtpDB_ID& a, const dtpDB_ID& b)
{
    // The result is never 0, even for equal types. Callers get here only after a cast to their own
    // class has failed, so the two types do differ. The order of type_index values may change
    // between runs, so it must not be stored.
    return std::type_index(typeid(a)) < std::type_index(typeid(b)) ? -1 : 1;
}

int compareInts(int a, int b)
{
    // Compares instead of subtracting, since a - b can overflow: 2000000000 and -2000000000 give 1
    // here, but their difference does not fit a 32-bit int.
    return a < b ? -1 : (a > b ? 1 : 0);
}

// The identifier's keys as the records that hold one write them.
template <class Attrib, class Walk>
void attribFields(Attrib& a, Walk& walk)
{
    // The key texts are the stored format: after renaming one, elements already written would read
    // as empty or 0 for that member.
    walk.text(L"A", a.fID);
    walk.integer(L"PN", a.fPriceNumber);
    walk.id(L"TN", a.fTransformationID);
    walk.id(L"SR", a.fSourceRef);
    // The id row above sees the source reference only as a dtpDB_ID, so the node filter needs a
    // row of its own. The option row lets a retired filter read as its successor.
    walk.option(L"NF", a.fSourceRef.fNodeFilter);
    walk.id(L"AR", a.fAttributeRef);
    walk.integer(L"TP", a.fTermItem);
    walk.integer(L"VM", a.fValueMode);
    // The target takes two keys, and is likewise out of reach of the "AR" row.
    walk.objectRef(L"TO", L"TOT", a.fAttributeRef.fTarget);
    walk.text(L"CAT", a.fCompositeAttributeTypeID);
    walk.text(L"CAO", a.fCompositeAttributeObjectID);
}

} // namespace

// --- SourceRefID ---

int dtpAttribID::SourceRefID::compareSourceRef(const SourceRefID& other) const
{
    const int byID = compareText(fID, other.fID);
    return byID != 0 ? byID : compareText(fNodeFilter, other.fNodeFilter);
}

int dtpAttribID::SourceRefID::compare(const dtpDB_ID& other) const
{
    // The pointer form of dynamic_cast yields null for another class instead of throwing, which
    // leads to the ordering by class below.
    if (const auto* source = dynamic_cast<const SourceRefID*>(&other))
        return compareSourceRef(*source);
    logMessageInCategory(DTP_POS, kLogDebug, "dtpAttribID", "passed typeid %s which is not %s", typeid(other).name(),
                         typeid(SourceRefID).name());
    return compareClasses(*this, other);
}

// --- AttributeRefID ---

int dtpAttribID::AttributeRefID::compareAttributeRef(const AttributeRefID& other) const
{
    const int byID = compareText(fID, other.fID);
    // The target decides only between equal reference identifiers, so all targets of one reference
    // sort next to each other.
    return byID != 0 ? byID : fTarget.compare(other.fTarget);
}

int dtpAttribID::AttributeRefID::compare(const dtpDB_ID& other) const
{
    if (const auto* reference = dynamic_cast<const AttributeRefID*>(&other))
        return compareAttributeRef(*reference);
    return compareClasses(*this, other);
}

// Overridden because the base class knows nothing of the target, which would otherwise outlive the
// reference it belongs to.
void dtpAttribID::AttributeRefID::clear()
{
    fID.clear();
    fTarget = dtpTOVAObjectRef();
}

// --- dtpAttribID ---

dtpAttribID::dtpAttribID(const wchar_t* id, int priceNumber, const dtpTransformation::ID& transformationID)
    : dtpDB_ID(std::wstring(id ? id : L"")), fPriceNumber(priceNumber), fTransformationID(transformationID)
{
}

// Accepts any kind of identifier as the transformation and keeps only its text.
dtpAttribID::dtpAttribID(const std::wstring& id, int priceNumber, const dtpDB_ID& transformationID)
    : dtpDB_ID(id), fPriceNumber(priceNumber), fTransformationID(transformationID.fID)
{
}

dtpAttribID::dtpAttribID(const dtpXMLElement& element)
{
    dtpXMLFieldReader reader(element);
    // The members start from their in-class defaults, so an element with none of the keys gives an
    // identifier equal to a default-constructed one.
    attribFields(*this, reader);
}

void dtpAttribID::toXML(dtpXMLElement& element) const
{
    dtpXMLFieldWriter writer(element);
    attribFields(*this, writer);
}

int dtpAttribID::compare(const dtpDB_ID& other) const
{
    if (const auto* attribute = dynamic_cast<const dtpAttribID*>(&other))
        return compareAttribID(*attribute);
    return compareClasses(*this, other);
}

// The first difference decides: "Price" with price number 1 sorts before "Price" with 2, whatever
// the later members hold. A new member has to be compared here too, or identifiers that differ
// only in it would count as equal and share one entry in an ordered container.
int dtpAttribID::compareAttribID(const dtpAttribID& other) const
{
    if (int c = compareText(fID, other.fID))
        return c;
    if (int c = compareInts(fPriceNumber, other.fPriceNumber))
        return c;
    if (int c = fTransformationID.compare(other.fTransformationID))
        return c;
    if (int c = fSourceRef.compareSourceRef(other.fSourceRef))
        return c;
    if (int c = fAttributeRef.compareAttributeRef(other.fAttributeRef))
        return c;
    if (int c = compareInts(fTermItem, other.fTermItem))
        return c;
    if (int c = compareInts(fValueMode, other.fValueMode))
        return c;
    if (int c = compareText(fCompositeAttributeTypeID, other.fCompositeAttributeTypeID))
        return c;
    return compareText(fCompositeAttributeObjectID, other.fCompositeAttributeObjectID);
}

// Because some members are kept, a cleared identifier that had price number 2 still compares
// unequal to a default-constructed one.
void dtpAttribID::clear()
{
    fID.clear();
    fTransformationID.clear();
    fSourceRef.fID.clear();
    fAttributeRef.clear();
    fTermItem = 0;
    fCompositeAttributeTypeID.clear();
    fCompositeAttributeObjectID.clear();
}

void dtpAttribID::setSourceRef(const std::wstring& refTypeID, const std::wstring& nodeFilter)
{
    fSourceRef.fID = refTypeID;
    fSourceRef.fNodeFilter = nodeFilter;
}

void dtpAttribID::setAttributeRef(const std::wstring& referenceID)
{
    fAttributeRef.fID = referenceID;
    // The old target belonged to the previous reference, so it is dropped even when the same
    // reference is set again.
    fAttributeRef.fTarget = dtpTOVAObjectRef();
}

void dtpAttribID::resetPseudoChildrenSourceRef()
{
    // Only the pseudo source is removed; a real reference type and the node filter stay as they
    // are.
    if (fSourceRef.fID == kPseudoChildrenSource)
        fSourceRef.fID.clear();
}

bool dtpAttribID::isPlainAttribute() const
{
    // Compares with an identifier that has the same text and defaults elsewhere, so any refinement
    // makes the answer false: "Name" with price number 2 fails at 2 against 0. An empty identifier
    // without refinements counts as plain.
    return compareAttribID(dtpAttribID(fID)) == 0;
}

dtpAttribID dtpAttribID::withoutPriceNumber() const
{
    dtpAttribID copy(*this);
    copy.fPriceNumber = 0;
    return copy;
}

dtpAttribID dtpAttribID::withoutSourceRef() const
{
    dtpAttribID copy(*this);
    copy.fSourceRef.clear();
    return copy;
}

dtpAttribID dtpAttribID::withoutAttributeRef() const
{
    dtpAttribID copy(*this);
    copy.fAttributeRef.clear();
    return copy;
}

// Starts from the text alone, so price number, transformation, source reference, value mode and
// composite attribute are dropped. "Price" with term item 2 has the same key for price numbers 1
// and 3.
dtpAttribID dtpAttribID::updateOptionsKey() const
{
    dtpAttribID key(fID);
    key.fTermItem = fTermItem;
    // The template section reference is left out, so such an attribute shares its key with the one
    // that has no reference. Other references are taken over without their target.
    if (fAttributeRef.fID != kPseudoTemplateSectionReference)
        key.setAttributeRef(fAttributeRef.fID);
    return key;
}

std::wstring dtpAttribID::toDebugString() const
{
    // The node filter and the reference's target are not printed, so two unequal identifiers can
    // show the same text.
    std::wostringstream text;
    text << L"(1)" << fID << L", (2)" << fPriceNumber << L", (3)" << fSourceRef.fID << L", (4)" << fAttributeRef.fID
         << L", (5)" << fTransformationID.fID << L", (6)" << fTermItem << L", (7)" << fValueMode << L", (8)"
         << fCompositeAttributeTypeID << L", (9)" << fCompositeAttributeObjectID;
    return text.str();
}

// --- pseudo attributes ---

namespace {
// The result carries no refinement, so it equals an identifier built from the same text alone.
dtpAttribID pseudo(const wchar_t* id)
{
    return dtpAttribID(id, 0, dtpTransformation::ID());
}
} // namespace

dtpAttribID dtpAttribID::pageNumberPrefixAttribID() { return pseudo(L"orvik.page.pageNumberPrefix"); }
dtpAttribID dtpAttribID::pageNumberAttribID() { return pseudo(L"orvik.page.pageNumber"); }
dtpAttribID dtpAttribID::pageSpaceDataAttribID() { return pseudo(L"orvik.page.spacedata"); }
dtpAttribID dtpAttribID::pageTemplateDataAttribID() { return pseudo(L"orvik.pageTemplateData"); }
dtpAttribID dtpAttribID::documentSpreadCountAttribID() { return pseudo(L"orvik.documentSpreadCount"); }
dtpAttribID dtpAttribID::publicationPageHeightAttribID() { return pseudo(L"orvik.publication.pageHeight"); }
dtpAttribID dtpAttribID::publicationPageWidthAttribID() { return pseudo(L"orvik.publication.pageWidth"); }
dtpAttribID dtpAttribID::prodTemplateMinWidthAttribID() { return pseudo(L"orvik.publication.prodTemplate.minWidth"); }
dtpAttribID dtpAttribID::prodTemplateMaxWidthAttribID() { return pseudo(L"orvik.publication.prodTemplate.maxWidth"); }
dtpAttribID dtpAttribID::prodTemplateMinHeightAttribID() { return pseudo(L"orvik.publication.prodTemplate.minHeight"); }
dtpAttribID dtpAttribID::prodTemplateMaxHeightAttribID() { return pseudo(L"orvik.publication.prodTemplate.maxHeight"); }
dtpAttribID dtpAttribID::publicationMasterDocumentAttribID() { return pseudo(L"orvik.publicationMasterDocument"); }
dtpAttribID dtpAttribID::pseudoObjectIDAttribID() { return pseudo(L"orvik.pseudoObjectID"); }
dtpAttribID dtpAttribID::pseudoObjectNameAttribID() { return pseudo(L"orvik.pseudoObjectName"); }
dtpAttribID dtpAttribID::pseudoKeyletterAttribID() { return pseudo(L"orvik.pseudoKeyletter"); }
dtpAttribID dtpAttribID::pseudoAttrValueAttribID() { return pseudo(L"orvik.pseudoAttrValue"); }
dtpAttribID dtpAttribID::pseudoVariantInfoAttribID() { return pseudo(L"orvik.pseudoVariantInfo"); }
dtpAttribID dtpAttribID::pseudoExportDataAttribID() { return pseudo(L"orvik.pseudoExportData"); }
dtpAttribID dtpAttribID::pseudoTableTextAttribID() { return pseudo(L"orvik.pseudoTableText"); }

dtpAttribID dtpAttribID::assetContentAttribID(const SourceRefID& source)
{
    dtpAttribID attribute = pseudo(L"orvik.asset.content");
    // The whole source is copied, node filter included.
    if (!source.isEmpty())
        attribute.fSourceRef = source;
    return attribute;
}

dtpAttribID dtpAttribID::pseudoChildrenAttribID(const std::wstring& nodeFilter)
{
    dtpAttribID attribute;
    attribute.setSourceRef(kPseudoChildrenSource, nodeFilter);
    return attribute;
}

// Attribute identifiers as attributes of an element.

dtpAttribID dtpAttribID::fromAttribute(const dtpXMLElement& element, std::wstring_view name)
{
    dtpAttribID attribute;
    element.getAttribute(name, attribute.fID);
    return attribute;
}

void dtpAttribID::toAttribute(dtpXMLElement& element, const std::wstring& name) const
{
    // Only the text is written; refinements such as the price number do not survive a round trip
    // through a single attribute.
    element.setAttribute(name, fID);
}

dtpAttribID dtpAttribID::fromAttributes(const dtpXMLElement& element, std::wstring_view idKey,
                                        std::wstring_view priceNumberKey, std::wstring_view transformationKey,
                                        std::wstring_view sourceRefKey, std::wstring_view nodeFilterKey)
{
    // An empty node filter key skips the lookup and passes an empty text. The views need to last
    // only for this call, as fromTexts copies what it keeps.
    return fromTexts(element.getAttributeRef(idKey), element.getAttributeRef(priceNumberKey),
                     element.getAttributeRef(transformationKey), element.getAttributeRef(sourceRefKey),
                     nodeFilterKey.empty() ? std::wstring_view()
                                           : std::wstring_view(element.getAttributeRef(nodeFilterKey)));
}

dtpAttribID dtpAttribID::fromTexts(std::wstring_view id, std::wstring_view priceNumber,
                                   std::wstring_view transformation, std::wstring_view sourceRef,
                                   std::wstring_view nodeFilter)
{
    dtpAttribID attribute(std::wstring(id), dtpXMLElement::intFromText(priceNumber),
                          dtpTransformation::ID(std::wstring(transformation)));
    if (!sourceRef.empty())
        attribute.setSourceRef(std::wstring(sourceRef), std::wstring());
    // Must follow setSourceRef, which overwrites the node filter with an empty text. It runs
    // without a source reference too, so a filter alone is kept.
    attribute.fSourceRef.fNodeFilter = dtpXMLElement::currentOption(nodeFilter);
    return attribute;
}

dtpTOVAObjectRef createAttributeObjectRef(const dtpAttribID& attribute)
{
    // Refinements are dropped, so identifiers differing only in price number give the same
    // reference.
    return {attribute.fID, L"Attribute"};
}
