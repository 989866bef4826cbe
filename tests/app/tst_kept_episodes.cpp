// Episodes kept to watch offline, through the application: the player's
// key keeps the chosen episode, its list marks it (drawn, and told to a
// screen reader), the status line shows the fetch, and once kept it plays
// from the disk with its host gone; a kept file changed by hand is noticed
// when chosen and the episode streams; the window of kept episodes
// pauses, resumes and removes; keeping a whole list asks first with the
// count and the size; the launcher shows the progress. The catalogue's
// http locations reach the media server on 127.0.0.1 as their proxy.

#include "app/application.h"
#include "catalogue/catalogue.h"
#include "common/gui_actions.h"
#include "common/http_episode.h"
#include "common/image_checks.h"
#include "history/data_files.h"
#include "media_server.h"
#include "offline/keeper.h"
#include "offline/kept_database.h"
#include "offline/naming.h"
#include "player/engine.h"
#include "player/widgets/player_widget.h"
#include "resources/layouts/episode_layouts.h"
#include "windows/episode/episode_list.h"
#include "windows/episode/episode_window.h"
#include "windows/kept/kept_window.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using offline::KeptState;
using player::Status;

namespace {

constexpr int kTimeout = 30000;

QString statusOf(player::PlayerWidget *player)
{
    auto *label = player->findChild<QLabel *>(QStringLiteral("statusLabel"));
    return label ? label->text() : QString();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a screen reader is told of a row of the open list.
QString spokenDescription(QComboBox *list, const QString &text)
{
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(list->view());
    for (int i = 0; table && i < table->childCount(); ++i) {
        QAccessibleInterface *child = table->child(i);
        if (child && child->text(QAccessible::Name) == text)
            return child->text(QAccessible::Description);
    }
    return QStringLiteral("(no row)");
}

// The launcher's progress as the desktop hears it.
class LauncherListener : public QObject
{
    Q_OBJECT

public:
    LauncherListener()
    {
        QDBusConnection::sessionBus().connect(
            {}, {}, QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"),
            this, SLOT(take(QString, QVariantMap)));
    }
    QList<QVariantMap> heard;
    QString application;

public slots:
    void take(const QString &app, const QVariantMap &properties)
    {
        application = app;
        heard.append(properties);
    }
};

} // namespace

class TestKeptEpisodes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void problemsInThePersonsWords_data();
    void problemsInThePersonsWords();
    void aKeptFileChangedByHandStreams();
    void theWindowOfKeptEpisodesManagesThem();
    void keepingTheWholeListAsksFirst();
    // Last: the server goes for good.
    void keptWithTheKeyAndPlayedWithTheHostGone();

private:
    windows::EpisodeWindow *choose(app::Application &application, int index = -1);
    QString keptFile() const
    {
        return offline::defaultKeptFolder() + u'/' +
               offline::keptPath({m_episode.window, std::int16_t(m_episode.index)});
    }

    QTemporaryDir m_served;
    MediaServer m_server;
    testing::HttpEpisode m_episode; // its location trimmed
    QString m_servedPath;
    QByteArray m_bytes;
};

void TestKeptEpisodes::initTestCase()
{
    app::prepareQtApplication();
    m_episode = testing::firstHttpEpisode();
    m_episode.location = m_episode.location.trimmed();
    QVERIFY(!m_episode.location.isEmpty());
    m_servedPath = QUrl(m_episode.location).path(QUrl::FullyDecoded).mid(1);
    const QString file = m_served.filePath(m_servedPath);
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    QVERIFY(QFile::copy(QStringLiteral(TEST_MEDIA_DIR "/lecture.mp4"), file));
    m_bytes = readFile(file);
    QVERIFY(m_server.start(m_served.path()));
    qputenv("http_proxy", QStringLiteral("http://127.0.0.1:%1").arg(m_server.port()).toLatin1());
    qunsetenv("no_proxy");
}

