#pragma once

// The episodes kept for viewing offline, for the windows' thread: what is
// kept and how far each fetch is (items(), changed()), and the requests the
// person makes. The fetches and the list's database run on a thread of
// their own (FetchWorker); nothing here waits on the network or a disk
// write: the only look at the disk is one file's size when a kept episode
// is chosen, and the end waits a second at most for the thread.

#include "kept_item.h"
#include "naming.h"
#include "transfers.h"

#include <QHash>
#include <QObject>
#include <functional>

class QThread;

namespace offline {

class FetchWorker;

// $XDG_DATA_HOME/tafsir-videos/kept (~/.local/share/tafsir-videos/kept).
QString defaultKeptFolder();

// Whether a keeper that went was given up on: its thread may still use Qt
// SQL, so the process must end without tearing down Qt under it.
bool workLeftBehind();

class Keeper : public QObject
{
    Q_OBJECT

public:
    // Episodes kept in `keptFolder`, listed in the viewer's database at
    // `databasePath`, fetched through what `makeTransfers` makes (on the
    // fetches' thread, at the first fetch).
    Keeper(const QString &keptFolder, const QString &databasePath, MakeTransfers makeTransfers,
           QObject *parent = nullptr);
    // Stops the transfers (their `.part` files stay) and waits for the
    // thread a second at most.
    ~Keeper() override;

    // Reads the list and takes up what was pending, on the fetches' thread;
    // once. Until then the list is empty and requests wait for it.
    void begin();

    QString folder() const { return m_folder; }
    const KeptItems &items() const { return m_items; }
    // The item of a location; null when it is not kept or asked for.
    const KeptItem *find(const QString &location) const;

    // The kept file to play for `location`: whole and the size it was kept
    // at. A file gone or changed is noticed here: its entry goes, and the
    // episode streams. Empty when there is none.
    QString playableCopy(const QString &location);

    void keep(const QList<Episode> &episodes);
    void pause(const QString &location);
    void resume(const QString &location);
    void remove(const QString &location);
    void removeAll();

    // Asks the hosts how large these episodes are; `answer` gets how many
    // said and their sum, on the windows' thread.
    void askSizes(const QList<Episode> &episodes,
                  std::function<void(int known, qint64 bytes)> answer);

    // The room left on the kept folder's disk, as last read by the fetches'
    // thread; -1 while unknown.
    qint64 roomLeft() const { return m_roomLeft; }

    // Overall progress of what is fetched now, 0 to 1; none when nothing is.
    std::optional<double> progress() const;

signals:
    void changed();

private:
    void take(const KeptItems &items, qint64 roomLeft);

    QString m_folder;
    QThread *m_thread = nullptr;
    FetchWorker *m_worker = nullptr;
    KeptItems m_items;
    qint64 m_roomLeft = -1;
    QHash<QString, qsizetype> m_byLocation;
    quint64 m_lastQuestion = 0;
    QHash<quint64, std::function<void(int, qint64)>> m_questions;
    bool m_begun = false;
};

} // namespace offline
