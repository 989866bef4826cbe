#pragma once

// The fetches of kept episodes, on a thread of their own: the list as the
// viewer's database keeps it, at most kFetchesAtOnce transfers running, the
// rest waiting their turn, and a fetch that met a fault tried again after
// a growing wait. Every change reaches the windows' thread as a whole
// list (items()), a few times a second at most.

#include "fetch_rules.h"
#include "kept_database.h"
#include "kept_item.h"
#include "transfers.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <memory>

namespace offline {

struct KeepOrder
{
    QString location;
    int window = 0;
    int index = -1;
    QString path;
};

class FetchWorker : public QObject
{
    Q_OBJECT

public:
    // Episodes kept under `keptFolder`, listed in the database at
    // `databasePath`, fetched through what `makeTransfers` makes at the
    // first fetch.
    FetchWorker(QString keptFolder, QString databasePath, MakeTransfers makeTransfers);
    ~FetchWorker() override;

public slots:
    // Reads the list and takes up what was pending; on the worker's thread.
    void begin();
    void keep(const QList<offline::KeepOrder> &orders);
    void pause(const QString &location);
    void resume(const QString &location);
    // Drops the episode, whole or not, and its files.
    void remove(const QString &location);
    void removeAll();
    // The kept file was found missing or changed: the entry goes, and the
    // episode streams.
    void forgetMissing(const QString &location);
    // Asks the hosts the size of each location (HEAD); answers sizes().
    void askSizes(quint64 question, const QStringList &locations);
    // Stops every transfer; the `.part` files stay for the next start.
    void end();

signals:
    // With the room left on the kept folder's disk (-1 unknown), read here
    // rather than on the windows' thread.
    void items(const offline::KeptItems &items, qint64 roomLeft);
    // How many of the locations said their size, and those sizes' sum.
    void sizes(quint64 question, int known, qint64 bytes);

private:
    struct Entry
    {
        KeptRow row;
        KeptItem shown;
        std::unique_ptr<Transfer> fetch;
        int tries = 0;
        qint64 doneAtStart = 0; // bytes on disk as the last try began
        QTimer *retry = nullptr;
        Speed speed;
        bool startedOverSaid = false;
    };

    Entry *find(const QString &location);
    // Made at the first use; null when they cannot be (said once).
    Transfers *transfers();
    QString finalPath(const Entry &entry) const;
    void schedule();
    void startFetch(Entry &entry);
    // Whether the entry is whole on disk already: kept by another copy of
    // the program since this one read the list, or renamed into place just
    // before the program ended; it is taken as kept then.
    bool isWholeAlready(Entry &entry);
    void fetchEnded(const QString &location, FetchEnd end, const QString &problem);
    // Stops the entry for the person to decide, saying why once.
    void stopWith(Entry &entry, const QString &problem);
    void stopFetch(Entry &entry);
    void save(const Entry &entry);
    void erase(const QString &location);
    void dropFiles(const Entry &entry);
    void sweepStrayParts();
    void changed();
    void publish();
    void sayOnce(const QString &line);

    QString m_folder;
    KeptDatabase m_database;
    MakeTransfers m_makeTransfers;
    std::unique_ptr<Transfers> m_transfers;
    QString m_transfersProblem;
    std::vector<std::unique_ptr<Entry>> m_entries;
    QTimer m_publish;
    QElapsedTimer m_clock;
    QSet<QString> m_said;
    bool m_ending = false;
};

} // namespace offline

Q_DECLARE_METATYPE(offline::KeepOrder)
