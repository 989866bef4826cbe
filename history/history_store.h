#pragma once

// The places kept, for the windows' thread: the book it reads at once, and
// the database, read and written on a worker thread of its own. A write
// that fails is said once on stderr and tried again with the next. What
// another copy of the program changes in the database reaches the book as
// it is written.

#include "place_book.h"

#include <QObject>
#include <chrono>
#include <map>

class QThread;

namespace history {

class DatabaseWorker;

// The longest the windows' thread waits for the last writes as the
// program ends: a disk or another copy that holds the database longer
// costs what was not yet written, not a program that will not end.
inline constexpr std::chrono::milliseconds kLastWriteWait{2000};

class HistoryStore : public QObject
{
    Q_OBJECT

public:
    // The data kept in `folder` (see data_files.h).
    explicit HistoryStore(const QString &folder, QObject *parent = nullptr);
    // Waits for the writes given before, as finish() does; a worker still
    // writing then is left to the end of the process.
    ~HistoryStore() override;

    // Empty until the database is read (loaded()).
    const PlaceBook &book() const { return m_book; }
    bool isLoaded() const { return m_loaded; }

    // Notes what `location` reached; written with the next save.
    void note(const QString &location, Verdict verdict, double position);
    void forget(const QString &location);
    // Hands what changed since the last save to the worker.
    void save();
    // Saves, and waits until every save given before is written or failed,
    // at most `limit`; whether they were. Once it was given up, the
    // worker is not waited for again.
    bool finish(std::chrono::milliseconds limit = kLastWriteWait);
    // Whether a write was given up: the worker may still be writing.
    bool hasGivenUp() const { return m_givenUp; }

signals:
    void loaded();
    // Whether a location is watched, or has a place, changed (not merely
    // where the place is): what marks the lists may have changed.
    void marksChanged();

private:
    // The records as the database holds them once the saves up to
    // `written` were written.
    void takeRecords(const history::Places &places, quint64 written);
    void takeFailure(const history::Changes &changes);
    void emitMarksChanged(const Places &before);

    PlaceBook m_book;
    bool m_loaded = false;
    // Changed and not yet handed to the worker.
    Changes m_unsaved;
    // Handed to the worker: the number of the last save that carried each.
    std::map<QString, quint64> m_handed;
    quint64 m_saves = 0;
    QThread *m_thread = nullptr;
    DatabaseWorker *m_worker = nullptr; // lives on m_thread
    bool m_givenUp = false;
};

} // namespace history
