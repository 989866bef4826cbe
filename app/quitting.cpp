/*
 * Stops every player first so that they all wind down at once. It then runs a local event loop
 * until each reports isAtRest or the single-shot timer runs out. A false result only logs; the
 * caller goes on.
 */
#include "quitting.h"

#include "logging.h"
#include "player/widgets/player_widget.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>

namespace app {

bool stopPlayersTogether(const QList<player::PlayerWidget *> &players,
                         std::chrono::milliseconds limit)
{
    for (player::PlayerWidget *player : players)
        player->stop();
    const auto allAtRest = [&players] {
        return std::all_of(players.begin(), players.end(),
                           [](const player::PlayerWidget *player) { return player->isAtRest(); });
    };
    QEventLoop loop;
    QTimer timeUp;
    timeUp.setSingleShot(true);
    timeUp.start(limit);
    // Waiting for more events wakes on each engine's events and on the timer.
    while (!allAtRest() && timeUp.isActive())
        loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    // Checked again: the timer may have run out in the same pass in which the last player came to
    // rest.
    if (allAtRest())
        return true;
    qCInfo(lcApp) << "players still stopping after" << limit.count() << "ms";
    return false;
}

} // namespace app
