// Stored layouts on real windows: every control at its stored geometry,
// fixed frames, opening positions, tab orders, Form2's background, the
// left-to-right base direction, and the Arabic font found and used.

#include "app/application.h"
#include "common/image_checks.h"
#include "common/window_names.h"
#include "player/widgets/player_widget.h"
#include "resources/layouts/episode_layouts.h"
#include "resources/layouts/hub_layouts.h"
#include "resources/layouts/text.h"
#include "windows/episode/episode_list.h"
#include "windows/episode/episode_window.h"
#include "windows/window_frame.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRadioButton>
#include <QRawFont>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextLayout>
#include <memory>

using layout::toQString;

namespace {

// Turns a stored rectangle into pixels by dividing each of its four values by 15, with integer
// division dropping any remainder: a stored left of 1507 becomes 100, exactly as 1500 would.
QRect pixels(const layout::Rect &r)
{
    // All four values are divided separately, so a width is not rounded to match its left edge: a
    // left of 14 and a width of 29 give 0 and 1.
    return {r.left / 15, r.top / 15, r.width / 15, r.height / 15};
}

} // namespace

// Qt Test calls initTestCase once, then init and cleanup around every row of every slot; each
// check with a _data slot runs once per row that slot adds.
class TestLayouts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void hubControlsAtStoredGeometry_data();
    void hubControlsAtStoredGeometry();
    void episodeControlsAtStoredGeometry_data();
    void episodeControlsAtStoredGeometry();
    void framesAreFixed_data();
    void framesAreFixed();
    void openingPositions_data();
    void openingPositions();
    void tabOrders_data();
    void tabOrders();
    void surahIndexBackground();
    void optionButtonsKeepTheButtonFace_data();
    void optionButtonsKeepTheButtonFace();
    void optionCirclesAreWhole_data();
    void optionCirclesAreWhole();
    void titlesAndFieldsRunLeftToRight();
    void arabicFontFoundAndUsed();
    void form18UsesItsLargerFont();
    void storedTextsHaveTheirGlyphs();
    void menuBarsRunLeftToRightInStoredOrder_data();
    void menuBarsRunLeftToRightInStoredOrder();
    void windowsRenderTheirContent_data();
    void windowsRenderTheirContent();

private:
    // Owned here and rebuilt for each row in init, so windows shown, minimised or moved by one row
    // cannot affect the next.
    std::unique_ptr<app::Application> m_app;
};

void TestLayouts::initTestCase()
{
    // Runs once, before init first builds an Application.
    app::prepareQtApplication();
}

void TestLayouts::init()
{
    m_app = std::make_unique<app::Application>();
}

void TestLayouts::cleanup()
{
    m_app.reset();
}

void TestLayouts::hubControlsAtStoredGeometry_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("geometry");
    // Collects every control of the three hub layouts, so adding a control to a stored layout adds
    // a row with no change here.
    for (const layout::WindowLayout *l :
         {&layout::kHomeLayout, &layout::kSurahIndexLayout, &layout::kProgrammesLayout}) {
        for (const layout::Control &c : l->controls) {
            // The row name joins window and control, so controls with the same name in different
            // windows still get distinct rows.
            QTest::addRow("%s %s", l->name.data(), toQString(c.name).toUtf8().constData())
                << toQString(l->name) << toQString(c.name) << pixels(c.geometry);
        }
    }
}

void TestLayouts::hubControlsAtStoredGeometry()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QRect, geometry);
    QMainWindow *w = m_app->registry().window(testing::idOf(window));
    // Only direct children of the client area are searched, and geometry() is relative to the
    // parent, so a control placed inside another widget fails here even if its screen position is
    // right.
    QWidget *widget = w->centralWidget()->findChild<QWidget *>(control, Qt::FindDirectChildrenOnly);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
}

void TestLayouts::episodeControlsAtStoredGeometry_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QRect>("list");
    QTest::addColumn<QRect>("player");
    for (const layout::EpisodeLayout &l : layout::kEpisodeLayouts) {
        // These three episode windows carry the programme player's geometry; every other episode
        // layout gets the surah player's.
        const bool programme = l.name == "Form64" || l.name == "Form65" || l.name == "Form66";
        // A layout without its own list rectangle falls back to the shared kEpisodeListGeometry.
        QTest::newRow(l.name.data())
            << toQString(l.name) << pixels(l.listGeometry.value_or(layout::kEpisodeListGeometry))
            << pixels(programme ? layout::kProgrammePlayerGeometry : layout::kSurahPlayerGeometry);
    }
}

