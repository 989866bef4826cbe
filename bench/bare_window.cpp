// The references for start-up: a bare Qt Widgets window of the home
// window's size, in a program that links Qt Widgets alone. With --menu it
// carries the home window's menu bar in the program's fonts, so that it
// pays for its first text as the home window does.

#include "home_menu.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    if (QApplication::arguments().contains(QStringLiteral("--menu")))
        bench::addHomeMenu(window);
    window.resize(391, 245);
    window.show();
    return QApplication::exec();
}
