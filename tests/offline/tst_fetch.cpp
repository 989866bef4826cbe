// The fetches of kept episodes against the test media server: a whole
// file, byte for byte; a cut continued with a range and its validator; a
// server that sends the whole file again, or a changed file, started over;
// a program killed in the middle continued by the next from its `.part`
// file; a full disk and an https → http redirect stopped and said; pause,
// resume, cancel and remove leaving no stray file; at most two at a time.

#include "app/fetch_module.h"
#include "https_media_server.h"
#include "media_server.h"
#include "offline/fetch_worker.h"
#include "offline/kept_database.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/mount.h>
#include <unistd.h>

using offline::FetchWorker;
using offline::KeepOrder;
using offline::KeptItem;
using offline::KeptItems;
using offline::KeptState;

namespace {

constexpr int kTimeout = 30000;
constexpr qint64 kFileBytes = 3 * 1024 * 1024 + 123;
// Set in the environment of the copy of this test that fetches and is
// killed: "URL|folder|database".
constexpr char kChildOrder[] = "TAFSIR_FETCH_CHILD";

QByteArray randomBytes(qint64 size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    for (qint64 i = size / 4 * 4; i < size; ++i)
        bytes[i] = char(generator.generate());
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file under `folder`, relative to it.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

// A worker as the program runs it, on this thread, and the lists it sent.
class Worker
{
public:
    Worker(const QString &folder, const QString &database)
        : m_worker(folder, database, app::transfersFromTheModule())
    {
        QObject::connect(&m_worker, &FetchWorker::items, &m_worker, [this](const KeptItems &items) {
            m_items = items;
            int fetching = 0;
            for (const KeptItem &item : items)
                fetching += item.state == KeptState::Fetching ? 1 : 0;
            m_mostAtOnce = qMax(m_mostAtOnce, fetching);
        });
        m_worker.begin();
    }

    FetchWorker &operator*() { return m_worker; }
    FetchWorker *operator->() { return &m_worker; }
    std::optional<KeptItem> item(const QString &location) const
    {
        for (const KeptItem &item : m_items) {
            if (item.location == location)
                return item;
        }
        return std::nullopt;
    }
    KeptState stateOf(const QString &location) const
    {
        const auto found = item(location);
        return found ? found->state : KeptState(-1);
    }
    bool has(const QString &location) const { return item(location).has_value(); }
    int mostAtOnce() const { return m_mostAtOnce; }
    int count() const { return int(m_items.size()); }

private:
    FetchWorker m_worker;
    KeptItems m_items;
    int m_mostAtOnce = 0;
};

// Counts the warnings that name a text, for what is said once.
class SaidLines
{
public:
    explicit SaidLines(QString text) : m_text(std::move(text))
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&SaidLines::handle);
    }
    ~SaidLines()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    int count() const { return m_count; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (s_current && type == QtWarningMsg && message.contains(s_current->m_text))
            ++s_current->m_count;
        if (s_current && s_current->m_previous)
            s_current->m_previous(type, context, message);
    }
    static inline SaidLines *s_current = nullptr;
    QString m_text;
    int m_count = 0;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

class TstFetch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keepsAWholeFile();
    void continuesAfterACut_data();
    void continuesAfterACut();
    void aChangedFileStartsOver();
    void aKilledProgramIsContinuedByTheNext();
    void refusesHttpsToHttp();
    void aFullDiskStopsAndSaysSo();
    void pauseResumeCancelAndRemoveLeaveNoStrayFile();
    void twoCopiesNeverTakeOneFetch();
    void aWebPageIsNotKept();
    void aLostListCostsNoFile();
    void aFileRenamedBeforeTheListSaidSoIsKept();

private:
    QString served(const QString &name) const { return m_root->filePath("served/" + name); }
    QString keptFolder() const { return m_root->filePath(QStringLiteral("kept")); }
    QString database() const { return m_root->filePath(QStringLiteral("state/viewer.db")); }
    QString kept(const QString &path) const { return keptFolder() + u'/' + path; }
    KeepOrder order(const QString &name, const QString &path) const
    {
        return {m_server.url(name), 20, 0, path};
    }

    std::unique_ptr<QTemporaryDir> m_root;
    MediaServer m_server;
    QByteArray m_bytes;
    QString m_mounted;
};

void TstFetch::initTestCase()
{
    m_bytes = randomBytes(kFileBytes, 42);
}

