// The link commands end to end: from a real click on the home window to the
// desktop's URL opener, xdg-open, started as a program of its own. The test
// puts a stand-in xdg-open first in PATH that records the arguments it is
// given; no browser is involved. Also: with no opener at all, nothing is
// shown and the window goes on working.
//
// The opener is looked for in PATH at each click; each test sets the PATH
// it needs.

#include "app/application.h"
#include "link_test_support.h"
#include "links/link_opener.h"
#include "player/mpv/sound_outputs.h"

#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

using testing::ExpectedLink;

namespace {

// Writes an xdg-open that writes the environment it was started with to
// `record`.env (from /proc: the shell itself drops names with dots), whole
// and before the rest, then appends its argument count and arguments, one a
// line, to `record`: a run seen in the record has its environment in place.
// Addresses hold no line breaks: they travel encoded.
bool writeRecordingOpener(const QString &dir, const QString &record)
{
    QFile script(dir + "/xdg-open");
    if (!script.open(QIODevice::WriteOnly))
        return false;
    const QByteArray path = record.toLocal8Bit();
    script.write("#!/bin/sh\ntr '\\0' '\\n' < /proc/$$/environ > '" + path + ".env.part'\nmv '" +
                 path + ".env.part' '" + path + ".env'\nprintf '%s\\n' \"$#\" \"$@\" >> '" + path +
                 "'\n");
    script.close();
    return script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The argument lists of every run of the stand-in opener so far.
QList<QStringList> openerRuns(const QString &record)
{
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromLocal8Bit(file.readAll()).split('\n');
    QList<QStringList> runs;
    while (!lines.isEmpty()) {
        bool ok = false;
        const int count = lines.takeFirst().toInt(&ok);
        if (!ok || lines.size() < count)
            break;
        runs.append(lines.mid(0, count));
        lines = lines.mid(count);
    }
    return runs;
}

// The environment the stand-in opener ran with last, by name.
QMap<QString, QString> openerEnvironment(const QString &record)
{
    QFile file(record + ".env");
    QMap<QString, QString> environment;
    if (!file.open(QIODevice::ReadOnly))
        return environment;
    for (const QString &line : QString::fromLocal8Bit(file.readAll()).split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            environment.insert(line.left(equals), line.mid(equals + 1));
    }
    return environment;
}

} // namespace

class TestLinkOpener : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void withoutAnOpenerTheWindowGoesOn();
    void eachControlReachesTheOpener_data();
    void eachControlReachesTheOpener();
    void twoClicksStartTheOpenerTwice();
    void shellMetacharactersRunNothing_data();
    void shellMetacharactersRunNothing();
    void theBrowserIsNotNamedAsThePlayers();

private:
    QMainWindow *startedHome();
    void usePath(const QString &path);

    QTemporaryDir m_openerDir;
    QTemporaryDir m_emptyDir;
    QString m_record;
    QByteArray m_savedPath;
    std::unique_ptr<app::Application> m_app;
};

void TestLinkOpener::initTestCase()
{
    QVERIFY(m_openerDir.isValid() && m_emptyDir.isValid());
    m_record = m_openerDir.filePath("runs.txt");
    QVERIFY(writeRecordingOpener(m_openerDir.path(), m_record));
    m_savedPath = qgetenv("PATH");
    // Browsers named in the environment would be found before any opener.
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
}

void TestLinkOpener::init()
{
    QFile::remove(m_record);
    QFile::remove(m_record + ".env");
    m_app = std::make_unique<app::Application>();
}

void TestLinkOpener::cleanup()
{
    m_app.reset();
    qputenv("PATH", m_savedPath);
}

QMainWindow *TestLinkOpener::startedHome()
{
    m_app->start();
    QMainWindow *home = m_app->registry().existing(layout::form(1));
    if (!home || !QTest::qWaitForWindowExposed(home))
        return nullptr;
    return home;
}

void TestLinkOpener::usePath(const QString &path)
{
    qputenv("PATH", path.toLocal8Bit());
}

void TestLinkOpener::withoutAnOpenerTheWindowGoesOn()
{
    // Only an empty folder to look in: no xdg-open, no browser.
    usePath(m_emptyDir.path());
    QLoggingCategory::setFilterRules("tafsir.links.debug=true");
    QMainWindow *home = startedHome();
    QVERIFY(home);

    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("no program took.*facebook"));
    QVERIFY(testing::clickPictureThroughWindow(home, "Image3"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("no program took.*play.google.com"));
    QVERIFY(testing::clickMenuItem(home, "بب"));
    QLoggingCategory::setFilterRules({});
    QVERIFY(home->isVisible());
    QCOMPARE(testing::visibleMainWindows(), QList<QMainWindow *>{home});

    // The window still does what its controls say.
    QVERIFY(testing::clickMenuItem(home, "بببب"));
    QMainWindow *index = m_app->registry().existing(layout::form(2));
    QTRY_VERIFY(index && index->isVisible());
    QVERIFY(!home->isVisible());
}

