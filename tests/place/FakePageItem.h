// A page item with fixed bounds on the model's fakes kit, recording how its
// bounds were asked for.
#pragma once

#include "tests/support/model/FakeModel.h"

class FakePageItem : public fakes::FakePageItem {
public:
    FakePageItem(double left, double top, double right, double bottom)
        : fakes::FakePageItem(model(), addFrame(left, top, right, bottom)), fFrame(*model().find(uid())),
          fGone(fFrame.fGone), fNoBounds(fFrame.fNoBounds) {}

    // A section spans more than the frame itself.
    void setSectionBounds(double left, double top, double right, double bottom) {
        fFrame.fSectionBounds = dtpBounds(left, top, right, bottom);
    }

private:
    static fakes::FakeDocumentModel& model() {
        static fakes::FakeDocumentModel shared("place test document");
        return shared;
    }
    static std::uint32_t addFrame(double left, double top, double right, double bottom) {
        fakes::FakeFrame& frame = model().add(fakes::Kind::kGraphic);
        frame.fBounds = dtpBounds(left, top, right, bottom);
        return frame.fUID;
    }

    fakes::FakeFrame& fFrame;

public:
    bool& fGone;
    bool& fNoBounds;
};
