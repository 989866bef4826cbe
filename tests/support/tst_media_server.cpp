// Checks MediaServer against the clients that will use it: Qt's own HTTP
// client for the protocol details and fault modes, and libmpv (ffmpeg's HTTP
// client) playing every generated media file.

#include "http_clients.h"
#include "media_server.h"
#include "mpv_session.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <clocale>
#include <memory>
#include <mpv/client.h>
#include <optional>

namespace {

// Drives MediaServer one test function at a time: init starts a fresh server on the media
// directory and a proxy-free QNetworkAccessManager, and cleanup drops both, so modes, pacing and
// the request record never carry over between tests. Tests reach the server either through fetch,
// which returns a Fetched summary of one reply, or through exchangeRaw, which writes several
// requests on one connection and parses the answers, told by a set which request positions were
// HEAD. Tests that date, hide the tag of or rewrite a file use ServedCopy, a temporary copy behind
// its own server, so the shared media directory is never changed. The mpv tests hand server URLs
// to MpvSession and read playback properties once time advances.
const QString mediaDir = QStringLiteral(TEST_MEDIA_DIR);

// Returns an empty array when the file cannot be opened; initTestCase checks every fixture's size
// first, so a missing file fails there rather than as a later byte mismatch.
QByteArray mediaBytes(const QString &name)
{
    QFile file(mediaDir + u'/' + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A modification time with milliseconds, and its HTTP date: a Thursday.
const QDateTime knownTime(QDate(2021, 3, 4), QTime(5, 6, 7, 89), Qt::UTC);
// The HTTP date drops the milliseconds of knownTime, so Last-Modified compares equal to it;
// etagFollowsTheFile depends on that, since a shift of one millisecond must change the ETag but
// not this date.
const QByteArray knownHttpDate = "Thu, 04 Mar 2021 05:06:07 GMT";

// Writes the bytes, then sets the modification time once nothing is left
// to flush, so that closing the file does not move it again.
bool writeFile(const QString &path, const QByteArray &bytes, const QDateTime &modified)
{
    // Each step short-circuits, so a failed open, a short write or a failed flush returns false
    // without touching the time; Truncate lets a test rewrite a copy in place with a different
    // length.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush() &&
           file.setFileTime(modified, QFileDevice::FileModificationTime);
}

// One request on a connection of its own, with extra header lines ("Name:
// value\r\n" each), which the server closes after answering. Status -1 when
// anything but exactly one response came back.
RawResponse requestOnce(quint16 port, const QByteArray &method, const QByteArray &path,
                        const QByteArray &headerLines = {})
{
    // Receives whatever the server sent after the last parsed response; any leftover means more
    // came back than one answer, and that counts as failure.
    QByteArray rest;
    const QList<RawResponse> responses =
        exchangeRaw(port,
                    method + ' ' + path + " HTTP/1.1\r\nHost: t\r\n" + headerLines +
                        "Connection: close\r\n\r\n",
                    method == "HEAD" ? QSet<int>{0} : QSet<int>{}, &rest);
    // For example, a HEAD answer that wrongly carried a body would leave bytes in rest, so the
    // caller sees status -1 and its status comparison fails.
    if (responses.size() != 1 || !rest.isEmpty())
        return {-1, {}, {}};
    return responses.first();
}

// A copy of clip.mp4 with a known modification time, served on its own, for
// tests that date or change the file.
struct ServedCopy
{
    // Declared before server, so the server is destroyed first and the directory, removed with
    // QTemporaryDir, outlives it.
    QTemporaryDir dir;
    MediaServer server;

    // The same path serves both the server and writeFile, so a rewrite in a test is what the next
    // request reads.
    QString path() const { return dir.filePath(QStringLiteral("clip.mp4")); }
    // Order matters: the directory must be valid and the file written with knownTime before the
    // server starts on it; the first failing step ends the chain with false.
    bool start(const QByteArray &bytes)
    {
        return dir.isValid() && writeFile(path(), bytes, knownTime) && server.start(dir.path());
    }
};

} // namespace

// Qt Test runs each private slot as a test function, calling init before and cleanup after every
// function and every data row; each _data slot supplies rows that the matching test reads with
// QFETCH.
class TstMediaServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void getServesExactBytes_data();
    void getServesExactBytes();
    void rangeRequests_data();
    void rangeRequests();
    void headSendsLengthWithoutBody();
    void keepAliveAnswersPipelinedRequestsInOrder();
    void notFoundMode();
    void pathsAreDecodedAndConfinedToRoot_data();
    void pathsAreDecodedAndConfinedToRoot();
    void concurrentConnections();
    void pacingLimitsRate();
    void garbageMode();
    void closeMidwayCutsAtMiddleOfFile_data();
    void closeMidwayCutsAtMiddleOfFile();
    void stallKeepsConnectionOpenWithoutBlocking();
    void validatorsNameTheFile_data();
    void validatorsNameTheFile();
    void etagFollowsTheFile_data();
    void etagFollowsTheFile();
    void ifRangeChoosesRangeOrWholeFile_data();
    void ifRangeChoosesRangeOrWholeFile();
    void noRangesSendsWholeFile_data();
    void noRangesSendsWholeFile();
    void cutOnceThenServedInFull_data();
    void cutOnceThenServedInFull();
    void redirects_data();
    void redirects();
    void requestsRecordRangeAndIfRange();

    void mpvPlays_data();
    void mpvPlays();
    void mpvReportsNotFound();

private:
    // Rebuilt for every test, so modes, redirects, cuts, pacing and recorded requests always start
    // empty.
    std::unique_ptr<MediaServer> m_server;
    // Also rebuilt per test, so no keep-alive connection cached by one test is reused in the next.
    std::unique_ptr<QNetworkAccessManager> m_nam;
};

// Runs once before any test function.
void TstMediaServer::initTestCase()
{
    // libmpv refuses to start under any other numeric locale, and the
    // application object may have set one from the environment.
    std::setlocale(LC_NUMERIC, "C");
    // ffmpeg honours http_proxy; the server is local.
    const QByteArray noProxy = qgetenv("no_proxy");
    if (!noProxy.contains("127.0.0.1"))
        qputenv("no_proxy", noProxy.isEmpty() ? "127.0.0.1" : noProxy + ",127.0.0.1");

    // Bounds every fixture above 32 KiB and below 1 MiB: offsets such as 20000 used by the cut
    // tests lie inside each file, and the paced download at 100 KiB per second takes at most about
    // ten seconds.
    for (const char *name :
         {"clip.mp4", "clip.flv", "clip.ogv", "clip.mkv", "clip.wmv", "clip.mp3"}) {
        const qint64 size = QFileInfo(mediaDir + u'/' + QLatin1String(name)).size();
        // The file name is the failure message, so the offending fixture is named.
        QVERIFY2(size > 32 * 1024 && size < 1024 * 1024, name);
    }
}

void TstMediaServer::init()
{
    m_server = std::make_unique<MediaServer>();
    QVERIFY(m_server->start(mediaDir));
    // Checked on its own, since every test builds URLs and raw connections from port().
    QVERIFY(m_server->port() != 0);
    m_nam = std::make_unique<QNetworkAccessManager>();
    m_nam->setProxy(QNetworkProxy::NoProxy);
}

void TstMediaServer::cleanup()
{
    // The manager goes first, so its connections close while the server still exists.
    m_nam.reset();
    m_server.reset();
}

// One row per fixture, each with the Content-Type its extension must produce.
void TstMediaServer::getServesExactBytes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("contentType");
    QTest::newRow("mp4") << "clip.mp4" << QByteArray("video/mp4");
    QTest::newRow("flv") << "clip.flv" << QByteArray("video/x-flv");
    QTest::newRow("ogv") << "clip.ogv" << QByteArray("video/ogg");
    QTest::newRow("mkv") << "clip.mkv" << QByteArray("video/x-matroska");
    QTest::newRow("wmv") << "clip.wmv" << QByteArray("video/x-ms-wmv");
    QTest::newRow("mp3") << "clip.mp3" << QByteArray("audio/mpeg");
}

