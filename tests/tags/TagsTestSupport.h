// A text item over a fake story, a fake retrieval service whose values,
// children and group values a test sets (and may change between passes),
// and the walk a text item's pass makes over the tags of its story.
#pragma once

#include "logic/core/dtpTOVATextIterator.h"
#include "logic/data/dtpAssetDetail.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/model/dtpPageItemText.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/tags/dtpRef.h"
#include "logic/tags/dtpRefFactory.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/support/model/FakeModel.h"
#include "tests/support/model/FakeStory.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tagstest {

inline dtpTOVAObjectRef product(const std::wstring& id) { return dtpTOVAObjectRef(id, L"Product"); }

class FakeRetrieval : public dtpObjectRetrievalInterface {
public:
    FakeRetrieval() : fPrevious(install(this)) {}
    ~FakeRetrieval() override { install(fPrevious); }

    void set(const std::wstring& object, const std::wstring& attribute, std::vector<std::wstring> values)
    {
        dtpAttributeValue value;
        value.fAttribID = dtpAttribID(attribute);
        value.fValues = std::move(values);
        fValues[{object, attribute}] = value;
    }
    // Children named by their "A-NAME".
    void setChildren(const std::wstring& object, const std::vector<std::wstring>& names)
    {
        std::vector<dtpObjectDetail>& children = fChildren[object];
        children.clear();
        for (const std::wstring& name : names) {
            dtpObjectDetail child;
            child.fObjectRef = product(L"P-" + name);
            children.push_back(child);
            set(L"P-" + name, L"A-NAME", {name});
        }
    }
    // The group's attributes with the value "value of <ID>".
    void setGroup(const std::wstring& object, const std::vector<std::wstring>& attributes)
    {
        setGroup(object, std::vector<dtpAttribID>(attributes.begin(), attributes.end()));
    }
    // The same with terms: a term's value is "value of <ID>#<number>".
    void setGroup(const std::wstring& object, const std::vector<dtpAttribID>& attributes)
    {
        dtpAttributeGroupValue& group = fGroups[object];
        group.fValues.clear();
        for (const dtpAttribID& attribute : attributes) {
            group.fValues.emplace_back(attribute, L"value of " + valueKey(attribute));
            fValues[{object, valueKey(attribute)}] = group.fValues.back();
        }
    }
    // Where a value is kept: a term's under its attribute ID and number.
    static std::wstring valueKey(const dtpAttribID& attribute)
    {
        return attribute.fPriceNumber == 0 ? attribute.fID
                                           : attribute.fID + L"#" + std::to_wstring(attribute.fPriceNumber);
    }

    dtpAttributeValue getAttributeValue(const dtpContextID&, const dtpWorkspaceID&, const dtpTOVAObjectRef& object,
                                        const dtpAttribID& attribute, const std::wstring&, const std::wstring&) override
    {
        ++fReads;
        auto found = fValues.find({object.fObjectID, valueKey(attribute)});
        return found == fValues.end() ? dtpAttributeValue() : found->second;
    }
    std::vector<dtpObjectDetail> getRefObjects(const dtpContextID&, const dtpWorkspaceID&,
                                               const dtpTOVAObjectRef& object, const std::wstring&,
                                               const dtpAttribID::SourceRefID& source, const std::wstring&) override
    {
        fSources.push_back(source.fNodeFilter);
        auto found = fChildren.find(object.fObjectID);
        return found == fChildren.end() ? std::vector<dtpObjectDetail>() : found->second;
    }
    dtpAttributeGroupValue getAttributeGroupValue(const dtpContextID&, const dtpWorkspaceID&,
                                                  const dtpTOVAObjectRef& object, const dtpAttribID&,
                                                  const std::wstring&) override
    {
        auto found = fGroups.find(object.fObjectID);
        return found == fGroups.end() ? dtpAttributeGroupValue() : found->second;
    }
    dtpObjectDetail getSingleObjectDetail(const dtpObjectDetailRequest& request, std::int32_t) override
    {
        fDetailRequests.push_back(request.fObject);
        auto found = fDetails.find(request.fObject.fObjectID);
        return found == fDetails.end() ? dtpObjectDetail() : found->second;
    }
    std::wstring exportAsset(const dtpTOVAObjectRef& object, const dtpContextID&, const dtpWorkspaceID&) override
    {
        auto found = fExports.find(object.fObjectID);
        return found == fExports.end() ? std::wstring() : found->second;
    }

    std::map<std::pair<std::wstring, std::wstring>, dtpAttributeValue> fValues;
    std::map<std::wstring, std::vector<dtpObjectDetail>> fChildren;
    std::map<std::wstring, dtpAttributeGroupValue> fGroups;
    std::map<std::wstring, std::wstring> fExports;
    std::map<std::wstring, dtpObjectDetail> fDetails;
    std::vector<dtpTOVAObjectRef> fDetailRequests;
    std::vector<std::wstring> fSources;
    int fReads = 0;

private:
    dtpObjectRetrievalInterface* fPrevious;
};

// Runs every tag of the item's story once, as a text item's pass does;
// false when one fails.
inline bool processAll(dtpPageItemText& item)
{
    std::unique_ptr<dtpTOVATextIterator> iterator = createTextIterator(*item.getPageItemTextHelper());
    bool ok = iterator != nullptr;
    while (iterator && iterator->next() != 0) {
        bool excluded = false;
        std::unique_ptr<dtpRef> tag;
        createRefHandler(tag, &item, iterator.get(), excluded, nullptr);
        if (tag)
            ok = tag->process(iterator.get(), &item, 0) && ok;
    }
    return ok;
}

// A text item over a story of the kit's document, with the fake service.
class TagTest : public servertest::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        dtpUpdateCounts::instance().reset();
        fUID = fKit.fModel.add(fakes::Kind::kText).fUID;
    }
    void TearDown() override
    {
        fItem.reset();
        ServerTest::TearDown();
    }
    // A new item over the story (with options, not owned, when given).
    dtpPageItemText& item(const dtpUpdateOptions* options = nullptr)
    {
        fItem = fakes::makeStoryTextItem(fKit.fModel, fUID, fStory, options);
        return *fItem;
    }
    void setStory(const std::wstring& text) { fStory = fakes::FakeStory(text); }
    bool run(const dtpUpdateOptions* options = nullptr) { return processAll(item(options)); }
    static int counter(int type) { return *dtpUpdateCounts::instance().counter(type); }
    fakes::FakeFrame& frame() { return *fKit.fModel.find(fUID); }
    // The keys of the first mark of the name.
    const dtpXMLElement& markTag(const std::wstring& name, std::size_t index = 0)
    {
        static const dtpXMLElement none;
        std::vector<const fakes::StoryMark*> marks = fStory.marks(name);
        return index < marks.size() ? marks[index]->fTag : none;
    }

    fakes::FakeDocumentKit fKit;
    fakes::FakeStory fStory;
    std::uint32_t fUID = 0;
    std::unique_ptr<dtpPageItemText> fItem;
    FakeRetrieval fRetrieval;
};

}  // namespace tagstest
