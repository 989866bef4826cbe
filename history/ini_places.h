#pragma once

// The file of places that builds before the database kept: an INI file of
// two sections, [positions] (location = seconds) and [watched]
// (location = true), the locations percent-encoded. Read once, to be
// carried into the database; never written.

#include "place_book.h"

namespace history {

struct IniPlaces
{
    Places places;
    // Entries that could not be read (another section, a position that is
    // no number, a file that is no INI): those are left out.
    int unreadable = 0;
};

// Every record that can be read from the file at `path`, each changed at
// `changedMs`.
IniPlaces readIniPlaces(const QString &path, qint64 changedMs);

} // namespace history
