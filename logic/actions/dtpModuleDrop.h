// How a dropped module is paginated: one automatic pagination pass over the
// request element's text with the drop's mount entry added, into the
// document from the given page on. Tests install their own to see the
// request.
#pragma once

#include "logic/core/dtpInstallable.h"
#include "logic/placement/dtpAutoPlaceHandler2.h"

#include <cstdint>
#include <string>

class dtpDocument;

class dtpModuleDrop : public dtpInstallable<dtpModuleDrop> {
public:
    virtual ~dtpModuleDrop() = default;
    virtual void paginate(dtpDocument& document, const std::wstring& request,
                          const dtpAutoPlaceHandler2::MountEntry& entry, std::int32_t pageIndex);

    // The installed one, else the pagination itself.
    static dtpModuleDrop& instance();
};

using dtpScopedModuleDrop = dtpScopedInstall<dtpModuleDrop>;
