// Start-up loads only what the home window needs: the application shows it
// without libmpv, Qt's network module (the player's own request that names
// why a location failed) or Qt's OpenGL module; opening an episode list
// loads the engine in the background, ready for the choice.

#include "app/application.h"
#include "app/no_display.h"
#include "common/real_input.h"
#include "common/runtime_folder.h"
#include "common/session_bus.h"
#include "common/window_names.h"
#include "common/x11_windows.h"
#include "history/data_files.h"
#include "history/history_database.h"
#include "player/engine.h"
#include "player/widgets/player_widget.h"
#include "windows/episode/episode_list.h"
#include "windows/episode/episode_window.h"

#include <QAbstractItemView>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>

namespace {

// X key symbols (X11/keysymdef.h).
constexpr unsigned long kControlKey = 0xffe3; // XK_Control_L
constexpr unsigned long kQKey = 0x71;         // XK_q

// Whether the process of that id has a library of that file name mapped.
bool mapsLibrary(qint64 pid, const QByteArray &fileName)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains("/" + fileName);
}

bool mapsLibmpv(qint64 pid)
{
    return mapsLibrary(pid, "libmpv.so");
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void applicationStartsWithoutTheEngine_data();
    void applicationStartsWithoutTheEngine();
    void openingAListLoadsTheEngine();
    void withoutADisplayOneLineAndStatus1_data();
    void withoutADisplayOneLineAndStatus1();
    void noDisplayMessageInTheUsersLanguage_data();
    void noDisplayMessageInTheUsersLanguage();
    void commandLineAnswersWithoutADisplay_data();
    void commandLineAnswersWithoutADisplay();
    void forgetHistoryForgetsEveryPlace();
    void ctrlQEndsTheProcess();
    void endSignalsQuitLikeCtrlQ_data();
    void endSignalsQuitLikeCtrlQ();
    void withoutARuntimeFolderNothingIsSaid();
    void homeWindowWithoutASessionBus_data();
    void homeWindowWithoutASessionBus();
};

void TestStartup::applicationStartsWithoutTheEngine_data()
{
    QTest::addColumn<QByteArray>("library");
    QTest::newRow("playback engine") << QByteArray("libmpv.so");
    QTest::newRow("Qt Network") << QByteArray("libQt6Network.so");
    QTest::newRow("Qt OpenGL") << QByteArray("libQt6OpenGL.so");
    // The control: every Qt program maps Qt Widgets.
    QTest::newRow("control") << QByteArray("libQt6Widgets.so");
}

void TestStartup::applicationStartsWithoutTheEngine()
{
    QFETCH(QByteArray, library);
    QProcess application;
    application.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    application.start(QStringLiteral(TAFSIR_VIDEOS_BIN), {});
    QVERIFY(application.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(testing::windowOfClassMapped("tafsir-videos"), 20000);
    // The process is up and its libraries are mapped: it can be read.
    QVERIFY(QFile::exists(QStringLiteral("/proc/%1/maps").arg(application.processId())));
    const bool control = library == "libQt6Widgets.so";
    QCOMPARE(mapsLibrary(application.processId(), library), control);
    application.kill();
    application.waitForFinished(10000);
}

void TestStartup::openingAListLoadsTheEngine()
{
    const qint64 self = QCoreApplication::applicationPid();
    QVERIFY(!mapsLibmpv(self));
    app::prepareQtApplication();
    auto application = std::make_unique<app::Application>();
    application->start();
    for (const char *name : {"Form1", "Form2", "Form63", "Form5"}) {
        QMainWindow *window =
            application->registry().window(testing::idOf(QString::fromLatin1(name)));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->hide();
    }
    // Every kind of window shown, an episode window with its player: no engine yet.
    QVERIFY(!mapsLibmpv(self));

    auto *episodes =
        qobject_cast<windows::EpisodeWindow *>(application->registry().window(layout::form(5)));
    episodes->show();
    QVERIFY(QTest::qWaitForWindowExposed(episodes));
    // Opening the list, with the mouse as a user does, starts loading the
    // engine in the background, before any choice.
    windows::EpisodeList *list = episodes->list();
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(list->width() - 6, list->height() / 2));
    QTRY_VERIFY(list->view()->isVisible());
    QVERIFY(!episodes->player()->engine()->hasStarted());
    QTRY_VERIFY(mapsLibmpv(self));
    list->hidePopup();

    episodes->player()->setUrl(QStringLiteral("http://127.0.0.1:9/nothing.mp4"));
    QVERIFY(episodes->player()->engine()->hasStarted());
    QTRY_VERIFY(episodes->player()->engine()->isValid());
}

