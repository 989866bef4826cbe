#pragma once

// The places kept, for the windows' thread: the book it reads at once, and
// the file, read and written on a worker thread of its own. A write that
// fails is said once on stderr and tried again with the next.

#include "place_book.h"

#include <QObject>
#include <QThread>
#include <functional>
#include <memory>

namespace history {

class HistoryFile;

class HistoryStore : public QObject
{
    Q_OBJECT

public:
    HistoryStore(const QString &path, std::function<bool(const QString &)> known,
                 QObject *parent = nullptr);
    // Waits for the writes given before.
    ~HistoryStore() override;

    // Empty until the file is read (loaded()).
    const PlaceBook &book() const { return m_book; }
    bool isLoaded() const { return m_loaded; }

    // Notes what `location` reached; written with the next save.
    void note(const QString &location, Verdict verdict, double position);
    void forget(const QString &location);
    // Hands what changed since the last save to the worker.
    void save();
    // Waits until every save given before is on disk, or failed.
    void finish();

signals:
    void loaded();
    // Whether a location is watched, or has a place, changed (not merely
    // where the place is): what marks the lists may have changed.
    void marksChanged();

private:
    void takeRead(const Places &places);

    PlaceBook m_book;
    bool m_loaded = false;
    // Changed and not yet handed to the worker.
    std::map<QString, std::optional<Place>> m_unsaved;
    // Changed before the file was read, saved or not: what the book takes
    // over the file's records once it is read.
    std::map<QString, std::optional<Place>> m_changedBeforeRead;
    QThread m_thread;
    QObject *m_worker = nullptr; // lives on m_thread
    std::shared_ptr<HistoryFile> m_file;
    bool m_toldWriteFailed = false; // touched on m_thread alone
};

} // namespace history
