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
    const QString path = layout::resourcePath(picture);
    if (const auto found = held().constFind(path); found != held().cend())
        return *found;
    const QPixmap pixmap = layout::loadPixmap(picture);
    // A picture that cannot be read is not kept: a null copy is never
    // detached, and would stay in the table for good.
    if (!pixmap.isNull())
        held().insert(path, pixmap);
    return pixmap;
}

void dropUnheldPixmaps()
{
    // A copy that only this table refers to is detached.
    held().removeIf([](const auto &entry) { return entry.value().isDetached(); });
}

} // namespace windows
