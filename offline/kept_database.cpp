/*
 * Keeps the rows of kept episodes in an SQLite table keyed by location, through a Qt SQL
 * connection named for this object alone. open() must succeed first: until then read() gives
 * nullopt and every write returns a problem text. Problems are returned as text for the caller to
 * report; only read() logs its own. put() inserts or updates, but never lets a non-Kept row
 * overwrite a Kept one. States are stored as fixed numbers, Fetching never.
 */
#include "kept_database.h"

#include "history/data_files.h"
#include "logging.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace offline {
namespace {

// Another copy of the program may hold the write lock for a moment.
const QString kBusyTimeout = QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000");

// A table an older build leaves alone: the schema's version stays as the
// places set it.
const QString kMake = QStringLiteral("CREATE TABLE IF NOT EXISTS kept ("
                                     "location TEXT PRIMARY KEY NOT NULL, "
                                     "window INTEGER NOT NULL, "
                                     "entry INTEGER NOT NULL, "
                                     "path TEXT NOT NULL, "
                                     "state INTEGER NOT NULL, "
                                     "total INTEGER NOT NULL, "
                                     "validator TEXT NOT NULL, "
                                     "added_at INTEGER NOT NULL, "
                                     "problem TEXT NOT NULL DEFAULT '')");

// Stored as numbers that never change meaning.
int storedState(KeptState state)
{
    // Waiting and Fetching both store 0, so a fetch under way reads back as Waiting.
    switch (state) {
    case KeptState::Paused:
        return 1;
    case KeptState::Kept:
        return 2;
    case KeptState::Stopped:
        return 3;
    case KeptState::Waiting:
    case KeptState::Fetching:
        break;
    }
    return 0;
}

KeptState stateOfStored(int stored)
{
    // Any unknown number reads as Waiting.
    switch (stored) {
    case 1:
        return KeptState::Paused;
    case 2:
        return KeptState::Kept;
    case 3:
        return KeptState::Stopped;
    default:
        return KeptState::Waiting;
    }
}

} // namespace

// A UUID in the connection name keeps several databases in one process from sharing a connection.
KeptDatabase::KeptDatabase(QString path)
    : m_path(std::move(path)),
      m_connection(QStringLiteral("kept-") + QUuid::createUuid().toString(QUuid::Id128))
{}

KeptDatabase::~KeptDatabase()
{
    // Only an open() that got as far as addDatabase leaves a connection to close.
    if (!QSqlDatabase::contains(m_connection))
        return;
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
}

// Returns an empty string on success, otherwise what went wrong.
QString KeptDatabase::open()
{
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!history::makePrivateFolder(folder))
        return QStringLiteral("cannot make %1").arg(folder);
    // As the places make, judge or set aside the file: not while another
    // copy does.
    const history::FolderLock lock(folder);
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    if (!database.isValid())
        return QStringLiteral("Qt SQL has no SQLite driver (libqt6sql6-sqlite)");
    database.setDatabaseName(m_path);
    database.setConnectOptions(kBusyTimeout);
    if (!database.open())
        return QStringLiteral("cannot open %1: %2").arg(m_path, database.lastError().text());
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'kept'")) ||
        !query.next())
        return QStringLiteral("cannot read %1: %2").arg(m_path, query.lastError().text());
    // Checked before the CREATE runs, so a table made just now counts as new and begin() sweeps
    // nothing.
    m_new = query.value(0).toInt() == 0;
    if (!query.exec(QStringLiteral("PRAGMA journal_mode = WAL")) ||
        !query.exec(QStringLiteral("PRAGMA synchronous = FULL")) || !query.exec(kMake))
        return QStringLiteral("cannot set up %1: %2").arg(m_path, query.lastError().text());
    m_open = true;
    return {};
}

std::optional<QList<KeptRow>> KeptDatabase::read()
{
    QList<KeptRow> rows;
    if (!m_open)
        return std::nullopt;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // Ties in added_at fall back to rowid, so rows added in one millisecond keep their order.
    if (!query.exec(QStringLiteral("SELECT location, window, entry, path, state, total, "
                                   "validator, added_at, problem FROM kept "
                                   "ORDER BY added_at, rowid"))) {
        qCWarning(lcOffline) << "cannot read the kept episodes:" << query.lastError().text();
        return std::nullopt;
    }
    while (query.next()) {
        KeptRow row;
        row.location = query.value(0).toString();
        row.window = query.value(1).toInt();
        row.index = query.value(2).toInt();
        row.path = query.value(3).toString();
        row.state = stateOfStored(query.value(4).toInt());
        row.total = query.value(5).toLongLong();
        row.validator = query.value(6).toString();
        row.addedMs = query.value(7).toLongLong();
        row.problem = query.value(8).toString();
        rows.append(row);
    }
    return rows;
}

QString KeptDatabase::put(const KeptRow &row)
{
    if (!m_open)
        return QStringLiteral("the database is not open");
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // A row another copy of the program kept whole stays kept: a copy that
    // read the list before knows less, and its pending state is older.
    query.prepare(QStringLiteral(
        "INSERT INTO kept (location, window, entry, path, state, total, validator, added_at, "
        "problem) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(location) DO UPDATE SET "
        "window = excluded.window, entry = excluded.entry, path = excluded.path, "
        "state = excluded.state, total = excluded.total, validator = excluded.validator, "
        "added_at = excluded.added_at, problem = excluded.problem "
        "WHERE kept.state != 2 OR excluded.state = 2"));
    query.addBindValue(row.location);
    query.addBindValue(row.window);
    query.addBindValue(row.index);
    query.addBindValue(row.path);
    query.addBindValue(storedState(row.state));
    query.addBindValue(row.total);
    // Empty, not NULL.
    query.addBindValue(row.validator.isNull() ? QStringLiteral("") : row.validator);
    query.addBindValue(row.addedMs);
    query.addBindValue(row.problem.isNull() ? QStringLiteral("") : row.problem);
    if (!query.exec())
        return QStringLiteral("cannot write %1: %2").arg(m_path, query.lastError().text());
    return {};
}

// All rows or none: the first failure rolls back and returns its problem.
QString KeptDatabase::put(const QList<KeptRow> &rows)
{
    if (!m_open)
        return QStringLiteral("the database is not open");
    QSqlDatabase database = QSqlDatabase::database(m_connection, false);
    if (!database.transaction())
        return QStringLiteral("cannot write %1: %2").arg(m_path, database.lastError().text());
    for (const KeptRow &row : rows) {
        // The single-row put() uses the same connection, so it runs inside this transaction.
        if (QString problem = put(row); !problem.isEmpty()) {
            database.rollback();
            return problem;
        }
    }
    if (!database.commit())
        return QStringLiteral("cannot write %1: %2").arg(m_path, database.lastError().text());
    return {};
}

QString KeptDatabase::remove(const QString &location)
{
    if (!m_open)
        return QStringLiteral("the database is not open");
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // A location not listed deletes nothing and is no error.
    query.prepare(QStringLiteral("DELETE FROM kept WHERE location = ?"));
    query.addBindValue(location);
    if (!query.exec())
        return QStringLiteral("cannot write %1: %2").arg(m_path, query.lastError().text());
    return {};
}

} // namespace offline
