#include "history_database.h"

#include "data_files.h"
#include "ini_places.h"
#include "logging.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace history {
namespace {

// Each step brings the schema from the version before it to its own.
const QStringList kSteps[] = {
    // 1: a row per location.
    {QStringLiteral("CREATE TABLE places ("
                    " location TEXT PRIMARY KEY NOT NULL,"
                    " position REAL,"
                    " watched INTEGER NOT NULL DEFAULT 0,"
                    " changed_at INTEGER NOT NULL DEFAULT 0)")},
};
constexpr int kVersion = int(std::size(kSteps));

// A table an older build leaves alone, as it does the kept episodes': the
// schema's version stays as the places set it.
const QString kMakeSettings = QStringLiteral("CREATE TABLE IF NOT EXISTS settings ("
                                             " name TEXT PRIMARY KEY NOT NULL,"
                                             " value TEXT NOT NULL)");

// Another copy writing at the same moment holds the database for a few
// milliseconds; one that holds it longer is waited for this long, on the
// worker's thread.
const QString kBusyTimeout = QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000");

const QString kUpsert = QStringLiteral(
    "INSERT INTO places (location, position, watched, changed_at) VALUES (?, ?, ?, ?)"
    " ON CONFLICT (location) DO UPDATE SET position = excluded.position,"
    " watched = excluded.watched, changed_at = excluded.changed_at");
// What is imported does not stand over what the database holds since.
const QString kImport = kUpsert + QStringLiteral(" WHERE excluded.changed_at > places.changed_at");

// SQLite's primary result codes, as Qt's driver gives them.
enum SqliteCode { Busy = 5, Corrupt = 11, NotADatabase = 26 };

int codeOf(const QSqlError &error)
{
    return error.nativeErrorCode().toInt() & 0xff;
}

bool isDamage(const QSqlError &error)
{
    const int code = codeOf(error);
    return code == Corrupt || code == NotADatabase;
}

QString describe(const QSqlError &error)
{
    if (codeOf(error) == Busy)
        return QStringLiteral("another copy of the program holds it");
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

QString nextConnectionName()
{
    static std::atomic<int> count{0};
    return QStringLiteral("tafsir.history.%1").arg(++count);
}

// The schema's version as the file's header gives it (PRAGMA user_version),
// read without SQLite, which may write to a database it opens for writing;
// 0 when the file has none.
int headerVersion(const QString &file)
{
    QFile database(file);
    if (!database.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = database.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return 0;
    const auto byte = [&header](int i) {
        return quint32(quint8(header[i]));
    };
    return int(byte(60) << 24 | byte(61) << 16 | byte(62) << 8 | byte(63));
}

ino_t inodeOf(const QString &file)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(file).constData(), &status) == 0 ? status.st_ino : 0;
}

// One row as a place; none for a row this build cannot use.
std::optional<std::pair<QString, Place>> placeOf(const QSqlQuery &row)
{
    const QString location = row.value(0).toString();
    if (location.isEmpty())
        return std::nullopt;
    Place place;
    if (!row.value(1).isNull()) {
        bool number = false;
        const double position = row.value(1).toDouble(&number);
        if (number && isPlace(position))
            place.position = position;
    }
    place.watched = row.value(2).toLongLong() != 0;
    place.changedMs = row.value(3).toLongLong();
    if (!place.position && !place.watched)
        return std::nullopt;
    return std::pair(location, place);
}

QVariant positionValue(const Place &place)
{
    return place.position ? QVariant(*place.position) : QVariant(QMetaType(QMetaType::Double));
}

} // namespace

int schemaVersion()
{
    return kVersion;
}

HistoryDatabase::HistoryDatabase(QString folder)
    : m_folder(std::move(folder)), m_connection(nextConnectionName())
{}

HistoryDatabase::~HistoryDatabase()
{
    disconnect();
}

QString HistoryDatabase::path() const
{
    return databasePath(m_folder);
}

