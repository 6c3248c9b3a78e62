#include "logic/core/dtpPlatformServices.h"
#include "logic/data/dtpTable.h"
#include "logic/server/dtpObjectCacheKeyStore.h"
#include "logic/server/dtpObjectDetailSelector.h"
#include "logic/server/dtpObjectRetrievalCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace {

const dtpContextID kContext(L"EN");
const dtpWorkspaceID kWorkspace(L"Main");

dtpTOVAObjectRef product(const std::wstring& id)
{
    return dtpTOVAObjectRef(id, L"Product");
}

dtpObjectDetail detailOf(const std::wstring& id, const std::wstring& name = L"")
{
    dtpObjectDetail detail;
    detail.fObjectRef = product(id);
    detail.fContextID = kContext;
    detail.fWorkspaceID = kWorkspace;
    detail.fName = name;
    return detail;
}

dtpObjectDetailRequest requestFor(const std::wstring& id, const std::wstring& version = L"")
{
    return dtpObjectDetailRequest(kWorkspace, kContext, product(id), kContext, version, L"");
}

// The server side of the caches: answers from a catalogue of details (or a
// scripted function) and counts its calls.
class FakeSource : public dtpObjectRetrievalCache::Source {
public:
    std::vector<dtpObjectDetail> getObjectDetail(const std::vector<dtpObjectDetailRequest>& requests,
                                                 const std::vector<dtpAssetDetail>&) override
    {
        calls.push_back(requests);
        formats.push_back(fFormat);
        if (answer)
            return answer(requests);
        std::vector<dtpObjectDetail> details;
        for (const dtpObjectDetailRequest& request : requests) {
            auto found = catalogue.find(request.fObject.fObjectID);
            if (found != catalogue.end())
                details.push_back(found->second);
        }
        return details;
    }
    dtpObjectDetail getSingleObjectDetail(const dtpObjectDetailRequest& request, bool) override
    {
        std::vector<dtpObjectDetail> details = getObjectDetail({request}, {});
        if (details.size() == 1)
            return details.front();
        return dtpObjectDetail();
    }
    bool getFormatFlag() const override { return fFormat; }
    void setFormatFlag(bool format) override { fFormat = format; }
    int getAssetPathMode() override { return 3; }
    std::wstring exportAsset(const dtpTOVAObjectRef& object, const dtpContextID&, const dtpWorkspaceID&) override
    {
        exports.push_back(object.fObjectID);
        return L"<Export of " + object.fObjectID + L"/>";
    }

    std::map<std::wstring, dtpObjectDetail> catalogue;
    std::function<std::vector<dtpObjectDetail>(const std::vector<dtpObjectDetailRequest>&)> answer;
    std::vector<std::vector<dtpObjectDetailRequest>> calls;
    std::vector<bool> formats;
    std::vector<std::wstring> exports;
    bool fFormat = true;
};

class AlertRecorder : public dtpPlatformServices {
public:
    void showAlert(AlertKind, const std::wstring& text) override { alerts.push_back(text); }
    std::vector<std::wstring> alerts;
};

class RetrievalCache : public ::testing::Test {
protected:
    bool alerted(const std::wstring& part) const
    {
        for (const std::wstring& text : platform.alerts) {
            if (text.find(part) != std::wstring::npos)
                return true;
        }
        return false;
    }
    const dtpAttributeValue& value(const std::wstring& id, const std::wstring& attribute)
    {
        return cache.getAttributeValue(kContext, kWorkspace, product(id), dtpAttribID(attribute), L"", L"");
    }

    AlertRecorder platform;
    dtpScopedPlatformServices scoped{platform};
    FakeSource source;
    dtpObjectRetrievalCache cache{source};
};

dtpAttributeValue textValue(const std::wstring& attribute, const std::wstring& text)
{
    return dtpAttributeValue(dtpAttribID(attribute), text);
}

} // namespace

TEST_F(RetrievalCache, PrefetchedValuesNeedNoCallAndMissesAskOnceWithoutFilling)
{
    dtpObjectDetail p1 = detailOf(L"P1", L"Chair");
    p1.fAttributeValues.push_back(textValue(L"Colour", L"red"));
    source.catalogue[L"P1"] = p1;

    dtpObjectDetailRequest request = requestFor(L"P1");
    request.getSelector().fAttribs = {dtpAttribID(L"Colour"), dtpAttribID(L"Weight")};
    cache.prefetchData({request}, true);
    ASSERT_EQ(source.calls.size(), 1u);

    EXPECT_EQ(value(L"P1", L"Colour").fValues, std::vector<std::wstring>{L"red"});
    // Selected but not delivered: an empty entry, still no call.
    EXPECT_TRUE(value(L"P1", L"Weight").fValues.empty());
    EXPECT_EQ(value(L"P1", L"orvik.pseudoObjectName").fValues, std::vector<std::wstring>{L"Chair"});
    EXPECT_EQ(value(L"P1", L"orvik.pseudoObjectID").fValues, std::vector<std::wstring>{L"P1"});
    EXPECT_EQ(source.calls.size(), 1u);

    // A miss asks for exactly that one value and leaves the caches alone.
    source.catalogue[L"P1"].fAttributeValues = {textValue(L"Size", L"XL")};
    EXPECT_EQ(value(L"P1", L"Size").fValues, std::vector<std::wstring>{L"XL"});
    ASSERT_EQ(source.calls.size(), 2u);
    ASSERT_EQ(source.calls[1].size(), 1u);
    const dtpObjectDetailSelector* asked = source.calls[1][0].findSelector();
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->fAttribs, std::set<dtpAttribID>{dtpAttribID(L"Size")});
    EXPECT_EQ(asked->fAssetForm, 3);
    value(L"P1", L"Size");
    EXPECT_EQ(source.calls.size(), 3u);
}