void TestKeptEpisodes::init()
{
    // Never the user's own folders.
    QVERIFY(!qEnvironmentVariable("XDG_DATA_HOME").isEmpty());
    QVERIFY(!qEnvironmentVariable("XDG_STATE_HOME").isEmpty());
    QVERIFY(QDir(offline::defaultKeptFolder()).removeRecursively());
    QVERIFY(QDir(history::defaultFolder()).removeRecursively());
    m_server.setBytesPerSecond(0);
    m_server.clearRequests();
}

void TestKeptEpisodes::cleanup()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox *>(w))
            w->close();
    }
}

windows::EpisodeWindow *TestKeptEpisodes::choose(app::Application &application, int index)
{
    auto *window =
        qobject_cast<windows::EpisodeWindow *>(application.registry().window(m_episode.window));
    if (!window)
        return nullptr;
    window->show();
    if (!QTest::qWaitForWindowExposed(window) ||
        !testing::chooseWithKeyboard(window->list(), index < 0 ? m_episode.index : index))
        return nullptr;
    return window;
}

void TestKeptEpisodes::keptWithTheKeyAndPlayedWithTheHostGone()
{
    app::Application application;
    windows::EpisodeWindow *window = choose(application);
    QVERIFY(window);
    player::PlayerWidget *player = window->player();
    player::Engine *engine = player->engine();
    QTRY_COMPARE_WITH_TIMEOUT(engine->status(), Status::Playing, kTimeout);
    QVERIFY(!statusOf(player).contains(QStringLiteral("المحفوظة")));

    player->setFocus();
    QTest::keyClick(player, Qt::Key_D);
    windows::EpisodeList *list = window->list();
    QTRY_COMPARE_WITH_TIMEOUT(list->keptMarkOf(m_episode.index), windows::KeptMark::Kept, kTimeout);
    QCOMPARE(readFile(keptFile()), m_bytes);
    QVERIFY(!QFileInfo::exists(keptFile() + QStringLiteral(".part")));
    // Only the kept entry is marked.
    QCOMPARE(list->keptMarkOf(m_episode.index + 1), windows::KeptMark::None);

    // What the open list tells a screen reader, and what it draws.
    list->showPopup();
    QTRY_VERIFY(list->view()->isVisible());
    const QString label = list->itemText(m_episode.index);
    QVERIFY2(spokenDescription(list, label).contains(QStringLiteral("محفوظة للمشاهدة دون اتصال")),
             qPrintable(spokenDescription(list, label)));
    QVERIFY(!spokenDescription(list, list->itemText(m_episode.index + 1))
                 .contains(QStringLiteral("دون اتصال")));
    list->hidePopup();

    // The host goes: chosen again, the episode plays from the disk.
    m_server.stop();
    player->stop();
    QTRY_VERIFY(player->isAtRest());
    QVERIFY(testing::chooseWithKeyboard(list, m_episode.index));
    QTRY_COMPARE_WITH_TIMEOUT(engine->status(), Status::Playing, kTimeout);
    QTRY_VERIFY2(statusOf(player).contains(QStringLiteral("من النسخة المحفوظة")),
                 qPrintable(statusOf(player)));
    // Places and the desktop still name the catalogue's location.
    QCOMPARE(engine->state().location, m_episode.location);
    QTRY_VERIFY(engine->position() > 1.0);
}

void TestKeptEpisodes::problemsInThePersonsWords_data()
{
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("words");
    QTest::newRow("none") << QString() << QString();
    QTest::newRow("full disk") << "no room left on the disk of /x"
                               << "لا مساحة باقية على القرص";
    QTest::newRow("unwritable") << "cannot write in /x"
                                << "لا يمكن الكتابة في المجلد";
    QTest::newRow("status") << "the server answered 404"
                            << "ردّ الخادم بالرمز 404";
    QTest::newRow("redirect") << "refused to follow https://a to http://a"
                              << "رُفض تحويل من اتصال آمن إلى غير آمن";
    QTest::newRow("another copy") << "fetched by another copy"
                                  << "تحفظها نسخة أخرى من البرنامج";
    QTest::newRow("a page") << "the server sent a web page, not the episode"
                            << "أرسل الخادم صفحة ويب لا الحلقة";
    QTest::newRow("a cut") << "Connection closed (tried 10 times)"
                           << "انقطع الاتصال";
}