void TestLayouts::episodeControlsAtStoredGeometry()
{
    QFETCH(QString, window);
    QFETCH(QRect, list);
    QFETCH(QRect, player);
    auto *w =
        qobject_cast<windows::EpisodeWindow *>(m_app->registry().window(testing::idOf(window)));
    // qobject_cast gives null when the window is not an EpisodeWindow; stopping here keeps the
    // next lines from dereferencing it.
    QVERIFY(w);
    QCOMPARE(w->list()->geometry(), list);
    QCOMPARE(w->player()->geometry(), player);
}

void TestLayouts::framesAreFixed_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QSize>("client");
    // Expected client-area sizes in pixels, checked against the central widget rather than the
    // whole frame.
    QTest::newRow("Form1") << "Form1" << QSize(391, 245);
    QTest::newRow("Form2") << "Form2" << QSize(310, 362);
    QTest::newRow("Form63") << "Form63" << QSize(304, 219);
    QTest::newRow("Form3") << "Form3" << QSize(330, 384);
    QTest::newRow("Form64") << "Form64" << QSize(320, 434);
}

// The window manager's _NET_WM_ALLOWED_ACTIONS for a top-level window, as
// xprop prints it; empty until the window manager has set it.
static QByteArray allowedActions(QWidget *window)
{
    // Needs an X11 display and xprop on the PATH; any failure shows up as an empty result.
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()),
                                          QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
    // A run that takes longer than five seconds is treated as "not set yet", the same as output
    // without any action name.
    if (!xprop.waitForFinished(5000))
        return {};
    const QByteArray out = xprop.readAllStandardOutput();
    // Output lacking every _NET_WM_ACTION_ name counts as empty, so the retry loop in
    // framesAreFixed keeps waiting rather than testing a half-set property.
    return out.contains("_NET_WM_ACTION_") ? out : QByteArray();
}

void TestLayouts::framesAreFixed()
{
    QFETCH(QString, window);
    QFETCH(QSize, client);
    QMainWindow *w = m_app->registry().window(testing::idOf(window));
    w->show();
    // Sizes and flags are only compared once the window is on screen, after the window manager has
    // had a chance to adjust them.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->centralWidget()->size(), client);
    // Equal minimum and maximum sizes are how Qt fixes a window's size.
    QCOMPARE(w->minimumSize(), w->maximumSize()); // the user cannot resize it
    const Qt::WindowFlags flags = w->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    // What the window manager itself lets the user do with the frame; on a
    // loaded machine it may take seconds to say.
    QTRY_VERIFY_WITH_TIMEOUT(!allowedActions(w).isEmpty(), 15000);
    // The retry macro does not keep the value it saw, so the property is read once more for the
    // checks below.
    const QByteArray allowed = allowedActions(w);
    QVERIFY2(allowed.contains("_NET_WM_ACTION_MINIMIZE"), allowed.constData());
    QVERIFY2(allowed.contains("_NET_WM_ACTION_CLOSE"), allowed.constData());
    QVERIFY2(!allowed.contains("_NET_WM_ACTION_MAXIMIZE"), allowed.constData());
    QVERIFY2(!allowed.contains("_NET_WM_ACTION_RESIZE"), allowed.constData());
    // Minimising and restoring must leave the client area at the same fixed size.
    w->showMinimized();
    QTRY_VERIFY(w->isMinimized());
    w->showNormal();
    QTRY_VERIFY(!w->isMinimized());
    QCOMPARE(w->centralWidget()->size(), client); // minimising keeps the layout
}

void TestLayouts::openingPositions_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QPoint>("clientTopLeft");
    // Expected global position of the client area's top-left corner, not of the frame.
    QTest::newRow("Form2") << "Form2" << QPoint(157, 164);
    QTest::newRow("Form3") << "Form3" << QPoint(10, 52);
    QTest::newRow("Form20") << "Form20" << QPoint(88, 130);
    QTest::newRow("Form36") << "Form36" << QPoint(122, 147);
}

void TestLayouts::openingPositions()
{
    QFETCH(QString, window);
    QFETCH(QPoint, clientTopLeft);
    QMainWindow *w = m_app->registry().window(testing::idOf(window));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // QTRY_COMPARE polls because the window manager may still move the window after it is first
    // exposed.
    QTRY_COMPARE(w->centralWidget()->mapToGlobal(QPoint(0, 0)), clientTopLeft);
}