Places HistoryDatabase::open()
{
    if (const QString problem = openOrRepair(); !problem.isEmpty())
        qCWarning(lcHistory).noquote() << problem;
    if (m_open && !m_readOnly)
        importIni();
    return read().value_or(Places());
}

HistoryDatabase::Found HistoryDatabase::connectTo(const QString &file, bool readOnly,
                                                  QString *problem)
{
    disconnect();
    const QFileInfo info(file);
    // The program never leaves an empty file of its own (see make()); with
    // no journal beside it, one holds nothing this program wrote.
    if (info.exists() && info.size() == 0 && !QFileInfo::exists(file + QStringLiteral("-wal")))
        return Found::Damaged;
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    if (!database.isValid()) {
        *problem = QStringLiteral("Qt SQL has no SQLite driver (libqt6sql6-sqlite)");
        return Found::Failed;
    }
    database.setDatabaseName(file);
    database.setConnectOptions(readOnly ? kBusyTimeout + QStringLiteral(";QSQLITE_OPEN_READONLY")
                                        : kBusyTimeout);
    if (!database.open()) {
        *problem = QStringLiteral("cannot open %1: %2").arg(file, describe(database.lastError()));
        return isDamage(database.lastError()) ? Found::Damaged : Found::Failed;
    }
    QSqlQuery query(database);
    const auto failed = [&](const QString &what) {
        *problem = QStringLiteral("cannot %1 %2: %3").arg(what, file, describe(query.lastError()));
        return isDamage(query.lastError()) ? Found::Damaged : Found::Failed;
    };
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return failed(QStringLiteral("read"));
    int version = query.value(0).toInt();
    const auto opened = [&] {
        m_inode = inodeOf(file);
        m_journalInode = inodeOf(file + QStringLiteral("-wal"));
        m_fresh = true;
        m_dataVersion = -1;
        changedElsewhere();
        return Found::Good;
    };
    // Read as it is, whatever its version.
    if (readOnly)
        return opened();
    if (version > kVersion)
        return Found::Newer;
    if (!query.exec(QStringLiteral("PRAGMA quick_check(1)")) || !query.next())
        return failed(QStringLiteral("check"));
    if (query.value(0).toString() != QLatin1String("ok"))
        return Found::Damaged;
    if (version < kVersion) {
        // Under the write lock, read again: another copy may have done it.
        if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
            return failed(QStringLiteral("write"));
        bool done = query.exec(QStringLiteral("PRAGMA user_version")) && query.next();
        version = done ? query.value(0).toInt() : version;
        for (int step = version; done && step < kVersion; ++step) {
            for (const QString &statement : kSteps[step])
                done = done && query.exec(statement);
        }
        done = done && query.exec(QStringLiteral("PRAGMA user_version = %1").arg(kVersion));
        if (!done || !query.exec(QStringLiteral("COMMIT"))) {
            const Found found = failed(QStringLiteral("bring up to date"));
            QSqlQuery(database).exec(QStringLiteral("ROLLBACK"));
            return found;
        }
    }
    // Written, synced on every commit: a power cut loses no row written.
    // What is forgotten is overwritten, not left in free pages.
    if (!query.exec(QStringLiteral("PRAGMA journal_mode = WAL")) ||
        !query.exec(QStringLiteral("PRAGMA synchronous = FULL")) ||
        !query.exec(QStringLiteral("PRAGMA secure_delete = ON")) || !query.exec(kMakeSettings))
        return failed(QStringLiteral("set up"));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    return opened();
}

void HistoryDatabase::disconnect()
{
    if (!QSqlDatabase::contains(m_connection))
        return;
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
    m_open = false;
    m_readOnly = false;
}

