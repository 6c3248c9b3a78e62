// The SOAP request objects of an object read, made from the system's object
// detail requests, selector trees and asset details for one operation.
#pragma once

#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpAssetDetail.h"
#include "logic/data/dtpAttribID.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpObjectDetailSelector.h"
#include "logic/server/dtpSoapDataAdaptor.h"
#include "logic/soap/ObjectRetrievalWSRefs.h"

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The adaptors name these types as template arguments and behind pointers or references, so a
// declaration is enough here. obj__ObjectRef is held by value further down and needs its full
// definition from an include.
class obj__AssetDetail;
class obj__AssetSelector;
class obj__AttribSelector;
class obj__AttributeGroupSelector;
class obj__ObjectDetailRetriever;
class obj__ObjectSelector;
class obj__PagePlanState;
class obj__SearchParameters;
class dtpPagePlanState;
class dtpSearchParameters;

// One attribute with the price numbers of all its selected forms.
class ConvAttribSelector {
public:
    ConvAttribSelector(const dtpAttribID& attrib, const std::set<int>& priceNumbers)
        : fAttrib(attrib), fPriceNumbers(priceNumbers) {}
    // By attribute ID alone.
    bool operator<(const ConvAttribSelector& other) const { return fAttrib.compareAttribID(other.fAttrib) < 0; }

    dtpAttribID fAttrib;
    // Left out of the ordering, so a std::set keeps one selector per attribute ID: after attribute
    // 7 with prices {1}, inserting attribute 7 with prices {2} changes nothing. Elements of a set
    // are const, so the price numbers have to be gathered before the selector goes in.
    std::set<int> fPriceNumbers;
};

class AttribSelectorSoapDataAdaptor : public SoapDataAdaptor<ConvAttribSelector, obj__AttribSelector> {
public:
    explicit AttribSelectorSoapDataAdaptor(const ConvAttribSelector* source);
    ~AttribSelectorSoapDataAdaptor() override;
    void convert() override;

private:
    // Members, not locals of convert(), so these texts live as long as the adaptor instead of one
    // call.
    std::string fID, fTransformation, fSourceRef, fAttributeRef, fTarget, fTargetType, fCAT, fCAO;
    int fTermItem = 0;
    int fValueMode = 0;
};

class dtpAttribSelectorSoapArrayHolder : public SoapPointerArrayHolder<ConvAttribSelector, obj__AttribSelector> {
public:
    explicit dtpAttribSelectorSoapArrayHolder(const std::set<ConvAttribSelector>& selectors);
};

class AssetSelectorSoapDataAdaptor : public SoapDataAdaptor<dtpAssetSelector, obj__AssetSelector> {
public:
    explicit AssetSelectorSoapDataAdaptor(const dtpAssetSelector* source);
    ~AssetSelectorSoapDataAdaptor() override;
    void convert() override;

private:
    std::string fObjectID, fObjectType, fVersion;
};

class dtpAssetSelectorSoapArrayHolder : public SoapPointerArrayHolder<dtpAssetSelector, obj__AssetSelector> {
public:
    explicit dtpAssetSelectorSoapArrayHolder(const std::set<dtpAssetSelector>& selectors);
};

class AttribGroupSelectorSoapDataAdaptor : public SoapDataAdaptor<dtpAttribGroupSelector, obj__AttributeGroupSelector> {
public:
    explicit AttribGroupSelectorSoapDataAdaptor(const dtpAttribGroupSelector* source);
    ~AttribGroupSelectorSoapDataAdaptor() override;
    void convert() override;

private:
    // Must stay declared before fHolder. Members are built in the order of their declaration and
    // fHolder's constructor takes a set of this type, so the other order would let it read a set
    // that is not built yet.
    std::set<ConvAttribSelector> fSelectors;
    dtpAttribSelectorSoapArrayHolder fHolder;
};

class dtpAttribGroupSoapArrayHolder
    : public SoapPointerArrayHolder<dtpAttribGroupSelector, obj__AttributeGroupSelector> {
public:
    explicit dtpAttribGroupSoapArrayHolder(const std::set<dtpAttribGroupSelector>& selectors);
};

// The child selectors, each labelled with its reference type (none for the
// object's own children) and its node filter.
class dtpObjSrcSelMapSoapArrayHolder : public SoapPointerArrayHolder<dtpObjectDetailSelector, obj__ObjectSelector> {
public:
    explicit dtpObjSrcSelMapSoapArrayHolder(const dtpObjectDetailSelector::SourceSelectorMap& children);

private:
    // A vector moves its strings when it grows, so a pointer to a text in here is good only once
    // the last one has been added.
    std::vector<std::string> fRefTypeIDs;
};

