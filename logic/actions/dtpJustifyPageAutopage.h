// Automatic pagination justifies each page it filled through this.
#pragma once

#include "logic/actions/dtpJustifyPageHandler.h"
#include "logic/placement/dtpAutoPlaceHandler2.h"

class dtpJustifyPageAutopage : public dtpAutopageJustification {
public:
    // True when the page was justified.
    bool justifyPages(dtpDocument& document, std::int32_t pageIndex, std::int32_t mode) override
    {
        return dtpJustifyPageHandler::justifyPages(document, pageIndex, mode).empty();
    }
    static dtpJustifyPageAutopage& instance()
    {
        static dtpJustifyPageAutopage justification;
        return justification;
    }
};