void TstMediaServer::getServesExactBytes()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, contentType);
    const QByteArray expected = mediaBytes(name);

    // A plain GET with no Range header, so the whole file and status 200 are expected.
    const Fetched got = fetch(*m_nam, m_server->url(name));
    QVERIFY(got.finished);
    QCOMPARE(got.error, QNetworkReply::NoError);
    QCOMPARE(got.status, 200);
    QCOMPARE(got.contentType, contentType);
    // Content-Length must equal the fixture's size, not just the received body.
    QCOMPARE(got.contentLength, expected.size());
    QVERIFY(got.body == expected);
    // Exactly one entry, recorded without the leading slash, shows that the client needed a single
    // request.
    QCOMPARE(m_server->requestedPaths(), QStringList{name});
}

void TstMediaServer::rangeRequests_data()
{
    // first and last below zero count from the end: -1 is the last byte.
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("last");
    QTest::newRow("open-ended from 0, as ffmpeg opens")
        << QByteArray("bytes=0-") << 206 << 0LL << -1LL;
    QTest::newRow("open-ended, as ffmpeg seeks")
        << QByteArray("bytes=40000-") << 206 << 40000LL << -1LL;
    QTest::newRow("closed") << QByteArray("bytes=100-1099") << 206 << 100LL << 1099LL;
    QTest::newRow("one byte") << QByteArray("bytes=0-0") << 206 << 0LL << 0LL;
    QTest::newRow("suffix") << QByteArray("bytes=-500") << 206 << -500LL << -1LL;
    // The end is clamped to the last byte, so the response runs from 10 to size-1.
    QTest::newRow("end past the file") << QByteArray("bytes=10-999999999") << 206 << 10LL << -1LL;
    QTest::newRow("last byte") << QByteArray("bytes=-1") << 206 << -1LL << -1LL;
    // Ranges the server does not honour, a reversed one, several at once or another unit, all fall
    // back to the whole file with 200.
    QTest::newRow("reversed: ignored") << QByteArray("bytes=9-2") << 200 << 0LL << -1LL;
    QTest::newRow("several: whole file") << QByteArray("bytes=0-9,20-29") << 200 << 0LL << -1LL;
    QTest::newRow("other unit: ignored") << QByteArray("items=0-9") << 200 << 0LL << -1LL;
    QTest::newRow("past the end") << QByteArray("bytes=99999999-") << 416 << 0LL << -1LL;
}

void TstMediaServer::rangeRequests()
{
    QFETCH(QByteArray, range);
    QFETCH(int, status);
    QFETCH(qint64, first);
    QFETCH(qint64, last);
    const QByteArray file = mediaBytes(QStringLiteral("clip.mp4"));
    const qint64 size = file.size();
    // Turns negative table values into offsets: for a 50000-byte file, the suffix row becomes
    // first 49500 and last 49999, a 500-byte body.
    first = first < 0 ? size + first : first;
    last = last < 0 ? size + last : last;

    const Fetched got = fetch(*m_nam, m_server->url(QStringLiteral("clip.mp4")), range);
    QVERIFY(got.finished);
    QCOMPARE(got.status, status);
    if (status == 416) {
        QCOMPARE(got.contentRange, "bytes */" + QByteArray::number(size));
        QVERIFY(got.body.isEmpty());
        return;
    }
    QCOMPARE(got.error, QNetworkReply::NoError);
    // For 200 rows first is 0 and last size-1, so this length is the whole file.
    QCOMPARE(got.contentLength, last - first + 1);
    QCOMPARE(got.body.size(), last - first + 1);
    QVERIFY(got.body == file.mid(first, last - first + 1));
    // A 206 must carry the exact span and size; a 200 must carry no Content-Range at all, hence
    // the empty expectation.
    const QByteArray contentRange = status == 206 ? "bytes " + QByteArray::number(first) + '-' +
                                                        QByteArray::number(last) + '/' +
                                                        QByteArray::number(size)
                                                  : QByteArray();
    QCOMPARE(got.contentRange, contentRange);
}

void TstMediaServer::headSendsLengthWithoutBody()
{
    // The fourth argument makes fetch send HEAD.
    const Fetched got = fetch(*m_nam, m_server->url(QStringLiteral("clip.wmv")), {}, true);
    QVERIFY(got.finished);
    QCOMPARE(got.status, 200);
    // HEAD must announce the full size although no body follows.
    QCOMPARE(got.contentLength, mediaBytes(QStringLiteral("clip.wmv")).size());
    QVERIFY(got.body.isEmpty());
    // HEAD requests are recorded like GETs.
    QCOMPARE(m_server->requestedPaths(), QStringList{QStringLiteral("clip.wmv")});
}