void TstFetch::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    QVERIFY(writeFile(served(QStringLiteral("lecture.bin")), m_bytes));
    QVERIFY(m_server.start(m_root->filePath(QStringLiteral("served"))));
    m_server.setBytesPerSecond(0);
}

void TstFetch::cleanup()
{
    m_server.stop();
    for (const QString &path : m_server.requestedPaths())
        m_server.setMode(path, MediaServer::Mode::Normal);
    m_server.clearRequests();
    if (!m_mounted.isEmpty())
        ::umount2(QFile::encodeName(m_mounted).constData(), MNT_DETACH);
    m_mounted.clear();
    m_root.reset();
}

void TstFetch::keepsAWholeFile()
{
    Worker worker(keptFolder(), database());
    const KeepOrder lecture =
        order(QStringLiteral("lecture.bin"), QStringLiteral("سورة الاسراء/17.bin"));
    worker->keep({lecture});
    QTRY_COMPARE_WITH_TIMEOUT(worker.stateOf(lecture.location), KeptState::Kept, kTimeout);
    QCOMPARE(readFile(kept(lecture.path)), m_bytes);
    QCOMPARE(filesUnder(keptFolder()), QStringList{lecture.path});
    QCOMPARE(worker.item(lecture.location)->total, kFileBytes);
    // One request, from the start.
    QCOMPARE(m_server.requests().size(), 1);
    QCOMPARE(m_server.requests().first().range, QByteArray());
    // Listed in the database for the next run.
    offline::KeptDatabase stored(database());
    QCOMPARE(stored.open(), QString());
    const auto rows = stored.read().value_or(QList<offline::KeptRow>());
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().state, KeptState::Kept);
    QCOMPARE(rows.first().total, kFileBytes);
}

void TstFetch::continuesAfterACut_data()
{
    QTest::addColumn<MediaServer::Mode>("mode");
    QTest::addColumn<bool>("etag");
    QTest::addColumn<bool>("startsOver");
    QTest::newRow("a range, with the ETag") << MediaServer::Mode::Normal << true << false;
    QTest::newRow("a range, with the date") << MediaServer::Mode::Normal << false << false;
    QTest::newRow("a server without ranges") << MediaServer::Mode::NoRanges << true << true;
}

// The connection is cut at 40 %: the fetch tries again by itself, asking
// for the rest with the validator of the first answer.
void TstFetch::continuesAfterACut()
{
    QFETCH(MediaServer::Mode, mode);
    QFETCH(bool, etag);
    QFETCH(bool, startsOver);
    const QString name = QStringLiteral("lecture.bin");
    const qint64 cut = kFileBytes * 4 / 10;
    m_server.setMode(name, mode);
    m_server.setEtagHidden(name, !etag);
    m_server.cutOnceAt(name, cut);
    SaidLines startedOver(QStringLiteral("again from its start"));
    Worker worker(keptFolder(), database());
    const KeepOrder lecture = order(name, QStringLiteral("w/17.bin"));
    worker->keep({lecture});
    QTRY_COMPARE_WITH_TIMEOUT(worker.stateOf(lecture.location), KeptState::Kept, kTimeout);
    QCOMPARE(readFile(kept(lecture.path)), m_bytes);
    QCOMPARE(filesUnder(keptFolder()), QStringList{lecture.path});

    const QList<MediaServer::Request> asked = m_server.requests();
    QCOMPARE(asked.size(), 2);
    // From what reached the disk before the cut: the last chunk the
    // connection held may be lost with it.
    QVERIFY2(asked[1].range.startsWith("bytes=") && asked[1].range.endsWith('-'), asked[1].range);
    const qint64 from = asked[1].range.mid(6).chopped(1).toLongLong();
    QVERIFY2(from > 0 && from <= cut, asked[1].range);
    // The validator the first answer gave: a strong tag, else the date.
    QCOMPARE(asked[1].ifRange.startsWith('"'), etag);
    QVERIFY(!asked[1].ifRange.isEmpty());
    QCOMPARE(startedOver.count(), startsOver ? 1 : 0);
}

