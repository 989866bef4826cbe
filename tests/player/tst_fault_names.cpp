// Each player names its own fault. ffmpeg's log is process-wide and libmpv
// hands it to the first core only, so a window that is not the first to play
// must learn why its location failed from that location: every fault is met
// here in a second window, and several windows meet different faults at
// once. The naming itself is checked by tables.

#include "common/closed_port.h"
#include "common/player_host.h"
#include "https_media_server.h"
#include "media_server.h"
#include "player/network/network_faults.h"
#include "player/translation.h"

#include <QLabel>
#include <QTcpServer>
#include <QTest>

using player::Fault;
using player::Status;
using testing::PlayerHost;

Q_DECLARE_METATYPE(player::Fault)

namespace {

constexpr int kStartTimeout = 20000;

} // namespace

// Data-driven slots pair with the `_data` slot of the same name. Both servers live for the whole
// test case, and each test function resets what it changed on them in cleanup.
class TestFaultNames : public QObject
{
    Q_OBJECT

private slots:
    // Installs the translation before any window exists, so every status label is compared against
    // translated text. It then starts both servers over the test media directory; if either fails
    // to start, the whole case stops.
    void initTestCase();
    // Runs after every test function and every data row, so a fault set up for one row never
    // reaches the next.
    void cleanup();

    void httpStatus_data();
    void httpStatus();
    void certificateErrors_data();
    void certificateErrors();
    void networkErrors_data();
    void networkErrors();

    void namedInAWindowThatIsNotTheFirst_data();
    void namedInAWindowThatIsNotTheFirst();
    void threeWindowsThreeFaults();
    void anotherWindowsFaultStaysThere();

private:
    // Returns an empty pointer when the window cannot be shown or does not start playing in time,
    // so the caller's QVERIFY fails there.
    std::unique_ptr<PlayerHost> playingFirst();

    // Plain http server; the tests make clip.mkv, clip.ogv and clip.flv misbehave on it through an
    // error status or a mode.
    MediaServer m_server;
    // https server whose certificate is not in the system bundle, so it is self-signed unless a
    // test trusts its certificate file.
    HttpsMediaServer m_secureServer;
};

void TestFaultNames::initTestCase()
{
    player::installTranslation();
    QVERIFY(m_server.start(QStringLiteral(TEST_MEDIA_DIR)));
    QVERIFY(m_secureServer.start(QStringLiteral(TEST_MEDIA_DIR)));
}

void TestFaultNames::cleanup()
{
    // Puts back the system certificate bundle, undoing any trust a row gave the test server.
    player::Engine::setCertificateBundle(QStringLiteral("/etc/ssl/certs/ca-certificates.crt"));
    for (const QString file : {"clip.mkv", "clip.ogv", "clip.flv"}) {
        // A status of 0 means no forced error, so the file is served as it is.
        m_server.setErrorStatus(file, 0);
        m_server.setMode(file, MediaServer::Mode::Normal);
    }
}

// A window that plays first: its core is the one libmpv hands ffmpeg's log to.
std::unique_ptr<PlayerHost> TestFaultNames::playingFirst()
{
    auto first = std::make_unique<PlayerHost>();
    if (!first->show())
        return {};
    first->player->setUrl(m_server.url("clip.mp4"));
    // Waits for more than 0.3 s of playback, so this core has really opened its stream before any
    // second window exists.
    if (!QTest::qWaitFor([&first] { return first->position() > 0.3; }, kStartTimeout))
        return {};
    return first;
}

// 200 and 206 (partial content) are no fault. 401 joins 403 as Forbidden, 410 joins 404 as
// NotFound, and 416 counts as a network fault rather than a missing file.
void TestFaultNames::httpStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<Fault>("fault");
    QTest::newRow("200") << 200 << Fault::None;
    QTest::newRow("206") << 206 << Fault::None;
    QTest::newRow("401") << 401 << Fault::Forbidden;
    QTest::newRow("403") << 403 << Fault::Forbidden;
    QTest::newRow("404") << 404 << Fault::NotFound;
    QTest::newRow("410") << 410 << Fault::NotFound;
    QTest::newRow("416") << 416 << Fault::Network;
    QTest::newRow("500") << 500 << Fault::ServerError;
    QTest::newRow("503") << 503 << Fault::ServerError;
}

