/*
 * Reads the old INI file of places into records. Each key is split at its first slash into a
 * section and a percent-decoded location. A position is kept only when it is a number that passes
 * isPlace, and a watched entry only when it is "true"; every other entry is counted as unreadable.
 * All records then get the one time given.
 */
#include "ini_places.h"

#include <QSettings>
#include <QUrl>

namespace history {
namespace {

const QString kPositions = QStringLiteral("positions");
const QString kWatched = QStringLiteral("watched");

} // namespace

IniPlaces readIniPlaces(const QString &path, qint64 changedMs)
{
    IniPlaces result;
    // Read only: nothing set, so nothing is written back.
    const QSettings file(path, QSettings::IniFormat);
    // A file that is not INI counts once, yet the keys QSettings did parse are still read.
    if (file.status() == QSettings::FormatError)
        ++result.unreadable;
    for (const QString &key : file.allKeys()) {
        const int slash = key.indexOf(QLatin1Char('/'));
        // With no slash the whole key becomes the location and the empty group falls to
        // unreadable.
        const QString group = slash < 0 ? QString() : key.left(slash);
        // The program encoded a location's "/" so that it makes no group.
        const QString location = QUrl::fromPercentEncoding(key.mid(slash + 1).toLatin1());
        const QString text = file.value(key).toString();
        bool readable = !location.isEmpty();
        if (readable && group == kPositions) {
            const double position = text.toDouble(&readable);
            readable = readable && isPlace(position);
            if (readable)
                result.places[location].position = position;
        } else if (readable && group == kWatched) {
            // "false" is counted unreadable too: only a watched episode is written to this
            // section.
            readable = text == QLatin1String("true");
            if (readable)
                result.places[location].watched = true;
        } else {
            readable = false;
        }
        if (!readable)
            ++result.unreadable;
    }
    // A location in both sections is one record, with its position and watched.
    for (auto &[location, place] : result.places)
        place.changedMs = changedMs;
    return result;
}

} // namespace history
