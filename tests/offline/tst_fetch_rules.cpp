// How a fetch reads its server's answers, where kept files are named, and
// how fast it says it goes: tables, without a server.

#include "catalogue/catalogue.h"
#include "offline/fetch_rules.h"
#include "offline/naming.h"

#include <QSet>
#include <QTest>

using namespace offline;

// Registers Step with Qt's meta-type system so QTest can keep it in a data-table column and
// QFETCH/QTEST can read it back.
Q_DECLARE_METATYPE(offline::Step)

class TstFetchRules : public QObject
{
    Q_OBJECT

private slots:
    // Each *_data slot fills a table that QTest runs through the slot of the same name, once per
    // row.
    void judgement_data();
    void judgement();
    void contentRange_data();
    void contentRange();
    void redirects_data();
    void redirects();
    void validators_data();
    void validators();
    void waitsGrowToAMinute();
    void speedAndTimeLeft();
    void namesComeFromTheCatalogue();
    void everyEntryHasAFileOfItsOwn();
};

// Each row pairs what was asked (the first byte wanted and the total known so far, -1 when
// unknown) with what was heard (status, Content-Length, Content-Range), then gives the step judge
// must choose and the total it must settle on.
void TstFetchRules::judgement_data()
{
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("knownTotal");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("contentLength");
    QTest::addColumn<QByteArray>("contentRange");
    QTest::addColumn<Step>("step");
    QTest::addColumn<qint64>("total");

    // A plain 200 to a request from byte 0 carries its total in Content-Length, so 1000 becomes
    // the total; with no length (-1) the total stays unknown.
    QTest::newRow("first request, whole file")
        << 0LL << -1LL << 200 << 1000LL << QByteArray() << Step::Continue << 1000LL;
    QTest::newRow("no length given")
        << 0LL << -1LL << 200 << -1LL << QByteArray() << Step::Continue << -1LL;
    // A 206 whose range starts at the asked byte 400 continues the file, and the total comes from
    // the range's "/1000" even when nothing was known before.
    QTest::newRow("range continues")
        << 400LL << 1000LL << 206 << 600LL << QByteArray("bytes 400-999/1000") << Step::Continue
        << 1000LL;
    QTest::newRow("range of an unknown total")
        << 400LL << -1LL << 206 << 600LL << QByteArray("bytes 400-999/1000") << Step::Continue
        << 1000LL;
    // A 200 to a request from byte 400 means the server sent the whole file from its start, so
    // what was kept must be dropped; the total still comes from Content-Length, 1000.
    QTest::newRow("range ignored: whole file again")
        << 400LL << 1000LL << 200 << 1000LL << QByteArray() << Step::StartOver << 1000LL;
    // A range starting at 500 when 400 was asked, or a total of 1200 where 1000 was known, cannot
    // be joined to what is kept, so the fetch asks again and no total is settled.
    QTest::newRow("another part sent")
        << 400LL << 1000LL << 206 << 500LL << QByteArray("bytes 500-999/1000") << Step::AskAgain
        << -1LL;
    QTest::newRow("length changed") << 400LL << 1000LL << 206 << 800LL
                                    << QByteArray("bytes 400-1199/1200") << Step::AskAgain << -1LL;
    QTest::newRow("past the end of a whole file")
        << 1000LL << 1000LL << 416 << 0LL << QByteArray("bytes */1000") << Step::Complete << 1000LL;
    QTest::newRow("past the end of a shorter file")
        << 1000LL << 1000LL << 416 << 0LL << QByteArray("bytes */700") << Step::AskAgain << -1LL;
    // 404 and 403 end the fetch for good, while 503 and 429 only put it off; neither settles a
    // total.
    QTest::newRow("not found") << 0LL << -1LL << 404 << 10LL << QByteArray() << Step::GiveUp
                               << -1LL;
    QTest::newRow("forbidden") << 400LL << 1000LL << 403 << 10LL << QByteArray() << Step::GiveUp
                               << -1LL;
    QTest::newRow("server error") << 400LL << 1000LL << 503 << 10LL << QByteArray()
                                  << Step::TryLater << -1LL;
    QTest::newRow("too many requests")
        << 0LL << -1LL << 429 << 10LL << QByteArray() << Step::TryLater << -1LL;
}

