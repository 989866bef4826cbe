// The episode window: its list is filled once inside the first show, shows
// its stored text with nothing selected, and every user choice of an entry
// with a location hands exactly that location to the player.

#include "catalogue/catalogue.h"
#include "common/gui_actions.h"
#include "common/window_names.h"
#include "player/engine.h"
#include "player/widgets/player_actions.h"
#include "player/widgets/player_widget.h"
#include "resources/layouts/episode_layouts.h"
#include "windows/episode/episode_list.h"
#include "windows/episode/episode_window.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <memory>

using windows::EpisodeList;
using windows::EpisodeWindow;

namespace {

// Looks the layout up by a linear search of layout::kEpisodeLayouts, turning each entry's UTF-8
// name into a QString before comparing. It returns a reference to the table element itself, not a
// copy. A name with no layout ends the whole run through qFatal, so callers never get an empty
// layout back.
const layout::EpisodeLayout &layoutOf(const QString &name)
{
    for (const auto &l : layout::kEpisodeLayouts) {
        if (QString::fromUtf8(l.name.data(), qsizetype(l.name.size())) == name)
            return l;
    }
    // qFatal does not return, so no return statement follows the loop.
    qFatal("no layout for %s", qPrintable(name));
}

// std::string_view carries no terminator, so the explicit size is passed; catalogue labels and
// locations go through here before being compared with widget text.
QString text(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Builds the window for the named layout, shows it and waits for the window system to expose it.
// On timeout it returns nullptr, so each caller's QVERIFY(w) fails the test instead of
// dereferencing null. The caller owns the window, and it is destroyed when the test function
// returns.
std::unique_ptr<EpisodeWindow> shownWindow(const QString &name)
{
    auto window = std::make_unique<EpisodeWindow>(layoutOf(name));
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

// n spaces, used to rebuild the stored texts' padding exactly; blanks(3) gives "   ".
QString blanks(int n)
{
    return QString(n, ' ');
}

} // namespace

// Each private slot is a test. A slot ending in _data supplies rows to the slot of the same name,
// which reads them with QFETCH, one run per row.
class TestEpisodeWindow : public QObject
{
    Q_OBJECT

private slots:
    void loadRunsInsideFirstShow_data();
    void loadRunsInsideFirstShow();
    void controlsCarryStoredNames();
    void stateSurvivesHideAndShow();
    void choosingSetsTheLocation_data();
    void choosingSetsTheLocation();
    void choosingWithMouse();
    void choosingAgainSetsAgain();
    void keyboardOnClosedList();
    void editingGivesNoSelectionAndPlaysNothing();
    void enterAfterTypingAddsNothing();
    void labelWithoutLocationLeavesPlayer_data();
    void labelWithoutLocationLeavesPlayer();
    void firstAndLastEntryOfEveryWindow_data();
    void firstAndLastEntryOfEveryWindow();
    void neighbouringEpisodes();
    void marksShowInTheOpenList();
    void openListShowsTheLastMarked();
    void marksKeepTheRowsInLine();
};

void TestEpisodeWindow::loadRunsInsideFirstShow_data()
{
    // Each row gives a window, the text it stores with its exact leading and trailing blanks, and
    // how many entries the list must hold after the first show.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("storedText");
    QTest::addColumn<int>("entries");
    QTest::newRow("Form3") << "Form3" << blanks(15) + "ســــورة  الفاتحـــة" << 24;
    QTest::newRow("Form5") << "Form5" << blanks(17) + "ســــورة  البقـــرة" << 459;
    // Trailing blanks are kept as well: this row expects 17 blanks, the name, then 7 blanks.
    QTest::newRow("Form15") << "Form15" << blanks(17) + "ســــورة  يوســف" + blanks(7) << 15;
    QTest::newRow("Form18") << "Form18" << blanks(3) + "ســـورة الممتحنــة" << 2;
    QTest::newRow("Form65") << "Form65" << blanks(11) + "برنامج الاحاديث القدسية" + blanks(7) << 4;
}

void TestEpisodeWindow::loadRunsInsideFirstShow()
{
    QFETCH(QString, window);
    QFETCH(QString, storedText);
    QFETCH(int, entries);
    // Constructed but not shown: the two checks below show that construction alone fills nothing.
    EpisodeWindow w(layoutOf(window));
    QCOMPARE(w.list()->count(), 0); // nothing before the first show
    QVERIFY(!w.isLoaded());

    // The show is what triggers the fill. isLoaded flips only after the window is exposed.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.isLoaded());
    EpisodeList *list = w.list();
    QCOMPARE(list->count(), entries);
    // Entries are compared with the catalogue's labels one by one in index order, so any sorting,
    // dropping or trimming of labels fails here.
    const auto labels = catalogue::labels(testing::idOf(window));
    for (int i = 0; i < entries; ++i)
        QCOMPARE(list->itemText(i), text(labels[std::size_t(i)]));
    // After the fill nothing is selected, even though the field shows text.
    QCOMPARE(list->listIndex(), qint16(-1));
    // The stored text, kept left to right by a leading left-to-right mark.
    QCOMPARE(list->currentText(), QChar(u'\u200E') + storedText);
    QCOMPARE(list->lineEdit()->text(), QChar(u'\u200E') + storedText);
    // An empty URL and an engine that has not started show that loading the list hands nothing to
    // the player.
    QVERIFY(w.player()->url().isEmpty());
    QVERIFY(!w.player()->engine()->hasStarted()); // nothing set on the player
}

void TestEpisodeWindow::controlsCarryStoredNames()
{
    // The object names are fixed because the keyboard tests find these controls by the same names.
    auto w = shownWindow("Form12");
    QVERIFY(w);
    QCOMPARE(w->objectName(), "Form12");
    QCOMPARE(w->list()->objectName(), "Combo1");
    QCOMPARE(w->player()->objectName(), "WindowsMediaPlayer1");
    QVERIFY(w->list()->isEditable());
    // The list lies on the player.
    const QWidget *client = w->list()->parentWidget();
    // geometry() is in the parent's coordinates, which is what childAt on the parent takes. The
    // topmost widget at the list's centre must be the list or one of its children, such as its
    // line edit, so the list is not hidden under the player.
    const QWidget *top = client->childAt(w->list()->geometry().center());
    QVERIFY(top == w->list() || w->list()->isAncestorOf(top));
}

void TestEpisodeWindow::stateSurvivesHideAndShow()
{
    auto w = shownWindow("Form12");
    QVERIFY(w);
    // Index 3 is the fourth entry. The URL it sets is the baseline the re-shown window must still
    // hold.
    QVERIFY(testing::chooseWithKeyboard(w->list(), 3));
    const QString url = w->player()->url();
    // catalogue::location returns something that must be dereferenced, because an entry may have
    // no location; this entry has one.
    QCOMPARE(url, text(*catalogue::location(layout::form(12), 3)));
    w->hide();
    QVERIFY(!w->isVisible());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // 58 is Form12's entry count. The listIndex check next matters more: a fresh fill leaves
    // listIndex at -1, as loadRunsInsideFirstShow shows, so 3 proves the list was not filled
    // again.
    QCOMPARE(w->list()->count(), 58); // not filled again
    QCOMPARE(w->list()->listIndex(), qint16(3));
    QCOMPARE(w->player()->url(), url);
}

void TestEpisodeWindow::choosingSetsTheLocation_data()
{
    QTest::addColumn<QString>("window");
    // Indexes count from zero while row names count from one, so "Form5 23" chooses index 22.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("location");
    // Blanks around a location reach the player unchanged.
    QTest::newRow("Form5 23, three leading blanks")
        << "Form5" << 22 << "   https://archive.example.org/download/tafsir-baqarah/840___.flv";
    QTest::newRow("Form31 1, one leading blank")
        << "Form31" << 0 << " https://archive.example.org/download/tafsir-qasas/28_qasas_1.ogv";
    QTest::newRow("Form66 2, two trailing blanks")
        << "Form66" << 1 << "http://media.publisher.example.net/videos/a-to-z/az2_v.wmv  ";
    // The expected location is the one the catalogue pairs with the 13th entry, whatever number
    // its file name carries.
    QTest::newRow("Form21 13, catalogue order")
        << "Form21" << 12 << "https://archive.example.org/download/tafsir-kahf/18_Alkahf_1.ogv";
}

void TestEpisodeWindow::choosingSetsTheLocation()
{
    QFETCH(QString, window);
    QFETCH(int, index);
    QFETCH(QString, location);
    auto w = shownWindow(window);
    QVERIFY(w);
    QVERIFY(testing::chooseWithKeyboard(w->list(), index));
    QCOMPARE(w->list()->listIndex(), qint16(index));
    // The comparison is exact, so trimming the blanks in the rows above would fail them.
    QCOMPARE(w->player()->url(), location);
}

void TestEpisodeWindow::choosingWithMouse()
{
    auto w = shownWindow("Form20");
    QVERIFY(w);
    // Opens the list and clicks the 17th entry (index 16), the mouse counterpart of
    // chooseWithKeyboard.
    QVERIFY(testing::chooseWithMouse(w->list(), 16));
    QCOMPARE(w->list()->listIndex(), qint16(16));
    QCOMPARE(w->player()->url(),
             "http://ia601.mirror.archive.example.org/7/items/tafsir-isra-audio/"
             "017_Alisraa_056_060.mp3");
}

void TestEpisodeWindow::choosingAgainSetsAgain()
{
    auto w = shownWindow("Form18");
    QVERIFY(w);
    // The spy is attached before both choices, so it counts every urlChanged the choices cause.
    QSignalSpy urlSet(w->player(), &player::PlayerWidget::urlChanged);
    QVERIFY(testing::chooseWithKeyboard(w->list(), 1));
    QVERIFY(testing::chooseWithKeyboard(w->list(), 1));
    // The same entry chosen twice emits twice, so a repeated choice is not dropped as "no change".
    QCOMPARE(urlSet.count(), 2);
    // at(1) is the second emission and at(0) its only argument, the URL.
    QCOMPARE(urlSet.at(1).at(0).toString(), text(*catalogue::location(layout::form(18), 1)));
}

void TestEpisodeWindow::keyboardOnClosedList()
{
    auto w = shownWindow("Form4");
    QVERIFY(w);
    // With nothing selected, Down on the closed list moves from -1 to entry 0. Each step sets the
    // player at once, without opening the list.
    QTest::keyClick(w->list(), Qt::Key_Down);
    QCOMPARE(w->list()->listIndex(), qint16(0));
    QCOMPARE(w->player()->url(), text(*catalogue::location(layout::form(4), 0)));
    // A second Down moves to entry 1 and hands over that entry's location.
    QTest::keyClick(w->list(), Qt::Key_Down);
    QCOMPARE(w->player()->url(), text(*catalogue::location(layout::form(4), 1)));
}

void TestEpisodeWindow::editingGivesNoSelectionAndPlaysNothing()
{
    auto w = shownWindow("Form7");
    QVERIFY(w);
    // Entry 5 gives the player a URL. The spy is made after this choice, so it counts only what
    // the editing does.
    QVERIFY(testing::chooseWithKeyboard(w->list(), 5));
    const QString playing = w->player()->url();
    QSignalSpy urlSet(w->player(), &player::PlayerWidget::urlChanged);

    w->list()->lineEdit()->setFocus();
    // End puts the caret after the text, so "x" is appended to the entry's label and the text no
    // longer matches any entry.
    QTest::keyClick(w->list()->lineEdit(), Qt::Key_End);
    QTest::keyClicks(w->list()->lineEdit(), "x");
    QCOMPARE(w->list()->listIndex(), qint16(-1));
    QVERIFY(w->list()->currentText().endsWith("x")); // the user's text stays
    // Backspace restores the exact label of entry 5, yet listIndex stays -1: matching text alone
    // does not select an entry.
    QTest::keyClick(w->list()->lineEdit(), Qt::Key_Backspace);
    QCOMPARE(w->list()->listIndex(), qint16(-1));
    QCOMPARE(urlSet.count(), 0);
    QCOMPARE(w->player()->url(), playing);
}

void TestEpisodeWindow::enterAfterTypingAddsNothing()
{
    auto w = shownWindow("Form8");
    QVERIFY(w);
    QLineEdit *field = w->list()->lineEdit();
    field->setFocus();
    // Selecting all makes the typed label replace the stored text instead of being appended to it.
    field->selectAll();
    // The exact text of entry 2 does not select entry 2 either.
    const QString label = w->list()->itemText(1);
    // Enter the exact label, press Return, then type "99" and press the keypad Enter on the combo
    // box itself. These are the paths on which an editable QComboBox can insert typed text as a
    // new item.
    QTest::keyClicks(field, label);
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClicks(field, "99");
    QTest::keyClick(w->list(), Qt::Key_Enter);
    // 81 is Form8's entry count, as the loop below also shows. The count is unchanged, so no typed
    // text was added.
    QCOMPARE(w->list()->count(), 81);
    QCOMPARE(w->list()->listIndex(), qint16(-1));
    QVERIFY(w->player()->url().isEmpty());
    // The order is also unchanged: no typed text replaced or moved an entry.
    for (int i = 0; i < 81; ++i)
        QCOMPARE(w->list()->itemText(i), text(catalogue::labels(layout::form(8))[std::size_t(i)]));
}

void TestEpisodeWindow::labelWithoutLocationLeavesPlayer_data()
{
    QTest::addColumn<QString>("window");
    // lastLocated is the index of the last entry that has a location; the entry after it has none.
    QTest::addColumn<int>("lastLocated");
    QTest::newRow("Form39") << "Form39" << 12;
    QTest::newRow("Form42") << "Form42" << 18;
}

void TestEpisodeWindow::labelWithoutLocationLeavesPlayer()
{
    QFETCH(QString, window);
    QFETCH(int, lastLocated);
    auto w = shownWindow(window);
    QVERIFY(w);
    // Entry lastLocated sets the player; its URL is the one that must survive the next choice.
    QVERIFY(testing::chooseWithKeyboard(w->list(), lastLocated));
    const QString playing = w->player()->url();
    QCOMPARE(playing, text(*catalogue::location(testing::idOf(window), qint16(lastLocated))));
    QSignalSpy urlSet(w->player(), &player::PlayerWidget::urlChanged);
    // The list does select the entry without a location, but the player gets no urlChanged and
    // keeps its URL.
    QVERIFY(testing::chooseWithKeyboard(w->list(), lastLocated + 1));
    QCOMPARE(w->list()->listIndex(), qint16(lastLocated + 1));
    QCOMPARE(urlSet.count(), 0);
    QCOMPARE(w->player()->url(), playing);
}

void TestEpisodeWindow::firstAndLastEntryOfEveryWindow_data()
{
    QTest::addColumn<QString>("window");
    // One row per window listed by catalogue::episodeWindows(), named after the window.
    for (const catalogue::ListedWindow &w : catalogue::episodeWindows())
        QTest::newRow(w.name.data()) << text(w.name);
}

void TestEpisodeWindow::firstAndLastEntryOfEveryWindow()
{
    QFETCH(QString, window);
    auto w = shownWindow(window);
    QVERIFY(w);
    const auto locations = catalogue::locations(testing::idOf(window));
    // last is the index of the final location. With a single location it is 0, and both choices
    // pick the same entry.
    const int last = int(locations.size()) - 1;
    QVERIFY(testing::chooseWithKeyboard(w->list(), 0));
    QCOMPARE(w->player()->url(), text(locations.front()));
    QVERIFY(testing::chooseWithKeyboard(w->list(), last));
    QCOMPARE(w->list()->listIndex(), qint16(last));
    QCOMPARE(w->player()->url(), text(locations.back()));
}

// The previous and next episode, from the control bar and the keys, as if
// chosen in the list; the entry without a location is skipped.
void TestEpisodeWindow::neighbouringEpisodes()
{
    // Form39 is the window whose entry 13 (index 12) is its last located one, as in
    // labelWithoutLocationLeavesPlayer.
    auto w = shownWindow("Form39");
    QVERIFY(w);
    player::PlayerActions &actions = w->player()->actions();
    // Before any choice the index is -1, so "next" means entry 0 and "previous" has nothing to go
    // to.
    QVERIFY(actions.nextEpisode->isEnabled()); // nothing chosen: the first comes next
    QVERIFY(!actions.previousEpisode->isEnabled());
    QVERIFY(testing::chooseWithKeyboard(w->list(), 10));
    QVERIFY(actions.previousEpisode->isEnabled());

    // Found by object name and clicked with the mouse. It must move the list as a user's choice
    // would, so listIndex, text and URL all follow.
    auto *next = w->player()->findChild<QToolButton *>("nextEpisodeButton");
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(w->list()->listIndex(), qint16(11));
    QCOMPARE(w->list()->currentText(), text(catalogue::labels(layout::form(39))[11]));
    QCOMPARE(w->player()->url(), text(*catalogue::location(layout::form(39), 11)));
    // The title joins a fixed prefix, " - " and the entry's label with its blanks trimmed. The
    // URL, unlike the title, keeps its blanks.
    QCOMPARE(w->player()->engine()->state().title,
             QStringLiteral("ســــورة  يـــس - ") +
                 text(catalogue::labels(layout::form(39))[11]).trimmed());

    // Focus on the player so N and P reach its shortcuts instead of the list's text field.
    w->player()->setFocus();
    QTest::keyClick(w->player(), Qt::Key_N);
    QCOMPARE(w->list()->listIndex(), qint16(12));
    QCOMPARE(w->player()->url(), text(*catalogue::location(layout::form(39), 12)));
    // The last entry has no location: there is no next episode.
    QVERIFY(!actions.nextEpisode->isEnabled());
    // N at the last located entry changes nothing; the index stays 12.
    QTest::keyClick(w->player(), Qt::Key_N);
    QCOMPARE(w->list()->listIndex(), qint16(12));

    // P goes back one located entry, and the previous-episode button then goes back one more, to
    // 10.
    QTest::keyClick(w->player(), Qt::Key_P);
    QCOMPARE(w->list()->listIndex(), qint16(11));
    QCOMPARE(w->player()->url(), text(*catalogue::location(layout::form(39), 11)));
    QTest::mouseClick(w->player()->findChild<QToolButton *>("previousEpisodeButton"),
                      Qt::LeftButton);
    QCOMPARE(w->list()->listIndex(), qint16(10));
}

namespace {

// The leftmost column of an area that holds a pixel of text (near black),
// -1 when none does.
int firstTextColumn(const QImage &image, const QRect &area)
{
    // Columns are scanned left to right and each from top to bottom, so the first hit is the
    // leftmost inked column. Bounds are inclusive (right() and bottom()). A pixel counts when
    // r+g+b < 200: (60,60,60) sums to 180 and counts, (70,70,70) sums to 210 and does not.
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() + c.green() + c.blue() < 200)
                return x;
        }
    }
    return -1;
}

