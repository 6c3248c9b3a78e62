// A progress bar for long work, 0 to 100, that the user may cancel.
#pragma once

#include "logic/core/dtpBaseClass.h"

#include <cstdint>

class dtpTOVAProgressBar : public dtpBaseClass {
public:
    virtual void setProgress(std::int32_t position) = 0;
    virtual bool wasCancelled() = 0;
};
