// The complete player: every container over http and https, the faults a
// stream meets (each a clear status, the next choice plays), the control bar,
// keys, mouse and context menu driving the real engine, and the properties
// the player starts with.

#include "common/closed_port.h"
#include "common/engine_property.h"
#include "common/player_host.h"
#include "https_media_server.h"
#include "media_server.h"
#include "player/translation.h"
#include "player/widgets/control_bar.h"
#include "player/widgets/player_actions.h"
#include "resources/layouts/episode_layouts.h"
#include "windows/episode/episode_list.h"
#include "windows/episode/episode_window.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <mpv/client.h>

using player::Fault;
using player::Status;
using testing::PlayerHost;

// Registers the enums so they can serve as QTest columns and QFETCH types.
Q_DECLARE_METATYPE(player::Status)
Q_DECLARE_METATYPE(player::Fault)
Q_DECLARE_METATYPE(MediaServer::Mode)

namespace {

// Milliseconds allowed for a start or a failure over the local servers.
constexpr int kStartTimeout = 20000;

// A button missing under the given object name fails the test, with that name as the message.
void clickButton(PlayerHost &host, const char *name)
{
    auto *button = host.player->findChild<QToolButton *>(name);
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class TestPlayback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Every test function and data row gets a fresh, shown player, so no state carries over from
    // the one before.
    void init();
    void cleanup();

    void startingProperties();
    void everyContainer_data();
    void everyContainer();
    void httpsWithTrustedCertificate();
    void faultsGiveAStatusAndTheNextChoicePlays_data();
    void faultsGiveAStatusAndTheNextChoicePlays();
    void untrustedCertificateIsRefused();
    void stallShowsBufferingAndKeepsTheWindowResponsive();
    void fiftyQuickChoicesEndWithTheLast();
    void aStopRightAfterAChoiceEndsIt();
    void controlBarDrivesTheEngine();
    void volumeAndMute();
    void keysAndWheel();
    void contextMenuOffersTheActions();
    void fullScreenAndBack();
    void playersStartAndEndTogether();

private:
    MediaServer m_server;
    HttpsMediaServer m_secureServer;
    std::unique_ptr<PlayerHost> m_host;
};

void TestPlayback::initTestCase()
{
    player::installTranslation();
    QVERIFY(m_server.start(QStringLiteral(TEST_MEDIA_DIR)));
    QVERIFY(m_secureServer.start(QStringLiteral(TEST_MEDIA_DIR)));
}

void TestPlayback::init()
{
    m_host = std::make_unique<PlayerHost>();
    QVERIFY(m_host->show());
}

void TestPlayback::cleanup()
{
    // The player is destroyed first, before the bundle and the server modes are reset.
    m_host.reset();
    player::Engine::setCertificateBundle(QStringLiteral("/etc/ssl/certs/ca-certificates.crt"));
    for (const QString file : {"clip.mp4", "clip.mkv", "clip.ogv"})
        m_server.setMode(file, MediaServer::Mode::Normal);
}

// The label is checked before any location is set, then again once playing. The starting volume of
// 50 must match the slider's position.
void TestPlayback::startingProperties()
{
    PlayerHost &host = *m_host;
    QCOMPARE(host.statusLabel(), QString("جاهز")); // Arabic from the first moment
    host.player->setUrl(m_server.url("clip.mp4"));
    QTRY_VERIFY_WITH_TIMEOUT(host.status() == Status::Playing, kStartTimeout);
    QCOMPARE(testing::engineProperty(host, "volume").toDouble(), 50.0);
    QCOMPARE(testing::engineProperty(host, "speed").toDouble(), 1.0);
    QCOMPARE(testing::engineProperty(host, "mute"), "no");
    QCOMPARE(testing::engineProperty(host, "loop-file"), "no");
    QCOMPARE(testing::engineProperty(host, "loop-playlist"), "no");
    QCOMPARE(testing::engineProperty(host, "fullscreen"), "no");
    QCOMPARE(testing::engineProperty(host, "video-unscaled"), "downscale-big"); // never enlarged
    QCOMPARE(testing::engineProperty(host, "keepaspect"), "yes");
    // Web-video extraction is off, and TLS certificates are verified from the start.
    QCOMPARE(testing::engineProperty(host, "ytdl"), "no");
    QCOMPARE(testing::engineProperty(host, "tls-verify"), "yes");
    QCOMPARE(host.player->findChild<QSlider *>("volumeSlider")->value(), 50);
    QVERIFY(!host.player->actions().mute->isChecked());
    QVERIFY(!host.player->actions().fullScreen->isChecked());
    QCOMPARE(host.statusLabel(), QString("قيد التشغيل"));
}

void TestPlayback::everyContainer_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("hasVideo");
    QTest::newRow("flv") << "clip.flv" << true;
    QTest::newRow("ogv") << "clip.ogv" << true;
    QTest::newRow("mkv") << "clip.mkv" << true;
    QTest::newRow("mp4") << "clip.mp4" << true;
    QTest::newRow("wmv") << "clip.wmv" << true;
    // The mp3 has no video track, so hasVideo must be false while it still plays.
    QTest::newRow("mp3") << "clip.mp3" << false;
}

