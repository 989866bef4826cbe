#pragma once

// The viewer's own data: one SQLite database, through Qt SQL, with a row
// per location. Each change is one row written in a transaction of its
// own, so that two copies of the program, or an older and a newer build,
// keep each other's rows; a file this build does not understand is read
// and never written; a damaged file is moved aside, never overwritten.
// Blocking: one thread alone uses an instance (the store's worker, or the
// command line before any window exists).

#include "place_book.h"
#include "settings.h"

#include <QString>
#include <optional>
#include <sys/types.h>

namespace history {

// The schema this build writes (PRAGMA user_version).
int schemaVersion();

class HistoryDatabase
{
public:
    // The database in `folder` (made when first needed).
    explicit HistoryDatabase(QString folder);
    ~HistoryDatabase();
    HistoryDatabase(const HistoryDatabase &) = delete;
    HistoryDatabase &operator=(const HistoryDatabase &) = delete;

    // Opens the database: makes it, brings an older schema up to this
    // build's, sets a damaged one aside (carrying over what can still be
    // read), and imports the file of places of an earlier build. Says what
    // it found wrong, one line each. Every record; none when it cannot be
    // read at all.
    Places open();

    // Writes each change (none: forgotten); returns what went wrong, empty
    // when nothing did. A database of a newer build is left as it is.
    QString write(const Changes &changes);
    // Every record as it stands; none when it cannot be read.
    std::optional<Places> read();
    // Forgets every place; returns what went wrong, empty when nothing did.
    QString clear();
    // The settings as they stand; none when they cannot be read.
    Settings readSettings();
    // Keeps `value` under `name`; returns what went wrong, empty when
    // nothing did. A database of a newer build is left as it is.
    QString writeSetting(const QString &name, const QString &value);
    // Whether another connection (another copy of the program) changed the
    // database since the last look.
    bool changedElsewhere();

    bool isReadOnly() const { return m_readOnly; }
    QString path() const;

private:
    enum class Found { Good, Newer, Damaged, Failed };

    Found connectTo(const QString &file, bool readOnly, QString *problem);
    void disconnect();
    QString openOrRepair();
    QString make();
    QString repair();
    void importIni();
    enum class Written { Done, Failed, Damaged, Moved };
    enum class Together { No, Yes };
    // Each change in a transaction of its own, or all in one.
    Written writeRows(const Changes &changes, Together together, QString *problem);
    bool replacedUnderneath() const;
    void dropJournalOfMovedFile(ino_t journal);

    QString m_folder;
    QString m_connection;
    bool m_open = false;
    bool m_readOnly = false;
    // Damaged and could not be moved aside: nothing is written to it.
    bool m_untouchable = false;
    ino_t m_inode = 0;
    ino_t m_journalInode = 0;
    qint64 m_dataVersion = -1;
    // Opened anew and not read since.
    bool m_fresh = false;
};

} // namespace history
