/*
 * Hands the request to empty a folder on to the file helpers, through one instance that install()
 * registers.
 */
#include "logic/indesign/adapter/inTOVAActionPlatform.h"

#include "logic/indesign/adapter/inTOVAFileUtils.h"

void inTOVAActionPlatform::deleteFilesInDirectory(const std::wstring& folder)
{
    indtpTOVAUtils::deleteFilesInDirectory(folder);
}

void inTOVAActionPlatform::install()
{
    static inTOVAActionPlatform platform;
    dtpActionPlatform::install(&platform);
}