void TestStartup::homeWindowWithoutASessionBus_data()
{
    QTest::addColumn<QString>("address"); // empty: none at all
    QTest::newRow("no address") << QString();
    QTest::newRow("nothing at the address") << QStringLiteral("unix:path=/nonexistent/bus");
    QTest::newRow("the session's bus")
        << QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS"));
}

// A user whose session has no bus (a bare X session, a remote X client)
// still sees the home window at once; only the desktop services go.
void TestStartup::homeWindowWithoutASessionBus()
{
    QFETCH(QString, address);
    if (address.isEmpty() && !testing::kBusAutolaunchIsSafe)
        QSKIP(testing::kBusAutolaunchSkipped);
    testing::RuntimeFolder runtime;
    QVERIFY(runtime.isValid());
    QProcessEnvironment environment =
        testing::withSessionBus(QProcessEnvironment::systemEnvironment(), address, runtime.path());
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tafsir.app.debug=true"));
    QProcess application;
    application.setProcessEnvironment(environment);
    application.start(QStringLiteral(TAFSIR_VIDEOS_BIN), {});
    QVERIFY(application.waitForStarted());

    QByteArray said;
    QTRY_VERIFY2_WITH_TIMEOUT(
        (said += application.readAllStandardError()).contains("home window shown on xcb") ||
            application.state() == QProcess::NotRunning,
        said.constData(), 20000);
    QVERIFY2(said.contains("home window shown on xcb"), said.constData());
    QTRY_VERIFY_WITH_TIMEOUT(testing::windowOfClassMapped("tafsir-videos"), 20000);
    QCOMPARE(application.state(), QProcess::Running);
    application.kill();
    application.waitForFinished(10000);
}

namespace {
const QString kEnglishLine =
    QStringLiteral("Cannot reach a display to show the windows on (DISPLAY).");
const QString kArabicLine = QStringLiteral("تعذّر الوصول إلى شاشة لعرض النوافذ (DISPLAY).");
} // namespace

void TestStartup::withoutADisplayOneLineAndStatus1_data()
{
    QTest::addColumn<QString>("display"); // empty: unset
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("line");
    QTest::newRow("no DISPLAY") << QString() << "C.UTF-8" << kEnglishLine;
    QTest::newRow("dead X server") << ":987"
                                   << "en_GB.UTF-8" << kEnglishLine;
    QTest::newRow("garbage") << "no such display!"
                             << "C" << kEnglishLine;
    QTest::newRow("Arabic user") << QString() << "ar_EG.UTF-8" << kArabicLine;
}

void TestStartup::withoutADisplayOneLineAndStatus1()
{
    QFETCH(QString, display);
    QFETCH(QString, lang);
    QFETCH(QString, line);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM",
                             "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        environment.remove(QString::fromLatin1(name));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("LANG"), lang);
    QProcess application;
    application.setProcessEnvironment(environment);
    application.start(QStringLiteral(TAFSIR_VIDEOS_BIN), {});
    QVERIFY(application.waitForFinished(15000));
    QCOMPARE(application.exitStatus(), QProcess::NormalExit);
    QCOMPARE(application.exitCode(), 1);
    // The program's own line alone: neither Qt's fatal hint nor the
    // warnings on its way there.
    QCOMPARE(QString::fromUtf8(application.readAllStandardError()), line + u'\n');
}

void TestStartup::noDisplayMessageInTheUsersLanguage_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QByteArray>("lcAll");
    QTest::addColumn<QByteArray>("lcMessages");
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<bool>("arabic");
    QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray() << QByteArray()
                                 << false;
    QTest::newRow("LANG Arabic") << QByteArray() << QByteArray() << QByteArray()
                                 << QByteArray("ar_SA.UTF-8") << true;
    QTest::newRow("LANG bare ar") << QByteArray() << QByteArray() << QByteArray()
                                  << QByteArray("ar") << true;
    QTest::newRow("LC_ALL over LANG") << QByteArray() << QByteArray("en_US.UTF-8") << QByteArray()
                                      << QByteArray("ar_EG.UTF-8") << false;
    QTest::newRow("LC_MESSAGES Arabic") << QByteArray() << QByteArray() << QByteArray("ar_JO.UTF-8")
                                        << QByteArray("en_US.UTF-8") << true;
    QTest::newRow("LANGUAGE list")
        << QByteArray("ar:en") << QByteArray("C") << QByteArray() << QByteArray() << true;
    QTest::newRow("Aragonese is not Arabic")
        << QByteArray() << QByteArray() << QByteArray() << QByteArray("arn_CL.UTF-8") << false;
}

