#pragma once

// Going on through a series: with the viewer's setting on, an episode that
// plays to its end is followed by the next entry of its list after a
// countdown the viewer can cancel, as the next-episode key would choose
// it. Only in a window on the screen, or in the player the viewer listens
// to behind a hidden window (the one last chosen, with no other player
// playing); never more than three episodes in a row without a key press, a
// click or a media key. The setting is the viewer's, kept in the viewer's
// database; every player's toggle shows it.

#include <QObject>
#include <QPointer>
#include <QSet>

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

class PlayOn : public QObject
{
    Q_OBJECT

public:
    explicit PlayOn(history::HistoryStore &store, QObject *parent = nullptr);
    ~PlayOn() override;

    void follow(windows::EpisodeWindow *window);
    bool isOn() const { return m_on; }

protected:
    // Key presses and clicks anywhere in the program: the viewer is there.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setOn(bool on, bool keep);
    void takeState(windows::EpisodeWindow *window, const player::PlaybackState &state);
    void atTheEnd(windows::EpisodeWindow *window);
    void goOn(windows::EpisodeWindow *window);
    void chosen(player::PlayerWidget *player);
    bool anotherPlays(const player::PlayerWidget *player) const;

    history::HistoryStore &m_store;
    bool m_on = false;
    QList<QPointer<windows::EpisodeWindow>> m_windows;
    // The players standing at the end of their episode.
    QSet<const player::PlayerWidget *> m_atTheEnd;
    QPointer<player::PlayerWidget> m_lastChosen;
    // Episodes begun by themselves since the viewer last did something.
    int m_endsWithoutInput = 0;
};

} // namespace app