QString HistoryDatabase::openOrRepair()
{
    if (m_untouchable)
        return {};
    if (!makePrivateFolder(m_folder))
        return QStringLiteral("cannot make %1; places are not kept for now").arg(m_folder);
    // One copy at a time makes the file, judges it and sets it aside.
    const FolderLock lock(m_folder);
    const QString file = path();
    if (!QFileInfo::exists(file)) {
        if (const QString problem = make(); !problem.isEmpty())
            return problem;
    }
    QString problem;
    const bool newer = headerVersion(file) > kVersion;
    switch (newer ? Found::Newer : connectTo(file, false, &problem)) {
    case Found::Good:
        m_open = true;
        return {};
    case Found::Failed:
        disconnect();
        return problem;
    case Found::Newer:
        if (connectTo(file, true, &problem) != Found::Good) {
            disconnect();
            return problem;
        }
        m_open = true;
        m_readOnly = true;
        return QStringLiteral("%1 was written by a newer version of the program: its places are "
                              "read, and none is kept this time")
            .arg(file);
    case Found::Damaged:
        return repair();
    }
    return {};
}

QString HistoryDatabase::make()
{
    // Made whole under a name of its own and then moved in, so that no copy
    // ever finds it half made.
    const QString made = path() + QStringLiteral(".new-%1").arg(::getpid());
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(made + suffix);
    QString problem;
    if (connectTo(made, false, &problem) != Found::Good) {
        disconnect();
        QFile::remove(made);
        return problem;
    }
    disconnect();
    // A journal with no file is left from one removed by hand: it would be
    // played into the new one.
    if (!QFileInfo::exists(path())) {
        QFile::remove(path() + QStringLiteral("-wal"));
        QFile::remove(path() + QStringLiteral("-shm"));
    }
    const int error = moveWithoutReplacing(made, path());
    QFile::remove(made); // another copy made one first (EEXIST): that one is used
    if (error != 0 && error != EEXIST)
        return QStringLiteral("cannot make %1: %2")
            .arg(path(), QString::fromLocal8Bit(strerror(error)));
    return {};
}