void TstMediaServer::keepAliveAnswersPipelinedRequestsInOrder()
{
    // All four on one connection, sent at once. The HEAD answer must carry no
    // body, or every later response would be misread; the last request asks
    // for the connection to close, and the server must close it.
    const QByteArray requests = "GET /clip.mp3 HTTP/1.1\r\nHost: t\r\nRange: bytes=0-9\r\n\r\n"
                                "HEAD /clip.mp3 HTTP/1.1\r\nHost: t\r\n\r\n"
                                "GET /missing.mp3 HTTP/1.1\r\nHost: t\r\n\r\n"
                                "GET /clip.mp3 HTTP/1.1\r\nHost: t\r\nRange: bytes=-4\r\n"
                                "Connection: close\r\n\r\n";
    const QByteArray file = mediaBytes(QStringLiteral("clip.mp3"));
    QByteArray rest;
    // Position 1 is the HEAD request, so no body is read after its headers.
    const QList<RawResponse> responses = exchangeRaw(m_server->port(), requests, {1}, &rest);

    // A HEAD answer that carried a body would shift the parsing, so four correctly ordered
    // responses show its headers ended the message.
    QCOMPARE(responses.size(), 4);
    QCOMPARE(responses[0].status, 206);
    QCOMPARE(responses[0].body, file.left(10));
    QCOMPARE(responses[1].status, 200);
    QCOMPARE(responses[1].headers.value("content-length").toLongLong(), file.size());
    QCOMPARE(responses[2].status, 404);
    QCOMPARE(responses[3].status, 206);
    // The server echoes the close request, and the empty rest shows it sent nothing after the last
    // body.
    QCOMPARE(responses[3].headers.value("connection"), "close");
    QCOMPARE(responses[3].body, file.right(4));
    QVERIFY2(rest.isEmpty(), rest.left(100).constData());
    // The missing path is recorded too, in the order the requests arrived.
    const QStringList order = {"clip.mp3", "clip.mp3", "missing.mp3", "clip.mp3"};
    QCOMPARE(m_server->requestedPaths(), order);
}

void TstMediaServer::notFoundMode()
{
    // Counts the requested signal, emitted once per request.
    QSignalSpy requested(m_server.get(), &MediaServer::requested);
    // Set with a leading slash but cleared without one below; both forms must name the same file,
    // or the second fetch would still get 404.
    m_server->setMode(QStringLiteral("/clip.mkv"), MediaServer::Mode::NotFound);

    const Fetched missing = fetch(*m_nam, m_server->url(QStringLiteral("clip.mkv")));
    QCOMPARE(missing.status, 404);
    // Qt's client reports a 404 as ContentNotFoundError.
    QCOMPARE(missing.error, QNetworkReply::ContentNotFoundError);

    m_server->setMode(QStringLiteral("clip.mkv"), MediaServer::Mode::Normal);
    const Fetched present = fetch(*m_nam, m_server->url(QStringLiteral("clip.mkv")), "bytes=0-3");
    QCOMPARE(present.status, 206);
    QCOMPARE(present.body, mediaBytes(QStringLiteral("clip.mkv")).left(4));

    // Both requests, the refused one included, emit requested, with the path lacking its leading
    // slash.
    QCOMPARE(requested.size(), 2);
    QCOMPARE(requested.at(0).at(0).toString(), QStringLiteral("clip.mkv"));
}

void TstMediaServer::pathsAreDecodedAndConfinedToRoot_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("status");
    // The file lives at "dir with space/clip é+1.mp3" under the served root; é is percent-encoded
    // as UTF-8 and the plus is literal.
    QTest::newRow("encoded space, non-ASCII, plus")
        << QByteArray("/dir%20with%20space/clip%20%C3%A9+1.mp3") << 200;
    QTest::newRow("query ignored")
        << QByteArray("/dir%20with%20space/clip%20%C3%A9+1.mp3?x=1") << 200;
    QTest::newRow("absolute form")
        << QByteArray("http://t/dir%20with%20space/clip%20%C3%A9+1.mp3") << 200;
    // A plus in a path is kept as a plus, so this names a directory that does not exist.
    QTest::newRow("plus is not a space")
        << QByteArray("/dir+with+space/clip%20%C3%A9+1.mp3") << 404;
    // Directories, the root included, are not served.
    QTest::newRow("directory") << QByteArray("/dir%20with%20space") << 404;
    QTest::newRow("root") << QByteArray("/") << 404;
    // These rows would reach secret.txt, which sits one level above the served root, if the path
    // escaped it; each must get 404.
    QTest::newRow("parent") << QByteArray("/../secret.txt") << 404;
    QTest::newRow("encoded parent") << QByteArray("/%2E%2E%2Fsecret.txt") << 404;
    QTest::newRow("down then up past root")
        << QByteArray("/dir%20with%20space/../../secret.txt") << 404;
    // A target with neither a leading slash nor a scheme is rejected with 400 and a logged
    // warning.
    QTest::newRow("not a path") << QByteArray("secret.txt") << 400;
}

void TstMediaServer::pathsAreDecodedAndConfinedToRoot()
{
    QFETCH(QByteArray, target);
    QFETCH(int, status);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Served from the root subdirectory, so secret.txt lies just outside the tree.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("root/dir with space")));
    const QString name = QStringLiteral("dir with space/clip é+1.mp3");
    QVERIFY(QFile::copy(mediaDir + QStringLiteral("/clip.mp3"),
                        dir.filePath(QStringLiteral("root/") + name)));
    QFile secret(dir.filePath(QStringLiteral("secret.txt")));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("secret\n");
    secret.close();

    MediaServer server;
    QVERIFY(server.start(dir.filePath(QStringLiteral("root"))));
    // url() percent-encodes the space and the UTF-8 bytes of é and leaves the plus as it is.
    QCOMPARE(server.url(name),
             QStringLiteral("http://127.0.0.1:%1/dir%20with%20space/clip%20%C3%A9+1.mp3")
                 .arg(server.port()));

    // Declares the warning expected; Qt Test also fails the row if the warning is never logged.
    if (status == 400)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("malformed request")));
    QByteArray rest;
    const QList<RawResponse> responses = exchangeRaw(
        server.port(), "GET " + target + " HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n", {},
        &rest);
    QCOMPARE(responses.size(), 1);
    QCOMPARE(responses[0].status, status);
    if (status == 200) {
        QVERIFY(responses[0].body == mediaBytes(QStringLiteral("clip.mp3")));
        // The record holds the decoded path, not the target as sent.
        QCOMPARE(server.requestedPaths(), QStringList{name});
    }
    // Holds for every row, errors included: no response may contain the secret file's text.
    QVERIFY(!responses[0].body.contains("secret"));
}

