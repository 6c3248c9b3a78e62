// Counters of one update pass and the page items it has already updated, so
// that an item reached twice (through a group and on its own) updates once.
#pragma once

#include "logic/data/dtpPageItemIDData.h"

#include <set>
#include <string>

class dtpUpdateCounts {
public:
    enum CounterType { kText = 0, kAsset, kTable, kTemplateSection, kRepeatArea, kAttributeGroup, kCounterTypes };

    static dtpUpdateCounts& instance();

    // Clears the counters and the updated items; a running suspension stays.
    void reset();
    void incrementCount(int type);

    bool isItemUpdated(const dtpPageItemIDData& item) const;
    void addUpdatedItemID(const dtpPageItemIDData& item);

    // Suspensions nest: counting resumes when the outermost one ends.
    void suspend() { ++fSuspendDepth; }
    void resume() {
        if (fSuspendDepth > 0) --fSuspendDepth;
    }
    bool isSuspended() const { return fSuspendDepth > 0; }

    class Suspension {
    public:
        explicit Suspension(dtpUpdateCounts& counts = instance()) : fCounts(counts) { fCounts.suspend(); }
        ~Suspension() { fCounts.resume(); }
        Suspension(const Suspension&) = delete;
        Suspension& operator=(const Suspension&) = delete;

    private:
        dtpUpdateCounts& fCounts;
    };

    // One line per non-zero counter (translated label and count), or "0".
    std::wstring reportText() const;
    // Shows the report as an information alert, or only logs it.
    void logUpdates(bool show) const;

    // The counter of a type, or null for an unknown type.
    int* counter(int type);
    const int* counter(int type) const { return const_cast<dtpUpdateCounts*>(this)->counter(type); }

    int fTextCount = 0;
    int fAssetCount = 0;
    int fTableCount = 0;
    int fTemplateSectionCount = 0;
    int fRepeatAreaCount = 0;
    int fAttributeGroupCount = 0;
    int fSuspendDepth = 0;
    std::set<dtpPageItemIDData> fUpdatedItems;
};