// A `.part` file of an earlier run, kept against a file the server has
// changed since: the range is answered with the whole new file, and the
// kept file is the new one.
void TstFetch::aChangedFileStartsOver()
{
    const QByteArray old = randomBytes(kFileBytes + 5000, 7);
    const qint64 reached = kFileBytes / 3;
    const KeepOrder lecture = order(QStringLiteral("lecture.bin"), QStringLiteral("w/17.bin"));
    QVERIFY(writeFile(kept(lecture.path) + QStringLiteral(".part"), old.left(reached)));
    {
        offline::KeptDatabase stored(database());
        QCOMPARE(stored.open(), QString());
        offline::KeptRow row{lecture.location,
                             lecture.window,
                             lecture.index,
                             lecture.path,
                             KeptState::Waiting,
                             old.size(),
                             QStringLiteral("\"an-old-tag\""),
                             1,
                             {}};
        QCOMPARE(stored.put(row), QString());
    }
    Worker worker(keptFolder(), database());
    QTRY_COMPARE_WITH_TIMEOUT(worker.stateOf(lecture.location), KeptState::Kept, kTimeout);
    QCOMPARE(readFile(kept(lecture.path)), m_bytes);
    const QList<MediaServer::Request> asked = m_server.requests();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].range, "bytes=" + QByteArray::number(reached) + '-');
    QCOMPARE(asked[0].ifRange, QByteArray("\"an-old-tag\""));
}

// A program killed while it fetches: the next takes the fetch up from the
// list in the database, asking for what its `.part` file lacks.
void TstFetch::aKilledProgramIsContinuedByTheNext()
{
    const KeepOrder lecture = order(QStringLiteral("lecture.bin"), QStringLiteral("w/17.bin"));
    const QString part = kept(lecture.path) + QStringLiteral(".part");
    m_server.setBytesPerSecond(400 * 1024);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildOrder),
                       QStringList{lecture.location, keptFolder(), database()}.join(u'|'));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(part).size() > kFileBytes / 4, kTimeout);
    QCOMPARE(::kill(pid_t(child.processId()), SIGKILL), 0);
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    const qint64 reached = QFileInfo(part).size();
    QVERIFY(reached > 0 && reached < kFileBytes);

    m_server.setBytesPerSecond(0);
    m_server.clearRequests();
    Worker next(keptFolder(), database());
    QTRY_COMPARE_WITH_TIMEOUT(next.stateOf(lecture.location), KeptState::Kept, kTimeout);
    QCOMPARE(readFile(kept(lecture.path)), m_bytes);
    const QList<MediaServer::Request> asked = m_server.requests();
    QVERIFY(!asked.isEmpty());
    QCOMPARE(asked[0].range, "bytes=" + QByteArray::number(reached) + '-');
}

// An https location that redirects to plain http is not followed: the
// fetch stops and says why, and the http server hears nothing.
void TstFetch::refusesHttpsToHttp()
{
    HttpsMediaServer secure;
    QVERIFY(secure.start(m_root->filePath(QStringLiteral("served"))));
    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    trusting.addCaCertificates(HttpsMediaServer::certificateFile());
    QSslConfiguration::setDefaultConfiguration(trusting);
    secure.setRedirect(QStringLiteral("lecture.bin"), m_server.url(QStringLiteral("lecture.bin")));

    Worker worker(keptFolder(), database());
    const KeepOrder lecture{secure.url(QStringLiteral("lecture.bin")), 20, 0,
                            QStringLiteral("w/17.bin")};
    worker->keep({lecture});
    QTRY_COMPARE_WITH_TIMEOUT(worker.stateOf(lecture.location), KeptState::Stopped, kTimeout);
    QVERIFY2(worker.item(lecture.location)->problem.contains(QStringLiteral("refused")),
             qPrintable(worker.item(lecture.location)->problem));
    QCOMPARE(secure.requests().size(), 1);
    QVERIFY(m_server.requests().isEmpty());
    QVERIFY(!QFileInfo::exists(kept(lecture.path)));
}

