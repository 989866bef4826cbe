#include "place_keeping.h"

#include "catalogue/catalogue.h"
#include "history/history_file.h"
#include "history/history_store.h"
#include "player/engine.h"
#include "player/widgets/control_bar.h"
#include "player/widgets/player_actions.h"
#include "player/widgets/player_widget.h"
#include "resources/layouts/episode_layouts.h"
#include "windows/episode/episode_list.h"
#include "windows/episode/episode_window.h"

#include <QAction>
#include <QFileInfo>
#include <QSet>
#include <cstdio>

namespace app {
namespace {

// A viewer who is cut off (a power cut) loses no more than this.
constexpr int kSaveIntervalMs = 10000;

const QSet<QString> &catalogueLocations()
{
    static const QSet<QString> all = [] {
        QSet<QString> locations;
        for (const layout::EpisodeLayout &episode : layout::kEpisodeLayouts) {
            for (const std::string_view location : catalogue::locations(episode.id()))
                locations.insert(
                    QString::fromLatin1(location.data(), qsizetype(location.size())).trimmed());
        }
        return locations;
    }();
    return all;
}

} // namespace

bool isCatalogueLocation(const QString &location)
{
    return catalogueLocations().contains(location);
}

int forgetHistory(bool arabic)
{
    const QString path = history::defaultFilePath();
    const bool kept = QFileInfo::exists(path);
    const QString problem = history::HistoryFile(path, &isCatalogueLocation).clear();
    if (!problem.isEmpty()) {
        std::fputs(qPrintable(QStringLiteral("tafsir-videos: %1\n").arg(problem)), stderr);
        return 1;
    }
    QString text;
    if (!kept)
        text = arabic ? QStringLiteral("لا مواضع محفوظة لتُنسى (%1)\n").arg(path)
                      : QStringLiteral("No places were kept (%1)\n").arg(path);
    else
        text = arabic ? QStringLiteral("نُسيت مواضع التوقف كلها (%1)\n").arg(path)
                      : QStringLiteral("Forgot where every episode was left off (%1)\n").arg(path);
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return 0;
}

PlaceKeeping::PlaceKeeping(const QString &path, QObject *parent)
    : QObject(parent), m_store(new history::HistoryStore(path, &isCatalogueLocation, this))
{
    // A coarse timer may fire half a second late, past the promise.
    m_saveClock.setTimerType(Qt::PreciseTimer);
    m_saveClock.setInterval(kSaveIntervalMs);
    connect(&m_saveClock, &QTimer::timeout, this, &PlaceKeeping::saveNow);
    m_saveClock.start();
}

// The store writes what is left as it goes.
PlaceKeeping::~PlaceKeeping() = default;

void PlaceKeeping::follow(player::PlayerWidget *player)
{
    player::Engine *engine = player->engine();
    engine->setPlaceLookup([this](const QString &location) {
        return m_store->book().positionOf(location.trimmed()).value_or(0.0);
    });
    connect(engine, &player::Engine::stateChanged, this,
            [this, player](const player::PlaybackState &state) { note(player, state); });
    QAction *forget = player->actions().forgetPlace;
    connect(forget, &QAction::triggered, this, [this, player] {
        // The episode the viewer chose, which may still wait to be opened.
        const QString location = player->url().trimmed();
        m_forgotten.insert(player, location);
        m_store->forget(location);
        m_store->save();
        offerToForget(player);
        player->controlBar()->showNote(QStringLiteral("نُسي موضع التوقف في هذه الحلقة"));
    });
    connect(m_store, &history::HistoryStore::marksChanged, player,
            [this, player] { offerToForget(player); });
    connect(player, &player::PlayerWidget::urlChanged, this,
            [this, player] { m_forgotten.remove(player); });
    connect(player, &QObject::destroyed, this, [this, player] { m_forgotten.remove(player); });
}

void PlaceKeeping::markList(windows::EpisodeWindow *window)
{
    connect(window, &windows::EpisodeWindow::listFilled, this,
            [this, window] { applyMarks(window); });
    connect(m_store, &history::HistoryStore::marksChanged, window, [this, window] {
        if (window->isLoaded())
            applyMarks(window);
    });
    if (window->isLoaded())
        applyMarks(window);
}

void PlaceKeeping::applyMarks(windows::EpisodeWindow *window) const
{
    const history::PlaceBook &book = m_store->book();
    windows::EpisodeList *list = window->list();
    std::vector<windows::EntryMark> marks(std::size_t(list->count()), windows::EntryMark::None);
    for (int i = 0; i < list->count(); ++i) {
        const auto location = catalogue::location(window->id(), std::int16_t(i));
        if (!location)
            continue;
        const QString key =
            QString::fromLatin1(location->data(), qsizetype(location->size())).trimmed();
        // A place to go back to matters more than an earlier viewing.
        if (book.positionOf(key))
            marks[std::size_t(i)] = windows::EntryMark::Started;
        else if (book.isWatched(key))
            marks[std::size_t(i)] = windows::EntryMark::Watched;
    }
    list->setMarks(marks);
}

void PlaceKeeping::offerToForget(player::PlayerWidget *player) const
{
    const QString location = player->url().trimmed();
    const history::PlaceBook &book = m_store->book();
    player->actions().forgetPlace->setEnabled(
        !location.isEmpty() && (book.positionOf(location) || book.isWatched(location)));
}

void PlaceKeeping::note(player::PlayerWidget *player, const player::PlaybackState &state)
{
    using player::Status;
    const QString location = player->engine()->openedLocation();
    if (location.isEmpty())
        return;
    offerToForget(player);
    history::Reached reached;
    reached.position = state.position;
    reached.length = state.duration;
    reached.seekable = state.seekable;
    reached.finished = state.status == Status::Finished;
    // Nothing is learnt while a file opens, or of one that failed.
    const bool open = state.status == Status::Playing || state.status == Status::Paused ||
                      state.status == Status::Buffering || reached.finished;
    // Once forgotten, only an end reached is news.
    const bool forgotten = m_forgotten.value(player) == location && !reached.finished;
    if (open && !forgotten)
        m_store->note(location, history::judge(reached), state.position);
    // A pause, a stop, an end or a new choice is a moment to save.
    if (state.status != Status::Playing && state.status != Status::Buffering)
        m_store->save();
}

void PlaceKeeping::saveNow()
{
    m_store->save();
}

} // namespace app
