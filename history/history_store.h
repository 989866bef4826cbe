#pragma once

// The places kept, for the windows' thread: the book it reads at once, and
// the database, read and written on a worker thread of its own. A write
// that fails is said once on stderr and tried again with the next. What
// another copy of the program changes in the database reaches the book as
// it is written.

#include "place_book.h"
#include "settings.h"

#include <QObject>
#include <chrono>
#include <map>
#include <optional>
#include <vector>

class QThread;

namespace history {

class DatabaseWorker;

// The longest the windows' thread waits for the last writes as the
// program ends: a disk or another copy that holds the database longer
// costs what was not yet written, not a program that will not end.
inline constexpr std::chrono::milliseconds kLastWriteWait{2000};

// Whether a store that went was given up on: its worker may still be using
// the database, so the process must end without tearing down Qt under it.
bool workLeftBehind();

class HistoryStore : public QObject
{
    Q_OBJECT

public:
    // The data kept in `folder` (see data_files.h).
    explicit HistoryStore(const QString &folder, QObject *parent = nullptr);
    // Waits for the writes given before and the worker's end, at most
    // kLastWriteWait in all; a worker still going then is left to the end
    // of the process (workLeftBehind()), and one line says so.
    ~HistoryStore() override;

    // Empty until the database is read (loaded()).
    const PlaceBook &book() const { return m_book; }
    bool isLoaded() const { return m_loaded; }

    // Notes what `location` reached; written with the next save. Before the
    // database is read, it is noted on its records once they are.
    void note(const QString &location, Verdict verdict, double position);
    void forget(const QString &location);
    // Hands what changed since the last save to the worker.
    void save();

    // A setting's value; empty until the database is read, and for a
    // setting never made.
    QString setting(const QString &name) const;
    // Keeps `value` under `name`, in this run at once and in the database
    // on the worker's thread.
    void setSetting(const QString &name, const QString &value);
    // Saves, and waits until every save given before is written or failed,
    // at most `limit`; whether they were.
    bool saveAndWait(std::chrono::milliseconds limit = kLastWriteWait);

signals:
    void loaded();
    // Whether a location is watched, or has a place, changed (not merely
    // where the place is): what marks the lists may have changed.
    void marksChanged();
    // The settings were read, or another copy of the program changed them.
    void settingsChanged();

private:
    // The records as the database holds them once the saves up to
    // `written` were written.
    void takeRecords(const history::Places &places, quint64 written);
    void takeFirstRecords(const history::Places &places);
    void takeFailure(const history::Changes &changes);
    void takeSettings(const history::Settings &settings);
    void note(const QString &location, Verdict verdict, double position, qint64 atMs);
    // Whether the worker has done all it was given, within `limit`.
    bool waitForWorker(std::chrono::milliseconds limit);

    // A note (a verdict) or a forget (none) given before the first read.
    struct Early
    {
        QString location;
        std::optional<Verdict> verdict;
        double position = 0;
        qint64 atMs = 0;
    };

    PlaceBook m_book;
    bool m_loaded = false;
    // Changed and not yet handed to the worker.
    Changes m_unsaved;
    // Handed to the worker: the number of the last save that carried each.
    std::map<QString, quint64> m_handed;
    quint64 m_saves = 0;
    QThread *m_thread = nullptr;
    DatabaseWorker *m_worker = nullptr; // lives on m_thread
    std::vector<Early> m_early;
    Settings m_settings;
    // Set by this copy in this run: they stand over what the database says.
    Settings m_setHere;
};

} // namespace history
