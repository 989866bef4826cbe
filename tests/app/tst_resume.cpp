// Where the viewer left off, through the application: an episode of the
// catalogue, chosen in its window, played to 40 s and left by quitting
// opens at 40 s in the next run, and says so; played to its end it is
// watched, and opens at its start; a process cut off loses no more than
// the last ten seconds, and one ended by a log-out loses nothing. The
// catalogue's http locations reach the media server on 127.0.0.1 as their
// proxy, the one stand-in for the internet; the state folder is the test's
// own.

#include "app/application.h"
#include "app/program.h"
#include "catalogue/catalogue.h"
#include "common/event_loop.h"
#include "common/gui_actions.h"
#include "common/held_once.h"
#include "common/held_store.h"
#include "common/http_episode.h"
#include "common/timer_watch.h"
#include "history/data_files.h"
#include "history/history_database.h"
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
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <csignal>
#include <cstdio>
#include <unistd.h>

using player::Status;

namespace {

constexpr int kStartTimeout = 20000;

using Episode = testing::HttpEpisode;
using testing::firstHttpEpisode;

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

// The places in the database, read from the disk itself, not through a
// running store (which may hold changes not yet written).
history::Places storedPlaces()
{
    history::HistoryDatabase database(history::defaultFolder());
    return database.open();
}

// The place of the one record stored; negative when none is there.
double placeOnDisk()
{
    const history::Places places = storedPlaces();
    return places.size() == 1 ? places.begin()->second.position.value_or(-1.0) : -1.0;
}

// The environment variable that makes this executable the program under
// test instead of the test: it plays the first http episode from the place
// given, prints each position it reaches on a line, and ends as the
// program does, through its quit path on a signal.
// A line "seek N" on its standard input takes it to N seconds.
constexpr char kPlayFrom[] = "TST_RESUME_PLAY_FROM";
// The environment variable that makes this executable the program that
// quits with Ctrl+Q this many milliseconds after its first choice.
constexpr char kQuitAfter[] = "TST_RESUME_QUIT_AFTER";

// Chooses the first http episode as the program runs; when it cannot, the
// program ends with status 3 once its event loop runs (an exit asked for
// before the loop runs would be lost, and the program would not end).
windows::EpisodeWindow *chooseOrEnd(app::Application &application)
{
    windows::EpisodeWindow *window = choose(application, firstHttpEpisode());
    if (!window) {
        std::fputs("cannot choose the episode\n", stderr);
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(3); });
    }
    return window;
}

int playAndReport(int argc, char *argv[], double from)
{
    // As the program runs, from its application object to its process's end.
    return app::runProgram(argc, argv, [from](app::Application &application) {
        windows::EpisodeWindow *window = chooseOrEnd(application);
        if (!window)
            return;
        player::Engine *engine = window->player()->engine();
        auto *commands = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, engine);
        QObject::connect(commands, &QSocketNotifier::activated, engine, [engine, commands] {
            char line[64] = {};
            const ssize_t got = ::read(STDIN_FILENO, line, sizeof line - 1);
            if (got <= 0) {
                commands->setEnabled(false);
                return;
            }
            double target = 0;
            if (std::sscanf(line, "seek %lf", &target) == 1)
                engine->seekTo(target);
        });
        QObject::connect(
            engine, &player::Engine::stateChanged, engine,
            [engine, from, sought = false](const player::PlaybackState &state) mutable {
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
    });
}

// Runs as the program runs, from its application object to the end of its
// process, and quits with Ctrl+Q `milliseconds` after the first choice.
int quitAfterFirstChoice(int argc, char *argv[], int milliseconds)
{
    return app::runProgram(argc, argv, [milliseconds](app::Application &application) {
        windows::EpisodeWindow *window = chooseOrEnd(application);
        if (!window)
            return;
        QTimer::singleShot(milliseconds, window,
                           [window] { QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier); });
    });
}

