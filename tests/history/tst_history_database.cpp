// The viewer's database on disk: what is written is read back with its
// time; rows this build does not know stay; two copies writing in turn keep
// every row; an older schema is brought up, a newer one read and never
// written; a damaged file is set aside as it was and never overwritten;
// the file of an earlier build is imported once; a forget reaches a copy
// that runs; a folder that cannot be written is said and tried again.

#include "history/data_files.h"
#include "history/history_database.h"
#include "history/history_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <cstdio>
#include <unistd.h>

using history::HistoryDatabase;
using history::Place;
using history::Places;

namespace {

const QString kA = QStringLiteral("https://example.org/lectures/a 1.mp4");
const QString kB = QStringLiteral("https://example.org/lectures/b.mp4");
const QString kC = QStringLiteral("https://example.org/lectures/c.mp4");

Place at(double position, qint64 changedMs = 1000)
{
    return Place{position, false, changedMs};
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What the history's category said, one line each.
QStringList g_said;

void keepHistoryWarnings(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && qstrcmp(context.category, "tafsir.history") == 0)
        g_said.append(text);
}

// Runs SQL on a database file of the test's own, outside the program.
bool runSql(const QString &file, const QStringList &statements)
{
    const QString name = QStringLiteral("fixture");
    bool done = true;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(file);
        done = database.open();
        QSqlQuery query(database);
        for (const QString &statement : statements) {
            if (done && !query.exec(statement)) {
                qWarning() << statement << query.lastError().text();
                done = false;
            }
        }
        database.close();
    }
    QSqlDatabase::removeDatabase(name);
    return done;
}

// In a process of its own (see main()): a copy of the program's database,
// held open, that writes a row for each line "<location> <position>" on its
// standard input and answers "ok" once it is written.
int serveWrites(const QString &folder)
{
    HistoryDatabase database(folder);
    database.open();
    char line[512];
    while (std::fgets(line, sizeof line, stdin)) {
        const QString text = QString::fromUtf8(line).trimmed();
        const qsizetype space = text.lastIndexOf(QLatin1Char(' '));
        const QString problem =
            database.write({{text.left(space), at(text.mid(space + 1).toDouble(), 5000)}});
        std::printf("%s\n", problem.isEmpty() ? "ok" : qPrintable(problem));
        std::fflush(stdout);
    }
    return 0;
}

// In a process of its own: a running copy's store, told on its standard
// input to "note <location> <position>" or "save", or asked "has
// <location>" or "loaded".
int serveStore(const QString &folder)
{
    history::HistoryStore store(folder);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    const auto obey = [&store](const QString &line) {
        // A command, a location (which may hold blanks), a number last.
        const QString command = line.section(QLatin1Char(' '), 0, 0);
        const QString rest = line.section(QLatin1Char(' '), 1);
        const qsizetype space = rest.lastIndexOf(QLatin1Char(' '));
        if (command == QLatin1String("note"))
            store.note(rest.left(space), history::Verdict::Keep, rest.mid(space + 1).toDouble());
        else if (command == QLatin1String("save"))
            store.saveAndWait();
        else if (command == QLatin1String("has"))
            std::printf("%s\n", store.book().recordOf(rest) ? "yes" : "no");
        else if (command == QLatin1String("loaded"))
            std::printf("%s\n", store.isLoaded() ? "yes" : "no");
        std::fflush(stdout);
    };
    QObject::connect(&input, &QSocketNotifier::activated, &store, [&] {
        char bytes[4096];
        const ssize_t got = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (got <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending.append(bytes, got);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            obey(QString::fromUtf8(pending.left(end)).trimmed());
            pending.remove(0, end + 1);
        }
    });
    return QCoreApplication::exec();
}

// One of this executable's serving processes, talked to a line at a time.
class Peer
{
public:
    bool start(const char *mode, const QString &folder)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(mode), folder);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(), {});
        return m_process.waitForStarted();
    }
    ~Peer()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished();
    }
    void tell(const QString &line) { m_process.write((line + QLatin1Char('\n')).toUtf8()); }
    // The answer to `line`; empty when none came.
    QString ask(const QString &line)
    {
        tell(line);
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(20000))
                return {};
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

