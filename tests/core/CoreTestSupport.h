#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "logic/core/dtpTOVAStringUtils.h"

// A fresh folder below the system's temporary folder, removed with its
// contents at the end of the test.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillon-core-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            fPath = pattern;
    }
    ~TempDir()
    {
        std::error_code ignored;
        if (!fPath.empty())
            std::filesystem::remove_all(fPath, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return fPath; }

private:
    std::string fPath;
};

inline void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline void writeUTF8File(const std::string& path, const std::wstring& text)
{
    writeBytes(path, dtpTOVAStringUtils::toUTF8(text));
}

inline std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Standard output of a shell command.
inline std::string runCommand(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    std::array<char, 4096> buffer;
    size_t got;
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), got);
    pclose(pipe);
    return output;
}

inline std::wstring fromUTF8ForTest(const std::string& bytes)
{
    return dtpTOVAStringUtils::fromUTF8(bytes);
}

// How Python's strict decoder reads one byte sequence: its code points, or
// where and why it fails and the code points before the failure.
struct Verdict {
    bool ok = false;
    std::vector<uint32_t> codePoints;
    long start = 0;  // in code units of the codec
    bool endOfData = false;
};

// Each sequence of the corpus decoded by Python with the given codec
// ("utf-8", "utf-16-le"); empty when python3 did not run.
inline std::vector<Verdict> decodeWithPython(const TempDir& dir, const std::vector<std::string>& corpus,
                                             const std::string& codec)
{
    std::string input;
    for (const std::string& c : corpus) {
        for (unsigned char b : c) {
            char hex[4];
            snprintf(hex, sizeof hex, "%02x", b);
            input += hex;
        }
        input += '\n';
    }
    writeBytes(dir.path() + "/corpus.txt", input);
    std::string script =
        "import sys\n"
        "codec = sys.argv[3]\n"
        "unit = 2 if codec.startswith('utf-16') else 1\n"
        "out = []\n"
        "for line in open(sys.argv[1]):\n"
        "    data = bytes.fromhex(line.strip())\n"
        "    try:\n"
        "        text = data.decode(codec, 'strict')\n"
        "        out.append('ok 0 0 ' + ' '.join('%x' % ord(ch) for ch in text))\n"
        "    except UnicodeDecodeError as e:\n"
        "        text = data[:e.start].decode(codec, 'strict')\n"
        "        out.append('err %d %d ' % (e.start // unit, 1 if 'unexpected end' in e.reason else 0)"
        " + ' '.join('%x' % ord(ch) for ch in text))\n"
        "open(sys.argv[2], 'w').write('\\n'.join(out) + '\\n')\n";
    writeBytes(dir.path() + "/decode.py", script);
    runCommand("python3 '" + dir.path() + "/decode.py' '" + dir.path() + "/corpus.txt' '" + dir.path() +
               "/verdicts.txt' " + codec);
    std::vector<Verdict> verdicts;
    std::istringstream lines(readBytes(dir.path() + "/verdicts.txt"));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string kind;
        int end = 0;
        Verdict v;
        words >> kind >> v.start >> end;
        v.ok = kind == "ok";
        v.endOfData = end == 1;
        std::string hex;
        while (words >> hex)
            v.codePoints.push_back(static_cast<uint32_t>(std::stoul(hex, nullptr, 16)));
        verdicts.push_back(v);
    }
    return verdicts;
}

// Whether a UTF-8 conversion of `in` that failed stopped where Python's
// decoder did, and for its reason: out of data where Python ran out, illegal
// where Python found an illegal byte in a complete sequence.
inline bool failsAsPythonSays(const std::string& in, const Verdict& v, dtpConversionResult result, long stop)
{
    if (result == kConversionOK || stop != v.start)
        return false;
    const unsigned char lead = static_cast<unsigned char>(in[v.start]);
    const long length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : lead < 0xFC ? 5 : 6;
    if (v.endOfData)
        return result == kSourceExhausted;
    if (v.start + length <= static_cast<long>(in.size()))
        return result == kSourceIllegal;
    return true;
}