// A table cell's reference asks for an attribute with its target object;
// the value comes back with that target and is found under it, not hidden
// by the empty entry of what was selected.
TEST_F(RetrievalCache, AValueAskedForWithATargetIsFoundUnderThatTarget) {
    dtpAttribID name(L"Name");
    name.fAttributeRef.fTarget = product(L"P3");
    dtpObjectDetail p3 = detailOf(L"P3", L"Bits");
    p3.fAttributeValues = {dtpAttributeValue(name, L"Drill bit set, 10 pieces"), textValue(L"Sku", L"DB-10")};
    source.catalogue[L"P3"] = p3;

    dtpObjectDetailRequest request = requestFor(L"P3");
    request.getSelector().fAttribs = {name, dtpAttribID(L"Sku")};
    cache.prefetchData({request}, true);
    EXPECT_EQ(cache.getAttributeValue(kContext, kWorkspace, product(L"P3"), name, L"", L"").fValues,
              std::vector<std::wstring>{L"Drill bit set, 10 pieces"});
    EXPECT_EQ(value(L"P3", L"Sku").fValues, std::vector<std::wstring>{L"DB-10"});
    EXPECT_EQ(source.calls.size(), 1u) << "both came with the prefetch";
}

// Referenced objects that answer one attribute for one target: each value
// stays under its own referenced object, none is merged or alerted, and the
// referencing object's entry of the bare target stays the selection's empty one.
TEST_F(RetrievalCache, ReferencedValuesForOneTargetStayApart) {
    dtpAttribID colour(L"Colour");
    colour.fAttributeRef.fTarget = product(L"T1");
    dtpObjectDetail a7 = detailOf(L"A7", L"Cushion");
    a7.fAttributeValues = {dtpAttributeValue(colour, L"blue")};
    dtpObjectDetail a8 = detailOf(L"A8", L"Lamp");
    a8.fAttributeValues = {dtpAttributeValue(colour, L"white")};
    dtpObjectDetail p1 = detailOf(L"P1", L"Chair");
    p1.addRefObject(L"Accessory", L"", a7);
    p1.addRefObject(L"Accessory", L"", a8);
    source.catalogue[L"P1"] = p1;

    dtpObjectDetailRequest request = requestFor(L"P1");
    request.getSourceSelector({L"Accessory", L""}).fAttribs = {colour};
    cache.prefetchData({request}, true);
    ASSERT_EQ(source.calls.size(), 1u);

    EXPECT_FALSE(alerted(L"values are different"));
    EXPECT_TRUE(cache.getAttributeValue(kContext, kWorkspace, product(L"P1"), colour, L"", L"").fValues.empty());
    for (const auto& [id, text] : {std::pair{L"A7", L"blue"}, std::pair{L"A8", L"white"}}) {
        SCOPED_TRACE(testing::Message() << "referenced object " << id);
        dtpAttribID viaTarget(L"Colour");
        viaTarget.setAttributeRef(L"Accessory");
        viaTarget.fAttributeRef.fTarget = product(id);
        EXPECT_EQ(cache.getAttributeValue(kContext, kWorkspace, product(L"P1"), viaTarget, L"", L"").fValues,
                  std::vector<std::wstring>{text});
        EXPECT_EQ(cache.getAttributeValue(kContext, kWorkspace, product(id), colour, L"", L"").fValues,
                  std::vector<std::wstring>{text});
    }
    dtpAttribID viaSource(colour);
    viaSource.setSourceRef(L"Accessory", L"");
    EXPECT_EQ(cache.getAttributeValue(kContext, kWorkspace, product(L"P1"), viaSource, L"", L"").fValues,
              (std::vector<std::wstring>{L"blue", L"white"}));
    EXPECT_EQ(source.calls.size(), 1u) << "all came with the prefetch";
}

// A terms attribute comes back as one value per term whichever term was
// asked for: a term read on a miss takes its own value, the image term its
// asset; the attribute without a term number matches none of them.
TEST_F(RetrievalCache, ATermReadOnAMissTakesItsOwnValue)
{
    dtpObjectDetail p2 = detailOf(L"P2", L"Drill");
    for (int term = 1; term <= 3; ++term) {
        dtpAttributeValue value;
        value.fAttribID = dtpAttribID(L"Features");
        value.fAttribID.fPriceNumber = term;
        if (term == 3)
            value.fAssets.push_back(dtpAssetDetail());
        else
            value.fValues.push_back(term == 1 ? L"gearbox" : L"light");
        p2.fAttributeValues.push_back(value);
    }
    source.catalogue[L"P2"] = p2;
    const auto term = [&](int number) {
        dtpAttribID asked(L"Features");
        asked.fPriceNumber = number;
        return cache.getAttributeValue(kContext, kWorkspace, product(L"P2"), asked, L"", L"");
    };
    EXPECT_EQ(term(1).fValues, std::vector<std::wstring>{L"gearbox"});
    EXPECT_EQ(term(2).fValues, std::vector<std::wstring>{L"light"});
    const dtpAttributeValue image = term(3);
    EXPECT_EQ(image.fAssets.size(), 1u);
    EXPECT_TRUE(image.fValues.empty());
    const dtpAttributeValue whole = term(0);
    EXPECT_TRUE(whole.fValues.empty() && whole.fAssets.empty());
    EXPECT_EQ(source.calls.size(), 4u) << "a miss is not filed";
}

