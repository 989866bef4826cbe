#include "entry_marks.h"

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
        painter.drawPie(QRectF(2.5, 2.5, 11, 11), 90 * 16, 180 * 16);
    }
    return pixmap;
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

} // namespace

const QIcon &markIcon(EntryMark mark)
{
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
    // As tall as the text: a marked row is no taller than the others.
    const int side = option->fontMetrics.height();
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->decorationSize = QSize(side, side);
    option->icon = markIcon(mark.isValid() ? mark.value<EntryMark>() : EntryMark::None);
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
