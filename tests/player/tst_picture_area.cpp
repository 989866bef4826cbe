// Where a picture lies in the video area: centred, kept at its shape,
// scaled down to fit and never enlarged in the window, enlarged to fill the
// area full screen; the whole area while its size is unknown.

#include "player/surfaces/picture_area.h"

#include <QTest>

class TestPictureArea : public QObject
{
    Q_OBJECT

private slots:
    void placement_data();
    void placement();
};

void TestPictureArea::placement_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<bool>("fitToArea");
    QTest::addColumn<QRect>("placed");

    const QSize window(329, 320);
    QTest::newRow("unknown picture") << window << QSize() << false << QRect(0, 0, 329, 320);
    QTest::newRow("empty picture") << window << QSize(0, 360) << false << QRect(0, 0, 329, 320);
    QTest::newRow("empty area") << QSize(0, 0) << QSize(640, 360) << false << QRect(0, 0, 0, 0);
    // 640×360 at 329 wide is 185.06 high: the short side is rounded up.
    QTest::newRow("wide, scaled down")
        << window << QSize(640, 360) << false << QRect(0, 67, 329, 186);
    QTest::newRow("tall, scaled down")
        << window << QSize(360, 640) << false << QRect(74, 0, 180, 320);
    QTest::newRow("smaller, shown as it is")
        << window << QSize(160, 90) << false << QRect(84, 115, 160, 90);
    QTest::newRow("the area's own size")
        << window << QSize(329, 320) << false << QRect(0, 0, 329, 320);
    QTest::newRow("smaller, full screen")
        << QSize(1280, 1024) << QSize(640, 360) << true << QRect(0, 152, 1280, 720);
    QTest::newRow("larger, full screen")
        << QSize(1280, 1024) << QSize(1920, 1080) << true << QRect(0, 152, 1280, 720);
    // A strip of 8000×250 (padded to 1:32) keeps a whole row.
    QTest::newRow("a strip") << window << QSize(8000, 250) << false << QRect(0, 154, 329, 11);
    QTest::newRow("a line of a pixel")
        << window << QSize(100000, 1) << false << QRect(0, 159, 329, 1);
}

void TestPictureArea::placement()
{
    QFETCH(QSize, area);
    QFETCH(QSize, picture);
    QFETCH(bool, fitToArea);
    QFETCH(QRect, placed);
    QCOMPARE(player::pictureArea(area, picture, fitToArea), placed);
}

QTEST_APPLESS_MAIN(TestPictureArea)
#include "tst_picture_area.moc"
