// What the engine hears of a core: made-up mpv events in, the plain reports
// the engine hands to its tracker out. No core, no libmpv loaded.

#include "player/mpv/core_reports.h"
#include "player/mpv/reply_id.h"

#include <QTest>
#include <functional>

using player::EndReason;
using player::Fault;
using player::Observed;
using player::ReplyId;
using player::ReplyKind;
using player::Report;

namespace {

using Kind = Report::Kind;

// Each row makes its event in storage that lives as long as the row's check.
struct Made
{
    // The event handed to reportsOf; each maker points its data at one of the payload members
    // below. Makers fill a Made where it will stay, because these pointers point into the Made
    // itself and a copy would leave them aimed at the old one.
    mpv_event event{};
    mpv_event_property property{};
    mpv_event_end_file end{};
    mpv_event_start_file start{};
    mpv_event_command command{};
    // Value slots that property.data points at, one per mpv format: a double, an int64, an int
    // flag and a char pointer for strings.
    double number = 0;
    int64_t whole = 0;
    int flag = 0;
    const char *text = nullptr;
    // node and list hold a map node; array and arrayList wrap that map as a one-element array for
    // track lists.
    mpv_node node{};
    mpv_node_list list{};
    mpv_node array{};
    mpv_node_list arrayList{};
    mpv_event_hook hook{};
    // Own the key and value arrays that the node lists point into; each maker fills them once and
    // does not resize them afterwards, so their data() stays put.
    std::vector<char *> keys;
    std::vector<mpv_node> values;
};
using Maker = std::function<void(Made &)>;

// Finds id's row in the observed table and returns the reply id the core tags that property's
// change events with; an id not in the table gives 0.
quint64 observedIndex(Observed id)
{
    const auto &table = player::observedProperties();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].id == id)
            return player::observedReplyOf(i);
    }
    return 0;
}

// A change of the observed property `id` to `value`, reported in `format`
// (a fraction or a whole number).
Maker changed(Observed id, double value, mpv_format format = MPV_FORMAT_DOUBLE)
{
    return [=](Made &m) {
        m.event.event_id = MPV_EVENT_PROPERTY_CHANGE;
        m.event.reply_userdata = observedIndex(id);
        m.number = value;
        m.whole = int64_t(value);
        m.property.format = format;
        // An INT64 change points data at the truncated copy in whole, so 12 is seen as the integer
        // 12, not as the double 12.0.
        m.property.data = format == MPV_FORMAT_INT64 ? static_cast<void *>(&m.whole)
                                                     : static_cast<void *>(&m.number);
        m.event.data = &m.property;
    };
}

// The answer to a poll of the property `id`; none with `error`.
Maker polled(Observed id, double value, int error = 0)
{
    // Sets the reply id only when id is in the polled table; otherwise it keeps the zero from
    // Made's initialiser.
    return [=](Made &m) {
        const auto &table = player::polledProperties();
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (table[i].id == id)
                m.event.reply_userdata = player::polledReplyOf(i);
        }
        m.event.event_id = MPV_EVENT_GET_PROPERTY_REPLY;
        m.event.error = error;
        m.number = value;
        // A negative error leaves the reply with no format and no data, so it carries no value.
        m.property.format = error < 0 ? MPV_FORMAT_NONE : MPV_FORMAT_DOUBLE;
        m.property.data = error < 0 ? nullptr : &m.number;
        m.event.data = &m.property;
    };
}

Maker changedFlag(Observed id, bool value)
{
    return [=](Made &m) {
        m.event.event_id = MPV_EVENT_PROPERTY_CHANGE;
        m.event.reply_userdata = observedIndex(id);
        // MPV_FORMAT_FLAG data is an int holding 0 or 1, not a bool.
        m.flag = value ? 1 : 0;
        m.property.format = MPV_FORMAT_FLAG;
        m.property.data = &m.flag;
        m.event.data = &m.property;
    };
}

Maker changedText(Observed id, const char *text)
{
    return [=](Made &m) {
        m.event.event_id = MPV_EVENT_PROPERTY_CHANGE;
        m.event.reply_userdata = observedIndex(id);
        m.text = text;
        // A null text is sent with no format, the shape of a property that became unavailable; a
        // string's data points at the char pointer itself, as MPV_FORMAT_STRING expects a char**.
        m.property.format = text ? MPV_FORMAT_STRING : MPV_FORMAT_NONE;
        m.property.data = text ? static_cast<void *>(&m.text) : nullptr;
        m.event.data = &m.property;
    };
}

