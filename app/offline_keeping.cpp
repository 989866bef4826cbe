/*
 * Ties the offline keeper to the episode windows. The Keeper is built with a transfers factory
 * from the module and starts once the history places have loaded, or after five seconds at the
 * latest. For each episode window, the player's sources go through the keeper's copies, the keep
 * actions are wired, and the list marks and the control bar's note follow the keeper's changed
 * signal. The kept window is created on first request and deleted in the destructor. The keeper's
 * progress is shown on the launcher and cleared when this object goes.
 */
#include "offline_keeping.h"

#include "catalogue/catalogue.h"
#include "fetch_module.h"
#include "history/history_store.h"
#include "links/link_opener.h"
#include "offline/keeper.h"
#include "offline/naming.h"
#include "player/engine.h"
#include "player/widgets/control_bar.h"
#include "player/widgets/player_actions.h"
#include "player/widgets/player_widget.h"
#include "windows/episode/episode_list.h"
#include "windows/episode/episode_window.h"
#include "windows/kept/kept_window.h"

#include <QAction>
#include <QMessageBox>
#include <QSet>
#include <QTimer>
#include <QUrl>

namespace app {
namespace {

// How long the keeper waits at most for the places to load before it starts anyway; see
// beginAfter.
constexpr std::chrono::seconds kBeginAtTheLatest{5};

windows::KeptMark markOf(const offline::KeptItem *item)
{
    if (!item)
        return windows::KeptMark::None;
    // Every state other than Kept, paused and stopped included, is marked as Fetching in the list.
    return item->state == offline::KeptState::Kept ? windows::KeptMark::Kept
                                                   : windows::KeptMark::Fetching;
}

QString percentOf(const offline::KeptItem &item)
{
    // A total of zero or less shows an ellipsis instead of dividing by it. Otherwise done 30 of
    // total 120 shows "25%".
    if (item.total <= 0)
        return QStringLiteral("…");
    return QStringLiteral("%1%").arg(item.done * 100 / item.total);
}

} // namespace

OfflineKeeping::OfflineKeeping(const QString &keptFolder, const QString &databasePath,
                               QObject *parent)
    : QObject(parent),
      m_keeper(new offline::Keeper(keptFolder, databasePath, transfersFromTheModule(), this)),
      m_launcher(QStringLiteral("tafsir-videos.desktop"))
{
    connect(m_keeper, &offline::Keeper::changed, this,
            [this] { m_launcher.show(m_keeper->progress()); });
}

void OfflineKeeping::beginAfter(history::HistoryStore &places)
{
    // If the places are already loaded, the keeper starts at once.
    if (places.isLoaded()) {
        m_keeper->begin();
        return;
    }
    // Whichever fires first, the loaded signal or the timer, starts the keeper. If the places load
    // within five seconds, begin is called again when the timer fires.
    connect(&places, &history::HistoryStore::loaded, m_keeper, &offline::Keeper::begin);
    // A database that keeps the places from being read does not keep the
    // kept episodes from being watched.
    QTimer::singleShot(kBeginAtTheLatest, m_keeper, &offline::Keeper::begin);
}

OfflineKeeping::~OfflineKeeping()
{
    // Nothing left on the launcher of a program that is gone.
    m_launcher.show(std::nullopt);
    delete m_window;
}

void OfflineKeeping::follow(windows::EpisodeWindow *window)
{
    player::PlayerWidget *player = window->player();
    // The engine now asks the keeper for playableCopy of each location before playing it.
    player->engine()->setSourceLookup(
        [this](const QString &location) { return m_keeper->playableCopy(location); });
    player::PlayerActions &actions = player->actions();
    connect(actions.keepEpisode, &QAction::triggered, this, [this, window] { keepChosen(window); });
    connect(actions.keepAllEpisodes, &QAction::triggered, this,
            [this, window] { keepAll(window); });
    connect(actions.showKept, &QAction::triggered, this, &OfflineKeeping::showKeptWindow);
    connect(window, &windows::EpisodeWindow::listFilled, this,
            [this, window] { showMarks(window); });
    // The window is the receiver, so the connection ends when the window is destroyed. Marks wait
    // for a loaded list, because listFilled draws them once it is filled.
    connect(m_keeper, &offline::Keeper::changed, window, [this, window] {
        if (window->isLoaded())
            showMarks(window);
        showFetchNote(window);
    });
    connect(player, &player::PlayerWidget::urlChanged, window,
            [this, window] { showFetchNote(window); });
    // A list that was filled before follow() ran gets its marks here, because its listFilled has
    // already been emitted.
    if (window->isLoaded())
        showMarks(window);
}

void OfflineKeeping::keepChosen(windows::EpisodeWindow *window)
{
    player::ControlBar *bar = window->player()->controlBar();
    // An empty location from locationOf is taken to mean that no episode is chosen.
    const offline::Episode episode{window->id(), window->list()->listIndex()};
    const QString location = offline::locationOf(episode);
    if (location.isEmpty()) {
        bar->showNote(QStringLiteral("اختر حلقة من القائمة أولاً"));
        return;
    }
    if (const offline::KeptItem *item = m_keeper->find(location)) {
        using offline::KeptState;
        // Only paused and stopped items are resumed. Any other state the keeper already knows gets
        // a note, and no second keep is requested.
        if (item->state == KeptState::Paused || item->state == KeptState::Stopped) {
            // Asked again: it goes on.
            m_keeper->resume(item->location);
            bar->showNote(QStringLiteral("يُستأنف حفظ هذه الحلقة"));
            return;
        }
        bar->showNote(item->state == KeptState::Kept ? QStringLiteral("هذه الحلقة محفوظة من قبل")
                                                     : QStringLiteral("يجري حفظ هذه الحلقة"));
        return;
    }
    m_keeper->keep({episode});
    bar->showNote(QStringLiteral("ستُحفظ للمشاهدة دون اتصال"));
}

void OfflineKeeping::keepAll(windows::EpisodeWindow *window)
{
    // An episode the list holds twice is one file.
    QList<offline::Episode> episodes;
    // Holds the locations queued in this pass, so that two rows sharing a file make one request.
    // Episodes the keeper already knows are left out as well.
    QSet<QString> asked;
    const auto locations = catalogue::locations(window->id());
    for (std::size_t i = 0; i < locations.size(); ++i) {
        const offline::Episode episode{window->id(), std::int16_t(i)};
        const QString location = offline::locationOf(episode);
        if (!location.isEmpty() && !m_keeper->find(location) && !asked.contains(location)) {
            asked.insert(location);
            episodes.append(episode);
        }
    }
    player::ControlBar *bar = window->player()->controlBar();
    if (episodes.isEmpty()) {
        bar->showNote(QStringLiteral("حلقات هذه القائمة كلها محفوظة"));
        return;
    }
    bar->showNote(QStringLiteral("يُسأل عن أحجام الحلقات…"));
    // The window may close before the sizes come back; the QPointer then turns the callback into a
    // no-op.
    const QPointer<windows::EpisodeWindow> asker(window);
    m_keeper->askSizes(episodes, [this, asker, episodes](int known, qint64 bytes) {
        if (!asker)
            return;
        QString size;
        // For example, with 3 of 5 sizes known, the text gives the size of the known bytes
        // followed by 3 and 5, so the total reads as partial. With none known, no size is given.
        if (known == 0)
            size = QStringLiteral("لم تذكر المواقع أحجامها");
        else if (known < episodes.size())
            size = QStringLiteral("%1 لما ذُكر حجمه منها (%2 من %3)")
                       .arg(windows::sizeText(bytes))
                       .arg(known)
                       .arg(episodes.size());
        else
            size = windows::sizeText(bytes);
        // The question is parented to the window and deleted on close; open() makes it
        // window-modal and returns at once.
        auto *question =
            new QMessageBox(QMessageBox::Question, offline::windowTitle(asker->id()),
                            QStringLiteral("حفظ %1 حلقة من %2 للمشاهدة دون اتصال؟\nالحجم: %3")
                                .arg(episodes.size())
                                .arg(offline::windowTitle(asker->id()), size),
                            QMessageBox::Yes | QMessageBox::No, asker);
        question->setObjectName(QStringLiteral("keepAllQuestion"));
        question->setAttribute(Qt::WA_DeleteOnClose);
        question->setDefaultButton(QMessageBox::Yes);
        // Only Yes keeps, and it keeps the list captured when the sizes were asked for.
        connect(question, &QMessageBox::finished, this, [this, episodes](int answer) {
            if (answer == QMessageBox::Yes)
                m_keeper->keep(episodes);
        });
        question->open();
    });
}

void OfflineKeeping::showKeptWindow()
{
    // Created on first request and reused after that. Clearing WA_QuitOnClose stops the closing of
    // this window from ending the application.
    if (!m_window) {
        m_window = new windows::KeptWindow(m_keeper);
        m_window->setAttribute(Qt::WA_QuitOnClose, false);
        connect(
            m_window, &windows::KeptWindow::openFolderRequested, this,
            [](const QString &folder) { links::openLink(QUrl::fromLocalFile(folder).toString()); });
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void OfflineKeeping::showMarks(windows::EpisodeWindow *window) const
{
    windows::EpisodeList *list = window->list();
    // One mark per row, None by default; rows with no location stay None.
    std::vector<windows::KeptMark> marks(std::size_t(list->count()), windows::KeptMark::None);
    for (int i = 0; i < list->count(); ++i) {
        const QString location = offline::locationOf({window->id(), std::int16_t(i)});
        if (!location.isEmpty())
            marks[std::size_t(i)] = markOf(m_keeper->find(location));
    }
    list->setKeptMarks(marks);
}

void OfflineKeeping::showFetchNote(windows::EpisodeWindow *window) const
{
    // Looked up by the player's current URL, so the note follows what is playing. No item, or a
    // state matched by none of the branches, sends an empty note.
    const offline::KeptItem *item = m_keeper->find(window->player()->url());
    QString note;
    using offline::KeptState;
    if (item && item->state == KeptState::Fetching)
        note = QStringLiteral("يُحفظ %1").arg(percentOf(*item));
    else if (item && item->state == KeptState::Waiting)
        note = QStringLiteral("ينتظر الحفظ عند %1").arg(percentOf(*item));
    else if (item && item->isPending())
        note = QStringLiteral("حفظه متوقف عند %1").arg(percentOf(*item));
    window->player()->controlBar()->setStandingNote(note);
}

} // namespace app
