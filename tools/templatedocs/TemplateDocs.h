// The documents that quillon-template-docs writes, and the helpers that make
// their tagged frames, for documents added beside the built-in ones.
#pragma once

#include "host/Layout.h"

#include <string>
#include <utility>
#include <vector>

namespace host {
struct XMLReference;
}

namespace templatedocs {

using Attributes = std::vector<std::pair<std::string, std::string>>;

struct Document {
    const char* fileName;            // as the catalogue names the asset's file
    host::IDataBase* (*build)();     // null when a command failed
};

// Every document the tool knows: the built-in ones, then MoreDocuments().
std::vector<Document> Documents();
// The sample job's product module instead of the tests' fixed one.
void SetSampleLayout(bool sample);
// Documents of other areas (MoreDocuments.cpp).
std::vector<Document> MoreDocuments();
bool Write(const Document& document, const std::string& folder);

// A text frame holding `before` then `tagged`, the latter marked as an element
// `tag` with the attributes; kInvalidUID on failure.
host::UID TaggedTextFrame(host::IDataBase* db, int pageIndex, const host::PMRect& onPage, const std::string& layer,
                          const std::u16string& before, const std::string& tag, const Attributes& attributes,
                          const std::u16string& tagged);
// A graphic frame whose element `tag` carries the attributes.
host::UID TaggedFrame(host::IDataBase* db, int pageIndex, const host::PMRect& onPage, const std::string& layer,
                      const std::string& tag, const Attributes& attributes);
// Marks a frame (as TaggedFrame answers it) as the plug-in's asset frame for
// the object type's assets of the reference type; kInvalidUID on failure.
host::UID AssetFrame(host::UID frame, host::IDataBase* db, const std::wstring& referenceType,
                     const std::wstring& objectType);

// Gives the element the attributes; false when a command failed.
bool SetAttributes(const host::XMLReference& element, const Attributes& attributes);

}  // namespace templatedocs
