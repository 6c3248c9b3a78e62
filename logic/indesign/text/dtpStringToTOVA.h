// Converts server texts with the server's conversion table: markers become
// the plug-in's tags or replacement texts. Where markers are ambiguous every
// reading is built and the one closest to a reference text is kept.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "logic/core/Observer.h"

class dtpStringToTOVA : public Observer {
public:
    struct Conversion {
        bool fSingleMark = false;
        std::wstring fStartText;
        std::wstring fStopText;
        std::wstring fConversionName;
        bool fWrapInTags = false;
    };

    static dtpStringToTOVA& getInstance();

    void update(Subject* subject) override;
    void loadConversions();
    // Replaces text by its best conversion; an empty reference prefers the
    // shortest reading that is not empty.
    void convert(std::wstring& text, const std::wstring& reference);
    bool performReplace(std::wstring& text, size_t position, const Conversion& conversion) const;
    void removeControlCharacters(std::wstring& text) const;

    // Bounds that keep server data from blowing up time or memory: the
    // readings started, the characters all readings may scan, copy and move
    // together (past it the rest of each text stands as it is), a reading's
    // length against the text's, and the scoring.
    static constexpr size_t kMaxCandidates = 256;
    static constexpr uint64_t kMaxWork = 32000000;
    static constexpr size_t kMaxGrowth = 16;
    static constexpr size_t kGrowthAllowance = 64;
    static constexpr uint64_t kMaxScoreCells = 64000000;
    // How much of a text a log line shows.
    static constexpr size_t kLogExcerpt = 200;

    static size_t maxOutput(size_t inputLength) { return kMaxGrowth * inputLength + kGrowthAllowance; }

    dtpStringToTOVA();
    ~dtpStringToTOVA() override;

private:
    struct Branch;
    // The length of text after performReplace at position, npos when it does
    // nothing.
    size_t replacedLength(const std::wstring& text, size_t position, const Conversion& conversion,
                          uint64_t& work) const;
    // performReplace, known to apply: the text put in for the stop, or at the
    // end, is marked with bit, and a missing stop is logged once (logged).
    // Answers the length of the text put in at position.
    size_t replaceInReading(std::wstring& text, size_t position, const Conversion& conversion, wchar_t bit,
                            bool& logged, uint64_t& work) const;
    void ensureLoaded();
    void clearTables();
    void buildCandidates(const std::wstring& text, std::set<std::wstring>& candidates) const;
    void finishCandidate(std::wstring& text) const;
    void repairNesting(std::wstring& text) const;
    void removeEmptyPairs(std::wstring& text) const;
    std::set<std::wstring> wrappingNames(const std::wstring& text) const;
    bool isPairedName(const std::wstring& name) const;

    std::multimap<int32_t, Conversion> fConversions;
    std::set<std::wstring> fTagStrings;
    std::map<int32_t, std::wstring> fControlCharTags;
    std::set<std::wstring> fPairedNames;
    bool fLoadNeeded = true;
    // Whether the tables hold only code points, so that inserted text can be
    // marked with a bit above them.
    bool fMarkable = true;
};

// Distance of a candidate to the reference (first row and column all 0).
uint32_t conversionScore(const std::wstring& candidate, const std::wstring& reference);
