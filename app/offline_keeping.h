#pragma once

// Episodes kept to watch offline, for every episode window: the player's
// entries and keys that keep its episode or its whole list, the marks of
// the list, the status line's word on a fetch, the kept copy played in
// place of the stream, the window of kept episodes, and the launcher's
// progress.

#include "offline/launcher_entry.h"
#include "windows/kept/kept_window.h"

#include <QObject>
#include <QPointer>

namespace history {
class HistoryStore;
}
namespace offline {
class Keeper;
}
namespace windows {
class EpisodeWindow;
}

namespace app {

class OfflineKeeping : public QObject
{
    Q_OBJECT

public:
    // Episodes kept in `keptFolder`, listed in the viewer's database at
    // `databasePath`.
    OfflineKeeping(const QString &keptFolder, const QString &databasePath,
                   QObject *parent = nullptr);

    // Reads the list of kept episodes and goes on with what was pending:
    // after the places, which the first windows wait for, have been read.
    void beginAfter(history::HistoryStore &places);
    ~OfflineKeeping() override;

    void follow(windows::EpisodeWindow *window);
    // Shows the window of kept episodes, made at its first use.
    void showKeptWindow();

    offline::Keeper &keeper() { return *m_keeper; }
    windows::KeptWindow *keptWindow() const { return m_window; }

private:
    void keepChosen(windows::EpisodeWindow *window);
    void keepAll(windows::EpisodeWindow *window);
    void showMarks(windows::EpisodeWindow *window) const;
    void showFetchNote(windows::EpisodeWindow *window) const;

    offline::Keeper *m_keeper = nullptr;
    QPointer<windows::KeptWindow> m_window;
    offline::LauncherEntry m_launcher;
};

} // namespace app
