/*
 * Builds the offline window and the texts its rows show. KeptWindow reads the keeper's items when
 * the keeper reports a change and the window is visible, and each time it is shown. It updates the
 * row of each location it already knows, adds rows for new locations and deletes rows whose
 * location has gone. Each KeptRow turns one item into a progress bar, a status text, and pause and
 * remove buttons whose clicks go straight back to the keeper. The free functions write sizes,
 * speeds, durations and problems in Arabic units and words.
 */
#include "kept_window.h"

#include "offline/keeper.h"
#include "offline/naming.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace windows {
namespace {

// An item whose window number names no known window is shown by its location.
QString nameOf(const offline::KeptItem &item)
{
    const auto window = offline::windowOfNumber(item.window);
    if (!window)
        return item.location;
    return offline::displayName({*window, std::int16_t(item.index)});
}

// Under a minute it shows seconds. Under an hour it shows minutes rounded to the nearest, so 89 s
// gives 1 and 90 s gives 2. Beyond that it shows whole hours and the minutes left over, truncated,
// so 3725 s gives 1 h 2 min.
QString durationText(qint64 seconds)
{
    if (seconds < 60)
        return QStringLiteral("%1 ث").arg(seconds);
    if (seconds < 3600)
        return QStringLiteral("%1 د").arg((seconds + 30) / 60);
    return QStringLiteral("%1 س %2 د").arg(seconds / 3600).arg((seconds % 3600) / 60);
}

} // namespace

// A negative size is unknown and shows a question mark. From 1 GiB up it shows gigabytes with one
// decimal, and from 1 MiB megabytes, so 1572864 bytes gives 1.5. Below that it shows kilobytes
// rounded up: 1 byte gives 1 and 0 gives 0.
QString sizeText(qint64 bytes)
{
    constexpr double kMega = 1024.0 * 1024.0;
    if (bytes < 0)
        return QStringLiteral("؟");
    if (bytes >= qint64(1) << 30)
        return QStringLiteral("%1 غ.ب").arg(double(bytes) / (kMega * 1024.0), 0, 'f', 1);
    if (bytes >= qint64(1) << 20)
        return QStringLiteral("%1 م.ب").arg(double(bytes) / kMega, 0, 'f', 1);
    return QStringLiteral("%1 ك.ب").arg((bytes + 1023) / 1024);
}

// Only the start of the problem is matched, in table order, so the first prefix that fits wins. A
// problem matching neither a prefix nor the status pattern reads as a lost connection.
QString problemText(const QString &problem)
{
    struct Words
    {
        const char *start;
        const char *words;
    };
    static const Words known[] = {
        {"no room left", "لا مساحة باقية على القرص"},
        {"cannot write", "لا يمكن الكتابة في المجلد"},
        {"refused to follow", "رُفض تحويل من اتصال آمن إلى غير آمن"},
        {"fetched by another copy", "تحفظها نسخة أخرى من البرنامج"},
        {"the server sent a web page", "أرسل الخادم صفحة ويب لا الحلقة"},
        {"the server does not say", "لا يذكر الخادم حجم الملف"},
        {"the file on the server changed", "تغيّر الملف على الخادم"},
        {"cannot fetch", "لا يمكن الحفظ في هذا التشغيل"},
    };
    if (problem.isEmpty())
        return {};
    for (const Words &each : known) {
        if (problem.startsWith(QLatin1String(each.start)))
            return QString::fromUtf8(each.words);
    }
    // Static, so the pattern is compiled once; the captured status digits are shown as they are.
    static const QRegularExpression status(QStringLiteral("^the server answered (\\d+)"));
    if (const auto match = status.match(problem); match.hasMatch())
        return QStringLiteral("ردّ الخادم بالرمز %1").arg(match.captured(1));
    return QStringLiteral("انقطع الاتصال");
}

QString speedText(double bytesPerSecond, qint64 secondsLeft)
{
    // A speed of zero or less gives an empty text, which the fetching state replaces with a plain
    // fetching label. A negative time left only drops the time part.
    if (bytesPerSecond <= 0)
        return {};
    // The speed is truncated to whole bytes and written by sizeText, so 1.5 MiB a second reads as
    // 1.5 megabytes per second.
    QString text = sizeText(qint64(bytesPerSecond)) + QStringLiteral("/ث");
    if (secondsLeft >= 0)
        text += QStringLiteral(" · بقي %1").arg(durationText(secondsLeft));
    return text;
}