QString HistoryDatabase::repair()
{
    const QString file = path();
    // What the damaged file still gives, read before it is moved, under its
    // write lock where it takes one: no copy writes to it meanwhile, to
    // lose the row with it.
    Places carried;
    if (QSqlDatabase::contains(m_connection)) {
        QSqlQuery rows(QSqlDatabase::database(m_connection, false));
        rows.exec(QStringLiteral("BEGIN IMMEDIATE"));
        if (rows.exec(
                QStringLiteral("SELECT location, position, watched, changed_at FROM places"))) {
            while (rows.next()) {
                if (const auto place = placeOf(rows))
                    carried.insert(*place);
            }
        }
    }
    // Moved while still open: SQLite then writes nothing into it as the
    // connection closes (it would otherwise copy its journal into it).
    const QString aside = moveAside(file, QStringLiteral(".damaged"));
    if (aside.isEmpty()) {
        disconnect();
        m_untouchable = true;
        return QStringLiteral("%1 is damaged and cannot be moved aside; places are not kept "
                              "this time")
            .arg(file);
    }
    // Its journal goes with it, as SQLite pairs them by name.
    moveWithoutReplacing(file + QStringLiteral("-wal"), aside + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
    disconnect();
    QString said = QStringLiteral("%1 was damaged; it was moved to %2").arg(file, aside);
    if (const QString problem = make(); !problem.isEmpty())
        return said + QStringLiteral("; ") + problem;
    QString problem;
    if (connectTo(file, false, &problem) != Found::Good) {
        disconnect();
        return said + QStringLiteral("; ") + problem;
    }
    m_open = true;
    if (carried.empty())
        return said;
    Changes changes;
    for (const auto &[location, place] : carried)
        changes.emplace(location, place);
    if (QString failed; writeRows(changes, Together::Yes, &failed) != Written::Done)
        return said + QStringLiteral("; ") + failed;
    return said +
           QStringLiteral(", and the %1 places read from it were carried over").arg(carried.size());
}

void HistoryDatabase::importIni()
{
    const QString ini = iniPath(m_folder);
    const QFileInfo info(ini);
    if (!info.exists())
        return;
    const IniPlaces found = readIniPlaces(ini, info.lastModified().toMSecsSinceEpoch());
    QSqlDatabase database = QSqlDatabase::database(m_connection, false);
    QSqlQuery query(database);
    bool done = database.transaction();
    for (const auto &[location, place] : found.places) {
        if (!done)
            break;
        query.prepare(kImport);
        query.addBindValue(location);
        query.addBindValue(positionValue(place));
        query.addBindValue(place.watched ? 1 : 0);
        query.addBindValue(place.changedMs);
        done = query.exec();
    }
    if (!done || !database.commit()) {
        database.rollback();
        qCWarning(lcHistory).noquote()
            << QStringLiteral("cannot import %1 yet: %2").arg(ini, describe(query.lastError()));
        return;
    }
    const QString kept = moveAside(ini, QStringLiteral(".imported"));
    if (found.unreadable > 0) {
        qCWarning(lcHistory).noquote()
            << QStringLiteral("%1 places were imported from %2, which held %3 entries that could "
                              "not be read; it is kept as %4")
                   .arg(found.places.size())
                   .arg(ini)
                   .arg(found.unreadable)
                   .arg(kept.isEmpty() ? ini : kept);
    } else {
        qCInfo(lcHistory).noquote()
            << found.places.size() << "places imported from" << ini << "kept as" << kept;
    }
}

void HistoryDatabase::dropJournalOfMovedFile(ino_t journal)
{
    // SQLite leaves the journal of a file that moved or went under its
    // name, unwritten into it; paired by name with the file there now (or
    // with one made anew), it would be played into that one and damage it.
    // The file it belonged to is gone from here.
    const QString file = path();
    if (journal == 0 || inodeOf(file + QStringLiteral("-wal")) != journal)
        return;
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
}

bool HistoryDatabase::replacedUnderneath() const
{
    return inodeOf(path()) != m_inode;
}

QString HistoryDatabase::write(const Changes &changes)
{
    if (m_readOnly || m_untouchable)
        return {};
    Written written = Written::Moved;
    // Once more when the file was replaced while it was written.
    for (int attempt = 0; attempt < 2 && written == Written::Moved; ++attempt) {
        // Removed or replaced since (by hand, or set aside by another
        // copy): rows written to the old file would be lost with it.
        if (m_open && replacedUnderneath()) {
            const ino_t journal = m_journalInode;
            disconnect();
            dropJournalOfMovedFile(journal);
        }
        if (!m_open) {
            const QString problem = openOrRepair();
            if (!m_open)
                return problem;
            if (!problem.isEmpty())
                qCWarning(lcHistory).noquote() << problem;
            if (m_readOnly || m_untouchable)
                return {}; // said as it opened
        }
        QString problem;
        written = writeRows(changes, Together::No, &problem);
        if (written == Written::Failed)
            return problem;
        if (written == Written::Damaged) {
            // Damaged since it was opened: set aside while still open, and
            // written again into the new one.
            const FolderLock lock(m_folder);
            qCWarning(lcHistory).noquote() << repair();
            if (!m_open)
                return problem;
            written = Written::Moved;
        }
    }
    if (written == Written::Moved)
        return QStringLiteral("%1 was replaced while it was written").arg(path());
    // A forgotten place goes from the journal's older pages too, where no
    // other copy still reads them.
    if (std::any_of(changes.begin(), changes.end(),
                    [](const auto &change) { return !change.second.has_value(); }))
        QSqlQuery(QSqlDatabase::database(m_connection, false))
            .exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    return {};
}

HistoryDatabase::Written HistoryDatabase::writeRows(const Changes &changes, Together together,
                                                    QString *problem)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    const auto failed = [&] {
        const QSqlError error = query.lastError();
        *problem = QStringLiteral("cannot write to %1: %2").arg(path(), describe(error));
        query.exec(QStringLiteral("ROLLBACK"));
        return isDamage(error) ? Written::Damaged : Written::Failed;
    };
    // The write lock first; then, for each change, whether the file is still
    // the one this copy opened.
    const auto begin = [&] {
        return query.exec(QStringLiteral("BEGIN IMMEDIATE"));
    };
    if (together == Together::Yes && !begin())
        return failed();
    for (const auto &[location, place] : changes) {
        if (together == Together::No) {
            if (!begin())
                return failed();
            if (replacedUnderneath()) {
                query.exec(QStringLiteral("ROLLBACK"));
                return Written::Moved;
            }
        }
        if (place) {
            query.prepare(kUpsert);
            query.addBindValue(location);
            query.addBindValue(positionValue(*place));
            query.addBindValue(place->watched ? 1 : 0);
            query.addBindValue(place->changedMs);
        } else {
            query.prepare(QStringLiteral("DELETE FROM places WHERE location = ?"));
            query.addBindValue(location);
        }
        if (!query.exec())
            return failed();
        // Each change a transaction of its own.
        if (together == Together::No && !query.exec(QStringLiteral("COMMIT")))
            return failed();
    }
    if (together == Together::Yes && !query.exec(QStringLiteral("COMMIT")))
        return failed();
    return Written::Done;
}