// The read-ahead's state: where it holds data until, and whether it reached the end.
Maker readAhead(double until, bool atEnd)
{
    // Sent as one map node under CachedUntil; the "read-ahead" row expects it split into a
    // CachedUntil report and a DemuxerAtEnd report, in key order.
    return [=](Made &m) {
        m.event.event_id = MPV_EVENT_PROPERTY_CHANGE;
        m.event.reply_userdata = observedIndex(Observed::CachedUntil);
        m.keys = {const_cast<char *>("cache-end"), const_cast<char *>("eof")};
        m.values.resize(2);
        m.values[0].format = MPV_FORMAT_DOUBLE;
        m.values[0].u.double_ = until;
        m.values[1].format = MPV_FORMAT_FLAG;
        m.values[1].u.flag = atEnd ? 1 : 0;
        m.list.num = 2;
        m.list.keys = m.keys.data();
        m.list.values = m.values.data();
        m.node.format = MPV_FORMAT_NODE_MAP;
        m.node.u.list = &m.list;
        m.property.format = MPV_FORMAT_NODE;
        m.property.data = &m.node;
        m.event.data = &m.property;
    };
}

Maker commandReplied(ReplyKind kind, quint64 value, int error, qint64 entry)
{
    return [=](Made &m) {
        m.event.event_id = MPV_EVENT_COMMAND_REPLY;
        // ReplyId packs the kind and value into the one 64-bit userdata the core echoes back.
        m.event.reply_userdata = ReplyId{kind, value}.pack();
        m.event.error = error;
        // A non-negative entry adds a result map holding playlist_entry_id; otherwise the result
        // stays the zero-initialised node with no format.
        if (entry >= 0) {
            m.keys = {const_cast<char *>("playlist_entry_id")};
            m.values.resize(1);
            m.values[0].format = MPV_FORMAT_INT64;
            m.values[0].u.int64 = entry;
            m.list.num = 1;
            m.list.keys = m.keys.data();
            m.list.values = m.values.data();
            m.command.result.format = MPV_FORMAT_NODE_MAP;
            m.command.result.u.list = &m.list;
        }
        m.event.data = &m.command;
    };
}

Maker ended(qint64 entry, mpv_end_file_reason reason, int error)
{
    return [=](Made &m) {
        m.event.event_id = MPV_EVENT_END_FILE;
        m.end.playlist_entry_id = entry;
        m.end.reason = reason;
        m.end.error = error;
        m.event.data = &m.end;
    };
}

// The reply to the track list a hook asked for, its one track of `type`
// in the format `codec` names (empty when the demuxer knows none).
Maker tracksReplied(quint64 hook, const char *type, int width, int height, int error,
                    const char *codec = "h264")
{
    // Builds an array holding one track map with type, codec, demuxed width and height, and a
    // rotation fixed at 90, so every expected track carries rotation 90.
    return [=](Made &m) {
        m.event.event_id = MPV_EVENT_GET_PROPERTY_REPLY;
        m.event.reply_userdata = ReplyId{ReplyKind::Tracks, hook}.pack();
        m.event.error = error;
        m.keys = {const_cast<char *>("type"), const_cast<char *>("codec"),
                  const_cast<char *>("demux-w"), const_cast<char *>("demux-h"),
                  const_cast<char *>("demux-rotation")};
        m.values.resize(5);
        m.values[0].format = MPV_FORMAT_STRING;
        m.values[0].u.string = const_cast<char *>(type);
        m.values[1].format = MPV_FORMAT_STRING;
        m.values[1].u.string = const_cast<char *>(codec);
        for (int i = 2; i < 5; ++i)
            m.values[i].format = MPV_FORMAT_INT64;
        m.values[2].u.int64 = width;
        m.values[3].u.int64 = height;
        m.values[4].u.int64 = 90;
        m.list.num = 5;
        m.list.keys = m.keys.data();
        m.list.values = m.values.data();
        // One entry: the array holds the map.
        m.node.format = MPV_FORMAT_NODE_MAP;
        m.node.u.list = &m.list;
        m.arrayList.num = 1;
        m.arrayList.values = &m.node;
        m.array.format = MPV_FORMAT_NODE_ARRAY;
        m.array.u.list = &m.arrayList;
        // On error the track array built above is not attached; the reply carries no data.
        m.property.format = error < 0 ? MPV_FORMAT_NONE : MPV_FORMAT_NODE;
        m.property.data = error < 0 ? nullptr : &m.array;
        m.event.data = &m.property;
    };
}