void TestPlayback::everyContainer()
{
    QFETCH(QString, file);
    QFETCH(bool, hasVideo);
    PlayerHost &host = *m_host;
    host.player->setUrl(m_server.url(file));
    // More than one second of progress proves real playback. Duration must be within half a second
    // of the 8 s clip, and the title is the file name.
    QTRY_VERIFY_WITH_TIMEOUT(host.position() > 1.0, kStartTimeout);
    QCOMPARE(host.status(), Status::Playing);
    QCOMPARE(host.engine()->state().hasVideo, hasVideo);
    QCOMPARE(host.engine()->state().title, file);
    QVERIFY(qAbs(host.engine()->duration() - 8.0) < 0.5);
}

void TestPlayback::httpsWithTrustedCertificate()
{
    player::Engine::setCertificateBundle(HttpsMediaServer::certificateFile());
    PlayerHost &host = *m_host;
    const QString location = m_secureServer.url("clip.ogv");
    QVERIFY(location.startsWith("https://127.0.0.1:"));
    host.player->setUrl(location);
    QTRY_VERIFY_WITH_TIMEOUT(host.position() > 1.0, kStartTimeout);
    QCOMPARE(host.status(), Status::Playing);
}

void TestPlayback::faultsGiveAStatusAndTheNextChoicePlays_data()
{
    QTest::addColumn<QString>("location"); // %1: the server's address
    QTest::addColumn<MediaServer::Mode>("mode");
    QTest::addColumn<Status>("status");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("text");
    using M = MediaServer::Mode;
    // The mode applies only to clip.mkv (set below), so rows with other locations use Normal. The
    // "missing file" row asks the normal server for a file it lacks.
    QTest::newRow("404") << "%1/clip.mkv" << M::NotFound << Status::Failed << Fault::NotFound
                         << "الملف غير موجود على الخادم";
    QTest::newRow("missing file") << "%1/no-such-clip.mp4" << M::Normal << Status::Failed
                                  << Fault::NotFound << "الملف غير موجود على الخادم";
    QTest::newRow("garbage") << "%1/clip.mkv" << M::Garbage << Status::Failed
                             << Fault::UnsupportedMedia << "لا يمكن تشغيل هذا الملف";
    // A stream cut midway is not a fault: status EndedEarly with Fault None.
    QTest::newRow("closed midway") << "%1/clip.mkv" << M::CloseMidway << Status::EndedEarly
                                   << Fault::None << "انقطع البث قبل نهايته";
    QTest::newRow("refused") << QString("http://127.0.0.1:%1/clip.mp4").arg(testing::closedPort())
                             << M::Normal << Status::Failed << Fault::ConnectionRefused
                             << "رفض الخادم الاتصال";
    QTest::newRow("unknown host") << "http://no-such-host.invalid/clip.mp4" << M::Normal
                                  << Status::Failed << Fault::UnknownHost
                                  << "عنوان الخادم غير معروف";
}

