// TOVAREF: one attribute value of one server object inside text. It writes
// the value in place of the tag, records it in "PV" and follows the
// empty-value rules of the tag base.
#pragma once

#include "logic/tags/dtpVersionedRef.h"

class dtpAttributeValue;

class dtpTextRef : public dtpVersionedRef {
public:
    explicit dtpTextRef(dtpRef* refContext);
    // Price pseudo attributes become "Price" with "TP" 1 to 4.
    dtpTextRef(const dtpXMLElement& element, dtpRef* refContext);
    dtpTextRef(const dtpPlaceData& placeData, dtpRef* refContext);
    ~dtpTextRef() override;

    // The separator named by the key ("RS"), else the "multisep" entry of
    // the server's conversion table.
    std::wstring resolveSeparator(const std::wstring& key) const override;
    dtpPlaceData getPlaceData() const override;
    dtpAttribID getAttribID() const override;
    bool setObjectRef(const dtpTOVAObjectRef& object) override;
    dtpTOVAObjectRef getObjectRef() const override;
    bool process(dtpTOVATextIterator* iterator, dtpTagTextItem* item, std::int32_t mode) override;
    void addDBQueryTo(dtpQueryHolder& queries, dtpTOVATextIterator* iterator, dtpTagTextItem* item,
                      bool insideRepeat) override;
    void collectObjectRefs(dtpObjectRefSet& objects, dtpTOVATextIterator* iterator, dtpTagTextItem* item) override;
    void getUpdateData(dtpFrameUpdateDataManipulator& manipulator, dtpQueryHolder& queries,
                       dtpTOVATextIterator* iterator, dtpTagTextItem* item, std::int64_t textIndex,
                       bool fromText) override;
    bool isPlainAttributeRef() const override;
    std::vector<std::wstring> splitValue(const std::wstring& text) const override;
    bool hasValue(dtpTagTextItem* item) override;
    // True when the attribute ID is known.
    bool hasCompleteVersion() const override;
    std::wstring getPlacedValue() const override;

    // The attribute ID without a transformation the server does not know
    // for the tag's context and workspace; the keys stay.
    dtpAttribID getValidatedAttribID() const;
    void setAttribID(const dtpAttribID& attribute);
    void setCATAttribute(const std::wstring& text);
    void setCAOAttribute(const std::wstring& text);
    // "PV"; for export data its digest form.
    void setPlacedValue(const std::wstring& text);
    // The value the tag stands for now.
    dtpAttributeValue getValueRecord(dtpTagTextItem* item) const;
    // Takes the frame's attribute reference when the frame stands for one;
    // true when the frame has page item data.
    bool adoptFrameAttributeRef(dtpTagTextItem* item);

    // The value as process stores it in "PV", read from the server.
    static std::wstring getComparableAttributeValue(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                    const dtpTOVAObjectRef& object, const dtpAttribID& attribute,
                                                    const std::wstring& versionObject,
                                                    const std::wstring& plannedPage, const std::wstring& separator,
                                                    const std::wstring& defaultText);
    static dtpAttributeValue fetchAttributeValue(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                 const dtpTOVAObjectRef& object, const dtpAttribID& attribute,
                                                 const std::wstring& versionObject, const std::wstring& plannedPage);
};

// The 32 lowercase hex digits of the MD5 of the text's UTF-8 form, then the text.
std::wstring exportDataDigest(const std::wstring& text);