Maker plain(mpv_event_id id)
{
    // Only the event id is set; data stays null for events that carry no payload.
    return [=](Made &m) {
        m.event.event_id = id;
    };
}

Maker started(qint64 entry)
{
    return [=](Made &m) {
        m.event.event_id = MPV_EVENT_START_FILE;
        m.start.playlist_entry_id = entry;
        m.event.data = &m.start;
    };
}

// The expected form of a property report: its id and the value, empty where none could be read.
Report reportOf(Observed id, std::optional<double> value)
{
    Report r;
    r.kind = Kind::Property;
    r.property = id;
    r.value = value;
    return r;
}

// A report of `kind`; `number` is the load's number, the hook's id or the
// packed reply id, as the kind has one.
Report of(Kind kind, quint64 number = 0, qint64 entry = -1, bool accepted = false)
{
    // Puts number in the field the kind uses: the load's number, the hook's id or the packed reply
    // id; other kinds ignore it. entry defaults to -1 and accepted to false.
    Report r;
    r.kind = kind;
    switch (kind) {
    case Kind::LoadReplied:
    case Kind::StopReplied:
        r.loadNumber = number;
        break;
    case Kind::HookCalled:
    case Kind::TracksRead:
    case Kind::LengthRead:
        r.hook = number;
        break;
    case Kind::SettingReplied:
        r.reply = number;
        break;
    default:
        break;
    }
    r.entry = entry;
    r.accepted = accepted;
    return r;
}

Report tracksOf(quint64 hook, std::optional<player::VideoTrack> track)
{
    Report r = of(Kind::TracksRead, hook);
    r.track = track;
    return r;
}

Report settingReplied(quint64 reply, int error)
{
    Report r = of(Kind::SettingReplied, reply);
    r.error = error;
    return r;
}

Report endOf(qint64 entry, EndReason reason, Fault fault, int error)
{
    Report r;
    r.kind = Kind::FileEnded;
    r.entry = entry;
    r.reason = reason;
    r.fault = fault;
    r.error = error;
    return r;
}

} // namespace

// Registers these types so QTest can keep them in data-table columns.
Q_DECLARE_METATYPE(Maker)
Q_DECLARE_METATYPE(std::vector<Report>)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::vector<qint64>)

class TestCoreReports : public QObject
{
    Q_OBJECT

private slots:
    void eventsBecomeReports_data();
    void eventsBecomeReports();
    void readOnChange_data();
    void readOnChange();
    void positionsAreFolded_data();
    void positionsAreFolded();
};