void TestLinkOpener::eachControlReachesTheOpener_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("isMenuItem");
    QTest::addColumn<QString>("address");
    for (const ExpectedLink &link : testing::expectedLinks())
        QTest::newRow(qPrintable(link.control)) << link.control << link.isMenuItem << link.address;
}

void TestLinkOpener::eachControlReachesTheOpener()
{
    QFETCH(QString, control);
    QFETCH(bool, isMenuItem);
    QFETCH(QString, address);
    usePath(m_openerDir.path() + ":/usr/bin:/bin");
    QMainWindow *home = startedHome();
    QVERIFY(home);

    QVERIFY(testing::clickLinkControl(home, {control, isMenuItem, {}, {}}));
    // The opener gets the address as its one argument; the text without a
    // scheme arrives as a web address.
    QTRY_COMPARE(openerRuns(m_record).size(), 1);
    QCOMPARE(openerRuns(m_record).first(), QStringList{address});
    QCOMPARE(testing::visibleMainWindows(), QList<QMainWindow *>{home});
    QCOMPARE(testing::otherWindows(m_app->registry()), QStringList{});
}

void TestLinkOpener::twoClicksStartTheOpenerTwice()
{
    usePath(m_openerDir.path() + ":/usr/bin:/bin");
    QMainWindow *home = startedHome();
    QVERIFY(home);
    QVERIFY(testing::clickPictureThroughWindow(home, "Image4"));
    QVERIFY(testing::clickPictureThroughWindow(home, "Image4"));
    QTRY_COMPARE(openerRuns(m_record).size(), 2);
    const QStringList expected{"http://www.youtube.com/SheikhAlNofarth"};
    QCOMPARE(openerRuns(m_record).at(0), expected);
    QCOMPARE(openerRuns(m_record).at(1), expected);
}

void TestLinkOpener::shellMetacharactersRunNothing_data()
{
    // %1 is a file that a shell reading the text would create.
    QTest::addColumn<QString>("text");
    QTest::newRow("separators") << "http://example.test/a;touch${IFS}%1&b=$(id)";
    QTest::newRow("field splitting") << "http://example.test/a;touch$IFS%1;b=`id`|sh";
    QTest::newRow("quotes") << "https://example.test/?q=\"'$(touch$IFS%1)'\"&r=>%1";
}

void TestLinkOpener::shellMetacharactersRunNothing()
{
    QFETCH(QString, text);
    const QString marker = m_openerDir.filePath("pwned");
    text = text.arg(marker);
    usePath(m_openerDir.path() + ":/usr/bin:/bin");
    QMainWindow *home = startedHome();
    QVERIFY(home);

    links::openLink(text);
    QTRY_COMPARE(openerRuns(m_record).size(), 1);
    const QStringList arguments = openerRuns(m_record).first();
    QCOMPARE(arguments.size(), 1);
    // Every character arrives, percent-encoded where an address needs it.
    QCOMPARE(QUrl::fromPercentEncoding(arguments.first().toLatin1()), text);
    QVERIFY(!QFile::exists(marker));
}

// The players' streams carry an icon name and a role through the process
// environment; the browser a link opens plays sound of its own and is given
// neither, while the user's own settings reach it as they are.
void TestLinkOpener::theBrowserIsNotNamedAsThePlayers()
{
    qputenv("PULSE_PROP_media.role", "music"); // the user's, set before the start
    player::announceSoundIdentity();
    QCOMPARE(qgetenv("PULSE_PROP_application.icon_name"), QByteArray("tafsir-videos"));
    QCOMPARE(qgetenv("PULSE_PROP_media.role"), QByteArray("music"));
    QVERIFY(qEnvironmentVariableIsSet("PIPEWIRE_PROPS"));

    usePath(m_openerDir.path() + ":/usr/bin:/bin");
    QMainWindow *home = startedHome();
    QVERIFY(home);
    QVERIFY(testing::clickPictureThroughWindow(home, "Image6"));
    QTRY_COMPARE(openerRuns(m_record).size(), 1);
    QTRY_VERIFY(!openerEnvironment(m_record).isEmpty());
    const QMap<QString, QString> environment = openerEnvironment(m_record);
    QVERIFY(!environment.contains("PULSE_PROP_application.icon_name"));
    QVERIFY(!environment.contains("PIPEWIRE_PROPS"));
    QCOMPARE(environment.value("PULSE_PROP_media.role"), QStringLiteral("music"));
    QCOMPARE(environment.value("PATH"), QString::fromLocal8Bit(qgetenv("PATH")));
}

QTEST_MAIN(TestLinkOpener)
#include "tst_link_opener.moc"
