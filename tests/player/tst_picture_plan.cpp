// How a file's picture is shown, decided from its video track alone: turned
// upright, padded when too thin to place, left out when too large or in a
// format nothing reads, decoded on one thread when small.

#include "player/model/picture_plan.h"

#include <QTest>

using player::PicturePlan;
using player::PictureRefusal;
using player::VideoTrack;

// Every check here calls planPicture directly, with no application or window.
class TestPicturePlan : public QObject
{
    Q_OBJECT

private slots:
    void planFollowsTheTrack_data();
    void planFollowsTheTrack();
    void smallPicturesDecodeOnOneThread_data();
    void smallPicturesDecodeOnOneThread();
    void refusalSaysWhy_data();
    void refusalSaysWhy();
};

// An empty filters column means no filter at all. Rotation is taken modulo a full turn and rounded
// to the nearest quarter: -90 gives 270, 450 gives 90, 87 gives 90, and 359 gives 0. Pictures up
// to 3840×2160 are shown, and one pixel wider is not.
void TestPicturePlan::planFollowsTheTrack_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QByteArray>("filters");
    // Pads the height to at least the width divided by 32, rounded up to an even number, and
    // centres the picture vertically. Example: 8000×16 gives ceil(8000/32/2)*2 = 250 rows.
    const QByteArray wide = "pad=w=iw:h='max(ih,ceil(iw/32/2)*2)':x=0:y=(oh-ih)/2";
    // Same padding for width, centred across. Example: 16×9000 gives ceil(9000/32/2)*2 = 282
    // columns.
    const QByteArray tall = "pad=w='max(iw,ceil(ih/32/2)*2)':h=ih:x=(ow-iw)/2:y=0";
    const auto row = [](const char *name, QSize size, int rotation, bool shown,
                        QByteArray filters) {
        QTest::newRow(name) << size << rotation << shown << filters;
    };
    row("as stored", {640, 360}, 0, true, {});
    row("no video track", {}, 0, true, {});
    row("a quarter turn", {640, 360}, 90, true, "lavfi=[transpose=dir=clock]");
    row("a half turn", {640, 360}, 180, true, "lavfi=[hflip,vflip]");
    row("three quarters", {640, 360}, 270, true, "lavfi=[transpose=dir=cclock]");
    row("counted backwards", {640, 360}, -90, true, "lavfi=[transpose=dir=cclock]");
    row("past a full turn", {640, 360}, 450, true, "lavfi=[transpose=dir=clock]");
    row("near a quarter", {640, 360}, 87, true, "lavfi=[transpose=dir=clock]");
    row("near none", {640, 360}, 359, true, {});
    row("3840×2160, the largest shown", {3840, 2160}, 0, true, {});
    row("a pixel more", {3841, 2160}, 0, false, {});
    row("8K", {7680, 4320}, 90, false, {});
    // 640/32 is exactly 20, so max(ih, 20) leaves the height as it is and no filter is planned.
    row("32:1, not padded", {640, 20}, 0, true, {});
    row("a strip", {8000, 16}, 0, true, "lavfi=[" + wide + ']');
    row("a column", {16, 9000}, 0, true, "lavfi=[" + tall + ']');
    // Turned first: a column on its side is a strip once upright.
    row("a column turned", {16, 8000}, 90, true, "lavfi=[transpose=dir=clock," + wide + ']');
}

void TestPicturePlan::planFollowsTheTrack()
{
    QFETCH(QSize, size);
    QFETCH(int, rotation);
    QFETCH(bool, shown);
    QFETCH(QByteArray, filters);
    // The two-field VideoTrack leaves the format readable, as the "read and shown" refusal row
    // shows.
    const PicturePlan plan = player::planPicture(VideoTrack{size, rotation});
    QCOMPARE(plan.shown(), shown);
    QCOMPARE(plan.filters, filters);
}

// 1024×576 is the largest size decoded on one thread; one pixel wider leaves the thread count to
// the decoder. A standing 576×1024 picture turned upright still counts as small. No video track
// gives 0.
void TestPicturePlan::smallPicturesDecodeOnOneThread_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<int>("threads");
    // 0 leaves the choice to the decoder (about one thread per core).
    QTest::newRow("640×360") << QSize(640, 360) << 0 << 1;
    QTest::newRow("PAL 720×576") << QSize(720, 576) << 0 << 1;
    QTest::newRow("1024×576, the largest on one") << QSize(1024, 576) << 0 << 1;
    QTest::newRow("standing 576×1024") << QSize(576, 1024) << 90 << 1;
    QTest::newRow("a pixel more") << QSize(1025, 576) << 0 << 0;
    QTest::newRow("1280×720") << QSize(1280, 720) << 0 << 0;
    QTest::newRow("1920×1080") << QSize(1920, 1080) << 0 << 0;
    QTest::newRow("no video track") << QSize() << 0 << 0;
}

void TestPicturePlan::smallPicturesDecodeOnOneThread()
{
    QFETCH(QSize, size);
    QFETCH(int, rotation);
    QFETCH(int, threads);
    QCOMPARE(player::planPicture(VideoTrack{size, rotation}).decoderThreads, threads);
}

void TestPicturePlan::refusalSaysWhy_data()
{
    // When a track is both too large and unreadable, the refusal given is Unreadable.
    QTest::addColumn<VideoTrack>("track");
    QTest::addColumn<PictureRefusal>("refused");
    QTest::newRow("read and shown") << VideoTrack{{640, 360}, 0} << PictureRefusal::None;
    QTest::newRow("too large") << VideoTrack{{7680, 4320}, 0} << PictureRefusal::TooLarge;
    QTest::newRow("a format nothing reads")
        << VideoTrack{{640, 360}, 90, false} << PictureRefusal::Unreadable;
    // Neither its size nor its format known: nothing can decode it.
    QTest::newRow("nothing known") << VideoTrack{{}, 0, false} << PictureRefusal::Unreadable;
    QTest::newRow("too large, in a format nothing reads")
        << VideoTrack{{7680, 4320}, 0, false} << PictureRefusal::Unreadable;
}

// A refused picture is not decoded, nor filtered, whatever the reason.
void TestPicturePlan::refusalSaysWhy()
{
    QFETCH(VideoTrack, track);
    QFETCH(PictureRefusal, refused);
    const PicturePlan plan = player::planPicture(track);
    QCOMPARE(plan.refused, refused);
    // Rows that are shown are not checked here; their filters and threads are covered by the two
    // slots above.
    if (refused != PictureRefusal::None) {
        QVERIFY(plan.filters.isEmpty());
        QCOMPARE(plan.decoderThreads, 0);
    }
}

QTEST_APPLESS_MAIN(TestPicturePlan)
#include "tst_picture_plan.moc"