// Each row gives a maker and the reports its event must yield, in order; an empty list means the
// event yields no report.
void TestCoreReports::eventsBecomeReports_data()
{
    QTest::addColumn<Maker>("make");
    QTest::addColumn<std::vector<Report>>("expected");
    const auto row = [](const char *name, Maker make, std::vector<Report> expected) {
        QTest::newRow(name) << make << expected;
    };
    // Watched in whole seconds, read in full (readOnChange below).
    row("a whole second of the position", changed(Observed::Position, 12, MPV_FORMAT_INT64), {});
    row("the position read in full", polled(Observed::Position, 12.5),
        {reportOf(Observed::Position, 12.5)});
    // A poll that fails with "unavailable" still reports the property, with no value.
    row("no position to read", polled(Observed::Position, 0, MPV_ERROR_PROPERTY_UNAVAILABLE),
        {reportOf(Observed::Position, std::nullopt)});
    row("the sound's position", polled(Observed::AudioPosition, 11.9),
        {reportOf(Observed::AudioPosition, 11.9)});
    // Integer and flag changes come out as doubles: 40 stays 40.0 and a set flag becomes 1.0.
    row("buffering", changed(Observed::BufferingPercent, 40, MPV_FORMAT_INT64),
        {reportOf(Observed::BufferingPercent, 40.0)});
    row("paused", changedFlag(Observed::Paused, true), {reportOf(Observed::Paused, 1.0)});
    // Text properties reduce to presence: null gives no value and any text gives 1.0, except the
    // sound output "null", which gives 0.0.
    row("no video format", changedText(Observed::VideoFormat, nullptr),
        {reportOf(Observed::VideoFormat, std::nullopt)});
    row("a video format", changedText(Observed::VideoFormat, "h264"),
        {reportOf(Observed::VideoFormat, 1.0)});
    row("a sound server", changedText(Observed::SoundOutput, "pulse"),
        {reportOf(Observed::SoundOutput, 1.0)});
    row("the null sound output", changedText(Observed::SoundOutput, "null"),
        {reportOf(Observed::SoundOutput, 0.0)});
    row("read-ahead", readAhead(31.5, true),
        {reportOf(Observed::CachedUntil, 31.5), reportOf(Observed::DemuxerAtEnd, 1.0)});
    // A load counts as accepted only with error 0; the entry id comes from the result map, and a
    // refusal keeps entry -1.
    row("load taken", commandReplied(ReplyKind::Load, 7, 0, 3),
        {of(Kind::LoadReplied, 7, 3, true)});
    row("load refused", commandReplied(ReplyKind::Load, 8, MPV_ERROR_INVALID_PARAMETER, -1),
        {of(Kind::LoadReplied, 8, -1, false)});
    // A stop reply reports only its load number; a reply of kind Command is dropped.
    row("stop done", commandReplied(ReplyKind::Stop, 9, 0, -1), {of(Kind::StopReplied, 9)});
    row("another command's reply", commandReplied(ReplyKind::Command, 0, 0, -1), {});
    row("file started", started(4), {of(Kind::FileStarted, 0, 4)});
    row("file loaded", plain(MPV_EVENT_FILE_LOADED), {of(Kind::FileLoaded)});
    // End reasons map as: EOF to EndOfFile, STOP to Other, and ERROR to Error; an unknown-format
    // error also becomes UnsupportedMedia and keeps the core's error code.
    row("played to its end", ended(4, MPV_END_FILE_REASON_EOF, 0),
        {endOf(4, EndReason::EndOfFile, Fault::None, 0)});
    row("stopped", ended(4, MPV_END_FILE_REASON_STOP, 0),
        {endOf(4, EndReason::Other, Fault::None, 0)});
    row("failed", ended(5, MPV_END_FILE_REASON_ERROR, MPV_ERROR_UNKNOWN_FORMAT),
        {endOf(5, EndReason::Error, Fault::UnsupportedMedia, MPV_ERROR_UNKNOWN_FORMAT)});
    row("reports lost", plain(MPV_EVENT_QUEUE_OVERFLOW), {of(Kind::ReportsLost)});
    row("shut down", plain(MPV_EVENT_SHUTDOWN), {of(Kind::Shutdown)});
    row("idle", plain(MPV_EVENT_IDLE), {});
    row("a hook",
        [](Made &m) {
            m.event.event_id = MPV_EVENT_HOOK;
            m.hook.id = 41;
            m.event.data = &m.hook;
        },
        {of(Kind::HookCalled, 41)});
    // Setting replies keep the whole packed id in reply and pass the core's error through
    // unchanged.
    const quint64 setting = ReplyId{ReplyKind::Setting, 2}.pack();
    row("a setting taken",
        [=](Made &m) {
            m.event.event_id = MPV_EVENT_SET_PROPERTY_REPLY;
            m.event.reply_userdata = setting;
        },
        {settingReplied(setting, 0)});
    row("a setting refused",
        [=](Made &m) {
            m.event.event_id = MPV_EVENT_SET_PROPERTY_REPLY;
            m.event.reply_userdata = setting;
            m.event.error = MPV_ERROR_PROPERTY_FORMAT;
        },
        {settingReplied(setting, MPV_ERROR_PROPERTY_FORMAT)});
    // A video track reports its demuxed size and rotation; an empty codec sets the VideoTrack's
    // third field to false.
    row("a hook's video track", tracksReplied(41, "video", 640, 360, 0),
        {tracksOf(41, player::VideoTrack{QSize(640, 360), 90})});
    row("a hook's video track in a format the demuxer does not know",
        tracksReplied(41, "video", 640, 360, 0, ""),
        {tracksOf(41, player::VideoTrack{QSize(640, 360), 90, false})});
    // Length replies from hook 41 report 150.0, or no value when the read failed.
    const auto lengthReplied = [](int error) {
        return [=](Made &m) {
            m.event.event_id = MPV_EVENT_GET_PROPERTY_REPLY;
            m.event.reply_userdata = ReplyId{ReplyKind::Length, 41}.pack();
            m.event.error = error;
            m.number = 150.0;
            m.property.format = error < 0 ? MPV_FORMAT_NONE : MPV_FORMAT_DOUBLE;
            m.property.data = error < 0 ? nullptr : &m.number;
            m.event.data = &m.property;
        };
    };
    Report length = of(Kind::LengthRead, 41);
    length.value = 150.0;
    row("a hook's length", lengthReplied(0), {length});
    length.value.reset();
    row("a hook's length unknown", lengthReplied(MPV_ERROR_PROPERTY_UNAVAILABLE), {length});
    // A track list holding only sound, or one that could not be read, reports no video track.
    row("a hook's sound alone", tracksReplied(41, "audio", 0, 0, 0), {tracksOf(41, std::nullopt)});
    row("a hook's tracks unread",
        tracksReplied(41, "video", 640, 360, MPV_ERROR_PROPERTY_UNAVAILABLE),
        {tracksOf(41, std::nullopt)});
    // Re-tags a position change with the reply id of row 999, which the row's name treats as
    // belonging to no table; the event must yield nothing.
    row("a property of no table",
        [](Made &m) {
            changed(Observed::Position, 1.0)(m);
            m.event.reply_userdata = player::observedReplyOf(999);
        },
        {});
}