private:
    QProcess m_process;
};

constexpr char kWriterMode[] = "TST_HISTORY_WRITER";
constexpr char kStoreMode[] = "TST_HISTORY_STORE";

} // namespace

class TestHistoryDatabase : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void writtenIsReadBack();
    void rowsOfOtherBuildsStay();
    void twoCopiesWritingInTurnKeepEveryRow();
    void anOlderSchemaIsBroughtUp();
    void aNewerSchemaIsReadAndNeverWritten();
    void aDamagedFileIsSetAside_data();
    void aDamagedFileIsSetAside();
    void aFileReplacedWhileOpenIsJudgedAgain();
    void theEarlierFileIsImportedOnce_data();
    void theEarlierFileIsImportedOnce();
    void aForgetReachesACopyThatRuns();
    void storeTriesAgainWithWhatItHoldsNow();
    void storeKeepsWhatWasNotedBeforeTheRead();
    void aQuickQuitKeepsWhatWasNotedBeforeTheRead();
    void storeFollowsADatabaseMadeAnew();
    void twoCopiesFindingADamagedFileShareTheNewOne();
    void aSettingIsKeptAcrossRuns();
    void aSettingSetBeforeTheReadStands();
    void aNewerSchemaKeepsItsSettings();

private:
    QString databaseFile() const { return history::databasePath(m_folder); }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
    QtMessageHandler m_previousHandler = nullptr;
};

void TestHistoryDatabase::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_folder = m_dir->filePath(QStringLiteral("state/tafsir-videos"));
    g_said.clear();
    m_previousHandler = qInstallMessageHandler(keepHistoryWarnings);
}

void TestHistoryDatabase::cleanup()
{
    qInstallMessageHandler(m_previousHandler);
}

void TestHistoryDatabase::writtenIsReadBack()
{
    {
        HistoryDatabase database(m_folder);
        QCOMPARE(database.open().size(), 0u); // made empty
        // kC: watched once, and left part way when watched again.
        QCOMPARE(database.write({{kA, at(754.25, 1700000000123)},
                                 {kB, Place{std::nullopt, true, 2000}},
                                 {kC, Place{200.0, true, 3000}}}),
                 QString());
    }
    HistoryDatabase again(m_folder);
    const Places places = again.open();
    QCOMPARE(places.size(), 3u);
    QCOMPARE(places.at(kA), at(754.25, 1700000000123));
    QCOMPARE(places.at(kB), (Place{std::nullopt, true, 2000}));
    QCOMPARE(places.at(kC), (Place{200.0, true, 3000}));
    QVERIFY(!again.isReadOnly());
    QCOMPARE(g_said, QStringList());
    // The owner's alone.
    const QFileDevice::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QVERIFY(QFileInfo(databaseFile()).permissions() & QFile::ReadOwner);
    QCOMPARE(QFileInfo(databaseFile()).permissions() & others, QFileDevice::Permissions());
    QCOMPARE(QFileInfo(m_folder).permissions() & others, QFileDevice::Permissions());
    // Forgotten: no row.
    QCOMPARE(again.write({{kA, std::nullopt}}), QString());
    QCOMPARE(HistoryDatabase(m_folder).open().count(kA), 0u);
    // Forgotten all.
    QCOMPARE(again.clear(), QString());
    QCOMPARE(HistoryDatabase(m_folder).open().size(), 0u);
}

// A row this build would not write (a location an older or newer catalogue
// holds) is neither dropped nor rewritten by this build's writes.
void TestHistoryDatabase::rowsOfOtherBuildsStay()
{
    const QString elsewhere = QStringLiteral("https://example.org/not-in-this-catalogue.mp4");
    QCOMPARE(HistoryDatabase(m_folder).write({{elsewhere, at(120)}}), QString());
    HistoryDatabase database(m_folder);
    QCOMPARE(database.open().size(), 1u);
    QCOMPARE(database.write({{kB, at(99.5)}}), QString());
    const Places places = HistoryDatabase(m_folder).open();
    QCOMPARE(places.at(elsewhere), at(120));
    QCOMPARE(places.at(kB), at(99.5));
}

