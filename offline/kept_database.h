#pragma once

// The list of kept episodes in the viewer's database, beside the places:
// a table of its own, one row per episode, so that what is being fetched
// is taken up again at the next start. Blocking: used on the fetch thread
// alone.

#include "kept_item.h"

#include <QString>

namespace offline {

struct KeptRow
{
    QString location;
    int window = 0;
    int index = -1;
    QString path;
    KeptState state = KeptState::Waiting; // never Fetching
    qint64 total = -1;
    // What If-Range sends back: the ETag, else Last-Modified.
    QString validator;
    qint64 addedMs = 0;
};

class KeptDatabase
{
public:
    // The viewer's database at `path`.
    explicit KeptDatabase(QString path);
    ~KeptDatabase();
    KeptDatabase(const KeptDatabase &) = delete;
    KeptDatabase &operator=(const KeptDatabase &) = delete;

    // Opens the database and makes the table if need be; says what went
    // wrong, empty when nothing did. Without it, the list lasts this run.
    QString open();
    QList<KeptRow> read();
    // Each returns what went wrong, empty when nothing did. A row kept
    // whole is not put back to pending (another copy kept it).
    QString put(const KeptRow &row);
    QString remove(const QString &location);

private:
    QString m_path;
    QString m_connection;
    bool m_open = false;
};

} // namespace offline
