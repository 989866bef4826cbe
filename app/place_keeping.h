#pragma once

// Where the viewer left off, for every episode window's player: each
// choice opens where that episode was left, and what each player reaches
// is noted and saved every 10 seconds while it plays, once a jump has
// settled, when a mark changes, when it pauses, stops, ends or opens
// something else, and as the program quits.

#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <chrono>

namespace history {
class HistoryStore;
}
namespace player {
class PlayerWidget;
struct PlaybackState;
} // namespace player
namespace windows {
class EpisodeWindow;
}

namespace app {

// Forgets every place kept, for --forget-history: says what it did on
// standard output, or what went wrong on standard error; the exit status.
int forgetHistory(bool arabic);

class PlaceKeeping : public QObject
{
    Q_OBJECT

public:
    // Keeps the places in the database in `folder`.
    explicit PlaceKeeping(const QString &folder, QObject *parent = nullptr);
    ~PlaceKeeping() override;

    // Opens the player's choices where they were left, and follows what
    // it plays.
    void follow(player::PlayerWidget *player);
    // Marks the window's list with what was watched and what was left part
    // way, now and as that changes.
    void markList(windows::EpisodeWindow *window);
    // Hands what every player reached to the database's thread, and
    // returns at once (the store's saveAndWait() waits for it).
    void save();

    history::HistoryStore &store() { return *m_store; }

private:
    void note(player::PlayerWidget *player, const player::PlaybackState &state);
    void applyMarks(windows::EpisodeWindow *window) const;
    // The player's entry that forgets its episode is there while there is
    // something to forget.
    void offerToForget(player::PlayerWidget *player) const;

    history::HistoryStore *m_store = nullptr;
    // Runs while a player plays.
    QTimer m_saveClock;
    QSet<const player::PlayerWidget *> m_playing;
    // The episode each player was told to forget while it had it open:
    // what it reaches is not noted again until its next choice.
    QHash<const player::PlayerWidget *, QString> m_forgotten;
};

} // namespace app