void TestStartup::noDisplayMessageInTheUsersLanguage()
{
    QFETCH(QByteArray, language);
    QFETCH(QByteArray, lcAll);
    QFETCH(QByteArray, lcMessages);
    QFETCH(QByteArray, lang);
    QFETCH(bool, arabic);
    QCOMPARE(QString::fromUtf8(app::noDisplayMessage(language, lcAll, lcMessages, lang)),
             arabic ? kArabicLine : kEnglishLine);
}

namespace {

// The environment of a text console: no display of any kind.
// Starts the program as in a desktop session (its own runtime folder) and
// waits until its window is on the screen.
bool startShown(QProcess &application, const testing::RuntimeFolder &runtime)
{
    if (!runtime.isValid())
        return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    application.setProcessEnvironment(environment);
    application.start(QStringLiteral(TAFSIR_VIDEOS_BIN), {});
    return application.waitForStarted() &&
           QTest::qWaitFor([] { return testing::windowOfClassMapped("tafsir-videos"); }, 20000);
}

QProcessEnvironment consoleEnvironment(const QString &lang)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM",
                             "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LANG"), lang);
    return environment;
}

} // namespace

void TestStartup::commandLineAnswersWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");   // the start of standard output
    QTest::addColumn<QString>("error"); // what the one line of standard error holds

    const QString version = QStringLiteral("Tafsir Videos " TAFSIR_VERSION "\n");
    QTest::newRow("--help") << QStringList{"--help"} << "C.UTF-8" << 0
                            << "Usage: tafsir-videos [options]\n"
                            << QString();
    QTest::newRow("-h") << QStringList{"-h"} << "en_GB.UTF-8" << 0
                        << "Usage: tafsir-videos [options]\n"
                        << QString();
    QTest::newRow("--help, Arabic user")
        << QStringList{"--help"} << "ar_EG.UTF-8" << 0
        << QStringLiteral("الاستعمال: tafsir-videos [خيارات]\n") << QString();
    QTest::newRow("--version") << QStringList{"--version"} << "C.UTF-8" << 0 << version
                               << QString();
    QTest::newRow("--version after Qt's option")
        << QStringList{"-platform", "offscreen", "--version"} << "C.UTF-8" << 0 << version
        << QString();
    QTest::newRow("unknown option") << QStringList{"--frobnicate=1"} << "C.UTF-8" << 2 << QString()
                                    << "unknown option '--frobnicate=1'";
    QTest::newRow("unknown option, Arabic user")
        << QStringList{"-x"} << "ar_EG.UTF-8" << 2 << QString()
        << QStringLiteral("خيار غير معروف «-x»");
    QTest::newRow("an argument") << QStringList{"surah.mp4"} << "C.UTF-8" << 2 << QString()
                                 << "unexpected argument 'surah.mp4'";
    QTest::newRow("Qt's option without its value")
        << QStringList{"-platform"} << "C.UTF-8" << 2 << QString() << "-platform";
    // Forgotten, with nothing kept: the test's own state folder.
    QTest::newRow("--forget-history") << QStringList{"--forget-history"} << "C.UTF-8" << 0
                                      << "No places were kept (" << QString();
    QTest::newRow("--forget-history, Arabic user")
        << QStringList{"--forget-history"} << "ar_EG.UTF-8" << 0
        << QStringLiteral("لا مواضع محفوظة لتُنسى (") << QString();
    // Qt's own options pass through: the program goes on, to find no display.
    QTest::newRow("Qt's options run the program") << QStringList{"-style", "Fusion", "-reverse"}
                                                  << "C.UTF-8" << 1 << QString() << kEnglishLine;
}

// --help and --version answer from a text console and end the program;
// a command line it cannot read is one line and status 2. No window is
// opened for any of them (there is no display to open it on).
void TestStartup::commandLineAnswersWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, lang);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, error);
    QProcess application;
    application.setProcessEnvironment(consoleEnvironment(lang));
    application.start(QStringLiteral(TAFSIR_VIDEOS_BIN), arguments);
    QVERIFY(application.waitForFinished(15000));
    QCOMPARE(application.exitStatus(), QProcess::NormalExit);
    QCOMPARE(application.exitCode(), status);
    const QString standardOut = QString::fromUtf8(application.readAllStandardOutput());
    const QStringList errorLines =
        QString::fromUtf8(application.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    if (out.isEmpty())
        QCOMPARE(standardOut, QString());
    else
        QVERIFY2(standardOut.startsWith(out), qPrintable(standardOut));
    if (error.isEmpty()) {
        QCOMPARE(errorLines, QStringList());
    } else {
        QVERIFY2(!errorLines.isEmpty() && errorLines.last().contains(error),
                 qPrintable(errorLines.join('\n')));
        if (status == 2)
            QCOMPARE(errorLines.size(), 1);
    }
}