// Two copies of the program, each holding the database open, write in turn
// many times within a second: every row of both is kept, and the row both
// write holds the last value.
void TestHistoryDatabase::twoCopiesWritingInTurnKeepEveryRow()
{
    Peer first;
    Peer second;
    QVERIFY(first.start(kWriterMode, m_folder));
    QVERIFY(second.start(kWriterMode, m_folder));
    constexpr int kRounds = 100;
    const QString shared = QStringLiteral("https://example.org/shared.mp4");
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; round < kRounds; ++round) {
        const QString n = QString::number(round);
        // Positions from half a minute: earlier ones are not places.
        QCOMPARE(
            first.ask(
                QStringLiteral("https://example.org/first-%1.mp4 %2").arg(n).arg(100 + round * 10)),
            QStringLiteral("ok"));
        QCOMPARE(second.ask(QStringLiteral("https://example.org/second-%1.mp4 %2")
                                .arg(n)
                                .arg(101 + round * 10)),
                 QStringLiteral("ok"));
        Peer &writer = round % 2 ? second : first;
        QCOMPARE(writer.ask(QStringLiteral("%1 %2").arg(shared).arg(100 + round)),
                 QStringLiteral("ok"));
    }
    qInfo("%d writes in %lld ms", 3 * kRounds, clock.elapsed());
    const Places places = HistoryDatabase(m_folder).open();
    QCOMPARE(int(places.size()), 2 * kRounds + 1);
    for (int round = 0; round < kRounds; ++round) {
        QCOMPARE(places.at(QStringLiteral("https://example.org/first-%1.mp4").arg(round)).position,
                 100 + round * 10.0);
        QCOMPARE(places.at(QStringLiteral("https://example.org/second-%1.mp4").arg(round)).position,
                 101 + round * 10.0);
    }
    QCOMPARE(places.at(shared).position, 100.0 + kRounds - 1);
}

// A database at a version before this build's (here the first: none, as
// another tool may leave it) is brought up to this build's, keeping what
// it held.
void TestHistoryDatabase::anOlderSchemaIsBroughtUp()
{
    QVERIFY(QDir().mkpath(m_folder));
    QVERIFY(runSql(databaseFile(), {QStringLiteral("CREATE TABLE notes (text TEXT)"),
                                    QStringLiteral("INSERT INTO notes VALUES ('kept')")}));
    HistoryDatabase database(m_folder);
    QCOMPARE(database.open().size(), 0u);
    QVERIFY(!database.isReadOnly());
    QCOMPARE(database.write({{kA, at(300)}}), QString());
    QCOMPARE(g_said, QStringList());
    QCOMPARE(HistoryDatabase(m_folder).open().at(kA), at(300));
    QSqlDatabase check = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("c"));
    check.setDatabaseName(databaseFile());
    QVERIFY(check.open());
    QSqlQuery query(check);
    QVERIFY(query.exec(QStringLiteral("PRAGMA user_version")) && query.next());
    QCOMPARE(query.value(0).toInt(), history::schemaVersion());
    QVERIFY(query.exec(QStringLiteral("SELECT text FROM notes")) && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("kept"));
    query = QSqlQuery();
    check.close();
    check = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("c"));
}