TEST_F(RetrievalCache, MissAnswersNeedExactlyOneValue)
{
    dtpObjectDetail p2 = detailOf(L"P2", L"Table");
    p2.fAttributeValues = {textValue(L"Colour", L"red"), textValue(L"Colour", L"blue")};
    source.catalogue[L"P2"] = p2;
    EXPECT_TRUE(value(L"P2", L"Colour").fValues.empty());
    // The pseudo attributes are answered from the object itself.
    source.catalogue[L"P2"].fAttributeValues.clear();
    EXPECT_EQ(value(L"P2", L"orvik.pseudoObjectID").fValues, std::vector<std::wstring>{L"P2"});
    // Two answers for one request, or a bad status: empty.
    source.answer = [](const std::vector<dtpObjectDetailRequest>&) {
        return std::vector<dtpObjectDetail>{detailOf(L"P2"), detailOf(L"P2")};
    };
    EXPECT_TRUE(value(L"P2", L"orvik.pseudoObjectID").fValues.empty());
    source.answer = [](const std::vector<dtpObjectDetailRequest>&) {
        dtpObjectDetail failed = detailOf(L"P2");
        failed.fStatus = L"error";
        return std::vector<dtpObjectDetail>{failed};
    };
    EXPECT_TRUE(value(L"P2", L"orvik.pseudoObjectID").fValues.empty());
}

TEST_F(RetrievalCache, MergeRules)
{
    const dtpObjectCacheKey base(kContext, kWorkspace, product(L"P1"), dtpAttribID(), L"", L"");
    dtpAttribID plain(L"Colour");
    dtpAttribID withSource(L"Colour");
    withSource.setSourceRef(L"Accessory", L"");
    dtpAttribID withReference(L"Colour");
    withReference.setAttributeRef(L"Accessory");

    struct Case {
        const char* name;
        dtpAttribID id;
        std::vector<std::wstring> first, second, expected;
        bool alert;
    };
    const std::vector<Case> cases = {
        {"empty never replaces filled", plain, {L"red"}, {}, {L"red"}, false},
        {"filled replaces empty", plain, {}, {L"red"}, {L"red"}, false},
        {"equal values stay", plain, {L"red"}, {L"red"}, {L"red"}, false},
        {"conflict keeps the first and alerts", plain, {L"red"}, {L"blue"}, {L"red"}, true},
        {"conflict through a source stays silently", withSource, {L"red"}, {L"blue"}, {L"red"}, false},
        {"attribute reference collects first texts", withReference, {L"red"}, {L"blue", L"x"}, {L"red", L"blue"},
         false},
    };
    // Values given to move are taken only where they are filed, so they are
    // still whole for the merge.
    for (const bool moved : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (moved ? ", moved" : ", copied"));
            cache.clearCaches(false);
            platform.alerts.clear();
            const dtpObjectCacheKey key = base.withAttribID(c.id);
            dtpAttributeValue first, second;
            first.fAttribID = second.fAttribID = c.id;
            first.fValues = c.first;
            second.fValues = c.second;
            if (moved) {
                cache.addToAttrCache(key, std::move(first));
                cache.addToAttrCache(key, std::move(second));
            } else {
                cache.addToAttrCache(key, first);
                cache.addToAttrCache(key, second);
            }
            ASSERT_EQ(cache.attrCache().count(key), 1u);
            EXPECT_EQ(cache.attrCache().at(key).fValues, c.expected);
            EXPECT_EQ(alerted(L"addToAttrCache - values are different"), c.alert);
        }
    }
}

TEST_F(RetrievalCache, BadDetailRecordsTheSelectionAsEmpty)
{
    source.answer = [](const std::vector<dtpObjectDetailRequest>&) {
        dtpObjectDetail wrong = detailOf(L"P1");
        wrong.fStatus = L"no such object";
        wrong.fAttributeValues = {textValue(L"Colour", L"green")};
        return std::vector<dtpObjectDetail>{wrong};
    };
    dtpObjectDetailRequest request = requestFor(L"P1");
    request.getSelector().fAttribs = {dtpAttribID(L"Colour")};
    cache.prefetchData({request}, true);
    EXPECT_TRUE(alerted(L"addToCache received bad detail no such object"));
    EXPECT_TRUE(value(L"P1", L"Colour").fValues.empty());
    EXPECT_EQ(source.calls.size(), 1u);
}

