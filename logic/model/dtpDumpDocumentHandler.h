// The writer of a document dump: page items write their elements to its
// narrow stream. The dump action grows it; the model needs only the stream
// and whether links are written.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>

class dtpPageItem;
class dtpPageItemIterator;
struct dtpPageItemIteratorOptions;

class dtpDumpDocumentHandler {
public:
    explicit dtpDumpDocumentHandler(std::ostream& stream, bool withLinks = false)
        : fStream(stream), fWithLinks(withLinks) {}
    virtual ~dtpDumpDocumentHandler() = default;

    std::ostream& getStream() { return fStream; }
    bool getLinkOption() const { return fWithLinks; }
    // Writes one PAGEITEM element for an item found at the text index of
    // the frame being dumped; the dump action writes it.
    virtual void dumpPageItem(dtpPageItem& item, std::int32_t textIndex) { (void)item, (void)textIndex; }
    // Writes the items the iterator yields in reading order; groups hand
    // their members here, walked with the writer's iterator options (none:
    // the writer walks no members).
    virtual void dumpPageItems(std::unique_ptr<dtpPageItemIterator> items) { (void)items; }
    virtual const dtpPageItemIteratorOptions* getIteratorOptions() const { return nullptr; }

private:
    std::ostream& fStream;
    bool fWithLinks;
};
