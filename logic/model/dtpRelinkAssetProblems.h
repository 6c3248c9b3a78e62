// What a relink of assets shares with the asset page items: the objects
// whose assets are not relinked yet and the count of relinked ones. The
// relink action installs its state; without one nothing is recorded.
#pragma once

#include "logic/core/dtpInstallable.h"

class dtpTOVAObjectRef;

class dtpRelinkAssetProblems : public dtpInstallable<dtpRelinkAssetProblems> {
public:
    virtual ~dtpRelinkAssetProblems() = default;

    // An object whose asset still waits for its file; empty references are ignored.
    virtual void addProblemObject(const dtpTOVAObjectRef& object) = 0;
    // Counts one relinked asset and drops its object from the problems.
    virtual void markDone(const dtpTOVAObjectRef& object) = 0;

    // The installed state, else one that records nothing.
    static dtpRelinkAssetProblems& instance() {
        struct Neutral : dtpRelinkAssetProblems {
            void addProblemObject(const dtpTOVAObjectRef&) override {}
            void markDone(const dtpTOVAObjectRef&) override {}
        };
        static Neutral neutral;
        dtpRelinkAssetProblems* state = installed();
        return state ? *state : neutral;
    }
};
