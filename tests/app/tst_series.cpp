// The way through a series, through the application: the hub windows'
// list of episodes left part way, from places a former run kept, and
// playing on to the next episode when one ends. The catalogue's http
// locations reach the media server on 127.0.0.1 as their proxy, the one
// stand-in for the internet: one window's episodes are a two-second clip,
// another's a lecture of two and a half minutes, one of them missing.

#include "app/application.h"
#include "catalogue/catalogue.h"
#include "common/real_input.h"
#include "history/data_files.h"
#include "history/history_database.h"
#include "history/history_store.h"
#include "media_server.h"
#include "offline/naming.h"
#include "player/engine.h"
#include "player/model/playback_state.h"
#include "player/widgets/player_actions.h"
#include "player/widgets/player_widget.h"
#include "resources/layouts/episode_layouts.h"
#include "resources/layouts/hub_layouts.h"
#include "windows/episode/episode_list.h"
#include "windows/episode/episode_window.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

using player::Status;

namespace {

constexpr int kStartTimeout = 20000;
// A countdown of five seconds and a clip of two, with room for a loaded
// machine.
constexpr int kEndTimeout = 30000;

constexpr unsigned long kControlKey = 0xffe3; // XK_Control_L
constexpr unsigned long kHKey = 0x68;         // XK_h
constexpr unsigned long kCKey = 0x63;         // XK_c
constexpr unsigned long kEscapeKey = 0xff1b;  // XK_Escape
constexpr unsigned long kReturnKey = 0xff0d;  // XK_Return

// Entries of one episode window whose locations are on plain http.
struct HttpWindow
{
    layout::WindowId id;
    QList<int> entries;
};

bool isHttp(layout::WindowId window, int entry)
{
    const auto location = catalogue::location(window, std::int16_t(entry));
    return location && QString::fromLatin1(location->data(), qsizetype(location->size()))
                           .trimmed()
                           .startsWith(QLatin1String("http://"));
}

// The first window with a run of at least six entries on http that ends
// with its last entry (the run), and the first window with at least four
// entries, every one on http.
QList<HttpWindow> httpWindows()
{
    std::optional<HttpWindow> run;
    std::optional<HttpWindow> whole;
    for (const layout::EpisodeLayout &layout : layout::kEpisodeLayouts) {
        const int count = int(catalogue::labels(layout.id()).size());
        HttpWindow tail{layout.id(), {}};
        for (int i = count - 1; i >= 0 && isHttp(layout.id(), i); --i)
            tail.entries.prepend(i);
        if (!run && tail.entries.size() >= 6)
            run = tail;
        if (!whole && count >= 4 && tail.entries.size() == count)
            whole = tail;
    }
    if (!run || !whole)
        return {};
    return {*run, *whole};
}

QString locationOf(layout::WindowId window, int entry)
{
    const auto location = catalogue::location(window, std::int16_t(entry));
    return location ? QString::fromLatin1(location->data(), qsizetype(location->size())).trimmed()
                    : QString();
}

QLabel *countdownOf(player::PlayerWidget *player)
{
    return player->findChild<QLabel *>(QStringLiteral("playOnCountdown"));
}

QString statusOf(player::PlayerWidget *player)
{
    auto *label = player->findChild<QLabel *>(QStringLiteral("statusLabel"));
    return label ? label->text() : QString();
}

QString accessibleName(QObject *object)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Name) : QString();
}

} // namespace

class TestSeries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void continueListGoesBackToThePlace();
    void playOnIsOffAndKeptAcrossRuns();
    void anEndLeadsToTheNextAfterTheCountdown();
    void escapeCancelsTheCountdown();
    void aFaultOrTheLastEntryLeadsNowhere();
    void theFourthEndWithoutInputStops();
    void aHiddenPlayerGoesOnOnlyWhenListenedTo();

private:
    // Shows the window and chooses `entry` through its list, as a person
    // does; the window.
    windows::EpisodeWindow *choose(app::Application &application, layout::WindowId id, int entry);
    // Play on, set as the player's toggle sets it.
    static void setPlayOn(app::Application &application, windows::EpisodeWindow *window);

    QTemporaryDir m_served;
    MediaServer m_server;
    HttpWindow m_short;   // two-second episodes, the last of its list among them
    HttpWindow m_lecture; // another window's lectures; its last entry is missing
};