void TestKeptEpisodes::problemsInThePersonsWords()
{
    QFETCH(QString, problem);
    QTEST(windows::problemText(problem), "words");
}

// A kept file made shorter by hand: chosen, the episode streams, its mark
// goes, and the file is left as the person left it.
void TestKeptEpisodes::aKeptFileChangedByHandStreams()
{
    QVERIFY(QDir().mkpath(QFileInfo(keptFile()).absolutePath()));
    {
        QFile file(keptFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(m_bytes.left(m_bytes.size() / 2)) > 0);
    }
    {
        offline::KeptDatabase stored(history::databasePath(history::defaultFolder()));
        QCOMPARE(stored.open(), QString());
        const offline::Episode episode{m_episode.window, std::int16_t(m_episode.index)};
        QCOMPARE(stored.put({m_episode.location,
                             m_episode.window.number(),
                             m_episode.index,
                             offline::keptPath(episode),
                             KeptState::Kept,
                             m_bytes.size(),
                             QString(),
                             1,
                             {}}),
                 QString());
    }
    app::Application application;
    auto *window =
        qobject_cast<windows::EpisodeWindow *>(application.registry().window(m_episode.window));
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_COMPARE(window->list()->keptMarkOf(m_episode.index), windows::KeptMark::Kept);

    QVERIFY(testing::chooseWithKeyboard(window->list(), m_episode.index));
    player::Engine *engine = window->player()->engine();
    QTRY_COMPARE_WITH_TIMEOUT(engine->status(), Status::Playing, kTimeout);
    QVERIFY(!statusOf(window->player()).contains(QStringLiteral("المحفوظة")));
    QVERIFY(m_server.requestedPaths().contains(m_servedPath));
    QTRY_COMPARE(window->list()->keptMarkOf(m_episode.index), windows::KeptMark::None);
    QCOMPARE(QFileInfo(keptFile()).size(), m_bytes.size() / 2);
}

void TestKeptEpisodes::theWindowOfKeptEpisodesManagesThem()
{
    LauncherListener launcher;
    app::Application application;
    windows::EpisodeWindow *window = choose(application);
    QVERIFY(window);
    player::PlayerWidget *player = window->player();
    QTRY_COMPARE_WITH_TIMEOUT(player->engine()->status(), Status::Playing, kTimeout);
    // Slow enough to be seen in the middle.
    m_server.setBytesPerSecond(64 * 1024);
    player->setFocus();
    QTest::keyClick(player, Qt::Key_D);
    QTest::keyClick(player, Qt::Key_O);
    windows::KeptWindow *kept = application.offline().keptWindow();
    QVERIFY(kept);
    QVERIFY(QTest::qWaitForWindowExposed(kept));
    QTRY_VERIFY(kept->rowOf(m_episode.location));
    windows::KeptRow *row = kept->rowOf(m_episode.location);
    auto *bar = row->findChild<QProgressBar *>(QStringLiteral("keptProgress"));
    QVERIFY(bar);
    QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 0, kTimeout);
    // The status line shows how far the fetch is.
    QTRY_VERIFY2(statusOf(player).contains(QStringLiteral("يُحفظ")) &&
                     statusOf(player).contains(u'%'),
                 qPrintable(statusOf(player)));
    // The launcher shows it too.
    QTRY_VERIFY(!launcher.heard.isEmpty() &&
                launcher.heard.last().value(QStringLiteral("progress-visible")).toBool());
    QCOMPARE(launcher.application, QStringLiteral("application://tafsir-videos.desktop"));

    // Pause, by a click, named for a screen reader.
    QVERIFY(row->pauseButton()->accessibleName().contains(
        offline::episodeLabel({m_episode.window, std::int16_t(m_episode.index)})));
    QTest::mouseClick(row->pauseButton(), Qt::LeftButton);
    QTRY_COMPARE(row->details(), QStringLiteral("متوقفة مؤقتاً"));
    QTRY_VERIFY(statusOf(player).contains(QStringLiteral("متوقف")));
    // Resume: it goes on to the end.
    m_server.setBytesPerSecond(0);
    QTest::mouseClick(row->pauseButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(row->details(), QStringLiteral("محفوظة"), kTimeout);
    QCOMPARE(readFile(keptFile()), m_bytes);
    QTRY_VERIFY(!launcher.heard.last().value(QStringLiteral("progress-visible")).toBool());

    // Remove: the row and the file go.
    QTest::mouseClick(row->removeButton(), Qt::LeftButton);
    QTRY_VERIFY(!kept->rowOf(m_episode.location));
    QVERIFY(!QFileInfo::exists(keptFile()));
    QVERIFY(!QFileInfo::exists(QFileInfo(keptFile()).absolutePath()));
    QTRY_COMPARE(window->list()->keptMarkOf(m_episode.index), windows::KeptMark::None);
}