void TestPlayback::faultsGiveAStatusAndTheNextChoicePlays()
{
    QFETCH(QString, location);
    QFETCH(MediaServer::Mode, mode);
    QFETCH(Status, status);
    QFETCH(Fault, fault);
    QFETCH(QString, text);
    PlayerHost &host = *m_host;
    m_server.setMode("clip.mkv", mode);
    const QString base = m_server.url({}).chopped(1);
    // The placeholder is filled only when present, since arg on a string without one would only
    // produce a warning.
    host.player->setUrl(location.contains("%1") ? location.arg(base) : location);

    QTRY_COMPARE_WITH_TIMEOUT(host.status(), status, kStartTimeout);
    QTRY_COMPARE(host.engine()->state().fault, fault);
    QCOMPARE(host.statusLabel(), text);
    // The window stays visible after a fault.
    QVERIFY(host.window.isVisible());

    // A good location right after the fault must play, and must clear the fault.
    host.player->setUrl(m_server.url("clip.mp4"));
    QTRY_VERIFY_WITH_TIMEOUT(host.position() > 1.0, kStartTimeout);
    QCOMPARE(host.status(), Status::Playing);
    QCOMPARE(host.engine()->state().fault, Fault::None);
}

void TestPlayback::untrustedCertificateIsRefused()
{
    // The system's trusted certificates do not include the test server's.
    PlayerHost &host = *m_host;
    host.player->setUrl(m_secureServer.url("clip.mp4"));
    QTRY_COMPARE_WITH_TIMEOUT(host.status(), Status::Failed, kStartTimeout);
    QTRY_COMPARE(host.engine()->state().fault, Fault::CertificateSelfSigned);
    QCOMPARE(host.statusLabel(), QString("شهادة الخادم موقَّعة ذاتيًا"));
    // The failure comes before any request for the file reaches the server.
    QVERIFY(!m_secureServer.requestedPaths().contains("clip.mp4")); // nothing was fetched
}

void TestPlayback::stallShowsBufferingAndKeepsTheWindowResponsive()
{
    PlayerHost &host = *m_host;
    m_server.setMode("clip.ogv", MediaServer::Mode::Stall);
    // The GUI thread goes on serving events while the stream stalls.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    // Ticks every 20 ms on the GUI thread while the stream stalls.
    ticker.start(20);
    host.player->setUrl(m_server.url("clip.ogv"));
    QTRY_VERIFY_WITH_TIMEOUT(
        host.status() == Status::Connecting || host.status() == Status::Buffering, kStartTimeout);
    // The stream stalls for good: a GUI thread held by it would never tick
    // again, whatever the machine's load.
    const int ticksAtStall = ticks;
    // 25 more ticks is about half a second of served events, with up to 20 s allowed on a loaded
    // machine.
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= ticksAtStall + 25, 20000);
    QVERIFY(host.status() == Status::Connecting || host.status() == Status::Buffering);
    // One prefix is shared by both waiting labels, since either status is accepted.
    QVERIFY(host.statusLabel().startsWith("جارٍ"));

    // Choosing another location leaves the stalled stream, and the new one plays.
    host.player->setUrl(m_server.url("clip.mp4"));
    QTRY_VERIFY_WITH_TIMEOUT(host.position() > 1.0, kStartTimeout);
    QCOMPARE(host.status(), Status::Playing);
}

void TestPlayback::fiftyQuickChoicesEndWithTheLast()
{
    PlayerHost &host = *m_host;
    const QStringList files{"clip.flv", "clip.ogv", "no-such-clip.mp4", "clip.wmv", "clip.mp3"};
    // 49 quick choices cycle through the five files, a missing one included, before the 50th.
    for (int i = 0; i < 49; ++i)
        host.player->setUrl(m_server.url(files[i % files.size()]));
    host.player->setUrl(m_server.url("clip.mkv"));
    QTRY_VERIFY_WITH_TIMEOUT(host.position() > 1.0, kStartTimeout);
    QCOMPARE(host.status(), Status::Playing);
    QCOMPARE(host.engine()->state().title, QString("clip.mkv"));
    // The core ends on the last location, not on any earlier choice that was still loading.
    QCOMPARE(host.engine()->openedLocation(), m_server.url("clip.mkv"));
}

