// Where the viewer left off, through the application: an episode of the
// catalogue, chosen in its window, played to 40 s and left by quitting
// opens at 40 s in the next run, and says so; played to its end it is
// watched, and opens at its start; a process cut off loses no more than
// the last ten seconds, and one ended by a log-out loses nothing. The
// catalogue's http locations reach the media server on 127.0.0.1 as their
// proxy, the one stand-in for the internet; the state folder is the test's
// own.

#include "app/application.h"
#include "app/quit_signals.h"
#include "catalogue/catalogue.h"
#include "common/event_loop.h"
#include "common/gui_actions.h"
#include "common/held_once.h"
#include "history/history_file.h"
#include "history/history_store.h"
#include "media_server.h"
#include "player/engine.h"
#include "player/model/playback_state.h"
#include "player/widgets/player_actions.h"
#include "player/widgets/player_widget.h"
#include "resources/layouts/episode_layouts.h"
#include "windows/episode/episode_list.h"
#include "windows/episode/episode_window.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <csignal>
#include <cstdio>

using player::Status;

namespace {

constexpr int kStartTimeout = 20000;

// An episode whose location is plain http: a proxy can serve it.
struct Episode
{
    layout::WindowId window;
    int index = -1;
    QString location;
};

Episode firstHttpEpisode()
{
    for (const layout::EpisodeLayout &layout : layout::kEpisodeLayouts) {
        for (int i = 0; i < 200; ++i) {
            const auto location = catalogue::location(layout.id(), std::int16_t(i));
            if (location && location->substr(0, 7) == "http://")
                return {layout.id(), i, QString::fromLatin1(location->data(), location->size())};
        }
    }
    return {};
}

QString statusOf(player::PlayerWidget *player)
{
    auto *label = player->findChild<QLabel *>(QStringLiteral("statusLabel"));
    return label ? label->text() : QString();
}

// Waits for the chosen episode to play, takes it to `seconds` and waits
// until it plays on from there.
bool playFrom(player::Engine *engine, double seconds)
{
    if (!QTest::qWaitFor([engine] { return engine->status() == Status::Playing; }, kStartTimeout))
        return false;
    engine->seekTo(seconds);
    return QTest::qWaitFor([engine, seconds] { return engine->position() >= seconds + 0.5; },
                           kStartTimeout);
}

// Stops the player and waits until it holds nothing.
bool stopAndWait(player::PlayerWidget *player)
{
    player->stop();
    return QTest::qWaitFor([player] { return player->isAtRest(); }, 5000);
}

// Shows the episode's window and chooses the episode in its list.
windows::EpisodeWindow *choose(app::Application &application, const Episode &episode)
{
    auto *window =
        qobject_cast<windows::EpisodeWindow *>(application.registry().window(episode.window));
    if (!window)
        return nullptr;
    window->show();
    if (!QTest::qWaitForWindowExposed(window) ||
        !testing::chooseWithKeyboard(window->list(), episode.index))
        return nullptr;
    return window;
}

// The place of the one record in the file, read from the disk itself, not
// through a process's settings (which may hold an older copy); negative
// when none is there.
double placeOnDisk()
{
    QFile file(history::defaultFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return -1.0;
    static const QRegularExpression record(QStringLiteral("^[^=\\n]+=([0-9.]+)$"),
                                           QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = record.match(QString::fromUtf8(file.readAll()));
    return match.hasMatch() ? match.captured(1).toDouble() : -1.0;
}

// The environment variable that makes this executable the program under
// test instead of the test: it plays the first http episode from the place
// given, prints each position it reaches on a line, and ends as the
// program does, through its quit path on a signal.
constexpr char kPlayFrom[] = "TST_RESUME_PLAY_FROM";

int playAndReport(double from)
{
    app::prepareQtApplication();
    app::quitOnSignals(qApp);
    app::Application application;
    windows::EpisodeWindow *window = choose(application, firstHttpEpisode());
    if (!window)
        return 3;
    player::Engine *engine = window->player()->engine();
    bool sought = false;
    QObject::connect(engine, &player::Engine::stateChanged, engine,
                     [engine, from, &sought](const player::PlaybackState &state) {
                         if (state.status != Status::Playing)
                             return;
                         if (!sought) {
                             sought = true;
                             engine->seekTo(from);
                         } else if (state.position >= from) {
                             std::printf("at %.3f\n", state.position);
                             std::fflush(stdout);
                         }
                     });
    return QApplication::exec();
}

} // namespace

class TestResume : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void continuesWhereItWasLeft();
    void playedToItsEndIsWatched();
    void keptWhilePlaying();
    void aPlaceBeyondTheEndStartsAtTheStart();
    void playAfterAStopContinues();
    void forgettingWhilePlayingHolds();
    void anEndedProcessKeepsItsPlace_data();
    void anEndedProcessKeepsItsPlace();

private:
    windows::EpisodeWindow *choose(app::Application &application)
    {
        return ::choose(application, m_episode);
    }
    // Quits as Ctrl+Q does, and runs the event loop until the quit is done.
    bool quitWithCtrlQ(windows::EpisodeWindow *window);

    QTemporaryDir m_served;
    MediaServer m_server;
    Episode m_episode;
    QString m_stateHome;
};

void TestResume::initTestCase()
{
    app::prepareQtApplication();
    m_episode = firstHttpEpisode();
    QVERIFY(!m_episode.location.isEmpty());
    // The episode's path, under the served folder, is the lecture clip.
    const QString path = QUrl(m_episode.location.trimmed()).path(QUrl::FullyDecoded);
    const QString file = m_served.filePath(path.mid(1));
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    QVERIFY(QFile::link(QStringLiteral(TEST_MEDIA_DIR "/lecture.mp4"), file));
    QVERIFY(m_server.start(m_served.path()));
    qputenv("http_proxy", QStringLiteral("http://127.0.0.1:%1").arg(m_server.port()).toLatin1());
    qunsetenv("no_proxy");
}

void TestResume::init()
{
    // Each case starts with no places kept.
    m_stateHome = qEnvironmentVariable("XDG_STATE_HOME");
    QVERIFY(!m_stateHome.isEmpty()); // never the user's own
    QFile::remove(history::defaultFilePath());
}

bool TestResume::quitWithCtrlQ(windows::EpisodeWindow *window)
{
    QTimer::singleShot(0, window,
                       [window] { QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier); });
    return testing::execWithWatchdog(20000) == 0;
}