KeptRow::KeptRow(offline::Keeper *keeper, const offline::KeptItem &item, QWidget *parent)
    : QWidget(parent), m_keeper(keeper), m_location(item.location), m_name(nameOf(item))
{
    setObjectName(QStringLiteral("keptRow"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    m_title = new QLabel(m_name, this);
    // The minimum widths follow the font, as 14 and 16 advances of the letter M.
    m_title->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 14);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("keptProgress"));
    // The 0 to 1000 range gives tenths of a percent; the %p% format still shows whole percents.
    m_bar->setRange(0, 1000);
    m_bar->setAccessibleName(QStringLiteral("تقدم حفظ %1").arg(m_name));
    m_bar->setMinimumWidth(120);
    m_details = new QLabel(this);
    m_details->setObjectName(QStringLiteral("keptDetails"));
    m_details->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 16);
    m_pause = new QPushButton(this);
    m_pause->setObjectName(QStringLiteral("keptPauseButton"));
    m_remove = new QPushButton(this);
    m_remove->setObjectName(QStringLiteral("keptRemoveButton"));
    layout->addWidget(m_title);
    layout->addWidget(m_bar, 1);
    layout->addWidget(m_details);
    layout->addWidget(m_pause);
    layout->addWidget(m_remove);
    // The click asks for the opposite of the state that show() last recorded; the row's look
    // changes only when the keeper's change comes back through refresh.
    connect(m_pause, &QPushButton::clicked, this, [this] {
        if (m_paused)
            m_keeper->resume(m_location);
        else
            m_keeper->pause(m_location);
    });
    connect(m_remove, &QPushButton::clicked, this, [this] { m_keeper->remove(m_location); });
    // Fills the widgets from the item before the row is first laid out.
    show(item);
}

void KeptRow::show(const offline::KeptItem &item)
{
    using offline::KeptState;
    const bool kept = item.state == KeptState::Kept;
    // A stopped item counts as paused, so its button offers resume.
    m_paused = item.state == KeptState::Paused || item.state == KeptState::Stopped;
    // done times 1000 over total, capped at 1000, so 250 of 1000 bytes gives 250 (25%). Without a
    // known total, only a kept item shows full.
    if (item.total > 0)
        m_bar->setValue(int(qMin<qint64>(1000, item.done * 1000 / item.total)));
    else
        m_bar->setValue(kept ? 1000 : 0);
    // A kept item's bar shows its size instead of a percentage.
    m_bar->setFormat(kept ? sizeText(item.total) : QStringLiteral("%p%"));
    QString text;
    switch (item.state) {
    case KeptState::Kept:
        text = QStringLiteral("محفوظة");
        break;
    case KeptState::Fetching:
        text = speedText(item.bytesPerSecond, item.secondsLeft);
        if (text.isEmpty())
            text = QStringLiteral("يجري الحفظ");
        break;
    case KeptState::Waiting:
        text = item.problem.isEmpty()
                   ? QStringLiteral("في الانتظار")
                   : QStringLiteral("ستُعاد المحاولة: %1").arg(problemText(item.problem));
        break;
    case KeptState::Paused:
        text = QStringLiteral("متوقفة مؤقتاً");
        break;
    case KeptState::Stopped:
        text = item.problem.isEmpty() ? QStringLiteral("توقفت")
                                      : QStringLiteral("توقفت: %1").arg(problemText(item.problem));
        break;
    }
    m_details->setText(text);
    // The tooltip keeps the fetch's own problem text, which problemText only summarises.
    m_details->setToolTip(item.problem);
    // A kept item has nothing to pause, and its remove button reads delete rather than cancel.
    m_pause->setVisible(!kept);
    m_pause->setText(m_paused ? QStringLiteral("استئناف") : QStringLiteral("إيقاف مؤقت"));
    m_pause->setAccessibleName(m_pause->text() + QStringLiteral(": ") + m_name);
    m_remove->setText(kept ? QStringLiteral("حذف") : QStringLiteral("إلغاء"));
    m_remove->setAccessibleName(m_remove->text() + QStringLiteral(": ") + m_name);
}

QString KeptRow::details() const
{
    return m_details->text();
}