class ObjDetailSelectorSoapDataAdaptor : public SoapDataAdaptor<dtpObjectDetailSelector, obj__ObjectSelector> {
public:
    // The node filter comes in separately because it goes with the source under which a selector
    // is filed, not with the selector.
    ObjDetailSelectorSoapDataAdaptor(const dtpObjectDetailSelector* source, const std::wstring& nodeFilter);
    ~ObjDetailSelectorSoapDataAdaptor() override;
    void convert() override;

private:
    std::set<ConvAttribSelector> fAttribSelectors;
    // A pointer, so that it can be made after fAttribSelectors is filled; the holders held by
    // value are built before the constructor's body runs. Declared after the set, it is also
    // destroyed before it.
    std::unique_ptr<dtpAttribSelectorSoapArrayHolder> fAttribHolder;
    dtpAssetSelectorSoapArrayHolder fAssetHolder;
    dtpAttribIDSoapArrayHolder fTableHolder;
    dtpAttribGroupSoapArrayHolder fGroupHolder;
    // The children are dtpObjectDetailSelector objects too, so a tree converts by nesting: node,
    // child holder, child node. The pointer can stay null, which a holder member could not.
    std::unique_ptr<dtpObjSrcSelMapSoapArrayHolder> fChildHolder;
    std::string fNodeFilter;
    int fVersionListRequest = 0;
};

class ObjDetailSoapDataAdaptor : public SoapDataAdaptor<dtpObjectDetailRequest, obj__ObjectDetailRetriever> {
public:
    // The format is the application name when set, else empty.
    ObjDetailSoapDataAdaptor(const dtpObjectDetailRequest* source, bool format);
    ~ObjDetailSoapDataAdaptor() override;
    void convert() override;

private:
    bool fFormat;
    std::string fContextID, fObjectID, fObjectType, fWorkspaceID, fVersionObjectID, fPlanID, fDisplayContextID;
    // Held by value, so it lives and dies with this adaptor, as does the selector adaptor owned by
    // fSelector.
    obj__ObjectRef fPathsUnder;
    std::unique_ptr<ObjDetailSelectorSoapDataAdaptor> fSelector;
};

class ObjDetailSoapArrayHolder : public SoapPointerArrayHolder<dtpObjectDetailRequest, obj__ObjectDetailRetriever> {
public:
    // Takes pointers, so the requests need no copy to be passed in; they stay the caller's.
    ObjDetailSoapArrayHolder(const std::vector<const dtpObjectDetailRequest*>& requests, bool format);
};

// Inherits the base constructors and adds no storage, unlike the adaptors that keep converted
// texts as members.
class AssetDetailSoapDataAdaptor : public SoapDataAdaptor<dtpAssetDetail, obj__AssetDetail> {
public:
    using SoapDataAdaptor::SoapDataAdaptor;
    ~AssetDetailSoapDataAdaptor() override;
    void convert() override;
};

class AssetDetailArrayHolder : public SoapPointerArrayHolder<dtpAssetDetail, obj__AssetDetail> {
public:
    explicit AssetDetailArrayHolder(const std::vector<dtpAssetDetail>& assets);
};

class PagePlanStateSoapDataAdaptor : public SoapDataAdaptor<dtpPagePlanState, obj__PagePlanState> {
public:
    explicit PagePlanStateSoapDataAdaptor(const dtpPagePlanState* source);
    ~PagePlanStateSoapDataAdaptor() override;
    void convert() override;

private:
    std::string fPlanID, fPlanPath;
};

class PagePlanStateArrayHolder : public SoapPointerArrayHolder<dtpPagePlanState, obj__PagePlanState> {
public:
    explicit PagePlanStateArrayHolder(const std::vector<dtpPagePlanState>& states);
};

class SearchSoapDataAdaptor : public SoapDataAdaptor<dtpSearchParameters, obj__SearchParameters> {
public:
    explicit SearchSoapDataAdaptor(const dtpSearchParameters* source);
    ~SearchSoapDataAdaptor() override;
    void convert() override;

private:
    std::string fContextID, fWorkspaceID, fSearchString;
    obj__ObjectRef fSearchUnder;
};
