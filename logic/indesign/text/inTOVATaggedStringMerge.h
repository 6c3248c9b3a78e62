// The one-shot rewrite of an import text before the host's tagged-text
// import: nested style tags repaired, attribute tags balanced, a paragraph
// style reset inside a paragraph deferred to the next one, the paragraph
// styles applied recorded (made when missing), the server's hyperlink markup
// turned into hyperlink tags with their destination definitions; then the
// join with the host's export header of the insertion point.
#pragma once

#include "host/Object.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

namespace host {
class IDocument;
}

class TaggedStringMerge {
public:
    // Does the whole rewrite; a story without document or workspace leaves
    // the merge empty.
    TaggedStringMerge(const std::wstring& text, const host::UIDRef& textModel);
    ~TaggedStringMerge();
    TaggedStringMerge(const TaggedStringMerge&) = delete;
    TaggedStringMerge& operator=(const TaggedStringMerge&) = delete;

    void merge(const std::wstring& text);
    static void checkTextForStyleTagFaults(std::wstring& text);
    // A tag value as written (U+E00B as "\:") and as looked up.
    static std::wstring getApplyStyleName(const std::wstring& value);
    static std::wstring styleNameFromTaggedForm(const std::wstring& value);
    // Server hyperlink markup at index; `position` moves to its last character.
    bool handleHyperlink(std::size_t index, const std::wstring& text, std::size_t& position);
    std::wstring getHyperLinkURL(const std::wstring& escapedURL, std::int32_t key) const;
    static void removeBookmarks(std::wstring& text);
    // The text to import: the header of the insertion point with the body.
    std::wstring getMergeInto(const std::wstring& header);
    void removeStyleDefinitions(std::wstring& header) const;

    static bool isParaStyleTag(const std::wstring& head);
    static bool nextTagIsParaStyle(const std::wstring& text, std::size_t position, bool skipFirstReturn);
    // The end (exclusive) of the head of the tag at i, and of its value.
    static std::size_t headEnd(const std::wstring& text, std::size_t i);
    static std::size_t readTagValue(const std::wstring& text, std::size_t from);

    std::wstring lineEnd;
    std::wstring body;
    std::set<std::wstring> openTags;
    std::set<std::wstring> appliedParaStyles;
    host::UID firstParaStyleUID;
    host::UID lastParaStyleUID;
    host::UIDRef workspaceRef;
    std::wstring hyperlinkDefinitions;
    std::int32_t hyperlinkCount = 0;
    // The header lacked the placeholder: the text to import has no body.
    bool markerMissing = false;

private:
    void noteParaStyle(std::size_t index, const std::wstring& name, bool notAtEnd);
    bool closeParaStyleTags();

    host::InterfacePtr<host::IDocument> fDocument;
    host::InterfacePtr<host::IPMUnknown> iWorkspace;
};