void TestResume::continuesWhereItWasLeft()
{
    {
        app::Application application;
        windows::EpisodeWindow *window = choose(application);
        QVERIFY(window);
        player::Engine *engine = window->player()->engine();
        QTRY_COMPARE_WITH_TIMEOUT(engine->status(), Status::Playing, kStartTimeout);
        QCOMPARE(engine->state().resumedFrom, 0.0); // nothing kept yet
        QVERIFY(playFrom(engine, 40));
        QVERIFY(quitWithCtrlQ(window));
    }
    {
        // The next run.
        app::Application application;
        windows::EpisodeWindow *window = choose(application);
        QVERIFY(window);
        player::Engine *engine = window->player()->engine();
        // Where it opens is where it is from the first moment.
        QVERIFY(qAbs(engine->state().resumedFrom - 40.5) < 1.0);
        QVERIFY(engine->position() >= 39.5);
        QTRY_COMPARE_WITH_TIMEOUT(engine->status(), Status::Playing, kStartTimeout);
        QVERIFY2(engine->position() >= 39.5 && engine->position() < 42.5,
                 qPrintable(QString::number(engine->position())));
        QVERIFY2(statusOf(window->player()).contains(QStringLiteral("متابعة من 0:40")),
                 qPrintable(statusOf(window->player())));
        // The list marks the episode as one left part way.
        QCOMPARE(window->list()->markOf(m_episode.index), windows::EntryMark::Started);

        // Home: from the start, and the status no longer says it continues.
        QTest::keyClick(window->player(), Qt::Key_Home);
        QTRY_VERIFY(engine->position() < 5);
        QCOMPARE(engine->state().resumedFrom, 0.0);
        QTRY_VERIFY(!statusOf(window->player()).contains(QStringLiteral("متابعة")));

        // The context menu's entry forgets the episode: no mark, no place.
        const std::unique_ptr<QMenu> menu(
            window->player()->actions().buildContextMenu(window->player()));
        QAction *forget = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->objectName() == QLatin1String("forgetPlaceAction"))
                forget = action;
        }
        QVERIFY(forget);
        QCOMPARE(forget->text(), QStringLiteral("نسيان موضع التوقف في هذه الحلقة"));
        QVERIFY(forget->isEnabled());
        forget->trigger();
        // Said on the status line for a few seconds.
        QTRY_VERIFY(statusOf(window->player()).contains(QStringLiteral("نُسي موضع التوقف")));
        QTRY_COMPARE(window->list()->markOf(m_episode.index), windows::EntryMark::None);
        QVERIFY(!application.places().store().book().positionOf(m_episode.location.trimmed()));
        QVERIFY(!forget->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(
            !statusOf(window->player()).contains(QStringLiteral("نُسي موضع التوقف")), 15000);
        QVERIFY(stopAndWait(window->player()));
    }
}