// Whether the process has a handler of its own for `signal`, as
// /proc/<pid>/status tells.
bool catchesSignal(pid_t pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

// What a sanitizer or Qt says when something went wrong.
bool reportsAFault(const QByteArray &standardError)
{
    for (const char *sign : {"Sanitizer", "runtime error", "QThread: Destroyed", "ASSERT"}) {
        if (standardError.contains(sign))
            return true;
    }
    return false;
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
    void aPausedPlayerLetsTheProcessSleep();
    void forgettingWhilePlayingHolds();
    void anEndedProcessKeepsItsPlace_data();
    void anEndedProcessKeepsItsPlace();
    void aSeekIsKeptOnceSettled();
    void quitEndsWhileTheStoreIsLocked();
    void aSecondSignalEndsAHungQuit();
    void quitRightAfterTheFirstChoice_data();
    void quitRightAfterTheFirstChoice();

private:
    // Starts this executable as the program, playing from 40 s; its
    // standard error is kept apart.
    bool startPlaying(QProcess &program, double &reached);
    // Starts it so, waits for a place stored, holds the database as another
    // process would, and waits until it has played on past what is stored:
    // its quit then has a place to write, and waits on the held database.
    bool playWithTheStoreHeld(QProcess &program, double &reached, testing::HeldStore &held);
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
    QVERIFY(QDir(history::defaultFolder()).removeRecursively());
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
    QVERIFY(application.places().store().saveAndWait());
    QVERIFY(storedPlaces().at(m_episode.location.trimmed()).watched);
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
    {
        history::HistoryDatabase database(history::defaultFolder());
        database.open();
        QCOMPARE(database.write({{location, history::Place{1000.0, false}}}), QString());
    }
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

// Paused, a player has nothing to watch, poll or save: no timer of the
// windows' thread fires for two seconds; played again, it goes on, saved
// and watched for its end as before.
void TestResume::aPausedPlayerLetsTheProcessSleep()
{
    app::Application application;
    windows::EpisodeWindow *window = choose(application);
    QVERIFY(window);
    player::Engine *engine = window->player()->engine();
    QVERIFY(playFrom(engine, 40));
    // Past the save that follows a jump once it has settled.
    QTRY_VERIFY_WITH_TIMEOUT(engine->position() >= 43.0, kStartTimeout);
    window->player()->actions().playPause->trigger(); // as the button does
    QTRY_COMPARE(engine->status(), Status::Paused);
    // The pause is saved as it happens; what follows it is the quiet.
    QTRY_VERIFY(qAbs(placeOnDisk() - engine->position()) < 1.0);
    testing::TimerWatch timers;
    QTest::qWait(2000); // the stretch measured, not a wait for an event
    QVERIFY2(timers.fired().isEmpty(), qPrintable(timers.fired().join(QStringLiteral(", "))));
    // Played again: the end is watched and the place saved again.
    window->player()->actions().playPause->trigger();
    QTRY_COMPARE(engine->status(), Status::Playing);
    const double resumedAt = engine->position();
    QTRY_VERIFY_WITH_TIMEOUT(placeOnDisk() >= resumedAt + 5.0, 15000);
    QVERIFY(!timers.fired().isEmpty());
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
    QVERIFY(store.saveAndWait());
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
    const history::Places places = storedPlaces();
    QCOMPARE(places.size(), 1u);
    const double kept = places.begin()->second.position.value_or(-1.0);
    qInfo("kept %.1f s, last heard at %.1f s", kept, lastHeard);
    QVERIFY2(kept >= lastHeard - mayLose && kept <= lastHeard + 2.0,
             qPrintable(QStringLiteral("kept %1 s, last heard at %2 s").arg(kept).arg(lastHeard)));
}

bool TestResume::startPlaying(QProcess &program, double &reached)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kPlayFrom), QStringLiteral("40"));
    program.setProcessEnvironment(environment);
    QObject::connect(&program, &QProcess::readyReadStandardOutput, &program, [&program, &reached] {
        while (program.canReadLine()) {
            const QByteArray line = program.readLine().trimmed();
            if (line.startsWith("at "))
                reached = line.mid(3).toDouble();
        }
    });
    program.start(QCoreApplication::applicationFilePath(), {});
    return program.waitForStarted();
}

bool TestResume::playWithTheStoreHeld(QProcess &program, double &reached, testing::HeldStore &held)
{
    if (!startPlaying(program, reached) ||
        !QTest::qWaitFor([] { return placeOnDisk() >= 40.0; }, 30000) || !held.hold())
        return false;
    const double stored = placeOnDisk();
    return QTest::qWaitFor([&reached, stored] { return reached >= stored + 2.0; }, kStartTimeout);
}

