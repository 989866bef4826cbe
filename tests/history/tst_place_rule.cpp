// What is kept of how far an episode was watched: a table of the rule.

#include "history/place_book.h"
#include "history/place_rule.h"

#include <QTest>
#include <limits>

using history::Reached;
using history::Verdict;

// Lets Verdict sit in a QTest data column, as addColumn<Verdict> and QFETCH need.
Q_DECLARE_METATYPE(Verdict)

class TestPlaceRule : public QObject
{
    Q_OBJECT

private slots:
    void judge_data();
    void judge();
    void bookNotesVerdicts();
};

// Each row gives a position and length in seconds, whether the player can seek, whether it reached
// the end, and the verdict expected. The rows fix the boundaries: nothing is kept before 30 s. For
// an hour, 95 % is 3420 and the last minute starts at 3540, and 3420 already counts as watched.
// For ten minutes, 95 % is 570 but 540 already counts, so the earlier of the two marks decides.
// For 90 s the last minute starts at 30, so 45 is watched.
void TestPlaceRule::judge_data()
{
    QTest::addColumn<double>("position");
    QTest::addColumn<double>("length");
    QTest::addColumn<bool>("seekable");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<Verdict>("verdict");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double endless = std::numeric_limits<double>::infinity();
    const auto row = [](const char *name, double position, double length, bool seekable,
                        bool finished, Verdict verdict) {
        QTest::newRow(name) << position << length << seekable << finished << verdict;
    };
    row("the first half minute", 29.9, 3600, true, false, Verdict::Nothing);
    row("from half a minute", 30, 3600, true, false, Verdict::Keep);
    row("in the middle", 1800, 3600, true, false, Verdict::Keep);
    row("just before 95 % of an hour", 3419, 3600, true, false, Verdict::Keep);
    row("past 95 % of an hour", 3420, 3600, true, false, Verdict::Watched);
    row("just before the last minute of ten", 539, 600, true, false, Verdict::Keep);
    row("in the last minute of ten", 540, 600, true, false, Verdict::Watched);
    row("a short one, past its last minute", 45, 90, true, false, Verdict::Watched);
    // Finishing counts as watched whatever the position, even with no known length and no seeking.
    row("finished", 0, 3600, true, true, Verdict::Watched);
    row("finished, length unknown", 0, 0, false, true, Verdict::Watched);
    // Without a finite length or the ability to seek, or with a NaN position, nothing is kept
    // however far along the player is.
    row("no length", 600, 0, true, false, Verdict::Nothing);
    row("an endless stream", 600, endless, true, false, Verdict::Nothing);
    row("cannot be sought", 600, 3600, false, false, Verdict::Nothing);
    row("no position", nan, 3600, true, false, Verdict::Nothing);
}

void TestPlaceRule::judge()
{
    QFETCH(double, position);
    QFETCH(double, length);
    QFETCH(bool, seekable);
    QFETCH(bool, finished);
    QFETCH(Verdict, verdict);
    QCOMPARE(history::judge(Reached{position, length, seekable, finished}), verdict);
}

// note takes a verdict, a position and a time in ms, and returns whether the record changed;
// changedMs moves only when it does.
void TestPlaceRule::bookNotesVerdicts()
{
    history::PlaceBook book;
    const QString a = QStringLiteral("https://example.org/a.mp4");
    QVERIFY(!book.note(a, Verdict::Nothing, 10, 1000)); // nothing to note
    QVERIFY(book.note(a, Verdict::Keep, 100, 2000));
    QCOMPARE(book.positionOf(a), 100.0);
    QCOMPARE(book.recordOf(a)->changedMs, 2000);
    QVERIFY(!book.note(a, Verdict::Keep, 100, 3000)); // no change, and no new time
    QCOMPARE(book.recordOf(a)->changedMs, 2000);
    QVERIFY(
        !book.note(a, Verdict::Nothing, 5, 4000)); // looked at the start again: the place stands
    QCOMPARE(book.positionOf(a), 100.0);
    QVERIFY(book.note(a, Verdict::Watched, 3590, 5000));
    QVERIFY(book.isWatched(a));
    QVERIFY(!book.positionOf(a)); // a watched episode opens at its start
    QCOMPARE(book.recordOf(a)->changedMs, 5000);
    QVERIFY(book.note(a, Verdict::Keep, 200, 6000)); // watched again, partly
    QVERIFY(book.isWatched(a));
    QCOMPARE(book.positionOf(a), 200.0);
    QVERIFY(book.forget(a));
    QVERIFY(!book.isWatched(a));
    QVERIFY(!book.forget(a));
}

QTEST_APPLESS_MAIN(TestPlaceRule)
#include "tst_place_rule.moc"
