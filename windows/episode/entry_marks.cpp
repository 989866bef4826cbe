/*
 * Draws the marks an episode list shows beside its entries and keeps them for reuse. Each mark is
 * painted on a 16-unit grid at 16, 24, 32 and 48 pixels, so the icon has a sharp pixmap for
 * several scales. markIcon keeps one static icon per viewing mark. marksIcon paints each viewing
 * and kept pair on its first request and keeps it in a hash for later calls. MarkedEntryDelegate
 * reads both marks from the model's roles and asks marksIcon for the pair, while markDescription
 * joins the spoken texts.
 */
#include "entry_marks.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace windows {
namespace {

// Drawn on a grid of 16 units, at each size the icon is asked for.
QPixmap drawn(EntryMark mark, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps 16 units onto the pixmap's size: at 24 pixels a unit is 1.5 pixels, so the check's end
    // at x = 13 lands at 19.5.
    painter.scale(size / 16.0, size / 16.0);
    if (mark == EntryMark::Watched) {
        // A check mark.
        QPen pen(QColor(0x1e, 0x8e, 0x3e), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        QPainterPath check;
        check.moveTo(3, 8.5);
        check.lineTo(6.5, 12);
        check.lineTo(13, 4.5);
        painter.drawPath(check);
    } else if (mark == EntryMark::Started) {
        // A circle filled half way: begun, not finished.
        const QColor colour(0xd0, 0x7a, 0x00);
        painter.setPen(QPen(colour, 1.6));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        // Angles are in sixteenths of a degree: from 90° at the top, a sweep of 180°
        // counter-clockwise fills the left half.
        painter.drawPie(QRectF(2.5, 2.5, 11, 11), 90 * 16, 180 * 16);
    }
    return pixmap;
}

// An arrow down into a tray: kept on disk. Outlined while it is fetched,
// filled once whole.
void drawKept(QPainter &painter, KeptMark kept)
{
    if (kept == KeptMark::None)
        return;
    const QColor colour(0x1a, 0x5f, 0xb4);
    const bool whole = kept == KeptMark::Kept;
    painter.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tray;
    tray.moveTo(2.5, 10);
    tray.lineTo(2.5, 13.5);
    tray.lineTo(13.5, 13.5);
    tray.lineTo(13.5, 10);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tray);
    QPainterPath arrow;
    arrow.moveTo(6.5, 2);
    arrow.lineTo(9.5, 2);
    arrow.lineTo(9.5, 7);
    arrow.lineTo(12, 7);
    arrow.lineTo(8, 11);
    arrow.lineTo(4, 7);
    arrow.lineTo(6.5, 7);
    arrow.closeSubpath();
    painter.setBrush(whole ? QBrush(colour) : QBrush(Qt::NoBrush));
    // While the entry is fetched, the arrow gets no fill and a thinner dashed outline, so it reads
    // apart from a kept one.
    if (!whole)
        painter.setPen(QPen(colour, 1.2, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(arrow);
}

QIcon drawnIcon(EntryMark mark)
{
    QIcon icon;
    // The same in every mode: a highlighted row keeps its mark's colours.
    for (const int size : {16, 24, 32, 48}) {
        const QPixmap pixmap = drawn(mark, size);
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected})
            icon.addPixmap(pixmap, mode);
    }
    return icon;
}

QIcon drawnPair(EntryMark mark, KeptMark kept)
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48}) {
        QPixmap pair(2 * size, size);
        pair.fill(Qt::transparent);
        QPainter painter(&pair);
        painter.setRenderHint(QPainter::Antialiasing);
        // The viewing's mark where a single mark stood; the kept mark beside.
        painter.drawPixmap(size, 0, drawn(mark, size));
        // Scaled only after that draw, so the kept mark's 16 units cover the left square.
        painter.scale(size / 16.0, size / 16.0);
        drawKept(painter, kept);
        // The painter is ended before the pixmap is copied into the icon's modes.
        painter.end();
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected})
            icon.addPixmap(pair, mode);
    }
    return icon;
}

} // namespace

const QIcon &marksIcon(EntryMark mark, KeptMark kept)
{
    static QHash<int, QIcon> icons;
    // With three kept values, each pair gets its own key from 0 to 8: Watched (2) with Kept (2)
    // gives 8.
    const int key = int(mark) * 3 + int(kept);
    auto found = icons.constFind(key);
    if (found == icons.constEnd())
        found = icons.insert(key, drawnPair(mark, kept));
    return *found;
}

const QIcon &markIcon(EntryMark mark)
{
    // A null icon for an unmarked entry.
    static const QIcon none;
    static const QIcon started = drawnIcon(EntryMark::Started);
    static const QIcon watched = drawnIcon(EntryMark::Watched);
    switch (mark) {
    case EntryMark::Started:
        return started;
    case EntryMark::Watched:
        return watched;
    case EntryMark::None:
        break;
    }
    return none;
}

void MarkedEntryDelegate::initStyleOption(QStyleOptionViewItem *option,
                                          const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant mark = index.data(kEntryMarkRole);
    const QVariant kept = index.data(kKeptMarkRole);
    // As tall as the text: a marked row is no taller than the others.
    const int side = option->fontMetrics.height();
    option->features |= QStyleOptionViewItem::HasDecoration;
    // Twice as wide as tall, one square per mark: a text height of 17 gives 34 × 17.
    option->decorationSize = QSize(2 * side, side);
    // A role with no data reads as None, so unmarked rows still get the blank pair icon and their
    // text starts in the same column as marked rows.
    option->icon = marksIcon(mark.isValid() ? mark.value<EntryMark>() : EntryMark::None,
                             kept.isValid() ? kept.value<KeptMark>() : KeptMark::None);
}

QString markDescription(EntryMark mark)
{
    switch (mark) {
    case EntryMark::Started:
        return QStringLiteral("بدأت مشاهدتها");
    case EntryMark::Watched:
        return QStringLiteral("شوهدت");
    case EntryMark::None:
        break;
    }
    return {};
}

} // namespace windows

namespace windows {

QString markDescription(EntryMark mark, KeptMark kept)
{
    QString keptText;
    if (kept == KeptMark::Kept)
        keptText = QStringLiteral("محفوظة للمشاهدة دون اتصال");
    else if (kept == KeptMark::Fetching)
        keptText = QStringLiteral("يجري حفظها للمشاهدة دون اتصال");
    const QString viewing = markDescription(mark);
    // When one part is empty the other stands alone, with no comma. With both empty, the result is
    // empty.
    if (viewing.isEmpty() || keptText.isEmpty())
        return viewing + keptText;
    return viewing + QStringLiteral("، ") + keptText;
}

} // namespace windows