// A jump is kept once it has settled, not only with the next save of every
// ten seconds: a process cut off three seconds after it continues from
// where the viewer jumped to.
void TestResume::aSeekIsKeptOnceSettled()
{
    QProcess program;
    double reached = 0.0;
    QVERIFY(startPlaying(program, reached));
    // Just after a save of every ten seconds: the next is far off.
    QTRY_VERIFY_WITH_TIMEOUT(placeOnDisk() >= 40.0, 30000);
    // Short of the last minute of the 150 s clip, which counts as watched.
    QCOMPARE(program.write("seek 75\n"), qint64(8));
    QTRY_VERIFY_WITH_TIMEOUT(reached >= 78.0, kStartTimeout);
    QCOMPARE(::kill(pid_t(program.processId()), SIGKILL), 0);
    QVERIFY(program.waitForFinished(20000));

    app::Application application;
    windows::EpisodeWindow *window = choose(application);
    QVERIFY(window);
    player::Engine *engine = window->player()->engine();
    const double resumed = engine->state().resumedFrom;
    QVERIFY2(qAbs(resumed - 75.0) <= 3.0, qPrintable(QString::number(resumed)));
    QVERIFY(stopAndWait(window->player()));
}

// Quitting waits a short while for the last write of places, and gives it
// up when another process holds the store: the program ends all the same,
// and says so.
void TestResume::quitEndsWhileTheStoreIsLocked()
{
    QProcess program;
    double reached = 0.0;
    testing::HeldStore held;
    QVERIFY(playWithTheStoreHeld(program, reached, held));
    QElapsedTimer quitting;
    quitting.start();
    QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
    QVERIFY(program.waitForFinished(20000));
    const qint64 took = quitting.elapsed();
    qInfo("ended %lld ms after SIGTERM", took);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY2(took < 3000, qPrintable(QString::number(took)));
    const QByteArray said = program.readAllStandardError();
    QVERIFY2(said.contains("gave up"), said.constData());
    QVERIFY2(!reportsAFault(said), said.constData());
}

// A quit that hangs is ended by a second signal, as a person presses
// Ctrl+C again.
void TestResume::aSecondSignalEndsAHungQuit()
{
    QProcess program;
    double reached = 0.0;
    testing::HeldStore held;
    QVERIFY(playWithTheStoreHeld(program, reached, held));
    const pid_t pid = pid_t(program.processId());
    QVERIFY(catchesSignal(pid, SIGTERM));
    QCOMPARE(::kill(pid, SIGTERM), 0);
    // Taken: the program now quits, waiting on the held database.
    QTRY_VERIFY(!catchesSignal(pid, SIGTERM));
    QCOMPARE(::kill(pid, SIGTERM), 0);
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    // Ended while the quit still waited, before it gave up on its own.
    const QByteArray said = program.readAllStandardError();
    QVERIFY2(!said.contains("gave up"), said.constData());
}

void TestResume::quitRightAfterTheFirstChoice_data()
{
    QTest::addColumn<int>("milliseconds");
    for (int round = 0; round < 3; ++round) {
        for (const int milliseconds : {0, 5, 10, 20, 30, 50}) {
            const QByteArray name =
                QByteArray::number(milliseconds) + " ms, round " + QByteArray::number(round + 1);
            QTest::newRow(name.constData()) << milliseconds;
        }
    }
}

// Ctrl+Q while the playback engine of the first choice is still being
// made ends the program, run from its application object to the end of its
// process as it runs, cleanly: status 0, and nothing that a sanitizer or Qt
// reports.
void TestResume::quitRightAfterTheFirstChoice()
{
    QFETCH(int, milliseconds);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kQuitAfter), QString::number(milliseconds));
    program.setProcessEnvironment(environment);
    program.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(program.waitForFinished(60000));
    const QByteArray said = program.readAllStandardError();
    QVERIFY2(!reportsAFault(said), said.constData());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

int main(int argc, char *argv[])
{
    if (const QByteArray after = qgetenv(kQuitAfter); !after.isEmpty())
        return quitAfterFirstChoice(argc, argv, after.toInt());
    if (const QByteArray from = qgetenv(kPlayFrom); !from.isEmpty())
        return playAndReport(argc, argv, from.toDouble());
    QApplication application(argc, argv);
    TestResume test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_resume.moc"
