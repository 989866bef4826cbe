#pragma once

// The way back to what the viewer left part way: the home window and the
// surah index get a menu of their own after their stored menus, and those
// two and the programmes window a key (Ctrl+H, as a browser's history),
// listing the last episodes left part way, newest first. Choosing one
// hides the window it was chosen from, shows that episode's window and
// chooses the entry there, which continues at its place.

#include <QObject>

class QMainWindow;
class QMenu;

namespace history {
class HistoryStore;
}

namespace app {

class Navigator;
class WindowRegistry;

class ContinueMenus : public QObject
{
    Q_OBJECT

public:
    ContinueMenus(history::HistoryStore &store, WindowRegistry &registry, Navigator &navigator,
                  QObject *parent = nullptr);

    // Offers the list in `window` if it is one of the three hub windows.
    void offerIn(QMainWindow *window);

private:
    // Fills `menu` from the places as they stand now.
    void fill(QMenu *menu, QMainWindow *from);
    // Opens the list from the keyboard with its first entry highlighted.
    void openFromKey(QMenu *menu, QMainWindow *from);

    history::HistoryStore &m_store;
    WindowRegistry &m_registry;
    Navigator &m_navigator;
};

} // namespace app
