// The batch of server reads of one update or placement pass. While the pass
// walks a document, page items and the tags in their text add what they will
// read; equal requests merge into one, and equal queries merge in the
// selectors' sets. A stack of active selectors follows the nesting of the
// walk (entered references and repeats). At the end the requests go to the
// object retrieval service's prefetch in one go.
#pragma once

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpTOVAObjectRef.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class dtpAttribID;
class dtpObjectDetailRequest;
class dtpObjectDetailSelector;
class dtpPlaceData;
class dtpTOVAPageItemDataHolder;

class dtpQueryHolder {
public:
    dtpQueryHolder();
    // Defaults (context, workspace, version, object) from the placement.
    explicit dtpQueryHolder(const dtpPlaceData& placeData);
    ~dtpQueryHolder();
    dtpQueryHolder(const dtpQueryHolder&) = delete;
    dtpQueryHolder& operator=(const dtpQueryHolder&) = delete;

    // Copies of the requests in creation order, selector trees included.
    std::vector<dtpObjectDetailRequest> getRequests() const;
    // The requests themselves, in creation order, for a pass that is done
    // with the holder: it is left empty, as if newly made with its defaults.
    std::vector<dtpObjectDetailRequest> takeRequests();
    std::size_t getRequestCount() const { return fRequests.size(); }

    // Makes the request for these values (empty parts from the defaults) the
    // active one, with its selector as the only stack entry.
    void setRootQuery(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpTOVAObjectRef& object,
                      const std::wstring& versionID, const std::wstring& secondText);
    void ensureRootQuery(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpTOVAObjectRef& object,
                         const std::wstring& versionID, const std::wstring& secondText);
    // The selector a query for the attribute goes into; null when nothing
    // could be rooted.
    dtpObjectDetailSelector* addQuery(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                      const dtpTOVAObjectRef& object, const std::wstring& versionID,
                                      const dtpAttribID& attribute, const std::wstring& secondText);

    void addAttrib(const dtpAttribID& attribute, const dtpContextID& context, const dtpWorkspaceID& workspace,
                   const dtpTOVAObjectRef& object, const std::wstring& versionID, const std::wstring& secondText);
    void addTable(const dtpAttribID& tableID, const dtpContextID& context, const dtpWorkspaceID& workspace,
                  const dtpTOVAObjectRef& object, const std::wstring& versionID, const std::wstring& secondText);
    void addAttribGroup(const dtpAttribID& groupID, const dtpContextID& context, const dtpWorkspaceID& workspace,
                        const dtpTOVAObjectRef& object, const std::wstring& versionID,
                        const std::wstring& secondText, const std::set<dtpAttribID>& attributes);

    // What a placed page item reads; leave undoes its entry into a reference.
    void addPageItemData(const dtpTOVAPageItemDataHolder& data, const std::wstring& secondText);
    void leave(const dtpTOVAPageItemDataHolder& data);

    // The children of the current object under a node filter.
    void enterRepeat(const std::wstring& nodeFilter);
    void leaveRepeat();

    std::size_t getStackDepth() const { return fSelectorStack.size(); }
    const dtpObjectDetailRequest* getActiveRequest() const { return fActiveRequest; }

private:
    bool nothingToRoot(const dtpTOVAObjectRef& object) const;
    // Requests are unique by these six texts, so the first equal one is the only one.
    using RequestKey = std::array<std::wstring, 6>;
    // The same texts read in place, for a look-up that copies none of them.
    using RequestKeyView = std::array<std::wstring_view, 6>;
    // Orders owned and in-place keys alike, text by text.
    struct KeyLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const
        {
            return std::lexicographical_compare(
                a.begin(), a.end(), b.begin(), b.end(),
                [](std::wstring_view x, std::wstring_view y) { return x < y; });
        }
    };
    static RequestKeyView keyOf(const dtpObjectDetailRequest& request);
    dtpObjectDetailRequest* findRequest(const dtpObjectDetailRequest& request) const;
    dtpObjectDetailRequest* appendRequest(dtpObjectDetailRequest request);
    // The selector of the request itself for an empty source, else its child.
    static dtpObjectDetailSelector& selectorFor(dtpObjectDetailRequest& request, const dtpAttribID& attribute);
    dtpObjectDetailSelector* selectorForQuery(const char* caller, const dtpAttribID& attribute,
                                              const dtpContextID& context, const dtpWorkspaceID& workspace,
                                              const dtpTOVAObjectRef& object, const std::wstring& versionID,
                                              const std::wstring& secondText);

    std::vector<std::unique_ptr<dtpObjectDetailRequest>> fRequests;
    std::map<RequestKey, dtpObjectDetailRequest*, KeyLess> fRequestIndex;
    dtpObjectDetailRequest* fActiveRequest = nullptr;
    std::deque<dtpObjectDetailSelector*> fSelectorStack;  // not owned
    dtpContextID fDefaultContext;
    dtpWorkspaceID fDefaultWorkspace;
    dtpTOVAObjectRef fDefaultObject;
    std::wstring fDefaultVersion;
    std::wstring fDefaultSecondText;
};
