#pragma once

// The places kept, per media location: the position reached in an episode
// not finished, and whether it was watched. Pure: the file's reader fills
// it, the program's players note their verdicts in it.

#include "place_rule.h"

#include <QString>
#include <map>
#include <optional>

namespace history {

struct Place
{
    std::optional<double> position; // where to open it again; none to start at the start
    bool watched = false;

    bool operator==(const Place &) const = default;
};

using Places = std::map<QString, Place>;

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

    // Notes `verdict` on `location`, reached at `position`; returns the
    // record as it is now (none for no record) when it changed.
    std::optional<std::optional<Place>> note(const QString &location, Verdict verdict,
                                             double position);
    // Forgets `location`; whether it had a record.
    bool forget(const QString &location);

private:
    Places m_places;
};

} // namespace history