void TestLayouts::tabOrders_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("order");
    // Expected order: Option15 first, then Option14 down to Option1, then Option16 up to Option61,
    // 61 names in all.
    QStringList surahIndex{"Option15"};
    for (int n = 14; n >= 1; --n)
        surahIndex.append(QString("Option%1").arg(n));
    for (int n = 16; n <= 61; ++n)
        surahIndex.append(QString("Option%1").arg(n));
    QTest::newRow("Form2") << "Form2" << surahIndex;
    QTest::newRow("Form63") << "Form63" << QStringList{"Option1", "Option2", "Option3", "Option4"};
}

void TestLayouts::tabOrders()
{
    QFETCH(QString, window);
    QFETCH(QStringList, order);
    QMainWindow *w = m_app->registry().window(testing::idOf(window));
    // findChild searches the whole tree, so the first name need not be a direct child of the
    // client area.
    QWidget *widget = w->findChild<QWidget *>(order.first());
    QStringList visited;
    // One name is recorded per expected entry, so radio buttons reached after the last expected
    // name are not checked.
    for (int i = 0; i < order.size(); ++i) {
        visited.append(widget->objectName());
        // Each step skips every widget that is not a radio button; because Qt's focus chain is
        // circular, the walk ends at the latest back on the starting button.
        do {
            widget = widget->nextInFocusChain();
        } while (!qobject_cast<QRadioButton *>(widget));
    }
    QCOMPARE(visited, order);
}

void TestLayouts::surahIndexBackground()
{
    QMainWindow *index = m_app->registry().window(layout::form(2));
    QWidget *client = index->centralWidget();
    // The index's client area paints itself with the application palette's Base colour, while its
    // buttons keep the usual Window colour.
    QVERIFY(client->autoFillBackground());
    QCOMPARE(client->palette().color(QPalette::Window),
             QApplication::palette().color(QPalette::Base));
    auto *button = index->findChild<QRadioButton *>("Option1");
    QCOMPARE(button->palette().color(QPalette::Window),
             QApplication::palette().color(QPalette::Window));
    // Other windows keep the toolkit's colours.
    QVERIFY(!m_app->registry().window(layout::form(63))->centralWidget()->autoFillBackground());
}

void TestLayouts::optionButtonsKeepTheButtonFace_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");
    QTest::newRow("over the programmes picture") << "Form63"
                                                 << "Option1";
    QTest::newRow("over the programmes picture, last") << "Form63"
                                                       << "Option3";
    QTest::newRow("over the surah index background") << "Form2"
                                                     << "Option30";
}

void TestLayouts::optionButtonsKeepTheButtonFace()
{
    QFETCH(QString, window);
    QFETCH(QString, button);
    QMainWindow *w = m_app->registry().window(testing::idOf(window));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    auto *option = w->findChild<QRadioButton *>(button);
    QVERIFY(option);
    // The corners of the box, away from the circle and the text, as the
    // screen shows them.
    const QImage shot = w->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    // The button's geometry is in its parent's coordinates; adding the parent's offset within the
    // window places it in the grab.
    const QRect box = option->geometry().translated(option->parentWidget()->mapTo(w, QPoint()));
    const QColor face = QApplication::palette().color(QPalette::Button);
    // Each corner is moved one pixel inward to stay inside the box; with a ratio of 2, a corner at
    // (10, 20) is read from image pixel (20, 40).
    for (const QPoint corner : {box.topLeft() + QPoint(1, 1), box.topRight() + QPoint(-1, 1),
                                box.bottomLeft() + QPoint(1, -1)}) {
        const QColor seen = shot.pixelColor((QPointF(corner) * ratio).toPoint());
        // Either the window colour or the button face passes; anything else means the picture or
        // background shows through the box.
        QVERIFY2(seen == QApplication::palette().color(QPalette::Window) || seen == face,
                 qPrintable(QStringLiteral("%1 at %2,%3 of %4")
                                .arg(seen.name())
                                .arg(corner.x())
                                .arg(corner.y())
                                .arg(button)));
    }
}

void TestLayouts::optionCirclesAreWhole_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("surah index") << "Form2";
    QTest::newRow("programmes") << "Form63";
}