// Builds the Heard that judge reads from status and length, then lets readContentRange fill its
// range fields, so the rows' header text passes through the same parser contentRange tests.
void TstFetchRules::judgement()
{
    QFETCH(qint64, from);
    QFETCH(qint64, knownTotal);
    QFETCH(int, status);
    QFETCH(qint64, contentLength);
    QFETCH(QByteArray, contentRange);
    Heard heard;
    heard.status = status;
    heard.contentLength = contentLength;
    readContentRange(contentRange, &heard);
    const Judgement judgement = judge(Asked{from, knownTotal}, heard);
    QTEST(judgement.step, "step");
    QTEST(judgement.total, "total");
    // Only StartOver and AskAgain must carry a reason in why; Continue, Complete, GiveUp and
    // TryLater rows require it empty.
    const bool startsOver = judgement.step == Step::StartOver || judgement.step == Step::AskAgain;
    QCOMPARE(!judgement.why.isEmpty(), startsOver);
}

void TstFetchRules::contentRange_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<qint64>("first"); // -1: none
    QTest::addColumn<qint64>("total"); // -1: none
    QTest::newRow("span") << QByteArray("bytes 100-199/1000") << 100LL << 1000LL;
    QTest::newRow("unsatisfied") << QByteArray("bytes */1000") << -1LL << 1000LL;
    QTest::newRow("unknown total") << QByteArray("bytes 5-9/*") << 5LL << -1LL;
    QTest::newRow("other unit") << QByteArray("items 1-2/3") << -1LL << -1LL;
    QTest::newRow("junk") << QByteArray("bytes x-y/z") << -1LL << -1LL;
}

void TstFetchRules::contentRange()
{
    QFETCH(QByteArray, value);
    Heard heard;
    readContentRange(value, &heard);
    // value_or(-1) maps an absent optional onto the table's -1 so one column can hold both cases.
    QTEST(heard.rangeFirst.value_or(-1), "first");
    QTEST(heard.rangeTotal.value_or(-1), "total");
}

// Following is required between http and https in every direction but https to http, and any other
// scheme, such as file or ftp, is refused.
void TstFetchRules::redirects_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("follows");
    QTest::newRow("http to http") << "http://a/x"
                                  << "http://b/y" << true;
    QTest::newRow("http to https") << "http://a/x"
                                   << "https://a/x" << true;
    QTest::newRow("https to https") << "https://a/x"
                                    << "https://b/x" << true;
    QTest::newRow("https to http") << "https://a/x"
                                   << "http://a/x" << false;
    QTest::newRow("to a file") << "http://a/x"
                               << "file:///etc/passwd" << false;
    QTest::newRow("to ftp") << "http://a/x"
                            << "ftp://a/x" << false;
}

void TstFetchRules::redirects()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QTEST(followsRedirect(QUrl(from), QUrl(to)), "follows");
}

// validatorOf must keep a strong ETag as it stands, fall back to Last-Modified when the tag is
// weak (the "W/" prefix), and give empty when neither header came; sameVersion treats an empty
// side as a match.
void TstFetchRules::validators_data()
{
    QTest::addColumn<QByteArray>("etag");
    QTest::addColumn<QByteArray>("lastModified");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("validator");
    QTest::addColumn<bool>("same");
    const QByteArray date = "Wed, 16 Dec 2026 10:00:00 GMT";
    QTest::newRow("a strong tag") << QByteArray("\"a\"") << date << "\"a\""
                                  << "\"a\"" << true;
    QTest::newRow("another tag") << QByteArray("\"b\"") << date << "\"a\""
                                 << "\"b\"" << false;
    QTest::newRow("a weak tag: the date")
        << QByteArray("W/\"a\"") << date << QString::fromLatin1(date) << QString::fromLatin1(date)
        << true;
    QTest::newRow("nothing answered") << QByteArray() << QByteArray() << "\"a\""
                                      << "" << true;
    QTest::newRow("nothing kept") << QByteArray("\"b\"") << QByteArray() << ""
                                  << "\"b\"" << true;
}

void TstFetchRules::validators()
{
    QFETCH(QByteArray, etag);
    QFETCH(QByteArray, lastModified);
    QFETCH(QString, kept);
    const QString answered = validatorOf(etag, lastModified);
    QTEST(answered, "validator");
    QTEST(sameVersion(kept, answered), "same");
}

