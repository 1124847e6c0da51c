#pragma once
// The one QApplication of a Qt test program, made when a test first needs
// it (not while the tests are only listed).

#include <QApplication>

namespace bresk::test {

inline QApplication& qtApplication() {
    static int argc = 1;
    static char name[] = "bresk-tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own static objects (such as the input devices of
    // QTest) are released at exit after it and would crash.
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

}  // namespace bresk::test