KeptWindow::KeptWindow(offline::Keeper *keeper, QWidget *parent)
    : QWidget(parent, Qt::Window), m_keeper(keeper)
{
    setObjectName(QStringLiteral("keptEpisodesWindow"));
    setWindowTitle(QStringLiteral("الحلقات المحفوظة للمشاهدة دون اتصال"));
    setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(this);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto *rows = new QWidget(scroll);
    m_list = new QVBoxLayout(rows);
    m_empty = new QLabel(QStringLiteral("لا حلقات محفوظة. اختر حلقة ثم «حفظ هذه الحلقة للمشاهدة "
                                        "دون اتصال» من قائمة المشغل، أو اضغط d."),
                         rows);
    m_empty->setWordWrap(true);
    m_list->addWidget(m_empty);
    // The stretch stays last, below the empty label and every row inserted above it.
    m_list->addStretch(1);
    scroll->setWidget(rows);
    layout->addWidget(scroll, 1);

    auto *bottom = new QHBoxLayout;
    m_room = new QLabel(this);
    m_room->setObjectName(QStringLiteral("keptRoom"));
    auto *open = new QPushButton(QStringLiteral("فتح المجلد"), this);
    open->setObjectName(QStringLiteral("keptOpenFolderButton"));
    m_removeAll = new QPushButton(QStringLiteral("حذف الكل"), this);
    m_removeAll->setObjectName(QStringLiteral("keptRemoveAllButton"));
    bottom->addWidget(m_room, 1);
    bottom->addWidget(open);
    bottom->addWidget(m_removeAll);
    layout->addLayout(bottom);
    connect(open, &QPushButton::clicked, this,
            [this] { emit openFolderRequested(m_keeper->folder()); });
    connect(m_removeAll, &QPushButton::clicked, this, &KeptWindow::askToRemoveAll);
    // Changes that arrive while the window is hidden are ignored by refresh; showEvent catches up.
    connect(m_keeper, &offline::Keeper::changed, this, &KeptWindow::refresh);
    resize(720, 420);
    refresh();
}

void KeptWindow::showEvent(QShowEvent *event)
{
    refresh();
    QWidget::showEvent(event);
}

void KeptWindow::refresh()
{
    if (!isVisible())
        return;
    const offline::KeptItems &items = m_keeper->items();
    QSet<QString> present;
    // Taken room is the sum of bytes done, with negative counts taken as zero.
    qint64 taken = 0;
    for (const offline::KeptItem &item : items) {
        present.insert(item.location);
        taken += qMax<qint64>(0, item.done);
        // An unknown location gives null here, so only new items get a row made.
        if (KeptRow *row = m_rows.value(item.location)) {
            row->show(item);
            continue;
        }
        // Rows go into the widget inside the scroll area, the parent of the empty label.
        auto *row = new KeptRow(m_keeper, item, m_empty->parentWidget());
        // Before the stretch: rows stay at the top, in the order asked for.
        m_list->insertWidget(m_list->count() - 1, row);
        m_rows.insert(item.location, row);
    }
    // Rows whose location is no longer listed leave the map at once but are deleted later, because
    // the remove click that caused this may still be running inside that row.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (present.contains(it.key())) {
            ++it;
            continue;
        }
        it.value()->deleteLater();
        it = m_rows.erase(it);
    }
    m_empty->setVisible(items.isEmpty());
    m_removeAll->setEnabled(!items.isEmpty());
    m_room->setText(QStringLiteral("تشغل %1 · يتبقى على القرص %2")
                        .arg(sizeText(taken), sizeText(m_keeper->roomLeft())));
}

void KeptWindow::askToRemoveAll()
{
    // The count is the number of rows the window last showed.
    auto *question = new QMessageBox(
        QMessageBox::Question, windowTitle(),
        QStringLiteral("حذف كل الحلقات المحفوظة (%1) وإلغاء ما يجري حفظه؟").arg(m_rows.size()),
        QMessageBox::Yes | QMessageBox::No, this);
    question->setObjectName(QStringLiteral("keptRemoveAllQuestion"));
    // The box deletes itself on closing. No is the default, so Enter keeps everything. open() does
    // not block, and only a Yes answer reaches removeAll.
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setDefaultButton(QMessageBox::No);
    connect(question, &QMessageBox::finished, this, [this](int answer) {
        if (answer == QMessageBox::Yes)
            m_keeper->removeAll();
    });
    question->open();
}

} // namespace windows
