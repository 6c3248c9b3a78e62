// The XML element's readers: a whole text, a first tag, the next element's
// text; what parse reads is written and read again to the same tree.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "logic/core/dtpXMLElement.h"

namespace {

// Every content range lies inside the text it was read from. The root's
// children may come from the content of any of its top-level elements, whose
// positions the last one overwrote: theirs lie inside the whole text.
void checkPositions(const dtpXMLElement& root, size_t length)
{
    std::vector<std::pair<const dtpXMLElement*, size_t>> pending{{&root, length}};
    while (!pending.empty()) {
        auto [e, within] = pending.back();
        pending.pop_back();
        fuzz::check(e->fContentStart >= 0 && e->fContentStart <= e->fContentEnd, "content start after its end");
        fuzz::check(static_cast<size_t>(e->fContentEnd) <= within, "content end past the text");
        fuzz::check(!e->fName.empty() || e == &root, "a child without a name");
        const size_t inner = e == &root ? length : static_cast<size_t>(e->fContentEnd - e->fContentStart);
        for (const dtpXMLElement& child : e->fChildren)
            pending.emplace_back(&child, inner);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::installQuietPlatform();
    const std::wstring text = fuzz::wideFromBytes(data, size);

    dtpXMLElement tree;
    tree.parse(text);
    checkPositions(tree, text.size());
    if (!tree.fName.empty()) {
        const std::wstring written = tree.toString(dtpXMLElement::kWholeTree);
        dtpXMLElement again;
        again.parse(written);
        fuzz::check(again.toString(dtpXMLElement::kWholeTree) == written, "write then read changed the tree");
        dtpXMLElement indented;
        indented.parse(tree.toIndentedString(0));
        fuzz::check(indented.toString(dtpXMLElement::kWholeTree) == written, "indented form read differently");
        dtpXMLElement copy(tree);
        fuzz::check(copy.toString(dtpXMLElement::kWholeTree) == written, "copy differs");
    }

    dtpXMLElement tag;
    tag.parseStartTag(text);
    fuzz::check(tag.fContentStart <= static_cast<int64_t>(text.size()), "start tag content past the text");
    fuzz::check(tag.fContentEnd <= static_cast<int64_t>(text.size()), "start tag end past the text");
    if (!tag.fName.empty()) {
        dtpXMLElement again;
        again.parseStartTag(tag.toString(dtpXMLElement::kEmptyElement));
        fuzz::check(again.fName == tag.fName && again.fAttributes == tag.fAttributes, "start tag did not read back");
    }

    size_t position = 0;
    for (int guard = 0; guard < 64; ++guard) {
        std::wstring next = extractNextElementText(text, position);
        if (next.empty())
            break;
        fuzz::check(text.compare(position, next.size(), next) == 0, "next element is not the text's");
        position += next.size();
    }
    fuzz::forgetQueuedLogLines();
    return 0;
}
