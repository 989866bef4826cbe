#pragma once

// The places kept, per media location: the position reached in an episode
// not finished, whether it was watched, and when that last changed. Pure:
// the database's reader fills it, the program's players note their
// verdicts in it.

#include "place_rule.h"

#include <QMetaType>
#include <QString>
#include <QtGlobal>
#include <map>
#include <optional>

namespace history {

struct Place
{
    std::optional<double> position; // where to open it again; none to start at the start
    bool watched = false;
    // When the viewer last changed it, in milliseconds since the epoch (UTC);
    // 0 when unknown. What the lists of recent episodes are ordered by.
    qint64 changedMs = 0;

    bool operator==(const Place &) const = default;
};

using Places = std::map<QString, Place>;
// Records to write: a place, or none for a location forgotten.
using Changes = std::map<QString, std::optional<Place>>;

class PlaceBook
{
public:
    const Places &places() const { return m_places; }
    void setPlaces(Places places) { m_places = std::move(places); }

    // Where `location` opens again; none to start at the start.
    std::optional<double> positionOf(const QString &location) const;
    bool isWatched(const QString &location) const;
    // The record of `location`; none when it has none.
    std::optional<Place> recordOf(const QString &location) const;

    // Notes `verdict` on `location`, reached at `position` at `nowMs`;
    // returns the record as it is now (none for no record) when it changed.
    std::optional<std::optional<Place>> note(const QString &location, Verdict verdict,
                                             double position, qint64 nowMs);
    // Forgets `location`; whether it had a record.
    bool forget(const QString &location);

private:
    Places m_places;
};

} // namespace history

Q_DECLARE_METATYPE(history::Places)
Q_DECLARE_METATYPE(history::Changes)