void TestKeptEpisodes::keepingTheWholeListAsksFirst()
{
    app::Application application;
    windows::EpisodeWindow *window = choose(application);
    QVERIFY(window);
    // An episode listed twice is one file to keep.
    QSet<QString> distinct;
    for (const auto &location : catalogue::locations(m_episode.window)) {
        const QString text =
            QString::fromLatin1(location.data(), qsizetype(location.size())).trimmed();
        if (!text.isEmpty())
            distinct.insert(text);
    }
    const int withLocation = int(distinct.size());
    // a, and the question it asks; gone once answered: it is deleted as it
    // closes.
    QPointer<QMessageBox> question;
    const auto ask = [&] {
        QTest::keyClick(window->player(), Qt::Key_A);
        return QTest::qWaitFor(
                   [&] {
                       question =
                           window->findChild<QMessageBox *>(QStringLiteral("keepAllQuestion"));
                       return question && question->isVisible();
                   },
                   kTimeout) &&
               QTest::qWaitForWindowExposed(question.data());
    };
    window->player()->setFocus();
    QVERIFY(ask());
    // The count, and the size the one host that answered gave.
    QVERIFY2(question->text().contains(QString::number(withLocation)),
             qPrintable(question->text()));
    QVERIFY2(question->text().contains(windows::sizeText(m_bytes.size())),
             qPrintable(question->text()));
    QTest::mouseClick(question->button(QMessageBox::No), Qt::LeftButton);
    QTRY_VERIFY(!question);

    // Asked again, the same count: "No" kept none of them.
    QVERIFY(ask());
    QVERIFY2(question->text().contains(QString::number(withLocation)),
             qPrintable(question->text()));
    QVERIFY(application.offline().keeper().items().isEmpty());
    QTest::mouseClick(question->button(QMessageBox::Yes), Qt::LeftButton);
    QTRY_COMPARE(application.offline().keeper().items().size(), withLocation);
    QTRY_COMPARE_WITH_TIMEOUT(window->list()->keptMarkOf(m_episode.index), windows::KeptMark::Kept,
                              kTimeout);
    // The other http entries are not on this server: they stop, and say
    // why. (The https ones cannot reach their host here, and try again.)
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const offline::KeptItem &item : application.offline().keeper().items()) {
                const bool other = item.location != m_episode.location;
                if (other && item.location.startsWith(QStringLiteral("http:")) &&
                    (item.state != KeptState::Stopped || item.problem.isEmpty()))
                    return false;
                if (other && item.state == KeptState::Kept)
                    return false;
            }
            return true;
        }(),
        kTimeout);
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    TestKeptEpisodes test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_kept_episodes.moc"
