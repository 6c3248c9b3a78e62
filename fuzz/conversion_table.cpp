// The server's conversion table applied to a server text. The input holds
// the table (one conversion a line: name, start, stop and a wrap flag,
// split by tabs), the text and the reference text, split by 0x1E. Whatever
// the table, the answer comes within the work bound and its length within
// the output bound.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "logic/indesign/text/dtpStringToTOVA.h"
#include "logic/server/dtpConvInterface.h"
#include "logic/server/dtpDBInterface.h"

namespace {

class TableFromInput : public dtpConvInterface {
public:
    std::vector<dtpConvDetail> fDetails;

protected:
    bool fetchConvDetails(const dtpDBConnection&, std::vector<dtpConvDetail>& details, std::wstring&) override
    {
        details = fDetails;
        return true;
    }
};

std::wstring wide(std::string_view bytes)
{
    return fuzz::wideFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::vector<dtpConvDetail> readTable(std::string_view table)
{
    std::vector<dtpConvDetail> details;
    while (!table.empty() && details.size() < 8) {
        const size_t lineEnd = table.find('\n');
        std::string_view line = table.substr(0, lineEnd);
        table = lineEnd == std::string_view::npos ? std::string_view() : table.substr(lineEnd + 1);
        std::string_view fields[4];
        for (std::string_view& field : fields) {
            const size_t tab = line.find('\t');
            field = line.substr(0, tab);
            line = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
        }
        dtpConvDetail detail;
        detail.fStatus = L"OK";
        detail.name = wide(fields[0]);
        detail.convStart = wide(fields[1]);
        detail.convStop = wide(fields[2]);
        detail.wrapInTags = fields[3] == "1";
        details.push_back(detail);
    }
    return details;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::installQuietPlatform();
    static TableFromInput service;
    static dtpConvInterface* previous = dtpConvInterface::setInstance(&service);
    (void)previous;
    static std::unique_ptr<dtpStringToTOVA> converter = std::make_unique<dtpStringToTOVA>();
    static uint64_t round = 0;

    auto [table, rest] = fuzz::splitAt(data, size, '\x1E');
    auto [text, reference] = fuzz::splitAt(reinterpret_cast<const uint8_t*>(rest.data()), rest.size(), '\x1E');
    service.fDetails = readTable(table);
    // A new connection: the service and the converter read the table again.
    dtpDBConnection connection;
    connection.user = L"fuzz" + std::to_wstring(++round);
    connection.password = "cHc=";
    connection.server = L"srv";
    dtpDBInterface::instance().setCurrentConnection(connection);

    std::wstring converted = wide(text);
    const size_t length = converted.size();
    converter->convert(converted, wide(reference));
    fuzz::check(converted.size() <= dtpStringToTOVA::maxOutput(length), "conversion grew past its bound");
    fuzz::forgetQueuedLogLines();
    return 0;
}
