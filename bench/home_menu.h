#pragma once

// The home window's menu bar, built with plain Qt in the program's fonts:
// the references that pay for the home window's text as it does.

#include "resources/layouts/hub_layouts.h"
#include "resources/layouts/text.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace bench {

inline void addHomeMenu(QMainWindow &window)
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

} // namespace bench