void TestSeries::initTestCase()
{
    app::prepareQtApplication();
    const QList<HttpWindow> windows = httpWindows();
    QCOMPARE(windows.size(), 2);
    m_short = windows[0];
    m_lecture = windows[1];
    const auto serve = [this](const HttpWindow &window, int entry, const char *clip) {
        const QString path = QUrl(locationOf(window.id, entry)).path(QUrl::FullyDecoded);
        const QString file = m_served.filePath(path.mid(1));
        return QDir().mkpath(QFileInfo(file).absolutePath()) &&
               (QFileInfo::exists(file) ||
                QFile::link(QStringLiteral(TEST_MEDIA_DIR "/") + QLatin1String(clip), file));
    };
    for (int entry : std::as_const(m_short.entries))
        QVERIFY(serve(m_short, entry, "short.mp4"));
    for (int i = 0; i + 1 < m_lecture.entries.size(); ++i)
        QVERIFY(serve(m_lecture, m_lecture.entries[i], "lecture.mp4"));
    QVERIFY(m_server.start(m_served.path()));
    qputenv("http_proxy", QStringLiteral("http://127.0.0.1:%1").arg(m_server.port()).toLatin1());
    qunsetenv("no_proxy");
}

void TestSeries::init()
{
    QVERIFY(!qEnvironmentVariableIsEmpty("XDG_STATE_HOME")); // never the user's own
    QVERIFY(QDir(history::defaultFolder()).removeRecursively());
}

windows::EpisodeWindow *TestSeries::choose(app::Application &application, layout::WindowId id,
                                           int entry)
{
    auto *window = qobject_cast<windows::EpisodeWindow *>(application.registry().window(id));
    if (!window)
        return nullptr;
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return nullptr;
    windows::EpisodeList *list = window->list();
    list->showPopup();
    if (!QTest::qWaitFor([list] { return list->view()->isVisible(); }, 3000))
        return nullptr;
    const QModelIndex item = list->view()->model()->index(entry, 0);
    list->view()->scrollTo(item);
    QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {},
                      list->view()->visualRect(item).center());
    if (!QTest::qWaitFor([list] { return !list->view()->isVisible(); }, 3000))
        return nullptr;
    return list->currentIndex() == entry ? window : nullptr;
}

void TestSeries::setPlayOn(app::Application &application, windows::EpisodeWindow *window)
{
    QAction *toggle = window->player()->actions().playOn;
    if (!toggle->isChecked())
        toggle->trigger();
    QVERIFY(application.playOn().isOn());
}

// From places a former run kept: Ctrl+H in the home window lists those
// left part way, newest first, and Enter goes to the newest, in its
// window, playing near its place; the home window is hidden.
void TestSeries::continueListGoesBackToThePlace()
{
    const int older = m_lecture.entries[0];
    const int newest = m_lecture.entries[1];
    {
        history::HistoryDatabase database(history::defaultFolder());
        database.open();
        QCOMPARE(
            database.write({
                {locationOf(m_lecture.id, older), history::Place{60.0, false, 3000}},
                {locationOf(m_lecture.id, newest), history::Place{30.0, false, 5000}},
                // Watched to its end: not listed.
                {locationOf(m_lecture.id, m_lecture.entries[2]),
                 history::Place{std::nullopt, true, 7000}},
                // Not in the catalogue: not listed.
                {QStringLiteral("http://example.org/gone.mp4"), history::Place{10.0, false, 9000}},
            }),
            QString());
    }
    testing::RealInput keyboard;
    QVERIFY(keyboard.isReady());
    app::Application application;
    application.start();
    QMainWindow *home = application.registry().window(layout::kHomeLayout.id());
    QVERIFY(home && QTest::qWaitForWindowActive(home));
    QTRY_VERIFY(application.places().store().isLoaded());
    // A menu of its own after the stored menus.
    auto *menu = home->findChild<QMenu *>(QStringLiteral("continueMenu"));
    QVERIFY(menu);
    QCOMPARE(home->menuBar()->actions().last(), menu->menuAction());
    QCOMPARE(menu->title(), QStringLiteral("متابعة المشاهدة"));

    keyboard.chord({kControlKey, kHKey});
    QTRY_VERIFY(menu->isVisible());
    const QList<QAction *> entries = menu->actions();
    QCOMPARE(entries.size(), 2);
    const QString surah = offline::windowTitle(m_lecture.id);
    const auto label = [this](int entry) {
        return offline::episodeLabel(offline::Episode{m_lecture.id, std::int16_t(entry)});
    };
    QVERIFY2(entries[0]->text().endsWith(QStringLiteral(" · %1 · 0:30").arg(label(newest))),
             qPrintable(entries[0]->text()));
    QVERIFY2(entries[1]->text().endsWith(QStringLiteral(" · %1 · 1:00").arg(label(older))),
             qPrintable(entries[1]->text()));
    QVERIFY2(surah.endsWith(entries[0]->text().section(QStringLiteral(" · "), 0, 0)),
             qPrintable(entries[0]->text()));
    // The newest is highlighted: Enter takes it.
    QCOMPARE(menu->activeAction(), entries[0]);
    // A screen reader finds the entries as menu items, by their text.
    QAccessibleInterface *menuFace = QAccessible::queryAccessibleInterface(menu);
    QVERIFY(menuFace);
    QCOMPARE(menuFace->childCount(), 2);
    QCOMPARE(menuFace->child(0)->role(), QAccessible::MenuItem);
    QCOMPARE(menuFace->child(0)->text(QAccessible::Name), entries[0]->text());

    keyboard.chord({kReturnKey});
    auto *window =
        qobject_cast<windows::EpisodeWindow *>(application.registry().window(m_lecture.id));
    QVERIFY(window);
    QTRY_VERIFY(window->isVisible());
    QTRY_VERIFY(!home->isVisible());
    QCOMPARE(window->list()->currentIndex(), newest);
    player::Engine *engine = window->player()->engine();
    QTRY_COMPARE_WITH_TIMEOUT(engine->status(), Status::Playing, kStartTimeout);
    QVERIFY2(engine->position() >= 29.0 && engine->position() < 35.0,
             qPrintable(QString::number(engine->position())));
}

