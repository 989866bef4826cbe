// The references for start-up: a bare Qt Widgets window of the home
// window's size, in a program that links Qt Widgets alone. With --menu it
// carries the home window's menu bar in the program's fonts, so that it
// pays for its first text as the home window does.

#include "resources/layouts/hub_layouts.h"
#include "resources/layouts/text.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

void addHomeMenu(QMainWindow &window)
{
    QFont font = QApplication::font();
    font.setFamilies(layout::textFamilies());
    QApplication::setFont(font);
    QMenu *dropDown = nullptr;
    for (const layout::MenuEntry &entry : layout::kHomeLayout.menu) {
        const QString caption = layout::toQString(entry.caption);
        if (entry.depth > 0 && dropDown && entry.caption == layout::kSeparator)
            dropDown->addSeparator();
        else if (entry.depth > 0 && dropDown)
            dropDown->addAction(caption);
        else if (&entry != &layout::kHomeLayout.menu.back() && (&entry + 1)->depth > 0)
            dropDown = window.menuBar()->addMenu(caption);
        else
            window.menuBar()->addAction(caption);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    if (QApplication::arguments().contains(QStringLiteral("--menu")))
        addHomeMenu(window);
    window.resize(391, 245);
    window.show();
    return QApplication::exec();
}