void TestResume::playedToItsEndIsWatched()
{
    app::Application application;
    windows::EpisodeWindow *window = choose(application);
    QVERIFY(window);
    player::Engine *engine = window->player()->engine();
    QTRY_COMPARE_WITH_TIMEOUT(engine->status(), Status::Playing, kStartTimeout);
    engine->seekTo(145);
    QTRY_COMPARE_WITH_TIMEOUT(engine->status(), Status::Finished, kStartTimeout);
    // Saved as it ended, and the next choice starts at the start.
    QTRY_VERIFY(application.places().store().book().isWatched(m_episode.location.trimmed()));
    QTRY_COMPARE(window->list()->markOf(m_episode.index), windows::EntryMark::Watched);
    QVERIFY(testing::chooseWithKeyboard(window->list(), m_episode.index));
    QCOMPARE(engine->state().resumedFrom, 0.0);
    QTRY_COMPARE_WITH_TIMEOUT(engine->status(), Status::Playing, kStartTimeout);
    QVERIFY(engine->position() < 5);
    QVERIFY(stopAndWait(window->player()));
    application.places().store().finish();
    const history::HistoryFile::Read read =
        history::HistoryFile(history::defaultFilePath(), [](const QString &) {
            return true;
        }).read();
    QVERIFY(read.places.at(m_episode.location.trimmed()).watched);
}

// A process cut off (kill -9, a power cut) loses no more than the last
// ten seconds: the place is on disk while the episode plays on.
void TestResume::keptWhilePlaying()
{
    app::Application application;
    windows::EpisodeWindow *window = choose(application);
    QVERIFY(window);
    player::Engine *engine = window->player()->engine();
    QVERIFY(playFrom(engine, 40));
    QTRY_VERIFY_WITH_TIMEOUT(placeOnDisk() >= 40.0, 15000);
    QCOMPARE(engine->status(), Status::Playing); // no pause, no stop, no quit
    QVERIFY(stopAndWait(window->player()));
}

// A place kept for a file that has since become shorter would end it at
// once, and mark it watched: it opens at its start instead.
void TestResume::aPlaceBeyondTheEndStartsAtTheStart()
{
    const QString location = m_episode.location.trimmed();
    QCOMPARE(history::HistoryFile(history::defaultFilePath(), [](const QString &) { return true; })
                 .write({{location, history::Place{1000.0, false}}}),
             QString());
    app::Application application;
    QTRY_VERIFY(application.places().store().isLoaded());
    windows::EpisodeWindow *window = choose(application);
    QVERIFY(window);
    player::Engine *engine = window->player()->engine();
    QTRY_COMPARE_WITH_TIMEOUT(engine->status(), Status::Playing, kStartTimeout);
    QTRY_VERIFY(engine->position() > 0.5);
    QVERIFY2(engine->position() < 10, qPrintable(QString::number(engine->position())));
    QCOMPARE(engine->state().resumedFrom, 0.0);
    QVERIFY2(!statusOf(window->player()).contains(QStringLiteral("متابعة")),
             qPrintable(statusOf(window->player())));
    QVERIFY(stopAndWait(window->player()));
    QVERIFY(!application.places().store().book().isWatched(location));
}

// Play after a stop (or a failure: the same path) opens the file again
// where it was left, not at its start, which would soon overwrite the place.
void TestResume::playAfterAStopContinues()
{
    app::Application application;
    windows::EpisodeWindow *window = choose(application);
    QVERIFY(window);
    player::Engine *engine = window->player()->engine();
    QVERIFY(playFrom(engine, 40));
    QVERIFY(stopAndWait(window->player()));
    window->player()->actions().playPause->trigger(); // as the button does
    QTRY_COMPARE_WITH_TIMEOUT(engine->status(), Status::Playing, kStartTimeout);
    QVERIFY2(engine->position() >= 39.5 && engine->position() < 45,
             qPrintable(QString::number(engine->position())));
    QVERIFY2(statusOf(window->player()).contains(QStringLiteral("متابعة من 0:4")),
             qPrintable(statusOf(window->player())));
    QVERIFY(stopAndWait(window->player()));
}