// The Made lives in this function's frame, so every pointer the maker set stays valid while
// reportsOf reads the event.
void TestCoreReports::eventsBecomeReports()
{
    QFETCH(Maker, make);
    QFETCH(std::vector<Report>, expected);
    Made made;
    make(made);
    const std::vector<Report> reports = player::reportsOf(made.event);
    QCOMPARE(reports.size(), expected.size());
    for (std::size_t i = 0; i < reports.size(); ++i) {
        // Comparing kinds as ints first gives a readable mismatch before the full equality check,
        // and QVERIFY2 names the failing index.
        QCOMPARE(int(reports[i].kind), int(expected[i].kind));
        QVERIFY2(reports[i] == expected[i], qPrintable(QString::number(i)));
    }
}

// readOnChangeOf returns the row in the polled table to read at once after this event, or nothing.
void TestCoreReports::readOnChange_data()
{
    QTest::addColumn<Maker>("make");
    // The property read at once, in the format read; none when nothing is.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("format");
    QTest::newRow("a whole second of the position")
        << changed(Observed::Position, 12, MPV_FORMAT_INT64) << QByteArray("time-pos")
        << int(MPV_FORMAT_DOUBLE);
    // The position becoming unavailable also asks for a full read, in the same double format.
    QTest::newRow("the position gone") << changedText(Observed::Position, nullptr)
                                       << QByteArray("time-pos") << int(MPV_FORMAT_DOUBLE);
    // The answer itself asks for nothing more.
    QTest::newRow("the position read in full")
        << polled(Observed::Position, 12.5) << QByteArray() << 0;
    // A double change, a flag change, a poll's own answer and an unknown reply id ask for no read.
    QTest::newRow("the length") << changed(Observed::Duration, 30.0) << QByteArray() << 0;
    QTest::newRow("paused") << changedFlag(Observed::Paused, true) << QByteArray() << 0;
    QTest::newRow("a property of no table") << Maker([](Made &m) {
        changed(Observed::Position, 1, MPV_FORMAT_INT64)(m);
        m.event.reply_userdata = player::observedReplyOf(999);
    }) << QByteArray() << 0;
}

