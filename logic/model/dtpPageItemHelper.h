// The host side of one page item. The model reaches the host frame only
// through its helper; a page item without one answers neutral values.
#pragma once

#include "logic/indesign/dtpPageItemIDData.h"
#include "logic/model/dtpBaseClass.h"

#include <cstdint>

class dtpPageItemHelper : public dtpBaseClass {
public:
    // The index of the page that holds the frame; negative when it is on no page.
    virtual std::int32_t getPageIndex() const = 0;
    // The host frame's identity; unset when the helper refers to nothing.
    virtual dtpPageItemIDData getPageItemIDData() const = 0;
};
