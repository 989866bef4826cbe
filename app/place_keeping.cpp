#include "place_keeping.h"

#include "catalogue/catalogue.h"
#include "history/data_files.h"
#include "history/history_database.h"
#include "history/history_store.h"
#include "player/desktop/position_jumps.h"
#include "player/engine.h"
#include "player/widgets/control_bar.h"
#include "player/widgets/player_actions.h"
#include "player/widgets/player_widget.h"
#include "windows/episode/episode_list.h"
#include "windows/episode/episode_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <functional>
#include <memory>

namespace app {
namespace {

// A viewer who is cut off (a power cut) loses no more than this.
constexpr int kSaveIntervalMs = 10000;
// A jump (a seek, held keys) is saved once no other has followed it for
// this long: well within two seconds of where it settled.
constexpr int kSettleMs = 1200;

// Tells a jump (a seek from anywhere) from playing on, in a player's states.
std::function<bool(const player::PlaybackState &)> jumpWatch()
{
    auto jumps = std::make_shared<player::PositionJumps>();
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    return [jumps, clock](const player::PlaybackState &state) {
        using player::Status;
        if (state.status != Status::Playing && state.status != Status::Paused &&
            state.status != Status::Buffering) {
            jumps->reset();
            return false;
        }
        return jumps->note(state.position, state.status == Status::Playing, clock->elapsed());
    };
}

QString lineOf(const QString &text)
{
    return QStringLiteral("tafsir-videos: %1\n").arg(text);
}

} // namespace

int forgetHistory(bool arabic)
{
    // Qt SQL loads its driver through the application object.
    int argc = 1;
    char name[] = "tafsir-videos";
    char *argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    const QString folder = history::defaultFolder();
    const QString path = history::databasePath(folder);
    bool existed = !history::copiesBesideTheDatabase(folder).isEmpty();
    if (existed || QFileInfo::exists(path)) {
        // Through the database, so that a copy running now sees it too.
        history::HistoryDatabase database(folder);
        existed = !database.open().empty() || existed;
        if (const QString problem = database.clear(); !problem.isEmpty()) {
            std::fputs(qPrintable(lineOf(problem)), stderr);
            return 1;
        }
    }
    QString text;
    if (!existed)
        text = arabic ? QStringLiteral("لا مواضع محفوظة لتُنسى (%1)\n").arg(path)
                      : QStringLiteral("No places were kept (%1)\n").arg(path);
    else
        text = arabic ? QStringLiteral("نُسيت مواضع التوقف كلها (%1)\n").arg(path)
                      : QStringLiteral("Forgot where every episode was left off (%1)\n").arg(path);
    // The copies that held the same places: set aside, imported, or left by
    // an earlier build.
    int status = 0;
    for (const QString &copy : history::copiesBesideTheDatabase(folder)) {
        if (QFile::remove(copy)) {
            text += arabic ? QStringLiteral("حُذف %1\n").arg(copy)
                           : QStringLiteral("Removed %1\n").arg(copy);
        } else {
            std::fputs(qPrintable(lineOf(QStringLiteral("cannot remove %1").arg(copy))), stderr);
            status = 1;
        }
    }
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return status;
}

PlaceKeeping::PlaceKeeping(const QString &folder, QObject *parent)
    : QObject(parent), m_store(new history::HistoryStore(folder, this))
{
    // A mark (watched, or left part way) is kept as it changes.
    connect(m_store, &history::HistoryStore::marksChanged, this, &PlaceKeeping::save);
    // A coarse timer may fire half a second late, past the promise.
    m_saveClock.setObjectName(QStringLiteral("saveClock"));
    m_saveClock.setTimerType(Qt::PreciseTimer);
    m_saveClock.setInterval(kSaveIntervalMs);
    connect(&m_saveClock, &QTimer::timeout, this, &PlaceKeeping::save);
}

// The store writes what is left as it goes.
PlaceKeeping::~PlaceKeeping() = default;

void PlaceKeeping::follow(player::PlayerWidget *player)
{
    player::Engine *engine = player->engine();
    engine->setPlaceLookup([this](const QString &location) {
        return m_store->book().positionOf(location.trimmed()).value_or(0.0);
    });
    // A jump is saved once it has settled, not only with the next clock.
    auto *settle = new QTimer(player);
    settle->setSingleShot(true);
    settle->setInterval(kSettleMs);
    connect(settle, &QTimer::timeout, this, &PlaceKeeping::save);
    connect(engine, &player::Engine::stateChanged, this,
            [this, player, settle, jumped = jumpWatch()](const player::PlaybackState &state) {
                note(player, state);
                if (jumped(state))
                    settle->start();
            });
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
    // The clock runs while something plays: with every player paused,
    // stopped or at rest it has nothing to save, and the process sleeps.
    if (state.status == Status::Playing || state.status == Status::Buffering)
        m_playing.insert(player);
    else
        m_playing.remove(player);
    if (m_playing.isEmpty())
        m_saveClock.stop();
    else if (!m_saveClock.isActive())
        m_saveClock.start();
    // The state's own location: a choice waiting for its video surface may
    // already have replaced what the engine last opened.
    const QString location = state.location;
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

void PlaceKeeping::save()
{
    m_store->save();
}

} // namespace app
