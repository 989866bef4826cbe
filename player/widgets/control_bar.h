#pragma once

// The player's control bar under the video: transport buttons, a seek bar
// with elapsed and total time, mute and volume, full screen, and a status
// line. Buttons trigger the player's shared actions; the sliders say what
// the user asks for through intent signals. State comes in through
// setState() and never fights a slider the user is dragging.

#include "player/model/playback_state.h"

#include <QWidget>

class QLabel;
class QTimer;
class QToolButton;

namespace player {

class PlayerActions;
class SpokenSlider;

class ControlBar : public QWidget
{
    Q_OBJECT

public:
    ControlBar(PlayerActions &actions, QWidget *parent = nullptr);

    void setState(const PlaybackState &state);
    // A few words the status line carries after its text for a few
    // seconds: what a command without a state of its own did.
    void showNote(const QString &note);
    // Words the status line carries after its text until they change (how
    // far the episode's copy on disk is); empty for none.
    void setStandingNote(const QString &note);

    // Words the status line carries after its text until the player leaves
    // the end of its episode (why nothing follows it); empty for none.
    void setEndNote(const QString &note);

    // The countdown to the next episode, beside the status with a button to
    // cancel it: `secondsLeft` of the whole. Said to a screen reader as it
    // starts and as it is cancelled, not at every second.
    void showCountdown(int secondsLeft);
    // The countdown is over: cancelled (said, and shown for a few seconds),
    // or run to its end.
    void endCountdown(bool cancelled);

    // The control that Tab reaches first.
    QWidget *firstInTabOrder() const;

signals:
    void seekRequested(double seconds);
    void volumeRequested(int volume);

private:
    void createSeekBar();
    void createVolume();
    void arrange(PlayerActions &actions);
    void onSeekAction(int action);
    void emitSeek();
    // The seek bar counts this many steps a second.
    void setSeekUnit(int stepsPerSecond);
    double secondsAt(int steps) const;
    void showStatus();
    void createCountdown(PlayerActions &actions);

    SpokenSlider *m_seek = nullptr;
    SpokenSlider *m_volume = nullptr;
    QLabel *m_time = nullptr;
    QLabel *m_status = nullptr;
    double m_duration = 0.0;
    QString m_statusText; // of the latest state
    QString m_note;
    QString m_standingNote;
    QString m_endNote;
    QLabel *m_countdown = nullptr;
    QToolButton *m_cancelCountdown = nullptr;
    QTimer *m_countdownGone = nullptr;
    QTimer *m_noteClock = nullptr;
};

} // namespace player
