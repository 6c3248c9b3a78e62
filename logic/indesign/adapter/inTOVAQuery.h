// Queries of host interfaces that report a missing one under the name its
// caller gives, as a software assertion placed at the caller.
#pragma once

#include "host/Commands.h"
#include "host/Object.h"
#include "host/Session.h"
#include "logic/core/dtpLog.h"

template <class I>
host::InterfacePtr<I> queryReported(const host::UIDRef& ref, const char* name,
                                    const char* function = __builtin_FUNCTION(), const char* file = __builtin_FILE(),
                                    int line = __builtin_LINE()) {
    host::InterfacePtr<I> iface(ref);
    if (!iface)
        logSoftwareAssert(file, line, function, name);
    return iface;
}

template <class I>
host::InterfacePtr<I> queryReported(const host::IPMUnknown* object, const char* name,
                                    const char* function = __builtin_FUNCTION(), const char* file = __builtin_FILE(),
                                    int line = __builtin_LINE()) {
    host::InterfacePtr<I> iface(object);
    if (!iface)
        logSoftwareAssert(file, line, function, name);
    return iface;
}

// A utility of the host's utils object.
template <class I>
host::InterfacePtr<I> queryUtilsReported(const char* name, const char* function = __builtin_FUNCTION(),
                                         const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    host::InterfacePtr<I> iface(host::QueryUtils<I>());
    if (!iface && name)
        logSoftwareAssert(file, line, function, name);
    return iface;
}

// A new command of a class, reported under the name when it cannot be made.
host::InterfacePtr<host::ICommand> createCommandReported(host::ClassID cls, const char* name,
                                                         const char* function = __builtin_FUNCTION(),
                                                         const char* file = __builtin_FILE(),
                                                         int line = __builtin_LINE());

// A new command and its data interface, each reported by name when missing;
// the data is null when either is.
template <class D>
host::InterfacePtr<D> createCommandData(host::ClassID cls, const char* commandName, const char* dataName,
                                        host::InterfacePtr<host::ICommand>& command,
                                        const char* function = __builtin_FUNCTION(),
                                        const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    command = createCommandReported(cls, commandName, function, file, line);
    return command ? queryReported<D>(command.get(), dataName, function, file, line) : host::InterfacePtr<D>();
}
