#pragma once

// The one file the program writes: the places kept, in an INI file that
// Qt's QSettings reads and writes. Writing merges under a lock with what
// other copies of the program wrote meanwhile and replaces the file whole
// through a temporary one, so it is never cut short and two copies keep
// each other's places. Blocking: called on the store's worker thread, or
// before any window exists.

#include "place_book.h"

#include <QString>
#include <functional>
#include <memory>

class QSettings;

namespace history {

// $XDG_STATE_HOME/tafsir-videos/places.ini (~/.local/state by default).
QString defaultFilePath();

class HistoryFile
{
public:
    // `known` says which locations may be kept: the others are dropped.
    HistoryFile(QString path, std::function<bool(const QString &)> known);
    ~HistoryFile();

    struct Read
    {
        Places places;
        // What was wrong with the file, empty when nothing; the file is
        // then set aside next to it, and what could be read written back.
        QString problem;
    };
    Read read();

    // Writes the records of `changes` (none: forgotten); returns what went
    // wrong, empty when nothing did.
    QString write(const std::map<QString, std::optional<Place>> &changes);
    // Forgets every place, the file with them; returns what went wrong,
    // empty when nothing did.
    QString clear();

    QString path() const { return m_path; }

private:
    QSettings &settings();
    QString sync();
    QString setAside();

    QString m_path;
    std::function<bool(const QString &)> m_known;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace history