// A stop that reaches the core together with the choice before it (media
// keys pressed twice fast) finds a load the core drops without a word: the
// player still stops, rather than connecting until its deadline.
void TestPlayback::aStopRightAfterAChoiceEndsIt()
{
    PlayerHost &host = *m_host;
    host.player->setUrl(m_server.url("clip.mp4"));
    QTRY_VERIFY_WITH_TIMEOUT(host.position() > 0.3, kStartTimeout);
    // The first round stops a choice that replaces a playing file, the
    // others one made from rest.
    for (int round = 0; round < 10; ++round) {
        // Even rounds choose clip.ogv and odd rounds clip.mkv; each choice is stopped at once.
        host.player->setUrl(m_server.url(round % 2 ? "clip.mkv" : "clip.ogv"));
        host.player->stop();
        // The 5 s limit is well under the start timeout, so a stop that waited out a connection
        // deadline would fail here.
        QTRY_COMPARE_WITH_TIMEOUT(host.status(), Status::Stopped, 5000);
        QTRY_VERIFY(host.player->isAtRest());
        QCOMPARE(host.statusLabel(), QString("متوقف"));
    }
    // The player goes on: the next choice plays.
    host.player->setUrl(m_server.url("clip.mp4"));
    QTRY_VERIFY_WITH_TIMEOUT(host.position() > 0.3, kStartTimeout);
    QCOMPARE(host.status(), Status::Playing);
}

void TestPlayback::controlBarDrivesTheEngine()
{
    PlayerHost &host = *m_host;
    host.player->setUrl(m_server.url("clip.mp4"));
    QTRY_VERIFY_WITH_TIMEOUT(host.position() > 0.5, kStartTimeout);

    clickButton(host, "playPauseButton");
    QTRY_COMPARE(host.status(), Status::Paused);
    QCOMPARE(host.statusLabel(), QString("متوقف مؤقتًا"));
    // The core itself is paused where the position stands.
    QCOMPARE(testing::engineProperty(host, "pause"), QString("yes"));
    // The core's own position is compared with the player's, within 0.3 s.
    const double pausedAt = testing::engineProperty(host, "time-pos").toDouble();
    QVERIFY2(qAbs(host.position() - pausedAt) < 0.3,
             qPrintable(QStringLiteral("%1 / %2").arg(host.position()).arg(pausedAt)));

    clickButton(host, "playPauseButton");
    QTRY_COMPARE(host.status(), Status::Playing);

    // The seek bar: a click on its groove moves the position.
    auto *seek = host.player->findChild<QSlider *>("seekSlider");
    // Waits until the slider's range has been set from the duration; for the 8 s clip it exceeds
    // 7000.
    QTRY_VERIFY(seek->maximum() > 7000);
    // Clicks three quarters along the groove, about 6 s into the clip.
    QTest::mouseClick(seek, Qt::LeftButton, {}, QPoint(seek->width() * 3 / 4, seek->height() / 2));
    QTRY_VERIFY(host.position() > pausedAt + 2.0);
    // The total time in the label is the clip's 8 seconds.
    QVERIFY2(host.player->findChild<QLabel *>("timeLabel")->text().endsWith(" / 0:08"),
             qPrintable(host.player->findChild<QLabel *>("timeLabel")->text()));

    clickButton(host, "seekBackButton");
    QTRY_VERIFY(host.position() < 2.0);

    clickButton(host, "stopButton");
    QTRY_COMPARE(host.status(), Status::Stopped);
    QCOMPARE(host.statusLabel(), QString("متوقف"));

    // After a stop, play restarts the last location without a new choice.
    clickButton(host, "playPauseButton"); // plays the same location again
    QTRY_VERIFY_WITH_TIMEOUT(host.position() > 0.5, kStartTimeout);
    QCOMPARE(host.status(), Status::Playing);

    // To the end: finished.
    QTest::keyClick(host.player, Qt::Key_Up);
    QTRY_COMPARE_WITH_TIMEOUT(host.status(), Status::Finished, kStartTimeout);
    QCOMPARE(host.statusLabel(), QString("انتهى"));
}

