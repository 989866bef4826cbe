/*
 * Follows each episode window's player and decides what happens when its episode ends. State
 * reports reach takeState, which calls atTheEnd once each time a player arrives at Finished.
 * atTheEnd fills a series::AnEnd and acts on series::atTheEnd's answer: nothing, a countdown, or
 * an end note. When a countdown ends, goOn triggers the next-episode action and counts one more
 * end without input; key presses, clicks and remote commands reset that count. The setting comes
 * from the store or from any toggle, and setOn copies it to every toggle.
 */
#include "play_on.h"

#include "history/history_store.h"
#include "logging.h"
#include "player/engine.h"
#include "player/model/playback_rules.h"
#include "player/model/playback_state.h"
#include "player/widgets/player_actions.h"
#include "player/widgets/player_widget.h"
#include "series/play_on_rules.h"
#include "windows/episode/episode_window.h"

#include <QAction>
#include <QApplication>
#include <QEvent>

namespace app {
namespace {

// The key in the store's settings; only the value "on" turns going on on, and any other value or
// none leaves it off.
const QString kSetting = QStringLiteral("play-on");

// Connecting counts as well, so a player still opening its stream counts as another player
// playing.
bool isSounding(player::Status status)
{
    using player::Status;
    return status == Status::Connecting || status == Status::Buffering || status == Status::Playing;
}

} // namespace

PlayOn::PlayOn(history::HistoryStore &store, QObject *parent) : QObject(parent), m_store(store)
{
    // A change read from the store is applied with keep false, so it is not written back.
    connect(&m_store, &history::HistoryStore::settingsChanged, this,
            [this] { setOn(m_store.setting(kSetting) == QLatin1String("on"), false); });
    // Installed on the application object, the filter sees input to every window.
    qApp->installEventFilter(this);
}

PlayOn::~PlayOn()
{
    qApp->removeEventFilter(this);
}

void PlayOn::follow(windows::EpisodeWindow *window)
{
    // Held as QPointer: a window that is gone reads as null, and every loop skips it.
    m_windows.append(window);
    player::PlayerWidget *player = window->player();
    QAction *toggle = player->actions().playOn;
    toggle->setChecked(m_on);
    connect(toggle, &QAction::toggled, this, [this](bool on) {
        // Only a real change goes to setOn and is written to the store.
        if (on != m_on)
            setOn(on, true);
    });
    connect(player->engine(), &player::Engine::stateChanged, this,
            [this, window](const player::PlaybackState &state) { takeState(window, state); });
    connect(player, &player::PlayerWidget::urlChanged, this, [this, player] { chosen(player); });
    connect(player, &player::PlayerWidget::countdownEnded, this, [this, window] { goOn(window); });
    connect(player, &player::PlayerWidget::remoteCommand, this, [this] { m_endsWithoutInput = 0; });
}

bool PlayOn::eventFilter(QObject *watched, QEvent *event)
{
    // Only resets the count; the event still goes on to its target.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
        m_endsWithoutInput = 0;
    return QObject::eventFilter(watched, event);
}

void PlayOn::setOn(bool on, bool keep)
{
    m_on = on;
    if (keep)
        m_store.setSetting(kSetting, on ? QStringLiteral("on") : QStringLiteral("off"));
    for (const QPointer<windows::EpisodeWindow> &window : std::as_const(m_windows)) {
        if (!window)
            continue;
        player::PlayerWidget *player = window->player();
        // Without the blocker, each checked toggle would run the handler connected in follow.
        const QSignalBlocker quiet(player->actions().playOn);
        player->actions().playOn->setChecked(on);
        // Turned off while counting down: nothing follows.
        if (!on)
            player->cancelCountdown();
    }
    qCDebug(lcApp) << "play on" << on;
}

void PlayOn::takeState(windows::EpisodeWindow *window, const player::PlaybackState &state)
{
    // The moment it reaches the end, not every report while it stands there.
    const player::PlayerWidget *player = window->player();
    const bool atEnd = state.status == player::Status::Finished;
    // For example, the reports Finished, Finished, Playing, Finished call atTheEnd twice: the
    // second Finished finds the player in the set, and Playing takes it out.
    if (atEnd && !m_atTheEnd.contains(player))
        atTheEnd(window);
    if (atEnd)
        m_atTheEnd.insert(player);
    else
        m_atTheEnd.remove(player);
}

void PlayOn::atTheEnd(windows::EpisodeWindow *window)
{
    player::PlayerWidget *player = window->player();
    series::AnEnd end;
    end.playOn = m_on;
    end.finished = true;
    end.seen = window->isVisible() && !window->isMinimized();
    // m_lastChosen is a QPointer, so once that player is destroyed, no player is heard.
    end.heard = player == m_lastChosen && !anotherPlays(player);
    end.endsWithoutInput = m_endsWithoutInput;
    end.hasNext = player->actions().nextEpisode->isEnabled();
    switch (series::atTheEnd(end)) {
    case series::AtTheEnd::Stay:
        return;
    case series::AtTheEnd::CountDown:
        // Its end emits countdownEnded, which follow connects to goOn.
        player->startCountdown(series::kCountdownSeconds);
        return;
    case series::AtTheEnd::StopLastEntry:
        player->setEndNote(QStringLiteral("آخر حلقة في القائمة"));
        return;
    case series::AtTheEnd::StopNoOneThere:
        player->setEndNote(QStringLiteral("توقفت المتابعة: لم يُضغط مفتاح منذ %1 حلقات")
                               .arg(series::kMostEndsWithoutInput));
        return;
    }
}

void PlayOn::goOn(windows::EpisodeWindow *window)
{
    QAction *next = window->player()->actions().nextEpisode;
    // Checked again when the countdown ends, because the setting or the next entry may have
    // changed while it ran.
    if (!m_on || !next->isEnabled())
        return;
    // Counted before the trigger; the choice it causes, through chosen, does not reset the count.
    ++m_endsWithoutInput;
    // As the key would: the next entry with a location, at its place.
    next->trigger();
}

void PlayOn::chosen(player::PlayerWidget *player)
{
    m_lastChosen = player;
    // A choice anywhere stands instead of a countdown elsewhere: the viewer
    // listens to what was chosen.
    for (const QPointer<windows::EpisodeWindow> &window : std::as_const(m_windows)) {
        if (window && window->player() != player)
            window->player()->cancelCountdown();
    }
}

bool PlayOn::anotherPlays(const player::PlayerWidget *player) const
{
    for (const QPointer<windows::EpisodeWindow> &window : m_windows) {
        if (window && window->player() != player &&
            isSounding(window->player()->engine()->status()))
            return true;
    }
    return false;
}

} // namespace app
