#include "shared_pictures.h"

#include "resources/pictures/picture_files.h"

#include <QHash>

namespace windows {
namespace {

// Keyed by the picture's file. Used on the GUI thread alone.
QHash<QString, QPixmap> &held()
{
    static QHash<QString, QPixmap> pixmaps;
    return pixmaps;
}

} // namespace

QPixmap sharedPixmap(const layout::Picture &picture)
{
    QPixmap &pixmap = held()[layout::resourcePath(picture)];
    if (pixmap.isNull())
        pixmap = layout::loadPixmap(picture);
    return pixmap;
}

void dropUnheldPixmaps()
{
    // A copy that only this table refers to is detached.
    held().removeIf([](const auto &entry) { return entry.value().isDetached(); });
}

} // namespace windows