void TestPlayback::volumeAndMute()
{
    PlayerHost &host = *m_host;
    host.player->setUrl(m_server.url("clip.mp4"));
    QTRY_COMPARE_WITH_TIMEOUT(host.status(), Status::Playing, kStartTimeout);

    // The first click mutes; the core's mute property must follow the player's state.
    clickButton(host, "muteButton");
    QTRY_VERIFY(host.engine()->state().muted);
    QTRY_COMPARE(testing::engineProperty(host, "mute"), QString("yes"));
    clickButton(host, "muteButton");
    QTRY_VERIFY(!host.engine()->state().muted);

    auto *volume = host.player->findChild<QSlider *>("volumeSlider");
    // Clicks near the right end of the slider, which raises the volume above 50. The core's volume
    // must then equal the player's.
    QTest::mouseClick(volume, Qt::LeftButton, {},
                      QPoint(volume->width() - 2, volume->height() / 2));
    QTRY_VERIFY(host.engine()->state().volume > 50);
    QTRY_COMPARE(testing::engineProperty(host, "volume").toDouble(),
                 double(host.engine()->state().volume));
}

void TestPlayback::keysAndWheel()
{
    PlayerHost &host = *m_host;
    host.player->setUrl(m_server.url("clip.ogv"));
    QTRY_VERIFY_WITH_TIMEOUT(host.position() > 0.5, kStartTimeout);

    QTest::keyClick(host.player, Qt::Key_Space);
    QTRY_COMPARE(host.status(), Status::Paused);
    // Right seeks forward past 5 s while paused; Left then brings the position back below 2.5 s.
    QTest::keyClick(host.player, Qt::Key_Right);
    QTRY_VERIFY(host.position() > 5.0);
    QTest::keyClick(host.player, Qt::Key_Left);
    QTRY_VERIFY(host.position() < 2.5);
    QTest::keyClick(host.player, Qt::Key_Space);
    QTRY_COMPARE(host.status(), Status::Playing);

    QTest::keyClick(host.player, Qt::Key_M);
    QTRY_VERIFY(host.engine()->state().muted);
    QTest::keyClick(host.player, Qt::Key_M);
    QTRY_VERIFY(!host.engine()->state().muted);

    // Worked from 50: key 0 raises the volume to 52, and two presses of 9 lower it to 48.
    QTest::keyClick(host.player, Qt::Key_0);
    QTRY_COMPARE(host.engine()->state().volume, 52);
    QTest::keyClick(host.player, Qt::Key_9);
    QTest::keyClick(host.player, Qt::Key_9);
    QTRY_COMPARE(host.engine()->state().volume, 48);

    // One wheel notch up over the video.
    const QPoint atVideo(100, 100);
    // One notch is DefaultDeltasPerStep of vertical angle delta; the position is given both
    // locally and globally. It raises the volume from 48 to 53.
    QWheelEvent wheel(atVideo, host.player->mapToGlobal(atVideo), {},
                      {0, QWheelEvent::DefaultDeltasPerStep}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(host.player, &wheel);
    QTRY_COMPARE(host.engine()->state().volume, 53);
}

void TestPlayback::contextMenuOffersTheActions()
{
    PlayerHost &host = *m_host;
    host.player->setUrl(m_server.url("clip.mp4"));
    QTRY_COMPARE_WITH_TIMEOUT(host.status(), Status::Playing, kStartTimeout);
    // The menu the player shows on a right click over the video (a real
    // one opens it in tst_player_view).
    const std::unique_ptr<QMenu> menu(host.player->actions().buildContextMenu(host.player));
    // Separators are skipped, and a submenu is listed by its menu's object name (speedMenu).
    QStringList offered;
    QAction *playPause = nullptr;
    for (QAction *a : menu->actions()) {
        if (!a->isSeparator())
            offered.append(a->menu() ? a->menu()->objectName() : a->objectName());
        if (a->objectName() == "playPauseAction")
            playPause = a;
    }
    QCOMPARE(offered,
             (QStringList{"playPauseAction", "stopAction", "seekBackAction", "seekForwardAction",
                          "previousEpisodeAction", "nextEpisodeAction", "playOnAction",
                          "startOverAction", "forgetPlaceAction", "keepEpisodeAction",
                          "keepAllEpisodesAction", "showKeptAction", "speedMenu", "muteAction",
                          "fullScreenAction"}));
    QVERIFY(playPause && playPause->isEnabled());
    // Triggering the action must pause the real engine, just as choosing it would.
    playPause->trigger(); // as a click on it does
    QTRY_COMPARE(host.status(), Status::Paused);
}

void TestPlayback::fullScreenAndBack()
{
    // The window is built from the first episode layout.
    const auto &layout = layout::kEpisodeLayouts[0];
    windows::EpisodeWindow window(layout);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The normal size and player geometry are recorded before full screen, so the return can be
    // compared exactly.
    const QSize normalSize = window.size();
    const QRect playerGeometry = window.player()->geometry();
    window.player()->setUrl(m_server.url("clip.mp4"));
    QTRY_COMPARE_WITH_TIMEOUT(window.player()->engine()->status(), Status::Playing, kStartTimeout);

    QTest::mouseClick(window.player()->findChild<QToolButton *>("fullScreenButton"),
                      Qt::LeftButton);
    QTRY_VERIFY(window.isFullScreen());
    QTRY_VERIFY(window.player()->width() > playerGeometry.width());
    QVERIFY(window.player()->actions().fullScreen->isChecked());
    // The episode list is hidden in full screen and shown again afterwards.
    QVERIFY(!window.list()->isVisible());

    QTest::keyClick(window.player(), Qt::Key_Escape);
    QTRY_VERIFY(!window.isFullScreen());
    // Shown again once the window manager has let the window go.
    QTRY_VERIFY(window.isVisible());
    QTRY_COMPARE(window.size(), normalSize);
    QCOMPARE(window.player()->geometry(), playerGeometry);
    QVERIFY(window.list()->isVisible());
    QVERIFY(!window.player()->actions().fullScreen->isChecked());

    // f and a double-click on the video do the same.
    QTest::keyClick(window.player(), Qt::Key_F);
    QTRY_VERIFY(window.isFullScreen());
    // The double-click lands over the video, away from the control bar.
    QTest::mouseDClick(window.player(), Qt::LeftButton, {}, QPoint(100, 100));
    QTRY_VERIFY(!window.isFullScreen());
    // Playback goes on (a slow build may buffer a moment after the resizes).
    QTRY_COMPARE_WITH_TIMEOUT(window.player()->engine()->status(), Status::Playing, 10000);
}

// Several players in one process start, play and end at the same moments,
// round after round, on a machine without a sound server or device (as
// here): each core looks for a sound output on its own thread, and none may
// crash or hang the process while another starts or ends.
void TestPlayback::playersStartAndEndTogether()
{
    // Drops the per-test player, so only each round's three players exist.
    m_host.reset();
    for (int round = 0; round < 8; ++round) {
        std::vector<std::unique_ptr<PlayerHost>> hosts;
        for (int i = 0; i < 3; ++i) {
            hosts.push_back(std::make_unique<PlayerHost>());
            QVERIFY(hosts.back()->show());
            // The three players alternate clip.mp4, clip.mkv, clip.mp4.
            hosts.back()->player->setUrl(m_server.url(i % 2 ? "clip.mkv" : "clip.mp4"));
        }
        for (const auto &host : hosts)
            QTRY_VERIFY_WITH_TIMEOUT(host->position() > 0.3, kStartTimeout);
        // Destroys all three players together, so they end at the same moment.
        hosts.clear();
    }
}

// A full application object is needed for the real windows, keys and mouse.
QTEST_MAIN(TestPlayback)
#include "tst_playback.moc"