// retryWait doubles from 1 on the first try, 1, 2, 4, 8, 16, 32, then holds at 60 from the seventh
// try on; the expected list has ten entries, so kMostTries must be 10 for it to match.
void TstFetchRules::waitsGrowToAMinute()
{
    QList<qint64> waits;
    for (int tries = 1; tries <= kMostTries; ++tries)
        waits.append(retryWait(tries).count());
    QCOMPARE(waits, (QList<qint64>{1, 2, 4, 8, 16, 32, 60, 60, 60, 60}));
}

// With no notes yet there is no figure, so secondsFor returns -1.
void TstFetchRules::speedAndTimeLeft()
{
    Speed speed;
    QCOMPARE(speed.secondsFor(1000), -1);
    // note(0, 0) starts the clock; 500 bytes at 500 ms are counted but give no rate until a full
    // second has passed.
    speed.note(0, 0);
    speed.note(500, 500);
    QCOMPARE(speed.bytesPerSecond(), 0.0); // not a second's worth yet
    // By 1000 ms, 1000 bytes have come in, so the rate is 1000 per second and 10000 bytes need 10
    // seconds.
    speed.note(500, 1000);
    QCOMPARE(speed.bytesPerSecond(), 1000.0);
    QCOMPARE(speed.secondsFor(10000), 10);
    // A slow second moves the figure part of the way, not all of it.
    speed.note(0, 2000);
    // A plain mean of the two seconds, 1000 and 0, would be 500, so the strict bound above 500
    // requires the newest second to weigh less than half.
    QVERIFY(speed.bytesPerSecond() > 500.0 && speed.bytesPerSecond() < 1000.0);
}

// Episode pairs a window with a zero-based place in its list: place 16 carries the label beginning
// "17", and the kept path is the window's title, one slash, then the label with the extension of
// locationOf.
void TstFetchRules::namesComeFromTheCatalogue()
{
    const Episode isra{layout::form(20), 16};
    // The list's blanks go; the drawn-out letters of the window's name too.
    QCOMPARE(episodeLabel(isra), QStringLiteral("17 صوتى"));
    QCOMPARE(windowTitle(isra.window), QStringLiteral("سورة الاسراء"));
    QCOMPARE(displayName(isra), QStringLiteral("سورة الاسراء · 17 صوتى"));
    QVERIFY(locationOf(isra).endsWith(QStringLiteral(".mp3")));
    QCOMPARE(keptPath(isra), QStringLiteral("سورة الاسراء/17 صوتى.mp3"));
    // section(u'/', 0, 0) takes the folder part, so the window's first entry lands in the same
    // folder as place 16.
    QCOMPARE(keptPath({layout::form(20), 0}).section(u'/', 0, 0), QStringLiteral("سورة الاسراء"));
    // Form5 lists the label 192 twice: each file keeps its place in the list.
    QCOMPARE(keptPath({layout::form(5), 191}), QStringLiteral("سورة البقرة/192 (192).flv"));
    QCOMPARE(keptPath({layout::form(5), 192}), QStringLiteral("سورة البقرة/192 (193).flv"));
    // Window numbers are checked at both ends: 20 maps to its form, while 0 and 67 give no window.
    QCOMPARE(windowOfNumber(20), std::optional(layout::form(20)));
    QVERIFY(!windowOfNumber(0) && !windowOfNumber(67));
}

// Walks every entry of every listed window; entries with no location get an empty path and are
// skipped.
void TstFetchRules::everyEntryHasAFileOfItsOwn()
{
    QSet<QString> paths;
    int withLocation = 0;
    for (const catalogue::ListedWindow &window : catalogue::episodeWindows()) {
        const auto labels = catalogue::labels(window.id);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const QString path = keptPath({window.id, std::int16_t(i)});
            if (path.isEmpty())
                continue;
            ++withLocation;
            // Each path must sit exactly one folder deep, must not begin with a dot and must
            // contain no "..", so it stays inside its window's folder.
            QVERIFY2(!path.startsWith(u'.') && !path.contains(QStringLiteral("..")) &&
                         path.count(u'/') == 1,
                     qPrintable(path));
            paths.insert(path);
        }
    }
    // The set drops duplicates, so its size equals the count only if no two entries share a path.
    QCOMPARE(paths.size(), withLocation);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication with no GUI.
QTEST_GUILESS_MAIN(TstFetchRules)
#include "tst_fetch_rules.moc"
