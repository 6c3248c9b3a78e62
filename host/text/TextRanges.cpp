/*
 * Answers which story text an XML element covers and how much text an inline takes. The three
 * getters of the element's range go through indices(), which first checks that the content is a
 * text range and then asks IXMLUtils for the marker positions. Nothing is cached, so each call
 * looks the positions up again. The static registrations at the end attach both classes to their
 * bosses.
 */
#include "host/text/TextRanges.h"

#include "host/FactoryList.h"
#include "host/Session.h"
#include "host/text/TextIDs.h"
#include "host/text/XML.h"

namespace host {
namespace {

enum : std::uint32_t { kElementTextRangeImpl = 0x11F00, kInlineOwnedObjectImpl = 0x11F01 };

// An element marked in text covers its two markers and what lies between.
class ElementTextRange : public CPMUnknown<ITextRange> {
public:
    using CPMUnknown::CPMUnknown;
    UIDRef GetStoryRef() const override
    {
        std::int32_t first = 0, last = 0;
        return indices(first, last) ? UIDRef(GetDataBase(this), content().item) : UIDRef::gNull;
    }
    std::int32_t GetStart() const override
    {
        std::int32_t first = 0, last = 0;
        // Zero is also a real start, so only a null story or a zero span tells a caller that the
        // lookup failed.
        return indices(first, last) ? first : 0;
    }
    std::int32_t GetSpan() const override
    {
        std::int32_t first = 0, last = 0;
        // Both markers count: indices 10 and 14 give a span of 5.
        return indices(first, last) ? last - first + 1 : 0;
    }

private:
    XMLContent content() const
    {
        InterfacePtr<IIDXMLElement> element(this);
        return element ? element->GetContent() : XMLContent();
    }
    bool indices(std::int32_t& first, std::int32_t& last) const
    {
        // An element with other content has no marker pair to look for.
        if (content().kind != kXMLTextRange)
            return false;
        InterfacePtr<IXMLUtils> utils(QueryUtils<IXMLUtils>());
        const UIDRef self = GetUIDRef(this);
        return utils && utils->GetElementIndices(XMLReference{self.GetDataBase(), self.GetUID()}, &first, &last);
    }
};

// An inline takes its one anchor character.
class InlineOwnedObject : public CPMUnknown<IOwnedObject> {
public:
    using CPMUnknown::CPMUnknown;
    std::int32_t GetLength() const override { return 1; }
};

CREATE_PMINTERFACE(ElementTextRange, kElementTextRangeImpl);
CREATE_PMINTERFACE(InlineOwnedObject, kInlineOwnedObjectImpl);

const AddInRegistration sElementRange(kXMLElementBoss, kTextRangeIID, ImplementationID(kElementTextRangeImpl));
const AddInRegistration sInlineOwned(kInlineBoss, kOwnedObjectIID, ImplementationID(kInlineOwnedObjectImpl));

struct TextRangesNames {
    TextRangesNames()
    {
        BossTable::instance().nameInterface(kTextRangeIID, "ITextRange");
        BossTable::instance().nameInterface(kOwnedObjectIID, "IOwnedObject");
    }
} sTextRangesNames;

}  // namespace
}  // namespace host