// Forgotten while it plays on past half a minute, the episode stays
// forgotten: what it reaches is not kept again until it is chosen again.
void TestResume::forgettingWhilePlayingHolds()
{
    app::Application application;
    windows::EpisodeWindow *window = choose(application);
    QVERIFY(window);
    player::Engine *engine = window->player()->engine();
    QVERIFY(playFrom(engine, 40));
    QTRY_COMPARE(window->list()->markOf(m_episode.index), windows::EntryMark::Started);
    window->player()->actions().forgetPlace->trigger();
    QTRY_COMPARE(window->list()->markOf(m_episode.index), windows::EntryMark::None);
    // Played on for a second and more: many positions told since.
    const double forgottenAt = engine->position();
    QTRY_VERIFY_WITH_TIMEOUT(engine->position() > forgottenAt + 1.5, kStartTimeout);
    history::HistoryStore &store = application.places().store();
    QVERIFY(!store.book().positionOf(m_episode.location.trimmed()));
    QCOMPARE(window->list()->markOf(m_episode.index), windows::EntryMark::None);
    QVERIFY(stopAndWait(window->player()));
    store.finish();
    QCOMPARE(placeOnDisk(), -1.0);
    // Chosen again, it is kept again.
    QVERIFY(testing::chooseWithKeyboard(window->list(), m_episode.index));
    QTRY_COMPARE_WITH_TIMEOUT(engine->status(), Status::Playing, kStartTimeout);
    engine->seekTo(40);
    QTRY_COMPARE(window->list()->markOf(m_episode.index), windows::EntryMark::Started);
    QVERIFY(stopAndWait(window->player()));
}

void TestResume::anEndedProcessKeepsItsPlace_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<double>("mayLose"); // seconds
    // Saved every ten seconds while it plays.
    QTest::newRow("killed (SIGKILL)") << int(SIGKILL) << 10.5;
    // Ends through the quit path, which saves.
    QTest::newRow("a log-out (SIGTERM)") << int(SIGTERM) << 1.0;
}

// The program in a process of its own, as a user runs it, plays on from
// 40 s; it is ended while it plays, past a save.
void TestResume::anEndedProcessKeepsItsPlace()
{
    QFETCH(int, signal);
    QFETCH(double, mayLose);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kPlayFrom), QStringLiteral("40"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    double reached = 0.0;
    QObject::connect(&program, &QProcess::readyReadStandardOutput, &program, [&] {
        while (program.canReadLine()) {
            const QByteArray line = program.readLine().trimmed();
            if (line.startsWith("at "))
                reached = line.mid(3).toDouble();
        }
    });
    program.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(program.waitForStarted());
    // A save while it plays, then more played since.
    QTRY_VERIFY_WITH_TIMEOUT(placeOnDisk() >= 40.0, 30000);
    // The program saves again every 10 s: what held once counts.
    testing::HeldOnce playedOn;
    QTRY_VERIFY_WITH_TIMEOUT(playedOn([&] { return reached >= placeOnDisk() + 2.0; }), 15000);
    const double lastHeard = reached;
    QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
    QVERIFY(program.waitForFinished(20000));
    if (signal == SIGKILL) {
        QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    } else {
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
    // Whole, readable, and no further back than the row allows.
    const history::HistoryFile::Read read =
        history::HistoryFile(history::defaultFilePath(), [](const QString &) {
            return true;
        }).read();
    QVERIFY2(read.problem.isEmpty(), qPrintable(read.problem));
    QCOMPARE(read.places.size(), 1u);
    const double kept = read.places.begin()->second.position.value_or(-1.0);
    qInfo("kept %.1f s, last heard at %.1f s", kept, lastHeard);
    QVERIFY2(kept >= lastHeard - mayLose && kept <= lastHeard + 2.0,
             qPrintable(QStringLiteral("kept %1 s, last heard at %2 s").arg(kept).arg(lastHeard)));
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (const QByteArray from = qgetenv(kPlayFrom); !from.isEmpty())
        return playAndReport(from.toDouble());
    TestResume test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_resume.moc"