void TestLayouts::optionCirclesAreWhole()
{
    // Every circle not chosen and without the focus looks like every other
    // on the screen: none is cut by a neighbouring button lying over it.
    QFETCH(QString, window);
    QMainWindow *w = m_app->registry().window(testing::idOf(window));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QImage shot = w->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    QMap<QString, QImage> circles;
    for (QRadioButton *button : w->findChildren<QRadioButton *>()) {
        // Checked or focused circles are drawn differently and hidden ones are not drawn at all,
        // so only the plain state is compared.
        if (!button->isVisible() || button->isChecked() || button->hasFocus())
            continue;
        QStyleOptionButton option;
        option.initFrom(button);
        // The indicator rectangle comes from the button's own style, mapped from the button into
        // window coordinates to match the grab.
        const QRect indicator =
            button->style()
                ->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button)
                .translated(button->mapTo(w, QPoint()));
        if (!w->rect().contains(indicator))
            continue; // one lies out of sight below the window
        circles.insert(button->objectName(), shot.copy(QRectF(QPointF(indicator.topLeft()) * ratio,
                                                              QSizeF(indicator.size()) * ratio)
                                                           .toAlignedRect()));
    }
    // With at least three circles a shared majority look can be told apart from a single odd one.
    QVERIFY(circles.size() > 2);
    // The look most of them share.
    QMap<qsizetype, QImage> looks;
    // Each look is keyed by how many circles share it; equal images give equal counts, so
    // reinserting only overwrites the same look.
    for (const QImage &circle : circles)
        looks.insert(std::count(circles.cbegin(), circles.cend(), circle), circle);
    // QMap sorts by key, so last() holds the look with the highest count: ten circles with nine
    // alike give keys 1 and 9, and the nine-circle look wins. On a tie, whichever look was
    // inserted last under that count is kept.
    const QImage usual = looks.last();
    QStringList different;
    for (auto it = circles.cbegin(); it != circles.cend(); ++it) {
        if (it.value() != usual)
            different << it.key();
    }
    QVERIFY2(different.isEmpty(), qPrintable(different.join(QStringLiteral(", "))));
}

void TestLayouts::titlesAndFieldsRunLeftToRight()
{
    auto *w = qobject_cast<windows::EpisodeWindow *>(m_app->registry().window(layout::form(3)));
    // The title must start with the left-to-right mark, then 14 spaces, then the Arabic text.
    QCOMPARE(w->windowTitle(),
             QChar(windows::kLeftToRightMark) + QString(14, ' ') + "الشيـــخ النوفـــارث");
    QCOMPARE(m_app->registry().window(layout::form(2))->windowTitle(),
             QChar(windows::kLeftToRightMark) + QString("            تفسيــر القـرآن فديو   "));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // The stored text begins with blanks; left to right, the cursor before
    // them stands at the left edge of the field.
    QLineEdit *field = w->list()->lineEdit();
    // The field's text starts with the same mark followed by 15 blanks.
    QVERIFY(field->text().startsWith(QChar(windows::kLeftToRightMark) + QString(15, ' ')));
    QCOMPARE(field->layoutDirection(), Qt::LeftToRight);
    // Position 1 lies after the mark and before the blanks; its cursor must be left of the cursor
    // at the end of the text for the text to run left to right.
    field->setCursorPosition(1);
    const int atStart = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    field->setCursorPosition(field->text().size());
    QVERIFY2(
        atStart < field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(),
        qPrintable(QString("%1 vs %2")
                       .arg(atStart)
                       .arg(field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x())));
}

void TestLayouts::arabicFontFoundAndUsed()
{
    QVERIFY(QFontDatabase::families().contains("Noto Naskh Arabic"));
    // Lay out a caption in the application's font and see which font draws
    // the Arabic letters.
    QTextLayout text("الفـاتحـة", QApplication::font());
    // Laying out one line fills glyphRuns(); without createLine there would be no runs to inspect.
    text.beginLayout();
    text.createLine();
    text.endLayout();
    QStringList families;
    for (const QGlyphRun &run : text.glyphRuns())
        families.append(run.rawFont().familyName());
    // Comparing with a one-element list also demands exactly one run, so any fallback font
    // appearing as a second run fails.
    QCOMPARE(families, QStringList{"Noto Naskh Arabic"});
}

void TestLayouts::form18UsesItsLargerFont()
{
    auto *w = qobject_cast<windows::EpisodeWindow *>(m_app->registry().window(layout::form(18)));
    // Form 18 uses 13-point text in the window and its list, and the list is 32 pixels high.
    QCOMPARE(w->font().pointSizeF(), 13.0);
    QCOMPARE(w->list()->font().pointSizeF(), 13.0);
    QCOMPARE(w->list()->height(), 32);
    auto *other =
        qobject_cast<windows::EpisodeWindow *>(m_app->registry().window(layout::form(17)));
    QVERIFY(other->list()->font().pointSizeF() < 13.0);
    // The player's controls are the same in every window.
    QCOMPARE(w->findChild<player::PlayerWidget *>()->font(),
             other->findChild<player::PlayerWidget *>()->font());
}

