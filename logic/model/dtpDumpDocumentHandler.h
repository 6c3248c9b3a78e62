// The writer of a document dump: page items write their elements to its
// narrow stream. The dump action grows it; the model needs only the stream
// and whether links are written.
#pragma once

#include <iosfwd>

class dtpDumpDocumentHandler {
public:
    explicit dtpDumpDocumentHandler(std::ostream& stream, bool withLinks = false)
        : fStream(stream), fWithLinks(withLinks) {}
    virtual ~dtpDumpDocumentHandler() = default;

    std::ostream& getStream() { return fStream; }
    bool getLinkOption() const { return fWithLinks; }

private:
    std::ostream& fStream;
    bool fWithLinks;
};
