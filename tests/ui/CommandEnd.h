#pragma once
// Waiting in a window test for a command run on the worker to end.

#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>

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

}  // namespace bresk::test