// A disk with no room: the fetch stops, keeps what it has, says so once;
// the list still answers.
void TstFetch::aFullDiskStopsAndSaysSo()
{
    if (::geteuid() != 0)
        QSKIP("mounting a small disk needs root");
    QVERIFY(QDir().mkpath(keptFolder()));
    QCOMPARE(::mount("tmpfs", QFile::encodeName(keptFolder()).constData(), "tmpfs", 0, "size=1m"),
             0);
    m_mounted = keptFolder();
    SaidLines said(QStringLiteral("no room left"));
    Worker worker(keptFolder(), database());
    const KeepOrder lecture = order(QStringLiteral("lecture.bin"), QStringLiteral("w/17.bin"));
    worker->keep({lecture});
    QTRY_COMPARE_WITH_TIMEOUT(worker.stateOf(lecture.location), KeptState::Stopped, kTimeout);
    QVERIFY2(worker.item(lecture.location)->problem.contains(QStringLiteral("no room left")),
             qPrintable(worker.item(lecture.location)->problem));
    QCOMPARE(said.count(), 1);
    // What arrived is kept for a resume once there is room.
    const qint64 part = QFileInfo(kept(lecture.path) + QStringLiteral(".part")).size();
    QVERIFY2(part > 0 && part <= 1024 * 1024, qPrintable(QString::number(part)));
    QVERIFY(!QFileInfo::exists(kept(lecture.path)));
    // The list goes on working: the stopped fetch can be removed.
    worker->remove(lecture.location);
    QTRY_VERIFY(!worker.has(lecture.location));
    QCOMPARE(filesUnder(keptFolder()), QStringList());
}

