// The facade's icon cache: the built-in images, then one entry per user type
// that the server named, asked once per cache lifetime.
#include "ui/models/dtpUIDBFacade.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "ui/models/indtpUIDBInterface.h"

namespace {

// One row of the built-in icon table: a key and raw image bytes, whose length must come from fSize
// because the pointer carries none.
struct dtpBuiltInIcon {
    const wchar_t* fKey;
    const unsigned char* fBytes;
    size_t fSize;
};

#include "ui/models/dtpBuiltInIcons.inc"

}  // namespace

void dtpUIDBFacade::registerBuiltInIcons(UIDataFactory& factory)
{
    for (const dtpBuiltInIcon& icon : kBuiltInIcons) {
        // The size before the append is the position of the new entry: 0 for the first icon, 1 for
        // the next.
        fIconIndex[icon.fKey] = fUIData.size();
        fUIData.emplace_back(factory.create(std::vector<uint8_t>(icon.fBytes, icon.fBytes + icon.fSize)));
    }
}

// The returned pointer survives growth of the list, because only the unique_ptrs move; the cache
// keeps ownership.
dtpUIDBFacade::UIData* dtpUIDBFacade::getUIData(const std::wstring& name, UIDataFactory& factory)
{
    if (fIconIndex.empty())
        registerBuiltInIcons(factory);
    auto found = fIconIndex.find(name);
    if (found != fIconIndex.end())
        return fUIData[found->second].get();
    // Tested after the lookup, so icons already cached are still served without a connection.
    if (!indtpUIDBInterface::isConnected())
        return nullptr;

    logMessageInCategory(DTP_POS, kLogDebug, "dtpUIDBFacade", "dtpUIDBFacade::getUIData getting icon data for %s\n",
                         dtpTOVAStringUtils::toUTF8(name).c_str());
    for (const dtpObjectTypeDetail& type : indtpUIDBInterface::getObjectTypeDetail({name}, false)) {
        if (type.fObjectUserTypeID.empty())
            continue;
        if (type.fIconName.empty()) {
            fIconIndex[type.fObjectUserTypeID] = fUIData.size();
            fUIData.emplace_back(factory.create(type.fIcon));
            continue;
        }
        auto standard = fIconIndex.find(type.fIconName);
        if (standard != fIconIndex.end()) {
            // Shares the entry: if the named icon is at position 4, the user type maps to 4 as
            // well and no second image is created.
            fIconIndex[type.fObjectUserTypeID] = standard->second;
        } else {
            alertError(DTP_POS, "Couldn't find standard icon %ls for user type %ls", type.fIconName.c_str(),
                       type.fObjectUserTypeID.c_str());
            // Entry 0, so that the next request finds it without asking again.
            fIconIndex[type.fObjectUserTypeID] = 0;
        }
    }
    // The types were stored under their own IDs, so the name is looked up again. If the answer did
    // not include it, the result is null and nothing is remembered for it.
    found = fIconIndex.find(name);
    return found != fIconIndex.end() ? fUIData[found->second].get() : nullptr;
}