void TstMediaServer::concurrentConnections()
{
    // Paced so that the requests overlap; QNetworkAccessManager opens up to
    // six connections to one host.
    m_server->setBytesPerSecond(400 * 1024);
    int mostOpen = 0;
    // Samples the open connection count each time a request arrives; the largest sample shows how
    // many overlapped.
    connect(m_server.get(), &MediaServer::requested, this,
            [&] { mostOpen = qMax(mostOpen, m_server->openConnectionCount()); });
    const QByteArray file = mediaBytes(QStringLiteral("clip.flv"));
    // Integer division leaves up to five trailing bytes unrequested: a 60005-byte file gives
    // slices of 10000 and skips bytes 60000 to 60004.
    const qint64 slice = file.size() / 6;
    std::vector<std::unique_ptr<QNetworkReply>> replies;
    for (qint64 i = 0; i < 6; ++i) {
        QNetworkRequest request{QUrl(m_server->url(QStringLiteral("clip.flv")))};
        request.setRawHeader("Range", "bytes=" + QByteArray::number(i * slice) + '-' +
                                          QByteArray::number((i + 1) * slice - 1));
        // The vector owns each reply, so all six are deleted at the end of the function, while the
        // manager still exists.
        replies.emplace_back(m_nam->get(request));
    }
    for (qint64 i = 0; i < 6; ++i) {
        QNetworkReply *reply = replies[size_t(i)].get();
        // Polls the event loop for up to ten seconds per reply, letting all six progress
        // meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QVERIFY(reply->readAll() == file.mid(i * slice, slice));
    }
    // At least four connections must have been open at the same moment; the sampled count is the
    // failure message.
    QVERIFY2(mostOpen >= 4, QByteArray::number(mostOpen).constData());
}

void TstMediaServer::pacingLimitsRate()
{
    const qint64 rate = 100 * 1024;
    m_server->setBytesPerSecond(rate);
    const QByteArray file = mediaBytes(QStringLiteral("clip.mp4"));
    QElapsedTimer clock;
    clock.start();
    const Fetched got = fetch(*m_nam, m_server->url(QStringLiteral("clip.mp4")));
    const qint64 elapsedMs = clock.elapsed();
    QVERIFY(got.body == file);
    // Only a lower bound: a busy machine may be slower, never faster. The
    // server allows a burst of a tenth of a second's worth.
    const qint64 leastMs = (file.size() - rate / 10) * 1000 / rate;
    // Accepts up to a tenth less than the computed time, 4410 ms in the example.
    QVERIFY2(elapsedMs >= leastMs * 9 / 10,
             qPrintable(QStringLiteral("%1 ms for %2 bytes").arg(elapsedMs).arg(file.size())));
}

void TstMediaServer::garbageMode()
{
    const QByteArray file = mediaBytes(QStringLiteral("clip.mp4"));
    m_server->setMode(QStringLiteral("clip.mp4"), MediaServer::Mode::Garbage);
    // nothing.mp4 does not exist, yet garbage mode still answers it.
    m_server->setMode(QStringLiteral("nothing.mp4"), MediaServer::Mode::Garbage);

    const Fetched whole = fetch(*m_nam, m_server->url(QStringLiteral("clip.mp4")));
    // Status, type and length match the real file; only the content differs.
    QCOMPARE(whole.status, 200);
    QCOMPARE(whole.contentType, "video/mp4");
    QCOMPARE(whole.contentLength, file.size());
    QCOMPARE(whole.body.size(), file.size());
    // Not the file, not even its first box, and not a constant fill.
    QVERIFY(whole.body.left(16) != file.left(16));
    // Rejects a constant fill: in a 40000-byte body, the first byte's value must occur fewer than
    // 2500 times.
    QVERIFY(whole.body.count(whole.body.at(0)) < whole.body.size() / 16);

    // A client that seeks gets the same garbage at the same offsets.
    const Fetched slice =
        fetch(*m_nam, m_server->url(QStringLiteral("clip.mp4")), "bytes=5000-5999");
    QCOMPARE(slice.status, 206);
    // Garbage depends on the offset alone, so a range returns the same bytes that the whole body
    // had there.
    QVERIFY(slice.body == whole.body.mid(5000, 1000));

    const Fetched invented = fetch(*m_nam, m_server->url(QStringLiteral("nothing.mp4")));
    QCOMPARE(invented.status, 200);
    // Without a file, the size comes from garbageBytesWithoutFile.
    QCOMPARE(invented.body.size(), MediaServer::garbageBytesWithoutFile);
}

void TstMediaServer::closeMidwayCutsAtMiddleOfFile_data()
{
    // Where the request starts, as a fraction of the file in quarters.
    QTest::addColumn<int>("startQuarter");
    QTest::newRow("from the start") << 0;
    QTest::newRow("from a quarter") << 1;
    QTest::newRow("past the middle") << 3;
}

void TstMediaServer::closeMidwayCutsAtMiddleOfFile()
{
    QFETCH(int, startQuarter);
    const QByteArray file = mediaBytes(QStringLiteral("clip.ogv"));
    // For a 40000-byte file: quarter 1 starts at 10000 and, cut at 20000, delivers 10000 bytes;
    // quarter 3 starts at 30000, and qMax turns the negative span into 0 bytes.
    const qint64 start = file.size() * startQuarter / 4;
    const qint64 middle = file.size() / 2;
    m_server->setMode(QStringLiteral("clip.ogv"), MediaServer::Mode::CloseMidway);

    const Fetched got = fetch(*m_nam, m_server->url(QStringLiteral("clip.ogv")),
                              "bytes=" + QByteArray::number(start) + '-');
    QVERIFY(got.finished);
    // What arrived is checked, not the reply's error: Qt's client now and
    // then reports a body cut short by the server as complete.
    QCOMPARE(got.contentLength, file.size() - start);
    const qint64 delivered = qMax<qint64>(0, middle - start);
    QCOMPARE(got.body.size(), delivered);
    QVERIFY(got.body == file.mid(start, delivered));
}

