// The file of places on disk: what is written is read back, what the
// catalogue no longer holds goes, a damaged file is set aside with what
// could be read kept, two processes keep each other's places, and a folder
// that cannot be written is said and tried again.

#include "history/history_file.h"
#include "history/history_store.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstdio>

using history::HistoryFile;
using history::Place;

namespace {

const QString kA = QStringLiteral("https://example.org/lectures/a 1.mp4");
const QString kB = QStringLiteral("https://example.org/lectures/b.mp4");
const QString kC = QStringLiteral("https://example.org/lectures/c.mp4");
const QString kGone = QStringLiteral("https://example.org/gone.mp4");

bool known(const QString &location)
{
    return location != kGone;
}

Place at(double position)
{
    return Place{position, false};
}

Place watched()
{
    return Place{std::nullopt, true};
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

// In a process of its own (see main()): writes one record and ends.
int writeOne(const QString &path, const QString &location, const QString &what)
{
    HistoryFile file(path, known);
    const std::optional<Place> place = what == QLatin1String("watched")
                                           ? std::optional(watched())
                                           : std::optional(at(what.toDouble()));
    const QString problem = file.write({{location, place}});
    std::fputs(qPrintable(problem), stderr);
    return problem.isEmpty() ? 0 : 1;
}

} // namespace

class TestHistoryFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void writtenIsReadBack();
    void onlyCatalogueLocationsAreKept();
    void damagedFileIsSetAside_data();
    void damagedFileIsSetAside();
    void twoProcessesKeepEachOthersPlaces();
    void unwritableFolderIsTriedAgain();
    void clearForgetsEverything();
    void storeTriesAgainWithWhatItHoldsNow();
    void storeKeepsWhatWasSavedBeforeTheRead();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestHistoryFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("state/tafsir-videos/places.ini"));
}

void TestHistoryFile::writtenIsReadBack()
{
    {
        HistoryFile file(m_path, known);
        QCOMPARE(file.read().places.size(), 0u); // no file yet
        // kC: watched once, and left part way when watched again.
        QCOMPARE(file.write({{kA, at(754.25)}, {kB, watched()}, {kC, Place{200.0, true}}}),
                 QString());
    }
    HistoryFile again(m_path, known);
    const HistoryFile::Read read = again.read();
    QCOMPARE(read.problem, QString());
    QCOMPARE(read.places.size(), 3u);
    QCOMPARE(read.places.at(kA).position.value_or(-1), 754.3); // a tenth of a second
    QVERIFY(!read.places.at(kA).watched);
    QVERIFY(read.places.at(kB).watched);
    QCOMPARE(read.places.at(kB).position, std::nullopt);
    QCOMPARE(read.places.at(kC), (Place{200.0, true}));
    // The owner's alone.
    const QFileDevice::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QVERIFY(QFileInfo(m_path).permissions() & QFile::ReadOwner);
    QCOMPARE(QFileInfo(m_path).permissions() & others, QFileDevice::Permissions());
    const QFileInfo folder(QFileInfo(m_path).absolutePath());
    QCOMPARE(folder.permissions() & others, QFileDevice::Permissions());
    // Forgotten: no record.
    QCOMPARE(again.write({{kA, std::nullopt}}), QString());
    QCOMPARE(HistoryFile(m_path, known).read().places.count(kA), 0u);
}

void TestHistoryFile::onlyCatalogueLocationsAreKept()
{
    // A file written when the catalogue still held a location.
    QCOMPARE(HistoryFile(m_path, [](const QString &) { return true; })
                 .write({{kGone, at(120)}, {kB, at(99.5)}}),
             QString());
    HistoryFile file(m_path, known);
    QCOMPARE(file.read().places.size(), 2u);
    QCOMPARE(file.write({{kC, at(40)}}), QString());
    const HistoryFile::Read read = HistoryFile(m_path, known).read();
    QCOMPARE(read.places.count(kGone), 0u);
    QCOMPARE(read.places.at(kB).position.value_or(-1), 99.5);
    QCOMPARE(read.places.at(kC).position.value_or(-1), 40.0);
}

void TestHistoryFile::damagedFileIsSetAside_data()
{
    // What follows a good file of one record ([positions] first).
    QTest::addColumn<QByteArray>("damage");
    QTest::addColumn<bool>("whole"); // the whole file is junk: nothing is kept
    QTest::newRow("binary junk") << QByteArray("\x00\xff\x13[\x01\x02=\x7f\n\xfe\xfe", 11) << true;
    QTest::newRow("cut short") << QByteArray("c=1") << false;
    QTest::newRow("a word for a position") << QByteArray("c=abc\n") << false;
    QTest::newRow("negative") << QByteArray("c=-40\n") << false;
    QTest::newRow("not a number") << QByteArray("c=nan\n") << false;
    QTest::newRow("10^12 seconds") << QByteArray("c=1e12\n") << false;
    QTest::newRow("watched as a number") << QByteArray("[watched]\nc=7\n") << false;
    QTest::newRow("another section") << QByteArray("[other]\nc=1\n") << false;
}

