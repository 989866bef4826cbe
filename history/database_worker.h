#pragma once

// The database's side of the store: an object on the store's worker
// thread, the only one that touches the connection. It reads the records
// when started, writes what it is handed, and reads them again when
// another copy of the program has changed them.

#include "history_database.h"

#include <QObject>
#include <QTimer>

class QFileSystemWatcher;

namespace history {

class DatabaseWorker : public QObject
{
    Q_OBJECT

public:
    explicit DatabaseWorker(const QString &folder);
    ~DatabaseWorker() override;

    // On the worker's thread.
    void open();
    void write(const history::Changes &changes, quint64 save);
    void writeSetting(const QString &name, const QString &value);
    // Reads the records again if another copy changed them.
    void lookAgain();

signals:
    // Every record, as the database holds them with the saves up to
    // `written` in it.
    void records(const history::Places &places, quint64 written);
    void writeFailed(const history::Changes &changes);
    // The settings as the database holds them: after the first read, and
    // when another copy of the program has changed the database.
    void settings(const history::Settings &settings);

private:
    void watchTheJournal();

    HistoryDatabase m_database;
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer *m_look = nullptr;
    std::size_t m_looksLeft = 0;
    quint64 m_written = 0;
    bool m_toldWriteFailed = false;
};

} // namespace history