// A database a newer build wrote is read as far as this build understands
// it, said once, and never written, moved or forgotten: its bytes stay.
void TestHistoryDatabase::aNewerSchemaIsReadAndNeverWritten()
{
    QVERIFY(QDir().mkpath(m_folder));
    const int newer = history::schemaVersion() + 1;
    QVERIFY(runSql(databaseFile(),
                   {QStringLiteral("PRAGMA journal_mode = WAL"),
                    QStringLiteral("CREATE TABLE places (location TEXT PRIMARY KEY, position REAL,"
                                   " watched INTEGER, changed_at INTEGER, rating INTEGER)"),
                    QStringLiteral("INSERT INTO places VALUES ('%1', 95.5, 0, 7000, 5)").arg(kA),
                    QStringLiteral("CREATE TABLE downloads (location TEXT)"),
                    QStringLiteral("PRAGMA user_version = %1").arg(newer)}));
    const QByteArray before = contentsOf(databaseFile());
    QVERIFY(!before.isEmpty());
    {
        HistoryDatabase database(m_folder);
        const Places places = database.open();
        QCOMPARE(places.size(), 1u);
        QCOMPARE(places.at(kA), at(95.5, 7000));
        QVERIFY(database.isReadOnly());
        QCOMPARE(g_said.size(), 1);
        QVERIFY2(g_said.first().contains(QStringLiteral("newer version")),
                 qPrintable(g_said.first()));
        QCOMPARE(database.write({{kB, at(60)}, {kA, std::nullopt}}), QString());
        QVERIFY(!database.clear().isEmpty());
        QCOMPARE(database.read()->size(), 1u);
    }
    QCOMPARE(g_said.size(), 1); // once
    QCOMPARE(contentsOf(databaseFile()), before);
    QCOMPARE(QDir(m_folder).entryList({QStringLiteral("*.damaged*")}, QDir::Files), QStringList());
}

void TestHistoryDatabase::aDamagedFileIsSetAside_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("someCarried"); // rows are read from it before it is moved
    QTest::newRow("junk") << "junk" << false;
    QTest::newRow("zero length") << "empty" << false;
    QTest::newRow("cut short") << "truncated" << false;
    QTest::newRow("a page overwritten") << "page" << true;
}

// A file that is no database, or one SQLite finds damaged as it opens, is
// moved aside as it was, never overwritten; a new one takes its place with
// what could still be read from it, and one line says where the old one is.
void TestHistoryDatabase::aDamagedFileIsSetAside()
{
    QFETCH(QString, damage);
    QFETCH(bool, someCarried);
    // A database of many pages: rows enough for several.
    Places written;
    {
        HistoryDatabase database(m_folder);
        database.open();
        history::Changes changes;
        for (int i = 0; i < 400; ++i) {
            const QString location =
                QStringLiteral("https://example.org/lectures/%1/episode-%2.mp4").arg(i % 7).arg(i);
            written[location] = at(30.0 + i, i);
            changes[location] = written[location];
        }
        QCOMPARE(database.write(changes), QString());
    }
    QByteArray contents = contentsOf(databaseFile());
    QVERIFY(contents.size() > 8 * 4096);
    if (damage == QLatin1String("junk"))
        contents = QByteArray("\x00\xff\x13 not a database \x01\x02\x7f\n\xfe", 22).repeated(50);
    else if (damage == QLatin1String("empty"))
        contents.clear();
    else if (damage == QLatin1String("truncated"))
        contents.truncate(contents.size() / 2 + 1000);
    else // the last page but one, overwritten
        contents.replace(contents.size() - 2 * 4096, 4096, QByteArray(4096, '\x5a'));
    QVERIFY(writeFile(databaseFile(), contents));

    HistoryDatabase database(m_folder);
    const Places carried = database.open();
    const QString aside = databaseFile() + QStringLiteral(".damaged");
    QCOMPARE(contentsOf(aside), contents);
    QCOMPARE(g_said.size(), 1);
    QVERIFY2(g_said.first().contains(aside), qPrintable(g_said.first()));
    QVERIFY(!database.isReadOnly());
    // What was carried over is what was written.
    for (const auto &[location, place] : carried)
        QCOMPARE(place, written.at(location));
    if (someCarried)
        QVERIFY2(carried.size() > 0 && carried.size() < written.size(),
                 qPrintable(QString::number(carried.size())));
    // The new database works and opens clean.
    QCOMPARE(database.write({{kA, at(40)}}), QString());
    g_said.clear();
    QCOMPARE(HistoryDatabase(m_folder).open().at(kA), at(40));
    QCOMPARE(g_said, QStringList());

    // A second damaged file does not take the first one's place.
    QVERIFY(QFile::remove(databaseFile()));
    QFile::remove(databaseFile() + QStringLiteral("-wal"));
    QFile::remove(databaseFile() + QStringLiteral("-shm"));
    QVERIFY(writeFile(databaseFile(), "again not a database, and long enough to be read whole"));
    HistoryDatabase(m_folder).open();
    QCOMPARE(contentsOf(aside), contents);
    QCOMPARE(contentsOf(aside + QStringLiteral("-2")),
             QByteArray("again not a database, and long enough to be read whole"));
}