void TstMediaServer::stallKeepsConnectionOpenWithoutBlocking()
{
    // A timer on this thread counts the turns of the event loop: a server
    // that waited for the stalled connection would stop them for good, since
    // the stall never ends, however loaded or idle the machine.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    // Ticks every 20 ms, so 25 ticks take about half a second when the loop runs freely; the
    // 20-second limit below only bounds a slow machine.
    ticker.start(20);

    const QByteArray file = mediaBytes(QStringLiteral("clip.mkv"));
    m_server->setMode(QStringLiteral("clip.mkv"), MediaServer::Mode::Stall);
    std::unique_ptr<QNetworkReply> stalled(
        m_nam->get(QNetworkRequest(QUrl(m_server->url(QStringLiteral("clip.mkv"))))));
    // Waits until the client holds exactly stallBytes, the point where the stall begins.
    QTRY_COMPARE(stalled->bytesAvailable(), MediaServer::stallBytes);
    // The announced length is still the whole file.
    QCOMPARE(stalled->header(QNetworkRequest::ContentLengthHeader).toLongLong(), file.size());

    // The stalled connection must not hold up anyone else.
    const Fetched other = fetch(*m_nam, m_server->url(QStringLiteral("clip.mp3")));
    QVERIFY(other.body == mediaBytes(QStringLiteral("clip.mp3")));
    const int ticksAtStall = ticks;
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= ticksAtStall + 25, 20000);

    // After that time the stalled reply is still unfinished and has not received a single byte
    // more.
    QVERIFY(!stalled->isFinished());
    QCOMPARE(stalled->bytesAvailable(), MediaServer::stallBytes);
    QVERIFY(stalled->readAll() == file.left(MediaServer::stallBytes));
    QVERIFY(m_server->openConnectionCount() >= 1);

    // Once the client gives up, the server lets go of the connections too.
    stalled->abort();
    // Drops the manager's idle keep-alive connections, including the one used for clip.mp3, so the
    // server's count can reach zero.
    m_nam->clearConnectionCache();
    QTRY_COMPARE(m_server->openConnectionCount(), 0);
}

// Rows cover GET, a range, HEAD, NoRanges mode and a hidden tag; the date must be present in every
// row.
void TstMediaServer::validatorsNameTheFile_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<MediaServer::Mode>("mode");
    QTest::addColumn<bool>("etagHidden");
    QTest::addColumn<int>("status");
    using Mode = MediaServer::Mode;
    QTest::newRow("GET") << QByteArray("GET") << QByteArray() << Mode::Normal << false << 200;
    QTest::newRow("GET range") << QByteArray("GET") << QByteArray("bytes=100-199") << Mode::Normal
                               << false << 206;
    QTest::newRow("HEAD") << QByteArray("HEAD") << QByteArray() << Mode::Normal << false << 200;
    QTest::newRow("GET range, no ranges")
        << QByteArray("GET") << QByteArray("bytes=100-199") << Mode::NoRanges << false << 200;
    QTest::newRow("GET, tag hidden")
        << QByteArray("GET") << QByteArray() << Mode::Normal << true << 200;
    QTest::newRow("HEAD range, tag hidden")
        << QByteArray("HEAD") << QByteArray("bytes=0-9") << Mode::Normal << true << 206;
}

void TstMediaServer::validatorsNameTheFile()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, range);
    QFETCH(MediaServer::Mode, mode);
    QFETCH(bool, etagHidden);
    QFETCH(int, status);
    ServedCopy copy;
    QVERIFY(copy.start(mediaBytes(QStringLiteral("clip.mp4"))));
    // A plain GET before any mode is set supplies the ETag that every row's answer is compared
    // with.
    const RawResponse plain = requestOnce(copy.server.port(), "GET", "/clip.mp4");
    QCOMPARE(plain.status, 200);
    const QByteArray etag = plain.headers.value("etag");
    // Requires a strong tag: quoted, with no quotes or whitespace inside and no W/ prefix.
    QVERIFY2(QRegularExpression(QStringLiteral("^\"[^\"\\s]+\"$"))
                 .match(QString::fromLatin1(etag))
                 .hasMatch(),
             etag.constData());

    copy.server.setMode(QStringLiteral("clip.mp4"), mode);
    copy.server.setEtagHidden(QStringLiteral("clip.mp4"), etagHidden);
    const RawResponse got =
        requestOnce(copy.server.port(), method, "/clip.mp4",
                    range.isEmpty() ? QByteArray() : "Range: " + range + "\r\n");
    QCOMPARE(got.status, status);
    // ServedCopy set knownTime on the file, so every answer must carry exactly knownHttpDate.
    QCOMPARE(got.headers.value("last-modified"), knownHttpDate);
    // Hiding the tag removes only the ETag header; Last-Modified stays.
    QCOMPARE(got.headers.contains("etag"), !etagHidden);
    if (!etagHidden)
        QCOMPARE(got.headers.value("etag"), etag);
}

// The ETag must follow the size and the millisecond time, while Last-Modified changes only with
// whole seconds.
void TstMediaServer::etagFollowsTheFile_data()
{
    QTest::addColumn<int>("extraBytes");
    QTest::addColumn<int>("laterMs");
    QTest::addColumn<bool>("etagChanges");
    QTest::addColumn<bool>("dateChanges");
    QTest::newRow("same bytes, same time") << 0 << 0 << false << false;
    QTest::newRow("a byte more, same time") << 1 << 0 << true << false;
    QTest::newRow("a millisecond later") << 0 << 1 << true << false;
    QTest::newRow("a second later") << 0 << 1000 << true << true;
}

void TstMediaServer::etagFollowsTheFile()
{
    QFETCH(int, extraBytes);
    QFETCH(int, laterMs);
    QFETCH(bool, etagChanges);
    QFETCH(bool, dateChanges);
    const QByteArray original = mediaBytes(QStringLiteral("clip.mp4"));
    ServedCopy copy;
    QVERIFY(copy.start(original));
    // Tags taken before the rewrite.
    const RawResponse before = requestOnce(copy.server.port(), "HEAD", "/clip.mp4");
    QCOMPARE(before.status, 200);
    QVERIFY(!before.headers.value("etag").isEmpty());

    // Rewritten in place between two requests, as a test that changes the
    // file under a client does.
    const QByteArray rewritten = original + QByteArray(extraBytes, 'x');
    // With laterMs 0 and no extra bytes the file gets the same bytes and time, and neither
    // validator may change.
    QVERIFY(writeFile(copy.path(), rewritten, knownTime.addMSecs(laterMs)));
    const RawResponse after = requestOnce(copy.server.port(), "GET", "/clip.mp4");
    QCOMPARE(after.status, 200);
    QVERIFY(after.body == rewritten);
    // Compared as a boolean, so each row states only whether the value differs, not what it
    // becomes.
    QCOMPARE(after.headers.value("etag") != before.headers.value("etag"), etagChanges);
    QCOMPARE(after.headers.value("last-modified") != before.headers.value("last-modified"),
             dateChanges);
}