void TestCoreReports::readOnChange()
{
    QFETCH(Maker, make);
    QFETCH(QByteArray, name);
    QFETCH(int, format);
    Made made;
    make(made);
    const std::optional<std::size_t> read = player::readOnChangeOf(made.event);
    QCOMPARE(read.has_value(), !name.isEmpty());
    if (!read)
        return;
    // The row given must be time-pos read as a double, so the answer comes back as a Position
    // report.
    const player::ObservedProperty &property = player::polledProperties().at(*read);
    QCOMPARE(QByteArray(property.name), name);
    QCOMPARE(int(property.format), format);
    // Its answer reports the position the engine tracks.
    QCOMPARE(property.id, Observed::Position);
}

// Each row's atMs gives each input report's time in milliseconds; passed is what fold.add appends
// to out, and held is the position takeHeld returns afterwards.
void TestCoreReports::positionsAreFolded_data()
{
    // In: the core's reports, in order, each at its time. Out: what passes
    // on at once, then what is held until taken.
    QTest::addColumn<std::vector<Report>>("in");
    QTest::addColumn<std::vector<qint64>>("atMs");
    QTest::addColumn<std::vector<Report>>("passed");
    QTest::addColumn<std::optional<double>>("held");
    const Report at1 = reportOf(Observed::Position, 1.0);
    const Report at2 = reportOf(Observed::Position, 2.0);
    const Report at3 = reportOf(Observed::Position, 3.0);
    const Report paused = reportOf(Observed::Paused, 1.0);
    const Report end = endOf(4, EndReason::EndOfFile, Fault::None, 0);
    const std::optional<double> none;
    // at1 at 0 ms passes; at2 at 40 ms is held; at3 at 200 ms, 200 ms after at1, passes and
    // replaces what was held, so nothing remains; a gap of exactly 200 ms is enough.
    QTest::newRow("frames: the first, then one each 200 ms")
        << std::vector{at1, at2, at3} << std::vector<qint64>{0, 40, 200} << std::vector{at1, at3}
        << none;
    // at3 at 80 ms is still within 200 ms of at1, so it replaces the held at2 and is left for
    // takeHeld.
    QTest::newRow("frames within 200 ms: the latest held")
        << std::vector{at1, at2, at3} << std::vector<qint64>{0, 40, 80} << std::vector{at1}
        << std::optional(3.0);
    // A report of another kind first passes on the held position, so at2 goes out before paused.
    QTest::newRow("the latest before a pause")
        << std::vector{at1, at2, paused} << std::vector<qint64>{0, 40, 50}
        << std::vector{at1, at2, paused} << none;
    // at2 at 20 ms is held, at3 at 30 ms replaces it, and the end at 40 ms passes at3 before
    // itself, keeping the core's order.
    QTest::newRow("order kept up to the end")
        << std::vector{at1, paused, at2, at3, end} << std::vector<qint64>{0, 10, 20, 30, 40}
        << std::vector{at1, paused, at3, end} << none;
    QTest::newRow("a report alone")
        << std::vector{paused} << std::vector<qint64>{0} << std::vector{paused} << none;
    // at2 at 20 ms comes 20 ms after the last passed position, at1, so it is held even though
    // paused came between.
    QTest::newRow("held after a report")
        << std::vector{at1, paused, at2} << std::vector<qint64>{0, 10, 20}
        << std::vector{at1, paused} << std::optional(2.0);
}

// Feeds each report at its time into one fold, collecting what passes in out, then takes what is
// left held.
void TestCoreReports::positionsAreFolded()
{
    QFETCH(std::vector<Report>, in);
    QFETCH(std::vector<qint64>, atMs);
    QFETCH(std::vector<Report>, passed);
    QFETCH(std::optional<double>, held);
    player::PositionFold fold;
    std::vector<Report> out;
    for (std::size_t i = 0; i < in.size(); ++i)
        fold.add(in[i], atMs[i], out);
    QVERIFY(out == passed);
    const std::optional<Report> taken = fold.takeHeld();
    QCOMPARE(taken.has_value(), held.has_value());
    if (held)
        QCOMPARE(taken->value, held);
    // takeHeld empties the fold, so a second call must return nothing.
    QVERIFY(!fold.takeHeld()); // taken once
}

// QTEST_APPLESS_MAIN creates no application object, as reportsOf, readOnChangeOf and PositionFold
// are called directly.
QTEST_APPLESS_MAIN(TestCoreReports)
#include "tst_core_reports.moc"