// A database replaced while a copy holds it open (by hand, or by another
// copy that set it aside) is judged again before the next write: the new
// file, junk here, is set aside as it is, and the write lands in a new
// database rather than in the file that was replaced.
void TestHistoryDatabase::aFileReplacedWhileOpenIsJudgedAgain()
{
    HistoryDatabase database(m_folder);
    database.open();
    QCOMPARE(database.write({{kA, at(100)}}), QString());
    const QByteArray junk("this is no database at all, written over it by someone else");
    const QString replacement = m_folder + QStringLiteral("/replacement");
    QVERIFY(writeFile(replacement, junk));
    QVERIFY(::rename(QFile::encodeName(replacement).constData(),
                     QFile::encodeName(databaseFile()).constData()) == 0);
    QCOMPARE(database.write({{kB, at(50)}}), QString());
    QCOMPARE(contentsOf(databaseFile() + QStringLiteral(".damaged")), junk);
    QCOMPARE(HistoryDatabase(m_folder).open().at(kB), at(50));
}

void TestHistoryDatabase::theEarlierFileIsImportedOnce_data()
{
    QTest::addColumn<QByteArray>("damage"); // appended to a good file
    QTest::addColumn<int>("unreadable");
    QTest::newRow("whole") << QByteArray() << 0;
    QTest::newRow("damaged") << QByteArray("[positions]\nc=abc\nd=-40\n[other]\ne=1\n\x01\xff")
                             << 3;
}

