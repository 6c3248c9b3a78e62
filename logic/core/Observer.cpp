#include "logic/core/Observer.h"

Observer::~Observer()
{
    for (Subject* subject : fSubjects)
        subject->fObservers.erase(this);
}

void Observer::observe(Subject* subject)
{
    if (!subject || !fSubjects.insert(subject).second)
        return;
    subject->fObservers.insert(this);
}

void Observer::stopObserving(Subject* subject)
{
    if (fSubjects.erase(subject) == 0)
        return;
    subject->fObservers.erase(this);
}

Subject::~Subject()
{
    // Observers that outlive the subject must not reach it later.
    for (Observer* observer : fObservers)
        observer->fSubjects.erase(this);
}

void Subject::notify()
{
    // The next observer is looked up by address each time rather than kept
    // as an iterator, which an observer leaving during its update would spoil.
    auto it = fObservers.begin();
    while (it != fObservers.end()) {
        Observer* current = *it;
        current->update(this);
        it = fObservers.upper_bound(current);
    }
}