// How many pixels of a row's picture are near `colour`.
int pixelsNear(const QImage &image, const QRect &area, QColor colour)
{
    // Distance is the sum of the absolute channel differences, and below 90 counts as near.
    // Against green (30,142,62), the pixel (40,150,70) is 10+8+8 = 26 away and counts; white is
    // 225+113+193 away and does not.
    int near = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green()) +
                    qAbs(c.blue() - colour.blue()) <
                90)
                ++near;
        }
    }
    return near;
}

} // namespace

// Watched entries carry a check mark, begun ones a half-filled circle, in
// the open list; a screen reader hears the mark as the entry's
// description; the entries' texts do not change.
void TestEpisodeWindow::marksShowInTheOpenList()
{
    auto w = shownWindow("Form18");
    QVERIFY(w);
    EpisodeList *list = w->list();
    // The labels are snapshotted before any marks are set, so the comparison below catches marks
    // that change the texts.
    const QStringList texts = [list] {
        QStringList all;
        for (int i = 0; i < list->count(); ++i)
            all.append(list->itemText(i));
        return all;
    }();
    // The open list shows two rows at a time here: the first begun, the
    // second watched; then the first unmarked.
    list->setMarks({windows::EntryMark::Started, windows::EntryMark::Watched});
    for (int i = 0; i < list->count(); ++i)
        QCOMPARE(list->itemText(i), texts.at(i));
    // Setting marks selects nothing.
    QCOMPARE(list->listIndex(), qint16(-1));

    list->showPopup();
    QAbstractItemView *view = list->view();
    // The popup appears asynchronously; QTRY_VERIFY polls until it is visible instead of checking
    // once.
    QTRY_VERIFY(view->isVisible());
    // Grabbed once the open list shows both rows looked at.
    QTRY_VERIFY(view->viewport()->rect().contains(view->visualRect(list->model()->index(1, 0))));
    // visualRect is in logical pixels and the grab in device pixels, so the rectangle is scaled by
    // devicePixelRatio. At a ratio of 2, a row at (0,20) sized 100x20 becomes (0,40) sized 200x40.
    // It is then clipped to the image so pixelColor is never read out of range.
    const auto rowArea = [&](const QImage &shown, int row) {
        const qreal scale = shown.devicePixelRatio();
        const QRect rect = view->visualRect(list->model()->index(row, 0));
        return QRect((rect.topLeft() * scale), (rect.size() * scale)).intersected(shown.rect());
    };
    // The assertions below tie amber to the begun mark of row 0 and green to the watched mark of
    // row 1.
    const QColor green(0x1e, 0x8e, 0x3e);
    const QColor amber(0xd0, 0x7a, 0x00);
    QImage shown = view->viewport()->grab().toImage();
    // More than 4 matching pixels are required, so a few stray anti-aliased pixels cannot pass for
    // a mark.
    QVERIFY(pixelsNear(shown, rowArea(shown, 0), amber) > 4);
    QCOMPARE(pixelsNear(shown, rowArea(shown, 0), green), 0);
    QVERIFY(pixelsNear(shown, rowArea(shown, 1), green) > 4);
    list->setMarks({windows::EntryMark::None, windows::EntryMark::Watched});
    // Repainting after setMarks may come later, so the comma expression re-grabs on each poll and
    // then tests the new image.
    QTRY_VERIFY((shown = view->viewport()->grab().toImage(),
                 pixelsNear(shown, rowArea(shown, 0), amber) == 0));
    QCOMPARE(pixelsNear(shown, rowArea(shown, 0), green), 0);

    // What a screen reader gets of each row.
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(view);
    QVERIFY(table);
    // Finds a row's accessible node by its name, since only the texts are known to the test.
    const auto rowOf = [table](const QString &text) -> QAccessibleInterface * {
        for (int i = 0; i < table->childCount(); ++i) {
            QAccessibleInterface *child = table->child(i);
            if (child && child->text(QAccessible::Name) == text)
                return child;
        }
        return nullptr;
    };
    QAccessibleInterface *watched = rowOf(texts.at(1));
    QVERIFY(watched);
    QCOMPARE(watched->text(QAccessible::Description), QStringLiteral("شوهدت"));
    // Row 0 is unmarked at this point, so its description is empty.
    QCOMPARE(rowOf(texts.at(0))->text(QAccessible::Description), QString());
    // A one-element list marks only row 0, as begun; row 1's description is not checked
    // afterwards.
    list->setMarks({windows::EntryMark::Started});
    QCOMPARE(rowOf(texts.at(0))->text(QAccessible::Description), QStringLiteral("بدأت مشاهدتها"));
    list->hidePopup();

    // Unmarked again: nothing shows.
    list->setMarks({});
    // An empty list leaves every entry unmarked, and the item keeps no icon.
    QCOMPARE(list->markOf(0), windows::EntryMark::None);
    QVERIFY(list->itemIcon(0).isNull());
}