std::optional<Places> HistoryDatabase::read()
{
    if (!m_open)
        return std::nullopt;
    QSqlQuery rows(QSqlDatabase::database(m_connection, false));
    rows.setForwardOnly(true);
    if (!rows.exec(QStringLiteral("SELECT location, position, watched, changed_at FROM places")))
        return std::nullopt;
    Places places;
    while (rows.next()) {
        if (const auto place = placeOf(rows))
            places.insert(*place);
    }
    m_fresh = false;
    return places;
}

QString HistoryDatabase::clear()
{
    if (!m_open) {
        if (const QString problem = openOrRepair(); !m_open)
            return problem.isEmpty() ? QStringLiteral("cannot open %1").arg(path()) : problem;
    }
    if (m_readOnly)
        return QStringLiteral("%1 was written by a newer version of the program, which "
                              "alone can forget what it holds")
            .arg(path());
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!query.exec(QStringLiteral("DELETE FROM places")))
        return QStringLiteral("cannot forget in %1: %2").arg(path(), describe(query.lastError()));
    // Nor in the journal's older pages, where no other copy reads them.
    query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    return {};
}

Settings HistoryDatabase::readSettings()
{
    Settings settings;
    if (!m_open)
        return settings;
    // A newer build's file read as it is may have no such table: no settings.
    QSqlQuery rows(QSqlDatabase::database(m_connection, false));
    if (!rows.exec(QStringLiteral("SELECT name, value FROM settings")))
        return settings;
    while (rows.next())
        settings[rows.value(0).toString()] = rows.value(1).toString();
    return settings;
}

QString HistoryDatabase::writeSetting(const QString &name, const QString &value)
{
    if (!m_open)
        return QStringLiteral("cannot open %1").arg(path());
    if (m_readOnly)
        return {};
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("INSERT INTO settings (name, value) VALUES (?, ?)"
                                 " ON CONFLICT (name) DO UPDATE SET value = excluded.value"));
    query.addBindValue(name);
    query.addBindValue(value);
    if (!query.exec())
        return QStringLiteral("cannot write to %1: %2").arg(path(), describe(query.lastError()));
    return {};
}

bool HistoryDatabase::changedElsewhere()
{
    if (!m_open && !QSqlDatabase::contains(m_connection))
        return false;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!query.exec(QStringLiteral("PRAGMA data_version")) || !query.next())
        return false;
    const qint64 version = query.value(0).toLongLong();

    // A database opened anew (replaced, set aside) is news as well.
    const bool changed = m_fresh || (m_dataVersion >= 0 && version != m_dataVersion);
    m_dataVersion = version;
    return changed;
}

} // namespace history