TEST_F(RetrievalCache, ReferencedObjectAttributesHaveThreeRoutes)
{
    dtpObjectDetail accessory = detailOf(L"A7", L"Cushion");
    accessory.fAttributeValues = {textValue(L"Colour", L"blue")};
    dtpObjectDetail second = detailOf(L"A8", L"Lamp");
    second.fAttributeValues = {textValue(L"Colour", L"white")};
    dtpObjectDetail p1 = detailOf(L"P1", L"Chair");
    p1.addRefObject(L"Accessory", L"", accessory);
    p1.addRefObject(L"Accessory", L"", second);
    source.catalogue[L"P1"] = p1;

    dtpObjectDetailRequest request = requestFor(L"P1");
    request.getSourceSelector({L"Accessory", L""}).fAttribs = {dtpAttribID(L"Colour")};
    cache.prefetchData({request}, true);
    ASSERT_EQ(source.calls.size(), 1u);

    // The referenced object's own key.
    EXPECT_EQ(value(L"A7", L"Colour").fValues, std::vector<std::wstring>{L"blue"});
    // Through the reference type: the values of all referenced objects in order.
    dtpAttribID viaSource(L"Colour");
    viaSource.setSourceRef(L"Accessory", L"");
    EXPECT_EQ(cache.getAttributeValue(kContext, kWorkspace, product(L"P1"), viaSource, L"", L"").fValues,
              (std::vector<std::wstring>{L"blue", L"white"}));
    dtpAttribID names = dtpAttribID::pseudoObjectNameAttribID();
    names.setSourceRef(L"Accessory", L"");
    EXPECT_EQ(cache.getAttributeValue(kContext, kWorkspace, product(L"P1"), names, L"", L"").fValues,
              (std::vector<std::wstring>{L"Cushion", L"Lamp"}));
    // Under the referencing object with an attribute reference naming the target.
    dtpAttribID viaTarget(L"Colour");
    viaTarget.setAttributeRef(L"Accessory");
    viaTarget.fAttributeRef.fTarget = product(L"A8");
    EXPECT_EQ(cache.getAttributeValue(kContext, kWorkspace, product(L"P1"), viaTarget, L"", L"").fValues,
              std::vector<std::wstring>{L"white"});
    // The assets of the reference type collect under the referencing object.
    EXPECT_EQ(cache.assetCache().count(dtpObjectCacheKey(kContext, kWorkspace, product(L"P1"),
                                                         dtpAttribID(L"Accessory"), L"", L"")),
              1u);
    EXPECT_EQ(source.calls.size(), 1u);
}

namespace {

// The referenced objects of a list, to any depth, as text.
std::wstring describe(const dtpObjectDetail::RefObjectMap& objects)
{
    std::wstring text;
    for (const auto& [source, list] : objects) {
        text += L"[" + source.fID + L"/" + source.fNodeFilter + L":";
        for (const dtpObjectDetail& child : list)
            text += L" " + child.fObjectRef.fObjectID + L"(" + child.fName + L")" + describe(child.fRefObjects);
        text += L"]";
    }
    return text;
}

std::wstring describe(const std::vector<dtpObjectDetail>& list)
{
    std::wstring text;
    for (const dtpObjectDetail& child : list)
        text += L" " + child.fObjectRef.fObjectID + describe(child.fRefObjects);
    return text;
}

std::vector<std::wstring> describe(const dtpObjectRetrievalCache& cache)
{
    std::vector<std::wstring> entries;
    for (const auto& entry : cache.refObjectCache())
        entries.push_back(describe(entry.second));
    return entries;
}

} // namespace

// An answer fetched ahead is filed as a copy of it would be: referenced
// objects at every depth, an empty list for a requested reference type
// without objects, and an object that refers to itself.
TEST_F(RetrievalCache, FetchedAnswersFileTheirReferencedObjectsAsACopyDoes)
{
    dtpObjectDetail grandchild = detailOf(L"G1", L"Bolt");
    dtpObjectDetail child = detailOf(L"A7", L"Cushion");
    child.addRefObject(L"Part", L"", grandchild);
    dtpObjectDetail nested = detailOf(L"P1", L"Chair");
    nested.addRefObject(L"Accessory", L"", child);
    nested.addRefObject(L"Accessory", L"", detailOf(L"A8", L"Lamp"));
    nested.addRefObject(L"", L"products", detailOf(L"C1", L"Leaf"));

    dtpObjectDetail inner = detailOf(L"P1", L"Chair again");
    inner.addRefObject(L"Accessory", L"", detailOf(L"A9", L"Rug"));
    dtpObjectDetail itself = detailOf(L"P1", L"Chair");
    itself.addRefObject(L"Accessory", L"", inner);

    struct Case {
        const char* what;
        dtpObjectDetail answer;
    };
    const Case cases[] = {{"nested references", nested}, {"an object referring to itself", itself}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        dtpObjectDetailRequest request = requestFor(L"P1");
        request.getSourceSelector({L"Accessory", L""}).getSourceSelector({L"Part", L""});
        request.getSourceSelector({L"Spare", L""});
        request.getSelector().getSourceSelectorByName(L"products");

        FakeSource fetched;
        fetched.catalogue[L"P1"] = test.answer;
        dtpObjectRetrievalCache ahead(fetched);
        ahead.prefetchData({request}, true);
        ASSERT_EQ(fetched.calls.size(), 1u);

        FakeSource unused;
        dtpObjectRetrievalCache copied(unused);
        copied.addToCache(test.answer, request);

        EXPECT_EQ(describe(ahead), describe(copied));
        EXPECT_FALSE(describe(ahead).empty());
        EXPECT_EQ(describe(ahead.getRefObjects(kContext, kWorkspace, product(L"P1"), L"", {L"Accessory", L""}, L"")),
                  describe(copied.getRefObjects(kContext, kWorkspace, product(L"P1"), L"", {L"Accessory", L""}, L"")));
    }
}