void TestFaultNames::httpStatus()
{
    QFETCH(int, status);
    QFETCH(Fault, fault);
    QCOMPARE(player::faultOfHttpStatus(status), fault);
}

// The last two rows fix the precedence when several errors arrive together. A wrong host outweighs
// self-signed, and expired outweighs self-signed. A certificate that is not yet valid is named as
// expired. An unknown issuer falls back to the general certificate fault.
void TestFaultNames::certificateErrors_data()
{
    using E = QSslError;
    // The column holds bare SslError enum values, not QSslError objects.
    QTest::addColumn<QList<QSslError::SslError>>("errors");
    QTest::addColumn<Fault>("fault");
    QTest::newRow("none") << QList<E::SslError>{} << Fault::None;
    QTest::newRow("expired") << QList{E::CertificateExpired} << Fault::CertificateExpired;
    QTest::newRow("not yet valid") << QList{E::CertificateNotYetValid} << Fault::CertificateExpired;
    QTest::newRow("wrong host") << QList{E::HostNameMismatch} << Fault::CertificateWrongHost;
    QTest::newRow("self-signed") << QList{E::SelfSignedCertificate} << Fault::CertificateSelfSigned;
    QTest::newRow("unknown issuer")
        << QList{E::UnableToGetLocalIssuerCertificate} << Fault::Certificate;
    QTest::newRow("self-signed for another host")
        << QList{E::SelfSignedCertificate, E::HostNameMismatch} << Fault::CertificateWrongHost;
    QTest::newRow("expired, self-signed")
        << QList{E::SelfSignedCertificate, E::CertificateExpired} << Fault::CertificateExpired;
}

void TestFaultNames::certificateErrors()
{
    QFETCH(QList<QSslError::SslError>, errors);
    QFETCH(Fault, fault);
    QCOMPARE(player::faultOfSslErrors(errors), fault);
}

// A failed TLS handshake is named as a certificate fault, while a timeout and a connection closed
// by the host fall under the general network fault.
void TestFaultNames::networkErrors_data()
{
    using N = QNetworkReply;
    QTest::addColumn<QNetworkReply::NetworkError>("error");
    QTest::addColumn<Fault>("fault");
    QTest::newRow("none") << N::NoError << Fault::None;
    QTest::newRow("host") << N::HostNotFoundError << Fault::UnknownHost;
    QTest::newRow("refused") << N::ConnectionRefusedError << Fault::ConnectionRefused;
    QTest::newRow("tls") << N::SslHandshakeFailedError << Fault::Certificate;
    QTest::newRow("timeout") << N::TimeoutError << Fault::Network;
    QTest::newRow("closed") << N::RemoteHostClosedError << Fault::Network;
}

void TestFaultNames::networkErrors()
{
    QFETCH(QNetworkReply::NetworkError, error);
    QFETCH(Fault, fault);
    QCOMPARE(player::faultOfNetworkError(error), fault);
}