void TstMediaServer::ifRangeChoosesRangeOrWholeFile_data()
{
    // {etag} and {date} stand for the validators the server sent before any
    // change; last -1 is the end of the file.
    QTest::addColumn<QByteArray>("ifRange");
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<bool>("etagHidden");
    QTest::addColumn<bool>("fileChanges");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("last");
    // Open-ended from byte 1000; the rows vary only If-Range, the hidden tag and whether the file
    // changes.
    const QByteArray from = "bytes=1000-";
    // Without If-Range the range is served even after the file changed, taken from the new
    // content.
    QTest::newRow("no If-Range") << QByteArray() << from << false << true << 206 << 1000LL << -1LL;
    QTest::newRow("current tag") << QByteArray("{etag}") << from << false << false << 206 << 1000LL
                                 << -1LL;
    QTest::newRow("current date, closed range")
        << QByteArray("{date}") << QByteArray("bytes=1000-1999") << false << false << 206 << 1000LL
        << 1999LL;
    QTest::newRow("current date, tag hidden")
        << QByteArray("{date}") << from << true << false << 206 << 1000LL << -1LL;
    QTest::newRow("tag from before a change")
        << QByteArray("{etag}") << from << false << true << 200 << 0LL << -1LL;
    QTest::newRow("date from before a change")
        << QByteArray("{date}") << from << false << true << 200 << 0LL << -1LL;
    // If-Range needs a strong match, so a weak tag falls back to the whole file.
    QTest::newRow("weak form of the current tag")
        << QByteArray("W/{etag}") << from << false << false << 200 << 0LL << -1LL;
    QTest::newRow("other tag") << QByteArray("\"0-0\"") << from << false << false << 200 << 0LL
                               << -1LL;
    // A date must equal Last-Modified exactly; a second earlier does not match.
    QTest::newRow("a second earlier") << QByteArray("Thu, 04 Mar 2021 05:06:06 GMT") << from
                                      << false << false << 200 << 0LL << -1LL;
    // A server that sends no ETag does not accept one in If-Range either.
    QTest::newRow("current tag, tag hidden")
        << QByteArray("{etag}") << from << true << false << 200 << 0LL << -1LL;
    // A failed If-Range wins over the unsatisfiable range: the whole file with 200, not 416.
    QTest::newRow("other tag, range past the end")
        << QByteArray("\"0-0\"") << QByteArray("bytes=99999999-") << false << false << 200 << 0LL
        << -1LL;
}

void TstMediaServer::ifRangeChoosesRangeOrWholeFile()
{
    QFETCH(QByteArray, ifRange);
    QFETCH(QByteArray, range);
    QFETCH(bool, etagHidden);
    QFETCH(bool, fileChanges);
    QFETCH(int, status);
    QFETCH(qint64, first);
    QFETCH(qint64, last);
    const QByteArray original = mediaBytes(QStringLiteral("clip.mp4"));
    ServedCopy copy;
    QVERIFY(copy.start(original));
    const RawResponse head = requestOnce(copy.server.port(), "HEAD", "/clip.mp4");
    QCOMPARE(head.status, 200);
    // The placeholders are filled from a HEAD before any change, as a client would hold them.
    ifRange.replace("{etag}", head.headers.value("etag"));
    ifRange.replace("{date}", head.headers.value("last-modified"));

    // A different file of another size, a second newer: what a host serves
    // after the episode was replaced.
    QByteArray current = original;
    if (fileChanges) {
        // Reversed content with 8 bytes appended and a time one second later, so size, content,
        // tag and date all differ.
        std::reverse(current.begin(), current.end());
        current += "appended";
        QVERIFY(writeFile(copy.path(), current, knownTime.addSecs(1)));
    }
    copy.server.setEtagHidden(QStringLiteral("clip.mp4"), etagHidden);

    QByteArray headers = "Range: " + range + "\r\n";
    if (!ifRange.isEmpty())
        headers += "If-Range: " + ifRange + "\r\n";
    const RawResponse got = requestOnce(copy.server.port(), "GET", "/clip.mp4", headers);
    QCOMPARE(got.status, status);
    const qint64 size = current.size();
    // The span comes from the current size, so 200 rows expect the whole new file.
    last = last < 0 ? size - 1 : last;
    QCOMPARE(got.headers.value("content-length").toLongLong(), last - first + 1);
    QCOMPARE(got.body.size(), last - first + 1);
    QVERIFY(got.body == current.mid(first, last - first + 1));
    const QByteArray contentRange = status == 206 ? "bytes " + QByteArray::number(first) + '-' +
                                                        QByteArray::number(last) + '/' +
                                                        QByteArray::number(size)
                                                  : QByteArray();
    QCOMPARE(got.headers.value("content-range"), contentRange);
}

void TstMediaServer::noRangesSendsWholeFile_data()
{
    // {date} stands for the file's Last-Modified.
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("headerLines");
    QTest::newRow("open range") << QByteArray("GET") << QByteArray("Range: bytes=1000-\r\n");
    QTest::newRow("closed range") << QByteArray("GET") << QByteArray("Range: bytes=10-19\r\n");
    QTest::newRow("suffix") << QByteArray("GET") << QByteArray("Range: bytes=-10\r\n");
    QTest::newRow("past the end") << QByteArray("GET") << QByteArray("Range: bytes=99999999-\r\n");
    QTest::newRow("range with a matching If-Range")
        << QByteArray("GET") << QByteArray("Range: bytes=1000-\r\nIf-Range: {date}\r\n");
    QTest::newRow("HEAD with a range")
        << QByteArray("HEAD") << QByteArray("Range: bytes=10-19\r\n");
}

void TstMediaServer::noRangesSendsWholeFile()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, headerLines);
    const QByteArray file = mediaBytes(QStringLiteral("clip.mp4"));
    // Supplies the real Last-Modified for the {date} placeholder.
    const RawResponse head = requestOnce(m_server->port(), "HEAD", "/clip.mp4");
    headerLines.replace("{date}", head.headers.value("last-modified"));

    // The same request gets a range from a host that has them.
    const RawResponse normal = requestOnce(m_server->port(), method, "/clip.mp4", headerLines);
    QVERIFY2(normal.status == 206 || normal.status == 416,
             QByteArray::number(normal.status).constData());

    m_server->setMode(QStringLiteral("clip.mp4"), MediaServer::Mode::NoRanges);
    const RawResponse got = requestOnce(m_server->port(), method, "/clip.mp4", headerLines);
    QCOMPARE(got.status, 200);
    // The answer tells the client that ranges are not supported.
    QCOMPARE(got.headers.value("accept-ranges"), "none");
    QVERIFY(!got.headers.contains("content-range"));
    QCOMPARE(got.headers.value("content-length").toLongLong(), file.size());
    // HEAD gets the full length with an empty body.
    QVERIFY(got.body == (method == "HEAD" ? QByteArray() : file));
}