// Off by default; the player's key c turns it on in every window, and the
// next run finds it on.
void TestSeries::playOnIsOffAndKeptAcrossRuns()
{
    testing::RealInput keyboard;
    QVERIFY(keyboard.isReady());
    {
        app::Application application;
        auto *window =
            qobject_cast<windows::EpisodeWindow *>(application.registry().window(m_short.id));
        auto *other =
            qobject_cast<windows::EpisodeWindow *>(application.registry().window(m_lecture.id));
        QVERIFY(window && other);
        QTRY_VERIFY(application.places().store().isLoaded());
        QVERIFY(!application.playOn().isOn());
        QVERIFY(!window->player()->actions().playOn->isChecked());
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
        window->player()->setFocus();
        QTRY_VERIFY(window->player()->hasFocus());
        keyboard.chord({kCKey});
        QTRY_VERIFY(application.playOn().isOn());
        QVERIFY(window->player()->actions().playOn->isChecked());
        QVERIFY(other->player()->actions().playOn->isChecked());
        // In the context menu, by its name.
        const std::unique_ptr<QMenu> menu(
            window->player()->actions().buildContextMenu(window->player()));
        QVERIFY(menu->actions().contains(window->player()->actions().playOn));
        QCOMPARE(window->player()->actions().playOn->text(),
                 QStringLiteral("تشغيل الحلقة التالية تلقائيًا"));
    }
    app::Application again;
    auto *window = qobject_cast<windows::EpisodeWindow *>(again.registry().window(m_short.id));
    QVERIFY(window);
    QTRY_VERIFY(again.playOn().isOn());
    QVERIFY(window->player()->actions().playOn->isChecked());
}

// An episode that ends counts five seconds down, said once to a screen
// reader, without taking the focus; then the next entry plays.
void TestSeries::anEndLeadsToTheNextAfterTheCountdown()
{
    app::Application application;
    windows::EpisodeWindow *window = choose(application, m_short.id, m_short.entries[0]);
    QVERIFY(window);
    setPlayOn(application, window);
    player::PlayerWidget *player = window->player();
    QWidget *focused = QApplication::focusWidget();
    QLabel *countdown = countdownOf(player);
    QVERIFY(countdown);
    QTRY_VERIFY_WITH_TIMEOUT(countdown->isVisible(), kEndTimeout);
    QCOMPARE(player->engine()->status(), Status::Finished);
    QCOMPARE(countdown->text(), QStringLiteral("الحلقة التالية بعد 5 …"));
    const QString said = accessibleName(countdown);
    QCOMPARE(said, QStringLiteral("الحلقة التالية بعد 5 ثوانٍ؛ Escape للإلغاء"));
    auto *cancel = player->findChild<QToolButton *>(QStringLiteral("cancelPlayOnButton"));
    QVERIFY(cancel && cancel->isVisible());
    QCOMPARE(accessibleName(cancel), QStringLiteral("إلغاء الحلقة التالية"));
    QCOMPARE(QApplication::focusWidget(), focused);
    // The seconds go by on the screen; what a reader is told stays.
    QTRY_COMPARE(countdown->text(), QStringLiteral("الحلقة التالية بعد 4 …"));
    QCOMPARE(accessibleName(countdown), said);
    // Then the next entry, chosen as the next-episode key chooses it.
    QTRY_COMPARE_WITH_TIMEOUT(window->list()->currentIndex(), m_short.entries[1], kEndTimeout);
    QCOMPARE(player->url().trimmed(), locationOf(m_short.id, m_short.entries[1]));
    QTRY_COMPARE_WITH_TIMEOUT(player->engine()->status(), Status::Playing, kStartTimeout);
    QVERIFY(!countdown->isVisible());
    QVERIFY(!cancel->isVisible());
}

