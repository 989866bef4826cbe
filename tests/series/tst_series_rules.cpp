// The episodes left part way, from places as the database holds them, and
// the rule that decides what follows an episode's end.

#include "catalogue/catalogue.h"
#include "series/continue_list.h"
#include "series/play_on_rules.h"

#include <QTest>

using history::Place;
using history::Places;
using offline::Episode;
using series::AnEnd;
using series::AtTheEnd;

namespace {

layout::WindowId windowNamed(const char *name)
{
    return *offline::windowOfNumber(QString::fromLatin1(name).mid(4).toInt());
}

QString locationOf(const char *window, int index)
{
    return offline::locationOf(Episode{windowNamed(window), std::int16_t(index)});
}

Place leftAt(double position, qint64 changedMs, bool watched = false)
{
    return Place{position, watched, changedMs};
}

} // namespace

Q_DECLARE_METATYPE(series::AnEnd)

class TestSeriesRules : public QObject
{
    Q_OBJECT

private slots:
    void continueListOrderAndText();
    void continueListLeavesOutWhatCannotContinue();
    void continueListHoldsTenAtMost();
    void aLocationListedTwiceIsItsFirstEntry();
    void whatFollowsAnEnd_data();
    void whatFollowsAnEnd();
};

void TestSeriesRules::continueListOrderAndText()
{
    const Places places{
        {locationOf("Form19", 2), leftAt(754.4, 3000)},
        {locationOf("Form64", 0), leftAt(65, 5000)},
        // Watched once and left part way again: it can be continued.
        {locationOf("Form3", 0), leftAt(3725, 4000, true)},
    };
    const std::vector<series::Continuing> list = series::continueList(places);
    QCOMPARE(list.size(), 3u);
    QCOMPARE(list[0].episode, (Episode{windowNamed("Form64"), 0}));
    QCOMPARE(list[1].episode, (Episode{windowNamed("Form3"), 0}));
    QCOMPARE(list[2].episode, (Episode{windowNamed("Form19"), 2}));
    QCOMPARE(list[2].position, 754.4);
    // A surah by its name alone, a programme by its title; the label as
    // the list shows it, trimmed; the place as the player's clock shows it.
    QCOMPARE(list[2].text,
             QStringLiteral("النحل · %1 · 12:34").arg(offline::episodeLabel(list[2].episode)));
    QCOMPARE(list[0].text, QStringLiteral("برنامج من وصايا الرسول · %1 · 1:05")
                               .arg(offline::episodeLabel(list[0].episode)));
    QVERIFY2(list[1].text.endsWith(QStringLiteral(" · 1:02:05")), qPrintable(list[1].text));
    QVERIFY2(!list[1].text.startsWith(QStringLiteral("سورة")), qPrintable(list[1].text));
}

void TestSeriesRules::continueListLeavesOutWhatCannotContinue()
{
    const Places places{
        // Watched to its end: no place.
        {locationOf("Form19", 0), Place{std::nullopt, true, 9000}},
        // Left the catalogue (an older build's, or an edited file).
        {QStringLiteral("https://example.org/gone.mp4"), leftAt(100, 8000)},
        {locationOf("Form19", 1), leftAt(30, 1000)},
    };
    const std::vector<series::Continuing> list = series::continueList(places);
    QCOMPARE(list.size(), 1u);
    QCOMPARE(list[0].episode, (Episode{windowNamed("Form19"), 1}));
    QVERIFY(series::continueList({}).empty());
}

void TestSeriesRules::continueListHoldsTenAtMost()
{
    Places places;
    for (int i = 0; i < 12; ++i)
        places[locationOf("Form12", i)] = leftAt(10, 100 + i);
    const std::vector<series::Continuing> list = series::continueList(places);
    QCOMPARE(list.size(), std::size_t(series::kMostContinuing));
    // The two oldest are the ones left out.
    QCOMPARE(list.front().episode.index, 11);
    QCOMPARE(list.back().episode.index, 2);
}

void TestSeriesRules::aLocationListedTwiceIsItsFirstEntry()
{
    // Found in the catalogue, not assumed: the first pair of entries that
    // share a location, in list order.
    std::optional<Episode> first;
    std::optional<Episode> second;
    QHash<QString, Episode> seen;
    for (const catalogue::ListedWindow &window : catalogue::episodeWindows()) {
        for (std::size_t i = 0; i < catalogue::labels(window.id).size() && !second; ++i) {
            const Episode episode{window.id, std::int16_t(i)};
            const QString location = offline::locationOf(episode);
            if (location.isEmpty())
                continue;
            if (seen.contains(location)) {
                first = seen.value(location);
                second = episode;
            }
            seen.insert(location, episode);
        }
    }
    if (!second)
        QSKIP("the catalogue lists no location twice");
    QCOMPARE(series::episodeAt(offline::locationOf(*second)), first);
    // Blanks around a location do not hide it.
    QCOMPARE(
        series::episodeAt(QStringLiteral("  ") + offline::locationOf(*first) + QStringLiteral(" ")),
        first);
}

void TestSeriesRules::whatFollowsAnEnd_data()
{
    QTest::addColumn<AnEnd>("end");
    QTest::addColumn<AtTheEnd>("expected");
    const AnEnd seenEnd{true, true, true, false, 0, true};
    const auto with = [&seenEnd](auto change) {
        AnEnd end = seenEnd;
        change(end);
        return end;
    };
    QTest::newRow("seen, play on") << seenEnd << AtTheEnd::CountDown;
    QTest::newRow("play on is off") << with([](AnEnd &e) { e.playOn = false; }) << AtTheEnd::Stay;
    QTest::newRow("a fault or an early end")
        << with([](AnEnd &e) { e.finished = false; }) << AtTheEnd::Stay;
    QTest::newRow("hidden, not listened to")
        << with([](AnEnd &e) { e.seen = false; }) << AtTheEnd::Stay;
    QTest::newRow("hidden, listened to") << with([](AnEnd &e) {
        e.seen = false;
        e.heard = true;
    }) << AtTheEnd::CountDown;
    QTest::newRow("the list's last entry")
        << with([](AnEnd &e) { e.hasNext = false; }) << AtTheEnd::StopLastEntry;
    QTest::newRow("two in a row without the viewer")
        << with([](AnEnd &e) { e.endsWithoutInput = 2; }) << AtTheEnd::CountDown;
    QTest::newRow("three in a row without the viewer")
        << with([](AnEnd &e) { e.endsWithoutInput = 3; }) << AtTheEnd::StopNoOneThere;
    QTest::newRow("the last entry, hidden and not listened to") << with([](AnEnd &e) {
        e.hasNext = false;
        e.seen = false;
    }) << AtTheEnd::Stay;
}

void TestSeriesRules::whatFollowsAnEnd()
{
    QFETCH(AnEnd, end);
    QFETCH(AtTheEnd, expected);
    QCOMPARE(series::atTheEnd(end), expected);
}

QTEST_GUILESS_MAIN(TestSeriesRules)
#include "tst_series_rules.moc"
