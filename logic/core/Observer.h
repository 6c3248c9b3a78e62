#pragma once

#include <set>

class Subject;

// Registrations are recorded on both sides, so an observer that goes away
// takes them with it, and so does a subject.
class Observer {
public:
    Observer() = default;
    // A copy starts without registrations: they name the original.
    Observer(const Observer&) {}
    Observer& operator=(const Observer&) { return *this; }
    virtual ~Observer();

    virtual void update(Subject* subject) = 0;

    void observe(Subject* subject);
    void stopObserving(Subject* subject);

    std::set<Subject*> fSubjects;
};

class Subject {
public:
    Subject() = default;
    Subject(const Subject&) {}
    Subject& operator=(const Subject&) { return *this; }
    virtual ~Subject();

    // Calls every observer in the order of their addresses. An observer may
    // register, stop or destroy observers, itself included, inside its update:
    // the walk goes on after the current observer's place, so one added after
    // it is called in this pass and one removed before its turn is not.
    void notify();

    std::set<Observer*> fObservers;
};
