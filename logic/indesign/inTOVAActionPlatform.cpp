/*
 * Forwards directory clearing to indtpTOVAUtils and registers one function-static platform object,
 * whose address outlives the install call.
 */
#include "logic/indesign/inTOVAActionPlatform.h"

#include "logic/indesign/inTOVAFileUtils.h"

void inTOVAActionPlatform::deleteFilesInDirectory(const std::wstring& folder)
{
    indtpTOVAUtils::deleteFilesInDirectory(folder);
}

void inTOVAActionPlatform::install()
{
    static inTOVAActionPlatform platform;
    dtpActionPlatform::install(&platform);
}