// A request is cut when its span contains byte 20000: it then delivers only the bytes before that
// offset.
void TstMediaServer::cutOnceThenServedInFull_data()
{
    // The span the first request asks for; last -1 is the end of the file.
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("last");
    QTest::addColumn<bool>("cuts");
    QTest::newRow("whole file") << QByteArray("GET") << QByteArray() << 0LL << -1LL << true;
    QTest::newRow("from before the offset")
        << QByteArray("GET") << QByteArray("bytes=5000-") << 5000LL << -1LL << true;
    QTest::newRow("from the offset")
        << QByteArray("GET") << QByteArray("bytes=20000-") << 20000LL << -1LL << true;
    // The span includes byte 20000 itself, so it is cut after byte 19999.
    QTest::newRow("through the offset's byte")
        << QByteArray("GET") << QByteArray("bytes=0-20000") << 0LL << 20000LL << true;
    QTest::newRow("ending just before the offset")
        << QByteArray("GET") << QByteArray("bytes=0-19999") << 0LL << 19999LL << false;
    QTest::newRow("starting past the offset")
        << QByteArray("GET") << QByteArray("bytes=20001-") << 20001LL << -1LL << false;
    // HEAD sends no body, so it leaves the cut armed.
    QTest::newRow("HEAD") << QByteArray("HEAD") << QByteArray() << 0LL << -1LL << false;
}

void TstMediaServer::cutOnceThenServedInFull()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, range);
    QFETCH(qint64, first);
    QFETCH(qint64, last);
    QFETCH(bool, cuts);
    const qint64 cutAt = 20000;
    const QByteArray file = mediaBytes(QStringLiteral("clip.mp4"));
    last = last < 0 ? file.size() - 1 : last;
    // Arms a single cut at offset 20000 for the next response that crosses it.
    m_server->cutOnceAt(QStringLiteral("clip.mp4"), cutAt);

    // Kept alive and followed by a second request on the same connection:
    // after a cut the server must have closed it, so that one goes unanswered.
    const QByteArray requests =
        method + " /clip.mp4 HTTP/1.1\r\nHost: t\r\n" +
        (range.isEmpty() ? QByteArray() : "Range: " + range + "\r\n") +
        "\r\nHEAD /clip.mp4 HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n";
    // Position 1 is always the trailing HEAD; position 0 is added when the first request is HEAD
    // too.
    QSet<int> headIndexes = {1};
    if (method == "HEAD")
        headIndexes.insert(0);
    QByteArray rest;
    const QList<RawResponse> responses =
        exchangeRaw(m_server->port(), requests, headIndexes, &rest);
    // A cut closes the connection, leaving the second request unanswered; otherwise both are
    // answered.
    QCOMPARE(responses.size(), cuts ? 1 : 2);
    QVERIFY2(rest.isEmpty(), rest.left(100).constData());
    const RawResponse &cutOrNot = responses.first();
    // The status is sent before the cut, so it reads 200 or 206 either way.
    QCOMPARE(cutOrNot.status, range.isEmpty() ? 200 : 206);
    // The headers announce the whole span either way.
    QCOMPARE(cutOrNot.headers.value("content-length").toLongLong(), last - first + 1);
    // Worked values: "from before the offset" delivers 20000 - 5000 = 15000 bytes; "ending just
    // before" delivers all 20000; HEAD delivers none.
    const qint64 delivered = method == "HEAD" ? 0 : cuts ? cutAt - first : last - first + 1;
    QCOMPARE(cutOrNot.body.size(), delivered);
    QVERIFY(cutOrNot.body == file.mid(first, delivered));

    // A request that was not cut leaves the cut for the next one that
    // crosses the offset; after the cut, the file comes whole.
    if (!cuts) {
        // The cut still armed applies here: Content-Length announces the whole file, but only the
        // first 20000 bytes arrive.
        const RawResponse cut = requestOnce(m_server->port(), "GET", "/clip.mp4");
        QCOMPARE(cut.status, 200);
        QCOMPARE(cut.headers.value("content-length").toLongLong(), file.size());
        QVERIFY(cut.body == file.left(cutAt));
    }
    // Two more GETs show the cut happens only once.
    for (int i = 0; i < 2; ++i) {
        const RawResponse whole = requestOnce(m_server->port(), "GET", "/clip.mp4");
        QCOMPARE(whole.status, 200);
        QVERIFY(whole.body == file);
    }
}

void TstMediaServer::redirects_data()
{
    // Status 0: setRedirect's default.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("target");
    QTest::newRow("default, GET") << 0 << QByteArray("GET")
                                  << QStringLiteral("http://127.0.0.1:1/other.mp4");
    QTest::newRow("301 GET") << 301 << QByteArray("GET")
                             << QStringLiteral("https://example.invalid/a%20b.mp4?x=1");
    QTest::newRow("302 HEAD") << 302 << QByteArray("HEAD")
                              << QStringLiteral("http://example.invalid/clip.mp4");
    // A relative target is passed through as given.
    QTest::newRow("303 GET") << 303 << QByteArray("GET") << QStringLiteral("/clip.mp3");
    QTest::newRow("307 HEAD") << 307 << QByteArray("HEAD")
                              << QStringLiteral("http://127.0.0.1:1/clip.mp4");
    QTest::newRow("308 GET") << 308 << QByteArray("GET")
                             << QStringLiteral("http://127.0.0.1:1/clip.mp4");
}

void TstMediaServer::redirects()
{
    QFETCH(int, status);
    QFETCH(QByteArray, method);
    QFETCH(QString, target);
    // Called without a status, so the server's default, 302, is expected.
    if (status == 0) {
        m_server->setRedirect(QStringLiteral("clip.mp4"), target);
        status = 302;
    } else {
        m_server->setRedirect(QStringLiteral("clip.mp4"), target, status);
    }

    // The redirect's empty body must leave the connection fit for the next
    // request, for another path, which is served as usual.
    const QByteArray requests = method + " /clip.mp4 HTTP/1.1\r\nHost: t\r\n\r\n"
                                         "GET /clip.mp3 HTTP/1.1\r\nHost: t\r\n"
                                         "Connection: close\r\n\r\n";
    // Only a HEAD first request needs its body skipped; the GET for clip.mp3 always has one.
    QSet<int> headIndexes;
    if (method == "HEAD")
        headIndexes.insert(0);
    QByteArray rest;
    const QList<RawResponse> responses =
        exchangeRaw(m_server->port(), requests, headIndexes, &rest);
    QCOMPARE(responses.size(), 2);
    QVERIFY2(rest.isEmpty(), rest.left(100).constData());
    QCOMPARE(responses[0].status, status);
    // Location must equal the target's UTF-8 bytes, encoding and query unchanged.
    QCOMPARE(responses[0].headers.value("location"), target.toUtf8());
    QCOMPARE(responses[0].headers.value("content-length"), "0");
    QVERIFY(responses[0].body.isEmpty());
    // A redirect carries no ETag.
    QVERIFY(!responses[0].headers.contains("etag"));
    QCOMPARE(responses[1].status, 200);
    QVERIFY(responses[1].body == mediaBytes(QStringLiteral("clip.mp3")));

    // An empty target, here named with a leading slash, removes the redirect, so the file is
    // served again.
    m_server->setRedirect(QStringLiteral("/clip.mp4"), {});
    const RawResponse served = requestOnce(m_server->port(), "GET", "/clip.mp4");
    QCOMPARE(served.status, 200);
    QVERIFY(!served.headers.contains("location"));
    QVERIFY(served.body == mediaBytes(QStringLiteral("clip.mp4")));
}