// With nothing chosen yet in this run, the open list shows the last entry
// the viewer has been to, far down a long list.
void TestEpisodeWindow::openListShowsTheLastMarked()
{
    auto w = shownWindow("Form5");
    QVERIFY(w);
    EpisodeList *list = w->list();
    // The list must reach index 60, the last marked entry below.
    QVERIFY(list->count() > 60);
    // Entries 0 to 59 are watched and entry 60 is begun, so the last marked entry is index 60, far
    // below the popup's first screen.
    std::vector<windows::EntryMark> marks(61, windows::EntryMark::Watched);
    marks[60] = windows::EntryMark::Started;
    list->setMarks(marks);
    list->showPopup();
    QAbstractItemView *view = list->view();
    QTRY_VERIFY(view->isVisible());
    // Passes once the popup has scrolled so that row 60's centre is inside the viewport.
    QTRY_VERIFY(
        view->viewport()->rect().contains(view->visualRect(list->model()->index(60, 0)).center()));
    list->hidePopup();
}

// Marked rows and unmarked rows are one height, their numbers in one
// column; the closed field shows the chosen entry's text alone.
void TestEpisodeWindow::marksKeepTheRowsInLine()
{
    auto w = shownWindow("Form5");
    QVERIFY(w);
    EpisodeList *list = w->list();
    // Rows 0 and 1 carry marks and row 2 does not; row 2 is the reference for height and text
    // position.
    list->setMarks({windows::EntryMark::Started, windows::EntryMark::Watched});
    list->showPopup();
    QAbstractItemView *view = list->view();
    QTRY_VERIFY(view->isVisible());
    const QModelIndex unmarked = list->model()->index(2, 0);
    // Waits until all of row 2, not only part of it, is visible before the single grab.
    QTRY_VERIFY(view->viewport()->rect().contains(view->visualRect(unmarked)));
    // One grab serves every row below, so all positions are compared on the same picture.
    const QImage shown = view->viewport()->grab().toImage();
    const qreal scale = shown.devicePixelRatio();
    const auto rowArea = [&](int row) {
        const QRect rect = view->visualRect(list->model()->index(row, 0));
        return QRect(rect.topLeft() * scale, rect.size() * scale).intersected(shown.rect());
    };
    // "1", "2" and "3": their first ink lies a pixel or two apart at most.
    const int textAt = firstTextColumn(shown, rowArea(2));
    QVERIFY(textAt >= 0);
    for (const int row : {0, 1}) {
        QCOMPARE(view->visualRect(list->model()->index(row, 0)).height(),
                 view->visualRect(unmarked).height());
        const int markedTextAt = firstTextColumn(shown, rowArea(row));
        // The tolerance is 3 logical pixels in device pixels: 3 at a ratio of 1, 6 at a ratio of
        // 2. The message names the row and both columns when the check fails.
        QVERIFY2(qAbs(markedTextAt - textAt) <= 3 * scale,
                 qPrintable(QStringLiteral("row %1 text at %2, unmarked at %3")
                                .arg(row)
                                .arg(markedTextAt)
                                .arg(textAt)));
    }
    list->hidePopup();
    // Waits for the popup to close, so the grab of the field below cannot include it.
    QTRY_VERIFY(!view->isVisible());

    // Entry 0 carries the begun mark; with it chosen, the closed field must show no amber pixel.
    list->setCurrentIndex(0); // the begun entry, chosen
    const QImage field = list->grab().toImage();
    QCOMPARE(pixelsNear(field, field.rect(), QColor(0xd0, 0x7a, 0x00)), 0);
}

// Creates the application object and runs every private slot in order. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestEpisodeWindow)
#include "tst_episode_window.moc"
