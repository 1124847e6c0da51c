#pragma once
// Waiting in a window test for a command run on the worker to end.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>
#include <functional>

#include "ui/Unit1.h"

namespace bresk::test {

// Runs the window's events until its command has ended: the window is in
// use again (finished spies commandFinished) or has asked for the
// program's end (ends spies programEndRequested).
inline void WaitForCommandEnd(TForm1& form, const QSignalSpy& finished, const QSignalSpy& ends) {
    if (finished.count() + ends.count() > 0) {
        return;
    }
    QEventLoop loop;
    QObject::connect(&form, &TForm1::commandFinished, &loop, &QEventLoop::quit);
    QObject::connect(&form, &TForm1::programEndRequested, &loop, &QEventLoop::quit);
    // A guard against a command that never ends, not a time measured.
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the window's events until done() holds, for work the window
// started on a worker; false when it never does.
inline bool RunEventsUntil(const std::function<bool()>& done) {
    QElapsedTimer guard;  // against work that never ends, not a time measured
    guard.start();
    while (!done()) {
        if (guard.elapsed() > 120000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

}  // namespace bresk::test