// Esc, pressed as a person presses it, cancels: said once, nothing follows.
void TestSeries::escapeCancelsTheCountdown()
{
    testing::RealInput keyboard;
    QVERIFY(keyboard.isReady());
    app::Application application;
    windows::EpisodeWindow *window = choose(application, m_short.id, m_short.entries[0]);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    setPlayOn(application, window);
    player::PlayerWidget *player = window->player();
    QSignalSpy ended(player, &player::PlayerWidget::countdownEnded);
    QTRY_VERIFY_WITH_TIMEOUT(player->isCountingDown(), kEndTimeout);
    keyboard.chord({kEscapeKey});
    QTRY_VERIFY(!player->isCountingDown());
    QCOMPARE(countdownOf(player)->text(), QStringLiteral("أُلغيت الحلقة التالية"));
    QCOMPARE(accessibleName(countdownOf(player)), QStringLiteral("أُلغيت الحلقة التالية"));
    QVERIFY(!player->actions().cancelPlayOn->isEnabled());
    QCOMPARE(ended.size(), 0);
    QCOMPARE(window->list()->currentIndex(), m_short.entries[0]);
    QCOMPARE(player->engine()->status(), Status::Finished);
}

// A file that fails does not lead on; nor does the list's last entry,
// which says so.
void TestSeries::aFaultOrTheLastEntryLeadsNowhere()
{
    app::Application application;
    windows::EpisodeWindow *lectures = choose(application, m_lecture.id, m_lecture.entries.last());
    QVERIFY(lectures);
    setPlayOn(application, lectures);
    QTRY_COMPARE_WITH_TIMEOUT(lectures->player()->engine()->status(), Status::Failed,
                              kStartTimeout);
    QVERIFY(!lectures->player()->isCountingDown());

    lectures->hide();
    windows::EpisodeWindow *window = choose(application, m_short.id, m_short.entries.last());
    QVERIFY(window);
    QVERIFY(!window->player()->actions().nextEpisode->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(window->player()->engine()->status(), Status::Finished, kEndTimeout);
    QVERIFY(!window->player()->isCountingDown());
    QTRY_VERIFY2(statusOf(window->player()).contains(QStringLiteral("آخر حلقة في القائمة")),
                 qPrintable(statusOf(window->player())));
}

// Three episodes begin by themselves; at the end of the fourth without a
// key, a click or a media key, the player waits and says why.
void TestSeries::theFourthEndWithoutInputStops()
{
    app::Application application;
    windows::EpisodeWindow *window = choose(application, m_short.id, m_short.entries[0]);
    QVERIFY(window);
    setPlayOn(application, window);
    player::PlayerWidget *player = window->player();
    QSignalSpy began(player, &player::PlayerWidget::countdownEnded);
    QTRY_COMPARE_WITH_TIMEOUT(window->list()->currentIndex(), m_short.entries[3], 3 * kEndTimeout);
    QTRY_VERIFY2_WITH_TIMEOUT(statusOf(player).contains(QStringLiteral("توقفت المتابعة")),
                              qPrintable(statusOf(player)), kEndTimeout);
    QCOMPARE(player->engine()->status(), Status::Finished);
    QVERIFY(!player->isCountingDown());
    QCOMPARE(began.size(), 3);
    QCOMPARE(window->list()->currentIndex(), m_short.entries[3]);
}

// Behind a hidden window, the player the viewer listens to goes on; one
// that another choice has taken the viewer from does not.
void TestSeries::aHiddenPlayerGoesOnOnlyWhenListenedTo()
{
    app::Application application;
    windows::EpisodeWindow *window = choose(application, m_short.id, m_short.entries[0]);
    QVERIFY(window);
    setPlayOn(application, window);
    // Away to the surah index, as its menu goes: the player plays on.
    application.navigator().navigate(m_short.id, layout::kSurahIndexLayout.id());
    QTRY_VERIFY(!window->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(window->list()->currentIndex(), m_short.entries[1], kEndTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(window->player()->engine()->status(), Status::Playing, kStartTimeout);

    // Another window's lecture is chosen while it plays: that is what the
    // viewer listens to now.
    QMainWindow *index = application.registry().window(layout::kSurahIndexLayout.id());
    index->hide();
    windows::EpisodeWindow *lectures = choose(application, m_lecture.id, m_lecture.entries[0]);
    QVERIFY(lectures);
    QTRY_COMPARE_WITH_TIMEOUT(window->player()->engine()->status(), Status::Finished, kEndTimeout);
    QVERIFY(!window->player()->isCountingDown());
    QCOMPARE(window->list()->currentIndex(), m_short.entries[1]);
}

QTEST_MAIN(TestSeries)
#include "tst_series.moc"