TEST_F(RetrievalCache, ChildrenAndMissingReferences)
{
    dtpObjectDetail child = detailOf(L"C1", L"Leaf");
    child.fAttributeValues = {textValue(L"Colour", L"green")};
    dtpObjectDetail parent = detailOf(L"P1", L"Tree");
    parent.addRefObject(L"", L"products", child);
    source.catalogue[L"P1"] = parent;

    dtpObjectDetailRequest request = requestFor(L"P1");
    request.getSelector().getSourceSelectorByName(L"products").fAttribs = {dtpAttribID(L"Colour")};
    request.getSourceSelector({L"Spare", L""}).fAttribs = {dtpAttribID(L"Size")};
    cache.prefetchData({request}, true);

    const auto& children =
        cache.getRefObjectsByTypeName(kContext, kWorkspace, product(L"P1"), L"", L"products", L"");
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0].fObjectRef.fObjectID, L"C1");
    EXPECT_EQ(value(L"C1", L"Colour").fValues, std::vector<std::wstring>{L"green"});
    // Nothing of a child is filed under the parent's key.
    EXPECT_EQ(cache.attrCache().count(dtpObjectCacheKey(kContext, kWorkspace, product(L"P1"),
                                                        dtpAttribID(L"Colour"), L"", L"")),
              0u);
    // A reference type without objects: an empty list, answered from the cache.
    EXPECT_TRUE(cache.getRefObjects(kContext, kWorkspace, product(L"P1"), L"", {L"Spare", L""}, L"").empty());
    EXPECT_EQ(source.calls.size(), 1u);
}

TEST_F(RetrievalCache, BatchesEndAtObjectsWhoseAssetsCome)
{
    std::vector<dtpObjectDetailRequest> requests;
    for (int i = 0; i < 6; ++i) {
        requests.push_back(requestFor(L"P" + std::to_wstring(i)));
        source.catalogue[L"P" + std::to_wstring(i)] = detailOf(L"P" + std::to_wstring(i));
    }
    // Ends a batch: form 3 with assets selected; form 3 with a child selector.
    requests[1].getSelector().fAssetForm = 3;
    requests[1].getSelector().fAssets.insert(dtpAssetSelector(dtpAttribID(L"Image"), {}, L""));
    requests[3].getSelector().fAssetForm = 3;
    requests[3].getDefaultSelector();
    // Does not: form 4 with assets; form 3 with nothing that brings assets.
    requests[2].getSelector().fAssetForm = 4;
    requests[2].getSelector().fAssets.insert(dtpAssetSelector(dtpAttribID(L"Image"), {}, L""));
    requests[4].getSelector().fAssetForm = 3;
    cache.prefetchData(requests, true);
    ASSERT_EQ(source.calls.size(), 3u);
    EXPECT_EQ(source.calls[0].size(), 2u);
    EXPECT_EQ(source.calls[1].size(), 2u);
    EXPECT_EQ(source.calls[2].size(), 2u);

    source.calls.clear();
    cache.prefetchData({}, true);
    EXPECT_TRUE(source.calls.empty());
}

TEST_F(RetrievalCache, UnansweredRequestsAndUnrequestedResults)
{
    // Versions: each request takes the result of its own version; a request
    // without version takes the first result for its object.
    source.answer = [](const std::vector<dtpObjectDetailRequest>&) {
        dtpObjectDetail v2 = detailOf(L"P1", L"second");
        v2.fVersionObjectID = L"V2";
        dtpObjectDetail v1 = detailOf(L"P1", L"first");
        v1.fVersionObjectID = L"V1";
        dtpObjectDetail stranger = detailOf(L"X9", L"stranger");
        stranger.fVersionObjectID = L"V5";
        return std::vector<dtpObjectDetail>{v2, v1, stranger};
    };
    std::vector<dtpObjectDetailRequest> requests = {requestFor(L"P1", L"V1"), requestFor(L"P1", L"V2"),
                                                    requestFor(L"P3")};
    for (auto& request : requests)
        request.getSelector().fAttribs = {dtpAttribID(L"Colour")};
    cache.prefetchData(requests, true);
    auto name = [&](const std::wstring& id, const std::wstring& version) {
        return cache
            .getAttributeValue(kContext, kWorkspace, product(id), dtpAttribID::pseudoObjectNameAttribID(), version, L"")
            .fValues;
    };
    EXPECT_EQ(name(L"P1", L"V1"), std::vector<std::wstring>{L"first"});
    EXPECT_EQ(name(L"P1", L"V2"), std::vector<std::wstring>{L"second"});
    // Unanswered with no bad status: recorded as empty.
    EXPECT_EQ(cache.attrCache().count(
                  dtpObjectCacheKey(kContext, kWorkspace, product(L"P3"), dtpAttribID(L"Colour"), L"", L"")),
              1u);
    // Unrequested: filed under its own version.
    EXPECT_EQ(name(L"X9", L"V5"), std::vector<std::wstring>{L"stranger"});
    EXPECT_EQ(source.calls.size(), 1u);

    // A bad status among the results suppresses the empty recording.
    source.answer = [](const std::vector<dtpObjectDetailRequest>&) {
        dtpObjectDetail failed = detailOf(L"Z1");
        failed.fStatus = L"broken";
        return std::vector<dtpObjectDetail>{failed};
    };
    cache.prefetchData({requests[2]}, true);
    EXPECT_EQ(cache.attrCache().count(
                  dtpObjectCacheKey(kContext, kWorkspace, product(L"P3"), dtpAttribID(L"Colour"), L"", L"")),
              0u);
}