void TestLayouts::storedTextsHaveTheirGlyphs()
{
    // Every character of every stored caption, list text and menu entry is
    // in the fonts the application chose: nothing falls back to a box.
    const QRawFont latin = QRawFont::fromFont(QFont("Noto Sans"));
    const QRawFont arabic = QRawFont::fromFont(QFont("Noto Naskh Arabic"));
    QVERIFY(arabic.familyName() == "Noto Naskh Arabic");
    QStringList texts;
    for (const layout::WindowLayout *l :
         {&layout::kHomeLayout, &layout::kSurahIndexLayout, &layout::kProgrammesLayout}) {
        texts << toQString(l->caption);
        for (const layout::Control &c : l->controls)
            texts << toQString(c.caption);
        for (const layout::MenuEntry &m : l->menu)
            texts << toQString(m.caption);
    }
    for (const layout::EpisodeLayout &l : layout::kEpisodeLayouts)
        texts << toQString(l.listText) << toQString(layout::kEpisodeCaptionText);
    for (const layout::MenuEntry &m : layout::kEpisodeMenu)
        texts << toQString(m.caption);
    for (const QString &text : texts) {
        for (const QChar c : text) {
            // Each character must be covered by one of the two fonts; a failure names the code
            // unit in four hex digits and the text it came from.
            QVERIFY2(
                latin.supportsCharacter(c) || arabic.supportsCharacter(c),
                qPrintable(QString("U+%1 in %2").arg(c.unicode(), 4, 16, QChar('0')).arg(text)));
        }
    }
}

void TestLayouts::menuBarsRunLeftToRightInStoredOrder_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("Form1") << "Form1" << QStringList{"منوع", "بببب", "ب"};
    QTest::newRow("Form3") << "Form3" << QStringList{"m", "v"};
    QTest::newRow("Form64") << "Form64" << QStringList{"فديو", "ننو"};
}

void TestLayouts::menuBarsRunLeftToRightInStoredOrder()
{
    QFETCH(QString, window);
    QFETCH(QStringList, entries);
    QMainWindow *w = m_app->registry().window(testing::idOf(window));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QMenuBar *bar = w->menuBar();
    QCOMPARE(bar->layoutDirection(), Qt::LeftToRight);
    int previousLeft = -1;
    for (const QString &name : entries) {
        QAction *entry = nullptr;
        for (QAction *a : bar->actions()) {
            // An entry matches by the action's own name or its menu's name; if several match, the
            // last one in the bar is used.
            if (a->objectName() == name || (a->menu() && a->menu()->objectName() == name))
                entry = a;
        }
        QVERIFY2(entry, qPrintable(name));
        const int left = bar->actionGeometry(entry).left();
        // Left edges must strictly increase in the listed order; starting at -1 lets a first entry
        // at x 0 pass.
        QVERIFY2(left > previousLeft, qPrintable(QString("%1 at %2").arg(name).arg(left)));
        previousLeft = left;
    }
}

void TestLayouts::windowsRenderTheirContent_data()
{
    QTest::addColumn<QString>("window");
    for (const char *name : {"Form1", "Form2", "Form63", "Form3", "Form64"})
        QTest::newRow(name) << name;
}

void TestLayouts::windowsRenderTheirContent()
{
    QFETCH(QString, window);
    QMainWindow *w = m_app->registry().window(testing::idOf(window));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QImage image = w->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    // The grab's device-independent size must equal the window's, so window coordinates times the
    // ratio address image pixels.
    QCOMPARE(image.deviceIndependentSize().toSize(), w->size());
    // A window drawn empty has a colour or two; a drawn one has pictures,
    // text with antialiased Arabic glyphs and controls.
    const int colours = testing::colourCount(image, image.rect());
    // Fewer than 41 colours means the window drew little beyond its background.
    QVERIFY2(colours > 40, qPrintable(QString::number(colours)));
    // The menu bar and the client area both carry drawing.
    const QRect menu = w->menuWidget() ? w->menuWidget()->geometry() : QRect();
    if (menu.isValid()) {
        QSet<QRgb> menuColours;
        // Samples one pixel row across the middle of the menu bar; more than three distinct
        // colours means text is drawn there.
        for (int x = 0; x < menu.width(); ++x)
            menuColours.insert(
                image.pixel(int((menu.left() + x) * ratio), int(menu.center().y() * ratio)));
        QVERIFY2(menuColours.size() > 3, "the menu bar shows no text");
    }
}

// QTEST_MAIN builds the QApplication and runs the slots; the moc include is needed because the
// Q_OBJECT class is defined in this file.
QTEST_MAIN(TestLayouts)
#include "tst_layouts.moc"