void TestFaultNames::namedInAWindowThatIsNotTheFirst_data()
{
    // The test also replaces %3: the https server reached by the name localhost instead of its
    // address.
    QTest::addColumn<QString>("location"); // %1: the http server, %2: the https one
    QTest::addColumn<int>("httpStatus");   // answered for clip.mkv; 0: none
    // True installs the test server's certificate as the bundle, so the only error left is the
    // host name.
    QTest::addColumn<bool>("trustTestCertificate");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("text");
    QTest::newRow("403") << "%1/clip.mkv" << 403 << false << Fault::Forbidden
                         << "الخادم يمنع الوصول إلى الملف";
    QTest::newRow("404") << "%1/clip.mkv" << 404 << false << Fault::NotFound
                         << "الملف غير موجود على الخادم";
    QTest::newRow("410") << "%1/clip.mkv" << 410 << false << Fault::NotFound
                         << "الملف غير موجود على الخادم";
    QTest::newRow("500") << "%1/clip.mkv" << 500 << false << Fault::ServerError << "تعطّل الخادم";
    QTest::newRow("503") << "%1/clip.mkv" << 503 << false << Fault::ServerError << "تعطّل الخادم";
    // A name under .invalid never resolves, so the lookup itself fails.
    QTest::newRow("no such host") << "http://no-such-host.invalid/clip.mp4" << 0 << false
                                  << Fault::UnknownHost << "عنوان الخادم غير معروف";
    // closedPort gives a local port where nothing listens, so the connection is refused.
    QTest::newRow("refused") << QString("http://127.0.0.1:%1/clip.mp4").arg(testing::closedPort())
                             << 0 << false << Fault::ConnectionRefused << "رفض الخادم الاتصال";
    QTest::newRow("self-signed") << "%2/clip.mkv" << 0 << false << Fault::CertificateSelfSigned
                                 << "شهادة الخادم موقَّعة ذاتيًا";
    // The certificate is trusted here, but it is for 127.0.0.1.
    QTest::newRow("wrong host") << "%3/clip.mkv" << 0 << true << Fault::CertificateWrongHost
                                << "شهادة الخادم لعنوان آخر";
}

void TestFaultNames::namedInAWindowThatIsNotTheFirst()
{
    QFETCH(QString, location);
    QFETCH(int, httpStatus);
    QFETCH(bool, trustTestCertificate);
    QFETCH(Fault, fault);
    QFETCH(QString, text);
    // Set before any window of this row is made; cleanup restores the system bundle.
    if (trustTestCertificate)
        player::Engine::setCertificateBundle(HttpsMediaServer::certificateFile());
    const auto first = playingFirst();
    QVERIFY(first);
    // Set only after the first window plays clip.mp4, and only for clip.mkv, so the first window's
    // stream is untouched. Rows with 0 leave clip.mkv normal.
    m_server.setErrorStatus("clip.mkv", httpStatus);
    // The base url ends in a slash; chopping it lets "%1/clip.mkv" come out with a single slash.
    const QString http = m_server.url({}).chopped(1);
    const QString https = m_secureServer.url({}).chopped(1);
    QString byName = https;
    // Same server and certificate, but under a name the certificate was not made for.
    byName.replace("127.0.0.1", "localhost");
    // Locations with no placeholder, such as the unknown host, pass through unchanged.
    location.replace("%1", http).replace("%2", https).replace("%3", byName);

    PlayerHost second;
    QVERIFY(second.show());
    second.player->setUrl(location);
    // Status is awaited first; the fault is then polled on its own, since it may settle after the
    // status does.
    QTRY_COMPARE_WITH_TIMEOUT(second.status(), Status::Failed, kStartTimeout);
    QTRY_COMPARE(second.engine()->state().fault, fault);
    // The label must be the exact translated text for this fault, not a generic failure message.
    QCOMPARE(second.statusLabel(), text);
    // The first window knows nothing of it.
    QCOMPARE(first->status(), Status::Playing);
    QCOMPARE(first->engine()->state().fault, Fault::None);
}

