// The UI plug-in's answers to the models' hooks that the host itself can
// give; the panels' own answers come with the panels, which derive from this.
#pragma once

#include "ui/models/dtpUIHooks.h"

class inTOVAUIHostHooks : public dtpUIHooks {
public:
    // The logic plug-in's data on the front document.
    bool getFrontDocumentData(dtpTOVADocDataHolder& data) override;
};