void TstMediaServer::requestsRecordRangeAndIfRange()
{
    // The third request uses lower-case header names and puts If-Range before Range; both must
    // still be recorded.
    const QByteArray requests = "GET /clip.mp3 HTTP/1.1\r\nHost: t\r\nRange: bytes=100-\r\n"
                                "If-Range: \"1a-2b\"\r\n\r\n"
                                "HEAD /dir%20x/clip%C3%A9.mp3 HTTP/1.1\r\nHost: t\r\n\r\n"
                                "GET /clip.mp3 HTTP/1.1\r\nHost: t\r\n"
                                "if-range: Thu, 04 Mar 2021 05:06:07 GMT\r\n"
                                "range: bytes=-10\r\nConnection: close\r\n\r\n";
    QByteArray rest;
    // Position 1 is the HEAD request; three answers mean all three requests were handled.
    QCOMPARE(exchangeRaw(m_server->port(), requests, {1}, &rest).size(), 3);

    // Paths are recorded decoded and without the leading slash; Range and If-Range are kept
    // verbatim, and empty when absent.
    const QList<MediaServer::Request> expected = {
        {"GET", QStringLiteral("clip.mp3"), "bytes=100-", "\"1a-2b\""},
        {"HEAD", QStringLiteral("dir x/clipé.mp3"), {}, {}},
        {"GET", QStringLiteral("clip.mp3"), "bytes=-10", "Thu, 04 Mar 2021 05:06:07 GMT"},
    };
    const QList<MediaServer::Request> recorded = m_server->requests();
    QCOMPARE(recorded.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(recorded[i].method, expected[i].method);
        QCOMPARE(recorded[i].path, expected[i].path);
        QCOMPARE(recorded[i].range, expected[i].range);
        QCOMPARE(recorded[i].ifRange, expected[i].ifRange);
    }
    const QStringList paths = {"clip.mp3", "dir x/clipé.mp3", "clip.mp3"};
    QCOMPARE(m_server->requestedPaths(), paths);

    // One record: clearing either way empties both views, and it fills
    // again from the next request.
    m_server->clearRequests();
    QVERIFY(m_server->requestedPaths().isEmpty());
    QCOMPARE(requestOnce(m_server->port(), "HEAD", "/clip.mp4").status, 200);
    QCOMPARE(m_server->requests().size(), 1);
    QCOMPARE(m_server->requests().first().method, "HEAD");
    QCOMPARE(m_server->requestedPaths(), QStringList{QStringLiteral("clip.mp4")});
    // Clearing the path view empties the full record as well.
    m_server->clearRequestedPaths();
    QVERIFY(m_server->requests().isEmpty());
}

// Each row names the container and codecs of its fixture; only the mp3 has no video.
void TstMediaServer::mpvPlays_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("hasVideo");
    QTest::newRow("mp4 h264 aac") << "clip.mp4" << true;
    QTest::newRow("flv sorenson mp3") << "clip.flv" << true;
    QTest::newRow("ogv theora vorbis") << "clip.ogv" << true;
    QTest::newRow("mkv mpeg4 aac") << "clip.mkv" << true;
    QTest::newRow("wmv wmv2 wmav2") << "clip.wmv" << true;
    QTest::newRow("mp3") << "clip.mp3" << false;
}

void TstMediaServer::mpvPlays()
{
    QFETCH(QString, name);
    QFETCH(bool, hasVideo);
    MpvSession mpv;
    QVERIFY(mpv.isReady());
    // Loading proceeds in the background, so the checks below wait for playback.
    mpv.load(m_server->url(name));

    // Waits until playback passes one second or the file ends; mpv's log becomes the failure
    // message.
    QTRY_VERIFY2_WITH_TIMEOUT(mpv.timePos() > 1.0 || !mpv.endings().isEmpty(),
                              qPrintable(mpv.log()), 15000);
    // Any ending at this point means playback stopped before one second had played.
    QVERIFY2(mpv.endings().isEmpty(), qPrintable(mpv.log()));
    QVERIFY(m_server->requestedPaths().contains(name));
    QCOMPARE(mpv.intProperty("audio-params/samplerate"), 44100);
    // An audio-only file has no width or height, so intProperty must return no value for it.
    QCOMPARE(mpv.intProperty("width"), hasVideo ? std::optional<qint64>(320) : std::nullopt);
    QCOMPARE(mpv.intProperty("height"), hasVideo ? std::optional<qint64>(180) : std::nullopt);
    // The duration must lie within half a second of eight; a missing duration counts as 0 and
    // fails.
    QVERIFY(qAbs(mpv.doubleProperty("duration").value_or(0) - 8.0) < 0.5);
}

void TstMediaServer::mpvReportsNotFound()
{
    // Every request for clip.mp4 gets 404.
    m_server->setMode(QStringLiteral("clip.mp4"), MediaServer::Mode::NotFound);
    MpvSession mpv;
    QVERIFY(mpv.isReady());
    mpv.load(m_server->url(QStringLiteral("clip.mp4")));

    // Waits for mpv to report the end of the load.
    QTRY_VERIFY_WITH_TIMEOUT(!mpv.endings().isEmpty(), 15000);
    const QList<std::pair<int, int>> expected = {
        {MPV_END_FILE_REASON_ERROR, MPV_ERROR_LOADING_FAILED}};
    // Exactly one ending, as a loading error, not a normal end of file.
    QCOMPARE(mpv.endings(), expected);
    QVERIFY(m_server->requestedPaths().contains(QStringLiteral("clip.mp4")));
    // No playback time either: timePos must read -1.0.
    QCOMPARE(mpv.timePos(), -1.0);
}

// Creates a QCoreApplication without a GUI and runs every test slot.
QTEST_GUILESS_MAIN(TstMediaServer)
#include "tst_media_server.moc"
