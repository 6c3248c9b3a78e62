// A host group: a page item whose content is its members. Most operations
// pass on to every member, in the order of the member iterator. A group
// can itself be a template section; then it queries and updates the
// section as a whole, once, from its last part.
#pragma once

#include "logic/model/dtpPageItem.h"

#include <functional>

class dtpPageItemGroupHelper;
struct dtpPageItemIteratorOptions;

class dtpPageItemGroup : public dtpPageItem {
public:
    // The item owns both helpers (either may be null).
    dtpPageItemGroup(std::unique_ptr<dtpPageItemHelper> helper, std::unique_ptr<dtpPageItemGroupHelper> groupHelper);
    ~dtpPageItemGroup() override;

    dtpPageItemGroupHelper* getPageItemGroupHelper() const { return fGroupHelper.get(); }

    void setPageItemIDData(const dtpPageItemIDData& item) override;
    void addUpdateQueries(dtpQueryHolder& queries, const dtpUpdateOptions& options, std::int32_t flags) override;
    void applyVersion(dtpQueryHolder& queries, const dtpLayerVersionMap::Entry& version, std::uint8_t state) override;
    bool layerAction(const dtpLayerVersionMap& layers, bool first, bool second, std::int32_t mode,
                     bool repeatArea) override;
    std::int32_t layerActionOnObject(const dtpTOVAObjectRef& object, const dtpLayerVersionMap& layers, bool first,
                                     std::int32_t mode, bool repeatArea) override;
    std::int32_t applyToTemplate(dtpPlaceData& placeData, bool flag, dtpTemplateResult* result, std::int64_t* count,
                                 dtpTemplateItem* parent) override;
    std::unique_ptr<dtpPageItemIterator> createItemIterator() override;
    dtpFrameUpdateData getUpdateData(dtpQueryHolder& queries, bool flag) override;
    void addFrameUpdateData(dtpFrameUpdateDataMap& frames, dtpQueryHolder& queries, bool flag) override;
    void collectObjectRefs(std::set<dtpTOVAObjectRef>& objects) override;
    void getFrameDetails(dtpPageInfo::FrameRecord& record) override;
    std::int32_t removeSourceReference(bool doIt) override;
    std::string getTypeName() const override;
    // The members, in reading order.
    void dump(dtpDumpDocumentHandler& writer) override;
    void setILFlag(bool flag) override;
    bool getILFlag() const override;
    std::int32_t applyToTemplateSection(dtpTemplateItem& item, dtpPlaceData& placeData,
                                        dtpTemplateResult* result) override;
    bool updateChildItems(const dtpUpdateOptions& options) override;

protected:
    // Calls the action for every member the options choose; the options
    // record must outlive the call.
    void forEachMember(const dtpPageItemIteratorOptions& options, const std::function<void(dtpPageItem&)>& action);
    // A section group: A names a source reference.
    bool isSection() const;

private:
    std::unique_ptr<dtpPageItemGroupHelper> fGroupHelper;
};