// The file of places of an earlier build is carried into the database at
// the first start, then kept beside it under another name, bytes intact;
// a row the database holds since stands over the file's older one.
void TestHistoryDatabase::theEarlierFileIsImportedOnce()
{
    QFETCH(QByteArray, damage);
    QFETCH(int, unreadable);
    QVERIFY(QDir().mkpath(m_folder));
    const QString ini = history::iniPath(m_folder);
    {
        // As the earlier build wrote it: locations percent-encoded first.
        QSettings file(ini, QSettings::IniFormat);
        const auto key = [](const char *group, const QString &location) {
            return QString::fromLatin1(group) + QLatin1Char('/') +
                   QString::fromLatin1(QUrl::toPercentEncoding(location));
        };
        file.setValue(key("positions", kA), QStringLiteral("754.3"));
        file.setValue(key("watched", kB), QStringLiteral("true"));
        file.setValue(key("positions", kC), QStringLiteral("200.0"));
        file.setValue(key("watched", kC), QStringLiteral("true"));
    }
    QByteArray contents = contentsOf(ini);
    QVERIFY(contents.contains("http"));
    contents += damage;
    QVERIFY(writeFile(ini, contents));
    const QDateTime written = QDateTime::currentDateTimeUtc().addSecs(-3600);
    {
        QFile file(ini);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    // Changed since in the database, by this build.
    QCOMPARE(HistoryDatabase(m_folder).write({{kC, at(400, written.toMSecsSinceEpoch() + 1000)}}),
             QString());
    g_said.clear();

    const Places places = HistoryDatabase(m_folder).open();
    QCOMPARE(places.at(kA), at(754.3, written.toMSecsSinceEpoch()));
    QCOMPARE(places.at(kB), (Place{std::nullopt, true, written.toMSecsSinceEpoch()}));
    QCOMPARE(places.at(kC), at(400, written.toMSecsSinceEpoch() + 1000));
    QCOMPARE(places.size(), 3u);
    QVERIFY(!QFileInfo::exists(ini));
    QCOMPARE(contentsOf(ini + QStringLiteral(".imported")), contents);
    if (unreadable) {
        QCOMPARE(g_said.size(), 1);
        QVERIFY2(g_said.first().contains(QStringLiteral("%1 entries").arg(unreadable)),
                 qPrintable(g_said.first()));
    } else {
        QCOMPARE(g_said, QStringList());
    }
    // Once: forgotten in the database, it does not come back.
    QCOMPARE(HistoryDatabase(m_folder).write({{kA, std::nullopt}}), QString());
    QCOMPARE(HistoryDatabase(m_folder).open().count(kA), 0u);
}

// Every place forgotten (--forget-history) while a copy of the program
// runs: the copy's book forgets them too, without being told, and its next
// writes do not bring them back.
void TestHistoryDatabase::aForgetReachesACopyThatRuns()
{
    Peer running;
    QVERIFY(running.start(kStoreMode, m_folder));
    QTRY_COMPARE_WITH_TIMEOUT(running.ask(QStringLiteral("loaded")), QStringLiteral("yes"), 20000);
    running.tell(QStringLiteral("note %1 100").arg(kA));
    running.tell(QStringLiteral("note %1 200").arg(kB));
    running.tell(QStringLiteral("save"));
    QTRY_COMPARE(HistoryDatabase(m_folder).open().size(), 2u);

    QCOMPARE(HistoryDatabase(m_folder).clear(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(running.ask(QStringLiteral("has %1").arg(kA)), QStringLiteral("no"),
                              10000);
    QCOMPARE(running.ask(QStringLiteral("has %1").arg(kB)), QStringLiteral("no"));
    running.tell(QStringLiteral("note %1 300").arg(kC));
    running.tell(QStringLiteral("save"));
    QTRY_COMPARE(HistoryDatabase(m_folder).open().count(kC), 1u);
    const Places places = HistoryDatabase(m_folder).open();
    QCOMPARE(places.size(), 1u);
}

// A folder that cannot be written is said once, however many saves fail;
// what is written once it can be is what the store holds then: a place
// forgotten after a failed save stays forgotten.
void TestHistoryDatabase::storeTriesAgainWithWhatItHoldsNow()
{
    QVERIFY(QDir().mkpath(QFileInfo(m_folder).absolutePath()));
    QVERIFY(writeFile(m_folder, "not a folder"));
    {
        history::HistoryStore store(m_folder);
        QTRY_VERIFY(store.isLoaded());
        g_said.clear();
        store.note(kA, history::Verdict::Keep, 100);
        QVERIFY(store.saveAndWait()); // given to the database, which fails
        store.forget(kA);
        QVERIFY(store.saveAndWait());      // fails too
        QCoreApplication::processEvents(); // the failed changes are taken back
        QVERIFY(QFile::remove(m_folder));
        store.note(kB, history::Verdict::Keep, 50);
        QVERIFY(store.saveAndWait());
    }
    QCOMPARE(g_said.size(), 1);
    const Places places = HistoryDatabase(m_folder).open();
    QVERIFY2(places.count(kA) == 0, "a forgotten place came back");
    QCOMPARE(places.at(kB).position, 50.0);
}

// A place noted and saved before the database was read (a choice made at
// once) is in the book beside the database's own rows once it is read.
void TestHistoryDatabase::storeKeepsWhatWasNotedBeforeTheRead()
{
    QCOMPARE(
        HistoryDatabase(m_folder).write({{kA, at(100)}, {kC, Place{std::nullopt, true, 1000}}}),
        QString());
    {
        history::HistoryStore store(m_folder);
        // The read is handed back through the event loop, which has not run.
        QVERIFY(!store.isLoaded());
        store.note(kB, history::Verdict::Keep, 50);
        // Watched before, and played part way again: watched still.
        store.note(kC, history::Verdict::Keep, 60);
        QVERIFY(store.saveAndWait());
        QTRY_VERIFY(store.isLoaded());
        QCOMPARE(store.book().positionOf(kA).value_or(-1), 100.0);
        QCOMPARE(store.book().positionOf(kB).value_or(-1), 50.0);
        QCOMPARE(store.book().positionOf(kC).value_or(-1), 60.0);
        QVERIFY(store.book().isWatched(kC));
    }
    const Places places = HistoryDatabase(m_folder).open();
    QCOMPARE(places.at(kB).position, 50.0);
    QCOMPARE(places.at(kC).position, 60.0);
    QVERIFY(places.at(kC).watched);
}

// A copy that quits before the database was read (the event loop has not
// run) still writes what it noted.
void TestHistoryDatabase::aQuickQuitKeepsWhatWasNotedBeforeTheRead()
{
    QCOMPARE(HistoryDatabase(m_folder).write({{kA, Place{std::nullopt, true, 1000}}}), QString());
    {
        history::HistoryStore store(m_folder);
        store.note(kA, history::Verdict::Keep, 80);
        store.note(kB, history::Verdict::Keep, 50);
    }
    QVERIFY(!history::workLeftBehind());
    const Places places = HistoryDatabase(m_folder).open();
    QCOMPARE(places.at(kA).position, 80.0);
    QVERIFY(places.at(kA).watched);
    QCOMPARE(places.at(kB).position, 50.0);
}

// A database removed by hand while a copy runs: the copy writes to a new
// one, and its book holds what that one holds, not what went.
void TestHistoryDatabase::storeFollowsADatabaseMadeAnew()
{
    history::HistoryStore store(m_folder);
    QTRY_VERIFY(store.isLoaded());
    store.note(kA, history::Verdict::Keep, 100);
    QVERIFY(store.saveAndWait());
    QTRY_VERIFY(store.book().recordOf(kA).has_value());
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QVERIFY(QFile::remove(databaseFile() + suffix));
    store.note(kB, history::Verdict::Keep, 50);
    QVERIFY(store.saveAndWait());
    QTRY_VERIFY(!store.book().recordOf(kA).has_value());
    QCOMPARE(store.book().positionOf(kB).value_or(-1), 50.0);
    QCOMPARE(HistoryDatabase(m_folder).open().size(), 1u);
}

// Two copies that start together on a damaged file: one sets it aside and
// makes a new one, and both write to that one; the new one is never taken
// for damaged and set aside in turn.
void TestHistoryDatabase::twoCopiesFindingADamagedFileShareTheNewOne()
{
    QVERIFY(QDir().mkpath(m_folder));
    const QByteArray junk = QByteArray("not a database, written by something else\n").repeated(40);
    QVERIFY(writeFile(databaseFile(), junk));
    Peer first;
    Peer second;
    QVERIFY(first.start(kWriterMode, m_folder));
    QVERIFY(second.start(kWriterMode, m_folder));
    for (int round = 0; round < 20; ++round) {
        QCOMPARE(first.ask(QStringLiteral("https://example.org/first-%1.mp4 100").arg(round)),
                 QStringLiteral("ok"));
        QCOMPARE(second.ask(QStringLiteral("https://example.org/second-%1.mp4 100").arg(round)),
                 QStringLiteral("ok"));
    }
    QCOMPARE(HistoryDatabase(m_folder).open().size(), 40u);
    QCOMPARE(contentsOf(databaseFile() + QStringLiteral(".damaged")), junk);
    QCOMPARE(QDir(m_folder).entryList({QStringLiteral("*.damaged*")}, QDir::Files),
             QStringList{QStringLiteral("viewer.db.damaged")});
}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (const QString folder = qEnvironmentVariable(kWriterMode); !folder.isEmpty())
        return serveWrites(folder);
    if (const QString folder = qEnvironmentVariable(kStoreMode); !folder.isEmpty())
        return serveStore(folder);
    TestHistoryDatabase test;
    return QTest::qExec(&test, argc, argv);
}

// A setting made in one run is read by the next, through the store, as a
// change once the database is read; an older file gains the table without
// a new schema version, which an older build would refuse to write.
void TestHistoryDatabase::aSettingIsKeptAcrossRuns()
{
    const QString name = QStringLiteral("play-on");
    {
        history::HistoryStore store(m_folder);
        QCOMPARE(store.setting(name), QString());
        store.setSetting(name, QStringLiteral("on"));
        QCOMPARE(store.setting(name), QStringLiteral("on"));
        QVERIFY(store.saveAndWait());
    }
    {
        history::HistoryStore store(m_folder);
        QSignalSpy changed(&store, &history::HistoryStore::settingsChanged);
        QCOMPARE(store.setting(name), QString()); // not read yet
        QTRY_COMPARE(store.setting(name), QStringLiteral("on"));
        QCOMPARE(changed.size(), 1);
        store.setSetting(name, QStringLiteral("off"));
        QVERIFY(store.saveAndWait());
    }
    HistoryDatabase database(m_folder);
    database.open();
    QCOMPARE(database.readSettings(), (history::Settings{{name, QStringLiteral("off")}}));
    QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("look"));
    {
        sql.setDatabaseName(databaseFile());
        QVERIFY(sql.open());
        QSqlQuery version(sql);
        QVERIFY(version.exec(QStringLiteral("PRAGMA user_version")) && version.next());
        QCOMPARE(version.value(0).toInt(), history::schemaVersion());
        sql.close();
    }
    sql = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("look"));
    QCOMPARE(g_said, QStringList());
}

