#pragma once

// The list of kept episodes in the viewer's database, beside the places:
// a table of its own, one row per episode, so that what is being fetched
// is taken up again at the next start. Blocking: used on the fetch thread
// alone.

#include "kept_item.h"

#include <QString>
#include <optional>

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
    // Why it stopped, for a fetch that did; empty otherwise.
    QString problem;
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
    // Whether open() made the table: the list was not there before (a first
    // run, or a database made anew).
    bool isNew() const { return m_new; }
    // None when the list cannot be read.
    std::optional<QList<KeptRow>> read();
    // Each returns what went wrong, empty when nothing did. A row kept
    // whole is not put back to pending (another copy kept it).
    QString put(const KeptRow &row);
    // Every row in one transaction: one sync for a whole list.
    QString put(const QList<KeptRow> &rows);
    QString remove(const QString &location);

private:
    QString m_path;
    QString m_connection;
    bool m_open = false;
    bool m_new = false;
};

} // namespace offline
