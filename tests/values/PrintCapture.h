#pragma once

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

// What a record's print writes, read back from a wide in-memory stream.
template <class Record>
std::wstring printed(const Record& record)
{
    wchar_t* buffer = nullptr;
    size_t size = 0;
    std::FILE* stream = open_wmemstream(&buffer, &size);
    if (!stream)
        return L"<no stream>";
    record.print(stream);
    std::fclose(stream);
    std::wstring text(buffer, size);
    std::free(buffer);
    return text;
}
