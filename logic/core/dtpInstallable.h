// A process-wide slot for the implementation of a seam that the host binding
// (or a test) installs. Each plug-in has its own slot: the inline functions
// stay inside the library that uses them.
#pragma once

template <class T>
class dtpInstallable {
public:
    // Null when none is installed.
    static T* installed() { return slot(); }
    // Installs an implementation (null: none) and returns the previous one.
    static T* install(T* implementation) {
        T* previous = slot();
        slot() = implementation;
        return previous;
    }

private:
    static T*& slot() {
        static T* implementation = nullptr;
        return implementation;
    }
};

// Installs an implementation for the lifetime of a scope.
template <class T>
class dtpScopedInstall {
public:
    explicit dtpScopedInstall(T& implementation) : fPrevious(T::install(&implementation)) {}
    ~dtpScopedInstall() { T::install(fPrevious); }
    dtpScopedInstall(const dtpScopedInstall&) = delete;
    dtpScopedInstall& operator=(const dtpScopedInstall&) = delete;

private:
    T* fPrevious;
};
