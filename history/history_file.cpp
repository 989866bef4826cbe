/*
 * Keeps places in an INI file through QSettings, with one group for positions and one for watched
 * flags, each key a percent-encoded location. read() takes in what the file holds; if any part
 * does not fit that shape, it moves the file aside and writes what it did read into a fresh one
 * through write(). write() replaces each changed location's keys, drops every key whose location
 * the check given at construction rejects, and syncs. The QSettings object is made on first use
 * and dropped when the file is moved, removed or fails to sync, so the next call opens the file
 * anew.
 */
#include "history_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>
#include <cstdlib>

namespace history {
namespace {

const QString kPositions = QStringLiteral("positions");
const QString kWatched = QStringLiteral("watched");

// A location as a key of its own: a "/" would make groups of it.
QString keyOf(const QString &location)
{
    // toPercentEncoding escapes "/" as well, so "a/b c" becomes the single key "a%2Fb%20c"; the
    // result is plain ASCII, hence Latin-1.
    return QString::fromLatin1(QUrl::toPercentEncoding(location));
}

QString locationOf(const QString &key)
{
    return QUrl::fromPercentEncoding(key.toLatin1());
}

QString positionKey(const QString &location)
{
    return kPositions + QLatin1Char('/') + keyOf(location);
}

QString watchedKey(const QString &location)
{
    return kWatched + QLatin1Char('/') + keyOf(location);
}

} // namespace

QString defaultFilePath()
{
    // As the XDG base directories have it: a relative XDG_STATE_HOME is ignored.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/tafsir-videos/places.ini");
}

HistoryFile::HistoryFile(QString path, std::function<bool(const QString &)> known)
    : m_path(std::move(path)), m_known(std::move(known))
{}

HistoryFile::~HistoryFile() = default;

QSettings &HistoryFile::settings()
{
    if (!m_settings)
        m_settings = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
    return *m_settings;
}

HistoryFile::Read HistoryFile::read()
{
    Read result;
    if (!QFileInfo::exists(m_path))
        return result;
    QSettings &file = settings();
    // Rereads the file from disk before its status is judged.
    file.sync();
    bool damaged = file.status() == QSettings::FormatError;
    // Any other group, or any top-level key, counts as damage, though only the entries of the two
    // known groups are taken in.
    for (const QString &group : file.childGroups()) {
        if (group != kPositions && group != kWatched)
            damaged = true;
    }
    if (!file.childKeys().isEmpty())
        damaged = true;
    for (const QString &key : file.allKeys()) {
        const int slash = key.indexOf(QLatin1Char('/'));
        if (slash < 0)
            continue;
        const QString group = key.left(slash);
        const QString location = locationOf(key.mid(slash + 1));
        const QString text = file.value(key).toString();
        if (group == kPositions) {
            bool number = false;
            const double position = text.toDouble(&number);
            // A position that does not parse or fails isPlace, or a key that decodes to an empty
            // location, is damage and is left out.
            if (!number || !isPlace(position) || location.isEmpty()) {
                damaged = true;
                continue;
            }
            result.places[location].position = position;
        } else if (group == kWatched) {
            // Only the exact text "true" counts.
            if (text != QLatin1String("true") || location.isEmpty()) {
                damaged = true;
                continue;
            }
            result.places[location].watched = true;
        }
    }
    if (!damaged)
        return result;
    result.problem = setAside();
    // Each place read is written back whole; write() also prunes locations the check rejects from
    // the fresh file.
    std::map<QString, std::optional<Place>> keep;
    for (const auto &[location, place] : result.places)
        keep.emplace(location, place);
    if (const QString written = write(keep); !written.isEmpty())
        result.problem += QStringLiteral("; ") + written;
    return result;
}

QString HistoryFile::setAside()
{
    // Moved, never overwritten: the first free name next to it.
    m_settings.reset();
    QString aside = m_path + QStringLiteral(".damaged");
    // With places.ini.damaged already taken, the next names tried are places.ini.damaged-2, then
    // -3, and so on.
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = m_path + QStringLiteral(".damaged-%1").arg(n);
    if (!QFile::rename(m_path, aside))
        return QStringLiteral("%1 cannot be read and cannot be moved aside").arg(m_path);
    return QStringLiteral("%1 could not be read whole; it was moved to %2").arg(m_path, aside);
}

QString HistoryFile::write(const std::map<QString, std::optional<Place>> &changes)
{
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot make %1").arg(folder);
    // Owner-only access to the folder, as to the file after each successful sync.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QSettings &file = settings();
    for (const auto &[location, place] : changes) {
        // Both keys go first, so a change without a position or watched flag clears the old value,
        // and a forgotten or rejected location ends with neither.
        file.remove(positionKey(location));
        file.remove(watchedKey(location));
        if (!place || !m_known(location))
            continue;
        // Both for an episode watched once and left part way since.
        if (place->watched)
            file.setValue(watchedKey(location), QStringLiteral("true"));
        if (place->position)
            file.setValue(positionKey(location), QString::number(*place->position, 'f', 1));
    }
    // Bounded by the catalogue: what it no longer holds goes.
    for (const QString &group : {kPositions, kWatched}) {
        file.beginGroup(group);
        // This sweeps every entry in the file, not only the changed ones.
        for (const QString &key : file.childKeys()) {
            if (!m_known(locationOf(key)))
                file.remove(key);
        }
        file.endGroup();
    }
    return sync();
}

QString HistoryFile::clear()
{
    m_settings.reset();
    if (QFileInfo::exists(m_path) && !QFile::remove(m_path))
        return QStringLiteral("cannot remove %1").arg(m_path);
    return {};
}

QString HistoryFile::sync()
{
    QSettings &file = settings();
    file.sync();
    if (file.status() != QSettings::NoError) {
        // Its error stands for good: the next write starts afresh.
        m_settings.reset();
        return QStringLiteral("cannot write %1").arg(m_path);
    }
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    return {};
}

} // namespace history