// Three windows fail at once while a first one plays: a 404 on clip.mkv, a 503 on clip.ogv, and a
// self-signed certificate for clip.flv over https.
void TestFaultNames::threeWindowsThreeFaults()
{
    const auto first = playingFirst();
    QVERIFY(first);
    m_server.setErrorStatus("clip.mkv", 404);
    m_server.setErrorStatus("clip.ogv", 503);
    std::vector<std::unique_ptr<PlayerHost>> hosts;
    const QStringList locations{m_server.url("clip.mkv"), m_server.url("clip.ogv"),
                                m_secureServer.url("clip.flv")};
    // Creates exactly one window per location before any is given a location, so the choices can
    // be made together.
    while (hosts.size() < std::size_t(locations.size())) {
        hosts.push_back(std::make_unique<PlayerHost>());
        QVERIFY(hosts.back()->show());
    }
    // Chosen together: their failures and their probes overlap.
    for (std::size_t i = 0; i < hosts.size(); ++i)
        hosts[i]->player->setUrl(locations[int(i)]);
    // Index-matched to locations: the fault each window must end with.
    const Fault expected[] = {Fault::NotFound, Fault::ServerError, Fault::CertificateSelfSigned};
    for (std::size_t i = 0; i < hosts.size(); ++i) {
        QTRY_COMPARE_WITH_TIMEOUT(hosts[i]->status(), Status::Failed, kStartTimeout);
        QTRY_COMPARE(hosts[i]->engine()->state().fault, expected[i]);
    }
    // Nothing arrives later to rename them: each core has let go of its
    // file and reported itself idle, the last it says of a failed load.
    for (std::size_t i = 0; i < hosts.size(); ++i) {
        // Only once a window is at rest is its fault checked again, proving that later messages
        // from its core left the name alone.
        QTRY_VERIFY(hosts[i]->player->isAtRest());
        QCOMPARE(hosts[i]->engine()->state().fault, expected[i]);
    }
}

// What one window meets never names another's status: a window waiting on
// a silent server while another meets a certificate, a window playing a
// whole file while another's stream is cut.
void TestFaultNames::anotherWindowsFaultStaysThere()
{
    // This window is pointed at a server that accepts the connection but never answers, so it
    // keeps waiting while the other window fails.
    PlayerHost waiting;
    QVERIFY(waiting.show());
    QTcpServer silent;
    // Listening is enough for the connection to be accepted; nothing reads or replies on it.
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    waiting.player->setUrl(QStringLiteral("http://127.0.0.1:%1/clip.mp4").arg(silent.serverPort()));
    PlayerHost refused;
    QVERIFY(refused.show());
    // With the system bundle restored, the test server's certificate is untrusted here.
    refused.player->setUrl(m_secureServer.url("clip.mkv"));
    QTRY_COMPARE_WITH_TIMEOUT(refused.status(), Status::Failed, kStartTimeout);
    QTRY_COMPARE(refused.engine()->state().fault, Fault::CertificateSelfSigned);
    // The longer 30 s limit leaves room for the player's own waiting timeout to expire. That
    // timeout yields the general network fault, not the other window's certificate fault.
    QTRY_COMPARE_WITH_TIMEOUT(waiting.status(), Status::Failed, 30000); // its own timeout
    QCOMPARE(waiting.engine()->state().fault, Fault::Network);

    PlayerHost whole;
    QVERIFY(whole.show());
    // This window plays clip.mp3 to its end while the next window's stream is cut.
    whole.player->setUrl(m_server.url("clip.mp3"));
    QTRY_VERIFY_WITH_TIMEOUT(whole.position() > 0.3, kStartTimeout);
    // Only clip.mkv is cut, so the mp3 stream is untouched.
    m_server.setMode("clip.mkv", MediaServer::Mode::CloseMidway);
    PlayerHost cut;
    QVERIFY(cut.show());
    cut.player->setUrl(m_server.url("clip.mkv"));
    QTRY_COMPARE_WITH_TIMEOUT(cut.status(), Status::EndedEarly, kStartTimeout);
    // The whole file must still be reported as finished, not as ended early by the other window's
    // cut.
    QTRY_COMPARE_WITH_TIMEOUT(whole.status(), Status::Finished, kStartTimeout);
}

// A full application object is needed because the tests show real windows.
QTEST_MAIN(TestFaultNames)
#include "tst_fault_names.moc"
