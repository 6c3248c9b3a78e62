/*
 * Creates a host command and returns it even when null, so callers must still test it after the
 * logged assertion.
 */
#include "logic/indesign/adapter/inTOVAQuery.h"

host::InterfacePtr<host::ICommand> createCommandReported(host::ClassID cls, const char* name, const char* function,
                                                         const char* file, int line) {
    host::InterfacePtr<host::ICommand> command(host::CmdUtils::CreateCommand(cls));
    if (!command)
        logSoftwareAssert(file, line, function, name);
    return command;
}
