#pragma once

#include "logic/model/dtpPageItem.h"

// A page item with fixed bounds that records how its bounds were asked for.
class FakePageItem : public dtpPageItem {
public:
    FakePageItem(double left, double top, double right, double bottom)
        : fL(left), fT(top), fR(right), fB(bottom) {}

    bool getBounds(double& left, double& top, double& right, double& bottom, bool sectionOption,
                   bool existenceCheck) const override {
        fLastSection = sectionOption;
        fLastExistence = existenceCheck;
        if (fGone && existenceCheck)
            return false;
        if (fNoBounds)
            return false;
        // A section spans more than the frame itself.
        if (sectionOption && fSection) {
            left = fSL, top = fST, right = fSR, bottom = fSB;
            return true;
        }
        left = fL, top = fT, right = fR, bottom = fB;
        return true;
    }

    void setSectionBounds(double left, double top, double right, double bottom) {
        fSection = true;
        fSL = left, fST = top, fSR = right, fSB = bottom;
    }

    double fL, fT, fR, fB;
    bool fSection = false;
    double fSL = 0, fST = 0, fSR = 0, fSB = 0;
    bool fGone = false;
    bool fNoBounds = false;
    mutable bool fLastSection = false;
    mutable bool fLastExistence = false;
};