TEST_F(RetrievalCache, ClearingAndFormatFlag)
{
    dtpObjectDetail p1 = detailOf(L"P1", L"Chair");
    p1.fUserTypeID = L"Chairs";
    source.catalogue[L"P1"] = p1;
    dtpObjectDetailRequest request = requestFor(L"P1");
    request.getSelector().fAttribs = {dtpAttribID::pseudoExportDataAttribID()};

    source.fFormat = false; // an outer read in progress without format
    cache.prefetchData({request}, true);
    EXPECT_EQ(source.formats, std::vector<bool>{true});
    EXPECT_FALSE(source.fFormat);
    EXPECT_EQ(source.exports, std::vector<std::wstring>{L"P1"});
    EXPECT_EQ(cache.exportAsset(product(L"P1"), kContext, kWorkspace), L"<Export of P1/>");
    EXPECT_EQ(source.exports.size(), 1u);
    EXPECT_EQ(cache.getPrefetchedObjectUserType(product(L"P1")), L"Chairs");
    EXPECT_EQ(cache.getPrefetchedObjectUserType(product(L"P2")), L"Product");

    // Without clearing, a second prefetch exports nothing new.
    const bool previous = cache.setClearCachesOnPrefetch(false);
    EXPECT_TRUE(previous);
    cache.prefetchData({request}, false);
    EXPECT_EQ(source.exports.size(), 1u);
    EXPECT_EQ(source.formats.back(), false);
    cache.setClearCachesOnPrefetch(true);

    cache.clearCaches(true);
    EXPECT_TRUE(cache.attrCache().empty() && cache.exportCache().empty());
    EXPECT_TRUE(cache.hasPrefetchedObjectUserType(product(L"P1")));
    cache.clearCaches(false);
    EXPECT_FALSE(cache.hasPrefetchedObjectUserType(product(L"P1")));
}

TEST_F(RetrievalCache, AssetLookupsAndTemporaryAssets)
{
    const dtpAttribID content = dtpAttribID::assetContentAttribID(dtpAttribID::SourceRefID());
    // The asset content of a product costs no call.
    EXPECT_TRUE(cache.getAssetDetail(kContext, kWorkspace, product(L"P1"), content, {}, L"").empty());
    EXPECT_TRUE(source.calls.empty());
    const dtpTOVAObjectRef assetObject(L"A1", L"Asset");
    dtpObjectDetail asset;
    asset.fObjectRef = assetObject;
    dtpAssetDetail file;
    file.fName = L"a1.png";
    asset.fAssets = {file};
    source.answer = [&](const std::vector<dtpObjectDetailRequest>&) { return std::vector<dtpObjectDetail>{asset}; };
    const auto& assets = cache.getAssetDetail(kContext, kWorkspace, assetObject, content, {}, L"");
    ASSERT_EQ(assets.size(), 1u);
    ASSERT_EQ(source.calls.size(), 1u);
    EXPECT_TRUE(source.calls[0][0].findSelector()->fGetAllAsset);

    // Temporary entries: seen by lookups, and a detail already cached stays.
    dtpAssetDetail cached;
    cached.fName = L"kept.png";
    cached.fReferenceType = dtpAttribID(L"Image");
    const dtpObjectCacheKey imageKey(kContext, kWorkspace, product(L"P1"), dtpAttribID(L"Image"), L"", L"");
    cache.addToAssetCacheIfMissing(imageKey, cached);
    EXPECT_FALSE(cache.addToAssetCacheIfMissing(imageKey, cached));
    dtpAssetDetail extra;
    extra.fName = L"extra.png";
    dtpObjectRetrievalCache::TemporaryAssets record;
    cache.addTemporaryAttrGroupValues(record, kContext, kWorkspace, product(L"P1"), {cached, extra});
    EXPECT_EQ(cache.getAssetDetail(kContext, kWorkspace, product(L"P1"), content, {}, L"").size(), 1u);
    EXPECT_EQ(cache.getAssetDetail(kContext, kWorkspace, product(L"P1"), dtpAttribID(L"Image"), {}, L"").size(), 1u);
    cache.removeTemporaryAttrGroupValues(record);
    EXPECT_TRUE(record.empty());
    EXPECT_TRUE(cache.getAssetDetail(kContext, kWorkspace, product(L"P1"), content, {}, L"").empty());
    EXPECT_EQ(cache.getAssetDetail(kContext, kWorkspace, product(L"P1"), dtpAttribID(L"Image"), {}, L"").size(), 1u);
    EXPECT_EQ(source.calls.size(), 1u);
}

