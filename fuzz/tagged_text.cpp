// Tagged text that a server's text or a user's file brings, imported into a
// new story and exported again in both forms the workspace can ask for;
// importing that export and exporting once more must give the same text:
// the writer writes only what the reader reads back as it was.
#include "fuzz/FuzzSupport.h"
#include "host/Builder.h"
#include "host/Database.h"
#include "host/Documents.h"
#include "host/Session.h"
#include "host/text/TaggedText.h"
#include "host/text/Text.h"

#include <cstdio>
#include <cstring>

namespace {

using namespace host;

// Text of the input: a unit a byte, with the bytes from 0x80 standing for
// the characters the fuzz support gives them (one beyond 16 bits as two
// units).
std::u16string unitsOf(const uint8_t* data, size_t size)
{
    std::u16string out;
    for (wchar_t c : fuzz::wideFromBytes(data, size)) {
        const auto code = static_cast<char32_t>(c);
        if (code < 0x10000) {
            out.push_back(static_cast<char16_t>(code));
        } else {
            out.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        }
    }
    return out;
}

std::u16string asUnits(const std::string& bytes, bool ascii)
{
    if (ascii)
        return std::u16string(bytes.begin(), bytes.end());
    std::u16string out(bytes.size() / 2, u'\0');
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

std::string exportAll(const UIDRef& story, bool shortNames, bool ascii)
{
    InterfacePtr<ITextModel> model(story, kTextModelIID);
    return TaggedText::Export(story, 0, model->TotalLength() - 1, shortNames ? 1 : 0, ascii ? 1 : 0);
}

UIDRef import(IDataBase* db, const std::u16string& text)
{
    UIDRef story;
    fuzz::check(TaggedText::Import(db, text, &story) == kSuccess && !story.IsNull(), "tagged text did not import");
    return story;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = (Session::Start(), true);
    (void)started;
    IDataBase* db = DocumentBuilder().Build();
    const UIDRef first = import(db, unitsOf(data, size));
    for (bool shortAscii : {false, true}) {
        const std::string once = exportAll(first, shortAscii, shortAscii);
        const UIDRef second = import(db, asUnits(once, shortAscii));
        const std::string twice = exportAll(second, shortAscii, shortAscii);
        if (twice != once) {
            auto shown = [shortAscii](const std::string& bytes) {  // 16-bit units as their low bytes
                std::string out;
                for (size_t i = 0; i < bytes.size(); i += shortAscii ? 1 : 2) out.push_back(bytes[i]);
                return out;
            };
            std::fprintf(stderr, "first export:\n%s\nsecond export:\n%s\n", shown(once).c_str(), shown(twice).c_str());
            fuzz::fail("an exported text exported differently once imported");
        }
    }
    DocUtils::CloseDocument(UIDRef(db, db->GetRootUID()));
    return 0;
}
