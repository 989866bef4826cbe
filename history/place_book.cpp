/*
 * Lookups and changes on a map of places keyed by location. note works on a copy of the record so
 * that it can tell whether anything changed, and it stores the record and stamps its time only
 * when something did.
 */
#include "place_book.h"

namespace history {

std::optional<double> PlaceBook::positionOf(const QString &location) const
{
    const auto found = m_places.find(location);
    return found == m_places.end() ? std::nullopt : found->second.position;
}

bool PlaceBook::isWatched(const QString &location) const
{
    const auto found = m_places.find(location);
    return found != m_places.end() && found->second.watched;
}

std::optional<Place> PlaceBook::recordOf(const QString &location) const
{
    const auto found = m_places.find(location);
    return found == m_places.end() ? std::nullopt : std::optional(found->second);
}

std::optional<std::optional<Place>> PlaceBook::note(const QString &location, Verdict verdict,
                                                    double position, qint64 nowMs)
{
    if (verdict == Verdict::Nothing)
        return std::nullopt;
    Place place;
    if (const auto found = m_places.find(location); found != m_places.end())
        place = found->second;
    const Place before = place;
    if (verdict == Verdict::Watched) {
        place.watched = true;
        // Once watched, the episode opens at the start again.
        place.position.reset();
    } else {
        place.position = position;
    }
    // Watched again on a watched record, or Keep at the same position, changes nothing: no new
    // time and no record returned, so there is nothing to save.
    if (place == before && m_places.count(location) != 0)
        return std::nullopt;
    place.changedMs = nowMs;
    m_places[location] = place;
    // The outer optional means that the record changed; here the record is always set.
    return std::optional<Place>(place);
}

bool PlaceBook::forget(const QString &location)
{
    return m_places.erase(location) != 0;
}

} // namespace history