void TestHistoryFile::damagedFileIsSetAside()
{
    QFETCH(QByteArray, damage);
    QFETCH(bool, whole);
    QCOMPARE(HistoryFile(m_path, known).write({{kB, at(99.5)}}), QString());
    const QByteArray contents = whole ? damage : contentsOf(m_path) + damage;
    QVERIFY(writeFile(m_path, contents));
    const int kept = whole ? 0 : 1;

    HistoryFile file(m_path, known);
    const HistoryFile::Read read = file.read();
    QCOMPARE(int(read.places.size()), kept);
    QVERIFY2(read.problem.contains(QStringLiteral("moved to")), qPrintable(read.problem));
    // Set aside as it was, never overwritten unread.
    QCOMPARE(contentsOf(m_path + QStringLiteral(".damaged")), contents);
    // What could be read is in the new file, and it reads clean.
    const HistoryFile::Read again = HistoryFile(m_path, known).read();
    QCOMPARE(again.problem, QString());
    QCOMPARE(int(again.places.size()), kept);
    if (kept)
        QCOMPARE(again.places.at(kB).position.value_or(-1), 99.5);
    // A second damaged file does not take the first one's place.
    QVERIFY(writeFile(m_path, contents));
    QVERIFY(!HistoryFile(m_path, known).read().problem.isEmpty());
    QCOMPARE(contentsOf(m_path + QStringLiteral(".damaged")), contents);
    QCOMPARE(contentsOf(m_path + QStringLiteral(".damaged-2")), contents);
}

void TestHistoryFile::twoProcessesKeepEachOthersPlaces()
{
    // Each write is a process of its own, alternately, as two copies of
    // the program saving in turn.
    const QList<QStringList> writes = {
        {kA, QStringLiteral("100")},
        {kB, QStringLiteral("200")},
        {kA, QStringLiteral("150")},
        {kC, QStringLiteral("watched")},
    };
    for (const QStringList &write : writes) {
        QProcess writer;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TST_HISTORY_WRITE"), m_path);
        writer.setProcessEnvironment(environment);
        writer.start(QCoreApplication::applicationFilePath(), write);
        QVERIFY(writer.waitForFinished(30000));
        QCOMPARE(writer.exitCode(), 0);
    }
    const HistoryFile::Read read = HistoryFile(m_path, known).read();
    QCOMPARE(read.places.at(kA).position.value_or(-1), 150.0);
    QCOMPARE(read.places.at(kB).position.value_or(-1), 200.0);
    QVERIFY(read.places.at(kC).watched);
}

void TestHistoryFile::unwritableFolderIsTriedAgain()
{
    // The program's folder cannot be made: a file holds its name (as a
    // read-only home would refuse it, for any user, root included).
    const QString folder = QFileInfo(m_path).absolutePath();
    QVERIFY(QDir().mkpath(QFileInfo(folder).absolutePath()));
    QVERIFY(writeFile(folder, "not a folder"));
    HistoryFile file(m_path, known);
    QVERIFY(!file.write({{kA, at(100)}}).isEmpty());
    // Writable again: the next save goes through.
    QVERIFY(QFile::remove(folder));
    QCOMPARE(file.write({{kA, at(110)}}), QString());
    QCOMPARE(HistoryFile(m_path, known).read().places.at(kA).position.value_or(-1), 110.0);
}

void TestHistoryFile::clearForgetsEverything()
{
    HistoryFile file(m_path, known);
    QCOMPARE(file.write({{kA, at(100)}, {kB, watched()}}), QString());
    QCOMPARE(file.clear(), QString());
    QCOMPARE(HistoryFile(m_path, known).read().places.size(), 0u);
}

namespace {

std::atomic<int> g_historyWarnings{0};

void countHistoryWarnings(QtMsgType type, const QMessageLogContext &context, const QString &)
{
    if (type == QtWarningMsg && qstrcmp(context.category, "tafsir.history") == 0)
        ++g_historyWarnings;
}

} // namespace

// A folder that cannot be written is said once, however many saves fail;
// what is written once it can be is what the store holds then: a place
// forgotten after a failed save stays forgotten.
void TestHistoryFile::storeTriesAgainWithWhatItHoldsNow()
{
    const QString folder = QFileInfo(m_path).absolutePath();
    QVERIFY(QDir().mkpath(QFileInfo(folder).absolutePath()));
    QVERIFY(writeFile(folder, "not a folder"));
    g_historyWarnings = 0;
    const QtMessageHandler previous = qInstallMessageHandler(countHistoryWarnings);
    {
        history::HistoryStore store(m_path, known);
        QTRY_VERIFY(store.isLoaded());
        store.note(kA, history::Verdict::Keep, 100);
        store.finish(); // fails
        store.forget(kA);
        store.finish();                    // fails too
        QCoreApplication::processEvents(); // the failed changes are taken back
        QVERIFY(QFile::remove(folder));
        store.note(kB, history::Verdict::Keep, 50);
        store.finish();
    }
    qInstallMessageHandler(previous);
    QCOMPARE(g_historyWarnings.load(), 1);
    const HistoryFile::Read read = HistoryFile(m_path, known).read();
    QCOMPARE(read.problem, QString());
    QVERIFY2(read.places.count(kA) == 0, "a forgotten place came back");
    QCOMPARE(read.places.at(kB).position.value_or(-1), 50.0);
}

// A place noted and saved before the file was read (a choice made at once)
// is in the book beside the file's own records once it is read.
void TestHistoryFile::storeKeepsWhatWasSavedBeforeTheRead()
{
    QCOMPARE(HistoryFile(m_path, known).write({{kA, at(100)}}), QString());
    history::HistoryStore store(m_path, known);
    // The read is handed back through the event loop, which has not run.
    QVERIFY(!store.isLoaded());
    store.note(kB, history::Verdict::Keep, 50);
    store.finish();
    QTRY_VERIFY(store.isLoaded());
    QCOMPARE(store.book().positionOf(kA).value_or(-1), 100.0);
    QCOMPARE(store.book().positionOf(kB).value_or(-1), 50.0);
}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (const QString path = qEnvironmentVariable("TST_HISTORY_WRITE"); !path.isEmpty())
        return writeOne(path, application.arguments().value(1), application.arguments().value(2));
    TestHistoryFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_history_file.moc"