void TstFetch::pauseResumeCancelAndRemoveLeaveNoStrayFile()
{
    for (const QString &name : {QStringLiteral("b.bin"), QStringLiteral("c.bin")})
        QVERIFY(QFile::copy(served(QStringLiteral("lecture.bin")), served(name)));
    // Slow enough to be caught in the middle.
    m_server.setBytesPerSecond(256 * 1024);
    Worker worker(keptFolder(), database());
    const KeepOrder a = order(QStringLiteral("lecture.bin"), QStringLiteral("w/a.bin"));
    const KeepOrder b = order(QStringLiteral("b.bin"), QStringLiteral("w/b.bin"));
    const KeepOrder c = order(QStringLiteral("c.bin"), QStringLiteral("v/c.bin"));
    worker->keep({a, b, c});
    QTRY_COMPARE(worker.stateOf(a.location), KeptState::Fetching);
    QTRY_COMPARE(worker.stateOf(b.location), KeptState::Fetching);
    // Two at once; the third waits its turn.
    QCOMPARE(worker.stateOf(c.location), KeptState::Waiting);

    const QString partOfA = kept(a.path) + QStringLiteral(".part");
    QTRY_VERIFY(QFileInfo(partOfA).size() > 0);
    worker->pause(a.location);
    QTRY_COMPARE(worker.stateOf(a.location), KeptState::Paused);
    // Its turn goes to the third.
    QTRY_COMPARE(worker.stateOf(c.location), KeptState::Fetching);
    const qint64 pausedAt = QFileInfo(partOfA).size();
    QVERIFY(pausedAt > 0);

    // Cancelled in the middle: its `.part` file and its folder go.
    QTRY_VERIFY(QFileInfo(kept(c.path) + QStringLiteral(".part")).size() > 0);
    worker->remove(c.location);
    QTRY_VERIFY(!worker.has(c.location));
    QVERIFY(!QFileInfo::exists(kept(c.path) + QStringLiteral(".part")));
    QVERIFY(!QFileInfo::exists(keptFolder() + QStringLiteral("/v")));
    QCOMPARE(QFileInfo(partOfA).size(), pausedAt);

    m_server.setBytesPerSecond(0);
    m_server.clearRequests();
    worker->resume(a.location);
    QTRY_COMPARE_WITH_TIMEOUT(worker.stateOf(a.location), KeptState::Kept, kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(worker.stateOf(b.location), KeptState::Kept, kTimeout);
    QCOMPARE(readFile(kept(a.path)), m_bytes);
    bool continued = false;
    for (const MediaServer::Request &request : m_server.requests())
        continued |= request.path == QStringLiteral("lecture.bin") &&
                     request.range == "bytes=" + QByteArray::number(pausedAt) + '-';
    QVERIFY(continued);
    QCOMPARE(worker.mostAtOnce(), 2);
    QCOMPARE(filesUnder(keptFolder()), (QStringList{a.path, b.path}));

    worker->remove(a.location);
    worker->removeAll();
    QTRY_COMPARE(worker.count(), 0);
    QCOMPARE(filesUnder(keptFolder()), QStringList());
    QVERIFY(QDir(keptFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    offline::KeptDatabase stored(database());
    QCOMPARE(stored.open(), QString());
    QVERIFY(stored.read().value().isEmpty());
}

// Two copies of the program with one list: the second finds the fetch
// taken, waits, and the file is written by one alone.
void TstFetch::twoCopiesNeverTakeOneFetch()
{
    m_server.setBytesPerSecond(256 * 1024);
    Worker first(keptFolder(), database());
    const KeepOrder lecture = order(QStringLiteral("lecture.bin"), QStringLiteral("w/17.bin"));
    first->keep({lecture});
    QTRY_VERIFY(QFileInfo(kept(lecture.path) + QStringLiteral(".part")).size() > 0);

    Worker second(keptFolder(), database());
    QTRY_VERIFY(second.has(lecture.location));
    QTRY_COMPARE(second.item(lecture.location)->problem, QStringLiteral("fetched by another copy"));
    QCOMPARE(second.stateOf(lecture.location), KeptState::Waiting);
    QCOMPARE(m_server.requests().size(), 1);

    m_server.setBytesPerSecond(0);
    QTRY_COMPARE_WITH_TIMEOUT(first.stateOf(lecture.location), KeptState::Kept, kTimeout);
    QCOMPARE(readFile(kept(lecture.path)), m_bytes);
    // Its next try finds the file kept, and fetches nothing again.
    second->resume(lecture.location);
    QTRY_COMPARE(second.stateOf(lecture.location), KeptState::Kept);
    QCOMPARE(m_server.requests().size(), 1);
}

// A host that answers with a page (a portal, an error page with 200): the
// page is not kept as the episode.
void TstFetch::aWebPageIsNotKept()
{
    QVERIFY(writeFile(served(QStringLiteral("episode.html")), "<html>sign in</html>"));
    Worker worker(keptFolder(), database());
    const KeepOrder page = order(QStringLiteral("episode.html"), QStringLiteral("w/17.mp4"));
    worker->keep({page});
    QTRY_COMPARE_WITH_TIMEOUT(worker.stateOf(page.location), KeptState::Stopped, kTimeout);
    QVERIFY(worker.item(page.location)->problem.contains(QStringLiteral("web page")));
    QVERIFY(!QFileInfo::exists(kept(page.path)));
}

// A database made anew (its list lost with a damaged file): the `.part`
// files it listed are not taken for strays.
void TstFetch::aLostListCostsNoFile()
{
    const QString part = kept(QStringLiteral("w/17.bin.part"));
    QVERIFY(writeFile(part, m_bytes.left(1000)));
    {
        // The list is read as the worker begins.
        Worker worker(keptFolder(), database());
        QVERIFY(QFileInfo::exists(database()));
    }
    QVERIFY(QFileInfo::exists(part));
    // With the list there, a `.part` file of no episode in it goes.
    {
        Worker worker(keptFolder(), database());
        QTRY_VERIFY(!QFileInfo::exists(part));
    }
}

// Renamed into place, then the program ended before the list said kept:
// the next start takes the whole file as kept and fetches nothing.
void TstFetch::aFileRenamedBeforeTheListSaidSoIsKept()
{
    const KeepOrder lecture = order(QStringLiteral("lecture.bin"), QStringLiteral("w/17.bin"));
    QVERIFY(writeFile(kept(lecture.path), m_bytes));
    {
        offline::KeptDatabase stored(database());
        QCOMPARE(stored.open(), QString());
        QCOMPARE(stored.put(offline::KeptRow{lecture.location,
                                             lecture.window,
                                             lecture.index,
                                             lecture.path,
                                             KeptState::Waiting,
                                             kFileBytes,
                                             QStringLiteral("\"tag\""),
                                             1,
                                             {}}),
                 QString());
    }
    Worker worker(keptFolder(), database());
    QTRY_COMPARE(worker.stateOf(lecture.location), KeptState::Kept);
    QVERIFY(m_server.requests().isEmpty());
    QCOMPARE(readFile(kept(lecture.path)), m_bytes);
}

// The copy that is killed: fetches one location until it is.
static int runChild(const QString &order, int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList parts = order.split(u'|');
    FetchWorker worker(parts.value(1), parts.value(2), app::transfersFromTheModule());
    worker.begin();
    worker.keep({KeepOrder{parts.value(0), 20, 0, QStringLiteral("w/17.bin")}});
    return application.exec();
}

int main(int argc, char *argv[])
{
    if (const QString order = qEnvironmentVariable(kChildOrder); !order.isEmpty())
        return runChild(order, argc, argv);
    QCoreApplication application(argc, argv);
    TstFetch test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fetch.moc"
