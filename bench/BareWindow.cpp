// The yardstick for the configurator's start-up: a bare Qt Widgets window of
// the configurator's size showing one label.

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(960, 582);
    window.setWindowTitle(QStringLiteral("Окно для сравнения"));
    QLabel label(QStringLiteral("Окно для сравнения"), &window);
    label.move(20, 20);
    window.show();
    return QApplication::exec();
}