// --forget-history forgets every place in the database, removes the copies
// beside it that hold the same places, says each, and opens no window.
void TestStartup::forgetHistoryForgetsEveryPlace()
{
    QTemporaryDir state;
    QVERIFY(state.isValid());
    QProcessEnvironment environment = consoleEnvironment(QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), state.path());
    const QString folder = state.filePath(QStringLiteral("tafsir-videos"));
    const QString location = QStringLiteral("http://example.org/a.mp4");
    {
        history::HistoryDatabase database(folder);
        database.open();
        QCOMPARE(database.write({{location, history::Place{120.0, false}}}), QString());
    }
    // Set aside as damaged, and imported from an earlier build's file.
    const QStringList copies = {folder + QStringLiteral("/viewer.db.damaged"),
                                folder + QStringLiteral("/places.ini.imported")};
    for (const QString &copy : copies) {
        QFile file(copy);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("places\n");
    }
    QProcess application;
    application.setProcessEnvironment(environment);
    application.start(QStringLiteral(TAFSIR_VIDEOS_BIN), {QStringLiteral("--forget-history")});
    QVERIFY(application.waitForFinished(15000));
    QCOMPARE(application.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(application.readAllStandardOutput()),
             QStringLiteral("Forgot where every episode was left off (%1)\n"
                            "Removed %2\nRemoved %3\n")
                 .arg(history::databasePath(folder), copies[1], copies[0]));
    QCOMPARE(application.readAllStandardError(), QByteArray());
    for (const QString &copy : copies)
        QVERIFY2(!QFileInfo::exists(copy), qPrintable(copy));
    history::HistoryDatabase database(folder);
    QCOMPARE(database.open().size(), 0u);
}

// Ctrl+Q, pressed through the X server as a person presses it, ends the
// program: status 0, nothing printed.
void TestStartup::ctrlQEndsTheProcess()
{
    testing::RealInput keyboard;
    QVERIFY(keyboard.isReady());
    testing::RuntimeFolder runtime; // as in a desktop session
    QProcess application;
    QVERIFY(startShown(application, runtime));
    // The window manager gives the new window the focus; until then the
    // chord may go elsewhere, so it is pressed again until the program ends.
    const QDeadlineTimer deadline(20000);
    while (application.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        keyboard.chord({kControlKey, kQKey});
        application.waitForFinished(500);
    }
    QCOMPARE(application.state(), QProcess::NotRunning);
    QCOMPARE(application.exitStatus(), QProcess::NormalExit);
    QCOMPARE(application.exitCode(), 0);
    QCOMPARE(application.readAllStandardError(), QByteArray());
}

void TestStartup::endSignalsQuitLikeCtrlQ_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("a log-out (SIGTERM)") << int(SIGTERM);
    QTest::newRow("the terminal gone (SIGHUP)") << int(SIGHUP);
    QTest::newRow("Ctrl+C (SIGINT)") << int(SIGINT);
}

// The program ends through its own quit path, as Ctrl+Q ends it: the
// players stop and what they reached is saved; the exit status is 0.
void TestStartup::endSignalsQuitLikeCtrlQ()
{
    QFETCH(int, signal);
    testing::RuntimeFolder runtime;
    QProcess application;
    QVERIFY(startShown(application, runtime));
    QCOMPARE(::kill(pid_t(application.processId()), signal), 0);
    QVERIFY(application.waitForFinished(20000));
    QCOMPARE(application.exitStatus(), QProcess::NormalExit);
    QCOMPARE(application.exitCode(), 0);
    QCOMPARE(application.readAllStandardError(), QByteArray());
}

// Started where no session set XDG_RUNTIME_DIR (a container, sudo, a
// service), the program says nothing about it: it settles on the folder
// Qt would use, private to the user, and runs and ends as ever.
void TestStartup::withoutARuntimeFolderNothingIsSaid()
{
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("TMPDIR"), temporary.path());
    QProcess application;
    application.setProcessEnvironment(environment);
    application.start(QStringLiteral(TAFSIR_VIDEOS_BIN), {});
    QVERIFY(application.waitForStarted());
    QVERIFY(QTest::qWaitFor([] { return testing::windowOfClassMapped("tafsir-videos"); }, 20000));
    QCOMPARE(::kill(pid_t(application.processId()), SIGTERM), 0);
    QVERIFY(application.waitForFinished(20000));
    QCOMPARE(application.exitStatus(), QProcess::NormalExit);
    QCOMPARE(application.exitCode(), 0);
    QCOMPARE(application.readAllStandardError(), QByteArray());
    const QStringList made =
        QDir(temporary.path())
            .entryList({QStringLiteral("runtime-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(made.size(), 1);
    QCOMPARE(QFileInfo(temporary.filePath(made.first())).permissions() &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                  QFile::WriteOther | QFile::ExeOther),
             QFileDevice::Permissions());
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