// What this copy sets before the database is read stands over what the
// file held.
void TestHistoryDatabase::aSettingSetBeforeTheReadStands()
{
    const QString name = QStringLiteral("play-on");
    {
        HistoryDatabase database(m_folder);
        database.open();
        QCOMPARE(database.writeSetting(name, QStringLiteral("on")), QString());
    }
    {
        history::HistoryStore store(m_folder);
        store.setSetting(name, QStringLiteral("off"));
        QTRY_VERIFY(store.isLoaded());
        QVERIFY(store.saveAndWait());
        QCoreApplication::processEvents();
        QCOMPARE(store.setting(name), QStringLiteral("off"));
    }
    HistoryDatabase database(m_folder);
    database.open();
    QCOMPARE(database.readSettings().at(name), QStringLiteral("off"));
}

// A newer build's file is read and never written, settings included.
void TestHistoryDatabase::aNewerSchemaKeepsItsSettings()
{
    QVERIFY(QDir().mkpath(m_folder));
    QVERIFY(runSql(databaseFile(),
                   {QStringLiteral("PRAGMA journal_mode = WAL"),
                    QStringLiteral("CREATE TABLE places (location TEXT PRIMARY KEY, position REAL,"
                                   " watched INTEGER, changed_at INTEGER)"),
                    QStringLiteral("CREATE TABLE settings (name TEXT PRIMARY KEY, value TEXT)"),
                    QStringLiteral("INSERT INTO settings VALUES ('play-on', 'on')"),
                    QStringLiteral("PRAGMA user_version = %1").arg(history::schemaVersion() + 1)}));
    const QByteArray before = contentsOf(databaseFile());
    {
        HistoryDatabase database(m_folder);
        database.open();
        QVERIFY(database.isReadOnly());
        QCOMPARE(database.readSettings().at(QStringLiteral("play-on")), QStringLiteral("on"));
        QCOMPARE(database.writeSetting(QStringLiteral("play-on"), QStringLiteral("off")),
                 QString());
        QCOMPARE(database.readSettings().at(QStringLiteral("play-on")), QStringLiteral("on"));
    }
    QCOMPARE(contentsOf(databaseFile()), before);
}

#include "tst_history_database.moc"
