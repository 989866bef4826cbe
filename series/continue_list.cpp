/*
 * Turns the viewer's saved places into the list of episodes to continue, newest first. Each
 * place's location is looked up in a catalogue index built once. Places with no position, or whose
 * location the catalogue does not hold, are dropped. Only the entries kept after the cut to `most`
 * get their display text of title, label and clock time.
 */
#include "continue_list.h"

#include "catalogue/catalogue.h"
#include "player/model/status_text.h"

#include <QHash>
#include <algorithm>

namespace series {
namespace {

// Every location of the catalogue, to the first entry that holds it; made
// once, on first use.
const QHash<QString, offline::Episode> &entriesByLocation()
{
    // A function-local static, so the catalogue is walked only on the first call, and C++
    // guarantees that this initialisation runs once even with concurrent callers.
    static const QHash<QString, offline::Episode> entries = [] {
        QHash<QString, offline::Episode> made;
        for (const catalogue::ListedWindow &window : catalogue::episodeWindows()) {
            const auto labels = catalogue::labels(window.id);
            for (std::size_t i = 0; i < labels.size(); ++i) {
                const offline::Episode episode{window.id, std::int16_t(i)};
                const QString location = offline::locationOf(episode);
                // Empty locations are skipped. A location listed under several entries keeps the
                // first one met, in window order and then label order.
                if (!location.isEmpty() && !made.contains(location))
                    made.insert(location, episode);
            }
        }
        return made;
    }();
    return entries;
}

} // namespace

std::optional<offline::Episode> episodeAt(const QString &location)
{
    const auto &entries = entriesByLocation();
    // Trimmed so that surrounding whitespace in a stored place still matches the trimmed key.
    const auto found = entries.constFind(location.trimmed());
    if (found == entries.constEnd())
        return std::nullopt;
    return *found;
}

QString shortTitle(layout::WindowId window)
{
    QString title = offline::windowTitle(window);
    const catalogue::ListedWindow *listed = catalogue::findEpisodeWindow(window);
    const QString surah = QStringLiteral("سورة ");
    // The prefix is stripped only when the catalogue marks the window with a surah number above
    // zero, so a programme keeps its title even if it begins with the same word.
    if (listed && listed->surah > 0 && title.startsWith(surah))
        title = title.mid(surah.size()).trimmed();
    return title;
}

std::vector<Continuing> continueList(const history::Places &places, int most)
{
    std::vector<Continuing> found;
    for (const auto &[location, place] : places) {
        if (!place.position)
            continue;
        const std::optional<offline::Episode> episode = episodeAt(location);
        if (!episode)
            continue;
        found.push_back({*episode, *place.position, place.changedMs, {}});
    }
    // A stable sort keeps places with equal `changedMs` in the order the places map yielded them.
    std::stable_sort(found.begin(), found.end(), [](const Continuing &a, const Continuing &b) {
        return a.changedMs > b.changedMs;
    });
    // A negative `most` is clamped to 0 and empties the list. With `most` 10 and 14 found, the 4
    // oldest are dropped.
    if (found.size() > std::size_t(std::max(0, most)))
        found.resize(std::size_t(std::max(0, most)));
    // Done after the cut, so only the entries returned are formatted.
    for (Continuing &entry : found) {
        entry.text =
            QStringLiteral("%1 · %2 · %3")
                .arg(shortTitle(entry.episode.window), offline::episodeLabel(entry.episode),
                     player::clockText(entry.position));
    }
    return found;
}

} // namespace series
