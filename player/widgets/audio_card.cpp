/*
 * Paints a full-area card for audio-only playback: a vertical gradient, a note glyph in the upper
 * half and the bold, word-wrapped title below the middle. setTitle repaints only when the title
 * actually changes.
 */
#include "audio_card.h"

#include <QLinearGradient>
#include <QPainter>

namespace player {
namespace {

constexpr QColor kTop{0x1d, 0x3b, 0x4f};
constexpr QColor kBottom{0x0b, 0x16, 0x1e};
constexpr QColor kText{0xf2, 0xee, 0xe3};
constexpr int kMargin = 16;

} // namespace

AudioCard::AudioCard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("audioCard"));
    // fillRect covers the whole rect, so Qt need not clear the background before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Mouse and keys belong to the player, as over the video.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AudioCard::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    update();
}

void AudioCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, kTop);
    background.setColorAt(1, kBottom);
    painter.fillRect(rect(), background);

    // A note above the title says "sound only" without words.
    const QRect area = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    QFont noteFont = font();
    // The note scales with the card: a 200-pixel-high card gets a 40-pixel note, and anything
    // under 60 pixels high stays at 12.
    noteFont.setPixelSize(qMax(12, height() / 5));
    painter.setFont(noteFont);
    painter.setPen(kText);
    const QRect noteBox(area.left(), area.top(), area.width(), area.height() / 2);
    painter.drawText(noteBox, Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("♪"));

    QFont titleFont = font();
    titleFont.setBold(true);
    painter.setFont(titleFont);
    // With a 200-pixel height the area runs from y 16 to 183 and its centre is 99, so the title
    // box starts at 107 and is 84 high.
    const QRect titleBox(area.left(), area.center().y() + kMargin / 2, area.width(),
                         area.bottom() - area.center().y());
    painter.drawText(titleBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_title);
}

} // namespace player
