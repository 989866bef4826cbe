/*
 * Gives the hub windows a continue-watching list, filled on demand from the history store. offerIn
 * runs for each created window. It gives the home and surah-index windows a menu in their menu
 * bar, the programmes window a free-standing menu, and all three a Ctrl+H action. The menu is
 * rebuilt every time it is about to show. Choosing an entry navigates from the source window to
 * the episode's window, then asks that window to choose the entry.
 */
#include "continue_menus.h"

#include "history/history_store.h"
#include "logging.h"
#include "navigator.h"
#include "resources/layouts/hub_layouts.h"
#include "series/continue_list.h"
#include "window_registry.h"
#include "windows/episode/episode_window.h"
#include "windows/form_window.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace app {
namespace {

const QString kTitle = QStringLiteral("متابعة المشاهدة");

} // namespace

ContinueMenus::ContinueMenus(history::HistoryStore &store, WindowRegistry &registry,
                             Navigator &navigator, QObject *parent)
    : QObject(parent), m_store(store), m_registry(registry), m_navigator(navigator)
{}

void ContinueMenus::offerIn(QMainWindow *window)
{
    auto *form = qobject_cast<windows::FormWindow *>(window);
    if (!form)
        return;
    const layout::WindowId id = form->id();
    // Any other form window returns below with nothing added.
    const bool withMenuBar = id == layout::kHomeLayout.id() || id == layout::kSurahIndexLayout.id();
    if (!withMenuBar && id != layout::kProgrammesLayout.id())
        return;
    // The programmes window has no menu bar: one of its own would change
    // its stored layout, so the key alone opens the list there.
    auto *menu = withMenuBar ? window->menuBar()->addMenu(kTitle) : new QMenu(kTitle, window);
    menu->setObjectName(QStringLiteral("continueMenu"));
    // Filling on each aboutToShow, rather than once, means every opening reflects the places as
    // they stand then.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, window] { fill(menu, window); });
    auto *key = new QAction(kTitle, window);
    key->setObjectName(QStringLiteral("continueAction"));
    // With the window shortcut context, only the action of the active window responds to Ctrl+H.
    key->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    key->setShortcutContext(Qt::WindowShortcut);
    connect(key, &QAction::triggered, this, [this, menu, window] { openFromKey(menu, window); });
    window->addAction(key);
}

void ContinueMenus::fill(QMenu *menu, QMainWindow *from)
{
    menu->clear();
    // The menu keeps the order in which continueList returns its entries.
    const std::vector<series::Continuing> list = series::continueList(m_store.book().places());
    if (list.empty()) {
        QAction *none = menu->addAction(QStringLiteral("لا حلقة متروكة في منتصفها"));
        none->setObjectName(QStringLiteral("continueNothing"));
        none->setEnabled(false);
        return;
    }
    // from is always a window that offerIn accepted as a FormWindow, so this cast does not give
    // null here.
    const layout::WindowId source = qobject_cast<windows::FormWindow *>(from)->id();
    int number = 0;
    for (const series::Continuing &entry : list) {
        QAction *action = menu->addAction(entry.text);
        action->setObjectName(QStringLiteral("continueEntry%1").arg(++number));
        const offline::Episode episode = entry.episode;
        // The episode and the text are captured by value; the action is deleted at the next
        // clear().
        connect(action, &QAction::triggered, this, [this, source, episode, text = entry.text] {
            // The window is looked up only after navigate. A null window or a refused index ends
            // in a logged warning, nothing more.
            m_navigator.navigate(source, episode.window);
            auto *target =
                qobject_cast<windows::EpisodeWindow *>(m_registry.window(episode.window));
            if (!target || !target->chooseEntry(episode.index))
                qCWarning(lcApp).noquote() << "cannot continue" << text;
        });
    }
}

void ContinueMenus::openFromKey(QMenu *menu, QMainWindow *from)
{
    // A menu in the bar is opened through the bar; the programmes window's menu pops up at that
    // window's top-left corner instead.
    if (from->menuBar()->actions().contains(menu->menuAction())) {
        from->menuBar()->setActiveAction(menu->menuAction());
    } else {
        menu->popup(from->mapToGlobal(from->rect().topLeft()));
    }
    // Enter chooses the newest at once.
    if (!menu->actions().isEmpty())
        menu->setActiveAction(menu->actions().first());
}

} // namespace app