// The asset read tells a failed read from the server's answer: an object
// the server no longer holds has no assets, and the read has not failed; a
// fault, a lost answer or any other bad status is a failed read.
TEST_F(RetrievalCache, AnAssetReadOfAnObjectThatIsGoneIsAnAnswerNotAFailure)
{
    auto answered = [](const std::wstring& status) {
        dtpObjectDetail detail;
        detail.fStatus = status;
        detail.fObjectRef = dtpTOVAObjectRef(L"P1", L"");  // not-found answers carry no type
        return detail;
    };
    dtpObjectDetail withAsset = detailOf(L"P1");
    dtpAssetDetail file;
    file.fName = L"p1.png";
    file.fReferenceType = dtpAttribID(L"Image");
    withAsset.fAssets = {file};
    struct Case {
        const char* name;
        dtpObjectDetail answer;
        std::size_t assets;
        bool failed;
    };
    const Case cases[] = {
        {"the object is gone", answered(L"Object not found: P1"), 0, false},
        {"an object without assets", detailOf(L"P1"), 0, false},
        {"an object with its asset", withAsset, 1, false},
        {"another bad status", answered(L"Unknown version 'V9'"), 0, true},
        {"a lost answer", answered(L"getObjectDetail received 0 answers"), 0, true},
        {"a status that only mentions it", answered(L"Lookup failed: Object not found"), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        source.answer = [&](const std::vector<dtpObjectDetailRequest>&) { return std::vector<dtpObjectDetail>{c.answer}; };
        EXPECT_EQ(cache.getAssetDetail(kContext, kWorkspace, product(L"P1"), dtpAttribID(L"Image"), {}, L"").size(),
                  c.assets);
        EXPECT_EQ(cache.lastReadFailed(), c.failed);
    }
}

// In a batch the server answered, one object's answer is a fault: its
// asset read is a failed read, so that no frame is cleared on it; the
// answer that the object is gone is no failure.
TEST_F(RetrievalCache, AnAssetReadOfAnObjectWhoseBatchAnswerIsAFaultIsAFailedRead)
{
    const dtpAttribID image(L"Image");
    dtpObjectDetailRequest request = requestFor(L"P1");
    request.getSelector().fAssets.insert(dtpAssetSelector(image, {}, L""));
    for (const auto& [status, failed] : std::vector<std::pair<std::wstring, bool>>{
             {L"Unknown version 'V9'", true}, {L"Object not found: P1", false}}) {
        SCOPED_TRACE(std::string(status.begin(), status.end()));
        source.answer = [&](const std::vector<dtpObjectDetailRequest>&) {
            dtpObjectDetail answer = detailOf(L"P1");
            answer.fStatus = status;
            return std::vector<dtpObjectDetail>{answer, detailOf(L"P2")};
        };
        cache.prefetchData({request, requestFor(L"P2")}, true);
        EXPECT_EQ(cache.getAssetDetail(kContext, kWorkspace, product(L"P1"), image, {}, L"").size(), 0u);
        EXPECT_EQ(cache.lastReadFailed(), failed);
    }
}

// A prefetch whose call got no answer (a fault or a dropped connection)
// records its requests as empty, as before, so the other reads answer from
// the caches; but the asset read of such an object is a failed read, without
// asking again, so that no frame is cleared on it. A later batch that
// answers the object, or emptying the caches, ends that.
TEST_F(RetrievalCache, AssetReadsOfABatchWithoutAnswerAreFailedReads)
{
    const dtpAttribID image(L"Image");
    dtpObjectDetailRequest request = requestFor(L"P1");
    request.getSelector().fAttribs = {dtpAttribID(L"Colour")};
    request.getSelector().fAssets.insert(dtpAssetSelector(image, {}, L""));
    auto assets = [&] { return cache.getAssetDetail(kContext, kWorkspace, product(L"P1"), image, {}, L"").size(); };
    source.answer = [](const std::vector<dtpObjectDetailRequest>&) { return std::vector<dtpObjectDetail>{}; };
    cache.prefetchData({request}, true);
    ASSERT_EQ(source.calls.size(), 1u);
    EXPECT_TRUE(value(L"P1", L"Colour").fValues.empty());
    EXPECT_FALSE(cache.lastReadFailed()) << "the other reads answer as recorded";
    EXPECT_EQ(assets(), 0u);
    EXPECT_TRUE(cache.lastReadFailed());
    EXPECT_EQ(source.calls.size(), 1u) << "no second call";

    // Answered by a later batch (a nested run keeps the caches): no assets.
    const bool previous = cache.setClearCachesOnPrefetch(false);
    source.answer = nullptr;
    source.catalogue[L"P1"] = detailOf(L"P1");
    cache.prefetchData({request}, true);
    EXPECT_EQ(assets(), 0u);
    EXPECT_FALSE(cache.lastReadFailed());
    cache.setClearCachesOnPrefetch(previous);

    // A batch answered for another object only: the request is recorded as
    // having nothing, as before.
    source.answer = [](const std::vector<dtpObjectDetailRequest>&) {
        return std::vector<dtpObjectDetail>{detailOf(L"P2")};
    };
    cache.prefetchData({request}, true);
    EXPECT_EQ(assets(), 0u);
    EXPECT_FALSE(cache.lastReadFailed());

    // Without answer again, then the caches emptied: the read asks the server.
    source.answer = [](const std::vector<dtpObjectDetailRequest>&) { return std::vector<dtpObjectDetail>{}; };
    cache.prefetchData({request}, true);
    cache.clearCaches(false);
    source.answer = nullptr;
    const std::size_t calls = source.calls.size();
    EXPECT_EQ(assets(), 0u);
    EXPECT_FALSE(cache.lastReadFailed());
    EXPECT_EQ(source.calls.size(), calls + 1);
}

TEST_F(RetrievalCache, TablesAndGroups)
{
    dtpObjectDetail p1 = detailOf(L"P1");
    dtpTable table;
    table.fTableType = dtpAttribID(L"Specs");
    p1.fTables = {table};
    dtpAttributeGroupValue group;
    group.fGroupID = dtpAttribID(L"Dimensions");
    group.fValues = {textValue(L"Width", L"40")};
    p1.fAttributeGroupValues = {group};
    source.catalogue[L"P1"] = p1;
    dtpObjectDetailRequest request = requestFor(L"P1");
    request.getSelector().fTables = {dtpAttribID(L"Specs"), dtpAttribID(L"Prices")};
    cache.prefetchData({request}, true);
    EXPECT_EQ(cache.getTableValue(kContext, kWorkspace, product(L"P1"), dtpAttribID(L"Specs"), L"", L"")
                  .fTableType.fID,
              L"Specs");
    EXPECT_TRUE(cache.getTableValue(kContext, kWorkspace, product(L"P1"), dtpAttribID(L"Prices"), L"", L"")
                    .fTableType.fID.empty());
    EXPECT_EQ(cache.getAttributeGroupValue(kContext, kWorkspace, product(L"P1"), dtpAttribID(L"Dimensions"), L"")
                  .fValues.size(),
              1u);
    EXPECT_EQ(value(L"P1", L"Width").fValues, std::vector<std::wstring>{L"40"});
    EXPECT_EQ(source.calls.size(), 1u);
}

// The caches hold their keys in a shared pool with a hash index beside the
// ordered map: iteration must keep the key order, every held key must be found
// through the index by an equal key built anew, and emptying must leave no
// stale entry behind.
TEST_F(RetrievalCache, EntriesKeepTheKeyOrderAndAreFoundByEqualKeys)
{
    const std::vector<std::wstring> objects = {L"P10", L"P2", L"P1", L"Q", L"P1\u00e9"};
    const std::vector<std::wstring> attributes = {L"Weight", L"Colour", L"A", L"Colour2", L""};
    const std::vector<std::wstring> versions = {L"", L"V2", L"V10"};
    std::vector<dtpObjectCacheKey> keys;
    for (const std::wstring& version : versions) {
        for (const std::wstring& object : objects) {
            for (const std::wstring& attribute : attributes) {
                dtpAttribID id(attribute);
                if (attribute == L"A")
                    id.fSourceRef = dtpAttribID::SourceRefID(L"RT", L"");
                keys.emplace_back(kContext, kWorkspace, product(object), id, version, L"");
                dtpAttributeValue value(id, object + L"/" + attribute + L"/" + version);
                cache.addToAttrCache(keys.back(), value);
            }
        }
    }
    // A second context sorts before the first ("DE" < "EN").
    const dtpObjectCacheKey other(dtpContextID(L"DE"), kWorkspace, product(L"P1"), dtpAttribID(L"Colour"), L"", L"");
    cache.addToAttrCache(other, dtpAttributeValue(other.attribID, L"rot"));
    keys.push_back(other);

    ASSERT_EQ(cache.attrCache().size(), keys.size());
    std::sort(keys.begin(), keys.end());
    size_t i = 0;
    for (const auto& [held, value] : cache.attrCache()) {
        ASSERT_LT(i, keys.size());
        EXPECT_EQ(held.key().compare(keys[i]), 0) << held.toString() << " at " << i;
        EXPECT_EQ(held.toString(), keys[i].toString());
        ++i;
    }
    for (const dtpObjectCacheKey& key : keys) {
        const dtpObjectCacheKey copy(dtpContextID(key.contextID.fID), dtpWorkspaceID(key.workspaceID.fID),
                                     key.objectRef, key.attribID, key.versionObjectID, key.planID);
        ASSERT_EQ(cache.attrCache().count(copy), 1u) << copy.toString();
        // A value through a source is read from the referenced objects instead.
        if (!copy.attribID.fSourceRef.fID.empty())
            continue;
        EXPECT_EQ(cache.getAttributeValue(copy.contextID, copy.workspaceID, copy.objectRef, copy.attribID,
                                          copy.versionObjectID, copy.planID)
                      .fValues,
                  cache.attrCache().at(copy).fValues);
    }
    EXPECT_EQ(cache.getAttributeValue(kContext, kWorkspace, product(L"P1"), dtpAttribID(L"Colour"), L"V2", L"")
                  .fValues,
              std::vector<std::wstring>{L"P1/Colour/V2"});
    EXPECT_TRUE(source.calls.empty());

    cache.clearCaches(false);
    EXPECT_TRUE(cache.attrCache().empty());
    EXPECT_EQ(cache.attrCache().count(other), 0u);
    cache.addToAttrCache(other, dtpAttributeValue(other.attribID, L"rot"));
    EXPECT_EQ(cache.attrCache().at(other).fValues, std::vector<std::wstring>{L"rot"});
}

// The pool holds each distinct object part and attribute ID once, wherever
// in its order a new one falls: an equal key built anew gets the same held
// parts, a different one other parts equal to its own.
TEST(CacheKeyPool, EqualKeysShareHeldPartsAndNewPartsKeepTheirOwnText)
{
    dtpCacheKeyPool pool;
    // Out of order on purpose, so that new parts go between held ones.
    const std::vector<std::wstring> objects = {L"P5", L"P1", L"P9", L"P3"};
    const std::vector<std::wstring> attributes = {L"M", L"C", L"X", L"F", L"A"};
    std::vector<dtpObjectCacheKey> keys;
    std::vector<dtpStoredCacheKey> held;
    for (const std::wstring& attribute : attributes) {
        for (const std::wstring& object : objects) {
            keys.emplace_back(kContext, kWorkspace, product(object), dtpAttribID(attribute), L"", L"");
            held.push_back(pool.intern(keys.back().view()));
        }
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i].toString());
        EXPECT_EQ(held[i].toString(), keys[i].toString());
        const dtpObjectCacheKey copy(dtpContextID(kContext.fID), dtpWorkspaceID(kWorkspace.fID),
                                     product(keys[i].objectRef.fObjectID), dtpAttribID(keys[i].attribID.fID), L"", L"");
        const dtpStoredCacheKey again = pool.intern(copy.view());
        EXPECT_EQ(again.fObject, held[i].fObject);
        EXPECT_EQ(again.fAttribID, held[i].fAttribID);
        for (size_t j = 0; j < i; ++j) {
            EXPECT_EQ(held[j].fObject == held[i].fObject,
                      keys[j].objectRef.fObjectID == keys[i].objectRef.fObjectID);
            EXPECT_EQ(held[j].fAttribID == held[i].fAttribID, keys[j].attribID.fID == keys[i].attribID.fID);
        }
    }
}
